#pragma once
// The one process-wide log. An entry is formatted once and fanned out to the
// log file (time-stamped lines), the debugger output, the console, a message
// box and the entry signal. A level gate decides which severities are logged
// at all; sink flags decide which sinks exist; a per-entry mask keeps an entry
// away from single sinks.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "platform/win32/FileStream.h"

#define RUX_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))

// The state of one log file and its settings. QLog keeps one; the module debug
// log keeps more of the same type for its type logs.
class QLogStream : public Rux::OutFile
{
public:
    std::string path;
    std::string name;
    std::atomic<int> level{0};
    std::atomic<int> flags{0};
    std::atomic<int> defaultMask{0};
    std::atomic<int> timeDecimals{0};
    std::atomic<bool> localTime{true};
    std::atomic<bool> splitLines{true};

    QLogStream() = default;
    ~QLogStream() override;

    // Opens the file (creating missing folders) and writes the start banner;
    // does nothing when a file is already open or the path has no file name.
    void Open(const std::string& path, bool append);
    // Writes the stop banner and closes the file, when one is open.
    void Close();
    // Appends text (whole lines) to the open file. A disk that refuses it,
    // or takes only part of it, leaves the file with whole lines only: what
    // did not go in is kept (up to kMaxUnwritten bytes) and goes first at
    // the next write, once there is space again; what the bound drops is
    // counted and told in the file then. False while something waits.
    bool WriteWhole(const std::string& text);
    static constexpr size_t kMaxUnwritten = size_t(4) << 20;

    // The current time in the stream's zone (invalid when time stamps are off).
    CRUXTime CurrentTime() const;
    // "dd/mm/YYYY HH:MM:SS[.f] -> " of the given time with the stream's decimals;
    // empty when time stamps are off.
    std::string TimeStampText(const CRUXTime& time) const;

private:
    std::string m_unwritten;   // lines a full disk refused, in order
    size_t m_droppedLines = 0; // lines the bound above let go
};

namespace QLog
{
enum eSeverity : int
{
    Info = 0,
    Warning = 1,
    Error = 2,
    Fatal = 3,
    Debug = 4,
};

// Sink enable bits.
enum : int
{
    FlagFile = 1,
    FlagMessageBox = 2,
    FlagConsole = 4,
    FlagSignal = 8,
};

// Entry mask bits.
enum : int
{
    MaskMessageBox = 1,
    MaskConsole = 2,
    MaskNoFile = 4,
    MaskNoDebugger = 8,
    MaskNoSignal = 16,
};

// Listeners of log entries: time, severity and one line of text.
class EntrySignalType
{
public:
    using Slot = std::function<void(const CRUXTime&, eSeverity, const std::string&)>;

    class Connection
    {
    public:
        Connection() = default;
        void disconnect();
        bool connected() const;

    private:
        friend class EntrySignalType;
        Connection(EntrySignalType* signal, uint64_t id) : m_signal(signal), m_id(id) {}
        EntrySignalType* m_signal = nullptr;
        uint64_t m_id = 0;
    };

    // Disconnects when it goes out of scope.
    class ScopedConnection
    {
    public:
        ScopedConnection() = default;
        ScopedConnection(Connection c) : m_connection(c) {}
        ~ScopedConnection() { m_connection.disconnect(); }
        ScopedConnection(const ScopedConnection&) = delete;
        ScopedConnection& operator=(const ScopedConnection&) = delete;
        void disconnect() { m_connection.disconnect(); }

    private:
        Connection m_connection;
    };

    constexpr EntrySignalType() = default;
    Connection connect(Slot slot);
    void disconnect(const Connection& connection);
    // Calls every listener connected when the call starts, on this thread.
    void operator()(const CRUXTime& time, eSeverity severity, const std::string& text) const;
    size_t num_slots() const;

private:
    struct Entry
    {
        uint64_t id;
        // Held while the slot runs; disconnecting takes it, so that a listener
        // is never called after disconnect has returned.
        std::shared_ptr<std::recursive_mutex> running;
        std::shared_ptr<bool> connected;
        std::shared_ptr<Slot> slot;
    };
    mutable std::mutex m_lock;
    std::vector<Entry> m_slots;
    uint64_t m_nextId = 1;
};

extern constinit EntrySignalType EntrySignal;

namespace detail
{
extern std::atomic<int> g_level;
// Lowest level at which a severity passes the gate.
constexpr int RequiredLevel(int severity)
{
    return severity >= Debug ? 3 : (severity >= Error ? 1 : 2);
}
} // namespace detail

inline bool IsLogged(eSeverity severity)
{
    return detail::g_level.load(std::memory_order_relaxed) >= detail::RequiredLevel(severity);
}

void Log(eSeverity severity, const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
void Log(eSeverity severity, const wchar_t* format, ...);
void LogEx(int mask, eSeverity severity, const char* format, ...) RUX_PRINTF_FORMAT(3, 4);
void LogEx(int mask, eSeverity severity, const wchar_t* format, ...);
void LogAlways(eSeverity severity, const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
int LogAlways(eSeverity severity, const wchar_t* format, ...);
// Log a text as it stands (never used as a format): for text from outside.
void LogText(eSeverity severity, const std::string& text);
void LogTextEx(int mask, eSeverity severity, const std::string& text);
void LogAlwaysText(eSeverity severity, const std::string& text);
// Writes one entry to the sinks, without the level gate.
void Dispatch(int mask, eSeverity severity, const std::string& text);

void Configure(int level, int flags, int defaultMask, const char* path, bool append, int timeDecimals, bool localTime,
               bool splitLines);
void SetLogFile(const char* path, bool append);
void SetLogFile(const char16_t* path, bool append);
void SetName(const char* name);
void SetName(const char16_t* name);
void SetMessageBoxes(bool enable, bool openFile);
void EnableMessageBoxes(bool enable);
bool MessageBoxesEnabled();
int SetFlags(int flags);
int SetLevel(int level);
int SetDefaultMask(int mask);
int SetTimeDecimals(int decimals);
int GetFlags();
int GetLevel();
int GetDefaultMask();
int GetTimeDecimals();
int EnableTimeStamps(bool on);
bool HasTimeStamps();
void Shutdown();
std::string GetSeverityPrefix(eSeverity severity);
std::string GetMessageBoxCaption(eSeverity severity);
int GetMessageBoxIcon(eSeverity severity);
// The fallback log file: $LOCALAPPDATA/RUX/Logs or ./Logs, named after the program.
std::string GetDefaultLogFilePath();

// The process-wide stream and the lock that serialises its writers (for the
// module debug log, which writes into the main log file directly).
QLogStream& GetLogStream();
std::recursive_mutex& GetLock();

// How message boxes, the debugger output and the console are reached; the
// default message box does nothing but is replaced by the program at start-up.
struct Sinks
{
    std::function<void(const std::string& text, const std::string& caption, int icon)> messageBox;
    std::function<void(const std::string& line)> debugger;
    std::function<void(const std::string& line)> console;
};
// Installs sinks (empty members keep the defaults); returns the previous ones.
Sinks SetSinks(Sinks sinks);
} // namespace QLog
