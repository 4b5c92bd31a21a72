// Costs of the real-time channel primitives: the uncontended lock, and a
// round trip of the event handshake between two processes against a bare
// futex round trip between the same two processes (the physical floor).
//
// The program starts a copy of itself as the partner process
// ("--ipc-bench-partner events|futex"); it needs no arguments otherwise.
#include "libraries/ipc/NamedRWLock.h"
#include "platform/win32/Futex.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Rux::Win32;

namespace
{

// Words shared by the two processes of a ping-pong.
struct PingPong
{
    std::atomic<uint32_t> ping;
    std::atomic<uint32_t> pong;
    std::atomic<uint32_t> stop;
};

std::unique_ptr<SharedFile> OpenWords()
{
    return SharedFile::OpenOrCreate("map", "bench_pingpong_words", sizeof(PingPong));
}

PingPong* Words(SharedFile& f)
{
    return static_cast<PingPong*>(f.data());
}

pid_t StartPartner(const char* mode)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = '\0';
    char flag[] = "--ipc-bench-partner";
    std::string m = mode;
    char* argv[] = {self, flag, m.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

void StopPartner(pid_t pid, PingPong* w, NamedEvent* ping)
{
    w->stop.store(1);
    if (ping)
        ping->Set();
    w->ping.store(1);
    Futex::Wake(&w->ping, INT_MAX);
    int status = 0;
    waitpid(pid, &status, 0);
}

int RunPartner(const std::string& mode)
{
    auto file = OpenWords();
    PingPong* w = Words(*file);
    if (mode == "events")
    {
        NamedEvent ping("bench_ping", true, false);
        NamedEvent pong("bench_pong", true, false);
        for (;;)
        {
            WaitForSingleObject(&ping, INFINITE);
            ping.Reset();
            if (w->stop.load())
                return 0;
            pong.Set();
        }
    }
    for (;;)
    {
        while (w->ping.load(std::memory_order_acquire) == 0)
            Futex::Wait(&w->ping, 0, Futex::kInfinite);
        w->ping.store(0, std::memory_order_relaxed);
        if (w->stop.load())
            return 0;
        w->pong.store(1, std::memory_order_release);
        Futex::Wake(&w->pong, 1);
    }
}

void BM_LockSharedUnlock(benchmark::State& state)
{
    Rux::NamedRWLock lock("bench_lock_shared");
    for (auto _ : state)
    {
        lock.LockShared(0);
        lock.UnlockShared();
    }
}
BENCHMARK(BM_LockSharedUnlock);

void BM_LockExclusiveUnlock(benchmark::State& state)
{
    Rux::NamedRWLock lock("bench_lock_exclusive");
    for (auto _ : state)
    {
        lock.LockExclusive(0);
        lock.UnlockExclusive();
    }
}
BENCHMARK(BM_LockExclusiveUnlock);

// One iteration: set "ping", the partner wakes, resets it and sets "pong";
// we wake and reset "pong" (the manual-reset handshake of the modules).
void BM_EventPingPong(benchmark::State& state)
{
    auto file = OpenWords();
    PingPong* w = Words(*file);
    w->stop.store(0);
    NamedEvent ping("bench_ping", true, false);
    NamedEvent pong("bench_pong", true, false);
    pid_t partner = StartPartner("events");
    if (partner < 0)
    {
        state.SkipWithError("could not start the partner process");
        return;
    }
    for (auto _ : state)
    {
        ping.Set();
        WaitForSingleObject(&pong, INFINITE);
        pong.Reset();
    }
    StopPartner(partner, w, &ping);
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

// The same round trip on two bare futex words.
void BM_FutexPingPong(benchmark::State& state)
{
    auto file = OpenWords();
    PingPong* w = Words(*file);
    w->stop.store(0);
    w->ping.store(0);
    w->pong.store(0);
    pid_t partner = StartPartner("futex");
    if (partner < 0)
    {
        state.SkipWithError("could not start the partner process");
        return;
    }
    for (auto _ : state)
    {
        w->ping.store(1, std::memory_order_release);
        Futex::Wake(&w->ping, 1);
        while (w->pong.load(std::memory_order_acquire) == 0)
            Futex::Wait(&w->pong, 0, Futex::kInfinite);
        w->pong.store(0, std::memory_order_relaxed);
    }
    StopPartner(partner, w, nullptr);
}
BENCHMARK(BM_FutexPingPong)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--ipc-bench-partner") == 0)
        return RunPartner(argv[2]);
    // First, so that --help (which ends the program there) makes no folder.
    benchmark::Initialize(&argc, argv);
    // Objects of the benchmark live in a folder of their own unless one is given.
    std::string own;
    if (!std::getenv("RUX_IPC_DIR"))
    {
        char tmpl[] = "/tmp/rux-ipc-bench-XXXXXX";
        if (mkdtemp(tmpl))
        {
            own = tmpl;
            setenv("RUX_IPC_DIR", (own + "/objects").c_str(), 1);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!own.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(own, ec);
    }
    return 0;
}
