#pragma once
// The Dredging Production page: the densities (water entered here, solid
// and in situ from the dumping material), an optional fixed production,
// PMO below design with its tolerance, and how the trip volume is obtained
// (a manual total, manual volumes per hopper bay, or automatic). Every end
// of edit stores into the run's dredging setup.
#include "Core/setup/session/DredgingProductionRules.h"
#include "Core/setup/session/ui/SetupPage.h"

#include <vector>

class QGridCtrl;
class QGroupBox;

namespace Rux::Dredging
{
class CDredgingProductionSettings;
}

namespace Rux::SessionSetup
{
class CSessionDredgingProduction : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2827;
    enum : int
    {
        IDC_GRID_PRODUCTION = 1390,
        IDC_GROUP_PRODUCTION = 1391,
        IDC_GROUP_TRIP = 1392,
        IDC_GRID_TRIP = 1393,
    };
    enum : int
    {
        kRowSolid = 1,
        kRowWater = 2,
        kRowInSitu = 3,
        kRowProduction = 4,
        kRowSeparator = 5,
        kRowPmo = 6,
    };

    CSessionDredgingProduction(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnProductionBeginEdit(int row, int col);
    void OnProductionEndEdit(int row, int col);
    void OnTripEndEdit(int row, int col);

    QGridCtrl& ProductionGrid() const { return *m_production; }
    QGridCtrl& TripGrid() const { return *m_trip; }
    int Bays() const { return m_bays; }

private:
    void BuildProductionGrid();
    void FillProductionValues(int bareRow);
    void BuildTripVolumeGrid();
    void FillTripVolumeValues();
    void SizeColumns();

    Rux::Dredging::CDredgingProductionSettings* m_settings = nullptr;
    int m_bays = 0;
    std::vector<eTripVolumeRow> m_tripRows;
    QGroupBox* m_productionGroup = nullptr;
    QGroupBox* m_tripGroup = nullptr;
    QGridCtrl* m_production = nullptr;
    QGridCtrl* m_trip = nullptr;
};
} // namespace Rux::SessionSetup
