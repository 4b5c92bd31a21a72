#pragma once
// Screen readers and test tools see the grid as a table whose children are
// its cells, fixed ones included: child id r * columns + c + 1 (0 is the
// grid), named "Row<r>Col<c>", valued by the cell text, with focus,
// selection and read-only states and the cell's screen rectangle.

#include <QAccessibleWidget>

#include <cstdint>

class CGridCtrl;

namespace GridAcc
{
constexpr std::uint32_t STATE_SELECTED = 0x2;
constexpr std::uint32_t STATE_FOCUSED = 0x4;
constexpr std::uint32_t STATE_READONLY = 0x40;
constexpr std::uint32_t STATE_FOCUSABLE = 0x100000;
constexpr std::uint32_t STATE_SELECTABLE = 0x200000;

int ChildId(int row, int col, int cols);
// False for 0 and for ids above rows * columns.
bool CellOfId(int id, int rows, int cols, int& row, int& col);
QString CellName(int row, int col);
// The state bits of a cell as the accessibility interface reports them.
std::uint32_t CellState(const CGridCtrl& grid, int row, int col);
// The child id under a point in viewport coordinates: 0 on the grid
// outside the cells, -1 outside the viewport.
int HitTest(const CGridCtrl& grid, QPoint viewportPoint);
// Makes the grid answer accessibility questions (installed by the grid).
void InstallFactory();
} // namespace GridAcc

class CGridAccessible : public QAccessibleWidget
{
public:
    explicit CGridAccessible(CGridCtrl* grid);
    ~CGridAccessible() override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    CGridCtrl* Grid() const;

private:
    QAccessibleInterface* CellInterface(int row, int col) const;
    mutable QHash<int, QAccessible::Id> m_cells;
};
