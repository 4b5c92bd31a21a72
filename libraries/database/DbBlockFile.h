#pragma once
// The block frame of the survey database file: a 32-bit block count followed by
// typed blocks {u32 type, u32 length, data}. These operations walk and edit the
// frame on an open file; they never open or close it.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CFile;

enum eDbBlockType : uint32_t
{
    DB_BLOCK_UNUSED = 0,
    DB_BLOCK_HEADER_OLD = 1,
    DB_BLOCK_OBJECT_DEFS = 5,
    DB_BLOCK_OBS_EVENTS = 7,
    DB_BLOCK_HISTORY_OLD = 8,
    DB_BLOCK_OBS_EVENTS_OLD = 15,
    DB_BLOCK_HEADER = 33,
    DB_BLOCK_ADJUSTMENT = 34,
    DB_BLOCK_HISTORY = 35,
    DB_BLOCK_LAST_KNOWN = 44,
};

// Block header as stored: two 32-bit values, read and written as 8 raw bytes.
struct sDbBlockHeader
{
    uint32_t type = 0;
    uint32_t length = 0;
};
static_assert(sizeof(sDbBlockHeader) == 8);

// A walk over a damaged count stops here.
constexpr int kDbMaxBlockCount = 10000;

bool DbFindBlock(CFile& file, uint32_t type);
bool DbSeekBlockEnd(CFile& file, uint32_t type);
int64_t DbBeginBlock(CFile& file);
int64_t DbEndBlock(CFile& file, int64_t dataStart, int64_t length, uint32_t type);
int DbGetBlockCount(CFile& file);
bool DbReadFirstBlockHeader(CFile& file, sDbBlockHeader& header);
bool DbReadNextBlockHeader(CFile& file, sDbBlockHeader& header);
bool DbSkipBlock(CFile& file);
bool DbSeekEndOfBlocks(CFile& file);
bool DbIsComplete(CFile& file);
bool DbCopyBlock(CFile& source, CFile* destination, uint32_t type);
int64_t DbMarkBlocksUnused(CFile& file, uint32_t type);
int64_t DbMarkSettingsBlocksUnused(CFile& file);
int64_t DbRecountBlocks(CFile& file);
bool DbReadBlocksAfterEvents(CFile& file, std::vector<BYTE>& bytes);
bool DbAppendChainRecord(CFile& file, const void* record, uint32_t size, int32_t* first, int32_t* last,
                         int64_t blockDataStart);
CString DbBlockTypeName(uint32_t type);
// Block directory and history list as text lines.
void DbDescribeBlocks(CFile& file, std::vector<CString>& lines);
