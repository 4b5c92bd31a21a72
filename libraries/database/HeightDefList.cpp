/*
 * Reads height definitions from database blocks into the list, one record per height system. A
 * block in the current layout goes through ReadCurrentRecords; an older one is read record by
 * record into a byte buffer and picked apart at fixed offsets. Just the system number and the
 * enabled word of an old record reach the height definition. The remaining values used are written
 * to the object that the system belongs to, so the objects must be loaded before an old block is
 * read.
 */
#include "libraries/database/HeightDefList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"

namespace
{

// Copies the word out with memcpy, since a byte buffer gives no alignment for a direct int32_t
// read. The caller keeps offset + 4 within the record.
int32_t HeightWordAt(const uint8_t* record, size_t offset)
{
    int32_t v;
    std::memcpy(&v, record + offset, 4);
    return v;
}

} // namespace

void sHeightDefTraits::Init(sHeightDef& r)
{
    InitHeightDef(&r);
}

void InitHeightDef(sHeightDef* out)
{
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    out->recordSize = sizeof(sHeightDef);
    out->version = 1;
}

// Gives the bytes per record for a block type; 0 marks a type that ReadOldBlocks refuses.
size_t CHeightDefList::OldRecordSize(int blockType)
{
    switch (blockType)
    {
    case 31: return sizeof(sHeightDef);
    case 24: return 336;
    case 25: return 400;
    case 28: return 2368;
    case 30: return 3456;
    default: return 0;
    }
}

int CHeightDefList::ReadBlock(CFile& file)
{
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end) || type != sHeightDefTraits::kBlockType)
        return 0;
    return ReadCurrentRecords(file, end);
}

int CHeightDefList::ReadOldBlocks(CFile& file, int blockType, CObjDefList* objects, const CObsDefList* observations,
                                  const CNodeDefList* nodes, const ObjTideImport& tideImport)
{
    const size_t size = OldRecordSize(blockType);
    if (size == 0)
        return 0;
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end) || int(type) != blockType)
        return 0;
    if (blockType == 31)
        return ReadCurrentRecords(file, end);
    std::vector<uint8_t> old(size);
    while (file.GetPosition() < end)
    {
        // A remainder shorter than one record ends the read with 0, but definitions appended
        // before it stay in the list.
        if (end - file.GetPosition() < size || !DefListDetail::ReadExact(file, old.data(), size))
            return 0;
        const uint8_t* rec = old.data();
        // Appended before the object lookup, so the definition is kept even when no object
        // matches.
        sHeightDef* def = Adopt(NewRecord());
        def->systemId = HeightWordAt(rec, 0);
        def->enabled = HeightWordAt(rec, 4);

        sObjDef* obj = objects ? objects->FindObjectOfSystem(def->systemId, observations, nodes) : nullptr;
        if (!obj)
            continue;
        obj->heaveObs[0] = obj->heaveObs[1] = 0;
        // The used observations are packed to the front: if just the word at 320 is set, the value
        // at 16 lands in heaveObs[0], otherwise in heaveObs[1].
        int slot = 0;
        if (HeightWordAt(rec, 328) != 0)
            obj->heaveObs[slot++] = HeightWordAt(rec, 24);
        if (HeightWordAt(rec, 320) != 0)
            obj->heaveObs[slot] = HeightWordAt(rec, 16);
        // The offsets below reach 1408, beyond the end of a 336- or 400-byte record.
        if (blockType != 30)
            continue;
        sObjTideRecord tide;
        tide.present = true;
        tide.word0 = -1;
        if (HeightWordAt(rec, 324) != 0)
        {
            const int32_t kind = HeightWordAt(rec, 8);
            if (kind == 1)
                tide.word0 = -2;
            else if (kind == 2)
                tide.word0 = 1;
        }
        tide.word1 = -1;
        double level;
        std::memcpy(&level, rec + 32, 8);
        // A damaged value must not overflow the float.
        const float asFloat = std::isfinite(level) ? float(std::clamp(level, -double(FLT_MAX), double(FLT_MAX))) : 0.0f;
        // Stores the float's four bytes unchanged, not a number converted to an integer.
        std::memcpy(&tide.word2, &asFloat, 4);
        tide.word3 = HeightWordAt(rec, 20);
        std::memcpy(tide.bytes16, rec + 336, 16);
        std::memcpy(tide.bytes1044, rec + 352, 1044);
        if (tideImport)
            obj->tidePriority[0] = tideImport(tide);
        // A nonzero word leaves the object's squatModel as it was.
        if (HeightWordAt(rec, 1396) == 0)
            obj->squatModel = -1;
        obj->settingF2 = HeightWordAt(rec, 1408);
        obj->settingF1 = HeightWordAt(rec, 1400) == 0 ? 0 : HeightWordAt(rec, 1404);
        obj->settingF3 = HeightWordAt(rec, 12);
    }
    return 1;
}
