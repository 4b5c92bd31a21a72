#pragma once
// One named manual-reset event, the second half of every handshake between
// processes. Users set, reset and wait on the handle.
#include "platform/mfc/CString.h"
#include "platform/win32/NamedEvent.h"

class CIpcEvent
{
public:
    // Creates or opens the event, not signalled when created. A failed
    // creation leaves a null handle, on which the waits of the users fail.
    explicit CIpcEvent(const CString& name);
    ~CIpcEvent();
    CIpcEvent(const CIpcEvent&) = delete;
    CIpcEvent& operator=(const CIpcEvent&) = delete;

    const CString& GetName() const { return m_name; }
    HANDLE GetHandle() const { return m_hEvent; }

    CString m_name;
    HANDLE m_hEvent = nullptr;
};
