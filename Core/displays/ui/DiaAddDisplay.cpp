/*
 * Builds and runs the modal dialog that collects a title, a kind and a launch flag for a new
 * display. The constructor only lays out controls and connects signals; the first exec() calls
 * OnInitDialog, which fills the kinds, proposes a title and sets the check box. Each combo entry
 * carries its kind as item data, and later steps read the kind from there, not from the position.
 * OnOK copies the controls into the public members, checks the title and closes the dialog only if
 * it passes.
 */
#include "Core/displays/ui/DiaAddDisplay.h"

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
#include "libraries/util/TextSplit.h"

using namespace dm::ui;

namespace
{
constexpr const char* kEnterTitle = "Enter a display title.";
constexpr const char* kNoDisplayKinds = "No display programs are installed beside the program.";
constexpr const char* kIllegalCharacters =
    "Display name '%s\" contains illegal characters. A valid name would be '%s'.";
} // namespace

// The set is copied, so titles are checked against its state at this moment. The available
// displays are kept as a pointer, which may be null but must otherwise outlive the dialog.
CDiaAddDisplay::CDiaAddDisplay(const dm::CSet& set, int kind, const dm::CAvailableDisplays* available,
                               int launchImmediately, QWidget* parent)
    : QDialog(parent), m_launchImmediately(launchImmediately), m_kind(kind), m_set(set), m_available(available)
{
    setWindowTitle("Add Display");
    SetDialogClientSize(this, 220, 104);
    // Lowered in the stacking order so that the group box does not cover the controls placed
    // inside its frame.
    AddDialogControl<QGroupBox>(this, 6207, DialogUnits(this, 7, 7, 206, 70), "&Display Properties")->lower();
    AddDialogControl<QLabel>(this, -1, DialogUnits(this, 14, 22, 30, 8), "Title:");
    m_titleEdit = AddDialogControl<QLineEdit>(this, IDC_TITLE, DialogUnits(this, 48, 20, 158, 12));
    AddDialogControl<QLabel>(this, -1, DialogUnits(this, 14, 40, 30, 8), "Type:");
    m_kindCombo = AddDialogControl<QComboBox>(this, IDC_KIND, DialogUnits(this, 48, 38, 158, 14));
    m_infoLabel = AddDialogControl<QLabel>(this, IDC_INFO, DialogUnits(this, 14, 52, 190, 8));
    m_infoLabel->hide();
    m_launchCheck =
        AddDialogControl<QCheckBox>(this, IDC_LAUNCH, DialogUnits(this, 14, 60, 190, 10), "Launch display immediately");
    auto* ok = AddDialogControl<QPushButton>(this, IDOK, DialogUnits(this, 53, 83, 50, 14), "OK");
    ok->setDefault(true);
    m_okButton = ok;
    auto* cancel = AddDialogControl<QPushButton>(this, IDCANCEL, DialogUnits(this, 108, 83, 50, 14), "Cancel");
    AddDialogControl<QPushButton>(this, IDC_HELP, DialogUnits(this, 163, 83, 50, 14), "Help")->setEnabled(false);
    // Goes through OnOK instead of accept(), so a rejected title leaves the dialog open.
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires for the operator's choice, not for setCurrentIndex, so refilling the combo
    // does not reach OnKindChanged.
    connect(m_kindCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnKindChanged(); });
    // Only the operator's typing counts as editing; texts set here do not.
    m_settingsListener = std::make_shared<CProjectSettingsListener>(this, [this]() { OnProjectSettingsChanged(); });
    connect(m_titleEdit, &QLineEdit::textEdited, this, [this]() { m_titleEdited = true; });
}

// Rebuilds the list from the installed kinds and selects an entry: the previous position if still
// in range, else the entry for m_kind, else the first.
void CDiaAddDisplay::FillKindCombo()
{
    const int previous = m_kindCombo->currentIndex();
    struct Item
    {
        CString caption;
        int kind;
    };
    std::vector<Item> items;
    if (m_available)
        for (int kind = 1; kind <= kDisplayKindCount; ++kind)
            if (m_available->IsAvailable(kind))
                items.push_back({GetDisplayKindCaption(kind), kind});
    // Ordered by caption; kinds with equal captions stay in numeric order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.caption.str() < b.caption.str(); });
    m_kindCombo->setUpdatesEnabled(false);
    m_kindCombo->clear();
    for (const Item& item : items)
        m_kindCombo->addItem(m_available ? DisplayKindIcon(*m_available, item.kind) : QIcon(),
                             QString::fromStdString(item.caption.str()), item.kind);
    int select = previous;
    if (select < 0 || select >= m_kindCombo->count())
    {
        select = m_kindCombo->findData(m_kind);
        if (select < 0)
            select = 0;
    }
    // -1 means no selection, for an empty list.
    m_kindCombo->setCurrentIndex(m_kindCombo->count() > 0 ? select : -1);
    m_kindCombo->setUpdatesEnabled(true);
    // Without an installed display program there is nothing to add: OK
    // waits for a kind and the note says why.
    const bool any = m_kindCombo->count() > 0;
    m_kindCombo->setEnabled(any);
    m_okButton->setEnabled(any);
    m_infoLabel->setText(any ? QString() : QString(kNoDisplayKinds));
    m_infoLabel->setVisible(!any);
}

// Only titles of the selected kind are collected, since a title may repeat across kinds. The combo
// must be filled first; with no entry the kind reads as 0, which the list never offers.
CString CDiaAddDisplay::MakeDefaultTitle() const
{
    const int kind = m_kindCombo->currentData().toInt();
    CStringArray titles;
    for (const auto& [key, display] : m_set.Displays())
        if (display.m_kind == kind)
            titles.push_back(display.m_title);
    return MakeUniqueName(titles, false, "Untitled");
}

void CDiaAddDisplay::FocusTitle()
{
    m_titleEdit->setFocus();
    m_titleEdit->selectAll();
}

bool CDiaAddDisplay::OnInitDialog()
{
    // Set so that exec() does not initialise again when a caller has already done so.
    m_initialised = true;
    FillKindCombo();
    m_title = MakeDefaultTitle();
    m_titleEdit->setText(QString::fromStdString(m_title.str()));
    m_launchCheck->setChecked(m_launchImmediately != 0);
    FocusTitle();
    // By the MFC convention, false says that the focus has been set here.
    return false;
}

void CDiaAddDisplay::OnKindChanged()
{
    if (m_titleEdited)
        return;
    m_title = MakeDefaultTitle();
    m_titleEdit->setText(QString::fromStdString(m_title.str()));
}

void CDiaAddDisplay::OnProjectSettingsChanged()
{
    // With the combo emptied first, FillKindCombo sees index -1 and selects by m_kind; an old
    // position could stand for another kind in the new list.
    m_kindCombo->clear();
    FillKindCombo();
}

void CDiaAddDisplay::OnOK()
{
    // OnOK is public, so the disabled button alone does not rule out a call without kinds.
    if (m_kindCombo->count() == 0)
        return;
    // The members are written before the checks and keep these values even when the title is
    // rejected, so they count as a result only once the dialog is accepted.
    m_title = CString(m_titleEdit->text().toStdString().c_str());
    m_launchImmediately = m_launchCheck->isChecked() ? 1 : 0;
    m_kind = m_kindCombo->currentData().toInt();
    CString text;
    if (m_title.IsEmpty())
    {
        DisplayManagerMessageBox(kEnterTitle, MB_ICONWARNING, this);
        FocusTitle();
        return;
    }
    // Any difference from the corrected name counts as illegal. The correction is only shown in
    // the message; the edit keeps what was typed.
    const CString valid = MakeValidFileName(m_title, true);
    if (valid != m_title)
    {
        text.Format(kIllegalCharacters, m_title.GetString(), valid.GetString());
        DisplayManagerMessageBox(text, MB_ICONWARNING, this);
        FocusTitle();
        return;
    }
    // The same title under another kind passes.
    if (m_set.ContainsDisplay(m_title, m_kind))
    {
        text.Format(kTitleExists, m_title.GetString());
        DisplayManagerMessageBox(text, MB_ICONWARNING, this);
        FocusTitle();
        return;
    }
    accept();
}

// Initialises on the first run only; a later exec() shows the controls as they were left.
int CDiaAddDisplay::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}
