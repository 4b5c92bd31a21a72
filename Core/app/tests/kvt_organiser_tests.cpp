// The processed-data organiser in a running chain: started when the document
// asks for it, given the project's DTM data folder, it reports the catalogue
// of the processed-data files there with their ping counts.
#include "Core/app/tests/worker_run_fixture.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/SyntheticSurvey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace kvt_organiser
{
using namespace std::chrono_literals;

std::vector<std::string> OrganiserLines(const std::string& transcript)
{
    std::vector<std::string> lines;
    std::ifstream in(transcript);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("organiser role=KvtOrganizer", 0) == 0)
            lines.push_back(l);
    return lines;
}

// Puts the process-wide project folders back when the test ends.
struct sFoldersRestored
{
    std::shared_ptr<Rux::IProjectFolders> previous = Rux::GetProjectFolders();
    ~sFoldersRestored() { Rux::SetProjectFolders(previous); }
};
} // namespace kvt_organiser

using namespace kvt_organiser;

TEST(KvtOrganiser, StartsWhenAskedAndReportsTheDtmFolder)
{
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "asked for" : "not asked for");
        const sFoldersRestored restore;
        worker_run_fixture::WorkerRun run(Rux::App::RunModeReplay);
        const std::filesystem::path dtm = std::filesystem::path(run.transcript).parent_path() / "DtmData";
        std::filesystem::create_directories(dtm);
        int64_t total = 0;
        std::string list;
        for (int part = 1; part <= 2; ++part)
        {
            const std::string name = "Survey - 000" + std::to_string(part) + ".kvt";
            Rux::KVT2::SyntheticSurvey survey;
            ASSERT_TRUE(survey.Start((dtm / name).string()));
            for (int i = 0; i < 3 + 2 * part; ++i)
                survey.AddPing(1.7e9 + 100.0 * part + i, 1000.0, 2000.0 + i, 0.0);
            ASSERT_TRUE(survey.Finish());
            Rux::KVT2::KVTFile f;
            ASSERT_TRUE(f.open((dtm / name).string(), Rux::KVT2::KVTFile::kOpenRead));
            const int64_t pings = f.count_records(Rux::KVT2::kValidatedPingStream, -1, -1);
            total += pings;
            list += (part > 1 ? "|" : "") + name + ":" + std::to_string(pings);
        }
        Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString(dtm.string().c_str())));
        run.doc.Exchange().Requests().startKvtOrganizer = on;
        run.Start();
        ASSERT_TRUE(run.WaitStarted());
        run.RequestExit();
        EXPECT_TRUE(run.WaitEnded(60s));
        const std::vector<std::string> lines = OrganiserLines(run.transcript);
        if (!on)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(lines.empty());
        // The last report, at exit, names both files with their pings.
        const std::string expected = "catalogue files=2 pings=" + std::to_string(total) + " list=" + list;
        EXPECT_NE(lines.back().find(expected), std::string::npos) << lines.back();
    }
}
