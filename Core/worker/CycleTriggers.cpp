// The trigger table and the due computations of the processing cycle (see
// CycleTriggers.h).
#include "Core/worker/CycleTriggers.h"

#include "libraries/database/AdjustDef.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace Rux::Worker
{
namespace
{
// A trigger time this far from the heartbeat is stale.
constexpr double kStaleTriggerSeconds = 15.0;

// An invalid time becomes an all-zero SYSTEMTIME.
SYSTEMTIME TriggerSystemTime(const CRUXTime& t)
{
    SYSTEMTIME st{};
    if (t.IsValid())
        IpcTimeToSystemTime(t, &st);
    return st;
}
} // namespace

// Stays slightly below the period, so a trigger arriving a little early still counts: rate 10
// gives 0.099 s, rate 1 gives 0.99 s. A rate of zero or less sets no minimum.
double CCycleTriggers::MinimumTriggerInterval(double rate)
{
    if (rate <= 0.0)
        return 0.0;
    return 1.0 / rate - std::max(0.01 / rate, 0.001);
}

// Creates the entry on first use. Marking again before the next selection replaces the time but
// keeps lastUsed, on which the rate limit rests.
void CCycleTriggers::MarkUpdated(int systemId, const CRUXTime& time)
{
    sTriggerEntry& e = m_triggerTable[systemId];
    e.updated = true;
    e.time = time;
}

bool CCycleTriggers::AnyUpdated() const
{
    for (const auto& [id, entry] : m_triggerTable)
        if (entry.updated)
            return true;
    return false;
}

// Matches each active computation with its trigger system's entry and keeps those whose time is
// fresh and far enough from their own last use. The due set, order and times are rebuilt on every
// call, and WriteTriggerInfo then reads the order and times.
bool CCycleTriggers::SelectDue(const CAdjDefList& computations, const std::map<int, int>& active,
                               const std::function<double(int)>& effectiveRate)
{
    m_dueComputations.clear();
    m_dueTimes.clear();
    m_dueOrder.clear();
    CRUXTime latest{sMjdTime{0, -1.0}};
    for (int i = 0; i < computations.GetCount(); ++i)
    {
        const CAdjustDef* c = computations.GetAt(i);
        if (!c || !active.count(c->GetId()))
            continue;
        auto it = m_triggerTable.find(c->Record().triggerSystem);
        if (it == m_triggerTable.end() || !it->second.updated)
            continue;
        sTriggerEntry& entry = it->second;
        if (!entry.time.IsValid() ||
            (m_lastHeartbeat.IsValid() && std::fabs(entry.time - m_lastHeartbeat) >= kStaleTriggerSeconds))
        {
            // Resetting the whole entry also forgets lastUsed, so after a jump in time the old
            // uses cannot hold back new triggers. Other computations on this system then skip it
            // as not updated.
            entry = sTriggerEntry{};
            continue;
        }
        const double interval = MinimumTriggerInterval(effectiveRate(c->Record().maxTriggerRate));
        auto previous = entry.lastUsed.find(c->GetId());
        // With interval 0.099 and a last use at 10.00, a time of 10.05 is skipped and 10.10
        // passes. The comparison is strict, so even interval 0 never uses the same time twice.
        if (previous != entry.lastUsed.end() && !(entry.time > previous->second + interval))
            continue;
        // The set keeps a repeated id from entering the order twice; the order follows the
        // definition list.
        if (m_dueComputations.insert(c->GetId()).second)
            m_dueOrder.push_back(c->GetId());
        m_dueTimes[c->GetId()] = entry.time;
        entry.lastUsed[c->GetId()] = entry.time;
        if (!latest.IsValid() || entry.time > latest)
            latest = entry.time;
    }
    // With nothing due, the previous trigger time stays.
    if (!m_dueComputations.empty() && latest.IsValid())
        m_lastTrigger = latest;
    // Updates that made nothing due are used up too, so an update counts for one selection only.
    for (auto& [id, entry] : m_triggerTable)
        entry.updated = false;
    return !m_dueComputations.empty();
}

void CCycleTriggers::Clear(bool invalidateTimes)
{
    if (invalidateTimes)
    {
        m_lastHeartbeat = CRUXTime();
        m_lastTrigger = CRUXTime();
    }
    // Dropping the table also drops every lastUsed, so rate limits start afresh even when the
    // times are kept.
    m_triggerTable.clear();
    m_dueComputations.clear();
    m_dueOrder.clear();
    m_dueTimes.clear();
}

// False means the due blocks could not be laid out anew, with the reason in `why` if given;
// records may still have been written to the old blocks.
bool CCycleTriggers::WriteTriggerInfo(MultiIPCBuffer& b, const SYSTEMTIME& epoch, uint32_t active, std::string* why)
{
    using namespace Protocol;
    constexpr uint32_t kLast = Index(TriggerInfoBlock::kLastTrigger), kEpoch = Index(TriggerInfoBlock::kEpoch);
    constexpr uint32_t kDue = Index(TriggerInfoBlock::kDueComputations), kTimes = Index(TriggerInfoBlock::kDueTimes);
    constexpr uint32_t kId = kValueRecordSize, kTime = sizeof(SYSTEMTIME);
    // A buffer without the epoch block has nothing to fill, which is no failure.
    if (b.GetBlockCount() <= kEpoch)
        return true;
    const SYSTEMTIME last = TriggerSystemTime(m_lastTrigger);
    std::memcpy(b.GetBlockData(kLast), &last, sizeof last);
    b.SetRecordCount(kLast, 1);
    std::memcpy(b.GetBlockData(kEpoch), &epoch, sizeof epoch);
    b.SetRecordCount(kEpoch, 1);
    bool laidOut = true;
    // The due blocks are sized by the active count, so going from 2 to 3 active computations
    // rebuilds both.
    if (b.GetBlockCount() <= kTimes || b.GetBlockSize(kDue) != kId * active)
    {
        // Every step moves the buffer to a new mapping, which a full folder
        // of named objects refuses: the blocks are then left as the last
        // step that was made left them, and rebuilt at the next call.
        try
        {
            b.RemoveBlocksFrom(kDue);
            b.AddBlock(kTypeDueComputations, kId * active, kId);
            b.AddBlock(kTypeDueTimes, kTime * active, kTime);
        }
        catch (const std::exception& e)
        {
            if (why)
                *why = e.what();
            laidOut = false;
        }
        if (b.GetBlockCount() <= kTimes)
        {
            // Ids without a block for their times must not be read, so their count goes to zero.
            if (b.GetBlockCount() > kDue)
                b.SetRecordCount(kDue, 0);
            return false;
        }
    }
    // Never more records than the blocks hold, whatever the due set.
    const uint32_t capacity = std::min(b.GetBlockSize(kDue) / kId, b.GetBlockSize(kTimes) / kTime);
    uint32_t n = 0;
    for (int id : m_dueOrder)
    {
        if (n >= capacity)
            break;
        const int32_t value = id;
        const SYSTEMTIME t = TriggerSystemTime(m_dueTimes[id]);
        // Id and time share index n in their two blocks; this is what pairs them.
        std::memcpy(static_cast<uint8_t*>(b.GetBlockData(kDue)) + kId * n, &value, kId);
        std::memcpy(static_cast<uint8_t*>(b.GetBlockData(kTimes)) + kTime * n, &t, kTime);
        ++n;
    }
    // Setting both counts also retires older records: after 3 due, then 1, only the first remains.
    b.SetRecordCount(kDue, n);
    b.SetRecordCount(kTimes, n);
    return laidOut;
}
} // namespace Rux::Worker
