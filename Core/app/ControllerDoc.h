#pragma once
// The controller document: everything the controller knows while it runs —
// the open survey database's template (header list, history, systems and the
// definitions built from them), where it lives and whether we may write it,
// and the run state that the user interface and the worker share.
//
// It has no windows: the user interface and the worker reach it through its
// members and operations, and it reports to the operator only through the
// logging and message-box services, so it runs and is tested headless.
// Online state changes only while the document mutex is held; the run-state
// flags that are read without it are atomics.
#include <atomic>
#include <mutex>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/CalibrationTools.h"
#include "Core/app/ComputationLists.h"
#include "Core/app/ComputationSet.h"
#include "Core/app/ComputationSetup.h"
#include "Core/app/AnchorHandling.h"
#include "Core/app/ManOverBoard.h"
#include "Core/app/DocumentPrinting.h"
#include "Core/worker/DeviceControl.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/EchosounderLists.h"
#include "Core/worker/LineRecords.h"
#include "Core/session/History.h"
#include "Core/session/HistoryFile.h"
#include "Core/session/Session.h"
#include "Core/app/RecordingHistory.h"
#include "Core/app/RecordingNames.h"
#include "Core/app/RecordingControl.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/BatchRun.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DocumentTitle.h"
#include "Core/app/WorkerExchange.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/worker/DriverList.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/QualityReports.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/ObservationSources.h"
#include "Core/worker/FrameNotifications.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/drivers/DriversIO.h"
#include "libraries/drivers/XtfStorageSetup.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/marine/Anchors.h"
#include "libraries/marine/Bargetrack.h"
#include "libraries/marine/DredgingSetup.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "Core/reports/DocumentPrintView.h"

class CRUXRegistry;

namespace Rux::App
{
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
    void OnCloseDocument();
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

    // A change of the project settings that moves the lines' references.
    void OnProjectSettingsChanged();

    CDocumentMutex& Mutex() { return m_docMutex; }
    // The document's message boxes, under the application's name.
    CDocumentBoxes& Boxes() { return m_boxes; }

    // The document's parts; callers hold the part they need.
    // The main window's title and the application's name in it.
    CDocumentTitle& Title() { return m_title; }
    const CDocumentTitle& Title() const { return m_title; }
    // The run state the user interface and the worker share: the run mode,
    // the play, record and pause flags, the worker's reports and the
    // requests to the worker with the events that carry them.
    CRunState& RunState() { return m_runState; }
    const CRunState& RunState() const { return m_runState; }
    // The document's settings beside the template: the registry key's
    // values, the module time-outs, the fix beep, the operator's choices and
    // the configuration switches.
    CDocumentSettings& Settings() { return m_settings; }
    const CDocumentSettings& Settings() const { return m_settings; }
    // The operator's session commands and the batch run.
    CSessionCommands& Sessions() { return m_sessionCommands; }
    const CSessionCommands& Sessions() const { return m_sessionCommands; }
    // The application's batch list as the session commands play it.
    CBatchRun& BatchRun() { return m_batchRun; }
    const CBatchRun& BatchRun() const { return m_batchRun; }
    // The open survey database file: its hold, read-only and modified state.
    CDatabaseFile& Database() { return m_file; }
    const CDatabaseFile& Database() const { return m_file; }
    // The grids a recording writes, the batch run's databases and the checks
    // of their files.
    CStorageChecks& Storage() { return m_storage; }
    const CStorageChecks& Storage() const { return m_storage; }
    // The lists that hang off the computations (the monitors of the template
    // among them, read at open and written back at save).
    CComputationLists& ComputationLists() { return m_computationLists; }
    const CComputationLists& ComputationLists() const { return m_computationLists; }
    // The computations as this program runs them: read or built at open,
    // and the count of those the run mode lets run. A save writes them back
    // with the rest of the computation settings block.
    CComputationSet& ComputationSet() { return m_computationSet; }
    const CComputationSet& ComputationSet() const { return m_computationSet; }
    // The computation setup dialog's run on copies of the lists and its
    // take-back, and the computations' height check and recommendation.
    CComputationSetup& ComputationSetup() { return m_computationSetup; }
    const CComputationSetup& ComputationSetup() const { return m_computationSetup; }
    // The device-control entries and remote driver control: the main frame
    // hands decoded commands to it (the caller holds the document mutex); a
    // working copy of the entries it commits becomes the pending changes the
    // worker sends, and the open echosounder settings dialog is kept in step.
    CDocumentDeviceControl& Devices() { return m_deviceControl; }
    const CDocumentDeviceControl& Devices() const { return m_deviceControl; }
    // The display sets: the set the program starts with, the operator's
    // switch, the display options and the display manager's hooks.
    CDisplaySets& Displays() { return m_displays; }
    const CDisplaySets& Displays() const { return m_displays; }
    // The quality-management reports: the line history, the day files, the
    // per-DTM-file report and the daily session log.
    CQualityReports& Quality() { return m_quality; }
    const CQualityReports& Quality() const { return m_quality; }
    // The calibration tools of the Calibrations menu and their request.
    CCalibrationToolSet& Calibration() { return m_calibration; }
    const CCalibrationToolSet& Calibration() const { return m_calibration; }
    // The operator's menu commands without a dialog of their own, the
    // displays they show and hide, and the programs run at exit.
    CMenuCommands& Commands() { return m_commands; }
    const CMenuCommands& Commands() const { return m_commands; }
    // The drivers: the catalogue and the checks of the systems' drivers, the
    // output drivers' settings and taskbar flags, the DTM socket outputs and
    // the generic logger. The part is the driver settings dialog's applier.
    CDriverSetup& DriverSetup() { return m_driverSetup; }
    const CDriverSetup& DriverSetup() const { return m_driverSetup; }
    // Anchor handling: the anchor setup, the barge track and the commands
    // of the anchor windows, the remote-control module and the setup page.
    CAnchorHandling& AnchorHandling() { return m_anchorHandling; }
    const CAnchorHandling& AnchorHandling() const { return m_anchorHandling; }
    // Man over board: the frozen time and position and the dialog's actions.
    CManOverBoard& ManOverBoard() { return m_manOverBoard; }
    const CManOverBoard& ManOverBoard() const { return m_manOverBoard; }
    // The settings printout and the man-over-board report.
    CDocumentPrinting& Printing() { return m_printing; }
    const CDocumentPrinting& Printing() const { return m_printing; }
    // The lines the program steers by: the line commands, the line records
    // the worker hands to the modules and the steered node.
    CLineCommands& Lines() { return m_lines; }
    const CLineCommands& Lines() const { return m_lines; }
    // The session's marine settings: how raw sonar data are stored in XTF
    // files, eventing, dredging and the imported dredge-head pairs (the main
    // frame loads and saves them with the project's session).
    CMarineSettings& Marine() { return m_marine; }
    const CMarineSettings& Marine() const { return m_marine; }
    // The observation sources: the shared buffer each observation is read
    // from, and the copies of a system's observations the modules are given.
    CObservationSources& ObservationSources() { return m_observationSources; }
    const CObservationSources& ObservationSources() const { return m_observationSources; }
    // The steps of an open that bring the template's further settings in and
    // put them back at a save, the session history file and transfer folders
    // a session takes, and the display set kept at the end of the run.
    CDocumentOpenSteps& OpenSteps() { return m_openSteps; }
    const CDocumentOpenSteps& OpenSteps() const { return m_openSteps; }
    // What the program keeps of the recording: its file names, the disk and
    // storage checks, the overwrite guard, the split, the history file, the
    // data transfer, the recording's identity and the grids it writes.
    CRecordingControl& Recording() { return m_recordingControl; }
    const CRecordingControl& Recording() const { return m_recordingControl; }
    // The session setup dialog's run, its planning pages' settings, and the
    // end of a settings dialog's apply.
    CSessionSetupRunner& SessionSetup() { return m_sessionSetup; }
    const CSessionSetupRunner& SessionSetup() const { return m_sessionSetup; }
    // The sound-velocity profiles: the open's list, the profiles taken in
    // from a profile system or the monitored folder, the system's settings
    // and the checks of the profile against refraction and pressure to depth.
    CVelocityProfiles& Profiles() { return m_profiles; }
    const CVelocityProfiles& Profiles() const { return m_profiles; }
    // The echosounder definitions and what the open found of them, the
    // multibeam module variant, the snippet settings, the list the
    // echosounder page shows and the echosounder settings dialog's take-back.
    CEchosounderLists& EchosounderLists() { return m_echosounderLists; }
    const CEchosounderLists& EchosounderLists() const { return m_echosounderLists; }

    // The template: the header list, history, systems and the definitions
    // built from them and the computations. The worker takes copies of them
    // in its run plan; the user interface reads them here and changes them
    // through the document's operations.
    const sSurveyTemplate& Template() const { return m_template; }
    const MonitorMap& MonitoredObservations() const { return m_monitorMap; }

    // The program services the document calls: the user interface's tools,
    // the subsystems the open reaches and the program's open steps.
    CDocumentServices& Services() { return m_services; }
    const CDocumentServices& Services() const { return m_services; }

    // Closes the main window without the exit question.
    void CloseWithoutConfirmation();
    // The automatic survey's settings of the online session, to the registry.
    void SaveAutoSurveyOnline();

private:
    // The run state; made first, as the parts that signal the worker's
    // events refer to them.
    CRunState m_runState{[this]() -> sBatchRunState& { return m_sessionCommands.Batch(); }};
    // The parts' hosts over this document, made before the parts.
    std::unique_ptr<sPartHosts> m_hosts;
    // The open recording was kept as it was before this run first changed it.
    bool m_originalKept = false;
    CDocumentMutex m_docMutex;
    // The database file: its hold, read-only and modified state.
    CDatabaseFile m_file;
    // The document's message boxes, under the application's name.
    CDocumentBoxes m_boxes;

public:
    // What the worker and the frame exchange through the document: the
    // operator's requests, the worker's results and its view of the document.
    CWorkerExchange& Exchange() { return m_exchange; }
    const CWorkerExchange& Exchange() const { return m_exchange; }
    CSession& Session() { return m_session; }
    const CSession& Session() const { return m_session; }
    SessionHistory::CHistory& SessionHistory() { return m_sessionHistory; }
    const SessionHistory::CHistory& SessionHistory() const { return m_sessionHistory; }

private:
    friend struct CControllerDocTestAccess;

public:
    // The application's run mode at the last open.
    int TemplateRunMode() const { return m_templateRunMode; }

private:
    // The session, its history, and what the worker and the frame exchange
    // through the document.
    CSession m_session;
    SessionHistory::CHistory m_sessionHistory;
    CWorkerExchange m_exchange;

    // The template and the lists built from it.
    sSurveyTemplate m_template;
    // The main window's title.
    CDocumentTitle m_title{m_file, m_boxes, m_template.header};
    // The grids a recording writes into, the batch run's databases and the
    // checks of their files.
    CStorageChecks m_storage{m_boxes, m_template.header, [this] { return ProjectFolders(); }};
    // Settings of the operator and the frame (the storage path among them).
    CDocumentSettings m_settings{m_storage.StoragePath()};
    // Where the template's observations are read from.
    CObservationSources m_observationSources{m_template.observations, m_template.systems};
    // The lists that hang off the computations.
    CComputationLists m_computationLists;
    CComputationSet m_computationSet;
    // The driver catalogue and checks, the output drivers and the generic logger.
    CDriverSetup m_driverSetup;
    MonitorMap m_monitorMap;

    // Configuration, the program parts the document calls and its own
    // bookkeeping of dialogs, lines, anchors and remote control.
    // The program services the document calls (not owned).
    CDocumentServices m_services;
    int m_templateRunMode = RunModeNone; // the application's run mode at the last open
    // The sound-velocity profiles, the system's settings and the folder monitor.
    CVelocityProfiles m_profiles;
    // The echosounder definitions, the snippet settings and the lists built from them.
    CEchosounderLists m_echosounderLists;
    // The quality-management reports and the document's side of them.
    CQualityReports m_quality;
    // The installed calibration tools.
    CCalibrationToolSet m_calibration;
    // The menu commands without a dialog of their own.
    CMenuCommands m_commands;
    // What the program keeps of the recording (before the session commands,
    // which use it).
    CRecordingControl m_recordingControl;
    // The operator's session commands and the batch run.
    CSessionCommands m_sessionCommands;
    CBatchRun m_batchRun{m_sessionCommands, m_session};
    // The device-control entries and remote driver control.
    CDocumentDeviceControl m_deviceControl;
    // The display sets and the display manager's hooks.
    CDisplaySets m_displays;
    CAnchorHandling m_anchorHandling;
    CManOverBoard m_manOverBoard;
    CDocumentPrinting m_printing;
    // The lines the program steers by.
    CLineCommands m_lines;
    // The session's marine settings: XTF storage, eventing, dredging.
    CMarineSettings m_marine;
    // The computation setup and the height check.
    CComputationSetup m_computationSetup;
    // The open steps.
    CDocumentOpenSteps m_openSteps;
    // The session setup run and the end of the settings dialogs' apply.
    CSessionSetupRunner m_sessionSetup;
};
} // namespace Rux::App
