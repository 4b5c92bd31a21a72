#pragma once
// The trigger table of the processing cycle: the latest time of every system
// that triggers a computation, and which computations a new time makes due
// under their rate limits. The worker marks the systems whose drivers (or, in
// replay, the replay driver) brought a new time, then asks which computations
// are due; "Trigger_Info" carries the answer to the pre-processor. Used on
// the worker thread only.
#include "libraries/core/RUXTime.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/SystemTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::Worker
{
class CCycleTriggers
{
public:
    struct sTriggerEntry
    {
        bool updated = false;
        CRUXTime time{sMjdTime{0, -1.0}};
        std::map<int, CRUXTime> lastUsed; // computation id -> trigger time it was due at
    };

    // The minimum time between two triggers of a computation at `rate` Hz:
    // one period less a margin of 1 % (at least 1 ms), 0 for rate 0.
    static double MinimumTriggerInterval(double rate);

    // A new valid time of a trigger system; its entry is made when missing.
    void MarkUpdated(int systemId, const CRUXTime& time);
    // Whether an entry is still marked updated (its cycle was not yet taken).
    bool AnyUpdated() const;
    // Picks, in the order of `computations`, the active ones (in `active`)
    // whose trigger system was updated and whose rate limit has passed;
    // `effectiveRate` gives a computation's rate in Hz from its stored rate.
    // A system time 15 s or more from the last heartbeat is stale: its entry
    // is reset. Every updated mark is cleared; true when any computation is
    // due, the last trigger then being the latest time used.
    bool SelectDue(const CAdjDefList& computations, const std::map<int, int>& active,
                   const std::function<double(int)>& effectiveRate);
    // Empties the table and the due set; `invalidateTimes` also forgets the
    // last heartbeat and trigger times.
    void Clear(bool invalidateTimes);
    // Writes the last trigger, the epoch and the due computations with their
    // times into "Trigger_Info"'s blocks, the last two rebuilt when their room
    // is not that of `active` computations. The caller holds the lock. A
    // rebuild the buffer refuses (the folder of the named objects is full,
    // say) is not fatal: false, with the reason in `why`, and the due
    // computations that the blocks hold as they stand are written (none when
    // they are gone); the next call tries again.
    bool WriteTriggerInfo(MultiIPCBuffer& b, const SYSTEMTIME& epoch, uint32_t active, std::string* why = nullptr);

    std::map<int, sTriggerEntry> m_triggerTable; // by trigger system id
    std::set<int> m_dueComputations;
    std::vector<int> m_dueOrder; // the due computations in the document's list order
    std::map<int, CRUXTime> m_dueTimes;
    CRUXTime m_lastTrigger{sMjdTime{0, -1.0}};
    CRUXTime m_lastHeartbeat{sMjdTime{0, -1.0}};
};
} // namespace Rux::Worker
