#pragma once
// The computation settings block of a survey database (type 34, the older
// type 3) taken apart and put together again: a layout flag, the computation
// definitions, the fix definition, the output definitions, the objects'
// settings stream, for the older layouts the objects' priority nodes, and the
// storage settings record.
//
// The database object keeps the block whole (raw). A program that changes
// the computations, the fix or the output definitions composes a new block
// from its lists and sets it in place of the raw one; everything it does not
// hold (the storage record) is carried over from the block that was read.
#include <cstdint>
#include <vector>

#include "libraries/database/ObjDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "platform/win32/Types.h"

class CAdjDefList;
class CFixDef;
class COutputDefList;
class CNodeDefList;
class CObsDefList;

inline constexpr uint32_t kDbComputationBlock = 34;
inline constexpr uint32_t kDbComputationBlockOld = 3;
// The layout flag a composed block is written with.
inline constexpr uint8_t kDbComputationLayout = 2;

// The lists a block is read into; a null list is read past.
struct sDbComputationLists
{
    CAdjDefList* computations = nullptr;
    CFixDef* fix = nullptr;
    COutputDefList* outputs = nullptr;
    CObjDefList* objects = nullptr;
    const CNodeDefList* nodes = nullptr;
    const CObsDefList* observations = nullptr;
    sDbStorageRecord* storage = nullptr;
    // Older objects' tide records become tide settings through this; none:
    // the older tide records are dropped.
    ObjTideImport tideImport;
};

// Reads a block's data (without its 8-byte header) of the given type in the
// layout of the database's format build. True when every part was whole; on a
// block cut short the parts before the cut are read and the rest stays as it
// was (a storage record that is not there is zero).
bool DbReadComputationBlock(uint32_t type, const std::vector<BYTE>& data, unsigned build,
                            const sDbComputationLists& lists);

// Composes a type-34 block's data in the current layout.
std::vector<BYTE> DbWriteComputationBlock(CAdjDefList& computations, const CFixDef& fix, const COutputDefList& outputs,
                                          const CObjDefList& objects, const sDbStorageRecord& storage);
