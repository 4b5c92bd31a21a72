/*
 * Shows the history of survey lines in a grid and lets the user comment on or delete entries.
 * Rebuild sets up the columns from a settings word, and FillRows then writes one row per history
 * entry, hiding the line and entry numbers in the item data of two columns. Commands work on the
 * range last read into m_rcSelection and use RowEntry to turn grid rows back into those numbers.
 * Changes go straight into the linked history and set m_bChanged. The column word and the window
 * position go back into the page settings when these are linked.
 */
#include "Core/setup/session/ui/DiaSessionHistory.h"

#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/session/SessionHistoryXml.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/PlanningPageKit.h"
#include "libraries/core/Numeric.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace Rux::SessionSetup
{
namespace
{
// DT_NOPREFIX makes an ampersand in a name or comment appear as typed and not as an underline.
constexpr std::uint32_t kHistoryCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Ties a menu text and command id to a column kind. The same table builds the Columns menu and
// resolves the picked id in OnCommand, so a new column needs just one entry here, with an id that
// none of the kCmd values uses.
struct sColumnItem
{
    const char* text;
    unsigned id;
    int kind;
};
const sColumnItem kColumnItems[] = {
    {"Line Name", 33125, kHistLineName},
    {"Action", 33126, kHistAction},
    {"Sequence", 33127, kHistSequence},
    {"Start Date", 33128, kHistStartDate},
    {"Start Time", 33129, kHistStartTime},
    {"End Date", 33132, kHistEndDate},
    {"End Time", 33133, kHistEndTime},
    {"Duration", 33134, kHistDuration},
    {"Distance", 33167, kHistDistance},
    {"Speed", 33168, kHistSpeed},
    {"First Fix", 33135, kHistFirstFix},
    {"Last Fix", 33136, kHistLastFix},
    {"Offsets", 33170, kHistStartMP},
    {"Template Db", 33137, kHistTemplateDb},
    {"Storage Db", 33138, kHistStorageDb},
    {"DTM File", 33140, kHistDtmFile},
    {"Sounding Grid", 33141, kHistSoundingGrid},
    {"User", 33169, kHistUser},
    {"Comment", 33146, kHistComment},
};
} // namespace

// The caller sets m_strComment, calls OnInitDialog, runs the dialog and reads m_strComment back
// after Accepted. On Cancel the string keeps its old value. There is no layout object; resizeEvent
// places the children.
CDiaEditComment::CDiaEditComment(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Comment"));
    setMinimumSize(296, 125);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("1462"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaEditComment::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDiaEditComment::reject);
    resize(360, 140);
}

void CDiaEditComment::OnInitDialog()
{
    m_edit->setPlainText(QString::fromUtf8(m_strComment.GetString()));
}

void CDiaEditComment::accept()
{
    // Stored as UTF-8, matching the fromUtf8 call in OnInitDialog, so text beyond ASCII survives
    // the round trip.
    m_strComment = m_edit->toPlainText().toUtf8().constData();
    QDialog::accept();
}

void CDiaEditComment::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The edit stretches; OK and Cancel keep their distance to the right.
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttons"));
    const int bw = buttons ? buttons->sizeHint().width() : 0;
    // The 24 is three gaps of 8: left edge, between edit and buttons, right edge. With a width of
    // 360 and buttons 80 wide, the edit covers 8 to 264 and the buttons start at 272. max() keeps
    // the size from going negative in a very small window.
    m_edit->setGeometry(8, 8, std::max(0, width() - bw - 24), std::max(0, height() - 16));
    if (buttons)
        buttons->setGeometry(width() - bw - 8, 8, bw, buttons->sizeHint().height());
}

CDiaSessionHistory::CDiaSessionHistory(CSetupPageHost& setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("CDiaSessionHistory"));
    setWindowTitle(QStringLiteral("Line History"));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("1460"));
    m_delete = new QPushButton(QStringLiteral("Delete..."), this);
    m_comment = new QPushButton(QStringLiteral("Comment..."), this);
    m_browser = new QPushButton(QStringLiteral("&View in Browser..."), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_showAll = new QCheckBox(QStringLiteral("Show history for all surveyed lines"), this);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them,
    // Delete included.
    for (QPushButton* b : {m_delete, m_comment, m_browser, m_close})
        b->setAutoDefault(false);
    connect(m_delete, &QPushButton::clicked, this, [this]() { DeleteEntries(); });
    connect(m_comment, &QPushButton::clicked, this, [this]() { EditComment(); });
    connect(m_browser, &QPushButton::clicked, this, [this]() { ViewInBrowser(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Uses clicked, which setChecked does not emit, so setting the box in OnInitDialog does not
    // start another Rebuild.
    connect(m_showAll, &QCheckBox::clicked, this, [this](bool on) { OnShowAll(on); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int r, int c) { OnGridClick(r, c); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) {
        if (r >= 1 && c >= 1)
            StoreEditedComments();
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The -1 start values mean no cell; OnGridRClick then leaves the selection as it is.
        int r = -1, c = -1;
        m_grid->CellFromPoint(p, r, c);
        OnGridRClick(r, c);
    });
    // Held as a function object, so the prompt used by EditComment can be replaced. It returns
    // false on Cancel and leaves the passed comment unchanged.
    m_editComment = [this](CString& comment) {
        CDiaEditComment edit(this);
        edit.m_strComment = comment;
        edit.OnInitDialog();
        if (edit.exec() != QDialog::Accepted)
            return false;
        comment = edit.m_strComment;
        return true;
    };
    resize(720, 360);
}

// One hook shared by all instances. While it is empty, RunModal shows the dialog as usual.
std::function<void(CDiaSessionHistory&)>& CDiaSessionHistory::TestRun()
{
    static std::function<void(CDiaSessionHistory&)> run;
    return run;
}

void CDiaSessionHistory::RunModal()
{
    OnInitDialog();
    if (TestRun())
        TestRun()(*this);
    else
        exec();
    // Ends a hooked run, which has no exec() to close the dialog. After exec() the dialog is
    // already hidden, so done() does not store the position a second time.
    done(QDialog::Rejected);
}

// Returns a reference so that callers can change the bits in place. Without linked settings the
// changes go to one static word, shared by all instances and kept until the program ends.
std::uint32_t& CDiaSessionHistory::ColumnWord() const
{
    static std::uint32_t fallback = 0x207FDF;
    return m_setup.Links().planningPageSettings ? m_setup.Links().planningPageSettings->nHistoryColumns : fallback;
}

void CDiaSessionHistory::OnInitDialog()
{
    // With -1 in every field SelectionValid is false, so no command can act before a selection has
    // been read.
    for (int& v : m_rcSelection)
        v = -1;
    Rebuild();
    if (m_setup.Links().planningPageSettings)
    {
        const RECT& r = m_setup.Links().planningPageSettings->rcHistory;
        // An empty or inverted rectangle is ignored and the size set in the constructor stays.
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    m_delete->setEnabled(false);
    m_comment->setEnabled(false);
    m_browser->setEnabled(m_setup.Links().history && m_setup.Links().history->GetCount() > 0);
    m_showAll->setChecked(m_bShowAll);
    // If the dialog opens with all lines shown, the box is ticked and locked. Ticking it by hand
    // later does not lock it.
    m_showAll->setEnabled(!m_bShowAll);
}

void CDiaSessionHistory::done(int result)
{
    // Must run before QDialog::done, which hides the window and would make isVisible() false.
    if (m_setup.Links().planningPageSettings && isVisible())
    {
        const QRect g = geometry();
        // QRect::right() is left + width - 1, while a RECT holds the edge beyond the last pixel.
        // For left 100 and width 720, right() is 819 and 820 is stored, so OnInitDialog gets back
        // 820 - 100 = 720.
        m_setup.Links().planningPageSettings->rcHistory = {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    }
    QDialog::done(result);
}

void CDiaSessionHistory::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int m = 8, bh = 24, bw = 110;
    // Top of the button row. At a height of 360 it is 328, and the grid ends at 320, one margin
    // above.
    const int bottom = height() - m - bh;
    m_grid->setGeometry(m, m, std::max(0, width() - 2 * m), std::max(0, bottom - 2 * m));
    m_browser->setGeometry(m, bottom, bw + 20, bh);
    m_showAll->setGeometry(m + bw + 30, bottom, 260, bh);
    // Close, Comment and Delete are placed from the right edge in steps of margin plus width, 118:
    // at a width of 720 they start at 602, 484 and 366.
    m_close->setGeometry(width() - m - bw, bottom, bw, bh);
    m_comment->setGeometry(width() - 2 * (m + bw), bottom, bw, bh);
    m_delete->setGeometry(width() - 3 * (m + bw), bottom, bw, bh);
    SizeColumns();
}

// Needed whenever the set of columns changes. Grid column c always shows the kind in
// m_aColumns[c], and the other methods rely on that match; FillRows alone changes only the rows.
void CDiaSessionHistory::Rebuild()
{
    m_aColumns = HistoryColumns(ColumnWord());
    m_grid->InitGrid(1, static_cast<int>(m_aColumns.size()), 1, 0, &StateIcons(m_setup), true);
    m_grid->EnableCellTips(true);
    for (size_t c = 0; c < m_aColumns.size(); ++c)
    {
        const int col = static_cast<int>(c);
        m_grid->SetItemText(0, col, QString::fromUtf8(HistoryHeaderText(m_aColumns[c]).GetString()));
        const int image = HistoryHeaderImage(m_aColumns[c]);
        CGridCellBase* cell = m_grid->GetCell(0, col);
        cell->SetImage(image);
        cell->SetFormat(kHistoryCellFormat | (image >= 0 ? DT_CENTER : DT_LEFT));
    }
    FillRows();
}

void CDiaSessionHistory::FillRows()
{
    const CSession* session = m_setup.Links().session;
    const SessionHistory::CHistory* history = m_setup.Links().history;
    m_grid->SetRedraw(false);
    // Leaves just the header row, which is also the final state when no session or history is
    // linked.
    m_grid->SetRowCount(1);
    if (session && history)
    {
        const std::vector<sHistoryRow> rows = BuildHistoryRows(*session, *history, m_aLines, m_bShowAll);
        m_grid->SetRowCount(static_cast<int>(rows.size()) + 1);
        const GridColour info = m_grid->GetSysColor(COLOR_INFOBK), text = m_grid->GetSysColor(COLOR_WINDOWTEXT);
        const GridColour lineColour = m_grid->GetSysColor(COLOR_BTNSHADOW);
        const int separatorHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent) / 2;
        SessionHistory::CLineHistory lh;
        // Remembers whose history lh holds, so a run of rows for one line loads it once. r.entry
        // indexes lh.Entries and is valid only for that line.
        int loaded = -1;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const int row = static_cast<int>(i) + 1;
            const sHistoryRow& r = rows[i];
            if (r.IsSeparator())
            {
                m_grid->SetRowHeight(row, separatorHeight);
                for (int c = 0; c < m_grid->GetColumnCount(); ++c)
                {
                    CGridCellBase* cell = m_grid->GetCell(row, c);
                    cell->SetText(QString());
                    // RowEntry reads this value as -1, so separators are passed over by editing
                    // and deleting.
                    cell->SetItemData(0xFFFFFFFFu);
                    cell->SetBackClr(lineColour);
                    cell->SetState(cell->GetState() | GVIS_READONLY);
                }
                continue;
            }
            const CSurveyLine* line = session->GetLine(r.line);
            if (loaded != r.line)
            {
                history->GetLineHistory(line, lh);
                loaded = r.line;
            }
            const SessionHistory::CMetaData& entry = lh.Entries[static_cast<size_t>(r.entry)];
            for (size_t c = 0; c < m_aColumns.size(); ++c)
            {
                const int kind = m_aColumns[c];
                CGridCellBase* cell = m_grid->GetCell(row, static_cast<int>(c));
                const CString t = HistoryCellText(m_setup, *line, entry, kind);
                cell->SetText(QString::fromUtf8(t.GetString()));
                cell->SetFormat(kHistoryCellFormat | (t == "n/a" ? DT_CENTER : DT_LEFT));
                // These two numbers are the only link from a grid row back to the history.
                // RowEntry needs both, so the line name and action columns must be present for a
                // row to be resolved.
                cell->SetItemData(kind == kHistLineName ? static_cast<std::uint32_t>(r.line)
                                  : kind == kHistAction ? static_cast<std::uint32_t>(r.entry)
                                                        : 0u);
                if (kind == kHistLineName)
                    cell->SetImage(line->GetLineType());
                std::uint32_t state = cell->GetState() | GVIS_READONLY;
                if (kind == kHistAction)
                {
                    const std::int32_t bc = SessionHistory::GetActionBackColor(entry.Action);
                    const std::int32_t tc = SessionHistory::GetActionTextColor(entry.Action);
                    // A negative colour means the action has none of its own, and the normal
                    // window colours are used.
                    cell->SetBackClr(bc < 0 ? m_grid->GetSysColor(COLOR_WINDOW) : static_cast<GridColour>(bc));
                    cell->SetTextClr(tc < 0 ? text : static_cast<GridColour>(tc));
                }
                else if (kind == kHistComment)
                {
                    // The comment is the one column that can be edited in place;
                    // StoreEditedComments later picks up the text.
                    state &= ~GVIS_READONLY;
                    cell->SetBackClr(kGridClrDefault);
                    cell->SetTextClr(kGridClrDefault);
                }
                else
                {
                    cell->SetBackClr(info);
                    cell->SetTextClr(t == "n/a" ? 0xC0C0C0 : text);
                }
                // Filling a cell must not count as a user edit, because StoreEditedComments writes
                // back every comment cell that carries this flag.
                cell->SetState(state & ~GVIS_MODIFIED);
            }
        }
    }
    m_grid->SetRedraw(true);
    SizeColumns();
    m_grid->update();
}

void CDiaSessionHistory::SizeColumns()
{
    // A resize can arrive before Rebuild has created any columns.
    if (m_grid->GetRowCount() == 0 || m_grid->GetColumnCount() == 0)
        return;
    if (m_grid->GetRowCount() == 1 || (ColumnWord() & kHistoryFitColumns))
    {
        m_grid->AutoSizeColumn(0);
        StretchColumns({m_grid}, 1);
    }
    else
        for (int c = 0; c < m_grid->GetColumnCount(); ++c)
            m_grid->AutoSizeColumn(c);
}

// The order is first row, first column, last row, last column; the loops over the selection use
// elements 0 and 2.
void CDiaSessionHistory::ReadSelection()
{
    m_grid->GetSelectedRange(m_rcSelection[0], m_rcSelection[1], m_rcSelection[2], m_rcSelection[3]);
}

bool CDiaSessionHistory::SelectionValid() const
{
    return m_rcSelection[0] >= 0 && m_rcSelection[1] >= 0 && m_rcSelection[2] >= m_rcSelection[0] &&
           m_rcSelection[3] >= m_rcSelection[1];
}

void CDiaSessionHistory::UpdateButtons()
{
    m_delete->setEnabled(SelectionValid());
    m_comment->setEnabled(SelectionValid());
}

// Finds the line and entry numbers that FillRows stored in a data row. True also guarantees a
// linked session and an existing line, so callers use both without further tests. Row 0 holds
// headers and no such numbers, which is why callers start at row 1.
bool CDiaSessionHistory::RowEntry(int row, int& line, int& entry) const
{
    line = entry = -1;
    for (size_t c = 0; c < m_aColumns.size(); ++c)
    {
        const CGridCellBase* cell = m_grid->GetCell(row, static_cast<int>(c));
        if (!cell)
            return false;
        if (m_aColumns[c] == kHistLineName)
            line = static_cast<int>(cell->GetItemData());
        else if (m_aColumns[c] == kHistAction)
            entry = static_cast<int>(cell->GetItemData());
    }
    return line >= 0 && entry >= 0 && m_setup.Links().session && m_setup.Links().session->GetLine(line);
}

// Run after the history has changed. Focus is cleared before the rows are replaced, and the
// selection is read again afterwards so that the buttons match the new rows.
void CDiaSessionHistory::Refill()
{
    m_bChanged = true;
    m_grid->ClearFocus(true);
    FillRows();
    ReadSelection();
    UpdateButtons();
}

// Gives all selected entries one and the same comment. The prompt appears once, filled with the
// comment of the first row that resolves, and cancelling it returns before anything has been
// written.
void CDiaSessionHistory::EditComment()
{
    if (!SelectionValid() || !m_setup.Links().history)
        return;
    bool asked = false, changed = false;
    CString comment;
    for (int r = std::max(1, m_rcSelection[0]); r <= m_rcSelection[2]; ++r)
    {
        int line = -1, entry = -1;
        // The stored range is only a bounding box, so each row is also checked for being selected.
        if (!m_grid->IsCellSelected(r, 0) || !RowEntry(r, line, entry))
            continue;
        const CSurveyLine* l = m_setup.Links().session->GetLine(line);
        SessionHistory::CLineHistory lh;
        if (!m_setup.Links().history->GetLineHistory(l, lh))
            continue;
        if (!asked)
        {
            comment = lh.Entries[static_cast<size_t>(entry)].Comment;
            if (!m_editComment(comment))
                return;
            asked = true;
        }
        // The call stands left of || so that it still runs once changed is true; the other way
        // round, only the rows up to the first change would be written.
        changed = SetHistoryComment(*m_setup.Links().history, l, entry, comment) || changed;
    }
    // Waits until the loop is done, since Refill replaces the rows and the selection the loop
    // reads.
    if (changed)
        Refill();
}

void CDiaSessionHistory::DeleteEntries()
{
    if (!SelectionValid() || !m_setup.Links().history)
        return;
    const char* question = m_rcSelection[0] == m_rcSelection[2]
                               ? "Are you sure to remove this event from the line history?"
                               : "Are you sure to remove the selected events from the line history?";
    if (PageMessage(m_setup, question, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    bool removed = false;
    // From the last row up, so that a removal does not shift rows still to come.
    for (int r = m_rcSelection[2]; r >= std::max(1, m_rcSelection[0]); --r)
    {
        int line = -1, entry = -1;
        // The grid is not refilled during the loop, so the entry numbers read here date from
        // before the first removal. RemoveEntry stands left of || so that it runs for each
        // selected row.
        if (m_grid->IsCellSelected(r, 0) && RowEntry(r, line, entry))
            removed = m_setup.Links().history->RemoveEntry(m_setup.Links().session->GetLine(line), entry) || removed;
    }
    if (removed)
        Refill();
}

// Runs after an in-place edit and looks for comment cells marked as modified. The grid already
// shows the new text, so only the history is updated and the rows are not filled again.
void CDiaSessionHistory::StoreEditedComments()
{
    const int commentCol = [&] {
        for (size_t c = 0; c < m_aColumns.size(); ++c)
            if (m_aColumns[c] == kHistComment)
                return static_cast<int>(c);
        return -1;
    }();
    if (commentCol < 0 || !m_setup.Links().history)
        return;
    for (int r = 1; r < m_grid->GetRowCount(); ++r)
    {
        CGridCellBase* cell = m_grid->GetCell(r, commentCol);
        int line = -1, entry = -1;
        if (!(cell->GetState() & GVIS_MODIFIED) || !RowEntry(r, line, entry))
            continue;
        // The caller refreshes from the changed history as after the dialog's commands.
        if (SetHistoryComment(*m_setup.Links().history, m_setup.Links().session->GetLine(line), entry,
                              CString(cell->GetText().toUtf8().constData())))
            m_bChanged = true;
    }
    // Without this reset, the next edit would write the same comments again.
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        for (int c = 0; c < m_grid->GetColumnCount(); ++c)
            if (CGridCellBase* cell = m_grid->GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

void CDiaSessionHistory::ViewInBrowser()
{
    if (!m_setup.Links().history || m_setup.Links().history->GetCount() == 0)
        return;
    CWaitCursor wait;
    CSessionHistoryXml xml;
    // The history has to be assigned before Rebuild, and Rebuild has to run before the result is
    // shown.
    xml = *m_setup.Links().history;
    xml.Rebuild();
    xml.ShowInBrowser(true);
}

void CDiaSessionHistory::OnShowAll(bool checked)
{
    m_bShowAll = checked;
    Rebuild();
}

void CDiaSessionHistory::OnCommand(unsigned id)
{
    switch (id)
    {
    case kCmdEditComment: EditComment(); return;
    case kCmdDelete: DeleteEntries(); return;
    case kCmdViewInBrowser: ViewInBrowser(); return;
    case kCmdAutoSize:
        // Auto size and fit are the two states of one bit. ColumnWord returns a reference, so the
        // choice is kept for the next SizeColumns, which also runs on every resize.
        ColumnWord() &= ~kHistoryFitColumns;
        SizeColumns();
        return;
    case kCmdFitColumns:
        ColumnWord() |= kHistoryFitColumns;
        SizeColumns();
        return;
    default: break;
    }
    for (const sColumnItem& item : kColumnItems)
        if (item.id == id)
        {
            ToggleFlags(ColumnWord(), HistoryColumnBit(item.kind));
            // Showing or hiding a column changes the column count, so refilling the rows would not
            // be enough.
            Rebuild();
            return;
        }
}

void CDiaSessionHistory::OnGridClick(int row, int col)
{
    // A click outside the cells drops the focus first, so that the selection read next reflects
    // it.
    if (row < 0 || col < 0)
        m_grid->ClearFocus(true);
    ReadSelection();
    UpdateButtons();
}

void CDiaSessionHistory::OnGridRClick(int row, int col)
{
    // A right click inside the selected rows keeps them; elsewhere it selects the clicked row
    // alone. With rows 2 to 4 selected, a click on row 3 keeps all three, while one on row 6
    // selects just row 6.
    if (row >= 1 && col >= 0 && !(SelectionValid() && row >= m_rcSelection[0] && row <= m_rcSelection[2]))
    {
        m_grid->SetFocusCell(row, col);
        m_grid->SetSelectedRange(row, 0, row, m_grid->GetColumnCount() - 1);
    }
    ReadSelection();
    UpdateButtons();
    const std::uint32_t bits = ColumnWord();
    QMenu menu;
    AddCommand(menu, "Edit Comment...", kCmdEditComment, SelectionValid());
    AddCommand(menu, "Delete...", kCmdDelete, SelectionValid());
    AddCommand(menu, "View in Browser...", kCmdViewInBrowser,
               m_setup.Links().history && m_setup.Links().history->GetCount() > 0);
    QMenu* layout = menu.addMenu(QStringLiteral("Layout"));
    QMenu* columns = layout->addMenu(QStringLiteral("Columns"));
    for (const sColumnItem& item : kColumnItems)
        AddCommand(*columns, item.text, item.id, true, (bits & HistoryColumnBit(item.kind)) ? 1 : 0);
    AddCommand(*layout, "Auto Size Each Column", kCmdAutoSize, true, (bits & kHistoryFitColumns) ? 0 : 1);
    AddCommand(*layout, "Fit Columns To Fit", kCmdFitColumns, true, (bits & kHistoryFitColumns) ? 1 : 0);
    // A result of 0 means nothing was picked, so no command may use 0 as its id.
    if (const unsigned id = TrackPageMenu(m_setup, menu))
        OnCommand(id);
}
} // namespace Rux::SessionSetup
