/*
 * Serves file reads and writes over a POSIX descriptor through one buffer, which holds either
 * read-ahead bytes or bytes still to be written. m_pos is the position callers see and moves at
 * once, while the descriptor's own offset is tracked in m_fdPos and brought level by
 * SyncDescriptor when a transfer needs it. Pending writes go out before the file is read, sought,
 * cut or closed. Line reading uses the same buffer through ReadSpan and Consume.
 */
#include "platform/mfc/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/FileOpen.h"

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags)
{
    CFileException error;
    // Inside a constructor the virtual call resolves to CFile::Open, even while a derived object
    // is being built.
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    if (m_fd < 0)
        return;
    // Bytes a caller wrote are on their way to the file already as far as it
    // knows; they go out here as an unbuffered file would have written them.
    try
    {
        FlushWrites();
    }
    catch (const CFileException&)
    {}
    CloseDescriptor();
}

void CFile::ThrowErrno(int err) const
{
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName.GetString());
}

void CFile::CheckOpen() const
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // A reused object first writes out and closes its previous file, so pending bytes cannot land
    // in the new one.
    if (m_fd >= 0)
        Close();
    m_strFileName = fileName ? fileName : "";
    if (!fileName || !*fileName)
    {
        if (error)
            *error = CFileException(CFileException::badPath, EINVAL, m_strFileName.str());
        return FALSE;
    }
    int flags = O_CLOEXEC;
    // The low two bits choose the access: 0x1001 (modeCreate | modeWrite) gives 1, so O_WRONLY,
    // and O_CREAT and O_TRUNC are added below. The value 3 falls to read-write; the share and type
    // flags change nothing here.
    switch (openFlags & 3)
    {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
    }
    if (openFlags & modeCreate)
    {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    Rux::FileOpenError refusal;
    int fd = Rux::OpenFile(fileName, flags, 0666, &refusal);
    if (fd < 0)
    {
        int err = refusal.err;
        if (error)
        {
            *error = CFileException(CFileException::OsErrorToException(err), err, m_strFileName.str());
            // A name that is not a regular file is told as what it is.
            if (refusal.RefusedKind())
                error->SetText(refusal.Text(m_strFileName.str()));
        }
        return FALSE;
    }
    m_fd = fd;
    m_pos = 0;
    m_fdPos = 0;
    m_fdPosKnown = true;
    m_mode = BufferMode::None;
    m_bufLen = 0;
    // Asking for the current offset moves nothing but fails on a pipe. Seek uses the answer to
    // decide whether it may set the position without a system call.
    m_seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
    m_readOnly = (openFlags & 3) == modeRead;
    return TRUE;
}

void CFile::EnsureBuffer()
{
    // The block is kept through Close, so a reopened object uses it again. Its bytes start
    // uninitialised; only the first m_bufLen have meaning.
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

void CFile::SyncDescriptor()
{
    // Sequential transfers need no lseek. After 65536 bytes were read ahead and 100 consumed,
    // m_fdPos is 65536 and m_pos 100, so a write must first go back to 100.
    if (m_fdPosKnown && m_fdPos == m_pos)
        return;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(m_pos), SEEK_SET);
    if (pos < 0)
        ThrowErrno(errno);
    m_fdPos = static_cast<uint64_t>(pos);
    m_fdPosKnown = true;
}

// Moves only the descriptor's offset; the caller adds the result to m_pos. A short result means
// the file ended.
size_t CFile::ReadDirect(char* out, size_t count)
{
    SyncDescriptor();
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // A failed call leaves the offset in doubt, so the next SyncDescriptor seeks even if
            // the two numbers match.
            m_fdPosKnown = false;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
        m_fdPos += static_cast<uint64_t>(n);
    }
    return done;
}

void CFile::WriteDirect(const char* data, size_t count)
{
    SyncDescriptor();
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::write(m_fd, data + done, count - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            m_fdPosKnown = false;
            ThrowErrno(errno);
        }
        // write may take fewer bytes than offered: 3000 of 10000 leaves 7000 for the next round.
        done += static_cast<size_t>(n);
        m_fdPos += static_cast<uint64_t>(n);
    }
}

void CFile::FlushWrites()
{
    if (m_mode != BufferMode::Writing)
        return;
    // Dropped before writing: a failure is reported once, and the bytes are
    // not written a second time by a later flush.
    const size_t length = m_bufLen;
    const uint64_t end = m_pos;
    m_mode = BufferMode::None;
    m_bufLen = 0;
    // SyncDescriptor aims at m_pos, so m_pos is lent the buffer's start for the write. With 500
    // bytes gathered from offset 1000 it goes from 1500 to 1000 and back to 1500.
    m_pos = m_bufStart;
    try
    {
        WriteDirect(m_buffer.get(), length);
    }
    catch (...)
    {
        m_pos = end;
        throw;
    }
    m_pos = end;
}

void CFile::DiscardBuffer()
{
    if (m_mode == BufferMode::Writing)
        FlushWrites();
    m_mode = BufferMode::None;
    m_bufLen = 0;
}

// The position does not move until Consume, and the returned pointer holds only until the buffer
// is refilled or reused.
const char* CFile::ReadSpan(size_t& available)
{
    CheckOpen();
    if (m_mode == BufferMode::Reading && m_pos >= m_bufStart && m_pos < m_bufStart + m_bufLen)
    {
        const size_t offset = static_cast<size_t>(m_pos - m_bufStart);
        available = m_bufLen - offset;
        return m_buffer.get() + offset;
    }
    DiscardBuffer();
    EnsureBuffer();
    m_bufStart = m_pos;
    // One read: on a pipe or terminal, what is there now is enough.
    SyncDescriptor();
    ssize_t n;
    do
        n = ::read(m_fd, m_buffer.get(), kBufferSize);
    while (n < 0 && errno == EINTR);
    if (n < 0)
    {
        m_fdPosKnown = false;
        ThrowErrno(errno);
    }
    m_fdPos += static_cast<uint64_t>(n);
    m_bufLen = static_cast<size_t>(n);
    // At the end of the file the mode stays None, so the next call asks the kernel again and sees
    // bytes added since.
    m_mode = n > 0 ? BufferMode::Reading : BufferMode::None;
    available = m_bufLen;
    return m_buffer.get();
}

// Returns less than count only when the file ends. Reading mode implies an open descriptor,
// because CloseDescriptor resets the mode, so the first path can do without CheckOpen.
UINT CFile::Read(void* buffer, UINT count)
{
    // The common case first: a field that lies whole in the read-ahead.
    if (m_mode == BufferMode::Reading && m_pos >= m_bufStart && m_pos - m_bufStart + count <= m_bufLen)
    {
        const char* from = m_buffer.get() + (m_pos - m_bufStart);
        // A constant length lets the compiler replace memcpy with a plain load and store; the
        // bytes copied are the same as in the default case.
        switch (count)
        {
        case 4: std::memcpy(buffer, from, 4); break;
        case 1: std::memcpy(buffer, from, 1); break;
        case 8: std::memcpy(buffer, from, 8); break;
        case 2: std::memcpy(buffer, from, 2); break;
        default: std::memcpy(buffer, from, count); break;
        }
        m_pos += count;
        return count;
    }
    CheckOpen();
    if (count == 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    if (m_mode == BufferMode::Reading && m_pos >= m_bufStart && m_pos < m_bufStart + m_bufLen)
    {
        const size_t offset = static_cast<size_t>(m_pos - m_bufStart);
        // With 10 bytes left in the buffer and 30 wanted, 10 are copied here and rest becomes 20.
        done = std::min<size_t>(m_bufLen - offset, count);
        std::memcpy(out, m_buffer.get() + offset, done);
        m_pos += done;
        if (done == count)
            return count;
    }
    DiscardBuffer();
    const size_t rest = count - done;
    if (rest >= kBufferSize)
    {
        // A large read goes straight into the caller's memory.
        const size_t n = ReadDirect(out + done, rest);
        m_pos += n;
        return static_cast<UINT>(done + n);
    }
    // Fill the buffer until it holds the rest of the request or the file ends.
    EnsureBuffer();
    m_bufStart = m_pos;
    SyncDescriptor();
    size_t filled = 0;
    while (filled < rest)
    {
        // Offers all the free room, not just the rest, so that the small reads that follow find
        // their bytes in memory.
        const ssize_t n = ::read(m_fd, m_buffer.get() + filled, kBufferSize - filled);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            m_fdPosKnown = false;
            m_bufLen = 0;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
        m_fdPos += static_cast<uint64_t>(n);
    }
    m_bufLen = filled;
    m_mode = filled > 0 ? BufferMode::Reading : BufferMode::None;
    const size_t n = std::min(filled, rest);
    std::memcpy(out + done, m_buffer.get(), n);
    m_pos += n;
    return static_cast<UINT>(done + n);
}

void CFile::Write(const void* buffer, UINT count)
{
    CheckOpen();
    if (m_readOnly)
        ThrowErrno(EBADF);
    if (count == 0)
        return;
    const auto* data = static_cast<const char*>(buffer);
    if (m_mode == BufferMode::Reading)
    {
        // The descriptor stands beyond m_pos after read-ahead; SyncDescriptor takes it back before
        // the new bytes go out.
        m_mode = BufferMode::None;
        m_bufLen = 0;
    }
    // With 65000 bytes gathered, 536 more fit exactly, while 1000 more would make 66000 and send
    // the 65000 out first.
    if (m_mode == BufferMode::Writing && m_bufLen + count > kBufferSize)
        FlushWrites();
    // Order is kept: Writing mode means at least one gathered byte, so a count this large has
    // already forced the flush above.
    if (count >= kBufferSize)
    {
        WriteDirect(data, count);
        m_pos += count;
        return;
    }
    EnsureBuffer();
    if (m_mode != BufferMode::Writing)
    {
        m_mode = BufferMode::Writing;
        m_bufStart = m_pos;
        m_bufLen = 0;
    }
    std::memcpy(m_buffer.get() + m_bufLen, data, count);
    m_bufLen += count;
    m_pos += count;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    CheckOpen();
    // Written first so that a seek from the end counts the pending bytes.
    FlushWrites();
    if (m_seekable && (from == begin || from == current))
    {
        LONGLONG target = offset;
        // A sum outside the signed 64-bit range is refused here, a negative one just below:
        // position 100 with offset -150 gives -50.
        if (from == current && __builtin_add_overflow(static_cast<LONGLONG>(m_pos), offset, &target))
            ThrowErrno(EINVAL);
        if (target < 0)
            ThrowErrno(EINVAL);
        const auto position = static_cast<uint64_t>(target);
        // The end of the range counts as inside; the next read finds nothing left there and
        // refills.
        if (m_mode == BufferMode::Reading && position >= m_bufStart && position <= m_bufStart + m_bufLen)
        {
            m_pos = position; // inside what was read ahead: no system call
            return position;
        }
        m_mode = BufferMode::None;
        m_bufLen = 0;
        // A position past the end is allowed, as lseek allows it; the
        // descriptor follows at the next read or write.
        m_pos = position;
        return position;
    }
    m_mode = BufferMode::None;
    m_bufLen = 0;
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (whence == SEEK_CUR)
        SyncDescriptor();
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        ThrowErrno(errno);
    m_pos = m_fdPos = static_cast<uint64_t>(pos);
    m_fdPosKnown = true;
    return m_pos;
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    return m_pos;
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat st
    {};
    if (::fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    uint64_t length = static_cast<uint64_t>(st.st_size);
    // Pending bytes count too: a file of 100 bytes with 20 gathered from offset 95 has length 115.
    if (m_mode == BufferMode::Writing)
        length = std::max<uint64_t>(length, m_bufStart + m_bufLen);
    return length;
}

void CFile::SetLength(ULONGLONG newLength)
{
    CheckOpen();
    // Read-ahead could hold bytes beyond the new end, and pending bytes written later could
    // lengthen the file again. The position stays where it is.
    DiscardBuffer();
    if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_fd < 0)
        return;
    FlushWrites();
    // EINVAL and EROFS are what fsync gives for a descriptor that cannot be synchronised, such as
    // a pipe, and are not raised.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

// Ignores the result of close, as it serves the destructor and paths that already carry an error.
// The file name and the buffer's memory are kept.
void CFile::CloseDescriptor() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_mode = BufferMode::None;
    m_bufLen = 0;
    m_pos = 0;
    m_fdPos = 0;
    m_fdPosKnown = true;
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    try
    {
        FlushWrites();
    }
    catch (...)
    {
        CloseDescriptor();
        throw;
    }
    int fd = m_fd;
    // With m_fd cleared, CloseDescriptor only resets the state. The descriptor is closed once, and
    // the object already counts as closed if the error is raised.
    m_fd = -1;
    CloseDescriptor();
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_fd < 0)
        return;
    try
    {
        FlushWrites();
    }
    catch (const CFileException&)
    {}
    CloseDescriptor();
}

CString CFile::GetFileName() const
{
    const std::string& p = m_strFileName.str();
    // Either slash separates, so a/b\c gives c; a path that ends in one gives an empty name.
    size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? CString(p) : CString(p.substr(slash + 1));
}

void CFile::Remove(const char* fileName)
{
    if (::unlink(fileName) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, fileName);
}

void CFile::Rename(const char* oldName, const char* newName)
{
    if (::rename(oldName, newName) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, oldName);
}

// --- CStdioFile -------------------------------------------------------------

BOOL CStdioFile::ReadString(CString& line)
{
    std::string out;
    bool any = false;
    for (;;)
    {
        size_t available = 0;
        const char* span = ReadSpan(available);
        if (available == 0)
            break;
        // Any byte makes a line, even a lone line end: a file of a, LF, LF, b gives "a", "" and
        // "b", then FALSE.
        any = true;
        const char* stop = std::find_if(span, span + available, [](char c) { return c == '\n' || c == '\r'; });
        out.append(span, static_cast<size_t>(stop - span));
        if (stop == span + available)
        {
            // No line end in this span, so the line runs on into the next buffer.
            Consume(available);
            continue;
        }
        Consume(static_cast<size_t>(stop - span) + 1);
        if (*stop == '\r')
        {
            // The LF of a CR LF may lie beyond the buffered bytes, so it is fetched through
            // ReadSpan and not read at stop[1].
            const char* next = ReadSpan(available);
            if (available > 0 && *next == '\n')
                Consume(1);
        }
        break;
    }
    line = out;
    return any ? TRUE : FALSE;
}

void CStdioFile::WriteString(const char* text)
{
    if (text)
        Write(text, static_cast<UINT>(std::strlen(text)));
}
