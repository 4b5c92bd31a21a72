#pragma once
// Named kernel objects shared between the processes of one user: each object
// is a small file in the private folder (IpcFolder.h), mapped by every process
// that opens the name. An object lives while any process holds it open, as the
// kernel objects of the Windows platform do: every holder keeps a shared
// file lock, the last one to close removes the file, and files that nobody
// holds (their processes died) are swept when a process starts using the folder.
//
// The Windows-shaped calls below (CreateEvent, WaitForMultipleObjects, ...)
// keep the callers' handshake code plain; they work on HANDLEs that point to
// kernel objects of this layer.
#include "platform/win32/Types.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif
#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 0x00000000u
#endif
#ifndef WAIT_ABANDONED_0
#define WAIT_ABANDONED_0 0x00000080u
#endif
#ifndef WAIT_ABANDONED
#define WAIT_ABANDONED 0x00000080u
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 0x00000102u
#endif
#ifndef WAIT_FAILED
#define WAIT_FAILED 0xFFFFFFFFu
#endif
#ifndef MAXIMUM_WAIT_OBJECTS
#define MAXIMUM_WAIT_OBJECTS 64u
#endif

namespace Rux::Win32
{

// One mapped object file. Create-or-open is atomic: a new object is built in a
// temporary file, initialised and only then linked to its name; a process that
// loses the race opens the winner's object instead.
class SharedFile
{
public:
    using Initialiser = std::function<void(void* bytes, size_t size)>;

    // Opens the object kind/name, or creates it with `size` bytes (zero-filled,
    // then passed to init). An empty name makes a private, unnamed object.
    // Throws std::runtime_error (with errno's text) on failure.
    static std::unique_ptr<SharedFile> OpenOrCreate(const std::string& kind, const std::string& name, size_t size,
                                                    const Initialiser& init = {});
    // The same, but one object per name in the process: every caller in this
    // process gets the same mapping (one address for a mutex, as thread
    // checkers and the robust-mutex bookkeeping of the C library expect).
    static std::shared_ptr<SharedFile> OpenOrCreateInProcess(const std::string& kind, const std::string& name,
                                                             size_t size, const Initialiser& init, bool& existed);
    // Opens an existing object only; null when there is none.
    static std::unique_ptr<SharedFile> OpenExisting(const std::string& kind, const std::string& name);

    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    void* data() const { return m_data; }
    size_t size() const { return m_size; }
    // True when the object existed before this call.
    bool existed() const { return m_existed; }
    const std::string& path() const { return m_path; }
    // Leaves the bytes mapped when the object is closed (a robust mutex that
    // is still owned must stay mapped until its owner ends, or its death
    // could not be reported).
    void KeepMapped() { m_keepMapped = true; }
    // Whether closing the last hold removes the name (the default). Objects
    // that must outlive their last holder for a while (the current generation
    // of a buffer) turn it off and are removed by their owner.
    void SetRemoveOnLastClose(bool remove) { m_removeOnLastClose = remove; }
    // True when this is the only hold left; the object is then held
    // exclusively until it is closed. Only for use right before closing.
    bool TryTakeLastHold();

private:
    SharedFile() = default;
    static std::unique_ptr<SharedFile> Open(const std::string& path, bool& missing);

    int m_fd = -1;
    void* m_data = nullptr;
    size_t m_size = 0;
    bool m_existed = false;
    bool m_keepMapped = false;
    bool m_removeOnLastClose = true;
    std::string m_path;
};

// Base of everything a HANDLE points to.
class KernelObject
{
public:
    virtual ~KernelObject() = default;

    // Takes the object when it is signalled (an auto-reset event is reset, a
    // mutex is owned): WAIT_OBJECT_0, WAIT_ABANDONED_0 or WAIT_TIMEOUT.
    virtual DWORD TryAcquire() = 0;
    // Blocks until the object may be signalled, at most timeoutNs (-1: no
    // limit); true when it may be worth trying again, false on time-out.
    virtual bool Sleep(int64_t timeoutNs) = 0;
    // Waits for the object and takes it: WAIT_OBJECT_0, WAIT_ABANDONED_0 or
    // WAIT_TIMEOUT. The default alternates TryAcquire and Sleep.
    virtual DWORD Wait(int64_t timeoutNs);
    // A futex word that changes when the object may have become signalled, and
    // its current "not signalled" value; null when the object has none.
    virtual const std::atomic<uint32_t>* WaitWord(uint32_t& notSignalledValue) const
    {
        (void)notSignalledValue;
        return nullptr;
    }
    // A descriptor that polls readable when the object is signalled (pidfd);
    // -1 when the object has none.
    virtual int WaitFd() const { return -1; }
};

// A process (or any descriptor that polls readable once) as a waitable object:
// signalled once the descriptor is readable, as a pidfd is when its process has
// ended. Owns the descriptor when told so.
class FdWaitObject : public KernelObject
{
public:
    FdWaitObject(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~FdWaitObject() override;
    DWORD TryAcquire() override;
    bool Sleep(int64_t timeoutNs) override;
    int WaitFd() const override { return m_fd; }

private:
    int m_fd;
    bool m_owned;
};

} // namespace Rux::Win32

using HANDLE = Rux::Win32::KernelObject*;

namespace Rux::Win32
{

// Closes a handle made by this layer (nothing for null).
BOOL CloseHandle(HANDLE handle);

// Waits for one object: WAIT_OBJECT_0, WAIT_ABANDONED_0 (a mutex whose owner
// died), WAIT_TIMEOUT or WAIT_FAILED (null handle). milliseconds INFINITE waits
// without limit.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Waits until any of the objects is signalled: WAIT_OBJECT_0 + index of the
// first signalled object (WAIT_ABANDONED_0 + index for an abandoned mutex),
// WAIT_TIMEOUT or WAIT_FAILED (no or null handles, more than
// MAXIMUM_WAIT_OBJECTS, or waitAll, which no caller needs). Events are waited
// on with futex_waitv; processes (pidfds) and mutexes are looked at in short
// slices meanwhile.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Milliseconds (INFINITE: -1) to nanoseconds.
inline int64_t TimeoutNs(DWORD milliseconds)
{
    return milliseconds == INFINITE ? -1 : static_cast<int64_t>(milliseconds) * 1000000;
}

} // namespace Rux::Win32
