/*
 * Decides what the anchor, vessel, catenary and barge-track setup pages show: row heights,
 * columns, texts, colours and which actions are open. The functions are free-standing and keep no
 * state, so a page has to ask again after a setting has changed. Rows are addressed by a kind
 * number, and a height of 0 hides a row. A few functions write, and only into the object passed to
 * them. The small class at the top holds the document's mutex for the length of a scope.
 */
#include "Core/setup/session/AnchorPages.h"

#include "Core/session/Session.h"
#include "libraries/util/S52Colours.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace Rux::SessionSetup
{
using namespace Rux::Anchor;

// A null document or a timeout leaves m_held false and throws nothing, so the caller has to check
// that the lock was obtained before it writes.
CLiveAnchorWrite::CLiveAnchorWrite(IAnchorDocument* doc, const char* caller, int line, int timeoutMs)
    : m_doc(doc), m_held(doc && doc->WaitDocumentMutex(caller, line, timeoutMs))
{}

CLiveAnchorWrite::~CLiveAnchorWrite()
{
    // Releases only what the constructor obtained. m_held is true only with a document, so m_doc
    // needs no check of its own.
    if (m_held)
        m_doc->ReleaseDocumentMutex();
}

// Looks at the last three characters without regard to case and does not ask for a dot:
// "model.YML" is Text, and a bare "dat" is Binary.
eModelKind ModelFileKind(const std::string& path)
{
    // Without this check the subtraction below would wrap around and substr would throw on a short
    // or empty path.
    if (path.size() < 3)
        return eModelKind::Other;
    std::string tail = path.substr(path.size() - 3);
    // tolower is undefined for negative values, which a plain char above 0x7F can have.
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "yml" ? eModelKind::Text : tail == "dat" ? eModelKind::Binary : eModelKind::Other;
}

int GetDmsMaskKind(int format)
{
    switch (format)
    {
    case 1:
    case 6:
    case 9:
    case 12:
    case 13: return 7;
    case 2:
    case 7:
    case 14: return 8;
    default: return 6;
    }
}

// --- Anchor setup page ------------------------------------------------------

bool IsAnchorSetupSeparator(int kind)
{
    // A separator missing from this list would be drawn at the height of a normal row.
    switch (kind)
    {
    case kAsSep4:
    case kAsSep7:
    case kAsSep12:
    case kAsSep17:
    case kAsSep20:
    case kAsSep23:
    case kAsSep29: return true;
    default: return false;
    }
}

namespace
{
// Rows not named in the switch are shown, so a new kind is visible until a case is added for it.
bool AnchorSetupRowShown(int kind, const CAnchors& a)
{
    const int op = a.OperationType;
    const int method = a.catenary_settings.method;
    // A text model offers its lines in a combo box; any other file, or no file, gets a plain text
    // field. The two rows of a pair are never shown together.
    const bool text = ModelFileKind(a.catenary_settings.model_file) == eModelKind::Text;
    const bool extra = a.ShowAdditionalSettings != 0;
    switch (kind)
    {
    case kAsAssignTo: return op == 1 || op == 2;
    case kAsPickUp:
    case kAsDrop:
    case kAsRack: return op == 0 || op == 1;
    case kAsHookUp:
    case kAsDeploy: return op == 2;
    case kAsDropHeight: return method == 1 || method == 2;
    case kAsBuoys:
    case kAsSep17:
    case kAsRadius1:
    case kAsRadius2:
    case kAsSep20:
    case kAsPennant:
    case kAsDepth: return extra;
    case kAsSep23: return method == 2;
    case kAsDeployedLineCombo: return method == 2 && text;
    case kAsDeployedLineText: return method == 2 && !text;
    case kAsPresetLineCombo: return method == 2 && op == 2 && text;
    case kAsPresetLineText: return method == 2 && op == 2 && !text;
    case kAsWeight:
    case kAsSettings: return false;
    default: return true;
    }
}
} // namespace

int AnchorSetupRowHeight(int kind, const CAnchors& anchors, int normal)
{
    // Comes before the separator test so that a hidden separator takes no space. With additional
    // settings off kAsSep17 has height 0, with them on 8.
    if (!AnchorSetupRowShown(kind, anchors))
        return 0;
    if (IsAnchorSetupSeparator(kind))
        return 8;
    return kind == kAsState ? normal + 4 : normal;
}

// action is written only when the result is true; for other rows it keeps the caller's value.
bool AnchorActionOfRow(int kind, eAnchorAction& action)
{
    switch (kind)
    {
    case kAsPickUp: action = eAnchorAction::PickUp; return true;
    case kAsHookUp: action = eAnchorAction::HookUp; return true;
    case kAsDrop: action = eAnchorAction::Drop; return true;
    case kAsRack: action = eAnchorAction::Rack; return true;
    case kAsDeploy: action = eAnchorAction::Deploy; return true;
    default: return false;
    }
}

bool IsAnchorActionActive(eAnchorAction action, const sAnchorDef& anchor, int operationType)
{
    // The three states are made exclusive, with racked before transit before dropped, even if the
    // flags fit more than one. A racked, unassigned anchor in operation type 0 can be picked up or
    // dropped, but not racked.
    const bool racked = IsRacked(anchor), transit = !racked && IsInTransit(anchor);
    const bool dropped = !racked && !transit && IsDropped(anchor);
    const bool assigned = (anchor.flags & TUG_ASSIGNED) != 0;
    const bool deployed = (anchor.flags & DEPLOYED) != 0;
    switch (action)
    {
    case eAnchorAction::PickUp: return (racked || dropped) && (operationType == 0 || assigned);
    case eAnchorAction::HookUp: return assigned && deployed;
    case eAnchorAction::Drop: return transit || (racked && !assigned);
    case eAnchorAction::Rack: return transit || dropped;
    case eAnchorAction::Deploy:
        // WinchNodeId takes a non-const reference; the cast only serves to read the number here.
        return operationType == 2 && WinchNodeId(const_cast<sAnchorDef&>(anchor)) > 0 && assigned && !deployed;
    }
    return false;
}

// Carries out the action without asking IsAnchorActionActive, so the caller has to do that first.
void ApplyAnchorAction(CAnchors& anchors, eAnchorAction action, int anchorNumber)
{
    switch (action)
    {
    case eAnchorAction::PickUp: anchors.PickUpAnchor(anchorNumber); break;
    case eAnchorAction::HookUp: anchors.HookUpAnchor(anchorNumber); break;
    case eAnchorAction::Drop: anchors.DropAnchor(anchorNumber); break;
    case eAnchorAction::Rack: anchors.RackAnchor(anchorNumber); break;
    case eAnchorAction::Deploy: anchors.DeployAnchor(anchorNumber); break;
    }
}

// Distances of zero or less are left out: 0, 0, 50, 100 becomes "50,100". The text returned when
// none is left parses back to zeros only, so showing it and reading it again changes nothing.
std::string FormatBuoyDistances(const sAnchorDef& anchor)
{
    std::string text;
    for (int i = 0; i < kParachuteBuoys; ++i)
        if (const int32_t d = GetParachuteBuoy(anchor, i); d > 0)
            text += std::to_string(d) + ",";
    if (text.empty())
        return "0,0,0,0,0,...";
    // Removes the comma after the last number; the text is known not to be empty here.
    text.pop_back();
    return text;
}

// Blank parts are skipped, parts that are not numbers count as 0, and entries beyond
// kParachuteBuoys are ignored. All slots are rewritten, including those the text does not mention.
void ParseBuoyDistances(const std::string& text, sAnchorDef& anchor)
{
    std::vector<int32_t> values;
    size_t start = 0;
    while (start <= text.size() && int(values.size()) < kParachuteBuoys)
    {
        // With no further comma the part reaches to the end of the text; start then becomes size +
        // 1 and the loop ends.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, comma - start);
        if (part.find_first_not_of(" \t") != std::string::npos)
            values.push_back(static_cast<int32_t>(std::atoi(part.c_str())));
        start = comma + 1;
    }
    values.resize(kParachuteBuoys, 0);
    // Sorted after padding, so the unused zeros come first: "100,,50" is stored as zeros followed
    // by 50 and 100.
    std::sort(values.begin(), values.end());
    for (int i = 0; i < kParachuteBuoys; ++i)
        SetParachuteBuoy(anchor, i, values[size_t(i)]);
}

std::string PennantTooltip(double pennant, double depth)
{
    // Written as a negated test so that NaN is caught as well. An empty result means there is
    // nothing to say.
    if (!(pennant > 0.0 && depth > 0.0))
        return {};
    // Returning here also keeps the root below from getting a negative number. Pennant 50 with
    // depth 30 gives a radius of 40.00; equal lengths give 0.00.
    if (pennant < depth)
        return "Pennant wire length too small! Buoy will be dragged underwater";
    char text[128];
    std::snprintf(text, sizeof text, "Radius will be %.2lf, from given pennant wire length and depth",
                  std::sqrt(pennant * pennant - depth * depth));
    return text;
}

// Each byte outside printable ASCII becomes one space, so a two-byte UTF-8 letter leaves two. Only
// the ends are trimmed; spaces inside the name stay. A name with nothing printable becomes empty.
std::string CleanObjectName(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = ' ';
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

sStateCellColours StateCellColours(const sAnchorDef& anchor, std::uint32_t scheme)
{
    return {GetAnchorColor(anchor, scheme), GetAnchorTextColor(anchor, scheme)};
}

// Builds the record only; adding it to the list is left to the caller.
sAnchorDef MakeNewAnchor(const CAnchors& anchors)
{
    sAnchorDef a{};
    int highest = 0;
    for (int i = 0; i < anchors.anchor_defs.GetCount(); ++i)
        highest = std::max(highest, int(anchors.anchor_defs.GetAt(i)->anchorId));
    // Ids 1, 2 and 7 give 8, so gaps are not filled, and an empty list gives 1. Two calls without
    // adding the first anchor in between return the same id.
    a.anchorId = highest + 1;
    if (anchors.OperationType != 0)
        a.flags |= TUG_OPERATION;
    // Operation type 2 carries both flags, type 1 only the tug flag.
    if (anchors.OperationType == 2)
        a.flags |= HOOKUP_OPERATION;
    std::snprintf(a.name, sizeof a.name, "%s", "New anchor");
    SetDeployedLineName(a, "<none>");
    SetPresetLineName(a, "<none>");
    // The three accessors return references, so the chain marks all of them as having no tug.
    TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
    SetAnchorWeight(a, static_cast<float>(anchors.catenary_settings.default_anchor_weight));
    return a;
}

// --- Vessel setup page ------------------------------------------------------

void ResizeVesselArray(std::vector<CAnchors::sVesselWrap>& list, int count)
{
    // A negative count would turn into a huge size, so it is treated as 0. Shrinking drops entries
    // from the end; growing keeps the present ones.
    list.resize(size_t(std::max(count, 0)));
}

// Returns column numbers in display order. Method 2 with operation type 2 gives 0, 1, 2, 3 for a
// text model and 0, 1, 2, 4 for any other file.
std::vector<int> WinchColumns(const CAnchors& a)
{
    std::vector<int> columns{0, 1};
    const CCatenarySettings& c = a.catenary_settings;
    // Source 1 is the manual rope length, so method 1 needs the length column only then.
    if (c.method == 1 && c.method_settings.rope_length == 1)
        columns.push_back(2);
    if (c.method == 2)
    {
        columns.push_back(2);
        if (a.OperationType == 2)
            columns.push_back(ModelFileKind(c.model_file) == eModelKind::Text ? 3 : 4);
    }
    return columns;
}

// Follows the same rules as WinchColumns with four fixed columns in front, so a change to one
// usually concerns the other.
std::vector<int> TugColumns(const CAnchors& a)
{
    std::vector<int> columns{0, 1, 2, 3};
    const CCatenarySettings& c = a.catenary_settings;
    if (c.method == 1 && c.method_settings.rope_length == 1)
        columns.push_back(4);
    if (c.method == 2)
    {
        columns.push_back(4);
        if (a.OperationType == 2)
            columns.push_back(ModelFileKind(c.model_file) == eModelKind::Text ? 5 : 6);
    }
    return columns;
}

// --- Anchor settings page ---------------------------------------------------

bool IsAnchorSettingsSeparator(int kind)
{
    return kind == kSetSep2 || kind == kSetSep5 || kind == kSetSep9;
}

bool IsCatenarySeparator(int kind)
{
    return kind == kCatSep1 || kind == kCatSep5 || kind == kCatSep12 || kind == kCatSep14 || kind == kCatSep20;
}

int AnchorSettingsRowHeight(int kind, const CAnchors& a, int normal)
{
    // Either of the two save options is enough to show the name convention; the counter also needs
    // convention 1.
    const bool saving = a.SaveDropAnchor != 0 || a.SavePickAnchor != 0;
    switch (kind)
    {
    // These two rows have a fixed height of 22 and do not follow the normal height.
    case kSetHistoryFile: return a.HistoryMode != 0 ? 22 : 0;
    case kSetLineDatabase: return a.UseMainline == 0 ? 22 : 0;
    case kSetNameConvention: return saving ? normal : 0;
    case kSetNameCounter: return saving && a.NameConvention == 1 ? normal : 0;
    default: return IsAnchorSettingsSeparator(kind) ? 8 : normal;
    }
}

int CatenaryRowHeight(int kind, const CCatenarySettings& c, int operationType, int normal)
{
    const bool m2 = c.method == 2, m1 = c.method == 1;
    // Only method 1 in a mode other than 0 uses the rope rows; in method 2 they stay hidden
    // whatever the mode says.
    const bool hanging = m1 && c.method_settings.mode != 0;
    bool shown = false;
    switch (kind)
    {
    case kCatMethod: shown = true; break;
    // The first separator goes with any method. Without a method only the method row itself is
    // left.
    case kCatSep1: shown = c.method != 0; break;
    case kCatWireEnd: shown = m2 && operationType == 2; break;
    case kCatEasting:
    case kCatNorthing: shown = m2 && c.grid_input == 1; break;
    case kCatLatitude:
    case kCatLongitude: shown = m2 && c.grid_input == 0; break;
    // Hidden in every method.
    case kCatDepth:
    case kCatDefaultWeight: shown = false; break;
    case kCatCurrentSpeed:
    case kCatCurrentDirection: shown = m2 && c.current_settings.source == 1; break;
    case kCatSpeedObservation:
    case kCatDirectionObservation: shown = m2 && c.current_settings.source == 2; break;
    case kCatCalculationMode: shown = m1; break;
    case kCatUseSeabed:
    case kCatRopeLength:
    case kCatManualOffset:
    case kCatScaleFactor: shown = hanging; break;
    // All other rows belong to method 2, the remaining separators and the model file among them.
    default: shown = m2; break;
    }
    if (!shown)
        return 0;
    if (IsCatenarySeparator(kind))
        return 8;
    return kind == kCatModelFile ? 22 : normal;
}

// Leaving the range 1 to 9999 on either side ends at 1: 9999 plus 1 gives 1, and 1 minus 1 also
// gives 1 rather than 9999.
int StepNameCounter(int counter, int step)
{
    const int next = counter + step;
    return next < 1 || next > 9999 ? 1 : next;
}

std::string GetCatenaryMethodName(int method)
{
    switch (method)
    {
    case 0: return "[None]";
    case 1: return "RUX Default - Demo usage only";
    case 2: return "OrcaFlex";
    default: return "unknown catenary method";
    }
}

std::string GetCatenaryModeName(int mode)
{
    switch (mode)
    {
    case 0: return "Simple ";
    case 1: return "Hanging Rope";
    default: return "unknown rux catenary mode";
    }
}

std::string GetEnvironmentCurrentSourceName(int source)
{
    switch (source)
    {
    case 0: return "[ From OrcaFlex Model ]";
    case 1: return "Manual Input";
    case 2: return "From Observation";
    default: return "unknown environment current source";
    }
}

std::string GetRopeLengthSourceName(int source)
{
    switch (source)
    {
    case 0: return "Slant range * Scale Factor";
    case 1: return "Manual Input";
    case 2: return "From Observation";
    default: return "unknown observation source";
    }
}

// The index counts from 0 and the text from 1: index 0 with a manual level of 12.5 gives "Terrain
// 1: [ Manual Level ] 12.50 m". For type 0 the text ends after the colon and a space.
std::string TerrainOptionText(int index, const CTerrainDef& terrain)
{
    char text[160];
    switch (terrain.Type)
    {
    case 0: std::snprintf(text, sizeof text, "Terrain %2d: %s", index + 1, ""); break;
    case 1:
        std::snprintf(text, sizeof text, "Terrain %2d: %s %.2lf m", index + 1, "[ Manual Level ]", terrain.Manual);
        break;
    default:
        std::snprintf(text, sizeof text, "Terrain %2d: %s (This model type is currently not supported)", index + 1,
                      terrain.Type == 2   ? "[ Sounding Grid ]"
                      : terrain.Type == 3 ? "[ Dorvu Mapping ]"
                                          : "unknown type");
        break;
    }
    return text;
}

// --- Barge-track page -------------------------------------------------------

bool IsBargetrackSeparator(int kind)
{
    // Only decides how high a row is; whether it appears is up to IsBargetrackRowShown.
    switch (kind)
    {
    case 1:
    case 3:
    case 6:
    case 9:
    case 21:
    case 25:
    case 28:
    case 31:
    case 38:
    case 47:
    case 52:
    case 56: return true;
    default: return false;
    }
}

// The first matching line decides, so a kind must not be added to two of them.
bool IsBargetrackRowShown(int kind, const Rux::Pipe::sTouchdownSettings& td)
{
    const int m = td.method;
    // Methods 3 to 5 are departure angle, tension and touchdown. They share most rows and differ
    // in the one value that is given.
    const bool cable = m >= 3 && m <= 5;
    // An undefined construction (-1) is handled like a stinger here, since only 1 selects the
    // chute rows.
    const bool chute = cable && td.construction == 1;
    const int layback = td.layback_observation;
    // With this layback source, method 5 shows rows 45 and 46 and drops 47 to 49.
    const bool fromNode5 = m == 5 && layback == -4;
    if (kind == 0)
        return true;
    if (kind == 1 || kind == 7 || kind == 8 || kind == 9)
        return m != 0;
    if (kind == 2 || kind == 3 || kind == 26 || kind == 27 || kind == 28 || kind == 53)
        return cable;
    if (kind == 4 || kind == 6)
        return m == 1;
    if (kind == 5)
        return m == 1 && layback == 0;
    if (kind == 10)
        return m != 0 && !chute;
    if (kind >= 11 && kind <= 13)
        return cable && !chute;
    if (kind >= 15 && kind <= 20)
        return m == 6;
    // The separator follows the rows above it: method 1 with layback 0 has none, with layback -4
    // it has one, and method 3 has one unless a chute is chosen.
    if (kind == 21)
        return m != 0 && m != 6 && !chute && (m != 1 || layback == -4);
    if (kind >= 22 && kind <= 25)
        return chute;
    if (kind >= 29 && kind <= 31)
        return m == 2;
    if (kind == 39)
        return m == 3;
    if (kind == 40)
        return m == 3 && td.departure_angle_observation == 0;
    if (kind == 41)
        return m == 4;
    if (kind == 42)
        return m == 4 && td.tension_observation == 0;
    if (kind == 43)
        return m == 5;
    if (kind == 44)
        return m == 5 && layback == 0;
    if (kind == 45 || kind == 46)
        return (m == 1 || m == 5) && layback == -4;
    if (kind == 47 || kind == 48)
        return cable && !fromNode5;
    if (kind == 49)
        return cable && !fromNode5 && td.horizontal_angle_observation == 0;
    if (kind == 50 || kind == 51)
        return m == 2;
    if (kind == 52 || kind == 56)
        return cable || m == 2;
    // Row 54 goes with water depth source 0 and row 55 with source -2, so the cable methods show
    // at most one of them. Method 2 shows row 55 whatever the source.
    if (kind == 54)
        return cable && td.water_depth_source == 0;
    if (kind == 55)
        return m == 2 || (cable && td.water_depth_source == -2);
    if (kind == 58)
        return cable && td.bottom_angle_observation == 0;
    return false; // 14, 32 to 38, 57 and anything else
}

int BargetrackRowHeight(int kind, const Rux::Pipe::sTouchdownSettings& td, int normal)
{
    // Visibility first, so that a hidden separator or model file row gives 0 and not its fixed
    // height.
    if (!IsBargetrackRowShown(kind, td))
        return 0;
    if (IsBargetrackSeparator(kind))
        return 8;
    return kind == kBtModelFile ? 22 : normal;
}

// 0 means nothing to mark. 3 marks a value that cannot be used, 2 a value that does not fit with
// another one. The unusable case is tested first and wins.
int BargetrackValueColour(int kind, const Rux::Pipe::sTouchdownSettings& td)
{
    const double quarter = std::numbers::pi / 2.0;
    switch (kind)
    {
    case kBtLaybackValue: return td.layback <= 0.0 || td.layback_depth < 0.0 ? 3 : 0;
    case kBtStingerRadius:
        if (td.stinger_radius <= 0.0)
            return 3;
        // The stinger may cover at most a quarter circle: radius 100 allows a length of about
        // 157.08, so 160 marks both the radius and the length with 2.
        return td.stinger_length > td.stinger_radius * quarter ? 2 : 0;
    case kBtStingerLength:
        if (td.stinger_length <= 0.0)
            return 3;
        return td.stinger_length > td.stinger_radius * quarter ? 2 : 0;
    case kBtInclination: return td.stinger_inclination < 0.0 ? 3 : 0;
    case kBtTipClearance: return td.stinger_tip_clearance < 0.0 ? 3 : 0;
    case kBtChuteRadius: return td.chute_radius <= 0.0 ? 3 : 0;
    case kBtTouchdownValue: return td.touchdown_value <= 0.0 ? 3 : 0;
    case kBtWaterDepthValue: return td.water_depth_value <= 0.0 ? 3 : 0;
    case kBtWeightInAir:
    case kBtWeightInWater:
        // One check for both weights. Where both are positive, 12 in water against 10 in air marks
        // both rows.
        if ((kind == kBtWeightInAir ? td.weight_in_air : td.weight_in_water) <= 0.0)
            return 3;
        return td.weight_in_water > td.weight_in_air ? 2 : 0;
    case kBtDepartureValue:
        if (td.departure_angle_value <= 0.0 || td.departure_angle_value > 90.0)
            return 3;
        // The departure angle has to be steeper than the bottom angle; with 30 for both, this row
        // gets 2. The bottom row gives the same mark only in method 3.
        return td.departure_angle_value <= td.bottom_angle_value ? 2 : 0;
    case kBtTensionValue:
        // The tension must exceed the weight of a line hanging straight down: depth 100 at 0.5 in
        // water needs more than 50, and exactly 50 is marked. With another water depth source the
        // value is not checked.
        return td.water_depth_source == 0 && td.tension_value <= td.water_depth_value * td.weight_in_water ? 3 : 0;
    case kBtBottomValue:
        if (td.bottom_angle_value < 0.0 || td.bottom_angle_value > 90.0)
            return 3;
        return td.method == 3 && td.bottom_angle_value >= td.departure_angle_value ? 2 : 0;
    default: return 0;
    }
}

std::uint32_t BargetrackLabelTint(int kind)
{
    // Red goes into the lowest byte, as in a Win32 COLORREF, so 235, 235, 255 becomes 0x00FFEBEB.
    auto rgb = [](unsigned r, unsigned g, unsigned b) { return std::uint32_t(r | (g << 8) | (b << 16)); };
    if (kind == 4 || kind == 48 || kind == 49)
        return rgb(235, 235, 255);
    if (kind == 7 || kind == 8)
        return rgb(255, 235, 235);
    if (kind == 10 || kind == 22 || kind == 23)
        return rgb(215, 255, 215);
    if ((kind >= 11 && kind <= 20) || kind == 24)
        return rgb(235, 255, 235);
    if (kind == 5 || (kind >= 39 && kind <= 46))
        return rgb(215, 215, 255);
    if (kind >= 53 && kind <= 55)
        return rgb(255, 255, 215);
    if (kind == 57 || kind == 58)
        return rgb(255, 255, 235);
    // Stands for no tint; none of the tints above can come out as 0.
    return 0;
}

std::string GetTouchdownMethodName(int method)
{
    // The position in the table is the method number, so the order must not change and a new
    // method also needs the bound below raised.
    static const char* const kNames[] = {
        "[None]", "USBL Layback", "OrcaFlex", "Departure Angle", "Tension", "Touchdown", "Stinger Fixed Parameters"};
    return method >= 0 && method <= 6 ? kNames[method] : "unknown touchdown method";
}

std::string GetConstructionName(int construction)
{
    switch (construction)
    {
    case -1: return "[Undefined]";
    case 0: return "Stinger";
    case 1: return "Chute";
    default: return "unknown construction";
    }
}
} // namespace Rux::SessionSetup
