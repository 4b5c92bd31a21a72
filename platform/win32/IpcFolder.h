#pragma once
// The private folder that holds every named object of the user (mappings,
// events, mutexes) as a small file on tmpfs. The folder is the access control:
// it must be a real folder owned by the user and closed to everybody else.
#include <string>

namespace Rux::Win32
{

// The folder of the named objects: $RUX_IPC_DIR, else $XDG_RUNTIME_DIR/rux-ipc,
// else /dev/shm/rux-ipc-<uid> ($RUX_SHM_DIR, an absolute path, stands for
// /dev/shm here and below). Created with mode 0700 when missing; throws
// std::runtime_error when it is not the user's, is a link or is open to others.
// The first call for a folder also sweeps the objects that no live process holds.
std::string IpcFolder();

// A runtime folder of its own for a program started without the session's
// (XDG_RUNTIME_DIR unset: over ssh, in a container, under a service), so that
// the window system neither warns about it nor makes one in the temporary
// folder that stays behind. The named objects stay where they would be
// without it: that folder goes into RUX_IPC_DIR first, so that the program,
// the programs it starts and rux-remote from another terminal still meet. The
// folder made is private (0700, on tmpfs where there is one) and goes with
// the object; a session's own runtime folder is kept as it is.
class ScopedRuntimeFolder
{
public:
    ScopedRuntimeFolder();
    ~ScopedRuntimeFolder();
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;
    // The folder made; empty when the session had one (or none could be made).
    const std::string& Made() const { return m_made; }

private:
    std::string m_made;
};

// File name of a named object of a kind ("map", "evt", "mux", ...): the name is
// escaped so that it can neither leave the folder nor hide ('/', '.', '..' and
// all but plain letters, digits, '_' and '-' become %XX) and bounded in length
// (long names keep a prefix and a hash of the whole name).
std::string EscapeObjectName(const std::string& kind, const std::string& name);

// Full path of a named object in the folder.
std::string ObjectPath(const std::string& kind, const std::string& name);

// Removes the objects of the folder that no process holds open (left behind by
// processes that died) and temporary files older than a minute. Returns how
// many were removed.
int SweepStaleObjects(const std::string& folder);

} // namespace Rux::Win32
