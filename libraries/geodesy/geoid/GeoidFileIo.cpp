/*
 * Wraps one POSIX descriptor for positioned reads and writes, with failures described in an
 * optional GeoidFileError. Open has to succeed before data can move. Each transfer passes its own
 * offset, so reads leave no file position behind for one another to disturb. Every transfer loops,
 * because the system may move fewer bytes than asked.
 */
#include "libraries/geodesy/geoid/GeoidFileIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/MessageBox.h"
#include "platform/win32/FileOpen.h"

std::string GeoidFileError::Text() const
{
    return cause + ": " + path;
}

void ShowGeoidFileError(const GeoidFileError& error)
{
    if (error.IsSet())
        AfxMessageBox(error.Text().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

GeoidDataFile::~GeoidDataFile()
{
    Close();
}

bool GeoidDataFile::Open(const std::string& path, Mode mode, GeoidFileError* error)
{
    // Closing first means a failed Open leaves the object closed, not still on the earlier file.
    Close();
    if (path.empty())
    {
        if (error)
            *error = {path, "no file name"};
        return false;
    }
    // CreateNew empties an existing file and allows reading back; otherwise the descriptor is
    // read-only and WriteAt fails on it.
    const int flags = mode == CreateNew ? O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
    const int fd = Rux::OpenFile(path.c_str(), flags, 0644);
    if (fd < 0)
    {
        if (error)
            *error = {path, std::strerror(errno)};
        return false;
    }
    struct stat st;
    // A directory can be opened read-only, so it is turned away here, before m_fd takes ownership
    // of the descriptor.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
    {
        ::close(fd);
        if (error)
            *error = {path, "not a file"};
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void GeoidDataFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

uint64_t GeoidDataFile::Size() const
{
    struct stat st;
    // Zero stands for a closed file, a failed query and an empty file alike.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

long GeoidDataFile::ReadSome(uint64_t offset, void* buffer, std::size_t n, GeoidFileError* error) const
{
    if (m_fd < 0)
    {
        if (error)
            *error = {m_path, "file not open"};
        return -1;
    }
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    // If 100 bytes are wanted at offset 40 and 60 arrive, the next round asks for 40 at offset
    // 100. End of file just ends the loop, leaving a short count that ReadAt turns into an error.
    while (done < n)
    {
        const ssize_t got = ::pread(m_fd, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (error)
                *error = {m_path, std::strerror(errno)};
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

bool GeoidDataFile::ReadAt(uint64_t offset, void* buffer, std::size_t n, GeoidFileError* error) const
{
    const long got = ReadSome(offset, buffer, n, error);
    if (got < 0)
        return false;
    if (static_cast<std::size_t>(got) < n)
    {
        if (error)
            *error = {m_path, "attempt to read past the end of the file"};
        return false;
    }
    return true;
}

// Uses up the caller's parts array: bases and lengths are advanced in place, so it must be rebuilt
// before another call.
bool GeoidDataFile::ReadScatteredAt(uint64_t offset, iovec* parts, int count, GeoidFileError* error) const
{
    if (m_fd < 0)
    {
        if (error)
            *error = {m_path, "file not open"};
        return false;
    }
    while (count > 0)
    {
        const ssize_t got = ::preadv(m_fd, parts, std::min(count, IOV_MAX), static_cast<off_t>(offset));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (error)
                *error = {m_path, std::strerror(errno)};
            return false;
        }
        if (got == 0)
        {
            if (error)
                *error = {m_path, "attempt to read past the end of the file"};
            return false;
        }
        offset += static_cast<uint64_t>(got);
        // Past the parts the read filled, and into the one it ended in.
        std::size_t left = static_cast<std::size_t>(got);
        // With parts of 4, 100 and 4 bytes, a read of 54 drops the first and leaves 50 bytes of
        // the second. Empty parts are dropped too, since a remainder of only empty parts would
        // make preadv return 0, which is taken for end of file.
        while (count > 0 && (left > 0 || parts->iov_len == 0))
        {
            const std::size_t used = std::min(left, parts->iov_len);
            parts->iov_base = static_cast<unsigned char*>(parts->iov_base) + used;
            parts->iov_len -= used;
            left -= used;
            if (parts->iov_len == 0)
            {
                ++parts;
                --count;
            }
        }
    }
    return true;
}

bool GeoidDataFile::WriteAt(uint64_t offset, const void* buffer, std::size_t n, GeoidFileError* error)
{
    // After a failure, bytes already written stay in the file.
    std::size_t done = 0;
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (done < n)
    {
        const ssize_t put = ::pwrite(m_fd, in + done, n - done, static_cast<off_t>(offset + done));
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            if (error)
                *error = {m_path, std::strerror(errno)};
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}
