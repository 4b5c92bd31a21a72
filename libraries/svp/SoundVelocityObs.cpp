/*
 * Keeps a ring buffer of one observation's velocity records and interpolates between the two that
 * enclose a requested time. Attach sets up the shared-buffer client and the ring, Refresh loads
 * the records, and GetVelocityAt reads them. The bracket found last stays in the start and end
 * members as calibrated velocities, and GetLastVelocity falls back on its end.
 */
#include "libraries/svp/SoundVelocityObs.h"

#include "libraries/core/Numeric.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/svp/ProfileReaders.h"
#include "libraries/svp/VelocityProfile.h"

#include <cstring>
#include <vector>

namespace
{
// Every record whose time lies in the window, and the records just outside it on both sides.
constexpr int kAroundWindow = 15;

double EntrySeconds(const sNavBufEntry& entry)
{
    CRUXTime t;
    t.Set(SystemTimeToMjdTime(entry.time));
    return Rux::Svp::ToUnixSeconds(t);
}
} // namespace

CSoundVelocityObs::CSoundVelocityObs()
{
    Reset();
}

CSoundVelocityObs::~CSoundVelocityObs()
{
    Reset();
}

void CSoundVelocityObs::Reset()
{
    m_lastVelocity = 0.0;
    m_unitFactor = 1.0;
    m_client.reset();
    // The ring was given the address of m_def, so it goes before the definition is zeroed.
    m_ring.reset();
    std::memset(&m_def, 0, sizeof m_def);
    m_startTime = m_endTime = m_startVelocity = m_endVelocity = 0.0;
}

void CSoundVelocityObs::Attach(const sObsDef* def, double unitFactor)
{
    if (m_def.id != 0 && (!def || def->id != m_def.id))
        Reset();
    // After a reset, so that the unit of the new observation is the one kept.
    m_unitFactor = unitFactor;
    // For the same id only the unit factor changes; the ring, the bracket and the stored
    // definition stay.
    if (!def || def->id == m_def.id)
        return;
    // One byte longer than the code, so that a code filling its whole field is still terminated.
    char name[sizeof def->code + 1] = {};
    std::memcpy(name, def->code, sizeof def->code);
    auto client = std::make_unique<CIpcBuffer>(CString(name), 0);
    m_def = *def;
    m_client = std::move(client);
    m_ring = std::make_unique<CNavRingBuffer>(kRingCapacity, &m_def, -1.0, -1.0, nullptr);
    m_ring->SetOptions(m_ring->GetOptions() & ~CRingBuffer::kSkipInvalid);
}

bool CSoundVelocityObs::Refresh()
{
    if (!m_client || m_def.id == 0 || !m_ring)
        return false;
    return m_ring->LoadFromIpcBlock(m_def.id, *m_client);
}

void CSoundVelocityObs::UpdateRingBuffer()
{
    if (m_ring)
        m_ring->RebuildIndex();
}

bool CSoundVelocityObs::IsValid() const
{
    return m_def.id > 0 && m_client != nullptr;
}

double CSoundVelocityObs::GetLastVelocity() const
{
    return m_lastVelocity > 0.0 ? m_lastVelocity : m_endVelocity;
}

double CSoundVelocityObs::GetVelocityAt(const CRUXTime& time)
{
    if (!m_ring || m_ring->GetCount() == 0)
    {
        m_lastVelocity = 0.0;
        return 0.0;
    }
    const double t = Rux::Svp::ToUnixSeconds(time);
    if (!(m_startTime <= t && t <= m_endTime))
    {
        std::vector<const sNavBufEntry*> entries;
        m_ring->GetEntriesInRange(time, time, entries, kAroundWindow);
        const Rux::Svp::PlausibleRanges ranges(m_unitFactor);
        std::vector<const sNavBufEntry*> kept;
        // The raw value is tested, before calibration.
        for (const sNavBufEntry* e : entries)
            if (ranges.VelocityInRange(e->value))
                kept.push_back(e);
        auto take = [this](const sNavBufEntry& a, const sNavBufEntry& b) {
            m_startTime = EntrySeconds(a);
            m_endTime = EntrySeconds(b);
            m_startVelocity = ApplyCalibration(a.value, &m_def);
            m_endVelocity = ApplyCalibration(b.value, &m_def);
        };
        if (kept.size() == 1)
            take(*kept[0], *kept[0]);
        else if (kept.size() == 2)
            take(*kept[0], *kept[1]);
        else if (kept.size() == 3)
        {
            // With records at 10, 20 and 30 seconds, a time of 25 uses 20 to 30, while 20 or
            // earlier uses 10 to 20.
            if (t > EntrySeconds(*kept[1]))
                take(*kept[1], *kept[2]);
            else
                take(*kept[0], *kept[1]);
        }
        // Still outside the bracket: a known velocity is returned and nothing is extrapolated.
        if (!(m_startTime <= t && t <= m_endTime))
            return GetLastVelocity();
    }
    // A result of 0 or less makes GetLastVelocity return the bracket's end velocity instead.
    m_lastVelocity = InterpolateLinearClamped(m_startTime, m_endTime, m_startVelocity, m_endVelocity, t);
    return GetLastVelocity();
}

double CSoundVelocityObs::GetScaledStdDev() const
{
    // 0 while nothing is attached, because Reset zeroes the definition.
    return m_def.scaleFactor * m_def.stdDev;
}
