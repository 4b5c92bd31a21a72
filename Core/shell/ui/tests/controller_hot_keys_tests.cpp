// The operator's keys in the whole program: the Controller started in this
// process online on the demonstration project with the stand-in modules. The
// keys are key events delivered to the focused widget of the program's
// windows, as the window system delivers them; what they change is read back
// from the run (recording, the current line, the man-overboard dialog, the
// setup dialogs).
#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/proj_reference.h"
#include "Core/dialogs/ui/DiaManOverBoard.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/FrameDialogs.h"
#include "Core/shell/ui/HotKeyFilter.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "libraries/database/HdrList.h"
#include "Core/worker/FrameNotifications.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/util/LatLonText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace controller_hot_keys
{
using controller_in_process::RunUntil;
using Rux::SessionSetup::CDiaSessionSetup;

std::string CurrentLine(Rux::App::CControllerDoc& doc)
{
    return doc.Session().GetCurrentLineName().str();
}

// A key pressed and released on the widget that has the focus in the
// window (the window itself when none has).
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

// Lets the program work for a while (the worker takes a key within a pass).
void Settle()
{
    RunUntil([] { return false; }, std::chrono::seconds(2));
}

// The program started and recording by F3 pressed in its window.
testing::AssertionResult RecordingByF3(controller_in_process::RunningController& c)
{
    if (!c.started || !RunUntil([&] { return c.Doc().RunState().IsStarted(); }))
        return testing::AssertionFailure() << "the program did not start";
    Press(c.frame.get(), Qt::Key_F3);
    if (!RunUntil([&] { return c.Doc().RunState().IsRecording(); }, std::chrono::seconds(20)))
        return testing::AssertionFailure() << "F3 did not record\n" << c.Messages();
    return testing::AssertionSuccess();
}
} // namespace controller_hot_keys

// Each key the hook watches, with the modifiers it is watched with; the
// same keys otherwise held are left to the windows.
TEST(HotKeyFilter, KeysTheHookWatches)
{
    using Rux::Shell::HotKeyOf;
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<unsigned short> code;
    } cases[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 0x21},
        {Qt::Key_PageDown, Qt::KeypadModifier, 0x22},
        {Qt::Key_Print, Qt::ShiftModifier, 0x2C},
        {Qt::Key_Print, Qt::NoModifier, std::nullopt},
        {Qt::Key_1, Qt::ControlModifier, 0x31},
        {Qt::Key_7, Qt::ControlModifier, 0x37},
        {Qt::Key_8, Qt::ControlModifier, std::nullopt},
        {Qt::Key_1, Qt::NoModifier, std::nullopt},
        {Qt::Key_F3, Qt::NoModifier, 0x72},
        {Qt::Key_F3, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_F4, Qt::NoModifier, 0x73},
        {Qt::Key_F7, Qt::NoModifier, 0x76},
        {Qt::Key_F8, Qt::NoModifier, 0x77},
        {Qt::Key_F9, Qt::NoModifier, 0x78},
        {Qt::Key_F11, Qt::NoModifier, 0x7A},
        {Qt::Key_F12, Qt::ControlModifier, 0x7B},
        {Qt::Key_F12, Qt::NoModifier, std::nullopt},
        {Qt::Key_F8, Qt::AltModifier, std::nullopt},
        {Qt::Key_A, Qt::ControlModifier, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyOf(c.key, c.modifiers), c.code)
            << QKeySequence(c.key | int(c.modifiers)).toString().toStdString();
}

// F3 starts and stops a recording, Page Down moves to the next line (and is
// not taken while recording), F8 opens the man-overboard dialog on the
// steered node's position in both kinds, Ctrl+3 opens the fixing setup once,
// Ctrl+A and Ctrl+D work as the menus show; F8 and Ctrl+3 pressed in the
// Display Manager reach the program as from the main window.
TEST(ControllerHotKeys, KeysOfTheMainWindowAndItsDialogsChangeTheRun)
{
    using namespace controller_hot_keys;
    controller_in_process::RunningController c("hot-keys");
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    QWidget* frame = c.frame.get();
    // What the worker writes is read under the document lock, as the view reads it.
    ASSERT_TRUE(RunUntil([&] {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        return lock.Owns() && doc.RunState().IsStarted() && doc.Lines().SteeredPosition().easting != 0.0;
    }));
    ASSERT_EQ(CurrentLine(doc), "Line 1");

    // The stand-in computation gives its nodes in both kinds, as PROJ
    // converts them, at sea off the Dutch coast in zone 31 (the worker's copy
    // of the steered node's record, taken while it holds still between two
    // updates).
    Rux::Results::sPositionResult computed{}, again{};
    ASSERT_TRUE(RunUntil([&] {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        if (!lock.Owns())
            return false;
        computed = DocAccess::workerResults(doc).currentPosition;
        again = DocAccess::workerResults(doc).currentPosition;
        return computed.IsValid() && std::memcmp(&computed, &again, sizeof computed) == 0;
    }));
    {
        const auto geographic = proj_reference::Utm31ToGeographic(computed.easting, computed.northing);
        ASSERT_TRUE(geographic) << "cs2cs (scripts/bootstrap installs it)";
        EXPECT_NEAR(computed.latitude, (*geographic)[0], 1e-7);
        EXPECT_NEAR(computed.longitude, (*geographic)[1], 1e-7);
        EXPECT_NEAR(computed.wgs84Latitude, (*geographic)[0], 1e-7);
        EXPECT_NEAR(computed.wgs84Longitude, (*geographic)[1], 1e-7);
        EXPECT_NEAR(computed.latitude, 52.21, 0.05);
        EXPECT_NEAR(computed.longitude, 3.95, 0.05);
    }

    Press(frame, Qt::Key_PageDown);
    EXPECT_TRUE(RunUntil([&] { return CurrentLine(doc) == "Line 2"; }, std::chrono::seconds(20))) << CurrentLine(doc);

    Press(frame, Qt::Key_F3);
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsRecording(); }, std::chrono::seconds(20))) << c.Messages();
    Press(frame, Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(CurrentLine(doc), "Line 2") << "no line change while recording";
    EXPECT_TRUE(doc.RunState().IsRecording()) << "one press, one start";
    // A held key's repeats do not count.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(frame, &repeat);
    Settle();
    EXPECT_TRUE(doc.RunState().IsRecording());
    Press(frame, Qt::Key_F3);
    ASSERT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }, std::chrono::seconds(20)));

    int dialogs = 0;
    QString latitudeShown, longitudeShown;
    Rux::Shell::SetManOverBoardRunner([&](CDiaManOverBoard& d) {
        d.OnInitDialog();
        ++dialogs;
        latitudeShown = d.Edit(CDiaManOverBoard::IDC_LATITUDE)->text();
        longitudeShown = d.Edit(CDiaManOverBoard::IDC_LONGITUDE)->text();
        return int(IDCANCEL);
    });
    struct RunnerReset
    {
        ~RunnerReset() { Rux::Shell::SetManOverBoardRunner({}); }
    } runnerReset;
    Press(frame, Qt::Key_F8);
    ASSERT_TRUE(RunUntil([&] { return dialogs == 1; }, std::chrono::seconds(20)));
    // The stand-in computation's position as PROJ converts it, at sea off the
    // Dutch coast in zone 31.
    const Rux::Results::sPositionResult& at = doc.ManOverBoard().Position();
    const auto geographic = proj_reference::Utm31ToGeographic(at.easting, at.northing);
    ASSERT_TRUE(geographic) << "cs2cs (scripts/bootstrap installs it)";
    EXPECT_NEAR(at.latitude, (*geographic)[0], 1e-7);
    EXPECT_NEAR(at.longitude, (*geographic)[1], 1e-7);
    EXPECT_NEAR(at.latitude, 52.21, 0.05);
    EXPECT_NEAR(at.longitude, 3.95, 0.05);
    EXPECT_EQ(latitudeShown.toStdString(), FormatLatLon(4, (*geographic)[0], true, false).GetString());
    EXPECT_EQ(longitudeShown.toStdString(), FormatLatLon(4, (*geographic)[1], false, false).GetString());

    int setups = 0, group = -1;
    c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        ++setups;
        group = d.ShortcutBar().GetGroupId(d.ShortcutBar().GetOpenGroup());
        d.OnCancel();
        return d.result();
    };
    // The main window's accelerator runs the fixing setup; the hook, which
    // also watches the key, does not run it again.
    Press(frame, Qt::Key_3, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(group, 17);

    Press(frame, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(c.frame->AlwaysOnTop());
    Press(frame, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(c.frame->AlwaysOnTop());

    Press(frame, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(c.frame->DisplayManager()->IsOpen());
    QWidget* manager = c.frame->DisplayManager()->Dialog();
    manager->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager));
    Press(manager, Qt::Key_F8);
    EXPECT_TRUE(RunUntil([&] { return dialogs == 2; }, std::chrono::seconds(20))) << "F8 in the Display Manager";
    group = -1;
    Press(manager, Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(RunUntil([&] { return setups == 2; }, std::chrono::seconds(20))) << "Ctrl+3 in the Display Manager";
    EXPECT_EQ(group, 17);
    Settle();
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(dialogs, 2);
    manager->close();
}

namespace controller_hot_keys
{
// Answers every box with the answer given, after running the action given
// while the box is open (as the operator presses keys with a box on screen).
class AnsweringBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        if (whileOpen)
            whileOpen(request);
        return answer;
    }
    std::vector<std::string> texts;
    std::function<void(const Rux::MessageBoxRequest&)> whileOpen;
    int answer = IDNO;
};
} // namespace controller_hot_keys

// Stop on the toolbar asks whether to stop; a key or remote command that
// would start, pause, split or stop while that question is open is the
// question's to answer: the keys say why they did nothing, the commands are
// refused with the reason (rux-remote exits 3), nothing is split or stopped,
// No keeps the recording going and Yes stops it once.
TEST(ControllerHotKeys, KeysAndCommandsWhileTheStopQuestionIsOpenAreNotTaken)
{
    using namespace controller_hot_keys;
    controller_in_process::RunningController c("stop-question");
    ASSERT_TRUE(RecordingByF3(c));
    Rux::App::CControllerDoc& doc = c.Doc();
    QWidget* frame = c.frame.get();

    const std::string storage = doc.Storage().GetStoragePath();
    auto boxes = std::make_shared<AnsweringBoxes>();
    bool stoppedWhileAsked = false;
    std::vector<int> remoteAnswers;
    boxes->whileOpen = [&](const Rux::MessageBoxRequest& request) {
        if (request.text != Rux::App::DocText::kStopQuestion)
            return;
        // One key at a time (the hook holds the last key pressed), each told
        // why it did nothing before the next.
        const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_F3, "F3"}, {Qt::Key_F4, "F4"}, {Qt::Key_F11, "F11"}};
        for (const auto& [key, name] : keys)
        {
            Press(frame, key);
            const std::string refusal = std::string(name) + ": " + Rux::Worker::kStopQuestionOpenRefusal + ".";
            EXPECT_TRUE(RunUntil(
                [&, refusal = refusal] {
                    return std::find(boxes->texts.begin(), boxes->texts.end(), refusal) != boxes->texts.end();
                },
                std::chrono::seconds(10)))
                << name << " did not say why it did nothing";
        }
        // The remote commands are answered by the worker, which takes them
        // while the question waits.
        for (const char* code : {"5", "6", "4", "19"})
        {
            SCOPED_TRACE(std::string("remote command ") + code);
            std::string said;
            remoteAnswers.push_back(controller_run::Remote({"cmd", code}, &said));
            EXPECT_NE(said.find(Rux::Worker::kStopQuestionOpenRefusal), std::string::npos) << said;
        }
        // Time for the worker to take the keys and for the frame to act on them.
        stoppedWhileAsked =
            RunUntil([&] { return !doc.RunState().IsRecording(); }, std::chrono::seconds(4)) || stoppedWhileAsked;
    };
    Rux::SetMessageBoxService(boxes);
    boxes->answer = IDNO;
    c.frame->RunCommand(Rux::Shell::Cmd::Stop);
    Settle();
    ASSERT_FALSE(boxes->texts.empty());
    EXPECT_EQ(boxes->texts.front(), Rux::App::DocText::kStopQuestion);
    EXPECT_EQ(std::count(boxes->texts.begin(), boxes->texts.end(), Rux::App::DocText::kStopQuestion), 1);
    // Each key says why it did nothing.
    for (const char* key : {"F3", "F4", "F11"})
        EXPECT_EQ(std::count(boxes->texts.begin(), boxes->texts.end(),
                             std::string(key) + ": " + Rux::Worker::kStopQuestionOpenRefusal + "."),
                  1)
            << key;
    EXPECT_EQ(remoteAnswers, (std::vector<int>{3, 3, 3, 3})) << "a command was answered taken under the question";
    EXPECT_FALSE(stoppedWhileAsked) << "the recording stopped under the open question";
    EXPECT_TRUE(doc.RunState().IsRecording()) << "No was answered: the recording goes on";
    EXPECT_FALSE(doc.RunState().IsPaused());
    EXPECT_EQ(doc.Storage().GetStoragePath(), storage) << "the recording was split under the open question";

    boxes->answer = IDYES;
    c.frame->RunCommand(Rux::Shell::Cmd::Stop);
    EXPECT_TRUE(RunUntil([&] { return !doc.RunState().IsRecording(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(stoppedWhileAsked);
    Rux::SetMessageBoxService(nullptr);
}

// Keys from outside while the operator is asked whether to stop recording,
// several senders at once and faster than anyone reads a box: each sender is
// told that its key was refused and why (rux-remote exits 3), the operator
// gets one notice over the question, not a box stacked on a box for each
// key, and the log names every key.
TEST(ControllerHotKeys, KeysFromOutsideUnderTheStopQuestionAreEachAnsweredAndOpenOneNotice)
{
    using namespace controller_hot_keys;
    controller_in_process::RunningController c("stop-question-senders");
    ASSERT_TRUE(RecordingByF3(c));
    Rux::App::CControllerDoc& doc = c.Doc();

    const std::vector<std::pair<const char*, const char*>> keys = {{"0x72", "F3"}, {"0x73", "F4"}, {"0x7A", "F11"},
                                                                   {"0x72", "F3"}, {"0x73", "F4"}, {"0x7A", "F11"}};
    const std::string folder = shell_test::PrivateHome::Dir() + "/stop-question-senders-output";
    std::filesystem::create_directories(folder);
    std::vector<Rux::Process> senders;
    const auto allAnswered = [&] {
        return std::none_of(senders.begin(), senders.end(), [](Rux::Process& s) { return s.IsRunning(); });
    };
    controller_in_process::LogListener logged;
    auto boxes = std::make_shared<AnsweringBoxes>();
    boxes->whileOpen = [&](const Rux::MessageBoxRequest& request) {
        if (request.text == Rux::App::DocText::kStopQuestion)
        {
            for (size_t i = 0; i < keys.size(); ++i)
            {
                Rux::SpawnOptions options;
                options.program = RUX_REMOTE_TOOL;
                options.args = {"key", std::to_string(::getpid()), keys[i].first, "--wait-ms", "30000"};
                options.output_log = folder + "/sender-" + std::to_string(i) + ".txt";
                senders.push_back(Rux::Process::Spawn(options));
            }
        }
        // Every box stays open until each sender has had its answer, and a
        // while longer, as a box the operator has not read yet: the window
        // goes on working under it.
        EXPECT_TRUE(RunUntil(allAnswered, std::chrono::seconds(60))) << "a sender was not answered";
        Settle();
    };
    Rux::SetMessageBoxService(boxes);
    boxes->answer = IDNO;
    c.frame->RunCommand(Rux::Shell::Cmd::Stop);
    Settle();
    Rux::SetMessageBoxService(nullptr);
    logged.Stop();

    ASSERT_EQ(senders.size(), keys.size()) << "the Stop question was not asked";
    for (size_t i = 0; i < senders.size(); ++i)
    {
        SCOPED_TRACE(keys[i].second);
        ASSERT_TRUE(senders[i].Wait(1000));
        const std::string said = controller_run::ReadAll(folder + "/sender-" + std::to_string(i) + ".txt");
        EXPECT_EQ(senders[i].ExitCode(), std::optional<uint32_t>(3u)) << said;
        EXPECT_NE(said.find(Rux::Worker::kStopQuestionOpenRefusal), std::string::npos) << said;
    }
    size_t notices = 0;
    for (const std::string& text : boxes->texts)
        notices += text.find(Rux::Worker::kStopQuestionOpenRefusal) != std::string::npos;
    EXPECT_EQ(notices, 1u) << "the refused keys stacked their notices";
    const std::string log = logged.Text();
    for (const char* key : {"F3", "F4", "F11"})
        EXPECT_EQ(
            controller_in_process::CountOf(log, std::string(key) + ": " + Rux::Worker::kStopQuestionOpenRefusal + "."),
            2u)
            << key << " is not told in the log for each press\n"
            << log;
    EXPECT_TRUE(doc.RunState().IsRecording()) << "No was answered: the recording goes on";
    std::filesystem::remove_all(folder);
}

// Keys that cannot act say why, and open nothing: Ctrl+6 and Ctrl+7 on a
// survey without a dredging or an eventing system, pressed in the program
// and given by the key hook from another program alike.
TEST(ControllerHotKeys, SetupKeysOfAGroupTheSurveyDoesNotHaveSayWhy)
{
    using namespace controller_hot_keys;
    controller_in_process::RunningController c("hot-keys-refused");
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const struct
    {
        Qt::Key key;
        unsigned short code;
        const char* told;
    } keys[] = {
        {Qt::Key_6, 0x36, "Ctrl+6 (Dredging): the survey database has no dredging system."},
        {Qt::Key_7, 0x37, "Ctrl+7 (Eventing): the survey database has no eventing system."},
    };
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.told);
        Press(c.frame.get(), k.key, Qt::ControlModifier);
        EXPECT_TRUE(RunUntil([&] { return controller_in_process::CountOf(c.Messages(), k.told) == 1; },
                             std::chrono::seconds(20)))
            << c.Messages();
        std::string said;
        EXPECT_EQ(controller_in_process::RemoteWhileRunning({"key", std::to_string(::getpid()), std::to_string(k.code)},
                                                            said),
                  0)
            << said;
        EXPECT_TRUE(RunUntil([&] { return controller_in_process::CountOf(c.Messages(), k.told) == 2; },
                             std::chrono::seconds(20)))
            << c.Messages();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog opened";
    }
}

// F7 in a replay: while the replay stands it reverses the replayed line, as
// the view shows; where the replay follows no line of the session (its
// recording names none) the view shows no current line, and F7 says why it
// reverses none.
TEST(ControllerHotKeys, F7InAReplayReversesTheLineOrSaysWhyNot)
{
    using namespace controller_hot_keys;
    controller_in_process::RunningController c("hot-keys-replay", false, {}, {}, true);
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    auto reversed = [&] {
        Rux::App::CDocumentLock lock(doc.Mutex(), false);
        const CSurveyLine* line = lock ? doc.Session().GetCurrentLine() : nullptr;
        return line && line->HasFlag(CSurveyLine::FlagReversed);
    };
    ASSERT_FALSE(reversed());
    Press(c.frame.get(), Qt::Key_F7);
    EXPECT_TRUE(RunUntil([&] { return reversed(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(RunUntil([&] {
        return controller_in_process::ViewText(*c.frame).find("(Reversed)") != std::string::npos;
    })) << controller_in_process::ViewText(*c.frame);

    // As the start of a replay whose recording names no line.
    doc.Lines().SelectSailedLine(CHdrList());
    Press(c.frame.get(), Qt::Key_F7);
    EXPECT_TRUE(
        RunUntil([&] { return c.Messages().find(Rux::App::DocText::kReverseUnfollowedReplay) != std::string::npos; },
                 std::chrono::seconds(20)))
        << c.Messages();
    EXPECT_TRUE(reversed()) << "the line the view does not show was reversed";
}

// Two hot keys given before the worker took the first both act, once each:
// two Page Downs pressed in the main window, then two Page Ups from another
// program through the key hook (the tools started together).
TEST(ControllerHotKeys, KeysPressedInQuickSuccessionAllAct)
{
    using namespace controller_hot_keys;
    controller_in_process::RunningController c("hot-keys-succession");
    ASSERT_TRUE(c.started);
    Rux::App::CControllerDoc& doc = c.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    ASSERT_EQ(CurrentLine(doc), "Line 1");

    Press(c.frame.get(), Qt::Key_PageDown);
    Press(c.frame.get(), Qt::Key_PageDown);
    EXPECT_TRUE(RunUntil([&] { return CurrentLine(doc) == "Line 3"; }, std::chrono::seconds(20))) << CurrentLine(doc);
    Settle();
    EXPECT_EQ(CurrentLine(doc), "Line 3") << "two presses, two lines on";

    std::vector<Rux::Process> tools;
    for (int i = 0; i < 2; ++i)
    {
        Rux::SpawnOptions options;
        options.program = RUX_REMOTE_TOOL;
        options.args = {"key", std::to_string(::getpid()), "0x21"};
        tools.push_back(Rux::Process::Spawn(options));
    }
    // Each is answered once the window acted on its key: the window works
    // meanwhile.
    ASSERT_TRUE(RunUntil(
        [&] { return std::none_of(tools.begin(), tools.end(), [](Rux::Process& t) { return t.IsRunning(); }); },
        std::chrono::seconds(40)));
    for (Rux::Process& tool : tools)
    {
        ASSERT_TRUE(tool.Wait(1000));
        EXPECT_EQ(tool.ExitCode().value_or(99), 0);
    }
    EXPECT_TRUE(RunUntil([&] { return CurrentLine(doc) == "Line 1"; }, std::chrono::seconds(20))) << CurrentLine(doc);
    Settle();
    EXPECT_EQ(CurrentLine(doc), "Line 1");
}
