// The leap-second table file, read through an in-memory file.
#include "libraries/util/UTC2GPSTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("leapsec", 0);
    if (fd < 0)
        return 0;
    // An empty input skips the write and loads an empty file; a short write skips the table
    // altogether.
    if (size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size))
    {
        // Opening this path gives a new file offset, so reading starts at byte 0 although the
        // write left fd at the end.
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        CUTC2GPSTable table;
        table.Reload(path.c_str());
        double seconds = 0;
        SYSTEMTIME at{};
        at.wYear = 2020;
        at.wMonth = 1;
        at.wDay = 1;
        table.Lookup(at, seconds, at);
    }
    ::close(fd);
    return 0;
}
