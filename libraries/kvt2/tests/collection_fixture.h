#pragma once
// Folders of generated processed-data files for the collection, catalogue
// and iterator tests: each file is one short line of a made-up survey, its
// start time and position chosen by the test.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/System.h"
#include "libraries/kvt2/Transducer.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/SyntheticSurvey.h"

namespace Rux::KVT2::Testing
{

namespace fs = std::filesystem;

// One stored ping as the brute-force scans see it, read record by record
// from the validated-ping streams without the collection or its iterators.
struct ScannedPing
{
    uint32_t position = 0;
    int32_t system_id = 0;
    int32_t transducer_id = 0;
    double unix_time = 0.0;
    std::vector<Position> footprints;
};

inline std::vector<ScannedPing> ScanPings(const std::string& path)
{
    std::vector<ScannedPing> out;
    KVTFile f;
    if (!f.open(path, KVTFile::kOpenRead))
        return out;
    for (const GenBin2::StreamEntry& stream : f.container().GetStreamsOfType(kValidatedPingStream))
    {
        GenBin2::StreamRecordList list;
        if (!f.container().GetStreamRecords(stream.key, list))
            continue;
        for (const auto& record : list.records)
        {
            GenBin2::RecordHeader h;
            if (!f.container().SeekToRecord(record.position) || !f.container().ReadRecordHeader(h))
                continue;
            std::vector<char> bytes(h.payloadSize);
            if (!f.container().ReadBytes(bytes.data(), h.payloadSize))
                continue;
            CPing p;
            ::Json::Value meta;
            if (!f.format().Decode(&p, kPingBodyRecord, h.recordVersion, bytes, meta))
                continue;
            ScannedPing s;
            s.position = record.position;
            s.system_id = int32_t(stream.key.second);
            s.transducer_id = int32_t(stream.key.third);
            s.unix_time = p.GetUnixTime();
            for (int32_t b = 0; b < p.GetFootprintCount(); ++b)
                s.footprints.push_back(p.GetFootprintPosition(b));
            out.push_back(std::move(s));
        }
    }
    std::sort(out.begin(), out.end(),
              [](const ScannedPing& a, const ScannedPing& b) { return a.position < b.position; });
    return out;
}

class SurveyFolder
{
public:
    explicit SurveyFolder(const std::string& name)
        : m_dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~SurveyFolder() { fs::remove_all(m_dir); }
    SurveyFolder(const SurveyFolder&) = delete;
    SurveyFolder& operator=(const SurveyFolder&) = delete;

    const fs::path& Dir() const { return m_dir; }
    std::string Path(const std::string& file) const { return (m_dir / file).string(); }

    // A line of pings one second apart heading north from (x, y), starting at
    // Unix time t0. The heading each node-data record carries turns by 10
    // degrees a ping, so that a ping's node state tells which record it got.
    std::string AddLine(const std::string& file, double t0, double x, double y, int pings, int beams = 8,
                        int systemId = 1)
    {
        SyntheticSurvey::Options options;
        options.beams = beams;
        options.system_id = systemId;
        options.swath = 20.0;
        SyntheticSurvey survey(options);
        const std::string path = Path(file);
        if (!survey.Start(path))
            return {};
        for (int i = 0; i < pings; ++i)
            survey.AddPing(t0 + i, x, y + 2.0 * i, 10.0 * (i % 36));
        return survey.Finish() ? path : std::string();
    }

    // Gives a file the configuration of its system: the transducer on node 0,
    // the node the generator's node data belongs to.
    static bool AddConfiguration(const std::string& path, int systemId)
    {
        KVTFile f;
        MetaData meta;
        CSystem system;
        system.system_id = systemId;
        auto transducer = std::make_unique<CTransducer>();
        transducer->system_id = systemId;
        transducer->transducer_id = 1;
        system.transducers.push_back(std::move(transducer));
        meta.systems.push_back(std::move(system));
        return f.open(path, KVTFile::kOpenAppend) && f.write_metadata(meta);
    }

private:
    fs::path m_dir;
};

} // namespace Rux::KVT2::Testing
