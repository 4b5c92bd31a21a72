#pragma once
// Named events: a futex word in a named object file, set, reset and waited on
// by any process of the user. Manual-reset events stay set until reset;
// auto-reset events let exactly one waiter through per set.
#include "platform/win32/NamedObjects.h"

#include <atomic>
#include <memory>
#include <string>

namespace Rux::Win32
{

class NamedEvent : public KernelObject
{
public:
    // Creates the event, or opens the existing one of that name (which keeps
    // its own reset kind and state). An empty name makes a private event.
    // Throws std::runtime_error when the object cannot be made.
    NamedEvent(const std::string& name, bool manualReset, bool initialState);
    // Opens an existing event; null when there is none.
    static std::unique_ptr<NamedEvent> OpenExisting(const std::string& name);

    bool Set();
    bool Reset();
    // The state without taking it (an auto-reset event stays set).
    bool IsSet() const;
    bool IsManualReset() const;
    bool Existed() const { return m_file->existed(); }
    const std::string& Name() const { return m_name; }

    DWORD TryAcquire() override;
    bool Sleep(int64_t timeoutNs) override;
    const std::atomic<uint32_t>* WaitWord(uint32_t& notSignalledValue) const override;

    struct State;

private:
    explicit NamedEvent(std::unique_ptr<SharedFile> file, std::string name);
    std::unique_ptr<SharedFile> m_file;
    State* m_state = nullptr;
    std::string m_name;
};

// Windows-shaped calls; the handles are closed with CloseHandle.
// Null when the event cannot be made.
HANDLE CreateEvent(const char* name, BOOL manualReset, BOOL initialState);
// Null when there is no event of that name.
HANDLE OpenEvent(const char* name);
// FALSE for a null handle or one that is not an event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

} // namespace Rux::Win32
