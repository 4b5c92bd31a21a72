#pragma once
// The offset system's "System & Observation Parameters" page: the a-priori
// standard deviations the selected computation gives the system's offset
// observations, one per observation or, with the document's common
// standard deviations, one per offset direction (X, Y, Z) shown through
// the direction's first observation and given to all of that direction.
#include <QWidget>
#include <map>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::ComputationSetup
{

class CPageSystemOffset : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    enum Columns : int
    {
        kColName = 0,
        kColSd = 1,
    };

    explicit CPageSystemOffset(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(sSysDef* system, int computationId, bool commonSds, bool showSystemParameters);
    void OnInitDialog();

    int PageKind() const override { return kPageSystemOffset; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    QGridCtrl& SystemGrid() { return *m_systemGrid; }
    QGridCtrl& OffsetsGrid() { return *m_offsets; }
    void OnEndEditSystem();
    void OnEndEditOffsets(int row, int col);

protected:
    void changeEvent(QEvent* event) override;

private:
    CAdjustDef* Computation() const;
    void CollectObservations();
    void FillSystemGrid();
    void FillOffsets();
    // The observation a data row (1-based) shows.
    const sObsDef* RowObservation(int row) const;
    int DataRowCount() const;

    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    int m_computationId = -1;
    bool m_common = false;
    bool m_showSystem = true;
    std::vector<const sObsDef*> m_listed;
    std::map<int, const sObsDef*> m_firstOfType; // 37, 38, 39
    QGroupBox* m_systemBox = nullptr;
    QGridCtrl* m_systemGrid = nullptr;
    QGridCtrl* m_offsets = nullptr;
};

} // namespace Rux::ComputationSetup
