// The block layouts of the modules' settings buffers. The modules are other
// programs that find their settings by block number: the order, types, record
// sizes and counts below are their interface (named in
// libraries/ipc/ModuleProtocol.h) and never change by accident.
#include "Core/worker/ArchiveBlocks.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ObjectRecords.h"
#include "libraries/marine/DredgingSetup.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// The database's records are the protocol's.
static_assert(sizeof(sSysDef) == kSystemRecordSize && sizeof(sObjDef) == kObjectRecordSize);
static_assert(sizeof(sNodeDef) == kNodeRecordSize && sizeof(sObsDef) == kObservationRecordSize);
static_assert(sizeof(sEsDtmDef) == kEchosounderRecordSize && sizeof(sAnchorDef) == kAnchorRecordSize);
static_assert(sizeof(App::sSteeredLine) == kSteeredLineRecordSize && sizeof(sFixRecord) == kFixRecordSize);
static_assert(sizeof(sHeightDef) == kHeightRecordSize && sizeof(sObsFiltDef) == kObsFilterRecordSize);
static_assert(sizeof(sFiltDef) == kFilterRecordSize);
static_assert(sizeof(sSnippetRecord) == kSnippetRecordSize);
static_assert(sizeof(sClosureSettings) == sizeof(sClosureSummary));
static_assert(offsetof(sObjDef, id) == kObjectIdOffset && offsetof(sNodeDef, id) == kNodeIdOffset);
static_assert(offsetof(sAdjustDef, id) == kComputationIdOffset);

template <class List> std::vector<uint8_t> RecordsOf(const List& list, size_t size)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size * size_t(list.GetCount()));
    for (const auto* r : list)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(r);
        bytes.insert(bytes.end(), b, b + size);
    }
    return bytes;
}

template <class List> int AppendList(CSettingsWriter& w, uint32_t type, const List& list, uint32_t size)
{
    const std::vector<uint8_t> bytes = RecordsOf(list, size);
    return w.AppendRecords(type, size, bytes.data(), static_cast<uint32_t>(list.GetCount()));
}

std::vector<uint8_t> AnchorRecords(const CAnchorDefList& anchors)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < anchors.GetCount(); ++i)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(anchors.GetAt(i));
        bytes.insert(bytes.end(), b, b + kAnchorRecordSize);
    }
    return bytes;
}

// Rewrites a list block in place: as many records as it holds, that many in
// use. A list that grew beyond the block since it was laid out is cut and
// logged; the module keeps finding every later block at its number.
void WriteRecordsInPlace(CSettingsWriter& w, int block, const std::vector<uint8_t>& bytes, uint32_t recordSize,
                         const char* what)
{
    if (block < 1 || block > w.GetBlockCount())
        return;
    const uint32_t capacity = w.Buffer().GetBuffer().GetCapacity(Index(block));
    const uint32_t count = uint32_t(bytes.size() / recordSize);
    const uint32_t n = std::min(count, capacity);
    uint32_t written = 0;
    while (written < n &&
           w.WriteRecord(block, int(written) + 1, bytes.data() + size_t(written) * recordSize, recordSize))
        ++written;
    if (written < count)
        QLog::Log(QLog::Warning, "CWorker: %u of %u %s fit block %d", written, count, what, block);
    w.SetCount(block, written);
}
} // namespace

int CWorker::AppendObservationFilters(CSettingsWriter& w)
{
    return AppendList(w, kTypeFilters, Plan().observationFilters, kObsFilterRecordSize);
}

void CWorker::WriteObservationFilters(CSettingsWriter& w, int block)
{
    WriteRecordsInPlace(w, block, RecordsOf(Plan().observationFilters, kObsFilterRecordSize), kObsFilterRecordSize,
                        "observation filters");
}

int CWorker::AppendAnchors(CSettingsWriter& w)
{
    const int block = w.Append(kTypeAnchors, kAnchorRecordSize, kAnchorRecordCount, 0);
    WriteAnchors(w, block);
    return block;
}

void CWorker::WriteAnchors(CSettingsWriter& w, int block)
{
    const CAnchorDefList& anchors = Plan().anchors;
    if (block < 1 || block > w.GetBlockCount())
        return;
    if (uint32_t(anchors.GetCount()) <= w.Buffer().GetBuffer().GetCapacity(Index(block)))
        anchors.WriteToIpc(w.Buffer(), block);
    else
        WriteRecordsInPlace(w, block, AnchorRecords(anchors), kAnchorRecordSize, "anchor definitions");
}

int CWorker::AppendSnippets(CSettingsWriter& w)
{
    const std::vector<uint8_t> bytes = Plan().snippetRecords;
    return w.AppendRecords(kTypeSnippets, kSnippetRecordSize, bytes.data(), uint32_t(Plan().snippetCount));
}

void CWorker::WriteSnippets(CSettingsWriter& w, int block)
{
    WriteRecordsInPlace(w, block, Plan().snippetRecords, kSnippetRecordSize, "snippet settings");
}

int CWorker::AppendClosure(CSettingsWriter& w)
{
    sClosureSettings closure{};
    closure = Plan().closure;
    return w.AppendRecord(kTypeClosure, &closure, sizeof closure);
}

void CWorker::WriteClosure(CSettingsWriter& w, int block)
{
    sClosureSettings closure{};
    closure = Plan().closure;
    if (w.WriteRecord(block, kFirstRecord, &closure, sizeof closure))
        w.SetCount(block, 1);
}

int CWorker::AppendDredgingSetup(CSettingsWriter& w)
{
    // The document's setup; a plan without one sends a default setup.
    std::array<uint8_t, kDredgingSetupRecordSize> record = Plan().dredgingSetup;
    if (record[0] == 0 && record[1] == 0 && record[2] == 0 && record[3] == 0)
        Rux::Dredging::CDredgingSetup().GetRecord(record.data());
    return w.AppendRecord(kTypeDredgingSetup, record.data(), kDredgingSetupRecordSize);
}

int CWorker::AppendSystems(CSettingsWriter& w)
{
    return AppendList(w, kTypeSystems, Plan().systems, kSystemRecordSize);
}

int CWorker::AppendObjects(CSettingsWriter& w)
{
    return AppendList(w, kTypeObjects, Plan().objects, kObjectRecordSize);
}

int CWorker::AppendNodes(CSettingsWriter& w)
{
    return AppendList(w, kTypeNodes, Plan().nodes, kNodeRecordSize);
}

int CWorker::AppendObservations(CSettingsWriter& w, const CObsDefList& list)
{
    // The per-record mark byte is the document's own bookkeeping: modules get
    // it cleared.
    std::vector<uint8_t> bytes = RecordsOf(list, kObservationRecordSize);
    for (size_t i = 0; i < size_t(list.GetCount()); ++i)
        bytes[i * kObservationRecordSize + offsetof(sObsDef, mark)] = 0;
    return w.AppendRecords(kTypeObservations, kObservationRecordSize, bytes.data(),
                           static_cast<uint32_t>(list.GetCount()));
}

int CWorker::AppendHeaderList(CSettingsWriter& w)
{
    // The block grows to what the header list needs.
    const int block = w.Append(kTypeHeaderList, kSlotSize, 1, 0);
    if (block != 0)
        WriteCopyToIpc(Plan().header, w.Buffer(), block);
    return block;
}

int CWorker::AppendEchosounders(CSettingsWriter& w, uint32_t type)
{
    return AppendList(w, type, Plan().echosounders, kEchosounderRecordSize);
}

int CWorker::AppendZeroRecord(CSettingsWriter& w, uint32_t type, uint32_t size, uint32_t records)
{
    return w.Append(type, size, records, records);
}

bool CWorker::WriteXtfSetup(CSettingsWriter& w, int block)
{
    if (block < 1)
        return false;
    const std::vector<uint8_t>& bytes = Plan().xtfSetup;
    if (bytes.empty())
        return false;
    // The module reads the archive from the block's start; a shorter setup
    // than the last one must not leave the old one's tail behind it.
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    if (!w.GrowTo(block, uint32_t(bytes.size())))
        return false;
    std::memset(shared.GetBlockData(index), 0, shared.GetBlockSize(index));
    std::memcpy(shared.GetBlockData(index), bytes.data(), bytes.size());
    return w.SetCount(block, 1);
}

int CWorker::AppendFixDefinition(CSettingsWriter& w)
{
    sFixRecord fix{};
    fix = Plan().fix;
    return w.AppendRecord(kTypeFixDefinition, &fix, sizeof fix);
}

int CWorker::AppendRunState(CSettingsWriter& w)
{
    const sRunStateRecord state{Plan().playing ? 1 : 0, 0};
    return w.AppendRecord(kTypeRunState, &state, sizeof state);
}

std::string CWorker::GetSoundingFileName(int index)
{
    const auto& files = Plan().soundingFiles;
    return index >= 0 && size_t(index) < files.size() ? files[size_t(index)] : std::string();
}

int CWorker::AppendSoundingGridRecord(CSettingsWriter& w)
{
    return w.AppendRecord(kTypeSoundingGrid, SoundingGridRecord().data(), kSoundingGridRecordSize);
}

std::array<uint8_t, kSoundingGridRecordSize> CWorker::SoundingGridRecord()
{
    // The option leads the record; what follows it is not used here and stays 0.
    std::array<uint8_t, kSoundingGridRecordSize> record{};
    const int32_t option = Plan().soundingGridOption;
    std::memcpy(record.data(), &option, sizeof option);
    return record;
}

int CWorker::AppendSoundingNames(CSettingsWriter& w)
{
    const int block = w.Append(kTypeText, kLongPathTextSize, kSoundingFileCount, kSoundingFileCount);
    for (int i = 0; i < int(kSoundingFileCount); ++i)
        w.WriteText(block, i + 1, GetSoundingFileName(i));
    return block;
}

int CWorker::WriteModuleBufferNames(CSettingsWriter& w, bool includeRegistered)
{
    std::vector<std::string> names = {
        ModuleName(Slot(eModuleRole::Adjustment)),
        ModuleName(Slot(eModuleRole::PositionFilter)),
        ModuleName(Slot(eModuleRole::PositionSkewer)),
        SteeredBufferName(),
        ModuleName(Slot(eModuleRole::FixGenerator)),
        Plan().multibeamVariant != 0
            ? ModuleName(Slot(Plan().multibeamVariant == 1 ? eModuleRole::Multibeam : eModuleRole::MultibeamOld))
            : std::string("Invalid"),
        App::kHeightAidingResults,
    };
    if (includeRegistered)
        names.insert(names.end(), m_registeredNames.begin(), m_registeredNames.end());
    return w.AppendNames(names);
}

void CWorker::WritePreProcessorBlocks(CSettingsWriter& w)
{
    AppendRunState(w);                                                          // kRunState
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    AppendObjects(w);                                                           // kObjects
    AppendNodes(w);                                                             // kNodes
    AppendSystems(w);                                                           // kSystems
    AppendObservations(w, Plan().observations);                                 // kObservations
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                // kPositionFilterName
    AppendHeaderList(w);                                                        // kHeaderList
    AppendAnchors(w);                                                           // kAnchors
    AppendArchiveBlock(w, kTypeAnchorHandling, Plan().anchorSettings);          // kAnchorHandling, serialised
    AppendArchiveBlock(w, kTypeBargeTrack, Plan().bargeTrackSettings);          // kBargeTrack, serialised
}

int CWorker::InitDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process, const std::string& name)
{
    if (!entry || !process)
        return 0;
    const CIpcBufferLock lock = LockSettingsBuffer(process->GetSettingsBuffer());
    if (!lock.Holds())
        return 0;
    CSettingsWriter w(*process->GetSettingsBuffer(), "CWorker::InitDriverSettingsBuffer");
    WriteDriverBlocks(w, *entry, name, name == App::kHeightAidingResults);
    return 1;
}

void CWorker::WriteDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const std::string& name, bool heightAiding)
{
    namespace B = DriverBlock;
    // The first system; nothing in use for the height-aiding driver.
    sSysDef first{};
    if (!entry.systems.empty())
        first = entry.systems.front();
    const int firstSystem = w.Append(kTypeFirstSystem, kSystemRecordSize, 1, heightAiding ? 0 : 1);
    if (!heightAiding)
        w.WriteRecord(firstSystem, kFirstRecord, &first, sizeof first);
    w.AppendNames({name}); // kOwnName
    m_registeredNames.push_back(name);

    CObsDefList observations; // kOwnObservations
    if (heightAiding)
    {
        for (const sSysDef* s : Plan().systems)
            if (m_doc.CopySystemHeightAidingObservations(s->id, observations, name.c_str()))
                entry.systems.push_back(*s);
    }
    else
    {
        for (const sSysDef& s : entry.systems)
            m_doc.CopySystemObservations(s.id, observations, name.c_str());
    }
    // The sources written back are part of the full list below.
    TakeRunPlan();
    AppendObservations(w, observations);
    AppendNodes(w);                                                             // kNodes
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                // kPositionFilterName
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                // kAdjustmentName
    w.Append(kTypeValues, kValueRecordSize, 2, 0);                              // kOutputValues
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    const void* h138 = Plan().header.FindRecord(138, 1);
    const int header138 = w.Append(kTypeHeader138, kHeader138RecordSize, 1, h138 ? 1 : 0);
    if (h138)
    {
        const sHdrEntry* e = Plan().header.FindEntry(138, 1);
        w.WriteRecord(header138, kFirstRecord, h138, std::min<size_t>(e->Size, kHeader138RecordSize));
    }
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                      // kFixGeneratorName
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize); // kSteeredLine
    AppendObservations(w, Plan().observations);                                       // kObservations
    for (int block = B::kSteeredBufferName; block <= B::kMultibeamName; ++block)
        w.Append(kTypeNames, kNameRecordSize, 1, 0);
    const int32_t navigationValue = -1;
    w.AppendValue(kTypeValues, navigationValue);                // kNavigationValue
    AppendSystems(w);                                           // kSystems
    AppendObjects(w);                                           // kObjects
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                // kBeamSteeringName
    AppendAnchors(w);                                           // kAnchors
    AppendHeaderList(w);                                        // kHeaderList
    w.Append(kTypeText, kPathTextSize, 1, 0);                   // kSoundingFile
    AppendEchosounders(w, kTypeEchosounders);                   // kEchosounders
    AppendSnippets(w);                                          // kSnippets
    AppendDredgingSetup(w);                                     // kDredgingSetup
    w.AppendText(kTypeText, Plan().storagePath, kPathTextSize); // kStoragePath
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                // kHeightAidingName
    w.Append(kTypeDeviceCommand, entry.deviceControl ? kDeviceControlCommandSize : kDeviceCommandSize, 1,
             0);                              // kDeviceCommand
    w.Append(kTypeText, kPathTextSize, 1, 0); // kDtmFile
    AppendFixDefinition(w);                   // kFixDefinition
    w.Append(kTypeByte120, kSlotSize, 1, 0);  // kRedundancy
    w.Append(kTypeByte128, kSlotSize, 1, 0);  // kTaskbar
}

int CWorker::UpdateDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process)
{
    namespace B = DriverBlock;
    const bool heightAiding = process && process == Slot(eModuleRole::HeightAidingDriver);
    if (!entry || !process || (!heightAiding && entry->systems.empty()))
        return 0;
    const CIpcBufferLock lock = LockSettingsBuffer(process->GetSettingsBuffer());
    if (!lock.Holds())
        return 0;
    CSettingsWriter w(*process->GetSettingsBuffer(), "CWorker::UpdateDriverSettingsBuffer");
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    const std::string prefix = process->GetPrefix().GetString();
    // The capacity of a block the buffer has, else 0.
    auto capacity = [&](int block) { return w.GetBlockCount() >= block ? shared.GetCapacity(Index(block)) : 0u; };
    if (Plan().online && !heightAiding && w.GetBlockCount() >= B::kOwnObservations)
    {
        CObsDefList observations;
        for (const sSysDef& s : entry->systems)
            m_doc.CopySystemObservations(s.id, observations, prefix.c_str());
        // The sources written back are part of the full list below.
        TakeRunPlan();
        if (uint32_t(observations.GetCount()) == capacity(B::kOwnObservations))
            observations.WriteToIpc(w.Buffer(), B::kOwnObservations);
    }
    auto writeName = [&](int block, CChildProcess* module) {
        const std::string n = ModuleName(module);
        if (!n.empty() && w.WriteName(block, kFirstRecord, n))
            w.SetCount(block, 1);
    };
    writeName(B::kPositionFilterName, Slot(eModuleRole::PositionFilter));
    if (w.WriteName(B::kBeamSteeringName, kFirstRecord, "BS_Results"))
        w.SetCount(B::kBeamSteeringName, 1);
    writeName(B::kAdjustmentName, Slot(eModuleRole::Adjustment));
    if (w.WriteRecord(B::kSteeredLine, kFirstRecord, Plan().lines[0].data(), kSteeredLineRecordSize))
        w.SetCount(B::kSteeredLine, 1);
    if (uint32_t(Plan().objects.GetCount()) <= capacity(B::kObjects))
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
    if (uint32_t(Plan().observations.GetCount()) <= capacity(B::kObservations))
        WriteCopyToIpc(Plan().observations, w.Buffer(), B::kObservations);
    WriteAnchors(w, B::kAnchors);
    writeName(B::kFixGeneratorName, Slot(eModuleRole::FixGenerator));
    if (m_steered && w.WriteName(B::kSteeredBufferName, kFirstRecord, SteeredBufferName()))
        w.SetCount(B::kSteeredBufferName, 1);
    writeName(B::kSkewerName, Slot(eModuleRole::PositionSkewer));
    writeName(B::kHeartbeatName, Slot(eModuleRole::Heartbeat));
    writeName(B::kMultibeamName,
              Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld));
    if (w.WriteText(B::kSoundingFile, kFirstRecord, GetSoundingFileName(0)))
        w.SetCount(B::kSoundingFile, 1);
    WriteSnippets(w, B::kSnippets);
    if (w.WriteText(B::kStoragePath, kFirstRecord, Plan().storagePath))
        w.SetCount(B::kStoragePath, 1);
    if (w.WriteName(B::kHeightAidingName, kFirstRecord, App::kHeightAidingResults))
        w.SetCount(B::kHeightAidingName, 1);
    const bool dtm = (Slot(eModuleRole::Multibeam) || Slot(eModuleRole::MultibeamOld));
    if (w.WriteText(B::kDtmFile, kFirstRecord, dtm ? Plan().dtmPath : std::string()))
        w.SetCount(B::kDtmFile, 1);
    sFixRecord fix{};
    fix = Plan().fix;
    if (w.WriteRecord(B::kFixDefinition, kFirstRecord, &fix, sizeof fix))
        w.SetCount(B::kFixDefinition, 1);
    // The header sub-lists and computations follow the fixed blocks.
    if (w.GetBlockCount() >= B::kTaskbar)
    {
        RemoveTail(w, B::kHeader193);
        WriteHeaderSubListBlocks(w);
        WriteComputationBlocks(w, B::kFirstComputation);
    }
    return 1;
}

void CWorker::WriteDbInBlocks(CSettingsWriter& w, const std::string& prefix)
{
    w.AppendText(kTypeText, Plan().databasePath, kLongPathTextSize); // kDatabasePath
    w.AppendNames({prefix});                                         // kOwnName
    m_registeredNames.push_back(prefix);
    AppendObservations(w, Plan().observations);                                    // kObservations
    AppendNodes(w);                                                                // kNodes
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);    // kGeodetic
    w.Append(kTypeValues, kValueRecordSize, DbInBlock::kTriggerSystemCapacity, 0); // kTriggerSystems
}

namespace
{
// The raw-database driver's 32-bit storage value: what it should carry is not
// known, so the driver is given 0.
constexpr int32_t kStorageValueUnset = 0;
} // namespace

void CWorker::WriteDbOutBlocks(CSettingsWriter& w)
{
    w.AppendText(kTypeText, Plan().databasePath, kLongPathTextSize);                   // kDatabasePath
    w.AppendText(kTypeText, Plan().storagePath, kLongPathTextSize);                    // kStoragePath
    w.AppendRecord(kTypeStorageRecord, Plan().recordingId.data(), kStorageRecordSize); // kStorageRecord
    WriteXtfSetup(w, AppendZeroRecord(w, kTypeStorageSetup, kStorageSetupSize));       // kStorageSetup
    AppendObservations(w, Plan().observations);                                        // kObservations
    AppendNodes(w);                                                                    // kNodes
    w.Append(kTypeNames, kNameRecordSize, uint32_t(m_registeredNames.size()) + 3, 0);  // kNames
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize);  // kSteeredLine
    w.AppendValue(kTypeStorageValue, kStorageValueUnset);                              // kStorageValue
    const int32_t waterColumn = 0;
    w.AppendValue(kTypeWaterColumn, waterColumn); // kWaterColumn
    AppendFixDefinition(w);                       // kFixDefinition
}

void CWorker::WriteResultOutBlocks(CSettingsWriter& w)
{
    WriteModuleBufferNames(w, false);                                           // kModuleNames
    AppendNodes(w);                                                             // kNodes
    AppendObservations(w, Plan().observations);                                 // kObservations
    AppendObjects(w);                                                           // kObjects
    AppendSystems(w);                                                           // kSystems
    AppendHeaderList(w);                                                        // kHeaderList
    w.AppendText(kTypeText, Plan().storagePath, kLongPathTextSize);             // kStoragePath
    AppendDredgingSetup(w);                                                     // kDredgingSetup
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    AppendEchosounders(w, kTypeEchosounders);                                   // kEchosounders
    AppendSnippets(w);                                                          // kSnippets
    AppendSoundingGridRecord(w);                                                // kSoundingGrid
    w.AppendText(kTypeText, Plan().dtmPath,
                 kLongPathTextSize);                                                   // kDtmFile
    AppendSoundingNames(w);                                                            // kSoundingFiles
    w.AppendRecord(kTypeStorageRecord, Plan().recordingId.data(), kStorageRecordSize); // kStorageRecord
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize);  // kSteeredLine
}

void CWorker::WriteAdjustmentBlocks(CSettingsWriter& w)
{
    w.AppendNames(m_registeredNames, uint32_t(m_registeredNames.size()) + 1);   // kNames
    AppendNodes(w);                                                             // kNodes
    AppendObservations(w, Plan().observations);                                 // kObservations
    AppendSystems(w);                                                           // kSystems
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    AppendHeaderList(w);                                                        // kHeaderList
    AppendObservationFilters(w);                                                // kObsFilters
    AppendObjects(w);                                                           // kObjects
}

void CWorker::WritePositionFilterBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::Adjustment)), ModuleName(Slot(eModuleRole::FixGenerator)),
                   App::kHeightAidingResults});                                                   // kNames
    AppendHeaderList(w);                                                                          // kHeaderList
    AppendSystems(w);                                                                             // kSystems
    AppendObjects(w);                                                                             // kObjects
    AppendNodes(w);                                                                               // kNodes
    AppendObservations(w, Plan().observations);                                                   // kObservations
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);                   // kGeodetic
    w.Append(kTypeValues, kValueRecordSize, uint32_t(std::max(Plan().objects.GetCount(), 1)), 0); // kResetObjects
    // A Kalman-filter reset names objects of these.
    m_filterObjectIds.clear();
    for (const sObjDef* o : Plan().objects)
        m_filterObjectIds.push_back(o->id);
    WriteFilterBlock(w, PositionFilterBlock::kFilters); // kFilters
}

void CWorker::WriteSkewerBlocks(CSettingsWriter& w)
{
    w.AppendNames(
        {ModuleName(Slot(eModuleRole::PositionFilter)), ModuleName(Slot(eModuleRole::FixGenerator))}); // kNames
    AppendHeaderList(w);                                                                               // kHeaderList
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);                        // kGeodetic
    w.AppendValue(kTypeNodeCount, Plan().nodes.GetCount());                                            // kNodeCount
    w.AppendValue(kTypeActiveComputations, Plan().activeComputations); // kActiveComputations
}

void CWorker::WriteFixGeneratorBlocks(CSettingsWriter& w)
{
    w.AppendNames({SteeredBufferName()}, 2); // kNames
    AppendFixDefinition(w);                  // kFixDefinition
    AppendClosure(w);                        // kClosure
}

void CWorker::WriteMultibeamBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::PositionFilter)), ModuleName(Slot(eModuleRole::FixGenerator)),
                   App::kHeightAidingResults}); // kNames
    AppendHeaderList(w);                        // kHeaderList
    AppendObservations(w, Plan().observations); // kObservations
    AppendNodes(w);                             // kNodes
    AppendSystems(w);                           // kSystems
    AppendEchosounders(w, kTypeEchosounders);   // kEchosounders
    AppendSnippets(w);                          // kSnippets
    AppendObjects(w);                           // kObjects
    AppendSoundingGridRecord(w);                // kSoundingGrid
    w.AppendText(kTypeText, Plan().dtmPath,
                 kLongPathTextSize);                                                   // kDtmFile
    w.AppendText(kTypeText, GetSoundingFileName(0), kLongPathTextSize);                // kSoundingFile
    w.AppendRecord(kTypeStorageRecord, Plan().recordingId.data(), kStorageRecordSize); // kStorageRecord
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize);  // kSteeredLine
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);        // kGeodetic
    w.AppendText(kTypeText, Plan().storagePath, kLongPathTextSize);                    // kStoragePath
    w.Append(kTypeHeights, kHeightRecordSize, 1, 0);                                   // kHeights
    AppendDredgingSetup(w);                                                            // kDredgingSetup
    w.Append(kTypeMultibeam, kMultibeamBlockSize, 1, 0);                               // kMultibeam
    // kSlot: the dredge-head pairs' archive, the block as large as it needs.
    const std::vector<uint8_t>& pairs = Plan().dredgeHeadPairs;
    if (pairs.empty())
        w.Append(kTypeByte109, kSlotSize, 1, 0);
    else
        w.AppendRecord(kTypeByte109, pairs.data(), uint32_t(pairs.size()));
}

void CWorker::WritePostProcessorBlocks(CSettingsWriter& w)
{
    WriteModuleBufferNames(w, true);            // kModuleNames
    AppendHeaderList(w);                        // kHeaderList
    AppendObservations(w, Plan().observations); // kObservations
    w.Append(kTypeText, kPathTextSize, 1, 0);   // kPath
}

CObsDefList CWorker::ToolObservations(const sCalEntry& tool) const
{
    CObsDefList list;
    m_doc.CopySystemObservations(tool.systemId, list, nullptr);
    return list;
}

void CWorker::WriteDisplayTypeBlocks(CSettingsWriter& w, bool proxy, const sCalEntry* tool)
{
    WriteModuleBufferNames(w, true); // kModuleNames
    AppendHeaderList(w);             // kHeaderList
    AppendSystems(w);                // kSystems
    AppendObjects(w);                // kObjects
    AppendNodes(w);                  // kNodes
    if (tool && tool->systemId != 0) // kObservations
        AppendObservations(w, ToolObservations(*tool));
    else
        AppendObservations(w, Plan().observations);
    w.AppendText(kTypeText, Plan().databasePath, kPathTextSize); // kDatabasePath
    w.AppendText(kTypeText, std::string(), kPathTextSize);       // kStoragePath
    w.AppendText(kTypeText, std::string(), kPathTextSize);       // kDtmFile
    if (proxy)                                                   // kSoundingFiles
        w.AppendText(kTypeText, std::string(), kPathTextSize);
    else
        AppendSoundingNames(w);
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    AppendAnchors(w);                                                           // kAnchors
    AppendFixDefinition(w);                                                     // kFixDefinition
    AppendEchosounders(w, tool ? kTypeToolEchosounders : kTypeEchosounders);    // kEchosounders
    AppendSnippets(w);                                                          // kSnippets
    AppendDredgingSetup(w);                                                     // kDredgingSetup
    AppendRunState(w);                                                          // kRunState
}
} // namespace Rux::Worker
