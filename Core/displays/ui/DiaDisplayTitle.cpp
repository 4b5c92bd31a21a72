/*
 * Asks for a display title in three modal dialogs and hands the answer back through public members
 * and GetResult. A constructor lays out the controls and puts a proposed title in m_title, the
 * first exec copies that title into the edit, and OK runs the subclass's OnOK, which accepts only
 * after CheckTitle has passed. The import dialog also loads the sets of the displays folder into a
 * container of its own and fills two combos from it, where the chosen set decides which displays
 * are offered. In that dialog the enabled state of a combo tells a real entry from a placeholder
 * text.
 */
#include "Core/displays/ui/DiaDisplayTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/ui/DisplayDialogs.h"
#include "libraries/util/Paths.h"

using namespace dm::ui;

namespace
{
constexpr const char* kEnterTitleNoStop = "Enter a display title";
constexpr const char* kUntitled = "Untitled";
} // namespace

// The set is copied into m_set, so the uniqueness check judges the titles as they were when the
// dialog was built.
CDiaDisplayTitleBase::CDiaDisplayTitleBase(const dm::CSet& set, QWidget* parent) : QDialog(parent), m_set(set)
{}

// Both arguments are dialog units. With a width of 200 the buttons start at 28, 83 and 138, and
// Help ends at 188, 12 units before the edge.
void CDiaDisplayTitleBase::AddButtons(int top, int width)
{
    auto* ok = AddDialogControl<QPushButton>(this, IDOK, DialogUnits(this, width - 172, top, 50, 14), "OK");
    ok->setDefault(true);
    auto* cancel = AddDialogControl<QPushButton>(this, IDCANCEL, DialogUnits(this, width - 117, top, 50, 14), "Cancel");
    AddDialogControl<QPushButton>(this, IDC_HELP, DialogUnits(this, width - 62, top, 50, 14), "Help")
        ->setEnabled(false);
    // OK is not wired to accept, because OnOK must be able to keep the dialog open when the title
    // is refused.
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDiaDisplayTitleBase::FocusTitle()
{
    m_titleEdit->setFocus();
    m_titleEdit->selectAll();
}

// Needs m_titleEdit and m_title from the subclass's constructor. A caller can still replace
// m_title until this has run.
bool CDiaDisplayTitleBase::OnInitDialog()
{
    m_initialised = true;
    m_titleEdit->setText(QString::fromStdString(m_title.str()));
    FocusTitle();
    return false;
}

int CDiaDisplayTitleBase::exec()
{
    // Initialising a second time would overwrite what was typed into the edit with m_title.
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaDisplayTitleBase::CheckTitle(int kind, const CString* unchanged)
{
    // The cleaned title goes back into the edit before the checks, so a warning speaks of the same
    // text the operator sees.
    m_title = MakeValidFileName(CString(m_titleEdit->text().toStdString().c_str()), true);
    m_titleEdit->setText(QString::fromStdString(m_title.str()));
    if (m_title.IsEmpty())
    {
        DisplayManagerMessageBox(kEnterTitleNoStop, MB_ICONWARNING, this);
        FocusTitle();
        return false;
    }
    // This has to come before the lookup: m_set still holds the display under its own title and
    // would report it as taken.
    if (unchanged && m_title == *unchanged)
        return true;
    if (m_set.ContainsDisplay(m_title, kind))
    {
        CString text;
        text.Format(kTitleExists, m_title.GetString());
        DisplayManagerMessageBox(text, MB_ICONWARNING, this);
        FocusTitle();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

CDiaEditTitle::CDiaEditTitle(const dm::CSet& set, const dm::CDisplay& display, QWidget* parent)
    : CDiaDisplayTitleBase(set, parent), m_display(display)
{
    setWindowTitle("Rename Display");
    SetDialogClientSize(this, 200, 62);
    // The group box goes behind the other controls, because the edit's rectangle lies inside its
    // own.
    AddDialogControl<QGroupBox>(this, 6207, DialogUnits(this, 7, 7, 186, 30), "&Title")->lower();
    m_titleEdit = AddDialogControl<QLineEdit>(this, IDC_TITLE, DialogUnits(this, 14, 18, 172, 12));
    AddButtons(42, 200);
    m_title = display.m_title;
}

void CDiaEditTitle::OnOK()
{
    if (CheckTitle(m_display.m_kind, &m_display.m_title))
        accept();
}

CDiaCloneDisplay::CDiaCloneDisplay(const dm::CSet& set, const dm::CDisplay& display, QWidget* parent)
    : CDiaDisplayTitleBase(set, parent), m_display(display)
{
    setWindowTitle("Clone Display");
    SetDialogClientSize(this, 200, 76);
    AddDialogControl<QGroupBox>(this, 6207, DialogUnits(this, 7, 7, 186, 30), "&Title")->lower();
    m_titleEdit = AddDialogControl<QLineEdit>(this, IDC_TITLE, DialogUnits(this, 14, 18, 172, 12));
    m_launchCheck =
        AddDialogControl<QCheckBox>(this, IDC_LAUNCH, DialogUnits(this, 10, 41, 180, 10), "Launch display immediately");
    AddButtons(56, 200);
    m_title = CString("Cloned From ") + display.m_title;
    // The launch choice starts from the source display's m_active; the operator can change it
    // before OK.
    m_launchImmediately = display.m_active ? 1 : 0;
    m_launchCheck->setChecked(display.m_active);
}

void CDiaCloneDisplay::OnOK()
{
    // Stored before the title check, so the value counts only once the dialog has been accepted.
    m_launchImmediately = m_launchCheck->isChecked() ? 1 : 0;
    if (CheckTitle(m_display.m_kind, &m_display.m_title))
        accept();
}

// ---------------------------------------------------------------------------

CDiaCloneFromSet::CDiaCloneFromSet(const dm::CSet& set, const dm::CAvailableDisplays* available,
                                   const CString& displaysFolder, QWidget* parent)
    : CDiaDisplayTitleBase(set, parent), m_available(available), m_displaysFolder(displaysFolder)
{
    setWindowTitle("Import Display from other set");
    SetDialogClientSize(this, 220, 130);
    AddDialogControl<QGroupBox>(this, 6208, DialogUnits(this, 7, 7, 206, 46), "&Import display from")->lower();
    AddDialogControl<QLabel>(this, -1, DialogUnits(this, 14, 20, 36, 8), "Set:");
    m_setCombo = AddDialogControl<QComboBox>(this, IDC_SET, DialogUnits(this, 54, 18, 152, 14));
    AddDialogControl<QLabel>(this, -1, DialogUnits(this, 14, 36, 36, 8), "Display:");
    m_displayCombo = AddDialogControl<QComboBox>(this, IDC_DISPLAY, DialogUnits(this, 54, 34, 152, 14));
    AddDialogControl<QGroupBox>(this, 6207, DialogUnits(this, 7, 58, 206, 46), "&New display")->lower();
    AddDialogControl<QLabel>(this, -1, DialogUnits(this, 14, 72, 36, 8), "Title:");
    m_titleEdit = AddDialogControl<QLineEdit>(this, IDC_TITLE, DialogUnits(this, 54, 70, 152, 12));
    m_launchCheck =
        AddDialogControl<QCheckBox>(this, IDC_LAUNCH, DialogUnits(this, 14, 88, 190, 10), "Launch display immediately");
    AddButtons(110, 220);
    // Kept because the OK button is switched with every change of the set combo.
    m_ok = GetDlgItem(this, IDOK);
    // activated is emitted for the operator's choice only, not for setCurrentIndex, so
    // OnInitDialog has to fill the display combo itself.
    connect(m_setCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSetChanged(); });
    m_title = kUntitled;

    // Only the other sets of the folder are offered.
    m_container.Load(displaysFolder);
    if (available)
        m_container.MarkAvailable(*available);
    m_container.Remove(set.m_name);
}

CString CDiaCloneFromSet::GetSelectedSetName() const
{
    // A disabled combo holds the "No Sets Found" text, which must not be taken for the name of a
    // set.
    if (m_setCombo->currentIndex() < 0 || !m_setCombo->isEnabled())
        return CString();
    return CString(m_setCombo->currentText().toStdString().c_str());
}

bool CDiaCloneFromSet::OnInitDialog()
{
    CDiaDisplayTitleBase::OnInitDialog();
    m_launchCheck->setChecked(false);
    m_setCombo->clear();
    std::vector<CString> names;
    m_container.GetNames(names);
    // The list is kept sorted, as the template's sorted combo does.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    for (const CString& name : names)
        m_setCombo->addItem(QString::fromStdString(name.str()));
    if (!names.empty())
    {
        m_setCombo->setCurrentIndex(0);
        FillDisplayCombo();
        // An enabled display combo means that a real display is selected, so OK simply follows it.
        m_ok->setEnabled(m_displayCombo->isEnabled());
    }
    else
    {
        m_setCombo->addItem("No Sets Found");
        m_setCombo->setCurrentIndex(0);
        m_setCombo->setEnabled(false);
        m_displayCombo->clear();
        m_displayCombo->setEnabled(false);
        m_ok->setEnabled(false);
    }
    return true;
}

void CDiaCloneFromSet::FillDisplayCombo()
{
    m_displayCombo->clear();
    const CString name = GetSelectedSetName();
    dm::CSet* set = name.IsEmpty() ? nullptr : m_container.Find(name);
    if (set == nullptr)
    {
        m_displayCombo->addItem("No set selected");
        m_displayCombo->setEnabled(false);
        return;
    }
    // The pointers lead into m_container's set and are used only until the combo is filled.
    std::vector<const dm::CDisplay*> displays;
    for (const auto& [key, display] : set->Displays())
        if (display.m_available)
            displays.push_back(&display);
    // Titles may repeat among kinds. The stable sort keeps such displays in the set's own order,
    // and the kind stored with each item tells them apart in OnOK.
    std::stable_sort(displays.begin(), displays.end(),
                     [](const dm::CDisplay* a, const dm::CDisplay* b) { return a->m_title.str() < b->m_title.str(); });
    for (const dm::CDisplay* d : displays)
        m_displayCombo->addItem(m_available ? DisplayKindIcon(*m_available, d->m_kind) : QIcon(),
                                QString::fromStdString(d->m_title.str()), d->m_kind);
    if (!displays.empty())
    {
        m_displayCombo->setCurrentIndex(0);
        m_displayCombo->setEnabled(true);
    }
    else
    {
        m_displayCombo->addItem("No displays found");
        m_displayCombo->setEnabled(false);
    }
}

void CDiaCloneFromSet::OnSetChanged()
{
    FillDisplayCombo();
    m_ok->setEnabled(m_displayCombo->isEnabled());
}

void CDiaCloneFromSet::OnOK()
{
    // Stops on the placeholder entries, which carry no kind.
    if (!m_displayCombo->isEnabled() || m_displayCombo->currentIndex() < 0)
        return;
    const int kind = m_displayCombo->currentData().toInt();
    m_launchImmediately = m_launchCheck->isChecked() ? 1 : 0;
    // No title is exempt here: even the source display's own title must still be free in the
    // active set.
    if (!CheckTitle(kind, nullptr))
        return;
    // The source is recorded only after the check, so GetResult yields empty names and kind 0
    // until an OK has succeeded.
    m_sourceSet = GetSelectedSetName();
    m_sourceTitle = CString(m_displayCombo->currentText().toStdString().c_str());
    m_sourceKind = kind;
    accept();
}

// Names the display to copy from; the title for the new display is in m_title.
void CDiaCloneFromSet::GetResult(CString& setName, CString& title, int& kind) const
{
    setName = m_sourceSet;
    title = m_sourceTitle;
    kind = m_sourceKind;
}
