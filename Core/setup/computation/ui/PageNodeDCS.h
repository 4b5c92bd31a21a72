#pragma once
// The "Reference Station" page: how the selected computation uses the
// differential corrections of one reference station — the pseudo-range
// standard deviation, the corrections' age threshold, elevation weighting
// and masking, and distance weighting. Every correction observation of the
// station's system that starts at the station gets the same settings; the
// first one's entry decides what is shown.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "libraries/database/AdjustDef.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

class CPageNodeDCS : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    // The rows of the three grids.
    enum Rows : int
    {
        kRowPreferredSd = 0, // defined, never listed
        kRowAprioriSd = 1,
        kRowAgeThreshold = 2,
        kRowElevationWeighting = 0,
        kRowElevationMasking = 1,
        kRowElevationMask = 2,
        kRowDistanceWeighting = 0,
        kRowDistanceWeight = 1,
    };

    explicit CPageNodeDCS(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(sSysDef* system, sNodeDef* node, int computationId);
    void OnInitDialog();

    int PageKind() const override { return kPageNodeDcs; }
    QString PageTitle() const override { return QStringLiteral("Reference Station"); }
    void OnContentResized() override;

    QGridCtrl& ObservationGrid() { return *m_obsGrid; }
    QGridCtrl& WeightingGrid() { return *m_weightGrid; }
    QGridCtrl& DcsGrid() { return *m_dcsGrid; }
    // Stores the three grids into the computation (the end of an edit).
    void OnEndEdit();

protected:
    void changeEvent(QEvent* event) override;

private:
    CAdjustDef* Computation() const;
    bool Used() const;
    void CollectObservations();
    void Fill();
    void OnClick(QGridCtrl* grid);

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    sNodeDef* m_node = nullptr;
    int m_computationId = -1;
    std::vector<sAdjObsEntry*> m_entries; // of the correction observations
    std::vector<int> m_obsRows, m_weightRows, m_dcsRows;
    int m_sdKind = 2;
    QGridCtrl* m_obsGrid = nullptr;
    QGridCtrl* m_weightGrid = nullptr;
    QGridCtrl* m_dcsGrid = nullptr;
};

} // namespace Rux::ComputationSetup
