#pragma once
// The header list: the survey's template database, one ordered list of numbered
// header records. The n-th record of a record id (counted from 1, in list order)
// is the central lookup of the program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "libraries/database/HdrRecordIds.h"
#include "platform/win32/Types.h"

class CFile;
class CIpcBuffer;
class CHdrSubList;
struct sShapePoint;

// The payload of an entry: Size bytes that the entry either owns (a block of
// its own from new[]) or borrows from its list's load arena. Borrowed bytes
// live as long as the list's arena; a payload that is replaced (reset, or
// assigned a block of its own) simply stops pointing at them.
class HdrPayload
{
public:
    HdrPayload() = default;
    HdrPayload(std::unique_ptr<BYTE[]> p) noexcept : m_p(p.release()), m_owned(m_p != nullptr) {}
    HdrPayload(HdrPayload&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)), m_owned(std::exchange(o.m_owned, false))
    {}
    HdrPayload& operator=(HdrPayload&& o) noexcept
    {
        if (this != &o)
        {
            Free();
            m_p = std::exchange(o.m_p, nullptr);
            m_owned = std::exchange(o.m_owned, false);
        }
        return *this;
    }
    HdrPayload(const HdrPayload&) = delete;
    HdrPayload& operator=(const HdrPayload&) = delete;
    ~HdrPayload() { Free(); }

    // Bytes of the list's arena: never freed by the entry.
    static HdrPayload Borrow(BYTE* p) noexcept
    {
        HdrPayload b;
        b.m_p = p;
        return b;
    }

    BYTE* get() const noexcept { return m_p; }
    // Takes ownership of p (from new[]), as unique_ptr::reset does.
    void reset(BYTE* p = nullptr) noexcept
    {
        Free();
        m_p = p;
        m_owned = p != nullptr;
    }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool IsBorrowed() const noexcept { return m_p != nullptr && !m_owned; }

private:
    void Free() noexcept
    {
        if (m_owned)
            delete[] m_p;
    }
    BYTE* m_p = nullptr;
    bool m_owned = false;
};

// Whether an entry was carved from its list's arena. It belongs to that one
// entry: a copy or move of the entry (into a block of its own) starts
// unmarked, so that the copy is freed as any other.
class HdrArenaMark
{
public:
    HdrArenaMark() = default;
    HdrArenaMark(const HdrArenaMark&) noexcept {}
    HdrArenaMark& operator=(const HdrArenaMark&) noexcept { return *this; }
    bool Marked() const noexcept { return m_inArena; }

    // What marks an entry as carved: only the list makes one.
    class Carved
    {
        friend class CHdrList;
        Carved() = default;
    };
    explicit HdrArenaMark(Carved) noexcept : m_inArena(true) {}

private:
    bool m_inArena = false;
};

// One header record. Its RecId is fixed once the entry is in a list: the list
// files the entry under that id. A load makes one per record, so it is kept
// to 32 bytes: the flag bytes sit in the payload's padding.
struct sHdrEntry
{
    [[no_unique_address]] HdrPayload pData; // payload, Size bytes
    uint8_t Flag = 0;
    [[no_unique_address]] HdrArenaMark Arena;
    int32_t RecId = 0;
    uint32_t Size = 0;
    int32_t Link = -1;    // offset of the record's event chain in block 7, -1 none
    int32_t Link2 = -1;   // second link of the old block-1 layout
    int32_t FilePos = -1; // file position of the Link field (block 33)

    BYTE* data() { return pData.get(); }
    const BYTE* data() const { return pData.get(); }
};
static_assert(sizeof(sHdrEntry) == 32);

// Ends an entry of a list: one carved from the list's arena is only destroyed
// (its memory goes with the arena), any other is deleted. An entry from the
// arena therefore never leaves its list.
struct HdrEntryDelete
{
    HdrEntryDelete() = default;
    HdrEntryDelete(std::default_delete<sHdrEntry>) noexcept {}
    void operator()(sHdrEntry* e) const noexcept
    {
        if (e->Arena.Marked())
            e->~sHdrEntry();
        else
            delete e;
    }
};
using HdrEntryPtr = std::unique_ptr<sHdrEntry, HdrEntryDelete>;
static_assert(sizeof(HdrEntryPtr) == sizeof(sHdrEntry*));

// Memory for the entries and payloads of a whole load, taken in a few large
// chunks instead of two heap blocks per record: a database holds up to
// hundreds of thousands of small records, and their allocation and freeing
// were most of the load's cost. Every piece is aligned as new[] would align
// it. Pieces are never given back one by one; the arena is released with the
// list's contents.
class CHdrArena
{
public:
    CHdrArena() = default;
    CHdrArena(CHdrArena&& o) noexcept;
    CHdrArena& operator=(CHdrArena&& o) noexcept;
    CHdrArena(const CHdrArena&) = delete;
    CHdrArena& operator=(const CHdrArena&) = delete;
    ~CHdrArena() { Release(); }

    // n bytes (n may be 0: a distinct piece all the same).
    void* Allocate(size_t n);
    // n bytes in one chunk, for the caller to cut into pieces as Allocate
    // would (under the address sanitizer still poisoned: the caller
    // unpoisons each piece it hands out).
    std::byte* AllocateRun(size_t n);
    // Makes the next chunk at least this large (the caller's estimate).
    void Expect(size_t bytes) { m_next = std::max(m_next, bytes); }
    void Release() noexcept;

private:
    // Starts a chunk of at least least bytes.
    void NewChunk(size_t least);
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::vector<size_t> m_sizes;
    std::byte* m_at = nullptr;
    size_t m_left = 0;
    size_t m_next = 0;
};

// The entries of each record id in list order, so that the n-th record of an id
// and the count of an id cost one lookup. Ids of the catalogue's range sit in a
// table; any other id a file may hold goes to a map. A load files every entry
// of the table at once, each id's entries a run of one array in the list's
// arena (counted by the load's walk, then placed in one pass); an id that
// grows afterwards moves to storage of its own.
class CHdrIdIndex
{
public:
    using Span = std::span<sHdrEntry* const>;

    CHdrIdIndex() = default;
    CHdrIdIndex(CHdrIdIndex&& o) noexcept;
    CHdrIdIndex& operator=(CHdrIdIndex&& o) noexcept;
    CHdrIdIndex(const CHdrIdIndex&) = delete;
    CHdrIdIndex& operator=(const CHdrIdIndex&) = delete;
    ~CHdrIdIndex() { Clear(); }

    void Clear() noexcept;
    // Files an entry that has just been appended to the end of the list.
    void Append(sHdrEntry* e)
    {
        if (e->RecId >= 0 && e->RecId < kTableSize)
            AppendToTable(e);
        else
            AppendOther(e);
    }
    // Makes the index of a list just loaded, still empty, ready for a
    // counting sort: each id of the table gets counts[id] entries, a run of
    // storage (which must live as long as the index's contents); cursors[id]
    // is where its first entry goes. The caller then writes every entry of
    // the table at its id's cursor, in list order, and files the others with
    // Append.
    void BeginLoad(const uint32_t* counts, sHdrEntry** storage, sHdrEntry*** cursors);
    // Forgets the n-th entry (from 1) of the id.
    void RemoveNth(int recId, int n);
    // Refiles every entry of the id from the list, in list order.
    void Refile(int recId, const std::vector<HdrEntryPtr>& list);
    // The entries of the id (empty when the list holds none).
    Span Of(int recId) const
    {
        if (recId >= 0 && recId < kTableSize)
            return m_table ? Span(m_table[size_t(recId)].p, m_table[size_t(recId)].size) : Span();
        return OfOther(recId);
    }

    // Ids below this sit in the table.
    static constexpr int kTableSize = 512;

private:
    // A run of a load's storage (not owned), or an array of its own.
    struct Slot
    {
        sHdrEntry** p = nullptr;
        uint32_t size = 0;
        uint32_t capacity = 0;
        bool owned = false;
    };
    Slot& TableSlot(int recId);
    void AppendToTable(sHdrEntry* e);
    static void Push(Slot& slot, sHdrEntry* e);
    Span OfOther(int recId) const;
    void AppendOther(sHdrEntry* e);
    std::unique_ptr<Slot[]> m_table; // null while the table holds nothing
    std::unordered_map<int32_t, std::vector<sHdrEntry*>> m_other;
};

class CHdrList
{
public:
    CHdrList();
    CHdrList(const CHdrList& other);
    CHdrList& operator=(const CHdrList&) = delete;
    ~CHdrList();

    void Assign(const CHdrList& other);
    void Swap(CHdrList& other) noexcept;
    void RemoveAll();

    int GetCount() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The entries in list order.
    std::vector<const sHdrEntry*> Entries() const;
    const sHdrEntry* GetAt(int index) const { return m_entries[size_t(index)].get(); }
    sHdrEntry* GetAt(int index) { return m_entries[size_t(index)].get(); }

    int CountRecords(int recId) const { return int(EntriesOf(recId).size()); }
    int CountRecordPair(int idA, int idB, int& countA, int& countB) const;
    int CountRecordTriple(int idA, int idB, int idC, int& countA, int& countB, int& countC) const;
    // The n-th record of the id (from 1, in list order), or null.
    const void* FindRecord(int recId, int n) const;
    void* FindRecord(int recId, int n);
    const void* FindRecordEx(int recId, int n, int& link) const;
    void* FindRecordEx(int recId, int n, int& link);
    const sHdrEntry* FindEntry(int recId, int n) const
    {
        const auto of = EntriesOf(recId);
        return n >= 1 && size_t(n) <= of.size() ? of[size_t(n - 1)] : nullptr;
    }
    sHdrEntry* FindEntry(int recId, int n)
    {
        const auto of = EntriesOf(recId);
        return n >= 1 && size_t(n) <= of.size() ? of[size_t(n - 1)] : nullptr;
    }
    // Every entry of the id in list order (empty when there is none); valid
    // until the list changes.
    std::span<const sHdrEntry* const> EntriesOf(int recId) const { return m_index.Of(recId); }
    std::span<sHdrEntry* const> EntriesOf(int recId) { return m_index.Of(recId); }

    void* AddRecord(int recId, int size, const void* source, int link);
    BOOL RemoveRecord(int recId, int n);
    void RemoveRecordsByKey(int recId, int key);
    BOOL SetRecords(const CHdrSubList& items, int recId, int size);
    void SetRecordsPreferring(const CHdrSubList& items, int recId, int preferredId, int size);
    void AppendEntry(std::unique_ptr<sHdrEntry> entry);
    void CopyPayload(int recId, void* payload, const void* source, int size);

    // Replaces the list with the header block of a database file. A file that
    // cannot be read leaves the list as it was. hasEventBlock (when given)
    // tells whether the file holds the observation-event block; the post-load
    // upgrade of older lists needs it (HdrUpgrade::LoadUpgraded).
    BOOL Load(CFile& file, BOOL report, bool* hasEventBlock = nullptr);
    // FALSE when the file refused a write (the block is then incomplete).
    BOOL Write(CFile& file, BOOL clearLinks);
    // FALSE when the block cannot hold the list.
    BOOL WriteToIpc(CIpcBuffer& buffer, int block);
    // Appends the entries of a shared-memory block; a block that does not hold
    // whole entries adds nothing.
    BOOL ReadFromIpc(CIpcBuffer& buffer, int block);
    BOOL CheckIntegrity(const char* path) const;

    // Blobs: variable-length data cut into chunk records.
    int NextFreeBlobId() const;
    const void* FindBlobHeader(int blobId) const;
    void* FindBlobHeader(int blobId);
    void WriteBlob(int blobId, const std::string& contentType, const std::vector<char>& data);
    void ReadBlob(int blobId, std::string& contentType, std::vector<char>& data) const;
    void RemoveBlob(int blobId);
    void GetObjectShape(int objectNumber, std::vector<sShapePoint>& points) const;
    void SetObjectShape(int objectNumber, const std::vector<sShapePoint>& points);
    void GetCrsWkt(std::string& wkt, int& blobId) const;
    void SetCrsWkt(const std::string& wkt, int blobId);

    double GetLeapSeconds() const { return m_leapSeconds; }
    double GetSurveyUnitFactor() const { return m_surveyUnitFactor; }

    static constexpr int kLeapSecondsId = HdrId::UtcToGps;
    static constexpr int kSurveyUnitId = HdrId::SurveyUnit;

private:
    void RefreshCaches(int recId, const void* payload, uint32_t size);
    void AppendCopyOf(const sHdrEntry& e);
    // Entries from the arena must come from this list's own arena.
    sHdrEntry* Push(HdrEntryPtr e);
    // A fresh entry with an uninitialised payload of size bytes, both carved
    // from the arena; it is not in the list yet.
    HdrEntryPtr NewArenaEntry(uint32_t size);

    // Declared before the entries, so that the entries end first.
    CHdrArena m_arena;
    std::vector<HdrEntryPtr> m_entries;
    CHdrIdIndex m_index;
    double m_leapSeconds = 18.0;
    double m_surveyUnitFactor = 1.0;
};

// The image of one entry in a shared-memory block, followed by its payload.
struct sHdrEntryIpcImage
{
    uint32_t payloadAddress; // meaningless to a reader; written as 0
    int32_t RecId;
    uint32_t Size;
    int32_t Link;
    int32_t Link2;
    int32_t FilePos;
    uint8_t Flag;
    uint8_t padding[3];
};
static_assert(sizeof(sHdrEntryIpcImage) == 28);
static_assert(offsetof(sHdrEntryIpcImage, RecId) == 4);
static_assert(offsetof(sHdrEntryIpcImage, FilePos) == 20);
static_assert(offsetof(sHdrEntryIpcImage, Flag) == 24);
