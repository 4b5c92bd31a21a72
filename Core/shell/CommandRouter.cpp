/*
 * Decides from a snapshot of the program's state whether a command is offered and checked, and
 * runs its handler if it is. One table pairs command ids with rule functions, and CommandRule
 * looks up the rule for an id. Update, Execute and WhyNotOffered all go through CommandRule, so a
 * button's state, the running of its command and the reason given for a refusal rest on the same
 * rule. The rules read only the state passed in, so the caller must supply a current one. To work,
 * a command needs both a table entry here and a handler in the router.
 */
#include "Core/shell/CommandRouter.h"

#include <algorithm>

namespace Rux::Shell
{
namespace
{
using Rule = sCommandUpdate (*)(const sCommandState&);

struct sRuleEntry
{
    unsigned id;
    // A plain function pointer: lambdas without captures convert to it, so a rule cannot carry
    // state of its own.
    Rule rule;
};

// A run mode other than these two counts as neither replay nor online, which WhyNotOffered reports
// as no open survey database.
constexpr int kOnline = 2;
constexpr int kReplay = 1;

// The two values are independent: a command can be disabled and still checked, as the display set
// combo is while the display manager is open.
sCommandUpdate Offer(bool enabled, bool checked = false)
{
    return {enabled, checked};
}

// Looks at recording alone; a set paused flag does not matter here, unlike in OnlineIdle.
bool NotRecording(const sCommandState& s)
{
    return !s.recording;
}

// Line commands change the line under the modules: not while data is taken.
bool LineCommandsFree(const sCommandState& s)
{
    // In replay only playing blocks the line commands. Online, a paused recording blocks them just
    // as a running one does.
    if (s.runMode == kReplay)
        return s.running && !s.playing;
    return s.runMode == kOnline && s.running && !s.recording && !s.paused;
}

// Shared by all the calibration commands: it asks only whether there is at least one tool, not
// which one, and does not depend on the run mode.
sCommandUpdate CalibrationOffered(const sCommandState& s)
{
    return Offer(s.running && s.calibrationTools > 0);
}

bool Online(const sCommandState& s)
{
    return s.runMode == kOnline;
}

bool ReplayOrOnline(const sCommandState& s)
{
    return s.runMode == kReplay || s.runMode == kOnline;
}

// Online and neither recording nor paused.
bool OnlineIdle(const sCommandState& s)
{
    return Online(s) && !s.recording && !s.paused;
}

// The session setup: one dialog at a time, only while the modules run.
bool SetupFree(const sCommandState& s)
{
    return s.running && !s.setupOpen;
}

// Storage may be set up while recording only when a driver needs settings
// of its own; in replay not while playing.
sCommandUpdate StorageSetupRule(const sCommandState& s)
{
    // The replay branch returns first, so specificDriver has no effect there.
    if (s.runMode == kReplay)
        return Offer(SetupFree(s) && !s.playing);
    // While recording online with no setup open, specificDriver decides: true offers the command,
    // false withholds it. An open setup withholds it in either case.
    return Offer(Online(s) && SetupFree(s) && ((!s.recording && !s.paused) || s.specificDriver));
}

// The barge track is set up before a run: not in a batch, not while playing
// or recording.
bool BargeTrackFree(const sCommandState& s)
{
    // In replay a paused run does not block this as long as playing is false. Online, the batch
    // flag is not looked at.
    if (s.runMode == kReplay)
        return s.running && !s.batch && !s.playing;
    return s.running && OnlineIdle(s);
}

// Does not ask setupOpen, unlike the rules built on SetupFree. Certain bits in shownGroups keep
// the command offered even while the run is playing or recording.
sCommandUpdate SessionSetupRule(const sCommandState& s)
{
    // The replay mask is 0x21 and the online mask 0x31. With shownGroups 0x10, the bit that ticks
    // ShowAnchorSetup, 0x10 & 0x21 is 0, so a playing replay withholds the command, while an
    // online recording offers it.
    if (s.runMode == kReplay)
        return Offer(s.running && ((!s.playing && !s.paused) || (s.shownGroups & (0x1 | 0x20)) != 0));
    if (s.runMode == kOnline)
        return Offer(s.running &&
                     ((!s.recording && !s.paused) || (s.shownGroups & (0x1 | 0x10 | 0x20)) != 0 || s.dredgingPresent));
    return Offer(false);
}

// Without a configured display the command is neither offered nor checked.
sCommandUpdate TimeSyncDisplayRule(const sCommandState& s)
{
    if (!s.running || !s.timeSyncConfigured)
        return Offer(false);
    return Offer(true, s.timeSyncVisible);
}

// The order of the entries has no meaning as long as each id appears once; for a repeated id
// FindRule would use only the first rule.
const sRuleEntry kCommandRules[] = {
    {Cmd::BeepOnFix, [](const sCommandState& s) { return Offer(true, (s.fixOptions & 0x10) != 0); }},
    {Cmd::ManOverBoard, [](const sCommandState& s) { return Offer(s.runMode == kOnline && s.running); }},
    {Cmd::ManualFix,
     [](const sCommandState& s) {
         // Bit 0x4 of fixOptions ties manual fixes to recording: with 0x4 set and no recording the
         // command is off, with the bit clear it is offered either way.
         return Offer(s.runMode == kOnline && s.running && (!(s.fixOptions & 0x4) || s.recording));
     }},
    {Cmd::Record,
     [](const sCommandState& s) {
         // Only an unpaused recording withholds Record. With recording and paused both true it is
         // offered again, unless a backup is busy.
         return Offer(s.runMode == kOnline && s.running && !(s.recording && !s.paused) && !s.backupBusy);
     }},
    {Cmd::Pause,
     [](const sCommandState& s) {
         if (s.runMode == kOnline)
             return Offer(s.running && s.recording && !s.paused);
         // Replay tests playing where the online branch tests recording; in both, a run that is
         // already paused withholds Pause.
         return Offer(s.runMode == kReplay && s.running && s.playing && !s.paused);
     }},
    {Cmd::Stop,
     [](const sCommandState& s) {
         if (s.runMode == kOnline)
             return Offer(s.running && (s.recording || s.paused));
         // A batch under way keeps Stop offered even at a moment when nothing is playing or
         // paused.
         return Offer(s.runMode == kReplay && s.running && (s.playing || s.paused || s.batchUnderWay));
     }},
    {Cmd::Play,
     [](const sCommandState& s) {
         // A paused replay can be played on even within a batch. When it is not paused, both
         // playing and a batch under way withhold Play.
         return Offer(s.runMode == kReplay && s.running && (s.paused || (!s.playing && !s.batchUnderWay)));
     }},
    {Cmd::ComputationSetup, [](const sCommandState& s) { return Offer(s.running, s.computationSetupOpen); }},
    {Cmd::DisplayManager, [](const sCommandState& s) { return Offer(s.running, s.displayManagerOpen); }},
    {Cmd::AlwaysOnTop, [](const sCommandState& s) { return Offer(true, s.alwaysOnTop); }},
    {Cmd::MenuAndTitle, [](const sCommandState& s) { return Offer(true, s.menuAndTitle); }},
    {Cmd::ResetComputations, [](const sCommandState& s) { return Offer(s.running && s.adjustments > 0); }},
    {Cmd::ResetSystemIo,
     [](const sCommandState& s) { return Offer(s.running && s.runMode == kOnline && !s.resetIoPending); }},
    {Cmd::ResetPositionFilters, [](const sCommandState& s) { return Offer(s.running && s.adjustments > 0); }},
    {Cmd::SaveSettingsNow, [](const sCommandState& s) { return Offer(s.running && !s.recording && !s.readOnly); }},
    {Cmd::AutoSaveSettings,
     [](const sCommandState& s) { return Offer(s.running && !s.recording && !s.readOnly, s.autoSave); }},
    {Cmd::EchosounderSettings,
     [](const sCommandState& s) { return Offer(s.running && s.echosounderEntries > 0, s.echosounderWindowOpen); }},
    {Cmd::SplitStorage, [](const sCommandState& s) { return Offer(s.recording && !s.paused); }},
    {Cmd::PreviousLine,
     [](const sCommandState& s) {
         return Offer(s.selectedLines > 1 && s.nextLineSelType != 2 && LineCommandsFree(s));
     }},
    {Cmd::NextLine,
     [](const sCommandState& s) {
         return Offer(s.selectedLines > 1 && s.nextLineSelType != 2 && LineCommandsFree(s));
     }},
    {Cmd::ReverseLine,
     [](const sCommandState& s) {
         // The number of selected lines is not asked, so a single line can be reversed, while the
         // previous and next commands need at least two.
         return Offer(s.currentLineType != 0 && s.lineBearingType != 1 && LineCommandsFree(s));
     }},
    {Cmd::SoundVelocityProfile,
     [](const sCommandState& s) { return Offer(s.running && s.echosounderEntries > 0, s.echosounderWindowOpen); }},
    {Cmd::ToolbarMain, [](const sCommandState& s) { return Offer(true, s.toolbarVisible[0]); }},
    {Cmd::ToolbarSetup, [](const sCommandState& s) { return Offer(true, s.toolbarVisible[1]); }},
    {Cmd::ToolbarSession, [](const sCommandState& s) { return Offer(true, s.toolbarVisible[2]); }},
    {Cmd::DisplaySetCombo,
     [](const sCommandState& s) { return Offer(s.running && !s.displayManagerOpen, s.displayManagerOpen); }},
    {Cmd::ComputationManager, [](const sCommandState& s) { return Offer(s.running, s.computationSetupOpen); }},
    {Cmd::ComputationCombo,
     [](const sCommandState& s) { return Offer(s.running && !s.computationSetupOpen, s.computationSetupOpen); }},
    {33021, [](const sCommandState& s) { return Offer(true, s.buttonSize == 0); }},
    {33022, [](const sCommandState& s) { return Offer(true, s.buttonSize == 1); }},
    {33023, [](const sCommandState& s) { return Offer(true, s.buttonSize == 2); }},
    {33024, [](const sCommandState& s) { return Offer(true, s.buttonSize == 3); }},
    {33026, [](const sCommandState& s) { return Offer(true, s.buttonWidth == 100); }},
    {33027, [](const sCommandState& s) { return Offer(true, s.buttonWidth == 150); }},
    {33028, [](const sCommandState& s) { return Offer(true, s.buttonWidth == 200); }},
    {Cmd::ToolbarDisplay, [](const sCommandState& s) { return Offer(true, s.toolbarVisible[3]); }},
    {Cmd::SuppressMessageBoxes, [](const sCommandState& s) { return Offer(true, s.suppressMessageBoxes); }},
    {Cmd::ToolbarComputation, [](const sCommandState& s) { return Offer(true, s.toolbarVisible[4]); }},
    {Cmd::ResetDontTellAgain, [](const sCommandState& s) { return Offer(s.dontTellAgain != 0); }},
    {Cmd::PrintSetup, [](const sCommandState& s) { return Offer(s.running && NotRecording(s)); }},
    {Cmd::Print, [](const sCommandState& s) { return Offer(s.running && NotRecording(s)); }},
    {Cmd::PrintPreview, [](const sCommandState& s) { return Offer(s.running && s.runMode != kOnline); }},
    {Cmd::CalibrationGyro, CalibrationOffered},
    {Cmd::CalibrationPositionFix, CalibrationOffered},
    {Cmd::CalibrationEstablishmentFix, CalibrationOffered},
    {Cmd::CalibrationRigPositionFix, CalibrationOffered},
    {Cmd::CalibrationRigTransitFix, CalibrationOffered},
    {Cmd::CalibrationVerticalAngleFix, CalibrationOffered},
    {Cmd::CalibrationDvlAdcpAlignment, CalibrationOffered},
    {Cmd::ResetLineOffset,
     [](const sCommandState& s) { return Offer(s.running && s.lineOffsetMethod == 0 && s.currentLineType == 2); }},
    {Cmd::SessionSetup, SessionSetupRule},
    {Cmd::SetupPlanning, [](const sCommandState& s) { return Offer(ReplayOrOnline(s) && SetupFree(s)); }},
    {Cmd::SetupStorage, StorageSetupRule},
    {Cmd::SetupSoundingGrid, StorageSetupRule},
    {Cmd::SetupFixing, [](const sCommandState& s) { return Offer(OnlineIdle(s) && SetupFree(s)); }},
    {Cmd::SetupAnchors, [](const sCommandState& s) { return Offer(Online(s) && SetupFree(s)); }},
    {Cmd::ShowAnchorSetup,
     [](const sCommandState& s) { return Offer(Online(s) && s.running, (s.shownGroups & 0x10) != 0); }},
    {Cmd::SetupBargeTrack, [](const sCommandState& s) { return Offer(BargeTrackFree(s) && !s.setupOpen); }},
    {Cmd::ShowBargeTrackSetup,
     [](const sCommandState& s) {
         const bool enabled = BargeTrackFree(s);
         // The tick follows the enabled state, so a disabled command is never checked, whatever
         // shownGroups says. ShowAnchorSetup differs: its tick depends on the bit alone.
         return Offer(enabled, enabled && (s.shownGroups & 0x20) != 0);
     }},
    {Cmd::SetupDredging,
     [](const sCommandState& s) { return Offer(ReplayOrOnline(s) && SetupFree(s) && s.dredgingPresent); }},
    {Cmd::SetupEventing,
     [](const sCommandState& s) { return Offer(ReplayOrOnline(s) && SetupFree(s) && s.eventingEntries > 0); }},
    {Cmd::DriverSettings,
     [](const sCommandState& s) {
         // Output drivers count only online, taskbar entries in every mode. In replay with two
         // output drivers and no taskbar entry the command is off.
         return Offer(s.running && ((s.outputDriverEntries > 0 && Online(s)) || s.taskbarEntries > 0));
     }},
    {Cmd::TaskbarToggle, [](const sCommandState& s) { return Offer(s.taskbarEntries > 0); }},
    {Cmd::TimeSyncDisplay, TimeSyncDisplayRule},
    {Cmd::TimeSyncDisplayButton, TimeSyncDisplayRule},
    {Cmd::SocketServer,
     [](const sCommandState& s) {
         // Offered only while the server is not running, so this command cannot serve to stop it.
         return Offer(s.running && Online(s) && s.socketServerAvailable && !s.socketServerRunning);
     }},
    {Cmd::DtmSocketOut, [](const sCommandState& s) { return Offer(s.multibeamVariant != 0); }},
    {Cmd::LogEditor, [](const sCommandState& s) { return Offer(s.running, s.logEditorVisible); }},
    {Cmd::TideMonitor, [](const sCommandState& s) { return Offer(s.running && s.tideMonitorConfigured); }},
    {Cmd::AutoSurveyArea, [](const sCommandState& s) { return Offer(Online(s)); }},
    // The operator may always end the program; the close itself asks first.
    {Cmd::Exit, [](const sCommandState&) { return Offer(true); }},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or null when the
// id has no rule.
const sRuleEntry* FindRule(unsigned id)
{
    const auto* end = std::end(kCommandRules);
    const auto* it = std::find_if(std::begin(kCommandRules), end, [id](const sRuleEntry& e) { return e.id == id; });
    return it != end ? it : nullptr;
}
} // namespace

// Zero means that the id is not a calibration command; none of the calibration types uses it.
int CalibrationTypeOfCommand(unsigned id)
{
    switch (id)
    {
    case Cmd::CalibrationGyro: return 256;
    case Cmd::CalibrationPositionFix: return 1;
    case Cmd::CalibrationEstablishmentFix: return 2;
    // The types are plain numbers, not flags: 3 shares its bits with 1 and 2, so compare whole
    // values and do not mask them.
    case Cmd::CalibrationRigPositionFix: return 3;
    case Cmd::CalibrationRigTransitFix: return 8;
    case Cmd::CalibrationVerticalAngleFix: return 4;
    case Cmd::CalibrationDvlAdcpAlignment: return 16;
    default: return 0;
    }
}

// Applies the rule alone and does not look at whether a handler is registered; Update and Execute
// add that test.
sCommandUpdate CommandRule(unsigned id, const sCommandState& state)
{
    const sRuleEntry* entry = FindRule(id);
    // An id without a table entry is no error: it gets a default-constructed update.
    return entry ? entry->rule(state) : sCommandUpdate{};
}

// Sorted by id, so that the result does not depend on the order of the table.
std::vector<unsigned> RuledCommands()
{
    std::vector<unsigned> ids;
    for (const auto& e : kCommandRules)
        ids.push_back(e.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

sCommandUpdate CCommandRouter::Update(unsigned id, const sCommandState& state) const
{
    sCommandUpdate update = CommandRule(id, state);
    // Without a handler a command must not look usable, even if its rule offers it. The checked
    // value is kept, so a toggle still shows its state.
    if (!Has(id))
        update.enabled = false;
    return update;
}

// Returns an empty text when the rule offers the command. Otherwise the first matching reason
// wins, so the order of the tests below decides what the operator reads.
std::string WhyNotOffered(unsigned id, const sCommandState& s)
{
    if (CommandRule(id, s).enabled)
        return {};
    // The reasons in the order the rules test them: the run, the setup
    // dialog, what the survey has, then what the run is doing.
    const bool onlineOnly = id == Cmd::SetupFixing || id == Cmd::SetupAnchors || id == Cmd::ShowAnchorSetup;
    // Comes before the running test: with neither mode set and nothing running, the missing
    // database is named, not the run.
    if (!ReplayOrOnline(s))
        return "no survey database is open";
    // In replay these commands stay off even once the survey runs, so this must come before the
    // running test, whose text would suggest that waiting helps.
    if (onlineOnly && !Online(s))
        return "it is set up online only";
    if (!s.running)
        return "the survey is not running yet";
    if (s.setupOpen)
        return "a session setup is open";
    if (id == Cmd::SetupDredging && !s.dredgingPresent)
        return "the survey database has no dredging system";
    if (id == Cmd::SetupEventing && s.eventingEntries == 0)
        return "the survey database has no eventing system";
    if (s.runMode == kReplay && s.batch)
        return "not while a batch replays";
    // A set paused flag counts as recording online, matching OnlineIdle, which rejects both.
    if (Online(s) && (s.recording || s.paused))
        return "not while recording";
    if (s.runMode == kReplay && (s.playing || s.paused))
        return "not while playing";
    // Reached when a rule refuses for a reason not listed above, such as a calibration command in
    // an idle online run with no calibration tools.
    return "it is not offered now";
}

// The rule is tested again with the state given here, so a command sent from a button drawn
// earlier is refused if the state has changed since. True means that the handler was called; what
// it achieved is not reported.
bool CCommandRouter::Execute(unsigned id, const sCommandState& state) const
{
    const auto it = m_handlers.find(id);
    // False covers both a missing handler and a rule that refuses, so a caller cannot tell them
    // apart from the result.
    if (it == m_handlers.end() || !CommandRule(id, state).enabled)
        return false;
    it->second();
    return true;
}
} // namespace Rux::Shell
