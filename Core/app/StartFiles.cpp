// The files read at the start and written back later: see StartFiles.h.
#include "Core/app/StartFiles.h"

#include <sys/stat.h>

#include <filesystem>

#include "libraries/core/QLog.h"
#include "libraries/util/RegularFile.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
constexpr const char* kKeptCaption = "File Kept";
constexpr const char* kOverwriteQuestion =
    "\n\nDo you want the program to write its own over it when it saves? What the file holds that could not be "
    "read is then lost.";

// Makes different spellings of one path the same key: in /srv/run both "b.xml" and "a/../b.xml"
// give /srv/run/b.xml. Links are not resolved, so a file reached through a link and directly has
// two keys. Every access to m_files has to go through it.
std::string KeyOf(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec)
        p = path;
    return p.lexically_normal().string();
}

// Both arguments must come from KeyOf. With the folder /data/p1, the path /data/p10/x has the same
// beginning, but its next character is 0 and not a slash, so it is not below. The folder is not
// below itself.
bool IsBelow(const std::string& path, const std::string& folder)
{
    // An empty folder means that no project folder is noted. The size test also keeps
    // path[folder.size()] inside the string.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}
} // namespace

CStartFiles& StartFiles()
{
    static CStartFiles files;
    return files;
}

void CStartFiles::NoteRead(const std::string& what, const std::string& path, eRead read, const std::string& reason)
{
    {
        // The lock covers the entry alone and is released before the box opens, so a thread in
        // MayWrite does not wait for the operator's answer. Noting a path again replaces its entry
        // and drops an earlier permission.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[KeyOf(path)] = {what, read, reason, false};
    }
    if (read != eRead::Damaged)
        return;
    const std::string told = what + " " + path + " could not be read: " + reason +
                             ". It is kept as it is: the program does not write over it.";
    QLog::LogEx(QLog::MaskConsole, QLog::Warning, "%s", told.c_str());
    // With boxes switched off nobody can be asked, and overwriteAllowed stays false as stored
    // above.
    if (!QLog::MessageBoxesEnabled())
        return;
    // No, the default, keeps the file: a box nobody answers loses nothing.
    const bool allowed = MessageBox((told + kOverwriteQuestion).c_str(), kKeptCaption,
                                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    if (!allowed)
        return;
    QLog::LogEx(QLog::MaskConsole, QLog::Warning, "%s %s: the operator lets the program write over it", what.c_str(),
                path.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[KeyOf(path)].overwriteAllowed = true;
}

// A true result records nothing: the caller reports the outcome through NoteRead after reading.
// Without that MayWrite finds no entry and lets the file be written, even if the read failed.
bool CStartFiles::ExamineBeforeRead(const std::string& what, const std::string& path)
{
    bool absent = false;
    const std::string problem = Rux::RegularFileProblem(path, &absent);
    if (problem.empty())
        return true;
    NoteRead(what, path, absent ? eRead::Absent : eRead::Damaged, problem);
    return false;
}

bool CStartFiles::MayWrite(const std::string& path, std::string& why) const
{
    why.clear();
    const std::string key = KeyOf(path);
    // The folder is tested before the file's own entry, so a permission to overwrite does not help
    // once the project folder is gone.
    if (IsBelow(key, m_projectFolder))
    {
        if (const std::string gone = ProjectFolderGone(); !gone.empty())
        {
            why = "the project folder " + m_projectFolder +
                  " is not there any more (moved or removed while the "
                  "program ran)";
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(key);
    // A path that was never noted may be written: only files known to be damaged or absent are
    // held back.
    if (found == m_files.end() || found->second.read == eRead::Whole || found->second.overwriteAllowed)
        return true;
    if (found->second.read == eRead::Damaged)
    {
        why = "it could not be read at the start (" + found->second.reason + ") and is kept as it is";
        return false;
    }
    // Not there at the start: the program's to make, but a file put there
    // since (the operator's own, put back) was never read and is kept.
    bool absent = false;
    (void)Rux::RegularFileProblem(key, &absent);
    std::error_code ec;
    // is_symlink looks at the link itself, so a link whose target is missing still counts as
    // something put there and is kept.
    if (absent && !std::filesystem::is_symlink(key, ec))
        return true;
    why = "it was not there at the start and is now: the program did not read it and keeps it as it is";
    return false;
}

// To be called after each successful write. A file noted as absent would otherwise be refused at
// the second save, because MayWrite would take the program's own file for one put there by
// somebody else.
void CStartFiles::NoteWritten(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(KeyOf(path));
    if (found != m_files.end())
        found->second = {found->second.what, eRead::Whole, {}, false};
}

void CStartFiles::NoteProjectFolder(const std::string& folder)
{
    // Cleared first, so that a folder that cannot be examined leaves none noted, and IsBelow then
    // matches no path.
    m_projectFolder.clear();
    m_projectDevice = 0;
    m_projectInode = 0;
    if (folder.empty())
        return;
    struct stat st
    {};
    const std::string key = KeyOf(folder);
    if (::stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    m_projectFolder = key;
    // Normalising keeps a last slash: /data/p1/ becomes /data/p1 here. The size test leaves the
    // root folder as it is.
    while (m_projectFolder.size() > 1 && m_projectFolder.back() == '/')
        m_projectFolder.pop_back();
    m_projectDevice = st.st_dev;
    m_projectInode = st.st_ino;
}

std::string CStartFiles::ProjectFolderGone() const
{
    if (m_projectFolder.empty())
        return {};
    struct stat st
    {};
    // Another folder made under the old name is not the project either.
    if (::stat(m_projectFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == m_projectDevice &&
        st.st_ino == m_projectInode)
        return {};
    return "The project folder " + m_projectFolder +
           " is not there any more (moved or removed while the program ran): nothing is written into it.";
}

void CStartFiles::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.clear();
    m_projectFolder.clear();
    m_projectDevice = 0;
    m_projectInode = 0;
}
} // namespace Rux::App
