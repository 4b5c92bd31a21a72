/*
 * Shows the objects of the working list as rows with a check box and keeps their priorities in
 * step with ticks and moves. Every change follows one loop: the grid or a button changes the
 * state, the priorities are stored in the object records, and the rows are built again from those
 * records. The row vector holds pointers into the shared object list, so it must be rebuilt
 * whenever the order may have changed. Grid row 0 is the caption, so object row n sits in grid row
 * n + 1.
 */
#include "Core/setup/computation/ui/PageObjectPriority.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/setup/computation/PriorityRows.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{

CPageObjectPriority::CPageObjectPriority(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_group = new QGroupBox(QStringLiteral("Object Priority List"), this);
    auto* inner = new QVBoxLayout(m_group);
    m_grid = new QGridCtrl(m_group);
    inner->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_up = new QPushButton(QStringLiteral("Move &Up"), m_group);
    m_down = new QPushButton(QStringLiteral("Move &Down"), m_group);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    inner->addLayout(buttons);
    layout->addWidget(m_group);
    connect(m_up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEdit(); });
    connect(m_grid, &CGridCtrl::focusCellChanged, this, [this](int, int) { OnSelectionChanged(); });
}

void CPageObjectPriority::OnSetActive()
{
    BuildPriorityGrid();
    ShowPriorityValues();
    OnContentResized();
    OnSelectionChanged();
}

void CPageObjectPriority::BuildPriorityGrid()
{
    m_rows = m_lists.objects ? BuildPriorityList(*m_lists.objects) : std::vector<sObjDef*>{};
    m_grid->InitGrid(int(m_rows.size()) + 1, 2, 1, 0, nullptr, true);
    m_grid->SetCellDef({0, 0, GCD_CAPTION, QStringLiteral("Priority")});
    m_grid->SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("Object")});
}

void CPageObjectPriority::ShowPriorityValues()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const sObjDef& o = *m_rows[i];
        // A negative priority marks a disabled object, so 0 already counts as enabled. Disabled
        // rows are greyed and unticked.
        const bool enabled = o.priority >= 0;
        const std::uint32_t look = enabled ? GCD_INFO : GCD_GREY;
        const int row = int(i) + 1;
        CGridCellBase* cell =
            m_grid->SetCellDef({row, 0, GCD_CHECK | look, QString::fromLocal8Bit(PriorityText(o).GetString())});
        if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            check->SetCheck(enabled);
        m_grid->SetCellDef({row, 1, look, QString::fromLocal8Bit(o.name)});
    }
    m_grid->update();
}

void CPageObjectPriority::StorePriorityValues()
{
    std::vector<bool> ticked(m_rows.size(), false);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (auto* check = dynamic_cast<const CGridCellCheck*>(m_grid->GetCell(int(i) + 1, 0)))
            ticked[i] = check->GetCheck();
    // The full qualification is needed because the member function of the same name hides the
    // namespace function. A true result brings up the message that no object is enabled.
    if (Rux::ComputationSetup::StorePriorityValues(m_rows, ticked))
        AfxMessageBox(kPriorityNoneEnabledMessage, MB_OK);
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
    {
        host->OnItemChanged(nullptr, false);
        host->OnPageModified(1);
    }
}

// The ticks must be stored before the rebuild, because new cells are filled from the records and
// would overwrite what the user just changed.
void CPageObjectPriority::OnEndEdit()
{
    StorePriorityValues();
    BuildPriorityGrid();
    ShowPriorityValues();
    OnSelectionChanged();
    // The numbering follows the new order.
    StorePriorityValues();
}

void CPageObjectPriority::Move(int direction)
{
    if (!m_lists.objects)
        return;
    const int row = MovePriority(*m_lists.objects, m_rows, SelectedRow(), direction);
    // A negative result means nothing moved, so the grid stays as it is and nothing is reported as
    // modified.
    if (row < 0)
        return;
    BuildPriorityGrid();
    ShowPriorityValues();
    // The rebuild may lose the focus, so the moved object is selected again at its new row and can
    // be moved several times in a run.
    SelectRow(row);
    StorePriorityValues();
}

int CPageObjectPriority::SelectedRow() const
{
    // Focus on the caption gives 0 - 1 = -1, and a row past the end is also turned into -1.
    const int row = m_grid->GetFocusRow() - 1;
    return row >= 0 && size_t(row) < m_rows.size() ? row : -1;
}

void CPageObjectPriority::SelectRow(int row)
{
    m_grid->SetFocusCell(row + 1, 1);
    OnSelectionChanged();
}

void CPageObjectPriority::OnSelectionChanged()
{
    const int row = SelectedRow();
    m_up->setEnabled(row >= 0 && CanMoveUp(m_rows, row));
    m_down->setEnabled(row >= 0 && CanMoveDown(m_rows, row));
}

void CPageObjectPriority::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    m_grid->SetColumnWidth(0, 110);
    StretchColumns({m_grid}, 1);
}

} // namespace Rux::ComputationSetup
