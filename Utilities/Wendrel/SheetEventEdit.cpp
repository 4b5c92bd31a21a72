/*
 * Builds the tabbed dialog and two of its pages, the one for identity and class and the one for
 * action and logging. A page copies the sheet's template into its controls in OnSetActive and back
 * in OnApply. Tab changes run through OnPageChanged, and OK runs through accept, which goes over
 * the pages in tab order. m_active holds the page last entered, and m_quiet mutes the tab signal
 * while the code moves the tab itself. eventTemplate and classes have to be filled before exec,
 * because the title and the first page are read from them there.
 */
#include "Utilities/Wendrel/SheetEventEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Utilities/Wendrel/DiaClassEdit.h"
#include "Utilities/Wendrel/PropType.h"
#include "Utilities/Wendrel/PropView.h"
#include "libraries/ui/DialogControls.h"
#include "platform/win32/MessageBox.h"

// ---- General ----

CPropId::CPropId(CSheetEventEdit* sheet) : CEventSheetPage(sheet)
{
    setObjectName("CPropId");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("ID:"), 0, 0);
    layout->addWidget(m_id = new QLineEdit, 0, 1);
    // Shown for reference; OnApply leaves EventID alone.
    m_id->setReadOnly(true);
    SetDlgItemId(m_id, 1075);
    layout->addWidget(new QLabel("Class:"), 1, 0);
    layout->addWidget(m_class = new QComboBox, 1, 1);
    SetDlgItemId(m_class, 1093);
    auto* classes = new QPushButton;
    classes->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    classes->setIconSize(QSize(16, 16));
    classes->setToolTip("Define Event Classes");
    SetDlgItemId(classes, 1095);
    layout->addWidget(classes, 1, 2);
    layout->addWidget(new QLabel("Event Description:"), 2, 0);
    layout->addWidget(m_description = new QLineEdit, 2, 1, 1, 2);
    SetDlgItemId(m_description, 1079);
    layout->addWidget(new QLabel("Abbreviation:"), 3, 0);
    layout->addWidget(m_abbreviation = new QLineEdit, 3, 1, 1, 2);
    // QLineEdit also cuts a longer text given to setText, so what OnApply reads back has seven
    // characters at most.
    m_abbreviation->setMaxLength(7);
    SetDlgItemId(m_abbreviation, 1078);
    layout->addWidget(new QLabel("Event Code:"), 4, 0);
    layout->addWidget(m_code = new QLineEdit, 4, 1, 1, 2);
    SetDlgItemId(m_code, 1077);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(1, 1);
    connect(classes, &QPushButton::clicked, this, &CPropId::OnBnClickedClasses);
}

// Rebuilds the combo from the sheet's classes and selects classId. With classes 3 and 7 in the
// list, a request for 5 falls back to the first entry, class 3. Without any class the index is -1,
// which OnApply refuses.
void CPropId::FillClassCombo(int32_t classId)
{
    m_class->clear();
    for (const Rux::Event::Class& c : m_sheet->classes.Classes)
        m_class->addItem(QString::fromStdString(c.ClassName.GetString()), c.ClassId);
    const int found = m_class->findData(classId);
    m_class->setCurrentIndex(found >= 0 ? found : (m_class->count() > 0 ? 0 : -1));
}

// Replaces whatever the controls held. A text that was refused when the page was left is therefore
// gone when the user comes back to it.
void CPropId::OnSetActive()
{
    const Rux::Event::Template& t = m_sheet->eventTemplate;
    m_id->setText(QString::number(t.ID.EventID));
    m_code->setText(QString::fromStdString(t.ID.Code.GetString()));
    m_abbreviation->setText(QString::fromStdString(t.ID.Abbreviation.GetString()));
    m_description->setText(QString::fromStdString(t.ID.Description.GetString()));
    FillClassCombo(t.ID.ClassID);
}

// Tests all the fields before the first write, so a refusal leaves the template as it was. The
// focus goes to the field to correct.
bool CPropId::OnApply()
{
    auto fail = [](const char* text, QWidget* focus) {
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        focus->setFocus();
        return false;
    };
    if (m_class->currentIndex() < 0)
        return fail("Please select an event class", m_class);
    if (m_code->text().isEmpty())
        return fail("Please enter an event code", m_code);
    if (m_abbreviation->text().isEmpty())
        return fail("Please enter an event abbreviation", m_abbreviation);
    if (m_description->text().isEmpty())
        return fail("Please enter an event description", m_description);
    Rux::Event::CEventTemplateId& id = m_sheet->eventTemplate.ID;
    id.Code = m_code->text().toStdString().c_str();
    id.Abbreviation = m_abbreviation->text().toStdString().c_str();
    id.Description = m_description->text().toStdString().c_str();
    // The class id travels as the item's data; the position in the combo has no meaning of its
    // own.
    id.ClassID = m_class->currentData().toInt();
    return true;
}

// The class dialog edits a copy, so Cancel leaves the sheet's classes untouched. After OK they
// belong to the sheet at once, without waiting for OnApply.
void CPropId::OnBnClickedClasses()
{
    CDiaClassEdit dlg(m_sheet->IconFiles(), this);
    dlg.classes = m_sheet->classes;
    dlg.noConfirmation = false;
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_sheet->classes = dlg.classes;
    // The selection is carried over by class id, as positions may have shifted. If the selected
    // class was removed, the first one left is taken.
    FillClassCombo(m_class->currentIndex() >= 0 ? m_class->currentData().toInt() : -1);
}

// ---- Action ----

const std::vector<int32_t>& CPropAction::Actions()
{
    // An action that is not in this list shows as the first entry, and OnApply then writes that
    // entry back in its place.
    static const std::vector<int32_t> actions = {0, 15, 3, 4, 5, 6, 10, 11};
    return actions;
}

CPropAction::CPropAction(CSheetEventEdit* sheet) : CEventSheetPage(sheet)
{
    setObjectName("CPropAction");
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel("When an event is fired optionally an action can be initiated elsewhere in Dorvu. Please "
                            "select an action below. Note that actions are only applicable for usage in the Manual "
                            "Event Driver.");
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* actionGroup = new QGroupBox("Select action initiated by this event");
    auto* al = new QVBoxLayout(actionGroup);
    al->addWidget(m_action = new QComboBox);
    SetDlgItemId(m_action, 1097);
    for (int32_t a : Actions())
        m_action->addItem(QString::fromStdString(Rux::Event::GetEventActionName(a).GetString()), a);
    layout->addWidget(actionGroup);
    auto* logGroup = new QGroupBox("ASCII logging activation");
    auto* ll = new QVBoxLayout(logGroup);
    auto* logHint = new QLabel("If a Generic ASCII Data logger driver is defined in the setup then it is possible to "
                               "start and stop the ASCII logging when event is fired.");
    logHint->setWordWrap(true);
    ll->addWidget(logHint);
    m_logging = new QButtonGroup(this);
    const char* texts[] = {"Do not change ASCII logging", "Start the ASCII logging when this event is fired",
                           "End the ASCII logging when this event is fired"};
    // The button id i is the value stored in ASCIILoggingAction: 0 no change, 1 start, 2 end.
    // Reordering the texts would change what stored templates mean.
    for (int i = 0; i < 3; ++i)
    {
        auto* radio = new QRadioButton(texts[i]);
        SetDlgItemId(radio, 1131 + i);
        m_logging->addButton(radio, i);
        ll->addWidget(radio);
    }
    layout->addWidget(logGroup);
    layout->addStretch();
}

void CPropAction::OnSetActive()
{
    const Rux::Event::Template& t = m_sheet->eventTemplate;
    const int found = m_action->findData(t.Action);
    m_action->setCurrentIndex(found >= 0 ? found : 0);
    // The group returns null for a value without a button; the first choice, no change, is checked
    // then.
    if (QAbstractButton* b = m_logging->button(t.ASCIILoggingAction))
        b->setChecked(true);
    else
        m_logging->button(0)->setChecked(true);
}

bool CPropAction::OnApply()
{
    m_sheet->eventTemplate.Action = m_action->currentData().toInt();
    // checkedId is -1 when no button is checked. Without the lower bound the cast would turn that
    // into 255.
    m_sheet->eventTemplate.ASCIILoggingAction = static_cast<uint8_t>(std::max(0, m_logging->checkedId()));
    return true;
}

// ---- The sheet ----

CSheetEventEdit::CSheetEventEdit(int startPage, std::vector<std::string>& iconFiles,
                                 const std::vector<std::string>& blockFiles,
                                 const Rux::Event::TemplateCollection& events, QWidget* parent)
    : QDialog(parent), StartPage(startPage), m_iconFiles(iconFiles), m_blockFiles(blockFiles), m_events(events)
{
    setObjectName("CSheetEventEdit");
    setWindowTitle("Event Properties");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs = new QTabWidget);
    // The tabs must be added in the order of ePage, because Page and the PageView test in
    // OnPageChanged work by tab index.
    m_tabs->addTab(m_general = new CPropId(this), "General");
    m_tabs->addTab(m_type = new CPropType(this), "Type");
    m_tabs->addTab(m_action = new CPropAction(this), "Action");
    m_tabs->addTab(m_view = new CPropView(this), "View");
    // A property sheet without Apply: its pages apply on OK.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CSheetEventEdit::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CSheetEventEdit::reject);
    // Connected after the tabs are in place: adding the first tab already changes the current
    // index, and the template is not filled yet at that time.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CSheetEventEdit::OnPageChanged);
    resize(560, 460);
}

CEventSheetPage* CSheetEventEdit::Page(int index) const
{
    // Gives null for an index without a tab.
    return qobject_cast<CEventSheetPage*>(m_tabs->widget(index));
}

int CSheetEventEdit::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CSheetEventEdit::OnInitDialog()
{
    setWindowTitle(QString::asprintf("%s - %s [ID:%d]", "Event Properties", eventTemplate.ID.Description.GetString(),
                                     eventTemplate.ID.EventID));
    // A remembered page number outside the tabs opens the first page.
    const int start = StartPage >= 0 && StartPage < m_tabs->count() ? StartPage : 0;
    // The signal is muted and OnPageChanged called by hand below, because setCurrentIndex emits
    // nothing when the tab is current already, and the first page would stay unread.
    m_quiet = true;
    m_tabs->setCurrentIndex(start);
    m_quiet = false;
    // No page has been entered yet, so the call below applies none.
    m_active = -1;
    OnPageChanged(start);
}

int CSheetEventEdit::GetActiveIndex() const
{
    return m_tabs->currentIndex();
}

void CSheetEventEdit::SetActivePage(int index)
{
    // Both must agree before the call is skipped. Otherwise the tab widget's signal brings the
    // change to OnPageChanged.
    if (index == m_tabs->currentIndex() && m_active == index)
        return;
    m_tabs->setCurrentIndex(index);
}

void CSheetEventEdit::OnPageChanged(int index)
{
    if (m_quiet)
        return;
    // The page left is applied unless it is the View page, which only OK applies.
    if (m_active >= 0 && m_active != index && m_active != PageView)
        Page(m_active)->OnApply();
    m_active = index;
    if (CEventSheetPage* page = Page(index))
    {
        page->OnSetActive();
        // Marks the controls as holding template data. accept passes over pages without the mark,
        // whose unread controls would overwrite the template.
        page->shown = true;
    }
}

// The first page that refuses ends the loop. Pages before it have written their values into the
// sheet's template by then, which does no harm as the sheet stays open and applies them again on
// the next OK.
void CSheetEventEdit::accept()
{
    StartPage = m_tabs->currentIndex();
    for (int i = 0; i < m_tabs->count(); ++i)
    {
        CEventSheetPage* page = Page(i);
        if (page->shown && !page->OnApply())
        {
            // Stay open on the page to correct, without applying the one left.
            m_quiet = true;
            m_tabs->setCurrentIndex(i);
            m_quiet = false;
            // Set by hand because OnPageChanged was muted. The refused input stays in the
            // controls, as OnSetActive does not run.
            m_active = i;
            return;
        }
    }
    QDialog::accept();
}

// Pages left earlier may have changed the sheet's template already; nothing is rolled back here.
void CSheetEventEdit::reject()
{
    StartPage = m_tabs->currentIndex();
    QDialog::reject();
}
