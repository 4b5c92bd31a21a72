#include "Core/app/DatabaseLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace Rux::App
{
namespace
{
int TakeDatabaseFileLock(const std::string& path)
{
    // A writable descriptor takes a write lock; a file we may only read still
    // takes a read lock, which keeps a writing controller out as well.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    short type = F_WRLCK;
    if (fd < 0)
    {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        type = F_RDLCK;
    }
    if (fd < 0)
        return -1;
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool CDatabaseLock::Acquire(const std::string& path)
{
    Release();
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(path, ec);
    m_path = ec ? path : canonical.string();
    m_fd = TakeDatabaseFileLock(m_path);
    return m_fd >= 0;
}

bool CDatabaseLock::Renew()
{
    if (m_path.empty())
        return false;
    // Lock the new file before letting go of the old one, so there is no
    // moment in which another controller could take it.
    const int fd = TakeDatabaseFileLock(m_path);
    if (fd < 0)
        return false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return true;
}

void CDatabaseLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
} // namespace Rux::App
