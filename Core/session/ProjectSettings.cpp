/*
 * Holds the settings of the current project, reads them from a binary archive plus an XML metadata
 * file beside it, and writes both back. A load fills a private copy, checks it, lays the metadata
 * over it and only then swaps it in, so other threads see the old settings or the new ones, never
 * a mixture. m_lock guards the shared state: getters copy under a shared lock, setters change
 * under an exclusive one. A save first proves that the existing file can be read, then replaces it
 * atomically. A watcher thread waits for a named event and loads the current file again when it is
 * set.
 */
#include "Core/session/ProjectSettings.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "Core/session/ProjectFile.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/mfc/Encoding.h"
#include "platform/mfc/MemFile.h"
#include "libraries/util/Paths.h"
#include "libraries/util/S52Colours.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileOpen.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedEvent.h"

namespace
{

// Files from this schema up to kSchema are read; a save writes kSchema whatever was read.
constexpr int kOldestSchema = 8;

// Fixed fields of the file keep their bytes in the file's code page.
void SetFixedText(char* field, size_t size, const CString& utf8)
{
    // The code page has one byte per character, so the cut below cannot split a character, as
    // cutting UTF-8 could. A field of 8 bytes takes at most 7 and a closing zero.
    std::string bytes = Rux::utf8_to_cp1252(utf8.str());
    if (bytes.size() > size - 1)
        bytes.resize(size - 1);
    // The whole field is cleared because StoreStored writes the whole array: the tail of a longer
    // earlier text would otherwise end up in the file.
    std::memset(field, 0, size);
    std::memcpy(field, bytes.data(), bytes.size());
}

CString GetFixedText(const char* field, size_t size)
{
    // strnlen stops at the end of the field, so a field without a closing zero is read in full and
    // not beyond.
    return CString(Rux::cp1252_to_utf8(std::string(field, strnlen(field, size))));
}

// Takes the size from the array type, so it works for arrays only, not for pointers. A short read
// throws instead of leaving the field half filled.
template <size_t N> void ReadFixed(CArchive& ar, char (&field)[N])
{
    if (ar.Read(field, N) != N)
        throw CArchiveException(CArchiveException::endOfFile, ar.m_strFileName.str());
    // The bytes come from a file and need not end in a zero; this one makes the field a proper C
    // string.
    field[N - 1] = '\0';
}

int32_t ReadInt(CArchive& ar)
{
    int32_t value = 0;
    ar >> value;
    return value;
}

// Adds a separator only where one is needed: "/p" and "/p/" both lead to "/p/name". An empty
// folder gives the bare name, not a path from the root.
CString JoinFolder(const CString& folder, const char* name)
{
    CString path = folder;
    if (!path.IsEmpty() && path.Right(1) != "/" && path.Right(1) != "\\")
        path += "/";
    return path + name;
}

void ShowError(const CString& text)
{
    AfxMessageBox(text.GetString(), MB_OK);
}

} // namespace

CProjectSettings& CProjectSettings::Instance()
{
    // A local static is built once, even when several threads arrive together. Nothing that runs
    // inside the constructor may call Instance(), as that would enter the unfinished
    // initialisation again.
    static std::shared_ptr<CProjectSettings> instance = [] {
        auto shared = std::make_shared<CProjectSettings>(true);
        Rux::SetProjectFolders(shared);
        return shared;
    }();
    return *instance;
}

void InstallProjectFolders()
{
    CProjectSettings::Instance();
    // A component that keeps a project object of its own gets one reading the
    // current settings file, without a watcher.
    Rux::SetProjectFoldersFactory([] { return std::make_shared<CProjectSettings>(false); });
}

int ProjectUiStyle(int fallback)
{
    // The shared pointer keeps the object alive during the call even if another one is installed
    // meanwhile. The fallback is returned when no folders are installed or they are of another
    // class.
    const auto folders = Rux::GetProjectFolders();
    if (const auto* project = dynamic_cast<const CProjectSettings*>(folders.get()))
        return project->GetColourScheme();
    return fallback;
}

CProjectSettings::CProjectSettings(bool startWatcher)
{
    // Defaults come first, so that a missing registry value or a failed load still leaves usable
    // settings.
    Reset();
    CRUXRegistry registry(0, 0);
    CString file;
    if (registry.ReadString(kRegistryFileValue, file))
    {
        if (file.GetLength() > kPathLength)
            file.Truncate(kPathLength);
        // No lock is needed yet: the watcher starts at the end of the constructor, so no other
        // thread knows this object.
        m_currentFile = file;
    }
    LoadProjectFile();
    if (startWatcher)
        StartWatcher();
}

CProjectSettings::CProjectSettings(const CProjectSettings& source, bool startWatcher)
{
    Reset();
    CopySettings(source);
    if (startWatcher)
        StartWatcher();
}

// The watcher uses this object's members and must have ended before they are destroyed; destroying
// a std::thread that is still joinable would also end the program.
CProjectSettings::~CProjectSettings()
{
    StopWatcher();
}

// Copies settings, folder, name, file state and error reporting. The path of the current file is
// not part of the copy.
void CProjectSettings::CopySettings(const CProjectSettings& source)
{
    if (&source == this)
        return;
    sStored stored;
    CString folder, name;
    int state;
    bool reporting;
    {
        // The source's lock is released before this object's own is taken. Two threads copying two
        // objects into each other thus never hold both locks and cannot block each other.
        std::shared_lock lock(source.m_lock);
        stored = source.m_stored;
        folder = source.m_projectFolder;
        name = source.m_projectName;
        state = source.m_fileState;
        reporting = source.m_errorReporting;
    }
    std::unique_lock lock(m_lock);
    m_stored = stored;
    m_projectFolder = folder;
    m_projectName = name;
    m_fileState = state;
    m_errorReporting = reporting;
}

void CProjectSettings::Reset()
{
    sStored stored;
    static constexpr double kTimeFrom = 1136073600.0; // 2006-01-01 00:00 UTC
    static constexpr double kTimeTo = 1136160000.0;   // one day later
    // Indexed by group, entry, then minimum and maximum: entry 0 of group 1 runs from 0 to 655.
    // Entry 3 is the time span in each group.
    static constexpr double kLimits[kRangeGroups][6][2] = {
        {{-25, 0}, {-2, 2}, {0, 1}, {kTimeFrom, kTimeTo}, {0, 10}, {-5, 5}},
        {{0, 655}, {0, 10}, {0, 100}, {kTimeFrom, kTimeTo}, {0, 10}, {-5, 5}},
        {{0, 655}, {0, 10}, {0, 100}, {kTimeFrom, kTimeTo}, {0, 10}, {-5, 5}},
        {{0, 100}, {0, 1}, {0, 100}, {kTimeFrom, kTimeTo}, {0, 10}, {-5, 5}},
        {{-128, 0}, {0, 1}, {-128, 0}, {kTimeFrom, kTimeTo}, {-128, 0}, {-128, 127}},
    };
    for (int g = 0; g < kRangeGroups; ++g)
        for (int e = 0; e < 6; ++e)
        {
            stored.ranges[g][e].minimum = kLimits[g][e][0];
            stored.ranges[g][e].maximum = kLimits[g][e][1];
        }
    // The values are put together outside the lock, which is held just for the assignments. The
    // current file path is left as it is.
    std::unique_lock lock(m_lock);
    m_stored = stored;
    m_errorReporting = false;
    m_projectFolder.Empty();
    m_projectName.Empty();
    m_fileState = kStateCurrent;
}

// ---------------------------------------------------------------------------
// The file form

int CProjectSettings::LoadStored(CArchive& ar, sStored& s)
{
    // The reads below define the file format: their order and widths must match StoreStored
    // exactly, since the archive carries no field names. Fields the archive does not hold, such as
    // crsWkt and templateDatabase, keep what the caller had put into s.
    BYTE schema = 0;
    ar >> schema;
    // Tested before anything else is read, because a file with another layout would be taken for
    // values it does not hold.
    if (schema < kOldestSchema || schema > kSchema)
        throw CArchiveException(CArchiveException::badSchema, "File " + ar.m_strFileName.str());
    // This text is read and dropped to keep the position right; StoreStored writes an empty one in
    // its place.
    CString reserved;
    ar >> s.supportFolder >> s.projectText1 >> reserved >> s.projectText2;
    ar >> s.folderMask >> s.user;
    s.optionWord1 = ReadInt(ar);
    s.optionWord2 = ReadInt(ar);
    s.optionWord3 = ReadInt(ar);
    s.processingLevel = ReadInt(ar);
    s.angleFormat = ReadInt(ar);
    s.colourScheme = ReadInt(ar);
    s.distanceReference = ReadInt(ar);
    s.bearingReference = ReadInt(ar);
    s.qualityReportKind = ReadInt(ar);
    s.decimals = ReadInt(ar);
    s.speedUnit = ReadInt(ar);
    s.optionWord5 = ReadInt(ar);
    s.timeZoneOffset = ReadInt(ar);
    s.optionWord6 = ReadInt(ar);
    // The three path texts lie in the order first, third, second.
    ReadFixed(ar, s.pathText[0]);
    ReadFixed(ar, s.pathText[2]);
    ReadFixed(ar, s.pathText[1]);
    // The ranges are read as one block of memory, so the struct's member order, types and padding
    // are part of the file format. Changing them makes existing files unreadable.
    if (ar.Read(s.ranges, sizeof s.ranges) != sizeof s.ranges)
        throw CArchiveException(CArchiveException::endOfFile, ar.m_strFileName.str());
    for (auto& group : s.ranges)
        for (auto& entry : group)
            entry.text[kPathLength - 1] = '\0';
    ReadFixed(ar, s.surveyType);
    ReadFixed(ar, s.description);
    // The fields added by later schemas are cleared first, because s still holds the settings from
    // before the load. A schema 9 file then sets optionWord7 and leaves the extension words zero
    // and the job number empty, not those of the earlier project.
    s.optionWord7 = 0;
    std::memset(s.extension, 0, sizeof s.extension);
    s.jobNumber.Empty();
    if (schema >= 9)
        s.optionWord7 = ReadInt(ar);
    if (schema >= 10)
        for (uint32_t& word : s.extension)
            ar >> word;
    if (schema >= 11)
        ar >> s.jobNumber;
    // The caller compares the schema with kSchema to tell an older file from a current one.
    return schema;
}

// Runs on the private copy before it is published. Both limits are allowed values: 12 decimals
// pass, 13 throw. The cause badIndex is what ReportArchiveError shows as a corrupt file.
void CProjectSettings::ValidateStored(const sStored& s, const CString& fileName)
{
    struct Range
    {
        int32_t value, low, high;
    };
    const Range ranges[] = {
        {s.optionWord1, 0, 1},       {s.optionWord2, 0, 1},  {s.optionWord3, 0, 1},       {s.processingLevel, 0, 3},
        {s.angleFormat, -1, 14},     {s.colourScheme, 0, 3}, {s.distanceReference, 0, 1}, {s.bearingReference, 0, 1},
        {s.qualityReportKind, 0, 3}, {s.decimals, 0, 12},    {s.optionWord5, 0, 2},       {s.timeZoneOffset, -12, 14},
        {s.optionWord6, 0, 1},
    };
    for (const Range& r : ranges)
        if (r.value < r.low || r.value > r.high)
            throw CArchiveException(CArchiveException::badIndex, "File " + fileName.str());
}

// Writes the newest layout only, so each field goes out without a condition. A new field belongs
// at the end, together with a higher kSchema and a matching test in LoadStored.
void CProjectSettings::StoreStored(CArchive& ar, const sStored& s)
{
    ar << static_cast<BYTE>(kSchema);
    ar << s.supportFolder << s.projectText1 << CString() << s.projectText2;
    ar << s.folderMask << s.user;
    // The same fourteen values in the same order as the ReadInt calls in LoadStored; a swap here
    // would still load but put values into the wrong fields.
    for (int32_t v : {s.optionWord1, s.optionWord2, s.optionWord3, s.processingLevel, s.angleFormat, s.colourScheme,
                      s.distanceReference, s.bearingReference, s.qualityReportKind, s.decimals, s.speedUnit,
                      s.optionWord5, s.timeZoneOffset, s.optionWord6})
        ar << v;
    // First, third, second, as LoadStored expects them.
    ar.Write(s.pathText[0], kPathLength);
    ar.Write(s.pathText[2], kPathLength);
    ar.Write(s.pathText[1], kPathLength);
    ar.Write(s.ranges, sizeof s.ranges);
    ar.Write(s.surveyType, sizeof s.surveyType);
    ar.Write(s.description, sizeof s.description);
    ar << s.optionWord7;
    for (uint32_t word : s.extension)
        ar << word;
    ar << s.jobNumber;
}

void CProjectSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // GetStored takes m_lock itself, so the exclusive lock may only be taken after it has
        // returned; the lock is not recursive.
        StoreStored(ar, GetStored());
        std::unique_lock lock(m_lock);
        // A file read in an older schema has now been written in the newest one. A state that is
        // already current stays so.
        if (m_fileState != kStateCurrent)
            m_fileState = kStateUpgraded;
        return;
    }
    // Reads into a copy. If LoadStored or ValidateStored throws, the exception goes to the caller
    // and m_stored is unchanged.
    sStored stored = GetStored();
    int schema = LoadStored(ar, stored);
    ValidateStored(stored, ar.m_strFileName);
    std::unique_lock lock(m_lock);
    m_stored = stored;
    m_fileState = schema == kSchema ? kStateCurrent : kStateOlder;
}

void CProjectSettings::ReportArchiveError(const CArchiveException& e) const
{
    if (!m_errorReporting)
        return;
    CString text(e.what());
    // Cut before the explanation is added, so a long path cannot push the explanation out.
    if (text.GetLength() > kPathLength)
        text.Truncate(kPathLength);
    if (e.m_cause == CArchiveException::badSchema)
        text += "\nIncompatible file version detected.\n";
    else if (e.m_cause == CArchiveException::badIndex)
        text += "\nCorrupt JLC file detected.\n";
    ShowError(text);
}

// ---------------------------------------------------------------------------
// Metadata file

namespace
{
// Whether a file's damage is news: the settings are loaded several times at
// the start (and again whenever another program saves them), and one damage
// is told once; a file read whole again is forgotten. The first load can
// come before the log takes warnings: not told then.
bool DamageIsNew(const std::string& path, const std::string& problem)
{
    // The map holds the last problem told for each path, and the mutex is needed because the
    // watcher and other threads both come here. For one path, problem A returns true, A again
    // false, B true; an empty problem forgets the path, so a later A is true again.
    static std::mutex guard;
    static std::map<std::string, std::string> told;
    std::lock_guard lock(guard);
    if (problem.empty())
    {
        told.erase(path);
        return false;
    }
    // Leaves before the problem is recorded, so it can still be told at a later load.
    if (!QLog::IsLogged(QLog::Warning))
        return false;
    // emplace does not replace an existing entry, it returns that one. This is how a known problem
    // is told from a different one for the same path.
    auto [at, added] = told.emplace(path, problem);
    if (!added && at->second == problem)
        return false;
    at->second = problem;
    return true;
}
} // namespace

void CProjectSettings::ReadMetadata(const CString& folder, sStored& s)
{
    const std::string path = JoinFolder(folder, kMetadataFileName).str();
    // This object is only read from, no field is marked, so its destructor writes nothing.
    Rux::ProjectFile file(path);
    // A description that cannot be read is told, and left as it is: the
    // file's own save reads it again and refuses.
    if (const std::string problem = file.problem(); DamageIsNew(path, problem))
        QLog::LogEx(QLog::MaskConsole, QLog::Warning, "The project description %s: it is kept as it is.",
                    problem.c_str());
    // Only elements that are present replace what the archive gave. A metadata file without
    // job_number, for example, leaves the job number from the settings file.
    if (auto v = file.user())
        s.user = *v;
    if (auto v = file.survey_type())
        SetFixedText(s.surveyType, sizeof s.surveyType, *v);
    if (auto v = file.description())
        SetFixedText(s.description, sizeof s.description, *v);
    if (auto v = file.crs_wkt())
        s.crsWkt = *v;
    if (auto v = file.job_number())
        s.jobNumber = *v;
}

// With onlyIfExists the file is updated but not created: a save uses it that way, while a load
// creates the missing file.
void CProjectSettings::WriteMetadata(const CString& folder, const sStored& s, bool onlyIfExists)
{
    CString path = JoinFolder(folder, kMetadataFileName);
    if (onlyIfExists && !FileExists(path))
        return;
    Rux::ProjectFile file(path.str());
    // Setting a value equal to the one just read marks nothing, so save() puts in only the texts
    // that differ and takes the others from the disk.
    file.user(s.user.str());
    // The fixed fields are in the code page and are turned into UTF-8 for the XML file.
    file.survey_type(GetFixedText(s.surveyType, sizeof s.surveyType).str());
    file.description(GetFixedText(s.description, sizeof s.description).str());
    file.crs_wkt(s.crsWkt.str());
    file.job_number(s.jobNumber.str());
    file.save();
}

// ---------------------------------------------------------------------------
// Load and save

namespace
{
// Why the last load in this thread failed (the watcher tells it).
thread_local std::string t_loadProblem;
} // namespace

// Returns 1 when the settings were loaded, 0 otherwise. An empty path means the current file.
int CProjectSettings::LoadProjectFile(const CString& path)
{
    // The text belongs to the calling thread, so the watcher never reports the failure of a load
    // that runs elsewhere at the same time. It stays empty when there is no file to load.
    t_loadProblem.clear();
    CString p = path.IsEmpty() ? GetCurrentFile() : path;
    CString folder = GetFolderFromPath(p, true);
    {
        // Folder and name are set before the file is opened, so they follow the path even when the
        // load then fails. The name is derived from the folder, not from the file's name.
        std::unique_lock lock(m_lock);
        m_projectFolder = folder;
        m_projectName = RemoveFileExtension(GetFileNameFromPath(folder));
    }
    if (p.IsEmpty())
        return 0;

    CFile file;
    CFileException fileError;
    if (!file.Open(p, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fileError))
    {
        t_loadProblem = fileError.what();
        if (m_errorReporting)
            ShowError(CString(fileError.what()));
        return 0;
    }
    // The path becomes current as soon as the file could be opened, before its content is checked.
    // A damaged file is thus the current one, and one that cannot be opened is not.
    SetCurrentFile(p);

    // Read into a copy: a file that fails half-way, or one being rewritten by
    // another program, must not leave readers with half its settings.
    sStored stored = GetStored();
    int schema = 0;
    try
    {
        // The archive lives inside the try block, so it is gone before a handler closes the file
        // beneath it.
        CArchive ar(&file, CArchive::load, 4096);
        // The name goes into the exceptions that the read functions throw.
        ar.m_strFileName = p;
        schema = LoadStored(ar, stored);
        ValidateStored(stored, p);
        ar.Close();
    }
    catch (const CArchiveException& e)
    {
        t_loadProblem = e.what();
        ReportArchiveError(e);
        file.Abort();
        return 0;
    }
    catch (const CFileException& e)
    {
        t_loadProblem = e.what();
        if (m_errorReporting)
            ShowError(CString(e.what()));
        file.Abort();
        return 0;
    }

    // Read after the archive, because its texts take precedence over the archive's. When there is
    // no such file yet, one is made from the values just loaded.
    CString metadata = JoinFolder(folder, kMetadataFileName);
    if (FileExists(metadata))
        ReadMetadata(folder, stored);
    else
        WriteMetadata(folder, stored, false);

    {
        // From here on other threads see the new settings, all fields at once.
        std::unique_lock lock(m_lock);
        m_stored = stored;
        m_fileState = schema == kSchema ? kStateCurrent : kStateOlder;
    }
    try
    {
        file.Close();
    }
    catch (const CFileException& e)
    {
        if (m_errorReporting)
            ShowError(CString(e.what()));
        file.Abort();
        return 0;
    }
    return 1;
}

// A trial load that changes nothing in this object. An empty result means that the file may be
// written; otherwise it is the reason why not.
std::string CProjectSettings::WhyNotReadable(const CString& path)
{
    // A file that does not exist has nothing to lose, so the first save of a new project passes.
    if (Rux::KindOfFile(path.str()) == Rux::FileKind::Missing)
        return {};
    CFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fileError))
        return fileError.what();
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = path;
        // Receives the content just to prove that it reads and validates, and is then thrown away.
        sStored stored;
        LoadStored(ar, stored);
        ValidateStored(stored, path);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        file.Abort();
        return e.what();
    }
    return {};
}

// Returns 1 when the file was written and 0 when not, with the reason in why if it was given. An
// empty path means the current file, and with none set nothing happens and no reason is given.
int CProjectSettings::SaveProjectFile(const CString& path, bool remember, std::string* why)
{
    CString p = path.IsEmpty() ? GetCurrentFile() : path;
    if (p.IsEmpty())
        return 0;
    // A file that does not read whole (cut short by a full disk, damaged or
    // replaced by another program, perhaps since this program read it) holds
    // what only the operator can judge: it is not written over.
    if (const std::string problem = WhyNotReadable(p); !problem.empty())
    {
        const std::string file = p.str();
        // The path is put in front only if the reason does not already contain it, so it is named
        // once.
        const std::string text = "The project settings are not saved: " +
                                 (problem.find(file) == std::string::npos ? file + ": " + problem : problem) +
                                 ". The file could not be read, and it is kept as it is.";
        QLog::LogEx(QLog::MaskConsole, QLog::Warning, "%s", text.c_str());
        if (m_errorReporting)
            ShowError(CString(text));
        if (why)
            *why = text;
        return 0;
    }
    // Saved atomically, so that the watchers of the other programs never read
    // a half-written file. The project becomes current once its file could be made.
    sStored stored;
    std::error_code error;
    try
    {
        const bool saved = Rux::WriteFileAtomically(
            p.str(),
            [&](Rux::AtomicFileWriter& out) {
                // Runs once the writer has its output open; if that cannot be made, the earlier
                // file stays the current one.
                SetCurrentFile(p);
                // One snapshot serves the metadata, the archive and the registry, so they agree
                // even if a setter runs meanwhile.
                stored = GetStored();
                WriteMetadata(GetFolderFromPath(p, true), stored, true);
                // The archive is built in memory and handed over in one write.
                CMemFile memory;
                CArchive ar(&memory, CArchive::store, 4096);
                ar.m_strFileName = p;
                StoreStored(ar, stored);
                ar.Close();
                // The length is taken before Detach, which leaves the memory file empty. Detach
                // passes ownership of the buffer on, and the unique_ptr releases it with free on
                // every way out.
                const size_t size = static_cast<size_t>(memory.GetLength());
                const std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
                return out.Write(bytes.get(), size);
            },
            &error);
        if (!saved)
        {
            // The system error is turned into an exception object just for its text, so the
            // message reads like those of other file errors.
            const std::string text =
                CFileException(CFileException::OsErrorToException(error.value()), error.value(), p.str()).what();
            if (m_errorReporting)
                ShowError(CString(text));
            if (why)
                *why = text;
            return 0;
        }
    }
    catch (const CException& e)
    {
        if (m_errorReporting)
            ShowError(CString(e.what()));
        if (why)
            *why = e.what();
        return 0;
    }
    {
        std::unique_lock lock(m_lock);
        if (m_fileState != kStateCurrent)
            m_fileState = kStateUpgraded;
    }
    // The registry value is what the constructor reads, so this decides which project the next
    // start opens.
    if (remember)
        WriteRegistry(p, stored);
    return 1;
}

void CProjectSettings::RememberAsCurrent() const
{
    // For a project that was made current without being saved; without a current file the registry
    // is left alone.
    const CString path = GetCurrentFile();
    if (!path.IsEmpty())
        WriteRegistry(path, GetStored());
}

void CProjectSettings::WriteRegistry(const CString& path, const sStored& stored) const
{
    CRUXRegistry registry(0, 0);
    registry.WriteString(kRegistryFileValue, path);
    // A clear geoid bit means that geoid files lie in the support folder, the same reading of the
    // mask as in GetFolder. In the other case the value is deleted, so none from an earlier
    // project remains.
    if ((stored.folderMask & kProjectFolderGeoid) == 0 && !stored.supportFolder.IsEmpty())
        registry.WriteString(kRegistrySupportValue, stored.supportFolder);
    else
        registry.DeleteValue(kRegistrySupportValue);
}

// ---------------------------------------------------------------------------
// Members

CString CProjectSettings::GetProjectFolder() const
{
    // The copy is made while the lock is held, so the caller can go on using it after a reload.
    std::shared_lock lock(m_lock);
    return m_projectFolder;
}

CString CProjectSettings::GetAlternateFolder() const
{
    std::shared_lock lock(m_lock);
    return m_stored.supportFolder;
}

uint32_t CProjectSettings::GetColor(int index) const
{
    std::shared_lock lock(m_lock);
    // A negative index is out of the table like any other.
    return GetS52ColorRGB(static_cast<uint32_t>(index), static_cast<uint32_t>(m_stored.colourScheme));
}

CString CProjectSettings::GetProjectName() const
{
    std::shared_lock lock(m_lock);
    return m_projectName;
}

CString CProjectSettings::GetCurrentFile() const
{
    // The getters lock by themselves and must not be called by code that already holds m_lock.
    std::shared_lock lock(m_lock);
    return m_currentFile;
}

void CProjectSettings::SetCurrentFile(const CString& path)
{
    std::unique_lock lock(m_lock);
    m_currentFile = path;
}

CProjectSettings::sStored CProjectSettings::GetStored() const
{
    std::shared_lock lock(m_lock);
    return m_stored;
}

void CProjectSettings::SetStored(const sStored& stored)
{
    // Replaces everything at once, so a setter's change made between a caller's GetStored and this
    // call is overwritten.
    std::unique_lock lock(m_lock);
    m_stored = stored;
}

int CProjectSettings::GetFileState() const
{
    // Current means read in the newest schema, older means read in an earlier one, and upgraded
    // means that an older file has since been written.
    std::shared_lock lock(m_lock);
    return m_fileState;
}

// The expression is evaluated and turned into the return type before the lock is released, so expr
// may name guarded members directly. It must not call another locking getter.
#define RUX_PS_GETTER(Type, Name, expr)                                                                                \
    Type CProjectSettings::Name() const                                                                                \
    {                                                                                                                  \
        std::shared_lock lock(m_lock);                                                                                 \
        return expr;                                                                                                   \
    }
RUX_PS_GETTER(CString, GetSupportFolder, m_stored.supportFolder)
RUX_PS_GETTER(uint32_t, GetFolderMask, m_stored.folderMask)
RUX_PS_GETTER(CString, GetUser, m_stored.user)
RUX_PS_GETTER(CString, GetJobNumber, m_stored.jobNumber)
RUX_PS_GETTER(CString, GetSurveyType, GetFixedText(m_stored.surveyType, sizeof m_stored.surveyType))
RUX_PS_GETTER(CString, GetDescription, GetFixedText(m_stored.description, sizeof m_stored.description))
RUX_PS_GETTER(CString, GetCrsWkt, m_stored.crsWkt)
RUX_PS_GETTER(CString, GetTemplateDatabase, m_stored.templateDatabase)
RUX_PS_GETTER(CString, GetProjectText2, m_stored.projectText2)
RUX_PS_GETTER(int, GetProcessingLevel, m_stored.processingLevel)
RUX_PS_GETTER(int, GetQualityReportKind, m_stored.qualityReportKind)
RUX_PS_GETTER(int, GetAngleFormat, m_stored.angleFormat)
RUX_PS_GETTER(int, GetColourScheme, m_stored.colourScheme)
RUX_PS_GETTER(int, GetDistanceReference, m_stored.distanceReference)
RUX_PS_GETTER(int, GetBearingReference, m_stored.bearingReference)
RUX_PS_GETTER(int, GetDecimals, m_stored.decimals)
RUX_PS_GETTER(int, GetSpeedUnit, m_stored.speedUnit)
RUX_PS_GETTER(int, GetTimeZoneOffset, m_stored.timeZoneOffset)
#undef RUX_PS_GETTER

void CProjectSettings::SetSupportFolder(const CString& folder)
{
    // The setters change memory only; the file follows with SaveProjectFile, and a reload before
    // that replaces the change.
    std::unique_lock lock(m_lock);
    m_stored.supportFolder = folder;
}

void CProjectSettings::SetFolderMask(uint32_t mask)
{
    std::unique_lock lock(m_lock);
    m_stored.folderMask = mask;
}

void CProjectSettings::SetUser(const CString& user)
{
    std::unique_lock lock(m_lock);
    m_stored.user = user;
}

void CProjectSettings::SetJobNumber(const CString& jobNumber)
{
    std::unique_lock lock(m_lock);
    m_stored.jobNumber = jobNumber;
}

void CProjectSettings::SetSurveyType(const CString& surveyType)
{
    std::unique_lock lock(m_lock);
    // The text is converted and cut to the field at once, so GetSurveyType can return less than
    // was set.
    SetFixedText(m_stored.surveyType, sizeof m_stored.surveyType, surveyType);
}

void CProjectSettings::SetDescription(const CString& description)
{
    std::unique_lock lock(m_lock);
    SetFixedText(m_stored.description, sizeof m_stored.description, description);
}

void CProjectSettings::SetCrsWkt(const CString& wkt)
{
    std::unique_lock lock(m_lock);
    m_stored.crsWkt = wkt;
}

void CProjectSettings::SetTemplateDatabase(const CString& path)
{
    std::unique_lock lock(m_lock);
    m_stored.templateDatabase = path;
}

void CProjectSettings::SetColourScheme(int scheme)
{
    // Not checked here: callers keep to 0 to 3, as ValidateStored refuses a file with another
    // value.
    std::unique_lock lock(m_lock);
    m_stored.colourScheme = scheme;
}

void CProjectSettings::SetDecimals(int decimals)
{
    // Callers keep to 0 to 12, the range ValidateStored accepts.
    std::unique_lock lock(m_lock);
    m_stored.decimals = decimals;
}

// ---------------------------------------------------------------------------
// Watcher

bool CProjectSettings::StartWatcher()
{
    // A second call finds the thread running and changes nothing.
    if (m_watcher.joinable())
        return true;
    try
    {
        m_globalEvent = std::make_unique<Rux::Win32::NamedEvent>(kGlobalEventName, true, false);
        m_stopEvent = std::make_unique<Rux::Win32::NamedEvent>("", false, false);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Warning, "Project settings watcher not started: %s", e.what());
        // Both events are dropped, also when only the second one failed, so the object is as it
        // was before the call and can be started again.
        m_globalEvent.reset();
        m_stopEvent.reset();
        return false;
    }
    // Started last, because the thread fetches the handles of both events as its first step.
    m_watcher = std::thread([this] { WatcherThreadProc(); });
    return true;
}

// The order is fixed: signal, wait for the thread, then release the events whose handles it waits
// on. A load in progress is finished first. The watcher thread must not call this, since it would
// wait for itself. Without a running thread it does no harm.
void CProjectSettings::StopWatcher()
{
    if (m_watcher.joinable())
    {
        m_stopEvent->Set();
        m_watcher.join();
    }
    m_globalEvent.reset();
    m_stopEvent.reset();
}

unsigned CProjectSettings::GetReloadCount() const
{
    // Counts successful reloads by the watcher only, not loads made by other callers.
    return m_reloads.load();
}

void CProjectSettings::WatcherThreadProc()
{
    // The position in this array gives the result: 0 means reload, 1 means stop. When both are set
    // the lower one is reported, so a pending reload comes before the stop.
    HANDLE handles[2] = {m_globalEvent.get(), m_stopEvent.get()};
    for (;;)
    {
        DWORD result = Rux::Win32::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0)
        {
            const bool loaded = LoadProjectFile();
            // Another program saved the settings, or so it said: a file that
            // cannot be read then is told once, and the settings read last
            // stay the program's.
            const std::string file = GetCurrentFile().str();
            // A successful load passes an empty problem, which clears the memory of the path, so
            // the same damage is told again if it comes back later.
            if (DamageIsNew(file, loaded ? std::string() : t_loadProblem))
            {
                // The file's error names the file, as a rule.
                const std::string why =
                    t_loadProblem.find(file) == std::string::npos ? file + ": " + t_loadProblem : t_loadProblem;
                QLog::LogEx(QLog::MaskConsole, QLog::Warning,
                            "The project settings could not be read again (%s): the program goes on with the "
                            "settings it read before, and the file is kept as it is.",
                            why.c_str());
            }
            if (loaded)
            {
                ++m_reloads;
                // The event is reset after the pause, which leaves it set a little longer for
                // others waiting on the same name.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                m_globalEvent->Reset();
            }
            else
            {
                // The event stays set, so the reload is tried again; a pause
                // keeps a file that stays broken from spinning the thread.
                HANDLE stop = m_stopEvent.get();
                // The stop event has to be waited on here. The reload event is still set and has
                // the lower position, so the wait at the top of the loop would report it each time
                // and never the stop.
                if (Rux::Win32::WaitForSingleObject(stop, 1000) == WAIT_OBJECT_0)
                    return;
            }
        }
        else if (result == WAIT_OBJECT_0 + 1)
        {
            return;
        }
        else
        {
            // Reached when the wait itself fails; the pause keeps the loop from using a whole
            // processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}
