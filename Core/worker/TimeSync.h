#pragma once
// Clock synchronisation calculators. Pulses of a timing receiver and time-tag
// messages carrying UTC, both stamped with the performance counter by the input
// drivers, are kept in two buffers; a calculator pairs them and gives one
// sTimeSyncResult, which the clock-synchronisation core completes, uses to set
// the system clock and publishes in "GPSTIME" for other processes. The records
// are the module protocol's (libraries/ipc/ModuleProtocol.h).
//
// Everything here belongs to the clock-synchronisation thread and takes no lock.
// Every problem ends in a result code; nothing is thrown.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/SystemTime.h"

namespace TimeSync
{

// Unix seconds of a time; 0 for the invalid time.
double UnixSeconds(const CRUXTime& t);
double UnixSeconds(const SYSTEMTIME& st);
CRUXTime TimeOf(const SYSTEMTIME& st);

// The error number an NTP time-tag message reports: 0 when none, 1 when the
// number cannot be read.
int FindNtpError(std::string_view raw);
// The raw text of a tag up to its NUL or the end of the field.
std::string_view RawText(const sTimetagObs& tag);

class CPulseBuffer
{
public:
    static constexpr size_t kCapacity = 60;
    void Add(const sPulseObs& pulse);
    size_t Count() const { return m_pulses.size(); }
    const sPulseObs& operator[](size_t i) const { return m_pulses[i]; }

private:
    std::deque<sPulseObs> m_pulses;
};

class CTimetagBuffer
{
public:
    struct Entry
    {
        bool valid = true;
        sTimetagObs tag{};
        double residual = 0.0;
    };

    void Add(const sTimetagObs& tag);
    // 0, 2 (a frequency of 0) or 3 (frequencies differ).
    int CheckFrequency() const;
    const Entry* FindTag(int64_t counter, int64_t frequency, double before, double after) const;
    CRUXTime TimeAtCounter(int64_t counter) const;

    size_t Count() const { return m_entries.size(); }
    const Entry& operator[](size_t i) const { return m_entries[i]; }
    int ValidCount() const { return m_validCount; }
    double Rms() const { return m_rms; }
    int64_t ReferenceCounter() const { return m_refCounter; }
    double ReferenceTime() const { return m_refTime; }

    double m_window = 60.0;
    int m_rejectPercent = 20;

private:
    bool Fit(bool validOnly);
    void Residuals();
    int RejectOutliers();

    std::deque<Entry> m_entries;
    int64_t m_refCounter = 0;
    double m_refTime = 0.0;
    double m_rms = 0.0;
    int m_validCount = 0;
};

class CSearchGate
{
public:
    explicit CSearchGate(int mode = 0);
    CRUXTime RoundTagTime(const sTimetagObs& tag, const sPulseObs& pulse) const;
    int Mode() const { return m_mode; }
    double Before() const { return m_before; }
    double After() const { return m_after; }
    uint8_t CalcType() const { return m_calcType; }

private:
    int m_mode;
    double m_before;
    double m_after;
    uint8_t m_calcType;
};

class ICalculator
{
public:
    virtual ~ICalculator() = default;
    virtual sTimeSyncResult Calculate(int64_t counterNow, bool noPreviousResult) = 0;
};

class CCalculatorPulseAndTimetag final : public ICalculator
{
public:
    CCalculatorPulseAndTimetag(const CPulseBuffer& pulses, const CTimetagBuffer& tags, const CSearchGate& gate)
        : m_pulses(pulses), m_tags(tags), m_gate(gate)
    {}
    sTimeSyncResult Calculate(int64_t counterNow, bool noPreviousResult) override;
    int CheckPreconditions(int64_t counterNow) const;

private:
    const CPulseBuffer& m_pulses;
    const CTimetagBuffer& m_tags;
    CSearchGate m_gate;
};

class CCalculatorTimetagOnly final : public ICalculator
{
public:
    explicit CCalculatorTimetagOnly(const CTimetagBuffer& tags) : m_tags(tags) {}
    sTimeSyncResult Calculate(int64_t counterNow, bool noPreviousResult) override;

private:
    const CTimetagBuffer& m_tags;
};

} // namespace TimeSync
