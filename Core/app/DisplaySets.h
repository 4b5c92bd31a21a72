#pragma once
// The active display set file: which display set was active when the
// operator last closed a running session, so that the next start reopens it.
// It lies in the project's display-settings folder beside the sets
// themselves, as "Active Project Display.xml", a settings file with root
// "Displays" and one section "General". Only "ActiveSet" is read back; the
// other values describe the set for whoever looks at the file.
#include <map>
#include <string>

#include "Core/displays/DisplaySet.h"

namespace Rux::App
{
inline constexpr const char* kActiveDisplaySetBaseName = "Active Project Display";
inline constexpr const char* kActiveDisplaySetFileName = "Active Project Display.xml";

// Writes the file for the set; false without writing when the folder is empty.
bool WriteActiveDisplaySetFile(const std::string& folder, const dm::CSet& set);
// Reads "ActiveSet"; false (and the out value untouched) when the folder is
// empty, the file cannot be loaded or holds no such value.
bool ReadActiveDisplaySetFile(const std::string& folder, const std::string& fallbackName, std::string& activeSet);

// The display windows' options by the names the docking service knows.
struct sDisplaySetState;
std::map<std::string, int> BuildWindowOptionMap(const sDisplaySetState& state);

// The display options the options dialog edits.
struct sDisplayOptions
{
    int retrieveMode = 1;
    std::string userDefinedActiveSet;
    std::string lastActiveSet;
    bool saveStateOnExit = true;
    bool enableSticky = true;
    bool enableFreeze = false;
    bool enableMinimize = false;
    bool enableMaximize = false;
    bool enableClose = false;
    bool enableRestore = false;
    bool loadSharedSettings = false;
};
} // namespace Rux::App
