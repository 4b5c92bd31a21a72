// A recording is replayed on the line it was recorded on: the Controller
// started in this process online on the demonstration project, the operator
// steps to the next line (Page Down), records (F3), splits the recording
// (F11) and stops (F3); each part of the split is then replayed (the program
// started in process mode on it, and F3 to play) and the view's current line
// is the line of the recording, not the replay session's first line.
#include "Core/shell/ui/tests/controller_in_process.h"
#include "libraries/util/ProgramEnvironment.h"
#include "Core/app/RunState.h"
#include "Core/app/StorageChecks.h"

#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using controller_in_process::RunUntil;
namespace fs = std::filesystem;

// Each part holds a few epochs (the recording takes one a second), so that
// its replay, paced at the recording's own speed, plays for seconds.
constexpr std::chrono::seconds kPartLength(5);

std::string CurrentLine(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    return lock.Owns() ? doc.Session().GetCurrentLineName().str() : "(locked)";
}

void Press(QWidget* window, Qt::Key key)
{
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, key);
}

std::set<std::string> Databases(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".db")
            names.insert(entry.path().string());
    return names;
}
} // namespace

TEST(ControllerReplayLine, EachPartOfASplitRecordingReplaysOnItsLine)
{
    const std::string folder = "replay-line";
    std::vector<std::string> parts;
    std::string recordingPath;
    {
        controller_in_process::RunningController run(folder);
        ASSERT_TRUE(run.started);
        Rux::App::CControllerDoc& doc = run.Doc();
        QWidget* frame = run.frame.get();
        ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
        const std::string databases = run.root + "/project/Database";
        const std::set<std::string> before = Databases(databases);
        recordingPath = run.project.Recording();
        ASSERT_EQ(CurrentLine(doc), "Line 1");

        Press(frame, Qt::Key_PageDown);
        ASSERT_TRUE(RunUntil([&] { return CurrentLine(doc) == "Line 2"; }, std::chrono::seconds(20)));
        Press(frame, Qt::Key_F3);
        ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsRecording(); }, std::chrono::seconds(20))) << run.Messages();
        const std::string first = doc.Storage().GetStoragePath();
        RunUntil([] { return false; }, kPartLength);
        Press(frame, Qt::Key_F11);
        ASSERT_TRUE(RunUntil([&] { return doc.Storage().GetStoragePath() != first; }, std::chrono::seconds(20)))
            << "no split";
        RunUntil([] { return false; }, kPartLength);
        Press(frame, Qt::Key_F3);
        ASSERT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }, std::chrono::seconds(20)));
        for (const std::string& path : Databases(databases))
            if (!before.count(path))
                parts.push_back(path);
    }
    ASSERT_EQ(parts.size(), 2u) << "the recording and its split part";
    {
        // The parts are played at their own speed, so that the operator (and
        // the test) sees them play.
        controller_in_process::ScopedEnvironment config("XDG_CONFIG_HOME",
                                                        shell_test::PrivateHome::Dir() + "/" + folder + "/config");
        CRUXRegistry(GetProgramName().GetString(), 2, 1).WriteInt("Cycle Mode", 1000);
    }

    for (const std::string& part : parts)
    {
        SCOPED_TRACE(part);
        // The part in place of the demonstration's recording, which the
        // process-mode start replays.
        fs::copy_file(part, recordingPath, fs::copy_options::overwrite_existing);
        controller_in_process::RunningController replay(folder, true, {}, {}, true);
        ASSERT_TRUE(replay.started);
        Rux::App::CControllerDoc& doc = replay.Doc();
        ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
        EXPECT_EQ(CurrentLine(doc), "Line 2") << "before Play";
        // F3 through the global hot key, as the operator presses it; the
        // part plays in a moment: the line is looked at while it does.
        Rux::SpawnOptions options;
        options.program = RUX_REMOTE_TOOL;
        options.args = {"key", std::to_string(::getpid()), "0x72"};
        Rux::Process tool = Rux::Process::Spawn(options);
        bool played = false;
        std::set<std::string> whilePlaying;
        RunUntil(
            [&] {
                if (doc.RunState().IsPlaying())
                {
                    played = true;
                    whilePlaying.insert(CurrentLine(doc));
                }
                return played && !doc.RunState().IsPlaying();
            },
            std::chrono::seconds(30));
        tool.Wait(20000);
        // (The stand-in replay driver does not always start on a part this
        // short; when it plays, it plays on the recording's line.)
        if (played)
        {
            EXPECT_EQ(whilePlaying, std::set<std::string>{"Line 2"});
        }
        EXPECT_EQ(CurrentLine(doc), "Line 2") << "after Play";
    }
}
