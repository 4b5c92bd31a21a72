// The lists that hang off the computations (see ComputationLists.h).
#include "Core/app/ComputationLists.h"

#include <cstring>

#include "Core/app/SettingsBlockImage.h"
#include "Core/app/SessionSetupRun.h"
#include "libraries/core/QLog.h"
#include "libraries/database/ModuleSettingsBlocks.h"
#include "libraries/database/TideValidationDefinitions.h"

namespace Rux::App
{
namespace
{
constexpr uint32_t kListsAdcpBlock = 41;
constexpr uint32_t kListsMonitorBlock = 42;
constexpr uint32_t kListsTideBlock = 44;
constexpr int kListsOutputSystemType = 15;

// The module settings readers look their block up in a database file: the
// held block is handed to them as a database of that one block.
template <class Reader> void ReadModuleSettingsBlock(const CDbSettingsBlocks& blocks, uint32_t type, Reader read)
{
    const sDbRawBlock* block = blocks.Find(type);
    if (block == nullptr)
        return;
    const std::vector<BYTE> image = SettingsBlockImage(type, block->data);
    std::vector<BYTE> database(4 + image.size());
    const int32_t count = 1;
    std::memcpy(database.data(), &count, 4);
    std::memcpy(database.data() + 4, image.data(), image.size());
    CMemFile file(database.data(), UINT(database.size()));
    read(file);
    file.Detach();
}

bool ListsNodeExists(const CNodeDefList& nodes, int nodeId)
{
    // Node ids above 9999 are ids; smaller values are alternative ids.
    return nodeId > 9999 ? nodes.FindById(nodeId) != nullptr : nodes.FindByAltId(nodeId) != nullptr;
}
} // namespace

CComputationLists::CComputationLists(IComputationListsHost& host, const sComputationTemplate& lists)
    : m_host(host), m_template(lists)
{}

bool CComputationLists::Read()
{
    const CDbSettingsBlocks& blocks = m_template.settingsBlocks;
    // Everything is read into local lists first and taken over only when the
    // position filters and the tide settings read whole: a damaged block
    // leaves the document's lists as they were rather than half replaced.
    // The computations hold pointers to the filter and tide lists, so those
    // are assigned into, never replaced.
    CFiltDefList positionFilters;
    bool filtersWhole = true;
    ReadSettingsBlock(blocks, sFiltDefTraits::kBlockType,
                      [&](CFile& f) { filtersWhole = positionFilters.ReadBlock(f, TRUE) != 0; });
    if (filtersWhole && positionFilters.IsEmpty())
        ReadSettingsBlock(blocks, 20, [&](CFile& f) { filtersWhole = positionFilters.ReadBlock(f, FALSE) != 0; });
    Rux::Tides::CTideSettingsContainer tides;
    bool tidesWhole = true;
    ReadModuleSettingsBlock(blocks, kListsTideBlock, [&](CFile& f) { tidesWhole = ReadTideSettingsBlock(f, tides); });
    if (!filtersWhole || !tidesWhole)
    {
        QLog::LogEx(0, QLog::Warning, "The %s of the template cannot be read; the lists are left as they were",
                    !filtersWhole ? "position filters" : "tide settings");
        return false;
    }
    // A module block that does not read whole leaves its settings empty,
    // never half; the other lists are still taken.
    Rux::Adcp::AdcpSettingsMap adcp;
    ReadModuleSettingsBlock(blocks, kListsAdcpBlock, [&](CFile& f) {
        if (!ReadAdcpSettingsBlock(f, adcp))
        {
            adcp.clear();
            QLog::LogEx(0, QLog::Warning, "The ADCP settings of the template cannot be read; none are used");
        }
    });
    Rux::Monitor::CMonitorSettingsCollection monitors;
    ReadModuleSettingsBlock(blocks, kListsMonitorBlock, [&](CFile& f) {
        if (!ReadMonitorSettingsBlock(f, monitors))
        {
            monitors.clear();
            QLog::LogEx(0, QLog::Warning, "The monitor settings of the template cannot be read; none are used");
        }
    });

    // The observation filters and heights are read from their blocks by their
    // own open steps (SyncObservationFilters, SyncHeights), which start from
    // empty lists; the computation settings block has its own reader.
    m_positionFilters = positionFilters;
    m_tides = tides;
    m_observationFilters.RemoveAll();
    m_heights.RemoveAll();
    m_nodeOutputMap.clear();
    m_adcpSettings = std::move(adcp);
    m_monitorSettings = std::move(monitors);
    return true;
}

void CComputationLists::Store()
{
    CDbSettingsBlocks& blocks = m_template.settingsBlocks;
    // A block is written when the template had it or the list now has
    // records, so that an untouched template keeps its blocks as they were.
    auto store = [&](uint32_t type, bool has, auto write) {
        if (!has && !blocks.Find(type))
            return;
        CMemFile file;
        write(file);
        blocks.Set(type, SettingsBlockData(file));
    };
    store(sFiltDefTraits::kBlockType, !m_positionFilters.IsEmpty(), [&](CFile& f) { m_positionFilters.WriteBlock(f); });
    store(sObsFiltDefTraits::kBlockType, !m_observationFilters.IsEmpty(),
          [&](CFile& f) { m_observationFilters.WriteBlock(f); });
    store(sHeightDefTraits::kBlockType, !m_heights.IsEmpty(), [&](CFile& f) { m_heights.WriteBlock(f); });

    // The tide settings go back only when they are no longer what the block
    // holds: a block that does not read (the open then used none) is kept
    // as stored rather than replaced by the empty settings.
    Rux::Tides::CTideSettingsContainer stored;
    bool storedRead = false;
    ReadModuleSettingsBlock(blocks, kListsTideBlock, [&](CFile& f) { storedRead = ReadTideSettingsBlock(f, stored); });
    const bool tidesEmpty = m_tides == Rux::Tides::CTideSettingsContainer();
    const bool keep = storedRead ? stored == m_tides : tidesEmpty;
    if (!keep)
    {
        CMemFile file;
        if (WriteTideSettingsBlock(file, m_tides))
            blocks.Set(kListsTideBlock, SettingsBlockData(file));
        else
            QLog::LogEx(0, QLog::Warning, "The tide settings cannot be stored; the template keeps those it had");
    }

    // The monitors likewise: a block that does not read is kept as stored
    // unless the operator has set monitors since.
    Rux::Monitor::CMonitorSettingsCollection storedMonitors;
    bool monitorsRead = false;
    ReadModuleSettingsBlock(blocks, kListsMonitorBlock,
                            [&](CFile& f) { monitorsRead = ReadMonitorSettingsBlock(f, storedMonitors); });
    const bool keepMonitors = monitorsRead ? storedMonitors == m_monitorSettings : m_monitorSettings.size() == 0;
    if (!keepMonitors)
    {
        CMemFile file;
        if (WriteMonitorSettingsBlock(file, m_monitorSettings))
            blocks.Set(kListsMonitorBlock, SettingsBlockData(file));
        else
            QLog::LogEx(0, QLog::Warning, "The monitor settings cannot be stored; the template keeps those it had");
    }

    // The ADCP settings the same way: what the computation setup applied is
    // saved with the template.
    Rux::Adcp::AdcpSettingsMap storedAdcp;
    bool adcpRead = false;
    ReadModuleSettingsBlock(blocks, kListsAdcpBlock,
                            [&](CFile& f) { adcpRead = ReadAdcpSettingsBlock(f, storedAdcp); });
    const bool keepAdcp = adcpRead ? storedAdcp == m_adcpSettings : m_adcpSettings.empty();
    if (!keepAdcp)
    {
        CMemFile file;
        if (WriteAdcpSettingsBlock(file, m_adcpSettings))
            blocks.Set(kListsAdcpBlock, SettingsBlockData(file));
        else
            QLog::LogEx(0, QLog::Warning, "The ADCP settings cannot be stored; the template keeps those it had");
    }
}

void CComputationLists::SyncPositionFilters()
{
    const CAdjDefList& computations = m_template.computations;
    const CNodeDefList& nodes = m_template.nodes;
    const CObsDefList& observations = m_template.observations;
    for (int c = 0; c < computations.GetCount(); ++c)
    {
        const CAdjustDef* computation = computations.GetAt(c);
        for (const sObjDef* object : m_template.objects)
        {
            if (!computation->ReferencesObject(object->id, &nodes) ||
                m_positionFilters.Find(computation->GetId(), object->id))
                continue;
            auto filter = CFiltDefList::NewRecord();
            InitFilterDef(filter.get());
            filter->computationId = computation->GetId();
            filter->objectId = object->id;
            computation->ApplyLowerLimitToFilter(filter.get(), 0.0f);
            m_positionFilters.Adopt(std::move(filter));
        }
    }
    // An observation left out of this run only is not gone: the template
    // keeps the filter's reference to it.
    auto gone = [&](int obsId) {
        return obsId > 0 && !observations.FindById(obsId) && !m_host.ObservationDroppedForRun(obsId);
    };
    for (int i = m_positionFilters.GetCount() - 1; i >= 0; --i)
    {
        sFiltDef* filter = m_positionFilters.GetAt(i);
        const CAdjustDef* computation = computations.FindById(filter->computationId);
        if (!computation || !computation->ReferencesObject(filter->objectId, &nodes))
        {
            m_positionFilters.RemoveAt(i);
            continue;
        }
        NormaliseFilterDef(filter);
        const int32_t heading[3] = {filter->courseObs, filter->speedObs, filter->vertSpeedObs};
        const int32_t further[3] = {filter->cogObs, filter->sogObs, filter->thirdObs};
        for (int k = 0; k < 3; ++k)
        {
            const int which = 2 << k; // 2, 4, 8
            if (gone(heading[k]))
                ClearFilterObservation(filter, which);
            if (gone(further[k]))
                ClearFilterSecondaryObservation(filter, which);
        }
    }
}

void CComputationLists::RefreshOutputDefinitions()
{
    const CAdjDefList& computations = m_template.computations;
    const CObjDefList& objects = m_template.objects;
    const CNodeDefList& nodes = m_template.nodes;
    const CSysDefList& systems = m_template.systems;
    auto suppressed = [this](const sSysDef& system) { return m_host.SuppressedInController(system); };
    // The output node by default: the reference node of the object that
    // comes first by priority.
    int defaultNode = -1;
    if (!objects.IsEmpty())
    {
        const sObjDef* first = objects.GetAt(0);
        const sObjDef* best = nullptr;
        for (const sObjDef* object : objects)
            if (object->priority >= 0 && (!best || object->priority < best->priority))
                best = object;
        defaultNode = (best ? best : first)->referenceNode;
    }
    for (const sSysDef* system : systems)
    {
        if (system->type != kListsOutputSystemType || suppressed(*system))
            continue;
        if (COutputDef* def = m_outputs.FindBySystem(system->id))
        {
            if (def->m_nAdjustmentId != -1 && !computations.FindById(def->m_nAdjustmentId))
                def->m_nAdjustmentId = -1;
            if (!ListsNodeExists(nodes, def->m_nNodeId))
                def->m_nNodeId = defaultNode;
            continue;
        }
        COutputDef def;
        def.m_nSystemId = system->id;
        def.m_nAdjustmentId = -1;
        def.m_nNodeId = defaultNode;
        m_outputs.Add(def);
    }
    COutputDefList kept;
    for (int i = 0; i < m_outputs.GetSize(); ++i)
    {
        const sSysDef* system = systems.FindById(m_outputs[i].m_nSystemId);
        if (system && system->type == kListsOutputSystemType && !suppressed(*system))
            kept.Add(m_outputs[i]);
    }
    m_outputs.Copy(kept);
}

void CComputationLists::RefreshNodeOutputMap()
{
    for (sNodeOutputEntry& entry : m_nodeOutputMap)
        if (const COutputDef* def = m_outputs.FindBySystem(entry.systemId))
        {
            entry.computationId = def->m_nAdjustmentId;
            entry.nodeId = def->m_nNodeId;
        }
}

void CComputationLists::ValidateTideStrategies()
{
    // The strategies are repaired against the template in place; the codes
    // of what was repaired are not reported here.
    const std::shared_ptr<Rux::IProjectFolders> folders = m_host.ProjectFolders();
    CTideValidationDefinitions definitions(m_template.observations, m_template.nodes, m_template.objects);
    const std::vector<std::string> searchFolders = {folders->GetFolder(kProjectFolderTide, true).str(),
                                                    folders->GetFolder(kProjectFolderLogFiles, true).str()};
    Rux::Tides::CTideSettingsValidator validator(m_tides, definitions, searchFolders,
                                                 m_template.computations.HasFlaggedComputation(0));
    validator.Run();
}

bool CComputationLists::TakeSessionSetupMonitors(const sSessionSetupRun& run)
{
    if (run.monitors != m_monitorSettings)
    {
        m_monitorSettings.assign(run.monitors);
        return true;
    }
    return false;
}
} // namespace Rux::App
