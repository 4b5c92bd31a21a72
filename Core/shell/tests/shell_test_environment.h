#pragma once
// A private home for one test process: the settings store, the user's data
// (crash reports, batch list) and the named objects all live in a scratch
// folder, so that parallel tests never meet and the user's own settings are
// never touched. Register once per test program:
//   ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace shell_test
{
class PrivateHome : public ::testing::Environment
{
public:
    // Each source file of a test program may register one: they share one
    // folder, made by the first set-up and removed by the last tear-down.
    void SetUp() override
    {
        if (s_users++ > 0)
            return;
        std::error_code noTemp;
        std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
        if (noTemp)
            temp = "/tmp";
        std::string tmpl = (temp / "rux-shell-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        s_dir = tmpl;
        std::filesystem::create_directories(s_dir + "/home");
        ::setenv("HOME", (s_dir + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (s_dir + "/home/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (s_dir + "/home/.local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", s_dir.c_str(), 1);
        ::setenv("RUX_IPC_DIR", (s_dir + "/objects").c_str(), 1);
    }
    void TearDown() override
    {
        if (s_users == 0 || --s_users > 0)
            return;
        std::error_code ec;
        std::filesystem::remove_all(s_dir, ec);
    }
    static const std::string& Dir() { return s_dir; }

private:
    static inline std::string s_dir;
    static inline int s_users = 0;
};

// The settings store of the process (and of what it starts) is the one in
// the folder for as long as the object lives.
class ScopedSettingsStore
{
public:
    explicit ScopedSettingsStore(const std::string& folder)
    {
        if (const char* v = std::getenv(kVariable))
        {
            m_hadPrevious = true;
            m_previous = v;
        }
        ::setenv(kVariable, folder.c_str(), 1);
    }
    ~ScopedSettingsStore()
    {
        if (m_hadPrevious)
            ::setenv(kVariable, m_previous.c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    ScopedSettingsStore(const ScopedSettingsStore&) = delete;
    ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;

private:
    static constexpr const char* kVariable = "XDG_CONFIG_HOME";
    bool m_hadPrevious = false;
    std::string m_previous;
};
} // namespace shell_test
