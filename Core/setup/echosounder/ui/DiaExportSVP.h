#pragma once
// The two dialogs of the profile export: the format and which profiles
// (CDiaExportSVP), and the record-type-0 properties of the NODEF-1 format
// (CDiaStanagProperties). The owner sets the members before showing them
// and reads them after OK.
#include "libraries/svp/ProfileWriters.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace Rux::Echosounder::ui
{
class CDiaExportSVP : public ::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2828,
        IDC_FORMAT = 1397,
        IDC_CURRENT = 1395,
        IDC_ONE_FILE = 1396,
        IDC_SEPARATE = 1399,
    };
    explicit CDiaExportSVP(QWidget* parent = nullptr);
    bool OnInitDialog();
    void OnOK();

    int formatIndex = -1;
    int range = 0;
    int format = 10;

    QComboBox* FormatList() const { return m_format; }
    QRadioButton* Range(int index) const { return m_range[size_t(index)]; }

private:
    QComboBox* m_format = nullptr;
    std::array<QRadioButton*, 3> m_range{};
};

class CDiaStanagProperties : public ::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 151,
        IDC_COUNTRY = 1368,
        IDC_PLATFORM = 1369,
        IDC_CRUISE = 1370,
        IDC_SERIAL = 1371,
        IDC_INSTRUMENT = 1364,
        IDC_CLASSIFICATION = 1367,
        IDC_DETERMINATION = 1362,
        IDC_ACCURACY = 1363,
        IDC_DIGITISATION = 1365,
        IDC_INTERPOLATION = 1366,
    };
    static constexpr int kTextLimits[3] = {6, 4, 4};

    explicit CDiaStanagProperties(QWidget* parent = nullptr);
    bool OnInitDialog();
    void OnOK();

    Svp::sNodefMetaData metaData;

    // The lists in the order country, instrument, classification,
    // determination, accuracy, digitisation, interpolation.
    QComboBox* List(int index) const { return m_lists[size_t(index)]; }
    // Platform, cruise, serial number.
    QLineEdit* Text(int index) const { return m_texts[size_t(index)]; }

private:
    std::array<QComboBox*, 7> m_lists{};
    std::array<QLineEdit*, 3> m_texts{};
};
} // namespace Rux::Echosounder::ui
