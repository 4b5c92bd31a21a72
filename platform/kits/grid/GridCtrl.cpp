/*
 * Runs a scrolling cell grid on one viewport: it keeps the cell objects, row heights and column
 * widths, paints the cells itself and routes mouse, wheel and key input to them. Changes to counts
 * or sizes mark a cached table of running offsets dirty; hit testing, painting and scroll ranges
 * read positions from that table after rebuilding it. An edit runs from EditCell through the
 * cell's Edit to OpenEditor, and ends in EndEditing, which lets the cell take the text, signals
 * the end and may move the focus. Structural changes end an open edit first, while its cell still
 * exists. Text and width changes also queue one deferred pass that widens columns to their
 * content.
 */
#include "platform/kits/grid/GridCtrl.h"

#include "platform/kits/grid/GridAccessible.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

// The default row height is set before SetRowCount, which gives it to the new rows. The fixed
// counts come last because they mark existing cells; a fixed count larger than the plain count
// enlarges the grid, so 2 rows with 3 fixed rows give 3 rows.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    GridAcc::InstallFactory();
    // With this attribute Qt does not erase the viewport before a paint event, so PaintTo has to
    // fill the whole area it is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    m_nDefRowHeight = fontMetrics().height() + 6;
    SetColumnCount(cols);
    SetRowCount(rows);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

// An edit still open here is dropped, not committed: the cell's EndEdit is not called and no end
// signal is sent.
CGridCtrl::~CGridCtrl()
{
    if (m_editor)
    {
        m_editor->removeEventFilter(this);
        delete m_editor;
    }
}

// ---- size --------------------------------------------------------------------

std::unique_ptr<CGridCellBase> CGridCtrl::NewCell(int row, int col) const
{
    // A new cell has to start with the right fixed flag, since the fixed-count setters refresh the
    // flags just when those counts change.
    auto c = CGridCell::Create();
    if (IsCellFixed(row, col))
        c->SetState(GVIS_FIXED);
    return c;
}

// Refuses a count below the fixed rows. Rows that stay keep their cells and heights; added rows
// get plain cells and the default height. Shrinking destroys the cells of the cut rows, so
// pointers from GetCell to them are dead afterwards.
bool CGridCtrl::SetRowCount(int n)
{
    if (n < 0 || n < m_nFixedRows)
        return false;
    // The edited cell may be in a row about to go, so its text is taken over while the cell still
    // exists.
    if (m_editor)
        EndEditing(0);
    int old = GetRowCount();
    m_cells.resize(static_cast<std::size_t>(n));
    m_rowHeights.resize(static_cast<std::size_t>(n), m_nDefRowHeight);
    for (int r = old; r < n; ++r)
    {
        auto& row = m_cells[static_cast<std::size_t>(r)];
        row.reserve(static_cast<std::size_t>(m_nCols));
        for (int c = 0; c < m_nCols; ++c)
            row.push_back(NewCell(r, c));
    }
    // The focus is a pair: when its row is gone both parts become -1, which MoveFocus reads as no
    // focus. No focusCellChanged is sent here.
    if (m_nFocusRow >= n)
        m_nFocusRow = m_nFocusCol = -1;
    // The flag must be set before UpdateScrollBars, which would otherwise compute its ranges from
    // the old offsets.
    m_bOffsetsDirty = true;
    UpdateScrollBars();
    if (m_bRedraw)
        viewport()->update();
    ScheduleContentFit();
    return true;
}

// The column counterpart of SetRowCount. Cells are stored by row, so every row is resized and its
// new slots filled at once; the other methods use a valid position's cell without a null check.
bool CGridCtrl::SetColumnCount(int n)
{
    if (n < 0 || n < m_nFixedCols)
        return false;
    if (m_editor)
        EndEditing(0);
    for (int r = 0; r < GetRowCount(); ++r)
    {
        auto& row = m_cells[static_cast<std::size_t>(r)];
        int old = static_cast<int>(row.size());
        row.resize(static_cast<std::size_t>(n));
        for (int c = old; c < n; ++c)
            row[static_cast<std::size_t>(c)] = NewCell(r, c);
    }
    m_nCols = n;
    m_colWidths.resize(static_cast<std::size_t>(n), m_nDefColWidth);
    if (m_nFocusCol >= n)
        m_nFocusRow = m_nFocusCol = -1;
    m_bOffsetsDirty = true;
    UpdateScrollBars();
    if (m_bRedraw)
        viewport()->update();
    ScheduleContentFit();
    return true;
}

// Grows the grid when more fixed rows are asked for than exist, then brings the GVIS_FIXED bit of
// each cell in line with the new count. The other state bits are kept.
bool CGridCtrl::SetFixedRowCount(int n)
{
    if (n < 0)
        return false;
    if (n > GetRowCount() && !SetRowCount(n))
        return false;
    m_nFixedRows = n;
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < m_nCols; ++c)
        {
            // Painting asks the cell's own flag while the mouse code asks IsCellFixed, so the two
            // must agree or a header would be drawn as data. Fixed columns count here too: a cell
            // outside the fixed rows may still be fixed.
            auto* cell = GetCell(r, c);
            cell->SetState(IsCellFixed(r, c) ? (cell->GetState() | GVIS_FIXED) : (cell->GetState() & ~GVIS_FIXED));
        }
    UpdateScrollBars();
    viewport()->update();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int n)
{
    if (n < 0)
        return false;
    if (n > m_nCols && !SetColumnCount(n))
        return false;
    m_nFixedCols = n;
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < m_nCols; ++c)
        {
            auto* cell = GetCell(r, c);
            cell->SetState(IsCellFixed(r, c) ? (cell->GetState() | GVIS_FIXED) : (cell->GetState() & ~GVIS_FIXED));
        }
    UpdateScrollBars();
    viewport()->update();
    return true;
}

// Drops rows, columns and fixed counts together. The offset tables then rebuild to a single 0, so
// index 0 for the fixed bands and back() for the total stay valid in an empty grid.
bool CGridCtrl::DeleteAllItems()
{
    if (m_editor)
        EndEditing(0);
    m_cells.clear();
    m_rowHeights.clear();
    m_colWidths.clear();
    m_nCols = m_nFixedRows = m_nFixedCols = 0;
    m_nFocusRow = m_nFocusCol = -1;
    ClearSelection();
    m_bOffsetsDirty = true;
    UpdateScrollBars();
    if (m_bRedraw)
        viewport()->update();
    return true;
}

// ---- cells -------------------------------------------------------------------

CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

// Swaps the cell object at a position for one made by the factory. The old cell is destroyed, so a
// pointer fetched earlier with GetCell must not be used after this call. A factory that returns
// null leaves the old cell in place.
bool CGridCtrl::SetCellType(int row, int col, GridCellFactory factory)
{
    if (!IsValid(row, col) || !factory)
        return false;
    // The open editor belongs to the cell being replaced, so the edit is cancelled and what was
    // typed is discarded.
    if (m_editor && m_editRow == row && m_editCol == col)
        EndEditing(Qt::Key_Escape);
    auto fresh = factory();
    if (!fresh)
        return false;
    auto& slot = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // The attributes must be copied while the slot still holds the old cell; the next assignment
    // destroys it.
    fresh->CopyCommon(*slot);
    slot = std::move(fresh);
    RedrawCell(row, col);
    ScheduleContentFit();
    return true;
}

bool CGridCtrl::SetItemText(int row, int col, const QString& text)
{
    auto* c = GetCell(row, col);
    if (!c)
        return false;
    c->SetText(text);
    RedrawCell(row, col);
    ScheduleContentFit();
    return true;
}

QString CGridCtrl::GetItemText(int row, int col) const
{
    auto* c = GetCell(row, col);
    return c ? c->GetText() : QString();
}

bool CGridCtrl::SetItemImage(int row, int col, int image)
{
    auto* c = GetCell(row, col);
    if (!c)
        return false;
    c->SetImage(image);
    RedrawCell(row, col);
    return true;
}

// Does nothing while redraw is off, as SetRedraw(true) repaints the whole viewport. A position
// such as (-1, -1) gives an empty rectangle and is skipped, so callers may pass a focus that is
// not set.
void CGridCtrl::RedrawCell(int row, int col)
{
    if (!m_bRedraw)
        return;
    QRect r = GetCellRect(row, col);
    if (!r.isEmpty())
        viewport()->update(r);
}

// ---- geometry ----------------------------------------------------------------

void CGridCtrl::RebuildOffsets() const
{
    if (!m_bOffsetsDirty)
        return;
    m_rowTop.assign(m_rowHeights.size() + 1, 0);
    for (std::size_t i = 0; i < m_rowHeights.size(); ++i)
        m_rowTop[i + 1] = m_rowTop[i] + m_rowHeights[i];
    m_colLeft.assign(m_colWidths.size() + 1, 0);
    for (std::size_t i = 0; i < m_colWidths.size(); ++i)
        m_colLeft[i + 1] = m_colLeft[i] + m_colWidths[i];
    m_bOffsetsDirty = false;
}

int CGridCtrl::FixedHeight() const
{
    RebuildOffsets();
    return m_rowTop[static_cast<std::size_t>(m_nFixedRows)];
}

int CGridCtrl::FixedWidth() const
{
    RebuildOffsets();
    return m_colLeft[static_cast<std::size_t>(m_nFixedCols)];
}

int CGridCtrl::GetVirtualHeight() const
{
    RebuildOffsets();
    return m_rowTop.back();
}

int CGridCtrl::GetVirtualWidth() const
{
    RebuildOffsets();
    return m_colLeft.back();
}

// Finds the last row whose top is not below y, with y in unscrolled grid coordinates. With tops 0,
// 20, 50, 70, y = 20 gives row 1. Rows of height 0 are stepped over: with tops 0, 20, 20, 40, y =
// 20 gives row 2. The result is -1 for a negative y and the row count at or past the end, so
// callers must check or clamp it.
int CGridCtrl::RowAtY(int y) const
{
    RebuildOffsets();
    auto it = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), y);
    return static_cast<int>(it - m_rowTop.begin()) - 1;
}

int CGridCtrl::ColAtX(int x) const
{
    RebuildOffsets();
    auto it = std::upper_bound(m_colLeft.begin(), m_colLeft.end(), x);
    return static_cast<int>(it - m_colLeft.begin()) - 1;
}

bool CGridCtrl::SetRowHeight(int row, int h)
{
    if (row < 0 || row >= GetRowCount() || h < 0)
        return false;
    m_rowHeights[static_cast<std::size_t>(row)] = h;
    m_bOffsetsDirty = true;
    UpdateScrollBars();
    if (m_bRedraw)
        viewport()->update();
    return true;
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rowHeights[static_cast<std::size_t>(row)] : -1;
}

// A width of 0 hides the column, and the content fit leaves it hidden. With auto fit on, a width
// above 0 but below the content does not last: set to 40 with content of 60, the column is back at
// 60 after the queued pass.
bool CGridCtrl::SetColumnWidth(int col, int w)
{
    if (col < 0 || col >= m_nCols || w < 0)
        return false;
    m_colWidths[static_cast<std::size_t>(col)] = w;
    m_bOffsetsDirty = true;
    UpdateScrollBars();
    if (m_bRedraw)
        viewport()->update();
    if (!m_bFitting)
    {
        // Remembers the view width these columns were sized for, so the next resize can tell
        // whether they filled it.
        m_nLastViewWidth = viewport()->width();
        ScheduleContentFit();
    }
    return true;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_nCols ? m_colWidths[static_cast<std::size_t>(col)] : -1;
}

// Gives the cell's rectangle in viewport coordinates, empty for an invalid position. Fixed rows
// and columns ignore the scroll position on their own axis, so a header row still moves sideways.
// The rectangle may lie outside the viewport or under a fixed band; PaintTo clips for that.
QRect CGridCtrl::GetCellRect(int row, int col) const
{
    if (!IsValid(row, col))
        return {};
    RebuildOffsets();
    int x = m_colLeft[static_cast<std::size_t>(col)];
    int y = m_rowTop[static_cast<std::size_t>(row)];
    if (col >= m_nFixedCols)
        x -= horizontalScrollBar()->value();
    if (row >= m_nFixedRows)
        y -= verticalScrollBar()->value();
    return QRect(x, y, m_colWidths[static_cast<std::size_t>(col)], m_rowHeights[static_cast<std::size_t>(row)]);
}

// The reverse of GetCellRect: the scroll value is added for points outside the fixed bands. With a
// fixed height of 20 and a scroll value of 40, y = 10 stays 10 and hits a header, while y = 30
// becomes 70. On a false result row and col may be unset or out of range.
bool CGridCtrl::CellFromPoint(QPoint pt, int& row, int& col) const
{
    int fh = FixedHeight(), fw = FixedWidth();
    int vy = pt.y() < fh ? pt.y() : pt.y() + verticalScrollBar()->value();
    int vx = pt.x() < fw ? pt.x() : pt.x() + horizontalScrollBar()->value();
    if (pt.x() < 0 || pt.y() < 0)
        return false;
    row = RowAtY(vy);
    col = ColAtX(vx);
    return IsValid(row, col);
}

// Measures the cells of the whole column, fixed ones included, so the cost grows with the row
// count.
int CGridCtrl::GetColumnContentWidth(int col) const
{
    if (col < 0 || col >= m_nCols)
        return 0;
    // GetCellExtent takes a non-const grid, hence the cast in a const method.
    auto& self = const_cast<CGridCtrl&>(*this);
    int w = 0;
    for (int r = 0; r < GetRowCount(); ++r)
        w = std::max(w, GetCell(r, col)->GetCellExtent(self).width());
    return w;
}

// Unlike the content fit, this can also make a column narrower. A column without rows measures 0
// and so becomes hidden.
bool CGridCtrl::AutoSizeColumn(int col)
{
    if (col < 0 || col >= m_nCols)
        return false;
    return SetColumnWidth(col, GetColumnContentWidth(col));
}

// One pixel of difference still counts as filling the view.
bool CGridCtrl::FillsView(int viewWidth) const
{
    return viewWidth > 0 && m_nCols > 0 && std::abs(GetVirtualWidth() - viewWidth) <= 1;
}

// Merges a burst of changes into one pass: while a fit is pending, further calls return at once,
// so filling 1000 cells in a row queues one measurement. The pass runs from the event loop, so new
// widths do not show directly after SetItemText.
void CGridCtrl::ScheduleContentFit()
{
    if (m_bFitPending || !m_bAutoFit)
        return;
    m_bFitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // Cleared before the fit, so a change made during it can queue another pass. With
            // redraw off the pass is dropped; SetRedraw(true) queues a new one.
            m_bFitPending = false;
            if (m_bRedraw && m_bAutoFit)
                FitColumnsToContent();
        },
        Qt::QueuedConnection);
}

// Widens columns that are narrower than their content and leaves hidden ones alone. If the columns
// filled the view before, the last shown one gives back what it can spare. Example: view 300,
// widths 100, 100, 100, and the first needs 130. The sum becomes 330; the last column needs 60, so
// it can give 40, gives 30, and the sum is 300 again.
void CGridCtrl::FitColumnsToContent()
{
    if (m_nCols <= 0 || m_bFitting)
        return;
    // Blocks a nested fit, and keeps SetColumnWidth from queueing another one while this runs.
    m_bFitting = true;
    const int view = viewport()->width();
    // Must be asked before the widths change, as it decides whether the last column has to give
    // way afterwards.
    const bool filled = FillsView(view);
    int last = -1;
    bool changed = false;
    for (int c = 0; c < m_nCols; ++c)
    {
        int& w = m_colWidths[static_cast<std::size_t>(c)];
        if (w <= 0)
            continue;
        last = c;
        const int content = GetColumnContentWidth(c);
        if (w < content)
        {
            w = content;
            changed = true;
        }
    }
    if (changed)
    {
        m_bOffsetsDirty = true;
        // Columns that filled the view keep to it where the last one has
        // room to give.
        if (filled && last >= 0)
        {
            int& w = m_colWidths[static_cast<std::size_t>(last)];
            const int room = w - GetColumnContentWidth(last);
            // Reading the virtual width rebuilds the offsets and clears the dirty flag, so the
            // flag is set again after the last column shrinks.
            const int excess = GetVirtualWidth() - view;
            if (excess > 0 && room > 0)
            {
                w -= std::min(room, excess);
                m_bOffsetsDirty = true;
            }
        }
        UpdateScrollBars();
        if (m_bRedraw)
            viewport()->update();
    }
    m_nLastViewWidth = view;
    m_bFitting = false;
}

// Shares spare view width among the columns and does nothing when they already fill or exceed the
// view. The division remainder goes to the last column: 10 spare pixels over 3 columns add 3, 3
// and 4.
void CGridCtrl::ExpandColumnsToFit()
{
    if (m_nCols <= 0)
        return;
    int free = viewport()->width() - GetVirtualWidth();
    if (free <= 0)
        return;
    int each = free / m_nCols;
    for (int c = 0; c < m_nCols; ++c)
        m_colWidths[static_cast<std::size_t>(c)] += each + (c == m_nCols - 1 ? free - each * m_nCols : 0);
    m_nLastViewWidth = viewport()->width();
    m_bOffsetsDirty = true;
    UpdateScrollBars();
    if (m_bRedraw)
        viewport()->update();
}

// Scrolls by the least amount that brings the cell into view; a fixed row or column needs no
// scrolling on its axis. Offsets are taken relative to the fixed band, as scroll value 0 shows the
// first scrolling row right below it. Example: fixed height 20, view height 100, row from 100 to
// 120. Then top is 80, bottom 100 and span 80, so the value goes from 0 to 20 and the row ends at
// the view's lower edge.
void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!IsValid(row, col))
        return;
    RebuildOffsets();
    if (row >= m_nFixedRows)
    {
        int top = m_rowTop[static_cast<std::size_t>(row)] - FixedHeight();
        int bottom = m_rowTop[static_cast<std::size_t>(row) + 1] - FixedHeight();
        int span = viewport()->height() - FixedHeight();
        auto* sb = verticalScrollBar();
        if (top < sb->value())
            sb->setValue(top);
        else if (bottom > sb->value() + span)
            sb->setValue(bottom - span);
    }
    if (col >= m_nFixedCols)
    {
        int left = m_colLeft[static_cast<std::size_t>(col)] - FixedWidth();
        int right = m_colLeft[static_cast<std::size_t>(col) + 1] - FixedWidth();
        int span = viewport()->width() - FixedWidth();
        auto* sb = horizontalScrollBar();
        if (left < sb->value())
            sb->setValue(left);
        else if (right > sb->value() + span)
            sb->setValue(right - span);
    }
}

// Scroll values are pixels. The range is what does not fit: 500 pixels of rows in a 200 pixel view
// give 0 to 300. A page leaves out the fixed band, which does not scroll. Shrinking a range can
// move the value, which reaches scrollContentsBy and ends an open edit.
void CGridCtrl::UpdateScrollBars()
{
    int vh = viewport()->height(), vw = viewport()->width();
    int h = GetVirtualHeight(), w = GetVirtualWidth();
    verticalScrollBar()->setRange(0, std::max(0, h - vh));
    verticalScrollBar()->setPageStep(std::max(1, vh - FixedHeight()));
    verticalScrollBar()->setSingleStep(std::max(1, m_nDefRowHeight));
    horizontalScrollBar()->setRange(0, std::max(0, w - vw));
    horizontalScrollBar()->setPageStep(std::max(1, vw - FixedWidth()));
    horizontalScrollBar()->setSingleStep(std::max(1, m_nDefColWidth / 4));
}

// ---- switches ----------------------------------------------------------------

void CGridCtrl::SetRedraw(bool on, bool resetScrollBars)
{
    m_bRedraw = on;
    if (on)
    {
        ScheduleContentFit();
        if (resetScrollBars)
        {
            verticalScrollBar()->setValue(0);
            horizontalScrollBar()->setValue(0);
        }
        UpdateScrollBars();
        viewport()->update();
    }
}

void CGridCtrl::SetListMode(bool on)
{
    m_bListMode = on;
    ClearSelection();
}

// An invalid position clears the focus to (-1, -1). The signal is sent just for a real change and
// after the members are set, so a slot that asks the grid sees the new cell.
void CGridCtrl::SetFocusCell(int row, int col)
{
    if (!IsValid(row, col))
    {
        row = col = -1;
    }
    if (row == m_nFocusRow && col == m_nFocusCol)
        return;
    RedrawCell(m_nFocusRow, m_nFocusCol);
    m_nFocusRow = row;
    m_nFocusCol = col;
    RedrawCell(row, col);
    emit focusCellChanged(row, col);
}

void CGridCtrl::ClearSelection()
{
    m_selMinRow = m_selMinCol = m_selMaxRow = m_selMaxCol = -1;
    if (m_bRedraw)
        viewport()->update();
}

// The bounds are inclusive and stored as given: a range whose minimum exceeds its maximum selects
// nothing.
void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol)
{
    m_selMinRow = minRow;
    m_selMinCol = minCol;
    m_selMaxRow = maxRow;
    m_selMaxCol = maxCol;
    if (m_bRedraw)
        viewport()->update();
}

// In list mode the columns of the range are ignored and whole rows count as selected. A minimum
// row of -1 means no selection.
bool CGridCtrl::IsCellSelected(int row, int col) const
{
    if (m_bListMode && m_selMinRow >= 0)
        return row >= m_selMinRow && row <= m_selMaxRow;
    return row >= m_selMinRow && row <= m_selMaxRow && col >= m_selMinCol && col <= m_selMaxCol && m_selMinRow >= 0;
}

GridColour CGridCtrl::DefaultTextClr(const CGridCellBase&) const
{
    return GridColourFromQColor(palette().color(QPalette::Text));
}

GridColour CGridCtrl::DefaultBackClr(const CGridCellBase& cell) const
{
    return GridColourFromQColor(palette().color(cell.IsFixed() ? QPalette::Button : QPalette::Base));
}

// ---- painting ----------------------------------------------------------------

void CGridCtrl::PaintCell(QPainter& p, int row, int col, const QRect& rect)
{
    auto* cell = GetCell(row, col);
    GridColour bk = cell->GetBackClr() == kGridClrDefault ? DefaultBackClr(*cell) : cell->GetBackClr();
    bool sel = !cell->IsFixed() && IsCellSelected(row, col);
    p.fillRect(rect, sel ? palette().color(QPalette::Highlight) : GridColourToQColor(bk));
    cell->Draw(p, rect, *this, row, col);
    if (row == m_nFocusRow && col == m_nFocusCol && !cell->IsFixed())
    {
        p.setPen(QPen(palette().color(QPalette::Text), 1));
        p.setBrush(Qt::NoBrush);
        // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so it is shrunk by one to keep the frame inside the cell.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (m_nGridLines != GVL_NONE)
    {
        p.setPen(palette().color(QPalette::Mid));
        if (m_nGridLines & GVL_HORZ)
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        if (m_nGridLines & GVL_VERT)
            p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    }
}

// Paints the part of the grid inside `area`, in viewport coordinates. The visible cells are found
// from the scroll offsets and painted in four separate regions: scrolling cells, header rows,
// header columns and the corner.
void CGridCtrl::PaintTo(QPainter& p, const QRect& area)
{
    GridColour bk =
        m_crGridBk == kGridClrDefault ? GridColourFromQColor(palette().color(QPalette::Window)) : m_crGridBk;
    p.fillRect(area, GridColourToQColor(bk));
    if (GetRowCount() == 0 || m_nCols == 0)
        return;
    RebuildOffsets();
    p.setFont(font());
    const int fh = FixedHeight(), fw = FixedWidth();
    const int sy = verticalScrollBar()->value(), sx = horizontalScrollBar()->value();
    // Scrolling rows and columns in view, then the fixed bands over them.
    int r0 = std::max(m_nFixedRows, RowAtY(std::max(fh, area.top() + sy)));
    // Below the last row RowAtY returns the row count, so the end is limited to the last real row.
    int r1 = std::min(GetRowCount() - 1, RowAtY(area.bottom() + sy));
    int c0 = std::max(m_nFixedCols, ColAtX(std::max(fw, area.left() + sx)));
    int c1 = std::min(m_nCols - 1, ColAtX(area.right() + sx));
    if (r0 < 0)
        r0 = m_nFixedRows;
    if (c0 < 0)
        c0 = m_nFixedCols;
    // The clip keeps a partly scrolled cell from painting into a fixed band. Hidden cells and
    // cells wholly outside the clip are skipped; an empty range, such as 0 to -1 without fixed
    // rows, runs no loop.
    auto paintRange = [&](int ra, int rb, int ca, int cb, const QRect& clip) {
        if (clip.isEmpty())
            return;
        p.save();
        p.setClipRect(clip);
        for (int r = ra; r <= rb; ++r)
            for (int c = ca; c <= cb; ++c)
            {
                QRect rc = GetCellRect(r, c);
                if (rc.width() > 0 && rc.height() > 0 && rc.intersects(clip))
                    PaintCell(p, r, c, rc);
            }
        p.restore();
    };
    QRect vp = area;
    paintRange(r0, r1, c0, c1, vp.intersected(QRect(fw, fh, viewport()->width(), viewport()->height())));
    paintRange(0, m_nFixedRows - 1, c0, c1, vp.intersected(QRect(fw, 0, viewport()->width(), fh)));
    paintRange(r0, r1, 0, m_nFixedCols - 1, vp.intersected(QRect(0, fh, fw, viewport()->height())));
    paintRange(0, m_nFixedRows - 1, 0, m_nFixedCols - 1, vp.intersected(QRect(0, 0, fw, fh)));
}

void CGridCtrl::paintEvent(QPaintEvent* e)
{
    if (!m_bRedraw)
        return;
    QPainter p(viewport());
    PaintTo(p, e->rect());
}

void CGridCtrl::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Columns that filled the view before keep filling it: the last shown
    // column takes the difference (never below its content).
    const int view = viewport()->width();
    // The test uses the previous view width, as the question is whether the columns filled the
    // view before this resize.
    if (m_bAutoFit && m_nLastViewWidth > 0 && view > 0 && view != m_nLastViewWidth && FillsView(m_nLastViewWidth))
    {
        for (int c = m_nCols - 1; c >= 0; --c)
        {
            int& w = m_colWidths[static_cast<std::size_t>(c)];
            if (w <= 0)
                continue;
            // With a last column of 100 and content of 70, a view going from 300 to 340 gives 140;
            // going to 250 would give 50, so the column stops at 70.
            w = std::max(GetColumnContentWidth(c), w + view - m_nLastViewWidth);
            m_bOffsetsDirty = true;
            break;
        }
    }
    // A view width of 0 is not remembered, so after a collapse the next resize still compares with
    // the last real width.
    if (view > 0)
        m_nLastViewWidth = view;
    UpdateScrollBars();
}

void CGridCtrl::showEvent(QShowEvent* e)
{
    QAbstractScrollArea::showEvent(e);
    ScheduleContentFit();
}

// The editor is placed once, when it opens, and would stay behind while its cell moves, so
// scrolling commits the edit.
void CGridCtrl::scrollContentsBy(int, int)
{
    if (m_editor)
        EndEditing(0);
    if (m_bRedraw)
        viewport()->update();
}

void CGridCtrl::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange)
        viewport()->update();
}

// ---- editing -----------------------------------------------------------------

bool CGridCtrl::EditCell(int row, int col, QChar key, QPoint point)
{
    if (!m_bEditable || !IsValid(row, col) || IsCellFixed(row, col))
        return false;
    if (m_editor)
        EndEditing(0);
    // Scrolling comes before the cell opens its editor: it ends a running edit, and the rectangle
    // passed to Edit must be the one after the scroll.
    EnsureVisible(row, col);
    SetFocusCell(row, col);
    return GetCell(row, col)->Edit(*this, row, col, GetCellRect(row, col), point, key);
}

// Takes over the editor: it becomes a child of the viewport and is deleted by EndEditing or the
// destructor. The caller must not delete it.
void CGridCtrl::OpenEditor(QWidget* editor, int row, int col)
{
    if (m_editor)
        EndEditing(0);
    m_editor = editor;
    m_editRow = row;
    m_editCol = col;
    editor->setParent(viewport());
    // One pixel is left free on each side, so the cell's grid lines remain visible around the
    // editor.
    editor->setGeometry(GetCellRect(row, col).adjusted(1, 1, -1, -1));
    editor->installEventFilter(this);
    // Keys and focus changes of a compound editor reach its inner widgets, so those are watched
    // too. Children created after this point are not.
    for (auto* child : editor->findChildren<QWidget*>())
        child->installEventFilter(this);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    emit beginLabelEdit(row, col);
}

// Ends the open edit, if there is one. Escape cancels; another key or 0 lets the cell take the
// editor's text, and the cell is marked modified if it accepts. Tab, Backtab and the arrows then
// move the focus, while Return and 0 leave it where it is.
void CGridCtrl::EndEditing(int key)
{
    if (!m_editor || m_bEnding)
        return;
    // Hiding the editor and moving the focus can send events that lead back here. This flag and
    // the cleared m_editor make such a nested call return.
    m_bEnding = true;
    QWidget* ed = m_editor;
    int row = m_editRow, col = m_editCol;
    m_editor = nullptr;
    ed->removeEventFilter(this);
    for (auto* child : ed->findChildren<QWidget*>())
        child->removeEventFilter(this);
    auto* cell = GetCell(row, col);
    if (cell && key == Qt::Key_Escape)
        cell->CancelEdit(*this, row, col, ed);
    else if (cell && cell->EndEdit(*this, row, col, ed))
        cell->SetState(cell->GetState() | GVIS_MODIFIED);
    ed->hide();
    // This may be running inside an event of the editor itself, so it is deleted later from the
    // event loop and not at once.
    ed->deleteLater();
    setFocus(Qt::OtherFocusReason);
    m_bEnding = false;
    RedrawCell(row, col);
    ScheduleContentFit();
    // Sent after the cell holds its new text and before the focus moves on, so a slot can read the
    // result.
    emit endLabelEdit(row, col, GridKeyToVk(key));
    switch (key)
    {
    case Qt::Key_Tab: MoveFocus(0, 1); break;
    case Qt::Key_Backtab: MoveFocus(0, -1); break;
    case Qt::Key_Up: MoveFocus(-1, 0); break;
    case Qt::Key_Down: MoveFocus(1, 0); break;
    case Qt::Key_Left: MoveFocus(0, -1); break;
    case Qt::Key_Right: MoveFocus(0, 1); break;
    default: break;
    }
}

// Moves the focus by a number of cells, clamped to the scrolling part of the grid, and selects and
// shows the new cell. Without a focus the first scrolling cell gets it, whatever the direction.
// Callers rely on the clamp: with 5 columns, 2 of them fixed, Home from column 4 asks for 4 - 5 =
// -1 and lands on column 2.
void CGridCtrl::MoveFocus(int drow, int dcol)
{
    if (m_nFocusRow < 0)
    {
        if (GetRowCount() > m_nFixedRows && m_nCols > m_nFixedCols)
            SetFocusCell(m_nFixedRows, m_nFixedCols);
        return;
    }
    int r = std::clamp(m_nFocusRow + drow, m_nFixedRows, GetRowCount() - 1);
    int c = std::clamp(m_nFocusCol + dcol, m_nFixedCols, m_nCols - 1);
    SetFocusCell(r, c);
    SetSelectedRange(r, c, r, c);
    EnsureVisible(r, c);
}

// Watches the editor and its inner widgets for keys that end the edit and for loss of focus. Plain
// arrows stay with the editor; with Ctrl they end the edit.
bool CGridCtrl::eventFilter(QObject* o, QEvent* e)
{
    if (m_editor && (o == m_editor || m_editor->isAncestorOf(qobject_cast<QWidget*>(o))))
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
        {
            auto* k = static_cast<QKeyEvent*>(e);
            bool ctrlArrow = (k->modifiers() & Qt::ControlModifier) &&
                             (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Left ||
                              k->key() == Qt::Key_Right || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown);
            bool ends = ctrlArrow || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                        k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
            if (ends)
            {
                if (e->type() == QEvent::ShortcutOverride)
                {
                    // Accepting the override makes Qt deliver the key as a normal press instead of
                    // triggering a shortcut; the edit ends on that press.
                    e->accept();
                    return true;
                }
                // Both Enter keys are reported as Return, so pages have one code to compare with.
                EndEditing(k->key() == Qt::Key_Enter ? Qt::Key_Return : k->key());
                return true;
            }
        }
        else if (e->type() == QEvent::FocusOut)
        {
            auto* f = static_cast<QFocusEvent*>(e);
            // The editor's own popups (a drop-down list, a calendar) are
            // windows of their own but still part of the edit.
            bool inside = false;
            // Walks up from the widget that has the focus now: if it meets the editor, the focus
            // just moved between the editor's own parts and the edit goes on.
            for (QWidget* w = QApplication::focusWidget(); w && !inside; w = w->parentWidget())
                inside = w == m_editor;
            if (f->reason() != Qt::PopupFocusReason && !inside && !QApplication::activePopupWidget())
                EndEditing(0);
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

// ---- mouse and keys ------------------------------------------------------------

void CGridCtrl::mousePressEvent(QMouseEvent* e)
{
    int row, col;
    m_pressRow = m_pressCol = -1;
    if (m_editor)
        EndEditing(0);
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton || !CellFromPoint(e->position().toPoint(), row, col))
        return;
    // A fixed cell is remembered too, so that a click on a header is still signalled on release,
    // but it takes neither focus nor selection.
    m_pressRow = row;
    m_pressCol = col;
    if (IsCellFixed(row, col))
        return;
    // Must be read before SetFocusCell, which would make it true for every press. The release uses
    // it to tell a first click, which selects, from a second one, which edits.
    m_pressWasFocus = row == m_nFocusRow && col == m_nFocusCol;
    SetFocusCell(row, col);
    SetSelectedRange(row, m_bListMode ? 0 : col, row, m_bListMode ? m_nCols - 1 : col);
    GetCell(row, col)->OnMouseDown(*this, row, col, GetCellRect(row, col), e->position().toPoint());
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    int row, col;
    // Press and release on different cells are not a click. Qt sends a double click in place of
    // the second press, so after the first release cleared the pressed cell, the release following
    // a double click is not counted either.
    if (e->button() != Qt::LeftButton || !CellFromPoint(e->position().toPoint(), row, col) || row != m_pressRow ||
        col != m_pressCol)
        return;
    m_pressRow = m_pressCol = -1;
    QPoint pt = e->position().toPoint();
    bool handled = false;
    if (!IsCellFixed(row, col))
        handled = GetCell(row, col)->OnMouseUp(*this, row, col, GetCellRect(row, col), pt);
    emit cellClicked(row, col);
    // A click on the cell that already had the focus starts editing it.
    if (!handled && m_pressWasFocus && !IsCellFixed(row, col))
        EditCell(row, col, {}, pt);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    int row, col;
    if (e->button() != Qt::LeftButton || !CellFromPoint(e->position().toPoint(), row, col) || IsCellFixed(row, col))
        return;
    QPoint pt = e->position().toPoint();
    emit cellDoubleClicked(row, col);
    if (!GetCell(row, col)->OnDblClick(*this, row, col, GetCellRect(row, col), pt))
        EditCell(row, col, {}, pt);
}

void CGridCtrl::wheelEvent(QWheelEvent* e)
{
    int row, col;
    QPoint pt = e->position().toPoint();
    // The cell under the pointer gets the turn first (arrow pairs step
    // values); only when it declines does the grid scroll.
    if (CellFromPoint(pt, row, col) && !IsCellFixed(row, col) &&
        GetCell(row, col)->OnWheel(*this, row, col, GetCellRect(row, col), pt, e->angleDelta().y()))
    {
        // A wheel step taken by the cell is signalled as a click on it.
        emit cellClicked(row, col);
        e->accept();
        return;
    }
    if (m_editor)
        EndEditing(0);
    QAbstractScrollArea::wheelEvent(e);
}

// True if the grid's window is a dialog with a visible default button at any depth; a hidden
// default button does not count.
bool CGridCtrl::DialogTakesReturn() const
{
    const auto* dialog = qobject_cast<const QDialog*>(window());
    if (!dialog)
        return false;
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const QPushButton* b) { return b->isDefault() && b->isVisible(); });
}

void CGridCtrl::keyPressEvent(QKeyEvent* e)
{
    int r = m_nFocusRow, c = m_nFocusCol;
    switch (e->key())
    {
    case Qt::Key_Up: MoveFocus(-1, 0); return;
    case Qt::Key_Down: MoveFocus(1, 0); return;
    case Qt::Key_Left: MoveFocus(0, -1); return;
    case Qt::Key_Right: MoveFocus(0, 1); return;
    case Qt::Key_Tab: MoveFocus(0, 1); return;
    case Qt::Key_Backtab: MoveFocus(0, -1); return;
    case Qt::Key_Home: MoveFocus(0, -m_nCols); return;
    case Qt::Key_End: MoveFocus(0, m_nCols); return;
    // A page is counted in rows of default height, at least one: a 200 pixel view with 20 pixel
    // rows moves 10 rows, whatever the real heights are.
    case Qt::Key_PageDown: MoveFocus(std::max(1, viewport()->height() / std::max(1, m_nDefRowHeight)), 0); return;
    case Qt::Key_PageUp: MoveFocus(-std::max(1, viewport()->height() / std::max(1, m_nDefRowHeight)), 0); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a dialog with a default button Return is the dialog's, as in
        // its other controls: it presses that button (typing, F2 or a
        // double click edit the cell). An open editor ends on Return instead.
        if (DialogTakesReturn())
        {
            // An ignored key event goes on to the parent widgets, which is how the dialog gets to
            // press its button.
            e->ignore();
            return;
        }
        [[fallthrough]];
    case Qt::Key_F2:
        if (r >= 0)
            EditCell(r, c);
        return;
    default: break;
    }
    QString t = e->text();
    // A single printable character starts the edit and is handed to the cell, so the first key
    // typed is not lost. Ctrl combinations are left to the base class.
    if (r >= 0 && t.size() == 1 && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier))
    {
        EditCell(r, c, t[0]);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

// A colour left at kGridClrDefault adds nothing to the rule, and with both at default the style
// sheet is cleared. A text colour of 0x000000FF, red in this byte order, gives "QToolTip { color:
// #ff0000; }".
void CGridCtrl::SetTipColours(GridColour text, GridColour back)
{
    m_crTipText = text;
    m_crTipBack = back;
    // A tooltip takes the style sheet of the widget it is shown for, so the
    // rule on the viewport colours this grid's tips and no other widget's.
    QString rule;
    if (text != kGridClrDefault)
        rule += QStringLiteral("color: %1;").arg(GridColourToQColor(text).name());
    if (back != kGridClrDefault)
        rule += QStringLiteral("background-color: %1;").arg(GridColourToQColor(back).name());
    viewport()->setStyleSheet(rule.isEmpty() ? QString() : QStringLiteral("QToolTip { %1 }").arg(rule));
}

bool CGridCtrl::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip)
    {
        auto* h = static_cast<QHelpEvent*>(e);
        int row, col;
        if (CellFromPoint(h->pos(), row, col))
        {
            auto* cell = GetCell(row, col);
            // The cell's own tip takes precedence over the title tip. The rectangle passed along
            // makes Qt hide the tip once the pointer leaves the cell.
            if (m_bCellTips && cell->IsTooltipEnabled() && !cell->GetTooltip().isEmpty())
            {
                QToolTip::showText(h->globalPos() + cell->GetTooltipOffset(), cell->GetTooltip(), viewport(),
                                   GetCellRect(row, col));
                return true;
            }
            if (m_bTitleTips)
            {
                QRect rc = GetCellRect(row, col);
                QString tip = cell->GetTipText();
                // The title tip shows the full text of a cell that is too narrow for it, placed
                // over the cell's top left corner. A text that fits gets no tip.
                if (!tip.isEmpty() && cell->GetCellExtent(*this).width() > rc.width())
                {
                    QToolTip::showText(viewport()->mapToGlobal(rc.topLeft()), tip, viewport(), rc);
                    return true;
                }
            }
        }
        // No tip applies here, so one left from a neighbouring cell is taken down.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}
