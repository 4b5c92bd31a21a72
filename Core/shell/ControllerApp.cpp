#include "Core/shell/ControllerApp.h"
#include "Core/app/BatchRun.h"
#include "Core/app/CalibrationTools.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/OpenPass.h"
#include "Core/app/UnmadeSplitParts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DocumentTitle.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/RunState.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/SurveyTemplate.h"

#include "Core/app/BatchDatabases.h"
#include "Core/app/StartFiles.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentMessages.h"
#include "libraries/ui/base/MessageBoxCheck.h"

#include "Core/session/ProjectSettings.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/QLog.h"
#include "libraries/core/QLogFile.h"
#include "libraries/database/BatchList.h"
#include "libraries/database/CrsWktHook.h"
#include "libraries/canvas/qt/render_to_dc.h"
#include "libraries/cad/sd_file.h"
#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/ylm/ylm_loader.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/datum/ShiftGrids.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/transform/HeaderGeodeticChecks.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/util/CrashHandler.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/mfc/Exception.h"
#include "platform/suite/KeyHook.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/Job.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/FileOpen.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace Rux::Shell
{
namespace
{
constexpr int kProduct = 2;
constexpr int kComponent = 1;
// How long an exit that abandons the worker waits for the modules it kills.
constexpr int kChildrenEndMs = 2000;

std::string ProjectNameOf(const std::string& projectSettingsPath)
{
    if (projectSettingsPath.empty())
        return std::string();
    std::filesystem::path folder = std::filesystem::path(projectSettingsPath).parent_path();
    return folder.filename().string();
}
} // namespace

std::string UnsupportedModeText(const std::string& mode)
{
    std::string text(AppText::kUnsupportedMode);
    text.append("\n\nThe mode given is \"")
        .append(mode)
        .append("\"; the modes are Online, AutoStart, Process and Batch.");
    return text;
}

// "No database", with what a partial set of start arguments on the command
// line lacks: such a set is not used, so the database the operator named
// there is not the one looked for.
std::string NoDatabaseText(const std::vector<std::string>& argv)
{
    std::string text(AppText::kNoDatabase);
    const std::vector<std::string> missing = MissingStartArguments(argv);
    if (missing.empty())
        return text;
    text.append("\n\nThe command line lacks ");
    for (size_t i = 0; i < missing.size(); ++i)
        text.append(i == 0 ? "" : " and ").append(missing[i]);
    text.append(": without all three of --mode=, --database= and --project-settings= it is not used, and the "
                "environment's \"Mode\", \"Database\" and \"Project Settings\" name no database.");
    return text;
}

void ReportStartFailure(const std::string& reason)
{
    QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Fatal, AppText::kStartFailed, reason.c_str());
}

CControllerApp::CControllerApp() : m_doc(std::make_unique<App::CControllerDoc>())
{
    // The acquisition keeps its pace under load; the request may be refused
    // without privileges, which only costs priority.
    ::setpriority(PRIO_PROCESS, 0, -5);
    m_workerProc = DefaultWorkerProc();
    m_doc->Session().SetLineDatabaseReader(&m_lineReader);
    m_openServices = std::make_unique<App::CProgramOpenServices>(*m_doc);
    m_doc->Services().SetOpenServices(m_openServices.get());
    m_legacyDatum.Install(*m_doc, m_openServices.get());
    m_legacyDatum.UseSharedProjectSettings(true);
}

CControllerApp::~CControllerApp()
{
    EndWorkerThread();
}

void CControllerApp::ReadOptionFlagsAtStart()
{
    // A missing "AutoAddGenericLogger" is written back with its default, so
    // that the operator finds the value to change.
    int autoAdd = 1;
    if (!m_programRegistry->ReadInt("AutoAddGenericLogger", autoAdd))
    {
        autoAdd = 1;
        m_programRegistry->WriteInt("AutoAddGenericLogger", autoAdd);
    }
    m_options.autoAddGenericLogger = autoAdd;
}

bool CControllerApp::LockInstance()
{
    if (m_instanceLocked)
        return true;
    try
    {
        m_instanceMutex = std::make_unique<Rux::Win32::NamedMutex>(kClassName, false);
    }
    catch (const std::exception& e)
    {
        ReportStartFailure(e.what());
        return false;
    }
    // A second instance waits here, without a window, until the first ends
    // (its mutex released, or abandoned when it died); it says so, so that
    // nobody takes the wait for a hang.
    DWORD result = m_instanceMutex->Lock(0);
    if (result == WAIT_TIMEOUT)
    {
        QLog::LogEx(QLog::MaskConsole, QLog::Info, "%s", AppText::kWaitingForFirstInstance);
        // In slices, so that a close signal ends the wait (and the start)
        // instead of being kept for a start that goes on after it.
        constexpr DWORD kWaitSliceMs = 100;
        if (m_startWaits)
            m_startWaits(true);
        while (result == WAIT_TIMEOUT)
        {
            if (m_startEnded && m_startEnded())
            {
                QLog::LogEx(QLog::MaskConsole, QLog::Info, "%s", AppText::kWaitEnded);
                return false;
            }
            result = m_instanceMutex->Lock(m_startEnded ? kWaitSliceMs : INFINITE);
        }
        if (m_startWaits)
            m_startWaits(false);
    }
    m_instanceLocked = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0;
    return m_instanceLocked;
}

bool CControllerApp::InitInstance(const std::vector<std::string>& argv, IAppWindow* window)
{
    m_window = window;
    // What this start reads of the project is its own record.
    App::StartFiles().Clear();
    // Boxes that name no caption of their own carry the program's title.
    Rux::SetApplicationTitle(kApplicationName);
    m_programRegistry = std::make_unique<CRUXRegistry>(GetProgramName().GetString(), kProduct, kComponent);
    m_commonRegistry = std::make_unique<CRUXRegistry>(kProduct, kComponent);
    ReadOptionFlagsAtStart();

    // The project comes from the start arguments when they are complete, so
    // they are applied before the project's registry is named.
    ApplyStartArguments(argv);
    const sStartValues start = ReadStartEnvironment();
    const std::string projectKey = "Projects\\" + ProjectNameOf(start.projectSettings);
    m_projectRegistry = std::make_unique<CRUXRegistry>(projectKey.c_str(), "", kProduct, kComponent);

    // The debug log: its settings from the program's key, the computation and
    // node selection from the project's.
    QLogFile::InitFromSettings(m_projectRegistry.get(), m_programRegistry.get(), &CProjectSettings::Instance());

    int suppress = 0;
    if (!m_commonRegistry->ReadInt("Suppress Message Boxes", suppress))
    {
        bool older = false;
        if (m_programRegistry->ReadBool("Suppress message boxes", older))
        {
            m_programRegistry->DeleteValue("Suppress message boxes");
            suppress = older ? 1 : 0;
        }
    }
    m_options.suppressMessageBoxes = suppress;
    QLog::EnableMessageBoxes(suppress == 0);
    ControlUnitDLL();

    // A start value too long for the program ends the start before it is
    // used for anything.
    if (const std::string overlong = OverlongStartValue(start); !overlong.empty())
    {
        QLog::LogTextEx(QLog::MaskMessageBox, QLog::Fatal, overlong);
        return false;
    }
    // The mode first: a mistyped one is told before anything else is done
    // (before a second instance waits for the first, before any window).
    if (!start.database.empty() && ParseStartMode(start.mode) == eStartMode::Unsupported)
    {
        QLog::LogTextEx(QLog::MaskMessageBox, QLog::Fatal, UnsupportedModeText(start.mode));
        return false;
    }
    // A project settings file that cannot be read ends the start as early.
    if (!start.projectSettings.empty() && !CheckProjectSettings(start.projectSettings))
        return false;

    if (!LockInstance())
        return false;
    // The project the program is started on becomes the current project
    // (once the instance before has ended): its folders take the
    // recordings, and the suite's other programs find it.
    if (!start.projectSettings.empty() && !UseProjectSettings(start.projectSettings))
        return false;
    LogSettingsStore();

    m_doc->Title().SetApplicationName(kApplicationName);
    m_doc->Settings().SetProjectSettingsPath(start.projectSettings);
    if (window && !window->Create(*m_doc))
        return false;

    if (start.database.empty())
    {
        QLog::LogTextEx(QLog::MaskMessageBox, QLog::Fatal, NoDatabaseText(argv));
        return false;
    }
    if (window)
        window->ShowMinimized();

    // Without an installation nothing of it can be found: one message says
    // which folder was taken for it and how to name the right one, in
    // place of one for each file looked for there.
    if (!CheckInstallation())
        return false;

    // The geodetic services come before anything opens a database: the
    // batch check's upgrades and the open itself attach catalogue grids,
    // check geoid models, build projections with their correction grids and
    // give an older database its WKT record.
    //
    // TIN models in geometry block files are read by a loader above the
    // geodetic library; it registers itself on every start-up.
    Rux::geo2::set_tin_loader_hook(Rux::geo2::ylm::register_geometry_tin_loaders);
    // The geoid, shift and predefined catalogues load at start-up and empty at exit.
    Rux::geo2::set_model_list_hooks(Rux::geo2::start_model_catalogues, Rux::geo2::stop_model_catalogues);
    // The program holds one count of the geodetic library from here to its exit, so a
    // user that releases its own count never stops the library under it.
    m_geodeticLibraryHeld = AcquireGeodeticLibrary();
    // A dataset file that is there but cut short or empty would answer every EPSG lookup
    // with nothing: the operator hears of it now, not at the first projection that fails.
    // Its creation logged it (terminal and log); the box is the operator's.
    Rux::geo2::default_epsg_dataset();
    if (const std::string damage = Rux::geo2::default_epsg_dataset_damage();
        !damage.empty() && QLog::MessageBoxesEnabled())
        MessageBox(damage.c_str(), "EPSG Dataset", MB_OK | MB_ICONWARNING);
    // Height-model definitions read the geoid catalogue under a count of the same start.
    SetGeoidCatalogueStart(AcquireGeodeticLibrary, ReleaseGeodeticLibrary);
    // Databases upgraded or opened without a WKT record get one from their geodetic records.
    SetEnsureCrsWktFunction(EnsureCrsWktRecord);
    // A georeference read from a geometry block file is filed in the coordinate-system catalogue,
    // which gives back the text the file's reader keeps.
    Rux::register_sd_crs_resolver(Rux::geo2::file_coordinate_system);
    // Classic projections find their correction grids through the datum front end's readers.
    InstallProjectionCorrectionGrids();
    // Geometry files draw themselves through the canvas.
    Rux::canvas::register_ylm_render_service();

    // The catalogue of drivers comes before the open: the checks of the
    // systems' drivers read it.
    m_doc->DriverSetup().LoadDriverCatalogue();
    m_doc->Calibration().RegisterCalibrationTools();
    if (!OpenForMode(start))
        return false;

    // The display sets start once the frame has read the display options
    // the last run kept (the retrieve mode and the set names): the set the
    // operator had open at the last close opens again.
    if (window)
        window->ActivateFrame();
    m_doc->Displays().StartDisplaySets();
    // A replay follows the line its database was recorded on, once the frame
    // has loaded the replay session.
    if (m_mode == eStartMode::Process || m_mode == eStartMode::Batch)
        m_doc->Lines().SelectSailedLine(m_doc->Template().header);
    if (window)
    {
        CProjectSettings& project = CProjectSettings::Instance();
        const std::string displays = project.GetFolder(kProjectFolderDisplaySettings, false).GetString();
        window->FillChoosers(displays, m_doc->Displays().GetActiveDisplaySetName());
    }
    return StartWorker(window);
}

bool CControllerApp::CheckInstallation()
{
    std::vector<std::string> drivers;
    FindDriverFiles(0, drivers, false);
    if (!drivers.empty())
        return true;
    // The catalogue alone missing is told by its own message (at its load);
    // an installation folder without the EPSG dataset either is none.
    std::string install;
    GetRootFolder(kDataRootInstallation, install);
    std::error_code ec;
    if (!install.empty() &&
        std::filesystem::exists(std::filesystem::path(install) / "Setup" / Rux::geo2::epsg_dataset_file_name, ec))
        return true;
    // In a box alone, as the other refusals of the start: without a display
    // the box is told on the terminal, and a console line would tell it twice.
    QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, AppText::kInstallationMissing,
                install.empty() ? "(none found)" : install.c_str());
    return false;
}

namespace
{
bool LoadStartProject(CProjectSettings& project, const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && project.LoadProjectFile(CString(path.c_str())))
        return true;
    // What stands there when it is no file to read: the opener's words.
    const Rux::FileKind kind = Rux::KindOfFile(path);
    const std::string told = kind == Rux::FileKind::Regular || kind == Rux::FileKind::Missing
                                 ? path
                                 : Rux::FileOpenError{0, kind}.Text(path);
    QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, AppText::kProjectSettingsUnreadable, told.c_str());
    return false;
}
} // namespace

void CControllerApp::LogSettingsStore()
{
    // Whatever the logging level: which store a run keeps its settings in is
    // what an operator editing them (or wondering where they went) needs first.
    const std::string store = Rux::Registry::RootFile(HKEY_CURRENT_USER);
    if (const std::string ignored = Rux::Registry::IgnoredConfigHome(); !ignored.empty())
        QLog::Dispatch(QLog::MaskConsole, QLog::Warning,
                       "XDG_CONFIG_HOME \"" + ignored + "\"" + AppText::kRelativeConfigHome + store);
    QLog::Dispatch(QLog::MaskConsole, QLog::Info, AppText::kSettingsStore + store);
    // A damaged store is told now, not at the first keep it refuses: the
    // settings this run reads are defaults, not the operator's.
    if (const std::string damage = Rux::Registry::StoreDamage(HKEY_CURRENT_USER); !damage.empty())
    {
        CString text;
        text.Format(AppText::kSettingsStoreDamaged, store.c_str(), damage.c_str());
        QLog::LogTextEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Error, text.GetString());
    }
    // So is one that cannot keep what the run changes: not a file at all, or
    // one the program may not write.
    else if (const std::string problem = Rux::Registry::StoreKeepProblem(HKEY_CURRENT_USER); !problem.empty())
    {
        CString text;
        text.Format(AppText::kSettingsStoreCannotKeep, store.c_str(), problem.c_str(),
                    Rux::Registry::StoreReadable(HKEY_CURRENT_USER) ? "the settings the store holds"
                                                                    : "its default settings");
        QLog::LogTextEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Error, text.GetString());
    }
}

bool CControllerApp::CheckProjectSettings(const std::string& path)
{
    // Read into an object of its own: the current project stays as it is
    // while another instance may still be running on it.
    CProjectSettings probe(false);
    return LoadStartProject(probe, path);
}

bool CControllerApp::UseProjectSettings(const std::string& path)
{
    CProjectSettings& project = CProjectSettings::Instance();
    if (!LoadStartProject(project, path))
        return false;
    project.RememberAsCurrent();
    // What the close writes into the project goes only where the project
    // still is: its folder is known from here by its place on disk.
    App::StartFiles().NoteProjectFolder(project.GetProjectFolder().GetString());
    // The log files go to this project's folder; the logger's message
    // boxes stay as the settings set them.
    const bool boxes = QLog::MessageBoxesEnabled();
    QLogFile::Init(&project);
    QLog::EnableMessageBoxes(boxes);
    return true;
}

namespace
{
// A replayed recording whose heartbeats end before it does (a damaged place,
// a cut end, none at all) is told before it plays; its replay stops there.
void TellDamagedRecordings(const CCtrlBatch& batch)
{
    for (int i = 0; i < batch.GetCount(); ++i)
    {
        const CBatchEntry& entry = *batch.GetEntry(i);
        const char* what = entry.m_eventsEnd == CBatchEntry::eEventsEnd::Empty || !entry.m_end.IsValid()
                               ? "its replay ends at once"
                               : "it replays up to there";
        if (const std::string where = App::EventsEndText(entry); !where.empty())
            QLog::LogEx(QLog::MaskConsole, QLog::Warning, "Replay: %s (%s): %s", where.c_str(),
                        entry.m_database.c_str(), what);
    }
}
} // namespace

bool CControllerApp::OpenForMode(const sStartValues& values)
{
    m_mode = ParseStartMode(values.mode);
    App::sOpenOptions options;
    options.autoAddGenericLogger = m_options.autoAddGenericLogger != 0;
    switch (m_mode)
    {
    case eStartMode::Process: {
        options.templateRunMode = App::RunModeReplay;
        // A processing run is a batch of the one database.
        App::BuildBatchList(m_batch, {values.database});
        if (!App::CheckBatchDatabases(m_batch, BatchCheckHooks()) || m_batch.GetCount() != 1)
            return false;
        TellDamagedRecordings(m_batch);
        if (!m_doc->OnOpenDocument(values.database, options))
            return false;
        m_doc->Title().UpdateTitle(values.database);
        m_doc->Storage().SetStoragePath(values.database);
        m_doc->SetRunMode(App::RunModeReplay);
        m_doc->BatchRun().SetList(&m_batch);
        return m_doc->DriverSetup().CheckReplayDrivers();
    }
    case eStartMode::Online:
    case eStartMode::AutoStart: {
        options.templateRunMode = App::RunModeOnline;
        if (!m_doc->OnOpenDocument(values.database, options))
            return false;
        // What splits an earlier run did not make left on disk goes before
        // anything names a recording.
        App::RemoveUnmadeSplitParts(CProjectSettings::Instance(), values.database);
        // The pass an earlier run did not live to end goes to the history
        // before the worker reads it.
        {
            const sObjDef* vessel = m_doc->Template().objects.FindVesselObject();
            App::FinishOpenPass(CProjectSettings::Instance(), vessel ? CString(vessel->name) : CString());
        }
        m_doc->RunState().SetAutoStart(m_mode == eStartMode::AutoStart);
        m_doc->Title().UpdateTitle(values.database);
        if (m_doc->Storage().GetStoragePath().empty())
            m_doc->Storage().SetStoragePath(values.database);
        m_doc->SetRunMode(App::RunModeOnline);
        if (!m_doc->DriverSetup().CheckSystemDrivers())
            return false;
        if (m_doc->DriverSetup().IsGenericLoggerPresent())
            m_doc->DriverSetup().LoadLoggerOutputTemplates();
        return true;
    }
    case eStartMode::Batch: {
        Rux::db::CBatch batch;
        try
        {
            batch.Load();
        }
        catch (const CException& e)
        {
            QLog::LogEx(QLog::MaskMessageBox, QLog::Error, "Batch list: %s", e.what());
            return false;
        }
        // The databases in the order of their recordings, chained where one
        // continues another, each of a format this program replays.
        std::vector<std::string> databases;
        for (const auto& database : batch.m_databases)
            databases.push_back(database.GetString());
        App::BuildBatchList(m_batch, databases);
        // What the list names that cannot be played is told, and the rest
        // plays: a listed file that is not there, one that cannot be read.
        std::vector<App::sBatchNotPlayed> notPlayed;
        for (const auto& missing : batch.m_missing)
            notPlayed.push_back({missing.GetString(), App::DocText::kOpenMissing});
        const bool checked = App::CheckBatchDatabases(m_batch, BatchCheckHooks(&notPlayed));
        for (const App::sBatchNotPlayed& n : notPlayed)
            m_doc->Sessions().NoteNotPlayed(n.path, n.reason);
        if (!checked)
            return false;
        TellDamagedRecordings(m_batch);
        // The run starts on its first database that opens: one that cannot
        // be opened is named and left out, as the check leaves out those it
        // cannot read (the batch runs unattended: the open's notices go to
        // the log). A batch run needs at least two databases; fewer end it.
        options.templateRunMode = App::RunModeReplay;
        std::string first;
        while (m_batch.GetCount() >= 2 && first.empty())
        {
            const std::string path = m_batch.GetEntry(0)->m_database;
            const bool boxes = QLog::MessageBoxesEnabled();
            QLog::EnableMessageBoxes(false);
            const bool opened = m_doc->OnOpenDocument(path, options);
            QLog::EnableMessageBoxes(boxes);
            if (opened)
            {
                first = path;
                break;
            }
            const std::string problem = App::DatabaseFileProblem(path);
            m_doc->Sessions().NoteNotPlayed(path, problem.empty() ? App::DocText::kOpenDamaged : problem);
            m_batch.Remove(0);
        }
        if (first.empty())
            return false;
        m_doc->BatchRun().Begin(&m_batch);
        m_doc->Title().UpdateTitle(first);
        m_doc->Storage().SetStoragePath(first);
        m_doc->SetRunMode(App::RunModeReplay);
        return m_doc->DriverSetup().CheckReplayDrivers();
    }
    case eStartMode::Unsupported: break;
    }
    QLog::LogTextEx(QLog::MaskMessageBox, QLog::Fatal, UnsupportedModeText(values.mode));
    return false;
}

App::sBatchCheckHooks CControllerApp::BatchCheckHooks(std::vector<App::sBatchNotPlayed>* unreadable) const
{
    App::sBatchCheckHooks hooks;
    hooks.askUpgrade = [](const std::string&) {
        const UINT flags = MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL | MBX_YESTOALL;
        const Rux::MessageBoxRequest request = Rux::PlanMessageBoxWithCheck(
            AppText::kBatchUpgradeQuestion, kApplicationName, flags, Rux::BuiltInMessageBoxCaptions());
        const int answer = Rux::ComposeMessageBoxWithCheckAnswer(flags, Rux::GetMessageBoxService()->Show(request));
        return answer & ~int(MBX_CHECKBITS);
    };
    hooks.upgrade = [](const std::string& path) {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
        int code = 0;
        return CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code);
    };
    hooks.refuse = [](const std::string& path) {
        const std::string name = std::filesystem::path(path).filename().string();
        QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Error, AppText::kBatchNewerFormat, name.c_str());
    };
    hooks.unreadable = [unreadable](const std::string& path) {
        // Not a newer format: why it could not be read.
        std::string reason = App::DatabaseFileProblem(path);
        if (reason.empty())
            reason = App::DocText::kOpenDamaged;
        if (unreadable)
            unreadable->push_back({path, reason});
        else
            QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Error, "%s",
                        App::DocText::FormatText(App::DocText::kOpenFailed, {path, reason}).c_str());
    };
    return hooks;
}

bool CControllerApp::StartWorker(IAppWindow* window)
{
    // The exit event and the key hook exist before the thread, so the worker
    // never misses them.
    m_exitEvent = std::make_unique<CIpcEvent>(CString(ExitEventName().c_str()));
    Rux::Win32::ResetEvent(m_exitEvent->GetHandle());
    Rux::Suite::InstallHook(nullptr);
    Rux::Suite::EnableHook(1);
    m_hookInstalled = true;
    sWorkerLaunch launch = m_launch;
    launch.frame = window ? window->WorkerFrame() : nullptr;
    // Clock synchronisation sets the system clock only in steps up to this
    // size; without the setting it never does.
    int maxClockStepMs = 0;
    if (m_programRegistry && m_programRegistry->ReadInt(kMaxClockStepSetting, maxClockStepMs) && maxClockStepMs > 0)
        launch.timings.timeSyncMaxClockStep = maxClockStepMs / 1000.0;
    m_workerDone = false;
    m_worker = std::thread([this, launch]() {
        CCrashHandler::PrepareThread();
        m_workerProc(*m_doc, launch);
        m_workerDone = true;
    });
    m_workerStarted = true;
    return true;
}

void CControllerApp::EndWorkerThread()
{
    // No key is taken once the close begins; the hook itself (and with it
    // the answers to keys) goes only once the worker has ended, since the
    // worker's close answers the keys still under way.
    auto removeHook = [this] {
        if (std::exchange(m_hookInstalled, false))
            Rux::Suite::RemoveHook();
    };
    if (m_hookInstalled)
        Rux::Suite::EnableHook(0);
    if (!m_workerStarted)
    {
        removeHook();
        return;
    }
    m_shutdownSteps.push_back("exit event");
    if (m_window)
        m_window->WorkerEnding();
    Rux::Win32::SetEvent(m_exitEvent->GetHandle());
    // Twice the modules' exit time-out (none after a module crash), then the
    // thread is given up on. Threads are never killed: the program ends
    // instead, after the module processes had their chance to end.
    const auto limit =
        std::chrono::milliseconds(m_doc->RunState().CrashedProcess() ? 0 : 2 * m_doc->Settings().Timeouts().exit);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_workerDone && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!m_workerDone)
    {
        QLog::LogEx(0, QLog::Fatal, "%s", AppText::kWorkerTerminated);
        m_shutdownSteps.push_back("worker abandoned");
        // After a module crash the worker is not waited for: the exit code
        // still says that the crash ended the run. The exit runs no
        // destructors, so the modules' job is ended here: whatever module is
        // still running is killed, and every child is reaped, not left behind.
        Rux::ProcessJob::EndCurrent(kChildrenEndMs);
        removeHook();
        TellUnsavedMaterials();
        std::fflush(nullptr);
        std::_Exit(m_doc->RunState().CrashedProcess() ? kExitModuleCrashed : kExitStartFailed);
    }
    m_worker.join();
    removeHook();
    m_shutdownSteps.push_back("worker joined");
    m_exitEvent.reset();
    m_workerStarted = false;
}

int CControllerApp::ExitInstance()
{
    EndWorkerThread();
    if (m_instanceMutex && m_instanceLocked)
        m_instanceMutex->Release();
    m_instanceLocked = false;
    m_instanceMutex.reset();
    if (std::exchange(m_geodeticLibraryHeld, false))
        ReleaseGeodeticLibrary();
    Rux::register_sd_crs_resolver({});
    m_shutdownSteps.push_back("exit instance");
    // A close that could not keep the dredging materials says so in the log
    // and on the terminal, whatever ended the run.
    const bool materialsLost = TellUnsavedMaterials();
    // A run that an essential module's crash ended says so to whoever
    // started the program.
    if (m_doc && m_doc->RunState().CrashedProcess())
        return kExitModuleCrashed;
    // One whose settings the store refused to keep says so too: the next
    // start has the settings kept before.
    const bool unkeptSettings = m_doc && m_doc->RunState().SettingsKeepRefused();
    if (unkeptSettings)
        std::fprintf(stderr, "Controller: the settings could not be stored: the settings store refused the change; "
                             "the next start has the settings kept before.\n");
    // So does an end that could not save the recording.
    if (const int error = m_doc ? m_doc->RunState().StorageWriteError() : 0)
    {
        // In the log and on the terminal: the window is gone by now.
        std::string unwritten = m_doc->RunState().UnwrittenRecording();
        if (unwritten.empty())
            unwritten = m_doc->Storage().GetStoragePath();
        const std::string why = error == Rux::Worker::kStorageRecorderEndedAtClose
                                    ? "the raw-database output did not answer the close and was ended"
                                    : std::strerror(error);
        const std::string text = "The recording " + unwritten + " could not be written to the end (" + why +
                                 "): what was received since its last write is lost.";
        QLog::Log(QLog::Error, "%s", text.c_str());
        std::fprintf(stderr, "Controller: %s\n", text.c_str());
        return kExitRecordingIncomplete;
    }
    return materialsLost || unkeptSettings ? kExitSettingsUnsaved : 0;
}

bool CControllerApp::TellUnsavedMaterials() const
{
    const std::string unsaved = m_doc ? m_doc->Marine().UnsavedMaterials() : std::string();
    // A file kept on purpose is no loss: the operator was told at the start.
    if (const std::string kept = m_doc ? m_doc->Marine().KeptMaterials() : std::string(); !kept.empty())
        std::fprintf(stderr, "Controller: the dredging materials are not saved to %s.\n", kept.c_str());
    if (!unsaved.empty())
        std::fprintf(stderr, "Controller: the dredging materials could not be saved to %s: they are lost.\n",
                     unsaved.c_str());
    return !unsaved.empty();
}

bool CControllerApp::WaitDocumentMutex(const char* caller, int line, bool showMessage)
{
    (void)caller;
    (void)line;
    return m_doc->Mutex().Wait(showMessage);
}

bool CControllerApp::ReleaseDocumentMutex(const char*, int, bool)
{
    m_doc->Mutex().Release();
    return true;
}

bool InstallCrashReporting()
{
    CCrashHandler::SetFullDump(true);
    return CCrashHandler::Install();
}
} // namespace Rux::Shell
