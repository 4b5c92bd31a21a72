// Loads the thread-local block library, makes the C library allocate its
// block in a chunk that starts 16 bytes into a page, optionally uses the
// block, then ends normally: the leak check at exit decides the exit code.
//   rux_tls_block_program <library> empty|holds|leaks
// empty: the block holds nothing; holds: it holds the only pointer to a heap
// object; leaks: besides, an object nothing points to is left behind.
// Prints "placed" when the block got the chunk. Needs the allocator to hand
// a freed chunk out again at once (ASan quarantine off).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void* volatile g_lost = nullptr;

__attribute__((noinline)) void LeaveALeak()
{
    g_lost = std::malloc(64);
    g_lost = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: rux_tls_block_program <library> empty|holds|leaks\n\nTest helper: the leak check at exit "
                    "over a thread-local block of the library.\n");
        return 0;
    }
    if (argc != 3)
        return 2;
    const std::string use = argv[2];
    void* library = ::dlopen(argv[1], RTLD_NOW);
    if (!library)
    {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    auto slotOf = reinterpret_cast<void** (*)()>(::dlsym(library, "ThreadLocalSlot"));
    if (!slotOf)
        return 2;
    // Chunks of the block's size class until one starts 16 bytes into a
    // page; that one is freed last, so the block's allocation takes it.
    std::vector<void*> held;
    held.reserve(1 << 16);
    void* chunk = nullptr;
    while (!chunk && held.size() < held.capacity())
    {
        void* p = std::malloc(sizeof(void*));
        if (reinterpret_cast<uintptr_t>(p) % 4096 == 16)
            chunk = p;
        else
            held.push_back(p);
    }
    std::free(chunk);
    void** slot = slotOf();
    for (void* p : held)
        std::free(p);
    if (use == "holds" || use == "leaks")
        *slot = std::malloc(64);
    if (use == "leaks")
        LeaveALeak();
    std::printf("%s\n", chunk && static_cast<void*>(slot) == chunk ? "placed" : "not placed");
    std::fflush(stdout);
    return 0;
}
