// The block layouts of the modules' settings buffers. The modules are other
// programs that find their settings by block number: the order, types, record
// sizes and counts below are their interface (named in
// libraries/ipc/ModuleProtocol.h) and never change by accident.
#include "Core/worker/ArchiveBlocks.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/ModuleLayouts.h"
#include "Core/worker/ResultReaders.h"
#include "Core/worker/SharedSettingsBuffers.h"

#include "libraries/core/QLog.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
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
// Each append of a layout names the block it writes, since the modules find their settings by these numbers
// (libraries/ipc/ModuleProtocol.h): an append that lands on another block means the layout's order and its names
// disagree, and the module would read the wrong settings. A refused append (0) was logged by the writer.
int Placed(int named, int appended)
{
    // For example, a block named 5 but appended as 6 is logged and 6 is returned, so a caller that
    // goes on to fill the block uses the number it really has. A 0 is handed back without a second
    // log entry.
    if (appended != 0 && appended != named)
        QLog::Log(QLog::Error, "CModuleLayouts: settings block %d was written as block %d", named, appended);
    return appended;
}

// The senders rebuild each layout's tail after its last fixed block: the header sub-lists (records 193 and 194, one
// block each, WriteHeaderSubListBlocks), then the computations (WriteComputationBlocks) or the filters.
static_assert(PreProcessorBlock::kHeader193 == PreProcessorBlock::kBargeTrack + 1 &&
              PreProcessorBlock::kFirstComputation == PreProcessorBlock::kHeader193 + 2);
// The + 2 stands for the two header blocks. If kTaskbar were 35, the header blocks would be 36 and
// 37 and the first computation 38. A new fixed block must therefore move these constants along
// with it, or the build stops here.
static_assert(DriverBlock::kHeader193 == DriverBlock::kTaskbar + 1 &&
              DriverBlock::kFirstComputation == DriverBlock::kHeader193 + 2);
static_assert(DbOutBlock::kHeader193 == DbOutBlock::kFixDefinition + 1);
static_assert(ResultOutBlock::kHeader193 == ResultOutBlock::kSteeredLine + 1 &&
              ResultOutBlock::kFirstComputation == ResultOutBlock::kHeader193 + 2);
static_assert(MultibeamBlock::kHeader193 == MultibeamBlock::kSlot + 1 &&
              MultibeamBlock::kFilters == MultibeamBlock::kHeader193 + 2);
static_assert(DisplayBlock::kHeader193 == DisplayBlock::kRunState + 1 &&
              DisplayBlock::kFirstComputation == DisplayBlock::kHeader193 + 2);
} // namespace

// Appends one block of names that readers can find by position: seven fixed places, then the
// registered names if asked for. With two registered names the block holds nine, the registered
// ones at places 8 and 9. The "Invalid" entry keeps the sixth place occupied when the plan has no
// multibeam variant, so that the height-aiding name stays seventh.
int CModuleLayouts::WriteModuleBufferNames(CSettingsWriter& w, bool includeRegistered)
{
    std::vector<std::string> names = {
        CModuleChain::ModuleName(m_chain.Slot(eModuleRole::Adjustment)),
        CModuleChain::ModuleName(m_chain.Slot(eModuleRole::PositionFilter)),
        CModuleChain::ModuleName(m_chain.Slot(eModuleRole::PositionSkewer)),
        m_steeredName,
        CModuleChain::ModuleName(m_chain.Slot(eModuleRole::FixGenerator)),
        m_context.Plan().multibeamVariant != 0
            ? CModuleChain::ModuleName(m_chain.Slot(m_context.Plan().multibeamVariant == 1 ? eModuleRole::Multibeam
                                                                                           : eModuleRole::MultibeamOld))
            : std::string("Invalid"),
        App::kHeightAidingResults,
    };
    // Only names registered up to now are included, so the drivers must have had their layouts
    // written before a module that is to list them.
    if (includeRegistered)
        names.insert(names.end(), m_chain.RegisteredNames().begin(), m_chain.RegisteredNames().end());
    return w.AppendNames(names);
}

void CModuleLayouts::WritePreProcessorBlocks(CSettingsWriter& w)
{
    Placed(PreProcessorBlock::kRunState, m_planBlocks.AppendRunState(w));
    Placed(PreProcessorBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(PreProcessorBlock::kObjects, m_planBlocks.AppendObjects(w));
    Placed(PreProcessorBlock::kNodes, m_planBlocks.AppendNodes(w));
    Placed(PreProcessorBlock::kSystems, m_planBlocks.AppendSystems(w));
    Placed(PreProcessorBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    // Room for one name with a count of 0: the block takes its number now, so that those behind it
    // keep theirs, but holds no valid record yet.
    Placed(PreProcessorBlock::kPositionFilterName, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    Placed(PreProcessorBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(PreProcessorBlock::kAnchors, m_planBlocks.AppendAnchors(w));
    Placed(PreProcessorBlock::kAnchorHandling,
           AppendArchiveBlock(w, kTypeAnchorHandling, m_context.Plan().anchorSettings)); // serialised
    Placed(PreProcessorBlock::kBargeTrack,
           AppendArchiveBlock(w, kTypeBargeTrack, m_context.Plan().bargeTrackSettings)); // serialised
}

// Writes a driver's complete start layout and returns 1 on success, or 0 for a null argument or a
// failed write. The name alone selects the height-aiding variant, so a driver given
// kHeightAidingResults as its name gets that variant whatever its entry holds.
int CModuleLayouts::InitDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process, const std::string& name)
{
    if (!entry || !process)
        return 0;
    return WriteSettings(
               process->GetSettingsBuffer(), "CWorker::InitDriverSettingsBuffer",
               [&](CSettingsWriter& w) { WriteDriverBlocks(w, *entry, name, name == App::kHeightAidingResults); })
               ? 1
               : 0;
}

// Lays out the fixed blocks of a driver in two kinds: those whose contents are known at the start
// are filled, and those that depend on modules or files are appended with a count of 0.
// UpdateDriverBlocks later fills many of the empty ones in place. Both variants append the same
// blocks, so one set of block numbers serves every driver.
void CModuleLayouts::WriteDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const std::string& name,
                                       bool heightAiding)
{
    namespace B = DriverBlock;
    // The first system; nothing in use for the height-aiding driver.
    sSysDef first{};
    if (!entry.systems.empty())
        first = entry.systems.front();
    // The height-aiding driver gets the block too, with a count of 0 and no record written,
    // because leaving it out would shift every later block by one.
    const int firstSystem =
        Placed(B::kFirstSystem, w.Append(kTypeFirstSystem, kSystemRecordSize, 1, heightAiding ? 0 : 1));
    if (!heightAiding)
        w.WriteRecord(firstSystem, kFirstRecord, &first, sizeof first);
    // The registered name later appears in the name blocks built from RegisteredNames, such as
    // those of the adjustment, the post-processor and the displays. It has to be registered before
    // those are written.
    Placed(B::kOwnName, w.AppendNames({name}));
    m_chain.RegisterName(name);

    CObsDefList observations;
    if (heightAiding)
    {
        // The height-aiding driver takes its systems from the plan instead of its entry: each
        // system for which the copy reports success is added to entry.systems, while its
        // observations gather in the one list. The entry is therefore changed here and not just
        // read.
        for (const sSysDef* s : m_context.Plan().systems)
            if (m_context.Document().setup.CopySystemHeightAidingObservations(s->id, observations, name.c_str()))
                entry.systems.push_back(*s);
    }
    else
    {
        for (const sSysDef& s : entry.systems)
            m_context.Document().setup.CopySystemObservations(s.id, observations, name.c_str());
    }
    // The sources written back are part of the full list below.
    m_context.TakeRunPlan();
    Placed(B::kOwnObservations, m_planBlocks.AppendObservations(w, observations));
    Placed(B::kNodes, m_planBlocks.AppendNodes(w));
    Placed(B::kPositionFilterName, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    Placed(B::kAdjustmentName, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    Placed(B::kOutputValues, w.Append(kTypeValues, kValueRecordSize, 2, 0));
    Placed(B::kGeodetic, w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    // Header record 138 (the closure) goes to the modules as it stands.
    const void* h138 = m_context.Plan().header.FindRecord(HdrId::Closure, 1);
    // The block exists whether or not the header has the record; the count of 1 or 0 tells the
    // reader which. At most kHeader138RecordSize bytes are copied, so a longer header entry is
    // cut.
    const int header138 = Placed(B::kHeader138, w.Append(kTypeHeader138, kHeader138RecordSize, 1, h138 ? 1 : 0));
    if (h138)
    {
        const sHdrEntry* e = m_context.Plan().header.FindEntry(HdrId::Closure, 1);
        w.WriteRecord(header138, kFirstRecord, h138, std::min<size_t>(e->Size, kHeader138RecordSize));
    }
    Placed(B::kFixGeneratorName, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    Placed(B::kSteeredLine, w.AppendRecord(kTypeSteeredLine, m_context.Plan().lines[0].data(), kSteeredLineRecordSize));
    Placed(B::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    // These four blocks have consecutive places in the layout, so the order in the braces matters
    // as much as the order of the statements around it.
    for (int block : {B::kSteeredBufferName, B::kSkewerName, B::kHeartbeatName, B::kMultibeamName})
        Placed(block, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    const int32_t navigationValue = -1;
    Placed(B::kNavigationValue, w.AppendValue(kTypeValues, navigationValue));
    Placed(B::kSystems, m_planBlocks.AppendSystems(w));
    Placed(B::kObjects, m_planBlocks.AppendObjects(w));
    Placed(B::kBeamSteeringName, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    Placed(B::kAnchors, m_planBlocks.AppendAnchors(w));
    Placed(B::kHeaderList, m_planBlocks.AppendHeaderList(w));
    // Reserved for a path that UpdateDriverBlocks writes once it can tell whether a multibeam
    // module is in the chain. The same holds for kDtmFile further down.
    Placed(B::kSoundingFile, w.Append(kTypeText, kPathTextSize, 1, 0));
    Placed(B::kEchosounders, m_planBlocks.AppendEchosounders(w, kTypeEchosounders));
    Placed(B::kSnippets, m_planBlocks.AppendSnippets(w));
    Placed(B::kDredgingSetup, m_planBlocks.AppendDredgingSetup(w));
    Placed(B::kStoragePath, w.AppendText(kTypeText, m_context.Plan().storagePath, kPathTextSize));
    Placed(B::kHeightAidingName, w.Append(kTypeNames, kNameRecordSize, 1, 0));
    // The record size depends on the entry: a driver with device control gets the larger command
    // record type's size under the same type and block number. The size is fixed from here on,
    // since the update does not touch this block.
    Placed(B::kDeviceCommand,
           w.Append(kTypeDeviceCommand, entry.deviceControl ? kDeviceControlCommandSize : kDeviceCommandSize, 1, 0));
    Placed(B::kDtmFile, w.Append(kTypeText, kPathTextSize, 1, 0));
    Placed(B::kFixDefinition, m_planBlocks.AppendFixDefinition(w));
    Placed(B::kRedundancy, w.Append(kTypeByte120, kSlotSize, 1, 0));
    // This is the last fixed block. UpdateDriverBlocks takes its presence as the sign that the
    // layout is complete and puts the header and computation blocks directly behind it.
    Placed(B::kTaskbar, w.Append(kTypeByte128, kSlotSize, 1, 0));
}

int CModuleLayouts::UpdateDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process)
{
    // The driver is recognised by its slot in the chain here, not by name as at the start. The
    // null test comes first, so that a null process cannot match an empty slot. Only the
    // height-aiding driver may have an entry without systems; the others need one because
    // UpdateDriverBlocks reads the front of that list.
    const bool heightAiding = process && process == m_chain.Slot(eModuleRole::HeightAidingDriver);
    if (!entry || !process || (!heightAiding && entry->systems.empty()))
        return 0;
    return WriteSettings(process->GetSettingsBuffer(), "CWorker::UpdateDriverSettingsBuffer",
                         [&](CSettingsWriter& w) { UpdateDriverBlocks(w, *entry, *process, heightAiding); })
               ? 1
               : 0;
}

// Refreshes a layout written by WriteDriverBlocks without rebuilding its fixed part. Records are
// overwritten in place, and a reserved block gets its count only after its record was written, so
// a failed write does not announce a record. Only the tail behind kTaskbar is removed and appended
// again, because its number of blocks depends on the active computations.
void CModuleLayouts::UpdateDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const CChildProcess& process,
                                        bool heightAiding)
{
    namespace B = DriverBlock;
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    const std::string prefix = process.GetPrefix().GetString();
    // The capacity of a block the buffer has, else 0.
    auto capacity = [&](int block) { return w.GetBlockCount() >= block ? shared.GetCapacity(Index(block)) : 0u; };
    // The driver's own observations are collected again only for an online plan. The height-aiding
    // driver is left out, so its block keeps the list gathered at the start.
    if (m_context.Plan().online && !heightAiding && w.GetBlockCount() >= B::kOwnObservations)
    {
        CObsDefList observations;
        for (const sSysDef& s : entry.systems)
            m_context.Document().setup.CopySystemObservations(s.id, observations, prefix.c_str());
        // The sources written back are part of the full list below.
        m_context.TakeRunPlan();
        // The number must match exactly: with room for 12 observations, a new list of 12 replaces
        // the old one, while 11 or 13 leave the earlier list in place.
        if (uint32_t(observations.GetCount()) == capacity(B::kOwnObservations))
            observations.WriteToIpc(w.Buffer(), B::kOwnObservations);
    }
    // A slot that yields an empty name leaves the block as it was, so a name written by an earlier
    // update is kept and not blanked. The count is set only after the name was written.
    auto writeName = [&](int block, CChildProcess* module) {
        const std::string n = CModuleChain::ModuleName(module);
        if (!n.empty() && w.WriteName(block, kFirstRecord, n))
            w.SetCount(block, 1);
    };
    // The systems' output settings may have changed since the start: the
    // driver's own systems and the full list carry the plan's.
    if (!heightAiding)
    {
        // Only settingD is taken over. The other fields of the driver's systems keep the values
        // they had, and a system no longer in the plan keeps its old settingD as well. The first
        // system is then written again because kFirstSystem holds a copy of it.
        for (sSysDef& s : entry.systems)
            if (const sSysDef* now = m_context.Plan().systems.FindById(s.id))
                s.settingD = now->settingD;
        w.WriteRecord(B::kFirstSystem, kFirstRecord, &entry.systems.front(), sizeof(sSysDef));
    }
    // The systems need an exact fit, unlike the objects, observations and echosounders below,
    // which may also be fewer than the block has room for.
    if (uint32_t(m_context.Plan().systems.GetCount()) == capacity(B::kSystems))
        WriteCopyToIpc(m_context.Plan().systems, w.Buffer(), B::kSystems);
    writeName(B::kPositionFilterName, m_chain.Slot(eModuleRole::PositionFilter));
    if (w.WriteName(B::kBeamSteeringName, kFirstRecord, "BS_Results"))
        w.SetCount(B::kBeamSteeringName, 1);
    writeName(B::kAdjustmentName, m_chain.Slot(eModuleRole::Adjustment));
    // The output this driver's output system is bound to: the first of its
    // systems the worker started as an output system.
    for (const sSysDef& s : entry.systems)
    {
        // Systems without a binding are passed over, and the search ends at the first one that has
        // it. With systems 4, 7 and 9 and bindings for 7 and 9, the values of 7 are written and 9
        // is not looked at.
        const auto binding = m_context.Plan().outputBindings.find(s.id);
        if (binding == m_context.Plan().outputBindings.end())
            continue;
        // The two values form a pair, so the count goes from 0 to 2 only when both writes
        // succeeded. If the first fails, the second is not tried.
        if (w.WriteRecord(B::kOutputValues, 1, &binding->second[0], sizeof(int32_t)) &&
            w.WriteRecord(B::kOutputValues, 2, &binding->second[1], sizeof(int32_t)))
            w.SetCount(B::kOutputValues, 2);
        break;
    }
    // A driver of marked systems follows the redundancy switch by the output
    // mode of its first one: 0 follows it, 2 is always off, others always on.
    if (!entry.markedSystems.empty())
    {
        if (const sSysDef* s = m_context.Plan().systems.FindById(*entry.markedSystems.begin()))
        {
            // With the redundancy switch on, a settingD of 0, 1 or 2 gives the flag 1, 1 or 0;
            // with the switch off it gives 0, 1 or 0. The switch is read at each update, so the
            // flag is only as recent as the last call.
            const uint8_t flag = s->settingD == 0 ? (m_readers.Redundancy() ? 1 : 0) : s->settingD == 2 ? 0 : 1;
            if (w.WriteRecord(B::kRedundancy, kFirstRecord, &flag, sizeof flag))
                w.SetCount(B::kRedundancy, 1);
        }
    }
    if (w.WriteRecord(B::kSteeredLine, kFirstRecord, m_context.Plan().lines[0].data(), kSteeredLineRecordSize))
        w.SetCount(B::kSteeredLine, 1);
    // A list that has grown beyond its block is not written at all, rather than cut: with room for
    // 10 objects, 8 are written, but 11 leave the earlier contents standing.
    if (uint32_t(m_context.Plan().objects.GetCount()) <= capacity(B::kObjects))
        WriteCopyToIpc(m_context.Plan().objects, w.Buffer(), B::kObjects);
    if (uint32_t(m_context.Plan().observations.GetCount()) <= capacity(B::kObservations))
        WriteCopyToIpc(m_context.Plan().observations, w.Buffer(), B::kObservations);
    m_planBlocks.WriteAnchors(w, B::kAnchors);
    writeName(B::kFixGeneratorName, m_chain.Slot(eModuleRole::FixGenerator));
    // The steered buffer's name goes out only while m_steered is set; otherwise the block keeps
    // whatever it holds.
    if (m_steered && w.WriteName(B::kSteeredBufferName, kFirstRecord, m_steeredName))
        w.SetCount(B::kSteeredBufferName, 1);
    writeName(B::kSkewerName, m_chain.Slot(eModuleRole::PositionSkewer));
    writeName(B::kHeartbeatName, m_chain.Slot(eModuleRole::Heartbeat));
    // Both variants share one name block. The Multibeam slot is preferred, and MultibeamOld is
    // used when that slot is empty.
    writeName(B::kMultibeamName, m_chain.Slot(eModuleRole::Multibeam) ? m_chain.Slot(eModuleRole::Multibeam)
                                                                      : m_chain.Slot(eModuleRole::MultibeamOld));
    // The sounding grid and the DTM file are the multibeam module's: without
    // it a driver is told none.
    const bool multibeam = (m_chain.Slot(eModuleRole::Multibeam) || m_chain.Slot(eModuleRole::MultibeamOld));
    // An empty text is written on purpose when there is no multibeam module, since it replaces a
    // path left by an earlier update. Skipping the write would leave the driver with the old file
    // name.
    if (w.WriteText(B::kSoundingFile, kFirstRecord, multibeam ? m_planBlocks.GetSoundingFileName(0) : std::string()))
        w.SetCount(B::kSoundingFile, 1);
    if (uint32_t(m_context.Plan().echosounders.GetCount()) <= capacity(B::kEchosounders))
        WriteCopyToIpc(m_context.Plan().echosounders, w.Buffer(), B::kEchosounders);
    m_planBlocks.WriteSnippets(w, B::kSnippets);
    m_planBlocks.WriteDredgingSetup(w, B::kDredgingSetup);
    if (w.WriteText(B::kStoragePath, kFirstRecord, m_context.Plan().storagePath))
        w.SetCount(B::kStoragePath, 1);
    if (w.WriteName(B::kHeightAidingName, kFirstRecord, App::kHeightAidingResults))
        w.SetCount(B::kHeightAidingName, 1);
    if (w.WriteText(B::kDtmFile, kFirstRecord, multibeam ? m_context.Plan().dtmPath : std::string()))
        w.SetCount(B::kDtmFile, 1);
    sFixRecord fix{};
    fix = m_context.Plan().fix;
    if (w.WriteRecord(B::kFixDefinition, kFirstRecord, &fix, sizeof fix))
        w.SetCount(B::kFixDefinition, 1);
    // The header sub-lists and computations follow the fixed blocks.
    if (w.GetBlockCount() >= B::kTaskbar)
    {
        RemoveTail(w, B::kHeader193);
        WriteHeaderSubListBlocks(w);
        WriteComputationBlocks(w, B::kFirstComputation);
    }
}

// The prefix serves twice: it is the driver's own name in its buffer, and it is registered in the
// chain so that later name lists include this driver. The trigger systems are only given room
// here, with a count of 0.
void CModuleLayouts::WriteDbInBlocks(CSettingsWriter& w, const std::string& prefix)
{
    Placed(DbInBlock::kDatabasePath, w.AppendText(kTypeText, m_context.Plan().databasePath, kLongPathTextSize));
    Placed(DbInBlock::kOwnName, w.AppendNames({prefix}));
    m_chain.RegisterName(prefix);
    Placed(DbInBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(DbInBlock::kNodes, m_planBlocks.AppendNodes(w));
    Placed(DbInBlock::kGeodetic, w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(DbInBlock::kTriggerSystems, w.Append(kTypeValues, kValueRecordSize, DbInBlock::kTriggerSystemCapacity, 0));
}

namespace
{
// The raw-database driver's 32-bit storage value: what it should carry is not
// known, so the driver is given 0.
constexpr int32_t kStorageValueUnset = 0;
} // namespace

void CModuleLayouts::WriteDbOutBlocks(CSettingsWriter& w)
{
    Placed(DbOutBlock::kDatabasePath, w.AppendText(kTypeText, m_context.Plan().databasePath, kLongPathTextSize));
    Placed(DbOutBlock::kStoragePath, w.AppendText(kTypeText, m_context.Plan().storagePath, kLongPathTextSize));
    Placed(DbOutBlock::kStorageRecord,
           w.AppendRecord(kTypeStorageRecord, m_context.Plan().recordingId.data(), kStorageRecordSize));
    // The inner call runs first: it appends a zeroed record and yields its block number, which
    // WriteXtfSetup then uses to fill the same block. Any part the set-up does not write therefore
    // stays zero.
    m_planBlocks.WriteXtfSetup(
        w, Placed(DbOutBlock::kStorageSetup, m_planBlocks.AppendZeroRecord(w, kTypeStorageSetup, kStorageSetupSize)));
    Placed(DbOutBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(DbOutBlock::kNodes, m_planBlocks.AppendNodes(w));
    // The room is worked out from the names registered so far, plus three: with four registered
    // drivers there are seven places. The count starts at 0, so none of them is valid yet. A
    // driver registered after this call is not reckoned in.
    Placed(DbOutBlock::kNames,
           w.Append(kTypeNames, kNameRecordSize, uint32_t(m_chain.RegisteredNames().size()) + 3, 0));
    Placed(DbOutBlock::kSteeredLine,
           w.AppendRecord(kTypeSteeredLine, m_context.Plan().lines[0].data(), kSteeredLineRecordSize));
    Placed(DbOutBlock::kStorageValue, w.AppendValue(kTypeStorageValue, kStorageValueUnset));
    const int32_t waterColumn = m_context.Plan().waterColumnStorage ? 1 : 0;
    Placed(DbOutBlock::kWaterColumn, w.AppendValue(kTypeWaterColumn, waterColumn));
    Placed(DbOutBlock::kFixDefinition, m_planBlocks.AppendFixDefinition(w));
}

void CModuleLayouts::WriteResultOutBlocks(CSettingsWriter& w)
{
    // Without the registered names this block has just the seven fixed places, so it does not
    // depend on which drivers have been laid out before.
    Placed(ResultOutBlock::kModuleNames, WriteModuleBufferNames(w, false));
    Placed(ResultOutBlock::kNodes, m_planBlocks.AppendNodes(w));
    Placed(ResultOutBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(ResultOutBlock::kObjects, m_planBlocks.AppendObjects(w));
    Placed(ResultOutBlock::kSystems, m_planBlocks.AppendSystems(w));
    Placed(ResultOutBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(ResultOutBlock::kStoragePath, w.AppendText(kTypeText, m_context.Plan().storagePath, kLongPathTextSize));
    Placed(ResultOutBlock::kDredgingSetup, m_planBlocks.AppendDredgingSetup(w));
    Placed(ResultOutBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(ResultOutBlock::kEchosounders, m_planBlocks.AppendEchosounders(w, kTypeEchosounders));
    Placed(ResultOutBlock::kSnippets, m_planBlocks.AppendSnippets(w));
    Placed(ResultOutBlock::kSoundingGrid, m_planBlocks.AppendSoundingGridRecord(w));
    Placed(ResultOutBlock::kDtmFile, w.AppendText(kTypeText, m_context.Plan().dtmPath, kLongPathTextSize));
    Placed(ResultOutBlock::kSoundingFiles, m_planBlocks.AppendSoundingNames(w));
    Placed(ResultOutBlock::kStorageRecord,
           w.AppendRecord(kTypeStorageRecord, m_context.Plan().recordingId.data(), kStorageRecordSize));
    Placed(ResultOutBlock::kSteeredLine,
           w.AppendRecord(kTypeSteeredLine, m_context.Plan().lines[0].data(), kSteeredLineRecordSize));
}

// Gives the adjustment the names registered so far and asks for one place more than there are, for
// example five for four names. Drivers have to be registered before this runs, or the adjustment
// is not told about them.
void CModuleLayouts::WriteAdjustmentBlocks(CSettingsWriter& w)
{
    Placed(AdjustmentBlock::kNames,
           w.AppendNames(m_chain.RegisteredNames(), uint32_t(m_chain.RegisteredNames().size()) + 1));
    Placed(AdjustmentBlock::kNodes, m_planBlocks.AppendNodes(w));
    Placed(AdjustmentBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(AdjustmentBlock::kSystems, m_planBlocks.AppendSystems(w));
    Placed(AdjustmentBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(AdjustmentBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(AdjustmentBlock::kObsFilters, m_planBlocks.AppendObservationFilters(w));
    Placed(AdjustmentBlock::kObjects, m_planBlocks.AppendObjects(w));
}

// Writes the blocks of the position filter and also remembers the ids of the plan's objects in
// m_filterObjectIds. The filters come last, through WriteFilterBlock, which accepts its block only
// if all the earlier ones are in place.
void CModuleLayouts::WritePositionFilterBlocks(CSettingsWriter& w)
{
    Placed(
        PositionFilterBlock::kNames,
        w.AppendNames({CModuleChain::ModuleName(m_chain.Slot(eModuleRole::Adjustment)),
                       CModuleChain::ModuleName(m_chain.Slot(eModuleRole::FixGenerator)), App::kHeightAidingResults}));
    Placed(PositionFilterBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(PositionFilterBlock::kSystems, m_planBlocks.AppendSystems(w));
    Placed(PositionFilterBlock::kObjects, m_planBlocks.AppendObjects(w));
    Placed(PositionFilterBlock::kNodes, m_planBlocks.AppendNodes(w));
    Placed(PositionFilterBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(PositionFilterBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    // There is one place per object, but at least one, so the block does not get a capacity of
    // zero: three objects give 3, none gives 1. The count of 0 means that no reset is requested
    // yet.
    Placed(PositionFilterBlock::kResetObjects,
           w.Append(kTypeValues, kValueRecordSize, uint32_t(std::max(m_context.Plan().objects.GetCount(), 1)), 0));
    // A Kalman-filter reset names objects of these.
    m_filterObjectIds.clear();
    // The list is cleared and refilled in plan order with each layout, so the ids match the
    // kObjects block and the room in kResetObjects written along with it.
    for (const sObjDef* o : m_context.Plan().objects)
        m_filterObjectIds.push_back(o->id);
    // No Placed around this call: WriteFilterBlock compares the block number itself before it
    // appends, and returns 0 on a mismatch.
    WriteFilterBlock(w, PositionFilterBlock::kFilters);
}

// The skewer gets two names told apart by place, the position filter first and the fix generator
// second. It is sent just the number of nodes and of active computations, not the lists, so both
// values are as old as the layout.
void CModuleLayouts::WriteSkewerBlocks(CSettingsWriter& w)
{
    Placed(SkewerBlock::kNames, w.AppendNames({CModuleChain::ModuleName(m_chain.Slot(eModuleRole::PositionFilter)),
                                               CModuleChain::ModuleName(m_chain.Slot(eModuleRole::FixGenerator))}));
    Placed(SkewerBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(SkewerBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(SkewerBlock::kNodeCount, w.AppendValue(kTypeNodeCount, m_context.Plan().nodes.GetCount()));
    Placed(SkewerBlock::kActiveComputations,
           w.AppendValue(kTypeActiveComputations, m_context.Plan().activeComputations));
}

void CModuleLayouts::WriteFixGeneratorBlocks(CSettingsWriter& w)
{
    // Two places are asked for but one name is given; the steered buffer's name takes the first.
    Placed(FixGeneratorBlock::kNames, w.AppendNames({m_steeredName}, 2));
    Placed(FixGeneratorBlock::kFixDefinition, m_planBlocks.AppendFixDefinition(w));
    Placed(FixGeneratorBlock::kClosure, m_planBlocks.AppendClosure(w));
}

// Serves both multibeam variants, which therefore share one set of block numbers. The three names
// are told apart by place, and kSlot has to remain the last fixed block, because the header blocks
// are expected directly behind it.
void CModuleLayouts::WriteMultibeamBlocks(CSettingsWriter& w)
{
    Placed(MultibeamBlock::kNames, w.AppendNames({CModuleChain::ModuleName(m_chain.Slot(eModuleRole::PositionFilter)),
                                                  CModuleChain::ModuleName(m_chain.Slot(eModuleRole::FixGenerator)),
                                                  App::kHeightAidingResults}));
    Placed(MultibeamBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(MultibeamBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(MultibeamBlock::kNodes, m_planBlocks.AppendNodes(w));
    Placed(MultibeamBlock::kSystems, m_planBlocks.AppendSystems(w));
    Placed(MultibeamBlock::kEchosounders, m_planBlocks.AppendEchosounders(w, kTypeEchosounders));
    Placed(MultibeamBlock::kSnippets, m_planBlocks.AppendSnippets(w));
    Placed(MultibeamBlock::kObjects, m_planBlocks.AppendObjects(w));
    Placed(MultibeamBlock::kSoundingGrid, m_planBlocks.AppendSoundingGridRecord(w));
    Placed(MultibeamBlock::kDtmFile, w.AppendText(kTypeText, m_context.Plan().dtmPath, kLongPathTextSize));
    Placed(MultibeamBlock::kSoundingFile,
           w.AppendText(kTypeText, m_planBlocks.GetSoundingFileName(0), kLongPathTextSize));
    Placed(MultibeamBlock::kStorageRecord,
           w.AppendRecord(kTypeStorageRecord, m_context.Plan().recordingId.data(), kStorageRecordSize));
    Placed(MultibeamBlock::kSteeredLine,
           w.AppendRecord(kTypeSteeredLine, m_context.Plan().lines[0].data(), kSteeredLineRecordSize));
    Placed(MultibeamBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(MultibeamBlock::kStoragePath, w.AppendText(kTypeText, m_context.Plan().storagePath, kLongPathTextSize));
    Placed(MultibeamBlock::kHeights, m_planBlocks.AppendHeights(w));
    Placed(MultibeamBlock::kDredgingSetup, m_planBlocks.AppendDredgingSetup(w));
    Placed(MultibeamBlock::kMultibeam,
           w.AppendRecord(kTypeMultibeam, m_context.Plan().dtmSockets.data(), kMultibeamBlockSize));
    // The dredge-head pairs' archive, the block as large as it needs.
    const std::vector<uint8_t>& pairs = m_context.Plan().dredgeHeadPairs;
    // Both cases use the same type and block number but differ in size. Without pairs the block
    // has the standard slot size and a count of 0; with an archive of, say, 340 bytes it is a
    // single record of exactly 340.
    Placed(MultibeamBlock::kSlot, pairs.empty() ? w.Append(kTypeByte109, kSlotSize, 1, 0)
                                                : w.AppendRecord(kTypeByte109, pairs.data(), uint32_t(pairs.size())));
}

void CModuleLayouts::WritePostProcessorBlocks(CSettingsWriter& w)
{
    // The post-processor is given the registered names as well, behind the seven fixed ones, so it
    // should be laid out after the drivers.
    Placed(PostProcessorBlock::kModuleNames, WriteModuleBufferNames(w, true));
    Placed(PostProcessorBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(PostProcessorBlock::kObservations, m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(PostProcessorBlock::kPath, w.Append(kTypeText, kPathTextSize, 1, 0));
}

// Collects the observations of the one system a tool belongs to. The list is returned by value and
// built anew on each call, so the start layout and a later update each see the document as it is
// at that moment.
CObsDefList CModuleLayouts::ToolObservations(const sCalEntry& tool) const
{
    CObsDefList list;
    m_context.Document().setup.CopySystemObservations(tool.systemId, list, nullptr);
    return list;
}

// Appends the fixed blocks shared by displays, tools and the proxy, with differences in just three
// places: the observations, the sounding files and the type of the echosounder block. The storage
// path and DTM file are left empty here and filled by UpdateDisplayTypeSettings, which also
// appends the tail.
void CModuleLayouts::WriteDisplayTypeBlocks(CSettingsWriter& w, bool proxy, const sCalEntry* tool)
{
    Placed(DisplayBlock::kModuleNames, WriteModuleBufferNames(w, true));
    Placed(DisplayBlock::kHeaderList, m_planBlocks.AppendHeaderList(w));
    Placed(DisplayBlock::kSystems, m_planBlocks.AppendSystems(w));
    Placed(DisplayBlock::kObjects, m_planBlocks.AppendObjects(w));
    Placed(DisplayBlock::kNodes, m_planBlocks.AppendNodes(w));
    // A tool with a system sees that system's observations alone. A tool whose systemId is 0 gets
    // the full list like an ordinary display, but still the tool's own echosounder type further
    // down.
    Placed(DisplayBlock::kObservations, tool && tool->systemId != 0
                                            ? m_planBlocks.AppendObservations(w, ToolObservations(*tool))
                                            : m_planBlocks.AppendObservations(w, m_context.Plan().observations));
    Placed(DisplayBlock::kDatabasePath, w.AppendText(kTypeText, m_context.Plan().databasePath, kPathTextSize));
    Placed(DisplayBlock::kStoragePath, w.AppendText(kTypeText, std::string(), kPathTextSize));
    Placed(DisplayBlock::kDtmFile, w.AppendText(kTypeText, std::string(), kPathTextSize));
    // The proxy gets a single empty path, the others the block of sounding names.
    // UpdateDisplayTypeSettings makes the same distinction and writes just one record for the
    // proxy, so the two must be changed together.
    Placed(DisplayBlock::kSoundingFiles,
           proxy ? w.AppendText(kTypeText, std::string(), kPathTextSize) : m_planBlocks.AppendSoundingNames(w));
    Placed(DisplayBlock::kGeodetic,
           w.AppendRecord(kTypeGeodetic, m_context.Plan().geodetic.data(), kGeodeticRecordSize));
    Placed(DisplayBlock::kAnchors, m_planBlocks.AppendAnchors(w));
    Placed(DisplayBlock::kFixDefinition, m_planBlocks.AppendFixDefinition(w));
    Placed(DisplayBlock::kEchosounders,
           m_planBlocks.AppendEchosounders(w, tool ? kTypeToolEchosounders : kTypeEchosounders));
    Placed(DisplayBlock::kSnippets, m_planBlocks.AppendSnippets(w));
    Placed(DisplayBlock::kDredgingSetup, m_planBlocks.AppendDredgingSetup(w));
    Placed(DisplayBlock::kRunState, m_planBlocks.AppendRunState(w));
}

namespace
{
// Records are copied as raw bytes into buffers that other programs read, so a change in either
// structure's size has to stop the build.
static_assert(sizeof(sAdjustDef) == kComputationRecordSize);
static_assert(sizeof(sAdjObsEntryRecord) == kComputationItemRecordSize);

// The payloads of a header record id in header-list order, each cut or padded
// to the record size.
std::vector<uint8_t> HeaderRecordsOf(const CHdrList& header, int recId, uint32_t recordSize, uint32_t& count)
{
    std::vector<uint8_t> bytes;
    count = 0;
    // Occurrences are numbered from 1, and the first number not found ends the search. The count
    // therefore equals the last number found, or 0 if the header has no such record.
    for (int n = 1;; ++n)
    {
        const sHdrEntry* e = header.FindEntry(recId, n);
        if (!e)
            break;
        const size_t start = bytes.size();
        // The resize fills the new record with zeros before the copy. With a record size of 64, an
        // entry of 40 bytes is followed by 24 zeros, and one of 80 bytes loses its last 16.
        bytes.resize(start + recordSize, 0);
        std::memcpy(bytes.data() + start, e->data(), std::min<size_t>(e->Size, recordSize));
        ++count;
    }
    return bytes;
}
} // namespace

// Removes the given block and everything behind it. A number below 1 or beyond the last block
// changes nothing, so this can also be called on a layout that has no tail yet.
void CModuleLayouts::RemoveTail(CSettingsWriter& w, int block)
{
    if (block >= 1 && w.GetBlockCount() >= block)
        w.Buffer().RemoveBlocksFrom(block);
}

// Appends two blocks for each active computation, the definition and then its items, and returns
// the last block written, or 0 if there was none. With firstBlock 38 and two active computations,
// blocks 38 to 41 are written and 41 is returned. It also rebuilds m_computationMap, so that map
// describes the computations of the latest call, whichever buffer that was for.
int CModuleLayouts::WriteComputationBlocks(CSettingsWriter& w, int firstBlock)
{
    const sRunPlan& plan = m_context.Plan();
    m_computationMap.clear();
    std::vector<const CAdjustDef*> active;
    for (int i = 0; i < plan.computations.GetCount(); ++i)
    {
        const CAdjustDef* c = plan.computations.GetAt(i);
        if (c && plan.IsActive(i))
        {
            // The status is recorded for every active computation before any block is appended, so
            // the map is complete even if the loop below stops early.
            m_computationMap[c->GetId()] = c->Record().status;
            active.push_back(c);
        }
    }
    int block = firstBlock, last = 0;
    for (const CAdjustDef* c : active)
    {
        // The next append must land on the expected number, as readers find a computation by its
        // position. If a block is missing or left over, writing stops, and the result names the
        // last complete pair, or 0 if the first one already failed.
        if (w.GetBlockCount() + 1 != block)
        {
            QLog::Log(QLog::Error, "CWorker::WriteComputationBlocks: block %d expected, buffer has %d", block,
                      w.GetBlockCount());
            return last;
        }
        // An automatic prediction age (0) reaches the modules as the age the
        // computation's filters give.
        sAdjustDef record = c->Record();
        // The age is put into the copy, not into the plan. The plan keeps its 0, so the next
        // rewrite works the age out again from the filters, objects and nodes of that time.
        if (record.predictionAge == 0.0f)
            record.predictionAge = c->GetPredictionAge(&plan.positionFilters, &plan.objects, &plan.nodes);
        w.AppendRecord(kTypeComputation, &record, kComputationRecordSize);
        std::vector<sAdjObsEntryRecord> items;
        for (const sAdjObsEntry* e : c->Entries())
            items.push_back(EntryToRecord(*e));
        // The items block is appended even for a computation without entries. The steps of two
        // depend on it: a skipped block would give the next definition the number of an items
        // block.
        w.AppendRecords(kTypeComputationItems, kComputationItemRecordSize, items.data(),
                        static_cast<uint32_t>(items.size()));
        last = block + 1;
        block += 2;
    }
    return last;
}

int CModuleLayouts::WriteFilterBlock(CSettingsWriter& w, int block)
{
    // The document's filter definitions, except those of the active
    // computations (whose filters travel with their computation blocks).
    if (w.GetBlockCount() + 1 != block)
        return 0;
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    for (const sFiltDef* f : m_context.Plan().positionFilters)
    {
        // Filters left out here belong to a computation that is active now. When the set of active
        // computations changes, the block's contents change too, although the filter definitions
        // are the same.
        if (!f || IsActiveComputation(f->computationId))
            continue;
        // The definition is copied byte for byte, which is why the assertion below ties the
        // structure's size and the offset of computationId to the record the modules read.
        const auto* b = reinterpret_cast<const uint8_t*>(f);
        bytes.insert(bytes.end(), b, b + kFilterRecordSize);
        ++count;
    }
    static_assert(sizeof(sFiltDef) == kFilterRecordSize && offsetof(sFiltDef, computationId) == 8);
    return w.AppendRecords(kTypeFilters, kFilterRecordSize, bytes.data(), count);
}

// Appends the records 193 and then 194 at the end of the buffer and returns the block of the
// second. It does not check where they land, so callers first remove the old tail. Both blocks are
// appended even when the header has no such records, since the computations are expected exactly
// two blocks after kHeader193.
int CModuleLayouts::WriteHeaderSubListBlocks(CSettingsWriter& w)
{
    uint32_t n193 = 0, n194 = 0;
    const std::vector<uint8_t> r193 = HeaderRecordsOf(m_context.Plan().header, 193, kHeader193RecordSize, n193);
    const std::vector<uint8_t> r194 = HeaderRecordsOf(m_context.Plan().header, 194, kHeader194RecordSize, n194);
    w.AppendRecords(kTypeHeader193, kHeader193RecordSize, r193.data(), n193);
    return w.AppendRecords(kTypeHeader194, kHeader194RecordSize, r194.data(), n194);
}

// Overwrites the changeable blocks of a layout made by WriteDisplayTypeBlocks and then rebuilds
// its tail. The fixed blocks must already exist, and proxy and tool must be the same as at the
// start, because they decide which observations and how many sounding names fit the layout. Names,
// systems, nodes and geodetic data are not written again.
void CModuleLayouts::UpdateDisplayTypeSettings(CSettingsWriter& w, bool proxy, const sCalEntry* tool)
{
    namespace B = DisplayBlock;
    WriteCopyToIpc(m_context.Plan().objects, w.Buffer(), B::kObjects);
    // The same test as in WriteDisplayTypeBlocks, so that an update does not replace a tool's
    // short list with the plan's full one.
    if (tool && tool->systemId != 0)
        ToolObservations(*tool).WriteToIpc(w.Buffer(), B::kObservations);
    else
        WriteCopyToIpc(m_context.Plan().observations, w.Buffer(), B::kObservations);
    if (w.WriteText(B::kStoragePath, kFirstRecord, m_context.Plan().storagePath))
        w.SetCount(B::kStoragePath, 1);
    const bool multibeam = m_chain.Slot(eModuleRole::Multibeam) || m_chain.Slot(eModuleRole::MultibeamOld);
    // As for the drivers, an empty text takes the place of an earlier path when no multibeam
    // module is in the chain.
    if (w.WriteText(B::kDtmFile, kFirstRecord, multibeam ? m_context.Plan().dtmPath : std::string()))
        w.SetCount(B::kDtmFile, 1);
    w.WriteText(B::kSoundingFiles, kFirstRecord, multibeam ? m_planBlocks.GetSoundingFileName(0) : std::string());
    if (!proxy)
    {
        // Names are numbered from 0 and records from 1, so name 0 goes to record 1. The count is
        // set after the loop, when all the names have been written.
        for (int i = 0; i < int(kSoundingFileCount); ++i)
            w.WriteText(B::kSoundingFiles, i + 1, m_planBlocks.GetSoundingFileName(i));
        w.SetCount(B::kSoundingFiles, kSoundingFileCount);
    }
    sFixRecord fix{};
    fix = m_context.Plan().fix;
    w.WriteRecord(B::kFixDefinition, kFirstRecord, &fix, sizeof fix);
    m_planBlocks.WriteAnchors(w, B::kAnchors);
    WriteCopyToIpc(m_context.Plan().echosounders, w.Buffer(), B::kEchosounders);
    m_planBlocks.WriteSnippets(w, B::kSnippets);
    m_planBlocks.WriteDredgingSetup(w, B::kDredgingSetup);
    // The run state is fetched anew for each update rather than kept, so the display gets the
    // state at the moment of this call.
    const sRunStateRecord state = m_context.RunStateRecord();
    w.WriteRecord(B::kRunState, kFirstRecord, &state, sizeof state);
    // From here on the order is fixed: without the removal, a second update would append another
    // set of header blocks behind the old tail, and WriteComputationBlocks would find the wrong
    // block number and write nothing.
    RemoveTail(w, B::kHeader193);
    WriteHeaderSubListBlocks(w);
    WriteComputationBlocks(w, B::kFirstComputation);
}
// ---------------------------------------------------------------------------
// What the chain asks for as it starts the modules

void CModuleLayouts::WriteStartLayout(eModuleRole role, CSettingsWriter& w)
{
    // Writes the start layout of a role that needs no more than the role itself to choose it.
    // Roles without a case write nothing here. The database input driver is one of them, since its
    // layout also needs the name prefix, and the other drivers are laid out from their entries by
    // InitDriverSettingsBuffer.
    switch (role)
    {
    case eModuleRole::PreProcessor: WritePreProcessorBlocks(w); break;
    case eModuleRole::FixGenerator: WriteFixGeneratorBlocks(w); break;
    case eModuleRole::DbOutDriver: WriteDbOutBlocks(w); break;
    case eModuleRole::Adjustment: WriteAdjustmentBlocks(w); break;
    case eModuleRole::PositionFilter: WritePositionFilterBlocks(w); break;
    case eModuleRole::PositionSkewer: WriteSkewerBlocks(w); break;
    case eModuleRole::Multibeam:
    case eModuleRole::MultibeamOld:
        // Both variants get the same blocks. The shared ADCP buffer is a separate one and is set
        // up in the same step, so choosing either variant prepares it.
        WriteMultibeamBlocks(w);
        m_sharedSettings.InitAdcpSettingsBuffer();
        break;
    case eModuleRole::ResultOutDriver: WriteResultOutBlocks(w); break;
    // The shared settings buffers are ready before the module that reads
    // them gets CMD_INIT.
    case eModuleRole::PostProcessor:
        WritePostProcessorBlocks(w);
        m_sharedSettings.InitMonitorSettingsBuffer();
        break;
    case eModuleRole::Proxy: WriteDisplayTypeBlocks(w, true); break;
    // The heartbeat and the organiser have no settings of their own.
    default: break;
    }
}

// Runs both steps at once for a display or tool: the first appends the fixed blocks, the second
// fills those left empty and appends the header and computation blocks. They cannot be swapped,
// since the update writes into blocks that must exist. Passing the same tool to both keeps the
// observation list consistent.
void CModuleLayouts::WriteDisplayLayout(CSettingsWriter& w, const sCalEntry* tool)
{
    WriteDisplayTypeBlocks(w, false, tool);
    UpdateDisplayTypeSettings(w, false, tool);
}

// The height-aiding driver's own blocks come from InitDriverSettingsBuffer; this prepares the
// shared tide settings buffer, which no case of WriteStartLayout does.
void CModuleLayouts::InitHeightAidingBuffers()
{
    m_sharedSettings.InitTideSettingsBuffer();
}
} // namespace Rux::Worker
