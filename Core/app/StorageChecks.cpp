// The checks of the files a recording or a batch run writes (see
// StorageChecks.h).
#include "Core/app/StorageChecks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>

#include "Core/app/RecordingNames.h"
#include "Core/app/DocumentMessages.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/QLog.h"
#include "libraries/kvt2/surface/Surface.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "libraries/util/Paths.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ShareLock.h"

namespace Rux::App
{
namespace
{
constexpr int kStorageSoundingGrid = 1;
constexpr int kStorageDynamicSurface = 3;

std::string StorageFileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// A file name without folder and extension, with what a file name cannot
// hold turned into spaces.
std::string StorageBaseName(const std::string& path)
{
    // Only the last extension goes: /d/line.01.db gives line.01.
    const std::string stem = std::filesystem::path(path).stem().string();
    std::string base = MakeValidFileName(CString(stem.c_str()), true, ' ').str();
    const size_t b = base.find_first_not_of(" \t");
    const size_t e = base.find_last_not_of(" \t");
    // A name of nothing but blanks gives an empty string; substr would throw if it were given npos
    // as its start.
    return b == std::string::npos ? std::string() : base.substr(b, e - b + 1);
}

// Compares text without regard to case and resolves nothing, so both sides need the same form:
// /P/Grid/ equals /p/grid/ but not /p/grid.
bool StorageSameFolder(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool StorageFileExists(const std::string& path)
{
    std::error_code ec;
    // With the error code a path that cannot be examined counts as not there instead of throwing.
    // A folder is not a file either.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Which answer closes a DTM question, by storage type: 1 overwrite, append
// or cancel; 2 overwrite or not; 0 the type writes no file to ask about.
int DtmQuestionKind(int dtmType)
{
    switch (dtmType)
    {
    case 1:
    case 3:
    case 4:
    case 6:
    case 9:
    case 11: return 1;
    case 2:
    case 5:
    case 7:
    case 10:
    case 12:
    case 13:
    case 14: return 2;
    default: return 0;
    }
}
} // namespace

bool CanOpenDenyingWriters(const std::string& path)
{
    // Writers of the suite hold the share lock's whole-file exclusive lock.
    return Rux::ShareLock::CanOpenDenyingWriters(path);
}

std::string CStorageChecks::GetSoundingFile(int index) const
{
    // Uses find because the lookup must not add an entry. An index without one, such as the -1 of
    // a batch with its own grid path, gives an empty name.
    auto found = m_soundingFiles.find(index);
    return found == m_soundingFiles.end() ? std::string() : found->second;
}

bool CStorageChecks::HasSoundingFile() const
{
    for (const auto& [index, name] : m_soundingFiles)
        if (!name.empty())
            return true;
    return false;
}

// The tests run from the name to the file's contents and its lock, each relying on those before
// it. The first that fails shows its message and ends the check.
bool CStorageChecks::CheckSoundingGridFile(const char* path, int gridIndex)
{
    // Only a null path falls back to the map; an empty one is reported as not selected.
    const std::string file = path ? std::string(path) : GetSoundingFile(gridIndex);
    if (file.empty())
    {
        m_boxes.Show(gridIndex == 0 ? DocText::kMainGridNotSelected : DocText::kSecondaryGridNotSelected,
                     MB_ICONWARNING | MB_OK);
        return false;
    }
    if (!StorageFileExists(file))
    {
        m_boxes.Show(DocText::FormatText(DocText::kGridNotFound, file), MB_ICONWARNING | MB_OK);
        return false;
    }
    // The shared pointer is held until the end, because project points into the same object. If
    // the folders are not a CProjectSettings, the cast gives null and the folder rule is skipped.
    const std::shared_ptr<Rux::IProjectFolders> folders = m_projectFolders();
    const auto* project = dynamic_cast<const CProjectSettings*>(folders.get());
    if (project && (project->GetFolderMask() & kProjectFolderGridData))
    {
        const std::string gridFolder = folders->GetFolder(kProjectFolderGridData, true).str();
        // parent_path drops the last slash, which is added again for the comparison: /p/Grid/a.x
        // gives /p/Grid/. A grid in a subfolder of the grid folder fails too.
        const std::string fileFolder = std::filesystem::path(file).parent_path().string() + "/";
        if (!StorageSameFolder(fileFolder, gridFolder))
        {
            m_boxes.Show(DocText::FormatText(DocText::kGridOutsideProject, StorageFileName(file)),
                         MB_ICONWARNING | MB_OK);
            return false;
        }
    }
    if (GetGridFileVersion(file) != kSoundingGridVersion)
    {
        m_boxes.Show(DocText::FormatText(DocText::kGridOlderVersion, file), MB_ICONWARNING | MB_OK);
        return false;
    }
    // Shows its own message, so none is added here.
    if (!CheckSoundingGridWhole(file))
        return false;
    if (!CanOpenDenyingWriters(file))
    {
        m_boxes.Show(DocText::FormatText(DocText::kGridInUse, file), MB_ICONWARNING | MB_OK);
        return false;
    }
    return true;
}

bool CStorageChecks::CheckSoundingGridWhole(const std::string& file)
{
    // The multibeam module writes its pings into the grid where its chunks
    // say they are: a grid cut short would be written into past its damage.
    if (!StorageFileExists(file))
        return true;
    const std::string damage = GridFileDamage(file);
    if (damage.empty())
        return true;
    const std::string told = DocText::FormatText(DocText::kGridDamaged, {file, damage});
    // The text goes in as an argument and not as the format, so a percent sign in a file name does
    // no harm.
    QLog::LogEx(0, QLog::Warning, "%s", told.c_str());
    m_boxes.Show(told, MB_ICONWARNING | MB_OK);
    return false;
}

bool CStorageChecks::CheckSoundingGridsWhole()
{
    // Stops at the first damaged grid, so at most one box appears.
    for (int i = 0; i < kStorageGrids; ++i)
        if (m_gridKinds[i] == kStorageSoundingGrid && !CheckSoundingGridWhole(GetSoundingFile(i)))
            return false;
    return true;
}

bool CStorageChecks::CheckDynamicSurface(const char* path, int gridIndex)
{
    const std::string file = path ? std::string(path) : GetSoundingFile(gridIndex);
    const char* notSelected = gridIndex == 0 ? DocText::kMainGridNotSelected : DocText::kSecondaryGridNotSelected;
    // A surface is recognised by the xml file beside the path: for /p/s.abc, /p/s.xml must exist.
    if (file.empty() || !StorageFileExists(std::filesystem::path(file).replace_extension("xml").string()))
    {
        m_boxes.Show(notSelected, MB_ICONWARNING | MB_OK);
        return false;
    }
    if (!CanOpenDenyingWriters(file))
    {
        m_boxes.Show(DocText::FormatText(DocText::kSurfaceInUse, file), MB_ICONWARNING | MB_OK);
        return false;
    }
    return true;
}

// Decides with the operator whether the surface is kept or made anew. overwriteAll is handed on to
// CheckDtmFileOfType, which then removes existing DTM files without asking. The batch entries must
// be filled in before this call, since they decide which question is put.
bool CStorageChecks::CheckDynamicSurfaceFiles(bool& overwriteAll, const char* path, int gridIndex)
{
    if (!CheckDynamicSurface(path, gridIndex))
        return false;
    const std::string file = path ? std::string(path) : GetSoundingFile(gridIndex);
    const std::string configurationPath = std::filesystem::path(file).replace_extension("xml").string();
    Rux::KVT2::Surface::lightweight_surface_configuration configuration;
    if (!Rux::KVT2::Surface::read_surface_configuration(configuration, configurationPath))
        return true;

    const std::string dtmFolder = m_projectFolders()->GetFolder(kProjectFolderDtmData, true).str();
    bool listed = false;
    for (const sBatchOutputEntry& entry : m_batchEntries)
    {
        const std::string kvt = dtmFolder + StorageBaseName(entry.database) + ".kvt";
        listed = listed || configuration.has_file(std::filesystem::path(kvt).lexically_normal().string());
    }
    if (listed)
    {
        // The surface already holds one of these files. No fails the check; Yes goes on to make
        // the surface anew.
        if (m_boxes.Show(DocText::kOverwriteSurface, MB_ICONQUESTION | MB_YESNO) != IDYES)
            return false;
        overwriteAll = true;
    }
    else if (!configuration.usable_files.empty())
    {
        // Cancel fails the check, Yes keeps the surface with its files, and No goes on to replace
        // it with an empty one.
        const int answer = m_boxes.Show(DocText::kAddToSurface, MB_ICONQUESTION | MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return false;
        overwriteAll = true;
        if (answer == IDYES)
            return true;
    }
    else
    {
        // The surface lists no usable files, so there is nothing to ask and nothing to replace.
        overwriteAll = true;
        return true;
    }
    // A new surface in place of the old one, in the database's coordinate
    // system.
    if (!m_crsWktRead)
    {
        int blobId = 0;
        m_header.GetCrsWkt(m_crsWkt, blobId);
        m_crsWktRead = true;
    }
    Rux::KVT2::Surface::surface_configuration fresh;
    // Assigns only the base part, so the new surface takes over the old one's settings. The file
    // lists come along and must be cleared below, or the new surface would name the old files.
    static_cast<Rux::KVT2::Surface::lightweight_surface_configuration&>(fresh) = configuration;
    fresh.coordinate_system = m_crsWkt;
    fresh.files.clear();
    fresh.usable_files.clear();
    // A surface that could not be written is not there to take the run's
    // soundings: the check fails.
    if (!Rux::KVT2::Surface::create_surface_files(std::filesystem::path(configurationPath).parent_path().string(),
                                                  fresh))
    {
        m_boxes.Show(DocText::FormatText(DocText::kSurfaceNotCreated, file), MB_ICONWARNING | MB_OK);
        return false;
    }
    return true;
}

// An empty name fails and a file that is not there passes without a question. For an existing
// file, true means that it was removed or that it stays for the run to use; false stops the run.
bool CStorageChecks::CheckDtmFileOfType(int dtmType, bool offerYesToAll, bool& overwriteAll, const std::string& file,
                                        bool ask)
{
    if (file.empty())
    {
        m_boxes.Show(DocText::kDtmNameEmpty, MB_ICONWARNING | MB_OK);
        return false;
    }
    if (!StorageFileExists(file))
        return true;
    auto remove = [&] {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    };
    // An earlier Yes to All counts only where the caller offers it; otherwise the question is
    // asked again.
    if (offerYesToAll && overwriteAll)
    {
        remove();
        return true;
    }
    // The existing file stays where it is.
    if (!ask)
        return true;
    switch (DtmQuestionKind(dtmType))
    {
    case 1: {
        // No means append here: the file stays and the check passes. Only Cancel, the default,
        // fails it.
        const int answer = m_boxes.Show(DocText::FormatText(DocText::kDtmOverwriteAppend, file),
                                        MB_ICONQUESTION | MB_YESNOCANCEL | MB_DEFBUTTON3);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES)
            remove();
        return true;
    }
    case 2: {
        const std::string text = DocText::FormatText(DocText::kDtmOverwrite, file);
        // No is the default: the third button once "Yes to All" stands
        // between Yes and No.
        const UINT style = MB_ICONQUESTION | MB_YESNO | (offerYesToAll ? MBX_YESTOALL | MB_DEFBUTTON3 : MB_DEFBUTTON2);
        // This question offers no appending, so No fails the check. Yes to All is remembered in
        // overwriteAll for the files that follow.
        const int answer = m_boxes.ShowWithYesToAll(text, style);
        if (answer == IDNO)
            return false;
        if (answer == IDYESTOALL)
            overwriteAll = true;
        if (answer == IDYES || answer == IDYESTOALL)
            remove();
        return true;
    }
    // A type without a question fails as soon as its file exists.
    default: return false;
    }
}

bool CStorageChecks::CheckBeforeRecording(int dtmType, const std::string& dtmPath, bool replay)
{
    int surfaceGrid = -1;
    for (int i = 0; i < kStorageGrids; ++i)
    {
        if (m_gridKinds[i] == kStorageSoundingGrid && !CheckSoundingGridFile(nullptr, i))
            return false;
        if (m_gridKinds[i] == kStorageDynamicSurface)
        {
            // With several dynamic surfaces each is checked, but only the last index is kept for
            // the file check below.
            surfaceGrid = i;
            if (!CheckDynamicSurface(nullptr, i))
                return false;
        }
    }
    if (dtmType == 0)
        return true;
    bool overwriteAll = false;
    // Also serves as offerYesToAll: only a replay that passed the surface's file check uses
    // overwriteAll. In other cases an existing DTM file brings up the plain question.
    const bool surfaceChecked = replay && surfaceGrid >= 0;
    if (surfaceChecked && !CheckDynamicSurfaceFiles(overwriteAll, nullptr, surfaceGrid))
        return false;
    return CheckDtmFileOfType(dtmType, surfaceChecked, overwriteAll, dtmPath, true);
}

bool CStorageChecks::PrepareBatchOutputNames(int mainGridKind, int dtmType, int dtmNamingMode,
                                             const std::string& currentDtmPath, bool noQuestions, const char* gridPath)
{
    // Without a path the batch writes into the main grid the session names;
    // checking an empty path instead refused every batch with a grid.
    const int gridIndex = gridPath ? -1 : 0;
    bool overwriteAll = false;
    if (mainGridKind == kStorageSoundingGrid && !CheckSoundingGridFile(gridPath, gridIndex))
        return false;
    if (mainGridKind == kStorageDynamicSurface && !CheckDynamicSurfaceFiles(overwriteAll, gridPath, gridIndex))
        return false;
    const std::string dtmFolder = m_projectFolders()->GetFolder(kProjectFolderDtmData, true).str();
    for (size_t i = 0; i < m_batchEntries.size(); ++i)
    {
        sBatchOutputEntry& entry = m_batchEntries[i];
        // Every database must carry the first one's time stamp. This comes before the DTM test, so
        // it holds for a batch without DTM files too.
        if (entry.settingsTimeStamp != m_batchEntries.front().settingsTimeStamp)
        {
            m_boxes.Show(DocText::FormatText(DocText::kBatchSettingsDiffer, entry.database), MB_ICONWARNING | MB_OK);
            return false;
        }
        if (dtmType == 0)
            continue;
        // Mode 0 names a file after each database: A.db and B.db give two files, A and B. In other
        // modes all take the name of currentDtmPath and share one file.
        const std::string base = StorageBaseName(dtmNamingMode == 0 ? entry.database : currentDtmPath);
        entry.dtmPath = dtmFolder + base + "." + DtmFileExtension(dtmType);
        // With one shared file (own name) only the first database asks.
        const bool due = dtmNamingMode == 0 || i == 0;
        // overwriteAll lives across the loop and may already be set by the surface check, so one
        // Yes to All covers the remaining databases. With noQuestions existing files are left in
        // place.
        if (!noQuestions && due && StorageFileExists(entry.dtmPath) &&
            !CheckDtmFileOfType(dtmType, true, overwriteAll, entry.dtmPath, true))
            return false;
    }
    return true;
}

} // namespace Rux::App
