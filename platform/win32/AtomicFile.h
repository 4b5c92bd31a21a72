#pragma once
// Saving a file so that a crash, a full disk or a failed write leaves either
// the old file or the complete new one under its name, never half of either.
// The new bytes go to a temporary file in the same folder; it is flushed to
// the disk, renamed over the old name, and the folder is flushed so that the
// rename itself survives a power cut. A path that is a symbolic link stays
// one: the file it points to is replaced, through a temporary file in that
// file's folder. Every file the program rewrites goes through here.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace Rux
{

// The steps of a save, in order; a failure before Rename leaves the old file.
enum class AtomicWriteStep
{
    Create, // the temporary file beside the target
    Write,  // the caller's bytes
    Sync,   // the temporary file to the disk
    Rename, // over the target
    SyncFolder,
};

// Hands the caller's bytes to the temporary file.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(int fd) : m_fd(fd) {}
    // False (errno kept) when the bytes could not all be written.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // The temporary file, open for reading and writing at offset 0, for
    // writers that seek or stream through a file object of their own. It stays
    // the helper's: never close it.
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
};

// Replaces the file at path with what produce writes. produce returning false
// abandons the save; an exception from it abandons the save and passes on.
// The new file keeps the access rights of the file it replaces (0644 for a new
// file). On failure error tells the cause (for a failure of produce without an
// errno, std::errc::io_error) and the temporary file is gone; before the
// rename the old file is untouched. A failure to flush the folder after the
// rename still reports false: the new file is in place but may not survive a
// power cut.
bool WriteFileAtomically(const std::string& path, const std::function<bool(AtomicFileWriter&)>& produce,
                         std::error_code* error = nullptr);
bool WriteFileAtomically(const std::string& path, std::string_view content, std::error_code* error = nullptr);

// How a save treats the file it replaces.
struct AtomicWriteOptions
{
    // A target that no one may write (no write bit in its mode) is left as
    // it is and the save fails with EACCES, for the root user too: the rename
    // would replace it, since only the folder's rights count for a rename.
    bool refuseReadOnlyTarget = false;
};
bool WriteFileAtomically(const std::string& path, std::string_view content, std::error_code* error,
                         const AtomicWriteOptions& options);

// Test support: makes the given step of every following save fail with err
// (0 clears it). Only the tests of the callers' failure paths use this; the
// sequence itself is the same with and without it.
void FailAtomicWriteStepForTest(AtomicWriteStep step, int err);

// Test support: called after each step of every following save has succeeded
// (Write: the caller's bytes are in the temporary file; Sync: they are on the
// disk; Rename: the new file is in place; SyncFolder: the rename is on the
// disk). Crash-injection tests end a child process there. Null clears it.
using AtomicWriteObserver = void (*)(AtomicWriteStep step);
void SetAtomicWriteObserverForTest(AtomicWriteObserver observer);

} // namespace Rux
