#pragma once
// File streams over the one opener (platform/win32/FileOpen.h): InFile,
// OutFile and InOutFile take the place of std::ifstream, std::ofstream and
// std::fstream with the same calls (a path and an open mode, open, is_open,
// close, and the stream's own reads, writes and seeks), so a reader keeps its
// code; what differs is that a name that is not a regular file is refused
// without blocking, and OpenError() tells why a stream did not open.
#include <filesystem>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <fstream>
#include <streambuf>
#include <string>

#include "platform/win32/FileOpen.h"

namespace Rux
{

namespace detail
{
// The buffers a stream reads and writes through, made before the stream that
// points at them (a base ahead of the stream's).
class FileStreamBuffers
{
protected:
    FileStreamBuffers() = default;
    ~FileStreamBuffers();

    // The buffer over the opened file on success, null (error filled) otherwise.
    std::streambuf* OpenBuffer(const std::string& path, std::ios::openmode mode);
    bool BufferOpen() const;
    // The descriptor of the opened file; -1 while none is open.
    int BufferDescriptor() const;
    // False when writing the pending bytes out or closing failed.
    bool CloseBuffer();

    // Stands for the file while none is open: every read and write fails.
    std::filebuf m_none;
    std::unique_ptr<std::filebuf> m_file;
    FileOpenError m_error;
};
} // namespace detail

template <class Stream, std::ios::openmode kDefault> class BasicFile : private detail::FileStreamBuffers, public Stream
{
public:
    BasicFile() : Stream(&m_none) {}
    explicit BasicFile(const std::string& path, std::ios::openmode mode = kDefault) : Stream(&m_none)
    {
        open(path, mode);
    }
    explicit BasicFile(const char* path, std::ios::openmode mode = kDefault)
        : BasicFile(std::string(path ? path : ""), mode)
    {}
    explicit BasicFile(const std::filesystem::path& path, std::ios::openmode mode = kDefault)
        : BasicFile(path.string(), mode)
    {}
    BasicFile(const BasicFile&) = delete;
    BasicFile& operator=(const BasicFile&) = delete;

    void open(const std::string& path, std::ios::openmode mode = kDefault)
    {
        if (std::streambuf* buffer = OpenBuffer(path, mode | kDefault))
        {
            this->rdbuf(buffer);
            this->clear();
        }
        else
        {
            this->rdbuf(&m_none);
            this->setstate(std::ios::failbit);
        }
    }
    void open(const char* path, std::ios::openmode mode = kDefault) { open(std::string(path ? path : ""), mode); }
    void open(const std::filesystem::path& path, std::ios::openmode mode = kDefault) { open(path.string(), mode); }
    bool is_open() const { return BufferOpen(); }
    // The open file's descriptor (-1 when none is open), for a writer that
    // must know how much of a write reached the file.
    int native_handle() const { return BufferDescriptor(); }
    void close()
    {
        if (!CloseBuffer())
            this->setstate(std::ios::failbit);
    }
    // Why the last open failed (Text gives "<path> is not a regular file (a FIFO)").
    const FileOpenError& OpenError() const { return m_error; }
};

using InFile = BasicFile<std::istream, std::ios::in>;
using OutFile = BasicFile<std::ostream, std::ios::out>;
using InOutFile = BasicFile<std::iostream, std::ios::openmode{}>;

} // namespace Rux
