#pragma once
// Named start arguments shared by the programs of the suite: --name="value".
#include <map>
#include <string>
#include <vector>

enum eCmdLineParamKey : int
{
    CmdLineMode = 0,
    CmdLineDatabase = 1,
    CmdLineProjectSettings = 2,
    CmdLineExportFormat = 3,
};

using NamedArgs = std::map<std::string, std::string>;
using KeyedArgs = std::map<eCmdLineParamKey, std::string>;

// Raises std::invalid_argument for a key outside the table.
std::string FormatCommandLineArgs(const KeyedArgs& args);
// Raises std::invalid_argument (output left empty) when a name or value holds a double quote.
void FormatNamedArgs(const NamedArgs& args, std::string& output);
// Reads every --name=value or --name="value" of the text; never raises.
void ParseNamedArgs(const std::string& text, NamedArgs& result);
// ParseNamedArgs, keeping only the names of the key table.
void ParseCommandLineArgs(const std::string& text, KeyedArgs& result);
// Reads the arguments of a program's argument vector: each element of the form
// --name=value or --name="value" is one argument whose value is the whole rest
// of the element (the shell has already taken the element apart). Other
// elements and names outside the table are skipped.
void ParseCommandLineArgs(const std::vector<std::string>& argv, KeyedArgs& result);
// Raises std::invalid_argument for a name outside the table.
eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name);
