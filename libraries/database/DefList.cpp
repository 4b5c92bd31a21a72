/*
 * Carries raw record bytes between the definition lists and two stores, database blocks and shared
 * memory, knowing just a pointer and a size. To write a block, a list calls BeginBlock, writes its
 * records and calls EndBlock with the start it was given. To read one, ReadBlockHeader gives the
 * bounds and ReadExact takes records up to the end. The shared-memory helpers take block and
 * record numbers that count from 1 and turn them into indexes from 0.
 */
#include "libraries/database/DefList.h"

#include <algorithm>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/mfc/File.h"

namespace DefListDetail
{

// The first differing byte decides, so the order is not numeric: little-endian 256 (00 01) sorts
// before 1 (01 00). Reserved bytes count as much as named fields.
int CompareBytes(const void* a, const void* b, size_t size)
{
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < size; ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

int64_t BeginBlock(CFile& file)
{
    return DbBeginBlock(file);
}

void EndBlock(CFile& file, int64_t dataStart, uint32_t type)
{
    // The length comes from the current position, so the file must still stand just after the last
    // record: data from 108 with three 240-byte records ends at 828 and gives 720.
    const int64_t length = int64_t(file.GetPosition()) - dataStart;
    DbEndBlock(file, dataStart, length, type);
}

bool ReadBlockHeader(CFile& file, uint32_t& type, uint64_t& dataStart, uint64_t& blockEnd)
{
    sDbBlockHeader header;
    if (file.Read(&header, sizeof header) != sizeof header)
        return false;
    type = header.type;
    dataStart = file.GetPosition();
    // The stored length leaves out the header itself: a header at 100 with length 720 gives data
    // from 108 to 828.
    blockEnd = dataStart + header.length;
    // A length that runs past the file cannot be trusted for any record.
    return blockEnd <= file.GetLength();
}

bool ReadExact(CFile& file, void* buffer, size_t size)
{
    return file.Read(buffer, UINT(size)) == size;
}

uint32_t IpcRecordCount(CIpcBuffer& buffer, int block)
{
    return buffer.GetBuffer().GetRecordCount(uint32_t(block - 1));
}

uint64_t IpcCapacity(CIpcBuffer& buffer, int block)
{
    return buffer.GetBuffer().GetCapacity(uint32_t(block - 1));
}

void IpcReadRecord(CIpcBuffer& buffer, int block, int number, void* record, size_t size)
{
    const Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const size_t recordSize = shared.GetRecordSize(index);
    // Another process sized the block: never copy more than the record holds.
    const void* source = shared.GetRecordData(index, uint32_t(number - 1));
    // If the block's records are shorter, the rest of the caller's buffer keeps what it held;
    // ReadFromIpc passes a new record, so its initial values stay there.
    std::memcpy(record, source, std::min(size, recordSize));
}

void IpcWriteRecord(CIpcBuffer& buffer, int block, int number, const void* record, size_t size)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    const size_t recordSize = shared.GetRecordSize(index);
    void* target = shared.GetRecordData(index, uint32_t(number - 1));
    std::memcpy(target, record, std::min(size, recordSize));
    // A 240-byte record in a 256-byte slot leaves 16 bytes, cleared so that nothing of the slot's
    // former record remains.
    if (recordSize > size)
        std::memset(static_cast<uint8_t*>(target) + size, 0, recordSize - size);
}

void IpcSetRecordCount(CIpcBuffer& buffer, int block, uint32_t count)
{
    buffer.GetBuffer().SetRecordCount(uint32_t(block - 1), count);
}

} // namespace DefListDetail
