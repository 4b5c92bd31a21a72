#pragma once
// Files a test makes unwritable for as long as an object lives, and puts
// back at the end whatever the test ends with, so that they can be removed:
// the file system's immutable flag alone (ImmutableFile: not even the
// super-user writes, replaces or removes the file then), or the mode made
// read-only with the flag added for the super-user, who writes a file of any
// mode (UnwritableFile).
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace doctest_fixture
{
// Sets or clears the file system's immutable flag on the file; false where
// the file system or the user's rights do not allow the flag (or the file
// cannot be opened). Opened without blocking, so that a FIFO in the file's
// place does not hold the test. The descriptor it closes again drops the
// record locks this process holds on the file: not for a database this
// process has open.
inline bool SetImmutableFlag(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

// The immutable flag on a file for as long as the object lives. Held() is
// false where the file system or the user's rights do not allow the flag.
class ImmutableFile
{
public:
    explicit ImmutableFile(std::string path) : m_path(std::move(path)) { m_held = SetImmutableFlag(m_path, true); }
    ~ImmutableFile()
    {
        if (m_held)
            SetImmutableFlag(m_path, false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool Held() const { return m_held; }

private:
    std::string m_path;
    bool m_held = false;
};

// A file this user cannot write: its mode made read-only, and where this
// user may write it all the same (the super-user), the immutable flag set
// too.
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
            m_immutable = SetImmutableFlag(m_path, true);
    }
    ~UnwritableFile()
    {
        if (m_immutable)
            SetImmutableFlag(m_path, false);
        if (m_mode)
            ::chmod(m_path.c_str(), m_mode);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    // False where neither the mode nor the flag holds (a file system without
    // the flag, or no right to set it): the test then has nothing to check.
    bool Holds() const { return ::access(m_path.c_str(), W_OK) != 0; }

private:
    std::string m_path;
    mode_t m_mode = 0;
    bool m_immutable = false;
};
} // namespace doctest_fixture
