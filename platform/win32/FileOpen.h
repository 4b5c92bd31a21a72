#pragma once
// The one way the programs open a file by its name. A name the operator or a
// project controls may stand for a FIFO, a device, a socket or a folder
// instead of the file the caller expects: an open() of a FIFO blocks until a
// writer comes, a read of /dev/zero never ends, and a write into either goes
// nowhere. So every open here happens without blocking (O_NONBLOCK), the
// opened descriptor is checked to be a regular file (fstat, so a name that
// changed between a check and the open cannot slip past), and only then is
// the descriptor set back to blocking I/O. A name that is not a regular file
// is refused with one wording, the file's name first:
//     "<path> is not a regular file (a FIFO)"
//     "<path> is a folder"
// Other failures tell the system's reason ("<path>: No such file or
// directory"). Streams and stdio files over this opener are in
// platform/win32/FileStream.h; the atomic save checks its target here too.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <system_error>

namespace Rux
{

// What stands at a name.
enum class FileKind : uint8_t
{
    Missing, // nothing (or the name could not be looked at)
    Regular,
    Folder,
    Fifo,
    Socket,
    CharacterDevice,
    BlockDevice,
    Other,
};

// The kind of what stands at path, following symbolic links.
FileKind KindOfFile(const std::string& path);
// "a FIFO", "a socket", "a character device", "a block device", "a folder", "a regular file".
const char* FileKindName(FileKind kind);

// Why an open failed. kind is the kind found when the open was refused for
// it (Regular otherwise); err is the errno the failure left (EISDIR for a
// folder, ENXIO for the other kinds that are not a regular file).
struct FileOpenError
{
    int err = 0;
    FileKind kind = FileKind::Regular;
    bool folderExpected = false; // OpenFolder's refusal: "is not a folder (a FIFO)"

    // True when the name was refused for what it is (not for a system error).
    bool RefusedKind() const
    {
        return folderExpected ? kind != FileKind::Folder && kind != FileKind::Missing
                              : kind != FileKind::Regular && kind != FileKind::Missing;
    }
    // "is not a regular file (a FIFO)", "is a folder", "is not a folder (a
    // FIFO)" or the system's text for err.
    std::string Reason() const;
    // The reason with the file's name: "<path> is a folder", "<path>: Permission denied".
    std::string Text(const std::string& path) const;
};

// The refusals as error codes, for interfaces that report a std::error_code
// (the atomic save): the value is the FileKind found, the message its reason
// ("is not a regular file (a FIFO)", "is a folder").
const std::error_category& FileKindCategory();
std::error_code ToErrorCode(const FileOpenError& error);
// "<path> is a folder" for a refusal, "<path>: <message>" for any other error.
std::string FileErrorText(const std::string& path, const std::error_code& error);

// open(2) for a file the caller expects to be a regular file: flags and mode
// as open's (O_CLOEXEC and O_NOCTTY are always added; O_TRUNC cuts the file
// only once it is known to be a regular file). Returns the descriptor, or -1
// with errno set and error filled.
int OpenFile(const std::string& path, int flags, mode_t mode = 0666, FileOpenError* error = nullptr);

// Opens a folder the caller expects (O_RDONLY | O_DIRECTORY); anything else
// at the name is refused as "<path> is not a folder (a FIFO)".
int OpenFolder(const std::string& path, FileOpenError* error = nullptr);

// For libraries that open a name themselves (the database engine): true when
// path names a regular file, or nothing at all when mayBeMissing. It opens
// the file without blocking to look at it, so a FIFO named there is refused
// here before the library's own open could block on it.
bool CheckRegularFile(const std::string& path, bool mayBeMissing, FileOpenError* error = nullptr);

// fopen's modes ("r", "rb", "w", "a+", "re" ...) over OpenFile. Null with
// errno set and error filled when the file cannot be opened.
std::FILE* OpenStdioFile(const std::string& path, const char* mode, FileOpenError* error = nullptr);

} // namespace Rux
