// The cross-process lock's record of its holders, as a process that died half
// way through a change (or a hostile one) could leave it: the shared count and
// the writer, turnstile and reader entries are arbitrary, the guard mutex and
// the magic stay as the lock made them. Shared and exclusive locks, taken
// without waiting, must check the entries against the living processes and
// never fault or hang.
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/NamedRWLock.h"

namespace
{
// The record's layout as the lock keeps it: four 32-bit words (the count of
// shared holds first), the guard, then the holder entries.
struct LockHoldersEntry
{
    int32_t pid;
    uint32_t count;
    uint64_t start;
};
struct LockHoldersRecord
{
    int32_t readerCount;
    uint32_t words[3];
    pthread_mutex_t guard;
    LockHoldersEntry holders[2 + 120];
};
static_assert(sizeof(LockHoldersEntry) == 16);
constexpr size_t kLockHoldersTable = offsetof(LockHoldersRecord, holders);

void LockHoldersPrivateFolder()
{
    static const RuxFuzzTempFolder folder("lock");
    static const bool configured = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)configured;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    LockHoldersPrivateFolder();
    const std::string name = "HOLDERS";
    Rux::RemoveNamedMapping(name + "_MEM1");
    try
    {
        Rux::NamedRWLock lock(name);
        {
            Rux::NamedMapping record(name + "_MEM1", 1, 0, nullptr);
            auto* bytes = static_cast<uint8_t*>(record.data());
            if (record.size() < sizeof(LockHoldersRecord))
                std::abort();
            std::memcpy(bytes, data, 4);
            std::memcpy(bytes + kLockHoldersTable, data + 4,
                        std::min(size - 4, sizeof(LockHoldersRecord) - kLockHoldersTable));
        }
        lock.GetSharedCount();
        lock.IsWriterQueued();
        if (lock.LockShared(0))
            lock.UnlockShared();
        if (lock.LockExclusive(0))
            lock.UnlockExclusive();
        if (lock.LockShared(0))
            lock.UnlockShared();
        lock.GetSharedCount();
    }
    catch (const std::exception&)
    {}
    return 0;
}
