#pragma once
// The models of the session setup pages: the values a page edits, kept
// apart from the windows. The setup host copies a run's values into the
// models once when the dialog opens (CopyIn) and, after OK, back into the
// run once (CopyOut); Cancel copies nothing back. A page reads and writes its
// model through its host (SetupPageHost.h) and never the run itself.
#include "Core/app/SessionSetupRun.h"
#include "platform/mfc/CString.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Rux::SessionSetup
{
// The storage pages (storage database, sounding grids, DTM file, replay
// and storage control): the names a recording writes to and the grids that
// follow them. The recording's database name takes this one path: the run's
// storageDatabasePath, databasePath here while the dialog is open, and the
// run's field again after OK.
struct sStoragePageModel
{
    static constexpr int kGridCount = 5; // grid 0 (main) and grids 1 to 4

    CString databasePath;
    // Grid 0's kind: 0 off, 1 and 2 grid files, 3 dynamic surface.
    int mainGridKind = 0;
    // Grids 1 to 4's kinds, as the registry block keeps them.
    std::array<std::uint8_t, kGridCount - 1> gridKinds{};
    int dtmType = 0; // 0 none
    double sensitivityCorridor = 0.0;
    std::map<int, CString> soundingFiles; // grid index 0 to 4 -> file name
    CString dtmPath;
    int dtmNamingMode = 0; // 0 after the storage database, 1 own name

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The replay page: the replay speed ("Cycle Mode") and "Max Trigger Frequency".
struct sReplayPageModel
{
    int cycleMode = 1;
    int maxTriggerFrequency = 0;

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The planning settings page: the line-offset search of a route as main line.
struct sLineOffsetPageModel
{
    bool fullSearch = true;           // "SearchAllSections"
    double maxDistanceAcross = 5.0;   // "NarrowSearchMaxDistAcross", survey units
    double narrowSearchLength = 10.0; // "NarrowSearchDistance", survey units, at least 1

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The XTF storage page: the run's XTF storage set-up.
struct sXtfStoragePageModel
{
    Rux::Xtf::CStorageSetup setup;

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The bargetrack page: the barge track and its catenary settings.
struct sBargetrackPageModel
{
    CBargetrack bargetrack;

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The dredging pages (design, dumping, emergency hoist, production and
// various): the dredging setup, and the materials the dumping page chooses
// from and edits.
struct sDredgingPageModel
{
    Rux::Dredging::CDredgingSetup setup;
    Rux::Dredging::CMaterialCollection materials;

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The eventing pages: the general page's parameter block and the entries
// of the eventing systems, whose templates the eventing setup page edits.
struct sEventingPageModel
{
    Rux::App::sEventTemplates templates;
    Rux::Event::sEventingSettings settings{};

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The monitoring areas page: the monitors it adds, edits and removes.
struct sMonitoringPageModel
{
    Rux::Monitor::CMonitorSettingsCollection monitors;

    void CopyIn(const Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;
};

// The sounding-grid page's dynamic surface: read from the grid files'
// configuration when the dialog opens, written by the page on OK.
struct sSurfacePageModel
{
    CString name;
    CString layer;
    double cellSize = -1.0; // below 0: not known yet
    std::vector<int> systems;
    bool modified = false;
};

// The line databases page: the container chosen in its list.
struct sLineDatabasesPageModel
{
    CString selected;
};

// The storage database page's job numbers: the project's number when the
// dialog opened, and the list the history file keeps (the current one first).
struct sJobNumberModel
{
    std::vector<CString> numbers;
    CString atOpen;
    std::string historyPath; // empty: the user's data folder
};
} // namespace Rux::SessionSetup
