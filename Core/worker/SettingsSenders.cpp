/*
 * Fills the settings buffers of the worker's modules from the run plan and then tells the modules
 * with CMD_SETTINGS to read them. Most senders pass a writer function to SendSettings, which takes
 * a new plan under the document mutex, releases the mutex, has the buffer written and sends the
 * command. The senders for device drivers keep the mutex while they update the buffers, and give
 * the command after releasing it. Within a buffer the blocks with fixed numbers are written first,
 * then the tail is removed and the header, filter and computation blocks follow. Block and record
 * numbers count from 1.
 */
#include "Core/worker/SettingsSenders.h"

#include "Core/worker/ArchiveBlocks.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"

#include <cstddef>
#include <cstring>
#include <set>

namespace Rux::Worker
{
using namespace Rux::Protocol;

// The writer function runs after TakeRunPlan, so what it reads through Plan() is the plan taken
// here. False means there was no module or the document mutex was not acquired; the module then
// gets no command and the plan stays as it was. True means the command step was reached, not that
// each record was written.
bool CSettingsSenders::SendSettings(CChildProcess* module, const char* function,
                                    const std::function<void(CSettingsWriter&)>& write)
{
    if (!module)
        return false;
    {
        // The document is held only while the plan is taken; the buffer is
        // written from the plan.
        {
            App::CDocumentLock docLock(m_context.Document().mutex, false);
            if (!docLock.Owns())
            {
                QLog::Log(QLog::Error, "%s: document mutex could not be acquired; settings not sent", function);
                return false;
            }
            m_context.TakeRunPlan();
        }
        WriteSettings(module->GetSettingsBuffer(), function, write);
    }
    // Sent after the buffer is written, so that a module reacting at once finds the new settings.
    m_chain.ControlProcess(module, CMD_SETTINGS);
    return true;
}

void CSettingsSenders::SendPreProcessorSettings()
{
    SendSettings(Slot(eModuleRole::PreProcessor), "CWorker::SendPreProcessorSettings", [this](CSettingsWriter& w) {
        namespace B = PreProcessorBlock;
        // The run state comes from the worker's context, not from the plan, so it is the state at
        // the time of writing.
        const sRunStateRecord state = m_context.RunStateRecord();
        // The count is set only when the record was written, so a failed write does not announce a
        // record that was not stored. The same pattern is used for the single-record blocks below
        // and in the other senders.
        if (w.WriteRecord(B::kRunState, kFirstRecord, &state, sizeof state))
            w.SetCount(B::kRunState, 1);
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
        m_planBlocks.WriteAnchors(w, B::kAnchors);
        WriteArchiveBlock(w, B::kAnchorHandling, Plan().anchorSettings);
        WriteArchiveBlock(w, B::kBargeTrack, Plan().bargeTrackSettings);
        // With an empty name the block is left untouched: neither its record nor its count
        // changes.
        const std::string filter = CModuleChain::ModuleName(Slot(eModuleRole::PositionFilter));
        if (!filter.empty() && w.WriteName(B::kPositionFilterName, kFirstRecord, filter))
            w.SetCount(B::kPositionFilterName, 1);
        m_layouts.RemoveTail(w, B::kHeader193);
        m_layouts.WriteHeaderSubListBlocks(w);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
}

// Does not use SendSettings because the driver's buffer is filled from its entry in the driver
// list, and the tide settings are brought up to date under the same lock and from the same plan.
// The command is sent after the lock is released, whether or not an entry was updated.
void CSettingsSenders::SendDrvHeightAidingSettings()
{
    CChildProcess* p = Slot(eModuleRole::HeightAidingDriver);
    if (!p)
        return;
    {
        App::CDocumentLock docLock(m_context.Document().mutex, false);
        if (!docLock.Owns())
        {
            QLog::Log(QLog::Error, "CWorker::SendDrvHeightAidingSettings: document mutex could not be acquired");
            return;
        }
        m_context.TakeRunPlan();
        // The slot gives only the process, so the list is searched for the entry that owns it. The
        // search ends at the first entry whose buffer was updated.
        for (auto& e : m_chain.Drivers())
            if (e->process.get() == p && m_layouts.UpdateDriverSettingsBuffer(e.get(), p))
                break;
        m_sharedSettings.UpdateTideSettingsBuffer();
    }
    m_chain.ControlProcess(p, CMD_SETTINGS);
}

void CSettingsSenders::SendAdjustmentSettings()
{
    SendSettings(Slot(eModuleRole::Adjustment), "CWorker::SendAdjustmentSettings", [this](CSettingsWriter& w) {
        namespace B = AdjustmentBlock;
        m_planBlocks.WriteObservationFilters(w, B::kObsFilters);
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
        // The capacity can be asked for only when the block exists, hence the check of the block
        // count first.
        if (w.GetBlockCount() >= B::kNames)
        {
            // The last slot of the names block is kept for the post-processor.
            const int last = static_cast<int>(w.Buffer().GetBuffer().GetCapacity(Index(B::kNames)));
            // Records count from 1, so the capacity is also the number of the last slot: with room
            // for 20 names the name goes to record 20 and the count becomes 20, which makes the
            // reader's range reach it even if the slots before it are unused.
            if (w.WriteName(B::kNames, last, App::kPostProcessorResults))
                w.SetCount(B::kNames, static_cast<uint32_t>(last));
        }
        m_layouts.RemoveTail(w, B::kResetComputations);
        // At least one value record is asked for: no active computation gives 1, three give 3. The
        // block has to be appended before the computation blocks, whose numbers start behind it.
        w.Append(kTypeValues, kValueRecordSize, uint32_t(std::max(Plan().activeComputations, 1)), 0);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
}

void CSettingsSenders::SendPositionFilterSettings()
{
    SendSettings(Slot(eModuleRole::PositionFilter), "CWorker::SendPositionFilterSettings", [this](CSettingsWriter& w) {
        namespace B = PositionFilterBlock;
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
        m_layouts.RemoveTail(w, B::kFilters);
        m_layouts.WriteFilterBlock(w, B::kFilters);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
}

// Passes the bare number of active computations, which may be 0; the adjustment's value block has
// a minimum of 1 instead.
void CSettingsSenders::SendPositionSkewerSettings()
{
    SendSettings(Slot(eModuleRole::PositionSkewer), "CWorker::SendPositionSkewerSettings", [this](CSettingsWriter& w) {
        const int32_t active = Plan().activeComputations;
        w.WriteRecord(SkewerBlock::kActiveComputations, kFirstRecord, &active, sizeof active);
    });
}

void CSettingsSenders::SendDrvResultOutSettings()
{
    SendSettings(Slot(eModuleRole::ResultOutDriver), "CWorker::SendDrvResultOutSettings", [this](CSettingsWriter& w) {
        namespace B = ResultOutBlock;
        if (w.WriteText(B::kStoragePath, kFirstRecord, Plan().storagePath))
            w.SetCount(B::kStoragePath, 1);
        m_planBlocks.WriteDredgingSetup(w, B::kDredgingSetup);
        WriteCopyToIpc(Plan().echosounders, w.Buffer(), B::kEchosounders);
        m_planBlocks.WriteSnippets(w, B::kSnippets);
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
        if (w.WriteText(B::kDtmFile, kFirstRecord, Plan().dtmPath))
            w.SetCount(B::kDtmFile, 1);
        // Each grid keeps its own slot, so the index tells the grid: grid index 2 is in record 3
        // whether or not the others have names. The count is therefore set to the full number and
        // not to the number of names in use.
        for (int i = 0; i < int(kSoundingFileCount); ++i)
            w.WriteText(B::kSoundingFiles, i + 1, m_planBlocks.GetSoundingFileName(i));
        w.SetCount(B::kSoundingFiles, kSoundingFileCount);
        w.WriteRecord(B::kSoundingGrid, kFirstRecord, m_planBlocks.SoundingGridRecord().data(),
                      kSoundingGridRecordSize);
        w.WriteRecord(B::kStorageRecord, kFirstRecord, Plan().recordingId.data(), kStorageRecordSize);
        w.WriteRecord(B::kSteeredLine, kFirstRecord, Plan().lines[0].data(), Plan().lines[0].size());
        m_layouts.RemoveTail(w, B::kHeader193);
        m_layouts.WriteHeaderSubListBlocks(w);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
}

void CSettingsSenders::SendDrvDbInSettings()
{
    static const char* const kFunction = "CWorker::SendDrvDbInSettings";
    // Online there is no replay to set up, and the null pointer makes SendSettings return without
    // doing anything. The mode is read from the plan in force before SendSettings takes the next
    // one.
    CChildProcess* replay = Plan().online ? nullptr : Slot(eModuleRole::DbInDriver);
    SendSettings(replay, kFunction, [this](CSettingsWriter& w) {
        // The systems whose data triggers an active computation, with every
        // system of the same driver.
        std::set<std::pair<int, int>> triggers;
        // The pairs are (system, trigger). If a driver serves systems 4 and 7 and an active
        // computation is triggered by 7, the set gets (4,7) and (7,7), and records 1 and 2 hold 4
        // and 7. A second computation with the same trigger adds nothing, since the set keeps a
        // pair once.
        const sRunPlan& plan = Plan();
        for (int i = 0; i < plan.computations.GetCount(); ++i)
        {
            const CAdjustDef* c = plan.computations.GetAt(i);
            if (!c || !plan.IsActive(i))
                continue;
            const int trigger = c->Record().triggerSystem;
            for (const auto& e : m_chain.ReplayDrivers())
            {
                // Two passes over the systems: the first finds out whether this driver serves the
                // trigger at all, the second adds its systems, including those listed before the
                // trigger.
                bool served = false;
                for (const sSysDef& s : e->systems)
                    served = served || s.id == trigger;
                if (served)
                    for (const sSysDef& s : e->systems)
                        triggers.insert({s.id, trigger});
            }
        }
        namespace B = DbInBlock;
        if (w.WriteText(B::kDatabasePath, kFirstRecord, Plan().databasePath))
            w.SetCount(B::kDatabasePath, 1);
        int record = 0;
        for (const auto& [system, trigger] : triggers)
        {
            const int32_t id = system;
            // The number is raised before the write and taken back on failure, so the count below
            // matches what was stored: if the third write fails, the list ends with a count of 2.
            if (!w.WriteRecord(B::kTriggerSystems, ++record, &id, sizeof id))
            {
                --record;
                break;
            }
            QLog::Log(QLog::Debug, "%s Trigger:   %2d %2d %4d  %4d", kFunction, int(B::kTriggerSystems), record, system,
                      trigger);
        }
        // Set even when there are no triggers: a count of 0 makes the ids of an earlier send
        // invalid.
        w.SetCount(B::kTriggerSystems, static_cast<uint32_t>(record));
        m_layouts.RemoveTail(w, B::kFirstComputation);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
}

// Storing belongs to online mode, so in replay nothing is written and no command is sent.
void CSettingsSenders::SendDrvDbOutSettings()
{
    if (!Plan().online)
        return;
    SendSettings(Slot(eModuleRole::DbOutDriver), "CWorker::SendDrvDbOutSettings", [this](CSettingsWriter& w) {
        namespace B = DbOutBlock;
        if (w.WriteText(B::kStoragePath, kFirstRecord, Plan().storagePath))
            w.SetCount(B::kStoragePath, 1);
        w.WriteRecord(B::kStorageRecord, kFirstRecord, Plan().recordingId.data(), kStorageRecordSize);
        // A local copy of the registered names, to which the fix generator, the heartbeat and the
        // time synchronisation result are added; the chain's own list is not changed.
        std::vector<std::string> names = m_chain.RegisteredNames();
        names.push_back(CModuleChain::ModuleName(Slot(eModuleRole::FixGenerator)));
        names.push_back(CModuleChain::ModuleName(Slot(eModuleRole::Heartbeat)));
        names.push_back(TimeSync::kResultBufferName);
        int written = 0;
        // The slot number advances only after a successful write, so the names stay without gaps:
        // if the second of five fails, the third takes record 2 and the count is 4.
        for (const std::string& n : names)
            if (w.WriteName(B::kNames, written + 1, n))
                ++written;
        w.SetCount(B::kNames, static_cast<uint32_t>(written));
        m_planBlocks.WriteXtfSetup(w, B::kStorageSetup);
        if (w.WriteRecord(B::kSteeredLine, kFirstRecord, Plan().lines[0].data(), Plan().lines[0].size()))
            w.SetCount(B::kSteeredLine, 1);
        // The flag is stored as a 32-bit 0 or 1, so that the record has a fixed size whatever the
        // size of a bool.
        const int32_t waterColumn = Plan().waterColumnStorage ? 1 : 0;
        if (w.WriteRecord(B::kWaterColumn, kFirstRecord, &waterColumn, sizeof waterColumn))
            w.SetCount(B::kWaterColumn, 1);
        sFixRecord fix{};
        fix = Plan().fix;
        if (w.WriteRecord(B::kFixDefinition, kFirstRecord, &fix, sizeof fix))
            w.SetCount(B::kFixDefinition, 1);
        m_layouts.RemoveTail(w, B::kHeader193);
        m_layouts.WriteHeaderSubListBlocks(w);
    });
}

void CSettingsSenders::SendDrvIOSettings()
{
    CChildProcess* replay = Slot(eModuleRole::DbInDriver);
    {
        App::CDocumentLock docLock(m_context.Document().mutex, false);
        // Without the mutex no driver buffer is touched and no command is sent, so the drivers
        // carry on with their earlier settings.
        if (!docLock.Owns())
            return;
        m_context.TakeRunPlan();
        // The height-aiding driver reads the same definitions as the device
        // drivers and is told CMD_SETTINGS with them below, so its buffer is
        // rewritten here too: whatever request sends the drivers' settings
        // reaches it, not only those that send its own group. The replay
        // driver's buffer has a layout of its own (its sender writes it).
        for (auto& e : m_chain.Drivers())
            if (e->process && e->process.get() != replay)
                m_layouts.UpdateDriverSettingsBuffer(e.get(), e->process.get());
        if (m_taskbar)
            m_taskbar->Send(m_chain.Drivers());
    }
    // Sent after the mutex is released. The loop covers the whole list, so the replay driver gets
    // the command as well, although its buffer was left out above.
    for (auto& e : m_chain.Drivers())
        m_chain.ControlProcess(e->process.get(), CMD_SETTINGS);
}

void CSettingsSenders::SendMultiBeamerSettings()
{
    // The multibeam module has precedence and the older one is used only when that slot is empty.
    // With both empty the pointer is null, nothing is sent and the ADCP settings below are not
    // written either.
    CChildProcess* module =
        Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld);
    const bool sent = SendSettings(module, "CWorker::SendMultiBeamerSettings", [this](CSettingsWriter& w) {
        namespace B = MultibeamBlock;
        WriteCopyToIpc(Plan().echosounders, w.Buffer(), B::kEchosounders);
        m_planBlocks.WriteSnippets(w, B::kSnippets);
        WriteCopyToIpc(Plan().objects, w.Buffer(), B::kObjects);
        if (w.WriteRecord(B::kMultibeam, kFirstRecord, Plan().dtmSockets.data(), Plan().dtmSockets.size()))
            w.SetCount(B::kMultibeam, 1);
        if (w.WriteText(B::kDtmFile, kFirstRecord, Plan().dtmPath))
            w.SetCount(B::kDtmFile, 1);
        // This buffer takes a single sounding file name, the one with index 0; the result output
        // driver gets the whole set.
        if (w.WriteText(B::kSoundingFile, kFirstRecord, m_planBlocks.GetSoundingFileName(0)))
            w.SetCount(B::kSoundingFile, 1);
        w.WriteRecord(B::kSoundingGrid, kFirstRecord, m_planBlocks.SoundingGridRecord().data(),
                      kSoundingGridRecordSize);
        w.WriteRecord(B::kStorageRecord, kFirstRecord, Plan().recordingId.data(), kStorageRecordSize);
        w.WriteRecord(B::kSteeredLine, kFirstRecord, Plan().lines[0].data(), Plan().lines[0].size());
        if (w.WriteText(B::kStoragePath, kFirstRecord, Plan().storagePath))
            w.SetCount(B::kStoragePath, 1);
        m_planBlocks.WriteHeights(w, B::kHeights);
        m_planBlocks.WriteDredgingSetup(w, B::kDredgingSetup);
        m_layouts.RemoveTail(w, B::kHeader193);
        m_layouts.WriteHeaderSubListBlocks(w);
        m_layouts.WriteFilterBlock(w, B::kFilters);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
    // The ADCP cell filters travel beside the module's own buffer, from the
    // plan its settings were written from.
    if (sent)
        m_sharedSettings.WriteAdcpSettings();
}

// The mask chooses which definitions are rewritten; a part not asked for keeps its contents in the
// buffer. The module gets the command in either case.
void CSettingsSenders::SendFixGeneratorSettings(SettingsGroup::Mask mask)
{
    if (!Plan().online)
        return;
    // The one-time request (the unique fix numbers start again) goes out
    // once: the document lets it go only when the definition that carries it
    // is in the module's buffer. A buffer that stays locked keeps it for the
    // next send. A request made while this one was written is met by it (the
    // module restarts the numbers after both).
    bool resetWritten = false;
    SendSettings(Slot(eModuleRole::FixGenerator), "CWorker::SendFixGeneratorSettings",
                 [this, mask, &resetWritten](CSettingsWriter& w) {
                     if (mask & kFixDefinitionBit)
                     {
                         sFixRecord fix{};
                         fix = Plan().fix;
                         // Both conditions are needed: the record reached the buffer and it
                         // carried the restart flag. A send of the closure definition alone leaves
                         // this false, so a pending restart stays in the document.
                         resetWritten =
                             w.WriteRecord(FixGeneratorBlock::kFixDefinition, kFirstRecord, &fix, sizeof fix) &&
                             (fix.flags & FIX_FLAG_RESET_UNIQUE) != 0;
                     }
                     if (mask & kClosureDefinitionBit)
                     {
                         m_planBlocks.WriteClosure(w, FixGeneratorBlock::kClosure);
                     }
                 });
    if (!resetWritten)
        return;
    // SendSettings has released the mutex by now, so it is taken again to change the document.
    App::CDocumentLock docLock(m_context.Document().mutex, false);
    if (docLock.Owns())
        m_context.Document().setup.ClearFixDefinitionChanged();
    else
        QLog::Log(QLog::Warning, "CWorker::SendFixGeneratorSettings: document mutex could not be acquired; the fix "
                                 "numbers' restart is sent again");
}

void CSettingsSenders::SendPostProcessorSettings()
{
    SendSettings(Slot(eModuleRole::PostProcessor), "CWorker::SendPostProcessorSettings", [this](CSettingsWriter& w) {
        namespace B = PostProcessorBlock;
        WriteCopyToIpc(Plan().observations, w.Buffer(), B::kObservations);
        m_layouts.RemoveTail(w, B::kFirstComputation);
        m_layouts.WriteComputationBlocks(w, B::kFirstComputation);
    });
}

void CSettingsSenders::SendProxySettings()
{
    SendSettings(Slot(eModuleRole::Proxy), "CWorker::UpdateProxySettings",
                 [this](CSettingsWriter& w) { m_layouts.UpdateDisplayTypeSettings(w, true); });
    // Called after the proxy's send so that it uses the plan just taken. It also runs when there
    // is no proxy or its settings were not sent, and then writes the lines of the plan in force.
    RefreshSteeredLineBlocks();
}

void CSettingsSenders::RefreshSteeredLineBlocks()
{
    if (!m_steered)
        return;
    const CIpcBufferLock lock = LockSettingsBuffer(m_steered.get());
    if (!lock.Holds())
        return;
    CSettingsWriter w(*m_steered, "CWorker::RefreshSteeredLineBlocks");
    // The line information buffer's blocks are laid out by its owner; a
    // buffer not laid out yet is left alone.
    namespace B = SteeredBlock;
    // The comparison with the lines block has to come before the first write, so that a buffer is
    // either refreshed as a whole or not touched.
    if (w.GetBlockCount() < B::kLines)
        return;
    w.SetCount(B::kCurrentOffset, 0);
    w.WriteRecord(B::kCurrentLine, kFirstRecord, Plan().lines[0].data(), Plan().lines[0].size());
    for (int i = 0; i < B::kLineCount; ++i)
        w.WriteRecord(B::kLines, i + 1, Plan().lines[i].data(), Plan().lines[i].size());
    w.SetCount(B::kLines, B::kLineCount);
}

void CSettingsSenders::SendMonitorSettings()
{
    CChildProcess* postProcessor = Slot(eModuleRole::PostProcessor);
    // The post-processor is a precondition for the displays too: without it, or when the monitor
    // settings were not written, neither is told to read them.
    if (!postProcessor || !m_sharedSettings.WriteMonitorSettings())
        return;
    m_chain.ControlProcess(postProcessor, CMD_SETTINGS);
    m_chain.SendCommandToDisplays(CMD_SETTINGS);
}

// Each of the two takes a plan of its own, and the second is sent even if the first had no module
// to write to.
void CSettingsSenders::SendChainedReplaySettings()
{
    SendPreProcessorSettings();
    SendDrvHeightAidingSettings();
}

bool CSettingsSenders::SplitModule(eModuleRole role, const char* owner,
                                   const std::function<void(CSettingsWriter&)>& write)
{
    // A buffer that cannot be locked keeps its old names; the module is told
    // to split all the same.
    CChildProcess* module = Slot(role);
    // No module means there is nothing to split, which counts as success; otherwise the result is
    // that of the split command, not of writing the names. No plan is taken here, so the caller's
    // function supplies what is written.
    if (!module)
        return true;
    WriteSettings(module->GetSettingsBuffer(), owner, write);
    return m_chain.ControlProcess(module, CMD_SPLIT);
}
} // namespace Rux::Worker
