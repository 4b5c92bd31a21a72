#pragma once
// The hot-key hook: while it is installed and enabled, a press of one of the
// operator's hot keys (F9 manual fix, F8 man over board, the recording and
// line keys, the set-up page keys) stores the key code and the process id of
// the window that had the focus, and sets the controller's key event
// "EVT_KEY_%d" (%d the process that installed the hook).
//
// Linux has no process-wide keyboard hook for a normal program. The hook's
// state therefore lives in a small shared record "KEYHOOK_%d" of the
// controller (in the user's private object folder), so that the program's own
// windows (PressHotKey) and other programs of the user (PressHotKeyIn, e.g.
// a desktop shortcut or the test tool) can hand a key press over with the
// effect a hooked key press has.
//
// The worker takes one press a loop pass, so presses wait in a small ring in
// the record and are taken once each, in the order they came. A press that
// finds the ring full is refused rather than written over one not yet taken.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Rux::Suite
{

inline constexpr unsigned short kHotKeyManualFix = 120;    // F9
inline constexpr unsigned short kHotKeyManOverBoard = 119; // F8
inline constexpr unsigned long kNoHotKey = 0x5F;

// One waiting press. `sequence` tells whose turn the slot is: equal to the
// ring position when free for the press written there, position + 1 once the
// press is in it (a bounded many-writer ring; the writers may be other
// processes, so nothing in it is a lock).
struct sKeyHookSlot
{
    std::atomic<uint32_t> sequence;
    std::atomic<uint32_t> key;
    std::atomic<uint32_t> processId;
    uint32_t reserved;
};
static_assert(sizeof(sKeyHookSlot) == 16);

inline constexpr uint32_t kKeyHookSlots = 16; // a power of two

// The shared record of the hook, one per controller process.
struct sKeyHookRecord
{
    std::atomic<uint32_t> installed;
    std::atomic<uint32_t> enabled;
    std::atomic<uint32_t> key;       // the press in hand: virtual-key code, kNoHotKey for none
    std::atomic<uint32_t> processId; // of the focused window at that press
    std::atomic<uint32_t> head;      // ring position of the next press to take
    std::atomic<uint32_t> tail;      // ring position of the next press to store
    uint32_t reserved[2];
    sKeyHookSlot ring[kKeyHookSlots];
};
static_assert(sizeof(sKeyHookRecord) == 32 + 16 * kKeyHookSlots);
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert((kKeyHookSlots & (kKeyHookSlots - 1)) == 0, "ring positions wrap at 2^32");

void InstallHook(const char* name);
void EnableHook(int on);
void RemoveHook();
// The program's own press of a hot key (the menu's manual fix and man over
// board): stores the key as a waiting press of the process id last given to
// SetGlobalProcessId (this process until then), whether or not the hook is
// installed. False when the presses waiting fill the ring: the press is not
// stored.
bool SetGlobalHotKeyCode(unsigned short virtualKey);
void SetGlobalProcessId(unsigned long processId);

// The press in hand: the one the last TakeGlobalHotKey took (kNoHotKey and 0
// when it found none waiting).
unsigned long GetGlobalHotKeyCode();
unsigned long GetGlobalProcessId();

// Makes the next waiting press the one in hand, oldest first, each once.
// True while more presses wait after it: the taker then keeps the key event
// set. Reset the key event before taking, so that a press stored after the
// take sets it again.
bool TakeGlobalHotKey();

// True for the keys the hook watches.
bool IsHookedKey(unsigned short virtualKey);

// True while this process's hook is installed and enabled (a press is then
// taken).
bool IsHookEnabled();

// A hot-key press seen by one of the program's windows. True when the hook
// took it (installed, enabled, one of the hot keys and room in the ring);
// otherwise `refusal`, when given, says why.
bool PressHotKey(unsigned short virtualKey, unsigned long focusedProcessId, std::string* refusal = nullptr);

// The same press handed to the hook of another controller process (by its
// process id). False when that controller has no hook installed and enabled,
// the key is not a hot key or its ring is full.
// `ticket`, when given, receives the press's ticket: the controller answers
// the press under it (HotKeyAnswers below).
bool PressHotKeyIn(unsigned long controllerProcessId, unsigned short virtualKey, unsigned long focusedProcessId,
                   std::string* refusal = nullptr, uint32_t* ticket = nullptr);

// Whether the controller of that process id still has its hook installed,
// from the lock it holds while it has ("KEYHOOK_LOCK_%d" beside the record):
// read so, it holds for a presser in another process-id namespace too, and
// for a controller that is alive but does not get to run for a while
// (stopped, or starved on a loaded machine). None when the controller keeps
// no such lock (the caller then looks the process up by its number).
std::optional<bool> HookHolderRuns(unsigned long controllerProcessId);

// ---- what became of a press
//
// Beside the hook's record (whose layout stays as it is) each controller
// keeps "KEYANSWER_%d": what it did with each press it took, under the
// press's ticket, so that whoever handed the press over can tell the
// operator or its caller. A slot is written by the controller only; readers
// in other processes check its stamp before and after they copy it.

// The ticket of the press in hand (the last TakeGlobalHotKey took); none for
// a press stored while no hook was installed, which nobody waits for.
std::optional<uint32_t> GetGlobalHotKeyTicket();

enum class eHotKeyAnswer : int32_t
{
    None = 0,
    UnderWay = 1, // handed to the main window, which has not acted on it yet
    Done = 2,     // carried out
    Refused = 3,  // it did nothing; the text says why
    NotDone = 4,  // handed on, but not carried out within its wait
    Closed = 5,   // the controller closed before it was carried out
};

struct sHotKeyAnswerSlot
{
    // ticket + 1 once the answer is in; 0 while it is written.
    std::atomic<uint32_t> stamp;
    int32_t state; // eHotKeyAnswer
    char text[248];
};
static_assert(sizeof(sHotKeyAnswerSlot) == 256);
static_assert(offsetof(sHotKeyAnswerSlot, state) == 4);
static_assert(offsetof(sHotKeyAnswerSlot, text) == 8);

// More slots than presses can wait, so that an answer stays readable while
// later presses are answered.
inline constexpr uint32_t kHotKeyAnswerSlots = 64;

struct sHotKeyAnswerRecord
{
    sHotKeyAnswerSlot answer[kHotKeyAnswerSlots];
};
static_assert(sizeof(sHotKeyAnswerRecord) == 256 * kHotKeyAnswerSlots);

// The controller's answer to the press with the ticket (written while the
// hook is installed; an answer to a press of its own windows is dropped).
void AnswerHotKey(uint32_t ticket, eHotKeyAnswer state, const std::string& text);

struct sHotKeyAnswer
{
    eHotKeyAnswer state = eHotKeyAnswer::None;
    std::string text;
};

// A view of another controller's answers.
class CHotKeyAnswers
{
public:
    // Null when the controller keeps no answers.
    static std::unique_ptr<CHotKeyAnswers> Open(unsigned long controllerProcessId);
    ~CHotKeyAnswers();
    // The answer to the press, once one is given; nullopt before. A slot
    // that a later press's answer took over reads as NotDone.
    std::optional<sHotKeyAnswer> Read(uint32_t ticket) const;

private:
    struct sView;
    explicit CHotKeyAnswers(std::unique_ptr<sView> view);
    std::unique_ptr<sView> m_view;
};

} // namespace Rux::Suite
