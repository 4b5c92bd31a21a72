/*
 * Keeps a list of typed data blocks in named shared memory that several processes lock, read and
 * write. A small management mapping holds the size and a generation number; the data lies in a
 * mapping named after the generation, and a change of size makes a new mapping. Taking the lock
 * remaps when another process has moved on, so pointers into the buffer can go stale at the next
 * lock or change of size. The data mapping holds a header, the block descriptors and then the
 * blocks' bytes. Callers lock, use the block methods and unlock, which raises the change counter
 * after writes.
 */
#include "libraries/ipc/MultiIPCBuffer.h"

#include "libraries/ipc/IpcLog.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cstring>
#include <utility>
#include <vector>

namespace Rux
{

namespace IpcBuffer
{

ResizeError::ResizeError(uint64_t requestedSize, const std::string& reason)
    : std::runtime_error(
          (boost::format("Failed to create shared memory with size %1%: %2%") % requestedSize % reason).str())
{}

// The format must refer to the reason as %1% and to no other argument, because boost::format
// throws when the number of arguments does not match.
AddError::AddError(const std::string& format, const std::string& reason)
    : std::runtime_error((boost::format(format) % reason).str())
{}

} // namespace IpcBuffer

namespace
{

constexpr uint32_t kHeaderSize = sizeof(sIpcBufferHeader);
constexpr uint32_t kInfoSize = sizeof(sIpcBlockInfo);

// Gives the start of the data area, behind the header and one descriptor per block. The sum is
// done in 64 bits so that a large block count read from shared memory cannot wrap to a small value
// before it is compared with the view size.
uint64_t HeaderSizeOf(uint64_t blocks)
{
    return kHeaderSize + kInfoSize * blocks;
}

uint8_t* Bytes(NamedMapping& m)
{
    return static_cast<uint8_t*>(m.data());
}

[[noreturn]] void ThrowInvalidBlock()
{
    throw std::out_of_range("IPCBuffer: Invalid block index");
}

[[noreturn]] void ThrowInvalidRecord()
{
    throw std::out_of_range("IPCBuffer: Invalid record index");
}

} // namespace

// ---------------------------------------------------------------- BaseIPCBuffer

BaseIPCBuffer::BaseIPCBuffer(const std::string& name) : m_lock(name)
{}

BaseIPCBuffer::~BaseIPCBuffer() = default;

// ----------------------------------------------------------- ResizableIPCBuffer

ResizableIPCBuffer::ResizableIPCBuffer(const std::string& name) : BaseIPCBuffer(name), m_name(name)
{
    m_mngt = std::make_unique<NamedMapping>(name + "_MNGT", static_cast<DWORD>(sizeof(Management)), 0, nullptr);
}

ResizableIPCBuffer::~ResizableIPCBuffer()
{
    // The current generation outlives this object while others hold the
    // buffer (a writer may end right after filling it); the last holder of
    // the buffer takes it along, and superseded generations go with their
    // last holder.
    const bool last = m_mngt->TryTakeLastHold();
    const bool holdsCurrent = m_data && m_seenGeneration == GetGeneration();
    if (m_data)
        m_data->SetRemoveOnLastClose(!holdsCurrent || last);
    // The view is closed while the management mapping is still open, because the check below reads
    // the size and the generation from there.
    m_data.reset();
    // A last holder that never caught up with the latest growth (a reader
    // whose writer grew the buffer and ended) does not hold the current
    // generation, which nobody else would remove.
    if (last && !holdsCurrent && GetSize() != 0)
        RemoveNamedMapping(GetDataName());
    m_mngt.reset();
}

uint32_t ResizableIPCBuffer::GetSize() const
{
    return Mngt()->size;
}

void ResizableIPCBuffer::SetSize(uint32_t size)
{
    Mngt()->size = size;
}

uint32_t ResizableIPCBuffer::GetGeneration() const
{
    return Mngt()->generation;
}

void ResizableIPCBuffer::IncrementGeneration()
{
    ++Mngt()->generation;
}

// The generation is part of the name so that the old and the new mapping can exist side by side
// while data is copied. For a buffer X at generation 3 the current mapping is X_3 and the next one
// X_4.
std::string ResizableIPCBuffer::GetDataName() const
{
    return m_name + "_" + std::to_string(GetGeneration());
}

std::string ResizableIPCBuffer::GetNextDataName() const
{
    return m_name + "_" + std::to_string(GetGeneration() + 1);
}

// Brings this object's view in line with the published generation and tells whether it had to
// change. The lock must be held, since size and generation are separate fields that have to belong
// together.
bool ResizableIPCBuffer::Remap()
{
    const uint32_t generation = GetGeneration();
    if (generation == m_seenGeneration)
        return false;
    if (m_data)
        m_data->SetRemoveOnLastClose(true); // superseded
    m_data.reset();
    m_viewSize = 0;
    try
    {
        const uint32_t size = GetSize();
        if (size != 0)
        {
            m_data = std::make_unique<NamedMapping>(GetDataName(), size, 0, nullptr);
            m_data->SetRemoveOnLastClose(false);
            m_viewSize = size;
        }
        // Noted only once the mapping has succeeded. If it throws, the generation still counts as
        // unseen and the next lock tries again.
        m_seenGeneration = generation;
    }
    catch (...)
    {
        // The old view is already closed at this point, so pointers derived from it have to be
        // dropped before the exception leaves.
        OnViewChanged();
        throw;
    }
    OnViewChanged();
    return true;
}

// Creates the next generation's mapping without publishing it. Generation, size and current view
// stay as they are until the caller switches over, so a failure here leaves the buffer usable at
// its old size.
std::unique_ptr<NamedMapping> ResizableIPCBuffer::MakeNextMapping(uint64_t newSize)
{
    if (newSize > UINT32_MAX)
        throw IpcBuffer::ResizeError(newSize, "the size does not fit 32 bits");
    if (newSize == 0)
        throw IpcBuffer::ResizeError(newSize, "a buffer cannot be empty");
    const std::string name = GetNextDataName();
    // Generations only grow under the exclusive lock, so a mapping of the next
    // generation can only be left over from a process that died growing it.
    RemoveNamedMapping(name);
    try
    {
        auto mapping = std::make_unique<NamedMapping>(name, static_cast<DWORD>(newSize), 0, nullptr);
        mapping->SetRemoveOnLastClose(false);
        return mapping;
    }
    catch (const std::exception& e)
    {
        throw IpcBuffer::ResizeError(newSize, e.what());
    }
}

// Changes the size and treats the content as plain bytes. The exclusive lock is neither taken nor
// checked here; the caller must hold it, or other processes could read a half-made switch.
void ResizableIPCBuffer::Resize(uint32_t newSize)
{
    const uint32_t oldSize = GetSize();
    if (newSize == oldSize)
        return;
    auto next = MakeNextMapping(newSize);
    IncrementGeneration();
    SetSize(newSize);
    m_seenGeneration = GetGeneration();
    if (m_data)
    {
        // Growing from 100 to 160 bytes copies 100, shrinking from 100 to 60 copies 60. The view
        // size is a third bound that keeps the read inside what this process has mapped.
        std::memcpy(next->data(), m_data->data(), std::min<size_t>({oldSize, newSize, m_viewSize}));
        m_data->SetRemoveOnLastClose(true);
    }
    m_data = std::move(next);
    m_viewSize = newSize;
    OnViewChanged();
}

bool ResizableIPCBuffer::LockExclusive(DWORD timeout)
{
    if (!m_lock.LockExclusive(timeout))
        return false;
    try
    {
        Remap();
    }
    catch (...)
    {
        // The caller gets an exception and will not unlock, so the lock has to be given back here
        // or other processes would keep waiting for it.
        m_lock.UnlockExclusive();
        throw;
    }
    return true;
}

// Remapping is possible under a shared lock too: it reads the management mapping and changes only
// this object's own view.
bool ResizableIPCBuffer::LockShared(DWORD timeout)
{
    if (!m_lock.LockShared(timeout))
        return false;
    try
    {
        Remap();
    }
    catch (...)
    {
        m_lock.UnlockShared();
        throw;
    }
    return true;
}

// Releases whichever kind of lock is held and returns false when there is none.
bool ResizableIPCBuffer::Unlock()
{
    if (m_lock.IsShared())
    {
        m_lock.UnlockShared();
        return true;
    }
    if (m_lock.IsExclusive())
    {
        m_lock.UnlockExclusive();
        return true;
    }
    return false;
}

bool ResizableIPCBuffer::IsLocked()
{
    return m_lock.IsLocked();
}

// --------------------------------------------------------------- MultiIPCBuffer

MultiIPCBuffer::MultiIPCBuffer(const std::string& name) : ResizableIPCBuffer(name)
{
    // The lock is exclusive because two processes opening the same name at once could otherwise
    // both find a size of 0 and both set up the first generation.
    if (!m_lock.LockExclusive(kConstructionLockTimeout))
    {
        IpcLogError("MultiIPCBuffer: could not lock buffer " + name + " within " +
                    std::to_string(kConstructionLockTimeout) + " ms");
        throw std::runtime_error("IPCBuffer: Could not lock buffer " + name);
    }
    try
    {
        Remap();
        // A size of 0 means that the buffer has not been set up yet. Otherwise the existing
        // content is kept and only mapped.
        if (GetSize() == 0)
        {
            const std::string first = GetNextDataName();
            RemoveNamedMapping(first);
            auto mapping = std::make_unique<NamedMapping>(first, kHeaderSize, 0, nullptr);
            mapping->SetRemoveOnLastClose(false);
            auto* h = static_cast<sIpcBufferHeader*>(mapping->data());
            *h = sIpcBufferHeader{0, 0, 0, 0, -1.0};
            m_data = std::move(mapping);
            m_viewSize = kHeaderSize;
            // Generation and size are published after the mapping has been created and its header
            // filled. If an earlier step throws, the size is still 0 and the next process to open
            // the buffer starts over.
            IncrementGeneration();
            SetSize(kHeaderSize);
            m_seenGeneration = GetGeneration();
            OnViewChanged();
        }
    }
    catch (...)
    {
        m_lock.UnlockExclusive();
        throw;
    }
    m_lock.UnlockExclusive();
    m_modified = false;
}

MultiIPCBuffer::~MultiIPCBuffer() = default;

// Must run after each change of the view, because m_header points into it. A view too short for
// the header gives null, which Header reports as a FormatError.
void MultiIPCBuffer::OnViewChanged()
{
    m_header = (m_data && m_viewSize >= kHeaderSize) ? static_cast<sIpcBufferHeader*>(m_data->data()) : nullptr;
}

// The block count lies in shared memory that other processes write, so it is compared with the
// view on each call. After that, a descriptor with an index below the count is known to lie inside
// the view.
const sIpcBufferHeader* MultiIPCBuffer::Header() const
{
    if (!m_header)
        throw IpcBuffer::FormatError("IPCBuffer: " + m_name + " has no data");
    if (HeaderSizeOf(m_header->blockCount) > m_viewSize)
        throw IpcBuffer::FormatError("IPCBuffer: " + m_name + " has more block descriptors than its mapping holds");
    return m_header;
}

sIpcBufferHeader* MultiIPCBuffer::MutableHeader()
{
    Header();
    return m_header;
}

const sIpcBlockInfo* MultiIPCBuffer::Info(uint32_t i) const
{
    const sIpcBufferHeader* h = Header();
    if (i >= h->blockCount)
        ThrowInvalidBlock();
    return reinterpret_cast<const sIpcBlockInfo*>(reinterpret_cast<const uint8_t*>(h) + kHeaderSize) + i;
}

// Asking for a writable descriptor already counts as a write under the exclusive lock, even if the
// caller then changes nothing. Use Info for plain reads.
sIpcBlockInfo* MultiIPCBuffer::MutableInfo(uint32_t i)
{
    auto* info = const_cast<sIpcBlockInfo*>(Info(i));
    CountWrite(info);
    return info;
}

void MultiIPCBuffer::CountWrite(sIpcBlockInfo* info)
{
    // Only a writer changes the block; readers are handed it unchanged.
    if (m_lock.IsExclusive())
    {
        ++info->writeCount;
        m_modified = true;
    }
}

// dataOffset counts from the end of the descriptors, not from the start of the mapping, so adding
// a descriptor moves the data without changing stored offsets. The info must come from Info, whose
// header check this method relies on when it uses m_header directly.
uint8_t* MultiIPCBuffer::BlockBytesOf(uint32_t i, const sIpcBlockInfo* info) const
{
    const uint64_t start = HeaderSizeOf(m_header->blockCount) + info->dataOffset;
    if (start + info->size > m_viewSize)
        throw IpcBuffer::FormatError("IPCBuffer: block " + std::to_string(i) + " of " + m_name +
                                     " lies outside its mapping");
    return reinterpret_cast<uint8_t*>(m_header) + start;
}

// Switches to a new mapping of the given size, which may also be smaller, and hands back the old
// one. The new mapping is not filled here: callers copy from the old one and must keep it alive
// until they are done. Since m_header now points into the new mapping, old counts, sizes and
// offsets have to be read before the call.
std::unique_ptr<NamedMapping> MultiIPCBuffer::GrowMapping(uint32_t newSize)
{
    auto next = MakeNextMapping(newSize);
    IncrementGeneration();
    SetSize(newSize);
    m_seenGeneration = GetGeneration();
    std::unique_ptr<NamedMapping> previous = std::move(m_data);
    if (previous)
        previous->SetRemoveOnLastClose(true);
    m_data = std::move(next);
    m_viewSize = newSize;
    OnViewChanged();
    return previous;
}

uint32_t MultiIPCBuffer::AddBlock(uint32_t type, uint32_t size, uint32_t recordSize)
{
    const uint32_t n = GetBlockCount();
    const uint64_t H = HeaderSizeOf(n);
    const uint64_t S = m_viewSize;
    const uint64_t D = S - H;
    const uint64_t total = S + kInfoSize + size;
    if (total > UINT32_MAX)
        throw IpcBuffer::ResizeError(total, "the size does not fit 32 bits");
    // GetBlockCount has thrown if there was no view, so there is a previous mapping to copy from.
    auto old = GrowMapping(static_cast<uint32_t>(total));
    uint8_t* from = Bytes(*old);
    uint8_t* to = Bytes(*m_data);
    std::memcpy(to, from, H);
    sIpcBlockInfo info{};
    info.type = type;
    info.size = size;
    info.seconds = -1.0;
    // Without a given record size the whole block is one record.
    info.recordSize = recordSize ? recordSize : size;
    // The new data goes behind the existing data. With two blocks holding 100 bytes together, D is
    // 100, so the new block gets index 2 and offset 100.
    info.dataOffset = static_cast<uint32_t>(D);
    std::memcpy(to + H, &info, kInfoSize);
    std::memcpy(to + H + kInfoSize, from + H, D);
    ++m_header->blockCount;
    ++m_header->changeCounter;
    m_modified = true;
    return n;
}

uint32_t MultiIPCBuffer::AddRingBlock(uint32_t type, uint32_t size, uint32_t recordSize)
{
    uint32_t index = 0;
    try
    {
        index = AddBlock(type, size, recordSize);
    }
    catch (const IpcBuffer::ResizeError& e)
    {
        throw IpcBuffer::AddError("Failed to add ring block because resizing of the block failed: %1%", e.what());
    }
    // Ring position and record count already start at 0, so the flag is what turns the block into
    // a ring.
    MutableInfo(index)->flags |= kIpcRingFlag;
    return index;
}

// Closes the gaps left by the descriptor and by the data. With sizes 10, 20 and 30 at offsets 0,
// 10 and 30, removing index 1 keeps 10 bytes, skips 20 and copies the last 30; the third block
// becomes index 1 with offset 30 - 20 = 10. Indexes behind the removed block drop by one, so
// callers must not keep them.
void MultiIPCBuffer::RemoveBlock(uint32_t index)
{
    const uint32_t n = GetBlockCount();
    const sIpcBlockInfo* info = Info(index);
    BlockBytes(index); // the block must lie inside the mapping
    const uint64_t b = info->size;
    const uint64_t off = info->dataOffset;
    const uint64_t S = m_viewSize;
    const uint64_t H = HeaderSizeOf(n);
    const uint64_t D = S - H;
    auto old = GrowMapping(static_cast<uint32_t>(S - b - kInfoSize));
    uint8_t* from = Bytes(*old);
    uint8_t* to = Bytes(*m_data);
    const uint64_t before = HeaderSizeOf(index);
    std::memcpy(to, from, before);
    std::memcpy(to + before, from + before + kInfoSize, H - before - kInfoSize);
    std::memcpy(to + H - kInfoSize, from + H, off);
    std::memcpy(to + H - kInfoSize + off, from + H + off + b, D - off - b);
    --m_header->blockCount;
    for (uint32_t j = index; j + 1 < n; ++j)
        MutableInfo(j)->dataOffset -= static_cast<uint32_t>(b);
    m_modified = true;
}

// Adds several blocks with a single change of mapping, where repeated AddBlock calls would copy
// the whole buffer each time. Returns the new block count, not the index of the first added block.
uint32_t MultiIPCBuffer::AddBlocks(uint32_t count, const int* types, const int* sizes, const int* recordSizes)
{
    const uint32_t n = GetBlockCount();
    if (count == 0)
        return n;
    const uint64_t H = HeaderSizeOf(n);
    const uint64_t S = m_viewSize;
    const uint64_t D = S - H;
    // The blocks that fit 32 bits, in order; the first that does not is refused.
    uint64_t total = S;
    uint32_t fit = 0;
    uint64_t refused = 0;
    for (; fit < count; ++fit)
    {
        // A negative size becomes a large unsigned one: -1 turns into 4294967295, which no longer
        // fits together with the current size and is refused.
        const uint64_t next = total + kInfoSize + static_cast<uint32_t>(sizes[fit]);
        if (next > UINT32_MAX)
        {
            refused = next;
            break;
        }
        total = next;
    }
    if (fit > 0)
    {
        auto old = GrowMapping(static_cast<uint32_t>(total));
        uint8_t* from = Bytes(*old);
        uint8_t* to = Bytes(*m_data);
        std::memcpy(to, from, H);
        uint64_t offset = D; // each block's data follows the data before it
        for (uint32_t k = 0; k < fit; ++k)
        {
            const auto size = static_cast<uint32_t>(sizes[k]);
            const auto recordSize = static_cast<uint32_t>(recordSizes[k]);
            sIpcBlockInfo info{};
            info.type = static_cast<uint32_t>(types[k]);
            info.size = size;
            info.seconds = -1.0;
            info.recordSize = recordSize ? recordSize : size;
            info.dataOffset = static_cast<uint32_t>(offset);
            std::memcpy(to + H + uint64_t(k) * kInfoSize, &info, kInfoSize);
            // With 100 bytes of existing data, sizes 8 and 16 get the offsets 100 and 108.
            offset += size;
        }
        std::memcpy(to + H + uint64_t(fit) * kInfoSize, from + H, D);
        m_header->blockCount += fit;
        m_header->changeCounter += fit;
        m_modified = true;
    }
    // Thrown after the blocks that fit were added; they stay in the buffer, so the caller has to
    // read the block count again.
    if (fit < count)
        throw IpcBuffer::ResizeError(refused, "the size does not fit 32 bits");
    return GetBlockCount();
}

void MultiIPCBuffer::RemoveBlocksFrom(uint32_t index)
{
    const uint32_t n = GetBlockCount();
    if (index >= n)
        return;
    // One cut per removed block, valid while their data lie in descriptor
    // order without overlap (as this class lays them out); any other layout,
    // left by a peer, goes the way of single removals.
    uint64_t removed = 0;
    uint64_t lastEnd = 0;
    bool ordered = true;
    // The whole range is checked before anything changes, so a bad descriptor throws while the
    // buffer is still intact.
    for (uint32_t k = index; k < n; ++k)
    {
        BlockBytes(k); // the block must lie inside the mapping
        const sIpcBlockInfo* info = Info(k);
        if (info->dataOffset < lastEnd)
            ordered = false;
        lastEnd = uint64_t(info->dataOffset) + info->size;
        removed += info->size;
    }
    if (!ordered)
    {
        while (GetBlockCount() > index)
            RemoveBlock(index);
        return;
    }
    const uint64_t S = m_viewSize;
    const uint64_t H = HeaderSizeOf(n);
    const uint64_t D = S - H;
    const uint64_t keptHeader = HeaderSizeOf(index);
    // Offsets and sizes are read before the move replaces the view.
    std::vector<std::pair<uint64_t, uint64_t>> cuts;
    cuts.reserve(n - index);
    for (uint32_t k = index; k < n; ++k)
        cuts.emplace_back(Info(k)->dataOffset, Info(k)->size);
    auto old = GrowMapping(static_cast<uint32_t>(S - removed - uint64_t(kInfoSize) * (n - index)));
    uint8_t* from = Bytes(*old);
    uint8_t* to = Bytes(*m_data);
    std::memcpy(to, from, keptHeader);
    uint8_t* out = to + keptHeader;
    uint64_t pos = 0;
    // Copies the data between the cuts. If the removed blocks lie at offset 50 with 10 bytes and
    // at 60 with 20, the first round copies 50 bytes, the second none, and the copy after the loop
    // takes what follows offset 80.
    for (const auto& [offset, size] : cuts)
    {
        std::memcpy(out, from + H + pos, offset - pos);
        out += offset - pos;
        pos = offset + size;
    }
    std::memcpy(out, from + H + pos, D - pos);
    m_header->blockCount = index;
    m_modified = true;
}

// Changes a block's size and lays its records out anew. A ring, or a call without keepRecordSize,
// keeps the number of slots and changes their width; otherwise the width stays and the number of
// slots changes.
void MultiIPCBuffer::ResizeBlock(uint32_t index, uint32_t newSize, bool keepRecordSize)
{
    const uint32_t n = GetBlockCount();
    const sIpcBlockInfo* info = Info(index);
    BlockBytes(index);
    const uint64_t b = info->size;
    const uint64_t r = info->recordSize;
    const uint64_t c = r ? b / r : 0;
    const bool ring = (info->flags & kIpcRingFlag) != 0;
    const uint32_t inUse = info->recordsInUse;
    if (newSize == b)
        return;
    const int64_t delta = static_cast<int64_t>(newSize) - static_cast<int64_t>(b);
    const uint64_t S = m_viewSize;
    const uint64_t H = HeaderSizeOf(n);
    const uint64_t D = S - H;
    const uint64_t off = info->dataOffset;
    const int64_t total = static_cast<int64_t>(S) + delta;
    if (total > static_cast<int64_t>(UINT32_MAX))
        throw IpcBuffer::ResizeError(static_cast<uint64_t>(total), "the size does not fit 32 bits");

    auto old = GrowMapping(static_cast<uint32_t>(total));
    uint8_t* from = Bytes(*old);
    uint8_t* to = Bytes(*m_data);
    std::memcpy(to, from, H);
    std::memcpy(to + H, from + H, off);
    std::memcpy(to + H + off + newSize, from + H + off + b, D - off - b);

    sIpcBlockInfo* mine = MutableInfo(index);
    uint64_t newRecord;
    // A block of 100 bytes with 10-byte records has 10 slots. Resized to 200 bytes, it gets
    // 20-byte records when the slot count is kept, or 20 slots of 10 bytes when the record size is
    // kept. A kept record size is cut down to the block if it would be larger.
    if (ring || !keepRecordSize)
        newRecord = c ? newSize / c : newSize;
    else
        newRecord = r > newSize ? newSize : r;
    mine->recordSize = static_cast<uint32_t>(newRecord);
    mine->size = newSize;
    uint8_t* data = to + H + off;
    // Clears the parts that the record copy leaves out, such as the tail of a widened slot. With
    // no record in use nothing is copied, so the old bytes of such a block are not carried over.
    std::memset(data, 0, newSize);
    const uint64_t newCapacity = newRecord ? newSize / newRecord : 0;
    if (r > 0 && inUse > 0)
    {
        const uint64_t slots = std::min(c, newCapacity);
        const uint64_t bytes = std::min(r, newRecord);
        // Slots are copied one by one because their distance changes with the record size. A
        // narrower new record cuts off the end of the old one.
        for (uint64_t k = 0; k < slots; ++k)
            std::memcpy(data + k * newRecord, from + H + off + k * r, bytes);
    }
    // A block that shrank below its records keeps only those that fit.
    if (mine->recordsInUse > newCapacity)
        mine->recordsInUse = static_cast<uint32_t>(newCapacity);
    if (mine->nextRingIndex >= newCapacity && mine->nextRingIndex != 0)
        mine->nextRingIndex = 0;
    // Later blocks move by the difference in size. A negative difference works through unsigned
    // wrap-around: for -20, 4294967276 is added and an offset of 100 becomes 80.
    for (uint32_t j = index + 1; j < n; ++j)
        MutableInfo(j)->dataOffset += static_cast<uint32_t>(delta);
    m_modified = true;
}

uint32_t MultiIPCBuffer::GetBlockCount() const
{
    return Header()->blockCount;
}

uint32_t MultiIPCBuffer::GetChangeCounter() const
{
    return Header()->changeCounter;
}

CRUXTime MultiIPCBuffer::GetTime() const
{
    const sIpcBufferHeader* h = Header();
    sMjdTime t;
    t.day = h->mjd;
    t.seconds = h->seconds;
    return CRUXTime(t);
}

uint32_t MultiIPCBuffer::GetHeaderSize() const
{
    return static_cast<uint32_t>(HeaderSizeOf(GetBlockCount()));
}

// Returns the first block of the type, or the block count if there is none, so callers compare the
// result with GetBlockCount before using it.
uint32_t MultiIPCBuffer::FindBlock(uint32_t type) const
{
    const uint32_t n = GetBlockCount();
    for (uint32_t i = 0; i < n; ++i)
        if (Info(i)->type == type)
            return i;
    return n;
}

uint32_t MultiIPCBuffer::GetBlockType(uint32_t i) const
{
    return Info(i)->type;
}

uint32_t MultiIPCBuffer::GetBlockSize(uint32_t i) const
{
    // Readers size their copies by this: a size the peer left larger than the
    // mapping is refused here, as the block's data would be, not allocated.
    BlockBytes(i);
    return Info(i)->size;
}

CRUXTime MultiIPCBuffer::GetBlockTime(uint32_t i) const
{
    const sIpcBlockInfo* info = Info(i);
    sMjdTime t;
    t.day = info->mjd;
    t.seconds = info->seconds;
    return CRUXTime(t);
}

uint32_t MultiIPCBuffer::GetBlockWriteCount(uint32_t i) const
{
    return Info(i)->writeCount;
}

bool MultiIPCBuffer::IsRingBlock(uint32_t i) const
{
    return (Info(i)->flags & kIpcRingFlag) != 0;
}

uint32_t MultiIPCBuffer::GetRecordSize(uint32_t i) const
{
    return Info(i)->recordSize;
}

uint32_t MultiIPCBuffer::GetRecordCount(uint32_t i) const
{
    return Info(i)->recordsInUse;
}

uint32_t MultiIPCBuffer::GetCapacity(uint32_t i) const
{
    BlockBytes(i); // slots are only counted in a block that lies inside the mapping
    const sIpcBlockInfo* info = Info(i);
    // A block without a record size has no record slots.
    return info->recordSize ? info->size / info->recordSize : 0;
}

// Without records this returns the capacity, an index that GetRecordData refuses. A ring position
// of 0 means the ring has just wrapped or was not used, so the last record in use is the latest:
// with 4 of 4 in use, position 0 gives 3 and position 2 gives 1.
uint32_t MultiIPCBuffer::GetLatestRecordIndex(uint32_t i) const
{
    const sIpcBlockInfo* info = Info(i);
    if (info->recordsInUse == 0)
        return GetCapacity(i);
    return info->nextRingIndex == 0 ? info->recordsInUse - 1 : info->nextRingIndex - 1;
}

const sIpcBlockInfo* MultiIPCBuffer::GetBlockInfo(uint32_t i) const
{
    return Info(i);
}

void MultiIPCBuffer::SetBlockTime(uint32_t i, const CRUXTime& time)
{
    sIpcBlockInfo* info = MutableInfo(i);
    // An invalid time resets the block's own time and leaves the header's time untouched.
    if (!time.IsValid())
    {
        info->mjd = 0;
        info->seconds = 0.0;
        return;
    }
    const sMjdTime t = time.GetMjdTime();
    info->mjd = t.day;
    info->seconds = t.seconds;
    sIpcBufferHeader* h = MutableHeader();
    // The header's time only moves forward. From day 60000, second 86390, to day 60001, second 10,
    // the difference is 86400 - 86380 = 20 seconds, so the header takes the new time; an earlier
    // block time leaves it alone.
    const double later = static_cast<double>(t.day - h->mjd) * 86400.0 + (t.seconds - h->seconds);
    if (later > 0.0)
    {
        h->mjd = t.day;
        h->seconds = t.seconds;
    }
}

// Stored records are not moved; only the way the block is divided into slots changes. Zero is
// refused because a block without a record size has no slots.
void MultiIPCBuffer::SetRecordSize(uint32_t i, uint32_t recordSize)
{
    if (recordSize == 0)
        throw std::invalid_argument("IPCBuffer: A record size of 0 is not allowed");
    MutableInfo(i)->recordSize = recordSize;
}

void MultiIPCBuffer::SetRecordCount(uint32_t i, uint32_t count)
{
    MutableInfo(i)->recordsInUse = count;
}

const void* MultiIPCBuffer::GetBlockData(uint32_t i) const
{
    return BlockBytes(i);
}

// Handing out a writable pointer counts as the write, since later changes through it cannot be
// seen here. Under the exclusive lock this overload therefore marks the buffer as modified even
// for a caller that only reads.
void* MultiIPCBuffer::GetBlockData(uint32_t i)
{
    MutableInfo(i);
    return BlockBytes(i);
}

uint8_t* MultiIPCBuffer::RecordBytes(uint32_t i, uint32_t r, const sIpcBlockInfo*& info) const
{
    info = Info(i);
    uint8_t* const block = BlockBytesOf(i, info);
    // A block without a record size has no record slots.
    const uint32_t capacity = info->recordSize ? info->size / info->recordSize : 0;
    if (r >= capacity)
        ThrowInvalidRecord();
    return block + static_cast<uint64_t>(r) * info->recordSize;
}

const void* MultiIPCBuffer::GetRecordData(uint32_t i, uint32_t r) const
{
    const sIpcBlockInfo* info = nullptr;
    return RecordBytes(i, r, info);
}

void* MultiIPCBuffer::GetRecordData(uint32_t i, uint32_t r)
{
    const sIpcBlockInfo* info = nullptr;
    uint8_t* const record = RecordBytes(i, r, info);
    CountWrite(const_cast<sIpcBlockInfo*>(info));
    return record;
}

void MultiIPCBuffer::AddRingRecord(uint32_t i, const void* data, uint32_t length)
{
    AddRingRecord(i, data, length, nullptr, 0);
}

// Writes one record made of up to two parts into the next slot, overwriting the oldest once the
// ring is full. The length is not stored and the rest of the slot is not cleared, so the record
// itself must tell where it ends.
void MultiIPCBuffer::AddRingRecord(uint32_t i, const void* data, uint32_t length, const void* data2, uint32_t length2)
{
    // An empty first part makes the call do nothing, even when a second part is given.
    if (length == 0 || !data)
        return;
    const uint32_t c = GetCapacity(i);
    if (c == 0)
        ThrowInvalidRecord();
    const uint64_t L = static_cast<uint64_t>(length) + (data2 ? length2 : 0);
    if (GetRecordSize(i) < L)
    {
        // A tenth is added so that slightly longer records do not force a new mapping each time.
        // For a record of 100 bytes and 8 slots the block grows to 880 bytes, 110 per slot.
        const uint64_t newSize = (L + L / 10) * c;
        try
        {
            if (newSize > UINT32_MAX)
                throw IpcBuffer::ResizeError(newSize, "the size does not fit 32 bits");
            ResizeBlock(i, static_cast<uint32_t>(newSize), true);
        }
        catch (const IpcBuffer::ResizeError& e)
        {
            throw IpcBuffer::AddError("Failed to add ring record because resizing of the block failed: %1%", e.what());
        }
    }
    // Fetched only now, because the resize above may have replaced the mapping and a pointer taken
    // earlier would be stale.
    sIpcBlockInfo* info = MutableInfo(i);
    uint32_t slot = info->nextRingIndex;
    if (slot >= c)
        slot = 0;
    uint8_t* dst = BlockBytes(i) + static_cast<uint64_t>(slot) * info->recordSize;
    std::memcpy(dst, data, length);
    if (data2 && length2)
        std::memcpy(dst + length, data2, length2);
    // With 4 slots the position runs 0, 1, 2, 3 and back to 0, while the record count stops at 4.
    info->nextRingIndex = slot + 1 == c ? 0 : slot + 1;
    if (info->recordsInUse < c)
        ++info->recordsInUse;
}

bool MultiIPCBuffer::LockExclusive(DWORD timeout)
{
    if (!ResizableIPCBuffer::LockExclusive(timeout))
        return false;
    OnViewChanged();
    return true;
}

bool MultiIPCBuffer::LockShared(DWORD timeout)
{
    if (!ResizableIPCBuffer::LockShared(timeout))
        return false;
    OnViewChanged();
    return true;
}

bool MultiIPCBuffer::Unlock()
{
    if (!m_lock.IsLocked())
    {
        m_modified = false;
        return false;
    }
    // The counter is raised while the exclusive lock is still held, once for the whole locked
    // section however many writes it had. AddBlock counts on its own as well, so a section that
    // adds one block raises it by 2.
    if (m_lock.IsExclusive() && m_modified && m_header && m_viewSize >= kHeaderSize)
        ++m_header->changeCounter;
    m_modified = false;
    return ResizableIPCBuffer::Unlock();
}

bool MultiIPCBuffer::IsLocked()
{
    return m_lock.IsLocked();
}

} // namespace Rux
