#pragma once
// A held lock of a named buffer client as a value: whoever holds the object holds
// the lock, and the lock is released when the object is released or destroyed.
// Moving the object hands the lock over, so a caller that has locked a buffer can
// pass its hold to a callee that finishes the work and releases it.
#include "libraries/ipc/IpcBuffer.h"

#include <utility>

class CIpcBufferLock
{
public:
    CIpcBufferLock() = default;
    // Takes the lock (shared for a reader, exclusive for the writer); Holds()
    // tells whether it was got.
    explicit CIpcBufferLock(CIpcBuffer& buffer) : m_buffer(buffer.Lock() ? &buffer : nullptr) {}
    // Takes over a lock the caller got with CIpcBuffer::Lock.
    static CIpcBufferLock Adopt(CIpcBuffer& buffer)
    {
        CIpcBufferLock lock;
        lock.m_buffer = &buffer;
        return lock;
    }
    CIpcBufferLock(const CIpcBufferLock&) = delete;
    CIpcBufferLock& operator=(const CIpcBufferLock&) = delete;
    CIpcBufferLock(CIpcBufferLock&& other) noexcept : m_buffer(std::exchange(other.m_buffer, nullptr)) {}
    CIpcBufferLock& operator=(CIpcBufferLock&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_buffer = std::exchange(other.m_buffer, nullptr);
        }
        return *this;
    }
    ~CIpcBufferLock() { Release(); }

    bool Holds() const { return m_buffer != nullptr; }
    bool Holds(const CIpcBuffer& buffer) const { return m_buffer == &buffer; }
    void Release()
    {
        if (m_buffer)
            std::exchange(m_buffer, nullptr)->Unlock();
    }

private:
    CIpcBuffer* m_buffer = nullptr;
};
