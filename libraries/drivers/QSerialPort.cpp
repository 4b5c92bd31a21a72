/*
 * Drives one serial line through the Linux terminal interface while callers keep the Windows view
 * of it: COM numbers, parity and stop-bit codes, error bits. A COM number becomes a device node
 * through the registry table or, failing that, fixed ranges; Open locks that node, stores the
 * format in members and lets SetConfiguration apply it from there. ClearErrors derives the error
 * word by comparing the kernel's counters with those it kept from the call before. Close gives
 * back descriptor and events. Enumeration runs the mapping the other way, from table entries and
 * kernel devices to sorted numbers.
 */
#include "libraries/drivers/QSerialPort.h"

#include "libraries/core/QLog.h"
#include "platform/win32/Registry.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

int CQSerialPort::s_logLevel = 0;

namespace
{
// The port's messages, formatted from the fixed texts of this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string PortText(const char* format, const char* operation, int a, int b = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, operation, a, b);
    return text;
}
#pragma GCC diagnostic pop

// Writes device only on success, so the caller can try the next root with the same variable.
bool QueryPortTable(HKEY root, unsigned n, std::string& device)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, kSerialPortTableKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // One byte of the zeroed buffer is held back from the size passed, so the text ends with a
    // zero even if the stored value has none.
    char value[512] = {};
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    const std::string name = "COM" + std::to_string(n);
    // A value that is no string or does not begin with '/' counts as no entry, and the search goes
    // on.
    const bool found =
        RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ && value[0] == '/';
    RegCloseKey(key);
    if (found)
        device.assign(value, strnlen(value, sizeof value));
    return found;
}

// Default device families and the first COM number of each.
struct sPortFamily
{
    const char* prefix;
    unsigned first;
};
// The first numbers lie kFamilySize apart, so the ranges touch without overlapping; a family added
// here must keep that distance, or two devices would claim one COM number.
constexpr sPortFamily kPortFamilies[] = {{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}};
constexpr unsigned kFamilySize = 32;

// The result 0 marks a rate without a code here; SetConfiguration must refuse it, since 0 is also
// B0, which hangs up the line.
speed_t BaudCode(uint32_t baud)
{
    switch (baud)
    {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return 0;
    }
}
} // namespace

// The machine root wins over the user root, and both over the ranges. COM 40 without an entry lies
// in the ttyUSB range and gives 40 - 33 = 7, so /dev/ttyUSB7; COM 97 without one gives an empty
// string. Whether the node exists is not checked here.
std::string ComPortDevice(unsigned n)
{
    if (n < 1)
        return {};
    std::string device;
    if (QueryPortTable(HKEY_LOCAL_MACHINE, n, device) || QueryPortTable(HKEY_CURRENT_USER, n, device))
        return device;
    for (const sPortFamily& f : kPortFamilies)
        if (n >= f.first && n < f.first + kFamilySize)
            return std::string("/dev/") + f.prefix + std::to_string(n - f.first);
    return {};
}

CQSerialPort::CQSerialPort() = default;

CQSerialPort::~CQSerialPort()
{
    if (m_fd >= 0)
        Close();
}

void CQSerialPort::Report(int severity, const std::string& text) const
{
    const auto s = static_cast<QLog::eSeverity>(severity);
    if (s_logLevel > 0 && s_logLevel >= QLog::detail::RequiredLevel(s))
        QLog::LogAlwaysText(s, text);
}

// Finds, locks and configures the port in that order, so the line settings are not touched while
// another program holds the port.
bool CQSerialPort::Open(int port, uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits, bool overlapped)
{
    static const char* const op = "CQSerialPort::Open";
    // Must come before the members change: Close still needs the old port number for its messages
    // and the old m_overlapped for its delay.
    if (m_fd >= 0)
        Close();
    m_port = port;
    m_baud = baud;
    m_dataBits = dataBits;
    m_parity = parity;
    m_stopBits = stopBits;
    m_overlapped = overlapped;
    m_errors = 0;
    m_status = {};
    m_haveCounters = false;

    const std::string device = port > 0 ? ComPortDevice(static_cast<unsigned>(port)) : std::string();
    // O_NONBLOCK keeps the call from waiting for a carrier signal, O_NOCTTY keeps the line from
    // becoming the process's controlling terminal, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    int fd = device.empty() ? -1 : ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && !isatty(fd))
    {
        // A table entry that names a file is no port.
        ::close(fd);
        fd = -1;
    }
    // No sharing: an advisory lock against every process of the suite, and the
    // terminal's exclusive mode against any other program.
    if (fd >= 0 && (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0))
    {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
    {
        Report(QLog::Error, PortText("%s Port %d could not be opened.", op, port));
        return false;
    }
    m_fd = fd;
    if (!overlapped)
    {
        // Reads return at once with what is there (VMIN = VTIME = 0), so the
        // descriptor itself may block.
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    }
    Report(QLog::Info, PortText("%s Port %d was opened successfully.", op, port));
    // Stores the kernel's present error counts as the baseline, so errors counted before this
    // opening are not reported as new.
    ClearErrors();
    if (!SetConfiguration(0))
    {
        Report(QLog::Error, PortText("%s Port %d could not be configured.", op, port));
        return false;
    }
    if (overlapped)
    {
        for (int* event : {&m_readEvent, &m_writeEvent, &m_commEvent})
        {
            *event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (*event < 0)
            {
                // Saved first, since the close calls below may change errno.
                const int error = errno;
                for (int* e : {&m_readEvent, &m_writeEvent, &m_commEvent})
                    if (*e >= 0)
                        ::close(std::exchange(*e, -1));
                Report(QLog::Error, PortText("%s Error %d occurred while executing CreateEvent().", op, error));
                return false;
            }
        }
    }
    return true;
}

// Changes the settings the terminal has now and writes them back in one call. It needs an open
// port and the format members that Open fills; m_characterTime is renewed only after the line has
// accepted the format.
bool CQSerialPort::SetConfiguration(int dtrControl)
{
    static const char* const op = "CQSerialPort::SetConfiguration";
    if (m_fd < 0)
        return false;
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0)
    {
        Report(QLog::Error,
               PortText("%s Error %d occurred while executing GetCommState() on port %d.", op, errno, m_port));
        return false;
    }
    // Binary mode: no line editing, translation, echo or signals.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                          IXANY | IGNPAR);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The switches below only set bits, so the format left by the previous user of the line has to
    // be cleared first.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line, so a device that does not drive it can still be read.
    tio.c_cflag |= CREAD | CLOCAL;
    switch (m_dataBits)
    {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space). Codes
    // outside 1..4 leave parity off.
    switch (m_parity)
    {
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // With IGNPAR and PARMRK both off, a byte that fails the parity check is read as a zero byte
    // instead of being dropped.
    if (m_parity >= 1 && m_parity <= 4)
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    // One and a half stop bits exist only with 5 data bits, where CSTOPB gives them.
    if (m_stopBits == 1 || m_stopBits == 2)
        tio.c_cflag |= CSTOPB;
    // Time-outs: a read returns at once with what is there.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = BaudCode(m_baud);
    if (speed == 0 || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 ||
        tcsetattr(m_fd, TCSANOW, &tio) != 0)
    {
        // A rate without a code made no system call, so errno would say nothing about it.
        const int error = speed == 0 ? EINVAL : errno;
        Report(QLog::Error,
               PortText("%s Error %d occurred while executing SetCommState() on port %d.", op, error, m_port));
        return false;
    }
    // The line takes its format and time-outs in one change (a second change
    // right after the first is refused by some terminals); the time-outs are
    // then checked on their own.
    termios applied{};
    // tcsetattr succeeds if it could carry out even a part of the request, so the values are read
    // back.
    if (tcgetattr(m_fd, &applied) != 0 || applied.c_cc[VMIN] != 0 || applied.c_cc[VTIME] != 0)
    {
        Report(QLog::Error, PortText("%s Error %d occurred while executing SetCommTimeouts() on port %d.", op,
                                     errno ? errno : EIO, m_port));
        return false;
    }
    // DTR as asked, RTS on; a port without modem lines (a pseudo-terminal) has nothing to set.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    ioctl(m_fd, dtrControl ? TIOCMBIS : TIOCMBIC, &dtr);
    ioctl(m_fd, TIOCMBIS, &rts);
    // Seconds on the line for one character: start bit, data, parity and stop bits over the rate.
    // With 8 data bits, no parity and one stop bit that is 8 + 1 + 1 + 0 = 10 bits, at 9600 baud
    // about 1.04 ms.
    const double stop = m_stopBits == 1 ? 1.5 : (m_stopBits == 2 ? 2.0 : 1.0);
    const double parityBit = (m_parity >= 1 && m_parity <= 4) ? 1.0 : 0.0;
    m_characterTime = m_baud > 0 ? (m_dataBits + 1.0 + stop + parityBit) / m_baud : 0.0;
    return true;
}

// The kernel keeps running totals, not flags, so an error is a total that differs from the one
// stored before. If the framing count was 3 and is now 5, kErrorFrame is set; at the next call,
// still at 5, it is clear again. The first call after an opening has nothing to compare with and
// only stores.
void CQSerialPort::ClearErrors()
{
    static const char* const op = "CQSerialPort::ClearErrors";
    m_errors = 0;
    m_status = {};
    if (m_fd < 0)
        return;
    int queued = 0;
    if (ioctl(m_fd, FIONREAD, &queued) == 0)
        m_status.inQueue = static_cast<uint32_t>(std::max(queued, 0));
    if (ioctl(m_fd, TIOCOUTQ, &queued) == 0)
        m_status.outQueue = static_cast<uint32_t>(std::max(queued, 0));
    serial_icounter_struct counts{};
    if (ioctl(m_fd, TIOCGICOUNT, &counts) != 0)
    {
        // Pseudo-terminals and some adapters keep no line error counters: no errors to tell.
        if (errno != ENOTTY && errno != EINVAL)
            Report(QLog::Error,
                   PortText("%s Error %d occurred while executing ClearCommError() on port %d.", op, errno, m_port));
        return;
    }
    const int now[5] = {counts.brk, counts.frame, counts.buf_overrun, counts.overrun, counts.parity};
    if (m_haveCounters)
    {
        // The order must match that of now, since the index joins each count with its bit.
        const uint32_t bits[5] = {kErrorBreak, kErrorFrame, kErrorRxOverflow, kErrorOverrun, kErrorParity};
        for (int i = 0; i < 5; ++i)
            if (now[i] != m_counters[i])
                m_errors |= bits[i];
    }
    std::copy(std::begin(now), std::end(now), m_counters);
    m_haveCounters = true;
    ReportErrors();
}

void CQSerialPort::ReportErrors()
{
    static const char* const op = "CQSerialPort::ReportErrors";
    static const std::pair<uint32_t, const char*> kMessages[] = {
        {kErrorBreak, "%s Error 'The hardware detected a break condition' was detected on port %d."},
        {kErrorFrame, "%s Error 'The hardware detected a framing error' was detected on port %d."},
        {kErrorRxOverflow, "%s Error 'An input buffer overflow has occurred' was detected on port %d."},
        {kErrorIo, "%s Error 'An I/O error occurred during communications with the device' was detected on port %d."},
        {kErrorMode,
         "%s Error 'The requested mode is not supported, or the hComm parameter is invalid' was detected on port %d."},
        {kErrorOverrun, "%s Error 'A character-buffer overrun has occurred' was detected on port %d."},
        {kErrorParity, "%s Error 'The hardware detected a parity error' was detected on port %d."},
        {kErrorTxFull, "%s Error 'An output buffer overflow has occurred' was detected on port %d."},
    };
    for (const auto& [bit, message] : kMessages)
        if (m_errors & bit)
            Report(QLog::Error, PortText(message, op, m_port));
}

// Throws away bytes not yet sent or read; a caller that needs its data to reach the device must
// let the output queue drain first. For an overlapped port the call takes at least 200 ms.
bool CQSerialPort::Close()
{
    static const char* const op = "CQSerialPort::Close";
    if (m_fd < 0)
    {
        Report(QLog::Warning, PortText("%s Port %d could not be closed.", op, m_port));
        return false;
    }
    if (tcflush(m_fd, TCIOFLUSH) != 0)
        Report(QLog::Error, PortText("%s Error %d while while executing PurgeComm on port %d.", op, errno, m_port));
    if (m_overlapped)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // m_fd is -1 from here on, even if closing fails, so no later call can touch a number the
    // system may have given to another file.
    const int fd = std::exchange(m_fd, -1);
    flock(fd, LOCK_UN);
    if (::close(fd) != 0)
    {
        Report(QLog::Error, PortText("%s Error %d occurred while closing port %d.", op, errno, m_port));
        return false;
    }
    const std::pair<int*, const char*> events[] = {
        {&m_readEvent, "%s Error %d occurred while destroying the 'Read' event."},
        {&m_writeEvent, "%s Error %d occurred while destroying the 'Write' event."},
        {&m_commEvent, "%s Error %d occurred while destroying the 'Comm' event."},
    };
    // Events that were not made are -1 and are passed over, so ports without overlapped mode need
    // no case of their own.
    for (const auto& [event, message] : events)
        if (*event >= 0 && ::close(std::exchange(*event, -1)) != 0)
            Report(QLog::Error, PortText(message, op, errno));
    Report(QLog::Info, PortText("%s Port %d was closed successfully.", op, m_port));
    return true;
}

// A result of 0 means that nothing has arrived yet, be it through EAGAIN or through an empty line
// with VMIN and VTIME at 0.
int CQSerialPort::Read(void* data, int size)
{
    if (m_fd < 0 || size < 0)
        return -1;
    const ssize_t n = ::read(m_fd, data, static_cast<size_t>(size));
    if (n < 0)
        return errno == EAGAIN ? 0 : -1;
    return static_cast<int>(n);
}

// Fewer bytes than asked may be taken, so the caller has to compare the result with size and send
// the rest. A full queue gives 0 on a non-blocking descriptor.
int CQSerialPort::Write(const void* data, int size)
{
    if (m_fd < 0 || size < 0)
        return -1;
    const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
    if (n < 0)
        return errno == EAGAIN ? 0 : -1;
    return static_cast<int>(n);
}

std::vector<unsigned> ComPortNumbersOf(const std::vector<std::string>& names)
{
    std::vector<unsigned> numbers;
    for (const std::string& name : names)
    {
        // Leaves at most nine digits: 999999999 fits in 32 bits, so the conversion below can
        // neither throw nor lose anything.
        if (name.size() <= 3 || name.size() > 12)
            continue;
        if (strncasecmp(name.c_str(), "COM", 3) != 0)
            continue;
        if (!std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(static_cast<unsigned>(std::stoul(name.substr(3))));
    }
    return numbers;
}

// A port found both in the table and in the kernel's list is collected twice; sorting and removing
// repeats at the end leaves it once.
bool EnumerateComPorts(std::vector<unsigned>& ports)
{
    ports.clear();
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    // Table entries whose device exists.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, kSerialPortTableKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        for (DWORD i = 0;; ++i)
        {
            // The lengths are overwritten by each call and must start anew for every entry, hence
            // their place inside the loop.
            char name[64] = {};
            DWORD nameLength = sizeof name;
            char value[512] = {};
            DWORD size = sizeof value - 1;
            DWORD type = 0;
            if (RegEnumValue(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
                ERROR_SUCCESS)
                break;
            std::error_code ec;
            if (type == REG_SZ && fs::exists(value, ec))
                names.emplace_back(name);
        }
        RegCloseKey(key);
    }
    // Devices the kernel lists: serial ports with hardware behind them, and the
    // USB and modem-class adapters.
    std::error_code ec;
    // If the directory cannot be opened, ec takes the error and the loop has no entries; the ports
    // of the table remain.
    for (const fs::directory_entry& entry : fs::directory_iterator("/sys/class/tty", ec))
    {
        const std::string node = entry.path().filename().string();
        for (const sPortFamily& f : kPortFamilies)
        {
            // The digits test tells ttyS4 from names like ttySAC0 that share the prefix.
            const size_t prefix = std::strlen(f.prefix);
            if (node.size() <= prefix || node.compare(0, prefix, f.prefix) != 0 ||
                !std::all_of(node.begin() + long(prefix), node.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            const unsigned index = static_cast<unsigned>(std::stoul(node.substr(prefix)));
            std::error_code e2;
            // An index of 32 would leave the family's range: ttyUSB32 would become COM 65, the
            // number of ttyACM0.
            if (index >= kFamilySize || !fs::exists(entry.path() / "device", e2))
                continue;
            // Serial ports the kernel reserves without hardware report the type 0.
            if (Rux::InFile type(entry.path() / "type"); type)
            {
                // A device without a type file, or with one that holds no number, is kept.
                int code = -1;
                if (type >> code && code == 0)
                    continue;
            }
            const std::string com = "COM" + std::to_string(f.first + index);
            // The table may give this number to another device. If COM 33 is mapped to /dev/ttyS5,
            // opening it reaches ttyS5, so ttyUSB0 is not listed as COM 33.
            if (ComPortDevice(f.first + index) == "/dev/" + node)
                names.push_back(com);
        }
    }
    ports = ComPortNumbersOf(names);
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return true;
}
