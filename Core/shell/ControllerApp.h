#pragma once
// The application object: it starts the process (crash reports, the
// registry stores and option flags, one instance at a time, the run mode and
// survey database, the document, the windows) and starts the worker thread;
// it ends the worker when the main window closes and releases the rest at
// the end. It knows the windows only through IAppWindow, so that the order
// of start-up and shut-down is the same with and without a display.
#include "Core/app/ControllerDoc.h"
#include "Core/app/BatchDatabases.h"
#include "Core/app/ProgramOpenServices.h"
#include "Core/app/LegacyDatum.h"
#include "Core/app/SessionCommands.h"
#include "Core/session/CtrlBatch.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/StartArguments.h"
#include "Core/shell/WorkerLaunch.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/NamedMutex.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CIpcEvent;

namespace Rux::Shell
{
// The process-wide option flags, with their registry names and defaults.
struct sOptionFlags
{
    int advancedUserSupport = 0;             // "Advanced User Support"
    int computeAttitudeSupport = 1;          // "Compute Attitude Support"
    int allowSessionProSupport = 0;          // "AllowSessionPROSupport"
    int doNotAutoCheckSessionFileChange = 0; // "DoNotAutoCheckSessionFileChange"
    int showTouchdownMethod = 0;             // "ShowOrcaFlexTouchdownMethod"
    int tideDataDefaultTideFolder = 1;       // "TideDataDefaultTideFolder"
    int autoAddGenericLogger = 1;            // "AutoAddGenericLogger"
    int continueOnMissingComPorts = 0;       // "Continue on Missing Com Ports " (ends in a blank)
    int suppressMessageBoxes = 0;            // "Suppress Message Boxes"
    int startPelgraOnExit = 1;               // "StartPelgraOnExit"
};

// Texts of the start-up, as they stand.
namespace AppText
{
inline constexpr const char* kNoDatabase = "Unable to start program (no database)\nTerminating application";
inline constexpr const char* kUnsupportedMode = "Unsupported program mode\nTerminating application";
inline constexpr const char* kBatchUpgradeQuestion =
    "Database format needs to be upgraded to a new version in order to support new features.\n\n"
    "Info: Database will be backed up in \\Database\\Backup.\n\n"
    "Warning: Upgraded databases cannot be used with older Dorvu versions.\n\n"
    "Select Yes to upgrade and continue.\nSelect No to stop and return back to the Console.";
inline constexpr const char* kBatchNewerFormat =
    "Could not open database.\nDatabase was upgraded or recorded using a newer version of Dorvu.\n\n[%s]";
inline constexpr const char* kWorkerTerminated = "EndWorkerThread(): Terminated workerthread";
inline constexpr const char* kWaitingForFirstInstance =
    "Another Controller is running: this one waits, without a window, until that one has ended.";
inline constexpr const char* kWaitEnded = "The start was ended while it waited for the other Controller.";
inline constexpr const char* kStartFailed = "Unable to start program: %s\nTerminating application";
inline constexpr const char* kInstallationMissing =
    "The installation %s is missing: it holds neither the driver catalogue DRIVERS.IO.json nor the EPSG "
    "dataset EPSGGeodeticDataset.db.\n\nSet RUX_INSTALL_DIR to the installation folder (the one that holds "
    "Drivers and Setup), and RUX_MACHINE_DATA to the machine data folder that goes with it.";
inline constexpr const char* kSettingsStore = "Settings store: ";
// %s: the store's file and why it cannot be read.
inline constexpr const char* kSettingsStoreDamaged =
    "The settings store %s is damaged (%s).\n\nThe program runs on its default settings and cannot keep any "
    "settings. Close it and move the damaged file aside (the next start makes a new store), or put back a copy "
    "of it.";
// %s: the store's file and why it cannot keep settings ("... is a folder",
// "it has no write right"); then what the run has instead.
inline constexpr const char* kSettingsStoreCannotKeep =
    "The settings store %s cannot keep settings: %s.\n\nThe program runs on %s and cannot keep any settings "
    "this run changes. Move what stands there aside (the next start makes a new store), or make the file "
    "writable.";
inline constexpr const char* kRelativeConfigHome = " is not an absolute folder and is ignored: the settings "
                                                   "store taken instead is ";
inline constexpr const char* kProjectSettingsUnreadable =
    "Unable to start program: the project settings file cannot be read\n%s\nTerminating application";
} // namespace AppText

// The unsupported-mode message, followed by the mode given and the modes the
// program runs in.
std::string UnsupportedModeText(const std::string& mode);
// The no-database message, with the start arguments a partial set on the
// command line lacks.
std::string NoDatabaseText(const std::vector<std::string>& argv);

// A start that cannot go on for a reason of the system (no named objects):
// the reason goes to the operator's screen and the terminal.
void ReportStartFailure(const std::string& reason);

// What the start-up needs of the windows.
class IAppWindow
{
public:
    virtual ~IAppWindow() = default;
    // Creates the main frame and its view over the document; false ends the start.
    virtual bool Create(App::CControllerDoc& doc) = 0;
    // The frame is shown minimised with its menu until the database is open.
    virtual void ShowMinimized() = 0;
    // The first activation once the database is open: the frame loads its
    // settings (the project's session among them) and its window state,
    // before the worker starts and takes the session over.
    virtual void ActivateFrame() {}
    // The toolbar choosers: the project's display sets and the computations.
    virtual void FillChoosers(const std::string& displaysFolder, const std::string& activeSet) = 0;
    // Where the worker posts its notifications; null without a frame.
    virtual Worker::IMainFrame* WorkerFrame() = 0;
    // The worker is about to be ended: notifications sent from now on are
    // not waited for.
    virtual void WorkerEnding() {}
};

class CControllerApp
{
public:
    static constexpr const char* kClassName = "Class Controller";
    static constexpr const char* kApplicationName = "Controller";
    // The program's exit codes besides 0 (closed normally): 1 a start that
    // failed, 2 a command line that was refused, 3 a run that an essential
    // module's crash ended.
    static constexpr int kExitStartFailed = 1;
    static constexpr int kExitBadCommandLine = 2;
    static constexpr int kExitModuleCrashed = 3;
    // The recording's files could not all be written before the end.
    static constexpr int kExitRecordingIncomplete = 4;
    // A setting the close keeps could not be written: in a project file (the
    // dredging materials), or in the settings store, which refused it.
    static constexpr int kExitSettingsUnsaved = 5;
    // The largest step, in milliseconds, by which clock synchronisation may
    // set the system clock (program settings; absent or 0: never).
    static constexpr const char* kMaxClockStepSetting = "Time Sync Max Clock Step [ms]";

    CControllerApp();
    ~CControllerApp();
    CControllerApp(const CControllerApp&) = delete;
    CControllerApp& operator=(const CControllerApp&) = delete;

    // The start-up; false ends the program (ExitInstance still runs).
    bool InitInstance(const std::vector<std::string>& argv, IAppWindow* window);
    // Releases what InitInstance took; the exit code of the program
    // (kExitModuleCrashed after a module crash, kExitRecordingIncomplete
    // when the recording could not be written to the end,
    // kExitSettingsUnsaved when the close could not write the materials
    // file or the settings store refused the settings, else 0).
    int ExitInstance();
    // Says on the terminal that the close could not save the dredging
    // materials; whether it could not.
    bool TellUnsavedMaterials() const;

    // Takes the single-instance guard, waiting while another instance runs.
    // False when the guard cannot be had, or when the start was ended while
    // it waited (m_startEnded).
    bool LockInstance();
    // Asked while the start waits for another instance: true when the start
    // is to end (a close signal). Empty: the wait lasts until the guard is had.
    std::function<bool()> m_startEnded;
    // Told when that wait begins (true) and ends (false): the wait ends on a
    // close signal itself, and says so; the rest of the start is ended by
    // the signal at once.
    std::function<void(bool waiting)> m_startWaits;

    // Ends the worker and the processes it started. Safe to call more than
    // once and before the worker ever started.
    void EndWorkerThread();
    bool WorkerStarted() const { return m_workerStarted; }
    bool WorkerRunning() const { return m_workerStarted && !m_workerDone; }

    bool WaitDocumentMutex(const char* caller, int line, bool showMessage);
    bool ReleaseDocumentMutex(const char* caller, int line, bool showMessage);

    App::CControllerDoc& Document() { return *m_doc; }
    App::CLegacyDatum& LegacyDatum() { return m_legacyDatum; }
    eStartMode Mode() const { return m_mode; }

    sOptionFlags m_options;
    std::unique_ptr<CRUXRegistry> m_programRegistry;
    std::unique_ptr<CRUXRegistry> m_commonRegistry;
    std::unique_ptr<CRUXRegistry> m_projectRegistry;
    // The worker's body and what it is given; the owner fills the module
    // configuration and the driver catalogue before InitInstance.
    WorkerProc m_workerProc;
    sWorkerLaunch m_launch;
    // Log of the shut-down order, for diagnostics.
    std::vector<std::string> m_shutdownSteps;

private:
    bool StartWorker(IAppWindow* window);
    void ReadOptionFlagsAtStart();
    bool OpenForMode(const sStartValues& values);
    // The project settings file the program is started on: whether it can
    // be read, and loading it as the current project; false (with a
    // message) when it cannot be read.
    bool CheckProjectSettings(const std::string& path);
    bool UseProjectSettings(const std::string& path);
    // Names the settings store of the run on the terminal and in the log,
    // and warns when a settings folder the environment gave was passed over.
    void LogSettingsStore();
    // False, after one message naming it, when the installation holds
    // neither the driver catalogue nor the EPSG dataset.
    bool CheckInstallation();
    // The operator's questions and messages of the batch format check.
    // The format check's answers; a database that cannot be read is refused
    // with its reason, or, given a list (a batch run, which plays the
    // others), added to it.
    App::sBatchCheckHooks BatchCheckHooks(std::vector<App::sBatchNotPlayed>* unreadable = nullptr) const;

    // The databases a processing or batch run replays; the document and the
    // worker refer to it, so it outlives both.
    CCtrlBatch m_batch;
    // Reads the session's line databases; declared before the document,
    // which refers to it, so that it outlives it.
    CLineProjectReader m_lineReader;
    // The document's datum front end, declared before the document for the same reason.
    App::CLegacyDatum m_legacyDatum;
    std::unique_ptr<App::CControllerDoc> m_doc;
    std::unique_ptr<App::CProgramOpenServices> m_openServices; // the document's open steps into other subsystems
    std::unique_ptr<Rux::Win32::NamedMutex> m_instanceMutex;
    bool m_instanceLocked = false;
    std::unique_ptr<CIpcEvent> m_exitEvent;
    std::thread m_worker;
    std::atomic<bool> m_workerDone{false};
    bool m_workerStarted = false;
    bool m_hookInstalled = false;
    bool m_geodeticLibraryHeld = false; // one count of the geodetic library
    eStartMode m_mode = eStartMode::Unsupported;
    IAppWindow* m_window = nullptr;
};

// Crash reports for this process: a crash, and an exception that nobody
// caught, on any thread, write the report and end the program with a
// non-zero exit code.
bool InstallCrashReporting();
} // namespace Rux::Shell
