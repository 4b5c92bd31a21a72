#pragma once
// What the worker takes each cycle from records that other programs leave:
// the heartbeat's epoch record and the redundancy switch's observation. Each
// is a small decision on what was read, kept apart from the worker so that
// any record a faulty module leaves can be tried against it.
#include <cstdint>

#include "Core/worker/WorkerResults.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/win32/SystemTime.h"

class QObsContainer;

namespace Rux::Worker
{
// The current epoch, as the heartbeat's epoch record gave it last.
struct sCycleEpoch
{
    SYSTEMTIME time{};
    int32_t value = 0; // kept after the epoch's time in its record
};

// The first epoch block of the buffer, when it holds exactly one record: the
// epoch's time, and the 32-bit value a module may keep after it (a record of
// the time alone gives value 0). False, and nothing changed, when the buffer
// has no such record; the caller holds the buffer's lock.
bool ReadEpochRecord(MultiIPCBuffer& buffer, SYSTEMTIME& epoch, int32_t& value);

// The redundancy switch's latest record: a valid record (a standard deviation
// that is not negative) means the switch is active, and its value tells the
// role (1 the primary). Returns whether this program is the one recording:
// always without an active switch.
bool RedundancyFromRecord(const QObsContainer& latest, App::sRedundancyState& state);
} // namespace Rux::Worker
