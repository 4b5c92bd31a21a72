#pragma once
// The data files of geoid and level models as the evaluators read and write
// them: a file descriptor with positioned reads (pread, so a grid sampled from
// its file needs no seek state), the file's size for bounding header counts,
// and a file error that keeps path and cause instead of an exception; the
// error is shown through the message-box service.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/uio.h>

struct GeoidFileError
{
    std::string path;
    std::string cause;
    bool IsSet() const { return !cause.empty(); }
    // "<cause>: <path>"
    std::string Text() const;
};

// Shows the error through the message-box service, as the framework's file
// error message would.
void ShowGeoidFileError(const GeoidFileError& error);

class GeoidDataFile
{
public:
    enum Mode
    {
        ReadShared,    // reading; others may read
        ReadExclusive, // reading; others may not write (advisory)
        CreateNew,     // writing, created anew
    };
    GeoidDataFile() = default;
    ~GeoidDataFile();
    GeoidDataFile(const GeoidDataFile&) = delete;
    GeoidDataFile& operator=(const GeoidDataFile&) = delete;

    bool Open(const std::string& path, Mode mode, GeoidFileError* error);
    void Close();
    // Closes without reporting anything (the MFC abort).
    void Abort() { Close(); }
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    // The file's size in bytes (0 when closed).
    uint64_t Size() const;
    // Reads exactly n bytes at the offset; a short read is an end-of-file error.
    bool ReadAt(uint64_t offset, void* buffer, std::size_t n, GeoidFileError* error) const;
    // Reads up to n bytes at the offset; the count read, or -1 on an error.
    long ReadSome(uint64_t offset, void* buffer, std::size_t n, GeoidFileError* error) const;
    // Reads exactly the parts' lengths, one after another from the offset, each into its own
    // buffer, in as few calls as the system allows; a short read is an end-of-file error. The
    // parts are used up (a partial read moves them on).
    bool ReadScatteredAt(uint64_t offset, iovec* parts, int count, GeoidFileError* error) const;
    bool WriteAt(uint64_t offset, const void* buffer, std::size_t n, GeoidFileError* error);

private:
    int m_fd = -1;
    std::string m_path;
};
