/*
 * Presents the planning settings as a two-column grid, captions on the left and values on the
 * right, and applies each edit as it ends. BuildGrid creates the cells without values and FillGrid
 * then loads them from the page settings, the history and the line offset data, so a build must be
 * followed by a fill. OnEndLabelEdit passes the edited value to ApplyPlanningSettingsEdit, whose
 * result decides whether the grid is rebuilt, refilled or left alone. Rows that do not apply keep
 * their index and are hidden by a height of 0.
 */
#include "Core/setup/session/ui/SessionPlanningSettings.h"

#include "Core/session/History.h"
#include "Core/setup/session/PlanningSettings.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <QGroupBox>
#include <QScrollBar>

namespace Rux::SessionSetup
{
namespace
{
// The fixed text of one row. tipLines is the number of text lines used to place the tooltip; 0
// means the row has none.
struct sRowText
{
    const char* caption;
    const char* tooltip;
    int tipLines;
};
// Indexed by row number, so the entries must stay in the order of the kRow constants used in the
// switches below.
const sRowText kRows[kPlanningSettingsRows] = {
    {"Lock Priority Order:",
     "The current order can be locked when moving up or\nmoving down a selected line in the Line Planning selection "
     "dialog.",
     3},
    {"Track history and statistics:", "", 0},
    {"Speed for Statistics:",
     "To calculate an estimated time for the survey duration a speed value is needed\n- Use Average Speed from "
     "History:\n  The average speed of the previously sailed lines will be used.\n- Use Nominal Speed Value:\n  "
     "Enter a nominal speed on the line below this option.",
     6},
    {"Nominal Speed:", "", 0},
    {"Line Color Status Surveyed:",
     "This color will be used in the Navigation Display when color option 'Lines from planning' is set to 'Use "
     "History Color'\nAll lines with the status Surveyed will be displayed in the selected color.\nAll remaining "
     "lines will keep their original colors.",
     4},
    {"", "", 0},
    {"Line Offset Calculation:",
     "Method of Line Offset Calculation for the Steered Node when the mainline is a Route\n- Full Search "
     "(Recommended):\n  Current section of a route is determined by calculating the closest distance across for all "
     "sections.\n- Narrow Search (Useful for 'spiral' shaped routes):\n  Only a narrow search around the current "
     "section is used.",
     6},
    {"Narrow Search Length (back and forward):",
     "Enter the maximum search length [in survey units] to look backward and forward on the line\nin order to "
     "determine the current section again.\nDefault value is 10.0",
     3},
    {"Maximum Distance Across:",
     "Enter the maximum allowed distance across [in survey units] before the algorithm\nwill search all sections to "
     "determine the current section again.\nDefault value is 5.0",
     3},
};

// The combo lists live at file scope because the cells are given their addresses. Each data list
// pairs with its texts by position and holds the value behind each choice, not its place: "Yes" is
// first but stands for 1.
const QStringList kYesNo{QStringLiteral("Yes"), QStringLiteral("No")};
const std::vector<std::uint32_t> kYesNoData{1, 0};
const QStringList kSpeedModes{QStringLiteral("Use Average Speed from History"),
                              QStringLiteral("Use Nominal Speed Value")};
const std::vector<std::uint32_t> kSpeedModeData{0, 1};
const QStringList kSearch{QStringLiteral("Full Search (Recommended)"), QStringLiteral("Narrow Search")};
// 1 means full search, matching the fullSearch flag that FillGrid turns into 1 or 0.
const std::vector<std::uint32_t> kSearchData{1, 0};

// Derives the height from the style's scroll bar extent plus 3 pixels, so an extent of 17 gives
// rows of 20.
int RowHeight(const QGridCtrl& grid)
{
    return grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3;
}
} // namespace

CSessionPlanningSettings::CSessionPlanningSettings(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionPlanningSettings"));
    m_group = new QGroupBox(QStringLiteral("Additional Line Planning Settings"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->EnableCellTips(true);
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndLabelEdit(row, col); });
}

// The cells must exist before they are filled. The layout comes last and fits the columns to the
// finished content.
void CSessionPlanningSettings::OnInitDialog()
{
    BuildGrid();
    FillGrid();
    OnContentResized();
}

void CSessionPlanningSettings::OnContentResized()
{
    CSetupPage::OnContentResized();
    // The group box and the grid keep their left and top edges and their
    // heights; only their widths follow the page.
    const QFont f = font();
    const int margin = DialogUnitsToPixelsX(f, 6);
    const int w = std::max(0, width() - 2 * margin);
    m_group->setGeometry(margin, DialogUnitsToPixelsY(f, 6), w, DialogUnitsToPixelsY(f, 120));
    const int gridLeft = DialogUnitsToPixelsX(f, 12);
    // In dialog units the grid spans 18 to 120 from the top, which keeps it inside the group box,
    // spanning 6 to 126.
    m_grid->setGeometry(gridLeft, DialogUnitsToPixelsY(f, 18), std::max(0, width() - 2 * gridLeft),
                        DialogUnitsToPixelsY(f, 102));
    SizeColumns();
}

void CSessionPlanningSettings::SizeColumns()
{
    // A resize can call this before BuildGrid has run, when there are no columns to size yet.
    if (m_grid->GetRowCount() > 0 && m_grid->GetColumnCount() > 1)
    {
        m_grid->AutoSizeColumn(0);
        // The value column takes the rest of the grid's width (the viewport
        // is sized only once the page is laid out, so the frame is used).
        const int reserve = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // A scroll bar's width is held back as well. With a grid 400 wide, a frame of 1, a reserve
        // of 17 and captions of 150, the value column gets 400 - 2 - 17 - 150 = 231. If nothing is
        // left, the column keeps its width.
        const int rest = m_grid->width() - 2 * m_grid->frameWidth() - reserve - m_grid->GetColumnWidth(0);
        if (rest > 0)
            m_grid->SetColumnWidth(1, rest);
    }
}

void CSessionPlanningSettings::BuildGrid()
{
    m_grid->InitGrid(kPlanningSettingsRows, 2, 0, 1, nullptr, true);
    // Taking the 3 pixels off again leaves the bare scroll bar extent as the height of one tooltip
    // line. At 17 pixels, a tip of 6 lines gets a vertical offset of 102.
    const int tipHeight = RowHeight(*m_grid) - 3;
    for (int row = 0; row < kPlanningSettingsRows; ++row)
    {
        CGridCellBase* caption =
            m_grid->SetCellDef({row, 0, GCD_CAPTION | GCD_HEADER_INFO, QString::fromUtf8(kRows[row].caption)});
        if (caption && kRows[row].tipLines > 0)
        {
            caption->SetTooltip(QString::fromUtf8(kRows[row].tooltip), QPoint(-5, kRows[row].tipLines * tipHeight));
            caption->EnableTooltip(true);
        }
        // Chooses the kind of value cell by row. Rows without a case of their own, such as the
        // priority lock and history tracking, become Yes/No combos.
        switch (row)
        {
        case kRowNominalSpeed:
        case kRowNarrowLength:
        case kRowMaxAcross: m_grid->SetCellDef({row, 1, GCD_EDIT, QString()}); break;
        case kRowBand: m_grid->SetCellDef({row, 1, GCD_GREY, QString()}); break;
        case kRowSpeedMode:
            m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kSpeedModes, &kSpeedModeData});
            break;
        case kRowLineOffset:
            m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kSearch, &kSearchData});
            break;
        case kRowSurveyedColour:
            // The colour row sets a cell type instead of a definition, and the cast confirms that
            // the cell is a colour combo before the extra entry is added.
            m_grid->SetCellType(row, 1, CGridCellComboColorS52::Create);
            if (auto* colour = dynamic_cast<CGridCellComboColor*>(m_grid->GetCell(row, 1)))
                colour->AddExtraItem(0, QStringLiteral("<Use own color>"), -1);
            break;
        default: m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kYesNo, &kYesNoData}); break;
        }
    }
    SizeColumns();
    m_grid->SetFocusCell(-1, -1);
}

void CSessionPlanningSettings::FillGrid()
{
    CSetupPageHost& d = Dialog();
    // With no page settings the flags count as 0, and with no history default statistics and
    // colours are used, so the page can still be filled.
    const std::uint32_t flags = d.Links().planningPageSettings ? d.Links().planningPageSettings->nPlanningFlags : 0;
    const SessionHistory::CStats stats = d.Links().history ? d.Links().history->GetStats() : SessionHistory::CStats();
    const SessionHistory::CColors colours =
        d.Links().history ? d.Links().history->GetColors() : SessionHistory::CColors();
    // Visibility depends on the flags, the speed mode and the search method, so an edit to one of
    // these can show or hide other rows and needs a new fill.
    const auto visible = PlanningSettingsVisibleRows(flags, stats.SpeedMode, d.LineOffset().fullSearch);
    m_grid->SetRedraw(false);
    const int height = RowHeight(*m_grid);
    for (int row = 0; row < kPlanningSettingsRows; ++row)
    {
        // The band row is 8 pixels high whatever its visibility; other rows get the normal height
        // or 0.
        m_grid->SetRowHeight(row, row == kRowBand ? 8 : visible[row] ? height : 0);
        // A hidden row keeps its old cell content; its value is loaded by the fill that shows it
        // again.
        if (!visible[row])
            continue;
        CString text;
        switch (row)
        {
        case kRowLockPriority: m_grid->SelectComboItemData(row, 1, (flags & kPlanningPriorityLocked) ? 1 : 0); break;
        // The flag is stored the other way round from the caption: kPlanningHistoryOff set selects
        // "No". With flags of 0 the row reads "Yes", while the priority lock above reads "No".
        case kRowTrackHistory: m_grid->SelectComboItemData(row, 1, (flags & kPlanningHistoryOff) ? 0 : 1); break;
        case kRowSpeedMode: m_grid->SelectComboItemData(row, 1, static_cast<std::uint32_t>(stats.SpeedMode)); break;
        case kRowNominalSpeed:
            m_grid->SetItemText(
                row, 1,
                QString::fromUtf8(d.FormatSpeed(stats.Values[SessionHistory::CStats::SetSpeed], true).GetString()));
            break;
        case kRowSurveyedColour:
            if (auto* colour = dynamic_cast<CGridCellComboColor*>(m_grid->GetCell(row, 1)))
                colour->SetColor(colours.Colors[1]);
            break;
        case kRowLineOffset: m_grid->SelectComboItemData(row, 1, d.LineOffset().fullSearch ? 1 : 0); break;
        case kRowNarrowLength:
            // Two decimals and the current unit: a length of 10 is shown as 10.00 followed by the
            // unit abbreviation.
            text.Format("%.2lf %s", d.LineOffset().narrowSearchLength, GetUnitAbbr());
            m_grid->SetItemText(row, 1, QString::fromUtf8(text.GetString()));
            break;
        case kRowMaxAcross:
            text.Format("%.2lf %s", d.LineOffset().maxDistanceAcross, GetUnitAbbr());
            m_grid->SetItemText(row, 1, QString::fromUtf8(text.GetString()));
            break;
        default: break;
        }
    }
    m_grid->SetRedraw(true);
    SizeColumns();
    m_grid->SetFocusCell(-1, -1);
    m_grid->update();
}

// Only the value column of a known row is accepted; the captions and a position of -1 are ignored.
void CSessionPlanningSettings::OnEndLabelEdit(int row, int col)
{
    if (row < 0 || col != 1 || row >= kPlanningSettingsRows)
        return;
    // The edit carries the combo value, the text and, for a colour cell, the colour, all taken
    // without regard to the row. The row number tells the receiver which setting is meant.
    sPlanningEdit edit;
    edit.row = row;
    edit.itemData = m_grid->GetComboItemData(row, col);
    if (const CGridCellBase* cell = m_grid->GetCell(row, col))
        edit.text = cell->GetText().toStdString();
    if (auto* colour = dynamic_cast<const CGridCellComboColor*>(m_grid->GetCell(row, col)))
        edit.colour = colour->GetColor();
    switch (ApplyPlanningSettingsEdit(Dialog(), edit))
    {
    case ePlanningEditResult::Rebuild:
        // Rebuilding leaves the value cells empty, so the fill has to follow. A plain fill is
        // enough when the cell types stay and only values or visible rows change.
        BuildGrid();
        FillGrid();
        break;
    case ePlanningEditResult::Fill: FillGrid(); break;
    case ePlanningEditResult::None: break;
    }
    // Clears the focus cell after each accepted call, even when nothing was refilled, as BuildGrid
    // and FillGrid do at their end.
    m_grid->SetFocusCell(-1, -1);
}
} // namespace Rux::SessionSetup
