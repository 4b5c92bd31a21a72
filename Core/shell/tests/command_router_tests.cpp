/*
 * Pins down which commands are offered, checked and run in a given document state. The rule tests
 * fill an sCommandState by hand, pass it to CommandRule with a command id and compare the answer
 * with a row of expected values, so no survey has to be open. The same kind of state goes to
 * CCommandRouter, which ties the rules to handlers, and to WhyNotOffered, which puts a refusal
 * into words. The command set test stands apart and looks up texts, icons and flags by id. The
 * tests share nothing but the two state builders, so their order does not matter.
 */
#include "Core/shell/CommandRouter.h"
#include "Core/shell/CommandSet.h"

#include <gtest/gtest.h>

namespace
{
using Rux::Shell::sCommandState;
using Rux::Shell::sCommandUpdate;
namespace Cmd = Rux::Shell::Cmd;

// Sets only the five run fields; the rest of the state keeps its defaults, so a test that depends
// on another field sets it on the returned copy. The cases use run mode 1 for a replay, 2 for
// online and 0 for no open survey. The four flags are plain bools in a row, so a swapped pair
// compiles without a word.
sCommandState RouterState(int runMode, bool running, bool playing, bool recording, bool paused)
{
    sCommandState s;
    s.runMode = runMode;
    s.running = running;
    s.playing = playing;
    s.recording = recording;
    s.paused = paused;
    return s;
}

// A batch pass under way between two of its databases: the worker does not play.
sCommandState BatchBetweenDatabases()
{
    // Starts from the same values as the "replay idle" case, where Play is offered and Stop is
    // not. The two batch flags set below turn that round: Play is withheld and Stop offered.
    sCommandState s = RouterState(1, true, false, false, false);
    s.batch = true;
    s.batchUnderWay = true;
    return s;
}
} // namespace

// The session commands over the document's run states: which of Play,
// Record, Pause and Stop are offered.
TEST(CommandRouter, SessionCommandsFollowTheRunState)
{
    struct Case
    {
        const char* name;
        sCommandState state;
        bool play, record, pause, stop;
    };
    // The paused rows keep their recording or playing flag set, since a pause lies on top of the
    // run and does not replace it. Online, (recording, paused) = (true, false) offers Pause and
    // Stop, while (true, true) offers Record, to go on, and Stop.
    const std::vector<Case> cases = {
        {"online, modules not running", RouterState(2, false, false, false, false), false, false, false, false},
        {"online idle", RouterState(2, true, false, false, false), false, true, false, false},
        {"online recording", RouterState(2, true, false, true, false), false, false, true, true},
        {"online paused", RouterState(2, true, false, true, true), false, true, false, true},
        {"replay idle", RouterState(1, true, false, false, false), true, false, false, false},
        {"replay playing", RouterState(1, true, true, false, false), false, false, true, true},
        {"replay paused", RouterState(1, true, true, false, true), true, false, false, true},
        {"replay not running", RouterState(1, false, false, false, false), false, false, false, false},
        // The recording flags of a replay never offer the online commands.
        {"replay with recording flag", RouterState(1, true, false, true, false), true, false, false, false},
        // Stop reaches a batch between its databases too; Play waits for its end.
        {"batch between databases", BatchBetweenDatabases(), false, false, false, true},
    };
    for (const Case& c : cases)
    {
        // Adds the case name to any failure in this pass of the loop. The four checks are EXPECTs,
        // so one wrong command does not hide the others.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::Play, c.state).enabled, c.play);
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::Record, c.state).enabled, c.record);
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::Pause, c.state).enabled, c.pause);
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::Stop, c.state).enabled, c.stop);
    }
}

// Compares the whole update, offered first and checked second, because a command can be checked
// while it is not offered: the display set combo gives {false, true} while the display manager is
// open.
TEST(CommandRouter, OtherDocumentRules)
{
    struct Case
    {
        const char* name;
        unsigned id;
        sCommandState state;
        sCommandUpdate expected;
    };
    // Without the busy flag this is the online idle state, in which Record is offered, so the
    // refusal in the table comes from the transfer alone.
    sCommandState backup = RouterState(2, true, false, false, false);
    backup.backupBusy = true;
    sCommandState manualOnly = RouterState(2, true, false, false, false);
    // With bit 0x4 set, a manual fix is offered only while recording. The idle state and its
    // recording copy differ in that one flag and must give {false, false} and {true, false}.
    manualOnly.fixOptions = 0x4;
    sCommandState manualOnlyRecording = manualOnly;
    manualOnlyRecording.recording = true;
    // Has no run state set, since the beep command is offered regardless; bit 0x10 decides only
    // its check mark.
    sCommandState beep;
    beep.fixOptions = 0x10;
    sCommandState readOnly = RouterState(2, true, false, false, false);
    readOnly.readOnly = true;
    sCommandState resetPending = RouterState(2, true, false, false, false);
    resetPending.resetIoPending = true;
    sCommandState dmOpen = RouterState(2, true, false, false, false);
    dmOpen.displayManagerOpen = true;
    sCommandState tools = RouterState(1, true, false, false, false);
    tools.calibrationTools = 2;
    // A copy with the modules stopped but the tools still there, so having tools is shown not to
    // be enough for a calibration to be offered.
    sCommandState toolsStopped = tools;
    toolsStopped.running = false;
    // Two rows rest on defaults. Auto-save is expected checked although no state here sets its
    // flag, so changing that default in sCommandState breaks the row. Id 40000 fixes the fallback:
    // a command without a rule is offered and unchecked, so a forgotten rule does not show up as a
    // greyed command.
    const std::vector<Case> cases = {
        {"calibrations without a tool",
         Cmd::CalibrationPositionFix,
         RouterState(2, true, false, false, false),
         {false, false}},
        {"calibrations with tools, running", Cmd::CalibrationGyro, tools, {true, false}},
        {"calibrations with tools, modules not running",
         Cmd::CalibrationDvlAdcpAlignment,
         toolsStopped,
         {false, false}},
        {"record refused while a transfer runs", Cmd::Record, backup, {false, false}},
        {"manual fix only while recording: idle", Cmd::ManualFix, manualOnly, {false, false}},
        {"manual fix only while recording: recording", Cmd::ManualFix, manualOnlyRecording, {true, false}},
        {"manual fix in replay", Cmd::ManualFix, RouterState(1, true, false, false, false), {false, false}},
        {"beep on fix is always offered, checked by its bit", Cmd::BeepOnFix, beep, {true, true}},
        {"save settings on a read-only database", Cmd::SaveSettingsNow, readOnly, {false, false}},
        {"save settings while recording",
         Cmd::SaveSettingsNow,
         RouterState(2, true, false, true, false),
         {false, false}},
        {"auto-save checked by its flag",
         Cmd::AutoSaveSettings,
         RouterState(2, true, false, false, false),
         {true, true}},
        {"print preview online", Cmd::PrintPreview, RouterState(2, true, false, false, false), {false, false}},
        {"print preview in replay", Cmd::PrintPreview, RouterState(1, true, false, false, false), {true, false}},
        {"reset I/O while one is pending", Cmd::ResetSystemIo, resetPending, {false, false}},
        {"display set combo while the manager is open", Cmd::DisplaySetCombo, dmOpen, {false, true}},
        {"display manager checked while open", Cmd::DisplayManager, dmOpen, {true, true}},
        {"split storage while paused", Cmd::SplitStorage, RouterState(2, true, false, true, true), {false, false}},
        // Ending the program is always offered; the close asks first.
        {"exit before the modules run", Cmd::Exit, RouterState(2, false, false, false, false), {true, false}},
        {"a command without a rule", 40000, sCommandState{}, {true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rux::Shell::CommandRule(c.id, c.state), c.expected);
    }
}

// Line stepping and reversing: only with lines to step through, without the
// automatic survey choosing them, and never while data is taken.
TEST(CommandRouter, LineCommands)
{
    struct Case
    {
        const char* name;
        sCommandState state;
        bool step;    // 3211 and 3212
        bool reverse; // 3210
    };
    // Takes the state by value, so onlineIdle stays unchanged from row to row. The four numbers in
    // a row are selected lines, next-line selection, bearing type and current line type, in that
    // order.
    auto with = [](sCommandState s, int selected, int nextLineSel, int bearing, int lineType) {
        s.selectedLines = selected;
        s.nextLineSelType = nextLineSel;
        s.lineBearingType = bearing;
        s.currentLineType = lineType;
        return s;
    };
    const sCommandState onlineIdle = RouterState(2, true, false, false, false);
    // Stepping and reversing have separate conditions, so each row breaks one at a time. From (2,
    // 1, 0, 1), where both are offered, one selected line or selection type 2 stops only stepping;
    // bearing type 1 or line type 0 stops only reversing. The online paused row sets the pause
    // flag without the recording flag, so the pause alone must withhold both.
    const std::vector<Case> cases = {
        {"online idle, two lines", with(onlineIdle, 2, 1, 0, 1), true, true},
        {"one line only", with(onlineIdle, 1, 1, 0, 1), false, true},
        {"next line chosen by position", with(onlineIdle, 3, 2, 0, 1), false, true},
        {"direction by heading", with(onlineIdle, 3, 1, 1, 1), true, false},
        {"no current line", with(onlineIdle, 3, 1, 0, 0), true, false},
        {"online recording", with(RouterState(2, true, false, true, false), 3, 1, 0, 1), false, false},
        {"online paused", with(RouterState(2, true, false, false, true), 3, 1, 0, 1), false, false},
        {"replay idle", with(RouterState(1, true, false, false, false), 3, 1, 0, 1), true, true},
        {"replay playing", with(RouterState(1, true, true, false, false), 3, 1, 0, 1), false, false},
        {"modules not running", with(RouterState(2, false, false, false, false), 3, 1, 0, 1), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Next and previous share one expected value: the rule does not look at whether there is a
        // line left in that direction.
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::NextLine, c.state).enabled, c.step);
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::PreviousLine, c.state).enabled, c.step);
        EXPECT_EQ(Rux::Shell::CommandRule(Cmd::ReverseLine, c.state).enabled, c.reverse);
    }
}

// The frame's own commands carry the frame's state as check marks.
TEST(CommandRouter, FrameCommandsAreCheckedByTheFrameState)
{
    // Leaves the run state at its defaults, yet every command below must be offered: the frame's
    // commands do not wait for a survey.
    sCommandState s;
    s.alwaysOnTop = true;
    s.menuAndTitle = false;
    s.toolbarVisible = {false, true, true, true, false};
    // Size 2 checks 33023, the third of 33021 to 33024, so sizes count from zero. The width is
    // matched by value instead: 150 checks 33027 and leaves its neighbours 33026 and 33028 clear.
    s.buttonSize = 2;
    s.buttonWidth = 150;
    const std::vector<std::pair<unsigned, bool>> checks = {
        {Cmd::AlwaysOnTop, true},
        {Cmd::MenuAndTitle, false},
        {Cmd::ToolbarMain, false},
        {Cmd::ToolbarSetup, true},
        {Cmd::ToolbarSession, true},
        {Cmd::ToolbarDisplay, true},
        {Cmd::ToolbarComputation, false},
        {33021, false},
        {33022, false},
        {33023, true},
        {33024, false},
        {33026, false},
        {33027, true},
        {33028, false},
    };
    for (const auto& [id, checked] : checks)
    {
        const sCommandUpdate u = Rux::Shell::CommandRule(id, s);
        EXPECT_TRUE(u.enabled) << id;
        EXPECT_EQ(u.checked, checked) << id;
    }
}

// A command runs only through its handler and only while its rule offers it,
// whichever way it arrives.
TEST(CommandRouter, RunsOnlyOfferedCommandsWithAHandler)
{
    Rux::Shell::CCommandRouter router;
    int played = 0, recorded = 0;
    // The handlers hold the counters by reference, so the counts below show whether a handler
    // really ran and not just what Execute returned.
    router.Add(Cmd::Play, [&]() { ++played; });
    router.Add(Cmd::Record, [&]() { ++recorded; });
    const sCommandState replayIdle = RouterState(1, true, false, false, false);
    EXPECT_TRUE(router.Execute(Cmd::Play, replayIdle));
    // Record has a handler here, so the refusal comes from its rule: a replay does not record. The
    // count of 0 below confirms that the handler was not called.
    EXPECT_FALSE(router.Execute(Cmd::Record, replayIdle));
    EXPECT_FALSE(router.Execute(Cmd::Stop, replayIdle)); // no handler
    EXPECT_EQ(played, 1);
    EXPECT_EQ(recorded, 0);
    // While a replay plays, the rule by itself offers Stop, so this refusal can come only from the
    // missing handler. A menu built from Update therefore does not show a command that nothing
    // would carry out.
    EXPECT_FALSE(router.Update(Cmd::Stop, RouterState(1, true, true, false, false)).enabled);
    EXPECT_TRUE(router.Update(Cmd::Play, replayIdle).enabled);
    // A later handler replaces the earlier one.
    router.Add(Cmd::Play, [&]() { played += 10; });
    router.Execute(Cmd::Play, replayIdle);
    // The 1 from the first run plus 10 from the new handler. Had the old handler been kept beside
    // the new one the count would be 12, and had it won, 2.
    EXPECT_EQ(played, 11);
}

// Looks up commands by id in a set built with no further setup, and checks that those marked fixed
// are kept out of the list for customising.
TEST(CommandSet, TableTextsAndFixedCommands)
{
    Rux::Shell::CCommandSet set;
    struct Case
    {
        unsigned id;
        const char* tooltip;
        int icon;
        bool fixed;
    };
    const std::vector<Case> cases = {
        {3214, "Manual Fix (F9)", 7024, false},
        {32926, "", 7007, true},
        {33008, "Display Set", 10101, true},
        {33010, "Priority Computation", 10100, true},
        {33181, "Steered Node", 10122, false},
        {57669, "Help", 6000, false},
        {33186, "Reset Line Offset (Ctrl+F12)", 10125, false},
    };
    for (const Case& c : cases)
    {
        std::string text;
        std::int32_t icon = 0, type = 0, flags = 0;
        // An ASSERT, because the four outputs mean nothing when the id is not found. A failure
        // ends the whole test, including the checks after the loop.
        ASSERT_TRUE(set.GetCommand(c.id, text, icon, type, flags)) << c.id;
        EXPECT_EQ(text, c.tooltip) << c.id;
        EXPECT_EQ(icon, c.icon) << c.id;
        EXPECT_EQ(type, 1) << c.id;
        // Only bit 0 of the flags marks a fixed command; other bits may be set without failing the
        // row.
        EXPECT_EQ((flags & 1) != 0, c.fixed) << c.id;
    }
    // The customiser never offers the fixed ones.
    std::vector<std::uint32_t> offered;
    set.GetCustomizableCommands(offered);
    // Goes beyond the table above, where just 33008, 33010 and 32926 appear as fixed. A command
    // that becomes fixed belongs in this list too.
    for (unsigned fixed : {33008u, 33010u, 32926u, 32925u, 32958u, 32964u, 32966u, 32968u, 32972u})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), fixed), 0) << fixed;
    // The prompt is a text of its own, not the tooltip: 3214 has "Manual Fix (F9)" as its tooltip.
    // The lookup is static and needs no set.
    EXPECT_EQ(Rux::Shell::CCommandSet::GetPromptText(3214), "Generate manual fix");
    EXPECT_EQ(Rux::Shell::CCommandSet::GetPromptText(130), "Steered Node");
}

// Each Calibrations menu command starts the calibration type of its menu text.
TEST(CommandRouter, CalibrationCommandsNameTheirTypes)
{
    // The types are not consecutive, so they cannot be worked out from the command's place in the
    // menu. Exit stands for commands that are no calibration, which give 0.
    const std::pair<unsigned, int> commands[] = {
        {Cmd::CalibrationPositionFix, 1},    {Cmd::CalibrationEstablishmentFix, 2},
        {Cmd::CalibrationRigPositionFix, 3}, {Cmd::CalibrationVerticalAngleFix, 4},
        {Cmd::CalibrationRigTransitFix, 8},  {Cmd::CalibrationDvlAdcpAlignment, 16},
        {Cmd::CalibrationGyro, 256},         {Cmd::Exit, 0},
    };
    for (const auto& [id, type] : commands)
        EXPECT_EQ(Rux::Shell::CalibrationTypeOfCommand(id), type) << id;
}

// Why a key's command cannot act now: the first reason its rule meets, and
// nothing for a command that is offered.
TEST(CommandRouter, WhyAKeysCommandIsNotOffered)
{
    // Changes a copy, so idle can serve as the base for several rows, each with its one difference
    // written beside it.
    auto with = [](sCommandState s, auto change) {
        change(s);
        return s;
    };
    const sCommandState idle = RouterState(2, true, false, false, false);
    // An empty reason means the command is offered. Order counts when several reasons hold: with
    // run mode 0 the modules are not running either, yet the answer must be that no survey
    // database is open, so that test has to come before the one for running.
    const struct
    {
        const char* name;
        unsigned id;
        sCommandState state;
        const char* why;
    } cases[] = {
        {"offered", Cmd::SetupPlanning, idle, ""},
        {"no survey open", Cmd::SetupPlanning, RouterState(0, false, false, false, false),
         "no survey database is open"},
        {"not running yet", Cmd::SetupPlanning, RouterState(2, false, false, false, false),
         "the survey is not running yet"},
        {"setup open", Cmd::SetupStorage, with(idle, [](sCommandState& s) { s.setupOpen = true; }),
         "a session setup is open"},
        {"no dredging", Cmd::SetupDredging, idle, "the survey database has no dredging system"},
        {"dredging", Cmd::SetupDredging, with(idle, [](sCommandState& s) { s.dredgingPresent = true; }), ""},
        {"no eventing", Cmd::SetupEventing, idle, "the survey database has no eventing system"},
        {"fixing in a replay", Cmd::SetupFixing, RouterState(1, true, false, false, false), "it is set up online only"},
        {"fixing while recording", Cmd::SetupFixing, RouterState(2, true, false, true, false), "not while recording"},
        {"barge track while playing", Cmd::SetupBargeTrack, RouterState(1, true, true, false, false),
         "not while playing"},
        {"barge track in a batch", Cmd::SetupBargeTrack,
         with(RouterState(1, true, false, false, false), [](sCommandState& s) { s.batch = true; }),
         "not while a batch replays"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::Shell::WhyNotOffered(c.id, c.state), c.why) << c.name;
}
