#pragma once
// The "Attitude" page of the computation setup: the object's heading and
// pitch-roll sources in priority order, each with the maximum age and skew
// the computations apply to its observations.
#include <QWidget>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/SourcePriorityGrid.h"

namespace Rux::ComputationSetup
{

class CPageObjectAttitude : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CPageObjectAttitude(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists, const PageSettings& settings);
    void SetObject(sObjDef* object, int computationId);
    int PageKind() const override { return kPageObjectAttitude; }
    QString PageTitle() const override { return QStringLiteral("Attitude"); }
    void OnSetActive();
    void OnPageActivated() override { OnSetActive(); }
    void OnContentResized() override;

    CSourcePriorityGrid& Heading() { return *m_heading; }
    CSourcePriorityGrid& PitchRoll() { return *m_pitchRoll; }
    void OnBeginEdit(CSourcePriorityGrid& list);
    void OnEndEdit(CSourcePriorityGrid& list);
    void OnMove(CSourcePriorityGrid& list, int direction);

private:
    void StoreList(CSourcePriorityGrid& list);

    TreeLists m_lists;
    PageSettings m_settings;
    sObjDef* m_object = nullptr;
    int m_computationId = -1;
    CSourcePriorityGrid* m_heading = nullptr;
    CSourcePriorityGrid* m_pitchRoll = nullptr;
};

} // namespace Rux::ComputationSetup
