#pragma once
// One router for every menu, toolbar and accelerator command of the main
// window. A command is looked up by its id: the rule table says, from a
// snapshot of the document's and the frame's state, whether the command is
// offered and whether it carries a check mark; the handler registered for the
// id does the work. A command that is not offered is never run, whichever way
// it arrives (menu, button, key or a relayed request), since the accelerator
// of a greyed item must not slip past its rule.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Rux::Shell
{
// The state the rules read. Taken on the user-interface thread without the
// document mutex (the run-state words are atomics of the document).
struct sCommandState
{
    int runMode = 0;      // 1 replay, process or batch; 2 online
    bool running = false; // the modules are running
    bool playing = false;
    bool recording = false;
    bool paused = false;
    bool batch = false;
    // A batch pass is under way: also between its databases, while the
    // worker does not play.
    bool batchUnderWay = false;
    bool readOnly = false;
    bool autoSave = true;
    bool backupBusy = false;
    bool resetIoPending = false;
    bool suppressMessageBoxes = false;
    bool setupOpen = false; // a session setup dialog
    bool computationSetupOpen = false;
    bool displayManagerOpen = false;
    bool echosounderWindowOpen = false;
    int echosounderEntries = 0;
    int adjustments = 0;
    int calibrationTools = 0; // tools the Calibrations menu can start
    uint32_t fixOptions = 0;  // bit 0x10 beep on fix, bit 0x4 manual fixes only while recording
    // The session's lines: selected lines, the automatic survey's next-line
    // selection (2: by position) and line bearing (1: by heading), and the
    // current line's type (0: none).
    int selectedLines = 0;
    int nextLineSelType = 1;
    int lineBearingType = 1;
    int currentLineType = 0;
    uint32_t dontTellAgain = 0;
    // The session setup: the shown-groups word (0x1 planning, 0x4 storage,
    // 0x10 anchors, 0x20 barge track), dredging systems present, eventing
    // systems listed, and the open's finding that a driver needs settings
    // of its own (then storage may be set up while recording).
    uint32_t shownGroups = 0;
    bool dredgingPresent = false;
    int eventingEntries = 0;
    bool specificDriver = false;
    // Driver settings: the output-driver entries and the taskbar map.
    int outputDriverEntries = 0;
    int taskbarEntries = 0;
    // The multibeam module variant (0 none).
    int multibeamVariant = 0;
    // Utility programs: the socket server's program is installed and it is
    // not running; the tide monitor is configured; the time-synchronisation
    // display is configured, and the two displays' windows are visible.
    bool socketServerAvailable = false;
    bool socketServerRunning = false;
    bool tideMonitorConfigured = false;
    bool timeSyncConfigured = false;
    bool timeSyncVisible = false;
    bool logEditorVisible = false;
    // The line-offset calculation: 1 full search, 0 narrow search.
    int lineOffsetMethod = 1;
    // The frame's own state.
    bool alwaysOnTop = false;
    bool menuAndTitle = true;
    std::array<bool, 5> toolbarVisible{}; // 128, 135, 136, 137, 138
    int buttonSize = 1;
    int buttonWidth = 100;
};

struct sCommandUpdate
{
    bool enabled = true;
    bool checked = false;
    bool operator==(const sCommandUpdate&) const = default;
};

// Command ids the frame and the router name.
namespace Cmd
{
inline constexpr unsigned AlwaysOnTop = 32826;
inline constexpr unsigned MenuAndTitle = 32827;
inline constexpr unsigned ToolbarMain = 32943;
inline constexpr unsigned ToolbarSetup = 32944;
inline constexpr unsigned ToolbarSession = 32945;
inline constexpr unsigned ToolbarDisplay = 33030;
inline constexpr unsigned ToolbarComputation = 33190;
inline constexpr unsigned ButtonSmall = 33021;  // .. 33024 Extra Large
inline constexpr unsigned ButtonNarrow = 33026; // .. 33028 Wide
inline constexpr unsigned CustomizeMain = 33011;
inline constexpr unsigned GlobalSettings = 33012;
inline constexpr unsigned DisplaySetCombo = 33008;
inline constexpr unsigned ComputationCombo = 33010;
inline constexpr unsigned About = 57664;
inline constexpr unsigned Exit = 57665;
inline constexpr unsigned Print = 57607;
inline constexpr unsigned PrintPreview = 57609;
inline constexpr unsigned PrintSetup = 57606;
inline constexpr unsigned PrintDesktop = 33013;
inline constexpr unsigned SaveSettingsNow = 32850;
inline constexpr unsigned AutoSaveSettings = 32851;
inline constexpr unsigned SuppressMessageBoxes = 33185;
inline constexpr unsigned ResetDontTellAgain = 33222;
inline constexpr unsigned ComputationSetup = 32800;
inline constexpr unsigned ComputationManager = 33009;
inline constexpr unsigned EchosounderSettings = 32924;
inline constexpr unsigned SoundVelocityProfile = 32935;
inline constexpr unsigned Play = 3223;
inline constexpr unsigned Record = 3220;
inline constexpr unsigned Pause = 3221;
inline constexpr unsigned Stop = 3222;
inline constexpr unsigned SplitStorage = 32927;
inline constexpr unsigned PreviousLine = 3212;
inline constexpr unsigned NextLine = 3211;
inline constexpr unsigned ReverseLine = 3210;
inline constexpr unsigned ManualFix = 3214;
inline constexpr unsigned ManOverBoard = 3213;
inline constexpr unsigned BeepOnFix = 3215;
inline constexpr unsigned DisplayManager = 32825;
inline constexpr unsigned ResetSystemIo = 32829;
inline constexpr unsigned ResetComputations = 32828;
inline constexpr unsigned ResetPositionFilters = 32830;
inline constexpr unsigned ResetLineOffset = 33186;
inline constexpr unsigned SessionSetup = 3200;
inline constexpr unsigned SetupPlanning = 3201;
inline constexpr unsigned SetupStorage = 3202;
inline constexpr unsigned SetupFixing = 3203;
inline constexpr unsigned SetupAnchors = 3205;
inline constexpr unsigned SetupBargeTrack = 3206;
inline constexpr unsigned SetupSoundingGrid = 3207; // from the status view only
inline constexpr unsigned ShowAnchorSetup = 32951;
inline constexpr unsigned ShowBargeTrackSetup = 32952;
inline constexpr unsigned SetupDredging = 32960;
inline constexpr unsigned SetupEventing = 32961;
inline constexpr unsigned PriorityComputation = 33180; // .. 33183 Tide Parameters
inline constexpr unsigned DriverSettings = 33184;
inline constexpr unsigned TaskbarToggle = 32840;
inline constexpr unsigned TimeSyncDisplay = 33177;
inline constexpr unsigned TimeSyncDisplayButton = 33174;
inline constexpr unsigned SocketServer = 32852;
inline constexpr unsigned DtmSocketOut = 33036;
inline constexpr unsigned LogEditor = 33191;
inline constexpr unsigned TideMonitor = 33229;
inline constexpr unsigned DisplayOptions = 32999;
inline constexpr unsigned AutoSurveyArea = 33228;
inline constexpr unsigned ExploreProjectFolder = 33223;
inline constexpr unsigned ExploreDataFolder = 33225;
// The Calibrations menu: one command per calibration type.
inline constexpr unsigned CalibrationGyro = 33039;             // type 256
inline constexpr unsigned CalibrationPositionFix = 33040;      // type 1
inline constexpr unsigned CalibrationEstablishmentFix = 33041; // type 2
inline constexpr unsigned CalibrationRigPositionFix = 33042;   // type 3
inline constexpr unsigned CalibrationRigTransitFix = 33043;    // type 8
inline constexpr unsigned CalibrationVerticalAngleFix = 33044; // type 4
inline constexpr unsigned CalibrationDvlAdcpAlignment = 33045; // type 16
} // namespace Cmd

// The calibration type a Calibrations menu command starts; 0 for any other id.
int CalibrationTypeOfCommand(unsigned id);

// The rule of a command id; a command without a rule is always offered and
// never checked.
sCommandUpdate CommandRule(unsigned id, const sCommandState& state);
// The ids the table holds, ascending.
std::vector<unsigned> RuledCommands();
// Why a command its rule does not offer cannot act now, in words for the
// operator who asked for it by a key; empty when it is offered.
std::string WhyNotOffered(unsigned id, const sCommandState& state);

class CCommandRouter
{
public:
    using Handler = std::function<void()>;
    // A second handler for an id replaces the first.
    void Add(unsigned id, Handler handler) { m_handlers[id] = std::move(handler); }
    bool Has(unsigned id) const { return m_handlers.count(id) != 0; }
    // The update of a command: its rule, and not enabled without a handler.
    sCommandUpdate Update(unsigned id, const sCommandState& state) const;
    // Runs the handler when the command is offered; true when it ran.
    bool Execute(unsigned id, const sCommandState& state) const;

private:
    std::map<unsigned, Handler> m_handlers;
};
} // namespace Rux::Shell
