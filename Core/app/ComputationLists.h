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
// observations, systems, settings blocks) stay the document's and are held
// by reference. The computations hold pointers to the filter and tide lists,
// so those are assigned into, never replaced, and the object is never moved.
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

#include <memory>
#include <vector>

namespace Rux::App
{
struct sSessionSetupRun;
// Where an output system's results come from.
struct sNodeOutputEntry
{
    int systemId = 0;
    int computationId = -1;
    int nodeId = 0;
};

// The template's lists the computation lists are kept in line with.
struct sComputationTemplate
{
    const CAdjDefList& computations;
    CObjDefList& objects; // the tide strategies' repair writes the objects' tide settings
    const CNodeDefList& nodes;
    const CObsDefList& observations;
    const CSysDefList& systems;
    CDbSettingsBlocks& settingsBlocks;
};

// What the lists need of the rest of the program: the driver checks' verdicts
// and the project folders the tide files lie in.
class IComputationListsHost
{
public:
    virtual ~IComputationListsHost() = default;
    // An observation the open left out of this run only (its system has no
    // driver settings here): the template still has it.
    virtual bool ObservationDroppedForRun(int observationId) const = 0;
    // An output system whose driver the controller does not run.
    virtual bool SuppressedInController(const sSysDef& system) const = 0;
    // Never null.
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
};

class CComputationLists
{
public:
    CComputationLists(IComputationListsHost& host, const sComputationTemplate& lists);
    CComputationLists(const CComputationLists&) = delete;
    CComputationLists& operator=(const CComputationLists&) = delete;

    // All or nothing: false leaves the lists as they were. The observation
    // filters, heights and node output map start empty (their own open steps
    // fill them).
    bool Read();
    // A block is written when the template had it or the list now has records.
    void Store();
    // One filter per (computation, object) the computation refers to; filters
    // of what is gone are removed, observations that are gone cleared (one
    // left out of this run only is kept).
    void SyncPositionFilters();
    // One output definition per output system the controller does not
    // suppress, pointing at computations and nodes that exist.
    void RefreshOutputDefinitions();
    void RefreshNodeOutputMap();
    // Repairs the tide strategies against the template in place.
    void ValidateTideStrategies();

    const CFiltDefList& PositionFilters() const { return m_positionFilters; }
    const std::vector<sNodeOutputEntry>& NodeOutputMap() const { return m_nodeOutputMap; }
    const Rux::Tides::CTideSettingsContainer& Tides() const { return m_tides; }
    const Rux::Monitor::CMonitorSettingsCollection& MonitorSettings() const { return m_monitorSettings; }
    // The session setup's monitoring page after OK; true when the monitors
    // changed.
    bool TakeSessionSetupMonitors(const sSessionSetupRun& run);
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

private:
    IComputationListsHost& m_host;
    sComputationTemplate m_template;
};
} // namespace Rux::App
