/*
 * Edits clipping and filtering settings through public fields that the caller sets before
 * OnInitDialog or exec. OnInitDialog copies the fields into the controls, the change handlers keep
 * the dependent controls in step, and OnOK reads the controls back and closes only if the numbers
 * pass its check. The handlers and OnOK write some fields before the dialog is accepted, so the
 * caller should use them as results only after exec returns Accepted.
 */
#include "Core/dialogs/ui/DiaTideSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/database/EnumTexts.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;

namespace
{
// Places the buttons from the right edge: width 170 puts OK at 58 and Cancel at 113, which ends at
// 163 and leaves a margin of 7. Cancel is connected here, but OK is returned unconnected because
// each dialog has its own check to run.
QPushButton* AddOkCancel(QDialog* dialog, int top, int width)
{
    auto* ok = AddControl<QPushButton>(dialog, IDOK, Units(dialog, width - 112, top, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(dialog, IDCANCEL, Units(dialog, width - 57, top, 50, 14), "Cancel");
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

// Reads the leading number and ignores what follows: "3.5 m" gives 3.5, while empty or non-numeric
// text gives 0.0.
double Number(const QLineEdit* edit)
{
    return std::atof(edit->text().toStdString().c_str());
}
} // namespace

DiaTideSourceClipping::DiaTideSourceClipping(std::string unit, QWidget* parent)
    : QDialog(parent), m_unit(std::move(unit))
{
    setWindowTitle("Clipping");
    SetClientUnits(this, 170, 92);
    AddControl<QLabel>(this, -1, Units(this, 7, 9, 60, 8), "Value Clipping");
    m_enabled = AddControl<QCheckBox>(this, IDC_ENABLED, Units(this, 70, 7, 90, 10), kTideClippingOffText);
    AddControl<QLabel>(this, -1, Units(this, 7, 25, 60, 8), "Minimum");
    m_minimum = AddControl<QLineEdit>(this, IDC_MINIMUM, Units(this, 70, 23, 60, 12));
    // The "m" stands only until OnInitDialog puts in the unit passed to the constructor.
    m_units[0] = AddControl<QLabel>(this, IDC_UNIT1, Units(this, 134, 25, 30, 8), "m");
    AddControl<QLabel>(this, -1, Units(this, 7, 41, 60, 8), "Maximum");
    m_maximum = AddControl<QLineEdit>(this, IDC_MAXIMUM, Units(this, 70, 39, 60, 12));
    m_units[1] = AddControl<QLabel>(this, IDC_UNIT2, Units(this, 134, 41, 30, 8), "m");
    m_apply = AddControl<QCheckBox>(this, IDC_APPLY, Units(this, 7, 57, 150, 10), "Apply to enabled");
    auto* ok = AddOkCancel(this, 72, 170);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    // Uses clicked, which setChecked does not emit, so filling the dialog does not run the
    // handler.
    connect(m_enabled, &QCheckBox::clicked, this, [this]() { OnEnabledClicked(); });
}

int DiaTideSourceClipping::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

// Has no guard of its own: each call reloads the controls from the fields and overwrites what was
// typed. The flag only stops exec from calling it again.
bool DiaTideSourceClipping::OnInitDialog()
{
    m_initialised = true;
    for (QLabel* label : m_units)
        label->setText(QString::fromStdString(m_unit));
    m_enabled->setChecked(m_bEnabled != 0);
    // OnOK reads this text back, so an untouched 1.234 is returned as 1.23.
    m_minimum->setText(QString::asprintf("%.2lf", m_dMinimum));
    m_maximum->setText(QString::asprintf("%.2lf", m_dMaximum));
    m_apply->setChecked(m_bApplyToEnabled != 0);
    ShowState();
    return true;
}

// Works from m_bEnabled and not from the check box, so the field must be updated before the call.
void DiaTideSourceClipping::ShowState()
{
    m_enabled->setText(m_bEnabled ? kTideClippingOnText : kTideClippingOffText);
    m_minimum->setEnabled(m_bEnabled != 0);
    m_maximum->setEnabled(m_bEnabled != 0);
}

void DiaTideSourceClipping::OnEnabledClicked()
{
    m_bEnabled = m_enabled->isChecked() ? 1 : 0;
    ShowState();
}

// Keeps each limit both as typed text and as a number. All fields are written before the range
// check, so a refused range is already in them while the dialog stays open.
void DiaTideSourceClipping::OnOK()
{
    m_bEnabled = m_enabled->isChecked() ? 1 : 0;
    m_bApplyToEnabled = m_apply->isChecked() ? 1 : 0;
    m_strMinimum = m_minimum->text().toStdString();
    m_strMaximum = m_maximum->text().toStdString();
    m_dMinimum = Number(m_minimum);
    m_dMaximum = Number(m_maximum);
    // Checked also while clipping is off: the range is kept with the source.
    if (!(m_dMinimum < m_dMaximum))
    {
        AfxMessageBox("Clipping range is invalid.", MB_OK);
        m_minimum->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------

DiaTideSourceFiltering::DiaTideSourceFiltering(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Filtering");
    SetClientUnits(this, 170, 76);
    AddControl<QLabel>(this, -1, Units(this, 7, 9, 60, 8), "Filter Type");
    m_type = AddControl<QComboBox>(this, IDC_TYPE, Units(this, 70, 7, 90, 14));
    AddControl<QLabel>(this, -1, Units(this, 7, 26, 60, 8), "Gate Width");
    m_gate = AddControl<QLineEdit>(this, IDC_GATE, Units(this, 70, 24, 60, 12));
    AddControl<QLabel>(this, 1575, Units(this, 134, 26, 30, 8), "m/min");
    m_apply = AddControl<QCheckBox>(this, IDC_APPLY, Units(this, 7, 41, 150, 10), "Apply to enabled");
    auto* ok = AddOkCancel(this, 56, 170);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    // This signal also fires when code changes the selection, so OnInitDialog has to block it.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { OnTypeChanged(); });
}

int DiaTideSourceFiltering::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool DiaTideSourceFiltering::OnInitDialog()
{
    m_initialised = true;
    // Adding the first item selects it. Unblocked, that would run OnTypeChanged and set
    // m_nFilterType to kNoFilter before findData looks up the caller's value.
    m_type->blockSignals(true);
    m_type->clear();
    m_type->addItem(kTideClippingOffText, kNoFilter);
    m_type->addItem(GetFilterTypeName(kGateFilter).GetString(), kGateFilter);
    // A type that is not in the list gives index -1 and leaves the combo box without a selection.
    m_type->setCurrentIndex(m_type->findData(m_nFilterType));
    m_type->blockSignals(false);
    m_gate->setText(QString::asprintf("%.2lf", m_dGateWidth));
    m_gate->setEnabled(m_nFilterType == kGateFilter);
    m_apply->setChecked(m_bApplyToEnabled != 0);
    return true;
}

void DiaTideSourceFiltering::OnTypeChanged()
{
    // With no selection the type becomes 0, which is neither listed type, and the gate edit is
    // disabled.
    m_nFilterType = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
    m_gate->setEnabled(m_nFilterType == kGateFilter);
}

void DiaTideSourceFiltering::OnOK()
{
    m_nFilterType = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
    m_bApplyToEnabled = m_apply->isChecked() ? 1 : 0;
    // Held in a local so that a refused entry leaves m_dGateWidth intact and the edit can be
    // restored from it. Zero is accepted, and the check runs for either filter type.
    const double width = Number(m_gate);
    if (width < 0.0)
    {
        AfxMessageBox("Gate width cannot be a negative.", MB_ICONWARNING);
        m_gate->setText(QString::asprintf("%.2lf", m_dGateWidth));
        return;
    }
    m_dGateWidth = width;
    accept();
}
