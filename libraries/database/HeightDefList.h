#pragma once
// Height definitions, one 16-byte `sHeightDef` per height system (database
// block 31). Blocks 24, 25, 28 and 30 of older databases also carried object
// settings, which their reader hands to the objects.
#include "libraries/database/DefList.h"
#include "libraries/database/DefRecords.h"
#include "libraries/database/ObjDefList.h"

class CNodeDefList;
class CObsDefList;

struct sHeightDefTraits
{
    static constexpr uint32_t kBlockType = 31;
    static constexpr bool kPrepareIpc = false;
    static int Key(const sHeightDef& r) { return r.systemId; }
    static void Init(sHeightDef& r);
    static void PrepareWrite(sHeightDef& r)
    {
        r.recordSize = sizeof(sHeightDef);
        r.version = 1;
    }
    static void AfterRead(sHeightDef&) {}
};

using CHeightDefView = TDefPtrList<sHeightDef>;

void InitHeightDef(sHeightDef* out);

class CHeightDefList : public TDefList<sHeightDef, sHeightDefTraits>
{
public:
    using TDefList::TDefList;
    CHeightDefList() = default;

    int ReadBlock(CFile& file);
    // Reads one of the blocks 24, 25, 28, 30 or 31 (file at its header) and
    // appends a height definition per record; 0 for any other block type or a
    // short record. The tide records of block 30 go through the import.
    int ReadOldBlocks(CFile& file, int blockType, CObjDefList* objects, const CObsDefList* observations,
                      const CNodeDefList* nodes, const ObjTideImport& tideImport);

    static size_t OldRecordSize(int blockType);
};
