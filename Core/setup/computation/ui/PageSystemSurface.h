#pragma once
// The "System & Observation Parameters" page of surface navigation,
// layback and bundle systems: per observation the computation uses, its
// a-priori standard deviation and maximum age (carried to its Z and paired
// observations), and for layback systems whether its Z observation takes
// part and which heading or course rotates it.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/TargetGridPage.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::ComputationSetup
{

class CPageSystemSurface : public CTargetGridPage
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

    void SetSystem(sSysDef* system, int computationId, bool showSystemParameters);
    void OnInitDialog() override;

    int PageKind() const override { return kPageSystemSurface; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& ObservationGrid() { return *m_grid; }
    void OnEndEditObservations(int row, int col);

private:
    void BuildObservationGrid();
    void ShowObservationValues();
    void OnEndEditGrid(int row, int col) override { OnEndEditObservations(row, col); }

    bool m_showSystem = false;
    std::vector<const sObsDef*> m_listed;
};

} // namespace Rux::ComputationSetup
