/*
 * Turns a reference position, a heading and a range and direction per node into planned anchors,
 * and exports them to a line database or project file. Both grids are views of the one
 * CAnchorGenerate in the dialog's links: the end of an edit copies cells into it under a
 * CLiveAnchorWrite, and the display is then refreshed from it. The position grid has to be built
 * before the node grid, because it settles which vessel's nodes are listed. Generating checks the
 * entries, chooses the target file, asks the operator, exports, and then moves on to the anchor
 * setup page.
 */
#include "Core/setup/session/ui/SessionAnchorGenerate.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/core/Numeric.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/Label.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/LatLonText.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace Rux::SessionSetup
{
namespace
{
// Indexed by the kGen row constants, so a new row needs its label at the same position. The
// separator row never reads its entry.
const char* const kAgLabels[CSessionAnchorGenerate::kGenRowCount] = {
    "Vessel:",       "Reference Node:", "",          "Coordinate Input Format:",
    "Easting:",      "Northing:",       "Latitude:", "Longitude:",
    "Grid Heading:", "True Heading:"};

QString AgNodeName(const sNodeDef* n)
{
    return QString::fromUtf8(GetNodeDefName(n).GetString());
}

// Strips spaces and tabs at both ends: in "  A1 " the first kept index is 2 and the last 3, which
// gives "A1". Text of blanks alone must return early, since substr would throw on a start of npos.
std::string AgTrim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Tells a cell the user edited from one that was merely filled; a missing cell counts as
// unchanged.
bool AgModified(const QGridCtrl& g, int row, int col)
{
    const CGridCellBase* c = g.GetCell(row, col);
    return c && (c->GetState() & GVIS_MODIFIED);
}
} // namespace

// Only creates and connects the controls. The grids have no rows until OnInitDialog, so code that
// can run earlier, such as the layout, has to check their size.
CSessionAnchorGenerate::CSessionAnchorGenerate(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionAnchorGenerate"));
    m_title = new Rux::QLabel(this);
    m_title->setObjectName(QString::number(IDC_TITLE));
    m_title->SetText(QStringLiteral("   Generating Planned Anchor Locations"));
    m_positionGroup = new QGroupBox(QStringLiteral("Intended Position of Reference Node"), this);
    m_positionGroup->setObjectName(QString::number(IDC_POSITION_GROUP));
    m_nodeGroup = new QGroupBox(QStringLiteral("Available Nodes"), this);
    m_nodeGroup->setObjectName(QString::number(IDC_NODE_GROUP));
    m_position = new QGridCtrl(this);
    m_position->setObjectName(QString::number(IDC_POSITION_GRID));
    m_nodes = new QGridCtrl(this);
    m_nodes->setObjectName(QString::number(IDC_NODE_GRID));
    m_relative = new QCheckBox(QStringLiteral("Relative Angles"), this);
    m_relative->setObjectName(QString::number(IDC_RELATIVE));
    m_generate = new QPushButton(QStringLiteral("Generate"), this);
    m_generate->setObjectName(QString::number(IDC_GENERATE));
    connect(m_position, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnPositionEndEdit(r, c); });
    connect(m_nodes, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnNodeEndEdit(r, c); });
    connect(m_relative, &QCheckBox::clicked, this, [this] { OnRelativeAngles(); });
    connect(m_generate, &QPushButton::clicked, this, [this] { OnGenerate(); });
    m_nodes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_nodes, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        int row = -1, col = -1;
        // The menu needs a cell under the pointer and the anchor data, because its check marks are
        // read from the generator.
        if (!m_nodes->CellFromPoint(pos, row, col) || row < 0 || col < 0 || !Dialog().Links().anchors)
            return;
        QMenu menu(this);
        const bool bearing = Dialog().Links().anchors->generator.use_bearing != 0;
        QAction* b = menu.addAction(QStringLiteral("Input as Range / Bearing"));
        b->setData(kCmdRangeBearing);
        b->setCheckable(true);
        b->setChecked(bearing);
        QAction* a = menu.addAction(QStringLiteral("Input as Range / Angle"));
        a->setData(kCmdRangeAngle);
        a->setCheckable(true);
        a->setChecked(!bearing);
        // The host's tracker chooses the command when one is set. A dismissed menu yields 0, and
        // OnContextCommand ignores whatever is not one of its two commands.
        const unsigned command = Dialog().m_trackPopup ? Dialog().m_trackPopup(menu) : [&menu] {
            QAction* chosen = menu.exec(QCursor::pos());
            return chosen ? chosen->data().toUInt() : 0u;
        }();
        OnContextCommand(command);
    });
}

IAnchorDocument* CSessionAnchorGenerate::Doc() const
{
    return Dialog().Links().anchorDoc;
}

int CSessionAnchorGenerate::Warn(const std::string& text, unsigned style)
{
    MessageBoxRequest request{text, "Session Setup", style};
    return Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(style);
}

// The order matters: BuildPositionGrid may fill in a default vessel and node, which the values,
// the node list and the button state then depend on. The layout comes last because it fits columns
// that exist only after both grids are built.
void CSessionAnchorGenerate::OnInitDialog()
{
    m_title->SetHeadingStyle();
    BuildPositionGrid();
    ShowPositionValues();
    BuildNodeGrid();
    UpdateGenerateButton();
    // The check box is the inverse of use_bearing: checked means the direction column holds angles
    // relative to the heading input, stored as 0.
    if (Dialog().Links().anchors)
        m_relative->setChecked(Dialog().Links().anchors->generator.use_bearing == 0);
    OnContentResized();
}

void CSessionAnchorGenerate::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    auto px = [&](int x) { return DialogUnitsToPixelsX(f, x); };
    auto py = [&](int y) { return DialogUnitsToPixelsY(f, y); };
    // The lower limit of 0 here and below keeps a very small window from producing negative sizes.
    const int w = std::max(0, width() - 2 * px(6));
    m_title->setGeometry(px(6), py(1), w, py(14));
    m_positionGroup->setGeometry(px(6), py(18), w, py(90));
    m_position->setGeometry(px(11), py(28), std::max(0, width() - 2 * px(11)), py(75));
    // The node group takes the height that is left between the fixed position group above and the
    // button row below.
    const int bottom = height() - py(22);
    m_nodeGroup->setGeometry(px(5), py(114), w, std::max(0, bottom - py(114)));
    m_nodes->setGeometry(px(10), py(126), std::max(0, width() - 2 * px(10)), std::max(0, bottom - py(5) - py(126)));
    m_relative->setGeometry(px(8), height() - py(22), px(64), py(14));
    m_generate->setGeometry(width() - px(60), height() - py(21), px(50), py(14));
    // A resize can arrive before the grid has its columns. The label column is put back to 200
    // pixels each time, so repeated resizing starts from the same widths.
    if (m_position->GetColumnCount() == 2)
    {
        m_position->SetColumnWidth(0, 200);
        m_position->ExpandColumnsToFit();
    }
    if (m_nodes->GetColumnCount() > 0)
        m_nodes->ExpandColumnsToFit();
}

// Fills the three combo lists and defines the rows; the values themselves come from
// ShowPositionValues. It also writes to the generator, because a missing vessel or node is
// replaced by a default on the way.
void CSessionAnchorGenerate::BuildPositionGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    IAnchorDocument* doc = Doc();
    if (!a || !doc)
        return;
    CAnchorGenerate& g = a->generator;
    // The combo cells are given the addresses of these lists, so they are static and outlive the
    // call. They are shared by all instances of the page and are refilled on each build.
    static QStringList vessels, nodes, formats;
    static std::vector<std::uint32_t> vesselData, nodeData, formatData;
    vessels.clear(), nodes.clear(), formats.clear(), vesselData.clear(), nodeData.clear(), formatData.clear();
    {
        // The guard covers the reading of the document's lists and the defaults, and ends before
        // the grid is touched. If it can't be had, the grid stays as it was.
        CLiveAnchorWrite write(doc, "CSessionAnchorGenerate::BuildPositionGrid", __LINE__);
        if (!write)
            return;
        for (int i = 0; i < doc->Objects().GetCount(); ++i)
        {
            const sObjDef* o = doc->Objects().GetAt(i);
            // A rig with an id above 0 limits the choice to that one vessel; otherwise every
            // object is offered.
            if (a->Rig.object_id > 0 && o->id != a->Rig.object_id)
                continue;
            vessels << QString::fromUtf8(GetObjDefName(o).GetString());
            vesselData.push_back(std::uint32_t(o->id));
        }
        // The vessel has to be settled before the node loop, which lists just the nodes that
        // belong to it.
        if (g.reference_object_id <= 0 && !vesselData.empty())
            g.reference_object_id = int32_t(vesselData.front());
        for (int i = 0; i < doc->Nodes().GetCount(); ++i)
            if (const sNodeDef* n = doc->Nodes().GetAt(i); n->objectId == g.reference_object_id)
            {
                nodes << AgNodeName(n);
                nodeData.push_back(std::uint32_t(n->id));
            }
        if (g.reference_node_id <= 0 && !nodeData.empty())
            g.reference_node_id = int32_t(nodeData.front());
        // A stored node that isn't on this vessel is cleared rather than replaced. With nodes 7
        // and 9, a stored 0 has become 7 by now, but a stored 12 becomes 0, which locks the
        // position rows and the Generate button until a node is chosen.
        if (std::find(nodeData.begin(), nodeData.end(), std::uint32_t(g.reference_node_id)) == nodeData.end())
            g.reference_node_id = 0;
    }
    const QString datum = QStringLiteral("Survey Datum");
    formats << QStringLiteral("Geo (on %1)").arg(datum) << QStringLiteral("Grid (on %1)").arg(datum);
    // The item data are the values of use_grid itself, 0 for geographic and 1 for grid input, so
    // the selection can be stored without translation.
    formatData = {0, 1};
    m_position->InitGrid(kGenRowCount, 2, 0, 0, nullptr, false);
    for (int row = 0; row < kGenRowCount; ++row)
    {
        if (row == kGenSeparator)
        {
            // The separator row gets two caption cells and skips the label and the editor below.
            m_position->SetCellDef({row, 0, GCD_CAPTION, QString()});
            m_position->SetCellDef({row, 1, GCD_CAPTION, QString()});
            continue;
        }
        m_position->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(kAgLabels[row])});
        if (row == kGenVessel)
            m_position->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &vessels, &vesselData});
        else if (row == kGenReferenceNode)
            m_position->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &nodes, &nodeData});
        else if (row == kGenInputFormat)
            m_position->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &formats, &formatData});
        else if (row == kGenLatitude || row == kGenLongitude)
            m_position->SetCellType(row, 1, CGridCellMaskedEdit::Create);
        else
            m_position->SetCellDef({row, 1, GCD_EDIT, QString(), DT_RIGHT | DT_VCENTER | DT_SINGLELINE});
    }
}

// Writes the generator's state into the cells and hides the rows of the other input format. Both
// formats are filled each time, so a change of format needs no rebuild of the grid. It reads the
// generator without changing it.
void CSessionAnchorGenerate::ShowPositionValues()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    const CAnchorGenerate& g = a->generator;
    const CProjectSettings& project = CProjectSettings::Instance();
    // The limits keep an odd project setting from giving a negative or excessive number of
    // decimals.
    const int decimals = std::clamp(project.GetDecimals(), 0, 12);
    const bool grid = g.use_grid != 0;
    const bool ready = g.reference_object_id > 0 && g.reference_node_id > 0;
    const int normal = m_position->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    m_position->SetRedraw(false);
    for (int row = 0; row < kGenRowCount; ++row)
    {
        const bool gridRow = row == kGenEasting || row == kGenNorthing || row == kGenGridHeading;
        const bool geoRow = row == kGenLatitude || row == kGenLongitude || row == kGenTrueHeading;
        // Rows of the unused format are hidden with height 0: grid input leaves Easting, Northing
        // and Grid Heading visible, geographic input leaves Latitude, Longitude and True Heading.
        // The separator is 4 pixels high.
        m_position->SetRowHeight(row, row == kGenSeparator ? 4 : (gridRow && !grid) || (geoRow && grid) ? 0 : normal);
        // From Easting down, the rows stay read-only until both a vessel and a node are chosen,
        // since a position has no meaning without its node.
        if (row >= kGenEasting)
            if (CGridCellBase* c = m_position->GetCell(row, 1))
                c->SetState(ready ? (c->GetState() & ~GVIS_READONLY) : (c->GetState() | GVIS_READONLY));
    }
    m_position->SelectComboItemData(kGenVessel, 1, std::uint32_t(g.reference_object_id));
    m_position->SelectComboItemData(kGenReferenceNode, 1, std::uint32_t(g.reference_node_id));
    m_position->SelectComboItemData(kGenInputFormat, 1, std::uint32_t(g.use_grid));
    m_position->SetItemText(kGenEasting, 1, QString::number(g.reference_easting, 'f', decimals));
    m_position->SetItemText(kGenNorthing, 1, QString::number(g.reference_northing, 'f', decimals));
    m_position->SetItemText(kGenGridHeading, 1, QString::number(double(g.grid_heading), 'f', decimals));
    // Just the grid heading is stored. The true heading is derived by adding the convergence at
    // the reference position: 45.0 with a convergence of 1.5 shows 46.5, and OnPositionEndEdit
    // subtracts it again.
    const double convergence = g.GetGridConvergence(g.reference_easting, g.reference_northing);
    m_position->SetItemText(kGenTrueHeading, 1, QString::number(double(g.grid_heading) + convergence, 'f', decimals));
    double lat = 0.0, lon = 0.0;
    g.GridToGeographic(g.reference_easting, g.reference_northing, lat, lon);
    // Row kGenLatitude takes the latitude and the row after it the longitude, so the two constants
    // have to stay adjacent.
    for (int i = 0; i < 2; ++i)
    {
        sDMS dms;
        DegreesToDms(i == 0 ? lat : lon, i == 0, dms, 59.999996f);
        if (auto* m = dynamic_cast<CGridCellMaskedEdit*>(m_position->GetCell(kGenLatitude + i, 1)))
            m->SetMask(sAngleValue{dms.degrees, dms.minutes, dms.seconds, dms.hemisphere}, false,
                       GetDmsMaskKind(project.GetAngleFormat()));
    }
    m_position->SetRedraw(true);
    // The flag must be clear after filling, or the next edit would store displayed text as if it
    // had been typed. With two decimals, an easting of 500000.1234 would then shrink to 500000.12.
    for (int row = 0; row < kGenRowCount; ++row)
        if (CGridCellBase* c = m_position->GetCell(row, 1))
            c->SetState(c->GetState() & ~GVIS_MODIFIED);
    m_position->update();
}

// Changes the header texts alone, so the rows and what was typed in them survive a change of
// format or angle mode. It does nothing until BuildNodeGrid has created the four columns.
void CSessionAnchorGenerate::RenewNodeHeaders()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a || m_nodes->GetRowCount() < 1 || m_nodes->GetColumnCount() < 4)
        return;
    const CAnchorGenerate& g = a->generator;
    const sObjDef* vessel = Doc() ? Doc()->Objects().FindById(g.reference_object_id) : nullptr;
    // The two switches combine freely: use_grid 1 with use_bearing 0 gives "Grid Range" and "Grid
    // Angle", while 0 and 1 give "True Range" and "True Bearing".
    const QString prefix = g.use_grid ? QStringLiteral("Grid") : QStringLiteral("True");
    m_nodes->SetItemText(0, 0,
                         vessel ? QStringLiteral("%1 Nodes").arg(QString::fromUtf8(GetObjDefName(vessel).GetString()))
                                : QStringLiteral("Node"));
    m_nodes->SetItemText(0, 1, prefix + " Range");
    m_nodes->SetItemText(0, 2, prefix + (g.use_bearing ? " Bearing" : " Angle"));
    m_nodes->SetItemText(0, 3, QStringLiteral("Anchor Name"));
    m_nodes->update();
}

// Lists the nodes of the reference vessel, one row each, and makes sure that the generator holds
// an entry for each of them. Entries already stored keep their values.
void CSessionAnchorGenerate::BuildNodeGrid()
{
    CAnchors* a = Dialog().Links().anchors;
    IAnchorDocument* doc = Doc();
    if (!a || !doc)
        return;
    CAnchorGenerate& g = a->generator;
    // The entries are copied here so that the grid can be filled after the guard has ended. Entry
    // r belongs to grid row r + 1, below the header.
    std::vector<CAnchorGenerate::sNodeWrap> rows;
    {
        CLiveAnchorWrite write(doc, "CSessionAnchorGenerate::BuildNodeGrid", __LINE__);
        if (!write)
            return;
        for (int i = 0; i < doc->Nodes().GetCount(); ++i)
        {
            const sNodeDef* n = doc->Nodes().GetAt(i);
            if (n->objectId != g.reference_object_id)
                continue;
            CAnchorGenerate::sNodeWrap entry = MakeNodeWrap();
            entry.node_id = n->id;
            // The proposed name counts the rows found so far, so the first listed node proposes A1
            // and the third A3.
            std::snprintf(entry.name, sizeof entry.name, "A%d", int(rows.size()) + 1);
            g.AddNode(entry); // the stored entry when there is one
            rows.push_back(entry);
        }
    }
    const int decimals = std::clamp(CProjectSettings::Instance().GetDecimals(), 0, 12);
    // A vessel without nodes still gets the header row, giving a row count of 1, which
    // UpdateGenerateButton takes as nothing to generate.
    m_nodes->InitGrid(int(rows.size()) + 1, 4, 1, 0, nullptr, false);
    for (int col = 0; col < 4; ++col)
        m_nodes->SetCellDef({0, col, GCD_LABEL, QString(), DT_CENTER | DT_VCENTER | DT_SINGLELINE});
    RenewNodeHeaders();
    for (int r = 0; r < int(rows.size()); ++r)
    {
        const CAnchorGenerate::sNodeWrap& e = rows[size_t(r)];
        const int row = r + 1;
        const std::uint32_t editable = e.enabled ? GCD_EDIT : (GCD_EDIT | GCD_GREY);
        m_nodes->SetCellDef({row, 0, GCD_CHECK | GCD_INFO, AgNodeName(doc->Nodes().FindById(e.node_id))});
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_nodes->GetCell(row, 0)))
        {
            check->SetCheck(e.enabled != 0);
            // The check cell carries the node id. OnNodeEndEdit reads it back from here, as the
            // visible name alone doesn't identify the node.
            check->SetItemData(std::uint32_t(e.node_id));
        }
        m_nodes->SetCellDef({row, 1, editable, QString::number(e.range, 'f', decimals), DT_RIGHT | DT_VCENTER});
        m_nodes->SetCellDef({row, 2, editable, QString::number(e.direction, 'f', decimals), DT_RIGHT | DT_VCENTER});
        m_nodes->SetCellDef({row, 3, editable, QString::fromUtf8(e.name), DT_CENTER | DT_VCENTER});
        // Grey is just the look; the state flag is what marks the cells of a disabled node as
        // read-only.
        for (int col = 1; col < 4; ++col)
            if (CGridCellBase* c = m_nodes->GetCell(row, col); c && !e.enabled)
                c->SetState(c->GetState() | GVIS_READONLY);
    }
}

// Takes over the edited cells, whichever they are, and then refreshes the page from the generator.
// The row and column passed in serve only as a validity check; GVIS_MODIFIED decides what is
// stored.
void CSessionAnchorGenerate::OnPositionEndEdit(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a || !m_position->IsValid(row, col))
        return;
    CAnchorGenerate& g = a->generator;
    bool vesselChanged = false, formatChanged = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorGenerate::OnPositionEndEdit", __LINE__);
        if (!write)
            return;
        // Text that doesn't start with a number is read as 0, as atof does.
        auto number = [&](int r) { return std::atof(m_position->GetItemText(r, 1).toStdString().c_str()); };
        if (AgModified(*m_position, kGenVessel, 1))
        {
            const int vessel = m_position->GetComboItemData(kGenVessel, 1);
            vesselChanged = vessel != g.reference_object_id;
            g.reference_object_id = vessel;
            // The old node belongs to the previous vessel. With 0 here, BuildPositionGrid selects
            // the first node of the new one.
            if (vesselChanged)
                g.reference_node_id = 0;
        }
        if (AgModified(*m_position, kGenReferenceNode, 1))
            g.reference_node_id = m_position->GetComboItemData(kGenReferenceNode, 1);
        if (AgModified(*m_position, kGenInputFormat, 1))
        {
            const int format = m_position->GetComboItemData(kGenInputFormat, 1);
            formatChanged = format != g.use_grid;
            g.use_grid = format;
        }
        // Easting and northing are stored before the true heading is handled, because the
        // convergence subtracted there is taken at the position stored by then.
        if (AgModified(*m_position, kGenEasting, 1))
            g.reference_easting = number(kGenEasting);
        if (AgModified(*m_position, kGenNorthing, 1))
            g.reference_northing = number(kGenNorthing);
        if (AgModified(*m_position, kGenGridHeading, 1))
            g.grid_heading = float(NormalizeAngle360(number(kGenGridHeading)));
        // The inverse of the display: an entry of 46.5 with a convergence of 1.5 is stored as a
        // grid heading of 45.0.
        if (AgModified(*m_position, kGenTrueHeading, 1))
            g.grid_heading = float(NormalizeAngle360(number(kGenTrueHeading) -
                                                     g.GetGridConvergence(g.reference_easting, g.reference_northing)));
        // An edit of either angle reads both cells, since the conversion needs the pair and sets
        // easting and northing together.
        if (AgModified(*m_position, kGenLatitude, 1) || AgModified(*m_position, kGenLongitude, 1))
        {
            double degrees[2] = {0.0, 0.0};
            for (int i = 0; i < 2; ++i)
                if (auto* m = dynamic_cast<CGridCellMaskedEdit*>(m_position->GetCell(kGenLatitude + i, 1)))
                {
                    sAngleValue v;
                    m->GetAngleValue(v, false);
                    degrees[i] = DmsToDegrees(v.degrees, v.minutes, v.seconds, v.hemisphere);
                }
            g.GeographicToGrid(degrees[0], degrees[1], g.reference_easting, g.reference_northing);
        }
        // The entries refer to nodes of the old vessel. Left in place, they would be exported
        // along with those of the new one.
        if (vesselChanged)
            g.RemoveAllNodes();
    }
    // Both builders take a guard of their own, so they run after the one above has ended. The
    // position grid goes first, as it selects the node for the new vessel.
    if (vesselChanged)
    {
        BuildPositionGrid();
        BuildNodeGrid();
    }
    else if (formatChanged)
        RenewNodeHeaders();
    // Runs after any accepted edit: it shows the numbers as stored, recalculates the rows of the
    // other format and clears the modified flags.
    ShowPositionValues();
    UpdateGenerateButton();
}

// Rebuilds the generator's whole node list from the grid, not just the edited row, so the grid is
// the master here. Each row must therefore carry its node id, and disabled rows are stored too,
// which preserves their range, direction and name.
void CSessionAnchorGenerate::OnNodeEndEdit(int row, int col)
{
    CAnchors* a = Dialog().Links().anchors;
    // Row 0 is the header and has no node.
    if (!a || !m_nodes->IsValid(row, col) || row < 1)
        return;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorGenerate::OnNodeEndEdit", __LINE__);
        if (!write)
            return;
        CAnchorGenerate& g = a->generator;
        g.RemoveAllNodes();
        for (int r = 1; r < m_nodes->GetRowCount(); ++r)
        {
            CAnchorGenerate::sNodeWrap e = MakeNodeWrap();
            auto* check = dynamic_cast<CGridCellCheck*>(m_nodes->GetCell(r, 0));
            e.node_id = check ? int32_t(check->GetItemData()) : 0;
            e.enabled = check && check->GetCheck() ? 1 : 0;
            e.range = std::atof(m_nodes->GetItemText(r, 1).toStdString().c_str());
            e.direction = std::atof(m_nodes->GetItemText(r, 2).toStdString().c_str());
            // Blanks are trimmed before the cut to 80 bytes, and snprintf then limits the name to
            // its buffer and terminates it.
            const std::string name = AgTrim(m_nodes->GetItemText(r, 3).toStdString()).substr(0, 80);
            std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
            g.nodes.push_back(e);
        }
    }
    // Column 0 is the check box. Toggling it locks or frees the other three cells of that row in
    // place, without rebuilding the grid.
    if (col == 0)
    {
        auto* check = dynamic_cast<CGridCellCheck*>(m_nodes->GetCell(row, 0));
        const bool on = check && check->GetCheck();
        for (int c = 1; c < 4; ++c)
            if (CGridCellBase* cell = m_nodes->GetCell(row, c))
            {
                cell->SetState(on ? (cell->GetState() & ~GVIS_READONLY) : (cell->GetState() | GVIS_READONLY));
                cell->SetTextClr(on ? kGridClrDefault : static_cast<GridColour>(m_nodes->GetSysColor(COLOR_GRAYTEXT)));
            }
        m_nodes->update();
    }
    // The values are stored by now, so the edit marks go.
    for (int r = 0; r < m_nodes->GetRowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            if (CGridCellBase* cell = m_nodes->GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

// Changes how the direction column is interpreted and labelled; the numbers in it are not
// converted. A direction of 90 stays 90 when it turns from a bearing into an angle.
void CSessionAnchorGenerate::OnRelativeAngles()
{
    CAnchors* a = Dialog().Links().anchors;
    if (!a)
        return;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorGenerate::OnRelativeAngles", __LINE__);
        if (!write)
            return;
        a->generator.use_bearing = m_relative->isChecked() ? 0 : 1;
    }
    RenewNodeHeaders();
}

void CSessionAnchorGenerate::OnContextCommand(unsigned command)
{
    if (command != kCmdRangeBearing && command != kCmdRangeAngle)
        return;
    // Qt emits no clicked signal for setChecked, so the handler has to be called explicitly.
    m_relative->setChecked(command == kCmdRangeAngle);
    OnRelativeAngles();
}

// Two rows mean the header and at least one node. Whether a node is enabled and named is checked
// later, in OnGenerate.
void CSessionAnchorGenerate::UpdateGenerateButton()
{
    const CAnchors* a = Dialog().Links().anchors;
    m_generate->setEnabled(a && a->generator.reference_object_id > 0 && a->generator.reference_node_id > 0 &&
                           m_nodes->GetRowCount() >= 2);
}

// Returns true only after a successful export. The checks and the choice of file run under one
// guard and the export under another; the confirmation is asked between them, when neither is
// held.
bool CSessionAnchorGenerate::OnGenerate()
{
    CAnchors* a = Dialog().Links().anchors;
    IAnchorDocument* doc = Doc();
    if (!a || !doc)
        return false;
    CAnchorGenerate& g = a->generator;
    // Shows the message, puts the focus on the node grid and returns false, so a failed check can
    // leave the method in one statement.
    auto stop = [this](const char* text) {
        Warn(text, MB_OK | MB_ICONWARNING);
        m_nodes->setFocus();
        return false;
    };
    std::string path;
    int used = 0;
    {
        CLiveAnchorWrite write(doc, "CSessionAnchorGenerate::OnGenerate", __LINE__);
        if (!write)
            return false;
        // Entries of nodes that no longer exist go first.
        for (int i = g.GetNodeCount() - 1; i >= 0; --i)
            if (!doc->Nodes().FindById(g.nodes[size_t(i)].node_id))
                g.nodes.erase(g.nodes.begin() + i);
        if (g.GetNodeCount() == 0)
            return stop("No anchors can be generated.\nEnter range and bearing from at least one node.");
        // Names are compared trimmed and in upper case, so "a1" and "A1 " count as the same
        // anchor.
        std::set<std::string> names;
        bool duplicate = false;
        for (CAnchorGenerate::sNodeWrap& e : g.nodes)
        {
            // Disabled entries take no part, so they may lack a name or repeat one.
            if (!e.enabled)
                continue;
            // strnlen bounds the read in case the name fills its buffer without a terminator.
            const std::string name = AgTrim(std::string(e.name, strnlen(e.name, sizeof e.name)));
            if (name.empty())
                return stop("Please enter a name for the anchor(s) to generate");
            std::string key = name;
            // The parameter is unsigned char because toupper is undefined for negative char
            // values, which bytes above 127 can be.
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            duplicate = duplicate || !names.insert(key).second;
            ++used;
        }
        if (used == 0)
            return stop("No anchors can be generated.\nEnter range and bearing from at least one node.");
        // Reported after the loop, so a missing name or an empty selection is named first.
        if (duplicate)
            return stop(
                "Two or more anchors have the same name\nPlease enter a unique name for each anchor to generate.");
        // The stored file is the starting choice. With UseMainline set, the file of the current
        // line replaces it if there is one; if no path results, Anchors.ylmline in the line data
        // folder is used.
        path = a->ProjectFile;
        CSession* session = Dialog().Links().session;
        const CSurveyLine* line = session ? session->GetCurrentLine() : nullptr;
        if (a->UseMainline && line && !line->GetFileName().empty())
            path = line->GetFileName();
        if (path.empty())
        {
            const CString folder = CProjectSettings::Instance().GetFolder(::kProjectFolderLineData, false);
            if (!folder.IsEmpty())
                path = std::string(folder.GetString()) + "/Anchors.ylmline";
        }
        if (path.empty())
            return stop("No linedatabase file has been selected to store the anchor positions\nPlease go to Anchors "
                        "Settings and select one");
        // The chosen path is kept in the settings from here on, also when the question below is
        // declined.
        a->ProjectFile = path;
    }
    const QFileInfo info(QString::fromUtf8(path.c_str()));
    CString question;
    if (used == 1)
    {
        // With used at 1 the search finds the one enabled entry, whose name goes into the
        // question.
        const auto it = std::find_if(g.nodes.begin(), g.nodes.end(), [](const auto& e) { return e.enabled != 0; });
        question.Format("Anchor \"%s\" will be generated.\n\nIt will be saved to line database %s in folder\n%s\n\n"
                        "Notice that an existing anchor with the same name on the same layer will be overwritten",
                        AgTrim(it->name).c_str(), info.fileName().toUtf8().constData(),
                        info.path().toUtf8().constData());
    }
    else
        question.Format("%d anchors will be generated.\n\nThey will be saved to line database %s in folder\n%s\n\n"
                        "Notice that existing anchors with the same name on the same layer will be overwritten",
                        used, info.fileName().toUtf8().constData(), info.path().toUtf8().constData());
    // Any answer but OK ends here, before a file is written.
    if (Warn(question.GetString(), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return false;
    bool ok = false;
    {
        CLiveAnchorWrite write(doc, "CSessionAnchorGenerate::OnGenerate", __LINE__);
        if (!write)
            return false;
        // The extension decides the format: "pro" in any letter case exports to a project,
        // everything else to a line database.
        const bool project = info.suffix().compare(QStringLiteral("pro"), Qt::CaseInsensitive) == 0;
        ok = project ? a->ExportPlannedAnchorsToProject(path, doc->Nodes())
                     : a->ExportPlannedAnchorsToYlm(path, doc->Nodes());
    }
    if (!ok)
        return stop("Anchor generation was not successful. Please check all parameters and/or the selected "
                    "linedatabase file");
    if (CSession* session = Dialog().Links().session)
    {
        // The geometry file is written with its own extension.
        const bool project = info.suffix().compare(QStringLiteral("pro"), Qt::CaseInsensitive) == 0;
        // Only the last extension is replaced: "site.v2.txt" becomes "site.v2.ylmline". A project
        // file keeps its name.
        const QString written = project ? info.filePath() : info.path() + "/" + info.completeBaseName() + ".ylmline";
        // The line statistics are marked stale only if the session reports a result above 0 for
        // the added file.
        if (session->AddLineDatabase(written.toUtf8().constData(), false, false) > 0)
        {
            CLiveAnchorWrite write(doc, "CSessionAnchorGenerate::OnGenerate", __LINE__);
            if (write)
                doc->MarkLineStatisticsStale();
        }
    }
    // Requested after the export, so the worker is not asked to act on settings whose anchors were
    // never written.
    doc->Port().RequestWorker(WorkerRequest::AnchorSettings);
    // On to the anchor setup, found by its ids.
    CShortcutBarCtrl& bar = Dialog().ShortcutBar();
    const int group = bar.FindGroupById(kGroupAnchors);
    // The item is looked up only in a group that was found. If either is missing, the page stays
    // where it is and the result is still true, as the anchors have been written.
    const int item = group >= 0 ? bar.FindItemById(group, 21) : -1;
    if (item >= 0)
        Dialog().OnShortcutItem(1, group, item);
    return true;
}
} // namespace Rux::SessionSetup
