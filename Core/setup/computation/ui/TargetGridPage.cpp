/*
 * Provides the frame shared by the target pages: a trigger grid above a main grid, with their
 * signals routed to handlers. Edits in the main grid go to the derived page through OnEndEditGrid,
 * while trigger edits are stored here. Changes are passed to the host property window if one is
 * found; otherwise the notifications do nothing.
 */
#include "Core/setup/computation/ui/TargetGridPage.h"

#include <QEvent>

#include <QGroupBox>
#include <QVBoxLayout>

#include "Core/setup/computation/ui/GnssPageCells.h"
#include "libraries/database/AdjDefList.h"

namespace Rux::ComputationSetup
{

CTargetGridPage::CTargetGridPage(const QString& gridTitle, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_systemBox = new QGroupBox(QStringLiteral("System Parameters"), this);
    auto* inner = new QVBoxLayout(m_systemBox);
    m_trigger = new QGridCtrl(m_systemBox);
    inner->addWidget(m_trigger);
    auto* box = new QGroupBox(gridTitle, this);
    auto* boxLayout = new QVBoxLayout(box);
    m_grid = new QGridCtrl(box);
    boxLayout->addWidget(m_grid);
    layout->addWidget(m_systemBox);
    layout->addWidget(box, 1);
    connect(m_trigger, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditTrigger(); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditGrid(r, c); });
    // A click in one grid clears the focus of the other, so the two do not both show a focused
    // cell.
    connect(m_trigger, &CGridCtrl::cellClicked, this, [this](int, int) { m_grid->ClearFocus(true); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int, int) { m_trigger->ClearFocus(true); });
}

CAdjustDef* CTargetGridPage::Computation() const
{
    // Looked up by id on each call, so no pointer to a computation is kept; callers must test for
    // null.
    return m_lists.computations ? m_lists.computations->FindById(m_computationId) : nullptr;
}

int CTargetGridPage::ColumnOf(int kind) const
{
    return RowIndex(m_columns, kind);
}

void CTargetGridPage::NotifyModified()
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
}

void CTargetGridPage::NotifyItemChanged(CAdjustDef* computation, bool heightChanged)
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
    {
        host->OnItemChanged(computation, heightChanged);
        host->OnPageModified(1);
    }
}

void CTargetGridPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Rebuilds the cells from the stored values under the new palette, but not before a system has
    // been set.
    if (event->type() == QEvent::PaletteChange && m_system)
        OnInitDialog();
}

void CTargetGridPage::OnEndEditTrigger()
{
    if (StoreTriggerGrid(*m_trigger, Computation(), m_system))
        NotifyModified();
}

} // namespace Rux::ComputationSetup
