/*
 * Moves values between memory and a CFile through one buffer, in a single direction per archive.
 * When storing, m_cur is the end of the bytes waiting to be written; when loading, the bytes from
 * m_cur to m_max have been read from the file but not yet consumed. Strings are UTF-8 in memory
 * and either Windows-1252 or UTF-16 in the file, behind a length prefix that also says which.
 * Close, or the destructor in its place, writes out what is still buffered, while Abort drops it.
 */
#include "platform/mfc/Archive.h"
#include "platform/win32/Utf8.h"

#include <algorithm>
#include <cstring>

namespace
{
// Windows-1252 bytes 0x80..0x9F; the five bytes without a character map to the
// C1 control of the same value, as the system conversion does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToCodePoint(unsigned char b)
{
    // Outside 0x80..0x9F the byte value is the code point itself: 0xE9 stays U+00E9, while 0x80
    // becomes U+20AC.
    return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}

int CodePointToCp1252(char32_t cp)
{
    // The range 0x80..0x9F is left to the table search: U+0081 is found there and gives 0x81, but
    // U+0080 is not and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp)
            return 0x80 + i;
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    Rux::append_utf8(out, static_cast<char32_t>(cp));
}

// Decodes one UTF-8 sequence at i; an invalid byte is taken as Windows-1252.
char32_t NextCodePoint(const std::string& s, size_t& i)
{
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    // The lead byte gives the sequence length; 0 means it cannot start a sequence, as with a stray
    // continuation byte.
    int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len && i + len <= s.size())
    {
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For E2 82 AC, cp runs 0x2, 0x82, 0x20AC.
        char32_t cp = b0 & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k)
        {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by length. It rejects overlong
        // forms: C0 80 decodes to 0, which is below 0x80.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
        {
            i += len;
            return cp;
        }
    }
    // Only one byte is consumed, so the bytes after it are decoded on their own: E9 20 41 gives
    // U+00E9, a space and the letter A.
    ++i;
    return Cp1252ToCodePoint(b0);
}
} // namespace

namespace MfcArchiveText
{
bool Utf8ToWindows1252(const std::string& text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        int b = CodePointToCp1252(NextCodePoint(text, i));
        // On failure out holds only the part converted so far, so a caller must go by the result.
        if (b < 0)
            return false;
        out += static_cast<char>(b);
    }
    return true;
}

std::string Windows1252ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // The unsigned type matters: a signed char above 0x7F would turn into a negative value.
    for (unsigned char b : bytes)
        AppendUtf8(out, Cp1252ToCodePoint(b));
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000)
        {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give
            // 0xD83D and lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            out += static_cast<char16_t>(cp);
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            // The reverse of the split in Utf8ToUtf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The extra step of i skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate has no character
        AppendUtf8(out, c);
    }
    return out;
}
} // namespace MfcArchiveText

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*) : m_pFile(file), m_nMode(mode)
{
    // A caller's buffer is not needed: the archive keeps its own of the size asked.
    if (bufferSize < 128)
        bufferSize = 128;
    m_buffer.resize(static_cast<size_t>(bufferSize));
    if (IsStoring())
        m_max = m_buffer.size();
    if (file)
        m_strFileName = file->GetFilePath();
}

CArchive::~CArchive()
{
    // With bNoFlushOnDelete set, an archive destroyed without Close does not write its buffered
    // bytes.
    if (m_pFile && !(m_nMode & bNoFlushOnDelete))
    {
        try
        {
            Close();
        }
        catch (...)
        {
            // A destructor may not raise; Close() is the place to see errors.
        }
    }
}

void CArchive::CheckStoring() const
{
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName.GetString());
}

void CArchive::CheckLoading() const
{
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName.GetString());
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsStoring())
    {
        if (m_cur > 0)
            m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_cur));
        m_cur = 0;
    }
    else if (m_cur != m_max)
    {
        // Give the unread bytes back to the file.
        m_pFile->Seek(-static_cast<LONGLONG>(m_max - m_cur), CFile::current);
        // An empty buffer again matches the file position: with 4096 bytes read and 100 used, the
        // file was moved back by 3996.
        m_cur = m_max = 0;
    }
}

void CArchive::Close()
{
    // Flush needs the file, so the pointer is cleared afterwards. The CFile itself stays open for
    // its owner.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    // With no file attached, the destructor skips Close and nothing more is written.
    m_pFile = nullptr;
}

// Makes at least bytesNeeded unread bytes available in one piece at m_cur, or throws endOfFile.
void CArchive::FillBuffer(UINT bytesNeeded)
{
    CheckLoading();
    size_t available = m_max - m_cur;
    if (available >= bytesNeeded)
        return;
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName.GetString());
    // Move what is left to the front and read as much as fits behind it.
    if (m_cur > 0)
    {
        std::memmove(m_buffer.data(), m_buffer.data() + m_cur, available);
        m_cur = 0;
        m_max = available;
    }
    // A value larger than the buffer makes it grow. The marks are offsets rather than pointers, so
    // they stay valid when the memory moves.
    if (m_buffer.size() < bytesNeeded)
        m_buffer.resize(bytesNeeded);
    // A read may deliver less than asked, so it repeats until enough is there; a read of zero
    // bytes is the end of the file.
    while (m_max - m_cur < bytesNeeded)
    {
        UINT n = m_pFile->Read(m_buffer.data() + m_max, static_cast<UINT>(m_buffer.size() - m_max));
        if (n == 0)
            AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName.GetString());
        m_max += n;
    }
}

CArchive& CArchive::WriteRaw(const void* value, UINT size)
{
    CheckStoring();
    // With a 128-byte buffer holding 100 bytes, a 40-byte value would need 140, so the buffer is
    // written out first and the value starts at 0.
    if (m_cur + size > m_buffer.size())
        Flush();
    // Too big even for an empty buffer, so it goes straight to the file. The flush above has
    // already written the earlier bytes, which keeps the order.
    if (size > m_buffer.size())
    {
        m_pFile->Write(value, size);
        return *this;
    }
    std::memcpy(m_buffer.data() + m_cur, value, size);
    m_cur += size;
    return *this;
}

CArchive& CArchive::ReadRaw(void* value, UINT size)
{
    // When storing, m_max - m_cur is free room and not data, so that case is sent to FillBuffer as
    // well, whose direction check throws.
    if (m_max - m_cur < size || IsStoring())
        FillBuffer(size);
    std::memcpy(value, m_buffer.data() + m_cur, size);
    m_cur += size;
    return *this;
}

// Unlike ReadRaw, this reports the end of the file by returning a smaller count and does not
// throw.
UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    size_t buffered = std::min<size_t>(m_max - m_cur, count);
    if (buffered)
    {
        std::memcpy(out, m_buffer.data() + m_cur, buffered);
        m_cur += buffered;
        done = static_cast<UINT>(buffered);
    }
    if (done < count && m_pFile)
    {
        // Large reads go straight to the file; small ones refill the buffer.
        if (count - done >= m_buffer.size())
        {
            // Reaching this point means that the buffered bytes have all been copied out, so
            // resetting the marks loses nothing.
            m_cur = m_max = 0;
            while (done < count)
            {
                UINT n = m_pFile->Read(out + done, count - done);
                if (n == 0)
                    break;
                done += n;
            }
        }
        else
        {
            m_cur = m_max = 0;
            // Less than a bufferful is still wanted, and each pass consumes what it read unless
            // the request is complete, so the buffer cannot run out of room first. Bytes read
            // beyond the request stay buffered for the next call.
            while (done < count)
            {
                UINT n = m_pFile->Read(m_buffer.data() + m_max, static_cast<UINT>(m_buffer.size() - m_max));
                if (n == 0)
                    break;
                m_max += n;
                size_t take = std::min<size_t>(m_max - m_cur, count - done);
                std::memcpy(out + done, m_buffer.data() + m_cur, take);
                m_cur += take;
                done += static_cast<UINT>(take);
            }
        }
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckStoring();
    if (count == 0)
        return;
    WriteRaw(buffer, count);
}

DWORD CArchive::ReadCount()
{
    WORD w = 0;
    *this >> w;
    // 0xFFFF is not a count but the mark that a DWORD follows.
    if (w != 0xFFFF)
        return w;
    DWORD d = 0;
    *this >> d;
    return d;
}

void CArchive::WriteCount(DWORD count)
{
    // 65534 takes two bytes; 65535 equals the mark and so takes six, the mark and then the DWORD.
    if (count < 0xFFFF)
        *this << static_cast<WORD>(count);
    else
    {
        *this << static_cast<WORD>(0xFFFF);
        *this << count;
    }
}

void CArchive::WriteString(const char* text)
{
    if (!text)
        return;
    std::string s;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\n')
            s += '\r';
        s += *p;
    }
    // Neither a length nor a closing zero is written; the reader finds the end of a line by its
    // '\n'.
    Write(s.data(), static_cast<UINT>(s.size()));
}

// Takes bytes up to '\n' and drops the line end. An empty line gives TRUE with an empty string;
// FALSE means that not even one byte was left. A last line without a line end is still returned.
BOOL CArchive::ReadString(CString& line)
{
    CheckLoading();
    std::string s;
    bool any = false;
    for (;;)
    {
        char c;
        if (Read(&c, 1) != 1)
            break;
        any = true;
        if (c == '\n')
            break;
        s += c;
    }
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    line = s;
    return any ? TRUE : FALSE;
}

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b = 0;
    *this >> b;
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator>>(CTime& v)
{
    LONGLONG t = 0;
    *this >> t;
    v = CTime(t);
    return *this;
}

// Writes the shortest form that holds the length, each larger form led in by the highest value of
// the one before. 10 is a single byte; 300 is 0xFF and a WORD. Wide text puts 0xFF and 0xFFFE in
// front of the same sequence.
void CArchive::WriteStringLength(uint64_t length, bool wide)
{
    if (wide)
    {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(0xFFFE);
    }
    if (length < 255)
        *this << static_cast<BYTE>(length);
    else
    {
        *this << static_cast<BYTE>(0xFF);
        // The limit is 0xFFFE and not 0xFFFF, because the WORD 0xFFFE is the wide mark: a length
        // of 65534 has to go on to the DWORD form.
        if (length < 0xFFFE)
            *this << static_cast<WORD>(length);
        else
        {
            *this << static_cast<WORD>(0xFFFF);
            if (length < 0xFFFFFFFFull)
                *this << static_cast<DWORD>(length);
            else
            {
                *this << static_cast<DWORD>(0xFFFFFFFFu);
                *this << static_cast<ULONGLONG>(length);
            }
        }
    }
}

uint64_t CArchive::ReadStringLength(bool& wide)
{
    wide = false;
    BYTE b = 0;
    *this >> b;
    if (b < 0xFF)
        return b;
    WORD w = 0;
    *this >> w;
    // After the wide mark the length starts over from its one-byte form, so byte and WORD are read
    // again.
    if (w == 0xFFFE)
    {
        wide = true;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
    }
    if (w < 0xFFFF)
        return w;
    DWORD d = 0;
    *this >> d;
    if (d < 0xFFFFFFFFu)
        return d;
    ULONGLONG q = 0;
    *this >> q;
    return q;
}

CArchive& CArchive::operator<<(const CString& s)
{
    std::string narrow;
    // Windows-1252 is preferred; a single character without a byte there turns the whole string to
    // UTF-16.
    if (MfcArchiveText::Utf8ToWindows1252(s.str(), narrow))
    {
        WriteStringLength(narrow.size(), false);
        Write(narrow.data(), static_cast<UINT>(narrow.size()));
    }
    else
    {
        std::u16string wide = MfcArchiveText::Utf8ToUtf16(s.str());
        // The length counts UTF-16 units, not bytes, so a character outside the basic plane counts
        // as two.
        WriteStringLength(wide.size(), true);
        for (char16_t c : wide)
            *this << c;
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    bool wide = false;
    const uint64_t length = ReadStringLength(wide);
    // A length the rest of the file cannot hold is a damaged file, refused
    // like a cut one before anything is allocated for it (a wide length is
    // compared in characters, so that doubling it cannot wrap).
    if (m_pFile)
    {
        const ULONGLONG size = m_pFile->GetLength();
        const ULONGLONG position = m_pFile->GetPosition();
        // The file position is already past the buffered bytes, so these are added: with a
        // 1000-byte file read whole and 900 bytes used, 100 + 0 are left. The comparison keeps the
        // unsigned subtraction from wrapping when the position lies beyond the end.
        const uint64_t left = (m_max - m_cur) + (size > position ? size - position : 0);
        if (length > (wide ? left / 2 : left))
            AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName.GetString());
    }
    else if (length > (wide ? (m_max - m_cur) / 2 : m_max - m_cur))
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName.GetString());
    const uint64_t bytes = wide ? length * 2 : length;
    // Read in pieces all the same: a file that another program cuts meanwhile
    // runs into its end instead of asking for memory it no longer backs.
    std::string raw;
    constexpr uint64_t kChunk = 1 << 16;
    while (raw.size() < bytes)
    {
        // 150000 bytes are read as 65536, 65536 and 18928.
        size_t piece = static_cast<size_t>(std::min<uint64_t>(kChunk, bytes - raw.size()));
        size_t old = raw.size();
        raw.resize(old + piece);
        if (Read(raw.data() + old, static_cast<UINT>(piece)) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName.GetString());
    }
    if (wide)
    {
        // The units are copied in the machine's own byte order, just as operator<< stored them one
        // by one.
        std::u16string u(static_cast<size_t>(length), u'\0');
        if (bytes)
            std::memcpy(u.data(), raw.data(), static_cast<size_t>(bytes));
        s = MfcArchiveText::Utf16ToUtf8(u);
    }
    else
        s = MfcArchiveText::Windows1252ToUtf8(raw);
    return *this;
}
