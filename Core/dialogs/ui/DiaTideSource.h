#pragma once
// The clipping and the filtering of one tide source: a value range that the
// source's values are clipped to, and a gate filter with its width. Each
// dialog can also hand its settings on to every other enabled source.
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Captions of the clipping check box and the "no filter" item.
inline constexpr const char* kTideClippingOnText = "Enabled";   // 20081
inline constexpr const char* kTideClippingOffText = "Disabled"; // 20082

class DiaTideSourceClipping : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 206,
        IDC_APPLY = 1571,
        IDC_ENABLED = 1572,
        IDC_MINIMUM = 1559,
        IDC_MAXIMUM = 1560,
        IDC_UNIT1 = 1575,
        IDC_UNIT2 = 1576,
    };
    // unit: the survey unit's abbreviation.
    DiaTideSourceClipping(std::string unit, QWidget* parent = nullptr);

    bool OnInitDialog();
    void OnEnabledClicked();
    void OnOK();
    int exec() override;

    int m_bEnabled = 0;
    double m_dMinimum = 0.0;
    double m_dMaximum = 0.0;
    std::string m_strMinimum, m_strMaximum;
    int m_bApplyToEnabled = 0;

    QCheckBox* EnabledCheck() const { return m_enabled; }
    QLineEdit* MinimumEdit() const { return m_minimum; }
    QLineEdit* MaximumEdit() const { return m_maximum; }
    QCheckBox* ApplyCheck() const { return m_apply; }

private:
    void ShowState();

    std::string m_unit;
    QCheckBox* m_enabled = nullptr;
    QLineEdit* m_minimum = nullptr;
    QLineEdit* m_maximum = nullptr;
    QCheckBox* m_apply = nullptr;
    QLabel* m_units[2] = {};
    bool m_initialised = false;
};

class DiaTideSourceFiltering : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 207,
        IDC_APPLY = 1571,
        IDC_TYPE = 1573,
        IDC_GATE = 1574,
    };
    static constexpr int kNoFilter = -1;
    static constexpr int kGateFilter = 2;

    explicit DiaTideSourceFiltering(QWidget* parent = nullptr);

    bool OnInitDialog();
    void OnTypeChanged();
    void OnOK();
    int exec() override;

    int m_nFilterType = kNoFilter;
    double m_dGateWidth = 0.0;
    int m_bApplyToEnabled = 0;

    QComboBox* TypeCombo() const { return m_type; }
    QLineEdit* GateEdit() const { return m_gate; }
    QCheckBox* ApplyCheck() const { return m_apply; }

private:
    QComboBox* m_type = nullptr;
    QLineEdit* m_gate = nullptr;
    QCheckBox* m_apply = nullptr;
    bool m_initialised = false;
};
