// The document's device control: reported settings and merged changes.
#include "Core/app/DocumentDeviceControl.h"

#include "Core/worker/WorkerDocument.h"

namespace Rux::App
{
bool CDocumentDeviceControl::SetReportedDeviceSettings(int deviceId, const CGridRowContainer& rows)
{
    sDeviceControlEntry* entry = m_entries.FindDevice(deviceId);
    if (!entry)
        return false;
    entry->rows = rows;
    return true;
}

void CDocumentDeviceControl::ApplyDeviceSettingsCallback(const CDeviceControlContainer& copy)
{
    if (copy.entries.size() != m_entries.entries.size())
        return;
    bool changes = false;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return;
        for (size_t i = 0; i < copy.entries.size(); ++i)
        {
            sDeviceControlEntry& own = m_entries.entries[i];
            CGridRowContainer pending;
            own.rows.Diff(pending, copy.entries[i].rows, true);
            own.pending = pending;
            changes = changes || own.pending.GetCount() > 0;
        }
    }
    // The worker is asked only once the mutex is free again.
    if (changes)
        m_port.RequestWorker(WorkerRequest::NewDeviceSettings);
}
} // namespace Rux::App
