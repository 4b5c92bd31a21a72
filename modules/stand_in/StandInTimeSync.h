#pragma once
// The stand-in timing receiver: the driver side of clock synchronisation. It
// publishes, in one result buffer, a pulse on every whole second of the UTC it
// pretends to receive and, a little later, the time tag naming that second,
// both stamped with the performance counter as an input driver stamps them.
//
// The UTC it pretends to receive is the machine's clock plus a known offset,
// and every counter stamp carries a known random jitter, so that a test can
// tell how far the clock synchronisation's estimate is from the truth. The
// pulses come once a second, as a receiver gives them: the calculators check
// a one-second pulse interval, so there is no faster rate.
//
// Block 1 (type 115) holds the time tags, block 2 (type 116) the pulses, both
// as ring blocks whose newest record is the one a reader takes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Rux::StandIn
{

struct TimeSyncOptions
{
    std::string buffer;    // the result buffer; the observations' result-buffer name
    int32_t timetagId = 0; // the "PPS Timetag" observation's id
    int32_t pulseId = 0;   // the "PPS Pulse" observation's id; 0 publishes time tags only
    double offset = 0.0;   // the received UTC minus the machine's clock, seconds
    double jitter = 0.0;   // counter stamps spread evenly within +-jitter seconds
    // A tag arrives this long after the second it names. Without pulses nothing
    // tells this delay from an offset: it then shifts the truth.
    double tagDelay = 0.3;
    uint32_t seed = 1; // of the jitter
    int seconds = 0;   // pulses to publish before ending; 0 publishes until stopped
};

inline constexpr int kTimeSyncRingRecords = 16;

// True when the arguments select the time-sync mode ("--time-sync <buffer>").
bool IsTimeSyncInvocation(const std::vector<std::string>& args);

// Parses the time-sync mode's arguments; an error text on a bad argument.
std::optional<std::string> ParseTimeSyncOptions(const std::vector<std::string>& args, TimeSyncOptions& options);

// The NMEA date-and-time sentence of a whole UTC second, with its checksum:
// the raw text a time tag carries.
std::string ZdaSentence(double unixSeconds);

// Publishes until the given number of pulses went out, or until the
// controller (the process whose id leads the prefix) ends. Returns the exit code.
int RunTimeSync(const std::string& prefix, const TimeSyncOptions& options);

} // namespace Rux::StandIn
