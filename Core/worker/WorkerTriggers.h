#pragma once
// What starts the next processing cycle: a fix, new data of a system that
// triggers a computation, a heartbeat epoch, and in replay the replay
// driver's events and the paced trigger that makes it play on. The triggers
// also fill "Trigger_Info", through which the pre-processor learns which
// computations are due and at which time, and keep the records the cycle
// reads on the way: the last fix, the current epoch and the replay driver's
// event record.
//
// CWorkerTriggers keeps the trigger table (CCycleTriggers) and those records.
// It commands and reads the modules of CModuleChain, takes the active
// computations from CModuleLayouts, the replay's pace and rate override from
// CReplayPacing, the replay range and batch entry from the recording (IReplayRecording) and
// the resets of a recorded reset from CModuleResets; the document, the run
// plan and the main window come through IWorkerContext, and the little that
// only the worker has through ITriggerHost. CWorker holds it; it runs on the
// worker thread (ReplayEnded may be read from any thread).
#include "Core/worker/CycleReads.h"
#include "Core/worker/CycleTriggers.h"
#include "Core/worker/ModuleChain.h"
#include "Core/worker/ModuleLayouts.h"
#include "Core/worker/ModuleResets.h"
#include "Core/worker/ProcessingCycle.h"
#include "Core/worker/ReplayPacing.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/ipc/ModuleResultRecords.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Rux::Worker
{
// What the triggers ask of the worker itself.
class ITriggerHost
{
public:
    // Whether the worker runs online (else it replays).
    virtual bool Online() const = 0;
    // The worker's exit event, which also ends the wait for the replay
    // driver (null when there is none).
    virtual HANDLE ExitEventHandle() const = 0;
    // Sleeps up to ms, returning early when the exit is requested.
    virtual void SleepUnlessExit(int ms) = 0;

protected:
    ~ITriggerHost() = default;
};

// The replay driver's event record: a recorded line start (1), line split
// (2) or reset of the computations (3), at its time.
#pragma pack(push, 4)
struct sReplayEventRecord
{
    SYSTEMTIME time;
    int32_t code;
};
#pragma pack(pop)
static_assert(sizeof(sReplayEventRecord) == 20);

class CWorkerTriggers : public sCycleStates, public ICycleTriggers
{
public:
    CWorkerTriggers(IWorkerContext& context, ITriggerHost& host, CModuleChain& chain, const CModuleLayouts& layouts,
                    CReplayPacing& pacing, IReplayRecording& recording, CModuleResets& resets)
        : m_context(context), m_host(host), m_chain(chain), m_layouts(layouts), m_pacing(pacing),
          m_recording(recording), m_resets(resets)
    {}
    CWorkerTriggers(const CWorkerTriggers&) = delete;
    CWorkerTriggers& operator=(const CWorkerTriggers&) = delete;

    // The buffers the worker makes at its start and hands over: "Trigger_Info"
    // (a buffer already made is kept), and the heartbeat's and the fix
    // generator's results (null when the module or its buffer is missing).
    bool HasTriggerInfo() const { return m_triggerInfo != nullptr; }
    void SetTriggerInfo(std::unique_ptr<CIpcBuffer> buffer) { m_triggerInfo = std::move(buffer); }
    void SetResultReaders(std::unique_ptr<CIpcBuffer> heartbeat, std::unique_ptr<CIpcBuffer> fix);
    // The systems of each recorded driver, as the driver list built in replay
    // has them (by driver number key).
    void SetReplayDevices(std::map<int, std::vector<int>> devices) { m_replayDeviceMap = std::move(devices); }
    // Lets the buffers go (the worker's clean-up).
    void ReleaseBuffers();

    // The wait for what starts a cycle: the next state.
    int WaitForDriverTrigger() override;
    // The replay trigger after its pacing wait: the next state.
    int ReplayPacing() override;
    // A fix, a heartbeat or a replay event that was signalled (event null:
    // the module's own update-ready event); the next state.
    int OnFixReady(CIpcEvent* event);
    int OnHeartbeat(CIpcEvent* event);
    int OnReplayEvent(CIpcEvent* event);
    // Marks the trigger systems with new data (online: the drivers whose
    // update-ready event is set; replay: the replay driver's status records);
    // true when any was marked.
    bool CollectTriggerTimes();
    bool CollectReplayTriggerTimes();
    // The due computations from the marks: STATE_PREPROCESSOR_TRIGGER when
    // any is due ("Trigger_Info" then written), else idle.
    int CheckTriggerSystems();
    void TransferTriggerInfo(bool heartbeat);
    // The epoch record of the heartbeat's results (replay: the replay
    // driver's).
    void ReadCurrentEpoch();
    // Acts on the replay event record just read (recording marks, resets).
    void HandleReplayEventRecord();
    // Pushes the last fix and the epoch into the document's results; 0 when
    // the document mutex was refused.
    int TransferFixInfoToDoc();
    // A new replay run: the pace, the records and the end-of-data flag
    // start afresh.
    void ResetReplayRun();
    // Copies the document's replay cycle setting and trigger-rate override
    // (replay only; kept when the document mutex is refused).
    void TakeReplaySettingsFromDoc();
    // Empties the trigger table; `invalidateTimes` also forgets the last
    // heartbeat and trigger times.
    void ClearCycleTriggers(bool invalidateTimes) { m_table.Clear(invalidateTimes); }
    // The trigger rate of a computation with the replay override applied.
    double EffectiveRate(int rate) const;

    // The trigger table, the due computations and the last trigger and
    // heartbeat times.
    CCycleTriggers& Table() { return m_table; }
    // The records the cycle keeps: the last fix, the current epoch and the
    // replay driver's event record.
    Rux::Results::sFixResult& FixRecord() { return m_fixRecord; }
    const Rux::Results::sFixResult& FixRecord() const { return m_fixRecord; }
    const sCycleEpoch& Epoch() const { return m_epoch; }
    sReplayEventRecord& ReplayEventRecord() { return m_replayEventRecord; }
    // Set when the replay driver reported the end of its data.
    bool ReplayEnded() const { return m_replayEnded; }

private:
    IWorkerContext& m_context;
    ITriggerHost& m_host;
    CModuleChain& m_chain;
    const CModuleLayouts& m_layouts;
    CReplayPacing& m_pacing;
    IReplayRecording& m_recording;
    CModuleResets& m_resets;

    CCycleTriggers m_table;
    Rux::Results::sFixResult m_fixRecord{};
    sReplayEventRecord m_replayEventRecord{};
    sCycleEpoch m_epoch;
    // The time of the latest replayed record (status record or epoch).
    SYSTEMTIME m_replayedRecordTime{};
    std::atomic<bool> m_replayEnded{false};
    // Counts the writes of "Trigger_Info" in the log, across runs.
    static inline std::atomic<uint64_t> s_triggerCounter{0};
    std::unique_ptr<CIpcBuffer> m_triggerInfo;
    // Trigger_Info could not be laid out for the due computations (told once
    // until it is).
    bool m_triggerLayoutRefused = false;
    std::unique_ptr<CIpcBuffer> m_heartbeatResults, m_fixResults;
    // The replay driver's event-record block (0-based), found once; -1 unknown.
    int m_replayEventBlock = -1;
    std::map<int, std::vector<int>> m_replayDeviceMap;
};
} // namespace Rux::Worker
