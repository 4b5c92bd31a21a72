#include "libraries/util/DataFolders.h"

#include <boost/filesystem.hpp>
#include <map>
#include <stdexcept>

#include "libraries/util/StdPath.h"
#include "platform/win32/KnownFolders.h"

namespace fs = boost::filesystem;

namespace
{

struct FolderKind
{
    int root;
    const char* subPath;
};

const std::map<int, FolderKind>& folder_table()
{
    static const std::map<int, FolderKind> table = {
        {0, {0, "/Drivers/Settings"}},
        {1, {1, ""}},
        {2, {1, "/Drivers/Settings"}},
        {3, {1, "/Drivers/Definitions/Input"}},
        {4, {0, "/Drivers/Definitions/Input"}},
        {5, {1, "/Ini Files"}},
        {6, {1, "/Drivers/Definitions/Output"}},
        {7, {0, "/Drivers/Definitions/Output"}},
        {8, {1, "/XML/Driver"}},
        {9, {1, "/Drivers"}},
        {10, {0, "/Drivers"}},
        {11, {1, ""}},
        {12, {1, "/XML/Eventing"}},
        {13, {0, "/Eventing"}},
        {14, {1, ""}},
        {15, {1, "/Settings"}},
        {16, {0, "/Settings"}},
        {17, {2, "/Drivers/Settings"}},
        {18, {3, "/Drivers/Settings"}},
        {19, {0, ""}},
        {20, {2, "/CadIcons"}},
        {21, {4, "/CadIcons"}},
        {22, {1, ""}},
        {23, {2, "/Geo"}},
        {24, {4, "/Geo"}},
        {25, {3, "/Geo"}},
        {26, {3, "/Geo/Geoid"}},
        {27, {1, "/XML/Driver/Tide"}},
        {28, {2, "/Tide"}},
        {29, {3, "/Tide"}},
        {30, {1, "/Drivers/Schema"}},
    };
    return table;
}

} // namespace

bool GetRootFolder(int root, std::string& path)
{
    std::string folder;
    switch (root)
    {
    case 0:
        if (!Rux::platform::GetKnownFolder(CSIDL_COMMON_DOCUMENTS, folder, true))
            return false;
        path = folder + "/RUX/DORVu";
        return true;
    case 1:
        // Never the current folder: a program started elsewhere must not pick up
        // driver definitions or templates from wherever it was started.
        folder = Rux::platform::GetInstallationFolder();
        if (folder.empty())
            return false;
        path = folder;
        return true;
    case 2:
    case 4:
        if (!Rux::platform::GetKnownFolder(root == 2 ? CSIDL_PROGRAM_FILES_COMMON : CSIDL_PROGRAM_FILES_COMMONX86,
                                           folder, true))
            return false;
        path = folder + "/RUX";
        return true;
    case 3:
        if (!Rux::platform::GetKnownFolder(CSIDL_COMMON_DOCUMENTS, folder, true))
            return false;
        path = folder + "/RUX/Shared";
        return true;
    default:
        if (root < 0)
            return false;
        path.clear();
        return true;
    }
}

bool GetFolderPath(int kind, const std::string& subFolder, std::string& path, bool create, bool trailingSeparator)
{
    const auto& table = folder_table();
    auto it = table.find(kind);
    if (it == table.end())
        return false;
    std::string root;
    if (!GetRootFolder(it->second.root, root) || root.empty())
        return false;
    std::string text = root + it->second.subPath;
    if (!subFolder.empty())
        text += "/" + Rux::to_slash_path(subFolder);
    fs::path p(text);
    boost::system::error_code ec;
    if (create && !fs::exists(p, ec))
        fs::create_directories(p, ec); // a failure shows in the result below
    if (trailingSeparator)
        text += "/";
    path = text;
    return fs::exists(p, ec);
}

bool GetFolderPath(int kind, std::string& path, bool create, bool trailingSeparator)
{
    return GetFolderPath(kind, std::string(), path, create, trailingSeparator);
}

std::pair<std::vector<int>, std::vector<std::string>> GetDriverFileSpec(int type)
{
    switch (type)
    {
    case 0: return {{11, 9, 10}, {"*\\DRIVERS.IO", "*\\DRIVERS.IO.json"}};
    case 1: return {{5, 3, 4}, {"*.ini"}};
    case 2: return {{8, 6, 7}, {"*.XML"}};
    case 3: return {{12, 13}, {"*.XML"}};
    case 4: return {{30}, {"*.json"}};
    default: throw std::invalid_argument("");
    }
}

std::vector<std::string>& GetFolderPaths(int type, std::vector<std::string>& folders)
{
    try
    {
        for (int kind : GetDriverFileSpec(type).first)
        {
            std::string path;
            if (GetFolderPath(kind, path, false, true))
                folders.push_back(path);
        }
    }
    catch (const std::invalid_argument&)
    {}
    return folders;
}

void FindDriverFiles(int type, std::vector<std::string>& paths, bool uniqueByName)
{
    try
    {
        auto driverFiles = GetDriverFileSpec(type);
        std::vector<std::string> folders;
        GetFolderPaths(type, folders);
        std::vector<std::string> found;
        for (const std::string& folder : folders)
            for (const std::string& mask : driverFiles.second)
                Rux::find_files(found, folder, mask, false, true);
        if (!uniqueByName)
        {
            paths = found;
            return;
        }
        std::map<std::string, std::string> byName;
        for (const std::string& p : found)
            byName[Rux::get_filename(p)] = p;
        for (const auto& [name, p] : byName)
            paths.push_back(p);
    }
    catch (const std::invalid_argument&)
    {}
}

bool FindFileInFolders(const std::vector<int>& kinds, const std::string& fileName, std::string& path)
{
    std::vector<std::string> folders;
    for (int kind : kinds)
    {
        std::string folder;
        if (GetFolderPath(kind, folder, false, true))
            folders.push_back(folder);
    }
    std::vector<std::string> found;
    // The leading separator makes the mask name the file itself; the match is
    // case-insensitive, so shipped files are found whatever their letter case.
    if (!Rux::find_files_in_folders(found, folders, "*\\" + fileName, false, true, true))
        return false;
    path = found.front();
    return true;
}

bool FindDriverSettingsFile(const std::string& fileName, std::string& path)
{
    return FindFileInFolders({0, 2, 1, 8}, fileName, path);
}

bool FindSettingsFile(const std::string& fileName, std::string& path)
{
    return FindFileInFolders({16, 15, 14}, fileName, path);
}

std::vector<int> GetDataFolderKinds()
{
    return {4, 7, 13, 16, 17, 18, 19, 26, 29};
}
