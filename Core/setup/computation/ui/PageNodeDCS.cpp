/*
 * Shows and stores how one computation uses a station's correction observations, in three small
 * grids. OnInitDialog collects the computation's entries for these observations, and Fill lists
 * the rows and shows the first entry's values. The end of an edit in any grid reads all three
 * back, writes the values to the collected entries, tells the host and fills the grids again.
 * SetDefinitionLists and SetSystem must come before OnInitDialog, since collecting needs the
 * lists, the system and the node.
 */
#include "Core/setup/computation/ui/PageNodeDCS.h"

#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/ui/GnssPageCells.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/ObsDefList.h"

namespace Rux::ComputationSetup
{

CPageNodeDCS::CPageNodeDCS(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Reference Station Parameters"), this);
    auto* inner = new QVBoxLayout(group);
    // The loop runs over the addresses of the members, so each new grid lands in its own member;
    // the list order is also the order on screen.
    for (QGridCtrl** grid : {&m_obsGrid, &m_weightGrid, &m_dcsGrid})
    {
        *grid = new QGridCtrl(group);
        inner->addWidget(*grid);
        QGridCtrl* g = *grid;
        connect(g, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEdit(); });
        connect(g, &CGridCtrl::cellClicked, this, [this, g](int, int) { OnClick(g); });
    }
    layout->addWidget(group);
}

void CPageNodeDCS::SetSystem(sSysDef* system, sNodeDef* node, int computationId)
{
    m_system = system;
    m_node = node;
    m_computationId = computationId;
}

CAdjustDef* CPageNodeDCS::Computation() const
{
    return m_lists.computations ? m_lists.computations->FindById(m_computationId) : nullptr;
}

bool CPageNodeDCS::Used() const
{
    const CAdjustDef* c = Computation();
    return c && m_system && c->UsesSystem(m_system->id, 0, FALSE);
}

void CPageNodeDCS::CollectObservations()
{
    // Cleared before the checks, so a page without a computation, system, node or observation list
    // ends up with no entries instead of the previous ones.
    m_entries.clear();
    CAdjustDef* c = Computation();
    if (!c || !m_system || !m_node || !m_lists.observations)
        return;
    std::vector<const sObsDef*> dcs;
    // Type, system and start node must all match; an observation that merely ends at the station
    // is left out.
    for (const sObsDef* o : *m_lists.observations)
        if (o->type == 33 && o->systemId == m_system->id && o->fromNode == m_node->id)
            dcs.push_back(o);
    // The entries are held as pointers and OnEndEdit writes through them, so they are valid only
    // while the computation keeps its entries in place.
    m_entries = EnsureEntries(*c, dcs);
}

void CPageNodeDCS::OnInitDialog()
{
    CollectObservations();
    Fill();
    OnContentResized();
}

void CPageNodeDCS::Fill()
{
    m_obsRows.clear();
    m_weightRows.clear();
    m_dcsRows.clear();
    const sAdjObsEntry* first = m_entries.empty() ? nullptr : m_entries.front();
    if (first)
    {
        m_obsRows = {kRowAprioriSd, kRowAgeThreshold};
        m_weightRows = {kRowElevationWeighting, kRowElevationMasking};
        // A value row is listed only while its option is on: the weighting grid has two rows with
        // masking off and three with it on.
        if (first->flags & kOptElevationMasking)
            m_weightRows.push_back(kRowElevationMask);
        m_dcsRows = {kRowDistanceWeighting};
        if (first->flags & kOptDistanceWeighting)
            m_dcsRows.push_back(kRowDistanceWeight);
    }
    const bool used = Used();
    // Done before the early return, so that without entries the grids are set up with zero rows
    // rather than left with old ones.
    InitValueGrid(*m_obsGrid, static_cast<int>(m_obsRows.size()));
    InitValueGrid(*m_weightGrid, static_cast<int>(m_weightRows.size()));
    InitValueGrid(*m_dcsGrid, static_cast<int>(m_dcsRows.size()));
    if (!first)
        return;

    const ShownSd sd = PseudoRangeSd(*first);
    // Kept for OnEndEdit, which stores the typed SD under the kind shown here.
    m_sdKind = sd.kind;
    const QString metres = UnitText(GetUnitLabel(0, true));
    for (int r = 0; r < static_cast<int>(m_obsRows.size()); ++r)
        switch (m_obsRows[r])
        {
        case kRowAprioriSd:
            SetLabel(*m_obsGrid, r, QStringLiteral("Pseudo-range a priori SD"));
            SetValue(*m_obsGrid, r, NumberWithUnit(sd.value, metres), used, sd.readOnly);
            break;
        case kRowAgeThreshold:
            SetLabel(*m_obsGrid, r, QStringLiteral("System age threshold"));
            SetValue(*m_obsGrid, r, QString::fromLocal8Bit(AgeThresholdText(first->maxAge).GetString()), used);
            break;
        }
    // The row constants of the three grids share numbers (0 is elevation weighting here and
    // distance weighting below), so a row list may only be read with its own grid's constants.
    for (int r = 0; r < static_cast<int>(m_weightRows.size()); ++r)
        switch (m_weightRows[r])
        {
        case kRowElevationWeighting:
            SetLabel(*m_weightGrid, r, QStringLiteral("Elevation weighting"));
            SetChoice(*m_weightGrid, r, OnOffChoice(), (first->flags & kOptElevationWeighting) ? 1 : 0, used);
            break;
        case kRowElevationMasking:
            SetLabel(*m_weightGrid, r, QStringLiteral("Elevation masking"));
            SetChoice(*m_weightGrid, r, OnOffChoice(), (first->flags & kOptElevationMasking) ? 1 : 0, used);
            break;
        case kRowElevationMask:
            SetLabel(*m_weightGrid, r, QStringLiteral("Elevation mask value"));
            SetValue(*m_weightGrid, r, QString::asprintf("%0.1lf [deg]", double(first->elevationMask)), used);
            break;
        }
    for (int r = 0; r < static_cast<int>(m_dcsRows.size()); ++r)
        switch (m_dcsRows[r])
        {
        case kRowDistanceWeighting:
            SetLabel(*m_dcsGrid, r, QStringLiteral("Distance weighting"));
            SetChoice(*m_dcsGrid, r, OnOffChoice(), (first->flags & kOptDistanceWeighting) ? 1 : 0, used);
            break;
        case kRowDistanceWeight:
            SetLabel(*m_dcsGrid, r, QStringLiteral("Distance weight value"));
            SetValue(*m_dcsGrid, r, QString::asprintf("%0.1lf [ppm]", double(first->distanceWeight)), used);
            break;
        }
    for (QGridCtrl* g : {m_obsGrid, m_weightGrid, m_dcsGrid})
        g->update();
}

void CPageNodeDCS::OnEndEdit()
{
    // Nothing is stored for a computation that does not use the system, although its values are
    // shown.
    if (!Used() || m_entries.empty())
        return;
    // Rows are found by kind, since optional ones may be missing. Every cell is read before the
    // Fill at the end rebuilds the grids.
    const int sdRow = RowIndex(m_obsRows, kRowAprioriSd);
    const int ageRow = RowIndex(m_obsRows, kRowAgeThreshold);
    const float sd = sdRow >= 0 ? NumberOf(*m_obsGrid, sdRow) : 0.0f;
    const bool weighting = ChoiceOf(*m_weightGrid, RowIndex(m_weightRows, kRowElevationWeighting)) == 1;
    const bool masking = ChoiceOf(*m_weightGrid, RowIndex(m_weightRows, kRowElevationMasking)) == 1;
    const int maskRow = RowIndex(m_weightRows, kRowElevationMask);
    // A row that is not listed gives 0. This happens in the edit that switches masking on, as the
    // value row can appear only with the next Fill.
    const float mask = maskRow >= 0 ? NumberOf(*m_weightGrid, maskRow) : 0.0f;
    const bool distance = ChoiceOf(*m_dcsGrid, RowIndex(m_dcsRows, kRowDistanceWeighting)) == 1;
    const int weightRow = RowIndex(m_dcsRows, kRowDistanceWeight);
    const float weight = weightRow >= 0 ? NumberOf(*m_dcsGrid, weightRow) : 0.0f;

    // The shown kind is written with a valid value; an entry without a
    // kind takes the computation's own value.
    StorePseudoRangeSd(m_entries, m_sdKind == 0 ? kSdOwn : m_sdKind, sd);
    if (ageRow >= 0)
    {
        const float age = NumberOf(*m_obsGrid, ageRow); // "Not Used" reads as 0
        for (sAdjObsEntry* e : m_entries)
            e->maxAge = age;
    }
    StoreElevationOptions(m_entries, weighting, masking, mask);
    StoreDistanceWeighting(m_entries, distance, weight);
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
    // The rows depend on the stored flags, so they are listed anew after each edit.
    Fill();
    OnContentResized();
}

void CPageNodeDCS::OnClick(QGridCtrl* grid)
{
    // Keeps a focused cell in one grid at a time.
    for (QGridCtrl* g : {m_obsGrid, m_weightGrid, m_dcsGrid})
        if (g != grid)
            g->ClearFocus(true);
}

void CPageNodeDCS::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Without entries there are no values to show again, so a palette change before OnInitDialog
    // leaves the grids alone.
    if (event->type() == QEvent::PaletteChange && !m_entries.empty())
    {
        Fill();
        OnContentResized();
    }
}

void CPageNodeDCS::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    for (QGridCtrl* g : {m_obsGrid, m_weightGrid, m_dcsGrid})
        FitLabelColumn(*g);
}

} // namespace Rux::ComputationSetup
