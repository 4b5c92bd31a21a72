/*
 * Creates a named manual-reset event on construction, closes it on destruction.
 */
#include "libraries/ipc/IpcEvent.h"

CIpcEvent::CIpcEvent(const CString& name) : m_name(name)
{
    m_hEvent = Rux::Win32::CreateEvent(name.GetString(), TRUE, FALSE);
}

CIpcEvent::~CIpcEvent()
{
    Rux::Win32::CloseHandle(m_hEvent);
}
