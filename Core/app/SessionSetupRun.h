#pragma once
// What one run of the session setup dialog edits. The session setup runner
// fills it under the document mutex, hands it to the dialog (through the
// program's tools) without the mutex, and after OK takes the edited copies
// back and compares them with the settings in use to decide what the modules
// must be told.
//
// Everything here is a copy owned by the run, except what is given by
// pointer: the working session and history (local to the run), the
// anchor-handling and planning-page settings in use (their pages apply
// changes at once) and the echosounder definition list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/DocumentOpenState.h"
#include "Core/app/SessionRegistrySettings.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/drivers/XtfStorageSetup.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/marine/Anchors.h"
#include "libraries/marine/Bargetrack.h"
#include "libraries/marine/DredgingMaterial.h"
#include "libraries/marine/DredgingSetup.h"
#include "platform/win32/WindowPlacement.h"

class CEsDtmDefList;
class CSession;

namespace SessionHistory
{
class CHistory;
}

namespace Rux::App
{
// The session setup groups a run shows (the group-visibility word).
namespace SessionGroupBit
{
inline constexpr unsigned kPlanning = 0x1;
inline constexpr unsigned kStorage = 0x4;
inline constexpr unsigned kFixing = 0x8;
inline constexpr unsigned kAnchors = 0x10;
inline constexpr unsigned kBargetrack = 0x20;
inline constexpr unsigned kReplay = 0x40;
inline constexpr unsigned kDredging = 0x80;
inline constexpr unsigned kEventing = 0x100;
inline constexpr unsigned kMonitoring = 0x200;
} // namespace SessionGroupBit

// The session setup groups a run can open first (-1 none).
namespace SessionGroup
{
inline constexpr int kNone = -1;
inline constexpr int kPlanning = 0;
inline constexpr int kStorage = 10;
inline constexpr int kFixing = 17;
inline constexpr int kAnchors = 18;
inline constexpr int kBargetrack = 23;
inline constexpr int kReplay = 24;
inline constexpr int kDredging = 25;
inline constexpr int kEventing = 31;
inline constexpr int kMonitoring = 34;
// The sounding-grid page of the storage group.
inline constexpr int kSoundingGridPage = 13;
} // namespace SessionGroup

struct sSessionSetupRun
{
    // What the dialog shows and opens first.
    unsigned groupVisibility = 0;
    int group = SessionGroup::kNone;
    int item = -1;
    // True for the run made while recording, playing or paused: the dialog
    // gets the document's own echosounder list and less is taken back.
    bool restricted = false;

    // The working copies of the session and its history (owned by the run).
    CSession* session = nullptr;
    SessionHistory::CHistory* history = nullptr;

    // Storage.
    std::string storageDatabasePath;
    Rux::Xtf::CStorageSetup xtfSetup;
    sGridStorageBlock grids;
    std::map<int, std::string> soundingFiles; // grid index 0 to 4 -> file name
    std::string dtmPath;
    int dtmNamingMode = 0; // "DTMFileMode": 0 after the storage database, 1 own name

    // Replay: "Cycle Mode" (the replay speed) and "Max Trigger Frequency".
    int cycleMode = 1;
    int maxTriggerFrequency = 0;

    sLineOffsetSettings lineOffset;

    // Marine construction and dredging.
    CBargetrack bargetrack;
    Rux::Dredging::CMaterialCollection materials;
    Rux::Dredging::CDredgingSetup dredgingSetup;
    CAnchors* anchors = nullptr;                           // the ones in use
    sPlanningPageSettings* planningPageSettings = nullptr; // the ones in use

    // Eventing: the entries of the eventing systems and the parameter block.
    sEventTemplates eventing;
    Rux::Event::sEventingSettings eventingSettings{};

    Rux::Monitor::CMonitorSettingsCollection monitors;

    // The echosounder definitions: a copy made for a full run, the
    // document's second list itself for a restricted one.
    CEsDtmDefList* esDtm = nullptr;

    // The project's job number when the dialog opened; a cancelled online
    // run puts it back.
    std::string jobNumberAtOpen;
    // The project's quality-report kind (its WSV report, 2, has a header the
    // DTM page edits).
    int qualityStandard = 0;
};

// The archives of an eventing entry as the event output modules read them:
// its fire definitions, template classes and templates; a part that cannot
// be written is empty.
std::array<std::vector<uint8_t>, 3> EventEntryArchives(const sEventTemplateEntry& entry);

// A deep copy of the eventing entries (an entry that could not be read stays
// empty); what was in to before goes.
void CopyEventEntries(const sEventTemplates& from, sEventTemplates& to);
} // namespace Rux::App
