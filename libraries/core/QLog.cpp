#include "libraries/core/QLog.h"
#include "libraries/core/QLogConsole.h"
#include "platform/win32/Utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageBoxTerminal.h"

// ---------------------------------------------------------------------------
// Entry signal

namespace QLog
{
constinit EntrySignalType EntrySignal;

EntrySignalType::Connection EntrySignalType::connect(Slot slot)
{
    std::lock_guard lock(m_lock);
    const uint64_t id = m_nextId++;
    m_slots.push_back(Entry{id, std::make_shared<std::recursive_mutex>(), std::make_shared<bool>(true),
                            std::make_shared<Slot>(std::move(slot))});
    return Connection(this, id);
}

void EntrySignalType::disconnect(const Connection& connection)
{
    Entry removed{};
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
        {
            if (it->id == connection.m_id)
            {
                removed = *it;
                m_slots.erase(it);
                break;
            }
        }
    }
    if (removed.running)
    {
        // Waits for a call in progress on another thread; the same thread may
        // disconnect from within its own listener.
        std::lock_guard running(*removed.running);
        *removed.connected = false;
    }
}

void EntrySignalType::operator()(const CRUXTime& time, eSeverity severity, const std::string& text) const
{
    std::vector<Entry> slots;
    {
        std::lock_guard lock(m_lock);
        slots = m_slots;
    }
    for (const Entry& entry : slots)
    {
        std::lock_guard running(*entry.running);
        if (*entry.connected && *entry.slot)
            (*entry.slot)(time, severity, text);
    }
}

size_t EntrySignalType::num_slots() const
{
    std::lock_guard lock(m_lock);
    return m_slots.size();
}

void EntrySignalType::Connection::disconnect()
{
    if (m_signal)
    {
        m_signal->disconnect(*this);
        m_signal = nullptr;
    }
}

bool EntrySignalType::Connection::connected() const
{
    if (!m_signal)
        return false;
    std::lock_guard lock(m_signal->m_lock);
    for (const Entry& entry : m_signal->m_slots)
        if (entry.id == m_id)
            return true;
    return false;
}

namespace detail
{
std::atomic<int> g_level{0};
}
} // namespace QLog

// ---------------------------------------------------------------------------
// Log stream

namespace
{
// "dd/mm/YYYY". Written directly: it is part of every entry's time stamp, and
// a stream with a time facet costs more than the rest of the entry.
std::string DateText(const CRUXTime& time)
{
    int year = 0, month = 0, day = 0;
    time.GetDate(year, month, day);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return std::string(text, n > 0 ? size_t(n) : 0);
}

std::string StemOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}
} // namespace

QLogStream::~QLogStream()
{
    Close();
}

CRUXTime QLogStream::CurrentTime() const
{
    CRUXTime now;
    if (localTime)
        now.SetCurrentLocal();
    else
        now.SetCurrentUtc();
    return now;
}

std::string QLogStream::TimeStampText(const CRUXTime& time) const
{
    const int decimals = timeDecimals;
    if (decimals < 0 || !time.IsValid())
        return std::string();
    return DateText(time) + " " + time.TimeOfDayToString(decimals, ':') + " -> ";
}

void QLogStream::Open(const std::string& filePath, bool append)
{
    std::lock_guard lock(QLog::GetLock());
    if (is_open())
        return;
    const std::filesystem::path target(filePath);
    if (!target.has_filename())
        return;
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty())
    {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error))
        {
            std::filesystem::create_directories(folder, error);
            if (error || !std::filesystem::is_directory(folder, error))
                return;
        }
    }
    clear();
    open(filePath, append ? (std::ios::out | std::ios::app) : (std::ios::out | std::ios::trunc));
    if (!is_open())
        return;
    const CRUXTime now = CurrentTime();
    WriteWhole("\n" + std::string(80, '=') + "\n" + "===================== Logging Started " + DateText(now) + " " +
               now.TimeOfDayToString(0, ':') + " " + (localTime ? "LTZ" : "UTC") + " ==================\n\n");
}

void QLogStream::Close()
{
    std::lock_guard lock(QLog::GetLock());
    if (!is_open())
        return;
    const CRUXTime now = CurrentTime();
    WriteWhole("\n===================== Logging Stopped " + DateText(now) + " " + now.TimeOfDayToString(0, ':') +
               " ======================\n" + std::string(80, '=') + "\n\n");
    close();
    // What a full disk kept from this file is lost with it: the next file
    // starts afresh.
    m_unwritten.clear();
    m_droppedLines = 0;
}

namespace
{
// Writes bytes at the end of the file behind fd, whole lines only: a part of
// a line that a full disk cut is taken back out of the file. What went in
// is taken off the front of bytes; false when some of them did not.
bool AppendWholeLines(int fd, std::string& bytes)
{
    while (!bytes.empty())
    {
        struct stat before = {};
        if (::fstat(fd, &before) != 0)
            return false;
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (size_t(n) == bytes.size())
        {
            bytes.clear();
            return true;
        }
        const size_t lineEnd = bytes.rfind('\n', size_t(n) - 1);
        const size_t whole = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        if (whole < size_t(n))
        {
            const off_t end = before.st_size + off_t(whole);
            if (::ftruncate(fd, end) != 0 || ::lseek(fd, end, SEEK_SET) < 0)
                return false;
        }
        bytes.erase(0, whole);
        if (whole == 0)
            return false;
    }
    return true;
}
} // namespace

bool QLogStream::WriteWhole(const std::string& text)
{
    std::lock_guard lock(QLog::GetLock());
    const int fd = native_handle();
    if (fd < 0)
        return false;
    // Whatever went through the stream itself goes first, as it came first.
    flush();
    clear();
    if (m_unwritten.size() + text.size() <= kMaxUnwritten)
        m_unwritten.append(text);
    else
        m_droppedLines += size_t(std::count(text.begin(), text.end(), '\n'));
    if (!AppendWholeLines(fd, m_unwritten))
        return false;
    if (m_droppedLines > 0)
    {
        std::string told = "WARNING: " + std::to_string(m_droppedLines) +
                           " line(s) of the log could not be kept while its disk was full\n";
        if (!AppendWholeLines(fd, told))
            return false;
        m_droppedLines = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The process-wide log

namespace QLog
{
namespace
{
QLogStream& Stream()
{
    // The lock is made first, so it outlives the stream, whose destruction at
    // the end of the process writes the stop banner under it.
    GetLock();
    static QLogStream stream;
    return stream;
}

std::mutex g_sinksLock;
// Serialises the calls of the console and debugger sinks, which need not be
// thread-safe; the file write never waits on it.
std::recursive_mutex g_sinkCallLock;

// The installed sinks, replaced as a whole so that an entry takes a reference
// to them instead of copying three functions.
std::shared_ptr<const Sinks>& CurrentSinksPtr()
{
    static std::shared_ptr<const Sinks> sinks = std::make_shared<const Sinks>();
    return sinks;
}

std::shared_ptr<const Sinks> SnapshotSinks()
{
    std::lock_guard lock(g_sinksLock);
    return CurrentSinksPtr();
}

// Takes the file lock for one write. The holder only copies an entry into the
// stream and hands it to the kernel, so the lock is nearly always free within
// a few microseconds: spinning on it first spares a waiting real-time thread
// the sleep and wake-up of a blocking lock.
void LockForWrite(std::recursive_mutex& lock)
{
    for (int spin = 0; spin < 4000; ++spin)
    {
        if (lock.try_lock())
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
}

void DefaultMessageBox(const std::string& text, const std::string& caption, int icon)
{
    Rux::GetMessageBoxService()->Show(Rux::MessageBoxRequest{text, caption, MB_OK | static_cast<UINT>(icon)});
}

// The terminal's mode: every entry of the mask, or what the operator acts on.
std::atomic<bool> g_operatorConsole{false};

// Set on entries logged under the default mask (Log, LogText), so that the
// operator's terminal can tell them from entries logged for it; a bit no
// caller's mask has.
constexpr int MaskDefaultEntry = 1 << 30;

// A line that opens with the function that logged it ("CWorker::Start
// Started ...") without it, for the operator's terminal; other lines as
// they stand.
std::string_view WithoutFunctionName(std::string_view text)
{
    const size_t space = text.find(' ');
    const size_t scope = text.find("::");
    if (space == std::string_view::npos || scope == std::string_view::npos || scope == 0 || scope > space)
        return text;
    for (size_t i = 0; i < space; ++i)
    {
        const char c = text[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '~'))
            return text;
    }
    const std::string_view rest = text.substr(space + 1);
    return rest.empty() ? text : rest;
}

void DefaultConsole(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// Formats into a string of exactly the needed size.
std::string FormatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::string text(static_cast<size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
#pragma GCC diagnostic pop
    return text;
}

// Each wide unit is encoded on its own (a surrogate half gives three bytes).
std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
    {
        const uint32_t c = static_cast<uint32_t>(wc);
        Rux::append_utf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::string FormatWideV(const wchar_t* format, va_list args)
{
    std::vector<wchar_t> buffer(256);
    for (;;)
    {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0)
            return WideToUtf8(std::wstring(buffer.data(), static_cast<size_t>(n)));
        // vswprintf gives no size; grow until it fits (or give up on a bad format).
        if (buffer.size() >= (size_t(1) << 26))
            return std::string();
        buffer.resize(buffer.size() * 4);
    }
}

std::string Utf16ToUtf8(const char16_t* text)
{
    std::wstring wide;
    for (; *text; ++text)
        wide += static_cast<wchar_t>(*text);
    return WideToUtf8(wide);
}

const char* SeverityWord(int severity)
{
    switch (severity)
    {
    case Info: return "Info";
    case Warning: return "Warning";
    case Error: return "Error";
    case Fatal: return "Fatal";
    default: return "Debug";
    }
}

void SetLevelValue(int level)
{
    Stream().level = level;
    detail::g_level.store(level, std::memory_order_relaxed);
}

void LogAlwaysImpl(eSeverity severity, const std::string& text)
{
    std::lock_guard lock(GetLock());
    QLogStream& stream = Stream();
    const int flags = stream.flags;
    const int level = stream.level;
    stream.flags = flags | FlagFile;
    if (level < 1)
        SetLevelValue(1);
    if (!stream.is_open())
    {
        try
        {
            stream.Open(GetDefaultLogFilePath(), false);
        }
        catch (const std::exception&)
        {
            // No program location: the file sink stays silent.
        }
    }
    Dispatch(0, severity, text);
    stream.flags = flags;
    SetLevelValue(level);
}
} // namespace

QLogStream& GetLogStream()
{
    return Stream();
}

std::recursive_mutex& GetLock()
{
    static std::recursive_mutex lock;
    return lock;
}

Sinks SetSinks(Sinks sinks)
{
    std::lock_guard lock(g_sinksLock);
    std::shared_ptr<const Sinks>& current = CurrentSinksPtr();
    Sinks previous = *current;
    auto next = std::make_shared<Sinks>(previous);
    if (sinks.messageBox)
        next->messageBox = std::move(sinks.messageBox);
    if (sinks.debugger)
        next->debugger = std::move(sinks.debugger);
    if (sinks.console)
        next->console = std::move(sinks.console);
    current = std::move(next);
    return previous;
}

void Log(eSeverity severity, const char* format, ...)
{
    if (!IsLogged(severity) || !format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    Dispatch(Stream().defaultMask | MaskDefaultEntry, severity, text);
}

void Log(eSeverity severity, const wchar_t* format, ...)
{
    if (!IsLogged(severity) || !format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatWideV(format, args);
    va_end(args);
    Dispatch(Stream().defaultMask | MaskDefaultEntry, severity, text);
}

void LogEx(int mask, eSeverity severity, const char* format, ...)
{
    if (!IsLogged(severity) || !format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    Dispatch(mask, severity, text);
}

void LogEx(int mask, eSeverity severity, const wchar_t* format, ...)
{
    if (!IsLogged(severity) || !format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatWideV(format, args);
    va_end(args);
    Dispatch(mask, severity, text);
}

void LogAlways(eSeverity severity, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    LogAlwaysImpl(severity, text);
}

int LogAlways(eSeverity severity, const wchar_t* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    std::string text = FormatWideV(format, args);
    va_end(args);
    LogAlwaysImpl(severity, text);
    return 0;
}

void LogText(eSeverity severity, const std::string& text)
{
    if (IsLogged(severity))
        Dispatch(Stream().defaultMask | MaskDefaultEntry, severity, text);
}

void LogTextEx(int mask, eSeverity severity, const std::string& text)
{
    if (IsLogged(severity))
        Dispatch(mask, severity, text);
}

void LogAlwaysText(eSeverity severity, const std::string& text)
{
    LogAlwaysImpl(severity, text);
}

// The entry is formatted here, in the calling thread, without any lock; the
// listeners, console and debugger are called here too. Only the file write
// takes the log's lock, for as long as it takes to hand the finished lines to
// the kernel in one write, so that a thread never waits behind another's
// formatting and the lines of an entry stay together. Nothing is held back
// in memory: an entry is in the file when Dispatch returns, at a normal exit
// and after a crash alike.
void Dispatch(int mask, eSeverity severity, const std::string& text)
{
    QLogStream& stream = Stream();
    const int flags = stream.flags;

    // The message box blocks only this thread.
    bool boxOnTerminal = false;
    if ((mask & MaskMessageBox) && (flags & FlagMessageBox))
    {
        const std::string caption = GetMessageBoxCaption(severity);
        const int icon = GetMessageBoxIcon(severity);
        const std::shared_ptr<const Sinks> sinks = SnapshotSinks();
        if (sinks->messageBox)
            sinks->messageBox(text, caption, icon);
        else
        {
            const unsigned told = Rux::BoxesToldOnTerminal();
            DefaultMessageBox(text, caption, icon);
            boxOnTerminal = Rux::BoxesToldOnTerminal() != told;
        }
    }

    const bool toFile = !(mask & MaskNoFile) && (flags & FlagFile);
    const bool toSignal = !(mask & MaskNoSignal) && (flags & FlagSignal);
    // For the operator's terminal, an entry logged under the default mask
    // goes only when it is a warning or an error; one logged for the
    // terminal (its own mask) always goes.
    const bool operatorOnly = g_operatorConsole.load(std::memory_order_relaxed);
    const bool forOperator =
        !(mask & MaskDefaultEntry) || severity == Warning || severity == Error || severity == Fatal;
    bool toConsole = (mask & MaskConsole) && (flags & FlagConsole) && (!operatorOnly || forOperator);
    std::shared_ptr<const Sinks> sinks;
    if (toConsole || !(mask & MaskNoDebugger))
        sinks = SnapshotSinks();
    // A box the terminal has read already (no display) is not told there
    // again as a console line; a console of the program's own still gets it.
    if (toConsole && boxOnTerminal && !sinks->console)
        toConsole = false;
    const bool toDebugger = sinks && !(mask & MaskNoDebugger) && sinks->debugger;
    if (!toFile && !toSignal && !toConsole && !toDebugger)
        return;

    CRUXTime time;
    std::string stamp;
    if ((toFile || toSignal) && stream.timeDecimals >= 0)
    {
        time = stream.CurrentTime();
        stamp = stream.TimeStampText(time);
    }

    // The broken bar is a two-byte sequence in UTF-8 text; its second byte alone
    // also ends other letters (such as "\xC3\xA6"), so only the pair splits.
    static const std::string kBrokenBar = "\xC2\xA6";
    std::string separator;
    if (stream.splitLines)
        separator = text.find(kBrokenBar) != std::string::npos ? kBrokenBar : std::string("|");

    const std::string prefix = GetSeverityPrefix(severity);
    const size_t width = stamp.size();
    std::string block; // the entry's lines as they go into the file
    if (toFile)
        block.reserve(text.size() + 2 * (width + prefix.size() + 2));
    std::string line;
    bool first = true;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = separator.empty() ? std::string::npos : text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view segment(text.data() + start, end - start);
        start = end + (separator.empty() ? 1 : separator.size());
        if (segment.empty())
        {
            if (end == text.size())
                break;
            continue;
        }
        line.assign(prefix).append(segment).append(1, '\n');
        if (toConsole || toDebugger)
        {
            std::lock_guard calls(g_sinkCallLock);
            if (toConsole)
            {
                const std::string shown =
                    operatorOnly ? std::string(prefix).append(WithoutFunctionName(segment)).append(1, '\n') : line;
                if (sinks->console)
                    sinks->console(shown);
                else
                    DefaultConsole(shown);
            }
            if (toDebugger)
                sinks->debugger(line);
        }
        if (toSignal)
            EntrySignal(time, severity, std::string(segment));
        if (toFile)
        {
            // Continuation lines are indented to the width of the time stamp.
            const size_t lead = first ? width : 1;
            if (lead < width)
                block.append(width - lead, ' ');
            if (first)
                block.append(stamp);
            else
                block.append(1, ' ');
            block.append(1, ' ').append(line);
        }
        first = false;
        if (end == text.size())
            break;
    }
    if (block.empty())
        return;

    std::recursive_mutex& lock = GetLock();
    LockForWrite(lock);
    std::lock_guard held(lock, std::adopt_lock);
    // The file may have been closed or turned off since the flags were read.
    if (!stream.is_open() || !(stream.flags & FlagFile))
        return;
    stream.WriteWhole(block);
}

void Configure(int level, int flags, int defaultMask, const char* path, bool append, int timeDecimals, bool localTime,
               bool splitLines)
{
    std::lock_guard lock(GetLock());
    QLogStream& stream = Stream();
    SetLevelValue(level);
    stream.flags = flags;
    stream.defaultMask = defaultMask;
    if (timeDecimals != 0)
        stream.timeDecimals = timeDecimals;
    stream.localTime = localTime;
    stream.splitLines = splitLines;
    SetLogFile(path, append);
}

void SetLogFile(const char* path, bool append)
{
    if (!path)
        return;
    std::lock_guard lock(GetLock());
    QLogStream& stream = Stream();
    stream.path = path;
    if (stream.level != 0 && (stream.flags & FlagFile))
    {
        stream.Close();
        stream.Open(stream.path, append);
    }
    if (stream.name.empty())
        stream.name = StemOf(stream.path);
}

void SetLogFile(const char16_t* path, bool append)
{
    if (!path)
        return;
    SetLogFile(Utf16ToUtf8(path).c_str(), append);
}

void SetName(const char* name)
{
    if (!name)
        return;
    std::lock_guard lock(GetLock());
    Stream().name = name;
}

void SetName(const char16_t* name)
{
    if (!name)
        return;
    SetName(Utf16ToUtf8(name).c_str());
}

void SetMessageBoxes(bool enable, bool openFile)
{
    std::lock_guard lock(GetLock());
    QLogStream& stream = Stream();
    if (enable)
    {
        stream.flags = stream.flags | FlagMessageBox;
        return;
    }
    stream.flags = (stream.flags & ~FlagMessageBox) | FlagFile;
    if (openFile && !stream.is_open() && !stream.path.empty())
    {
        if (stream.level == 0)
            SetLevelValue(1);
        stream.Open(stream.path, true);
    }
}

void EnableMessageBoxes(bool enable)
{
    QLogStream& stream = Stream();
    if (enable)
        stream.flags |= FlagMessageBox;
    else
        stream.flags &= ~FlagMessageBox;
}

bool MessageBoxesEnabled()
{
    return (Stream().flags & FlagMessageBox) != 0;
}

int SetFlags(int flags)
{
    return Stream().flags.exchange(flags);
}

int SetLevel(int level)
{
    std::lock_guard lock(GetLock());
    const int previous = Stream().level;
    SetLevelValue(level);
    return previous;
}

bool SetOperatorConsole(bool on)
{
    return g_operatorConsole.exchange(on);
}

int SetDefaultMask(int mask)
{
    return Stream().defaultMask.exchange(mask);
}

int SetTimeDecimals(int decimals)
{
    return Stream().timeDecimals.exchange(decimals);
}

int GetFlags()
{
    return Stream().flags;
}

int GetLevel()
{
    return Stream().level;
}

int GetDefaultMask()
{
    return Stream().defaultMask;
}

int GetTimeDecimals()
{
    return Stream().timeDecimals;
}

int EnableTimeStamps(bool on)
{
    std::lock_guard lock(GetLock());
    QLogStream& stream = Stream();
    const int previous = stream.timeDecimals;
    if (on)
    {
        if (previous < 0)
            stream.timeDecimals = 0;
    }
    else
        stream.timeDecimals = -1;
    return previous;
}

bool HasTimeStamps()
{
    return Stream().timeDecimals >= 0;
}

void Shutdown()
{
    std::lock_guard lock(GetLock());
    QLogStream& stream = Stream();
    stream.Close();
    SetLevelValue(0);
    stream.flags = 0;
    stream.defaultMask = MaskNoFile | MaskNoDebugger;
}

std::string GetSeverityPrefix(eSeverity severity)
{
    switch (static_cast<int>(severity))
    {
    case Info: return "INFO   : ";
    case Warning: return "WARNING: ";
    case Error: return "ERROR  : ";
    case Fatal: return "FATAL  : ";
    default: return "DEBUG  : ";
    }
}

std::string GetMessageBoxCaption(eSeverity severity)
{
    std::string caption;
    {
        std::lock_guard lock(GetLock());
        caption = Stream().name;
    }
    // There is no foreground window title to fall back on here.
    if (!caption.empty())
        caption += " : ";
    return caption + SeverityWord(severity);
}

int GetMessageBoxIcon(eSeverity severity)
{
    switch (static_cast<int>(severity))
    {
    case Warning: return 0x30;
    case Error:
    case Fatal: return 0x10;
    default: return 0x40;
    }
}

std::string GetDefaultLogFilePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::filesystem::filesystem_error("cannot determine the program location", error);
    std::filesystem::path folder;
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local)
        folder = std::filesystem::path(local) / "RUX" / "Logs";
    else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folder = std::filesystem::path(data) / "RUX" / "Logs";
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".local" / "share" / "RUX" / "Logs";
    else
        folder = "Logs";
    std::filesystem::path name = program.filename();
    name.replace_extension(".log");
    return (folder / name).string();
}
} // namespace QLog
