/*
 * Answers questions about drivers from a catalogue in memory, keyed by driver id. Load refreshes
 * the installation settings, finds the driver files and offers them to the readers, whose entries
 * are kept on a first come, first kept basis. Most queries look an id up and fall back to a fixed
 * value when it is unknown. The combo fillers list installed drivers of one system type; a generic
 * program is replaced by its definition files, whose made-up list ids stay in genericDrivers_ for
 * later lookups until the next fill or Load.
 */
#include "libraries/drivers/DriversIO.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "libraries/core/QLog.h"
#include "libraries/database/DefRecords.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/DriversIOJson.h"
#include "libraries/drivers/DriversIOLegacy.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/TextSplit.h"

using DriversIO::Entry;

namespace
{

// Takes both kinds of separator, so Windows paths work too. A path that ends in a separator gives
// an empty name.
std::string FileName(const std::string& path)
{
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string TrimWhite(const std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    const std::size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    // A non-blank character is known to exist here, so the search from the end finds one as well.
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool DriverProgramExists(const std::string& catalogueName)
{
    return DriversIO::Installation::Get()->ExecutableExists(catalogueName);
}

} // namespace

CDriversIO::CDriversIO() = default;
CDriversIO::~CDriversIO() = default;

// False means that no file was found or that something was skipped; what could be read is in the
// catalogue all the same.
bool CDriversIO::Load()
{
    genericDrivers_.clear();
    // Must come before the files are loaded, because LoadFile checks programs against these
    // settings.
    DriversIO::Installation::Reload();
    readers_.push_back(std::make_unique<DriversIO::FileReaderLegacy>());
    readers_.push_back(std::make_unique<DriversIO::FileReaderJSON>());

    std::vector<std::string> files;
    FindDriverFiles(0, files, false);
    if (files.empty())
        return false;
    bool ok = true;
    // Runs backwards through the found files. As LoadFile keeps the first entry of an id, a file
    // later in the list wins over an earlier one.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
    {
        try
        {
            LoadFile(*it);
            // A reader can leave out a file without throwing, and its count is the only sign of
            // that here.
            for (const auto& reader : readers_)
                if (reader->SkippedFiles() > 0)
                    ok = false;
        }
        catch (const std::exception& e)
        {
            // A broken file is left out; the files after it still count.
            QLog::Log(QLog::Error, "CDriversIO::Load: %s skipped: %s", it->c_str(), e.what());
            ok = false;
        }
    }
    return ok;
}

// Offers one file to the readers in turn and takes over their entries. Entries from the machine's
// data folder must also name an installed driver by a bare file name.
bool CDriversIO::LoadFile(const std::string& path)
{
    std::string dataFolder;
    GetFolderPath(kDataFolderMachineDrivers, dataFolder, false, true);
    // The test for an empty folder is needed: an empty prefix matches any path, and the stricter
    // rule would then hit the whole catalogue.
    const bool fromDataFolder = !dataFolder.empty() && path.compare(0, dataFolder.size(), dataFolder) == 0;
    for (const auto& reader : readers_)
    {
        for (auto& entry : reader->Read(path))
        {
            const int id = entry->GetId();
            // The first entry with an id stays. A refused entry does not take up its id, so a
            // later file can still supply that driver.
            if (entries_.count(id))
                continue;
            if (fromDataFolder)
            {
                // A catalogue anyone on the machine may write must not start
                // programs from elsewhere than the installation.
                const std::vector<std::string> argv = entry->GetExecutableArgv();
                if (argv.empty() || !DriversIO::IsBareFileName(argv.front()) || !DriverProgramExists(argv.front()))
                {
                    QLog::Log(QLog::Warning,
                              "CDriversIO::LoadFile: driver %d of %s refused: '%s' is no installed driver", id,
                              path.c_str(), argv.empty() ? "" : argv.front().c_str());
                    continue;
                }
            }
            entries_.emplace(id, std::move(entry));
        }
    }
    return true;
}

// The entry stays owned by the catalogue; the pointer is for use while the entry is in it. Null
// means an unknown id.
const Entry* CDriversIO::Find(int id) const
{
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}

// Writes one query per use: it looks up the id and calls the Entry method of the same name, or
// returns the fallback for an unknown id. Method names here and in Entry must therefore stay
// alike.
#define RUX_DRIVER_QUERY(type, name, fallback)                                                                         \
    type CDriversIO::name(int id) const                                                                                \
    {                                                                                                                  \
        const Entry* e = Find(id);                                                                                     \
        return e ? e->name() : fallback;                                                                               \
    }

RUX_DRIVER_QUERY(bool, IsDriverType0, false)
RUX_DRIVER_QUERY(bool, IsDriverType1, false)
RUX_DRIVER_QUERY(bool, IsDriverType2, false)
RUX_DRIVER_QUERY(bool, IsDriverTypeKnown, false)
RUX_DRIVER_QUERY(int, GetDriverType, DriversIO::kDriverTypeNotValid)
RUX_DRIVER_QUERY(int, GetNumberOfSlots, 0)
RUX_DRIVER_QUERY(std::string, GetDescription, std::string())
RUX_DRIVER_QUERY(std::string, GetExecutable, std::string())
RUX_DRIVER_QUERY(std::string, GetExecutableBaseName, std::string())
RUX_DRIVER_QUERY(std::string, GetDriverSpecificSettings, std::string())
RUX_DRIVER_QUERY(std::string, GetDriverSpecificPresets, std::string())
RUX_DRIVER_QUERY(std::string, GetCustomDriverSpecificSettingsDialogId, std::string())
RUX_DRIVER_QUERY(bool, HasCustomDriverSpecificSettings, false)
RUX_DRIVER_QUERY(bool, IsPlaceholderDriver, false)
RUX_DRIVER_QUERY(bool, IsLaserScanningDriver, false)
RUX_DRIVER_QUERY(bool, HasDeviceControl, false)
RUX_DRIVER_QUERY(int, GetHead, 0)
RUX_DRIVER_QUERY(int, GetMaximumNumberOfBeams, 0)
RUX_DRIVER_QUERY(int, GetNumberOfAvailablePorts, 0)
RUX_DRIVER_QUERY(int, GetSidescanType, 0)
RUX_DRIVER_QUERY(int, GetUsblType, 0)
RUX_DRIVER_QUERY(int, GetTimeTagSupport, 0)
RUX_DRIVER_QUERY(int, GetSearchGateMode, 0)
RUX_DRIVER_QUERY(int, GetWinsocketSwitch, 0)
RUX_DRIVER_QUERY(int, GetDeviceControl, 0)
RUX_DRIVER_QUERY(int, GetRotationSequenceFlag, 0)
RUX_DRIVER_QUERY(int, GetRotationSequence, 0)
RUX_DRIVER_QUERY(int, GetRollConvention, 0)
RUX_DRIVER_QUERY(int, GetPitchConvention, 0)
RUX_DRIVER_QUERY(int, GetHeaveConvention, 0)
RUX_DRIVER_QUERY(bool, IsQualityFlagAvailable, false)
RUX_DRIVER_QUERY(bool, IsBrightnessFlagAvailable, false)
RUX_DRIVER_QUERY(bool, IsColinearityFlagAvailable, false)
RUX_DRIVER_QUERY(bool, HasAdditionalSoundings, false)
RUX_DRIVER_QUERY(bool, IsBeamMergingSupported, false)
RUX_DRIVER_QUERY(bool, IsWaterColumnDataSupported, false)
RUX_DRIVER_QUERY(bool, IsSnippetDataSupported, false)
RUX_DRIVER_QUERY(bool, IsBeamAndTiltCmoEnabled, false)
RUX_DRIVER_QUERY(bool, IsStabilizationOptionEnabled, false)
RUX_DRIVER_QUERY(bool, IsManualSvpDisallowed, false)
RUX_DRIVER_QUERY(bool, HasNoUserInterface, false)
RUX_DRIVER_QUERY(bool, ShowUdpLatencyInput, false)
RUX_DRIVER_QUERY(bool, IsSoundVelocityCorrectionAllowed, false)
RUX_DRIVER_QUERY(bool, AreRawSamplesSupported, false)
RUX_DRIVER_QUERY(bool, IsWindowsClockSyncAllowed, false)
RUX_DRIVER_QUERY(bool, IsSuppressedInController, false)
RUX_DRIVER_QUERY(std::optional<std::string>, GetIpAddress, std::nullopt)
RUX_DRIVER_QUERY(std::optional<int>, GetPortNumber, std::nullopt)
RUX_DRIVER_QUERY(std::optional<int>, GetBaudRate, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetMaximumUpdateRate, std::nullopt)
RUX_DRIVER_QUERY(std::optional<std::string>, GetEndpoint, std::nullopt)
RUX_DRIVER_QUERY(std::optional<std::vector<DriversIO::ChannelConfiguration>>, GetChannelConfiguration, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdRollOffset, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdPitchOffset, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdHeadingOffset, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdHeading, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdRollStabilisation, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdPitchStabilisation, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdHeaveCompensation, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdHeaveOffset, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdRollPitch, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdHeaveFixed, std::nullopt)
RUX_DRIVER_QUERY(std::optional<int>, GetSdHeaveVariable, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdHorizontal, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdVertical, std::nullopt)
RUX_DRIVER_QUERY(std::optional<std::set<int>>, GetSupportedDepthUnits, std::nullopt)
RUX_DRIVER_QUERY(std::optional<bool>, ShowDraftCorrectionUi, std::nullopt)
RUX_DRIVER_QUERY(std::optional<int>, GetHeaveCorrected, std::nullopt)
RUX_DRIVER_QUERY(std::optional<bool>, IsSoundVelocityInData, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdAngle, std::nullopt)
RUX_DRIVER_QUERY(std::optional<double>, GetSdRange, std::nullopt)
RUX_DRIVER_QUERY(std::optional<int>, GetSdType, std::nullopt)

#undef RUX_DRIVER_QUERY

bool CDriversIO::GetPossibleSlotValues(int id, std::vector<std::string>& values, int maxLength) const
{
    // Cleared first, so an unknown id leaves an empty list and not the caller's old values.
    values.clear();
    const Entry* e = Find(id);
    return e && e->GetPossibleSlotValues(values, maxLength);
}

bool CDriversIO::CanOutputData(int id) const
{
    // Ids of this range count as outputs even when the catalogue has no entry for them.
    if (id >= 150000 && id <= 159999)
        return true;
    const Entry* e = Find(id);
    return e && e->CanOutputData();
}

// 4 stands for a driver that cannot be used, whether its id is unknown or its program is not
// installed; otherwise the entry's own deprecation status is given.
int CDriversIO::GetDriverStatus(int id) const
{
    const Entry* e = Find(id);
    if (!e)
        return 4;
    return DriverProgramExists(e->GetExecutableBaseName() + ".exe") ? e->GetDeprecationStatus() : 4;
}

// Finds the highest number up to maxPort that occurs in the arguments, or 0. For "Nav.exe 12" with
// maxPort 16 the search meets 12 before it could take the same digits for 2 or 1, which is why it
// counts down.
int CDriversIO::FindSecondPort(const Entry& entry, int maxPort) const
{
    // The port numbers stand after the program name: skip it up to its extension.
    const std::string exe = entry.GetExecutable();
    const std::size_t dot = exe.find('.');
    // Four characters are skipped from the first dot, the length of ".exe". With nothing behind
    // them there are no arguments to search.
    if (dot == std::string::npos || dot + 4 >= exe.size())
        return 0;
    const std::string args = exe.substr(dot + 4);
    for (int n = maxPort; n >= 1; --n)
        if (args.find(std::to_string(n)) != std::string::npos)
            return n;
    return 0;
}

// True for a known serial driver, even when no second port was found; otherwise false with both
// ports 0. The first port comes from the system definition, the second from the driver's command
// line.
bool CDriversIO::GetSerialPorts(const sSysDef& system, int maxPort, int& port1, int& port2) const
{
    port1 = port2 = 0;
    const Entry* e = Find(system.driverCode);
    if (!e || e->GetDriverType() != DriversIO::kDriverTypeSerial)
        return false;
    port1 = system.interface5;
    // Only systems of type 18 are searched for a second port; for others it stays 0.
    if (system.type == 18)
        port2 = FindSecondPort(*e, maxPort);
    return true;
}

// Unlike GetSerialPorts this asks for neither a serial driver nor a system type, and it succeeds
// only when a port was found.
bool CDriversIO::GetSecondSerialPort(const sSysDef& system, int maxPort, int& port2) const
{
    port2 = 0;
    const Entry* e = Find(system.driverCode);
    if (!e)
        return false;
    port2 = FindSecondPort(*e, maxPort);
    return port2 > 0;
}

// Finds drivers with the same command line under another system type. Id 0 and unknown ids give an
// empty list.
std::vector<int> CDriversIO::GetSimilarDrivers(int id) const
{
    std::vector<int> ids;
    const Entry* e = id == 0 ? nullptr : Find(id);
    if (!e)
        return ids;
    int kind;
    // Generic programs are left out, as unrelated definitions share them; only the return value
    // matters here, not the kind.
    if (GetDriverKindFromExecutable(e->GetExecutableBaseName() + ".exe", kind))
        return ids;
    // The whole command line is compared, arguments included, with blanks at the ends ignored.
    const std::string exe = TrimWhite(e->GetExecutable());
    for (const auto& [otherId, other] : entries_)
        if (otherId != id && other->GetSystemType() != e->GetSystemType() && TrimWhite(other->GetExecutable()) == exe)
            ids.push_back(otherId);
    return ids;
}

// Splits an entry's command line into the resolved program path and its arguments. On failure both
// outputs are empty, so old values cannot be launched by mistake.
bool CDriversIO::GetLaunchCommand(int id, std::string& program, std::vector<std::string>& arguments) const
{
    program.clear();
    arguments.clear();
    const Entry* e = Find(id);
    if (!e)
        return false;
    std::vector<std::string> argv = e->GetExecutableArgv();
    // The program must exist before its path is handed out, since resolving alone also gives paths
    // of files that are not there.
    if (argv.empty() || !DriverProgramExists(argv.front()))
        return false;
    program = DriversIO::Installation::Get()->ResolveExecutable(argv.front());
    arguments.assign(argv.begin() + 1, argv.end());
    return true;
}

// Sets 0 for serial, 1 for UDP, 3 for OPC UA and -1 for the socket programs. As -1 is also set
// when nothing matches, callers have to go by the return value to tell whether a program is
// generic.
bool CDriversIO::GetDriverKindFromExecutable(const std::string& exe, int& kind)
{
    // The table points into this object, so it has to be held until the loop is done.
    const auto inst = DriversIO::Installation::Get();
    const std::pair<const std::string*, int> table[] = {
        {&inst->serialInput, 0},  {&inst->udpInput, 1},      {&inst->socketInput, -1},
        {&inst->serialOutput, 0}, {&inst->socketOutput, -1}, {&inst->opcUaInput, 3},
    };
    for (const auto& [name, k] : table)
        if (!name->empty() && *name == exe)
        {
            kind = k;
            return true;
        }
    kind = -1;
    return false;
}

// Gives 1 or 2 by the list that holds the id, 0 for an id in neither: 180002 gives 1, 180003 gives
// 2.
int CDriversIO::GetPpsPulseKind(int id)
{
    static const int kind1[] = {180000, 180002, 180004, 180010, 180012, 180015, 180020, 180030, 180040, 180050};
    static const int kind2[] = {180001, 180003, 180005, 180011, 180013, 180016, 180021, 180031, 180041, 180051};
    if (std::find(std::begin(kind1), std::end(kind1), id) != std::end(kind1))
        return 1;
    if (std::find(std::begin(kind2), std::end(kind2), id) != std::end(kind2))
        return 2;
    return 0;
}

// Maps the variants of a time sync driver to the one they belong to, so 180003 and 180006 both
// give 180002. Ids not named here give 0.
int CDriversIO::GetTimeSyncBaseDriverId(int id)
{
    switch (id)
    {
    case 180000:
    case 180001: return 180000;
    case 180002:
    case 180003:
    case 180006: return 180002;
    case 180004:
    case 180005:
    case 180007: return 180004;
    case 180015:
    case 180016:
    case 180018: return 180015;
    case 180055: return 180055;
    case 180060: return 180060;
    default: return 0;
    }
}

// Lists the installed drivers of a system type, whose ids run from type * 10000 to 9999 above it:
// type 5 covers 50000 to 59999.
void CDriversIO::FillDriverCombo(int systemType, DriversIO::ListSink& combo, const DriversIO::EntryFilter& filter)
{
    combo.ResetContent();
    // List ids handed out by an earlier fill stop being valid together with the old list.
    genericDrivers_.clear();
    // Many drivers share a program: look each one up once per list.
    const auto installation = DriversIO::Installation::Get();
    std::unordered_map<std::string, bool> installed;
    auto programExists = [&](const std::string& exe) {
        // Inserts false as a placeholder; only a newly added name goes on to the file check, a
        // known one returns its stored answer.
        auto [it, added] = installed.try_emplace(exe, false);
        if (added)
            it->second = installation->ExecutableExists(exe);
        return it->second;
    };
    // Computed in 64 bits because a large type would overflow an int; the clamp then makes the
    // value fit the map's key.
    const long long first = (long long)systemType * 10000;
    for (auto it = entries_.lower_bound(int(std::clamp<long long>(first, INT32_MIN, INT32_MAX)));
         it != entries_.end() && it->first <= first + 9999; ++it)
    {
        const Entry& e = *it->second;
        if (filter && !filter(e))
            continue;
        std::string exe = e.GetExecutable();
        // Drops the arguments, so "Nav.exe 3" is looked up as "Nav.exe". A command without ".exe"
        // is used whole.
        if (const std::size_t pos = exe.find(".exe"); pos != std::string::npos)
            exe.resize(pos + 4);
        if (!programExists(exe))
            continue;
        int kind;
        // A generic program is not listed itself; its matching definition files are.
        if (GetDriverKindFromExecutable(exe, kind))
        {
            AddGenericDriverItems(systemType, combo, it->first, exe, kind);
            continue;
        }
        const int status = e.GetDeprecationStatus();
        // Status 0 and odd values are offered; even ones from 2 up are held back from the list.
        if (status == 0 || status % 2 != 0)
        {
            // The cedilla stands for a comma, which the line catalogue cannot hold.
            std::string text = e.GetDescription();
            // The cedilla takes two bytes in UTF-8, so two are replaced by one. The search ends
            // because a comma brings no new cedilla.
            for (std::size_t p; (p = text.find("\xC2\xB8")) != std::string::npos;)
                text.replace(p, 2, ",");
            combo.AddString(text, it->first);
        }
    }
}

// Lists given ids in the order given. Generic programs are not expanded here, so the items carry
// plain driver ids and genericDrivers_ stays empty.
void CDriversIO::FillDriverComboFromIds(int systemType, const std::vector<int>& ids, DriversIO::ListSink& combo,
                                        const DriversIO::EntryFilter& filter)
{
    combo.ResetContent();
    genericDrivers_.clear();
    for (int id : ids)
    {
        // Dividing by 10000 gives the system type back: 50012 belongs to type 5.
        if (id / 10000 != systemType)
            continue;
        const Entry* e = Find(id);
        // With a filter an unknown id is dropped at once, as there is no entry to show it.
        if (filter && (!e || !filter(*e)))
            continue;
        if (DriverProgramExists(GetExecutableBaseName(id) + ".exe"))
            combo.AddString(GetDescription(id), id);
    }
}

// Adds the definition files that suit both the system type and the program. A list id is the
// driver id times 1000 plus the file's place in the list, so the third file under driver 50001
// gets 50001003.
void CDriversIO::AddGenericDriverItems(int systemType, DriversIO::ListSink& combo, int driverId,
                                       const std::string& executable, int kind)
{
    std::vector<std::string> files;
    CRUXIniFile::ListDriverIniFiles(files);
    // 64 bits, since driver ids above 2147483 would overflow an int when multiplied.
    long long listId = (long long)driverId * 1000;
    for (const std::string& path : files)
    {
        // Counts files that do not match as well, so a file's number does not depend on which
        // others are shown.
        ++listId;
        if (listId > INT32_MAX || listId < INT32_MIN)
            break; // no list id can name this file
        CRUXIniFile ini(path, false);
        CRUXIniFile::General g;
        ini.ReadGeneral(g);
        // Recorded before the type is checked, so files that are not shown can be looked up by id
        // too.
        genericDrivers_[int(listId)] = FileName(path);
        // The type may be a list such as "5,22". The loop stops at the first match, whether or not
        // the program fits, so a type named twice adds no second item.
        for (const std::string& item : Rux::split(g.type, ','))
            if (DriversIO::ParseLeadingInt(item) == systemType)
            {
                if (g.executable == executable)
                {
                    std::string text = "Generic - " + g.description;
                    if (kind == 1 || kind == 2)
                        text += " (Network)";
                    else if (kind == 3)
                        text += " (OPC UA)";
                    combo.AddString(text, int(listId));
                }
                break;
            }
    }
}

// Offers files that can define events. An ini file must hold at least one event class; files with
// other extensions are listed unread. The items all carry 0, so a choice is known by its text.
void CDriversIO::FillEventDefinitionCombo(DriversIO::ListSink& combo) const
{
    combo.ResetContent();
    std::vector<std::string> files;
    FindDriverFiles(3, files, true);
    CRUXIniFile::ListDriverIniFiles(files);
    for (const std::string& path : files)
    {
        const std::string name = FileName(path);
        const std::size_t dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        // Lower case makes ".INI" count too. The unsigned parameter is needed because tolower must
        // not be given negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == "ini")
        {
            int classes = 0, events = 0;
            CRUXIniFile(path, false).ReadEventInfo(classes, events);
            if (classes <= 0)
                continue;
        }
        combo.AddString(name, 0);
    }
}

// Works only for list ids from the latest fill; others give an empty name.
std::string CDriversIO::GetGenericDriverFile(int listId) const
{
    auto it = genericDrivers_.find(listId);
    return it == genericDrivers_.end() ? std::string() : it->second;
}

// Returns the first match, or -1; a file can have further list ids, which GetGenericDriverIds
// collects.
int CDriversIO::FindGenericDriverId(const std::string& fileName) const
{
    for (const auto& [id, name] : genericDrivers_)
        if (name == fileName)
            return id;
    return -1;
}

// One file has several ids when a list held more than one generic driver, because the files are
// numbered anew under each.
void CDriversIO::GetGenericDriverIds(const std::string& fileName, std::vector<int>& ids) const
{
    ids.clear();
    for (const auto& [id, name] : genericDrivers_)
        if (name == fileName)
            ids.push_back(id);
}

// Compares whole items as numbers, so 12 is not found in "112,5" as a plain text search would have
// it.
bool CDriversIO::CsvListContains(int value, const std::string& text)
{
    for (const std::string& item : Rux::split(text, ','))
        if (DriversIO::ParseLeadingInt(item) == value)
            return true;
    return false;
}
