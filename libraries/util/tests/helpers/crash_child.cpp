// Child program for the crash tests: installs the crash handler and faults.
//   crash_child MODE [core] [mini]
// MODE: segv, fpe, abort, terminate, overflow, overflow-thread (the stack runs
// out in the main thread or in another), threads (two threads fault at once),
// twice (two reports asked for directly, then a real fault).
// Without "core" the core limit is set to 1 byte, which stops core files and
// core pipes alike;
// "mini" clears the full-dump switch.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "libraries/util/CrashHandler.h"

namespace
{
// Not null, so that the sanitizers let the store reach the processor.
volatile int* volatile g_bad = reinterpret_cast<volatile int*>(uintptr_t{64});

[[gnu::noinline]] void Fault()
{
    *g_bad = 42;
}

// Recurses until the stack runs out.
volatile bool g_never = false;

[[gnu::noinline]] int Recurse(int depth)
{
    if (g_never)
        return depth;
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + pad[0];
}

[[gnu::noinline]] int Divide(int a, int b)
{
#if defined(__x86_64__)
    asm volatile("cltd; idivl %[d]" : "+a"(a) : [d] "r"(b) : "edx", "cc");
    return a;
#else
    raise(SIGFPE);
    return a / (b + 1);
#endif
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: crash_child MODE [core] [mini]\n\nTest helper: installs the crash handler and faults as "
                    "MODE says.\n");
        return 0;
    }
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    bool core = false;
    for (int i = 2; i < argc; ++i)
    {
        if (strcmp(argv[i], "core") == 0)
            core = true;
        if (strcmp(argv[i], "mini") == 0)
            CCrashHandler::SetFullDump(false);
    }
    if (!core)
    {
        struct rlimit none
        {
            1, 1
        };
        setrlimit(RLIMIT_CORE, &none);
    }
    if (!CCrashHandler::Install())
        return 3;

    if (mode == "segv")
        Fault();
    if (mode == "fpe")
    {
        volatile int x = Divide(7, 0);
        (void)x;
    }
    if (mode == "abort")
        abort();
    if (mode == "terminate")
        throw std::runtime_error("boom: the survey line was empty");
    if (mode == "twice")
    {
        CCrashHandler::Handle(nullptr);
        sleep(1); // a second report would get a new time stamp
        CCrashHandler::Handle(nullptr);
        Fault();
    }
    if (mode == "overflow")
        Recurse(0);
    if (mode == "overflow-thread")
    {
        std::thread worker([] {
            CCrashHandler::PrepareThread();
            Recurse(0);
        });
        worker.join();
    }
    if (mode == "threads")
    {
        std::thread a(Fault);
        std::thread b(Fault);
        a.join();
        b.join();
    }
    return 0;
}
