#pragma once
// rux-ctl run by the tests as a user runs it: its standard output into a
// file, the test's environment with the given variables set, each in place
// of an inherited variable of the same name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace doc_test
{

inline std::string RuxCtlPath()
{
    return std::string(RUX_BINARY_DIR) + "/rux-ctl";
}

// Its exit status; -1 when it did not start or did not exit.
// errPath (when given) takes its error output.
inline int RunRuxCtl(const std::vector<std::string>& args, const std::string& outPath,
                     const std::map<std::string, std::string>& variables, const std::string& errPath = {})
{
    std::vector<std::string> text;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        if (!variables.count(entry.substr(0, entry.find('='))))
            text.push_back(entry);
    }
    for (const auto& [name, value] : variables)
        text.push_back(name + "=" + value);
    std::vector<char*> env;
    for (std::string& e : text)
        env.push_back(e.data());
    env.push_back(nullptr);
    const std::string program = RuxCtlPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace doc_test
