/*
 * Checks when a running recording is split into a new file and when low disk space raises a
 * message box. The tests pass in a file system held in a map, an action object that notes its
 * calls as text, and a message box service with a fixed answer, so neither disk nor window is
 * needed. CheckRecordingSplit changes the state it is given and calls the actions, and the tests
 * then read both. The last test runs the size and disk checks through a document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/RecordingSplit.h"
#include "Core/worker/WorkerRequest.h"
#include "platform/win32/MessageBox.h"

namespace
{
using Rux::App::CControllerDoc;
using Rux::App::RecordingFiles;
using Rux::App::WorkerRequest;

// A path that is not in the map has no size, which is not the same as size 0. Free space counts as
// unreadable until a test sets it.
class SplitTestFileSystem : public Rux::App::IRecordingFileSystem
{
public:
    std::optional<uint64_t> FileSize(const std::string& path) const override
    {
        const auto it = sizes.find(path);
        if (it == sizes.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<uint64_t> FreeSpace(const std::string&) const override { return freeSpace; }

    std::map<std::string, uint64_t> sizes;
    std::optional<uint64_t> freeSpace;
};

class SplitTestActions : public Rux::App::IRecordingSplitActions
{
public:
    bool IsHistoryActive() const override { return historyActive; }
    std::string StoragePath() const override { return storage; }
    void WriteHistoryEvent(unsigned code, const std::string& text) override
    {
        steps.push_back("history " + std::to_string(code) + " " + text);
    }
    void WriteQualityReportEntry(int kind) override { steps.push_back("quality " + std::to_string(kind)); }
    bool NamingUsesCounter() const override { return usesCounter; }
    void IncreaseSessionCounter() override { steps.push_back("session counter"); }
    void SettleRecordingFileNames(bool split) override
    {
        steps.push_back(split ? "names split" : "names");
        // The path changes in the middle of the split, so a history text written before the
        // renaming holds 0001 and one written after it holds 0002.
        storage = "/p/db/line - 0002.db";
    }
    void RequestWorker(WorkerRequest requests) override
    {
        steps.push_back("worker " + std::to_string(RequestBits(requests)));
    }
    void UpdateAllViews(int hint) override { steps.push_back("views " + std::to_string(hint)); }

    bool historyActive = true;
    bool usesCounter = false;
    std::string storage = "/p/db/line - 0001.db";
    std::vector<std::string> steps;
};

// The second entry is a folder. Results files are looked up in it by the storage file's name
// without .db, as in "/p/results/line - 0001.Fix".
RecordingFiles SplitTestFiles(int dtmType)
{
    return RecordingFiles{"/p/db/line - 0001.db", "/p/results", "/p/dtm/line.dtm", dtmType};
}

struct SizeCase
{
    const char* what;
    const char* path;
    int dtmType;
    uint64_t size;
    bool tooLarge;
};

TEST(RecordingSplit, SizeLimitBoundaries)
{
    // The limits differ at their edge. Storage, results and a grid DTM still pass at 2040109465
    // and are too large one byte above, while a processed DTM, type 7 or 14, is already too large
    // at 298844161 itself. In the last row the big file is not one of the recording's, whose own
    // files are missing and add nothing.
    const SizeCase cases[] = {
        {"storage at the limit", "/p/db/line - 0001.db", 0, 2040109465ull, false},
        {"storage one above", "/p/db/line - 0001.db", 0, 2040109466ull, true},
        {"storage beyond 4 GiB", "/p/db/line - 0001.db", 0, 5ull << 30, true},
        {"results at the limit", "/p/results/line - 0001.Fix", 0, 2040109465ull, false},
        {"results one above", "/p/results/line - 0001.NodeIE", 0, 2040109466ull, true},
        {"processed DTM one below", "/p/dtm/line.dtm", 7, 298844160ull, false},
        {"processed DTM at the limit", "/p/dtm/line.dtm", 7, 298844161ull, true},
        {"processed DTM type 14", "/p/dtm/line.dtm", 14, 298844161ull, true},
        {"grid DTM at the small limit", "/p/dtm/line.dtm", 1, 298844161ull, false},
        {"grid DTM at the large limit", "/p/dtm/line.dtm", 1, 2040109465ull, false},
        {"grid DTM one above", "/p/dtm/line.dtm", 1, 2040109466ull, true},
        {"missing files", "/p/other", 7, 5ull << 30, false},
    };
    for (const auto& c : cases)
    {
        SplitTestFileSystem fs;
        fs.sizes[c.path] = c.size;
        EXPECT_EQ(Rux::App::IsRecordingFileTooLarge(SplitTestFiles(c.dtmType), fs), c.tooLarge) << c.what;
    }
}

TEST(RecordingSplit, ResultFilesAreSummed)
{
    // Each file is under the limit; together they pass it, which a 32-bit
    // sum would wrap below it.
    SplitTestFileSystem fs;
    // Three times 1500000000 is 4500000000; cut to 32 bits it would be 205032704, far under the
    // limit.
    for (const char* ext : {"Fix", "Adj", "Obs"})
        fs.sizes[std::string("/p/results/line - 0001.") + ext] = 1500000000ull;
    EXPECT_TRUE(Rux::App::IsRecordingFileTooLarge(SplitTestFiles(0), fs));
    fs.sizes.clear();
    fs.sizes["/p/results/line - 0001.Fix"] = 1000000000ull;
    // Together with the file above this makes 2040109465, exactly the limit, so the sum has the
    // same edge as a single file.
    fs.sizes["/p/results/line - 0001.Node"] = 1040109465ull;
    EXPECT_FALSE(Rux::App::IsRecordingFileTooLarge(SplitTestFiles(0), fs));
}

struct SplitCase
{
    const char* what;
    int mode;
    uint64_t storageLimit;
    uint64_t dtmLimit;
    uint64_t storageSize;
    uint64_t dtmSize;
    bool requested;
    bool paused;
    bool splits;
};

TEST(RecordingSplit, SplitRules)
{
    // A pause holds back both a request and the size rule. Mode 2 compares the storage file with
    // its own limit and mode 3 the DTM; each splits one byte above it (1001 over 1000, 501 over
    // 500), and 0 means no limit. The general size rule works beside them, so mode 2 without a
    // limit still splits at 2040109466.
    const SplitCase cases[] = {
        {"nothing due", 0, 0, 0, 100, 100, false, false, false},
        {"forced", 0, 0, 0, 100, 100, true, false, true},
        {"forced but paused", 0, 0, 0, 100, 100, true, true, false},
        {"too large but paused", 0, 0, 0, 2040109466ull, 0, false, true, false},
        {"too large splits in any mode", 0, 0, 0, 2040109466ull, 0, false, false, true},
        {"mode 2 with no limit", 2, 0, 0, 2000000000ull, 0, false, false, false},
        {"mode 2 with no limit, still the 95 % rule", 2, 0, 0, 2040109466ull, 0, false, false, true},
        {"mode 2 at its limit", 2, 1000, 0, 1000, 0, false, false, false},
        {"mode 2 above its limit", 2, 1000, 0, 1001, 0, false, false, true},
        {"mode 2 limit above 4 GiB", 2, 6ull << 30, 0, 2040109465ull, 0, false, false, false},
        {"mode 3 above its limit", 3, 0, 500, 0, 501, false, false, true},
        {"mode 3 with no limit", 3, 0, 0, 0, 501, false, false, false},
        {"mode 3 ignores the storage size", 3, 10, 500, 2000, 400, false, false, false},
    };
    for (const auto& c : cases)
    {
        SplitTestFileSystem fs;
        fs.sizes["/p/db/line - 0001.db"] = c.storageSize;
        fs.sizes["/p/dtm/line.dtm"] = c.dtmSize;
        Rux::App::RecordingSplitState state;
        state.autoSplitMode = c.mode;
        state.storageSizeLimit = c.storageLimit;
        state.dtmSizeLimit = c.dtmLimit;
        state.splitRequested = c.requested;
        SplitTestActions actions;
        const bool split = Rux::App::CheckRecordingSplit(state, true, c.paused, SplitTestFiles(1), fs, actions, 1000);
        EXPECT_EQ(split, c.splits) << c.what;
        EXPECT_EQ(state.splitCounter, c.splits ? 1u : 0u) << c.what;
        if (c.splits)
        {
            EXPECT_FALSE(state.splitRequested) << c.what;
        }
    }
}

TEST(RecordingSplit, NotRecordingNeverSplits)
{
    SplitTestFileSystem fs;
    Rux::App::RecordingSplitState state;
    state.splitRequested = true;
    SplitTestActions actions;
    EXPECT_FALSE(Rux::App::CheckRecordingSplit(state, false, false, SplitTestFiles(1), fs, actions, 0));
    EXPECT_TRUE(actions.steps.empty());
    // The request outlives a check made while nothing is recording, so a later check can still act
    // on it.
    EXPECT_TRUE(state.splitRequested);
}

TEST(RecordingSplit, ByTime)
{
    SplitTestFileSystem fs;
    SplitTestActions actions;
    Rux::App::RecordingSplitState state;
    state.autoSplitMode = 1;
    // Ten minutes are 600 seconds from the start at 1000, so 1599 is one second early and 1600
    // splits. The file system is empty, which keeps the size rules out of this test.
    state.splitPeriodMinutes = 10;
    state.periodStart = 1000;
    EXPECT_FALSE(Rux::App::CheckRecordingSplit(state, true, false, SplitTestFiles(1), fs, actions, 1000 + 599));
    EXPECT_TRUE(Rux::App::CheckRecordingSplit(state, true, false, SplitTestFiles(1), fs, actions, 1000 + 600));
    EXPECT_EQ(state.periodStart, 1600);
    // A forced split restarts the period.
    state.splitRequested = true;
    // This is just 100 seconds into the period, so the request alone causes the split.
    EXPECT_TRUE(Rux::App::CheckRecordingSplit(state, true, false, SplitTestFiles(1), fs, actions, 1700));
    EXPECT_EQ(state.periodStart, 1700);
    // A period of 0 never splits by time.
    state.splitPeriodMinutes = 0;
    EXPECT_FALSE(Rux::App::CheckRecordingSplit(state, true, false, SplitTestFiles(1), fs, actions, 99999));
}

TEST(RecordingSplit, StepsInOrder)
{
    SplitTestFileSystem fs;
    Rux::App::RecordingSplitState state;
    state.splitRequested = true;
    SplitTestActions actions;
    actions.usesCounter = true;
    ASSERT_TRUE(Rux::App::CheckRecordingSplit(state, true, false, SplitTestFiles(1), fs, actions, 0));
    // Event 106 has to be written while the storage path is still the old one, and 103 after the
    // renaming. The session counter goes up before the names are settled, so that new names can
    // hold it, and the worker and the views are told once the names are in place. 16777216 is the
    // worker request's bits written as a number.
    const std::vector<std::string> expected = {"history 106 /p/db/line - 0001.db",
                                               "quality 9",
                                               "session counter",
                                               "names split",
                                               "worker 16777216",
                                               "views 103",
                                               "history 103 /p/db/line - 0002.db"};
    EXPECT_EQ(actions.steps, expected);
    EXPECT_EQ(state.storageFileCount, 1u);

    // With history off and a naming without the counter, both history steps and the counter step
    // drop out and the rest keep their order.
    SplitTestActions quiet;
    quiet.historyActive = false;
    state.splitRequested = true;
    ASSERT_TRUE(Rux::App::CheckRecordingSplit(state, true, false, SplitTestFiles(1), fs, quiet, 0));
    const std::vector<std::string> withoutHistory = {"quality 9", "names split", "worker 16777216", "views 103"};
    EXPECT_EQ(quiet.steps, withoutHistory);
    EXPECT_EQ(state.splitCounter, 2u);
}

// Answers every box with a fixed button and, once, runs a nested check while
// its box is up, as the periodic timer would.
class DiskSpaceTestBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& request) override
    {
        shown.push_back(request);
        if (nested)
        {
            // Taken out before the call, because a box shown by the nested check would re-enter
            // Show and start it again. The nullptr below is needed since a moved-from
            // std::function may still hold its target.
            auto inner = std::move(nested);
            nested = nullptr;
            nestedAnswer = inner();
        }
        return answer;
    }
    int answer = IDCANCEL;
    std::function<int()> nested;
    // Starts at 0, which is neither IDOK nor IDCANCEL, so a nested check that did not run would be
    // noticed.
    int nestedAnswer = 0;
    std::vector<Rux::MessageBoxRequest> shown;
};

struct DiskCase
{
    const char* what;
    bool ask;
    bool busy;
    std::optional<uint64_t> free;
    int expected;
    bool asked;
};

TEST(RecordingSplit, DiskSpaceLimit)
{
    // The box comes below 10 MiB, which is 10485760 bytes: one byte less asks, the exact size does
    // not. With ask false the check warns while busy and stays quiet when idle. Free space that
    // cannot be read counts as enough. The last row would shrink to 100 bytes in 32 bits and warn
    // for nothing.
    const DiskCase cases[] = {
        {"one byte short, asked", true, false, 10485759ull, IDCANCEL, true},
        {"exactly 10 MiB", true, false, 10485760ull, IDOK, false},
        {"plenty beyond 4 GiB", true, true, 8ull << 30, IDOK, false},
        {"timer while idle", false, false, 100ull, IDOK, false},
        {"timer while recording", false, true, 100ull, IDCANCEL, true},
        {"unreadable free space", true, true, std::nullopt, IDOK, false},
        {"free space that a 32-bit size would wrap low", true, true, (4ull << 30) + 100, IDOK, false},
    };
    for (const auto& c : cases)
    {
        auto boxes = std::make_shared<DiskSpaceTestBoxes>();
        Rux::SetMessageBoxService(boxes);
        SplitTestFileSystem fs;
        fs.freeSpace = c.free;
        EXPECT_EQ(Rux::App::CheckDiskSpace(c.ask, c.busy, "/p/project", fs), c.expected) << c.what;
        // This has to stop the test on a mismatch, as shown[0] is read next.
        ASSERT_EQ(boxes->shown.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked)
        {
            EXPECT_NE(boxes->shown[0].text.find("needed to store your data in /p/project\n\n"), std::string::npos);
            EXPECT_EQ(boxes->shown[0].style & MB_OKCANCEL, c.ask ? MB_OKCANCEL : 0u) << c.what;
        }
    }
    Rux::SetMessageBoxService(nullptr);
}

TEST(RecordingSplit, DiskSpaceAsksOnceAtATime)
{
    auto boxes = std::make_shared<DiskSpaceTestBoxes>();
    Rux::SetMessageBoxService(boxes);
    SplitTestFileSystem fs;
    fs.freeSpace = 1;
    // Busy with 1 byte free, this check would warn on its own; while the first box is up it
    // returns IDOK and shows nothing.
    boxes->nested = [&fs] { return Rux::App::CheckDiskSpace(false, true, "/p", fs); };
    EXPECT_EQ(Rux::App::CheckDiskSpace(true, true, "/p", fs), IDCANCEL);
    EXPECT_EQ(boxes->nestedAnswer, IDOK);
    EXPECT_EQ(boxes->shown.size(), 1u);
    // Once answered, the next check asks again.
    EXPECT_EQ(Rux::App::CheckDiskSpace(true, true, "/p", fs), IDCANCEL);
    EXPECT_EQ(boxes->shown.size(), 2u);
    Rux::SetMessageBoxService(nullptr);
}

// The document's checks use its storage path and the injected file system.
TEST(RecordingSplit, DocumentUsesItsFileSystemService)
{
    // The test keeps its own pointer to the file system it hands over, so it can change sizes and
    // free space between checks.
    auto fs = std::make_shared<SplitTestFileSystem>();
    CControllerDoc doc;
    doc.Recording().SetRecordingFileSystem(fs);
    // The path must equal the key in sizes letter for letter, or the file would count as missing
    // and not as too large.
    doc.Storage().SetStoragePath("/x/survey - 0001.db");
    fs->sizes["/x/survey - 0001.db"] = 2040109465ull;
    EXPECT_FALSE(doc.Recording().IsRecordingFileTooLarge());
    fs->sizes["/x/survey - 0001.db"] = 2040109466ull;
    EXPECT_TRUE(doc.Recording().IsRecordingFileTooLarge());

    auto boxes = std::make_shared<DiskSpaceTestBoxes>();
    Rux::SetMessageBoxService(boxes);
    fs->freeSpace = 100;
    EXPECT_EQ(doc.Recording().CheckDiskSpace(false), IDOK); // idle: the timer does not warn
    EXPECT_TRUE(boxes->shown.empty());
    // The idle check showed no box, so the single box counted below belongs to the check made
    // while recording.
    doc.RunState().SetRecording(true);
    EXPECT_EQ(doc.Recording().CheckDiskSpace(true), IDCANCEL);
    EXPECT_EQ(boxes->shown.size(), 1u);
    doc.RunState().SetRecording(false);
    Rux::SetMessageBoxService(nullptr);
}
} // namespace
