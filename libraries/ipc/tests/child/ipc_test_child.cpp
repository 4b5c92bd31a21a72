// Helper process of the real-time channel tests: takes part in a lock or a
// buffer the way a module process does. Handshakes run over named events
// "<tag>_ready" (set by this process) and "<tag>_release" (set by the test).
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/NamedRWLock.h"
#include "platform/win32/NamedEvent.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using Rux::Win32::NamedEvent;

namespace
{

// Bounds every wait for the test: the lock request of the plain and hold commands, and the wait
// for the release event. If the test never sets that event, the helper still ends after 20 s.
constexpr DWORD kHandshakeMs = 20000;

// Exit code 64 keeps a malformed call apart from the outcomes a test checks: 1 for a refused try,
// 2 for a lock not obtained, 3 for an exception.
int Usage()
{
    std::fprintf(stderr, "usage: ipc_test_child shared|exclusive|hold-shared|hold-exclusive NAME TAG\n"
                         "       ipc_test_child try-shared|try-exclusive NAME TIMEOUT_MS TAG\n"
                         "       ipc_test_child grow BUFFER TAG\n");
    return 64;
}

// The time-out passes through unchanged. False means that nothing is held, so the caller must not
// reach Unlock.
bool Lock(Rux::NamedRWLock& lock, bool exclusive, DWORD timeout)
{
    return exclusive ? lock.LockExclusive(timeout) : lock.LockShared(timeout);
}

// Asks the lock for the mode it holds, so callers need not pass it. Anything not exclusive is
// released as shared, hence the lock must be held here.
void Unlock(Rux::NamedRWLock& lock)
{
    if (lock.IsExclusive())
        lock.UnlockExclusive();
    else
        lock.UnlockShared();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: rux_ipc_test_child COMMAND NAME TAG ...\n\nTest helper: takes part in a lock or a buffer "
                    "as a module process does.\n");
        return 0;
    }
    // The shortest commands take a name and a tag, which makes four entries with the program, so
    // argv[1] to argv[3] can be read below.
    if (argc < 4)
        return Usage();
    const std::string cmd = argv[1];
    const std::string name = argv[2];
    try
    {
        if (cmd == "shared" || cmd == "exclusive" || cmd == "hold-shared" || cmd == "hold-exclusive")
        {
            const std::string tag = argv[3];
            NamedEvent ready(tag + "_ready", true, false);
            NamedEvent release(tag + "_release", true, false);
            Rux::NamedRWLock lock(name);
            // A substring search, because "hold-exclusive" must match as well as "exclusive".
            const bool exclusive = cmd.find("exclusive") != std::string::npos;
            if (!Lock(lock, exclusive, kHandshakeMs))
                return 2;
            // Set only after the lock is granted: a test that sees this event knows the lock is
            // held.
            ready.Set();
            // True only for a command that begins with "hold". pause() returns after a handled
            // signal, which is why it sits in an endless loop.
            if (cmd.rfind("hold", 0) == 0)
            {
                for (;;)
                    pause(); // ends by SIGKILL while holding the lock
            }
            // The result is not looked at: the lock is given back after a time-out too.
            Rux::Win32::WaitForSingleObject(&release, kHandshakeMs);
            Unlock(lock);
            return 0;
        }
        if (cmd == "try-shared" || cmd == "try-exclusive")
        {
            // The time-out takes argv[3] here and moves the tag to argv[4], so one more argument
            // is needed.
            if (argc < 5)
                return Usage();
            const DWORD timeout = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
            const std::string tag = argv[4];
            NamedEvent start(tag + "_start", true, false);
            NamedEvent ready(tag + "_ready", true, false);
            NamedEvent release(tag + "_release", true, false);
            Rux::NamedRWLock lock(name);
            // Set before the attempt, while ready follows only on success. The test can thus tell
            // a helper that is about to wait from one that holds the lock.
            start.Set();
            if (!Lock(lock, cmd == "try-exclusive", timeout))
                return 1;
            ready.Set();
            Rux::Win32::WaitForSingleObject(&release, kHandshakeMs);
            Unlock(lock);
            return 0;
        }
        if (cmd == "grow")
        {
            const std::string tag = argv[3];
            NamedEvent ready(tag + "_ready", true, false);
            CIpcBuffer buffer(CString(name), 1);
            if (!buffer.Lock())
                return 2;
            const int types[] = {7};
            const int sizes[] = {256};
            const int records[] = {16};
            // The returned number counts from 1: WriteRecord takes it as it is, with record 1 as
            // the first, while the inner buffer counts from 0 and needs b - 1.
            const int b = buffer.AddBlocks(1, types, sizes, records);
            unsigned char rec[16];
            for (int i = 0; i < 16; ++i)
                rec[i] = static_cast<unsigned char>(0xA0 + i);
            buffer.WriteRecord(b, 1, rec);
            buffer.GetBuffer().SetRecordCount(static_cast<uint32_t>(b - 1), 1);
            // Released before ready is set, so the test can lock the buffer as soon as it sees the
            // event.
            buffer.Unlock();
            ready.Set();
            return 0;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "ipc_test_child: %s\n", e.what());
        return 3;
    }
    return Usage();
}
