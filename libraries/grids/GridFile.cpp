/*
 * Keeps one open file behind a reference-counted Handle that this object and its windows share,
 * each with a start, bounds and position of its own. Positions are stored as absolute file
 * offsets; Read and Write turn them into window-relative ones for ReadAt and WriteAt, where Limit
 * adds the start back and applies the bound. Open reports failure through its return value and the
 * optional error record, while the transfers throw CFileException.
 */
#include "libraries/grids/GridFile.h"

#include "platform/win32/ShareLock.h"
#include "platform/win32/FileOpen.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Freed with the last shared_ptr to it, which also cleans up when Open fails halfway: the lock and
// descriptor go without extra code there.
struct CRUXGridFile::Handle
{
    int fd = -1;
    Rux::ShareLock lock;
    ~Handle()
    {
        lock.Release();
        if (fd >= 0)
            ::close(fd);
    }
};

namespace
{
[[noreturn]] void Raise(long osError, const std::string& path)
{
    throw CFileException(CFileException::OsErrorToException(osError), osError, path);
}
} // namespace

CRUXGridFile::~CRUXGridFile() = default;

// The previous file is let go first, so a failed Open leaves the object closed rather than on its
// old file.
bool CRUXGridFile::Open(const std::string& path, int access, int share, int disposition, sErrorInfo* error)
{
    Abort();
    auto fail = [&](long osError) {
        if (error)
        {
            error->osError = osError;
            error->cause = CFileException::OsErrorToException(osError);
            error->fileName = path;
        }
        return false;
    };
    // Bit 2 marks writing: modeReadWrite (3) has it, modeRead (1) does not.
    const bool write = (access & 2) != 0;
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (disposition == createAlways)
        flags |= O_CREAT;
    auto handle = std::make_shared<Handle>();
    handle->fd = Rux::OpenFile(path.c_str(), flags, 0644);
    if (handle->fd < 0)
        return fail(errno);
    if (write && share != shareDenyNone)
    {
        // Another writer's lock is a sharing violation, as when a program holds
        // the file open for writing without sharing it.
        if (!handle->lock.AcquireForWriting(path))
        {
            if (error)
            {
                error->osError = EWOULDBLOCK;
                error->cause = CFileException::sharingViolation;
                error->fileName = path;
            }
            return false;
        }
    }
    // A new file is cut only once its lock is held, never under another writer.
    if (disposition == createAlways && ::ftruncate(handle->fd, 0) != 0)
        return fail(errno);
    // Members are set only after the last step that can fail. Abort leaves the window fields as
    // they were, so they are reset here to cover the whole file.
    m_handle = std::move(handle);
    m_path = path;
    m_access = access;
    m_windowStart = 0;
    m_bounded = false;
    m_windowLength = 0;
    m_position = 0;
    return true;
}

void CRUXGridFile::Close()
{
    // The descriptor is shared with windows; its last owner closes it, which
    // cannot fail in a way the caller could act on.
    Abort();
}

// Gives up only this object's share; other windows keep the descriptor and the lock alive.
void CRUXGridFile::Abort()
{
    m_handle.reset();
    m_path.clear();
    m_position = 0;
}

// Turns a window offset into a file offset and cuts count at the window's end. With start 1000 and
// length 100, offset 90 and count 20 give position 1090 and count 10. Testing at >= end first
// keeps the unsigned end - at from wrapping.
uint64_t CRUXGridFile::Limit(uint64_t offset, uint32_t& count) const
{
    const uint64_t at = m_windowStart + offset;
    if (m_bounded)
    {
        const uint64_t end = m_windowStart + m_windowLength;
        count = at >= end ? 0 : static_cast<uint32_t>(std::min<uint64_t>(count, end - at));
    }
    return at;
}

uint32_t CRUXGridFile::ReadAt(uint64_t offset, void* buffer, uint32_t count) const
{
    if (!m_handle)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    const uint64_t at = Limit(offset, count);
    uint32_t done = 0;
    // pread may deliver less than asked, so the loop goes on until the count is met or the file
    // ends; a short result therefore means the end, not an error.
    while (done < count)
    {
        const ssize_t n =
            ::pread(m_handle->fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(at + done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            Raise(errno, m_path);
        }
        if (n == 0)
            break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

void CRUXGridFile::WriteAt(uint64_t offset, const void* buffer, uint32_t count)
{
    if (!m_handle)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    // Limit works on a copy so the two counts can be compared: a write crossing the window's end
    // is refused before a byte is written, where a read is merely shortened.
    uint32_t allowed = count;
    const uint64_t at = Limit(offset, allowed);
    if (allowed != count)
        throw CFileException(CFileException::badSeek, EINVAL, m_path); // never past a window's end
    uint32_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::pwrite(m_handle->fd, static_cast<const char*>(buffer) + done, count - done,
                                   static_cast<off_t>(at + done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            Raise(errno, m_path);
        }
        // Without this a write that makes no progress would loop forever.
        if (n == 0)
            throw CFileException(CFileException::diskFull, ENOSPC, m_path);
        done += static_cast<uint32_t>(n);
    }
}

uint32_t CRUXGridFile::Read(void* buffer, uint32_t count)
{
    const uint32_t n = ReadAt(m_position - m_windowStart, buffer, count);
    m_position += n;
    return n;
}

void CRUXGridFile::Write(const void* buffer, uint32_t count)
{
    WriteAt(m_position - m_windowStart, buffer, count);
    // Reached only when the whole write succeeded; after an exception the position stands still,
    // though some bytes may already be in the file.
    m_position += count;
}

int64_t CRUXGridFile::Seek(int64_t offset, int origin)
{
    int64_t target = 0;
    switch (origin)
    {
    case begin: target = static_cast<int64_t>(m_windowStart) + offset; break;
    case current: target = static_cast<int64_t>(m_position) + offset; break;
    default:
        target = m_bounded ? static_cast<int64_t>(m_windowStart + m_windowLength) - offset
                           : static_cast<int64_t>(GetLength()) + offset;
    }
    // Checked before m_position changes. A target exactly at a window's end is accepted, and a
    // read there returns 0.
    if (target < static_cast<int64_t>(m_windowStart) ||
        (m_bounded && target > static_cast<int64_t>(m_windowStart + m_windowLength)))
        return -1;
    m_position = static_cast<uint64_t>(target);
    return target - static_cast<int64_t>(m_windowStart);
}

uint64_t CRUXGridFile::SeekToEnd()
{
    m_position = GetLength();
    return m_position;
}

// Asks the system for the size of the whole file, whatever window this object covers.
uint64_t CRUXGridFile::GetLength() const
{
    if (!m_handle)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    struct stat st
    {};
    if (::fstat(m_handle->fd, &st) != 0)
        Raise(errno, m_path);
    return static_cast<uint64_t>(st.st_size);
}

void CRUXGridFile::SetLength(uint64_t length)
{
    if (!m_handle)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    if (::ftruncate(m_handle->fd, static_cast<off_t>(length)) != 0)
        Raise(errno, m_path);
    m_position = length;
}

// Does nothing on a closed or read-only file.
void CRUXGridFile::Flush()
{
    if (m_handle && !IsReadOnly() && ::fdatasync(m_handle->fd) != 0)
        Raise(errno, m_path);
}

// windowStart is an absolute file position, even when this object is itself a window. The copied
// pointer keeps the file open and locked after this object closes.
std::unique_ptr<CRUXGridFile> CRUXGridFile::Duplicate(uint64_t windowStart, bool bounded, uint64_t windowLength) const
{
    if (!m_handle)
        throw CFileException(CFileException::invalidFile, EBADF, m_path);
    auto window = std::make_unique<CRUXGridFile>();
    window->m_handle = m_handle;
    window->m_path = m_path;
    window->m_access = m_access;
    window->m_windowStart = windowStart;
    window->m_bounded = bounded;
    window->m_windowLength = windowLength;
    window->m_position = windowStart;
    return window;
}
