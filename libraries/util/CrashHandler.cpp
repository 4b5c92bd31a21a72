#include "libraries/util/CrashHandler.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "platform/win32/KnownFolders.h"
#include "platform/win32/FileStream.h"

namespace
{

// ---- state prepared in advance (the handler only reads it) ----------------

char g_folder[1024];
char g_program_path[1024] = "Unknown";
char g_program_name[256] = "Unknown"; // with extension
char g_base_name[256] = "Unknown";    // without extension
char g_os_name[256];
char g_os_version[256];
int g_processors = 0;
long g_utc_offset = 0; // seconds east of UTC, taken at install
char g_exception_text[1024];

std::atomic<bool> g_once{true};
std::atomic<bool> g_full_dump{true};
std::atomic<bool> g_from_terminate{false};
std::atomic<pid_t> g_reporting_thread{0};
std::atomic<bool> g_installed{false};
std::terminate_handler g_previous_terminate = nullptr;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 128 * 1024;
alignas(16) char g_alt_stack[kAltStackSize];

char g_report[8192];
constexpr size_t kFlushAt = 7168;
constexpr size_t kPieceMax = 1024;

void CopyText(char* out, size_t capacity, const char* text)
{
    size_t n = strlen(text);
    if (n >= capacity)
        n = capacity - 1;
    memcpy(out, text, n);
    out[n] = '\0';
}

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

void WriteFd(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void DebugOutput(const char* text)
{
    WriteFd(2, text, strlen(text));
}

// Reads our own memory without faulting: the kernel reports a bad address.
bool SafeRead(void* out, uintptr_t address, size_t size)
{
    struct iovec local
    {
        out, size
    };
    struct iovec remote
    {
        reinterpret_cast<void*>(address), size
    };
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// ---- time without the C library's locks ------------------------------------

struct Civil
{
    int year, month, day, hour, minute, second;
};

Civil CivilFromSeconds(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    // Days to year, month, day in the proleptic Gregorian calendar.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return Civil{static_cast<int>(y),
                 static_cast<int>(m),
                 static_cast<int>(d),
                 static_cast<int>(rest / 3600),
                 static_cast<int>(rest % 3600 / 60),
                 static_cast<int>(rest % 60)};
}

Civil LocalNow()
{
    struct timespec now
    {};
    clock_gettime(CLOCK_REALTIME, &now);
    return CivilFromSeconds(now.tv_sec + g_utc_offset);
}

// The "%d/%d/%d %02d:%02d:%02d" form (month, day, year), with the two-second
// steps of the file-system time it always came through.
void DateTimeText(char* out, size_t capacity, int64_t utc_seconds)
{
    const Civil c = CivilFromSeconds(utc_seconds + g_utc_offset);
    Rux::crash::SafeFormat(out, capacity, "%d/%d/%d %02d:%02d:%02d", c.month, c.day, c.year, c.hour, c.minute,
                           c.second & ~1);
}

// ---- /proc/self/maps, read with plain system calls -------------------------

struct Mapping
{
    uintptr_t start = 0;
    uintptr_t end = 0;
    uintptr_t offset = 0;
    char perms[5] = {};
    const char* path = ""; // points into the reader's line buffer
};

uintptr_t ParseHex(const char*& p)
{
    uintptr_t v = 0;
    while (true)
    {
        char c = *p;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * 16 + static_cast<uintptr_t>(d);
        ++p;
    }
    return v;
}

bool ParseMapping(char* line, Mapping& m)
{
    const char* p = line;
    m.start = ParseHex(p);
    if (*p++ != '-')
        return false;
    m.end = ParseHex(p);
    if (*p++ != ' ')
        return false;
    for (int i = 0; i < 4 && *p; ++i)
        m.perms[i] = *p++;
    m.perms[4] = '\0';
    while (*p == ' ')
        ++p;
    m.offset = ParseHex(p);
    // device and inode
    for (int field = 0; field < 2; ++field)
    {
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ')
            ++p;
    }
    while (*p == ' ')
        ++p;
    m.path = p;
    return true;
}

// Calls visit(mapping) for each line; stops when it returns false.
template <class Visit> void ForEachMapping(Visit&& visit)
{
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[4096];
    char line[4096 + 64];
    size_t line_length = 0;
    bool go = true;
    while (go)
    {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && go; ++i)
        {
            if (buffer[i] != '\n')
            {
                if (line_length < sizeof line - 1)
                    line[line_length++] = buffer[i];
                continue;
            }
            line[line_length] = '\0';
            line_length = 0;
            Mapping m;
            if (ParseMapping(line, m))
                go = visit(m);
        }
    }
    close(fd);
}

// The path (or "") and end of the mapping that holds an address.
void FindMapping(uintptr_t address, char* path, size_t capacity, uintptr_t* end)
{
    if (path)
        path[0] = '\0';
    if (end)
        *end = 0;
    ForEachMapping([&](const Mapping& m) {
        if (address < m.start || address >= m.end)
            return true;
        if (path)
            CopyText(path, capacity, m.path);
        if (end)
            *end = m.end;
        return false;
    });
}

// ---- the signal side -------------------------------------------------------

void OnFault(int signal, siginfo_t* info, void* context)
{
    const pid_t self = CurrentThreadId();
    // The first faulting thread claims the report in one step, so that a
    // second thread faulting at the same moment cannot slip past the check
    // and end the process before the report is written.
    pid_t reporter = 0;
    if (!g_reporting_thread.compare_exchange_strong(reporter, self) && reporter != self)
    {
        // Another thread is writing the report: wait for the end it will bring,
        // rather than cutting its report short.
        while (true)
            pause();
    }
    CrashPointers pointers;
    pointers.signal = signal;
    pointers.info = info;
    pointers.context = context;
    CCrashHandler::HandleException(&pointers);

    // Leave by the signal's default action, which writes the core file.
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    // A fault repeats on return; a raised signal is raised again here.
    if (info == nullptr || info->si_code <= 0)
    {
        syscall(SYS_tgkill, getpid(), self, signal);
    }
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

void OnTerminate()
{
    // Not a signal handler: the exception's text can be read normally.
    const char* text = "unknown exception";
    std::string what;
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            what = e.what();
            text = what.c_str();
        }
        catch (...)
        {}
    }
    else
    {
        text = "terminate called without an active exception";
    }
    CopyText(g_exception_text, sizeof g_exception_text, text);
    g_from_terminate = true;
    abort();
}

void ReadOsTexts()
{
    struct utsname names
    {};
    if (uname(&names) == 0)
    {
        CopyText(g_os_name, sizeof g_os_name, names.sysname);
        std::string version = std::string(names.release) + " " + names.version;
        CopyText(g_os_version, sizeof g_os_version, version.c_str());
    }
    Rux::InFile release("/etc/os-release");
    std::string line;
    while (std::getline(release, line))
    {
        if (line.rfind("PRETTY_NAME=", 0) == 0)
        {
            std::string value = line.substr(12);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            CopyText(g_os_name, sizeof g_os_name, value.c_str());
        }
    }
}

void Prepare()
{
    const std::string path = Rux::platform::GetExecutablePath();
    if (!path.empty())
        CopyText(g_program_path, sizeof g_program_path, path.c_str());
    CopyText(g_program_name, sizeof g_program_name, GetProgramBaseName(false).c_str());
    CopyText(g_base_name, sizeof g_base_name, GetProgramBaseName(true).c_str());
    CopyText(g_folder, sizeof g_folder, GetCrashDumpFolder(false).c_str());
    ReadOsTexts();
    g_processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    time_t now = time(nullptr);
    struct tm local
    {};
    if (localtime_r(&now, &local))
        g_utc_offset = local.tm_gmtoff;
}

bool MakeFolders(const char* path)
{
    // Every missing level is made private to the user.
    char partial[1024];
    const size_t n = strlen(path);
    if (n == 0 || n >= sizeof partial)
        return false;
    for (size_t i = 1; i <= n; ++i)
    {
        if (path[i] == '/' || path[i] == '\0')
        {
            memcpy(partial, path, i);
            partial[i] = '\0';
            if (mkdir(partial, 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat info
    {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// ---- the formatter -----------------------------------------------------------

namespace Rux::crash
{

namespace
{
struct Sink
{
    char* out;
    size_t capacity;
    size_t length = 0;
    void Put(char c)
    {
        if (length + 1 < capacity)
            out[length] = c;
        ++length;
    }
};

void PutNumber(Sink& sink, unsigned long long value, bool negative, unsigned base, bool upper, int width, bool left,
               bool zero)
{
    char digits[32];
    int count = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do
    {
        digits[count++] = set[value % base];
        value /= base;
    } while (value);
    const int total = count + (negative ? 1 : 0);
    if (!left && !zero)
        for (int i = total; i < width; ++i)
            sink.Put(' ');
    if (negative)
        sink.Put('-');
    if (!left && zero)
        for (int i = total; i < width; ++i)
            sink.Put('0');
    while (count)
        sink.Put(digits[--count]);
    if (left)
        for (int i = total; i < width; ++i)
            sink.Put(' ');
}

size_t SafeFormatV(char* out, size_t capacity, const char* format, va_list args)
{
    Sink sink{out, capacity};
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
        {
            sink.Put(*p);
            continue;
        }
        ++p;
        if (*p == '%')
        {
            sink.Put('%');
            continue;
        }
        bool left = false, zero = false;
        for (;; ++p)
        {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        int longs = 0;
        bool size_length = false;
        while (*p == 'l')
        {
            ++longs;
            ++p;
        }
        if (*p == 'z')
        {
            size_length = true;
            ++p;
        }
        switch (*p)
        {
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s)
                s = "(null)";
            const int n = static_cast<int>(strlen(s));
            if (!left)
                for (int i = n; i < width; ++i)
                    sink.Put(' ');
            for (const char* c = s; *c; ++c)
                sink.Put(*c);
            if (left)
                for (int i = n; i < width; ++i)
                    sink.Put(' ');
            break;
        }
        case 'c': sink.Put(static_cast<char>(va_arg(args, int))); break;
        case 'd':
        case 'i': {
            long long v = size_length  ? static_cast<long long>(va_arg(args, ssize_t))
                          : longs >= 2 ? va_arg(args, long long)
                          : longs == 1 ? va_arg(args, long)
                                       : va_arg(args, int);
            const bool negative = v < 0;
            const unsigned long long magnitude =
                negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            PutNumber(sink, magnitude, negative, 10, false, width, left, zero);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v = size_length  ? va_arg(args, size_t)
                                   : longs >= 2 ? va_arg(args, unsigned long long)
                                   : longs == 1 ? va_arg(args, unsigned long)
                                                : va_arg(args, unsigned int);
            PutNumber(sink, v, false, *p == 'u' ? 10 : 16, *p == 'X', width, left, zero);
            break;
        }
        case 'p':
            PutNumber(sink, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, false, width, left, zero);
            break;
        case '\0': --p; break;
        default: sink.Put('%'); sink.Put(*p);
        }
    }
    if (capacity > 0)
        out[sink.length < capacity ? sink.length : capacity - 1] = '\0';
    return sink.length < capacity ? sink.length : capacity - 1;
}
} // namespace

size_t SafeFormat(char* out, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t n = SafeFormatV(out, capacity, format, args);
    va_end(args);
    return n;
}

void ReportWriter::Print(const char* format, ...)
{
    if (pending_ > kFlushAt)
        Flush();
    va_list args;
    va_start(args, format);
    pending_ += SafeFormatV(g_report + pending_, kPieceMax + 1, format, args);
    va_end(args);
}

void ReportWriter::Flush()
{
    if (pending_ > 0 && fd_ >= 0)
        WriteFd(fd_, g_report, pending_);
    pending_ = 0;
}

void WriteCodeBytes(ReportWriter& out, uintptr_t address)
{
    out.Print("\r\nBytes at CS:EIP:\r\n");
    for (uintptr_t i = 0; i < 16; ++i)
    {
        unsigned char byte = 0;
        if (SafeRead(&byte, address + i, 1))
        {
            out.Print("%02x ", byte);
        }
        else
        {
            out.Print("?? ");
        }
    }
}

void WriteStack(ReportWriter& out, uintptr_t address, uintptr_t top)
{
    out.Print("\r\n\r\nStack:\r\n");
    uintptr_t end = address + 12288;
    if (top < end)
        end = top;
    uintptr_t row = address;
    while (row + 4 <= end)
    {
        uint32_t words[4];
        int count = 0;
        for (; count < 4 && row + 4u * (count + 1) <= end; ++count)
        {
            if (!SafeRead(&words[count], row + 4u * count, 4))
            {
                out.Print("Exception encountered during stack dump.\r\n");
                return;
            }
        }
        out.Print("0x%016lx: ", static_cast<unsigned long>(row));
        for (int i = 0; i < 4; ++i)
        {
            if (i < count)
            {
                out.Print("%08x ", words[i]);
            }
            else
            {
                out.Print("         ");
            }
        }
        char text[17];
        memcpy(text, words, static_cast<size_t>(count) * 4);
        for (int i = 0; i < count * 4; ++i)
            if (text[i] < 0x20 || text[i] > 0x7E)
                text[i] = '.';
        text[count * 4] = '\0';
        out.Print("%s\r\n", text);
        row += 4u * static_cast<uintptr_t>(count);
    }
    out.Print("\r\n");
}

} // namespace Rux::crash

// ---- public operations -------------------------------------------------------

std::string GetProgramBaseName(bool strip_extension)
{
    std::string path = Rux::platform::GetExecutablePath();
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (strip_extension)
    {
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && dot > 0)
            name.resize(dot);
    }
    return name.empty() ? "Unknown" : name;
}

std::string GetCrashDumpFolder(bool create)
{
    std::string base;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, base, false))
        return {};
    const std::string folder = base + "/RUX/CrashDumps/" + GetProgramBaseName(false);
    if (create && !MakeFolders(folder.c_str()))
        return {};
    return folder;
}

std::string GetTimestampText()
{
    char text[32];
    const Civil c = LocalNow();
    Rux::crash::SafeFormat(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute,
                           c.second);
    return text;
}

uint32_t CrashExceptionCode(const CrashPointers* pointers)
{
    if (!pointers)
        return 0;
    const int code = pointers->info ? pointers->info->si_code : 0;
    switch (pointers->signal)
    {
    case SIGSEGV: {
        if (pointers->info && pointers->context)
        {
#if defined(__x86_64__)
            const auto* uc = static_cast<const ucontext_t*>(pointers->context);
            const uintptr_t sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
            const uintptr_t fault = reinterpret_cast<uintptr_t>(pointers->info->si_addr);
            if (fault + 65536 >= sp && fault <= sp + 65536)
                return 0xC00000FD;
#endif
        }
        return 0xC0000005;
    }
    case SIGBUS: return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGFPE:
        switch (code)
        {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGABRT: return g_from_terminate ? 0xE06D7363 : 0x40000015;
    default: return 0;
    }
}

const char* CrashExceptionDescription(uint32_t code)
{
    switch (code)
    {
    case 0x40010005: return "a Control-C";
    case 0x40010008: return "a Control-Break";
    case 0x80000002: return "a Datatype Misalignment";
    case 0x80000003: return "a Breakpoint";
    case 0xC0000005: return "an Access Violation";
    case 0xC0000006: return "an In Page Error";
    case 0xC0000017: return "a No Memory";
    case 0xC000001D: return "an Illegal Instruction";
    case 0xC0000025: return "a Noncontinuable Exception";
    case 0xC0000026: return "an Invalid Disposition";
    case 0xC000008C: return "a Array Bounds Exceeded";
    case 0xC000008D: return "a Float Denormal Operand";
    case 0xC000008E: return "a Float Divide by Zero";
    case 0xC000008F: return "a Float Inexact Result";
    case 0xC0000090: return "a Float Invalid Operation";
    case 0xC0000091: return "a Float Overflow";
    case 0xC0000092: return "a Float Stack Check";
    case 0xC0000093: return "a Float Underflow";
    case 0xC0000094: return "an Integer Divide by Zero";
    case 0xC0000095: return "an Integer Overflow";
    case 0xC0000096: return "a Privileged Instruction";
    case 0xC00000FD: return "a Stack Overflow";
    case 0xC0000142: return "a DLL Initialization Failed";
    case 0xE06D7363: return "a Microsoft C++ Exception";
    default: return "an Unknown exception type";
    }
}

void WriteMiniDump(const char* /*path*/, const CrashPointers* /*pointers*/, bool full)
{
    // The kernel writes the core file when the signal's default action ends the
    // process; here it is only allowed and sized.
    prctl(PR_SET_DUMPABLE, 1);
    struct rlimit limit
    {};
    if (getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur != limit.rlim_max)
    {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
    }
    int fd = open("/proc/self/coredump_filter", O_WRONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        // full: every kind of mapping; else anonymous memory and ELF headers.
        const char* filter = full ? "0x1ff" : "0x13";
        WriteFd(fd, filter, strlen(filter));
        close(fd);
    }
}

int WriteCrashLog(const char* path, const CrashPointers* pointers, const char* caller)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        DebugOutput("Error creating exception report\r\n");
        return 0;
    }
    using Rux::crash::ReportWriter;
    ReportWriter out(fd);
    const uint32_t code = CrashExceptionCode(pointers);
    const ucontext_t* uc = pointers ? static_cast<const ucontext_t*>(pointers->context) : nullptr;

    uintptr_t ip = 0, sp = 0;
    unsigned cs = 0, ss = 0;
#if defined(__x86_64__)
    if (uc)
    {
        ip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
        sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
        const auto segments = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_CSGSFS]);
        cs = static_cast<unsigned>(segments & 0xffff);
        ss = static_cast<unsigned>((segments >> 48) & 0xffff);
    }
#endif
    char module[1024] = "Unknown";
    if (uc)
    {
        FindMapping(ip, module, sizeof module, nullptr);
        if (module[0] != '/')
            CopyText(module, sizeof module, "Unknown");
    }
    out.Print("%s caused %s (0x%08x) \r\nin module %s at %04x:%016lx.\r\n\r\n", g_program_name,
              CrashExceptionDescription(code), code, module, cs, static_cast<unsigned long>(ip));
    out.Print("Exception handler called in %s.\r\n", caller ? caller : "");
    if (pointers && pointers->signal == SIGABRT && g_from_terminate && g_exception_text[0])
        out.Print("Exception text: %s\r\n", g_exception_text);

    // System information.
    {
        struct timespec now
        {};
        clock_gettime(CLOCK_REALTIME, &now);
        char when[64];
        DateTimeText(when, sizeof when, now.tv_sec);
        out.Print("Error occurred at %s.\r\n", when);
        out.Print("%s \r\n", g_program_path);
        out.Print("Operating system:  %s (%s).\r\n", g_os_name, g_os_version);
#if defined(__x86_64__)
        const int processor_type = 8664;
#else
        const int processor_type = 0;
#endif
        out.Print("%d processor(s), type %d.\r\n", g_processors, processor_type);
        struct sysinfo memory
        {};
        if (syscall(SYS_sysinfo, &memory) == 0)
        {
            const unsigned long long unit = memory.mem_unit ? memory.mem_unit : 1;
            const unsigned long long total = memory.totalram * unit;
            const unsigned long long available = (memory.freeram + memory.bufferram) * unit;
            const auto mib = [](unsigned long long bytes) { return static_cast<int>((bytes + 1048575) / 1048576); };
            const int load = total ? static_cast<int>((total - available) * 100 / total) : 0;
            // The user part of the address space: 47 bits on x86-64.
            const unsigned long long space = 1ULL << 47;
            unsigned long long used = 0;
            int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
            if (statm >= 0)
            {
                char text[64] = {};
                if (read(statm, text, sizeof text - 1) > 0)
                {
                    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
                        used = used * 10 + static_cast<unsigned>(*p - '0');
                }
                close(statm);
                used *= static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
            }
            out.Print("%d%% memory in use.\r\n", load);
            out.Print("%d MBytes physical memory.\r\n", mib(total));
            out.Print("%d MBytes physical memory free.\r\n", mib(available));
            out.Print("%d MBytes paging file.\r\n", mib(memory.totalswap * unit));
            out.Print("%d MBytes paging file free.\r\n", mib(memory.freeswap * unit));
            out.Print("%d MBytes user address space.\r\n", mib(space));
            out.Print("%d MBytes user address space free.\r\n", mib(space > used ? space - used : 0));
        }
    }

    if ((code == 0xC0000005 || code == 0xC00000FD) && pointers && pointers->info)
    {
        bool write_access = false;
#if defined(__x86_64__)
        if (uc)
            write_access = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#endif
        out.Print("%s location %016lx caused an access violation.\r\n", write_access ? "Write to" : "Read from",
                  reinterpret_cast<unsigned long>(pointers->info->si_addr));
    }

    if (uc)
    {
#if defined(__x86_64__)
        const greg_t* r = uc->uc_mcontext.gregs;
        auto u = [](greg_t v) { return static_cast<unsigned long>(v); };
        out.Print("\r\nContext:\r\n");
        out.Print("RDI:    0x%016lx  RSI: 0x%016lx  RAX:   0x%016lx\r\n", u(r[REG_RDI]), u(r[REG_RSI]), u(r[REG_RAX]));
        out.Print("RBX:    0x%016lx  RCX: 0x%016lx  RDX:   0x%016lx\r\n", u(r[REG_RBX]), u(r[REG_RCX]), u(r[REG_RDX]));
        out.Print("RIP:    0x%016lx  RBP: 0x%016lx  SegCs: 0x%08x\r\n", u(r[REG_RIP]), u(r[REG_RBP]), cs);
        out.Print("EFlags: 0x%08lx  RSP: 0x%016lx  SegSs: 0x%08x\r\n", u(r[REG_EFL]), u(r[REG_RSP]), ss);
        out.Print("R8:     0x%016lx  R9:  0x%016lx  R10:   0x%016lx\r\n", u(r[REG_R8]), u(r[REG_R9]), u(r[REG_R10]));
        out.Print("R11:    0x%016lx  R12: 0x%016lx  R13:   0x%016lx\r\n", u(r[REG_R11]), u(r[REG_R12]), u(r[REG_R13]));
        out.Print("R14:    0x%016lx  R15: 0x%016lx\r\n", u(r[REG_R14]), u(r[REG_R15]));
#else
        out.Print("\r\nContext:\r\n(not available on this processor)\r\n");
#endif
        Rux::crash::WriteCodeBytes(out, ip);
        uintptr_t top = 0;
        FindMapping(sp, nullptr, 0, &top);
        Rux::crash::WriteStack(out, sp, top);
    }

    // Module list: each ELF file mapped from its start, with the extent of its
    // consecutive mappings.
    {
        struct Module
        {
            char path[1024];
            uintptr_t base, end;
            bool open;
        };
        static Module current;
        current.open = false;
        int number = 0;
        auto write_module = [&](const Module& m) {
            char magic[4];
            if (!SafeRead(magic, m.base, 4) || memcmp(magic,
                                                      "\x7f"
                                                      "ELF",
                                                      4) != 0)
                return;
            struct stat info
            {};
            const bool have_file = stat(m.path, &info) == 0;
            char when[64] = "";
            if (have_file)
                DateTimeText(when, sizeof when, info.st_mtime);
            out.Print("Module %d\r\n", ++number);
            out.Print("%s\r\n", m.path);
            out.Print("Image Base: 0x%016lx  Image Size: 0x%08lx\r\n", static_cast<unsigned long>(m.base),
                      static_cast<unsigned long>(m.end - m.base));
            out.Print("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u,
                      have_file ? static_cast<unsigned>(info.st_mtime) : 0u);
            out.Print("File Size:  %-10lld  File Time:  %s\r\n", have_file ? static_cast<long long>(info.st_size) : 0LL,
                      when);
            out.Print("Version Information:\r\n");
            out.Print("   Company:    %s\r\n", "");
            out.Print("   Product:    %s\r\n", "");
            out.Print("   FileDesc:   %s\r\n", "");
            out.Print("   FileVer:    %d.%d.%d.%d\r\n", 0, 0, 0, 0);
            out.Print("   ProdVer:    %d.%d.%d.%d\r\n", 0, 0, 0, 0);
            out.Print("\r\n");
        };
        ForEachMapping([&](const Mapping& m) {
            if (current.open && strcmp(current.path, m.path) == 0)
            {
                current.end = m.end;
                return true;
            }
            if (current.open)
                write_module(current);
            current.open = false;
            if (m.path[0] == '/' && m.offset == 0)
            {
                CopyText(current.path, sizeof current.path, m.path);
                current.base = m.start;
                current.end = m.end;
                current.open = true;
            }
            return true;
        });
        if (current.open)
            write_module(current);
    }

    out.Print("\r\n===== [end of %s] =====\r\n", "crash log");
    out.Flush();
    fsync(fd);
    close(fd);
    return 0;
}

int CCrashHandler::HandleException(const CrashPointers* pointers)
{
    if (CrashExceptionCode(pointers) == 0xC00000FD)
        DebugOutput("A stack overflow occurred\n");
    return Handle(pointers);
}

int CCrashHandler::Handle(const CrashPointers* pointers)
{
    bool expected = true;
    if (!g_once.compare_exchange_strong(expected, false))
        return 0;
    g_reporting_thread = CurrentThreadId();
    if (g_folder[0])
        MakeFolders(g_folder);

    const Civil c = LocalNow();
    char stamp[32];
    Rux::crash::SafeFormat(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute,
                           c.second);
    char path[1400];
    Rux::crash::SafeFormat(path, sizeof path, "%s/MiniDump_%s_%s.dmp", g_folder, g_base_name, stamp);
    WriteMiniDump(path, pointers, false);
    Rux::crash::SafeFormat(path, sizeof path, "%s/CrashLog_%s_%s.txt", g_folder, g_base_name, stamp);
    WriteCrashLog(path, pointers, "CCrashHandler::Handle");
    if (g_full_dump)
    {
        Rux::crash::SafeFormat(path, sizeof path, "%s/FullDump_%s_%s.dmp", g_folder, g_base_name, stamp);
        WriteMiniDump(path, pointers, true);
    }
    g_reporting_thread = 0;
    return 0;
}

bool CCrashHandler::Install()
{
    Prepare();
    stack_t alt{};
    alt.ss_sp = g_alt_stack;
    alt.ss_size = kAltStackSize;
    sigaltstack(&alt, nullptr);
    bool ok = true;
    for (int signal : kSignals)
    {
        struct sigaction action
        {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    }
    if (!g_installed.exchange(true))
        g_previous_terminate = std::set_terminate(OnTerminate);
    return ok;
}

namespace
{
// A thread's own alternate stack, given back when the thread ends.
struct ThreadAltStack
{
    void* memory = nullptr;
    ~ThreadAltStack()
    {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, kAltStackSize);
    }
};
thread_local ThreadAltStack t_alt_stack;
} // namespace

bool CCrashHandler::PrepareThread()
{
    if (t_alt_stack.memory)
        return true;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t alt{};
    alt.ss_sp = memory;
    alt.ss_size = kAltStackSize;
    if (sigaltstack(&alt, nullptr) != 0)
    {
        munmap(memory, kAltStackSize);
        return false;
    }
    t_alt_stack.memory = memory;
    return true;
}

void CCrashHandler::Uninstall()
{
    for (int signal : kSignals)
    {
        struct sigaction action
        {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    if (g_installed.exchange(false))
        std::set_terminate(g_previous_terminate);
}

void CCrashHandler::SetFullDump(bool full)
{
    g_full_dump = full;
}

bool CCrashHandler::GetFullDump()
{
    return g_full_dump;
}
