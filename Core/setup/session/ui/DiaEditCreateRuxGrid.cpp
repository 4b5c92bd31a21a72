/*
 * Keeps a grid description in m_grid and runs an edit loop around it: the Show methods fill the
 * property grid from it, and ReadProperties() parses the cells back into it. m_nSelection names
 * the tree item on display and m_rowIds says which property each row holds, so these two and the
 * filled cells have to change together. Handlers that change the selection therefore read first,
 * then move m_nSelection, then refill. OnInitDialog() has to run before the dialog is used, as the
 * constructor builds only the widgets and connections. OnOK() validates, creates the file and
 * stores the settings for the next run.
 */
#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"

#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/LatLonText.h"
#include "libraries/util/Paths.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
constexpr int kProduct = 2;
constexpr int kComponent = 1;
constexpr const char* kMessageCannotCreate = "Sorry, could not create new sounding grid";
constexpr int kMaxGridCells = 2097120; // 65535 partitions of 32 cells

const QStringList kUnitTexts{QStringLiteral("Survey Units"), QStringLiteral("Geographical Seconds")};
const QStringList kOriginTexts{QStringLiteral("Generate automatically"), QStringLiteral("Specify")};
const QStringList kDataTypeTexts{QStringLiteral("Bathymetric data"), QStringLiteral("Side scan data"),
                                 QStringLiteral("Magnetometer data"), QStringLiteral("Other data types")};
// Item data for the combo boxes, matched by position with the text lists. The cells receive the
// address of both, so texts and data have static lifetime.
const std::vector<std::uint32_t> kTwo{0, 1};
const std::vector<std::uint32_t> kFour{0, 1, 2, 3};
const std::vector<std::uint32_t> kSix{0, 1, 2, 3, 4, 5};

// The names are fetched on the first call and kept, so the returned reference and the address
// handed to the combo cell stay valid. The list needs as many entries as kSix.
const QStringList& ConfigurationTexts()
{
    static const QStringList texts = [] {
        QStringList t;
        for (int c = 0; c <= kConfigUserDefined; ++c)
            t << QString::fromUtf8(GetLayerConfigurationName(c).GetString());
        return t;
    }();
    return texts;
}

// CString text is treated as UTF-8 on the way to Qt; ReadProperties() converts back with toUtf8(),
// so non-ASCII layer names survive the round trip.
QString GridText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// The format is a runtime argument, which is why the compiler warning is silenced. It must consume
// exactly one double.
CString Number(const char* format, double v)
{
    CString s;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    s.Format(format, v);
#pragma GCC diagnostic pop
    return s;
}

// OnInitDialog() and OnOK() both go through here, so settings are read from the place they were
// written to.
std::unique_ptr<CRUXRegistry> GridRegistry()
{
    return std::make_unique<CRUXRegistry>(GetProgramName().GetString(), "RUXGrid", kProduct, kComponent);
}

// The quantity rows a configuration shows, in row order.
std::vector<int> QuantityRows(int configuration)
{
    using D = CDiaEditCreateRuxGrid;
    switch (configuration)
    {
    case kConfigMinimum: return {D::kRowValue};
    case kConfigSimple: return {D::kRowValue, D::kRowHitCount};
    case kConfigStandard: return {D::kRowValue, D::kRowHitCount, D::kRow95};
    case kConfigExtended: return {D::kRowValue, D::kRowHitCount, D::kRow95, D::kRowMinMax};
    // Serves the user-defined configuration and any other value without a case of its own: all six
    // quantity rows appear.
    default: return {D::kRowValue, D::kRowHitCount, D::kRow95, D::kRowMinMax, D::kRowDate, D::kRowQuality};
    }
}
} // namespace

// The corridor is a copy of the stored value. Edits change only the dialog's m_dCorridor until the
// caller takes it over.
CDiaEditCreateRuxGrid::CDiaEditCreateRuxGrid(CSetupPageHost& parent)
    : ::QDialog(&parent.HostWindow()), m_dCorridor(parent.Storage().sensitivityCorridor), m_boxes(parent.m_boxes),
      m_fileDialogs(parent.m_fileDialogs)
{
    setObjectName(QStringLiteral("CDiaEditCreateRuxGrid"));
    setWindowTitle(QStringLiteral("Create New Sounding Grid"));
    setMinimumSize(400, 250);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_props = new QGridCtrl(this);
    m_props->setObjectName(QString::number(IDC_PROPERTIES));
    m_add = new QPushButton(QStringLiteral("Add layer"), this);
    m_add->setObjectName(QString::number(IDC_ADD_LAYER));
    m_remove = new QPushButton(QStringLiteral("Remove layer"), this);
    m_remove->setObjectName(QString::number(IDC_REMOVE_LAYER));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_tree, 1);
    panes->addWidget(m_props, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &::QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAddLayer(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveLayer(); });
    connect(m_props, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnGridEndEdit(row, col); });
    connect(m_props, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        // kRowFile and kRowName are both 0, so the row id alone cannot tell the File row from a
        // layer's Name row. The root selection test settles which set of rows is on display.
        auto* button = dynamic_cast<CGridBtnCellBase*>(m_props->GetCell(row, col));
        if (button && button->GetLastClickedBtn() >= 0 && m_nSelection == kRootSelection &&
            PropertyRow(kRowFile) == row)
            OnBrowseFile();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        // BuildTree() clears the tree and sets the current item itself, which raises this signal
        // too. The flag keeps those changes from being taken for a choice by the operator.
        if (m_updatingTree || !item)
            return;
        m_props->EndEditing();
        // The cells still belong to the item being left, and ReadProperties() stores them
        // according to m_nSelection. Reading after the next line would write one item's values
        // into another.
        ReadProperties();
        m_nSelection = item->data(0, Qt::UserRole).toInt();
        UpdateButtons();
        ShowSelectedProperties();
    });
}

CDiaEditCreateRuxGrid::~CDiaEditCreateRuxGrid() = default;

void CDiaEditCreateRuxGrid::OnInitDialog()
{
    const auto registry = GridRegistry();
    double cellSize = 0.5, x = 0.0, y = 0.0;
    int unit = 0;
    // The default is set again when a read fails, so the result does not depend on what the failed
    // call leaves in its argument.
    if (!registry->ReadDouble("Minimum Bin Size", cellSize))
        cellSize = 0.5;
    if (!registry->ReadInt("Grid Unit Type", unit))
        unit = 0;
    if (!registry->ReadDouble("Grid Origin X", x))
        x = 0.0;
    if (!registry->ReadDouble("Grid Origin Y", y))
        y = 0.0;
    m_grid.baseCellSize = cellSize;
    // Only 0 and 1 are valid units; any other stored number, such as 7, falls back to 0 (survey
    // units).
    m_grid.unitType = unit == 1 ? 1 : 0;
    m_grid.originX = x;
    m_grid.originY = y;
    // No separator is added between the folder and the name, so the folder text has to end with
    // one.
    m_grid.fileName = CProjectSettings::Instance().GetFolder(kProjectFolderGridData, true) + "new grid.grd";
    m_grid.layers.clear();
    m_grid.layers.push_back(MakeNewLayer("Survey Data", kConfigStandard));
    m_grid.layers.push_back(MakeNewLayer("Reference", kConfigMinimum));
    m_nSelection = kRootSelection;
    BuildTree();
    UpdateButtons();
    ShowSelectedProperties();
}

// Counts the layers that are existing or new. Entries marked removed are skipped, so the result
// can be smaller than m_grid.layers.size(): three entries with one removed give 2.
int CDiaEditCreateRuxGrid::LayerCount() const
{
    return static_cast<int>(std::count_if(m_grid.layers.begin(), m_grid.layers.end(), [](const sGridLayerDef& l) {
        return l.state == sGridLayerDef::kExisting || l.state == sGridLayerDef::kNew;
    }));
}

// Rebuilds the tree from m_grid and restores the selection. Layers are listed by name, but each
// item carries its index in m_grid.layers: the initial "Survey Data" (0) and "Reference" (1)
// appear as Reference, Survey Data with item data 1, 0. Code must use the item data, never the
// position in the tree.
void CDiaEditCreateRuxGrid::BuildTree()
{
    m_updatingTree = true;
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList{GridText(GetFileNameFromPath(m_grid.fileName))});
    // The root shares the item data role with the layer indices. With at most 25 layers the
    // indices end at 24, so 50 cannot collide with one.
    root->setData(0, Qt::UserRole, kRootSelection);
    std::vector<std::pair<int, CString>> layers;
    for (std::size_t i = 0; i < m_grid.layers.size(); ++i)
        if (m_grid.layers[i].state != sGridLayerDef::kRemoved)
            layers.emplace_back(static_cast<int>(i), m_grid.layers[i].name);
    // The comparison ignores case, and layers with equal names, such as two called "New Layer",
    // stay in index order.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const auto& a, const auto& b) { return a.second.CompareNoCase(b.second) < 0; });
    QTreeWidgetItem* selected = root;
    for (const auto& [index, name] : layers)
    {
        auto* item = new QTreeWidgetItem(root, QStringList{GridText(name)});
        item->setData(0, Qt::UserRole, index);
        if (index == m_nSelection)
            selected = item;
    }
    root->setExpanded(true);
    m_tree->setCurrentItem(selected);
    // When the selected layer has no item, the root becomes current and m_nSelection has to follow
    // it.
    if (selected == root)
        m_nSelection = kRootSelection;
    m_updatingTree = false;
}

// Changes only the tree's current item; the currentItemChanged handler then reads the old
// properties and shows the new ones. An unknown selection goes to the root, and selecting the item
// that is already current raises no signal.
void CDiaEditCreateRuxGrid::Select(int selection)
{
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (!root)
        return;
    QTreeWidgetItem* target = root;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toInt() == selection)
            target = root->child(i);
    m_tree->setCurrentItem(target);
}

// The unit type row must stay ahead of the coordinate rows, because ReadProperties() walks this
// order and has to know of a unit change before it reaches them. Either unit gives seven rows,
// with the coordinates at rows 4 and 5.
std::vector<int> CDiaEditCreateRuxGrid::GridRowList() const
{
    std::vector<int> rows{kRowFile, kRowUnitType, kRowCellSize, kRowOrigin};
    if (m_grid.unitType == 1)
        rows.insert(rows.end(), {kRowLatitude, kRowLongitude});
    else
        rows.insert(rows.end(), {kRowEasting, kRowNorthing});
    rows.push_back(kRowMaximumSize);
    return rows;
}

// A new standard layer with bathymetric data gets six rows: name, data type, configuration, value,
// hit count and 95%. The configuration can be chosen only while the layer is new.
std::vector<int> CDiaEditCreateRuxGrid::LayerRowList(const sGridLayerDef& layer) const
{
    std::vector<int> rows{kRowName, kRowDataType};
    if (layer.state == sGridLayerDef::kNew)
        rows.push_back(kRowConfiguration);
    const std::vector<int> quantities = QuantityRows(static_cast<int>(layer.configuration));
    rows.insert(rows.end(), quantities.begin(), quantities.end());
    // Data type 2 is "Magnetometer data" in kDataTypeTexts, the one type that has a sensitivity
    // corridor.
    if (layer.dataType == 2)
        rows.insert(rows.end(), {kRowCorridorCaption, kRowCorridor});
    return rows;
}

// Maps a row id to its current position. The ids of grid and layer rows overlap, so the answer
// means something only for the kind of item now shown.
int CDiaEditCreateRuxGrid::PropertyRow(int rowId) const
{
    const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
    return it == m_rowIds.end() ? -1 : static_cast<int>(it - m_rowIds.begin());
}

void CDiaEditCreateRuxGrid::ShowSelectedProperties()
{
    // A selection that is not a valid layer index is turned into the root here, so
    // ShowLayerProperties() can index m_grid.layers without a check.
    if (m_nSelection == kRootSelection || m_nSelection < 0 || m_nSelection >= static_cast<int>(m_grid.layers.size()))
    {
        m_nSelection = kRootSelection;
        ShowGridProperties();
    }
    else
        ShowLayerProperties();
    FitColumns();
}

void CDiaEditCreateRuxGrid::ShowGridProperties()
{
    m_rowIds = GridRowList();
    m_props->InitGrid(static_cast<int>(m_rowIds.size()), 2, 0, 0, nullptr, false);
    const bool specified = m_nOriginMode == 1;
    const std::uint32_t coordinate = specified ? GCD_EDIT : GCD_GREY;
    for (std::size_t i = 0; i < m_rowIds.size(); ++i)
    {
        const int row = static_cast<int>(i);
        auto caption = [&](const char* text) { m_props->SetCellDef({row, 0, GCD_CAPTION, QString::fromUtf8(text)}); };
        switch (m_rowIds[i])
        {
        case kRowFile:
            caption("File");
            // Only the name without its folder is shown. ReadProperties() ignores this row, so the
            // full path in m_grid.fileName changes only through OnBrowseFile().
            m_props->SetCellDef({row, 1, GCD_INFO | GCD_BROWSE, GridText(GetFileNameFromPath(m_grid.fileName))});
            break;
        case kRowUnitType:
            caption("Unit type");
            m_props->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kUnitTexts, &kTwo});
            m_props->SelectComboItemData(row, 1, static_cast<std::uint32_t>(m_grid.unitType));
            break;
        case kRowCellSize:
            caption("Base cell size");
            // ReadProperties() parses this text back, so the format also sets the precision that
            // is kept: 0.1234567 is shown, and then read, as 0.123457.
            m_props->SetCellDef({row, 1, GCD_EDIT, GridText(Number("%lf", m_grid.baseCellSize))});
            break;
        case kRowOrigin:
            caption("Origin");
            m_props->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kOriginTexts, &kTwo});
            m_props->SelectComboItemData(row, 1, static_cast<std::uint32_t>(m_nOriginMode));
            break;
        case kRowEasting:
            caption("Grid Easting at origin");
            m_props->SetCellDef({row, 1, coordinate, GridText(Number("%0.2lf", m_grid.originX))});
            break;
        case kRowNorthing:
            caption("Grid Northing at origin");
            m_props->SetCellDef({row, 1, coordinate, GridText(Number("%0.2lf", m_grid.originY))});
            break;
        case kRowLatitude:
            caption("Latitude of origin");
            m_props->SetCellDef(
                {row, 1, coordinate, GridText(FormatLatLon(m_nLatLonFormat, m_grid.originY, true, true))});
            break;
        case kRowLongitude:
            caption("Longitude of origin");
            m_props->SetCellDef(
                {row, 1, coordinate, GridText(FormatLatLon(m_nLatLonFormat, m_grid.originX, false, true))});
            break;
        case kRowMaximumSize: {
            caption("Maximum grid size");
            CString text;
            text.Format("%d x %d cells", kMaxGridCells, kMaxGridCells);
            m_props->SetCellDef({row, 1, GCD_CAPTION, GridText(text)});
            break;
        }
        default: break;
        }
        // The range test relies on easting, northing, latitude and longitude being neighbours in
        // eGridRow. With an automatic origin these cells are made read-only as well as grey, and
        // their other state bits are kept.
        if (!specified && (m_rowIds[i] >= kRowEasting && m_rowIds[i] <= kRowLongitude))
            if (CGridCellBase* cell = m_props->GetCell(row, 1))
                cell->SetState(cell->GetState() | GVIS_READONLY);
    }
}

void CDiaEditCreateRuxGrid::ShowLayerProperties()
{
    const sGridLayerDef& layer = m_grid.layers[static_cast<std::size_t>(m_nSelection)];
    m_rowIds = LayerRowList(layer);
    m_props->InitGrid(static_cast<int>(m_rowIds.size()), 1, 0, 0, nullptr, false);
    // Check boxes appear only for a new user-defined layer. In the other cases the configuration
    // decides the quantities, so they are plain captions.
    const bool userDefined = layer.state == sGridLayerDef::kNew && layer.configuration == kConfigUserDefined;
    for (std::size_t i = 0; i < m_rowIds.size(); ++i)
    {
        const int row = static_cast<int>(i);
        auto quantity = [&](const char* text, std::uint8_t flag) {
            if (userDefined)
            {
                m_props->SetCellDef({row, 0, GCD_CHECK, QString::fromUtf8(text)});
                if (auto* check = dynamic_cast<CGridCellCheck*>(m_props->GetCell(row, 0)))
                    check->SetCheck(flag != 0);
            }
            else
                m_props->SetCellDef({row, 0, GCD_CAPTION, QString::fromUtf8(text)});
        };
        switch (m_rowIds[i])
        {
        case kRowName: m_props->SetCellDef({row, 0, GCD_EDIT, GridText(layer.name)}); break;
        case kRowDataType:
            m_props->SetCellDef({row, 0, GCD_COMBO, QString(), 0, 0, -1, &kDataTypeTexts, &kFour});
            m_props->SelectComboItemData(row, 0, static_cast<std::uint32_t>(layer.dataType));
            break;
        case kRowConfiguration:
            m_props->SetCellDef({row, 0, GCD_COMBO, QString(), 0, 0, -1, &ConfigurationTexts(), &kSix});
            m_props->SelectComboItemData(row, 0, layer.configuration);
            break;
        // With a hit count the cell's value is labelled as a mean. ReadProperties() has no case
        // for this row, so clearing its check box has no effect and the next refill shows it set
        // again.
        case kRowValue: quantity(layer.hitCount ? "Mean Value" : "Value", layer.value); break;
        case kRowHitCount: quantity("Hit Count", layer.hitCount); break;
        case kRow95: quantity("95% Confidence Level", layer.confidence95); break;
        case kRowMinMax: quantity("Minimum and Maximum Values", layer.minMax); break;
        case kRowDate: quantity("Date", layer.date); break;
        case kRowQuality: quantity("Quality Flag", layer.quality); break;
        case kRowCorridorCaption: {
            CString text;
            text.Format("Sensitivity Corridor (%s):", m_grid.unitType == 1 ? "Geographical Seconds" : "Survey Units");
            m_props->SetCellDef({row, 0, GCD_LABEL, GridText(text)});
            break;
        }
        // The corridor belongs to the dialog and not to the layer: an edit made in one
        // magnetometer layer shows up in all of them.
        case kRowCorridor: m_props->SetCellDef({row, 0, GCD_EDIT, GridText(Number("%.3lf", m_dCorridor))}); break;
        default: break;
        }
    }
}

int CDiaEditCreateRuxGrid::Ask(const CString& text, unsigned style)
{
    Rux::MessageBoxRequest request;
    request.text = text.GetString();
    request.caption = "Create New Sounding Grid";
    request.style = style;
    // Without a message box service the default answer for the style is returned and nothing is
    // displayed.
    return m_boxes ? m_boxes->Show(request) : Rux::DefaultMessageBoxAnswer(style);
}

// Stores the cells in the item named by m_nSelection, using m_rowIds to tell what each row means.
// It does not refill the grid, so callers do that when a change alters the rows or their text.
void CDiaEditCreateRuxGrid::ReadProperties()
{
    auto text = [this](int row, int col) { return CString(m_props->GetItemText(row, col).toUtf8().constData()); };
    if (m_nSelection == kRootSelection)
    {
        // Layer properties have a single column, so fewer than two means the grid's own rows are
        // not on display.
        if (m_props->GetColumnCount() < 2)
            return;
        bool unitChanged = false;
        for (std::size_t i = 0; i < m_rowIds.size() && static_cast<int>(i) < m_props->GetRowCount(); ++i)
        {
            const int row = static_cast<int>(i);
            switch (m_rowIds[i])
            {
            case kRowUnitType: {
                const std::int32_t unit = m_props->GetComboItemData(row, 1);
                if (unit == 0 || unit == 1)
                {
                    // The rows still show the old unit at this point. Coordinates in one unit mean
                    // nothing in the other, so a change sets both to 0: an easting of 500000
                    // becomes longitude 0.
                    unitChanged = unit != m_grid.unitType;
                    m_grid.unitType = unit;
                }
                break;
            }
            // Text that is not a number yields 0, which OnOK() rejects.
            case kRowCellSize: m_grid.baseCellSize = std::atof(text(row, 1).GetString()); break;
            case kRowOrigin: {
                const std::int32_t mode = m_props->GetComboItemData(row, 1);
                if (mode == 0 || mode == 1)
                    m_nOriginMode = mode;
                break;
            }
            case kRowEasting: m_grid.originX = unitChanged ? 0.0 : std::atof(text(row, 1).GetString()); break;
            case kRowNorthing: m_grid.originY = unitChanged ? 0.0 : std::atof(text(row, 1).GetString()); break;
            case kRowLatitude: m_grid.originY = unitChanged ? 0.0 : ParseAngleText(text(row, 1).GetString()); break;
            case kRowLongitude: m_grid.originX = unitChanged ? 0.0 : ParseAngleText(text(row, 1).GetString()); break;
            default: break;
            }
        }
        return;
    }
    if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_grid.layers.size()))
        return;
    sGridLayerDef& layer = m_grid.layers[static_cast<std::size_t>(m_nSelection)];
    // Taken before the loop, because the configuration row may change the layer on the way. A
    // layer just switched from standard to user defined still shows captions, and reading those as
    // check boxes would clear its quantities.
    const bool wasUserDefined = layer.configuration == kConfigUserDefined;
    auto checked = [this](int row) {
        auto* check = dynamic_cast<CGridCellCheck*>(m_props->GetCell(row, 0));
        return check && check->GetCheck();
    };
    // Starts from the layer's present values, so a quantity without a row keeps its flag.
    std::uint8_t flags[6] = {layer.value, layer.hitCount, layer.confidence95, layer.minMax, layer.date, layer.quality};
    for (std::size_t i = 0; i < m_rowIds.size() && static_cast<int>(i) < m_props->GetRowCount(); ++i)
    {
        const int row = static_cast<int>(i);
        switch (m_rowIds[i])
        {
        case kRowName: layer.name = text(row, 0); break;
        case kRowDataType: {
            const std::int32_t type = m_props->GetComboItemData(row, 0);
            if (type >= 0 && type <= 3)
                layer.dataType = type;
            break;
        }
        case kRowConfiguration: {
            const std::int32_t configuration = m_props->GetComboItemData(row, 0);
            // Leaving early for an unchanged configuration also keeps the question below from
            // returning on every read of a minimum layer.
            if (configuration < 0 || configuration > kConfigUserDefined ||
                static_cast<std::uint32_t>(configuration) == layer.configuration)
                break;
            // Any answer but Yes leaves the old configuration in the layer, and the next refill
            // puts it back into the combo box.
            if (configuration == kConfigMinimum &&
                Ask("The layer configuration does not calculate a mean value,\nbut will only store the last added "
                    "value in a cell.\nAre you sure you want to use this configuration?",
                    MB_YESNO | MB_ICONWARNING) != IDYES)
                break;
            layer.configuration = static_cast<std::uint32_t>(configuration);
            break;
        }
        case kRowHitCount: flags[1] = checked(row); break;
        case kRow95: flags[2] = checked(row); break;
        case kRowMinMax: flags[3] = checked(row); break;
        case kRowDate: flags[4] = checked(row); break;
        case kRowQuality: flags[5] = checked(row); break;
        case kRowCorridor: {
            double width = std::atof(text(row, 0).GetString());
            // The corridor is limited to 100 base cells and cannot be negative. With a cell size
            // of 0.5 the limit is 50, so 80 becomes 50 and -3 becomes 0.
            width = std::min(width, 100.0 * m_grid.baseCellSize);
            m_dCorridor = width > 0.0 ? width : 0.0;
            break;
        }
        default: break;
        }
    }
    if (wasUserDefined)
    {
        // The value is always kept; the statistics that need a count go with it.
        layer.value = 1;
        layer.hitCount = flags[1];
        // With "95% Confidence Level" ticked and "Hit Count" not, the flag is stored as 0, and the
        // refill shows the box cleared.
        layer.confidence95 = flags[2] && flags[1];
        layer.minMax = flags[3] && flags[1];
        layer.date = flags[4];
        layer.quality = flags[5];
    }
}

void CDiaEditCreateRuxGrid::UpdateButtons()
{
    const int count = LayerCount();
    m_add->setEnabled(count < kMaxGridLayers);
    const bool layer = m_nSelection != kRootSelection && m_nSelection >= 0 && m_nSelection < count &&
                       m_nSelection < static_cast<int>(m_grid.layers.size()) &&
                       m_grid.layers[static_cast<std::size_t>(m_nSelection)].state == sGridLayerDef::kNew;
    // The last layer cannot be removed, so a grid keeps at least one.
    m_remove->setEnabled(count > 1 && layer);
}

void CDiaEditCreateRuxGrid::FitColumns()
{
    // Without rows there is nothing to measure, and a minimized window has no useful width to fit
    // to.
    if (m_props->GetRowCount() == 0 || isMinimized())
        return;
    // Columns first take the width of their content, then share out what is left of the pane.
    for (int c = 0; c < m_props->GetColumnCount(); ++c)
        m_props->AutoSizeColumn(c);
    m_props->ExpandColumnsToFit();
}

void CDiaEditCreateRuxGrid::OnGridEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    // Has to come before the refill, which overwrites the cells from m_grid and would drop the
    // edit. The tree follows because a new layer name changes both its label and its sorted place.
    ReadProperties();
    ShowSelectedProperties();
    BuildTree();
    FitColumns();
}

void CDiaEditCreateRuxGrid::OnAddLayer()
{
    // Saves the edits of the item on display before the selection moves to the new layer.
    ReadProperties();
    // ReadProperties() does not change the number of layers, but this method is public and can be
    // called while the button is disabled.
    if (LayerCount() >= kMaxGridLayers)
        return;
    m_grid.layers.push_back(MakeNewLayer("New Layer", kConfigStandard));
    // The new layer is at the end of the vector, so with two layers already there it gets index 2,
    // wherever its name sorts in the tree.
    m_nSelection = static_cast<int>(m_grid.layers.size()) - 1;
    ShowSelectedProperties();
    BuildTree();
    UpdateButtons();
}

void CDiaEditCreateRuxGrid::OnRemoveLayer()
{
    ReadProperties();
    if (LayerCount() < 2 || m_nSelection == kRootSelection || m_nSelection < 0 ||
        m_nSelection >= static_cast<int>(m_grid.layers.size()))
        return;
    // Later layers move down by one: after removing index 1 of three, the former 2 is 1. The tree
    // items hold the old indices until BuildTree() runs.
    m_grid.layers.erase(m_grid.layers.begin() + m_nSelection);
    m_nSelection = kRootSelection;
    ShowSelectedProperties();
    BuildTree();
    UpdateButtons();
}

void CDiaEditCreateRuxGrid::OnBrowseFile()
{
    CRUXFileDialog dialog(false, nullptr, m_grid.fileName.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                          this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(kProjectFolderGridData);
    // An injected file dialog service runs the dialog in place of DoModal(). Any result but IDOK
    // leaves the file name as it was.
    const int answer = m_fileDialogs ? m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return;
    m_grid.fileName = dialog.GetPathName();
    ShowSelectedProperties();
    BuildTree();
    FitColumns();
}

void CDiaEditCreateRuxGrid::OnOK()
{
    // Closes an open cell editor first, so that the text being typed is in the cell when
    // ReadProperties() runs.
    m_props->EndEditing();
    ReadProperties();
    // Written as a negation so that NaN, which atof() can return, is refused along with 0 and
    // negative sizes.
    if (!(m_grid.baseCellSize > 0.0))
    {
        Ask("The base cell size must be greater than 0.", MB_OK | MB_ICONWARNING);
        return;
    }
    // Asked here as well as in the file dialog, because the default "new grid.grd" can reach this
    // point without passing through that dialog.
    if (FileExists(m_grid.fileName))
    {
        CString text;
        text.Format("File %s already exists. Do you want to overwrite this file?",
                    GetFileNameFromPath(m_grid.fileName).GetString());
        if (Ask(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The flag tells whether the origin was specified or is to be generated. On failure the dialog
    // stays open with its entries, and the stored settings are untouched.
    if (CreateGridFile(m_grid, m_nOriginMode == 1) != eCreateGridResult::kDone)
    {
        Ask(kMessageCannotCreate, MB_OK | MB_ICONWARNING);
        return;
    }
    const auto registry = GridRegistry();
    // These names must match the ones read in OnInitDialog(). The origin mode is not stored, so a
    // new dialog starts with an automatic origin and shows the saved coordinates greyed.
    registry->WriteDouble("Minimum Bin Size", m_grid.baseCellSize);
    registry->WriteInt("Grid Unit Type", m_grid.unitType);
    registry->WriteDouble("Grid Origin X", m_grid.originX);
    registry->WriteDouble("Grid Origin Y", m_grid.originY);
    // accept() is overridden to call OnOK(), so calling it here would recurse; done() closes the
    // dialog directly.
    done(QDialog::Accepted);
}

// The fitted column widths depend on the width of the pane, so they are worked out again after
// each resize.
void CDiaEditCreateRuxGrid::resizeEvent(QResizeEvent* event)
{
    ::QDialog::resizeEvent(event);
    FitColumns();
}
} // namespace Rux::SessionSetup
