#pragma once
// The disk access of a container file, behind one small interface with three
// back ends: a standard file stream, a C FILE behind a window buffer shared by
// reads and writes, and a read-only memory mapping. Positions are 32-bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace Rux::GenBin2
{

class IFileIO
{
public:
    virtual ~IFileIO() = default;
    // existed tells whether the path was there before the open, also when the
    // open then fails.
    virtual bool Open(const std::string& path, bool readOnly, bool truncate, bool& existed) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::string GetFileName() const = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end;
    // the new position, or -1.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t SeekToBegin() { return Seek(0, 0); }
    virtual int64_t SeekToEnd() { return Seek(0, 2); }
    virtual uint32_t GetPosition() = 0;
    // True when every byte was handed on.
    virtual bool Write(const void* data, size_t count) = 0;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual bool Flush() = 0;
};

// The file stream's buffer, which can move its read position inside the
// bytes it holds: a standard file buffer drops them and asks the system again
// at every seek, and opening a file reads the first and last record of every
// stream, each a seek away from the one before.
class FileStreamBuffer final : public std::filebuf
{
public:
    // Moves the read position by delta when the bytes there are held and no
    // write is pending; false leaves everything as it was.
    bool MoveInReadArea(std::streamoff delta)
    {
        // Only a read area holds file bytes: while writing it is empty.
        if (!gptr() || pptr() != pbase())
            return false;
        if (delta < eback() - gptr() || delta > egptr() - gptr())
            return false;
        setg(eback(), gptr() + delta, egptr());
        return true;
    }
    // Copies n bytes when the read area holds them all; false leaves
    // everything as it was. A record's header and payload are mostly such
    // reads, and the file buffer's general path costs more than the copy.
    bool ReadHeld(char* s, std::streamsize n)
    {
        if (!gptr() || n > egptr() - gptr())
            return false;
        std::memcpy(s, gptr(), size_t(n));
        setg(eback(), gptr() + n, egptr());
        return true;
    }
    // The next n bytes when the read area holds them all, left unread; null
    // otherwise. Pass them with Skip.
    const char* Held(std::streamsize n) const
    {
        if (!gptr() || pptr() != pbase() || n > egptr() - gptr())
            return nullptr;
        return gptr();
    }
    // Everything the read area holds from the read position on.
    std::streamsize HeldCount() const { return gptr() && pptr() == pbase() ? egptr() - gptr() : 0; }
    void Skip(std::streamsize n) { setg(eback(), gptr() + n, egptr()); }
};

// The reads and moves a record walk makes per record are defined here, so
// that a caller holding this type (File does) has them inline; the rest of
// each operation is in the source.
class FileIO_fStream final : public IFileIO
{
public:
    FileIO_fStream();
    ~FileIO_fStream() override;
    bool Open(const std::string& path, bool readOnly, bool truncate, bool& existed) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    std::string GetFileName() const override { return m_fileName; }
    int64_t Seek(int64_t offset, int origin) override
    {
        // A position among the bytes read last is reached without the system:
        // the file position stays at their end, where the buffer expects it.
        if (m_open && origin == 0 && m_last != Operation::Write && offset >= 0 &&
            m_buffer.MoveInReadArea(std::streamoff(offset - m_position)))
        {
            if (!m_stream.good())
                m_stream.clear();
            m_position = offset;
            return offset;
        }
        return SeekOutside(offset, origin);
    }
    // Kept by every move, so that asking costs no system call.
    uint32_t GetPosition() override { return m_open ? uint32_t(uint64_t(m_position)) : 0; }
    bool Write(const void* data, size_t count) override;
    size_t Read(void* buffer, size_t count) override
    {
        // Straight from the buffer: a record is read as a header and a
        // payload, and the stream's guard around each read cost as much as
        // the copy.
        if (m_open && count != 0 && m_last != Operation::Write &&
            m_buffer.ReadHeld(static_cast<char*>(buffer), std::streamsize(count)))
        {
            m_last = Operation::Read;
            m_position += int64_t(count);
            return count;
        }
        return ReadOutside(buffer, count);
    }
    // The next n bytes in memory, without a copy, when the buffer holds them
    // and no write is pending; null otherwise. Advance passes them as a read
    // would: a record walk looks at each header where it lies.
    const char* Held(size_t n) const
    {
        return m_open && m_last != Operation::Write ? m_buffer.Held(std::streamsize(n)) : nullptr;
    }
    size_t HeldCount() const { return m_open && m_last != Operation::Write ? size_t(m_buffer.HeldCount()) : 0; }
    void Advance(size_t n)
    {
        m_buffer.Skip(std::streamsize(n));
        if (!m_stream.good())
            m_stream.clear(); // as a seek would
        m_last = Operation::Read;
        m_position += int64_t(n);
    }
    bool Flush() override;

private:
    int64_t SeekOutside(int64_t offset, int origin);
    size_t ReadOutside(void* buffer, size_t count);

    enum class Operation
    {
        None,
        Read,
        Write
    };
    bool m_readOnly = true;
    std::string m_fileName;
    FileStreamBuffer m_buffer;
    std::iostream m_stream{&m_buffer};
    // Left uninitialised: the file's bytes fill it (clearing it cost more
    // than opening a small file).
    std::unique_ptr<char[]> m_streamBuffer;
    Operation m_last = Operation::None;
    int64_t m_position = 0;
    // Whether the buffer holds an open file, kept by Open and Close: asked
    // several times per record, and the buffer's own answer is a library call.
    bool m_open = false;
};

// One window of the file in memory (2N bytes), used for reads and writes at
// once, so that reading a header, stepping back and rewriting it costs no file
// access. Every byte written into the window reaches the file, up to the
// furthest one written, whatever the current position at the write-out.
class SeekFileBuffer final : public std::streambuf
{
public:
    SeekFileBuffer(FILE* file, size_t capacity);
    ~SeekFileBuffer() override;
    SeekFileBuffer(const SeekFileBuffer&) = delete;
    SeekFileBuffer& operator=(const SeekFileBuffer&) = delete;

    int64_t EndOfFile() const { return m_endOfFile; }

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type underflow() override;
    int_type uflow() override;
    int_type overflow(int_type c) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    int sync() override;

private:
    bool WriteOut();          // every dirty byte of the window
    bool WriteOutFirstHalf(); // the first N bytes, the rest moves to the front
    bool Refill();            // a new window at the current position, read from the file

    FILE* m_file;
    size_t m_half;              // N
    std::vector<char> m_buffer; // 2N
    int64_t m_windowPosition = 0;
    int64_t m_endOfFile = 0;
    size_t m_current = 0;  // offset of the logical position in the window
    size_t m_readable = 0; // bytes of the window that hold file content
    bool m_dirty = false;
    size_t m_dirtyBegin = 0;
    size_t m_dirtyEnd = 0;
};

class FileIO_Std final : public IFileIO
{
public:
    ~FileIO_Std() override;
    bool Open(const std::string& path, bool readOnly, bool truncate, bool& existed) override;
    void Close() override;
    bool IsOpen() const override { return m_file != nullptr; }
    std::string GetFileName() const override { return m_fileName; }
    int64_t Seek(int64_t offset, int origin) override;
    uint32_t GetPosition() override;
    bool Write(const void* data, size_t count) override;
    size_t Read(void* buffer, size_t count) override;
    bool Flush() override;

private:
    bool m_readOnly = true;
    std::string m_fileName;
    FILE* m_file = nullptr;
    std::unique_ptr<SeekFileBuffer> m_buffer;
    std::unique_ptr<std::iostream> m_stream;
};

// Read-only: refuses read-write opens; reads copy from the mapping. What
// reads bytes in place may hold the mapping, which then outlives Close.
class FileIO_mapped final : public IFileIO
{
public:
    ~FileIO_mapped() override;
    bool Open(const std::string& path, bool readOnly, bool truncate, bool& existed) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    std::string GetFileName() const override { return m_fileName; }
    int64_t Seek(int64_t offset, int origin) override
    {
        if (!m_open)
            return -1;
        int64_t base = 0;
        switch (origin)
        {
        case 0: base = 0; break;
        case 1: base = int64_t(m_position); break;
        case 2: base = int64_t(m_size); break;
        default: return int64_t(m_position);
        }
        const int64_t target = std::clamp<int64_t>(base + offset, 0, int64_t(m_size));
        m_position = uint64_t(target);
        return target;
    }
    uint32_t GetPosition() override { return uint32_t(m_position); }
    bool Write(const void*, size_t) override { return false; }
    size_t Read(void* buffer, size_t count) override
    {
        if (!m_open || count == 0 || m_position > m_size || count > m_size - m_position)
            return 0;
        std::memcpy(buffer, m_mapping.get() + m_position, count);
        m_position += count;
        return count;
    }
    // As for the stream back end: every byte of the file is held.
    const char* Held(size_t n) const
    {
        if (!m_open || m_position > m_size || n > m_size - m_position)
            return nullptr;
        return m_mapping.get() + m_position;
    }
    size_t HeldCount() const { return m_open && m_position <= m_size ? size_t(m_size - m_position) : 0; }
    void Advance(size_t n) { m_position += n; }
    bool Flush() override { return true; }
    // The mapping: the bytes Held answers for stay in place while it is held.
    const std::shared_ptr<const char>& Mapping() const { return m_mapping; }

private:
    bool m_open = false;
    std::string m_fileName;
    std::shared_ptr<const char> m_mapping; // unmapped with its last holder
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

// The back end of an I/O kind (0, 1, 2); none for another kind.
std::unique_ptr<IFileIO> MakeFileIO(int ioKind);

} // namespace Rux::GenBin2
