/*
 * Rates a tide file by its size and number of lines and remembers the answer. A check stats the
 * file first; the cached variant then compares size and modification time with the stored entry
 * and counts lines only when they differ. Missing files are reported but not cached. One mutex
 * guards the shared map and is released while the file is read, so two threads may count the same
 * file at once and the later one overwrites the entry.
 */
#include "Core/setup/computation/TideFileCheck.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

#include "libraries/util/Paths.h"
#include "platform/win32/FileOpen.h"

namespace Rux::ComputationSetup
{
namespace
{
struct sCachedCheck
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    sTideFileCheck answer;
};

std::mutex& CacheMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, sCachedCheck>& Cache()
{
    static std::map<std::string, sCachedCheck> cache;
    return cache;
}

CString FileNamePart(const std::string& path)
{
    return GetFileNameFromPath(CString(path.c_str()));
}

// The message with the file-name part of the path in place of "%s".
sTideFileCheck Failure(int severity, const std::string& message, const std::string& path)
{
    sTideFileCheck r;
    r.severity = severity;
    // Precondition: the message holds one "%s", whose two characters at + 2 skips.
    const size_t at = message.find("%s");
    r.text = (message.substr(0, at) + FileNamePart(path).GetString() + message.substr(at + 2)).c_str();
    return r;
}

bool StatFile(const std::string& path, std::int64_t& size, std::int64_t& modified)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = std::int64_t(st.st_size);
    // Kept in nanoseconds, so 2 s and 5 ns become 2000000005 and two saves within one second still
    // differ.
    modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

sTideFileCheck CheckStatted(const std::string& path, std::int64_t size)
{
    if (size < kTideFileReadThreshold)
        return {};
    std::FILE* file = Rux::OpenStdioFile(path.c_str(), "rb");
    if (!file)
        return Failure(3, "Could not open tide file: %s", path);
    // Count in chunks; a line cut between two chunks is counted once because
    // only line ends are counted and the last line is added at the end.
    char buffer[16384];
    int lines = 0;
    char last = '\n';
    std::size_t n = 0;
    while (lines <= kTideFileMaxLines && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] == '\n')
                ++lines;
        last = buffer[n - 1];
    }
    // fread returns 0 at the end of the file and on an error alike; ferror separates them and must
    // be asked before fclose.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
        return Failure(3, "Could not open tide file: %s", path);
    // "a\nb" has one line end but counts as 2 lines; the initial '\n' keeps an empty read at 0.
    if (last != '\n')
        ++lines;
    if (lines > kTideFileMaxLines)
        return Failure(2, "Tide file '%s' contains too many entries. This will slow down computations...", path);
    return {};
}
} // namespace

sTideFileCheck CheckTideFileUncached(const std::string& path)
{
    std::int64_t size = 0, modified = 0;
    if (path.empty() || !StatFile(path, size, modified))
        return Failure(3, "Missing tide file: %s", path);
    return CheckStatted(path, size);
}

sTideFileCheck CheckTideFile(const std::string& path)
{
    std::int64_t size = 0, modified = 0;
    if (path.empty() || !StatFile(path, size, modified))
        return Failure(3, "Missing tide file: %s", path);
    {
        std::lock_guard<std::mutex> lock(CacheMutex());
        auto it = Cache().find(path);
        if (it != Cache().end() && it->second.size == size && it->second.modified == modified)
            return it->second.answer;
    }
    sTideFileCheck answer = CheckStatted(path, size);
    std::lock_guard<std::mutex> lock(CacheMutex());
    // Size and time date from before the read, so a file that changes during it mismatches on the
    // next call.
    Cache()[path] = {size, modified, answer};
    return answer;
}

void ClearTideFileCheckCache()
{
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().clear();
}

} // namespace Rux::ComputationSetup
