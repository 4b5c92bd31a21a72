#pragma once
// The "System & Observation Parameters" page of a position navigation
// system: how the selected computation uses its position and height
// observations — whether the system triggers the computation, which height
// it contributes, the a-priori standard deviations and their kinds, the
// dynamic weighting of those deviations, and the quality thresholds under
// which the real-time chain takes the system's positions.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/PositionRows.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

class CPageSystemPos : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    enum Rows : int
    {
        kRowPreferredPositionSd,
        kRowPositionSd,
        kRowPreferredHeightSd,
        kRowHeightSd,
        kRowPreferredAidingSd,
        kRowAidingSd,
        kRowDynamicSd,
        kRowDynamicFactor,
        kRowDynamicOffset,
        kRowHeader,
        kRowAge,
        kRowSolutionMode,
        kRowRms,
        kRowPositionSdLimit,
        kRowHeightSdLimit,
        kRowHdop,
        kRowSatellites,
    };

    explicit CPageSystemPos(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(sSysDef* system, int computationId);
    void OnInitDialog();

    int PageKind() const override { return kPageSystemPos; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& TriggerGrid() { return *m_trigger; }
    QGridCtrl& HeightGrid() { return *m_height; }
    QGridCtrl& ObservationGrid() { return *m_obsParams; }
    QGridCtrl& WeightingGrid() { return *m_weighting; }
    QGridCtrl& ThresholdGrid() { return *m_thresholds; }
    const std::vector<int>& ObservationRows() const { return m_obsRows; }
    const std::vector<int>& WeightingRows() const { return m_weightRows; }
    const std::vector<int>& ThresholdRows() const { return m_thresholdRows; }

    void OnEndEditTrigger();
    void OnEndEditHeight();
    void OnEndEditObservationParams();
    void OnEndEditWeighting();
    void OnEndEditThresholds();

protected:
    void changeEvent(QEvent* event) override;

private:
    CAdjustDef* Computation() const;
    bool Used() const;
    std::vector<SystemEntry> Entries() const;
    void FillAll();
    void FillObservationParams();
    void StoreObservationParams();
    void FillWeighting();
    void FillThresholds();
    void OnClick(QGridCtrl* grid);
    void NotifyModified();

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    int m_computationId = -1;
    int m_heightStatus = -1;
    int m_unitCode = 0;
    PositionSds m_sds;
    DynamicSd m_dynamic;
    std::vector<int> m_obsRows, m_weightRows, m_thresholdRows;
    QGridCtrl* m_trigger = nullptr;
    QGridCtrl* m_height = nullptr;
    QGridCtrl* m_obsParams = nullptr;
    QGridCtrl* m_weighting = nullptr;
    QGridCtrl* m_thresholds = nullptr;
};

} // namespace Rux::ComputationSetup
