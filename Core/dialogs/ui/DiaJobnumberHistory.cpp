/*
 * Lists m_jobNumbers in a single-selection list and leaves the pick in m_chosen, which the caller
 * reads after an accepted run. The select button follows m_chosen and not the highlighted row.
 * Numbers have to be set before the first exec, since the list is filled only once.
 */
#include "Core/dialogs/ui/DiaJobnumberHistory.h"

#include <QListWidget>
#include <QPushButton>

#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Types.h"

using namespace Rux::Dialogs;

CDiaJobnumberHistory::CDiaJobnumberHistory(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Previous used job numbers");
    SetClientUnits(this, 150, 130);
    m_list = AddControl<QListWidget>(this, IDC_LIST, Units(this, 7, 7, 136, 96));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_select = AddControl<QPushButton>(this, IDOK, Units(this, 26, 109, 50, 14), "Select");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 82, 109, 50, 14), "Cancel");
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this]() { OnSelChange(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this]() { OnDblClk(); });
    connect(m_select, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CDiaJobnumberHistory::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaJobnumberHistory::OnInitDialog()
{
    m_initialised = true;
    // setCurrentRow also selects the row. Without the block OnSelChange would run and store the
    // first number as if the operator had picked it.
    m_list->blockSignals(true);
    m_list->clear();
    for (const std::string& number : m_jobNumbers)
        m_list->addItem(QString::fromStdString(number));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->blockSignals(false);
    m_select->setEnabled(!m_chosen.empty());
    return true;
}

void CDiaJobnumberHistory::OnSelChange()
{
    // Losing the selection does not clear m_chosen, so an earlier pick stays valid and the button
    // stays enabled.
    if (QListWidgetItem* item = m_list->currentItem(); item && item->isSelected())
        m_chosen = item->text().toStdString();
    m_select->setEnabled(!m_chosen.empty());
}

void CDiaJobnumberHistory::OnDblClk()
{
    QListWidgetItem* item = m_list->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    // Taken here as well, because a double click on a row that is already selected changes no
    // selection and OnSelChange does not run.
    m_chosen = item->text().toStdString();
    accept();
}
