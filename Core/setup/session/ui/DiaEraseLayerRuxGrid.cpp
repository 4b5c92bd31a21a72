/*
 * Lets the user tick the layers to erase and writes the ticks back into the caller's vector. The
 * constructor fills the list from that vector, the buttons and double clicks change only the list
 * items, and OnOK copies the check states back. Cancel therefore leaves the vector untouched. The
 * vector is held by reference and must outlive the dialog.
 */
#include "Core/setup/session/ui/DiaEraseLayerRuxGrid.h"

#include "libraries/ui/CheckListBoxEx.h"

#include <QGridLayout>
#include <QPushButton>

namespace Rux::SessionSetup
{
CDiaEraseLayerRuxGrid::CDiaEraseLayerRuxGrid(std::vector<sLayerEraseEntry>& entries, QWidget* parent)
    : ::QDialog(parent), m_entries(entries)
{
    setObjectName(QStringLiteral("CDiaEraseLayerRuxGrid"));
    setWindowTitle(QStringLiteral("Select the Grid Layers to Erase"));
    setMinimumSize(210, 300);
    m_list = new CCheckListBoxEx(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    // Sorting moves items away from the order of m_entries, so a list row must not be used as an
    // index into it.
    m_list->setSortingEnabled(true);
    auto* selectAll = new QPushButton(QStringLiteral("Select All"), this);
    selectAll->setObjectName(QString::number(IDC_SELECT_ALL));
    auto* unselectAll = new QPushButton(QStringLiteral("Unselect All"), this);
    unselectAll->setObjectName(QString::number(IDC_UNSELECT_ALL));
    auto* erase = new QPushButton(QStringLiteral("Erase"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 4, 1);
    layout->addWidget(selectAll, 0, 1);
    layout->addWidget(unselectAll, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(erase, 4, 1);
    layout->addWidget(cancel, 5, 1);
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(unselectAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(erase, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &::QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnListDblClk(m_list->row(item)); });
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        auto* item = new QListWidgetItem(QString::fromStdString(m_entries[i].name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_entries[i].erase ? Qt::Checked : Qt::Unchecked);
        // Keeps the entry's index with its item: for the entries "B", "A" the list shows "A" in
        // row 0, carrying 1.
        item->setData(Qt::UserRole, static_cast<qint64>(i));
        m_list->addItem(item);
    }
}

void CDiaEraseLayerRuxGrid::SetAllChecks(bool on)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CDiaEraseLayerRuxGrid::OnListDblClk(int row)
{
    if (QListWidgetItem* item = m_list->item(row))
        item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

// Also reached through accept(), so Enter stores the ticks as the Erase button does.
void CDiaEraseLayerRuxGrid::OnOK()
{
    for (int i = 0; i < m_list->count(); ++i)
    {
        const QListWidgetItem* item = m_list->item(i);
        const qint64 index = item->data(Qt::UserRole).toLongLong();
        if (index >= 0 && index < static_cast<qint64>(m_entries.size()))
            m_entries[static_cast<std::size_t>(index)].erase = item->checkState() != Qt::Unchecked;
    }
    // Calls done() directly because accept() is overridden to call OnOK and would recurse without
    // end.
    done(QDialog::Accepted);
}
} // namespace Rux::SessionSetup
