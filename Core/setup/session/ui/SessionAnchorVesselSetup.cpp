/*
 * Shows and edits the vessel side of the live anchor setup in three grids: general choices, one
 * row per winch and one row per tug. Each grid is built from the setup and the document's
 * definition lists, and an edit is found again through the modified mark on its cell. An end-edit
 * handler copies marked cells into the setup under a write guard, lets the guard go, has the
 * change passed to the worker, then rebuilds the grids that depend on it. The general grid must be
 * built first, because building it also corrects the operation type and the rig that the other two
 * read.
 */
#include "Core/setup/session/ui/SessionAnchorVesselSetup.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/Label.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCell.h"

#include <QGroupBox>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace Rux::SessionSetup
{
using namespace Rux::Anchor;

namespace
{
// Choices for one combo cell: entry i of texts is shown and entry i of data is its value, so the
// two must grow together. Add is the way to keep them level.
struct sVsOptions
{
    QStringList texts;
    std::vector<std::uint32_t> data;
    // Values are kept unsigned, so -1 for the priority list is stored as 4294967295. The selecting
    // calls cast the setup's value the same way, which lets -1 match again.
    void Add(const QString& t, std::int32_t d)
    {
        texts << t;
        data.push_back(std::uint32_t(d));
    }
};

QString VsName(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// Indexed by column kind, not by grid column. Kinds 3 and 4 share a caption because both edit the
// winch's one name field: 3 picks from a list, 4 takes typed text.
const char* const kVsWinchHeaders[] = {"Fairlead", "Winch Node", "Rig Chain Length Observation",
                                       "Rig Chain Line Object Name", "Rig Chain Line Object Name"};
// Also indexed by kind. Here 5 and 6 are the list and typed forms of the same name field.
const char* const kVsTugHeaders[] = {"Tug",
                                     "Vessel Object",
                                     "Computation",
                                     "Roller Node",
                                     "Work Wire Length Observation",
                                     "Work Wire Link Object Name",
                                     "Work Wire Link Object Name"};
const char* const kVsWireTip = "Wire Length Observation is only used for catenary calculation\nA catenary method can "
                               "be selected under settings";

// The end-edit handlers treat a marked cell as a user edit, so each build ends with this call.
// Marks left over from filling the grid would otherwise be written back to the setup as edits.
void VsClearMarks(QGridCtrl& g)
{
    for (int row = 0; row < g.GetRowCount(); ++row)
        for (int col = 0; col < g.GetColumnCount(); ++col)
            if (CGridCellBase* c = g.GetCell(row, col))
                c->SetState(c->GetState() & ~GVIS_MODIFIED);
}

// A position without a cell counts as unmodified.
bool VsModified(const QGridCtrl& g, int row, int col)
{
    const CGridCellBase* c = g.GetCell(row, col);
    return c && (c->GetState() & GVIS_MODIFIED);
}

// "<none>", then the length observations (types 1 and 61) of the surface
// navigation and miscellaneous systems.
void VsObservations(const CSetupPageHost& dialog, sVsOptions& options)
{
    options.Add(QStringLiteral("<none>"), 0);
    if (!dialog.Links().systems || !dialog.Links().observations)
        return;
    // Entries come out grouped by system, in system list order, and carry the system name so that
    // equally named observations of two systems can be told apart.
    for (const sSysDef* s : *dialog.Links().systems)
        if (s->type == 10 || s->type == 23)
            for (const sObsDef* o : *dialog.Links().observations)
                if (o->systemId == s->id && (o->type == 1 || o->type == 61))
                    options.Add(QStringLiteral("%1 - %2").arg(QString::fromUtf8(s->name), QString::fromUtf8(o->name)),
                                o->id);
}

// Clears the whole field first, so nothing of a longer old name remains, then copies at most 23
// bytes to keep byte 24 as the terminator. A 30-byte name keeps its first 23 bytes.
void VsSetName(char (&field)[24], const std::string& text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), 23));
}
} // namespace

CSessionAnchorVesselSetup::CSessionAnchorVesselSetup(CSetupPageHost& dialog, QWidget* parent)
    : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionAnchorVesselSetup"));
    m_generalGroup = new QGroupBox(QStringLiteral("General"), this);
    m_generalGroup->setObjectName(QString::number(IDC_GENERAL_GROUP));
    m_winchGroup = new QGroupBox(QStringLiteral("Winch Setup"), this);
    m_winchGroup->setObjectName(QString::number(IDC_WINCH_GROUP));
    m_tugGroup = new QGroupBox(QStringLiteral("Tug Setup"), this);
    m_tugGroup->setObjectName(QString::number(IDC_TUG_GROUP));
    m_general = new QGridCtrl(this);
    m_general->setObjectName(QString::number(IDC_GENERAL_GRID));
    m_winch = new QGridCtrl(this);
    m_winch->setObjectName(QString::number(IDC_WINCH_GRID));
    m_tug = new QGridCtrl(this);
    m_tug->setObjectName(QString::number(IDC_TUG_GRID));
    for (QGridCtrl* g : {m_general, m_winch, m_tug})
        g->EnableCellTips(true);
    // Two labels carry the same text at different places. BuildGeneralGrid shows one of them,
    // depending on whether the tug grid is in use.
    m_notice = new Rux::QLabel(this);
    m_notice->setObjectName(QString::number(IDC_NOTICE));
    m_noticeOneVessel = new Rux::QLabel(this);
    m_noticeOneVessel->setObjectName(QString::number(IDC_NOTICE_ONE_VESSEL));
    for (Rux::QLabel* l : {m_notice, m_noticeOneVessel})
        l->SetText(QStringLiteral("Notice that changes made will have effect immediately"));
    // The handlers get the cell position, but use it just to check that it is valid; what to store
    // is decided by the modified marks.
    connect(m_general, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnGeneralEndEdit(r, c); });
    connect(m_winch, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnWinchEndEdit(r, c); });
    connect(m_tug, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnTugEndEdit(r, c); });
    // A click in any of the three grids counts as having seen the notice and stops the flashing
    // that Stored began.
    for (QGridCtrl* g : {m_general, m_winch, m_tug})
        connect(g, &CGridCtrl::cellClicked, this, [this](int, int) {
            m_notice->FlashText(false);
            m_noticeOneVessel->FlashText(false);
        });
}

IAnchorDocument* CSessionAnchorVesselSetup::Doc() const
{
    return Dialog().Links().anchorDoc;
}

// Finishes an edit: brings the setup in line with the definitions, asks the worker to take it over
// and flashes the notice. Handlers call it after their own write scope has ended, as it opens a
// new one. It needs both the setup and the document to exist.
void CSessionAnchorVesselSetup::Stored()
{
    CAnchors* a = Dialog().Links().anchors;
    {
        // The guard lives just for this block, so the worker request below is made after the write
        // access has been given up. If access is not granted the update is skipped, yet the
        // request and the notice still follow.
        CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::Stored", __LINE__);
        if (write)
            a->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
    }
    Doc()->Port().RequestWorker(WorkerRequest::AnchorSettings);
    for (Rux::QLabel* l : {m_notice, m_noticeOneVessel})
    {
        l->SetTextColor(Rux::ColourRGB(128, 0, 0));
        l->SetFontBold(true);
        l->FlashText(true);
    }
}

// Refreshes the setup from the document before anything is shown, then builds the grids. The
// layout comes last because column fitting works on the columns the builds create.
void CSessionAnchorVesselSetup::OnInitDialog()
{
    if (Dialog().Links().anchors && Doc())
    {
        CAnchors& a = *Dialog().Links().anchors;
        CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::OnInitDialog", __LINE__);
        if (write)
        {
            a.UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
            // The model object names are read once and kept; a list that already has entries is
            // left alone.
            if (a.catenary_settings.line_names.empty())
                a.catenary_settings.ReadModelObjectNames();
        }
    }
    BuildGeneralGrid();
    BuildWinchGrid();
    BuildTugGrid();
    OnContentResized();
}

// Places everything in dialog units converted with the page font, so the layout follows the font
// size. It may run before the grids have columns, hence the column count checks.
void CSessionAnchorVesselSetup::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    auto px = [&](int x) { return DialogUnitsToPixelsX(f, x); };
    auto py = [&](int y) { return DialogUnitsToPixelsY(f, y); };
    // Widths are cut off at 0, so a page narrower than its margins does not produce negative
    // sizes.
    const int w = std::max(0, width() - 2 * px(6)), gw = std::max(0, width() - 2 * px(12));
    m_generalGroup->setGeometry(px(6), py(6), w, py(94));
    m_general->setGeometry(px(12), py(18), gw, py(76));
    m_winchGroup->setGeometry(px(6), py(106), w, py(84));
    m_winch->setGeometry(px(12), py(119), gw, py(66));
    // Reserves 16 units at the foot of the page for the notice, which starts 2 units lower and is
    // 14 high. The tug group stretches between unit 196 and this line, and its grid ends 6 units
    // above it.
    const int bottom = height() - py(16);
    m_tugGroup->setGeometry(px(6), py(196), w, std::max(0, bottom - py(196)));
    m_tug->setGeometry(px(12), py(208), gw, std::max(0, bottom - py(6) - py(208)));
    m_notice->setGeometry(px(12), bottom + py(2), gw, py(14));
    // Takes the place of the tug group, starting at the same unit 196, since the two are never
    // visible together.
    m_noticeOneVessel->setGeometry(px(12), py(196), gw, py(21));
    if (m_general->GetColumnCount() == 2)
    {
        // Fixes the caption column at 200 pixels before the columns are stretched to the grid's
        // width.
        m_general->SetColumnWidth(0, 200);
        m_general->ExpandColumnsToFit();
    }
    for (QGridCtrl* g : {m_winch, m_tug})
        if (g->GetColumnCount() > 0)
            g->ExpandColumnsToFit();
}

// Fills the general grid and, on the way, repairs settings that no longer fit the document's
// objects. The repairs come before the cells are filled, so the combos select the corrected
// values.
void CSessionAnchorVesselSetup::BuildGeneralGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    IAnchorDocument* doc = Doc();
    if (!a || !doc)
        return;
    const CObjDefList& objects = doc->Objects();
    sVsOptions types, rigs, computations, tugCounts;
    {
        // Building the lists also brings the setup in line with the template.
        CLiveAnchorWrite write(doc, "CSessionAnchorVesselSetup::BuildGeneralGrid", __LINE__);
        // Without write access the old grid is left standing, as the choices and the repairs
        // belong together.
        if (!write)
            return;
        // A single object leaves no vessel to act as tug, so a type with tugs falls back to 0.
        // This matches the list below, which offers the other two types from two objects upwards.
        if (objects.GetCount() == 1 && a->OperationType != 0)
            a->SetOperationType(0);
        types.Add(QStringLiteral("One Vessel (No Tugs)"), 0);
        if (objects.GetCount() >= 2)
        {
            types.Add(QStringLiteral("Multiple Vessel (Rig and Tugs)"), 1);
            types.Add(QStringLiteral("Hookup Operation (Rig and Tugs)"), 2);
        }
        for (int i = 0; i < objects.GetCount(); ++i)
            rigs.Add(VsName(GetObjDefName(objects.GetAt(i))), objects.GetAt(i)->id);
        // A rig id that matches no object is replaced by the first object. This must precede the
        // computation list, which is filtered by the rig.
        if (!objects.FindById(a->Rig.object_id) && objects.GetCount() > 0)
            a->Rig.object_id = objects.GetAt(0)->id;
        computations.Add(QStringLiteral("[Priority List]"), -1);
        for (int i = 0; i < doc->Computations().GetCount(); ++i)
        {
            const CAdjustDef* c = doc->Computations().GetAt(i);
            // Computations that do not use the rig are left out, so the list depends on the rig
            // and has to be rebuilt when another is chosen.
            if (c->UsesObject(a->Rig.object_id, &doc->Nodes(), FALSE))
                computations.Add(VsName(c->GetName()), c->GetId());
        }
        // Every anchor takes over the rig's object and computation. A winch node that is gone or
        // sits on another object is set to 0, because an anchor's winch must be on the rig.
        for (int i = 0; i < a->anchor_defs.GetCount(); ++i)
        {
            sAnchorDef& d = *a->anchor_defs.GetAt(i);
            RigObjectId(d) = a->Rig.object_id;
            RigComputationId(d) = a->Rig.computation_id;
            const sNodeDef* n = doc->Nodes().FindById(WinchNodeId(d));
            if (!n || n->objectId != a->Rig.object_id)
                WinchNodeId(d) = 0;
        }
        // One object is the rig, so at most all the others can be tugs: with 4 objects the choices
        // are 1, 2 and 3. With one object the list stays empty.
        for (int n = 1; n < objects.GetCount(); ++n)
            tugCounts.Add(QString::number(n), n);
    }
    const bool anchorsExist = a->anchor_defs.GetCount() > 0;
    m_general->InitGrid(kGeneralRowCount, 2, 0, 0, nullptr, false);
    const char* labels[kGeneralRowCount] = {
        "Operation Type:",    "", a->OperationType == 0 ? "Vessel:" : "Rig:", "Computation:", "Available Winches:", "",
        "Number of Tugboats:"};
    for (int row = 0; row < kGeneralRowCount; ++row)
    {
        const bool separator = row == kGenSep1 || row == kGenSep5;
        m_general->SetCellDef({row, 0, separator ? GCD_CAPTION : GCD_INFO, QString::fromUtf8(labels[row])});
        // Picks the choices for the row. Null means the row has no combo: it is either a separator
        // or the winch count, which is typed in.
        const sVsOptions* options = row == kGenOperationType ? &types
                                    : row == kGenRig         ? &rigs
                                    : row == kGenComputation ? &computations
                                    : row == kGenTugs        ? &tugCounts
                                                             : nullptr;
        if (separator)
            m_general->SetCellDef({row, 1, GCD_CAPTION, QString()});
        else if (options)
            m_general->SetCellDef({row, 1, GCD_COMBO | (row == kGenOperationType && anchorsExist ? GCD_GREY : 0u),
                                   QString(), 0, 0, -1, &options->texts, &options->data});
        else
            m_general->SetCellDef({row, 1, GCD_EDIT, QString::number(a->GetWinchCount())});
    }
    // Existing anchors were made for the current operation type, so both cells of that row become
    // read-only and explain in a tip how to unlock it.
    if (anchorsExist)
        for (int col = 0; col < 2; ++col)
            if (CGridCellBase* c = m_general->GetCell(kGenOperationType, col))
            {
                c->SetTooltip(QStringLiteral("In order to change the operation type, remove all anchors from Anchor "
                                             "Setup"));
                c->EnableTooltip(true);
                c->SetState(c->GetState() | GVIS_READONLY);
            }
    m_general->SelectComboItemData(kGenOperationType, 1, std::uint32_t(a->OperationType));
    m_general->SelectComboItemData(kGenRig, 1, std::uint32_t(a->Rig.object_id));
    m_general->SelectComboItemData(kGenComputation, 1, std::uint32_t(a->Rig.computation_id));
    m_general->SelectComboItemData(kGenTugs, 1, std::uint32_t(a->GetTugCount()));
    const int normal = m_general->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    // The tug row is collapsed to height 0 for a single vessel instead of being left out, so the
    // row constants hold for every operation type.
    for (int row = 0; row < kGeneralRowCount; ++row)
        m_general->SetRowHeight(row, row == kGenSep1 || row == kGenSep5         ? 8
                                     : row == kGenTugs && a->OperationType == 0 ? 0
                                                                                : normal);
    const bool tugs = a->OperationType != 0;
    // The tug controls and the two notices switch together: operation type 0 hides the tug group,
    // its grid and the lower notice, and shows the other notice in their place.
    m_tugGroup->setVisible(tugs);
    m_tug->setVisible(tugs);
    m_notice->setVisible(tugs);
    m_noticeOneVessel->setVisible(!tugs);
    VsClearMarks(*m_general);
}

// Rebuilds the winch grid from the setup: a header row, then winch n in row n. It also runs after
// each edit, so the cells show what was stored.
void CSessionAnchorVesselSetup::BuildWinchGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    IAnchorDocument* doc = Doc();
    if (!a || !doc)
        return;
    // Maps each grid column to its kind. OnWinchEndEdit reads the cells through the same map, so
    // it must change only together with the grid.
    m_winchColumns = WinchColumns(*a);
    const sObjDef* rig = doc->Objects().FindById(a->Rig.object_id);
    m_winchGroup->setTitle(QStringLiteral("Fairlead Setup for %1").arg(VsName(GetObjDefName(rig))));
    sVsOptions nodes, observations, lines;
    // Only nodes on the rig are offered, which is why choosing another rig rebuilds this grid.
    for (int i = 0; i < doc->Nodes().GetCount(); ++i)
        if (const sNodeDef* n = doc->Nodes().GetAt(i); n->objectId == a->Rig.object_id)
            nodes.Add(VsName(GetNodeDefName(n)), n->id);
    VsObservations(Dialog(), observations);
    std::vector<CString> names;
    std::vector<int> data;
    Dialog().FillAnchorChoices(names, data, true);
    for (size_t i = 0; i < names.size(); ++i)
        lines.Add(VsName(names[i]), data[i]);

    const int rows = a->GetWinchCount() + 1;
    m_winch->InitGrid(rows, int(m_winchColumns.size()), 1, 1, nullptr, false);
    for (size_t c = 0; c < m_winchColumns.size(); ++c)
    {
        const int kind = m_winchColumns[c];
        // Captions from kind 2 on get a tip saying that the column matters for catenary
        // calculation alone.
        if (CGridCellBase* h = m_winch->SetCellDef({0, int(c), GCD_LABEL, QString::fromUtf8(kVsWinchHeaders[kind])});
            h && kind >= 2)
        {
            h->SetTooltip(kind == 2 ? QString::fromUtf8(kVsWireTip)
                                    : QStringLiteral("Line Object Name is only used for catenary calculation\nA "
                                                     "catenary method can be selected under settings"));
            h->EnableTooltip(true);
        }
        for (int row = 1; row < rows; ++row)
        {
            // Row 0 is the header, so row 1 shows winches[0].
            CAnchors::sVesselWrap& w = a->winches[size_t(row - 1)];
            switch (kind)
            {
            case 0: m_winch->SetCellDef({row, int(c), GCD_LABEL, QString::asprintf("%2d", row)}); break;
            case 1:
                m_winch->SetCellDef({row, int(c), GCD_COMBO, QString(), 0, 0, -1, &nodes.texts, &nodes.data});
                m_winch->SelectComboItemData(row, int(c), std::uint32_t(w.node_id));
                break;
            case 2:
                m_winch->SetCellDef(
                    {row, int(c), GCD_COMBO, QString(), 0, 0, -1, &observations.texts, &observations.data});
                m_winch->SelectComboItemData(row, int(c), std::uint32_t(w.observation_id));
                break;
            default: {
                // The length is bounded by the field size, so a name that fills all its bytes
                // without a terminator is not read past its end.
                const std::string clean = CleanObjectName(std::string(w.name, strnlen(w.name, sizeof w.name)));
                // The cleaned name is written back only if it differs, so opening the page with
                // clean names needs no write access here. If access is refused, the cell still
                // shows the cleaned text.
                if (clean != std::string(w.name, strnlen(w.name, sizeof w.name)))
                    if (CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::CleanName", __LINE__); write)
                        VsSetName(w.name, clean);
                if (kind == 3)
                    m_winch->SetCellDef({row, int(c), GCD_COMBO, QString::fromUtf8(clean.c_str()), 0, 0, -1,
                                         &lines.texts, &lines.data});
                else
                    m_winch->SetCellDef({row, int(c), GCD_EDIT, QString::fromUtf8(clean.c_str())});
                break;
            }
            }
        }
    }
    VsClearMarks(*m_winch);
}

// Works like the winch grid, except that the vessel, computation and roller node choices differ
// from row to row, since they depend on the row's own tug.
void CSessionAnchorVesselSetup::BuildTugGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    IAnchorDocument* doc = Doc();
    if (!a || !doc)
        return;
    m_tugColumns = TugColumns(*a);
    sVsOptions links, observations;
    VsObservations(Dialog(), observations);
    std::vector<CString> names;
    std::vector<int> data;
    Dialog().FillAnchorChoices(names, data, false);
    for (size_t i = 0; i < names.size(); ++i)
        links.Add(VsName(names[i]), data[i]);
    const int rows = a->GetTugCount() + 1;
    m_tug->InitGrid(rows, int(m_tugColumns.size()), 1, 1, nullptr, false);
    // Sized once before filling, so the addresses handed to the cells do not move while the grid
    // is built. Each row has four slots, indexed by kind: row 2, kind 2 uses slot 2 * 4 + 2 = 10.
    // Kinds above 3 land in slot 3 but take their choices from the shared lists.
    std::vector<sVsOptions> perRow(size_t(rows) * 4);
    for (size_t c = 0; c < m_tugColumns.size(); ++c)
    {
        const int kind = m_tugColumns[c];
        if (CGridCellBase* h = m_tug->SetCellDef({0, int(c), GCD_LABEL, QString::fromUtf8(kVsTugHeaders[kind])});
            h && kind >= 4)
        {
            h->SetTooltip(kind == 4 ? QString::fromUtf8(kVsWireTip)
                                    : QStringLiteral("Link Object Name is only used for catenary calculation\nA "
                                                     "catenary method can be selected under settings"));
            h->EnableTooltip(true);
        }
        for (int row = 1; row < rows; ++row)
        {
            CAnchors::sVesselWrap& t = a->tugs[size_t(row - 1)];
            sVsOptions& options = perRow[size_t(row) * 4 + size_t(std::min(kind, 3))];
            switch (kind)
            {
            case 0: m_tug->SetCellDef({row, int(c), GCD_LABEL, QString::asprintf("%2d", row)}); break;
            case 1:
                // Every object but the rig and the other tugs' objects.
                for (int i = 0; i < doc->Objects().GetCount(); ++i)
                {
                    const sObjDef* o = doc->Objects().GetAt(i);
                    // The row's own tug is left out of the comparison, otherwise its current
                    // object would vanish from its list. With rig 1, tugs on 2 and 3 and objects 1
                    // to 4, the first row offers 2 and 4.
                    const bool other = std::any_of(a->tugs.begin(), a->tugs.end(),
                                                   [&](const auto& x) { return &x != &t && x.object_id == o->id; });
                    if (o->id != a->Rig.object_id && !other)
                        options.Add(VsName(GetObjDefName(o)), o->id);
                }
                m_tug->SetCellDef({row, int(c), GCD_COMBO, QString(), 0, 0, -1, &options.texts, &options.data});
                m_tug->SelectComboItemData(row, int(c), std::uint32_t(t.object_id));
                break;
            // Filtered by this tug's object, as the roller nodes below are, so a new object in
            // column kind 1 calls for new lists here.
            case 2:
                options.Add(QStringLiteral("[Priority List]"), -1);
                for (int i = 0; i < doc->Computations().GetCount(); ++i)
                    if (const CAdjustDef* comp = doc->Computations().GetAt(i);
                        comp->UsesObject(t.object_id, &doc->Nodes(), FALSE))
                        options.Add(VsName(comp->GetName()), comp->GetId());
                m_tug->SetCellDef({row, int(c), GCD_COMBO, QString(), 0, 0, -1, &options.texts, &options.data});
                m_tug->SelectComboItemData(row, int(c), std::uint32_t(t.computation_id));
                break;
            case 3:
                for (int i = 0; i < doc->Nodes().GetCount(); ++i)
                    if (const sNodeDef* n = doc->Nodes().GetAt(i); n->objectId == t.object_id)
                        options.Add(VsName(GetNodeDefName(n)), n->id);
                m_tug->SetCellDef({row, int(c), GCD_COMBO, QString(), 0, 0, -1, &options.texts, &options.data});
                m_tug->SelectComboItemData(row, int(c), std::uint32_t(t.node_id));
                break;
            case 4:
                m_tug->SetCellDef(
                    {row, int(c), GCD_COMBO, QString(), 0, 0, -1, &observations.texts, &observations.data});
                m_tug->SelectComboItemData(row, int(c), std::uint32_t(t.observation_id));
                break;
            default: {
                const std::string clean = CleanObjectName(std::string(t.name, strnlen(t.name, sizeof t.name)));
                if (clean != std::string(t.name, strnlen(t.name, sizeof t.name)))
                    if (CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::CleanName", __LINE__); write)
                        VsSetName(t.name, clean);
                if (kind == 5)
                    m_tug->SetCellDef({row, int(c), GCD_COMBO, QString::fromUtf8(clean.c_str()), 0, 0, -1, &links.texts,
                                       &links.data});
                else
                    m_tug->SetCellDef({row, int(c), GCD_EDIT, QString::fromUtf8(clean.c_str())});
                break;
            }
            }
        }
    }
    VsClearMarks(*m_tug);
}

// Stores the marked cells of the general grid. The flags collect what happened, so that passing on
// and rebuilding can wait until the write scope has closed.
void CSessionAnchorVesselSetup::OnGeneralEndEdit(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a || !m_general->IsValid(row, col))
        return;
    bool changed = false, rebuildAll = false, rebuildWinches = false, rebuildTugs = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::OnGeneralEndEdit", __LINE__);
        // On refusal nothing is stored or rebuilt, so the marks stay on the cells and a later end
        // of edit finds them again.
        if (!write)
            return;
        if (VsModified(*m_general, kGenOperationType, 1))
        {
            const int type = m_general->GetComboItemData(kGenOperationType, 1);
            // A negative item value is not taken as an operation type, and choosing the current
            // one again changes nothing.
            if (type >= 0 && type != a->OperationType)
            {
                a->SetOperationType(type);
                changed = rebuildAll = true;
            }
        }
        if (VsModified(*m_general, kGenRig, 1))
        {
            const int rig = m_general->GetComboItemData(kGenRig, 1);
            if (rig != a->Rig.object_id)
            {
                a->Rig.object_id = rig;
                // The old computation was chosen for the old rig, so it is reset to 0 for the rig
                // and for every winch. The winches carry copies of both ids and have to follow.
                a->Rig.computation_id = 0;
                for (auto& w : a->winches)
                {
                    w.object_id = rig;
                    w.computation_id = 0;
                }
                changed = rebuildWinches = true;
            }
        }
        if (VsModified(*m_general, kGenComputation, 1))
        {
            // The winches get the new value too. Their grid has no computation column, so it needs
            // no rebuild for this.
            const int computation = m_general->GetComboItemData(kGenComputation, 1);
            if (computation != a->Rig.computation_id)
            {
                a->Rig.computation_id = computation;
                for (auto& w : a->winches)
                {
                    w.object_id = a->Rig.object_id;
                    w.computation_id = computation;
                }
                changed = true;
            }
        }
        if (VsModified(*m_general, kGenWinches, 1))
        {
            // Text that is not a number gives 0 and, like any count below 1, is dropped: the setup
            // stays as it was and the rebuild puts the stored count back. "12x" counts as 12.
            const int count = std::atoi(m_general->GetItemText(kGenWinches, 1).toStdString().c_str());
            if (count < 1)
                rebuildAll = true;
            else if (count != a->GetWinchCount())
            {
                ResizeVesselArray(a->winches, count);
                changed = rebuildWinches = true;
            }
        }
        if (VsModified(*m_general, kGenTugs, 1))
        {
            const int count = m_general->GetComboItemData(kGenTugs, 1);
            // Unlike the winch count, 0 is accepted here, while a negative item value is ignored.
            if (count >= 0 && count != a->GetTugCount())
            {
                ResizeVesselArray(a->tugs, count);
                changed = rebuildTugs = true;
            }
        }
    }
    if (changed)
        Stored();
    // Runs even if nothing changed, which removes the marks and restores rejected input. It
    // precedes the other two builds because it may still correct the rig they use.
    BuildGeneralGrid();
    if (rebuildAll || rebuildWinches)
        BuildWinchGrid();
    if (rebuildAll || rebuildTugs)
        BuildTugGrid();
    // The rebuilt grids have new columns that must be fitted to the width again.
    OnContentResized();
}

// Scans the whole grid for marked cells and stores them, then rebuilds it from the setup.
void CSessionAnchorVesselSetup::OnWinchEndEdit(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a || !m_winch->IsValid(row, col))
        return;
    bool changed = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::OnWinchEndEdit", __LINE__);
        if (!write)
            return;
        // Bounded by both the grid and the setup, so a row without a matching winch is never used
        // as an index.
        for (int r = 1; r < m_winch->GetRowCount() && r <= a->GetWinchCount(); ++r)
            for (size_t c = 0; c < m_winchColumns.size(); ++c)
            {
                if (!VsModified(*m_winch, r, int(c)))
                    continue;
                CAnchors::sVesselWrap& w = a->winches[size_t(r - 1)];
                const int kind = m_winchColumns[c];
                changed = true;
                if (kind == 1)
                {
                    w.node_id = m_winch->GetComboItemData(r, int(c));
                    // A winch belongs to the rig, so choosing its node also renews its copies of
                    // the rig's object and computation.
                    w.object_id = a->Rig.object_id;
                    w.computation_id = a->Rig.computation_id;
                }
                else if (kind == 2)
                    w.observation_id = m_winch->GetComboItemData(r, int(c));
                else if (kind >= 3)
                    VsSetName(w.name, m_winch->GetItemText(r, int(c)).toStdString());
            }
    }
    if (changed)
        Stored();
    BuildWinchGrid();
}

// The tug counterpart of OnWinchEndEdit. The object is taken from the cell instead of the rig, as
// each tug is a vessel of its own.
void CSessionAnchorVesselSetup::OnTugEndEdit(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a || !m_tug->IsValid(row, col))
        return;
    bool changed = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorVesselSetup::OnTugEndEdit", __LINE__);
        if (!write)
            return;
        for (int r = 1; r < m_tug->GetRowCount() && r <= a->GetTugCount(); ++r)
            for (size_t c = 0; c < m_tugColumns.size(); ++c)
            {
                if (!VsModified(*m_tug, r, int(c)))
                    continue;
                CAnchors::sVesselWrap& t = a->tugs[size_t(r - 1)];
                changed = true;
                switch (m_tugColumns[c])
                {
                case 1: t.object_id = m_tug->GetComboItemData(r, int(c)); break;
                case 2: t.computation_id = m_tug->GetComboItemData(r, int(c)); break;
                case 3: t.node_id = m_tug->GetComboItemData(r, int(c)); break;
                case 4: t.observation_id = m_tug->GetComboItemData(r, int(c)); break;
                // The list and typed forms of the name both end here. The cell's text is stored,
                // not its item value, and is cut to fit the field.
                default: VsSetName(t.name, m_tug->GetItemText(r, int(c)).toStdString()); break;
                }
            }
    }
    if (changed)
        Stored();
    // Rebuilds after every accepted pass, because a changed vessel alters the choices of its own
    // row and the objects open to the other tugs.
    BuildTugGrid();
}
} // namespace Rux::SessionSetup
