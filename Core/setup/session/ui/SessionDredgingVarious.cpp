/*
 * Edits one number, the spill, directly in the run's dredging setup through a two-column grid. The
 * cell normally shows the number with its unit; the start of an edit swaps in the bare number, and
 * the end of the edit stores it and puts the unit back. OnInitDialog must run first, since the
 * edit handlers do nothing until it has set the settings pointer.
 */
#include "Core/setup/session/ui/SessionDredgingVarious.h"

#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/UnitLibrary.h"

#include <QGroupBox>
#include <QStyle>

#include <cstdlib>

namespace Rux::SessionSetup
{
CSessionDredgingVarious::CSessionDredgingVarious(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionDredgingVarious"));
    m_group = new QGroupBox(QStringLiteral("Various Settings"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    connect(m_grid, &CGridCtrl::beginLabelEdit, this, [this](int row, int col) { OnBeginEdit(row, col); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
}

void CSessionDredgingVarious::OnInitDialog()
{
    m_various = &Dialog().Dredging().setup.Various;
    m_grid->InitGrid(2, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_grid);
    m_grid->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_grid->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    m_grid->SetCellDef({kRowSpill, 0, GCD_INFO, QStringLiteral("Spill")});
    m_grid->SetCellDef({kRowSpill, 1, GCD_EDIT, QString()});
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    m_grid->SetRowHeight(0, height);
    m_grid->SetRowHeight(kRowSpill, height);
    FillValues();
    OnContentResized();
}

// The grid is placed in page coordinates inside the group box, 10 units in from the sides and
// bottom and 15 from the top, which leaves room for the box title. Sizes never go below zero.
void CSessionDredgingVarious::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int m = DialogUnitsToPixelsX(f, 5);
    const int top = DialogUnitsToPixelsY(f, 5);
    m_group->setGeometry(m, top, std::max(0, width() - 2 * m), std::max(0, height() - 2 * top));
    const int inner = DialogUnitsToPixelsX(f, 10);
    const int innerTop = DialogUnitsToPixelsY(f, 15);
    m_grid->setGeometry(inner, innerTop, std::max(0, width() - 2 * inner),
                        std::max(0, height() - innerTop - DialogUnitsToPixelsY(f, 10)));
    FitTwoColumns(*m_grid);
}

// Writes the spill with two decimals and the unit name, then drops focus and selection so that no
// cell looks active.
void CSessionDredgingVarious::FillValues()
{
    if (!m_various)
        return;
    m_grid->SetItemText(kRowSpill, 1, QStringLiteral("%1 %2").arg(m_various->Spill, 0, 'f', 2).arg(GetUnitName()));
    m_grid->SetFocusCell(-1, -1);
    m_grid->ClearSelection();
}

void CSessionDredgingVarious::OnBeginEdit(int row, int col)
{
    if (!m_various || row != kRowSpill || col != 1)
        return;
    m_grid->SetItemText(row, col, QString::number(m_various->Spill, 'f', 2));
}

void CSessionDredgingVarious::OnEndEdit(int row, int col)
{
    if (!m_various || row < 0 || col < 0)
        return;
    // The number at the start of the text is taken, without limits on sign or size. Text that does
    // not start with a number stores 0, which the refill then shows as "0.00" with the unit.
    if (row == kRowSpill && col == 1)
        m_various->Spill = std::atof(m_grid->GetItemText(row, col).toStdString().c_str());
    FillValues();
}
} // namespace Rux::SessionSetup
