#pragma once
// The computer's processor load for the status bar, in percent, as the mean of
// the last five samples. Samples are taken at most every 200 ms; calls in
// between return the last result. The sampler state is shared by all objects
// of the process.
#include <cstdint>

class CCpuUsage
{
public:
    CCpuUsage();
    virtual ~CCpuUsage() = default;

    int16_t GetCpuUsage();

protected:
    // The system's idle, kernel (idle included) and user times, in any one unit;
    // false when they cannot be read (the sample then counts zeros).
    virtual bool ReadSystemTimes(uint64_t& idle, uint64_t& kernel, uint64_t& user);
    // Milliseconds of a monotonic clock.
    virtual uint32_t GetTickCount();
    // Forgets every sample (a new process-wide start).
    static void ResetSampler();
};
