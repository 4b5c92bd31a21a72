/*
 * Fills a check list from the caller's names and flags and, on OK, copies the check marks back.
 * OnInitDialog reads both vectors and OnOK writes through the same flag pointer, so the caller's
 * vectors must outlive the dialog. exec fills the list only if OnInitDialog has not run yet, so
 * both pointers have to be set before that.
 */
#include "Core/dialogs/ui/DiaPrintSettings.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;

CDiaPrintSettings::CDiaPrintSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Print Database Settings");
    SetClientUnits(this, 186, 118);
    AddControl<QLabel>(this, -1, Units(this, 7, 7, 120, 8), "Available &Settings:");
    m_list = AddControl<QListWidget>(this, IDC_SETTINGS_LIST, Units(this, 7, 18, 118, 93));
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 129, 18, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 129, 35, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CDiaPrintSettings::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaPrintSettings::OnInitDialog()
{
    m_initialised = true;
    m_list->clear();
    if (!m_pNames)
        return true;
    for (size_t i = 0; i < m_pNames->size(); ++i)
    {
        auto* item = new QListWidgetItem(QString::fromStdString((*m_pNames)[i]), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, int(i));
        // A name past the end of the flags starts unchecked: with 3 names and 2 flags the third
        // does, and OnOK skips its row.
        const bool checked = m_pStates && i < m_pStates->size() && (*m_pStates)[i] != 0;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    return true;
}

void CDiaPrintSettings::OnOK()
{
    if (m_pStates)
        for (int row = 0; row < m_list->count(); ++row)
        {
            const QListWidgetItem* item = m_list->item(row);
            const int at = item->data(Qt::UserRole).toInt();
            // A selected item is written as 1 whatever nonzero value stood there, so a flag of 5
            // comes back as 1.
            if (at >= 0 && size_t(at) < m_pStates->size())
                (*m_pStates)[size_t(at)] = item->checkState() == Qt::Checked ? 1 : 0;
        }
    accept();
}
