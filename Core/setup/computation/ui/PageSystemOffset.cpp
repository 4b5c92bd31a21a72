/*
 * Shows and edits the a priori standard deviations that one computation gives to the offset
 * observations of one system. SetDefinitionLists and SetSystem only store their arguments, so both
 * must run before OnInitDialog, which collects the matching observations and fills two grids. An
 * accepted edit is written into the computation's entries, reported to the host and followed by a
 * refill, so the grids show stored values again. The flag m_common decides whether a data row
 * stands for one observation or for a whole observation type; DataRowCount and RowObservation hide
 * that difference from the fill and store code.
 */
#include "Core/setup/computation/ui/PageSystemOffset.h"

#include <QEvent>
#include <QGroupBox>
#include <QStyle>
#include <QVBoxLayout>

#include <cstring>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/ui/GnssPageCells.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{

CPageSystemOffset::CPageSystemOffset(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_systemBox = new QGroupBox(QStringLiteral("System Parameters"), this);
    auto* inner = new QVBoxLayout(m_systemBox);
    m_systemGrid = new QGridCtrl(m_systemBox);
    inner->addWidget(m_systemGrid);
    auto* offsetsBox = new QGroupBox(QStringLiteral("Node Offsets"), this);
    auto* offsetsLayout = new QVBoxLayout(offsetsBox);
    m_offsets = new QGridCtrl(offsetsBox);
    offsetsLayout->addWidget(m_offsets);
    layout->addWidget(m_systemBox);
    layout->addWidget(offsetsBox, 1);
    connect(m_systemGrid, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditSystem(); });
    connect(m_offsets, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditOffsets(r, c); });
    // Clicking into one grid clears the focus of the other, so the two never keep a focused cell
    // side by side after a click.
    connect(m_systemGrid, &CGridCtrl::cellClicked, this, [this](int, int) { m_offsets->ClearFocus(true); });
    connect(m_offsets, &CGridCtrl::cellClicked, this, [this](int, int) { m_systemGrid->ClearFocus(true); });
}

void CPageSystemOffset::SetSystem(sSysDef* system, int computationId, bool commonSds, bool showSystemParameters)
{
    // The system is kept as a pointer, so it has to stay alive while the page uses it. Nothing is
    // redrawn until OnInitDialog runs.
    m_system = system;
    m_computationId = computationId;
    m_common = commonSds;
    m_showSystem = showSystemParameters;
}

CAdjustDef* CPageSystemOffset::Computation() const
{
    // The computation is looked up by id on each call instead of being cached, and callers must
    // handle a null result.
    return m_lists.computations ? m_lists.computations->FindById(m_computationId) : nullptr;
}

void CPageSystemOffset::CollectObservations()
{
    // Both lists are emptied before the early return, so a missing computation, system or
    // observation list leaves zero data rows instead of rows from an earlier selection.
    m_listed.clear();
    m_firstOfType.clear();
    const CAdjustDef* c = Computation();
    if (!c || !m_system || !m_lists.observations)
        return;
    for (const sObsDef* o : *m_lists.observations)
    {
        // The null test has to stay first because the later conditions read through the pointer.
        // Observations of type 40, internal ones, those of other systems and those inactive in
        // this computation get no row.
        if (!o || o->type == 40 || is_internal_observation(o) || o->systemId != m_system->id ||
            !c->IsObservationActive(o))
            continue;
        m_listed.push_back(o);
        // Types 38, 37, 38 in list order give three entries in m_listed but two here, keyed 37 and
        // 38, because emplace leaves an existing key alone.
        if (o->type >= 37 && o->type <= 39)
            m_firstOfType.emplace(o->type, o); // keeps the first
    }
}

void CPageSystemOffset::OnInitDialog()
{
    // Collecting comes first because FillOffsets takes its row count from the collected lists.
    CollectObservations();
    m_systemBox->setVisible(m_showSystem);
    if (m_showSystem)
        FillSystemGrid();
    FillOffsets();
    OnContentResized();
}

void CPageSystemOffset::FillSystemGrid()
{
    m_systemGrid->InitGrid(1, 1, 0, 0, nullptr, false);
    const CAdjustDef* c = Computation();
    // The check box exists only while the computation uses the system; otherwise the single cell
    // becomes a read-only notice.
    if (c && m_system && c->UsesSystem(m_system->id, 0, FALSE))
    {
        CGridCellBase* cell = m_systemGrid->SetCellDef(
            {0, 0, GCD_CHECK | GCD_INFO, QStringLiteral("Use a common A priori SDs for all offsets")});
        if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            check->SetCheck(m_common);
    }
    else if (CGridCellBase* cell =
                 m_systemGrid->SetCellDef({0, 0, 0, QStringLiteral("This system is not used by the computation")}))
    {
        cell->SetState(cell->GetState() | GVIS_READONLY);
        cell->SetBackClr(m_systemGrid->GetSysColor(COLOR_INACTIVEBORDER));
    }
    m_systemGrid->update();
}

void CPageSystemOffset::OnEndEditSystem()
{
    if (!Computation())
        return;
    auto* check = dynamic_cast<const CGridCellCheck*>(m_systemGrid->GetCell(0, 0));
    if (!check)
        return;
    m_common = check->GetCheck();
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
    {
        // The choice belongs to the document, not to the computation.
        host->SetCommonOffsetSds(m_common ? 1 : 0);
        host->OnPageModified(1);
    }
    // Switching the mode changes the number and meaning of the offset rows, so that grid is
    // rebuilt too. The observations need no new collection, since both lists are built whatever
    // the mode.
    FillSystemGrid();
    FillOffsets();
    OnContentResized();
}

int CPageSystemOffset::DataRowCount() const
{
    return static_cast<int>(m_common ? m_firstOfType.size() : m_listed.size());
}

const sObsDef* CPageSystemOffset::RowObservation(int row) const
{
    // Row 0 is the caption, so data rows run from 1 to DataRowCount. FillOffsets stays inside that
    // range and therefore uses the result without a null test.
    if (row < 1 || row > DataRowCount())
        return nullptr;
    if (!m_common)
        return m_listed[static_cast<std::size_t>(row - 1)];
    auto it = m_firstOfType.begin(); // X, Y, Z in key order
    // Rows follow the types that are present: with only 38 and 39 in the map, row 1 shows type 38.
    std::advance(it, row - 1);
    return it->second;
}

void CPageSystemOffset::FillOffsets()
{
    const int rows = DataRowCount();
    m_offsets->InitGrid(1 + rows, 2, 1, 1, nullptr, false);
    m_offsets->SetCellDef({0, kColName, GCD_CAPTION, QStringLiteral("Offset")});
    m_offsets->SetCellDef({0, kColSd, GCD_CAPTION, QStringLiteral("A priori SD")});
    const int height = m_offsets->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    const CAdjustDef* c = Computation();
    for (int r = 0; r <= rows; ++r)
        m_offsets->SetRowHeight(r, height);
    for (int r = 1; r <= rows; ++r)
    {
        const sObsDef* o = RowObservation(r);
        // The length is bounded by the array size, so a name that fills the whole array without a
        // terminating zero is not read past its end.
        std::string name(o->name, strnlen(o->name, sizeof o->name));
        // The name is cut at its first space, so "X Antenna" becomes "X"; a name without a space
        // stays whole.
        if (m_common)
            name = name.substr(0, name.find(' '));
        m_offsets->SetCellDef({r, kColName, GCD_INFO, QString::fromLocal8Bit(name.c_str())});
        const sAdjObsEntry* e = c ? c->FindObsEntryOf(o) : nullptr;
        const QString text = e ? NumberWithUnit(e->aprioriSd, UnitText(GetUnitLabel(o->unitCode, true))) : QString();
        m_offsets->SetCellDef({r, kColSd, GCD_EDIT, text, kGcdFormat | 0x1 /* centred */});
    }
    m_offsets->update();
}

void CPageSystemOffset::OnEndEditOffsets(int row, int col)
{
    CAdjustDef* c = Computation();
    if (!c || row < 1)
        return;
    const int rows = DataRowCount();
    // One entry sets the whole selection of the column.
    if (col == kColSd)
        for (int r = 1; r <= rows; ++r)
            if (r != row && m_offsets->IsCellSelected(r, kColSd))
                m_offsets->SetItemText(r, kColSd, m_offsets->GetItemText(row, kColSd));
    // All rows are read back, not just the edited one, because the selection copy above may have
    // changed others.
    for (int r = 1; r <= rows; ++r)
    {
        const sObsDef* o = RowObservation(r);
        sAdjObsEntry* e = c->FindObsEntryOf(o);
        const float sd = ReadCellNumber(m_offsets->GetItemText(r, kColSd).toLocal8Bit().constData());
        // Written as a negated comparison, the test also rejects NaN. A rejected row keeps its
        // stored deviation, and the refill below shows that value again.
        if (!e || !(sd > 0.0f))
            continue;
        e->aprioriSd = sd;
        // In common mode the row shows just the first observation of its type. If three
        // observations have type 37, typing 0.05 in that row sets all three entries to 0.05, while
        // types 38 and 39 keep theirs.
        if (m_common)
            for (const sObsDef* other : m_listed)
                if (other != o && other->type == o->type)
                    if (sAdjObsEntry* oe = c->FindObsEntryOf(other))
                        oe->aprioriSd = sd;
    }
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
    {
        host->OnItemChanged(c, false);
        host->OnPageModified(1);
    }
    FillOffsets();
    OnContentResized();
}

void CPageSystemOffset::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Cell colours are fixed when a grid is filled, so a new palette needs a refill. Without a
    // system there is nothing to show yet.
    if (event->type() == QEvent::PaletteChange && m_system)
        OnInitDialog();
}

void CPageSystemOffset::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    // The width is read after the page has been fitted to its parent, because the viewport follows
    // the page size.
    m_systemGrid->SetColumnWidth(0, std::max(40, m_systemGrid->viewport()->width()));
    StretchColumns({m_offsets}, 0);
}

} // namespace Rux::ComputationSetup
