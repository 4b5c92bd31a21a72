#include "Core/worker/TimeSync.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"

namespace TimeSync
{

double UnixSeconds(const CRUXTime& t)
{
    if (!t.IsValid())
        return 0.0;
    return (t.m_day - kUnixEpochMjd) * kSecondsPerDay + t.m_seconds;
}

CRUXTime TimeOf(const SYSTEMTIME& st)
{
    return CRUXTime(SystemTimeToMjdTime(st));
}

double UnixSeconds(const SYSTEMTIME& st)
{
    return UnixSeconds(TimeOf(st));
}

std::string_view RawText(const sTimetagObs& tag)
{
    const char* end = static_cast<const char*>(std::memchr(tag.raw, '\0', sizeof tag.raw));
    return std::string_view(tag.raw, end ? static_cast<size_t>(end - tag.raw) : sizeof tag.raw);
}

int FindNtpError(std::string_view raw)
{
    // "NTP", optionally anything after a word break, "error", optionally
    // separators after a word break, then the number.
    static const std::regex pattern(R"(NTP(?:\b[\s\S]+)?error(?:\b[\s=:]+)?(\d+))");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(raw.begin(), raw.end(), match, pattern))
        return 0;
    const std::string digits = match[1].str();
    if (digits.size() > 9)
        return 1; // beyond an int: not readable
    return std::stoi(digits);
}

namespace
{

std::string TimeText(const SYSTEMTIME& st)
{
    return TimeOf(st).TimeOfDayToString(3);
}
std::string TimeText(const CRUXTime& t)
{
    return t.TimeOfDayToString(3);
}

} // namespace

// ---------------------------------------------------------------- buffers

void CPulseBuffer::Add(const sPulseObs& pulse)
{
    m_pulses.push_back(pulse);
    while (m_pulses.size() > kCapacity)
        m_pulses.pop_front();
}

void CTimetagBuffer::Add(const sTimetagObs& tag)
{
    m_entries.push_back(Entry{true, tag, 0.0});

    // A tag without a counter frequency cannot place itself in time: ageing and
    // the fit go by the newest tag that can.
    const Entry* newest = nullptr;
    for (auto it = m_entries.rbegin(); it != m_entries.rend() && !newest; ++it)
        if (it->tag.frequency != 0)
            newest = &*it;
    if (newest)
    {
        const int64_t span = static_cast<int64_t>(static_cast<double>(newest->tag.frequency) * m_window);
        const int64_t oldest = newest->tag.counter - span;
        while (m_entries.size() >= 2 && m_entries.front().tag.counter < oldest)
            m_entries.pop_front();
    }

    if (m_entries.size() < 2)
        return;
    if (!Fit(false))
        return;
    Residuals();
    const int rejected = RejectOutliers();
    if (rejected > 0)
    {
        Fit(true);
        Residuals();
    }
    int usable = 0;
    for (const Entry& e : m_entries)
        usable += e.tag.frequency != 0;
    m_rms = 0.0;
    m_validCount = usable - rejected;
    if (m_refCounter != 0)
    {
        double sum = 0.0;
        int n = 0;
        for (const Entry& e : m_entries)
            if (e.valid)
            {
                sum += e.residual * e.residual;
                ++n;
            }
        if (n > 0)
            m_rms = std::sqrt(sum / n);
    }
}

bool CTimetagBuffer::Fit(bool validOnly)
{
    std::vector<const Entry*> usable;
    for (const Entry& e : m_entries)
        if (e.tag.frequency != 0)
            usable.push_back(&e);
    if (usable.empty())
        return false;
    const Entry& pivot = *usable[usable.size() / 2];
    const double refTime = UnixSeconds(pivot.tag.decodedTime);
    int64_t sum = 0;
    int64_t taken = 0;
    for (const Entry* e : usable)
    {
        if (validOnly && !e->valid)
            continue;
        const double dt = UnixSeconds(e->tag.decodedTime) - refTime;
        sum += e->tag.counter - static_cast<int64_t>(static_cast<double>(pivot.tag.frequency) * dt) - pivot.tag.counter;
        ++taken;
    }
    if (taken == 0)
        return false;
    m_refTime = refTime;
    m_refCounter = sum / taken + pivot.tag.counter;
    return true;
}

void CTimetagBuffer::Residuals()
{
    for (Entry& e : m_entries)
        e.residual = e.tag.frequency == 0
                         ? 0.0
                         : (UnixSeconds(e.tag.decodedTime) - m_refTime) -
                               static_cast<double>(e.tag.counter - m_refCounter) / static_cast<double>(e.tag.frequency);
}

int CTimetagBuffer::RejectOutliers()
{
    std::vector<size_t> usable;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        m_entries[i].valid = m_entries[i].tag.frequency != 0;
        if (m_entries[i].valid)
            usable.push_back(i);
    }
    const int count = static_cast<int>(usable.size());
    const int keep = static_cast<int>((100.0 - m_rejectPercent) * count / 100.0);
    if (m_rejectPercent == 0 || count < 3 || keep < 1)
        return 0;
    // Equal keys are raised a little so that the earlier entry sorts first.
    std::vector<std::pair<double, size_t>> keys;
    std::set<double> seen;
    for (size_t i : usable)
    {
        double key = std::fabs(m_entries[i].residual);
        while (!seen.insert(key).second)
            key += 0.000001;
        keys.emplace_back(key, i);
    }
    std::sort(keys.begin(), keys.end());
    int rejected = 0;
    for (size_t k = static_cast<size_t>(keep); k < keys.size(); ++k)
    {
        m_entries[keys[k].second].valid = false;
        ++rejected;
    }
    return rejected;
}

int CTimetagBuffer::CheckFrequency() const
{
    if (m_entries.size() < 2)
        return 0;
    const int64_t first = m_entries.front().tag.frequency;
    for (size_t i = 1; i < m_entries.size(); ++i)
    {
        if (m_entries[i].tag.frequency == 0)
            return 2;
        if (m_entries[i].tag.frequency != first)
            return 3;
    }
    return 0;
}

const CTimetagBuffer::Entry* CTimetagBuffer::FindTag(int64_t counter, int64_t frequency, double before,
                                                     double after) const
{
    const int64_t low = counter - static_cast<int64_t>(static_cast<double>(frequency) * before);
    const int64_t high = counter + static_cast<int64_t>(static_cast<double>(frequency) * after);
    const Entry* best = nullptr;
    int64_t bestDistance = 0;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        const int64_t c = it->tag.counter;
        if (c < low || c > high)
        {
            if (best)
                break;
            continue;
        }
        const int64_t distance = c > counter ? c - counter : counter - c;
        if (!best || distance < bestDistance)
        {
            best = &*it;
            bestDistance = distance;
        }
    }
    return best;
}

CRUXTime CTimetagBuffer::TimeAtCounter(int64_t counter) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->tag.frequency != 0)
            return CRUXTime(m_refTime +
                            static_cast<double>(counter - m_refCounter) / static_cast<double>(it->tag.frequency));
    return CRUXTime();
}

// ---------------------------------------------------------------- search gate

CSearchGate::CSearchGate(int mode) : m_mode(mode)
{
    switch (mode)
    {
    case 1:
        m_before = 1.0;
        m_after = 0.0;
        m_calcType = 3;
        break;
    case 2:
        m_before = 0.1;
        m_after = 0.9;
        m_calcType = 4;
        break;
    case 3:
        m_before = 0.6;
        m_after = 0.6;
        m_calcType = 2;
        break;
    default:
        m_before = 0.6;
        m_after = 0.6;
        m_calcType = 0;
        break;
    }
}

CRUXTime CSearchGate::RoundTagTime(const sTimetagObs& tag, const sPulseObs& pulse) const
{
    if (tag.decodedTime.wMilliseconds == 0)
        return TimeOf(tag.decodedTime);
    const double t = UnixSeconds(tag.decodedTime);
    const double fraction = t - std::floor(t);
    double whole;
    if (m_mode == 1)
        whole = std::ceil(t);
    else if (m_mode == 2)
        whole = std::floor(t);
    else if (tag.counter > pulse.counter)
        whole = fraction < m_after + 0.1 ? std::floor(t) : std::ceil(t);
    else
        whole = fraction > 1.0 - m_before - 0.1 ? std::ceil(t) : std::floor(t);
    return CRUXTime(whole);
}

// ---------------------------------------------------------------- calculators

namespace
{

double Seconds(int64_t ticks, int64_t frequency)
{
    return static_cast<double>(ticks) / static_cast<double>(frequency);
}

} // namespace

int CCalculatorPulseAndTimetag::CheckPreconditions(int64_t counterNow) const
{
    static const char* const kWhere = "TimeSync::CCalculatorPulseAndTimetag::CheckPreconditions";
    if (const int code = m_tags.CheckFrequency(); code != 0)
    {
        QLog::Log(QLog::Debug, "%s Counter FREQUENCY ERROR, code = %d\n", kWhere, code);
        return code;
    }
    if (m_pulses.Count() < 2)
    {
        QLog::Log(QLog::Debug, "%s Not enough pulses (buf size = %d)\n", kWhere, static_cast<int>(m_pulses.Count()));
        return 4;
    }
    if (m_tags.Count() == 0)
    {
        QLog::Log(QLog::Debug, "%s Not enough timetags (buf size = %d)\n", kWhere, static_cast<int>(m_tags.Count()));
        return 6;
    }
    // A pulse or tag without a frequency gives no age: it counts as stale.
    const sPulseObs& pulse = m_pulses[m_pulses.Count() - 1];
    if (pulse.frequency <= 0 || std::fabs(Seconds(counterNow - pulse.counter, pulse.frequency)) > 5.0)
        return 10;
    const sTimetagObs& tag = m_tags[m_tags.Count() - 1].tag;
    if (tag.frequency <= 0 || std::fabs(Seconds(counterNow - tag.counter, tag.frequency)) > 5.0)
        return 9;
    return 0;
}

sTimeSyncResult CCalculatorPulseAndTimetag::Calculate(int64_t counterNow, bool noPreviousResult)
{
    sTimeSyncResult r{};
    r.calcType = m_gate.CalcType();
    r.code = static_cast<uint8_t>(CheckPreconditions(counterNow));
    if (r.code != 0)
        return r;

    const size_t n = m_pulses.Count();
    const sPulseObs* a = &m_pulses[n >= 3 ? n - 3 : n - 2];
    const sPulseObs* b = &m_pulses[n >= 3 ? n - 2 : n - 1];
    const sPulseObs* c = n >= 3 ? &m_pulses[n - 1] : nullptr;

    std::optional<CRUXTime> time1, time2;
    const sTimetagObs* tagA = nullptr;
    const sTimetagObs* tagB = nullptr;
    const auto pair = [&](const sPulseObs& pulse, int which, const sTimetagObs*& tag, std::optional<CRUXTime>& time) {
        QLog::Log(QLog::Debug, "Pulse %d: pps time %s\n", which, TimeText(pulse.pulseTime).c_str());
        const auto* entry = m_tags.FindTag(pulse.counter, pulse.frequency, m_gate.Before(), m_gate.After());
        if (!entry)
        {
            QLog::Log(QLog::Debug, "Tag %d  : Not found for pulse %d\n", which, which);
            return;
        }
        tag = &entry->tag;
        time = m_gate.RoundTagTime(*tag, pulse);
        QLog::Log(QLog::Debug, "Tag %d  : pps time %s\n", which, TimeText(tag->arrivalTime).c_str());
        QLog::Log(QLog::Debug, "       : timetag %s, rounded Timetag %s\n", TimeText(tag->decodedTime).c_str(),
                  TimeText(*time).c_str());
    };
    pair(*a, 1, tagA, time1);
    pair(*b, 2, tagB, time2);

    r.frequency = b->frequency;
    r.counter = b->counter;
    r.prevCounter = a->counter;

    const sPulseObs* phasePulse = tagB ? b : (tagA ? a : nullptr);
    const sTimetagObs* phaseTag = tagB ? tagB : tagA;
    if (phasePulse && phasePulse->frequency > 0)
    {
        r.phase = static_cast<float>(Seconds(phaseTag->counter - phasePulse->counter, phasePulse->frequency));
        r.phaseError = static_cast<float>(UnixSeconds(phaseTag->decodedTime) - UnixSeconds(phaseTag->arrivalTime));
    }

    // Interval check. A pulse without a frequency has no interval to check and fails it.
    double ratio = 1.0;
    if (a->frequency <= 0 || b->frequency <= 0)
    {
        ratio = 2.0;
    }
    else
    {
        const int64_t d1 = b->counter - a->counter;
        const int64_t d2 = c ? c->counter - b->counter : d1;
        const auto mirrored = [](double x) { return x < 1.0 ? 2.0 - x : x; };
        ratio = std::max(mirrored(Seconds(d1, a->frequency)), mirrored(Seconds(d2, b->frequency)));
    }
    const double deviation = ratio - 1.0;
    r.deviation = static_cast<float>(deviation);
    const auto finish = [&](uint8_t code) {
        r.code = code;
        if (time1)
            r.prevUtc = CRUXTimeToSystemTime(*time1);
        if (time2)
            r.utc = CRUXTimeToSystemTime(*time2);
        return r;
    };
    if (!(deviation <= 0.001))
        return finish(7);

    if (noPreviousResult && time1.has_value() != time2.has_value())
    {
        const double step = std::round(ratio);
        if (time1)
            time2 = *time1 + step;
        else
            time1 = *time2 - step;
    }
    if (!time1)
        return finish(5);
    if (!time2)
        return finish(6);
    if (UnixSeconds(*time2) - UnixSeconds(*time1) != 1.0)
        return finish(11);
    return finish(0);
}

sTimeSyncResult CCalculatorTimetagOnly::Calculate(int64_t counterNow, bool)
{
    sTimeSyncResult r{};
    r.calcType = 1;
    if (const int code = m_tags.CheckFrequency(); code != 0)
    {
        QLog::Log(QLog::Debug, "%s Counter FREQUENCY ERROR, code = %d\n", "TimeSync::CCalculatorTimetagOnly::Calculate",
                  code);
        r.code = static_cast<uint8_t>(code);
        return r;
    }
    if (m_tags.Count() == 0)
    {
        r.code = 9;
        return r;
    }
    if (m_tags.Count() == 1)
    {
        r.code = 6;
        return r;
    }
    const sTimetagObs& newest = m_tags[m_tags.Count() - 1].tag;
    if (newest.frequency <= 0 || std::fabs(Seconds(counterNow - newest.counter, newest.frequency)) > 5.0)
    {
        r.code = 9;
        return r;
    }
    if (const int ntp = FindNtpError(RawText(newest)); ntp != 0)
    {
        // An error number whose low byte is 0 must not read as success.
        const int low = ntp & 0xFF;
        r.code = static_cast<uint8_t>(low != 0 ? low : 1);
        return r;
    }
    r.deviation = static_cast<float>(m_tags.Rms());
    if (m_tags.ValidCount() == 0)
    {
        r.code = 5;
        return r;
    }
    SYSTEMTIME whole = newest.decodedTime;
    whole.wMilliseconds = 0;
    const CRUXTime t = TimeOf(whole);
    r.utc = whole;
    r.prevUtc = CRUXTimeToSystemTime(t - 1.0);
    r.frequency = newest.frequency;
    r.counter = m_tags.ReferenceCounter() +
                static_cast<int64_t>(static_cast<double>(newest.frequency) * (UnixSeconds(t) - m_tags.ReferenceTime()));
    r.prevCounter = r.counter - newest.frequency;

    const CRUXTime tf = m_tags.TimeAtCounter(newest.counter);
    double phase = CRUXTimeToSystemTime(tf).wMilliseconds * 0.001;
    if (phase > 0.5)
        phase -= 1.0;
    double phaseError = UnixSeconds(newest.decodedTime) - UnixSeconds(tf);
    if (phaseError > 0.5)
        phaseError -= 1.0;
    r.phase = static_cast<float>(phase);
    r.phaseError = static_cast<float>(phaseError);
    return r;
}

} // namespace TimeSync
