#pragma once
// The exception family of the MFC-shaped layer. Unlike MFC they are thrown and
// caught by value (catch (const CArchiveException& e)), so nothing has to be
// deleted by the handler. All derive from std::exception, so a generic handler
// also sees them.
#include <exception>
#include <string>

class CException : public std::exception
{
public:
    CException() = default;
    explicit CException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

protected:
    std::string m_text;
};

class CMemoryException : public CException
{
public:
    CMemoryException() : CException("Out of memory.") {}
};

class CInvalidArgException : public CException
{
public:
    CInvalidArgException() : CException("Invalid argument.") {}
};

class CNotSupportedException : public CException
{
public:
    CNotSupportedException() : CException("Operation not supported.") {}
};

class CFileException : public CException
{
public:
    enum
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause = none, long osError = -1, std::string fileName = {});

    // Replaces the text what() gives (a refusal that names the file itself).
    void SetText(std::string text) { m_text = std::move(text); }

    // Maps an errno value to the cause codes above.
    static int OsErrorToException(long osError);

    int m_cause;
    long m_lOsError;
    std::string m_strFileName;
};

class CArchiveException : public CException
{
public:
    enum
    {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
        bufferFull = 8,
    };

    CArchiveException(int cause = none, std::string fileName = {});

    int m_cause;
    std::string m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowFileException(int cause, long osError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, const char* fileName = nullptr);
