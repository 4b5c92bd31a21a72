#pragma once
// Shell folders of the program, mapped to the Linux folders that play their
// part:
//   local application data  -> $XDG_DATA_HOME (default ~/.local/share)
//   roaming application data -> $XDG_CONFIG_HOME (default ~/.config)
//   personal documents       -> $XDG_DOCUMENTS_DIR (default ~/Documents)
//   public documents and machine-wide program data
//                            -> the machine data root: $RUX_MACHINE_DATA, else
//                               $XDG_DATA_HOME/rux-machine
//   common program files (both widths) and program files
//                            -> the shared-files root: $RUX_COMMON_FILES, else
//                               "Common Files" in the installation folder
// The installation folder is $RUX_INSTALL_DIR when set, else <prefix>/share/rux
// when the executable lies in <prefix>/bin and that folder exists, else the
// executable's own folder. It is never the process's current folder.
// Returned paths use '/' and carry no trailing separator.
#include <string>

// Shell folder ids as the program's callers name them.
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002b;
constexpr int CSIDL_PROGRAM_FILES_COMMONX86 = 0x002c;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002e;

namespace Rux::platform
{

// The folder of a shell folder id. With create, a missing folder is made with
// all its parents. False for an unknown id, when no home folder is known, or
// when the folder is missing and cannot be made (create) - out is then left as it was.
bool GetKnownFolder(int csidl, std::string& out, bool create);

// Where a shell folder lies, whether it exists or not, and the environment
// variable that sets it, so that a folder that cannot be made can be named
// with the way to put it elsewhere. False for an unknown id or when no home
// folder is known.
bool GetKnownFolderPlace(int csidl, std::string& path, std::string& variable);

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string GetExecutablePath();

// File name of the running executable, without its extension unless
// keepExtension; a drive or stream prefix before ':' is dropped. Empty when unknown.
std::string GetExecutableName(bool keepExtension = false);

// The installation folder as described above.
std::string GetInstallationFolder();

// The user's home folder ($HOME, else the password database); empty when unknown.
std::string GetHomeFolder();

} // namespace Rux::platform
