/*
 * Builds the message texts of the file and archive exceptions and provides the AfxThrow functions
 * that raise each kind. A cause code is turned into a fixed sentence, the file name is added when
 * there is one, and the result becomes the text that what() returns. Cause, file name and, for
 * files, the system error number are also stored for handlers that need more than the text. An
 * errno value has to go through OsErrorToException first, since the constructor does not derive
 * the cause from it.
 */
#include "platform/mfc/Exception.h"

#include <cerrno>

namespace
{
// Returns string literals, so the pointer stays valid for the whole run. genericException and
// unknown codes share the default text.
const char* FileCauseText(int cause)
{
    switch (cause)
    {
    case CFileException::none: return "No error";
    case CFileException::fileNotFound: return "The file could not be found";
    case CFileException::badPath: return "All or part of the path is invalid";
    case CFileException::tooManyOpenFiles: return "Too many open files";
    case CFileException::accessDenied: return "Access to the file was denied";
    case CFileException::invalidFile: return "Invalid file handle";
    case CFileException::removeCurrentDir: return "The current working directory cannot be removed";
    case CFileException::directoryFull: return "The directory is full";
    case CFileException::badSeek: return "Seek error";
    case CFileException::hardIO: return "Hardware error";
    case CFileException::sharingViolation: return "Sharing violation";
    case CFileException::lockViolation: return "Lock violation";
    case CFileException::diskFull: return "The disk is full";
    case CFileException::endOfFile: return "Attempt to access beyond the end of the file";
    default: return "Unspecified file error";
    }
}

const char* ArchiveCauseText(int cause)
{
    switch (cause)
    {
    case CArchiveException::none: return "No error";
    case CArchiveException::readOnly: return "Tried to write to an archive opened for loading";
    case CArchiveException::endOfFile: return "Unexpected end of file";
    case CArchiveException::writeOnly: return "Tried to read from an archive opened for storing";
    case CArchiveException::badIndex: return "Invalid file format";
    case CArchiveException::badClass: return "Unexpected object in the archive";
    case CArchiveException::badSchema: return "Unsupported object version in the archive";
    case CArchiveException::bufferFull: return "Archive buffer full";
    default: return "Unspecified archive error";
    }
}

// For example "The disk is full" with "a.txt" gives "The disk is full: a.txt"; an empty name adds
// nothing, not even the colon.
std::string WithFile(const char* text, const std::string& fileName)
{
    std::string s = text;
    if (!fileName.empty())
        s += ": " + fileName;
    return s;
}
} // namespace

// The base class is initialised before the members, so WithFile reads fileName before it is moved
// into m_strFileName. The system error is stored but does not appear in the text.
CFileException::CFileException(int cause, long osError, std::string fileName)
    : CException(WithFile(FileCauseText(cause), fileName)), m_cause(cause), m_lOsError(osError),
      m_strFileName(std::move(fileName))
{}

// Only maps and does not throw. Several errno values share one cause, so the original number
// should be passed along as osError if a handler is to tell them apart; unlisted values become
// genericException.
int CFileException::OsErrorToException(long osError)
{
    switch (osError)
    {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    default: return genericException;
    }
}

CArchiveException::CArchiveException(int cause, std::string fileName)
    : CException(WithFile(ArchiveCauseText(cause), fileName)), m_cause(cause), m_strFileName(std::move(fileName))
{}

void AfxThrowMemoryException()
{
    throw CMemoryException();
}
void AfxThrowInvalidArgException()
{
    throw CInvalidArgException();
}
void AfxThrowNotSupportedException()
{
    throw CNotSupportedException();
}

void AfxThrowFileException(int cause, long osError, const char* fileName)
{
    // A null name is replaced by "" because building a std::string from a null pointer is
    // undefined behaviour; the message then carries no file name.
    throw CFileException(cause, osError, fileName ? fileName : "");
}

void AfxThrowArchiveException(int cause, const char* fileName)
{
    throw CArchiveException(cause, fileName ? fileName : "");
}
