#pragma once
// A worker running on its own thread over a chain of stand-ins, as the
// application runs it: the states it enters are recorded with their times,
// and the exit is asked for through the exit event. It runs on any document
// that can prepare the run's survey and hand the worker its view.
#include "Core/worker/WorkerThread.h"
#include "Core/worker/tests/worker_fixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace worker_run_fixture
{
using Clock = std::chrono::steady_clock;

struct sStateEntry
{
    int state;
    Clock::time_point at;
};

// The cycles as state sequences, from the state that starts them to the idle
// state that ends them.
std::vector<std::vector<int>> SplitCycles(const std::vector<int>& states);

// How a run prepares its document (given the run mode): the survey with one
// computation (id 9, triggered by system 1 at every new time) and an exit
// time-out of 1.5 s; and how the worker is handed the document.
template <class Document> struct RunDocument;

template <class Document> class WorkerRunOf
{
public:
    // A survey with one computation (id 9, triggered by system 1 at every new
    // time) over stand-ins; `adjust` may change the configuration (remove
    // roles, add stand-in options) before the start. Without a transcript
    // the stand-ins write no file per command (measurements).
    explicit WorkerRunOf(int runMode, const std::function<void(Rux::Worker::sModuleConfig&)>& adjust = {},
                         bool withTranscript = true)
    {
        // The application keeps its own handle on the exit event; an event
        // left set by an earlier run is cleared.
        m_exitEvent = std::make_unique<CIpcEvent>(CString(Rux::Worker::CycleExitEventName().c_str()));
        Rux::Win32::ResetEvent(m_exitEvent->GetHandle());
        char tmpl[] = "/tmp/rux-run-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        transcript = m_dir + "/transcript.txt";
        RunDocument<Document>::Prepare(doc, runMode);
        start.config = Rux::Worker::UniformModuleConfig(worker_fixture::StandInFolder(), worker_fixture::StandInName(),
                                                        withTranscript ? "--transcript " + transcript : "");
        if (adjust)
            adjust(start.config);
        start.catalogue = std::make_shared<worker_fixture::StandInCatalogue>(withTranscript ? transcript : "");
        start.timings.timeSyncSettleMs = 300;
        start.timings.replaySettleMs = 100;
        start.timings.closeWaitMs = 500;
        start.timings.organizerExitWaitMs = 1500;
        start.onState = [this](const Rux::Worker::CWorker&, int state) {
            std::lock_guard<std::mutex> g(m_mutex);
            if (recordStates)
                m_states.push_back({state, Clock::now()});
            if (exitInState >= 0 && state == exitInState && !m_exitAsked)
            {
                m_exitAsked = true;
                m_exitAskedAt = Clock::now();
                m_statesAtExit = m_states.size();
                SetExitEvent();
            }
        };
        start.onStarted = [this](Rux::Worker::CWorker& w) {
            {
                std::lock_guard<std::mutex> g(m_mutex);
                for (CChildProcess* p : w.Chain().AllModules())
                    m_processIds.push_back(p->GetProcessId());
                m_worker = &w;
            }
            if (onStarted)
                onStarted(w);
            m_started = true;
            m_startedAt = Clock::now();
        };
    }
    ~WorkerRunOf()
    {
        if (m_thread.joinable())
        {
            SetExitEvent();
            m_thread.join();
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    void Start()
    {
        m_thread = std::thread([this] {
            Rux::Worker::ThreadProc(RunDocument<Document>::View(doc), start);
            std::lock_guard<std::mutex> g(m_mutex);
            m_worker = nullptr;
            m_done = true;
            m_doneAt = Clock::now();
            m_doneSignal.notify_all();
        });
    }
    // Waits until the loop runs (the chain has started).
    bool WaitStarted(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto end = Clock::now() + limit;
        while (!m_started && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_started;
    }
    void RequestExit()
    {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_exitAsked = true;
            m_exitAskedAt = Clock::now();
            m_statesAtExit = m_states.size();
        }
        SetExitEvent();
    }
    // True when the worker thread returned within the limit (then joined).
    bool WaitEnded(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> g(m_mutex);
        if (!m_doneSignal.wait_for(g, limit, [this] { return m_done; }))
            return false;
        g.unlock();
        m_thread.join();
        return true;
    }
    std::vector<int> States()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        std::vector<int> s;
        for (const auto& e : m_states)
            s.push_back(e.state);
        return s;
    }
    // The states entered before the exit was asked (all while it was not):
    // a cycle that the exit cut short is then still open, and SplitCycles
    // leaves it out.
    std::vector<int> StatesBeforeExit()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        const size_t count = m_exitAsked ? m_statesAtExit : m_states.size();
        std::vector<int> s;
        for (size_t i = 0; i < count; ++i)
            s.push_back(m_states[i].state);
        return s;
    }
    std::vector<sStateEntry> StateEntries()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_states;
    }
    std::chrono::milliseconds ExitDuration()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_doneAt - m_exitAskedAt);
    }
    bool ExitAsked()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_exitAsked;
    }
    std::vector<DWORD> ProcessIds()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_processIds;
    }
    Clock::time_point StartedAt() const { return m_startedAt; }
    // The worker thread, for measuring its processor time.
    std::thread::native_handle_type NativeHandle() { return m_thread.native_handle(); }
    // Whether states are recorded (measurements of long runs switch it off).
    std::atomic<bool> recordStates{true};

    Document doc;
    Rux::Worker::sWorkerStart start;
    std::string transcript;
    // The state in which the exit is asked for (by the worker's own state
    // hook, before the state's action); -1 for none.
    int exitInState = -1;
    std::function<void(Rux::Worker::CWorker&)> onStarted;

private:
    void SetExitEvent() { Rux::Win32::SetEvent(m_exitEvent->GetHandle()); }

    std::unique_ptr<CIpcEvent> m_exitEvent;
    std::string m_dir;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_doneSignal;
    std::vector<sStateEntry> m_states;
    std::vector<DWORD> m_processIds;
    Rux::Worker::CWorker* m_worker = nullptr;
    std::atomic<bool> m_started{false};
    Clock::time_point m_startedAt{};
    bool m_exitAsked = false;
    Clock::time_point m_exitAskedAt{};
    size_t m_statesAtExit = 0;
    bool m_done = false;
    Clock::time_point m_doneAt{};
};

inline std::vector<std::vector<int>> SplitCycles(const std::vector<int>& states)
{
    using W = Rux::Worker::CWorker;
    std::vector<std::vector<int>> cycles;
    std::vector<int>* open = nullptr;
    for (int s : states)
    {
        if (!open && (s == W::STATE_PREPROCESSOR_TRIGGER || s == W::STATE_PREPROCESSOR_HEARTBEAT ||
                      s == W::STATE_POSITIONSKEWER_FIXUPDATE || s == W::STATE_MULTIBEAMER_TRIGGER))
        {
            cycles.emplace_back();
            open = &cycles.back();
        }
        if (open)
        {
            open->push_back(s);
            if (s == W::STATE_LOOP_IDLE)
                open = nullptr;
        }
    }
    // A cycle still open when the run ended is not a whole one.
    if (open)
        cycles.pop_back();
    return cycles;
}
} // namespace worker_run_fixture
