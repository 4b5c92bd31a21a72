#pragma once
// What the echosounder settings dialog decides without a window: the
// systems its "Echosounders" group lists and their order, which pages a
// system's sheet gets, the commands of its "Velocity Profile" group, the
// change flags its pages report, and the working copies it hands back to
// the document. The dialog reaches the document only through
// IEchosounderSettingsHost, so that its tests run against a fake host.
#include "Core/app/DocumentOpenState.h"
#include "Core/setup/echosounder/ProcessingPage.h"
#include "Core/worker/DeviceControl.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "libraries/svp/VelocityProfile.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Rux::Svp::ui
{
class IPositionTransform;
}

class CHdrList;
class CObsDefList;

namespace Rux::Echosounder
{
using App::CDeviceControlContainer;
using App::sDeviceControlEntry;

// Change flags of the dialog's working copies.
inline constexpr int kChangedSettings = 1;
inline constexpr int kChangedDeviceControl = 2;
inline constexpr int kChangedProfiles = 4;

// Shortcut-bar group ids.
inline constexpr int kGroupEchosounders = 1;
inline constexpr int kGroupVelocityProfile = 2;

// System types the dialog knows.
inline constexpr int kTypeSinglebeam = 1;
inline constexpr int kTypeMultibeam = 20;
inline constexpr int kTypeSidescanA = 25;
inline constexpr int kTypeMultiTransducer = 26;
inline constexpr int kTypeSidescan = 27;
inline constexpr int kTypeSvpSystem = 34;

struct sSystemItem
{
    int systemId = 0;
    int type = 0;
    int image = 0;
    std::string name;
    bool operator==(const sSystemItem&) const = default;
};

// One item per multibeam, multi-transducer, single-beam and side-scan system
// in that order of types and by name within a type; two systems of the same
// type and name give one item, the later one.
std::vector<sSystemItem> BuildSystemItems(const CSysDefList& systems);

enum class ePage
{
    Singlebeam,
    Processing,
    QuickBlocking,
    Backscatter,
    Sidescan,
    DeviceControl,
};
// The pages of a system's sheet, in order.
std::vector<ePage> PagesOfSystem(int systemType, bool hasDevice);
// The tab title of a page.
const char* PageTitle(ePage page);

// Commands of the "Velocity Profile" group.
namespace ProfileCommand
{
inline constexpr int Import = 1;
inline constexpr int Logger = 2;
inline constexpr int Manual = 4;
inline constexpr int Remove = 8;
inline constexpr int Export = 16;
inline constexpr int Monitor = 32;
inline constexpr int MonitorOptions = 64;
inline constexpr int SystemBase = 128; // + the system id of a sound velocity profile system
} // namespace ProfileCommand

struct sCommandItem
{
    std::string caption;
    int image = 0;
    int id = 0;
    bool dimmed = false;
    bool operator==(const sCommandItem&) const = default;
};
// The group's items: the monitor options only while the monitored folder
// exists (the monitor icon dimmed otherwise), the sound velocity profile
// systems only online.
std::vector<sCommandItem> BuildProfileCommands(const CSysDefList& systems, bool monitorFolderExists, bool online);

// The device settings the operator changed since the last apply: (driver id, setting name).
using CEditLog = std::set<std::pair<int, std::string>>;

// A device update of the document merged into the dialog's copy: rows the
// operator changed and has not applied stay as edited; a list with another
// number of devices leaves the copy as it was. True when it was merged.
bool MergeDeviceUpdate(CDeviceControlContainer& dialogCopy, const CDeviceControlContainer& update,
                       const CEditLog& editLog);

// What the dialog edits and hands back.
struct sEchosounderWorkingCopies
{
    CEsDtmDefList esDtm;
    CSnippetSettingsArray snippets;
    Svp::CVelocityProfileWrapper profiles;
    CDeviceControlContainer devices;
};

// What the side-scan page reads of the document: the template's header
// list (the sonar's device and channel records) and lists, and the
// session's first sounding grid with its kind (1 lets the page offer the
// grid's layers).
struct sSidescanContext
{
    const CHdrList* header = nullptr;
    const CSysDefList* systems = nullptr;
    const CObsDefList* observations = nullptr;
    std::string soundingGridFile;
    int soundingGridKind = 0;
};

struct sHostPosition
{
    double latitude = 0.0;
    double longitude = 0.0;
    double easting = 0.0;
    double northing = 0.0;
};

// The document as the dialog sees it.
class IEchosounderSettingsHost
{
public:
    virtual ~IEchosounderSettingsHost() = default;
    virtual const CSysDefList& Systems() const = 0;
    // The document's current copies of everything the dialog edits.
    virtual sEchosounderWorkingCopies Copies() const = 0;
    virtual int RunMode() const = 0;
    virtual sHostPosition CurrentPosition() const = 0;
    // The document's sound-velocity settings record; the profile commands
    // write it at once (no Apply, and Cancel keeps what they wrote).
    virtual App::sSvpSettingsBlock SvpSettings() const = 0;
    virtual void SetSvpSettings(const App::sSvpSettingsBlock& settings) = 0;
    // The document's folder monitor; a new folder is watched from its next check.
    virtual App::sSvpMonitorSettings MonitorSettings() const = 0;
    virtual void SetMonitorSettings(const App::sSvpMonitorSettings& settings) = 0;
    // The sound-velocity logger tool: its program (in the installation's
    // program folder) and its configuration file (settings of the installation).
    virtual std::string LoggerProgram() const { return {}; }
    virtual std::string LoggerConfiguration() const { return {}; }
    // The last profile a sound velocity profile system delivered, added to
    // the list with selection; false when there is none.
    virtual bool LoadLoggerSystemProfile(int /*systemId*/, Svp::CVelocityProfileWrapper& /*profiles*/) { return false; }
    // The document's device list read under its mutex; false when the mutex
    // was not obtained in time (the copy is then left as it was).
    virtual bool ReadDeviceList(CDeviceControlContainer& devices) = 0;
    // The changed device settings go to the document, which sends them on.
    virtual void ApplyDeviceControl(const CDeviceControlContainer& devices) = 0;
    // The checks before an apply (refraction against the profiles, and the
    // profile's columns when profiles changed); false keeps the changes pending.
    virtual bool CheckProfiles(CEsDtmDefList& /*esDtm*/, int /*selectedSystem*/,
                               Svp::CVelocityProfileWrapper& /*profiles*/, bool /*profilesChanged*/)
    {
        return true;
    }
    // The document takes what differs from its own; true when anything did.
    virtual bool ApplyEchosounderSettings(const sEchosounderWorkingCopies& copies) = 0;
    // What the processing settings page of a system reads: its driver's
    // capabilities, the multibeam module in use, the session's lines and
    // the project's folders and decimals.
    virtual sProcessingContext ProcessingContext(const sSysDef& /*system*/) { return {}; }
    virtual sSidescanContext SidescanContext() const { return {}; }
    // The survey datum's grid for the profile page's positions; none keeps
    // the page geographic.
    virtual const Svp::ui::IPositionTransform* PositionTransform() { return nullptr; }
    // The dialog has gone; the next command makes a new one.
    virtual void DialogClosed() = 0;
};

// "Manual": an empty profile stamped with the clock time (0 when the clock
// is invalid) at the vessel's position.
Svp::CVelocityProfile MakeManualProfile(double utcSeconds, bool clockValid, const sHostPosition& position);

// An added profile takes the current profile's error estimates when they
// are above 0, else the defaults of the single-beam and sound-velocity
// observation types.
void SetProfileAuxValues(Svp::CVelocityProfile& profile, const Svp::CVelocityProfileWrapper& profiles);
// An imported profile without a position (latitude and longitude both 0)
// takes the vessel's.
void PlaceImportedProfile(Svp::CVelocityProfile& profile, const sHostPosition& position);

// The update menu: its entries in order (0 a separator) with their states.
inline constexpr int kUpdateLastProfile = 32946;
inline constexpr int kAutoUpdate = 32947;
inline constexpr int kInformAfterUpdate = 32950;
inline constexpr int kUpdateCancel = 32948;
struct sMenuEntry
{
    int id = 0;
    bool checked = false;
    bool enabled = true;
    bool operator==(const sMenuEntry&) const = default;
};
// monitorMode: the folder monitor's switches, without "Update Last Received
// Profile Now"; otherwise the sound velocity profile systems' switches.
std::vector<sMenuEntry> UpdateMenuEntries(bool monitorMode, bool autoUpdate, bool inform);

// "Remove...": 0 the current profile, 1 all empty profiles (the rest
// renumbered), 2 all but the current one.
void RemoveProfiles(Svp::CVelocityProfileWrapper& profiles, int choice);
} // namespace Rux::Echosounder
