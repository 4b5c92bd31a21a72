// Every test process gets its own home, settings store and object folder, so
// that parallel tests never meet and the user's settings are never touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class SessionTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/rux-session-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        for (const char* sub : {"/home", "/config", "/data"})
            std::filesystem::create_directories(m_dir + sub);
        setenv("HOME", (m_dir + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
        // The object folder is made by the program itself, private to the user.
        setenv("RUX_IPC_DIR", (m_dir + "/objects").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string m_dir;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new SessionTestEnvironment);
} // namespace
