// The computation set (see ComputationSet.h).
#include "Core/app/ComputationSet.h"

#include "Core/app/ApproximatePositionText.h"
#include "libraries/core/QLog.h"

#include "Core/worker/WorkerDocument.h"

#include "libraries/database/AdjustDef.h"
#include "libraries/database/ObjectEntry.h"

#include <cstring>

namespace Rux::App
{

namespace
{
constexpr int kRebuildFirstObservationId = 1000001;
constexpr int kRebuildSatelliteNavigationType = 11;
constexpr int kRebuildPositionNavigationType = 12;
constexpr int kRebuildDifferentialCorrectionType = 33;
// The most draft sensors the registry setting may ask for.
constexpr int kMostDraftSensors = 10;

bool RebuildIsRigidBodyObjectType(int type)
{
    switch (type)
    {
    case 0:
    case 2:
    case 3:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 20: return true;
    default: return false;
    }
}

// Observations a default computation enables for its own system.
bool RebuildIsOwnNavigationObsType(int systemType, int obsType)
{
    if (systemType == kRebuildSatelliteNavigationType)
        return obsType >= 20 && obsType <= 23; // pseudo-range, code phase, carrier phase, Doppler
    // Latitude, longitude, height, easting, northing.
    return obsType == 30 || obsType == 31 || obsType == 32 || obsType == 68 || obsType == 69;
}

// An observation id of an object definition that is not a real observation
// becomes the "none" value of its slot.
void RebuildNormaliseObservationSlot(int32_t& id, int32_t none)
{
    if (id < kRebuildFirstObservationId)
        id = none;
}

// Observations that can give a rigid body its heading, its pitch and roll,
// or its heave. A bearing counts only when it has no far node.
bool RebuildIsHeadingCandidate(const sObsDef& obs)
{
    switch (obs.type)
    {
    case 10: // bearing (magnetic)
    case 11: // bearing (true)
    case 12: // differential bearing (true)
    case 13: // bearing (grid)
    case 57: // course
        return obs.toNode <= 0;
    case 94: // rotation (Z)
        return true;
    default: return false;
    }
}

bool RebuildIsAttitudeCandidate(const sObsDef& obs)
{
    return obs.type == 46 || obs.type == 92 || obs.type == 93; // pitch, rotation (X), rotation (Y)
}

bool RebuildIsHeaveCandidate(const sObsDef& obs)
{
    return obs.type == 48;
}
} // namespace

CComputationSet::CComputationSet(IComputationSetHost& host, const sComputationSetLists& lists)
    : m_host(host), m_computations(lists.computations), m_objects(lists.objects), m_systems(lists.systems),
      m_observations(lists.observations), m_nodes(lists.nodes), m_lists(lists.lists)
{}

void CComputationSet::AddComputation(CAdjustDef* computation)
{
    m_computations.AddTail(computation);
}

unsigned CComputationSet::ComputationStatusLimit() const
{
    const sComputationRules rules = m_host.Rules();
    if (m_host.RunMode() == RunModeReplay && rules.fullSpeedReplay)
        return rules.statusLimitFullSpeedReplay;
    return rules.statusLimitOnlineSlowReplay;
}

int CComputationSet::RecountActiveComputations()
{
    const int count = m_host.RunMode() == RunModeNone ? 0 : m_computations.CountByStatus(ComputationStatusLimit());
    m_activeComputations = count;
    return count;
}

int CComputationSet::GetActiveComputationCount()
{
    if (m_activeComputations == 0)
        return RecountActiveComputations();
    return m_activeComputations;
}

bool CComputationSet::IsComputationActive(const CAdjustDef& computation) const
{
    return m_host.RunMode() != RunModeNone && unsigned(computation.Record().status) <= ComputationStatusLimit();
}

void CComputationSet::AddObjectSourceCandidates(sObjDef& object)
{
    RebuildNormaliseObservationSlot(object.headingObs[0], -1);
    RebuildNormaliseObservationSlot(object.headingObs[1], -2);
    RebuildNormaliseObservationSlot(object.attitudeObs[0], -1);
    RebuildNormaliseObservationSlot(object.attitudeObs[1], -2);
    RebuildNormaliseObservationSlot(object.heaveObs[0], -2);
    CObjectEntry entry(&object);
    for (const sObsDef* obs : m_observations)
    {
        if (m_nodes.GetObjectOfNode(obs->fromNode) != object.id)
            continue;
        if (RebuildIsHeadingCandidate(*obs))
            entry.PushHeadingSource(obs->id);
        else if (RebuildIsAttitudeCandidate(*obs))
            entry.PushAttitudeSource(obs->id);
        else if (RebuildIsHeaveCandidate(*obs))
            entry.PushHeaveSource(obs->id);
    }
}

int CComputationSet::ReadComputationList()
{
    // The computations are the first part of the computation settings block;
    // the reader stops at the end of a short block, so a damaged block gives
    // the computations that were whole.
    m_host.ReadComputationBlock();
    for (int i = 0; i < m_computations.GetCount(); ++i)
        m_computations.GetAt(i)->SetLists(&m_objects, &m_systems, &m_observations, &m_nodes, nullptr, nullptr);
    return m_computations.GetCount();
}

bool CComputationSet::AddDefaultComputation(const sObjDef& object, const sSysDef& system)
{
    const std::string name(system.name, strnlen(system.name, sizeof(system.name)));
    auto* computation = new CAdjustDef(m_computations.GetFreeId(), CString(name.c_str()));
    computation->SetLists(&m_objects, &m_systems, &m_observations, &m_nodes, &m_lists.m_positionFilters,
                          &m_lists.m_tides);
    bool ownEnabled = false;
    for (int i = 0; i < m_observations.GetCount(); ++i)
    {
        const sObsDef* obs = m_observations.GetAt(i);
        const bool own = obs->systemId == system.id && RebuildIsOwnNavigationObsType(system.type, obs->type) &&
                         m_nodes.GetObjectOfNode(obs->fromNode) == object.id;
        const bool correction =
            system.type == kRebuildSatelliteNavigationType && obs->type == kRebuildDifferentialCorrectionType;
        if (!own && !correction)
            continue;
        computation->EnableObservation(obs);
        ownEnabled = ownEnabled || own;
    }
    if (!ownEnabled)
    {
        delete computation;
        return false;
    }
    // The reference point: shared with the existing computations, or the
    // approximate position when the datum front end can place it.
    sAdjustDef& record = computation->Record();
    const sComputationRules rules = m_host.Rules();
    if (rules.syncApproximatePosition && !m_computations.IsEmpty())
    {
        const sAdjustDef& first = m_computations.GetAt(0)->Record();
        record.refX = first.refX;
        record.refY = first.refY;
        record.refZ = first.refZ;
        record.refKind = first.refKind;
        record.refFormat1 = first.refFormat1;
    }
    else
    {
        double xyz[3] = {};
        if (m_host.ApproximatePositionToReference(rules.approximatePosition, xyz))
        {
            record.refX = xyz[0];
            record.refY = xyz[1];
            record.refZ = xyz[2];
            record.refKind = 2;
            record.refFormat1 = 25;
        }
        else
        {
            // Left at 0, 0, 0: none, which the operator is told to enter.
            record.refX = record.refY = record.refZ = 0.0;
            const std::string text = UnconvertedApproximatePositionText(
                ApproximatePositionText(rules.approximatePosition), computation->GetName().str());
            QLog::LogEx(QLog::MaskConsole, QLog::Warning, "%s", text.c_str());
        }
    }
    computation->UpdateSystemStates();
    m_computations.AddTail(computation);
    computation->SyncFilterDefs(&m_lists.m_positionFilters, &m_objects, &m_nodes);
    return true;
}

int CComputationSet::RebuildComputations()
{
    if (!m_computations.IsEmpty())
    {
        for (int i = 0; i < m_computations.GetCount(); ++i)
            m_computations.GetAt(i)->SetLists(&m_objects, &m_systems, &m_observations, &m_nodes,
                                              &m_lists.m_positionFilters, &m_lists.m_tides);
    }
    else
    {
        for (sObjDef* object : m_objects)
            if (RebuildIsRigidBodyObjectType(object->type))
                AddObjectSourceCandidates(*object);
        for (const sObjDef* object : m_objects)
            for (int s = 0; s < m_systems.GetCount(); ++s)
            {
                const sSysDef* system = m_systems.GetAt(s);
                if (system->type == kRebuildSatelliteNavigationType || system->type == kRebuildPositionNavigationType)
                    AddDefaultComputation(*object, *system);
            }
        // The built computations take their places in list order: the first
        // is the priority computation.
        for (int i = 0; i < m_computations.GetCount(); ++i)
            m_computations.GetAt(i)->Record().priority = i;
        m_autoBuilt = !m_computations.IsEmpty();
    }
    m_computations.Relink(&m_nodes, &m_observations);
    // Stored or built, each computation's per-system states follow its active
    // observations once they point into this template's lists.
    for (int i = 0; i < m_computations.GetCount(); ++i)
        m_computations.GetAt(i)->UpdateSystemStates();
    m_lists.RefreshOutputDefinitions();
    m_lists.ValidateTideStrategies();
    m_objects.NormalisePriorities();
    // Each object's own references are repaired against the lists: its
    // reference node, its observation list and its two source observations.
    for (sObjDef* object : m_objects)
    {
        CObjectEntry entry(object);
        entry.ValidatePriorityNode(&m_nodes);
        entry.ValidateObservationBlock(&m_observations);
        entry.ValidateSquatSettings(&m_observations);
    }
    if (!m_objects.IsEmpty())
    {
        const sComputationRules rules = m_host.Rules();
        if (rules.syncTideSettings)
            m_objects.CopyTideSettingsToAll(m_objects.GetAt(0));
        if (rules.syncPressureToDepthSettings)
            m_objects.CopyDraftSettingsToAll(m_objects.GetAt(0));
    }
    m_host.LimitDraftSensorCount(kMostDraftSensors);
    RecountActiveComputations();
    m_host.SetModified();
    return m_computations.GetCount();
}

} // namespace Rux::App
