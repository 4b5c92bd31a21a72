/*
 * Edits the height settings of one object in three grids: a priority list of height sources,
 * pressure to depth conversion, and draft with squat. SetDefinitionLists has to come first, then
 * SetObject, which picks the visible groups; OnSetActive then collects the observations, aligns
 * the object with its header records and builds the grids. Each accepted edit is written straight
 * into the shared object, and the pressure or draft grid is then rebuilt from it, because one
 * choice decides which other rows exist. The row lists made by the build functions are the key by
 * which the store functions read the cells back, so both sides must stay in step.
 */
#include "Core/setup/computation/ui/PageObjectHeight.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrWords.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/SquatModel.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr int kPressureType = 91;
constexpr int kDraftType = 88;
// Observations belonging to a system of this type are left out of both the pressure and the draft
// choices.
constexpr int kComputedHeightSystem = 46;

// The squat models and which observations they read.
bool AcceptsSpeedObs(int m)
{
    // Narrower than UsesSpeed: models 103 and 104 do get a speed row, but no speed observations
    // are listed in it, so "Computed Speed" is their only choice.
    return (m >= 1 && m <= 4) || m == 101 || m == 102;
}
bool AcceptsRevolution(int m)
{
    return m == 1 || m == 2 || m == 101 || m == 102;
}
bool AcceptsDepthObs(int m)
{
    return m == 1 || m == 2 || m == 101 || m == 102;
}
bool UsesSpeed(int m)
{
    // The model number is taken modulo 100, so 101 to 104 get the same speed row as 1 to 4.
    // Example: 103 % 100 = 3, so the row is shown.
    return m % 100 >= 1 && m % 100 <= 4;
}
bool UsesDepth(int m)
{
    // Same modulo rule as for speed: 1, 2, 101 and 102 get a depth row, while 3 and 103 do not.
    return m % 100 == 1 || m % 100 == 2;
}

// Finds the first header record of the given kind whose leading integer is the object id. The size
// is tested before that integer is read, so records that are empty or too short are passed over.
// Returns null without a header or a match; callers must still check the size for any later field.
const sHdrEntry* FirstRecordOf(const CHdrList* header, int recordId, int objectId)
{
    if (!header)
        return nullptr;
    for (const sHdrEntry* e : header->EntriesOf(recordId))
        if (e && e->data() && e->Size >= 4 && HdrWords::Int(*e, 0) == objectId)
            return e;
    return nullptr;
}
} // namespace

CPageObjectHeight::CPageObjectHeight(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* heightGroup = new QGroupBox(QStringLiteral("Height Interpolation"), this);
    auto* h = new QVBoxLayout(heightGroup);
    auto* grid = new QGridCtrl(heightGroup);
    h->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* up = new QPushButton(QStringLiteral("Move &Up"), heightGroup);
    auto* down = new QPushButton(QStringLiteral("Move &Down"), heightGroup);
    buttons->addWidget(up);
    buttons->addWidget(down);
    h->addLayout(buttons);
    layout->addWidget(heightGroup, 3);
    // The wrapper drives the height grid together with its two buttons; the page itself only
    // forwards the edits and moves to it.
    m_heights = new CSourcePriorityGrid(grid, up, down, kSourceHeight);
    connect(up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(down, &QPushButton::clicked, this, [this] { OnMove(+1); });
    connect(grid, &CGridCtrl::beginLabelEdit, this, [this](int, int) { OnHeightBeginEdit(); });
    connect(grid, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnHeightEndEdit(); });

    m_pressureGroup = new QGroupBox(QStringLiteral("Pressure to Depth Conversion"), this);
    auto* p = new QVBoxLayout(m_pressureGroup);
    m_pressure = new QGridCtrl(m_pressureGroup);
    p->addWidget(m_pressure);
    layout->addWidget(m_pressureGroup, 2);
    m_draftGroup = new QGroupBox(QStringLiteral("Draft and Squat Parameters"), this);
    auto* d = new QVBoxLayout(m_draftGroup);
    m_draft = new QGridCtrl(m_draftGroup);
    d->addWidget(m_draft);
    layout->addWidget(m_draftGroup, 3);
    connect(m_pressure, &CGridCtrl::endLabelEdit, this, [this](int row, int, int) { OnPressureEndEdit(row); });
    connect(m_draft, &CGridCtrl::endLabelEdit, this, [this](int row, int, int) { OnDraftEndEdit(row); });
    // A selection in one grid clears the others.
    const std::vector<QGridCtrl*> grids = {grid, m_pressure, m_draft};
    // The list of grids is captured by value because these handlers outlive the constructor, where
    // the vector is a local. The move buttons are refreshed after the other grids lose their focus
    // cell, as the selected height row may have changed.
    for (QGridCtrl* g : grids)
        connect(g, &CGridCtrl::focusCellChanged, this, [this, g, grids](int, int) {
            for (QGridCtrl* other : grids)
                if (other != g)
                    other->ClearFocus(true);
            m_heights->UpdateButtons();
        });
}

void CPageObjectHeight::SetDefinitionLists(const TreeLists& lists, const PageSettings& settings)
{
    m_lists = lists;
    m_settings = settings;
    // The height grid gets the addresses of the page's own copies, not of the caller's arguments,
    // so a later call here updates what those addresses refer to.
    m_heights->SetLists(&m_lists, &m_settings);
}

// Observations of one type that start at a node of the current object. An observation whose node
// is not found is skipped, and the result is empty while the object or one of the two lists is
// missing.
std::vector<const sObsDef*> CPageObjectHeight::ObjectObservations(int type) const
{
    std::vector<const sObsDef*> out;
    if (!m_object || !m_lists.observations || !m_lists.nodes)
        return out;
    for (const sObsDef* o : *m_lists.observations)
        if (o->type == type)
            if (const sNodeDef* n = m_lists.nodes->FindById(o->fromNode); n && n->objectId == m_object->id)
                out.push_back(o);
    return out;
}

// Only switches the object and shows or hides the groups; the grids keep their old content until
// OnSetActive runs. The pressure tests read the definition lists, so these must already be set.
void CPageObjectHeight::SetObject(sObjDef* object, int computationId)
{
    m_object = object;
    m_computationId = computationId;
    m_vessel = IsVesselObject(object) ? object : nullptr;
    m_vesselPressure = HasVesselPressureObservations(object, m_lists.observations, m_lists.nodes);
    m_toolPressure = HasToolPressureObservations(object, m_lists.observations, m_lists.nodes);
    m_pressureGroup->setVisible(m_vesselPressure || m_toolPressure);
    m_draftGroup->setVisible(m_vessel != nullptr);
}

// Rebuilds everything the page shows from the current lists and header. It also writes to the
// object: the draft and squat settings are aligned with the header records before the grids are
// built, since the rows depend on them.
void CPageObjectHeight::OnSetActive()
{
    m_pressureObs.clear();
    m_draftObs.clear();
    auto computedHeight = [&](const sObsDef* o) {
        const sSysDef* s = m_lists.systems ? m_lists.systems->FindById(o->systemId) : nullptr;
        return s && s->type == kComputedHeightSystem;
    };
    // Pressure observations are taken from the whole list, whichever object they belong to,
    // whereas the draft observations below are limited to this object.
    if (m_lists.observations)
        for (const sObsDef* o : *m_lists.observations)
            if (o->type == kPressureType && !computedHeight(o))
                m_pressureObs.push_back(o);
    for (const sObsDef* o : ObjectObservations(kDraftType))
        if (!computedHeight(o))
            m_draftObs.push_back(o);
    if (m_object)
    {
        m_heights->Load(m_object->heaveObs);
        const sHdrEntry* reference = FirstRecordOf(m_lists.header, HdrId::ReferencePoint_iH10n0, m_object->id);
        // The kind is an integer at byte 4, so the record must hold at least 8 bytes; a missing or
        // shorter record gives -1. Only kinds 0 and 10 allow a draft method.
        const int kind = reference && reference->Size >= 8 ? HdrWords::Int(*reference, 4) : -1;
        m_referencePoint = kind == 0 || kind == 10;
        if (m_referencePoint)
        {
            // A vesselFlag of -1 means disabled. Once a usable reference point exists it becomes
            // 0, manual draft, and the reference value is taken over at that moment only; an
            // object already on manual or observed draft keeps its own. The float at byte 12 ends
            // at byte 16, and a shorter record gives 0.
            if (m_object->vesselFlag == -1)
            {
                m_object->vesselFlag = 0;
                float value = 0.0f;
                if (reference->Size >= 16)
                    HdrWords::Read(*reference, 12, value);
                m_object->referenceValue = value;
            }
        }
        else
            m_object->vesselFlag = -1;
        const sHdrEntry* squat = FirstRecordOf(m_lists.header, HdrId::SquatModel_iQ10n1, m_object->id);
        m_squatModel = 0;
        // A squat model counts only together with a usable reference point and a record of full
        // size. Otherwise squat is disabled on the object.
        if (m_referencePoint && squat && squat->Size >= int(sizeof(sSquatModelRecord)))
        {
            m_squatModel = HdrWords::Int(*squat, offsetof(sSquatModelRecord, Model));
            // A squatModel of -1 is the user's "Disabled" choice and survives activation; any
            // other value follows the model in the header.
            if (m_object->squatModel != -1)
                m_object->squatModel = m_squatModel;
        }
        else
            m_object->squatModel = -1;
    }
    m_heights->Build(false);
    if (ShowsPressure())
        BuildPressure();
    if (ShowsDraft())
        BuildDraft();
    OnContentResized();
    // Runs before the flag is set again, so whether a warning can appear here depends on the state
    // the last edit or page change left behind.
    CheckDraft();
    m_warn = true;
    ReportNavigation(this, true);
}

bool CPageObjectHeight::OnKillActive()
{
    // Checks the draft once more on leaving, unless an edit has just done so, and then arms the
    // warning for the next visit. The page never refuses to be left.
    CheckDraft();
    m_warn = true;
    ReportNavigation(this, true);
    return true;
}

void CPageObjectHeight::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    // The label column has a fixed width and the value column takes the rest. The height grid has
    // narrower labels than the two settings grids.
    m_heights->Grid().SetColumnWidth(0, 75);
    StretchColumns({&m_heights->Grid()}, 1);
    for (QGridCtrl* g : {m_pressure, m_draft})
    {
        g->SetColumnWidth(0, 175);
        StretchColumns({g}, 1);
    }
}

void CPageObjectHeight::OnHeightBeginEdit()
{
    m_heights->Build(true);
}

void CPageObjectHeight::OnHeightEndEdit()
{
    if (!m_object)
        return;
    // The result is stored in the object before the grid is rebuilt in its display form, the
    // counterpart of the rebuild done when the edit began.
    m_heights->Store(m_object->heaveObs);
    NotifyPageModified(this);
    m_heights->Build(false);
}

void CPageObjectHeight::OnMove(int direction)
{
    // The direction is -1 for up and +1 for down. When the move is not carried out, nothing is
    // stored and the page is not marked modified.
    if (m_object && m_heights->Move(direction))
    {
        m_heights->Store(m_object->heaveObs);
        NotifyPageModified(this);
    }
}

// --- pressure ---------------------------------------------------------------

void CPageObjectHeight::BuildPressure()
{
    QGridCtrl& g = *m_pressure;
    // The manual rows exist only while their choice is 0. Example: draftSetting1 = 0 and
    // draftSetting2 = 1 give three rows, namely reference, manual pressure and method, with no
    // density row.
    m_pressureRows = {kPressureRowReference};
    if (m_object && m_object->draftSetting1 == 0)
        m_pressureRows.push_back(kPressureRowManual);
    m_pressureRows.push_back(kPressureRowMethod);
    if (m_object && m_object->draftSetting2 == 0)
        m_pressureRows.push_back(kPressureRowDensity);
    g.InitGrid(int(m_pressureRows.size()), 2, 0, 1, nullptr, false);
    if (!m_object)
        return;
    for (size_t i = 0; i < m_pressureRows.size(); ++i)
    {
        const int row = int(i);
        CString text;
        switch (m_pressureRows[i])
        {
        case kPressureRowReference: {
            SetLabel(g, row, 0, QStringLiteral("Reference pressure"));
            ComboChoices c;
            c.Add(QStringLiteral("<Manual>"), 0);
            for (const sObsDef* o : m_pressureObs)
                c.Add(QText(GetObsDefName(o)), o->id);
            // The choice value is the observation id, with 0 kept for manual entry, so
            // draftSetting1 holds both the mode and the source.
            SetCombo(g, row, 1, c, m_object->draftSetting1);
            break;
        }
        case kPressureRowManual:
            SetLabel(g, row, 0, QStringLiteral("Manual pressure"));
            text.Format("%.3f [Bar]", double(m_object->atmosphericPressure));
            SetValue(g, row, 1, QText(text), true);
            break;
        case kPressureRowMethod: {
            SetLabel(g, row, 0, QStringLiteral("Pressure to depth"));
            ComboChoices c;
            c.Add(QStringLiteral("Manual Density"), 0);
            c.Add(QStringLiteral("Active Profile"), 1);
            SetCombo(g, row, 1, c, m_object->draftSetting2);
            break;
        }
        default:
            SetLabel(g, row, 0, QStringLiteral("Manual density"));
            text.Format("%.2f [Kg/m3]", double(m_object->waterDensity));
            SetValue(g, row, 1, QText(text), true);
            break;
        }
    }
    g.update();
}

// Reads back only the rows listed by the last build; a setting whose row is hidden keeps its
// value, so switching back to manual brings the old number up again.
void CPageObjectHeight::StorePressure()
{
    for (size_t i = 0; i < m_pressureRows.size(); ++i)
    {
        const int row = int(i);
        switch (m_pressureRows[i])
        {
        case kPressureRowReference: m_object->draftSetting1 = CellChoice(*m_pressure, row, 1); break;
        case kPressureRowManual: m_object->atmosphericPressure = float(CellNumber(*m_pressure, row, 1)); break;
        case kPressureRowMethod: m_object->draftSetting2 = CellChoice(*m_pressure, row, 1) & 0xFF; break;
        // Density is limited to 900 to 1100, so an entry of 1.025 is stored as 900.
        default: m_object->waterDensity = float(std::clamp(CellNumber(*m_pressure, row, 1), 900.0, 1100.0)); break;
        }
    }
}

void CPageObjectHeight::OnPressureEndEdit(int row)
{
    if (!m_object || row < 0 || row >= int(m_pressureRows.size()))
        return;
    m_warn = true;
    StorePressure();
    NotifyPageModified(this);
    // With this setting on, the edited object is handed on as the source for the other objects; it
    // must therefore already hold the new values.
    if (m_settings.syncPressure && m_lists.objects)
        m_lists.objects->CopyDraftSettingsToAll(m_object);
    BuildPressure();
    m_warn = false;
}

// --- draft ------------------------------------------------------------------

void CPageObjectHeight::BuildDraft()
{
    // The method row must stay first, because StoreDraft needs the sensor count before it reaches
    // the sensor rows.
    m_draftRows = {kDraftRowMethod};
    if (!m_object)
    {
        m_draft->InitGrid(0, 2, 0, 1, nullptr, false);
        return;
    }
    if (m_object->vesselFlag == 0)
        m_draftRows.push_back(kDraftRowManual);
    if (m_object->vesselFlag == 1 && m_object->settingI > 0)
    {
        // One row per sensor, at most 10, all with the same row value; their order in the list
        // tells them apart.
        for (int i = 0; i < m_object->settingI && i < 10; ++i)
            m_draftRows.push_back(kDraftRowSensor);
        m_draftRows.push_back(kDraftRowFilterLength);
    }
    m_draftRows.push_back(kDraftRowSquatMethod);
    if (m_object->squatModel > 0)
    {
        if (UsesSpeed(m_object->squatModel))
            m_draftRows.push_back(kDraftRowSquatSpeed);
        if (UsesDepth(m_object->squatModel))
            m_draftRows.push_back(kDraftRowSquatDepth);
    }
    QGridCtrl& g = *m_draft;
    g.InitGrid(int(m_draftRows.size()), 2, 0, 1, nullptr, false);
    int sensor = 0;
    for (size_t i = 0; i < m_draftRows.size(); ++i)
    {
        const int row = int(i);
        ComboChoices c;
        CString text;
        switch (m_draftRows[i])
        {
        case kDraftRowMethod: {
            SetLabel(g, row, 0, QStringLiteral("Draft method"));
            if (m_referencePoint)
            {
                c.Add(QStringLiteral("Manual Draft"), 0);
                // No more sensors are offered than there are draft observations, nor more than the
                // settings allow. With 4 observations and a maximum of 3 the choices are manual,
                // 1, 2 and 3 sensors.
                const int n = std::min(int(m_draftObs.size()), m_settings.maximumDraftSensors);
                if (n == 1)
                    c.Add(QStringLiteral("Draft Observation"), 1);
                else if (n > 1)
                {
                    c.Add(QStringLiteral("Draft Observation - 1 Sensor"), 1);
                    for (int k = 2; k <= n; ++k)
                        c.Add(QString("Mean Draft Value - %1 Sensors").arg(k), k);
                }
            }
            else
                c.Add(ResourceText(20082, "Disabled"), -1);
            const int method = m_object->vesselFlag;
            // vesselFlag is 1 for any number of sensors, so the combo shows the count instead.
            // Example: vesselFlag 1 with settingI 3 selects "Mean Draft Value - 3 Sensors";
            // StoreDraft splits the 3 up again in the same way.
            SetCombo(g, row, 1, c, method == 1 ? m_object->settingI : method);
            break;
        }
        case kDraftRowManual:
            SetLabel(g, row, 0, QStringLiteral("Manual draft"));
            text.Format("%.3lf", m_object->valueG);
            SetValue(g, row, 1, QText(text), true);
            break;
        case kDraftRowSensor:
            SetLabel(g, row, 0, QString("Draft sensor %1").arg(sensor + 1));
            for (const sObsDef* o : m_draftObs)
                c.Add(QText(GetObsDefName(o)), o->id);
            SetCombo(g, row, 1, c, m_object->settingJ[sensor]);
            ++sensor;
            break;
        case kDraftRowFilterLength:
            SetLabel(g, row, 0, QStringLiteral("Filter length"));
            text.Format("%d [s]", m_object->settingH);
            SetValue(g, row, 1, QText(text), true);
            break;
        case kDraftRowSquatMethod:
            SetLabel(g, row, 0, QStringLiteral("Squat method"));
            c.Add(ResourceText(20082, "Disabled"), -1);
            // Besides "Disabled", only the model from the header can be chosen.
            if (m_squatModel > 0)
                c.Add(QString::fromUtf8(GetSquatModelName(m_squatModel)), m_squatModel);
            SetCombo(g, row, 1, c, m_object->squatModel);
            break;
        case kDraftRowSquatSpeed:
            SetLabel(g, row, 0, QStringLiteral("Speed value"));
            c.Add(ResourceText(20075, "Computed Speed"), 0);
            if (AcceptsSpeedObs(m_squatModel))
                for (const sObsDef* o : ObjectObservations(56))
                    c.Add(QText(GetObsDefName(o)), o->id);
            if (AcceptsRevolution(m_squatModel))
                for (const sObsDef* o : ObjectObservations(70))
                    c.Add(QText(GetObsDefName(o)), o->id);
            SetCombo(g, row, 1, c, m_object->settingF1);
            break;
        case kDraftRowSquatDepth:
            SetLabel(g, row, 0, QStringLiteral("Depth value"));
            if (AcceptsDepthObs(m_squatModel))
                for (const sObsDef* o : ObjectObservations(50))
                    c.Add(QText(GetObsDefName(o)), o->id);
            SetCombo(g, row, 1, c, m_object->settingF2);
            break;
        default: break;
        }
    }
    g.update();
}

// Sensor count and list are cleared first and built anew from the grid, so choosing manual or
// disabled leaves no sensors behind. Values whose rows are not shown, such as the filter length,
// stay as they are.
void CPageObjectHeight::StoreDraft()
{
    sObjDef& o = *m_object;
    o.settingI = 0;
    std::fill(std::begin(o.settingJ), std::end(o.settingJ), 0);
    std::vector<int> sensors;
    for (size_t i = 0; i < m_draftRows.size(); ++i)
    {
        const int row = int(i);
        switch (m_draftRows[i])
        {
        case kDraftRowMethod: {
            const int v = CellChoice(*m_draft, row, 1);
            o.vesselFlag = v;
            if (v > 0)
            {
                o.settingI = std::min(v, 10);
                o.vesselFlag = 1;
            }
            break;
        }
        case kDraftRowManual: o.valueG = CellNumber(*m_draft, row, 1); break;
        // The filter length is cut to whole seconds and kept within 1 to 600, so 0 becomes 1.
        case kDraftRowFilterLength: o.settingH = std::clamp(int(CellNumber(*m_draft, row, 1)), 1, 600); break;
        case kDraftRowSensor: {
            const int id = CellChoice(*m_draft, row, 1);
            // Choices without a valid id, repeated ones and those beyond the new count are
            // dropped. The grid still has the rows of the old method here, so there can be more or
            // fewer of them than settingI.
            if (id > 0 && int(sensors.size()) < o.settingI &&
                std::find(sensors.begin(), sensors.end(), id) == sensors.end())
                sensors.push_back(id);
            break;
        }
        case kDraftRowSquatMethod: o.squatModel = CellChoice(*m_draft, row, 1); break;
        case kDraftRowSquatSpeed: o.settingF1 = CellChoice(*m_draft, row, 1); break;
        case kDraftRowSquatDepth: o.settingF2 = CellChoice(*m_draft, row, 1); break;
        default: break;
        }
    }
    // Places still open are filled with unused draft observations in list order. Example:
    // observations 12, 15 and 18, one sensor row showing 15, and the method changed to 3 sensors
    // give 15, 12, 18.
    for (const sObsDef* d : m_draftObs)
        if (int(sensors.size()) < o.settingI && std::find(sensors.begin(), sensors.end(), d->id) == sensors.end())
            sensors.push_back(d->id);
    for (size_t i = 0; i < sensors.size() && i < 10; ++i)
        o.settingJ[i] = sensors[i];
}

void CPageObjectHeight::OnDraftEndEdit(int row)
{
    if (!m_object || row < 0 || row >= int(m_draftRows.size()))
        return;
    m_warn = true;
    // The check must follow the store, as it looks at the object and not at the cells.
    StoreDraft();
    CheckDraft();
    NotifyPageModified(this);
    // Rebuilt on every edit: the rows follow the method and the squat model.
    BuildDraft();
    // The check has been made for this edit, so the same message is not repeated when the page is
    // left.
    m_warn = false;
}

void CPageObjectHeight::CheckDraft()
{
    // Warns only, the value stays as entered. It needs a positive reference value and a draft
    // below zero; a draft of exactly 0 passes.
    if (m_object && m_object->referenceValue > 0.0 && m_object->valueG < 0.0 && m_warn)
        AfxMessageBox("A negative draft value was entered.\nDraft is normally a positive value.", MB_OK);
}

} // namespace Rux::ComputationSetup
