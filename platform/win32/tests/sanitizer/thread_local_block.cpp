// A library with a thread-local block of its own. Loaded at run time, it
// gets its block from the C library's malloc on the first use in a thread.
extern "C" void** ThreadLocalSlot()
{
    thread_local void* slot = nullptr;
    return &slot;
}
