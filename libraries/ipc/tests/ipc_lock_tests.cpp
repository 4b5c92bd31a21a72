// The cross-process reader/writer lock, with real helper processes.
#include "ipc_test_support.h"

#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/NamedRWLock.h"

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <atomic>
#include <thread>

using namespace IpcTest;
using Rux::NamedRWLock;

TEST(ipc_lock, TwoReaderProcessesHoldTheLockAtOnce)
{
    NamedRWLock lock("L_two");
    EXPECT_EQ(lock.GetSharedCount(), 0);
    Child a({"shared", "L_two", "two_a"});
    Child b({"shared", "L_two", "two_b"});
    ASSERT_TRUE(WaitFor("two_a"));
    ASSERT_TRUE(WaitFor("two_b"));
    EXPECT_EQ(lock.GetSharedCount(), 2);
    EXPECT_FALSE(lock.LockExclusive(50));
    EXPECT_FALSE(lock.IsWriterQueued()); // the failed writer left the turnstile
    Release("two_a");
    Release("two_b");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_EQ(lock.GetSharedCount(), 0);
    EXPECT_TRUE(lock.LockExclusive(0));
    lock.UnlockExclusive();
}

TEST(ipc_lock, WaitingWriterKeepsANewReaderOutUntilItsTimeout)
{
    NamedRWLock probe("L_turn");
    Child reader({"shared", "L_turn", "turn_r"});
    ASSERT_TRUE(WaitFor("turn_r"));
    Child writer({"try-exclusive", "L_turn", "10000", "turn_w"});
    ASSERT_TRUE(WaitFor("turn_w", "_start"));
    auto start = std::chrono::steady_clock::now();
    while (!probe.IsWriterQueued() && ElapsedMs(start) < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(probe.IsWriterQueued());

    // A third process cannot pass the waiting writer, and its time-out
    // leaves the lock as it was.
    start = std::chrono::steady_clock::now();
    Child late({"try-shared", "L_turn", "200", "turn_late"});
    EXPECT_EQ(late.Wait(), 1);
    EXPECT_GE(ElapsedMs(start), 195);
    EXPECT_EQ(probe.GetSharedCount(), 1);
    EXPECT_TRUE(probe.IsWriterQueued());

    Release("turn_r");
    EXPECT_EQ(reader.Wait(), 0);
    ASSERT_TRUE(WaitFor("turn_w")); // the writer gets in once the reader left
    EXPECT_EQ(probe.GetSharedCount(), 0);
    Release("turn_w");
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_FALSE(probe.IsWriterQueued());
}

TEST(ipc_lock, ExclusiveTimeoutAgainstAReaderLeavesTheTurnstileFree)
{
    NamedRWLock reader("L_to");
    NamedRWLock writer("L_to");
    NamedRWLock other("L_to");
    ASSERT_TRUE(reader.LockShared(0));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(writer.LockExclusive(100));
    const auto ms = ElapsedMs(start);
    EXPECT_GE(ms, 95);
    EXPECT_LT(ms, 1000);
    EXPECT_FALSE(writer.IsLocked());
    EXPECT_FALSE(writer.IsWriterQueued());
    EXPECT_TRUE(other.LockShared(0)); // readers still get in
    EXPECT_EQ(reader.GetSharedCount(), 2);
    other.UnlockShared();
    reader.UnlockShared();
}

TEST(ipc_lock, HoldStateBelongsToTheObject)
{
    NamedRWLock a("L_state");
    NamedRWLock b("L_state");
    EXPECT_EQ(a.GetHoldState(), NamedRWLock::NotHeld);
    ASSERT_TRUE(a.LockShared(0));
    EXPECT_TRUE(a.IsShared());
    EXPECT_FALSE(b.IsLocked());
    EXPECT_FALSE(a.LockShared(0));    // one hold per object
    EXPECT_FALSE(b.LockExclusive(0)); // own shared hold keeps a writer out
    a.UnlockExclusive();              // wrong mode: nothing happens
    EXPECT_TRUE(a.IsShared());
    a.UnlockShared();
    a.UnlockShared(); // nothing held: no-op
    EXPECT_EQ(a.GetSharedCount(), 0);
    ASSERT_TRUE(b.LockExclusive(0));
    EXPECT_TRUE(b.IsExclusive());
    EXPECT_EQ(b.GetHoldState(), NamedRWLock::HeldExclusive);
    EXPECT_FALSE(a.LockShared(10));
    b.UnlockExclusive();
    EXPECT_TRUE(a.LockShared(0));
    a.UnlockShared();
}

TEST(ipc_lock, GuardsGiveBackOnlyWhatTheyGot)
{
    NamedRWLock lock("L_guard");
    NamedRWLock writer("L_guard");
    {
        Rux::SharedLockGuard g1(lock, 0);
        EXPECT_TRUE(g1.IsLocked());
        EXPECT_EQ(lock.GetSharedCount(), 1);
        Rux::ExclusiveLockGuard g2(writer, 20);
        EXPECT_FALSE(g2); // timed out: its destructor gives nothing back
    }
    EXPECT_EQ(lock.GetSharedCount(), 0);
    {
        Rux::ExclusiveLockGuard g(writer, 0);
        EXPECT_TRUE(g);
        EXPECT_TRUE(writer.IsExclusive());
    }
    EXPECT_FALSE(writer.IsLocked());
    EXPECT_TRUE(lock.LockExclusive(0));
    lock.UnlockExclusive();
}

TEST(ipc_lock, InfiniteWaitEndsWhenTheHolderGivesBack)
{
    NamedRWLock holder("L_inf");
    ASSERT_TRUE(holder.LockExclusive(INFINITE));
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        NamedRWLock mine("L_inf");
        got = mine.LockShared(INFINITE);
        mine.UnlockShared();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(got.load());
    holder.UnlockExclusive();
    waiter.join();
    EXPECT_TRUE(got.load());
}

// A process killed while it holds the lock must not block the others for
// longer than the recovery time, whether or not its parent has reaped it.
TEST(ipc_lock, HoldOfAKilledProcessIsReclaimed)
{
    struct Case
    {
        const char* mode;
        bool reapFirst;
    };
    const Case cases[] = {
        {"hold-exclusive", false}, {"hold-shared", false}, {"hold-exclusive", true}, {"hold-shared", true}};
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + (c.reapFirst ? " reaped" : " zombie"));
        const std::string name = "L_dead" + std::to_string(n);
        const std::string tag = "dead" + std::to_string(n++);
        NamedRWLock lock(name);
        Child holder({c.mode, name, tag});
        ASSERT_TRUE(WaitFor(tag));
        EXPECT_FALSE(lock.LockExclusive(0));
        holder.Kill();
        if (c.reapFirst)
            holder.Wait();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it become a zombie
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(lock.LockExclusive(5000));
        const int64_t recovery = ElapsedMs(start);
        EXPECT_LT(recovery, 400);
        ::testing::Test::RecordProperty(std::string("recovery_ms_") + std::to_string(n), static_cast<int>(recovery));
        EXPECT_EQ(lock.GetSharedCount(), 0);
        lock.UnlockExclusive();
        // The lock works normally afterwards.
        NamedRWLock other(name);
        EXPECT_TRUE(other.LockShared(0));
        other.UnlockShared();
    }
}

// A child forked from a process that has held the lock is a process of its
// own: its holds are recorded under its identity, not its parent's, so they
// are reclaimed when it ends although the parent lives on.
TEST(ipc_lock, HoldOfAForkedChildIsItsOwn)
{
    NamedRWLock lock("L_fork");
    ASSERT_TRUE(lock.LockShared(0)); // the parent's identity is known before the fork
    lock.UnlockShared();
    const pid_t pid = fork();
    if (pid == 0)
    {
        NamedRWLock mine("L_fork");
        _exit(mine.LockShared(0) ? 0 : 1); // ends holding it
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lock.GetSharedCount(), 1);
    EXPECT_TRUE(lock.LockExclusive(2000));
    EXPECT_EQ(lock.GetSharedCount(), 0);
    lock.UnlockExclusive();
}

// The count of shared holds sits first in the record every process maps; one
// that died half way through a change, or wrote there, can leave it anything.
// A count at its limit is brought back in line with the holder entries before
// a shared hold counts on it, and giving the hold back leaves the lock free.
TEST(ipc_lock, SharedCountAtItsLimitIsBroughtBackInLine)
{
    for (const int32_t left : {INT32_MAX, -1, INT32_MIN})
    {
        SCOPED_TRACE(left);
        const std::string name = "L_count" + std::to_string(left);
        NamedRWLock lock(name);
        {
            Rux::NamedMapping record(name + "_MEM1", 1, 0, nullptr);
            std::memcpy(record.data(), &left, sizeof left);
        }
        ASSERT_TRUE(lock.LockShared(0));
        EXPECT_EQ(lock.GetSharedCount(), 1);
        lock.UnlockShared();
        EXPECT_EQ(lock.GetSharedCount(), 0);
        EXPECT_TRUE(lock.LockExclusive(0));
        lock.UnlockExclusive();
    }
}

// Threads of one process, each with its own lock object: writers change a
// plain structure, readers check it is never seen half-written (and the
// thread sanitizer checks the ordering).
TEST(ipc_lock, ThreadsSeeWritesOnlyWhole)
{
    struct Pair
    {
        long a = 0;
        long b = 0;
    } pair;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&] {
            NamedRWLock lock("L_threads");
            for (int i = 0; i < 300; ++i)
            {
                ASSERT_TRUE(lock.LockExclusive(10000));
                ++pair.a;
                std::this_thread::yield();
                ++pair.b;
                lock.UnlockExclusive();
            }
        });
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            NamedRWLock lock("L_threads");
            for (int i = 0; i < 300; ++i)
            {
                ASSERT_TRUE(lock.LockShared(10000));
                if (pair.a != pair.b)
                    ++torn;
                lock.UnlockShared();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(pair.a, 600);
}

namespace
{
// The lock's shared record as the lock lays it out: the count of shared holds,
// three words, the guard, the writer, the turnstile and the reader entries.
struct LockRecordEntry
{
    int32_t pid;
    uint32_t count;
    uint64_t start;
};
struct LockRecord
{
    int32_t readerCount;
    uint32_t words[3];
    pthread_mutex_t guard;
    LockRecordEntry writer, turnstile;
    LockRecordEntry readers[120];
};

// A living process other than this one (the one that started the tests) and
// its start time, as /proc gives them.
LockRecordEntry LivingOther(uint32_t count)
{
    const pid_t pid = getppid();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 20; ++i)
        fields >> field;
    return LockRecordEntry{int32_t(pid), count, std::stoull(field)};
}
} // namespace

// Every reader entry taken by a living process: entries that hold nothing are
// reused, while entries that all hold leave the new reader out and the record
// as it was.
TEST(ipc_lock, ReaderEntriesThatHoldNothingAreReusedWhenAllAreTaken)
{
    NamedRWLock lock("L_entries");
    Rux::NamedMapping mapping("L_entries_MEM1", 1, 0, nullptr);
    ASSERT_GE(mapping.size(), sizeof(LockRecord));
    auto* record = static_cast<LockRecord*>(mapping.data());

    for (LockRecordEntry& r : record->readers)
        r = LivingOther(0);
    ASSERT_TRUE(lock.LockShared(0));
    EXPECT_EQ(lock.GetSharedCount(), 1);
    lock.UnlockShared();
    EXPECT_EQ(lock.GetSharedCount(), 0);

    for (LockRecordEntry& r : record->readers)
        r = LivingOther(1);
    record->readerCount = 120;
    EXPECT_FALSE(lock.LockShared(0));
    EXPECT_EQ(lock.GetSharedCount(), 120);
    for (LockRecordEntry& r : record->readers)
        r = LockRecordEntry{};
    record->readerCount = 0;
}
