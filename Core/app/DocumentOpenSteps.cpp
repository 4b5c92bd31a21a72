// The document's open steps (DocumentOpenSteps.h), and the default open
// services and leap-second table they reach.
#include "Core/app/DocumentOpenSteps.h"

#include "Core/app/DocumentMessages.h"
#include "Core/app/FixSettingsCheck.h"
#include "Core/app/SettingsBlockImage.h"
#include "Core/app/StartFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <strings.h>

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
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
// Tells two failures apart: a name that is not found returns false without a word, while a file
// that is found but damaged is also reported, in the log and, where message boxes are enabled, in
// a box. The reader is built on the entry's own templates and classes, so a successful load needs
// no copying afterwards.
bool IDocumentOpenServices::ReadEventTemplateXml(const std::string& path, sEventTemplateEntry& entry)
{
    std::string found;
    if (!Rux::Event::FindDefinitionFile(path, found, false))
        return false;
    Rux::Event::StorageXml xml(entry.templates, entry.templateClasses);
    if (xml.Load(found))
        return true;
    if (!xml.Damage().empty())
    {
        // The program never writes the definition: it is kept for the
        // operator to mend, and its system records no events meanwhile.
        const std::string told = "The event definition file " + found + " could not be read: " + xml.Damage() +
                                 ". The events of " + entry.systemName + " are left out; the file is kept as it is.";
        QLog::LogEx(QLog::MaskConsole, QLog::Warning, "%s", told.c_str());
        if (QLog::MessageBoxesEnabled())
            MessageBox(told.c_str(), "File Kept", MB_OK | MB_ICONWARNING);
    }
    return false;
}

// Returns a model in either case; failure shows only as a cell count of zero, which
// BuildDredgeHeadPairs tests. recordIndex stays 0 here because only the caller knows which record
// led to the object.
sDredgeHeadModel IDocumentOpenServices::BuildDredgeHeadModel(const CHdrList& header, int nodeId, int objectNumber,
                                                             const std::string& objectName)
{
    sDredgeHeadModel model;
    model.nodeId = nodeId;
    model.objectName = objectName;
    // The exception is stopped here so that one unreadable head does not end the loop over the
    // other dredging records.
    try
    {
        model.pair.LoadFromDatabase(header, objectNumber);
    }
    catch (const CException& e)
    {
        // A cell record outside its model: the head is left out.
        QLog::Log(QLog::Warning, "Dredge head of object %d not read: %s", objectNumber, e.what());
        // Whatever cells were read before the exception are dropped, so a half-read shape cannot
        // pass the caller's test for at least one cell.
        model.pair.Model().Matrix.RemoveAll();
    }
    return model;
}

// One shared instance, created at the first call and kept to the end of the process. The base
// class can be instantiated because each of its virtual methods has a body; a new pure virtual
// would break this.
IDocumentOpenServices& DefaultDocumentOpenServices()
{
    static IDocumentOpenServices unchanged;
    return unchanged;
}

bool LookupLeapSecondsNow(double& seconds, SYSTEMTIME& validFrom)
{
    // The table is kept between calls, so callers on different threads share it; the guard lets
    // one lookup run at a time.
    static CUTC2GPSTable table;
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    return table.LookupNow(seconds, validFrom);
}

namespace
{
constexpr const char* kNoTransferFolder =
    "No valid Transfer Folder is selected\nUse Session Setup, Storage, Control to browse for one, or disable the "
    "Automatic Transfer Method";
constexpr uint32_t kOpenObsFilterBlock = 19;
constexpr uint32_t kOpenHeightBlock = 31;
constexpr int kOpenGnssHeightRecord = 78;
// LoadAnchors looks for block 39 first and takes block 29 only when 39 is absent.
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
    // A fixed-size text field may be filled to its last byte without a terminator, so the length
    // is bounded by the field: four bytes holding ABCD give four characters, and AB followed by a
    // zero gives two.
    return std::string(text, strnlen(text, size));
}
} // namespace

// The services arrive as a reference to the caller's pointer, not as a copy of it: a later change
// of that pointer takes effect here at once. The pointer variable, like the other referenced
// objects, must outlive the steps, and it must not be null when the anchors or dredge heads are
// built.
CDocumentOpenSteps::CDocumentOpenSteps(IDocumentOpenStepsHost& host, sOpenStepsLists lists, CSession& session,
                                       SessionHistory::CHistory& history, const CDatabaseFile& file,
                                       const sEchosounderResult& echosounders, CDisplaySets& displays,
                                       const CDocumentBoxes& boxes, IDocumentOpenServices* const& openServices)
    : m_host(host), m_lists(lists), m_session(session), m_history(history), m_file(file), m_echosounders(echosounders),
      m_displays(displays), m_boxes(boxes), m_openServices(openServices)
{}

// The targets are emptied before the block is looked for, so nothing of a previously opened
// template survives when this one has no block. False has two meanings for the caller, a missing
// block or an incomplete one; m_computationBlockWhole tells them apart for the later save.
bool CDocumentOpenSteps::ReadComputationBlock()
{
    m_lists.computations.RemoveAll();
    m_lists.computationLists.m_outputs.RemoveAll();
    // The storage record is written back by ComposeSettingsBlocks, so a leftover from an earlier
    // template would end up in this one.
    std::memset(m_storageRecord.bytes, 0, sizeof m_storageRecord.bytes);
    // A template without the block has the default fix definition.
    m_session.FixDef.SetDefaults();
    // Set before the search on purpose: a template without the block counts as whole, and the next
    // save may create one. Only a block that was found and did not read completely turns it off.
    m_computationBlockWhole = true;
    const sDbRawBlock* block = m_lists.settingsBlocks.Find(kDbComputationBlock);
    if (block == nullptr)
        block = m_lists.settingsBlocks.Find(kDbComputationBlockOld);
    if (block == nullptr)
        return false;
    // The struct holds pointers, so the reader works directly on the document's lists and on
    // m_storageRecord rather than on copies.
    sDbComputationLists lists;
    lists.computations = &m_lists.computations;
    lists.fix = &m_session.FixDef;
    lists.outputs = &m_lists.computationLists.m_outputs;
    lists.objects = &m_lists.objects;
    lists.nodes = &m_lists.nodes;
    lists.observations = &m_lists.observations;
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

// Only the computation block is subject to conditions; the host's computation lists and snippet
// settings are stored on each call, even when that block is left as it was.
void CDocumentOpenSteps::ComposeSettingsBlocks()
{
    // Stored computations may have entries of observations left out of this
    // run, which the list read for the run no longer holds: they keep their
    // block as stored. Computations built at this open use none of them.
    const bool runDroppedEntries = m_host.HasDroppedObservations() && !m_host.ComputationsAutoBuilt();
    // Example: with an observation left out of the run and computations read from the template,
    // the second test fails and the stored block stays. If this open built the computations
    // itself, runDroppedEntries is false and the block is rewritten.
    if (m_computationBlockWhole && !runDroppedEntries)
    {
        std::vector<BYTE> data =
            DbWriteComputationBlock(m_lists.computations, m_session.FixDef, m_lists.computationLists.m_outputs,
                                    m_lists.objects, m_storageRecord);
        // What was read from the old block type is saved under the current one. Left in place, the
        // old block would stay in the template as an outdated second copy that
        // ReadComputationBlock passes over.
        m_lists.settingsBlocks.Remove(kDbComputationBlockOld);
        m_lists.settingsBlocks.Set(kDbComputationBlock, std::move(data));
    }
    // The observation filters, heights and position filters go to their own
    // blocks, as do the snippet settings.
    m_host.StoreComputationLists();
    m_host.StoreSnippetSettings();
}

void CDocumentOpenSteps::CheckFixDefinition()
{
    // The reset comes first in the condition, so an unusable definition is replaced even when no
    // message follows. The message appears only if the header has no fix record.
    if (ResetUnusableFixDefinition() && m_lists.header.FindRecord(kOpenFixRecord, 1) == nullptr)
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", kOpenInvalidFix);
}

bool CDocumentOpenSteps::ResetUnusableFixDefinition()
{
    // The port test is handed in as a callback to the host, so the same definition can pass on one
    // machine and be reset on another.
    if (IsValidFixDef(m_session.FixDef, [this](int port) { return m_host.PortOpens(port); }))
        return false;
    m_session.FixDef.SetDefaults();
    return true;
}

void CDocumentOpenSteps::CheckStartupFixDefinition(bool report)
{
    // The reset must stay on the left of the condition: with report false the defaults are still
    // set, only silently.
    if (ResetUnusableFixDefinition() && report)
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", kOpenInvalidFix);
}

// The definitions are emptied first and the service is called even when neither block exists. It
// then receives an empty list, and the results of an earlier template are reset as well.
void CDocumentOpenSteps::LoadAnchors()
{
    m_lists.anchorDefinitions.RemoveAll();
    const sDbRawBlock* block = m_lists.settingsBlocks.Find(kOpenAnchorBlock);
    if (block == nullptr)
        block = m_lists.settingsBlocks.Find(kOpenAnchorBlockOld);
    if (block != nullptr)
    {
        // The memory file lies over the bytes of this vector, so the vector has to be declared
        // first and outlive it. Detach lets go of the buffer, which remains the vector's to free.
        std::vector<BYTE> image = SettingsBlockImage(block->type, block->data);
        CMemFile file(image.data(), UINT(image.size()));
        m_lists.anchorDefinitions.Load(file);
        file.Detach();
    }
    m_lists.anchorResults.Reset();
    m_openServices->LoadAnchors(m_lists.anchorDefinitions, m_lists.header, m_lists.objects, m_lists.nodes);
}

// Brings the map into line with the observation list in two passes: records whose observation is
// gone or has another type are removed, then missing ones are added. Records that still match are
// not touched, so their settings survive a repeated call.
void CDocumentOpenSteps::BuildMonitorMap()
{
    for (auto it = m_lists.monitors.begin(); it != m_lists.monitors.end();)
    {
        const sObsDef* obs = m_lists.observations.FindById(it->first);
        // erase returns the iterator after the removed element; advancing the erased one instead
        // would be undefined.
        it = obs == nullptr || obs->type != kOpenMonitoredObsType ? m_lists.monitors.erase(it) : std::next(it);
    }
    for (const sObsDef* obs : m_lists.observations)
    {
        if (obs->type != kOpenMonitoredObsType || m_lists.monitors.count(obs->id))
            continue;
        // A new record is all zeros except for two 32-bit integers: a 1 at byte 0 and the
        // observation's id at byte 20. For id 7, bytes 0 to 3 hold 1 and bytes 20 to 23 hold 7.
        MonitorRecord record{};
        const int32_t one = 1, id = obs->id;
        std::memcpy(record.data(), &one, 4);
        std::memcpy(record.data() + 20, &id, 4);
        m_lists.monitors.emplace(obs->id, record);
    }
}

void CDocumentOpenSteps::BuildDredgeHeadPairs()
{
    // Cleared before the test for dredging, so a template without it ends with no heads rather
    // than those of the previous one.
    m_lists.dredgeHeadPairs.clear();
    if (!m_echosounders.dredgingPresent)
        return;
    const int records = m_lists.header.CountRecords(kOpenDredgingRecord);
    for (int n = 1; n <= records; ++n)
    {
        const sHdrEntry* entry = m_lists.header.FindEntry(kOpenDredgingRecord, n);
        // Two 32-bit numbers are read from byte 8 onward, so a record needs 8 + 8 = 16 bytes; a
        // shorter one is skipped without ending the loop.
        if (entry == nullptr || entry->data() == nullptr || entry->Size < 16)
            continue;
        int32_t alternative[2] = {};
        std::memcpy(alternative, entry->data() + 8, sizeof alternative);
        for (int32_t number : alternative)
        {
            const sNodeDef* node = m_lists.nodes.FindByAltId(number);
            // Either number may lead to no node; that head is skipped and the other is still
            // tried.
            if (node == nullptr)
                continue;
            const sObjDef* object = m_lists.objects.FindById(node->objectId);
            const std::string name = object ? OpenTextOf(object->name, sizeof object->name) : std::string();
            sDredgeHeadModel model =
                m_openServices->BuildDredgeHeadModel(m_lists.header, node->id, node->objectId, name);
            // Also drops the heads whose reading failed, since those come back with their cells
            // removed.
            if (model.CellCount() < 1)
                continue;
            // Both heads of one record carry the same index: if record 3 names two usable nodes,
            // two entries with index 3 follow each other in the list.
            model.recordIndex = n;
            m_lists.dredgeHeadPairs.push_back(std::move(model));
        }
    }
}

Rux::Dredging::CDredgeHeadPairCollection CDocumentOpenSteps::DredgeHeadPairs() const
{
    Rux::Dredging::CDredgeHeadPairCollection collection;
    // Only the pairs are copied, in list order; names, node ids and record indexes stay behind.
    for (const sDredgeHeadModel& head : m_lists.dredgeHeadPairs)
        collection.Pairs.push_back(head.pair);
    return collection;
}

// The stored block is read only while the list is empty, so a later call keeps the filters already
// in memory. Afterwards each observation of the run has a filter.
void CDocumentOpenSteps::SyncObservationFilters()
{
    if (m_lists.computationLists.m_observationFilters.IsEmpty())
        ReadSettingsBlock(m_lists.settingsBlocks, kOpenObsFilterBlock,
                          [&](CFile& f) { m_lists.computationLists.m_observationFilters.ReadBlock(f); });
    for (const sObsDef* obs : m_lists.observations)
    {
        if (m_lists.computationLists.m_observationFilters.FindByObsId(obs->id))
            continue;
        // The record is owned by the smart pointer until release hands it to the list. Zeroing it
        // bytewise requires sObsFiltDef to remain plain data.
        auto filter = CObsFiltDefList::NewRecord();
        std::memset(filter.get(), 0, sizeof(sObsFiltDef));
        filter->obsId = obs->id;
        filter->obsAge = m_host.MaximumFilterPredictionTime();
        filter->skewing = 0.0;
        m_lists.computationLists.m_observationFilters.AddTail(filter.release());
    }
    // Survivors are copied before RemoveAll discards the originals. A filter for id 12 with no
    // such observation in the list stays only if the host reports 12 as left out of this run.
    CObsFiltDefList::Records keep;
    for (const sObsFiltDef* filter : m_lists.computationLists.m_observationFilters)
        if (m_lists.observations.FindById(filter->obsId) || m_host.ObservationDroppedForRun(filter->obsId))
            keep.push_back(CObsFiltDefList::NewCopy(*filter));
    m_lists.computationLists.m_observationFilters.RemoveAll();
    m_lists.computationLists.m_observationFilters.AppendAll(std::move(keep));
}

// Exactly one layout is read, and the current block wins over the older ones. A template holding
// blocks 28 and 24 but neither 31 nor 30 is read from 28 alone.
void CDocumentOpenSteps::ReadHeightDefinitions()
{
    if (m_lists.settingsBlocks.Find(kOpenHeightBlock))
    {
        ReadSettingsBlock(m_lists.settingsBlocks, kOpenHeightBlock,
                          [&](CFile& f) { m_lists.computationLists.m_heights.ReadBlock(f); });
        return;
    }
    // Older templates keep their heights in one of the earlier layouts, the
    // newest of them first; what they carry for the objects (heave sources,
    // squat and tide settings) is taken over, and the next save stores the
    // heights in the current block.
    CTideDefinitionConverter converter;
    converter.SetUp(&m_lists.nodes, &m_lists.observations, &m_lists.computations, &m_lists.computationLists.m_tides);
    for (uint32_t type : {30u, 28u, 25u, 24u})
    {
        if (!m_lists.settingsBlocks.Find(type))
            continue;
        ReadSettingsBlock(m_lists.settingsBlocks, type, [&](CFile& f) {
            m_lists.computationLists.m_heights.ReadOldBlocks(f, int(type), &m_lists.objects, &m_lists.observations,
                                                             &m_lists.nodes, converter.AsImport());
        });
        return;
    }
}

// Has to run after the computations are read, because their active entries help decide which
// heights are enabled. The steps depend on their order: read, add missing heights, drop those
// without a system, then set the enabled state of what remains.
void CDocumentOpenSteps::SyncHeights()
{
    if (m_lists.computationLists.m_heights.IsEmpty())
        ReadHeightDefinitions();
    for (const sHdrEntry* entry : m_lists.header.Entries())
    {
        // The system id sits at byte 12 and takes four bytes, hence the minimum size of 16.
        if (entry->RecId != kOpenGnssHeightRecord || entry->data() == nullptr || entry->Size < 16)
            continue;
        int32_t systemId = 0;
        std::memcpy(&systemId, entry->data() + 12, 4);
        if (m_lists.computationLists.m_heights.FindById(systemId))
            continue;
        // Starts disabled; the last loop of this method enables it if something wants it.
        auto height = CHeightDefList::NewRecord();
        height->systemId = systemId;
        height->enabled = 0;
        m_lists.computationLists.m_heights.AddTail(height.release());
    }
    CHeightDefList::Records keep;
    for (const sHeightDef* height : m_lists.computationLists.m_heights)
        if (m_lists.systems.FindById(height->systemId))
            keep.push_back(CHeightDefList::NewCopy(*height));
    m_lists.computationLists.m_heights.RemoveAll();
    m_lists.computationLists.m_heights.AppendAll(std::move(keep));
    // A height is wanted by a depth or layback observation of its system, or
    // by a computation that uses the system's height aiding.
    for (sHeightDef* height : m_lists.computationLists.m_heights)
    {
        bool wanted = false;
        for (const sObsDef* obs : m_lists.observations)
            wanted = wanted || (obs->systemId == height->systemId && (obs->type == 51 || obs->type == 97));
        // Skipped when an observation already made the height wanted, and left after the first
        // computation that does.
        for (int i = 0; i < m_lists.computations.GetCount() && !wanted; ++i)
            for (const sAdjObsEntry* e : m_lists.computations.GetAt(i)->Entries())
                wanted = wanted ||
                         (IsEntryActive(e) && e->obs && e->obs->type == 40 && e->obs->systemId == height->systemId);
        // Only the values 0 and 1 are switched; any other value of enabled is left alone.
        if (height->enabled == 0 && wanted)
            height->enabled = 1;
        else if (height->enabled == 1 && !wanted)
            height->enabled = 0;
    }
}

bool CDocumentOpenSteps::CheckLeapSeconds()
{
    double tableSeconds = 0;
    SYSTEMTIME validFrom{};
    // An empty function is tested before it is called, so clearing the lookup turns the check off.
    if (!m_leapSecondLookup || !m_leapSecondLookup(tableSeconds, validFrom))
        return false;
    auto* record = static_cast<BYTE*>(m_lists.header.FindRecord(kOpenUtcToGpsRecord, 1));
    const sHdrEntry* entry = m_lists.header.FindEntry(kOpenUtcToGpsRecord, 1);
    if (record == nullptr || entry == nullptr || entry->Size < 4)
        return false;
    float stored = 0;
    std::memcpy(&stored, record, 4);
    // Only a larger table value leads to the question. With 17 stored and 18 in the table the
    // operator is asked; with 18 or 19 stored nothing happens. Written as a negation, it also
    // returns for a stored value that is not a number.
    if (!(stored < tableSeconds))
        return false;
    char when[64];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(validFrom.wYear),
                  unsigned(validFrom.wMonth), unsigned(validFrom.wDay), unsigned(validFrom.wHour),
                  unsigned(validFrom.wMinute), unsigned(validFrom.wSecond));
    // Rounded for the message only; the value written to the record keeps its fraction as far as a
    // float can hold it.
    const int table = int(std::lround(tableSeconds));
    CString text;
    text.Format(kOpenLeapSecondQuestion, when, table, int(std::lround(stored)), table);
    if (MessageBox(text.GetString(), m_boxes.ApplicationName().c_str(), MB_ICONWARNING | MB_YESNO) != IDYES)
        return false;
    // Written in place through the list, so that the value it keeps at hand
    // follows and the record keeps its place.
    const float value = float(tableSeconds);
    CHdrSubList records(kOpenUtcToGpsRecord, m_lists.header, int(entry->Size));
    // Only the first four bytes change; the rest of the record goes back as it was read.
    std::memcpy(records.GetAt(0), &value, 4);
    m_lists.header.SetRecords(records, kOpenUtcToGpsRecord, int(entry->Size));
    return true;
}

void CDocumentOpenSteps::SaveDisplaySetAtExit()
{
    const std::shared_ptr<Rux::IProjectFolders> folders = Rux::GetProjectFolders();
    dm::CSet& current = m_displays.ActiveDisplaySet();
    // Without project folders there is nowhere to save, and a set without a name is not kept
    // either.
    if (m_host.CrashedProcess() || !folders || current.m_name.IsEmpty())
        return;
    const std::string folder = folders->GetFolder(kProjectFolderDisplaySettings, false).GetString();
    // Asked before the save so that a refusal is logged with its reason, apart from a save that
    // was allowed but failed.
    if (std::string why; !StartFiles().MayWrite(folder, why))
    {
        QLog::Log(QLog::Warning, "The display set %s is not saved: %s", current.m_name.GetString(), why.c_str());
        return;
    }
    if (!current.Save(folders->GetFolder(kProjectFolderDisplaySettings, false), m_displays.State().saveStateOnExit))
        QLog::LogEx(0, QLog::Warning, "The display set %s could not be saved", current.m_name.GetString());
}

void CDocumentOpenSteps::LoadSessionHistoryFile()
{
    auto* project = dynamic_cast<CProjectSettings*>(m_host.ProjectFolders().get());
    // The cast gives null both for no project and for folders of another kind; the history is then
    // left alone.
    if (!project)
        return;
    // The file is read into this local object and copied to the document's history only after a
    // successful load, so a failed read cannot leave a half-filled history.
    CSessionHistoryXml file(project);
    // A missing or unreadable file leaves the history as it is; one that is
    // there but cannot be read is told now: it is kept, and no pass is added
    // to it until it is moved aside.
    if (file.Load())
        m_history = static_cast<const SessionHistory::CHistory&>(file);
    else if (const CString path = file.GetDefaultFileName(); CSessionHistoryXml::IsUnreadable(path))
        QLog::Log(QLog::Warning,
                  "The session history file %s cannot be read (cut short or damaged): it is kept as it is, and no "
                  "pass is added to it until it is moved aside",
                  path.GetString());
}

void CDocumentOpenSteps::CheckTransferFolders()
{
    if (!m_host.BackupEnabled())
        return;
    const CBackup& backup = m_session.AutoSurvey.Backup;
    for (int kind = 1; kind <= 5; ++kind)
    {
        // Kinds 1 to 5 use bits 0 to 4 of the flag: kind 3 is tested with 1 shifted left by 2,
        // which is 4.
        if (!(backup.BackupFlag & (1u << (kind - 1))))
            continue;
        const std::string folder = backup.GetBackupFolder(kind).GetString();
        // With the error code passed in, a missing or unreachable folder yields false instead of
        // throwing.
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error))
        {
            QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", kNoTransferFolder);
            // Stops at the first bad folder, so the operator sees one message even if several
            // kinds lack theirs.
            return;
        }
    }
}
} // namespace Rux::App
