/*
 * Edits the monitoring areas in the dialog's settings through two grids, one listing the areas and
 * one showing the parameters of the current area. m_monitors points at the dialog's own list, so
 * an edit takes effect there at once, and m_current is a raw pointer to an entry that must be
 * cleared or replaced when that entry is removed. An edit travels from the grid cell into the
 * settings object, after which BuildParameterRows derives the rows and choices anew and
 * ShowParameterValues fills in the values. That order matters, because ShowParameterValues relies
 * on m_ids having been listed from the same m_current.
 */
#include "Core/setup/session/ui/SessionMonitoringAreas.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/SeabedChecks.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/DefRecords.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QPushButton>

#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
using Rux::Monitor::CDynamicMoonPoolSettings;
using Rux::Monitor::CMonitorSettings;
using Rux::Monitor::CSeabedCollisionSettings;

// Maps a row id to its label; an id without a case gives "Unknown" instead of failing, so a newly
// added id shows up visibly until it gets a caption here.
const char* Caption(int id)
{
    switch (id)
    {
    case CSessionMonitoringAreas::kName: return "Name";
    case CSessionMonitoringAreas::kType: return "Type";
    case CSessionMonitoringAreas::kTopObject: return "Top Object";
    case CSessionMonitoringAreas::kTopNode: return "Top Node";
    case CSessionMonitoringAreas::kBottomObject: return "Bottom Object";
    case CSessionMonitoringAreas::kBottomNode: return "Bottom Node";
    case CSessionMonitoringAreas::kAngleModel: return "Angle Model";
    case CSessionMonitoringAreas::kObject: return "Object";
    case CSessionMonitoringAreas::kNode: return "Node";
    case CSessionMonitoringAreas::kMaximumTime: return "Maximum Time";
    case CSessionMonitoringAreas::kSource: return "Seabed Model Source";
    case CSessionMonitoringAreas::kTerrain: return "Seabed Model Terrrain";
    case CSessionMonitoringAreas::kModelFile: return "Seabed Model File";
    case CSessionMonitoringAreas::kModelLayer: return "Seabed Model Layer";
    default: return "Unknown";
    }
}

// The position is the source number kept in the seabed settings: 0, 1 and 2. BuildParameterRows
// pairs these texts with the same numbers as combo data, so the order must not change.
const char* const kSourceNames[] = {"Storage Grid", "Additional Terrain", "User Defined Grid"};
// The types offered in the Type row. A type added here also needs its rows in ListParameterIds and
// its cases in ShowParameterValues and StoreRow.
const int kAreaTypes[] = {Rux::Monitor::kDynamicMoonPoolMonitor, Rux::Monitor::kSeabedCollisionMonitor};

// Shows a message through the dialog's m_boxes handler if there is one; otherwise the answer is
// worked out from the style flags alone, so callers should pass a style whose default button suits
// an unattended run.
int Ask(CSetupPageHost& dialog, const CString& text, UINT style)
{
    Rux::MessageBoxRequest request;
    request.text = text.GetString();
    request.caption = "Session Setup";
    request.style = style;
    return dialog.m_boxes ? dialog.m_boxes->Show(request) : Rux::DefaultMessageBoxAnswer(style);
}

// Decodes the bytes as UTF-8, as fromStdString does in the overload below, so names look the same
// whichever string class they come from.
QString Text(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}
QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}
} // namespace

// Creates and connects the widgets only. The object names are the control ids as text, which lets
// a control be found by its number; settings are first read in OnInitDialog, and until then
// m_monitors guards the handlers.
CSessionMonitoringAreas::CSessionMonitoringAreas(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionMonitoringAreas"));
    m_areasGroup = new QGroupBox(QStringLiteral("Areas"), this);
    m_areasGroup->setObjectName(QString::number(IDC_AREAS_GROUP));
    m_parametersGroup = new QGroupBox(QStringLiteral("Parameters"), this);
    m_parametersGroup->setObjectName(QString::number(IDC_PARAMETERS_GROUP));
    m_areas = new QGridCtrl(this);
    m_areas->setObjectName(QString::number(IDC_AREAS));
    m_parameters = new QGridCtrl(this);
    m_parameters->setObjectName(QString::number(IDC_PARAMETERS));
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QString::number(IDC_ADD));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QString::number(IDC_REMOVE));
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_areas, &CGridCtrl::cellClicked, this, [this](int row, int) { OnAreasClick(row); });
    connect(m_parameters, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        // Takes the focus cell away from the areas grid; OnAreasClick does the reverse, so only
        // the grid last clicked keeps one.
        m_areas->SetFocusCell(-1, -1);
        auto* button = dynamic_cast<CGridBtnCellBase*>(m_parameters->GetCell(row, col));
        // A click elsewhere in the cell must not open a file dialog, so the cell has to be a
        // button cell and report a button index of 0 or more.
        if (button && button->GetLastClickedBtn() >= 0)
            OnParameterButton(row);
    });
    connect(m_parameters, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnParametersEndEdit(row, col); });
}

void CSessionMonitoringAreas::OnInitDialog()
{
    // This is the dialog's own list and not a copy: adding, removing or changing an area here
    // alters the dialog's monitoring settings directly.
    m_monitors = &Dialog().Monitoring().monitors;
    // Has to run before BuildParameterRows, which offers "Additional Terrain" only if this list
    // has entries.
    CollectTerrains();
    // Row 0 is the fixed header, so areas start at row 1 throughout the page.
    m_areas->InitGrid(1, 1, 1, 0, nullptr, true);
    m_areas->SetItemText(0, 0, QStringLiteral("Area"));
    FillAreas();
    SelectCurrentArea();
    BuildParameterRows();
    ShowParameterValues();
    OnContentResized();
}

// Keeps the session index beside the description, because terrains of other types are skipped and
// list position and index then differ. If terrain 0 is no sounding grid but terrain 1 is, the
// first entry carries index 1. Without a session the list is left empty.
void CSessionMonitoringAreas::CollectTerrains()
{
    m_terrains.clear();
    if (!Dialog().Links().session)
        return;
    for (int i = 0; i < CSession::kTerrains; ++i)
    {
        const CTerrainDef& t = Dialog().Links().session->GetTerrainDef(i);
        if (t.Type == CTerrainDef::SoundingGrid)
            m_terrains.emplace_back(i, t.Description);
    }
}

// Lays out the page in dialog units converted with the current font, so it scales with the text.
// Sizes are clamped to 0 because a very small page would otherwise give negative widths or
// heights.
void CSessionMonitoringAreas::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int margin = DialogUnitsToPixelsX(f, 7);
    const int listWidth = DialogUnitsToPixelsX(f, 90);
    const int top = DialogUnitsToPixelsY(f, 7);
    const int buttons = DialogUnitsToPixelsY(f, 14);
    const int gap = DialogUnitsToPixelsY(f, 4);
    // Reserves the top margin, the button row and three gaps: one above the buttons and two below.
    // With a height of 400, top 11, buttons 23 and gap 7 the group gets 345 pixels, the buttons
    // start at 363 and end at 386, leaving 14 below.
    const int groupHeight = std::max(0, height() - top - buttons - 3 * gap);
    m_areasGroup->setGeometry(margin, top, listWidth, groupHeight);
    m_areas->setGeometry(margin + gap, top + 3 * gap, listWidth - 2 * gap, std::max(0, groupHeight - 4 * gap));
    const int buttonTop = top + groupHeight + gap;
    const int buttonWidth = DialogUnitsToPixelsX(f, 42);
    m_add->setGeometry(margin, buttonTop, buttonWidth, buttons);
    m_remove->setGeometry(margin + listWidth - buttonWidth, buttonTop, buttonWidth, buttons);
    // The parameters group starts after the list and a margin on both sides of it, 7 + 90 + 7
    // dialog units from the left edge, and takes the remaining width less one more margin.
    const int right = margin + listWidth + margin;
    const int paramsWidth = std::max(0, width() - right - margin);
    const int paramsHeight = std::max(0, height() - top - margin);
    m_parametersGroup->setGeometry(right, top, paramsWidth, paramsHeight);
    m_parameters->setGeometry(right + gap, top + 3 * gap, std::max(0, paramsWidth - 2 * gap),
                              std::max(0, paramsHeight - 4 * gap));
    SizeColumns();
}

// Fits the columns to their content first and then spreads the spare width; grids without rows are
// skipped. Needed again whenever cell texts change, as the content widths change with them.
void CSessionMonitoringAreas::SizeColumns()
{
    for (QGridCtrl* g : {m_areas, m_parameters})
        if (g->GetRowCount() > 0)
        {
            for (int c = 0; c < g->GetColumnCount(); ++c)
                g->AutoSizeColumn(c);
            g->ExpandColumnsToFit();
        }
}

// Rebuilds the area list from the monitors of category 1. The grid row is not the index in
// m_monitors: with four monitors of which the second has another category, rows 1 to 3 show the
// first, third and fourth. That is why the id is stored with the row.
void CSessionMonitoringAreas::FillAreas()
{
    std::vector<CMonitorSettings*> areas;
    if (m_monitors)
        for (std::size_t i = 0; i < m_monitors->size(); ++i)
            if (CMonitorSettings* m = m_monitors->at(static_cast<uint32_t>(i)); m && m->get_category() == 1)
                areas.push_back(m);
    m_areas->SetRowCount(1 + static_cast<int>(areas.size()));
    for (std::size_t i = 0; i < areas.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        m_areas->SetCellDef({row, 0, GCD_INFO, Text(areas[i]->get_name())});
        // The id is the link from a row back to its settings object; SelectCurrentArea,
        // OnAreasClick and OnRemove look the monitor up by it.
        m_areas->GetCell(row, 0)->SetItemData(areas[i]->get_id());
    }
    m_remove->setEnabled(m_monitors && m_monitors->size() > 0);
}

// Brings grid and m_current into line. A set m_current decides which row is selected; if it is
// null, the last area becomes current. With no areas at all m_current stays null and the parameter
// grid is left empty by the calls that follow.
void CSessionMonitoringAreas::SelectCurrentArea()
{
    if (m_current)
    {
        for (int row = 1; row < m_areas->GetRowCount(); ++row)
            if (m_areas->GetCell(row, 0)->GetItemData() == m_current->get_id())
            {
                m_areas->SetSelectedRange(row, 0, row, 0);
                m_areas->SetFocusCell(row, 0);
                return;
            }
        // The current monitor has no row in the list; it stays current and the selection is left
        // as it is.
        return;
    }
    const int last = m_areas->GetRowCount() - 1;
    if (last >= 1 && m_monitors)
    {
        m_current = m_monitors->find(m_areas->GetCell(last, 0)->GetItemData());
        m_areas->SetSelectedRange(last, 0, last, 0);
        m_areas->SetFocusCell(last, 0);
    }
}

// Decides which parameters an area has and in what order; the result becomes m_ids, where the
// entry at index i belongs to grid row i + 1. The list depends on both the type and the seabed
// source, so a change of either calls for BuildParameterRows.
std::vector<int> CSessionMonitoringAreas::ListParameterIds(const CMonitorSettings& monitor)
{
    std::vector<int> ids{kName, kType};
    if (monitor.get_type() == Rux::Monitor::kDynamicMoonPoolMonitor)
        ids.insert(ids.end(), {kTopObject, kTopNode, kBottomObject, kBottomNode, kAngleModel});
    else if (auto* seabed = dynamic_cast<const CSeabedCollisionSettings*>(&monitor))
    {
        ids.insert(ids.end(), {kObject, kNode, kMaximumTime, kSource});
        // The terrain row exists for source 1 only, which gives a seabed area nine parameter rows
        // instead of eight and moves the model file and layer rows down by one.
        if (seabed->get_seabed_model_source() == 1)
            ids.push_back(kTerrain);
        ids.insert(ids.end(), {kModelFile, kModelLayer});
    }
    return ids;
}

// Inverse of the m_ids lookup, with the header counted in: for a seabed area kSource has index 5
// and so lies in row 6. Returns -1 if the current area has no such parameter.
int CSessionMonitoringAreas::RowOf(int id) const
{
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return static_cast<int>(i) + 1;
    return -1;
}

// The settings hold only a node id; the object shown above it is derived here. Returns -1 if there
// is no object list or no object owns the node.
int CSessionMonitoringAreas::ObjectOfNode(int nodeId) const
{
    const CObjDefList* objects = Dialog().Links().objects;
    const sObjDef* object = objects ? objects->FindObjectOfNode(nodeId, Dialog().Links().nodes) : nullptr;
    return object ? object->id : -1;
}

// Turns a chosen object into the node id that can be stored. Returns -1 if the object has no
// reference node; RepairNodes then replaces that value during the rebuild after the edit.
int CSessionMonitoringAreas::ReferenceNodeOf(int objectId) const
{
    const CObjDefList* objects = Dialog().Links().objects;
    const sNodeDef* node = objects ? objects->FindReferenceNodeOfObject(objectId, Dialog().Links().nodes) : nullptr;
    return node ? node->id : -1;
}

// Replaces node ids that are no longer in the node list with the reference node of the vessel, or
// with -1 if there is none. It writes to the settings, so merely displaying an area can change
// them. Without both lists nothing is touched, since an id could not be checked.
void CSessionMonitoringAreas::RepairNodes()
{
    const CNodeDefList* nodes = Dialog().Links().nodes;
    const CObjDefList* objects = Dialog().Links().objects;
    if (!nodes || !objects)
        return;
    auto known = [nodes](int id) {
        for (const sNodeDef* n : *nodes)
            if (n->id == id)
                return true;
        return false;
    };
    const sObjDef* vessel = objects->FindVesselObject();
    const int fallback = vessel ? ReferenceNodeOf(vessel->id) : -1;
    if (auto* pool = dynamic_cast<CDynamicMoonPoolSettings*>(m_current))
    {
        if (!known(pool->get_top_node_id()))
            pool->set_top_node_id(fallback);
        if (!known(pool->get_bottom_node_id()))
            pool->set_bottom_node_id(fallback);
    }
    else if (auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current))
        if (!known(seabed->get_node_id()))
            seabed->set_node_id(fallback);
}

// The three object rows share the same choices, whichever type is current, with the object id as
// item data.
void CSessionMonitoringAreas::FillObjectChoices()
{
    QStringList texts;
    std::vector<std::uint32_t> data;
    if (const CObjDefList* objects = Dialog().Links().objects)
        for (const sObjDef* o : *objects)
        {
            texts << QString::fromUtf8(o->name);
            data.push_back(static_cast<std::uint32_t>(o->id));
        }
    for (int id : {kTopObject, kBottomObject, kObject})
    {
        m_texts[id] = texts;
        m_data[id] = data;
    }
}

// Offers only the nodes on the same object as the given node. This is what makes the node list
// follow the object row: choosing an object stores its reference node, and the rebuild then lists
// the nodes of that object.
void CSessionMonitoringAreas::FillNodeChoices(int id, int nodeId)
{
    m_texts[id].clear();
    m_data[id].clear();
    const int object = ObjectOfNode(nodeId);
    if (const CNodeDefList* nodes = Dialog().Links().nodes)
        for (const sNodeDef* n : *nodes)
            if (n->objectId == object)
            {
                m_texts[id] << Text(GetNodeDefName(n));
                m_data[id].push_back(static_cast<std::uint32_t>(n->id));
            }
}

// Lists the usable layers of the seabed model. For source 1 the file name comes from the session's
// terrain and not from the settings, and only that terrain's own layer is offered. With no file
// the list is empty; an unreadable file also leaves it empty after a warning.
void CSessionMonitoringAreas::FillLayerChoices()
{
    m_texts[kModelLayer].clear();
    m_data[kModelLayer].clear();
    auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current);
    if (!seabed)
        return;
    std::string file = seabed->get_seabed_model_file();
    const bool fromTerrain = seabed->get_seabed_model_source() == 1;
    const int index = seabed->get_terrain_index();
    if (fromTerrain && Dialog().Links().session && index >= 0 && index < CSession::kTerrains)
        file = Dialog().Links().session->GetTerrainDef(index).FileName.GetString();
    if (file.empty())
        return;
    std::vector<Rux::Session::sUsableLayer> layers;
    if (!Rux::Session::ListUsableGridLayers(file, layers))
    {
        CString text;
        text.Format("Failed to open Seabed Collision model '%s'.\nPlease select a different model.", file.c_str());
        Ask(Dialog(), text, MB_ICONWARNING | MB_OK);
        return;
    }
    const int terrainLayer = fromTerrain && index >= 0 && index < CSession::kTerrains
                                 ? Dialog().Links().session->GetTerrainDef(index).LayerId
                                 : -1;
    // With source 1 at most the one layer with the terrain's index passes; for a terrain on layer
    // 3, layers 1 and 2 of the same file are left out.
    for (const auto& layer : layers)
        if (!fromTerrain || layer.index == terrainLayer)
        {
            m_texts[kModelLayer] << Text(layer.name);
            m_data[kModelLayer].push_back(static_cast<std::uint32_t>(layer.index));
        }
}

// Derives rows, choice lists and cell kinds from m_current, leaving the value cells empty for
// ShowParameterValues. Redraw is switched off meanwhile, so each way out must switch it on again,
// including the early return when there is no current area.
void CSessionMonitoringAreas::BuildParameterRows()
{
    m_parameters->SetRedraw(false);
    m_parameters->DeleteAllItems();
    m_ids.clear();
    if (!m_current)
    {
        m_parameters->SetRedraw(true);
        return;
    }
    m_ids = ListParameterIds(*m_current);
    m_parameters->InitGrid(static_cast<int>(m_ids.size()) + 1, 2, 1, 0, nullptr, false);
    m_parameters->SetItemText(0, 0, QStringLiteral("Parameter"));
    m_parameters->SetItemText(0, 1, QStringLiteral("Value"));
    // Must come before the node choices are filled, because those are selected by the object of
    // the stored node and an unknown node would lead to no object.
    RepairNodes();

    m_texts[kType].clear();
    m_data[kType].clear();
    for (int type : kAreaTypes)
    {
        m_texts[kType] << Text(Rux::Monitor::GetMonitorTypeName(type));
        m_data[kType].push_back(static_cast<std::uint32_t>(type));
    }
    FillObjectChoices();
    auto* pool = dynamic_cast<CDynamicMoonPoolSettings*>(m_current);
    auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current);
    if (pool)
    {
        FillNodeChoices(kTopNode, pool->get_top_node_id());
        FillNodeChoices(kBottomNode, pool->get_bottom_node_id());
    }
    if (seabed)
    {
        FillNodeChoices(kNode, seabed->get_node_id());
        m_texts[kSource].clear();
        m_data[kSource].clear();
        const int first = Dialog().GetFirstActiveGrid();
        // Source 0 is offered only if the file of the first active storage grid exists, and source
        // 1 only if sounding grid terrains were found. Source 2 is always there, so the list is
        // never empty; with neither of the others its single entry has data 2 at position 0.
        if (first >= 0 && FileExists(Dialog().GetStorageName(first)))
        {
            m_texts[kSource] << kSourceNames[0];
            m_data[kSource].push_back(0);
        }
        if (!m_terrains.empty())
        {
            m_texts[kSource] << kSourceNames[1];
            m_data[kSource].push_back(1);
        }
        m_texts[kSource] << kSourceNames[2];
        m_data[kSource].push_back(2);
        m_texts[kTerrain].clear();
        m_data[kTerrain].clear();
        for (const auto& [index, description] : m_terrains)
        {
            m_texts[kTerrain] << Text(description);
            m_data[kTerrain].push_back(static_cast<std::uint32_t>(index));
        }
        FillLayerChoices();
    }

    // The combo cells receive pointers to the page's lists in m_texts and m_data, so these lists
    // have to be filled before this loop.
    for (std::size_t i = 0; i < m_ids.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        const int id = m_ids[i];
        m_parameters->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(Caption(id))});
        m_parameters->GetCell(row, 0)->SetItemData(static_cast<std::uint32_t>(id));
        switch (id)
        {
        case kName: m_parameters->SetCellDef({row, 1, GCD_EDIT, QString()}); break;
        case kMaximumTime: m_parameters->SetCellDef({row, 1, GCD_EDIT, QString()}); break;
        case kAngleModel: m_parameters->SetCellDef({row, 1, GCD_INFO | GCD_BROWSE, QString()}); break;
        // The file can be browsed for only with source 2. For the other sources it follows from
        // the storage or the terrain, so the cell is grey.
        case kModelFile:
            m_parameters->SetCellDef(
                {row, 1, seabed && seabed->get_seabed_model_source() == 2 ? GCD_INFO | GCD_BROWSE : GCD_GREY,
                 QString()});
            break;
        case kModelLayer:
            m_parameters->SetCellDef(
                {row, 1, seabed && seabed->get_seabed_model_source() == 1 ? GCD_COMBO | GCD_INFO : GCD_COMBO, QString(),
                 0, 0, -1, &m_texts[id], &m_data[id]});
            break;
        default: m_parameters->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &m_texts[id], &m_data[id]}); break;
        }
    }
    m_parameters->SetRedraw(true);
    SizeColumns();
}

// Copies the values of m_current into column 1. pool and seabed are used without a null test,
// because an id of one type is in m_ids only if BuildParameterRows listed it for such an area;
// call that first whenever m_current has changed.
void CSessionMonitoringAreas::ShowParameterValues()
{
    if (!m_current)
        return;
    auto* pool = dynamic_cast<CDynamicMoonPoolSettings*>(m_current);
    auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current);
    // Selects a choice by its data and not by its position. The data is unsigned, so an id of -1
    // for "none" is passed as 4294967295, which reads as negative again when StoreRow takes it
    // back as a signed number.
    auto select = [this](int row, std::int64_t value) {
        m_parameters->SetItemText(row, 1, QString());
        m_parameters->SelectComboItemData(row, 1, static_cast<std::uint32_t>(value));
    };
    for (std::size_t i = 0; i < m_ids.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        switch (m_ids[i])
        {
        case kName: m_parameters->SetItemText(row, 1, Text(m_current->get_name())); break;
        case kType: select(row, m_current->get_type()); break;
        case kTopObject: select(row, ObjectOfNode(pool->get_top_node_id())); break;
        case kTopNode: select(row, pool->get_top_node_id()); break;
        case kBottomObject: select(row, ObjectOfNode(pool->get_bottom_node_id())); break;
        case kBottomNode: select(row, pool->get_bottom_node_id()); break;
        case kAngleModel: {
            CString text;
            text.Format("%s (%d)", pool->get_angle_model_name().c_str(), static_cast<int>(pool->get_angle_count()));
            m_parameters->SetItemText(row, 1, Text(text));
            break;
        }
        case kObject: select(row, ObjectOfNode(seabed->get_node_id())); break;
        case kNode: select(row, seabed->get_node_id()); break;
        case kMaximumTime: {
            CString text;
            // One decimal and the unit, so 12.5 shows as "12.5 min"; StoreRow reads this same text
            // back after an edit.
            text.Format("%.1lf min", seabed->get_maximum_time());
            m_parameters->SetItemText(row, 1, Text(text));
            break;
        }
        case kSource: select(row, seabed->get_seabed_model_source()); break;
        case kTerrain: select(row, seabed->get_terrain_index()); break;
        case kModelFile: m_parameters->SetItemText(row, 1, Text(seabed->get_seabed_model_file_name())); break;
        case kModelLayer: select(row, seabed->get_seabed_model_layer()); break;
        default: m_parameters->SetItemText(row, 1, QStringLiteral("Unknown")); break;
        }
    }
    // The rows were sized while their values were still empty, so the widths have to be worked out
    // again.
    SizeColumns();
}

// Called after the source has changed, to bring the file and layer along with it. Source 1 starts
// with the first terrain found. Source 2 keeps the present file and layer until the user browses
// for another file.
void CSessionMonitoringAreas::ApplySeabedSource()
{
    auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current);
    if (!seabed)
        return;
    switch (seabed->get_seabed_model_source())
    {
    case 0: {
        const std::string file = Dialog().GetStorageName(0).GetString();
        seabed->set_seabed_model_file(file);
        std::vector<Rux::Session::sUsableLayer> layers;
        if (Rux::Session::ListUsableGridLayers(file, layers) && !layers.empty())
            seabed->set_seabed_model_layer(layers.front().index);
        break;
    }
    case 1:
        if (!m_terrains.empty() && Dialog().Links().session)
        {
            const int index = m_terrains.front().first;
            const CTerrainDef& t = Dialog().Links().session->GetTerrainDef(index);
            seabed->set_terrain_index(index);
            seabed->set_seabed_model_file(t.FileName.GetString());
            seabed->set_seabed_model_layer(t.LayerId);
        }
        break;
    default: break;
    }
}

// Writes one edited cell into the settings, for the rows other than name and type. An object
// choice is stored as the reference node of that object, since the settings have no object of
// their own. The caller rebuilds the grid afterwards, so dependent rows need no care here.
void CSessionMonitoringAreas::StoreRow(int id, int row)
{
    auto* pool = dynamic_cast<CDynamicMoonPoolSettings*>(m_current);
    auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current);
    // Negative data counts as no choice, and the combo cases below then leave the setting as it
    // was.
    const std::int32_t data = m_parameters->GetComboItemData(row, 1);
    switch (id)
    {
    case kTopObject:
        if (pool && data >= 0)
            pool->set_top_node_id(ReferenceNodeOf(data));
        break;
    case kTopNode:
        if (pool && data >= 0)
            pool->set_top_node_id(data);
        break;
    case kBottomObject:
        if (pool && data >= 0)
            pool->set_bottom_node_id(ReferenceNodeOf(data));
        break;
    case kBottomNode:
        if (pool && data >= 0)
            pool->set_bottom_node_id(data);
        break;
    case kObject:
        if (seabed && data >= 0)
            seabed->set_node_id(ReferenceNodeOf(data));
        break;
    case kNode:
        if (seabed && data >= 0)
            seabed->set_node_id(data);
        break;
    case kMaximumTime:
        // atof stops at the first character that is not part of a number, so the unit may stay in
        // the cell: "12.5 min" gives 12.5. Text that does not begin with a number gives 0.
        if (seabed)
            seabed->set_maximum_time(std::atof(m_parameters->GetItemText(row, 1).toUtf8().constData()));
        break;
    case kSource:
        if (seabed && data >= 0 && data <= 2)
        {
            seabed->set_seabed_model_source(static_cast<uint16_t>(data));
            ApplySeabedSource();
        }
        break;
    case kTerrain:
        // data is the session's terrain index and not a position in m_terrains. Index, file and
        // layer are set together so that they describe the same terrain.
        if (seabed && Dialog().Links().session && data >= 0 && data < CSession::kTerrains && !m_terrains.empty())
        {
            const CTerrainDef& t = Dialog().Links().session->GetTerrainDef(data);
            seabed->set_terrain_index(data);
            seabed->set_seabed_model_file(t.FileName.GetString());
            seabed->set_seabed_model_layer(t.LayerId);
        }
        break;
    case kModelLayer:
        if (seabed && data >= 0)
            seabed->set_seabed_model_layer(data);
        break;
    default: break;
    }
}

// Takes over a finished edit. Name and type are handled here because they affect the area list as
// well; the rest goes to StoreRow. Row 0 is the header, and row n belongs to m_ids[n - 1].
void CSessionMonitoringAreas::OnParametersEndEdit(int row, int col)
{
    if (!m_current || !m_monitors || row < 1 || col < 0 || row > static_cast<int>(m_ids.size()))
        return;
    const int id = m_ids[static_cast<std::size_t>(row - 1)];
    bool relist = false;
    if (id == kName)
    {
        m_current->set_name(m_parameters->GetItemText(row, 1).toStdString());
        relist = true;
    }
    else if (id == kType)
    {
        const std::int32_t type = m_parameters->GetComboItemData(row, 1);
        // Choosing the type already set does nothing; otherwise the area would be replaced and
        // lose its parameters.
        if (type >= 0 && type != m_current->get_type())
        {
            if (auto replacement = Rux::Monitor::CreateMonitorSettings(type))
            {
                // A change of type needs a different class, so the monitor is replaced. Name and
                // id are copied before the old one is removed, as it must not be read afterwards.
                // Nothing else is carried over, and the parameters start with the values of the
                // new object.
                const std::string name = m_current->get_name();
                const uint32_t monitorId = m_current->get_id();
                m_monitors->remove(monitorId);
                m_current = nullptr;
                replacement->set_name(name);
                replacement->set_id(monitorId);
                // The pointer is taken before the move, since replacement no longer holds the
                // object afterwards.
                CMonitorSettings* added = replacement.get();
                m_monitors->add(std::move(replacement));
                m_current = added;
                relist = true;
            }
        }
    }
    else
        StoreRow(id, row);
    if (relist)
    {
        FillAreas();
        SelectCurrentArea();
    }
    // Done after any edit, because one cell can change others: the source adds or drops the
    // terrain row, and an object changes the node choices.
    BuildParameterRows();
    ShowParameterValues();
}

// Shows the current area after it has changed. The selection comes first, because it may itself
// choose the current area if there is none.
void CSessionMonitoringAreas::Refresh()
{
    SelectCurrentArea();
    BuildParameterRows();
    ShowParameterValues();
}

// A new area starts as a moonpool monitor and can be given another type in the Type row. m_current
// is set before the refresh so that the new area is the one selected; its node ids are checked by
// RepairNodes on the way.
void CSessionMonitoringAreas::OnAdd()
{
    if (!m_monitors)
        return;
    auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kDynamicMoonPoolMonitor);
    monitor->set_name(m_monitors->get_unique_name());
    monitor->set_id(0);
    CMonitorSettings* added = monitor.get();
    m_monitors->add(std::move(monitor));
    m_current = added;
    FillAreas();
    Refresh();
}

void CSessionMonitoringAreas::OnRemove()
{
    if (!m_current || !m_monitors)
        return;
    CString text;
    text.Format("Are you sure you want to remove monitor '%s'?", m_current->get_name().c_str());
    // "No" is the default button, and any answer but "Yes" leaves the area in place.
    if (Ask(Dialog(), text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // The row has to be found while m_current is still valid, since its id is needed for the
    // comparison.
    int removedRow = -1;
    for (int row = 1; row < m_areas->GetRowCount(); ++row)
        if (m_areas->GetCell(row, 0)->GetItemData() == m_current->get_id())
            removedRow = row;
    m_monitors->remove(m_current->get_id());
    m_current = nullptr;
    FillAreas();
    const int rows = m_areas->GetRowCount();
    // Moves on to the area that took the removed one's row, or to the new last one. Removing row 3
    // of three areas leaves 3 rows with the header, so 3 becomes 2. Removing the only area gives
    // 0, and m_current stays null.
    if (removedRow >= rows)
        removedRow = rows - 1;
    if (removedRow >= 1)
        m_current = m_monitors->find(m_areas->GetCell(removedRow, 0)->GetItemData());
    Refresh();
}

// Makes the clicked area current. A click on the header or outside the rows clears m_current,
// whereupon Refresh falls back to the last area.
void CSessionMonitoringAreas::OnAreasClick(int row)
{
    m_parameters->SetFocusCell(-1, -1);
    if (row < 1 || row >= m_areas->GetRowCount() || !m_monitors)
        m_current = nullptr;
    else
        m_current = m_monitors->find(m_areas->GetCell(row, 0)->GetItemData());
    Refresh();
}

void CSessionMonitoringAreas::OnParameterButton(int row)
{
    if (!m_current || row < 1 || row > static_cast<int>(m_ids.size()))
        return;
    const int id = m_ids[static_cast<std::size_t>(row - 1)];
    // Without a handler in the dialog the file dialog is run modally, unlike Ask, which then
    // answers by default.
    auto run = [this](CRUXFileDialog& dialog) {
        return Dialog().m_fileDialogs ? Dialog().m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    };
    if (auto* seabed = dynamic_cast<CSeabedCollisionSettings*>(m_current); seabed && id == kModelFile)
    {
        if (seabed->get_seabed_model_source() != 2)
            return;
        CRUXFileDialog dialog(true, nullptr, seabed->get_seabed_model_file().c_str(), OFN_HIDEREADONLY, nullptr, this);
        dialog.m_pProjectSettings = &CProjectSettings::Instance();
        dialog.SetFileType(kProjectFolderGridData);
        if (run(dialog) != IDOK)
            return;
        seabed->set_seabed_model_file(dialog.GetPathName().GetString());
        // Another file has other layers, so the choices must be rebuilt and not only the values.
        BuildParameterRows();
        ShowParameterValues();
    }
    else if (auto* pool = dynamic_cast<CDynamicMoonPoolSettings*>(m_current); pool && id == kAngleModel)
    {
        CRUXFileDialog dialog(true, nullptr, pool->get_angle_model_file().c_str(), OFN_HIDEREADONLY,
                              "All Files (*.*)|*.*||", this);
        dialog.m_pProjectSettings = &CProjectSettings::Instance();
        dialog.SetFileType(kProjectFolderImport, true, 0);
        if (run(dialog) != IDOK)
            return;
        // The import writes directly into the current settings. The grid is updated before the
        // message appears, so the name and point count behind it are already those the settings
        // now hold; the rows do not depend on the model, so no rebuild is needed.
        const bool ok = Rux::Monitor::CDynamicMoonPoolCsvFile::LoadFile(dialog.GetPathName().GetString(), *pool);
        ShowParameterValues();
        CString text;
        if (ok)
            text.Format("Import of Dynamic Moonpool model succeeded.\nModel '%s' contained %d points",
                        pool->get_angle_model_name().c_str(), static_cast<int>(pool->get_angle_count()));
        else
            text.Format("Import of Dynamic Moonpool model failed.\nModel '%s' could not be read",
                        pool->get_angle_model_name().c_str());
        Ask(Dialog(), text, MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONWARNING));
    }
}
} // namespace Rux::SessionSetup
