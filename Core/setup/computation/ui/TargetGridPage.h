#pragma once
// The frame the surface and USBL system pages share: a "System Parameters"
// box with the trigger grid above a box with the grid of the system's
// observations or targets, the computation the page edits, the columns
// shown, and the host's modified notice. The pages fill the lower grid.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::ComputationSetup
{

class CTargetGridPage : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    // Builds the page anew (also after a palette change).
    virtual void OnInitDialog() = 0;
    QGridCtrl& TriggerGrid() { return *m_trigger; }
    // The grid column of a column kind, -1 when it is not shown.
    int ColumnOf(int kind) const;
    void OnEndEditTrigger();

protected:
    CTargetGridPage(const QString& gridTitle, QWidget* parent);
    CAdjustDef* Computation() const;
    void NotifyModified();
    // After a store into the computation: the host resyncs its tree item
    // (when the height use changed) and marks the sheet modified.
    void NotifyItemChanged(CAdjustDef* computation, bool heightChanged);
    void changeEvent(QEvent* event) override;
    // The end of an edit in the lower grid.
    virtual void OnEndEditGrid(int row, int col) = 0;

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    int m_computationId = -1;
    std::vector<int> m_columns;
    QGroupBox* m_systemBox = nullptr;
    QGridCtrl* m_trigger = nullptr;
    QGridCtrl* m_grid = nullptr;
};

} // namespace Rux::ComputationSetup
