#include "platform/mfc/File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CFile::ThrowErrno(int err) const
{
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName.GetString());
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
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
    int fd = ::open(fileName, flags, 0666);
    if (fd < 0)
    {
        int err = errno;
        if (error)
            *error = CFileException(CFileException::OsErrorToException(err), err, m_strFileName.str());
        return FALSE;
    }
    m_fd = fd;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
    if (count == 0)
        return 0;
    UINT done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count)
    {
        ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
    off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.GetString());
    if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_fd < 0)
        return;
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const
{
    const std::string& p = m_strFileName.str();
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

bool CStdioFile::FillBuffer()
{
    if (m_bufferPos < m_buffer.size())
        return true;
    m_buffer.resize(4096);
    UINT n = CFile::Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    m_buffer.resize(n);
    m_bufferPos = 0;
    return n > 0;
}

BOOL CStdioFile::ReadString(CString& line)
{
    std::string out;
    bool any = false;
    while (FillBuffer())
    {
        any = true;
        char c = m_buffer[m_bufferPos++];
        if (c == '\n')
            break;
        if (c == '\r')
        {
            if (FillBuffer() && m_buffer[m_bufferPos] == '\n')
                ++m_bufferPos;
            break;
        }
        out += c;
    }
    line = out;
    return any ? TRUE : FALSE;
}

void CStdioFile::WriteString(const char* text)
{
    if (text)
        Write(text, static_cast<UINT>(std::strlen(text)));
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    size_t buffered = m_buffer.size() - m_bufferPos;
    if (buffered > 0)
    {
        size_t n = std::min<size_t>(buffered, count);
        std::memcpy(p, m_buffer.data() + m_bufferPos, n);
        m_bufferPos += n;
        done = static_cast<UINT>(n);
    }
    if (done < count)
        done += CFile::Read(p + done, count - done);
    return done;
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    if (from == current)
        offset -= static_cast<LONGLONG>(m_buffer.size() - m_bufferPos);
    m_buffer.clear();
    m_bufferPos = 0;
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const
{
    return CFile::GetPosition() - (m_buffer.size() - m_bufferPos);
}

void CStdioFile::Close()
{
    m_buffer.clear();
    m_bufferPos = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_buffer.clear();
    m_bufferPos = 0;
    CFile::Abort();
}
