#pragma once
// The controller document: everything the controller knows while it runs —
// the open survey database's template (header list, history, systems and the
// definitions built from them), where it lives and whether we may write it,
// and the run state that the user interface and the worker share.
//
// It is the composition root of its parts (Core/app/DocumentParts.h): it
// makes them over itself, runs the open, save and close that span them, and
// hands each caller the part it needs. The parts are only named here: a
// caller includes the header of each part it uses, so that a change to one
// part rebuilds only the sources that use it. It has no windows: it reports to the
// operator only through the logging and message-box services, so it runs and
// is tested headless.
// Online state changes only while the document mutex is held; the run-state
// flags that are read without it are atomics.
#include <functional>
#include <memory>
#include <string>

#include "Core/app/MonitorRecords.h"
#include "Core/worker/RunMode.h"

class CSession;

namespace SessionHistory
{
class CHistory;
}

namespace Rux
{
class IProjectFolders;
}

namespace Rux::App
{
class CAnchorHandling;
class CBatchRun;
class CCalibrationToolSet;
class CComputationLists;
class CComputationSet;
class CComputationSetup;
class CDatabaseFile;
class CDisplaySets;
class CDocumentBoxes;
class CDocumentDeviceControl;
class CDocumentMutex;
class CDocumentOpenSteps;
class CDocumentPrinting;
class CDocumentServices;
class CDocumentSettings;
class CDocumentTitle;
class CDriverSetup;
class CEchosounderLists;
class CLineCommands;
class CManOverBoard;
class CMarineSettings;
class CMenuCommands;
class CObservationSources;
class CQualityReports;
class CSessionRecording;
class CRunState;
class CSessionCommands;
class CSessionSetupRunner;
class CStorageChecks;
class CVelocityProfiles;
class CWorkerExchange;
struct sDocumentParts;
struct sNodeOutputEntry;
struct sSurveyTemplate;

// What the application hands the document when it opens a database.
struct sOpenOptions
{
    int templateRunMode = RunModeNone; // the application's run mode
    bool autoAddGenericLogger = false; // "AutoAddGenericLogger"
    bool upgradeYesToAll = false;      // the operator already said yes to all upgrades
};

// The middle part of a calibration report's file name by calibration kind.
std::string CalibrationReportBaseName(int kind);

// The hosts of the document's parts (Core/app/DocumentHosts.h).
struct sPartHosts;
class IDocumentPort;

class CControllerDoc
{
public:
    static constexpr int kHistoryOnline = 3;
    static constexpr int kHistoryOther = 4;

    CControllerDoc();
    ~CControllerDoc();
    CControllerDoc(const CControllerDoc&) = delete;
    CControllerDoc& operator=(const CControllerDoc&) = delete;

    // Opening and saving.
    bool OnOpenDocument(const std::string& path, const sOpenOptions& options);
    void DeleteContents();
    // Logs the close, writes the document's registry settings, closes the
    // windows on the document (when given) and then empties it.
    void OnCloseDocument(const std::function<void()>& closeWindows = {});
    bool OnSaveDocument(const std::string& path) { return SaveDatabase(path); }
    // Writes the database back unless it is read only; never asks.
    bool SaveModified();
    // report: a failure is shown (else only logged).
    bool SaveDatabase(const std::string& path, bool report = true);
    // Writes the database when its settings changed since it was opened or
    // last saved (true when there was nothing to write); a recording gets
    // its original kept first. False when read only or the write failed.
    bool SaveDatabaseIfChanged(bool report);
    bool SaveDatabaseIfWritable(const std::string& path);
    bool SaveDatabases(bool database, bool storage);

    // The run mode.
    bool SetRunMode(int mode);

    using sNodeOutputEntry = Rux::App::sNodeOutputEntry;
    // The project folders the document names files in: the installed
    // project's, else folders beside the open database.
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const;
    // The port the parts share for the worker's requests and the folders.
    IDocumentPort& Port();

    // A change of the project settings that moves the lines' references.
    void OnProjectSettingsChanged();

    CDocumentMutex& Mutex();
    // The document's message boxes, under the application's name.
    CDocumentBoxes& Boxes();

    // The document's parts; callers hold the part they need.
    // The main window's title and the application's name in it.
    CDocumentTitle& Title();
    const CDocumentTitle& Title() const;
    // The run state the user interface and the worker share: the run mode,
    // the play, record and pause flags, the worker's reports and the
    // requests to the worker with the events that carry them.
    CRunState& RunState();
    const CRunState& RunState() const;
    // The document's settings beside the template: the registry key's
    // values, the module time-outs, the fix beep, the operator's choices and
    // the configuration switches.
    CDocumentSettings& Settings();
    const CDocumentSettings& Settings() const;
    // The operator's session commands and the batch run.
    CSessionCommands& Sessions();
    const CSessionCommands& Sessions() const;
    // The application's batch list as the session commands play it.
    CBatchRun& BatchRun();
    const CBatchRun& BatchRun() const;
    // The open survey database file: its hold, read-only and modified state.
    CDatabaseFile& Database();
    const CDatabaseFile& Database() const;
    // The grids a recording writes, the batch run's databases and the checks
    // of their files.
    CStorageChecks& Storage();
    const CStorageChecks& Storage() const;
    // The lists that hang off the computations (the monitors of the template
    // among them, read at open and written back at save).
    CComputationLists& ComputationLists();
    const CComputationLists& ComputationLists() const;
    // The computations as this program runs them: read or built at open,
    // and the count of those the run mode lets run. A save writes them back
    // with the rest of the computation settings block.
    CComputationSet& ComputationSet();
    const CComputationSet& ComputationSet() const;
    // The computation setup dialog's run on copies of the lists and its
    // take-back, and the computations' height check and recommendation.
    CComputationSetup& ComputationSetup();
    const CComputationSetup& ComputationSetup() const;
    // The device-control entries and remote driver control: the main frame
    // hands decoded commands to it (the caller holds the document mutex); a
    // working copy of the entries it commits becomes the pending changes the
    // worker sends, and the open echosounder settings dialog is kept in step.
    CDocumentDeviceControl& Devices();
    const CDocumentDeviceControl& Devices() const;
    // The display sets: the set the program starts with, the operator's
    // switch, the display options and the display manager's hooks.
    CDisplaySets& Displays();
    const CDisplaySets& Displays() const;
    // The quality-management reports: the line history, the day files, the
    // per-DTM-file report and the daily session log.
    CQualityReports& Quality();
    const CQualityReports& Quality() const;
    // The calibration tools of the Calibrations menu and their request.
    CCalibrationToolSet& Calibration();
    const CCalibrationToolSet& Calibration() const;
    // The operator's menu commands without a dialog of their own, the
    // displays they show and hide, and the programs run at exit.
    CMenuCommands& Commands();
    const CMenuCommands& Commands() const;
    // The drivers: the catalogue and the checks of the systems' drivers, the
    // output drivers' settings and taskbar flags, the DTM socket outputs and
    // the generic logger. The part is the driver settings dialog's applier.
    CDriverSetup& DriverSetup();
    const CDriverSetup& DriverSetup() const;
    // Anchor handling: the anchor setup, the barge track and the commands
    // of the anchor windows, the remote-control module and the setup page.
    CAnchorHandling& AnchorHandling();
    const CAnchorHandling& AnchorHandling() const;
    // Man over board: the frozen time and position and the dialog's actions.
    CManOverBoard& ManOverBoard();
    const CManOverBoard& ManOverBoard() const;
    // The settings printout and the man-over-board report.
    CDocumentPrinting& Printing();
    const CDocumentPrinting& Printing() const;
    // The lines the program steers by: the line commands, the line records
    // the worker hands to the modules and the steered node.
    CLineCommands& Lines();
    const CLineCommands& Lines() const;
    // The session's marine settings: how raw sonar data are stored in XTF
    // files, eventing, dredging and the imported dredge-head pairs (the main
    // frame loads and saves them with the project's session).
    CMarineSettings& Marine();
    const CMarineSettings& Marine() const;
    // The observation sources: the shared buffer each observation is read
    // from, and the copies of a system's observations the modules are given.
    CObservationSources& ObservationSources();
    const CObservationSources& ObservationSources() const;
    // The steps of an open that bring the template's further settings in and
    // put them back at a save, the session history file and transfer folders
    // a session takes, and the display set kept at the end of the run.
    CDocumentOpenSteps& OpenSteps();
    const CDocumentOpenSteps& OpenSteps() const;
    // What the program keeps of the recording: its file names, the disk and
    // storage checks, the overwrite guard, the split, the history file, the
    // data transfer, the recording's identity and the grids it writes.
    CSessionRecording& Recording();
    const CSessionRecording& Recording() const;
    // The session setup dialog's run, its planning pages' settings, and the
    // end of a settings dialog's apply.
    CSessionSetupRunner& SessionSetup();
    const CSessionSetupRunner& SessionSetup() const;
    // The sound-velocity profiles: the open's list, the profiles taken in
    // from a profile system or the monitored folder, the system's settings
    // and the checks of the profile against refraction and pressure to depth.
    CVelocityProfiles& Profiles();
    const CVelocityProfiles& Profiles() const;
    // The echosounder definitions and what the open found of them, the
    // multibeam module variant, the snippet settings, the list the
    // echosounder page shows and the echosounder settings dialog's take-back.
    CEchosounderLists& EchosounderLists();
    const CEchosounderLists& EchosounderLists() const;

    // The template: the header list, history, systems and the definitions
    // built from them and the computations. The worker takes copies of them
    // in its run plan; the user interface reads them here and changes them
    // through the document's operations.
    const sSurveyTemplate& Template() const;
    const MonitorMap& MonitoredObservations() const;

    // The program services the document calls: the user interface's tools,
    // the subsystems the open reaches and the program's open steps.
    CDocumentServices& Services();
    const CDocumentServices& Services() const;

    // Closes the main window without the exit question.
    void CloseWithoutConfirmation();
    // The automatic survey's settings of the online session, to the registry.
    void SaveAutoSurveyOnline();

private:
public:
    // What the worker and the frame exchange through the document: the
    // operator's requests, the worker's results and its view of the document.
    CWorkerExchange& Exchange();
    const CWorkerExchange& Exchange() const;
    CSession& Session();
    const CSession& Session() const;
    SessionHistory::CHistory& SessionHistory();
    const SessionHistory::CHistory& SessionHistory() const;

private:
    friend struct CControllerDocTestAccess;

public:
    // The application's run mode at the last open.
    int TemplateRunMode() const;

private:
    // The parts and the state they share, made over this document.
    std::unique_ptr<sDocumentParts> m_parts;
};
} // namespace Rux::App
