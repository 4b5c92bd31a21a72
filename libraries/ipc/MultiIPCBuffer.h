#pragma once
// Named shared memory of typed blocks. A buffer is known by its name alone;
// it never grows in place but moves to a new, larger mapping (a generation),
// and every process catches up with the move the next time it takes the
// buffer's lock.
//
// Layout of the data mapping (little-endian, shared with the modules): a
// 24-byte header, one 56-byte descriptor per block, then the blocks' data back
// to back. The management mapping N + "_MNGT" holds the current size and
// generation; generation g lives in the mapping N + "_" + g.
//
// Everything a peer process wrote is checked before use: a header or
// descriptor that does not fit the mapping raises IpcBuffer::FormatError.
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/NamedRWLock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace Rux
{

namespace IpcBuffer
{

class ResizeError : public std::runtime_error
{
public:
    ResizeError(uint64_t requestedSize, const std::string& reason);
};

class AddError : public std::runtime_error
{
public:
    // format holds %1% for the message of the failure beneath.
    AddError(const std::string& format, const std::string& reason);
};

// The shared bytes contradict themselves or their mapping (a faulty peer).
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace IpcBuffer

struct sIpcBufferHeader
{
    uint32_t blockCount;
    uint32_t changeCounter;
    int32_t mjd;
    uint32_t reserved;
    double seconds;
};
static_assert(sizeof(sIpcBufferHeader) == 24);
static_assert(offsetof(sIpcBufferHeader, blockCount) == 0);
static_assert(offsetof(sIpcBufferHeader, changeCounter) == 4);
static_assert(offsetof(sIpcBufferHeader, mjd) == 8);
static_assert(offsetof(sIpcBufferHeader, seconds) == 16);

struct sIpcBlockInfo
{
    uint32_t type;
    uint32_t size;
    uint32_t writeCount;
    uint32_t reserved1;
    int32_t mjd;
    uint32_t reserved2;
    double seconds;
    uint32_t recordsInUse;
    uint32_t nextRingIndex;
    uint32_t recordSize;
    uint32_t flags;
    uint32_t dataOffset;
    uint32_t reserved3;
};
static_assert(sizeof(sIpcBlockInfo) == 56);
static_assert(offsetof(sIpcBlockInfo, size) == 4);
static_assert(offsetof(sIpcBlockInfo, writeCount) == 8);
static_assert(offsetof(sIpcBlockInfo, mjd) == 16);
static_assert(offsetof(sIpcBlockInfo, seconds) == 24);
static_assert(offsetof(sIpcBlockInfo, recordsInUse) == 32);
static_assert(offsetof(sIpcBlockInfo, nextRingIndex) == 36);
static_assert(offsetof(sIpcBlockInfo, recordSize) == 40);
static_assert(offsetof(sIpcBlockInfo, flags) == 44);
static_assert(offsetof(sIpcBlockInfo, dataOffset) == 48);

inline constexpr uint32_t kIpcRingFlag = 1;

// The lock and the current data mapping of a buffer.
class BaseIPCBuffer
{
public:
    explicit BaseIPCBuffer(const std::string& name);
    virtual ~BaseIPCBuffer();
    BaseIPCBuffer(const BaseIPCBuffer&) = delete;
    BaseIPCBuffer& operator=(const BaseIPCBuffer&) = delete;

    NamedRWLock& GetLock() { return m_lock; }

protected:
    NamedRWLock m_lock;
    std::unique_ptr<NamedMapping> m_data;
    uint32_t m_viewSize = 0; // bytes of m_data in use (the size it was mapped with)
};

// Adds the management mapping and the moves between generations.
class ResizableIPCBuffer : public BaseIPCBuffer, public virtual ILockable
{
public:
    explicit ResizableIPCBuffer(const std::string& name);
    ~ResizableIPCBuffer() override;

    uint32_t GetSize() const;
    void SetSize(uint32_t size);
    uint32_t GetGeneration() const;
    void IncrementGeneration();
    std::string GetDataName() const;
    std::string GetNextDataName() const;
    const std::string& GetName() const { return m_name; }

    // Moves to the current generation when another process has moved the
    // buffer on; true when the view changed.
    bool Remap();
    // Moves the buffer to a new generation of newSize bytes, keeping the
    // leading bytes.
    void Resize(uint32_t newSize);

    bool LockExclusive(DWORD timeout) override;
    bool LockShared(DWORD timeout) override;
    bool Unlock() override;
    bool IsLocked() override;

protected:
    struct Management
    {
        uint32_t size;
        uint32_t generation;
    };
    Management* Mngt() const { return static_cast<Management*>(m_mngt->data()); }
    void* View() const { return m_data ? m_data->data() : nullptr; }
    // Makes (or opens stale debris of) the mapping of the next generation;
    // throws ResizeError.
    std::unique_ptr<NamedMapping> MakeNextMapping(uint64_t newSize);
    virtual void OnViewChanged() {}

    std::unique_ptr<NamedMapping> m_mngt;
    std::string m_name;
    uint32_t m_seenGeneration = 0;
};

// The header, descriptors and block data in the current view.
class MultiIPCBuffer : public ResizableIPCBuffer, public virtual ILockable
{
public:
    // Opens the buffer of that name, or creates it empty. Throws
    // std::runtime_error when the objects cannot be made or the buffer's lock
    // cannot be had within a long bound (a peer that holds it for seconds).
    explicit MultiIPCBuffer(const std::string& name);
    ~MultiIPCBuffer() override;

    // Bound of the construction's lock wait, in milliseconds.
    static constexpr DWORD kConstructionLockTimeout = 10000;

    // Makes the mapping of the next generation current; the caller copies
    // what it needs from the returned previous mapping and frees it.
    std::unique_ptr<NamedMapping> GrowMapping(uint32_t newSize);

    uint32_t AddBlock(uint32_t type, uint32_t size, uint32_t recordSize);
    uint32_t AddRingBlock(uint32_t type, uint32_t size, uint32_t recordSize);
    void RemoveBlock(uint32_t index);
    // Several blocks at once, with one move to a new generation instead of one
    // per block; the bytes, counters and offsets come out as `count` calls of
    // AddBlock (or RemoveBlock(index) until `index` is the count) leave them.
    // Blocks that would take the size past 32 bits are refused after the ones
    // before them were added, as with AddBlock one by one.
    uint32_t AddBlocks(uint32_t count, const int* types, const int* sizes, const int* recordSizes);
    void RemoveBlocksFrom(uint32_t index);
    void ResizeBlock(uint32_t index, uint32_t newSize, bool keepRecordSize);

    uint32_t GetBlockCount() const;
    uint32_t GetChangeCounter() const;
    CRUXTime GetTime() const;
    uint32_t GetHeaderSize() const;
    uint32_t FindBlock(uint32_t type) const;

    uint32_t GetBlockType(uint32_t i) const;
    // Size and capacity are checked against the mapping like the data
    // (IpcBuffer::FormatError for a block that lies outside it).
    uint32_t GetBlockSize(uint32_t i) const;
    CRUXTime GetBlockTime(uint32_t i) const;
    uint32_t GetBlockWriteCount(uint32_t i) const;
    bool IsRingBlock(uint32_t i) const;
    uint32_t GetRecordSize(uint32_t i) const;
    uint32_t GetRecordCount(uint32_t i) const;
    uint32_t GetCapacity(uint32_t i) const;
    uint32_t GetLatestRecordIndex(uint32_t i) const;
    const sIpcBlockInfo* GetBlockInfo(uint32_t i) const;

    void SetBlockTime(uint32_t i, const CRUXTime& time);
    // A record size of 0 is refused (std::invalid_argument).
    void SetRecordSize(uint32_t i, uint32_t recordSize);
    void SetRecordCount(uint32_t i, uint32_t count);

    // Block data; the record forms check r against the block's capacity
    // (std::out_of_range "IPCBuffer: Invalid record index").
    const void* GetBlockData(uint32_t i) const;
    void* GetBlockData(uint32_t i);
    const void* GetRecordData(uint32_t i, uint32_t r) const;
    void* GetRecordData(uint32_t i, uint32_t r);

    void AddRingRecord(uint32_t i, const void* data, uint32_t length);
    void AddRingRecord(uint32_t i, const void* data, uint32_t length, const void* data2, uint32_t length2);

    bool LockExclusive(DWORD timeout) override;
    bool LockShared(DWORD timeout) override;
    bool Unlock() override;
    bool IsLocked() override;

    // The whole current view, for tools that decode it (size in bytes).
    const void* GetView() const { return View(); }
    uint32_t GetViewSize() const { return m_viewSize; }

protected:
    void OnViewChanged() override;

private:
    const sIpcBufferHeader* Header() const;
    sIpcBufferHeader* MutableHeader();
    const sIpcBlockInfo* Info(uint32_t i) const;
    // Counts a write of the block while the lock is held exclusive.
    sIpcBlockInfo* MutableInfo(uint32_t i);
    void CountWrite(sIpcBlockInfo* info);
    // Start of block i's data in the view, checked against the view.
    uint8_t* BlockBytes(uint32_t i) const { return BlockBytesOf(i, Info(i)); }
    uint8_t* BlockBytesOf(uint32_t i, const sIpcBlockInfo* info) const;
    // Record r of block i, checked as GetCapacity and BlockBytes check it,
    // with one look at the header and the block table: a record is the unit
    // most callers move under a lock of its own.
    uint8_t* RecordBytes(uint32_t i, uint32_t r, const sIpcBlockInfo*& info) const;

    sIpcBufferHeader* m_header = nullptr;
    bool m_modified = false;
};

} // namespace Rux
