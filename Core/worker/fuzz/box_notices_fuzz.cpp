// The notices of the programs that wait at a message box, as rux-remote reads
// them to say why a controller takes no command: files in the folder of the
// named objects that another program of the user wrote, and that a faulty or
// hostile one could fill with anything. The input is split into up to three
// notices, each held as a live program holds its own (a shared lock), beside
// one that nobody holds (left by a program that died, passed over). Every
// notice read must be one of those held, with a process id above 0, one-line
// program and caption, and no more than the read's bound.
#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "platform/win32/BoxNotice.h"
#include "platform/win32/IpcFolder.h"

namespace
{
// What OpenBoxes reads of one notice at most: its bound and the last chunk.
constexpr size_t kMostRead = 16384 + 4096;

// The folder of the named objects is made again for each input: the last
// input's was emptied with everything in it.
const RuxFuzzTempFolder& BoxNoticesFolder()
{
    static const RuxFuzzTempFolder folder("box-notices");
    static const std::string objects = folder.Path() + "/objects";
    static const bool configured = ::setenv("RUX_IPC_DIR", objects.c_str(), 1) == 0;
    (void)configured;
    ::mkdir(objects.c_str(), 0700);
    return folder;
}

// Writes a notice under the name a program's notice has; its descriptor, or -1.
int WriteNotice(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Rux::Win32::ObjectPath("box", name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const RuxFuzzTempFolder& folder = BoxNoticesFolder();
    const size_t held = 1 + data[0] % 3;
    const uint8_t* rest = data + 1;
    const size_t part = (size - 1) / held;
    std::vector<int> descriptors;
    for (size_t i = 0; i < held; ++i)
    {
        const size_t length = i + 1 == held ? size - 1 - i * part : part;
        const int fd = WriteNotice("1-" + std::to_string(i), rest + i * part, length);
        if (fd >= 0 && ::flock(fd, LOCK_SH) == 0)
            descriptors.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    // Nobody holds this one: a program that died left it.
    const int left = WriteNotice("2-0", rest, size - 1);
    if (left >= 0)
        ::close(left);

    const std::vector<Rux::Win32::sOpenBox> boxes = Rux::Win32::OpenBoxes();
    if (boxes.size() > descriptors.size())
        std::abort();
    for (const Rux::Win32::sOpenBox& box : boxes)
    {
        if (box.pid <= 0 || box.program.find('\n') != std::string::npos ||
            box.caption.find('\n') != std::string::npos ||
            box.program.size() + box.caption.size() + box.text.size() > kMostRead)
            std::abort();
        // What rux-remote prints of it: the caption and the text's first line.
        const std::string first = box.text.substr(0, box.text.find('\n'));
        (void)first;
    }
    for (const int fd : descriptors)
        ::close(fd);
    folder.Clear();
    return 0;
}
