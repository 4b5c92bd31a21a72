#include "libraries/util/FolderWatch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "libraries/core/TimeConversion.h"
#include "libraries/util/Paths.h"
#include "libraries/util/SoundVelocityFileName.h"
#include "libraries/util/StdPath.h"

namespace
{

std::vector<std::string> sorted_names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str()))
    {
        while (struct dirent* e = ::readdir(d))
        {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Real (not linked) sub-folders that are not hidden, in listing order.
std::vector<std::string> sub_folders(const std::string& folder)
{
    std::vector<std::string> out;
    for (const std::string& n : sorted_names(folder))
    {
        if (n[0] == '.')
            continue;
        struct stat st
        {};
        const std::string full = folder + "/" + n;
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            out.push_back(full);
    }
    return out;
}

void add_depth_first(const std::string& folder, std::vector<std::string>& out)
{
    for (const std::string& sub : sub_folders(folder))
    {
        out.push_back(sub);
        add_depth_first(sub, out);
    }
}

} // namespace

CFolderSpy::CFolderSpy() = default;

CFolderSpy::CFolderSpy(const CString& folder, int scope)
{
    if (IsDirectory(folder))
    {
        m_folder = folder;
        m_scope = scope;
    }
}

bool CFolderSpy::SetFolder(const CString& folder, int scope)
{
    if (!IsDirectory(folder))
        return false;
    m_folder = folder;
    m_scope = scope;
    return true;
}

void CFolderSpy::SetMask(const CString& mask)
{
    if (m_started)
        return;
    m_mask = mask;
    m_filter = 0;
}

void CFolderSpy::SetFilter(int filter)
{
    if (m_started)
        return;
    m_filter = filter;
    m_mask = "*.*";
}

void CFolderSpy::Reset()
{
    m_snapshot.RemoveAll();
    m_folder.Empty();
    m_mask = "*.*";
    m_filter = 0;
    m_started = 0;
    m_scope = 0;
}

void CFolderSpy::TakeSnapshot(CFilePropMap& map) const
{
    map.RemoveAll();
    std::string root = Rux::to_slash_path(m_folder.str());
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root.empty())
        return;
    std::vector<std::string> folders;
    if (m_scope == 0)
    {
        folders.push_back(root);
    }
    else if (m_scope == 1)
    {
        folders.push_back(root);
        add_depth_first(root, folders);
    }
    else if (m_scope == 2)
    {
        folders = sub_folders(root);
    }
    for (const std::string& folder : folders)
    {
        for (const std::string& name : sorted_names(folder))
        {
            if (!MatchWildcard(m_mask, CString(name)))
                continue;
            if (m_filter && !Rux::Svp::IsProfileFileName(name))
                continue;
            const std::string full = folder + "/" + name;
            struct stat st
            {};
            if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                continue;
            CRUXTime time;
            const sMjdTime local = UnixTimeToLocalMjdTime(static_cast<int64_t>(st.st_mtime));
            if (local.seconds > -1.0)
                time = CRUXTime(local);
            const int readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 1 : 0;
            CFileProperties properties;
            properties.Set(CString(full), time, static_cast<int64_t>(st.st_size), readOnly);
            map.Add(properties);
        }
    }
}

void CFolderSpy::Start(CFolderSpyReport& report)
{
    m_snapshot.RemoveAll();
    TakeSnapshot(m_snapshot);
    for (const auto& [name, properties] : m_snapshot.Entries())
        report.emplace_back(*properties, FileAdded);
    m_started = 1;
}

void CFolderSpy::Start()
{
    CFolderSpyReport discarded;
    Start(discarded);
}

bool CFolderSpy::Check(CFolderSpyReport& report)
{
    if (!m_started)
        return false;
    report.clear();
    CFilePropMap current;
    TakeSnapshot(current);
    for (const auto& [name, properties] : current.Entries())
    {
        CFileProperties previous;
        if (m_snapshot.Lookup(*properties, previous))
        {
            const int status = CompareFileProperties(previous, *properties);
            if (status != FileUnchanged)
                report.emplace_back(*properties, status);
            m_snapshot.Remove(*properties);
        }
        else
        {
            report.emplace_back(*properties, FileAdded);
        }
    }
    for (const auto& [name, properties] : m_snapshot.Entries())
        report.emplace_back(*properties, FileRemoved);
    m_snapshot.Copy(current);
    return !report.empty();
}
