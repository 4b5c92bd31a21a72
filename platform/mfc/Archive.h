#pragma once
// CArchive: MFC's binary archive, byte for byte. Values are stored as their
// little-endian memory images through a buffer over a CFile. Every read that
// finds too few bytes raises CArchiveException(endOfFile); reading from a
// storing archive raises writeOnly, writing to a loading one readOnly.
//
// Strings: the length prefix is one byte below 255, else 0xFF and a WORD below
// 0xFFFE, else 0xFF 0xFFFF and a DWORD; the characters follow in Windows-1252.
// A string that Windows-1252 cannot hold is written in the wide form (the
// marker 0xFF 0xFFFE, then the same prefix counting UTF-16 units), which MFC
// also reads. Both forms are accepted when loading.
// Counts (WriteCount/ReadCount): a WORD below 0xFFFF, else 0xFFFF and a DWORD.
// CTime: 64-bit seconds. bool: one byte 0 or 1.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Time.h"
#include "platform/win32/Types.h"

class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4,
    };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    bool IsBufferEmpty() const { return m_cur == m_max; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns fewer bytes at the end of the file (no exception).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    void Flush();
    void Close(); // flushes and detaches from the file
    void Abort(); // detaches without flushing

    // Makes at least `bytesNeeded` more bytes available in the buffer, or
    // raises the end-of-file error.
    void FillBuffer(UINT bytesNeeded);

    DWORD ReadCount();
    void WriteCount(DWORD count);

    // Text lines (CR LF written; LF or CR LF read); the line end is not kept.
    void WriteString(const char* text);
    BOOL ReadString(CString& line);

    CArchive& operator<<(bool v) { return *this << static_cast<BYTE>(v ? 1 : 0); }
    CArchive& operator<<(char v) { return WriteRaw(&v, 1); }
    CArchive& operator<<(signed char v) { return WriteRaw(&v, 1); }
    CArchive& operator<<(BYTE v) { return WriteRaw(&v, 1); }
    CArchive& operator<<(short v) { return WriteRaw(&v, 2); }
    CArchive& operator<<(WORD v) { return WriteRaw(&v, 2); }
    CArchive& operator<<(char16_t v) { return WriteRaw(&v, 2); }
    CArchive& operator<<(int v) { return WriteRaw(&v, 4); }
    CArchive& operator<<(unsigned v) { return WriteRaw(&v, 4); }
    CArchive& operator<<(LONGLONG v) { return WriteRaw(&v, 8); }
    CArchive& operator<<(ULONGLONG v) { return WriteRaw(&v, 8); }
    CArchive& operator<<(float v) { return WriteRaw(&v, 4); }
    CArchive& operator<<(double v) { return WriteRaw(&v, 8); }
    CArchive& operator<<(const CTime& v) { return *this << static_cast<LONGLONG>(v.GetTime()); }
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char* s) { return *this << CString(s); }

    CArchive& operator>>(bool& v);
    CArchive& operator>>(char& v) { return ReadRaw(&v, 1); }
    CArchive& operator>>(signed char& v) { return ReadRaw(&v, 1); }
    CArchive& operator>>(BYTE& v) { return ReadRaw(&v, 1); }
    CArchive& operator>>(short& v) { return ReadRaw(&v, 2); }
    CArchive& operator>>(WORD& v) { return ReadRaw(&v, 2); }
    CArchive& operator>>(char16_t& v) { return ReadRaw(&v, 2); }
    CArchive& operator>>(int& v) { return ReadRaw(&v, 4); }
    CArchive& operator>>(unsigned& v) { return ReadRaw(&v, 4); }
    CArchive& operator>>(LONGLONG& v) { return ReadRaw(&v, 8); }
    CArchive& operator>>(ULONGLONG& v) { return ReadRaw(&v, 8); }
    CArchive& operator>>(float& v) { return ReadRaw(&v, 4); }
    CArchive& operator>>(double& v) { return ReadRaw(&v, 8); }
    CArchive& operator>>(CTime& v);
    CArchive& operator>>(CString& s);

    // The memory image of a value of `size` bytes, through the buffer.
    CArchive& WriteRaw(const void* value, UINT size);
    CArchive& ReadRaw(void* value, UINT size);

    CString m_strFileName;

private:
    void CheckStoring() const;
    void CheckLoading() const;
    void WriteStringLength(uint64_t length, bool wide);
    uint64_t ReadStringLength(bool& wide);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_cur = 0; // next byte to read or write
    size_t m_max = 0; // loading: end of valid data; storing: buffer size
};

// Conversions between the program's UTF-8 text and the code pages of the
// archive format; exposed for the callers that keep such bytes elsewhere.
namespace MfcArchiveText
{
// True when every character of the text has a Windows-1252 byte; then `out`
// holds those bytes. Bytes that are not valid UTF-8 are taken as Windows-1252.
bool Utf8ToWindows1252(const std::string& text, std::string& out);
std::string Windows1252ToUtf8(const std::string& bytes);
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
} // namespace MfcArchiveText
