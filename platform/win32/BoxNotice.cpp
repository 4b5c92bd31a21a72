/*
 * Publishes the message box a program waits at and lists the boxes now open for the user.
 * ScopedBoxNotice writes one file per box and keeps a shared lock on it; OpenBoxes scans the same
 * folder and tries an exclusive lock on each notice, whose refusal shows that a program still
 * holds it. The kernel drops the lock when its holder dies, so a leftover file is told apart
 * without any cleanup. A failed open, lock, write or rename costs only the notice.
 */
#include "platform/win32/BoxNotice.h"

#include "platform/win32/IpcFolder.h"
#include "platform/win32/FileStream.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <iterator>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rux::Win32
{
namespace
{
// The kind of the notices' file names.
constexpr const char* kBoxNoticeKind = "box";
// Bounds a notice another program reads: a box's text is a few lines.
constexpr std::streamsize kMaxBoxNotice = 16384;

// The kernel's name for this process, at most 15 characters. getline drops the newline that ends
// it, which would otherwise shift the lines of the notice.
std::string BoxNoticeProgram()
{
    Rux::InFile comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool WriteBoxNotice(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure, since trying again could loop for ever.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}
} // namespace

ScopedBoxNotice::ScopedBoxNotice(const std::string& caption, const std::string& text)
{
    static std::atomic<unsigned> serial{0};
    std::string folder;
    try
    {
        folder = IpcFolder();
    }
    catch (const std::exception&)
    {
        return;
    }
    // The serial keeps the boxes of one process apart: process 4711 makes 4711-1, then 4711-2.
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const std::string path = folder + "/" + EscapeObjectName(kBoxNoticeKind, name);
    // Made under a temporary name, locked and filled first: a reader (or a
    // sweep of the folder) never meets it unheld or half written.
    const std::string temporary = folder + "/." + EscapeObjectName(kBoxNoticeKind, name);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The reader takes the caption as exactly one line; a line break left in it would push its
    // rest into the text.
    std::string oneLine = caption;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r')
            c = ' ';
    const std::string notice = std::to_string(::getpid()) + "\n" + BoxNoticeProgram() + "\n" + oneLine + "\n" + text;
    if (::flock(fd, LOCK_SH) != 0 || !WriteBoxNotice(fd, notice) || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        ::close(fd);
        return;
    }
    // The destructor removes the file and drops the lock only from here on; after each earlier
    // return m_fd is still -1.
    m_fd = fd;
    m_path = path;
}

ScopedBoxNotice::~ScopedBoxNotice()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

std::vector<sOpenBox> OpenBoxes()
{
    std::vector<sOpenBox> boxes;
    std::string folder;
    try
    {
        folder = IpcFolder();
    }
    catch (const std::exception&)
    {
        return boxes;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return boxes;
    const std::string prefix = std::string(kBoxNoticeKind) + ".";
    while (const dirent* e = ::readdir(dir))
    {
        const std::string file = e->d_name;
        // Also passes over notices still being filled, as their temporary names begin with a dot.
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + "/" + file;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st
        {};
        // A notice that can be locked alone is one nobody holds any more.
        const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                          ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        std::string bytes;
        if (held)
        {
            char chunk[4096];
            for (ssize_t n; std::streamsize(bytes.size()) < kMaxBoxNotice && (n = ::read(fd, chunk, sizeof chunk)) > 0;)
                bytes.append(chunk, size_t(n));
        }
        ::close(fd);
        if (!held)
            continue;
        std::istringstream in(bytes);
        sOpenBox box;
        std::string pid;
        std::getline(in, pid);
        std::getline(in, box.program);
        std::getline(in, box.caption);
        // The text is whatever follows the third newline, its own line breaks included:
        // "4711\nedit\nSave?\nA\nB" gives the text "A\nB".
        box.text.assign(std::istreambuf_iterator<char>(in), {});
        box.pid = pid_t(std::atol(pid.c_str()));
        // atol gives 0 when the first line is no number, so an empty or foreign file yields no
        // box.
        if (box.pid > 0)
            boxes.push_back(std::move(box));
    }
    ::closedir(dir);
    return boxes;
}

int NoticedMessageBoxService::Show(const MessageBoxRequest& request)
{
    ScopedBoxNotice notice(request.caption, request.text);
    return m_shown->Show(request);
}
} // namespace Rux::Win32
