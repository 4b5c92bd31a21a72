#pragma once
// Resetting the line offset on a route: the current section is normally
// followed from one computation to the next and can be lost on spiral-shaped
// routes or after the vessel left the route. The dialog asks whether to
// recompute the current section (over every section, at the start, or at
// the end of the line) and edits the narrow search's two lengths, which it
// shows only while the narrow search is the method. The caller fills the
// members and takes them back on OK.
#include <QDialog>

class CGridCtrl;
class QCheckBox;
class QLabel;
class QRadioButton;

class CDiaResetLineOffset : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 196,
        IDC_RESET = 1561,
        IDC_RESET_TEXT = 1562,
        IDC_EVERY_SECTION = 1564,
        IDC_START_OF_LINE = 1565,
        IDC_END_OF_LINE = 1566,
        IDC_GRID = 1554,
        IDI_SMALL = 10125,
    };
    enum eRow
    {
        kMethodRow = 0,
        kLengthRow = 1,
        kDistanceAcrossRow = 2,
    };

    explicit CDiaResetLineOffset(QWidget* parent = nullptr);

    bool OnInitDialog();
    // Reads the controls; the explanation and the three choices are offered
    // only while Reset is checked.
    void OnReset();
    void OnPosition();
    // The end of an edit in the value column.
    void OnEndEdit(int row, int col);
    // Types a value cell as the operator would and ends the edit.
    void EditCell(int row, const QString& text);
    void OnOK();
    int exec() override;

    // The values, set by the caller before and taken back after OK.
    int m_bReset = 1;
    int m_nPosition = 0; // 0 every section, 1 approaching the start, 2 the end passed
    bool m_bSearchAllSections = false;
    double m_dMaxDistAcross = 5.0;       // survey units
    double m_dNarrowSearchLength = 10.0; // survey units, at least 1

    CGridCtrl* Grid() const { return m_grid; }
    QCheckBox* ResetCheck() const { return m_reset; }
    QLabel* ResetText() const { return m_resetText; }
    QRadioButton* PositionRadio(int position) const { return m_positions[position]; }
    // The number a value text starts with, as the run-time library's atof
    // reads it whatever the process locale: 0 when there is none.
    static double LeadingNumber(const QString& text);

private:
    void BuildGrid();
    void ShowValues();
    void UpdateData(bool save);
    void EnableControls();

    QCheckBox* m_reset = nullptr;
    QLabel* m_resetText = nullptr;
    QRadioButton* m_positions[3] = {};
    CGridCtrl* m_grid = nullptr;
    bool m_initialised = false;
};
