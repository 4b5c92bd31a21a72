#pragma once
// The anchor-handling pages of the session setup, without windows. Unlike
// the other pages they edit the document's live anchor setup (CAnchors), not
// a copy: a drop pressed on a page reaches the worker at once, and Cancel
// does not undo it. Every such write therefore takes the document mutex
// first (CLiveAnchorWrite) and is followed by the request that makes the
// worker pass the new state on. The barge-track page is the exception: it
// edits the run's copy, which the document takes back on OK.
//
// Here: the document's side of those writes (IAnchorDocument), and the rules
// the pages share: which rows show, which actions are offered, how buoys,
// radii, names and warning colours are read and shown.
#include "Core/app/DocumentPort.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/marine/Anchors.h"
#include "libraries/marine/TouchdownSettings.h"

#include <cstdint>
#include <string>
#include <vector>

class CAdjDefList;
class CNodeDefList;
class CObjDefList;
class CTerrainDef;

namespace Rux::SessionSetup
{
using Worker::WorkerRequest;

// What the anchor pages need of the controller document beyond the dialog's
// data: its mutex, the worker, the anchor-action record and message list,
// and the definition lists the anchors refer to.
class IAnchorDocument
{
public:
    virtual ~IAnchorDocument() = default;
    // The document mutex, waited for at most timeoutMs; false when busy.
    virtual bool WaitDocumentMutex(const char* caller, int line, int timeoutMs) = 0;
    virtual void ReleaseDocumentMutex() = 0;
    // The document's port: the pages ask the worker for their settings through it.
    virtual App::IDocumentPort& Port() = 0;
    // Under the mutex: copies the anchor into the anchor-action record and
    // stores its event as a command would (message list and, with writeLine,
    // the history line and anchor object at the anchor's drop location).
    virtual void RecordAnchorAction(sAnchorDef& anchor, bool writeLine) = 0;
    // Under the mutex: the anchor and catenary status messages.
    virtual std::vector<std::string>& AnchorMessages() = 0;
    // Under the mutex: a line database the session took makes the line
    // statistics of the document's session history stale (state bit 2), so
    // that they are worked out again before the session next goes out.
    virtual void MarkLineStatisticsStale() = 0;
    virtual const CObjDefList& Objects() const = 0;
    virtual const CNodeDefList& Nodes() const = 0;
    virtual const CAdjDefList& Computations() const = 0;
};

// The document mutex for one live write; released at the end of scope.
class CLiveAnchorWrite
{
public:
    // The document's usual limit; the message timer waits much less.
    static constexpr int kWaitLimit = 2000;
    static constexpr int kTimerWait = 100;
    CLiveAnchorWrite(IAnchorDocument* doc, const char* caller, int line, int timeoutMs = kWaitLimit);
    ~CLiveAnchorWrite();
    CLiveAnchorWrite(const CLiveAnchorWrite&) = delete;
    CLiveAnchorWrite& operator=(const CLiveAnchorWrite&) = delete;
    explicit operator bool() const { return m_held; }

private:
    IAnchorDocument* m_doc;
    bool m_held;
};

// The kind of the catenary model file from its last three letters.
enum class eModelKind
{
    Other,
    Text,   // "yml"
    Binary, // "dat"
};
eModelKind ModelFileKind(const std::string& path);

// The masked-edit kind of the project's latitude/longitude display format.
int GetDmsMaskKind(int format);

// --- Anchor setup page ------------------------------------------------------

// Row kinds of the anchor setup grid (kind = grid row).
enum AnchorSetupRows : int
{
    kAsHeader = 0,
    kAsName,
    kAsState,
    kAsAssignTo,
    kAsSep4,
    kAsPickUp,
    kAsHookUp,
    kAsSep7,
    kAsDrop,
    kAsDropEasting,
    kAsDropNorthing,
    kAsDropHeight,
    kAsSep12,
    kAsRack,
    kAsDeploy,
    kAsWinch,
    kAsBuoys,
    kAsSep17,
    kAsRadius1,
    kAsRadius2,
    kAsSep20,
    kAsPennant,
    kAsDepth,
    kAsSep23,
    kAsDeployedLineCombo,
    kAsDeployedLineText,
    kAsPresetLineCombo,
    kAsPresetLineText,
    kAsWeight,
    kAsSep29,
    kAsPlanLocation,
    kAsPlanEasting,
    kAsPlanNorthing,
    kAsSettings,
    kAnchorSetupRowCount
};

bool IsAnchorSetupSeparator(int kind);
// The height of a row: 0 hidden, else `normal` (a scroll bar plus 2 pixels),
// the state row 4 more, separators 8.
int AnchorSetupRowHeight(int kind, const CAnchors& anchors, int normal);

enum class eAnchorAction
{
    PickUp,
    HookUp,
    Drop,
    Rack,
    Deploy,
};
// The action of a button row, or false for another row.
bool AnchorActionOfRow(int kind, eAnchorAction& action);
bool IsAnchorActionActive(eAnchorAction action, const sAnchorDef& anchor, int operationType);
// Performs the action on the anchor of that number.
void ApplyAnchorAction(CAnchors& anchors, eAnchorAction action, int anchorNumber);

// Buoy distances: those above 0 joined by commas; "0,0,0,0,0,..." for none.
std::string FormatBuoyDistances(const sAnchorDef& anchor);
// Up to 12 integers of a comma-separated text (empty parts skipped), the
// rest 0, sorted ascending (the zeros first, as stored).
void ParseBuoyDistances(const std::string& text, sAnchorDef& anchor);
// The tip of the pennant wire and depth cells; empty unless both are above 0.
std::string PennantTooltip(double pennant, double depth);
// Characters outside 0x20-0x7E become blanks; the text is trimmed.
std::string CleanObjectName(const std::string& name);

struct sStateCellColours
{
    std::uint32_t back;
    std::uint32_t text;
};
sStateCellColours StateCellColours(const sAnchorDef& anchor, std::uint32_t scheme);

// A new anchor: numbered one above the highest number, named "New anchor".
inline constexpr int kMaxAnchors = 20;
sAnchorDef MakeNewAnchor(const CAnchors& anchors);

// --- Vessel setup page ------------------------------------------------------

// Resizes a winch or tug list, keeping the entries there are; new ones get
// no object, computation -1 and the name "<none>".
void ResizeVesselArray(std::vector<CAnchors::sVesselWrap>& list, int count);
// The column kinds of the winch grid (0 fairlead, 1 node, 2 observation,
// 3 line object combo, 4 line object text) and of the tug grid (0 tug,
// 1 object, 2 computation, 3 roller node, 4 observation, 5 link combo, 6
// link text).
std::vector<int> WinchColumns(const CAnchors& anchors);
std::vector<int> TugColumns(const CAnchors& anchors);

// --- Anchor settings page ---------------------------------------------------

enum AnchorSettingsRows : int
{
    kSetHistoryStorage = 0,
    kSetHistoryFile,
    kSetSep2,
    kSetStorageTarget,
    kSetLineDatabase,
    kSetSep5,
    kSetSaveSwitches,
    kSetNameConvention,
    kSetNameCounter,
    kSetSep9,
    kSetColourFree,
    kSetColourRacked,
    kSetColourTransit,
    kSetColourDropped,
    kAnchorSettingsRowCount
};
enum CatenarySettingsRows : int
{
    kCatMethod = 0,
    kCatSep1,
    kCatModelFile,
    kCatSaving,
    kCatWireEnd,
    kCatSep5,
    kCatInputFormat,
    kCatEasting,
    kCatNorthing,
    kCatLatitude,
    kCatLongitude,
    kCatDepth,
    kCatSep12,
    kCatTerrain,
    kCatSep14,
    kCatCurrent,
    kCatCurrentSpeed,
    kCatCurrentDirection,
    kCatSpeedObservation,
    kCatDirectionObservation,
    kCatSep20,
    kCatDefaultWeight,
    kCatCalculationMode,
    kCatUseSeabed,
    kCatRopeLength,
    kCatManualOffset,
    kCatScaleFactor,
    kCatenarySettingsRowCount
};
bool IsAnchorSettingsSeparator(int kind);
bool IsCatenarySeparator(int kind);
int AnchorSettingsRowHeight(int kind, const CAnchors& anchors, int normal);
int CatenaryRowHeight(int kind, const CCatenarySettings& settings, int operationType, int normal);
// "Default Colors...": free White, racked Yellow, in transit Green, dropped Blue.
inline constexpr int kDefaultStateColours[4] = {1, 11, 4, 6};
// The counter's up and down buttons: below 1 or above 9999 gives 1.
int StepNameCounter(int counter, int step);

std::string GetCatenaryMethodName(int method);
std::string GetCatenaryModeName(int mode);
std::string GetEnvironmentCurrentSourceName(int source);
std::string GetRopeLengthSourceName(int source);
// An additional terrain as the terrain lists name it (index from 0).
std::string TerrainOptionText(int index, const CTerrainDef& terrain);

// --- Barge-track page -------------------------------------------------------

inline constexpr int kBargetrackRowCount = 59;
// Row kinds with a meaning the rules below test for.
enum BargetrackRows : int
{
    kBtMethod = 0,
    kBtConstruction = 2,
    kBtLaybackSource = 4,
    kBtLaybackValue = 5,
    kBtComputation = 7,
    kBtNode = 8,
    kBtReferenceNode = 10,
    kBtStingerRadius = 11,
    kBtStingerLength = 12,
    kBtInclination = 13,
    kBtTipClearance = 14,
    kBtFixedLength = 15,
    kBtFixedRadius = 16,
    kBtFixedWeight = 17,
    kBtFixedPhi = 18,
    kBtFixedDepth = 19,
    kBtFixedClearance = 20,
    kBtChuteComputation = 22,
    kBtChuteNode = 23,
    kBtChuteRadius = 24,
    kBtWeightInAir = 26,
    kBtWeightInWater = 27,
    kBtModelFile = 29,
    kBtSaving = 30,
    kBtDepartureObservation = 39,
    kBtDepartureValue = 40,
    kBtTensionObservation = 41,
    kBtTensionValue = 42,
    kBtTouchdownSource = 43,
    kBtTouchdownValue = 44,
    kBtTouchdownComputation = 45,
    kBtTouchdownNode = 46,
    kBtHorizontalObservation = 48,
    kBtHorizontalValue = 49,
    kBtObservation1 = 50,
    kBtObservation2 = 51,
    kBtWaterDepthSource = 53,
    kBtWaterDepthValue = 54,
    kBtTerrain = 55,
    kBtBottomObservation = 57,
    kBtBottomValue = 58,
};
bool IsBargetrackSeparator(int kind);
bool IsBargetrackRowShown(int kind, const Rux::Pipe::sTouchdownSettings& td);
int BargetrackRowHeight(int kind, const Rux::Pipe::sTouchdownSettings& td, int normal);
// The warning palette entry of a value cell from the values alone: 3 out of
// range, 2 contradicting, 0 otherwise ("[ not selected ]" and a missing file
// are the page's, which knows the lists).
int BargetrackValueColour(int kind, const Rux::Pipe::sTouchdownSettings& td);
// The label tint of colour scheme 1 (0x00BBGGRR), or 0 for none.
std::uint32_t BargetrackLabelTint(int kind);
std::string GetTouchdownMethodName(int method);
std::string GetConstructionName(int construction);
} // namespace Rux::SessionSetup
