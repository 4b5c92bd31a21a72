/*
 * Edits the rows of a device through a two-column grid and keeps a second copy, m_shown, of what
 * the grid stands for. Refresh compares the device with that copy and builds the grid again only
 * on a difference. A finished edit goes into both copies, so it does not count as a difference
 * later. LockGrid makes the cells read-only, and the next build lifts the lock.
 */
#include "Core/setup/echosounder/ui/PageEchoSounderControl.h"

#include "platform/kits/grid/GridCtrl.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace Rux::Echosounder::ui
{
CPageEchoSounderControl::CPageEchoSounderControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD));
    m_settingsGroup = new QGroupBox(QStringLiteral("Device Settings"), this);
    m_grid = new CGridCtrl(0, 2, 0, 0, this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_eventsGroup = new QGroupBox(QStringLiteral("Events"), this);
    m_events = new QListWidget(this);
    m_statusLabel = new QLabel(QStringLiteral("Device Status:"), this);
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(IDC_STATUS));
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEditSetting(row, col); });
    resize(400, 500);
}

const char* CPageEchoSounderControl::StatusText(int status)
{
    switch (status)
    {
    case 0: return "Unknown";
    case 1: return "Not Connected";
    case 2: return "Connected";
    case 3: return "Pending";
    case 4: return "Scanning";
    default: return "???";
    }
}

bool CPageEchoSounderControl::OnInitDialog()
{
    Refresh();
    return true;
}

void CPageEchoSounderControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Refresh();
}

void CPageEchoSounderControl::Refresh()
{
    if (!device)
        return;
    // m_built forces the first build even when the device rows do not differ from the still empty
    // m_shown.
    if (!m_built || device->rows.IsDifferentFrom(m_shown))
        BuildGrid();
    // The device list the worker keeps carries no notifications: its
    // status is not known.
    m_status->setText(StatusText(0));
}

void CPageEchoSounderControl::BuildGrid()
{
    // The copy is taken together with the build, so that later comparisons refer to exactly these
    // rows.
    m_shown = device->rows;
    m_built = true;
    m_locked = false;
    const int count = device->rows.GetVisibleCount();
    m_grid->SetEditable(true);
    m_grid->SetRowCount(count);
    m_grid->SetColumnCount(2);
    // Grid rows count visible settings only; OnEndEditSetting relies on the same numbering to find
    // the setting behind a cell.
    for (int i = 0; i < count; ++i)
    {
        const QGridRowBase* row = device->rows.GetVisibleRow(i);
        m_grid->SetItemText(i, 0, QString::fromUtf8(row->m_strName.GetString()));
        m_grid->SetItemText(i, 1, QString::fromUtf8(row->GetDisplayText().GetString()));
        if (CGridCellBase* label = m_grid->GetCell(i, 0))
            label->SetState(label->GetState() | GVIS_READONLY);
        // The flag is cleared as well as set, because LockGrid puts it on every cell, including
        // those of writable settings.
        if (CGridCellBase* value = m_grid->GetCell(i, 1))
            value->SetState(row->m_bReadOnly ? (value->GetState() | GVIS_READONLY)
                                             : (value->GetState() & ~GVIS_READONLY));
    }
    m_grid->ExpandColumnsToFit();
}

void CPageEchoSounderControl::LockGrid()
{
    m_grid->SetRedraw(false);
    if (m_grid->IsEditing())
        m_grid->EndEditing();
    m_grid->ClearSelection();
    m_grid->SetEditable(false);
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        for (int col = 0; col < m_grid->GetColumnCount(); ++col)
            if (CGridCellBase* cell = m_grid->GetCell(row, col))
                cell->SetState(cell->GetState() | GVIS_READONLY);
    m_grid->SetRedraw(true);
    // The lock is set last, so that an edit reported while EndEditing runs is not turned away by
    // the lock check in OnEndEditSetting.
    m_locked = true;
}

void CPageEchoSounderControl::OnEndEditSetting(int row, int col)
{
    // Column 0 holds the names, so only an edit from column 1 on can change a setting.
    if (!device || row < 0 || col < 1 || m_locked)
        return;
    bool accepted = false;
    QGridRowBase* setting = nullptr;
    // When the row counts differ, the grid was built from another set of rows and the index could
    // hit the wrong setting. With 5 grid rows and 6 visible settings, the edit is dropped.
    if (m_grid->GetRowCount() == device->rows.GetVisibleCount() && row < m_grid->GetRowCount())
    {
        setting = device->rows.GetVisibleRow(row);
        accepted = setting && setting->SetFromDisplayText(CString(m_grid->GetItemText(row, col).toUtf8().constData()));
    }
    // The cell takes the setting's own text whether or not the input was accepted, so a rejected
    // entry does not stay on screen.
    if (setting)
        m_grid->SetItemText(row, 1, QString::fromUtf8(setting->GetDisplayText().GetString()));
    if (!accepted)
        return;
    // The grid shows the edit; only a report of the device rebuilds it.
    if (QGridRowBase* shown = m_shown.FindById(setting->m_strId))
        shown->CopyValueFrom(*setting);
    // The entry pairs the device id with the setting id, so equal setting names on two devices
    // stay apart.
    if (editLog)
        editLog->insert({device->deviceId, setting->m_strId.GetString()});
    if (host)
        host->SetModified(kChangedDeviceControl, true);
}

void CPageEchoSounderControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At 400 by 500 the settings group is 388 wide and 500 - 120 - 20 - 30 = 330 high, ending at
    // 336; the events group starts at 348. The lower bounds keep sizes positive on a very small
    // page.
    const int m = 6, w = std::max(20, width() - 2 * m), eventsH = 120, statusH = 20;
    const int gridH = std::max(20, height() - eventsH - statusH - 5 * m);
    m_settingsGroup->setGeometry(m, m, w, gridH);
    m_grid->setGeometry(2 * m, 4 * m, std::max(10, w - 2 * m), std::max(10, gridH - 4 * m));
    m_eventsGroup->setGeometry(m, height() - eventsH - statusH - 2 * m, w, eventsH);
    m_events->setGeometry(2 * m, height() - eventsH - statusH, std::max(10, w - 2 * m), eventsH - 4 * m);
    m_statusLabel->setGeometry(m, height() - statusH - m, 90, statusH);
    m_status->setGeometry(m + 95, height() - statusH - m, 200, statusH);
    if (m_grid->GetRowCount() > 0)
        m_grid->ExpandColumnsToFit();
}
} // namespace Rux::Echosounder::ui
