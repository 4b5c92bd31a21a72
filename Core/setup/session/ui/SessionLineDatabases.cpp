/*
 * Lists the session's line databases in an upper grid and the points, lines and routes of the
 * selected one in a lower grid, and lets the operator add, remove, check, sort and inspect them.
 * Data flows from the session into m_mapContainers, then into the file grid, whose selected row
 * decides the columns and rows of the line grid. After a change of databases the steps must
 * therefore run in that order: containers, file header, file rows, line columns, line rows. Line
 * cells carry the session's line index as item data, which is how clicks and menu commands find
 * their line again.
 */
#include "Core/setup/session/ui/SessionLineDatabases.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/HistoryRows.h"
#include "Core/setup/session/ui/DiaSessionHistory.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/PlanningPageKit.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/core/Numeric.h"
#include "libraries/core/TextFile.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/MessageBox.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace Rux::SessionSetup
{
namespace
{
using LineDatabases::eLineDatabaseKind;
constexpr std::uint32_t kDbFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// These two flags share a column word with the low bits that choose visible columns, so changing
// one must leave the others as they are. They are far above the highest column bit, 16.
constexpr std::uint32_t kDbFit = 0x100000;
constexpr std::uint32_t kDbSortTips = 0x200000;
// This is 2.5 * 1024 * 1024. FillLineList shows the wait cursor for a container of this size or
// more.
constexpr std::int64_t kLargeDatabase = 2621440;

QString DbText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// The sign of a mode is the direction and its magnitude the key: 1 name, 2 number in the name, 3
// check state. Mode 0, unsorted, gives an empty text here, and FillLineList words that case
// itself.
const char* SortText(int mode)
{
    switch (mode)
    {
    case 1: return "(asc) on name";
    case 2: return "(asc) on number";
    case 3: return "on checked first";
    case -1: return "(desc) on name";
    case -2: return "(desc) on number";
    case -3: return "on unchecked first";
    default: return "";
    }
}
} // namespace

CSessionLineDatabases::~CSessionLineDatabases()
{
    // The host is still called here, so it has to outlive the page.
    Dialog().RefreshStorageNames();
}

CSessionLineDatabases::CSessionLineDatabases(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionLineDatabases"));
    m_title = new ::QLabel(QStringLiteral("Line Databases"), this);
    m_files = new QGridCtrl(this);
    m_files->setObjectName(QStringLiteral("1452"));
    m_lines = new QGridCtrl(this);
    m_lines->setObjectName(QStringLiteral("1454"));
    m_add = new QPushButton(QStringLiteral("Add..."), this);
    m_add->setObjectName(QStringLiteral("1186"));
    m_remove = new QPushButton(QStringLiteral("Remove..."), this);
    m_remove->setObjectName(QStringLiteral("1187"));
    connect(m_add, &QPushButton::clicked, this, [this]() { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this]() { OnRemove(); });
    // Row 0 is the header and column 0 the row number; clicks there do not count as choosing a
    // database.
    connect(m_files, &CGridCtrl::cellClicked, this, [this](int r, int c) {
        if (r >= 1 && c >= 1)
            OnFileListSelChanged();
    });
    connect(m_lines, &CGridCtrl::cellClicked, this, [this](int r, int c) { OnLineListClick(r, c); });
    connect(m_lines, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnLineListEndEdit(r, c); });
    for (QGridCtrl* grid : {m_files, m_lines})
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_files, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        int r = -1, c = -1;
        m_files->CellFromPoint(p, r, c);
        OnFileListRClick(r, c);
    });
    connect(m_lines, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        int r = -1, c = -1;
        m_lines->CellFromPoint(p, r, c);
        OnLineListRClick(r, c);
    });
    // OpenHistory calls this with the session indexes of the selected lines, and never with an
    // empty list.
    m_openHistory = [this](const std::vector<int>& lines) {
        CDiaSessionHistory history(Dialog(), nullptr);
        for (int index : lines)
            history.m_aLines.push_back({index, true});
        history.RunModal();
    };
}

// Returns a reference so that the menu commands change the stored settings in place. Without
// settings, the static word takes over; it is shared by all instances of the page and lasts until
// the program ends. Its start value 0x30001E has the bits 2, 4, 8 and 16 set, so file name, size,
// date and counts are shown but not the path, and the columns are fitted to the grid.
std::uint32_t& CSessionLineDatabases::FileColumnWord() const
{
    static std::uint32_t fallback = 0x30001E;
    return Dialog().Links().planningPageSettings ? Dialog().Links().planningPageSettings->nLineDbFileColumns : fallback;
}

std::uint32_t& CSessionLineDatabases::LineColumnWord() const
{
    static std::uint32_t fallback = 0x300003;
    return Dialog().Links().planningPageSettings ? Dialog().Links().planningPageSettings->nLineDbColumns : fallback;
}

void CSessionLineDatabases::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    // Taken once, when the page is set up. While it is set, the current line cannot be unchecked
    // here and the database it comes from cannot be removed.
    m_bLocked = d.Values().recording || d.Values().recordingPaused || d.Values().runMode == 1;
    BuildContainers();
    WriteFileListHeader();
    // The files come first because RebuildLineGrid and FillLineList ask the file grid for its
    // selected row. If the remembered path is no longer among the databases, the first one is
    // selected.
    FillFileList(d.LineDatabases().selected);
    RebuildLineGrid();
    FillLineList();
    OnContentResized();
}

void CSessionLineDatabases::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int m = DialogUnitsToPixelsX(f, 6);
    const int bw = DialogUnitsToPixelsX(f, 50), bh = DialogUnitsToPixelsY(f, 14);
    m_title->setGeometry(m, m, DialogUnitsToPixelsX(f, 100), bh);
    // Both buttons are placed from the right edge. With a margin of 10, a button width of 80 and a
    // page width of 500, this one spans 320 to 400 and the next 410 to 490, which leaves 10 at the
    // edge.
    m_add->setGeometry(width() - 2 * (bw + m), m, bw, bh);
    m_remove->setGeometry(width() - bw - m, m, bw, bh);
    const int filesTop = m + bh + m / 2, filesH = DialogUnitsToPixelsY(f, 70);
    // The lower bound of 0 keeps the size from going negative while the page is narrower than its
    // margins.
    m_files->setGeometry(m, filesTop, std::max(0, width() - 2 * m), filesH);
    const int linesTop = filesTop + filesH + m;
    m_lines->setGeometry(m, linesTop, std::max(0, width() - 2 * m), std::max(0, height() - linesTop - m));
    SizeFileColumns();
    SizeLineColumns();
}

void CSessionLineDatabases::BuildContainers()
{
    // Clearing comes before the test for a session, so that without one both grids end up empty
    // instead of showing old databases.
    m_mapContainers.clear();
    if (Dialog().Links().session)
        LineDatabases::BuildContainers(*Dialog().Links().session, m_mapContainers);
}

// Turns the column bits into a list of column kinds; a position in the list is the grid column and
// the value says what it shows. The word 0x1E gives {0, 2, 3, 4, 5, 6, 7}: the row number is
// always there, bit 1 for the path is off, and bit 16 alone brings the three count columns 5 to 7.
void CSessionLineDatabases::BuildFileColumns()
{
    const std::uint32_t bits = FileColumnWord();
    m_aFileColumns = {0};
    if (bits & 1)
        m_aFileColumns.push_back(1);
    if (bits & 2)
        m_aFileColumns.push_back(2);
    if (bits & 4)
        m_aFileColumns.push_back(3);
    if (bits & 8)
        m_aFileColumns.push_back(4);
    if (bits & 16)
        for (int k : {5, 6, 7})
            m_aFileColumns.push_back(k);
}

// Rebuilds the column list and the grid together, since FillFileList uses positions in that list
// as grid columns. The grid is left with its header alone, so FillFileList has to follow.
void CSessionLineDatabases::WriteFileListHeader()
{
    BuildFileColumns();
    m_files->InitGrid(1, static_cast<int>(m_aFileColumns.size()), 1, 1, &StateIcons(Dialog()), true);
    m_files->SetEditable(false);
    const char* headers[] = {"", "Path", "File name", "Size", "Date modified", "", "", ""};
    for (size_t c = 0; c < m_aFileColumns.size(); ++c)
    {
        const int kind = m_aFileColumns[c];
        // Headers are looked up by kind and not by position, because hidden columns shift the
        // positions.
        m_files->SetItemText(0, static_cast<int>(c), QString::fromUtf8(headers[kind]));
        CGridCellBase* cell = m_files->GetCell(0, static_cast<int>(c));
        cell->SetFormat(kDbFormat | DT_CENTER);
        // The count columns have no header text; kinds 5, 6 and 7 show images 0, 1 and 2 instead,
        // the same ones that head the points, lines and routes in the line grid.
        cell->SetImage(kind >= 5 ? kind - 5 : -1);
    }
}

// Writes one row for each container in map order and then selects the one whose path equals the
// given one, ignoring case. m_fileRows keeps the map keys in row order, so a grid row can be led
// back to its container. An empty or unknown path selects the first row.
void CSessionLineDatabases::FillFileList(const CString& select)
{
    m_files->SetRedraw(false);
    m_fileRows.clear();
    // Cutting the grid down to the header drops the old rows before new ones are appended one by
    // one.
    m_files->SetRowCount(1);
    int selectRow = -1;
    const GridColour info = m_files->GetSysColor(COLOR_INFOBK);
    for (const auto& [key, container] : m_mapContainers)
    {
        m_fileRows.push_back(key);
        const int row = static_cast<int>(m_fileRows.size());
        m_files->SetRowCount(row + 1);
        const CString path(container.path.c_str());
        if (selectRow < 0 && path.CompareNoCase(select) == 0)
            selectRow = row;
        for (size_t c = 0; c < m_aFileColumns.size(); ++c)
        {
            CString text;
            switch (m_aFileColumns[c])
            {
            case 0: text.Format("%d", row); break;
            case 1: text = GetFolderFromPath(path, true); break;
            case 2: text = GetFileNameFromPath(path); break;
            case 3:
                // A size of 0 is taken as not available, and the date column follows the same
                // test, so both show n/a together.
                text = container.size == 0 ? CString("n/a") : CString(FormatFileSize(container.size).c_str());
                break;
            case 4:
                if (container.size == 0)
                    text = "n/a";
                else
                {
                    const QDateTime t = QDateTime::fromSecsSinceEpoch(container.modified).toLocalTime();
                    text = (QLocale().toString(t.date(), QLocale::ShortFormat) + QStringLiteral(" ") +
                            t.time().toString(QStringLiteral("HH:mm:ss")))
                               .toUtf8()
                               .constData();
                }
                break;
            case 5: text.Format("%3d", static_cast<int>(container.points.size())); break;
            case 6: text.Format("%3d", static_cast<int>(container.lines.size())); break;
            default: text.Format("%3d", static_cast<int>(container.routes.size())); break;
            }
            CGridCellBase* cell = m_files->GetCell(row, static_cast<int>(c));
            cell->SetText(DbText(text));
            cell->SetFormat(kDbFormat | (m_aFileColumns[c] == 0 ? DT_CENTER : DT_LEFT));
            cell->SetState(cell->GetState() | GVIS_READONLY);
            if (m_aFileColumns[c] == 0)
            {
                cell->SetBackClr(info);
                // The row number cell holds the index into m_fileRows, one less than the grid row:
                // row 3 stores 2. GetSelectedContainer reads it from column 0, whichever columns
                // are shown.
                cell->SetItemData(static_cast<std::uint32_t>(row - 1));
            }
        }
    }
    m_files->SetRedraw(true);
    SizeFileColumns();
    if (!m_fileRows.empty())
    {
        const int r = selectRow > 0 ? selectRow : 1;
        m_files->SetFocusCell(r, 1);
        m_files->SetSelectedRange(r, 1, r, m_files->GetColumnCount() - 1);
    }
    m_files->update();
}

void CSessionLineDatabases::SizeFileColumns()
{
    if (m_files->GetRowCount() == 0 || m_files->GetColumnCount() == 0)
        return;
    for (int c = 0; c < m_files->GetColumnCount(); ++c)
        m_files->AutoSizeColumn(c);
    // With no rows below the header, the columns are stretched even when fitting is off.
    if (m_files->GetRowCount() == 1 || (FileColumnWord() & kDbFit))
        StretchColumns({m_files}, 1);
}

// Leads from the selected grid row through the item data of column 0 and m_fileRows to the
// container. Returns its path and, when out is given, copies the container into it. An empty path
// means that no single database is selected, and out is then left untouched.
CString CSessionLineDatabases::GetSelectedContainer(CContainer* out) const
{
    int r0 = -1, c0 = -1, r1 = -1, c1 = -1;
    m_files->GetSelectedRange(r0, c0, r1, c1);
    // A selection over several rows names no single database and counts as none.
    if (r0 < 1 || r0 != r1 || c0 < 0 || c1 < c0)
        return CString();
    const CGridCellBase* cell = m_files->GetCell(r0, 0);
    // A missing cell gives the largest index, which the range test below rejects like any other
    // index past the end.
    const std::uint32_t index = cell ? cell->GetItemData() : 0xFFFFFFFFu;
    if (index >= m_fileRows.size())
        return CString();
    const auto it = m_mapContainers.find(m_fileRows[index]);
    if (it == m_mapContainers.end())
        return CString();
    if (out)
        *out = it->second;
    return CString(it->second.path.c_str());
}

// Only kinds that the database holds get a column. With points and routes but no lines the list is
// {0, 1, 3}, so grid column 2 shows kind 3. A database without objects gets no columns at all, not
// even the row numbers.
void CSessionLineDatabases::BuildLineColumns()
{
    CContainer container;
    m_aLineColumns.clear();
    if (GetSelectedContainer(&container).IsEmpty())
        return;
    if (!container.points.empty())
        m_aLineColumns.push_back(1);
    if (!container.lines.empty())
        m_aLineColumns.push_back(2);
    if (!container.routes.empty())
        m_aLineColumns.push_back(3);
    if (!m_aLineColumns.empty())
        m_aLineColumns.insert(m_aLineColumns.begin(), 0);
}

// Must run whenever another database is selected or its contents change, because the columns
// depend on both. It leaves only the header, so FillLineList has to come after it.
void CSessionLineDatabases::RebuildLineGrid()
{
    BuildLineColumns();
    m_lines->InitGrid(1, static_cast<int>(m_aLineColumns.size()), 1, 1, &StateIcons(Dialog()), false);
    m_lines->EnableCellTips(true);
    WriteLineListHeader();
}

void CSessionLineDatabases::WriteLineListHeader()
{
    CContainer container;
    const CString path = GetSelectedContainer(&container);
    const bool area = LineDatabases::LineDatabaseKind(path.str()) == eLineDatabaseKind::Area;
    for (size_t c = 0; c < m_aLineColumns.size(); ++c)
    {
        CString text;
        int image = -1;
        switch (m_aLineColumns[c])
        {
        case 1:
            text.Format("Points (%d)", static_cast<int>(container.points.size()));
            image = 0;
            break;
        case 2:
            text.Format("Lines (%d)", static_cast<int>(container.lines.size()));
            image = 1;
            break;
        case 3:
            // In an area database the third list is headed as areas, with its own image, though
            // the objects still come from the container's routes.
            text.Format("%s (%d)", area ? "Areas" : "Routes", static_cast<int>(container.routes.size()));
            image = area ? 10 : 2;
            break;
        default: break;
        }
        m_lines->SetCellDef({0, static_cast<int>(c), GCD_HEADER_INFO, DbText(text)});
        m_lines->GetCell(0, static_cast<int>(c))->SetImage(image);
    }
    m_lines->update();
}

// Fills the line grid from the selected container, using the columns that RebuildLineGrid set up
// for the same container. The three kinds are sorted apart from each other, so cells in the same
// row have nothing to do with one another. It can be called alone when only the order or the
// current line has changed.
void CSessionLineDatabases::FillLineList()
{
    CSetupPageHost& d = Dialog();
    CContainer container;
    const CString path = GetSelectedContainer(&container);
    if (path.IsEmpty() || !d.Links().session)
        return;
    const CSurveyLine* current = d.Links().session->GetCurrentLine();
    // While locked, the database that holds the current line must stay, so its removal is barred
    // here, in the file menu and in OnRemove.
    m_remove->setEnabled(!(m_bLocked && current && current->GetFileName() == path.str()));
    QFont bold = m_lines->font();
    bold.setWeight(QFont::Bold);
    CWaitCursor wait(container.size >= kLargeDatabase);
    // Unsorted when the planning page's settings are not there; the array
    // outlives the fill, which reads the modes again for the headers' tips.
    static constexpr std::array<std::int32_t, 3> kUnsorted{};
    const std::int32_t* modes =
        d.Links().planningPageSettings ? d.Links().planningPageSettings->aLineDbSort : kUnsorted.data();
    const std::vector<CContainer::SurveyLine> lists[3] = {
        LineDatabases::SortContainerLines(container.points, modes[0]),
        LineDatabases::SortContainerLines(container.lines, modes[1]),
        LineDatabases::SortContainerLines(container.routes, modes[2])};
    const eLineDatabaseKind kind = LineDatabases::LineDatabaseKind(path.str());
    const GridColour background = m_lines->GetGridBkColor();
    m_lines->SetRedraw(false);
    // The longest list sets the number of rows. With 3 points, 7 lines and no routes there are 7
    // rows plus the header, and the points column is blank from row 4 on.
    size_t rows = 0;
    for (const auto& l : lists)
        rows = std::max(rows, l.size());
    m_lines->SetRowCount(static_cast<int>(rows) + 1);
    for (size_t r = 0; r < rows; ++r)
    {
        const int row = static_cast<int>(r) + 1;
        for (size_t c = 0; c < m_aLineColumns.size(); ++c)
        {
            const int col = static_cast<int>(c);
            const int k = m_aLineColumns[c];
            if (k == 0)
            {
                m_lines->SetCellDef({row, col, GCD_INFO | GCD_HEADER_INFO, QString::asprintf("%3d", row)});
                // This value marks a cell without a line. UpdateLineInfo and OpenHistory test for
                // it, and read as an int it is -1, which ApplyToSelectedCells skips.
                m_lines->GetCell(row, col)->SetItemData(0xFFFFFFFFu);
                continue;
            }
            const auto& list = lists[k - 1];
            if (r >= list.size())
            {
                m_lines->SetCellDef({row, col, GCD_INFO, QString()});
                CGridCellBase* cell = m_lines->GetCell(row, col);
                cell->SetBackClr(background);
                cell->SetItemData(0xFFFFFFFFu);
                continue;
            }
            const CContainer::SurveyLine& e = list[r];
            QString text = QString::fromStdString(e.line->GetLineName());
            // A route shows its number of sections after the name, so one with 4 sections reads
            // "Name (4)".
            if (k == 3)
                text = QStringLiteral("%1 (%2)").arg(text).arg(e.line->GetSections().size());
            std::uint32_t flags = GCD_INFO;
            const bool isCurrent = e.line == current;
            // Check boxes exist only for line planning databases. The current line gets none while
            // locked, so a click cannot uncheck it; area objects get an edit cell, and other kinds
            // plain information cells.
            if (kind == eLineDatabaseKind::LinePlanning)
                flags |= (m_bLocked && isCurrent) ? GCD_EDIT : GCD_CHECK;
            else if (kind == eLineDatabaseKind::Area)
                flags |= GCD_EDIT;
            sQGridCellDef def{row, col, flags, text};
            if (flags & GCD_CHECK)
                def.margin = 20;
            CGridCellBase* cell = m_lines->SetCellDef(def);
            // When SetCellDef hands back no cell, the one at this position is taken from the grid,
            // so the state and index below still reach it.
            if (!cell)
                cell = m_lines->GetCell(row, col);
            if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            {
                // The check shows the line's own show flag, and bold type marks the current line.
                // The bold is set only during a fill, so a change of the current line calls for a
                // new one.
                check->SetCheck(e.line->HasFlag(CSurveyLine::FlagShow));
                check->SetToggleEnabled(true);
                if (isCurrent)
                    check->SetFont(bold);
            }
            cell->SetState(cell->GetState() | GVIS_READONLY);
            // The index is the line's place in the session and not in the sorted list, so sorting
            // does not break the link from cell to line.
            cell->SetItemData(static_cast<std::uint32_t>(e.index));
        }
    }
    if (LineColumnWord() & kDbSortTips)
    {
        const char* prefixes[] = {"Points are sorted ", "Lines are sorted ", "Routes are sorted "};
        // The negative offset lifts the tip above its header by the width of a scroll bar plus
        // one: an extent of 16 gives -17.
        const int tipY = -(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
        for (size_t c = 0; c < m_aLineColumns.size(); ++c)
        {
            const int k = m_aLineColumns[c];
            if (k == 0)
                continue;
            const int mode = modes[k - 1];
            const QString tip = mode == 0 ? QStringLiteral("Column is not sorted")
                                          : QString::fromUtf8(prefixes[k - 1]) + QString::fromUtf8(SortText(mode));
            CGridCellBase* header = m_lines->GetCell(0, static_cast<int>(c));
            header->SetTooltip(tip, QPoint(-20, tipY));
            header->EnableTooltip(true);
        }
    }
    // OnLineListEndEdit takes a modified cell for one the operator has just toggled, so marks left
    // by the fill are wiped first.
    for (int r = 0; r < m_lines->GetRowCount(); ++r)
        for (int c = 0; c < m_lines->GetColumnCount(); ++c)
            if (CGridCellBase* cell = m_lines->GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    m_lines->SetRedraw(true);
    SizeLineColumns();
    m_lines->update();
}

void CSessionLineDatabases::SizeLineColumns()
{
    if (m_lines->GetRowCount() == 0 || m_lines->GetColumnCount() == 0)
        return;
    if (m_lines->GetRowCount() == 1 || (LineColumnWord() & kDbFit))
    {
        m_lines->AutoSizeColumn(0);
        StretchColumns({m_lines}, 1);
    }
    else
        for (int c = 0; c < m_lines->GetColumnCount(); ++c)
            m_lines->AutoSizeColumn(c);
}

// Compares the newly selected path with the remembered one and rebuilds the line grid only when
// they differ. A second click on the same database thus keeps the line selection. A grid without
// columns is rebuilt in any case.
void CSessionLineDatabases::OnFileListSelChanged()
{
    CSetupPageHost& d = Dialog();
    const CString before = d.LineDatabases().selected;
    d.LineDatabases().selected = GetSelectedContainer(nullptr);
    if (d.LineDatabases().selected.CompareNoCase(before) == 0 && m_lines->GetColumnCount() > 0)
        return;
    m_lines->ClearFocus(true);
    RebuildLineGrid();
    FillLineList();
}

// Asks for a file, adds it to the session and rebuilds both grids with the new database selected.
// Cancelling, or picking a file the session already has, ends without a message and without a
// change.
void CSessionLineDatabases::OnAdd()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    // Project files only where the setting allows them as line databases.
    CString filter;
    const char* planning = Rux::ylm::file_extension(1);
    if (d.Links().doc && d.Links().doc->AllowSessionProSupport())
        filter.Format("Line Data Files (*.%s)|*.%s|PRO Files (*.pro)|*.pro||", planning, planning);
    else
        filter = Rux::ylm::file_dialog_filter(1 | 64, true).c_str();
    CRUXFileDialog dialog(true, nullptr, "", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST, filter.GetString(),
                          this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(kProjectFolderLineData, true, 0);
    CString title;
    title.Format("Select Line Database from %s", CProjectSettings::Instance().GetLineDataFolder(false).GetString());
    dialog.SetTitle(title);
    // When the host has a runner for file dialogs, it shows the dialog instead of DoModal; the
    // answer is read the same way.
    const int answer = d.m_fileDialogs ? d.m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    const CString path = answer == IDOK ? dialog.GetPathName() : CString();
    if (path.IsEmpty() || d.Links().session->IsLineDatabase(path))
        return;
    if (GetFileExtension(path).CompareNoCase("pro") == 0 && !CTMProjectFile::CheckFileSize(path.GetString()))
        return;
    CWaitCursor wait;
    const bool planningFile = GetFileExtension(path) == planning;
    if (d.Links().session->AddLineDatabase(path, planningFile, false) > 0)
    {
        BuildContainers();
        WriteFileListHeader();
        FillFileList(path);
        // The path is read back from the grid, so the remembered selection is that of the row
        // really selected. This needs the file rows filled first, and the line columns below need
        // the selection.
        d.LineDatabases().selected = GetSelectedContainer(nullptr);
        RebuildLineGrid();
        FillLineList();
    }
    else if (!d.Links().session->GetLastError().empty())
        PageMessage(d, d.Links().session->GetLastError(), MB_OK | MB_ICONWARNING); // a file not read whole
    else
    {
        // Reached when nothing was added and the session reports no error, so the text points to
        // the contents of the file.
        CString text;
        text.Format("No objects have been added to %s\nVerify that linedatabase contains points, lines or routes with "
                    "names",
                    path.GetString());
        PageMessage(d, text.str(), MB_OK | MB_ICONWARNING);
    }
}

void CSessionLineDatabases::OnRemove()
{
    CSetupPageHost& d = Dialog();
    const CString path = GetSelectedContainer(nullptr);
    if (path.IsEmpty() || !d.Links().session)
        return;
    const CSurveyLine* current = d.Links().session->GetCurrentLine();
    // The button's state dates from the last fill, and the current line may have changed since
    // then, so the rule is tested again.
    if (m_bLocked && current && current->GetFileName() == path.str())
        return;
    CString text;
    text.Format("Remove linedatabase %s from the selection", path.GetString());
    if (PageMessage(d, text.str(), MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    // The removed path must not stay remembered. The empty path given to FillFileList below then
    // makes it select the first remaining database.
    d.LineDatabases().selected.Empty();
    d.Links().session->RemoveLineDatabase(path);
    BuildContainers();
    WriteFileListHeader();
    FillFileList(CString());
    RebuildLineGrid();
    FillLineList();
}

// Stores the selection as top row, left column, bottom row, right column. The copy stays as it was
// until the next call, which lets the click handlers compare a click with the selection before it.
void CSessionLineDatabases::ReadLineSelection()
{
    m_lines->GetSelectedRange(m_rcSelection[0], m_rcSelection[1], m_rcSelection[2], m_rcSelection[3]);
}

// Gives the checkable cells of the stored selection the same check state, in the session and in
// the grid. Callers must have tested the session and called ReadLineSelection. The refill flag is
// only ever set here, never cleared, so a value the caller has set survives.
void CSessionLineDatabases::ApplyToSelectedCells(bool check, bool& refill)
{
    CSession* session = Dialog().Links().session;
    const CSurveyLine* current = session->GetCurrentLine();
    if (m_rcSelection[0] < 0)
        return;
    for (int r = std::max(1, m_rcSelection[0]); r <= m_rcSelection[2]; ++r)
        for (int c = std::max(1, m_rcSelection[1]); c <= m_rcSelection[3]; ++c)
        {
            // The stored range is a bounding rectangle, and cells inside it need not be selected
            // themselves.
            if (!m_lines->IsCellSelected(r, c))
                continue;
            auto* cell = dynamic_cast<CGridCellCheck*>(m_lines->GetCell(r, c));
            const int index = cell ? static_cast<int>(cell->GetItemData()) : -1;
            CSurveyLine* line = index >= 0 ? session->GetLine(index) : nullptr;
            // Cells already in the wanted state are passed over, among them the one the operator
            // clicked, which OnLineListEndEdit has dealt with. The locked current line is left
            // alone too.
            if (!line || (m_bLocked && line == current) || cell->GetCheck() == check)
                continue;
            if (check)
                session->SelectLine(index, false);
            else
                session->DeselectLine(index);
            cell->SetCheck(check);
            if (line == current && !check)
                refill = true;
        }
}

// Closes a round of check changes. While locked, the current line is made current again by its
// file and record number, so that it stays so after other lines were selected or deselected.
void CSessionLineDatabases::FinishCheckChange(bool refill)
{
    CSession* session = Dialog().Links().session;
    if (m_bLocked)
        if (const CSurveyLine* current = session->GetCurrentLine())
            session->MakeCurrentLine(CString(current->GetFileName().c_str()), current->GetRecordNumber(), false);
    for (int r = 0; r < m_lines->GetRowCount(); ++r)
        for (int c = 0; c < m_lines->GetColumnCount(); ++c)
            if (CGridCellBase* cell = m_lines->GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    if (refill)
        FillLineList();
    m_lines->update();
}

// Carries a toggled check box over to the session and then to the rest of the selection. With rows
// 2 to 5 selected in a column and row 3 ticked, row 3 is handled here and rows 2, 4 and 5 in
// ApplyToSelectedCells.
void CSessionLineDatabases::OnLineListEndEdit(int row, int col)
{
    CSession* session = Dialog().Links().session;
    const CString path = GetSelectedContainer(nullptr);
    if (row < 1 || col < 1 || !session ||
        LineDatabases::LineDatabaseKind(path.str()) != eLineDatabaseKind::LinePlanning)
        return;
    ReadLineSelection();
    auto* cell = dynamic_cast<CGridCellCheck*>(m_lines->GetCell(row, col));
    if (!cell || !(cell->GetState() & GVIS_MODIFIED))
        return;
    const int index = static_cast<int>(cell->GetItemData());
    CSurveyLine* line = session->GetLine(index);
    if (!line)
        return;
    // The current line is found before the change: unchecking it ends it.
    const CSurveyLine* current = session->GetCurrentLine();
    const bool check = cell->GetCheck();
    bool refill = false;
    if (check)
        session->SelectLine(index, false);
    else
        session->DeselectLine(index);
    // ApplyToSelectedCells skips this cell, as it already has the new state, so the loss of the
    // current line has to be noted here.
    if (line == current && !check)
        refill = true;
    ApplyToSelectedCells(check, refill);
    FinishCheckChange(refill);
}

// The menu's way to the same change: there is no clicked cell to start from, so the wanted state
// is given and the whole selection goes through ApplyToSelectedCells.
void CSessionLineDatabases::SetSelectedLinesChecked(bool check)
{
    const CString path = GetSelectedContainer(nullptr);
    if (!Dialog().Links().session || LineDatabases::LineDatabaseKind(path.str()) != eLineDatabaseKind::LinePlanning)
        return;
    ReadLineSelection();
    bool refill = false;
    ApplyToSelectedCells(check, refill);
    FinishCheckChange(refill);
}

// Sets the sort mode for every kind of object whose column the selection touches. With columns {0,
// 1, 3} and grid columns 1 to 2 selected, the entries 0 and 2 of aLineDbSort change, for points
// and routes. The list is refilled only if a mode really changed; without settings nothing
// happens.
void CSessionLineDatabases::SetSortMode(int mode)
{
    sPlanningPageSettings* s = Dialog().Links().planningPageSettings;
    if (!s || m_rcSelection[1] < 0)
        return;
    bool changed = false;
    for (int c = m_rcSelection[1]; c <= m_rcSelection[3] && c < static_cast<int>(m_aLineColumns.size()); ++c)
    {
        const int k = m_aLineColumns[static_cast<size_t>(c)];
        if (k < 1 || k > 3 || s->aLineDbSort[k - 1] == mode)
            continue;
        s->aLineDbSort[k - 1] = mode;
        changed = true;
    }
    if (changed)
        FillLineList();
}

void CSessionLineDatabases::OnLineListClick(int row, int col)
{
    int r0 = -1, c0 = -1, r1 = -1, c1 = -1;
    m_lines->GetSelectedRange(r0, c0, r1, c1);
    // m_rcSelection still holds the selection from before this click. A click inside it moves the
    // focus to that cell, and only then is the new selection read, so the order matters.
    if (row >= m_rcSelection[0] && row <= m_rcSelection[2] && col >= m_rcSelection[1] && col <= m_rcSelection[3] &&
        row >= 0)
        m_lines->SetFocusCell(row, col);
    ReadLineSelection();
    UpdateLineInfo();
}

// Brings the line information window into step with its flag in the settings, which is also what
// closing the window clears. If the window exists, it shows the line under the focus cell; a cell
// without a line leaves its text as it is.
void CSessionLineDatabases::UpdateLineInfo()
{
    CSetupPageHost& d = Dialog();
    const std::uint32_t flags = d.Links().planningPageSettings ? d.Links().planningPageSettings->nPlanningFlags : 0;
    d.ShowLineInfo((flags & kPlanningLineInfoShown) != 0);
    if (CSessionInfo* info = d.InfoWindow())
    {
        const CGridCellBase* cell = m_lines->GetCell(m_lines->GetFocusRow(), m_lines->GetFocusCol());
        if (cell && cell->GetItemData() != 0xFFFFFFFFu)
            info->ShowLine(static_cast<int>(cell->GetItemData()));
        // Hands the keyboard back to the grid, so that the operator can go on moving through the
        // lines with the window open.
        m_lines->setFocus();
    }
}

// Collects the lines of the selected cells row by row, across the columns. The number column may
// lie in the range, but its cells carry no line and drop out. A negative top row means no
// selection and ends the loop at once.
void CSessionLineDatabases::OpenHistory()
{
    ReadLineSelection();
    std::vector<int> lines;
    for (int r = std::max(1, m_rcSelection[0]); m_rcSelection[0] >= 0 && r <= m_rcSelection[2]; ++r)
        for (int c = std::max(0, m_rcSelection[1]); c <= m_rcSelection[3]; ++c)
        {
            const CGridCellBase* cell = m_lines->GetCell(r, c);
            if (cell && m_lines->IsCellSelected(r, c) && cell->GetItemData() != 0xFFFFFFFFu)
                lines.push_back(static_cast<int>(cell->GetItemData()));
        }
    if (!lines.empty())
        m_openHistory(lines);
}

void CSessionLineDatabases::OnFileListRClick(int row, int col)
{
    // A right click on a database selects it as a left click would, so the commands act on the row
    // under the pointer. Elsewhere the menu still opens, for the database already selected.
    if (row >= 1 && col >= 1)
    {
        m_files->SetSelectedRange(row, 1, row, m_files->GetColumnCount() - 1);
        OnFileListSelChanged();
    }
    const std::uint32_t bits = FileColumnWord();
    const CString path = GetSelectedContainer(nullptr);
    const CSurveyLine* current = Dialog().Links().session ? Dialog().Links().session->GetCurrentLine() : nullptr;
    QMenu menu;
    AddCommand(menu, "Add...", kCmdAdd);
    AddCommand(menu, "Remove...", kCmdRemove, !(m_bLocked && current && current->GetFileName() == path.str()));
    menu.addSeparator();
    const std::tuple<const char*, unsigned, std::uint32_t> columns[] = {{"Path", kCmdColPath, 1},
                                                                        {"File Name", kCmdColFileName, 2},
                                                                        {"File Size", kCmdColFileSize, 4},
                                                                        {"File Modified", kCmdColModified, 8},
                                                                        {"Object Count", kCmdColCount, 16}};
    for (const auto& [text, id, bit] : columns)
        AddCommand(menu, text, id, true, (bits & bit) ? 1 : 0);
    // One bit drives both entries, so exactly one of them is ticked.
    AddCommand(menu, "Auto Size Each Column", kCmdFileAutoSize, true, (bits & kDbFit) ? 0 : 1);
    AddCommand(menu, "Fit Columns To Fit", kCmdFileFit, true, (bits & kDbFit) ? 1 : 0);
    if (const unsigned id = TrackPageMenu(Dialog(), menu))
        OnCommand(id);
}

void CSessionLineDatabases::OnLineListRClick(int row, int col)
{
    if (row < 1 || col < 1)
        return;
    // A right click inside the selection keeps it, so that a command can act on several lines;
    // outside it, the clicked cell becomes the whole selection.
    if (!(row >= m_rcSelection[0] && row <= m_rcSelection[2] && col >= m_rcSelection[1] && col <= m_rcSelection[3]))
    {
        m_lines->SetFocusCell(row, col);
        m_lines->SetSelectedRange(row, col, row, col);
    }
    ReadLineSelection();
    UpdateLineInfo();
    const CString path = GetSelectedContainer(nullptr);
    if (path.IsEmpty())
        return;
    CSetupPageHost& d = Dialog();
    const bool planning = LineDatabases::LineDatabaseKind(path.str()) == eLineDatabaseKind::LinePlanning;
    const std::uint32_t bits = LineColumnWord();
    const std::uint32_t flags = d.Links().planningPageSettings ? d.Links().planningPageSettings->nPlanningFlags : 0;
    const int kind = col < static_cast<int>(m_aLineColumns.size()) ? m_aLineColumns[static_cast<size_t>(col)] : 0;
    // The ticks in the sort menu follow the clicked column alone, while a sort command acts on all
    // selected columns.
    const int mode = (kind >= 1 && kind <= 3 && d.Links().planningPageSettings)
                         ? d.Links().planningPageSettings->aLineDbSort[kind - 1]
                         : 0;
    QMenu menu;
    AddCommand(menu, "Check", kCmdCheck, planning);
    AddCommand(menu, "Uncheck", kCmdUncheck, planning);
    menu.addSeparator();
    QMenu* sort = menu.addMenu(QStringLiteral("Sort"));
    QMenu* asc = sort->addMenu(QStringLiteral("Ascending"));
    QMenu* desc = sort->addMenu(QStringLiteral("Descending"));
    AddCommand(*asc, "Name", kCmdSortName, true, mode == 1);
    AddCommand(*asc, "Number in Name", kCmdSortNumber, true, mode == 2);
    AddCommand(*asc, "Checked / Unchecked", kCmdSortChecked, true, mode == 3);
    AddCommand(*desc, "Name", kCmdSortNameDesc, true, mode == -1);
    AddCommand(*desc, "Number in Name", kCmdSortNumberDesc, true, mode == -2);
    AddCommand(*desc, "Checked / Unchecked", kCmdSortCheckedDesc, true, mode == -3);
    AddCommand(*sort, "No Sort", kCmdNoSort, true, mode == 0);
    AddCommand(menu, "Auto Size Each Column", kCmdLineAutoSize, true, (bits & kDbFit) ? 0 : 1);
    AddCommand(menu, "Fit Columns To Fit", kCmdLineFit, true, (bits & kDbFit) ? 1 : 0);
    AddCommand(menu, "Properties...", kCmdProperties, true, (flags & kPlanningLineInfoShown) ? 1 : 0);
    AddCommand(menu, "History...", kCmdHistory, !(flags & kPlanningHistoryOff));
    if (const unsigned id = TrackPageMenu(d, menu))
        OnCommand(id);
}

void CSessionLineDatabases::OnCommand(unsigned id)
{
    // Switching a column changes the number of grid columns, so header and rows are built anew,
    // and the remembered path brings the selection back. The fit commands below change only widths
    // and get by with a resize.
    auto toggleFile = [this](std::uint32_t bit) {
        ToggleFlags(FileColumnWord(), bit);
        WriteFileListHeader();
        FillFileList(Dialog().LineDatabases().selected);
    };
    switch (id)
    {
    case kCmdAdd: OnAdd(); break;
    case kCmdRemove: OnRemove(); break;
    case kCmdColPath: toggleFile(1); break;
    case kCmdColFileName: toggleFile(2); break;
    case kCmdColFileSize: toggleFile(4); break;
    case kCmdColModified: toggleFile(8); break;
    case kCmdColCount: toggleFile(16); break;
    case kCmdFileAutoSize:
        FileColumnWord() &= ~kDbFit;
        SizeFileColumns();
        break;
    case kCmdFileFit:
        FileColumnWord() |= kDbFit;
        SizeFileColumns();
        break;
    case kCmdLineAutoSize:
        LineColumnWord() &= ~kDbFit;
        SizeLineColumns();
        break;
    case kCmdLineFit:
        LineColumnWord() |= kDbFit;
        SizeLineColumns();
        break;
    case kCmdCheck: SetSelectedLinesChecked(true); break;
    case kCmdUncheck: SetSelectedLinesChecked(false); break;
    case kCmdSortName: SetSortMode(1); break;
    case kCmdSortNumber: SetSortMode(2); break;
    case kCmdSortChecked: SetSortMode(3); break;
    case kCmdSortNameDesc: SetSortMode(-1); break;
    case kCmdSortNumberDesc: SetSortMode(-2); break;
    case kCmdSortCheckedDesc: SetSortMode(-3); break;
    case kCmdNoSort: SetSortMode(0); break;
    case kCmdProperties:
        // The command only flips the flag; UpdateLineInfo then shows or hides the window to match.
        // Without settings the flag reads as off.
        if (Dialog().Links().planningPageSettings)
            ToggleFlags(Dialog().Links().planningPageSettings->nPlanningFlags, kPlanningLineInfoShown);
        UpdateLineInfo();
        break;
    case kCmdHistory: OpenHistory(); break;
    default: break;
    }
}
} // namespace Rux::SessionSetup
