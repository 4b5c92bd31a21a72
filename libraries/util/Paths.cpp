#include "libraries/util/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "libraries/util/StdPath.h"
#include "platform/mfc/File.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/FileOpen.h"

extern char** environ;

namespace
{

bool is_sep(char c)
{
    return c == '\\' || c == '/';
}

int last_sep(const std::string& s)
{
    size_t p = s.find_last_of("\\/");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

// Position of the extension's dot, or -1 when the name part has none.
int ext_dot(const std::string& s)
{
    size_t dot = s.rfind('.');
    if (dot == std::string::npos)
        return -1;
    int sep = last_sep(s);
    return static_cast<int>(dot) > sep ? static_cast<int>(dot) : -1;
}

std::string fs_text(const CString& path)
{
    return Rux::to_slash_path(path.str());
}

bool lstat_ok(const std::string& p, struct stat& st)
{
    return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}

bool stat_ok(const std::string& p, struct stat& st)
{
    return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

bool wildcard_match(const char* m, const char* n)
{
    // Iterative match with backtracking to the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n)
    {
        char mc = *m, nc = *n;
        if (mc >= 'A' && mc <= 'Z')
            mc = static_cast<char>(mc - 'A' + 'a');
        if (nc >= 'A' && nc <= 'Z')
            nc = static_cast<char>(nc - 'A' + 'a');
        if (*m == '*')
        {
            star = m++;
            resume = n;
        }
        else if (*m == '?' || (*m && mc == nc))
        {
            ++m;
            ++n;
        }
        else if (star)
        {
            m = star + 1;
            n = ++resume;
        }
        else
        {
            return false;
        }
    }
    while (*m == '*')
        ++m;
    return *m == '\0';
}

struct Entry
{
    std::string name;
    bool isDir;  // a real folder, not a link to one
    bool isFile; // a file or a link to a file
};

// The entries of a folder in name order, without "." and "..".
std::vector<Entry> list_folder(const std::string& folder)
{
    std::vector<Entry> out;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return out;
    while (struct dirent* e = ::readdir(d))
    {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = folder + "/" + name;
        struct stat own
        {
        }, target{};
        if (!lstat_ok(full, own))
            continue;
        Entry entry{name, S_ISDIR(own.st_mode), false};
        if (S_ISREG(own.st_mode))
            entry.isFile = true;
        else if (S_ISLNK(own.st_mode) && stat_ok(full, target))
            entry.isFile = !S_ISDIR(target.st_mode);
        out.push_back(entry);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

std::string strip_trailing_sep(std::string s)
{
    while (s.size() > 1 && is_sep(s.back()))
        s.pop_back();
    return s;
}

std::string join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return is_sep(folder.back()) ? folder + name : folder + "/" + name;
}

// Walks up from the path and collects the missing folders, innermost first;
// false when no existing ancestor is reached.
bool collect_missing(std::string path, std::vector<std::string>& missing)
{
    path = strip_trailing_sep(path);
    while (!path.empty())
    {
        struct stat st
        {};
        if (stat_ok(path, st))
            return S_ISDIR(st.st_mode);
        missing.push_back(path);
        int sep = last_sep(path);
        if (sep < 0)
            return false;
        path = sep == 0 ? std::string("/") : path.substr(0, static_cast<size_t>(sep));
    }
    return false;
}

bool make_folders(const std::vector<std::string>& innermostFirst)
{
    for (auto it = innermostFirst.rbegin(); it != innermostFirst.rend(); ++it)
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    return true;
}

bool copy_file(const std::string& from, const std::string& to)
{
    return CopyOneFile(CString(from.c_str()), CString(to.c_str()), true);
}

} // namespace

bool MatchWildcard(const CString& mask, const CString& name)
{
    std::string m = mask.str();
    if (m.empty() || m == "*.*")
        m = "*";
    return wildcard_match(m.c_str(), name.GetString());
}

// ---- path texts ----

CString GetFileNameFromPath(const CString& path, bool withoutExtension)
{
    const std::string& s = path.str();
    int sep = last_sep(s);
    if (sep < 0)
        return path;
    std::string name = s.substr(static_cast<size_t>(sep) + 1);
    if (withoutExtension)
    {
        size_t dot = name.find('.');
        if (dot != std::string::npos)
            name.resize(dot);
    }
    return CString(name);
}

CString GetFolderFromPath(const CString& path, bool withoutSeparator)
{
    const std::string& s = path.str();
    int sep = last_sep(s);
    if (sep < 0)
        return CString();
    return CString(s.substr(0, static_cast<size_t>(sep) + (withoutSeparator ? 0 : 1)));
}

CString RemoveFileExtension(const CString& path)
{
    int dot = ext_dot(path.str());
    return dot < 0 ? path : CString(path.str().substr(0, static_cast<size_t>(dot)));
}

CString GetFileExtension(const CString& path, bool withDot)
{
    int dot = ext_dot(path.str());
    if (dot < 0)
        return CString();
    return CString(path.str().substr(static_cast<size_t>(dot) + (withDot ? 0 : 1)));
}

void SetFileExtension(CString& path, const CString& extension, bool onlyIfMissing)
{
    if (onlyIfMissing && ext_dot(path.str()) >= 0)
        return;
    path = RemoveFileExtension(path);
    if (!extension.IsEmpty())
    {
        if (extension.GetAt(0) != '.')
            path += '.';
        path += extension;
    }
}

CString ChangeFileExtension(const CString& path, const CString& extension, bool onlyIfMissing)
{
    CString copy = path;
    SetFileExtension(copy, extension, onlyIfMissing);
    return copy;
}

void ReplaceExtensionInText(CString& text, const CString& oldExtension, const CString& newExtension)
{
    CString from = oldExtension, to = newExtension;
    if (from.IsEmpty() || from.GetAt(0) != '.')
        from.Insert(0, '.');
    if (to.IsEmpty() || to.GetAt(0) != '.')
        to.Insert(0, '.');
    from.MakeLower();
    to.MakeLower();
    if (text.Replace(from, to) > 0)
        return;
    from.MakeUpper();
    to.MakeUpper();
    text.Replace(from, to);
}

CString ReplaceFileExtension(const CString& path, const CString& oldExtension, const CString& newExtension)
{
    CString copy = path;
    ReplaceExtensionInText(copy, oldExtension, newExtension);
    return copy;
}

void SplitPath(const CString& path, CString& drive, CString& folder, CString& name, CString& extension)
{
    std::string s = path.str();
    drive.Empty();
    if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0])))
    {
        drive = CString(s.substr(0, 2));
        s.erase(0, 2);
    }
    int sep = last_sep(s);
    folder = CString(sep < 0 ? std::string() : s.substr(0, static_cast<size_t>(sep) + 1));
    std::string rest = s.substr(static_cast<size_t>(sep + 1));
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos)
    {
        name = CString(rest);
        extension.Empty();
    }
    else
    {
        name = CString(rest.substr(0, dot));
        extension = CString(rest.substr(dot));
    }
}

CString CombinePath(const CString& first, const CString& second)
{
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty())
        return first;
    const bool a = is_sep(first.str().back());
    const bool b = is_sep(second.str().front());
    if (a && b)
        return first + second.Mid(1);
    if (!a && !b)
        return first + "/" + second;
    return first + second;
}

CString ShortenPath(const CString& path, int maximumLength)
{
    std::string s = path.str();
    size_t first = s.find_first_of("\\/");
    if (first == std::string::npos)
        return path;
    size_t point = first;
    while (static_cast<int>(s.size()) > maximumLength)
    {
        size_t next = s.find_first_of("\\/", point + 1);
        if (next == std::string::npos)
            break;
        s = s.substr(0, first + 1) + "..." + s.substr(next);
        point = first + 4;
    }
    return CString(s);
}

CString CompactPathToWidth(const CString& path, const std::function<int(const CString&)>& measure, int width)
{
    CString drive, folder, name, ext;
    SplitPath(path, drive, folder, name, ext);
    if (folder.IsEmpty() || !measure)
        return path;
    std::string dir = folder.str();
    if (is_sep(dir.front()))
        dir.erase(0, 1);
    if (measure(path) <= width)
        return path;
    if (measure(drive + name + ext) > width)
        return path;
    for (;;)
    {
        size_t sep = dir.find_first_of("\\/");
        dir = sep == std::string::npos ? std::string() : dir.substr(sep + 1);
        CString form = drive + "/.../" + CString(dir) + name + ext;
        if (measure(form) <= width || dir.empty())
            return measure(form) <= width ? form : drive + name + ext;
    }
}

bool MakeRelativePath(const CString& referencePath, const CString& targetFile, CString& result)
{
    result.Empty();
    std::string ref = fs_text(referencePath), target = fs_text(targetFile);
    // Both must be absolute on the same root: "/" here, or the same drive of a
    // path written on a vessel ("D:/Jobs/...").
    auto root_of = [](const std::string& p) -> std::string {
        if (!p.empty() && p[0] == '/')
            return "/";
        if (p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '/')
            return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])))) + ":";
        return {};
    };
    const std::string refRoot = root_of(ref), targetRoot = root_of(target);
    if (refRoot.empty() || refRoot != targetRoot)
        return false;
    if (refRoot != "/")
    {
        ref.erase(0, 2);
        target.erase(0, 2);
    }
    // The reference is a folder when it is one on disk or ends with a separator,
    // else a file whose folder counts.
    struct stat st
    {};
    if (!(ref.back() == '/' || (stat_ok(ref, st) && S_ISDIR(st.st_mode))))
        ref = ref.substr(0, ref.find_last_of('/') + 1);
    auto split = [](const std::string& p) {
        std::vector<std::string> parts;
        size_t i = 0;
        while (i < p.size())
        {
            size_t j = p.find('/', i);
            if (j == std::string::npos)
                j = p.size();
            std::string part = p.substr(i, j - i);
            if (part == "..")
            {
                if (!parts.empty())
                    parts.pop_back();
            }
            else if (!part.empty() && part != ".")
            {
                parts.push_back(part);
            }
            i = j + 1;
        }
        return parts;
    };
    std::vector<std::string> a = split(ref), b = split(target);
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    std::string rel;
    for (size_t i = common; i < a.size(); ++i)
        rel += "../";
    if (rel.empty())
        rel = "./";
    for (size_t i = common; i < b.size(); ++i)
        rel += b[i] + (i + 1 < b.size() ? "/" : "");
    result = CString(rel);
    return true;
}

CString GetFirstWord(const CString& text)
{
    int blank = text.Find(' ');
    return blank < 0 ? text : text.Left(blank);
}

bool IsEqualNoCase(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

// ---- file names ----

CString MakeValidFileName(const CString& name, bool replace, char replacement)
{
    std::string s = name.str();
    for (char bad : std::string("\\?*/&:><\"|"))
    {
        if (replace)
            std::replace(s.begin(), s.end(), bad, replacement);
        else
            s.erase(std::remove(s.begin(), s.end(), bad), s.end());
    }
    return CString(s);
}

CString MakeValidPath(const CString& path, bool replace, char replacement)
{
    std::string s = path.str();
    auto fix = [&](std::string& t, char bad) {
        if (replace)
            std::replace(t.begin(), t.end(), bad, replacement);
        else
            t.erase(std::remove(t.begin(), t.end(), bad), t.end());
    };
    for (char bad : std::string("?*><\"|"))
        fix(s, bad);
    size_t firstSep = s.find_first_of("\\/");
    if (firstSep == 2 && s[1] == ':')
    {
        std::string rest = s.substr(3);
        fix(rest, ':');
        s = s.substr(0, 3) + rest;
    }
    else
    {
        fix(s, ':');
    }
    return CString(s);
}

bool IsValidFileName(const CString& name)
{
    return !name.IsEmpty() && MakeValidFileName(name) == name;
}

bool HasNoLeadingDot(const CString& text)
{
    return !text.IsEmpty() && text.GetAt(0) != '.';
}

std::string ControlCharacterProblem(const std::string& text)
{
    auto control = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    };
    const auto first = std::find_if(text.begin(), text.end(), control);
    if (first == text.end())
        return {};
    std::string shown;
    char code[8];
    for (const char c : text)
    {
        if (control(c))
        {
            std::snprintf(code, sizeof code, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
            shown += code;
        }
        else
            shown += c;
    }
    std::snprintf(code, sizeof code, "0x%02X", unsigned(static_cast<unsigned char>(*first)));
    return "\"" + shown + "\" would hold the control character " + code + ", which a file name may not hold";
}

CString MakeUniqueFileName(const CString& folder, const CString& name, const CString& extension, bool fullPath)
{
    // Names are tested exactly: a '*' or '?' in the name is part of the name.
    auto exists = [](const std::string& p) {
        struct stat st
        {};
        return lstat_ok(p, st);
    };
    const std::string dir = fs_text(folder);
    CString file;
    file.Format("%s.%s", name.GetString(), extension.GetString());
    for (int counter = 1; exists(join(dir, file.str())); ++counter)
        file.Format("%s (%d).%s", name.GetString(), counter, extension.GetString());
    return fullPath ? CString(join(dir, file.str())) : file;
}

// ---- tests and attributes ----

bool FileExists(const CString& name, const CString& folder)
{
    if (name.IsEmpty() && folder.IsEmpty())
        return false;
    std::string full = folder.IsEmpty() ? fs_text(name) : join(fs_text(folder), fs_text(name));
    if (name.IsEmpty())
        full = fs_text(folder);
    full = strip_trailing_sep(full);
    const size_t sep = full.find_last_of('/');
    const std::string leaf = sep == std::string::npos ? full : full.substr(sep + 1);
    if (leaf.find_first_of("*?") == std::string::npos)
    {
        struct stat st
        {};
        return lstat_ok(full, st);
    }
    const std::string dir = sep == std::string::npos ? std::string(".") : full.substr(0, sep == 0 ? 1 : sep);
    for (const Entry& e : list_folder(dir))
        if (MatchWildcard(CString(leaf), CString(e.name)))
            return true;
    return false;
}

bool IsDirectory(const CString& path)
{
    struct stat st
    {};
    return stat_ok(fs_text(path), st) && S_ISDIR(st.st_mode);
}

bool IsFolderReadOnly(const CString& folder)
{
    // An access test by the effective ids: no probe file that could collide
    // with a user's file of the same name.
    const std::string f = fs_text(folder);
    if (f.empty() || !IsDirectory(folder))
        return true;
    return ::faccessat(AT_FDCWD, f.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
}

bool HasAccessRights(const CString& path, DWORD& accessMask)
{
    const std::string p = fs_text(path);
    struct stat st
    {};
    if (!stat_ok(p, st))
        return false;
    // The generic rights as the file mapping gives them.
    DWORD mask = accessMask;
    DWORD mapped = mask & 0x0FFFFFFFu;
    if (mask & GENERIC_READ)
        mapped |= 0x120089;
    if (mask & GENERIC_WRITE)
        mapped |= 0x120116;
    if (mask & GENERIC_EXECUTE)
        mapped |= 0x1200A0;
    if (mask & GENERIC_ALL)
        mapped |= 0x1F01FF;
    accessMask = mapped;
    int mode = 0;
    if (mapped & FILE_READ_DATA)
        mode |= R_OK;
    if (mapped & (FILE_WRITE_DATA | FILE_APPEND_DATA))
        mode |= W_OK;
    if (mapped & FILE_EXECUTE)
        mode |= X_OK;
    if (mode == 0)
        mode = F_OK;
    return ::faccessat(AT_FDCWD, p.c_str(), mode, AT_EACCESS) == 0;
}

bool CanOpenFile(const CString& path, UINT openFlags)
{
    CFile file;
    CFileException error;
    if (file.Open(path, openFlags, &error))
    {
        file.Close();
        return true;
    }
    if (error.m_cause == CFileException::accessDenied || error.m_cause == CFileException::sharingViolation)
        return false;
    throw error;
}

bool CanCreateFile(const CString& path)
{
    const std::string p = strip_trailing_sep(fs_text(path));
    struct stat st
    {};
    if (p.empty())
        return false;
    if (lstat_ok(p, st))
        return true;
    std::vector<std::string> missing;
    const int sep = last_sep(p);
    const std::string folder = sep < 0 ? std::string(".") : (sep == 0 ? std::string("/") : p.substr(0, sep));
    if (!collect_missing(folder, missing))
        return false;
    bool foldersMade = make_folders(missing);
    bool fileMade = false;
    if (foldersMade)
    {
        int fd = Rux::OpenFile(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            ::unlink(p.c_str());
            fileMade = true;
        }
    }
    for (const std::string& m : missing)
        ::rmdir(m.c_str());
    return foldersMade && fileMade;
}

DWORD GetFileAttributesOf(const CString& path)
{
    const std::string p = strip_trailing_sep(fs_text(path));
    struct stat st
    {};
    if (!stat_ok(p, st))
        return 0xFFFFFFFFu;
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        a |= FILE_ATTRIBUTE_READONLY;
    const int sep = last_sep(p);
    if (p[static_cast<size_t>(sep + 1)] == '.')
        a |= FILE_ATTRIBUTE_HIDDEN;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

bool SetReadOnly(const CString& path, bool readOnly)
{
    const std::string p = fs_text(path);
    struct stat st
    {};
    if (!stat_ok(p, st))
        return false;
    const bool isReadOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (isReadOnly == readOnly)
        return true;
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(p.c_str(), mode) == 0;
}

bool ClearFileAttributes(const CString& path, DWORD attributeMask)
{
    const DWORD a = GetFileAttributesOf(path);
    if (a == 0xFFFFFFFFu || (a & attributeMask) == 0)
        return false;
    // Only the read-only attribute is a property of the file here; the others
    // (hidden = a leading dot, directory) cannot be cleared.
    if ((a & attributeMask) & ~FILE_ATTRIBUTE_READONLY)
        return false;
    return SetReadOnly(path, false);
}

int64_t GetFileSize64(const CString& path)
{
    struct stat st
    {};
    if (!stat_ok(fs_text(path), st))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// ---- folders ----

namespace
{

bool create_folder_path(const CString& folderPath, bool allowNetwork)
{
    if (IsDirectory(folderPath))
        return true;
    const std::string p = strip_trailing_sep(fs_text(folderPath));
    if (p.empty())
        return false;
    const bool network = p.size() > 2 && p[0] == '/' && p[1] == '/';
    if (network)
    {
        if (!allowNetwork)
            return false;
        size_t server = p.find('/', 2);
        if (server == std::string::npos)
            return false;
        size_t share = p.find('/', server + 1);
        if (share == std::string::npos || !IsDirectory(CString(p.substr(0, share))))
            return false;
    }
    else if (p[0] != '/')
    {
        return false; // a relative path or a foreign drive has no root here
    }
    std::vector<std::string> missing;
    if (!collect_missing(p, missing))
        return false;
    return make_folders(missing);
}

void delete_contents(const std::string& folder)
{
    for (const Entry& e : list_folder(folder))
    {
        const std::string full = join(folder, e.name);
        if (e.isDir)
        {
            delete_contents(full);
            ::rmdir(full.c_str());
        }
        else
        {
            ::unlink(full.c_str()); // files and links, never what a link points at
        }
    }
}

bool copy_folder(const std::string& source, const std::string& destination, bool recursive, bool stop,
                 std::string& failed, bool& failedSet)
{
    bool result = true;
    for (const Entry& e : list_folder(source))
    {
        const std::string from = join(source, e.name);
        const std::string to = join(destination, e.name);
        bool ok = true;
        struct stat own
        {};
        const bool isLink = lstat_ok(from, own) && S_ISLNK(own.st_mode);
        if (isLink && !e.isFile)
        {
            // A link to a folder is copied as the link itself, never followed.
            char target[4096];
            ssize_t n = ::readlink(from.c_str(), target, sizeof target - 1);
            if (!recursive)
                continue;
            ::unlink(to.c_str());
            ok = n >= 0 && ::symlink(std::string(target, static_cast<size_t>(n)).c_str(), to.c_str()) == 0;
            if (!ok && !failedSet)
            {
                failed = from;
                failedSet = true;
            }
        }
        else if (e.isDir)
        {
            if (!recursive)
                continue;
            if (!CreateFolderPath(CString(to)))
            {
                ok = false;
                if (!failedSet)
                {
                    failed = from;
                    failedSet = true;
                }
            }
            else
            {
                ok = copy_folder(from, to, recursive, stop, failed, failedSet);
            }
        }
        else
        {
            ok = copy_file(from, to);
            if (!ok && !failedSet)
            {
                failed = from;
                failedSet = true;
            }
        }
        result = result && ok;
        if (!ok && stop)
            break;
    }
    return result;
}

void find_folders(std::vector<CString>& list, const std::string& folder, const CString& mask, bool recursive,
                  bool fullPath)
{
    for (const Entry& e : list_folder(folder))
    {
        if (!e.isDir || !MatchWildcard(mask, CString(e.name)))
            continue;
        const std::string full = join(folder, e.name);
        list.push_back(CString(fullPath ? full : e.name));
        if (recursive)
            find_folders(list, full, mask, recursive, fullPath);
    }
}

} // namespace

bool CreateFolderPath(const CString& folderPath)
{
    return create_folder_path(folderPath, true);
}

bool CreateFolderPathLocal(const CString& folderPath)
{
    return create_folder_path(folderPath, false);
}

void DeleteFolderContents(const CString& folder)
{
    const std::string f = strip_trailing_sep(fs_text(folder));
    if (!f.empty())
        delete_contents(f);
}

bool DeleteToRecycleBin(const CString& path, void* /*ownerWindow*/)
{
    const std::string p = strip_trailing_sep(fs_text(path));
    struct stat st
    {};
    if (!lstat_ok(p, st))
        return false;
    std::string data;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, data, true))
        return false;
    const std::string files = data + "/Trash/files", info = data + "/Trash/info";
    if (!CreateFolderPath(CString(files)) || !CreateFolderPath(CString(info)))
        return false;
    char absolute[PATH_MAX];
    const std::string original = ::realpath(p.c_str(), absolute) ? std::string(absolute) : p;
    const std::string base = GetFileNameFromPath(CString(p)).str();
    // Reserve a name in the info folder first; its creation is atomic.
    std::string name = base;
    int fd = -1;
    for (int n = 1; n < 10000; ++n)
    {
        fd = Rux::OpenFile((info + "/" + name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            break;
        if (errno != EEXIST)
            return false;
        name = base + "." + std::to_string(n);
    }
    if (fd < 0)
        return false;
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = "[Trash Info]\nPath=";
    for (unsigned char c : original)
    { // percent-encoded as a URI path
        if (std::isalnum(c) || std::strchr("/-_.~", c))
        {
            text += static_cast<char>(c);
        }
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            text += hex;
        }
    }
    text += "\nDeletionDate=" + std::string(when) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written && ::rename(p.c_str(), (files + "/" + name).c_str()) == 0)
        return true;
    ::unlink((info + "/" + name + ".trashinfo").c_str());
    return false;
}

bool CopyOneFile(const CString& source, const CString& destination, bool overwrite)
{
    const std::string from = source.str(), to = destination.str();
    int in = Rux::OpenFile(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st
    {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(in);
        return false;
    }
    int out =
        Rux::OpenFile(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), st.st_mode & 0777);
    if (out < 0)
    {
        ::close(in);
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;)
    {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;)
        {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0)
            {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    // A copy that could not be finished is not left as if it were the file.
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

bool CopyFolder(const CString& source, const CString& destination, bool recursive, bool stopAtFirstFailure,
                CString* failedPath)
{
    std::string failed;
    bool failedSet = false;
    bool ok = copy_folder(strip_trailing_sep(fs_text(source)), strip_trailing_sep(fs_text(destination)), recursive,
                          stopAtFirstFailure, failed, failedSet);
    if (failedSet && failedPath)
        *failedPath = CString(failed);
    return ok;
}

bool CopyFolder(const CString& source, const CString& destination, bool recursive)
{
    return CopyFolder(source, destination, recursive, false, nullptr);
}

bool FindFolders(std::vector<CString>& list, const CString& folder, const CString& mask, bool recursive, bool fullPath)
{
    list.clear();
    find_folders(list, strip_trailing_sep(fs_text(folder)), mask, recursive, fullPath);
    return !list.empty();
}

bool FindFiles(std::vector<CString>& list, const CString& folder, const CString& mask, bool withSubFolders,
               bool fullPath)
{
    list.clear();
    std::vector<std::string> folders{strip_trailing_sep(fs_text(folder))};
    if (withSubFolders)
    {
        std::vector<CString> subs;
        find_folders(subs, folders.front(), CString("*.*"), true, true);
        for (const CString& s : subs)
            folders.push_back(s.str());
    }
    for (const std::string& f : folders)
        for (const Entry& e : list_folder(f))
            if (e.isFile && MatchWildcard(mask, CString(e.name)))
                list.push_back(CString(fullPath ? join(f, e.name) : e.name));
    return !list.empty();
}

CString FindFirstFileInFolder(const CString& folder, const CString& mask)
{
    const std::string f = strip_trailing_sep(fs_text(folder));
    for (const Entry& e : list_folder(f))
        if (e.isFile && MatchWildcard(mask, CString(e.name)))
            return CString(join(f, e.name));
    return CString();
}

CString GetTempFolder()
{
    const char* vars[] = {"TMPDIR", "TMP", "TEMP"};
    std::string folder = "/tmp";
    for (const char* v : vars)
    {
        const char* value = std::getenv(v);
        if (value && *value)
        {
            folder = value;
            break;
        }
    }
    folder = strip_trailing_sep(folder);
    if (folder != "/")
        folder += "/";
    return CString(folder);
}

bool GetSpecialFolderPath(int csidl, const CString& subFolder, CString& path, bool create)
{
    std::string folder;
    if (!Rux::platform::GetKnownFolder(csidl, folder, create))
        return false;
    path = CombinePath(CString(folder), subFolder);
    if (IsDirectory(path))
        return true;
    return create && CreateFolderPath(path);
}

namespace
{
std::mutex g_openerLock;
Rux::ShellOpener g_opener;
} // namespace

Rux::ShellOpener Rux::SetShellOpener(ShellOpener opener)
{
    std::lock_guard<std::mutex> lock(g_openerLock);
    std::swap(g_opener, opener);
    return opener;
}

bool OpenWithShell(const CString& path)
{
    Rux::ShellOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        opener = g_opener;
    }
    if (opener)
        return opener(path.str());
    // The desktop's opener, started by absolute path with an argument vector.
    const char* candidates[] = {"/usr/bin/xdg-open", "/bin/xdg-open", "/usr/local/bin/xdg-open"};
    for (const char* tool : candidates)
    {
        if (::access(tool, X_OK) != 0)
            continue;
        std::string arg = path.str();
        char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, tool, nullptr, nullptr, argv, environ) != 0)
            return false;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return false;
}

CString GetSystemErrorText(int errorCode, bool stripLineEnd)
{
    if (errorCode == 0)
        errorCode = errno;
    char buf[256];
    const char* text = strerror_r(errorCode, buf, sizeof buf);
    std::string s = text ? text : "";
    if (s.empty() || s.rfind("Unknown error", 0) == 0)
        s = "Unknown error";
    if (stripLineEnd && s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0)
        s.resize(s.size() - 2);
    return CString(s);
}
