/*
 * Plays a time-sync driver on its own: about once a second it works out the counter value at which
 * the next whole UTC second falls and publishes a time tag for it, plus a pulse when one is asked
 * for, into a shared buffer. ParseTimeSyncOptions has to accept the arguments first; RunTimeSync
 * then finds the controller from the prefix, creates the buffer and loops until the requested
 * seconds are done or the controller ends. One performance counter stamps the records and paces
 * their release.
 */
#include "modules/stand_in/StandInTimeSync.h"

#include "modules/stand_in/StandInModule.h"

#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace Rux::StandIn
{

namespace
{

// The whole text has to be a finite number: "5x" fails because only one character is used, "inf"
// and "nan" parse but are refused, and an empty or overflowing text makes stod throw, which ends
// in nullopt too.
std::optional<double> TimeSyncNumber(const std::string& text)
{
    try
    {
        size_t used = 0;
        const double v = std::stod(text, &used);
        if (used == text.size() && std::isfinite(v))
            return v;
    }
    catch (const std::exception&)
    {}
    return std::nullopt;
}

// The name becomes a shared-memory object's name and an observation
// definition's 13-character result-buffer field.
bool IsTimeSyncBufferName(const std::string& name)
{
    // The empty test is needed because all_of is true for an empty range.
    return !name.empty() && name.size() <= 13 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

double TimeSyncMachineSeconds(const platform::IClockService& clock)
{
    return std::chrono::duration<double>(clock.Now().time_since_epoch()).count();
}

class TimeSyncPublisher
{
public:
    // The order in which the two rings are added fixes their indexes, and Publish reaches them by
    // block number minus one, so it has to agree with the block constants. A failed lock throws,
    // which RunTimeSync turns into exit code 2.
    explicit TimeSyncPublisher(const std::string& name) : m_buffer(CString(name.c_str()), 1)
    {
        if (!m_buffer.Lock())
            throw std::runtime_error("the buffer " + name + " cannot be locked");
        Rux::MultiIPCBuffer& b = m_buffer.GetBuffer();
        b.AddRingBlock(TimeSync::kTimetagBlockType, kTimeSyncRingRecords * sizeof(TimeSync::sTimetagObs),
                       sizeof(TimeSync::sTimetagObs));
        b.AddRingBlock(TimeSync::kPulseBlockType, kTimeSyncRingRecords * sizeof(TimeSync::sPulseObs),
                       sizeof(TimeSync::sPulseObs));
        m_buffer.Unlock();
    }

    // `block` counts from one, as SetBlockTimeNow takes it, while the ring call takes an index
    // from zero. The record and its block time change under one lock, so a reader holding the lock
    // sees both or neither. False means that nothing was written.
    bool Publish(int block, const void* record, uint32_t size)
    {
        if (!m_buffer.Lock())
            return false;
        m_buffer.GetBuffer().AddRingRecord(static_cast<uint32_t>(block - 1), record, size);
        m_buffer.SetBlockTimeNow(block);
        m_buffer.Unlock();
        return true;
    }

private:
    CIpcBuffer m_buffer;
};

} // namespace

bool IsTimeSyncInvocation(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--time-sync") != args.end();
}

// Returns the error text, or nullopt on success. Arguments are taken strictly in name and value
// pairs and a repeated option overwrites the earlier one. After an error `options` may already
// hold the values read before it.
std::optional<std::string> ParseTimeSyncOptions(const std::vector<std::string>& args, TimeSyncOptions& options)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (i + 1 >= args.size())
            return "missing value after " + a;
        const std::string& value = args[++i];
        if (a == "--time-sync")
        {
            if (!IsTimeSyncBufferName(value))
                return "not a buffer name (1 to 13 letters, digits or _): " + value;
            options.buffer = value;
            continue;
        }
        const std::optional<double> v = TimeSyncNumber(value);
        if (!v)
            return "not a number after " + a + ": " + value;
        // Ids, seed and seconds accept "3.0" but not "3.5". Each range test comes before its cast,
        // since converting a double that does not fit the integer type is undefined.
        const bool whole = *v == std::floor(*v);
        if (a == "--timetag-id" && whole && *v > 0 && *v <= INT32_MAX)
            options.timetagId = static_cast<int32_t>(*v);
        else if (a == "--pulse-id" && whole && *v >= 0 && *v <= INT32_MAX)
            options.pulseId = static_cast<int32_t>(*v);
        else if (a == "--offset" && std::fabs(*v) <= 86400.0 * 365.0)
            options.offset = *v;
        else if (a == "--jitter" && *v >= 0.0 && *v < 0.1)
            options.jitter = *v;
        else if (a == "--tag-delay" && *v >= 0.0 && *v < 0.9)
            options.tagDelay = *v;
        else if (a == "--seed" && whole && *v >= 0 && *v <= UINT32_MAX)
            options.seed = static_cast<uint32_t>(*v);
        else if (a == "--seconds" && whole && *v >= 0 && *v <= INT32_MAX)
            options.seconds = static_cast<int>(*v);
        else
            return "unknown argument or value out of range: " + a + " " + value;
    }
    if (options.buffer.empty())
        return std::string("no buffer name after --time-sync");
    // The loop accepts no zero for this id, so a zero here means that none was given. A zero pulse
    // id is allowed and turns the pulses off.
    if (options.timetagId == 0)
        return std::string("no --timetag-id");
    return std::nullopt;
}

// Fractions are dropped, so 86399.9 gives 235959.00 on 01,01,1970.
std::string ZdaSentence(double unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char body[64];
    std::snprintf(body, sizeof body, "GPZDA,%02d%02d%02d.00,%02d,%02d,%04d,00,00", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    // The NMEA checksum is the XOR of the characters between "$" and "*", so it is taken over the
    // body before either is added.
    unsigned sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char sentence[80];
    std::snprintf(sentence, sizeof sentence, "$%s*%02X", body, sum);
    return sentence;
}

// Returns 0 when the seconds are done or the controller ended, 1 when the buffer can no longer be
// locked, and 2 when the start fails.
int RunTimeSync(const std::string& prefix, const TimeSyncOptions& options)
{
    const std::optional<pid_t> controllerId = ControllerOfPrefix(prefix);
    if (!controllerId)
    {
        std::fprintf(stderr, "stand-in time sync: prefix %s names no controller\n", prefix.c_str());
        return 2;
    }
    Rux::Process controller = Rux::Process::Open(*controllerId);
    if (!controller.Valid())
        return 0; // the controller is gone already

    std::optional<TimeSyncPublisher> publisher;
    try
    {
        publisher.emplace(options.buffer);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "stand-in time sync: %s\n", e.what());
        return 2;
    }

    platform::IClockService& clock = platform::GetClockService();
    const int64_t frequency = clock.PerformanceFrequency();
    std::mt19937 rng(options.seed);
    std::uniform_real_distribution<double> spread(-options.jitter, options.jitter);
    const auto ticks = [frequency](double seconds) { return std::llround(seconds * static_cast<double>(frequency)); };

    // Waits until the counter reaches the stamp; false when the controller ended.
    const auto waitFor = [&](int64_t stamp) {
        for (;;)
        {
            const int64_t left = stamp - clock.PerformanceCounter();
            if (left <= 0)
                return true;
            // The added millisecond keeps a remainder below one from becoming a zero wait that
            // spins. The wait lasts a second at most, then the counter is read again.
            const int ms = static_cast<int>(std::min<int64_t>(left * 1000 / frequency + 1, 1000));
            if (Rux::WaitForAnyReadable({controller.Fd()}, ms) == 0)
                return false;
        }
    };

    double lastSecond = 0.0;
    // Zero seconds means no limit; the count is of seconds, not of records.
    for (int published = 0; options.seconds == 0 || published < options.seconds; ++published)
    {
        // The counter and the machine's clock are read together each second, so
        // the received UTC follows the machine's clock even while it is slewed.
        const int64_t counterNow = clock.PerformanceCounter();
        const double machineNow = TimeSyncMachineSeconds(clock);
        // A stamp jittered early goes out just before its second: the next
        // second is then still the one after it.
        const double second = std::max(std::floor(machineNow + options.offset) + 1.0, lastSecond + 1.0);
        lastSecond = second;
        // The offset is received UTC minus machine time. With machineNow 100.3 and offset 2.0 the
        // next second is 103, which is 103 - 2 - 100.3 = 0.7 s ahead on the counter.
        const int64_t onSecond = counterNow + ticks(second - options.offset - machineNow);

        TimeSync::sPulseObs pulse{};
        // One draw shifts both the counter and the time of the pulse, so the two stay consistent.
        // It is drawn even without a pulse id, so a seed gives the same tag jitter either way.
        const double pulseJitter = spread(rng);
        pulse.obsId = options.pulseId;
        pulse.counter = onSecond + ticks(pulseJitter);
        pulse.frequency = frequency;
        pulse.pulseTime = CRUXTimeToSystemTime(CRUXTime(second - options.offset + pulseJitter));

        TimeSync::sTimetagObs tag{};
        // The option limits keep delay plus jitter below one second, so a tag falls due before the
        // next second.
        const double tagLate = options.tagDelay + spread(rng);
        tag.obsId = options.timetagId;
        tag.decodedTime = CRUXTimeToSystemTime(CRUXTime(second));
        tag.counter = onSecond + ticks(tagLate);
        tag.frequency = frequency;
        tag.arrivalTime = CRUXTimeToSystemTime(CRUXTime(second - options.offset + tagLate));
        const std::string raw = ZdaSentence(second);
        // The tag starts zeroed and its last byte is never copied over, so the text stays
        // terminated even when cut.
        std::memcpy(tag.raw, raw.data(), std::min(raw.size(), sizeof tag.raw - 1));

        // Each record goes out once its stamp has passed, as a driver's does.
        struct Due
        {
            int64_t stamp;
            int block;
            const void* record;
            uint32_t size;
        };
        std::vector<Due> due{{tag.counter, TimeSync::kTimetagBlock, &tag, sizeof tag}};
        if (options.pulseId != 0)
            due.push_back({pulse.counter, TimeSync::kPulseBlock, &pulse, sizeof pulse});
        // Jitter can reverse the order: a pulse at +0.04 s and a tag at -0.01 s must go out tag
        // first, or the tag would wait for the pulse.
        std::sort(due.begin(), due.end(), [](const Due& x, const Due& y) { return x.stamp < y.stamp; });
        for (const Due& d : due)
        {
            if (!waitFor(d.stamp))
                return 0; // the controller ended
            if (!publisher->Publish(d.block, d.record, d.size))
            {
                std::fprintf(stderr, "stand-in time sync: the buffer %s cannot be locked\n", options.buffer.c_str());
                return 1;
            }
        }
    }
    return 0;
}

} // namespace Rux::StandIn
