#include "libraries/util/CpuUsage.h"
#include "platform/win32/FileStream.h"

#include <time.h>

#include <mutex>
#include <sstream>
#include <string>

namespace
{

// Shared by every CCpuUsage of the process.
struct Sampler
{
    std::mutex mutex;
    uint32_t last_tick = 0;
    int16_t last_result = 0;
    bool have_sample = false;
    uint64_t idle = 0, kernel = 0, user = 0;
    int64_t ring[5] = {};
    int stored = 0;
    int position = 0;
};

Sampler& TheSampler()
{
    static Sampler sampler;
    return sampler;
}

} // namespace

CCpuUsage::CCpuUsage()
{
    Sampler& s = TheSampler();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.last_tick = GetTickCount();
}

bool CCpuUsage::ReadSystemTimes(uint64_t& idle, uint64_t& kernel, uint64_t& user)
{
    idle = kernel = user = 0;
    Rux::InFile in("/proc/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    std::istringstream fields(line);
    std::string label;
    uint64_t v_user = 0, v_nice = 0, v_system = 0, v_idle = 0, v_iowait = 0, v_irq = 0, v_softirq = 0, v_steal = 0;
    fields >> label >> v_user >> v_nice >> v_system >> v_idle >> v_iowait >> v_irq >> v_softirq >> v_steal;
    if (label != "cpu")
        return false;
    idle = v_idle + v_iowait;
    kernel = v_system + v_irq + v_softirq + idle; // kernel time includes idle time
    user = v_user + v_nice + v_steal;
    return true;
}

uint32_t CCpuUsage::GetTickCount()
{
    struct timespec now
    {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void CCpuUsage::ResetSampler()
{
    Sampler& s = TheSampler();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.last_tick = 0;
    s.last_result = 0;
    s.have_sample = false;
    s.idle = s.kernel = s.user = 0;
    s.stored = 0;
    s.position = 0;
}

int16_t CCpuUsage::GetCpuUsage()
{
    Sampler& s = TheSampler();
    std::lock_guard<std::mutex> lock(s.mutex);
    const uint32_t now = GetTickCount();
    if (((now - s.last_tick) & 0x7FFFFFFFu) <= 200 && s.have_sample)
        return s.last_result;

    uint64_t idle = 0, kernel = 0, user = 0;
    ReadSystemTimes(idle, kernel, user);
    if (!s.have_sample)
    {
        s.idle = idle;
        s.kernel = kernel;
        s.user = user;
        s.have_sample = true;
        s.last_result = 0;
        s.last_tick = now;
        return 0;
    }
    const int64_t total = static_cast<int64_t>(kernel - s.kernel) + static_cast<int64_t>(user - s.user);
    const int64_t idle_delta = static_cast<int64_t>(idle - s.idle);
    int64_t load = total == 0 ? 0 : (total - idle_delta) * 100 / total;
    // Counters that went backwards (a failed read) must not give a load outside 0..100.
    if (load < 0)
        load = 0;
    if (load > 100)
        load = 100;
    s.idle = idle;
    s.kernel = kernel;
    s.user = user;

    s.ring[s.position] = load;
    s.position = (s.position + 1) % 5;
    if (s.stored < 5)
        ++s.stored;
    int64_t sum = 0;
    for (int i = 0; i < s.stored; ++i)
        sum += s.ring[i];
    s.last_result = static_cast<int16_t>(sum / s.stored);
    s.last_tick = now;
    return s.last_result;
}
