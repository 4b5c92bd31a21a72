#pragma once
// The USBL system's "System & Observation Parameters" page: whether the
// system triggers the computation, and per target (a dX, dY, dZ triple)
// its transponder slot (online only), a-priori SD, maximum age, use of dZ
// and the heading or course that rotates it.
#include <QByteArray>
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/TargetGridPage.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

class CPageSystemUSBL : public CTargetGridPage
{
    Q_OBJECT
public:
    enum Columns : int
    {
        kColTarget = 0,
        kColSlot = 1,
        kColSd = 2,
        kColMaxAge = 3,
        kColUseZ = 4,
        kColRotation = 5,
    };
    struct sTarget
    {
        char name[64];
        int32_t obsId; // dX
    };

    explicit CPageSystemUSBL(QWidget* parent = nullptr);

    void SetSystem(sSysDef* system, int computationId, int runMode);
    void OnInitDialog() override;

    int PageKind() const override { return kPageSystemUsbl; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& TargetGrid() { return *m_grid; }
    void StoreTargetValues();

private:
    void ShowTargetValues();
    void OnEndEditGrid(int, int) override { StoreTargetValues(); }

    int m_runMode = 0;
    std::vector<sTarget> m_targets;
    std::vector<QByteArray> m_shownSlots; // the slot texts as last shown
};

} // namespace Rux::ComputationSetup
