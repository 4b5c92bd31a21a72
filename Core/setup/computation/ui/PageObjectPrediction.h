#pragma once
// The "Position Results" page of the computation setup: over the same
// position-filter record as the filter page, where course and speed over
// ground and the rate of turn come from, which results the object gives,
// position prediction as positions age, and the snapping of the object to a
// survey line, a node track or a pipe bundle's reference route.
#include <array>

#include "Core/setup/computation/ui/PageObjectFilter.h"

namespace Rux::ComputationSetup
{

class CPageObjectPrediction : public CFilterPageBase
{
    Q_OBJECT
public:
    enum Grid
    {
        kCogSog,
        kRateOfTurn,
        kResults,
        kPrediction,
        kSnap,
        kGridCount
    };
    struct sSnapState
    {
        int option = 0; // S: 0 none, 1 current line, 2 additional main line, -1 node track, -2 route
        int line = 0;
        int object = 0;
        int node = 0;
    };

    explicit CPageObjectPrediction(QWidget* parent = nullptr);

    void SetFilterDefinition(int computationId, const sFiltDef& def, CFiltDefList* filters) override;
    int PageKind() const override { return kPageObjectPrediction; }
    QString PageTitle() const override { return QStringLiteral("Position Results"); }
    void InitSnapState();
    void OnSetActive();
    void OnPageActivated() override { OnSetActive(); }
    void OnContentResized() override;

    const sSnapState& SnapState() const { return m_snap; }
    bool InPipeBundleGroup() const { return m_inGroup; }
    void OnEndEdit(int grid, int row, int col) override;

private:
    void Build(int grid);
    void ShowCogSog();
    void ShowRateOfTurn();
    void ShowResults();
    void ShowPrediction();
    // True when a choice fell back to its first option and must be stored.
    bool ShowSnap();
    void StoreSnap(int row);
    void ResetSnap();
    void ChangedSnap();
    std::vector<sObjDef*> m_linked; // objects observing this one

    sSnapState m_snap;
    bool m_inGroup = false;
};

} // namespace Rux::ComputationSetup
