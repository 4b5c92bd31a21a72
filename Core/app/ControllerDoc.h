#pragma once
// The controller document: everything the controller knows while it runs —
// the open survey database's template (header list, history, systems and the
// definitions built from them), where it lives and whether we may write it,
// and the run state that the user interface and the worker share.
//
// It is the composition root of its parts (Core/app/DocumentParts.h): it
// makes them over itself, runs the open, save and close that span them, and
// hands each caller the part it needs. It has no windows: it reports to the
// operator only through the logging and message-box services, so it runs and
// is tested headless.
// Online state changes only while the document mutex is held; the run-state
// flags that are read without it are atomics.
#include <memory>
#include <string>

#include "Core/app/DocumentParts.h"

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
    // The port the parts share for the worker's requests and the folders.
    IDocumentPort& Port();

    // A change of the project settings that moves the lines' references.
    void OnProjectSettingsChanged();

    CDocumentMutex& Mutex() { return m_parts.docMutex; }
    // The document's message boxes, under the application's name.
    CDocumentBoxes& Boxes() { return m_parts.boxes; }

    // The document's parts; callers hold the part they need.
    // The main window's title and the application's name in it.
    CDocumentTitle& Title() { return m_parts.title; }
    const CDocumentTitle& Title() const { return m_parts.title; }
    // The run state the user interface and the worker share: the run mode,
    // the play, record and pause flags, the worker's reports and the
    // requests to the worker with the events that carry them.
    CRunState& RunState() { return m_parts.runState; }
    const CRunState& RunState() const { return m_parts.runState; }
    // The document's settings beside the template: the registry key's
    // values, the module time-outs, the fix beep, the operator's choices and
    // the configuration switches.
    CDocumentSettings& Settings() { return m_parts.settings; }
    const CDocumentSettings& Settings() const { return m_parts.settings; }
    // The operator's session commands and the batch run.
    CSessionCommands& Sessions() { return m_parts.sessionCommands; }
    const CSessionCommands& Sessions() const { return m_parts.sessionCommands; }
    // The application's batch list as the session commands play it.
    CBatchRun& BatchRun() { return m_parts.batchRun; }
    const CBatchRun& BatchRun() const { return m_parts.batchRun; }
    // The open survey database file: its hold, read-only and modified state.
    CDatabaseFile& Database() { return m_parts.file; }
    const CDatabaseFile& Database() const { return m_parts.file; }
    // The grids a recording writes, the batch run's databases and the checks
    // of their files.
    CStorageChecks& Storage() { return m_parts.storage; }
    const CStorageChecks& Storage() const { return m_parts.storage; }
    // The lists that hang off the computations (the monitors of the template
    // among them, read at open and written back at save).
    CComputationLists& ComputationLists() { return m_parts.computationLists; }
    const CComputationLists& ComputationLists() const { return m_parts.computationLists; }
    // The computations as this program runs them: read or built at open,
    // and the count of those the run mode lets run. A save writes them back
    // with the rest of the computation settings block.
    CComputationSet& ComputationSet() { return m_parts.computationSet; }
    const CComputationSet& ComputationSet() const { return m_parts.computationSet; }
    // The computation setup dialog's run on copies of the lists and its
    // take-back, and the computations' height check and recommendation.
    CComputationSetup& ComputationSetup() { return m_parts.computationSetup; }
    const CComputationSetup& ComputationSetup() const { return m_parts.computationSetup; }
    // The device-control entries and remote driver control: the main frame
    // hands decoded commands to it (the caller holds the document mutex); a
    // working copy of the entries it commits becomes the pending changes the
    // worker sends, and the open echosounder settings dialog is kept in step.
    CDocumentDeviceControl& Devices() { return m_parts.deviceControl; }
    const CDocumentDeviceControl& Devices() const { return m_parts.deviceControl; }
    // The display sets: the set the program starts with, the operator's
    // switch, the display options and the display manager's hooks.
    CDisplaySets& Displays() { return m_parts.displays; }
    const CDisplaySets& Displays() const { return m_parts.displays; }
    // The quality-management reports: the line history, the day files, the
    // per-DTM-file report and the daily session log.
    CQualityReports& Quality() { return m_parts.quality; }
    const CQualityReports& Quality() const { return m_parts.quality; }
    // The calibration tools of the Calibrations menu and their request.
    CCalibrationToolSet& Calibration() { return m_parts.calibration; }
    const CCalibrationToolSet& Calibration() const { return m_parts.calibration; }
    // The operator's menu commands without a dialog of their own, the
    // displays they show and hide, and the programs run at exit.
    CMenuCommands& Commands() { return m_parts.commands; }
    const CMenuCommands& Commands() const { return m_parts.commands; }
    // The drivers: the catalogue and the checks of the systems' drivers, the
    // output drivers' settings and taskbar flags, the DTM socket outputs and
    // the generic logger. The part is the driver settings dialog's applier.
    CDriverSetup& DriverSetup() { return m_parts.driverSetup; }
    const CDriverSetup& DriverSetup() const { return m_parts.driverSetup; }
    // Anchor handling: the anchor setup, the barge track and the commands
    // of the anchor windows, the remote-control module and the setup page.
    CAnchorHandling& AnchorHandling() { return m_parts.anchorHandling; }
    const CAnchorHandling& AnchorHandling() const { return m_parts.anchorHandling; }
    // Man over board: the frozen time and position and the dialog's actions.
    CManOverBoard& ManOverBoard() { return m_parts.manOverBoard; }
    const CManOverBoard& ManOverBoard() const { return m_parts.manOverBoard; }
    // The settings printout and the man-over-board report.
    CDocumentPrinting& Printing() { return m_parts.printing; }
    const CDocumentPrinting& Printing() const { return m_parts.printing; }
    // The lines the program steers by: the line commands, the line records
    // the worker hands to the modules and the steered node.
    CLineCommands& Lines() { return m_parts.lines; }
    const CLineCommands& Lines() const { return m_parts.lines; }
    // The session's marine settings: how raw sonar data are stored in XTF
    // files, eventing, dredging and the imported dredge-head pairs (the main
    // frame loads and saves them with the project's session).
    CMarineSettings& Marine() { return m_parts.marine; }
    const CMarineSettings& Marine() const { return m_parts.marine; }
    // The observation sources: the shared buffer each observation is read
    // from, and the copies of a system's observations the modules are given.
    CObservationSources& ObservationSources() { return m_parts.observationSources; }
    const CObservationSources& ObservationSources() const { return m_parts.observationSources; }
    // The steps of an open that bring the template's further settings in and
    // put them back at a save, the session history file and transfer folders
    // a session takes, and the display set kept at the end of the run.
    CDocumentOpenSteps& OpenSteps() { return m_parts.openSteps; }
    const CDocumentOpenSteps& OpenSteps() const { return m_parts.openSteps; }
    // What the program keeps of the recording: its file names, the disk and
    // storage checks, the overwrite guard, the split, the history file, the
    // data transfer, the recording's identity and the grids it writes.
    CRecordingControl& Recording() { return m_parts.recordingControl; }
    const CRecordingControl& Recording() const { return m_parts.recordingControl; }
    // The session setup dialog's run, its planning pages' settings, and the
    // end of a settings dialog's apply.
    CSessionSetupRunner& SessionSetup() { return m_parts.sessionSetup; }
    const CSessionSetupRunner& SessionSetup() const { return m_parts.sessionSetup; }
    // The sound-velocity profiles: the open's list, the profiles taken in
    // from a profile system or the monitored folder, the system's settings
    // and the checks of the profile against refraction and pressure to depth.
    CVelocityProfiles& Profiles() { return m_parts.profiles; }
    const CVelocityProfiles& Profiles() const { return m_parts.profiles; }
    // The echosounder definitions and what the open found of them, the
    // multibeam module variant, the snippet settings, the list the
    // echosounder page shows and the echosounder settings dialog's take-back.
    CEchosounderLists& EchosounderLists() { return m_parts.echosounderLists; }
    const CEchosounderLists& EchosounderLists() const { return m_parts.echosounderLists; }

    // The template: the header list, history, systems and the definitions
    // built from them and the computations. The worker takes copies of them
    // in its run plan; the user interface reads them here and changes them
    // through the document's operations.
    const sSurveyTemplate& Template() const { return m_parts.surveyTemplate; }
    const MonitorMap& MonitoredObservations() const { return m_parts.monitorMap; }

    // The program services the document calls: the user interface's tools,
    // the subsystems the open reaches and the program's open steps.
    CDocumentServices& Services() { return m_parts.services; }
    const CDocumentServices& Services() const { return m_parts.services; }

    // Closes the main window without the exit question.
    void CloseWithoutConfirmation();
    // The automatic survey's settings of the online session, to the registry.
    void SaveAutoSurveyOnline();

private:
public:
    // What the worker and the frame exchange through the document: the
    // operator's requests, the worker's results and its view of the document.
    CWorkerExchange& Exchange() { return m_parts.exchange; }
    const CWorkerExchange& Exchange() const { return m_parts.exchange; }
    CSession& Session() { return m_parts.session; }
    const CSession& Session() const { return m_parts.session; }
    SessionHistory::CHistory& SessionHistory() { return m_parts.sessionHistory; }
    const SessionHistory::CHistory& SessionHistory() const { return m_parts.sessionHistory; }

private:
    friend struct CControllerDocTestAccess;

public:
    // The application's run mode at the last open.
    int TemplateRunMode() const { return m_parts.templateRunMode; }

private:
    // The parts and the state they share, made over this document.
    sDocumentParts m_parts;
};
} // namespace Rux::App
