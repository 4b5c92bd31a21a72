/*
 * Runs the session setup dialog, with a bar of groups and items on the left and the page for the
 * chosen item on the right. OnInitDialog builds the bar and panes and picks the start page; from
 * then on the bar's signals reach OnShortcutItem or OnShortcutGroupOpened, which tell m_Property
 * which page to show. Pages work on state reached through Links(), Bar() and JobNumbers(), and the
 * members here load, watch and save the files behind it. OK checks, commits the files and then
 * tears down; Cancel restores the job number and tears down. Both end in OnDestroy, which does its
 * work once.
 */
#include "Core/setup/session/ui/DiaSessionSetup.h"

#include "Core/reports/WsvUserHeader.h"

#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/dialogs/ui/DiaProgress.h"
#include "Core/displays/ui/DisplayDialogs.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/JobNumberHistory.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/ascii/output/TaboluHeader.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/ImageListIcons.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/base/IconSets.h"
#include "libraries/ui/base/ResourceBitmaps.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QSocketNotifier>
#include <QPushButton>
#include <QSizeGrip>
#include <QTimerEvent>

#include <filesystem>
#include <fstream>

namespace Rux::SessionSetup
{
namespace
{
// Both overloads read the bytes as UTF-8, so captions and file paths must reach them in that
// encoding.
QString Q(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Limit tested when the line database menu is built: with 9 databases in the session "Add" is
// enabled, with 10 it is grey.
constexpr int kMaxLineDatabases = 10;
} // namespace

// The value lives in a function static, so it outlasts the dialog and a later one in the same
// process starts from the page used last. -1 means no planning page has been chosen yet;
// OnShortcutItem replaces it on first use.
int& LastPlanningPage()
{
    static int page = -1;
    return page;
}

// Creates the widgets, the connections and the default callbacks only. The bar stays without
// groups, and its signals are ignored, until OnInitDialog has run.
CDiaSessionSetup::CDiaSessionSetup(int product, int component, QWidget* parent)
    : CQSplitDialog(IDD, product, component, nullptr, parent)
{
    // May be null; Message then answers by the default for the style instead of showing a box.
    m_boxes = Rux::GetMessageBoxService();
    setWindowTitle(QStringLiteral("Session Setup"));
    m_ShortcutBar = new CShortcutBarCtrl(this);
    m_ShortcutBar->setObjectName(QString::number(IDC_SHORTCUTBAR));
    m_Property = new CSessionProperty(*this, this);
    m_Property->setObjectName(QString::number(IDC_PROPERTY));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QString::number(IDOK));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QString::number(IDCANCEL));
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("1376"));
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
    // The leading 0 is the wParam of OnShortcutItem and marks a choice that came from the bar
    // itself, which therefore need not be selected there again.
    connect(m_ShortcutBar, &CShortcutBarCtrl::itemSelected, this, [this](int g, int i) { OnShortcutItem(0, g, i); });
    connect(m_ShortcutBar, &CShortcutBarCtrl::groupOpened, this, [this](int g) { OnShortcutGroupOpened(g); });
    connect(m_ShortcutBar, &CShortcutBarCtrl::rightButtonUp, this, [this](int hit) { OnShortcutContextMenu(hit); });
    const QFont f = font();
    setMinimumSize(600, 500);
    // The size is 405 by 297 dialog units in the current font, but not less than the 600 by 500
    // pixel minimum set above.
    resize(std::max(600, DialogUnitsToPixelsX(f, 405)), std::max(500, DialogUnitsToPixelsY(f, 297)));
    m_settingsListener =
        std::make_unique<dm::ui::CProjectSettingsListener>(this, [this]() { OnProjectSettingsChanged(); });
    // The history goes to the path in JobNumbers() when one is set, otherwise to the default
    // JobNumberHistoryPath().
    m_saveJobNumberHistory = [this](const CString& current, const std::vector<CString>& list) {
        return SaveJobNumberHistory(
            current, list, JobNumbers().historyPath.empty() ? JobNumberHistoryPath() : JobNumbers().historyPath);
    };
    // The history dialog starts with a copy of the current numbers, so changes in it do not reach
    // JobNumbers() by themselves.
    m_makeJobNumberHistory = [this](QWidget* parent) {
        auto dialog = std::make_unique<CDiaJobnumberHistory>(parent);
        for (const CString& number : JobNumbers().numbers)
            dialog->m_jobNumbers.push_back(number.GetString());
        return dialog;
    };
    m_makeProgress = [](QWidget* parent) { return std::make_unique<CDiaProgress>(parent); };
    m_makeDynamicSurface = [this](QWidget* parent) {
        return std::make_unique<CDiaEditCreateDynamicSurface>(*this, CProjectSettings::Instance(), parent);
    };
    // Sub-dialogs are made and run through these members, so replacing a member changes how a
    // dialog is made or run without touching the pages that use it.
    m_runSubDialog = [](QDialog& dialog) { return dialog.exec(); };
}

// Falls back to one shared empty object when no session is linked, so callers get a valid
// reference and need no null check. SetupNodes and SetupObjects do the same for their lists.
const CSession& CDiaSessionSetup::SetupSession() const
{
    static const CSession none;
    return Links().session ? *Links().session : none;
}

const CNodeDefList& CDiaSessionSetup::SetupNodes() const
{
    static const CNodeDefList none;
    return Links().nodes ? *Links().nodes : none;
}

const CObjDefList& CDiaSessionSetup::SetupObjects() const
{
    static const CObjDefList none;
    return Links().objects ? *Links().objects : none;
}

const CProjectSettings* CDiaSessionSetup::SetupProjectSettings() const
{
    return &CProjectSettings::Instance();
}

std::string CDiaSessionSetup::SelectedMaterialName() const
{
    return Dredging().setup.Dumping.Material.Description.GetString();
}

// The listener goes first, so that a settings change cannot call into a dialog being taken down.
// OnDestroy does nothing here if OK or Cancel has already run it. The property pane holds a
// reference to this dialog, so it is deleted by hand while the dialog's members still exist, not
// left to Qt's child clean-up.
CDiaSessionSetup::~CDiaSessionSetup()
{
    m_settingsListener.reset();
    OnDestroy();
    delete m_Property;
    m_Property = nullptr;
    for (CImageList* list : m_groupImages)
        CRuxResourceBitmaps::FreeImageList(list);
    if (m_pStateImages)
        CRuxResourceBitmaps::FreeImageList(m_pStateImages);
    if (m_ImageList)
        CRuxResourceBitmaps::FreeImageList(m_ImageList);
}

// The signal is emitted before the box is shown, so listeners get the text even while a modal box
// waits or when there is no box service.
int CDiaSessionSetup::Message(const std::string& text, UINT style)
{
    emit messageShown(Q(text));
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Session Setup";
    request.style = style;
    return m_boxes ? m_boxes->Show(request) : DefaultMessageBoxAnswer(style);
}

// The order matters: image lists and surface configuration come before the bar, the bar before the
// panes that hold it, and the start page last. Until m_initialised is set, item and group signals
// are dropped, so building the bar shows no pages.
bool CDiaSessionSetup::OnInitDialog()
{
    InitDialog(0, 0);
    std::vector<RegisteredIcons> states;
    GetIconSet(states, 4);
    m_pStateImages = CRuxResourceBitmaps::CreateImageList(states, ButtonSize16, ImageListNormal, Palette0);
    if (!m_ImageList)
        m_ImageList = LoadResourceImageList(kSystemTypeImageList);
    if (Links().session)
        LoadSurfaceConfiguration();
    {
        const std::vector<RegisteredIcons> icon{7026};
        // This list is needed only while the window icon is made: the icons are converted to QIcon
        // objects first, and the list is then freed here.
        if (CImageList* list = CRuxResourceBitmaps::CreateImageList(icon, ButtonSize16, ImageListNormal, Palette0))
        {
            const std::vector<QIcon> icons = ImageListToIcons(*list);
            if (!icons.empty())
                setWindowIcon(icons.front());
            CRuxResourceBitmaps::FreeImageList(list);
        }
    }
    BuildShortcutBar();

    CDialogSettings* s = GetSettings();
    if (s)
    {
        // Pane 0 is the root that the other two name as their parent, so it has to be created
        // first. Controls can be attached only once their panes exist, and the stored layout is
        // restored over the finished arrangement.
        s->GetPaneSettings(0)->node = CreatePane(1, nullptr, 0);
        s->GetPaneSettings(1)->node = CreatePane(0, s->GetPaneNode(0), 1);
        s->GetPaneSettings(2)->node = CreatePane(0, s->GetPaneNode(0), 2);
        AttachControl(s->GetPaneSettings(1), SIZE{100, 100}, m_ShortcutBar);
        AttachControl(s->GetPaneSettings(2), SIZE{200, 100}, m_Property);
        RecalcLayout();
        SetTopMargin(10);
        SetBottomMargin(40);
        s->RestoreDialog(this, m_ShortcutBar, CString());
    }
    LayoutBottomControls();

    // The start page: the asked group and page, else what the bar kept open.
    CShortcutBarCtrl& bar = *m_ShortcutBar;
    // -1 in initialGroup means no group was asked for. A group that was asked for but is not in
    // the bar also ends up negative here, and the next test tells the two cases apart.
    int group = Bar().initialGroup != -1 ? bar.FindGroupById(Bar().initialGroup) : -1;
    if (group < 0 && Bar().initialGroup >= 0)
    {
        // A key or menu item asked for a group the bar does not have: the
        // dialog opens elsewhere, and says why.
        const std::string why = Rux::SessionSetup::GroupNotShownReason(Bar().initialGroup, Bar().showSessionFlags,
                                                                       SetupState(), !Bar().events.empty());
        // An empty reason means there is nothing to explain, and the dialog just opens on the
        // bar's open group.
        if (!why.empty())
            Message(why, MB_OK | MB_ICONINFORMATION);
    }
    if (group < 0)
        group = bar.GetOpenGroup();
    int item = -1;
    if (const CBarGroup* g = bar.GetGroup(group))
    {
        // The asked page wins if the group has it, then the item the group has selected;
        // InitialPlanningItem has the last word, given the session flags and the group id.
        item = Bar().initialPage != -1 ? bar.FindItemById(group, Bar().initialPage) : -1;
        if (item < 0)
            item = g->m_nSelectedItem;
        item = InitialPlanningItem(Bar().showSessionFlags, g->m_nId, item);
    }
    // Has to be set before SelectItem, otherwise OnShortcutItem would ignore the selection and the
    // dialog would open without a page.
    m_initialised = true;
    if (bar.GetGroupCount() > 0)
        bar.SelectItem(group, item);
    return true;
}

void CDiaSessionSetup::BuildGroupMask()
{
    // The qualified name is needed to reach the free function; an unqualified call would find this
    // member, which takes no arguments.
    m_nGroupMask = Rux::SessionSetup::BuildGroupMask(Bar().showSessionFlags, SetupState(), !Bar().events.empty());
}

// Adds groups to what the bar already holds and frees the image lists of the previous build. A
// caller that rebuilds must therefore remove the old groups first, as OnProjectSettingsChanged
// does, or they would stay in the bar with freed images.
void CDiaSessionSetup::BuildShortcutBar()
{
    BuildGroupMask();
    for (CImageList* list : m_groupImages)
        CRuxResourceBitmaps::FreeImageList(list);
    m_groupImages.clear();
    CShortcutBarCtrl& bar = *m_ShortcutBar;
    for (const sBarGroup& g : BuildShortcutGroups(Bar().showSessionFlags, SetupState(), Bar().events))
    {
        std::vector<RegisteredIcons> icons;
        GetIconSet(icons, g.iconSet);
        CImageList* large = CRuxResourceBitmaps::CreateImageList(icons, ButtonSize32, ImageListNormal, Palette0);
        CImageList* small = CRuxResourceBitmaps::CreateImageList(icons, ButtonSize16, ImageListNormal, Palette0);
        // Two lists are kept per group, so three groups give six entries. The dialog owns them and
        // frees them on the next build or in its destructor.
        m_groupImages.push_back(large);
        m_groupImages.push_back(small);
        // AddGroup takes the small list before the large one. It returns the position in the bar,
        // whereas the id set next is what the page switch and FindGroupById go by, so positions
        // may shift when groups are left out.
        const int index = bar.AddGroup(Q(g.caption).toUtf8().constData(), small, large,
                                       g.selectableItems ? DWORD(CBarGroup::StyleSelectFrame) : DWORD(0));
        bar.SetGroupId(index, g.id);
        CBarGroup* group = bar.GetGroup(index);
        for (const sBarItem& item : g.items)
            group->InsertItem(-1, item.caption.c_str(), item.image, item.id, item.data);
        if (!g.bitmap.empty())
            group->SetBitmap(g.bitmap.c_str(), g.bitmapShown ? TRUE : FALSE);
    }
    // A fresh bar starts with large icons in all groups; after a rebuild OnProjectSettingsChanged
    // puts the earlier size back.
    bar.SetSmallIcons(FALSE, -1);
    for (int i = 0; i < bar.GetGroupCount(); ++i)
        bar.SetSmallIcons(FALSE, i);
}

// Routes by group id and then item id, not by position. An index outside the group gives id -1,
// which matches none of the cases, so nothing is shown.
void CDiaSessionSetup::OnShortcutItem(int wParam, int groupIndex, int itemIndex)
{
    if (!m_initialised)
        return;
    CShortcutBarCtrl& bar = *m_ShortcutBar;
    const CBarGroup* g = bar.GetGroup(groupIndex);
    if (!g)
        return;
    const bool hasItem = itemIndex >= 0 && itemIndex < static_cast<int>(g->m_items.size());
    const int id = hasItem ? g->m_items[itemIndex].m_nId : -1;
    const std::intptr_t data = hasItem ? g->m_items[itemIndex].m_nData : 0;
    // First use in this process: page 6 if the new planning entries are enabled, otherwise page 1.
    if (LastPlanningPage() == -1)
        LastPlanningPage() = (Bar().showSessionFlags & kShowPlanningNew) ? 6 : 1;
    UpdateTitle();
    switch (g->m_nId)
    {
    case kGroupPlanning:
        // Planning items act in three ways: 1 and 5 to 9 are pages and are remembered, 2 and 3
        // open a line database menu, and 4 switches the line info. Only the real pages change
        // LastPlanningPage, so choosing a menu item does not lose the page in view.
        if (id == 1 || (id >= 5 && id <= 9))
        {
            m_Property->ShowPage(kGroupPlanning, id, data, false);
            LastPlanningPage() = id;
        }
        else if (id == 2 || id == 3)
        {
            QMenu menu(this);
            BuildLineDatabaseMenu(menu, id);
            if (const unsigned command = TrackPopup(menu))
                OnLineDatabaseCommand(command);
        }
        else if (id == 4 && LastPlanningPage() == 1 && Links().planningPageSettings)
        {
            // The XOR flips just this bit: shown becomes hidden and the reverse, with the other
            // planning flags kept. It must be stored before the page is asked to update. The
            // branch is taken only when page 1 was the last planning page.
            Links().planningPageSettings->nPlanningFlags ^= kPlanningLineInfoShown;
            if (CSetupPage* page = m_Property->Page())
                page->UpdateLineInfo();
        }
        break;
    case kGroupStorage: m_Property->ShowPage(kGroupStorage, id, 0, false); break;
    case kGroupAnchors:
        if (id >= 19 && id <= 22)
        {
            m_Property->ShowPage(kGroupAnchors, id, 0, false);
            // Callers that did not come through the bar pass 1, so that the bar marks the item
            // too. A click passes 0, as the item is selected already.
            if (wParam == 1)
                bar.SelectItem(groupIndex, itemIndex);
        }
        break;
    case kGroupDredging:
        if (id >= 26 && id <= 30)
            m_Property->ShowPage(kGroupDredging, id, 0, false);
        break;
    case kGroupEventing:
        // These items need their data passed on as well: for item 33 it is an observation id,
        // which UpdateTitle looks up in the same way.
        if (id == 32 || id == 33)
            m_Property->ShowPage(kGroupEventing, id, data, false);
        break;
    case kGroupMonitoring:
        if (id == 35)
            m_Property->ShowPage(kGroupMonitoring, 35, 0, false);
        break;
    default: break;
    }
}

// Shows the page of the group's selected item. Without a valid selection both page id and data are
// -1, and the property pane decides what to show for the group alone.
void CDiaSessionSetup::ShowGroupPage(int groupIndex, bool force)
{
    const CBarGroup* g = m_ShortcutBar->GetGroup(groupIndex);
    if (!g)
        return;
    const int selected = g->m_nSelectedItem;
    const bool hasItem = selected >= 0 && selected < static_cast<int>(g->m_items.size());
    m_Property->ShowPage(g->m_nId, hasItem ? g->m_items[selected].m_nId : -1,
                         hasItem ? g->m_items[selected].m_nData : -1, force);
}

void CDiaSessionSetup::OnShortcutGroupOpened(int groupIndex)
{
    if (!m_initialised)
        return;
    // Opening a group forces the page to be shown, while clicks on items pass false.
    ShowGroupPage(groupIndex, true);
    UpdateTitle();
}

void CDiaSessionSetup::UpdateTitle()
{
    const CShortcutBarCtrl& bar = *m_ShortcutBar;
    const int open = bar.GetOpenGroup();
    const CBarGroup* g = const_cast<CShortcutBarCtrl&>(bar).GetGroup(open);
    if (!g)
        return;
    const int selected = g->m_nSelectedItem;
    const bool hasItem = selected >= 0 && selected < static_cast<int>(g->m_items.size());
    std::string caption = hasItem ? g->m_items[selected].m_strCaption.GetString() : "";
    // Item 33 stands for an observation, so the title uses the name of its system: item data to
    // observation, then its systemId to the system. If either lookup or either list is missing,
    // the title reads "Unknown System".
    if (hasItem && g->m_items[selected].m_nId == 33)
    {
        caption = "Unknown System";
        const sObsDef* obs =
            Links().observations ? Links().observations->FindById(g->m_items[selected].m_nData) : nullptr;
        const sSysDef* sys = obs && Links().systems ? Links().systems->FindById(obs->systemId) : nullptr;
        if (sys)
            caption = sys->name;
    }
    setWindowTitle(Q(FormatTitle(g->m_strCaption.GetString(), hasItem, caption)));
}

// Returns the number stored in the chosen action. 0 means the menu was dismissed, so no command
// may have the value 0. When m_trackPopup is set it answers instead of a real menu.
unsigned CDiaSessionSetup::TrackPopup(QMenu& menu)
{
    if (m_trackPopup)
        return m_trackPopup(menu);
    const QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toUInt() : 0;
}

// The entries depend on the open group's id and on whether it has a bitmap file. With no open
// group the menu stays empty, and the caller then shows nothing.
void CDiaSessionSetup::BuildContextMenu(QMenu& menu) const
{
    const int open = m_ShortcutBar->GetOpenGroup();
    const CBarGroup* g = m_ShortcutBar->GetGroup(open);
    if (!g)
        return;
    const sContextEntries e = ContextMenuEntries(g->m_nId, !g->m_strBitmapFile.IsEmpty());
    // The check mark shows the current state; the command travels as the action's data, which
    // TrackPopup reads back.
    auto add = [&menu](const char* text, unsigned command, bool checked) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        a->setData(command);
        a->setCheckable(true);
        a->setChecked(checked);
    };
    const bool small = g->IsSmallIcons();
    if (e.iconSizes)
    {
        add("Small Icons", kCmdSmallIcons, small);
        add("Large Icons", kCmdLargeIcons, !small);
    }
    if (e.separator)
        menu.addSeparator();
    if (e.backgroundImage)
        add("Background Image", kCmdBackgroundImage, m_ShortcutBar->IsGroupBitmapShown(open) != FALSE);
    if (e.planningEntries)
    {
        add("Planning (Old)", kCmdPlanningOld, (Bar().showSessionFlags & kShowPlanningOld) != 0);
        add("Planning (New)", kCmdPlanningNew, (Bar().showSessionFlags & kShowPlanningNew) != 0);
    }
}

// The bar's header and scroll buttons have no menu; any other hit gets the menu of the open group.
void CDiaSessionSetup::OnShortcutContextMenu(int hitCode)
{
    if (hitCode == CShortcutBarCtrl::HitHeader || hitCode == CShortcutBarCtrl::HitScrollUp ||
        hitCode == CShortcutBarCtrl::HitScrollDown)
        return;
    QMenu menu(this);
    BuildContextMenu(menu);
    if (menu.isEmpty())
        return;
    if (const unsigned command = TrackPopup(menu))
        OnContextCommand(command);
}

void CDiaSessionSetup::OnContextCommand(unsigned command)
{
    CShortcutBarCtrl& bar = *m_ShortcutBar;
    const int open = bar.GetOpenGroup();
    switch (command)
    {
    case kCmdSmallIcons: bar.SetSmallIcons(TRUE, open); break;
    case kCmdLargeIcons: bar.SetSmallIcons(FALSE, open); break;
    case kCmdBackgroundImage: bar.ShowGroupBitmap(bar.IsGroupBitmapShown(open) ? FALSE : TRUE, open); break;
    case kCmdPlanningNew:
    case kCmdPlanningOld:
        // Only the flag word changes, here and in the linked document. The bar is not rebuilt,
        // which is why the operator is told that the change shows on the next opening.
        Bar().showSessionFlags = command == kCmdPlanningNew ? TogglePlanningNew(Bar().showSessionFlags)
                                                            : TogglePlanningOld(Bar().showSessionFlags);
        if (Links().doc)
            Links().doc->SetShowSessionFlag(Bar().showSessionFlags);
        Message("Changes made will have effect the next time you open this dialog", MB_OK | MB_ICONWARNING);
        break;
    default: break;
    }
}

// Item 2 offers "Add" and the recently used files, any other item the files that can be removed.
// Each file's command is the first id of its range plus its index, so the third recent file gets
// kCmdMruFirst + 2; OnLineDatabaseCommand subtracts the base again.
void CDiaSessionSetup::BuildLineDatabaseMenu(QMenu& menu, int item) const
{
    std::vector<CString> files;
    if (Links().session)
    {
        if (item == 2)
            Links().session->GetMRU(&files);
        else
            Links().session->GetLineDatabases(&files);
    }
    if (item == 2)
    {
        QAction* add = menu.addAction(QStringLiteral("Add"));
        add->setData(kCmdAddLineDatabase);
        // GetLineDatabases is called with a null list here, just for the count it returns.
        add->setEnabled(!Links().session || Links().session->GetLineDatabases(nullptr) < kMaxLineDatabases);
        QMenu* mru = menu.addMenu(QStringLiteral("MRU"));
        mru->setEnabled(!files.empty());
        // The second test keeps ids inside the range reserved for recent files; entries past it
        // are left out rather than running into other commands.
        for (std::size_t i = 0; i < files.size() && kCmdMruFirst + i <= kCmdMruLast; ++i)
            mru->addAction(Q(files[i]))->setData(static_cast<unsigned>(kCmdMruFirst + i));
    }
    else
    {
        QMenu* remove = menu.addMenu(QStringLiteral("Remove"));
        for (std::size_t i = 0; i < files.size() && kCmdRemoveFirst + i <= kCmdRemoveLast; ++i)
            remove->addAction(Q(files[i]))->setData(static_cast<unsigned>(kCmdRemoveFirst + i));
    }
}

void CDiaSessionSetup::OnLineDatabaseCommand(unsigned command)
{
    if (!Links().session)
        return;
    if (command == kCmdAddLineDatabase)
    {
        AddLineDatabase(CString());
        return;
    }
    std::vector<CString> files;
    // A command beyond the list (the list changed since the menu was made) is ignored.
    if (command >= kCmdMruFirst && command <= kCmdMruLast)
    {
        // The list is fetched anew rather than kept from the menu, and the index is checked
        // against this fresh copy.
        Links().session->GetMRU(&files);
        const std::size_t index = command - kCmdMruFirst;
        if (index < files.size())
            AddLineDatabase(files[index]);
    }
    else if (command >= kCmdRemoveFirst && command <= kCmdRemoveLast)
    {
        Links().session->GetLineDatabases(&files);
        const std::size_t index = command - kCmdRemoveFirst;
        if (index >= files.size())
            return;
        CString text;
        text.Format("Remove linedatabase %s from the selection", files[index].GetString());
        if (Message(text.GetString(), MB_YESNO | MB_ICONQUESTION) == IDNO)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Links().session->RemoveLineDatabase(files[index]);
        QApplication::restoreOverrideCursor();
        // Forced, so that the planning page is shown again without the removed database.
        m_Property->ShowPage(kGroupPlanning, 3, -1, true);
    }
}

// An empty path asks the operator for a file; a cancelled dialog leaves it empty and ends in
// false. A file already in the session, or one that fails the size check, also gives false with no
// message from here. True means the database was added and the page shown again.
bool CDiaSessionSetup::AddLineDatabase(CString path)
{
    if (!Links().session)
        return false;
    if (path.IsEmpty())
    {
        CRUXFileDialog dialog(true, nullptr, "", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST, nullptr, this);
        dialog.m_pProjectSettings = &CProjectSettings::Instance();
        dialog.SetFileType(kProjectFolderLineData, true, 1);
        CString title;
        title.Format("Select Linedatabase from %s", CProjectSettings::Instance().GetLineDataFolder(false).GetString());
        dialog.SetTitle(title);
        const int answer = m_fileDialogs ? m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
        if (answer == IDOK)
            path = dialog.GetPathName();
    }
    if (path.IsEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool added = false;
    // The file is looked at only if it is not in the session yet, because && stops at the first
    // failed test.
    if (!Links().session->IsLineDatabase(path) && CTMProjectFile::CheckFileSize(path.GetString()))
    {
        Links().session->AddLineDatabase(path, false, false);
        added = true;
    }
    QApplication::restoreOverrideCursor();
    if (added)
        m_Property->ShowPage(kGroupPlanning, 2, -1, true);
    return added;
}

// Rebuilds the bar because the settings can change which groups and items exist. The open group,
// its icon size and the selected item are read before the groups are removed, as they cannot be
// read afterwards. The open group's icon size is then given to all groups.
void CDiaSessionSetup::OnProjectSettingsChanged()
{
    CShortcutBarCtrl& bar = *m_ShortcutBar;
    const int open = bar.GetOpenGroup();
    const BOOL small = bar.IsSmallIcons(open);
    const int item = bar.GetSelectedItem();
    bar.RemoveAllGroups();
    BuildShortcutBar();
    for (int i = 0; i < bar.GetGroupCount(); ++i)
        bar.SetSmallIcons(small, i);
    if (bar.GetGroupCount() > 0)
        bar.SelectItem(open, item);
}

// An illegal name or any other warning keeps the dialog open; only the untitled storage question
// lets the operator go on. The commit must come before OnDestroy, which drops the headers it
// writes. A save that fails shows its own message and does not hold the dialog open.
void CDiaSessionSetup::OnOK()
{
    const sOkCheck check = CheckForOk();
    switch (check.message)
    {
    case 0: break;
    case kMsgIllegalFileName: Message(check.text, MB_OK | MB_ICONERROR); return;
    case kMsgUntitledStorage:
        if (Message(check.text, MB_YESNO | MB_ICONQUESTION) == IDNO)
            return;
        break;
    default: Message(check.text, MB_OK | MB_ICONWARNING); return;
    }
    // Stopped before the commit, so that the dialog's own writes to the template folder are not
    // reported to the log file page as outside changes.
    StopFolderWatch();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CommitFiles();
    QApplication::restoreOverrideCursor();
    OnDestroy();
    done(QDialog::Accepted);
}

// Writes ASCII headers, the WSV header and the job number as independent steps: a failure is
// reported, makes the result false, and the remaining steps still run. Steps whose data was not
// loaded or not changed are skipped.
bool CDiaSessionSetup::CommitFiles()
{
    bool ok = true;
    if (m_pAsciiHeaders)
    {
        // The output list is built again from nothing. Enabled outputs are added before the
        // modified test below, so unchanged headers are listed too; with two enabled headers of
        // which one is modified, two paths are listed and one file is written.
        if (m_pAsciiOutputs)
            m_pAsciiOutputs->clear();
        for (const std::unique_ptr<CTaboluHeader>& header : *m_pAsciiHeaders)
        {
            if (m_pAsciiOutputs && (header->m_output.m_flags & CQOutput::kEnabled))
                m_pAsciiOutputs->push_back(header->m_output.GetOutputPath().str());
            if (!header->m_modified)
                continue;
            CTaboluXml xml;
            // The modified mark is cleared only after a successful save, so a header that could
            // not be written still counts as changed.
            if (xml.SaveHeader(*header))
                header->m_modified = 0;
            else
            {
                CString text;
                text.Format("Could not save to %s\n\nMake sure that the path and filename are correct and that the "
                            "file is not write-protected",
                            header->m_filePath.GetString());
                Message(text.GetString(), MB_OK | MB_ICONWARNING);
                ok = false;
            }
        }
    }
    if (m_WsvHeader)
    {
        // The record is the start of the file; what follows it stays.
        const CProjectSettings& project = CProjectSettings::Instance();
        const std::string folder = project.GetFolder(kProjectFolderSupport, false).GetString();
        std::error_code ec;
        // The error code form does not throw on failure; if the folder cannot be made, the write
        // below fails and is reported.
        if (!project.GetProjectFolder().IsEmpty())
            std::filesystem::create_directories(folder, ec);
        sWsvUserHeader header;
        static_assert(sizeof header == kWsvUserHeaderSize);
        // m_WsvHeader must hold at least kWsvUserHeaderSize bytes, as the copy takes that many
        // from its start without checking.
        std::memcpy(&header, m_WsvHeader->data(), sizeof header);
        // Without a project there is no folder to write to: reported, not written elsewhere.
        if (project.GetProjectFolder().IsEmpty() || !CWSV::WriteUserDefinedWsvHeaderInformation(header, folder))
        {
            Message("Could not write the WSV header file " + folder + "/wsvheader.bin", MB_OK | MB_ICONWARNING);
            ok = false;
        }
    }
    // The first number in the list is the current one. With "A" at opening, a list of B, A saves
    // B, while a list holding just A, or an empty list, writes nothing.
    if (!JobNumbers().numbers.empty() && JobNumbers().numbers.front() != JobNumbers().atOpen)
    {
        CProjectSettings& project = CProjectSettings::Instance();
        project.SetJobNumber(JobNumbers().numbers.front());
        std::string why;
        const bool saved = project.SaveProjectFile(CString(), true, &why);
        if (!saved)
        {
            Message("Could not save the project settings file " + std::string(project.GetCurrentFile().GetString()) +
                        (why.empty() ? std::string() : "\n\n" + why),
                    MB_OK | MB_ICONWARNING);
            ok = false;
        }
        if (!m_saveJobNumberHistory(JobNumbers().numbers.front(), JobNumbers().numbers))
        {
            Message("Could not save the job number history file " + JobNumberHistoryPath(), MB_OK | MB_ICONWARNING);
            ok = false;
        }
        // The other programs are told only of a file that holds the change.
        if (saved && Links().doc)
            Links().doc->BroadcastProjectSettingsChanged();
    }
    return ok;
}

// With no number at opening and an empty list there is nothing to restore, and the project's
// number is left alone. Files are not written here.
void CDiaSessionSetup::OnCancel()
{
    // A page may have set the job number already: Cancel gives the project
    // the number it had when the dialog opened, whatever the run mode.
    if (!JobNumbers().atOpen.IsEmpty() || !JobNumbers().numbers.empty())
    {
        CProjectSettings& project = CProjectSettings::Instance();
        if (project.GetJobNumber() != JobNumbers().atOpen)
            project.SetJobNumber(JobNumbers().atOpen);
    }
    OnDestroy();
    done(QDialog::Rejected);
}

// QDialog calls this for the Escape key, so the key takes the same path as the Cancel button and
// restores the job number too.
void CDiaSessionSetup::reject()
{
    OnCancel();
}

// Closing the window counts as Cancel.
void CDiaSessionSetup::closeEvent(QCloseEvent* event)
{
    OnCancel();
    event->accept();
}

// Reached from OK, Cancel and the destructor; the flag lets only the first call through. The
// layout is saved while the panes still have their content, and the page content is removed before
// the headers and page objects it may be using are released.
void CDiaSessionSetup::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    StopFolderWatch();
    ShowLineInfo(false);
    // A dialog that was never initialised has no real layout, so it must not overwrite the stored
    // one.
    if (m_initialised && GetSettings())
        GetSettings()->SaveDialog(this, m_ShortcutBar, CString());
    if (m_Property)
        m_Property->RemoveContent();
    m_asciiHeaders.clear();
    // Cleared together with the list it points to; CommitFiles takes a non-null pointer as the
    // sign that headers were loaded.
    m_pAsciiHeaders = nullptr;
    m_WsvHeader.reset();
    m_pPageObject1.reset();
    m_pPageObject2.reset();
}

// Puts the buttons in the strip kept free by the bottom margin set in OnInitDialog. For a dialog
// 500 pixels high and buttons 23 high, their top is at 500 - 23 - 10 = 467. Does nothing until the
// buttons exist.
void CDiaSessionSetup::LayoutBottomControls()
{
    if (!m_ok)
        return;
    const QFont f = font();
    const int w = DialogUnitsToPixelsX(f, 50), h = DialogUnitsToPixelsY(f, 14);
    const int bottom = height() - h - 10;
    m_ok->setGeometry(DialogUnitsToPixelsX(f, 90), bottom, w, h);
    m_cancel->setGeometry(DialogUnitsToPixelsX(f, 153), bottom, w, h);
    const QSize grip = m_grip->sizeHint();
    m_grip->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
}

// The base class handles the new size first; the page is told last, so that it measures its pane
// after the resize.
void CDiaSessionSetup::resizeEvent(QResizeEvent* event)
{
    CQSplitDialog::resizeEvent(event);
    LayoutBottomControls();
    OnPanesChanged();
}

void CDiaSessionSetup::OnPanesChanged()
{
    if (m_Property)
        m_Property->OnContentResized();
}

void CDiaSessionSetup::changeEvent(QEvent* event)
{
    CQSplitDialog::changeEvent(event);
    // A page is shown again by force when the palette changes, so that it is built with the new
    // colours. Before initialisation there is no page, and after OnDestroy its content is gone, so
    // both are left out.
    if (event->type() == QEvent::PaletteChange && m_initialised && !m_destroyed)
    {
        const int open = m_ShortcutBar->GetOpenGroup();
        if (const CBarGroup* g = m_ShortcutBar->GetGroup(open))
        {
            const int selected = g->m_nSelectedItem;
            const bool hasItem = selected >= 0 && selected < static_cast<int>(g->m_items.size());
            m_Property->ShowPage(g->m_nId, hasItem ? g->m_items[selected].m_nId : 0,
                                 hasItem ? g->m_items[selected].m_nData : 0, true);
        }
    }
}

// The window is made on the first show and reused after that. If it is destroyed from elsewhere,
// the destroyed signal resets the pointer, so the next show makes a new one.
void CDiaSessionSetup::ShowLineInfo(bool show)
{
    if (show)
    {
        if (!m_pInfoWnd)
        {
            m_pInfoWnd = new CSessionInfo(this, Links().planningPageSettings, Links().doc);
            m_pInfoWnd->OnInitDialog();
            connect(m_pInfoWnd, &QObject::destroyed, this, [this]() { m_pInfoWnd = nullptr; });
        }
        // Set on each show, so that a window that was already open follows the session linked now.
        m_pInfoWnd->SetSession(Links().session);
        m_pInfoWnd->showNormal();
        m_pInfoWnd->activateWindow();
        return;
    }
    if (!m_pInfoWnd)
        return;
    CSessionInfo* window = m_pInfoWnd;
    // The member is cleared before the window is taken down, so that a nested ShowLineInfo(false)
    // finds nothing left to delete.
    m_pInfoWnd = nullptr;
    window->OnDestroy();
    delete window;
}

// Reads the templates again and drops unsaved changes in the old list. Setting the pointer, even
// to an empty list, tells CommitFiles to rebuild the output list.
void CDiaSessionSetup::LoadAsciiHeaders()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_asciiHeaders.clear();
    CTaboluXml xml;
    xml.ListTemplates(3, m_asciiHeaders);
    m_pAsciiHeaders = &m_asciiHeaders;
    QApplication::restoreOverrideCursor();
}

void CDiaSessionSetup::StartFolderWatch(QObject* receiver)
{
    // One watch for the dialog; it tells the log file page shown now, so a
    // page shown again after another page still hears of changes.
    m_watchReceiver = receiver;
    // A further call only changes the receiver. The folder stays the one from the first call until
    // StopFolderWatch has run.
    if (m_pWatch)
        return;
    const QString folder = Q(GetTemplateFolder(3, &CProjectSettings::Instance()));
    m_pWatch = new QFileSystemWatcher(this);
    // Names changing show on the folder; a file's write time only on the
    // file itself, so every file of the folder (not its sub-folders) is watched.
    auto watchFiles = [this, folder]() {
        // Can be run repeatedly: QFileSystemWatcher does not add a path it is watching already, so
        // only new files are added.
        const QStringList files = QDir(folder).entryList(QDir::Files);
        for (const QString& file : files)
            m_pWatch->addPath(QDir(folder).filePath(file));
    };
    m_pWatch->addPath(folder);
    watchFiles();
    auto notify = [this]() {
        // Posted rather than sent, so the page reacts from the event loop and not inside the
        // watcher's signal. It arrives as a timer event with id 100, which the page has to
        // recognise. Qt deletes the event after delivery.
        if (m_watchReceiver)
            QCoreApplication::postEvent(m_watchReceiver, new QTimerEvent(100));
    };
    connect(m_pWatch, &QFileSystemWatcher::directoryChanged, this, [notify, watchFiles]() {
        // Files are added before the page is told, so that later writes to a new file are noticed.
        // This also picks up a file replaced by renaming, which the watcher drops when the old one
        // disappears.
        watchFiles();
        notify();
    });
    connect(m_pWatch, &QFileSystemWatcher::fileChanged, this, [notify]() { notify(); });
}

// Can be called when no watch is running, as happens when OnOK stops it and OnDestroy does so
// again.
void CDiaSessionSetup::StopFolderWatch()
{
    delete m_pWatch;
    m_pWatch = nullptr;
    m_watchReceiver = nullptr;
}

// Blocks the caller but not the event loop: the dialog and the given window are disabled against
// input yet go on painting. Returns at once for an invalid or finished process; window may be
// null.
void CDiaSessionSetup::WaitWhileProcessRuns(QWidget* window, Rux::Process& process)
{
    if (!process.Valid() || !process.IsRunning())
        return;
    setEnabled(false);
    if (window)
        window->setEnabled(false);
    // The process handle becomes readable when the process ends.
    QEventLoop loop;
    QSocketNotifier ended(process.Fd(), QSocketNotifier::Read);
    connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    // Asked again after the notifier is connected: a process that has ended since the first test
    // needs no loop. One that ends after this test leaves its handle readable, so the notifier
    // still ends the loop.
    if (process.IsRunning())
        loop.exec();
    process.Wait();
    if (window)
        window->setEnabled(true);
    setEnabled(true);
}
} // namespace Rux::SessionSetup
