/*
 * Runs the modal editor for ASCII layouts: a combo box picks the layout, one grid holds its
 * settings and another its fields. The widgets hold no layout data of their own; each edit or
 * command goes to m_presenter, and the grids are then filled again from it. OnInitDialog must load
 * the presenter before anything is filled, which exec sees to. Button presses and context menu
 * entries meet in OnCommand, while finished cell edits arrive through the two OnEndEdit handlers.
 * OK saves through the presenter and closes the dialog only on success.
 */
#include "libraries/ascii/ui/DiaLayoutAscii.h"

#include <filesystem>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "libraries/ascii/ui/DiaASCIIPreview.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/GridCellDef.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"

namespace Rux::Format::ASCII::ui
{
namespace
{
QStringList ToQt(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& t : texts)
        list << QString::fromStdString(t);
    return list;
}

// Holds a choice list in the Qt types to which a cell definition points. Cell passes on addresses
// of these members, so the fill methods keep their lists in static storage rather than in locals.
struct OwnedChoices
{
    QStringList texts;
    std::vector<std::uint32_t> values;
};

void Cell(QGridCtrl* grid, int row, int col, std::uint32_t flags, const std::string& text,
          const OwnedChoices* choices = nullptr)
{
    sQGridCellDef def;
    def.row = row;
    def.col = col;
    def.flags = flags;
    def.text = QString::fromStdString(text);
    if (choices)
    {
        def.options = &choices->texts;
        def.itemData = &choices->values;
    }
    grid->SetCellDef(def);
}

OwnedChoices Own(const ChoiceList& list)
{
    OwnedChoices c{ToQt(list.texts), {}};
    // The cast wraps negative values: -1 is stored as 4294967295.
    for (int v : list.values)
        c.values.push_back(std::uint32_t(v));
    return c;
}
} // namespace

// Builds and connects the widgets but fills nothing; loading and filling wait for OnInitDialog.
CDiaLayoutAscii::CDiaLayoutAscii(CCategoryContainer& categories, bool importMode, const std::string& layoutFile,
                                 const std::string& sampleFile, int currentIndex, QWidget* parent)
    : Rux::QDialog(parent, false), m_presenter(categories, importMode, layoutFile, sampleFile), m_sampleFile(sampleFile)
{
    setWindowTitle("User-Defined ASCII");
    SetRegistryKey(2, 5, "DiaLayout");
    setMinimumSize(688, 377);
    m_presenter.SetCurrent(currentIndex);
    // The presenter asks its questions through this callback, which keeps message boxes out of it.
    // Every answer other than No counts as consent.
    m_presenter.confirm = [](const std::string& question) {
        return ::MessageBox(question.c_str(), "User-Defined ASCII", MB_YESNO | MB_ICONQUESTION) != IDNO;
    };

    auto* top = new QGroupBox("Current Layout", this);
    m_combo = new QComboBox(top);
    SetDlgItemId(m_combo, IDC_LAYOUT_COMBO);
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(m_combo, 1);
    const auto button = [this](QWidget* parent, int id, const char* text) {
        auto* b = new QPushButton(text, parent);
        // Without this, Qt would let Enter press one of these buttons while the user is working
        // elsewhere in the dialog.
        b->setAutoDefault(false);
        SetDlgItemId(b, id);
        // The id is captured by value because the connection outlives this helper call.
        connect(b, &QPushButton::clicked, this, [this, id]() { OnCommand(id); });
        return b;
    };
    topRow->addWidget(button(top, IDC_NEW, "New"));
    topRow->addWidget(button(top, IDC_DELETE_LAYOUT, "Delete"));

    auto* settingsBox = new QGroupBox("Settings", this);
    m_settings = new QGridCtrl(settingsBox);
    SetDlgItemId(m_settings, IDC_SETTINGS_GRID);
    (new QVBoxLayout(settingsBox))->addWidget(m_settings);
    // Leaves room for the six labelled rows plus the four separators of height 2 that FillSettings
    // creates, so the grid need not scroll.
    m_settings->setFixedHeight(7 * m_settings->GetDefCellHeight() + 2 * m_settings->frameWidth() + 2);

    auto* fieldsBox = new QGroupBox("Fields", this);
    m_fields = new QGridCtrl(fieldsBox);
    SetDlgItemId(m_fields, IDC_FIELD_GRID);
    auto* fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(m_fields, 1);
    auto* fieldButtons = new QHBoxLayout;
    fieldButtons->addWidget(button(fieldsBox, IDC_ADD, "Add"));
    fieldButtons->addWidget(button(fieldsBox, IDC_DELETE_FIELD, "Delete"));
    fieldButtons->addWidget(button(fieldsBox, IDC_INSERT, "Insert"));
    fieldButtons->addWidget(button(fieldsBox, IDC_UP, "Up"));
    fieldButtons->addWidget(button(fieldsBox, IDC_DOWN, "Dn"));
    fieldButtons->addStretch(1);
    fieldsLayout->addLayout(fieldButtons);

    auto* right = new QVBoxLayout;
    right->addWidget(button(this, IDC_OK, "OK"));
    auto* cancel = button(this, IDCANCEL, "Cancel");
    right->addWidget(cancel);
    auto* help = button(this, 57670, "Help");
    help->setEnabled(false);
    right->addWidget(help);
    right->addWidget(button(this, IDC_PREVIEW, "Preview"));
    right->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(top, 0, 0);
    grid->addWidget(settingsBox, 1, 0);
    // Spans rows 0 and 1, which puts the button column beside both upper boxes, while the fields
    // box below takes the full width.
    grid->addLayout(right, 0, 1, 2, 1);
    grid->addWidget(fieldsBox, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // activated fires on a choice by the user and not on setCurrentIndex, so FillCombo does not
    // set off OnLayoutChosen.
    connect(m_combo, &QComboBox::activated, this, &CDiaLayoutAscii::OnLayoutChosen);
    connect(m_settings, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditSettings(r, c); });
    connect(m_fields, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditFields(r, c); });
    // A click in one grid clears the focus of the other, so that only one of them shows a current
    // cell.
    connect(m_fields, &CGridCtrl::cellClicked, this, [this](int, int) {
        m_settings->ClearFocus(true);
        UpdateButtons();
    });
    connect(m_fields, &CGridCtrl::focusCellChanged, this, [this](int, int) { UpdateButtons(); });
    connect(m_settings, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        m_fields->ClearFocus(true);
        // The up and down buttons of Start Row and End Row step the value.
        if (col != 1 || (row != CLayoutEditorPresenter::kRowStartRow && row != CLayoutEditorPresenter::kRowEndRow))
            return;
        // A cell of another type gives a null pointer here, which becomes -1 and ends the handler
        // below.
        const auto* cell = dynamic_cast<const CGridBtnCellBase*>(m_settings->GetCell(row, col));
        const int button = cell ? cell->GetLastClickedBtn() : -1;
        if (button != 0 && button != 1)
            return;
        // Button 0 steps up and button 1 steps down; the grid is refilled because the new value
        // lives in the presenter.
        m_presenter.StepSetting(row, button == 0);
        FillSettings();
    });
    resize(720, 480);
}

CDiaLayoutAscii::~CDiaLayoutAscii()
{
    // Closes a preview that is still open before the editor itself goes away.
    if (m_preview)
        m_preview->reject();
    if (m_initialised)
        SaveWindowRect();
}

QPushButton* CDiaLayoutAscii::Button(int id) const
{
    // The result is null for an id that belongs to no push button. Callers use it unchecked, so
    // pass only ids that the constructor gave to a button.
    return qobject_cast<QPushButton*>(GetDlgItem(const_cast<CDiaLayoutAscii*>(this), id));
}

// Load has to come before the title and RefreshAll, since both read what it brings in. The window
// position is restored last, when the contents are in place.
bool CDiaLayoutAscii::OnInitDialog()
{
    InitDialog();
    m_initialised = true;
    m_presenter.Load();
    // Visibility is settled once here, whereas UpdateButtons keeps deciding whether the button is
    // enabled.
    Button(IDC_PREVIEW)->setVisible(m_presenter.ImportMode() && !m_sampleFile.empty());
    setWindowTitle(QString::fromStdString(m_presenter.Title()));
    RefreshAll(true);
    RestoreWindowRect();
    return true;
}

int CDiaLayoutAscii::exec()
{
    // A caller may have run OnInitDialog already; a second run would load the layouts again.
    if (!m_initialised)
        OnInitDialog();
    return Rux::QDialog::exec();
}

// Pass true when the list of layouts, a name or the selection may have changed. UpdateButtons
// comes last because it reads the focus row of the fields grid, which FillFields has just rebuilt.
void CDiaLayoutAscii::RefreshAll(bool combo)
{
    if (combo)
        FillCombo();
    FillSettings();
    FillFields();
    UpdateButtons();
}

void CDiaLayoutAscii::FillCombo()
{
    const ChoiceList items = m_presenter.ComboItems();
    m_combo->clear();
    // Each item carries its layout value as data. SetCurrent is given that value and not the combo
    // position, so the two numberings may differ.
    for (size_t i = 0; i < items.texts.size(); ++i)
        m_combo->addItem(QString::fromStdString(items.texts[i]), items.values[i]);
    m_combo->setCurrentIndex(m_presenter.ComboSelection());
}

void CDiaLayoutAscii::FillSettings()
{
    const auto cells = m_presenter.SettingsCells();
    // Without cells to show, the grid is left with no rows; otherwise the code below reads ten of
    // them.
    if (cells.empty())
    {
        m_settings->InitGrid(0, 2, 0, 0, nullptr, false);
        return;
    }
    m_settings->InitGrid(10, 2, 0, 0, nullptr, false);
    // The position in this table is the grid row and must agree with the presenter's kRow
    // constants. A null label marks a separator row.
    static const char* const labels[10] = {
        "Name:", nullptr, "Delimited:", nullptr, "Alignment:", "Start Row:", "End Row:", nullptr, "Header:", nullptr};
    static const OwnedChoices delimiters = Own(CLayoutEditorPresenter::Delimiters());
    static const OwnedChoices alignments = Own(CLayoutEditorPresenter::Alignments());
    static const OwnedChoices headers = Own(CLayoutEditorPresenter::Headers());
    const int rowHeight = m_settings->GetDefCellHeight();
    for (int r = 0; r < 10; ++r)
    {
        const auto& c = cells[size_t(r)];
        if (!labels[r])
        {
            Cell(m_settings, r, 0, GCD_CAPTION, std::string());
            Cell(m_settings, r, 1, GCD_CAPTION, std::string());
            // Hidden rows get height 0 instead of being left out, so the row numbers that the
            // handlers compare stay fixed.
            m_settings->SetRowHeight(r, c.shown ? 2 : 0);
            continue;
        }
        Cell(m_settings, r, 0, GCD_LABEL, labels[r]);
        const std::uint32_t ro = c.readOnly ? GCD_INFO : 0;
        switch (r)
        {
        case CLayoutEditorPresenter::kRowDelimited:
            Cell(m_settings, r, 1, (c.readOnly ? GCD_INFO : GCD_COMBO), c.text, &delimiters);
            break;
        case CLayoutEditorPresenter::kRowAlignment: Cell(m_settings, r, 1, GCD_COMBO, c.text, &alignments); break;
        case CLayoutEditorPresenter::kRowHeader: Cell(m_settings, r, 1, GCD_COMBO, c.text, &headers); break;
        case CLayoutEditorPresenter::kRowStartRow:
        case CLayoutEditorPresenter::kRowEndRow: Cell(m_settings, r, 1, GCD_EDIT | GCD_SPIN, c.text); break;
        // Reached by the name row: plain information when read-only, an edit cell otherwise.
        default: Cell(m_settings, r, 1, ro ? ro : GCD_EDIT, c.text); break;
        }
        m_settings->SetRowHeight(r, c.shown ? rowHeight : 0);
    }
    m_settings->ExpandColumnsToFit();
}

// Row 0 and column 0 are fixed headings, so field i stands in grid row i + 1; three fields make
// four rows.
void CDiaLayoutAscii::FillFields()
{
    const auto rows = m_presenter.FieldRows();
    m_fields->InitGrid(int(rows.size()) + 1, 7, 1, 1, nullptr, false);
    const auto& headings = CLayoutEditorPresenter::FieldHeadings(m_presenter.ImportMode());
    for (int c = 0; c < 7; ++c)
        Cell(m_fields, 0, c, GCD_LABEL, headings[size_t(c)]);
    static OwnedChoices categories;
    categories = Own(m_presenter.Categories());
    static std::vector<OwnedChoices> formats;
    formats.clear();
    // Cells get the address of formats.back(), and growing the vector would move its elements.
    // Reserving one entry per row keeps those addresses valid through the loop.
    formats.reserve(rows.size());
    const CLayout* l = m_presenter.CurrentLayout();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int r = int(i) + 1;
        const auto& row = rows[i];
        Cell(m_fields, r, 0, GCD_LABEL, row[0].text);
        Cell(m_fields, r, 1, row[1].editable ? GCD_COMBO : GCD_INFO, row[1].text, &categories);
        for (int c = 2; c <= 5; ++c)
            Cell(m_fields, r, c, row[size_t(c)].editable ? GCD_EDIT : GCD_INFO, row[size_t(c)].text);
        // The formats on offer depend on the field's category, hence one list per row. The layout
        // pointer is used only here, so with no rows it is not touched.
        formats.push_back(Own(m_presenter.FormatChoices(l->Fields[i].Category)));
        Cell(m_fields, r, 6, row[6].editable ? GCD_COMBO : GCD_INFO, row[6].text, &formats.back());
    }
    ApplyColumnWidths();
}

// Shares the viewport out in sevenths: at a width of 700, u is 100 and the first column gets 50.
// The shares add up to 6.78, so the columns stay within the width.
void CDiaLayoutAscii::ApplyColumnWidths()
{
    // A minimised window has no useful width to share out.
    if (isMinimized())
        return;
    const int u = m_fields->viewport()->width() / 7;
    const double share[7] = {0.5, 1.7, 0.66, 0.66, 0.66, 0.9, 1.7};
    for (int c = 0; c < 7 && c < m_fields->GetColumnCount(); ++c)
        m_fields->SetColumnWidth(c, int(share[c] * u));
    if (m_settings->GetColumnCount() > 0)
        m_settings->ExpandColumnsToFit();
}

// The timer has this dialog as its context, so Qt drops the pending call if the dialog is
// destroyed first.
void CDiaLayoutAscii::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    // The grids learn their new sizes from their own resize events, which come after this one.
    QTimer::singleShot(0, this, [this]() { ApplyColumnWidths(); });
}

// Converts a grid row to a field index: row 1 is field 0. The heading row and a missing focus both
// give -1.
int CDiaLayoutAscii::SelectedField() const
{
    const int row = m_fields->GetFocusRow();
    return row >= 1 ? row - 1 : -1;
}

void CDiaLayoutAscii::UpdateButtons()
{
    std::error_code ec;
    // Checked at every update, so a sample file that appears or vanishes while the dialog is open
    // is noticed at the next one.
    const bool exists = !m_sampleFile.empty() && std::filesystem::exists(m_sampleFile, ec);
    // Takes the grid row as it is, heading included, unlike the field commands, which take
    // SelectedField().
    const auto b = m_presenter.Buttons(m_fields->GetFocusRow(), exists);
    m_combo->setEnabled(b.combo);
    Button(IDC_DELETE_LAYOUT)->setEnabled(b.deleteLayout);
    Button(IDC_ADD)->setEnabled(b.add);
    Button(IDC_INSERT)->setEnabled(b.insert);
    Button(IDC_DELETE_FIELD)->setEnabled(b.remove);
    Button(IDC_UP)->setEnabled(b.up);
    Button(IDC_DOWN)->setEnabled(b.down);
    Button(IDC_PREVIEW)->setEnabled(b.preview);
}

void CDiaLayoutAscii::OnLayoutChosen(int comboIndex)
{
    m_presenter.SetCurrent(m_combo->itemData(comboIndex).toInt());
    // The combo box already shows the choice, so it is not rebuilt.
    RefreshAll(false);
}

void CDiaLayoutAscii::OnEndEditSettings(int row, int col)
{
    if (row < 0 || col != 1)
        return;
    m_presenter.EditSetting(row, m_settings->GetItemText(row, 1).toStdString());
    // Only a new name changes the combo texts. The settings are refilled in any case, because one
    // setting can decide which other rows are shown.
    RefreshAll(row == CLayoutEditorPresenter::kRowName);
}

void CDiaLayoutAscii::OnEndEditFields(int row, int col)
{
    if (row < 1 || col < 1)
        return;
    // The column goes through unchanged, while the row loses the heading: an edit in grid row 3
    // changes field 2.
    m_presenter.EditFields(col, {{row - 1, m_fields->GetItemText(row, col).toStdString()}});
    FillFields();
    // FillFields sets the grid up anew, so for these columns the focus is put back on the cell
    // just edited.
    if (col >= CLayoutEditorPresenter::kColStart && col <= CLayoutEditorPresenter::kColScale)
    {
        m_fields->SetFocusCell(row, col);
        m_fields->SetSelectedRange(row, col, row, col);
    }
    UpdateButtons();
}

void CDiaLayoutAscii::OnCommand(int id)
{
    // Brings the presenter in line with the combo box before the command acts on the current
    // layout. A new layout does not depend on the current one, and an empty combo box has no value
    // to give.
    if (id != IDC_NEW && m_combo->currentIndex() >= 0)
        m_presenter.SetCurrent(m_combo->currentData().toInt());
    // Stays -1 for commands that leave no particular field to select.
    int select = -1;
    switch (id)
    {
    case IDC_NEW: m_presenter.NewLayout(); break;
    case IDC_DELETE_LAYOUT: m_presenter.DeleteLayout(); break;
    case ID_READ_ONLY: m_presenter.ToggleReadOnly(); break;
    case ID_DUPLICATE: m_presenter.DuplicateLayout(); break;
    case IDC_ADD: m_presenter.AddField(); break;
    case IDC_INSERT: select = m_presenter.InsertField(SelectedField()); break;
    case IDC_DELETE_FIELD: m_presenter.RemoveField(SelectedField()); break;
    case IDC_UP: select = m_presenter.MoveField(SelectedField(), true); break;
    case IDC_DOWN: select = m_presenter.MoveField(SelectedField(), false); break;
    case IDC_PREVIEW:
        // Created once and reused. The dialog is its Qt parent, but m_preview owns it: members are
        // destroyed before the base class deletes its children, so it is deleted once.
        if (!m_preview)
            m_preview = std::make_unique<CDiaASCIIPreview>(this);
        m_preview->ShowFile(m_sampleFile);
        m_preview->showNormal();
        m_preview->activateWindow();
        // A preview changes no layout, so the refresh below is skipped.
        return;
    case IDC_OK: OnOK(); return;
    case IDCANCEL: reject(); return;
    default: return;
    }
    RefreshAll(true);
    if (select >= 0)
    {
        // Back from field index to grid row: field 2 is selected in row 3, across columns 1 to 6.
        m_fields->SetFocusCell(select + 1, 1);
        m_fields->SetSelectedRange(select + 1, 1, select + 1, 6);
        // RefreshAll updated the buttons before this focus was set, so they are worked out again
        // for the selected row.
        UpdateButtons();
    }
}

// Returns true only when the layouts were saved and the dialog was accepted; otherwise it stays
// open.
bool CDiaLayoutAscii::OnOK()
{
    // Makes the layout shown in the combo box the current one, which DoModal then returns through
    // Current().
    if (m_combo->currentIndex() >= 0)
        m_presenter.SetCurrent(m_combo->currentData().toInt());
    switch (m_presenter.Save())
    {
    case CLayoutEditorPresenter::SaveResult::InvalidLayout: return false;
    case CLayoutEditorPresenter::SaveResult::WriteFailed:
        // The layouts stay here so that nothing the user made is lost.
        ::MessageBox("The layout file could not be written. The layouts have not been saved.", "User-Defined ASCII",
                     MB_OK | MB_ICONWARNING);
        return false;
    case CLayoutEditorPresenter::SaveResult::Saved: break;
    }
    accept();
    return true;
}

// Offers the commands that have no button. With no current layout there is nothing to act on, so
// no menu appears.
void CDiaLayoutAscii::contextMenuEvent(QContextMenuEvent* event)
{
    CLayout* l = m_presenter.CurrentLayout();
    if (!l)
        return;
    QMenu menu(this);
    QAction* ro = menu.addAction("Read Only", this, [this]() { OnCommand(ID_READ_ONLY); });
    ro->setCheckable(true);
    ro->setChecked(l->ReadOnly);
    menu.addSeparator();
    menu.addAction("Create Duplicate", this, [this]() { OnCommand(ID_DUPLICATE); });
    menu.addSeparator();
    // Has no handler; choosing it just closes the menu.
    menu.addAction("Cancel");
    menu.exec(event->globalPos());
}

// An exportFlag of 0 opens the editor in import mode. The caller gets the index of the layout
// chosen with OK, or its own currentIndex back after a cancel.
int sLayoutEditorRequest::DoModal(int currentIndex, void* parentWidget)
{
    CDiaLayoutAscii dialog(categories, exportFlag == 0, layoutFilePath, sampleFilePath, currentIndex,
                           static_cast<QWidget*>(parentWidget));
    return dialog.exec() == ::QDialog::Accepted ? dialog.Current() : currentIndex;
}
} // namespace Rux::Format::ASCII::ui
