/*
 * Runs CQSerialPort against pseudo-terminal pairs instead of serial hardware. Tests that need a
 * line start socat, enter the near end's path in the registry port table under a COM number, and
 * open that number. The settings are then read back with stty on the open handle, and the port's
 * log messages are gathered through a signal handler. The registry roots have to be set before a
 * port is mapped, and the mapping has to exist before Open, which is given just the number.
 */
#include "libraries/drivers/QSerialPort.h"

#include "libraries/core/QLog.h"
#include "platform/win32/tests/folders_fixture.h"
#include "platform/win32/Process.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
bool HaveProgram(const char* path)
{
    return access(path, X_OK) == 0;
}

// Collects the log entries while the port's messages are switched on.
class PortMessages
{
public:
    PortMessages()
    {
        m_previousLevel = CQSerialPort::GetLogLevel();
        CQSerialPort::SetLogLevel(3);
        m_previousFlags = QLog::SetFlags(QLog::GetFlags() | QLog::FlagSignal);
        // The handler keeps a pointer to this object, so the object must stay in place until the
        // destructor disconnects it, which happens first there, while m_lines still exists.
        m_connection = QLog::EntrySignal.connect(
            [this](const CRUXTime&, QLog::eSeverity, const std::string& text) { m_lines.push_back(text); });
    }
    ~PortMessages()
    {
        m_connection.disconnect();
        CQSerialPort::SetLogLevel(m_previousLevel);
        QLog::SetFlags(m_previousFlags);
    }
    // Matches part of a line, and lines are not cleared between steps, so a hit may come from
    // anything logged since construction.
    bool Saw(const std::string& text) const
    {
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& line : m_lines)
            all += line + "\n";
        return all;
    }

private:
    int m_previousLevel = 0;
    int m_previousFlags = 0;
    QLog::EntrySignalType::Connection m_connection;
    std::vector<std::string> m_lines;
};

class SerialPortTest : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, Path("user.db"));
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, Path("machine.db"));
    }
    void TearDown() override
    {
        if (m_socat.Valid())
        {
            kill(m_socat.Pid(), SIGTERM);
            m_socat.Wait(5000);
        }
        TempTree::TearDown();
    }

    // Mapping the same number again replaces its path. A failed ASSERT returns from this helper
    // alone, and the calling test goes on.
    void MapPort(unsigned n, const std::string& device)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSerialPortTableKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr),
                  ERROR_SUCCESS);
        const std::string name = "COM" + std::to_string(n);
        // REG_SZ data is counted with its closing zero: "/dev/ttyUSB4" has 12 characters and is
        // stored as 13 bytes.
        ASSERT_EQ(RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                                static_cast<DWORD>(device.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // A pseudo-terminal pair joined by socat: "a" is the port, "b" its far end.
    bool StartLine()
    {
        if (m_socat.Valid())
        {
            kill(m_socat.Pid(), SIGTERM);
            m_socat.Wait(5000);
        }
        // Old links go first, since the loop below takes their presence as the sign that the new
        // socat is ready. Removing a name that does not exist is no error.
        std::filesystem::remove(Path("a"));
        std::filesystem::remove(Path("b"));
        Rux::SpawnOptions o;
        o.program = "/usr/bin/socat";
        o.args = {"pty,raw,echo=0,link=" + Path("a"), "pty,raw,echo=0,link=" + Path("b")};
        o.stdout_fd = Rux::kNullStream;
        o.stderr_fd = Rux::kNullStream;
        m_socat = Rux::Process::Spawn(o);
        // Spawn may return before socat has made its links, so both are polled for, 500 times 10
        // ms or about five seconds.
        for (int i = 0; i < 500; ++i)
        {
            if (std::filesystem::exists(Path("a")) && std::filesystem::exists(Path("b")))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Rux::Process m_socat;
};

// The words of "stty -a" on an open port ("speed 9600 baud;" gives "speed", "9600", "baud").
std::set<std::string> Stty(int fd)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    Rux::SpawnOptions o;
    o.program = "/bin/stty";
    o.args = {"-a"};
    // stty reports on the terminal at its standard input, so the port's handle goes there and the
    // opened line itself is queried.
    o.stdin_fd = fd;
    o.stdout_fd = out[1];
    Rux::Process p = Rux::Process::Spawn(o);
    // This process's copy of the write end has to be closed, or the read below would never see the
    // end of the output.
    close(out[1]);
    std::string text;
    char buffer[512];
    // Reading to the end comes before Wait, so stty cannot block on a full pipe while this side
    // waits for it to exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    p.Wait();
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.insert(word.back() == ';' ? word.substr(0, word.size() - 1) : word);
    return words;
}
} // namespace

TEST_F(SerialPortTest, LineToAnotherProgram)
{
    if (!HaveProgram("/usr/bin/socat") || !HaveProgram(RUX_SYSTEM_PYTHON3))
        GTEST_SKIP() << "socat and python3 with the serial module are installed by scripts/bootstrap";
    ASSERT_TRUE(StartLine());
    MapPort(150, Path("a"));
    EXPECT_EQ(ComPortDevice(150), Path("a"));

    PortMessages messages;
    CQSerialPort port;
    ASSERT_TRUE(port.Open(150, 9600, 8, 0, 0, false)) << messages.All();
    EXPECT_TRUE(messages.Saw("CQSerialPort::Open Port 150 was opened successfully."));
    // One start bit, 8 data bits and one stop bit make 10 bits, about 1.04 ms at 9600 baud.
    EXPECT_DOUBLE_EQ(port.GetCharacterTime(), 10.0 / 9600.0);

    // The line as the system sees it.
    const std::set<std::string> stty = Stty(port.GetHandle());
    for (const char* word : {"9600", "cs8", "-parenb", "-cstopb", "-icanon", "-echo", "-ixon", "-crtscts", "-opost"})
        EXPECT_EQ(stty.count(word), 1u) << word;

    // No sharing: a second open of the same port fails, with the port's message.
    CQSerialPort second;
    EXPECT_FALSE(second.Open(150, 9600, 8, 0, 0, false));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(messages.Saw("CQSerialPort::Open Port 150 could not be opened.")) << messages.All();

    // Bytes both ways with a python program at the far end.
    Rux::SpawnOptions o;
    o.program = RUX_SYSTEM_PYTHON3;
    o.args = {std::string(RUX_DRIVERS_SCRIPTS) + "/serial_peer.py", Path("b")};
    Rux::Process peer = Rux::Process::Spawn(o);
    std::string received;
    // Both read loops share this deadline, so the answer gets whatever the greeting left of the 20
    // seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until)
    {
        char buffer[64];
        // A result of 0 means no bytes yet, and one read may bring part of the line, so pieces are
        // gathered until the newline. A negative result ends the test before it is turned into a
        // size.
        const int n = port.Read(buffer, sizeof buffer);
        ASSERT_GE(n, 0);
        received.append(buffer, static_cast<size_t>(n));
        if (n == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(received, "hello from peer\n");
    ASSERT_EQ(port.Write("PING!", 5), 5);
    std::string answer;
    while (answer.size() < 5 && std::chrono::steady_clock::now() < until)
    {
        char buffer[8];
        const int n = port.Read(buffer, sizeof buffer);
        ASSERT_GE(n, 0);
        answer.append(buffer, static_cast<size_t>(n));
        if (n == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answer, "!GNIP");
    ASSERT_TRUE(peer.Wait(20000));
    EXPECT_EQ(peer.ExitCode().value_or(99), 0u);

    port.ClearErrors();
    EXPECT_EQ(port.GetErrorWord(), 0u);
    EXPECT_TRUE(port.Close());
    EXPECT_TRUE(messages.Saw("CQSerialPort::Close Port 150 was closed successfully."));
}

// Line formats as the system sees them, each on a fresh line.
TEST_F(SerialPortTest, LineFormats)
{
    if (!HaveProgram("/usr/bin/socat"))
        GTEST_SKIP() << "socat is installed by scripts/bootstrap";
    struct sCase
    {
        uint32_t baud;
        uint8_t bits, parity, stop;
        bool overlapped;
        std::vector<const char*> words;
        // Seconds per character: start, data, parity and stop bits over the rate. Stop codes 0, 1
        // and 2 count as 1, 1.5 and 2 bits, and a parity code other than 0 adds one bit. So 5 data
        // bits with parity 3 and stop 1 give 1 + 5 + 1 + 1.5 = 8.5 bits.
        double characterTime;
    };
    // A pseudo-terminal keeps 8 data bits without parity whatever it is told,
    // so the words checked here are those it does keep: rate, stop bits and
    // input parity checking.
    const sCase cases[] = {
        {9600, 8, 0, 0, false, {"9600", "-cstopb", "-inpck"}, 10.0 / 9600},
        {9600, 8, 2, 2, false, {"9600", "cstopb", "inpck"}, 12.0 / 9600},
        {19200, 7, 1, 0, true, {"19200", "-cstopb", "inpck"}, 10.0 / 19200},
        {115200, 5, 3, 1, false, {"115200", "cstopb", "inpck"}, 8.5 / 115200},
        {4800, 6, 4, 0, false, {"4800", "-cstopb", "inpck"}, 9.0 / 4800},
    };
    PortMessages messages;
    int n = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.baud);
        // A new terminal per case means that a setting left by the case before cannot satisfy a
        // check.
        ASSERT_TRUE(StartLine());
        MapPort(160, Path("a"));
        CQSerialPort port;
        ASSERT_TRUE(port.Open(160, c.baud, c.bits, c.parity, c.stop, c.overlapped)) << n << messages.All();
        EXPECT_DOUBLE_EQ(port.GetCharacterTime(), c.characterTime);
        const std::set<std::string> stty = Stty(port.GetHandle());
        for (const char* word : c.words)
            EXPECT_EQ(stty.count(word), 1u) << word;
        EXPECT_TRUE(port.Close());
        ++n;
    }
    // A rate the port cannot take fails the configuration; the port stays open
    // so that closing it releases the device.
    ASSERT_TRUE(StartLine());
    // Port 160 is still mapped from the loop, and StartLine has put a new terminal behind the same
    // link name.
    CQSerialPort odd;
    EXPECT_FALSE(odd.Open(160, 12345, 8, 0, 0, false));
    EXPECT_TRUE(
        messages.Saw("CQSerialPort::SetConfiguration Error 22 occurred while executing SetCommState() on port 160."));
    EXPECT_TRUE(messages.Saw("CQSerialPort::Open Port 160 could not be configured."));
    EXPECT_TRUE(odd.IsOpen());
    EXPECT_TRUE(odd.Close());
}

// The numbers fail for different reasons: 0 and -3 are no port numbers, 200 leads to a plain file,
// 201 to a missing path, and 97 has neither a table entry nor a default name. Here the port must
// not stay open, unlike after a failed configuration.
TEST_F(SerialPortTest, PortsThatCannotOpen)
{
    PortMessages messages;
    const std::string notATerminal = Path("plain.txt");
    std::ofstream(notATerminal) << "x";
    MapPort(200, notATerminal);
    MapPort(201, Path("missing"));
    for (int n : {0, -3, 200, 201, 97})
    {
        CQSerialPort port;
        EXPECT_FALSE(port.Open(n, 9600, 8, 0, 0, false)) << n;
        EXPECT_FALSE(port.IsOpen()) << n;
        EXPECT_TRUE(messages.Saw("CQSerialPort::Open Port " + std::to_string(n) + " could not be opened.")) << n;
    }
    CQSerialPort never;
    EXPECT_FALSE(never.Close());
    EXPECT_TRUE(messages.Saw("CQSerialPort::Close Port 0 could not be closed."));
    EXPECT_FALSE(never.SetConfiguration(0));
}

TEST_F(SerialPortTest, DeviceNamesAndNumbers)
{
    // COM counts in any letter case and must be followed by digits alone. The results keep the
    // input order and are not sorted.
    EXPECT_EQ(ComPortNumbersOf({"COM3", "com12", "COM1X", "COMA", "COM", "LPT1", "cOm7"}),
              (std::vector<unsigned>{3, 12, 7}));
    const std::pair<unsigned, const char*> defaults[] = {
        {1, "/dev/ttyS0"}, {32, "/dev/ttyS31"}, {33, "/dev/ttyUSB0"}, {65, "/dev/ttyACM0"}, {97, ""}, {0, ""}};
    for (const auto& [n, device] : defaults)
        EXPECT_EQ(ComPortDevice(n), device) << n;
    // A table entry goes before the default name, which for port 2 would be /dev/ttyS1.
    MapPort(2, "/dev/ttyUSB4");
    EXPECT_EQ(ComPortDevice(2), "/dev/ttyUSB4");

    // Listed ports exist: every table entry listed names an existing device.
    MapPort(120, Path("missing"));
    std::ofstream(Path("present")) << "";
    MapPort(121, Path("present"));
    // 999 is put in beforehand to show that old contents are dropped. Single ports are counted
    // below, so others found on the machine do not disturb the test.
    std::vector<unsigned> ports{999};
    ASSERT_TRUE(EnumerateComPorts(ports));
    EXPECT_EQ(std::count(ports.begin(), ports.end(), 120u), 0);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), 121u), 1);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), 999u), 0);
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
}
