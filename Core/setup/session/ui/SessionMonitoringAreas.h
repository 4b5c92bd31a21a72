#pragma once
// The Monitoring group's "Areas" page: the area monitors of the run's copy
// (dynamic moon pool areas and seabed-collision avoidance) in a list on the
// left, the parameters of the highlighted one in a grid on the right. Every
// edit acts on the copy at once; the document takes it back after OK and
// sends it to the monitoring module.
#include "Core/setup/session/ui/SetupPage.h"

#include "platform/mfc/CString.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class QGridCtrl;
class QGroupBox;
class QPushButton;
namespace Rux::Monitor
{
class CMonitorSettings;
class CMonitorSettingsCollection;
} // namespace Rux::Monitor

namespace Rux::SessionSetup
{
class CSessionMonitoringAreas : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2858;
    static constexpr int IDC_AREAS = 1537;
    static constexpr int IDC_PARAMETERS = 2637;
    static constexpr int IDC_ADD = 1538;
    static constexpr int IDC_REMOVE = 1539;
    static constexpr int IDC_AREAS_GROUP = 1540;
    static constexpr int IDC_PARAMETERS_GROUP = 1541;
    // Parameter row ids.
    enum : int
    {
        kName = 1,
        kType = 2,
        kTopObject = 3,
        kTopNode = 4,
        kBottomObject = 5,
        kBottomNode = 6,
        kAngleModel = 7,
        kObject = 8,
        kNode = 9,
        kMaximumTime = 10,
        kSource = 11,
        kTerrain = 12,
        kModelFile = 13,
        kModelLayer = 14,
    };

    CSessionMonitoringAreas(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;

    void OnAdd();
    void OnRemove();
    void OnAreasClick(int row);
    void OnParametersEndEdit(int row, int col);
    // The "..." button of a parameter row was pressed.
    void OnParameterButton(int row);

    QGridCtrl& Areas() const { return *m_areas; }
    QGridCtrl& Parameters() const { return *m_parameters; }
    QPushButton& RemoveButton() const { return *m_remove; }
    Rux::Monitor::CMonitorSettings* Current() const { return m_current; }
    // The row of a parameter id, -1 when not shown.
    int RowOf(int id) const;
    static std::vector<int> ListParameterIds(const Rux::Monitor::CMonitorSettings& monitor);

private:
    void CollectTerrains();
    void FillAreas();
    void SelectCurrentArea();
    void BuildParameterRows();
    void ShowParameterValues();
    void StoreRow(int id, int row);
    void ApplySeabedSource();
    void RepairNodes();
    void Refresh();
    void SizeColumns();
    void FillObjectChoices();
    void FillNodeChoices(int id, int nodeId);
    void FillLayerChoices();
    int ObjectOfNode(int nodeId) const;
    int ReferenceNodeOf(int objectId) const;

    Rux::Monitor::CMonitorSettingsCollection* m_monitors = nullptr;
    Rux::Monitor::CMonitorSettings* m_current = nullptr;
    QGroupBox* m_areasGroup = nullptr;
    QGroupBox* m_parametersGroup = nullptr;
    QGridCtrl* m_areas = nullptr;
    QGridCtrl* m_parameters = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    std::vector<std::pair<int, CString>> m_terrains; // (index, description) of the grid terrains
    std::vector<int> m_ids;                          // parameter id of each row after the header
    // Choice lists of the parameter combos, by parameter id (the cells point into them).
    std::map<int, QStringList> m_texts;
    std::map<int, std::vector<std::uint32_t>> m_data;
};
} // namespace Rux::SessionSetup
