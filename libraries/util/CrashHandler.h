#pragma once
// Crash reports. On a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and
// std::terminate) the handler writes one text crash log into the program's
// crash folder under the user's local application data and then lets the
// process die by its signal with core dumps enabled, so that a core file takes
// the place of a memory dump. One report per process.
//
// Everything the handler needs is prepared by Install; the handler itself runs
// on an alternate signal stack and uses only async-signal-safe calls.
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the handler knows of a fault. signal 0 means a report asked for without
// a fault (no context).
struct CrashPointers
{
    int signal = 0;
    const siginfo_t* info = nullptr;
    const void* context = nullptr; // ucontext_t of the faulting thread
};

class CCrashHandler
{
public:
    // Prepares the crash folder (mode 0700) and the fixed texts, and installs the
    // signal handlers and the terminate handler. Safe to call more than once.
    static bool Install();
    // Gives the calling thread an alternate stack of its own, so that a stack
    // overflow in it is reported too (Install does this for its own thread).
    static bool PrepareThread();
    // Removes the signal handlers again (the default actions return).
    static void Uninstall();

    // When set (the default) the core file holds the whole memory, else only the
    // anonymous memory and the ELF headers.
    static void SetFullDump(bool full);
    static bool GetFullDump();

    // Entry of the fault handler: notes a stack overflow and writes the report.
    // Returns 0 (the fault continues to its default end).
    static int HandleException(const CrashPointers* pointers);
    // The report: the once rule, then the core-file settings and the crash log.
    static int Handle(const CrashPointers* pointers);
};

// The per-program crash folder: <local application data>/RUX/CrashDumps/<program
// file name>; made with mode 0700 when create is set. Empty when unknown.
std::string GetCrashDumpFolder(bool create);
// The program's file name, without its extension when strip_extension is set;
// "Unknown" when empty.
std::string GetProgramBaseName(bool strip_extension);
// The local time as "%04d%02d%02d-%02d%02d%02d".
std::string GetTimestampText();

// Sets what the core file of the coming fault holds and makes sure one is
// written (dumpable, core limit raised to the hard limit).
void WriteMiniDump(const char* path, const CrashPointers* pointers, bool full);
// Writes the crash log; returns 0.
int WriteCrashLog(const char* path, const CrashPointers* pointers, const char* caller);

// Exception code and description of a fault, in the program's long-standing
// numbering (0xC0000005 "an Access Violation" ...).
uint32_t CrashExceptionCode(const CrashPointers* pointers);
const char* CrashExceptionDescription(uint32_t code);

namespace Rux::crash
{
// The report buffer, exposed for tests: pieces are formatted into an 8192-byte
// buffer that is written out whenever more than 7168 bytes are pending.
class ReportWriter
{
public:
    explicit ReportWriter(int fd) : fd_(fd) {}
    ~ReportWriter() { Flush(); }
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Flush();

private:
    int fd_;
    size_t pending_ = 0;
};
// Writes the stack part for the memory from address to top (at most 12288
// bytes), reading it without faulting.
void WriteStack(ReportWriter& out, uintptr_t address, uintptr_t top);
// Writes the 16 code bytes at address, "?? " for each one that cannot be read.
void WriteCodeBytes(ReportWriter& out, uintptr_t address);
// The async-signal-safe formatter behind Print (%s %c %d %i %u %x %X %p with
// flags '-' '0', a width and the l/ll/z lengths); always zero-terminates.
size_t SafeFormat(char* out, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
} // namespace Rux::crash
