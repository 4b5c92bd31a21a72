// What starts the next processing cycle (see WorkerTriggers.h).
#include "Core/worker/WorkerTriggers.h"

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
// Chooses the state the loop enters next and gathers the records that state works with. Online it
// polls the fix generator, the drivers and the heartbeat in that order; in replay it waits for the
// replay driver and then looks at the named replay events. Records are copied out of the shared
// buffers under their locks, and system times become marks in the trigger table. The computations
// found due are written to Trigger_Info before a pre-processor state is returned. A record that
// cannot be read leaves the previous one in place.
constexpr uint32_t kStatusType = Protocol::kTypeDriverStatus;
// The quality-report entry of a database replay that starts.
constexpr int kQualityReplayStarted = 3;
constexpr uint32_t kReplayEventType = Protocol::kTypeReplayEvent;
constexpr DWORD kReplayWaitMs = 500;
constexpr int kPacingSliceMs = 10;

// Polls without waiting. A missing event or handle counts as not set, so callers can pass the
// result of a lookup directly; resetting the event is left to them.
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

double CWorkerTriggers::EffectiveRate(int rate) const
{
    return m_pacing.EffectiveRate(rate, m_host.Online());
}

void CWorkerTriggers::SetResultReaders(std::unique_ptr<CIpcBuffer> heartbeat, std::unique_ptr<CIpcBuffer> fix)
{
    m_heartbeatResults = std::move(heartbeat);
    m_fixResults = std::move(fix);
}

// After this, TransferTriggerInfo returns at its null check, and online ReadCurrentEpoch keeps the
// epoch it read last.
void CWorkerTriggers::ReleaseBuffers()
{
    m_heartbeatResults.reset();
    m_fixResults.reset();
    m_triggerInfo.reset();
}

int CWorkerTriggers::ReplayPacing()
{
    // The planned wait is slept off in slices with a return to the idle state after each, so the
    // loop comes round during a long pause. The trigger is sent only when no wait is left.
    if (const int wait = m_pacing.TakeWait(kPacingSliceMs); wait > 0)
    {
        m_host.SleepUnlessExit(wait);
        return STATE_LOOP_IDLE;
    }
    m_pacing.PlanNextWait();
    CChildProcess* replay = m_chain.Slot(eModuleRole::DbInDriver);
    // A trigger the module's locked buffer kept out was not sent: waited
    // for, it would never be answered. It is sent again at the next pass.
    if (!m_chain.ControlProcess(replay, CMD_TRIGGER) && replay && !replay->LastCommandWritten())
        return STATE_LOOP_IDLE;
    // A command that was written but not answered is counted as well, since only an unwritten one
    // turns back above.
    m_pacing.CountTrigger();
    return STATE_DRIVER_TRIGGER_WAIT;
}

int CWorkerTriggers::WaitForDriverTrigger()
{
    if (m_host.Online())
    {
        // A ready fix returns at once. The driver and heartbeat events are not touched then, so
        // they stay set and are found on a later call.
        CChildProcess* fix = m_chain.Slot(eModuleRole::FixGenerator);
        if (fix && fix->IsEventSet(EVT_UPDATE_READY, 0))
            return OnFixReady(nullptr);
        // New data alone does not start a cycle: when systems were marked but no computation is
        // due, control falls through to the heartbeat.
        if (CollectTriggerTimes() && CheckTriggerSystems() == STATE_PREPROCESSOR_TRIGGER)
            return STATE_PREPROCESSOR_TRIGGER;
        CChildProcess* heartbeat = m_chain.Slot(eModuleRole::Heartbeat);
        if (heartbeat && heartbeat->IsEventSet(EVT_UPDATE_READY, 0))
            return OnHeartbeat(nullptr);
        return STATE_LOOP_IDLE;
    }

    CChildProcess* replay = m_chain.Slot(eModuleRole::DbInDriver);
    if (!replay)
        return STATE_LOOP_IDLE;
    {
        // The exit event ends the wait as well: the idle state serves it.
        HANDLE handles[2] = {replay->GetEventHandle(EVT_UPDATE_READY), m_host.ExitEventHandle()};
        // Without an exit event the count drops to 1, so the null handle is never passed. If both
        // events are set, the lower index wins and the replay data is served first.
        const DWORD r = Rux::Win32::WaitForMultipleObjects(handles[1] ? 2 : 1, handles, FALSE, kReplayWaitMs);
        if (r == WAIT_OBJECT_0 + 1)
            return STATE_LOOP_IDLE;
        // A timeout stays in the waiting state, so no second trigger is sent while the first is
        // still being worked on.
        if (r != WAIT_OBJECT_0)
            return STATE_DRIVER_TRIGGER_WAIT;
        replay->ResetEvent(EVT_UPDATE_READY);
    }
    // A recorded line start or reset is acted on before the other events of the same update. It
    // never selects a state itself, so the returned value is dropped.
    if (CIpcEvent* db = m_chain.ReplayEvent("EVT_DB_"); EventSet(db))
        OnReplayEvent(db);

    int candidate = STATE_LOOP_IDLE;
    for (const auto& e : m_chain.ReplayEvents())
    {
        const std::string name = e->GetName().GetString();
        if (name.rfind("EVT_MBE_UPDATE_", 0) != 0 && name.rfind("EVT_SSS_UPDATE_", 0) != 0)
            continue;
        // The loop does not stop at the first hit: each matching event that is set gets reset, and
        // together they give one multibeam candidate.
        if (EventSet(e.get()))
        {
            EventReset(e.get());
            candidate = STATE_MULTIBEAMER_TRIGGER;
        }
    }
    if (candidate == STATE_LOOP_IDLE)
    {
        // The first source that is set wins and the later ones stay signalled. If system times
        // were marked but nothing is due, the candidate remains idle and the heartbeat is left for
        // a later pass.
        if (CIpcEvent* fix = m_chain.ReplayEvent("EVT_FIX_"); EventSet(fix))
            candidate = OnFixReady(fix);
        else if (CollectReplayTriggerTimes())
            candidate = CheckTriggerSystems();
        else if (CIpcEvent* hb = m_chain.ReplayEvent("EVT_HB_"); EventSet(hb))
            candidate = OnHeartbeat(hb);
    }
    if (candidate == STATE_LOOP_IDLE)
    {
        // The end of the data is looked at only when nothing else was found, so whatever came with
        // the last update is processed before the replay counts as ended.
        if (CIpcEvent* eof = m_chain.ReplayEvent("EVT_EOF_"); EventSet(eof))
        {
            m_replayEnded = true;
            m_recording.StopRecording();
            EventReset(eof);
        }
        return STATE_LOOP_IDLE;
    }
    const CRUXTime replayed = ToTime(m_replayedRecordTime);
    // The range check can still drop the candidate, whose event has been reset by now. With result
    // 0 a heartbeat goes on as STATE_PREPROCESSOR_HEARTBEAT while a multibeam update becomes idle;
    // with 1 both go on; 2 also stops the recording.
    switch (m_recording.CheckReplayRange(m_fixRecord.fixNumber, replayed))
    {
    case 0: return candidate == STATE_MULTIBEAMER_TRIGGER ? STATE_LOOP_IDLE : candidate;
    case 1: return candidate;
    case 2: m_recording.StopRecording(); return STATE_LOOP_IDLE;
    default: return STATE_LOOP_IDLE;
    }
}

int CWorkerTriggers::OnFixReady(CIpcEvent* event)
{
    if (event)
        EventReset(event);
    else if (CChildProcess* fix = m_chain.Slot(eModuleRole::FixGenerator))
        fix->ResetEvent(EVT_UPDATE_READY);
    // In replay the first driver of the chain delivers the fix through its own reader, so the fix
    // generator's buffer is not used.
    CIpcBuffer* results = m_host.Online()
                              ? m_fixResults.get()
                              : (m_chain.Drivers().empty() ? nullptr : m_chain.Drivers().front()->reader.get());
    bool read = false;
    if (results && results->Lock())
    {
        MultiIPCBuffer& b = results->GetBuffer();
        constexpr uint32_t kFix = Protocol::Index(Results::kFixBlock);
        // The copy below takes a whole sFixResult, so block count, type and sizes must fit first;
        // otherwise the previous fix stays.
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
        // The order matters: the epoch is stored together with the fix, and the window is told
        // last so that it finds the new values in the document.
        ReadCurrentEpoch();
        TransferFixInfoToDoc();
        m_context.PostMessageToFrame(eFrameNotification::Fix, 0);
    }
    // The state is returned even when no record was read; the cycle then works with the fix kept
    // from before.
    return STATE_POSITIONSKEWER_FIXUPDATE;
}

int CWorkerTriggers::TransferFixInfoToDoc()
{
    // With the lock refused, the document keeps its previous fix information.
    if (!m_context.LockDocument("CWorker::TransferFixInfoToDoc", __LINE__, true))
        return 0;
    App::sFixInformation info;
    static_assert(sizeof m_fixRecord == sizeof info.fix);
    std::memcpy(info.fix.data(), &m_fixRecord, sizeof m_fixRecord);
    info.epoch = m_epoch.time;
    info.epochValue = m_epoch.value;
    m_context.Results().fixInformation = info;
    m_context.UnlockDocument("CWorker::TransferFixInfoToDoc", __LINE__, true);
    return 1;
}

void CWorkerTriggers::ReadCurrentEpoch()
{
    CIpcBuffer* results = m_heartbeatResults.get();
    // Replay takes the epoch from the first driver's reader, and falls back to the heartbeat's
    // buffer when there is no such reader.
    if (!m_host.Online() && !m_chain.Drivers().empty() && m_chain.Drivers().front()->reader)
        results = m_chain.Drivers().front()->reader.get();
    // On this return m_epoch is unchanged, so callers go on with the epoch read before.
    if (!results || !results->Lock())
        return;
    ReadEpochRecord(results->GetBuffer(), m_epoch.time, m_epoch.value);
    results->Unlock();
}

int CWorkerTriggers::OnHeartbeat(CIpcEvent* event)
{
    if (event)
        EventReset(event);
    else if (CChildProcess* heartbeat = m_chain.Slot(eModuleRole::Heartbeat))
        heartbeat->ResetEvent(EVT_UPDATE_READY);
    ReadCurrentEpoch();
    // Counted ahead of the duplicate test below, so the pacing also sees epochs that start no
    // cycle.
    m_pacing.CountEpoch(m_epoch.time);
    const CRUXTime epoch = ToTime(m_epoch.time);
    if (!m_host.Online())
        m_replayedRecordTime = m_epoch.time;
    CRUXTime& lastHeartbeat = m_table.m_lastHeartbeat;
    // Epochs too close to the last accepted one are ignored, in either direction: a difference of
    // 0.4 goes back to idle, one of 1.0 passes. If either time is invalid the test is skipped,
    // which lets the first heartbeat through.
    if (lastHeartbeat.IsValid() && epoch.IsValid() && std::fabs(epoch - lastHeartbeat) < 1.0)
        return STATE_LOOP_IDLE;
    lastHeartbeat = epoch;
    TransferTriggerInfo(true);
    return STATE_PREPROCESSOR_HEARTBEAT;
}

int CWorkerTriggers::OnReplayEvent(CIpcEvent* event)
{
    EventReset(event);
    CIpcBuffer* results = m_chain.Drivers().empty() ? nullptr : m_chain.Drivers().front()->reader.get();
    bool read = false;
    if (results && results->Lock())
    {
        MultiIPCBuffer& b = results->GetBuffer();
        // The block is searched for once and its index kept for later events, so its position in
        // the buffer must not change during the life of this object.
        if (m_replayEventBlock < 0)
            for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
                if (b.GetBlockType(i) == kReplayEventType)
                {
                    m_replayEventBlock = int(i);
                    break;
                }
        const uint32_t i = uint32_t(m_replayEventBlock);
        // The sign test has to come along with the range test, because -1 turns into a very large
        // number in the unsigned index.
        if (m_replayEventBlock >= 0 && i < b.GetBlockCount() && b.GetRecordCount(i) == 1 &&
            b.GetRecordSize(i) >= sizeof m_replayEventRecord && b.GetBlockSize(i) >= sizeof m_replayEventRecord)
        {
            std::memcpy(&m_replayEventRecord, b.GetRecordData(i, 0), sizeof m_replayEventRecord);
            read = true;
        }
        results->Unlock();
    }
    // Handled after the unlock, since it sends commands to other modules and the driver's buffer
    // should not stay locked meanwhile.
    if (read)
        HandleReplayEventRecord();
    return STATE_LOOP_IDLE;
}

bool CWorkerTriggers::CollectTriggerTimes()
{
    // While earlier marks are still pending, no driver is looked at. Their events stay set and are
    // collected once the table has no updated marks.
    if (m_table.AnyUpdated())
        return false;
    bool updated = false;
    for (const auto& driver : m_chain.Drivers())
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
                // One status time serves every system of the driver; an invalid time marks none of
                // them.
                if (t.IsValid())
                    for (const sSysDef& s : driver->systems)
                    {
                        m_table.MarkUpdated(s.id, t);
                        updated = true;
                    }
            }
            driver->reader->Unlock();
        }
        p->ResetEvent(EVT_UPDATE_READY);
    }
    // Sent once per pass, however many drivers had new data, and after their buffers have been
    // unlocked.
    if (updated)
    {
        for (const auto& tool : m_chain.CalibrationTools())
            m_chain.ControlProcess(tool->process.get(), CMD_RAW_UPDATE);
        m_chain.SendCommandToDisplays(CMD_RAW_UPDATE);
        m_chain.ControlProcess(m_chain.Slot(eModuleRole::Proxy), CMD_RAW_UPDATE);
    }
    return updated;
}

bool CWorkerTriggers::CollectReplayTriggerTimes()
{
    CIpcEvent* sys = m_chain.ReplayEvent("EVT_SYS_");
    if (!EventSet(sys))
        return false;
    bool updated = false;
    CChildProcess* heightAiding = m_chain.Slot(eModuleRole::HeightAidingDriver);
    for (const auto& driver : m_chain.Drivers())
    {
        // The null test on heightAiding is needed: without it, a driver without a process would
        // equal a missing height-aiding module and be skipped.
        if (!driver->reader || (heightAiding && driver->process.get() == heightAiding))
            continue;
        if (!driver->reader->Lock())
            continue;
        MultiIPCBuffer& b = driver->reader->GetBuffer();
        // All blocks are searched, because one replay reader can carry the status records of
        // several recorded drivers, each with its own id.
        for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
        {
            struct
            {
                SYSTEMTIME time;
                int32_t driverId;
            } record{};
            // SYSTEMTIME takes 16 bytes and the id 4; padding would break the raw copy below.
            static_assert(sizeof record == 20);
            if (b.GetBlockType(i) != kStatusType || b.GetRecordCount(i) != 1 || b.GetRecordSize(i) < sizeof record ||
                b.GetBlockSize(i) < sizeof record)
                continue;
            std::memcpy(&record, b.GetRecordData(i, 0), sizeof record);
            const CRUXTime t = ToTime(record.time);
            if (!t.IsValid())
                continue;
            // Set before the device lookup, so the range check has a time even when the recorded
            // driver is unknown. Of several valid records the last one read counts.
            m_replayedRecordTime = record.time;
            // The systems the replayed data belongs to: those of the
            // recorded driver, as the driver list built in replay has them.
            const auto systems = m_replayDeviceMap.find(DriverNumberKey(record.driverId));
            if (systems == m_replayDeviceMap.end())
                continue;
            for (const int id : systems->second)
            {
                m_table.MarkUpdated(id, t);
                updated = true;
            }
        }
        driver->reader->Unlock();
    }
    EventReset(sys);
    if (updated)
    {
        for (const auto& tool : m_chain.CalibrationTools())
            m_chain.ControlProcess(tool->process.get(), CMD_RAW_UPDATE);
        m_chain.SendCommandToDisplays(CMD_RAW_UPDATE);
        m_chain.ControlProcess(m_chain.Slot(eModuleRole::Proxy), CMD_RAW_UPDATE);
    }
    return updated;
}

int CWorkerTriggers::CheckTriggerSystems()
{
    // Rates reach the selection through EffectiveRate, so a replay override also decides what is
    // due.
    if (!m_table.SelectDue(m_context.Plan().computations, m_layouts.ActiveComputations(),
                           [this](int rate) { return EffectiveRate(rate); }))
        return STATE_LOOP_IDLE;
    // The epoch must be read first, because TransferTriggerInfo writes it into Trigger_Info.
    ReadCurrentEpoch();
    TransferTriggerInfo(false);
    return STATE_PREPROCESSOR_TRIGGER;
}

void CWorkerTriggers::TransferTriggerInfo(bool heartbeat)
{
    static const char* const kFunction = "CWorker::TransferTriggerInfo";
    if (!m_triggerInfo || !m_triggerInfo->Lock())
        return;
    // Incremented only once the buffer is locked, so passes without a buffer or lock leave no gap
    // in the logged numbers.
    const uint64_t counter = ++s_triggerCounter;
    const uint32_t active = uint32_t(m_layouts.ActiveComputations().size());
    std::string why;
    const bool laidOut = m_table.WriteTriggerInfo(m_triggerInfo->GetBuffer(), m_epoch.time, active, &why);
    m_triggerInfo->Unlock();
    // Told once until a cycle lays the blocks out again.
    if (!laidOut && !m_triggerLayoutRefused)
        QLog::Log(QLog::Error,
                  "%s: Trigger_Info cannot make room for %u due computations: %s; the cycles go on with the room "
                  "it has, and it is tried again at every cycle",
                  kFunction, active, why.c_str());
    m_triggerLayoutRefused = !laidOut;

    // Everything below only writes the log, so the method leaves here unless debug output is on.
    if (QLog::GetLevel() < QLog::Debug)
        return;
    using namespace Protocol;
    const CRUXTime now = GetCurrentUtcTime();
    const CCycleTriggers& t = m_table;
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
        // The search ends at the first definition with this id; an id that the plan does not have
        // is logged as "NULL".
        for (int i = 0; i < m_context.Plan().computations.GetCount() && !c; ++i)
            if (m_context.Plan().computations.GetAt(i) && m_context.Plan().computations.GetAt(i)->GetId() == id)
                c = m_context.Plan().computations.GetAt(i);
        QLog::Log(QLog::Debug, "%s AdjId:     %2d %2d %2d  (%s)", kFunction, int(TriggerInfoBlock::kDueComputations),
                  record, id, c ? c->GetName().GetString() : "NULL");
        // at() throws for a missing key, so the table must hold a due time for every id in
        // m_dueOrder.
        QLog::Log(QLog::Debug, "%s AdjTime:   %2d %2d %12s (%s)", kFunction, int(TriggerInfoBlock::kDueTimes), record,
                  t.m_dueTimes.at(id).TimeOfDayToString(3).c_str(), t.m_dueTimes.at(id).ToIsoExtendedString().c_str());
    }
}

void CWorkerTriggers::HandleReplayEventRecord()
{
    switch (m_replayEventRecord.code)
    {
    case 1:
    case 2: {
        // A recorded start or split of a line: the replayed line is recorded
        // again by the modules that write lines. A database that continues
        // the previous one of its chain splits their files instead.
        const uint32_t flags = m_recording.BatchEntry().m_flags;
        // An entry that is not chained, or is the first of its chain, gives CMD_RECORD; a chained
        // entry further on gives CMD_SPLIT.
        const int command =
            !(flags & CBatchEntry::kChained) || (flags & CBatchEntry::kChainFirst) ? CMD_RECORD : CMD_SPLIT;
        // The Multibeam slot takes precedence, and MultibeamOld is commanded only when that slot
        // is empty.
        m_chain.ControlProcess(m_chain.Slot(eModuleRole::Multibeam) ? m_chain.Slot(eModuleRole::Multibeam)
                                                                    : m_chain.Slot(eModuleRole::MultibeamOld),
                               command);
        m_chain.ControlProcess(m_chain.Slot(eModuleRole::ResultOutDriver), command);
        m_context.Document().recording.WriteQualityReportEntry(kQualityReplayStarted);
        break;
    }
    case 3:
        // A reset of the recording's computations: repeated only where the
        // recording had a gap (the entry's heartbeat gaps, widened by 1 s).
        if (m_recording.BatchEntry().IsInHeartbeatGap(CRUXTime(SystemTimeToMjdTime(m_replayEventRecord.time)), 1.0))
            m_resets.ResetAll();
        break;
    default: break;
    }
}

// The trigger table, the device map and the found event block are not touched here; the table is
// emptied separately through ClearCycleTriggers.
void CWorkerTriggers::ResetReplayRun()
{
    m_fixRecord = {};
    m_pacing.StartRun();
    m_epoch.time = {};
    m_epoch.value = 0;
    m_replayEventRecord = {};
    m_replayedRecordTime = {};
    m_replayEnded = false;
}

void CWorkerTriggers::TakeReplaySettingsFromDoc()
{
    if (m_context.Document().runState.GetRunMode() == App::RunModeOnline)
        return;
    if (!m_context.LockDocument("CWorker::TakeReplaySettingsFromDoc", __LINE__, true))
        return;
    // Both settings are taken under one lock, so the pacing gets a cycle and a rate override that
    // belong together.
    m_pacing.SetReplayCycle(m_context.Document().requests.WorkerRequests().replayCycle);
    m_pacing.SetTriggerRateOverride(m_context.Document().requests.WorkerRequests().maxTriggerFrequency);
    m_context.UnlockDocument("CWorker::TakeReplaySettingsFromDoc", __LINE__, true);
}

} // namespace Rux::Worker
