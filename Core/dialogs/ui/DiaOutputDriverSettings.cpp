/*
 * Lets the operator choose, for each output system, whether its output is on and which node sends
 * it, and on a second page which drivers appear in the taskbar. The output page works on m_rows, a
 * list parallel to the grid: an edit marks a cell, the Propagate methods carry it to the systems
 * sharing the driver, and Apply or OK hands the whole list to the applier. m_appliedRows holds the
 * last applied state, against which changes are judged. Taskbar edits skip that wait and take
 * effect as soon as a cell's edit ends. The constructor builds rows and controls, and OnInitDialog
 * must fill the grids before the pages are used.
 */
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>
#include <set>

#include "Core/dialogs/ui/DialogUnits.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

using Rux::App::sOutputSetting;
using Rux::Dialogs::AddControl;
using Rux::Dialogs::SetClientUnits;
using Rux::Dialogs::Units;
using Rux::Worker::sDriverEntry;

namespace
{
constexpr uint32_t kDriverCentred = 0x1 | 0x20; // DT_CENTER | DT_SINGLELINE
// Packs red into the lowest byte, as a Win32 COLORREF does: (255, 230, 172) becomes 0x00ACE6FF.
constexpr GridColour DriverRgb(int r, int g, int b)
{
    return GridColour(r) | (GridColour(g) << 8) | (GridColour(b) << 16);
}
// These two indices must match the order of the headers in FillOutputGrid.
constexpr int kOutSettingColumn = 2;
constexpr int kOutNodeColumn = 3;
constexpr const char* kDriverRedundancyNote =
    "If the option \"%1\" is selected, the system's output is enabled if:\n- The system does not contain a "
    "redundancy driver.\n- The system contains a redundancy driver and this system is master.\n%2";
constexpr const char* kDriverTaskbarNote = "Changes will be applied immediately\n\n(You may use key combination "
                                           "Ctrl+Shift+H outside this dialog to show or hide all the drivers at once)";
// The order the choices are offered in.
const int kOutSettingChoices[] = {Rux::App::kOutputEnabled, Rux::App::kOutputDisabled,
                                  Rux::App::kOutputRedundancyBased};

// The length is bounded by the field, since a name that fills it completely has no terminator to
// stop at.
std::string DriverSystemName(const sSysDef& system)
{
    return std::string(system.name, strnlen(system.name, sizeof system.name));
}

// The driver icons, by number 1 to 10: a small coloured tile with its number.
QIcon DriverIconPixmap(int number)
{
    static const QColor colours[] = {Qt::darkBlue,   Qt::darkGreen, Qt::darkCyan, Qt::darkRed,  Qt::darkMagenta,
                                     Qt::darkYellow, Qt::blue,      Qt::red,      Qt::darkGray, Qt::black};
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(1, 1, 14, 13, colours[(number - 1) % 10]);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QString::number(number));
    return QIcon(pixmap);
}
} // namespace

// Shared by all instances, so a dialog opened later in the same run starts on the page last
// chosen.
int CDiaOutputDriverSettings::s_page = 0;

// Takes over the driver entries but not the applier, which is a plain pointer that may be null and
// must otherwise outlive the dialog.
CDiaOutputDriverSettings::CDiaOutputDriverSettings(std::vector<std::unique_ptr<sDriverEntry>> drivers,
                                                   const COutputDefList& outputs, const CNodeDefList& nodes,
                                                   bool redundancyActive, bool master, const TaskbarMap& taskbar,
                                                   Rux::App::OutputDriverSettingsApplier* applier, QWidget* parent)
    : Rux::QDialog(parent), m_driverList(std::move(drivers)), m_applier(applier), m_taskbarEntries(taskbar),
      m_redundancyActive(redundancyActive), m_master(master)
{
    setWindowTitle("Driver Settings");
    SetRegistryKey(2, 1, "DiaOutputDriverSettings");
    for (const sNodeDef* node : nodes)
    {
        // Ids and names are pushed in pairs: index i in m_nodeIds and in m_nodeNames is the same
        // node, and lookups in both directions rely on it.
        m_nodeIds.push_back(node->id);
        m_nodeNames.push_back(std::string(node->name, strnlen(node->name, sizeof node->name)));
    }
    // Reads m_driverList, because the drivers argument has already been moved from.
    BuildRows(outputs);

    SetClientUnits(this, 300, 184);
    m_outputPage = AddControl<QPushButton>(this, IDC_OUTPUT_PAGE, Units(this, 7, 7, 70, 14), "Output Settings");
    m_taskbarPage = AddControl<QPushButton>(this, IDC_TASKBAR_PAGE, Units(this, 81, 7, 70, 14), "Taskbar Settings");
    for (QPushButton* b : {m_outputPage, m_taskbarPage})
        b->setCheckable(true);
    // Both grids take the same rectangle; ShowPage makes at most one of them visible.
    m_outputGrid = AddControl<CGridCtrl>(this, IDC_OUTPUT_GRID, Units(this, 7, 25, 286, 88), 1, 4, 1, 0);
    m_outputGrid->setAccessibleName("Output Settings");
    m_taskbarGrid = AddControl<CGridCtrl>(this, IDC_TASKBAR_GRID, Units(this, 7, 25, 286, 88), 1, 3, 1, 1);
    m_taskbarGrid->setAccessibleName("Taskbar Settings");
    m_redundancyNote = AddControl<QLabel>(this, IDC_REDUNDANCY_NOTE, Units(this, 7, 116, 286, 44), "");
    // The two notes are shown one at a time, each with its page, and share
    // the room below the table: the taskbar note's hot-key line wraps.
    m_taskbarNote =
        AddControl<QLabel>(this, IDC_TASKBAR_NOTE, Units(this, 7, 116, 286, 44), "Changes will be applied immediately");
    for (QLabel* l : {m_redundancyNote, m_taskbarNote})
        l->setWordWrap(true);
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 135, 165, 50, 14), "OK");
    m_apply = AddControl<QPushButton>(this, IDC_APPLY, Units(this, 189, 165, 50, 14), "Apply");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 243, 165, 50, 14), "Cancel");
    // Nothing differs from the applied state yet; UpdateChanged enables the button once an edit
    // does.
    m_apply->setEnabled(false);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(m_apply, &QPushButton::clicked, this, [this]() { OnApply(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_outputPage, &QPushButton::clicked, this, [this]() { SetPage(0); });
    connect(m_taskbarPage, &QPushButton::clicked, this, [this]() { SetPage(1); });
    connect(m_outputGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnOutputEndEdit(row, col); });
    connect(m_taskbarGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnTaskbarEndEdit(row, col); });
    setMinimumSize(kMinWidth, kMinHeight);
}

// The texts must stay distinct, because PropagateSettings finds the chosen value by comparing the
// cell's text with these.
QString CDiaOutputDriverSettings::GetSettingText(int setting)
{
    switch (setting)
    {
    case Rux::App::kOutputRedundancyBased: return "Redundancy based";
    case Rux::App::kOutputEnabled: return "Enabled";
    case Rux::App::kOutputDisabled: return "Disabled";
    default: return "Unknown";
    }
}

// Reads the record by byte offset: a 32-bit port at byte 24 and four address parts at bytes 8 to
// 11, so a change to the layout of sSysDef must be followed here. Type 1 is shown as a serial
// port, with port 3 giving "COM3"; type 2 depends on socketSwitch, where 1 shows address and port
// and 3 the port alone. Other combinations give an empty text.
QString CDiaOutputDriverSettings::FormatDriverPeer(const sSysDef& system, int driverType, int socketSwitch)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&system);
    int32_t port = 0;
    // Copied rather than read through a cast pointer, which would break the aliasing rules.
    std::memcpy(&port, bytes + 24, sizeof port);
    if (driverType == 1)
        return QString("COM%1").arg(port);
    if (driverType != 2)
        return QString();
    if (socketSwitch == 1)
        return QString("IP: %1.%2.%3.%4 Port: %5").arg(bytes[8]).arg(bytes[9]).arg(bytes[10]).arg(bytes[11]).arg(port);
    if (socketSwitch == 3)
        return QString("Port: %1").arg(port);
    return QString();
}

// The first table entry found anywhere in the text wins, with case respected, so where two entries
// could match the earlier one decides. "SPRINT_A.exe" gives 10; no match gives 0, meaning no icon.
int CDiaOutputDriverSettings::DriverIconNumber(const std::string& executable)
{
    static const std::pair<const char*, int> kIcons[] = {
        {"CRANE_POS", 1},        {"CCCD", 3},
        {"HEIGHT_OFFSET", 5},    {"DIDAZ", 6},
        {"IXBLUE_STD_BIN", 1},   {"LEICA_1200_ASCII", 1},
        {"VALEPORT_MINISVS", 2}, {"WIRECRANE", 3},
        {"MOD_OUTPUT", 4},       {"PHINS_DVL", 5},
        {"ADNAVIGATION_", 6},    {"FLINTSTONE_ROV", 7},
        {"CDL_MINIPOS3", 8},     {"ROXANN", 9},
        {"SPRINT_", 10},
    };
    for (const auto& [text, number] : kIcons)
        if (executable.find(text) != std::string::npos)
            return number;
    return 0;
}

// Makes one row per system the drivers report, in driver order, and keeps the full record in
// m_systems under its id for the name and port columns.
void CDiaOutputDriverSettings::BuildRows(const COutputDefList& outputs)
{
    COutputDefList lookup;
    lookup.Copy(outputs);
    for (const auto& entry : m_driverList)
    {
        std::vector<sSysDef> systems;
        Rux::Worker::GetOutputSystems(*entry, systems);
        for (const sSysDef& s : systems)
        {
            const COutputDef* output = lookup.FindBySystem(s.id);
            // A system without an output definition gets node 0, which SetDriverRow turns into an
            // empty, read-only node cell.
            m_rows.push_back(sOutputSetting{s.id, s.settingD, output ? output->m_nNodeId : 0});
            m_systems[s.id] = s;
        }
    }
    // The starting rows count as applied, so UpdateChanged reports a change only for what is
    // edited later.
    m_appliedRows = m_rows;
}

int CDiaOutputDriverSettings::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

// Gives null for other ids, OK and Cancel included.
QPushButton* CDiaOutputDriverSettings::Button(int id) const
{
    switch (id)
    {
    case IDC_APPLY: return m_apply;
    case IDC_OUTPUT_PAGE: return m_outputPage;
    case IDC_TASKBAR_PAGE: return m_taskbarPage;
    default: return nullptr;
    }
}

QLabel* CDiaOutputDriverSettings::Note(int id) const
{
    return id == IDC_REDUNDANCY_NOTE ? m_redundancyNote : id == IDC_TASKBAR_NOTE ? m_taskbarNote : nullptr;
}

// Runs once, from exec or from a caller that needs the filled grids before showing the dialog.
BOOL CDiaOutputDriverSettings::OnInitDialog()
{
    m_initialised = true;
    InitDialog();
    m_uiStyle = ProjectUiStyle(1);
    // Cleared before recording, so that a repeated call does not leave each control recorded
    // twice.
    m_layout.Clear();
    for (CGridCtrl* g : {m_outputGrid, m_taskbarGrid})
        m_layout.Record(g, CAnchorLayout::StretchBoth);
    for (QLabel* l : {m_redundancyNote, m_taskbarNote})
        m_layout.Record(l, CAnchorLayout::StretchWidth | CAnchorLayout::KeepBottomDistance);
    for (int id : {int(IDOK), int(IDC_APPLY), int(IDCANCEL)})
        m_layout.Record(GetDlgItem(this, id), CAnchorLayout::KeepBottomDistance);

    m_outputGrid->SetEditable(true);
    m_outputGrid->SetListMode(false);
    m_outputGrid->SetColumnCount(4);
    m_outputGrid->SetRowCount(int(m_rows.size()) + 1);
    m_outputGrid->SetFixedRowCount(1);
    m_outputGrid->SetFixedColumnCount(0);
    FillOutputGrid();

    const QString status =
        m_redundancyActive
            ? QString("The redundancy driver is currently active. The system is %1.").arg(m_master ? "master" : "slave")
            : QString("The redundancy driver is currently not active.");
    // Both texts go in with one arg call, which replaces the markers in a single pass; a percent
    // sign inside an inserted text is not taken for a marker.
    m_redundancyNote->setText(QString(kDriverRedundancyNote).arg(GetSettingText(0), status));
    m_taskbarNote->setText(kDriverTaskbarNote);

    // The fill must come first: it turns the taskbar cells into check cells, and the refresh casts
    // them to that type.
    FillTaskbarGrid();
    RefreshTaskbarStates();
    // Falls back to the taskbar page when the output page cannot be shown. As s_page is static,
    // the next dialog starts there too.
    if (s_page == 0 && !m_bOutputPageAvailable && m_bTaskbarPageAvailable)
        s_page = 1;
    ShowPage();
    return TRUE;
}

// An id that is not in the node list gives an empty text.
QString CDiaOutputDriverSettings::NodeName(int nodeId) const
{
    for (size_t i = 0; i < m_nodeIds.size(); ++i)
        if (m_nodeIds[i] == nodeId)
            return QString::fromStdString(m_nodeNames[i]);
    return QString();
}

void CDiaOutputDriverSettings::FillOutputGrid()
{
    m_outputGrid->SetRedraw(false);
    const char* headers[] = {"System", "I/O Port", "Output setting", "Output node"};
    for (int col = 0; col < 4; ++col)
        m_outputGrid->SetItemText(0, col, headers[col]);
    for (size_t r = 0; r < m_rows.size(); ++r)
    {
        // BuildRows stores a record for each row's id, so the zeroed record, with its empty name,
        // is only a fallback.
        auto found = m_systems.find(m_rows[r].systemId);
        SetDriverRow(int(r) + 1, found == m_systems.end() ? sSysDef{} : found->second);
    }
    // Drops marks left by the filling, so that the Propagate methods see only cells edited
    // afterwards.
    ClearModified(m_outputGrid);
    m_outputGrid->SetRedraw(true);
    FitOutputColumns();
}

// Row is the grid row, counted from 1 below the header, so grid row 1 shows m_rows[0]; row 0 must
// not be passed.
void CDiaOutputDriverSettings::SetDriverRow(int row, const sSysDef& system)
{
    const sOutputSetting& setting = m_rows[size_t(row - 1)];
    m_outputGrid->SetItemText(row, 0, QString::fromStdString(DriverSystemName(system)));
    int type = 3, socketSwitch = 0;
    // Without a lookup function, or when it does not know the driver code, the port column stays
    // blank.
    const bool known = m_peerLookup && m_peerLookup(system.driverCode, type, socketSwitch);
    m_outputGrid->SetItemText(row, 1, known ? FormatDriverPeer(system, type, socketSwitch) : QString());
    for (int col : {0, 1})
        if (CGridCellBase* cell = m_outputGrid->GetCell(row, col))
            cell->SetState(cell->GetState() | GVIS_READONLY);

    // The cell type is set before the cell is fetched, since the cast below is valid only for a
    // combo cell.
    m_outputGrid->SetCellType(row, kOutSettingColumn, &CGridCellCombo::Create);
    auto* combo = static_cast<CGridCellCombo*>(m_outputGrid->GetCell(row, kOutSettingColumn));
    QStringList texts;
    std::vector<uint32_t> data;
    for (int value : kOutSettingChoices)
    {
        texts << GetSettingText(value);
        data.push_back(uint32_t(value));
    }
    combo->SetOptions(texts, data);
    combo->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
    combo->SetFormat(kDriverCentred);
    combo->SetBackClr(SysColor(COLOR_BTNHIGHLIGHT));
    combo->SetText(GetSettingText(setting.outputSetting));
    // Comes after the plain background is set, because it overrides that colour when the coloured
    // style is in use.
    ColourSettingCell(row);

    m_outputGrid->SetCellType(row, kOutNodeColumn, &CGridCellCombo::Create);
    auto* node = static_cast<CGridCellCombo*>(m_outputGrid->GetCell(row, kOutNodeColumn));
    node->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
    node->SetFormat(kDriverCentred);
    // Only a system that already has a node can be given another one. Node 0 leaves the list
    // empty, the cell grey and read-only.
    if (setting.outputNode != 0)
    {
        QStringList names;
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < m_nodeIds.size(); ++i)
        {
            names << QString::fromStdString(m_nodeNames[i]);
            ids.push_back(uint32_t(m_nodeIds[i]));
        }
        node->SetOptions(names, ids);
        node->SetBackClr(SysColor(COLOR_BTNHIGHLIGHT));
        node->SetState(node->GetState() & ~GVIS_READONLY);
        node->SetText(NodeName(setting.outputNode));
    }
    else
    {
        node->SetOptions({}, {});
        node->SetBackClr(SysColor(COLOR_BTNFACE));
        node->SetState(node->GetState() | GVIS_READONLY);
        node->SetText(QString());
    }
}

// Colours apply to style 1 only; otherwise the background from SetDriverRow remains. Redundancy
// based is green when the output would run, that is with no active redundancy driver or as master,
// and amber when redundancy is active and this system is slave.
void CDiaOutputDriverSettings::ColourSettingCell(int row)
{
    CGridCellBase* cell = m_outputGrid->GetCell(row, kOutSettingColumn);
    if (!cell || m_uiStyle != 1)
        return;
    switch (m_rows[size_t(row - 1)].outputSetting)
    {
    case Rux::App::kOutputEnabled: cell->SetBackClr(DriverRgb(210, 255, 210)); break;
    case Rux::App::kOutputDisabled: cell->SetBackClr(DriverRgb(255, 210, 210)); break;
    case Rux::App::kOutputRedundancyBased:
        cell->SetBackClr(m_redundancyActive && !m_master ? DriverRgb(255, 230, 172) : DriverRgb(210, 255, 210));
        break;
    default: cell->SetBackClr(DriverRgb(255, 255, 255)); break;
    }
}

// Clears just the one bit, so that read-only and other cell states survive.
void CDiaOutputDriverSettings::ClearModified(CGridCtrl* grid)
{
    for (int row = 0; row < grid->GetRowCount(); ++row)
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            if (CGridCellBase* cell = grid->GetCell(row, col))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

bool CDiaOutputDriverSettings::IsModified(CGridCtrl* grid, int row, int col) const
{
    const CGridCellBase* cell = grid->GetCell(row, col);
    return cell && (cell->GetState() & GVIS_MODIFIED);
}

// Turns each marked cell's text back into a value and writes it to the rows of the systems that
// share the driver. The edited row gets its new value by the same path, so its own id has to be in
// the sharing set; otherwise the loop at the end puts the old text back.
void CDiaOutputDriverSettings::PropagateSettings()
{
    for (size_t r = 0; r < m_rows.size(); ++r)
    {
        const int row = int(r) + 1;
        if (!IsModified(m_outputGrid, row, kOutSettingColumn))
            continue;
        const QString text = m_outputGrid->GetItemText(row, kOutSettingColumn);
        // Stays -1 when the text matches none of the offered choices.
        int value = -1;
        for (int choice : kOutSettingChoices)
            if (GetSettingText(choice) == text)
                value = choice;
        std::set<int> sharing;
        Rux::Worker::GetSharingSystems(m_driverList, m_rows[r].systemId, sharing, true);
        for (int id : sharing)
            for (sOutputSetting& other : m_rows)
                if (other.systemId == id)
                {
                    other.outputSetting = value;
                    // One row is updated per shared id, the first that carries it.
                    break;
                }
    }
    // All rows are rewritten, since sharing systems changed without their own cells being edited.
    for (size_t r = 0; r < m_rows.size(); ++r)
    {
        m_outputGrid->SetItemText(int(r) + 1, kOutSettingColumn, GetSettingText(m_rows[r].outputSetting));
        ColourSettingCell(int(r) + 1);
    }
}

// Works like PropagateSettings, but finds the node by name: with ids 4 and 7 named "Bridge" and
// "Survey", choosing "Survey" stores 7. An unmatched text stores 0, and of two nodes with the same
// name the first is taken.
void CDiaOutputDriverSettings::PropagateNodes()
{
    for (size_t r = 0; r < m_rows.size(); ++r)
    {
        const int row = int(r) + 1;
        if (!IsModified(m_outputGrid, row, kOutNodeColumn))
            continue;
        const QString text = m_outputGrid->GetItemText(row, kOutNodeColumn);
        int node = 0;
        for (size_t i = 0; i < m_nodeNames.size(); ++i)
            if (QString::fromStdString(m_nodeNames[i]) == text)
            {
                node = m_nodeIds[i];
                break;
            }
        std::set<int> sharing;
        Rux::Worker::GetSharingSystems(m_driverList, m_rows[r].systemId, sharing, true);
        for (int id : sharing)
            for (sOutputSetting& other : m_rows)
                if (other.systemId == id)
                {
                    other.outputNode = node;
                    break;
                }
    }
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].outputNode != 0)
            m_outputGrid->SetItemText(int(r) + 1, kOutNodeColumn, NodeName(m_rows[r].outputNode));
}

// Compares whole lists instead of noting that an edit took place, so setting a value back by hand
// disables Apply again.
void CDiaOutputDriverSettings::UpdateChanged()
{
    m_changed = m_rows != m_appliedRows;
    m_apply->setEnabled(m_changed);
}

void CDiaOutputDriverSettings::OnOutputEndEdit(int row, int col)
{
    // Edits reported for the header row or for no cell are ignored.
    if (row < 1 || col < 0)
        return;
    // Both passes find their work by the modified marks, so the marks may be cleared only after
    // them, and the comparison needs the rows in their final state.
    PropagateSettings();
    PropagateNodes();
    ClearModified(m_outputGrid);
    UpdateChanged();
    m_outputGrid->viewport()->update();
}

// Does from code what an operator's choice does. The mark is essential: without it the Propagate
// methods would skip the row and write the old text over the new one.
void CDiaOutputDriverSettings::ChooseOutputCell(int row, int col, const QString& text)
{
    m_outputGrid->SetItemText(row, col, text);
    if (CGridCellBase* cell = m_outputGrid->GetCell(row, col))
        cell->SetState(cell->GetState() | GVIS_MODIFIED);
    OnOutputEndEdit(row, col);
}

void CDiaOutputDriverSettings::OnApply()
{
    if (!m_changed)
        return;
    // The applier receives the complete list, not just the changed rows. Without an applier the
    // rows still become the new applied state.
    if (m_applier)
        m_applier->Apply(m_rows);
    m_apply->setEnabled(false);
    m_appliedRows = m_rows;
}

void CDiaOutputDriverSettings::OnOK()
{
    // Applies pending changes first; with none pending, OnApply returns at once and the dialog
    // simply closes.
    OnApply();
    accept();
}

// Builds one grid row per taskbar entry. m_taskbarRows is filled in the same loop, so that grid
// row r + 1 always belongs to m_taskbarRows[r], which the refresh and the edits depend on.
void CDiaOutputDriverSettings::FillTaskbarGrid()
{
    // The rest of the taskbar code looks columns up by kind in this list, so their order is
    // decided here.
    m_columnKinds = {kIconColumn, kNameColumn, kShowColumn};
    m_taskbarRows.clear();
    m_images.clear();
    m_taskbarGrid->SetRedraw(false);
    m_taskbarGrid->SetColumnCount(int(m_columnKinds.size()));
    m_taskbarGrid->SetRowCount(int(m_taskbarEntries.size()) + 1);
    m_taskbarGrid->SetFixedRowCount(1);
    m_taskbarGrid->SetFixedColumnCount(1);
    m_taskbarGrid->SetListMode(false);
    // The grid is given the address of the member list, which is filled row by row below and has
    // to live as long as the grid uses it.
    m_taskbarGrid->SetImageList(&m_images);
    int row = 1;
    for (const auto& [displayName, entry] : m_taskbarEntries)
    {
        m_taskbarRows.push_back(entry);
        const std::string& command = entry->commandLine;
        const std::string base = Rux::Worker::ProgramBaseName(command);
        // An entry without systems starts with an empty name; otherwise its first system supplies
        // the name.
        std::string driverName = entry->systems.empty() ? std::string() : DriverSystemName(entry->systems.front());
        // Other drivers may be started from the height-aiding driver's
        // program: only the one named by its program alone is that driver.
        const bool namedByProgram = displayName.find(' ') == std::string::npos;
        if (!base.empty() && namedByProgram && base == Rux::Worker::ProgramBaseName(m_taskbarNames.heightAiding))
            driverName = "Height Aiding QC Display";
        else if (!base.empty() && base == Rux::Worker::ProgramBaseName(m_taskbarNames.manualInput))
            driverName = "Manual Input Driver ";
        const size_t exe = command.find(".exe");
        // The 4 is the length of ".exe": in "DRV.exe 5" the match is at 3, so the first 7
        // characters, "DRV.exe", are kept. Without a match the whole command stays.
        const std::string program = exe == std::string::npos ? command : command.substr(0, exe + 4);
        // -1 stands for no image; the first icon added gets index 0, so rows without an icon take
        // no place in the list.
        int image = -1;
        if (const int number = DriverIconNumber(command))
        {
            m_images.push_back(DriverIconPixmap(number));
            image = int(m_images.size()) - 1;
        }
        for (size_t c = 0; c < m_columnKinds.size(); ++c)
        {
            const int col = int(c);
            switch (m_columnKinds[c])
            {
            case kIconColumn: m_taskbarGrid->SetItemImage(row, col, image); break;
            case kNameColumn: m_taskbarGrid->SetItemText(row, col, QString::fromStdString(driverName)); break;
            case kShowColumn:
                m_taskbarGrid->SetCellType(row, col, &CGridCellCheck::Create);
                static_cast<CGridCellCheck*>(m_taskbarGrid->GetCell(row, col))->SetToggleEnabled(true);
                m_taskbarGrid->SetItemText(row, col, entry->showInTaskbar ? "yes" : "no");
                break;
            case kExeColumn: m_taskbarGrid->SetItemText(row, col, QString::fromStdString(program)); break;
            case kIdColumn:
                m_taskbarGrid->SetItemText(row, col,
                                           QString::number(entry->systems.empty() ? 0 : entry->systems.front().id));
                break;
            }
            if (CGridCellBase* cell = m_taskbarGrid->GetCell(row, col))
            {
                // Keeps the index into m_taskbarRows with the cell, one less than the grid row
                // because of the header.
                cell->SetItemData(uint32_t(row - 1));
                if (m_columnKinds[c] == kIconColumn || m_columnKinds[c] == kShowColumn)
                    cell->SetFormat(kDriverCentred);
            }
        }
        ++row;
    }
    m_taskbarGrid->SetRedraw(true);
    for (size_t c = 0; c < m_columnKinds.size(); ++c)
    {
        const char* header = "";
        switch (m_columnKinds[c])
        {
        case kShowColumn: header = "Show in Taskbar"; break;
        case kNameColumn: header = "Driver"; break;
        case kExeColumn: header = "Exe"; break;
        case kIdColumn: header = "Id"; break;
        default: break;
        }
        m_taskbarGrid->SetItemText(0, int(c), header);
    }
    FitTaskbarColumns();
}

void CDiaOutputDriverSettings::FitOutputColumns()
{
    // The system names fit; the other columns share the rest of the width.
    for (int col = 0; col < m_outputGrid->GetColumnCount(); ++col)
        m_outputGrid->AutoSizeColumn(col);
    m_outputGrid->ExpandColumnsToFit();
}

void CDiaOutputDriverSettings::FitTaskbarColumns()
{
    if (m_taskbarGrid->GetColumnCount() == 0)
        return;
    for (int col = 0; col < m_taskbarGrid->GetColumnCount(); ++col)
        m_taskbarGrid->AutoSizeColumn(col);
    m_taskbarGrid->ExpandColumnsToFit();
}

// Sets ticks and colours from the entries, discarding what the cells held, and then clears the
// marks. Edits must therefore be collected before this is called.
void CDiaOutputDriverSettings::RefreshTaskbarStates()
{
    for (size_t r = 0; r < m_taskbarRows.size(); ++r)
        for (size_t c = 0; c < m_columnKinds.size(); ++c)
        {
            CGridCellBase* cell = m_taskbarGrid->GetCell(int(r) + 1, int(c));
            if (!cell)
                continue;
            if (m_columnKinds[c] == kShowColumn)
            {
                const bool shown = m_taskbarRows[r]->showInTaskbar;
                static_cast<CGridCellCheck*>(cell)->SetCheck(shown);
                cell->SetTextClr(shown ? DriverRgb(0, 128, 0) : DriverRgb(128, 0, 0));
            }
            else if (m_columnKinds[c] != kIconColumn)
            {
                cell->SetState(cell->GetState() | GVIS_READONLY);
                cell->SetTextClr(SysColor(COLOR_WINDOWTEXT));
            }
        }
    m_taskbarGrid->ClearSelection();
    ClearModified(m_taskbarGrid);
}

// Scans the whole grid for marked check cells and acts on those whose tick differs from the entry,
// so a box toggled twice causes nothing.
void CDiaOutputDriverSettings::ApplyTaskbarEdits()
{
    bool any = false;
    for (size_t r = 0; r < m_taskbarRows.size(); ++r)
        for (size_t c = 0; c < m_columnKinds.size(); ++c)
        {
            if (m_columnKinds[c] != kShowColumn || !IsModified(m_taskbarGrid, int(r) + 1, int(c)))
                continue;
            auto* cell = static_cast<CGridCellCheck*>(m_taskbarGrid->GetCell(int(r) + 1, int(c)));
            const bool checked = cell->GetCheck();
            if (checked == m_taskbarRows[r]->showInTaskbar)
                continue;
            // A writer, when set, takes the place of the direct write. It has to update the
            // entry's showInTaskbar itself, because the refresh below reads that flag back into
            // the tick.
            if (m_taskbarWriter)
                m_taskbarWriter(m_taskbarRows[r], checked);
            else
                m_taskbarRows[r]->showInTaskbar = checked;
            cell->SetText(checked ? "yes" : "no");
            any = true;
        }
    if (!any)
        return;
    RefreshTaskbarStates();
    m_changed = true;
    // The applier gets m_rows here as well, so output settings still waiting for Apply go out with
    // the taskbar change; that is why the button is disabled and the applied state moved forward.
    if (m_applier)
        m_applier->Apply(m_rows);
    m_apply->setEnabled(false);
    m_appliedRows = m_rows;
}

// The cell position serves only to reject an edit without a cell; the changed boxes are found by
// their marks.
void CDiaOutputDriverSettings::OnTaskbarEndEdit(int row, int col)
{
    if (row == -1 || col == -1)
        return;
    ApplyTaskbarEdits();
}

// Flips a driver's box from code, marking it as an edit would, since unmarked cells are passed
// over. Row counts from 1, as the header row has no check cell.
void CDiaOutputDriverSettings::ToggleTaskbarCell(int row)
{
    for (size_t c = 0; c < m_columnKinds.size(); ++c)
        if (m_columnKinds[c] == kShowColumn)
        {
            auto* cell = static_cast<CGridCellCheck*>(m_taskbarGrid->GetCell(row, int(c)));
            if (!cell)
                return;
            cell->SetCheck(!cell->GetCheck());
            cell->SetState(cell->GetState() | GVIS_MODIFIED);
            OnTaskbarEndEdit(row, int(c));
            return;
        }
}

void CDiaOutputDriverSettings::SetPage(int page)
{
    s_page = page;
    ShowPage();
}

void CDiaOutputDriverSettings::ShowPage()
{
    // A page that is chosen but not available leaves both tables hidden.
    const bool output = m_bOutputPageAvailable && s_page == 0;
    const bool taskbar = m_bTaskbarPageAvailable && s_page == 1;
    m_outputGrid->setVisible(output);
    m_redundancyNote->setVisible(output);
    m_taskbarGrid->setVisible(taskbar);
    m_taskbarNote->setVisible(taskbar);
    // Set on each call because a click toggles a checkable button by itself: clicking the page
    // already shown would otherwise leave its button unpressed.
    m_outputPage->setChecked(output);
    m_taskbarPage->setChecked(taskbar);
    m_outputPage->setEnabled(m_bOutputPageAvailable);
    m_taskbarPage->setEnabled(m_bTaskbarPageAvailable);
}

void CDiaOutputDriverSettings::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    // Before OnInitDialog the layout has no recorded controls and the grids are not filled, so
    // there is nothing to arrange.
    if (!m_initialised)
        return;
    // The controls are moved first, because the columns are then fitted to the grids' new width.
    m_layout.Apply(event->size());
    FitOutputColumns();
    FitTaskbarColumns();
}
