/*
 * Edits how one computation uses the observations of a position system, through five grids for
 * trigger, height, standard deviations, dynamic weighting and thresholds. SetDefinitionLists and
 * SetSystem supply the data, and OnInitDialog then fills everything. Each grid has an end-of-edit
 * handler that reads the cells, stores them through helper functions and refills the grids that
 * depend on them. The vectors m_obsRows, m_weightRows and m_thresholdRows record which parameter
 * each visible row holds, so storing must use the same vector the last fill produced. Working
 * values for deviations and weighting live in m_sds and m_dynamic between edits.
 */
#include "Core/setup/computation/ui/PageSystemPos.h"

#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/ui/GnssPageCells.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr const char* kSolutionModeQuestion =
    "Minimum value is larger than maximum value.\nDo you wish to proceed anyway?";

QString CellText(QGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col);
}

float AbsNumber(QGridCtrl& grid, int row, int col)
{
    return ReadCellNumber(CellText(grid, row, col).toLocal8Bit().constData());
}

int IntNumber(QGridCtrl& grid, int row, int col)
{
    // The cast drops the fraction, so a reading of 2.9 becomes 2. The signed reader is used here
    // because solution modes, unlike the thresholds read by AbsNumber, may be negative.
    return static_cast<int>(ReadSignedCellNumber(CellText(grid, row, col).toLocal8Bit().constData()));
}

bool Checked(QGridCtrl& grid, int row)
{
    auto* check = dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, 0));
    // A cell that is missing or is not a check box counts as unchecked.
    return check && check->GetCheck();
}

// A threshold cell that takes no value.
void NoValue(QGridCtrl& grid, int row, int col)
{
    if (CGridCellBase* cell = grid.SetCellDef({row, col, 0, QString(), kGcdFormat}))
    {
        cell->SetState(cell->GetState() | GVIS_READONLY);
        cell->SetBackClr(grid.GetSysColor(COLOR_BTNFACE));
    }
}
} // namespace

CPageSystemPos::CPageSystemPos(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* system = new QGroupBox(QStringLiteral("System Parameters"), this);
    auto* inner = new QVBoxLayout(system);
    auto* thresholds = new QGroupBox(QStringLiteral("System Thresholds"), this);
    auto* lower = new QVBoxLayout(thresholds);
    // Looping over the addresses of the members lets one body create and assign all five grids.
    // The list order is also the top-to-bottom order inside the system box.
    for (QGridCtrl** grid : {&m_trigger, &m_height, &m_obsParams, &m_weighting, &m_thresholds})
    {
        const bool below = grid == &m_thresholds;
        *grid = new QGridCtrl(below ? thresholds : system);
        (below ? lower : inner)->addWidget(*grid);
        // The lambda captures this copy by value, because the loop variable no longer exists when
        // a click arrives.
        QGridCtrl* g = *grid;
        connect(g, &CGridCtrl::cellClicked, this, [this, g](int, int) { OnClick(g); });
    }
    layout->addWidget(system);
    layout->addWidget(thresholds, 1);
    connect(m_trigger, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditTrigger(); });
    connect(m_height, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditHeight(); });
    connect(m_obsParams, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditObservationParams(); });
    connect(m_weighting, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditWeighting(); });
    connect(m_thresholds, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditThresholds(); });
}

void CPageSystemPos::SetSystem(sSysDef* system, int computationId)
{
    // Only the pointer and the id are kept, so the system must outlive its use here, and the grids
    // change only at the next fill.
    m_system = system;
    m_computationId = computationId;
}

CAdjustDef* CPageSystemPos::Computation() const
{
    return m_lists.computations ? m_lists.computations->FindById(m_computationId) : nullptr;
}

bool CPageSystemPos::Used() const
{
    const CAdjustDef* c = Computation();
    // The store handlers test this first. A true result also proves that the computation and the
    // system are not null, which later dereferences rely on.
    return c && m_system && c->UsesSystem(m_system->id, -1, TRUE);
}

std::vector<SystemEntry> CPageSystemPos::Entries() const
{
    CAdjustDef* c = Computation();
    // With no computation, system or observation list the result is empty. The entries are
    // gathered anew on each call, so callers do not hold on to an old set.
    if (!c || !m_system || !m_lists.observations)
        return {};
    return PositionEntries(*c, *m_lists.observations, m_system->id);
}

void CPageSystemPos::NotifyModified()
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
}

void CPageSystemPos::OnInitDialog()
{
    FillAll();
    OnContentResized();
}

void CPageSystemPos::FillAll()
{
    // The order matters. The height status decides which rows FillObservationParams lays out; that
    // method refreshes m_sds, which FillWeighting passes on, and m_unitCode, which FillThresholds
    // needs for its units.
    FillTriggerGrid(*m_trigger, Computation(), m_system);
    m_heightStatus = FillHeightStatusGrid(*m_height, m_lists, Computation(), m_system, Used());
    FillObservationParams();
    FillWeighting();
    FillThresholds();
}

void CPageSystemPos::OnEndEditTrigger()
{
    // The host is notified only if the store reports success; a system that is not used stops the
    // expression before anything is stored.
    if (Used() && StoreTriggerGrid(*m_trigger, Computation(), m_system))
        NotifyModified();
}

void CPageSystemPos::OnEndEditHeight()
{
    if (!Used() || !StoreHeightStatusGrid(this, *m_height, m_lists, Computation(), m_system, m_heightStatus))
        return;
    m_heightStatus = FillHeightStatusGrid(*m_height, m_lists, Computation(), m_system, true);
    // The deviation grid still has the layout of the previous height status, and m_obsRows still
    // matches it. Its values are therefore stored before the refill replaces both.
    StoreObservationParams();
    FillObservationParams();
    FillWeighting();
    OnContentResized();
}

// The standard deviations.

void CPageSystemPos::FillObservationParams()
{
    // Status 1 replaces the two height rows with two aiding rows. The row count is four either
    // way, so a row number alone does not tell which parameter it holds.
    const bool aiding = m_heightStatus == 1;
    m_obsRows = {kRowPreferredPositionSd, kRowPositionSd};
    if (aiding)
        m_obsRows.insert(m_obsRows.end(), {kRowPreferredAidingSd, kRowAidingSd});
    else
        m_obsRows.insert(m_obsRows.end(), {kRowPreferredHeightSd, kRowHeightSd});
    InitValueGrid(*m_obsParams, static_cast<int>(m_obsRows.size()));
    const bool used = Used();
    if (used && m_system && m_lists.observations)
    {
        // The unit is taken from an observation of this system. If none is found, the previous
        // unit code stays in force, which is 0 on a new page.
        if (const sObsDef* h = m_lists.observations->FindBySystem(m_system->id, 32, 1))
            m_unitCode = h->unitCode;
        ShowPositionSds(Entries(), m_unitCode, m_sds);
    }
    const QString unit = UnitText(GetUnitLabel(m_unitCode, true));
    // Each pair joins a text number to the value kept in the kind field. The two tables number
    // differently: text 20093 is value 4 here but 1 in the aiding table, so a kind must not be
    // carried from one to the other.
    static const GnssChoice kinds = MakeChoice({{20091, 1}, {20092, 2}, {20093, 4}});
    static const GnssChoice aidingKinds = MakeChoice({{20093, 1}, {20092, 2}});
    for (int r = 0; r < static_cast<int>(m_obsRows.size()); ++r)
        switch (m_obsRows[r])
        {
        case kRowPreferredPositionSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Preferred position SD"));
            SetChoice(*m_obsParams, r, kinds, static_cast<std::uint32_t>(m_sds.positionKind), used);
            break;
        case kRowPositionSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Position a priori SD"));
            SetValue(*m_obsParams, r, NumberWithUnit(m_sds.position, unit), used, m_sds.positionKind == 4);
            break;
        case kRowPreferredHeightSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Preferred height SD"));
            SetChoice(*m_obsParams, r, kinds, static_cast<std::uint32_t>(m_sds.heightKind), used);
            break;
        case kRowHeightSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Height a priori SD"));
            SetValue(*m_obsParams, r, NumberWithUnit(m_sds.height, unit), used, m_sds.heightKind == 4);
            break;
        case kRowPreferredAidingSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Preferred height aiding SD"));
            SetChoice(*m_obsParams, r, aidingKinds, static_cast<std::uint32_t>(m_sds.aidingKind), used);
            break;
        case kRowAidingSd:
            SetLabel(*m_obsParams, r, QStringLiteral("Height aiding a priori SD"));
            // Aiding uses the fixed unit code 25 instead of m_unitCode. Without a positive value a
            // library text replaces the number, so the cell then holds nothing to read back as a
            // deviation.
            if (m_sds.aiding > 0.0f)
                SetValue(*m_obsParams, r, NumberWithUnit(m_sds.aiding, UnitText(GetUnitLabel(25, true))), used);
            else
                SetValue(*m_obsParams, r, LibraryText(20087), used, true);
            break;
        }
    m_obsParams->update();
}

void CPageSystemPos::StoreObservationParams()
{
    if (!Used())
        return;
    // Dispatching on m_obsRows updates only the parameters on display; the hidden height or aiding
    // values in m_sds stay as they were.
    for (int r = 0; r < static_cast<int>(m_obsRows.size()); ++r)
        switch (m_obsRows[r])
        {
        case kRowPreferredPositionSd: m_sds.positionKind = ChoiceOf(*m_obsParams, r); break;
        case kRowPreferredHeightSd: m_sds.heightKind = ChoiceOf(*m_obsParams, r); break;
        case kRowPreferredAidingSd: m_sds.aidingKind = ChoiceOf(*m_obsParams, r); break;
        case kRowPositionSd: {
            // The height SD keeps its proportion to the position SD.
            const float sd = NumberOf(*m_obsParams, r);
            if (m_sds.position > 0.0f)
                m_sds.height *= sd / m_sds.position;
            m_sds.position = sd;
            break;
        }
        case kRowHeightSd: m_sds.height = NumberOf(*m_obsParams, r); break;
        case kRowAidingSd:
            // A read-only cell may show text instead of a number, so it is skipped and the working
            // value survives.
            if (!(m_obsParams->GetCell(r, 1)->GetState() & GVIS_READONLY))
                m_sds.aiding = NumberOf(*m_obsParams, r);
            break;
        }
    StorePositionSds(Entries(), m_sds);
}

void CPageSystemPos::OnEndEditObservationParams()
{
    if (!Used())
        return;
    // Storing must precede the refill, which would otherwise overwrite the typed cells. The
    // weighting grid is refilled as well because its scan takes m_sds as input.
    StoreObservationParams();
    NotifyModified();
    FillObservationParams();
    FillWeighting();
    OnContentResized();
}

// Dynamic weighting.

void CPageSystemPos::FillWeighting()
{
    const bool used = Used();
    // A system that is not used is not scanned, so m_dynamic keeps its last working values.
    if (used)
        ScanDynamicSd(Entries(), m_sds, m_dynamic);
    m_weightRows = {kRowDynamicSd};
    // Factor and offset appear only for a positive kind, such as 256 or 512. Kinds 0 and -1 leave
    // a single row.
    if (m_dynamic.kind > 0)
        m_weightRows.insert(m_weightRows.end(), {kRowDynamicFactor, kRowDynamicOffset});
    InitValueGrid(*m_weighting, static_cast<int>(m_weightRows.size()));
    static const GnssChoice kinds = MakeChoice({{20082, 0}, {20166, 256}, {20164, 512}});
    for (int r = 0; r < static_cast<int>(m_weightRows.size()); ++r)
        switch (m_weightRows[r])
        {
        case kRowDynamicSd:
            SetLabel(*m_weighting, r, QStringLiteral("Dynamic a priori SD"));
            // Kind -1 shows the same text as choice 0, but as a plain value and not as a choice,
            // so the user cannot pick another kind from it.
            if (m_dynamic.kind == -1)
                SetValue(*m_weighting, r, LibraryText(20082), false);
            else
                SetChoice(*m_weighting, r, kinds, static_cast<std::uint32_t>(m_dynamic.kind), used);
            break;
        case kRowDynamicFactor:
            SetLabel(*m_weighting, r, QStringLiteral("Dynamic SD factor"));
            SetValue(*m_weighting, r, QString::asprintf("%.4lf", double(m_dynamic.factor)), used);
            break;
        case kRowDynamicOffset:
            SetLabel(*m_weighting, r, QStringLiteral("Dynamic SD offset"));
            // An offset of 15.25 appears as 15 for kind 256 and as 15.25 for kind 512.
            SetValue(*m_weighting, r,
                     QString::asprintf(m_dynamic.kind == 256 ? "%.0lf" : "%.2lf", double(m_dynamic.offset)), used);
            break;
        }
    m_weighting->update();
}

void CPageSystemPos::OnEndEditWeighting()
{
    if (!Used())
        return;
    // Rows that are not shown keep their working values, so switching the
    // weighting on keeps the factor and offset the entries last had.
    for (int r = 0; r < static_cast<int>(m_weightRows.size()); ++r)
        switch (m_weightRows[r])
        {
        case kRowDynamicSd:
            // With kind -1 the cell was filled without a choice, so there is no selection to read
            // and the kind is kept.
            if (m_dynamic.kind != -1)
                m_dynamic.kind = ChoiceOf(*m_weighting, r);
            break;
        case kRowDynamicFactor: m_dynamic.factor = NumberOf(*m_weighting, r); break;
        case kRowDynamicOffset: m_dynamic.offset = NumberOf(*m_weighting, r); break;
        }
    // A choice outside the offered values falls back to 0, which turns the weighting off.
    if (m_dynamic.kind != -1 && m_dynamic.kind != 0 && m_dynamic.kind != 256 && m_dynamic.kind != 512)
        m_dynamic.kind = 0;
    if (StoreDynamicSd(Entries(), m_sds, m_dynamic))
        NotifyModified();
    // Until this call m_weightRows describes the layout before the edit. Changing the kind from 0
    // to 256 therefore adds the factor and offset rows only now.
    FillWeighting();
    OnContentResized();
}

// Thresholds.

void CPageSystemPos::FillThresholds()
{
    const bool used = Used();
    // An unused system gets the caption row alone. The loops that fill and store start at row 1
    // and so have nothing to do.
    m_thresholdRows = {kRowHeader};
    if (used)
        m_thresholdRows.insert(m_thresholdRows.end(), {kRowAge, kRowSolutionMode, kRowRms, kRowPositionSdLimit,
                                                       kRowHeightSdLimit, kRowHdop, kRowSatellites});
    QGridCtrl& g = *m_thresholds;
    g.InitGrid(static_cast<int>(m_thresholdRows.size()), 3, 1, 0, nullptr, false);
    g.SetCellDef({0, 0, GCD_CAPTION, QStringLiteral("Parameter")});
    g.SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("Minimum")});
    g.SetCellDef({0, 2, GCD_CAPTION, QStringLiteral("Maximum")});
    if (!used)
    {
        g.update();
        return;
    }
    // These values are not kept in a member: between a fill and the next store, the grid cells are
    // the page's only copy.
    const PositionThresholds t = ShowPositionThresholds(Entries(), m_unitCode);
    const QString unit = UnitText(GetUnitLabel(m_unitCode, true));
    const std::uint32_t on = g.GetSysColor(COLOR_BTNHIGHLIGHT), off = g.GetSysColor(COLOR_BTNFACE);
    auto label = [&](int row, const char* text, bool check, bool checked, bool grey) {
        CGridCellBase* cell =
            g.SetCellDef({row, 0, (check ? GCD_CHECK : 0u) | GCD_INFO, QString::fromLatin1(text), 0, check ? 20 : 0});
        // Rows created without a check box, such as the age row, fail this cast and are left
        // unticked.
        if (auto* box = dynamic_cast<CGridCellCheck*>(cell))
            box->SetCheck(checked);
        if (cell && grey)
            cell->SetBackClr(off);
    };
    // The tick only changes the background here. The cell is defined as an edit cell in both
    // states, so a limit can be typed before it is switched on.
    auto value = [&](int row, int col, const QString& text, bool checked) {
        if (CGridCellBase* cell = g.SetCellDef({row, col, GCD_EDIT, text, kGcdFormat}))
            cell->SetBackClr(checked ? on : off);
    };
    // The RMS limit and the two SD limits grey each other's labels. With RMS and position SD both
    // ticked, all three labels turn grey; this is colour only and changes no tick.
    const bool sdOn = t.positionSdOn || t.heightSdOn;
    for (int r = 1; r < static_cast<int>(m_thresholdRows.size()); ++r)
        switch (m_thresholdRows[r])
        {
        case kRowAge:
            label(r, "Age", false, false, false);
            NoValue(g, r, 1);
            value(r, 2, QString::asprintf("%0.2f [s]", double(t.age)), true);
            break;
        case kRowSolutionMode:
            label(r, "Solution Mode", true, t.solutionOn, false);
            value(r, 1, QString::number(t.solutionMin), t.solutionOn);
            value(r, 2, QString::number(t.solutionMax), t.solutionOn);
            break;
        case kRowRms:
            label(r, "3D Position RMS", true, t.rmsOn, sdOn);
            NoValue(g, r, 1);
            value(r, 2, NumberWithUnit(t.rms, unit), t.rmsOn);
            break;
        case kRowPositionSdLimit:
            label(r, "Position SD", true, t.positionSdOn, t.rmsOn);
            NoValue(g, r, 1);
            value(r, 2, NumberWithUnit(t.positionSd, unit), t.positionSdOn);
            break;
        case kRowHeightSdLimit:
            label(r, "Height SD", true, t.heightSdOn, t.rmsOn);
            NoValue(g, r, 1);
            value(r, 2, NumberWithUnit(t.heightSd, unit), t.heightSdOn);
            break;
        case kRowHdop:
            label(r, "Horizontal DOP", true, t.hdopOn, false);
            NoValue(g, r, 1);
            value(r, 2, NumberWithUnit(t.hdop, unit), t.hdopOn);
            break;
        case kRowSatellites:
            // This is the only row with a minimum and no maximum, so its value sits in column 1,
            // and the store code reads it from there.
            label(r, "Satellite Count", true, t.satellitesOn, false);
            value(r, 1, QString::number(static_cast<int>(t.satellites)), t.satellitesOn);
            NoValue(g, r, 2);
            break;
        }
    g.update();
}

void CPageSystemPos::OnEndEditThresholds()
{
    // The pointer is used only after Used has returned true, which guarantees it is not null when
    // it is dereferenced below.
    CAdjustDef* c = Computation();
    if (!Used())
        return;
    QGridCtrl& g = *m_thresholds;
    PositionThresholds t;
    for (int r = 1; r < static_cast<int>(m_thresholdRows.size()); ++r)
        switch (m_thresholdRows[r])
        {
        case kRowAge: t.age = AbsNumber(g, r, 2); break;
        case kRowSolutionMode:
            t.solutionOn = Checked(g, r);
            t.solutionMin = IntNumber(g, r, 1);
            t.solutionMax = IntNumber(g, r, 2);
            break;
        case kRowRms:
            t.rmsOn = Checked(g, r);
            t.rms = AbsNumber(g, r, 2);
            break;
        case kRowPositionSdLimit:
            t.positionSdOn = Checked(g, r);
            t.positionSd = AbsNumber(g, r, 2);
            break;
        case kRowHeightSdLimit:
            t.heightSdOn = Checked(g, r);
            t.heightSd = AbsNumber(g, r, 2);
            break;
        case kRowHdop:
            t.hdopOn = Checked(g, r);
            t.hdop = AbsNumber(g, r, 2);
            break;
        case kRowSatellites:
            t.satellitesOn = Checked(g, r);
            t.satellites = AbsNumber(g, r, 1);
            break;
        }
    if (t.solutionMax < t.solutionMin)
    {
        // With minimum 5, maximum 3 and the row ticked, the user is asked. Any answer but Yes
        // refills the grid from the stored values, which discards this edit; Yes goes on with the
        // maximum raised to 5. An unticked row is adjusted without a question.
        if (t.solutionOn && MessageBox(kSolutionModeQuestion, "Computation Setup", MB_YESNO | MB_ICONQUESTION) != IDYES)
        {
            FillThresholds();
            return;
        }
        t.solutionMax = t.solutionMin;
    }
    // All thresholds are stored together, and the refill then shows them reformatted with their
    // units and colours.
    StorePositionThresholds(*c, Entries(), t);
    NotifyModified();
    FillThresholds();
    OnContentResized();
}

void CPageSystemPos::OnClick(QGridCtrl* grid)
{
    // The clicked grid keeps its focus while the other four lose theirs, so an old focused cell
    // does not remain elsewhere on the page.
    for (QGridCtrl* g : {m_trigger, m_height, m_obsParams, m_weighting, m_thresholds})
        if (g != grid)
            g->ClearFocus(true);
}

void CPageSystemPos::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Background colours are set while filling, so a palette change needs a full refill. The base
    // handler has already run by then.
    if (event->type() == QEvent::PaletteChange && m_system)
    {
        FillAll();
        OnContentResized();
    }
}

void CPageSystemPos::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    // Widths are set once the page has its new size, and heights follow the widths.
    m_trigger->SetColumnWidth(0, std::max(40, m_trigger->viewport()->width()));
    for (QGridCtrl* g : {m_height, m_obsParams, m_weighting})
        FitLabelColumn(*g);
    for (QGridCtrl* g : {m_trigger, m_height, m_obsParams, m_weighting})
        FitGridHeight(*g);
    m_thresholds->SetColumnWidth(0, 175);
    // The threshold grid gives column 0 a fixed 175 and splits the rest, with the odd pixel going
    // to the last column: a viewport of 376 leaves 201, split into 100 and 101. A narrow viewport
    // still yields 40 each.
    const int rest = std::max(80, m_thresholds->viewport()->width() - 175);
    m_thresholds->SetColumnWidth(1, rest / 2);
    m_thresholds->SetColumnWidth(2, rest - rest / 2);
}

} // namespace Rux::ComputationSetup
