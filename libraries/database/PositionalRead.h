#pragma once
// Reading at a file position without moving the file's offset, so that a walk,
// its read-ahead thread and a save can share one descriptor: as many bytes as
// the file holds there, fewer only at its end or on an error (a call the
// kernel interrupted is repeated).
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

inline size_t PReadUpTo(int fd, uint64_t pos, void* target, size_t n)
{
    auto* to = static_cast<unsigned char*>(target);
    size_t got = 0;
    while (got < n)
    {
        const ssize_t r = ::pread(fd, to + got, n - got, off_t(pos + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += size_t(r);
    }
    return got;
}
