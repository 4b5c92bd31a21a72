/*
 * Edits the user definable properties of an event template and its link to start events. The page
 * shows the template's properties in a grid, and its buttons change the sheet's template at once,
 * then redraw the grid through FillPropertyGrid. Adding and editing go through CDiaEventProperty,
 * which works on its own copy in property; the page takes that copy over only when the dialog is
 * accepted. The linkage is different: radio buttons and ticked start events reach the template
 * only in OnApply. The start event list depends on the radio buttons, so these must be set before
 * it is filled.
 */
#include "Utilities/Wendrel/PropType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "libraries/ui/CheckListBoxEx.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/NumberText.h"
#include "platform/win32/MessageBox.h"

using Rux::Event::TemplateProperty;
using Rux::Event::TemplatePropertyCollection;

namespace
{
// Compared with kMaxCustomProperties in two places, the type list of the dialog and Clone, so both
// apply the same limit.
int CustomCount(const TemplatePropertyCollection& properties)
{
    return static_cast<int>(
        std::count_if(properties.Items().begin(), properties.Items().end(), [](auto& p) { return p.IsCustom(); }));
}

// A trimmed text of signs and digits (and, for floating point, the decimal point).
bool IsNumberItem(const QString& text, bool floating, const QString& decimalPoint)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Checks characters only. With a comma as decimal point, "12,5" passes for floating point and
    // fails for integers, while "12.5" and "1e3" fail for both.
    for (QChar c : t)
        if (!QStringLiteral("-+0123456789").contains(c) && !(floating && decimalPoint.contains(c)))
            return false;
    return true;
}

// Expects a text that IsNumberItem has accepted. With a comma as decimal point, "2,5" is handed on
// as "2.5".
double ItemValue(QString text, const QString& decimalPoint)
{
    text = text.trimmed();
    if (!decimalPoint.isEmpty())
        text.replace(decimalPoint, ".");
    return std::strtod(text.toStdString().c_str(), nullptr);
}
} // namespace

// ---- Edit Event Property ----

CDiaEventProperty::CDiaEventProperty(const TemplateProperty* p, const TemplatePropertyCollection& properties,
                                     QWidget* parent)
    : QDialog(parent), decimalPoint(QString::fromStdString(GetDecimalSeparator().GetString())),
      m_properties(properties), m_editing(p != nullptr)
{
    // The dialog edits this copy, never the caller's property, so Cancel needs no undo. A new
    // property starts as custom text; FillTypeCombo moves to another type if that one is not on
    // offer.
    if (p)
        property = *p;
    else
    {
        property.Type = Rux::Event::PropertyCustomText;
        property.Description = "<new>";
        property.AllowCustom = true;
    }
    setObjectName("CDiaEventProperty");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Type:"), 0, 0);
    layout->addWidget(m_type = new QComboBox, 0, 1, 1, 3);
    SetDlgItemId(m_type, 1103);
    layout->addWidget(new QLabel("Description:"), 1, 0);
    layout->addWidget(m_description = new QLineEdit, 1, 1, 1, 3);
    SetDlgItemId(m_description, 1121);
    layout->addWidget(m_validate = new QCheckBox("Validate Input:"), 2, 0);
    SetDlgItemId(m_validate, 1118);
    layout->addWidget(m_minimumLabel = new QLabel("Minimum:"), 3, 0);
    SetDlgItemId(m_minimumLabel, 1122);
    layout->addWidget(m_minimum = new QLineEdit, 3, 1);
    SetDlgItemId(m_minimum, 1094);
    layout->addWidget(m_maximumLabel = new QLabel("Maximum:"), 3, 2);
    SetDlgItemId(m_maximumLabel, 1123);
    layout->addWidget(m_maximum = new QLineEdit, 3, 3);
    SetDlgItemId(m_maximum, 1092);
    layout->addWidget(m_useItems = new QCheckBox("Use Items"), 4, 0);
    SetDlgItemId(m_useItems, 1130);
    layout->addWidget(m_allowCustom = new QCheckBox("Allow Custom Input"), 4, 1);
    SetDlgItemId(m_allowCustom, 1131);
    layout->addWidget(m_items = new QPlainTextEdit, 5, 0, 1, 4);
    SetDlgItemId(m_items, 1120);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box, 6, 0, 1, 4);
    connect(box, &QDialogButtonBox::accepted, this, &CDiaEventProperty::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_type, &QComboBox::currentIndexChanged, this, &CDiaEventProperty::UpdateControls);
    // clicked is sent for user clicks only, not for setChecked, so UpdateControls can change these
    // boxes without calling itself again.
    connect(m_validate, &QCheckBox::clicked, this, &CDiaEventProperty::UpdateControls);
    connect(m_useItems, &QCheckBox::clicked, this, &CDiaEventProperty::UpdateControls);
    connect(m_allowCustom, &QCheckBox::clicked, this, &CDiaEventProperty::UpdateControls);
}

// The controls are filled here and not in the constructor, so the dialog has to be run through
// exec or have OnInitDialog called first.
int CDiaEventProperty::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDiaEventProperty::OnInitDialog()
{
    setWindowTitle(m_editing ? "Edit Event Property" : "Add Event Property");
    m_description->setText(QString::fromStdString(property.Description.GetString()));
    m_allowCustom->setChecked(property.AllowCustom);
    m_validate->setChecked(property.Validation);
    m_minimum->setText(QString::number(property.ValidationLimitMin));
    m_maximum->setText(QString::number(property.ValidationLimitMax));
    // There is no stored flag for "Use Items": a property with predefined items has it on, one
    // without has it off.
    m_useItems->setChecked(!property.PredefinedItems.empty());
    QString items;
    for (const CString& item : property.PredefinedItems)
        items += QString::fromStdString(item.GetString()) + "\r\n";
    m_items->setPlainText(items);
    // UpdateControls reads the chosen type, so the list must be filled before it runs.
    FillTypeCombo();
    UpdateControls();
}

void CDiaEventProperty::FillTypeCombo()
{
    // Without this, clearing and filling would run UpdateControls on passing selections, and a
    // passing text type would untick the validation just loaded from the property.
    m_type->blockSignals(true);
    m_type->clear();
    m_type->setEnabled(true);
    // An edited property is among the collection's own.
    if (CustomCount(m_properties) < kMaxCustomProperties)
    {
        m_type->addItem("<Custom Text>", Rux::Event::PropertyCustomText);
        m_type->addItem("<Custom Integer>", Rux::Event::PropertyCustomInteger);
        m_type->addItem("<Custom Float>", Rux::Event::PropertyCustomFloat);
    }
    const std::pair<int32_t, const char*> fixed[] = {{Rux::Event::PropertyComment, "Comment"},
                                                     {Rux::Event::PropertyTargetLength, "Target Length"},
                                                     {Rux::Event::PropertyTargetWidth, "Target Width"},
                                                     {Rux::Event::PropertyTargetHeight, "Target Height"},
                                                     {Rux::Event::PropertyTargetLocation, "Target Location Name"}};
    // Each of these types can occur once in a template, so those in use are left out, except the
    // type of the property being edited. Editing a Comment beside a Target Width offers Comment
    // but not Target Width.
    for (const auto& [type, text] : fixed)
        if ((m_editing && property.Type == type) || !m_properties.HasType(type))
            m_type->addItem(text, type);
    // The placeholder keeps the list from being empty; the disabled state is what accept() tests
    // to refuse OK.
    if (m_type->count() == 0)
    {
        m_type->addItem("<none available>", 0);
        m_type->setEnabled(false);
    }
    // For a new property with the custom types used up, custom text is not found and the first
    // free fixed type is chosen.
    const int found = m_type->findData(property.Type);
    m_type->setCurrentIndex(found >= 0 ? found : 0);
    m_type->blockSignals(false);
}

// Brings the controls in line with the chosen type and boxes. It runs after each change of them
// and may untick boxes itself, but it leaves the typed limits and items alone, so they are back
// when the option is switched on again.
void CDiaEventProperty::UpdateControls()
{
    // A throwaway property, made only to ask which kind of value the type number stands for.
    TemplateProperty chosen;
    chosen.Type = m_type->currentData().toInt();
    const int kind = chosen.GetValueKind();
    // The box is hidden below when items are off; unticking it first keeps a hidden tick from
    // remaining.
    if (!m_useItems->isChecked())
        m_allowCustom->setChecked(false);
    if (kind == TemplateProperty::KindText)
        m_validate->setChecked(false);
    m_validate->setEnabled(kind != TemplateProperty::KindText);
    // Read after the text case above has had its chance to untick the box, so limits are never
    // enabled for text.
    const bool limits = m_validate->isChecked();
    m_minimumLabel->setEnabled(limits);
    m_minimum->setEnabled(limits);
    m_maximumLabel->setEnabled(limits);
    m_maximum->setEnabled(limits);
    m_allowCustom->setVisible(m_useItems->isChecked());
    m_items->setEnabled(m_useItems->isChecked());
}

// All checks come before the first write to property, so a refusal leaves it as it was. Each
// refusal but the first names its reason and puts the focus on the control to correct.
bool CDiaEventProperty::Store()
{
    auto fail = [](const QString& text, QWidget* focus) {
        AfxMessageBox(text.toStdString().c_str(), MB_OK | MB_ICONERROR);
        focus->setFocus();
        return false;
    };
    if (m_type->currentIndex() < 0)
        return false;
    TemplateProperty chosen;
    chosen.Type = m_type->currentData().toInt();
    const int kind = chosen.GetValueKind();
    if (m_description->text().isEmpty())
        return fail("Empty description is not allowed", m_description);
    QStringList items;
    if (m_useItems->isChecked())
    {
        // Trimming removes stray carriage returns and drops blank lines, among them the one after
        // the last line break that OnInitDialog adds.
        for (const QString& line : m_items->toPlainText().split('\n'))
            if (!line.trimmed().isEmpty())
                items << line.trimmed();
        if (items.isEmpty())
            return fail("The predefined items are empty, please enter one or more items or disable the \"Use Items\" "
                        "option",
                        m_items);
    }
    const double a = m_minimum->text().trimmed().replace(decimalPoint, ".").toDouble();
    const double b = m_maximum->text().trimmed().replace(decimalPoint, ".").toDouble();
    // Limits entered the wrong way round are put in order: 10 and 2 give low 2 and high 10.
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    if (kind == TemplateProperty::KindInteger || kind == TemplateProperty::KindFloat)
    {
        const bool floating = kind == TemplateProperty::KindFloat;
        // The item number in the message counts from 1 and skips blank lines, so it can be lower
        // than the line number in the edit.
        for (int i = 0; i < items.size(); ++i)
            if (!IsNumberItem(items[i], floating, decimalPoint))
                return fail(
                    QString("Item %1 \"%2\" is not a valid number, please correct this.").arg(i + 1).arg(items[i]),
                    m_items);
        // Both limits are inclusive: with 2 and 10, an item of 10 passes and 11 is refused. This
        // comes after the number check, so every item compared has passed it.
        if (m_validate->isChecked())
            for (int i = 0; i < items.size(); ++i)
            {
                const double v = ItemValue(items[i], decimalPoint);
                if (v < low || v > high)
                    return fail(QString::asprintf("Item %d \"%s\" exceeds the preset validation limits (%.2f - "
                                                  "%.2f), please correct this.",
                                                  i + 1, items[i].toStdString().c_str(), low, high),
                                m_items);
            }
    }
    property.Type = chosen.Type;
    property.Description = m_description->text().toStdString().c_str();
    // Free input is an addition to a list of items, so without items the flag is stored as false.
    property.AllowCustom = m_useItems->isChecked() && m_allowCustom->isChecked();
    const bool text = kind == TemplateProperty::KindText;
    // Text gets no validation and zero limits. For numbers the limits are stored even with
    // validation off, so they show again at the next edit.
    property.Validation = m_validate->isChecked() && !text;
    property.ValidationLimitMin = text ? 0.0 : low;
    property.ValidationLimitMax = text ? 0.0 : high;
    // With "Use Items" off, items is empty here, so the old list is dropped even if its text still
    // stands in the disabled edit.
    property.PredefinedItems.clear();
    for (const QString& item : items)
        property.PredefinedItems.emplace_back(item.toStdString().c_str());
    return true;
}

void CDiaEventProperty::accept()
{
    // A disabled type list holds only the placeholder with type 0, which must not reach Store.
    if (!m_type->isEnabled())
    {
        AfxMessageBox(QString::asprintf("No more properties available! Currently a maximum of %d custom properties "
                                        "can be added.",
                                        kMaxCustomProperties)
                          .toStdString()
                          .c_str(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // When Store refuses, the dialog stays open with the input kept.
    if (Store())
        QDialog::accept();
}

// ---- Type page ----

CPropType::CPropType(CSheetEventEdit* sheet) : CEventSheetPage(sheet)
{
    setObjectName("CPropType");
    auto* layout = new QGridLayout(this);
    auto* group = new QGroupBox("User Definable Properties");
    auto* gl = new QGridLayout(group);
    gl->addWidget(m_grid = new QGridCtrl, 0, 0, 8, 1);
    SetDlgItemId(m_grid, 1110);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    const std::pair<const char*, int> buttons[] = {{"Add...", 1021},   {"Edit...", 1112},    {"Remove", 1032},
                                                   {"Clone", 1114},    {"Default...", 1117}, {"Move Up", 1115},
                                                   {"Move Down", 1116}};
    // Matched by index with the buttons array above: a button added, removed or moved needs the
    // same change here and in the loop count.
    void (CPropType::*handlers[])() = {&CPropType::OnBnClickedAdd,     &CPropType::OnBnClickedEdit,
                                       &CPropType::OnBnClickedRemove,  &CPropType::OnBnClickedClone,
                                       &CPropType::OnBnClickedDefault, &CPropType::OnBnClickedMoveUp,
                                       &CPropType::OnBnClickedMoveDown};
    for (int i = 0; i < 7; ++i)
    {
        auto* b = new QPushButton(buttons[i].first);
        SetDlgItemId(b, buttons[i].second);
        gl->addWidget(b, i, 1);
        connect(b, &QPushButton::clicked, this, handlers[i]);
    }
    gl->setColumnStretch(0, 1);
    layout->addWidget(group, 0, 0, 1, 2);
    auto* linkage = new QGroupBox("Linkage");
    auto* ll = new QVBoxLayout(linkage);
    // The order fixes the numbers used throughout the page: 0 not used, 1 start event, 2 end
    // event.
    const std::pair<const char*, int> radios[] = {{"Not Used", 1089}, {"Start Event", 1083}, {"End Event", 1084}};
    for (int i = 0; i < 3; ++i)
    {
        m_linkage[i] = new QRadioButton(radios[i].first);
        SetDlgItemId(m_linkage[i], radios[i].second);
        ll->addWidget(m_linkage[i]);
        connect(m_linkage[i], &QRadioButton::clicked, this, &CPropType::OnLinkageClicked);
    }
    ll->addStretch();
    layout->addWidget(linkage, 1, 0);
    auto* links = new QVBoxLayout;
    links->addWidget(m_startLabel = new QLabel("Link to start event:"));
    SetDlgItemId(m_startLabel, 1100);
    links->addWidget(m_startEvents = new CCheckListBoxEx);
    SetDlgItemId(m_startEvents, 1101);
    layout->addLayout(links, 1, 1);
    layout->setRowStretch(0, 1);
    connect(m_grid, &CGridCtrl::cellDoubleClicked, this, [this](int, int) { OnBnClickedEdit(); });
}

// Falls back to 0, not used, while no button is checked.
int CPropType::Linkage() const
{
    for (int i = 0; i < 3; ++i)
        if (m_linkage[i]->isChecked())
            return i;
    return 0;
}

// The index must be 0 to 2. setChecked sends no clicked signal, so OnLinkageClicked does not run
// and the caller has to refresh the start event list itself.
void CPropType::SetLinkage(int index)
{
    m_linkage[index]->setChecked(true);
}

void CPropType::ShowStartEventList()
{
    const bool end = Linkage() == 2;
    m_startLabel->setVisible(end);
    m_startEvents->setVisible(end);
}

void CPropType::OnSetActive()
{
    const Rux::Event::Template& t = m_sheet->eventTemplate;
    // Comes first because both start event methods below read the radio buttons. A template that
    // is both start and end shows as start.
    SetLinkage(t.IsStart() ? 1 : t.IsEnd() ? 2 : 0);
    FillStartEventList();
    FillPropertyGrid(0);
    ShowStartEventList();
}

// The ticks are taken afresh from the template's stored links, not from what was ticked since the
// page was shown.
void CPropType::OnLinkageClicked()
{
    FillStartEventList();
    ShowStartEventList();
}

// Rebuilds the grid from the template and puts the selection back, shifted by offset rows, so that
// it follows a moved row: -1 after moving up, 1 after moving down, 0 to stay.
void CPropType::FillPropertyGrid(int offset)
{
    // Must be read before InitGrid rebuilds the grid. Values left at -1 mean that there is nothing
    // to restore.
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    if (m_grid->GetRowCount() > 2)
    {
        m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    }
    const TemplatePropertyCollection& properties = m_sheet->eventTemplate.Properties;
    m_grid->InitGrid(properties.GetCount(), 2, 0, 0, nullptr, true);
    for (int r = 0; r < properties.GetCount(); ++r)
    {
        const TemplateProperty& p = properties.GetAt(r);
        sQGridCellDef def;
        def.row = r;
        def.flags = GCD_LABEL;
        def.text = QString::fromStdString(p.Description.GetString());
        m_grid->SetCellDef(def);
        def.col = 1;
        def.text = QString::fromStdString(p.GetSummaryText().GetString());
        m_grid->SetCellDef(def);
    }
    const int half = m_grid->viewport()->width() / 2;
    m_grid->SetColumnWidth(0, half);
    // The second column takes the odd pixel: a width of 641 gives 320 and 321. The floor of 10
    // covers a viewport that has no real width yet.
    m_grid->SetColumnWidth(1, std::max(10, m_grid->viewport()->width() - half));
    m_grid->SetRedraw(true);
    if (minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol)
    {
        const int last = properties.GetCount() - 1;
        // Clamping keeps the selection on existing rows: after the last of five rows is removed,
        // row 4 becomes row 3. The inner max matters for an empty list, where last is -1 and clamp
        // would get an upper bound below its lower one.
        const int top = std::clamp(minRow + offset, 0, std::max(0, last));
        const int bottom = std::clamp(maxRow + offset, 0, std::max(0, last));
        if (last >= 0)
            m_grid->SetSelectedRange(top, minCol, bottom, maxCol);
    }
}

// Stays empty unless the template is set as end event and its class exists. Otherwise it offers
// the start events of the same class, other than the template itself.
void CPropType::FillStartEventList()
{
    m_startEvents->ResetContent();
    if (Linkage() != 2)
        return;
    const Rux::Event::Template& self = m_sheet->eventTemplate;
    const auto& classes = m_sheet->classes.Classes;
    const bool classExists = std::any_of(classes.begin(), classes.end(),
                                         [&](const Rux::Event::Class& c) { return c.ClassId == self.ID.ClassID; });
    if (!classExists)
        return;
    for (const Rux::Event::Template& t : m_sheet->Events().Templates)
    {
        if (t.ID.ClassID != self.ID.ClassID || t.ID.EventID == self.ID.EventID || !t.IsStart())
            continue;
        // A start event with links of its own is offered only to the events it names: one linked
        // to event 7 appears for 7 but not for 8. One without links is offered to all end events
        // of its class.
        if (!t.Links.EventIDs.empty() && !t.Links.Contains(self.ID.EventID))
            continue;
        // The event id goes along as the row's data, which is how OnApply gets from a ticked row
        // back to the event.
        const int row = m_startEvents->AddString(QString::fromStdString(t.ID.Description.GetString()), t.ID.EventID);
        m_startEvents->SetCheck(row, self.Links.Contains(t.ID.EventID));
    }
}

// Writes the linkage into the template and always succeeds: an end event without a ticked start
// event brings a notice but is stored all the same.
bool CPropType::OnApply()
{
    Rux::Event::Template& t = m_sheet->eventTemplate;
    const int linkage = Linkage();
    if (linkage == 2)
    {
        bool any = false;
        for (int i = 0; i < m_startEvents->GetCount(); ++i)
            any = any || m_startEvents->GetCheck(i);
        if (!any)
            AfxMessageBox("The link to the start event is not set. ", MB_OK | MB_ICONINFORMATION);
    }
    t.Type.SupportedTypes = linkage == 1 ? Rux::Event::TypeStart : linkage == 2 ? Rux::Event::TypeEnd : 0;
    // A start event keeps its links. For an end event they are cleared and rebuilt from the ticks,
    // so an unticked event disappears: links 4 and 9 with 4 unticked become 9 alone. Links to
    // events that the list does not show are dropped too.
    if (linkage != 1)
        t.Links.EventIDs.clear();
    if (linkage == 2)
        for (int i = 0; i < m_startEvents->GetCount(); ++i)
            if (m_startEvents->GetCheck(i))
                t.Links.AddUnique(static_cast<int32_t>(m_startEvents->GetItemData(i)));
    return true;
}

// Gives the first row of the selection, or -1 when nothing is selected or the row is outside the
// grid. Grid rows and property indexes are the same numbers, so callers use the result directly
// with GetAt.
int CPropType::SelectedRow() const
{
    int row = -1, minCol = -1, maxRow = -1, maxCol = -1;
    m_grid->GetSelectedRange(row, minCol, maxRow, maxCol);
    return row >= 0 && row < m_grid->GetRowCount() ? row : -1;
}

void CPropType::OnBnClickedAdd()
{
    TemplatePropertyCollection& properties = m_sheet->eventTemplate.Properties;
    CDiaEventProperty dlg(nullptr, properties, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    properties.Add(dlg.property);
    FillPropertyGrid(1);
}

void CPropType::OnBnClickedEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    TemplatePropertyCollection& properties = m_sheet->eventTemplate.Properties;
    // The full collection goes along so that the dialog can tell which types are taken.
    CDiaEventProperty dlg(&properties.GetAt(row), properties, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    properties.GetAt(row).Assign(dlg.property);
    FillPropertyGrid(0);
}

void CPropType::OnBnClickedRemove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    TemplatePropertyCollection& properties = m_sheet->eventTemplate.Properties;
    const std::string text = std::string("Remove Item ") + properties.GetAt(row).Description.GetString() + "?";
    if (AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    properties.RemoveAt(row);
    FillPropertyGrid(0);
}

// Custom properties only, and only below the limit. The copy is complete before Add is called, so
// it does not depend on the source staying in place while the collection grows.
void CPropType::OnBnClickedClone()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    TemplatePropertyCollection& properties = m_sheet->eventTemplate.Properties;
    if (!properties.GetAt(row).IsCustom())
        AfxMessageBox("Property types: Comment, Width, Length, Height, Location can be defined only once, unable to "
                      "clone",
                      MB_OK | MB_ICONERROR);
    else if (CustomCount(properties) >= kMaxCustomProperties)
        AfxMessageBox(
            QString::asprintf("Only %d custom properties are currently allowed, unable to clone", kMaxCustomProperties)
                .toStdString()
                .c_str(),
            MB_OK | MB_ICONERROR);
    else
        properties.Add(TemplateProperty(properties.GetAt(row)));
    FillPropertyGrid(0);
}

void CPropType::OnBnClickedDefault()
{
    // Asks first, since the change goes straight into the template and the page has no undo.
    if (AfxMessageBox("Add Default Items?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_sheet->eventTemplate.Properties.AddLegacyProperties(Rux::Event::LegacyPropertyBits);
    FillPropertyGrid(0);
}

void CPropType::OnBnClickedMoveUp()
{
    const int row = SelectedRow();
    // row > 0 rules out both the first row and the -1 of no selection.
    if (row > 0 && m_sheet->eventTemplate.Properties.Swap(row, row - 1))
        FillPropertyGrid(-1);
}

void CPropType::OnBnClickedMoveDown()
{
    const int row = SelectedRow();
    // For the last row, row + 1 lies past the end. There is no check here; the result of Swap
    // decides whether the grid is redrawn and the selection moved.
    if (row >= 0 && m_sheet->eventTemplate.Properties.Swap(row, row + 1))
        FillPropertyGrid(1);
}
