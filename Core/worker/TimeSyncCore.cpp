/*
 * Turns polled pulses and time tags into time results and acts on them. CTimeSyncWrapper owns a
 * CCore and the thread that loops over Pass, which fills the two observation buffers, lets the
 * chosen calculator work on them, then completes, applies, publishes and traces one result. The
 * last good result is the shared state: failed calculations borrow its reference second, and the
 * UTC estimate is carried forward from it. Init has to run before Pass can calculate, since it
 * sets the frequency and the calculator.
 */
#include "Core/worker/TimeSyncCore.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sched.h>

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ObservationReader.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Privileges.h"

namespace TimeSync
{

namespace
{

int64_t CoreCounterNow()
{
    return Rux::platform::GetClockService().PerformanceCounter();
}

std::string CoreTimeText(const SYSTEMTIME& st)
{
    return TimeOf(st).TimeOfDayToString(3);
}

// The machine's clock at its full resolution: the tolerances it is held to are
// a millisecond, so a reading cut to whole milliseconds will not do.
double CoreMachineSeconds()
{
    return std::chrono::duration<double>(Rux::platform::GetClockService().Now().time_since_epoch()).count();
}

} // namespace

sSyncObsDef SyncObsDefOf(const sObsDef& def)
{
    sSyncObsDef d;
    d.def = def;
    // Definitions of other types keep the defaults, gate mode 0 and disable value 0.0.
    if (def.type == kObsTypeTimetag)
    {
        d.searchGateMode = def.unitCode;
        d.disableWindowsClock = def.valueP;
    }
    return d;
}

// ---------------------------------------------------------------- observation readers

CObsReaderSource::CObsReaderSource() : m_pulses(std::make_unique<QObsReader>()), m_tags(std::make_unique<QObsReader>())
{}
// Defined here because QObsReader is only forward-declared in the header, and unique_ptr needs the
// complete type to delete it.
CObsReaderSource::~CObsReaderSource() = default;

void CObsReaderSource::Clear()
{
    m_pulses->Reset();
    m_tags->Reset();
}

void CObsReaderSource::AttachPulse(const sObsDef& def)
{
    m_pulses->Attach(def);
}
void CObsReaderSource::AttachTimetag(const sObsDef& def)
{
    m_tags->Attach(def);
}

bool CObsReaderSource::PollPulse(sPulseObs& out)
{
    // Only a Read() of 1 counts as a new record. The HasBuffer() test comes first, so a reader
    // without a buffer is not read.
    if (!m_pulses->HasBuffer() || m_pulses->Read() != 1)
        return false;
    // Cleared first, so that bytes the copy does not fill are zero and not left over from the
    // caller.
    out = sPulseObs{};
    return m_pulses->m_latest.CopyAs(&out, sizeof out) > 0;
}

bool CObsReaderSource::PollTimetag(sTimetagObs& out)
{
    if (!m_tags->HasBuffer() || m_tags->Read() != 1)
        return false;
    out = sTimetagObs{};
    return m_tags->m_latest.CopyAs(&out, sizeof out) > 0;
}

// ---------------------------------------------------------------- history

void CResultHistory::Add(const sTimeSyncResult& result)
{
    // Failed results stay out, because the drift is taken from the counter and UTC pairs stored
    // here.
    if (result.code != 0)
        return;
    // Thins the history: with a result every second, one at 0 s is stored and the next is the
    // first one more than 30 s later.
    if (m_results.empty() || std::fabs(UnixSeconds(result.utc) - UnixSeconds(m_results.back().utc)) > 30.0)
        m_results.push_back(result);
    // Drops the oldest entries once the span passes half an hour, but stops at three, the fewest
    // DriftPpm can work with.
    while (m_results.size() >= 4 && UnixSeconds(m_results.back().utc) - UnixSeconds(m_results.front().utc) > 1800.0)
        m_results.pop_front();
}

// Compares time elapsed by the counter with time elapsed in UTC, from the second-oldest entry to
// the newest. If UTC advanced 1000 s and the counter 1000.01 s, the result is (1 - 1.00001) *
// 1000000 = -10 ppm, so a fast counter gives a negative drift. With fewer than three entries it
// returns kNoDrift.
float CResultHistory::DriftPpm() const
{
    if (m_results.size() < 3)
        return kNoDrift;
    const sTimeSyncResult& s = m_results[1];
    const sTimeSyncResult& n = m_results.back();
    const double counterSpan = static_cast<double>(n.counter - s.counter) / static_cast<double>(n.frequency);
    const double utcSpan = UnixSeconds(n.utc) - UnixSeconds(s.utc);
    return static_cast<float>((1.0 - counterSpan / utcSpan) * 1000000.0);
}

// ---------------------------------------------------------------- core

CCore::CCore(ICoreOwner& owner, std::unique_ptr<IObservationSource> source, const char* resultBufferName)
    : m_owner(owner), m_source(source ? std::move(source) : std::make_unique<CObsReaderSource>())
{
    // Replaces the buffer's defaults of 60 and 20 before a tag is added.
    m_tags.m_window = 75.0;
    m_tags.m_rejectPercent = 25;
    if (!resultBufferName)
        return;
    try
    {
        m_resultBuffer = std::make_unique<CIpcBuffer>(CString(resultBufferName), 1);
        if (m_resultBuffer->Lock())
        {
            // The block is exactly one record long, so each Publish overwrites the previous
            // result.
            const int type = kResultBlockType, size = sizeof(sTimeSyncResult), record = sizeof(sTimeSyncResult);
            m_resultBuffer->AddBlocks(1, &type, &size, &record);
            m_resultBuffer->Unlock();
        }
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "Clock synchronisation: the result buffer cannot be created (%s)\n", e.what());
        // Without the buffer Publish returns at once; calculating and clock setting go on.
        m_resultBuffer.reset();
    }
}

// Has to be here, where CIpcBuffer is a complete type.
CCore::~CCore() = default;

void CCore::Init(const std::vector<sSyncObsDef>& defs, const sCoreSettings& settings)
{
    auto& clock = Rux::platform::GetClockService();
    // Starts the interval timer, so the first calculation comes 0.5 s after this at the earliest.
    m_lastCalcCounter = clock.PerformanceCounter();
    m_frequency = clock.PerformanceFrequency();
    m_settings = settings;
    QLog::Log(QLog::Debug, "-- OnCmdInit Received -- \n");
    m_clockUpdateAllowed = true;
    m_source->Clear();
    int gateMode = 0;
    for (const sSyncObsDef& d : defs)
    {
        // One byte longer than the field and zeroed, so a name that fills the field still ends in
        // a NUL.
        char name[sizeof d.def.name + 1] = {};
        std::memcpy(name, d.def.name, sizeof d.def.name);
        if (d.def.type == kObsTypeTimetag)
        {
            m_source->AttachTimetag(d.def);
            QLog::Log(QLog::Debug, "Timetag Obs found, %s (%d) disable windows clock = %.0f\n", name, d.def.id,
                      d.disableWindowsClock);
            // Only exactly 0 permits setting the clock. With several time-tag definitions the last
            // one decides both this and the gate mode.
            m_clockUpdateAllowed = d.disableWindowsClock == 0.0;
            gateMode = d.searchGateMode;
        }
        else if (d.def.type == kObsTypePulse)
        {
            m_source->AttachPulse(d.def);
            QLog::Log(QLog::Debug, "Pulse Obs found, %s (%d)\n", name, d.def.id);
            m_pulsePresent = true;
        }
    }
    if (m_pulsePresent)
    {
        // The calculator keeps references to the two buffers, which must outlive it, but its own
        // copy of the gate.
        m_calculator = std::make_unique<CCalculatorPulseAndTimetag>(m_pulses, m_tags, CSearchGate(gateMode));
        QLog::Log(QLog::Debug, "Init pulse and timetag calculator, SearchGate = %d\n", gateMode);
    }
    else
    {
        m_calculator = std::make_unique<CCalculatorTimetagOnly>(m_tags);
        QLog::Log(QLog::Debug, "Init timetag only calculator\n");
    }
    // These messages only inform; the decision itself is taken in UpdateSystemClock.
    if (m_settings.maxClockStep <= 0.0)
        QLog::Log(QLog::Info, "Clock synchronisation: setting the system clock is not enabled\n");
    else if (m_clockUpdateAllowed && !Rux::HasCapability(Rux::Capability::SetSystemTime))
        QLog::Log(QLog::Warning, "Clock synchronisation: the program has no right to set the system clock "
                                 "(CAP_SYS_TIME); the clock is not kept on UTC\n");
}

void CCore::Run()
{
    while (m_owner.KeepRunning())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        Pass();
    }
}

bool CCore::Pass(sTimeSyncResult* calculated)
{
    bool newPulse = false, newTag = false;
    // Polled before the checks below, so observations are buffered even in a pass that calculates
    // nothing.
    PollObservations(newPulse, newTag);
    const int64_t now = CoreCounterNow();
    if (!m_calculator || m_frequency <= 0)
        return false;
    const double elapsed = std::fabs(static_cast<double>(now - m_lastCalcCounter) / static_cast<double>(m_frequency));
    // With a pulse observation attached, a new tag is only stored and waits for the next pulse.
    const bool trigger = newPulse || (newTag && !m_pulsePresent);
    // A trigger needs 0.5 s since the last calculation: a pulse 0.2 s after it is buffered but
    // starts nothing. Without triggers a calculation still runs after more than 5 s, so readers of
    // the buffer learn that input has stopped.
    if (!(trigger ? elapsed >= 0.5 : elapsed > 5.0))
        return false;
    m_lastCalcCounter = now;
    QLog::Log(QLog::Debug, "\n------------------- N E W  C A L C--------------------------------------------\n");
    // The second argument is true until the first good result, as m_lastGood starts zeroed.
    sTimeSyncResult result = m_calculator->Calculate(now, m_lastGood.frequency == 0);
    // The order matters: Publish comes after the clock step so that the record carries its
    // outcome. Complete has by then copied the result to m_lastGood, whose clock fields therefore
    // do not show that outcome.
    Complete(result);
    UpdateSystemClock(result);
    result.ppsUpdated = result.code == 0 ? 1 : 0;
    Publish(result);
    Trace(result);
    if (calculated)
        *calculated = result;
    return true;
}

void CCore::PollObservations(bool& newPulse, bool& newTag)
{
    sPulseObs pulse{};
    sTimetagObs tag{};
    newPulse = m_source->PollPulse(pulse);
    newTag = m_source->PollTimetag(tag);
    if (newPulse)
    {
        m_pulses.Add(pulse);
        QLog::Log(QLog::Debug, "\nFound Pulse Update, %s, rux id = %d, bufsize = %d\n",
                  CoreTimeText(pulse.pulseTime).c_str(), pulse.obsId, static_cast<int>(m_pulses.Count()));
    }
    if (newTag)
    {
        m_tags.Add(tag);
        const std::string raw(RawText(tag));
        QLog::Log(QLog::Debug, "\nFound Timetag Update, %s, rux id = %d, bufsize = %d\n",
                  CoreTimeText(tag.arrivalTime).c_str(), tag.obsId, static_cast<int>(m_tags.Count()));
        QLog::Log(QLog::Debug, "Decoded Time = %s\n", CoreTimeText(tag.decodedTime).c_str());
        QLog::Log(QLog::Debug, "Raw: %s\n", raw.c_str());
    }
}

// Carries the result's UTC forward by the counter ticks since then. At 10000000 Hz, a result at
// counter 50000000 read at 50250000 gains 0.025 s. A result with no frequency or counter, such as
// m_lastGood before the first success, falls back to GetCurrentUtcTime.
CRUXTime CCore::EstimateUtcNow(const sTimeSyncResult& result) const
{
    if (result.frequency != 0 && result.counter != 0)
        return TimeOf(result.utc) +
               static_cast<double>(CoreCounterNow() - result.counter) / static_cast<double>(result.frequency);
    return GetCurrentUtcTime();
}

void CCore::Complete(sTimeSyncResult& result)
{
    if (result.code == 0)
    {
        // Added before the drift is computed, so that this result can be its newest point.
        m_history.Add(result);
        result.driftPpm = m_history.DriftPpm();
        result.lastGoodCounter = result.counter;
        result.lastGoodUtc = result.utc;
        // Must run before m_lastGood is replaced below. UTC advancing 1 s while the counter
        // advances 10000200 ticks at 10 MHz gives -0.00002 s.
        if (m_lastGood.frequency != 0)
            result.utcMinusCounterElapsed =
                static_cast<float>((UnixSeconds(result.lastGoodUtc) - UnixSeconds(m_lastGood.lastGoodUtc)) -
                                   static_cast<double>(result.lastGoodCounter - m_lastGood.lastGoodCounter) /
                                       static_cast<double>(m_lastGood.frequency));
        result.estimatedUtc = CRUXTimeToSystemTime(EstimateUtcNow(result));
        m_lastGood = result;
    }
    else
    {
        // A failed result keeps its code but takes estimate, frequency and reference second from
        // the last good one, which stays unchanged.
        result.estimatedUtc = CRUXTimeToSystemTime(EstimateUtcNow(m_lastGood));
        result.frequency = m_lastGood.frequency;
        result.lastGoodCounter = m_lastGood.lastGoodCounter;
        result.lastGoodUtc = m_lastGood.lastGoodUtc;
    }
}

// Leaves its outcome in clockUpdate: -2 no usable result, 2 setting not permitted, 0 within
// tolerance, 1 set, -1 step refused or setting failed.
void CCore::UpdateSystemClock(sTimeSyncResult& result)
{
    if (result.code != 0 || result.frequency == 0 || result.counter == 0)
    {
        result.clockUpdate = -2;
        return;
    }
    // Estimated afresh, as estimatedUtc is a SYSTEMTIME and holds whole milliseconds only.
    const double estimate = UnixSeconds(EstimateUtcNow(result));
    const double difference = CoreMachineSeconds() - estimate;
    // Stored before the permission test, so the offset is published even when the clock is not to
    // be set. Positive means the machine is ahead.
    result.clockMinusUtc = static_cast<float>(difference);
    if (!m_clockUpdateAllowed || m_settings.maxClockStep <= 0.0)
    {
        result.clockUpdate = 2;
        return;
    }
    // Behind by more than 1 ms, or off by more than 10 ms either way.
    if (!(difference < -0.001 || std::fabs(difference) > 0.01))
    {
        // A clock 5 ms ahead ends here, while one 2 ms behind goes on to be set.
        result.clockUpdate = 0;
        return;
    }
    // With a limit of 2.0, a clock 2.5 s behind is refused and logged as a step of 2.500 s.
    if (std::fabs(difference) > m_settings.maxClockStep)
    {
        QLog::Log(QLog::Warning,
                  "Clock synchronisation: a step of %.3f s is beyond the largest allowed (%.3f s); "
                  "the system clock is left as it is\n",
                  -difference, m_settings.maxClockStep);
        result.clockUpdate = -1;
        return;
    }
    const auto utc = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(estimate)));
    if (Rux::platform::GetClockService().SetSystemClock(utc))
    {
        result.clockUpdate = 1;
        // A success re-arms the warning, which is otherwise given once and not at every failed
        // attempt.
        m_toldNoRight = false;
    }
    else
    {
        if (!m_toldNoRight)
            QLog::Log(QLog::Warning, "Clock synchronisation: the system clock cannot be set (no right to set it?); "
                                     "going on without\n");
        m_toldNoRight = true;
        result.clockUpdate = -1;
    }
}

void CCore::Publish(const sTimeSyncResult& result)
{
    if (!m_resultBuffer || !m_resultBuffer->Lock())
        return;
    // Exceptions are caught inside the locked stretch, so that the Unlock below is still reached.
    try
    {
        m_resultBuffer->WriteRecord(kResultBlock, Rux::Protocol::kFirstRecord, &result);
        m_resultBuffer->GetBuffer().SetRecordCount(Rux::Protocol::Index(kResultBlock), 1);
        m_resultBuffer->SetBlockTimeNow(kResultBlock);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "Clock synchronisation: the result buffer cannot be written (%s)\n", e.what());
    }
    m_resultBuffer->Unlock();
}

void CCore::Trace(const sTimeSyncResult& r) const
{
    // Tested first to spare the formatting when debug output is off.
    if (!QLog::IsLogged(QLog::Debug))
        return;
    const CRUXTime utc = TimeOf(r.utc);
    // The deviation is in seconds from a one-second pulse interval: 0.0001 prints as an interval
    // of 1000.100 msec.
    QLog::Log(QLog::Debug,
              "\n-------- T I M E  S Y N C  R E S U L T ------- \n"
              "Overal Result = %s (code %d)\nCalculation Type %d \nCounter Frequency %.8f MHZ \n"
              "Counter Prev %lld  Current %lld\nUTC Current %s %s\n"
              "Pulse Interval %.3f msec, accuracy %.3f msec\n"
              "Time tag Arrival: Phase %.3f msec, Phase error %.3f msec\n"
              "PPS Updated: %s, System Clock Updated: %d\n",
              r.code == 0 ? "ok" : "!!!! ERROR !!!!", r.code, r.calcType, static_cast<double>(r.frequency) * 0.000001,
              static_cast<long long>(r.prevCounter), static_cast<long long>(r.counter),
              utc.FormatPosix("%Y-%m-%d").c_str(), utc.TimeOfDayToString(3).c_str(), (1.0 + r.deviation) * 1000.0,
              r.deviation * 1000.0, r.phase * 1000.0, r.phaseError * 1000.0, r.ppsUpdated ? "YES" : "no",
              r.clockUpdate);
}

} // namespace TimeSync

// ---------------------------------------------------------------- wrapper

CTimeSyncWrapper::CTimeSyncWrapper() : m_core(std::make_unique<TimeSync::CCore>(*this))
{}

CTimeSyncWrapper::CTimeSyncWrapper(std::unique_ptr<TimeSync::IObservationSource> source, const char* resultBufferName)
    : m_core(std::make_unique<TimeSync::CCore>(*this, std::move(source), resultBufferName))
{}

// The thread must be joined before the members go, because destroying a joinable std::thread ends
// the program.
CTimeSyncWrapper::~CTimeSyncWrapper()
{
    Reset();
}

void CTimeSyncWrapper::Init(const std::vector<TimeSync::sSyncObsDef>& defs, const TimeSync::sCoreSettings& settings)
{
    // Does nothing while the thread runs, nor after a Reset that ended it, since the core is then
    // gone; a wrapper runs once.
    if (!m_core || m_thread.joinable())
        return;
    m_stop = false;
    // Completed before the thread starts, so the core's setup is finished when Run begins.
    m_core->Init(defs, settings);
    m_thread = std::thread([this] {
        // Time-critical where the process may raise itself; normal otherwise.
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        m_core->Run();
    });
}

void CTimeSyncWrapper::Reset()
{
    if (!m_thread.joinable())
        return;
    // The loop asks for the flag every 25 ms; a thread cannot be killed safely
    // here, so it is joined.
    m_stop = true;
    m_thread.join();
    // Released only after the join, as the thread works on the core until then. Core() returns
    // null from here on.
    m_core.reset();
}
