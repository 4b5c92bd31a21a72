#pragma once
// Folders of generated processed-data files for the collection, catalogue
// and iterator tests: each file is one short line of a made-up survey, its
// start time and position chosen by the test.
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "libraries/kvt2/SyntheticSurvey.h"

namespace Rux::KVT2::Testing
{

namespace fs = std::filesystem;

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
    // Unix time t0.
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
            survey.AddPing(t0 + i, x, y + 2.0 * i, 0.0);
        return survey.Finish() ? path : std::string();
    }

private:
    fs::path m_dir;
};

} // namespace Rux::KVT2::Testing
