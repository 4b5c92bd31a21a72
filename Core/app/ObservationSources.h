#pragma once
// The observation sources: which shared buffer each observation of the
// template is read from. An online run reads the systems' own buffers, so
// only the observations a module computes (a negative second id) are pointed
// at the post-processor's or the height aiding's results; a replay reads
// every observation from its replay buffer, or from those results. The
// worker also takes copies of one system's observations for its modules,
// with the source filled in where the template left it empty.
//
// The part works on the template's observations (the document's list) and
// reads the systems only for their types; the run mode and the replay
// buffer are the caller's state at the time of the call.
#include <string>

#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace Rux::App
{
class CObservationSources
{
public:
    CObservationSources(CObsDefList& observations, const CSysDefList& systems)
        : m_observations(observations), m_systems(systems)
    {}
    CObservationSources(const CObservationSources&) = delete;
    CObservationSources& operator=(const CObservationSources&) = delete;

    // Away from an online run with a replay buffer: every observation gets
    // its source (nothing changes online or without a buffer).
    void SetObservationSources(int runMode, const std::string& replayBuffer);
    // Online: the computed observations get the results buffer they come from.
    void SetInternalObservationSources(int runMode);
    // Copies of a system's measured observations, plain or height aiding,
    // into target; an observation without a source is given source (when one
    // is given) in the template too. False when none was copied.
    bool CopySystemObservations(int systemId, CObsDefList& target, const char* source) const;
    bool CopySystemHeightAidingObservations(int systemId, CObsDefList& target, const char* source) const;

private:
    const char* InternalSourceOf(const sObsDef& obs) const;
    bool CopyObservationsIf(int systemId, CObsDefList& target, const char* source, bool heightAiding) const;

    CObsDefList& m_observations;
    const CSysDefList& m_systems;
};
} // namespace Rux::App
