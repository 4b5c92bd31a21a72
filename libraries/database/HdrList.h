#pragma once
// The header list: the survey's template database, one ordered list of numbered
// header records. The n-th record of a record id (counted from 1, in list order)
// is the central lookup of the program.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "libraries/database/HdrRecordIds.h"
#include "platform/win32/Types.h"

class CFile;
class CIpcBuffer;
class CHdrSubList;
struct sShapePoint;

// One header record. Its RecId is fixed once the entry is in a list: the list
// files the entry under that id.
struct sHdrEntry {
    std::unique_ptr<BYTE[]> pData; // payload, Size bytes, owned by the entry
    int32_t RecId = 0;
    uint32_t Size = 0;
    int32_t Link = -1;    // offset of the record's event chain in block 7, -1 none
    int32_t Link2 = -1;   // second link of the old block-1 layout
    int32_t FilePos = -1; // file position of the Link field (block 33)
    uint8_t Flag = 0;

    BYTE* data() { return pData.get(); }
    const BYTE* data() const { return pData.get(); }
};

// The entries of each record id in list order, so that the n-th record of an id
// and the count of an id cost one lookup. Ids of the catalogue's range sit in a
// table; any other id a file may hold goes to a map.
class CHdrIdIndex
{
public:
    using Entries = std::vector<sHdrEntry*>;

    void Clear();
    // Files an entry that has just been appended to the end of the list.
    void Append(sHdrEntry* e);
    // Forgets the n-th entry (from 1) of the id.
    void RemoveNth(int recId, int n);
    // Refiles every entry of the id from the list, in list order.
    void Refile(int recId, const std::vector<std::unique_ptr<sHdrEntry>>& list);
    // The entries of the id, or null when the list holds none.
    const Entries* Of(int recId) const
    {
        if (recId >= 0 && recId < kTableSize)
            return &m_table[size_t(recId)];
        return OfOther(recId);
    }

private:
    Entries& Slot(int recId);
    const Entries* OfOther(int recId) const;
    static constexpr int kTableSize = 512;
    std::vector<Entries> m_table = std::vector<Entries>(kTableSize);
    std::unordered_map<int32_t, Entries> m_other;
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
    std::span<const sHdrEntry* const> EntriesOf(int recId) const
    {
        const CHdrIdIndex::Entries* of = m_index.Of(recId);
        return of ? std::span<sHdrEntry* const>(*of) : std::span<sHdrEntry* const>();
    }
    std::span<sHdrEntry* const> EntriesOf(int recId)
    {
        const CHdrIdIndex::Entries* of = m_index.Of(recId);
        return of ? std::span<sHdrEntry* const>(*of) : std::span<sHdrEntry* const>();
    }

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
    sHdrEntry* Push(std::unique_ptr<sHdrEntry> e);

    std::vector<std::unique_ptr<sHdrEntry>> m_entries;
    CHdrIdIndex m_index;
    double m_leapSeconds = 18.0;
    double m_surveyUnitFactor = 1.0;
};

// The image of one entry in a shared-memory block, followed by its payload.
struct sHdrEntryIpcImage {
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
