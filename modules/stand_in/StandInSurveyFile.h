#pragma once
// The multibeam module's processed-data file, as the stand-in plays it: from
// CMD_RECORD on, the ".kvt" its settings name (the DTM file, block 11) gets a
// ping of the steered node's line every few ticks, with its node data; a
// split closes the file and goes on in the name the settings give then;
// CMD_STOP and CMD_EXIT close it with its history item and extents. Each
// CMD_FIX_UPDATE while recording adds the fix the fix generator's result
// buffer holds (the buffer the settings' names block names), so that the
// file's fixes and fix range are those of the recording.
// Settings that name no ".kvt" (another DTM storage, or none) write nothing.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/kvt2/SyntheticSurvey.h"

class CChildProcess;
class CIpcBuffer;

namespace Rux::StandIn
{
class CStandInSurveyFile
{
public:
    // The module's settings name the file.
    explicit CStandInSurveyFile(CChildProcess& module);
    // For a caller that names the file, and the buffer of the fixes, itself.
    explicit CStandInSurveyFile(std::function<std::string()> dtmName, std::function<std::string()> fixBuffer = nullptr);
    ~CStandInSurveyFile();

    void OnCommand(int code);
    void OnTick();
    // Told of every ping of the steered line while recording, whether or not
    // a file takes it (the sounding grid fills from the same pings).
    void SetPingListener(std::function<void(double unixTime, double easting, double northing, double course)> l)
    {
        m_pingListener = std::move(l);
    }

    // Pings a second, and the beams of one ping.
    static constexpr int kPingsPerSecond = 5;
    static constexpr int kBeams = 32;

    // The file a name from the settings asks for: itself when it ends in
    // ".kvt", empty otherwise.
    static std::string SurveyFileName(const std::string& dtmName);

private:
    void StartPart();
    void AddFix();
    std::optional<Rux::Results::sFixResult> ReadFix();

    std::function<std::string()> m_dtmName;
    std::function<std::string()> m_fixBufferName;
    std::string m_fixBufferOpen;
    std::unique_ptr<CIpcBuffer> m_fixBuffer;
    std::optional<int32_t> m_lastFix;
    std::function<void(double, double, double, double)> m_pingListener;
    Rux::KVT2::SyntheticSurvey m_survey;
    bool m_recording = false;
    std::chrono::system_clock::time_point m_lineStart;
    std::chrono::system_clock::time_point m_lastPing{};
};
} // namespace Rux::StandIn
