#pragma once
// The worker's notifications to the main frame, and the update hints the
// frame and the document hand the views: one list each, used by every sender
// and every receiver.
//
// A notification crosses to the frame as a small id (the window message's
// parameter; the frame's own window timers share the number space), so the
// list is scoped and turns into that id, and back, only through
// NotificationId and NotificationFromId. The frame passes every id it has no
// reaction of its own for on to the views as their update hint.
//
// A notification that carries data travels with it: the sender pushes one
// entry holding the notification, a command id and the payload bytes, then
// posts the id. The frame takes the oldest entry of that notification when it
// handles it, so every entry is consumed exactly once and an entry meant for
// one notification can never be read by the handler of another.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace Rux::Worker
{
enum class eFrameNotification : unsigned
{
    None = 0, // no notification (a key that does nothing)
    Fix = 100,
    Refresh = 102,       // views only (no sender in this program)
    Redraw = 103,        // the views redraw (also a display update of the loop)
    LinesChanged = 104,  // the current line or the storage settings changed
    SystemIoReset = 106, // a system-I/O reset was asked for
    BeginBackup = 107,
    RunBackup = 108, // the frame's timer after BeginBackup
    RecordingStarted = 109,
    Stopped = 110,
    PlayingStarted = 111,
    Paused = 112,
    RecordingSplit = 113,
    CycleStarted = 114, // sent: the worker waits for the frame
    LoopEnded = 115,
    Blink = 116,     // the frame's timer
    DiskSpace = 117, // the frame's timer
    SocketServerStarted = 118,
    SocketServerEnded = 119,
    TimeSyncDisplayStarted = 120,
    TimeSyncDisplayEnded = 121,
    TideManagerStarted = 122,
    TideManagerGone = 123,
    SplitCheck = 124, // the frame's timer
    ReverseLineKey = 125,
    NextLineKey = 126, // also the automatic survey's next line
    PreviousLineKey = 127,
    NextLineRemote = 128,
    PreviousLineRemote = 129,
    ReverseLineRemote = 130,
    RecordKey = 131,
    RecordAutoSurvey = 132,
    RecordRemote = 133,
    PlayKey = 134,
    Stop = 135,
    Pause = 136,
    Split = 137,
    ManOverBoardKey = 138,
    ManOverBoardRemote = 139,
    DisplayActive = 140,
    NoDisplays = 141,
    TugPositions = 143,
    LoopQuiet = 144,                  // the frame does nothing (no sender in this program)
    EchosounderSettingsAtStart = 145, // the frame does nothing
    RecommendHeights = 146,
    CheckSurveyLine = 147,    // the frame's timer
    CheckLineDatabases = 148, // the frame's timer
    RemoteDiscard = 149,      // carries an entry
    LineSelection = 150,      // carries an entry
    AnchorCommand = 151,      // carries an entry
    SoundVelocityProfile = 152,
    CloseRemote = 153,
    RecordingName = 154, // carries an entry
    UiCommand = 155,     // the pending menu command goes with it
    EchosounderControl = 156,
    StartOnline = 157,
    StartTimeSync = 158,
    StartDrivers = 159,
    StartReplay = 160,
    StartModules = 161,
    ModulesStarted = 162,
    ReapplyDisplaySet = 163,
    WingLines = 164,
    OutputOverflow = 165,
    AnchorResults = 166,
    RemoteDriverControl = 167, // carries an entry
    ResetLineOffset = 168,
    SvpMonitor = 169, // the frame's timer
    LogEditorStarted = 170,
    LogEditorEnded = 171,
    HotKeyRefused = 172,         // carries an entry: the key's name and why it did nothing
    DisplayManagerClosed = 1000, // from the display-manager dialog
};

// The id a notification crosses to the frame as, and back. Every id is
// valid: one the list does not name goes to the views as it is.
constexpr unsigned NotificationId(eFrameNotification note)
{
    return static_cast<unsigned>(note);
}
constexpr eFrameNotification NotificationFromId(unsigned id)
{
    return static_cast<eFrameNotification>(id);
}

// The notifications that carry an entry: remote discard, line selection,
// anchor command, recording name, driver control, a refused hot key.
constexpr bool NotificationCarriesEntry(eFrameNotification note)
{
    using enum eFrameNotification;
    return note == RemoteDiscard || note == LineSelection || note == AnchorCommand || note == RecordingName ||
           note == RemoteDriverControl || note == HotKeyRefused;
}

// The notifications that start, pause, split or stop a recording or a
// replay: while the operator is asked whether to stop recording, none of
// them is taken (the answer decides).
constexpr bool NotificationChangesRecording(eFrameNotification note)
{
    using enum eFrameNotification;
    return note == RecordKey || note == RecordAutoSurvey || note == RecordRemote || note == PlayKey || note == Stop ||
           note == Pause || note == Split || note == OutputOverflow;
}

// Why a command or key that would change the recording is not taken while
// the operator is asked whether to stop recording.
inline constexpr const char* kStopQuestionOpenRefusal =
    "the operator is asked whether to stop recording (the answer decides)";

// The update hints the views act on (they ignore every other value). Most
// are the frame's notifications passed on with their own id; the document
// sends Redraw, LinesChanged and SystemIoReset itself.
enum class eViewHint : int
{
    Fix = 100,
    Refresh = 102,
    Redraw = 103,
    LinesChanged = 104,
    SystemIoReset = 106,
    RecordingStarted = 109,
    Stopped = 110,
    PlayingStarted = 111,
    Paused = 112,
    ModulesRunning = 114, // the worker starts its processing loop
    StartOnline = 157,    // 157..162: the start-up steps, in order
    StartTimeSync = 158,
    StartDrivers = 159,
    StartReplay = 160,
    StartModules = 161,
    ModulesStarted = 162,
};

// The hint as the views' update passes it, and back.
constexpr int HintValue(eViewHint hint)
{
    return static_cast<int>(hint);
}
constexpr eViewHint ViewHintFrom(int value)
{
    return static_cast<eViewHint>(value);
}
// The hint a notification is passed on to the views with: its own id.
constexpr int ViewHintOf(eFrameNotification note)
{
    return static_cast<int>(NotificationId(note));
}
} // namespace Rux::Worker

namespace Rux::App
{
// The size of the payload a remote command carries (the line-selection
// record, the anchor command, the recording name, the driver-control archive
// is the exception: it may be longer).
inline constexpr std::size_t kRemoteCommandPayloadSize = 464;

struct sFrameNotification
{
    Worker::eFrameNotification id = Worker::eFrameNotification::None;
    int command = 0; // the menu command of UiCommand
    std::vector<uint8_t> payload;
};

// Thread-safe: the worker pushes, the user-interface thread takes.
class CFrameNotificationQueue
{
public:
    void Push(sFrameNotification entry);
    // The oldest entry of the id, removed; none when the id has no entry.
    std::optional<sFrameNotification> Take(Worker::eFrameNotification id);
    // Puts an entry back at the head of its id's entries (a handler that
    // could not apply it yet).
    void PushFront(sFrameNotification entry);
    std::size_t Count(Worker::eFrameNotification id) const;
    std::size_t Size() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::deque<sFrameNotification> m_entries;
};
} // namespace Rux::App
