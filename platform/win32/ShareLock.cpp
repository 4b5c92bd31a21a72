#include "platform/win32/ShareLock.h"
#include "platform/win32/FileOpen.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Rux
{

bool ShareLock::AcquireForWriting(const std::string& path)
{
    Release();
    // A descriptor of its own: the lock belongs to this open file description,
    // whatever stream or mapping the owner reads and writes through.
    const int fd = Rux::OpenFile(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void ShareLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool ShareLock::CanOpenDenyingWriters(const std::string& path)
{
    const int fd = Rux::OpenFile(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused only while a writer holds the exclusive one.
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace Rux
