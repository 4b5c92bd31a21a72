#pragma once
// Which program plays each role of the real-time chain, and where programs may
// come from. The programs are configuration: one command text per role (the
// program's file name, then fixed arguments), resolved only inside the
// installation folders, so that neither a setting nor a catalogue can make the
// controller start a program from anywhere else. Modules are started from an
// argument vector with an environment the controller gives explicitly.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Rux::Worker
{
enum class eModuleRole : int
{
    PreProcessor,
    HeightAidingDriver,
    DbInDriver,
    DbOutDriver,
    ResultOutDriver,
    Adjustment,
    PositionFilter,
    PositionSkewer,
    FixGenerator,
    Heartbeat,
    Multibeam,
    MultibeamOld,
    PostProcessor,
    KvtOrganizer,
    Proxy,
    LogEditorDisplay,
    TimeSyncDisplay,
    SocketServer,
    Count
};

const char* RoleName(eModuleRole role);

struct sModuleConfig
{
    // Folders programs are started from; a program named by a bare file name
    // is looked for in them in order, an absolute one must lie directly in one.
    std::vector<std::string> installationFolders;
    // Command text per role: "<program> [fixed arguments]" (split as a command
    // line, never run through a shell). A role without one is not started.
    std::map<eModuleRole, std::string> programs;
    // The modules' environment; empty means the controller's own.
    std::vector<std::string> environment;
};

// The argument vector of a role's program followed by extra arguments, with
// argv[0] the full path inside an installation folder; nullopt (and a log
// entry) when the role has no program or the program is not an executable
// file of an installation folder.
std::optional<std::vector<std::string>> ResolveProgram(const sModuleConfig& config, const std::string& commandText,
                                                       const std::vector<std::string>& extraArgs);

// The base name of a role's program ("" when none), for the supervision's
// comparisons with started command lines.
std::string RoleProgramName(const sModuleConfig& config, eModuleRole role);

// Every role mapped to the same program with fixed arguments per role, for
// tests and demonstrations: "<program> --role <role name> <fixed>".
sModuleConfig UniformModuleConfig(const std::string& folder, const std::string& program,
                                  const std::string& fixedArguments);
} // namespace Rux::Worker
