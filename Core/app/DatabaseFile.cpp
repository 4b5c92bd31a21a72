// The survey database file: open checks, hold, read, upgrade and writes.
#include "Core/app/DatabaseFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "Core/app/DocumentMessages.h"
#include "libraries/core/QLog.h"
#include "libraries/database/CrsWktHook.h"
#include "libraries/database/DbIterator.h"
#include "libraries/database/DbUpgrade.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrRecordIds.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
constexpr int kFileFormatRecord = HdrId::Version; // 151: format version and build
constexpr int kCrsWktRecord = HdrId::Wkt1;        // 272: the coordinate system as WKT
} // namespace

std::string DocFileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // A path that is only a leading separator keeps its whole text.
    if (slash == std::string::npos || slash == 0)
        return path;
    return path.substr(slash + 1);
}

bool CDatabaseFile::RefuseOpen(const std::string& path, const std::string& reason)
{
    // The box, the log and the terminal: a start that ends on it says why
    // to whoever started the program, with or without a screen.
    QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Error, "%s",
                DocText::FormatText(DocText::kOpenFailed, {path, reason}).c_str());
    return false;
}

std::string DatabaseFileProblem(const std::string& path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::string(DocText::kOpenMissing) : std::string(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return DocText::kOpenFolder;
    if (!S_ISREG(st.st_mode))
        return DocText::kOpenNotAFile;
    if (::access(path.c_str(), R_OK) != 0)
        return std::strerror(errno);
    if (st.st_size == 0)
        return DocText::kOpenEmpty;
    return {};
}

bool CDatabaseFile::CheckOpenable(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string problem = DatabaseFileProblem(path);
    return problem.empty() || RefuseOpen(path, problem);
}

void CDatabaseFile::Acquire(const std::string& path)
{
    std::string reason;
    if (::access(path.c_str(), W_OK) != 0)
    {
        const int error = errno;
        reason = error == EROFS ? std::string(DocText::kReadOnlyFileSystem)
                                : DocText::FormatText(DocText::kReadOnlyFile, std::strerror(error));
    }
    if (!m_lock.Acquire(path))
    {
        reason = DocText::kReadOnlyHeld;
        QLog::LogEx(0, QLog::Warning, "%s", DocText::FormatText(DocText::kInUse, path).c_str());
    }
    m_readOnlyReason = reason;
    m_readOnly = !reason.empty();
}

bool CDatabaseFile::CheckNotNewer(const std::string& path, const std::string& applicationName)
{
    if (!CRUXDatabase::IsNewerVersion(path.c_str()))
        return true;
    const std::string text = DocText::FormatText(DocText::kNewerDatabase, DocFileNameOf(path));
    QLog::LogEx(QLog::MaskConsole, QLog::Error, "%s", DocText::FormatText(DocText::kOpenFailed, {path, text}).c_str());
    MessageBox(text.c_str(), applicationName.c_str(), MB_SYSTEMMODAL | MB_ICONERROR | MB_OK);
    return false;
}

bool CDatabaseFile::Read(const std::string& path, bool online, const sTemplateLists& lists,
                         const sPpsDriverQueries* drivers)
{
    m_eventsCutShort = false;
    CRUXDatabase db;
    // Online, the datum epochs are those of the day the survey runs.
    if (online)
        db.SetReferenceEpochToNow();
    db.Attach(&lists.header, &lists.history, &lists.systems);
    db.AttachDefinitions(&lists.objects, &lists.observations, &lists.nodes);
    db.AttachSettings(&lists.settingsBlocks);
    // The systems whose drivers take a PPS pulse get their pulse systems and
    // records at load; that needs the catalogue loaded at start-up.
    if (drivers)
        db.SetDriverQueries(drivers);
    // Report level 0: the format check and its questions are the document's.
    if (!db.LoadFile(path.c_str(), false, 0, 0))
        return false;
    m_templateBuild = db.GetBuild();
    m_eventsCutShort = db.EventsCutShort();
    m_eventsLengthDamaged = false;
    if (m_eventsCutShort)
    {
        // The event block names more bytes than the file holds. A write cut
        // off leaves the heartbeat chain ending inside the file's last
        // record; a chain that reads whole to its own end is a recording
        // whose block length alone is wrong: it replays whole.
        CRUXDatabase chain;
        CRUXTime first, last;
        std::vector<sHeartbeatGap> gaps;
        int end = CDbIterator::StatusOk;
        try
        {
            if (chain.Open(path.c_str(), true, false, 0) &&
                chain.GetHeartbeatGaps(lists.header, first, last, gaps, 1e9, &end))
                m_eventsLengthDamaged = end == CDbIterator::StatusOk;
        }
        catch (const std::exception&)
        {
            // Unreadable on: it is told as cut short.
        }
        chain.Close();
    }
    return true;
}

bool CDatabaseFile::UpgradeFormat(const std::string& path, bool yesToAll, CHdrList& header,
                                  const std::string& applicationName, bool& mustSave)
{
    if (!CRUXDatabase::IsOlderVersion(path.c_str()))
        return true;
    if (!yesToAll)
    {
        if (MessageBox(DocText::kUpgradeQuestion, applicationName.c_str(),
                       MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNO) != IDYES)
        {
            QLog::LogEx(QLog::MaskConsole, QLog::Error, "%s",
                        DocText::FormatText(DocText::kOpenFailed, {path, DocText::kOpenUpgradeRefused}).c_str());
            return false;
        }
        std::string backupPath;
        CString error;
        if (!BackupDatabaseFile(path.c_str(), backupPath, error))
        {
            QLog::LogEx(QLog::MaskConsole, QLog::Error, "%s",
                        DocText::FormatText(DocText::kOpenFailed, {path, std::string(DocText::kBackupFailedCaption) +
                                                                             ": " + error.GetString()})
                            .c_str());
            MessageBox(error.GetString(), DocText::kBackupFailedCaption, MB_SYSTEMMODAL | MB_ICONWARNING | MB_OK);
            return false;
        }
        QLog::LogEx(0, QLog::Info, "Database backed up to %s before the upgrade", backupPath.c_str());
    }
    auto* format = static_cast<BYTE*>(header.FindRecord(kFileFormatRecord, 1));
    const sHdrEntry* entry = header.FindEntry(kFileFormatRecord, 1);
    if (format && entry && entry->Size >= 8)
    {
        const int32_t build = int32_t(CRUXDatabase::kCurrentBuild);
        std::memcpy(format + 4, &build, 4);
        mustSave = true;
    }
    // The coordinate system as WKT from the geodetic records; the empty record only when it
    // could not be made.
    if (header.CountRecords(kCrsWktRecord) == 0)
        EnsureCrsWktThroughHook(header);
    if (header.CountRecords(kCrsWktRecord) == 0)
    {
        const int size = std::max(GetHdrRecordSize(kCrsWktRecord), 0);
        std::vector<BYTE> empty(size_t(size) + 1, 0);
        header.AddRecord(kCrsWktRecord, size, empty.data(), -1);
    }
    return true;
}

CDatabaseFile::eOpen CDatabaseFile::Open(const std::string& path, const sDatabaseOpenRequest& request,
                                         const sTemplateLists& lists, bool& mustSave)
{
    if (!CheckOpenable(path))
        return eOpen::Refused;
    Acquire(path);
    if (!CheckNotNewer(path, request.applicationName))
        return eOpen::Failed;
    if (!Read(path, request.online, lists, request.drivers))
    {
        RefuseOpen(path, DocText::kOpenDamaged);
        return eOpen::Failed;
    }
    if (m_eventsCutShort)
    {
        // What the file holds is kept as it is: a save would write the
        // template behind events that end in the middle of a record.
        m_readOnly = true;
        QLog::LogEx(
            QLog::MaskConsole, QLog::Warning, "%s",
            DocText::FormatText(m_eventsLengthDamaged ? DocText::kRecordingLengthDamaged : DocText::kCutRecording, path)
                .c_str());
    }
    if (!UpgradeFormat(path, request.upgradeYesToAll, lists.header, request.applicationName, mustSave))
        return eOpen::Failed;
    return eOpen::Opened;
}

bool CDatabaseFile::Write(const std::string& path, const sTemplateLists& lists, bool heldFile, bool report)
{
    CRUXDatabase db;
    if (!db.SaveFile(path.c_str(), true, report ? 1 : 0, sDbMainLists{&lists.header, &lists.history, &lists.systems},
                     &lists.settingsBlocks))
    {
        if (!report)
            QLog::Log(QLog::Error, "The database %s could not be written", path.c_str());
        return false;
    }
    // What the held file holds now; a copy elsewhere does not count.
    if (heldFile)
        MarkSettingsSaved(lists);
    // A template save replaces the file: keep holding the one now at the path.
    if (m_lock.IsHeld() && heldFile)
        m_lock.Renew();
    return true;
}

namespace
{
// The bytes a save writes for the template's settings: the header list, the
// systems and the settings blocks in their save order.
std::vector<BYTE> TemplateSettingsImage(const sTemplateLists& lists)
{
    CMemFile file;
    lists.header.Write(file, FALSE);
    lists.systems.WriteBlock(file);
    for (const sDbRawBlock& b : DbBlocksInSaveOrder(lists.settingsBlocks))
    {
        const uint32_t head[2] = {b.type, uint32_t(b.data.size())};
        file.Write(head, sizeof head);
        if (!b.data.empty())
            file.Write(b.data.data(), UINT(b.data.size()));
    }
    const auto size = size_t(file.GetLength());
    std::vector<BYTE> bytes(size);
    file.SeekToBegin();
    if (size > 0)
        file.Read(bytes.data(), UINT(size));
    return bytes;
}
} // namespace

bool CDatabaseFile::SettingsChanged(const sTemplateLists& lists) const
{
    return TemplateSettingsImage(lists) != m_savedSettings;
}

void CDatabaseFile::MarkSettingsSaved(const sTemplateLists& lists)
{
    m_savedSettings = TemplateSettingsImage(lists);
}

void CDatabaseFile::Close()
{
    m_lock.Release();
    m_readOnly = false;
    m_readOnlyReason.clear();
    m_eventsCutShort = false;
    m_eventsLengthDamaged = false;
    m_modified = false;
}
} // namespace Rux::App
