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

// Appends one names block: seven fixed names, then on request the registered ones. A name's
// position in the block is what tells a reader which module it is, so an entry can't be dropped
// when its module is absent.
int CWorker::WriteModuleBufferNames(CSettingsWriter& w, bool includeRegistered)
{
    // The sixth entry depends on the plan's multibeam variant: 0 gives the text "Invalid", 1 the
    // Multibeam module's name, and another value such as 2 the MultibeamOld one. The placeholder
    // keeps the height-aiding name seventh in each case.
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
    // Registered names start at the eighth record, in the order they were registered.
    // WriteDriverBlocks and WriteDbInBlocks add theirs while laying out their own buffers, so a
    // names block written before them lacks those names.
    if (includeRegistered)
        names.insert(names.end(), m_registeredNames.begin(), m_registeredNames.end());
    return w.AppendNames(names);
}

// Block numbers come from the order of the appends, so the trailing constant names must stay in
// step with the calls. A block inserted in the middle would shift the number of each one after it.
void CWorker::WritePreProcessorBlocks(CSettingsWriter& w)
{
    m_planBlocks.AppendRunState(w);                                             // kRunState
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    m_planBlocks.AppendObjects(w);                                              // kObjects
    m_planBlocks.AppendNodes(w);                                                // kNodes
    m_planBlocks.AppendSystems(w);                                              // kSystems
    m_planBlocks.AppendObservations(w, Plan().observations);                    // kObservations
    // Room for one name with a count of 0: the block takes its number now, though there is no name
    // in it yet.
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                // kPositionFilterName
    m_planBlocks.AppendHeaderList(w);                                           // kHeaderList
    m_planBlocks.AppendAnchors(w);                                              // kAnchors
    AppendArchiveBlock(w, kTypeAnchorHandling, Plan().anchorSettings);          // kAnchorHandling, serialised
    AppendArchiveBlock(w, kTypeBargeTrack, Plan().bargeTrackSettings);          // kBargeTrack, serialised
}

// Lays out a driver's buffer from the start, where UpdateDriverSettingsBuffer later rewrites the
// same blocks in place. A null entry or process, or a lock that isn't obtained, gives 0 before
// anything is written.
int CWorker::InitDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process, const std::string& name)
{
    if (!entry || !process)
        return 0;
    // The lock is a local declared before the writer, so it lives until the function returns and
    // outlasts the writer. Keep that order, so that the whole layout happens under one lock.
    const CIpcBufferLock lock = LockSettingsBuffer(process->GetSettingsBuffer());
    if (!lock.Holds())
        return 0;
    CSettingsWriter w(*process->GetSettingsBuffer(), "CWorker::InitDriverSettingsBuffer");
    WriteDriverBlocks(w, *entry, name, name == App::kHeightAidingResults);
    return 1;
}

// Fills the blocks whose content the plan already gives and reserves the others with a count of 0.
// UpdateDriverSettingsBuffer finds both kinds through the DriverBlock constants, so the order of
// the appends here and those constants must agree. For the height-aiding driver the call also adds
// systems to the entry.
void CWorker::WriteDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const std::string& name, bool heightAiding)
{
    namespace B = DriverBlock;
    // The first system; nothing in use for the height-aiding driver.
    sSysDef first{};
    // Calling front() on an empty vector is undefined, so an entry without systems keeps the
    // zeroed record.
    if (!entry.systems.empty())
        first = entry.systems.front();
    // The height-aiding driver gets the block too, with room for one record and a count of 0, so
    // that the later blocks have the same numbers for both kinds of driver.
    const int firstSystem = w.Append(kTypeFirstSystem, kSystemRecordSize, 1, heightAiding ? 0 : 1);
    if (!heightAiding)
        w.WriteRecord(firstSystem, kFirstRecord, &first, sizeof first);
    w.AppendNames({name}); // kOwnName
    // The adjustment, database output and module-name blocks read this list, so the driver buffers
    // have to be laid out before those for the names to be included.
    m_registeredNames.push_back(name);

    CObsDefList observations; // kOwnObservations
    if (heightAiding)
    {
        // The height-aiding driver's systems are found here: each plan system for which the copy
        // reports something is added to the entry, while its observations gather in the local
        // list. These additions come after the first-system block was written, which is why that
        // block stays unused for this driver.
        for (const sSysDef* s : Plan().systems)
            if (m_doc.CopySystemHeightAidingObservations(s->id, observations, name.c_str()))
                entry.systems.push_back(*s);
    }
    else
    {
        // An ordinary driver already knows its systems, so their observations are collected into
        // one list in the order of the entry's systems.
        for (const sSysDef& s : entry.systems)
            m_doc.CopySystemObservations(s.id, observations, name.c_str());
    }
    // The sources written back are part of the full list below.
    TakeRunPlan();
    // The block's capacity is the number of observations collected now. A later update rewrites it
    // only if it collects the same number again.
    m_planBlocks.AppendObservations(w, observations);
    m_planBlocks.AppendNodes(w);                                                // kNodes
    // Names of modules are left unused at layout. The update writes each one and raises its count
    // to 1 when it has a name to give.
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                // kPositionFilterName
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                // kAdjustmentName
    w.Append(kTypeValues, kValueRecordSize, 2, 0);                              // kOutputValues
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    // Header record 138 is optional. The block is appended either way, and its count of 1 or 0
    // tells the driver whether there is a record to read.
    const void* h138 = Plan().header.FindRecord(138, 1);
    const int header138 = w.Append(kTypeHeader138, kHeader138RecordSize, 1, h138 ? 1 : 0);
    if (h138)
    {
        // The copy length is the smaller of the entry's own size and the block's record size: a
        // short entry is not read past its end, and a long one does not run over the record.
        const sHdrEntry* e = Plan().header.FindEntry(138, 1);
        w.WriteRecord(header138, kFirstRecord, h138, std::min<size_t>(e->Size, kHeader138RecordSize));
    }
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                                      // kFixGeneratorName
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize); // kSteeredLine
    m_planBlocks.AppendObservations(w, Plan().observations);                          // kObservations
    // The loop variable only counts; the block numbers still come from the append order. The
    // constants from kSteeredBufferName to kMultibeamName must therefore be consecutive, with the
    // first equal to the next free number. If they run from 20 to 23, for example, four name
    // blocks are appended.
    for (int block = B::kSteeredBufferName; block <= B::kMultibeamName; ++block)
        w.Append(kTypeNames, kNameRecordSize, 1, 0);
    const int32_t navigationValue = -1;
    w.AppendValue(kTypeValues, navigationValue);                // kNavigationValue
    m_planBlocks.AppendSystems(w);                              // kSystems
    m_planBlocks.AppendObjects(w);                              // kObjects
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                // kBeamSteeringName
    m_planBlocks.AppendAnchors(w);                              // kAnchors
    m_planBlocks.AppendHeaderList(w);                           // kHeaderList
    // Reserved empty here; the update puts the first sounding file's name in it.
    w.Append(kTypeText, kPathTextSize, 1, 0);                   // kSoundingFile
    m_planBlocks.AppendEchosounders(w, kTypeEchosounders);      // kEchosounders
    m_planBlocks.AppendSnippets(w);                             // kSnippets
    m_planBlocks.AppendDredgingSetup(w);                        // kDredgingSetup
    w.AppendText(kTypeText, Plan().storagePath, kPathTextSize); // kStoragePath
    w.Append(kTypeNames, kNameRecordSize, 1, 0);                // kHeightAidingName
    // Only the record size depends on whether the entry has device control. The type, the capacity
    // of one and the block number are the same for both, and no command is in use at first.
    w.Append(kTypeDeviceCommand, entry.deviceControl ? kDeviceControlCommandSize : kDeviceCommandSize, 1,
             0);                              // kDeviceCommand
    w.Append(kTypeText, kPathTextSize, 1, 0); // kDtmFile
    m_planBlocks.AppendFixDefinition(w);      // kFixDefinition
    // These two slots end the fixed part of the layout. The update takes the presence of block
    // kTaskbar as the sign that the fixed part is complete and its variable tail may follow.
    w.Append(kTypeByte120, kSlotSize, 1, 0);  // kRedundancy
    w.Append(kTypeByte128, kSlotSize, 1, 0);  // kTaskbar
}

// Refreshes an existing layout without moving a fixed block. Each value is written first and its
// count is raised only if the write succeeded, so a reader that goes by the count does not meet a
// record that was never filled. Lists that no longer fit are left alone or cut, depending on the
// block.
int CWorker::UpdateDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process)
{
    namespace B = DriverBlock;
    // Testing process first matters: a null process would otherwise compare equal to an empty slot
    // and pass for the height-aiding driver.
    const bool heightAiding = process && process == Slot(eModuleRole::HeightAidingDriver);
    // An ordinary driver must have at least one system, because entry->systems.front() is used
    // further down. The height-aiding driver skips that step and may have none.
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
    // Copying the observations again is limited to online runs and ordinary drivers. The
    // height-aiding list was chosen by a different document call and stays as it was laid out.
    if (Plan().online && !heightAiding && w.GetBlockCount() >= B::kOwnObservations)
    {
        CObsDefList observations;
        for (const sSysDef& s : entry->systems)
            m_doc.CopySystemObservations(s.id, observations, prefix.c_str());
        // The sources written back are part of the full list below.
        TakeRunPlan();
        // The count must match exactly. With a block laid out for 12 records, a list of 12 is
        // written, while 11 or 13 leave the old content. The plan has been taken again in either
        // case, so the full list below is current.
        if (uint32_t(observations.GetCount()) == capacity(B::kOwnObservations))
            observations.WriteToIpc(w.Buffer(), B::kOwnObservations);
    }
    // An empty name leaves the block and its count as they were, so a name written earlier is not
    // erased.
    auto writeName = [&](int block, CChildProcess* module) {
        const std::string n = ModuleName(module);
        if (!n.empty() && w.WriteName(block, kFirstRecord, n))
            w.SetCount(block, 1);
    };
    // The systems' output settings may have changed since the start: the
    // driver's own systems and the full list carry the plan's.
    if (!heightAiding)
    {
        // Only settingD is taken over, matched by system id. The rest of the entry's record stays
        // as it was, and a system the plan no longer has keeps its old value.
        for (sSysDef& s : entry->systems)
            if (const sSysDef* now = Plan().systems.FindById(s.id))
                s.settingD = now->settingD;
        // No count is set here because the layout already marked this record as in use for an
        // ordinary driver. The write has to follow the loop above, or it would send the old
        // settingD.
        w.WriteRecord(B::kFirstSystem, kFirstRecord, &entry->systems.front(), sizeof(sSysDef));
    }
    // Systems are rewritten only when their number equals the block's capacity; a shorter or
    // longer list leaves the block unchanged.
    if (uint32_t(Plan().systems.GetCount()) == capacity(B::kSystems))
        WriteCopyToIpc(Plan().systems, w.Buffer(), B::kSystems);
    writeName(B::kPositionFilterName, Slot(eModuleRole::PositionFilter));
    // This name is a fixed text and does not depend on a module being present in a slot.
    if (w.WriteName(B::kBeamSteeringName, kFirstRecord, "BS_Results"))
        w.SetCount(B::kBeamSteeringName, 1);
    writeName(B::kAdjustmentName, Slot(eModuleRole::Adjustment));
    if (w.WriteRecord(B::kSteeredLine, kFirstRecord, Plan().lines[0].data(), kSteeredLineRecordSize))
        w.SetCount(B::kSteeredLine, 1);
    // Here a shorter list is accepted as well: with a capacity of 5, lists of 4 or 5 objects are
    // written, and one of 6 leaves the previous objects in place. The observations below follow
    // the same rule.
    if (uint32_t(Plan().objects.GetCount()) <= capacity(B::kObjects))
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
    if (uint32_t(Plan().observations.GetCount()) <= capacity(B::kObservations))
        WriteCopyToIpc(Plan().observations, w.Buffer(), B::kObservations);
    // No capacity test is needed at this call, since WriteAnchors does its own and cuts a list
    // that is too long.
    m_planBlocks.WriteAnchors(w, B::kAnchors);
    writeName(B::kFixGeneratorName, Slot(eModuleRole::FixGenerator));
    if (m_steered && w.WriteName(B::kSteeredBufferName, kFirstRecord, SteeredBufferName()))
        w.SetCount(B::kSteeredBufferName, 1);
    writeName(B::kSkewerName, Slot(eModuleRole::PositionSkewer));
    writeName(B::kHeartbeatName, Slot(eModuleRole::Heartbeat));
    // If both multibeam slots are filled, Multibeam wins over MultibeamOld.
    writeName(B::kMultibeamName,
              Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld));
    // Without a sounding file the name is an empty string, which is still written and counted. A
    // count of 1 here does not mean that there is a file.
    if (w.WriteText(B::kSoundingFile, kFirstRecord, m_planBlocks.GetSoundingFileName(0)))
        w.SetCount(B::kSoundingFile, 1);
    m_planBlocks.WriteSnippets(w, B::kSnippets);
    if (w.WriteText(B::kStoragePath, kFirstRecord, Plan().storagePath))
        w.SetCount(B::kStoragePath, 1);
    if (w.WriteName(B::kHeightAidingName, kFirstRecord, App::kHeightAidingResults))
        w.SetCount(B::kHeightAidingName, 1);
    // The DTM path is passed on only while one of the multibeam modules is in its slot. Otherwise
    // an empty text replaces whatever path the block held.
    const bool dtm = (Slot(eModuleRole::Multibeam) || Slot(eModuleRole::MultibeamOld));
    if (w.WriteText(B::kDtmFile, kFirstRecord, dtm ? Plan().dtmPath : std::string()))
        w.SetCount(B::kDtmFile, 1);
    // The plan's value is assigned to a zeroed record of the protocol's type, so exactly
    // sizeof(sFixRecord) bytes go out.
    sFixRecord fix{};
    fix = Plan().fix;
    if (w.WriteRecord(B::kFixDefinition, kFirstRecord, &fix, sizeof fix))
        w.SetCount(B::kFixDefinition, 1);
    // The header sub-lists and computations follow the fixed blocks.
    if (w.GetBlockCount() >= B::kTaskbar)
    {
        // The old tail is removed before it is written anew, so repeated updates do not pile up
        // blocks. The header sub-lists must come first, because the computations are numbered from
        // kFirstComputation after them.
        RemoveTail(w, B::kHeader193);
        WriteHeaderSubListBlocks(w);
        WriteComputationBlocks(w, B::kFirstComputation);
    }
    return 1;
}

// Registers its prefix in m_registeredNames just as a driver does, so this buffer too has to be
// laid out before those that list the registered names.
void CWorker::WriteDbInBlocks(CSettingsWriter& w, const std::string& prefix)
{
    w.AppendText(kTypeText, Plan().databasePath, kLongPathTextSize); // kDatabasePath
    w.AppendNames({prefix});                                         // kOwnName
    m_registeredNames.push_back(prefix);
    m_planBlocks.AppendObservations(w, Plan().observations);                       // kObservations
    m_planBlocks.AppendNodes(w);                                                   // kNodes
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);    // kGeodetic
    // Reserves the full trigger capacity with none in use, so triggers can be added later without
    // resizing the block.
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
    // The inner call runs first: it appends a zeroed record and hands its block number to
    // WriteXtfSetup. With an empty setup in the plan the zeroed record simply stays, and a larger
    // setup makes the block grow.
    m_planBlocks.WriteXtfSetup(w,
                               m_planBlocks.AppendZeroRecord(w, kTypeStorageSetup, kStorageSetupSize)); // kStorageSetup
    m_planBlocks.AppendObservations(w, Plan().observations);                                            // kObservations
    m_planBlocks.AppendNodes(w);                                                                        // kNodes
    // Room for the registered names plus three more, all unused at first: with 4 registered names
    // the capacity is 7. The size is fixed at this moment, so names registered later use up the
    // spare records.
    w.Append(kTypeNames, kNameRecordSize, uint32_t(m_registeredNames.size()) + 3, 0);                   // kNames
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize);                   // kSteeredLine
    w.AppendValue(kTypeStorageValue, kStorageValueUnset);                                               // kStorageValue
    const int32_t waterColumn = 0;
    w.AppendValue(kTypeWaterColumn, waterColumn); // kWaterColumn
    m_planBlocks.AppendFixDefinition(w);          // kFixDefinition
}

void CWorker::WriteResultOutBlocks(CSettingsWriter& w)
{
    // Passing false limits the block to the seven fixed names.
    WriteModuleBufferNames(w, false);                                           // kModuleNames
    m_planBlocks.AppendNodes(w);                                                // kNodes
    m_planBlocks.AppendObservations(w, Plan().observations);                    // kObservations
    m_planBlocks.AppendObjects(w);                                              // kObjects
    m_planBlocks.AppendSystems(w);                                              // kSystems
    m_planBlocks.AppendHeaderList(w);                                           // kHeaderList
    w.AppendText(kTypeText, Plan().storagePath, kLongPathTextSize);             // kStoragePath
    m_planBlocks.AppendDredgingSetup(w);                                        // kDredgingSetup
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    m_planBlocks.AppendEchosounders(w, kTypeEchosounders);                      // kEchosounders
    m_planBlocks.AppendSnippets(w);                                             // kSnippets
    m_planBlocks.AppendSoundingGridRecord(w);                                   // kSoundingGrid
    w.AppendText(kTypeText, Plan().dtmPath,
                 kLongPathTextSize);                                                   // kDtmFile
    m_planBlocks.AppendSoundingNames(w);                                               // kSoundingFiles
    w.AppendRecord(kTypeStorageRecord, Plan().recordingId.data(), kStorageRecordSize); // kStorageRecord
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize);  // kSteeredLine
}

void CWorker::WriteAdjustmentBlocks(CSettingsWriter& w)
{
    // One record more than there are registered names: 4 names give a capacity of 5, with the last
    // one spare.
    w.AppendNames(m_registeredNames, uint32_t(m_registeredNames.size()) + 1);   // kNames
    m_planBlocks.AppendNodes(w);                                                // kNodes
    m_planBlocks.AppendObservations(w, Plan().observations);                    // kObservations
    m_planBlocks.AppendSystems(w);                                              // kSystems
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize); // kGeodetic
    m_planBlocks.AppendHeaderList(w);                                           // kHeaderList
    m_planBlocks.AppendObservationFilters(w);                                   // kObsFilters
    m_planBlocks.AppendObjects(w);                                              // kObjects
}

// Besides laying out the blocks, this refreshes m_filterObjectIds, so the remembered ids match the
// objects block that the module was given.
void CWorker::WritePositionFilterBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::Adjustment)), ModuleName(Slot(eModuleRole::FixGenerator)),
                   App::kHeightAidingResults});                                                   // kNames
    m_planBlocks.AppendHeaderList(w);                                                             // kHeaderList
    m_planBlocks.AppendSystems(w);                                                                // kSystems
    m_planBlocks.AppendObjects(w);                                                                // kObjects
    m_planBlocks.AppendNodes(w);                                                                  // kNodes
    m_planBlocks.AppendObservations(w, Plan().observations);                                      // kObservations
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);                   // kGeodetic
    // The capacity is one record per object but never below one: 6 objects give 6 and no objects
    // still give 1. No reset is pending at first, so the count is 0.
    w.Append(kTypeValues, kValueRecordSize, uint32_t(std::max(Plan().objects.GetCount(), 1)), 0); // kResetObjects
    // A Kalman-filter reset names objects of these.
    m_filterObjectIds.clear();
    for (const sObjDef* o : Plan().objects)
        m_filterObjectIds.push_back(o->id);
    // The block number is passed explicitly, so the appends above must end exactly one before
    // kFilters.
    WriteFilterBlock(w, PositionFilterBlock::kFilters); // kFilters
}

void CWorker::WriteSkewerBlocks(CSettingsWriter& w)
{
    w.AppendNames(
        {ModuleName(Slot(eModuleRole::PositionFilter)), ModuleName(Slot(eModuleRole::FixGenerator))}); // kNames
    m_planBlocks.AppendHeaderList(w);                                                                  // kHeaderList
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);                        // kGeodetic
    // This module receives only the number of nodes, not the list of them.
    w.AppendValue(kTypeNodeCount, Plan().nodes.GetCount());                                            // kNodeCount
    w.AppendValue(kTypeActiveComputations, Plan().activeComputations); // kActiveComputations
}

void CWorker::WriteFixGeneratorBlocks(CSettingsWriter& w)
{
    // Two records are reserved and only the first is filled, with the steered buffer's name.
    w.AppendNames({SteeredBufferName()}, 2); // kNames
    m_planBlocks.AppendFixDefinition(w);     // kFixDefinition
    m_planBlocks.AppendClosure(w);           // kClosure
}

void CWorker::WriteMultibeamBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::PositionFilter)), ModuleName(Slot(eModuleRole::FixGenerator)),
                   App::kHeightAidingResults});              // kNames
    m_planBlocks.AppendHeaderList(w);                        // kHeaderList
    m_planBlocks.AppendObservations(w, Plan().observations); // kObservations
    m_planBlocks.AppendNodes(w);                             // kNodes
    m_planBlocks.AppendSystems(w);                           // kSystems
    m_planBlocks.AppendEchosounders(w, kTypeEchosounders);   // kEchosounders
    m_planBlocks.AppendSnippets(w);                          // kSnippets
    m_planBlocks.AppendObjects(w);                           // kObjects
    m_planBlocks.AppendSoundingGridRecord(w);                // kSoundingGrid
    w.AppendText(kTypeText, Plan().dtmPath,
                 kLongPathTextSize);                                                   // kDtmFile
    // Only the first sounding file goes to this module, as a single text; it is empty when the
    // plan has none.
    w.AppendText(kTypeText, m_planBlocks.GetSoundingFileName(0), kLongPathTextSize);   // kSoundingFile
    w.AppendRecord(kTypeStorageRecord, Plan().recordingId.data(), kStorageRecordSize); // kStorageRecord
    w.AppendRecord(kTypeSteeredLine, Plan().lines[0].data(), kSteeredLineRecordSize);  // kSteeredLine
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);        // kGeodetic
    w.AppendText(kTypeText, Plan().storagePath, kLongPathTextSize);                    // kStoragePath
    w.Append(kTypeHeights, kHeightRecordSize, 1, 0);                                   // kHeights
    m_planBlocks.AppendDredgingSetup(w);                                               // kDredgingSetup
    w.AppendRecord(kTypeMultibeam, Plan().dtmSockets.data(), kMultibeamBlockSize);     // kMultibeam
    // kSlot: the dredge-head pairs' archive, the block as large as it needs.
    const std::vector<uint8_t>& pairs = Plan().dredgeHeadPairs;
    // An empty archive still gets a slot with a count of 0, which keeps the block's number and
    // shows that there are no pairs. Otherwise the whole archive is one record whose size is the
    // archive's length in bytes.
    if (pairs.empty())
        w.Append(kTypeByte109, kSlotSize, 1, 0);
    else
        w.AppendRecord(kTypeByte109, pairs.data(), uint32_t(pairs.size()));
}

void CWorker::WritePostProcessorBlocks(CSettingsWriter& w)
{
    // Passing true adds the registered names after the fixed seven, so this has to follow the
    // layout of the buffers that register them.
    WriteModuleBufferNames(w, true);                         // kModuleNames
    m_planBlocks.AppendHeaderList(w);                        // kHeaderList
    m_planBlocks.AppendObservations(w, Plan().observations); // kObservations
    w.Append(kTypeText, kPathTextSize, 1, 0);                // kPath
}

// Builds the list afresh from the document for the tool's one system, passing a null name where
// the driver layouts pass the driver's. The caller owns the returned copy, and the plan's list is
// not touched.
CObsDefList CWorker::ToolObservations(const sCalEntry& tool) const
{
    CObsDefList list;
    m_doc.CopySystemObservations(tool.systemId, list, nullptr);
    return list;
}

// One layout serves several kinds of display. The proxy and tool arguments change the content,
// size or type of single blocks, but the same number of blocks is appended in the same order each
// time.
void CWorker::WriteDisplayTypeBlocks(CSettingsWriter& w, bool proxy, const sCalEntry* tool)
{
    WriteModuleBufferNames(w, true);  // kModuleNames
    m_planBlocks.AppendHeaderList(w); // kHeaderList
    m_planBlocks.AppendSystems(w);    // kSystems
    m_planBlocks.AppendObjects(w);    // kObjects
    m_planBlocks.AppendNodes(w);      // kNodes
    // A tool with a system id gets only that system's observations. No tool, or a tool whose
    // system id is 0, gets the plan's full list.
    if (tool && tool->systemId != 0)  // kObservations
        m_planBlocks.AppendObservations(w, ToolObservations(*tool));
    else
        m_planBlocks.AppendObservations(w, Plan().observations);
    w.AppendText(kTypeText, Plan().databasePath, kPathTextSize); // kDatabasePath
    // The storage path and the DTM path are sent as empty texts, which hold their places in the
    // numbering.
    w.AppendText(kTypeText, std::string(), kPathTextSize);       // kStoragePath
    w.AppendText(kTypeText, std::string(), kPathTextSize);       // kDtmFile
    // A proxy gets one empty text in place of the list of sounding files, so the blocks that
    // follow keep their numbers.
    if (proxy)                                                   // kSoundingFiles
        w.AppendText(kTypeText, std::string(), kPathTextSize);
    else
        m_planBlocks.AppendSoundingNames(w);
    w.AppendRecord(kTypeGeodetic, Plan().geodetic.data(), kGeodeticRecordSize);           // kGeodetic
    m_planBlocks.AppendAnchors(w);                                                        // kAnchors
    m_planBlocks.AppendFixDefinition(w);                                                  // kFixDefinition
    m_planBlocks.AppendEchosounders(w, tool ? kTypeToolEchosounders : kTypeEchosounders); // kEchosounders
    m_planBlocks.AppendSnippets(w);                                                       // kSnippets
    m_planBlocks.AppendDredgingSetup(w);                                                  // kDredgingSetup
    m_planBlocks.AppendRunState(w);                                                       // kRunState
}
} // namespace Rux::Worker
