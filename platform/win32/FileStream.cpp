#include "platform/win32/FileStream.h"

#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

namespace Rux::detail
{

FileStreamBuffers::~FileStreamBuffers() = default;

std::streambuf* FileStreamBuffers::OpenBuffer(const std::string& path, std::ios::openmode mode)
{
    const bool in = (mode & std::ios::in) != 0;
    const bool out = (mode & (std::ios::out | std::ios::app)) != 0;
    int flags = in && out ? O_RDWR : out ? O_WRONLY : O_RDONLY;
    if (out)
    {
        // As the standard's file streams: out alone (or with trunc) creates and
        // cuts, app appends, in|out opens an existing file as it is.
        if (mode & std::ios::app)
            flags |= O_CREAT | O_APPEND;
        else if (!in || (mode & std::ios::trunc))
            flags |= O_CREAT | O_TRUNC;
    }
    if (m_file)
        m_file->close();
    const int fd = OpenFile(path, flags, 0666, &m_error);
    if (fd < 0)
        return nullptr;
    std::ios::openmode bufferMode = mode & ~(std::ios::ate | std::ios::trunc);
    if (mode & std::ios::app)
        bufferMode &= ~std::ios::out;
    auto file = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, bufferMode);
    if (!file->is_open())
    {
        ::close(fd);
        m_error = FileOpenError{EINVAL, FileKind::Regular};
        return nullptr;
    }
    if ((mode & std::ios::ate) &&
        file->pubseekoff(0, std::ios::end, mode & (std::ios::in | std::ios::out)) == std::streampos(-1))
    {
        m_error = FileOpenError{errno ? errno : EIO, FileKind::Regular};
        return nullptr;
    }
    m_file = std::move(file);
    return m_file.get();
}

bool FileStreamBuffers::BufferOpen() const
{
    return m_file && m_file->is_open();
}

int FileStreamBuffers::BufferDescriptor() const
{
    return BufferOpen() ? static_cast<__gnu_cxx::stdio_filebuf<char>*>(m_file.get())->fd() : -1;
}

bool FileStreamBuffers::CloseBuffer()
{
    return m_file && m_file->close() != nullptr;
}

} // namespace Rux::detail
