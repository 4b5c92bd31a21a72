#pragma once
// The header list: the survey's template database, one ordered list of numbered
// header records. The n-th record of a record id (counted from 1, in list order)
// is the central lookup of the program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

class CFile;
class CIpcBuffer;
class CHdrSubList;
struct sShapePoint;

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

class CHdrList
{
public:
    CHdrList();
    CHdrList(const CHdrList& other);
    CHdrList& operator=(const CHdrList&) = delete;
    ~CHdrList();

    void Assign(const CHdrList& other);
    void RemoveAll();

    int GetCount() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The entries in list order.
    std::vector<const sHdrEntry*> Entries() const;
    const sHdrEntry* GetAt(int index) const { return m_entries[size_t(index)].get(); }
    sHdrEntry* GetAt(int index) { return m_entries[size_t(index)].get(); }

    int CountRecords(int recId) const;
    int CountRecordPair(int idA, int idB, int& countA, int& countB) const;
    int CountRecordTriple(int idA, int idB, int idC, int& countA, int& countB, int& countC) const;
    void* FindRecord(int recId, int n) const;
    void* FindRecordEx(int recId, int n, int& link) const;
    sHdrEntry* FindEntry(int recId, int n) const;

    void* AddRecord(int recId, int size, const void* source, int link);
    BOOL RemoveRecord(int recId, int n);
    void RemoveRecordsByKey(int recId, int key);
    BOOL SetRecords(const CHdrSubList& items, int recId, int size);
    void SetRecordsPreferring(const CHdrSubList& items, int recId, int preferredId, int size);
    void AppendEntry(sHdrEntry* entry);
    void CopyPayload(int recId, void* payload, const void* source, int size);

    BOOL Load(CFile& file, BOOL report, int upgradeMode);
    BOOL Write(CFile& file, BOOL clearLinks);
    BOOL WriteToIpc(CIpcBuffer& buffer, int block);
    BOOL ReadFromIpc(CIpcBuffer& buffer, int block);
    BOOL CheckIntegrity(const char* path) const;

    // Blobs: variable-length data cut into chunk records.
    int NextFreeBlobId() const;
    void* FindBlobHeader(int blobId) const;
    void WriteBlob(int blobId, const std::string& contentType, const std::vector<char>& data);
    void ReadBlob(int blobId, std::string& contentType, std::vector<char>& data) const;
    void RemoveBlob(int blobId);
    void GetObjectShape(int objectNumber, std::vector<sShapePoint>& points) const;
    void SetObjectShape(int objectNumber, const std::vector<sShapePoint>& points);
    void GetCrsWkt(std::string& wkt, int& blobId) const;
    void SetCrsWkt(const std::string& wkt, int blobId);

    double GetLeapSeconds() const { return m_leapSeconds; }
    double GetSurveyUnitFactor() const { return m_surveyUnitFactor; }

    // Hook for the post-load upgrade of older header lists; set by the layer
    // that owns the upgrade steps. Called with (list, hasEventBlock, mode).
    using UpgradeHook = void (*)(CHdrList&, bool, int);
    static void SetUpgradeHook(UpgradeHook hook);

    static constexpr int kLeapSecondsId = 139;
    static constexpr int kSurveyUnitId = 153;

private:
    void RefreshCaches(int recId, const void* payload, uint32_t size);
    void AppendCopyOf(const sHdrEntry& e);

    std::vector<std::unique_ptr<sHdrEntry>> m_entries;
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
