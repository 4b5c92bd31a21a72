#pragma once
// The hold a controller keeps on the survey database it has open, so that a
// second controller opening the same file works on it read only.
//
// The hold is an advisory lock on the file itself (resolved to its canonical
// path), so two databases of the same name in different folders never keep
// each other out. It is an open-file-description record lock, which does not
// interact with the whole-file share locks the database object takes while it
// reads and saves: the document's own saves pass while it holds the file.
#include <string>

namespace Rux::App
{
class CDatabaseLock
{
public:
    CDatabaseLock() = default;
    ~CDatabaseLock() { Release(); }
    CDatabaseLock(const CDatabaseLock&) = delete;
    CDatabaseLock& operator=(const CDatabaseLock&) = delete;

    // Takes the hold without waiting. False when another holder has the file
    // (or it cannot be opened): the caller then works read only.
    bool Acquire(const std::string& path);
    // A save may have replaced the file by a new one: takes the hold on the
    // file now at the path.
    bool Renew();
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& CanonicalPath() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};
} // namespace Rux::App
