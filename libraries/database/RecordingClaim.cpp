// The claim of a recording on its storage database's name: see RecordingClaim.h.
#include "libraries/database/RecordingClaim.h"
#include "platform/win32/FileOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

namespace Rux::Database
{
namespace
{
struct sClaimPlace
{
    std::string folder;
    off_t offset = 0;
};

// The folder as it is on disk and the byte of the name: a 62-bit FNV-1a hash,
// so that two names share a byte only by a chance far below any other fault.
sClaimPlace PlaceOf(const std::string& path)
{
    const std::filesystem::path p(path);
    std::error_code ec;
    std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    folder = std::filesystem::weakly_canonical(folder, ec);
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : p.filename().string())
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return {folder.string(), off_t(hash & 0x3FFFFFFFFFFFFFFFull)};
}

struct flock ByteAt(off_t offset, short type)
{
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    return lock;
}
} // namespace

bool CRecordingClaim::Hold(const std::string& path)
{
    if (path == m_path && (m_fd >= 0 || path.empty()))
        return true;
    Release();
    if (path.empty())
        return true;
    m_path = path;
    const sClaimPlace place = PlaceOf(path);
    m_fd = Rux::OpenFolder(place.folder.c_str());
    if (m_fd < 0)
        return false;
    struct flock lock = ByteAt(place.offset, F_RDLCK);
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0)
    {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

void CRecordingClaim::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool IsBeingRecorded(const std::string& path)
{
    if (path.empty())
        return false;
    const sClaimPlace place = PlaceOf(path);
    const int fd = Rux::OpenFolder(place.folder.c_str());
    if (fd < 0)
        return false;
    // A write lock conflicts with every read lock of another description.
    struct flock probe = ByteAt(place.offset, F_WRLCK);
    const bool claimed = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return claimed;
}
} // namespace Rux::Database
