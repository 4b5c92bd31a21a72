/*
 * Edits a private copy of the display manager's options in a modal dialog built in code. Values
 * travel from the options into int members, from there through UpdateData to the controls and
 * back, and OnOK writes them into m_result. A click on an option reads the controls, applies the
 * dependencies between the options and shows the outcome again. The controls are filled at the
 * first exec(), not in the constructor, so the combo and check boxes hold no options until then.
 */
#include "Core/displays/ui/DiaDMSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

#include "Core/displays/ui/DisplayDialogs.h"
#include "libraries/core/ProjectFolders.h"

using namespace dm::ui;

namespace
{
// The options are placed in dialog units but their texts measured in this
// system's font, which can need more room than the units give: each option
// widens to its text, and the dialog and its groups grow by what the widest
// lacks, keeping the least gap the layout leaves at the groups' right edge;
// the buttons keep their distance from the dialog's right edge.
void WidenToOptionTexts(QDialog& dialog, const std::vector<QGroupBox*>& groups)
{
    // Zero stands for no group seen yet; afterwards the leftmost right edge among the groups is
    // kept.
    int groupRight = 0;
    for (const QGroupBox* g : groups)
        groupRight = groupRight == 0 ? g->geometry().right() : std::min(groupRight, g->geometry().right());
    // Negative means no option measured yet. By the units, the widest options end at 14 + 228 =
    // 242 and the groups at 7 + 238 = 245, so about 3 units remain as the gap.
    int gap = -1;
    int right = 0;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
    {
        // isHidden() is true just for controls hidden explicitly, whereas isVisible() would be
        // false for all of them before the dialog is shown. The hidden shared-settings box
        // therefore adds no width.
        if (b->isHidden() || !(qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)))
            continue;
        // The laid-out edge is read before the resize below, because the gap has to come from the
        // layout and not from the widened text.
        const int laid = b->geometry().right();
        gap = gap < 0 ? groupRight - laid : std::min(gap, groupRight - laid);
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
        right = std::max(right, b->geometry().right());
    }
    // With the groups ending at 400, a gap of 5 and the widest text ending at 430, the growth is
    // 430 + 5 - 400 = 35 pixels. Texts that fit give 0 and leave the layout alone.
    const int grow = std::max(0, right + std::max(0, gap) - groupRight);
    if (grow == 0)
        return;
    for (QGroupBox* g : groups)
        g->resize(g->width() + grow, g->height());
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        b->move(b->x() + grow, b->y());
    dialog.resize(dialog.width() + grow, dialog.height());
}
} // namespace

CDiaDMSettings::CDiaDMSettings(const Rux::IProjectFolders& projectSettings, const dm::sDisplayManagerOptions& options,
                               QWidget* parent)
    : QDialog(parent), m_result(options)
{
    setWindowTitle("Display Options");
    SetDialogClientSize(this, 252, 212);
    auto* setGroup = AddDialogControl<QGroupBox>(this, 6207, DialogUnits(this, 7, 7, 238, 84), "&Display Set");
    // The frame lies behind the options, which are placed over the same area and must stay visible
    // and clickable.
    setGroup->lower();
    auto* none = AddDialogControl<QRadioButton>(this, IDC_STARTUP_NONE, DialogUnits(this, 14, 20, 220, 10),
                                                "No set is launched on start-up");
    auto* last = AddDialogControl<QRadioButton>(this, IDC_STARTUP_LAST, DialogUnits(this, 14, 33, 220, 10),
                                                "Launch last selected set on start-up");
    auto* user = AddDialogControl<QRadioButton>(this, IDC_STARTUP_USER, DialogUnits(this, 14, 46, 220, 10),
                                                "Launch user defined set on start-up");
    // The button ids are the startupMode values themselves, so UpdateData can pass checkedId() and
    // the mode to each other without a table.
    m_startupGroup = new QButtonGroup(this);
    m_startupGroup->addButton(none, 0);
    m_startupGroup->addButton(last, 1);
    m_startupGroup->addButton(user, 2);
    m_setCombo = AddDialogControl<QComboBox>(this, IDC_SET_COMBO, DialogUnits(this, 26, 58, 150, 14));
    AddDialogControl<QCheckBox>(this, IDC_SAVE_LAYOUT, DialogUnits(this, 14, 76, 220, 10),
                                "Save layout when set is closed");
    auto* snapGroup = AddDialogControl<QGroupBox>(this, 6208, DialogUnits(this, 7, 97, 238, 84), "&Display Snap/Lock");
    snapGroup->lower();
    AddDialogControl<QCheckBox>(this, IDC_SNAP, DialogUnits(this, 14, 110, 220, 10), "Use display snap");
    AddDialogControl<QCheckBox>(this, IDC_LOCK, DialogUnits(this, 14, 123, 228, 10),
                                "Lock display size and position when display manager is closed");
    AddDialogControl<QCheckBox>(this, IDC_SYSTEM_BUTTONS, DialogUnits(this, 26, 136, 216, 10),
                                "Disable system buttons (Minimize, Maximize, Restore, Close)");
    auto* shared = AddDialogControl<QCheckBox>(this, IDC_SHARED, DialogUnits(this, 14, 160, 220, 10),
                                               "Start display with shared settings, if available");
    shared->hide();
    shared->setEnabled(false);
    auto* ok = AddDialogControl<QPushButton>(this, IDOK, DialogUnits(this, 85, 191, 50, 14), "OK");
    ok->setDefault(true);
    auto* cancel = AddDialogControl<QPushButton>(this, IDCANCEL, DialogUnits(this, 140, 191, 50, 14), "Cancel");
    auto* help = AddDialogControl<QPushButton>(this, IDC_HELP, DialogUnits(this, 195, 191, 50, 14), "Help");
    help->setEnabled(false);
    // Runs once all controls have their place and the shared box is hidden, since it works from
    // their geometry and hidden state.
    WidenToOptionTexts(*this, {setGroup, snapGroup});
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is not emitted by setChecked(), so UpdateData(false) can set these buttons without
    // coming back into OnOptionClicked. The boxes left out here change no other control and are
    // read with the next save.
    for (int id : {int(IDC_SNAP), int(IDC_LOCK), int(IDC_STARTUP_NONE), int(IDC_STARTUP_LAST), int(IDC_STARTUP_USER)})
        connect(static_cast<QAbstractButton*>(GetDlgItem(this, id)), &QAbstractButton::clicked, this,
                [this]() { OnOptionClicked(); });

    m_container.Load(projectSettings.GetFolder(kProjectFolderDisplaySettings, false));
    m_saveLayout = options.saveLayoutOnClose;
    m_snap = options.displaySnap;
    m_lock = options.lockOnClose;
    m_disableMinimize = options.disableMinimize;
    m_disableMaximize = options.disableMaximize;
    m_disableRestore = options.disableRestore;
    m_disableClose = options.disableClose;
    m_startupMode = options.startupMode;
    m_shared = 0;
}

// Gives null when the id belongs to no check box. UpdateData uses the result unchecked, so the ids
// passed there must be those of check boxes.
QCheckBox* CDiaDMSettings::Check(int id) const
{
    return qobject_cast<QCheckBox*>(GetDlgItem(const_cast<CDiaDMSettings*>(this), id));
}

QRadioButton* CDiaDMSettings::Radio(int id) const
{
    return qobject_cast<QRadioButton*>(GetDlgItem(const_cast<CDiaDMSettings*>(this), id));
}

// Moves all values in one direction at a time. After changing a member, call it with false to show
// the change; before relying on a member, call it with true, or the user's last clicks are missing
// from it.
void CDiaDMSettings::UpdateData(bool save)
{
    auto exchange = [&](int id, int& value) {
        if (save)
            value = Check(id)->isChecked() ? 1 : 0;
        else
            Check(id)->setChecked(value != 0);
    };
    exchange(IDC_SAVE_LAYOUT, m_saveLayout);
    exchange(IDC_SNAP, m_snap);
    exchange(IDC_LOCK, m_lock);
    exchange(IDC_SHARED, m_shared);
    // One box for the four system buttons: stored into each of them, shown
    // from the last.
    exchange(IDC_SYSTEM_BUTTONS, m_disableMinimize);
    // If the options come in with minimize 1 and close 0, the box ends up unchecked, and the next
    // save stores 0 in all four.
    exchange(IDC_SYSTEM_BUTTONS, m_disableMaximize);
    exchange(IDC_SYSTEM_BUTTONS, m_disableRestore);
    exchange(IDC_SYSTEM_BUTTONS, m_disableClose);
    if (save)
        m_startupMode = std::max(0, m_startupGroup->checkedId());
    else if (QAbstractButton* b = m_startupGroup->button(m_startupMode))
        b->setChecked(true);
}

bool CDiaDMSettings::OnInitDialog()
{
    m_initialised = true;
    UpdateData(false);
    m_setCombo->clear();
    std::vector<CString> names;
    m_container.GetNames(names);
    for (const CString& name : names)
        m_setCombo->addItem(QString::fromStdString(name.str()));
    const int found = m_setCombo->findText(QString::fromStdString(m_result.userDefinedSet.str()),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored set name that is no longer found gives -1 and falls back to the first set; an empty
    // combo gets -1, no selection.
    m_setCombo->setCurrentIndex(found > 0 ? found : (m_setCombo->count() > 0 ? 0 : -1));
    // Without sets there is nothing to launch by name: a stored mode 2 drops to 0 and its radio
    // button is locked, so the user cannot pick it again.
    if (m_setCombo->count() == 0)
    {
        if (m_startupMode == 2)
        {
            m_startupMode = 0;
            UpdateData(false);
        }
        Radio(IDC_STARTUP_USER)->setEnabled(false);
    }
    UpdateOptionControls();
    return true;
}

// Works on the members and shows them at the end. Snap has to come before lock and lock before the
// system buttons, because each step may clear the value the next one tests: snap 0 with lock 1 and
// the buttons disabled ends with all of them 0. Switching snap on again does not bring the cleared
// values back.
void CDiaDMSettings::UpdateOptionControls()
{
    QCheckBox* lock = Check(IDC_LOCK);
    if (!m_snap)
    {
        m_lock = 0;
        lock->setEnabled(false);
    }
    else
    {
        lock->setEnabled(true);
    }
    m_setCombo->setVisible(m_startupMode == 2);
    QCheckBox* buttons = Check(IDC_SYSTEM_BUTTONS);
    if (m_lock)
    {
        buttons->setEnabled(true);
    }
    else
    {
        buttons->setEnabled(false);
        m_disableMinimize = m_disableMaximize = m_disableRestore = m_disableClose = 0;
    }
    UpdateData(false);
}

void CDiaDMSettings::OnOptionClicked()
{
    // The click must be read first; UpdateOptionControls ends by writing the members to the
    // controls and would otherwise undo it.
    UpdateData(true);
    UpdateOptionControls();
}

// Cancel goes to reject() and never gets here, so m_result then still equals the options passed
// in.
void CDiaDMSettings::OnOK()
{
    UpdateData(true);
    // In the other modes the earlier user-defined name stays in the result, so it is there when
    // the user returns to mode 2.
    if (m_startupMode == 2)
        m_result.userDefinedSet = CString(m_setCombo->currentText().toStdString().c_str());
    m_result.saveLayoutOnClose = m_saveLayout;
    m_result.displaySnap = m_snap;
    m_result.lockOnClose = m_lock;
    m_result.disableMinimize = m_disableMinimize;
    m_result.disableMaximize = m_disableMaximize;
    m_result.disableRestore = m_disableRestore;
    m_result.disableClose = m_disableClose;
    m_result.startupMode = m_startupMode;
    m_result.sharedSettings = 0;
    accept();
}

int CDiaDMSettings::exec()
{
    // Filled once only: a second exec() shows the controls as the first one left them.
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}
