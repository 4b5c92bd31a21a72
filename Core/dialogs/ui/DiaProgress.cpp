/*
 * Turns each reported fraction into a percentage and, when that number changes, redraws the dialog
 * and lets pending events run. A Cancel click is handled during that event run and raises a flag,
 * which the same OnProgress call then reports to the work by returning false. Neither reject nor
 * closeEvent closes the window.
 */
#include "Core/dialogs/ui/DiaProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Types.h"

using namespace Rux::Dialogs;

CDiaProgress::CDiaProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Progress Dialog");
    setWindowModality(Qt::WindowModal);
    SetClientUnits(this, 220, 66);
    m_message = AddControl<QLabel>(this, IDC_MESSAGE, Units(this, 7, 7, 206, 10), "Static");
    m_percent = AddControl<QLabel>(this, IDC_PERCENT, Units(this, 7, 19, 206, 10), "0%");
    m_percent->setAlignment(Qt::AlignHCenter);
    m_bar = AddControl<QProgressBar>(this, IDC_PROGRESS, Units(this, 7, 31, 206, 10));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 85, 46, 50, 14), "Cancel");
    connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
}

void CDiaProgress::closeEvent(QCloseEvent* event)
{
    // Closing is the caller's, after the work returned.
    OnCancel();
    event->ignore();
}

void CDiaProgress::EnableCancel(bool enable)
{
    m_cancel->setEnabled(enable);
    m_cancel->update();
}

bool CDiaProgress::OnProgress(Rux::ProgressInfo info)
{
    // Adding 0.5 rounds to the nearest whole percent: 0.426 gives 43.1 and so 43. The limits are
    // tested before the cast because converting a double that int cannot hold is undefined.
    const double scaled = info.fraction * 100.0 + 0.5;
    // A fraction that is not a number or far out of range shows as an end.
    const int percent = scaled >= 0.0 ? (scaled <= 1e9 ? int(scaled) : 1000000000) : 0;
    // The start value of -1 makes even a first report of 0 % draw. Reports within the same
    // percentage are not drawn, so a new message waits for the next number.
    if (percent != m_nLastPercent)
    {
        m_nLastPercent = percent;
        UpdateDisplay(info);
    }
    return !m_bCancelled;
}

void CDiaProgress::UpdateDisplay(const Rux::ProgressInfo& info)
{
    const QString percent = QString("%1 %").arg(m_nLastPercent);
    if (percent != m_percent->text())
    {
        m_percent->setText(percent);
        // A fraction of 1.5 reads 150 % in the label while the bar stops at 100.
        m_bar->setValue(std::clamp(m_nLastPercent, 0, 100));
    }
    const QString message = QString::fromStdString(info.message);
    if (message != m_message->text())
        m_message->setText(message);
    const QString caption = QString::fromStdString(info.caption);
    if (caption != windowTitle())
        setWindowTitle(caption);
    // Cancel is served here; the window below takes no input meanwhile.
    QCoreApplication::processEvents();
}
