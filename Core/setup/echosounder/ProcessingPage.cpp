/*
 * Shows and edits the processing settings of one echosounder in seven grids backed by a single
 * sEsDtmDef record. For each grid an Init step lays out rows and cell kinds, a Fill step copies
 * the record into the cells, and a Save step parses the cells back into the record. Init has to
 * come before Fill, because Fill walks the rows that Init made. SetEchoSounder supplies the
 * system, the definitions and the context; RefreshAll then builds all grids, and EndEdit runs the
 * save and refill of one grid. The record is looked up by system id at each use, and saves do
 * nothing without it.
 */
#include "Core/setup/echosounder/ProcessingPage.h"

#include "Core/setup/echosounder/QuickBlocking.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/drivers/DriversIO.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/drivers/SurveyStandard.h"
#include "libraries/geometry/TotalPropagatedError.h"
#include "platform/suite/ResourceStrings.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace Rux::Echosounder
{
namespace
{
// The other bits of the word keep their values: switching bit 4 off in 5 gives 1.
void SetOptionBit(int32_t& word, int32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}
bool SameTextNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}
std::string ResourceText(UINT id)
{
    return CRuxResourceStrings::GetString(id);
}
// The option with an item value, or none.
const sCellOption* FindOption(const std::vector<sCellOption>& options, int32_t value)
{
    // The first match wins. The pointer refers into the caller's vector, so it must not outlive
    // that vector or a change to it.
    for (const sCellOption& o : options)
        if (o.value == value)
            return &o;
    return nullptr;
}
std::string OptionText(const std::vector<sCellOption>& options, int32_t value)
{
    const sCellOption* o = FindOption(options, value);
    // A value that no option carries becomes an empty text, which leaves a combo cell blank
    // instead of showing a wrong choice.
    return o ? o->text : std::string();
}

// The label itself cannot be edited. With check set, the row's switch lives in this cell's checked
// member, which the Save methods read from column 0.
sGridCell LabelCell(const std::string& text, bool check, const std::string& tip = {})
{
    sGridCell c;
    c.type = check ? sGridCell::Type::Check : sGridCell::Type::Text;
    c.text = text;
    c.readOnly = true;
    c.back = eCellBack::Info;
    c.margin = check ? 20 : 0;
    c.tip = tip;
    return c;
}
sGridCell ValueCell(int align, bool readOnly = false)
{
    sGridCell c;
    c.align = align;
    c.readOnly = readOnly;
    return c;
}
sGridCell ComboCell(std::vector<sCellOption> options, int align = 1)
{
    sGridCell c;
    c.type = sGridCell::Type::Combo;
    c.options = std::move(options);
    c.align = align;
    return c;
}
// A value cell that edits only while its switch is on.
void SetEditable(sGridCell& c, bool on)
{
    c.readOnly = !on;
    c.back = on ? eCellBack::Highlight : eCellBack::Inactive;
}

// Indexed by row kind, not by row position, in the flag data and test grids. The tips below use
// the same index, so both tables have to keep the order of the row kinds.
const char* const kBlockingLabels[] = {"Item",
                                       "Depth outside",
                                       "Range outside",
                                       "Sector outside",
                                       "Intensity outside",
                                       "Quality outside",
                                       "Heave above",
                                       "Height outside",
                                       "Inside / outside polygon",
                                       "Brightness test fails",
                                       "Colinearity test fails",
                                       "Additional sounding"};
const char* const kBlockingTips[] = {
    "",
    "Using depth value relative from Td head\n+ve: below Td\n-tive: above Td",
    "Using slant range measured from Td head",
    "Using angle measured from Td head\n0 deg: nadir below Td\n-tive deg: port of Td\n+tive deg: starboard of Td",
    "",
    "",
    "Using rate of change of the heave\nand not the absolute heave value",
    "Using absolute height value",
    "Using easting and northing values",
    "",
    "",
    "Some multibeam systems support the detection of additional soundings. Flag footprints when this occurs"};
constexpr const char* kSystemVelocityTip =
    "Enable this option to use the sound velocity as reported by the multibeam system for ray tracing.\nOnly use "
    "this option if the multibeam reports the actual sound velocity at the head";

std::string FileTitle(const std::string& path)
{
    // Drops the folder and the last extension only: "lines/a.b.pro" gives "a.b". The fill of the
    // polygon row adds folder and extension again to find the line.
    return std::filesystem::path(path).stem().string();
}

// Cuts at each bar and then pads or trims to count parts, so callers can index without checking.
// "A|B||" with count 4 gives "A", "B" and two empty parts; an empty text gives four empty parts.
std::vector<std::string> SplitPolygonParts(const std::string& text, size_t count)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    parts.resize(count);
    return parts;
}

std::string PolygonNames(const sEsDtmDef& d)
{
    // The names lie in a fixed area of the record's raw bytes; the bounded length keeps the read
    // inside it even without a terminating zero.
    const char* text = reinterpret_cast<const char*>(d.bytes + kPolygonNamesOffset);
    return std::string(text, strnlen(text, kPolygonNamesSize));
}
void SetPolygonNames(sEsDtmDef& d, const std::string& names)
{
    char* text = reinterpret_cast<char*>(d.bytes + kPolygonNamesOffset);
    // Clearing first removes the rest of a longer earlier text, and copying at most one byte less
    // than the size keeps a terminating zero.
    std::memset(text, 0, kPolygonNamesSize);
    std::memcpy(text, names.data(), std::min(names.size(), kPolygonNamesSize - 1));
}

std::string PolygonNamesTooLong(const std::string& inside, const std::string& outside)
{
    char text[160];
    // The limit shown is the field size less four: three bars and the terminating zero are stored
    // along with the two names.
    std::snprintf(text, sizeof text,
                  "The file names of the polygon lines are too long to be stored (%zu characters, at most %zu).\n"
                  "The polygons are left as they were.",
                  inside.size() + outside.size(), kPolygonNamesSize - 4);
    return text;
}

// The despike methods with the rows of their parameters and the default
// parameter 1 a choice of the method sets (NaN: left as it is).
struct sDespikeMethod
{
    int32_t method;
    UINT text;
    std::vector<int> rows;
    double defaultParameter;
};
// One table drives three steps: BuildDespikeRows takes the parameter rows from it, InitDespikeGrid
// the choices, and SaveDespikeGrid the default. It is built on the first call and shared
// afterwards, so the returned reference stays valid.
const std::vector<sDespikeMethod>& DespikeMethods()
{
    using P = CEchoSounderSettingsPage;
    static const std::vector<sDespikeMethod> methods{
        {0, 20082, {}, NAN},
        {1, 20021, {P::RowMaxSpike}, 0.5},
        {3, 20022, {P::RowMaxSlope}, 45.0},
        {5, 20025, {P::RowBottomType, P::RowDirection}, 1.28},
        {6, 20027, {P::RowDespikeBin, P::RowLearnRate, P::RowGate}, 75.0},
    };
    return methods;
}
} // namespace

// The result is filled by position, so the order of these calls has to follow the order of the
// fields in sDriverCapabilities.
sDriverCapabilities DriverCapabilities(const CDriversIO& drivers, int driverId)
{
    return {drivers.IsQualityFlagAvailable(driverId), drivers.IsBrightnessFlagAvailable(driverId),
            drivers.IsColinearityFlagAvailable(driverId), drivers.HasAdditionalSoundings(driverId),
            drivers.IsBeamMergingSupported(driverId)};
}

// Null lines are skipped, so an index into the result need not equal the line's index in the
// session.
std::vector<sSurveyLineInfo> SessionLines(const CSession& session)
{
    std::vector<sSurveyLineInfo> lines;
    for (int i = 0; i < session.GetLineCount(); ++i)
        if (const CSurveyLine* line = session.GetLine(i))
            lines.push_back({line->GetFileName(), line->GetLineName(), line->GetRecordNumber(), line->GetLineType(),
                             line->GetSectionCount()});
    return lines;
}

// Sets just the two folders and the decimals; whatever else the caller put in the context stays.
void ReadProjectSettings(sProcessingContext& context)
{
    CProjectSettings& project = CProjectSettings::Instance();
    context.lineDataFolder = project.GetLineDataFolder(true).GetString();
    context.annotationsFolder = project.GetAnnotationsFolder(true).GetString();
    context.decimals = project.GetDecimals();
}

// A combo cell holds its choice as text, so the value is found by comparing texts without regard
// to case; the first match wins. The result -1 means no match, and it is also the value of
// "<None>" in the polygon list, which lets the polygon save treat both as no line.
int32_t ComboItemValue(const sGridCell& cell)
{
    for (const sCellOption& o : cell.options)
        if (SameTextNoCase(o.text, cell.text))
            return o.value;
    return -1;
}

// Reads the leading number and ignores what follows: "12.5 m" gives 12.5. Empty text, text without
// a number, "inf" and "nan" give 0, so the saves work with finite values.
double CellNumber(const std::string& text)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(v) ? 0.0 : v;
}

// Replaces all cells with default ones. Texts, options, check marks and modified flags are lost,
// so a Reset has to be followed by cell setup and a Fill.
void sProcessingGrid::Reset(std::vector<int> kinds, int columnCount, int fixed)
{
    rows = std::move(kinds);
    columns = columnCount;
    fixedRows = fixed;
    cells.assign(rows.size(), std::vector<sGridCell>(static_cast<size_t>(columnCount)));
}

// The despike, reduction and refraction saves write just the cells marked as modified, so marks
// left standing would make a later save write old edits again.
void sProcessingGrid::ClearModified()
{
    for (auto& row : cells)
        for (auto& c : row)
            c.modified = false;
}

// The system and the definition list are kept as pointers and must outlive their use here, while
// the context is copied. The grids are not touched; they show the new system after RefreshAll.
void CEchoSounderSettingsPage::SetEchoSounder(const sSysDef* system, CEsDtmDefList* definitions,
                                              const sProcessingContext& context)
{
    m_system = system;
    m_definitions = definitions;
    m_context = context;
}

// Gives null until both pointers are set. Callers test the result before they touch the record.
sEsDtmDef* CEchoSounderSettingsPage::Definition() const
{
    return m_system && m_definitions ? m_definitions->FindById(m_system->id) : nullptr;
}

// The doubled percent sign prints as one, so 3 decimals give "%.3lf". The clamp to 0..12 keeps the
// text within the small buffer.
std::string CEchoSounderSettingsPage::NumberFormat() const
{
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dlf", std::clamp(m_context.decimals, 0, 12));
    return format;
}

// With 2 decimals 3.14159 becomes "3.14". The Save methods parse this text back, so the number of
// decimals also bounds the precision that a saved cell carries.
std::string CEchoSounderSettingsPage::Number(double value) const
{
    char text[64];
    // The same text as NumberFormat() gives, with the precision as an argument.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(m_context.decimals, 0, 12), value);
    return text;
}

void CEchoSounderSettingsPage::NotifyModified()
{
    // The callback is optional; without one, changes go unreported.
    if (notifyModified)
        notifyModified();
}

// Each Init precedes its Fill. The flag data grid goes first, and its Init can already change the
// record through AddQualityRow, before the later grids read it.
void CEchoSounderSettingsPage::RefreshAll()
{
    InitBlockingGrid();
    FillBlockingGrid();
    InitAccuracyGrid();
    FillAccuracyGrid();
    InitTestGrid();
    FillTestGrid();
    InitBeamGrid();
    FillBeamGrid();
    InitDespikeGrid();
    FillDespikeGrid();
    InitReductionGrid();
    FillReductionGrid();
    InitRefractionGrid();
    FillRefractionGrid();
}

// Reports the change as soon as an edit starts. Refraction is left out here and reports from its
// save instead. Cells outside the grid are ignored.
void CEchoSounderSettingsPage::BeginEdit(eGrid grid, int row, int col)
{
    if (grid == Refraction || !m_grids[grid].Valid(row, col))
        return;
    NotifyModified();
}

// Saves, then fills again, so the cells show what was stored and not what was typed: a learn rate
// of 5 comes back as 10. Accuracy, despike and reduction also run Init in between, because there a
// saved value decides which rows exist.
void CEchoSounderSettingsPage::EndEdit(eGrid grid, int row, int col)
{
    if (!m_grids[grid].Valid(row, col))
        return;
    switch (grid)
    {
    case FlagData: SaveBlockingGrid(), FillBlockingGrid(); break;
    case Accuracy: SaveAccuracyGrid(), InitAccuracyGrid(), FillAccuracyGrid(); break;
    case Test: SaveTestGrid(), FillTestGrid(); break;
    case Beam: SaveBeamGrid(), FillBeamGrid(); break;
    case Despike: SaveDespikeGrid(), InitDespikeGrid(), FillDespikeGrid(); break;
    case Reduction: SaveReductionGrid(), InitReductionGrid(), FillReductionGrid(); break;
    case Refraction: SaveRefractionGrid(), FillRefractionGrid(); break;
    default: break;
    }
    // Comes last, because the saves above still need the marks to know which cells were edited.
    m_grids[grid].ClearModified();
}

// ---- flag data, tests, excluded beams

std::vector<int> CEchoSounderSettingsPage::BuildBlockingRows()
{
    // Types 1 and 26 get depth, heave, height and polygon; type 20 also gets range and sector, and
    // intensity when the driver has no brightness flag. Other types keep the header alone, and
    // their record is not touched.
    std::vector<int> rows{RowHeader};
    const int type = SystemType();
    if (type == 1 || type == 26)
        rows.push_back(RowDepth);
    else if (type == 20)
    {
        rows.insert(rows.end(), {RowDepth, RowRange, RowSector});
        if (!m_context.drivers.brightness)
            rows.push_back(RowIntensity);
    }
    else
        return rows;
    // Placed between the type's own rows and the common ones, so a quality row stands directly
    // before heave.
    AddQualityRow(rows);
    rows.insert(rows.end(), {RowHeave, RowHeight, RowPolygon});
    return rows;
}

// Does more than add a row: it passes the record to ClearEsDtmFlags with the driver's
// capabilities, whether or not a quality row follows. Building the flag data rows can therefore
// change the stored settings, unlike the row builders declared const.
void CEchoSounderSettingsPage::AddQualityRow(std::vector<int>& rows)
{
    const sDriverCapabilities& caps = m_context.drivers;
    if (sEsDtmDef* d = Definition())
        ClearEsDtmFlags(d, caps.quality, caps.brightness, caps.colinearity);
    if (caps.quality)
        rows.push_back(RowQuality);
}

// Tests exist for type 20 alone, each one depending on its own driver capability, so the grid may
// be empty.
std::vector<int> CEchoSounderSettingsPage::BuildTestRows() const
{
    std::vector<int> rows;
    if (SystemType() != 20)
        return rows;
    if (m_context.drivers.brightness)
        rows.push_back(RowBrightness);
    if (m_context.drivers.colinearity)
        rows.push_back(RowColinearity);
    if (m_context.drivers.additionalSoundings)
        rows.push_back(RowAdditional);
    return rows;
}

// Builds two linked lists: the candidates in session order, and the combo options sorted by name.
// An option's value is the index of its candidate, so reordering the candidates without rebuilding
// the options would make a choice select another line.
void CEchoSounderSettingsPage::BuildLineList()
{
    m_candidates.clear();
    m_polygonOptions.clear();
    // Without a session the candidate list stays empty, which the fill and the save of the polygon
    // row take as a sign to keep the stored polygons.
    if (m_context.hasSession)
        for (const sSurveyLineInfo& line : m_context.lines)
            if (line.lineType == 2 && line.sections <= m_context.polygonSectionLimit)
                m_candidates.push_back({line.fileName, line.lineName, line.recordNumber});
    std::vector<std::pair<std::string, int32_t>> keyed;
    // The index is part of the sort key and separates lines of equal name. It compares as text, so
    // "A|10" comes before "A|2".
    for (size_t i = 0; i < m_candidates.size(); ++i)
        keyed.emplace_back(m_candidates[i].lineName + "|" + std::to_string(i), static_cast<int32_t>(i));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    // Added after the sort, so that it stays at the top of the list whatever the line names are.
    m_polygonOptions.push_back({"<None>", -1});
    for (const auto& [key, index] : keyed)
        m_polygonOptions.push_back({m_candidates[static_cast<size_t>(index)].lineName, index});
}

void CEchoSounderSettingsPage::InitBlockingGrid()
{
    // The rows are built before the line list, but both have to be ready before the loop below,
    // where the polygon cells copy the options.
    std::vector<int> rows = BuildBlockingRows();
    BuildLineList();
    sProcessingGrid& g = m_grids[FlagData];
    g.Reset(rows, 3, 1);
    g.firstColumnWidth = 150;
    const char* header[] = {"Item", "Min", "Max"};
    for (int c = 0; c < 3; ++c)
    {
        sGridCell& cell = g.At(0, c);
        cell.text = header[c];
        cell.align = 1;
        cell.readOnly = true;
        cell.back = eCellBack::ButtonFace;
    }
    // Row 0 is the fixed header, so the loops over this grid start at 1.
    for (int r = 1; r < g.RowCount(); ++r)
    {
        const int kind = g.rows[static_cast<size_t>(r)];
        g.At(r, 0) = LabelCell(kBlockingLabels[kind], true, kBlockingTips[kind]);
        // Heave has an upper limit only, so its Min cell is locked.
        g.At(r, 1) = ValueCell(2, kind == RowHeave);
        g.At(r, 2) = ValueCell(2);
        if (kind == RowPolygon)
        {
            g.At(r, 1) = ComboCell(m_polygonOptions, 2);
            g.At(r, 1).tip = "Exclude DTM data when INSIDE selected area";
            g.At(r, 2) = ComboCell(m_polygonOptions, 2);
            g.At(r, 2).tip = "Exclude DTM data when OUTSIDE selected area";
        }
    }
}

// Reads each row's switch and limits into on, a and b, then writes the cells in one common step;
// the polygon row has its own handling. Cells stay as Init left them when there is no record.
void CEchoSounderSettingsPage::FillBlockingGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[FlagData];
    for (int r = 1; r < g.RowCount(); ++r)
    {
        const int kind = g.rows[static_cast<size_t>(r)];
        bool on = false;
        // A text left empty means the row has no such value. Heave sets just b, so its Min cell
        // stays blank and locked below.
        std::string a, b;
        switch (kind)
        {
        case RowDepth:
            on = d->options & ProcessingOption::Depth, a = Number(d->minDepth), b = Number(d->maxDepth);
            break;
        case RowRange:
            on = d->options & ProcessingOption::Range, a = Number(d->minRange), b = Number(d->maxRange);
            break;
        case RowSector:
            on = d->options & ProcessingOption::Sector, a = Number(d->minAngle), b = Number(d->maxAngle);
            break;
        case RowIntensity:
            on = d->options & ProcessingOption::Intensity;
            // Intensity, quality and height limits are reached by byte offset, so the type given
            // here has to equal the one SaveBlockingGrid writes: float for intensity and height,
            // int32_t for quality.
            a = Number(EsDtmField<float>(*d, kIntensityMinOffset)),
            b = Number(EsDtmField<float>(*d, kIntensityMaxOffset));
            break;
        case RowQuality:
            on = d->options & ProcessingOption::Quality;
            a = std::to_string(EsDtmField<int32_t>(*d, kQualityMinOffset));
            b = std::to_string(EsDtmField<int32_t>(*d, kQualityMaxOffset));
            break;
        case RowHeave: on = d->options & ProcessingOption::Heave, b = Number(d->maxHeave); break;
        case RowHeight:
            on = d->options & ProcessingOption::Height;
            a = Number(EsDtmField<float>(*d, kHeightMinOffset)), b = Number(EsDtmField<float>(*d, kHeightMaxOffset));
            break;
        case RowPolygon: on = d->options & ProcessingOption::Polygon; break;
        default: break;
        }
        g.At(r, 0).checked = on;
        if (kind == RowPolygon)
        {
            // Part 0 names the inside polygon and part 1 the outside one, in the order the save
            // joins them.
            const std::vector<std::string> parts = SplitPolygonParts(PolygonNames(*d), 4);
            const std::string& L = m_context.lineDataFolder;
            const std::string& A = m_context.annotationsFolder;
            // The stored part has neither folder nor extension, so it is tried with each known
            // extension: with L as "D/lines/", "area1" matches "D/lines/area1.pro". Folder and
            // name are joined directly, so the folder text has to end in a separator.
            auto matches = [&](const std::string& file, const std::string& part) {
                return SameTextNoCase(file, L + part + ".ylmline") || SameTextNoCase(file, L + part + ".ylmarea") ||
                       SameTextNoCase(file, L + part + ".pro") || SameTextNoCase(file, A + part + ".ylmanno");
            };
            std::string inside, outside;
            const int32_t insideId = EsDtmField<int32_t>(*d, kInsidePolygonOffset);
            const int32_t outsideId = EsDtmField<int32_t>(*d, kOutsidePolygonOffset);
            // Stops early once both polygons are found.
            for (size_t i = 0; i < m_candidates.size() && (inside.empty() || outside.empty()); ++i)
            {
                const LineContainer& c = m_candidates[i];
                auto textOf = [&] {
                    // The option is looked up by candidate index, so its text equals the line name
                    // as long as both lists come from the same BuildLineList call.
                    const std::string t = OptionText(m_polygonOptions, static_cast<int32_t>(i));
                    return t == c.lineName ? t : std::string("[not found]");
                };
                // Record number and file name must both agree: a match in one of them alone does
                // not select the line.
                if (inside.empty() && c.recordNumber == insideId && matches(c.fileName, parts[0]))
                    inside = textOf();
                if (outside.empty() && c.recordNumber == outsideId && matches(c.fileName, parts[1]))
                    outside = textOf();
            }
            // A reference whose line is gone is dropped; without any
            // candidate (no session read) the page cannot tell, and keeps it.
            const bool known = !m_candidates.empty();
            if (inside.empty())
            {
                inside = "<None>";
                // This fill writes to the record: the id becomes 0, while the stored name text is
                // left alone.
                if (known)
                    SetEsDtmField<int32_t>(*d, kInsidePolygonOffset, 0);
            }
            if (outside.empty())
            {
                outside = "<None>";
                if (known)
                    SetEsDtmField<int32_t>(*d, kOutsidePolygonOffset, 0);
            }
            g.At(r, 1).text = inside;
            g.At(r, 2).text = outside;
            SetEditable(g.At(r, 1), on);
            SetEditable(g.At(r, 2), on);
            // The polygon cells are complete at this point; the code below would overwrite them
            // with the empty a and b.
            continue;
        }
        const std::string texts[2] = {a, b};
        for (int c = 1; c <= 2; ++c)
        {
            sGridCell& cell = g.At(r, c);
            // Each cell starts locked and blank and opens just when it has a value and the row's
            // switch is on.
            cell.readOnly = true;
            cell.back = eCellBack::Info;
            cell.text.clear();
            if (!texts[c - 1].empty())
            {
                cell.text = texts[c - 1];
                if (on)
                    cell.readOnly = false, cell.back = eCellBack::Highlight;
            }
        }
    }
}

// Writes each row of the grid back, edited or not, with the two limits put in order. A switch that
// is off still stores its limits, so they are there when it is turned on again.
void CEchoSounderSettingsPage::SaveBlockingGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    using namespace ProcessingOption;
    // Clearing first turns off the options whose row this system does not have, such as range for
    // type 1. Height and polygon are not in the mask, so they keep their state when their row is
    // absent.
    d->options &= ~(Depth | Range | Sector | Heave | Quality | Intensity);
    sProcessingGrid& g = m_grids[FlagData];
    for (int r = 1; r < g.RowCount(); ++r)
    {
        const int kind = g.rows[static_cast<size_t>(r)];
        const bool on = g.At(r, 0).checked;
        const double a = CellNumber(g.At(r, 1).text), b = CellNumber(g.At(r, 2).text);
        switch (kind)
        {
        case RowDepth:
            // The limits may be typed in either order: 30 and 10 are stored as 10 and 30.
            SetOptionBit(d->options, Depth, on), d->minDepth = std::min(a, b), d->maxDepth = std::max(a, b);
            break;
        case RowRange:
            SetOptionBit(d->options, Range, on);
            // Ranges are stored without sign, and the sign goes before the ordering: -50 and 20
            // become 20 and 50, not 50 and 20.
            d->minRange = std::min(std::fabs(a), std::fabs(b)), d->maxRange = std::max(std::fabs(a), std::fabs(b));
            break;
        case RowSector:
            SetOptionBit(d->options, Sector, on), d->minAngle = std::min(a, b), d->maxAngle = std::max(a, b);
            break;
        case RowIntensity:
            SetOptionBit(d->options, Intensity, on);
            SetEsDtmField<float>(*d, kIntensityMinOffset, static_cast<float>(std::min(a, b)));
            SetEsDtmField<float>(*d, kIntensityMaxOffset, static_cast<float>(std::max(a, b)));
            break;
        case RowQuality: {
            SetOptionBit(d->options, Quality, on);
            // Clamping before the conversion keeps the value within what an int32_t can hold.
            // Typed as 300 and -5, the limits become 0 and 255; fractions are cut, so 7.9 gives 7.
            const double qa = std::clamp(a, 0.0, 255.0), qb = std::clamp(b, 0.0, 255.0);
            SetEsDtmField<int32_t>(*d, kQualityMinOffset, static_cast<int32_t>(std::min(qa, qb)));
            SetEsDtmField<int32_t>(*d, kQualityMaxOffset, static_cast<int32_t>(std::max(qa, qb)));
            break;
        }
        // Only the Max cell counts, as a magnitude: -0.5 is stored as 0.5.
        case RowHeave: SetOptionBit(d->options, Heave, on), d->maxHeave = std::fabs(b); break;
        case RowHeight:
            SetOptionBit(d->options, Height, on);
            SetEsDtmField<float>(*d, kHeightMinOffset, static_cast<float>(std::min(a, b)));
            SetEsDtmField<float>(*d, kHeightMaxOffset, static_cast<float>(std::max(a, b)));
            break;
        case RowPolygon: {
            SetOptionBit(d->options, Polygon, on);
            if (m_candidates.empty())
                break; // nothing to choose from: the polygons stay as they were
            std::string parts[2];
            int32_t ids[2] = {0, 0};
            for (int c = 1; c <= 2; ++c)
            {
                const sGridCell& cell = g.At(r, c);
                // Both "<None>" and a text outside the list give -1, which leaves id 0 and an
                // empty name for that side.
                const int32_t k = ComboItemValue(cell);
                if (!cell.text.empty() && k >= 0 && static_cast<size_t>(k) < m_candidates.size())
                {
                    ids[c - 1] = m_candidates[static_cast<size_t>(k)].recordNumber;
                    parts[c - 1] = FileTitle(m_candidates[static_cast<size_t>(k)].fileName);
                }
            }
            // Two names followed by two empty parts, such as "area1|area2||". This is the layout
            // that the fill splits into four parts.
            const std::string names = parts[0] + "|" + parts[1] + "||";
            if (names.size() > kPolygonNamesSize - 1)
            {
                // A cut name would point the processing at another file, or
                // none: the choice is refused and the stored polygons stay.
                MessageBox(PolygonNamesTooLong(parts[0], parts[1]).c_str(), "Flag Data When",
                           MB_OK | MB_ICONEXCLAMATION);
                // Leaves the ids and names untouched, though the polygon switch set above already
                // has its new state. The remaining rows are still saved.
                break;
            }
            // Ids and names are written together, because the fill accepts a line only when both
            // point to it.
            SetEsDtmField<int32_t>(*d, kInsidePolygonOffset, ids[0]);
            SetEsDtmField<int32_t>(*d, kOutsidePolygonOffset, ids[1]);
            SetPolygonNames(*d, names);
            break;
        }
        default: break;
        }
    }
    NotifyModified();
}

// This grid has no header, so its rows start at 0. The value column is locked and unused; the
// setting of a row is its check mark.
void CEchoSounderSettingsPage::InitTestGrid()
{
    sProcessingGrid& g = m_grids[Test];
    g.Reset(BuildTestRows(), 2, 0);
    g.firstColumnWidth = 150;
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const int kind = g.rows[static_cast<size_t>(r)];
        g.At(r, 0) = LabelCell(kBlockingLabels[kind], true, kind == RowAdditional ? kBlockingTips[kind] : "");
        g.At(r, 1) = ValueCell(2, true);
    }
}

// Two places hold these switches: brightness and colinearity are bits of tests, while additional
// soundings is a bit of options. SaveTestGrid has to follow the same split.
void CEchoSounderSettingsPage::FillTestGrid()
{
    const sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Test];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowBrightness: g.At(r, 0).checked = d->tests & kEsDtmTestBrightness; break;
        case RowColinearity: g.At(r, 0).checked = d->tests & kEsDtmTestColinearity; break;
        case RowAdditional: g.At(r, 0).checked = d->options & ProcessingOption::AdditionalSoundings; break;
        default: break;
        }
    }
}

// Changes the bits of the rows shown and no others, so a test the driver does not offer keeps its
// stored bit here.
void CEchoSounderSettingsPage::SaveTestGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Test];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const bool on = g.At(r, 0).checked;
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowBrightness: SetOptionBit(d->tests, kEsDtmTestBrightness, on); break;
        case RowColinearity: SetOptionBit(d->tests, kEsDtmTestColinearity, on); break;
        case RowAdditional: SetOptionBit(d->options, ProcessingOption::AdditionalSoundings, on); break;
        default: break;
        }
    }
    NotifyModified();
}

// Has one row for types 20 and 26 and none otherwise. The fill and the save test the row count
// before they touch cell 0, which does not exist for other types.
void CEchoSounderSettingsPage::InitBeamGrid()
{
    sProcessingGrid& g = m_grids[Beam];
    const int type = SystemType();
    g.Reset(type == 20 || type == 26 ? std::vector<int>{0} : std::vector<int>{}, 2, 0);
    g.firstColumnWidth = 150;
    if (g.RowCount() == 1)
    {
        g.At(0, 0) = LabelCell("Exclude beams", true);
        g.At(0, 1) = ValueCell(0);
    }
}

void CEchoSounderSettingsPage::FillBeamGrid()
{
    const sEsDtmDef* d = Definition();
    sProcessingGrid& g = m_grids[Beam];
    if (!d || g.RowCount() != 1)
        return;
    const bool on = d->options & ProcessingOption::ExcludeBeams;
    g.At(0, 0).checked = on;
    // The text sits in a fixed array, and the bounded length keeps the read inside it when no
    // terminating zero is found.
    g.At(0, 1).text = std::string(d->excludedBeams, strnlen(d->excludedBeams, sizeof d->excludedBeams));
    SetEditable(g.At(0, 1), on);
}

void CEchoSounderSettingsPage::SaveBeamGrid()
{
    sEsDtmDef* d = Definition();
    sProcessingGrid& g = m_grids[Beam];
    if (!d || g.RowCount() != 1)
        return;
    SetOptionBit(d->options, ProcessingOption::ExcludeBeams, g.At(0, 0).checked);
    // The array is cleared so that nothing of a longer earlier text remains, and one byte is held
    // back for the terminating zero. Text beyond that is cut, and the refill in EndEdit shows the
    // shortened text.
    std::memset(d->excludedBeams, 0, sizeof d->excludedBeams);
    const std::string& text = g.At(0, 1).text;
    std::memcpy(d->excludedBeams, text.data(), std::min(text.size(), sizeof d->excludedBeams - 1));
    NotifyModified();
}

// ---- accuracy, despike, reduction, refraction

std::vector<int> CEchoSounderSettingsPage::BuildAccuracyRows() const
{
    // The TPE row is there even without a record, so the grid is never empty. The limit rows need
    // a user-defined standard, and the error limit type works as two bits: 2 for horizontal and 1
    // for vertical, so type 3 shows both.
    std::vector<int> rows{RowTpe};
    const sEsDtmDef* d = Definition();
    if (!d)
        return rows;
    const int32_t type = EsDtmField<int32_t>(*d, kErrorLimitTypeOffset);
    if (type != 0)
    {
        rows.push_back(RowStandard);
        if (EsDtmField<int32_t>(*d, kStandardKindOffset) == CSurveyStandard::StandardUser)
        {
            if (type & 2)
                rows.push_back(RowMaxHorizontal);
            if (type & 1)
                rows.push_back(RowMaxVertical);
        }
    }
    return rows;
}

// The stored limit type decides both the rows and the kind of the TPE value cell: a combo box
// while the check is on, a locked plain cell while it is off. That is why EndEdit runs this again
// after a save.
void CEchoSounderSettingsPage::InitAccuracyGrid()
{
    sProcessingGrid& g = m_grids[Accuracy];
    g.Reset(BuildAccuracyRows(), 2, 0);
    g.firstColumnWidth = 150;
    const sEsDtmDef* d = Definition();
    const int32_t type = d ? EsDtmField<int32_t>(*d, kErrorLimitTypeOffset) : 0;
    for (int r = 0; r < g.RowCount(); ++r)
    {
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowTpe:
            g.At(r, 0) = LabelCell("TPE exceeds", true);
            if (type != 0)
            {
                std::vector<sCellOption> types;
                for (int t = 1; t <= 3; ++t)
                    types.push_back({GetErrorLimitTypeName(t), t});
                g.At(r, 1) = ComboCell(std::move(types));
            }
            else
                g.At(r, 1) = ValueCell(2, true);
            break;
        case RowStandard: {
            g.At(r, 0) = LabelCell("Survey standard", false);
            std::vector<CString> names;
            std::vector<int32_t> values;
            // Names and values are parallel lists. A value packs standard kind and order into one
            // number, the form that the fill builds with PackStandardOrder and the save takes
            // apart with UnpackStandardOrder.
            CSurveyStandard().BuildStandardList(true, names, values);
            std::vector<sCellOption> options;
            for (size_t i = 0; i < names.size(); ++i)
                options.push_back({names[i].GetString(), values[i]});
            g.At(r, 1) = ComboCell(std::move(options));
            break;
        }
        case RowMaxHorizontal:
        case RowMaxVertical:
            g.At(r, 0) = LabelCell(g.rows[static_cast<size_t>(r)] == RowMaxHorizontal ? "Max. Horizontal TPE"
                                                                                      : "Max. Vertical TPE",
                                   false);
            // Replaces the margin of 0 that LabelCell gives a row without a check mark, so the
            // limits stand indented under the standard.
            g.At(r, 0).margin = 20;
            g.At(r, 1) = ValueCell(1);
            break;
        default: break;
        }
    }
}

void CEchoSounderSettingsPage::FillAccuracyGrid()
{
    const sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Accuracy];
    const int32_t type = EsDtmField<int32_t>(*d, kErrorLimitTypeOffset);
    for (int r = 0; r < g.RowCount(); ++r)
    {
        sGridCell& value = g.At(r, 1);
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowTpe:
            g.At(r, 0).checked = type != 0;
            value.text = type != 0 ? OptionText(value.options, type) : std::string();
            SetEditable(value, type != 0);
            break;
        case RowStandard: {
            int32_t kind = EsDtmField<int32_t>(*d, kStandardKindOffset),
                    order = EsDtmField<int32_t>(*d, kStandardOrderOffset);
            // A pair that is not set shows as kind 1, order 2, the same default the save falls
            // back to. The record itself is not changed here.
            if (kind <= 0 || order <= 0)
                kind = 1, order = 2;
            int32_t packed = 0;
            PackStandardOrder(&packed, kind, order);
            // If the packed value is not in the list, the cell stays blank.
            value.text = OptionText(value.options, packed);
            SetEditable(value, type != 0);
            break;
        }
        case RowMaxHorizontal: value.text = Number(EsDtmField<double>(*d, kMaxHorizontalTpeOffset)); break;
        case RowMaxVertical: value.text = Number(EsDtmField<double>(*d, kMaxVerticalTpeOffset)); break;
        default: break;
        }
    }
}

// Walks the rows as they were before the edit. Rows that a new limit type or standard adds or
// removes follow with the Init that EndEdit runs next, so their stored values are not touched by
// this pass.
void CEchoSounderSettingsPage::SaveAccuracyGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Accuracy];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const sGridCell& value = g.At(r, 1);
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowTpe: {
            int32_t type = 0;
            if (g.At(r, 0).checked)
            {
                // When the check has just been turned on, the cell is still the plain one without
                // options, so the lookup gives -1 and the type becomes 3, both limits. The Init
                // that follows turns the cell into a combo box showing that choice.
                type = ComboItemValue(value);
                if (type <= 0)
                    type = 3;
            }
            SetEsDtmField<int32_t>(*d, kErrorLimitTypeOffset, type);
            break;
        }
        case RowStandard: {
            const int32_t v = ComboItemValue(value);
            int32_t kind = 1, order = 2;
            // Neither 0 nor -1 (no match) is unpacked; both leave kind 1 and order 2.
            if (v != 0 && v != -1)
                UnpackStandardOrder(v, &kind, &order);
            SetEsDtmField<int32_t>(*d, kStandardKindOffset, kind);
            SetEsDtmField<int32_t>(*d, kStandardOrderOffset, order);
            break;
        }
        case RowMaxHorizontal: {
            const double v = CellNumber(value.text);
            // A value outside the range is replaced by the default, not clamped: 0, -2 and 20000
            // all become 1.0, while 10000 is kept.
            SetEsDtmField<double>(*d, kMaxHorizontalTpeOffset, v <= 0 || v > 10000 ? 1.0 : v);
            break;
        }
        case RowMaxVertical: {
            const double v = CellNumber(value.text);
            // Works like the horizontal limit, but with 1000 as the upper bound and 0.5 as the
            // default: 1500 becomes 0.5.
            SetEsDtmField<double>(*d, kMaxVerticalTpeOffset, v <= 0 || v > 1000 ? 0.5 : v);
            break;
        }
        default: break;
        }
    }
    NotifyModified();
}

// The method row comes first, followed by the parameter rows of the stored method. A method
// missing from the table leaves the method row alone, and types 1 and 26 get no rows.
std::vector<int> CEchoSounderSettingsPage::BuildDespikeRows() const
{
    const sEsDtmDef* d = Definition();
    const int type = SystemType();
    if (!d || type == 1 || type == 26)
        return {};
    std::vector<int> rows{RowDespikeMethod};
    for (const sDespikeMethod& m : DespikeMethods())
        if (m.method == d->despikeMethod)
            rows.insert(rows.end(), m.rows.begin(), m.rows.end());
    return rows;
}

void CEchoSounderSettingsPage::InitDespikeGrid()
{
    sEsDtmDef* d = Definition();
    const int type = SystemType();
    // These types have no row in which the method could be changed, so a method left in the record
    // is set to 0 here. Building the grid can thus change the stored settings.
    if (d && (type == 1 || type == 26))
        d->despikeMethod = 0;
    sProcessingGrid& g = m_grids[Despike];
    g.Reset(BuildDespikeRows(), 2, 0);
    g.firstColumnWidth = 150;
    // Indexed by row kind, not by position: for method 6 the bin size row comes directly after the
    // method although its label is last in this list.
    static const char* const labels[] = {"Despike method",    "Max. spike",     "Max. slope angle",   "Bottom type",
                                         "Despike direction", "Learn rate (%)", "Upper / lower gate", "Bin size"};
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const int kind = g.rows[static_cast<size_t>(r)];
        g.At(r, 0) = LabelCell(labels[kind], false);
        if (kind == RowDespikeMethod)
        {
            std::vector<sCellOption> methods;
            // Method 0 is offered to any type that has this grid, the others to type 20 alone, and
            // method 6 only without the older multibeam module. A stored method that is not
            // offered shows as a blank cell.
            for (const sDespikeMethod& m : DespikeMethods())
                if (m.method == 0 || (type == 20 && (m.method != 6 || !m_context.olderMultibeamModule)))
                    methods.push_back({ResourceText(m.text), m.method});
            g.At(r, 1) = ComboCell(std::move(methods));
        }
        else if (kind == RowBottomType)
        {
            std::vector<sCellOption> bottoms;
            // The texts have consecutive resource ids, 20045 to 20049, and the option value
            // doubles as the index into kBottomFactors.
            for (int i = 0; i < 5; ++i)
                bottoms.push_back({ResourceText(20045 + i), i});
            g.At(r, 1) = ComboCell(std::move(bottoms));
        }
        else if (kind == RowDirection)
        {
            std::vector<sCellOption> directions;
            for (int i = 0; i < 3; ++i)
                directions.push_back({ResourceText(20042 + i), i});
            g.At(r, 1) = ComboCell(std::move(directions));
        }
        else
            g.At(r, 1) = ValueCell(1);
    }
}

void CEchoSounderSettingsPage::FillDespikeGrid()
{
    const sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Despike];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        sGridCell& value = g.At(r, 1);
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowDespikeMethod: value.text = OptionText(value.options, d->despikeMethod); break;
        case RowBottomType: {
            value.text.clear();
            // The record holds the factor, not the index, so the choice is found by exact
            // comparison. This works because the save copies the factor from the same table; a
            // number from elsewhere leaves the cell blank.
            for (int i = 0; i < 5; ++i)
                if (d->despikeParameter == kBottomFactors[i])
                    value.text = OptionText(value.options, i);
            break;
        }
        case RowDirection:
            value.text = OptionText(value.options, static_cast<int32_t>(static_cast<uint32_t>(d->despikeDirection)));
            break;
        case RowGate: value.text = Number(EsDtmField<double>(*d, kDespikeParameter2Offset)); break;
        case RowDespikeBin: value.text = Number(d->despikeValue2); break;
        // Max. spike, max. slope and learn rate share one field with the bottom type. No method
        // shows two of them together, so the meaning of the number depends on the method.
        case RowMaxSpike:
        case RowMaxSlope:
        case RowLearnRate: value.text = Number(d->despikeParameter); break;
        default: break;
        }
    }
}

void CEchoSounderSettingsPage::SaveDespikeGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Despike];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const sGridCell& value = g.At(r, 1);
        // Skipping untouched cells matters when the method changes. Going from method 1 to 3, the
        // old spike row is still in the grid, and saving its text would overwrite the new default
        // of 45.
        if (!value.modified)
            continue;
        const double number = CellNumber(value.text);
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowDespikeMethod:
            d->despikeMethod = ComboItemValue(value);
            // The number of the previous method means something else under the new one, so it is
            // replaced: method 6 starts at 75. Method 0 has no default and leaves it.
            for (const sDespikeMethod& m : DespikeMethods())
                if (m.method == d->despikeMethod && !std::isnan(m.defaultParameter))
                    d->despikeParameter = m.defaultParameter;
            break;
        case RowBottomType: {
            const int32_t k = ComboItemValue(value);
            // Keeps the lookup inside the table: a text without a match gives -1 and the stored
            // factor stays.
            if (k >= 0 && k < 5)
                d->despikeParameter = kBottomFactors[k];
            break;
        }
        case RowDirection: {
            const int32_t k = ComboItemValue(value);
            if (k >= 0)
                d->despikeDirection = k;
            break;
        }
        // The sign is dropped before the limits apply: 5 becomes 10, -40 becomes 40 and 250
        // becomes 100.
        case RowLearnRate: d->despikeParameter = std::clamp(std::fabs(number), 10.0, 100.0); break;
        // The floor of 0.1 applies here and to the bin size, so an empty or non-numeric entry,
        // read as 0, is stored as 0.1.
        case RowGate: SetEsDtmField<double>(*d, kDespikeParameter2Offset, std::max(std::fabs(number), 0.1)); break;
        case RowDespikeBin: d->despikeValue2 = std::max(std::fabs(number), 0.1); break;
        case RowMaxSpike:
        // Stored as typed, including the sign and zero.
        case RowMaxSlope: d->despikeParameter = number; break;
        default: break;
        }
    }
    NotifyModified();
}

// The beam count row depends on the driver, the rows below the method on the stored method: 1 adds
// object height and link distance, 2 the bin size. Method 0 has no parameters, and types 1 and 26
// get no rows.
std::vector<int> CEchoSounderSettingsPage::BuildReductionRows() const
{
    const sEsDtmDef* d = Definition();
    const int type = SystemType();
    if (!d || type == 1 || type == 26)
        return {};
    std::vector<int> rows;
    if (m_context.drivers.beamMerging)
        rows.push_back(RowBeamCount);
    rows.push_back(RowReductionMethod);
    if (d->reductionMethod == 1)
        rows.insert(rows.end(), {RowObjectHeight, RowLinkDistance});
    else if (d->reductionMethod == 2)
        rows.push_back(RowReductionBin);
    return rows;
}

void CEchoSounderSettingsPage::InitReductionGrid()
{
    sEsDtmDef* d = Definition();
    const int type = SystemType();
    // As in the despike grid, a type without rows has its stored method set to 0 during Init.
    if (d && (type == 1 || type == 26))
        d->reductionMethod = 0;
    sProcessingGrid& g = m_grids[Reduction];
    g.Reset(BuildReductionRows(), 2, 0);
    g.firstColumnWidth = 150;
    static const char* const labels[] = {"Max. beam count", "Reduction method", "Min. object height", "Link distance",
                                         "Bin size"};
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const int kind = g.rows[static_cast<size_t>(r)];
        // Beam count is the only row here with a switch of its own.
        g.At(r, 0) = LabelCell(labels[kind], kind == RowBeamCount);
        if (kind == RowReductionMethod)
        {
            std::vector<sCellOption> methods{{ResourceText(20082), 0}};
            if (type == 20)
            {
                // Type 20 alone is offered more than method 0, and method 2 also requires that the
                // older multibeam module is not in use.
                methods.push_back({ResourceText(20041), 1});
                if (!m_context.olderMultibeamModule)
                    methods.push_back({ResourceText(20040), 2});
            }
            g.At(r, 1) = ComboCell(std::move(methods));
        }
        else
            g.At(r, 1) = ValueCell(1);
    }
}

void CEchoSounderSettingsPage::FillReductionGrid()
{
    const sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Reduction];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        sGridCell& value = g.At(r, 1);
        switch (g.rows[static_cast<size_t>(r)])
        {
        case RowBeamCount: {
            const bool on = d->options & ProcessingOption::MaxBeamCount;
            g.At(r, 0).checked = on;
            value.text = std::to_string(EsDtmField<int32_t>(*d, kMaxBeamCountOffset));
            SetEditable(value, on);
            break;
        }
        case RowReductionMethod: value.text = OptionText(value.options, d->reductionMethod); break;
        case RowObjectHeight: value.text = Number(d->minObjectSize); break;
        // Both rows show the same field, and no method has both. After a change from method 1 to
        // 2, a link distance of 5 therefore appears as a bin size of 5.
        case RowLinkDistance:
        case RowReductionBin: value.text = Number(d->linkDistance); break;
        default: break;
        }
    }
}

void CEchoSounderSettingsPage::SaveReductionGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Reduction];
    for (int r = 0; r < g.RowCount(); ++r)
    {
        const sGridCell& value = g.At(r, 1);
        const int kind = g.rows[static_cast<size_t>(r)];
        // The beam count row has its switch in column 0, so a change of the check mark alone has
        // to save the row too. Other rows count as changed through their value cell.
        if (!value.modified && !(kind == RowBeamCount && g.At(r, 0).modified))
            continue;
        const double number = CellNumber(value.text);
        switch (kind)
        {
        case RowBeamCount: {
            SetOptionBit(d->options, ProcessingOption::MaxBeamCount, g.At(r, 0).checked);
            // Bounded before the sign goes: the most negative number has no positive counterpart.
            const long long typed = std::clamp(std::strtoll(value.text.c_str(), nullptr, 10), -2000LL, 2000LL);
            // The stored count lies between 50 and 2000: "30" gives 50, "-300" gives 300 and
            // "5000" gives 2000. Text without a number reads as 0 and gives 50.
            SetEsDtmField<int32_t>(*d, kMaxBeamCountOffset,
                                   static_cast<int32_t>(std::clamp(std::llabs(typed), 50LL, 2000LL)));
            break;
        }
        case RowReductionMethod: d->reductionMethod = ComboItemValue(value); break;
        case RowObjectHeight: d->minObjectSize = std::fabs(number); break;
        // A link distance may be 0, whereas the bin size below, kept in the same field, is at
        // least 0.1.
        case RowLinkDistance: d->linkDistance = std::fabs(number); break;
        case RowReductionBin: d->linkDistance = std::max(std::fabs(number), 0.1); break;
        default: break;
        }
    }
    NotifyModified();
}

// The two rows are addressed by position, here and in the fill and the save, so
// BuildRefractionRows has to return at least two rows, with the profile choice first.
void CEchoSounderSettingsPage::InitRefractionGrid()
{
    sProcessingGrid& g = m_grids[Refraction];
    g.Reset(BuildRefractionRows(), 2, 0);
    g.firstColumnWidth = 320;
    g.At(0, 0) = LabelCell("Velocity profile", false);
    // The save finds the choice by its text and compares the value with 1, so the two resource
    // texts have to differ.
    g.At(0, 1) = ComboCell({{ResourceText(20082), 0}, {ResourceText(20081), 1}});
    g.At(1, 0) = LabelCell("Add sound velocity from system to velocity profile", true, kSystemVelocityTip);
    g.At(1, 1) = ValueCell(1);
}

void CEchoSounderSettingsPage::FillRefractionGrid()
{
    const sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Refraction];
    const bool refraction = d->options & ProcessingOption::Refraction;
    g.At(0, 1).text = OptionText(g.At(0, 1).options, refraction ? 1 : 0);
    g.At(1, 0).checked = d->options & ProcessingOption::SystemSoundVelocity;
    // The second switch can be used just while refraction is on, but its stored state is shown
    // either way.
    g.At(1, 0).checkEnabled = refraction;
}

void CEchoSounderSettingsPage::SaveRefractionGrid()
{
    sEsDtmDef* d = Definition();
    if (!d)
        return;
    sProcessingGrid& g = m_grids[Refraction];
    // Each option is written only if its own cell was edited. Turning refraction off thus leaves
    // the system sound velocity bit as it was, and the former choice is back when refraction is
    // turned on again.
    if (g.At(0, 1).modified)
        SetOptionBit(d->options, ProcessingOption::Refraction, ComboItemValue(g.At(0, 1)) == 1);
    if (g.At(1, 0).modified)
        SetOptionBit(d->options, ProcessingOption::SystemSoundVelocity, g.At(1, 0).checked);
    NotifyModified();
}
} // namespace Rux::Echosounder
