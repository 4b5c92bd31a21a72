#pragma once
// CFile and CStdioFile: binary and text files with MFC's call shapes over POSIX
// descriptors. Read/Write/Seek failures raise CFileException; Open reports
// failure by its result (and fills the optional exception object).
#include <cstdint>
#include <string>

#include "platform/mfc/CString.h"
#include "platform/mfc/Exception.h"
#include "platform/win32/Types.h"

class CFile
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    CFile();
    CFile(const char* fileName, UINT openFlags); // throws CFileException when it cannot open
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    virtual void Close();
    virtual void Abort(); // closes without raising

    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    bool IsOpen() const { return m_fd >= 0; }
    int GetHandle() const { return m_fd; }

    static void Remove(const char* fileName);
    static void Rename(const char* oldName, const char* newName);

protected:
    [[noreturn]] void ThrowErrno(int err) const;

    int m_fd = -1;
    CString m_strFileName;
};

// A text file: ReadString gives one line without its line end (LF, CR LF or a
// lone CR); WriteString writes the text as it is.
class CStdioFile : public CFile
{
public:
    CStdioFile() = default;
    CStdioFile(const char* fileName, UINT openFlags) : CFile(fileName, openFlags) {}

    BOOL ReadString(CString& line); // FALSE at the end of the file
    void WriteString(const char* text);

    UINT Read(void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void Close() override;
    void Abort() override;

private:
    bool FillBuffer();

    std::string m_buffer;
    size_t m_bufferPos = 0;
};
