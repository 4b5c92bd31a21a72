// The settings senders: after start-up, changed settings reach a module by
// rewriting blocks of its settings buffer and CMD_SETTINGS. Block numbers are
// those the module was started with; the tail blocks that depend on the
// computations are removed and rebuilt.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"

#include <cstring>
#include <set>

namespace Rux::Worker
{
namespace
{
constexpr uint32_t kComputationRecord = sizeof(sAdjustDef);             // 176
constexpr uint32_t kComputationItemRecord = sizeof(sAdjObsEntryRecord); // 80
constexpr uint32_t kHeader193Record = 136;
constexpr uint32_t kHeader194Record = 32;
static_assert(kComputationRecord == 176 && kComputationItemRecord == 80);

// The payloads of a header record id in header-list order, each cut or padded
// to the record size.
std::vector<uint8_t> HeaderRecordsOf(const CHdrList& header, int recId, uint32_t recordSize, uint32_t& count)
{
    std::vector<uint8_t> bytes;
    count = 0;
    for (int n = 1;; ++n)
    {
        const sHdrEntry* e = header.FindEntry(recId, n);
        if (!e)
            break;
        const size_t start = bytes.size();
        bytes.resize(start + recordSize, 0);
        std::memcpy(bytes.data() + start, e->data(), std::min<size_t>(e->Size, recordSize));
        ++count;
    }
    return bytes;
}
} // namespace

void CWorker::RemoveTail(CSettingsWriter& w, int block)
{
    if (block >= 1 && w.GetBlockCount() >= block)
        w.Buffer().RemoveBlocksFrom(block);
}

void CWorker::SendSettings(CChildProcess* module, const char* function,
                           const std::function<void(CSettingsWriter&)>& write)
{
    if (!module)
        return;
    {
        App::CDocumentLock docLock(m_doc.Mutex(), false);
        if (!docLock.Owns())
        {
            QLog::Log(QLog::Error, "%s: document mutex could not be acquired; settings not sent", function);
            return;
        }
        CSettingsLock lock(module->GetSettingsBuffer());
        if (lock.Locked())
        {
            CSettingsWriter w(*module->GetSettingsBuffer(), function);
            try
            {
                write(w);
            }
            catch (const std::exception& e)
            {
                QLog::Log(QLog::Error, "%s: %s", function, e.what());
            }
        }
    }
    ControlProcess(module, CMD_SETTINGS);
}

int CWorker::WriteComputationBlocks(CSettingsWriter& w, int firstBlock)
{
    m_doc.RecountActiveComputations();
    m_computationMap.clear();
    std::vector<const CAdjustDef*> active;
    for (int i = 0; i < m_doc.m_computations.GetCount(); ++i)
    {
        const CAdjustDef* c = m_doc.m_computations.GetAt(i);
        if (c && m_doc.IsComputationActive(*c))
        {
            m_computationMap[c->GetId()] = c->Record().status;
            active.push_back(c);
        }
    }
    int block = firstBlock, last = 0;
    for (const CAdjustDef* c : active)
    {
        if (w.GetBlockCount() + 1 != block)
        {
            QLog::Log(QLog::Error, "CWorker::WriteComputationBlocks: block %d expected, buffer has %d", block,
                      w.GetBlockCount());
            return last;
        }
        const sAdjustDef& record = c->Record();
        w.AppendRecord(16, &record, kComputationRecord);
        std::vector<sAdjObsEntryRecord> items;
        for (const sAdjObsEntry* e : c->Entries())
            items.push_back(EntryToRecord(*e));
        w.AppendRecords(18, kComputationItemRecord, items.data(), static_cast<uint32_t>(items.size()));
        last = block + 1;
        block += 2;
    }
    return last;
}

int CWorker::WriteFilterBlock(CSettingsWriter& w, int block)
{
    // The document keeps no filter definitions of its own yet: the block
    // is appended empty for the module to find at its number.
    if (w.GetBlockCount() + 1 != block)
        return 0;
    return w.Append(52, sizeof(sFiltDef), 1, 0);
}

int CWorker::WriteHeaderSubListBlocks(CSettingsWriter& w)
{
    uint32_t n193 = 0, n194 = 0;
    const std::vector<uint8_t> r193 = HeaderRecordsOf(m_doc.m_header, 193, kHeader193Record, n193);
    const std::vector<uint8_t> r194 = HeaderRecordsOf(m_doc.m_header, 194, kHeader194Record, n194);
    w.AppendRecords(71, kHeader193Record, r193.data(), n193);
    return w.AppendRecords(72, kHeader194Record, r194.data(), n194);
}

void CWorker::SendPreProcessorSettings()
{
    SendSettings(Slot(eModuleRole::PreProcessor), "CWorker::SendPreProcessorSettings", [this](CSettingsWriter& w) {
        const int32_t state[2] = {m_doc.m_playing ? 1 : 0, 0};
        if (w.WriteRecord(2, 1, state, sizeof state))
            w.SetCount(2, 1);
        m_doc.m_objects.WriteToIpc(w.Buffer(), 4);
        const std::string filter = ModuleName(Slot(eModuleRole::PositionFilter));
        if (!filter.empty() && w.WriteName(8, 1, filter))
            w.SetCount(8, 1);
        RemoveTail(w, 13);
        WriteHeaderSubListBlocks(w);
        WriteComputationBlocks(w, 15);
    });
}

void CWorker::SendDrvHeightAidingSettings()
{
    CChildProcess* p = Slot(eModuleRole::HeightAidingDriver);
    for (auto& e : m_drivers)
        if (p && e->process.get() == p && UpdateDriverSettingsBuffer(e.get(), p))
            break;
    ControlProcess(p, CMD_SETTINGS);
}

void CWorker::SendAdjustmentSettings()
{
    SendSettings(Slot(eModuleRole::Adjustment), "CWorker::SendAdjustmentSettings", [this](CSettingsWriter& w) {
        m_doc.m_objects.WriteToIpc(w.Buffer(), 9);
        if (w.GetBlockCount() >= 2)
        {
            // The last slot of the names block is kept for the post-processor.
            const int last = static_cast<int>(w.Buffer().GetBuffer().GetCapacity(1));
            if (w.WriteName(2, last, App::CControllerDoc::kPostProcessorResults))
                w.SetCount(2, static_cast<uint32_t>(last));
        }
        RemoveTail(w, 10);
        w.Append(36, 4, uint32_t(std::max(m_doc.RecountActiveComputations(), 1)), 0);
        WriteComputationBlocks(w, 11);
    });
}

void CWorker::SendPositionFilterSettings()
{
    SendSettings(Slot(eModuleRole::PositionFilter), "CWorker::SendPositionFilterSettings", [this](CSettingsWriter& w) {
        m_doc.m_objects.WriteToIpc(w.Buffer(), 5);
        RemoveTail(w, 10);
        WriteFilterBlock(w, 10);
        WriteComputationBlocks(w, 11);
    });
}

void CWorker::SendPositionSkewerSettings()
{
    SendSettings(Slot(eModuleRole::PositionSkewer), "CWorker::SendPositionSkewerSettings", [this](CSettingsWriter& w) {
        const int32_t active = m_doc.GetActiveComputationCount();
        w.WriteRecord(6, 1, &active, sizeof active);
    });
}

void CWorker::SendDrvResultOutSettings()
{
    SendSettings(Slot(eModuleRole::ResultOutDriver), "CWorker::SendDrvResultOutSettings", [this](CSettingsWriter& w) {
        if (w.WriteText(8, 1, m_doc.GetStoragePath()))
            w.SetCount(8, 1);
        m_doc.m_esDtm.WriteToIpc(w.Buffer(), 11);
        m_doc.m_objects.WriteToIpc(w.Buffer(), 5);
        if (w.WriteText(14, 1, m_doc.m_dtmStorageType ? m_doc.GetDtmPath() : std::string()))
            w.SetCount(14, 1);
        for (int i = 0; i < 4; ++i)
            w.WriteText(15, i + 1, GetSoundingFileName(i));
        w.SetCount(15, 4);
        w.WriteRecord(17, 1, &m_doc.m_lineRecords[0], sizeof m_doc.m_lineRecords[0]);
        RemoveTail(w, 18);
        WriteHeaderSubListBlocks(w);
        WriteComputationBlocks(w, 20);
    });
}

void CWorker::SendDrvDbInSettings()
{
    static const char* const kFunction = "CWorker::SendDrvDbInSettings";
    CChildProcess* replay = m_doc.GetRunMode() == App::RunModeOnline ? nullptr : Slot(eModuleRole::DbInDriver);
    SendSettings(replay, kFunction, [this](CSettingsWriter& w) {
        // The systems whose data triggers an active computation, with every
        // system of the same driver.
        std::set<std::pair<int, int>> triggers;
        for (int i = 0; i < m_doc.m_computations.GetCount(); ++i)
        {
            const CAdjustDef* c = m_doc.m_computations.GetAt(i);
            if (!c || !m_doc.IsComputationActive(*c))
                continue;
            const int trigger = c->Record().triggerSystem;
            for (const auto& e : m_replayDrivers)
            {
                bool served = false;
                for (const sSysDef& s : e->systems)
                    served = served || s.id == trigger;
                if (served)
                    for (const sSysDef& s : e->systems)
                        triggers.insert({s.id, trigger});
            }
        }
        if (w.WriteText(2, 1, m_doc.GetDatabasePath()))
            w.SetCount(2, 1);
        int record = 0;
        for (const auto& [system, trigger] : triggers)
        {
            const int32_t id = system;
            if (!w.WriteRecord(7, ++record, &id, sizeof id))
            {
                --record;
                break;
            }
            QLog::Log(QLog::Debug, "%s Trigger:   %2d %2d %4d  %4d", kFunction, 7, record, system, trigger);
        }
        w.SetCount(7, static_cast<uint32_t>(record));
        RemoveTail(w, 8);
        WriteComputationBlocks(w, 8);
    });
}

void CWorker::SendDrvDbOutSettings()
{
    if (m_doc.GetRunMode() != App::RunModeOnline)
        return;
    SendSettings(Slot(eModuleRole::DbOutDriver), "CWorker::SendDrvDbOutSettings", [this](CSettingsWriter& w) {
        if (w.WriteText(3, 1, m_doc.GetStoragePath()))
            w.SetCount(3, 1);
        std::vector<std::string> names = m_registeredNames;
        names.push_back(ModuleName(Slot(eModuleRole::FixGenerator)));
        names.push_back(ModuleName(Slot(eModuleRole::Heartbeat)));
        names.push_back("GPSTIME");
        int written = 0;
        for (const std::string& n : names)
            if (w.WriteName(8, written + 1, n))
                ++written;
        w.SetCount(8, static_cast<uint32_t>(written));
        if (w.WriteRecord(9, 1, &m_doc.m_lineRecords[0], sizeof m_doc.m_lineRecords[0]))
            w.SetCount(9, 1);
        const int32_t waterColumn = 0;
        if (w.WriteRecord(11, 1, &waterColumn, sizeof waterColumn))
            w.SetCount(11, 1);
        sFixRecord fix{};
        m_doc.m_session.FixDef.ToFixRecord(fix);
        if (w.WriteRecord(12, 1, &fix, sizeof fix))
            w.SetCount(12, 1);
        RemoveTail(w, 13);
        WriteHeaderSubListBlocks(w);
    });
}

void CWorker::SendDrvIOSettings()
{
    CChildProcess* heightAiding = Slot(eModuleRole::HeightAidingDriver);
    CChildProcess* replay = Slot(eModuleRole::DbInDriver);
    {
        App::CDocumentLock docLock(m_doc.Mutex(), false);
        if (!docLock.Owns())
            return;
        for (auto& e : m_drivers)
            if (e->process && e->process.get() != heightAiding && e->process.get() != replay)
                UpdateDriverSettingsBuffer(e.get(), e->process.get());
    }
    for (auto& e : m_drivers)
        ControlProcess(e->process.get(), CMD_SETTINGS);
}

void CWorker::SendMultiBeamerSettings()
{
    CChildProcess* module =
        Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld);
    SendSettings(module, "CWorker::SendMultiBeamerSettings", [this](CSettingsWriter& w) {
        m_doc.m_esDtm.WriteToIpc(w.Buffer(), 7);
        m_doc.m_objects.WriteToIpc(w.Buffer(), 9);
        if (w.WriteText(11, 1, m_doc.m_dtmStorageType ? m_doc.GetDtmPath() : std::string()))
            w.SetCount(11, 1);
        if (w.WriteText(12, 1, GetSoundingFileName(0)))
            w.SetCount(12, 1);
        w.WriteRecord(14, 1, &m_doc.m_lineRecords[0], sizeof m_doc.m_lineRecords[0]);
        if (w.WriteText(16, 1, m_doc.GetStoragePath()))
            w.SetCount(16, 1);
        RemoveTail(w, 21);
        WriteHeaderSubListBlocks(w);
        WriteFilterBlock(w, 23);
        WriteComputationBlocks(w, 24);
    });
}

void CWorker::SendFixGeneratorSettings(uint64_t mask)
{
    if (m_doc.GetRunMode() != App::RunModeOnline)
        return;
    SendSettings(Slot(eModuleRole::FixGenerator), "CWorker::SendFixGeneratorSettings",
                 [this, mask](CSettingsWriter& w) {
                     if (mask & kFixDefinitionBit)
                     {
                         sFixRecord fix{};
                         m_doc.m_session.FixDef.ToFixRecord(fix);
                         w.WriteRecord(3, 1, &fix, sizeof fix);
                     }
                     if (mask & kClosureDefinitionBit)
                     {
                         const int32_t closure[5] = {};
                         w.WriteRecord(4, 1, closure, sizeof closure);
                     }
                 });
}

void CWorker::SendPostProcessorSettings()
{
    SendSettings(Slot(eModuleRole::PostProcessor), "CWorker::SendPostProcessorSettings", [this](CSettingsWriter& w) {
        m_doc.m_observations.WriteToIpc(w.Buffer(), 4);
        RemoveTail(w, 6);
        WriteComputationBlocks(w, 6);
    });
}

void CWorker::UpdateDisplayTypeSettings(CSettingsWriter& w, bool proxy, const sCalEntry* tool)
{
    m_doc.m_objects.WriteToIpc(w.Buffer(), 5);
    if (tool && tool->systemId != 0)
        ToolObservations(*tool).WriteToIpc(w.Buffer(), 7);
    else
        m_doc.m_observations.WriteToIpc(w.Buffer(), 7);
    if (w.WriteText(9, 1, m_doc.GetStoragePath()))
        w.SetCount(9, 1);
    const bool multibeam = Slot(eModuleRole::Multibeam) || Slot(eModuleRole::MultibeamOld);
    if (w.WriteText(10, 1, multibeam && m_doc.m_dtmStorageType ? m_doc.GetDtmPath() : std::string()))
        w.SetCount(10, 1);
    w.WriteText(11, 1, multibeam ? GetSoundingFileName(0) : std::string());
    if (!proxy)
    {
        for (int i = 0; i < 4; ++i)
            w.WriteText(11, i + 1, GetSoundingFileName(i));
        w.SetCount(11, 4);
    }
    sFixRecord fix{};
    m_doc.m_session.FixDef.ToFixRecord(fix);
    w.WriteRecord(14, 1, &fix, sizeof fix);
    m_doc.m_esDtm.WriteToIpc(w.Buffer(), 15);
    const int32_t state[2] = {m_doc.m_playing ? 1 : 0, 0};
    w.WriteRecord(18, 1, state, sizeof state);
    RemoveTail(w, 19);
    WriteHeaderSubListBlocks(w);
    WriteComputationBlocks(w, 21);
}

void CWorker::SendProxySettings()
{
    SendSettings(Slot(eModuleRole::Proxy), "CWorker::UpdateProxySettings",
                 [this](CSettingsWriter& w) { UpdateDisplayTypeSettings(w, true); });
    RefreshSteeredLineBlocks();
}

void CWorker::RefreshSteeredLineBlocks()
{
    if (!m_steered)
        return;
    CSettingsLock lock(m_steered.get());
    if (!lock.Locked())
        return;
    CSettingsWriter w(*m_steered, "CWorker::RefreshSteeredLineBlocks");
    // The line information buffer's blocks are laid out by its owner; a
    // buffer not laid out yet is left alone.
    if (w.GetBlockCount() < 8)
        return;
    w.SetCount(1, 0);
    w.WriteRecord(2, 1, &m_doc.m_lineRecords[0], sizeof m_doc.m_lineRecords[0]);
    for (int i = 0; i < 10; ++i)
        w.WriteRecord(8, i + 1, &m_doc.m_lineRecords[i], sizeof m_doc.m_lineRecords[i]);
    w.SetCount(8, 10);
}
} // namespace Rux::Worker
