#include "libraries/database/HdrList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/PositionalRead.h"
#include "platform/mfc/File.h"
#include "platform/win32/FileOpen.h"
#include "platform/win32/Sanitizers.h"

#if RUX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace
{

std::unique_ptr<BYTE[]> AllocPayload(uint32_t size)
{
    // Zero-filled, and never a null pointer, so callers may always take its address.
    return std::unique_ptr<BYTE[]>(new BYTE[size ? size : 1]());
}

// Pieces of the arena are aligned as new[] aligns, because callers may read a
// payload through a record struct.
constexpr size_t kArenaAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kArenaFirstChunk = size_t(64) << 10;
#if RUX_ADDRESS_SANITIZER
// Under the address sanitizer every piece is followed by a poisoned gap, so
// that a write past a payload is caught as it would be on the heap.
constexpr size_t kArenaRedZone = kArenaAlign;
void ArenaPoison(void* p, size_t n)
{
    ASAN_POISON_MEMORY_REGION(p, n);
}
void ArenaUnpoison(void* p, size_t n)
{
    ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
constexpr size_t kArenaRedZone = 0;
void ArenaPoison(void*, size_t)
{}
void ArenaUnpoison(void*, size_t)
{}
#endif

// A loaded block's payloads are aligned for the widest field a record
// holds (a double or a 64-bit integer); at most 7 bytes of padding, less
// than the 12 or 13 bytes of framing each record gives up, so they can be
// packed down in place.
constexpr size_t kPayloadAlign = alignof(double);
static_assert(kPayloadAlign >= alignof(int64_t));
// Under the address sanitizer a poisoned granule between payloads where the
// framing leaves room for it.
constexpr size_t kPayloadGap = kArenaRedZone ? 8 : 0;
// Room behind the block for what the packing reads or writes past its end:
// the one byte of an empty last payload, the rest of the last chunk moved.
constexpr size_t kPayloadSlack = 16;
constexpr size_t kBlockLineAlign = 64;
// The record size a load's first run of entries is made for: a short text
// or a few numbers with their framing (larger records leave the run part
// unused, smaller ones make a further run).
constexpr size_t kTypicalLoadedRecord = 48;

// A payload moves down in whole 16-byte chunks (a call to memmove per record
// cost more than the move): the last chunk reads up to 15 bytes past the
// source payload (within the block or its slack) and writes up to 15 past
// the payload's end. Those writes must not reach bytes the walk has yet to
// read, which begin 4 bytes after the source payload (its link is read
// first): a payload starts at least 11 bytes below its source. The packing
// starts kPackLead bytes below the block, so the first payload keeps at
// least 12; each further record gives up at least 12 bytes of framing and
// takes at most 8 (its alignment and the one byte of an empty payload), so
// keeps at least 4 more than the last. The sanitizer's gap is left out where
// it would not.
constexpr size_t kChunkCopyLead = 11;
constexpr size_t kPackLead = 16;
inline void MoveChunk(BYTE* to, const BYTE* from)
{
    // Read whole before written: a chunk may overlap its own source.
    BYTE chunk[16];
    std::memcpy(chunk, from, 16);
    std::memcpy(to, chunk, 16);
}
// n is at least 1.
void MoveDownByChunks(BYTE* to, const BYTE* from, size_t n)
{
    // Most payloads are a few words: up to three chunks without a loop.
    MoveChunk(to, from);
    if (n > 16)
        MoveChunk(to + 16, from + 16);
    if (n > 32)
        MoveChunk(to + 32, from + 32);
    for (size_t at = 48; at < n; at += 16)
        MoveChunk(to + at, from + at);
}

BYTE* AlignUp(BYTE* p, size_t align)
{
    return reinterpret_cast<BYTE*>((reinterpret_cast<uintptr_t>(p) + align - 1) / align * align);
}

// An entry and its payload share one piece of the arena, the payload aligned
// behind the entry.
constexpr size_t kArenaEntryHead = (sizeof(sHdrEntry) + kArenaAlign - 1) / kArenaAlign * kArenaAlign;

// Chunks of arenas that have been released, kept for the next load. Fresh
// memory costs a page fault per page the first time it is touched, which for
// a large block costs more than the whole parse; a database is typically
// reloaded (reopened, refreshed, copied) many times in a session. At most
// kKeepBytes are kept; a chunk is only handed out for a request it does not
// exceed by more than four times, so that a small list does not hold a large
// chunk. Under the address sanitizer a kept chunk is poisoned whole, so that
// memory of an ended list stays unusable.
struct PooledChunk
{
    std::unique_ptr<std::byte[]> bytes;
    size_t size = 0;
};

class ChunkPool
{
public:
    // Never destroyed: a list that is itself static may release its arena
    // after every other static has ended.
    static ChunkPool& Instance()
    {
        static ChunkPool* const pool = new ChunkPool;
        return *pool;
    }

    // A chunk of at least size bytes, poisoned whole under the sanitizer.
    PooledChunk Take(size_t size)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto best = m_kept.end();
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                if (it->size >= size && it->size / 4 <= size && (best == m_kept.end() || it->size < best->size))
                    best = it;
            if (best != m_kept.end())
            {
                PooledChunk c = std::move(*best);
                m_kept.erase(best);
                m_keptBytes -= c.size;
                return c;
            }
        }
        PooledChunk c{std::make_unique_for_overwrite<std::byte[]>(size), size};
        ArenaPoison(c.bytes.get(), size);
        return c;
    }

    void Give(PooledChunk c) noexcept
    {
        if (!c.bytes)
            return;
        ArenaPoison(c.bytes.get(), c.size);
        std::vector<PooledChunk> dropped;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            try
            {
                if (c.size <= kKeepBytes)
                {
                    // The oldest kept chunks make room.
                    while (m_keptBytes + c.size > kKeepBytes)
                    {
                        m_keptBytes -= m_kept.front().size;
                        dropped.push_back(std::move(m_kept.front()));
                        m_kept.erase(m_kept.begin());
                    }
                    m_kept.push_back(std::move(c));
                    m_keptBytes += m_kept.back().size;
                }
            }
            catch (const std::bad_alloc&)
            {
                // Not kept: freed below like a dropped chunk.
            }
        }
        Free(c);
        for (PooledChunk& d : dropped)
            Free(d);
    }

private:
    static constexpr size_t kKeepBytes = size_t(32) << 20;
    static void Free(PooledChunk& c) noexcept
    {
        if (c.bytes)
            ArenaUnpoison(c.bytes.get(), c.size);
        c.bytes.reset();
    }
    std::mutex m_mutex;
    std::vector<PooledChunk> m_kept;
    size_t m_keptBytes = 0;
};

// The reads of a load, at file positions. A file with a descriptor of its
// own is read with positional reads: the few header words cost no read-ahead,
// and the block goes from the page cache straight into the list's memory
// (through the file's read-ahead, a small block was copied twice). Any other
// file (one in memory) is read through its own reads. The file is left at
// the end of what was read last, as reading it in turn would leave it.
class LoadReader
{
public:
    explicit LoadReader(CFile& file) : m_file(file), m_fd(file.GetHandle())
    {
        // Writes still in the file's buffer reach the descriptor first.
        file.Seek(0, CFile::begin);
    }
    ~LoadReader()
    {
        if (m_fd >= 0)
            m_file.Seek(int64_t(m_end), CFile::begin);
    }
    LoadReader(const LoadReader&) = delete;
    LoadReader& operator=(const LoadReader&) = delete;

    size_t ReadAt(uint64_t pos, void* target, uint32_t n)
    {
        size_t got;
        if (m_fd >= 0)
            got = PReadUpTo(m_fd, pos, target, n);
        else
        {
            m_file.Seek(int64_t(pos), CFile::begin);
            got = m_file.Read(target, n);
        }
        m_end = pos + got;
        return got;
    }

private:
    CFile& m_file;
    const int m_fd;
    uint64_t m_end = 0;
};

// Where the blocks a load needs start: the first header block of each
// layout (with its header), and whether the file holds the event block. One
// walk over the block headers finds all three as a search for each would
// (the first count headers, up to the first that is not whole), and stops
// before a header the file cannot hold instead of reading at its end.
struct BlockPlaces
{
    bool events = false;
    std::optional<uint64_t> header;
    std::optional<uint64_t> oldHeader;
    sDbBlockHeader headerBlock;
    sDbBlockHeader oldHeaderBlock;
};

BlockPlaces FindLoadBlocks(LoadReader& reader, uint64_t fileLength)
{
    BlockPlaces places;
    // The count and the first block's header in one read.
    BYTE start[4 + sizeof(sDbBlockHeader)];
    const size_t got = reader.ReadAt(0, start, sizeof start);
    int32_t count = 0;
    if (got < 4)
        return places;
    std::memcpy(&count, start, 4);
    if (count > kDbMaxBlockCount)
        return places;
    uint64_t at = 4;
    for (int32_t i = 0; i < count && at + sizeof(sDbBlockHeader) <= fileLength; ++i)
    {
        sDbBlockHeader h;
        if (i == 0 && got == sizeof start)
            std::memcpy(&h, start + 4, sizeof h);
        else if (reader.ReadAt(at, &h, sizeof h) != sizeof h)
            break;
        if (h.type == DB_BLOCK_OBS_EVENTS)
            places.events = true;
        else if (h.type == DB_BLOCK_HEADER && !places.header)
        {
            places.header = at;
            places.headerBlock = h;
        }
        else if (h.type == DB_BLOCK_HEADER_OLD && !places.oldHeader)
        {
            places.oldHeader = at;
            places.oldHeaderBlock = h;
        }
        at += sizeof h + h.length;
    }
    return places;
}

enum class LoadFailure
{
    NoHeaderRecords,
    UnsupportedRecord
};

void ReportLoadFailure(BOOL report, CFile& file, LoadFailure failure)
{
    if (!report)
        return;
    const CString title = file.GetFileName();
    if (failure == LoadFailure::NoHeaderRecords)
        QLog::Log(QLog::Warning, "No header records found in file %s", title.GetString());
    else
        QLog::Log(QLog::Warning, "Unsupported header record in file %s", title.GetString());
}

// The catalogue's record sizes as one dense table, for the walks of a load
// (the catalogue's own rows are wide: a size per cache line).
const uint32_t* CatalogueSizes()
{
    static const std::array<uint32_t, kHdrRecordIdCount> sizes = [] {
        std::array<uint32_t, kHdrRecordIdCount> t{};
        for (int id = 0; id < kHdrRecordIdCount; ++id)
            t[size_t(id)] = uint32_t(GetHdrRecordSize(id));
        return t;
    }();
    return sizes.data();
}

uint32_t CatalogueSize(const uint32_t* sizes, int32_t recId)
{
    return recId >= 0 && recId < kHdrRecordIdCount ? sizes[recId] : 0;
}

// Where a load's walk puts its entries: runs carved from the arena, the
// first sized for records of a typical size and each further one twice the
// last. Behind each run's entries lies the table id of each (kTableSize for
// an id outside the table), so that filing them in the id index afterwards
// reads two bytes a record instead of the entries again. The walk asks for a
// run only when the last is full.
class EntryRuns
{
public:
    struct Run
    {
        sHdrEntry* first;
        sHdrEntry* end;
        uint16_t* ids;
        size_t made = 0;
    };
    static_assert(CHdrIdIndex::kTableSize <= UINT16_MAX);

    EntryRuns(CHdrArena& arena, size_t first) : m_arena(arena), m_next(first) {}

    // Closes the current run at end and opens the next.
    [[gnu::noinline]] Run Open(sHdrEntry* end)
    {
        Close(end);
        const size_t bytes = m_next * (sizeof(sHdrEntry) + sizeof(uint16_t));
        auto* run = reinterpret_cast<sHdrEntry*>(
            AlignUp(reinterpret_cast<BYTE*>(m_arena.AllocateRun(bytes + alignof(sHdrEntry))), alignof(sHdrEntry)));
        ArenaUnpoison(run, bytes);
        m_runs.push_back({run, run + m_next, reinterpret_cast<uint16_t*>(run + m_next)});
        m_next *= 2;
        return m_runs.back();
    }
    void Close(sHdrEntry* end)
    {
        if (!m_runs.empty())
            m_runs.back().made = size_t(end - m_runs.back().first);
    }
    // The runs in order, each with the entries made in it (once closed).
    const std::vector<Run>& Runs() const { return m_runs; }

private:
    CHdrArena& m_arena;
    size_t m_next;
    std::vector<Run> m_runs;
};

// Walks the records of a header block (the current layout: size, flag, id,
// payload, link; the old one: id, payload of the catalogue's size, two
// links), packing each payload down from packed on and making its entry in
// runs; perId counts the records of each id of the index's table (and, in
// its last slot, those of every other id). False,
// after the records before it, at the first record that is not whole or not
// of its catalogue size. The walk is a chain of dependent reads (each
// record's size gives the next record's place), so it keeps everything in
// locals and writes each record's bytes once.
// Links point into the event block: in a file without it (HasEvents false)
// they mean nothing and are made -1.
// Not inlined: on its own the walk keeps its state in registers.
template <bool Current, bool HasEvents>
[[gnu::noinline]] bool PackHeaderBlock(const uint32_t* sizes, BYTE* const base, const size_t end, BYTE* packed,
                                       const int64_t filePosOfBase, HdrArenaMark::Carved carved, EntryRuns& runs,
                                       uint32_t* const perId)
{
    sHdrEntry* e = nullptr;
    sHdrEntry* eEnd = nullptr;
    uint16_t* id = nullptr;
    size_t at = 0;
    bool whole = true;
    while (at + 4 <= end)
    {
        uint32_t size;
        uint8_t flag = 0;
        int32_t recId;
        if constexpr (Current)
        {
            // Size, flag and id take 9 bytes; the link follows the payload.
            if (end - at < 9)
            {
                whole = false;
                break;
            }
            std::memcpy(&size, base + at, 4);
            std::memcpy(&flag, base + at + 4, 1);
            std::memcpy(&recId, base + at + 5, 4);
            at += 9;
            const uint32_t catalogue = CatalogueSize(sizes, recId);
            if ((catalogue != 0 && catalogue != size) || size > end - at)
            {
                whole = false;
                break;
            }
        }
        else
        {
            std::memcpy(&recId, base + at, 4);
            at += 4;
            size = CatalogueSize(sizes, recId);
            if (size == 0 || size > end - at)
            {
                whole = false;
                break;
            }
        }
        BYTE* const source = base + at;
        at += size;
        // The file position of the link, which follows the payload.
        const auto filePos = int32_t(filePosOfBase + int64_t(at));
        int32_t link = -1;
        int32_t link2 = -1;
        if (end - at >= 4)
        {
            std::memcpy(&link, base + at, 4);
            at += 4;
        }
        if constexpr (!Current)
        {
            if (end - at >= 4)
            {
                std::memcpy(&link2, base + at, 4);
                at += 4;
            }
        }
        BYTE* payload = AlignUp(packed + kPayloadGap, kPayloadAlign);
        if (payload + kChunkCopyLead > source)
            payload = AlignUp(packed, kPayloadAlign);
        if (size != 0)
            MoveDownByChunks(payload, source, size);
        else
            payload[0] = 0; // the zero byte a heap payload of 0 bytes has
        packed = payload + std::max<uint32_t>(size, 1);
        if (e == eEnd)
        {
            const EntryRuns::Run run = runs.Open(e);
            e = run.first;
            eEnd = run.end;
            id = run.ids;
        }
        new (e++) sHdrEntry{HdrPayload::Borrow(payload),
                            flag,
                            HdrArenaMark(carved),
                            recId,
                            size,
                            HasEvents ? link : -1,
                            link2,
                            filePos};
        // A negative id is far above the table as unsigned.
        const unsigned slot = std::min(unsigned(recId), unsigned(CHdrIdIndex::kTableSize));
        *id++ = uint16_t(slot);
        ++perId[slot];
    }
    runs.Close(e);
    return whole;
}

// Puts the entries of a load's walk into the list (out, of as many null
// slots) and the id index (cursors from CHdrIdIndex::BeginLoad), in order.
// On its own, so that its cursors stay in registers.
[[gnu::noinline]] void ListLoadedEntries(const EntryRuns& runs, HdrEntryPtr* out, sHdrEntry** const* cursorsAtStart,
                                         CHdrIdIndex& index)
{
    std::array<sHdrEntry**, CHdrIdIndex::kTableSize> cursors;
    std::copy_n(cursorsAtStart, cursors.size(), cursors.begin());
    for (const EntryRuns::Run& run : runs.Runs())
    {
        sHdrEntry* const first = run.first;
        const uint16_t* const ids = run.ids;
        const size_t made = run.made;
        for (size_t k = 0; k < made; ++k)
        {
            sHdrEntry* const e = first + k;
            // The slot is null: it takes the entry without a look at what
            // it held.
            new (out++) HdrEntryPtr(e);
            const unsigned id = ids[k];
            if (id < unsigned(CHdrIdIndex::kTableSize))
                *cursors[id]++ = e;
            else
                index.Append(e); // outside the table: rare
        }
    }
}

} // namespace

CHdrArena::CHdrArena(CHdrArena&& o) noexcept
    : m_chunks(std::move(o.m_chunks)), m_sizes(std::move(o.m_sizes)), m_at(std::exchange(o.m_at, nullptr)),
      m_left(std::exchange(o.m_left, 0)), m_next(std::exchange(o.m_next, 0))
{
    o.m_chunks.clear();
    o.m_sizes.clear();
}

CHdrArena& CHdrArena::operator=(CHdrArena&& o) noexcept
{
    if (this != &o)
    {
        Release();
        m_chunks = std::move(o.m_chunks);
        m_sizes = std::move(o.m_sizes);
        m_at = std::exchange(o.m_at, nullptr);
        m_left = std::exchange(o.m_left, 0);
        m_next = std::exchange(o.m_next, 0);
        o.m_chunks.clear();
        o.m_sizes.clear();
    }
    return *this;
}

void CHdrArena::NewChunk(size_t least)
{
    // Chunks double, so a load that outgrows the estimate still makes only a
    // logarithmic number of allocations.
    m_chunks.reserve(m_chunks.size() + 1);
    m_sizes.reserve(m_sizes.size() + 1);
    PooledChunk chunk = ChunkPool::Instance().Take(std::max({m_next, least, kArenaFirstChunk}));
    m_at = chunk.bytes.get();
    m_left = chunk.size;
    m_next = chunk.size * 2;
    m_chunks.push_back(std::move(chunk.bytes));
    m_sizes.push_back(chunk.size);
}

void* CHdrArena::Allocate(size_t n)
{
    // A piece of 0 bytes still gets one, so that every payload has an address
    // of its own, as new BYTE[1] gave it.
    const size_t usable = std::max<size_t>(n, 1);
    const size_t step = (usable + kArenaAlign - 1) / kArenaAlign * kArenaAlign + kArenaRedZone;
    if (step > m_left)
        NewChunk(step);
    std::byte* const piece = m_at;
    m_at += step;
    m_left -= step;
    ArenaUnpoison(piece, usable);
    return piece;
}

std::byte* CHdrArena::AllocateRun(size_t n)
{
    if (n > m_left)
        NewChunk(n);
    std::byte* const run = m_at;
    m_at += n;
    m_left -= n;
    return run;
}

void CHdrArena::Release() noexcept
{
    for (size_t i = 0; i < m_chunks.size(); ++i)
        ChunkPool::Instance().Give(PooledChunk{std::move(m_chunks[i]), m_sizes[i]});
    m_chunks.clear();
    m_sizes.clear();
    m_at = nullptr;
    m_left = 0;
    m_next = 0;
}

CHdrIdIndex::CHdrIdIndex(CHdrIdIndex&& o) noexcept : m_table(std::move(o.m_table)), m_other(std::move(o.m_other))
{
    o.m_other.clear();
}

CHdrIdIndex& CHdrIdIndex::operator=(CHdrIdIndex&& o) noexcept
{
    if (this != &o)
    {
        Clear();
        m_table = std::move(o.m_table);
        m_other = std::move(o.m_other);
        o.m_other.clear();
    }
    return *this;
}

void CHdrIdIndex::Clear() noexcept
{
    if (m_table)
        for (int id = 0; id < kTableSize; ++id)
            if (m_table[size_t(id)].owned)
                delete[] m_table[size_t(id)].p;
    m_table.reset();
    m_other.clear();
}

CHdrIdIndex::Slot& CHdrIdIndex::TableSlot(int recId)
{
    if (!m_table)
        m_table = std::make_unique<Slot[]>(kTableSize);
    return m_table[size_t(recId)];
}

void CHdrIdIndex::Push(Slot& slot, sHdrEntry* e)
{
    if (slot.size == slot.capacity)
    {
        // A run of a load has no room behind it: the id moves to an array of
        // its own, which then doubles as it grows.
        const uint32_t capacity = std::max<uint32_t>(8, slot.capacity * 2);
        auto grown = std::make_unique_for_overwrite<sHdrEntry*[]>(capacity);
        std::copy_n(slot.p, slot.size, grown.get());
        if (slot.owned)
            delete[] slot.p;
        slot.p = grown.release();
        slot.capacity = capacity;
        slot.owned = true;
    }
    slot.p[slot.size++] = e;
}

void CHdrIdIndex::AppendToTable(sHdrEntry* e)
{
    Push(TableSlot(e->RecId), e);
}

void CHdrIdIndex::BeginLoad(const uint32_t* counts, sHdrEntry** storage, sHdrEntry*** cursors)
{
    if (!m_table)
        m_table = std::make_unique<Slot[]>(kTableSize);
    for (int id = 0; id < kTableSize; ++id)
    {
        m_table[size_t(id)] = Slot{storage, counts[id], counts[id], false};
        cursors[id] = storage;
        storage += counts[id];
    }
}

CHdrIdIndex::Span CHdrIdIndex::OfOther(int recId) const
{
    const auto it = m_other.find(recId);
    return it == m_other.end() ? Span() : Span(it->second);
}

void CHdrIdIndex::AppendOther(sHdrEntry* e)
{
    m_other[e->RecId].push_back(e);
}

void CHdrIdIndex::RemoveNth(int recId, int n)
{
    if (recId >= 0 && recId < kTableSize)
    {
        Slot& slot = TableSlot(recId);
        std::copy(slot.p + n, slot.p + slot.size, slot.p + (n - 1));
        --slot.size;
        return;
    }
    auto& of = m_other[recId];
    of.erase(of.begin() + (n - 1));
    if (of.empty())
        m_other.erase(recId);
}

void CHdrIdIndex::Refile(int recId, const std::vector<HdrEntryPtr>& list)
{
    if (recId >= 0 && recId < kTableSize)
    {
        Slot& slot = TableSlot(recId);
        slot.size = 0;
        for (const auto& e : list)
            if (e->RecId == recId)
                Push(slot, e.get());
        return;
    }
    auto& of = m_other[recId];
    of.clear();
    for (const auto& e : list)
        if (e->RecId == recId)
            of.push_back(e.get());
    if (of.empty())
        m_other.erase(recId);
}

CHdrList::CHdrList() = default;

CHdrList::CHdrList(const CHdrList& other)
{
    size_t bytes = 0;
    for (const auto& e : other.m_entries)
        bytes += sizeof(sHdrEntry) + e->Size + 2 * (kArenaAlign + kArenaRedZone);
    m_arena.Expect(bytes);
    m_entries.reserve(other.m_entries.size());
    for (const auto& e : other.m_entries)
        AppendCopyOf(*e);
}

CHdrList::~CHdrList()
{
    RemoveAll();
}

void CHdrList::Assign(const CHdrList& other)
{
    if (&other == this)
        return;
    CHdrList copy(other);
    Swap(copy);
}

void CHdrList::Swap(CHdrList& other) noexcept
{
    std::swap(m_arena, other.m_arena);
    std::swap(m_entries, other.m_entries);
    std::swap(m_index, other.m_index);
    std::swap(m_leapSeconds, other.m_leapSeconds);
    std::swap(m_surveyUnitFactor, other.m_surveyUnitFactor);
}

HdrEntryPtr CHdrList::NewArenaEntry(uint32_t size)
{
    // One step of the arena and neighbouring memory per record. An empty
    // payload still has one byte, as new BYTE[1] gave it.
    auto* piece = static_cast<BYTE*>(m_arena.Allocate(kArenaEntryHead + std::max<size_t>(size, 1)));
    BYTE* const payload = piece + kArenaEntryHead;
    if (size == 0)
        payload[0] = 0; // as the zero-filled byte a heap payload of 0 bytes has
    HdrEntryPtr e(new (piece) sHdrEntry{HdrPayload(), 0, HdrArenaMark(HdrArenaMark::Carved())});
    e->pData = HdrPayload::Borrow(payload);
    e->Size = size;
    return e;
}

sHdrEntry* CHdrList::Push(HdrEntryPtr e)
{
    sHdrEntry* raw = e.get();
    if (raw->RecId == kLeapSecondsId || raw->RecId == kSurveyUnitId)
        RefreshCaches(raw->RecId, raw->data(), raw->Size);
    m_entries.push_back(std::move(e));
    m_index.Append(raw);
    return raw;
}

void CHdrList::AppendCopyOf(const sHdrEntry& e)
{
    HdrEntryPtr copy = NewArenaEntry(e.Size);
    if (e.Size)
        std::memcpy(copy->data(), e.data(), e.Size);
    copy->RecId = e.RecId;
    copy->Link = e.Link;
    copy->Link2 = e.Link2;
    copy->FilePos = e.FilePos;
    copy->Flag = e.Flag;
    Push(std::move(copy));
}

void CHdrList::RemoveAll()
{
    m_entries.clear();
    m_index.Clear();
    // Every entry from the arena has ended with the list's contents.
    m_arena.Release();
}

std::vector<const sHdrEntry*> CHdrList::Entries() const
{
    std::vector<const sHdrEntry*> out;
    out.reserve(m_entries.size());
    for (const auto& e : m_entries)
        out.push_back(e.get());
    return out;
}

void CHdrList::RefreshCaches(int recId, const void* payload, uint32_t size)
{
    if (payload == nullptr)
        return;
    // Only a whole record updates its cache.
    if (recId == kLeapSecondsId && size >= sizeof(sHdrLeapSecondsRecord))
    {
        sHdrLeapSecondsRecord r;
        std::memcpy(&r, payload, sizeof r);
        m_leapSeconds = r.leapSeconds;
    }
    else if (recId == kSurveyUnitId && size >= sizeof(sHdrSurveyUnitRecord))
    {
        sHdrSurveyUnitRecord r;
        std::memcpy(&r, payload, sizeof r);
        m_surveyUnitFactor = r.metresPerUnit;
    }
}

int CHdrList::CountRecordPair(int idA, int idB, int& countA, int& countB) const
{
    countA = CountRecords(idA);
    countB = CountRecords(idB);
    return countA + countB;
}

int CHdrList::CountRecordTriple(int idA, int idB, int idC, int& countA, int& countB, int& countC) const
{
    countA = CountRecords(idA);
    countB = CountRecords(idB);
    countC = CountRecords(idC);
    return countA + countB + countC;
}

const void* CHdrList::FindRecord(int recId, int n) const
{
    const sHdrEntry* e = FindEntry(recId, n);
    return e ? e->data() : nullptr;
}

void* CHdrList::FindRecord(int recId, int n)
{
    sHdrEntry* e = FindEntry(recId, n);
    return e ? e->data() : nullptr;
}

const void* CHdrList::FindRecordEx(int recId, int n, int& link) const
{
    const sHdrEntry* e = FindEntry(recId, n);
    if (!e)
        return nullptr;
    link = e->Link;
    return e->data();
}

void* CHdrList::FindRecordEx(int recId, int n, int& link)
{
    sHdrEntry* e = FindEntry(recId, n);
    if (!e)
        return nullptr;
    link = e->Link;
    return e->data();
}

void* CHdrList::AddRecord(int recId, int size, const void* source, int link)
{
    auto e = std::make_unique<sHdrEntry>();
    const uint32_t n = size > 0 ? uint32_t(size) : 0;
    e->pData = AllocPayload(n);
    if (source && n)
        std::memcpy(e->pData.get(), source, n);
    e->RecId = recId;
    e->Size = n;
    e->Link = link;
    return Push(std::move(e))->data();
}

BOOL CHdrList::RemoveRecord(int recId, int n)
{
    const sHdrEntry* target = FindEntry(recId, n);
    if (!target)
        return FALSE;
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const HdrEntryPtr& e) { return e.get() == target; });
    m_index.RemoveNth(recId, n);
    m_entries.erase(it);
    return TRUE;
}

void CHdrList::RemoveRecordsByKey(int recId, int key)
{
    auto matches = [&](const sHdrEntry& e) {
        if (e.RecId != recId)
            return false;
        int32_t v;
        if (recId == HdrId::Dredging_iH951n)
        {
            if (e.Size < 8)
                return false;
            std::memcpy(&v, e.data() + 4, 4);
            return v == key;
        }
        if (recId == HdrId::Blob_iH0400 || recId == HdrId::Blob_iH0401)
        {
            if (e.Size < 4)
                return false;
            std::memcpy(&v, e.data(), 4);
            return v == key;
        }
        return true;
    };
    if (EntriesOf(recId).empty())
        return;
    std::erase_if(m_entries, [&](const HdrEntryPtr& e) { return matches(*e); });
    m_index.Refile(recId, m_entries);
}

BOOL CHdrList::SetRecords(const CHdrSubList& items, int recId, int size)
{
    const int k = items.GetCount();
    int c = CountRecords(recId);
    while (c > k && RemoveRecord(recId, 1))
        --c;
    for (; c < k; ++c)
    {
        AddRecord(recId, size, nullptr, -1);
    }
    for (int j = 1; j <= k; ++j)
    {
        sHdrEntry* e = FindEntry(recId, j);
        if (!e)
            return FALSE;
        const size_t n =
            std::min<size_t>({size_t(size > 0 ? size : 0), size_t(e->Size), size_t(items.GetLengthAt(j - 1))});
        std::memcpy(e->data(), items.GetAt(j - 1), n);
        RefreshCaches(recId, e->data(), e->Size);
    }
    return TRUE;
}

void CHdrList::SetRecordsPreferring(const CHdrSubList& items, int recId, int preferredId, int size)
{
    SetRecords(items, CountRecords(preferredId) > 0 ? preferredId : recId, size);
}

void CHdrList::AppendEntry(std::unique_ptr<sHdrEntry> entry)
{
    if (!entry)
        return;
    if (!entry->pData)
        entry->pData = AllocPayload(entry->Size); // every entry has a payload of its Size
    Push(std::move(entry));
}

void CHdrList::CopyPayload(int recId, void* payload, const void* source, int size)
{
    if (!payload || !source || size <= 0)
        return;
    std::memcpy(payload, source, size_t(size));
    if (recId == kLeapSecondsId || recId == kSurveyUnitId)
        RefreshCaches(recId, payload, uint32_t(size));
}

BOOL CHdrList::Load(CFile& file, BOOL report, bool* hasEventBlock)
{
    const uint64_t fileLength = file.GetLength();
    LoadReader reader(file);
    const BlockPlaces places = FindLoadBlocks(reader, fileLength);
    const bool hasEvents = places.events;
    const bool current = places.header.has_value();
    if (!current && !places.oldHeader)
    {
        ReportLoadFailure(report, file, LoadFailure::NoHeaderRecords);
        return FALSE;
    }
    const sDbBlockHeader header = current ? places.headerBlock : places.oldHeaderBlock;
    const uint64_t dataStart = (current ? *places.header : *places.oldHeader) + sizeof header;
    const uint64_t dataEnd = dataStart + header.length;
    if (dataEnd > fileLength)
    {
        // The block runs past the end of the file: the list cannot be trusted.
        ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
        return FALSE;
    }
    // The block is read whole (it lies inside the file, so its length is
    // bounded by what is really there) straight into the new list's arena,
    // and the payloads stay in that one piece: each is moved down in place to
    // an aligned spot (nothing is copied a second time), and the entries
    // point into it.
    //
    // The block lands at the same offset within a cache line as it has in
    // the file: the kernel's copy out of the page cache then runs on
    // mutually aligned addresses, which halves the cost of that copy.
    const size_t blockSize = size_t(header.length);
    const size_t lead = size_t(dataStart % kBlockLineAlign);
    CHdrList loaded;
    BYTE* const piece = reinterpret_cast<BYTE*>(
        loaded.m_arena.AllocateRun(kBlockLineAlign + kPackLead + lead + blockSize + kPayloadSlack));
    BYTE* const store = AlignUp(piece + kPackLead, kBlockLineAlign);
    BYTE* const base = store + lead;
    ArenaUnpoison(store - kPackLead, kPackLead + lead + blockSize + kPayloadSlack);
    // The read writes every byte of the block: no zero fill first.
    if (header.length != 0 && reader.ReadAt(dataStart, base, header.length) != header.length)
    {
        ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
        return FALSE;
    }
    // One walk checks each record, packs its payload and makes its entry.
    // The records go to a list of their own, which replaces this one only
    // when the whole block has been read and checked; a block that fails
    // leaves this list as it was (the entries made so far are in no list:
    // their payloads are borrowed, so they need no ending).
    //
    // Payloads are packed from just below the store. A record's payload
    // never moves up: every record gives up at least its 12 or 13 bytes of
    // size, flag, id and links, more than alignment (and, under the address
    // sanitizer, a poisoned gap where it fits) takes. So each move lands
    // before bytes the walk has yet to read.
    //
    // The entries then go into the list in one pass that also files them in
    // the id index (a counting sort over the walk's counts: each id's entries
    // written once into storage of their final size, from the arena).
    std::array<uint32_t, CHdrIdIndex::kTableSize + 1> perId{};
    EntryRuns runs(loaded.m_arena, blockSize / kTypicalLoadedRecord + 1);
    const int64_t filePosOfBase = int64_t(dataStart);
    const auto walk = current ? (hasEvents ? PackHeaderBlock<true, true> : PackHeaderBlock<true, false>)
                              : (hasEvents ? PackHeaderBlock<false, true> : PackHeaderBlock<false, false>);
    const bool walked = walk(CatalogueSizes(), base, blockSize, store - kPackLead, filePosOfBase,
                             HdrArenaMark::Carved(), runs, perId.data());
    if (!walked)
    {
        ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
        return FALSE;
    }
    size_t records = 0;
    for (const EntryRuns::Run& run : runs.Runs())
        records += run.made;
    size_t inTable = 0;
    for (size_t id = 0; id < size_t(CHdrIdIndex::kTableSize); ++id)
        inTable += perId[id];
    auto* const storage = reinterpret_cast<sHdrEntry**>(
        AlignUp(reinterpret_cast<BYTE*>(loaded.m_arena.AllocateRun(inTable * sizeof(sHdrEntry*) + alignof(sHdrEntry*))),
                alignof(sHdrEntry*)));
    ArenaUnpoison(storage, inTable * sizeof(sHdrEntry*));
    std::array<sHdrEntry**, CHdrIdIndex::kTableSize> cursors;
    loaded.m_index.BeginLoad(perId.data(), storage, cursors.data());
    loaded.m_entries.resize(records);
    ListLoadedEntries(runs, loaded.m_entries.data(), cursors.data(), loaded.m_index);
    // The caches hold the last whole record of their ids, as filing the
    // records one by one would leave them.
    for (const auto& [id, whole] : {std::pair{kLeapSecondsId, sizeof(sHdrLeapSecondsRecord)},
                                    std::pair{kSurveyUnitId, sizeof(sHdrSurveyUnitRecord)}})
    {
        const auto of = loaded.EntriesOf(id);
        const auto last =
            std::find_if(of.rbegin(), of.rend(), [least = whole](const sHdrEntry* e) { return e->Size >= least; });
        if (last != of.rend())
            loaded.RefreshCaches(id, (*last)->data(), (*last)->Size);
    }
#if RUX_ADDRESS_SANITIZER
    // Only the payloads stay usable: a write past one is caught.
    ArenaPoison(store - kPackLead, kPackLead + lead + blockSize + kPayloadSlack);
    for (const HdrEntryPtr& e : loaded.m_entries)
        ArenaUnpoison(e->data(), std::max<uint32_t>(e->Size, 1));
#endif
    Swap(loaded);
    if (hasEventBlock)
        *hasEventBlock = hasEvents;
    return TRUE;
}

BOOL CHdrList::Write(CFile& file, BOOL clearLinks)
{
    // The block length is a 32-bit word: a list beyond it cannot be stored.
    uint64_t length = 0;
    for (const auto& e : m_entries)
        length += 13 + uint64_t(e->Size);
    if (length > UINT32_MAX)
        return FALSE;
    try
    {
        const int64_t dataStart = DbBeginBlock(file);
        for (auto& e : m_entries)
        {
            file.Write(&e->Size, 4);
            file.Write(&e->Flag, 1);
            file.Write(&e->RecId, 4);
            if (e->Size)
                file.Write(e->pData.get(), e->Size);
            e->FilePos = int32_t(file.GetPosition());
            if (clearLinks)
                e->Link = -1;
            file.Write(&e->Link, 4);
        }
        DbEndBlock(file, dataStart, int64_t(file.GetPosition()) - dataStart, DB_BLOCK_HEADER);
    }
    catch (const CFileException&)
    {
        return FALSE;
    }
    return TRUE;
}

BOOL CHdrList::CheckIntegrity(const char* path) const
{
    FILE* f = Rux::OpenStdioFile(path, "w");
    bool clean = true;
    int index = 0;
    for (const auto& e : m_entries)
    {
        ++index;
        if (e->RecId > 0 && e->Size != 0)
            continue;
        clean = false;
        // The entry's position in the list identifies it (no addresses in reports).
        if (f)
            std::fprintf(f, "pHdrEntry %d Size %d RecId %d \n", index, int(e->Size), e->RecId);
    }
    if (f)
        std::fclose(f);
    return clean ? TRUE : FALSE;
}
