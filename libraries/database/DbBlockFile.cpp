/*
 * Walks and edits the block frame in place, carrying state between calls only in the file position
 * and the caller's header. Walks step from header to header by the stored length; some stop at the
 * block count, others go on to the end of the file, which matters when the two disagree. Retiring
 * a block rewrites only its header, so no other block moves. A writer calls DbBeginBlock, writes
 * the data, then calls DbEndBlock; neither touches the count, which DbRecountBlocks rebuilds.
 */
#include "libraries/database/DbBlockFile.h"

#include <cstring>

#include "platform/mfc/File.h"

namespace
{

// Indexed directly by block type, so the order is fixed; a new type goes at the end together with
// a new DB_BLOCK_LAST_KNOWN.
const char* const kBlockNames[] = {
    "Unused block type",                 // 0
    "Header Definitions (old)",          // 1
    "System Definitions (old)",          // 2
    "Adjustment Definitions (old)",      // 3
    "Observation Definitions (old)",     // 4
    "Object Definitions",                // 5
    "Node Definitions (old)",            // 6
    "Observation Events",                // 7
    "History Information (old)",         // 8
    "Fix Definition",                    // 9
    "Adjustment Definitions",            // 10
    "Observation Definitions",           // 11
    "Node Definitions",                  // 12
    "Fix Events",                        // 13
    "Adjustment Events",                 // 14
    "Observation Events",                // 15
    "Node Events",                       // 16
    "Filter Definitions (old)",          // 17
    "Filter Definitions (old)",          // 18
    "Observation Filter Definitions",    // 19
    "Position Filter Definitions (old)", // 20
    "Echosounder Adjustment id (old)",   // 21
    "Echosounder Definitions (old)",     // 22
    "Echosounder Definitions",           // 23
    "Height Definitions (old)",          // 24
    "Height Definitions (old)",          // 25
    "Version Information",               // 26
    "System Definitions (old)",          // 27
    "Height Definitions (old)",          // 28
    "Anchor Definitions (old)",          // 29
    "Height Definitions (old)",          // 30
    "Height Definitions",                // 31
    "Position Filter Definitions",       // 32
    "Header Definitions",                // 33
    "Adjustment Definitions",            // 34
    "History Information",               // 35
    "Snippet Definitions",               // 36
    "Observation Definitions (old)",     // 37
    "Node Definitions",                  // 38
    "Anchor Definitions",                // 39
    "Observation Definitions",           // 40
    "ADCP Definitions",                  // 41
    "Monitor Definitions",               // 42
    "System Definitions",                // 43
    "Tide Definitions",                  // 44
};
static_assert(sizeof(kBlockNames) / sizeof(kBlockNames[0]) == DB_BLOCK_LAST_KNOWN + 1);

// Leaves the position at offset 4, on the first block header, and the counted walks rely on that.
// A file too short for the count gives 0.
int32_t ReadCount(CFile& file)
{
    file.Seek(0, CFile::begin);
    int32_t count = 0;
    if (file.Read(&count, 4) != 4)
        count = 0;
    return count;
}

bool ReadHeader(CFile& file, sDbBlockHeader& header)
{
    return file.Read(&header, sizeof header) == sizeof header;
}

// Expects the position just behind the header. The length is widened to 64 bits first, so one of
// 0x80000000 or more still moves forward.
void SkipData(CFile& file, const sDbBlockHeader& header)
{
    file.Seek(int64_t(header.length), CFile::current);
}

// Walks every header from offset 4 until a header can no longer be read in
// full, calling `visit(header, headerPosition)` for each; also stops at the
// end of the file so that a damaged length cannot make the walk spin.
template <typename Visit> void WalkAllHeaders(CFile& file, Visit visit)
{
    const uint64_t fileLength = file.GetLength();
    file.Seek(4, CFile::begin);
    for (;;)
    {
        const uint64_t pos = file.GetPosition();
        // In a 100-byte file a header is tried at 92 but not at 93.
        if (pos + 8 > fileLength)
            break;
        sDbBlockHeader header;
        if (!ReadHeader(file, header))
            break;
        visit(header, int64_t(pos));
        // The skip counts from the data start, so `visit` must leave the position just behind the
        // header.
        SkipData(file, header);
    }
}

// Turns matching blocks into type 0 but keeps their length, so later walks still step over them.
// The position on entry is restored and returned.
int64_t MarkUnused(CFile& file, bool (*matches)(uint32_t, uint32_t), uint32_t type)
{
    if (file.GetLength() < 5)
        return int64_t(file.GetPosition());
    const uint64_t remembered = file.GetPosition();
    const int32_t count = ReadCount(file);
    if (count > 0)
    {
        WalkAllHeaders(file, [&](sDbBlockHeader& header, int64_t) {
            if (matches(header.type, type))
            {
                // Going back 8 and writing 8 ends at the data start again, where the walk expects
                // to be.
                file.Seek(-8, CFile::current);
                const sDbBlockHeader retired{0, header.length};
                file.Write(&retired, sizeof retired);
            }
        });
    }
    return int64_t(file.Seek(int64_t(remembered), CFile::begin));
}

} // namespace

// On success the position is at the header of the first such block, not at its data, so the caller
// reads the header again.
bool DbFindBlock(CFile& file, uint32_t type)
{
    const int32_t count = ReadCount(file);
    if (count > kDbMaxBlockCount)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint64_t headerPos = file.GetPosition();
        sDbBlockHeader header;
        if (!ReadHeader(file, header))
            break; // short file: nothing further can match
        // Skipping before the comparison leaves the position on the next header for the next
        // round; a match returns to `headerPos`.
        SkipData(file, header);
        if (header.type == type)
        {
            file.Seek(int64_t(headerPos), CFile::begin);
            return true;
        }
    }
    file.Seek(0, CFile::begin);
    return false;
}

bool DbSeekBlockEnd(CFile& file, uint32_t type)
{
    if (!DbFindBlock(file, type))
        return false;
    sDbBlockHeader header;
    ReadHeader(file, header);
    SkipData(file, header);
    return true;
}

// Reserves a header at the current position while the length is still unknown. Pass the returned
// data start to DbEndBlock; until then the block reads as unused with length 0.
int64_t DbBeginBlock(CFile& file)
{
    const sDbBlockHeader placeholder{0, 0};
    file.Write(&placeholder, sizeof placeholder);
    return int64_t(file.GetPosition());
}

// Fills the reserved header, then moves over the data so that another block can follow. With
// dataStart 12 and length 100 the header goes to offset 4 and 112 is returned.
int64_t DbEndBlock(CFile& file, int64_t dataStart, int64_t length, uint32_t type)
{
    file.Seek(dataStart - 8, CFile::begin);
    const sDbBlockHeader header{type, uint32_t(length)};
    file.Write(&header, sizeof header);
    return int64_t(file.Seek(length, CFile::current));
}

int DbGetBlockCount(CFile& file)
{
    return ReadCount(file);
}

bool DbReadFirstBlockHeader(CFile& file, sDbBlockHeader& header)
{
    const int32_t count = ReadCount(file);
    return count > 0 && ReadHeader(file, header);
}

// `header` is input too: it must still hold the previous block, with the position at that block's
// data. The count is not consulted here, so the caller has to bound the walk by it.
bool DbReadNextBlockHeader(CFile& file, sDbBlockHeader& header)
{
    SkipData(file, header);
    return ReadHeader(file, header);
}

bool DbSkipBlock(CFile& file)
{
    sDbBlockHeader header;
    if (!ReadHeader(file, header))
        return false;
    SkipData(file, header);
    return true;
}

// Ends behind the last counted block, or at offset 4 when the count is 0.
bool DbSeekEndOfBlocks(CFile& file)
{
    const int32_t count = ReadCount(file);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!DbSkipBlock(file))
            return false;
    }
    return true;
}

// The count and the blocks must account for the exact file size: one block with 20 data bytes
// needs 4 + 8 + 20 = 32. A file without blocks is not complete. The position ends at 0 either way.
bool DbIsComplete(CFile& file)
{
    try
    {
        const int32_t count = ReadCount(file);
        uint64_t sum = 0;
        bool allHeaders = true;
        // Only the search for a block gives up at kDbMaxBlockCount; the whole
        // frame is walked here, bounded by the file (a short header ends it).
        for (int32_t i = 0; i < count; ++i)
        {
            sDbBlockHeader header;
            if (!ReadHeader(file, header))
            {
                // A counted block whose header is not there: the file is not whole.
                allHeaders = false;
                break;
            }
            // Summed in 64 bits, so large lengths cannot wrap round to a matching total.
            sum += 8 + uint64_t(header.length);
            SkipData(file, header);
        }
        file.Seek(0, CFile::begin);
        if (count <= 0 || sum == 0 || !allHeaders)
            return false;
        return file.GetLength() == sum + 4;
    }
    catch (const CFileException&)
    {
        file.Seek(0, CFile::begin);
        return false;
    }
}

// Writes the block, header included, at the destination's current position; the destination's
// count is left to the caller.
bool DbCopyBlock(CFile& source, CFile* destination, uint32_t type)
{
    if (destination == nullptr || !DbFindBlock(source, type))
        return false;
    sDbBlockHeader header;
    if (!ReadHeader(source, header))
        return false;
    // The data must really be there before a buffer of its size is taken.
    const uint64_t remaining = source.GetLength() - source.GetPosition();
    if (header.length > remaining)
        return false;
    destination->Write(&header, sizeof header);
    if (header.length != 0)
    {
        std::vector<BYTE> data(header.length);
        if (source.Read(data.data(), header.length) != header.length)
            return false;
        destination->Write(data.data(), header.length);
    }
    return true;
}

int64_t DbMarkBlocksUnused(CFile& file, uint32_t type)
{
    return MarkUnused(
        file, [](uint32_t t, uint32_t wanted) { return t == wanted; }, type);
}

// Keeps only the observation events, types 7 and 15; the wanted type passed as 0 is ignored by
// this test.
int64_t DbMarkSettingsBlocksUnused(CFile& file)
{
    return MarkUnused(
        file, [](uint32_t t, uint32_t) { return t != DB_BLOCK_OBS_EVENTS && t != DB_BLOCK_OBS_EVENTS_OLD; }, 0);
}

// Counts headers up to the end of the file, so blocks appended beyond the old count are included,
// and so are retired ones. An old count of 0 or less is not rebuilt: 0 is written.
int64_t DbRecountBlocks(CFile& file)
{
    const uint64_t remembered = file.GetPosition();
    const int32_t old = ReadCount(file);
    int32_t count = 0;
    if (old > 0)
        WalkAllHeaders(file, [&](sDbBlockHeader&, int64_t) { ++count; });
    file.Seek(0, CFile::begin);
    file.Write(&count, 4);
    return int64_t(file.Seek(int64_t(remembered), CFile::begin));
}

// Collects the blocks behind the first type 7 block as raw headers and data in file order. True
// means that block was found, even when nothing followed it.
bool DbReadBlocksAfterEvents(CFile& file, std::vector<BYTE>& bytes)
{
    bytes.clear();
    const int32_t count = ReadCount(file);
    bool seenEvents = false;
    // Every counted block, however many: a short header ends the walk.
    const int32_t walks = count < 1 ? 1 : count;
    for (int32_t i = 0; i < walks; ++i)
    {
        sDbBlockHeader header;
        if (!ReadHeader(file, header))
            break;
        if (!seenEvents)
        {
            SkipData(file, header);
            seenEvents = header.type == DB_BLOCK_OBS_EVENTS;
            continue;
        }
        const uint64_t remaining = file.GetLength() - file.GetPosition();
        if (header.length > remaining)
            break; // a block running past the end of the file ends the read
        const size_t at = bytes.size();
        bytes.resize(at + 8 + header.length);
        std::memcpy(bytes.data() + at, &header, 8);
        file.Read(bytes.data() + at + 8, header.length);
    }
    return seenEvents;
}

// Links records through their first 4 bytes, which hold the offset of the next one, counted from
// blockDataStart; *first is -1 for an empty chain. With the data at 12 and 40-byte records, the
// second gets offset 40, and 40 is written at 12 + 0, into the first.
bool DbAppendChainRecord(CFile& file, const void* record, uint32_t size, int32_t* first, int32_t* last,
                         int64_t blockDataStart)
{
    const int32_t offset = int32_t(int64_t(file.GetPosition()) - blockDataStart);
    file.Write(record, size);
    if (*first != -1)
    {
        const uint64_t remembered = file.GetPosition();
        file.Seek(int64_t(*last) + blockDataStart, CFile::begin);
        file.Write(&offset, 4);
        // Back behind the new record, so that the next write does not land inside the previous
        // one.
        file.Seek(int64_t(remembered), CFile::begin);
    }
    *last = offset;
    if (*first == -1)
        *first = offset;
    return true;
}

CString DbBlockTypeName(uint32_t type)
{
    // The type is unsigned, so this one test keeps the index inside the table.
    if (type > DB_BLOCK_LAST_KNOWN)
        return CString("Unknown block type");
    return CString(kBlockNames[type]);
}
