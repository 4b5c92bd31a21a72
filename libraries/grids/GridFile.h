#pragma once
// The file handle of a sounding grid, and windows over it. A window is a byte
// range of the same open file with its own start and position; partitions read
// and write their chunk through one. All windows share the grid's single
// descriptor and use positioned reads and writes, so a grid with a thousand
// loaded partitions still holds one descriptor.
//
// Share modes are advisory: a writer holds the exclusive whole-file lock of
// Rux::ShareLock for as long as the file is open, and a second writer is
// refused; a reader opens without a lock, since a writer shares reading.
#include "platform/mfc/Exception.h"

#include <cstdint>
#include <memory>
#include <string>

class CRUXGridFile
{
public:
    enum eAccess
    {
        modeRead = 1,
        modeReadWrite = 3,
    };
    enum eShare
    {
        shareDenyWrite = 1, // others may read: taken as the writer's lock
        shareDenyNone = 3,  // others may read and write
    };
    enum eDisposition
    {
        openExisting = 0,
        createAlways = 1,
    };
    enum eSeekOrigin
    {
        begin = 0,
        current = 1,
        end = 2,
    };
    struct sErrorInfo
    {
        long osError = 0;
        int cause = CFileException::none;
        std::string fileName;
    };

    CRUXGridFile() = default;
    CRUXGridFile(const CRUXGridFile&) = delete;
    CRUXGridFile& operator=(const CRUXGridFile&) = delete;
    virtual ~CRUXGridFile();

    bool Open(const std::string& path, int access, int share, int disposition, sErrorInfo* error = nullptr);
    // Closes this object's view of the file; the descriptor ends with its last window.
    void Close();
    void Abort();
    bool IsOpen() const { return m_handle != nullptr; }
    bool IsReadOnly() const { return (m_access & 2) == 0; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }

    // Bytes read at the current position (0 at the end of the file or window).
    uint32_t Read(void* buffer, uint32_t count);
    void Write(const void* buffer, uint32_t count);
    // The new position relative to the window start, or -1 (nothing moves) for a
    // target outside the window.
    int64_t Seek(int64_t offset, int origin);
    void SeekToBegin() { m_position = m_windowStart; }
    uint64_t SeekToEnd();
    uint64_t GetPosition() const { return m_position - m_windowStart; }
    uint64_t GetLength() const;
    void SetLength(uint64_t length);
    void Flush();

    // Positioned access relative to the window start; the current position is not used.
    uint32_t ReadAt(uint64_t offset, void* buffer, uint32_t count) const;
    void WriteAt(uint64_t offset, const void* buffer, uint32_t count);

    // A window over the same open file.
    virtual std::unique_ptr<CRUXGridFile> Duplicate(uint64_t windowStart, bool bounded, uint64_t windowLength) const;

private:
    struct Handle;
    uint64_t Limit(uint64_t offset, uint32_t& count) const;

    std::shared_ptr<Handle> m_handle;
    std::string m_path;
    uint64_t m_windowStart = 0;
    int m_access = 0;
    bool m_bounded = false;
    uint64_t m_windowLength = 0;
    uint64_t m_position = 0;
};
