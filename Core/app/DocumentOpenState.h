#pragma once
// What the document holds beside the template lists: the event templates of
// the eventing systems, the sound-velocity settings, the display-set settings
// and the operations settings, with the subsystems that the open reaches for
// the parts built elsewhere (event-template XML, anchors, dredge heads,
// profile positions, waiting profiles, the geodetic globals).
//
// The services' defaults change nothing: a headless document, or one run
// before those subsystems are present, keeps the settings the template gives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/MonitorRecords.h"
#include "Core/displays/DisplayKinds.h"
#include "Core/displays/DisplaySet.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/drivers/GenericEvent.h"
#include "libraries/marine/AnchorResults.h"
#include "libraries/marine/DredgeHeadPair.h"
#include "libraries/svp/VelocityProfile.h"
#include "platform/win32/SystemTime.h"

class CHdrList;
class CSysDefList;
class CObjDefList;
class CNodeDefList;

namespace Rux::App
{
// The program's registry key: product 2, component 1.
inline constexpr int kDocRegistryProduct = 2;
inline constexpr int kDocRegistryComponent = 1;

// The events one eventing system can record, read from its driver's
// configuration file.
struct sEventTemplateEntry
{
    bool userInterface = true; // false for the eventing driver without a user interface
    std::string systemName;
    int systemId = 0;
    std::string file; // the configuration file it was read from
    // The generic lists of an INI definition, as the driver editor reads them.
    CGenericEventClassList classes;
    CGenericEventList events;
    // The event output's observation; the three collections carry it too.
    int32_t observationId = 0;
    // What the event output modules receive: the templates and classes (from
    // the INI or XML definition) and the fire definitions matched to them.
    Rux::Event::TemplateCollection templates;
    Rux::Event::TemplateClassCollection templateClasses;
    Rux::Event::CFireDefCollection fireDefs;
};

struct sEventTemplates
{
    std::vector<std::unique_ptr<sEventTemplateEntry>> entries;
    bool built = false;
    int count = 0;
    int selected = -1;
    void Clear()
    {
        entries.clear();
        built = false;
        count = 0;
        selected = -1;
    }
};

// A dredge head of a dredging system: the pair of the object its node
// belongs to (its model and shape from the header list), with where it was
// found.
struct sDredgeHeadModel
{
    int recordIndex = 0; // the place of its "Dredging" record, from 1
    int nodeId = 0;
    std::string objectName;
    Rux::Dredging::CDredgeHeadPair pair;

    int CellCount() const { return pair.Model().Matrix.GetCellCount(); }
    bool operator==(const sDredgeHeadModel&) const = default;
};

// The sound-velocity monitor settings the main frame keeps in the registry.
struct sSvpMonitorSettings
{
    BYTE applyPressureOffset = 0;
    double depthInterval = 0.1;
    BYTE useDepthInterval = 0;
    BYTE convertPressureToDepth = 0;
    BYTE recalculateDensity = 0;
    BYTE rejectDuplicateDepths = 0;
    BYTE enableCastFilter = 0;
    int castFilter = 0;
    double pressureOffset = 1.0;
    BYTE autoUpdate = 0;
    BYTE informUser = 1;
    int format = 1;
    int userFormat = -1;
    std::string folder;
};

// "SVP Settings": stored whole in the registry, so its layout is fixed.
struct sSvpSettingsBlock
{
    int32_t readMode = 0;
    uint8_t autoUpdate = 0;
    uint8_t informUser = 1;
    uint8_t reserved[2] = {};
    int32_t systemId = 0;
    int32_t further = 10;
    char text[260] = {};
};
static_assert(sizeof(sSvpSettingsBlock) == 276);
static_assert(offsetof(sSvpSettingsBlock, systemId) == 8);
static_assert(offsetof(sSvpSettingsBlock, text) == 16);

struct sSoundVelocityState
{
    Rux::Svp::CVelocityProfileWrapper profiles; // none, selection -1
    sSvpMonitorSettings monitor;
    sSvpSettingsBlock settings;
};

// The display-set settings of the document.
struct sDisplaySetState
{
    dm::CAvailableDisplays available;
    dm::CSet current;
    int retrieveMode = 1;
    std::string userDefinedActiveSet;
    std::string lastActiveSet;
    bool saveStateOnExit = true;
    bool enableSticky = true;
    bool enableFreeze = false;
    bool enableMinimize = false;
    bool enableMaximize = false;
    bool enableClose = false;
    bool enableRestore = false;
    bool loadSharedSettings = false;
    std::map<std::string, int> windowMap;
    bool layoutLibraryInstalled = false;
};

struct sGridImportDialogSettings
{
    int fileFormat = 0;
    std::string sourceFile;
    int sourceLayer = 0;
    int targetLayer = 0;
    int mode = 1;
};

// The operations settings: anchors, dredging, storage and the operator's
// notice choices.
struct sOperationsState
{
    CEsDtmDefList sessionEsDtm; // the echosounder definitions as the session setup edits them
    CAnchorDefList anchorDefinitions;
    sGridImportDialogSettings gridImport;
    std::array<std::string, 4> storageTexts;
    std::vector<sDredgeHeadModel> dredgeHeadPairs; // the heads of the "Dredging" records
    std::vector<std::string> anchorHandlingTexts;
    Rux::Anchor::AnchorHandlingResults anchorResults;
    int showSessionFlag = 973;
    unsigned doNotTellAgainFlag = 0;
    bool shutDownAtExit = false;
    // Configuration ("Allow Remote Shut Down", off unless set): a remote
    // command may have the computer shut down when the program closes;
    // otherwise that command only closes the program.
    bool remoteShutDownAllowed = false;
};

// The subsystems the open reaches for what is built elsewhere.
class IDocumentOpenServices
{
public:
    virtual ~IDocumentOpenServices() = default;
    // Datum front end: zero the geodetic parameter record and the geodetic
    // globals that depend on it when the document is emptied.
    virtual void ClearGeodeticParameters() {}
    // Eventing: read an event-definition XML file (a name found in the
    // event-definition folders) into the entry's templates and classes;
    // false when it was not read (the entry is then left out).
    virtual bool ReadEventTemplateXml(const std::string& path, sEventTemplateEntry& entry);
    // Anchor handling: reset the anchors and load them again from the
    // template's lists with the legacy datum transformation.
    virtual void LoadAnchors(const CAnchorDefList& /*definitions*/, const CHdrList& /*header*/,
                             const CObjDefList& /*objects*/, const CNodeDefList& /*nodes*/)
    {}
    // Dredging: the dredge-head pair of an object from the header list; a
    // model without cells is not used.
    virtual sDredgeHeadModel BuildDredgeHeadModel(const CHdrList& header, int nodeId, int objectNumber,
                                                  const std::string& objectName);
    // Datum front end: the template profile's position into the survey datum.
    virtual void ConvertProfilePosition(Rux::Svp::CVelocityProfile& /*profile*/) {}
    // Sound-velocity folder: import the profiles waiting there.
    virtual void ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& /*profiles*/) {}
};

IDocumentOpenServices& DefaultDocumentOpenServices();

// The leap-second table's answer for now: the GPS-UTC offset and the moment
// it holds from; false when the table has none.
bool LookupLeapSecondsNow(double& seconds, SYSTEMTIME& validFrom);
} // namespace Rux::App
