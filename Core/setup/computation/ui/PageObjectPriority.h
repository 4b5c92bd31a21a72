#pragma once
// The "Priority" page of the computation setup: every object in one grid
// with a check box, enabled objects first in their priority order, and Move
// Up / Move Down for the enabled ones. It edits the objects' priorities in
// the dialog's working object list directly.
#include <QWidget>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;
class QPushButton;
class QGroupBox;

namespace Rux::ComputationSetup
{

class CPageObjectPriority : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CPageObjectPriority(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    // Builds the grid from the records (also on every activation).
    void OnSetActive();

    int PageKind() const override { return kPageObjectPriority; }
    QString PageTitle() const override { return QStringLiteral("Priority"); }
    void OnContentResized() override;

    QGridCtrl& Grid() { return *m_grid; }
    QPushButton& MoveUpButton() { return *m_up; }
    QPushButton& MoveDownButton() { return *m_down; }
    const std::vector<sObjDef*>& Rows() const { return m_rows; }

    void OnEndEdit();
    void OnMoveUp() { Move(-1); }
    void OnMoveDown() { Move(+1); }
    void OnSelectionChanged();
    // The selected object row (0-based); -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

private:
    void BuildPriorityGrid();
    void ShowPriorityValues();
    void StorePriorityValues();
    void Move(int direction);

    TreeLists m_lists;
    std::vector<sObjDef*> m_rows;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};

} // namespace Rux::ComputationSetup
