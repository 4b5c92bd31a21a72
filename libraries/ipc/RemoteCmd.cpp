/*
 * Passes one command at a time from writers to a reader through a named shared buffer, and answers
 * back through a second one. A writer fills the blocks and signals an event; the reader copies
 * them under the buffer's lock, resets the event and writes its answer into a slot of the reply
 * buffer, where the writer finds it by code, time and write counter. A signalled event thus means
 * that a command waits to be looked at. An object is open either as reader or as writer, and
 * m_looked names the command last looked at or last written.
 */
#include "libraries/ipc/RemoteCmd.h"

#include "platform/win32/NamedObjects.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sched.h>
#include <unistd.h>

namespace
{

constexpr int kNameLength = 13;

} // namespace

CString CRemoteCmd::CutName(const CString& name)
{
    return name.Left(kNameLength);
}

CRemoteCmd::CRemoteCmd()
    : m_bufferName("REMOTE_CMDBUF"), m_eventName("REMOTE_EVENT"), m_replyName("REMOTE_REPLY"),
      m_writersName("REMOTE_WLOCK"), m_readerLockName("REMOTE_RLOCK")
{}

// Six characters of prefix leave room for the longest ending: 6 and the 7 of _CMDBUF make 13, so
// CutName takes nothing away here. Prefixes that agree in their first six characters name the same
// objects.
CRemoteCmd::CRemoteCmd(const CString& prefix)
    : m_bufferName(CutName(prefix.Left(6) + "_CMDBUF")), m_eventName(CutName(prefix.Left(6) + "_EVENT")),
      m_replyName(CutName(prefix.Left(6) + "_REPLY")), m_writersName(CutName(prefix.Left(6) + "_WLOCK")),
      m_readerLockName(CutName(prefix.Left(6) + "_RLOCK"))
{}

CRemoteCmd::CRemoteCmd(int number)
{
    SetNames(number);
}

CRemoteCmd::~CRemoteCmd()
{
    Close();
}

void CRemoteCmd::SetNames(int number)
{
    CString buffer, event, reply, writers, readerLock;
    // Up to five digits leave this name whole, as 12345_RCMDBUF has 13 characters; with 123456 it
    // is cut to 123456_RCMDBU. Reader and writer both build their names here, so they still meet.
    buffer.Format("%d_RCMDBUF", number);
    event.Format("%d_REVT", number);
    reply.Format("%d_RREPLY", number);
    writers.Format("%d_RWLOCK", number);
    readerLock.Format("%d_RRLOCK", number);
    m_bufferName = CutName(buffer);
    m_eventName = CutName(event);
    m_replyName = CutName(reply);
    m_writersName = CutName(writers);
    m_readerLockName = CutName(readerLock);
}

void CRemoteCmd::Close()
{
    // The withdrawal is published while the lock is still held: a writer that found the lock free
    // and the record not yet marked would take the reader for ended. After StopReading both steps
    // are done already.
    if (m_state == OpenReaderState && !m_stoppedReading)
        PublishReader(false);
    if (m_state == OpenReaderState && m_readerLock)
        m_readerLock->Release();
    m_readerLock.reset();
    m_stoppedReading = false;
    UnlockWriters();
    m_buffer.reset();
    m_event.reset();
    m_reply.reset();
    m_replyView.reset();
    m_looked.reset();
    m_state = Closed;
}

size_t CRemoteCmd::GetQueueSize()
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_queue.size();
}

// Needs the buffer open and locked. Extra blocks are accepted, but each expected one must match in
// type and record size and hold at least one record, because the callers copy fixed sizes to and
// from it. The text in why counts blocks from 1.
bool CRemoteCmd::HasLayout(std::string* why) const
{
    const Rux::MultiIPCBuffer& b = m_buffer->GetBuffer();
    if (b.GetBlockCount() < kBlockCount)
    {
        if (why)
            *why = "the buffer holds " + std::to_string(b.GetBlockCount()) + " blocks instead of " +
                   std::to_string(kBlockCount);
        return false;
    }
    for (uint32_t i = 0; i < kBlockCount; ++i)
        if (b.GetBlockType(i) != kBlockTypes[i] || b.GetRecordSize(i) != kRecordSizes[i] || b.GetCapacity(i) < 1)
        {
            if (why)
                *why = "block " + std::to_string(i + 1) + " has type " + std::to_string(b.GetBlockType(i)) +
                       " and records of " + std::to_string(b.GetRecordSize(i)) + " bytes instead of type " +
                       std::to_string(kBlockTypes[i]) + " and " + std::to_string(kRecordSizes[i]) + " bytes";
            return false;
        }
    return true;
}

std::string CRemoteCmd::TakeRefusal()
{
    std::string why;
    why.swap(m_refusal);
    return why;
}

// ---- reader

BOOL CRemoteCmd::OpenReader()
{
    Close();
    m_buffer = std::make_unique<CIpcBuffer>(m_bufferName, 0);
    m_event = std::make_unique<CIpcEvent>(m_eventName);
    if (!m_buffer->IsAvailable())
    {
        Close();
        return FALSE;
    }
    m_state = OpenReaderState;
    // Held until Close (or the end of the thread that opened it): writers
    // tell from it that the reader is there.
    try
    {
        m_readerLock = std::make_unique<Rux::Win32::NamedMutex>(std::string(m_readerLockName.GetString()), false);
        const DWORD taken = m_readerLock->Lock(1000);
        // An abandoned mutex is owned by the caller too; its former owner ended without a release.
        // On any other result the pointer is dropped, so that Close does not release a mutex it
        // never got, and the reader runs without it.
        if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED_0)
            m_readerLock.reset();
    }
    catch (const std::exception&)
    {
        m_readerLock.reset();
    }
    // The record goes out after the attempt to take the lock, so that a writer who reads it can
    // find the lock held.
    PublishReader(true);
    return TRUE;
}

BOOL CRemoteCmd::OpenReader(int number)
{
    SetNames(number);
    return OpenReader();
}

void CRemoteCmd::StopReading()
{
    if (m_state != OpenReaderState || m_stoppedReading)
        return;
    // m_state stays OpenReaderState, so a command already looked at can still be answered, while
    // HasCommand and ReadCommand now return FALSE.
    m_stoppedReading = true;
    PublishReader(false);
    if (m_readerLock)
        m_readerLock->Release();
    m_readerLock.reset();
}

BOOL CRemoteCmd::HasCommand()
{
    if (m_state != OpenReaderState || !m_event || m_stoppedReading)
        return FALSE;
    // A wait of 0 only asks for the state. The event has to stay signalled through it, because
    // ReadCommand asks again under the lock.
    return Rux::Win32::WaitForSingleObject(m_event->GetHandle(), 0) == WAIT_OBJECT_0;
}

// Locks, checks the event, copies the blocks, resets the event, unlocks, and only then judges the
// command. Once the event was found signalled, FALSE with m_looked set means a refused command
// that Reply can still answer, with the reason in m_refusal; FALSE with m_looked empty means that
// there is nothing to answer.
BOOL CRemoteCmd::ReadCommand(sCmdData* out)
{
    if (m_state != OpenReaderState || !m_buffer || !out || m_stoppedReading)
        return FALSE;
    std::memset(out, 0, sizeof *out);
    if (!m_buffer->Lock())
        return FALSE;
    sCmdData command{};
    CRUXTime time;
    uint32_t writeCount = 0;
    bool shaped = false, codeReadable = false;
    m_refusal.clear();
    // A command looked at earlier and not answered by now can no longer be named by Reply, unless
    // DeferReply or TakeLooked handed it out.
    m_looked.reset();
    // A writer that gave up took its command back under this lock: only a
    // command still signalled now is looked at.
    if (!m_event || Rux::Win32::WaitForSingleObject(m_event->GetHandle(), 0) != WAIT_OBJECT_0)
    {
        m_buffer->Unlock();
        return FALSE;
    }
    try
    {
        const Rux::MultiIPCBuffer& b = m_buffer->GetBuffer();
        if (HasLayout(&m_refusal))
        {
            shaped = true;
            std::memcpy(command.data, b.GetRecordData(kDataBlock, 0), kDataSize);
            std::memcpy(&command.argument, b.GetRecordData(kArgumentBlock, 0), sizeof command.argument);
        }
        // A refused layout is still answered when its code block reads.
        codeReadable = shaped || (b.GetBlockCount() > kCodeBlock && b.GetBlockType(kCodeBlock) == kBlockTypes[0] &&
                                  b.GetRecordSize(kCodeBlock) == kRecordSizes[0] && b.GetCapacity(kCodeBlock) >= 1);
        if (codeReadable)
        {
            time = b.GetBlockTime(kCodeBlock);
            writeCount = b.GetBlockWriteCount(kCodeBlock);
            std::memcpy(&command.code, b.GetRecordData(kCodeBlock, 0), sizeof command.code);
        }
    }
    catch (...)
    {
        m_buffer->Unlock();
        throw;
    }
    // Notes the command's identity in the form WriteLocked notes it for the writer, since the two
    // are later compared byte for byte in their times.
    auto look = [&]() {
        sReply r{};
        IpcTimeToSystemTime(time, &r.time);
        r.code = command.code;
        r.writeCount = writeCount;
        m_looked = r;
    };
    // Whatever is signalled is settled now, taken or not, so that the slot
    // never stays blocked: the event is reset under the buffer's lock (the
    // writer's withdrawal looks at it under the same lock).
    Rux::Win32::ResetEvent(m_event->GetHandle());
    m_buffer->Unlock();
    if (!shaped)
    {
        // Nothing here can be read as a command: it is refused once, not
        // looked at again on every pass until the next one is signalled.
        if (codeReadable)
            look();
        return FALSE;
    }
    // A command is new when it was written again since the last one taken
    // (the block's write counter moves) or is later than it: two commands of
    // the same millisecond are both taken.
    // The buffer stores an invalid time as day 0, second 0.
    const bool timeValid = time.IsValid() && !(time.m_day == 0 && time.m_seconds == 0.0);
    // With the counter still at 7 and the same time, the command is a repeat. Counter 8 with the
    // same time, or counter 7 with a later time, is new. Until a first command is taken,
    // m_lastWriteCount is empty and nothing is a repeat.
    const bool again =
        m_lastWriteCount && *m_lastWriteCount == writeCount && m_lastTime.IsValid() && !(time - m_lastTime > 0.0);
    if (command.code == 0 || !timeValid || again)
    {
        // The command taken last, signalled once more, needs no answer; any
        // other is refused, so that its writer hears why.
        if (!again)
        {
            m_refusal = command.code == 0 ? "its code is 0, which is no command" : "its time stamp is not valid";
            look();
        }
        return FALSE;
    }
    // Only a command that is taken moves these marks; a refused one leaves them as they are.
    m_lastTime = time;
    m_lastWriteCount = writeCount;
    IpcTimeToSystemTime(time, &command.time);
    *out = command;
    look();
    return TRUE;
}

BOOL CRemoteCmd::Reply(bool taken, const std::string& reason)
{
    if (m_state != OpenReaderState || !m_looked)
        return FALSE;
    const sReply to = *m_looked;
    // Cleared before the write, so a second Reply to the same command returns FALSE, even when the
    // first could not be written.
    m_looked.reset();
    return ReplyTo(to, taken ? 1 : 0, reason);
}

std::optional<CRemoteCmd::sReply> CRemoteCmd::DeferReply(const std::string& note)
{
    if (m_state != OpenReaderState || !m_looked)
        return std::nullopt;
    const sReply to = *m_looked;
    m_looked.reset();
    // The caller keeps the returned identity for a later ReplyTo. That answer replaces this one
    // while its slot still holds it, as SameCommand does not compare taken and reason.
    ReplyTo(to, kReplyUnderWay, note);
    return to;
}

std::optional<CRemoteCmd::sReply> CRemoteCmd::TakeLooked()
{
    if (m_state != OpenReaderState)
        return std::nullopt;
    return std::exchange(m_looked, std::nullopt);
}

namespace
{
bool SameCommand(const CRemoteCmd::sReply& a, const CRemoteCmd::sReply& b)
{
    // The write counter tells apart two commands with the same code and the same millisecond.
    return a.code == b.code && a.writeCount == b.writeCount && std::memcmp(&a.time, &b.time, sizeof a.time) == 0;
}

bool HasReplyLayout(const Rux::MultiIPCBuffer& b)
{
    return b.GetBlockCount() == 2 && b.GetBlockType(0) == CRemoteCmd::kReaderBlockType &&
           b.GetRecordSize(0) == sizeof(CRemoteCmd::sReaderInfo) && b.GetCapacity(0) >= 1 &&
           b.GetBlockType(1) == CRemoteCmd::kReplyBlockType && b.GetRecordSize(1) == sizeof(CRemoteCmd::sReply) &&
           b.GetCapacity(1) >= CRemoteCmd::kReplySlots;
}
} // namespace

void CRemoteCmd::LayOutReplies(Rux::MultiIPCBuffer& b)
{
    // The reader owns this buffer: any other layout is laid out anew.
    if (HasReplyLayout(b))
        return;
    b.RemoveBlocksFrom(0);
    b.AddBlock(kReaderBlockType, sizeof(sReaderInfo), sizeof(sReaderInfo));
    b.AddBlock(kReplyBlockType, sizeof(sReply) * kReplySlots, sizeof(sReply));
    // All slots count as present from the start, since ReplyTo and ReadReply walk through them
    // whether or not they were used.
    b.SetRecordCount(1, kReplySlots);
}

void CRemoteCmd::PublishReader(bool open)
{
    // A reader that closes keeps its process in the record, marked as
    // withdrawn: its writers hear that it closes, not that it ended.
    sReaderInfo info{};
    info.pid = int32_t(::getpid());
    info.startTicks = ProcessStartTicks(info.pid);
    info.flags = open ? 0 : kReaderWithdrawn;
    try
    {
        if (!m_reply)
            m_reply = std::make_unique<CIpcBuffer>(m_replyName, 1);
        if (!m_reply->Lock())
            return;
        Rux::MultiIPCBuffer& b = m_reply->GetBuffer();
        LayOutReplies(b);
        // Another reader's record is left to it.
        sReaderInfo was{};
        std::memcpy(&was, b.GetRecordData(0, 0), sizeof was);
        // Opening takes the record over from whoever wrote it last. Closing changes it only under
        // this process's own number, so a reader started elsewhere in the meantime keeps its
        // entry.
        if (open || was.pid == info.pid || was.pid == int32_t(::getpid()))
        {
            std::memcpy(b.GetRecordData(0, 0), &info, sizeof info);
            b.SetRecordCount(0, 1);
        }
        m_reply->Unlock();
    }
    catch (const std::exception&)
    {
        m_reply.reset();
    }
}

BOOL CRemoteCmd::ReplyTo(const sReply& to, int32_t taken, const std::string& reason)
{
    if (m_state != OpenReaderState)
        return FALSE;
    // Code, time and write counter come from the command, so that its writer recognises it; the
    // outcome, the reader's number and the reason are filled in here.
    sReply reply = to;
    reply.taken = taken;
    reply.readerPid = int32_t(::getpid());
    std::memset(reply.reason, 0, sizeof reply.reason);
    // The field was zeroed and the copy leaves out its last byte, so a reason that is too long is
    // cut and still ends in a NUL.
    std::strncpy(reply.reason, reason.c_str(), sizeof reply.reason - 1);
    try
    {
        if (!m_reply)
            m_reply = std::make_unique<CIpcBuffer>(m_replyName, 1);
        if (!m_reply->Lock())
            return FALSE;
        Rux::MultiIPCBuffer& b = m_reply->GetBuffer();
        LayOutReplies(b);
        // A command answered before (under way, waiting its turn) keeps its
        // slot; a new one takes the next, round the slots.
        uint32_t slot = kReplySlots;
        for (uint32_t i = 0; i < kReplySlots && slot == kReplySlots; ++i)
        {
            sReply there;
            std::memcpy(&there, b.GetRecordData(1, i), sizeof there);
            if (SameCommand(there, reply))
                slot = i;
        }
        if (slot == kReplySlots)
        {
            // After the last slot comes slot 0 again. An answer written here is overwritten once
            // this object has answered kReplySlots further new commands.
            slot = m_nextSlot;
            m_nextSlot = (m_nextSlot + 1) % kReplySlots;
        }
        std::memcpy(b.GetRecordData(1, slot), &reply, sizeof reply);
        b.SetBlockTime(1, IpcSystemTimeToTime(reply.time));
        m_reply->Unlock();
    }
    catch (const std::exception&)
    {
        // A reply that cannot be written leaves the command as it was taken.
        m_reply.reset();
        return FALSE;
    }
    return TRUE;
}

// ---- writer

BOOL CRemoteCmd::OpenWriter()
{
    Close();
    m_event = std::make_unique<CIpcEvent>(m_eventName);
    m_buffer = std::make_unique<CIpcBuffer>(m_bufferName, 1);
    if (!m_buffer->Lock())
    {
        Close();
        return FALSE;
    }
    try
    {
        Rux::MultiIPCBuffer& b = m_buffer->GetBuffer();
        // Only a buffer without blocks is laid out, each block with room for one record. One that
        // has blocks is left as it is, and HasLayout decides at each send whether it can be used.
        if (b.GetBlockCount() == 0)
        {
            for (uint32_t i = 0; i < kBlockCount; ++i)
                b.AddBlock(kBlockTypes[i], kRecordSizes[i], kRecordSizes[i]);
            char name[kRecordSizes[kNameBlock]] = {};
            std::strncpy(name, m_bufferName.GetString(), kNameLength);
            std::memcpy(b.GetRecordData(kNameBlock, 0), name, sizeof name);
            b.SetRecordCount(kNameBlock, 1);
        }
    }
    catch (...)
    {
        m_buffer->Unlock();
        Close();
        throw;
    }
    m_buffer->Unlock();
    m_state = OpenWriterState;
    return TRUE;
}

BOOL CRemoteCmd::OpenWriter(int number)
{
    SetNames(number);
    return OpenWriter();
}

BOOL CRemoteCmd::QueueCommand(int code, SYSTEMTIME time, const void* data)
{
    if (m_state != OpenWriterState)
        return FALSE;
    sCmdData command{};
    command.time = time;
    command.code = code;
    // A non-null data must point at kDataSize readable bytes, as that many are copied whatever the
    // command uses. With null the field stays zero.
    if (data)
        std::memcpy(command.data, data, kDataSize);
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(command);
    return TRUE;
}

BOOL CRemoteCmd::QueueCommand(int code, SYSTEMTIME time, int argument)
{
    if (m_state != OpenWriterState)
        return FALSE;
    sCmdData command{};
    command.time = time;
    command.code = code;
    command.argument = argument;
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(command);
    return TRUE;
}

// Expects the buffer locked and its layout checked, since it copies without checks of its own. It
// does not signal the event; SendNext and Hand do that after it.
void CRemoteCmd::WriteLocked(const sCmdData& command)
{
    Rux::MultiIPCBuffer& b = m_buffer->GetBuffer();
    const CRUXTime time = IpcSystemTimeToTime(command.time);
    const void* parts[3] = {&command.code, &command.argument, command.data};
    const uint32_t blocks[3] = {kCodeBlock, kArgumentBlock, kDataBlock};
    const size_t sizes[3] = {4, 4, kDataSize};
    for (int k = 0; k < 3; ++k)
    {
        std::memcpy(b.GetRecordData(blocks[k], 0), parts[k], sizes[k]);
        b.SetBlockTime(blocks[k], time);
        b.SetRecordCount(blocks[k], 1);
    }
    // What the reader's answer to this command will name.
    sReply sent{};
    // The time goes to CRUXTime and back, as it does on the reader's side, and the counter is read
    // after the block was written; otherwise the answer would not match this record.
    IpcTimeToSystemTime(time, &sent.time);
    sent.code = command.code;
    sent.writeCount = b.GetBlockWriteCount(kCodeBlock);
    m_looked = sent;
}

int CRemoteCmd::SendNext()
{
    // The result 1 means sent or nothing to send. 0 means not now: no open writer, a command still
    // signalled, or a buffer that cannot be locked or has another layout. The queue keeps its
    // commands in these cases.
    if (m_state != OpenWriterState)
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (m_queue.empty())
            return 1;
    }
    if (!m_event || !m_event->GetHandle() || Rux::Win32::WaitForSingleObject(m_event->GetHandle(), 0) == WAIT_OBJECT_0)
        return 0;
    // The command leaves the queue only once it can be written: a failed lock
    // keeps it for the next try and leaves the event alone.
    if (!m_buffer->Lock())
        return 0;
    try
    {
        if (!HasLayout())
        {
            m_buffer->Unlock();
            return 0;
        }
        sCmdData command;
        {
            // ClearQueue may have emptied the queue since the first check. That check gave the
            // queue's lock back before the buffer was locked, so the two locks are not taken in
            // opposite orders.
            std::lock_guard<std::mutex> guard(m_queueLock);
            if (m_queue.empty())
            {
                m_buffer->Unlock();
                return 1;
            }
            command = m_queue.front();
            m_queue.pop_front();
        }
        WriteLocked(command);
    }
    catch (...)
    {
        m_buffer->Unlock();
        throw;
    }
    m_buffer->Unlock();
    // Signalled when the blocks are complete and the lock is free, so a reader that sees the event
    // need not wait for this writer.
    Rux::Win32::SetEvent(m_event->GetHandle());
    sched_yield();
    return 1;
}

BOOL CRemoteCmd::IsFree()
{
    if (m_state != OpenWriterState || !m_event || !m_event->GetHandle())
        return FALSE;
    // A time-out is the one result that shows the event is not signalled, so no command is waiting
    // to be looked at. A failed wait counts as not free.
    return Rux::Win32::WaitForSingleObject(m_event->GetHandle(), 0) == WAIT_TIMEOUT;
}

int CRemoteCmd::SendNow(const sCmdData& command)
{
    if (!m_buffer)
        return 0;
    if (m_buffer->Lock())
    {
        try
        {
            if (HasLayout())
                WriteLocked(command);
        }
        catch (...)
        {
            m_buffer->Unlock();
            throw;
        }
        m_buffer->Unlock();
    }
    return 1;
}

void CRemoteCmd::ClearQueue()
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    // The event goes too, so a command written but not yet looked at is dropped along with the
    // queued ones.
    if (m_event)
        Rux::Win32::ResetEvent(m_event->GetHandle());
    m_queue.clear();
}

CIpcBuffer* CRemoteCmd::ReplyView()
{
    // One view for the writer's life: a sender polls its answer, and every
    // new view of a buffer takes its lock exclusively while it maps it.
    if (m_replyView)
        return m_replyView.get();
    try
    {
        // As long as the reply buffer does not exist the result is null, and the next call asks
        // again.
        if (CIpcBuffer::Exists(m_replyName))
            m_replyView = std::make_unique<CIpcBuffer>(m_replyName, 0);
    }
    catch (const std::exception&)
    {
        m_replyView.reset();
    }
    return m_replyView.get();
}

BOOL CRemoteCmd::ReadReply(sReply* out)
{
    // In a writer m_looked names the last command written, so only the answer to that one is
    // found. FALSE covers both no answer yet and no access to the buffer.
    if (!out || !m_looked)
        return FALSE;
    CIpcBuffer* view = ReplyView();
    if (!view || !view->Lock())
        return FALSE;
    bool found = false;
    try
    {
        const Rux::MultiIPCBuffer& b = view->GetBuffer();
        if (HasReplyLayout(b))
            for (uint32_t i = 0; i < kReplySlots && !found; ++i)
            {
                sReply there;
                std::memcpy(&there, b.GetRecordData(1, i), sizeof there);
                if (SameCommand(there, *m_looked))
                {
                    *out = there;
                    found = true;
                }
            }
    }
    catch (const std::exception&)
    {
        found = false;
    }
    view->Unlock();
    // Outside input: the reason ends inside its field.
    out->reason[sizeof out->reason - 1] = '\0';
    return found ? TRUE : FALSE;
}

std::optional<CRemoteCmd::sReaderInfo> CRemoteCmd::ReadReaderRecord()
{
    CIpcBuffer* view = ReplyView();
    if (!view || !view->Lock())
        return std::nullopt;
    std::optional<sReaderInfo> info;
    try
    {
        const Rux::MultiIPCBuffer& b = view->GetBuffer();
        if (HasReplyLayout(b) && b.GetRecordCount(0) >= 1)
        {
            info.emplace();
            std::memcpy(&*info, b.GetRecordData(0, 0), sizeof *info);
        }
    }
    catch (const std::exception&)
    {
        info.reset();
    }
    view->Unlock();
    if (info && info->pid <= 0)
        info.reset();
    return info;
}

std::optional<CRemoteCmd::sReaderInfo> CRemoteCmd::ReadReaderInfo()
{
    std::optional<sReaderInfo> info = ReadReaderRecord();
    if (info && (info->flags & kReaderWithdrawn))
        info.reset();
    return info;
}

CRemoteCmd::eReader CRemoteCmd::ReaderState()
{
    const std::optional<sReaderInfo> record = ReadReaderRecord();
    if (!record)
        return eReader::None;
    // A reader that withdrew gave its lock back: its process is looked up.
    if (record->flags & kReaderWithdrawn)
        return ReaderRuns(record->pid, record->startTicks) ? eReader::Withdrawn : eReader::None;
    bool runs = false;
    // A Win32 mutex is granted again to the thread that owns it, so in the reader's own process
    // the lock would prove nothing. The process number and start time are compared instead.
    if (record->pid == int32_t(::getpid()))
        runs = ReaderRuns(record->pid, record->startTicks);
    else
    {
        try
        {
            if (!m_readerLock)
                m_readerLock =
                    std::make_unique<Rux::Win32::NamedMutex>(std::string(m_readerLockName.GetString()), false);
            const DWORD r = m_readerLock->Lock(0);
            // A time-out means that someone else holds the lock, so the reader runs. A lock
            // granted here is given back at once; OpenReader waits up to 1000 ms for it and so can
            // outlast this short probe.
            runs = r == WAIT_TIMEOUT;
            if (!runs)
                m_readerLock->Release();
        }
        catch (const std::exception&)
        {
            // Without the lock, the process is looked up by its number.
            runs = ReaderRuns(record->pid, record->startTicks);
        }
    }
    return runs ? eReader::Runs : eReader::None;
}

uint64_t CRemoteCmd::ProcessStartTicks(int32_t pid)
{
    // 0 stands for an unknown start time. When PublishReader records it, ReaderRuns goes by the
    // process number alone.
    if (pid <= 0)
        return 0;
    Rux::InFile in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces: the fields count from its end.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // In "12 (a b) S 1" the last parenthesis follows b, and S, field 3, stands two characters
    // further on. Passing 19 spaces from there leads to field 22.
    size_t at = close + 2;
    // Field 3 is the state; the start time is field 22.
    for (int field = 3; field < 22 && at < text.size(); ++field)
    {
        at = text.find(' ', at);
        if (at == std::string::npos)
            return 0;
        ++at;
    }
    return std::strtoull(text.c_str() + std::min(at, text.size()), nullptr, 10);
}

bool CRemoteCmd::ReaderRuns(int32_t pid, uint64_t startTicks)
{
    if (pid <= 0)
        return false;
    Rux::InFile in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    // An ended process that nobody reaped yet has ended all the same.
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X')
        return false;
    // Process numbers are used again, so the start time must agree as well: a record with number
    // 4711 and start 900 does not match a process 4711 that started at 1500.
    return startTicks == 0 || ProcessStartTicks(pid) == startTicks;
}

DWORD CRemoteCmd::LockWriters(DWORD milliseconds)
{
    // Holding is a yes or no, not a count: a second call returns at once, and a single
    // UnlockWriters releases the mutex.
    if (m_holdsWriters)
        return WAIT_OBJECT_0;
    try
    {
        if (!m_writers)
            m_writers = std::make_unique<Rux::Win32::NamedMutex>(m_writersName.GetString(), false);
    }
    catch (const std::exception&)
    {
        return WAIT_FAILED;
    }
    const DWORD result = m_writers->Lock(milliseconds);
    m_holdsWriters = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0;
    return result;
}

void CRemoteCmd::UnlockWriters()
{
    // Does nothing when the mutex is not held, so Close can call it in any state.
    if (m_holdsWriters && m_writers)
        m_writers->Release();
    m_holdsWriters = false;
}

BOOL CRemoteCmd::Hand(const sCmdData& command)
{
    // A command still waiting is not looked for here and would be overwritten, so the caller asks
    // IsFree first, and holds LockWriters when several writers share the buffer.
    if (m_state != OpenWriterState || !m_buffer || !m_event || !m_buffer->Lock())
        return FALSE;
    bool written = false;
    try
    {
        if (HasLayout())
        {
            WriteLocked(command);
            // Signalled inside the lock, so that a reader or a Withdraw under the same lock sees
            // the command and its signal together.
            Rux::Win32::SetEvent(m_event->GetHandle());
            written = true;
        }
    }
    catch (...)
    {
        m_buffer->Unlock();
        throw;
    }
    m_buffer->Unlock();
    return written ? TRUE : FALSE;
}

BOOL CRemoteCmd::Withdraw()
{
    if (m_state != OpenWriterState || !m_buffer || !m_event || !m_looked || !m_buffer->Lock())
        return FALSE;
    bool withdrawn = false;
    try
    {
        // Still signalled and still this writer's command: the reader has
        // not looked at it, and now never will.
        const Rux::MultiIPCBuffer& b = m_buffer->GetBuffer();
        // A different counter means that another command was written since, which is not this
        // writer's to take back. ReadCommand resets the event under the same lock, so a command is
        // either looked at or withdrawn, not both.
        if (Rux::Win32::WaitForSingleObject(m_event->GetHandle(), 0) == WAIT_OBJECT_0 && HasLayout() &&
            b.GetBlockWriteCount(kCodeBlock) == m_looked->writeCount)
        {
            Rux::Win32::ResetEvent(m_event->GetHandle());
            withdrawn = true;
        }
    }
    catch (...)
    {
        m_buffer->Unlock();
        throw;
    }
    m_buffer->Unlock();
    return withdrawn ? TRUE : FALSE;
}

bool CRemoteCmd::AnswersLastSent(const sReply& reply) const
{
    // Before anything was sent there is nothing to match, and the result is false.
    return m_looked && reply.code == m_looked->code && reply.writeCount == m_looked->writeCount &&
           std::memcmp(&reply.time, &m_looked->time, sizeof reply.time) == 0;
}
