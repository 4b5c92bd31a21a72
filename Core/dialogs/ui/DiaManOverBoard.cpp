/*
 * Shows a position and a time set by the caller and hands back four check boxes as 0 or 1. The
 * inputs must be in place before the first exec, because OnInitDialog copies them into the
 * controls once. While it exists, the initialised dialog also listens for the settings broadcast
 * to renew its icon, and the destructor ends that registration.
 */
#include "Core/dialogs/ui/DiaManOverBoard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Core/app/ManOverBoardPosition.h"
#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/core/TimeText.h"
#include "libraries/ipc/SettingsBroadcaster.h"
#include "libraries/util/LatLonText.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;

CDiaManOverBoard::CDiaManOverBoard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Man Over Board");
    SetClientUnits(this, 186, 162);
    auto* position = AddControl<QGroupBox>(this, -1, Units(this, 7, 7, 172, 74), "Steered Node Position");
    position->lower();
    // Builds one label with its read-only field; the label sits two units lower so that its text
    // lines up with the text in the taller field.
    const auto row = [this](int y, const char* label, int id) {
        AddControl<QLabel>(this, -1, Units(this, 14, y + 2, 50, 8), label);
        auto* edit = AddControl<QLineEdit>(this, id, Units(this, 66, y, 106, 14));
        edit->setReadOnly(true);
        return edit;
    };
    m_latitude = row(20, "Latitude:", IDC_LATITUDE);
    m_longitude = row(35, "Longitude:", IDC_LONGITUDE);
    m_easting = row(50, "Easting:", IDC_EASTING);
    m_northing = row(65, "Northing:", IDC_NORTHING);
    auto* actions = AddControl<QGroupBox>(this, -1, Units(this, 7, 85, 172, 52), "Actions");
    actions->lower();
    m_abort = AddControl<QCheckBox>(this, IDC_ABORT_RECORDING, Units(this, 14, 96, 160, 10), "Abort recording session");
    m_mainLine = AddControl<QCheckBox>(this, IDC_SET_MAIN_LINE, Units(this, 14, 106, 160, 10), "Set as main line");
    m_save = AddControl<QCheckBox>(this, IDC_SAVE_TO_FILE, Units(this, 14, 116, 160, 10), "Save information to file");
    m_print = AddControl<QCheckBox>(this, IDC_PRINT, Units(this, 14, 126, 160, 10), "Print information");
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 75, 142, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 129, 142, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDiaManOverBoard::~CDiaManOverBoard()
{
    // Zero means that no receiver was registered, as for a dialog that was never initialised.
    if (m_broadcastReceiver)
        Rux::WindowMessageService::Instance().RemoveReceiver(m_broadcastReceiver);
}

void CDiaManOverBoard::ApplyIcon()
{
    const QIcon icon = SmallWindowIcon(IDI_SMALL);
    // If no icon could be loaded, the window keeps the one it has.
    if (!icon.isNull())
        setWindowIcon(icon);
}

int CDiaManOverBoard::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaManOverBoard::OnInitDialog()
{
    m_initialised = true;
    ApplyIcon();
    // The global settings changed: the icon follows the new palette. The
    // broadcast arrives on the sender's thread.
    const UINT message = Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName);
    // The callback can be called after the dialog is gone. The QPointer turns null when the dialog
    // is destroyed, and it is tested twice: before the call is queued and again when the queued
    // call runs.
    QPointer<CDiaManOverBoard> self(this);
    // OnInitDialog is public and may run more than once; the test keeps a second run from
    // registering another receiver and losing the id of the first.
    if (!m_broadcastReceiver)
        m_broadcastReceiver =
            Rux::WindowMessageService::Instance().AddReceiver([message, self](UINT m, WPARAM, LPARAM, bool) {
                if (m != message || !self)
                    return;
                // Widgets may be touched only on their own thread, so the icon change is queued to
                // the dialog's event loop, and the sender does not wait for it.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self]() {
                        if (self)
                            self->ApplyIcon();
                    },
                    Qt::QueuedConnection);
            });
    using Rux::App::eMobPair;
    const QString missing = QString::fromStdString(Rux::App::MobMissingText(m_position));
    // The two coordinate pairs are judged separately. A position with only a known grid pair shows
    // numbers for easting and northing and the missing text for latitude and longitude.
    const bool geographic = Rux::App::MobPairKnown(m_position, eMobPair::Survey);
    const bool grid = Rux::App::MobPairKnown(m_position, eMobPair::Grid);
    m_latitude->setText(geographic ? FormatLatLon(4, m_position.latitude, true, false).GetString() : missing);
    m_longitude->setText(geographic ? FormatLatLon(4, m_position.longitude, false, false).GetString() : missing);
    // Grid values are rounded to two decimals, so 1234.567 is shown as 1234.57.
    m_easting->setText(grid ? QString::asprintf("%.2lf", m_position.easting) : missing);
    m_northing->setText(grid ? QString::asprintf("%.2lf", m_position.northing) : missing);
    m_print->setChecked(true);
    m_save->setChecked(true);
    // Ticked and enabled only while recording. Otherwise the box is clear and locked, so OnOK
    // reports 0 for it; the main-line box follows m_bCanSetMainLine in the same way.
    m_abort->setChecked(m_bRecording != 0);
    m_abort->setEnabled(m_bRecording != 0);
    m_mainLine->setChecked(m_bCanSetMainLine != 0);
    m_mainLine->setEnabled(m_bCanSetMainLine != 0);
    setWindowTitle(QString("Man Over Board at %1 UTC").arg(FormatTimeOfDay(m_time, 0).GetString()));
    return true;
}

void CDiaManOverBoard::OnOK()
{
    // The results are written only here, so after Cancel they still hold the values they had
    // before the dialog ran.
    m_bAbortRecording = m_abort->isChecked() ? 1 : 0;
    m_bSetAsMainLine = m_mainLine->isChecked() ? 1 : 0;
    m_bSaveToFile = m_save->isChecked() ? 1 : 0;
    m_bPrint = m_print->isChecked() ? 1 : 0;
    accept();
}

// Returns null for an id that is not one of the four action boxes, so callers with other ids have
// to test the result.
QCheckBox* CDiaManOverBoard::Check(int id) const
{
    switch (id)
    {
    case IDC_ABORT_RECORDING: return m_abort;
    case IDC_SET_MAIN_LINE: return m_mainLine;
    case IDC_SAVE_TO_FILE: return m_save;
    case IDC_PRINT: return m_print;
    default: return nullptr;
    }
}

// Returns null for an id that is not one of the four position fields.
QLineEdit* CDiaManOverBoard::Edit(int id) const
{
    switch (id)
    {
    case IDC_LATITUDE: return m_latitude;
    case IDC_LONGITUDE: return m_longitude;
    case IDC_EASTING: return m_easting;
    case IDC_NORTHING: return m_northing;
    default: return nullptr;
    }
}
