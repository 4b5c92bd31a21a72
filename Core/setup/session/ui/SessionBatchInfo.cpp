/*
 * Shows the replay settings in an editable grid and the databases of a batch in a second grid that
 * only displays. Opening the page builds and fills both grids, then lays them out. When a cell
 * edit ends, the modified cells are written at once to the session's replay definition or the
 * dialog's replay values, and the settings grid is refilled from those, so visible rows and greyed
 * cells follow the edit. The batch rows are worked out from the document's batch list and the
 * dialog's storage settings. Their number is kept because the column sizing depends on it.
 */
#include "Core/setup/session/ui/SessionBatchInfo.h"

#include "Core/session/Session.h"
#include "Core/setup/session/BatchInfoRules.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QGroupBox>
#include <QStyle>

#include <cstdlib>
#include <optional>

namespace Rux::SessionSetup
{
namespace
{
// Indexed by the kReplayRow constants, so the order here must match theirs: entry 3, "Start at
// Fix:", is the label of kReplayRowStartFix.
const char* const kReplayLabels[kReplayRows] = {
    "Computation Trigger:", "Replay Speed:", "Replay Range:", "Start at Fix:", "Start Date:",
    "Start Time:",          "Stop at Fix:",  "Stop Date:",    "Stop Time:",
};
// The position is the column number. SizeColumns hides columns 1, 2 and 9 by number, so moving a
// header means changing it there too.
const char* const kBatchHeaders[kBatchColumns] = {
    "Database name", "Sounding grid name", "DTM storage name", "Sailed line", "Start Time", "Fix", "End Time",
    "Fix",           "Duration",           "Line change",
};
constexpr int kBatchIndent = 20;
// Width and height of the page layout in dialog units. ArrangeControls subtracts an edge from them
// to get a margin: 220 - 215 leaves 5 units to the right of the boxes.
constexpr int kBatchTemplateWidth = 220;
constexpr int kBatchTemplateHeight = 231;

// The time rows are left out because they have no check box of their own: a date and its time
// share one on/off state, set on the date row.
bool IsReplayCheckRow(int row)
{
    return row == kReplayRowStartFix || row == kReplayRowStartDate || row == kReplayRowStopFix ||
           row == kReplayRowStopDate;
}

// Needs the fix, date and time rows of the start to be numbered consecutively. Any other row
// yields false, which callers take as the stop side, so the answer has meaning only for the start
// and stop rows.
bool IsReplayStartRow(int row)
{
    return row >= kReplayRowStartFix && row <= kReplayRowStartTime;
}

// A cell that does not exist counts as unmodified.
bool BatchModified(const QGridCtrl& grid, int row, int col)
{
    const CGridCellBase* cell = grid.GetCell(row, col);
    return cell && (cell->GetState() & GVIS_MODIFIED);
}

// Appends a text and its value together, so index n in both lists is the same choice. The lists
// are not cleared first.
void FillChoices(const std::vector<sReplayChoice>& choices, QStringList& names, std::vector<std::uint32_t>& data)
{
    for (const sReplayChoice& c : choices)
    {
        names << QString::fromUtf8(c.text);
        data.push_back(static_cast<std::uint32_t>(c.value));
    }
}
} // namespace

CSessionBatchInfo::CSessionBatchInfo(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionBatchInfo"));
    m_settingsGroup = new QGroupBox(QStringLiteral("Settings"), this);
    m_settingsGroup->setObjectName(QString::number(IDC_GROUP_SETTINGS));
    m_batchGroup = new QGroupBox(QStringLiteral("Replay Information"), this);
    m_batchGroup->setObjectName(QString::number(IDC_GROUP_BATCH));
    m_replay = new QGridCtrl(this);
    m_replay->setObjectName(QString::number(IDC_GRID_REPLAY));
    m_batch = new QGridCtrl(this);
    m_batch->setObjectName(QString::number(IDC_GRID_BATCH));
    m_batch->SetEditable(false);
    connect(m_replay, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnReplayEndEdit(row, col); });
    connect(m_replay, &CGridCtrl::cellClicked, this, [this](int, int) { OnGridClick(m_replay); });
    connect(m_batch, &CGridCtrl::cellClicked, this, [this](int, int) { OnGridClick(m_batch); });
}

// Points into the session itself, so writes through it take effect there directly. Null without a
// session, which callers must check.
CReplayDef* CSessionBatchInfo::Replay() const
{
    return Dialog().Links().session ? &Dialog().Links().session->ReplayDef : nullptr;
}

void CSessionBatchInfo::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    // The batch's storage names follow the setup's grids.
    if (d.Values().batchMode && d.Links().doc && d.Links().doc->BatchList())
        d.CheckGridsForBatch();
    // The replay grid needs its cells before values can be shown. The column sizing done by
    // ShowReplayValues still lacks the batch row count; the OnContentResized call at the end sizes
    // the columns again once FillBatchGrid has set it.
    BuildReplayGrid();
    ShowReplayValues();
    m_batch->InitGrid(1, kBatchColumns, 1, 1, nullptr, true);
    for (int col = 0; col < kBatchColumns; ++col)
        m_batch->SetCellDef({0, col, GCD_LABEL, QString::fromUtf8(kBatchHeaders[col])});
    m_batch->SetRowHeight(0, 21);
    FillBatchGrid();
    OnContentResized();
}

void CSessionBatchInfo::OnContentResized()
{
    // Both grids stay frozen while they are moved, so intermediate layouts are not painted.
    // SizeColumns comes last because it reads the new width of the replay grid.
    m_replay->SetRedraw(false);
    m_batch->SetRedraw(false);
    CSetupPage::OnContentResized();
    ArrangeControls();
    m_replay->SetRedraw(true);
    m_batch->SetRedraw(true);
    SizeColumns();
}

void CSessionBatchInfo::ArrangeControls()
{
    // The settings grid and its box keep their height; the batch grid and
    // its box take the rest of the page.
    const QFont f = font();
    const auto x = [&](int units) { return DialogUnitsToPixelsX(f, units); };
    const auto y = [&](int units) { return DialogUnitsToPixelsY(f, units); };
    const int w = width();
    const int h = height();
    // The grids are siblings of the boxes, not children, so all positions are page coordinates.
    // Each grid sits 5 units inside its box at the left, right and bottom: the settings box spans
    // 5 to 100 vertically, its grid 15 to 95. The lower limit of 0 keeps a very small page from
    // giving negative sizes.
    m_settingsGroup->setGeometry(x(5), y(5), std::max(0, w - x(5) - x(kBatchTemplateWidth - 215)), y(95));
    m_replay->setGeometry(x(10), y(15), std::max(0, w - x(10) - x(kBatchTemplateWidth - 210)), y(80));
    m_batchGroup->setGeometry(x(5), y(105), std::max(0, w - x(5) - x(kBatchTemplateWidth - 215)),
                              std::max(0, h - y(105) - y(kBatchTemplateHeight - 225)));
    m_batch->setGeometry(x(10), y(115), std::max(0, w - x(10) - x(kBatchTemplateWidth - 210)),
                         std::max(0, h - y(115) - y(kBatchTemplateHeight - 220)));
    update();
}

void CSessionBatchInfo::SizeColumns()
{
    // Skips the replay grid until BuildReplayGrid has given it its two columns. The value column
    // takes what the label leaves, less 5 pixels: a grid 400 wide gives 150 and 245.
    if (m_replay->GetColumnCount() == 2)
    {
        m_replay->SetColumnWidth(0, 150);
        m_replay->SetColumnWidth(1, std::max(0, m_replay->width() - 155));
    }
    // Automatic sizing must run before the hiding below, since it would give a column set to width
    // 0 its width back.
    for (int col = 0; col < m_batch->GetColumnCount(); ++col)
        m_batch->AutoSizeColumn(col);
    // The storage names mean nothing without multibeam processing, the
    // gaps nothing with a single database.
    if (!Dialog().Values().dtmAvailable)
    {
        m_batch->SetColumnWidth(1, 0);
        m_batch->SetColumnWidth(2, 0);
    }
    if (m_nBatchRows < 2)
        m_batch->SetColumnWidth(9, 0);
}

void CSessionBatchInfo::BuildReplayGrid()
{
    m_replay->InitGrid(kReplayRows, 2, 0, 0, nullptr, true);
    QStringList triggers, speeds, modes;
    std::vector<std::uint32_t> triggerData, speedData, modeData;
    FillChoices(ReplayTriggerChoices(), triggers, triggerData);
    FillChoices(ReplaySpeedChoices(), speeds, speedData);
    // The offered modes depend on the replay definition; without a session the range list stays
    // empty.
    if (const CReplayDef* replay = Replay())
        for (int mode : ReplayModeChoices(*replay))
        {
            modes << QString::fromUtf8(CReplayDef::GetModeName(mode).GetString());
            modeData.push_back(static_cast<std::uint32_t>(mode));
        }
    for (int row = 0; row < kReplayRows; ++row)
    {
        const QString label = QString::fromUtf8(kReplayLabels[row]);
        // Time rows are indented under the date row whose check box governs them.
        const int margin = (row == kReplayRowStartTime || row == kReplayRowStopTime) ? kBatchIndent : 0;
        m_replay->SetCellDef({row, 0, IsReplayCheckRow(row) ? GCD_CHECK : GCD_INFO, label, 0, margin});
        switch (row)
        {
        case kReplayRowTrigger:
            m_replay->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &triggers, &triggerData});
            break;
        case kReplayRowSpeed:
            m_replay->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &speeds, &speedData});
            break;
        case kReplayRowRange: m_replay->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &modes, &modeData}); break;
        case kReplayRowStartFix:
        case kReplayRowStopFix: m_replay->SetCellDef({row, 1, GCD_EDIT, QString()}); break;
        case kReplayRowStartDate:
        case kReplayRowStopDate: m_replay->SetCellDef({row, 1, GCD_DATE, QString()}); break;
        default: m_replay->SetCellDef({row, 1, GCD_TIME, QString()}); break;
        }
    }
}

void CSessionBatchInfo::ShowReplayValues()
{
    const CReplayDef* replay = Replay();
    if (!replay)
        return;
    CSetupPageHost& d = Dialog();
    m_replay->SetRedraw(false);
    // Which rows appear depends on batch mode and the replay mode, so a changed range shows or
    // hides rows at the next refill. Hidden rows get height 0 instead of being removed, which
    // keeps the row constants valid as grid rows.
    const auto visible = ReplayRowsVisible(d.Values().batchMode, replay->Mode);
    const int height = m_replay->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    // The times are shown as they are stored, in UTC.
    const SYSTEMTIME start = CRUXTimeToSystemTime(replay->FromTime);
    const SYSTEMTIME stop = CRUXTimeToSystemTime(replay->ToTime);
    for (int row = 0; row < kReplayRows; ++row)
    {
        m_replay->SetRowHeight(row, visible[row] ? height : 0);
        if (!visible[row])
            continue;
        // The trigger, speed and range rows also land on the stop side here, but they have no
        // check box and their cases ignore the grey flag.
        const bool on = IsReplayStartRow(row) ? replay->From != 0 : replay->To != 0;
        if (IsReplayCheckRow(row))
            if (auto* check = dynamic_cast<CGridCellCheck*>(m_replay->GetCell(row, 0)))
                check->SetCheck(on);
        const std::uint32_t grey = on ? 0u : GCD_GREY;
        switch (row)
        {
        case kReplayRowTrigger:
            m_replay->SelectComboItemData(row, 1, static_cast<std::uint32_t>(d.Replay().maxTriggerFrequency));
            break;
        case kReplayRowSpeed:
            m_replay->SelectComboItemData(row, 1, static_cast<std::uint32_t>(d.Replay().cycleMode));
            break;
        case kReplayRowRange: m_replay->SelectComboItemData(row, 1, static_cast<std::uint32_t>(replay->Mode)); break;
        case kReplayRowStartFix:
        case kReplayRowStopFix:
            m_replay->SetCellDef({row, 1, GCD_EDIT | grey,
                                  QString::number(row == kReplayRowStartFix ? replay->FromFix : replay->ToFix)});
            break;
        case kReplayRowStartDate:
        case kReplayRowStopDate:
            // The date cell and the time cell of a pair both receive the complete time. Editing
            // one of them therefore yields a full time again, with the other half kept.
            m_replay->SetCellDef({row, 1, GCD_DATE | grey, QString(), 0, 0, -1, nullptr, nullptr,
                                  row == kReplayRowStartDate ? &start : &stop});
            break;
        default:
            m_replay->SetCellDef({row, 1, GCD_TIME | grey, QString(), 0, 0, -1, nullptr, nullptr,
                                  row == kReplayRowStartTime ? &start : &stop});
            break;
        }
    }
    m_replay->SetRedraw(true);
    SizeColumns();
}

void CSessionBatchInfo::ApplyReplayGrid()
{
    CReplayDef* replay = Replay();
    if (!replay)
        return;
    CSetupPageHost& d = Dialog();
    // Left empty when no cell of that side was modified. Changing only the start time from 08:00
    // to 09:30 fills start with the same date at 09:30 and leaves stop empty.
    std::optional<CRUXTime> start, stop;
    for (int row = 0; row < kReplayRows; ++row)
    {
        // Only modified cells are read, so settings behind untouched or hidden rows keep their
        // stored values.
        if (IsReplayCheckRow(row) && BatchModified(*m_replay, row, 0))
        {
            const auto* check = dynamic_cast<const CGridCellCheck*>(m_replay->GetCell(row, 0));
            (IsReplayStartRow(row) ? replay->From : replay->To) = check && check->GetCheck() ? 1 : 0;
        }
        if (!BatchModified(*m_replay, row, 1))
            continue;
        switch (row)
        {
        case kReplayRowTrigger: d.Replay().maxTriggerFrequency = m_replay->GetComboItemData(row, 1); break;
        case kReplayRowSpeed: d.Replay().cycleMode = m_replay->GetComboItemData(row, 1); break;
        case kReplayRowRange: replay->Mode = m_replay->GetComboItemData(row, 1); break;
        // Text that does not begin with a number gives fix 0.
        case kReplayRowStartFix:
        case kReplayRowStopFix:
            (row == kReplayRowStartFix ? replay->FromFix : replay->ToFix) =
                std::atoi(m_replay->GetItemText(row, 1).toStdString().c_str());
            break;
        default:
            // A date or a time cell gives the whole time it holds; of the
            // pair, the later row wins.
            if (const auto* cell = dynamic_cast<const CGridCellDateTime*>(m_replay->GetCell(row, 1)))
            {
                const CRUXTime t(SystemTimeToMjdTime(GcdSystemTimeFrom(cell->GetTime())));
                (IsReplayStartRow(row) ? start : stop) = t;
            }
            break;
        }
    }
    // Runs after the loop, when both sides are collected and the new mode, flags and fixes are
    // already in the definition.
    ApplyReplayTimes(*replay, start, stop);
    // Without clearing the marks, the next edit would apply these cells again as if they had just
    // been changed.
    for (int row = 0; row < kReplayRows; ++row)
        for (int col = 0; col < 2; ++col)
            if (CGridCellBase* cell = m_replay->GetCell(row, col))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    m_replay->SetFocusCell(-1, -1);
}

void CSessionBatchInfo::OnReplayEndEdit(int row, int col)
{
    if (!m_replay->IsValid(row, col))
        return;
    // Applying must come first: the refill overwrites the cells with stored values, and the edit
    // would be lost.
    ApplyReplayGrid();
    ShowReplayValues();
}

void CSessionBatchInfo::FillBatchGrid()
{
    CSetupPageHost& d = Dialog();
    // Cuts the grid back to its header, so no rows of an earlier fill survive. Without a batch
    // list it stays that way and the row count becomes 0.
    m_batch->SetRowCount(1);
    const CCtrlBatch* batch = d.Links().doc ? d.Links().doc->BatchList() : nullptr;
    std::vector<sBatchRow> rows;
    if (batch)
    {
        sBatchListInput input;
        input.multibeam = d.Values().dtmAvailable;
        input.soundingGrid = d.Storage().mainGridKind != 0;
        input.dtm = d.Storage().dtmType != 0;
        input.storageName0 = d.GetStorageName(0).GetString();
        rows = BatchListRows(*batch, input);
    }
    m_nBatchRows = static_cast<int>(rows.size());
    m_batch->SetRowCount(1 + m_nBatchRows);
    for (int i = 0; i < m_nBatchRows; ++i)
    {
        // Grid row 0 is the header, so list entry 0 goes to grid row 1. The first cell stores the
        // list index, not the grid row.
        const int row = i + 1;
        m_batch->SetRowHeight(row, 19);
        for (int col = 0; col < kBatchColumns; ++col)
        {
            const QString text = QString::fromUtf8(rows[static_cast<size_t>(i)].text[static_cast<size_t>(col)].c_str());
            CGridCellBase* cell = m_batch->SetCellDef({row, col, col == 0 ? GCD_LABEL : GCD_INFO, text});
            if (!cell)
                continue;
            if (col == 0)
                cell->SetItemData(static_cast<std::uint32_t>(i));
            // Colour 0 means the entry sets none, and the cell keeps its default text colour.
            if (const std::uint32_t c = rows[static_cast<size_t>(i)].colour[static_cast<size_t>(col)])
                cell->SetTextClr(c);
        }
    }
    m_batch->SetFocusCell(-1, -1);
}

void CSessionBatchInfo::OnGridClick(QGridCtrl* clicked)
{
    // Clears focus and selection in the grid that was not clicked, so the two grids never both
    // show a selection after a click.
    QGridCtrl* other = clicked == m_replay ? m_batch : m_replay;
    other->SetFocusCell(-1, -1);
    other->ClearSelection();
}
} // namespace Rux::SessionSetup
