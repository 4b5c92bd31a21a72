#pragma once
// Tests that need a real non-English locale compile one with localedef into a
// temporary folder (the build machine may have only "C" installed) and point
// LOCPATH at it. Empty when localedef or its sources are missing.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

// glibc keeps the LOCPATH search list of every locale it loads for the rest of
// the process, which the leak checker reports: the sanitizer build's list of
// system leaks has it (cmake/sanitizer_options.cpp).

namespace RuxTest
{
class CompiledLocales
{
public:
    // The LOCPATH folder holding "de_DE.UTF-8", or "" when it cannot be made.
    static const std::string& GermanDir()
    {
        static CompiledLocales instance;
        return instance.m_dir;
    }

    ~CompiledLocales()
    {
        if (!m_dir.empty())
        {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }

private:
    CompiledLocales()
    {
        std::string dir =
            (std::filesystem::temp_directory_path() / ("rux-locale-" + std::to_string(getpid()))).string();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec)
            return;
        const std::string out = dir + "/de_DE.UTF-8";
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /*O_WRONLY*/, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1 /*O_WRONLY*/, 0);
        const int rc = posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1 ||
            !std::filesystem::exists(out + "/LC_NUMERIC"))
        {
            std::filesystem::remove_all(dir, ec);
            return;
        }
        m_dir = dir;
    }

    std::string m_dir;
};

// Makes the German locale findable by name for this process; false when it
// could not be built.
inline bool UseCompiledGermanLocale()
{
    const std::string& dir = CompiledLocales::GermanDir();
    if (dir.empty())
        return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return true;
}
} // namespace RuxTest
