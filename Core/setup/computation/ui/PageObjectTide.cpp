/*
 * Edits the ordered list of tide strategies of one object, the parameters of the selected strategy
 * and the sources it uses. The focused row of the priority grid drives everything: its strategy id
 * is loaded into the strategy view model, the source rows are loaded from that, and the two lower
 * grids are drawn from both. Edits travel the other way, from cells into the view models, after
 * which the page is marked modified and validated again. With synchronization on, the priority
 * list is also copied to the other objects. The context must be set before the page is activated,
 * and an invalid state keeps the page from being left.
 */
#include "Core/setup/computation/ui/PageObjectTide.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "Core/dialogs/ui/DiaTideSource.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/computation/TideFileCheck.h"
#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/TooltipButton.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
using namespace Rux::Tides;

namespace
{
// The colour value holds red in its lowest byte, so 0x000080 is dark red and not dark blue.
constexpr GridColour kInvalidBack = 0x000080; // RGB(128, 0, 0)
constexpr GridColour kInvalidText = 0xFFFFFF;
constexpr int kFileKindTide = 16;
constexpr int kFileKindProject = 2048;

CString Seconds(double v)
{
    CString text;
    text.Format("%0.2f [s]", v);
    return text;
}

// The text "Not Used" is also read back by OnStrategyEndEdit to recognise an age that was switched
// off, so both places must use the same wording.
CString MaxAgeText(bool enabled, double age)
{
    return enabled ? Seconds(age) : CString("Not Used");
}
} // namespace

CPageObjectTide::CPageObjectTide(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* priorities = new QGroupBox(QStringLiteral("Tide Priorities"), this);
    auto* p = new QHBoxLayout(priorities);
    m_priorityGrid = new QGridCtrl(priorities);
    p->addWidget(m_priorityGrid, 1);
    auto* buttons = new QVBoxLayout;
    m_up = new QPushButton(QStringLiteral("Move &Up"), priorities);
    m_down = new QPushButton(QStringLiteral("Move &Down"), priorities);
    m_add = new CTooltipButton(QStringLiteral("&Add"), priorities);
    m_remove = new QPushButton(QStringLiteral("&Remove"), priorities);
    // The cast gives all list elements the same pointer type; without it the type of the braced
    // list could not be deduced.
    for (QPushButton* b : {m_up, m_down, static_cast<QPushButton*>(m_add), m_remove})
        buttons->addWidget(b);
    buttons->addStretch();
    p->addLayout(buttons);
    layout->addWidget(priorities, 2);
    auto* strategy = new QGroupBox(QStringLiteral("Tide Strategy"), this);
    auto* s = new QVBoxLayout(strategy);
    m_strategyGrid = new QGridCtrl(strategy);
    m_sourcesGrid = new QGridCtrl(strategy);
    s->addWidget(m_strategyGrid, 1);
    s->addWidget(m_sourcesGrid, 2);
    m_warning = new QLabel(QStringLiteral("[WARNING]"), strategy);
    m_warning->setWordWrap(true);
    m_warning->hide();
    s->addWidget(m_warning);
    layout->addWidget(strategy, 3);

    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(+1); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_priorityGrid, &CGridCtrl::focusCellChanged, this, [this](int, int) { SelectCurrent(); });
    connect(m_priorityGrid, &CGridCtrl::beginLabelEdit, this, [this](int, int) { BuildPriorityGrid(); });
    // The list is stored before the grid is rebuilt, so the new rows show the stored state.
    connect(m_priorityGrid, &CGridCtrl::endLabelEdit, this, [this](int, int, int) {
        StoreListAndNotify();
        BuildPriorityGrid();
    });
    m_strategyGrid->installEventFilter(this);
    m_sourcesGrid->installEventFilter(this);
    connect(m_strategyGrid, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnStrategyEndEdit(); });
    connect(m_sourcesGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int, int) { OnSourcesEndEdit(row); });
    // Column 0 holds the tick of the source, so only button cells from column 1 on open a dialog
    // or file chooser.
    connect(m_sourcesGrid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        if (col >= 1 && dynamic_cast<CGridBtnCellBase*>(m_sourcesGrid->GetCell(row, col)))
            OnSourcesButton(row, col);
    });
    // Dialogs, the Add menu and the file chooser are reached through callable members, so the code
    // that handles their results does not depend on how the choice is made.
    m_runDialog = [](QDialog& d) { return d.exec(); };
    // Items 1025, 1026 ... with a separator before the first existing
    // strategy, opened at the bottom-left corner of the Add button.
    m_chooseEntry = [this](const std::vector<sTideAddMenuEntry>& entries, int separator) {
        QMenu menu(this);
        for (size_t k = 0; k < entries.size(); ++k)
        {
            if (int(k) == separator && k > 0)
                menu.addSeparator();
            const sTideAddMenuEntry& e = entries[k];
            QAction* a = menu.addAction(QText(e.isNew ? CString("New ") + e.text : e.text));
            // The action carries its index in the entry list, which stays correct although the
            // separator takes up a place in the menu.
            a->setData(int(k));
        }
        QAction* chosen = menu.exec(m_add->mapToGlobal(m_add->rect().bottomLeft()));
        // Closing the menu without a choice gives -1, which OnAdd takes as a cancel.
        return chosen ? chosen->data().toInt() : -1;
    };
    m_chooseFile = [this](CString& path) {
        CRUXFileDialog dialog(true, nullptr, GetFileNameFromPath(path).GetString(), 0x100C,
                              CProjectSettings::Instance().GetFileDialogFilter(8192, false).GetString(), this);
        dialog.m_pProjectSettings = &CProjectSettings::Instance();
        // The folder of the last chosen file wins. Until a file has been chosen on this page, the
        // settings decide between the two default folder kinds.
        if (!m_lastFolder.IsEmpty())
            dialog.SetInitialFolder(m_lastFolder);
        else
            dialog.SetFileType(m_settings.tideDefaultFolder ? kFileKindTide : kFileKindProject);
        if (dialog.DoModal() != IDOK)
            return false;
        // The path is written only after OK, so a cancelled dialog leaves the caller's value
        // untouched.
        path = dialog.GetPathName();
        return true;
    };
}

// Hands the shared lists to the view models and loads the priority list of the object. No grid is
// filled here; that happens in OnSetActive, which therefore has to come later.
void CPageObjectTide::SetContext(const TreeLists& lists, const PageSettings& settings, sObjDef* object,
                                 int computationIndex)
{
    m_lists = lists;
    m_settings = settings;
    m_object = object;
    m_computationIndex = computationIndex;
    m_priority.Load(object, lists.tides);
    m_strategy.SetContainer(lists.tides);
    m_strategy.SetLists(lists.observations, lists.computations);
    m_sources.SetContainer(lists.tides);
    m_sources.SetLists(lists.header, lists.systems, lists.observations, lists.nodes);
}

// Copies the whole priority array of the edited object over that of each other object. The edited
// object is skipped because std::copy must not write into its own source range. Without an object,
// an object list or the synchronization setting nothing happens.
void CPageObjectTide::SynchronizeObjects()
{
    if (m_lists.objects && m_object && m_settings.syncTide)
        for (sObjDef* o : *m_lists.objects)
            if (o != m_object)
                std::copy(std::begin(m_object->tidePriority), std::end(m_object->tidePriority), o->tidePriority);
}

// The source and offset lists are built first because the grids draw from them. Selecting row 1
// then loads the first strategy and redraws the lower grids with its values. The active flag is
// set last, so an edit handled before that point does not trigger a resize in OnStrategyEndEdit.
void CPageObjectTide::OnSetActive()
{
    if (!m_add->HasTooltip())
        m_add->SetTooltipText(QString());
    else
        m_add->ActivateTooltip(true);
    m_sources.BuildSourceLists();
    m_strategy.BuildTideOffsetList();
    m_strategy.InitMaximumAge(m_object);
    BuildPriorityGrid();
    BuildStrategyGrid();
    BuildSourcesGrid();
    SelectPriorityRow(1);
    OnContentResized();
    Validate();
    m_active = true;
}

// Returning false refuses to leave the page. In that case the other objects are not updated here
// and the page still counts as active.
bool CPageObjectTide::OnKillActive()
{
    if (!Validate())
        return false;
    SynchronizeObjects();
    m_active = false;
    return true;
}

void CPageObjectTide::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    m_priorityGrid->SetColumnWidth(0, 75);
    m_strategyGrid->SetColumnWidth(0, 175);
    m_sourcesGrid->SetColumnWidth(0, 175);
    for (QGridCtrl* g : {m_priorityGrid, m_strategyGrid, m_sourcesGrid})
        StretchColumns({g}, 1);
}

// --- priority list ---------------------------------------------------------

CString CPageObjectTide::PriorityText(int index) const
{
    CString text = m_priority.GetName(index);
    const int type = m_priority.GetType(index);
    if (type == kTideStrategyClosest)
    {
        const CSurveyLine* line = m_settings.session ? m_settings.session->GetCurrentLine() : nullptr;
        CString route = line ? CString(line->GetLineName().c_str()) : CString("No Route Selected");
        CString t;
        t.Format("%s <%s>", text.GetString(), route.GetString());
        return t;
    }
    // This entry acts as a divider in the list: its text tells the user that the strategies below
    // it are disabled.
    if (type == kTideStrategyDisabled)
    {
        CString t;
        t.Format("%s (%s)", text.GetString(), "Strategies below are Disabled");
        return t;
    }
    return text;
}

// Rebuilding the grid can drop the focus, so the focused row is remembered and set again. If the
// list became shorter and that row no longer exists, the focus is left alone and the caller has to
// choose a row.
void CPageObjectTide::BuildPriorityGrid()
{
    QGridCtrl& g = *m_priorityGrid;
    const int selected = g.GetFocusRow();
    g.InitGrid(m_priority.GetCount() + 1, 2, 1, 0, nullptr, true);
    SetCaption(g, 0, 0, QStringLiteral("Priority"));
    g.SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("Strategy")});
    for (int i = 0; i < m_priority.GetCount(); ++i)
    {
        g.SetCellDef({i + 1, 0, GCD_INFO, QString::number(i + 1), kGcdFormat});
        g.SetCellDef({i + 1, 1, GCD_INFO, QText(PriorityText(i))});
        ColourPriorityRow(i);
    }
    if (selected >= 1 && selected <= m_priority.GetCount())
        g.SetFocusCell(selected, 1);
    g.update();
}

// The index is that of the priority list; the grid row is one higher because of the caption. Valid
// rows are set back to the default colours explicitly, otherwise a corrected strategy would stay
// red until the next rebuild.
void CPageObjectTide::ColourPriorityRow(int index, bool checkFiles)
{
    const bool valid = m_priority.IsStrategyValid(index, checkFiles);
    for (int c = 0; c < 2; ++c)
        if (CGridCellBase* cell = m_priorityGrid->GetCell(index + 1, c))
        {
            cell->SetBackClr(valid ? kGridClrDefault : kInvalidBack);
            cell->SetTextClr(valid ? kGridClrDefault : kInvalidText);
        }
    m_priorityGrid->update();
}

// SelectCurrent runs even if the row is out of range or already has the focus. This matters after
// a removal or a swap, where the same row number can stand for a different strategy.
void CPageObjectTide::SelectPriorityRow(int row)
{
    if (row >= 1 && row <= m_priority.GetCount())
        m_priorityGrid->SetFocusCell(row, 1);
    SelectCurrent();
}

// Brings the page in line with the focused row. The strategy has to be set first, because the
// source rows, the button states and both lower grids are derived from it. With no valid row the
// strategy is cleared and the grids are drawn for that state. The row is coloured last, after
// validation.
void CPageObjectTide::SelectCurrent()
{
    const int row = m_priorityGrid->GetFocusRow();
    if (row >= 1 && row <= m_priority.GetCount())
        m_strategy.SetStrategy(m_priority.GetId(row - 1));
    else
        m_strategy.ClearStrategy();
    m_sources.LoadRows(m_strategy);
    UpdateButtons();
    BuildStrategyGrid();
    BuildSourcesGrid();
    Validate();
    if (row >= 1 && row <= m_priority.GetCount())
        ColourPriorityRow(row - 1);
}

// Only strategies of an addable type can be removed, and the last closest-gauge strategy has to
// stay in the list. With two of them either can go; after that the remaining one returns false
// here.
bool CPageObjectTide::IsCurrentRemovable() const
{
    if (!m_strategy.HasStrategy() || !m_strategy.IsAddableType())
        return false;
    if (m_strategy.GetType() != kTideStrategyClosest)
        return true;
    int closest = 0;
    // The comparison yields 0 or 1, so the sum is the number of closest-gauge entries.
    for (int i = 0; i < m_priority.GetCount(); ++i)
        closest += m_priority.GetType(i) == kTideStrategyClosest;
    return closest > 1;
}

// Up needs a row above and Down a row below the focused one: with 3 strategies, row 1 can only go
// down and row 3 only up. Add is disabled when the list is full or no type can be added, and its
// tooltip then gives the reason.
void CPageObjectTide::UpdateButtons()
{
    const int row = m_priorityGrid->GetFocusRow();
    const bool selected = row >= 1 && row <= m_priority.GetCount();
    m_down->setEnabled(selected && row < m_priority.GetCount());
    m_up->setEnabled(selected && row >= 2);
    if (!m_strategy.HasStrategy())
    {
        m_add->setEnabled(false);
        m_remove->setEnabled(false);
        return;
    }
    m_remove->setEnabled(IsCurrentRemovable());
    if (m_priority.IsFull())
    {
        m_add->setEnabled(false);
        m_add->UpdateTooltipText(QStringLiteral("Maximum number of strategies reached."));
        return;
    }
    CString answers;
    bool any = false;
    for (int type : kAddableTideTypes)
    {
        CString text;
        // The call stands left of the || so that it runs for each type even after one was
        // accepted. With the operands swapped, later types would be skipped and their answer texts
        // lost.
        any = m_sources.CanAddStrategyType(m_lists.computations, type, text) || any;
        answers += text + "\r\n";
    }
    m_add->setEnabled(any);
    if (!any)
        m_add->UpdateTooltipText(QText(CString("Cannot add a new strategy.\r\n\r\n") + answers));
}

// The list is stored first, because SynchronizeObjects copies from the object's own priority array
// and not from the view model.
void CPageObjectTide::StoreListAndNotify()
{
    m_priority.Store();
    NotifyPageModified(this);
    SynchronizeObjects();
}

// Offers new strategies of each type that can be added now, followed by existing ones that are not
// yet in the list. A single candidate is added at once without a menu, and with none nothing
// happens.
void CPageObjectTide::OnAdd()
{
    if (m_priority.IsFull())
        return;
    m_addMenu.clear();
    for (int type : kAddableTideTypes)
    {
        CString text;
        if (m_sources.CanAddStrategyType(m_lists.computations, type, text))
            m_addMenu.push_back({type, GetTideStrategyTypeName(type), true});
    }
    int separator = -1;
    if (m_lists.tides)
        for (const auto& s : m_lists.tides->get_strategies())
        {
            CString text;
            if (m_priority.Contains(int(s->get_id())) || !IsAddableTideType(s->get_type()) ||
                !m_sources.CanAddStrategyType(m_lists.computations, s->get_type(), text))
                continue;
            // Marks where the existing strategies begin. With 2 new entries in front, the
            // separator index is 2; it stays -1 if no existing strategy qualifies.
            if (separator < 0)
                separator = int(m_addMenu.size());
            m_addMenu.push_back({int(s->get_id()), CString(s->get_name().c_str()), false});
        }
    // The menu is limited to 10 entries, cut from the end, so existing strategies are dropped
    // before new ones. With 3 new and 9 existing candidates, the first 7 existing ones remain.
    if (m_addMenu.size() > 10)
        m_addMenu.resize(10);
    if (m_addMenu.empty())
        return;
    if (m_addMenu.size() == 1)
    {
        OnAddMenuCommand(0);
        return;
    }
    const int chosen = m_chooseEntry(m_addMenu, separator);
    if (chosen >= 0)
        OnAddMenuCommand(chosen);
    else
        m_addMenu.clear();
}

void CPageObjectTide::OnAddMenuCommand(int k)
{
    if (k < 0 || k >= int(m_addMenu.size()) || m_priority.IsFull())
        return;
    // For a new entry the value is a strategy type, from which a strategy is created; for an
    // existing one it is already the id. An id of 0 means there is nothing to insert.
    const sTideAddMenuEntry entry = m_addMenu[size_t(k)];
    const int id = entry.isNew ? m_strategy.AddNewStrategy(entry.value) : entry.value;
    if (id == 0)
        return;
    const int row = m_priorityGrid->GetFocusRow();
    const bool valid = row >= 1 && row <= m_priority.GetCount();
    // The strategy goes in at the focused row and pushes that row down: with row 2 focused the
    // index is 1 and the new strategy becomes number 2. Without a valid focus it is appended.
    const int index = valid ? row - 1 : m_priority.GetCount();
    m_priority.Insert(index, id);
    BuildPriorityGrid();
    StoreListAndNotify();
    m_priorityGrid->SetFocusCell(index + 1, 1);
    // After an insertion at the focused row the focus keeps its row number, although another
    // strategy now stands there. The direct call makes sure the new one is loaded.
    SelectCurrent();
    if (m_strategy.GetType() == kTideStrategyClosest)
    {
        // A closest-gauge strategy, new or existing, is set to interpolate between 2 gauges when
        // it is added. The strategy grid and the validation ran before this change, so both are
        // repeated.
        m_strategy.SetGaugeSelection(2);
        BuildStrategyGrid();
        Validate();
    }
    m_addMenu.clear();
}

void CPageObjectTide::OnRemove()
{
    if (!IsCurrentRemovable())
        return;
    const int row = m_priorityGrid->GetFocusRow();
    m_priority.Remove(row - 1);
    // The removed strategy is still loaded in the view model, so it is cleared before the grid is
    // rebuilt.
    m_strategy.ClearStrategy();
    BuildPriorityGrid();
    StoreListAndNotify();
    // The focus stays at the same position, or goes to the new last row: removing row 3 of 3
    // selects row 2. If the list is empty the row is 0, and SelectCurrent clears the lower grids.
    SelectPriorityRow(std::min(row, m_priority.GetCount()));
}

void CPageObjectTide::OnMove(int direction)
{
    const int row = m_priorityGrid->GetFocusRow();
    // Both the row and its target must lie within the list, so moving the first row up or the last
    // one down does nothing.
    const int to = row + direction;
    if (row < 1 || row > m_priority.GetCount() || to < 1 || to > m_priority.GetCount())
        return;
    m_priority.Swap(row - 1, to - 1);
    BuildPriorityGrid();
    StoreListAndNotify();
    SelectPriorityRow(to);
}

// --- strategy grid -------------------------------------------------------------

int CPageObjectTide::StrategyRowOf(int kind) const
{
    // The rows depend on the loaded strategy, so a kind may be absent; the result is then -1.
    for (int i = 0; i < m_strategy.GetRowCount(); ++i)
        if (m_strategy.GetRowKind(i) == kind)
            return i;
    return -1;
}

void CPageObjectTide::BuildStrategyGrid()
{
    QGridCtrl& g = *m_strategyGrid;
    // The view model decides which rows the strategy has, and each cell is drawn by the kind of
    // its row and not by a fixed position. There is no caption row, so grid row and view model row
    // are the same number. OnStrategyEndEdit relies on that when it reads the cells back.
    const int rows = m_strategy.BuildRows();
    g.InitGrid(rows, 2, 0, 1, nullptr, false);
    for (int r = 0; r < rows; ++r)
    {
        ComboChoices c;
        switch (m_strategy.GetRowKind(r))
        {
        case kTideRowName:
            SetLabel(g, r, 0, QStringLiteral("Strategy name"));
            SetValue(g, r, 1, QText(m_strategy.GetName()), m_strategy.IsAddableType());
            break;
        case kTideRowMethod:
            SetLabel(g, r, 0, QStringLiteral("Tide method"));
            SetValue(g, r, 1, QText(m_strategy.GetMethodText()), false);
            break;
        case kTideRowGaugeSelection:
            SetLabel(g, r, 0, QStringLiteral("Tide gauge selection"));
            c.Add(QStringLiteral("Take single closest"), 1);
            c.Add(QStringLiteral("Interpolate between 2 closest"), 2);
            SetCombo(g, r, 1, c, m_strategy.GetGaugeSelection());
            break;
        case kTideRowMaxAge:
        case kTideRowComputedMaxAge: {
            // The check box sits in the label cell and the age in the value cell, which can be
            // edited only while the box is ticked.
            const bool on = m_strategy.IsMaximumAgeEnabled();
            SetCheck(g, r, 0, QStringLiteral("Maximum age tide values"), on);
            SetValue(g, r, 1, QText(MaxAgeText(on, m_strategy.GetMaximumAge())), on);
            break;
        }
        case kTideRowFilterType:
            SetLabel(g, r, 0, QStringLiteral("Tide filter type"));
            c.Add(QText(GetFilterTypeName(0)), 0);
            c.Add(QText(GetFilterTypeName(1)), 1);
            SetCombo(g, r, 1, c, m_strategy.GetFilterType());
            break;
        case kTideRowFilterLength:
            SetLabel(g, r, 0, QStringLiteral("Tide filter length"));
            SetValue(g, r, 1, QText(Seconds(m_strategy.GetFilterLength())), true);
            break;
        case kTideRowAdditionalOffset:
            SetLabel(g, r, 0, QStringLiteral("Additional tide offset"));
            // The value -1 stands for no offset; the other choices carry the id of their
            // observation.
            c.Add(ResourceText(20082, "Disabled"), -1);
            for (const sObsDef* o : m_strategy.TideOffsets())
                c.Add(QText(GetObsDefName(o)), o->id);
            SetCombo(g, r, 1, c, m_strategy.GetTideOffset());
            break;
        case kTideRowTideObject:
            SetLabel(g, r, 0, QStringLiteral("Tide object"));
            if (m_settings.syncTide)
            {
                c.Add(QStringLiteral("Mean of All Objects"), -2);
                c.Add(QStringLiteral("Master Vessel Object"), -1);
            }
            c.Add(QStringLiteral("Own Vessel Object"), 0);
            // Without synchronization only choice 0 is in the list, so 0 is shown whatever the
            // strategy holds. A stored -1 or -2 would have no matching entry.
            SetCombo(g, r, 1, c, m_settings.syncTide ? m_strategy.GetTideObject() : 0);
            break;
        default: break;
        }
    }
    g.update();
}

// Reads all rows back, not just the edited one, and stores each value that passes its check. A
// rejected value does not stop the other rows from being stored; the message follows after the
// loop, and the rebuilt grid shows the old value again.
void CPageObjectTide::OnStrategyEndEdit()
{
    QGridCtrl& g = *m_strategyGrid;
    CString rejection;
    // Strategies without a gauge selection row must end up with 0, because Validate compares this
    // number with the count of ticked sources. If the row exists, the loop sets its real value.
    m_strategy.SetGaugeSelection(0);
    for (int r = 0; r < m_strategy.GetRowCount(); ++r)
    {
        const QString text = CellText(g, r, 1);
        switch (m_strategy.GetRowKind(r))
        {
        case kTideRowName:
            if (m_strategy.IsAddableType())
                m_strategy.SetName(CString(text.toLocal8Bit().constData()));
            break;
        case kTideRowGaugeSelection: m_strategy.SetGaugeSelection(CellChoice(g, r, 1)); break;
        case kTideRowMaxAge:
        case kTideRowComputedMaxAge: {
            const bool on = CellChecked(g, r, 0);
            double age = m_strategy.GetMaximumAge();
            // "Not Used" is no number, so the age known so far is kept. If 30 seconds are switched
            // off and on again, the cell reads "Not Used" at the second edit and the age is still
            // 30.
            if (text != QLatin1String("Not Used"))
            {
                // atof stops at the first character that does not belong to a number, so "12.50
                // [s]" gives 12.5. Text without a leading number gives 0 and is rejected by the
                // lower limit of 5.
                age = std::atof(text.toLocal8Bit().constData());
                if (age < 5.0)
                {
                    rejection = "Maximum age cannot be lower then 5 seconds";
                    // Leaves the switch before SetMaximumAge, so neither the age nor the new tick
                    // is stored.
                    break;
                }
            }
            m_strategy.SetMaximumAge(on, age);
            break;
        }
        case kTideRowFilterType: m_strategy.SetFilterType(CellChoice(g, r, 1)); break;
        case kTideRowFilterLength: {
            const double length = std::atof(text.toLocal8Bit().constData());
            if (length < 0.0)
                rejection = "filter Length cannot be negative";
            else
                m_strategy.SetFilterLength(length);
            break;
        }
        case kTideRowAdditionalOffset: m_strategy.SetTideOffset(CellChoice(g, r, 1)); break;
        case kTideRowTideObject: m_strategy.SetTideObject(CellChoice(g, r, 1)); break;
        default: break;
        }
    }
    if (!rejection.IsEmpty())
        AfxMessageBox(rejection, MB_OK | MB_ICONWARNING);
    m_sources.LoadRows(m_strategy);
    NotifyPageModified(this);
    BuildPriorityGrid();
    BuildStrategyGrid();
    // The source rows were just reloaded, but the sources grid was not redrawn. Taking over its
    // ticks lets Validate count what the user sees.
    ReadSourceChecks(-1, false);
    Validate();
    const int row = m_priorityGrid->GetFocusRow();
    if (row >= 1)
        ColourPriorityRow(row - 1);
    if (m_active)
        OnContentResized();
}

// --- sources grid -------------------------------------------------------------

void CPageObjectTide::BuildSourcesGrid()
{
    QGridCtrl& g = *m_sourcesGrid;
    // The columns depend on the strategy type, so their kind is asked for by index, here and in
    // OnSourcesButton. Row 0 is the caption, and source i is drawn in row i + 1.
    const int columns = m_sources.BuildColumns(m_strategy);
    g.InitGrid(m_sources.GetRowCount() + 1, columns, 1, 0, nullptr, false);
    CString first, second;
    m_strategy.GetSourceColumnTitles(first, second);
    const bool file = m_strategy.GetType() == kTideStrategyFile;
    const QString unit = QString::fromLocal8Bit(GetUnitAbbr());
    for (int c = 0; c < columns; ++c)
    {
        const int kind = m_sources.GetColumnKind(c);
        SetCaption(g, 0, c,
                   kind == kTideColSource         ? QText(second)
                   : kind == kTideColSystemOrFile ? QText(first)
                   : kind == kTideColClipping     ? QStringLiteral("Clipping")
                                                  : QStringLiteral("Filter"));
    }
    for (int i = 0; i < m_sources.GetRowCount(); ++i)
    {
        const sTideSourceRow& row = m_sources.Row(i);
        const int r = i + 1;
        const bool fixed = m_sources.IsFixedSource(i);
        for (int c = 0; c < columns; ++c)
            switch (m_sources.GetColumnKind(c))
            {
            case kTideColSource: SetCheck(g, r, c, QText(row.name), row.selected); break;
            case kTideColSystemOrFile:
                if (file)
                    g.SetCellDef({r, c, GCD_BROWSE | GCD_INFO, QText(GetFileNameFromPath(row.filePath)), kGcdFormat});
                else
                    SetValue(g, r, c, QText(m_sources.GetSystemName(i)), false);
                break;
            case kTideColClipping:
            case kTideColFilter: {
                const bool clipping = m_sources.GetColumnKind(c) == kTideColClipping;
                QString text;
                if (clipping && row.clippingEnabled)
                    text = QString::asprintf("%.2lf | %.2lf [%s]", row.clippingMin, row.clippingMax,
                                             unit.toLocal8Bit().constData());
                else if (!clipping && row.filterEnabled)
                    text = QString::asprintf("%.2lf [%s/min] ", row.gateWidth, unit.toLocal8Bit().constData());
                else
                    text = fixed ? ResourceText(20082, "Disabled") : ResourceText(20000, "None");
                // Clipping and filter get a browse button only for a ticked source that is not
                // fixed. Other rows show plain text, which OnSourcesButton never receives because
                // it is called for button cells only.
                if (row.selected && !fixed)
                    g.SetCellDef({r, c, GCD_BROWSE | GCD_EDIT, text, kGcdFormat});
                else
                    SetValue(g, r, c, text, false);
                break;
            }
            default: break;
            }
    }
    g.update();
}

// Takes the ticks from column 0 into the source rows. With a prompt, and only if a source was just
// unticked in a closest-gauge strategy, it goes on to other strategies that use the same source.
// Callers that only need the ticks pass -1 and false.
void CPageObjectTide::ReadSourceChecks(int editedRow, bool prompt)
{
    for (int i = 0; i < m_sources.GetRowCount(); ++i)
        m_sources.Row(i).selected = CellChecked(*m_sourcesGrid, i + 1, 0);
    if (!prompt || editedRow < 1 || editedRow > m_sources.GetRowCount())
        return;
    if (m_strategy.GetType() != kTideStrategyClosest || m_sources.Row(editedRow - 1).selected)
        return;
    // Unticked in a closest-gauge strategy: other strategies of the list that
    // use the same source may be asked to drop it too.
    const int sourceRow = editedRow - 1;
    const int sourceId = m_sources.Row(sourceRow).id;
    const int current = m_strategy.GetId();
    std::vector<int> others;
    for (int i = 0; i < m_priority.GetCount(); ++i)
    {
        const int id = m_priority.GetId(i);
        const int type = m_priority.GetType(i);
        // The loaded strategy already has its change, file strategies have files as sources, and
        // type 0 is passed over as well.
        if (id == current || type == kTideStrategyFile || type == 0)
            continue;
        CTideStrategyViewModel vm;
        vm.SetContainer(m_lists.tides);
        vm.SetLists(m_lists.observations, m_lists.computations);
        vm.SetStrategy(id);
        // Working on a copy keeps the source lists but leaves the rows shown on the page untouched
        // when those of another strategy are loaded.
        CTideSourcesViewModel sources = m_sources;
        sources.LoadRows(vm);
        // The same row number need not mean the same source in another strategy, so the id is
        // compared too. The range check has to come first because the other strategy may have
        // fewer rows.
        if (sourceRow < sources.GetRowCount() && sources.Row(sourceRow).id == sourceId &&
            sources.Row(sourceRow).selected)
            others.push_back(id);
    }
    if (others.empty())
        return;
    if (m_ask)
    {
        CString question;
        question.Format("Do you want to %s '%s' for all other strategies?", "disable",
                        m_sources.Row(sourceRow).name.GetString());
        const QByteArray caption = QCoreApplication::applicationName().toLocal8Bit();
        const int answer =
            MessageBoxWithCheck(question, caption.constData(), MB_YESNO | MB_ICONQUESTION | MBX_DONTASKAGAIN);
        // Once the user ticks not to be asked again, the answer given with it is kept and applied
        // to later cases without a question.
        if (answer & MBX_DONTASKAGAIN)
            m_ask = false;
        // The result combines the pressed button with the check box bits, so these are masked out
        // before it is compared with IDYES.
        m_applyToAll = (answer & ~MBX_CHECKBITS) == IDYES;
    }
    if (!m_applyToAll)
        return;
    // Only ids were collected, so each strategy is loaded afresh, loses this one source and is
    // stored again.
    for (int id : others)
    {
        CTideStrategyViewModel vm;
        vm.SetContainer(m_lists.tides);
        vm.SetLists(m_lists.observations, m_lists.computations);
        vm.SetStrategy(id);
        CTideSourcesViewModel sources = m_sources;
        sources.LoadRows(vm);
        sources.Row(sourceRow).selected = false;
        sources.StoreRows(vm);
    }
}

// The ticks must be in the rows before StoreRows writes them to the strategy. All priority rows
// are coloured again, because the change may have been applied to other strategies as well.
void CPageObjectTide::OnSourcesEndEdit(int row)
{
    ReadSourceChecks(row, true);
    m_sources.StoreRows(m_strategy);
    BuildStrategyGrid();
    BuildSourcesGrid();
    NotifyPageModified(this);
    Validate();
    for (int i = 0; i < m_priority.GetCount(); ++i)
        ColourPriorityRow(i);
}

// When one of the lower grids gets the focus, the other one is redrawn from its view model. The
// event is passed on to the base class, so the grid still handles it.
bool CPageObjectTide::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
    {
        if (watched == m_strategyGrid)
            BuildSourcesGrid();
        else if (watched == m_sourcesGrid)
            BuildStrategyGrid();
    }
    return QWidget::eventFilter(watched, event);
}

void CPageObjectTide::OnSourcesButton(int row, int col)
{
    if (row < 1 || row > m_sources.GetRowCount() || col < 1 || col >= m_sources.GetColumnCount())
        return;
    BuildStrategyGrid();
    // This is a reference into the view model, so the assignments below change the row itself and
    // StoreRows can write them without a further step.
    sTideSourceRow& r = m_sources.Row(row - 1);
    const int kind = m_sources.GetColumnKind(col);
    const bool file = m_strategy.GetType() == kTideStrategyFile;
    bool changed = false;
    if (kind == kTideColSystemOrFile && file)
    {
        CString path = r.filePath;
        if (m_chooseFile && m_chooseFile(path))
        {
            r.filePath = path;
            m_lastFolder = GetFolderFromPath(path);
            // Choosing a file also ticks its row, so the user need not do it separately.
            r.selected = true;
            changed = true;
        }
    }
    else if (kind == kTideColClipping && !file)
    {
        DiaTideSourceClipping dialog(GetUnitAbbr(), this);
        dialog.m_bEnabled = r.clippingEnabled;
        dialog.m_dMinimum = r.clippingMin;
        dialog.m_dMaximum = r.clippingMax;
        if (m_runDialog(dialog) == QDialog::Accepted)
        {
            r.clippingEnabled = dialog.m_bEnabled != 0;
            r.clippingMin = dialog.m_dMinimum;
            r.clippingMax = dialog.m_dMaximum;
            if (dialog.m_bApplyToEnabled)
                m_sources.CopyToOthers(row - 1, true, false);
            changed = true;
        }
    }
    else if (kind == kTideColFilter && !file)
    {
        DiaTideSourceFiltering dialog(this);
        // The dialog uses -1 for a filter that is off, so the stored type is passed only while the
        // filter is enabled.
        dialog.m_nFilterType = r.filterEnabled ? r.filterType : -1;
        dialog.m_dGateWidth = r.gateWidth;
        if (m_runDialog(dialog) == QDialog::Accepted)
        {
            // Only type 2 switches the filter on. With another choice the row counts as
            // unfiltered, and the dialog opens with -1 the next time.
            r.filterEnabled = dialog.m_nFilterType == 2;
            r.filterType = dialog.m_nFilterType;
            r.gateWidth = dialog.m_dGateWidth;
            if (dialog.m_bApplyToEnabled)
                m_sources.CopyToOthers(row - 1, false, true);
            changed = true;
        }
    }
    if (changed)
    {
        m_sources.StoreRows(m_strategy);
        NotifyPageModified(this);
    }
    // The grid has to be redrawn before the ticks are read. After a file was chosen the row is
    // selected, but the old cell may still be unticked and would reset it.
    BuildSourcesGrid();
    ReadSourceChecks(-1, false);
    Validate();
    const int current = m_priorityGrid->GetFocusRow();
    if (current >= 1)
        ColourPriorityRow(current - 1);
}

// --- validation -----------------------------------------------------------------

bool CPageObjectTide::ValidateSources()
{
    // For a file strategy, each ticked row needs a path and a file check below severity 2; the
    // first failure ends the check with its message. Unticked rows are not looked at, so an empty
    // path there does no harm.
    const int type = m_strategy.GetType();
    if (type == kTideStrategyFile)
        for (int i = 0; i < m_sources.GetRowCount(); ++i)
        {
            const sTideSourceRow& r = m_sources.Row(i);
            if (!r.selected)
                continue;
            if (r.filePath.IsEmpty())
            {
                m_messages.push_back({3, "Tide file name is empty or invalid.\nPlease correct the Tide Parameters."});
                return false;
            }
            const sTideFileCheck check = CheckTideFile(r.filePath.GetString());
            if (check.severity >= 2)
            {
                m_messages.push_back({check.severity, check.text});
                return false;
            }
        }
    // Only these types have limits on the number of ticked sources; the others are accepted at
    // this point.
    if (type != kTideStrategyGauge && type != kTideStrategyClosest && type != kTideStrategyFile)
        return true;
    const auto [minimum, maximum] = m_sources.GetSelectionLimits(type);
    const int selected = m_sources.GetSelectedCount();
    if (selected < minimum)
    {
        m_messages.push_back({3, "No tide gauge selected"});
        return false;
    }
    if (selected > maximum)
    {
        m_messages.push_back({3, "You cannot select more than 2 tide gauges"});
        return false;
    }
    return true;
}

// Checks the loaded strategy in detail and then the rest of the list, and reports the result so
// that navigation can be blocked or released. Without a loaded strategy the previous result is
// kept and reported again.
bool CPageObjectTide::Validate()
{
    m_messages.clear();
    if (m_strategy.HasStrategy())
    {
        bool valid = true;
        if (m_strategy.GetName().IsEmpty())
        {
            m_messages.push_back({3, "Tide strategy name is empty or invalid.\nPlease correct the Tide Parameters."});
            valid = false;
        }
        // Interpolation needs as many ticked sources as the selection says: with 2 chosen and 1
        // ticked this fails.
        if (m_sources.GetSelectedCount() < m_strategy.GetGaugeSelection())
        {
            m_messages.push_back({3, "Select more than 1 tide gauge if you want to interpolate"});
            valid = false;
        }
        if (valid)
            valid = ValidateSources();
        // The label is updated before the other strategies are checked, so it tells only about the
        // loaded one. A failure further on makes the page invalid without adding a message.
        UpdateWarningLabel();
        if (valid)
            for (int i = 0; i < m_priority.GetCount(); ++i)
                if (m_priority.GetId(i) != m_strategy.GetId() && !m_priority.IsStrategyValid(i, true))
                {
                    valid = false;
                    break;
                }
        m_valid = valid;
    }
    ReportNavigation(this, m_valid);
    return m_valid;
}

void CPageObjectTide::UpdateWarningLabel()
{
    const sTideMessage* worst = nullptr;
    // With >= the later of two equally severe messages wins.
    for (const sTideMessage& m : m_messages)
        if (!worst || m.severity >= worst->severity)
            worst = &m;
    QString text;
    int severity = 0;
    // Messages go before the hints about synchronization. That the objects are synchronized is
    // shown to advanced users only; for others the text stays empty and the label is hidden.
    if (worst && worst->severity > 0)
    {
        text = QText(worst->text);
        severity = worst->severity;
    }
    else if (!m_settings.syncTide)
        text = QStringLiteral("Tide Parameters NOT synchronized between objects");
    else if (m_settings.advancedUser >= 1)
        text = QStringLiteral("Tide Parameters are synchronized between objects");
    m_warning->setText(text);
    // The red style starts at severity 2, the same limit at which ValidateSources rejects a file.
    m_warning->setVisible(!text.isEmpty());
    m_warning->setStyleSheet(
        severity >= 2 ? QStringLiteral("color: white; background: rgb(128,0,0); font-weight: bold;") : QString());
}

} // namespace Rux::ComputationSetup
