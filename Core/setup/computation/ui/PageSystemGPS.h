#pragma once
// The "GPS System & Observation Parameters" page: how the selected
// computation uses one satellite navigation system — whether it triggers
// the computation, which height it contributes (its height observations,
// its height aiding or neither, optionally for every computation using the
// system), the pseudo-range and height-aiding standard deviations,
// elevation weighting and masking, and which of its GPS observations take
// part.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "libraries/database/AdjustDef.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

class CPageSystemGPS : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    enum Rows : int
    {
        kRowPreferredSd = 0,
        kRowAprioriSd = 1,
        kRowPreferredHeightSd = 2,
        kRowHeightSd = 3,
        kRowElevationWeighting = 0,
        kRowElevationMasking = 1,
        kRowElevationMask = 2,
    };

    explicit CPageSystemGPS(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(sSysDef* system, int computationId);
    void OnInitDialog();

    int PageKind() const override { return kPageSystemGps; }
    QString PageTitle() const override { return QStringLiteral("GPS System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& TriggerGrid() { return *m_trigger; }
    QGridCtrl& HeightGrid() { return *m_height; }
    QGridCtrl& ObservationGrid() { return *m_obsParams; }
    QGridCtrl& WeightingGrid() { return *m_weighting; }
    QGridCtrl& ObservationList() { return *m_list; }

    void OnEndEditTrigger();
    void OnEndEditHeight();
    void OnEndEditObservationParams();
    void OnEndEditWeighting();
    void OnEndEditList(int row, int col);

protected:
    void changeEvent(QEvent* event) override;

private:
    CAdjustDef* Computation() const;
    bool Used() const;
    sAdjObsEntry* HeightAidingEntry() const;
    void CollectObservations();
    void FillTrigger();
    void FillHeight();
    void FillObservationParams();
    void FillWeighting();
    void FillList();
    void StoreObservationParams();
    void OnClick(QGridCtrl* grid);
    void Modified();

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    int m_computationId = -1;
    std::vector<const sObsDef*> m_gps;    // types 20-23 of the system
    std::vector<sAdjObsEntry*> m_entries; // their entries in the computation
    std::vector<int> m_obsRows, m_weightRows;
    int m_heightStatus = -1;
    QGridCtrl* m_trigger = nullptr;
    QGridCtrl* m_height = nullptr;
    QGridCtrl* m_obsParams = nullptr;
    QGridCtrl* m_weighting = nullptr;
    QGridCtrl* m_list = nullptr;
};

} // namespace Rux::ComputationSetup
