#pragma once
// The intrusion detection page of the Dredging group: the two object sources
// of the emergency hoist, static zones from a line data file (its zone
// layer, corridors, vertical clearance and height mode) and a dynamic object
// of the template (its corridors and the file it may be saved to). The page
// edits copies of the two sources and writes them back into the run's
// dredging setup when it is destroyed.
#include "Core/setup/session/ui/SetupPage.h"
#include "libraries/marine/DredgingSetup.h"

class QGridCtrl;
class QGroupBox;
class QPlainTextEdit;

namespace Rux::SessionSetup
{
class CSessionDredgingEMHoist : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2824;
    enum : int
    {
        IDC_GRID = 1400,
        IDC_GROUP = 1401,
        IDC_TEXT = 1512,
    };
    enum : int
    {
        kRowFile = 1,
        kRowLayer = 2,
        kRowWarning1 = 3,
        kRowError1 = 4,
        kRowVertical = 5,
        kRowHeightMode = 6,
        kRowSeparator = 7,
        kRowObject = 8,
        kRowWarning2 = 9,
        kRowError2 = 10,
        kRowSave = 11,
        kRows = 12,
    };

    CSessionDredgingEMHoist(CSetupPageHost& dialog, QWidget* parent);
    ~CSessionDredgingEMHoist() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnBeginEdit(int row, int col);
    void OnEndEdit(int row, int col);
    // The "..." button of row 1 or 11; true when a file was taken.
    bool ChooseFile(int row);

    QGridCtrl& Grid() const { return *m_grid; }
    const Rux::Dredging::CDredgingEMHoistProviderSettings& Source(int n) const
    {
        return n == 1 ? m_source1 : m_source2;
    }

private:
    void BuildRows();
    void FillValues(int bareRow);
    void ApplyGridValues(int row);
    void CheckDistinctFiles();
    void Error(const std::string& text);

    Rux::Dredging::CDredgingEMHoistSettings* m_settings = nullptr;
    Rux::Dredging::CDredgingEMHoistProviderSettings m_source1, m_source2;
    bool m_missingFile = false;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    QPlainTextEdit* m_text = nullptr;
};
} // namespace Rux::SessionSetup
