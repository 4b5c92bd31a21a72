#pragma once
// What the worker does with a hot key or a remote command, decided apart from
// the loop that reads them: a hot key becomes a notification for the main
// frame (or a menu command, or a manual fix); a remote command record from
// the remote-control module becomes notifications, a queued payload for the
// main frame, a manual fix or a change of a document value. The decisions are
// pure, so that every code and key can be checked against the run state
// without a running chain, and the record decoder can be fuzzed.
//
// A remote command is outside input: the payload a notification carries is
// checked here before it is queued for the main frame, so that a line path
// that is not terminated inside its field never reaches the code that opens
// the line database.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/worker/FrameNotifications.h"

namespace Rux::Worker
{
inline constexpr size_t kRemotePayloadSize = 464;

// The payload of remote command codes 1 and 15: a line to select.
struct sLineSelectionRecord
{
    char path[352];       // line-database file, zero-terminated inside the field
    int32_t reversed;     // non-zero: the line runs reversed
    int32_t databaseKind; // 1: the database is added with its flag set
    uint8_t unused1[92];
    int32_t mainLineSlot; // 0 the main line, n > 0 additional main line n, -1 none
    int32_t lineNumber;   // within the line database, above 0
    uint8_t unused2[4];
};
static_assert(sizeof(sLineSelectionRecord) == kRemotePayloadSize);
static_assert(offsetof(sLineSelectionRecord, reversed) == 352);
static_assert(offsetof(sLineSelectionRecord, databaseKind) == 356);
static_assert(offsetof(sLineSelectionRecord, mainLineSlot) == 452);
static_assert(offsetof(sLineSelectionRecord, lineNumber) == 456);

// The run state a decision depends on.
struct sRunFlags
{
    bool online = false;
    bool recording = false; // online
    bool playing = false;   // replay
    bool paused = false;
    bool backupRunning = false;
    // The operator is asked whether to stop recording: no key or command
    // starts, pauses, splits or stops meanwhile (the answer decides).
    bool stopQuestionOpen = false;
    // Online and recording, or paused.
    bool Busy() const { return (online && recording) || paused; }
};

// ---- hot keys

// What a key that counts does.
struct sHotKeyAction
{
    eFrameNotification notification = eFrameNotification::None;
    int command = 0; // menu command id that goes with UiCommand
    bool manualFix = false;
    // Why a hot key does nothing in this run state (told to the operator);
    // null when it acts.
    const char* refusal = nullptr;
};

// The key's name as the operator's question shows it; null for a key that is
// not a hot key.
const char* HotKeyName(unsigned long key);
sHotKeyAction DecideHotKey(unsigned long key, const sRunFlags& flags);

// Whether a key pressed in another program's window counts.
enum class eForeignKey
{
    Ignore, // global hot keys are off
    Counts, // accepted without asking
    Ask,    // the operator decides
};
eForeignKey ClassifyForeignKey(bool globalHotKeys, unsigned int hotKeyFlags);
inline constexpr unsigned int kAcceptForeignKeys = 0x1;

// ---- remote commands

struct sRemoteDecision
{
    // The condition of the code was met and the payload was acceptable.
    bool taken = false;
    // Why a command was not taken (for the log).
    std::string reason;
    // The payload goes with the first notification (to the frame's queue).
    bool queuePayload = false;
    bool manualFix = false;
    bool setSoundVelocitySystem = false; // to the parameter
    bool setShutDown = false;            // the document's shut-down-at-close flag ...
    bool shutDownValue = false;          // ... becomes this
    // Said in the log as a warning when not empty.
    std::string warning;
    // Posted in this order, after the effects above.
    std::vector<eFrameNotification> notifications;
};

// Decides one remote command. `payload` holds kRemotePayloadSize bytes.
// `shutDownAllowed` is the configuration that lets a remote command shut the
// computer down when the program closes.
sRemoteDecision DecideRemoteCommand(int32_t code, const uint8_t* payload, int32_t parameter, const sRunFlags& flags,
                                    bool shutDownAllowed);

// Whether what a taken command did is known only later, so that its sender
// is answered then: a Record (code 3, and code 15 which records on the line
// it selects: the recorder's answer to it), a Stop and a split (the
// recorder's answers to them) and a recording name (the settings store's
// keeping it).
constexpr bool RemoteOutcomeFollows(int32_t code)
{
    return code == 3 || code == 5 || code == 6 || code == 15 || code == 17;
}
// The code whose outcome a command waits for: a line selection that records
// waits for the Record's.
constexpr int32_t RemoteOutcomeCode(int32_t code)
{
    return code == 15 ? 3 : code;
}

// What rux-remote's exit status says of a command (its --help lists them):
// 0 only when the sender saw its own command taken and carried out.
enum class eRemoteExit : int
{
    Done = 0,            // taken and carried out
    NotTaken = 1,        // no controller took it within the wait
    Usage = 2,           // a command line the tool cannot use
    Refused = 3,         // refused, or could not be carried out (the reason follows)
    NotDone = 4,         // taken, but not carried out within its wait (a module answered late)
    ControllerEnded = 5, // taken, but the controller ended before it was done
    Sent = 6,            // handed over without waiting (--wait-ms 0): nobody knows what became of it
};

// The codes the worker takes in every run state: they never wait behind
// another command whose outcome or window is awaited.
constexpr bool RemoteTakenAlways(int32_t code)
{
    return code == 10 || code == 11 || code == 12 || code == 14 || code == 16 || code == 18 || code == 20;
}

// One remote command code as a sender's help lists it: what it does and
// when the worker takes it.
struct sRemoteCommandInfo
{
    int32_t code;
    const char* action;
    const char* condition; // when the worker takes it
};
// Every code DecideRemoteCommand takes, in code order.
const std::vector<sRemoteCommandInfo>& RemoteCommandList();

// True when the text field holds a terminating zero.
bool IsTerminated(const char* field, size_t size);
} // namespace Rux::Worker
