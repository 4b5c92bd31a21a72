#pragma once
// The echosounder settings page without a window: how the multibeam
// processing treats one system's soundings. Seven grids (flag data,
// accuracy, tests, excluded beams, despike, data reduction, refraction)
// show and edit the system's echosounder/DTM definition in the host's
// working copy. What a grid offers follows the system type, what its
// driver delivers and whether the older multibeam module runs. Each grid
// has an initialiser (its rows and cells), a filler (the definition's
// values) and a saver (the cells back into the definition, with the
// clamps that keep the processing sane); the view only draws the cells and
// hands back what the operator typed.
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDriversIO;
class CSession;

namespace Rux::Echosounder
{
// Byte offsets of the definition's fields that its struct keeps as reserved
// or under older names. The quality and intensity windows are in
// QuickBlocking.h.
inline constexpr size_t kMaxBeamCountOffset = 16;
inline constexpr size_t kPolygonNamesOffset = 20;
inline constexpr size_t kPolygonNamesSize = 227; // at most 226 characters
inline constexpr size_t kInsidePolygonOffset = 248;
inline constexpr size_t kOutsidePolygonOffset = 252;
inline constexpr size_t kDespikeParameter2Offset = 368;
inline constexpr size_t kErrorLimitTypeOffset = 408;
inline constexpr size_t kStandardKindOffset = 412;
inline constexpr size_t kStandardOrderOffset = 416;
inline constexpr size_t kMaxHorizontalTpeOffset = 424;
inline constexpr size_t kMaxVerticalTpeOffset = 432;
inline constexpr size_t kHeightMinOffset = 456;
inline constexpr size_t kHeightMaxOffset = 460;
static_assert(kPolygonNamesOffset + kPolygonNamesSize <= kInsidePolygonOffset);
static_assert(kOutsidePolygonOffset + 4 <= offsetof(sEsDtmDef, minDepth));
static_assert(kDespikeParameter2Offset == offsetof(sEsDtmDef, despikeDirection));
static_assert(kErrorLimitTypeOffset == offsetof(sEsDtmDef, colour1));
static_assert(kMaxHorizontalTpeOffset == offsetof(sEsDtmDef, scaleA));
static_assert(kMaxVerticalTpeOffset == offsetof(sEsDtmDef, scaleB));
static_assert(kHeightMaxOffset + 4 <= offsetof(sEsDtmDef, selectionMode));

// Bits of the option word this page switches.
namespace ProcessingOption
{
inline constexpr int32_t Polygon = 1 << 0;
inline constexpr int32_t Height = 1 << 1;
inline constexpr int32_t Depth = 1 << 2;
inline constexpr int32_t Range = 1 << 3;
inline constexpr int32_t Sector = 1 << 4;
inline constexpr int32_t Heave = 1 << 5;
inline constexpr int32_t ExcludeBeams = 1 << 6;
inline constexpr int32_t Quality = 1 << 7;
inline constexpr int32_t Intensity = 1 << 8;
inline constexpr int32_t MaxBeamCount = 1 << 13;
inline constexpr int32_t Refraction = 1 << 15;
inline constexpr int32_t SystemSoundVelocity = 1 << 16;
inline constexpr int32_t AdditionalSoundings = 1 << 17;
} // namespace ProcessingOption

// Cell backgrounds the view maps to its palette.
enum class eCellBack
{
    Default,
    Info,
    Highlight,
    Inactive,
    ButtonFace,
};

struct sCellOption
{
    std::string text;
    int32_t value = 0;
    bool operator==(const sCellOption&) const = default;
};

struct sGridCell
{
    enum class Type
    {
        Text,
        Check,
        Combo,
    };
    Type type = Type::Text;
    std::string text;
    bool checked = false;
    bool readOnly = false;
    bool checkEnabled = true;
    eCellBack back = eCellBack::Default;
    int align = 0; // 0 left, 1 centre, 2 right
    int margin = 0;
    std::string tip;
    std::vector<sCellOption> options;
    // Set by the view when the operator changed the cell since it was filled.
    bool modified = false;
};

struct sProcessingGrid
{
    std::vector<int> rows; // the kind of each row
    int columns = 2;
    int fixedRows = 0;
    int firstColumnWidth = 150;
    std::vector<std::vector<sGridCell>> cells;

    void Reset(std::vector<int> kinds, int columnCount, int fixed);
    int RowCount() const { return static_cast<int>(cells.size()); }
    sGridCell& At(int row, int col) { return cells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    const sGridCell& At(int row, int col) const { return cells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    bool Valid(int row, int col) const { return row >= 0 && col >= 0 && row < RowCount() && col < columns; }
    void ClearModified();
};

// What the system's driver reports it can deliver.
struct sDriverCapabilities
{
    bool quality = false;
    bool brightness = false;
    bool colinearity = false;
    bool additionalSoundings = false;
    bool beamMerging = false;
};

// A survey line of the session as the polygon candidates need it.
struct sSurveyLineInfo
{
    std::string fileName;
    std::string lineName;
    int32_t recordNumber = 0;
    int32_t lineType = 1;
    int sections = 0;
};

// What the system's driver reports, from the driver catalogue.
sDriverCapabilities DriverCapabilities(const CDriversIO& drivers, int driverId);
// Every survey line of the session, as the polygon candidates are chosen from.
std::vector<sSurveyLineInfo> SessionLines(const CSession& session);

struct sProcessingContext;
// The project's LineData and Annotations folders and its number of decimals.
void ReadProjectSettings(sProcessingContext& context);

// What the page reads from its host besides the definition.
struct sProcessingContext
{
    sDriverCapabilities drivers;
    bool olderMultibeamModule = false;
    int polygonSectionLimit = 50;
    bool hasSession = false;
    std::vector<sSurveyLineInfo> lines;
    // The project's LineData and Annotations folders, with their trailing separator.
    std::string lineDataFolder;
    std::string annotationsFolder;
    int decimals = 2;
};

class CEchoSounderSettingsPage
{
public:
    enum eGrid
    {
        FlagData,
        Accuracy,
        Test,
        Beam,
        Despike,
        Reduction,
        Refraction,
        GridCount,
    };

    // Kinds of the flag-data and test rows.
    enum eBlockingRow
    {
        RowHeader,
        RowDepth,
        RowRange,
        RowSector,
        RowIntensity,
        RowQuality,
        RowHeave,
        RowHeight,
        RowPolygon,
        RowBrightness,
        RowColinearity,
        RowAdditional,
    };
    enum eAccuracyRow
    {
        RowTpe,
        RowStandard,
        RowMaxHorizontal,
        RowMaxVertical,
    };
    enum eDespikeRow
    {
        RowDespikeMethod,
        RowMaxSpike,
        RowMaxSlope,
        RowBottomType,
        RowDirection,
        RowLearnRate,
        RowGate,
        RowDespikeBin,
    };
    enum eReductionRow
    {
        RowBeamCount,
        RowReductionMethod,
        RowObjectHeight,
        RowLinkDistance,
        RowReductionBin,
    };
    enum eRefractionRow
    {
        RowProfile,
        RowSystemVelocity,
    };

    struct LineContainer
    {
        std::string fileName;
        std::string lineName;
        int32_t recordNumber = 0;
        bool operator==(const LineContainer&) const = default;
    };

    // None of the pointers is owned.
    void SetEchoSounder(const sSysDef* system, CEsDtmDefList* definitions, const sProcessingContext& context);
    // The activation's inputs (session lines, folders, decimals) anew.
    void SetContext(const sProcessingContext& context) { m_context = context; }
    const sProcessingContext& Context() const { return m_context; }
    std::string NumberFormat() const;

    // Told after every change of the definition.
    std::function<void()> notifyModified;

    sEsDtmDef* Definition() const;
    int SystemType() const { return m_system ? m_system->type : 0; }

    void RefreshAll();
    // The grid notifications; a cell outside the grid is ignored.
    void BeginEdit(eGrid grid, int row, int col);
    void EndEdit(eGrid grid, int row, int col);
    void NotifyModified();

    std::vector<int> BuildBlockingRows();
    void AddQualityRow(std::vector<int>& rows);
    std::vector<int> BuildTestRows() const;
    std::vector<int> BuildAccuracyRows() const;
    std::vector<int> BuildDespikeRows() const;
    std::vector<int> BuildReductionRows() const;
    std::vector<int> BuildRefractionRows() const { return {RowProfile, RowSystemVelocity}; }
    void BuildLineList();

    void InitBlockingGrid();
    void FillBlockingGrid();
    void SaveBlockingGrid();
    void InitTestGrid();
    void FillTestGrid();
    void SaveTestGrid();
    void InitBeamGrid();
    void FillBeamGrid();
    void SaveBeamGrid();
    void InitAccuracyGrid();
    void FillAccuracyGrid();
    void SaveAccuracyGrid();
    void InitDespikeGrid();
    void FillDespikeGrid();
    void SaveDespikeGrid();
    void InitReductionGrid();
    void FillReductionGrid();
    void SaveReductionGrid();
    void InitRefractionGrid();
    void FillRefractionGrid();
    void SaveRefractionGrid();

    sProcessingGrid& Grid(eGrid grid) { return m_grids[grid]; }
    const sProcessingGrid& Grid(eGrid grid) const { return m_grids[grid]; }
    const std::vector<LineContainer>& Candidates() const { return m_candidates; }
    const std::vector<sCellOption>& PolygonOptions() const { return m_polygonOptions; }

    // The factors the bottom types stand for, by item value.
    static constexpr double kBottomFactors[5] = {0.52, 0.84, 1.28, 1.96, 2.57};

private:
    std::string Number(double value) const;

    const sSysDef* m_system = nullptr;
    CEsDtmDefList* m_definitions = nullptr;
    sProcessingContext m_context;
    std::vector<LineContainer> m_candidates;
    std::vector<sCellOption> m_polygonOptions;
    sProcessingGrid m_grids[GridCount];
};

// The item value of the option whose text equals the cell's (case-insensitive); -1 when none does.
int32_t ComboItemValue(const sGridCell& cell);
// A decimal number as the grids read it: text that is no number reads as 0.
double CellNumber(const std::string& text);
} // namespace Rux::Echosounder
