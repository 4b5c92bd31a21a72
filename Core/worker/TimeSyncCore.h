#pragma once
// Clock synchronisation core and its wrapper. In online mode a thread of its own
// polls the pulse and time-tag observations every 25 ms, runs a calculator when
// one is due, completes the result (reference second, UTC estimate, drift from a
// half-hour history), keeps the system clock on the estimate and publishes the
// result in the shared buffer "GPSTIME".
//
// Setting the system clock is guarded: it is off unless a largest step is
// configured, a step beyond that is refused, and a process without the right to
// set the clock reports so and goes on computing and publishing.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/worker/TimeSync.h"
#include "libraries/database/DefRecords.h"

class CIpcBuffer;
class QObsReader;

namespace TimeSync
{

class ICoreOwner
{
public:
    virtual ~ICoreOwner() = default;
    virtual bool KeepRunning() = 0;
};

// A time-synchronisation observation with the settings of its driver that the
// core needs (the search gate and whether the clock may be set from it).
struct sSyncObsDef
{
    sObsDef def{};
    int searchGateMode = 0;
    double disableWindowsClock = 0.0; // 0 lets the system clock be set
};

// The sync settings of an observation definition. A time-tag definition keeps
// them in fields it has no other use for: the driver's time-tag setting (the
// search-gate mode) in the unit code, the "disable windows clock" value in
// value P; other definitions carry none.
sSyncObsDef SyncObsDefOf(const sObsDef& def);

// Where the newest pulse and time tag come from: the observation readers online,
// a scripted stream in tests. Poll answers true when a record newer than the
// last one read has arrived, and copies it.
class IObservationSource
{
public:
    virtual ~IObservationSource() = default;
    virtual void Clear() = 0;
    virtual void AttachPulse(const sObsDef& def) = 0;
    virtual void AttachTimetag(const sObsDef& def) = 0;
    virtual bool PollPulse(sPulseObs& out) = 0;
    virtual bool PollTimetag(sTimetagObs& out) = 0;
};

// The observation readers of the real-time buffers.
class CObsReaderSource final : public IObservationSource
{
public:
    CObsReaderSource();
    ~CObsReaderSource() override;
    void Clear() override;
    void AttachPulse(const sObsDef& def) override;
    void AttachTimetag(const sObsDef& def) override;
    bool PollPulse(sPulseObs& out) override;
    bool PollTimetag(sTimetagObs& out) override;

private:
    std::unique_ptr<QObsReader> m_pulses;
    std::unique_ptr<QObsReader> m_tags;
};

struct sCoreSettings
{
    // The largest step the system clock may be set by, in seconds. 0 keeps the
    // clock untouched (results are still computed and published).
    double maxClockStep = 0.0;
};

class CResultHistory
{
public:
    static constexpr float kNoDrift = 1.17549435e-38f;
    void Add(const sTimeSyncResult& result);
    float DriftPpm() const;
    size_t Count() const { return m_results.size(); }

private:
    std::deque<sTimeSyncResult> m_results;
};

class CCore
{
public:
    // Without a source the observation readers are used; without a buffer name
    // nothing is published.
    explicit CCore(ICoreOwner& owner, std::unique_ptr<IObservationSource> source = nullptr,
                   const char* resultBufferName = kResultBufferName);
    ~CCore();
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    void Init(const std::vector<sSyncObsDef>& defs, const sCoreSettings& settings = {});
    void Run();
    // One pass of the loop without its sleep; the result when a calculation ran.
    bool Pass(sTimeSyncResult* calculated = nullptr);
    void PollObservations(bool& newPulse, bool& newTag);
    CRUXTime EstimateUtcNow(const sTimeSyncResult& result) const;

    // Steps of a calculation, open for the owner's tests.
    void Complete(sTimeSyncResult& result);
    void UpdateSystemClock(sTimeSyncResult& result);

    const sTimeSyncResult& LastGood() const { return m_lastGood; }
    const CTimetagBuffer& Timetags() const { return m_tags; }
    bool ClockUpdateAllowed() const { return m_clockUpdateAllowed; }
    bool HasPulseObservation() const { return m_pulsePresent; }
    const ICalculator* Calculator() const { return m_calculator.get(); }

private:
    void Publish(const sTimeSyncResult& result);
    void Trace(const sTimeSyncResult& result) const;

    ICoreOwner& m_owner;
    std::unique_ptr<IObservationSource> m_source;
    std::unique_ptr<CIpcBuffer> m_resultBuffer;
    CPulseBuffer m_pulses;
    CTimetagBuffer m_tags;
    CResultHistory m_history;
    std::unique_ptr<ICalculator> m_calculator;
    sTimeSyncResult m_lastGood{};
    sCoreSettings m_settings;
    bool m_clockUpdateAllowed = true;
    bool m_pulsePresent = false;
    bool m_toldNoRight = false;
    int64_t m_lastCalcCounter = 0;
    int64_t m_frequency = 0;
};

} // namespace TimeSync

class CTimeSyncWrapper final : public TimeSync::ICoreOwner
{
public:
    CTimeSyncWrapper();
    // The core over the given source, publishing under the given name (or not at all).
    CTimeSyncWrapper(std::unique_ptr<TimeSync::IObservationSource> source, const char* resultBufferName);
    ~CTimeSyncWrapper() override;

    void Init(const std::vector<TimeSync::sSyncObsDef>& defs, const TimeSync::sCoreSettings& settings = {});
    void Reset();
    bool KeepRunning() override { return !m_stop.load(); }
    bool IsRunning() const { return m_thread.joinable(); }
    TimeSync::CCore* Core() { return m_core.get(); }
    const TimeSync::CCore* Core() const { return m_core.get(); }

private:
    std::atomic<bool> m_stop{false};
    std::unique_ptr<TimeSync::CCore> m_core;
    std::thread m_thread;
};
