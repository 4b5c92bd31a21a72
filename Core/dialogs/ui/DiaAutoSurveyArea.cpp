/*
 * Lets the operator edit the rules that start, pause or stop recording by area, one grid row per
 * rule. The rule set is the master copy: each operation changes m_ruleSet first and then has
 * FillGrid rebuild the rows where needed. In the other direction, an ended cell edit is read back
 * by text, guided by the cells' modified flags. Each row's number cell carries the index of its
 * rule, which is how selection and edits find the rule again.
 */
#include "Core/dialogs/ui/DiaAutoSurveyArea.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;

namespace
{
constexpr const char* kInfoText =
    "- Order is important: the last rule may overrule a previous defined rule\r\n"
    "- Areas are listed when being part of the Session Setup Line Database as routes or areas\r\n"
    "- Please make sure the rules make sense because every combination is possible\r\n"
    "- Area rules will be de-activated when you manually stop recording or go offline\r\n"
    "- Note that you may use shortcut key Ctrl+R to invoke this dialog directly\r\n";
constexpr const char* kWhenTip =
    "Note that the steered node will be used to determine\nif the position is inside or outside the selected area";
constexpr const char* kAreaTip = "Listed routes or areas must be part of the Line Planning\nRoutes with less than 50 "
                                 "sections are listed\nThe selected route will be closed automatically to serve as "
                                 "an area";
constexpr const char* kElseTip = "Use this advanced user setting to overrule the default action";
constexpr GridColour kDarkRed = 0x000080; // RGB(128,0,0) as a COLORREF
constexpr GridColour kRed = 0x0000FF;     // RGB(255,0,0)
constexpr uint32_t kCentred = 0x1 | 0x20; // DT_CENTER | DT_SINGLELINE
} // namespace

// Creates and connects the controls only. Rules and the activate flag are read in OnInitDialog, so
// the caller can set them between construction and exec.
CDiaAutoSurveyArea::CDiaAutoSurveyArea(QWidget* parent) : Rux::QDialog(parent)
{
    setWindowTitle("Define your Auto Recording Area Rules");
    SetClientUnits(this, 320, 200);
    m_activate = AddControl<QCheckBox>(this, IDC_ACTIVATE, Units(this, 7, 7, 306, 10), "Activate Area Rules");
    m_grid = AddControl<CGridCtrl>(this, IDC_GRID, Units(this, 7, 21, 306, 90), 1, 4, 1, 1);
    m_grid->setAccessibleName("Auto Survey Area Entries");
    m_info = AddControl<QPlainTextEdit>(this, IDC_INFO, Units(this, 7, 115, 306, 52));
    m_info->setReadOnly(true);
    m_add = AddControl<QPushButton>(this, IDC_ADD, Units(this, 7, 179, 40, 14), "Add");
    m_remove = AddControl<QPushButton>(this, IDC_REMOVE, Units(this, 51, 179, 40, 14), "Remove");
    m_up = AddControl<QPushButton>(this, IDC_UP, Units(this, 95, 179, 40, 14), "Up");
    m_down = AddControl<QPushButton>(this, IDC_DOWN, Units(this, 139, 179, 40, 14), "Down");
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 209, 179, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 263, 179, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this]() { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this]() { OnRemove(); });
    connect(m_up, &QPushButton::clicked, this, [this]() { OnUp(); });
    connect(m_down, &QPushButton::clicked, this, [this]() { OnDown(); });
    // The handler runs after the edit has ended; the third argument, which it has no use for, is
    // dropped.
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndLabelEdit(row, col); });
    // Which buttons apply depends on the selected row, so a click in the grid brings them up to
    // date.
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int, int) { UpdateButtons(); });
    connect(this, &Rux::QDialog::systemCommand, this, [this](UINT command) { OnSysCommand(command); });
    setMinimumSize(kMinWidth, kMinHeight);
    setWindowIcon(QIcon::fromTheme("application-x-executable"));
}

// Initialises on the first call only. A later exec shows the grid as the previous one left it.
int CDiaAutoSurveyArea::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

QPushButton* CDiaAutoSurveyArea::Button(int id) const
{
    switch (id)
    {
    case IDC_ADD: return m_add;
    case IDC_REMOVE: return m_remove;
    case IDC_UP: return m_up;
    case IDC_DOWN: return m_down;
    default: return nullptr;
    }
}

BOOL CDiaAutoSurveyArea::OnInitDialog()
{
    m_initialised = true;
    // Adds the advanced user entry to the system menu; choosing it arrives in OnSysCommand.
    InitDialog({Rux::sSystemMenuItem{IDS_ADVANCED_USER, ID_ADVANCED_USER, true}, {}, {}, {}});
    // The grid, the edit and the buttons follow the dialog's size.
    m_layout.Clear();
    // Each record pairs a control with the edges it follows. Until there are records, resizeEvent
    // leaves the layout alone.
    m_layout.Record(m_activate, CAnchorLayout::StretchWidth);
    m_layout.Record(m_grid, CAnchorLayout::StretchBoth);
    m_layout.Record(m_info, CAnchorLayout::StretchWidth | CAnchorLayout::KeepBottomDistance);
    for (QPushButton* b : {m_add, m_remove, m_up, m_down})
        m_layout.Record(b, CAnchorLayout::KeepBottomDistance);
    // OK and Cancel are not kept as members, so they are fetched by id.
    for (int id : {int(IDOK), int(IDCANCEL)})
        m_layout.Record(GetDlgItem(this, id), CAnchorLayout::KeepBottomDistance | CAnchorLayout::KeepRightDistance);
    m_info->setPlainText(QString(kInfoText).replace("\r\n", "\n").trimmed());
    // The columns must exist before FillGrid writes cells into them.
    SetupGrid();
    FillGrid(-1);
    m_activate->setChecked(m_bActivate != 0);
    return TRUE;
}

// Brings the grid back to its header row alone, for opening and for each switch of advanced mode.
// A call to FillGrid must follow to show the rules again.
void CDiaAutoSurveyArea::SetupGrid()
{
    m_grid->SetEditable(true);
    m_grid->EnableCellTips(true);
    // Else is the last column, so basic mode drops it by having one column less and the other
    // column numbers stay valid.
    m_grid->SetColumnCount(m_ruleSet.IsAdvanced() ? 5 : 4);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    SetHeader();
    ClearModified();
}

void CDiaAutoSurveyArea::SetHeader()
{
    const char* headers[] = {"Rule", "Action", "When", "Area", "Else"};
    const char* tips[] = {nullptr, nullptr, kWhenTip, kAreaTip, kElseTip};
    // Runs to the grid's column count, which SetupGrid keeps at 4 or 5; both arrays have five
    // entries.
    for (int col = 0; col < m_grid->GetColumnCount(); ++col)
    {
        m_grid->SetItemText(0, col, headers[col]);
        if (CGridCellBase* cell = m_grid->GetCell(0, col))
        {
            cell->SetFormat(kCentred);
            if (tips[col])
            {
                cell->SetTooltip(tips[col]);
                cell->EnableTooltip(true);
            }
        }
    }
}

// Run after each fill and each edit taken over, so that a modified flag found later marks a new
// choice by the operator.
void CDiaAutoSurveyArea::ClearModified()
{
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        for (int col = 0; col < m_grid->GetColumnCount(); ++col)
            if (CGridCellBase* cell = m_grid->GetCell(row, col))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

bool CDiaAutoSurveyArea::IsModified(int row, int col) const
{
    const CGridCellBase* cell = m_grid->GetCell(row, col);
    return cell && (cell->GetState() & GVIS_MODIFIED);
}

// Turns a cell into a drop-down list showing the given text. A text of "", as for a value with no
// option, leaves the cell blank.
void CDiaAutoSurveyArea::SetComboCell(int row, int col, const AreaOptions& options, const std::string& text)
{
    // The type has to be set before the cell is fetched, because the cast below relies on the cell
    // being a combo by then.
    m_grid->SetCellType(row, col, &CGridCellCombo::Create);
    auto* cell = static_cast<CGridCellCombo*>(m_grid->GetCell(row, col));
    QStringList texts;
    std::vector<uint32_t> data;
    for (const sAreaOption& o : options)
    {
        texts << QString::fromStdString(o.text);
        // A value of -1, as "[ None ]" has, is stored as 0xFFFFFFFF. Edits are read back through
        // the text and not through this number.
        data.push_back(uint32_t(o.value));
    }
    cell->SetOptions(texts, data);
    cell->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
    cell->SetBackClr(SysColor(COLOR_INFOBK));
    cell->SetFormat(kCentred);
    cell->SetState(cell->GetState() & ~GVIS_READONLY);
    cell->SetText(QString::fromStdString(text));
}

// Rebuilds the rule rows from m_ruleSet and selects the rule with index select, or none for -1.
// The cells are made anew, so pointers to cells taken earlier must not be used afterwards.
void CDiaAutoSurveyArea::FillGrid(int select)
{
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(1);
    m_grid->ClearSelection();
    const bool advanced = m_ruleSet.IsAdvanced();
    const AreaOptions actions = ActionOptions();
    const AreaOptions whens = WhenOptions();
    const AreaOptions areas = AreaOptionsOf(m_ruleSet.areas);
    int selectedRow = -1;
    for (size_t i = 0; i < m_ruleSet.rules.size(); ++i)
    {
        sAreaRule& rule = m_ruleSet.rules[i];
        const int row = int(i) + 1;
        m_grid->SetRowCount(row + 1);
        m_grid->SetItemText(row, kRuleColumn, QString::number(row));
        CGridCellBase* number = m_grid->GetCell(row, kRuleColumn);
        // The link from row to rule: row 1 holds index 0. SelectedRule and OnEndLabelEdit read it
        // back.
        number->SetItemData(uint32_t(i));
        number->SetFormat(kCentred);

        const std::string action = OptionText(actions, rule.What);
        SetComboCell(row, kActionColumn, actions, action);
        if (action == "[Nothing]")
            m_grid->GetCell(row, kActionColumn)->SetTextClr(kDarkRed);
        SetComboCell(row, kWhenColumn, whens, OptionText(whens, rule.When));

        const int area = FindRuleArea(m_ruleSet.areas, rule);
        // Three outcomes: a listed area shows its option text, an Id that matches no area shows
        // "[not found]", and Id 0 shows "[ None ]". The text is chosen before the Id is cleared
        // below; the other way round, "[not found]" could never appear. After the clearing, the
        // next fill shows "[ None ]" for that rule.
        std::string areaText = area >= 0 ? OptionText(areas, area) : rule.Where.Id != 0 ? "[not found]" : "[ None ]";
        if (area < 0)
            rule.Where.Id = 0; // the names stay; the rule no longer points at an area
        SetComboCell(row, kAreaColumn, areas, areaText);
        if (area < 0)
            m_grid->GetCell(row, kAreaColumn)->SetTextClr(areaText == "[ None ]" ? kDarkRed : kRed);
        if (advanced)
        {
            // The choices depend on the rule's action, which is why a changed action requires a
            // refill.
            const AreaOptions elses = ElseOptions(rule.What);
            SetComboCell(row, kElseColumn, elses, OptionText(elses, rule.Else));
        }
        if (int(i) == select)
            selectedRow = row;
    }
    if (selectedRow > 0)
    {
        // The selection is set once the rows exist, and before UpdateButtons reads it.
        m_grid->SetSelectedRange(selectedRow, 0, selectedRow, m_grid->GetColumnCount() - 1);
        m_grid->SetFocusCell(selectedRow, kActionColumn);
    }
    ClearModified();
    m_grid->SetRedraw(true);
    FitColumns();
    UpdateButtons();
}

void CDiaAutoSurveyArea::FitColumns()
{
    // Column 0 fits its numbers; the others share the rest of the width.
    for (int col = 0; col < m_grid->GetColumnCount(); ++col)
        m_grid->AutoSizeColumn(col);
    m_grid->ExpandColumnsToFit();
}

// Gives the index of the selected rule, not its row, or -1 when the selection does not name
// exactly one rule.
int CDiaAutoSurveyArea::SelectedRule() const
{
    int minRow, minCol, maxRow, maxCol;
    m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    // Rejects the header row and a selection over several rows.
    if (minRow < 1 || minRow != maxRow)
        return -1;
    const CGridCellBase* cell = m_grid->GetCell(minRow, kRuleColumn);
    if (cell == nullptr)
        return -1;
    const int index = int(cell->GetItemData());
    return index >= 0 && size_t(index) < m_ruleSet.rules.size() ? index : -1;
}

void CDiaAutoSurveyArea::UpdateButtons()
{
    const int index = SelectedRule();
    m_add->setEnabled(true);
    m_remove->setEnabled(index >= 0);
    // The first rule cannot go up nor the last one down: of three rules, index 2 fails the test 3
    // < 3.
    m_up->setEnabled(index > 0);
    m_down->setEnabled(index >= 0 && size_t(index) + 1 < m_ruleSet.rules.size());
}

// Does in code what an operator's choice does. Without the modified flag OnEndLabelEdit would
// ignore the new text.
void CDiaAutoSurveyArea::ChooseCell(int row, int col, const QString& text)
{
    m_grid->SetItemText(row, col, text);
    if (CGridCellBase* cell = m_grid->GetCell(row, col))
        cell->SetState(cell->GetState() | GVIS_MODIFIED);
    OnEndLabelEdit(row, col);
}

// Takes the row's modified cells over into a copy of its rule and stores that copy at the end. The
// header row and a row without a valid rule index are ignored.
void CDiaAutoSurveyArea::OnEndLabelEdit(int row, int col)
{
    if (row < 1 || col < 0)
        return;
    const CGridCellBase* numberCell = m_grid->GetCell(row, kRuleColumn);
    if (numberCell == nullptr)
        return;
    const int index = int(numberCell->GetItemData());
    sAreaRule rule;
    if (!m_ruleSet.GetRule(index, rule))
        return;
    const bool advanced = m_ruleSet.IsAdvanced();
    // Translates a cell's text into its option value. A text not in the list gives -1, which the
    // callers below treat as no choice.
    const auto value = [&](int column, const AreaOptions& options) {
        return OptionValue(options, m_grid->GetItemText(row, column).toStdString());
    };
    bool rebuild = false;
    // The action goes first, because ApplyAction may change the else and the else options are made
    // from the new action.
    if (IsModified(row, kActionColumn))
    {
        const int action = value(kActionColumn, ActionOptions());
        // Choosing the same action again leaves the rule's else untouched.
        if (action >= 0 && action != rule.What)
        {
            ApplyAction(rule, action, advanced);
            rebuild = true;
        }
    }
    if (IsModified(row, kWhenColumn))
    {
        const int when = value(kWhenColumn, WhenOptions());
        if (when >= 0)
            rule.When = when;
    }
    if (IsModified(row, kAreaColumn))
    {
        const int area = value(kAreaColumn, AreaOptionsOf(m_ruleSet.areas));
        // The rule gets its own copy of the area. "[ None ]" has value -1 and so leads to an empty
        // reference.
        rule.Where = area >= 0 && size_t(area) < m_ruleSet.areas.size() ? m_ruleSet.areas[size_t(area)] : sAreaRef{};
        // A refill renews the cell's text colour, which tells a missing area from a chosen one.
        rebuild = true;
    }
    // Read only when the else cell itself was edited, so ending an edit in another column never
    // overwrites the else.
    if (advanced && col == kElseColumn && IsModified(row, kElseColumn))
    {
        const int other = value(kElseColumn, ElseOptions(rule.What));
        if (other >= 0 && other != rule.Else)
        {
            ApplyElse(rule, other);
            rebuild = true;
        }
    }
    // Must come before FillGrid, which shows what m_ruleSet holds. A change of When alone needs no
    // refill, as its cell already shows the new text.
    m_ruleSet.SetRule(index, rule);
    if (rebuild)
        FillGrid(index);
    ClearModified();
}

void CDiaAutoSurveyArea::OnAdd()
{
    m_ruleSet.rules.push_back(sAreaRule{});
    // The new rule goes to the end of the order and is selected for editing.
    FillGrid(int(m_ruleSet.rules.size()) - 1);
}

void CDiaAutoSurveyArea::OnRemove()
{
    const int index = SelectedRule();
    if (index < 0)
        return;
    if (AfxMessageBox("Remove the selected rule?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_ruleSet.RemoveRule(index);
    // Selects the rule that moved into the gap, or the new last one. Removing index 2 of three
    // selects 1; removing the only rule gives -1, no selection.
    FillGrid(std::min(index, int(m_ruleSet.rules.size()) - 1));
}

void CDiaAutoSurveyArea::OnUp()
{
    const int index = SelectedRule();
    // Selecting index - 1 keeps the moved rule selected, so repeated clicks carry it further up.
    if (index > 0 && m_ruleSet.SwapRules(index, index - 1))
        FillGrid(index - 1);
}

void CDiaAutoSurveyArea::OnDown()
{
    const int index = SelectedRule();
    // For the last rule index + 1 is out of range; SwapRules then returns false and the grid stays
    // as it is.
    if (index >= 0 && m_ruleSet.SwapRules(index, index + 1))
        FillGrid(index + 1);
}

void CDiaAutoSurveyArea::OnSysCommand(UINT command)
{
    const UINT low = command & 0xFFFF;
    // Ordinary system commands such as SC_CLOSE (0xF060) lie far above this range and end here.
    if (low < ID_ADVANCED_USER || low > 31)
        return;
    // Flips the advanced bit alone, and the other flags are kept. The rules keep their else values
    // while the column is hidden.
    m_ruleSet.flags ^= sAreaRuleSet::kAdvanced;
    SetupGrid();
    FillGrid(-1);
}

void CDiaAutoSurveyArea::OnOK()
{
    // Ends an edit still open, so that its choice can reach the rule set before the dialog closes.
    if (m_grid->IsEditing())
        m_grid->EndEditing();
    // The flag is taken over on OK only. Rule edits are already in m_ruleSet while the dialog is
    // open, on Cancel too, so a caller has to look at the result of exec before using them.
    m_bActivate = m_activate->isChecked() ? 1 : 0;
    accept();
}

void CDiaAutoSurveyArea::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    // A resize can arrive before OnInitDialog has recorded the controls; there is nothing to move
    // then.
    if (!m_layout.IsEmpty())
    {
        m_layout.Apply(size());
        // The columns share the grid's width, so they are fitted after the grid has its new size.
        FitColumns();
    }
}
