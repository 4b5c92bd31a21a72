/*
 * Shows and edits the prediction settings of one filter definition in a set of two-column grids:
 * course and speed, rate of turn, result kinds, prediction ages and the snap to a line or node.
 * Build asks the row helpers which rows apply, keeps their kinds in m_rows, and the matching Show
 * method fills the cells; index 0 of each list stands for the header row. OnEndEdit goes the other
 * way: it looks up the row kind, writes the cell into m_def and rebuilds the grid, because a
 * changed value can change which rows apply. The snap choice also lives in m_snap, which
 * InitSnapState derives from three fields of m_def and StoreSnap writes back to them. Filling the
 * snap grid can itself change the definition, when a stored choice is no longer on offer.
 */
#include "Core/setup/computation/ui/PageObjectPrediction.h"

#include <QGroupBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Core/session/Session.h"
#include "Core/setup/computation/FilterPageRows.h"
#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::ComputationSetup
{
namespace
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The format must take the double first and may then take one string. Formats without a %s, such
// as "%.1lf [s]", simply ignore the unit. The format is not a literal here, hence the warning
// switched off around this function.
QString Fmt(const char* format, double value, const char* unit = "")
{
    CString text;
    text.Format(format, value, unit);
    return QText(text);
}
#pragma GCC diagnostic pop

QString FromStd(const std::string& s)
{
    return QString::fromLocal8Bit(s.c_str());
}

// The session's main line by its number 1..10, null when its line is gone.
const CSurveyLine* MainLine(const CSession* session, int number)
{
    // Numbers count from 1 while the session's slots count from 0, so number 1 reads slot 0. A
    // slot whose Record is 0 holds no line and also gives null.
    if (!session || number < 1 || number > CSession::kMainLines)
        return nullptr;
    const CSession::sAddMainLine r = session->GetAdditionalMainLine(number - 1);
    return r.Record != 0 ? session->FindLine(CString(CSession::GetName(r.File).c_str()), r.Record) : nullptr;
}

// Unlike MainLine, this checks neither the session nor the number; callers must have done so.
QString MainLineLabel(const CSession* session, int number)
{
    const CSession::sAddMainLine r = session->GetAdditionalMainLine(number - 1);
    // The label is a fixed-size array, so the length is capped at its size in case no terminating
    // zero fits.
    return QString::fromLocal8Bit(r.Label, int(strnlen(r.Label, sizeof r.Label)));
}

// ShowSnap picks from these by position: 0 for options 1 and 2, 1 for option -2, 2 for option -1,
// and 3 for anything else. Keep the order in step with it.
const char* kSnapTips[] = {
    "Project the object's reference node on the selected survey line",
    "Select survey line and object reference node for KP calculation",
    "Project the object's reference node on the parent 'at' node track",
    "Project the object's reference node on survey line or node track",
};
} // namespace

CPageObjectPrediction::CPageObjectPrediction(QWidget* parent) : CFilterPageBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    // One title for each grid, in grid order. The last stays empty until SetFilterDefinition sets
    // the snap title, which depends on the object.
    const char* groups[] = {"COG / SOG", "Rate-Of-Turn", "Positions / Prediction", "", ""};
    QGroupBox* box = nullptr;
    for (int i = 0; i < kGridCount; ++i)
    {
        // The prediction grid gets no box of its own: box still points to the one made in the
        // previous round, so both grids share it.
        if (i != kPrediction)
        {
            box = new QGroupBox(QString::fromUtf8(groups[i]), this);
            new QVBoxLayout(box);
            layout->addWidget(box);
        }
        AddGrid(box);
    }
}

// Besides handing the definition to the base, this works out what the snap grid depends on: the
// linked objects offered for a node track, and whether the object belongs to the pipe bundle
// group, which limits it to option -2.
void CPageObjectPrediction::SetFilterDefinition(int computationId, const sFiltDef& def, CFiltDefList* filters)
{
    CFilterPageBase::SetFilterDefinition(computationId, def, filters);
    // Cleared first, so that no objects from an earlier definition stay behind when one of the
    // lists is missing.
    m_linked.clear();
    if (m_lists.objects && m_lists.observations && m_lists.nodes)
        m_linked = CollectObsLinkedObjects(def.objectId, *m_lists.objects, *m_lists.observations, *m_lists.nodes);
    m_inGroup = std::any_of(m_pipeBundleGroup.begin(), m_pipeBundleGroup.end(),
                            [&](const sObjDef* o) { return o->id == def.objectId; });
    if (QWidget* snapBox = m_grids[kSnap]->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(snapBox))
            g->setTitle(m_inGroup ? QStringLiteral("Pipe Bundle Reference KP")
                                  : QStringLiteral("Snap to Survey Line / Node Track"));
}

// Turns snapping off in both the page state and the definition, then reports the change.
// InitSnapState calls it too, so merely loading a definition whose target is gone modifies that
// definition.
void CPageObjectPrediction::ResetSnap()
{
    m_snap = {};
    m_def.priority = 0;
    m_def.priorityNode = 0;
    m_def.priorityNodeNew = 0;
    ChangedSnap();
}

void CPageObjectPrediction::ChangedSnap()
{
    NotifyModified();
    Propagate();
}

void CPageObjectPrediction::InitSnapState()
{
    const int o = m_def.priorityNodeNew;
    m_snap = {};
    m_snap.option = m_inGroup ? -2 : o == 1 ? 1 : (o >= 2 && o <= 10) ? 2 : o == -1 ? -1 : o == -2 ? -2 : 0;
    CSession* session = m_settings.session;
    switch (m_snap.option)
    {
    case 2:
        // This asks only whether there are additional lines at all. If line o itself is gone,
        // ShowSnap falls back to the first line it can list.
        if (session && session->CountAdditionalMainLines() > 0)
            m_snap.line = o;
        else
            ResetSnap();
        break;
    case -1: {
        // Only the node id is stored, in priority; the object is found through the node. A missing
        // node therefore leaves nothing to restore.
        const sNodeDef* n = m_lists.nodes ? m_lists.nodes->FindById(m_def.priority) : nullptr;
        if (!n)
        {
            ResetSnap();
            break;
        }
        m_snap.object = n->objectId;
        m_snap.node = n->id;
        break;
    }
    case -2: {
        // The route object is the filter's own object, or for a bundle member the first object of
        // type 13 in the group. Without one there is nothing to refer to and snapping is reset.
        sObjDef* route = m_inGroup ? nullptr : Object();
        if (m_inGroup)
            for (sObjDef* g : m_pipeBundleGroup)
                if (g->type == 13)
                {
                    route = g;
                    break;
                }
        if (!route)
        {
            ResetSnap();
            break;
        }
        const sNodeDef* n = m_lists.nodes ? m_lists.nodes->FindById(m_def.priority) : nullptr;
        // The stored node counts only if the definition was already at -2. A bundle member that
        // had, say, 0 stored takes the other branch even if its node id exists.
        if (n && o == -2)
        {
            m_snap.line = m_def.priorityNode;
            m_snap.object = n->objectId;
            m_snap.node = n->id;
        }
        else
        {
            m_snap.object = route->id;
            m_snap.node = route->referenceNode;
            m_snap.line = 1;
            m_def.priorityNode = 1;
            m_def.priorityNodeNew = -2;
            m_def.priority = route->referenceNode;
            ChangedSnap();
        }
        break;
    }
    default: break;
    }
}

// The grids are built before the columns are sized, because OnContentResized looks at the number
// of snap rows.
void CPageObjectPrediction::OnSetActive()
{
    Synchronize();
    for (int g = 0; g < kGridCount; ++g)
        Build(g);
    OnContentResized();
}

void CPageObjectPrediction::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    // A snap grid with nothing but its header is left out of the sizing.
    for (int i = 0; i < kGridCount; ++i)
        if (i != kSnap || m_rows[kSnap].size() > 1)
        {
            m_grids[size_t(i)]->SetColumnWidth(0, 175);
            StretchColumns({m_grids[size_t(i)]}, 1);
        }
}

// Works out the rows afresh from the definition, or for the snap grid from m_snap.option, then
// resizes and refills the grid. m_rows must be set before the Show method runs, as that walks the
// same list.
void CPageObjectPrediction::Build(int grid)
{
    switch (grid)
    {
    case kCogSog: m_rows[size_t(grid)] = PredictionCogSogRows(m_def); break;
    case kRateOfTurn: m_rows[size_t(grid)] = PredictionRotRows(m_def); break;
    case kResults: m_rows[size_t(grid)] = PredictionResultRows(m_def); break;
    case kPrediction: m_rows[size_t(grid)] = PredictionRows(m_def); break;
    default: m_rows[size_t(grid)] = SnapRows(m_snap.option); break;
    }
    QGridCtrl& g = GridAt(grid);
    g.InitGrid(int(m_rows[size_t(grid)].size()), 2, 1, 1, nullptr, false);
    SetCaption(g, 0, 0, QStringLiteral("Parameters"));
    SetCaption(g, 0, 1, QStringLiteral("Setting"));
    bool store = false;
    switch (grid)
    {
    case kCogSog: ShowCogSog(); break;
    case kRateOfTurn: ShowRateOfTurn(); break;
    case kResults: ShowResults(); break;
    case kPrediction: ShowPrediction(); break;
    default: store = ShowSnap(); break;
    }
    ShowAllRows(g);
    g.update();
    // ShowSnap replaced at least one choice that was no longer on offer, so the new values are
    // stored and the grid is built again. The second pass is needed because rows depend on each
    // other: if the object falls back to another one, the node row was still filled for the old
    // object and only the next pass lists the new one's nodes. A pass without a fallback ends the
    // recursion.
    if (store)
    {
        // Only the cells that the fallback marked as modified are stored.
        for (size_t r = 1; r < m_rows[kSnap].size(); ++r)
            if (g.GetCell(int(r), 1) && (g.GetCell(int(r), 1)->GetState() & GVIS_MODIFIED))
                StoreSnap(int(r));
        // Normalised before the change is reported and propagated.
        NormaliseFilterDef(&m_def);
        ChangedSnap();
        Build(kSnap);
    }
}

// Both combos share one coding: -1 takes the value from the filter, 0 computes it from positions,
// -2 is a manual value, and otherwise the value is an observation's id. The filter is offered only
// when the definition's P condition holds.
void CPageObjectPrediction::ShowCogSog()
{
    QGridCtrl& g = GridAt(kCogSog);
    const bool P = FilterConditionsOf(m_def).P;
    const std::string unit = GetUnitAbbr();
    const std::string perSecond = unit + "/s";
    for (size_t r = 1; r < m_rows[kCogSog].size(); ++r)
    {
        const int row = int(r);
        const int value = m_rows[kCogSog][r];
        switch (value)
        {
        case kPredRowCog:
        case kPredRowSog: {
            const bool cog = value == kPredRowCog;
            SetLabel(g, row, 0, cog ? QStringLiteral("COG value") : QStringLiteral("SOG value"));
            ComboChoices c;
            if (P)
                c.Add(ResourceText(19999, "From Filter"), -1);
            c.Add(ResourceText(20072, "Computed from Positions"), 0);
            c.Add(cog ? ResourceText(20069, "Manual Course") : ResourceText(20068, "Manual Speed"), -2);
            if (m_lists.observations && m_lists.nodes)
                for (const sObsDef* o : FilterAidingObservations(*m_lists.observations, *m_lists.nodes, m_def.objectId,
                                                                 cog ? kFiltRowCourseObs : kFiltRowSpeedObs))
                    c.Add(QText(GetObsDefName(o)), o->id);
            SetCombo(g, row, 1, c, cog ? m_def.cogObs : m_def.sogObs);
            break;
        }
        case kPredRowCourseValue:
            SetLabel(g, row, 0, ResourceText(20069, "Manual Course"));
            // On this page courseSd carries the manual course itself, and speedSd below carries
            // the manual speed.
            SetValue(g, row, 1, Fmt("%.2lf [%s]", m_def.courseSd, "deg"), true);
            break;
        case kPredRowSpeedValue:
            SetLabel(g, row, 0, ResourceText(20068, "Manual Speed"));
            SetValue(g, row, 1, Fmt("%.2lf [%s]", m_def.speedSd, perSecond.c_str()), true);
            break;
        case kPredRowPositionCount: {
            SetLabel(g, row, 0, QStringLiteral("Position count"));
            SetValue(g, row, 1, QString::number(m_def.positionCount), true);
            break;
        }
        case kPredRowPositionThreshold:
            SetLabel(g, row, 0, QStringLiteral("Position threshold"));
            SetValue(g, row, 1, Fmt("%.2lf [%s]", m_def.positionThreshold, unit.c_str()), true);
            break;
        default: break;
        }
    }
}

// rotCount has two uses: a negative value is a choice in the combo, while zero or more is the
// count of headings. A count of 5 therefore shows in the combo as 0, computed from headings.
void CPageObjectPrediction::ShowRateOfTurn()
{
    QGridCtrl& g = GridAt(kRateOfTurn);
    for (size_t r = 1; r < m_rows[kRateOfTurn].size(); ++r)
    {
        const int row = int(r);
        if (m_rows[kRateOfTurn][r] == kPredRowRotValue)
        {
            SetLabel(g, row, 0, QStringLiteral("Rate-Of-Turn value"));
            ComboChoices c;
            c.Add(ResourceText(20140, "Computed from Headings"), 0);
            SetCombo(g, row, 1, c, m_def.rotCount < 0 ? m_def.rotCount : 0);
        }
        else
        {
            SetLabel(g, row, 0, QStringLiteral("Rate-Of-Turn count"));
            SetValue(g, row, 1, QString::number(m_def.rotCount), true);
        }
    }
}

// Two separate hex digits of predictionFlags hold the kinds: 0xF00 for positions and 0xF000 for
// heights. Flags of 0x2100 show filtered positions and unfiltered heights. Rows 1 and 2 are filled
// by fixed number, so the row list must have both.
void CPageObjectPrediction::ShowResults()
{
    QGridCtrl& g = GridAt(kResults);
    const sFilterConditions c = FilterConditionsOf(m_def);
    ComboChoices position, height;
    if (c.P)
        position.Add(ResourceText(19999, "Filtered"), 0x100);
    position.Add(ResourceText(19998, "Unfiltered"), 0x200);
    if (c.H)
        height.Add(ResourceText(19999, "Filtered"), 0x1000);
    height.Add(ResourceText(19998, "Unfiltered"), 0x2000);
    SetLabel(g, 1, 0, QStringLiteral("Position results"));
    SetCombo(g, 1, 1, position, int(m_def.predictionFlags & 0xF00u));
    SetLabel(g, 2, 0, QStringLiteral("Height results"));
    SetCombo(g, 2, 1, height, int(m_def.predictionFlags & 0xF000u));
}

void CPageObjectPrediction::ShowPrediction()
{
    QGridCtrl& g = GridAt(kPrediction);
    const bool on = (m_def.predictionFlags & kFiltPrediction) != 0;
    for (size_t r = 1; r < m_rows[kPrediction].size(); ++r)
    {
        const int row = int(r);
        switch (m_rows[kPrediction][r])
        {
        case kPredRowPrediction: {
            SetLabel(g, row, 0, QStringLiteral("Prediction"));
            ComboChoices c;
            c.Add(ResourceText(20081, "Enabled"), 1);
            c.Add(ResourceText(20082, "Disabled"), 0);
            SetCombo(g, row, 1, c, on ? 1 : 0);
            break;
        }
        case kPredRowInterval:
            SetLabel(g, row, 0, QStringLiteral("Prediction interval"));
            // The interval is shown greyed and OnEndEdit has no case for it.
            g.SetCellDef({row, 1, GCD_GREY, Fmt("%.1lf [s]", m_def.predictionInterval), kGcdFormat});
            break;
        case kPredRowStartAge:
            SetLabel(g, row, 0, QStringLiteral("Start when age exceeds"));
            SetValue(g, row, 1, Fmt("%.1lf [s]", m_def.startPredictionAge), true);
            break;
        case kPredRowStopAge:
            SetLabel(g, row, 0, QStringLiteral("Stop prediction at age"));
            SetValue(g, row, 1, Fmt("%.1lf [s]", m_def.stopPredictionAge), true);
            break;
        case kPredRowMaximumAge:
            SetLabel(g, row, 0, QStringLiteral("Maximum position age"));
            // With prediction on, the maximum age is the stop age and is shown greyed, since it
            // has its own row. With prediction off, the start age serves as the maximum and can be
            // edited here.
            if (on)
                g.SetCellDef({row, 1, GCD_GREY, Fmt("%.1lf [s]", m_def.stopPredictionAge), kGcdFormat});
            else
                SetValue(g, row, 1, Fmt("%.1lf [s]", m_def.startPredictionAge), true);
            break;
        default: break;
        }
    }
}

// Fills the snap rows and returns true if a stored choice had to be replaced by a fallback. It
// changes only the cells; Build does the storing.
bool CPageObjectPrediction::ShowSnap()
{
    QGridCtrl& g = GridAt(kSnap);
    CSession* session = m_settings.session;
    if (session)
        session->UpdateCurrentRouteInfo();
    const int s = m_snap.option;
    const char* tip = s == 1 || s == 2 ? kSnapTips[0] : s == -2 ? kSnapTips[1] : s == -1 ? kSnapTips[2] : kSnapTips[3];
    bool fellBack = false;
    // Shows the value if it is among the choices, else the fallback. The cell is marked as
    // modified only when the fallback really is a choice, so an empty list does not start a store
    // and rebuild.
    auto show = [&](int row, const ComboChoices& c, int value, int fallback) {
        SetCombo(g, row, 1, c, c.Has(value) ? value : fallback);
        if (!c.Has(value) && c.Has(fallback))
        {
            g.GetCell(row, 1)->SetState(g.GetCell(row, 1)->GetState() | GVIS_MODIFIED);
            fellBack = true;
        }
    };
    for (size_t r = 1; r < m_rows[kSnap].size(); ++r)
    {
        const int row = int(r);
        const int value = m_rows[kSnap][r];
        ComboChoices c;
        switch (value)
        {
        case kPredRowSnapOption: {
            SetLabel(g, row, 0, QStringLiteral("Snap option"));
            if (m_inGroup)
                c.Add(QStringLiteral("Reference KP"), -2);
            else
            {
                c.Add(ResourceText(20082, "Disabled"), 0);
                const CSurveyLine* current = session ? session->GetCurrentLine() : nullptr;
                QString text = QStringLiteral("Current Line (not set)");
                if (current)
                {
                    const QString label = MainLineLabel(session, 1);
                    const QString name = FromStd(current->GetLineName());
                    text = label.isEmpty() ? name : QString("%1 (%2)").arg(label, name);
                }
                c.Add(text, 1);
                if (session && session->CountAdditionalMainLines() > 0)
                    c.Add(QStringLiteral("Additional Mainline"), 2);
                if (!m_linked.empty())
                    c.Add(QStringLiteral("Node Track"), -1);
            }
            show(row, c, s, m_inGroup ? -2 : 0);
            break;
        }
        case kPredRowLine: {
            SetLabel(g, row, 0, s == -2 ? QStringLiteral("Route") : QStringLiteral("Line"));
            for (int n = s == 2 ? 2 : 1; n <= CSession::kMainLines; ++n)
                if (const CSurveyLine* line = MainLine(session, n))
                {
                    const QString label = MainLineLabel(session, n);
                    const QString name = FromStd(line->GetLineName());
                    c.Add(label.isEmpty() ? name : QString("%1 (%2)").arg(name, label), n);
                }
            show(row, c, m_snap.line, c.First());
            break;
        }
        case kPredRowObject: {
            SetLabel(g, row, 0, QStringLiteral("Object"));
            if (s == -2)
            {
                // The bundle's objects go in first, so they head the list. The Has test below
                // keeps them from appearing twice.
                for (const sObjDef* o : m_pipeBundleGroup)
                    c.Add(QText(GetObjDefName(o)), o->id);
                if (m_lists.objects)
                    for (const sObjDef* o : *m_lists.objects)
                        if (!c.Has(o->id))
                            c.Add(QText(GetObjDefName(o)), o->id);
            }
            else
                for (const sObjDef* o : m_linked)
                    c.Add(QText(GetObjDefName(o)), o->id);
            show(row, c, m_snap.object, c.First());
            break;
        }
        case kPredRowNode: {
            SetLabel(g, row, 0, QStringLiteral("Node"));
            // The towpoint is looked up only for a node track, where its node gets a suffix in the
            // list; 0 means there is none to mark.
            const int towpoint =
                s == -1 && m_lists.observations && m_lists.nodes
                    ? FindTowpointNode(m_def.objectId, m_snap.object, m_linked, *m_lists.observations, *m_lists.nodes)
                    : 0;
            if (m_lists.nodes)
                for (const sNodeDef* n : *m_lists.nodes)
                    if (n->objectId == m_snap.object)
                        c.Add(QText(GetNodeDefName(n)) +
                                  (n->id == towpoint ? QStringLiteral(" (towpoint)") : QString()),
                              n->id);
            show(row, c, m_snap.node, c.First());
            break;
        }
        default: break;
        }
        if (CGridCellBase* label = g.GetCell(row, 0))
            label->SetTooltip(QString::fromUtf8(tip));
    }
    return fellBack;
}

// Writes one snap cell to m_snap and to the definition. The meaning of the definition's fields
// depends on the option, so s is read before the option row can change it. An empty cell stores
// nothing.
void CPageObjectPrediction::StoreSnap(int row)
{
    QGridCtrl& g = GridAt(kSnap);
    if (CellText(g, row, 1).isEmpty())
        return;
    const int chosen = CellChoice(g, row, 1);
    const int s = m_snap.option;
    switch (m_rows[kSnap][size_t(row)])
    {
    case kPredRowSnapOption:
        m_snap.option = chosen;
        m_def.priorityNodeNew = chosen;
        break;
    case kPredRowLine:
        m_snap.line = chosen;
        if (s == 2)
            m_def.priorityNodeNew = chosen;
        if (s == 2 || s == -2)
            m_def.priorityNode = chosen;
        break;
    case kPredRowObject:
        m_snap.object = chosen;
        if (s == -1)
        {
            const int towpoint =
                m_lists.observations && m_lists.nodes
                    ? FindTowpointNode(m_def.objectId, chosen, m_linked, *m_lists.observations, *m_lists.nodes)
                    : 0;
            // For a node track priorityNode holds the towpoint of the chosen object, or 0. For
            // option -2 it holds the route's line number, so choosing an object must leave it
            // alone.
            m_def.priorityNode = towpoint > 0 ? towpoint : 0;
        }
        else if (s != -2)
            m_def.priorityNode = 0;
        break;
    case kPredRowNode:
        m_snap.node = chosen;
        m_def.priority = s == -1 || s == -2 ? chosen : 0;
        break;
    default: break;
    }
}

// Stores an edited cell and rebuilds what depends on it. The header row, the label column, rows
// out of range and empty cells are ignored.
void CPageObjectPrediction::OnEndEdit(int grid, int row, int col)
{
    if (grid < 0 || grid >= kGridCount || row < 1 || row >= int(m_rows[size_t(grid)].size()) || col != 1)
        return;
    QGridCtrl& g = GridAt(grid);
    if (CellText(g, row, 1).isEmpty())
        return;
    const int value = m_rows[size_t(grid)][size_t(row)];
    switch (grid)
    {
    case kCogSog:
        switch (value)
        {
        case kPredRowCog: m_def.cogObs = CellChoice(g, row, 1); break;
        case kPredRowSog: m_def.sogObs = CellChoice(g, row, 1); break;
        // Signs are dropped from typed numbers, so -12.5 is stored as 12.5. The count further down
        // also loses its fraction: -3.7 becomes 3.
        case kPredRowCourseValue: m_def.courseSd = std::fabs(CellNumber(g, row, 1)); break;
        case kPredRowSpeedValue: m_def.speedSd = std::fabs(CellNumber(g, row, 1)); break;
        case kPredRowPositionThreshold: m_def.positionThreshold = std::fabs(CellNumber(g, row, 1)); break;
        case kPredRowPositionCount: m_def.positionCount = std::abs(int(CellNumber(g, row, 1))); break;
        default: break;
        }
        StoreEdit();
        Build(kCogSog);
        return;
    case kRateOfTurn:
        if (value == kPredRowRotCount)
            m_def.rotCount = std::abs(int(CellNumber(g, row, 1)));
        else if (CellChoice(g, row, 1) < 0)
            m_def.rotCount = CellChoice(g, row, 1);
        StoreEdit();
        Build(kRateOfTurn);
        return;
    case kResults:
        StoreResultKind(m_def, value, uint32_t(CellChoice(g, row, 1)));
        StoreEdit();
        Build(kResults);
        // The result kinds share predictionFlags with the prediction switch, so both grids are
        // rebuilt after an edit in either of them.
        Build(kPrediction);
        return;
    case kPrediction: {
        // Only the member for the edited row is filled in; the others keep their defaults when
        // StorePrediction receives the input.
        sPredictionInput in;
        switch (value)
        {
        case kPredRowPrediction: in.on = CellChoice(g, row, 1) == 1; break;
        case kPredRowStartAge: in.startAge = CellNumber(g, row, 1); break;
        case kPredRowStopAge: in.stopAge = CellNumber(g, row, 1); break;
        case kPredRowMaximumAge: in.maximumAge = CellNumber(g, row, 1); break;
        default: return;
        }
        StorePrediction(m_def, in, m_lists.computations);
        NotifyModified();
        Build(kResults);
        Build(kPrediction);
        return;
    }
    default:
        // The rebuild comes last and may store again, if the new choice leaves another row with a
        // value that is not on offer.
        StoreSnap(row);
        NormaliseFilterDef(&m_def);
        ChangedSnap();
        Build(kSnap);
        return;
    }
}

} // namespace Rux::ComputationSetup
