// A template's settings blocks are held without their 8-byte header (type,
// length), while the list readers and writers work on the block as it lies
// in the file, header first. These helpers move a block between the two.
#pragma once

#include "libraries/database/RUXDatabase.h"
#include "platform/mfc/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Rux::App
{

// A held block with its header in front, as the block readers expect.
inline std::vector<BYTE> SettingsBlockImage(uint32_t type, const std::vector<BYTE>& data)
{
    std::vector<BYTE> image(8 + data.size());
    const uint32_t length = uint32_t(data.size());
    std::memcpy(image.data(), &type, 4);
    std::memcpy(image.data() + 4, &length, 4);
    if (!data.empty())
        std::memcpy(image.data() + 8, data.data(), data.size());
    return image;
}

// The data of a block a writer composed, header included, in the file.
inline std::vector<BYTE> SettingsBlockData(CMemFile& file)
{
    const ULONGLONG size = file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> data;
    if (bytes && size > 8)
        data.assign(bytes + 8, bytes + size);
    std::free(bytes);
    return data;
}

// Hands the held block of this type, if any, to the reader as a file.
template <class Reader> void ReadSettingsBlock(const CDbSettingsBlocks& blocks, uint32_t type, Reader read)
{
    const sDbRawBlock* block = blocks.Find(type);
    if (block == nullptr)
        return;
    std::vector<BYTE> image = SettingsBlockImage(type, block->data);
    CMemFile file(image.data(), UINT(image.size()));
    read(file);
    file.Detach();
}

} // namespace Rux::App
