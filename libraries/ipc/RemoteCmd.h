#pragma once
// One-slot mailbox through which a remote-control module hands commands to
// the controller: a small buffer holds the latest command, a named event is
// set while a command waits to be taken.
//
// The reader answers every command it looked at in a reply buffer of its own
// beside the mailbox ("REMOTE_REPLY" beside "REMOTE_CMDBUF"): which command
// (its time and the code block's write count), whether it was taken and why
// not. The mailbox's blocks stay as they are, so a writer that never reads
// the reply sees the protocol it always had.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/mfc/CString.h"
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

    // The reader's answer to one command, the one record of the reply
    // buffer's only block.
    struct sReply
    {
        SYSTEMTIME time;     // the command's time (block 1's time), UTC
        int32_t code;        // the command's code
        uint32_t writeCount; // block 1's write count when the command was read
        int32_t taken;       // 1 taken, 0 refused, kReplyUnderWay
        char reason[228];    // why not taken (or a warning), zero-terminated
    };
    static constexpr uint32_t kReplyBlockType = 38;
    // The command was taken and is being carried out: what became of it
    // follows in the same record (same command, taken 1 or 0). A sender
    // that reads only "not 0" takes it as taken, as before.
    static constexpr int32_t kReplyUnderWay = 2;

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
    // Answers the command `to` names (taken, refused or under way).
    BOOL ReplyTo(const sReply& to, int32_t taken, const std::string& reason);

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
    // The latest answer in the reply buffer; false while there is none (no
    // reply buffer yet, or one of another layout).
    BOOL ReadReply(sReply* out);
    // True when the answer is to the command this writer handed over last.
    bool AnswersLastSent(const sReply& reply) const;

    int GetState() const { return m_state; }
    const CString& GetBufferName() const { return m_bufferName; }
    const CString& GetEventName() const { return m_eventName; }
    const CString& GetReplyName() const { return m_replyName; }
    size_t GetQueueSize();

    static CString CutName(const CString& name);

private:
    void SetNames(int number);
    // True when the buffer has the four blocks of the mailbox (checked before
    // every copy, since another process made them); otherwise, when `why` is
    // given, it says which block differs.
    bool HasLayout(std::string* why = nullptr) const;
    void WriteLocked(const sCmdData& command);

    int m_state = Closed;
    CString m_bufferName;
    CString m_eventName;
    CString m_replyName;
    std::unique_ptr<CIpcBuffer> m_buffer;
    std::unique_ptr<CIpcEvent> m_event;
    std::mutex m_queueLock;
    std::deque<sCmdData> m_queue;
    CRUXTime m_lastTime;
    std::optional<uint32_t> m_lastWriteCount;
    std::string m_refusal;
    // Reader: the command the last ReadCommand looked at; writer: the one
    // handed over last (its time, code and block 1's write count).
    std::optional<sReply> m_looked;
    std::unique_ptr<CIpcBuffer> m_reply;
};

static_assert(sizeof(CRemoteCmd::sCmdData) == 496);
static_assert(offsetof(CRemoteCmd::sCmdData, code) == 16);
static_assert(offsetof(CRemoteCmd::sCmdData, data) == 24);
static_assert(offsetof(CRemoteCmd::sCmdData, argument) == 488);
static_assert(sizeof(CRemoteCmd::sReply) == 256);
static_assert(offsetof(CRemoteCmd::sReply, code) == 16);
static_assert(offsetof(CRemoteCmd::sReply, writeCount) == 20);
static_assert(offsetof(CRemoteCmd::sReply, taken) == 24);
static_assert(offsetof(CRemoteCmd::sReply, reason) == 28);
