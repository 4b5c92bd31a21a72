#pragma once
// Line-by-line reading of a text file whatever its encoding mark: plain 8-bit
// text, UTF-16 little- or big-endian behind a byte-order mark, or 8-bit text
// behind a UTF-8 mark. Lines come out as zero-terminated 16-bit text; carriage
// returns are dropped wherever they stand. The reader works on a descriptor
// that its caller opened and keeps; CTextLineFile owns both for the simple case.
#include <cstdint>
#include <memory>
#include <string>

class CTextLineReader
{
public:
    enum Encoding : int
    {
        kEightBit = 0,
        kUtf16BigEndian = 1,
        kUtf16LittleEndian = 2,
        kUtf8Marked = 3,
    };
    static constexpr int kLineCapacity = 16384; // characters with the terminator
    static constexpr int kBufferSize = 32768;

    CTextLineReader() = default;
    CTextLineReader(const CTextLineReader&) = delete;
    CTextLineReader& operator=(const CTextLineReader&) = delete;

    // Takes the descriptor (not owned), detects the mark and stands just after it.
    void Attach(int fd);
    // The next line, valid until the next call; null at the end of the file. A
    // line longer than kLineCapacity - 1 characters comes out in pieces of that size.
    const char16_t* ReadLine();
    std::int64_t GetFileSize() const;
    // Counts the bytes read ahead into the buffer: a progress measure.
    std::int64_t GetPosition() const;
    // Moves the descriptor (whence as lseek: 0 start, 1 current, 2 end) and empties the buffers.
    bool Seek(std::int64_t distance, int whence);
    int GetEncoding() const { return m_encoding; }
    int GetLineLength() const { return m_lineLength; }

private:
    bool NextByte(unsigned char& b);

    int m_fd = -1;
    char16_t m_line[kLineCapacity] = {};
    std::int32_t m_lineLength = 0;
    unsigned char m_buffer[kBufferSize] = {};
    std::int32_t m_bytesInBuffer = 0;
    std::int32_t m_readPosition = 0;
    std::int32_t m_encoding = kEightBit;
    bool m_pendingPiece = false; // the last line was cut at the capacity
};

// A file opened by name for reading, with its reader.
class CTextLineFile
{
public:
    CTextLineFile() = default;
    explicit CTextLineFile(const std::string& path) { Open(path); }
    ~CTextLineFile() { Close(); }
    CTextLineFile(const CTextLineFile&) = delete;
    CTextLineFile& operator=(const CTextLineFile&) = delete;

    bool Open(const std::string& path);
    // The next line as the program's UTF-8 text: 16-bit files are converted;
    // 8-bit lines pass as they are when they are UTF-8 and are otherwise read
    // as the Windows code page of older files.
    bool ReadLine(std::string& line);
    void Close();
    CTextLineReader* GetReader() { return m_reader.get(); }

private:
    int m_fd = -1;
    std::unique_ptr<CTextLineReader> m_reader;
};
