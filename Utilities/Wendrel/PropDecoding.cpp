/*
 * Shows the string, checksum and time tag settings of the sheet's definition and writes them back
 * when the page is left. OnSetActive loads the controls, then records in m_shown what they really
 * display, while m_touched collects the controls the user changes afterwards. OnKillActive
 * compares against both, so that a value from a file which a control cannot display survives as
 * long as nobody edits it. A new definition takes the value of every control instead. The controls
 * offered depend on the input driver and the checksum method.
 */
#include "Utilities/Wendrel/PropDecoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>

#include "libraries/ui/DialogControls.h"
#include "platform/win32/MessageBox.h"

namespace
{
// The box can hold only 0 to 999 and setValue clamps to that range, so a stored 1500 is displayed
// as 999. OnKillActive relies on m_shown and m_touched to avoid writing the clamped number back.
QSpinBox* NumberEdit(int id)
{
    auto* spin = new QSpinBox;
    spin->setRange(0, 999);
    SetDlgItemId(spin, id);
    return spin;
}

QComboBox* DropList(int id)
{
    auto* combo = new QComboBox;
    SetDlgItemId(combo, id);
    return combo;
}

// Returns -1 when nothing is selected. The "None" entry of the character lists carries -1 as its
// data too, so callers cannot tell the two apart and treat both as no character.
int SelectedData(QComboBox* combo)
{
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}
} // namespace

CPropDecoding::CPropDecoding(CInputSheetSetup* sheet) : m_sheet(sheet)
{
    setTitle("Decoding Parameters");
    auto* layout = new QVBoxLayout(this);
    auto* string = new QGroupBox("String parameters");
    auto* sl = new QGridLayout(string);
    sl->addWidget(new QLabel("Start chars:"), 0, 0);
    sl->addWidget(m_startChars = new QLineEdit, 0, 1);
    SetDlgItemId(m_startChars, 1002);
    sl->addWidget(new QLabel("Termination char:"), 1, 0);
    sl->addWidget(m_terminator = DropList(1003), 1, 1);
    sl->addWidget(new QLabel("Separation char:"), 2, 0);
    sl->addWidget(m_separator = DropList(1004), 2, 1);
    sl->addWidget(m_minFlag = new QCheckBox("Minimum length:"), 0, 2);
    SetDlgItemId(m_minFlag, 1005);
    sl->addWidget(m_minLength = NumberEdit(1001), 0, 3);
    sl->addWidget(m_maxFlag = new QCheckBox("Maximum length:"), 1, 2);
    SetDlgItemId(m_maxFlag, 1006);
    sl->addWidget(m_maxLength = NumberEdit(1000), 1, 3);
    layout->addWidget(string);

    m_checksumGroup = new QGroupBox("Checksum parameters");
    SetDlgItemId(m_checksumGroup, 1155);
    auto* cl = new QGridLayout(m_checksumGroup);
    cl->addWidget(m_checksum = new QCheckBox("Enable checksum computations"), 0, 0, 1, 2);
    SetDlgItemId(m_checksum, 1007);
    cl->addWidget(m_methodLabel = new QLabel("Method:"), 1, 0);
    SetDlgItemId(m_methodLabel, 1156);
    cl->addWidget(m_method = DropList(1008), 1, 1);
    const char* labels[] = {"Start at:", "Stop at:", "Position:", "Length:", "Encoding:"};
    QWidget* edits[] = {m_startAt = NumberEdit(1009), m_stopAt = NumberEdit(1010), m_position = NumberEdit(1011),
                        m_length = NumberEdit(1012), m_encoding = DropList(1013)};
    // labels and edits run in parallel, and the label ids follow from the position: 1136 for
    // "Start at:" up to 1140 for "Encoding:". Reordering one array means reordering the other, and
    // it changes the ids.
    for (int i = 0; i < 5; ++i)
    {
        cl->addWidget(m_checksumLabels[i] = new QLabel(labels[i]), 2 + i, 0);
        SetDlgItemId(m_checksumLabels[i], 1136 + i);
        cl->addWidget(edits[i], 2 + i, 1);
    }
    layout->addWidget(m_checksumGroup);

    m_timeGroup = new QGroupBox("Timetag parameters");
    SetDlgItemId(m_timeGroup, 1157);
    auto* tl = new QVBoxLayout(m_timeGroup);
    tl->addWidget(m_gps2utc = new QCheckBox("Apply GPS to UTC correction"));
    SetDlgItemId(m_gps2utc, 1014);
    tl->addWidget(m_systemDate = new QCheckBox("Use system date"));
    SetDlgItemId(m_systemDate, 1015);
    layout->addWidget(m_timeGroup);

    for (QCheckBox* box : {m_minFlag, m_maxFlag, m_checksum})
        connect(box, &QCheckBox::clicked, this, &CPropDecoding::OnBnClickedOption);
    // Every change that the page does not make itself is the user's.
    auto touched = [this](QWidget* control) {
        // The signals connected below also fire when the page sets its own controls, so m_showing
        // has to filter those out. A control stays in the set even if the user returns it to its
        // first value, as that still counts as a choice.
        return [this, control] {
            if (!m_showing)
                m_touched.insert(control);
        };
    };
    connect(m_startChars, &QLineEdit::textChanged, this, touched(m_startChars));
    for (QComboBox* combo : {m_terminator, m_separator, m_method, m_encoding})
        connect(combo, &QComboBox::currentIndexChanged, this, touched(combo));
    for (QCheckBox* box : {m_minFlag, m_maxFlag, m_checksum, m_gps2utc, m_systemDate})
        connect(box, &QCheckBox::toggled, this, touched(box));
    for (QSpinBox* spin : {m_minLength, m_maxLength, m_startAt, m_stopAt, m_position, m_length})
        connect(spin, &QSpinBox::valueChanged, this, touched(spin));
    // activated is emitted only for a choice by the user, unlike currentIndexChanged, so filling
    // the combo box in OnSetActive does not write to the definition through this handler.
    connect(m_method, &QComboBox::activated, this, &CPropDecoding::OnCbnSelchangeMethod);
}

// Fills a list with "None", seven named characters and the printable ones from 33 to 126, each
// with its code as item data. "None" has to stay first, because OnSetActive falls back to index 0.
// Code 59 lands at index 8 + (59 - 33) = 34 and reads ";".
void CPropDecoding::FillCharCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItem("None", -1);
    const std::pair<const char*, int> named[] = {{"SOH", 1}, {"STX", 2}, {"ETX", 3},   {"TAB", 9},
                                                 {"LF", 10}, {"CR", 13}, {"SPACE", 32}};
    for (const auto& [text, code] : named)
        combo->addItem(text, code);
    for (int code = 33; code <= 126; ++code)
        combo->addItem(code == 44 ? QString("Comma") : QString(QChar(code)), code);
}

void CPropDecoding::OnSetActive()
{
    // Holds m_showing at true for the whole load and restores it on every way out, so that none of
    // the calls below marks a control as touched.
    const QScopedValueRollback<bool> showing(m_showing, true);
    m_touched.clear();
    CInputDefinition& d = m_sheet->Definition();
    // The presets of an OPC UA definition, for one made here or made one on
    // the General page; a file read as one keeps what it holds.
    if (m_sheet->IsOpcUa() && d.startChars.empty() && d.executable != m_sheet->ExecutableAsRead())
    {
        // Filling in the start characters also makes the condition above false, so coming back to
        // this page does not overwrite a terminator or separator chosen since, unless the start
        // characters have been emptied.
        d.startChars = "OPC";
        d.terminationChar = 33;
        d.separationChar = 59;
    }
    FillCharCombo(m_terminator);
    // A code that is not in the list, such as 7, is displayed as "None". The definition still
    // holds 7 at this point, and for an opened file it keeps it unless the user changes the
    // selection.
    int index = FindComboItemByData(m_terminator, d.terminationChar);
    m_terminator->setCurrentIndex(index < 0 ? 0 : index);
    FillCharCombo(m_separator);
    index = FindComboItemByData(m_separator, d.separationChar);
    m_separator->setCurrentIndex(index < 0 ? 0 : index);
    m_method->clear();
    m_method->addItem("NMEA", 1);
    m_method->addItem("Modulo", 2);
    m_method->addItem("CRC16", 3);
    m_method->addItem("CRC32", 4);
    // There is no fallback to the first entry here: a method that is not in the list leaves the
    // combo box without a selection.
    m_method->setCurrentIndex(FindComboItemByData(m_method, d.checksumMethod));
    m_encoding->clear();
    m_encoding->addItem("Hexadecimal", 1);
    m_encoding->setCurrentIndex(FindComboItemByData(m_encoding, d.checksumEncoding));

    m_startChars->setText(QString::fromStdString(d.startChars));
    m_minFlag->setChecked(d.minimumLengthFlag != 0);
    m_maxFlag->setChecked(d.maximumLengthFlag != 0);
    m_minLength->setValue(d.minimumLength);
    m_maxLength->setValue(d.maximumLength);
    m_checksum->setChecked(d.checksumEnable != 0);
    m_startAt->setValue(d.checksumStartAt);
    m_stopAt->setValue(d.checksumStopAt);
    m_position->setValue(d.checksumPosition);
    m_length->setValue(d.checksumLength);
    m_gps2utc->setChecked(d.applyGps2Utc != 0);
    m_systemDate->setChecked(d.useSystemDate != 0);
    // Read back from the controls rather than copied from the definition, because clamping and
    // fallbacks may have changed what is displayed. This has to come after all the setters, and
    // the order of the values has to match the members of m_shown.
    m_shown = {m_startChars->text(),        m_terminator->currentIndex(),
               m_separator->currentIndex(), m_method->currentIndex(),
               m_encoding->currentIndex(),  m_minFlag->isChecked(),
               m_maxFlag->isChecked(),      m_checksum->isChecked(),
               m_gps2utc->isChecked(),      m_systemDate->isChecked(),
               m_minLength->value(),        m_maxLength->value(),
               m_startAt->value(),          m_stopAt->value(),
               m_position->value(),         m_length->value()};
    UpdateControls();
    ShowChecksumControls();
}

// Enables each length only with its flag and the checksum fields only with the checksum box. It
// reads the controls, not the definition, so it has to run after they have been loaded.
void CPropDecoding::UpdateControls()
{
    m_minLength->setEnabled(m_minFlag->isChecked());
    m_maxLength->setEnabled(m_maxFlag->isChecked());
    m_checksum->setEnabled(!m_sheet->IsOpcUa());
    for (QWidget* w : std::initializer_list<QWidget*>{m_method, m_startAt, m_stopAt, m_position, m_length, m_encoding})
        w->setEnabled(m_checksum->isChecked());
}

// Hides the checksum and time tag groups for OPC UA, and the five detail fields for NMEA. The
// fields sit inside the checksum group, so making them visible here has no effect while the group
// itself is hidden.
void CPropDecoding::ShowChecksumControls()
{
    const bool opc = m_sheet->IsOpcUa();
    for (QWidget* w : std::initializer_list<QWidget*>{m_checksum, m_checksumGroup, m_method, m_methodLabel, m_timeGroup,
                                                      m_gps2utc, m_systemDate})
        w->setVisible(!opc);
    // Only NMEA hides the details. With no method selected SelectedData gives -1, and the fields
    // are shown.
    const bool nmea = SelectedData(m_method) == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_startAt, m_stopAt, m_position, m_length, m_encoding})
        w->setVisible(!nmea);
    for (QLabel* label : m_checksumLabels)
        label->setVisible(!nmea);
}

void CPropDecoding::OnCbnSelchangeMethod()
{
    m_sheet->Definition().checksumMethod = SelectedData(m_method);
    ShowChecksumControls();
}

bool CPropDecoding::OnKillActive()
{
    CInputDefinition& d = m_sheet->Definition();
    // The file is Windows-1252 text: a character outside it would be dropped.
    const std::string startChars = m_startChars->text().toStdString();
    // The check comes before anything is stored, so a refusal leaves the definition as it was and
    // keeps the wizard on this page. The last argument is true for a new definition or when the
    // text differs from what was first shown.
    if (const std::string text =
            CharacterNotHeldMessage("The start characters \"" + startChars + "\"", startChars,
                                    m_startChars->text() != m_shown.startChars || !m_sheet->KeepsUntouched());
        !text.empty())
    {
        RefuseOnPage("Decoding Parameters page", text);
        m_startChars->setFocus();
        return false;
    }
    const bool keep = m_sheet->KeepsUntouched();
    // Stores one control in the definition under three conditions: the definition is new, the
    // control differs from what was shown, or the user touched it. Take a file value of 1500
    // displayed as 999: left alone it stays 1500, but stepping to 998 and back to 999 stores 999.
    auto take = [&](const QWidget* control, const char* section, const char* key, auto& value, const auto& shown,
                    const auto& now, auto taken) {
        const bool chosen = m_touched.count(control) != 0;
        if (!keep || now != shown || chosen)
            value = taken;
        // Only controls the user touched are reported as chosen, so values taken merely because
        // the definition is new are not.
        if (chosen)
            d.Choose(nullptr, section, key);
    };
    take(m_startChars, "String", "StartChars", d.startChars, m_shown.startChars, m_startChars->text(),
         m_startChars->text().toStdString());
    take(m_minFlag, "String", "MinimumLengthFlag", d.minimumLengthFlag, m_shown.minFlag, m_minFlag->isChecked(),
         int(m_minFlag->isChecked()));
    take(m_maxFlag, "String", "MaximumLengthFlag", d.maximumLengthFlag, m_shown.maxFlag, m_maxFlag->isChecked(),
         int(m_maxFlag->isChecked()));
    take(m_minLength, "String", "MinimumLength", d.minimumLength, m_shown.minLength, m_minLength->value(),
         m_minLength->value());
    take(m_maxLength, "String", "MaximumLength", d.maximumLength, m_shown.maxLength, m_maxLength->value(),
         m_maxLength->value());
    take(m_checksum, "Checksum", "Enable", d.checksumEnable, m_shown.checksum, m_checksum->isChecked(),
         int(m_checksum->isChecked()));
    take(m_startAt, "Checksum", "StartAt", d.checksumStartAt, m_shown.startAt, m_startAt->value(), m_startAt->value());
    take(m_stopAt, "Checksum", "StopAt", d.checksumStopAt, m_shown.stopAt, m_stopAt->value(), m_stopAt->value());
    take(m_position, "Checksum", "Position", d.checksumPosition, m_shown.position, m_position->value(),
         m_position->value());
    take(m_length, "Checksum", "Length", d.checksumLength, m_shown.length, m_length->value(), m_length->value());
    take(m_gps2utc, "Time tag", "ApplyGPS2UTC", d.applyGps2Utc, m_shown.gps2utc, m_gps2utc->isChecked(),
         int(m_gps2utc->isChecked()));
    take(m_systemDate, "Time tag", "UseSystemDate", d.useSystemDate, m_shown.systemDate, m_systemDate->isChecked(),
         int(m_systemDate->isChecked()));
    // The lists are compared by index but stored by item data. A code of 7 displayed as "None"
    // stays 7 when untouched; picking "CR" stores 13, and going back to "None" after that stores
    // -1.
    take(m_terminator, "String", "TerminationChar", d.terminationChar, m_shown.terminator, m_terminator->currentIndex(),
         SelectedData(m_terminator));
    take(m_separator, "String", "SeparationChar", d.separationChar, m_shown.separator, m_separator->currentIndex(),
         SelectedData(m_separator));
    take(m_method, "Checksum", "Method", d.checksumMethod, m_shown.method, m_method->currentIndex(),
         SelectedData(m_method));
    take(m_encoding, "Checksum", "Encoding", d.checksumEncoding, m_shown.encoding, m_encoding->currentIndex(),
         SelectedData(m_encoding));
    // Derived from the separator, so it has to follow the call that stores it: "None" gives -1 and
    // false, while TAB gives 9 and true. It is set again even when the separator itself was kept.
    d.separated = d.separationChar >= 0;
    return true;
}
