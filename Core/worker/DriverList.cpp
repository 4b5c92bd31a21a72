/*
 * Groups the configured systems into driver processes and answers questions about that grouping.
 * BuildDriverList asks a catalogue for each system's driver type and program, and lets systems
 * share an entry when they use the same serial port, network key or command; the order of the
 * systems matters, as the first one in an entry stands for it in later comparisons. The lookup
 * functions work on the finished list. CTaskbarSettings loads and stores a display flag for its
 * entries and writes it to running drivers, keeping plain pointers to the entries, which must
 * therefore outlive it.
 */
#include "Core/worker/DriverList.h"

#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/DriversIO.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// Adapts the document's driver table to the interface that BuildDriverList asks. It holds only a
// reference, so the table must outlive every shared pointer that MakeDriverCatalogue hands out.
class DocumentDriverCatalogue : public IDriverCatalogue
{
public:
    explicit DocumentDriverCatalogue(const CDriversIO& drivers) : m_drivers(drivers) {}
    // The -1 for an unknown driver matches none of the types 0 to 2, so BuildDriverList reports
    // the system and leaves it out.
    int DriverType(int id) const override { return m_drivers.Find(id) ? m_drivers.GetDriverType(id) : -1; }
    std::string Command(int id) const override { return m_drivers.GetExecutable(id); }
    bool HasUserInterface(int id) const override { return !m_drivers.HasNoUserInterface(id); }
    int DeviceControl(int id) const override { return m_drivers.GetDeviceControl(id); }
    bool CanOutputData(int id) const override { return m_drivers.CanOutputData(id); }
    int SocketKind(int id) const override { return m_drivers.GetWinsocketSwitch(id); }
    void SerialPorts(const sSysDef& system, int& port1, int& port2) const override
    {
        // Both start at 0 so that a port the lookup leaves unset reads as none; BuildDriverList
        // registers a second port only when it is above 0.
        port1 = port2 = 0;
        m_drivers.GetSerialPorts(system, 256, port1, port2);
    }

private:
    const CDriversIO& m_drivers;
};

std::string BoundedText(const char* field, size_t size)
{
    // A name that fills its whole array has no terminating zero, so the length is bounded by the
    // array.
    return std::string(field, strnlen(field, size));
}

std::string FirstWord(const std::string& text)
{
    // Without a blank, find gives npos and substr returns the whole text.
    return text.substr(0, text.find(' '));
}

std::string AfterFirstWord(const std::string& text)
{
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

std::string BeforeDot(const std::string& text)
{
    return text.substr(0, text.find('.'));
}

int32_t Int32At(const sSysDef& s, size_t offset)
{
    int32_t v;
    // Copying the bytes avoids an unaligned or wrongly typed read; the offset must leave four
    // bytes within the structure.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&s) + offset, sizeof v);
    return v;
}

bool SameTextNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
} // namespace

std::shared_ptr<const IDriverCatalogue> MakeDriverCatalogue(const CDriversIO& drivers)
{
    return std::make_shared<DocumentDriverCatalogue>(drivers);
}

std::string DriverParameterText(const sSysDef& system)
{
    return BoundedText(system.path1, sizeof system.path1);
}

std::string SystemName(const sSysDef& system)
{
    return BoundedText(system.name, sizeof system.name);
}

std::map<int, std::vector<int>> MapDriverSystems(const std::vector<std::unique_ptr<sDriverEntry>>& entries)
{
    // One map serves two kinds of key: a system id gives the systems of its process, and a driver
    // number key gives all systems of that driver across processes. With entries {1, 2} and {3,
    // 1}, key 1 keeps {1, 2} and key 3 gets {3, 1}.
    std::map<int, std::vector<int>> map;
    for (const auto& entry : entries)
    {
        if (!entry)
            continue;
        std::vector<int> ids;
        for (const sSysDef& s : entry->systems)
            ids.push_back(s.id);
        for (const sSysDef& s : entry->systems)
        {
            // A system met again (the height-aiding driver also lists the
            // systems it reads) keeps the process that was built for it.
            map.emplace(s.id, ids);
            std::vector<int>& ofDriver = map[DriverNumberKey(s.driverCode)];
            if (std::find(ofDriver.begin(), ofDriver.end(), s.id) == ofDriver.end())
                ofDriver.push_back(s.id);
        }
    }
    return map;
}

std::vector<std::unique_ptr<sDriverEntry>> BuildDriverList(const CSysDefList& systems,
                                                           const IDriverCatalogue& catalogue, bool report)
{
    std::vector<std::unique_ptr<sDriverEntry>> entries;
    // These plain pointers stay good while `entries` grows, because each entry is allocated on its
    // own and only its owner moves.
    std::map<int, sDriverEntry*> byPort;
    std::map<std::string, sDriverEntry*> byAddress;

    // Adds a copy of the system and updates the entry's flags. One system with device control is
    // enough to set it for the whole entry, and a system in the 150000 to 159999 range is both
    // marked and an output.
    auto place = [&](sDriverEntry* entry, const sSysDef& s) {
        entry->systems.push_back(s);
        const int dc = catalogue.DeviceControl(s.driverCode);
        if (dc >= 1 && dc <= 3)
            entry->deviceControl = true;
        if ((s.driverCode >= 150000 && s.driverCode <= 159999) || catalogue.CanOutputData(s.driverCode))
            entry->outputSystems.insert(s.id);
        if (s.driverCode >= 150000 && s.driverCode <= 159999)
            entry->markedSystems.insert(s.id);
    };
    auto create = [&](const sSysDef& s) {
        entries.push_back(std::make_unique<sDriverEntry>());
        place(entries.back().get(), s);
        return entries.back().get();
    };

    for (const sSysDef* s : systems)
    {
        // A system without a driver number needs no process and is skipped silently.
        if (s->driverCode < 1)
            continue;
        const int type = catalogue.DriverType(s->driverCode);
        const std::string command = catalogue.Command(s->driverCode);
        if (type == 1)
        {
            int port1 = 0, port2 = 0;
            catalogue.SerialPorts(*s, port1, port2);
            // The first port may match either port of an earlier entry, since both are registered.
            // The same program then takes the system on as well; a different one cannot open the
            // port too, so the system is dropped.
            auto it = byPort.find(port1);
            if (it != byPort.end())
            {
                // This refers into the vector that `place` extends, so it must not be used after
                // that call.
                const sSysDef& first = it->second->systems.front();
                // Only the text before the first dot counts, so "sonar.exe" and "sonar.exe /x" are
                // the same program here.
                if (BeforeDot(catalogue.Command(first.driverCode)) == BeforeDot(command))
                    place(it->second, *s);
                else if (report)
                    QLog::Log(QLog::Fatal,
                              "System %s and %s generate a conflict on port COM%d:\nSystem %s will not be started",
                              SystemName(*s).c_str(), SystemName(first).c_str(), port1, SystemName(*s).c_str());
                continue;
            }
            // A second port already in use is a conflict even for the same program. `report`
            // decides only about the message; the system is left out either way.
            if (port2 > 0 && byPort.count(port2))
            {
                if (report)
                    QLog::Log(QLog::Fatal,
                              "System %s and %s generate a conflict on port COM%d:\nSystem %s will not be started",
                              SystemName(*s).c_str(), SystemName(byPort[port2]->systems.front()).c_str(), port2,
                              SystemName(*s).c_str());
                continue;
            }
            sDriverEntry* e = create(*s);
            byPort[port1] = e;
            if (port2 > 0)
                byPort[port2] = e;
        }
        else if (type == 2)
        {
            std::string key;
            // Socket kind 7 is told apart by its path text, other kinds by four address bytes and
            // a number joined into one key.
            if (catalogue.SocketKind(s->driverCode) == 7)
            {
                key = BoundedText(s->path2, sizeof s->path2);
            }
            else
            {
                const auto* a = reinterpret_cast<const uint8_t*>(s) + 8;
                key = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
                      std::to_string(a[3]) + ":" + std::to_string(Int32At(*s, 24));
            }
            auto it = byAddress.find(key);
            // Unlike on a serial port, another program under the same key is no conflict: it gets
            // its own entry, which then replaces the earlier one as the candidate for later
            // systems.
            if (it != byAddress.end() &&
                SameTextNoCase(catalogue.Command(it->second->systems.front().driverCode), command))
                place(it->second, *s);
            else
                byAddress[key] = create(*s);
        }
        else if (type == 0)
        {
            sDriverEntry* found = nullptr;
            for (auto& e : entries)
            {
                const sSysDef& first = e->systems.front();
                const std::string other = catalogue.Command(first.driverCode);
                // Comparing the two parts separately makes a command with one trailing blank equal
                // to the same command without it.
                if (catalogue.DriverType(first.driverCode) != 0 || FirstWord(other) != FirstWord(command) ||
                    AfterFirstWord(other) != AfterFirstWord(command) || Int32At(first, 76) != Int32At(*s, 76))
                    continue;
                const std::string p1 = DriverParameterText(first), p2 = DriverParameterText(*s);
                // An empty parameter text fits any other. As only the entry's first system is
                // compared, systems with "A" and "B" both join an entry whose first text is empty,
                // but not each other when "A" came first.
                if (!p1.empty() && !p2.empty() && !SameTextNoCase(p1, p2))
                    continue;
                found = e.get();
                break;
            }
            if (found)
                place(found, *s);
            else
                create(*s);
        }
        else if (report)
        {
            QLog::Log(QLog::Fatal, "Unknown driver type for driver number %d\nSystem %s will not be started",
                      s->driverCode, SystemName(*s).c_str());
        }
    }
    return entries;
}
std::string ProgramBaseName(const std::string& commandText)
{
    // The first blank ends the program, so its path must not contain one. "C:\Drv\Echo.EXE /p 3"
    // becomes "Echo.EXE", then "echo.exe" and finally "echo".
    const size_t end = commandText.find(' ');
    std::string file = commandText.substr(0, end);
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos)
        file = file.substr(slash + 1);
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // characters beyond ASCII can have.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const size_t exe = file.find(".exe");
    return exe == std::string::npos ? file : file.substr(0, exe);
}

namespace
{
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // A text of blanks only has to leave here, as npos is no valid start for substr.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ProgramFileName(const std::string& commandText)
{
    // Unlike ProgramBaseName this keeps case and extension, since the result is displayed and used
    // as a registry value name.
    std::string file = commandText.substr(0, commandText.find(' '));
    const size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}
} // namespace

std::vector<std::unique_ptr<sDriverEntry>> CopyOutputDrivers(const std::vector<std::unique_ptr<sDriverEntry>>& entries)
{
    std::vector<std::unique_ptr<sDriverEntry>> copies;
    for (const auto& e : entries)
    {
        if (!e || e->outputSystems.empty())
            continue;
        // The process and the reader are not carried over, so a copy describes a driver without
        // controlling it, and DeviceList::Build would skip it.
        auto copy = std::make_unique<sDriverEntry>();
        copy->systems = e->systems;
        copy->realTime = e->realTime;
        copy->commandLine = e->commandLine;
        copy->showMode = e->showMode;
        copy->markedSystems = e->markedSystems;
        copy->outputSystems = e->outputSystems;
        copy->deviceControl = e->deviceControl;
        copy->hasWindow = e->hasWindow;
        copy->showInTaskbar = e->showInTaskbar;
        copy->listed = e->listed;
        copies.push_back(std::move(copy));
    }
    return copies;
}

const sSysDef* FindSystem(const sDriverEntry& entry, int systemId)
{
    for (const sSysDef& s : entry.systems)
        if (s.id == systemId)
            return &s;
    return nullptr;
}

sSysDef* FindSystem(sDriverEntry& entry, int systemId)
{
    for (sSysDef& s : entry.systems)
        if (s.id == systemId)
            return &s;
    return nullptr;
}

void GetOutputSystems(const sDriverEntry& entry, std::vector<sSysDef>& systems)
{
    // Systems are appended to what the caller passed in, which allows collecting over several
    // entries; an id without a system in the entry is skipped.
    for (int id : entry.outputSystems)
        if (const sSysDef* s = FindSystem(entry, id))
            systems.push_back(*s);
}

namespace
{
const sDriverEntry* EntryServing(const std::vector<std::unique_ptr<sDriverEntry>>& entries, int systemId)
{
    // The first entry in list order wins when a system is listed in more than one.
    for (const auto& e : entries)
        if (e && FindSystem(*e, systemId))
            return e.get();
    return nullptr;
}
} // namespace

void GetSharingSystems(const std::vector<std::unique_ptr<sDriverEntry>>& entries, int systemId, std::set<int>& ids,
                       bool clearFirst)
{
    // Without clearing, repeated calls gather the systems of several processes. The asked id is
    // part of the result, and an id that no entry serves adds nothing.
    if (clearFirst)
        ids.clear();
    if (const sDriverEntry* e = EntryServing(entries, systemId))
        for (const sSysDef& s : e->systems)
            ids.insert(s.id);
}

void MapSharingSystems(const std::vector<std::unique_ptr<sDriverEntry>>& entries, int systemId, std::map<int, int>& map,
                       bool clearFirst)
{
    if (clearFirst)
        map.clear();
    if (const sDriverEntry* e = EntryServing(entries, systemId))
        for (const sSysDef& s : e->systems)
            map[s.id] = systemId;
}

CTaskbarSettings::CTaskbarSettings(std::string applicationName, sTaskbarPrograms programs)
    : m_application(std::move(applicationName)), m_programs(std::move(programs))
{}

bool CTaskbarSettings::IsHeightAiding(const sDriverEntry& entry) const
{
    // A known process decides alone, so another driver with the same program name is not mistaken
    // for it; the names are compared only when no process is given.
    if (m_programs.heightAidingProcess)
        return entry.process.get() == m_programs.heightAidingProcess;
    return !m_programs.heightAiding.empty() &&
           ProgramBaseName(entry.commandLine) == ProgramBaseName(m_programs.heightAiding);
}

std::string CTaskbarSettings::DisplayName(const sDriverEntry& entry) const
{
    // An empty name keeps an entry out of the registry: LoadOrSave neither loads nor stores its
    // flag.
    if (!entry.listed)
        return std::string();
    const std::string base = ProgramBaseName(entry.commandLine);
    if (!m_programs.excluded.empty() && base == ProgramBaseName(m_programs.excluded))
        return std::string();
    const std::string program = ProgramFileName(entry.commandLine);
    if (IsHeightAiding(entry))
        return TrimBlanks(program);
    const std::string system = entry.systems.empty() ? std::string() : SystemName(entry.systems.front());
    return TrimBlanks(program + " " + system);
}

void CTaskbarSettings::LoadOrSave(const std::vector<std::unique_ptr<sDriverEntry>>& entries)
{
    CRUXRegistry registry(m_application.c_str(), kSubSection, 2, 1);
    // The first call loads and later calls save, told apart by whether names were collected.
    // Saving goes by the remembered entries and ignores the argument, so a rebuilt driver list
    // needs a new object.
    if (m_names.empty())
    {
        for (const auto& e : entries)
        {
            const std::string name = e ? DisplayName(*e) : std::string();
            if (!name.empty())
                m_names[name] = e.get(); // a later equal name replaces the earlier
        }
        for (auto& [name, entry] : m_names)
        {
            BYTE stored = 0;
            // With nothing stored yet, a driver is shown in the taskbar unless it is the
            // height-aiding one.
            if (registry.ReadBinary(name.c_str(), &stored, 1))
                entry->showInTaskbar = stored != 0;
            else
                entry->showInTaskbar = !IsHeightAiding(*entry);
        }
        return;
    }
    for (const auto& [name, entry] : m_names)
    {
        const BYTE flag = entry->showInTaskbar ? 1 : 0;
        registry.WriteBinary(name.c_str(), &flag, 1);
    }
}

int CTaskbarSettings::Send(const std::vector<std::unique_ptr<sDriverEntry>>& entries) const
{
    int told = 0;
    for (const auto& entry : entries)
    {
        if (!entry || entry->systems.empty() || IsHeightAiding(*entry))
            continue;
        CIpcBuffer* buffer = entry->process ? entry->process->GetSettingsBuffer() : nullptr;
        const CIpcBufferLock lock = LockSettingsBuffer(buffer);
        // The buffer is dereferenced only after this test; a driver without a process or with a
        // lock that was not obtained is passed over and not counted.
        if (!lock.Holds())
            continue;
        CSettingsWriter w(*buffer, "CDriverList::SendTaskbarSettings");
        const uint8_t flag = entry->showInTaskbar ? 1 : 0;
        // The flag's own block says it holds a record; the redundancy block
        // before it keeps its count, which only the redundancy write sets.
        if (w.WriteRecord(DriverBlock::kTaskbar, kFirstRecord, &flag, sizeof flag) &&
            w.SetCount(DriverBlock::kTaskbar, 1))
            ++told;
    }
    return told;
}
} // namespace Rux::Worker
