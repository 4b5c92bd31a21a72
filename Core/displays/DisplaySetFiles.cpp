/*
 * Works on display sets as plain folders and files: dotted file names are built and parsed, and
 * whole sets or single files are copied, renamed, deleted and imported by path. Backup, restore,
 * clone and import all end in CopyDisplaySetFiles, and differ there by the pair of extensions and
 * by whether the destination is wiped first. Files are replaced through CopyFileOverDsp, which
 * refuses read-only destinations, so locked backups have to be unlocked before they can go.
 * Functions that change files check the names they are given before a path is built from them.
 * CContainer holds loaded sets in memory and reads the disk in Load alone.
 */
#include "Core/displays/DisplaySetFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/displays/DisplayKinds.h"
#include "libraries/util/Paths.h"

namespace fs = std::filesystem;

namespace
{
// Cuts trailing separators of both kinds but keeps the last character, so "sets//" becomes "sets"
// while "/" stays the root and does not turn into an empty path.
CString StripSeparatorsDsp(const CString& folder)
{
    CString f = folder;
    while (f.GetLength() > 1 && (f[f.GetLength() - 1] == '/' || f[f.GetLength() - 1] == '\\'))
        f = f.Left(f.GetLength() - 1);
    return f;
}

CString JoinDsp(const CString& folder, const CString& name)
{
    return StripSeparatorsDsp(folder) + "/" + name;
}

bool IsReadOnlyFileDsp(const CString& path)
{
    const DWORD a = GetFileAttributesOf(path);
    // The value for a failed query has all bits set, so without the first test a missing file
    // would pass for a read-only one and could never be created by a copy.
    return a != 0xFFFFFFFFu && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

bool ExistsDsp(const CString& path)
{
    struct stat st
    {};
    // lstat does not follow links, so a link whose target is gone still counts as existing and its
    // name is not taken for free.
    return ::lstat(path.GetString(), &st) == 0;
}

// Copies a file over another the way the set operations expect: a read-only
// destination is never overwritten (backups stay as they are until the
// operator unlocks them), and the destination is replaced whole, never left
// half written. The copy keeps the source's rights.
bool CopyFileOverDsp(const CString& source, const CString& destination)
{
    if (IsReadOnlyFileDsp(destination) || IsDirectory(destination))
        return false;
    std::error_code ec;
    const fs::path to(destination.str());
    // The temporary file lies in the destination's own folder, so the rename below stays on one
    // file system. For "a.xml" it is ".a.xml.copy-tmp", which the "*.xml" and "*.bak" searches do
    // not match.
    const fs::path tmp = to.parent_path() / ("." + to.filename().string() + ".copy-tmp");
    // A leftover from an interrupted copy may carry a read-only source's rights and refuse to be
    // written, so it is removed rather than overwritten.
    fs::remove(tmp, ec);
    if (!fs::copy_file(fs::path(source.str()), tmp, fs::copy_options::overwrite_existing, ec))
    {
        fs::remove(tmp, ec);
        return false;
    }
    // The rename swaps the finished copy in as one step; a reader sees either the old file or the
    // whole new one.
    fs::rename(tmp, to, ec);
    if (ec)
    {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Moves a file or folder, failing (as the set operations expect) when the
// destination already exists.
bool MoveNoReplaceDsp(const CString& from, const CString& to)
{
    // rename() replaces an existing file without a word, so the destination has to be looked for
    // first.
    if (ExistsDsp(to))
        return false;
    return std::rename(from.GetString(), to.GetString()) == 0;
}

// Reports no result: the caller notices a folder that could not be removed when its own mkdir
// fails. Backups are unlocked before the contents are deleted.
void RemoveSetFolderDsp(const CString& setFolder)
{
    SetDisplaySetFilesReadOnly(GetFolderFromPath(setFolder, true), GetFileNameFromPath(setFolder), ".bak", false);
    DeleteFolderContents(setFolder);
    ::rmdir(setFolder.GetString());
}

bool SameFolderDsp(const CString& a, const CString& b)
{
    std::error_code ec;
    // Compares the folders themselves, so two spellings or a link to the same folder are
    // recognised. It gives false when one of them does not exist yet; the resolved paths are
    // compared then.
    if (fs::equivalent(fs::path(a.str()), fs::path(b.str()), ec))
        return true;
    return fs::weakly_canonical(fs::path(a.str()), ec) == fs::weakly_canonical(fs::path(b.str()), ec);
}

// Empty pieces are kept, so the count is always the number of dots plus one: "a..b" gives "a", ""
// and "b", and an empty name gives one empty part.
std::vector<std::string> SplitDotsDsp(const CString& name)
{
    std::vector<std::string> parts;
    const std::string& s = name.str();
    size_t start = 0;
    for (;;)
    {
        const size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// Program name of a kind, refused when the kind has none.
bool KindProgramDsp(int kind, CString& program)
{
    program = GetDisplayKindProgram(kind, false);
    return !program.IsEmpty();
}
} // namespace

CString FormatDisplaySetFileName(const CString& setName)
{
    return "Settings.Displays." + setName + ".xml";
}

// Takes the third of exactly four parts: "Settings.Displays.Main.xml" gives "Main". A set name
// with a dot makes five parts and is refused. The other parts are not compared, so callers must
// pick the files by pattern first. On failure setName is left as it was.
bool ParseDisplaySetFileName(const CString& path, CString& setName)
{
    const std::vector<std::string> parts = SplitDotsDsp(GetFileNameFromPath(path));
    if (parts.size() != 4)
        return false;
    setName = CString(parts[2]);
    return true;
}

CString FormatDisplaySettingsFileName(const CString& title, int kind)
{
    return "Settings." + GetDisplayKindProgram(kind, false) + "." + title + ".xml";
}

// Reverses FormatDisplaySettingsFileName. A kind of 0 means the program part names no known kind.
// With four parts, title and kind are already written when the last test fails, so callers must
// not use them after false.
bool ParseDisplaySettingsFileName(const CString& path, CString& title, int& kind)
{
    const std::vector<std::string> parts = SplitDotsDsp(GetFileNameFromPath(path));
    if (parts.size() != 4)
        return false;
    title = CString(parts[2]);
    kind = GetDisplayKindFromProgram(CString(parts[1]));
    return kind != 0 && !title.IsEmpty();
}

std::vector<CString> ListDisplayLayoutFiles(const CString& folder, const CString& title, int kind)
{
    std::vector<CString> files;
    CString program;
    if (!KindProgramDsp(kind, program) || !dm::IsPlainNameComponent(title))
        return files;
    // The title is matched as it stands: wildcard characters in it match
    // only themselves.
    std::vector<CString> candidates;
    FindFiles(candidates, folder, "Layout.*", true, true);
    // The closing dot belongs to the prefix: the layout of a title "Pump" must not take in the
    // files of "Pump2". Letter case is ignored in the comparison below.
    const std::string prefix = "Layout." + program.str() + "." + title.str() + ".";
    for (const CString& path : candidates)
    {
        const CString name = GetFileNameFromPath(path);
        if (name.GetLength() >= static_cast<int>(prefix.size()) &&
            CString(name.str().substr(0, prefix.size())).CompareNoCase(prefix.c_str()) == 0)
            files.push_back(path);
    }
    return files;
}

bool HasDisplaySetBackup(const CString& displaysFolder, const CString& setName)
{
    if (!dm::IsPlainNameComponent(setName))
        return false;
    std::vector<CString> files;
    return FindFiles(files, JoinDsp(displaysFolder, setName), "*.bak", false, false);
}

// Copies each .xml to a .bak beside it and then locks the backups. A .bak that is already locked
// is not overwritten, so a second backup keeps the first one's contents and returns false.
bool BackupDisplaySet(const CString& folder, const CString& setName)
{
    const bool copied = CopyDisplaySetFiles(folder, folder, setName, setName, ".xml", ".bak", false);
    // Runs even when a copy failed, so the backups that were made are locked all the same.
    const bool locked = SetDisplaySetFilesReadOnly(folder, setName, ".bak", true);
    return copied && locked;
}

bool RestoreDisplaySet(const CString& folder, const CString& setName)
{
    const bool copied = CopyDisplaySetFiles(folder, folder, setName, setName, ".bak", ".xml", false);
    // The copies take over the backups' read-only rights. Left that way, the restored files could
    // not be replaced by the next restore, because CopyFileOverDsp refuses such destinations.
    const bool unlocked = SetDisplaySetFilesReadOnly(folder, setName, ".xml", false);
    return copied && unlocked;
}

bool SetDisplaySetFilesReadOnly(const CString& folder, const CString& setName, const CString& extension, bool readOnly)
{
    if (!dm::IsPlainNameComponent(setName))
        return false;
    std::vector<CString> files;
    if (!FindFiles(files, JoinDsp(folder, setName), "*" + extension, false, true))
        return false;
    for (const CString& f : files)
        SetReadOnly(f, readOnly);
    return true;
}

// With recreate the destination folder is wiped and made anew; without it files are added to or
// replaced in the existing folder, which is how backup and restore work inside a single set. False
// can also mean a partial copy, as the loop goes on after a failed file.
bool CopyDisplaySetFiles(const CString& sourceFolder, const CString& destinationFolder, const CString& sourceSet,
                         const CString& destinationSet, const CString& sourceExtension,
                         const CString& destinationExtension, bool recreate)
{
    if (!dm::IsPlainNameComponent(sourceSet) || !dm::IsPlainNameComponent(destinationSet))
        return false;
    const CString source = JoinDsp(sourceFolder, sourceSet);
    const CString destination = JoinDsp(destinationFolder, destinationSet);
    // A set copied onto itself would be deleted before it is read.
    const bool sameFolder = SameFolderDsp(source, destination);
    // Within one folder only a change of extension makes sense, such as ".xml" to ".bak"; with
    // equal extensions every file would be its own destination.
    if (sameFolder && (recreate || sourceExtension.CompareNoCase(destinationExtension) == 0))
        return false;
    if (recreate)
    {
        // Tested before the destination is removed, or a mistyped source would cost the operator
        // the existing destination set.
        if (!IsDirectory(source))
            return false;
        if (ExistsDsp(destination))
            RemoveSetFolderDsp(destination);
        // Makes one level only, so the parent must exist. It also fails when the old folder could
        // not be fully removed, which keeps old and new files from mixing.
        if (::mkdir(destination.GetString(), 0777) != 0)
            return false;
    }
    std::vector<CString> files;
    if (!FindFiles(files, source, "*" + sourceExtension, false, false))
        return false;
    bool all = true;
    for (const CString& name : files)
    {
        const CString from = RemoveFileExtension(JoinDsp(source, name)) + sourceExtension;
        // Only the last extension is exchanged: "Settings.Displays.Main.xml" becomes
        // "Settings.Displays.Main.bak".
        const CString to = RemoveFileExtension(JoinDsp(destination, name)) + destinationExtension;
        // A copy that fails leaves the set partial: say so, after the rest.
        if (!CopyFileOverDsp(from, to))
            all = false;
    }
    const CString oldSetFile = JoinDsp(destination, FormatDisplaySetFileName(sourceSet));
    const CString newSetFile = JoinDsp(destination, FormatDisplaySetFileName(destinationSet));
    // The set file carries the set's name, so after copying "Main" to "Night" the new folder still
    // holds "Settings.Displays.Main.xml", which has to become "Settings.Displays.Night.xml". The
    // old one is unlinked only once the new one is complete.
    if (sourceSet != destinationSet && FileExists(oldSetFile))
    {
        if (CopyFileOverDsp(oldSetFile, newSetFile))
            ::unlink(oldSetFile.GetString());
        else
            all = false;
    }
    return all;
}

// Copies the .xml files only, not the backups. An existing destination set is replaced together
// with its own backups, so callers who want to keep it must choose a free name first.
bool CopyDisplaySet(const CString& sourceFolder, const CString& destinationFolder, const CString& sourceSet,
                    const CString& destinationSet)
{
    return CopyDisplaySetFiles(sourceFolder, destinationFolder, sourceSet, destinationSet, ".xml", ".xml", true);
}

bool CloneDisplaySet(const CString& folder, const CString& sourceSet, const CString& destinationSet)
{
    return CopyDisplaySet(folder, folder, sourceSet, destinationSet);
}

// Renames the set file inside the old folder first and the folder second, so one rename is all
// there is to undo if the second step fails. A new name equal to the old one is refused, since
// that folder exists.
bool RenameDisplaySet(const CString& folder, const CString& oldName, const CString& newName)
{
    if (!dm::IsPlainNameComponent(oldName) || !dm::IsPlainNameComponent(newName))
        return false;
    const CString oldFolder = JoinDsp(folder, oldName);
    const CString newFolder = JoinDsp(folder, newName);
    if (!IsDirectory(oldFolder) || ExistsDsp(newFolder))
        return false;
    const CString oldFile = JoinDsp(oldFolder, FormatDisplaySetFileName(oldName));
    const CString newFile = JoinDsp(oldFolder, FormatDisplaySetFileName(newName));
    const bool fileMoved = FileExists(oldFile) && MoveNoReplaceDsp(oldFile, newFile);
    // A set without a set file may still be renamed; the old file being there without having moved
    // means the move was refused.
    if (FileExists(oldFile) && !fileMoved)
        return false;
    if (std::rename(oldFolder.GetString(), newFolder.GetString()) != 0)
    {
        // Leave the set as it was: its file under its old name.
        if (fileMoved)
            std::rename(newFile.GetString(), oldFile.GetString());
        return false;
    }
    return true;
}

bool DeleteDisplaySetFolder(const CString& folder, const CString& setName)
{
    if (!dm::IsPlainNameComponent(setName))
        return false;
    const CString setFolder = JoinDsp(folder, setName);
    if (!IsDirectory(setFolder))
        return false;
    // The result is not needed: a set without backups has nothing to unlock.
    SetDisplaySetFilesReadOnly(folder, setName, ".bak", false);
    DeleteFolderContents(setFolder);
    // rmdir removes empty folders only, so the result also tells whether the contents are really
    // gone.
    return ::rmdir(setFolder.GetString()) == 0;
}

int ImportDisplaySets(std::vector<CString>& names, const CString& displaysFolder, const CString& sourceFolder)
{
    names.clear();
    int count = 0;
    std::vector<CString> files;
    FindFiles(files, sourceFolder, "Settings.Displays*.xml", true, true);
    const CString target = StripSeparatorsDsp(displaysFolder);
    for (const CString& file : files)
    {
        // Without this, a source folder that contains the displays folder would import the
        // project's own sets again under numbered names.
        if (file.Find(target.GetString()) >= 0)
            continue;
        CString setName;
        if (!ParseDisplaySetFileName(file, setName) || !dm::IsPlainNameComponent(setName))
            continue;
        const CString setFolder = GetFolderFromPath(file, true);
        // The set's folder must carry its name: the copy looks for it there.
        if (GetFileNameFromPath(setFolder) != setName)
            continue;
        const CString parent = GetFolderFromPath(setFolder, true);
        CString freeName = setName;
        // With "Main" and "Main1" taken, the import becomes "Main2". The name must be free,
        // because the copy below deletes an existing destination.
        for (int n = 1; ExistsDsp(JoinDsp(target, freeName)); ++n)
            freeName.Format("%s%d", setName.GetString(), n);
        if (CopyDisplaySet(parent, target, setName, freeName))
        {
            ++count;
            names.push_back(freeName);
        }
    }
    return count;
}

// The old file is unlinked only after the copy is complete, so a refused or failed copy leaves it
// in place. A file of the new title is replaced unless it is read-only.
bool RenameDisplaySettingsFile(const CString& displaysFolder, const CString& setName, const CString& oldTitle,
                               const CString& newTitle, int kind)
{
    CString program;
    if (!KindProgramDsp(kind, program) || !dm::IsPlainNameComponent(setName) || !dm::IsPlainNameComponent(oldTitle) ||
        !dm::IsPlainNameComponent(newTitle))
        return false;
    const CString setFolder = JoinDsp(displaysFolder, setName);
    const CString from = JoinDsp(setFolder, FormatDisplaySettingsFileName(oldTitle, kind));
    const CString to = JoinDsp(setFolder, FormatDisplaySettingsFileName(newTitle, kind));
    if (!FileExists(from) || !CopyFileOverDsp(from, to))
        return false;
    return ::unlink(from.GetString()) == 0;
}

bool DeleteDisplaySettingsFile(const CString& displaysFolder, const CString& setName, const CString& title, int kind)
{
    CString program;
    if (!KindProgramDsp(kind, program) || !dm::IsPlainNameComponent(setName) || !dm::IsPlainNameComponent(title))
        return false;
    const CString file = JoinDsp(JoinDsp(displaysFolder, setName), FormatDisplaySettingsFileName(title, kind));
    return ::unlink(file.GetString()) == 0;
}

// The kind comes from the source file's name and is kept; the title found there is dropped in
// favour of newTitle. The destination set's folder must exist and is not created here.
bool CopyDisplaySettingsFile(const CString& sourceFile, const CString& destinationFolder, const CString& destinationSet,
                             const CString& newTitle)
{
    CString title;
    int kind = 0;
    if (!FileExists(sourceFile) || IsDirectory(sourceFile) || !ParseDisplaySettingsFileName(sourceFile, title, kind))
        return false;
    if (!dm::IsPlainNameComponent(destinationSet) || !dm::IsPlainNameComponent(newTitle))
        return false;
    const CString setFolder = JoinDsp(destinationFolder, destinationSet);
    if (!IsDirectory(setFolder))
        return false;
    return CopyFileOverDsp(sourceFile, JoinDsp(setFolder, FormatDisplaySettingsFileName(newTitle, kind)));
}

// Having nothing to delete counts as success, so kinds without layout files and refused names give
// true as well.
bool DeleteDisplayLayoutFiles(const CString& displaysFolder, const CString& setName, const CString& title, int kind)
{
    if (!IsExternalDisplayKind(kind) || !dm::IsPlainNameComponent(setName))
        return true;
    // Only the display's own set: another set's display of the same kind
    // and title keeps its layout.
    for (const CString& file : ListDisplayLayoutFiles(JoinDsp(displaysFolder, setName), title, kind))
        ::unlink(file.GetString());
    return true;
}

namespace dm
{
// The old sets are dropped first, so after a failure the container is empty. Folders whose set
// does not load are passed over, and false also means that none did.
bool CContainer::Load(const CString& displaysFolder)
{
    m_sets.clear();
    if (!IsDirectory(displaysFolder))
        return false;
    std::vector<CString> folders;
    FindFolders(folders, displaysFolder, "*.*", false, false);
    for (const CString& name : folders)
    {
        CSet set;
        if (set.Load(JoinDsp(displaysFolder, name)))
            m_sets[name.str()] = set;
    }
    return !m_sets.empty();
}

// The pointer belongs to the map. It survives inserts of other sets, but not Load, nor Remove or
// Rename of this set.
CSet* CContainer::Find(const CString& name)
{
    auto it = m_sets.find(name.str());
    return it == m_sets.end() ? nullptr : &it->second;
}

void CContainer::Insert(const CSet& set)
{
    m_sets[set.m_name.str()] = set;
}

bool CContainer::Remove(const CString& name)
{
    return m_sets.erase(name.str()) > 0;
}

bool CContainer::Rename(const CString& oldName, const CString& newName)
{
    auto it = m_sets.find(oldName.str());
    if (it == m_sets.end())
        return false;
    // Copied before the erase destroys it. Erasing before storing also keeps the set when both
    // names are equal; a different set already under the new name is overwritten.
    CSet copy = it->second;
    copy.m_name = newName;
    m_sets.erase(it);
    m_sets[newName.str()] = copy;
    return true;
}

void CContainer::GetNames(std::vector<CString>& list) const
{
    list.clear();
    for (const auto& [name, set] : m_sets)
        list.push_back(CString(name));
}

void CContainer::MarkAvailable(const CAvailableDisplays& catalogue)
{
    for (auto& [name, set] : m_sets)
        set.MarkAvailable(catalogue);
}
} // namespace dm
