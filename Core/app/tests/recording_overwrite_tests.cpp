// A recording nobody confirmed never writes over an earlier recording,
// whatever the naming.
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/fake_recording_host.h"
#include "libraries/database/RecordingClaim.h"

#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class OverwriteTestFiles : public Rux::App::IRecordingFileSystem
{
public:
    std::optional<uint64_t> FileSize(const std::string& path) const override
    {
        return existing.count(path) ? std::optional<uint64_t>(1) : std::nullopt;
    }
    std::optional<uint64_t> FreeSpace(const std::string&) const override { return std::nullopt; }
    std::set<std::string> existing;
};
} // namespace

TEST(RecordingOverwrite, UnconfirmedRecordMovesToTheNextFreeCounter)
{
    struct Case
    {
        const char* what;
        int runMode, namingType;
        std::vector<const char*> existing;
        bool mayWrite;
        const char* storage;
        unsigned counter;
    };
    using Rux::App::RunModeOnline;
    using Rux::App::RunModeReplay;
    const Case cases[] = {
        {"a new line", RunModeOnline, 0, {}, true, "./Database/L1 - 0001.db", 1},
        {"recorded once before", RunModeOnline, 0, {"./Database/L1 - 0001.db"}, true, "./Database/L1 - 0002.db", 2},
        {"recorded in parts before",
         RunModeOnline,
         0,
         {"./Database/L1 - 0001.db", "./Database/L1 - 0002.db", "./Database/L1 - 0004.db"},
         true,
         "./Database/L1 - 0003.db",
         3},
        // Every naming holds the counter; a Stop alone moves the prefix
        // sequence on, so after a crash the prefixed names come again too.
        {"the sequence and the line",
         RunModeOnline,
         1,
         {"./Database/0000 - L1 - 0001.db"},
         true,
         "./Database/0000 - L1 - 0002.db",
         2},
        {"the sequence and a remote name",
         RunModeOnline,
         2,
         {"./Database/0000 - Walk - 0001.db"},
         true,
         "./Database/0000 - Walk - 0002.db",
         2},
        {"the name alone",
         RunModeOnline,
         5,
         {"./Database/Walk - 0001.db", "./Database/Walk - 0002.db"},
         true,
         "./Database/Walk - 0003.db",
         3},
        {"the name's own counter",
         RunModeOnline,
         6,
         {"./Database/0001 - Walk.db"},
         true,
         "./Database/0002 - Walk.db",
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rux::App::Testing::FakeRecordingFixture f;
        Rux::App::CSessionRecording& part = f.part;
        f.host.run.runMode = c.runMode;
        auto files = std::make_shared<OverwriteTestFiles>();
        for (const char* name : c.existing)
            files->existing.insert(name);
        part.SetRecordingFileSystem(files);
        DocAccess::naming(part).namingType = c.namingType;
        DocAccess::naming(part).userDefinedName = "Walk";
        DocAccess::nameSource(part).lineName = "L1";
        part.SettleRecordingFileNames(false);
        EXPECT_EQ(c.mayWrite, part.AvoidOverwritingRecording());
        EXPECT_EQ(c.storage, f.host.storagePath);
        EXPECT_EQ(c.counter, DocAccess::recordingCounter(part));
    }

    // Outside online recording nothing is renamed.
    Rux::App::Testing::FakeRecordingFixture replay;
    replay.host.run.runMode = RunModeReplay;
    auto files = std::make_shared<OverwriteTestFiles>();
    replay.part.SetRecordingFileSystem(files);
    replay.host.storagePath = "./Database/L1 - 0001.db";
    files->existing.insert("./Database/L1 - 0001.db");
    EXPECT_TRUE(replay.part.AvoidOverwritingRecording());
    EXPECT_EQ("./Database/L1 - 0001.db", replay.host.storagePath);

    // With every counter taken nothing may be recorded.
    Rux::App::Testing::FakeRecordingFixture full;
    full.host.run.runMode = RunModeOnline;
    auto all = std::make_shared<OverwriteTestFiles>();
    full.part.SetRecordingFileSystem(all);
    DocAccess::nameSource(full.part).lineName = "L1";
    DocAccess::recordingCounter(full.part) = 9998;
    full.part.SettleRecordingFileNames(false);
    all->existing = {"./Database/L1 - 9998.db", "./Database/L1 - 9999.db"};
    EXPECT_FALSE(full.part.AvoidOverwritingRecording());
}

// A name that carries the time (naming 3): the file is there under the name
// settled before the clock moved on to the next second. The move takes the
// name of the second it moves in, which no file has, keeping the counter.
TEST(RecordingOverwrite, ATimedNameMovesToTheNameOfItsSecond)
{
    Rux::App::Testing::FakeRecordingFixture f;
    f.host.run.runMode = Rux::App::RunModeOnline;
    auto files = std::make_shared<OverwriteTestFiles>();
    f.part.SetRecordingFileSystem(files);
    DocAccess::naming(f.part).namingType = 3;
    DocAccess::nameSource(f.part).lineName = "L1";
    const std::time_t before = std::time(nullptr);
    f.part.SettleRecordingFileNames(false);
    const std::string settled = f.host.storagePath;
    files->existing.insert(settled);
    // The clock passes the second the name was settled in.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::time(nullptr) <= before + 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(std::time(nullptr), before + 1);
    EXPECT_TRUE(f.part.AvoidOverwritingRecording());
    EXPECT_NE(f.host.storagePath, settled);
    EXPECT_EQ(files->existing.count(f.host.storagePath), 0u) << f.host.storagePath;
    EXPECT_EQ(DocAccess::recordingCounter(f.part), 1u);
}

// A confirmed overwrite of a recording goes over it (the operator agreed to
// lose it), but never over a file another Controller is recording into:
// with a claim held on it, the name moves on past it as past an unconfirmed
// one.
TEST(RecordingOverwrite, AConfirmedOverwriteIsRefusedOverAFileBeingRecorded)
{
    char folder[] = "/tmp/rux-overwrite-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::filesystem::create_directory("Database");
    for (const bool recordedElsewhere : {false, true})
    {
        SCOPED_TRACE(recordedElsewhere ? "recorded into by another" : "recorded by none");
        Rux::App::Testing::FakeRecordingFixture f;
        f.host.run.runMode = Rux::App::RunModeOnline;
        auto files = std::make_shared<OverwriteTestFiles>();
        f.part.SetRecordingFileSystem(files);
        DocAccess::nameSource(f.part).lineName = "L1";
        f.part.SettleRecordingFileNames(false);
        const std::string taken = f.host.storagePath;
        ASSERT_EQ(taken, "./Database/L1 - 0001.db");
        std::ofstream(taken) << "recorded";
        files->existing.insert(taken);
        Rux::Database::CRecordingClaim other;
        if (recordedElsewhere)
        {
            ASSERT_TRUE(other.Hold(taken));
        }
        f.part.ConfirmOverwrite(taken);
        EXPECT_TRUE(f.part.AvoidOverwritingRecording());
        EXPECT_EQ(f.host.storagePath, recordedElsewhere ? "./Database/L1 - 0002.db" : taken);
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}
