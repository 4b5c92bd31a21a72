#pragma once
// A recording in progress claims its storage database's name, so that another
// Controller on the same project (its own named objects, the same folders)
// never offers to write over a file that is being recorded into.
//
// The claim is an open-file-description read lock on one byte of the file's
// folder, at an offset made from the file's name. It is taken on the folder,
// not on the file, because the recording replaces the file (its first epochs
// go to a new file renamed over the template): a lock on the file would go
// with the old one. It ends with the process that holds it, so a recording
// that crashed claims nothing, and it leaves nothing on disk.
#include <string>

namespace Rux::Database
{
class CRecordingClaim
{
public:
    CRecordingClaim() = default;
    CRecordingClaim(const CRecordingClaim&) = delete;
    CRecordingClaim& operator=(const CRecordingClaim&) = delete;
    ~CRecordingClaim() { Release(); }

    // Claims `path` (giving up what was claimed before); an empty path
    // claims nothing. False when the folder cannot be opened or locked.
    bool Hold(const std::string& path);
    void Release();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

// Whether a recording holds a claim on `path` (another Controller's, or one
// of this process's other than the caller's own).
bool IsBeingRecorded(const std::string& path);
} // namespace Rux::Database
