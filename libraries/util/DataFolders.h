#pragma once
// The installation's and the machine's data folders, found through one table
// of root folders and folder kinds, and the lookups of driver files in them.
// Paths are 8-bit texts written with '/'.
#include <string>
#include <utility>
#include <vector>

// The root folders the data folders sit below. A root above the last gives
// true and an empty text.
enum DataRootFolder : int
{
    kDataRootMachine = 0,       // machine data "RUX/DORVu"
    kDataRootInstallation = 1,  // the installation folder
    kDataRootCommonFiles = 2,   // common files "RUX"
    kDataRootShared = 3,        // machine data "RUX/Shared"
    kDataRootCommonFiles32 = 4, // common files (32-bit) "RUX"
};
bool GetRootFolder(int root, std::string& path);

// The data folder kinds: a root and the sub-folder below it. Machine data
// (Machine, Shared) is where the editors and the program write; the
// installation and common files hold what is shipped. Several kinds name
// the installation folder itself, each for the search it belongs to.
enum DataFolderKind : int
{
    kDataFolderMachineDriverSettings = 0,        // machine data /Drivers/Settings
    kDataFolderInstallation = 1,                 // the installation folder
    kDataFolderInstalledDriverSettings = 2,      // installation /Drivers/Settings
    kDataFolderInstalledInputDefinitions = 3,    // installation /Drivers/Definitions/Input
    kDataFolderMachineInputDefinitions = 4,      // machine data /Drivers/Definitions/Input
    kDataFolderInstalledIniFiles = 5,            // installation /Ini Files
    kDataFolderInstalledOutputDefinitions = 6,   // installation /Drivers/Definitions/Output
    kDataFolderMachineOutputDefinitions = 7,     // machine data /Drivers/Definitions/Output
    kDataFolderInstalledDriverXml = 8,           // installation /XML/Driver
    kDataFolderInstalledDrivers = 9,             // installation /Drivers
    kDataFolderMachineDrivers = 10,              // machine data /Drivers
    kDataFolderInstallationDriverCatalogue = 11, // the installation folder, searched for the driver catalogue
    kDataFolderInstalledEventing = 12,           // installation /XML/Eventing
    kDataFolderMachineEventing = 13,             // machine data /Eventing
    kDataFolderInstallationSettings = 14,        // the installation folder, searched for settings
    kDataFolderInstalledSettings = 15,           // installation /Settings
    kDataFolderMachineSettings = 16,             // machine data /Settings
    kDataFolderCommonDriverSettings = 17,        // common files /Drivers/Settings
    kDataFolderSharedDriverSettings = 18,        // shared machine data /Drivers/Settings
    kDataFolderMachine = 19,                     // machine data itself
    kDataFolderCommonCadIcons = 20,              // common files /CadIcons
    kDataFolderCommon32CadIcons = 21,            // common files (32-bit) /CadIcons
    kDataFolderInstallationGeo = 22,             // the installation folder, searched for geoid files
    kDataFolderCommonGeo = 23,                   // common files /Geo
    kDataFolderCommon32Geo = 24,                 // common files (32-bit) /Geo
    kDataFolderSharedGeo = 25,                   // shared machine data /Geo
    kDataFolderSharedGeoid = 26,                 // shared machine data /Geo/Geoid
    kDataFolderInstalledTide = 27,               // installation /XML/Driver/Tide
    kDataFolderCommonTide = 28,                  // common files /Tide
    kDataFolderSharedTide = 29,                  // shared machine data /Tide
    kDataFolderInstalledDriverSchema = 30,       // installation /Drivers/Schema
};

// The folder of a kind, optionally with a sub-folder below it. The out
// text is written whenever the kind and its root are known; the result tells
// whether the folder exists.
bool GetFolderPath(int kind, const std::string& subFolder, std::string& path, bool create, bool trailingSeparator);
bool GetFolderPath(int kind, std::string& path, bool create, bool trailingSeparator);

// Folder kinds in search order and file masks of a driver file type (0-4);
// any other type raises std::invalid_argument.
std::pair<std::vector<int>, std::vector<std::string>> GetDriverFileSpec(int type);

// Appends the existing folders (with trailing separator) of a driver file type.
std::vector<std::string>& GetFolderPaths(int type, std::vector<std::string>& folders);

// All files of a driver file type; with unique, one per file name, a later
// (machine data) folder's file replacing a shipped one, in byte-wise name order.
void FindDriverFiles(int type, std::vector<std::string>& paths, bool uniqueByName);

bool FindFileInFolders(const std::vector<int>& kinds, const std::string& fileName, std::string& path);
bool FindDriverSettingsFile(const std::string& fileName, std::string& path);
bool FindSettingsFile(const std::string& fileName, std::string& path);

std::vector<int> GetDataFolderKinds();
