#pragma once
// Second page of the input-driver wizard: how a message is framed (start
// characters, terminator, separator, length limits), how its checksum is
// verified and how its time tag is taken.
#include "Utilities/Wendrel/InputSheetSetup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class CPropDecoding : public CInputSheetPage
{
    Q_OBJECT
public:
    explicit CPropDecoding(CInputSheetSetup* sheet);
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnKillBack() override { OnKillActive(); }

    static void FillCharCombo(QComboBox* combo);
    void UpdateControls();
    void ShowChecksumControls();
    void OnBnClickedOption() { UpdateControls(); }
    void OnCbnSelchangeMethod();

    QComboBox* TerminatorCombo() const { return m_terminator; }
    QComboBox* SeparatorCombo() const { return m_separator; }
    QComboBox* MethodCombo() const { return m_method; }
    QComboBox* EncodingCombo() const { return m_encoding; }
    QLineEdit* StartCharsEdit() const { return m_startChars; }

private:
    CInputSheetSetup* m_sheet;
    QLineEdit* m_startChars;
    QComboBox *m_terminator, *m_separator, *m_method, *m_encoding;
    QCheckBox *m_minFlag, *m_maxFlag, *m_checksum, *m_gps2utc, *m_systemDate;
    QSpinBox *m_minLength, *m_maxLength, *m_startAt, *m_stopAt, *m_position, *m_length;
    QGroupBox *m_checksumGroup, *m_timeGroup;
    QLabel* m_methodLabel;
    QLabel* m_checksumLabels[5];
};
