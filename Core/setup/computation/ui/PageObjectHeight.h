#pragma once
// The "Height" page of the computation setup: the order of the object's
// height sources (with each observation's maximum age and skew in the
// computations), the conversion of pressure to depth for objects that
// measure pressure, and a vessel's draft and squat settings. It edits the
// object's record in the dialog's working object list.
#include <QWidget>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/SourcePriorityGrid.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::ComputationSetup
{

enum HeightDraftRow : int
{
    kDraftRowMethod = 0,
    kDraftRowManual = 1,
    kDraftRowFilterLength = 2,
    kDraftRowSensor = 3,
    kDraftRowSquatMethod = 4,
    kDraftRowSquatSpeed = 5,
    kDraftRowSquatDepth = 6,
    kPressureRowReference = 7,
    kPressureRowManual = 8,
    kPressureRowMethod = 9,
    kPressureRowDensity = 10,
};

class CPageObjectHeight : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CPageObjectHeight(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists, const PageSettings& settings);
    // The vessel flag and the two pressure flags are worked out from the
    // object and the lists.
    void SetObject(sObjDef* object, int computationId);
    int PageKind() const override { return kPageObjectHeight; }
    QString PageTitle() const override { return QStringLiteral("Height"); }
    void OnSetActive();
    void OnPageActivated() override { OnSetActive(); }
    bool OnKillActive() override;
    void OnContentResized() override;

    CSourcePriorityGrid& Heights() { return *m_heights; }
    QGridCtrl& PressureGrid() { return *m_pressure; }
    QGridCtrl& DraftGrid() { return *m_draft; }
    const std::vector<int>& PressureRows() const { return m_pressureRows; }
    const std::vector<int>& DraftRows() const { return m_draftRows; }
    bool ShowsPressure() const { return m_vesselPressure || m_toolPressure; }
    bool ShowsDraft() const { return m_vessel != nullptr; }

    void OnHeightBeginEdit();
    void OnHeightEndEdit();
    void OnMove(int direction);
    void OnPressureEndEdit(int row);
    void OnDraftEndEdit(int row);
    void CheckDraft();

private:
    void BuildPressure();
    void BuildDraft();
    void StorePressure();
    void StoreDraft();
    std::vector<const sObsDef*> ObjectObservations(int type) const;

    TreeLists m_lists;
    PageSettings m_settings;
    sObjDef* m_object = nullptr;
    sObjDef* m_vessel = nullptr;
    int m_computationId = -1;
    bool m_vesselPressure = false;
    bool m_toolPressure = false;
    std::vector<const sObsDef*> m_pressureObs;
    std::vector<const sObsDef*> m_draftObs;
    bool m_referencePoint = false;
    int m_squatModel = 0; // of the object's squat-model record; 0 none
    bool m_warn = false;

    CSourcePriorityGrid* m_heights = nullptr;
    QGroupBox* m_pressureGroup = nullptr;
    QGroupBox* m_draftGroup = nullptr;
    QGridCtrl* m_pressure = nullptr;
    QGridCtrl* m_draft = nullptr;
    std::vector<int> m_pressureRows;
    std::vector<int> m_draftRows;
};

} // namespace Rux::ComputationSetup
