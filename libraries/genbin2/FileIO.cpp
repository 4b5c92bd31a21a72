/*
 * Reads and writes a container file through one of three back ends, picked by number in
 * MakeFileIO. The stream back end tracks its position and last operation itself, so that moves and
 * reads among held bytes skip the system; its Outside methods take what the inline ones cannot
 * serve. The C file back end runs a stream over SeekFileBuffer, one window shared by reads, writes
 * and seeks, and written back when it moves, is flushed or goes away. The mapping back end maps
 * the whole file and refuses writing. Each Open first closes what was open, and one that returns
 * false clears the file name.
 */
#include "libraries/genbin2/FileIO.h"
#include "platform/win32/FileOpen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Rux::GenBin2
{

namespace
{
// As large as the pieces a plain sequential reader asks for: a walk over every
// record of a file reads it front to back through this buffer. The file
// buffer keeps one byte of what it is given for itself, so it is given one
// more: reads of 65535 bytes would start every piece but the first inside a
// page and make the system copy from one page more each time.
constexpr size_t kStreamBufferSize = 65536 + 1;
// N of SeekFileBuffer: the window is twice this, 65536 bytes, and slides on by this much when
// sequential writes fill it.
constexpr size_t kWindowHalf = 32768;
} // namespace

std::unique_ptr<IFileIO> MakeFileIO(int ioKind)
{
    switch (ioKind)
    {
    case 0: return std::make_unique<FileIO_fStream>();
    case 1: return std::make_unique<FileIO_Std>();
    case 2: return std::make_unique<FileIO_mapped>();
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- file stream

FileIO_fStream::FileIO_fStream() : m_streamBuffer(new char[kStreamBufferSize])
{}

FileIO_fStream::~FileIO_fStream()
{
    Close();
}

// Opens the buffer directly, so the error bits of m_stream are cleared and tested by hand. The
// bookkeeping starts at position 0 with no last operation, which the inline Seek, Read and Held
// rely on; m_open is set last, after everything that can fail.
bool FileIO_fStream::Open(const std::string& path, bool readOnly, bool truncate, bool& existed)
{
    Close();
    std::error_code ec;
    existed = std::filesystem::exists(path, ec);
    try
    {
        std::ios::openmode mode = std::ios::binary | std::ios::in;
        if (!readOnly)
        {
            // A missing file needs trunc, as in and out alone open just what exists. A read-only
            // open ignores truncate and fails for a missing path.
            mode |= std::ios::out;
            if (truncate || !existed)
                mode |= std::ios::trunc;
        }
        m_stream.clear();
        // The buffer must be given before the open to be used.
        m_buffer.pubsetbuf(m_streamBuffer.get(), std::streamsize(kStreamBufferSize));
        if (!m_buffer.open(path, mode) || !m_stream.good())
        {
            if (m_buffer.is_open())
                m_buffer.close();
            m_fileName.clear();
            return false;
        }
    }
    catch (const std::exception&)
    {
        m_fileName.clear();
        return false;
    }
    m_readOnly = readOnly;
    m_fileName = path;
    m_last = Operation::None;
    m_position = 0;
    m_open = true;
    return true;
}

// Closing the buffer writes out what is still pending. The file name stays, so GetFileName still
// answers after a close.
void FileIO_fStream::Close()
{
    if (m_buffer.is_open())
    {
        m_stream.clear();
        m_buffer.close();
    }
    m_stream.clear();
    m_last = Operation::None;
    m_open = false;
}

// Takes the moves the inline Seek passes on: from the current position, from the end, or to bytes
// not held. An unknown origin moves nothing and returns the position.
int64_t FileIO_fStream::SeekOutside(int64_t offset, int origin)
{
    if (!m_open)
        return -1;
    m_stream.clear();
    std::ios::seekdir dir;
    switch (origin)
    {
    case 0: dir = std::ios::beg; break;
    case 1:
        // Made absolute so that the test for held bytes below serves it too: at position 100,
        // offset -20 becomes 80 from the start, and the read area is asked to move by 80 - 100 =
        // -20.
        dir = std::ios::beg;
        offset += m_position;
        break;
    case 2: dir = std::ios::end; break;
    default: return m_position;
    }
    // A position among the bytes read last is reached without the system:
    // the file position stays at their end, where the buffer expects it.
    if (dir == std::ios::beg && m_last != Operation::Write && offset >= 0 &&
        m_buffer.MoveInReadArea(std::streamoff(offset - m_position)))
    {
        m_position = offset;
        return offset;
    }
    // The file buffer keeps one position for reading and writing: one move
    // places both.
    const std::streamoff reached = m_buffer.pubseekoff(offset, dir, std::ios::in | std::ios::out);
    // After a reposition either a read or a write may follow, so no last operation is kept.
    m_last = Operation::None;
    if (reached < 0)
    {
        m_position = int64_t(std::streamoff(m_buffer.pubseekoff(0, std::ios::cur, std::ios::in)));
        return -1;
    }
    m_position = int64_t(reached);
    return int64_t(reached);
}

// m_position grows by count on success; after a failure the stream is asked where it stands, as
// part of the bytes may have gone out. Zero bytes succeed on a writable open file and leave the
// last operation as it was.
bool FileIO_fStream::Write(const void* data, size_t count)
{
    if (m_readOnly || !m_open)
        return false;
    if (count == 0)
        return true;
    if (m_last == Operation::Read)
    {
        // A stream must be repositioned between reading and writing.
        const std::streamoff here = m_stream.tellg();
        m_stream.seekg(here, std::ios::beg);
        m_stream.seekp(here, std::ios::beg);
    }
    m_stream.write(static_cast<const char*>(data), std::streamsize(count));
    m_last = Operation::Write;
    if (!m_stream)
    {
        m_stream.clear();
        m_position = int64_t(std::streamoff(m_stream.tellp()));
        return false;
    }
    m_position += int64_t(count);
    return true;
}

// Takes reads that go beyond the held bytes, and the first read after a write. With 10 bytes left
// and 16 asked for it gives 10, where the other two back ends give 0.
size_t FileIO_fStream::ReadOutside(void* buffer, size_t count)
{
    if (!m_open || count == 0)
        return 0;
    // Pending output must reach the file before the buffer turns to reading.
    if (m_last == Operation::Write && !m_readOnly)
        m_stream.flush();
    // A short count tells the caller; the position stays readable.
    const std::streamsize got =
        m_buffer.ReadHeld(static_cast<char*>(buffer), std::streamsize(count))
            ? std::streamsize(count)
            : std::max<std::streamsize>(0, m_buffer.sgetn(static_cast<char*>(buffer), std::streamsize(count)));
    m_last = Operation::Read;
    m_position += int64_t(got);
    return size_t(got);
}

// Error bits are cleared after a failure, so that the next call is not refused because of it; the
// result is the one sign of the failure.
bool FileIO_fStream::Flush()
{
    if (!m_open)
        return false;
    m_stream.flush();
    m_last = Operation::None;
    if (!m_stream)
    {
        m_stream.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------- window buffer

SeekFileBuffer::SeekFileBuffer(FILE* file, size_t capacity) : m_file(file)
{
    // The window does the buffering; a second buffer in the C library would just add a copy.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    // Rounded up to an even number of at least 2: 32768 stays, 5 becomes 6, 0 becomes 2.
    m_half = std::max<size_t>(2, (capacity + 1) / 2 * 2);
    m_buffer.resize(2 * m_half);
    m_windowPosition = ::ftello(m_file);
    if (m_windowPosition < 0)
        m_windowPosition = 0;
    // The length is measured once, by a trip to the end and back; from then on the writes keep
    // m_endOfFile up to date.
    if (::fseeko(m_file, 0, SEEK_END) == 0)
    {
        m_endOfFile = ::ftello(m_file);
        ::fseeko(m_file, m_windowPosition, SEEK_SET);
    }
    // With empty get and put areas the base class sends every read and write to the overrides
    // below, where m_current is the one position for both.
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

// The FILE is not closed here: its owner does that, after this object is gone.
SeekFileBuffer::~SeekFileBuffer()
{
    WriteOut();
}

// Writes the dirty range as one block. Bytes in it that no write touched hold file content, since
// m_current never passes m_readable: writes to 10-20 and 50-60 go out as 10-60.
bool SeekFileBuffer::WriteOut()
{
    if (!m_dirty)
        return true;
    const int64_t at = m_windowPosition + int64_t(m_dirtyBegin);
    const size_t count = m_dirtyEnd - m_dirtyBegin;
    // The FILE stands wherever the last transfer left it, and C requires a reposition between
    // reading and writing.
    bool ok = ::fseeko(m_file, at, SEEK_SET) == 0;
    ok = ok && std::fwrite(m_buffer.data() + m_dirtyBegin, 1, count, m_file) == count;
    if (ok)
        m_endOfFile = std::max(m_endOfFile, at + int64_t(count));
    m_dirty = false;
    return ok;
}

// Makes room for sequential writes by sliding the window N bytes on. The upper half stays in
// memory, so stepping back to a recent header still costs no file access. For a full window with N
// = 32768, m_current goes from 65536 to 32768.
bool SeekFileBuffer::WriteOutFirstHalf()
{
    bool ok = true;
    if (m_dirty && m_dirtyBegin < m_half)
    {
        const size_t end = std::min(m_dirtyEnd, m_half);
        const int64_t at = m_windowPosition + int64_t(m_dirtyBegin);
        ok = ::fseeko(m_file, at, SEEK_SET) == 0 &&
             std::fwrite(m_buffer.data() + m_dirtyBegin, 1, end - m_dirtyBegin, m_file) == end - m_dirtyBegin;
        if (ok)
            m_endOfFile = std::max(m_endOfFile, at + int64_t(end - m_dirtyBegin));
    }
    // The dirty range moves with the bytes, or a later write-out would put them in the wrong
    // place: 30000 to 40000 becomes 0 to 7232.
    if (m_dirty)
    {
        if (m_dirtyEnd <= m_half)
            m_dirty = false;
        else
        {
            m_dirtyBegin = m_dirtyBegin > m_half ? m_dirtyBegin - m_half : 0;
            m_dirtyEnd -= m_half;
        }
    }
    std::memmove(m_buffer.data(), m_buffer.data() + m_half, m_half);
    m_windowPosition += int64_t(m_half);
    m_current = m_current > m_half ? m_current - m_half : 0;
    m_readable = m_readable > m_half ? m_readable - m_half : 0;
    return ok;
}

// Starts a new window at the logical position; bytes before it are no longer held. Dirty bytes go
// out first, as the read overwrites them. False stands for a failure as well as for the end of the
// file.
bool SeekFileBuffer::Refill()
{
    if (!WriteOut())
        return false;
    m_windowPosition += int64_t(m_current);
    m_current = 0;
    m_readable = 0;
    if (::fseeko(m_file, m_windowPosition, SEEK_SET) != 0)
        return false;
    m_readable = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    std::clearerr(m_file);
    return m_readable > 0;
}

std::streamsize SeekFileBuffer::xsgetn(char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n)
    {
        if (m_current >= m_readable && !Refill())
            break;
        const size_t take = std::min<size_t>(size_t(n - done), m_readable - m_current);
        std::memcpy(s + done, m_buffer.data() + m_current, take);
        m_current += take;
        done += std::streamsize(take);
    }
    return done;
}

// Touches the file just when the window is full. New bytes count as readable and raise m_endOfFile
// at once, so reads and seeks from the end see them before they are written out.
std::streamsize SeekFileBuffer::xsputn(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n)
    {
        if (m_current >= m_buffer.size() && !WriteOutFirstHalf())
            break;
        const size_t take = std::min<size_t>(size_t(n - done), m_buffer.size() - m_current);
        std::memcpy(m_buffer.data() + m_current, s + done, take);
        if (!m_dirty)
        {
            m_dirty = true;
            m_dirtyBegin = m_current;
            m_dirtyEnd = m_current + take;
        }
        else
        {
            m_dirtyBegin = std::min(m_dirtyBegin, m_current);
            m_dirtyEnd = std::max(m_dirtyEnd, m_current + take);
        }
        m_current += take;
        m_readable = std::max(m_readable, m_current);
        m_endOfFile = std::max(m_endOfFile, m_windowPosition + int64_t(m_current));
        done += std::streamsize(take);
    }
    return done;
}

// Leaves m_current where it is; uflow is what takes the character.
SeekFileBuffer::int_type SeekFileBuffer::underflow()
{
    if (m_current >= m_readable && !Refill())
        return traits_type::eof();
    return traits_type::to_int_type(m_buffer[m_current]);
}

SeekFileBuffer::int_type SeekFileBuffer::uflow()
{
    const int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        ++m_current;
    return c;
}

// An eof argument carries no character to store, and the answer must differ from eof, which would
// mean failure.
SeekFileBuffer::int_type SeekFileBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

// One position serves reading and writing, so the open mode is ignored. A target inside the
// window, its end included, just sets m_current and leaves dirty bytes pending: with a window at
// 1000 and 500 readable bytes, that is 1000 to 1500. For other targets the window is written out
// and restarts empty.
SeekFileBuffer::pos_type SeekFileBuffer::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    const int64_t here = m_windowPosition + int64_t(m_current);
    if (dir == std::ios_base::cur && off == 0)
        return pos_type(here);
    int64_t target = 0;
    if (dir == std::ios_base::beg)
        target = off;
    else if (dir == std::ios_base::cur)
        target = here + off;
    else
        target = m_endOfFile + off;
    if (target < 0)
        return pos_type(off_type(-1));
    if (target >= m_windowPosition && target <= m_windowPosition + int64_t(m_readable))
    {
        m_current = size_t(target - m_windowPosition);
        return pos_type(target);
    }
    if (!WriteOut() || ::fseeko(m_file, target, SEEK_SET) != 0)
        return pos_type(off_type(-1));
    m_windowPosition = target;
    m_current = 0;
    m_readable = 0;
    return pos_type(target);
}

SeekFileBuffer::pos_type SeekFileBuffer::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

// Reached by the stream's flush: the window goes to the FILE, then the FILE's data to the system.
int SeekFileBuffer::sync()
{
    const bool ok = WriteOut();
    return ok && std::fflush(m_file) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------- C file

FileIO_Std::~FileIO_Std()
{
    Close();
}

bool FileIO_Std::Open(const std::string& path, bool readOnly, bool truncate, bool& existed)
{
    Close();
    existed = ::access(path.c_str(), F_OK) == 0;
    try
    {
        // rb+ keeps the content and needs an existing file; wb+ creates or empties it. A read-only
        // open ignores truncate.
        const char* mode = readOnly ? "rb" : (existed && !truncate ? "rb+" : "wb+");
        m_file = Rux::OpenStdioFile(path.c_str(), mode);
        if (!m_file)
        {
            m_fileName.clear();
            return false;
        }
        m_buffer = std::make_unique<SeekFileBuffer>(m_file, kWindowHalf);
        m_stream = std::make_unique<std::iostream>(m_buffer.get());
    }
    catch (const std::exception&)
    {
        // The exception may come with the FILE open but no stream built yet; Close allows for that
        // and releases the FILE.
        Close();
        m_fileName.clear();
        return false;
    }
    m_readOnly = readOnly;
    m_fileName = path;
    return true;
}

// The order matters: the buffer's destructor still writes to the FILE, so the stream goes first,
// then the buffer, then the FILE.
void FileIO_Std::Close()
{
    if (!m_file)
        return;
    if (m_stream)
        m_stream->flush();
    m_stream.reset();
    m_buffer.reset();
    std::fclose(m_file);
    m_file = nullptr;
}

// An offset of -1 moves nothing, whatever the origin, and returns the current position; so does an
// unknown origin.
int64_t FileIO_Std::Seek(int64_t offset, int origin)
{
    if (!m_file)
        return -1;
    if (offset == -1)
        return int64_t(std::streamoff(m_stream->tellg()));
    m_stream->clear();
    switch (origin)
    {
    case 0: m_stream->seekg(offset, std::ios::beg); break;
    case 1: m_stream->seekg(offset, std::ios::cur); break;
    case 2: m_stream->seekg(offset, std::ios::end); break;
    default: break;
    }
    if (!*m_stream)
    {
        m_stream->clear();
        return -1;
    }
    return int64_t(std::streamoff(m_stream->tellg()));
}

uint32_t FileIO_Std::GetPosition()
{
    if (!m_file)
        return 0;
    m_stream->clear();
    return uint32_t(uint64_t(std::streamoff(m_stream->tellg())));
}

// Needs no reposition after a read, since both work in one window. On return the bytes may still
// lie there, until a flush, a close or a move of the window.
bool FileIO_Std::Write(const void* data, size_t count)
{
    if (!m_file || m_readOnly)
        return false;
    m_stream->write(static_cast<const char*>(data), std::streamsize(count));
    if (!*m_stream)
    {
        m_stream->clear();
        return false;
    }
    return true;
}

// With 10 bytes left and 16 asked for the result is 0, though the 10 are already in buffer and the
// position has moved past them.
size_t FileIO_Std::Read(void* buffer, size_t count)
{
    if (!m_file || count == 0)
        return 0;
    m_stream->clear();
    m_stream->read(static_cast<char*>(buffer), std::streamsize(count));
    const size_t got = size_t(m_stream->gcount());
    m_stream->clear();
    // A read that ran into the end of the file delivers nothing.
    return got == count ? got : 0;
}

bool FileIO_Std::Flush()
{
    if (!m_file)
        return false;
    m_stream->flush();
    if (!*m_stream)
    {
        m_stream->clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- mapping

FileIO_mapped::~FileIO_mapped()
{
    Close();
}

// Refuses to write, truncate or create, but fills in existed before refusing.
bool FileIO_mapped::Open(const std::string& path, bool readOnly, bool truncate, bool& existed)
{
    Close();
    std::error_code ec;
    existed = std::filesystem::exists(path, ec);
    if (!readOnly || truncate || !existed)
    {
        m_fileName.clear();
        return false;
    }
    const int fd = Rux::OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        m_fileName.clear();
        return false;
    }
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // mmap rejects a length of zero, so an empty file is open with no mapping and m_size 0.
    if (ok && st.st_size > 0)
    {
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED)
            ok = false;
        else
        {
            const size_t size = size_t(st.st_size);
            // The deleter carries its own size for munmap, since a holder of the mapping may
            // outlive Close, which resets m_size.
            m_mapping.reset(static_cast<const char*>(map),
                            [size](const char* p) { ::munmap(const_cast<char*>(p), size); });
            m_size = uint64_t(size);
        }
    }
    ::close(fd);
    if (!ok)
    {
        m_fileName.clear();
        return false;
    }
    m_open = true;
    m_position = 0;
    m_fileName = path;
    return true;
}

void FileIO_mapped::Close()
{
    m_mapping.reset();
    m_size = 0;
    m_position = 0;
    m_open = false;
}

} // namespace Rux::GenBin2
