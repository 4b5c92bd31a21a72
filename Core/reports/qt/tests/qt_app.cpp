// One offscreen application and one private home for every test of this
// binary: the settings the program's printer is read from live in a scratch
// folder.
#include "platform/suite/qt/QtTestApplication.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
class PrivateHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/rux-reports-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        std::filesystem::create_directories(m_dir + "/home");
        ::setenv("HOME", (m_dir + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir + "/home/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_dir + "/home/.local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        ::setenv("RUX_IPC_DIR", (m_dir + "/objects").c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);
} // namespace

RUX_QT_TEST_APPLICATION("rux_reports_qt_tests");
