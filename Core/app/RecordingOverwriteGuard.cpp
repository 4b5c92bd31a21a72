// Keeping earlier recordings of a line when a recording starts by itself.
//
// Naming type 0 names the storage database after the line alone, and the
// counter starts at 1 again on every new line. A recording that the operator
// did not confirm (an automatic start, a remote Record) would therefore write
// the template over an earlier recording of the same line. Such a start moves
// the counter on to the first name that no file has yet.
#include "Core/app/ControllerDoc.h"
#include "libraries/core/QLog.h"

#include <utility>

namespace Rux::App
{
namespace
{
// More parts than one line ever records; beyond this the counter gives up.
constexpr unsigned kLastRecordingCounter = 9999;
} // namespace

bool CControllerDoc::AvoidOverwritingRecording()
{
    const bool confirmed = std::exchange(m_recordConfirmed, false);
    if (confirmed || GetRunMode() != RunModeOnline || m_naming.namingType != 0 || m_storagePath.empty())
        return true;
    if (!m_recordingFs->FileSize(m_storagePath))
        return true;
    const std::string taken = m_storagePath;
    while (m_recordingFs->FileSize(m_storagePath))
    {
        if (m_recordingCounter >= kLastRecordingCounter)
        {
            QLog::Log(QLog::Error, "Recording '%s' exists and no free counter is left; nothing is recorded",
                      taken.c_str());
            return false;
        }
        ++m_recordingCounter;
        SettleRecordingFileNames(false);
    }
    QLog::Log(QLog::Warning, "Recording '%s' exists: recording to '%s' instead", taken.c_str(), m_storagePath.c_str());
    return true;
}
} // namespace Rux::App
