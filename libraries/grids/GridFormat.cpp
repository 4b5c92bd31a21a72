#include "libraries/grids/GridFormat.h"
#include "platform/win32/FileOpen.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int GetGridFileVersion(const std::string& path)
{
    // Reading shares everything: a grid being written still tells its version.
    const int fd = Rux::OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char head[16] = {};
    ssize_t n = 0;
    do
        n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 4)
        return -1;
    uint32_t word = 0;
    std::memcpy(&word, head, 4);
    if (word == 20030204 || word == 20030507 || word == 20030826 || word == RuxGrid::kVersion)
        return static_cast<int>(word);
    if (n < 8 || std::memcmp(head, "BinGrid:", 8) != 0)
        return -1;
    int version = 0;
    for (ssize_t k = 8; k < n && std::isdigit(static_cast<unsigned char>(head[k])); ++k)
        version = version * 10 + (head[k] - '0');
    return version;
}
