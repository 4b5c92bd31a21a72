#include "platform/win32/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace Rux
{

namespace
{
std::atomic<int> g_failStep{-1};
std::atomic<int> g_failErrno{0};
std::atomic<AtomicWriteObserver> g_observer{nullptr};

void Done(AtomicWriteStep step)
{
    if (const AtomicWriteObserver observer = g_observer.load())
        observer(step);
}

// errno of an injected failure of this step, else 0.
int Injected(AtomicWriteStep step)
{
    return g_failStep.load() == static_cast<int>(step) ? g_failErrno.load() : 0;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names when it is a symbolic link (or a chain of them): a
// save replaces the file the link points to, in that file's folder, so that
// the link stays a link. Links among the folders above need nothing: a
// rename in a folder reached through one is a rename in that folder.
int FollowLinks(std::string& target)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st = {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0; // a file, or none yet: a save makes it
        std::vector<char> link(PATH_MAX);
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || size_t(n) >= link.size())
            return n < 0 ? errno : ENAMETOOLONG;
        const std::string to(link.data(), size_t(n));
        target = !to.empty() && to.front() == '/' ? to : FolderOf(target) + "/" + to;
    }
    return ELOOP;
}

// Flushes the folder's entries, so that a rename in it is on the disk.
int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot flush a folder; the rename is then as safe as they allow.
    if (err == EINVAL || err == ENOTSUP)
        err = 0;
    ::close(fd);
    return err;
}
} // namespace

bool AtomicFileWriter::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::function<bool(AtomicFileWriter&)>& produce,
                         std::error_code* error)
{
    auto fail = [&](int err) {
        if (error)
            *error = std::error_code(err ? err : EIO, std::generic_category());
        return false;
    };
    if (error)
        error->clear();
    if (path.empty() || path.back() == '/')
        return fail(EINVAL);
    std::string file = path;
    if (const int err = FollowLinks(file))
        return fail(err);

    const std::string folder = FolderOf(file);
    // Hidden beside the target: the same file system, so the rename is atomic,
    // and out of the way of programs that list the folder.
    std::string temp = (folder == "/" ? "/" : folder + "/") + "." + NameOf(file) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int err = Injected(AtomicWriteStep::Create);
    const int fd = err ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(err ? err : errno);
    temp = name.data();

    struct stat old = {};
    ::fchmod(fd, ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

    auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(e);
    };
    AtomicFileWriter writer(fd);
    try
    {
        errno = 0;
        if (!produce(writer))
            return abandon(errno);
    }
    catch (...)
    {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if ((err = Injected(AtomicWriteStep::Write)) != 0)
        return abandon(err);
    Done(AtomicWriteStep::Write);
    if ((err = Injected(AtomicWriteStep::Sync)) != 0 || ::fsync(fd) != 0)
        return abandon(err ? err : errno);
    Done(AtomicWriteStep::Sync);
    if (::close(fd) != 0)
    {
        err = errno;
        ::unlink(temp.c_str());
        return fail(err);
    }
    if ((err = Injected(AtomicWriteStep::Rename)) != 0 || ::rename(temp.c_str(), file.c_str()) != 0)
    {
        err = err ? err : errno;
        ::unlink(temp.c_str());
        return fail(err);
    }
    Done(AtomicWriteStep::Rename);
    if ((err = Injected(AtomicWriteStep::SyncFolder)) != 0 || (err = SyncFolder(folder)) != 0)
        return fail(err);
    Done(AtomicWriteStep::SyncFolder);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::error_code* error)
{
    return WriteFileAtomically(
        path, [content](AtomicFileWriter& out) { return out.Write(content); }, error);
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::error_code* error,
                         const AtomicWriteOptions& options)
{
    struct stat target = {};
    if (options.refuseReadOnlyTarget && ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
        (target.st_mode & 0222) == 0)
    {
        if (error)
            *error = std::error_code(EACCES, std::generic_category());
        return false;
    }
    return WriteFileAtomically(path, content, error);
}

void SetAtomicWriteObserverForTest(AtomicWriteObserver observer)
{
    g_observer = observer;
}

void FailAtomicWriteStepForTest(AtomicWriteStep step, int err)
{
    g_failErrno = err;
    g_failStep = err ? static_cast<int>(step) : -1;
}

} // namespace Rux
