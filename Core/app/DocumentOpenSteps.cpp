// The steps of opening a survey database that bring in what the template
// holds beside its definition lists: the computation settings block (the
// computations, the fix and output definitions, the objects' settings), the
// anchors, the monitored
// observations, the dredge heads, the velocity profiles, the observation
// filters, the heights and the GPS-UTC leap seconds.
#include "Core/app/ControllerDoc.h"
#include "Core/app/FixSettingsCheck.h"
#include "Core/app/SettingsBlockImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <strings.h>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DbComputationBlock.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/TideDefinitionConverter.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/svp/ProfileImporter.h"
#include "libraries/util/UTC2GPSTable.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
bool IDocumentOpenServices::ReadEventTemplateXml(const std::string& path, sEventTemplateEntry& entry)
{
    std::string found;
    if (!Rux::Event::FindDefinitionFile(path, found, false))
        return false;
    return Rux::Event::StorageXml(entry.templates, entry.templateClasses).Load(found);
}

sDredgeHeadModel IDocumentOpenServices::BuildDredgeHeadModel(const CHdrList& header, int nodeId, int objectNumber,
                                                             const std::string& objectName)
{
    sDredgeHeadModel model;
    model.nodeId = nodeId;
    model.objectName = objectName;
    try
    {
        model.pair.LoadFromDatabase(header, objectNumber);
    }
    catch (const CException& e)
    {
        // A cell record outside its model: the head is left out.
        QLog::Log(QLog::Warning, "Dredge head of object %d not read: %s", objectNumber, e.what());
        model.pair.Model().Matrix.RemoveAll();
    }
    return model;
}

IDocumentOpenServices& DefaultDocumentOpenServices()
{
    static IDocumentOpenServices unchanged;
    return unchanged;
}

bool LookupLeapSecondsNow(double& seconds, SYSTEMTIME& validFrom)
{
    static CUTC2GPSTable table;
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    return table.LookupNow(seconds, validFrom);
}

namespace
{
constexpr uint32_t kOpenObsFilterBlock = 19;
constexpr uint32_t kOpenHeightBlock = 31;
constexpr int kOpenGnssHeightRecord = 78;
constexpr uint32_t kOpenAnchorBlock = 39;
constexpr uint32_t kOpenAnchorBlockOld = 29;
constexpr int kOpenFixRecord = 149;
constexpr int kOpenUtcToGpsRecord = 139;
constexpr int kOpenDredgingRecord = 207;
constexpr int kOpenMonitoredObsType = 113;
constexpr int kOpenProfileSystemType = 34;

constexpr const char* kOpenInvalidFix = "Invalid fix settings detected.\nUsing default fix settings.\nPlease check fix "
                                        "settings.";
constexpr const char* kOpenLeapSecondQuestion =
    "As of %s UTC,\nGPS time is ahead of UTC by %d seconds\n\nThe UTC to GPS Correction is %d seconds\n\nDo you "
    "want to use the new value of %d seconds?";

std::string OpenTextOf(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}
} // namespace

bool CControllerDoc::ReadComputationBlock()
{
    m_computations.RemoveAll();
    m_computationLists.m_outputs.RemoveAll();
    std::memset(m_storageRecord.bytes, 0, sizeof m_storageRecord.bytes);
    // A template without the block has the default fix definition.
    m_session.FixDef.SetDefaults();
    m_computationBlockWhole = true;
    const sDbRawBlock* block = m_settingsBlocks.Find(kDbComputationBlock);
    if (block == nullptr)
        block = m_settingsBlocks.Find(kDbComputationBlockOld);
    if (block == nullptr)
        return false;
    sDbComputationLists lists;
    lists.computations = &m_computations;
    lists.fix = &m_session.FixDef;
    lists.outputs = &m_computationLists.m_outputs;
    lists.objects = &m_objects;
    lists.nodes = &m_nodes;
    lists.observations = &m_observations;
    lists.storage = &m_storageRecord;
    // A block that does not read whole is kept as it was: a save must not
    // replace what this program could not read.
    m_computationBlockWhole = DbReadComputationBlock(block->type, block->data, m_file.TemplateBuild(), lists);
    if (!m_computationBlockWhole)
        QLog::LogEx(0, QLog::Warning,
                    "The computation settings of the template are incomplete; they are kept as "
                    "stored");
    return m_computationBlockWhole;
}

void CControllerDoc::ComposeSettingsBlocks()
{
    // Stored computations may have entries of observations left out of this
    // run, which the list read for the run no longer holds: they keep their
    // block as stored. Computations built at this open use none of them.
    const bool runDroppedEntries = m_driverSetup.HasDroppedObservations() && !m_computationSet.ComputationsAutoBuilt();
    if (m_computationBlockWhole && !runDroppedEntries)
    {
        std::vector<BYTE> data = DbWriteComputationBlock(m_computations, m_session.FixDef, m_computationLists.m_outputs,
                                                         m_objects, m_storageRecord);
        m_settingsBlocks.Remove(kDbComputationBlockOld);
        m_settingsBlocks.Set(kDbComputationBlock, std::move(data));
    }
    // The observation filters, heights and position filters go to their own
    // blocks, as do the snippet settings.
    m_computationLists.Store();
    StoreSnippetSettings();
}

void CControllerDoc::CheckFixDefinition()
{
    if (ResetUnusableFixDefinition() && m_header.FindRecord(kOpenFixRecord, 1) == nullptr)
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", kOpenInvalidFix);
}

bool CControllerDoc::ResetUnusableFixDefinition()
{
    if (IsValidFixDef(m_session.FixDef, m_driverSetup.ComPortProbe()))
        return false;
    m_session.FixDef.SetDefaults();
    return true;
}

void CControllerDoc::CheckStartupFixDefinition(bool report)
{
    if (ResetUnusableFixDefinition() && report)
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", kOpenInvalidFix);
}

void CControllerDoc::LoadAnchors()
{
    m_operations.anchorDefinitions.RemoveAll();
    const sDbRawBlock* block = m_settingsBlocks.Find(kOpenAnchorBlock);
    if (block == nullptr)
        block = m_settingsBlocks.Find(kOpenAnchorBlockOld);
    if (block != nullptr)
    {
        std::vector<BYTE> image = SettingsBlockImage(block->type, block->data);
        CMemFile file(image.data(), UINT(image.size()));
        m_operations.anchorDefinitions.Load(file);
        file.Detach();
    }
    m_operations.anchorResults.Reset();
    m_openServices->LoadAnchors(m_operations.anchorDefinitions, m_header, m_objects, m_nodes);
}

void CControllerDoc::ReadSnippetSettings()
{
    m_snippetSettings.Clear();
    ReadSettingsBlock(m_settingsBlocks, kDbBlockSnippetDefs, [&](CFile& f) { m_snippetSettings.ReadDatabaseBlock(f); });
    m_snippetSettingsCount = m_snippetSettings.GetSize();
}

void CControllerDoc::BuildMonitorMap()
{
    for (auto it = m_monitorMap.begin(); it != m_monitorMap.end();)
    {
        const sObsDef* obs = m_observations.FindById(it->first);
        it = obs == nullptr || obs->type != kOpenMonitoredObsType ? m_monitorMap.erase(it) : std::next(it);
    }
    for (const sObsDef* obs : m_observations)
    {
        if (obs->type != kOpenMonitoredObsType || m_monitorMap.count(obs->id))
            continue;
        MonitorRecord record{};
        const int32_t one = 1, id = obs->id;
        std::memcpy(record.data(), &one, 4);
        std::memcpy(record.data() + 20, &id, 4);
        m_monitorMap.emplace(obs->id, record);
    }
}

void CControllerDoc::BuildDredgeHeadPairs()
{
    m_operations.dredgeHeadPairs.clear();
    if (!m_echosounders.dredgingPresent)
        return;
    const int records = m_header.CountRecords(kOpenDredgingRecord);
    for (int n = 1; n <= records; ++n)
    {
        const sHdrEntry* entry = m_header.FindEntry(kOpenDredgingRecord, n);
        if (entry == nullptr || entry->data() == nullptr || entry->Size < 16)
            continue;
        int32_t alternative[2] = {};
        std::memcpy(alternative, entry->data() + 8, sizeof alternative);
        for (int32_t number : alternative)
        {
            const sNodeDef* node = m_nodes.FindByAltId(number);
            if (node == nullptr)
                continue;
            const sObjDef* object = m_objects.FindById(node->objectId);
            const std::string name = object ? OpenTextOf(object->name, sizeof object->name) : std::string();
            sDredgeHeadModel model = m_openServices->BuildDredgeHeadModel(m_header, node->id, node->objectId, name);
            if (model.CellCount() < 1)
                continue;
            model.recordIndex = n;
            m_operations.dredgeHeadPairs.push_back(std::move(model));
        }
    }
}

Rux::Dredging::CDredgeHeadPairCollection CControllerDoc::DredgeHeadPairs() const
{
    Rux::Dredging::CDredgeHeadPairCollection collection;
    for (const sDredgeHeadModel& head : m_operations.dredgeHeadPairs)
        collection.Pairs.push_back(head.pair);
    return collection;
}

std::string CControllerDoc::VelocityProfileFile() const
{
    if (m_projectSettingsPath.empty())
        return {};
    return std::filesystem::path(m_projectSettingsPath).replace_extension("svp").string();
}

void CControllerDoc::LoadVelocityProfiles()
{
    Svp::CVelocityProfileWrapper& list = m_soundVelocity.profiles;
    list.Clear();
    const std::string file = VelocityProfileFile();
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec) && !list.LoadFromFile(file))
        QLog::LogEx(0, QLog::Warning, "The stored velocity profiles in %s could not be read", file.c_str());
    const size_t before = list.profiles.size();

    Svp::CVelocityProfile profile;
    const bool held = m_header.CountRecords(HdrId::SoundVelocity_iH1500) > 0 &&
                      Svp::CVelocityProfileImporter::ReadProfileFromHeaderList(m_header, profile) == Svp::kSvpReadOk;
    if (held)
    {
        m_openServices->ConvertProfilePosition(profile);
    }
    else
    {
        profile = Svp::CVelocityProfile();
        profile.SetTime(double(std::time(nullptr)));
        if (!list.profiles.empty() && list.profiles.back().samples.empty())
            list.RemoveAt(int(list.profiles.size()) - 1);
    }
    if (!m_soundVelocity.monitor.folder.empty() && profile.id != -1)
    {
        const int stored = list.FindById(profile.id);
        if (stored >= 0 && list.profiles[size_t(stored)].name != profile.name)
            profile.id = -1;
    }
    list.AddProfile(profile, true);
    if (list.profiles.size() > before && held)
        WriteProfileRecords();
}

void CControllerDoc::WriteProfileRecords()
{
    const Svp::CVelocityProfile* selected = m_soundVelocity.profiles.GetSelectedProfile();
    if (selected == nullptr || m_soundVelocity.profiles.profiles.empty())
    {
        while (m_header.CountRecords(HdrId::SoundVelocity_iH1500) > 0)
            m_header.RemoveRecord(HdrId::SoundVelocity_iH1500, 1);
        while (m_header.CountRecords(HdrId::SoundVelocity_iH1500 + 1) > 0)
            m_header.RemoveRecord(HdrId::SoundVelocity_iH1500 + 1, 1);
        return;
    }
    Svp::CVelocityProfileImporter::WriteProfileToHeaderList(m_header, *selected);
}

void CControllerDoc::SyncObservationFilters()
{
    if (m_computationLists.m_observationFilters.IsEmpty())
        ReadSettingsBlock(m_settingsBlocks, kOpenObsFilterBlock,
                          [&](CFile& f) { m_computationLists.m_observationFilters.ReadBlock(f); });
    for (const sObsDef* obs : m_observations)
    {
        if (m_computationLists.m_observationFilters.FindByObsId(obs->id))
            continue;
        auto filter = CObsFiltDefList::NewRecord();
        std::memset(filter.get(), 0, sizeof(sObsFiltDef));
        filter->obsId = obs->id;
        filter->obsAge = m_registry.maximumFilterPredictionTime;
        filter->skewing = 0.0;
        m_computationLists.m_observationFilters.AddTail(filter.release());
    }
    CObsFiltDefList::Records keep;
    for (const sObsFiltDef* filter : m_computationLists.m_observationFilters)
        if (m_observations.FindById(filter->obsId) || m_driverSetup.ObservationDroppedForRun(filter->obsId))
            keep.push_back(CObsFiltDefList::NewCopy(*filter));
    m_computationLists.m_observationFilters.RemoveAll();
    m_computationLists.m_observationFilters.AppendAll(std::move(keep));
}

void CControllerDoc::ReadHeightDefinitions()
{
    if (m_settingsBlocks.Find(kOpenHeightBlock))
    {
        ReadSettingsBlock(m_settingsBlocks, kOpenHeightBlock,
                          [&](CFile& f) { m_computationLists.m_heights.ReadBlock(f); });
        return;
    }
    // Older templates keep their heights in one of the earlier layouts, the
    // newest of them first; what they carry for the objects (heave sources,
    // squat and tide settings) is taken over, and the next save stores the
    // heights in the current block.
    CTideDefinitionConverter converter;
    converter.SetUp(&m_nodes, &m_observations, &m_computations, &m_computationLists.m_tides);
    for (uint32_t type : {30u, 28u, 25u, 24u})
    {
        if (!m_settingsBlocks.Find(type))
            continue;
        ReadSettingsBlock(m_settingsBlocks, type, [&](CFile& f) {
            m_computationLists.m_heights.ReadOldBlocks(f, int(type), &m_objects, &m_observations, &m_nodes,
                                                       converter.AsImport());
        });
        return;
    }
}

void CControllerDoc::SyncHeights()
{
    if (m_computationLists.m_heights.IsEmpty())
        ReadHeightDefinitions();
    for (const sHdrEntry* entry : m_header.Entries())
    {
        if (entry->RecId != kOpenGnssHeightRecord || entry->data() == nullptr || entry->Size < 16)
            continue;
        int32_t systemId = 0;
        std::memcpy(&systemId, entry->data() + 12, 4);
        if (m_computationLists.m_heights.FindById(systemId))
            continue;
        auto height = CHeightDefList::NewRecord();
        height->systemId = systemId;
        height->enabled = 0;
        m_computationLists.m_heights.AddTail(height.release());
    }
    CHeightDefList::Records keep;
    for (const sHeightDef* height : m_computationLists.m_heights)
        if (m_systems.FindById(height->systemId))
            keep.push_back(CHeightDefList::NewCopy(*height));
    m_computationLists.m_heights.RemoveAll();
    m_computationLists.m_heights.AppendAll(std::move(keep));
    // A height is wanted by a depth or layback observation of its system, or
    // by a computation that uses the system's height aiding.
    for (sHeightDef* height : m_computationLists.m_heights)
    {
        bool wanted = false;
        for (const sObsDef* obs : m_observations)
            wanted = wanted || (obs->systemId == height->systemId && (obs->type == 51 || obs->type == 97));
        for (int i = 0; i < m_computations.GetCount() && !wanted; ++i)
            for (const sAdjObsEntry* e : m_computations.GetAt(i)->Entries())
                wanted = wanted ||
                         (IsEntryActive(e) && e->obs && e->obs->type == 40 && e->obs->systemId == height->systemId);
        if (height->enabled == 0 && wanted)
            height->enabled = 1;
        else if (height->enabled == 1 && !wanted)
            height->enabled = 0;
    }
}

bool CControllerDoc::CheckLeapSeconds()
{
    double tableSeconds = 0;
    SYSTEMTIME validFrom{};
    if (!m_leapSecondLookup || !m_leapSecondLookup(tableSeconds, validFrom))
        return false;
    auto* record = static_cast<BYTE*>(m_header.FindRecord(kOpenUtcToGpsRecord, 1));
    const sHdrEntry* entry = m_header.FindEntry(kOpenUtcToGpsRecord, 1);
    if (record == nullptr || entry == nullptr || entry->Size < 4)
        return false;
    float stored = 0;
    std::memcpy(&stored, record, 4);
    if (!(stored < tableSeconds))
        return false;
    char when[64];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(validFrom.wYear),
                  unsigned(validFrom.wMonth), unsigned(validFrom.wDay), unsigned(validFrom.wHour),
                  unsigned(validFrom.wMinute), unsigned(validFrom.wSecond));
    const int table = int(std::lround(tableSeconds));
    CString text;
    text.Format(kOpenLeapSecondQuestion, when, table, int(std::lround(stored)), table);
    if (MessageBox(text.GetString(), m_boxes.ApplicationName().c_str(), MB_ICONWARNING | MB_YESNO) != IDYES)
        return false;
    // Written in place through the list, so that the value it keeps at hand
    // follows and the record keeps its place.
    const float value = float(tableSeconds);
    CHdrSubList records(kOpenUtcToGpsRecord, m_header, int(entry->Size));
    std::memcpy(records.GetAt(0), &value, 4);
    m_header.SetRecords(records, kOpenUtcToGpsRecord, int(entry->Size));
    return true;
}

void CControllerDoc::SaveDisplaySetAtExit()
{
    const std::shared_ptr<Rux::IProjectFolders> folders = Rux::GetProjectFolders();
    dm::CSet& current = m_displays.ActiveDisplaySet();
    if (m_crashedProcess || !folders || current.m_name.IsEmpty())
        return;
    if (!current.Save(folders->GetFolder(kProjectFolderDisplaySettings, false), m_displays.State().saveStateOnExit))
        QLog::LogEx(0, QLog::Warning, "The display set %s could not be saved", current.m_name.GetString());
}
} // namespace Rux::App
