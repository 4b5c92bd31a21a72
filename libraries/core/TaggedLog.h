#pragma once
// A small stand-alone log: one tab-separated line per entry (local date and
// time, a level tag in braces, the text), appended to a file that is opened and
// closed for every entry, optionally echoed to standard error. Not thread-safe:
// callers serialise the entries of one object.
#include <cstdint>
#include <string>

#include "libraries/core/QLog.h"

namespace Rux
{
class TextLog
{
public:
    enum Level : int
    {
        LevelError = -99,
        LevelWarning = -4,
        LevelInfo = -3,
        LevelPerformance = -2,
        LevelDebug = -1,
    };

    // Stores the name and deletes an existing file of that name.
    void SetFile(std::string fileName);
    void SetToFile(bool on) { m_toFile = on; }
    bool IsToFile() const { return m_toFile; }
    void SetToStandardError(bool on) { m_toStandardError = on; }

    // Formats into at most 1023 characters.
    void Log(int level, const char* format, ...) RUX_PRINTF_FORMAT(3, 4);
    void Log(const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
    void Write(int level, const std::string& text);

    static const char* Tag(int level);

private:
    std::string m_fileName;
    bool m_toFile = false;
    bool m_toStandardError = false;
};
} // namespace Rux

// Memory figures in bytes.
int64_t GetTotalPhysicalMemory();
// The total physical memory less 300 MiB, at most 2 GiB.
int64_t GetUsableMemoryLimit();
// -1 when the counters cannot be read.
int64_t GetProcessWorkingSet();
int64_t GetAvailablePageFile();

// -1 when a is null, 1 when b is null, else a case-insensitive comparison.
int CompareNoCaseNullSafe(const char* a, const char* b);
