// A full file system for the program tests, without a mount or a privilege:
// preloaded into the program under test (LD_PRELOAD; its modules inherit
// it), it makes every write into a file below the folders that
// RUX_FULL_DISK_FOLDERS names (separated by ':', given as the kernel names
// them, without links) fail with ENOSPC, and the free space of those folders
// read 0, for as long as the file RUX_FULL_DISK_WHILE exists. Everything
// else passes through to the C library. Only what the program writes through
// the system calls is refused (the C library's stdio writes underneath).
// With RUX_FULL_DISK_ROOM (a number of bytes) the disk fills as a real one
// does: the writes of plain write() take that many bytes more in all, the
// one that meets the end only its first part (a short write), and then the
// disk is full.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool Full()
{
    const char* flag = std::getenv("RUX_FULL_DISK_WHILE");
    return flag && *flag && ::access(flag, F_OK) == 0;
}

bool Below(const char* path)
{
    const char* folders = std::getenv("RUX_FULL_DISK_FOLDERS");
    if (!folders || !path)
        return false;
    const size_t length = std::strlen(path);
    for (const char* at = folders; *at;)
    {
        const char* end = std::strchr(at, ':');
        const size_t n = end ? size_t(end - at) : std::strlen(at);
        if (n > 0 && length >= n && std::strncmp(path, at, n) == 0 && (path[n] == '\0' || path[n] == '/'))
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

bool PathBelow(const char* path)
{
    char real[PATH_MAX];
    return path && (Below(path) || (::realpath(path, real) && Below(real)));
}

bool FileBelow(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return Below(target);
}

// A write of bytes into a file on the full file system.
bool Refused(int fd, size_t bytes)
{
    if (bytes == 0 || !Full() || !FileBelow(fd))
        return false;
    errno = ENOSPC;
    return true;
}

// How much a write of size bytes may still put on the full file system:
// the bytes left of RUX_FULL_DISK_ROOM, taken as they are written.
size_t Room(size_t size)
{
    static std::atomic<long long> left{[] {
        const char* room = std::getenv("RUX_FULL_DISK_ROOM");
        return room && *room ? std::atoll(room) : 0LL;
    }()};
    long long have = left.load();
    while (have > 0)
    {
        const long long take = std::min<long long>(have, static_cast<long long>(size));
        if (left.compare_exchange_weak(have, have - take))
            return size_t(take);
    }
    return 0;
}

template <class F> F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

size_t Total(const struct iovec* vectors, int count)
{
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += vectors[i].iov_len;
    return total;
}
} // namespace

extern "C"
{
    ssize_t write(int fd, const void* data, size_t size)
    {
        static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
        if (!Refused(fd, size))
            return next(fd, data, size);
        if (const size_t room = Room(size))
            return next(fd, data, room);
        return -1;
    }

    ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
    {
        static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
        return Refused(fd, size) ? -1 : next(fd, data, size, offset);
    }

    ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
    {
        static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
        return Refused(fd, size) ? -1 : next(fd, data, size, offset);
    }

    ssize_t writev(int fd, const struct iovec* vectors, int count)
    {
        static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
        return Refused(fd, Total(vectors, count)) ? -1 : next(fd, vectors, count);
    }

    int fallocate(int fd, int mode, off_t offset, off_t length)
    {
        static const auto next = Next<int (*)(int, int, off_t, off_t)>("fallocate");
        return Refused(fd, size_t(length)) ? -1 : next(fd, mode, offset, length);
    }

    int posix_fallocate(int fd, off_t offset, off_t length)
    {
        static const auto next = Next<int (*)(int, off_t, off_t)>("posix_fallocate");
        if (length > 0 && Full() && FileBelow(fd))
            return ENOSPC;
        return next(fd, offset, length);
    }

    int statvfs(const char* path, struct statvfs* out)
    {
        static const auto next = Next<int (*)(const char*, struct statvfs*)>("statvfs");
        const int result = next(path, out);
        if (result == 0 && Full() && PathBelow(path))
            out->f_bavail = out->f_bfree = 0;
        return result;
    }

    int statvfs64(const char* path, struct statvfs64* out)
    {
        static const auto next = Next<int (*)(const char*, struct statvfs64*)>("statvfs64");
        const int result = next(path, out);
        if (result == 0 && Full() && PathBelow(path))
            out->f_bavail = out->f_bfree = 0;
        return result;
    }
}
