/*
 * Stores a byte archive as the single record of a settings block. Appending only makes the block
 * and leaves the filling to the rewrite, so growing, clearing and copying happen in one place.
 */
#include "Core/worker/ArchiveBlocks.h"

#include <algorithm>
#include <cstring>

#include "Core/worker/SettingsWriter.h"
#include "libraries/ipc/ModuleProtocol.h"

namespace Rux::Worker
{
int AppendArchiveBlock(CSettingsWriter& w, uint32_t type, const std::vector<uint8_t>& bytes)
{
    // An archive of 5000 bytes asks for 10000, unless the slot size is larger.
    const uint32_t size = std::max<uint32_t>(Protocol::kSlotSize, uint32_t(bytes.size()) * 2);
    const int block = w.Append(type, size, 1, 0);
    if (block > 0 && !bytes.empty())
        WriteArchiveBlock(w, block, bytes);
    return block;
}

bool WriteArchiveBlock(CSettingsWriter& w, int block, const std::vector<uint8_t>& bytes)
{
    if (block < 1 || bytes.empty())
        return false;
    if (!w.GrowTo(block, uint32_t(bytes.size())))
        return false;
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    // The writer counts blocks from 1, the shared buffer from 0: block 3 is index 2.
    const uint32_t index = uint32_t(block - 1);
    std::memset(shared.GetBlockData(index), 0, shared.GetBlockSize(index));
    std::memcpy(shared.GetBlockData(index), bytes.data(), bytes.size());
    return w.SetCount(block, 1);
}
} // namespace Rux::Worker
