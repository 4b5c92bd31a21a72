#include "Utilities/Wendrel/InputDefinition.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/util/DataFolders.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/PrivateProfile.h"

namespace fs = std::filesystem;

std::string OpcNodeRef::GetKey() const
{
    return identifier + ";" + std::to_string(namespaceIndex);
}

std::string OpcNodeRef::Format() const
{
    return name.empty() ? GetKey() : GetKey() + ";" + name;
}

void OpcNodeRef::Parse(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    if (parts.size() < 2)
    {
        identifier.clear();
        name.clear();
        return;
    }
    identifier = parts[0];
    SetNamespace(parts[1]);
    name = parts.size() > 2 ? parts[2] : std::string();
}

void OpcNodeRef::SetNamespace(const std::string& text)
{
    if (text.empty())
        return;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || v > INT_MAX || v < INT_MIN)
    {
        namespaceIndex = 0;
        identifierType = 0;
        return;
    }
    namespaceIndex = int(v);
    identifierType = 1;
}

CInputDefinition::CInputDefinition() : items(std::make_unique<CGenericItemList>())
{}
CInputDefinition::~CInputDefinition() = default;
CInputDefinition::CInputDefinition(CInputDefinition&&) noexcept = default;
CInputDefinition& CInputDefinition::operator=(CInputDefinition&&) noexcept = default;

int CInputDefinition::ParseSystemList(const std::string& text)
{
    std::string rest = text;
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(',');
        std::string token = comma == std::string::npos ? rest : rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const long long v = std::strtoll(token.c_str(), nullptr, 10);
        systemIds.push_back(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v));
    }
    return int(systemIds.size());
}

int CInputDefinition::CheckRevision()
{
    if (revision == kCurrentRevision)
        return 1;
    if (revision > kCurrentRevision)
    {
        AfxMessageBox("The I/O Driver Editor is older than the driver configuration file revision.\n"
                      "Unable to continue.",
                      MB_OK);
        return 2;
    }
    AfxMessageBox("Driver configuration file will be updated when the Wizard is finished. The original file will "
                  "be backed up.",
                  MB_OK);
    if (systemIds.size() == 1 && (revision == 0 || revision == 1))
        for (std::size_t i = 0; i < items->GetCount(); ++i)
            items->GetAt(i)->systemType = systemIds.front();
    revision = kCurrentRevision;
    return 0;
}

std::string CInputDefinition::GetSystemIdList() const
{
    std::string text;
    for (std::size_t i = 0; i < systemIds.size(); ++i)
        text += (i ? "," : "") + std::to_string(systemIds[i]);
    return text;
}

std::string CInputDefinition::AssignSlotNumbers()
{
    std::map<int, int> counters;
    for (std::size_t i = 0; i < items->GetCount(); ++i)
    {
        CGenericItem* item = items->GetAt(i);
        if (CGenericItem::IsMultiObservationSystem(item->systemType) && CGenericItem::IsSlotField(item->field))
            item->slotNumber = counters[item->systemType]++;
        else
            item->slotNumber = -1;
    }
    items->CopyPairSlots();
    std::string text;
    for (std::size_t i = 0; i < systemIds.size(); ++i)
    {
        auto it = counters.find(systemIds[i]);
        const int count = it == counters.end() || it->second == 0 ? -1 : it->second;
        text += (i ? "," : "") + std::to_string(count);
    }
    return text;
}

void LoadInputDefinition(const std::string& path, CInputDefinition& definition, sInputDefinitionRead* read)
{
    CInputDefinition d;
    CRUXIniFile ini(path, false);
    ini.Hold(); // one read of the file for all its sections
    CRUXIniFile::General g;
    ini.ReadGeneral(g);
    d.revision = g.revision;
    d.version = g.version;
    d.description = g.description;
    d.executable = g.executable;
    d.name = g.name;
    d.endpoint = g.endpoint;
    d.ParseSystemList(g.type);
    int numberOfItems = 0;
    ini.ReadStringSection(d.startChars, d.terminationChar, d.separationChar, d.minimumLengthFlag, d.maximumLengthFlag,
                          d.minimumLength, d.maximumLength, numberOfItems);
    d.separated = d.separationChar >= 0;
    ini.ReadChecksum(d.checksumEnable, d.checksumMethod, d.checksumStartAt, d.checksumStopAt, d.checksumPosition,
                     d.checksumLength, d.checksumEncoding);
    ini.ReadTimeTag(d.applyGps2Utc, d.useSystemDate);
    CRUXIniFile::ItemsReport report;
    if (!path.empty())
        for (auto& item : ini.ReadItems(numberOfItems, CInputDefinition::kMaxItems, &report))
            d.items->AddItem(std::move(item));
    d.items->PairItems();
    definition = std::move(d);
    if (read)
    {
        read->itemSections = report.sections;
        read->notHeld = std::move(report.notHeld);
    }
}

std::optional<std::string> FileBytes(const std::string& path)
{
    return Rux::platform::ReadProfileBytes(path);
}

namespace
{
// Why the machine's definition folder is not there: the folder (or, when
// even the machine data folder cannot be made, that one) and the reason.
std::string WhyNoMachineFolder(const std::string& folder)
{
    std::error_code ec;
    if (!folder.empty())
    {
        fs::create_directories(fs::path(folder), ec);
        return "the folder " + folder + " cannot be made: " + (ec ? ec.message() : std::string("it is missing"));
    }
    std::string root, variable;
    if (!Rux::platform::GetKnownFolderPlace(CSIDL_COMMON_DOCUMENTS, root, variable))
        return "no machine data folder is known (no home folder)";
    fs::create_directories(fs::path(root), ec);
    return "the machine data folder " + root +
           " cannot be made: " + (ec ? ec.message() : std::string("it is missing")) + " (" + variable + " sets it)";
}
} // namespace

std::string SaveTargetOf(const std::string& description, std::string* why)
{
    const std::string name = DefinitionFileName(description);
    if (name.empty())
    {
        if (why)
            *why = "the description gives no file name";
        return {};
    }
    std::string folder;
    if (!GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true) || folder.empty())
    {
        if (why)
            *why = WhyNoMachineFolder(folder);
        return {};
    }
    CRUXIniFile ini(name + ".ini", true);
    ini.BeginRewrite();
    if (ini.GetPath().empty() && why)
        *why = "the file name " + name + ".ini is refused";
    return ini.GetPath();
}

std::string DefinitionFileName(const std::string& description)
{
    std::string name;
    for (char c : description)
    {
        if (c == ' ')
            continue;
        const auto u = static_cast<unsigned char>(c);
        const bool reserved = u < 32 || u == 127 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        name += reserved ? '_' : c;
    }
    if (name == "." || name == "..")
        return {};
    return name;
}

std::string DescribeFinish(const std::string& description, const std::string& openedFile)
{
    const std::string name = DefinitionFileName(description);
    if (name.empty())
        return {};
    const std::string target = name + ".ini";
    std::string why;
    const std::string path = SaveTargetOf(description, &why);
    if (path.empty())
        return "Finish cannot save the definition as " + target + ": " + why + ".";
    const std::string folder = fs::path(path).parent_path().string();
    std::error_code ec;
    // A definition of that name where the lookup finds it (a machine copy before the installation's).
    std::string existing;
    const bool exists = CRUXIniFile::FindDriverIniFile(target, existing);
    const std::string opened = fs::path(openedFile).filename().string();
    if (openedFile.empty())
        return exists ? "Finish writes the new definition as " + target + ", over the definition of that name."
                      : "Finish saves the new definition as " + target + ".";
    if (fs::exists(path, ec) && fs::equivalent(path, openedFile, ec))
        return "Finish rewrites the definition " + opened + ".";
    if (exists && fs::equivalent(existing, openedFile, ec))
        return "Finish saves the definition as a copy of " + opened + " in " + folder +
               " (the machine's definitions); the installation's " + opened + " stays as it is.";
    if (exists)
        return "Finish writes the definition as " + target +
               " (its description gives that name), over the definition " + "of that name; " + opened +
               " stays as it is.";
    return "Finish saves the definition as a second file, " + target + " (its description gives that name); " + opened +
           " stays as it is.";
}

std::string CharacterNotHeldMessage(const std::string& what, const std::string& text)
{
    const std::string notHeld = CRUXIniFile::FirstCharacterNotHeld(text);
    if (notHeld.empty())
        return {};
    return what + " holds the character '" + notHeld +
           "', which a driver definition file (Windows-1252 text) cannot hold.\nPlease replace it.";
}

bool SaveInputDefinition(CInputDefinition& d, std::string& path, std::string* why)
{
    const std::string name = DefinitionFileName(d.description);
    if (name.empty())
    {
        if (why)
            *why = "the description gives no file name";
        return false;
    }
    const std::string notHeld = CRUXIniFile::FirstCharacterNotHeld(d.description);
    if (!notHeld.empty())
    {
        if (why)
            *why = "the description holds the character '" + notHeld +
                   "', which a definition file (Windows-1252 text) cannot hold";
        return false;
    }
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
    {
        const std::string& obsName = d.items->GetAt(i)->obsName;
        const std::string character = CRUXIniFile::FirstCharacterNotHeld(obsName);
        if (character.empty())
            continue;
        if (why)
            *why = "the observation name \"" + obsName + "\" holds the character '" + character +
                   "', which a definition file (Windows-1252 text) cannot hold";
        return false;
    }
    d.name = name;
    const std::string target = SaveTargetOf(d.description, why);
    if (target.empty())
        return false;
    CRUXIniFile ini(name + ".ini", true);
    ini.BeginRewrite();
    d.items->Renumber();
    const std::string type = d.GetSystemIdList();
    const std::string slotCounts = d.AssignSlotNumbers();
    ini.WriteGeneral(d.version, d.description, d.name, type, d.executable, slotCounts, d.endpoint);
    ini.WriteStringSection(d.startChars, d.terminationChar, d.separationChar, d.minimumLengthFlag, d.maximumLengthFlag,
                           d.minimumLength, d.maximumLength, int(d.items->GetCount()));
    ini.WriteChecksum(d.checksumEnable, d.checksumMethod, d.checksumStartAt, d.checksumStopAt, d.checksumPosition,
                      d.checksumLength, d.checksumEncoding);
    ini.WriteTimeTag(d.applyGps2Utc, d.useSystemDate);
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
        ini.WriteItem(*d.items->GetAt(i));
    std::error_code error;
    if (!ini.Commit(&error))
    {
        if (why)
            *why = "the file " + ini.GetPath() + " cannot be written in the folder " +
                   fs::path(ini.GetPath()).parent_path().string() + ": " + error.message();
        return false;
    }
    path = ini.GetPath();
    return true;
}

bool BackupUpgradedDefinition(const std::string& path)
{
    std::string folder;
    GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true);
    if (folder.empty() || path.empty())
        return false;
    const fs::path target =
        fs::path(folder) / ("backup upgrade to v" + std::to_string(CInputDefinition::kCurrentRevision));
    std::error_code ec;
    fs::create_directories(target, ec);
    fs::copy_file(path, target / (fs::path(path).stem().string() + ".backup"), fs::copy_options::overwrite_existing,
                  ec);
    return !ec;
}
