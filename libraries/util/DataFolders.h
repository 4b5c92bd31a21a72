#pragma once
// The installation's and the machine's data folders, found through one table
// of root folders and folder kinds, and the lookups of driver files in them.
// Paths are 8-bit texts written with '/'.
#include <string>
#include <utility>
#include <vector>

// Root folders: 0 machine data "RUX/DORVu", 1 the installation folder,
// 2 common files "RUX", 3 machine data "RUX/Shared", 4 common files (32-bit) "RUX".
// A root above 4 gives true and an empty text.
bool GetRootFolder(int root, std::string& path);

// The folder of a kind (0-30), optionally with a sub-folder below it. The out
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
