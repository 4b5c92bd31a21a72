// A position filter's result buffer is written by another process: its block
// shapes, record counts and node records are whatever that module left there.
// The node search must stay inside the blocks whatever they say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core/worker/LineOffsetInfo.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"

namespace
{
// Two computations: 9 first in the priority list, 5 second.
const CAdjDefList& FuzzComputations()
{
    // Built on the first call and kept for the life of the process; the emptiness check stops
    // later inputs from adding the two computations again.
    static CAdjDefList list;
    if (list.IsEmpty())
    {
        for (auto [id, priority] : {std::pair<int, int>{9, 0}, std::pair<int, int>{5, 1}})
        {
            auto* c = new CAdjustDef(id, CString("fuzz"));
            c->Record().status = 0;
            c->Record().priority = priority;
            list.AddTail(c);
        }
    }
    return list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CIpcBuffer buffer(CString(("FZ_POSRES_" + std::to_string(::getpid())).c_str()), 1);
    size_t at = 0;
    // Gives 0 once the input is used up, so a short input still builds complete blocks and nothing
    // is read past its end.
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    if (!buffer.Lock())
        return 0;
    // The buffer outlives one input, so the blocks of the last one are dropped first.
    buffer.RemoveBlocksFrom(1);
    const int pairs = 1 + byte() % 4;
    for (int p = 0; p < pairs; ++p)
    {
        const uint8_t shape = byte();
        // A set bit picks a fixed record size and uses no input byte; a clear bit takes a size
        // from the next byte. Shape 3 gives 40 and 496, and the following byte is the capacity.
        const int headerSize = (shape & 1) ? 40 : 1 + byte() % 64;
        const int resultSize = (shape & 2) ? 496 : 1 + byte() % 600;
        const int capacity = byte() % 6;
        // Up to 255 records are claimed where at most 5 fit, so the search meets counts larger
        // than the block.
        const uint32_t inUse = byte();
        const int types[2] = {41, 42};
        const int sizes[2] = {headerSize, capacity * resultSize};
        const int records[2] = {headerSize, resultSize};
        if (!buffer.AddBlocks(2, types, sizes, records))
            break;
        Rux::MultiIPCBuffer& b = buffer.GetBuffer();
        // Zero-based index of the header block just added, with its result block right after it: 0
        // and 1 for the first pair.
        const uint32_t h = b.GetBlockCount() - 2;
        for (uint32_t block : {h, h + 1})
        {
            auto* bytes = static_cast<uint8_t*>(b.GetBlockData(block));
            const uint32_t length = b.GetBlockSize(block);
            for (uint32_t i = 0; i < length; ++i)
                bytes[i] = byte();
        }
        b.SetRecordCount(h, 1);
        b.SetRecordCount(h + 1, inUse);
    }
    // Ids 9 and 5 are in the list; -1 and 0 are not.
    for (int computation : {-1, 0, 9, 5})
    {
        for (int node : {0, 1, 2})
        {
            for (int quality : {0, 1, 2})
            {
                Rux::Results::sResultHeader header{};
                Rux::Results::sPositionResult result{};
                // The result is ignored, as any answer will do provided the search stays inside
                // the blocks.
                Rux::Worker::FindNodeResult(buffer, FuzzComputations(), computation, node, quality, header, result);
            }
        }
    }
    buffer.Unlock();
    return 0;
}
