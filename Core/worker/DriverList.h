#pragma once
// The input/output drivers to start: one entry per driver process, each with
// the systems it serves. Several systems share one driver process when they
// share its serial port, its network address, or (for drivers that serve
// many systems) its program, instance and parameter text.
#include "libraries/database/DefRecords.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDriversIO;
class CSysDefList;

namespace Rux::Worker
{
// What the worker asks of the driver catalogue.
class IDriverCatalogue
{
public:
    virtual ~IDriverCatalogue() = default;
    // 0 shared, 1 serial, 2 network; -1 for an unknown driver.
    virtual int DriverType(int id) const = 0;
    // The catalogue's command text of the driver: program name and arguments.
    virtual std::string Command(int id) const = 0;
    virtual bool HasUserInterface(int id) const = 0;
    virtual int DeviceControl(int id) const = 0;
    virtual bool CanOutputData(int id) const = 0;
    virtual int SocketKind(int id) const = 0;
    // Serial drivers: the system's port and an optional second one (0 none).
    virtual void SerialPorts(const sSysDef& system, int& port1, int& port2) const = 0;
};

// The catalogue loaded into the document.
std::shared_ptr<const IDriverCatalogue> MakeDriverCatalogue(const CDriversIO& drivers);

struct sDriverEntry
{
    std::unique_ptr<CChildProcess> process;
    std::vector<sSysDef> systems;
    std::unique_ptr<CIpcBuffer> reader; // on the driver's result buffer
    bool realTime = true;
    std::string commandLine; // command text; empty until the start fills it
    int showMode = -1;       // -1: decided at start
    std::set<int> markedSystems;
    std::set<int> outputSystems;
    bool deviceControl = false;
    bool hasWindow = false;
    bool showInTaskbar = true;
    bool listed = false; // started by the worker: takes part in the taskbar settings
};

// One system's driver parameter text (bounded by its field).
std::string DriverParameterText(const sSysDef& system);
std::string SystemName(const sSysDef& system);

// Builds the entries from the systems in order; with report set, systems that
// cannot be given a driver are logged.
std::vector<std::unique_ptr<sDriverEntry>> BuildDriverList(const CSysDefList& systems,
                                                           const IDriverCatalogue& catalogue, bool report);
// The entries that can take output data, as the driver settings dialog
// edits them: copies of every entry with at least one output system (its
// systems, flags, command text and output set), without process or buffers.
std::vector<std::unique_ptr<sDriverEntry>> CopyOutputDrivers(const std::vector<std::unique_ptr<sDriverEntry>>& entries);
// The entry's system with the id; null when it serves none.
const sSysDef* FindSystem(const sDriverEntry& entry, int systemId);
sSysDef* FindSystem(sDriverEntry& entry, int systemId);
// Appends a copy of each output system of the entry, by ascending id.
void GetOutputSystems(const sDriverEntry& entry, std::vector<sSysDef>& systems);
// The ids of every system served by the same driver process as the system
// (itself included); nothing when no entry serves it.
void GetSharingSystems(const std::vector<std::unique_ptr<sDriverEntry>>& entries, int systemId, std::set<int>& ids,
                       bool clearFirst);
// map[id] = systemId for every system served by the same driver process.
void MapSharingSystems(const std::vector<std::unique_ptr<sDriverEntry>>& entries, int systemId, std::map<int, int>& map,
                       bool clearFirst);

// The device map of a driver list: under each system's id the ids of the
// systems its driver process serves (itself included; the first process that
// serves it), and under -10 minus a driver number the systems of every
// process of that driver, each once, in list order.
std::map<int, std::vector<int>> MapDriverSystems(const std::vector<std::unique_ptr<sDriverEntry>>& entries);
inline int DriverNumberKey(int driverNumber)
{
    return -10 - driverNumber;
}

// Whether each started driver's window shows in the taskbar, kept per user
// under the driver's display name ("<program> <first system>"). Two programs
// are configuration: the height-aiding driver (named by its program alone and
// hidden by default) and one driver that never takes part.
struct sTaskbarPrograms
{
    std::string heightAiding; // executable file name
    std::string excluded;
    // The running height-aiding driver, when known: it is told apart by its
    // process, as other drivers may be started from the same program.
    const CChildProcess* heightAidingProcess = nullptr;
};

// The program's base name as the taskbar settings compare it: the file name
// of the command text's first word, before ".exe", in lower case.
std::string ProgramBaseName(const std::string& commandText);

class CTaskbarSettings
{
public:
    static constexpr const char* kSubSection = "Driver Settings";

    CTaskbarSettings(std::string applicationName, sTaskbarPrograms programs);

    // Empty for a driver that takes no part (not listed, or the excluded one).
    std::string DisplayName(const sDriverEntry& entry) const;
    // The first call builds the name index and loads every named driver's
    // flag (stored byte, else hidden for height aiding and shown otherwise);
    // every later call saves the flags instead.
    void LoadOrSave(const std::vector<std::unique_ptr<sDriverEntry>>& entries);
    // Hands every running driver of devices its flag, record 1 of block 34 of
    // its own buffer (in use); the height-aiding driver and drivers without
    // systems (the replay's database driver) take no part. Returns how many
    // drivers were told.
    int Send(const std::vector<std::unique_ptr<sDriverEntry>>& entries) const;
    const std::map<std::string, sDriverEntry*>& Names() const { return m_names; }

private:
    bool IsHeightAiding(const sDriverEntry& entry) const;

    std::string m_application;
    sTaskbarPrograms m_programs;
    std::map<std::string, sDriverEntry*> m_names;
};
} // namespace Rux::Worker
