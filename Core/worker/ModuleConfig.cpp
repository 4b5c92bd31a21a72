/*
 * Turns the configured command text of a role into an argument vector whose program lies in an
 * installation folder. ResolveProgram splits the text, finds the program with the two file checks
 * below and then adds the caller's arguments, while RoleProgramName reads the same kind of text
 * for its file name alone. UniformModuleConfig builds a configuration in the form these two read.
 */
#include "Core/worker/ModuleConfig.h"

#include "libraries/core/QLog.h"
#include "platform/win32/Process.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Rux::Worker
{
const char* RoleName(eModuleRole role)
{
    // The names stand in the order of eModuleRole, because the role's value is the index. The
    // assertion catches a missing or extra name, but not two swapped ones.
    static const char* const names[] = {
        "PreProcessor",   "HeightAiding",   "DbIn",         "DbOut",     "ResultOut",       "Adjustment",
        "PositionFilter", "PositionSkewer", "FixGenerator", "Heartbeat", "Multibeam",       "MultibeamOld",
        "PostProcessor",  "KvtOrganizer",   "Proxy",        "LogEditor", "TimeSyncDisplay", "SocketServer",
    };
    static_assert(sizeof names / sizeof names[0] == size_t(eModuleRole::Count));
    const int i = static_cast<int>(role);
    // Count itself and values outside the enumeration give an empty string, not a null pointer.
    return i >= 0 && i < static_cast<int>(eModuleRole::Count) ? names[i] : "";
}

namespace
{
bool IsExecutableFile(const std::string& path)
{
    struct stat st
    {};
    // A folder can have execute permission too, hence the regular-file test before access.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsPlainFileName(const std::string& name)
{
    // With no separator and no dot name, the text cannot lead out of the folder it is joined to.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}
} // namespace

std::optional<std::vector<std::string>> ResolveProgram(const sModuleConfig& config, const std::string& commandText,
                                                       const std::vector<std::string>& extraArgs)
{
    std::vector<std::string> argv = SplitCommandLine(commandText, true);
    if (argv.empty() || argv[0].empty())
        return std::nullopt;
    const std::filesystem::path given(argv[0]);
    std::string resolved;
    if (IsPlainFileName(argv[0]))
    {
        // Folder order decides: if /a and /b both hold an executable "nav", /a/nav is taken.
        for (const std::string& folder : config.installationFolders)
        {
            const std::string candidate = (std::filesystem::path(folder) / given).string();
            if (IsExecutableFile(candidate))
            {
                resolved = candidate;
                break;
            }
        }
    }
    else if (given.is_absolute() && IsPlainFileName(given.filename().string()))
    {
        // Absolute: its folder, taken as written, must be an installation
        // folder ("/opt/x/../y" names no installation folder).
        const std::filesystem::path parent = given.parent_path().lexically_normal();
        for (const std::string& folder : config.installationFolders)
            if (std::filesystem::path(folder).lexically_normal() == parent &&
                given.parent_path().string().find("..") == std::string::npos && IsExecutableFile(argv[0]))
                resolved = argv[0];
    }
    // A relative path with a separator, such as bin/nav, enters neither branch above and is
    // refused here.
    if (resolved.empty())
    {
        QLog::LogText(QLog::Error, "Module program '" + argv[0] + "' is not an installed program; not started");
        return std::nullopt;
    }
    argv[0] = resolved;
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    return argv;
}

std::string RoleProgramName(const sModuleConfig& config, eModuleRole role)
{
    auto it = config.programs.find(role);
    if (it == config.programs.end())
        return {};
    const std::vector<std::string> argv = SplitCommandLine(it->second, true);
    return argv.empty() ? std::string() : std::filesystem::path(argv[0]).filename().string();
}

sModuleConfig UniformModuleConfig(const std::string& folder, const std::string& program,
                                  const std::string& fixedArguments)
{
    sModuleConfig config;
    config.installationFolders.push_back(folder);
    for (int i = 0; i < static_cast<int>(eModuleRole::Count); ++i)
    {
        const auto role = static_cast<eModuleRole>(i);
        config.programs[role] =
            program + " --role " + RoleName(role) + (fixedArguments.empty() ? std::string() : " " + fixedArguments);
    }
    return config;
}
} // namespace Rux::Worker
