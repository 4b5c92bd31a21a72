#pragma once
// What the installation says about its driver programs. The catalogues name
// drivers by their Windows file names ("x.exe"); the installation's settings
// file "Drivers/Executables.ini" (a private-profile file) maps those names to
// the programs that run here and names the generic drivers:
//
//   [Executables]             ; catalogue name = program, relative to the
//   NavDriver.exe=nav_driver  ; installation folder or absolute
//   [Generic]
//   SerialInput=...  UdpInput=...  SocketInput=...     (catalogue names)
//   SerialOutput=... SocketOutput=... OpcUaInput=...
//   EventOutput=...                                    (the old event driver)
//   ManualInput=...                                    (the manual generic input driver)
//   Placeholder=...
//
// A catalogue name without a mapping stands for a file of that name in the
// installation folder. Loaded with the catalogue, before any worker thread
// exists; afterwards only read.
#include <map>
#include <memory>
#include <string>

namespace DriversIO
{

class Installation
{
public:
    // The settings now in force (an empty set before the first Reload).
    static std::shared_ptr<const Installation> Get();
    // Reads the settings file of the installation folder again.
    static void Reload();

    // The program that runs a catalogue executable name; empty when the name is
    // not a bare file name. The file need not exist.
    std::string ResolveExecutable(const std::string& catalogueName) const;
    // True when the resolved program exists as a regular file.
    bool ExecutableExists(const std::string& catalogueName) const;

    std::string serialInput, udpInput, socketInput, serialOutput, socketOutput, opcUaInput, eventOutput;
    std::string manualInput;
    std::string placeholder;
    std::string folder; // the installation folder
    std::map<std::string, std::string> programs;
};

// True for a plain file name: not empty, no separator, not "." or "..".
bool IsBareFileName(const std::string& name);

} // namespace DriversIO

// The configured file names of the generic driver programs, as definitions
// name them in `Executable` (vessel names, compared exactly).
struct sDriverExecutables
{
    std::string serialInput, udpInput, opcUaInput, eventOutput;
    // From the installation's driver settings, with the usual names where the
    // installation names none.
    static sDriverExecutables FromInstallation();
    // 1 serial, 2 UDP, 3 OPC UA; 0 for anything else (an empty name included).
    int InputKind(const std::string& executable) const;
};
