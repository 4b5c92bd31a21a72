#pragma once
// The anchor definitions of the survey template: 284-byte records stored in
// database block 39 (older databases: 168-byte records in block 29) and
// handed to the modules through a shared-memory block. Beyond the name and
// the id the fields belong to anchor handling; here they are bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/Types.h"

class CFile;
class CIpcBuffer;

constexpr uint32_t kDbBlockAnchorDefs = 39;
constexpr uint32_t kDbBlockAnchorDefsOld = 29;
constexpr int kAnchorNameField = 76;
constexpr int kAnchorNameMaxLength = 49;

#pragma pack(push, 1)
struct sAnchorDef
{
    char name[kAnchorNameField];
    int32_t anchorId;
    int32_t flags;
    int32_t words[8];
    double planned[2];  // easting, northing
    double position[2]; // easting, northing
    double values[2];
    int32_t assigned1[5];
    BYTE reserved1[32];
    int32_t assigned2[7];
    BYTE reserved2[40];
};

struct sAnchorDefOld
{
    char name[kAnchorNameField];
    int32_t anchorId;
    BYTE reserved1[4];
    int32_t words[8];
    BYTE reserved2[4];
    double values[6];
};
#pragma pack(pop)
static_assert(sizeof(sAnchorDef) == 284);
static_assert(offsetof(sAnchorDef, anchorId) == 76);
static_assert(offsetof(sAnchorDef, words) == 84);
static_assert(offsetof(sAnchorDef, planned) == 116);
static_assert(offsetof(sAnchorDef, position) == 132);
static_assert(offsetof(sAnchorDef, values) == 148);
static_assert(offsetof(sAnchorDef, assigned1) == 164);
static_assert(offsetof(sAnchorDef, assigned2) == 216);
static_assert(offsetof(sAnchorDef, reserved2) == 244);
static_assert(sizeof(sAnchorDefOld) == 168);
static_assert(offsetof(sAnchorDefOld, words) == 84);
static_assert(offsetof(sAnchorDefOld, values) == 120);

// True when any of the twelve assignment words of the record is above 0.
BOOL HasAssignedWords(const void* anchor);
// The 284-byte record made from an older 168-byte one.
void ConvertOldAnchorDef(const sAnchorDefOld& old, sAnchorDef& out);

class CAnchorDefList
{
public:
    CAnchorDefList() = default;
    explicit CAnchorDefList(const CAnchorDefList* source);
    virtual ~CAnchorDefList() = default;
    CAnchorDefList(const CAnchorDefList&) = delete;
    CAnchorDefList& operator=(const CAnchorDefList&) = delete;

    void Assign(const CAnchorDefList* source);
    void RemoveAll() { m_records.clear(); }
    int GetCount() const { return int(m_records.size()); }
    sAnchorDef* GetAt(int index) const;
    void AddTail(const sAnchorDef& record);
    // Removes and deletes the record at index; nothing for an index outside the list.
    void RemoveAt(int index)
    {
        if (index >= 0 && index < GetCount())
            m_records.erase(m_records.begin() + index);
    }

    BOOL IsEqual(const CAnchorDefList& other) const;
    BOOL Differs(const CAnchorDefList& other) const { return !IsEqual(other); }
    sAnchorDef* FindById(int anchorId) const;

    int Save(CFile& file) const;
    // Reads the block whose header is at the current position.
    BOOL Load(CFile& file);

    int WriteToIpc(CIpcBuffer& buffer, int block) const;
    int ReadFromIpc(CIpcBuffer& buffer, int block);

private:
    std::vector<std::unique_ptr<sAnchorDef>> m_records;
};
