// What starts the next processing cycle: a fix, new data of a system that
// triggers a computation, a heartbeat epoch, and in replay the replay
// driver's events. Also "Trigger_Info", through which the pre-processor learns
// which computations are due and at which time.
#include "Core/worker/Worker.h"

#include "Core/worker/CycleReads.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/NamedObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Rux::Worker
{
namespace
{
constexpr uint32_t kStatusType = Protocol::kTypeDriverStatus;
// The quality-report entry of a database replay that starts.
constexpr int kQualityReplayStarted = 3;
constexpr uint32_t kReplayEventType = Protocol::kTypeReplayEvent;
constexpr DWORD kReplayWaitMs = 500;

bool EventSet(const CIpcEvent* event)
{
    return event && event->GetHandle() && Rux::Win32::WaitForSingleObject(event->GetHandle(), 0) == WAIT_OBJECT_0;
}

void EventReset(const CIpcEvent* event)
{
    if (event && event->GetHandle())
        Rux::Win32::ResetEvent(event->GetHandle());
}

CRUXTime ToTime(const SYSTEMTIME& st)
{
    return IpcSystemTimeToTime(st);
}

// Record 1 of the first block of a type with exactly one record in use.
template <class T> bool ReadSingleRecord(MultiIPCBuffer& b, uint32_t type, T& out, uint32_t* blockIndex = nullptr)
{
    for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
    {
        if (b.GetBlockType(i) != type)
            continue;
        if (b.GetRecordCount(i) != 1 || b.GetRecordSize(i) < sizeof(T) || b.GetBlockSize(i) < sizeof(T))
            return false;
        std::memcpy(&out, b.GetRecordData(i, 0), sizeof(T));
        if (blockIndex)
            *blockIndex = i;
        return true;
    }
    return false;
}
} // namespace

double CWorker::EffectiveRate(int rate) const
{
    return m_pacing.EffectiveRate(rate, m_online);
}

int CWorker::WaitForDriverTrigger()
{
    if (m_online)
    {
        CChildProcess* fix = Slot(eModuleRole::FixGenerator);
        if (fix && fix->IsEventSet(EVT_UPDATE_READY, 0))
            return OnFixReady(nullptr);
        if (CollectTriggerTimes() && CheckTriggerSystems() == STATE_PREPROCESSOR_TRIGGER)
            return STATE_PREPROCESSOR_TRIGGER;
        CChildProcess* heartbeat = Slot(eModuleRole::Heartbeat);
        if (heartbeat && heartbeat->IsEventSet(EVT_UPDATE_READY, 0))
            return OnHeartbeat(nullptr);
        return STATE_LOOP_IDLE;
    }

    CChildProcess* replay = Slot(eModuleRole::DbInDriver);
    if (!replay)
        return STATE_LOOP_IDLE;
    {
        // The exit event ends the wait as well: the idle state serves it.
        HANDLE handles[2] = {replay->GetEventHandle(EVT_UPDATE_READY),
                             m_cycleExitEvent ? m_cycleExitEvent->GetHandle() : nullptr};
        const DWORD r = Rux::Win32::WaitForMultipleObjects(handles[1] ? 2 : 1, handles, FALSE, kReplayWaitMs);
        if (r == WAIT_OBJECT_0 + 1)
            return STATE_LOOP_IDLE;
        if (r != WAIT_OBJECT_0)
            return STATE_DRIVER_TRIGGER_WAIT;
        replay->ResetEvent(EVT_UPDATE_READY);
    }
    if (CIpcEvent* db = ReplayEvent("EVT_DB_"); EventSet(db))
        OnReplayEvent(db);

    int candidate = STATE_LOOP_IDLE;
    for (const auto& e : m_chain.m_replayEvents)
    {
        const std::string name = e->GetName().GetString();
        if (name.rfind("EVT_MBE_UPDATE_", 0) != 0 && name.rfind("EVT_SSS_UPDATE_", 0) != 0)
            continue;
        if (EventSet(e.get()))
        {
            EventReset(e.get());
            candidate = STATE_MULTIBEAMER_TRIGGER;
        }
    }
    if (candidate == STATE_LOOP_IDLE)
    {
        if (CIpcEvent* fix = ReplayEvent("EVT_FIX_"); EventSet(fix))
            candidate = OnFixReady(fix);
        else if (CollectReplayTriggerTimes())
            candidate = CheckTriggerSystems();
        else if (CIpcEvent* hb = ReplayEvent("EVT_HB_"); EventSet(hb))
            candidate = OnHeartbeat(hb);
    }
    if (candidate == STATE_LOOP_IDLE)
    {
        if (CIpcEvent* eof = ReplayEvent("EVT_EOF_"); EventSet(eof))
        {
            m_replayEnded = true;
            StopRecording();
            EventReset(eof);
        }
        return STATE_LOOP_IDLE;
    }
    const CRUXTime replayed = ToTime(m_replayedRecordTime);
    switch (m_recording.CheckReplayRange(m_fixRecord.fixNumber, replayed))
    {
    case 0: return candidate == STATE_MULTIBEAMER_TRIGGER ? STATE_LOOP_IDLE : candidate;
    case 1: return candidate;
    case 2: StopRecording(); return STATE_LOOP_IDLE;
    default: return STATE_LOOP_IDLE;
    }
}

int CWorker::OnFixReady(CIpcEvent* event)
{
    if (event)
        EventReset(event);
    else if (CChildProcess* fix = Slot(eModuleRole::FixGenerator))
        fix->ResetEvent(EVT_UPDATE_READY);
    CIpcBuffer* results =
        m_online ? m_fixResults.get() : (m_chain.m_drivers.empty() ? nullptr : m_chain.m_drivers.front()->reader.get());
    bool read = false;
    if (results && results->Lock())
    {
        MultiIPCBuffer& b = results->GetBuffer();
        constexpr uint32_t kFix = Protocol::Index(Results::kFixBlock);
        if (b.GetBlockCount() > kFix && b.GetBlockType(kFix) == Results::kFixBlockType &&
            b.GetRecordSize(kFix) >= sizeof(Results::sFixResult) && b.GetBlockSize(kFix) >= sizeof(Results::sFixResult))
        {
            std::memcpy(&m_fixRecord, b.GetRecordData(kFix, 0), sizeof m_fixRecord);
            read = true;
        }
        results->Unlock();
    }
    if (read)
    {
        ReadCurrentEpoch();
        TransferFixInfoToDoc();
        PostMessageToFrame(eFrameNotification::Fix, 0);
    }
    return STATE_POSITIONSKEWER_FIXUPDATE;
}

void CWorker::ReadCurrentEpoch()
{
    CIpcBuffer* results = m_heartbeatResults.get();
    if (!m_online && !m_chain.m_drivers.empty() && m_chain.m_drivers.front()->reader)
        results = m_chain.m_drivers.front()->reader.get();
    if (!results || !results->Lock())
        return;
    ReadEpochRecord(results->GetBuffer(), m_epoch.time, m_epoch.value);
    results->Unlock();
}

int CWorker::OnHeartbeat(CIpcEvent* event)
{
    if (event)
        EventReset(event);
    else if (CChildProcess* heartbeat = Slot(eModuleRole::Heartbeat))
        heartbeat->ResetEvent(EVT_UPDATE_READY);
    ReadCurrentEpoch();
    m_pacing.m_replayDelay.AddEpoch(m_epoch.time);
    const CRUXTime epoch = ToTime(m_epoch.time);
    if (!m_online)
        m_replayedRecordTime = m_epoch.time;
    CRUXTime& lastHeartbeat = m_triggers.m_lastHeartbeat;
    if (lastHeartbeat.IsValid() && epoch.IsValid() && std::fabs(epoch - lastHeartbeat) < 1.0)
        return STATE_LOOP_IDLE;
    lastHeartbeat = epoch;
    TransferTriggerInfo(true);
    return STATE_PREPROCESSOR_HEARTBEAT;
}

int CWorker::OnReplayEvent(CIpcEvent* event)
{
    EventReset(event);
    CIpcBuffer* results = m_chain.m_drivers.empty() ? nullptr : m_chain.m_drivers.front()->reader.get();
    bool read = false;
    if (results && results->Lock())
    {
        MultiIPCBuffer& b = results->GetBuffer();
        if (m_replayEventBlock < 0)
            for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
                if (b.GetBlockType(i) == kReplayEventType)
                {
                    m_replayEventBlock = int(i);
                    break;
                }
        const uint32_t i = uint32_t(m_replayEventBlock);
        if (m_replayEventBlock >= 0 && i < b.GetBlockCount() && b.GetRecordCount(i) == 1 &&
            b.GetRecordSize(i) >= sizeof m_replayEventRecord && b.GetBlockSize(i) >= sizeof m_replayEventRecord)
        {
            std::memcpy(&m_replayEventRecord, b.GetRecordData(i, 0), sizeof m_replayEventRecord);
            read = true;
        }
        results->Unlock();
    }
    if (read)
        HandleReplayEventRecord();
    return STATE_LOOP_IDLE;
}

bool CWorker::CollectTriggerTimes()
{
    if (m_triggers.AnyUpdated())
        return false;
    bool updated = false;
    for (const auto& driver : m_chain.m_drivers)
    {
        CChildProcess* p = driver->process.get();
        if (!p || !driver->reader || !p->IsEventSet(EVT_UPDATE_READY, 0))
            continue;
        if (driver->reader->Lock())
        {
            MultiIPCBuffer& b = driver->reader->GetBuffer();
            SYSTEMTIME st{};
            constexpr uint32_t kStatus = Protocol::Index(Protocol::DriverResultBlock::kStatus);
            if (b.GetBlockCount() > kStatus && b.GetBlockType(kStatus) == kStatusType &&
                b.GetRecordCount(kStatus) == 1 && b.GetRecordSize(kStatus) >= sizeof st &&
                b.GetBlockSize(kStatus) >= sizeof st)
            {
                std::memcpy(&st, b.GetRecordData(kStatus, 0), sizeof st);
                const CRUXTime t = ToTime(st);
                if (t.IsValid())
                    for (const sSysDef& s : driver->systems)
                    {
                        m_triggers.MarkUpdated(s.id, t);
                        updated = true;
                    }
            }
            driver->reader->Unlock();
        }
        p->ResetEvent(EVT_UPDATE_READY);
    }
    if (updated)
    {
        for (const auto& tool : m_chain.m_calibrationTools)
            ControlProcess(tool->process.get(), CMD_RAW_UPDATE);
        SendCommandToDisplays(CMD_RAW_UPDATE);
        ControlProcess(Slot(eModuleRole::Proxy), CMD_RAW_UPDATE);
    }
    return updated;
}

bool CWorker::CollectReplayTriggerTimes()
{
    CIpcEvent* sys = ReplayEvent("EVT_SYS_");
    if (!EventSet(sys))
        return false;
    bool updated = false;
    CChildProcess* heightAiding = Slot(eModuleRole::HeightAidingDriver);
    for (const auto& driver : m_chain.m_drivers)
    {
        if (!driver->reader || (heightAiding && driver->process.get() == heightAiding))
            continue;
        if (!driver->reader->Lock())
            continue;
        MultiIPCBuffer& b = driver->reader->GetBuffer();
        for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
        {
            struct
            {
                SYSTEMTIME time;
                int32_t driverId;
            } record{};
            static_assert(sizeof record == 20);
            if (b.GetBlockType(i) != kStatusType || b.GetRecordCount(i) != 1 || b.GetRecordSize(i) < sizeof record ||
                b.GetBlockSize(i) < sizeof record)
                continue;
            std::memcpy(&record, b.GetRecordData(i, 0), sizeof record);
            const CRUXTime t = ToTime(record.time);
            if (!t.IsValid())
                continue;
            m_replayedRecordTime = record.time;
            // The systems the replayed data belongs to: those of the
            // recorded driver, as the driver list built in replay has them.
            const auto systems = m_replayDeviceMap.find(DriverNumberKey(record.driverId));
            if (systems == m_replayDeviceMap.end())
                continue;
            for (const int id : systems->second)
            {
                m_triggers.MarkUpdated(id, t);
                updated = true;
            }
        }
        driver->reader->Unlock();
    }
    EventReset(sys);
    if (updated)
    {
        for (const auto& tool : m_chain.m_calibrationTools)
            ControlProcess(tool->process.get(), CMD_RAW_UPDATE);
        SendCommandToDisplays(CMD_RAW_UPDATE);
        ControlProcess(Slot(eModuleRole::Proxy), CMD_RAW_UPDATE);
    }
    return updated;
}

int CWorker::CheckTriggerSystems()
{
    if (!m_triggers.SelectDue(Plan().computations, m_layouts.m_computationMap,
                              [this](int rate) { return EffectiveRate(rate); }))
        return STATE_LOOP_IDLE;
    ReadCurrentEpoch();
    TransferTriggerInfo(false);
    return STATE_PREPROCESSOR_TRIGGER;
}

void CWorker::TransferTriggerInfo(bool heartbeat)
{
    static const char* const kFunction = "CWorker::TransferTriggerInfo";
    if (!m_triggerInfo || !m_triggerInfo->Lock())
        return;
    const uint64_t counter = ++s_triggerCounter;
    const uint32_t active = uint32_t(m_layouts.m_computationMap.size());
    m_triggers.WriteTriggerInfo(m_triggerInfo->GetBuffer(), m_epoch.time, active);
    m_triggerInfo->Unlock();

    if (QLog::GetLevel() < QLog::Debug)
        return;
    using namespace Protocol;
    const CRUXTime now = GetCurrentUtcTime();
    const CCycleTriggers& t = m_triggers;
    QLog::LogText(QLog::Debug, std::string(80, '-'));
    QLog::Log(QLog::Debug, "%s AdjCount:  %2d %2d %12s (%s) %d", kFunction, int(t.m_dueOrder.size()), int(active),
              now.TimeOfDayToString(3).c_str(), heartbeat ? "Heartbeat" : "Trigger", int(counter));
    QLog::Log(QLog::Debug, "%s Trigger:   %2d %2d %12s (%s)", kFunction, int(TriggerInfoBlock::kLastTrigger),
              kFirstRecord, t.m_lastTrigger.TimeOfDayToString(3).c_str(),
              t.m_lastTrigger.ToIsoExtendedString().c_str());
    QLog::Log(QLog::Debug, "%s Heartbeat: %2d %2d %12s (%s)", kFunction, int(TriggerInfoBlock::kEpoch), kFirstRecord,
              t.m_lastHeartbeat.TimeOfDayToString(3).c_str(), t.m_lastHeartbeat.ToIsoExtendedString().c_str());
    int record = 0;
    for (int id : t.m_dueOrder)
    {
        ++record;
        const CAdjustDef* c = nullptr;
        for (int i = 0; i < Plan().computations.GetCount() && !c; ++i)
            if (Plan().computations.GetAt(i) && Plan().computations.GetAt(i)->GetId() == id)
                c = Plan().computations.GetAt(i);
        QLog::Log(QLog::Debug, "%s AdjId:     %2d %2d %2d  (%s)", kFunction, int(TriggerInfoBlock::kDueComputations),
                  record, id, c ? c->GetName().GetString() : "NULL");
        QLog::Log(QLog::Debug, "%s AdjTime:   %2d %2d %12s (%s)", kFunction, int(TriggerInfoBlock::kDueTimes), record,
                  t.m_dueTimes.at(id).TimeOfDayToString(3).c_str(), t.m_dueTimes.at(id).ToIsoExtendedString().c_str());
    }
}
} // namespace Rux::Worker

namespace Rux::Worker
{
void CWorker::HandleReplayEventRecord()
{
    switch (m_replayEventRecord.code)
    {
    case 1:
    case 2: {
        // A recorded start or split of a line: the replayed line is recorded
        // again by the modules that write lines. A database that continues
        // the previous one of its chain splits their files instead.
        const uint32_t flags = m_recording.m_batchEntry.m_flags;
        const int command =
            !(flags & CBatchEntry::kChained) || (flags & CBatchEntry::kChainFirst) ? CMD_RECORD : CMD_SPLIT;
        ControlProcess(Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld),
                       command);
        ControlProcess(Slot(eModuleRole::ResultOutDriver), command);
        m_doc.recording.WriteQualityReportEntry(kQualityReplayStarted);
        break;
    }
    case 3:
        // A reset of the recording's computations: repeated only where the
        // recording had a gap (the entry's heartbeat gaps, widened by 1 s).
        if (m_recording.m_batchEntry.IsInHeartbeatGap(CRUXTime(SystemTimeToMjdTime(m_replayEventRecord.time)), 1.0))
            ResetAll();
        break;
    default: break;
    }
}
} // namespace Rux::Worker

namespace Rux::Worker
{
void CWorker::ResetReplayRun()
{
    m_pacing.StartRun();
    m_epoch.time = {};
    m_epoch.value = 0;
    m_replayEventRecord = {};
    m_replayedRecordTime = {};
    m_replayEnded = false;
}

void CWorker::TakeReplaySettingsFromDoc()
{
    if (m_doc.runState.GetRunMode() == App::RunModeOnline)
        return;
    if (!LockDocument("CWorker::TakeReplaySettingsFromDoc", __LINE__, true))
        return;
    m_pacing.m_replayCycle = m_doc.requests.WorkerRequests().replayCycle;
    m_pacing.m_triggerRateOverride = m_doc.requests.WorkerRequests().maxTriggerFrequency;
    UnlockDocument("CWorker::TakeReplaySettingsFromDoc", __LINE__, true);
}

void CWorker::ClearCycleTriggers(bool invalidateTimes)
{
    m_triggers.Clear(invalidateTimes);
}
} // namespace Rux::Worker
