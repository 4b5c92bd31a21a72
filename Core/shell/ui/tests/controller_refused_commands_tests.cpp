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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
using controller_in_process::RemoteWhileRunning;
using controller_in_process::RunUntil;

bool CurrentLineReversed(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    const CSurveyLine* line = lock ? doc.Session().GetCurrentLine() : nullptr;
    return line && (line->GetFlags() & CSurveyLine::FlagReversed) != 0;
}

// The session's current line: its record number and its line database.
struct sCurrentLine
{
    int32_t record = 0;
    std::string file;
};
std::optional<sCurrentLine> CurrentLineOf(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    const CSurveyLine* line = lock ? doc.Session().GetCurrentLine() : nullptr;
    if (!line)
        return std::nullopt;
    return sCurrentLine{line->GetRecordNumber(), line->GetFileName()};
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
    // A new sound-velocity profile of a system the survey does not have.
    EXPECT_EQ(RemoteWhileRunning({"cmd", "12", "--param", "999"}, said), 3) << said;
    EXPECT_NE(said.find("command 12 refused: " +
                        Rux::App::DocText::FormatText(Rux::App::DocText::kNoSuchSvpSystem, std::string("999"))),
              std::string::npos)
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
    EXPECT_EQ(c.Messages().find("New Sound Velocity Profile"), std::string::npos) << c.Messages();

    SetLineDirectionRule(doc, 0);
    EXPECT_EQ(RemoteWhileRunning({"cmd", "9"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return CurrentLineReversed(doc) != reversed; }, std::chrono::seconds(20)));
}

// A line selection from outside (code 1, and code 15 which then records on
// it) that names a line the program cannot find is refused, naming the line:
// nothing is selected and nothing records. A line that is there is taken, and
// so is a code 1 that names no line (it adds its database).
TEST(ControllerRefusedCommands, ASelectionOfALineThatIsNotThereIsRefusedNamingIt)
{
    controller_in_process::RunningController c{"refused-line-selection"};
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    const std::string nowhere = c.root + "/project/LineData/Nowhere.pro";
    // The planned lines of the current line's database.
    const std::optional<sCurrentLine> first = CurrentLineOf(doc);
    ASSERT_TRUE(first);
    const std::string lineFile = first->file;
    const int32_t current = first->record;
    std::vector<int32_t> records;
    {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        for (int i = 0; i < doc.Session().GetLineCount(); ++i)
            if (doc.Session().GetLine(i)->GetFileName() == lineFile)
                records.push_back(doc.Session().GetLine(i)->GetRecordNumber());
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(lineFile)) << lineFile;
    ASSERT_FALSE(records.empty());
    const int32_t missing = *std::max_element(records.begin(), records.end()) + 100;
    // Copies of the line databases (the project and the geometry file)
    // whose data is noise after the first 16 bytes, as a damaged disk leaves them.
    auto damagedCopy = [&](const std::string& from) {
        const std::string to = c.root + "/project/LineData/Damaged" + std::filesystem::path(from).extension().string();
        std::string bytes = controller_in_process::ReadText(from);
        EXPECT_GT(bytes.size(), 16u) << from;
        uint32_t noise = 12345;
        for (size_t i = 16; i < bytes.size(); ++i)
        {
            noise = noise * 1103515245u + 12345u;
            bytes[i] = char(noise >> 24);
        }
        std::ofstream(to, std::ios::binary) << bytes;
        return to;
    };
    const std::string damaged = damagedCopy(lineFile);
    const std::string damagedGeometry = damagedCopy(c.root + "/project/LineData/Demo.ylmline");
    using Rux::App::DocText::FormatText;
    // The refusal of a file that cannot be read, up to the reason.
    auto unreadable = [](const std::string& path) {
        const std::string text = FormatText(Rux::App::DocText::kSelectedDatabaseUnreadable, {path, ""});
        return text.substr(0, text.size() - 1);
    };
    const struct
    {
        const char* what;
        std::string path;
        int32_t number;
        std::string told;          // empty: code 1 takes it
        std::string toldForCode15; // empty: code 15 is not sent (it would record)
    } cases[] = {
        {"a line database that is not there", nowhere, 1,
         FormatText(Rux::App::DocText::kSelectedDatabaseMissing, nowhere),
         FormatText(Rux::App::DocText::kSelectedDatabaseMissing, nowhere)},
        {"a line the database does not hold", lineFile, missing,
         FormatText(Rux::App::DocText::kSelectedLineMissing, {std::to_string(missing), lineFile}),
         FormatText(Rux::App::DocText::kSelectedLineMissing, {std::to_string(missing), lineFile})},
        {"no line number", lineFile, 0, "", ""},
        // Why it could not be read follows.
        {"a line database that cannot be read", damaged, records.front(), unreadable(damaged), unreadable(damaged)},
        {"a geometry file that cannot be read", damagedGeometry, 4, unreadable(damagedGeometry),
         unreadable(damagedGeometry)},
    };
    std::string said;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        for (const int code : {1, 15})
        {
            SCOPED_TRACE(code);
            const std::string& told = code == 15 ? k.toldForCode15 : k.told;
            if (code == 15 && told.empty())
                continue;
            const int status = RemoteWhileRunning(
                {"cmd", std::to_string(code), "--line", k.path, std::to_string(k.number), "0"}, said);
            if (told.empty())
            {
                EXPECT_EQ(status, 0) << said;
                continue;
            }
            EXPECT_EQ(status, 3) << said;
            EXPECT_NE(said.find("command " + std::to_string(code) + " refused: " + told), std::string::npos) << said;
        }
    }
    RunUntil([] { return false; }, std::chrono::seconds(2));
    EXPECT_FALSE(doc.RunState().IsRecording()) << "a refused code 15 started recording";
    {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        ASSERT_NE(doc.Session().GetCurrentLine(), nullptr);
        EXPECT_EQ(doc.Session().GetCurrentLine()->GetRecordNumber(), current);
    }

    // A line the database holds is taken and becomes the current line.
    const auto other = std::find_if(records.begin(), records.end(), [&](int32_t r) { return r != current; });
    const int32_t chosen = other != records.end() ? *other : current;
    EXPECT_EQ(RemoteWhileRunning({"cmd", "1", "--line", lineFile, std::to_string(chosen), "0"}, said), 0) << said;
    EXPECT_TRUE(RunUntil(
        [&] {
            Rux::App::CDocumentLock lock(doc.Mutex(), false);
            const CSurveyLine* line = lock ? doc.Session().GetCurrentLine() : nullptr;
            return line && line->GetRecordNumber() == chosen;
        },
        std::chrono::seconds(20)));
}

// Code 15 that names a line database and no line adds the database to the
// session and records on the line that is current, as code 1 followed by code
// 3 would: the remote client is told it was taken, and the current line stays.
TEST(ControllerRefusedCommands, ACode15WithoutALineAddsItsDatabaseAndRecordsOnTheCurrentLine)
{
    controller_in_process::RunningController c{"code-15-no-line"};
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    const std::optional<sCurrentLine> current = CurrentLineOf(doc);
    ASSERT_TRUE(current);
    // A line database the session does not hold yet.
    const std::filesystem::path original(current->file);
    const std::string added = (original.parent_path() / ("Added" + original.extension().string())).string();
    std::filesystem::copy_file(original, added);
    {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        ASSERT_FALSE(doc.Session().IsLineDatabase(CString(added.c_str())));
    }
    std::string said;
    EXPECT_EQ(RemoteWhileRunning({"cmd", "15", "--line", added, "0", "0"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return doc.RunState().IsRecording(); }, std::chrono::seconds(30))) << c.Messages();
    {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        EXPECT_TRUE(doc.Session().IsLineDatabase(CString(added.c_str())));
    }
    const std::optional<sCurrentLine> after = CurrentLineOf(doc);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->record, current->record);
    EXPECT_EQ(after->file, current->file);
    EXPECT_EQ(RemoteWhileRunning({"cmd", "5"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }, std::chrono::seconds(30)));
}

namespace
{
// The naming of the next recording and the name it gives now.
struct sNaming
{
    int type = 0;
    std::string userDefined;
    int prefix = 0;
    std::string storage;
};

sNaming NamingNow(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), true);
    const Rux::App::sNamingInput& n = doc.Recording().NamingInput();
    return {n.namingType, n.userDefinedName, n.prefixSequence, doc.Storage().GetStoragePath()};
}
} // namespace

// A recording name that cannot make a file (longer than a file name may be)
// or no name at all: code 17 is refused with the reason and the naming stays.
// A Record whose storage database cannot be made (its name too long, its
// folder missing) is refused with the reason and records nothing; the
// operator's Record says why in its box. A Record the worker could not
// start does not move the prefix on. A name that fits is taken and records.
TEST(ControllerRefusedCommands, ARecordingNameThatMakesNoFileIsRefused)
{
    controller_in_process::RunningController c{"refused-names"};
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    const std::string database = c.root + "/project/Database";
    std::string said;

    const sNaming before = NamingNow(doc);
    struct
    {
        const char* what;
        std::string text;
        const char* reason;
    } const refused[] = {
        {"a name of 300 characters", std::string(300, 'A'),
         "the name cannot name a recording: the recording's file name "},
        // Counted in bytes, as the file system counts them: 130 letters
        // of two bytes each make a file name too long.
        {"a name of 130 two-byte letters",
         [] {
             std::string name;
             for (int i = 0; i < 130; ++i)
                 name += "\xC3\xA9";
             return name;
         }(),
         "the name cannot name a recording: the recording's file name would have "},
        {"no name", "", "no recording name was given"},
        // A file name that a listing or a script cannot name.
        {"a name holding a newline", "Bad\nName", "the name cannot name a recording: the recording's file name \""},
        {"a name holding a tab", "Bad\tName", "the name cannot name a recording: the recording's file name \""},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(RemoteWhileRunning({"cmd", "17", "--text", r.text}, said), 3) << said;
        EXPECT_NE(said.find(std::string("command 17 refused: ") + r.reason), std::string::npos) << said;
        if (r.text.size() > 255)
        {
            EXPECT_NE(said.find("bytes, more than the 255 bytes a file name may have"), std::string::npos) << said;
        }
        QTest::qWait(300);
        const sNaming now = NamingNow(doc);
        EXPECT_EQ(now.type, before.type);
        EXPECT_EQ(now.userDefined, before.userDefined);
        EXPECT_EQ(now.storage, before.storage);
    }

    // A naming the session setup (or a start's stored session) left unfit
    // for a file: the remote Record and the operator's say why, and nothing
    // records.
    const struct
    {
        std::string name;
        const char* reason;
    } unfitNames[] = {
        {std::string(300, 'B'), "would have "},
        // The name written out, and why.
        {"Bad\nName", " - Bad\\x0AName - 0001.db\" would hold the control character 0x0A"},
    };
    for (const auto& u : unfitNames)
    {
        SCOPED_TRACE(u.reason);
        {
            Rux::App::CDocumentLock lock(doc.Mutex(), true);
            Rux::App::sNamingInput naming = doc.Recording().NamingInput();
            naming.namingType = 2;
            naming.userDefinedName = u.name;
            doc.Recording().SetNamingInput(naming);
            doc.Recording().SettleRecordingFileNames(false);
        }
        const sNaming unfit = NamingNow(doc);
        const size_t boxes = controller_in_process::CountOf(c.Messages(), u.reason);
        EXPECT_EQ(RemoteWhileRunning({"cmd", "3"}, said), 3) << said;
        EXPECT_NE(said.find("command 3 refused: the recording's file name "), std::string::npos) << said;
        EXPECT_NE(said.find(u.reason), std::string::npos) << said;
        // F3: refused as the remote Record is, and told so.
        EXPECT_EQ(RemoteWhileRunning({"key", std::to_string(::getpid()), "114"}, said), 3) << said;
        EXPECT_TRUE(RunUntil([&] { return controller_in_process::CountOf(c.Messages(), u.reason) > boxes; },
                             std::chrono::seconds(20)))
            << c.Messages();
        QTest::qWait(500);
        EXPECT_FALSE(doc.RunState().IsRecording());
        EXPECT_EQ(c.Messages().find("Check that the project's Database folder exists"), std::string::npos)
            << c.Messages();
        EXPECT_EQ(NamingNow(doc).prefix, unfit.prefix);
        std::error_code ec;
        EXPECT_FALSE(std::filesystem::exists(unfit.storage, ec)) << unfit.storage;
    }

    // A fitting name, then a Database folder that is not there: the remote
    // Record says so; the operator's Record, which the worker cannot start,
    // leaves the prefix where it was.
    EXPECT_EQ(RemoteWhileRunning({"cmd", "17", "--text", "Harbour"}, said), 0) << said;
    ASSERT_TRUE(RunUntil([&] { return NamingNow(doc).userDefined == "Harbour"; })) << said;
    const sNaming fitting = NamingNow(doc);
    std::filesystem::rename(database, database + ".away");
    EXPECT_EQ(RemoteWhileRunning({"cmd", "3"}, said), 3) << said;
    EXPECT_NE(said.find("command 3 refused: the folder of the recording, " + database + ", does not exist"),
              std::string::npos)
        << said;
    EXPECT_EQ(RemoteWhileRunning({"key", std::to_string(::getpid()), "114"}, said), 3) << said; // F3
    EXPECT_NE(said.find("key 114 refused: "), std::string::npos) << said;
    EXPECT_TRUE(RunUntil(
        [&] { return c.Messages().find("Check that the project's Database folder exists") != std::string::npos; },
        std::chrono::seconds(20)))
        << c.Messages();
    QTest::qWait(500);
    EXPECT_FALSE(doc.RunState().IsRecording());
    EXPECT_EQ(NamingNow(doc).prefix, fitting.prefix) << "a Record that wrote nothing moved the prefix on";
    std::filesystem::rename(database + ".away", database);

    EXPECT_EQ(RemoteWhileRunning({"cmd", "3"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return doc.RunState().IsRecording(); })) << c.Messages();
    EXPECT_TRUE(std::filesystem::is_regular_file(fitting.storage)) << fitting.storage;
    EXPECT_EQ(RemoteWhileRunning({"cmd", "5"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }));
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

// A start whose line databases are both cut short: the program's box that
// says so carries the program's title, and next and previous line (codes 7
// and 8, and Page Down as the operator presses it) are refused naming the
// line databases and why (the remote answer as much as its record holds).
// Record does not need a line and
// records.
TEST(ControllerRefusedCommands, LineCommandsWithoutAReadableLineDatabaseSayWhy)
{
    const std::string folder = "refused-unread-lines";
    const std::string root = shell_test::PrivateHome::Dir() + "/" + folder;
    {
        controller_run::ControllerRun write(root);
    }
    const std::string project = root + "/project/LineData/Demo.pro";
    const std::string geometry = root + "/project/LineData/Demo.ylmline";
    std::filesystem::resize_file(project, 100);
    std::filesystem::resize_file(geometry, 100);
    controller_in_process::RunningController c{folder, true};
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    EXPECT_EQ(c.CaptionOf(project + " is not a line-database project of this system"),
              std::optional<std::string>(Rux::Shell::CControllerApp::kApplicationName))
        << c.Messages();
    ASSERT_EQ(CurrentLineName(doc), "");

    const std::string why = std::string(Rux::App::DocText::kNoLinesSelected) + " The line database ";
    std::string said;
    for (const char* code : {"7", "8"})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(RemoteWhileRunning({"cmd", code}, said), 3) << said;
        // The answer holds as much of the reason as its record takes: the
        // first line database at least.
        EXPECT_NE(said.find("command " + std::string(code) + " refused: " + why + project + " could not be read: "),
                  std::string::npos)
            << said;
    }
    QWidget* focus = c.frame->focusWidget();
    QTest::keyClick(focus ? focus : c.frame.get(), Qt::Key_PageDown);
    EXPECT_TRUE(
        RunUntil([&] { return c.Messages().find(why + project) != std::string::npos; }, std::chrono::seconds(20)))
        << c.Messages();
    EXPECT_NE(
        c.Messages().find("; the line database " + geometry + " could not be read: file stream ends unexpectedly."),
        std::string::npos)
        << c.Messages();

    EXPECT_EQ(RemoteWhileRunning({"cmd", "3"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return doc.RunState().IsRecording(); })) << c.Messages();
    EXPECT_EQ(RemoteWhileRunning({"cmd", "5"}, said), 0) << said;
    EXPECT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }));
}
