/*
 * Runs the computation setup dialog: the shortcut bar picks a view or a command, the tree is
 * refilled with the matching filter, and the selected item's page appears beside it. Bar, tree and
 * pages share the working copies in m_copies, which OnApply passes to the host once Validate has
 * agreed. m_initialised keeps bar signals from refilling the tree during start-up, m_navigation
 * locks bar, tree and OK, and m_modified enables Apply. OnDestroy saves layout and selection one
 * time, however the dialog ends.
 */
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <set>

#include "Core/app/ApproximatePositionText.h"
#include "Core/displays/ui/DisplayDialogs.h"
#include "libraries/core/QLog.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObjectEntry.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/base/ResourceBitmaps.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr const char* kNewName = "New Computation";
constexpr const char* kCopyName = "Copy of %s";
constexpr const char* kAskRemove = "Computation '%s'.\nYou are about to delete this computation from the setup.\nAre "
                                   "you sure you want to continue?";
constexpr const char* kAskCopy = "Computation '%s'.\nYou are about to copy all the settings to a new computation.\nAre "
                                 "you sure you want to continue?";
constexpr const char* kNoTrigger = "Computation '%s'.\nNo triggering system is defined or triggering system has been "
                                   "disabled.\nPlease select a system to trigger the computation.";
constexpr const char* kAccurateHeights = "Computation '%s'.\nAccurate heights provide the actual water level for "
                                         "unreliable heights.\nEnabling or disabling such heights might cause height "
                                         "shifts.";
constexpr const char* kAccurateSensor =
    "Computation '%s'\nYou have enabled a Depth/Pressure sensor in an 'Accurate' computation.\nThis causes all "
    "computations to shift the currently used waterline, based on the primary Tide strategy, to the waterline based "
    "on the RTK-Tide strategy.\n\nPossible shifts can be prevented by using the RTK Tide strategy as primary Tide "
    "strategy on the Tide tab.\n\nNote: When using a RTK Tide Strategy, you need to make sure to set proper "
    "thresholds on your positioning systems used in those computations.";
constexpr const char* kAskHeightToAll = "Computation '%s'.\nDo you want to apply the height settings for system "
                                        "'%s'\nto all other computations in which this system is enabled?";
constexpr const char* kAdvancedUser = "Advanced User";
// The entries of the bar's context menu (menu resource 132).
constexpr int kCommandSmallIcons = 3010;
constexpr int kCommandLargeIcons = 3011;
constexpr const char* kSmallIcons = "Small Icons";
constexpr const char* kLargeIcons = "Large Icons";
constexpr RegisteredIcons kDialogIcon = 10100;
constexpr const char* kSlotSystem = "System '%s'.\n";
constexpr const char* kOneSlotEmpty = "One slot is empty.\nDo you wish to proceed anyway?";
constexpr const char* kSlotsEmpty = "%d slots are empty.\nDo you wish to proceed anyway?";

// The suppression flags of the document's remembered answers.
constexpr uint32_t kSuppressMissingHeight = 0x10;
constexpr uint32_t kSuppressHeightConflict = 0x20;
constexpr uint32_t kSuppressAccurate = 0x40;
constexpr uint32_t kSuppressHeightToAll = 0x80;

constexpr int kSysUsbl = 2;
constexpr int kObsUsblDx = 43;
constexpr int kObsHeightAiding = 40;
constexpr int kObsSquat = 71;
constexpr int kObsFroude = 72;

// New, Remove, Overview, Position, Rotation Attitude, Echosounder, Steered
// Node, Dredge Models, Copy: the bar's image indexes 0 to 8.
const std::vector<RegisteredIcons> kBarIcons{7110, 7019, 10128, 7093, 7149, 10103, 10122, 7133, 10127};

// The text with its first "%s" (or "%d") replaced by the value.
std::string Format(const std::string& pattern, const std::string& value)
{
    // Replaces one placeholder as plain text and looks for "%d" only if there is no "%s":
    // kSlotsEmpty with "3" begins "3 slots are empty." A pattern without a placeholder comes back
    // unchanged.
    std::string out = pattern;
    size_t at = out.find("%s");
    if (at == std::string::npos)
        at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

std::string Format(const std::string& pattern, const std::string& first, const std::string& second)
{
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at == std::string::npos)
        return out;
    out.replace(at, 2, first);
    // The search goes on behind the inserted value, so a computation whose own name contains "%s"
    // does not swallow the second one.
    const size_t next = out.find("%s", at + first.size());
    if (next != std::string::npos)
        out.replace(next, 2, second);
    return out;
}

std::string NameOf(const CAdjustDef& c)
{
    return c.GetName().str();
}

std::string SystemName(const sSysDef& s)
{
    // The length is bounded because a name that fills the whole field may have no terminating
    // zero.
    return std::string(s.name, strnlen(s.name, sizeof s.name));
}

bool IsAccurateObservation(int type)
{
    return type == kObsHeightAiding || type == kObsSquat || type == kObsFroude;
}

// The USBL system record's slot setting: positive when its observations
// carry transponder slots.
int32_t UsblSlotSetting(const sSysDef& system)
{
    return system.settingC1;
}

} // namespace

CDiaAdjustmentSetup::CDiaAdjustmentSetup(IComputationSetupHost& host, App::sComputationSetupCopies& copies,
                                         QWidget* parent)
    : CQSplitDialog(IDD, 2, 1, nullptr, parent), m_host(host), m_copies(copies), m_key("Dia2500", 2, 1)
{
    setWindowTitle(QString::fromLatin1(kSetupCaption));
    // The factory receives the addresses of m_host, m_copies and m_values, so these must stay
    // valid as long as it creates pages.
    m_factory.SetSources({&m_host, &m_copies, &m_values});
    m_imagesLarge = CRuxResourceBitmaps::CreateImageList(kBarIcons, ButtonSize32, ImageListNormal, Palette0);
    m_imagesSmall = CRuxResourceBitmaps::CreateImageList(kBarIcons, ButtonSize16, ImageListNormal, Palette0);

    m_bar = new CShortcutBarCtrl(this);
    m_bar->setObjectName(QString::number(IDC_BAR));
    m_bar->setGeometry(0, 0, 130, 300);
    m_tree = new CDORVuTree(this);
    m_tree->setObjectName(QString::number(IDC_TREE));
    m_tree->setGeometry(130, 0, 220, 300);
    m_property = new CAdjustmentProperty(*this, m_factory, this);
    m_property->setObjectName(QString::number(IDC_PROPERTY));
    m_property->setGeometry(350, 0, 450, 300);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    m_apply->setObjectName(QString::number(IDC_APPLY));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(m_apply, &QPushButton::clicked, this, [this]() { OnApply(); });
    connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
    connect(m_bar, &CShortcutBarCtrl::itemSelected, this, [this](int g, int i) { OnShortcutItem(g, i); });
    connect(m_bar, &CShortcutBarCtrl::groupOpened, this, [this](int g) { OnShortcutGroup(g); });
    // Both tree signals carry an index into the tree's item array, which is valid only until the
    // next Fill.
    connect(m_tree, &CDORVuTree::selectionChangedTo, this, [this](int item) { ShowItemPage(item); });
    connect(m_tree, &CDORVuTree::stateClicked, this, [this](int item) { OnStateClicked(item); });
    connect(m_bar, &CShortcutBarCtrl::rightButtonUp, this, [this](int hit) { OnShortcutBarContextMenu(hit); });
    m_settingsListener =
        std::make_unique<dm::ui::CProjectSettingsListener>(this, [this]() { OnProjectSettingsChanged(); });
    resize(860, 560);
}

CDiaAdjustmentSetup::~CDiaAdjustmentSetup()
{
    // Must run while tree and property still exist, since it saves the selection and removes the
    // page. After OnOK or OnCancel it returns at once.
    OnDestroy();
    // The tree and the host use the settings key and the page factory,
    // members that end before the child widgets would.
    delete m_property;
    delete m_tree;
    CRuxResourceBitmaps::FreeImageList(m_imagesLarge);
    CRuxResourceBitmaps::FreeImageList(m_imagesSmall);
    if (m_icon)
        CRuxResourceBitmaps::DeleteIcon(m_icon);
}

void CDiaAdjustmentSetup::BindTree()
{
    TreeLists lists;
    // The tree and the pages read the header list only.
    lists.header = const_cast<CHdrList*>(m_copies.header);
    lists.objects = &m_copies.objects;
    lists.systems = &m_copies.systems;
    lists.observations = &m_copies.observations;
    lists.nodes = &m_copies.nodes;
    lists.computations = &m_copies.computations;
    lists.filters = &m_copies.positionFilters;
    lists.obsFilters = &m_copies.observationFilters;
    lists.esDtm = &m_copies.esDtm;
    lists.snippets = &m_copies.snippets;
    lists.tides = &m_copies.tides;
    // The tree works on pointers into m_copies, and Fill needs them, so binding precedes the first
    // Fill.
    m_tree->Bind(lists);
    m_tree->Data().SetLevels({m_host.AdvancedUserLevel(), m_host.ComputeAttitudeLevel()});
    // The result of the check is dropped: here it only tells the user that a trigger is missing
    // and does not stop the tree.
    m_tree->Data().SetTriggerCheck([this](CAdjustDef* c) { CheckTriggerSystem(c); });
    m_tree->SetSettingsKey(&m_key);
    PlanContext context;
    context.lists = lists;
    context.settings = {m_host.AdvancedUserLevel(),       m_values.syncTideSettings, m_values.syncPressureToDepth,
                        m_values.maximumDraftSensorCount, m_copies.session,          m_values.tideDefaultFolder};
    context.adcp = &m_copies.adcpSettings;
    context.runMode = m_values.runMode;
    context.soundingGridFile = m_copies.soundingGridFile;
    context.soundingGridStorage = m_copies.mainGridKind;
    m_property->SetContext(context);
    m_property->SetSettingsKey(&m_key);
}

bool CDiaAdjustmentSetup::OnInitDialog()
{
    InitDialog(0, 0);
    LayoutButtons();
    UpdateTitle();
    BindTree();
    BuildShortcutBar();
    // With -1 the tree reads the stored selection, which needs the settings key set in BindTree.
    m_tree->Fill(-1);

    CDialogSettings* s = GetSettings();
    // Each parent pane must exist before its children ask for its node: 0 is the root, 1 and 2
    // divide it, and 3 and 4 divide pane 2. The controls go into the undivided panes 1, 3 and 4.
    s->GetPaneSettings(0)->node = CreatePane(1, nullptr, 0);
    s->GetPaneSettings(1)->node = CreatePane(0, s->GetPaneNode(0), 1);
    s->GetPaneSettings(2)->node = CreatePane(1, s->GetPaneNode(0), 2);
    // The second pane splits again: the tree beside the page host.
    s->GetPaneSettings(3)->node = CreatePane(0, s->GetPaneNode(2), 1);
    s->GetPaneSettings(4)->node = CreatePane(0, s->GetPaneNode(2), 2);
    AttachControl(s->GetPaneSettings(1), SIZE{100, 100}, m_bar);
    AttachControl(s->GetPaneSettings(3), SIZE{100, 100}, m_tree);
    AttachControl(s->GetPaneSettings(4), SIZE{100, 100}, m_property);
    RecalcLayout();
    SetTopMargin(10);
    SetBottomMargin(40);
    // Comes before the start view is chosen, because without a start shortcut that choice reads
    // the bar's open group and selected item.
    s->RestoreDialog(this, m_bar, CString());

    // The start view.
    int groupId = 0;
    int filter = -1;
    switch (m_startShortcut)
    {
    case kStartPriority:
        groupId = kGroupShortcuts;
        filter = kViewOverview;
        break;
    case kStartSteeredNode:
        groupId = kGroupShortcuts;
        filter = kViewSteeredNode;
        break;
    case kStartDredgeModels:
        groupId = kGroupShortcuts;
        filter = kViewDredgeModels;
        break;
    case kStartTide:
        groupId = kGroupShortcuts;
        filter = kViewOverview;
        break;
    case 0:
        groupId = m_bar->GetGroupId(m_bar->GetOpenGroup());
        filter = m_bar->GetItemId(m_bar->GetOpenGroup(), m_bar->GetSelectedItem());
        break;
    default: break;
    }
    // Item ids of this group are command bits, not views, so the overview bit is added to give the
    // tree something to show.
    if (groupId == kGroupComputations)
        filter |= kViewOverview;
    else if (groupId == kGroupShortcuts)
    {
        const int group = m_bar->FindGroupById(kGroupShortcuts);
        // Item 0 is the fallback if no item carries the wanted filter. A start with Dredge Models,
        // for instance, finds no such item when no object of that type exists; the check after the
        // loop then switches the filter to the overview, which is item 0.
        int item = 0;
        const CBarGroup* g = m_bar->GetGroup(group);
        for (int i = 0; g && i < int(g->m_items.size()); ++i)
            if (m_bar->GetItemId(group, i) == filter)
                item = i;
        if (g && m_bar->GetItemId(group, item) != filter)
            filter = kViewOverview;
        // Selecting the item would rebuild the tree itself: the start view does it once below.
        m_initialised = false;
        m_bar->SelectItem(group, item);
    }
    m_tree->Fill(filter);
    m_property->SetViewFilter(m_tree->Data().ViewFilter());
    // Each computation item is addressed by its own id twice, as the data id and as the
    // computation it belongs to.
    if (m_startShortcut == kStartPriority && m_copies.computations.GetCount() > 0)
        m_tree->SelectItem(kKindComputation, m_copies.computations.GetAt(0)->GetId(),
                           m_copies.computations.GetAt(0)->GetId());
    else if (m_startShortcut == kStartTide && m_copies.computations.GetCount() > 0 && m_copies.objects.GetCount() > 0)
    {
        const int computation = m_copies.computations.GetAt(0)->GetId();
        // The selection signal runs ShowItemPage directly, so the sheet is fetched only after the
        // item has been selected. The loop then brings the tide page to the front; without such a
        // page the sheet keeps its current one.
        if (m_tree->SelectItem(kKindObject, (*m_copies.objects.begin())->id, computation))
            if (auto* sheet = qobject_cast<CAdjustmentSheet*>(m_property->GetContent()))
                for (int i = 0; i < sheet->count(); ++i)
                    if (CAdjustmentProperty::GetPageKind(sheet->widget(i)) == kPageObjectTide)
                    {
                        sheet->setCurrentIndex(i);
                        break;
                    }
    }
    m_initialised = true;
    // The dialog starts unmodified, with Apply disabled, whatever was called while it was being
    // built.
    UpdateButtons(0);
    return true;
}

void CDiaAdjustmentSetup::UpdateTitle()
{
    HICON icon = nullptr;
    if (CRuxResourceBitmaps::GetIcon(icon, kDialogIcon))
    {
        const std::vector<uint32_t> pixels = CRuxResourceBitmaps::GetIconPixels(icon);
        // The pixel loop reads 32 rows of 32 values, so an icon of any other size is not used for
        // the window.
        if (pixels.size() == 32u * 32u)
        {
            QImage image(32, 32, QImage::Format_ARGB32);
            // The pixels are stored row by row: column 5 of row 2 is element 2 * 32 + 5 = 69.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    image.setPixel(x, y, pixels[size_t(y * 32 + x)]);
            setWindowIcon(QIcon(QPixmap::fromImage(image)));
        }
        // The dialog owns one icon handle. The former one is released when a new one has been
        // loaded, the last one in the destructor.
        if (m_icon)
            CRuxResourceBitmaps::DeleteIcon(m_icon);
        m_icon = icon;
    }
    QString title = QString::fromLatin1(kSetupCaption);
    if (m_host.AdvancedUserLevel() >= 1)
        title += QStringLiteral(" [") + QString::fromLatin1(kAdvancedUser) + QStringLiteral("]");
    setWindowTitle(title);
}

std::unique_ptr<QMenu> CDiaAdjustmentSetup::ShortcutBarContextMenu(int hitCode)
{
    // These parts of the bar have no menu; the caller must expect null.
    if (hitCode == CShortcutBarCtrl::HitHeader || hitCode == CShortcutBarCtrl::HitScrollUp ||
        hitCode == CShortcutBarCtrl::HitScrollDown)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    const bool small = m_bar->IsSmallIcons(m_bar->GetOpenGroup());
    for (const auto& [id, text] : {std::pair{kCommandSmallIcons, kSmallIcons}, {kCommandLargeIcons, kLargeIcons}})
    {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setCheckable(true);
        // Exactly one entry is ticked: with small icons the first compares true with true, the
        // second false with true.
        action->setChecked((id == kCommandSmallIcons) == small);
        connect(action, &QAction::triggered, this, [this, id = id]() { OnCommand(id); });
    }
    return menu;
}

void CDiaAdjustmentSetup::OnShortcutBarContextMenu(int hitCode)
{
    // exec returns after the choice has been handled, so the menu can be destroyed at the end of
    // this block.
    if (std::unique_ptr<QMenu> menu = ShortcutBarContextMenu(hitCode))
        menu->exec(QCursor::pos());
}

void CDiaAdjustmentSetup::OnCommand(int id)
{
    if (id == kCommandSmallIcons || id == kCommandLargeIcons)
        m_bar->SetSmallIcons(id == kCommandSmallIcons, m_bar->GetOpenGroup());
}

int CDiaAdjustmentSetup::OnProjectSettingsChanged()
{
    // Everything needed is read before RemoveAllGroups, as g points into a group that goes away.
    // Ids are kept instead of positions because BuildShortcutBar adds some items only under
    // conditions, which shifts those behind them.
    const int open = m_bar->GetOpenGroup();
    const bool small = m_bar->IsSmallIcons(open);
    const int groupId = m_bar->GetGroupId(open);
    const CBarGroup* g = m_bar->GetGroup(open);
    const int itemId = g && g->m_nSelectedItem >= 0 ? m_bar->GetItemId(open, g->m_nSelectedItem) : 0;
    m_bar->RemoveAllGroups();
    BuildShortcutBar();
    m_bar->SetSmallIcons(small, -1);
    const int group = m_bar->FindGroupById(groupId);
    // Stays -1 if the item no longer exists or none was selected; the group is then just opened.
    const int item = group >= 0 && itemId != 0 ? m_bar->FindItemById(group, itemId) : -1;
    // Only the selectable group re-selects: an item of "Computations" is a
    // command, which selecting would run.
    if (group >= 0 && item >= 0 && groupId == kGroupShortcuts)
        m_bar->SelectItem(group, item);
    else if (group >= 0)
        m_bar->OpenGroup(group);
    UpdateTitle();
    return 0;
}

int CDiaAdjustmentSetup::AskApplyHeightToAll(const CAdjustDef* computation, const sSysDef* system)
{
    // With a single computation there is no other one to apply the heights to, so nothing is
    // asked.
    if (m_copies.computations.GetCount() <= 1 || !computation || !system)
        return 0;
    // Once the question is suppressed, the answer given last decides silently.
    if (m_host.SuppressionFlags() & kSuppressHeightToAll)
        return m_host.RememberedHeightAnswer();
    const int answer =
        Rux::MessageBoxWithCheck(Format(kAskHeightToAll, NameOf(*computation), SystemName(*system)).c_str(),
                                 kSetupCaption, MB_YESNO | MB_ICONINFORMATION | MB_SYSTEMMODAL | MBX_DONTTELLAGAIN);
    if (answer & MBX_DONTTELLAGAIN)
        m_host.AddSuppressionFlags(kSuppressHeightToAll);
    // The result holds the check box bits beside the button, so they are masked out before the
    // comparison. The answer is remembered with or without the tick, but is reused only when
    // suppression is set.
    const int yes = (answer & ~MBX_CHECKBITS) == IDYES ? 1 : 0;
    m_host.RememberHeightAnswer(yes);
    return yes;
}

void CDiaAdjustmentSetup::ResetGrid(QGridCtrl* grid, int rows, int columns)
{
    if (!grid)
        return;
    // List mode, selection and cells are cleared before the new size is set, so that nothing of
    // the former table carries over.
    grid->SetListMode(false);
    grid->ClearSelection();
    grid->SetDefCellHeight(grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
    grid->DeleteAllItems();
    grid->SetColumnCount(columns);
    grid->SetRowCount(rows);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
}

void CDiaAdjustmentSetup::BuildShortcutBar()
{
    // The ids given here steer OnShortcutItem: in this group they are command bits, in "Shortcuts"
    // they are the view filters themselves. The image numbers are positions in kBarIcons, so its
    // order must not change.
    const int commands = m_bar->AddGroup("Computations", m_imagesSmall, m_imagesLarge, 0);
    m_bar->SetGroupId(commands, kGroupComputations);
    CBarGroup* c = m_bar->GetGroup(commands);
    c->InsertItem(-1, "New Computation", 0, kItemNew, 0);
    c->InsertItem(-1, "Copy Computation", 8, kItemCopy, 0);
    c->InsertItem(-1, "Remove Computation", 1, kItemRemove, 0);

    const int shortcuts = m_bar->AddGroup("Shortcuts", m_imagesSmall, m_imagesLarge, CBarGroup::StyleSelectFrame);
    m_bar->SetGroupId(shortcuts, kGroupShortcuts);
    CBarGroup* g = m_bar->GetGroup(shortcuts);
    g->InsertItem(-1, "Overview", 2, kViewOverview, 0);
    g->InsertItem(-1, "Position", 3, kViewPosition, 0);
    const bool attitude = std::any_of(m_copies.systems.begin(), m_copies.systems.end(),
                                      [](const sSysDef* s) { return s->type == 5 || s->type == 3 || s->type == 40; });
    // One item shows two views at once by joining their filter bits.
    if (attitude)
        g->InsertItem(-1, "Rotation Attitude", 4, kViewHeading | kViewMotion, 0);
    if (m_copies.esDtm.GetCount() > 0 || m_copies.snippets.GetSize() > 0)
        g->InsertItem(-1, "Echosounder", 5, kViewEchosounder, 0);
    const bool dredging =
        std::any_of(m_copies.objects.begin(), m_copies.objects.end(), [](const sObjDef* o) { return o->type == 12; });
    if (dredging)
        g->InsertItem(-1, "Dredge Models", 7, kViewDredgeModels, 0);
    g->InsertItem(-1, "Steered Node", 6, kViewSteeredNode, 0);
    // Selecting raises itemSelected; as long as m_initialised is false, OnShortcutItem returns
    // before it fills the tree.
    m_bar->SelectItem(shortcuts, 0);
}

CAdjustDef* CDiaAdjustmentSetup::SelectedComputation() const
{
    const TreeItem* item = m_tree->Data().FindItem(m_tree->SelectedItem());
    // The item names its computation, so a system or object below a computation leads to that
    // computation as well. Null means that nothing is selected or the id is not in the list.
    return item ? m_copies.computations.FindById(item->computationId) : nullptr;
}

bool CDiaAdjustmentSetup::SelectedIsSystemOfTypes(std::initializer_list<int> types) const
{
    const TreeItem* item = m_tree->Data().FindItem(m_tree->SelectedItem());
    // The kind is tested before the cast, because the record is an sSysDef only for system items.
    if (!item || item->kind != kKindSystem || !item->record)
        return false;
    const int type = static_cast<const sSysDef*>(item->record)->type;
    return std::find(types.begin(), types.end(), type) != types.end();
}

void CDiaAdjustmentSetup::NewComputation()
{
    CAdjDefList& list = m_copies.computations;
    auto* c = new CAdjustDef(list.GetFreeId(), CString(kNewName));
    // The entries are built from these lists, so they are set before PopulateEntries.
    c->SetLists(&m_copies.objects, &m_copies.systems, &m_copies.observations, &m_copies.nodes,
                &m_copies.positionFilters, &m_copies.tides);
    double xyz[3] = {};
    int zone = 0, kind = 2, unit = 25;
    std::string unconverted;
    // If positions are synchronised, a new computation takes the reference point of the existing
    // ones. The first one, or any without synchronising, gets the host's default.
    if (m_values.syncApproximatePosition && list.GetCount() > 0)
        list.GetReferencePoint(xyz, &zone, &kind, &unit);
    else
    {
        if (!m_host.DefaultApproximatePosition(xyz, kind, zone, unconverted) && unconverted.empty())
            unconverted = "none given";
        unit = 25;
    }
    sAdjustDef& r = c->Record();
    r.refX = xyz[0];
    r.refY = xyz[1];
    r.refZ = xyz[2];
    r.refNode = zone;
    r.refKind = uint8_t(kind);
    r.refFormat1 = uint8_t(unit);
    // Raises the flag to at least 1 and keeps a higher value.
    r.refFormatFlag = std::max<uint8_t>(r.refFormatFlag, 1);
    // Entries come first, then the system states. The computation joins the list only afterwards,
    // so it is not yet a member while its entries are filled with the help of that list.
    c->PopulateEntries(&list);
    c->UpdateSystemStates();
    list.AddTail(c);
    c->SyncFilterDefs(&m_copies.positionFilters, &m_copies.objects, &m_copies.nodes);
    list.NormalisePriorities();
    UpdateButtons(1);
    // Shown last, when the computation is already complete and listed: the message informs and
    // cancels nothing.
    if (!unconverted.empty())
    {
        const std::string text = App::UnconvertedApproximatePositionText(unconverted, c->GetName().str());
        QLog::Log(QLog::Warning, "Computation setup: %s", text.c_str());
        MessageBox(text.c_str(), kSetupCaption, MB_ICONWARNING | MB_OK);
    }
}

void CDiaAdjustmentSetup::CopyComputation()
{
    CAdjustDef* source = SelectedComputation();
    if (!source)
        return;
    // No is the default button, so pressing Enter by accident copies nothing.
    if (MessageBox(Format(kAskCopy, NameOf(*source)).c_str(), kSetupCaption,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    CAdjDefList& list = m_copies.computations;
    const int id = list.GetFreeId();
    std::string name = Format(kCopyName, NameOf(*source));
    // The prefix adds eight characters, so a long name may have to lose its end before it is
    // copied into the record's fixed field.
    if (name.size() > kNameChars)
        name.resize(kNameChars);
    auto* c = new CAdjustDef(id, CString(name.c_str()));
    *c = *source;
    // Id and name are written after the assignment, so the copy has its own whatever came over
    // from the source. The field is zeroed first, so no rest of another name stays behind the new
    // one.
    sAdjustDef& r = c->Record();
    r.id = id;
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, name.data(), name.size());
    c->SetLists(&m_copies.objects, &m_copies.systems, &m_copies.observations, &m_copies.nodes,
                &m_copies.positionFilters, &m_copies.tides);
    // The count is taken before the copy is added: with three computations it gets priority -3. An
    // enabled source then yields a standby copy, while any other status is kept.
    r.priority = -list.GetCount();
    if (r.priority >= 0)
        r.status = kStatusEnabled;
    else if (r.status == kStatusEnabled)
        r.status = kStatusStandby;
    c->UpdateSystemStates();
    list.AddTail(c);
    c->CopyFilterDefsFrom(source, &m_copies.positionFilters, &m_copies.objects, &m_copies.nodes);
    UpdateButtons(1);
}

void CDiaAdjustmentSetup::RemoveComputation()
{
    CAdjustDef* c = SelectedComputation();
    if (!c)
        return;
    if (MessageBox(Format(kAskRemove, NameOf(*c)).c_str(), kSetupCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return;
    if (m_copies.computations.GetIndexOfId(c->GetId()) < 0)
        return;
    // Its position filters go with it.
    c->SyncFilterDefs(&m_copies.positionFilters, &m_copies.objects, &m_copies.nodes);
    m_copies.computations.Remove(c);
    // The tree still holds items of the removed computation at this point; OnShortcutItem refills
    // it after the command.
    UpdateButtons(1);
}

unsigned CDiaAdjustmentSetup::EnabledMask() const
{
    // Asks the widgets, not the flags behind them. In Qt a child of a disabled parent counts as
    // disabled too, so the mask shows what the user can really operate.
    unsigned mask = 0;
    if (m_bar->isEnabled())
        mask |= kMaskBar;
    if (m_tree->isEnabled())
        mask |= kMaskTree;
    if (m_property->isEnabled())
        mask |= kMaskHost;
    if (m_ok->isEnabled())
        mask |= kMaskOk;
    if (m_cancel->isEnabled())
        mask |= kMaskCancel;
    if (m_apply->isEnabled())
        mask |= kMaskApply;
    return mask;
}

void CDiaAdjustmentSetup::UpdateButtons(int modified)
{
    // The argument replaces the modified state, so 0 clears it. Property pane and Cancel stay
    // enabled even while navigation is locked, so that an open edit can be finished or the dialog
    // left.
    m_modified = modified != 0;
    m_bar->setEnabled(m_navigation);
    m_tree->setEnabled(m_navigation);
    m_ok->setEnabled(m_navigation);
    m_apply->setEnabled(m_modified);
    m_property->setEnabled(true);
    m_cancel->setEnabled(true);
}

void CDiaAdjustmentSetup::SetNavigation(bool enabled)
{
    m_navigation = enabled;
    // The tree keeps its own copy of the lock for mouse presses and selection commands, so both
    // flags are set together.
    m_tree->SetNavigationEnabled(enabled);
    UpdateButtons(enabled ? int(m_modified) : 0);
}

bool CDiaAdjustmentSetup::OnApply()
{
    // Without changes Validate is not reached, and none of its questions appear.
    if (!m_modified || !Validate())
        return false;
    if (!m_host.ApplyWorkingSet(m_copies))
        return false;
    // Cleared only after the host has accepted the working set; on a refusal Apply stays enabled
    // and can be tried again.
    UpdateButtons(0);
    return true;
}

void CDiaAdjustmentSetup::OnOK()
{
    // Validates even if nothing was modified. The dialog then closes as accepted; the working set
    // is not passed to the host from here.
    if (!Validate())
        return;
    OnDestroy();
    done(QDialog::Accepted);
}

void CDiaAdjustmentSetup::OnCancel()
{
    OnDestroy();
    done(QDialog::Rejected);
}

bool CDiaAdjustmentSetup::HasUsableTriggerSystem(const CAdjustDef& computation) const
{
    const sSysDef* trigger = m_copies.systems.FindById(computation.Record().triggerSystem);
    if (!trigger)
        return false;
    // One entry must meet all conditions at once: it belongs to the trigger system, is active in
    // this computation and counts for the position. An active observation of another system does
    // not help.
    for (const sAdjObsEntry* e : computation.Entries())
        if (e->obs && e->obs->systemId == trigger->id && computation.IsObservationActive(e->obs) &&
            CountsForPosition(*e->obs, &m_copies.nodes, &m_copies.objects, &m_copies.systems))
            return true;
    return false;
}

int CDiaAdjustmentSetup::CheckTriggerSystem(CAdjustDef* computation)
{
    // Returns 1 if the trigger is usable and 0 otherwise; the message appears only for an existing
    // computation without one.
    if (!computation)
        return 0;
    if (HasUsableTriggerSystem(*computation))
        return 1;
    MessageBox(Format(kNoTrigger, NameOf(*computation)).c_str(), kSetupCaption, MB_OK);
    return 0;
}

bool CDiaAdjustmentSetup::CheckAccurateHeight(const CAdjustDef& c)
{
    // The document's computation with the same id is the state before the edits. A new computation
    // has none, and its former flags count as 0.
    const CAdjDefList* own = m_host.DocumentComputations();
    const CAdjustDef* d = own ? own->FindById(c.GetId()) : nullptr;
    const uint32_t cFlags = c.Record().obsKinds;
    const uint32_t dFlags = d ? d->Record().obsKinds : 0;
    // An accurate observation switched on in one computation while another
    // accurate computation of the working list uses it.
    auto shifted = [&](const CAdjustDef& from, const CAdjustDef& other, uint32_t fromFlags) {
        // Looks for observations active in the first computation and not in the second. Called
        // with (c, *d) it finds those switched on by the edit, with (*d, c) those switched off.
        for (const sAdjObsEntry* e : from.Entries())
        {
            if (!e->obs || !IsAccurateObservation(e->obs->type) || !from.IsObsIdActive(e->obs->id) ||
                other.IsObsIdActive(e->obs->id))
                continue;
            for (int i = 0; i < m_copies.computations.GetCount(); ++i)
            {
                const CAdjustDef* w = m_copies.computations.GetAt(i);
                if (w->GetId() == c.GetId() || !(w->Record().obsKinds & kFlagAccurate) || !w->IsObsIdActive(e->obs->id))
                    continue;
                // It is enough that one side uses heights: the other computation or the one the
                // observation comes from.
                if ((w->Record().obsKinds & kFlagHeights) || (fromFlags & kFlagHeights))
                    return true;
            }
        }
        return false;
    };
    const char* text = nullptr;
    if (cFlags & kFlagAccurate)
    {
        // A new accurate computation with heights is asked about as well, since its set flag
        // differs from the assumed 0.
        if ((cFlags & kFlagHeights) != (dFlags & kFlagHeights))
            text = kAccurateHeights;
        else if (d && shifted(c, *d, cFlags))
            text = kAccurateSensor;
    }
    else if (d && (dFlags & kFlagAccurate) && shifted(*d, c, dFlags))
        text = kAccurateSensor;
    if (!text)
        return true;
    const int answer = Rux::MessageBoxWithCheck(Format(text, NameOf(c)).c_str(), kSetupCaption,
                                                MB_OKCANCEL | MB_ICONWARNING | MB_SYSTEMMODAL | MBX_DONTTELLAGAIN);
    // The tick counts with either button, so Cancel can also suppress later questions.
    if (answer & MBX_DONTTELLAGAIN)
        m_host.AddSuppressionFlags(kSuppressAccurate);
    return (answer & ~MBX_CHECKBITS) == IDOK;
}

int CDiaAdjustmentSetup::CollectEmptyUsblSlots(std::vector<std::string>& systems) const
{
    int count = 0;
    for (const sObsDef* obs : m_copies.observations)
    {
        if (obs->type != kObsUsblDx)
            continue;
        const sSysDef* system = m_copies.systems.FindById(obs->systemId);
        if (!system || system->type != kSysUsbl || UsblSlotSetting(*system) <= 0)
            continue;
        // Slots that no computation uses, or whose target node is gone, are not reported.
        if (!m_copies.computations.AnyUsesObservation(obs, -1, -1) || !m_copies.nodes.FindById(obs->toNode))
            continue;
        if (strnlen(obs->label1, sizeof obs->label1) != 0)
            continue;
        // Counts observations but lists each system name once: two empty slots of one system give
        // 2 and a single name.
        ++count;
        const std::string name = SystemName(*system);
        if (std::find(systems.begin(), systems.end(), name) == systems.end())
            systems.push_back(name);
    }
    return count;
}

bool CDiaAdjustmentSetup::CheckUsblSlots()
{
    std::vector<std::string> systems;
    const int count = CollectEmptyUsblSlots(systems);
    if (count == 0)
        return true;
    // Three empty slots on systems A and B give the lines "System 'A'." and "System 'B'.",
    // followed by "3 slots are empty." and the question.
    std::string text;
    for (const std::string& name : systems)
        text += Format(kSlotSystem, name);
    if (count == 1)
        text += kOneSlotEmpty;
    else
    {
        text += Format(kSlotsEmpty, std::to_string(count));
    }
    return MessageBox(text.c_str(), kSetupCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CDiaAdjustmentSetup::Validate()
{
    // The first step that fails or is declined ends the validation. The flags are updated first
    // because step 4 compares them with the document's.
    CAdjDefList& list = m_copies.computations;
    // 1. Heights and accurate flags of every computation.
    list.UpdateObsFlags(&m_copies.objects, &m_copies.nodes);
    // 2. Triggering systems.
    for (int i = 0; i < list.GetCount(); ++i)
        if (!HasUsableTriggerSystem(*list.GetAt(i)))
        {
            MessageBox(Format(kNoTrigger, NameOf(*list.GetAt(i))).c_str(), kSetupCaption, MB_OK);
            return false;
        }
    // 3. Heights the computations cannot solve well.
    const uint32_t suppressed = m_host.SuppressionFlags();
    // The check is left out only if both flags are set: with 0x10 alone the masked value differs
    // from 0x30, and the host is still asked.
    if ((suppressed & (kSuppressMissingHeight | kSuppressHeightConflict)) !=
        (kSuppressMissingHeight | kSuppressHeightConflict))
        for (int i = 0; i < list.GetCount(); ++i)
        {
            std::string text;
            uint32_t flags = 0;
            m_host.CheckComputationHeights(*list.GetAt(i), m_copies, text, flags);
            // The host reports a finding through nonzero flags; the text is shown only then, and
            // anything but OK stops here.
            if (flags != 0 &&
                MessageBox(text.c_str(), kSetupCaption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SYSTEMMODAL) != IDOK)
                return false;
        }
    // 4. Accurate heights.
    if (!(suppressed & kSuppressAccurate))
        for (int i = 0; i < list.GetCount(); ++i)
            if (!CheckAccurateHeight(*list.GetAt(i)))
                return false;
    // 5. USBL slots.
    if (!CheckUsblSlots())
        return false;
    // 6. Tide strategies.
    m_host.RepairTideSettings(m_copies);
    // 7. Refraction of the selected sounding system.
    if (SelectedIsSystemOfTypes({1, 20, 26, 29, 35, 45}))
    {
        // FindItem cannot return null here, because SelectedIsSystemOfTypes has just found the
        // same item and its record.
        const auto* system = static_cast<const sSysDef*>(m_tree->Data().FindItem(m_tree->SelectedItem())->record);
        if (!m_host.CheckRefraction(m_copies.esDtm, system->id))
            return false;
    }
    // 8. Pressure to depth.
    return m_host.CheckPressureToDepth(m_copies.objects);
}

int CDiaAdjustmentSetup::UpdateEsDtmDefs(const CEsDtmDefList* definitions)
{
    if (!definitions)
        return 0;
    // The working copy is replaced first and the page shown again afterwards, so that a selected
    // system of these types displays the new values. Other selections need no refresh.
    m_copies.esDtm.Assign(definitions);
    if (SelectedIsSystemOfTypes({1, 20, 26, 29, 35, 45}))
        ShowItemPage(m_tree->SelectedItem());
    return 1;
}

int CDiaAdjustmentSetup::UpdateSnippetSettings(const CSnippetSettingsArray* snippets)
{
    if (!snippets)
        return 0;
    m_copies.snippets.Copy(*snippets);
    // Follows UpdateEsDtmDefs, with the system types whose pages are refreshed for snippets.
    if (SelectedIsSystemOfTypes({25, 27}))
        ShowItemPage(m_tree->SelectedItem());
    return 1;
}

int CDiaAdjustmentSetup::OnShortcutItem(int group, int item)
{
    const int id = m_bar->GetItemId(group, item);
    if (id == 0)
        return 0;
    int filter = id;
    // After a command the tree keeps its present view, extended by the overview and the newest
    // computation bits, so that a new or copied computation can be shown.
    const int commandFilter = m_tree->Data().ViewFilter() | kViewOverview | kViewNewestComputation;
    if (m_bar->GetGroupId(group) == kGroupComputations)
    {
        if (id & kItemNew)
            NewComputation();
        else if (id & kItemCopy)
            CopyComputation();
        else if (id & kItemRemove)
            RemoveComputation();
        // Also applies if the user declined the question: the tree is refilled in any case.
        filter = commandFilter;
    }
    if (!m_initialised)
        return 1;
    // Fill signals the new selection and thereby replaces the page, so the kind of the open page
    // has to be saved before.
    m_property->SaveActivePageKind();
    m_tree->Fill(filter);
    // Set here too, because ShowItemPage does not run when the filled tree has no selection.
    m_property->SetViewFilter(m_tree->Data().ViewFilter());
    return 1;
}

int CDiaAdjustmentSetup::OnShortcutGroup(int group)
{
    const int id = m_bar->GetGroupId(group);
    if (id == 0)
        return 0;
    // Opening the commands changes the view at once, so that a computation is at hand for them.
    // Opening "Shortcuts" leaves the tree alone until one of its items is chosen.
    if (id == kGroupComputations && m_initialised)
    {
        m_property->SaveActivePageKind();
        m_tree->Fill(kViewOverview | kViewFirstComputation);
        m_property->SetViewFilter(m_tree->Data().ViewFilter());
    }
    return 1;
}

void CDiaAdjustmentSetup::ShowItemPage(int item)
{
    const TreeItem* data = m_tree->Data().FindItem(item);
    // An item without a record has no page of its own, and the former page stays.
    if (!data || !data->record)
        return;
    // Saved first, while the page of the former item is still open.
    m_property->SaveActivePageKind();
    m_property->SetSelectedItemKind(data->kind);
    // The pages an item gets depend on the view the tree shows.
    m_property->SetViewFilter(m_tree->Data().ViewFilter());
    m_property->ShowItemPage(data);
}

void CDiaAdjustmentSetup::OnStateClicked(int item)
{
    // Switching a state can change which position filters are needed, so they are synchronised
    // before the page is built from them.
    m_copies.computations.SyncFilterDefs(&m_copies.positionFilters, &m_copies.objects, &m_copies.nodes);
    ShowItemPage(item);
    UpdateButtons(1);
}

void CDiaAdjustmentSetup::SyncObjectSources(CAdjustDef* computation)
{
    for (sObjDef* object : m_copies.objects)
    {
        if (!is_rigid_body_object(object))
            continue;
        // With a computation given, only objects that it uses and that are not linked from another
        // object are handled; null takes every rigid body.
        if (computation &&
            (!computation->UsesObject(object->id, &m_copies.nodes, FALSE) ||
             computation->ObjectLinkedFrom(object->id, &m_copies.objects, &m_copies.nodes, m_copies.header)))
            continue;
        CObjectEntry entry(object, m_host.ComputeAttitudeLevel() >= 1);
        entry.UpdateSources(computation, nullptr, nullptr, &m_copies.computations, &m_copies.systems,
                            &m_copies.observations, &m_copies.nodes, &m_copies.objects, m_copies.header, FALSE);
        entry.WriteBack();
    }
}

void CDiaAdjustmentSetup::OnDestroy()
{
    // The closing buttons and the destructor all end up here; the flag makes sure that only the
    // first call saves anything.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // A dialog that never finished its start-up has no settled layout or selection, so the stored
    // values are left as they are.
    if (m_initialised)
    {
        m_tree->SaveSelection();
        m_property->SaveActivePageKind();
        GetSettings()->SaveDialog(this, m_bar, CString());
    }
    m_property->RemoveContent();
}

void CDiaAdjustmentSetup::resizeEvent(QResizeEvent* event)
{
    CQSplitDialog::resizeEvent(event);
    LayoutButtons();
    // A resize can arrive before all child widgets have been created; LayoutButtons checks m_ok
    // for the same reason.
    if (m_property)
        m_property->OnContentResized();
}

void CDiaAdjustmentSetup::LayoutButtons()
{
    if (!m_ok)
        return;
    // At 860 by 560 the buttons start at x = 580, 668 and 756 and at y = 560 - 26 - 7 = 527, which
    // is within the bottom margin of 40 kept free of panes.
    const int w = 80, h = 26, gap = 8, bottom = height() - h - 7;
    m_ok->setGeometry(width() - 3 * (w + gap) - 16, bottom, w, h);
    m_apply->setGeometry(width() - 2 * (w + gap) - 16, bottom, w, h);
    m_cancel->setGeometry(width() - (w + gap) - 16, bottom, w, h);
}

} // namespace Rux::ComputationSetup
