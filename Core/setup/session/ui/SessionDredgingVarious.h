#pragma once
// The Dredging Various Settings page: the spill of the run's dredging setup,
// in the survey unit, stored at each end of edit as typed.
#include "Core/setup/session/ui/SetupPage.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::Dredging
{
class CDredgingVariousSettings;
}

namespace Rux::SessionSetup
{
class CSessionDredgingVarious : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2835;
    enum : int
    {
        IDC_GROUP = 1402,
        IDC_GRID = 1403,
        kRowSpill = 1,
    };

    CSessionDredgingVarious(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    // The editor opens on the bare number.
    void OnBeginEdit(int row, int col);
    void OnEndEdit(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }

private:
    void FillValues();

    Rux::Dredging::CDredgingVariousSettings* m_various = nullptr;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
};
} // namespace Rux::SessionSetup
