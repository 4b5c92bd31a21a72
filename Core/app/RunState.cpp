/*
 * Carries requests from the program to its worker and keeps the reports that travel back. A
 * request is ORed into the mask first, then the cycle event wakes the worker, and the caller waits
 * a limited time on the ready event. Texts, the waiting split and the remote outcome share one
 * mutex, while the time a split was asked for has its own. Once the events are closed, a request
 * only marks the mask.
 */
#include "Core/app/RunState.h"

#include <thread>
#include <utility>
#include <unistd.h>

#include "Core/app/SessionCommands.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/NamedObjects.h"

namespace Rux::App
{
// The three named events shared with the worker, named after this process.
class CRunState::CEvents
{
public:
    explicit CEvents(const CRunState& state)
        : cycle(CString(state.CycleEventName().c_str())), cycleReady(CString(state.CycleReadyEventName().c_str())),
          key(CString(state.KeyEventName().c_str()))
    {}
    CIpcEvent cycle;
    CIpcEvent cycleReady;
    CIpcEvent key;
};

// The events are built from *this while the object is still under construction. That works because
// the three name functions use only the process id; a name that read a member declared after
// m_events would read it before its initialisation.
CRunState::CRunState(std::function<sBatchRunState&()> batch)
    : m_batch(std::move(batch)), m_events(std::make_unique<CEvents>(*this))
{}

// Defined here, where CEvents is complete: the unique_ptr could not delete it from the header,
// which only declares the class.
CRunState::~CRunState() = default;

// Returns a copy made under the lock, since the other thread may replace the text at any moment.
std::string CRunState::UnwrittenRecording() const
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    return m_unwrittenRecording;
}

void CRunState::SetUnwrittenRecording(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    m_unwrittenRecording = path;
}

std::string CRunState::StalledRecording() const
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    return m_stalledRecording;
}

void CRunState::SetStalledRecording(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    m_stalledRecording = text;
}

std::string CRunState::UnansweredModule() const
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    return m_unansweredModule;
}

void CRunState::SetUnansweredModule(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    m_unansweredModule = text;
}

CRunState::sWaitingSplit CRunState::WaitingSplit() const
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    return m_waitingSplit;
}

void CRunState::SetWaitingSplit(const std::string& written, const std::string& next)
{
    // Both names change under one lock, so a reader never pairs a new part with the previous next
    // one.
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    m_waitingSplit = {written, next};
}

void CRunState::AwaitRemoteOutcome(int code)
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    m_awaitedRemoteCode = code;
    // An outcome nobody took is dropped here, so it cannot be mistaken for the answer to the new
    // command.
    m_remoteOutcome.reset();
}

void CRunState::SetRemoteOutcome(int code, bool taken, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    // While 7 is awaited, an outcome for 5 is ignored; the first for 7 is stored and sets the
    // awaited code to 0, so a second for 7 is ignored too. Code 0 needs its own test because it
    // would match the idle state.
    if (code == 0 || code != m_awaitedRemoteCode)
        return;
    m_awaitedRemoteCode = 0;
    m_remoteOutcome = Worker::sRemoteOutcome{code, taken, reason};
}

// Competes with SetRemoteOutcome for the same awaited code: whichever comes first wins. The fourth
// value, true, tells this outcome from a plain refusal.
void CRunState::SetRemoteOutcomeLate(int code, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    if (code == 0 || code != m_awaitedRemoteCode)
        return;
    m_awaitedRemoteCode = 0;
    m_remoteOutcome = Worker::sRemoteOutcome{code, false, reason, true};
}

std::optional<Worker::sRemoteOutcome> CRunState::TakeRemoteOutcome()
{
    std::lock_guard<std::mutex> lock(m_unwrittenMutex);
    return std::exchange(m_remoteOutcome, std::nullopt);
}

bool CRunState::IsAutoExit() const
{
    return m_batch().closeAfterBatch || m_autoExit.load();
}

void CRunState::SetAutoExit(bool on)
{
    m_autoExit = on;
    // Both switches are written because IsAutoExit accepts either: clearing only one could leave
    // the automatic exit on.
    m_batch().closeAfterBatch = on;
}

void CRunState::SetReplayProgress(const sReplayProgress& progress)
{
    m_replayProgress = progress.percent;
    m_replaySpeed = progress.speed;
    m_replayRemaining = progress.remaining;
}

std::optional<CRUXTime> CRunState::TakeSplitAskedAt()
{
    std::lock_guard<std::mutex> hold(m_splitAskedMutex);
    return std::exchange(m_splitAskedAt, std::nullopt);
}

void CRunState::RequestWorker(WorkerRequest requests)
{
    PassOnWorkerChange(requests);
    // Kept once the worker has the request: it passes the settings on meanwhile.
    if (Has(requests, Worker::kSettingsRequests) && m_keepSettings)
        m_keepSettings();
}

void CRunState::PassOnWorkerChange(WorkerRequest requests)
{
    if (Has(requests, WorkerRequest::SplitRecording))
    {
        // Stamped before the request can be taken, and kept from the first
        // asking while the worker has not made the split.
        std::lock_guard<std::mutex> hold(m_splitAskedMutex);
        if (!m_splitAskedAt)
            m_splitAskedAt = GetCurrentUtcTime();
    }
    // Both 32-bit request words live in one 64-bit atomic: the OR of either
    // half can never interleave with the worker's take-and-clear.
    m_requests.fetch_or(RequestBits(requests));
    // Null after CloseEvents: the bits are then in the mask, but nothing is signalled or waited
    // for.
    if (m_events)
    {
        if (m_events->cycle.GetHandle())
        {
            SetEvent(m_events->cycle.GetHandle());
            std::this_thread::yield();
        }
        if (HANDLE ready = m_events->cycleReady.GetHandle())
        {
            // The ready event is cleared after a successful wait so that the next request waits
            // for a new signal. On a timeout the call simply returns.
            if (Rux::Win32::WaitForSingleObject(ready, kRequestTakenWaitMs) == WAIT_OBJECT_0)
                ResetEvent(ready);
        }
    }
}

std::string CRunState::CycleEventName() const
{
    // The process id keeps two running instances apart: process 4711 uses CYCLE_UI_4711.
    return "CYCLE_UI_" + std::to_string(::getpid());
}
std::string CRunState::CycleReadyEventName() const
{
    return "CYCLE_UI_READY_" + std::to_string(::getpid());
}
std::string CRunState::KeyEventName() const
{
    return "EVT_KEY_" + std::to_string(::getpid());
}

CIpcEvent& CRunState::KeyEvent()
{
    // Needs the events to be open, and the reference ends with CloseEvents.
    return m_events->key;
}

void CRunState::CloseEvents()
{
    m_events.reset();
}
} // namespace Rux::App
