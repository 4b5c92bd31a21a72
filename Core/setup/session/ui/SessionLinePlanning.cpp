/*
 * Shows the session's selected lines in priority order in a grid, with a small statistics grid
 * below, and carries out the commands that reorder, sort, reverse, deselect or re-plan them.
 * Buttons, the lock check box and the context menu all end in OnCommand, except for Send. The
 * handlers change the session or its history and then call RefreshLines, which rewrites the grid
 * from the session. The grid cells carry the way back: the Priority cell holds the position in the
 * selection and the Name cell the session's line index. The selected range is cached in
 * m_rcSelection, so ReadSelection has to run before code that depends on it. Statistics are
 * computed in RefreshLines(true, ...) and only displayed by FillStatistics, so that order matters.
 */
#include "Core/setup/session/ui/SessionLinePlanning.h"

#include "Core/session/History.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/PlanningOrder.h"
#include "Core/setup/session/ui/DiaSessionHistory.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/PlanningPageKit.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "libraries/core/Numeric.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/ui/base/VgaColours.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <unordered_map>

namespace Rux::SessionSetup
{
namespace
{
// The two layout flags share one settings word with the column bits 1 to 64 of kColumnDefs, so a
// new column bit must stay clear of them.
constexpr std::uint32_t kFitColumns = 0x100000;
constexpr std::uint32_t kStatusTips = 0x200000;
constexpr std::uint32_t kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// Colours have red in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000 is blue.
constexpr GridColour kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlue = 0xFF0000, kYellow = 0x00FFFF;
constexpr GridColour kGrey = 0xC0C0C0;

// Ties a column kind to its visibility bit in the column word.
struct sColumnDef
{
    int kind;
    std::uint32_t bit;
    bool centred;
};
// The order here is the order on screen, not the order of the bits: Sections has bit 64 but stands
// third. BuildColumns walks this table from top to bottom.
const sColumnDef kColumnDefs[] = {
    {CSessionLinePlanning::kColPriority, 1, true},  {CSessionLinePlanning::kColName, 2, false},
    {CSessionLinePlanning::kColSections, 64, true}, {CSessionLinePlanning::kColLength, 4, true},
    {CSessionLinePlanning::kColBearing, 8, true},   {CSessionLinePlanning::kColStatus, 16, true},
    {CSessionLinePlanning::kColFile, 32, false},
};

// The text is taken as UTF-8, so line and file names must reach the page in that encoding.
QString LpText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

CString ReferenceName(int reference)
{
    return CProjectSettings::Instance().GetDirectionReferenceName(reference);
}

// Returns a reference so that callers toggle bits in the settings directly. Without page settings,
// a static word is used, which is shared by all such callers and lasts as long as the process. Its
// start value 0x30001F means both layout flags plus bits 1, 2, 4, 8 and 16: Priority, Name,
// Length, Bearing and Status, without File Name (32) and Sections (64).
std::uint32_t& ColumnWord(CSetupPageHost& d)
{
    static std::uint32_t fallback = 0x30001F;
    return d.Links().planningPageSettings ? d.Links().planningPageSettings->nPlanningColumns : fallback;
}

// Works like ColumnWord, for the flags that hold the order lock, the hidden history and the line
// information window.
std::uint32_t& FlagWord(CSetupPageHost& d)
{
    static std::uint32_t fallback = 0x800000;
    return d.Links().planningPageSettings ? d.Links().planningPageSettings->nPlanningFlags : fallback;
}

// The line's status tooltip: file, type, colour, name, length and bearing,
// and the figures of its last survey.
struct sReferences
{
    CString distance, bearing;
};

// Builds the text line by line, each ended by a carriage return. Points get no length or bearing,
// and the survey part appears only when lh is given and has a last surveyed entry; lh may be null.
QString StatusTooltip(const CSetupPageHost& d, const CSurveyLine& line, const CString& length, const CString& bearing,
                      const sReferences& refs, const SessionHistory::CLineHistory* lh)
{
    const CString& distRef = refs.distance;
    const CString& bearRef = refs.bearing;
    CString tip, part;
    part.Format("File:    %s\r", GetFileNameFromPath(CString(line.GetFileName().c_str())).GetString());
    tip += part;
    part.Format("Type: %s\r", GetLineTypeName(line.GetLineType()).toUtf8().constData());
    tip += part;
    std::uint32_t colour = static_cast<std::uint32_t>(line.GetColour());
    // For these files the colour is first turned into a palette index, with its three low bytes
    // scaled to 0..1. For example, 0x0000FF is passed on as 1.0, 0.0, 0.0.
    if (line.IsYlmFile())
        colour = static_cast<std::uint32_t>(SessionHistory::EgaColorIndex(
            (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0));
    part.Format("Color: %s\r", GetVGAColorName(colour));
    tip += part;
    part.Format("Name: %s\r", line.GetLineName().c_str());
    tip += part;
    if (line.GetLineType() != CSurveyLine::Point)
    {
        part.Format("Length: %s (%s)\r", length.GetString(), distRef.GetString());
        tip += part;
        part.Format("Bearing: %s (%s) %s\r", bearing.GetString(), bearRef.GetString(),
                    line.HasFlag(CSurveyLine::FlagReversed) ? "(Reversed)" : "");
        tip += part;
    }
    SessionHistory::CMetaData last;
    if (lh && lh->GetLastSurveyed(last))
    {
        // GetFigures fills all three values, but only the speed is shown from them. The duration
        // text comes from the start and end times and the distance text from the start and end
        // coordinates.
        double duration = 0, distance = 0, speed = 0;
        last.GetFigures(duration, distance, speed);
        tip += "-------------------------------------------\r";
        part.Format("Last %s\r", SessionHistory::GetActionName(last.Action).GetString());
        tip += part;
        part.Format("Start Time: %s\r", FormatTimeDate(&last.Start.Time, true).c_str());
        tip += part;
        part.Format("End Time:   %s\r", FormatTimeDate(&last.End.Time, true).c_str());
        tip += part;
        part.Format("Duration:   %s\r", FormatTimeSpan(last.Start.Time, last.End.Time, 0).c_str());
        tip += part;
        part.Format(
            "Distance:   %s (%s)\r",
            d.FormatEventDistance({last.Start.Easting, last.Start.Northing, last.End.Easting, last.End.Northing})
                .GetString(),
            distRef.GetString());
        tip += part;
        part.Format("Speed:      %s\r", d.FormatSpeed(speed, true).GetString());
        tip += part;
    }
    return LpText(tip);
}
} // namespace

// The host is called here, so it must outlive the page.
CSessionLinePlanning::~CSessionLinePlanning()
{
    Dialog().RefreshStorageNames();
}

// Only creates and connects the widgets. The grids get their rows and columns in OnInitDialog,
// which needs the host's session and settings.
CSessionLinePlanning::CSessionLinePlanning(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionLinePlanning"));
    m_group = new QGroupBox(QStringLiteral("Selected Lines"), this);
    m_group->setObjectName(QStringLiteral("1457"));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("1454"));
    m_stats = new QGridCtrl(this);
    m_stats->setObjectName(QStringLiteral("1455"));
    m_lock = new QCheckBox(QStringLiteral("Lock &Order"), this);
    m_lock->setObjectName(QStringLiteral("2853"));
    const std::pair<unsigned, const char*> buttons[] = {
        {kCmdMakeFirst, "Make First"}, {kCmdMoveUp, "Move Up"},     {kCmdMoveDown, "Move Down"},
        {kCmdDeselect, "Deselect"},    {kCmdHistory, "History..."}, {2863, "Send..."},
    };
    // The lambda copies the id, so each button keeps its own command after the loop has ended.
    for (const auto& [id, text] : buttons)
    {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        // The object name is a different number from the command id. Button() searches by command
        // id, so findChild with a command id finds nothing except for 2863, where both are the
        // same.
        b->setObjectName(QString::number(id == kCmdMakeFirst  ? 1458
                                         : id == kCmdMoveUp   ? 1459
                                         : id == kCmdMoveDown ? 1460
                                         : id == kCmdDeselect ? 1414
                                         : id == kCmdHistory  ? 1415
                                                              : 2863));
        m_buttons.emplace_back(id, b);
        if (id == 2863)
            connect(b, &QPushButton::clicked, this, [this]() { OnSend(); });
        else
            connect(b, &QPushButton::clicked, this, [this, id = id]() { OnCommand(id); });
    }
    // Stays hidden until OnInitDialog has asked IsSendOffered.
    Button(2863)->setVisible(false);
    connect(m_lock, &QCheckBox::clicked, this, [this]() { OnCommand(kCmdLockOrder); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int r, int c) { OnGridClick(r, c); });
    // Tooltip events arrive at the viewport and not at the grid itself, so the filter has to sit
    // there.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Both start at -1 and the result of CellFromPoint is not tested, because OnGridRClick
        // checks the row and column itself and still opens the menu for a click beside the cells.
        int r = -1, c = -1;
        m_grid->CellFromPoint(p, r, c);
        OnGridRClick(r, c);
    });
    connect(m_stats, &CGridCtrl::cellClicked, this, [this](int r, int c) {
        if (r < 0 || c < 0)
            m_stats->ClearFocus(true);
    });
    // A right click on a figure selects that cell alone.
    m_stats->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_stats, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        int r = -1, c = -1;
        if (m_stats->CellFromPoint(p, r, c) && r >= 1 && c >= 1)
        {
            m_stats->SetFocusCell(r, c);
            m_stats->SetSelectedRange(r, c, r, c);
        }
    });
}

// Finds the line through the index stored in the row's Name cell and looks up its history at the
// moment of the call, so the tooltip shows the present state and not that of the last refresh. The
// header row, a missing session or an unknown line give an empty text.
QString CSessionLinePlanning::StatusTooltipText(int row) const
{
    CSetupPageHost& d = Dialog();
    const CGridCellBase* name = row >= 1 ? m_grid->GetCell(row, ColumnOf(kColName)) : nullptr;
    CSurveyLine* line =
        name && d.Links().session ? d.Links().session->GetLine(static_cast<int>(name->GetItemData())) : nullptr;
    if (!line)
        return QString();
    const CProjectSettings& project = CProjectSettings::Instance();
    const sReferences refs{ReferenceName(project.GetDistanceReference()), ReferenceName(project.GetBearingReference())};
    SessionHistory::CLineHistory lh;
    const bool found = d.Links().history && d.Links().history->GetLineHistory(line, lh);
    return StatusTooltip(d, *line, d.FormatLineLength(line), d.FormatLineBearing(line), refs, found ? &lh : nullptr);
}

// Fills in the status tooltip just before the event goes on to its normal handling, which then
// finds the finished text. The event is never swallowed for this. Cells whose tooltip RefreshLines
// has disabled are left alone, and the offset set there is kept. If the Status column is hidden,
// ColumnOf gives -1 and no cell matches.
bool CSessionLinePlanning::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::ToolTip)
    {
        int row = -1, col = -1;
        if (m_grid->CellFromPoint(static_cast<QHelpEvent*>(event)->pos(), row, col) && row >= 1 &&
            col == ColumnOf(kColStatus))
            if (CGridCellBase* cell = m_grid->GetCell(row, col); cell && cell->IsTooltipEnabled())
                cell->SetTooltip(StatusTooltipText(row), cell->GetTooltipOffset());
    }
    return CSetupPage::eventFilter(watched, event);
}

// Gives null for an id that is not in the constructor's table. The callers in this file use the
// result unchecked, so a button they name must stay in that table.
QPushButton* CSessionLinePlanning::Button(unsigned id) const
{
    for (const auto& [bid, b] : m_buttons)
        if (bid == id)
            return b;
    return nullptr;
}

// The steps depend on each other: BuildColumns fixes the column count for SetupGrid, the headers
// need both the columns and m_bLockOrder, and RefreshLines(true, ...) computes the figures that
// FillStatistics shows. The recording state is read once here and then used by the move, deselect
// and reverse rules.
void CSessionLinePlanning::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    m_bRecordingActive = d.Values().recording || d.Values().recordingPaused;
    m_bLockOrder = (FlagWord(d) & kPlanningPriorityLocked) != 0;
    Button(kCmdHistory)->setVisible(!(FlagWord(d) & kPlanningHistoryOff));
    Button(2863)->setVisible(IsSendOffered(d));
    // A range of -1 makes SelectionValid false, so the page starts with no selected lines.
    for (int& v : m_rcSelection)
        v = -1;
    BuildColumns();
    SetupGrid();
    WriteHeaders();
    RefreshLines(true, -1);
    InitStatisticsGrid();
    FillStatistics();
    OnContentResized();
    UpdateButtons();
    UpdateLineInfo();
    m_lock->setChecked(m_bLockOrder);
}

// Lays out from the bottom up: the button row, the statistics above it, and the group with the
// line grid in what is left. With a height of 400, a margin of 10, buttons of 20 and statistics of
// 80, the buttons start at 370, the statistics at 280, and the group runs from 10 to 270. The
// std::max calls keep a very small page from giving negative sizes.
void CSessionLinePlanning::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int m = DialogUnitsToPixelsX(f, 6);
    const int buttonW = DialogUnitsToPixelsX(f, 56), buttonH = DialogUnitsToPixelsY(f, 14);
    const int statsH = DialogUnitsToPixelsY(f, 52);
    const int bottom = height() - m;
    const int buttonsTop = bottom - buttonH;
    const int statsTop = buttonsTop - m - statsH;
    m_group->setGeometry(m, m, std::max(0, width() - 2 * m), std::max(0, statsTop - 2 * m));
    m_grid->setGeometry(2 * m, 3 * m, std::max(0, width() - 4 * m), std::max(0, statsTop - 5 * m));
    m_stats->setGeometry(m, statsTop, std::max(0, width() - 2 * m), statsH);
    int x = m;
    m_lock->setGeometry(x, buttonsTop, buttonW, buttonH);
    x += buttonW + m / 2;
    for (const auto& [id, b] : m_buttons)
    {
        // Only a hidden Send button gives up its place; a hidden History button leaves a gap.
        // isVisibleTo is used because isVisible would be false for every button while the page
        // itself is not yet shown.
        if (!b->isVisibleTo(this) && id == 2863)
            continue;
        b->setGeometry(x, buttonsTop, buttonW, buttonH);
        x += buttonW + m / 2;
    }
    SizeColumns();
    SizeStatistics();
}

void CSessionLinePlanning::BuildColumns()
{
    const std::uint32_t bits = ColumnWord(Dialog());
    m_aColumns.clear();
    // Kinds up to kColName stay whatever their bits say. The Name column must exist, because its
    // cells hold the line index, and SelectedLineIndexes and OpenHistory read them without a null
    // check.
    for (const sColumnDef& c : kColumnDefs)
        if (c.kind <= kColName || (bits & c.bit))
            m_aColumns.push_back(c.kind);
}

// Grid positions shift when columns are shown or hidden, so code must ask here instead of keeping
// a column number. The result is -1 for a hidden column.
int CSessionLinePlanning::ColumnOf(int kind) const
{
    for (size_t i = 0; i < m_aColumns.size(); ++i)
        if (m_aColumns[i] == kind)
            return static_cast<int>(i);
    return -1;
}

// One row more than the selection has, for the header; an absent session leaves the header alone.
void CSessionLinePlanning::SetupGrid()
{
    const int rows = (Dialog().Links().session ? Dialog().Links().session->GetSelectionCount() : 0) + 1;
    m_grid->InitGrid(rows, static_cast<int>(m_aColumns.size()), 1, 0, &StateIcons(Dialog()), true);
    m_grid->EnableCellTips(true);
    m_grid->SetEditable(false);
}

// Has to run again after a change of the columns or of m_bLockOrder, since the lock is shown as a
// star behind "Priority".
void CSessionLinePlanning::WriteHeaders()
{
    const CProjectSettings& project = CProjectSettings::Instance();
    for (size_t i = 0; i < m_aColumns.size(); ++i)
    {
        CString text;
        switch (m_aColumns[i])
        {
        case kColPriority: text.Format(" Priority %s", m_bLockOrder ? "*" : ""); break;
        case kColName: text = "Name"; break;
        case kColSections: text = "Sections"; break;
        case kColLength: text.Format("Length (%s)", ReferenceName(project.GetDistanceReference()).GetString()); break;
        case kColBearing: text.Format("Bearing (%s)", ReferenceName(project.GetBearingReference()).GetString()); break;
        case kColStatus: text = "Status"; break;
        default: text = "File Name"; break;
        }
        const int col = static_cast<int>(i);
        m_grid->SetItemText(0, col, LpText(text));
        if (CGridCellBase* cell = m_grid->GetCell(0, col))
            cell->SetFormat(kCellFormat | DT_CENTER);
    }
}

// Rewrites all rows from the session; row i + 1 shows selection position i. With statistics set it
// also recomputes the planning figures, which FillStatistics must then display. selectRow is a
// grid row, counted from 1; a value outside 1 to n leaves the selection as it is.
void CSessionLinePlanning::RefreshLines(bool statistics, int selectRow)
{
    CSetupPageHost& d = Dialog();
    CSession* session = d.Links().session;
    const int n = session ? session->GetSelectionCount() : 0;
    CWaitCursor wait(n >= 200);
    // Painting is off while the cells are rewritten, so an early return added before
    // SetRedraw(true) would leave the grid frozen.
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(n + 1);
    const int scheme = CProjectSettings::Instance().GetColourScheme();
    const bool tips = (ColumnWord(d) & kStatusTips) != 0;
    const GridColour windowText = m_grid->GetSysColor(COLOR_WINDOWTEXT);
    const GridColour window = m_grid->GetSysColor(COLOR_WINDOW);
    // A negative offset puts the tip above its position, by the scroll bar's thickness plus one:
    // 17 pixels give -18.
    const int tipY = -(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
    // The histories by key, looked up once per line.
    std::unordered_map<std::string, const SessionHistory::CLineHistory*> histories;
    // The map only borrows the histories, so they must not change while the rows are filled. If
    // two keys give the same text, emplace keeps the first.
    if (d.Links().history)
        for (const auto& [key, h] : d.Links().history->GetEntries())
            histories.emplace(key.str(), h);
    CSession::PRIORITY entry{};
    for (int i = 0; i < n; ++i)
    {
        const int row = i + 1;
        CSurveyLine* line = session->GetLine(session->GetSelection(entry, i).Index);
        // The recorded line is taken to be the one at position 0, which is why the commands
        // protect the head while a recording is active.
        const bool firstRecording = m_bRecordingActive && i == 0;
        // A missing line is treated like a point, so its sections, length and bearing read "n/a".
        const bool point = !line || line->GetLineType() == CSurveyLine::Point;
        double length = 0.0;
        const CString lengthText = line ? d.FormatLineLength(line, &length) : CString("n/a");
        const CString bearingText = line ? d.FormatLineBearing(line) : CString("n/a");
        const SessionHistory::CLineHistory* lh = nullptr;
        if (line && !histories.empty())
            if (const auto it = histories.find(SessionHistory::CLine(line).GetKey().str()); it != histories.end())
                lh = it->second;
        // The last history entry decides the status; a line without history or with an empty one
        // counts as Planned.
        const int status = lh && !lh->Entries.empty() ? lh->Entries.back().Action : SessionHistory::Planned;
        // Refreshing the grid also changes the line itself: its surveyed flag follows the history
        // here. A re-planned line counts as not surveyed, although it has entries.
        if (line)
            line->SetFlag(CSurveyLine::FlagSurveyed,
                          status != SessionHistory::Planned && status != SessionHistory::RePlanned);
        const int sections = line ? static_cast<int>(line->GetSections().size()) : 0;
        for (size_t c = 0; c < m_aColumns.size(); ++c)
        {
            const int col = static_cast<int>(c);
            CGridCellBase* cell = m_grid->GetCell(row, col);
            if (!cell)
                continue;
            CString text;
            // Read back as an int this is -1, which marks cells that carry no index.
            std::uint32_t data = 0xFFFFFFFFu;
            int image = -1;
            bool centred = true;
            switch (m_aColumns[c])
            {
            case kColPriority:
                if (firstRecording)
                    text = "  1 *";
                else
                    text.Format("%d ", i + 1);
                // The stored position counts from 0 while the text counts from 1. FocusPosition
                // reads it back as the place for Move.
                data = static_cast<std::uint32_t>(i);
                break;
            case kColName:
                text = line ? CString(line->GetLineName().c_str()) : CString();
                // This is the session's line index, not the position in the list. Tooltips, the
                // information window and the selection commands find the line by it, so it must
                // stay in the Name cell.
                data = static_cast<std::uint32_t>(entry.Index);
                image = line ? line->GetLineType() : -1;
                centred = false;
                break;
            case kColSections:
                if (point)
                    text = "n/a";
                else
                    text.Format("%d%s", sections, sections >= 500 ? " !" : "");
                break;
            case kColLength: text = point ? CString("n/a") : lengthText; break;
            case kColBearing: text = point ? CString("n/a") : bearingText; break;
            case kColStatus:
                if (firstRecording)
                    text = d.Values().recordingPaused ? "Paused" : "Record";
                else
                {
                    text = SessionHistory::GetActionName(status);
                    image = status != SessionHistory::Planned ? 3 : -1;
                }
                // OnGridRClick reads this code back and disables History when it is 0. The
                // recorded line also stores its history status, even though its text is "Record"
                // or "Paused".
                data = static_cast<std::uint32_t>(status);
                break;
            default:
                text = line ? GetFileNameFromPath(CString(line->GetFileName().c_str())) : CString();
                centred = false;
                break;
            }
            // The cells are reused between refreshes, so text, data, image, format and colours are
            // all written again; a value set only in some cases would remain from the line shown
            // there before.
            cell->SetText(LpText(text));
            cell->SetItemData(data);
            cell->SetImage(image);
            cell->SetFormat(kCellFormat | (centred ? DT_CENTER : DT_LEFT));
            cell->SetState(cell->GetState() | GVIS_READONLY);
            GridColour fg = windowText, bg = window;
            // Only scheme 1 colours by status; a negative status colour stands for the normal
            // window colour. The later tests win: the recorded line overrides the status colours,
            // and 500 or more sections turn that one cell white on red even in the recorded row.
            if (scheme == 1)
            {
                const std::int32_t tc = SessionHistory::GetActionTextColor(status);
                const std::int32_t bc = SessionHistory::GetActionBackColor(status);
                fg = text == "n/a" ? kGrey : (tc < 0 ? windowText : static_cast<GridColour>(tc));
                bg = bc < 0 ? window : static_cast<GridColour>(bc);
                if (firstRecording)
                {
                    fg = d.Values().recordingPaused ? kBlue : kWhite;
                    bg = d.Values().recordingPaused ? kYellow : kRed;
                }
                if (m_aColumns[c] == kColSections && sections >= 500)
                {
                    fg = kWhite;
                    bg = kRed;
                }
            }
            cell->SetTextClr(fg);
            cell->SetBackClr(bg);
            if (m_aColumns[c] == kColStatus && tips && line)
            {
                // The text is made when the grid is about to show it.
                cell->SetTooltip(QString(), QPoint(2, tipY));
                cell->EnableTooltip(true);
            }
            else
                cell->EnableTooltip(false);
        }
    }
    // The first row is bold unless it is the recorded line.
    if (!m_bRecordingActive && n > 0)
    {
        QFont bold = m_grid->font();
        bold.setWeight(QFont::Bold);
        for (int kind : {kColPriority, kColName})
            if (CGridCellBase* cell = m_grid->GetCell(1, ColumnOf(kind)))
                cell->SetFont(bold);
        // Lines move between rows but fonts stay with the cells, so the rows below the first are
        // put back to the default font.
        for (int r = 2; r <= n; ++r)
            for (int kind : {kColPriority, kColName})
                if (CGridCellBase* cell = m_grid->GetCell(r, ColumnOf(kind)))
                    cell->SetFont(std::nullopt);
    }
    m_grid->SetRedraw(true);
    SizeColumns();
    // The callback formats each length only to get the number that FormatLineLength returns
    // through its second argument, so the statistics use the same lengths as the grid.
    if (statistics && session && d.Links().history)
        UpdatePlanningStatistics(*session, *d.Links().history, [&d](CSurveyLine* line) {
            double length = 0.0;
            d.FormatLineLength(line, &length);
            return length;
        });
    if (selectRow >= 1 && selectRow <= n)
    {
        m_grid->SetFocusCell(selectRow, std::max(0, ColumnOf(kColName)));
        m_grid->SetSelectedRange(selectRow, 0, selectRow, static_cast<int>(m_aColumns.size()) - 1);
        m_grid->EnsureVisible(selectRow, 0);
        // The range was set by code and not by a click, so the cached copy has to be brought up to
        // date for the buttons and the next command.
        ReadSelection();
    }
    m_grid->update();
}

void CSessionLinePlanning::SizeColumns()
{
    if (m_grid->GetRowCount() == 0 || m_grid->GetColumnCount() == 0)
        return;
    // With only the header row there is no content to size the columns by, so the fitted layout is
    // used whatever the flag says.
    if (m_grid->GetRowCount() == 1 || (ColumnWord(Dialog()) & kFitColumns))
    {
        m_grid->AutoSizeColumn(0);
        StretchColumns({m_grid}, 1);
    }
    else
        for (int c = 0; c < m_grid->GetColumnCount(); ++c)
            m_grid->AutoSizeColumn(c);
}

// The order in the array is first row, first column, last row, last column. It is a copy and does
// not follow the grid by itself.
void CSessionLinePlanning::ReadSelection()
{
    m_grid->GetSelectedRange(m_rcSelection[0], m_rcSelection[1], m_rcSelection[2], m_rcSelection[3]);
}

// Checks only that the range is there and in order. The header row 0 passes, so users of the range
// have to skip it themselves.
bool CSessionLinePlanning::SelectionValid() const
{
    return m_rcSelection[0] >= 0 && m_rcSelection[1] >= 0 && m_rcSelection[2] >= m_rcSelection[0] &&
           m_rcSelection[3] >= m_rcSelection[1];
}

// Gives the place in the selection of the row with the focus, counted from 0, or -1 when the focus
// is on the header or nowhere. It follows the focus cell, not the cached range.
int CSessionLinePlanning::FocusPosition() const
{
    const int row = m_grid->GetFocusRow();
    const CGridCellBase* cell = row >= 1 ? m_grid->GetCell(row, ColumnOf(kColPriority)) : nullptr;
    return cell ? static_cast<int>(cell->GetItemData()) : -1;
}

// Returns session line indexes as a separate list, so callers can deselect lines while they walk
// it. The loop starts at row 1 and stops at the grid's end, because the cached range may include
// the header or reach past rows that are gone: rows 0 to 3 give the lines of rows 1, 2 and 3.
// Within the range, a row counts only if its Name cell or first cell is really selected.
std::vector<int> CSessionLinePlanning::SelectedLineIndexes() const
{
    std::vector<int> lines;
    if (!SelectionValid())
        return lines;
    const int nameCol = ColumnOf(kColName);
    for (int r = std::max(1, m_rcSelection[0]); r <= m_rcSelection[2] && r < m_grid->GetRowCount(); ++r)
        if (m_grid->IsCellSelected(r, nameCol) || m_grid->IsCellSelected(r, 0))
            lines.push_back(static_cast<int>(m_grid->GetCell(r, nameCol)->GetItemData()));
    return lines;
}

// Works from the cached range, so ReadSelection comes first. During a recording nothing may be
// made first, and Deselect needs a focus below the head: position 0 is the recorded line and -1 is
// no line.
void CSessionLinePlanning::UpdateButtons()
{
    const bool valid = SelectionValid();
    Button(kCmdMakeFirst)->setEnabled(valid && !m_bRecordingActive);
    Button(kCmdMoveUp)->setEnabled(valid);
    Button(kCmdMoveDown)->setEnabled(valid);
    Button(kCmdDeselect)->setEnabled(valid && !(m_bRecordingActive && FocusPosition() <= 0));
    Button(kCmdHistory)->setEnabled(Dialog().Links().session && Dialog().Links().session->GetSelectionCount() > 0);
}

void CSessionLinePlanning::UpdateLineInfo()
{
    CSetupPageHost& d = Dialog();
    d.ShowLineInfo((FlagWord(d) & kPlanningLineInfoShown) != 0);
    if (CSessionInfo* info = d.InfoWindow())
    {
        const int row = m_grid->GetFocusRow();
        const CGridCellBase* cell = row >= 1 ? m_grid->GetCell(row, ColumnOf(kColName)) : nullptr;
        // With no line in focus the window is given -1.
        info->ShowLine(cell ? static_cast<int>(cell->GetItemData()) : -1);
        // Keyboard focus goes back to the line grid after the information window has been updated.
        m_grid->setFocus();
    }
}

// A click beside the cells drops the focus. The range is read only after that, so that the buttons
// and the information window see the new state.
void CSessionLinePlanning::OnGridClick(int row, int col)
{
    if (row < 0 || col < 0)
        m_grid->ClearFocus(true);
    ReadSelection();
    UpdateButtons();
    UpdateLineInfo();
    m_stats->ClearFocus(true);
}

void CSessionLinePlanning::OnGridRClick(int row, int col)
{
    // A right click inside the selected rows keeps them, so the menu can act on several lines.
    // Elsewhere it selects the whole clicked row first: with rows 2 to 4 selected, a click on row
    // 3 keeps all three and a click on row 6 leaves only row 6.
    if (row >= 1 && col >= 0 && !(SelectionValid() && row >= m_rcSelection[0] && row <= m_rcSelection[2]))
    {
        m_grid->SetFocusCell(row, col);
        m_grid->SetSelectedRange(row, 0, row, m_grid->GetColumnCount() - 1);
    }
    ReadSelection();
    UpdateButtons();
    UpdateLineInfo();
    CSetupPageHost& d = Dialog();
    const std::uint32_t flags = FlagWord(d), cols = ColumnWord(d);
    const bool atHead = m_bRecordingActive && FocusPosition() == 0;
    bool historyOff = (flags & kPlanningHistoryOff) != 0;
    // The status of the first selected row decides for the whole range. If the Status column is
    // hidden there may be no cell to ask, and then only the settings flag counts.
    if (SelectionValid() && m_rcSelection[0] >= 1)
        if (const CGridCellBase* status = m_grid->GetCell(m_rcSelection[0], ColumnOf(kColStatus)))
            historyOff = historyOff || status->GetItemData() == 0;
    QMenu menu;
    AddCommand(menu, "Make First", kCmdMakeFirst, !m_bRecordingActive);
    AddCommand(menu, "Move Up", kCmdMoveUp);
    AddCommand(menu, "Move Down", kCmdMoveDown);
    AddCommand(menu, "Lock Order", kCmdLockOrder, true, (flags & kPlanningPriorityLocked) ? 1 : 0);
    menu.addSeparator();
    AddCommand(menu, "Deselect", kCmdDeselect, !atHead);
    AddCommand(menu, "Reverse", kCmdReverse, !atHead);
    AddCommand(menu, "Re-plan Status...", kCmdReplan, !atHead);
    AddCommand(menu, "History...", kCmdHistory, !historyOff);
    QMenu* sort = menu.addMenu(QStringLiteral("Sort"));
    QMenu* asc = sort->addMenu(QStringLiteral("Ascending"));
    QMenu* desc = sort->addMenu(QStringLiteral("Descending"));
    // Both submenus get the same four entries from one loop; only the command ids differ by
    // direction.
    for (auto [m, name, number, type, status] :
         {std::tuple{asc, kCmdSortNameAsc, kCmdSortNumberAsc, kCmdSortTypeAsc, kCmdSortStatusAsc},
          std::tuple{desc, kCmdSortNameDesc, kCmdSortNumberDesc, kCmdSortTypeDesc, kCmdSortStatusDesc}})
    {
        AddCommand(*m, "Name", name);
        AddCommand(*m, "Number in Name", number);
        AddCommand(*m, "Line Type", type);
        AddCommand(*m, "Status", status);
    }
    QMenu* layout = menu.addMenu(QStringLiteral("Layout"));
    QMenu* columns = layout->addMenu(QStringLiteral("Columns"));
    const std::tuple<const char*, unsigned, std::uint32_t> columnItems[] = {
        {"Priority", kCmdColPriority, 1}, {"Name", kCmdColName, 2},       {"Sections", kCmdColSections, 64},
        {"Length", kCmdColLength, 4},     {"Bearing", kCmdColBearing, 8}, {"Status", kCmdColStatus, 16},
        {"File Name", kCmdColFile, 32}};
    for (const auto& [text, id, bit] : columnItems)
        AddCommand(*columns, text, id, true, (cols & bit) ? 1 : 0);
    // Both entries show the same flag with opposite sense, so exactly one of them is checked.
    AddCommand(*layout, "Auto Size Each Column", kCmdAutoSize, true, (cols & kFitColumns) ? 0 : 1);
    AddCommand(*layout, "Fit Columns To Fit", kCmdFitColumns, true, (cols & kFitColumns) ? 1 : 0);
    AddCommand(menu, "Properties...", kCmdProperties, true, (flags & kPlanningLineInfoShown) ? 1 : 0);
    if (const unsigned id = TrackPageMenu(d, menu))
        OnCommand(id);
}

// Menu and buttons share these cases, so a command behaves the same from either. Unknown ids are
// ignored.
void CSessionLinePlanning::OnCommand(unsigned id)
{
    switch (id)
    {
    case kCmdLockOrder: ToggleLock(); break;
    case kCmdMakeFirst: Move(static_cast<int>(ePlanningMove::First)); break;
    case kCmdMoveUp: Move(static_cast<int>(ePlanningMove::Up)); break;
    case kCmdMoveDown: Move(static_cast<int>(ePlanningMove::Down)); break;
    case kCmdDeselect: Deselect(); break;
    case kCmdHistory: OpenHistory(); break;
    case kCmdReplan: Replan(); break;
    case kCmdReverse: Reverse(); break;
    case kCmdProperties:
        ToggleFlags(FlagWord(Dialog()), kPlanningLineInfoShown);
        UpdateLineInfo();
        break;
    // The first argument is the key for SortSelectedLines: 0 name, 3 number in the name, 2 line
    // type, 5 status.
    case kCmdSortNameAsc: Sort(0, true); break;
    case kCmdSortNameDesc: Sort(0, false); break;
    case kCmdSortNumberAsc: Sort(3, true); break;
    case kCmdSortNumberDesc: Sort(3, false); break;
    case kCmdSortTypeAsc: Sort(2, true); break;
    case kCmdSortTypeDesc: Sort(2, false); break;
    case kCmdSortStatusAsc: Sort(5, true); break;
    case kCmdSortStatusDesc: Sort(5, false); break;
    // ToggleColumn takes the bit from kColumnDefs, not the column kind.
    case kCmdColPriority: ToggleColumn(1); break;
    case kCmdColName: ToggleColumn(2); break;
    case kCmdColSections: ToggleColumn(64); break;
    case kCmdColLength: ToggleColumn(4); break;
    case kCmdColBearing: ToggleColumn(8); break;
    case kCmdColStatus: ToggleColumn(16); break;
    case kCmdColFile: ToggleColumn(32); break;
    case kCmdAutoSize:
        ColumnWord(Dialog()) &= ~kFitColumns;
        SizeColumns();
        break;
    case kCmdFitColumns:
        ColumnWord(Dialog()) |= kFitColumns;
        SizeColumns();
        break;
    default: break;
    }
}

// Moves the line with the focus, even if several rows are selected. A negative target means there
// is nothing to redraw. Otherwise the highlight follows the line: target position 2 selects grid
// row 3. A new order leaves the totals alone, so the statistics are not recomputed.
void CSessionLinePlanning::Move(int move)
{
    CSession* session = Dialog().Links().session;
    const int c = FocusPosition();
    if (!session || c < 0)
        return;
    sMoveRules rules;
    rules.locked = (FlagWord(Dialog()) & kPlanningPriorityLocked) != 0;
    rules.rotateAtEnds = true;
    rules.recording = m_bRecordingActive;
    const int target = MoveSelectedLine(*session, static_cast<ePlanningMove>(move), c, rules);
    if (target >= 0)
        RefreshLines(false, target + 1);
    UpdateButtons();
}

// Needs at least two lines, as fewer have no order to change. The totals do not depend on the
// order, so the statistics stay.
void CSessionLinePlanning::Sort(int key, bool ascending)
{
    CSession* session = Dialog().Links().session;
    if (!session || session->GetSelectionCount() < 2)
        return;
    CWaitCursor wait;
    SortSelectedLines(*session, key, ascending, m_bRecordingActive);
    RefreshLines(false, -1);
}

// Leaves out the current line during a recording, even when it lies inside the selected range. If
// that leaves nothing to do, the grid and selection are not touched.
void CSessionLinePlanning::Deselect()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session || !SelectionValid())
        return;
    const CSurveyLine* current = m_bRecordingActive ? d.Links().session->GetCurrentLine() : nullptr;
    bool any = false;
    for (int index : SelectedLineIndexes())
    {
        if (current && d.Links().session->GetLine(index) == current)
            continue;
        d.Links().session->DeselectLine(index);
        any = true;
    }
    if (!any)
        return;
    // The focus is cleared before the rows are cut, so it cannot stay on a row that no longer
    // exists. The cached range is read again at the end for the same reason.
    m_grid->ClearFocus(true);
    m_grid->SetRowCount(d.Links().session->GetSelectionCount() + 1);
    RefreshLines(true, -1);
    FillStatistics();
    ReadSelection();
    UpdateButtons();
}

// Points have no direction and are passed over, as is the current line during a recording. The
// bearing column changes with the reversal, so the rows are rewritten.
void CSessionLinePlanning::Reverse()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session || !SelectionValid())
        return;
    const CSurveyLine* current = m_bRecordingActive ? d.Links().session->GetCurrentLine() : nullptr;
    bool any = false;
    for (int index : SelectedLineIndexes())
    {
        CSurveyLine* line = d.Links().session->GetLine(index);
        if (!line || line->GetLineType() == CSurveyLine::Point || line == current)
            continue;
        line->Reverse(false);
        any = true;
    }
    if (any)
    {
        RefreshLines(true, -1);
        FillStatistics();
    }
}

void CSessionLinePlanning::Replan()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session || !d.Links().history || !SelectionValid())
        return;
    const char* question = m_rcSelection[0] == m_rcSelection[2]
                               ? "Reset the current line status back to 'Planned'"
                               : "Reset the current status of the selected lines back to 'Planned'";
    // Cancel is the default button, so pressing Enter by habit does not reset the status.
    if (PageMessage(d, question, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    std::vector<int> lines = SelectedLineIndexes();
    // The current line is taken out of the list after the question, so it keeps its status while
    // recording even if it was selected.
    if (const CSurveyLine* current = m_bRecordingActive ? d.Links().session->GetCurrentLine() : nullptr)
        std::erase_if(lines, [&](int i) { return d.Links().session->GetLine(i) == current; });
    if (ReplanLines(*d.Links().session, *d.Links().history, lines) > 0)
    {
        RefreshLines(true, -1);
        FillStatistics();
    }
}

// The dialog gets all lines, each with a mark for selected. With five lines and rows 2 and 3
// selected, five entries are passed and two are marked. Without a valid selection all are marked
// and m_bShowAll is set. The grid is refreshed only if the dialog reports a change.
void CSessionLinePlanning::OpenHistory()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    CDiaSessionHistory history(d, nullptr);
    const bool valid = SelectionValid();
    const int nameCol = ColumnOf(kColName);
    for (int r = 1; r < m_grid->GetRowCount(); ++r)
    {
        const bool selected = !valid || m_grid->IsCellSelected(r, nameCol) || m_grid->IsCellSelected(r, 0);
        history.m_aLines.push_back({static_cast<int>(m_grid->GetCell(r, nameCol)->GetItemData()), selected});
    }
    history.m_bShowAll = !valid;
    if (history.m_aLines.empty())
        return;
    history.RunModal();
    if (history.m_bChanged)
    {
        RefreshLines(true, -1);
        FillStatistics();
    }
}

// The settings word is the master and m_bLockOrder a copy for the header. The check box is set as
// well because the command may come from the menu; setChecked does not emit clicked, so this does
// not call the command again.
void CSessionLinePlanning::ToggleLock()
{
    std::uint32_t& flags = FlagWord(Dialog());
    ToggleFlags(flags, kPlanningPriorityLocked);
    m_bLockOrder = (flags & kPlanningPriorityLocked) != 0;
    WriteHeaders();
    m_lock->setChecked(m_bLockOrder);
}

// The column positions change, so the grid is set up again from the new list before headers and
// rows are written. For Name only the stored bit changes, as BuildColumns keeps that column.
void CSessionLinePlanning::ToggleColumn(std::uint32_t bit)
{
    ToggleFlags(ColumnWord(Dialog()), bit);
    BuildColumns();
    SetupGrid();
    WriteHeaders();
    RefreshLines(false, -1);
}

void CSessionLinePlanning::OnSend()
{
    QPushButton* send = Button(2863);
    // Disabled during the call so that a second click cannot start another sending meanwhile.
    send->setEnabled(false);
    SendSelectedLines(Dialog(), true);
    send->setEnabled(true);
}

void CSessionLinePlanning::SizeStatistics()
{
    // A resize can arrive before InitStatisticsGrid has made the rows; this also guards the
    // division below.
    if (m_stats->GetRowCount() == 0)
        return;
    // The rows share the grid's height, the header row included.
    const int rows = m_stats->GetRowCount();
    // One pixel is kept back and the rest is shared: a viewport of 101 pixels and 4 rows give 25
    // each. The height is applied only if it exceeds the default, so a low page does not squeeze
    // the text.
    const int height = (m_stats->viewport()->height() - 1) / rows;
    if (height > m_stats->GetDefCellHeight())
        for (int r = 0; r < rows; ++r)
            m_stats->SetRowHeight(r, height);
    for (int c = 0; c < m_stats->GetColumnCount(); ++c)
        m_stats->AutoSizeColumn(c);
    StretchColumns({m_stats}, 1);
    m_stats->update();
}

void CSessionLinePlanning::InitStatisticsGrid()
{
    // One header row and one label column around 3 by 5 figures. FillStatistics writes to fixed
    // places and relies on this size.
    m_stats->InitGrid(4, 6, 1, 1, nullptr, false);
    m_stats->EnableCellTips(true);
    m_stats->SetEditable(false);
    const char* headers[] = {"Statistics", "Total", "Completed", "Percentage", "Remaining", "Percentage"};
    for (int c = 0; c < 6; ++c)
    {
        m_stats->SetItemText(0, c, QString::fromUtf8(headers[c]));
        m_stats->GetCell(0, c)->SetFormat(kCellFormat | (c == 0 ? DT_LEFT : DT_CENTER));
    }
    const char* rows[] = {"Lines:", "Distance:", "Time:"};
    for (int r = 1; r <= 3; ++r)
    {
        m_stats->SetItemText(r, 0, QString::fromUtf8(rows[r - 1]));
        m_stats->GetCell(r, 0)->SetFormat(kCellFormat | DT_LEFT);
    }
}

// Shows the figures the history already holds and computes none, so RefreshLines(true, ...) has to
// come first when lines have changed. Without a history, a default CStats is shown.
void CSessionLinePlanning::FillStatistics()
{
    CSetupPageHost& d = Dialog();
    using S = SessionHistory::CStats;
    const S stats = d.Links().history ? d.Links().history->GetStats() : S();
    const double* v = stats.Values;
    auto integer = [](double x) {
        CString t;
        t.Format("%d", static_cast<int>(x));
        return t;
    };
    const CString numberFormat = CProjectSettings::Instance().GetNumberFormat(0);
    auto number = [&](double x) {
        CString t;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The project's format is used as a printf format and must take exactly one double.
        t.Format(numberFormat.GetString(), x);
#pragma GCC diagnostic pop
        return t;
    };
    auto percent = [&](double x) {
        CString t;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The doubled sign prints as one: with a format of "%.1f", 45.5 becomes "45.5%".
        t.Format((numberFormat + "%%").GetString(), x);
#pragma GCC diagnostic pop
        return t;
    };
    // Rows and columns must match the labels written in InitStatisticsGrid: lines, distance and
    // time, each as total, completed, percentage, remaining and percentage. Time has no
    // percentages.
    const CString cells[3][5] = {
        {integer(v[S::Lines]), integer(v[S::LinesDone]), percent(v[S::LinesDonePct]), integer(v[S::LinesToDo]),
         percent(v[S::LinesToDoPct])},
        {number(v[S::Length]), number(v[S::LengthDone]), percent(v[S::LengthDonePct]), number(v[S::LengthToDo]),
         percent(v[S::LengthToDoPct])},
        {stats.FormatTime(0), stats.FormatTime(1), "n/a", stats.FormatTime(2), "n/a"},
    };
    const GridColour text = m_stats->GetSysColor(COLOR_WINDOWTEXT), grey = m_stats->GetSysColor(COLOR_GRAYTEXT);
    const GridColour face = m_stats->GetSysColor(COLOR_BTNFACE);
    const bool tips = (ColumnWord(d) & kStatusTips) != 0;
    const int tipY = -(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
    // The speed named in the time estimate's tip: the set speed in mode 1, otherwise the average
    // survey speed.
    const double speed = stats.SpeedMode == 1 ? v[S::SetSpeed] : v[S::AverageSpeed];
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
        {
            CGridCellBase* cell = m_stats->GetCell(r, c);
            const CString& t = cells[r - 1][c - 1];
            cell->SetText(LpText(t));
            cell->SetFormat(kCellFormat | DT_CENTER);
            cell->SetTextClr(t == "n/a" ? grey : text);
            cell->SetBackClr(face);
            cell->SetState(cell->GetState() | GVIS_READONLY);
            CString tip;
            // Only the time row has tips. Total (1) and Remaining (4) name the speed behind the
            // estimate, Completed (2) the average speed; a speed of zero gives no tip.
            if (tips && r == 3 && (c == 1 || c == 4) && speed > 0.0)
                tip.Format("Time estimated using\r%s speed\rof %s", stats.SpeedMode == 1 ? "nominal" : "average survey",
                           d.FormatSpeed(speed, true).GetString());
            else if (tips && r == 3 && c == 2 && v[S::AverageSpeed] > 0.0)
                tip.Format("Average Speed:\r%s", d.FormatSpeed(v[S::AverageSpeed], true).GetString());
            // Set even when empty, so that a tip from an earlier fill does not stay in the cell.
            cell->SetTooltip(LpText(tip), QPoint(2, tipY));
            cell->EnableTooltip(!tip.IsEmpty());
        }
    SizeStatistics();
}
} // namespace Rux::SessionSetup
