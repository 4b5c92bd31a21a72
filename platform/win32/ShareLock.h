#pragma once
// File share modes on Linux. A program that opens a shared file for writing
// takes a whole-file exclusive advisory lock (flock) and holds it while the
// file is open; a program that wants to deny writers probes for that lock.
// Advisory locks bind only programs that follow this convention: others may
// still read and write the file.
#include <string>

namespace Rux
{

class ShareLock
{
public:
    ShareLock() = default;
    ~ShareLock() { Release(); }
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

    // Takes the writer's lock on the file; false when the file cannot be
    // opened or another writer holds it. A held lock is released first.
    bool AcquireForWriting(const std::string& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // True when the file can be opened for reading and writing and no writer
    // holds its lock.
    static bool CanOpenDenyingWriters(const std::string& path);

private:
    int m_fd = -1;
};

} // namespace Rux
