/*
 * Decides what a hot key or a remote command code may do in the current run state, without
 * carrying it out: the result names the notifications to send, or gives the reason for a refusal.
 * DecideHotKey looks the key up in kHotKeys and weighs it against the run flags;
 * DecideRemoteCommand does the same for a numeric code with its payload and parameter. Both apply
 * the open stop question last, to the finished decision, so the single cases need no test for it.
 * The functions keep no state between calls, and the flags passed in must be those of the moment.
 */
#include "Core/worker/RemoteCommands.h"

#include <algorithm>
#include <cstring>

namespace Rux::Worker
{
namespace
{
// One known key. The lookup compares the key code alone; a modifier such as Ctrl appears in the
// name as text and is not tested here.
struct sHotKeyEntry
{
    // A Windows virtual-key code, for example 0x21 for Page Up.
    unsigned long key;
    const char* name;
    int command; // menu command of notification 155, 0 for none
};

// An entry with a command needs nothing more, as it becomes a UiCommand notification. An entry
// with 0 also needs a case in the switch of DecideHotKeyInRun, or the key has a name but does
// nothing.
constexpr sHotKeyEntry kHotKeys[] = {
    {0x21, "Page Up", 0},      {0x22, "Page Down", 0}, {0x2C, "Shift + PrintScrn", 33013}, // Print Desktop
    {0x31, "Ctrl + 1", 3201},                                                              // Planning
    {0x32, "Ctrl + 2", 3202},                                                              // Storage
    {0x33, "Ctrl + 3", 3203},                                                              // Fixing
    {0x34, "Ctrl + 4", 3205},                                                              // Anchors
    {0x35, "Ctrl + 5", 3206},                                                              // Bargetrack
    {0x36, "Ctrl + 6", 32960},                                                             // Dredging
    {0x37, "Ctrl + 7", 32961},                                                             // Eventing
    {0x72, "F3", 0},           {0x73, "F4", 0},        {0x76, "F7", 0},
    {0x77, "F8", 0},           {0x78, "F9", 0},        {0x7A, "F11", 0},
    {0x7B, "Ctrl + F12", 0},
};

// Returns a pointer into the constant table, or null for a key that is not listed. With two
// entries for one key the first would win.
const sHotKeyEntry* FindHotKey(unsigned long key)
{
    for (const sHotKeyEntry& e : kHotKeys)
        if (e.key == key)
            return &e;
    return nullptr;
}

sHotKeyAction Notify(eFrameNotification id)
{
    sHotKeyAction a;
    a.notification = id;
    return a;
}

sHotKeyAction Refuse(const char* why)
{
    sHotKeyAction a;
    a.refusal = why;
    return a;
}

// Copied byte by byte because the payload need not be aligned for an int32_t. The caller must make
// sure that four bytes can be read at the offset.
int32_t ReadInt(const uint8_t* payload, size_t offset)
{
    int32_t v;
    std::memcpy(&v, payload + offset, sizeof v);
    return v;
}
} // namespace

const char* HotKeyName(unsigned long key)
{
    const sHotKeyEntry* e = FindHotKey(key);
    return e ? e->name : nullptr;
}

namespace
{
// Declared ahead because DecideHotKey stands before the definition; both belong to the same
// unnamed namespace.
sHotKeyAction DecideHotKeyInRun(unsigned long key, const sRunFlags& f);
} // namespace

sHotKeyAction DecideHotKey(unsigned long key, const sRunFlags& f)
{
    sHotKeyAction a = DecideHotKeyInRun(key, f);
    // Tested on the resulting notification and not on the key, because one key can mean different
    // things: F3 starts or stops depending on the flags.
    if (f.stopQuestionOpen && NotificationChangesRecording(a.notification))
        return Refuse(kStopQuestionOpenRefusal);
    return a;
}

namespace
{
sHotKeyAction DecideHotKeyInRun(unsigned long key, const sRunFlags& f)
{
    const sHotKeyEntry* e = FindHotKey(key);
    if (!e)
        return {};
    // Menu commands do not depend on recording or playing: 0x33 gives UiCommand with command 3203
    // in either case.
    if (e->command != 0)
    {
        sHotKeyAction a = Notify(eFrameNotification::UiCommand);
        a.command = e->command;
        return a;
    }
    // Recording online, playing in replay.
    const bool running = f.online ? f.recording : f.playing;
    const char* notRunning = f.online ? "nothing is recording" : "nothing is playing";
    const char* stillRunning = f.online ? "not while recording" : "not while playing";
    const char* busyLine = "the line does not change while recording or paused";
    switch (key)
    {
    // The line is locked online only; in replay it may be changed while playing.
    case 0x21: return f.online && f.Busy() ? Refuse(busyLine) : Notify(eFrameNotification::PreviousLineKey);
    case 0x22: return f.online && f.Busy() ? Refuse(busyLine) : Notify(eFrameNotification::NextLineKey);
    case 0x72: // F3: start, or stop a running recording or replay
        // A paused run counts as one to start: with recording and paused both set, F3 gives
        // RecordKey and not Stop. The running transfer blocks this start online, but does not
        // block a stop.
        if (!running || f.paused)
        {
            if (f.online)
                return f.backupRunning ? Refuse("the transfer of the recorded data is running")
                                       : Notify(eFrameNotification::RecordKey);
            return Notify(eFrameNotification::PlayKey);
        }
        return Notify(eFrameNotification::Stop);
    case 0x73:
        if (running && !f.paused)
            return Notify(eFrameNotification::Pause);
        // The pause is named first, since a paused run may still have its running flag set and
        // "nothing is recording" would then mislead.
        return Refuse(f.paused ? "already paused" : notRunning);
    case 0x76: return !running ? Notify(eFrameNotification::ReverseLineKey) : Refuse(stillRunning);
    case 0x77:
        return f.online ? Notify(eFrameNotification::ManOverBoardKey)
                        : Refuse("a man over board is marked online only");
    case 0x78: {
        if (!f.online)
            return Refuse("a manual fix is given online only");
        // A manual fix is marked by its own flag instead of a notification, and needs no running
        // recording.
        sHotKeyAction a;
        a.manualFix = true;
        return a;
    }
    case 0x7A:
        if (f.online && f.recording && !f.paused)
            return Notify(eFrameNotification::Split);
        // The reasons are tried from the general to the particular: replay first, then the pause,
        // then that nothing is recording.
        if (!f.online)
            return Refuse("a recording is split online only");
        return Refuse(f.paused ? "the recording is paused" : notRunning);
    case 0x7B: return Notify(eFrameNotification::ResetLineOffset);
    default: return {};
    }
}
} // namespace

// With global hot keys off, the flags do not matter. With them on, kAcceptForeignKeys decides
// between counting the key and asking first.
eForeignKey ClassifyForeignKey(bool globalHotKeys, unsigned int hotKeyFlags)
{
    if (!globalHotKeys)
        return eForeignKey::Ignore;
    return (hotKeyFlags & kAcceptForeignKeys) ? eForeignKey::Counts : eForeignKey::Ask;
}

// Descriptions for display; the decision does not read them, so a changed condition must be
// changed in both places. The list is built at the first call and the reference stays valid
// afterwards.
const std::vector<sRemoteCommandInfo>& RemoteCommandList()
{
    // Kept beside DecideRemoteCommand: a code added there is added here.
    static const std::vector<sRemoteCommandInfo> list = {
        {1, "select a line (payload: line selection)", "while recording or paused only additional main lines"},
        {2, "discard a line selection (payload)", "not while recording or paused"},
        {3, "start recording", "not while recording"},
        {4, "pause recording", "while recording"},
        {5, "stop recording", "while recording or paused"},
        {6, "split the recording", "while recording"},
        {7, "previous line", "not while recording or paused"},
        {8, "next line", "not while recording or paused"},
        {9, "reverse the line", "not while recording or paused"},
        {10, "manual fix", "always"},
        {11, "man over board", "always"},
        {12, "new sound velocity profile (parameter: its system id)", "always"},
        {13, "transfer the recorded data", "parameter 1"},
        {14, "close the program (parameter 1: also shut the computer down, where allowed)", "always"},
        {15, "select a line and start recording (payload: line selection)", "as code 1"},
        {16, "anchor command (payload)", "always"},
        {17,
         "set the naming of every later recording: naming type 2 (\"#Q - [UDF]\") with the text as its user-defined "
         "name (payload: text)",
         "not while recording or paused"},
        {18, "re-apply the display set", "always"},
        {19, "database output overflow: stop recording", "while recording"},
        {20, "driver control (payload: command archive)", "always"},
    };
    return list;
}

// The terminator may be the last byte of the field: with size 4, "abc" and its zero pass, while
// four letters without a zero fail. The search stays inside the field, unlike strlen.
bool IsTerminated(const char* field, size_t size)
{
    return std::memchr(field, 0, size) != nullptr;
}

// The payload is read here for codes 1 and 15 alone, and must then hold a whole
// sLineSelectionRecord. For the other codes that use it, it is just marked for queuing.
sRemoteDecision DecideRemoteCommand(int32_t code, const uint8_t* payload, int32_t parameter, const sRunFlags& f,
                                    bool shutDownAllowed)
{
    sRemoteDecision d;
    const bool busy = f.recording || f.paused;
    const bool recordingNotPaused = f.recording && !f.paused;
    // Replaces the notifications set before, so flags such as setSoundVelocitySystem are set
    // beside it. The order of the ids is kept.
    auto take = [&d](std::initializer_list<eFrameNotification> ids, bool queue = false) {
        d.taken = true;
        d.queuePayload = queue;
        d.notifications.assign(ids);
    };
    // Sets the reason and leaves taken as it was, so it must not follow take.
    auto drop = [&d](const char* why) { d.reason = why; };
    // A line selection: while busy only additional main lines change, and the
    // path must end inside its field.
    auto lineSelection = [&](std::initializer_list<eFrameNotification> ids) {
        // Slot 0 and below are refused while busy; slot 1 and up are the additional main lines.
        if (busy && ReadInt(payload, offsetof(sLineSelectionRecord, mainLineSlot)) < 1)
            return drop("only additional main lines change while recording or paused");
        // Treats the start of the payload as the path, so path must remain the first field of the
        // record.
        if (!IsTerminated(reinterpret_cast<const char*>(payload), sizeof(sLineSelectionRecord::path)))
            return drop("refused: the line-database path is not terminated inside its field");
        take(ids, true);
    };

    switch (code)
    {
    case 1: lineSelection({eFrameNotification::LineSelection}); break;
    case 2: busy ? drop("not while recording or paused") : take({eFrameNotification::RemoteDiscard}, true); break;
    case 3:
        // Recording and paused together are let through, so the same code also resumes a paused
        // recording.
        if (f.recording && !f.paused)
            drop("already recording");
        else if (f.backupRunning)
            drop("the transfer of the recorded data is running");
        else
            take({eFrameNotification::RecordRemote});
        break;
    case 4: recordingNotPaused ? take({eFrameNotification::Pause}) : drop("not recording"); break;
    case 5: busy ? take({eFrameNotification::Stop}) : drop("not recording or paused"); break;
    case 6: recordingNotPaused ? take({eFrameNotification::Split}) : drop("not recording"); break;
    case 7: busy ? drop("not while recording or paused") : take({eFrameNotification::PreviousLineRemote}); break;
    case 8: busy ? drop("not while recording or paused") : take({eFrameNotification::NextLineRemote}); break;
    case 9: busy ? drop("not while recording or paused") : take({eFrameNotification::ReverseLineRemote}); break;
    case 10:
        // Carries no notification, so the test for the open stop question at the end does not hold
        // it back.
        d.taken = true;
        d.manualFix = true;
        break;
    case 11: take({eFrameNotification::ManOverBoardRemote}); break;
    case 12:
        take({eFrameNotification::SoundVelocityProfile});
        d.setSoundVelocitySystem = true;
        break;
    case 13: parameter == 1 ? take({eFrameNotification::BeginBackup}) : drop("parameter is not 1"); break;
    case 14:
        // Stop is listed before CloseRemote so that the recording is ended before the program
        // closes.
        if (f.recording)
            take({eFrameNotification::Stop, eFrameNotification::CloseRemote});
        else
            take({eFrameNotification::CloseRemote});
        // Set with either parameter, so a close with parameter 0 hands on a definite false.
        // Parameter 1 without permission also gives false, and the close still goes ahead with a
        // warning.
        d.setShutDown = true;
        d.shutDownValue = parameter != 0 && shutDownAllowed;
        if (parameter != 0 && !shutDownAllowed)
            d.warning = "shutting the computer down by remote command is not enabled; the program closes only";
        break;
    // Selection and start go out as one decision: if the line is refused, nothing is started
    // either.
    case 15: lineSelection({eFrameNotification::LineSelection, eFrameNotification::RecordRemote}); break;
    case 16: take({eFrameNotification::AnchorCommand}, true); break;
    case 17: busy ? drop("not while recording or paused") : take({eFrameNotification::RecordingName}, true); break;
    case 18: take({eFrameNotification::ReapplyDisplaySet}); break;
    case 19: f.recording ? take({eFrameNotification::OutputOverflow}) : drop("not recording"); break;
    case 20: take({eFrameNotification::RemoteDriverControl}, true); break;
    default: drop("unknown code"); break;
    }
    // While the operator is asked whether to stop, the answer decides: a
    // command that would start, pause, split or stop is not taken.
    if (d.taken && f.stopQuestionOpen &&
        std::any_of(d.notifications.begin(), d.notifications.end(), NotificationChangesRecording))
    {
        // The whole decision is reset and not just its notifications. Code 14 during a recording
        // includes Stop, so its close and its shut-down value are dropped with it.
        d = sRemoteDecision{};
        d.reason = kStopQuestionOpenRefusal;
    }
    return d;
}
} // namespace Rux::Worker
