/*
 * Keeps the process-wide project object and an optional factory under one mutex;
 * CreateProjectFolders calls the factory or, lacking one, shares the installed object.
 */
#include "libraries/core/ProjectFolders.h"

#include <mutex>

namespace Rux
{

namespace
{
std::mutex g_lock;
std::shared_ptr<IProjectFolders> g_folders;
ProjectFoldersFactory g_factory;
} // namespace

std::shared_ptr<IProjectFolders> GetProjectFolders()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_folders;
}

void SetProjectFolders(std::shared_ptr<IProjectFolders> folders)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_folders = std::move(folders);
}

void SetProjectFoldersFactory(ProjectFoldersFactory factory)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_factory = std::move(factory);
}

std::shared_ptr<IProjectFolders> CreateProjectFolders()
{
    // The factory is copied and runs after the lock is released, since one that calls
    // GetProjectFolders would otherwise lock the non-recursive mutex twice.
    ProjectFoldersFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        factory = g_factory;
        if (!factory)
            return g_folders;
    }
    return factory();
}

CString FixedProjectFolders::GetFolder(DWORD kind, bool trailingSeparator) const
{
    CString folder = m_folder;
    // "/data/job//" becomes "/data/job", then "/data/job/LogFiles" for the log kind; a lone "/" is
    // kept.
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder.Truncate(folder.GetLength() - 1);
    if (kind == kProjectFolderLogFiles)
        folder += "/LogFiles";
    if (trailingSeparator)
        folder += "/";
    return folder;
}

} // namespace Rux
