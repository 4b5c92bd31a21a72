// The heartbeat's results buffer is written by another process: its blocks,
// record sizes and counts, and the epoch's time fields are whatever that
// module left there. The epoch read stays inside its block, and the time it
// gives goes on into the replay pacing as the worker's heartbeat hands it on.
//
// Input: a byte giving the number of blocks (1..4), then per block a type
// selector, the record size, the capacity in records and the records in use,
// and the block's bytes; the rest is spread over further heartbeats.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Core/worker/CycleReads.h"
#include "Core/worker/ReplayDelayCalculator.h"
#include "libraries/ipc/ModuleProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CIpcBuffer buffer(CString(("FZ_EPOCH_" + std::to_string(::getpid())).c_str()), 1);
    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    if (!buffer.Lock())
        return 0;
    buffer.RemoveBlocksFrom(1);
    const int blocks = 1 + byte() % 4;
    for (int k = 0; k < blocks; ++k)
    {
        const uint8_t kind = byte();
        const int type = (kind & 3) != 0 ? int(Rux::Protocol::kTypeHeartbeatEpoch) : int(kind);
        const int recordSize = (kind & 4) ? 20 : 1 + byte() % 40;
        const int capacity = byte() % 4;
        const uint32_t inUse = byte() % 4;
        const int sizes[1] = {capacity * recordSize};
        const int records[1] = {recordSize};
        if (!buffer.AddBlocks(1, &type, sizes, records))
            break;
        Rux::MultiIPCBuffer& b = buffer.GetBuffer();
        const uint32_t block = b.GetBlockCount() - 1;
        auto* bytes = static_cast<uint8_t*>(b.GetBlockData(block));
        for (uint32_t i = 0; i < b.GetBlockSize(block); ++i)
            bytes[i] = byte();
        b.SetRecordCount(block, inUse);
    }

    Rux::Worker::ReplayDelayCalculator pacing;
    double wall = 0.0;
    pacing.m_clock = [&wall] { return CRUXTime(2024, 5, 1, 12, 0, 0.0) + wall; };
    pacing.Configure(8, 2, 1.0 + byte() % 8);
    for (int cycle = 0; cycle < 6; ++cycle)
    {
        SYSTEMTIME epoch{};
        int32_t value = -1;
        const bool read = Rux::Worker::ReadEpochRecord(buffer.GetBuffer(), epoch, value);
        if (!read && value != -1)
            std::abort();
        const CRUXTime time = IpcSystemTimeToTime(epoch);
        (void)time.IsValid();
        pacing.AddEpoch(epoch);
        pacing.AddTrigger();
        wall += 0.25;
        if (!std::isfinite(pacing.Delay()) || pacing.Delay() < 0.0)
            std::abort();
        // The module writes the next epoch over the first block's record.
        Rux::MultiIPCBuffer& b = buffer.GetBuffer();
        if (b.GetBlockCount() > 0 && b.GetBlockSize(0) > 0)
            static_cast<uint8_t*>(b.GetBlockData(0))[byte() % b.GetBlockSize(0)] = byte();
    }
    buffer.Unlock();
    return 0;
}
