#pragma once
// The run plan: what the worker's settings writers need of the document,
// copied in one piece while the document mutex is held and read afterwards
// without it. A plan never changes once made; a newer one replaces it when
// settings are sent again. The worker therefore writes a module's settings
// buffer from a consistent picture of the document, and the document is held
// only for the copy, not for the writes to the modules.
//
// The plan holds only types of the libraries and the session: it is what the
// worker may know of the document.
#include "Core/session/ClosureDef.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/TideSettingsContainer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Rux::Worker
{
struct sRunPlan
{
    sRunPlan() = default;
    sRunPlan(const sRunPlan&) = delete;
    sRunPlan& operator=(const sRunPlan&) = delete;

    // The run mode the settings carry (the run state is the worker's own).
    bool online = false;
    int multibeamVariant = 0; // 0 none, 1 the multibeam module, 2 the older one
    // The processed-data organiser: asked for in every mode, and the
    // project's DTM data folder it keeps a catalogue of.
    bool startKvtOrganizer = false;
    // The project's processing level is not 0: online, the organiser starts too.
    bool projectOrganizer = false;
    std::string dtmDataFolder;

    // The document's geodetic parameter record (zero without one).
    std::array<uint8_t, Protocol::kGeodeticRecordSize> geodetic{};
    // The template's lists.
    CSysDefList systems;
    CObjDefList objects;
    CNodeDefList nodes;
    CObsDefList observations;
    CHdrList header;
    CEsDtmDefList echosounders;
    // The computations in the document's order, whether each is active (in
    // the same order) and how many are.
    CAdjDefList computations;
    std::vector<bool> computationActive;
    int activeComputations = 0;
    CFiltDefList positionFilters;
    CObsFiltDefList observationFilters;
    CAnchorDefList anchors;
    CHeightDefList heights;
    // The template's ADCP cell-filter settings, published for the multibeam
    // module beside its own buffer.
    Rux::Adcp::AdcpSettingsMap adcpSettings;
    // Every output system the worker starts a driver for, by system id, with
    // the two values its driver is bound to: the computation and the node of
    // the system's output definition (0 and 0 without one).
    std::map<int32_t, std::array<int32_t, 2>> outputBindings;
    // The snippet settings as the records of their block, and their number.
    std::vector<uint8_t> snippetRecords;
    uint32_t snippetCount = 0;
    Rux::Tides::CTideSettingsContainer tides;
    // The template's monitors (seabed collision and others).
    Rux::Monitor::CMonitorSettingsCollection monitors;
    // The session's eventing settings record, and per event template entry
    // its observation id and the archives of its fire definitions, classes
    // and templates, as the event output modules read them.
    std::array<uint8_t, Protocol::kEventingParameterSize> eventingSettings{};
    std::vector<int32_t> eventTemplateObservations;
    std::vector<std::array<std::vector<uint8_t>, 3>> eventTemplateParts;

    // The session: the fix and closure definitions and the steered lines.
    sFixRecord fix{};
    sClosureSettings closure{};
    using LineRecord = std::array<uint8_t, Protocol::kSteeredLineRecordSize>;
    std::array<LineRecord, 10> lines{};

    // Water-column data are stored: the session's option is on and the
    // template has water-column observations to store.
    bool waterColumnStorage = false;

    // Storage names and folders.
    std::string databasePath;
    std::string storagePath;
    // The DTM file, empty when no DTM is stored.
    std::string dtmPath;
    // The sounding-grid storage record's first word, the main grid's format
    // (1 sounding grid, 3 dynamic surface, anything else none); the grid names
    // the modules are given, empty for a grid that is off; the recording
    // identifier record.
    int32_t soundingGridOption = 0;
    // The rest of that record: the DTM storage type, the sensitivity corridor
    // and the formats of grids 1 to 4.
    int32_t soundingDtmType = 0;
    double soundingCorridor = 0.0;
    std::array<uint8_t, 4> soundingGridKinds{};
    std::array<std::string, 4> soundingFiles;
    std::array<uint8_t, Protocol::kStorageRecordSize> recordingId{};
    // The XTF storage setup's archive as the raw-database module reads it;
    // empty when it could not be written.
    std::vector<uint8_t> xtfSetup;
    // The archive bytes of the anchor-handling setup and the barge track.
    std::vector<uint8_t> anchorSettings, bargeTrackSettings;
    // The dredging setup record (block type 92); version 0 until the
    // document has written its setup.
    std::array<uint8_t, Protocol::kDredgingSetupRecordSize> dredgingSetup{};
    // The archive of the open database's dredge-head pairs for the multibeam
    // module; empty when there are none.
    std::vector<uint8_t> dredgeHeadPairs;
    // The DTM socket outputs the multibeam module sends to (its block 19).
    std::array<uint8_t, Protocol::kMultibeamBlockSize> dtmSockets{};

    bool IsActive(int index) const
    {
        return index >= 0 && size_t(index) < computationActive.size() && computationActive[size_t(index)];
    }
};

// The lists' writers to a module buffer prepare each record in place before
// they copy it: a plan's list is written through a copy of its own.
template <class List> auto WriteCopyToIpc(const List& list, CIpcBuffer& buffer, int block)
{
    List copy(list);
    return copy.WriteToIpc(buffer, block);
}
} // namespace Rux::Worker
