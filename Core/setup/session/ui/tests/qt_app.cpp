// One offscreen application for every test of this binary, in a private
// home so that the dialog's stored layout and the job-number history never
// touch the user's own.
#include "platform/suite/qt/QtTestApplication.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace
{
class PrivateHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/rux-session-setup-ui-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        ::setenv("HOME", m_dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_dir + "/.local/share").c_str(), 1);
        ::setenv("RUX_IPC_DIR", (m_dir + "/objects").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};
[[maybe_unused]] auto* const g_home = ::testing::AddGlobalTestEnvironment(new PrivateHome);
} // namespace

RUX_QT_TEST_APPLICATION("rux_setup_session_ui_tests");
