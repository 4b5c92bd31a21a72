// The stand-in processed-data organiser: its catalogue follows the DTM data
// folder, and what it reports equals what each file holds.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "libraries/ipc/ChildProcess.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/SyntheticSurvey.h"
#include "modules/stand_in/StandInOrganiser.h"

namespace fs = std::filesystem;
using Rux::StandIn::CStandInOrganiser;

namespace
{
// Writes one file of pings a second apart. A failed ASSERT leaves only this helper; the calling
// test goes on.
void WriteLine(const fs::path& path, double t0, int pings)
{
    Rux::KVT2::SyntheticSurvey survey;
    ASSERT_TRUE(survey.Start(path.string()));
    for (int i = 0; i < pings; ++i)
        survey.AddPing(t0 + i, 1000.0, 2000.0 + i, 0.0);
    ASSERT_TRUE(survey.Finish());
}

// Counts from the file itself, independently of the organiser; -1 means that it could not be
// opened.
int64_t CountPings(const fs::path& path)
{
    Rux::KVT2::KVTFile f;
    return f.open(path.string(), Rux::KVT2::KVTFile::kOpenRead)
               ? f.count_records(Rux::KVT2::kValidatedPingStream, -1, -1)
               : -1;
}
} // namespace

TEST(StandInOrganiser, CatalogueFollowsTheFolder)
{
    const fs::path folder = fs::temp_directory_path() / ("organiser_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Written in reverse order, while the expected list is in name order; the ".db" file must not
    // appear in it.
    WriteLine(folder / "Survey - 0002.kvt", 1.7e9 + 100, 4);
    WriteLine(folder / "Survey - 0001.kvt", 1.7e9, 7);
    std::ofstream(folder / "Survey - 0001.db") << "not a processed-data file";

    std::vector<std::string> lines;
    // The folder is passed in quotes here and bare at the end of the test, so both forms are
    // covered. The constructor itself reports the first line.
    CStandInOrganiser organiser("\"" + folder.string() + "\"", [&](const std::string& l) { lines.push_back(l); });
    // Reads the files at the moment of the call, so it must run while they exist. Counts of 7 and
    // 4 give "catalogue files=2 pings=11 list=Survey - 0001.kvt:7|Survey - 0002.kvt:4".
    const auto expect = [&](const std::vector<std::string>& names) {
        int64_t total = 0;
        std::string list;
        for (const std::string& n : names)
        {
            const int64_t count = CountPings(folder / n);
            total += count;
            list += (list.empty() ? "" : "|") + n + ":" + std::to_string(count);
        }
        return "catalogue files=" + std::to_string(names.size()) + " pings=" + std::to_string(total) + " list=" + list;
    };
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.back(), expect({"Survey - 0001.kvt", "Survey - 0002.kvt"}));

    // Nothing changed: nothing written.
    organiser.OnTick();
    EXPECT_EQ(lines.size(), 1u);

    // One file added and one removed before a single tick must give one new line, not two.
    WriteLine(folder / "Survey - 0003.kvt", 1.7e9 + 200, 3);
    fs::remove(folder / "Survey - 0001.kvt");
    organiser.OnTick();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), expect({"Survey - 0002.kvt", "Survey - 0003.kvt"}));

    // Exit reports once more.
    organiser.OnCommand(CMD_EXIT);
    EXPECT_EQ(lines.size(), 3u);
    // The folder is unchanged since the last tick, so the repeated line must equal the second one.
    EXPECT_EQ(lines.back(), lines[1]);
    fs::remove_all(folder);

    // A folder that does not exist gives an empty catalogue.
    std::vector<std::string> none;
    CStandInOrganiser nowhere((folder / "missing").string(), [&](const std::string& l) { none.push_back(l); });
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], "catalogue files=0 pings=0 list=");
}
