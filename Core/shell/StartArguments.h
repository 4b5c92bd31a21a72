#pragma once
// What the program is started on: the run mode, the survey database and the
// project settings. The starting program normally puts them into the
// environment ("Mode", "Database", "Project Settings"); a command line that
// names all three (--mode=, --database=, --project-settings=) replaces them,
// so that the program can also be started by hand. A partial set on the
// command line is ignored as a whole, so that a stray argument never mixes
// one run's database with another run's mode.
#include <string>
#include <vector>

namespace Rux::Shell
{
inline constexpr const char* kModeVariable = "Mode";
inline constexpr const char* kDatabaseVariable = "Database";
inline constexpr const char* kProjectSettingsVariable = "Project Settings";
// The longest value the program takes from the environment (the Windows
// path limit, MAX_PATH); a longer one ends the start (OverlongStartValue).
inline constexpr size_t kStartValueMax = 260;

struct sStartValues
{
    std::string mode;
    std::string database;
    std::string projectSettings;
};

// The named arguments of an argument vector (argv[0] is skipped); true and
// the three values when all three are present.
bool ParseStartArguments(const std::vector<std::string>& argv, sStartValues& values);

// The named start arguments (--mode=, ...) that a partial set on the command
// line lacks; empty when it names all three or none.
std::vector<std::string> MissingStartArguments(const std::vector<std::string>& argv);

// Copies a complete set of named arguments into the environment, in the order
// "Project Settings", "Database", "Mode"; true when it did.
bool ApplyStartArguments(const std::vector<std::string>& argv);

// The three values as the environment holds them now.
sStartValues ReadStartEnvironment();

// The refusal of the start when a value is longer than kStartValueMax
// characters (naming it, its length and the limit); empty when none is. A
// value is refused whole rather than cut: a cut path names another file, or
// a folder above the one meant.
std::string OverlongStartValue(const sStartValues& values);

// Asks the terminal for every entry of the log (see QLog::SetOperatorConsole).
inline constexpr const char* kVerboseOption = "--verbose";

// What the program's own command line asks for, read before anything
// starts: a run, the usage, the version, or a refusal (an argument the
// program does not know; `refused` names it). Options of the window system
// are taken out before this check.
enum class eCommandLineAsk
{
    Run,
    Help,
    Version,
    Refused
};
eCommandLineAsk CheckCommandLine(const std::vector<std::string>& argv, std::string& refused);

// The usage text (--help), naming the program as argv[0] does.
std::string StartUsage(const std::string& program);

// The run modes, compared case-sensitively.
enum class eStartMode
{
    Process,
    Online,
    AutoStart,
    Batch,
    Unsupported
};
eStartMode ParseStartMode(const std::string& mode);
} // namespace Rux::Shell
