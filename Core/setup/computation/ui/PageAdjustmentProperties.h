#pragma once
// The "Computation Properties" page: one computation's name, triggering
// system, rate and statistical parameters, its approximate position, and the
// priority order and status of all computations. Every edit is stored into
// the dialog's working computations at once and read back from them, so the
// grids always show what the modules would get.
#include <QWidget>

#include <string>
#include <vector>

#include "Core/app/DocumentTools.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;
class QGroupBox;
class QPushButton;

namespace Rux::ComputationSetup
{

class IComputationSetupHost;

class CPageAdjustmentProperties : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    // The parameter and approximate-position grids' rows.
    enum Rows : int
    {
        kRowName = 0,
        kRowTrigger = 1,
        kRowMaxRate = 2,
        kRowIteration = 3,
        kRowStatisticalTesting = 4,
        kRowDataSnooping = 5,
        kRowRedundancy = 6,
        kRowSignificance = 7,
        kRowPowerOfTest = 8,
        kRowMaxAgeLimit = 9,
    };
    enum PositionRows : int
    {
        kRowFormat = 0,
        kRowLatitude = 1,
        kRowLongitude = 2,
        kRowFirstGrid = 3,
        kRowSecondGrid = 4,
        kRowHeight = 5,
    };
    // The priority grid's columns (Accurate is not shown).
    enum Columns : int
    {
        kColPriority = 0,
        kColStatus = 1,
        kColComputation = 2,
        kColHeights = 3,
        kColAccurate = 4,
    };
    enum
    {
        IDD = 2550,
        IDC_POSITION = 2635,
        IDC_PARAMETERS = 2637,
        IDC_PRIORITY = 2638,
        IDC_MOVE_UP = 2640,
        IDC_MOVE_DOWN = 2641,
    };

    explicit CPageAdjustmentProperties(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    // The document's conversions and answers, the dialog's approximate
    // position block (the edit buffer of the position shown) and "Sync
    // Approximate Position".
    void SetComputation(int computationId, IComputationSetupHost* host, App::sApproxPositionRecord* approximate,
                        int syncApproximatePosition);
    bool OnInitDialog();

    int PageKind() const override { return kPageComputation; }
    QString PageTitle() const override { return QStringLiteral("Computation Properties"); }
    void OnContentResized() override;

    void OnEndEditParameters(int row);
    void OnEndEditPosition(int row);
    void OnEndEditPriority();
    void OnMoveUp() { Move(-1); }
    void OnMoveDown() { Move(+1); }
    void OnPrioritySelectionChanged();
    void OnSysColorChange();

    QGridCtrl& Parameters() { return *m_parameters; }
    QGridCtrl& Position() { return *m_position; }
    QGridCtrl& Priorities() { return *m_priorities; }
    QPushButton& MoveUpButton() { return *m_up; }
    QPushButton& MoveDownButton() { return *m_down; }
    const std::vector<int>& ParameterRows() const { return m_parameterRows; }
    const std::vector<int>& PositionRowList() const { return m_positionRows; }
    const std::vector<CAdjustDef*>& PriorityOrder() const { return m_order; }
    // The grid row of a parameter or position row kind; -1 when not shown.
    int ParameterGridRow(int kind) const;
    int PositionGridRow(int kind) const;
    // The selected computation of the priority grid (0-based); -1 for none.
    int SelectedPriorityRow() const;
    void SelectPriorityRow(int row);

    // Texts of the choices and cells (the resource library's own wording).
    static QString StatusText(int status);
    static QString PriorityText(const sAdjustDef& computation);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The last column of each grid takes what is left of its width.
    void SetColumnWidths();
    CAdjustDef* Computation() const;
    void BuildParameterGrid();
    void ShowParameterValues();
    void StoreParameterValues();
    void BuildPositionGrid();
    void ShowPositionValues();
    // False when the survey's datum refuses the position typed: nothing is
    // stored, and the operator is told which position and why.
    bool StorePositionValues();
    void TellPositionRefused(const double* p, int format, const char* what, const char* outcome) const;
    void BuildPriorityGrid();
    void StorePriorities();
    void Move(int direction);
    void Notify(CAdjustDef* computation, bool resync);
    int Format() const;
    void SetFormat(int format);
    int UnitCode() const;

    TreeLists m_lists;
    int m_computationId = -1;
    IComputationSetupHost* m_host = nullptr;
    App::sApproxPositionRecord* m_approximate = nullptr;
    App::sApproxPositionRecord m_ownApproximate{};
    int m_syncApproximatePosition = 1;
    std::vector<int> m_parameterRows;
    std::vector<int> m_positionRows;
    std::vector<int> m_columns;
    std::vector<CAdjustDef*> m_order;
    int m_last = -1;
    QGroupBox* m_parameterGroup = nullptr;
    QGroupBox* m_positionGroup = nullptr;
    QGroupBox* m_priorityGroup = nullptr;
    QGridCtrl* m_parameters = nullptr;
    QGridCtrl* m_position = nullptr;
    QGridCtrl* m_priorities = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};

} // namespace Rux::ComputationSetup
