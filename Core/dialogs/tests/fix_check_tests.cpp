/*
 * Checks which fix definitions are accepted when the port check runs against a real terminal. The
 * fixture creates a pseudo-terminal and enters its path as COM171 in a registry file of its own;
 * the test then locks or frees that terminal from case to case. Finally it compares the terminal's
 * line settings with those read at the start.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/FixSettingsCheck.h"
#include "libraries/drivers/QSerialPort.h"
#include "platform/win32/Registry.h"

namespace
{
// A pseudo-terminal mapped as COM port 171 in a private registry.
struct MappedPort : ::testing::Test
{
    std::filesystem::path root;
    // Stays -1 until a terminal is opened. TearDown also runs after a failed SetUp and must then
    // close nothing.
    int master = -1;
    std::string slave;

    void SetUp() override
    {
        // The process id keeps test runs at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("fix_check_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        // Comes before the key is created, so that the port mapping lands in the private file.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (root / "user.db").string());
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        // The slave side can be opened only after both grantpt and unlockpt have succeeded.
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = ptsname(master);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSerialPortTableKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value counts the terminating zero, hence the + 1.
        ASSERT_EQ(RegSetValueEx(key, "COM171", 0, REG_SZ, reinterpret_cast<const BYTE*>(slave.c_str()),
                                DWORD(slave.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override
    {
        if (master >= 0)
            close(master);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};
} // namespace

// The trigger modes try the mapped terminal; the check leaves its line
// settings as they were.
TEST_F(MappedPort, TriggerModesTryTheMappedTerminal)
{
    using Rux::App::CControllerDoc;
    // Stays open for the whole test, since it carries the lock and serves to read the settings
    // before and after.
    const int holder = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // A terminal in canonical mode with echo, as a freshly made one is:
    // opening it as a serial port would have made it raw.
    termios before{};
    ASSERT_EQ(tcgetattr(holder, &before), 0);
    // If the terminal were raw already, the comparison at the end could not show a change.
    ASSERT_TRUE(before.c_lflag & ICANON);

    CFixDef fix;
    fix.SetDefaults();
    fix.m_nMode = FIX_MODE_TRIGGER;
    fix.m_nIncrement = 1;
    struct Case
    {
        const char* name;
        int mode, port;
        bool lock;
        bool valid;
    } cases[] = {
        {"trigger, port free", FIX_MODE_TRIGGER, 171, false, true},
        {"preload, port free", FIX_MODE_DISTANCE_PRELOAD, 171, false, true},
        {"trigger, port in use", FIX_MODE_TRIGGER, 171, true, false},
        {"trigger, port missing", FIX_MODE_TRIGGER, 172, false, false},
        {"time, port missing is not tried", FIX_MODE_TIME, 172, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fix.m_nMode = c.mode;
        fix.m_nPortNumber = c.port;
        if (c.lock)
        {
            // An flock belongs to the open file description, so a second open within this process
            // meets the lock just as another program would.
            ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        EXPECT_EQ(Rux::App::IsValidFixDef(fix, Rux::App::CDriverSetup::IsComPortAvailable), c.valid);
        // Released at once, so that the next case finds the port free.
        if (c.lock)
            flock(holder, LOCK_UN);
    }
    termios after{};
    ASSERT_EQ(tcgetattr(holder, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    close(holder);
}
