// A recording nobody confirmed never writes over an earlier recording of the
// same line.
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"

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
        bool confirmed;
        std::vector<const char*> existing;
        bool mayWrite;
        const char* storage;
        unsigned counter;
    };
    using Rux::App::RunModeOnline;
    using Rux::App::RunModeReplay;
    const Case cases[] = {
        {"a new line", RunModeOnline, 0, false, {}, true, "./Database/L1 - 0001.db", 1},
        {"recorded once before",
         RunModeOnline,
         0,
         false,
         {"./Database/L1 - 0001.db"},
         true,
         "./Database/L1 - 0002.db",
         2},
        {"recorded in parts before",
         RunModeOnline,
         0,
         false,
         {"./Database/L1 - 0001.db", "./Database/L1 - 0002.db", "./Database/L1 - 0004.db"},
         true,
         "./Database/L1 - 0003.db",
         3},
        {"the operator chose to overwrite",
         RunModeOnline,
         0,
         true,
         {"./Database/L1 - 0001.db"},
         true,
         "./Database/L1 - 0001.db",
         1},
        {"another naming type",
         RunModeOnline,
         1,
         false,
         {"./Database/0000 - L1 - 0001.db"},
         true,
         "./Database/0000 - L1 - 0001.db",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rux::App::CControllerDoc doc;
        doc.SetRunMode(c.runMode);
        auto files = std::make_shared<OverwriteTestFiles>();
        for (const char* f : c.existing)
            files->existing.insert(f);
        doc.SetRecordingFileSystem(files);
        DocAccess::naming(doc).namingType = c.namingType;
        DocAccess::nameSource(doc).lineName = "L1";
        doc.SettleRecordingFileNames(false);
        DocAccess::recordConfirmed(doc) = c.confirmed;
        EXPECT_EQ(c.mayWrite, doc.AvoidOverwritingRecording());
        EXPECT_EQ(c.storage, doc.GetStoragePath());
        EXPECT_EQ(c.counter, DocAccess::recordingCounter(doc));
        EXPECT_FALSE(DocAccess::recordConfirmed(doc)); // taken once
    }

    // Outside online recording nothing is renamed.
    Rux::App::CControllerDoc replay;
    replay.SetRunMode(RunModeReplay);
    auto files = std::make_shared<OverwriteTestFiles>();
    replay.SetRecordingFileSystem(files);
    replay.SetStoragePath("./Database/L1 - 0001.db");
    files->existing.insert("./Database/L1 - 0001.db");
    EXPECT_TRUE(replay.AvoidOverwritingRecording());
    EXPECT_EQ("./Database/L1 - 0001.db", replay.GetStoragePath());

    // With every counter taken nothing may be recorded.
    Rux::App::CControllerDoc full;
    full.SetRunMode(RunModeOnline);
    auto all = std::make_shared<OverwriteTestFiles>();
    full.SetRecordingFileSystem(all);
    DocAccess::nameSource(full).lineName = "L1";
    DocAccess::recordingCounter(full) = 9998;
    full.SettleRecordingFileNames(false);
    all->existing = {"./Database/L1 - 9998.db", "./Database/L1 - 9999.db"};
    EXPECT_FALSE(full.AvoidOverwritingRecording());
}
