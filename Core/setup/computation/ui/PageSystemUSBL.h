#pragma once
// The USBL system's "System & Observation Parameters" page: whether the
// system triggers the computation, and per target (a dX, dY, dZ triple)
// its transponder slot (online only), a-priori SD, maximum age, use of dZ
// and the heading or course that rotates it.
#include <QByteArray>
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

class CPageSystemUSBL : public QWidget, public IComputationPage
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

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(sSysDef* system, int computationId, int runMode);
    void OnInitDialog();

    int PageKind() const override { return kPageSystemUsbl; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& TriggerGrid() { return *m_trigger; }
    QGridCtrl& TargetGrid() { return *m_grid; }
    int ColumnOf(int kind) const;
    void OnEndEditTrigger();
    void StoreTargetValues();

protected:
    void changeEvent(QEvent* event) override;

private:
    CAdjustDef* Computation() const;
    void ShowTargetValues();
    void NotifyModified();

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    int m_computationId = -1;
    int m_runMode = 0;
    std::vector<sTarget> m_targets;
    std::vector<QByteArray> m_shownSlots; // the slot texts as last shown
    std::vector<int> m_columns;
    QGridCtrl* m_trigger = nullptr;
    QGridCtrl* m_grid = nullptr;
};

} // namespace Rux::ComputationSetup
