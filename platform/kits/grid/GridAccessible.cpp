/*
 * Answers Qt's accessibility queries for a grid. The GridAcc functions convert between cells,
 * child ids and points and collect state bits; the two interface classes build their answers on
 * them. Once InstallFactory has run, Qt reaches GridAccFactory, which wraps a grid in a
 * CGridAccessible, and that object creates a GridCellAccessible when a cell is first asked for.
 * Cell objects live in Qt's interface registry, m_cells maps child ids to registry ids, and the
 * grid's interface deletes them when it is destroyed.
 */
#include "platform/kits/grid/GridAccessible.h"

#include "platform/kits/grid/GridCtrl.h"

#include <QPointer>

namespace GridAcc
{

int ChildId(int row, int col, int cols)
{
    // Ids run row by row: with 5 columns, row 2, column 3 gives 2 * 5 + 3 + 1 = 14.
    return row * cols + col + 1;
}

bool CellOfId(int id, int rows, int cols, int& row, int& col)
{
    // The product is formed in 64 bits so that a large grid cannot overflow int, and cols is
    // tested here because the lines below divide by it.
    if (id < 1 || cols <= 0 || static_cast<long long>(id) > static_cast<long long>(rows) * cols)
        return false;
    // Undoes ChildId: with 5 columns, id 14 becomes 13, so row 13 / 5 = 2 and column 13 % 5 = 3.
    row = (id - 1) / cols;
    col = (id - 1) % cols;
    return true;
}

QString CellName(int row, int col)
{
    return QStringLiteral("Row%1Col%2").arg(row).arg(col);
}

std::uint32_t CellState(const CGridCtrl& g, int row, int col)
{
    std::uint32_t s = STATE_FOCUSABLE | STATE_SELECTABLE;
    if (row == g.GetFocusRow() && col == g.GetFocusCol())
        s |= STATE_FOCUSED;
    const CGridCellBase* cell = g.GetCell(row, col);
    if (cell && ((cell->GetState() & GVIS_SELECTED) || g.IsCellSelected(row, col)))
        s |= STATE_SELECTED;
    // Cells in row 0 or column 0 follow the grid's editable flag; the others follow their own.
    // Elsewhere a position without a cell object is not reported as read-only.
    bool readOnly = (row == 0 || col == 0) ? !g.IsEditable() : (cell && cell->IsReadOnly());
    if (readOnly)
        s |= STATE_READONLY;
    return s;
}

int HitTest(const CGridCtrl& g, QPoint pt)
{
    if (!g.viewport()->rect().contains(pt))
        return -1;
    int row, col;
    if (g.CellFromPoint(pt, row, col))
        return ChildId(row, col, g.GetColumnCount());
    return 0;
}

} // namespace GridAcc

namespace
{

// Stands for one cell by its position, not by a cell pointer, so text and state are read from the
// grid at each query. The QPointer turns null when the grid is destroyed, and isValid also fails
// once the position no longer exists.
class GridCellAccessible : public QAccessibleInterface
{
public:
    GridCellAccessible(CGridCtrl* grid, int row, int col) : m_grid(grid), m_row(row), m_col(col) {}
    bool isValid() const override { return m_grid && m_grid->IsValid(m_row, m_col); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t)
        {
        case QAccessible::Name: return GridAcc::CellName(m_row, m_col);
        case QAccessible::Value: return m_grid->GetItemText(m_row, m_col);
        case QAccessible::Description: return QStringLiteral("Grid Control Cell");
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect r = m_grid->GetCellRect(m_row, m_col);
        // The cell rectangle is relative to the viewport, while accessibility clients expect
        // screen coordinates.
        return QRect(m_grid->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
        {
            st.invalid = true;
            return st;
        }
        std::uint32_t bits = GridAcc::CellState(*m_grid, m_row, m_col);
        st.focusable = true;
        st.selectable = true;
        st.focused = (bits & GridAcc::STATE_FOCUSED) != 0;
        st.selected = (bits & GridAcc::STATE_SELECTED) != 0;
        st.readOnly = (bits & GridAcc::STATE_READONLY) != 0;
        return st;
    }
    int Row() const { return m_row; }
    int Col() const { return m_col; }

private:
    QPointer<CGridCtrl> m_grid;
    int m_row, m_col;
};

QAccessibleInterface* GridAccFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CGridCtrl") || className == QLatin1String("QGridCtrl"))
        if (auto* g = qobject_cast<CGridCtrl*>(object))
            return new CGridAccessible(g);
    // Null tells Qt that this factory does not handle the object, so it goes on to the others.
    return nullptr;
}

} // namespace

void GridAcc::InstallFactory()
{
    static bool installed = false;
    if (!installed)
    {
        QAccessible::installFactory(&GridAccFactory);
        installed = true;
    }
}

CGridAccessible::CGridAccessible(CGridCtrl* grid) : QAccessibleWidget(grid, QAccessible::Table)
{}

CGridAccessible::~CGridAccessible()
{
    // The registry owns the cell objects, so they are deleted through their ids and not directly.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

CGridCtrl* CGridAccessible::Grid() const
{
    return static_cast<CGridCtrl*>(widget());
}

QString CGridAccessible::text(QAccessible::Text t) const
{
    switch (t)
    {
    case QAccessible::Name: return QStringLiteral("MFCGridCtrl");
    case QAccessible::Description: return QStringLiteral("RUX Grid Control");
    case QAccessible::Value: return {};
    default: return QAccessibleWidget::text(t);
    }
}

int CGridAccessible::childCount() const
{
    return Grid()->GetRowCount() * Grid()->GetColumnCount();
}

// Returns the cached object for a cell or registers a new one. The cache key depends on the column
// count: id 7 is row 1, column 1 with 5 columns but row 1, column 2 with 4. A hit is therefore
// reused only if its stored position still matches; otherwise it is deleted and replaced.
QAccessibleInterface* CGridAccessible::CellInterface(int row, int col) const
{
    int id = GridAcc::ChildId(row, col, Grid()->GetColumnCount());
    auto it = m_cells.find(id);
    if (it != m_cells.end())
    {
        auto* iface = QAccessible::accessibleInterface(it.value());
        auto* cell = static_cast<GridCellAccessible*>(iface);
        if (cell && cell->Row() == row && cell->Col() == col)
            return iface;
        QAccessible::deleteAccessibleInterface(it.value());
        m_cells.erase(it);
    }
    auto* iface = new GridCellAccessible(Grid(), row, col);
    m_cells.insert(id, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QAccessibleInterface* CGridAccessible::child(int index) const
{
    int row, col;
    // Qt counts children from 0, ids start at 1.
    if (!GridAcc::CellOfId(index + 1, Grid()->GetRowCount(), Grid()->GetColumnCount(), row, col))
        return nullptr;
    return CellInterface(row, col);
}

int CGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The pointer is matched against our own cells before the cast, so a foreign interface gives
    // -1 without being read as a cell.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
        {
            auto* cell = static_cast<const GridCellAccessible*>(child);
            return GridAcc::ChildId(cell->Row(), cell->Col(), Grid()->GetColumnCount()) - 1;
        }
    return -1;
}

QAccessibleInterface* CGridAccessible::childAt(int x, int y) const
{
    QPoint pt = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    int id = GridAcc::HitTest(*Grid(), pt);
    int row, col;
    // Covers both HitTest misses, 0 for the empty grid area and -1 for outside the viewport.
    if (id <= 0 || !GridAcc::CellOfId(id, Grid()->GetRowCount(), Grid()->GetColumnCount(), row, col))
        return nullptr;
    return CellInterface(row, col);
}

QAccessibleInterface* CGridAccessible::focusChild() const
{
    if (Grid()->GetFocusRow() < 0)
        return nullptr;
    return CellInterface(Grid()->GetFocusRow(), Grid()->GetFocusCol());
}
