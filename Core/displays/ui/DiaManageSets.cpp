/*
 * Lists the display sets of the settings folder in a grid and creates, edits, clones, removes,
 * imports, backs up, restores and opens them. m_container holds the sets in memory, FillSetGrid
 * draws them and notes each row's set name in m_rowNames, and GetSelectedSets goes back from the
 * selected rows to the sets through those names. The buttons of the table arrive in OnCommand, and
 * a handler that changes the list refills the grid afterwards and brings selection and buttons up
 * to date. Opening and closing a set is left to the display manager, whose answer decides which
 * set counts as active here. OnInitDialog must run before the dialog is used; exec sees to that.
 */
#include "Core/displays/ui/DiaManageSets.h"

#include <QDate>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include <filesystem>

#include "Core/displays/ui/DisplayDialogs.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "libraries/util/TextSplit.h"

using namespace dm::ui;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kNoName = "NoName";
constexpr const char* kUntitledSet = "Untitled Set";
constexpr const char* kCreated = "Created %s %s";
constexpr const char* kDisplaysCount = "%d Displays";
constexpr const char* kNoDisplays = "<No Displays>";
constexpr const char* kRemoveSets = "Do you really want to remove sets?";
constexpr const char* kRemoveSet = "Do you really want to remove set '%s'?";
constexpr const char* kSetNameExists = "Set Name '%s' already exists, name must be unique";
constexpr const char* kRenameFailed = "Unable to rename set '%s' to '%s'";
constexpr const char* kCloned = "Successfully cloned set '%s' to set '%s'";
constexpr const char* kCloneFailed = "Unable to clone set '%s' to set '%s'";
constexpr const char* kSelectFolder = "Select Display Settings Folder";
constexpr const char* kImportFromItself =
    "The selected folder is the current display settings folder, can not import from this folder.";
constexpr const char* kNothingImported = "No display sets found to import.";
constexpr const char* kImported = "Imported %d display sets:";
constexpr const char* kBackupQuestion = "You are about to backup the '%s' set.";
constexpr const char* kBackupOverride = "\nThe existing backup files will be overridden.";
constexpr const char* kContinueQuestion = "\nDo you wish to continue?";
constexpr const char* kBackedUp = "Successfully backed up the display set '%s'";
constexpr const char* kBackupFailed = "Unable to backup the display set '%s'";
constexpr const char* kRestoreQuestion = "You are about to restore the '%s' set.";
constexpr const char* kRestored = "Successfully restored the display set '%s'";
constexpr const char* kRestoreFailed = "Unable to restore the display set '%s'";

// One button of the bottom row; x is in dialog units, while top and size are the same for the
// whole row.
struct sButton
{
    int id;
    const char* caption;
    int x;
};
// The step of 54 is a 50 unit button and a gap of 4, so the last one at 385 is followed by Close
// at 439. The constructor and OnInitDialog both walk this table, so a new entry is also anchored;
// its command still needs a case in OnCommand. The caption "None" is replaced by UpdateButtons.
constexpr sButton kButtons[] = {
    {CDiaManageSets::ID_NEW_SET, "&New Set", 7},       {CDiaManageSets::ID_REMOVE_SET, "&Remove Set", 61},
    {CDiaManageSets::ID_CLONE_SET, "&Clone Set", 115}, {CDiaManageSets::ID_IMPORT, "&Import...", 169},
    {CDiaManageSets::ID_EXPLORE, "&Explore...", 223},  {CDiaManageSets::ID_OPEN_CLOSE, "None", 277},
    {CDiaManageSets::ID_BACKUP, "&Backup Set", 331},   {CDiaManageSets::ID_RESTORE, "Re&store Set", 385},
};

// The file name of a path written with either separator, without its extension.
CString BaseNameOf(const CString& path)
{
    // The folders are cut off before the dot is searched, so a dot in a folder name does no harm.
    // Only the last extension goes: "C:\db\North.v2.mdb" becomes "North.v2".
    std::string s = path.str();
    const size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos)
        s.erase(dot);
    return CString(s.c_str());
}

CString FileNameOf(const CString& path)
{
    std::string s = path.str();
    const size_t slash = s.find_last_of("/\\");
    return CString((slash == std::string::npos ? s : s.substr(slash + 1)).c_str());
}
} // namespace

CDiaManageSets::CDiaManageSets(const CString& activeSetName, const dm::ui::IProjectSettings* projectSettings,
                               IDisplaySetSwitch* displayManager, QWidget* parent)
    : Rux::QDialog(parent, false), m_activeSetName(activeSetName), m_projectSettings(projectSettings),
      m_displayManager(displayManager)
{
    // OnExplore opens folders through this member and does nothing when it is empty.
    m_explore = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setWindowTitle("Manage Display Sets");
    SetRegistryKey(2, 1, "Display Management\\Set management dialog");
    SetDialogClientSize(this, 547, 230);
    AddDialogControl<QGroupBox>(this, IDC_GROUP, DialogUnits(this, 7, 7, 533, 190), "Display Sets")->lower();
    m_grid = AddDialogControl<QGridCtrl>(this, IDC_GRID, DialogUnits(this, 14, 19, 519, 171));
    m_empty = AddDialogControl<QLabel>(this, IDC_EMPTY, DialogUnits(this, 14, 19, 519, 171), "No sets defined");
    m_empty->setAlignment(Qt::AlignCenter);
    QFont font = m_empty->font();
    font.setPointSize(16);
    m_empty->setFont(font);
    m_empty->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_empty->setBackgroundRole(QPalette::Dark);
    m_empty->setAutoFillBackground(true);
    for (const sButton& b : kButtons)
    {
        auto* button = AddDialogControl<QPushButton>(this, b.id, DialogUnits(this, b.x, 203, 50, 14), b.caption);
        // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
        // them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = b.id]() { OnCommand(id); });
    }
    auto* close = AddDialogControl<QPushButton>(this, IDCANCEL, DialogUnits(this, 439, 203, 50, 14), "&Close");
    close->setAutoDefault(false);
    auto* help = AddDialogControl<QPushButton>(this, IDC_HELP, DialogUnits(this, 493, 203, 47, 14), "&Help");
    help->setEnabled(false);
    help->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
    connect(m_grid, &CGridCtrl::focusCellChanged, this, [this](int, int) { UpdateButtons(); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int, int) { UpdateButtons(); });
}

// GetDlgItem wants a non-const widget, hence the cast. The result is null for an id that is not a
// push button, and the callers use it unchecked, so they must pass ids built in the constructor.
QPushButton* CDiaManageSets::Button(int id) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(const_cast<CDiaManageSets*>(this), id));
}

// Asked anew at every use, not stored; empty when there are no project settings.
CString CDiaManageSets::DisplaysFolder() const
{
    return m_projectSettings ? m_projectSettings->GetDisplaySettingsFolder(false) : CString();
}

bool CDiaManageSets::OnInitDialog()
{
    m_initialised = true;
    InitDialog();
    // The anchors are recorded while the controls still stand at their designed positions.
    // Restoring the placement below may resize the window, and resizeEvent then moves them from
    // these records.
    m_layout.Record(GetDlgItem(this, IDC_GROUP), CAnchorLayout::StretchBoth);
    m_layout.Record(m_grid, CAnchorLayout::StretchBoth);
    m_layout.Record(m_empty, CAnchorLayout::StretchBoth);
    for (const sButton& b : kButtons)
        m_layout.Record(Button(b.id), CAnchorLayout::KeepBottomDistance);
    m_layout.Record(Button(IDCANCEL), CAnchorLayout::KeepBottomDistance);
    m_layout.Record(Button(IDC_HELP), CAnchorLayout::KeepRightDistance | CAnchorLayout::KeepBottomDistance);
    m_container.Load(DisplaysFolder());
    FillSetGrid();
    // Needed besides the call in SelectSetByName, which returns early for an empty name or an
    // empty grid and would leave the buttons and the "No sets defined" text as they were built.
    UpdateButtons();
    SelectSetByName(m_activeSetName, 0);
    RestoreWindowPlacement(true);
    // Qt hides a visible window when its flags change, so this belongs before the dialog is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return true;
}

int CDiaManageSets::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return Rux::QDialog::exec();
}

// Accept, reject and the close box all end here, which makes it the one place to save the
// placement. A dialog that was never initialised has restored none and so saves none.
void CDiaManageSets::done(int result)
{
    if (m_initialised)
        SaveWindowPlacement();
    Rux::QDialog::done(result);
}

void CDiaManageSets::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    if (!m_layout.IsEmpty())
    {
        m_layout.Apply(size());
        // The grid learns its new size from its own resize event, which comes after this one.
        QTimer::singleShot(0, m_grid, [grid = m_grid]() { grid->ExpandColumnsToFit(); });
    }
}

void CDiaManageSets::FillSetGrid()
{
    m_grid->SetRedraw(false);
    const auto& sets = m_container.Sets();
    // Row 0 is the header, so three sets take four rows, and the set of row r is found at
    // m_rowNames[r - 1].
    m_grid->InitGrid(int(sets.size()) + 1, kColumns, 1, 0, nullptr, false);
    const char* headers[kColumns] = {"Name", "Description", "Template Db", "Created By", "Remarks"};
    for (int c = 0; c < kColumns; ++c)
        m_grid->SetCellDef({0, c, GCD_HEADER_INFO, headers[c]});
    m_rowNames.clear();
    int row = 1;
    for (const auto& [key, set] : sets)
    {
        const bool active = set.m_name == m_activeSetName;
        // The active set's cells get the same flags as the Template Db and Remarks columns, for
        // which CommitCellEdit has no case.
        const uint32_t editable = active ? (GCD_INFO | GCD_EDIT) : GCD_EDIT;
        CString remarks;
        if (set.Displays().empty())
            remarks = kNoDisplays;
        else
            remarks.Format(kDisplaysCount, int(set.Displays().size()));
        m_grid->SetCellDef({row, 0, editable, Q(set.m_name)});
        m_grid->SetCellDef({row, 1, editable, Q(set.m_description)});
        m_grid->SetCellDef({row, 2, GCD_INFO | GCD_EDIT, Q(FileNameOf(set.m_templateDb))});
        m_grid->SetCellDef({row, 3, editable, Q(set.m_userName)});
        m_grid->SetCellDef({row, 4, GCD_INFO | GCD_EDIT, Q(remarks)});
        // Names are kept, not pointers, so a row can still be looked up after the container has
        // been reloaded.
        m_rowNames.push_back(set.m_name);
        ++row;
    }
    m_grid->SetRedraw(true);
    m_grid->ExpandColumnsToFit();
}

// One selected cell is enough to select its set. The pointers lead into m_container, so callers
// copy the names they need before they change it. activeSelected speaks for the whole selection:
// three sets with the active one among them give true.
std::vector<dm::CSet*> CDiaManageSets::GetSelectedSets(bool& activeSelected)
{
    std::vector<dm::CSet*> sets;
    activeSelected = false;
    for (int row = 1; row < m_grid->GetRowCount() && size_t(row - 1) < m_rowNames.size(); ++row)
    {
        bool selected = false;
        for (int c = 0; c < kColumns && !selected; ++c)
            selected = m_grid->IsCellSelected(row, c);
        if (!selected)
            continue;
        // A name the container no longer knows is skipped.
        if (dm::CSet* set = m_container.Find(m_rowNames[size_t(row - 1)]))
        {
            sets.push_back(set);
            activeSelected = activeSelected || set->m_name == m_activeSetName;
        }
    }
    return sets;
}

void CDiaManageSets::SelectSetByName(const CString& name, int column)
{
    if (name.IsEmpty())
        return;
    m_grid->setFocus();
    // An unknown name falls back to the first set. With only the header left the row count is 1,
    // and the test below returns before a row that does not exist is selected.
    int found = 1;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        if (C(m_grid->GetItemText(row, 0)) == name)
        {
            found = row;
            break;
        }
    if (m_grid->GetRowCount() <= found)
        return;
    m_grid->SetSelectedRange(found, column, found, column);
    m_grid->SetFocusCell(found, column);
    UpdateButtons();
}

// Remove, Backup and Restore work on several sets but not while the active one is among them;
// Clone, Explore and Open need exactly one. The handlers repeat the conditions on the selection,
// as they read it afresh.
void CDiaManageSets::UpdateButtons()
{
    bool active = false;
    const std::vector<dm::CSet*> selected = GetSelectedSets(active);
    const bool some = !selected.empty();
    const bool one = selected.size() == 1;
    Button(ID_REMOVE_SET)->setEnabled(some && !active);
    Button(ID_BACKUP)->setEnabled(some && !active);
    Button(ID_CLONE_SET)->setEnabled(one);
    Button(ID_EXPLORE)->setEnabled(one);
    QPushButton* openClose = Button(ID_OPEN_CLOSE);
    openClose->setEnabled(one);
    // front() is reached only with exactly one set selected, so it is never called on an empty
    // vector.
    openClose->setText(!one ? "None" : selected.front()->m_name == m_activeSetName ? "Close Set" : "Open Set");
    Button(ID_IMPORT)->setEnabled(true);
    // Restore needs a backup for each selected set; after the first set without one, the others
    // are not looked up.
    bool backups = some && !active;
    for (const dm::CSet* set : selected)
        backups = backups && HasDisplaySetBackup(DisplaysFolder(), set->m_name);
    Button(ID_RESTORE)->setEnabled(backups);
    // A row count of 1 is the header alone. The label lies on the same rectangle as the grid, so
    // exactly one of the two is shown.
    const bool empty = m_grid->GetRowCount() <= 1;
    m_empty->setVisible(empty);
    m_grid->setVisible(!empty);
}

// Takes a database path or a set name. "C:\db\North.mdb" proposes "North", an empty path proposes
// "Untitled Set", and the proposal is then made unique among the names in the container.
CString CDiaManageSets::MakeUniqueSetName(const CString& path) const
{
    CString base = BaseNameOf(path);
    if (base.IsEmpty())
        base = kUntitledSet;
    std::vector<CString> names;
    m_container.GetNames(names);
    return MakeUniqueName(CStringArray(names.begin(), names.end()), false, base);
}

// Only fills the record; inserting and saving it is up to the caller.
void CDiaManageSets::InitNewSet(dm::CSet& set) const
{
    set.Clear();
    const CString templateDb = m_projectSettings ? m_projectSettings->GetTemplateDatabase() : CString();
    set.m_name = MakeUniqueSetName(templateDb);
    const QLocale locale = QLocale::system();
    // The strings made by toStdString live until the end of this statement, so the pointers are
    // good for the length of the Format call.
    set.m_description.Format(kCreated,
                             locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString().c_str(),
                             locale.toString(QTime::currentTime(), QLocale::LongFormat).toStdString().c_str());
    set.m_userName = m_projectSettings ? m_projectSettings->GetUser() : CString();
    set.m_templateDb = templateDb;
}

void CDiaManageSets::OnCommand(int id)
{
    switch (id)
    {
    case ID_NEW_SET: OnNewSet(); break;
    case ID_REMOVE_SET: OnRemoveSet(); break;
    case ID_CLONE_SET: OnCloneSet(); break;
    case ID_IMPORT: OnImport(); break;
    case ID_EXPLORE: OnExplore(); break;
    case ID_BACKUP: OnBackupOrRestore(true); break;
    case ID_RESTORE: OnBackupOrRestore(false); break;
    case ID_OPEN_CLOSE: OnOpenClose(); break;
    default: break;
    }
}

void CDiaManageSets::OnNewSet()
{
    dm::CSet set;
    // The name is chosen before the set is inserted, since it must differ from the names already
    // in the container.
    InitNewSet(set);
    m_container.Insert(set);
    m_setsChanged = true;
    FillSetGrid();
    SelectSetByName(set.m_name, 0);
    set.Save(DisplaysFolder(), true);
}

void CDiaManageSets::OnRemoveSet()
{
    bool active = false;
    std::vector<dm::CSet*> selected = GetSelectedSets(active);
    if (selected.empty() || active)
        return;
    CString text;
    if (selected.size() > 1)
        text = kRemoveSets;
    else
        text.Format(kRemoveSet, selected.front()->m_name.GetString());
    if (DisplayManagerMessageBox(text, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    // The names are copied first because each removal destroys a set that `selected` points to.
    std::vector<CString> names;
    for (const dm::CSet* set : selected)
        names.push_back(set->m_name);
    bool removed = false;
    for (const CString& name : names)
    {
        if (!m_container.Remove(name))
            continue;
        removed = true;
        if (DeleteDisplaySetFolder(DisplaysFolder(), name))
            m_setsChanged = true;
    }
    if (removed)
    {
        FillSetGrid();
        // Nothing is selected by name after a removal, so the buttons have to be refreshed here.
        UpdateButtons();
    }
}

void CDiaManageSets::OnCloneSet()
{
    bool active = false;
    std::vector<dm::CSet*> selected = GetSelectedSets(active);
    if (selected.size() != 1)
        return;
    // A full copy, so the selected set keeps its own name and user while the clone gets new ones.
    dm::CSet copy = *selected.front();
    const CString source = copy.m_name;
    copy.m_userName = m_projectSettings ? m_projectSettings->GetUser() : CString();
    copy.m_name = MakeUniqueSetName(source);
    CString text;
    // The clone is made on disk first; when that fails, the list and m_setsChanged stay untouched.
    if (CloneDisplaySet(DisplaysFolder(), source, copy.m_name))
    {
        text.Format(kCloned, source.GetString(), copy.m_name.GetString());
        DisplayManagerMessageBox(text, MB_ICONINFORMATION, this);
        m_container.Insert(copy);
        m_setsChanged = true;
        FillSetGrid();
        SelectSetByName(copy.m_name, 0);
    }
    else
    {
        text.Format(kCloneFailed, source.GetString(), copy.m_name.GetString());
        DisplayManagerMessageBox(text, MB_ICONERROR, this);
    }
}

// True means that the set has really changed and must be saved. An unchanged text, a refused name
// and a column without a case all give false, and OnEndEdit then draws the old value again.
bool CDiaManageSets::CommitCellEdit(int row, int column, dm::CSet& set)
{
    const CString text = C(m_grid->GetItemText(row, column));
    switch (column)
    {
    case 0: {
        if (text == set.m_name)
            return false;
        std::vector<CString> names;
        m_container.GetNames(names);
        // Letter case does not count, so "SOUTH" is refused while a set "South" exists: the name
        // is also the name of the set's folder, and some file systems do not tell the two apart.
        for (const CString& n : names)
            if (IsEqualNoCase(n, text))
            {
                CString warning;
                warning.Format(kSetNameExists, text.GetString());
                DisplayManagerMessageBox(warning, MB_ICONWARNING, this);
                return false;
            }
        // The folder is renamed first: the list follows the disk, never the
        // other way round.
        const CString old = set.m_name;
        if (!RenameDisplaySet(DisplaysFolder(), old, text))
        {
            CString warning;
            warning.Format(kRenameFailed, old.GetString(), text.GetString());
            DisplayManagerMessageBox(warning, MB_ICONWARNING, this);
            return false;
        }
        return m_container.Rename(old, text);
    }
    case 1:
        if (text == set.m_description)
            return false;
        set.m_description = text;
        return true;
    case 3:
        if (text == set.m_userName)
            return false;
        set.m_userName = text;
        return true;
    default: return false;
    }
}

void CDiaManageSets::OnEndEdit(int row, int column)
{
    // Edits in the header row or without a valid column belong to no set.
    if (column < 0 || row < 1)
        return;
    bool active = false;
    std::vector<dm::CSet*> selected = GetSelectedSets(active);
    // Taken before the commit, which may rename the set.
    const CString oldName = selected.empty() ? CString() : selected.front()->m_name;
    CString name = MakeValidFileName(C(m_grid->GetItemText(row, 0)), true);
    if (name.IsEmpty())
        name = kNoName;
    // Written back because CommitCellEdit reads the name from the cell. An emptied name arrives
    // there as "NoName".
    m_grid->SetItemText(row, 0, Q(name));
    bool changed = false;
    if (!selected.empty())
        changed = CommitCellEdit(row, column, *selected.front());
    if (changed)
        m_setsChanged = true;
    // Drawing from the container also undoes a refused edit, as the cell gets its stored value
    // back.
    FillSetGrid();
    UpdateButtons();
    // After "North" has been renamed to "South" the row is found as "South"; if the rename was
    // refused, it is still "North".
    const CString selectName = changed && column == 0 ? name : oldName;
    SelectSetByName(selectName, column);
    if (changed)
    {
        bool ignored = false;
        // The set is looked up again through the new selection, because a rename may have left the
        // earlier pointer stale. Saving therefore has to follow the refill and the reselection.
        std::vector<dm::CSet*> now = GetSelectedSets(ignored);
        if (!now.empty())
            now.front()->Save(DisplaysFolder(), true);
    }
}

void CDiaManageSets::OnImport()
{
    CString folder = DisplaysFolder();
    if (!BrowseForFolder(folder, kSelectFolder, this, false))
        return;
    if (folder == DisplaysFolder())
    {
        DisplayManagerMessageBox(kImportFromItself, MB_ICONWARNING, this);
        return;
    }
    std::vector<CString> names;
    const int count = ImportDisplaySets(names, DisplaysFolder(), folder);
    if (count <= 0 || names.empty())
    {
        DisplayManagerMessageBox(kNothingImported, MB_ICONWARNING, this);
        return;
    }
    m_setsChanged = true;
    // The import reports only names, so the container is read again from the folder to get the
    // sets themselves.
    m_container.Load(DisplaysFolder());
    FillSetGrid();
    SelectSetByName(names.front(), 0);
    CString text;
    // Two sets give "Imported 2 display sets:" followed by 'North' and 'South' on lines of their
    // own.
    text.Format(kImported, count);
    for (const CString& name : names)
        text += CString("\n'") + name + "'";
    DisplayManagerMessageBox(text, MB_ICONINFORMATION, this);
}

void CDiaManageSets::OnExplore()
{
    bool active = false;
    std::vector<dm::CSet*> selected = GetSelectedSets(active);
    if (selected.size() != 1)
        return;
    // Each set has a subfolder of its own name in the display settings folder.
    const std::string folder = (DisplaysFolder() + "/" + selected.front()->m_name).str();
    std::error_code ec;
    // With the error code, a folder that is gone or cannot be read gives false and no exception.
    if (fs::is_directory(folder, ec) && m_explore)
        m_explore(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

// Asks and acts set by set. No skips one set, No to All ends the loop, and Yes to All stops only
// the questions: with three sets and Yes to All on the second, the third is handled unasked but
// still reports its result.
void CDiaManageSets::OnBackupOrRestore(bool backup)
{
    bool active = false;
    std::vector<dm::CSet*> selected = GetSelectedSets(active);
    if (selected.empty() || active)
        return;
    std::vector<CString> names;
    for (const dm::CSet* set : selected)
        names.push_back(set->m_name);
    const CString folder = DisplaysFolder();
    bool yesToAll = false;
    for (const CString& name : names)
    {
        // Read before the backup creates files, since it decides both the override warning and
        // whether old files must be made writable.
        const bool hadBackup = HasDisplaySetBackup(folder, name);
        if (!yesToAll)
        {
            CString text;
            text.Format(backup ? kBackupQuestion : kRestoreQuestion, name.GetString());
            if (backup && hadBackup)
                text += kBackupOverride;
            text += kContinueQuestion;
            UINT flags = MB_YESNO | MB_ICONQUESTION;
            // The answers for all make sense only with more than one set.
            if (names.size() > 1)
                flags |= MBX_YESTOALL | MBX_NOTOALL;
            // The bits of the check box are masked off, so the rest can be compared with the plain
            // button ids.
            const int answer = Rux::MessageBoxWithCheck(text, kDisplayManagementCaption, flags) & ~MBX_CHECKBITS;
            if (answer == IDNOTOALL)
                break;
            if (answer == IDYESTOALL)
                yesToAll = true;
            else if (answer != IDYES)
                continue;
        }
        bool ok;
        if (backup)
        {
            // Old backup files may be read-only and would then resist being overwritten. The
            // backup call stands left of && so that it is tried even if this step failed, while
            // the failure is still reported.
            ok = !hadBackup || SetDisplaySetFilesReadOnly(folder, name, ".bak", false);
            ok = BackupDisplaySet(folder, name) && ok;
        }
        else
        {
            ok = RestoreDisplaySet(folder, name);
        }
        CString text;
        text.Format(ok ? (backup ? kBackedUp : kRestored) : (backup ? kBackupFailed : kRestoreFailed),
                    name.GetString());
        DisplayManagerMessageBox(text, ok ? MB_ICONINFORMATION : MB_ICONERROR, this);
    }
    // A first backup makes Restore available for the same selection.
    UpdateButtons();
}

void CDiaManageSets::OnOpenClose()
{
    bool active = false;
    std::vector<dm::CSet*> selected = GetSelectedSets(active);
    if (selected.size() != 1)
        return;
    const CString name = selected.front()->m_name;
    // An empty name asks for the active set to be closed. With "North" active, choosing "North"
    // gives an empty name and choosing "South" gives "South".
    const CString wanted = name != m_activeSetName ? name : CString();
    // The dialog follows the display manager: a refused switch keeps the set
    // that is really open.
    if (m_displayManager && m_displayManager->SetActiveDisplaySet(wanted, true))
    {
        m_activeSetName = wanted;
        // The display manager's combo and list are refreshed only after it has accepted the
        // switch.
        m_displayManager->FillSetCombo();
        m_displayManager->RefreshDisplayList();
    }
    // The flags of the rows depend on the active set, so the grid is drawn again; selecting the
    // same set then updates the Open or Close caption.
    FillSetGrid();
    SelectSetByName(name, 0);
}
