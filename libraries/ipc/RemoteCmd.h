#pragma once
// One-slot mailbox through which a remote-control module hands commands to
// the controller: a small buffer holds the latest command, a named event is
// set while a command waits to be taken.
//
// The reader answers every command it looked at in a reply buffer of its own
// beside the mailbox ("REMOTE_REPLY" beside "REMOTE_CMDBUF"): which command
// (its time and the code block's write count), whether it was taken and why
// not, in a slot of its own, so that commands carried out side by side are
// each answered; the same buffer names the reader's process, so that a
// writer learns at once that the reader has ended. The mailbox's blocks stay
// as they are, so a writer that never reads the reply sees the protocol it
// always had.
//
// Writers share the one slot through a writers' lock ("REMOTE_WLOCK"): a
// writer holds it from the moment it looks whether the slot is free until
// its command was taken or it took it back, so that no two writers pass the
// check together and overwrite each other. The reader resets the event under
// the buffer's lock, and a writer takes its command back under the same
// lock: a command is either taken or withdrawn, never both.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/mfc/CString.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/SystemTime.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CRemoteCmd
{
public:
    static constexpr int kDataSize = 464;
    // The mailbox's blocks (0-based buffer indices), with their types and
    // record sizes: the command code, the buffer's own name, the command's
    // data and its argument.
    enum eBlock : uint32_t
    {
        kCodeBlock = 0,
        kNameBlock = 1,
        kDataBlock = 2,
        kArgumentBlock = 3,
        kBlockCount = 4
    };
    static constexpr uint32_t kBlockTypes[kBlockCount] = {1, 4, 34, 36};
    static constexpr uint32_t kRecordSizes[kBlockCount] = {4, 14, kDataSize, 4};

    struct sCmdData
    {
        SYSTEMTIME time; // UTC
        int32_t code;
        int32_t reserved1;
        uint8_t data[kDataSize];
        int32_t argument;
        int32_t reserved2;
    };

    // The reader's answer to one command, a record of the reply buffer's
    // second block.
    struct sReply
    {
        SYSTEMTIME time;     // the command's time (block 1's time), UTC
        int32_t code;        // the command's code
        uint32_t writeCount; // block 1's write count when the command was read
        int32_t taken;       // eReplyState
        int32_t readerPid;   // the process that answered
        char reason[224];    // why not taken (or a warning), zero-terminated
    };
    // What became of a command. Under way and received are not final: the
    // same command's record is answered again.
    enum eReplyState : int32_t
    {
        kReplyRefused = 0,  // not taken (the reason says why)
        kReplyDone = 1,     // taken and carried out
        kReplyUnderWay = 2, // taken and being carried out: the outcome follows
        kReplyReceived = 3, // taken from the slot; waits its turn behind others
        kReplyNotDone = 4,  // taken, but not carried out within its wait
        kReplyClosed = 5,   // taken, but the reader closed before it was done
    };
    static constexpr bool IsFinal(int32_t state) { return state != kReplyUnderWay && state != kReplyReceived; }
    // The reader's process, the reply buffer's first block: a writer whose
    // reader has ended need not wait for its answer.
    struct sReaderInfo
    {
        int32_t pid;         // 0 while no reader has had the mailbox open
        uint32_t flags;      // kReaderWithdrawn
        uint64_t startTicks; // the process's start time (clock ticks since boot)
    };
    // The reader closed the mailbox while its process goes on (it closes):
    // it takes no more commands, and a writer need not wait for it.
    static constexpr uint32_t kReaderWithdrawn = 0x1;
    // What a writer knows of the reader.
    enum class eReader
    {
        None,      // no reader has the mailbox open, or its process ended
        Runs,      // a reader has it open
        Withdrawn, // the reader closed it, its process still runs (it closes)
    };
    static constexpr uint32_t kReaderBlockType = 39;
    static constexpr uint32_t kReplyBlockType = 38;
    // Answers kept side by side: more than the commands the reader holds at
    // once, so that an answer stays until its writer has read it.
    static constexpr uint32_t kReplySlots = 64;

    enum eState
    {
        Closed = 1,
        OpenReaderState = 2,
        OpenWriterState = 3
    };

    CRemoteCmd();
    explicit CRemoteCmd(const CString& prefix);
    explicit CRemoteCmd(int number);
    ~CRemoteCmd();
    CRemoteCmd(const CRemoteCmd&) = delete;
    CRemoteCmd& operator=(const CRemoteCmd&) = delete;

    void Close();

    // Reader (the controller).
    BOOL OpenReader();
    BOOL OpenReader(int number);
    BOOL HasCommand();
    // The reader takes no more commands (its program closes) but keeps the
    // mailbox and its answers while its process runs: its record says that
    // it withdrew, and a writer that comes now is told so at once, not left
    // to wait for a slot nobody takes. Close ends it.
    void StopReading();
    // True when a new command was taken into *out; otherwise *out is zeroed.
    // A buffer that does not have the mailbox's blocks (another record size,
    // say) holds nothing this reader can take: the command is refused, the
    // event reset, and TakeRefusal says why.
    BOOL ReadCommand(sCmdData* out);
    // Why the last ReadCommand refused a command (empty when it did not);
    // cleared by the call.
    std::string TakeRefusal();
    // Answers the command the last ReadCommand looked at (taken, or refused
    // for its layout or by the caller); false when there was none or the
    // reply buffer could not be written.
    BOOL Reply(bool taken, const std::string& reason);
    // For a command whose outcome is known only later: answers the command
    // the last ReadCommand looked at as under way (with the note) and hands
    // back what names it, for the final answer by ReplyTo; none when there
    // was no command to answer.
    std::optional<sReply> DeferReply(const std::string& note);
    // Answers the command `to` names (an eReplyState and its reason).
    BOOL ReplyTo(const sReply& to, int32_t taken, const std::string& reason);
    // What names the command the last ReadCommand looked at (for a reply
    // given later by ReplyTo); none when there was none.
    std::optional<sReply> TakeLooked();

    // Writer (a remote-control module).
    BOOL OpenWriter();
    BOOL OpenWriter(int number);
    BOOL QueueCommand(int code, SYSTEMTIME time, const void* data);
    BOOL QueueCommand(int code, SYSTEMTIME time, int argument);
    // 1 when the oldest command was handed over or nothing is queued; 0 when
    // the slot is still taken or the buffer could not be locked (the command
    // stays queued).
    int SendNext();
    BOOL IsFree();
    int SendNow(const sCmdData& command);
    void ClearQueue();
    // The answer to the command this writer handed over last; false while
    // there is none (no reply buffer yet, one of another layout, or no
    // answer to that command yet).
    BOOL ReadReply(sReply* out);
    // True when the answer is to the command this writer handed over last.
    bool AnswersLastSent(const sReply& reply) const;

    // The writers' turn: WAIT_OBJECT_0 (or WAIT_ABANDONED_0 when the writer
    // before ended holding it) once this writer may use the slot, WAIT_TIMEOUT
    // when the wait ran out. Give it back with UnlockWriters once the command
    // was taken or withdrawn.
    DWORD LockWriters(DWORD milliseconds);
    void UnlockWriters();
    // Writes the command into the slot and signals it, in one hold of the
    // buffer's lock; false when the buffer could not be locked or has
    // another layout.
    BOOL Hand(const sCmdData& command);
    // Takes the command handed over last back when the reader has not taken
    // it (true); false when it was taken meanwhile.
    BOOL Withdraw();
    // The reader that has the mailbox open; none when no reader has (or the
    // reply buffer is not there or of another layout).
    std::optional<sReaderInfo> ReadReaderInfo();
    // The reader's record as it stands, also of one that withdrew.
    std::optional<sReaderInfo> ReadReaderRecord();
    // Whether a reader has the mailbox open, from the lock the reader holds
    // while it has ("REMOTE_RLOCK" beside the mailbox): read so, it holds
    // for a writer in another process-id namespace too, which cannot look
    // the reader's process up by its number. A record of the same process
    // (the lock cannot tell its own holder) is looked up by its number.
    eReader ReaderState();
    // True while the process the record names runs (the same process: its
    // start time matches).
    static bool ReaderRuns(int32_t pid, uint64_t startTicks);
    // This process's start time, as sReaderInfo keeps it (0 when unknown).
    static uint64_t ProcessStartTicks(int32_t pid);

    int GetState() const { return m_state; }
    const CString& GetBufferName() const { return m_bufferName; }
    const CString& GetEventName() const { return m_eventName; }
    const CString& GetReplyName() const { return m_replyName; }
    const CString& GetWritersName() const { return m_writersName; }
    const CString& GetReaderLockName() const { return m_readerLockName; }
    size_t GetQueueSize();

    static CString CutName(const CString& name);

private:
    void SetNames(int number);
    // True when the buffer has the four blocks of the mailbox (checked before
    // every copy, since another process made them); otherwise, when `why` is
    // given, it says which block differs.
    bool HasLayout(std::string* why = nullptr) const;
    void WriteLocked(const sCmdData& command);
    // The reply buffer, laid out as the reader keeps it (under its lock).
    void LayOutReplies(Rux::MultiIPCBuffer& b);
    void PublishReader(bool open);
    // Writer: its view of the reply buffer, opened once it is there.
    CIpcBuffer* ReplyView();

    int m_state = Closed;
    CString m_bufferName;
    CString m_eventName;
    CString m_replyName;
    CString m_writersName;
    CString m_readerLockName;
    std::unique_ptr<CIpcBuffer> m_buffer;
    std::unique_ptr<CIpcEvent> m_event;
    std::mutex m_queueLock;
    std::deque<sCmdData> m_queue;
    CRUXTime m_lastTime;
    std::optional<uint32_t> m_lastWriteCount;
    std::string m_refusal;
    // Reader: StopReading was called.
    bool m_stoppedReading = false;
    // Reader: the command the last ReadCommand looked at; writer: the one
    // handed over last (its time, code and block 1's write count).
    std::optional<sReply> m_looked;
    std::unique_ptr<CIpcBuffer> m_reply;
    std::unique_ptr<CIpcBuffer> m_replyView;
    // Reader: the slot the next new answer goes to.
    uint32_t m_nextSlot = 0;
    std::unique_ptr<Rux::Win32::NamedMutex> m_writers;
    // Reader: held while the mailbox is open; writer: looked at.
    std::unique_ptr<Rux::Win32::NamedMutex> m_readerLock;
    bool m_holdsWriters = false;
};

static_assert(sizeof(CRemoteCmd::sCmdData) == 496);
static_assert(offsetof(CRemoteCmd::sCmdData, code) == 16);
static_assert(offsetof(CRemoteCmd::sCmdData, data) == 24);
static_assert(offsetof(CRemoteCmd::sCmdData, argument) == 488);
static_assert(sizeof(CRemoteCmd::sReply) == 256);
static_assert(offsetof(CRemoteCmd::sReply, code) == 16);
static_assert(offsetof(CRemoteCmd::sReply, writeCount) == 20);
static_assert(offsetof(CRemoteCmd::sReply, taken) == 24);
static_assert(offsetof(CRemoteCmd::sReply, readerPid) == 28);
static_assert(offsetof(CRemoteCmd::sReply, reason) == 32);
static_assert(sizeof(CRemoteCmd::sReaderInfo) == 16);
static_assert(offsetof(CRemoteCmd::sReaderInfo, flags) == 4);
static_assert(offsetof(CRemoteCmd::sReaderInfo, startTicks) == 8);
