#include "Core/setup/echosounder/EchosounderSettingsModel.h"

#include "Core/app/EchosounderSettings.h"
#include "libraries/database/EnumTexts.h"

#include <algorithm>
#include <map>

namespace Rux::Echosounder
{
namespace
{
// The bar's order: the prefix of a system type, its image index.
bool ListedType(int type, char& prefix, int& image)
{
    switch (type)
    {
    case kTypeMultibeam: prefix = 'A', image = 1; return true;
    case kTypeMultiTransducer: prefix = 'B', image = 2; return true;
    case kTypeSinglebeam: prefix = 'C', image = 0; return true;
    case kTypeSidescan: prefix = 'D', image = 3; return true;
    default: return false;
    }
}

std::string SystemName(const sSysDef& system)
{
    return std::string(system.name, strnlen(system.name, sizeof(system.name)));
}
} // namespace

std::vector<sSystemItem> BuildSystemItems(const CSysDefList& systems)
{
    // Keyed by type prefix and name, compared bytewise; a later system of
    // the same key replaces the earlier one.
    std::map<std::string, sSystemItem> sorted;
    for (int i = 0; i < systems.GetCount(); ++i)
    {
        const sSysDef& system = *systems.GetAt(i);
        char prefix = 0;
        int image = 0;
        if (!ListedType(system.type, prefix, image))
            continue;
        const std::string name = SystemName(system);
        sorted[std::string(1, prefix) + "-" + name] = {system.id, system.type, image, name};
    }
    std::vector<sSystemItem> items;
    for (auto& [key, item] : sorted)
        items.push_back(item);
    return items;
}

const char* PageTitle(ePage page)
{
    switch (page)
    {
    case ePage::Singlebeam: return "Singlebeam";
    case ePage::Processing: return "Settings";
    case ePage::QuickBlocking: return "Quick Blocking";
    case ePage::Backscatter: return "Backscatter";
    case ePage::Sidescan: return "Sidescan";
    case ePage::DeviceControl: return "Device Control";
    }
    return "";
}

std::vector<ePage> PagesOfSystem(int systemType, bool hasDevice)
{
    std::vector<ePage> pages;
    if (systemType == kTypeSinglebeam)
        pages = {ePage::Singlebeam, ePage::QuickBlocking};
    else if (App::IsSoundingSystemType(systemType))
    {
        pages = {ePage::Processing, ePage::QuickBlocking};
        if (systemType == kTypeMultibeam)
            pages.push_back(ePage::Backscatter);
    }
    else if (systemType == kTypeSidescanA || systemType == kTypeSidescan)
        pages = {ePage::Sidescan};
    if (hasDevice)
        pages.push_back(ePage::DeviceControl);
    return pages;
}

std::vector<sCommandItem> BuildProfileCommands(const CSysDefList& systems, bool monitorFolderExists, bool online)
{
    std::vector<sCommandItem> items;
    items.push_back({"Import...", 0, ProfileCommand::Import, false});
    items.push_back({"Monitor...", 4, ProfileCommand::Monitor, !monitorFolderExists});
    if (monitorFolderExists)
        items.push_back({"Monitor Options", 5, ProfileCommand::MonitorOptions, false});
    items.push_back({"Connect to Logger...", 3, ProfileCommand::Logger, false});
    items.push_back({"Manual", 1, ProfileCommand::Manual, false});
    if (online)
        for (int i = 0; i < systems.GetCount(); ++i)
            if (systems.GetAt(i)->type == kTypeSvpSystem)
                items.push_back(
                    {SystemName(*systems.GetAt(i)), 3, ProfileCommand::SystemBase + systems.GetAt(i)->id, false});
    items.push_back({"Remove...", 2, ProfileCommand::Remove, false});
    items.push_back({"Export...", 6, ProfileCommand::Export, false});
    return items;
}

bool MergeDeviceUpdate(CDeviceControlContainer& dialogCopy, const CDeviceControlContainer& update,
                       const CEditLog& editLog)
{
    if (dialogCopy.entries.size() != update.entries.size())
        return false;
    CDeviceControlContainer incoming = update;
    // The operator's unapplied edits win over what the device reports.
    for (const auto& [deviceId, name] : editLog)
        if (sDeviceControlEntry* entry = incoming.FindDevice(deviceId))
            entry->rows.RemoveById(CString(name.c_str()));
    for (size_t i = 0; i < incoming.entries.size(); ++i)
    {
        CGridRowContainer changed;
        dialogCopy.entries[i].rows.Merge(changed, incoming.entries[i].rows, 0);
        dialogCopy.entries[i].pending = incoming.entries[i].pending;
    }
    dialogCopy.counter = incoming.counter;
    return true;
}

Svp::CVelocityProfile MakeManualProfile(double utcSeconds, bool clockValid, const sHostPosition& position)
{
    Svp::CVelocityProfile profile;
    profile.Reset();
    profile.SetTime(clockValid ? utcSeconds : 0.0);
    profile.name = "Manual";
    profile.latitude = position.latitude;
    profile.longitude = position.longitude;
    profile.easting = position.easting;
    profile.northing = position.northing;
    return profile;
}

void SetProfileAuxValues(Svp::CVelocityProfile& profile, const Svp::CVelocityProfileWrapper& profiles)
{
    const Svp::CVelocityProfile* selected = profiles.GetSelectedProfile();
    profile.auxValue1 = (selected && selected->auxValue1 > 0) ? selected->auxValue1 : ConvertObsStdDev(50, 25, 0);
    profile.auxValue2 = (selected && selected->auxValue2 > 0) ? selected->auxValue2 : ConvertObsStdDev(81, 19, 0);
}

void PlaceImportedProfile(Svp::CVelocityProfile& profile, const sHostPosition& position)
{
    if (profile.latitude != 0 || profile.longitude != 0)
        return;
    profile.latitude = position.latitude;
    profile.longitude = position.longitude;
    profile.easting = position.easting;
    profile.northing = position.northing;
}

std::vector<sMenuEntry> UpdateMenuEntries(bool monitorMode, bool autoUpdate, bool inform)
{
    std::vector<sMenuEntry> entries;
    if (!monitorMode)
    {
        entries.push_back({kUpdateLastProfile, false, !autoUpdate});
        entries.push_back({0});
    }
    entries.push_back({kAutoUpdate, autoUpdate, true});
    entries.push_back({kInformAfterUpdate, inform, true});
    entries.push_back({0});
    entries.push_back({kUpdateCancel, false, true});
    return entries;
}

void RemoveProfiles(Svp::CVelocityProfileWrapper& profiles, int choice)
{
    switch (choice)
    {
    case 0: profiles.RemoveSelected(); break;
    case 1: profiles.RemoveEmptyProfiles(true); break;
    case 2: profiles.RemoveAllButSelected(); break;
    default: break;
    }
}
} // namespace Rux::Echosounder
