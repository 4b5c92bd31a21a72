/*
 * Inspects a grid file through a descriptor of its own, without opening it as a grid. One function
 * tells the version from the first bytes; the other follows the file header to the chunks at both
 * ends of the main lists and returns the first damage found as text.
 */
#include "libraries/grids/GridFormat.h"
#include "platform/win32/FileOpen.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    // Four bytes are enough for a binary version word; the text form needs the eight of its prefix
    // as well.
    if (n < 4)
        return -1;
    uint32_t word = 0;
    std::memcpy(&word, head, 4);
    if (word == 20030204 || word == 20030507 || word == 20030826 || word == RuxGrid::kVersion)
        return static_cast<int>(word);
    if (n < 8 || std::memcmp(head, "BinGrid:", 8) != 0)
        return -1;
    // The 16-byte buffer leaves room for at most 8 digits after the prefix, so the int cannot
    // overflow. No digit at all gives version 0.
    int version = 0;
    for (ssize_t k = 8; k < n && std::isdigit(static_cast<unsigned char>(head[k])); ++k)
        version = version * 10 + (head[k] - '0');
    return version;
}

std::string GridFileDamage(const std::string& path)
{
    Rux::FileOpenError error;
    const int fd = Rux::OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC, 0, &error);
    if (fd < 0)
        return error.Text(path);
    struct stat st = {};
    // A failed fstat counts as length 0, which makes the header check below fail.
    const uint64_t length = ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
    // Subtracts instead of adding, so a huge offset or size from a damaged file cannot wrap round.
    // For length 100, offset 90 and size 20 the test is 20 <= 10, false.
    const auto within = [length](uint64_t offset, uint64_t size) {
        return offset <= length && size <= length - offset;
    };
    const auto readAt = [fd, &within](uint64_t offset, void* out, size_t size) {
        if (!within(offset, size))
            return false;
        ssize_t n = 0;
        do
            n = ::pread(fd, out, size, off_t(offset));
        while (n < 0 && errno == EINTR);
        return n == ssize_t(size);
    };
    const auto cut = [length](const char* what, uint64_t offset, uint64_t end) {
        return "it is cut short: " + std::string(what) + " at byte " + std::to_string(offset) + " reaches byte " +
               std::to_string(end) + ", the file holds " + std::to_string(length) + " bytes";
    };
    std::string damage;
    sGridFileHeader file;
    sGridGeometry geometry;
    // The geometry ends at 168 + 80, so a file under 248 bytes is reported here.
    if (!readAt(0, &file, sizeof file) || !readAt(RuxGrid::kGeometryOffset, &geometry, sizeof geometry))
        damage = cut("its header", 0, RuxGrid::kGeometryOffset + sizeof geometry);
    else if (geometry.chunk.next != 0 && !within(geometry.chunk.next, sizeof(sGridExtension)))
        damage = cut("its geometry's extension", geometry.chunk.next, geometry.chunk.next + sizeof(sGridExtension));
    // Each text must begin with "a " because the wrong-kind message skips two characters: "a
    // layer" becomes "holds no layer".
    const struct
    {
        int list;
        uint32_t kind;
        const char* what;
    } lists[] = {
        {RuxGrid::kListLayers, RuxGrid::kKindLayer, "a layer"},
        {RuxGrid::kListIndex, RuxGrid::kKindIndex, "a partition index"},
        {RuxGrid::kListPartitions, RuxGrid::kKindPartition, "a partition"},
    };
    for (const auto& l : lists)
    {
        const sGridChunkList& list = file.lists[l.list];
        // An empty list has no chunks to check, and after the first damage the remaining lists are
        // passed over.
        if (!damage.empty() || list.count == 0)
            continue;
        // Only the two ends are read; the links between them are not followed. A list of one chunk
        // has it checked twice.
        for (const uint64_t offset : {list.first, list.last})
        {
            sGridChunkHeader head;
            // The order matters: head.size is used for the range check only after the header was
            // read whole and its kind and minimum size were confirmed.
            if (offset < RuxGrid::kGeometryOffset || !readAt(offset, &head, sizeof head))
                damage = cut(l.what, offset, offset + sizeof head);
            else if (head.kind != l.kind || head.size < sizeof head)
                damage = "its chunk lists are damaged: byte " + std::to_string(offset) + " holds no " +
                         std::string(l.what + 2);
            else if (!within(offset, head.size))
                damage = cut(l.what, offset, offset + head.size);
            if (!damage.empty())
                break;
        }
    }
    ::close(fd);
    return damage;
}
