/*
 * Saves bytes through a temporary file: write it all, sync, close, rename over the target, then
 * sync the folder. A failed write, sync, close or rename removes the temporary file and returns
 * false, leaving the target as it was.
 */
#include "Core/session/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Rux::session
{
namespace
{
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked for, so the next round goes on from here.
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool WriteAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::path temp = path;
    // The suffix extends the file name, so the file stays in the target's folder and the rename
    // within one file system. The process id keeps two programs' files apart.
    temp += ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    std::error_code ec;
    if (!written || !closed)
    {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    // The folder sync does not affect the result, because the new file is already in place.
    return true;
}
} // namespace Rux::session
