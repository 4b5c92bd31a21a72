// The document's side of the worker's operations that do more than set one
// member: the session images the modules read, the line the worker follows
// and a device's reported settings. The worker holds the document mutex.
#include "Core/app/ControllerDoc.h"
#include "Core/worker/ArchiveImage.h"

namespace Rux::App
{
bool CControllerDoc::SessionImage(std::vector<uint8_t>& bytes)
{
    // The modules always receive every section of the session.
    m_session.SectionFlags = 0xFFFF;
    return Worker::ArchiveImage(m_session, bytes, "CWorker::SendSessionSettings");
}

bool CControllerDoc::SessionHistoryImage(std::vector<uint8_t>& bytes)
{
    return Worker::ArchiveImage(m_sessionHistory, bytes, "CWorker::SendSessionSettings");
}

CSurveyLine* CControllerDoc::FollowedLine(int index)
{
    if (index == 0)
        return m_session.GetCurrentLine();
    if (m_session.GetMainLineGeometry(index))
        return &m_session.MainLineGeometry[size_t(index)];
    return nullptr;
}

bool CControllerDoc::SetReportedDeviceSettings(int deviceId, const CGridRowContainer& rows)
{
    sDeviceControlEntry* entry = m_deviceControl.FindDevice(deviceId);
    if (!entry)
        return false;
    entry->rows = rows;
    return true;
}
} // namespace Rux::App
