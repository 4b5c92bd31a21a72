#pragma once
// Free functions over CString paths: taking paths apart, repairing names,
// testing and changing files, creating, copying, deleting and searching folder
// trees, unique names and shell folders. They keep no state, never throw
// (except CanOpenFile, see there) and report failure by their result.
//
// Both '\' and '/' are read as separators; what is written uses '/'. Folder
// walks never follow links to folders. Wildcard masks (* and ?) match file
// names without regard to letter case, "*.*" matching every name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// File attribute bits as stored settings and callers know them.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

// Access rights of HasAccessRights.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
constexpr DWORD GENERIC_ALL = 0x10000000u;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD FILE_EXECUTE = 0x0020;

// Path texts.
CString GetFileNameFromPath(const CString& path, bool withoutExtension = false);
CString GetFolderFromPath(const CString& path, bool withoutSeparator = false);
CString RemoveFileExtension(const CString& path);
CString GetFileExtension(const CString& path, bool withDot = false);
void SetFileExtension(CString& path, const CString& extension, bool onlyIfMissing = false);
CString ChangeFileExtension(const CString& path, const CString& extension, bool onlyIfMissing = false);
void ReplaceExtensionInText(CString& text, const CString& oldExtension, const CString& newExtension);
CString ReplaceFileExtension(const CString& path, const CString& oldExtension, const CString& newExtension);
// drive ("C:" of a Windows path, else empty), folder with its trailing
// separator, name, extension with its dot.
void SplitPath(const CString& path, CString& drive, CString& folder, CString& name, CString& extension);
CString CombinePath(const CString& first, const CString& second);
CString ShortenPath(const CString& path, int maximumLength);
// Shortens the folders of a path to "/.../" until it fits the width, as
// measured by the caller's text measure (the window's font lives with the caller).
CString CompactPathToWidth(const CString& path, const std::function<int(const CString&)>& measure, int width);
bool MakeRelativePath(const CString& referencePath, const CString& targetFile, CString& result);
CString GetFirstWord(const CString& text);
bool IsEqualNoCase(const CString& a, const CString& b);

// File names.
CString MakeValidFileName(const CString& name, bool replace = false, char replacement = '_');
CString MakeValidPath(const CString& path, bool replace = false, char replacement = '_');
bool IsValidFileName(const CString& name);
bool HasNoLeadingDot(const CString& text);
// Why a file name cannot hold the text: a control character (a newline, a
// tab, DEL ...) makes a file that listings and scripts cannot name. The text
// is said with each such character written out ("\x0A"): "\"A\x0AB\" would
// hold the control character 0x0A, which a file name may not hold". Empty
// when it holds none.
std::string ControlCharacterProblem(const std::string& text);
CString MakeUniqueFileName(const CString& folder, const CString& name, const CString& extension, bool fullPath);

// Tests and attributes.
bool FileExists(const CString& name, const CString& folder = CString());
bool IsDirectory(const CString& path);
bool IsFolderReadOnly(const CString& folder);
bool HasAccessRights(const CString& path, DWORD& accessMask);
// False when the file cannot be opened for lack of rights or because it is
// locked; any other failure raises the CFileException.
bool CanOpenFile(const CString& path, UINT openFlags);
bool CanCreateFile(const CString& path);
bool SetReadOnly(const CString& path, bool readOnly);
// The attribute bits of a file; 0xFFFFFFFF when it cannot be read.
DWORD GetFileAttributesOf(const CString& path);
bool ClearFileAttributes(const CString& path, DWORD attributeMask);
int64_t GetFileSize64(const CString& path);

// Folders.
bool CreateFolderPath(const CString& folderPath);
bool CreateFolderPathLocal(const CString& folderPath);
void DeleteFolderContents(const CString& folder);
// Moves the path to the user's trash (the freedesktop.org trash folder).
bool DeleteToRecycleBin(const CString& path, void* ownerWindow = nullptr);
// Copies one regular file by its bytes, so that it works across file systems
// (a rename or a kernel copy may not), keeping its permission bits; an
// existing destination is replaced only with overwrite. A copy that fails
// leaves no destination behind. Every copy of a file goes through it.
bool CopyOneFile(const CString& source, const CString& destination, bool overwrite);
bool CopyFolder(const CString& source, const CString& destination, bool recursive, bool stopAtFirstFailure,
                CString* failedPath);
bool CopyFolder(const CString& source, const CString& destination, bool recursive);
bool FindFiles(std::vector<CString>& list, const CString& folder, const CString& mask, bool withSubFolders,
               bool fullPath);
bool FindFolders(std::vector<CString>& list, const CString& folder, const CString& mask, bool recursive, bool fullPath);
CString FindFirstFileInFolder(const CString& folder, const CString& mask);
CString GetTempFolder();
bool GetSpecialFolderPath(int csidl, const CString& subFolder, CString& path, bool create);
// Opens the path with the desktop's default application (xdg-open unless
// another opener is installed, e.g. by tests or a program without a desktop).
bool OpenWithShell(const CString& path);
namespace Rux
{
using ShellOpener = std::function<bool(const std::string& path)>;
// Installs an opener; an empty one restores the desktop's. Returns the previous one.
ShellOpener SetShellOpener(ShellOpener opener);
} // namespace Rux

// System errors (errno values); 0 takes the thread's last error.
CString GetSystemErrorText(int errorCode = 0, bool stripLineEnd = true);

// True when the wildcard mask (* and ?, "*.*" = all) matches the name, ASCII
// letters compared without case.
bool MatchWildcard(const CString& mask, const CString& name);
