#pragma once
// Second page of the input-driver wizard: how a message is framed (start
// characters, terminator, separator, length limits), how its checksum is
// verified and how its time tag is taken.
#include <set>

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
    // Each control's state as the page showed it on entry: a control still so
    // when the page is left keeps the value the definition holds (a code or
    // name the lists do not offer, a number beyond what the edits take, a
    // flag other than 0 or 1).
    struct sShown
    {
        QString startChars;
        int terminator = -1, separator = -1, method = -1, encoding = -1;
        bool minFlag = false, maxFlag = false, checksum = false, gps2utc = false, systemDate = false;
        int minLength = 0, maxLength = 0, startAt = 0, stopAt = 0, position = 0, length = 0;
    } m_shown;
    // The controls the user set since the page was entered: what the user
    // chose there is taken, also when it is what the page showed (999 typed
    // where the file's 5000 shows as 999, NMEA chosen where the file names
    // a method the list does not hold).
    std::set<const QWidget*> m_touched;
    bool m_showing = false; // the page sets its controls itself
};
