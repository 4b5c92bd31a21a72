#pragma once
// The grid control: rows and columns of cells painted on one scroll area,
// with fixed (header) rows and columns that stay in place while the rest
// scrolls. Pages define cells, read them back and react to two signals that
// stand for the grid's notifications:
//   cellClicked(row, column)           every click on a cell (also read-only ones)
//   beginLabelEdit(row, column)        an in-place editor opened on the cell
//   endLabelEdit(row, column, key)     a check toggled or an in-place editor ended;
//                                      key: the virtual-key code that ended it (VK_TAB,
//                                      VK_RETURN, VK_ESCAPE, VK_UP...; 0 for focus loss)
// Only the visible cells are painted; switching redraw off stops painting
// altogether, so a page can fill thousands of rows without a repaint.

#include "platform/kits/grid/GridCell.h"

#include <QAbstractScrollArea>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CGridCtrl : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3;

    explicit CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Size. Each setter keeps the cells that remain; false when refused.
    bool SetRowCount(int n);
    bool SetColumnCount(int n);
    bool SetFixedRowCount(int n);
    bool SetFixedColumnCount(int n);
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    bool DeleteAllItems();

    // Cells.
    CGridCellBase* GetCell(int row, int col) const;
    bool IsValid(int row, int col) const { return row >= 0 && col >= 0 && row < GetRowCount() && col < m_nCols; }
    bool IsCellFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
    // Replaces the cell by one of another class, which takes over the
    // common attributes of the old one.
    bool SetCellType(int row, int col, GridCellFactory factory);
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    bool SetItemImage(int row, int col, int image);
    void RedrawCell(int row, int col);

    // Geometry.
    void SetDefCellHeight(int h) { m_nDefRowHeight = h; }
    int GetDefCellHeight() const { return m_nDefRowHeight; }
    void SetDefCellWidth(int w) { m_nDefColWidth = w; }
    bool SetRowHeight(int row, int h);
    int GetRowHeight(int row) const;
    bool SetColumnWidth(int col, int w);
    int GetColumnWidth(int col) const;
    // The cell's rectangle in viewport coordinates (empty when scrolled out
    // or hidden).
    QRect GetCellRect(int row, int col) const;
    // The cell under a viewport point: false when none.
    bool CellFromPoint(QPoint pt, int& row, int& col) const;
    bool AutoSizeColumn(int col);
    void ExpandColumnsToFit();
    // Widens every shown column (width above 0) that is narrower than the
    // widest of its cells, headers included. The grid does it by itself
    // once a burst of changes is over (cells set, rows added, widths set,
    // redraw switched on, the grid shown, an edit ended), so that a page
    // that sized its columns before it was laid out, or to an old width,
    // still shows every value whole. While the columns fill the view, the
    // widening comes out of the last column's room.
    void FitColumnsToContent();
    // Off: the grid keeps the widths it is given (a column meant to clip
    // its text behind a title tip).
    void SetAutoFitColumns(bool on) { m_bAutoFit = on; }
    bool GetAutoFitColumns() const { return m_bAutoFit; }
    // The widest cell of the column, headers included.
    int GetColumnContentWidth(int col) const;
    void EnsureVisible(int row, int col);
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;

    // Behaviour switches.
    void SetRedraw(bool on, bool resetScrollBars = false);
    bool IsRedrawOn() const { return m_bRedraw; }
    void SetEditable(bool on) { m_bEditable = on; }
    bool IsEditable() const { return m_bEditable; }
    void SetListMode(bool on);
    bool GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(bool on) { m_bSingleRow = on; }
    void SetHeaderSort(bool on) { m_bHeaderSort = on; }
    void SetGridLines(int lines)
    {
        m_nGridLines = lines;
        viewport()->update();
    }
    int GetGridLines() const { return m_nGridLines; }
    void EnableDragAndDrop(bool on) { m_bDragDrop = on; }
    void EnableTitleTips(bool on) { m_bTitleTips = on; }
    bool GetTitleTips() const { return m_bTitleTips; }
    // The text and background of the grid's tips, title tips and cell tips
    // alike; kGridClrDefault for either leaves the system's tooltip colour.
    void SetTipColours(GridColour text, GridColour back);
    GridColour GetTipTextClr() const { return m_crTipText; }
    GridColour GetTipBackClr() const { return m_crTipBack; }
    void SetRowResize(bool on) { m_bRowResize = on; }
    void SetColumnResize(bool on) { m_bColResize = on; }
    // Shows each cell's own tooltip text.
    void EnableCellTips(bool on) { m_bCellTips = on; }
    bool GetCellTips() const { return m_bCellTips; }
    void SetGridBkColor(GridColour c)
    {
        m_crGridBk = c;
        viewport()->update();
    }
    GridColour GetGridBkColor() const { return m_crGridBk; }
    void SetImageList(const std::vector<QIcon>* images)
    {
        m_pImages = images;
        viewport()->update();
    }
    const std::vector<QIcon>* GetImageList() const { return m_pImages; }

    // Focus and selection.
    void SetFocusCell(int row, int col);
    int GetFocusRow() const { return m_nFocusRow; }
    int GetFocusCol() const { return m_nFocusCol; }
    void ClearSelection();
    bool IsCellSelected(int row, int col) const;
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol);
    // The selected range; all -1 when nothing is selected.
    void GetSelectedRange(int& minRow, int& minCol, int& maxRow, int& maxCol) const
    {
        minRow = m_selMinRow;
        minCol = m_selMinCol;
        maxRow = m_selMaxRow;
        maxCol = m_selMaxCol;
    }

    // Editing.
    bool EditCell(int row, int col, QChar key = {}, QPoint point = QPoint(-1, -1));
    // The cell's editor widget, made a child of the viewport over the rect;
    // the grid ends the edit on Tab, Return, Escape, Ctrl+arrow or focus loss.
    void OpenEditor(QWidget* editor, int row, int col);
    QWidget* GetEditor() const { return m_editor; }
    bool IsEditing() const { return m_editor != nullptr; }
    // Ends an open edit as the key would; Escape discards the text.
    void EndEditing(int key = 0);
    // Colours of the cell kinds by default (the program reads its system
    // colours into them).
    virtual GridColour DefaultTextClr(const CGridCellBase& cell) const;
    virtual GridColour DefaultBackClr(const CGridCellBase& cell) const;

    // Opens a link of a URL cell; replaceable for tests and headless runs.
    std::function<void(const QString&)> m_urlOpener;

    // True when Return belongs to the dialog the grid is in: one with a
    // default button shown, which Return presses.
    bool DialogTakesReturn() const;

    // Sends the click notification as a cell would.
    void NotifyClick(int row, int col) { emit cellClicked(row, col); }
    void NotifyEndEdit(int row, int col, int key)
    {
        ScheduleContentFit();
        emit endLabelEdit(row, col, key);
    }

signals:
    void cellClicked(int row, int col);
    void beginLabelEdit(int row, int col);
    void endLabelEdit(int row, int col, int key);
    void focusCellChanged(int row, int col);
    // A double click on a cell that is not fixed.
    void cellDoubleClicked(int row, int col);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

public:
    // Painting of one cell, background included (used by the benchmark and
    // by the off-screen image of the pages).
    void PaintCell(QPainter& p, int row, int col, const QRect& rect);
    void PaintTo(QPainter& p, const QRect& area);

private:
    void UpdateScrollBars();
    void RebuildOffsets() const;
    int RowAtY(int y) const; // virtual (unscrolled) y of the scrolling part
    int ColAtX(int x) const;
    int FixedHeight() const;
    int FixedWidth() const;
    std::unique_ptr<CGridCellBase> NewCell(int row, int col) const;
    void MoveFocus(int drow, int dcol);
    // Asks for FitColumnsToContent once the events queued now are done.
    void ScheduleContentFit();
    bool FillsView(int viewWidth) const;

    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    mutable std::vector<int> m_rowTop; // prefix sums, rows+1 entries
    mutable std::vector<int> m_colLeft;
    mutable bool m_bOffsetsDirty = true;
    int m_nDefRowHeight = 20;
    int m_nDefColWidth = 80;

    bool m_bRedraw = true;
    bool m_bEditable = true;
    bool m_bListMode = false;
    bool m_bSingleRow = false;
    bool m_bHeaderSort = false;
    int m_nGridLines = GVL_BOTH;
    bool m_bDragDrop = false;
    bool m_bTitleTips = true;
    bool m_bRowResize = true;
    bool m_bColResize = true;
    bool m_bCellTips = false;
    GridColour m_crTipText = kGridClrDefault;
    GridColour m_crTipBack = kGridClrDefault;
    GridColour m_crGridBk = kGridClrDefault;
    const std::vector<QIcon>* m_pImages = nullptr;

    int m_nFocusRow = -1;
    int m_nFocusCol = -1;
    int m_selMinRow = -1, m_selMinCol = -1, m_selMaxRow = -1, m_selMaxCol = -1;
    int m_pressRow = -1, m_pressCol = -1;
    bool m_pressWasFocus = false;

    QPointer<QWidget> m_editor;
    int m_editRow = -1, m_editCol = -1;
    bool m_bEnding = false;
    bool m_bAutoFit = true;
    bool m_bFitPending = false;
    bool m_bFitting = false;
    // The view's width when the grid last looked: columns that filled it
    // follow it when it changes.
    int m_nLastViewWidth = -1;
};
