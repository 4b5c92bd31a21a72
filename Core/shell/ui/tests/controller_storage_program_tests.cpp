// Recordings in the running program (started in this process online on the
// demonstration project, with the stand-in modules): a recording made from
// an unchanged template carries its own session's history entry while the
// template stays as it was; a full disk is told with the recording's name
// while the user interface names the storage database as the session setup
// does, and so are splits (scripts/tsan runs this under ThreadSanitizer, which
// reports a read of the name that does not take the document mutex).
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/StorageChecks.h"

#include "Core/app/tests/database_history.h"
#include "Core/worker/DocumentMutex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const auto* g_storageProgramHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
namespace fs = std::filesystem;

constexpr int kHistoryOnline = 3; // the online save's history entry
using database_history::Ordered;

// The time a database's history entry of the kind last happened; false when
// the file holds none.
bool HistoryEnd(const std::string& path, int kind, SYSTEMTIME& end)
{
    sHisEntry entry{};
    if (!database_history::HistoryEntry(path, kind, entry))
        return false;
    end = entry.end;
    return true;
}

std::string StoragePathOf(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    return lock.Owns() ? doc.Storage().GetStoragePath() : std::string();
}

// Records from outside (the remote Record) once the program has started; the
// recording's storage database once its first write is on disk, empty when
// it never was.
std::string RecordFromOutside(controller_in_process::RunningController& c)
{
    if (!c.started || !RunUntil([&] { return c.Doc().RunState().IsStarted(); }) ||
        !controller_in_process::SendRemote(3) || !RunUntil([&] { return c.Doc().RunState().IsRecording(); }))
        return {};
    const std::string recording = StoragePathOf(c.Doc());
    if (recording.empty() || !RunUntil([&] { return fs::exists(recording) && fs::file_size(recording) > 0; }))
        return {};
    return recording;
}
} // namespace

TEST(ControllerStorageProgram, ARecordingCarriesItsSessionsEntryAndTheTemplateStaysAsItWas)
{
    controller_in_process::RunningController c("storage-history");
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const std::string templateBytes = ReadText(c.project.Database());
    ASSERT_FALSE(templateBytes.empty());
    SYSTEMTIME before{};
    GetSystemTime(&before);

    ASSERT_TRUE(controller_in_process::SendRemote(3)) << "Record";
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsRecording(); })) << c.Messages();
    const std::string recording = StoragePathOf(c.Doc());
    ASSERT_TRUE(controller_in_process::SendRemote(5)) << "Stop";
    ASSERT_TRUE(RunUntil([&] { return !c.Doc().RunState().IsRecording(); }));

    EXPECT_TRUE(ReadText(c.project.Database()) == templateBytes) << "the unchanged template was written";
    SYSTEMTIME recorded{};
    ASSERT_TRUE(HistoryEnd(recording, kHistoryOnline, recorded)) << recording << " has no entry of this session";
    EXPECT_GE(Ordered(recorded), Ordered(before)) << "the recording's entry is not this session's";
    SYSTEMTIME kept{};
    if (HistoryEnd(c.project.Database(), kHistoryOnline, kept))
    {
        EXPECT_LT(Ordered(kept), Ordered(before)) << "the template took this session's entry";
    }
}

// The disk fills and frees three times while recording; meanwhile the user
// interface names the storage database again and again, under the document
// mutex, as the session setup's OK does. Each failure is told at once with the
// recording's name.
TEST(ControllerStorageProgram, AFullDiskIsToldWhileTheStorageNameIsSet)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/storage-full";
    const std::string full = root + "/disk-full";
    controller_in_process::RunningController c("storage-full", false, {},
                                               "--transcript " + root + "/transcript.txt --storage-full-while " + full);
    const std::string recording = RecordFromOutside(c);
    ASSERT_FALSE(recording.empty()) << c.Messages();

    const auto nameIt = [&] {
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        if (lock.Owns())
            c.Doc().Storage().SetStoragePath(recording);
    };
    const std::string told = "The recording could not be written to\n" + recording + "\n";
    const auto toldCount = [&] { return controller_in_process::CountOf(c.Messages(), told); };
    for (size_t pass = 1; pass <= 3; ++pass)
    {
        SCOPED_TRACE(pass);
        std::ofstream(full).put('x');
        EXPECT_TRUE(RunUntil([&] {
            nameIt();
            return toldCount() == pass;
        })) << c.Messages();
        fs::remove(full);
        EXPECT_TRUE(RunUntil([&] {
            nameIt();
            return c.Doc().RunState().StorageWriteError() == 0;
        }));
    }
    ASSERT_TRUE(controller_in_process::SendRemote(5)) << "Stop";
    ASSERT_TRUE(RunUntil([&] { return !c.Doc().RunState().IsRecording(); }));
}

// The user interface names the next recording while the one that records
// has not failed yet (a Stop names the next one at once); then the disk
// fills. The box, the line that it is written again and the storage error
// all name the recording that waits, never the next one.
TEST(ControllerStorageProgram, AFullDiskAfterTheNextNameIsToldWithTheRecordingThatWaits)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/storage-full-next";
    const std::string full = root + "/disk-full";
    controller_in_process::RunningController c("storage-full-next", false, {},
                                               "--transcript " + root + "/transcript.txt --storage-full-while " + full);
    const std::string recording = RecordFromOutside(c);
    ASSERT_FALSE(recording.empty()) << c.Messages();

    const std::string next = fs::path(recording).parent_path().string() + "/Next recording - 0001.db";
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        c.Doc().Storage().SetStoragePath(next);
    }
    std::ofstream(full).put('x');
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().StorageWriteError() != 0; }));
    EXPECT_TRUE(RunUntil([&] {
        return controller_in_process::CountOf(c.Messages(), "The recording could not be written to\n") == 1;
    })) << c.Messages();
    EXPECT_EQ(
        controller_in_process::CountOf(c.Messages(), "The recording could not be written to\n" + recording + "\n"), 1u)
        << c.Messages();
    EXPECT_EQ(controller_in_process::CountOf(c.Messages(), next), 0u) << c.Messages();
    EXPECT_EQ(c.Doc().RunState().UnwrittenRecording(), recording);
    fs::remove(full);
    EXPECT_TRUE(RunUntil([&] { return c.Doc().RunState().StorageWriteError() == 0; }));
    ASSERT_TRUE(controller_in_process::SendRemote(5)) << "Stop";
    ASSERT_TRUE(RunUntil([&] { return !c.Doc().RunState().IsRecording(); }));
}

// Splits from outside while the user interface names the storage database
// again and again under the document mutex, as the session setup's OK does:
// each split hands the modules the part the user interface settled
// (scripts/tsan reports a split that reads the names without the mutex).
TEST(ControllerStorageProgram, SplitsWhileTheStorageNameIsSet)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/storage-split";
    const std::string transcript = root + "/transcript.txt";
    controller_in_process::RunningController c("storage-split", false, {}, "--transcript " + transcript);
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    ASSERT_TRUE(controller_in_process::SendRemote(3)) << "Record";
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsRecording(); })) << c.Messages();

    const auto nameIt = [&] {
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        if (lock.Owns())
            c.Doc().Storage().SetStoragePath(c.Doc().Storage().GetStoragePath());
    };
    // The storage names the raw-database output was given at its splits.
    const auto splitParts = [&] {
        std::vector<std::string> parts;
        std::istringstream in(ReadText(transcript));
        for (std::string line; std::getline(in, line);)
            if (line.find(" CMD_SPLIT") != std::string::npos && line.find(" role=DbOut ") != std::string::npos)
                parts.push_back(controller_in_process::LineWord(line, "storage", " dtm="));
        return parts;
    };
    std::vector<std::string> settled;
    for (size_t split = 1; split <= 3; ++split)
    {
        SCOPED_TRACE(split);
        ASSERT_TRUE(controller_in_process::SendRemote(6)) << "Split";
        EXPECT_TRUE(RunUntil([&] {
            nameIt();
            return splitParts().size() == split;
        })) << c.Messages();
        settled.push_back(StoragePathOf(c.Doc()));
    }
    EXPECT_EQ(splitParts(), settled);
    ASSERT_TRUE(controller_in_process::SendRemote(5)) << "Stop";
    ASSERT_TRUE(RunUntil([&] { return !c.Doc().RunState().IsRecording(); }));
}

namespace
{
// The disk as the program sees it, but for a recording copied in from
// elsewhere: it lands in the folder under the first name that another thread
// than the user interface's (the worker, about to write the storage
// database) looks at, the moment it looks.
class CopyLandsWhenTheWorkerLooks : public Rux::App::IRecordingFileSystem
{
public:
    CopyLandsWhenTheWorkerLooks(std::string folder, std::string bytes)
        : m_folder(std::move(folder)), m_bytes(std::move(bytes)), m_ui(std::this_thread::get_id())
    {}
    std::optional<uint64_t> FileSize(const std::string& path) const override
    {
        if (std::this_thread::get_id() != m_ui && path.rfind(m_folder, 0) == 0)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_landed.empty())
            {
                m_landed = path;
                std::ofstream(path, std::ios::binary) << m_bytes;
            }
        }
        return m_disk.FileSize(path);
    }
    std::optional<uint64_t> FreeSpace(const std::string& path) const override { return m_disk.FreeSpace(path); }
    std::string Landed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_landed;
    }

private:
    Rux::App::LocalRecordingFileSystem m_disk;
    std::string m_folder, m_bytes;
    std::thread::id m_ui;
    mutable std::mutex m_mutex;
    mutable std::string m_landed;
};
} // namespace

// A file comes under the recording's name after F3 has named it (and found
// no file there) and before the worker writes the storage database: the
// worker's write goes to the next free name, the modules record under that
// name (as they read it from their shared memory at CMD_RECORD), and the
// file that came keeps every byte.
TEST(ControllerStorageProgram, AFileThatComesBeforeTheWriteSendsTheModulesPastIt)
{
    controller_in_process::RunningController c("storage-file-before-write");
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    const std::string bytes = "a recording copied in under the name";
    const auto disk = std::make_shared<CopyLandsWhenTheWorkerLooks>(c.root + "/project/Database/", bytes);
    {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        doc.Recording().SetRecordingFileSystem(disk);
    }
    QWidget* focus = c.frame->focusWidget();
    QTest::keyClick(focus ? focus : c.frame.get(), Qt::Key_F3);
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsRecording(); })) << c.Messages();
    const std::string landed = disk->Landed();
    ASSERT_FALSE(landed.empty()) << "the worker wrote the recording without looking whether a file is there";
    const std::string moved = StoragePathOf(doc);
    EXPECT_NE(moved, landed);
    for (const char* role : {"DbOut", "ResultOut"})
    {
        SCOPED_TRACE(role);
        std::string line;
        ASSERT_TRUE(RunUntil(
            [&] { return !(line = controller_in_process::ModuleLine(c.transcript, role, "CMD_RECORD")).empty(); }));
        const std::string storage =
            controller_in_process::LineWord(line, "storage", std::string(role) == "DbOut" ? "" : " dtm=");
        EXPECT_EQ(storage, moved) << line;
    }
    ASSERT_TRUE(controller_in_process::SendRemote(5)) << "Stop";
    ASSERT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }));
    EXPECT_TRUE(ReadText(landed) == bytes) << "the recording was written into the file that came";
}
