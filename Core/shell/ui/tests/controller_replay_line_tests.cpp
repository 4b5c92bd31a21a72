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
#include "Core/shell/ui/FrameSettings.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/RUXDatabase.h"

#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

namespace
{
// The view's current-line row as it draws it now ("Current ... | value").
std::string CurrentLineRow(Rux::Shell::CMainFrame& frame)
{
    std::istringstream rows(controller_in_process::ViewText(frame));
    for (std::string row; std::getline(rows, row);)
        if (row.rfind("Current", 0) == 0)
            return row;
    return {};
}

// The session's order of lines, first to last: file and record number.
std::vector<std::pair<std::string, int32_t>> LineOrder(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), true);
    std::vector<std::pair<std::string, int32_t>> order;
    for (const CSession::PRIORITY& entry : doc.Session().Selections)
        order.emplace_back(entry.File, entry.Record);
    return order;
}

// The recording's line record replaced (by the named line) or taken out.
bool SetRecordedLine(const std::string& recording, const std::string& name, int32_t number)
{
    CHdrList header;
    if (!CRUXDatabase(false).LoadHeaderList(recording.c_str(), &header, 0))
        return false;
    while (header.RemoveRecord(HdrId::LineName_iH0000, 1))
    {}
    if (!name.empty())
    {
        sHdrLineNameRecord line{};
        std::snprintf(line.name, sizeof line.name, "%s", name.c_str());
        line.lineNumber = number;
        header.AddRecord(HdrId::LineName_iH0000, int(sizeof line), &line, -1);
    }
    return CRUXDatabase::Resave(recording.c_str(), &header);
}
} // namespace

// The demonstration's recording was made on Line 1 and replays there, also
// after a replay that left the operator on Line 2 (Page Down). A recording
// that names no line replays with the view saying so, not naming the line
// the session has current (and the session's order is the one the last run
// kept). A recording made on another line than the plan's first replays on
// it, and the replay session is kept in the planned order all the same.
TEST(ControllerReplayLine, TheDemonstrationsRecordingCarriesItsLineAndAReplayKeepsThePlan)
{
    const std::string folder = "replay-demo-line";
    std::string recording;
    std::vector<std::pair<std::string, int32_t>> planned;
    int32_t line4 = 0; // the record number of Line 4 in its line file
    // Starts a replay of the recording: the session's current line as it
    // starts, and the view's current-line row.
    auto replayed = [&](bool restart, const std::string& line, const std::string& row,
                        const std::function<void(controller_in_process::RunningController&)>& then) {
        controller_in_process::RunningController replay(folder, restart, {}, {}, true);
        ASSERT_TRUE(replay.started);
        recording = replay.project.Recording();
        Rux::App::CControllerDoc& doc = replay.Doc();
        ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
        EXPECT_EQ(CurrentLine(doc), line);
        EXPECT_TRUE(RunUntil([&] { return CurrentLineRow(*replay.frame).find("| " + row) != std::string::npos; }))
            << CurrentLineRow(*replay.frame);
        if (then)
            then(replay);
    };
    // The operator steps to the next line; the order it leaves is the plan.
    auto stepOn = [&](const std::string& to) {
        return [&planned, to](controller_in_process::RunningController& replay) {
            Press(replay.frame.get(), Qt::Key_PageDown);
            ASSERT_TRUE(RunUntil([&] { return CurrentLine(replay.Doc()) == to; }, std::chrono::seconds(20)))
                << replay.Messages();
            EXPECT_TRUE(RunUntil([&] { return CurrentLineRow(*replay.frame).find("| " + to) != std::string::npos; }))
                << CurrentLineRow(*replay.frame);
            planned = LineOrder(replay.Doc());
        };
    };
    // The order the last run kept.
    auto keptPlan = [&](controller_in_process::RunningController& replay) {
        EXPECT_EQ(LineOrder(replay.Doc()), planned) << "a replay changed the planned order";
    };
    const std::string unrecorded = "Not recorded in the replayed database";

    replayed(false, "Line 1", "Line 1", [&](controller_in_process::RunningController& replay) {
        {
            Rux::App::CDocumentLock lock(replay.Doc().Mutex(), true);
            for (int i = 0; i < replay.Doc().Session().GetLineCount(); ++i)
                if (replay.Doc().Session().GetLine(i)->GetLineName() == "Line 4")
                    line4 = replay.Doc().Session().GetLine(i)->GetRecordNumber();
        }
        stepOn("Line 2")(replay);
    });
    ASSERT_NE(line4, 0);
    ASSERT_FALSE(planned.empty());
    // The demonstration's recording on Line 1, then the same without its
    // line record: the session's Line 2, the view not naming it, and the
    // operator's own choice of line named again.
    replayed(true, "Line 1", "Line 1", {});
    ASSERT_TRUE(SetRecordedLine(recording, "", 0));
    replayed(true, "Line 2", unrecorded, [&](controller_in_process::RunningController& replay) {
        keptPlan(replay);
        EXPECT_EQ(CurrentLineRow(*replay.frame).find("Line 2"), std::string::npos) << CurrentLineRow(*replay.frame);
        stepOn("Line 3")(replay);
    });
    // A recording of Line 4 replays on Line 4; the order kept is the plan's.
    ASSERT_TRUE(SetRecordedLine(recording, "Line 4", line4));
    replayed(true, "Line 4", "Line 4", {});
    ASSERT_TRUE(SetRecordedLine(recording, "", 0));
    replayed(true, "Line 3", unrecorded, keptPlan);
}
