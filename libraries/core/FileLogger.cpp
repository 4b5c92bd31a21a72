/*
 * Points the process log at a file in the project's log folder, or under the local application
 * data folder when there is no project, and passes messages on to it. Open does the set-up once,
 * and Log calls it with defaults if that has not happened. Open also notes whether the file is new
 * and how large it is, from which the destructor decides whether to remove it.
 */
#include "libraries/core/FileLogger.h"

#include <filesystem>

#include "libraries/core/QLog.h"
#include "libraries/core/SettingsProvider.h"
#include "libraries/core/TimeConversion.h"
#include "platform/win32/KnownFolders.h"

namespace fs = std::filesystem;

namespace
{
long long file_size(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}
} // namespace

DorvuLogger::DorvuLogger() : m_project(Rux::CreateProjectFolders())
{}

DorvuLogger::~DorvuLogger()
{
    // A logger that set up its file but never logged leaves no file behind;
    // a file that was there before, or that others wrote into, stays.
    if (m_used || !m_created || m_fileName.empty())
        return;
    if (file_size(m_fileName) != m_sizeAtOpen)
        return;
    {
        // The stream is closed before the removal because an open file may refuse to be deleted;
        // the log's lock guards the check and the close.
        std::lock_guard<std::recursive_mutex> lock(QLog::GetLock());
        QLogStream& stream = QLog::GetLogStream();
        if (stream.is_open() && stream.path == m_fileName)
            stream.close(); // without the stop banner: the file goes
    }
    std::error_code ec;
    fs::remove(m_fileName, ec);
}

int DorvuLogger::MapLevel(int level)
{
    switch (level)
    {
    case 0: return QLog::Debug;
    case 1:
    case 2: return QLog::Info;
    case 3: return QLog::Warning;
    case 4: return QLog::Error;
    case 5:
    case 6:
    case 7: return QLog::Fatal;
    default: return QLog::Error;
    }
}

void DorvuLogger::Open(const std::string& name, ISettingsProvider* provider, bool timeStamped, int sinkFlags)
{
    if (m_opened)
        return;
    std::string folder;
    if (m_project)
        folder = m_project->GetFolder(kProjectFolderLogFiles, true).str();
    else
    {
        Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, folder, false);
        folder += "/RUX/Logs/";
    }
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += "/";
    std::string base = name.empty() ? Rux::platform::GetExecutableName() : name;
    if (timeStamped)
        base += GetCurrentUtcTime().FormatPosix("_%Y%m%d_%H%M%S");
    m_fileName = folder + base + ".log";

    // Without a provider the level is 3. A provider that yields no value gets level 1 written back
    // to it.
    if (!provider)
    {
        m_level = 3;
    }
    else
    {
        int value = 0;
        if (provider->ReadInt("Log level", value))
        {
            m_level = value;
        }
        else
        {
            m_level = 1;
            provider->WriteInt("Log level", 1);
        }
    }

    // The module debug log may already have this file open as the main log:
    // then it is kept as it is, neither reopened nor truncated.
    bool alreadyOpen = false;
    {
        std::lock_guard<std::recursive_mutex> lock(QLog::GetLock());
        const QLogStream& stream = QLog::GetLogStream();
        alreadyOpen = stream.is_open() && stream.path == m_fileName;
    }
    std::error_code ec;
    // Must be found out before Configure, which may create the file. The size is taken after it,
    // so text written at opening does not count as use.
    m_created = !alreadyOpen && !fs::exists(m_fileName, ec);
    QLog::Configure(m_level, sinkFlags, 2, alreadyOpen ? nullptr : m_fileName.c_str(), false, 3, true, true);
    m_sizeAtOpen = file_size(m_fileName);
    // Set last, so an exception on the way leaves the logger unopened and the next call tries
    // again.
    m_opened = true;
}

void DorvuLogger::Log(int level, const std::string& text)
{
    // These defaults give a file named after the executable and level 3.
    if (!m_opened)
        Open(std::string(), nullptr, false, QLog::FlagFile | QLog::FlagConsole);
    const auto severity = static_cast<QLog::eSeverity>(MapLevel(level));
    if (QLog::IsLogged(severity))
        QLog::LogText(severity, text);
    // Set even when the level filters the text out, so a call to Log is enough to keep the file.
    m_used = true;
}
