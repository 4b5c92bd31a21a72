/*
 * Lets the user move survey lines between an Available list and a prioritised Selected list, and
 * reorder, sort, reverse or send the selected ones. The session owns the data: a handler reads the
 * highlighted rows, changes the session, then rebuilds the lists from it, so the widgets never
 * hold state that the session lacks. The constructor only builds and connects the widgets;
 * OnInitDialog must follow to fill them. The list used last is remembered and decides what the
 * menu commands and the line info window act on. The lock and line info options live in flags
 * shared through the host's links.
 */
#include "Core/setup/session/ui/SessionPlanning.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/session/SurveyLineTransformation.h"
#include "Core/setup/session/PlanningOrder.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/PlanningPageKit.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "libraries/core/Numeric.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/DialogLayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Rux::SessionSetup
{
namespace
{
// The numbers serve twice: as keys for Button() and, written as text, as the object names of the
// widgets.
enum : int
{
    kBtnAdd = 1322,
    kBtnAddAll = 1187,
    kBtnRemove = 1188,
    kBtnRemoveAll = 1189,
    kBtnFirst = 2859,
    kBtnUp = 2860,
    kBtnDown = 2861,
    kBtnSend = 2863,
};
// The two lists store different things under this role. An Available item holds the line's index
// in the session, a Selected item its position in the selection order.
constexpr int kDataRole = Qt::UserRole;

// Returns a reference so that OnLockOrder can write through it. Without linked settings, every
// page shares the one static fallback, and a changed lock bit then lasts until the program ends.
std::uint32_t& OverviewFlags(CSetupPageHost& d)
{
    static std::uint32_t fallback = 0x800000;
    return d.Links().planningPageSettings ? d.Links().planningPageSettings->nPlanningFlags : fallback;
}

// Sorts the Available list by name as a sorted list view does.
class CNameItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};
} // namespace

// The spin box gets its range and value in OnInitDialog, because the caller assigns m_nEvery after
// construction.
CDiaSessionPlanningHighlight::CDiaSessionPlanningHighlight(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Selection"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new ::QLabel(QStringLiteral("Every"), this));
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("1329"));
    m_spin->setAlignment(Qt::AlignRight);
    row->addWidget(m_spin);
    row->addWidget(new ::QLabel(QStringLiteral("line"), this));
    layout->addLayout(row);
    layout->addWidget(new ::QLabel(QStringLiteral("from current cursor selection on"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaSessionPlanningHighlight::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Must run after m_nEvery is set and before exec(), or the box shows its default instead of the
// number used last.
void CDiaSessionPlanningHighlight::OnInitDialog()
{
    // The range has to come first: a new spin box ends at 99 and would cut a remembered value of
    // 150 down to 99.
    m_spin->setRange(1, 9999);
    m_spin->setValue(m_nEvery);
}

// The number is copied back on OK alone; after Cancel, m_nEvery keeps the value the caller gave
// it.
void CDiaSessionPlanningHighlight::accept()
{
    m_nEvery = m_spin->value();
    QDialog::accept();
}

// Leaving the page refreshes the storage names and hides the line info window, so the host must
// still be alive when the page is destroyed.
CSessionPlanning::~CSessionPlanning()
{
    Dialog().RefreshStorageNames();
    Dialog().ShowLineInfo(false);
}

// Creates the widgets without positions or contents. The child widgets belong to the page through
// their parent, so the stored pointers need no delete.
CSessionPlanning::CSessionPlanning(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionPlanning"));
    // Walks over the addresses of both members so that the two lists get the same behaviour.
    // Headers can't be clicked, which keeps the user from changing the sort order.
    for (auto** list : {&m_lstAvailable, &m_lstSelected})
    {
        *list = new QTreeWidget(this);
        (*list)->setRootIsDecorated(false);
        (*list)->setSelectionMode(QAbstractItemView::ExtendedSelection);
        (*list)->setSelectionBehavior(QAbstractItemView::SelectRows);
        (*list)->header()->setSectionsClickable(false);
        (*list)->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    m_lstAvailable->setObjectName(QStringLiteral("2850"));
    m_lstSelected->setObjectName(QStringLiteral("2851"));
    m_lstAvailable->setColumnCount(1);
    m_lstAvailable->setHeaderLabels({QStringLiteral("Name")});
    m_lstAvailable->setSortingEnabled(true);
    m_lstAvailable->sortByColumn(0, Qt::AscendingOrder);
    // Sorting stays off for this list, because its row order is the priority order and the
    // handlers use row numbers as positions in the selection.
    m_lstSelected->setColumnCount(3);
    m_lstSelected->setHeaderLabels({QStringLiteral("Priority"), QStringLiteral("Name"), QStringLiteral("Bearing")});
    m_btnSelection = new QToolButton(this);
    m_btnSelection->setObjectName(QStringLiteral("2854"));
    m_btnSelection->setText(QStringLiteral("Selection"));
    m_btnSelection->setPopupMode(QToolButton::InstantPopup);
    m_lock = new QCheckBox(QStringLiteral("Lock &Order"), this);
    m_lock->setObjectName(QStringLiteral("2853"));
    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_note = new ::QLabel(this);
    m_note->setObjectName(QStringLiteral("1403"));
    // Any id passed to Button() must have an entry here, since the callers use the result without
    // a null test.
    const std::pair<int, const char*> buttons[] = {{kBtnAdd, ">"},        {kBtnAddAll, ">>"},   {kBtnRemove, "<"},
                                                   {kBtnRemoveAll, "<<"}, {kBtnFirst, "First"}, {kBtnUp, "&Up"},
                                                   {kBtnDown, "&Dn"},     {kBtnSend, "&Send"}};
    for (const auto& [id, text] : buttons)
    {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        m_buttons.emplace_back(id, b);
    }
    // Hidden until OnInitDialog has asked whether sending is offered in this setup.
    Button(kBtnSend)->setVisible(false);
    connect(Button(kBtnAdd), &QPushButton::clicked, this, [this]() { OnAdd(); });
    connect(Button(kBtnAddAll), &QPushButton::clicked, this, [this]() { OnAddAll(); });
    connect(Button(kBtnRemove), &QPushButton::clicked, this, [this]() { OnRemove(); });
    connect(Button(kBtnRemoveAll), &QPushButton::clicked, this, [this]() { OnRemoveAll(); });
    connect(Button(kBtnFirst), &QPushButton::clicked, this, [this]() { OnFirst(); });
    connect(Button(kBtnUp), &QPushButton::clicked, this, [this]() { OnUp(); });
    connect(Button(kBtnDown), &QPushButton::clicked, this, [this]() { OnDown(); });
    connect(Button(kBtnSend), &QPushButton::clicked, this, [this]() { OnSend(); });
    connect(m_lock, &QCheckBox::clicked, this, [this]() { OnLockOrder(); });
    connect(m_btnSelection, &QToolButton::clicked, this, [this]() { OnSelectionButton(); });
    connect(m_lstAvailable, &QTreeWidget::itemClicked, this, [this]() { OnListClicked(false); });
    connect(m_lstSelected, &QTreeWidget::itemClicked, this, [this]() { OnListClicked(true); });
    connect(m_lstAvailable, &QTreeWidget::itemDoubleClicked, this, [this]() { OnAdd(); });
    connect(m_lstSelected, &QTreeWidget::itemDoubleClicked, this, [this]() { OnRemove(); });
    connect(m_lstAvailable, &QWidget::customContextMenuRequested, this, [this]() { OnListRClick(false); });
    connect(m_lstSelected, &QWidget::customContextMenuRequested, this, [this]() { OnListRClick(true); });
    // Kept as a callable member, so the question can be answered without opening the dialog.
    // Cancel gives 0, which can't be mistaken for an answer because the spin box starts at 1.
    m_askEvery = [this](int every) {
        CDiaSessionPlanningHighlight ask(this);
        ask.m_nEvery = every;
        ask.OnInitDialog();
        return ask.exec() == QDialog::Accepted ? ask.m_nEvery : 0;
    };
}

// Searches the short list of buttons and returns null for an unknown id.
QPushButton* CSessionPlanning::Button(int id) const
{
    for (const auto& [bid, b] : m_buttons)
        if (bid == id)
            return b;
    return nullptr;
}

// Decides both whether the Bearing column is visible and whether Reverse can be chosen. Without a
// session the method counts as 0, so bearings are shown.
bool CSessionPlanning::BearingShown() const
{
    const CSession* s = Dialog().Links().session;
    const int method = s ? s->AutoSurvey.LineBearingType : 0;
    return method == 0 || method == 4 || method == 5;
}

// Fills the page from the session. The available lines come first and the selected ones second,
// and the line info follows last because it reads the highlights that both refreshes set.
void CSessionPlanning::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    OnContentResized();
    RefreshAvailable();
    RefreshSelected();
    // Setting the check mark from code does not emit clicked, so OnLockOrder does not run and the
    // flags stay as they are.
    m_lock->setChecked((OverviewFlags(d) & kPlanningPriorityLocked) != 0);
    Button(kBtnSend)->setVisible(IsSendOffered(d));
    UpdateLineInfo();
    const int method = d.Links().session ? d.Links().session->AutoSurvey.LineBearingType : 0;
    // This test is not the one in BearingShown: methods 4 and 5 show the column and still get the
    // note about automatic bearings.
    if (method != 0)
        m_note->setText(QStringLiteral("(Bearings automatically determined)"));
    else if (CProjectSettings::Instance().GetBearingReference() != 0)
        m_note->setText(QStringLiteral("(Bearing reference: Grid)"));
    else
        m_note->setText(QStringLiteral("(Bearing reference: True)"));
}

// Places the widgets by hand from the current page size. Sizes start as dialog units, so the
// layout grows with the font.
void CSessionPlanning::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int m = DialogUnitsToPixelsX(f, 6);
    const int bw = DialogUnitsToPixelsX(f, 28), bh = DialogUnitsToPixelsY(f, 14);
    const int noteH = DialogUnitsToPixelsY(f, 10);
    const int listW = DialogUnitsToPixelsX(f, 80);
    const int bottom = height() - m;
    // Leaves room below the lists for the separator and the note. With a height of 400, a margin
    // of 10 and a note of 16 pixels, bottom is 390 and the lists end at 354, the separator sits at
    // 359 and the note at 374.
    const int listsBottom = bottom - noteH - 2 * m;
    // The lower bound of 0 keeps a very small page from producing a negative height.
    m_lstAvailable->setGeometry(m, m, listW, std::max(0, listsBottom - m));
    int y = m + DialogUnitsToPixelsY(f, 20);
    const int midX = m + listW + m;
    for (int id : {kBtnAdd, kBtnAddAll, kBtnRemove, kBtnRemoveAll})
    {
        Button(id)->setGeometry(midX, y, bw, bh);
        y += bh + m / 2;
    }
    m_btnSelection->setGeometry(midX, listsBottom - bh, bw + m, bh);
    const int rightW = DialogUnitsToPixelsX(f, 52);
    const int selX = midX + bw + 2 * m;
    // This list takes the width left over between the middle buttons and the right column,
    // stopping one margin short of the latter.
    m_lstSelected->setGeometry(selX, m, std::max(0, width() - selX - rightW - 2 * m), std::max(0, listsBottom - m));
    y = m;
    const int rightX = width() - rightW - m;
    m_lock->setGeometry(rightX, y, rightW, 2 * bh);
    y += 2 * bh + m;
    for (int id : {kBtnFirst, kBtnUp, kBtnDown})
    {
        Button(id)->setGeometry(rightX, y, rightW, bh);
        y += bh + m / 2;
    }
    Button(kBtnSend)->setGeometry(rightX, listsBottom - bh, rightW, bh);
    m_separator->setGeometry(m, listsBottom + m / 2, std::max(0, width() - 2 * m), 2);
    m_note->setGeometry(m, bottom - noteH, std::max(0, width() - 2 * m), noteH);
    // Column widths derive from the viewport, so they can be set only after the lists have their
    // new geometry.
    SetSelectedColumnWidths();
    if (m_lstAvailable->columnCount() > 0)
        m_lstAvailable->setColumnWidth(0, static_cast<int>(0.88 * m_lstAvailable->viewport()->width()));
}

// Shares out the viewport in thirds. With 300 pixels and bearings shown, the columns get about 70,
// 145 and 70, which leaves a small rest. Without bearings the name column takes over the space of
// the hidden one.
void CSessionPlanning::SetSelectedColumnWidths()
{
    const int w = m_lstSelected->viewport()->width() / 3;
    if (BearingShown())
    {
        m_lstSelected->setColumnWidth(0, static_cast<int>(0.7 * w));
        m_lstSelected->setColumnWidth(1, static_cast<int>(1.45 * w));
        m_lstSelected->setColumnWidth(2, static_cast<int>(0.7 * w));
        m_lstSelected->setColumnHidden(2, false);
    }
    else
    {
        m_lstSelected->setColumnWidth(0, static_cast<int>(0.6 * w));
        m_lstSelected->setColumnWidth(1, static_cast<int>(2.3 * w));
        m_lstSelected->setColumnHidden(2, true);
    }
}

// Gives the text of the Bearing column, with dashes for a missing line and for a point, which has
// no direction. The document's line transformation is preferred; without one, the line's own start
// bearing is used.
QString CSessionPlanning::FormatBearing(int lineIndex) const
{
    CSetupPageHost& d = Dialog();
    CSurveyLine* line = d.Links().session ? d.Links().session->GetLine(lineIndex) : nullptr;
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return QStringLiteral("---");
    CSurveyLineTransformation* t = d.Links().doc ? d.Links().doc->LineTransformation() : nullptr;
    double bearing = t ? t->GetLineDirection(line, CSurveyLine::First) : line->GetStartBearing(CSurveyLine::First);
    // Rounding comes before the wrap: 359.996 becomes 360.00 and then 0.00, whereas wrapping first
    // would let "360.00" through.
    bearing = RoundToDecimals(bearing, 2);
    if (bearing >= 360.0)
        bearing = 0.0;
    return QString::asprintf("%.2lf", bearing);
}

// Rebuilds the list from the session's lines, leaving out those that carry FlagShow. The clear()
// destroys the old items, so no item pointer may be kept across this call.
void CSessionPlanning::RefreshAvailable()
{
    const CSession* s = Dialog().Links().session;
    const std::vector<QIcon>& icons = StateIcons(Dialog());
    m_lstAvailable->setUpdatesEnabled(false);
    // Sorting is suspended while filling, so the items are ordered once at the end and not on each
    // insertion.
    m_lstAvailable->setSortingEnabled(false);
    m_lstAvailable->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; s && i < s->GetLineCount(); ++i)
    {
        const CSurveyLine* line = s->GetLine(i);
        if (!line || line->HasFlag(CSurveyLine::FlagShow))
            continue;
        auto* item = new CNameItem(QStringList{QString::fromStdString(line->GetLineName())});
        // Sorting separates the row number from the line number, so the session index has to
        // travel with the item.
        item->setData(0, kDataRole, i);
        const int type = line->GetLineType();
        // The line type is the index into the icons; a type outside their range gets no icon.
        if (type >= 0 && type < static_cast<int>(icons.size()))
            item->setIcon(0, icons[static_cast<size_t>(type)]);
        items.push_back(item);
    }
    m_lstAvailable->addTopLevelItems(items);
    m_lstAvailable->setSortingEnabled(true);
    m_lstAvailable->sortByColumn(0, Qt::AscendingOrder);
    m_lstAvailable->setUpdatesEnabled(true);
    const int count = m_lstAvailable->topLevelItemCount();
    // Keeps the highlight at the same row where possible. A remembered row 9 becomes 7 when eight
    // rows remain, and an empty list gives -1, which the next non-empty fill turns into 0.
    m_nAvailableFocus = count == 0 ? -1 : std::clamp(m_nAvailableFocus, 0, count - 1);
    if (m_nAvailableFocus >= 0)
    {
        QTreeWidgetItem* item = m_lstAvailable->topLevelItem(m_nAvailableFocus);
        // Making the item current also selects it, so Add can be pressed again at once.
        m_lstAvailable->setCurrentItem(item);
        m_lstAvailable->scrollToItem(item);
    }
    m_lstAvailable->headerItem()->setText(0, count ? QStringLiteral("%1 Available").arg(count)
                                                   : QStringLiteral("None Available"));
    // Comes last because the button states depend on the new row count and highlight.
    UpdateControls();
}

// Rebuilds the list in the session's selection order. Other handlers pass row numbers straight to
// GetSelection, so rows and selection positions must stay the same.
void CSessionPlanning::RefreshSelected()
{
    const CSession* s = Dialog().Links().session;
    const std::vector<QIcon>& icons = StateIcons(Dialog());
    m_lstSelected->setUpdatesEnabled(false);
    m_lstSelected->clear();
    QList<QTreeWidgetItem*> items;
    CSession::PRIORITY entry{};
    for (int i = 0; s && i < s->GetSelectionCount(); ++i)
    {
        s->GetSelection(entry, i);
        const CSurveyLine* line = s->GetLine(entry.Index);
        // A selection entry whose line can't be found still gets a row, with an empty name, since
        // skipping it would shift the positions of the rows below. Priorities are shown from 1.
        auto* item = new QTreeWidgetItem(QStringList{QString::asprintf("%3d", i + 1),
                                                     line ? QString::fromStdString(line->GetLineName()) : QString(),
                                                     FormatBearing(entry.Index)});
        // This is the position, not the line index; Reorder reads it back as the place to move
        // from.
        item->setData(0, kDataRole, i);
        const int type = line ? line->GetLineType() : -1;
        if (type >= 0 && type < static_cast<int>(icons.size()))
            item->setIcon(0, icons[static_cast<size_t>(type)]);
        items.push_back(item);
    }
    m_lstSelected->addTopLevelItems(items);
    m_lstSelected->setUpdatesEnabled(true);
    const int count = m_lstSelected->topLevelItemCount();
    m_nSelectedFocus = count == 0 ? -1 : std::clamp(m_nSelectedFocus, 0, count - 1);
    if (m_nSelectedFocus >= 0)
    {
        QTreeWidgetItem* item = m_lstSelected->topLevelItem(m_nSelectedFocus);
        m_lstSelected->setCurrentItem(item);
        m_lstSelected->scrollToItem(item);
    }
    m_lstSelected->headerItem()->setText(1, count ? QStringLiteral("%1 Selected").arg(count)
                                                  : QStringLiteral("None Selected"));
    SetSelectedColumnWidths();
    UpdateControls();
}

// Lists the rows from top to bottom regardless of the order of clicking, so front() is the topmost
// one. Callers rely on this for the focus row and for keeping list order.
std::vector<int> CSessionPlanning::HighlightedRows(const QTreeWidget& list) const
{
    std::vector<int> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// Gives the list that was clicked, right-clicked or reordered last; highlight commands apply to
// it.
QTreeWidget& CSessionPlanning::ActiveList() const
{
    return m_bSelectedActive ? *m_lstSelected : *m_lstAvailable;
}

// Works from the row counts and the highlights, so it must be called after either changes.
void CSessionPlanning::UpdateControls()
{
    const int available = m_lstAvailable->topLevelItemCount(), selected = m_lstSelected->topLevelItemCount();
    Button(kBtnAdd)->setEnabled(available > 0);
    Button(kBtnAddAll)->setEnabled(available > 0);
    for (int id : {kBtnRemove, kBtnRemoveAll, kBtnSend})
        Button(id)->setEnabled(selected > 0);
    const std::vector<int> rows = HighlightedRows(*m_lstSelected);
    // First needs a highlight below the top row. Up and Down ask just for a highlight and two
    // rows, and Reorder does nothing when the move gives no target.
    Button(kBtnFirst)->setEnabled(!rows.empty() && rows.front() > 0 && selected >= 2);
    Button(kBtnUp)->setEnabled(!rows.empty() && selected >= 2);
    Button(kBtnDown)->setEnabled(!rows.empty() && selected >= 2);
}

// Shows or hides the info window according to the flag, then passes it one line: the topmost
// highlighted line of the active list.
void CSessionPlanning::UpdateLineInfo()
{
    CSetupPageHost& d = Dialog();
    d.ShowLineInfo((OverviewFlags(d) & kPlanningLineInfoShown) != 0);
    CSessionInfo* info = d.InfoWindow();
    if (!info || !d.Links().session)
        return;
    // Stays -1 when nothing is highlighted. A Selected list that is active but has no highlight
    // falls back to the Available one.
    int line = -1;
    const std::vector<int> selectedRows = HighlightedRows(*m_lstSelected);
    if (m_bSelectedActive && !selectedRows.empty())
    {
        CSession::PRIORITY entry{};
        line = d.Links().session->GetSelection(entry, selectedRows.front()).Index;
    }
    else if (const std::vector<int> rows = HighlightedRows(*m_lstAvailable); !rows.empty())
        line = m_lstAvailable->topLevelItem(rows.front())->data(0, kDataRole).toInt();
    info->ShowLine(line);
}

// The active list has to be recorded first, as UpdateLineInfo chooses its line by it.
void CSessionPlanning::OnListClicked(bool selectedList)
{
    m_bSelectedActive = selectedList;
    UpdateControls();
    UpdateLineInfo();
}

// Puts the highlighted lines at the head of the selection. All session indices are read before the
// refresh, which destroys the items that hold them.
void CSessionPlanning::OnAdd()
{
    CSession* s = Dialog().Links().session;
    const std::vector<int> rows = HighlightedRows(*m_lstAvailable);
    if (!s || rows.empty())
        return;
    // After rows 3 and 4 have left, row 3 is the former row 5, so the highlight moves on to the
    // next line.
    m_nAvailableFocus = rows.front();
    std::vector<int> lines;
    for (int r : rows)
        lines.push_back(m_lstAvailable->topLevelItem(r)->data(0, kDataRole).toInt());
    // From the last to the first at the head, so that they end up first in list order.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        s->SelectLine(*it, true);
    RefreshAvailable();
    RefreshSelected();
}

void CSessionPlanning::OnAddAll()
{
    if (!Dialog().Links().session || m_lstAvailable->topLevelItemCount() == 0)
        return;
    Dialog().Links().session->SelectAllLines();
    RefreshAvailable();
    RefreshSelected();
}

// Takes the highlighted lines out of the selection, after which they are looked up afresh for both
// lists.
void CSessionPlanning::OnRemove()
{
    CSession* s = Dialog().Links().session;
    const std::vector<int> rows = HighlightedRows(*m_lstSelected);
    if (!s || rows.empty())
        return;
    m_nSelectedFocus = rows.front();
    // Positions are turned into line indices before the first removal. With rows 1 and 2
    // highlighted, removing position 1 would move the second line up to 1, and position 2 would
    // then name a different line.
    std::vector<int> lines;
    CSession::PRIORITY entry{};
    for (int r : rows)
        lines.push_back(s->GetSelection(entry, r).Index);
    for (int index : lines)
        s->DeselectLine(index);
    RefreshAvailable();
    RefreshSelected();
}

void CSessionPlanning::OnRemoveAll()
{
    if (!Dialog().Links().session || m_lstSelected->topLevelItemCount() == 0)
        return;
    Dialog().Links().session->DeselectAllLines();
    RefreshAvailable();
    RefreshSelected();
}

// Moves one line, the topmost highlighted, even if more are highlighted. The session does the
// reordering and the list is rebuilt from the result.
void CSessionPlanning::Reorder(int move)
{
    CSession* s = Dialog().Links().session;
    m_bSelectedActive = true;
    const std::vector<int> rows = HighlightedRows(*m_lstSelected);
    if (!s || rows.empty())
        return;
    sMoveRules rules;
    // Read from the flags at every move, so a change of the check box counts from the next press
    // on.
    rules.locked = (OverviewFlags(Dialog()) & kPlanningPriorityLocked) != 0;
    rules.rotateAtEnds = false;
    const int row = rows.front();
    const int c = m_lstSelected->topLevelItem(row)->data(0, kDataRole).toInt();
    // A negative target means that there is no new position to show, so list and highlight are
    // left as they are.
    const int target = MoveSelectedLine(*s, static_cast<ePlanningMove>(move), c, rules);
    if (target < 0)
        return;
    // Set before the refresh so that the highlight follows the moved line and a repeated press
    // moves the same line again.
    m_nSelectedFocus = target;
    RefreshSelected();
}

void CSessionPlanning::OnFirst()
{
    Reorder(static_cast<int>(ePlanningMove::First));
}

void CSessionPlanning::OnUp()
{
    Reorder(static_cast<int>(ePlanningMove::Up));
}

void CSessionPlanning::OnDown()
{
    Reorder(static_cast<int>(ePlanningMove::Down));
}

// Writes at once into the shared flags, changing the lock bit alone and leaving the other options
// in the same word untouched.
void CSessionPlanning::OnLockOrder()
{
    std::uint32_t& flags = OverviewFlags(Dialog());
    flags = m_lock->isChecked() ? (flags | kPlanningPriorityLocked) : (flags & ~kPlanningPriorityLocked);
}

void CSessionPlanning::OnSend()
{
    if (m_lstSelected->topLevelItemCount() == 0)
        return;
    QPushButton* send = Button(kBtnSend);
    // Disabled for the duration of the call, so the button can't be pressed again meanwhile. The
    // list was not empty, so enabling it afterwards matches the rule in UpdateControls.
    send->setEnabled(false);
    SendSelectedLines(Dialog(), false);
    send->setEnabled(true);
}

// Builds the same menu for the button and for the right click. Reverse and Sort change the
// selection, so they are available just when the Selected list is the active one.
void CSessionPlanning::BuildSelectionMenu(QMenu& menu, bool fromSelected)
{
    const bool highlighted = !HighlightedRows(*m_lstSelected).empty();
    AddCommand(menu, "Reverse", kCmdReverse, fromSelected && highlighted && BearingShown());
    menu.addSeparator();
    AddCommand(menu, "Highlight All", kCmdHighlightAll);
    AddCommand(menu, "Highlight Every ?th Line...", kCmdHighlightEvery);
    AddCommand(menu, "Invert", kCmdInvert);
    menu.addSeparator();
    QMenu* sort = menu.addMenu(QStringLiteral("Sort"));
    sort->setEnabled(fromSelected && m_lstSelected->topLevelItemCount() > 0);
    QMenu* asc = sort->addMenu(QStringLiteral("Ascending"));
    QMenu* desc = sort->addMenu(QStringLiteral("Descending"));
    // Each text goes into both submenus with its own command id, so one row here covers an
    // ascending and a descending command.
    const std::tuple<const char*, unsigned, unsigned> items[] = {
        {"On Linename", kCmdSortNameAsc, kCmdSortNameDesc},
        {"On Linetype", kCmdSortTypeAsc, kCmdSortTypeDesc},
        {"On Linebearing", kCmdSortBearingAsc, kCmdSortBearingDesc},
        {"On Number in Linename", kCmdSortNumberAsc, kCmdSortNumberDesc},
        {"On Filename", kCmdSortFileAsc, kCmdSortFileDesc},
    };
    for (const auto& [text, a, dsc] : items)
    {
        AddCommand(*asc, text, a);
        AddCommand(*desc, text, dsc);
    }
}

void CSessionPlanning::OnSelectionButton()
{
    QMenu menu;
    BuildSelectionMenu(menu, m_bSelectedActive);
    // An id of 0 means that no command was chosen, so 0 can't serve as a command id.
    if (const unsigned id = TrackPageMenu(Dialog(), menu))
        OnCommand(id);
}

// The clicked list becomes active even if it is empty and gets no menu, because OnCommand finds
// its target through that setting.
void CSessionPlanning::OnListRClick(bool selectedList)
{
    m_bSelectedActive = selectedList;
    QTreeWidget& list = selectedList ? *m_lstSelected : *m_lstAvailable;
    if (list.topLevelItemCount() == 0)
        return;
    QMenu menu;
    BuildSelectionMenu(menu, selectedList);
    if (const unsigned id = TrackPageMenu(Dialog(), menu))
        OnCommand(id);
}

// Sorts the session's selection order itself, not just the display, so the priorities change with
// it. Fewer than two rows leave nothing to order.
void CSessionPlanning::SortSelected(int key, bool ascending)
{
    CSession* s = Dialog().Links().session;
    if (!s || m_lstSelected->topLevelItemCount() < 2)
        return;
    CWaitCursor wait;
    SortSelectedLines(*s, key, ascending, false);
    RefreshSelected();
    m_lstSelected->setFocus();
}

// Carries out a menu command. Highlight commands work on the active list, while Reverse and the
// sorts work on the selected lines.
void CSessionPlanning::OnCommand(unsigned id)
{
    CSession* s = Dialog().Links().session;
    QTreeWidget& active = ActiveList();
    switch (id)
    {
    case kCmdReverse: {
        const std::vector<int> rows = HighlightedRows(*m_lstSelected);
        CSession::PRIORITY entry{};
        for (int r : rows)
        {
            // GetSelection also fills entry, whose Index is needed again below for the new bearing
            // text. Without a session, each row is skipped.
            CSurveyLine* line = s ? s->GetLine(s->GetSelection(entry, r).Index) : nullptr;
            if (!line || line->GetLineType() == CSurveyLine::Point)
                continue;
            line->Reverse(false);
            // Only this cell is rewritten; a full refresh would reduce the highlight to a single
            // row.
            m_lstSelected->topLevelItem(r)->setText(2, FormatBearing(entry.Index));
        }
        // The info window may be showing a line that has just been turned round.
        UpdateLineInfo();
        break;
    }
    case kCmdHighlightAll:
        for (int i = 0; i < active.topLevelItemCount(); ++i)
            active.topLevelItem(i)->setSelected(true);
        active.setFocus();
        break;
    case kCmdInvert:
        for (int i = 0; i < active.topLevelItemCount(); ++i)
            active.topLevelItem(i)->setSelected(!active.topLevelItem(i)->isSelected());
        active.setFocus();
        break;
    case kCmdHighlightEvery: {
        // At least 1 is proposed, which is the lowest number the dialog accepts.
        const int n = m_askEvery(std::max(m_nHighlightEvery, 1));
        // A cancelled question leaves both the highlight and the remembered number alone.
        if (n < 1)
            break;
        m_nHighlightEvery = n;
        // The highlights are copied out, changed as plain flags and written back row by row, so
        // the rule itself needs no widget.
        std::vector<bool> states;
        for (int i = 0; i < active.topLevelItemCount(); ++i)
            states.push_back(active.topLevelItem(i)->isSelected());
        HighlightEveryNth(states, n);
        for (size_t i = 0; i < states.size(); ++i)
            active.topLevelItem(static_cast<int>(i))->setSelected(states[i]);
        active.setFocus();
        break;
    }
    // The sort keys do not follow the menu order: 0 is the name, 1 the file, 2 the type, 3 the
    // number in the name and 4 the bearing.
    case kCmdSortNameAsc: SortSelected(0, true); break;
    case kCmdSortNameDesc: SortSelected(0, false); break;
    case kCmdSortTypeAsc: SortSelected(2, true); break;
    case kCmdSortTypeDesc: SortSelected(2, false); break;
    case kCmdSortBearingAsc: SortSelected(4, true); break;
    case kCmdSortBearingDesc: SortSelected(4, false); break;
    case kCmdSortNumberAsc: SortSelected(3, true); break;
    case kCmdSortNumberDesc: SortSelected(3, false); break;
    case kCmdSortFileAsc: SortSelected(1, true); break;
    case kCmdSortFileDesc: SortSelected(1, false); break;
    default: break;
    }
    // Highlights set from code do not raise the click signals that normally update the buttons, so
    // it is done here for every command.
    UpdateControls();
}
} // namespace Rux::SessionSetup
