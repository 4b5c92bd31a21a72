#pragma once
// Client of one named buffer: knows whether this process writes the buffer
// (locks exclusive) or reads it (locks shared), and counts blocks and records
// from 1.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/mfc/CString.h"
#include "platform/win32/SystemTime.h"
#include "platform/win32/Types.h"

#include <memory>

class CIpcBuffer
{
public:
    // Opens or creates the buffer; the writer is the process that creates and
    // fills its blocks (writer == 1). Throws what the buffer throws.
    CIpcBuffer(const CString& name, int writer);
    ~CIpcBuffer();
    CIpcBuffer(const CIpcBuffer&) = delete;
    CIpcBuffer& operator=(const CIpcBuffer&) = delete;

    // Lock waits are bounded: a peer that keeps the lock this long is logged
    // and the lock fails, instead of hanging the caller.
    static constexpr DWORD kLockBound = 10000;

    // Writer: exclusive. Reader: shared, and false when the buffer has no
    // block yet (the writer has not filled it). Pair every true with Unlock.
    BOOL Lock();
    // The same lock, waited for at most `ms` and failing without a word: for
    // a caller that looks again soon and says itself what holds it.
    BOOL LockWithin(DWORD ms);
    BOOL Unlock();
    BOOL IsAvailable();

    // Copies record r of block b (the block's record size in bytes). 1 when the
    // record is one of the block's records in use, 0 when it lies beyond them
    // (the slot's bytes are copied all the same); throws std::out_of_range for
    // a block or record slot that does not exist.
    int ReadRecord(int b, int r, void* dst);
    int WriteRecord(int b, int r, const void* src);
    int WriteRecordGrow(int b, int r, const void* src, UINT length);
    int ReadBlock(int b, void* dst);
    UINT GetBlockDataLength(int b);
    int WriteBlock(int b, const void* src, UINT length);
    int WriteBlockAt(int b, UINT offset, const void* src, UINT length);
    int GrowBlock(int b, UINT size);
    int AddBlocks(int count, const int* types, const int* sizes, const int* recordSizes);
    int RemoveBlocksFrom(int b);
    int ClearBlocks();
    int GetLastRecordNumber(int b);

    CRUXTime GetBufferTime();
    void GetBufferTime(SYSTEMTIME* st);
    CRUXTime GetBlockTime(int b);
    void GetBlockTime(int b, SYSTEMTIME* st);
    void SetBlockTime(int b, const SYSTEMTIME* st);
    void SetBlockTimeNow(int b);

    static int CopyBytes(void* dst, const void* src, int length);
    static bool Exists(const CString& name);

    const CString& GetName() const { return m_name; }
    bool IsWriter() const { return m_writer; }
    Rux::MultiIPCBuffer& GetBuffer() { return *m_buffer; }

private:
    uint32_t Index(int b) const;

    CString m_name;
    bool m_writer;
    std::unique_ptr<Rux::MultiIPCBuffer> m_buffer;
};

// SYSTEMTIME (UTC) <-> time value; the all-zero date is the invalid time.
CRUXTime IpcSystemTimeToTime(const SYSTEMTIME& st);
void IpcTimeToSystemTime(const CRUXTime& time, SYSTEMTIME* st);
