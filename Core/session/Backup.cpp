/*
 * Keeps the backup settings and copies or moves queued files into the transfer folder of their
 * kind. AddPendingFile fills the queue, and TransferFiles empties it: for each file it looks up
 * the folder, lets CheckTransfer judge it, settles a name clash, copies the file and logs the
 * outcome. A kind is a number from 1 to 5 that selects a bit of BackupFlag, a folder and a
 * registry name alike. Settings are loaded from an archive or the registry, and in both places an
 * older form with a single folder is turned into the folder of one kind.
 */
#include "Core/session/Backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Core/session/SessionRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/Paths.h"
#include "libraries/util/SysInfo.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileOpen.h"

namespace
{
constexpr const char* kBackupSubSection = "Backup";
// The position is the kind minus one, so kind 4 is BackupFolderGenericLog. Reordering the names
// would attach saved folders to the wrong kind.
constexpr const char* kFolderValues[] = {"BackupFolderDb", "BackupFolderDtm", "BackupFolderResult",
                                         "BackupFolderGenericLog", "BackupFolderXtf"};

// Only the first logged transfer of a program run gets a separator line.
std::atomic<bool> g_firstRunOfProgram{true};

bool EndsWithSeparator(const CString& folder)
{
    return !folder.IsEmpty() && (folder.Right(1) == "/" || folder.Right(1) == "\\");
}

// Stops at one character, so that the root "/" survives; "/data//" becomes "/data".
CString WithoutSeparator(CString folder)
{
    while (folder.GetLength() > 1 && EndsWithSeparator(folder))
        folder.Truncate(folder.GetLength() - 1);
    return folder;
}

// An empty folder would give a path in the root, "/name", so the result is usable only after
// CheckTransfer has accepted the folder.
CString Join(const CString& folder, const CString& name)
{
    return EndsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

// Appends to the log file of the day and closes it at the end of the scope. A log that cannot be
// opened is no error: m_file stays null, Write does nothing and the transfers go on. The object
// owns the file handle and therefore cannot be copied.
class TransferLog
{
public:
    explicit TransferLog(const CString& logFolder)
    {
        if (logFolder.IsEmpty() || !IsDirectory(logFolder))
            return;
        CString path = Join(logFolder, CBackup::GetLogFileName());
        m_file = Rux::OpenStdioFile(path.GetString(), "ab");
        if (!m_file)
            return;
        // Position 0 means a new or empty file, which gets the heading.
        if (std::ftell(m_file) == 0)
            Write("This backup log file tracks the results of all automatic data transfers. Time in UTC.\n");
        // The exchange reads and clears the flag in one step, so only one log gets the line even
        // with several threads. It is reached only with an open file, so a run without a log
        // folder does not use it up.
        if (g_firstRunOfProgram.exchange(false))
            Write(std::string(85, '-') + "\n");
    }
    ~TransferLog()
    {
        if (m_file)
            std::fclose(m_file);
    }
    TransferLog(const TransferLog&) = delete;
    TransferLog& operator=(const TransferLog&) = delete;

    void Write(const std::string& text)
    {
        if (m_file)
        {
            std::fwrite(text.data(), 1, text.size(), m_file);
            // Flushed after each text, so that the lines written so far are not lost in the buffer
            // if the program ends abruptly.
            std::fflush(m_file);
        }
    }

private:
    std::FILE* m_file = nullptr;
};

int Box(const CString& text, UINT style)
{
    return MessageBox(text.GetString(), CBackup::kCaption, style);
}

// Copies source to destination through WriteFileAtomically; error tells the cause.
void CopyFileAtomically(const std::string& source, const std::string& destination, std::error_code& error)
{
    const int in = Rux::OpenFile(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        error = std::error_code(errno, std::generic_category());
        return;
    }
    // The callback reports by its result whether the content is complete: true only at the end of
    // the source, false after a failed read or write.
    Rux::WriteFileAtomically(
        destination,
        [in](Rux::AtomicFileWriter& out) {
            char buffer[1 << 16];
            for (;;)
            {
                // A read interrupted by a signal is repeated. The sign is tested first, because
                // errno means something only after a failure.
                const ssize_t n = ::read(in, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return n == 0;
                if (!out.Write(buffer, static_cast<size_t>(n)))
                    return false;
            }
        },
        &error);
    ::close(in);
}
} // namespace

// Besides the settings, this drops the files still waiting in the queue. BackupFlag 1 selects kind
// 1 only.
void CBackup::Reset()
{
    m_nSchema = kSchema;
    BackupMethod = 0;
    BackupType = 1;
    BackupVerbose = 1;
    BackupFolder.Empty();
    BackupFlag = 1;
    m_folders.clear();
    m_pending.clear();
}

CString CBackup::GetMethodName(int method)
{
    switch (method)
    {
    case 0: return "[None]";
    case 1: return "Create Copy after EOL";
    case 2: return "Move after EOL";
    default: return CString();
    }
}

// The date is UTC like the times in the log, so a new file begins at midnight UTC: 7 March 2024
// gives backuplog-240307.txt.
CString CBackup::GetLogFileName()
{
    int year = 0, month = 0, day = 0;
    GetCurrentUtcTime().GetDate(year, month, day);
    CString name;
    name.Format("backuplog-%02d%02d%02d.txt", year - 2000, month, day);
    return name;
}

// These numbers are not the result codes of CheckTransfer; TransferFiles translates between the
// two.
CString CBackup::GetMessageText(int index)
{
    switch (index)
    {
    case 1:
        return "No valid Transfer Folder is selected\nUse Session Setup, Storage, Control to browse for one, or "
               "disable the Automatic Transfer Method";
    case 2: return "Could not access the selected transfer folder";
    case 3: return "Can not perform transfer to the same folder";
    case 4: return "Could not access the storage db file";
    case 5: return "The selected transfer folder has no write permissions";
    case 6: return "There is not enough free disk space on the selected transfer folder drive";
    case 7: return "The storage db file already exist in the selected transfer folder";
    default: return CString();
    }
}

// A kind without a folder gives an empty text, which CheckTransfer rejects as kNoFolder.
CString CBackup::GetBackupFolder(int kind) const
{
    auto it = m_folders.find(kind);
    return it == m_folders.end() ? CString() : it->second;
}

void CBackup::SetBackupFolder(int kind, const CString& folder)
{
    m_folders[kind] = folder;
}

// Kind 4 tests bit 3, the value 8. The range test comes first, so that a kind of 0 is never used
// as a negative shift.
bool CBackup::IsKindSelected(int kind) const
{
    return kind >= 1 && kind <= 5 && (BackupFlag & (1u << (kind - 1))) != 0;
}

void CBackup::AddPendingFile(const CString& path, int kind)
{
    m_pending.emplace_back(path, kind);
}

// Takes the oldest entry first. An empty queue gives an empty path and kind 0, the end mark of the
// loop in TransferFiles, so queued entries need a path and a kind other than 0.
std::pair<CString, int> CBackup::PopPendingFile()
{
    if (m_pending.empty())
        return {CString(), 0};
    auto entry = m_pending.front();
    m_pending.pop_front();
    return entry;
}

double CBackup::GetFreeDiskSpace(const CString& folder) const
{
    CSysInfo info;
    return info.GetFreeDiskSpace(folder);
}

// Returns the first obstacle found. The folder and the file are tested for existence first,
// because the later tests need both, and an existing destination comes last: when it is reported,
// everything else is already in order and only the name is left to settle.
int CBackup::CheckTransfer(const CString& folder, const CString& path) const
{
    if (folder.IsEmpty() || !IsDirectory(folder))
        return kNoFolder;
    if (path.IsEmpty() || !FileExists(path) || IsDirectory(path))
        return kNoFile;
    // Trailing separators are removed and case is ignored, so "/Data/" and "/data" count as the
    // same folder.
    if (IsEqualNoCase(WithoutSeparator(folder), GetFolderFromPath(path, true)))
        return kSameFolder;
    if (IsFolderReadOnly(folder))
        return kReadOnlyFolder;
    int64_t size = GetFileSize64(path);
    // The file can disappear after the test above; a negative size is treated as a missing file.
    if (size < 0)
        return kNoFile;
    // Asks for a tenth more than the file needs: a file of 100 MB requires 110 MB free.
    if (GetFreeDiskSpace(folder) < 1.1 * static_cast<double>(size))
        return kNoSpace;
    if (FileExists(Join(folder, GetFileNameFromPath(path))))
        return kDestinationExists;
    return kTransferOk;
}

// Takes the files from the queue one by one; a failure concerns only its own file and the loop
// goes on. With method 0 it returns at once and the queue keeps its entries.
void CBackup::TransferFiles(const CString& logFolder)
{
    if (BackupMethod == 0 || m_pending.empty())
        return;
    TransferLog log(logFolder);
    SYSTEMTIME now = CRUXTimeToSystemTime(GetCurrentUtcTime());
    // Taken once per call, so the lines of one batch carry the same time even if copying takes
    // long.
    const std::string T = FormatDateTime(&now, true);
    const bool verbose = BackupVerbose != 0;
    // Puts the time directly in front, which is why the texts passed to it begin with a space.
    auto logLine = [&](const CString& text) { log.Write(T + text.str()); };

    for (auto entry = PopPendingFile(); !entry.first.IsEmpty(); entry = PopPendingFile())
    {
        const CString& path = entry.first;
        const int kind = entry.second;
        if (kind == 0)
            break;
        // The entry is already off the queue, so a file of an unselected kind is dropped and not
        // kept for later.
        if (!IsKindSelected(kind))
            continue;

        const CString folder = GetBackupFolder(kind);
        const CString fileName = GetFileNameFromPath(path);
        const CString destination = Join(folder, fileName);
        CString status = "Successful";
        CString text;
        const int code = CheckTransfer(folder, path);
        bool copy = true;
        switch (code)
        {
        case kNoFolder:
        case kSameFolder:
        case kNoFile:
        case kReadOnlyFolder:
        case kNoSpace: {
            const int message = code == kNoFolder         ? 2
                                : code == kSameFolder     ? 3
                                : code == kNoFile         ? 4
                                : code == kReadOnlyFolder ? 5
                                                          : 6;
            text.Format(" BACKUP ERROR: %s\n", GetMessageText(message).GetString());
            logLine(text);
            if (verbose)
                Box(text, MB_OK | MB_ICONSTOP);
            status = "FAILED";
            // The file is not copied, but the closing line below is still logged with FAILED.
            copy = false;
            break;
        }
        case kDestinationExists: {
            text.Format("The file \"%s\" already exist in the selected transfer folder\n\nSelect Yes to overwrite the "
                        "file\nSelect No to rename the existing file to (old) prior copying\nSelect Cancel to skip "
                        "backing up this file\n",
                        fileName.GetString());
            log.Write(text.str());
            // Without verbose nobody is asked, and the answer No keeps the existing file under
            // another name instead of replacing it.
            int answer = IDNO;
            if (verbose)
                answer = Box(text, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
            if (answer == IDCANCEL)
            {
                text.Format(" User selected Cancel: File \"%s\" was not backed up\n", fileName.GetString());
                logLine(text);
                // Skips the closing log line as well, since nothing was transferred.
                continue;
            }
            if (answer == IDYES)
            {
                text.Format(" User selected Yes: File \"%s\" has been overwritten\n", fileName.GetString());
                logLine(text);
                // Nothing is deleted here; the old file stays until the copy below takes its
                // place.
                break;
            }
            // Keep the existing destination under the first free "(oldN)" name.
            const CString base = RemoveFileExtension(fileName);
            const CString extension = GetFileExtension(fileName);
            CString newName;
            // For line1.db the first try is "line1 (old1).db", then "line1 (old2).db" and so on,
            // so earlier renamed files are kept.
            for (int n = 1;; ++n)
            {
                newName.Format("%s (old%d).%s", base.GetString(), n, extension.GetString());
                if (!FileExists(Join(folder, newName)))
                    break;
            }
            text.Format(verbose ? " User selected No: Original File \"%s\" has been renamed to \"%s\" in folder "
                                  "\"%s\"\n"
                                : " Original File \"%s\" has been renamed to \"%s\" in folder \"%s\"\n",
                        fileName.GetString(), newName.GetString(), WithoutSeparator(folder).GetString());
            logLine(text);
            std::error_code ec;
            // Has to happen before the copy, which would otherwise replace the file that is to be
            // kept. The error code form reports a failure without throwing, so the rest of the
            // queue is still handled.
            std::filesystem::rename(destination.GetString(), Join(folder, newName).GetString(), ec);
            if (ec)
            {
                text.Format(" Renaming the existing file %s failed\n %s\n", fileName.GetString(), ec.message().c_str());
                logLine(text);
                if (verbose)
                    Box(text, MB_OK | MB_ICONSTOP);
                text.Format(" File \"%s\" was not backed up\n", fileName.GetString());
                logLine(text);
                // With the old file still under its name, copying would overwrite it, so this file
                // is skipped and its source stays.
                continue;
            }
            break;
        }
        default: break;
        }

        if (copy)
        {
            // Saved atomically, so that the transfer folder never holds a
            // half-copied file under the real name.
            std::error_code ec;
            CopyFileAtomically(path.str(), destination.str(), ec);
            if (ec)
            {
                text.Format(" Automatic transfer of %s failed\n %s\n", fileName.GetString(), ec.message().c_str());
                logLine(text);
                if (verbose)
                    Box(text, MB_OK | MB_ICONSTOP);
                // A failed copy does not reach the move branch, so the source is not deleted.
                status = "FAILED";
            }
            else if (BackupMethod == 2)
            {
                // The source is deleted only when both sizes are known and equal. Without the
                // tests against zero, two failed size queries could compare as equal.
                const int64_t sourceSize = GetFileSize64(path);
                const int64_t destinationSize = GetFileSize64(destination);
                if (sourceSize >= 0 && destinationSize >= 0 && sourceSize == destinationSize)
                {
                    std::filesystem::remove(path.GetString(), ec);
                    if (ec)
                    {
                        text.Format(" Deleting %s failed\n %s", fileName.GetString(), ec.message().c_str());
                        logLine(text);
                        if (verbose)
                            Box(text, MB_OK | MB_ICONEXCLAMATION);
                        status = "FAILED";
                    }
                }
            }
        }

        // Written directly and not through logLine, because the time is already part of the
        // format.
        text.Format("%s %s transfer: %s from \"%s\" to \"%s\" file \"%s\"\n", T.c_str(), status.GetString(),
                    BackupMethod == 2 ? "Moved" : "Copied", GetFolderFromPath(path, true).GetString(),
                    folder.GetString(), fileName.GetString());
        log.Write(text.str());
    }
}

// Stores the current schema, or loads the schemas 1 to 3. The fields carry no names, so their
// order is the format.
void CBackup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kSchema << BackupMethod << BackupType << BackupVerbose << BackupFolder << BackupFlag;
        // Always five texts in the order of the kinds, an empty one for a kind without a folder;
        // the reader relies on that number.
        for (int kind = 1; kind <= 5; ++kind)
            ar << GetBackupFolder(kind);
        return;
    }
    // A stream that fails later leaves this object with its defaults and not with its former
    // settings. CAutoSurvey loads into a temporary object, so its own backup settings are not
    // affected by that.
    Reset();
    int32_t schema = 0;
    ar >> schema;
    if (schema < 1 || schema > kSchema)
        throw CArchiveException(CArchiveException::badSchema, "File " + ar.m_strFileName.str() + ": (CBackup class)");
    CBackup read;
    read.m_nSchema = schema;
    ar >> read.BackupMethod >> read.BackupType;
    if (schema >= 2)
        ar >> read.BackupVerbose;
    ar >> read.BackupFolder;
    if (schema == 2)
    {
        // Schema 2 knows one folder and a type. Type 8 becomes flag 8 with the generic log folder,
        // any other type becomes flag 1 with the database folder.
        read.BackupFlag = read.BackupType == 8 ? 8 : 1;
        read.SetBackupFolder(read.BackupType == 8 ? kStorageGenericLog : kStorageDatabase, read.BackupFolder);
    }
    if (schema == 3)
    {
        ar >> read.BackupFlag;
        for (int kind = 1; kind <= 5; ++kind)
        {
            CString folder;
            ar >> folder;
            read.SetBackupFolder(kind, folder);
        }
    }
    *this = read;
}

// Reads the older single-folder values first and the newer ones after them, so that the newer ones
// win where both exist.
int CBackup::ReadRegistry(ISettingsProvider& settings)
{
    Reset();
    auto registry = Rux::session::OpenSubSection(settings, kBackupSubSection);
    int32_t value = 0;
    DWORD dword = 0;
    if (registry->ReadBinary("BackupMethod", reinterpret_cast<BYTE*>(&value), sizeof value))
        BackupMethod = value;
    if (registry->ReadDWord("BackupVerbose", dword))
        BackupVerbose = static_cast<int32_t>(dword);
    if (registry->ReadBinary("BackupType", reinterpret_cast<BYTE*>(&value), sizeof value))
    {
        BackupType = value;
        // Provisional flag derived from the older type; a stored BackupFlag replaces it below.
        BackupFlag = BackupType == 8 ? 8 : 1;
    }
    CString text;
    if (registry->ReadString("BackupFolder", text))
    {
        BackupFolder = text;
        // Needs BackupType, so the type has to be read before the folder.
        SetBackupFolder(BackupType == 8 ? kStorageGenericLog : kStorageDatabase, text);
    }
    uint32_t flag = 0;
    if (registry->ReadBinary("BackupFlag", reinterpret_cast<BYTE*>(&flag), sizeof flag))
        BackupFlag = flag;
    // Only values that are present replace a folder, so the one taken from the older form stays if
    // its kind has no entry of its own.
    for (int kind = 1; kind <= 5; ++kind)
        if (registry->ReadString(kFolderValues[kind - 1], text))
            SetBackupFolder(kind, text);
    return 1;
}

int CBackup::WriteRegistry(ISettingsProvider& settings) const
{
    // Removes the older BackupType and BackupFolder too. They are not written again, so from then
    // on the flag and the five folders alone describe the settings.
    Rux::session::DeleteSubSection(settings, kBackupSubSection);
    auto registry = Rux::session::OpenSubSection(settings, kBackupSubSection);
    registry->WriteBinary("BackupMethod", reinterpret_cast<const BYTE*>(&BackupMethod), sizeof BackupMethod);
    registry->WriteDWord("BackupVerbose", static_cast<DWORD>(BackupVerbose));
    registry->WriteBinary("BackupFlag", reinterpret_cast<const BYTE*>(&BackupFlag), sizeof BackupFlag);
    for (int kind = 1; kind <= 5; ++kind)
        registry->WriteString(kFolderValues[kind - 1], GetBackupFolder(kind));
    return 1;
}
