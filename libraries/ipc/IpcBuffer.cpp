/*
 * Maps 1-based block and record numbers to the 0-based indexes of a Rux::MultiIPCBuffer and copies
 * bytes between its blocks and the caller's memory. The role fixed at construction picks the lock:
 * exclusive for the writer, shared for a reader. Reads and writes of blocks and records take no
 * lock themselves, so callers bracket them with Lock or LockWithin and Unlock. IsAvailable and
 * Exists lock on their own. A lock that cannot be had is reported as false, while bad block
 * numbers surface as exceptions.
 */
#include "libraries/ipc/IpcBuffer.h"

#include "libraries/ipc/IpcLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Blocks of this type count as full: GetBlockDataLength ignores their record count.
constexpr uint32_t kWholeBlockType = 85;
}

CRUXTime IpcSystemTimeToTime(const SYSTEMTIME& st)
{
    CRUXTime t;
    if (st.wYear == 0 && st.wMonth == 0 && st.wDay == 0)
        return t;
    // The time of day goes in as seconds since midnight: 01:02:03.500 gives 3600 + 120 + 3 + 0.5 =
    // 3723.5.
    t.SetDate(st.wYear, st.wMonth, st.wDay,
              st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond + st.wMilliseconds / 1000.0);
    return t;
}

void IpcTimeToSystemTime(const CRUXTime& time, SYSTEMTIME* st)
{
    *st = SYSTEMTIME{};
    // An invalid time leaves the all-zero date, which IpcSystemTimeToTime turns back into a
    // default time.
    if (!time.IsValid())
        return;
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, ms = 0;
    time.GetDateTimeMs(year, month, day, weekday, hour, minute, second, ms);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDayOfWeek = static_cast<WORD>(weekday);
    st->wDay = static_cast<WORD>(day);
    st->wHour = static_cast<WORD>(hour);
    st->wMinute = static_cast<WORD>(minute);
    st->wSecond = static_cast<WORD>(second);
    st->wMilliseconds = static_cast<WORD>(ms);
}

CIpcBuffer::CIpcBuffer(const CString& name, int writer)
    : m_name(name), m_writer(writer == 1), m_buffer(std::make_unique<Rux::MultiIPCBuffer>(name.GetString()))
{}

CIpcBuffer::~CIpcBuffer() = default;

uint32_t CIpcBuffer::Index(int b) const
{
    // Block 0 or below becomes an index past any buffer, which the buffer
    // refuses as an invalid block index.
    return b >= 1 ? static_cast<uint32_t>(b - 1) : UINT32_MAX;
}

BOOL CIpcBuffer::Lock()
{
    if (m_writer)
    {
        if (m_buffer->LockExclusive(kLockBound))
            return TRUE;
        Rux::IpcLogError("CIpcBuffer::Lock: could not lock " + std::string(m_name.GetString()) +
                         " for writing within " + std::to_string(kLockBound) + " ms");
        return FALSE;
    }
    if (!m_buffer->LockShared(kLockBound))
    {
        Rux::IpcLogError("CIpcBuffer::Lock: could not lock " + std::string(m_name.GetString()) +
                         " for reading within " + std::to_string(kLockBound) + " ms");
        return FALSE;
    }
    // The count can throw while the shared lock is held. The caller would then have no TRUE to
    // pair with Unlock, so the lock is dropped before rethrowing.
    bool hasBlocks = false;
    try
    {
        hasBlocks = m_buffer->GetBlockCount() > 0;
    }
    catch (...)
    {
        m_buffer->Unlock();
        throw;
    }
    if (!hasBlocks)
    {
        m_buffer->Unlock();
        return FALSE;
    }
    return TRUE;
}

BOOL CIpcBuffer::LockWithin(DWORD ms)
{
    // Unlike Lock, this gives a reader TRUE even when the buffer has no block yet.
    return (m_writer ? m_buffer->LockExclusive(ms) : m_buffer->LockShared(ms)) ? TRUE : FALSE;
}

BOOL CIpcBuffer::Unlock()
{
    m_buffer->Unlock();
    return TRUE;
}

BOOL CIpcBuffer::IsAvailable()
{
    // A lock already held is used and stays held; otherwise one is taken for the count and
    // released on every way out.
    if (m_buffer->IsLocked())
        return m_buffer->GetBlockCount() > 0;
    const bool locked = m_writer ? m_buffer->LockExclusive(kLockBound) : m_buffer->LockShared(kLockBound);
    if (!locked)
        return FALSE;
    bool available = false;
    try
    {
        available = m_buffer->GetBlockCount() > 0;
    }
    catch (...)
    {
        m_buffer->Unlock();
        throw;
    }
    m_buffer->Unlock();
    return available ? TRUE : FALSE;
}

int CIpcBuffer::ReadRecord(int b, int r, void* dst)
{
    const Rux::MultiIPCBuffer& buffer = *m_buffer;
    const uint32_t i = Index(b);
    // Copies a whole record, so dst needs room for the block's record size.
    std::memcpy(dst, buffer.GetRecordData(i, r >= 1 ? r - 1 : UINT32_MAX), buffer.GetRecordSize(i));
    // The slot exists (or the read above threw); whether it holds a record the
    // writer put there is the records-in-use count's to say.
    return uint32_t(r) <= buffer.GetRecordCount(i) ? 1 : 0;
}

int CIpcBuffer::WriteRecord(int b, int r, const void* src)
{
    const uint32_t i = Index(b);
    void* dst = m_buffer->GetRecordData(i, r >= 1 ? r - 1 : UINT32_MAX);
    // The records-in-use count is not raised here, so ReadRecord still returns 0 for a slot beyond
    // it.
    std::memcpy(dst, src, m_buffer->GetRecordSize(i));
    return 1;
}

int CIpcBuffer::WriteRecordGrow(int b, int r, const void* src, UINT length)
{
    const uint32_t i = Index(b);
    // A longer record widens every slot: 10 slots at a new length of 64 need 640 bytes. A shorter
    // one keeps the record size, and the slot's tail keeps its old bytes.
    if (m_buffer->GetRecordSize(i) < length)
    {
        uint64_t slots = m_buffer->GetCapacity(i);
        if (slots == 0)
            slots = 1; // an empty block grows to hold one record
        // Computed in 64 bits so an oversized product is caught, not wrapped: 70000 slots of 70000
        // bytes make 4,900,000,000, above UINT32_MAX.
        const uint64_t size = slots * length;
        if (size > UINT32_MAX)
            throw Rux::IpcBuffer::ResizeError(size, "the size does not fit 32 bits");
        m_buffer->ResizeBlock(i, static_cast<uint32_t>(size), false);
        // Set after the resize, so a resize that throws leaves the old record size in force.
        m_buffer->SetRecordSize(i, length);
    }
    std::memcpy(m_buffer->GetRecordData(i, r >= 1 ? r - 1 : UINT32_MAX), src, length);
    return 1;
}

UINT CIpcBuffer::GetBlockDataLength(int b)
{
    // Without a lock the length is 0, and ReadBlock then copies nothing.
    if (!m_buffer->IsLocked())
        return 0;
    const Rux::MultiIPCBuffer& buffer = *m_buffer;
    const uint32_t i = Index(b);
    buffer.GetBlockData(i); // a block outside the mapping raises, before callers size copies by it
    const uint32_t size = buffer.GetBlockSize(i);
    if (buffer.GetBlockType(i) == kWholeBlockType)
        return size;
    // Records in use come from the writer: never more than the block holds.
    const uint64_t used = static_cast<uint64_t>(buffer.GetRecordCount(i)) * buffer.GetRecordSize(i);
    // Five records of 100 bytes in a 400-byte block give 400.
    return static_cast<UINT>(std::min<uint64_t>(used, size));
}

int CIpcBuffer::ReadBlock(int b, void* dst)
{
    const UINT length = GetBlockDataLength(b);
    if (length > 0)
    {
        const Rux::MultiIPCBuffer& buffer = *m_buffer;
        std::memcpy(dst, buffer.GetBlockData(Index(b)), length);
    }
    return 1;
}

int CIpcBuffer::WriteBlock(int b, const void* src, UINT length)
{
    const uint32_t i = Index(b);
    // Longer data is cut to the block's size and still returns 1; a caller that needs all of it
    // grows the block first, as CIpcObjectBuffer::Publish does.
    const UINT n = std::min(length, m_buffer->GetBlockSize(i));
    void* dst = m_buffer->GetBlockData(i);
    if (n > 0)
        std::memcpy(dst, src, n);
    return 1;
}

int CIpcBuffer::WriteBlockAt(int b, UINT offset, const void* src, UINT length)
{
    const uint32_t i = Index(b);
    // The 64-bit sum cannot wrap. Offset 90 plus length 20 in a 100-byte block throws before
    // anything is copied, where WriteBlock would cut.
    if (static_cast<uint64_t>(offset) + length > m_buffer->GetBlockSize(i))
        throw std::out_of_range("IPCBuffer: Write outside the block");
    auto* dst = static_cast<uint8_t*>(m_buffer->GetBlockData(i));
    if (length > 0)
        std::memcpy(dst + offset, src, length);
    return 1;
}

int CIpcBuffer::GrowBlock(int b, UINT size)
{
    m_buffer->ResizeBlock(Index(b), size, true);
    return 1;
}

int CIpcBuffer::AddBlocks(int count, const int* types, const int* sizes, const int* recordSizes)
{
    // A count of zero or less adds nothing and just returns the current number of blocks.
    if (count > 0)
        m_buffer->AddBlocks(static_cast<uint32_t>(count), types, sizes, recordSizes);
    return static_cast<int>(m_buffer->GetBlockCount());
}

int CIpcBuffer::RemoveBlocksFrom(int b)
{
    const uint32_t i = Index(b);
    if (i == UINT32_MAX)
        throw std::out_of_range("IPCBuffer: Invalid block index");
    m_buffer->RemoveBlocksFrom(i);
    return 1;
}

int CIpcBuffer::ClearBlocks()
{
    // Zeroes the data bytes alone; the blocks, their sizes and their record counts are not changed
    // here.
    const uint32_t n = m_buffer->GetBlockCount();
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint32_t size = m_buffer->GetBlockSize(i);
        void* data = m_buffer->GetBlockData(i);
        if (size > 0)
            std::memset(data, 0, size);
    }
    return static_cast<int>(n);
}

int CIpcBuffer::GetLastRecordNumber(int b)
{
    const Rux::MultiIPCBuffer& buffer = *m_buffer;
    const uint32_t i = Index(b);
    if (buffer.GetRecordCount(i) == 0)
        return 0;
    if (!buffer.IsRingBlock(i))
        return static_cast<int>(buffer.GetRecordCount(i));
    const uint32_t latest = buffer.GetLatestRecordIndex(i);
    // An index equal to the capacity means no latest record: with capacity 8, index 7 gives record
    // 8 and index 8 gives 0.
    return latest == buffer.GetCapacity(i) ? 0 : static_cast<int>(latest + 1);
}

CRUXTime CIpcBuffer::GetBufferTime()
{
    return m_buffer->GetTime();
}

void CIpcBuffer::GetBufferTime(SYSTEMTIME* st)
{
    IpcTimeToSystemTime(m_buffer->GetTime(), st);
}

CRUXTime CIpcBuffer::GetBlockTime(int b)
{
    return m_buffer->GetBlockTime(Index(b));
}

void CIpcBuffer::GetBlockTime(int b, SYSTEMTIME* st)
{
    IpcTimeToSystemTime(m_buffer->GetBlockTime(Index(b)), st);
}

void CIpcBuffer::SetBlockTime(int b, const SYSTEMTIME* st)
{
    m_buffer->SetBlockTime(Index(b), IpcSystemTimeToTime(*st));
}

void CIpcBuffer::SetBlockTimeNow(int b)
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    SetBlockTime(b, &st);
}

int CIpcBuffer::CopyBytes(void* dst, const void* src, int length)
{
    if (length > 0)
        std::memcpy(dst, src, static_cast<size_t>(length));
    return 1;
}

bool CIpcBuffer::Exists(const CString& name)
{
    // Uses its own client, so no lock is needed beforehand. A lock not had within 1000 ms, or a
    // buffer without blocks, counts as not existing.
    Rux::MultiIPCBuffer buffer(name.GetString());
    if (!buffer.LockShared(1000))
        return false;
    bool exists = false;
    try
    {
        exists = buffer.GetBlockCount() > 0;
    }
    catch (const std::exception&)
    {
        exists = false;
    }
    buffer.Unlock();
    return exists;
}
