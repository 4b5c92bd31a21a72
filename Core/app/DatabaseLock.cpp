#include "Core/app/DatabaseLock.h"
#include "platform/win32/FileOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace Rux::App
{
namespace
{
int TakeDatabaseFileLock(const std::string& path)
{
    // The hold never writes the file, so it is opened read only: a read lock
    // that a second controller finds. Read locks do not keep each other out,
    // so the hold asks afterwards whether anyone else has one too; two
    // controllers that take the file at the same moment then both give it up
    // and work read only, never both writing.
    const int fd = Rux::OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock lock
    {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    struct flock other = lock;
    other.l_type = F_WRLCK;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::fcntl(fd, F_OFD_GETLK, &other) != 0 || other.l_type != F_UNLCK)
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
