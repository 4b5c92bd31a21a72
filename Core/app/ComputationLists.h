#pragma once
// The lists that hang off the computations: position filters per (computation,
// object), observation filters per observation, height definitions per
// height system, output definitions per output system, the node output map,
// the tide strategies, and the ADCP and monitor settings the template keeps
// beside them. A template edited elsewhere may have added or removed what
// they refer to, so every open brings them in line before the worker sees
// them.
//
// CComputationLists owns the lists and their settings blocks' reading and
// writing; the template's own lists (computations, objects, nodes,
// observations, systems) stay the document's and are handed in. The
// computations hold pointers to the filter and tide lists, so those are
// assigned into, never replaced, and the object is never moved.
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/TideSettingsContainer.h"

#include <functional>
#include <vector>

namespace Rux::App
{
// Where an output system's results come from.
struct sNodeOutputEntry
{
    int systemId = 0;
    int computationId = -1;
    int nodeId = 0;
};

class CComputationLists
{
public:
    CComputationLists() = default;
    CComputationLists(const CComputationLists&) = delete;
    CComputationLists& operator=(const CComputationLists&) = delete;

    // All or nothing: false leaves the lists as they were. The observation
    // filters, heights and node output map start empty (their own open steps
    // fill them).
    bool Read(const CDbSettingsBlocks& blocks);
    // A block is written when the template had it or the list now has records.
    void Store(CDbSettingsBlocks& blocks);
    // One filter per (computation, object) the computation refers to; filters
    // of what is gone are removed, observations that are gone cleared (one
    // left out of this run only is kept).
    void SyncPositionFilters(const CAdjDefList& computations, const CObjDefList& objects, const CNodeDefList& nodes,
                             const CObsDefList& observations, const std::function<bool(int)>& droppedForRun);
    // One output definition per output system the controller does not
    // suppress, pointing at computations and nodes that exist.
    void RefreshOutputDefinitions(const CAdjDefList& computations, const CObjDefList& objects,
                                  const CNodeDefList& nodes, const CSysDefList& systems,
                                  const std::function<bool(const sSysDef&)>& suppressed);
    void RefreshNodeOutputMap();
    // Repairs the tide strategies against the template in place.
    void ValidateTideStrategies(const CAdjDefList& computations, CObjDefList& objects, const CNodeDefList& nodes,
                                const CObsDefList& observations, const Rux::IProjectFolders& folders);

    const CFiltDefList& PositionFilters() const { return m_positionFilters; }
    const std::vector<sNodeOutputEntry>& NodeOutputMap() const { return m_nodeOutputMap; }
    const Rux::Tides::CTideSettingsContainer& Tides() const { return m_tides; }
    const Rux::Monitor::CMonitorSettingsCollection& MonitorSettings() const { return m_monitorSettings; }
    const COutputDefList& Outputs() const { return m_outputs; }
    const CObsFiltDefList& ObservationFilters() const { return m_observationFilters; }
    const CHeightDefList& Heights() const { return m_heights; }

    CFiltDefList m_positionFilters;
    std::vector<sNodeOutputEntry> m_nodeOutputMap;
    Rux::Tides::CTideSettingsContainer m_tides;
    // The ADCP speed filters and the monitors of the template (blocks 41 and
    // 42), read at open; their blocks are saved as they were read.
    Rux::Adcp::AdcpSettingsMap m_adcpSettings;
    Rux::Monitor::CMonitorSettingsCollection m_monitorSettings;
    COutputDefList m_outputs;
    CObsFiltDefList m_observationFilters;
    CHeightDefList m_heights;
};
} // namespace Rux::App
