/*
 * Runs the echosounder settings dialog: a shortcut bar picks either a sounder, whose property
 * pages come from the page factory, or a command on the velocity profiles. Pages and commands edit
 * m_working, a copy of the host's settings, and report changes as flags through SetModified.
 * ApplyEsSettings uses those flags to decide what goes to the host. Monitor settings and update
 * switches bypass this and reach the host at once. OnInitDialog has to run before bar items
 * respond, and OnDestroy, reached from OK, Cancel and the destructor, does its closing work once.
 */
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"

#include "Core/setup/echosounder/LoggerConfig.h"
#include "Core/setup/echosounder/ProfileExportChoices.h"
#include "Core/setup/echosounder/ui/DiaExportSVP.h"
#include "Core/setup/echosounder/ui/DiaRemoveSVP.h"
#include "Core/setup/echosounder/ui/PageEchoSounderBackScatterSettings.h"
#include "Core/setup/echosounder/ui/PageEchoSounderControl.h"
#include "Core/setup/echosounder/ui/PageEchoSounderQuickBlocking.h"
#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/svp/ui/DiaImportSvp.h"
#include "libraries/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/base/ResourceBitmaps.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Rux::Echosounder::ui
{
namespace
{
// The constructor reads the remembered tab and folder from this section and OnDestroy writes them
// back. Both must open the registry with the same section and numbers, or the values are not found
// again.
constexpr const char* kApplicationSection = "Controller";
// Bar items name their picture by a number in these lists, so the order here belongs to the image
// numbers given out by BuildSystemItems and BuildProfileCommands.
const std::vector<RegisteredIcons> kSystemIcons{7151, 7131, 7148, 7132};
const std::vector<RegisteredIcons> kCommandIcons{1003, 7110, 7019, 7073, 10101, 7142, 1002};

// A folder of the current project (0: the project folder); empty without a project.
std::string ProjectFolder(DWORD kind)
{
    // Callers must expect an empty string and test for it before they join a file name to the
    // folder.
    const std::shared_ptr<Rux::IProjectFolders> folders = Rux::GetProjectFolders();
    if (!folders)
        return {};
    return (kind == 0 ? folders->GetProjectFolder() : folders->GetFolder(kind, false)).GetString();
}

bool IsFolder(const std::string& path)
{
    // The overload with an error code returns false for a missing or unreachable path, where the
    // other one would throw.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}
} // namespace

CEchosounderPageFactory& CEchosounderPageFactory::Instance()
{
    // The lambda registers the built-in pages before the static object exists for anyone, so no
    // caller meets a half-filled factory. The language runs this initialisation once, even with
    // several threads.
    static CEchosounderPageFactory factory = [] {
        CEchosounderPageFactory f;
        f.RegisterBuiltIn();
        return f;
    }();
    return factory;
}

void CEchosounderPageFactory::RegisterBuiltIn()
{
    // Each maker assigns the inputs before OnInitDialog, because the page fills itself from them
    // there. The inputs struct itself is a local of ShowSystemPages, so a page must take over the
    // pointers and not keep a reference to the struct.
    Register(ePage::QuickBlocking, [](const sPageInputs& in, QWidget* parent) -> QWidget* {
        auto* page = new CPageEchoSounderQuickBlocking(parent);
        page->system = in.system;
        page->definitions = in.esDtm;
        page->host = in.host;
        page->OnInitDialog();
        return page;
    });
    Register(ePage::Processing, [](const sPageInputs& in, QWidget* parent) -> QWidget* {
        auto* page = new CPageEchoSounderSettings(parent);
        page->host = in.host;
        // The context is a callable, not a value, and is set before SetEchoSounder so that it is
        // in place when the page gets its system.
        page->context = in.processing;
        page->SetEchoSounder(in.system, in.esDtm);
        page->OnInitDialog();
        return page;
    });
    Register(ePage::Backscatter, [](const sPageInputs& in, QWidget* parent) -> QWidget* {
        auto* page = new PageEchoSounderBackScatterSettings(parent);
        page->system = in.system;
        page->definitions = in.esDtm;
        page->host = in.host;
        page->OnInitDialog();
        return page;
    });
    Register(ePage::DeviceControl, [](const sPageInputs& in, QWidget* parent) -> QWidget* {
        auto* page = new CPageEchoSounderControl(parent);
        page->system = in.system;
        page->device = in.device;
        page->editLog = in.editLog;
        page->host = in.host;
        page->OnInitDialog();
        return page;
    });
}

QWidget* CEchosounderPageFactory::Make(ePage page, const sPageInputs& inputs, QWidget* parent) const
{
    auto it = m_makers.find(page);
    // A page without a maker gives null, and ShowSystemPages then leaves out that tab.
    return it == m_makers.end() ? nullptr : it->second(inputs, parent);
}

const char* CEchosounderPageFactory::Title(ePage page)
{
    return PageTitle(page);
}

CDiaEchoSounderSettings::CDiaEchoSounderSettings(IEchosounderSettingsHost& host, QWidget* parent)
    : CQSplitDialog(IDD, 2, 1, nullptr, parent), m_host(host)
{
    setWindowTitle(QStringLiteral("Echosounder / Multibeam Settings"));
    {
        CRUXRegistry registry(kApplicationSection, 2, 1);
        registry.GetInt(kActiveTabValue, m_activeTab, 0);
        CString folder;
        registry.GetString(kImportFolderValue, folder, "");
        m_lastImportFolder = folder.GetString();
    }
    m_systemImagesLarge = CRuxResourceBitmaps::CreateImageList(kSystemIcons, ButtonSize32, ImageListNormal, Palette0);
    m_systemImagesSmall = CRuxResourceBitmaps::CreateImageList(kSystemIcons, ButtonSize16, ImageListNormal, Palette0);
    m_commandImages = CRuxResourceBitmaps::CreateImageList(kCommandIcons, ButtonSize16, ImageListNormal, Palette0);
    // Everything edited in the dialog happens on this copy, so Cancel can drop it without touching
    // the host's settings.
    m_working = m_host.Copies();

    m_bar = new CShortcutBarCtrl(this);
    m_bar->setObjectName(QString::number(IDC_BAR));
    m_bar->setGeometry(0, 0, 150, 300);
    m_property = new CPropertyCtrl(this);
    m_property->setObjectName(QString::number(IDC_PROPERTY));
    m_property->setGeometry(0, 0, 450, 300);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    m_apply->setObjectName(QString::number(IDC_APPLY));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_help = new QPushButton(QStringLiteral("Help"), this);
    m_help->setObjectName(QString::number(IDC_HELP));
    // The program has no help to open yet; a button that does nothing stays greyed.
    m_help->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    // Passing false makes the call depend on the state of the Apply button, the same way OK does.
    connect(m_apply, &QPushButton::clicked, this, [this]() { ApplyEsSettings(false); });
    connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
    connect(m_bar, &CShortcutBarCtrl::itemSelected, this, [this](int g, int i) { OnShortcutItem(g, i); });
    connect(m_bar, &CShortcutBarCtrl::groupOpened, this, [this](int g) { OnShortcutGroup(g); });
    // The size is set after the controls exist, because resizeEvent uses m_property and the
    // buttons.
    resize(760, 520);
}

CDiaEchoSounderSettings::~CDiaEchoSounderSettings()
{
    // Covers a dialog that is deleted without OK or Cancel; after either of them this call returns
    // at once. It can call the host, so the host must outlive the dialog.
    OnDestroy();
    CRuxResourceBitmaps::FreeImageList(m_systemImagesLarge);
    CRuxResourceBitmaps::FreeImageList(m_systemImagesSmall);
    CRuxResourceBitmaps::FreeImageList(m_commandImages);
}

bool CDiaEchoSounderSettings::OnInitDialog()
{
    InitDialog(0, 0);
    // Filling the bar can open a group and show pages, and showing pages overwrites m_activeTab
    // through RememberActiveTab. The value from the registry is therefore held here and put back
    // just before the final selection.
    const int rememberedTab = m_activeTab;
    BuildShortcutBar(true);
    CDialogSettings* s = GetSettings();
    s->GetPaneSettings(0)->node = CreatePane(1, nullptr, 0);
    s->GetPaneSettings(1)->node = CreatePane(0, s->GetPaneNode(0), 1);
    s->GetPaneSettings(2)->node = CreatePane(1, s->GetPaneNode(0), 2);
    AttachControl(s->GetPaneSettings(1), m_bar);
    AttachControl(s->GetPaneSettings(2), m_property);
    RecalcLayout();
    SetTopMargin(10);
    SetBottomMargin(40);
    s->RestoreDialog(this, m_bar, CString());
    const int group = m_bar->FindGroupById(m_initialGroup);
    const int item = m_bar->GetSelectedItem();
    m_activeTab = rememberedTab;
    // An initial group that is not in the bar falls back to the first one; the selected item is
    // kept.
    m_bar->SelectItem(group < 0 ? 0 : group, item);
    // Changes reported while the pages were being filled are no edits, so they are cleared and the
    // dialog opens with Apply greyed.
    SetModified(0, false);
    LayoutButtons();
    // Set last: until now OnShortcutItem ignores selections, so that building the bar starts no
    // command. OnShortcutGroup has no such guard and can show a page earlier.
    m_initialised = true;
    return true;
}

void CDiaEchoSounderSettings::BuildShortcutBar(bool selectFirst)
{
    const int echosounders =
        m_bar->AddGroup("Echosounders", m_systemImagesSmall, m_systemImagesLarge, CBarGroup::StyleSelectFrame);
    m_bar->SetGroupId(echosounders, kGroupEchosounders);
    const int profiles = m_bar->AddGroup("Velocity Profile", m_commandImages, m_commandImages, 0);
    m_bar->SetGroupId(profiles, kGroupVelocityProfile);
    // The system id serves as the item id. OnShortcutItem and OnShortcutGroup treat 0 as no item.
    for (const sSystemItem& item : BuildSystemItems(m_host.Systems()))
        m_bar->GetGroup(echosounders)->InsertItem(-1, item.name.c_str(), item.image, item.systemId, 0);
    for (const sCommandItem& item :
         BuildProfileCommands(m_host.Systems(), IsFolder(m_host.MonitorSettings().folder), m_host.RunMode() == 2))
    {
        CBarGroup* g = m_bar->GetGroup(profiles);
        const int at = g->InsertItem(-1, item.caption.c_str(), item.image, item.id, 0);
        // The position returned by InsertItem is needed because the dimmed flag is set on the item
        // after it has been inserted.
        g->m_items[size_t(at)].m_bDimmed = item.dimmed ? 1 : 0;
    }
    if (selectFirst)
        m_bar->SelectItem(0, 0);
}

void CDiaEchoSounderSettings::RebuildShortcutBar()
{
    // The icon size and the selection are read first, since RemoveAllGroups discards them. The
    // selection comes back by position, not by id.
    const bool small = m_bar->IsSmallIcons(-1);
    const int group = m_bar->GetOpenGroup();
    const int item = m_bar->GetSelectedItem();
    // Restoring the open group must not start the command of its item.
    m_rebuilding = true;
    m_bar->RemoveAllGroups();
    BuildShortcutBar(false);
    m_bar->SetSmallIcons(small, -1);
    m_bar->SelectItem(group, item);
    m_rebuilding = false;
}

int CDiaEchoSounderSettings::OpenGroupId() const
{
    return m_bar->GetGroupId(m_bar->GetOpenGroup());
}

CEmbeddedPropertySheet* CDiaEchoSounderSettings::Sheet() const
{
    // Null when the pane is empty or holds the velocity profile page, so callers have to test the
    // result.
    return qobject_cast<CEmbeddedPropertySheet*>(m_property->GetContent());
}

Svp::ui::CPropertyPageSvp* CDiaEchoSounderSettings::ProfilePage() const
{
    return qobject_cast<Svp::ui::CPropertyPageSvp*>(m_property->GetContent());
}

void CDiaEchoSounderSettings::RememberActiveTab()
{
    // Without a sheet the old value stays. A visit to the velocity profile page therefore does not
    // lose the tab last used on a sounder.
    if (CEmbeddedPropertySheet* sheet = Sheet())
        m_activeTab = sheet->GetActiveIndex();
}

bool CDiaEchoSounderSettings::ShowSystemPages(int systemId)
{
    // Must come before RemoveContent, which takes away the sheet that knows the active tab.
    RememberActiveTab();
    m_property->RemoveContent();
    const sSysDef* system = m_host.Systems().FindById(systemId);
    if (!system)
        return true;
    auto* sheet = new CEmbeddedPropertySheet(m_property);
    // Points into m_working.devices, so a change to the number of entries can leave the page with
    // a stale pointer. SetDeviceControl rebuilds the pages in that case. Null means the system has
    // no device entry, and PagesOfSystem is told so.
    sDeviceControlEntry* device = m_working.devices.FindDevice(systemId);
    // The struct is filled by position, so the order must follow its fields. The two lambdas fetch
    // their context when a page asks, and the first keeps the system pointer, which must stay
    // valid as long as the pages are shown.
    const sPageInputs inputs{system,
                             &m_working.esDtm,
                             &m_working.snippets,
                             device,
                             &m_editLog,
                             this,
                             [this, system] { return m_host.ProcessingContext(*system); },
                             [this] { return m_host.SidescanContext(); }};
    for (ePage page : PagesOfSystem(system->type, device != nullptr))
        if (QWidget* w = CEchosounderPageFactory::Instance().Make(page, inputs, sheet))
            sheet->AddPage(w, CEchosounderPageFactory::Title(page));
    // Another system can have fewer pages. With tab 3 remembered and two pages here, the sheet
    // keeps its own default tab.
    if (m_activeTab >= 0 && m_activeTab < sheet->GetPageCount())
        sheet->setCurrentIndex(m_activeTab);
    m_property->SetContent(sheet);
    m_property->RecalcLayout();
    return true;
}

bool CDiaEchoSounderSettings::ShowVelocityProfilePage()
{
    RememberActiveTab();
    m_property->RemoveContent();
    auto* page = new Svp::ui::CPropertyPageSvp(this, m_property);
    page->SetTransform(m_host.PositionTransform());
    // The page edits the working profiles through this pointer. The quantity is a member of the
    // dialog, so the choice survives when the page is built anew after a command.
    page->SetProfiles(&m_working.profiles, &m_profileQuantity);
    page->OnInitDialog();
    m_property->SetContent(page);
    m_property->RecalcLayout();
    return true;
}

int CDiaEchoSounderSettings::OnShortcutGroup(int group)
{
    const int id = m_bar->GetGroupId(group);
    if (id == kGroupEchosounders)
    {
        // Group 0 is the echosounder group because BuildShortcutBar adds it first.
        const CBarGroup* g = m_bar->GetGroup(0);
        const int systemId = g ? m_bar->GetItemId(0, g->m_nSelectedItem) : 0;
        if (systemId != 0)
            ShowSystemPages(systemId);
        else
            m_property->RemoveContent();
    }
    else if (id == kGroupVelocityProfile)
        ShowVelocityProfilePage();
    else
        return 0;
    return 1;
}

int CDiaEchoSounderSettings::OnShortcutItem(int group, int item)
{
    if (!m_initialised)
        return 0;
    const int id = m_bar->GetItemId(group, item);
    if (id == 0)
        return 0;
    const int groupId = m_bar->GetGroupId(group);
    if (groupId == kGroupEchosounders)
        ShowSystemPages(id);
    else if (groupId == kGroupVelocityProfile && !m_rebuilding)
    {
        // Says whether the profile page is built anew after the command. Commands that change no
        // profile, were cancelled or finish later set it to false.
        bool rebuild = true;
        switch (id)
        {
        case ProfileCommand::Manual: AddManualProfile(); break;
        case ProfileCommand::Remove: rebuild = RemoveProfiles(); break;
        case ProfileCommand::Export:
            // ExportProfiles returns false to go back to its options, for example when the file
            // dialog was cancelled, and true when it has finished or the options were cancelled.
            while (!ExportProfiles())
            {}
            rebuild = false;
            break;
        case ProfileCommand::Import: rebuild = ImportProfiles(); break;
        case ProfileCommand::Monitor:
            // The commands on offer depend on whether the monitor folder exists, so a new setup
            // rebuilds the bar as well. The page has been shown by then, hence the early return.
            if (SetUpMonitor())
            {
                ShowVelocityProfilePage();
                RebuildShortcutBar();
                return 1;
            }
            break;
        case ProfileCommand::MonitorOptions:
            ShowUpdateMenu(true);
            rebuild = false;
            break;
        case ProfileCommand::Logger:
            ConnectToLogger();
            rebuild = false; // the page follows when the tool has ended
            break;
        default:
            if (id > ProfileCommand::SystemBase)
            {
                // Items above SystemBase stand for one system each: the id is SystemBase plus the
                // system id, and the subtraction gets the system id back.
                m_updateMenuSystem = id - ProfileCommand::SystemBase;
                ShowUpdateMenu(false);
                rebuild = false;
            }
            break;
        }
        if (rebuild)
            ShowVelocityProfilePage();
    }
    return 1;
}

void CDiaEchoSounderSettings::AddManualProfile()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count();
    // The second argument is false when the clock stands at or before its epoch, so that
    // MakeManualProfile knows the time is not usable.
    Svp::CVelocityProfile profile = MakeManualProfile(seconds, seconds > 0, m_host.CurrentPosition());
    m_working.profiles.AddProfile(profile, true);
    SetModified(kChangedProfiles, true);
}

bool CDiaEchoSounderSettings::RemoveProfiles()
{
    CDiaRemoveSVP dialog(this);
    dialog.OnInitDialog();
    if (runModal(dialog) != ::QDialog::Accepted)
        return false;
    // The qualifier reaches the free function; without it the name would find this method.
    Echosounder::RemoveProfiles(m_working.profiles, dialog.choice);
    SetModified(kChangedProfiles, true);
    return true;
}

namespace
{
Svp::ui::sSvpImportSettings ImportSettingsOfMonitor(const App::sSvpMonitorSettings& m)
{
    // Counterpart of MonitorOfImportSettings. SetUpMonitor passes the monitor record through both,
    // so a field added to one has to be added to the other, or accepting the dialog resets it to
    // its default.
    Svp::ui::sSvpImportSettings s;
    s.applyPressureOffset = m.applyPressureOffset != 0;
    s.depthInterval = m.depthInterval;
    s.useDepthInterval = m.useDepthInterval != 0;
    s.convertPressureToDepth = m.convertPressureToDepth != 0;
    s.recalculateDensity = m.recalculateDensity != 0;
    s.rejectDuplicateDepths = m.rejectDuplicateDepths != 0;
    s.filterCast = m.enableCastFilter != 0;
    s.cast = m.castFilter;
    s.pressureOffset = m.pressureOffset;
    s.format = m.format;
    s.autoUpdate = m.autoUpdate != 0;
    s.informAfterUpdate = m.informUser != 0;
    s.userFormat = m.userFormat;
    s.folder = m.folder;
    return s;
}

App::sSvpMonitorSettings MonitorOfImportSettings(const Svp::ui::sSvpImportSettings& s)
{
    App::sSvpMonitorSettings m;
    m.applyPressureOffset = s.applyPressureOffset;
    m.depthInterval = s.depthInterval;
    m.useDepthInterval = s.useDepthInterval;
    m.convertPressureToDepth = s.convertPressureToDepth;
    m.recalculateDensity = s.recalculateDensity;
    m.rejectDuplicateDepths = s.rejectDuplicateDepths;
    m.enableCastFilter = s.filterCast;
    m.castFilter = s.cast;
    m.pressureOffset = s.pressureOffset;
    m.format = s.format;
    m.autoUpdate = s.autoUpdate;
    m.informUser = s.informAfterUpdate;
    m.userFormat = s.userFormat;
    m.folder = s.folder;
    return m;
}
} // namespace

bool CDiaEchoSounderSettings::LoggerRunning() const
{
    return m_logger && m_logger->state() != QProcess::NotRunning;
}

bool CDiaEchoSounderSettings::ConnectToLogger()
{
    // A running logger blocks a second start, which also protects the process object deleted
    // further down.
    if (LoggerRunning())
        return false;
    // Only the configured program of the installation is started, with an
    // argument vector: never a name looked up in the current folder or a shell.
    const std::string program = m_host.LoggerProgram();
    std::error_code ec;
    if (program.empty() || !std::filesystem::is_regular_file(program, ec))
    {
        CString text;
        text.Format("Can not launch the Sound Velocity Profile logger program.\nThe File \"%s\" was not found in "
                    "the Dorvu Program Folder.",
                    std::filesystem::path(program).filename().string().c_str());
        AfxMessageBox(text.GetString(), MB_OK | MB_ICONERROR); // 5141
        return false;
    }
    m_loggerFolder = ProjectFolder(kProjectFolderLogFiles);
    std::filesystem::create_directories(m_loggerFolder, ec);
    // The file clock's resolution: a file the tool writes in its first
    // moment is not taken for an older one.
    m_loggerStart = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    // OnLoggerFinished runs from a signal of this object and leaves it in place, so the ended
    // process of an earlier run is removed here. Deleting null on the first run does nothing.
    delete m_logger;
    m_logger = new QProcess(this);
    m_logger->setProgram(QString::fromStdString(program));
    // The folder travels as one argument, so spaces in the path need no quoting.
    m_logger->setArguments({QString::fromStdString(m_loggerFolder)});
    connect(m_logger, &QProcess::finished, this, [this]() { OnLoggerFinished(); });
    m_logger->start();
    // Waits up to five seconds. A process that never started sends no finished signal, so the
    // dialog must not be disabled before this point: nothing would enable it again. The pointer is
    // set to null so that LoggerRunning and OnDestroy see no process.
    if (!m_logger->waitForStarted(5000))
    {
        delete m_logger;
        m_logger = nullptr;
        AfxMessageBox("Launching the logger program failed due to unknown reason.", MB_OK | MB_ICONERROR); // 5142
        return false;
    }
    if (QWidget* main = parentWidget())
        main->showMinimized();
    setEnabled(false);
    return true;
}

int CDiaEchoSounderSettings::OnLoggerFinished()
{
    if (QWidget* main = parentWidget())
        main->showNormal();
    int added = 0;
    // The start time was taken before the launch, less one second, so older files in the log
    // folder are left alone.
    const std::vector<std::string> files = FilesChangedSince(m_loggerFolder, m_loggerStart);
    if (!files.empty())
    {
        const sLoggerConfig config = ReadLoggerConfig(m_host.LoggerConfiguration());
        const std::string first = std::filesystem::path(files.front()).parent_path().string();
        const std::string preview = config.fileName.empty() ? std::string() : first + "/" + config.fileName;
        Svp::ui::CDiaImportSvp dialog(first, Svp::ui::sSvpImportSettings(), preview, 0.0, 0, this, 0);
        if (runModal(dialog) == ::QDialog::Accepted)
        {
            // The settings chosen once in the dialog apply to all the files found. The preview
            // merely shows the file named in the logger's configuration, if it names one.
            added = ImportLoggerFiles(m_working.profiles, files, config.formatId, dialog.Settings(),
                                      m_host.CurrentPosition());
            if (added > 0)
            {
                SetModified(kChangedProfiles, true);
                if (OpenGroupId() == kGroupVelocityProfile)
                    ShowVelocityProfilePage();
            }
        }
    }
    // Reached on each way through, also without new files or after a cancelled import, because
    // ConnectToLogger disabled the dialog.
    setEnabled(true);
    setFocus();
    return added;
}

bool CDiaEchoSounderSettings::ImportProfiles()
{
    if (!IsFolder(m_lastImportFolder))
        m_lastImportFolder = ProjectFolder(kProjectFolderLogFiles);
    App::sSvpSettingsBlock svp = m_host.SvpSettings();
    Svp::ui::sSvpImportSettings settings;
    settings.format = svp.readMode;
    const sHostPosition position = m_host.CurrentPosition();
    Svp::ui::CDiaImportSvp dialog(m_lastImportFolder, settings, std::string(), position.latitude, 0, nullptr, 0);
    if (runModal(dialog) != ::QDialog::Accepted)
        return false;
    m_lastImportFolder = dialog.Folder();
    svp.readMode = dialog.CurrentFormat();
    // The chosen format goes to the host at once as a preference, while the profile itself waits
    // in the working copy for Apply.
    m_host.SetSvpSettings(svp);
    Svp::CVelocityProfile profile = dialog.GetProfile();
    PlaceImportedProfile(profile, position);
    // The existing profiles are passed in here, so this has to happen before AddProfile puts the
    // new one among them.
    SetProfileAuxValues(profile, m_working.profiles);
    profile.SortByColumn(1);
    m_working.profiles.AddProfile(profile, true);
    SetModified(kChangedProfiles, true);
    return true;
}

bool CDiaEchoSounderSettings::SetUpMonitor()
{
    const App::sSvpMonitorSettings monitor = m_host.MonitorSettings();
    // A monitor folder that no longer exists is replaced by the project folder as the starting
    // point.
    const std::string folder = IsFolder(monitor.folder) ? monitor.folder : ProjectFolder(0);
    Svp::ui::CDiaImportSvp dialog(folder, ImportSettingsOfMonitor(monitor), std::string(),
                                  m_host.CurrentPosition().latitude, 0, this, 1);
    if (runModal(dialog) != ::QDialog::Accepted)
        return false;
    Svp::ui::sSvpImportSettings chosen = dialog.Settings();
    chosen.folder = dialog.Folder();
    // The monitor settings go straight to the host and are not part of m_working, so a later
    // Cancel does not take them back.
    m_host.SetMonitorSettings(MonitorOfImportSettings(chosen));
    SetModified(kChangedProfiles, true);
    return true;
}

void CDiaEchoSounderSettings::ShowUpdateMenu(bool monitorMode)
{
    // Remembered for OnUpdateMenuCommand, which has to know whether the switches belong to the
    // monitor record or to the record of the logger systems.
    m_updateMenuMode = monitorMode;
    bool autoUpdate = false, inform = false;
    if (monitorMode)
    {
        const App::sSvpMonitorSettings m = m_host.MonitorSettings();
        autoUpdate = m.autoUpdate != 0, inform = m.informUser != 0;
    }
    else
    {
        const App::sSvpSettingsBlock svp = m_host.SvpSettings();
        autoUpdate = svp.autoUpdate != 0, inform = svp.informUser != 0;
    }
    QMenu menu(this);
    for (const sMenuEntry& e : UpdateMenuEntries(monitorMode, autoUpdate, inform))
    {
        if (e.id == 0)
        {
            menu.addSeparator();
            continue;
        }
        const char* text = e.id == kUpdateLastProfile   ? "Update Last Received Profile Now"
                           : e.id == kAutoUpdate        ? "Automatically Update Profile"
                           : e.id == kInformAfterUpdate ? "Inform After New Update"
                                                        : "Cancel";
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(e.id);
        action->setCheckable(e.id == kAutoUpdate || e.id == kInformAfterUpdate);
        action->setChecked(e.checked);
        action->setEnabled(e.enabled);
    }
    int chosen = 0;
    // A callback set from outside chooses in place of the popup, so the menu can be driven without
    // a mouse. A result of 0 means that nothing was chosen.
    if (runMenu)
        chosen = runMenu(menu);
    else if (QAction* action = menu.exec(QCursor::pos()))
        chosen = action->data().toInt();
    if (chosen != 0)
        OnUpdateMenuCommand(chosen);
}

void CDiaEchoSounderSettings::OnUpdateMenuCommand(int id)
{
    if (id == kUpdateLastProfile && !m_updateMenuMode)
    {
        App::sSvpSettingsBlock svp = m_host.SvpSettings();
        svp.systemId = m_updateMenuSystem;
        m_host.SetSvpSettings(svp);
        if (m_host.LoadLoggerSystemProfile(m_updateMenuSystem, m_working.profiles))
        {
            SetModified(kChangedProfiles, true);
            ShowVelocityProfilePage();
        }
        return;
    }
    // The Cancel entry has an id of its own and ends here without a change.
    if (id != kAutoUpdate && id != kInformAfterUpdate)
        return;
    // Written into the document's record at once: no Apply, and Cancel keeps it.
    if (m_updateMenuMode)
    {
        // The whole record is read, one switch is flipped and the record is written back, so its
        // other fields keep the host's current values.
        App::sSvpMonitorSettings m = m_host.MonitorSettings();
        (id == kAutoUpdate ? m.autoUpdate : m.informUser) ^= 1;
        m_host.SetMonitorSettings(m);
    }
    else
    {
        App::sSvpSettingsBlock svp = m_host.SvpSettings();
        (id == kAutoUpdate ? svp.autoUpdate : svp.informUser) ^= 1;
        m_host.SetSvpSettings(svp);
    }
}

bool CDiaEchoSounderSettings::ExportProfiles()
{
    CRUXRegistry registry(kStanagSection, kStanagProduct, kStanagComponent);
    sExportChoices choices = ReadExportChoices(registry);
    App::sSvpSettingsBlock svp = m_host.SvpSettings();
    CDiaExportSVP exportDialog(this);
    exportDialog.format = svp.further;
    exportDialog.range = RangeOfSwitches(choices.exportAll, choices.oneFile);
    exportDialog.OnInitDialog();
    if (runModal(exportDialog) != ::QDialog::Accepted)
        return true;
    svp.further = exportDialog.format;
    // Stored before the file dialog opens, so after a cancelled file name the options come back
    // with the format just chosen.
    m_host.SetSvpSettings(svp);
    SwitchesOfRange(exportDialog.range, choices.exportAll, choices.oneFile);
    const sExportFormat* format = FindExportFormat(svp.further);
    if (!format)
        return false;
    // The text may fill its field without a terminating zero, so strnlen bounds the length by the
    // size of the field.
    const std::string name = ExportFileName(std::string(svp.text, strnlen(svp.text, sizeof svp.text)), svp.further);
    const std::string folder = ProjectFolder(kProjectFolderExport);
    const std::string initial = folder.empty() ? name : folder + "/" + name;
    constexpr DWORD kKeepFolder = 0x8;
    CRUXFileDialog fileDialog(false, nullptr, initial.c_str(),
                              (choices.oneFile ? OFN_OVERWRITEPROMPT : 0) | OFN_HIDEREADONLY | kKeepFolder,
                              format->filter, this);
    if (!folder.empty())
        fileDialog.SetInitialFolder(folder.c_str());
    if (Rux::GetFileDialogService()->RunFileDialog(fileDialog) != IDOK)
        return false;
    const std::string path = fileDialog.GetPathName().GetString();
    // snprintf cuts a path that is too long for the field and still terminates it. The export
    // below uses the full path, not the stored text.
    std::snprintf(svp.text, sizeof svp.text, "%s", path.c_str());
    m_host.SetSvpSettings(svp);
    if (svp.further == 12)
    {
        CDiaStanagProperties stanag(this);
        stanag.metaData = choices.metaData;
        stanag.OnInitDialog();
        if (runModal(stanag) != ::QDialog::Accepted)
            return false;
        choices.metaData = stanag.metaData;
    }
    // Reached after the dialogs have been accepted. A retry before this point reads the earlier
    // range and metadata from the registry again.
    WriteExportChoices(registry, choices);
    // The job takes the two switches inverted. It works on the profiles in the dialog, so changes
    // that have not been applied yet are exported too.
    Svp::CProfileExport job(m_working.profiles, !choices.exportAll, !choices.oneFile, svp.further);
    job.SetMetaData(choices.metaData);
    const int written = job.Run(path);
    const std::string report = ExportReport(written, choices.oneFile != 0, choices.exportAll != 0, path);
    if (!report.empty())
        ::MessageBox(report.c_str(), "", MB_OK | MB_ICONINFORMATION);
    return true;
}

void CDiaEchoSounderSettings::SetModified(int flags, bool enableApply)
{
    // Zero flags mean that nothing is pending: the second argument is ignored and Apply is greyed.
    // Other flags add up until then, so a profile edit followed by a device edit leaves both bits
    // set.
    if (flags == 0)
    {
        m_pendingChanges = 0;
        m_apply->setEnabled(false);
        return;
    }
    m_pendingChanges |= flags;
    if (enableApply)
        m_apply->setEnabled(true);
}

void CDiaEchoSounderSettings::SvpPageChanged()
{
    SetModified(kChangedProfiles, true);
}

void CDiaEchoSounderSettings::SetDeviceControl(const CDeviceControlContainer& entries)
{
    // Compared before the assignment overwrites the old list. With equal counts the open page
    // keeps its entry; otherwise the pages are built again with a fresh pointer.
    const bool sameDevices = entries.entries.size() == m_working.devices.entries.size();
    // Assigned entry by entry, the device-control page's entry stays where it is.
    m_working.devices = entries;
    if (!sameDevices && OpenGroupId() == kGroupEchosounders)
        if (const int id = m_bar->GetItemId(m_bar->GetOpenGroup(), m_bar->GetSelectedItem()))
            ShowSystemPages(id);
}

void CDiaEchoSounderSettings::RefreshDeviceControlPage()
{
    // The committed values show at once; the grid stays read-only until
    // the device reports its new settings.
    RefreshControlPage(false);
    RefreshControlPage(true);
}

bool CDiaEchoSounderSettings::RefreshControlPage(bool lockOnly)
{
    if (OpenGroupId() != kGroupEchosounders)
        return false;
    CEmbeddedPropertySheet* sheet = Sheet();
    // The control page counts only while it is the tab in front. The result tells whether a page
    // was reached.
    auto* page = sheet ? dynamic_cast<CPageEchoSounderControl*>(sheet->currentWidget()) : nullptr;
    if (!page)
        return false;
    if (lockOnly)
        page->LockGrid();
    else
        page->Refresh();
    return true;
}

bool CDiaEchoSounderSettings::UpdateDeviceList(const CDeviceControlContainer& devices)
{
    MergeDeviceUpdate(m_working.devices, devices, m_editLog);
    return RefreshControlPage(false);
}

bool CDiaEchoSounderSettings::SetEsDtmDefs(const CEsDtmDefList* definitions)
{
    if (!definitions)
        return false;
    // Replaces the working definitions, including edits that were not applied. The pages are then
    // rebuilt, since they may still show or refer to the old ones. A false result after this point
    // means that nothing was redrawn, not that the list was refused.
    m_working.esDtm.Assign(definitions);
    if (OpenGroupId() != kGroupEchosounders)
        return false;
    const int id = m_bar->GetItemId(m_bar->GetOpenGroup(), m_bar->GetSelectedItem());
    return id != 0 && ShowSystemPages(id);
}

bool CDiaEchoSounderSettings::SetSnippetSettings(const CSnippetSettingsArray* snippets)
{
    if (!snippets)
        return false;
    m_working.snippets.Copy(*snippets);
    if (OpenGroupId() != kGroupEchosounders)
        return false;
    const int id = m_bar->GetItemId(m_bar->GetOpenGroup(), m_bar->GetSelectedItem());
    return id != 0 && ShowSystemPages(id);
}

bool CDiaEchoSounderSettings::SetVelocityProfiles(const Svp::CVelocityProfileWrapper* profiles)
{
    if (!profiles)
        return false;
    m_working.profiles = *profiles;
    // The new profiles are in place whatever this returns; the page is redrawn when its group is
    // open.
    return OpenGroupId() == kGroupVelocityProfile && ShowVelocityProfilePage();
}

void CDiaEchoSounderSettings::ApplyEsSettings(bool force)
{
    if (!force && !m_apply->isEnabled())
        return;
    if (m_pendingChanges & kChangedDeviceControl)
    {
        // The grid is locked before the values are sent. Then the device list is read back and the
        // edit log cleared, as its entries have been handed over.
        RefreshControlPage(true);
        m_host.ApplyDeviceControl(m_working.devices);
        m_host.ReadDeviceList(m_working.devices);
        m_editLog.clear();
    }
    if (m_pendingChanges & (kChangedSettings | kChangedProfiles))
    {
        // Zero tells the check that no sounder is selected, which is the case while the profile
        // group is open.
        const int selectedSystem =
            OpenGroupId() == kGroupEchosounders ? m_bar->GetItemId(m_bar->GetOpenGroup(), m_bar->GetSelectedItem()) : 0;
        if (!m_host.CheckProfiles(m_working.esDtm, selectedSystem, m_working.profiles,
                                  (m_pendingChanges & kChangedProfiles) != 0))
            return;
        m_host.ApplyEchosounderSettings(m_working);
    }
    SetModified(0, false);
}

void CDiaEchoSounderSettings::OnOK()
{
    ApplyEsSettings(false);
    OnDestroy();
    done(Accepted);
    // The call comes from a button's signal, so the deletion is left to the event loop instead of
    // happening while the button is still in use.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void CDiaEchoSounderSettings::OnCancel()
{
    OnDestroy();
    done(Rejected);
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void CDiaEchoSounderSettings::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as Cancel. The event is ignored because OnCancel ends the dialog
    // itself.
    event->ignore();
    OnCancel();
}

void CDiaEchoSounderSettings::OnDestroy()
{
    if (m_destroyed)
        return;
    // Set before the work begins, so a second call, such as the one from the destructor after OK,
    // finds nothing left to do.
    m_destroyed = true;
    // A logger still running is left to run; the dialog no longer waits for it.
    if (m_logger)
        m_logger->disconnect(this);
    CEmbeddedPropertySheet* sheet = m_property ? Sheet() : nullptr;
    // The tab is read before RemoveContent, which takes away the sheet.
    const int tab = sheet ? sheet->GetActiveIndex() : 0;
    // The pages close while the dialog is whole: a step still pending on
    // the quick blocking page reaches the document before it lets go.
    if (m_property)
        m_property->RemoveContent();
    {
        CRUXRegistry registry(kApplicationSection, 2, 1);
        registry.WriteInt(kActiveTabValue, tab);
        registry.WriteString(kImportFolderValue, CString(m_lastImportFolder.c_str()));
    }
    // Without OnInitDialog there is no restored layout, and saving would overwrite the remembered
    // one.
    if (m_initialised)
        GetSettings()->SaveDialog(this, m_bar, CString());
    m_host.DialogClosed();
}

void CDiaEchoSounderSettings::resizeEvent(QResizeEvent* event)
{
    CQSplitDialog::resizeEvent(event);
    LayoutButtons();
    m_property->RecalcLayout();
}

void CDiaEchoSounderSettings::LayoutButtons()
{
    if (!m_ok)
        return;
    // With a height of 520 the buttons start at 520 - 26 - 7 = 487. They take 33 pixels from the
    // lower edge and fit the bottom margin of 40 set in OnInitDialog. OK, Apply and Cancel start
    // at 8, 96 and 184.
    const int w = 80, h = 26, gap = 8, bottom = height() - h - 7;
    m_ok->setGeometry(gap, bottom, w, h);
    m_apply->setGeometry(gap * 2 + w, bottom, w, h);
    m_cancel->setGeometry(gap * 3 + w * 2, bottom, w, h);
    m_help->setGeometry(width() - w - gap - 16, bottom, w, h);
}
} // namespace Rux::Echosounder::ui
