/*
 * Opens files and folders by name and refuses what is not of the expected kind. OpenFile does the
 * work for regular files: it opens without blocking, checks the descriptor, and only then restores
 * blocking and truncates; CheckRegularFile and OpenStdioFile are built on it. Failures go through
 * Fail, which fills the caller's FileOpenError and sets errno. The text functions and the error
 * category turn that record into one wording, whether it travels as a FileOpenError or as a
 * std::error_code.
 */
#include "platform/win32/FileOpen.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rux
{

namespace
{
FileKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    return FileKind::Other;
}

int ErrnoOfKind(FileKind kind)
{
    return kind == FileKind::Folder ? EISDIR : ENXIO;
}

// Returns -1 so that an opener can return the call itself. The default kind, Regular, marks a
// system error rather than a refusal. errno is set last, so that it holds err when the caller
// looks.
int Fail(FileOpenError* error, int err, FileKind kind = FileKind::Regular)
{
    if (error)
        *error = FileOpenError{err, kind};
    errno = err;
    return -1;
}

void CloseKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}
} // namespace

FileKind KindOfFile(const std::string& path)
{
    struct stat st = {};
    // Any failure of stat ends here, a folder without search right too, so callers take Missing as
    // "not known" and keep the error they already have.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return FileKind::Missing;
    return KindOfMode(st.st_mode);
}

const char* FileKindName(FileKind kind)
{
    switch (kind)
    {
    case FileKind::Regular: return "a regular file";
    case FileKind::Folder: return "a folder";
    case FileKind::Fifo: return "a FIFO";
    case FileKind::Socket: return "a socket";
    case FileKind::CharacterDevice: return "a character device";
    case FileKind::BlockDevice: return "a block device";
    case FileKind::Missing: return "missing";
    case FileKind::Other: break;
    }
    // Reached for Other and for a number outside the enum, which an error code's value could hold.
    return "a special file";
}

std::string FileOpenError::Reason() const
{
    // Tested first, because the wording below would tell a caller who wanted a folder that the
    // FIFO is not a regular file.
    if (folderExpected && RefusedKind())
        return std::string("is not a folder (") + FileKindName(kind) + ")";
    if (kind == FileKind::Folder)
        return "is a folder";
    if (RefusedKind())
        return std::string("is not a regular file (") + FileKindName(kind) + ")";
    return std::strerror(err ? err : EIO);
}

std::string FileOpenError::Text(const std::string& path) const
{
    return RefusedKind() ? path + " " + Reason() : path + ": " + Reason();
}

namespace
{
class KindCategory final : public std::error_category
{
public:
    const char* name() const noexcept override { return "file kind"; }
    std::string message(int value) const override
    {
        // The code holds only the kind, so the record is rebuilt from it: value 3 is Fifo and
        // gives "is not a regular file (a FIFO)".
        return FileOpenError{ErrnoOfKind(static_cast<FileKind>(value)), static_cast<FileKind>(value)}.Reason();
    }
};
} // namespace

const std::error_category& FileKindCategory()
{
    // Error categories compare by address, so there must be one object; FileErrorText tells
    // refusals from system errors by it.
    static const KindCategory category;
    return category;
}

std::error_code ToErrorCode(const FileOpenError& error)
{
    // A refusal by OpenFolder goes out as its plain errno (ENOTDIR), since the category's message
    // would speak of a regular file.
    if (error.RefusedKind() && !error.folderExpected)
        return std::error_code(static_cast<int>(error.kind), FileKindCategory());
    return std::error_code(error.err ? error.err : EIO, std::generic_category());
}

std::string FileErrorText(const std::string& path, const std::error_code& error)
{
    if (error.category() == FileKindCategory())
        return path + " " + error.message();
    return path + ": " + error.message();
}

int OpenFile(const std::string& path, int flags, mode_t mode, FileOpenError* error)
{
    if (path.empty())
        return Fail(error, ENOENT);
    // O_TRUNC is held back from the open and done by ftruncate at the end, so that no refused file
    // loses its content. With a read-only open it is dropped.
    const bool truncate = (flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY;
    const bool blocking = (flags & O_NONBLOCK) == 0;
    // Without O_NONBLOCK an open of a FIFO waits for its other end; with it a
    // read open returns at once and a write open fails with ENXIO.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
    {
        const int err = errno;
        // Comes from opening a folder for writing. A read-only open of a folder succeeds and is
        // refused by the fstat check below.
        if (err == EISDIR)
            return Fail(error, err, FileKind::Folder);
        // A write open of a FIFO or a socket fails before any check could
        // look at the descriptor: tell what stands there.
        if (err == ENXIO || err == ENODEV || err == EOPNOTSUPP)
        {
            // There is no descriptor to ask, so the name is looked up again. This only picks the
            // wording; the open has failed either way.
            const FileKind kind = KindOfFile(path);
            if (kind != FileKind::Regular && kind != FileKind::Missing)
                return Fail(error, ErrnoOfKind(kind), kind);
        }
        return Fail(error, err);
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
    {
        const int err = errno;
        ::close(fd);
        return Fail(error, err);
    }
    const FileKind kind = KindOfMode(st.st_mode);
    if (kind != FileKind::Regular)
    {
        ::close(fd);
        return Fail(error, ErrnoOfKind(kind), kind);
    }
    // O_NONBLOCK was added for the open alone; it stays only if the caller asked for it.
    if (blocking)
    {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
        {
            const int err = errno;
            ::close(fd);
            return Fail(error, err);
        }
    }
    if (truncate && st.st_size != 0 && ::ftruncate(fd, 0) != 0)
    {
        const int err = errno;
        CloseKeepingErrno(fd);
        return Fail(error, err);
    }
    // Clears what an earlier call may have left in the caller's record.
    if (error)
        *error = FileOpenError{};
    return fd;
}

int OpenFolder(const std::string& path, FileOpenError* error)
{
    if (path.empty())
        return Fail(error, ENOENT);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        const int err = errno;
        if (err == ENOTDIR)
        {
            // ENOTDIR also comes when a folder above the name is none: for "a.txt/b" the lookup
            // fails, gives Missing, and the system's own text is kept.
            const FileKind kind = KindOfFile(path);
            if (kind != FileKind::Folder && kind != FileKind::Missing)
            {
                Fail(error, err, kind);
                // Must follow Fail, which overwrites the whole record and with it this flag.
                if (error)
                    error->folderExpected = true;
                return -1;
            }
        }
        return Fail(error, err);
    }
    if (error)
        *error = FileOpenError{};
    return fd;
}

bool CheckRegularFile(const std::string& path, bool mayBeMissing, FileOpenError* error)
{
    const int fd = OpenFile(path, O_RDONLY, 0, error);
    if (fd >= 0)
    {
        ::close(fd);
        return true;
    }
    if (mayBeMissing && errno == ENOENT)
    {
        if (error)
            *error = FileOpenError{};
        return true;
    }
    // A file that may be written but not read (no read right) is still a
    // regular file: look at it without opening.
    if (errno == EACCES)
    {
        // stat needs no read right on the file itself, only search right on the folders above it.
        const FileKind kind = KindOfFile(path);
        if (kind == FileKind::Regular)
        {
            if (error)
                *error = FileOpenError{};
            return true;
        }
        // With Missing the lookup failed as well, and error keeps the EACCES that OpenFile stored.
        if (kind != FileKind::Missing)
        {
            Fail(error, ErrnoOfKind(kind), kind);
            return false;
        }
    }
    return false;
}

std::FILE* OpenStdioFile(const std::string& path, const char* mode, FileOpenError* error)
{
    if (!mode || !*mode)
    {
        Fail(error, EINVAL);
        return nullptr;
    }
    // The '+' may stand after other letters, as in "rb+", so the whole mode is searched. "w+x"
    // becomes O_RDWR, O_CREAT, O_TRUNC and O_EXCL, and fdopen then gets "w+".
    const bool plus = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0])
    {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: Fail(error, EINVAL); return nullptr;
    }
    if (std::strchr(mode, 'x'))
        flags |= O_EXCL;
    const int fd = OpenFile(path, flags, 0666, error);
    if (fd < 0)
        return nullptr;
    // fdopen takes the mode without 'x' and 'e' (the descriptor has them).
    std::string fdMode;
    for (const char* c = mode; *c; ++c)
        if (*c != 'x' && *c != 'e')
            fdMode += *c;
    std::FILE* file = ::fdopen(fd, fdMode.c_str());
    if (!file)
    {
        // A failed fdopen does not take over the descriptor, so it is closed here, with errno
        // saved first because close may change it. After a success fclose closes both.
        const int err = errno;
        ::close(fd);
        Fail(error, err);
        return nullptr;
    }
    return file;
}

} // namespace Rux
