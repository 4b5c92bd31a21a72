#pragma once
// The device-control page: the live settings of the controllable device
// behind a system, as a grid of setting and value, beside its status.
// An edit changes the row in the dialog's copy of the device list at once,
// is logged (so that a device update does not overwrite it before Apply)
// and marks the dialog changed with flag 2. After an apply the grid stays
// read-only until the device reports new settings.
#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "libraries/ui/PageHost.h"

#include <QWidget>

class CGridCtrl;
class QGroupBox;
class QLabel;
class QListWidget;

namespace Rux::Echosounder::ui
{
class CPageEchoSounderControl : public QWidget
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2839,
        IDC_EVENTS = 1425,
        IDC_GRID = 1426,
        IDC_SETTINGS_GROUP = 1427,
        IDC_STATUS_LABEL = 1428,
        IDC_STATUS = 1429,
        IDC_EVENTS_GROUP = 2605,
    };
    explicit CPageEchoSounderControl(QWidget* parent = nullptr);

    // Set by the owner before OnInitDialog; none is owned.
    const sSysDef* system = nullptr;
    sDeviceControlEntry* device = nullptr;
    CEditLog* editLog = nullptr;
    IPageHost* host = nullptr;

    bool OnInitDialog();
    // Takes the device's rows; the grid is built again only when they
    // differ from those it shows (the device reported new settings).
    void Refresh();
    // Read-only until the device's settings change.
    void LockGrid();
    void OnEndEditSetting(int row, int col);

    // The text of a device status (0 unknown .. 4 scanning).
    static const char* StatusText(int status);
    CGridCtrl* Grid() const { return m_grid; }
    QLabel* Status() const { return m_status; }
    bool IsLocked() const { return m_locked; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildGrid();

    CGridCtrl* m_grid = nullptr;
    QGroupBox* m_settingsGroup = nullptr;
    QGroupBox* m_eventsGroup = nullptr;
    QListWidget* m_events = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_status = nullptr;
    CGridRowContainer m_shown; // the rows the grid was built from
    bool m_built = false;
    bool m_locked = false;
};
} // namespace Rux::Echosounder::ui
