/*
 * Opens, creates and removes the mapped files behind named objects, and runs the wait loops over
 * handles. A SharedFile with a name holds a shared flock from opening to destruction; the
 * destructor's try for an exclusive lock tells it whether it is the last holder and may unlink the
 * name. Open therefore has to confirm, once it has the lock, that the path still leads to the file
 * it locked. In the wait loops TryAcquire decides and takes, while sleeping only passes time, so
 * each wake leads to another try.
 */
#include "platform/win32/NamedObjects.h"

#include "platform/win32/Futex.h"
#include "platform/win32/IpcFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <mutex>
#include <vector>

namespace Rux::Win32
{
namespace
{

// The reason comes from errno, so callers that refuse something on their own account set it first.
std::runtime_error SystemError(const std::string& what, const std::string& path)
{
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

std::string Dir(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

std::unique_ptr<SharedFile> SharedFile::Open(const std::string& path, bool& missing)
{
    missing = false;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // O_NOFOLLOW makes a symbolic link at the name an error. O_CLOEXEC keeps the descriptor
        // out of programs started with exec; an inherited copy would share the flock and keep the
        // object held.
        int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
        {
            if (errno == ENOENT)
            {
                missing = true;
                return nullptr;
            }
            throw SystemError("Could not open named object", path);
        }
        // Waits out a closer or sweeper that is removing the file right now.
        while (flock(fd, LOCK_SH) != 0 && errno == EINTR)
        {}
        struct stat st
        {};
        struct stat now
        {};
        if (fstat(fd, &st) != 0)
        {
            close(fd);
            throw SystemError("Could not open named object", path);
        }
        // The lock may have been granted on a file that lost its name during the wait: no links
        // left, path gone, or path leading to a newer inode. Using it would cut this process off
        // from everyone who opens the name later.
        if (st.st_nlink == 0 || lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino)
        {
            close(fd); // removed meanwhile: look again
            continue;
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size <= 0)
        {
            close(fd);
            errno = EACCES;
            throw SystemError("Refused named object", path);
        }
        void* data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED)
        {
            close(fd);
            throw SystemError("Could not map named object", path);
        }
        std::unique_ptr<SharedFile> f(new SharedFile);
        f->m_fd = fd;
        f->m_data = data;
        f->m_size = static_cast<size_t>(st.st_size);
        f->m_existed = true;
        f->m_path = path;
        return f;
    }
    // Reached only when the file was replaced or removed in each of the 100 attempts.
    errno = EAGAIN;
    throw SystemError("Could not open named object", path);
}

std::unique_ptr<SharedFile> SharedFile::OpenExisting(const std::string& kind, const std::string& name)
{
    if (name.empty())
        return nullptr;
    bool missing = false;
    return Open(ObjectPath(kind, name), missing);
}

std::unique_ptr<SharedFile> SharedFile::OpenOrCreate(const std::string& kind, const std::string& name, size_t size,
                                                     const Initialiser& init)
{
    if (size == 0)
    {
        errno = EINVAL;
        throw SystemError("Could not create named object", name);
    }
    if (name.empty())
    {
        // An unnamed object has no file: m_fd stays -1, and the destructor merely unmaps the
        // memory.
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            throw SystemError("Could not create unnamed object", kind);
        std::unique_ptr<SharedFile> f(new SharedFile);
        f->m_data = data;
        f->m_size = size;
        // f already owns the mapping, so it is unmapped if init throws.
        if (init)
            init(data, size);
        return f;
    }

    const std::string path = ObjectPath(kind, name);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        bool missing = false;
        if (auto f = Open(path, missing))
            return f;

        // The temporary file sits in the object's own folder because a hard link cannot cross file
        // systems.
        std::string tmpl = Dir(path) + "/.tmp-XXXXXX";
        std::vector<char> tmp(tmpl.begin(), tmpl.end());
        tmp.push_back('\0');
        int fd = mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0)
            throw SystemError("Could not create named object", path);
        const std::string tmpPath(tmp.data());
        // Closing and unlinking may change errno, so it is saved for the message. The lambda
        // returns the exception and the caller throws it.
        auto fail = [&](const char* what) {
            int saved = errno;
            close(fd);
            unlink(tmpPath.c_str());
            errno = saved;
            return SystemError(what, path);
        };
        // The shared lock is taken while the file still has its temporary name. Once the real name
        // appears, a closer or sweeper that tries for the exclusive lock finds it held.
        if (fchmod(fd, 0600) != 0 || flock(fd, LOCK_SH) != 0)
            throw fail("Could not create named object");
        if (ftruncate(fd, static_cast<off_t>(size)) != 0)
            throw fail("Could not size named object");
        // The object's pages are taken now: a sparse file on a full folder
        // (a tmpfs runtime folder) would end the first process that touches
        // an untaken page with SIGBUS, long after the creation said yes.
        if (const int taken = posix_fallocate(fd, 0, static_cast<off_t>(size)); taken != 0)
        {
            errno = taken;
            throw fail("Could not size named object");
        }
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED)
            throw fail("Could not map named object");
        if (init)
        {
            try
            {
                init(data, size);
            }
            catch (...)
            {
                munmap(data, size);
                close(fd);
                unlink(tmpPath.c_str());
                throw;
            }
        }
        // link fails with EEXIST when the name is taken, where rename would replace the other
        // process's object. Lock and mapping belong to the inode, so the temporary name can go
        // afterwards.
        if (link(tmpPath.c_str(), path.c_str()) == 0)
        {
            unlink(tmpPath.c_str());
            std::unique_ptr<SharedFile> f(new SharedFile);
            f->m_fd = fd;
            f->m_data = data;
            f->m_size = size;
            f->m_existed = false;
            f->m_path = path;
            return f;
        }
        int err = errno;
        munmap(data, size);
        close(fd);
        unlink(tmpPath.c_str());
        if (err != EEXIST)
        {
            errno = err;
            throw SystemError("Could not create named object", path);
        }
        // Another process was quicker: open its object.
    }
    errno = EAGAIN;
    throw SystemError("Could not create named object", path);
}

std::shared_ptr<SharedFile> SharedFile::OpenOrCreateInProcess(const std::string& kind, const std::string& name,
                                                              size_t size, const Initialiser& init, bool& existed)
{
    existed = true;
    if (name.empty())
    {
        existed = false;
        return OpenOrCreate(kind, name, size, init);
    }
    static std::mutex mutex;
    // Weak pointers let the table find an open object without keeping it open; the last user's
    // release still closes it.
    static std::map<std::string, std::weak_ptr<SharedFile>> open;
    const std::string key = ObjectPath(kind, name);
    // Held through the creation as well, so that two threads asking for a new name cannot each
    // make a mapping.
    std::lock_guard<std::mutex> hold(mutex);
    for (auto it = open.begin(); it != open.end();)
        it = it->second.expired() ? open.erase(it) : std::next(it);
    // existed is still true here, even if this process created the object earlier: to this caller
    // it was already there.
    if (auto existing = open[key].lock())
        return existing;
    std::shared_ptr<SharedFile> file = OpenOrCreate(kind, name, size, init);
    existed = file->existed();
    open[key] = file;
    return file;
}

SharedFile::~SharedFile()
{
    if (m_data && !m_keepMapped)
        munmap(m_data, m_size);
    if (m_fd < 0)
        return;
    if (!m_removeOnLastClose)
    {
        close(m_fd);
        return;
    }
    // The last holder removes the object, so that a name that nobody uses
    // any more starts afresh, as a kernel object would.
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0)
    {
        struct stat mine
        {};
        struct stat now
        {};
        // The inode comparison keeps a newer object under the same path from being removed. The
        // unlink comes before close gives up the lock, so an opener waiting in Open then sees a
        // link count of 0 and tries again.
        if (fstat(m_fd, &mine) == 0 && lstat(m_path.c_str(), &now) == 0 && mine.st_ino == now.st_ino)
            unlink(m_path.c_str());
    }
    close(m_fd);
}

bool SharedFile::TryTakeLastHold()
{
    return m_fd < 0 || flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

FdWaitObject::~FdWaitObject()
{
    if (m_owned && m_fd >= 0)
        close(m_fd);
}

DWORD FdWaitObject::TryAcquire()
{
    // A zero time-out only looks. Nothing is read from the descriptor, so an ended process stays
    // signalled for later waits.
    pollfd p{m_fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool FdWaitObject::Sleep(int64_t timeoutNs)
{
    pollfd p{m_fd, POLLIN, 0};
    // Rounds up to whole milliseconds: 1500000 ns becomes 2 ms. Rounding down would turn the last
    // fraction into polls of 0 ms and make the wait loop spin.
    int ms = timeoutNs < 0 ? -1 : static_cast<int>((timeoutNs + 999999) / 1000000);
    return poll(&p, 1, ms) > 0;
}

BOOL CloseHandle(HANDLE handle)
{
    delete handle;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (!handle)
        return WAIT_FAILED;
    return handle->Wait(TimeoutNs(milliseconds));
}

DWORD KernelObject::Wait(int64_t timeout)
{
    KernelObject* handle = this;
    // The deadline is fixed once, so wakes that lead to no acquisition do not lengthen the wait.
    // With a timeout of 0 the object is still tried once before WAIT_TIMEOUT.
    const int64_t deadline = timeout < 0 ? INT64_MAX : Futex::MonotonicNs() + timeout;
    for (;;)
    {
        DWORD r = handle->TryAcquire();
        if (r != WAIT_TIMEOUT)
            return r;
        int64_t left = -1;
        if (timeout >= 0)
        {
            left = deadline - Futex::MonotonicNs();
            if (left <= 0)
                return WAIT_TIMEOUT;
        }
        handle->Sleep(left);
    }
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles || waitAll)
        return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i)
        if (!handles[i])
            return WAIT_FAILED;
    // A single object uses its own Wait, which lets a mutex block in the C library instead of
    // being looked at in slices.
    if (count == 1)
        return WaitForSingleObject(handles[0], milliseconds);

    const int64_t timeout = TimeoutNs(milliseconds);
    const int64_t deadline = timeout < 0 ? INT64_MAX : Futex::MonotonicNs() + timeout;
    // Objects without a futex word (processes, mutexes) are looked at between
    // slices; a process end is also noticed through poll when only such
    // objects are waited on.
    constexpr int64_t kSlice = 5 * 1000000;
    for (;;)
    {
        Futex::WaitItem items[MAXIMUM_WAIT_OBJECTS];
        size_t nItems = 0;
        std::vector<pollfd> fds;
        bool others = false;
        for (DWORD i = 0; i < count; ++i)
        {
            uint32_t value = 0;
            // Read the word before looking at the state, so that a change
            // between the look and the sleep ends the sleep at once.
            if (const auto* w = handles[i]->WaitWord(value))
                items[nItems++] = Futex::WaitItem{w, value};
            else if (handles[i]->WaitFd() >= 0)
                fds.push_back(pollfd{handles[i]->WaitFd(), POLLIN, 0});
            else
                others = true;
        }
        // The lowest index wins and only that object is taken. If handles 1 and 3 are both
        // signalled, the result is WAIT_OBJECT_0 + 1 and handle 3 keeps its state for the next
        // call.
        for (DWORD i = 0; i < count; ++i)
        {
            DWORD r = handles[i]->TryAcquire();
            if (r == WAIT_OBJECT_0)
                return WAIT_OBJECT_0 + i;
            if (r == WAIT_ABANDONED_0)
                return WAIT_ABANDONED_0 + i;
        }
        int64_t left = -1;
        if (timeout >= 0)
        {
            left = deadline - Futex::MonotonicNs();
            if (left <= 0)
                return WAIT_TIMEOUT;
        }
        if (nItems > 0)
        {
            int64_t slice = left;
            // The futex wait cannot see descriptors or mutexes, so their presence caps it at 5 ms:
            // no limit or 20 ms left gives 5 ms, while 2 ms left stays 2 ms.
            if (!fds.empty() || others)
                slice = (left < 0 || left > kSlice) ? kSlice : left;
            Futex::WaitAny(items, nItems, slice);
        }
        else if (!others)
        {
            // With descriptors alone, poll itself wakes on the first one that becomes readable, so
            // no slices are needed.
            int ms = left < 0 ? -1 : static_cast<int>((left + 999999) / 1000000);
            poll(fds.data(), fds.size(), ms);
        }
        else
        {
            // At least one object here offers neither a word nor a descriptor. A ready descriptor
            // ends the poll early; with none in the list, poll is just the pause before the next
            // look.
            int64_t slice = (left < 0 || left > kSlice) ? kSlice : left;
            poll(fds.data(), fds.size(), static_cast<int>((slice + 999999) / 1000000));
        }
    }
}

} // namespace Rux::Win32
