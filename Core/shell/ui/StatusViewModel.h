#pragma once
// What the status view shows, without a window system: the display states and
// their colour sets, the font size steps, and the rows of text that the
// built-in and the user-defined layouts draw from a snapshot of the running
// system. The Qt view (StatusView.h) only measures and paints these rows, so
// every wording, colour and order here can be tested alone.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Rux::Shell
{

// Display states; each selects a colour set.
enum eDisplayState : int
{
    kStateOnlineIdle = 0,
    kStateOnlineRecording = 1,
    kStateOnlinePaused = 2,
    kStateBackup = 3,
    kStateReplayStopped = 4,
    kStateReplayPlaying = 5,
    kStateReplayPaused = 6,
};
inline constexpr int kDisplayStateCount = 7;

// S-52 colour indices the view draws with.
namespace S52
{
inline constexpr std::uint32_t Black = 0, White = 1, Red = 2, OrangeRed = 3, Green = 4, LightGreen = 5, Blue = 6,
                               Cyan = 8, LightCyan = 9, Yellow = 11, LightGray = 18;
}

struct sStatusColourIndices
{
    std::uint32_t background;
    std::uint32_t label;
    std::uint32_t value;
    std::uint32_t warning;
};
// The S-52 indices of a state's background, label text, value text and
// warning text; the idle set for a state outside 0..6.
sStatusColourIndices StatusColourIndices(int state);

// The colours of one state in a colour scheme, 0x00BBGGRR words.
struct sStatusColours
{
    std::uint32_t background = 0;
    std::uint32_t label = 0;
    std::uint32_t value = 0;
    std::uint32_t warning = 0; // Orange Red, or Yellow where Orange Red does not stand out
    std::uint32_t lines = 0;   // Light Gray: separators and frames
};
sStatusColours LoadStatusColours(int state, std::uint32_t scheme);
std::uint32_t StatusS52(std::uint32_t index, std::uint32_t scheme);

// The run state as the document tells it; the display state follows from it.
struct sRunFlags
{
    int runMode = 0; // 2 online; 1 replay, process and batch; others leave the state
    bool paused = false;
    bool recording = false;
    bool playing = false;
    bool backup = false;
};
// Recomputes state and online colouring; true when the colour set must be
// reloaded (a known run mode, or a backup that turned the state into 3).
bool ComputeDisplayState(const sRunFlags& flags, int& state, bool& onlineColouring);

// Font sizes -1..5 scale the system message font; any other size keeps it.
inline constexpr int kMinFontSize = -1;
inline constexpr int kMaxFontSize = 5;
int ScaledFontHeight(int messageFontHeight, int size);
// Context-menu commands of the font sizes; 0 / -100 when not one.
unsigned FontSizeCommand(int size);
bool FontSizeOfCommand(unsigned command, int& size);
// One wheel message moves one step whatever the delta; the ends hold.
int StepFontSize(int size, int wheelDelta);

// Context-menu and main-menu commands of the view.
namespace StatusCommand
{
inline constexpr unsigned LayoutCompact = 33215, LayoutCondensed = 33216, LayoutNormal = 33217, LayoutExtended = 33218,
                          LayoutUserDefined = 33219, Cancel = 33220;
inline constexpr unsigned ShowFullPaths = 32936;
inline constexpr unsigned AutoSurveyArea = 33228;  // relayed when the auto-recording notice is clicked
inline constexpr unsigned SoundingGridPage = 3207; // relayed when the sounding-grid notice is clicked
} // namespace StatusCommand
// Layout values kept by the template: 0 Normal, 1 Compact, 2 Condensed,
// 3 Extended, 4 User defined.
unsigned LayoutCommand(int layout);
bool LayoutOfCommand(unsigned command, int& layout);
// The generic editor's option bits for a layout.
unsigned LayoutEditorOptions(int layout);

// "point", "line", "route" for line kinds 0, 1, 2; empty otherwise.
std::string GetLineKindWord(bool hasLine, int kind);

// The special character of an index in the system's default language; built
// once per process.
std::string GetSpecialCharacter(int index);

// A rectangle in view pixels, right and bottom exclusive.
struct sViewRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return !Empty() && x >= left && x < right && y >= top && y < bottom; }
};

// What a left click on the view asks for.
enum class eStatusClick
{
    None,
    AutoSurveyArea,    // relay command 33228
    DismissGridNotice, // hide the sounding-grid notice for the rest of the run
    SoundingGridPage,  // relay command 3207
};
eStatusClick ClassifyStatusClick(int x, int y, const sViewRect& autoNotice, bool gridNoticeShown,
                                 const sViewRect& gridNotice, const sViewRect& gridClose);

// One run of text of a row, in one font and colour.
struct sStatusText
{
    std::string text;
    bool bold = false;
    std::uint32_t colour = 0; // 0x00BBGGRR
    bool operator==(const sStatusText&) const = default;
};

enum class eRowKind
{
    Text,
    Separator,
    Progress,
    Notice,
};
enum class eNotice
{
    None,
    Battery,
    WaterColumn,
    AutoRecording,
    SoundingGrid,
};

struct sStatusRow
{
    eRowKind kind = eRowKind::Text;
    int row = 1;                    // 1-based row of the layout
    std::vector<sStatusText> label; // drawn at the label column
    std::vector<sStatusText> value; // drawn at the value column
    double progress = 0;            // Progress: percent; the bar is filled unless replay is stopped
    bool fillProgress = false;
    eNotice notice = eNotice::None; // Notice: which one, its fill
    std::uint32_t fill = 0;
    bool labelWidthCounts = true; // the notice's label text widens the label column
    // The value breaks onto lines of its own below when the view is too
    // narrow for it (the run state, whose end says what is wrong); the rows
    // below then move down.
    bool wraps = false;
};

// The lines a value takes in the width given (pixels): broken after its
// " - " parts, a part still too wide after its words; a word wider than the
// width stands on a line alone. measure gives the width of a run of texts.
std::vector<std::vector<sStatusText>>
WrapStatusValue(const std::vector<sStatusText>& value, int width,
                const std::function<int(const std::vector<sStatusText>&)>& measure);

// The status item kinds of the built-in layout.
namespace Item
{
inline constexpr int Separator = 1, RunState = 2, Events = 3, SteeredNode = 4, PreviousLine = 5, CurrentLine = 6,
                     NextLine = 7, StorageDatabase = 8, DtmFile = 9, SoundingGrids = 10, GenericLogger = 11,
                     IoSystem = 12, FreeDisk = 13, DataTransfer = 14, Label15 = 15, Label16 = 16, ReplayProgress = 17,
                     Notices = 18;
}
struct sStatusItem
{
    int kind = 0;
    int row = 0;
    bool operator==(const sStatusItem&) const = default;
};

// One survey line as the status view names it.
struct sStatusLine
{
    bool exists = false;
    std::string name;
    int kind = -1;             // 0 point, 1 line, 2 route
    bool bearingValid = false; // a line or route with a ready line transformation
    double bearing = 0;        // degrees, in the session's coordinate system
    bool reversed = false;
    bool narrowSearch = false; // a route whose narrow search is not switched off
};

// Everything the rows are made of, taken from the document, the session and
// the refreshed file sizes by the main view.
// The run state while recording and the recording's files cannot be written.
inline constexpr const char* kStatusNotWritten = "Not Recording - Storage Full or Not Writable";
// The run state of a replay that stopped by itself at its end (not by Stop).
inline constexpr const char* kStatusReplayEnded = "Ended (the replay reached its end)";
// ... and of one that could not be read on from a damaged place or its cut end.
inline constexpr const char* kStatusReplayEndedDamaged = "Ended at a damaged place";
// The run state after a Stop while the stopped recording still waits to be
// written (the disk is full): it is not safe to close yet.
inline constexpr const char* kStatusStoppedNotWritten = "Not Recording - Last Recording Waits for Storage Space";

// The run state while the recording's file was removed while it was
// recorded (its file name in place of %s): nothing of it is written any more.
inline constexpr const char* kStatusRemoved = "Not Recording - %s Was Removed";

// The run state while recording and the storage file has stopped growing
// (followed by which file and since when).
inline constexpr const char* kStatusNotGrowing = "Not Recording - ";
// Follows the part being written while a split waits for its next part
// (the file names, in this order).
inline constexpr const char* kStatusSplitWaits = "%s - Split into %s Waits for Storage Space";

struct sStatusInputs
{
    int state = kStateOnlineIdle;
    // Not 0 while the recording's files cannot be written (the errno), and
    // the storage database that is not written then.
    int storageWriteError = 0;
    std::string unwrittenRecording;
    // While recording: the storage file that stopped growing and since when,
    // and the modules that did not answer a command (empty: none).
    std::string stalledRecording;
    std::string unansweredModule;
    // While a split is not made yet: the part the modules record on into,
    // and the part the split goes into while it waits for space.
    std::string splitWritten, splitNext;
    // A replay that is stopped because it played to its end.
    bool replayEnded = false;
    bool onlineColouring = true;
    std::uint32_t colourScheme = 1;
    bool batchRun = false;
    // A batch run: the database it is under way with (0: none), the
    // databases the last pass through the list played, and how many the
    // list holds.
    int batchPlaying = 0;
    int batchPlayed = 0;
    // Of the last pass: those it played only up to a damaged place.
    int batchPlayedToDamage = 0;
    int batchCount = 0;
    // The databases listed for the run, those it cannot play among them
    // (0: as many as it holds); the database (from 1) the operator stopped
    // the last pass during (0: not stopped); the file names of the listed
    // databases it cannot play.
    int batchListed = 0;
    int batchStoppedDuring = 0;
    std::vector<std::string> batchNotPlayed;
    // Where the replay's recording ends before its end (a damaged place or
    // a cut end): "<file> is damaged after <time>"; empty when it is whole.
    // An empty recording is told so (replayEmpty) with the same text.
    std::string replayDamage;
    bool replayEmpty = false;
    bool showFullPath = false;

    // Run state.
    bool hasSteeredNode = false;
    std::string splitDescription; // empty without a splitting mode
    bool hasRedundancy = false;
    double redundancyState = 0;

    // Events.
    bool fixReceived = false;
    int fixNumber = 0;
    int fixStatus = 0;
    std::string fixDefinition;

    // Steered node.
    bool hasComputation = false;
    std::string steeredComputation, steeredNode, steeredObject; // empty when not found
    std::string steeredStatusText;                              // empty when the flags are 0

    // Lines.
    sStatusLine previousLine, currentLine, nextLine;
    int nextLineMode = 0; // 0/1 by name, 2 dynamically, others nothing
    std::string northReference;
    std::string degreeSign = "deg";

    // Files.
    std::string storagePath;
    double storageSize = 0;
    bool multibeam = false;
    int dtmStorageType = 0;
    std::string dtmPath;
    double dtmSize = 0;
    bool highResolution = false;
    struct sGrid
    {
        bool used = false;
        std::string path;
        double size = 0;
    };
    std::array<sGrid, 5> grids{};
    bool hasSoundingFile = false;

    // Generic logger: 0 no system uses it, 1 an output template enabled, 2 none.
    int genericLogger = 0;
    // I/O system and replay.
    bool ioResetPending = false;
    std::string replayDescription;
    bool fastestReplay = false;
    double replaySpeed = 0;
    double replayProgress = 0;
    double replayRemaining = -1;
    // Disk: the free bytes on the database's drive; below 0 when they are
    // not checked (no probe, or the folder cannot be asked). A full disk is
    // 0 and is shown as such.
    double freeDisk = -1;
    std::string databaseFolder;
    // Transfer after end of line: 0 none, 1 move, 2 copy.
    int transferAfterEol = 0;
    std::string transferFolder;

    // Notices.
    bool battery = false;
    bool waterColumnNamed = false;
    bool waterColumnEnabled = false;
    bool autoSurveySet = false;
    std::string autoSurveyName;
    bool autoRecordingActive = false;
    bool autoSurveyAreaBased = false;
    int validAreaRules = 0;
    bool echosounder = false;
    bool gridNoticeDismissed = false;

    // User-defined layout extras.
    std::string tideStrategy;
    std::string localTime;
    std::string projectName, userName, jobNumber;
};

bool IsSoundingGridNoticeShown(const sStatusInputs& in);

// The built-in item list that the main view registers.
std::vector<sStatusItem> BuiltInStatusItems();

// Rows of the built-in layout for an item list, in item order.
// The run-state value as the view shows it ("Online - Recording").
std::string RunStateText(const sStatusInputs& in);
std::vector<sStatusRow> BuildBuiltInRows(const std::vector<sStatusItem>& items, const sStatusInputs& in);

// One item of the user-defined layout: its id (1..21), text and S-52 colour.
struct sLayoutItem
{
    int id = 0;
    std::string text;
    std::uint32_t colour = S52::Blue;
    bool operator==(const sLayoutItem&) const = default;
};
// Rows of the user-defined layout: one row per item that shows something,
// notices one row each.
std::vector<sStatusRow> BuildUserRows(const std::vector<sLayoutItem>& items, const sStatusInputs& in);

// The texts of the start-up screen: the title, then one line per hint 157..162.
std::vector<std::string> StartupScreenLines(const std::vector<unsigned>& hints);

// Resource texts of the view, and the wording helpers tests compare with.
std::string StatusText(unsigned id);
std::string FormatStatusByteSize(double bytes);
// Bearing rounded to 2 decimals half away from zero, 0 at 360 and above.
double RoundedBearing(double bearing);

} // namespace Rux::Shell
