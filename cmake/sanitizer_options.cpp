// The AddressSanitizer defaults of every program of the sanitizer build,
// linked into each executable (a flag ASAN_OPTIONS names still wins).
//
// intercept_tls_get_addr=0: on the first use of a loaded library's
// thread-local block in a thread, GCC 12's runtime takes a block that starts
// 16 bytes into a page for one laid out by a C library older than 2.25, and
// reads the two words before it as the block's start and size. The C
// library takes these blocks from malloc, so one starts there now and then
// (one in 128 for a block of up to 16 bytes), and the two words are the
// allocator's own chunk header: the leak check at exit then scans a wild
// range, its tracer faults ("Tracer caught signal 11") and the program fails
// once its work is done (SIGABRT with abort_on_error). Without the guess the
// leak check still follows the blocks, as allocations of the dynamic loader.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Leaks inside system libraries, never the project's (the fuzz runs have the
// same list in fuzz/lsan_system.supp), for every program of the build (one
// list: a program has one such function):
// - fontconfig keeps its configuration for the life of the process and frees
//   it only on a call that Qt does not make; how much of it is reported
//   depends on what its configuration parse met (seen with some temporary
//   folders and not others);
// - glibc keeps the LOCPATH search list of every locale it loads for the rest
//   of the process (the locale tests load one they compiled).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:__argz_add_sep\n";
}
