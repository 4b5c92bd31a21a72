/*
 * Presents the active display set, which a worker also writes to, as a combo of sets, a checkable
 * list of displays and a panel of commands. Commands come in as posted events, keys or button
 * clicks and are handed out by OnCommand to one handler each. A handler that edits the set takes
 * Lock(), changes it, raises its change count through MarkSetChanged and releases the lock. The
 * refresh timer compares that count with the last one seen and updates check marks and panel when
 * someone else has changed the set. Every way of closing that passes through done() saves the
 * window placement and stops the timer.
 */
#include "Core/displays/ui/DiaDisplayManager.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <sys/stat.h>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/DisplaySetFiles.h"
#include "Core/displays/SetRegImport.h"
#include "Core/displays/ui/DiaAddDisplay.h"
#include "Core/displays/ui/DiaDisplayTitle.h"
#include "Core/displays/ui/DiaManageSets.h"
#include "Core/displays/ui/DisplayDialogs.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/CommandPost.h"
#include "libraries/ui/WndDirectUI.h"
#include "libraries/ui/base/ResourceBitmaps.h"
#include "libraries/util/TextSplit.h"

using namespace dm::ui;
namespace fs = std::filesystem;

namespace
{
// Stays at index 0 of the set combo; the code takes index 0 or below as no set and starts counting
// real sets at 1.
constexpr const char* kNoneItem = "<None>";
constexpr const char* kCreateSetQuestion =
    "Currently no active set is selected.\nDo you want to create a new empty set '%s' and select it?";
constexpr const char* kLayoutStored = "Set '%s' settings are stored in folder:\n%s";
// Takes the same two arguments, in the same order, as the read-only text after it, because
// OnSaveLayout picks one of them within a single Format call.
constexpr const char* kLayoutFailed = "Storage of '%s' failed, error occurred at:\n%s";
constexpr const char* kLayoutFailedReadOnly = "Storage of '%s' failed, error occurred at:\n%s\nFile is read-only";
constexpr const char* kRemoveActive = "Do you really want to remove active display '%s' ?";
constexpr const char* kRemoveIdle = "Do you really want to remove the display '%s' ?";
constexpr const char* kActiveNotRenamed =
    "Active Display may not be renamed. Please close display first before renaming.";
constexpr const char* kCloneNoFile =
    "Can not clone display settings for display '%s' because the xml file was not found.";
constexpr const char* kCloseBeforeCloning = "\nPlease close active display before cloning it.";
constexpr const char* kCloneTargetExists =
    "Can not clone display settings for display '%s' because the folder\n%s\nalready exists.";
constexpr const char* kCloneCopyFailed = "Can not clone display settings for display '%s' to\n%s\n%s";
// Pixels by which a clone's window is moved right and down, so that it does not cover its original
// exactly.
constexpr int kCloneOffset = 20;

// Kinds whose displays clone without a settings file, and the kind whose
// settings are a folder named by the display's title.
constexpr int kComputationStatusKind = 6;
constexpr int kPositioningSystemKind = 16;
constexpr int kPointCloudKind = 27;

struct sPanelCommand
{
    int id;
    const char* caption;
    // Index into kPanelIcons, so the order of that list matters: inserting an icon in the middle
    // shifts the images of the commands behind it.
    int image;
};
// The link captions and images of the panel.
constexpr sPanelCommand kPanelCommands[] = {
    {6107, "Manage Sets", 0},
    {6108, "Change Options", 1},
    {6111, "Import Display", 2},
    {6109, "Save Layout", 3},
    {6103, "Add Display", 4},
    {6106, "Rename", 10},
    {6105, "Remove", 5},
    {6110, "Clone", 9},
    {6113, "Restore", 6},
    {6112, "Minimize", 7},
    {6114, "Maximize", 8},
    {33023, "Time Synchronization Display", 4},
    {33024, "Log Editor Display", 4},
};
// The panel's images: resource-library icons at the smallest button size.
const std::vector<RegisteredIcons> kPanelIcons = {10109, 7026,  1003,  1006,  7110, 7019, 10114,
                                                  10110, 10116, 10107, 10113, 7061, 7009};
// These replace the table's image for the two core displays: 12 is the last entry of kPanelIcons
// and is used while the display's state is 1, 4 is used for any other state.
constexpr int kImageShown = 12;
constexpr int kImageHidden = 4;

// Returns null for an id that is not in the table; AddPanelCommand then adds no item.
const sPanelCommand* FindPanelCommand(int id)
{
    for (const sPanelCommand& c : kPanelCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Puts a slash between the parts only where the folder does not already end in a separator: "a/b"
// and "a/b/" both give "a/b/c" for "c". An empty folder gives the bare name; it is tested first
// because the last character is looked up next.
CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] == '/' || folder[folder.GetLength() - 1] == '\\')
        return folder + name;
    return folder + "/" + name;
}

// True only if the file exists and no write bit is set for owner, group or others: mode 0444
// counts, 0644 does not. The mode bits are tested, not what this process may do, and a file that
// cannot be queried is reported as not read-only.
bool IsReadOnlyFile(const CString& path)
{
    struct stat st
    {};
    return ::stat(path.GetString(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The item data of a list row: the display's key in the set.
constexpr int kKeyRole = Qt::UserRole + 1;
} // namespace

// A time synchronization state of -1 leaves that command out of the panel; 1 means shown and 0
// hidden. The log editor command is offered whatever its state.
CDiaDisplayManager::CDiaDisplayManager(const IData& data, int timeSyncDisplayState, int logEditorDisplayState,
                                       QWidget* parent)
    : Rux::QDialog(parent, true), m_data(data), m_timeSyncDisplayState(timeSyncDisplayState),
      m_logEditorDisplayState(logEditorDisplayState)
{
    Build();
}

CDiaDisplayManager::CDiaDisplayManager(const IData& data, QWidget* parent) : CDiaDisplayManager(data, -1, -1, parent)
{}

CDiaDisplayManager::~CDiaDisplayManager() = default;

// Creates and connects the controls but reads nothing from the set; that waits for OnInitDialog at
// the first show.
void CDiaDisplayManager::Build()
{
    setWindowTitle("Display Manager");
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetRegistryKey(2, 1, "Display Management\\Main dialog");
    SetDialogClientSize(this, 323, 289);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    m_panel = AddDialogControl<CWndDirectUI>(this, IDC_PANEL, DialogUnits(this, 7, 7, 120, 275));
    m_group = AddDialogControl<QGroupBox>(this, IDC_GROUP, DialogUnits(this, 133, 7, 183, 253), "Active Display Set");
    m_group->lower();
    m_setCombo = AddDialogControl<QComboBox>(this, IDC_SET_COMBO, DialogUnits(this, 140, 20, 169, 14));
    m_list = AddDialogControl<QTreeWidget>(this, IDC_LIST, DialogUnits(this, 140, 38, 169, 215));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Occupies the same rectangle as the list; RefreshDisplayList makes at most one of the two
    // visible.
    m_emptyText = AddDialogControl<QLabel>(this, IDC_EMPTY, DialogUnits(this, 140, 38, 169, 215), "<Empty Set>");
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_close = AddDialogControl<QPushButton>(this, IDCANCEL, DialogUnits(this, 212, 268, 50, 14), "&Close");
    m_help = AddDialogControl<QPushButton>(this, IDC_HELP, DialogUnits(this, 266, 268, 50, 14), "Help");
    // A push button with either flag takes Enter for itself. Without them the key passes on to the
    // dialog's keyPressEvent.
    for (QPushButton* b : {m_close, m_help})
    {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    AddDialogControl<QLabel>(this, IDC_EASYSIZE, DialogUnits(this, 7, 285, 10, 2))->hide();

    connect(m_close, &QPushButton::clicked, this, [this]() { OnCancel(); });
    connect(m_help, &QPushButton::clicked, this, [this]() { OnCommand(ID_HELP); });
    // activated comes from the user's choice only, so filling the combo or setting its index in
    // code does not switch the set.
    connect(m_setCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSetSelected(); });
    // itemChanged is also emitted when code writes to a row; m_filling lets the handler tell this
    // from a click.
    connect(m_list, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnDisplayItemChanged(item); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this]() {
        // The worker writes window states into the set: the panel reads them
        // under the lock.
        if (!m_filling && Lock())
        {
            BuildTaskPanel();
            Unlock();
        }
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { OnDisplayDoubleClick(); });

    m_settingsListener = std::make_unique<CProjectSettingsListener>(this, [this]() { OnProjectSettingsChanged(); });
    // Created here but started in OnInitDialog, so no tick arrives before the list and panel are
    // filled.
    m_timer = new QTimer(this);
    m_timer->setInterval(REFRESH_PERIOD_MS);
    connect(m_timer, &QTimer::timeout, this, [this]() { OnTimer(TIMER_REFRESH); });
}

// Empty without project settings, in which case SetFolder yields just the set's name.
CString CDiaDisplayManager::DisplaysFolder(bool trailing) const
{
    return m_data.projectSettings ? m_data.projectSettings->GetDisplaySettingsFolder(trailing) : CString();
}

CString CDiaDisplayManager::SetFolder() const
{
    return JoinPath(DisplaysFolder(false), m_data.activeSet->m_name);
}

// Initialises before the base class handles the event, so the dialog is filled and laid out when
// it first appears. Later shows skip this.
void CDiaDisplayManager::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    Rux::QDialog::showEvent(event);
}

// Returns false on both paths, and showEvent ignores the result. The anchors are recorded before
// anything may resize the dialog, and the stored placement is restored after that.
bool CDiaDisplayManager::OnInitDialog()
{
    if (m_initialised)
        return false;
    m_initialised = true;
    InitDialog();
    // The anchors are taken from the positions the dialog was built with.
    const unsigned stretch = CAnchorLayout::StretchBoth;
    m_layout.Record(m_panel, CAnchorLayout::StretchHeight);
    m_layout.Record(m_setCombo, CAnchorLayout::StretchWidth);
    m_layout.Record(m_list, stretch);
    m_layout.Record(m_group, stretch);
    m_layout.Record(m_emptyText, stretch);
    m_layout.Record(m_close, CAnchorLayout::KeepRightDistance | CAnchorLayout::KeepBottomDistance);
    m_layout.Record(m_help, CAnchorLayout::KeepRightDistance | CAnchorLayout::KeepBottomDistance);
    m_layout.Apply(size());
    SetDialogIcon();
    // The dialog shows up even when the lock is not granted: the timer
    // catches up with the set then.
    const bool locked = Lock();
    // Taken before the list is filled: if the lock was refused and the set changes meanwhile, the
    // count differs at the next tick and the timer updates the view.
    m_seenChangeCount = m_data.activeSet->m_changeCount;
    FillSetCombo();
    LoadListImages();
    RefreshDisplayList();
    m_panel->SetPanelStyle(PanelStyleCaption);
    LoadPanelImages();
    BuildTaskPanel();
    if (locked)
        Unlock();
    m_timer->start();
    RestoreWindowPlacement(true);
    m_setCombo->setFocus();
    return false;
}

void CDiaDisplayManager::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    // Resizes during construction find no anchors yet and must leave the controls where Build put
    // them.
    if (!m_layout.IsEmpty())
        m_layout.Apply(size());
}

// Enforces the minimum size by moving the edge being dragged, so the opposite edge stays put.
// Taking a minimum width of 500, a left edge dragged to 300 with the right at 700 is set back to
// 200; dragging the right edge would move that one instead.
void CDiaDisplayManager::OnSizing(int edge, RECT& rect)
{
    if (rect.right - rect.left < kMinimumWidth)
    {
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            rect.left = rect.right - kMinimumWidth;
        else
            rect.right = rect.left + kMinimumWidth;
    }
    if (rect.bottom - rect.top < kMinimumHeight)
    {
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            rect.top = rect.bottom - kMinimumHeight;
        else
            rect.bottom = rect.top + kMinimumHeight;
    }
}

void CDiaDisplayManager::LoadListImages()
{
    // The list takes its icons from the catalogue as each row is filled.
}

void CDiaDisplayManager::LoadPanelImages()
{
    CImageList* images = CRuxResourceBitmaps::CreateImageList(kPanelIcons, ButtonSize16, ImageListNormal, Palette0);
    // Without a new list the panel keeps the images it has.
    if (images)
    {
        m_panel->SetImageList(*images);
        CRuxResourceBitmaps::FreeImageList(images);
    }
}

// Reads the names from the combo, not from the folder, so they are as recent as the last
// FillSetCombo. Index 0 is the <None> entry and is skipped.
std::vector<CString> CDiaDisplayManager::GetSetNames() const
{
    std::vector<CString> names;
    for (int i = 1; i < m_setCombo->count(); ++i)
        names.push_back(C(m_setCombo->itemText(i)));
    return names;
}

// Reads the sets from the folder anew. Clearing the combo loses its selection, so the active set
// is selected again at the end.
void CDiaDisplayManager::FillSetCombo()
{
    m_setCombo->clear();
    m_setCombo->addItem(kNoneItem);
    dm::CContainer container;
    container.Load(DisplaysFolder(false));
    std::vector<CString> names;
    container.GetNames(names);
    for (const CString& name : names)
        m_setCombo->addItem(Q(name));
    SelectActiveSetInCombo();
}

void CDiaDisplayManager::SelectActiveSetInCombo()
{
    int index = 0;
    if (m_data.activeSet->m_open)
    {
        index = m_setCombo->findText(Q(m_data.activeSet->m_name), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Below 1 means the open set is not in the list, or the match is the <None> entry itself;
        // both show <None>.
        if (index < 1)
            index = 0;
    }
    m_setCombo->setCurrentIndex(index);
}

QTreeWidgetItem* CDiaDisplayManager::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Rebuilds all rows from the set. A closed set hides both list and empty text, and an open one
// without displays shows the text. Rows are bound to displays by the key in their item data and
// not by position, because displays of unavailable kinds get no row.
void CDiaDisplayManager::RefreshDisplayList()
{
    const dm::CSet& set = *m_data.activeSet;
    // The selection is kept as a row number and must be read before clear().
    const int selected = SelectedItem() ? m_list->indexOfTopLevelItem(SelectedItem()) : -1;
    // Silences the itemChanged and selection handlers, which would otherwise take each row written
    // here for a user's action.
    m_filling = true;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_list->setColumnCount(1);
    if (!set.m_open)
    {
        m_list->hide();
        m_emptyText->hide();
    }
    else if (set.Displays().empty())
    {
        m_list->hide();
        m_emptyText->show();
    }
    else
    {
        m_list->show();
        m_emptyText->hide();
        for (const auto& [key, display] : set.Displays())
        {
            if (!m_data.displayKinds || !m_data.displayKinds->IsAvailable(display.m_kind))
                continue;
            auto* item = new QTreeWidgetItem(m_list);
            item->setText(0, Q(display.m_title));
            item->setIcon(0, DisplayKindIcon(*m_data.displayKinds, display.m_kind));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, display.m_active ? Qt::Checked : Qt::Unchecked);
            item->setData(0, kKeyRole, QString::fromStdString(key));
        }
    }
    if (m_list->topLevelItemCount() > 0)
    {
        // If row 1 of 4 is removed, its successor moves up to row 1 and is selected. If the last
        // row, 3, is removed, only rows 0 to 2 remain and the selection goes back to 0.
        const int row = selected >= 0 && selected < m_list->topLevelItemCount() ? selected : 0;
        m_list->topLevelItem(row)->setSelected(true);
        m_list->setCurrentItem(m_list->topLevelItem(row));
    }
    m_list->resizeColumnToContents(0);
    m_list->setUpdatesEnabled(true);
    m_filling = false;
}

// Looks the display up by key at each call and returns a pointer into the set itself, or null if
// nothing is selected, the set is closed or the key is gone. Don't keep the pointer past Unlock():
// handlers call this again once they hold the lock.
dm::CDisplay* CDiaDisplayManager::GetSelectedDisplay()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item || !m_data.activeSet->m_open)
        return nullptr;
    const std::string key = item->data(0, kKeyRole).toString().toStdString();
    auto it = m_data.activeSet->Displays().find(key);
    return it == m_data.activeSet->Displays().end() ? nullptr : &it->second;
}

void CDiaDisplayManager::AddPanelCommand(int group, int command)
{
    const sPanelCommand* c = FindPanelCommand(command);
    if (!c)
        return;
    int image = c->image;
    if (command == ID_TIME_SYNC_DISPLAY)
        image = m_timeSyncDisplayState == 1 ? kImageShown : kImageHidden;
    else if (command == ID_LOG_EDITOR_DISPLAY)
        image = m_logEditorDisplayState == 1 ? kImageShown : kImageHidden;
    auto* item = new CDirectUIItem(c->caption, command, image, this);
    // A refused item still belongs to this method and has to be deleted here.
    if (!m_panel->AddItem(group, item))
        delete item;
}

void CDiaDisplayManager::AddPanelText(int group, const CString& text)
{
    auto* item = new CDirectUIItemStatic(text);
    if (!m_panel->AddItem(group, item))
        delete item;
}

// Throws the panel away and builds it again from the set's open state, the selected display and
// the core display states. Run it whenever one of these changes, since the items offered depend on
// them.
void CDiaDisplayManager::BuildTaskPanel()
{
    bool expanded[3];
    // Read before the groups are removed. A group that does not exist yet counts as expanded, so a
    // collapsed display group comes back expanded after a rebuild with nothing selected.
    for (int g = 0; g < 3; ++g)
        expanded[g] = g >= m_panel->GetGroupCount() || m_panel->IsGroupExpanded(g);
    m_panel->RemoveAllGroups();
    const bool open = m_data.activeSet->m_open;

    int g = m_panel->AddGroup("Tasks");
    AddPanelCommand(g, ID_MANAGE_SETS);
    AddPanelCommand(g, ID_ADD_DISPLAY);
    if (open)
        AddPanelCommand(g, ID_IMPORT_DISPLAY);
    AddPanelCommand(g, ID_CHANGE_OPTIONS);
    if (open)
        AddPanelCommand(g, ID_SAVE_LAYOUT);
    m_panel->SetGroupExpanded(g, expanded[0]);

    g = m_panel->AddGroup("Core Displays");
    if (m_timeSyncDisplayState != -1)
        AddPanelCommand(g, ID_TIME_SYNC_DISPLAY);
    AddPanelCommand(g, ID_LOG_EDITOR_DISPLAY);
    m_panel->SetGroupExpanded(g, expanded[1]);

    if (const dm::CDisplay* display = GetSelectedDisplay())
    {
        CString caption;
        caption.Format("Display '%s'", display->m_title.GetString());
        g = m_panel->AddGroup(caption);
        AddPanelText(g, GetDisplayKindCaption(display->m_kind));
        if (display->m_active)
        {
            // Offers the two states the window is not in: a minimized one gets Restore and
            // Maximize. Any other value adds no window command, and neither does an inactive
            // display.
            switch (display->m_showState)
            {
            case dm::kShowNormal:
                AddPanelCommand(g, ID_MINIMIZE);
                AddPanelCommand(g, ID_MAXIMIZE);
                break;
            case dm::kShowMinimized:
                AddPanelCommand(g, ID_RESTORE);
                AddPanelCommand(g, ID_MAXIMIZE);
                break;
            case dm::kShowMaximized:
                AddPanelCommand(g, ID_RESTORE);
                AddPanelCommand(g, ID_MINIMIZE);
                break;
            default: break;
            }
        }
        AddPanelCommand(g, ID_REMOVE);
        AddPanelCommand(g, ID_RENAME);
        AddPanelCommand(g, ID_CLONE);
        m_panel->SetGroupExpanded(g, expanded[2]);
    }
    m_panel->Redraw();
}

// Raises the shared count and notes it as seen in one step, so the timer does not take this
// dialog's own edit for a foreign one: 7 becomes 8 on both sides, and a later 9 from elsewhere is
// noticed. Callers hold the lock.
void CDiaDisplayManager::MarkSetChanged()
{
    m_seenChangeCount = ++m_data.activeSet->m_changeCount;
}

// Brings the check marks in line without rebuilding the rows, so selection and scroll position
// survive. It adds and removes no rows, and one whose key is no longer in the set is left as it
// is.
void CDiaDisplayManager::SyncDisplayChecks()
{
    m_filling = true;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        auto it = m_data.activeSet->Displays().find(item->data(0, kKeyRole).toString().toStdString());
        if (it == m_data.activeSet->Displays().end())
            continue;
        const Qt::CheckState state = it->second.m_active ? Qt::Checked : Qt::Unchecked;
        if (item->checkState(0) != state)
            item->setCheckState(0, state);
    }
    m_filling = false;
}

void CDiaDisplayManager::OnTimer(int timerId)
{
    if (timerId != TIMER_REFRESH)
        return;
    // When the lock is refused this tick does nothing; the seen count is unchanged, so the next
    // one tries again.
    if (!Lock())
        return;
    if (m_data.activeSet->m_changeCount != m_seenChangeCount)
    {
        SyncDisplayChecks();
        BuildTaskPanel();
        m_seenChangeCount = m_data.activeSet->m_changeCount;
    }
    Unlock();
    Rux::QDialog::OnTimer(HoverTimerId);
}

void CDiaDisplayManager::OnDisplayItemChanged(QTreeWidgetItem* item)
{
    // Rows being filled or synchronised carry the set's own state.
    if (m_filling || !item)
        return;
    const std::string key = item->data(0, kKeyRole).toString().toStdString();
    if (!Lock())
        return;
    auto it = m_data.activeSet->Displays().find(key);
    if (it != m_data.activeSet->Displays().end())
    {
        const bool active = item->checkState(0) == Qt::Checked;
        // itemChanged reports other changes to a row as well; only a check state that differs from
        // the set counts as an edit.
        if (it->second.m_active != active)
        {
            it->second.m_active = active;
            MarkSetChanged();
        }
    }
    Unlock();
}

void CDiaDisplayManager::OnDisplayDoubleClick()
{
    // The first lookup avoids taking the lock for nothing. The second, under the lock, is the one
    // that counts, because the set may have changed in between.
    if (!GetSelectedDisplay() || !Lock())
        return;
    if (dm::CDisplay* display = GetSelectedDisplay())
    {
        display->m_active = !display->m_active;
        RefreshDisplayList();
        MarkSetChanged();
    }
    Unlock();
}

void CDiaDisplayManager::OnSetSelected()
{
    const int index = m_setCombo->currentIndex();
    // An empty name stands for the <None> entry and asks for no active set.
    const CString name = index <= 0 ? CString() : C(m_setCombo->currentText());
    if (SetActiveDisplaySet(name, false))
    {
        const bool locked = Lock();
        RefreshDisplayList();
        BuildTaskPanel();
        m_seenChangeCount = m_data.activeSet->m_changeCount;
        if (locked)
            Unlock();
    }
    else
    {
        // The switch did not happen, so the combo, which already shows the user's choice, goes
        // back to the set that is active.
        SelectActiveSetInCombo();
    }
}

bool CDiaDisplayManager::event(QEvent* e)
{
    if (e->type() == Rux::CommandEvent::Type())
    {
        OnCommand(static_cast<Rux::CommandEvent*>(e)->Id());
        return true;
    }
    return Rux::QDialog::event(e);
}

// Gets only the keys the focused control has left unhandled. Other keys are ignored explicitly and
// move on to the parent instead of to the base dialog's own key handling.
void CDiaDisplayManager::keyPressEvent(QKeyEvent* e)
{
    switch (e->key())
    {
    case Qt::Key_Insert: OnCommand(ID_ADD_DISPLAY); return;
    case Qt::Key_Delete: OnCommand(ID_REMOVE); return;
    case Qt::Key_Escape: OnCancel(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnOK(); return;
    default: e->ignore(); return;
    }
}

void CDiaDisplayManager::OnCommand(int id)
{
    switch (id)
    {
    case ID_MANAGE_SETS: OnManageSets(); break;
    case ID_ADD_DISPLAY: OnAddDisplay(); break;
    case ID_IMPORT_DISPLAY: OnImportDisplay(); break;
    case ID_CHANGE_OPTIONS: ShowOptionsDialog(); break;
    case ID_SAVE_LAYOUT: OnSaveLayout(); break;
    case ID_REMOVE: OnRemove(); break;
    case ID_RENAME: OnRename(); break;
    case ID_CLONE: OnClone(); break;
    case ID_RESTORE: OnShowState(dm::kShowNormal); break;
    case ID_MINIMIZE: OnShowState(dm::kShowMinimized); break;
    case ID_MAXIMIZE: OnShowState(dm::kShowMaximized); break;
    case ID_TIME_SYNC_DISPLAY:
    case ID_LOG_EDITOR_DISPLAY: OnCoreDisplay(id); break;
    case ID_HELP: Rux::PostCommand(nullptr, ID_HELP); break;
    default: break;
    }
}

// exec() runs its own event loop, so the refresh timer keeps ticking and the set can change while
// a dialog is open. Callers therefore must not hold the lock across this call, and look the
// selection up again afterwards.
int CDiaDisplayManager::RunModal(::QDialog& dialog)
{
    return dialog.exec();
}

// Needs an open set: without one it offers to create a set, and a refusal ends the command. Then
// the dialog asks for kind and title, and the new display is placed beside this window and added
// under the lock.
void CDiaDisplayManager::OnAddDisplay()
{
    dm::CSet& set = *m_data.activeSet;
    if (!set.m_open)
    {
        CStringArray names;
        for (const CString& n : GetSetNames())
            names.push_back(n);
        // The name must be free among the sets in the combo, because it also becomes the name of
        // the set's folder.
        const CString name = MakeUniqueName(names, false, "Untitled Set");
        CString text;
        text.Format(kCreateSetQuestion, name.GetString());
        if (DisplayManagerMessageBox(text, MB_ICONWARNING | MB_YESNO, this) != IDYES)
            return;
        const CString templateDb = m_data.projectSettings ? m_data.projectSettings->GetTemplateDatabase() : CString();
        dm::CSet fresh(name, templateDb, false);
        fresh.m_userName = m_data.projectSettings ? m_data.projectSettings->GetUser() : CString();
        if (Lock())
        {
            // The new set is copied into the shared object rather than replacing it, as other
            // users refer to that object. It is opened before being saved.
            set.CopyFrom(fresh);
            set.SetOpen(true, true);
            set.Save(DisplaysFolder(false), true);
            MarkSetChanged();
            Unlock();
        }
        FillSetCombo();
        RefreshDisplayList();
    }

    CDiaAddDisplay dialog(set, m_lastKind, m_data.displayKinds, m_lastStartChoice ? 1 : 0, this);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    // Remembered only after OK, as the defaults for the next time the dialog opens.
    m_lastKind = dialog.m_kind;
    m_lastStartChoice = dialog.m_launchImmediately != 0;
    dm::CDisplay display(dialog.m_kind, dialog.m_title, m_lastStartChoice, set.m_open);

    // Beside the dialog, on the side of its monitor with more room.
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    bool rightOfDialog = true;
    if (screen)
    {
        QRect work = screen->availableGeometry();
        // Cuts the work area to its left half. With x from 0 to 1919 the right edge becomes 1919 -
        // 960 = 959: a dialog centred at 700 gets the new display on its right, one centred at
        // 1200 on its left.
        work.setRight(work.right() - work.width() / 2);
        rightOfDialog = work.contains(frame.center());
    }
    const int dx = rightOfDialog ? frame.width() : -frame.width();
    // QRect::right() is the last pixel inside while a RECT's right lies one past it, hence the +
    // 1. A frame at 100 with width 500 has right() 599, and the display gets 600 to 1100, the same
    // width.
    display.m_rcNormal = RECT{frame.left() + dx, frame.top(), frame.right() + 1 + dx, frame.bottom() + 1};
    display.m_anchorRight = !rightOfDialog;

    if (Lock())
    {
        set.AddDisplay(display);
        MarkSetChanged();
        Unlock();
    }
    RefreshDisplayList();
}

// Copies a display of another stored set into the active one, together with its settings file. The
// lock is taken after the dialog closes and is held until the copy is complete.
void CDiaDisplayManager::OnImportDisplay()
{
    dm::CSet& set = *m_data.activeSet;
    CDiaCloneFromSet dialog(set, m_data.displayKinds, DisplaysFolder(false), this);
    if (RunModal(dialog) != QDialog::Accepted || !Lock())
        return;
    CString sourceSet, sourceTitle;
    int kind = 0;
    dialog.GetResult(sourceSet, sourceTitle, kind);
    const CString sourceFolder = JoinPath(DisplaysFolder(false), sourceSet);
    dm::CSet source;
    // The set name becomes part of a path, so a name that is not a plain component is turned down
    // before anything is loaded.
    if (dm::IsPlainNameComponent(sourceSet) && source.Load(sourceFolder))
    {
        if (const dm::CDisplay* found = source.FindDisplay(sourceTitle, kind))
        {
            dm::CDisplay copy = *found;
            copy.m_available = true;
            copy.m_title = dialog.m_title;
            if (dialog.m_launchImmediately)
                copy.m_active = true;
            set.AddDisplay(copy);
            // The source file is found by the display's title in the other set; the copy is filed
            // under the title chosen in the dialog.
            CopyDisplaySettingsFile(JoinPath(sourceFolder, FormatDisplaySettingsFileName(sourceTitle, kind)),
                                    DisplaysFolder(false), set.m_name, dialog.m_title);
            RefreshDisplayList();
            MarkSetChanged();
        }
    }
    Unlock();
}

void CDiaDisplayManager::OnManageSets()
{
    dm::CSet& set = *m_data.activeSet;
    // The worker writes window states into the set: it is saved under the lock.
    if (set.m_open && Lock())
    {
        // Brings the files up to date before the dialog that manages the stored sets opens.
        set.Save(DisplaysFolder(false), false);
        Unlock();
    }
    CDiaManageSets dialog(set.m_open ? set.m_name : CString(), m_data.projectSettings, this, this);
    // Lets OnDestroy close the child if this dialog is closed while it runs. It points to a local
    // object, so it is cleared before the method ends.
    m_runningChild = &dialog;
    RunModal(dialog);
    if (dialog.SetsChanged())
        FillSetCombo();
    m_runningChild = nullptr;
}

void CDiaDisplayManager::OnSaveLayout()
{
    dm::CSet& set = *m_data.activeSet;
    if (!set.m_open)
        return;
    CString path;
    bool ok = false;
    // Only the saving runs under the lock; the message boxes below wait for the user and must not
    // keep the worker out.
    if (Lock())
    {
        ok = set.Save(DisplaysFolder(false), true, &path);
        Unlock();
    }
    CString text;
    if (ok)
    {
        text.Format(kLayoutStored, set.m_name.GetString(), SetFolder().GetString());
        DisplayManagerMessageBox(text, MB_ICONINFORMATION, this);
        return;
    }
    // No path is known if the lock was refused or Save named none; the set's own file is then
    // given as the place of the error.
    if (path.IsEmpty() && set.m_open)
        path = JoinPath(SetFolder(), FormatDisplaySetFileName(set.m_name));
    const bool readOnly = !path.IsEmpty() && IsReadOnlyFile(path);
    text.Format(readOnly ? kLayoutFailedReadOnly : kLayoutFailed, set.m_name.GetString(), path.GetString());
    DisplayManagerMessageBox(text, MB_ICONERROR, this);
}

// Hands out a copy so that callers can show questions and dialogs without the lock. It fails,
// leaving the copy untouched, if nothing is selected, the lock is refused or the display has gone
// by the time it is granted.
bool CDiaDisplayManager::CopySelectedDisplay(dm::CDisplay& display)
{
    if (!GetSelectedDisplay() || !Lock())
        return false;
    // The worker writes window states into the record: it is read under the lock.
    const dm::CDisplay* selected = GetSelectedDisplay();
    if (selected)
        display = *selected;
    Unlock();
    // The pointer is only compared with null here; after Unlock() it must not be followed.
    return selected != nullptr;
}

void CDiaDisplayManager::OnRemove()
{
    dm::CDisplay display;
    if (!CopySelectedDisplay(display))
        return;
    CString text;
    text.Format(display.m_active ? kRemoveActive : kRemoveIdle, display.m_title.GetString());
    if (DisplayManagerMessageBox(text, MB_ICONQUESTION | MB_YESNO, this) != IDYES || !Lock())
        return;
    dm::CSet& set = *m_data.activeSet;
    // Files and registry key are deleted only once the set has really given up the display. Their
    // names come from the title and kind in the copy, which remain usable after the record is
    // gone.
    if (set.RemoveDisplay(display))
    {
        const CString folder = DisplaysFolder(false);
        DeleteDisplaySettingsFile(folder, set.m_name, display.m_title, display.m_kind);
        DeleteDisplayLayoutFiles(folder, set.m_name, display.m_title, display.m_kind);
        dm::CSetRegImport::DeleteKindKey(display.m_title, display.m_kind);
        RefreshDisplayList();
        BuildTaskPanel();
        MarkSetChanged();
    }
    Unlock();
}

void CDiaDisplayManager::OnRename()
{
    dm::CDisplay display;
    if (!CopySelectedDisplay(display))
        return;
    if (display.m_active)
    {
        DisplayManagerMessageBox(kActiveNotRenamed, MB_ICONWARNING, this);
        return;
    }
    dm::CSet& set = *m_data.activeSet;
    CDiaEditTitle dialog(set, display, this);
    if (RunModal(dialog) != QDialog::Accepted || !Lock())
        return;
    if (set.RenameDisplay(dialog.m_title, display))
    {
        // The settings file's name contains the title, so the file has to follow the rename or the
        // display would no longer find its settings.
        RenameDisplaySettingsFile(DisplaysFolder(false), set.m_name, display.m_title, dialog.m_title, display.m_kind);
        RefreshDisplayList();
        MarkSetChanged();
    }
    Unlock();
}

// Checks that there are settings to clone, asks for the new title, copies a point-cloud folder if
// needed, and only then takes the lock to add the clone and copy its remaining settings. A failure
// before that point leaves the set unchanged.
void CDiaDisplayManager::OnClone()
{
    dm::CDisplay display;
    if (!CopySelectedDisplay(display))
        return;
    dm::CSet& set = *m_data.activeSet;
    std::error_code ec;
    // The error code overloads keep file system errors from being thrown; a failure here shows up
    // in the steps that follow.
    fs::create_directories(DisplaysFolder(false).GetString(), ec);
    const CString setFolder = SetFolder();
    const CString settingsFile = JoinPath(setFolder, FormatDisplaySettingsFileName(display.m_title, display.m_kind));
    const bool hasFile = fs::exists(settingsFile.GetString(), ec);
    if (!hasFile)
    {
        // Kinds 6 and 16 pass without a file; kind 27 passes only if its folder exists. Any other
        // kind without a file ends with the message.
        const bool withoutFile =
            display.m_kind == kComputationStatusKind || display.m_kind == kPositioningSystemKind ||
            (display.m_kind == kPointCloudKind && fs::exists(JoinPath(setFolder, display.m_title).GetString(), ec));
        if (!withoutFile)
        {
            CString text;
            text.Format(kCloneNoFile, display.m_title.GetString());
            if (display.m_active)
                text += kCloseBeforeCloning;
            DisplayManagerMessageBox(text, MB_ICONWARNING, this);
            return;
        }
    }
    CDiaCloneDisplay dialog(set, display, this);
    if (RunModal(dialog) != QDialog::Accepted)
        return;

    // A point-cloud display keeps its settings in a folder named by its
    // title: the copy is made first, and the clone joins the set only when
    // it succeeded.
    if (display.m_kind == kPointCloudKind)
    {
        const fs::path source = JoinPath(setFolder, display.m_title).GetString();
        const fs::path target = JoinPath(setFolder, dialog.m_title).GetString();
        // If both titles lead to the same folder, as on a file system that ignores case, there is
        // nothing to copy, and the check for an existing target would wrongly stop the clone.
        if (fs::exists(source, ec) && !fs::equivalent(source, target, ec))
        {
            CString text;
            if (fs::exists(target, ec))
            {
                text.Format(kCloneTargetExists, display.m_title.GetString(), target.c_str());
                DisplayManagerMessageBox(text, MB_ICONWARNING, this);
                return;
            }
            // Symbolic links are copied as links, so data they point to outside the folder is not
            // duplicated.
            fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            if (ec)
            {
                // The reason is saved first, and the clean-up has its own error code, so it cannot
                // replace it. A half-copied folder left behind would make the next try with this
                // title fail as already existing.
                const std::string reason = ec.message();
                std::error_code ignored;
                fs::remove_all(target, ignored);
                text.Format(kCloneCopyFailed, display.m_title.GetString(), target.c_str(), reason.c_str());
                DisplayManagerMessageBox(text, MB_ICONWARNING, this);
                return;
            }
        }
    }
    if (!Lock())
        return;
    // The record as it is now: its window may have moved while the dialog ran.
    const dm::CDisplay* current = GetSelectedDisplay();
    // The selection may have moved to another display in the meantime; the fresh record is used
    // only if title and kind still match, otherwise the copy taken at the start.
    dm::CDisplay clone =
        current && current->m_title == display.m_title && current->m_kind == display.m_kind ? *current : display;
    clone.m_active = dialog.m_launchImmediately != 0;
    clone.m_title = dialog.m_title;
    // All four edges move by the same amount, so the size stays: 100 to 500 becomes 120 to 520.
    clone.m_rcNormal.left += kCloneOffset;
    clone.m_rcNormal.right += kCloneOffset;
    clone.m_rcNormal.top += kCloneOffset;
    clone.m_rcNormal.bottom += kCloneOffset;
    set.AddDisplay(clone);
    // Point-cloud settings were already copied as a folder, and the kinds allowed without a file
    // have nothing to copy here.
    if (display.m_kind != kPointCloudKind && hasFile)
        CopyDisplaySettingsFile(settingsFile, DisplaysFolder(false), set.m_name, dialog.m_title);
    const CString caption = GetDisplayKindCaption(display.m_kind);
    // Some settings live in the registry under the kind's caption and the title, apart from the
    // file, so they are copied from the old title to the new one.
    CRUXRegistry source(caption, display.m_title, dm::kDisplayRegistryProduct, dm::kDisplayRegistryComponent);
    CRUXRegistry target(caption, dialog.m_title, dm::kDisplayRegistryProduct, dm::kDisplayRegistryComponent);
    CopyRegistrySettings(source, target, nullptr);
    RefreshDisplayList();
    MarkSetChanged();
    Unlock();
}

// Only records the wanted state in the set and raises the change count; the window itself is not
// touched here. An unchanged state is skipped, so it causes no needless update.
void CDiaDisplayManager::OnShowState(int showState)
{
    dm::CDisplay* display = GetSelectedDisplay();
    if (!display || !display->m_active || !Lock())
        return;
    if ((display = GetSelectedDisplay()) != nullptr && display->m_showState != showState)
    {
        display->m_showState = showState;
        BuildTaskPanel();
        MarkSetChanged();
    }
    Unlock();
}

void CDiaDisplayManager::OnCoreDisplay(int command)
{
    // The toggles return whether the display is shown afterwards; stored as 1 or 0, this selects
    // the image when the panel is rebuilt.
    if (command == ID_TIME_SYNC_DISPLAY)
        m_timeSyncDisplayState = ToggleTimeSyncDisplay() ? 1 : 0;
    else
        m_logEditorDisplayState = ToggleLogEditorDisplay() ? 1 : 0;
    BuildTaskPanel();
}

void CDiaDisplayManager::OnProjectSettingsChanged()
{
    LoadPanelImages();
    LoadListImages();
    // Icons are set per row while filling, so renewing them takes a full refill.
    RefreshDisplayList();
    SetDialogIcon();
}

void CDiaDisplayManager::OnCancel()
{
    reject();
}

// Runs its steps once, however often it is called. Rejecting the child ends its event loop, so the
// OnManageSets call that is still waiting can return.
void CDiaDisplayManager::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_runningChild)
        m_runningChild->reject();
    // A dialog that was never shown still has its construction size, which must not overwrite the
    // stored placement.
    if (m_initialised)
        SaveWindowPlacement();
    m_timer->stop();
}

// accept() and reject() both end here, which makes it the one place for the clean-up. The
// placement is saved before the base class hides the window, and the signal goes out last, when
// the timer has stopped.
void CDiaDisplayManager::done(int result)
{
    OnDestroy();
    Rux::QDialog::done(result);
    emit displayManagerClosed();
}
