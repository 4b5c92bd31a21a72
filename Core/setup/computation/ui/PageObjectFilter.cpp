/*
 * Edits one object's filter definition in six grids and keeps it in step with the definition list.
 * The page works on its own copy, m_def: Synchronize exchanges it with the list entry, the Show
 * methods turn it into cells, and the Store methods read an edited cell back. OnEndEdit runs the
 * cycle of store, normalise, notify and rebuild; leaving the page passes a changed definition on
 * to related objects. SetDefinitionLists must come before SetFilterDefinition, which collects the
 * pipe bundle group from those lists. Row vectors keep slot 0 for the caption, so a vector index
 * is also a grid row.
 */
#include "Core/setup/computation/ui/PageObjectFilter.h"

#include <QGroupBox>
#include <QVBoxLayout>
#include <cmath>

#include "Core/dialogs/ObjectLinkTree.h"
#include "Core/setup/computation/FilterPageRows.h"
#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::ComputationSetup
{
namespace
{
QString Unit()
{
    return QString::fromLocal8Bit(GetUnitAbbr());
}

// The formats are the fixed ones of this page, each taking a number and a
// unit (or nothing after the number).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
QString Num(const char* format, double value, const QString& unit = QString())
{
    // The unit is passed even when the format has no place for it; printf-style formatting ignores
    // surplus arguments, so "%.0lf" shows just the number.
    CString text;
    text.Format(format, value, unit.toLocal8Bit().constData());
    return QText(text);
}
#pragma GCC diagnostic pop

ComboChoices StrengthChoices()
{
    ComboChoices c;
    const unsigned ids[] = {20066, 20065, 20063, 20061, 20060};
    const char* texts[] = {"Very strong", "Strong", "Medium", "Weak", "Very weak"};
    // The class number is the list position, 0 for very strong to 4 for very weak, and is what
    // CellChoice later returns for the noise lookup.
    for (int i = 0; i < 5; ++i)
        c.Add(ResourceText(ids[i], texts[i]), i);
    return c;
}

int StrengthClass(double noise, bool height)
{
    // Zero, negative and NaN noise all fail this test and show as class 2, Medium.
    if (!(noise > 0.0))
        return 2;
    return height ? GetHeightStrengthLevel(noise) : GetPositionStrengthLevel(noise);
}
} // namespace

// --- shared ---------------------------------------------------------------

void CFilterPageBase::SetDefinitionLists(const TreeLists& lists, const PageSettings& settings)
{
    m_lists = lists;
    m_settings = settings;
}

// Takes a copy of the definition to edit. The filter list is only pointed to and is searched by
// computation and object id whenever an entry is needed, so no pointer to an entry is kept.
void CFilterPageBase::SetFilterDefinition(int computationId, const sFiltDef& def, CFiltDefList* filters)
{
    m_computationId = computationId;
    m_def = def;
    m_filters = filters;
    // Cleared first, so that without the three lists no group from an earlier call remains.
    m_pipeBundleGroup.clear();
    if (m_lists.objects && m_lists.nodes && m_lists.header)
        m_pipeBundleGroup = CollectPipeBundleGroup(*m_lists.objects, *m_lists.nodes, *m_lists.header);
    m_modified = false;
}

sObjDef* CFilterPageBase::Object() const
{
    return m_lists.objects ? m_lists.objects->FindById(m_def.objectId) : nullptr;
}

// The modified flag gives the direction: a changed copy overwrites the list entry, while an
// unchanged one is refreshed from it and so picks up changes made to the entry elsewhere. Without
// an entry the copy stays as it is.
void CFilterPageBase::Synchronize()
{
    sFiltDef* entry = m_filters ? m_filters->Find(m_def.computationId, m_def.objectId) : nullptr;
    if (!entry)
        return;
    if (m_modified)
        *entry = m_def;
    else
        m_def = *entry;
}

// Writes the copy into the list at once, not only when the page is left. The flag stays set for
// OnKillActive, which needs it to decide whether to propagate.
void CFilterPageBase::NotifyModified()
{
    NotifyPageModified(this);
    m_modified = true;
    if (sFiltDef* entry = m_filters ? m_filters->Find(m_def.computationId, m_def.objectId) : nullptr)
        *entry = m_def;
}

// Hands the definition on to related objects: the pipe bundle group or, when that group is empty,
// the objects linked to this one.
void CFilterPageBase::Propagate()
{
    if (!m_filters)
        return;
    std::vector<int> linked;
    if (m_pipeBundleGroup.empty() && m_lists.header && m_lists.nodes && m_lists.objects)
    {
        CObjectLinkTree tree(*m_lists.header, *m_lists.nodes, *m_lists.objects);
        // An id of 0 ends the walk. The object itself is skipped, so a tree of 7, 9 and 12 walked
        // for object 7 gives 9 and 12.
        for (int32_t id = tree.First(m_def.objectId); id != 0; id = tree.Next())
            if (id != m_def.objectId)
                linked.push_back(id);
    }
    PropagateFilterDef(m_def, *m_filters, m_pipeBundleGroup, linked);
}

// Grids and row lists are two vectors with the same index, so both grow together here. The box
// must already have a layout.
QGridCtrl* CFilterPageBase::AddGrid(QWidget* box)
{
    const int i = int(m_grids.size());
    auto* grid = new QGridCtrl(box);
    box->layout()->addWidget(grid);
    m_grids.push_back(grid);
    m_rows.emplace_back();
    // The index is captured by value, because OnEndEdit tells the grids apart by number.
    connect(grid, &CGridCtrl::endLabelEdit, this, [this, i](int row, int col, int) { OnEndEdit(i, row, col); });
    connect(grid, &CGridCtrl::focusCellChanged, this, [this, i](int, int) {
        for (size_t j = 0; j < m_grids.size(); ++j)
            if (int(j) != i)
                m_grids[j]->ClearFocus(true);
    });
    return grid;
}

int CFilterPageBase::RowOf(int grid, int value) const
{
    const std::vector<int>& rows = m_rows[size_t(grid)];
    // Row 0 is the caption, so the search starts at 1; -1 means that the row is not listed at
    // present.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] == value)
            return int(i);
    return -1;
}

void CFilterPageBase::ShowAllRows(QGridCtrl& grid)
{
    // The height of all rows plus the frame at top and bottom: 150 pixels of rows with a frame of
    // 1 need 152.
    grid.setMinimumHeight(grid.GetVirtualHeight() + 2 * grid.frameWidth());
}

void CFilterPageBase::StoreEdit()
{
    // Normalised before the notification, which copies the definition into the list; the other way
    // round the list would keep the raw values.
    NormaliseFilterDef(&m_def);
    NotifyModified();
}

bool CFilterPageBase::OnKillActive()
{
    // Synchronize writes pending changes to the entry before they are propagated. The flag is
    // cleared last because both steps depend on it.
    Synchronize();
    if (m_modified)
        Propagate();
    m_modified = false;
    return true;
}

// --- the filter page ------------------------------------------------------------

CPageObjectFilter::CPageObjectFilter(QWidget* parent) : CFilterPageBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* parameters = new QGroupBox(QStringLiteral("Filter Parameters"), this);
    auto* thresholds = new QGroupBox(QStringLiteral("Filter Thresholds"), this);
    // The layouts must exist before AddGrid, which puts each grid into the layout of its box.
    new QVBoxLayout(parameters);
    new QVBoxLayout(thresholds);
    // Indexes from kReset on go to the lower box. The creation order must match the grid
    // constants, since those index m_grids.
    for (int i = 0; i < kGridCount; ++i)
        AddGrid(i >= kReset ? thresholds : parameters);
    layout->addWidget(parameters, 4);
    layout->addWidget(thresholds, 2);
}

void CPageObjectFilter::OnSetActive()
{
    // Takes over the current list entry first, because the cells are built from the copy.
    Synchronize();
    Rebuild({kGeneral, kExtended, kObservations, kObservationParameters, kReset, kThresholds});
    OnContentResized();
}

void CPageObjectFilter::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    for (QGridCtrl* g : m_grids)
    {
        g->SetColumnWidth(0, 175);
        StretchColumns({g}, 1);
    }
}

void CPageObjectFilter::Rebuild(std::initializer_list<int> grids)
{
    for (int g : grids)
        Build(g);
}

// Recomputes the row list from the definition first, since that decides which rows exist, then
// sizes the grid, writes the captions and fills the cells.
void CPageObjectFilter::Build(int grid)
{
    static const char* const kTitles[kGridCount][3] = {
        {"General Parameters", "Setting", nullptr}, {"Extended Parameters", "Noise SD", "Time Constant"},
        {"Observations", "Setting", "SD"},          {"Observation Parameters", "Setting", nullptr},
        {"Reset Parameters", "Setting", nullptr},   {"Threshold Parameters", "Maximum", "Time Factor"},
    };
    switch (grid)
    {
    case kGeneral: m_rows[size_t(grid)] = FilterGeneralRows(m_def); break;
    case kExtended: m_rows[size_t(grid)] = FilterExtendedRows(m_def); break;
    case kObservations: m_rows[size_t(grid)] = FilterObservationRows(m_def); break;
    case kObservationParameters: m_rows[size_t(grid)] = FilterObservationParameterRows(m_def); break;
    case kReset: m_rows[size_t(grid)] = FilterResetRows(m_def); break;
    default: m_rows[size_t(grid)] = FilterThresholdRows(m_def); break;
    }
    QGridCtrl& g = GridAt(grid);
    // A null third title means that the grid has no third column.
    const int columns = kTitles[grid][2] ? 3 : 2;
    // The extended grid has no fixed column so that its check boxes can be
    // clicked.
    g.InitGrid(int(m_rows[size_t(grid)].size()), columns, 1, grid == kExtended ? 0 : 1, nullptr, false);
    for (int c = 0; c < columns; ++c)
        SetCaption(g, 0, c, QString::fromUtf8(kTitles[grid][c]));
    switch (grid)
    {
    case kGeneral: ShowGeneral(); break;
    case kExtended: ShowExtended(); break;
    case kObservations: ShowObservations(); break;
    case kObservationParameters: ShowObservationParameters(); break;
    case kReset: ShowReset(); break;
    default: ShowThresholds(); break;
    }
    ShowAllRows(g);
    g.update();
}

void CPageObjectFilter::ShowGeneral()
{
    QGridCtrl& g = GridAt(kGeneral);
    const bool advanced = m_settings.advancedUser > 0;
    const QString unit = Unit();
    for (size_t r = 1; r < m_rows[kGeneral].size(); ++r)
    {
        const int row = int(r);
        switch (m_rows[kGeneral][r])
        {
        case kFiltRowDynamicModel: {
            SetLabel(g, row, 0, QStringLiteral("Dynamic model"));
            ComboChoices c;
            // The stored value is the model number, not the position: the second option stands for
            // model 2.
            for (int m : {0, 2, 3, 4, 5})
                c.Add(QText(GetDynamicModelName(m)), m);
            SetCombo(g, row, 1, c, m_def.dynamicModel);
            break;
        }
        case kFiltRowHeightModel: {
            SetLabel(g, row, 0, QStringLiteral("Height model"));
            ComboChoices c;
            for (int m : {0, 11})
                c.Add(QText(GetDynamicModelName(m)), m);
            SetCombo(g, row, 1, c, m_def.heightModel);
            break;
        }
        case kFiltRowPositionStrength:
        case kFiltRowHeightStrength: {
            const bool height = m_rows[kGeneral][r] == kFiltRowHeightStrength;
            const double noise = height ? m_def.heightNoise : m_def.positionNoise;
            SetLabel(g, row, 0, QStringLiteral("Filter strength"));
            // Advanced users see and type the noise itself, others choose a strength class.
            // StoreGeneral must use the same test, or it would read the cell as the wrong kind.
            if (advanced)
                SetValue(g, row, 1, Num("%.4lf [%s/s]", noise, unit), true);
            else
                SetCombo(g, row, 1, StrengthChoices(), StrengthClass(noise, height));
            break;
        }
        default: break;
        }
    }
}

void CPageObjectFilter::ShowExtended()
{
    QGridCtrl& g = GridAt(kExtended);
    const sFilterConditions c = FilterConditionsOf(m_def);
    const QString unit = Unit();
    const QString perSecond = unit + "/s";
    for (size_t r = 1; r < m_rows[kExtended].size(); ++r)
    {
        const int row = int(r);
        const int value = m_rows[kExtended][r];
        // The row's option bit decides both the tick and whether its values can be edited.
        const bool ticked = (m_def.options & ExtendedRowBit(value)) != 0;
        auto noise = [&](bool shown, double v, const QString& u) {
            if (shown)
                SetValue(g, row, 1, Num("%.2lf [%s]", v, u), ticked);
            else
                SetNotApplicable(g, row, 1);
        };
        // Default for column 2; only the height error row below replaces it, with a time constant.
        SetNotApplicable(g, row, 2);
        switch (value)
        {
        case kFiltRowUseHeading:
            // Greyed while the course option is on; the tick still shows the row's own bit.
            SetCheck(g, row, 0, QStringLiteral("Use object heading"), ticked, m_def.options & kFiltAddCourse);
            noise(true, m_def.headingNoiseSd, QStringLiteral("deg"));
            break;
        case kFiltRowAddCourse:
            SetCheck(g, row, 0, QStringLiteral("Add course observation"), ticked);
            noise(c.V, m_def.courseNoiseSd, QStringLiteral("deg"));
            break;
        case kFiltRowAddSpeed:
            SetCheck(g, row, 0, QStringLiteral("Add speed observation"), ticked);
            noise(c.V, m_def.speedNoiseSd, perSecond);
            break;
        case kFiltRowAddVertSpeed:
            SetCheck(g, row, 0, QStringLiteral("Add vertical speed"), ticked);
            noise(true, m_def.vertSpeedNoiseSd, perSecond);
            break;
        case kFiltRowAddHeightError: {
            // This row is greyed without the vertical speed option and the object height row with
            // it, so the two are never greyed together. Both take their SD from heightErrorSd.
            SetCheck(g, row, 0, QStringLiteral("Add height error"), ticked, !(m_def.options & kFiltAddVertSpeed));
            noise(true, m_def.heightErrorSd, unit);
            CString t;
            t.Format("%d [%s]", m_def.heightErrorTimeConstant, "s");
            SetValue(g, row, 2, QText(t), ticked);
            break;
        }
        case kFiltRowUseObjectHeight:
            SetCheck(g, row, 0, QStringLiteral("Use object height"), ticked, m_def.options & kFiltAddVertSpeed);
            noise(!c.H, m_def.heightErrorSd, unit);
            break;
        default: break;
        }
    }
}

void CPageObjectFilter::ShowObservations()
{
    QGridCtrl& g = GridAt(kObservations);
    const QString unit = Unit();
    for (size_t r = 1; r < m_rows[kObservations].size(); ++r)
    {
        const int row = int(r);
        const int value = m_rows[kObservations][r];
        const char* label = value == kFiltRowCourseObs  ? "Course observation"
                            : value == kFiltRowSpeedObs ? "Speed observation"
                                                        : "Vertical speed";
        const unsigned noneId = value == kFiltRowCourseObs ? 20069 : value == kFiltRowSpeedObs ? 20068 : 20096;
        const char* noneText = value == kFiltRowCourseObs  ? "Manual Course"
                               : value == kFiltRowSpeedObs ? "Manual Speed"
                                                           : "Manual Vertical Speed";
        // The value -2 stands for the manual setting, a positive number is an observation id.
        const int chosen = value == kFiltRowCourseObs  ? m_def.courseObs
                           : value == kFiltRowSpeedObs ? m_def.speedObs
                                                       : m_def.vertSpeedObs;
        const QString rowUnit = value == kFiltRowCourseObs ? QStringLiteral("deg") : unit + "/s";
        SetLabel(g, row, 0, QString::fromUtf8(label));
        ComboChoices c;
        c.Add(ResourceText(noneId, noneText), -2);
        // Without the lists only the manual option is offered.
        if (m_lists.observations && m_lists.nodes)
            for (const sObsDef* o :
                 FilterAidingObservations(*m_lists.observations, *m_lists.nodes, m_def.objectId, value))
                c.Add(QText(GetObsDefName(o)), o->id);
        SetCombo(g, row, 1, c, chosen);
        const sAdjObsEntry* entry =
            chosen > 0 && m_lists.computations ? m_lists.computations->FindEntryOfObsId(chosen, -1) : nullptr;
        // The manual option shows the row's default SD, read-only. A found entry shows its own SD,
        // which can be edited, and anything else leaves the cell empty.
        if (chosen == -2)
            SetValue(g, row, 2, Num("%.2lf [%s]", FilterObsDefaultSd(value), rowUnit), false);
        else if (entry)
            SetValue(g, row, 2, Num("%.2lf [%s]", entry->aprioriSd, rowUnit), true);
        else
            SetValue(g, row, 2, QString(), false);
        // Defines the cell again with the same text but greyed, for the cases that were made
        // read-only above.
        if (chosen == -2 || !entry)
            g.SetCellDef({row, 2, GCD_GREY, CellText(g, row, 2), kGcdFormat});
    }
}

void CPageObjectFilter::ShowObservationParameters()
{
    QGridCtrl& g = GridAt(kObservationParameters);
    const QString unit = Unit();
    const QString perSecond = unit + "/s";
    for (size_t r = 1; r < m_rows[kObservationParameters].size(); ++r)
    {
        const int row = int(r);
        switch (m_rows[kObservationParameters][r])
        {
        case kFiltRowCourseValue:
            // Uses the text id of the manual option in the observations grid, so both places read
            // the same.
            SetLabel(g, row, 0, ResourceText(20069, "Manual Course"));
            SetValue(g, row, 1, Num("%.2lf [%s]", m_def.courseSd, QStringLiteral("deg")), true);
            break;
        case kFiltRowSpeedValue:
            SetLabel(g, row, 0, ResourceText(20068, "Manual Speed"));
            SetValue(g, row, 1, Num("%.2lf [%s]", m_def.speedSd, perSecond), true);
            break;
        case kFiltRowVertSpeedValue:
            SetLabel(g, row, 0, ResourceText(20096, "Manual Vertical Speed"));
            SetValue(g, row, 1, Num("%.2lf [%s]", m_def.vertSpeedSd, perSecond), true);
            break;
        case kFiltRowRejectSpeed:
            SetLabel(g, row, 0, QStringLiteral("Reject speeds above"));
            SetValue(g, row, 1, Num("%.2lf [%s]", m_def.speedRejection, perSecond), true);
            break;
        case kFiltRowRejectVertSpeed:
            SetLabel(g, row, 0, QStringLiteral("Reject vert. speeds above"));
            SetValue(g, row, 1, Num("%.2lf [%s]", m_def.vertSpeedRejection, perSecond), true);
            break;
        default: break;
        }
    }
}

void CPageObjectFilter::ShowReset()
{
    QGridCtrl& g = GridAt(kReset);
    const bool byCount = (m_def.options & kFiltResetByCount) != 0;
    for (size_t r = 1; r < m_rows[kReset].size(); ++r)
    {
        const int row = int(r);
        switch (m_rows[kReset][r])
        {
        case kFiltRowResetOption: {
            SetLabel(g, row, 0, QStringLiteral("Reset filter option"));
            ComboChoices c;
            c.Add(ResourceText(20082, "Disabled"), 0x000);
            c.Add(ResourceText(20173, "Count or Time"), 0x100);
            c.Add(ResourceText(20174, "Thresholds"), 0x600);
            // Bits 8 to 11 hold the reset option: options of 0x8600 give 0x600, Thresholds.
            SetCombo(g, row, 1, c, int(m_def.options & 0xF00u));
            break;
        }
        case kFiltRowResetAction: {
            SetLabel(g, row, 0, QStringLiteral("Action in case of reset"));
            ComboChoices c;
            c.Add(ResourceText(20175, "Reset Filter"), 0x1000);
            c.Add(ResourceText(20178, "Reset and Predict"), 0x8000);
            // Bits 12 to 15 hold the action: options of 0x8600 give 0x8000, Reset and Predict.
            SetCombo(g, row, 1, c, int(m_def.options & 0xF000u));
            break;
        }
        case kFiltRowResetCount:
            SetLabel(g, row, 0,
                     byCount ? QStringLiteral("Count or time period for reset")
                             : QStringLiteral("Time period for reset"));
            // With the count option the number may be a count or a time, so it has no unit;
            // otherwise it is shown in seconds.
            SetValue(g, row, 1, byCount ? Num("%.0lf", m_def.resetValue) : Num("%.0lf [s]", m_def.resetValue), true);
            break;
        default: break;
        }
    }
}

void CPageObjectFilter::ShowThresholds()
{
    QGridCtrl& g = GridAt(kThresholds);
    const QString unit = Unit();
    for (size_t r = 1; r < m_rows[kThresholds].size(); ++r)
    {
        const int row = int(r);
        const bool position = m_rows[kThresholds][r] == kFiltRowPositionThreshold;
        SetLabel(g, row, 0, position ? QStringLiteral("Position") : QStringLiteral("Height"));
        SetValue(g, row, 1, Num("%.2lf [%s]", position ? m_def.positionMaximum : m_def.heightMaximum, unit), true);
        SetValue(g, row, 2, Num("%.4lf", position ? m_def.positionTimeFactor : m_def.heightTimeFactor), true);
    }
}

void CPageObjectFilter::OnEndEdit(int grid, int row, int col)
{
    // Drops edits on the caption row and on grids or rows that do not exist, since the store
    // methods index the row vector with the row unchecked.
    if (grid < 0 || grid >= kGridCount || row < 1 || row >= int(m_rows[size_t(grid)].size()) || col < 0)
        return;
    switch (grid)
    {
    case kGeneral: StoreGeneral(row, col); break;
    case kExtended: StoreExtended(row, col); break;
    case kObservations: StoreObservations(row, col); break;
    case kObservationParameters: StoreObservationParameters(row); break;
    case kReset: StoreReset(row); break;
    default: StoreThresholds(row, col); break;
    }
    // Runs between storing and rebuilding, so the new cells show the normalised definition.
    StoreEdit();
    switch (grid)
    {
    // A general edit rebuilds all six grids, an extended one all but the general grid, and the
    // last two grids are rebuilt together. A grid left out keeps its old cells, so a new
    // dependency between grids needs an entry here.
    case kGeneral: Rebuild({kGeneral, kExtended, kObservations, kObservationParameters, kReset, kThresholds}); break;
    case kExtended: Rebuild({kExtended, kObservations, kObservationParameters, kReset, kThresholds}); break;
    case kObservations: Rebuild({kObservations, kObservationParameters}); break;
    case kObservationParameters: Rebuild({kObservationParameters}); break;
    default: Rebuild({kReset, kThresholds}); break;
    }
}

void CPageObjectFilter::StoreGeneral(int row, int col)
{
    if (col != 1)
        return;
    QGridCtrl& g = GridAt(kGeneral);
    const int value = m_rows[kGeneral][size_t(row)];
    const bool advanced = m_settings.advancedUser > 0;
    switch (value)
    {
    case kFiltRowDynamicModel: StoreDynamicModel(m_def, CellChoice(g, row, 1)); break;
    case kFiltRowHeightModel: StoreHeightModel(m_def, CellChoice(g, row, 1)); break;
    case kFiltRowPositionStrength:
        // fabs drops a typed minus sign, so "-0.5" becomes 0.5. Without the advanced setting the
        // chosen class is turned back into a noise value.
        m_def.positionNoise =
            advanced ? std::fabs(CellNumber(g, row, 1)) : GetPositionNoiseForStrength(CellChoice(g, row, 1));
        break;
    case kFiltRowHeightStrength:
        m_def.heightNoise =
            advanced ? std::fabs(CellNumber(g, row, 1)) : GetHeightNoiseForStrength(CellChoice(g, row, 1));
        break;
    default: break;
    }
}

void CPageObjectFilter::StoreExtended(int row, int col)
{
    QGridCtrl& g = GridAt(kExtended);
    sExtendedInput in;
    // All ticks are collected, not just the edited one, so that StoreExtendedRows gets the whole
    // set together with the row that changed.
    for (size_t r = 1; r < m_rows[kExtended].size(); ++r)
        in.checks.emplace_back(m_rows[kExtended][r], CellChecked(g, int(r), 0));
    in.editedRow = m_rows[kExtended][size_t(row)];
    // Only the typed cell is read back: the others show rounded values.
    if (col == 1 && CellText(g, row, 1) != QLatin1String("[N/A]"))
        in.noise = CellNumber(g, row, 1);
    // "[N/A]" would read as 0, so in that case timeConstant is not assigned.
    if (col == 2 && CellText(g, row, 2) != QLatin1String("[N/A]"))
        in.timeConstant = CellNumber(g, row, 2);
    StoreExtendedRows(m_def, in);
}

void CPageObjectFilter::StoreObservations(int row, int col)
{
    QGridCtrl& g = GridAt(kObservations);
    const int value = m_rows[kObservations][size_t(row)];
    // A reference, so that the code below serves all three observation fields.
    int& field = value == kFiltRowCourseObs  ? m_def.courseObs
                 : value == kFiltRowSpeedObs ? m_def.speedObs
                                             : m_def.vertSpeedObs;
    if (col == 1)
        field = CellChoice(g, row, 1);
    else if (col == 2 && field > 0 && m_lists.computations)
    {
        // The SD belongs to the observation's entry, not to the filter definition, and is written
        // in every computation that has such an entry. The manual option, -2, is no observation
        // and does not get here.
        const float sd = float(std::fabs(CellNumber(g, row, 2)));
        for (int i = 0; i < m_lists.computations->GetCount(); ++i)
            if (sAdjObsEntry* e = m_lists.computations->GetAt(i)->FindEntry(field))
                e->aprioriSd = sd;
    }
}

void CPageObjectFilter::StoreObservationParameters(int row)
{
    // The sign is dropped for every row of this grid: "-3.5 [deg]" is stored as 3.5.
    const double v = std::fabs(CellNumber(GridAt(kObservationParameters), row, 1));
    switch (m_rows[kObservationParameters][size_t(row)])
    {
    case kFiltRowCourseValue: m_def.courseSd = v; break;
    case kFiltRowSpeedValue: m_def.speedSd = v; break;
    case kFiltRowVertSpeedValue: m_def.vertSpeedSd = v; break;
    case kFiltRowRejectSpeed: m_def.speedRejection = v; break;
    case kFiltRowRejectVertSpeed: m_def.vertSpeedRejection = v; break;
    default: break;
    }
}

void CPageObjectFilter::StoreReset(int row)
{
    QGridCtrl& g = GridAt(kReset);
    // An empty cell leaves the setting as it was instead of reading as 0.
    if (CellText(g, row, 1).isEmpty())
        return;
    switch (m_rows[kReset][size_t(row)])
    {
    case kFiltRowResetOption:
        // Replaces bits 8 to 11 only: options 0x1100 with choice 0x600 become 0x1600, so the reset
        // action survives.
        m_def.options = (m_def.options & ~0xF00u) | (uint32_t(CellChoice(g, row, 1)) & 0xF00u);
        break;
    case kFiltRowResetAction:
        // Likewise for bits 12 to 15: 0x1600 with choice 0x8000 becomes 0x8600.
        m_def.options = (m_def.options & ~0xF000u) | (uint32_t(CellChoice(g, row, 1)) & 0xF000u);
        break;
    // The cast cuts off decimals before the sign is dropped: "-30.7 [s]" gives 30.
    case kFiltRowResetCount: m_def.resetValue = std::abs(int32_t(CellNumber(g, row, 1))); break;
    default: break;
    }
}

void CPageObjectFilter::StoreThresholds(int row, int col)
{
    QGridCtrl& g = GridAt(kThresholds);
    // Column 0 is the label; an emptied cell keeps the old threshold.
    if (col < 1 || CellText(g, row, col).isEmpty())
        return;
    const bool position = m_rows[kThresholds][size_t(row)] == kFiltRowPositionThreshold;
    const double v = CellNumber(g, row, col);
    // The conditional picks the field to assign to: the maximum for column 1, the time factor for
    // column 2.
    if (col == 1)
        (position ? m_def.positionMaximum : m_def.heightMaximum) = v;
    else
        (position ? m_def.positionTimeFactor : m_def.heightTimeFactor) = v;
}

} // namespace Rux::ComputationSetup
