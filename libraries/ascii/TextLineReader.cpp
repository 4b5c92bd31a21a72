/*
 * Pulls bytes through a read-ahead buffer and hands out text one line at a time as 16-bit units.
 * Attach must come first: it settles the encoding and places the descriptor, after which ReadLine
 * draws on NextByte, which refills the buffer when it runs dry. CTextLineFile opens a descriptor,
 * runs a reader on it and turns each line into UTF-8.
 */
#include "libraries/ascii/TextLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/mfc/Encoding.h"
#include "platform/win32/FileOpen.h"

void CTextLineReader::Attach(int fd)
{
    m_fd = fd;
    m_bytesInBuffer = m_readPosition = m_lineLength = 0;
    m_line[0] = 0;
    m_pendingPiece = false;
    m_encoding = kEightBit;
    unsigned char head[3] = {};
    // pread leaves the file offset where it was, so the lseek at the end has to place it.
    const ssize_t n = ::pread(fd, head, 3, 0);
    if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE)
        m_encoding = kUtf16LittleEndian;
    else if (n >= 2 && head[0] == 0xFE && head[1] == 0xFF)
        m_encoding = kUtf16BigEndian;
    if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        m_encoding = kUtf8Marked;
    const off_t start = m_encoding == kUtf8Marked ? 3 : m_encoding == kEightBit ? 0 : 2;
    ::lseek(fd, start, SEEK_SET);
}

bool CTextLineReader::NextByte(unsigned char& b)
{
    if (m_readPosition >= m_bytesInBuffer)
    {
        ssize_t n;
        do
            n = ::read(m_fd, m_buffer, kBufferSize);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false; // a read error counts as the end of the file
        m_bytesInBuffer = static_cast<std::int32_t>(n);
        m_readPosition = 0;
    }
    b = m_buffer[m_readPosition++];
    return true;
}

const char16_t* CTextLineReader::ReadLine()
{
    m_lineLength = 0;
    m_line[0] = 0;
    // After a piece cut at the capacity, a line feed right away ends that same line.
    bool continuation = m_pendingPiece;
    m_pendingPiece = false;
    for (;;)
    {
        unsigned char first = 0, second = 0;
        char16_t c;
        if (!NextByte(first))
            return m_lineLength > 0 ? m_line : nullptr;
        if (m_encoding == kUtf16BigEndian || m_encoding == kUtf16LittleEndian)
        {
            if (!NextByte(second))
                return m_lineLength > 0 ? m_line : nullptr; // an odd last byte is dropped
            c = m_encoding == kUtf16BigEndian ? static_cast<char16_t>(first << 8 | second)
                                              : static_cast<char16_t>(second << 8 | first);
        }
        else
        {
            // A byte is widened as it is, even inside a UTF-8 sequence; CTextLineFile::ReadLine
            // narrows the units back to the same bytes.
            c = first;
        }
        if (c == u'\r')
            continue;
        if (c == u'\n')
        {
            // A line of exactly 16383 characters comes out as a full piece before its line feed is
            // read. Without this test the next call would report an extra empty line.
            if (continuation && m_lineLength == 0)
            {
                continuation = false;
                continue;
            }
            return m_line;
        }
        continuation = false;
        m_line[m_lineLength++] = c;
        m_line[m_lineLength] = 0;
        // The last slot stays free for the terminator.
        if (m_lineLength == kLineCapacity - 1)
        {
            m_pendingPiece = true;
            return m_line;
        }
    }
}

std::int64_t CTextLineReader::GetFileSize() const
{
    struct stat st
    {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

std::int64_t CTextLineReader::GetPosition() const
{
    const off_t at = m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_CUR) : -1;
    return at < 0 ? 0 : static_cast<std::int64_t>(at);
}

bool CTextLineReader::Seek(std::int64_t distance, int whence)
{
    // Bytes read ahead belong to the old offset and must go. With whence 1 the distance counts
    // from the descriptor, which may stand beyond the last line returned. The encoding is kept, so
    // in a 16-bit file the target must be an even offset or the byte pairs are split wrongly.
    m_bytesInBuffer = m_readPosition = m_lineLength = 0;
    m_line[0] = 0;
    m_pendingPiece = false;
    return ::lseek(m_fd, static_cast<off_t>(distance), whence) >= 0;
}

bool CTextLineFile::Open(const std::string& path)
{
    Close();
    m_fd = Rux::OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_reader = std::make_unique<CTextLineReader>();
    m_reader->Attach(m_fd);
    return true;
}

bool CTextLineFile::ReadLine(std::string& line)
{
    if (!m_reader)
        return false;
    const char16_t* text = m_reader->ReadLine();
    if (!text)
        return false;
    // Taking the length from the reader keeps zero characters inside a line.
    const std::u16string wide(text, static_cast<std::size_t>(m_reader->GetLineLength()));
    const int encoding = m_reader->GetEncoding();
    if (encoding == CTextLineReader::kUtf16BigEndian || encoding == CTextLineReader::kUtf16LittleEndian)
    {
        line = ToStdString(WideToAnsi(wide, CP_UTF8));
    }
    else
    {
        // Each character is one byte of the file.
        std::string bytes(wide.size(), '\0');
        for (std::size_t i = 0; i < wide.size(); ++i)
            bytes[i] = static_cast<char>(wide[i]);
        // The choice is made for each line separately, so one file can hold both kinds.
        line = Rux::is_valid_utf8(bytes) ? bytes : Rux::cp1252_to_utf8(bytes);
    }
    return true;
}

void CTextLineFile::Close()
{
    m_reader.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    // The reset to -1 lets Close run again, as Open and the destructor do, without closing a
    // descriptor twice.
    m_fd = -1;
}
