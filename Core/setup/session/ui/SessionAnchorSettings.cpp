/*
 * Two grids edit the live anchor settings and the catenary settings in place, with no separate
 * confirm step. A finished cell edit goes through an Apply method into CAnchors, and the matching
 * Show method then rewrites the grid from what is stored. The GVIS_MODIFIED mark links the two
 * halves: Apply reads marked cells only, and Show clears the marks once the grid matches the
 * settings. File choices, counter steps and the colour reset bypass Apply and are stored by the
 * click and menu handlers. Settings are written under a CLiveAnchorWrite guard, and changes that
 * concern the worker are announced to it after that guard has ended.
 */
#include "Core/setup/session/ui/SessionAnchorSettings.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/Label.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/LatLonText.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QGroupBox>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
// Indexed by the row constants, so an entry's position decides which setting it names; a label
// inserted in the middle needs the constants moved with it. The empty strings hold the places of
// separator rows, which BuildAnchorGrid fills with blank captions.
const char* const kAsetAnchorLabels[kAnchorSettingsRowCount] = {"Anchor History Storage:",
                                                                "History storage in:",
                                                                "",
                                                                "Anchor storage in:",
                                                                "Anchor Linedatabase:",
                                                                "",
                                                                "Save dropped anchor position",
                                                                "Name convention saved anchors:",
                                                                "Anchor name Counter:",
                                                                "",
                                                                "Color Free Anchor:",
                                                                "Color Racked Anchor:",
                                                                "Color Anchor in Transit:",
                                                                "Color Dropped Anchor:"};

// Text for one row of the catenary grid: the label goes into column 0 and the help becomes that
// cell's tooltip.
struct sAsetCatenaryRow
{
    const char* label;
    // Null means the row gets no tooltip; BuildCatenaryGrid tests for this before converting the
    // text.
    const char* help;
};
// Looked up by row number like the anchor labels, so the order must follow the kCat row constants.
// The array has a fixed size, so an entry left out would not fail to compile: the rows after it
// would shift up by one and the last would have null pointers.
const sAsetCatenaryRow kAsetCatenaryRows[kCatenarySettingsRowCount] = {
    {"Catenary Method:", "Catenary is used to calculate and visualize a wire between anchor and connected "
                         "winches\nThe RUX Default method is for demo usage and training only"},
    {"", nullptr},
    {"OrcaFlex Model File:",
     "Select the OrcaFlex Model File\nA model files can be a text data file (.yml) or a binary data file (.dat)"},
    {"Saving Catenary Results:",
     "Save calculated catenary results to YAML file for analyzing purposes.\nLocation will be the project's LogFiles "
     "folder and naming convention will be <Anchor Name> (<Id>) <date> <time>.yml"},
    {"Anchor Wire End Connection:", nullptr},
    {"", nullptr},
    {"Global Origin Input Format:",
     "Enter the Global Origin co-ordinate using geographical or grid input.\nBoth input formats require survey datum"},
    {"Global Origin Easting:", nullptr},
    {"Global Origin Northing:", nullptr},
    {"Global Origin Latitude:", nullptr},
    {"Global Origin Longitude:", nullptr},
    {"Global Origin Depth:", nullptr},
    {"", nullptr},
    {"Additional Terrain Model:", "Please use Session Setup Planning to define Additional Terrain Models"},
    {"", nullptr},
    {"Environment Current Data:", "Part of Environment Data.\nCurrent Speed and Direction"},
    {"Manual Speed [m/s]:", "Enter the speed of the current\nValues must be between 0 and 10 m/s"},
    {"Manual Direction [deg]:",
     "Enter the direction of the current (referenced to grid north)\nValues must be between 0 and 360 deg"},
    {"Speed Observation:", "Select the observation for the speed of the current"},
    {"Direction Observation:", "Select the observation for the direction of the current"},
    {"", nullptr},
    {"Default Anchor Weight [Tn]:", "Enter the default anchor weight when adding new anchors"},
    {"Calculation Mode:",
     "Select the calculation method for calculating a catenary between two points\nSimple: Catenary between two "
     "points with different height level\nHanging Rope: Catenary between two points, using cable out wire length"},
    {"Use Seabed from Dropped Anchor:", "Project the catenary which is calculated under the seabed on the "
                                        "seabed\nSeabed depth is coming from the dropped anchor height value"},
    {"Rope Length:",
     "- Straight range between winch and anchor, plus additional Manual offset times the Scale factor\n- Manual "
     "offset times the Scale factor\n- Observation value, plus additional Manual offset times the Scale factor"},
    {"Manual Offset:", "Always applied. Leave to zero for original value for selected observation"},
    {"Scale Factor:", "Always applied. Leave to 1.0 for original value from selected observation or manual input"},
};

// Maps a grid row to the colour field it edits. The result points into the settings themselves, so
// writing through it changes live data and belongs under a write guard. Null tells the caller that
// the row is not a colour row, which ApplyAnchorGrid relies on to pass over rows such as the two
// file names.
int32_t* AsetColour(CAnchors& a, int kind)
{
    switch (kind)
    {
    case kSetColourFree: return &a.s52StateFree;
    case kSetColourRacked: return &a.s52StateRacked;
    case kSetColourTransit: return &a.s52StateTransit;
    case kSetColourDropped: return &a.s52StateDropped;
    default: return nullptr;
    }
}

// Finds the floating point setting behind a catenary row, or null for a row of another kind.
// ShowCatenaryValues and ApplyCatenaryGrid both use this mapping, so a new numeric row added here
// is displayed and stored without further code in either. Latitude and longitude are left out
// because they are not stored; they are derived from easting and northing.
double* AsetNumber(CCatenarySettings& c, int kind)
{
    switch (kind)
    {
    case kCatEasting: return &c.origin_easting;
    case kCatNorthing: return &c.origin_northing;
    case kCatDepth: return &c.origin_depth;
    case kCatCurrentSpeed: return &c.current_settings.speed;
    case kCatCurrentDirection: return &c.current_settings.direction;
    case kCatDefaultWeight: return &c.default_anchor_weight;
    case kCatManualOffset: return &c.method_settings.manual_offset;
    case kCatScaleFactor: return &c.method_settings.scale_factor;
    default: return nullptr;
    }
}

// Finds the integer setting behind a combo row; the stored value is the item data of the chosen
// entry, not its position in the list. The wire end row is a combo too but gets null here, since
// its value is a single bit in the flag field and has no integer of its own to point at.
int32_t* AsetChoice(CCatenarySettings& c, int kind)
{
    switch (kind)
    {
    case kCatMethod: return &c.method;
    case kCatSaving: return &c.save_interval;
    case kCatInputFormat: return &c.grid_input;
    case kCatTerrain: return &c.terrain_index;
    case kCatCurrent: return &c.current_settings.source;
    case kCatSpeedObservation: return &c.current_settings.speed_observation;
    case kCatDirectionObservation: return &c.current_settings.direction_observation;
    case kCatCalculationMode: return &c.method_settings.mode;
    case kCatUseSeabed: return &c.method_settings.use_anchor_seabed;
    case kCatRopeLength: return &c.method_settings.rope_length;
    default: return nullptr;
    }
}

// Shortens a UTF-8 path to its last part for display. The full path stays in the settings, so the
// cell text must not be read back as a path.
QString AsetFileName(const std::string& path)
{
    return QFileInfo(QString::fromUtf8(path.c_str())).fileName();
}

// Tells whether a cell holds an edit that has not been stored yet. A missing cell counts as
// unmodified.
bool AsetModified(const QGridCtrl& g, int row, int col)
{
    const CGridCellBase* c = g.GetCell(row, col);
    return c && (c->GetState() & GVIS_MODIFIED);
}

// Covers rows of zero height as well, so a mark on a row that has just been hidden cannot be
// applied by a later edit elsewhere in the grid.
void AsetClearMarks(QGridCtrl& g)
{
    for (int row = 0; row < g.GetRowCount(); ++row)
        for (int col = 0; col < g.GetColumnCount(); ++col)
            if (CGridCellBase* c = g.GetCell(row, col))
                c->SetState(c->GetState() & ~GVIS_MODIFIED);
}
} // namespace

// Builds the controls and wires their signals; the grids get no rows until OnInitDialog. The
// controls are children of the page, so Qt deletes them with it. Each takes its numeric control id
// as object name, which lets it be found by that id.
CSessionAnchorSettings::CSessionAnchorSettings(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionAnchorSettings"));
    m_anchorGroup = new QGroupBox(QStringLiteral("Anchor Settings"), this);
    m_anchorGroup->setObjectName(QString::number(IDC_ANCHOR_GROUP));
    m_catenaryGroup = new QGroupBox(QStringLiteral("Catenary Settings"), this);
    m_catenaryGroup->setObjectName(QString::number(IDC_CATENARY_GROUP));
    m_anchorGrid = new QGridCtrl(this);
    m_anchorGrid->setObjectName(QString::number(IDC_ANCHOR_GRID));
    m_anchorGrid->EnableCellTips(true);
    m_catenaryGrid = new QGridCtrl(this);
    m_catenaryGrid->setObjectName(QString::number(IDC_CATENARY_GRID));
    m_catenaryGrid->EnableCellTips(true);
    m_notice = new Rux::QLabel(this);
    m_notice->setObjectName(QString::number(IDC_NOTICE));
    m_notice->SetText(QStringLiteral("Notice that changes made will have effect immediately"));
    connect(m_anchorGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) {
        if (!m_anchorGrid->IsValid(row, col))
            return;
        // Apply has to run before Show. Show overwrites the cells with stored values and clears
        // the modified marks, so the reverse order would discard the edit the user has just
        // finished. Show is still needed afterwards because a new value can change which rows are
        // visible.
        ApplyAnchorGrid();
        ShowAnchorValues();
    });
    connect(m_catenaryGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) {
        if (!m_catenaryGrid->IsValid(row, col))
            return;
        ApplyCatenaryGrid();
        ShowCatenaryValues();
    });
    connect(m_anchorGrid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnAnchorGridClick(row, col); });
    connect(m_catenaryGrid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnCatenaryGridClick(row, col); });
    for (QGridCtrl* grid : {m_anchorGrid, m_catenaryGrid})
    {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // One handler serves both grids: the anchor grid opens its menu, while the catenary grid
        // only moves the selection to the clicked cell. A click outside the cells does nothing.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
            int row = -1, col = -1;
            if (!grid->CellFromPoint(pos, row, col))
                return;
            if (grid == m_anchorGrid)
                OnAnchorGridRClick(row, col);
            else
                SelectClickedCell(*grid, row, col);
        });
    }
}

void CSessionAnchorSettings::SelectClickedCell(QGridCtrl& grid, int row, int col)
{
    grid.SetSelectedRange(row, col, row, col);
    grid.SetFocusCell(row, col);
}

// Selects the cell first, so the menu opens with the clicked cell highlighted, then runs the menu
// and acts on the returned command id. Only the default colours command has an effect; the cancel
// entry and a dismissed menu both fall through.
void CSessionAnchorSettings::OnAnchorGridRClick(int row, int col)
{
    if (!m_anchorGrid->IsValid(row, col))
        return;
    SelectClickedCell(*m_anchorGrid, row, col);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Default Colors..."))->setData(kCmdDefaultColors);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cancel"))->setData(kCmdCancel);
    // A popup callback set on the dialog replaces the real menu and supplies the command itself.
    // Otherwise exec blocks until the menu closes and returns null when nothing was picked, which
    // becomes command 0.
    const unsigned command = Dialog().m_trackPopup ? Dialog().m_trackPopup(menu) : [&menu] {
        QAction* chosen = menu.exec(QCursor::pos());
        return chosen ? chosen->data().toUInt() : 0u;
    }();
    if (command == kCmdDefaultColors)
        OnDefaultColors();
}

CSessionAnchorSettings::~CSessionAnchorSettings() = default;

// Read from the dialog's links on each call and not kept in a member, so the page follows whatever
// document the links hold at that moment.
IAnchorDocument* CSessionAnchorSettings::Doc() const
{
    return Dialog().Links().anchorDoc;
}

// Draws attention to the notice that changes take effect at once. No method of this class restores
// the plain look, so after the first alert the text keeps its colour and bold face; calling it
// again is harmless.
void CSessionAnchorSettings::Alert()
{
    m_notice->SetTextColor(Rux::ColourRGB(128, 0, 0));
    m_notice->SetFontBold(true);
    m_notice->FlashText(true);
}

// Each grid is built before its values are shown, because the Show methods select combo entries
// and cast cells to types that exist only after the Build call. The layout comes last, since it
// sizes columns only on a grid that already has its two columns.
void CSessionAnchorSettings::OnInitDialog()
{
    BuildAnchorGrid();
    ShowAnchorValues();
    BuildCatenaryGrid();
    ShowCatenaryValues();
    OnContentResized();
}

// Places everything in dialog units, converted with the current font, so the layout scales with
// the text. The anchor part has a fixed height, the notice takes the bottom strip, and the
// catenary part receives what is left.
void CSessionAnchorSettings::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    auto px = [&](int x) { return DialogUnitsToPixelsX(f, x); };
    auto py = [&](int y) { return DialogUnitsToPixelsY(f, y); };
    const int w = std::max(0, width() - 2 * px(6));
    m_anchorGroup->setGeometry(px(6), py(6), w, py(144));
    m_anchorGrid->setGeometry(px(12), py(18), std::max(0, width() - 2 * px(12)), py(128));
    // Top of the 14 unit notice strip; the catenary group ends 6 units above it and its grid 10.
    // With a page about 400 units high, bottom is near 386, the group runs from 156 to 380 and the
    // grid from 168 to 376. The max calls keep a very small page from producing negative sizes.
    const int bottom = height() - py(14);
    m_catenaryGroup->setGeometry(px(6), py(156), w, std::max(0, bottom - py(6) - py(156)));
    m_catenaryGrid->setGeometry(px(12), py(168), std::max(0, width() - 2 * px(12)),
                                std::max(0, bottom - py(10) - py(168)));
    m_notice->setGeometry(px(12), bottom, std::max(0, width() - px(12)), py(14));
    // The column count is checked because a resize can reach a grid that InitGrid has not set up,
    // such as the catenary grid when there are no live anchors.
    for (QGridCtrl* g : {m_anchorGrid, m_catenaryGrid})
        if (g->GetColumnCount() == 2)
        {
            g->SetColumnWidth(0, 225);
            g->ExpandColumnsToFit();
        }
}

// Creates the cells and their choices but no values; ShowAnchorValues fills those in. It needs no
// live anchors, unlike BuildCatenaryGrid.
void CSessionAnchorSettings::BuildAnchorGrid()
{
    static const QStringList history{"Disabled", "Text File"};
    static const std::vector<std::uint32_t> historyData{0, 1};
    // Each choice list is paired by position with its data list, and the data is what gets stored.
    // The first entry here carries 1 because the field behind it, UseMainline, is a yes or no
    // value: picking "Mainline Linedatabase" stores 1 and "Anchor Linedatabase" stores 0.
    static const QStringList target{"Mainline Linedatabase", "Anchor Linedatabase"};
    static const std::vector<std::uint32_t> targetData{1, 0};
    static const QStringList naming{"Use Action, Date and Time (UTC)", "Use Action, Date and Time (Local)",
                                    "Add counter in Anchor Name"};
    // Not in ascending order: the second entry, local time, stores 2 and the third, the counter,
    // stores 1. Sorting this list without the texts would change the meaning of saved settings.
    static const std::vector<std::uint32_t> namingData{0, 2, 1};
    m_anchorGrid->InitGrid(kAnchorSettingsRowCount, 2, 0, 0, nullptr, false);
    for (int row = 0; row < kAnchorSettingsRowCount; ++row)
    {
        const QString label = QString::fromUtf8(kAsetAnchorLabels[row]);
        if (IsAnchorSettingsSeparator(row))
        {
            m_anchorGrid->SetCellDef({row, 0, GCD_CAPTION, QString()});
            m_anchorGrid->SetCellDef({row, 1, GCD_CAPTION, QString()});
            continue;
        }
        switch (row)
        {
        // This row has no label and value pair; both columns are independent check boxes. It
        // therefore skips the second switch, which would otherwise replace column 1 with a colour
        // cell through its default case.
        case kSetSaveSwitches:
            m_anchorGrid->SetCellDef({row, 0, GCD_CHECK, label});
            m_anchorGrid->SetCellDef({row, 1, GCD_CHECK, QStringLiteral("Save picked up anchor position")});
            continue;
        case kSetNameConvention:
        case kSetNameCounter: m_anchorGrid->SetCellDef({row, 0, GCD_EDIT, label}); break;
        default: m_anchorGrid->SetCellDef({row, 0, GCD_INFO, label}); break;
        }
        switch (row)
        {
        case kSetHistoryStorage:
            m_anchorGrid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &history, &historyData});
            break;
        case kSetStorageTarget:
            m_anchorGrid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &target, &targetData});
            break;
        case kSetNameConvention:
            m_anchorGrid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &naming, &namingData});
            break;
        case kSetHistoryFile:
        case kSetLineDatabase: m_anchorGrid->SetCellDef({row, 1, GCD_LABEL | GCD_BROWSE, QString()}); break;
        case kSetNameCounter:
            m_anchorGrid->SetCellDef({row, 1, GCD_EDIT | GCD_SPIN, QString(), DT_RIGHT | DT_VCENTER | DT_SINGLELINE});
            break;
        // Rows not named above are taken to be colour rows, so a new row of another kind needs its
        // own case here.
        default:
            m_anchorGrid->SetCellType(row, 1, CGridCellComboColorS52::Create);
            if (CGridCellBase* label = m_anchorGrid->GetCell(row, 0))
            {
                label->SetTooltip(QStringLiteral("Changing the color will have effect immediately"));
                label->EnableTooltip(true);
            }
            break;
        }
    }
}

// Writes the stored settings into the grid and hides the rows that do not apply at present. It is
// not purely a display step: an empty or unsuitable file name is replaced in the settings as well,
// under a guard of its own. Callers therefore run it after their own guard has gone out of scope.
void CSessionAnchorSettings::ShowAnchorValues()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    const CProjectSettings& project = CProjectSettings::Instance();
    m_anchorGrid->SetRedraw(false);
    // Height of a visible row, tied to the style's scroll bar size. AnchorSettingsRowHeight
    // answers with a height for the row, where 0 hides it.
    const int normal = m_anchorGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int row = 0; row < kAnchorSettingsRowCount; ++row)
    {
        const int h = AnchorSettingsRowHeight(row, *a, normal);
        m_anchorGrid->SetRowHeight(row, h);
        // A hidden row keeps its old cell contents, and its file name defaults are not filled in
        // either. It is brought up to date by the first call that finds it visible.
        if (h == 0)
            continue;
        switch (row)
        {
        case kSetHistoryStorage: m_anchorGrid->SelectComboItemData(row, 1, std::uint32_t(a->HistoryMode)); break;
        case kSetStorageTarget: m_anchorGrid->SelectComboItemData(row, 1, std::uint32_t(a->UseMainline)); break;
        case kSetNameConvention: m_anchorGrid->SelectComboItemData(row, 1, std::uint32_t(a->NameConvention)); break;
        case kSetHistoryFile: {
            std::string file = a->HistoryFile;
            if (file.empty())
                file =
                    std::string(project.GetFolder(::kProjectFolderLogFiles, false).GetString()) + "/Anchor History.log";
            // The history file is made to end in .log, whatever name was stored. Only the last
            // extension is replaced: "C:/Logs/run.1.txt" becomes "C:/Logs/run.1.log". The
            // comparison ignores case, so "run.LOG" is kept as it is.
            QFileInfo info(QString::fromUtf8(file.c_str()));
            if (info.suffix().compare(QStringLiteral("log"), Qt::CaseInsensitive) != 0)
                file = (info.path() + "/" + info.completeBaseName() + ".log").toStdString();
            // Compared first so that the write guard is taken only when the name really differs,
            // and not on each refresh.
            if (file != a->HistoryFile)
                if (CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::ShowAnchorValues", __LINE__); write)
                    a->HistoryFile = file;
            m_anchorGrid->SetItemText(row, 1, AsetFileName(a->HistoryFile));
            break;
        }
        case kSetLineDatabase: {
            // With no anchor database chosen, the file of the session's current line is used, and
            // without a session or current line a default name in the line data folder. The result
            // is stored, so a later change of the current line does not move it.
            if (a->ProjectFile.empty())
            {
                CSession* session = Dialog().Links().session;
                const CSurveyLine* line = session ? session->GetCurrentLine() : nullptr;
                const std::string file =
                    line ? line->GetFileName()
                         : std::string(project.GetFolder(::kProjectFolderLineData, false).GetString()) +
                               "/Anchors.ylmline";
                if (CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::ShowAnchorValues", __LINE__); write)
                    a->ProjectFile = file;
            }
            m_anchorGrid->SetItemText(row, 1, AsetFileName(a->ProjectFile));
            break;
        }
        case kSetSaveSwitches:
            if (auto* c = dynamic_cast<CGridCellCheck*>(m_anchorGrid->GetCell(row, 0)))
                c->SetCheck(a->SaveDropAnchor != 0);
            if (auto* c = dynamic_cast<CGridCellCheck*>(m_anchorGrid->GetCell(row, 1)))
                c->SetCheck(a->SavePickAnchor != 0);
            break;
        case kSetNameCounter: m_anchorGrid->SetItemText(row, 1, QString::number(a->NameCounter)); break;
        default:
            // The two lookups act as the filter here: a row without a colour field, or a cell of
            // another type, is left untouched.
            if (int32_t* colour = AsetColour(*a, row))
                if (auto* c = dynamic_cast<CGridCellComboColor*>(m_anchorGrid->GetCell(row, 1)))
                    c->SetColor(*colour);
            break;
        }
    }
    m_anchorGrid->SetRedraw(true);
    // Done after all cells are written, so nothing set by this method can later be taken for user
    // input.
    AsetClearMarks(*m_anchorGrid);
    m_anchorGrid->update();
}

// Copies the marked cells into the live settings. Going by the marks matters because hidden or
// untouched cells may hold stale text. A colour change also rebuilds the anchors and informs the
// worker; the other settings are just stored.
void CSessionAnchorSettings::ApplyAnchorGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    bool colourChanged = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::ApplyAnchorGrid", __LINE__);
        if (!write)
            return;
        // Handled apart from the loop because the loop looks at column 1 only, and this row has a
        // second check box in column 0.
        if (AsetModified(*m_anchorGrid, kSetSaveSwitches, 0))
            if (auto* c = dynamic_cast<CGridCellCheck*>(m_anchorGrid->GetCell(kSetSaveSwitches, 0)))
                a->SaveDropAnchor = c->GetCheck() ? 1 : 0;
        for (int row = 0; row < kAnchorSettingsRowCount; ++row)
        {
            if (!AsetModified(*m_anchorGrid, row, 1))
                continue;
            switch (row)
            {
            case kSetHistoryStorage: a->HistoryMode = m_anchorGrid->GetComboItemData(row, 1); break;
            case kSetStorageTarget: a->UseMainline = m_anchorGrid->GetComboItemData(row, 1); break;
            case kSetNameConvention: a->NameConvention = m_anchorGrid->GetComboItemData(row, 1); break;
            case kSetSaveSwitches:
                if (auto* c = dynamic_cast<CGridCellCheck*>(m_anchorGrid->GetCell(row, 1)))
                    a->SavePickAnchor = c->GetCheck() ? 1 : 0;
                break;
            case kSetNameCounter:
                // Text that does not start with a number gives 0.
                a->NameCounter = std::atoi(m_anchorGrid->GetItemText(row, 1).toStdString().c_str());
                break;
            default:
                if (int32_t* colour = AsetColour(*a, row))
                    if (auto* c = dynamic_cast<CGridCellComboColor*>(m_anchorGrid->GetCell(row, 1));
                        c && int32_t(c->GetColor()) != *colour)
                    {
                        *colour = int32_t(c->GetColor());
                        // Set only when the colour differs from the stored one, so picking the
                        // same colour again causes no rebuild, no worker request and no alert.
                        colourChanged = true;
                    }
                break;
            }
        }
        // Runs once after the loop, still inside the guard, so several changed colours cost a
        // single rebuild.
        if (colourChanged)
            a->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
    }
    // The block above has closed, so the guard is already released when the worker is asked to
    // act.
    if (colourChanged)
    {
        Doc()->Port().RequestWorker(WorkerRequest::AnchorSettings);
        Alert();
    }
}

// Creates the catenary cells with their choices. It returns early without live anchors, because
// one of the choice texts depends on the catenary settings, and the grid then stays empty. Fixed
// lists are static, while those that depend on the settings or the session are filled anew on each
// call.
void CSessionAnchorSettings::BuildCatenaryGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    static const QStringList methods{"[None]", "RUX Default - Demo usage only", "OrcaFlex"};
    static const std::vector<std::uint32_t> methodData{0, 1, 2};
    static const QStringList savings{"[Disabled]",       "Every half a minute", "Every minute", "Every 5 minutes",
                                     "Every 10 minutes", "Every 15 minutes",    "Every hour"};
    // The stored interval is in seconds, with 0 for disabled; "Every 5 minutes" stores 300.
    static const std::vector<std::uint32_t> savingData{0, 30, 60, 300, 600, 900, 3600};
    static const QStringList wireEnds{"[ From OrcaFlex Model ]", "Fixed"};
    static const std::vector<std::uint32_t> wireEndData{0, 1};
    static const QStringList currents{"[ From OrcaFlex Model ]", "Manual Input", "From Observation"};
    static const std::vector<std::uint32_t> currentData{0, 1, 2};
    static const QStringList modes{"Simple ", "Hanging Rope"};
    static const std::vector<std::uint32_t> modeData{0, 1};
    static const QStringList yesNo{"Yes", "No"};
    static const std::vector<std::uint32_t> yesNoData{1, 0};
    static const QStringList ropes{"Slant range * Scale Factor", "Manual Input", "From Observation"};
    static const std::vector<std::uint32_t> ropeData{0, 1, 2};
    const QString datum = QString::fromUtf8(a->catenary_settings.datum_transformation ? "Survey Datum" : "");
    const QStringList formats{QStringLiteral("Geo (on %1)").arg(datum), QStringLiteral("Grid (on %1)").arg(datum)};
    const std::vector<std::uint32_t> formatData{0, 1};
    QStringList terrains{"[ From OrcaFlex Model File ]"}, observations;
    // The first terrain entry stands for index -1. It is cast to unsigned here and again when
    // ShowCatenaryValues looks it up, so both sides become 4294967295 and match. The session's
    // terrains follow with their own indices from 0.
    std::vector<std::uint32_t> terrainData{std::uint32_t(-1)}, observationData;
    if (CSession* session = Dialog().Links().session)
        for (int i = 0; i < CSession::kTerrains; ++i)
        {
            terrains << QString::fromUtf8(TerrainOptionText(i, session->GetTerrainDef(i)).c_str());
            terrainData.push_back(std::uint32_t(i));
        }
    std::vector<CString> names;
    std::vector<int> data;
    // Fills two lists in step: a name and, at the same position, the number stored for it. Both
    // observation rows share the result.
    Dialog().FillObservationChoices(names, data, "[not selected]");
    for (size_t i = 0; i < names.size(); ++i)
    {
        observations << QString::fromUtf8(names[i].GetString());
        observationData.push_back(std::uint32_t(data[i]));
    }

    m_catenaryGrid->InitGrid(kCatenarySettingsRowCount, 2, 0, 0, nullptr, false);
    for (int row = 0; row < kCatenarySettingsRowCount; ++row)
    {
        if (IsCatenarySeparator(row))
        {
            m_catenaryGrid->SetCellDef({row, 0, GCD_CAPTION, QString()});
            m_catenaryGrid->SetCellDef({row, 1, GCD_CAPTION, QString()});
            continue;
        }
        if (CGridCellBase* label =
                m_catenaryGrid->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(kAsetCatenaryRows[row].label)});
            label && kAsetCatenaryRows[row].help)
        {
            label->SetTooltip(QString::fromUtf8(kAsetCatenaryRows[row].help));
            label->EnableTooltip(true);
        }
        // Stays null for rows that are not combos, and the chain below then picks the cell type. A
        // new combo row needs a case in this switch, otherwise it ends up as a plain number field.
        const QStringList* options = nullptr;
        const std::vector<std::uint32_t>* optionData = nullptr;
        switch (row)
        {
        case kCatMethod: options = &methods, optionData = &methodData; break;
        case kCatSaving: options = &savings, optionData = &savingData; break;
        case kCatWireEnd: options = &wireEnds, optionData = &wireEndData; break;
        case kCatInputFormat: options = &formats, optionData = &formatData; break;
        case kCatTerrain: options = &terrains, optionData = &terrainData; break;
        case kCatCurrent: options = &currents, optionData = &currentData; break;
        case kCatSpeedObservation:
        case kCatDirectionObservation: options = &observations, optionData = &observationData; break;
        case kCatCalculationMode: options = &modes, optionData = &modeData; break;
        case kCatUseSeabed: options = &yesNo, optionData = &yesNoData; break;
        case kCatRopeLength: options = &ropes, optionData = &ropeData; break;
        default: break;
        }
        if (options)
            m_catenaryGrid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, options, optionData});
        else if (row == kCatModelFile)
            m_catenaryGrid->SetCellDef({row, 1, GCD_LABEL | GCD_BROWSE, QString()});
        else if (row == kCatLatitude || row == kCatLongitude)
            m_catenaryGrid->SetCellType(row, 1, CGridCellMaskedEdit::Create);
        else
            m_catenaryGrid->SetCellDef({row, 1, GCD_EDIT, QString(), DT_RIGHT | DT_VCENTER | DT_SINGLELINE});
    }
}

// Writes the stored catenary settings into the grid, hides rows that do not apply and marks
// doubtful choices by text colour. It also clears an observation id that no longer exists, so it
// can change the settings and has to be called outside any other write guard.
void CSessionAnchorSettings::ShowCatenaryValues()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    CCatenarySettings& c = a->catenary_settings;
    const CProjectSettings& project = CProjectSettings::Instance();
    const std::uint32_t scheme = std::uint32_t(project.GetColourScheme());
    // Limits the configured precision before it is used for formatting. The display may round, but
    // the stored value does not suffer: with 2 decimals 1.23456 shows as 1.23, and it stays
    // 1.23456 until that very cell is edited, because Apply skips unmarked cells.
    const int decimals = std::clamp(project.GetDecimals(), 0, 12);
    // The origin on the survey datum for the geographic rows.
    double lat = 0.0, lon = 0.0;
    c.GridToGeographic(c.origin_easting, c.origin_northing, lat, lon);
    m_catenaryGrid->SetRedraw(false);
    const int normal = m_catenaryGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int row = 0; row < kCatenarySettingsRowCount; ++row)
    {
        const int h = CatenaryRowHeight(row, c, a->OperationType, normal);
        m_catenaryGrid->SetRowHeight(row, h);
        if (h == 0 || IsCatenarySeparator(row))
            continue;
        CGridCellBase* cell = m_catenaryGrid->GetCell(row, 1);
        bool warn = false;
        if (row == kCatWireEnd)
            m_catenaryGrid->SelectComboItemData(row, 1, (c.flag & CCatenarySettings::kFixedWireEnd) ? 1 : 0);
        else if (row == kCatSpeedObservation || row == kCatDirectionObservation)
        {
            // This branch and the terrain one must stand before the general choice branch.
            // AsetChoice knows these rows as well, so the general branch would catch them and the
            // check for missing entries would be skipped.
            int32_t* id = AsetChoice(c, row);
            // An id that is not in the list, say 57 after its observation was removed, makes the
            // selection return a negative value. The stored id is then reset to 0, the "not
            // selected" entry is shown and the row is marked. An id that is already 0 takes the
            // same path but needs no write.
            if (m_catenaryGrid->SelectComboItemData(row, 1, std::uint32_t(*id)) < 0 || *id == 0)
            {
                if (*id != 0)
                    if (CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::ShowCatenaryValues", __LINE__); write)
                        *id = 0;
                m_catenaryGrid->SelectComboItemData(row, 1, 0);
                warn = true;
            }
        }
        else if (row == kCatTerrain)
        {
            // Accepts -1, meaning the terrain from the model file, and 0 to 9. A stored 12, or an
            // index without a list entry, shows as not selected, yet the stored value is left
            // alone, unlike a missing observation.
            if (c.terrain_index < -1 || c.terrain_index > 9 ||
                m_catenaryGrid->SelectComboItemData(row, 1, std::uint32_t(c.terrain_index)) < 0)
            {
                m_catenaryGrid->SetItemText(row, 1, QStringLiteral("[not selected]"));
                warn = true;
            }
        }
        else if (int32_t* choice = AsetChoice(c, row))
            m_catenaryGrid->SelectComboItemData(row, 1, std::uint32_t(*choice));
        else if (double* value = AsetNumber(c, row))
            m_catenaryGrid->SetItemText(row, 1, QString::number(*value, 'f', decimals));
        else if (row == kCatModelFile)
        {
            // Three cases: no file gives "[not selected]", an existing file shows its plain name,
            // and a stored path that is not on disk keeps its name with a suffix. The first and
            // last are marked as warnings; the path itself is kept, so the row recovers when the
            // file returns.
            QString text = c.model_file.empty() ? QStringLiteral("[not selected]") : AsetFileName(c.model_file);
            warn = c.model_file.empty();
            if (!c.model_file.empty() && !QFileInfo::exists(QString::fromUtf8(c.model_file.c_str())))
            {
                text += QStringLiteral(" [NOT FOUND]");
                warn = true;
            }
            m_catenaryGrid->SetItemText(row, 1, text);
        }
        else if (row == kCatLatitude || row == kCatLongitude)
        {
            sDMS dms;
            DegreesToDms(row == kCatLatitude ? lat : lon, row == kCatLatitude, dms, 59.999996f);
            if (auto* m = dynamic_cast<CGridCellMaskedEdit*>(cell))
                m->SetMask(sAngleValue{dms.degrees, dms.minutes, dms.seconds, dms.hemisphere}, false,
                           GetDmsMaskKind(project.GetAngleFormat()));
        }
        // These are the rows that can raise a warning. The colour is set in both cases, so a row
        // returns to the normal colour as soon as its problem is solved.
        if (cell && (row == kCatModelFile || row == kCatTerrain || row == kCatSpeedObservation ||
                     row == kCatDirectionObservation))
            cell->SetTextClr(static_cast<GridColour>(GetS52ColorRGB(warn ? 2 : 0, scheme)));
    }
    m_catenaryGrid->SetRedraw(true);
    AsetClearMarks(*m_catenaryGrid);
    m_catenaryGrid->update();
}

// Copies the marked catenary cells into the settings and tracks whether anything changed that the
// calculation should know about. The geographic origin is only noted in the loop and converted
// afterwards, because it takes both rows together. The model file row matches no branch here;
// OnCatenaryGridClick stores it.
void CSessionAnchorSettings::ApplyCatenaryGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    CCatenarySettings& c = a->catenary_settings;
    bool changed = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::ApplyCatenaryGrid", __LINE__);
        if (!write)
            return;
        // Remembered before the loop, which may overwrite the format itself.
        const int formatBefore = c.grid_input;
        bool geographic = false;
        for (int row = 0; row < kCatenarySettingsRowCount; ++row)
        {
            if (!AsetModified(*m_catenaryGrid, row, 1))
                continue;
            if (row == kCatLatitude || row == kCatLongitude)
            {
                geographic = true;
                continue;
            }
            if (row == kCatWireEnd)
            {
                // Sets or clears one bit and keeps the others, since the flag field may carry more
                // than this choice.
                const std::uint32_t flag = m_catenaryGrid->GetComboItemData(row, 1) == 1
                                               ? (c.flag | CCatenarySettings::kFixedWireEnd)
                                               : (c.flag & ~CCatenarySettings::kFixedWireEnd);
                changed = changed || flag != c.flag;
                c.flag = flag;
            }
            else if (int32_t* choice = AsetChoice(c, row))
            {
                const int32_t value = m_catenaryGrid->GetComboItemData(row, 1);
                // The input format is stored but does not count as a change: it only decides how
                // the origin is typed in, not where it is. The comparison has to come before the
                // assignment, or it would always find equal values.
                changed = changed || (value != *choice && row != kCatInputFormat);
                *choice = value;
            }
            else if (double* number = AsetNumber(c, row))
            {
                const double value = std::atof(m_catenaryGrid->GetItemText(row, 1).toStdString().c_str());
                // The default weight is left out in the same way, so editing it alone is stored
                // without a rebuild, a worker request or an alert.
                changed = changed || (value != *number && row != kCatDefaultWeight);
                *number = value;
            }
        }
        // Applies only when latitude or longitude was edited and the input format stayed the same.
        // If the format was switched in the same pass, the geographic cells are ignored and the
        // stored easting and northing remain.
        if (geographic && c.grid_input == formatBefore)
        {
            double degrees[2] = {0.0, 0.0};
            // Both cells are read even if one was edited, as the conversion needs a full position.
            // Index 0 is latitude and 1 is longitude, which relies on the longitude row directly
            // following the latitude row.
            for (int i = 0; i < 2; ++i)
                if (auto* m = dynamic_cast<CGridCellMaskedEdit*>(m_catenaryGrid->GetCell(kCatLatitude + i, 1)))
                {
                    sAngleValue v;
                    m->GetAngleValue(v, false);
                    degrees[i] = DmsToDegrees(v.degrees, v.minutes, v.seconds, v.hemisphere);
                }
            // Starts from the stored origin, so a conversion that leaves these values alone counts
            // as no change.
            double easting = c.origin_easting, northing = c.origin_northing;
            c.GeographicToGrid(degrees[0], degrees[1], easting, northing);
            if (easting != c.origin_easting || northing != c.origin_northing)
            {
                c.origin_easting = easting;
                c.origin_northing = northing;
                changed = true;
            }
        }
        if (changed)
            a->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
    }
    if (changed)
    {
        Doc()->Port().RequestWorker(WorkerRequest::CatenarySettings);
        Alert();
    }
}

// Asks first, then overwrites the four state colours, whatever was set before. It writes the
// settings directly instead of the cells, so it follows with its own rebuild, worker request and
// refresh of the grid.
void CSessionAnchorSettings::OnDefaultColors()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    MessageBoxRequest request{"Are you sure to change all to default colors", "Session Setup",
                              MB_YESNO | MB_ICONQUESTION};
    // A message box handler set on the dialog answers in place of the default answer for this
    // style. Anything other than yes leaves the colours alone.
    if ((Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(request.style)) != IDYES)
        return;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::OnDefaultColors", __LINE__);
        if (!write)
            return;
        a->s52StateFree = kDefaultStateColours[0];
        a->s52StateRacked = kDefaultStateColours[1];
        a->s52StateTransit = kDefaultStateColours[2];
        a->s52StateDropped = kDefaultStateColours[3];
        a->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
    }
    Doc()->Port().RequestWorker(WorkerRequest::AnchorSettings);
    ShowAnchorValues();
}

// Runs a file dialog for opening or saving and returns the chosen path, or an empty string when
// the user cancels; callers take empty as "leave the setting alone". It stores nothing itself. The
// title is the given lead followed by the project folder for that kind of file.
QString CSessionAnchorSettings::ChooseFile(bool open, const QString& current, std::uint32_t kind, const char* filter,
                                           const char* titleLead)
{
    // Held in a local variable so that the pointer passed to the dialog stays valid while it runs.
    const std::string name = current.toStdString();
    // No overwrite question on save: the history and the anchor line
    // database are added to, never replaced.
    CRUXFileDialog dialog(open, nullptr, name.c_str(),
                          OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (open ? OFN_FILEMUSTEXIST : 0), filter, this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(kind, true, filter ? 0 : 1);
    dialog.SetTitle(CString(titleLead) + CProjectSettings::Instance().GetFolder(kind, false));
    const int answer = Dialog().m_fileDialogs ? Dialog().m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    return answer == IDOK ? QString::fromUtf8(dialog.GetPathName().GetString()) : QString();
}

// Builds the file type list for the anchor database. PRO files are offered only when the document
// allows them; without a document the list is limited to the YLM kind. In the text, each
// description is followed by its pattern after a bar, and a double bar ends the list.
std::string CSessionAnchorSettings::LineDatabaseFilter() const
{
    const char* extension = Rux::ylm::file_extension(Rux::ylm::kind_line_planning);
    const ISessionSetupDocument* doc = Dialog().Links().doc;
    if (doc && doc->AllowSessionProSupport())
    {
        CString filter;
        filter.Format("YLM Files (*.%s)|*.%s|PRO Files (*.pro)|*.pro||", extension, extension);
        return filter.GetString();
    }
    return Rux::ylm::file_dialog_filter(Rux::ylm::kind_line_planning, true, "YLM Files");
}

// Handles the cells that are not edited as text: the two file rows open a dialog and the counter
// row steps by its spin buttons. The focus and selection of the other grid are cleared first, even
// for a click that does nothing more, so the two grids do not show a selection at the same time.
void CSessionAnchorSettings::OnAnchorGridClick(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    m_catenaryGrid->SetFocusCell(-1, -1);
    m_catenaryGrid->ClearSelection();
    if (!a || col != 1)
        return;
    auto* button = dynamic_cast<CGridBtnCellBase*>(m_anchorGrid->GetCell(row, col));
    // Postpones the refresh until the guard has ended, because ShowAnchorValues may open one
    // itself.
    bool stored = false;
    if (row == kSetLineDatabase || row == kSetHistoryFile)
    {
        const bool lineData = row == kSetLineDatabase;
        const std::string filter = lineData ? LineDatabaseFilter() : std::string();
        // The history file passes a null filter, not the empty string, since ChooseFile tests the
        // pointer to choose how the file type is set.
        const QString path = lineData
                                 ? ChooseFile(false, QString::fromUtf8(a->ProjectFile.c_str()),
                                              ::kProjectFolderLineData, filter.c_str(), "Save Anchor storage file in ")
                                 : ChooseFile(false, QString::fromUtf8(a->HistoryFile.c_str()),
                                              ::kProjectFolderLogFiles, nullptr, "Save Anchor History file in ");
        if (!path.isEmpty())
        {
            CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::OnAnchorGridClick", __LINE__);
            if (write)
            {
                (lineData ? a->ProjectFile : a->HistoryFile) = path.toStdString();
                // A chosen database also joins the session at once. Line statistics are marked
                // stale only when the session reports a result above 0. A history file is stored
                // exactly as picked, and the refresh below gives it the .log ending if needed.
                if (lineData && Dialog().Links().session &&
                    Dialog().Links().session->AddLineDatabase(path.toStdString().c_str(), false, false) > 0)
                    Doc()->MarkLineStatisticsStale();
                stored = true;
            }
        }
    }
    else if (row == kSetNameCounter && button && button->GetLastClickedBtn() >= 0)
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::OnAnchorGridClick", __LINE__);
        if (write)
        {
            // Button 0 steps up and any other button steps down. A negative button number means
            // that no button was hit, and the test above leaves such a click to normal text
            // editing.
            a->NameCounter = StepNameCounter(a->NameCounter, button->GetLastClickedBtn() == 0 ? 1 : -1);
            stored = true;
        }
    }
    if (stored)
    {
        Alert();
        ShowAnchorValues();
    }
}

// Opens the file dialog for the model file row; clicks on other cells only clear the selection of
// the anchor grid.
void CSessionAnchorSettings::OnCatenaryGridClick(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    m_anchorGrid->SetFocusCell(-1, -1);
    m_anchorGrid->ClearSelection();
    if (!a || row != kCatModelFile || col != 1)
        return;
    CCatenarySettings& c = a->catenary_settings;
    const QString path = ChooseFile(true, QString::fromUtf8(c.model_file.c_str()), ::kProjectFolderSettings,
                                    "OrcaFlex Model (*.yml, *.dat)|*.yml;*.dat||", "Select OrcaFlex Model file in ");
    if (path.isEmpty())
        return;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSettings::OnCatenaryGridClick", __LINE__);
        if (!write)
            return;
        // The same file again re-reads its object names and tells the
        // worker; the stored origin stays as it is.
        c.model_file = path.toStdString();
        // The names are read from the new file before the rebuild, and both happen under the same
        // guard as the path, so the path and the names change together.
        c.ReadModelObjectNames();
        a->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
    }
    Doc()->Port().RequestWorker(WorkerRequest::CatenarySettings);
    Alert();
    ShowCatenaryValues();
}
} // namespace Rux::SessionSetup
