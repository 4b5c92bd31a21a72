#include "libraries/core/TaggedLog.h"

#include <strings.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/win32/Clock.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

namespace Rux
{
const char* TextLog::Tag(int level)
{
    switch (level)
    {
    case LevelError: return "{Error}";
    case LevelWarning: return "{Warning}";
    case LevelInfo: return "{Info}";
    case LevelPerformance: return "{Performance}";
    case LevelDebug: return "{Debug}";
    default: return "{Unknown}";
    }
}

void TextLog::SetFile(std::string fileName)
{
    m_fileName = std::move(fileName);
    if (!m_fileName.empty())
        std::remove(m_fileName.c_str());
}

void TextLog::Log(int level, const char* format, ...)
{
    if (!format)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    Write(level, buffer);
}

void TextLog::Log(const char* format, ...)
{
    if (!format)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    Write(LevelDebug, buffer);
}

void TextLog::Write(int level, const std::string& text)
{
    const char* tag = Tag(level);
    if (m_toStandardError)
        std::fprintf(stderr, "%s\n", text.c_str());
    if (!m_toFile || m_fileName.empty())
        return;
    Rux::OutFile file(m_fileName, std::ios::out | std::ios::app);
    if (!file)
        return;
    const time_t now = std::chrono::system_clock::to_time_t(Rux::platform::GetClockService().Now());
    std::tm tm{};
    char stamp[128] = "";
    if (localtime_r(&now, &tm))
    {
        // The locale's own date-and-time form, whatever its year digits.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
        std::strftime(stamp, sizeof stamp, "%c", &tm);
#pragma GCC diagnostic pop
    }
    file << stamp << '\t' << tag << '\t' << text << '\n';
}
} // namespace Rux

int64_t GetTotalPhysicalMemory()
{
    struct sysinfo info
    {};
    if (sysinfo(&info) != 0)
        return 0;
    return static_cast<int64_t>(info.totalram) * info.mem_unit;
}

int64_t GetUsableMemoryLimit()
{
    const int64_t usable = GetTotalPhysicalMemory() - 314'572'800LL;
    return usable < 2'147'483'648LL ? usable : 2'147'483'648LL;
}

int64_t GetProcessWorkingSet()
{
    // The resident set of this process, from its second field of statm (pages).
    std::FILE* file = Rux::OpenStdioFile("/proc/self/statm", "r");
    if (!file)
        return -1;
    long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return -1;
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

int64_t GetAvailablePageFile()
{
    // What can still be committed: free memory and free swap.
    struct sysinfo info
    {};
    if (sysinfo(&info) != 0)
        return 0;
    return (static_cast<int64_t>(info.freeram) + static_cast<int64_t>(info.freeswap)) * info.mem_unit;
}

int CompareNoCaseNullSafe(const char* a, const char* b)
{
    if (!a)
        return -1;
    if (!b)
        return 1;
    return strcasecmp(a, b);
}
