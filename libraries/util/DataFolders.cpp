/*
 * Turns a folder kind into a path in two steps: a table gives the kind's root and sub-path,
 * GetRootFolder resolves the root, and GetFolderPath joins them and reports whether the result
 * exists. The driver file searches build on this: GetDriverFileSpec names the kinds and masks of a
 * type, GetFolderPaths keeps the folders that exist, and FindDriverFiles collects the matches.
 * Single files are looked up by FindFileInFolders over a list of kinds. The order of those lists
 * matters, because it decides which of two files with the same name is used. The only state kept
 * between calls is the constant table.
 */
#include "libraries/util/DataFolders.h"

#include <boost/filesystem.hpp>
#include <map>
#include <stdexcept>

#include "libraries/util/StdPath.h"
#include "platform/win32/KnownFolders.h"

namespace fs = boost::filesystem;

namespace
{

// One table row. The sub-path is appended to the root as it stands, so it must be empty or begin
// with '/'.
struct FolderKind
{
    int root;
    const char* subPath;
};

// Built on the first call and read-only afterwards, so the reference stays good for the rest of
// the program. A kind without a row here makes GetFolderPath return false.
const std::map<int, FolderKind>& folder_table()
{
    static const std::map<int, FolderKind> table = {
        {kDataFolderMachineDriverSettings, {kDataRootMachine, "/Drivers/Settings"}},
        {kDataFolderInstallation, {kDataRootInstallation, ""}},
        {kDataFolderInstalledDriverSettings, {kDataRootInstallation, "/Drivers/Settings"}},
        {kDataFolderInstalledInputDefinitions, {kDataRootInstallation, "/Drivers/Definitions/Input"}},
        {kDataFolderMachineInputDefinitions, {kDataRootMachine, "/Drivers/Definitions/Input"}},
        {kDataFolderInstalledIniFiles, {kDataRootInstallation, "/Ini Files"}},
        {kDataFolderInstalledOutputDefinitions, {kDataRootInstallation, "/Drivers/Definitions/Output"}},
        {kDataFolderMachineOutputDefinitions, {kDataRootMachine, "/Drivers/Definitions/Output"}},
        {kDataFolderInstalledDriverXml, {kDataRootInstallation, "/XML/Driver"}},
        {kDataFolderInstalledDrivers, {kDataRootInstallation, "/Drivers"}},
        {kDataFolderMachineDrivers, {kDataRootMachine, "/Drivers"}},
        {kDataFolderInstallationDriverCatalogue, {kDataRootInstallation, ""}},
        {kDataFolderInstalledEventing, {kDataRootInstallation, "/XML/Eventing"}},
        {kDataFolderMachineEventing, {kDataRootMachine, "/Eventing"}},
        {kDataFolderInstallationSettings, {kDataRootInstallation, ""}},
        {kDataFolderInstalledSettings, {kDataRootInstallation, "/Settings"}},
        {kDataFolderMachineSettings, {kDataRootMachine, "/Settings"}},
        {kDataFolderCommonDriverSettings, {kDataRootCommonFiles, "/Drivers/Settings"}},
        {kDataFolderSharedDriverSettings, {kDataRootShared, "/Drivers/Settings"}},
        {kDataFolderMachine, {kDataRootMachine, ""}},
        {kDataFolderCommonCadIcons, {kDataRootCommonFiles, "/CadIcons"}},
        {kDataFolderCommon32CadIcons, {kDataRootCommonFiles32, "/CadIcons"}},
        {kDataFolderInstallationGeo, {kDataRootInstallation, ""}},
        {kDataFolderCommonGeo, {kDataRootCommonFiles, "/Geo"}},
        {kDataFolderCommon32Geo, {kDataRootCommonFiles32, "/Geo"}},
        {kDataFolderSharedGeo, {kDataRootShared, "/Geo"}},
        {kDataFolderSharedGeoid, {kDataRootShared, "/Geo/Geoid"}},
        {kDataFolderInstalledTide, {kDataRootInstallation, "/XML/Driver/Tide"}},
        {kDataFolderCommonTide, {kDataRootCommonFiles, "/Tide"}},
        {kDataFolderSharedTide, {kDataRootShared, "/Tide"}},
        {kDataFolderInstalledDriverSchema, {kDataRootInstallation, "/Drivers/Schema"}},
    };
    return table;
}

} // namespace

// Writes path only when it returns true; a failed lookup leaves the caller's text as it was, which
// is why the folder is first read into a local.
bool GetRootFolder(int root, std::string& path)
{
    std::string folder;
    switch (root)
    {
    case kDataRootMachine:
        if (!Rux::platform::GetKnownFolder(CSIDL_COMMON_DOCUMENTS, folder, true))
            return false;
        path = folder + "/RUX/DORVu";
        return true;
    case kDataRootInstallation:
        // Never the current folder: a program started elsewhere must not pick up
        // driver definitions or templates from wherever it was started.
        folder = Rux::platform::GetInstallationFolder();
        if (folder.empty())
            return false;
        path = folder;
        return true;
    // Both common-files roots get the same "/RUX" suffix and differ only in the known folder asked
    // for, hence the second test of root in the call.
    case kDataRootCommonFiles:
    case kDataRootCommonFiles32:
        if (!Rux::platform::GetKnownFolder(root == kDataRootCommonFiles ? CSIDL_PROGRAM_FILES_COMMON
                                                                        : CSIDL_PROGRAM_FILES_COMMONX86,
                                           folder, true))
            return false;
        path = folder + "/RUX";
        return true;
    case kDataRootShared:
        if (!Rux::platform::GetKnownFolder(CSIDL_COMMON_DOCUMENTS, folder, true))
            return false;
        path = folder + "/RUX/Shared";
        return true;
    // A negative root fails, while one above the known values succeeds with an empty text. Callers
    // must therefore check for an empty path as well as for false.
    default:
        if (root < 0)
            return false;
        path.clear();
        return true;
    }
}

// False has two meanings: the kind or root is unknown, and path is untouched, or the folder does
// not exist, and path still holds where it would be. For example, kDataFolderInstalledDriverXml
// with sub-folder "Tide" gives the installation folder followed by "/XML/Driver/Tide".
bool GetFolderPath(int kind, const std::string& subFolder, std::string& path, bool create, bool trailingSeparator)
{
    const auto& table = folder_table();
    auto it = table.find(kind);
    if (it == table.end())
        return false;
    std::string root;
    // Without the test for an empty root, a sub-path such as "/Drivers" would turn into an
    // absolute path at the top of the file system.
    if (!GetRootFolder(it->second.root, root) || root.empty())
        return false;
    std::string text = root + it->second.subPath;
    if (!subFolder.empty())
        text += "/" + Rux::to_slash_path(subFolder);
    fs::path p(text);
    // The error-code overloads keep boost from throwing, so a folder that cannot be read or made
    // ends in a false result and not in an exception.
    boost::system::error_code ec;
    if (create && !fs::exists(p, ec))
        fs::create_directories(p, ec); // a failure shows in the result below
    // Added after p was built, so the existence test and the creation work on the path without the
    // final '/'.
    if (trailingSeparator)
        text += "/";
    path = text;
    return fs::exists(p, ec);
}

bool GetFolderPath(int kind, std::string& path, bool create, bool trailingSeparator)
{
    return GetFolderPath(kind, std::string(), path, create, trailingSeparator);
}

// Within a type the shipped folders come before the machine data folders. FindDriverFiles relies
// on this, since there the later folder wins.
std::pair<std::vector<int>, std::vector<std::string>> GetDriverFileSpec(int type)
{
    switch (type)
    {
    case 0:
        return {{kDataFolderInstallationDriverCatalogue, kDataFolderInstalledDrivers, kDataFolderMachineDrivers},
                {"*\\DRIVERS.IO", "*\\DRIVERS.IO.json"}};
    case 1:
        return {
            {kDataFolderInstalledIniFiles, kDataFolderInstalledInputDefinitions, kDataFolderMachineInputDefinitions},
            {"*.ini"}};
    case 2:
        return {
            {kDataFolderInstalledDriverXml, kDataFolderInstalledOutputDefinitions, kDataFolderMachineOutputDefinitions},
            {"*.XML"}};
    case 3: return {{kDataFolderInstalledEventing, kDataFolderMachineEventing}, {"*.XML"}};
    case 4: return {{kDataFolderInstalledDriverSchema}, {"*.json"}};
    default: throw std::invalid_argument("");
    }
}

// An unknown type adds nothing and raises nothing, as the exception of GetDriverFileSpec ends
// here. Entries already in folders are kept, and the same vector is returned so that calls can be
// chained.
std::vector<std::string>& GetFolderPaths(int type, std::vector<std::string>& folders)
{
    try
    {
        for (int kind : GetDriverFileSpec(type).first)
        {
            // Folders are not created by a search; one that is missing is simply left out.
            std::string path;
            if (GetFolderPath(kind, path, false, true))
                folders.push_back(path);
        }
    }
    catch (const std::invalid_argument&)
    {}
    return folders;
}

// Without uniqueByName the matches replace the contents of paths; with it they are appended to
// what paths already holds. An unknown type leaves paths unchanged.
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
        // Assigning through the key lets a later match overwrite an earlier one of the same file
        // name. If x.ini is in the shipped and in the machine input definitions, the machine copy
        // remains.
        std::map<std::string, std::string> byName;
        for (const std::string& p : found)
            byName[Rux::get_filename(p)] = p;
        for (const auto& [name, p] : byName)
            paths.push_back(p);
    }
    catch (const std::invalid_argument&)
    {}
}

// Takes the first match, whereas FindDriverFiles lets the last one win, so here the preferred
// kinds belong at the front of the list. path is written only when a file was found.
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

// Machine settings are listed first, ahead of the shipped folders.
bool FindDriverSettingsFile(const std::string& fileName, std::string& path)
{
    return FindFileInFolders({kDataFolderMachineDriverSettings, kDataFolderInstalledDriverSettings,
                              kDataFolderInstallation, kDataFolderInstalledDriverXml},
                             fileName, path);
}

bool FindSettingsFile(const std::string& fileName, std::string& path)
{
    return FindFileInFolders(
        {kDataFolderMachineSettings, kDataFolderInstalledSettings, kDataFolderInstallationSettings}, fileName, path);
}

// A hand-picked list and not derived from the table: it holds machine, shared and common-files
// kinds but none below the installation folder. A new kind has to be added here as well if it is
// to be returned.
std::vector<int> GetDataFolderKinds()
{
    return {kDataFolderMachineInputDefinitions,
            kDataFolderMachineOutputDefinitions,
            kDataFolderMachineEventing,
            kDataFolderMachineSettings,
            kDataFolderCommonDriverSettings,
            kDataFolderSharedDriverSettings,
            kDataFolderMachine,
            kDataFolderSharedGeoid,
            kDataFolderSharedTide};
}
