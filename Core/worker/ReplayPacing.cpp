// The pace of a replay (see ReplayPacing.h).
#include "Core/worker/ReplayPacing.h"

#include <algorithm>
#include <cstddef>

namespace Rux::Worker
{
void CReplayPacing::StartRun()
{
    m_replayDelay.SetSpeed(m_replayCycle == 0 ? 1.0 : 1000.0 / m_replayCycle);
    m_replayDelayMs = 0;
}

int CReplayPacing::TakeWait(int sliceMs)
{
    const int wait = std::min(m_replayDelayMs, sliceMs);
    m_replayDelayMs = m_replayDelayMs > sliceMs ? m_replayDelayMs - sliceMs : 0;
    return std::max(wait, 0);
}

void CReplayPacing::PlanNextWait()
{
    const bool pace = m_replayCycle != 1 && HasMinimumEpochs() && m_replayDelay.Delay() > 0.0;
    m_replayDelayMs = pace ? static_cast<int>(m_replayDelay.Delay() * 1000.0) : 0;
}

bool CReplayPacing::HasMinimumEpochs() const
{
    return m_replayDelay.EpochCount() >= size_t(std::max(m_replayDelay.Minimum(), 0));
}

double CReplayPacing::EffectiveRate(int rate, bool online) const
{
    if (!online && m_triggerRateOverride != 0)
        return m_triggerRateOverride < 1 ? 0.0 : double(m_triggerRateOverride);
    return double(rate);
}
} // namespace Rux::Worker
