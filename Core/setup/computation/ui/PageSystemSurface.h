#pragma once
// The "System & Observation Parameters" page of surface navigation,
// layback and bundle systems: per observation the computation uses, its
// a-priori standard deviation and maximum age (carried to its Z and paired
// observations), and for layback systems whether its Z observation takes
// part and which heading or course rotates it.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::ComputationSetup
{

class CPageSystemSurface : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    enum Columns : int
    {
        kColObservation = 0,
        kColSlot = 1, // never listed here
        kColSd = 2,
        kColMaxAge = 3,
        kColUseZ = 4,
        kColRotation = 5,
    };

    explicit CPageSystemSurface(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(sSysDef* system, int computationId, bool showSystemParameters);
    void OnInitDialog();

    int PageKind() const override { return kPageSystemSurface; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& TriggerGrid() { return *m_trigger; }
    QGridCtrl& ObservationGrid() { return *m_grid; }
    // The grid column of a column kind, -1 when it is not shown.
    int ColumnOf(int kind) const;
    void OnEndEditTrigger();
    void OnEndEditObservations(int row, int col);

protected:
    void changeEvent(QEvent* event) override;

private:
    CAdjustDef* Computation() const;
    void BuildObservationGrid();
    void ShowObservationValues();
    void NotifyModified();

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    int m_computationId = -1;
    bool m_showSystem = false;
    std::vector<const sObsDef*> m_listed;
    std::vector<int> m_columns;
    QGroupBox* m_systemBox = nullptr;
    QGridCtrl* m_trigger = nullptr;
    QGridCtrl* m_grid = nullptr;
};

} // namespace Rux::ComputationSetup
