// Commands that find nothing to act on: the Controller started in this
// process online on the demonstration project. A remote command from another
// process (the rux-remote tool) that its run state allows but that cannot act
// is refused with its reason (exit status 3) and changes nothing; a hot key
// that cannot act tells the operator why; the same command acts once it can.
#include "Core/app/DocumentMessages.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionRecording.h"
#include "Core/shell/ui/tests/controller_in_process.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using controller_in_process::RunUntil;

// rux-remote run while the program goes on working; its exit status (-1
// when it did not end) and what it said.
int RemoteWhileRunning(std::vector<std::string> args, std::string& said)
{
    if (args.front() == "cmd")
        args.insert(args.end(), {"--wait-ms", "30000"});
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = std::move(args);
    std::FILE* output = std::tmpfile();
    options.stdout_fd = options.stderr_fd = ::fileno(output);
    Rux::Process tool = Rux::Process::Spawn(options);
    const bool ended = tool.Valid() && RunUntil([&] { return !tool.IsRunning(); }, std::chrono::seconds(40));
    said.clear();
    std::rewind(output);
    for (int c; (c = std::fgetc(output)) != EOF;)
        said.push_back(char(c));
    std::fclose(output);
    return ended ? int(tool.ExitCode().value_or(99)) : -1;
}

bool CurrentLineReversed(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    const CSurveyLine* line = lock ? doc.Session().GetCurrentLine() : nullptr;
    return line && (line->GetFlags() & CSurveyLine::FlagReversed) != 0;
}

void SetLineDirectionRule(Rux::App::CControllerDoc& doc, int rule)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), true);
    ASSERT_TRUE(lock.Owns());
    doc.Session().AutoSurvey.LineBearingType = rule;
}

void SetNextLineSelection(Rux::App::CControllerDoc& doc, int type)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), true);
    ASSERT_TRUE(lock.Owns());
    doc.Session().AutoSurvey.NextLineSelType = type;
}

std::string CurrentLineName(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    const CSurveyLine* line = lock ? doc.Session().GetCurrentLine() : nullptr;
    return line ? line->GetLineName() : std::string();
}
} // namespace

// Reverse (code 9, and F7) while the line's direction follows the vessel's
// heading, transfer (code 13) with the Transfer Method "[None]", and pause
// (F4) and split (F11) with nothing recording: each says why, and nothing
// changes. With the direction left to the operator the
// same command reverses the line and is taken.
TEST(ControllerRefusedCommands, CommandsAndKeysThatCannotActSayWhy)
{
    controller_in_process::RunningController c{"refused-commands"};
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    ASSERT_EQ(doc.Session().AutoSurvey.Backup.BackupMethod, 0) << "the demonstration transfers nothing";
    SetLineDirectionRule(doc, 1);
    const bool reversed = CurrentLineReversed(doc);

    std::string said;
    EXPECT_EQ(RemoteWhileRunning({"cmd", "9"}, said), 3) << said;
    EXPECT_NE(said.find(std::string("command 9 refused: ") + Rux::App::DocText::kReverseByHeading), std::string::npos)
        << said;
    EXPECT_EQ(RemoteWhileRunning({"cmd", "13", "--param", "1"}, said), 3) << said;
    EXPECT_NE(said.find(std::string("command 13 refused: ") + Rux::App::DocText::kNoTransferMethod), std::string::npos)
        << said;
    // F7 as the operator presses it.
    QWidget* focus = c.frame->focusWidget();
    QTest::keyClick(focus ? focus : c.frame.get(), Qt::Key_F7);
    EXPECT_TRUE(RunUntil([&] { return c.Messages().find(Rux::App::DocText::kReverseByHeading) != std::string::npos; },
                         std::chrono::seconds(20)))
        << c.Messages();
    // Keys the run state leaves nothing to do for: nothing records.
    for (const auto& [key, told] :
         {std::pair{Qt::Key_F4, "F4: nothing is recording."}, std::pair{Qt::Key_F11, "F11: nothing is recording."}})
    {
        QWidget* now = c.frame->focusWidget();
        QTest::keyClick(now ? now : c.frame.get(), key);
        EXPECT_TRUE(RunUntil([&, told = told] { return c.Messages().find(told) != std::string::npos; },
                             std::chrono::seconds(20)))
            << told << "\n"
            << c.Messages();
    }
    EXPECT_FALSE(doc.RunState().IsRecording());
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(CurrentLineReversed(doc), reversed);
    EXPECT_FALSE(doc.Recording().BackupBusy());

    SetLineDirectionRule(doc, 0);
    EXPECT_EQ(RemoteWhileRunning({"cmd", "9"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return CurrentLineReversed(doc) != reversed; }, std::chrono::seconds(20)));
}

// Next and previous line (codes 7 and 8) while the session chooses its next
// line itself: each is refused with the reason and the line stays; with the
// choice the operator's again the same command moves to another line.
TEST(ControllerRefusedCommands, NextAndPreviousLineThatCannotActSayWhy)
{
    controller_in_process::RunningController c{"refused-line-commands"};
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    const int chosenBy = doc.Session().AutoSurvey.NextLineSelType;
    ASSERT_NE(chosenBy, 2) << "the demonstration lets the operator choose the next line";
    const std::string line = CurrentLineName(doc);
    ASSERT_FALSE(line.empty());

    SetNextLineSelection(doc, 2);
    std::string said;
    for (const char* code : {"7", "8"})
    {
        EXPECT_EQ(RemoteWhileRunning({"cmd", code}, said), 3) << code << ": " << said;
        EXPECT_NE(said.find("command " + std::string(code) + " refused: " + Rux::App::DocText::kNoManualLineSelection),
                  std::string::npos)
            << said;
    }
    RunUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(CurrentLineName(doc), line);

    SetNextLineSelection(doc, chosenBy);
    EXPECT_EQ(RemoteWhileRunning({"cmd", "7"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return CurrentLineName(doc) != line; }, std::chrono::seconds(20))) << line;
}
