/*
 * Presents one GPS system's part in a computation through five grids and stores edits directly in
 * the computation's records. The definition lists and SetSystem must be supplied before
 * OnInitDialog, which collects the observations and their entries and then fills the grids from
 * them. Each end-edit handler reads its grid back, updates the records and refills the grid, so
 * the screen shows what was actually stored. The grids are linked through m_heightStatus, which
 * decides whether the height rows appear among the standard deviations, and through m_obsRows and
 * m_weightRows, which map grid rows to their meaning.
 */
#include "Core/setup/computation/ui/PageSystemGPS.h"

#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cstring>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/ui/GnssPageCells.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
// The range is inclusive: 20 and 23 both qualify. Height aiding is type 40 and is looked up
// separately by HeightAidingEntry.
bool IsGpsObservation(int type)
{
    return type >= 20 && type <= 23;
}

// The length is bounded by the field size because a completely filled field may have no
// terminating zero: eight characters in an 8-byte field give a string of eight.
std::string FieldText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}
} // namespace

CPageSystemGPS::CPageSystemGPS(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* system = new QGroupBox(QStringLiteral("System Parameters"), this);
    auto* inner = new QVBoxLayout(system);
    auto* observations = new QGroupBox(QStringLiteral("Observations"), this);
    auto* listLayout = new QVBoxLayout(observations);
    // The loop walks the addresses of the member pointers so that it can assign them. Only the
    // list goes into the lower group; the other grids stack in this order in the upper one.
    for (QGridCtrl** grid : {&m_trigger, &m_height, &m_obsParams, &m_weighting, &m_list})
    {
        *grid = new QGridCtrl(grid == &m_list ? observations : system);
        (grid == &m_list ? listLayout : inner)->addWidget(*grid);
        // The lambda captures this copy of the grid pointer, since the loop variable is gone by
        // the time a click arrives.
        QGridCtrl* g = *grid;
        connect(g, &CGridCtrl::cellClicked, this, [this, g](int, int) { OnClick(g); });
    }
    layout->addWidget(system);
    layout->addWidget(observations, 1);
    connect(m_trigger, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditTrigger(); });
    connect(m_height, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditHeight(); });
    connect(m_obsParams, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditObservationParams(); });
    connect(m_weighting, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditWeighting(); });
    connect(m_list, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditList(r, c); });
}

void CPageSystemGPS::SetSystem(sSysDef* system, int computationId)
{
    m_system = system;
    m_computationId = computationId;
}

// The computation is found by id on each call, not kept as a pointer. Null means there is no list
// or no match.
CAdjustDef* CPageSystemGPS::Computation() const
{
    return m_lists.computations ? m_lists.computations->FindById(m_computationId) : nullptr;
}

// True guarantees that both the computation and m_system are non-null; the handlers rely on this
// when they dereference them after testing only Used().
bool CPageSystemGPS::Used() const
{
    const CAdjustDef* c = Computation();
    return c && m_system && c->UsesSystem(m_system->id, 0, FALSE);
}

sAdjObsEntry* CPageSystemGPS::HeightAidingEntry() const
{
    CAdjustDef* c = Computation();
    if (!c || !m_system || !m_lists.observations)
        return nullptr;
    // The first type 40 observation of the system decides the result; later ones are not
    // considered.
    for (const sObsDef* o : *m_lists.observations)
        if (o->systemId == m_system->id && o->type == 40)
            return c->FindObsEntryOf(o);
    return nullptr;
}

void CPageSystemGPS::CollectObservations()
{
    // Clearing before the checks means an early return leaves both vectors empty, which the fill
    // methods treat as having no rows to show.
    m_gps.clear();
    m_entries.clear();
    CAdjustDef* c = Computation();
    if (!c || !m_system || !m_lists.observations)
        return;
    for (const sObsDef* o : *m_lists.observations)
        if (o->systemId == m_system->id && IsGpsObservation(o->type))
            m_gps.push_back(o);
    m_entries = EnsureEntries(*c, m_gps);
}

// The order matters: the fills read the collected vectors, and FillHeight sets m_heightStatus
// before FillObservationParams uses it to choose its rows.
void CPageSystemGPS::OnInitDialog()
{
    CollectObservations();
    FillTrigger();
    FillHeight();
    FillObservationParams();
    FillWeighting();
    FillList();
    OnContentResized();
}

void CPageSystemGPS::Modified()
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
}

// The trigger.

void CPageSystemGPS::FillTrigger()
{
    m_trigger->InitGrid(1, 1, 0, 0, nullptr, false);
    const CAdjustDef* c = Computation();
    if (Used())
    {
        CGridCellBase* cell =
            m_trigger->SetCellDef({0, 0, GCD_CHECK, QStringLiteral("Use this system to trigger the computation")});
        if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            check->SetCheck(c->IsTriggerSystem(m_system));
    }
    else
    {
        SetValue(*m_trigger, 0, QString(), false);
        m_trigger->SetCellDef({0, 0, GCD_INFO, QStringLiteral("This system is not used by the computation")});
    }
    m_trigger->update();
}

void CPageSystemGPS::OnEndEditTrigger()
{
    CAdjustDef* c = Computation();
    if (!Used())
        return;
    auto* check = dynamic_cast<const CGridCellCheck*>(m_trigger->GetCell(0, 0));
    // Clearing the box leaves the trigger as it is: some system must
    // trigger the computation.
    if (check && check->GetCheck())
        c->Record().triggerSystem = m_system->id;
    Modified();
    // Refilling from the record ticks the box again if the user cleared it while this system is
    // still the trigger.
    FillTrigger();
}

// The height status.

void CPageSystemGPS::FillHeight()
{
    m_heightStatus = FillHeightStatusGrid(*m_height, m_lists, Computation(), m_system, Used());
}

void CPageSystemGPS::OnEndEditHeight()
{
    if (!Used() || !StoreHeightStatusGrid(this, *m_height, m_lists, Computation(), m_system, m_heightStatus))
        return;
    FillHeight();
    // The SD grid is stored before it is rebuilt, while m_obsRows still describes the rows on
    // screen. Rebuilding first would discard values not yet stored, and the new height status
    // could change the row layout.
    StoreObservationParams();
    FillObservationParams();
    OnContentResized();
}

// The standard deviations.

void CPageSystemGPS::FillObservationParams()
{
    // Row kinds here and in m_weightRows overlap in value (kRowPreferredSd and
    // kRowElevationWeighting are both 0), so each vector is meaningful only with its own grid.
    m_obsRows.clear();
    if (!m_entries.empty())
    {
        m_obsRows = {kRowPreferredSd, kRowAprioriSd};
        // Height status 1 gives four rows, any other status two.
        if (m_heightStatus == 1)
            m_obsRows.insert(m_obsRows.end(), {kRowPreferredHeightSd, kRowHeightSd});
    }
    InitValueGrid(*m_obsParams, static_cast<int>(m_obsRows.size()));
    if (m_entries.empty())
        return;
    const bool used = Used();
    // The first entry stands for the whole group on screen, while StoreObservationParams passes
    // the full entry list when saving.
    const ShownSd pr = PseudoRangeSd(*m_entries.front());
    const sAdjObsEntry* aiding = HeightAidingEntry();
    const ShownSd ha = aiding ? HeightAidingSd(*aiding) : ShownSd{kSdNone, 0.0f, false};
    // The second number of each pair is the SD kind that the choice selects and returns. 20093
    // goes with kSdDefinition here but with kSdNone for height aiding, so the two lists are not
    // interchangeable.
    static const GnssChoice prKinds = MakeChoice({{20092, kSdOwn}, {20093, kSdDefinition}});
    static const GnssChoice haKinds = MakeChoice({{20093, kSdNone}, {20092, kSdOwn}});
    const QString metres = UnitText(GetUnitLabel(0, true));
    const QString survey = UnitText(GetUnitLabel(25, true));
    for (int r = 0; r < static_cast<int>(m_obsRows.size()); ++r)
        switch (m_obsRows[r])
        {
        case kRowPreferredSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Preferred pseudo-range SD"));
            SetChoice(*m_obsParams, r, prKinds, static_cast<std::uint32_t>(pr.kind), used);
            break;
        case kRowAprioriSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Pseudo-range a priori SD"));
            SetValue(*m_obsParams, r, NumberWithUnit(pr.value, metres), used, pr.readOnly);
            break;
        case kRowPreferredHeightSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Preferred height aiding SD"));
            SetChoice(*m_obsParams, r, haKinds, static_cast<std::uint32_t>(ha.kind), used);
            break;
        case kRowHeightSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Height aiding a priori SD"));
            // A positive value is shown as a number and can be edited; zero, which also stands for
            // a missing aiding entry, shows a read-only library text instead.
            if (ha.value > 0.0f)
                SetValue(*m_obsParams, r, NumberWithUnit(ha.value, survey), used);
            else
                SetValue(*m_obsParams, r, LibraryText(20087), used, true);
            break;
        }
    m_obsParams->update();
}

// Reads the grid through m_obsRows, so it must run before that vector is rebuilt. Rows not on
// display are skipped, which leaves the height aiding entry untouched when its rows are hidden.
void CPageSystemGPS::StoreObservationParams()
{
    if (!Used() || m_entries.empty())
        return;
    const int kindRow = RowIndex(m_obsRows, kRowPreferredSd);
    const int valueRow = RowIndex(m_obsRows, kRowAprioriSd);
    const int prKind = kindRow >= 0 ? ChoiceOf(*m_obsParams, kindRow) : kSdOwn;
    // A choice outside the two offered kinds stores nothing for the pseudo-ranges.
    if (valueRow >= 0 && (prKind == kSdOwn || prKind == kSdDefinition))
        StorePseudoRangeSd(m_entries, prKind, NumberOf(*m_obsParams, valueRow));
    const int haKindRow = RowIndex(m_obsRows, kRowPreferredHeightSd);
    const int haRow = RowIndex(m_obsRows, kRowHeightSd);
    sAdjObsEntry* aiding = HeightAidingEntry();
    if (haRow >= 0 && aiding)
    {
        // A height-aiding value of 0 is stored (no value).
        const int kind = haKindRow >= 0 ? ChoiceOf(*m_obsParams, haKindRow) : kSdNone;
        // An unexpected choice leaves the kind alone, but the value below is still stored.
        if (kind == kSdNone || kind == kSdOwn)
            SetEntrySdKind(*aiding, kind);
        aiding->aprioriSd = NumberOf(*m_obsParams, haRow);
    }
}

void CPageSystemGPS::OnEndEditObservationParams()
{
    if (!Used())
        return;
    StoreObservationParams();
    Modified();
    FillObservationParams();
    OnContentResized();
}

// Elevation weighting and masking.

void CPageSystemGPS::FillWeighting()
{
    m_weightRows.clear();
    const sAdjObsEntry* first = m_entries.empty() ? nullptr : m_entries.front();
    if (first)
    {
        m_weightRows = {kRowElevationWeighting, kRowElevationMasking};
        // The mask value has a row only while masking is on; the refill after an edit makes it
        // appear or disappear. Rows exist only if there is a first entry, so the switch below can
        // dereference it.
        if (first->flags & kOptElevationMasking)
            m_weightRows.push_back(kRowElevationMask);
    }
    InitValueGrid(*m_weighting, static_cast<int>(m_weightRows.size()));
    const bool used = Used();
    for (int r = 0; r < static_cast<int>(m_weightRows.size()); ++r)
        switch (m_weightRows[r])
        {
        case kRowElevationWeighting:
            SetLabel(*m_weighting, r, QStringLiteral("Elevation weighting"));
            SetChoice(*m_weighting, r, OnOffChoice(), (first->flags & kOptElevationWeighting) ? 1 : 0, used);
            break;
        case kRowElevationMasking:
            SetLabel(*m_weighting, r, QStringLiteral("Elevation masking"));
            SetChoice(*m_weighting, r, OnOffChoice(), (first->flags & kOptElevationMasking) ? 1 : 0, used);
            break;
        case kRowElevationMask:
            SetLabel(*m_weighting, r, QStringLiteral("Elevation mask value"));
            // OnEndEditWeighting reads the number back from this text, so 7.5 is shown as "7.5
            // [deg]" and parsed from that form.
            SetValue(*m_weighting, r, QString::asprintf("%0.1lf [deg]", double(first->elevationMask)), used);
            break;
        }
    m_weighting->update();
}

void CPageSystemGPS::OnEndEditWeighting()
{
    if (!Used() || m_entries.empty())
        return;
    const bool weighting = ChoiceOf(*m_weighting, RowIndex(m_weightRows, kRowElevationWeighting)) == 1;
    const bool masking = ChoiceOf(*m_weighting, RowIndex(m_weightRows, kRowElevationMasking)) == 1;
    const int maskRow = RowIndex(m_weightRows, kRowElevationMask);
    // The mask row reflects the state before the edit. When masking has just been switched on
    // there is no such row yet, and 0.0 is passed as the mask.
    StoreElevationOptions(m_entries, weighting, masking, maskRow >= 0 ? NumberOf(*m_weighting, maskRow) : 0.0f);
    Modified();
    FillWeighting();
    OnContentResized();
}

// The observation list.

void CPageSystemGPS::FillList()
{
    const bool used = Used();
    // An unused system gets the header row alone, so the loop that dereferences the computation
    // does not run.
    const int rows = used ? static_cast<int>(m_gps.size()) : 0;
    m_list->InitGrid(1 + rows, 2, 1, 0, nullptr, false);
    m_list->SetCellDef({0, 0, GCD_CAPTION, QStringLiteral("Observation")});
    m_list->SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("A priori SD")});
    CAdjustDef* c = Computation();
    for (int r = 0; r < rows; ++r)
    {
        const sObsDef* o = m_gps[static_cast<std::size_t>(r)];
        const QString name = QString::fromLocal8Bit(FieldText(o->name, sizeof o->name).c_str());
        CGridCellBase* cell = m_list->SetCellDef({r + 1, 0, GCD_CHECK | GCD_INFO, name});
        if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            check->SetCheck(c->IsObservationActive(o));
        // An observation without an entry is shown with an SD of 0.
        const sAdjObsEntry* e = c->FindObsEntryOf(o);
        const double sd = e ? e->aprioriSd : 0.0;
        m_list->SetCellDef(
            {r + 1, 1, GCD_EDIT, NumberWithUnit(sd, UnitText(GetUnitLabel(o->unitCode, true))), kGcdFormat});
    }
    m_list->update();
}

void CPageSystemGPS::OnEndEditList(int row, int col)
{
    CAdjustDef* c = Computation();
    if (!Used() || row < 1 || row >= m_list->GetRowCount())
        return;
    // A change is copied to the selected cells of its column.
    for (int r = 1; r < m_list->GetRowCount(); ++r)
    {
        if (r == row || !m_list->IsCellSelected(r, col))
            continue;
        if (col == 0)
        {
            auto* from = dynamic_cast<const CGridCellCheck*>(m_list->GetCell(row, 0));
            auto* to = dynamic_cast<CGridCellCheck*>(m_list->GetCell(r, 0));
            if (from && to)
                to->SetCheck(from->GetCheck());
        }
        else
            m_list->SetItemText(r, 1, m_list->GetItemText(row, 1));
    }
    for (int r = 1; r < m_list->GetRowCount(); ++r)
    {
        // Row r shows m_gps[r - 1] because of the header, so m_gps must not change between
        // FillList and this read.
        const sObsDef* o = m_gps[static_cast<std::size_t>(r - 1)];
        sAdjObsEntry* e = c->FindObsEntryOf(o);
        if (!e)
            continue;
        auto* check = dynamic_cast<const CGridCellCheck*>(m_list->GetCell(r, 0));
        if (check && check->GetCheck())
            c->EnableObservation(o);
        else if (check)
            c->DisableObservation(o);
        // Zero or a negative number is not stored; the entry keeps its old SD and FillList shows
        // that again.
        const float sd = ReadSignedCellNumber(m_list->GetItemText(r, 1).toLocal8Bit().constData());
        if (sd > 0.0f)
            e->aprioriSd = sd;
    }
    Modified();
    FillList();
}

// Clears the focus of the other grids, so a focused cell remains only in the grid just clicked.
void CPageSystemGPS::OnClick(QGridCtrl* grid)
{
    for (QGridCtrl* g : {m_trigger, m_height, m_obsParams, m_weighting, m_list})
        if (g != grid)
            g->ClearFocus(true);
}

void CPageSystemGPS::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours follow the system's; the SD grid keeps its cells.
    if (event->type() == QEvent::PaletteChange && m_system)
    {
        FillTrigger();
        FillHeight();
        FillWeighting();
        FillList();
        OnContentResized();
    }
}

void CPageSystemGPS::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    for (QGridCtrl* g : {m_height, m_obsParams, m_weighting})
        FitLabelColumn(*g);
    // The trigger grid has a single column, which takes the full viewport width but at least 40
    // pixels: a 25-pixel viewport still gives 40.
    m_trigger->SetColumnWidth(0, std::max(40, m_trigger->viewport()->width()));
    StretchColumns({m_list}, 0);
}

} // namespace Rux::ComputationSetup
