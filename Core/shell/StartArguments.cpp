#include "Core/shell/StartArguments.h"

#include "libraries/util/CommandLine.h"

#include <cstdlib>

namespace Rux::Shell
{
bool ParseStartArguments(const std::vector<std::string>& argv, sStartValues& values)
{
    KeyedArgs args;
    if (argv.size() > 1)
        ParseCommandLineArgs(std::vector<std::string>(argv.begin() + 1, argv.end()), args);
    const auto mode = args.find(CmdLineMode);
    const auto database = args.find(CmdLineDatabase);
    const auto project = args.find(CmdLineProjectSettings);
    if (mode == args.end() || database == args.end() || project == args.end())
        return false;
    values = {mode->second, database->second, project->second};
    return true;
}

bool ApplyStartArguments(const std::vector<std::string>& argv)
{
    sStartValues values;
    if (!ParseStartArguments(argv, values))
        return false;
    ::setenv(kProjectSettingsVariable, values.projectSettings.c_str(), 1);
    ::setenv(kDatabaseVariable, values.database.c_str(), 1);
    ::setenv(kModeVariable, values.mode.c_str(), 1);
    return true;
}

namespace
{
std::string StartEnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    std::string text = value ? value : "";
    if (text.size() > kStartValueMax)
        text.resize(kStartValueMax);
    return text;
}
} // namespace

sStartValues ReadStartEnvironment()
{
    return {StartEnvironmentValue(kModeVariable), StartEnvironmentValue(kDatabaseVariable),
            StartEnvironmentValue(kProjectSettingsVariable)};
}

eStartMode ParseStartMode(const std::string& mode)
{
    if (mode == "Process")
        return eStartMode::Process;
    if (mode == "Online")
        return eStartMode::Online;
    if (mode == "AutoStart")
        return eStartMode::AutoStart;
    if (mode == "Batch")
        return eStartMode::Batch;
    return eStartMode::Unsupported;
}
} // namespace Rux::Shell
