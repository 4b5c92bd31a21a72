/*
 * Lets the user edit the log file layouts of a session, with a grid of layouts on top and the
 * output properties of the selected one below. The layouts belong to the dialog, which loads them
 * and watches for changes; the page edits that shared list in place and marks a changed layout as
 * modified. Cell edits are read back into the list when editing ends, and the grids are then
 * refilled from it. The index of the selected layout ties the two grids together: filling the
 * upper grid selects its row, and that selection decides what the lower grid shows.
 */
#include "Core/setup/session/ui/SessionStorageLogFile.h"

#include "Core/app/RecordingNames.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/ascii/output/TaboluHeader.h"
#include "libraries/ascii/output/TaboluItem.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/qt/GenericEditor.h"
#include "platform/win32/MessageBox.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTimerEvent>
#include <QUrl>

#include <filesystem>
#include <map>
#include <set>

namespace Rux::SessionSetup
{
namespace
{
constexpr std::uint32_t kRecording = 0x2; // output flag: written while recording
constexpr std::uint32_t kEventing = 0x10; // output flag: started and stopped by eventing
// This bit and the next have no row of their own on the page. They travel to the format specifier
// editor as option3 and option5 and are written back from its answer.
constexpr std::uint32_t kOption3 = 0x8;
constexpr std::uint32_t kOption5 = 0x20;
// Text colour for a system that is missing or below 1, and for a stored update rate of 0 or less.
constexpr GridColour kLogRed = 0x0000FF;

// Turns the two parallel vectors that a CQOutput fill function delivers into one list of text and
// value pairs.
ChoiceList LogChoices(void (*fill)(std::vector<CString>&, std::vector<uint32_t>&))
{
    std::vector<CString> texts;
    std::vector<uint32_t> values;
    fill(texts, values);
    ChoiceList list;
    // Stops at the shorter vector, so a text without a value, or a value without a text, is
    // dropped instead of read out of bounds.
    for (size_t i = 0; i < texts.size() && i < values.size(); ++i)
        list.push_back({texts[i].GetString(), int(values[i])});
    return list;
}

// Builds the tooltip text of the "Log File:" caption from the specifiers listed here. A specifier
// added to this list appears in the help, but that alone does not make the editor accept it.
std::string LogSpecifierHelp()
{
    using namespace Rux::FormatSpecifier;
    // The set receives the address of this object. Being static, it is created on the first call
    // and stays valid for later ones.
    static const Rux::App::CRecordingNameSource source;
    const FormatSpecifierSet::List list{std::make_shared<ProjectName>(), std::make_shared<StorageDatabaseFileName>(),
                                        std::make_shared<LineName>(),    std::make_shared<JobNumber>(),
                                        std::make_shared<XmlFileName>(), std::make_shared<DayNumber>(),
                                        std::make_shared<MonthNumber>(), std::make_shared<YearNumberNoCentury>(),
                                        std::make_shared<JulianDay>()};
    return FormatSpecifierSet(list, &source).GetHelpText();
}

// An empty path counts as no folder. The error code overload makes an unreachable drive or a
// denied access return false instead of throwing.
bool IsFolder(const CString& path)
{
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::is_directory(path.GetString(), ec);
}
} // namespace

// Creates the controls, the fixed choice lists and the signal connections. The grids get their
// rows later, in OnInitDialog, because the layouts may not be loaded yet.
CSessionStorageLogFile::CSessionStorageLogFile(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    // The object names of the controls below are their numeric control ids as text, so a control
    // can be found by its id.
    setObjectName(QStringLiteral("CSessionStorageLogFile"));
    m_layoutsGroup = new QGroupBox(QStringLiteral("Layouts"), this);
    m_layoutsGroup->setObjectName(QString::number(IDC_GROUP_LAYOUTS));
    m_layouts = new QGridCtrl(this);
    m_layouts->setObjectName(QString::number(IDC_GRID_LAYOUTS));
    m_propertiesGroup = new QGroupBox(QStringLiteral("Properties"), this);
    m_propertiesGroup->setObjectName(QString::number(IDC_GROUP_PROPERTIES));
    m_properties = new QGridCtrl(this);
    m_properties->setObjectName(QString::number(IDC_GRID_PROPERTIES));
    m_properties->EnableCellTips(true);
    m_new = new QPushButton(QStringLiteral("New..."), this);
    m_new->setObjectName(QString::number(IDC_NEW));
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_edit->setObjectName(QString::number(IDC_EDIT));
    m_openFolder = new QPushButton(QStringLiteral("Open Log Folder..."), this);
    m_openFolder->setObjectName(QString::number(IDC_OPEN_FOLDER));
    // The values 1, 2 and 3 are not stored in the layout. FillPropertyRows derives them from the
    // recording and eventing flags, and ReadPropertyRows turns them back into flags, so all three
    // places must agree.
    m_when = {{"Always", 1}, {"Recording", 2}, {"Started/Stopped by Eventing System", 3}};
    m_transfer = LogChoices(&CQOutput::FillAfterLoggingList);
    m_trigger = LogChoices(&CQOutput::FillTriggerListWithEvent);
    m_whenChoices.Assign(m_when);
    m_transferChoices.Assign(m_transfer);
    m_triggerChoices.Assign(m_trigger);
    connect(m_new, &QPushButton::clicked, this, &CSessionStorageLogFile::OnNewLayout);
    connect(m_edit, &QPushButton::clicked, this, &CSessionStorageLogFile::OnEditLayout);
    connect(m_openFolder, &QPushButton::clicked, this, &CSessionStorageLogFile::OnOpenLogFolder);
    connect(m_layouts, &CGridCtrl::cellClicked, this, [this](int row, int) {
        if (row >= 0)
            OnLayoutSelected();
    });
    connect(m_layouts, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnLayoutsEndEdit(row, col); });
    connect(m_properties, &CGridCtrl::cellClicked, this, &CSessionStorageLogFile::OnPropertiesClick);
    // The signal does not say which values changed; ReadPropertyRows finds out from the modified
    // marks of the cells.
    connect(m_properties, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) {
        if (row >= 0 && col >= 0)
            ReadPropertyRows();
    });
    for (QGridCtrl* grid : {m_layouts, m_properties})
    {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in coordinates of the grid widget, while the cell lookup is given
        // viewport coordinates, hence the mapping. A click beside the cells is passed on as row
        // and column -1.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
            int row = -1, col = -1;
            if (!grid->CellFromPoint(grid->viewport()->mapFrom(grid, pos), row, col))
                row = col = -1;
            if (grid == m_layouts)
                OnLayoutsRClick(row, col);
            else
                OnPropertiesRClick(row, col);
        });
    }
    // Trash, file manager and folder selection are held as replaceable functions, so the page can
    // be driven without touching the desktop.
    m_moveToTrash = [](const QString& path) { return QFile::moveToTrash(path); };
    m_explore = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    // A file dialog service set on the dialog takes precedence over the global one. It is looked
    // up on each call, so one that is set after construction is still used.
    m_browseFolder = [this](CString& folder, const CString& title) {
        IFileDialogService* service =
            Dialog().m_fileDialogs ? Dialog().m_fileDialogs : Rux::GetFileDialogService().get();
        return service->BrowseForFolder(folder, title, this, false);
    };
}

CSessionStorageLogFile::~CSessionStorageLogFile() = default;

// Gives the dialog's own list, not a copy, and null as long as none has been loaded. Callers have
// to test for null.
std::vector<std::unique_ptr<CTaboluHeader>>* CSessionStorageLogFile::Layouts() const
{
    return Dialog().m_pAsciiHeaders;
}

// Returns null when there is no list or the index is outside it, for example -1 for "nothing
// selected". The pointer belongs to the list; fetch it again after LoadAsciiHeaders, as the
// handlers here do, instead of keeping it.
CTaboluHeader* CSessionStorageLogFile::SelectedLayout() const
{
    auto* layouts = Layouts();
    if (!layouts || m_selection < 0 || m_selection >= static_cast<int>(layouts->size()))
        return nullptr;
    return (*layouts)[size_t(m_selection)].get();
}

// Order matters here: the layouts must be loaded before the grid is built, and the grid must be
// filled, which sets its selection, before OnLayoutSelected reads that selection.
void CSessionStorageLogFile::OnInitDialog()
{
    m_specifierHelp = LogSpecifierHelp();
    CSetupPageHost& d = Dialog();
    // An existing list is kept, since it may hold edits that have not been saved yet.
    if (!d.m_pAsciiHeaders)
        d.LoadAsciiHeaders();
    // The watch is the dialog's; this page is the one it tells now.
    d.StartFolderWatch(this);
    BuildLayoutsGrid();
    FillLayoutsGrid();
    OnLayoutSelected();
    OnContentResized();
}

// Stacks the layouts group, the button row and the properties group. Buttons and properties have
// fixed heights in dialog units, and the layouts group takes the rest.
void CSessionStorageLogFile::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const sPageSections s(*this);
    const int inner = s.inner, pad = s.pad;
    const int buttonH = DialogUnitsToPixelsY(f, 14);
    const int buttonW = DialogUnitsToPixelsX(f, 70);
    const int propertiesH = DialogUnitsToPixelsY(f, 130);
    // The four pads are the ones above, between and below the three sections. With a height of
    // 600, properties 260, buttons 28 and a pad of 8, the layouts get 600 - 260 - 28 - 32 = 280
    // pixels. On a low page they keep 50 dialog units, and the lower sections then run past the
    // bottom edge.
    const int layoutsH = std::max(DialogUnitsToPixelsY(f, 50), height() - propertiesH - buttonH - 4 * pad);
    int top = pad;
    s.Place(*m_layoutsGroup, *m_layouts, top, layoutsH);
    top += layoutsH + pad;
    m_new->setGeometry(inner, top, buttonW, buttonH);
    m_edit->setGeometry(inner + buttonW + pad, top, buttonW, buttonH);
    m_openFolder->setGeometry(inner + 2 * (buttonW + pad), top, buttonW, buttonH);
    top += buttonH + pad;
    s.Place(*m_propertiesGroup, *m_properties, top, propertiesH);
    m_layouts->ExpandColumnsToFit();
    FitTwoColumns(*m_properties);
}

// Brings both grids in line with the list after it was reloaded or the selection index was changed
// from code. FillLayoutsGrid corrects an index that no longer fits before the property rows look
// it up.
void CSessionStorageLogFile::Refresh()
{
    BuildLayoutsGrid();
    FillLayoutsGrid();
    BuildPropertyRows();
    FillPropertyRows();
    OnLayoutSelected();
}

// Creates one header row and one row per layout, without contents. A missing list gives just the
// header.
void CSessionStorageLogFile::BuildLayoutsGrid()
{
    auto* layouts = Layouts();
    const int count = layouts ? static_cast<int>(layouts->size()) : 0;
    QGridCtrl& g = *m_layouts;
    // Grid row r shows layout r - 1, because row 0 holds the headers.
    g.InitGrid(count + 1, 4, 1, 0, nullptr, true);
    const char* const headers[] = {"Enabled", "Layout Name", "XML Filename", "Trigger"};
    for (int c = 0; c < 4; ++c)
        g.SetCellDef({0, c, GCD_LABEL, headers[c], 0x820});
    for (int row = 1; row <= count; ++row)
    {
        g.SetCellDef({row, 0, GCD_CHECK, QString()});
        for (int c = 1; c < 4; ++c)
            g.SetCellDef({row, c, GCD_LABEL | GCD_INFO, QString()});
        // Each cell carries the index of its layout. FillLayoutsGrid and OnLayoutsEndEdit find the
        // layout through this number and not through the row position.
        for (int c = 0; c < 4; ++c)
            if (CGridCellBase* cell = g.GetCell(row, c))
                cell->SetItemData(static_cast<std::uint32_t>(row - 1));
    }
    g.ExpandColumnsToFit();
}

// Writes the layouts into the existing rows and then restores the selection. It adds no rows, so
// BuildLayoutsGrid has to run first when the number of layouts has changed.
void CSessionStorageLogFile::FillLayoutsGrid()
{
    auto* layouts = Layouts();
    if (!layouts)
        return;
    QGridCtrl& g = *m_layouts;
    for (int row = 1; row < g.GetRowCount(); ++row)
    {
        const int index = static_cast<int>(g.GetCell(row, 0)->GetItemData());
        // The rows may stem from a longer list than the present one; such rows are left as they
        // are.
        if (index >= static_cast<int>(layouts->size()))
            continue;
        const CTaboluHeader& h = *(*layouts)[size_t(index)];
        const std::uint32_t flags = h.m_output.m_flags;
        const bool enabled = (flags & CQOutput::kEnabled) != 0;
        SetCellCheck(g, row, 0, enabled);
        // The text beside the check box combines both facts, for example "yes (rec)" for an
        // enabled layout that is written while recording. If both flags are set, recording is the
        // one shown here.
        QString state = enabled ? QStringLiteral("yes") : QStringLiteral("no");
        if (flags & kRecording)
            state += QStringLiteral(" (rec)");
        else if (flags & kEventing)
            state += QStringLiteral(" (eventing)");
        g.SetItemText(row, 0, state);
        // Bit 0 of m_readonly marks a write-protected layout, shown with a star after its name.
        g.SetItemText(row, 1, Q8(h.m_name.GetString()) + ((h.m_readonly & 1) ? QStringLiteral("*") : QString()));
        g.SetItemText(row, 2, Q8(GetFileNameFromPath(h.m_filePath).GetString()));
        g.SetItemText(row, 3, Q8(CQOutput::GetTriggerListText(h.m_output.m_trigger).GetString()));
        for (int c = 1; c < 4; ++c)
            if (CGridCellBase* cell = g.GetCell(row, c))
            {
                cell->SetBackClr(g.GetSysColor(enabled ? COLOR_INFOBK : COLOR_BTNFACE));
                cell->SetTextClr(g.GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            }
    }
    g.ExpandColumnsToFit();
    // Filling is not editing: without this, the values just written could pass for user input.
    ClearModified(g);
    const int count = static_cast<int>(layouts->size());
    // Keeps the index inside the list. With 3 layouts left, an index of 3 becomes 2, and -1
    // becomes 0. With an empty list it ends at -1 and no row is selected.
    if (m_selection >= count)
        m_selection = count - 1;
    if (m_selection < 0 && count > 0)
        m_selection = 0;
    if (m_selection >= 0)
    {
        g.SetSelectedRange(m_selection + 1, 0, m_selection + 1, 3);
        g.SetFocusCell(m_selection + 1, 0);
    }
}

// Takes the selected layout from the grid's selection and shows its properties. Code that wants
// another layout selected must therefore set the grid's selection too, which FillLayoutsGrid does
// from m_selection.
void CSessionStorageLogFile::OnLayoutSelected()
{
    int minRow, minCol, maxRow, maxCol;
    m_layouts->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    // Exactly one selected row below the header counts. A range over several rows, the header or
    // no selection gives -1, which empties the properties and disables "Edit...".
    m_selection = minRow >= 1 && minRow == maxRow ? minRow - 1 : -1;
    BuildPropertyRows();
    FillPropertyRows();
    m_edit->setEnabled(m_selection >= 0);
}

// Transfers the check boxes to the enabled flags. It compares every row with its layout, so the
// edited row and column serve just to reject a call without a cell.
void CSessionStorageLogFile::OnLayoutsEndEdit(int row, int col)
{
    auto* layouts = Layouts();
    if (row < 0 || col < 0 || !layouts)
        return;
    bool changed = false;
    for (int r = 1; r < m_layouts->GetRowCount(); ++r)
    {
        const int index = static_cast<int>(m_layouts->GetCell(r, 0)->GetItemData());
        CTaboluHeader& h = *(*layouts)[size_t(index)];
        const bool checked = GetCellCheck(*m_layouts, r, 0);
        if (checked == ((h.m_output.m_flags & CQOutput::kEnabled) != 0))
            continue;
        // Changes the enabled bit alone; the recording, eventing and option bits in the same word
        // must survive.
        h.m_output.m_flags = checked ? (h.m_output.m_flags | CQOutput::kEnabled)
                                     : (h.m_output.m_flags & ~std::uint32_t(CQOutput::kEnabled));
        h.m_modified = 1;
        // The layout that was switched becomes the selected one. FillLayoutsGrid moves the grid's
        // selection there before OnLayoutSelected reads it.
        m_selection = index;
        changed = true;
    }
    if (changed)
        FillLayoutsGrid();
    OnLayoutSelected();
}

// Lists the systems that the items of the layout's XML file refer to, after a "[not selected]"
// entry with the value 0. If the file cannot be loaded, that entry is the whole list.
ChoiceList CSessionStorageLogFile::GetSystemOptions(const CTaboluHeader& layout) const
{
    ChoiceList list{{"[not selected]", 0}};
    CTaboluXml xml;
    if (!xml.Load(layout.m_filePath, 3))
        return list;
    // The set removes duplicates and sorts by id: items with the ids 5, 3, 5 and 0 give the
    // choices 3 and 5.
    std::set<int> ids;
    for (const auto& item : xml.m_items)
        for (int k : {CTaboluItem::kSysId1, CTaboluItem::kSysId2})
            if (item->m_ids[size_t(k)] > 0)
                ids.insert(item->m_ids[size_t(k)]);
    const CSysDefList* systems = Dialog().Links().systems;
    for (int id : ids)
    {
        const sSysDef* s = systems ? systems->FindById(id) : nullptr;
        // The name is a fixed-size array that may be filled to its last byte, so its length is
        // limited by the array size. An id without a definition stays selectable as "[unknown]".
        list.push_back({s ? std::string(s->name, strnlen(s->name, sizeof s->name)) : std::string("[unknown]"), id});
    }
    return list;
}

// Defines the cells and choice lists of the lower grid for the selected layout; the values follow
// in FillPropertyRows. It has to run again whenever the selection or the trigger changes, because
// the system list depends on the layout and the rate list on the trigger.
void CSessionStorageLogFile::BuildPropertyRows()
{
    QGridCtrl& g = *m_properties;
    g.InitGrid(kPropRowCount, 2, 0, 1, nullptr, true);
    const CTaboluHeader* layout = SelectedLayout();
    m_propertiesGroup->setTitle(
        QStringLiteral("%1 Properties").arg(layout ? Q8(layout->m_name.GetString()) : QString()));
    static const char* const kCaptions[kPropRowCount] = {
        "Folder:",  "Log File:", "When:",        "Transfer Method:", "Transfer Folder:",
        "Trigger:", "System:",   "Update Rate:", "Events:"};
    for (int row = 0; row < kPropRowCount; ++row)
    {
        CGridCellBase* caption = g.SetCellDef({row, 0, GCD_CAPTION | GCD_HEADER_INFO, kCaptions[row]});
        const char* tip = row == kPropWhen             ? "Always\nRecording\nEventing System Action\n"
                          : row == kPropTransferMethod ? "After Stop logging the file may be copied or move to "
                                                         "another location"
                          : row == kPropTransferFolder ? "Select the destination location where the log file should "
                                                         "be copied or moved to"
                                                       : nullptr;
        // The log file caption has no fixed tip and shows the specifier help instead, which
        // OnInitDialog must have set before.
        if (caption && (tip || row == kPropLogFile))
        {
            caption->SetTooltip(tip ? QString::fromUtf8(tip) : Q8(m_specifierHelp),
                                QPoint(-16, -(ScrollBarRowHeight(g) + 3)));
            caption->EnableTooltip(true);
        }
        if (!layout)
            g.SetCellDef({row, 1, GCD_GREY | GCD_LABEL, QString()});
    }
    // Without a layout the captions stay visible beside grey, empty cells, and there are no
    // choices to prepare.
    if (!layout)
        return;
    m_systems = GetSystemOptions(*layout);
    m_systemChoices.Assign(m_systems);
    std::vector<CString> texts;
    std::vector<uint32_t> values;
    CQOutput::FillRateList(layout->m_output.m_updateRate, layout->m_output.m_trigger, texts, values);
    m_rates.clear();
    for (size_t i = 0; i < texts.size() && i < values.size(); ++i)
        m_rates.push_back({texts[i].GetString(), int(values[i])});
    m_rateChoices.Assign(m_rates);
    // In a read-only layout the lists are grey here and get the read-only state below. The cells
    // with a browse button are defined the same way in both cases.
    const std::uint32_t list = (layout->m_readonly & 1) ? GCD_COMBO | GCD_GREY : GCD_COMBO;
    g.SetCellDef({kPropFolder, 1, GCD_LABEL, QString()});
    g.SetCellDef({kPropLogFile, 1, GCD_EDIT | GCD_BROWSE, QString()});
    g.SetCellDef({kPropWhen, 1, list, QString(), 0, 0, -1, &m_whenChoices.texts, &m_whenChoices.data});
    g.SetCellDef(
        {kPropTransferMethod, 1, list, QString(), 0, 0, -1, &m_transferChoices.texts, &m_transferChoices.data});
    g.SetCellDef({kPropTransferFolder, 1, GCD_INFO | GCD_BROWSE, QString()});
    g.SetCellDef({kPropTrigger, 1, list, QString(), 0, 0, -1, &m_triggerChoices.texts, &m_triggerChoices.data});
    g.SetCellDef({kPropSystem, 1, list, QString(), 0, 0, -1, &m_systemChoices.texts, &m_systemChoices.data});
    g.SetCellDef({kPropUpdateRate, 1, list, QString(), 0, 0, -1, &m_rateChoices.texts, &m_rateChoices.data});
    g.SetCellDef({kPropEvents, 1, GCD_INFO | GCD_BROWSE, QString()});
    if (layout->m_readonly & 1)
        for (int row : {kPropWhen, kPropTransferMethod, kPropTrigger, kPropSystem, kPropUpdateRate})
            if (CGridCellBase* c = g.GetCell(row, 1))
                c->SetState(c->GetState() | GVIS_READONLY);
}

// Shows the values of the selected layout in the rows that BuildPropertyRows has defined, and
// hides the rows that do not apply to its transfer mode and trigger.
void CSessionStorageLogFile::FillPropertyRows()
{
    QGridCtrl& g = *m_properties;
    const CTaboluHeader* layout = SelectedLayout();
    if (!layout)
    {
        FitTwoColumns(g);
        return;
    }
    const CQOutput& o = layout->m_output;
    g.SetRedraw(false);
    const int h = ScrollBarRowHeight(g) + 1;
    for (int row = 0; row < kPropRowCount; ++row)
    {
        // A row is hidden by giving it the height 0, so the row numbers stay fixed. With trigger
        // 4, for example, the events row is shown while system and update rate are hidden; trigger
        // 2 shows system and update rate.
        bool shown = true;
        if (row == kPropTransferFolder)
            shown = o.m_transferMode != 0;
        else if (row == kPropSystem)
            shown = o.m_trigger == 2;
        else if (row == kPropUpdateRate)
            shown = o.m_trigger != 4;
        else if (row == kPropEvents)
            shown = o.m_trigger == 4;
        g.SetRowHeight(row, shown ? h : 0);
    }
    const GridColour text = g.GetSysColor(COLOR_WINDOWTEXT);
    g.SetItemText(kPropFolder, 1, Q8(o.m_folder.GetString()));
    g.SetItemText(kPropLogFile, 1, Q8(o.m_filename.GetString()));
    // Eventing is tested first, so it wins if both flags are set. ReadPropertyRows derives the
    // current value in the same order; otherwise an untouched cell could look changed.
    const int when = (o.m_flags & kEventing) ? 3 : (o.m_flags & kRecording) ? 2 : 1;
    g.SetItemText(kPropWhen, 1, Q8(ChoiceText(m_when, when)));
    g.SetItemText(kPropTransferMethod, 1, Q8(ChoiceText(m_transfer, o.m_transferMode)));
    // A folder that is set but cannot be reached keeps its path on display with a note, so the
    // user sees which one is meant.
    QString folder = QStringLiteral("[not selected]");
    if (!o.m_transferFolder.IsEmpty())
        folder = IsFolder(o.m_transferFolder)
                     ? Q8(o.m_transferFolder.GetString())
                     : QStringLiteral("%1 - [NOT ACCESSIBLE]").arg(Q8(o.m_transferFolder.GetString()));
    g.SetItemText(kPropTransferFolder, 1, folder);
    g.SetItemText(kPropTrigger, 1, Q8(ChoiceText(m_trigger, o.m_trigger)));
    const int system = o.m_sysIds.empty() ? 0 : o.m_sysIds.front();
    std::string systemText = ChoiceText(m_systems, system);
    // The stored id need not occur in the list, since that is built from the items of the XML
    // file.
    if (systemText.empty())
        systemText = "[unknown]";
    g.SetItemText(kPropSystem, 1, Q8(systemText));
    if (CGridCellBase* c = g.GetCell(kPropSystem, 1))
        c->SetTextClr(o.m_sysIds.empty() || system < 1 ? kLogRed : text);
    // A layout without a stored rate is shown with 1 in the normal colour; a stored rate of 0 or
    // less turns red.
    const int rate = o.m_updates.empty() ? 1 : o.m_updates.front();
    g.SetItemText(kPropUpdateRate, 1, Q8(ChoiceText(m_rates, rate)));
    if (CGridCellBase* c = g.GetCell(kPropUpdateRate, 1))
        c->SetTextClr(!o.m_updates.empty() && rate <= 0 ? kLogRed : text);
    g.SetItemText(kPropEvents, 1, Q8(o.GetEventText().GetString()));
    g.SetRedraw(true);
    FitTwoColumns(g);
    // Clears the modified marks, on which ReadPropertyRows relies to tell user input from values
    // written here.
    ClearModified(g);
}

// Takes over the cells the user has modified, and marks the layout as modified if a value really
// differs. All cells are read before any grid is refilled, because refilling overwrites the cells
// and clears their marks.
void CSessionStorageLogFile::ReadPropertyRows()
{
    CTaboluHeader* layout = SelectedLayout();
    if (!layout)
        return;
    CQOutput& o = layout->m_output;
    const QGridCtrl& g = *m_properties;
    bool changed = false, refill = false, rebuild = false;
    if (IsCellModified(g, kPropLogFile, 1))
    {
        std::string name = S8(g.GetItemText(kPropLogFile, 1));
        const std::string current = o.m_filename.GetString();
        const std::size_t dot = current.rfind('.');
        // A name typed without a dot gets the present extension: with "track.log" stored, "line7"
        // becomes "line7.log", while "line7.txt" is taken as typed.
        if (name.find('.') == std::string::npos && dot != std::string::npos)
            name += current.substr(dot);
        if (name != current)
        {
            o.m_filename = name.c_str();
            changed = refill = true;
        }
    }
    if (IsCellModified(g, kPropWhen, 1))
    {
        const int w = ChosenValue(g, kPropWhen, 1, m_when);
        const int current = (o.m_flags & kEventing) ? 3 : (o.m_flags & kRecording) ? 2 : 1;
        if (w != current)
        {
            // Both flags are cleared first, so at most one of them is set afterwards. The choice
            // "Always" is the state with neither.
            o.m_flags &= ~(kRecording | kEventing);
            if (w == 2)
                o.m_flags |= kRecording;
            else if (w == 3)
                o.m_flags |= kEventing;
            changed = refill = true;
        }
    }
    if (IsCellModified(g, kPropTransferMethod, 1))
    {
        const int m = ChosenValue(g, kPropTransferMethod, 1, m_transfer);
        if (m != o.m_transferMode)
        {
            o.m_transferMode = m;
            changed = refill = true;
        }
    }
    if (IsCellModified(g, kPropTrigger, 1))
    {
        const int t = ChosenValue(g, kPropTrigger, 1, m_trigger);
        if (t != o.m_trigger)
        {
            o.m_trigger = t;
            // The trigger decides which update rates are offered, so the rows must be rebuilt and
            // not just refilled.
            changed = refill = rebuild = true;
        }
    }
    if (IsCellModified(g, kPropSystem, 1))
    {
        const int id = ChosenValue(g, kPropSystem, 1, m_systems);
        if (o.m_sysIds.empty() || o.m_sysIds.front() != id)
        {
            // A negative choice is stored as 0, the value of "[not selected]". System and update
            // rate are kept as a pair at index 0: whichever is set first also creates the other,
            // here with a rate of 1.
            o.SetSystemId(0, std::max(0, id));
            if (o.m_updates.empty())
                o.SetUpdate(0, 1);
            changed = true;
        }
    }
    if (IsCellModified(g, kPropUpdateRate, 1))
    {
        const int rate = ChosenValue(g, kPropUpdateRate, 1, m_rates);
        if (o.m_updates.empty() || o.m_updates.front() != rate)
        {
            o.SetUpdate(0, std::max(0, rate));
            if (o.m_sysIds.empty())
                o.SetSystemId(0, 0);
            changed = true;
        }
    }
    if (changed)
        layout->m_modified = 1;
    if (refill)
        FillLayoutsGrid();
    if (rebuild)
        BuildPropertyRows();
    // Runs even when nothing has changed, which restores the displayed text and clears the
    // modified marks.
    FillPropertyRows();
}

// Has the format specifier editor change one value: 7 stands for the path of the log file, 9 for
// the event number. Returns false if the editor was not confirmed or the event number stayed the
// same; a confirmed path counts as a change even if it is equal.
bool CSessionStorageLogFile::EditWithFormatSpecifier(CTaboluHeader& layout, int what)
{
    CQOutput& o = layout.m_output;
    sFormatSpecifierRequest request{};
    request.what = what;
    request.outputKind = 3;
    if (what == 7)
    {
        // Folder and file name are edited as one path and split again afterwards.
        SetRequestText(request.value, sizeof request.value,
                       std::string(o.m_folder.GetString()) + "/" + o.m_filename.GetString());
        SetRequestText(request.templatePath, sizeof request.templatePath, layout.m_filePath.GetString());
        request.option3 = (o.m_flags & kOption3) ? 1 : 0;
        request.option5 = (o.m_flags & kOption5) ? 1 : 0;
    }
    else
        SetRequestText(request.value, sizeof request.value, std::to_string(o.m_event));
    if (InvokeFormatSpecifier(&request) != 1)
        return false;
    const std::string value = GetRequestText(request.value, sizeof request.value);
    if (what == 7)
    {
        // Splits at the last slash of either kind: "D:/logs/a.log" gives the folder "D:/logs" and
        // the name "a.log". A value without a slash is all name and empties the folder.
        const std::size_t slash = value.find_last_of("/\\");
        o.m_filename = (slash == std::string::npos ? value : value.substr(slash + 1)).c_str();
        o.m_folder = (slash == std::string::npos ? std::string() : value.substr(0, slash)).c_str();
        // Replaces the two option bits with the editor's answer and leaves the other flags
        // untouched.
        o.m_flags = (o.m_flags & ~(kOption3 | kOption5)) | (request.option3 ? kOption3 : 0u) |
                    (request.option5 ? kOption5 : 0u);
    }
    else
    {
        const auto events = static_cast<std::uint32_t>(LeadingInteger(value));
        if (events == o.m_event)
            return false;
        o.m_event = events;
    }
    layout.m_modified = 1;
    return true;
}

// Handles the browse buttons of the value column. Clicks elsewhere in the grid, or without a
// selected layout, do nothing.
void CSessionStorageLogFile::OnPropertiesClick(int row, int col)
{
    CTaboluHeader* layout = SelectedLayout();
    if (!layout || col != 1 || ClickedButton(*m_properties, row, col) != 0)
        return;
    bool changed = false;
    if (row == kPropLogFile)
        changed = EditWithFormatSpecifier(*layout, 7);
    else if (row == kPropEvents)
        changed = EditWithFormatSpecifier(*layout, 9);
    else if (row == kPropTransferFolder)
    {
        // The folder selection starts at the present transfer folder, or at the project folder if
        // that one cannot be reached.
        CString folder = IsFolder(layout->m_output.m_transferFolder) ? layout->m_output.m_transferFolder
                                                                     : CProjectSettings::Instance().GetProjectFolder();
        if (m_browseFolder(folder, "Select folder for your transfer destination"))
        {
            layout->m_output.m_transferFolder = folder;
            changed = true;
        }
    }
    if (!changed)
        return;
    layout->m_modified = 1;
    FillLayoutsGrid();
    FillPropertyRows();
}

// Opens the selected layout in the generic editor and reloads the list when it returns. Without a
// selection the template path stays unset, which is how OnNewLayout uses it.
void CSessionStorageLogFile::OnEditLayout()
{
    CSetupPageHost& d = Dialog();
    CTaboluHeader* layout = SelectedLayout();
    sGenericEditorRequest request{};
    request.kind = 3;
    request.minusOne1344 = -1;
    request.minusOne1348 = -1;
    if (layout)
        SetRequestText(request.templatePath, sizeof request.templatePath, layout->m_filePath.GetString());
    const CProjectSettings& project = CProjectSettings::Instance();
    // Folder and file name are joined without a separator, so the folder text has to end with one.
    SetRequestText(request.database, sizeof request.database,
                   std::string(project.GetFolder(kProjectFolderDatabase, true).GetString()) +
                       GetFileNameFromPath(project.GetTemplateDatabase()).GetString());
    // The watch is paused while this page and the editor write layout files; otherwise these
    // changes could trigger a reload in the middle. Each path from here on must start it again.
    d.StopFolderWatch();
    // The editor is given the path and not the layout in memory, so pending edits have to be in
    // the file before it opens. The modified mark is cleared only after a successful save.
    if (layout && layout->m_modified)
    {
        CTaboluXml xml;
        if (xml.SaveHeader(*layout))
            layout->m_modified = 0;
        else
        {
            CString text;
            text.Format("Could not save to %s\n\nMake sure that the path and filename are correct and that the file "
                        "is not write-protected",
                        layout->m_filePath.GetString());
            if (d.m_boxes)
                d.m_boxes->Show({text.GetString(), std::string(), MB_OK | MB_ICONWARNING});
        }
    }
    InvokeGenericEditor(&request, window());
    d.LoadAsciiHeaders();
    d.StartFolderWatch(this);
    Refresh();
}

// Starts the editor with no layout selected, then selects the last one in the list. The index has
// to be set after OnEditLayout, whose own refresh selects the first layout when there is none. An
// empty list gives -1.
void CSessionStorageLogFile::OnNewLayout()
{
    m_selection = -1;
    OnEditLayout();
    auto* layouts = Layouts();
    m_selection = layouts ? static_cast<int>(layouts->size()) - 1 : -1;
    Refresh();
}

// Moves the layout's file to the trash and reloads the list, instead of removing the entry from
// the list itself. The folder watch is paused for this as in OnEditLayout.
void CSessionStorageLogFile::OnDeleteLayout()
{
    CTaboluHeader* layout = SelectedLayout();
    if (!layout)
        return;
    CSetupPageHost& d = Dialog();
    d.StopFolderWatch();
    m_moveToTrash(Q8(layout->m_filePath.GetString()));
    d.LoadAsciiHeaders();
    d.StartFolderWatch(this);
    Refresh();
}

// Opens the log folder of the selected layout, or the project's log file folder if none is
// selected.
void CSessionStorageLogFile::OnOpenLogFolder()
{
    const CTaboluHeader* layout = SelectedLayout();
    m_explore(layout ? Q8(layout->m_output.m_folder.GetString())
                     : Q8(CProjectSettings::Instance().GetFolder(kProjectFolderLogFiles, false).GetString()));
}

void CSessionStorageLogFile::OnLayoutsRClick(int row, int col)
{
    // The menu commands act on the selected layout, so the row under the cursor is selected first.
    // A click on the header or beside the cells leaves the selection as it is.
    if (row >= 1 && col >= 0)
    {
        m_layouts->SetSelectedRange(row, 0, row, m_layouts->GetColumnCount() - 1);
        m_layouts->SetFocusCell(row, col);
    }
    OnLayoutSelected();
    ShowContextMenu();
}

void CSessionStorageLogFile::OnPropertiesRClick(int row, int col)
{
    if (row > 0 && col > 0)
        m_properties->SetFocusCell(row, col);
    ShowContextMenu();
}

// Kept apart from showing the menu, so its entries can be examined without opening it. Each action
// carries its command id as data, and "Cancel" has an id that OnContextCommand ignores.
void CSessionStorageLogFile::BuildContextMenu(QMenu& menu) const
{
    const std::pair<unsigned, const char*> entries[] = {{ID_OPEN_LOG_FOLDER, "Open Log File Folder"},
                                                        {ID_EDIT_LAYOUT, "Edit Layout..."},
                                                        {ID_DELETE_LAYOUT, "Delete Layout..."},
                                                        {32963, "Cancel"}};
    for (const auto& [id, text] : entries)
    {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        if (id == ID_DELETE_LAYOUT)
            action->setEnabled(SelectedLayout() != nullptr);
    }
}

void CSessionStorageLogFile::ShowContextMenu()
{
    QMenu menu(this);
    BuildContextMenu(menu);
    // Stays 0 when the menu is closed without a choice, and OnContextCommand does nothing for 0. A
    // popup function set on the dialog replaces the real menu and returns the command itself.
    unsigned command = 0;
    if (Dialog().m_trackPopup)
        command = Dialog().m_trackPopup(menu);
    else if (const QAction* chosen = menu.exec(QCursor::pos()))
        command = chosen->data().toUInt();
    OnContextCommand(command);
}

void CSessionStorageLogFile::OnContextCommand(unsigned command)
{
    switch (command)
    {
    case ID_OPEN_LOG_FOLDER: OnOpenLogFolder(); break;
    case ID_EDIT_LAYOUT: OnEditLayout(); break;
    case ID_DELETE_LAYOUT: OnDeleteLayout(); break;
    default: break;
    }
}

// Reloads the layouts after a change in the watched folder and puts the modified ones back in
// place of their freshly loaded versions.
void CSessionStorageLogFile::ReloadLayouts()
{
    CSetupPageHost& d = Dialog();
    // Edits not yet saved outlive the reload; OK saves them.
    std::map<std::string, std::unique_ptr<CTaboluHeader>> kept;
    // Ownership moves into the map, which leaves null entries in the list, so nothing may go
    // through the list before it has been loaded again.
    if (auto* layouts = Layouts())
        for (auto& h : *layouts)
            if (h->m_modified)
                kept[h->m_filePath.GetString()] = std::move(h);
    d.LoadAsciiHeaders();
    // Layouts are matched by the exact text of their file path. A kept layout whose path is no
    // longer in the list is released with the map at the end.
    if (auto* layouts = Layouts())
        for (auto& h : *layouts)
            if (auto it = kept.find(h->m_filePath.GetString()); it != kept.end())
                h = std::move(it->second);
    Refresh();
}

// The folder watch started with this page as its target reports here through its timer id; other
// timers are ignored.
void CSessionStorageLogFile::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == kFolderChangeTimer)
        ReloadLayouts();
}
} // namespace Rux::SessionSetup
