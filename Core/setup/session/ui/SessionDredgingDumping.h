#pragma once
// The Dredging Dumping page: the material being dumped, chosen from the
// session's material collection (which New..., Edit... and Delete... extend,
// change and shrink), and how the load is dumped: discharge by time or by
// rate, the state of each hopper bay door, and the water current (typed, or
// from the dredging system's sensors with a per-value overrule) and its
// reference. Every end of edit stores into the run's dredging setup and
// material collection.
#include "Core/setup/session/DredgingDumpingRules.h"
#include "Core/setup/session/ui/SetupPage.h"

#include <string>
#include <vector>

class QGridCtrl;
class QGroupBox;
class QPushButton;

namespace Rux::SessionSetup
{
class CSessionDredgingDumping : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2844;
    enum : int
    {
        IDC_NEW = 1406,
        IDC_EDIT = 1407,
        IDC_DELETE = 1408,
        IDC_GRID_MATERIAL = 1449,
        IDC_GROUP_MATERIAL = 1450,
        IDC_GRID_DUMPING = 1451,
        IDC_GROUP_DUMPING = 1452,
    };
    // The material grid's rows, in the material dialog's order.
    enum : int
    {
        kRowMaterialType = 1,
        kRowDragAlong,
        kRowDragAcross,
        kRowRockDiameter,
        kRowSolidDensity,
        kRowInSituDensity,
    };

    CSessionDredgingDumping(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnMaterialEndEdit(int row, int col);
    void OnDumpingEndEdit(int row, int col);
    void OnDumpingClick(int row, int col);
    void OnNewMaterial();
    void OnEditMaterial();
    void OnDeleteMaterial();

    QGridCtrl& MaterialGrid() const { return *m_material; }
    QGridCtrl& DumpingGrid() const { return *m_dumpingGrid; }
    const sDumpingSystem& System() const { return m_system; }
    // The dumping grid row of the first row of a kind, -1 when none.
    int RowOf(eDumpingRow kind) const;

private:
    void BuildMaterialGrid();
    void FillMaterialValues();
    void ApplyMaterialChoice();
    void BuildDumpingGrid();
    void FillDumpingValues();
    bool ApplyDumpingValues();
    std::vector<sDumpingOption> OptionsOf(size_t index) const;
    bool CurrentFromSensor() const;
    int Box(const std::string& text, unsigned style);
    bool RunMaterialDialog(const Rux::Dredging::CMaterial* material, Rux::Dredging::CMaterial& result);
    void SizeColumns();

    Rux::Dredging::CMaterialCollection* m_materials = nullptr;
    Rux::Dredging::CDredgingDumping* m_dumping = nullptr;
    sDumpingSystem m_system;
    std::vector<eDumpingRow> m_rows;
    QGroupBox* m_materialGroup = nullptr;
    QGroupBox* m_dumpingGroup = nullptr;
    QGridCtrl* m_material = nullptr;
    QGridCtrl* m_dumpingGrid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};
} // namespace Rux::SessionSetup
