/*
 * Turns two kinds of shared record into plain values for the cycle, copying the bytes out before
 * they are judged. Neither function keeps state; results go to the caller's references, and the
 * return value carries the decision.
 */
#include "Core/worker/CycleReads.h"

#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ObservationContainer.h"

#include <algorithm>
#include <cstring>

namespace Rux::Worker
{
bool ReadEpochRecord(MultiIPCBuffer& b, SYSTEMTIME& epoch, int32_t& value)
{
    for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
    {
        // The first block of this type decides; a later one is not tried when it fails the test
        // below.
        if (b.GetBlockType(i) != Protocol::kTypeHeartbeatEpoch)
            continue;
        // The record may claim more than its block holds: only what the
        // block holds is read.
        const uint32_t size = std::min(b.GetRecordSize(i), b.GetBlockSize(i));
        if (b.GetRecordCount(i) != 1 || size < sizeof epoch)
            return false;
        const auto* record = static_cast<const uint8_t*>(b.GetRecordData(i, 0));
        std::memcpy(&epoch, record, sizeof epoch);
        value = 0;
        // The time takes 16 bytes, so a record of 20 also gives the value, while one of 18 gives
        // the time and 0.
        if (size >= sizeof epoch + sizeof value)
            std::memcpy(&value, record + sizeof epoch, sizeof value);
        return true;
    }
    return false;
}

bool RedundancyFromRecord(const QObsContainer& latest, App::sRedundancyState& state)
{
    sNavBufEntry record{};
    latest.CopyAs(&record, int(sizeof record));
    state.active = record.stdDev >= 0.0f;
    state.value = record.value;
    // Active with value 2 returns false; inactive returns true whatever the value.
    return !state.active || state.value == 1.0;
}
} // namespace Rux::Worker
