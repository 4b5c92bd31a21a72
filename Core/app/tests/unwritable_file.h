#pragma once
// A file this user cannot write, for as long as the object lives: its mode
// made read-only, and for the super-user, who writes a file of any mode, the
// file system's immutable flag set too. Both are put back at the end,
// whatever the test ends with, so that the file can be removed.
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace doctest_fixture
{
class UnwritableFile
{
public:
    explicit UnwritableFile(std::string path) : m_path(std::move(path))
    {
        struct stat st = {};
        if (::stat(m_path.c_str(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        ::chmod(m_path.c_str(), 0444);
        if (::access(m_path.c_str(), W_OK) == 0)
            m_immutable = SetImmutable(true);
    }
    ~UnwritableFile()
    {
        if (m_immutable)
            SetImmutable(false);
        if (m_mode)
            ::chmod(m_path.c_str(), m_mode);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    // False where neither the mode nor the flag holds (a file system without
    // the flag, or no right to set it): the test then has nothing to check.
    bool Holds() const { return ::access(m_path.c_str(), W_OK) != 0; }

private:
    bool SetImmutable(bool on) const
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (set)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return set;
    }

    std::string m_path;
    mode_t m_mode = 0;
    bool m_immutable = false;
};
} // namespace doctest_fixture
