// The history file of a recording (see RecordingHistory.h).
#include "Core/app/RecordingHistory.h"

#include "libraries/core/QLog.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace Rux::App
{
bool CRecordingHistory::Open(const std::string& storagePath, bool splits, const SYSTEMTIME& start, int32_t startFix,
                             const std::string& databasePath, const Definitions& definitions)
{
    // With a file already open the arguments are ignored, even when they name another data file;
    // Finish has to run before a new recording can get its own.
    if (m_historyFile.IsOpen())
        return true;
    const std::string name =
        storagePath.empty() ? std::string() : SessionHistory::HistoryPathForDataFile(storagePath, splits);
    if (name.empty())
        return false;
    std::error_code ec;
    // Looked up before the open, because opening in Write mode creates the file. The answer picks
    // the mode here and, on a failure, which of the two warnings is logged.
    const bool existed = std::filesystem::exists(name, ec);
    if (!m_historyFile.Open(name, existed ? SessionHistory::CHistoryFile::Append : SessionHistory::CHistoryFile::Write,
                            start, startFix, databasePath))
    {
        if (existed)
        {
            const std::error_code why = m_historyFile.LastError();
            const std::string reason =
                why == std::errc::illegal_byte_sequence ? "not a history file, or damaged" : why.message();
            QLog::Log(QLog::Warning,
                      "History file '%s' cannot be read (%s): it is kept as it is, and this recording has no "
                      "history file",
                      name.c_str(), reason.c_str());
        }
        else
            QLog::LogEx(0, QLog::Warning, "History file '%s' could not be created: %s", name.c_str(),
                        m_historyFile.LastError().message().c_str());
        return false;
    }
    // Set only after a successful open. Finish does nothing while this name is empty, so a file
    // that could not be read is never deleted by it.
    m_historyFileName = name;
    m_continued = false;
    // The content decides, not whether the file existed: one with at most one block and number 0
    // gets the definitions like a new file.
    if (m_historyFile.BlockCount() > 1 || m_historyFile.Header().number > 0)
    {
        m_continued = true;
        QLog::LogEx(0, QLog::Info, "History file '%s' continued", name.c_str());
        return true;
    }
    // The callback runs only on this path, so the survey's lists are not serialised for a
    // continued file.
    m_historyFile.WriteDefinitions(definitions());
    return m_historyFile.IsOpen();
}

void CRecordingHistory::WriteEvent(int code, const SYSTEMTIME& time, int32_t fix, const std::string& text)
{
    if (!m_historyFile.IsOpen())
        return;
    if (!m_historyFile.WriteEvent(unsigned(code), time, fix, text))
        QLog::LogEx(0, QLog::Warning, "History event %d could not be written to '%s': %s", code,
                    m_historyFile.Path().c_str(), m_historyFile.LastError().message().c_str());
}

void CRecordingHistory::Finish(bool crashed)
{
    if (m_historyFileName.empty())
        return;
    // Closing comes before the removal below, and a failed close counts as an abnormal end, which
    // keeps the file.
    const bool saved = !m_historyFile.IsOpen() || m_historyFile.Close();
    const bool normalEnd = saved && !crashed;
    // Tested before the normal end, so that a continued file survives even a clean stop. With
    // m_keepHistoryFile set no branch applies and the file stays without a log line.
    if (!m_keepHistoryFile && m_continued)
    {
        // What the file held before this recording (a recording that ended
        // badly, one kept by the setting) is not this recording's to delete.
        QLog::Log(QLog::Warning, "History file '%s' kept: it holds an earlier recording's events as well",
                  m_historyFileName.c_str());
    }
    else if (!m_keepHistoryFile && normalEnd)
    {
        std::error_code ec;
        // A file that is already gone gives false with no error, and then nothing is logged.
        if (std::filesystem::remove(m_historyFileName, ec))
            QLog::LogEx(0, QLog::Info, "History file '%s' deleted at stop", m_historyFileName.c_str());
        else if (ec)
            QLog::LogEx(0, QLog::Warning, "History file '%s' could not be deleted: %s", m_historyFileName.c_str(),
                        ec.message().c_str());
    }
    else if (!m_keepHistoryFile)
    {
        QLog::LogEx(0, QLog::Warning, "History file '%s' kept: the recording did not end normally",
                    m_historyFileName.c_str());
    }
    // With the name cleared a second Finish returns at once.
    m_historyFileName.clear();
    m_continued = false;
}
} // namespace Rux::App
