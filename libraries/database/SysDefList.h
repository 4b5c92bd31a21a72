#pragma once
// The systems of a survey (sensors and devices with their I/O drivers) as
// 776-byte `sSysDef` records: database block 43; blocks 27 (512-byte records)
// and 2 (148-byte records) of older databases are read and converted.
#include "libraries/database/DefList.h"
#include "libraries/database/DefRecords.h"

struct sHdrEntry;

struct sSysDefTraits
{
    static constexpr uint32_t kBlockType = 43;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sSysDef& r) { return r.id; }
    static void Init(sSysDef&) {} // version 0 until a writer sets 2
    static void PrepareWrite(sSysDef& r)
    {
        r.recordSize = sizeof(sSysDef);
        r.version = 2;
    }
    // Every record read from a file gets its driver code migrated.
    static void AfterRead(sSysDef& r);
};

using CSysDefView = TDefPtrList<sSysDef>;

class CSysDefList : public TDefList<sSysDef, sSysDefTraits>
{
public:
    using TDefList::TDefList;
    CSysDefList() = default;

    // Finds block 43, else 27, else 2 itself; appends their records, migrates
    // each record's driver code and checks the whole list's codes once.
    int ReadBlock(CFile& file);

    int GetSystemType(int systemId) const;
    sSysDef* FindByType(int type) const;
    BOOL HasType(int type) const;
    BOOL HasSatelliteNavigation() const;
    int GetIdByType(int type) const;
    int GetFreeId() const;
    int GetIdByName(const char* name) const;
    sSysDef* FindOffsetSystem(int objectId) const;
    sSysDef* FindComputedAttitude(int objectId) const;
    sSysDef* FindComputedHeight(int objectId) const;
    void RenumberPositionKey(int oldKey, int newKey);
    int CopyInPlace(const CSysDefList* source);

    // The id of the system a header record belongs to; -1 when none.
    int GetSystemOfHeaderRecord(const sHdrEntry* entry) const;
    // The id of the first system of a type (or of either of two types) whose
    // header keys equal the given words; -1 when none.
    int MatchTwoKeys(int type, int otherType, int key1, int key2) const;
    int MatchThreeKeys(int type, int key1, int key2, int key3) const;
    // The id of the first system of the type (any type for 0) whose id is the
    // given value; -1 when none.
    int MatchSystemId(int type, int systemId) const;

private:
    sSysDef* FindOfTypeWithKey1(int type, int objectId) const;
};

// Change mask between two system definitions, and the copy of the fields a
// mask names.
int CompareSystemDefs(const sSysDef& a, const sSysDef& b);
void CopySystemFields(sSysDef& target, const sSysDef& source, int mask);
