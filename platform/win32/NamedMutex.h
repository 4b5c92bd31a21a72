#pragma once
// Named mutexes: a robust, process-shared, recursive mutex in a named object
// file. Ownership belongs to the thread that took it; when the owner dies the
// next taker is told that the mutex was abandoned (WAIT_ABANDONED_0) and
// owns it from then on.
#include "platform/win32/NamedObjects.h"

#include <atomic>
#include <memory>
#include <string>

namespace Rux::Win32
{

class NamedMutex : public KernelObject
{
public:
    // Creates the mutex or opens the existing one; with initialOwner the
    // creating thread owns a mutex that it created. Throws std::runtime_error.
    NamedMutex(const std::string& name, bool initialOwner);
    ~NamedMutex() override;

    // WAIT_OBJECT_0, WAIT_ABANDONED_0 (taken, its previous owner died) or
    // WAIT_TIMEOUT.
    DWORD Lock(DWORD milliseconds);
    // False when the calling thread does not own it.
    bool Release();
    bool Existed() const { return m_existed; }

    DWORD TryAcquire() override;
    bool Sleep(int64_t timeoutNs) override;
    DWORD Wait(int64_t timeoutNs) override;

    struct State;

private:
    DWORD Counted(DWORD result);

    std::shared_ptr<SharedFile> m_file;
    State* m_state = nullptr;
    bool m_existed = false;
    std::atomic<int> m_owned{0}; // holds taken through this object and not given back
};

// Windows-shaped calls; handles are closed with CloseHandle. Null on failure.
HANDLE CreateMutex(const char* name, BOOL initialOwner);
BOOL ReleaseMutex(HANDLE mutex);

} // namespace Rux::Win32
