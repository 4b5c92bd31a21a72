#pragma once
// CFile and CStdioFile: binary and text files with MFC's call shapes over POSIX
// descriptors. Read/Write/Seek failures raise CFileException; Open reports
// failure by its result (and fills the optional exception object).
//
// A CFile buffers: the database and archive readers ask for a few bytes at a
// time and the position after nearly every field, so each Read/GetPosition
// reaching the kernel made loading cost a few system calls per field. The
// object keeps the file position itself; reads are served from one buffer of
// kBufferSize bytes (a read of at least that size goes straight to the caller's
// memory), and writes gather in the same buffer until a read, a seek, a length
// change, Flush or Close (or the destructor) writes them out, in order. What
// reaches the file, and what every call returns, is what an unbuffered file
// would give; only a write error may surface at the call that writes the
// buffer out rather than at the Write that filled it. The descriptor's own
// offset follows the object's position only after those calls, so code that
// uses GetHandle() for I/O calls Flush first.
#include <cstdint>
#include <memory>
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

    static constexpr size_t kBufferSize = 64 * 1024;

protected:
    [[noreturn]] void ThrowErrno(int err) const;
    void CheckOpen() const;

    // The buffered bytes readable at the position, filling the buffer when it
    // has none; an empty span at the end of the file. Consume moves the
    // position over bytes of that span.
    const char* ReadSpan(size_t& available);
    void Consume(size_t bytes) { m_pos += bytes; }

    int m_fd = -1;
    CString m_strFileName;

private:
    enum class BufferMode : uint8_t
    {
        None,    // the buffer holds nothing
        Reading, // [m_bufStart, m_bufStart + m_bufLen) as read from the file
        Writing, // [m_bufStart, m_bufStart + m_bufLen) not yet written
    };

    // Writes the gathered bytes out (raising on failure, after which they are
    // dropped so that the error is reported once).
    void FlushWrites();
    // Drops read-ahead bytes or writes pending ones out; the buffer is empty
    // afterwards.
    void DiscardBuffer();
    // Moves the descriptor's offset to the object's position when they differ.
    void SyncDescriptor();
    // Reads from the descriptor until `count` bytes or the end of the file.
    size_t ReadDirect(char* out, size_t count);
    void WriteDirect(const char* data, size_t count);
    void EnsureBuffer();
    void CloseDescriptor() noexcept;

    std::unique_ptr<char[]> m_buffer;
    uint64_t m_pos = 0;      // the file position as callers see it
    uint64_t m_fdPos = 0;    // the descriptor's offset, when m_fdPosKnown
    uint64_t m_bufStart = 0; // file offset of m_buffer[0]
    size_t m_bufLen = 0;     // valid (Reading) or pending (Writing) bytes
    BufferMode m_mode = BufferMode::None;
    bool m_fdPosKnown = true;
    bool m_seekable = true;  // a pipe or terminal refuses every seek, as before
    bool m_readOnly = false; // a write is refused at once, not at the flush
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
};
