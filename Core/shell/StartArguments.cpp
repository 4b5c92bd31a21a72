/*
 * Decides what a run is started on, from the command line or the environment. ApplyStartArguments
 * writes a complete set of named arguments into the environment and ReadStartEnvironment takes the
 * values from there, so the first has to run before the second. OverlongStartValue and
 * ParseStartMode then judge the values that were read. CheckCommandLine is separate: it looks at
 * the raw arguments only and stores nothing but the refused one.
 */
#include "Core/shell/StartArguments.h"

#include "libraries/util/CommandLine.h"

#include <cstdlib>
#include <iterator>
#include <utility>

namespace Rux::Shell
{
// On false, values is left untouched, so a caller never sees a partial set.
bool ParseStartArguments(const std::vector<std::string>& argv, sStartValues& values)
{
    KeyedArgs args;
    // The check keeps begin() + 1 within the vector when argv is empty, and skips the parsing when
    // only the program name is there.
    if (argv.size() > 1)
        ParseCommandLineArgs(std::vector<std::string>(argv.begin() + 1, argv.end()), args);
    const auto mode = args.find(CmdLineMode);
    const auto database = args.find(CmdLineDatabase);
    const auto project = args.find(CmdLineProjectSettings);
    if (mode == args.end() || database == args.end() || project == args.end())
        return false;
    // The order follows the members of sStartValues. All three are strings, so a swapped pair
    // would still compile.
    values = {mode->second, database->second, project->second};
    return true;
}

// Lets the caller tell a partial set from none, which ParseStartArguments reports alike as false.
// With only the mode named, the result is "--database=" and "--project-settings=".
std::vector<std::string> MissingStartArguments(const std::vector<std::string>& argv)
{
    KeyedArgs args;
    if (argv.size() > 1)
        ParseCommandLineArgs(std::vector<std::string>(argv.begin() + 1, argv.end()), args);
    const std::pair<eCmdLineParamKey, const char*> named[] = {
        {CmdLineMode, "--mode="}, {CmdLineDatabase, "--database="}, {CmdLineProjectSettings, "--project-settings="}};
    std::vector<std::string> missing;
    for (const auto& [key, option] : named)
        if (args.find(key) == args.end())
            missing.push_back(option);
    // All three missing means that no named start was attempted and the environment applies, so
    // nothing is reported.
    if (missing.size() == std::size(named))
        missing.clear();
    return missing;
}

// Existing variables are overwritten, and an incomplete set changes none of them.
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
    // getenv returns null for an unset variable, from which a std::string must not be built. Unset
    // and empty look the same to the caller.
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

sStartValues ReadStartEnvironment()
{
    return {StartEnvironmentValue(kModeVariable), StartEnvironmentValue(kDatabaseVariable),
            StartEnvironmentValue(kProjectSettingsVariable)};
}

// Checks mode, database and project settings in that order and reports the first that is too long.
// Exactly 260 characters pass, 261 are refused; the length is counted in bytes.
std::string OverlongStartValue(const sStartValues& values)
{
    const std::pair<const char*, const std::string*> named[] = {{kModeVariable, &values.mode},
                                                                {kDatabaseVariable, &values.database},
                                                                {kProjectSettingsVariable, &values.projectSettings}};
    for (const auto& [name, value] : named)
        if (value->size() > kStartValueMax)
            return "Unable to start program: the start value \"" + std::string(name) + "\" has " +
                   std::to_string(value->size()) + " characters, more than the " + std::to_string(kStartValueMax) +
                   " the program takes:\n" + *value + "\nTerminating application";
    return {};
}

namespace
{
// The named arguments the program takes, each with its value after "=".
constexpr const char* kStartValueOptions[] = {"--mode=",          "--database=",       "--project-settings=",
                                              "--export-format=", "--window-picture=", "--window-picture-after="};
} // namespace

// Help returns at once and outranks everything, even an unknown argument before it. Version
// outranks a refusal in either order, and otherwise the first unknown argument decides.
eCommandLineAsk CheckCommandLine(const std::vector<std::string>& argv, std::string& refused)
{
    eCommandLineAsk ask = eCommandLineAsk::Run;
    for (size_t i = 1; i < argv.size(); ++i)
    {
        const std::string& arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return eCommandLineAsk::Help;
        if (arg == "--version")
        {
            // Replaces an earlier refusal, but refused keeps its text: after "--foo --version" the
            // answer is Version while refused holds "--foo". It therefore has meaning only with
            // Refused.
            ask = eCommandLineAsk::Version;
            continue;
        }
        if (arg == kVerboseOption)
            continue;
        bool known = false;
        // A match at position 0 is a prefix test, so "--mode=Online" is known while "--mode"
        // without the equals sign is not. The value itself is not examined here.
        for (const char* option : kStartValueOptions)
            known = known || arg.rfind(option, 0) == 0;
        // Once the answer is Version or Refused, later unknown arguments change nothing, so
        // refused names the first one.
        if (!known && ask == eCommandLineAsk::Run)
        {
            refused = arg;
            ask = eCommandLineAsk::Refused;
        }
    }
    return ask;
}

// Only the program name is inserted; the rest is fixed text. Nothing derives it from
// kStartValueOptions or ParseStartMode, so a change to an option or mode has to be made here by
// hand.
std::string StartUsage(const std::string& program)
{
    return "Usage: " + program +
           " --mode=MODE --database=FILE --project-settings=FILE\n"
           "\n"
           "The survey control program: it opens a survey database and runs the survey online,\n"
           "replays a recording, or processes a batch of recordings.\n"
           "\n"
           "  --mode=MODE               Online, AutoStart (the same online run; it records nothing until a\n"
           "                            Record), Process (replays the database) or Batch (replays the\n"
           "                            databases of the batch list)\n"
           "  --database=FILE           the survey database (online: the template a recording starts from)\n"
           "  --project-settings=FILE   the project settings file; it becomes the current project, whose\n"
           "                            Database folder takes the recordings\n"
           "  --window-picture=FILE     saves a picture of the main window (PNG) after a while\n"
           "  --window-picture-after=N  ... N seconds after the start (default 8)\n"
           "  --verbose                 the terminal shows every entry of the log, as the log file has it\n"
           "                            (without it: the warnings and errors, and what the program does)\n"
           "  --help, -h                prints this text\n"
           "  --version                 prints the version\n"
           "\n"
           "Without all three of --mode, --database and --project-settings the environment variables\n"
           "\"Mode\", \"Database\" and \"Project Settings\" are used, as the survey console sets them.\n"
           "Only one program runs at a time: a second one waits until the first has ended.\n"
           "\n"
           "Exit codes: 0 closed normally, 1 the start failed (the reason is shown and logged),\n"
           "2 the command line was refused, 3 an essential module crashed during the run,\n"
           "4 the recording could not be written to the end (a full disk, or a recorder the close\n"
           "had to end),\n"
           "5 the close could not save the dredging materials, or the settings store refused the\n"
           "settings (the reason is logged and printed).\n";
}

// Only the exact spelling matches: "online" gives Unsupported, and it is left to the caller to act
// on that.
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
