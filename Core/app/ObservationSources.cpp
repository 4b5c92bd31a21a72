// The observation sources (see ObservationSources.h).
#include "Core/app/ObservationSources.h"

#include <algorithm>
#include <cstring>

#include "Core/worker/WorkerDocument.h"
#include "libraries/database/AdjustDef.h"

namespace Rux::App
{
namespace
{
// Points observations at their shared buffers by rewriting the code field of the entries in the
// template's own list, in place. The two setters test the run mode in opposite ways, so for one
// mode at most one of them changes anything. Both name the buffer of a computed observation by its
// system's type. The two copy methods share one filter and differ only in the height aiding flag.
constexpr int kComputedHeightSystemType = 46;

void SetObservationSource(sObsDef& obs, const std::string& source)
{
    // Clearing the whole field removes the tail of a longer earlier name and leaves a closing
    // zero, since the copy stops one byte short of the field. A longer name is cut there.
    std::memset(obs.code, 0, sizeof obs.code);
    std::memcpy(obs.code, source.data(), std::min(source.size(), sizeof obs.code - 1));
}

bool IsInternalObservation(const sObsDef& obs)
{
    // Observations that a module computes carry a negative second id.
    return obs.number < 0;
}
} // namespace

const char* CObservationSources::InternalSourceOf(const sObsDef& obs) const
{
    return m_systems.GetSystemType(obs.systemId) == kComputedHeightSystemType ? kHeightAidingResults
                                                                              : kPostProcessorResults;
}

void CObservationSources::SetObservationSources(int runMode, const std::string& replayBuffer)
{
    if (runMode == RunModeOnline || replayBuffer.empty())
        return;
    for (sObsDef* obs : m_observations)
    {
        // The negative id is tested first, so a computed observation of a height aiding type still
        // goes by its system's type.
        if (IsInternalObservation(*obs))
            SetObservationSource(*obs, InternalSourceOf(*obs));
        else if (IsHeightAidingObsType(obs->type))
            SetObservationSource(*obs, kHeightAidingResults);
        else
            SetObservationSource(*obs, replayBuffer);
    }
}

void CObservationSources::SetInternalObservationSources(int runMode)
{
    if (runMode != RunModeOnline)
        return;
    for (sObsDef* obs : m_observations)
        if (IsInternalObservation(*obs))
            SetObservationSource(*obs, InternalSourceOf(*obs));
}

bool CObservationSources::CopyObservationsIf(int systemId, CObsDefList& target, const char* source,
                                             bool heightAiding) const
{
    bool copied = false;
    for (sObsDef* obs : m_observations)
    {
        if (obs->systemId != systemId || IsInternalObservation(*obs) ||
            IsHeightAidingObsType(obs->type) != heightAiding)
            continue;
        // Filled in before the copy is made, so that the copy carries the source as well.
        if (source && *source && obs->code[0] == 0)
            SetObservationSource(*obs, source);
        target.AddTail(CObsDefList::NewCopy(*obs).release());
        copied = true;
    }
    return copied;
}

bool CObservationSources::CopySystemObservations(int systemId, CObsDefList& target, const char* source) const
{
    return CopyObservationsIf(systemId, target, source, false);
}

bool CObservationSources::CopySystemHeightAidingObservations(int systemId, CObsDefList& target,
                                                             const char* source) const
{
    return CopyObservationsIf(systemId, target, source, true);
}
} // namespace Rux::App
