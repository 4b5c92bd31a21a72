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
#include "Core/app/AnchorCommands.h"
#include "Core/worker/DeviceControl.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/EchosounderSettings.h"
#include "Core/worker/LineRecords.h"
#include "Core/session/History.h"
#include "Core/session/HistoryFile.h"
#include "libraries/util/FolderWatch.h"
#include "Core/session/Session.h"
#include "Core/app/RecordingHistory.h"
#include "Core/app/RecordingNames.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/SessionCommands.h"
#include "Core/worker/WorkerRequestData.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/app/DocumentSubsystems.h"
#include "Core/app/DocumentOpenState.h"
#include "Core/worker/WorkerResults.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/app/WorkerDocumentParts.h"
#include "Core/app/DocumentTools.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/DtmSocketOutput.h"
#include "Core/app/OutputDriverSettings.h"
#include "Core/worker/DriverList.h"
#include "Core/app/DisplaySets.h"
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

class CBatchEntry;
struct VrxSvpSummary;
class CRUXRegistry;
class CCtrlBatch;

namespace Rux::App
{
// What the application hands the document when it opens a database.
struct sOpenOptions
{
    int templateRunMode = RunModeNone; // the application's run mode
    bool autoAddGenericLogger = false; // "AutoAddGenericLogger"
    bool upgradeYesToAll = false;      // the operator already said yes to all upgrades
};

// The document settings kept in the program's registry key rather than in the
// database: read at open, written at close. Missing values keep these
// defaults.
struct sDocRegistrySettings
{
    int commonOffsetSDs = 0;
    int syncTideSettings = 1;
    int syncPressureToDepthSettings = 1;
    int syncApproximatePosition = 1;
    int maximumDraftSensorCount = 4;
    // The default approximate position is a configuration value: none set.
    double latApproximatePosition = 0.0;
    double lonApproximatePosition = 0.0;
    BYTE formatApproximatePosition = 0;
    UINT computationStatusOnlineSlowReplay = 1;
    UINT computationStatusFullSpeedReplay = 0;
    double maximumFilterPredictionTime = 10.0;
    UINT areaBlockingMaxPolygonSection = 50;
};

// The program's registry key: product 2, component 1.
inline constexpr int kDocRegistryProduct = 2;
inline constexpr int kDocRegistryComponent = 1;

// The middle part of a calibration report's file name by calibration kind.
std::string CalibrationReportBaseName(int kind);

class CIpcEventHolder;
struct sQualityReportState;
class CControllerDoc;

// The adapters of the parts' hosts over the document.
std::unique_ptr<ILineCommandsHost> MakeLineCommandsDocumentHost(CControllerDoc& doc);
std::unique_ptr<IMarineSettingsHost> MakeMarineSettingsDocumentHost(CControllerDoc& doc);

class CControllerDoc : public OutputDriverSettingsApplier,
                       private ISessionCommandHost,
                       private IDisplaySetHost,
                       private IDeviceControlHost
{
public:
    static constexpr int kGenericLoggerDriver = 150133;
    static constexpr int kOutputSystemType = 15;
    static constexpr const char* kGenericLoggerName = "ASCII Logger";
    static constexpr int kHistoryOnline = 3;
    static constexpr int kHistoryOther = 4;

    CControllerDoc();
    ~CControllerDoc() override;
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

    // Registry settings and the helpers of the driver checks.
    void ReadRegistrySettings();
    void WriteRegistrySettings();
    static bool IsComPortAvailable(int port);
    static bool ReplaceResourceText(CString& text, int oldTextId, int newTextId);
    static bool RemoveResourceText(CString& text, int id);

    // Recording file names. The names use the process-wide project when one
    // is installed, else a project whose folder is the database's own.
    void SettleRecordingFileNames(bool split) override;
    void SetRecordingName(const std::string& name);
    const std::string& GetDtmPath() const { return m_dtmPath; }
    // Disk space and file-size limits of the running recording; the file
    // sizes and the free space come from the file-system service, which tests
    // replace.
    int CheckDiskSpace(bool ask) override;
    bool IsRecordingFileTooLarge() const;
    void SetRecordingFileSystem(std::shared_ptr<Rux::App::IRecordingFileSystem> fs) { m_recordingFs = std::move(fs); }
    // How recordings are named: the session's naming type, user format and
    // prefix sequence (the main frame keeps them in step with the session)
    // and the running counter.
    const sNamingInput& NamingInput() const { return m_naming; }
    void SetNamingInput(const sNamingInput& naming) { m_naming = naming; }
    unsigned RecordingCounter() const { return m_recordingCounter; }
    void SetRecordingCounter(unsigned counter) { m_recordingCounter = counter; }
    // The line name the file names use in place of the session's.
    void SetNameSourceLine(const std::string& line) { m_nameSource.lineName = line; }
    void RefreshNameSource(const Rux::IProjectFolders& folders);
    const Rux::FormatSpecifier::FormatSpecifierSourceSession& NameSource() const { return m_nameSource; }
    // The DTM storage: its type (0 none) and its naming mode.
    int DtmStorageType() const { return m_dtmStorageType; }
    int DtmNamingMode() const { return m_dtmNamingMode; }
    void SetDtmStorage(int type, int namingMode)
    {
        m_dtmStorageType = type;
        m_dtmNamingMode = namingMode;
    }

    // Checks of the grid, dynamic-surface and DTM files before recording or
    // a batch run; each returns whether it passed. A null path stands for the
    // grid's file of the sounding-file map or the document's DTM path.
    // The grid checks and the grids they check are the storage part's
    // (Storage()); the DTM check needs the document's DTM type and path.
    bool CheckStorageBeforeRecording() override;
    bool CheckDtmFile(bool offerYesToAll, bool& overwriteAll, const char* path, bool ask)
    {
        return m_storage.CheckDtmFileOfType(m_dtmStorageType, offerYesToAll, overwriteAll,
                                            path ? std::string(path) : m_dtmPath, ask);
    }
    void RefreshEchosounderControlText();
    void SetDtmPath(std::string path) { m_dtmPath = std::move(path); }

    // The session setup dialog on copies of the settings it edits. The full
    // run (group and item to open first, -1 none) is made while nothing is
    // recorded, replayed or paused; the restricted run otherwise, taking
    // back less. Both return true for OK and false for Cancel or a refused
    // run (one is already open, or the mutex was not had).
    bool ExecuteSessionSetup(int group, int item);
    bool ExecuteSessionSetupRecording(int group);
    bool IsSessionSetupOpen() const { return m_sessionSetupOpen; }

    // Driver settings (DriverSettings.cpp). The output drivers are copies of
    // the worker's output-capable entries; the taskbar map points into the
    // worker's own entries, whose flags are written only under the document
    // mutex.
    using TaskbarMap = std::map<std::string, Worker::sDriverEntry*>;
    void SetDriverEntries(std::vector<std::unique_ptr<Worker::sDriverEntry>> outputDrivers, TaskbarMap taskbar);
    const std::vector<std::unique_ptr<Worker::sDriverEntry>>& OutputDrivers() const { return m_outputDrivers; }
    const TaskbarMap& Taskbar() const { return m_taskbarMap; }
    // What the driver settings dialog starts from, taken under the mutex:
    // false (and nothing copied) when the mutex was refused.
    struct sDriverSettingsCopies
    {
        std::vector<std::unique_ptr<Worker::sDriverEntry>> drivers;
        COutputDefList outputs;
        CNodeDefList nodes;
        bool redundancyActive = false;
        bool master = false;
    };
    bool CopyDriverSettings(sDriverSettingsCopies& copies);
    // The rows of the dialog go into the system records, the output drivers
    // and the output definitions; the worker is asked to pass them on.
    void Apply(const std::vector<sOutputSetting>& settings) override;
    // One driver's taskbar flag (the dialog then applies its rows, which
    // asks the worker), and every flag the opposite of the first entry's
    // (Ctrl+Shift+H), which asks the worker itself.
    bool SetTaskbarFlag(Worker::sDriverEntry* entry, bool show);
    bool ToggleTaskbar();
    // The DTM socket outputs the multibeam module sends to; OK in their
    // dialog takes them over and asks the worker to pass them on.
    const sDtmSocketOutputSetup& DtmSocketOutput() const { return m_dtmSocketOutput; }
    void SetDtmSocketOutput(const sDtmSocketOutputSetup& setup) { m_dtmSocketOutput = setup; }
    bool ApplyDtmSocketOutput(const sDtmSocketOutputSetup& setup);
    // The grids a recording writes and the DTM kind, as one block.
    sGridStorageBlock GridStorage() const;
    void SetGridStorage(const sGridStorageBlock& block);
    // The planning pages' settings (the main frame keeps them in the registry).
    sPlanningPageSettings& PlanningPageSettings() { return m_planningPageSettings; }

    // The echosounder list: the echosounder definitions followed by one entry
    // per snippet setting. A null pointer applies the edited list back; any
    // other only refreshes the snippet enabled state in the list.
    void RebuildEchosounderList();
    void ApplyEchosounderList(const void* data);

    // Echosounder settings at open and the multibeam module variant.
    void BuildEchosounderSettings();

    // The driver catalogue and the checks of the systems' drivers before the
    // worker starts them. The application loads the catalogue at start-up.
    bool LoadDriverCatalogue();
    // The catalogue's answers for the PPS upgrade of a template's header list.
    struct sPpsDriverQueries PpsDriverQueries() const;
    bool CheckSystemDrivers();
    bool CheckReplayDrivers();
    // The output files of the generic logger: "folder/file name" of every
    // enabled log-file template of the project, in file-name order. Read once
    // at start-up, after the driver check found a generic-logger system.
    void LoadLoggerOutputTemplates();
    bool HasEnabledLoggerTemplate() const { return !m_loggerOutputTemplates.empty(); }
    // Online: raw-data, water-column and snippet observations whose driver has
    // no driver-specific settings are left out of this run.
    void DropObservationsWithoutDriverSettings();
    // Whether the observation is left out of this run; what the template
    // stores of it (filters, computation entries) is saved unchanged.
    bool ObservationDroppedForRun(int observationId) const;

    void LoadSessionHistoryFile();

    // Title, run mode and computations.
    std::string UpdateTitle(const std::string& path);
    void ShowReadOnlyNotice() const;
    bool SetRunMode(int mode);
    int GetRunMode() const override { return m_runMode.load(); }
    int RecountActiveComputations();
    int GetActiveComputationCount();
    bool IsComputationActive(const CAdjustDef& computation) const;
    // Computations at open: the stored list from the computation settings
    // block, or default ones built from the template's navigation systems
    // (m_computationsAutoBuilt). A save writes them back with the rest of
    // the computation settings block.
    int ReadComputationList();
    int RebuildComputations();
    bool AddDefaultComputation(const sObjDef& object, const sSysDef& system);
    // A rigid body's heading, pitch-and-roll and heave slots: unset ones
    // become "none", and the observations on its nodes become candidates.
    void AddObjectSourceCandidates(sObjDef& object);

    // The lists that hang off the computations, kept in line with the
    // template's objects, systems, nodes and observations (read from and
    // written back to their settings blocks at open).
    // The lists and their work are the computation lists' (see
    // ComputationLists.h); these hand them the template's lists.
    void SyncPositionFilters()
    {
        m_computationLists.SyncPositionFilters(m_computations, m_objects, m_nodes, m_observations,
                                               [this](int id) { return ObservationDroppedForRun(id); });
    }
    void RefreshOutputDefinitions()
    {
        m_computationLists.RefreshOutputDefinitions(
            m_computations, m_objects, m_nodes, m_systems, [this](const sSysDef& system) {
                return m_driversLoaded && m_drivers.IsSuppressedInController(system.driverCode);
            });
    }
    void RefreshNodeOutputMap() { m_computationLists.RefreshNodeOutputMap(); }
    void ValidateTideStrategies()
    {
        m_computationLists.ValidateTideStrategies(m_computations, m_objects, m_nodes, m_observations,
                                                  *ProjectFolders());
    }
    // All or nothing: false leaves the document's lists as they were.
    bool ReadComputationLists() { return m_computationLists.Read(m_settingsBlocks); }
    void StoreComputationLists() { m_computationLists.Store(m_settingsBlocks); }
    using sNodeOutputEntry = Rux::App::sNodeOutputEntry;
    // The project folders the document names files in: the installed
    // project's, else folders beside the open database.
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const;

    // Computation setup on copies of the lists, the height check of one
    // computation (flags 0x10 missing height, 0x20 conflicting heights; the
    // messages joined by blank lines) and the recommendation that opens the
    // setup on the first computation without a height.
    static const char* const kHeightRecommendationCaption;
    bool ExecuteComputationSetup(int page, bool shortcut);
    bool ApplyComputationSetup(sComputationSetupCopies& copies);
    // Settings edited in the echosounder settings dialog.
    struct sEchosounderSettingsCopies
    {
        CEsDtmDefList esDtm;
        CSnippetSettingsArray snippets;
        Svp::CVelocityProfileWrapper profiles;
    };
    bool ApplyEchosounderSettings(const sEchosounderSettingsCopies& copies);
    void ClearEchosounderDialog() { m_echosounderSettingsOpen = false; }
    // The open echosounder settings dialog (null: none), kept in step by remote driver control.
    void SetEchosounderDialog(IDeviceControlDialog* dialog)
    {
        m_deviceControl.SetEchosounderDialog(dialog);
        m_echosounderSettingsOpen = dialog != nullptr;
    }
    bool IsEchosounderSettingsOpen() const { return m_echosounderSettingsOpen; }
    // A change of the project settings that moves the lines' references.
    void OnProjectSettingsChanged();
    // The kinds of changed settings that get a quality-report entry.
    static constexpr int kQualityObjects = 0;
    static constexpr int kQualityEchosounders = 6;
    static constexpr int kQualityComputations = 7;
    // A cancelled setup still keeps the dialog's dredge-head pairs.
    void KeepDredgeHeadEdits(const std::vector<sDredgeHeadModel>& pairs,
                             const Rux::Dredging::CDredgeHeadPairCollection& imported);
    bool RecommendComputationHeights(bool priorityOnly);
    static bool CheckComputationHeights(const CAdjustDef& computation, const CHdrList* header,
                                        const CObjDefList* objects, const CObsDefList* observations,
                                        const CNodeDefList* nodes, std::string& text, uint32_t& flags);
    void GetDefaultApproximatePosition(sApproxPositionRecord& record) const;
    bool IsComputationSetupOpen() const { return m_computationSetupOpen; }

    // Result sources: the shared buffer each observation is read from.
    void SetObservationSources();
    void SetInternalObservationSources();
    bool CopySystemObservations(int systemId, CObsDefList& target, const char* source) const;
    bool CopySystemHeightAidingObservations(int systemId, CObsDefList& target, const char* source) const;

    // The steps of an open that bring the template's further settings in:
    // the computation settings block, the fix definition, anchors, monitored observations, dredge heads, velocity profiles,
    // observation filters and the leap seconds.
    bool ReadComputationBlock();
    // Puts the computations, fix and output definitions back into the
    // computation settings block, the observation filters, the heights and
    // the snippet settings into theirs.
    void ComposeSettingsBlocks();
    void CheckFixDefinition();
    // The fix definition gets its defaults when it cannot be used on this
    // machine (IsValidFixDef); true when it was reset.
    bool ResetUnusableFixDefinition();
    // The frame's check of its start-up settings: as above, and when asked
    // (online) the operator is told that the defaults are used.
    void CheckStartupFixDefinition(bool report);
    void LoadAnchors();
    void BuildMonitorMap();
    void BuildDredgeHeadPairs();
    // The pairs of the open database as one collection, as the header list
    // and the multibeam module take them.
    Rux::Dredging::CDredgeHeadPairCollection DredgeHeadPairs() const;
    void LoadVelocityProfiles();
    void WriteProfileRecords();
    void SyncObservationFilters();
    void SyncHeights();
    // The stored height definitions: the current block, else the newest
    // older layout the template has.
    void ReadHeightDefinitions();
    // The snippet settings of the template, one per system with snippets or
    // side-scan; they count as echosounder settings entries.
    void ReadSnippetSettings();
    // Keeps the snippet settings in step with the side-scan sonar records of
    // the header list (one setting per side-scan sonar; others dropped).
    void UpdateSnippetSettings();
    // Puts the snippet settings back into their block.
    void StoreSnippetSettings();
    // Online: offers the leap-second table's GPS-UTC offset when the
    // database's correction is smaller; true when it was taken.
    bool CheckLeapSeconds();
    // The processing program's location from the registry; true when one is set.
    bool ReadPelgraLocation();
    // The survey has a multibeam echosounder system.
    bool HasMultibeamEchosounder() const;
    // The processing program is offered on exit only with a location and a
    // multibeam echosounder in the survey.
    bool CanStartPelgraOnExit() const;
    // Starts the processing program for the current project: the installed
    // project's folder, else the database's own folder.
    bool StartPelgra() const;
    // At the end of the run the current display set goes to the project's
    // display-settings folder, unless a module crashed.
    void SaveDisplaySetAtExit();
    // The velocity profile file beside the project settings file; empty
    // without project settings.
    std::string VelocityProfileFile() const;

    // The application's name, appended to the title.
    void SetApplicationName(std::string name) { m_boxes.SetApplicationName(std::move(name)); }
    // The main window's title setter; without one the title is only kept.
    void SetTitleSink(std::function<void(const std::string&)> sink) { m_titleSink = std::move(sink); }
    const std::string& GetTitle() const { return m_title; }

    CDocumentMutex& Mutex() override { return m_docMutex; }

    // The document's parts; callers hold the part they need.
    // The operator's session commands and the batch run.
    CSessionCommands& Sessions() { return m_sessionCommands; }
    const CSessionCommands& Sessions() const { return m_sessionCommands; }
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
    // The lines the program steers by: the line commands, the line records
    // the worker hands to the modules and the steered node.
    CLineCommands& Lines() { return m_lines; }
    const CLineCommands& Lines() const { return m_lines; }
    // The session's marine settings: how raw sonar data are stored in XTF
    // files, eventing, dredging and the imported dredge-head pairs (the main
    // frame loads and saves them with the project's session).
    CMarineSettings& Marine() { return m_marine; }
    const CMarineSettings& Marine() const { return m_marine; }
    const std::string& GetDatabasePath() const override { return m_databasePath; }
    std::string GetStoragePath() const override { return m_storagePath; }
    void SetStoragePath(std::string path) { m_storagePath = std::move(path); }
    const std::string& GetReplayBufferName() const { return m_replayBufferName; }
    void SetReplayBufferName(const std::string& name) { m_replayBufferName = name; }

    // Asks the worker for work: ORs the bits into the request mask, wakes the
    // worker and waits up to 500 ms for it to take the mask. A request the
    // worker does not take in that time stays in the mask for later.
    void RequestWorker(uint64_t bits) override;
    static constexpr int kRequestTakenWaitMs = 500;
    // Takes and clears the request mask in one step (the worker's side): a
    // bit ORed in at the same moment is either taken now or stays for the
    // next time, never lost.
    uint64_t TakeRequests() { return m_requests.exchange(0); }

    // Anchor handling. A command of the anchor windows or the remote-control
    // module, and the locally edited settings of the selected anchor; each
    // ends in LogAnchorEvent, which adds "[I] hh:mm:ss : [IDn] message" to
    // the anchor message list (m_operations.anchorHandlingTexts) and asks the
    // worker for the anchor settings.
    bool ExecuteAnchorCommand(const sAnchorCommand& command);
    // The command from a queue entry (at most its first bytes, zero-filled).
    bool ExecuteAnchorCommand(const CByteArray& entry);
    void HandleLocalAnchorSettings();
    void LogAnchorEvent(sAnchorDef& anchor, bool writeLine, double easting, double northing);
    // The anchor setup from the template's definitions with the datum engine (DocumentAnchors.cpp).
    void LoadAnchorSetup(const CAnchorDefList& definitions, CDatumTrafo* engine);
    void StoreAnchorEvent(const sAnchorDef& anchor, double easting, double northing);
    // The anchor-handling setup kept in the program registry under a project
    // or database name: read from the first of the two sections that holds
    // one (false when neither does, the setup unchanged), and saved into each
    // non-empty name (DocumentAnchors.cpp).
    bool LoadAnchorSettings(CRUXRegistry& program, const std::string& first, const std::string& second);
    void SaveAnchorSettings(CRUXRegistry& program, const std::string& project, const std::string& database);
    const CAnchors& Anchors() const { return m_anchors; }
    // An action of the anchor setup page (the caller holds the mutex): the
    // anchor becomes the anchor-action record and its event is stored as a
    // command's; AnchorMessages is the list the page shows and trims.
    void RecordAnchorAction(sAnchorDef& anchor, bool writeLine);
    const sAnchorDef& AnchorActionRecord() const { return m_anchorAction; }
    std::vector<std::string>& AnchorMessages() { return m_operations.anchorHandlingTexts; }
    CBargetrack& Bargetrack() { return m_bargetrack; }

    // The kernel object names shared with the worker of this process.
    std::string CycleEventName() const;
    std::string CycleReadyEventName() const;
    std::string KeyEventName() const;

    // The template: the header list, history, systems and the definitions
    // built from them, the computations and the lists that hang off them.
    // The worker takes copies of them in its run plan; the user interface
    // reads them here and changes them through the document's operations.
    const CHdrList& Header() const { return m_header; }
    const CHisList& History() const { return m_history; }
    const CSysDefList& Systems() const { return m_systems; }
    const CObjDefList& Objects() const { return m_objects; }
    const CObsDefList& Observations() const { return m_observations; }
    const CNodeDefList& Nodes() const { return m_nodes; }
    const CDbSettingsBlocks& SettingsBlocks() const { return m_settingsBlocks; }
    const CAdjDefList& Computations() const { return m_computations; }
    // Adds a computation to the end of the list, which owns it from now on.
    void AddComputation(CAdjustDef* computation) { m_computations.AddTail(computation); }
    bool ComputationsAutoBuilt() const { return m_computationsAutoBuilt; }
    const CSnippetSettingsArray& SnippetSettings() const { return m_snippetSettings; }
    const MonitorMap& MonitoredObservations() const { return m_monitorMap; }
    // The echosounder definitions, the list the echosounder page shows, what
    // the open found of them and the multibeam module variant.
    const CEsDtmDefList& EchosounderDefinitions() const { return m_esDtm; }
    const CEsDtmDefList& EchosounderList() const { return m_esList; }
    const sEchosounderResult& Echosounders() const { return m_echosounders; }
    int MultibeamVariant() const { return m_multibeamVariant; }
    const CDriversIO& Drivers() const { return m_drivers; }

    // The program parts the document's commands call (never null); null
    // puts the default ones back.
    IDocumentTools& Tools() const { return *m_tools; }
    void SetTools(IDocumentTools* tools) { m_tools = tools ? tools : &DefaultDocumentTools(); }
    // The installed calibration tools.
    const std::vector<sCalibrationTool>& CalibrationTools() const { return m_calibrationTools; }
    // "Auto Save Settings".
    bool AutoSaveSettings() const { return m_autoSaveSettings; }
    // The session's full-speed replay setting.
    bool FullSpeedReplay() const { return m_fullSpeedReplay; }
    // The project settings file the program was started with.
    void SetProjectSettingsPath(std::string path) { m_projectSettingsPath = std::move(path); }
    // The processing program's location from the registry.
    const std::string& PelgraLocation() const { return m_pelgraLocation; }

    // The value that goes with the worker's latest notification to the main
    // frame, taken once by the frame; the caller holds the document mutex.
    int TakeNotificationArgument() { return std::exchange(m_notificationArgument, 0); }

    // Remote commands and hot keys: a remote command's payload travels in
    // the frame notifications with the notification that carries it;
    // "Use Global Keys" (UseGlobalKeys): hot keys pressed in other
    // programs' windows count.

    // Run state: set by the worker's notifications and the frame, read
    // anywhere (atomics, so without the document mutex).
    bool IsStarted() const { return m_started.load(); }
    void SetStarted(bool started) { m_started = started; }
    // Whether closing the main window asks first.
    bool AskBeforeClose() const { return m_askBeforeClose.load(); }
    void SetAskBeforeClose(bool ask) { m_askBeforeClose = ask; }
    // Whether the program ends by itself after a batch run or a replay.
    bool IsAutoExit() const { return m_sessionCommands.Batch().closeAfterBatch || m_autoExit.load(); }
    void SetAutoExit(bool on)
    {
        m_autoExit = on;
        m_sessionCommands.Batch().closeAfterBatch = on;
    }
    void SetAutoStart(bool on) { m_autoStart = on; }
    bool IsGenericLoggerPresent() const { return m_genericLoggerPresent.load(); }
    const std::vector<std::string>& LoggerOutputTemplates() const { return m_loggerOutputTemplates; }
    // The session setup rebuilds the list when its OK saves the layouts.
    std::vector<std::string>& LoggerOutputTemplates() { return m_loggerOutputTemplates; }
    int ActiveComputations() const { return m_activeComputations.load(); }
    uint64_t LastRecordingRequest() const { return m_lastRecordingRequest.load(); }
    // "Advanced User Support": above 0 the setup pages show more detail.
    int AdvancedUserSupport() const { return m_advancedUserSupport; }
    // A batch run: the application starts it after opening its first
    // database (the session commands run and stop it).
    void BeginBatchRun(CCtrlBatch* batch);
    // The replay's progress as the worker last reported it.
    struct sReplayProgress
    {
        double percent = 0;
        double speed = 0;
        double remaining = -1.0;
    };
    sReplayProgress ReplayProgress() const { return {m_replayProgress, m_replaySpeed, m_replayRemaining}; }

    // With naming type 0 a Record nobody confirmed never writes over an
    // earlier recording: the counter moves on to the next free name (logged).
    // False only when no free name is left (then nothing may be recorded).
    bool AvoidOverwritingRecording() override;

    // The application's batch list of a process or batch run (it stays the
    // application's): in a batch run its databases, in its order, become the
    // run's databases; the replay definition takes its fix range and time
    // span. Null clears the pointer only.
    void SetBatchList(CCtrlBatch* batch);
    // A copy of the batch list's entry being replayed: the only one, else the
    // one before the next-entry index; an empty entry when there is none.
    CBatchEntry CopyCurrentBatchEntry() const;
    // Closes the main window without the exit question.
    void CloseWithoutConfirmation() override;
    // Powers the computer off (at exit, when a remote command asked for it).
    void ShutDownComputer();
    // The automatic data transfer after recording, in two halves: the main
    // frame runs the second half from a short timer after the first said yes.
    bool BeginBackup();
    void RunBackup();
    // The recording's own split check (periodic, and forced by a new velocity
    // profile through m_split.splitRequested).
    void CheckRecordingSplit();
    // Menu commands without a dialog. SaveSettingsNow writes the template
    // into the open database unless it is read only; switching auto-save on
    // saves at once. The split is made at once by the recording's check. The
    // beep-on-fix switch is the fix definition's option bit 0x10, changed
    // under the document mutex. The manual fix (F9) and man-over-board (F8)
    // commands press their hot key for the worker and write their history
    // event.
    bool SaveSettingsNow();
    bool ToggleAutoSaveSettings();
    void SplitStorageNow();
    bool ToggleBeepOnFix();
    void PressHotKey(unsigned short virtualKey);
    void ManualFix();
    void ManOverBoardKey();

    // Man over board: freezes the time (the latest pulse-per-second) and the
    // steered node's position record, logs the event and runs the dialog's
    // actions on OK: stop recording, print the report, append the text file
    // and make the position the main line. True for OK.
    bool ManOverBoard(bool ask);
    // Appends the frozen position to "MOB.txt" in the log-file folder.
    bool WriteManOverBoardText();
    // Stores the frozen position as a point of the line-planning geometry
    // file and makes it the main line.
    bool SaveManOverBoardToYLM();
    const CRUXTime& ManOverBoardTime() const { return m_manOverBoardTime; }
    const Results::sPositionResult& ManOverBoardPosition() const { return m_manOverBoardPosition; }

    // Printing: the settings printout (print mode 1) and the man-over-board
    // report (mode 2) on the print view the program hands over (none: the
    // print commands do nothing). The page call-back draws the page of the
    // current mode.
    void SetPrintView(Rux::Reports::IDocumentPrintView* view) { m_printView = view; }
    Rux::Reports::IDocumentPrintView* PrintView() const { return m_printView; }
    bool PrintSettings();
    bool PrintPreviewSettings();
    // The settings printout after the section choice, printed or previewed.
    bool RunSettingsPrint(bool preview);
    bool PrintManOverBoard();
    void PrintPage(int page);
    int PrintSettingsPage(int page);
    // The section chooser: the total page count of the chosen sections, -1
    // on Cancel.
    int ChoosePrintSections();
    // The page count of the sections selected now.
    int SelectedSectionPages();
    const std::vector<std::string>& PrintSectionNames() const { return m_printSectionNames; }
    const std::vector<int32_t>& PrintSectionSelection() const { return m_printSectionSelected; }
    int PrintMode() const { return m_printMode; }
    // Section printers: page -1 counts, page n prints; the lists are copied
    // under the document mutex.
    int PrintSettingsSummary(int page);
    int PrintEchosounderSettings(int page);

    // Quality management, on the user-interface thread: the entry of a kind
    // (the line history, then the acquisition day files or the per-DTM-file
    // report by the project's report kind), and the daily session log.
    void QualityReportEntryNow(int kind);
    void WriteLineHistoryEntry(int kind);
    void WriteAcquisitionReportEntry(int kind);
    void WriteCalibrationReportEntry(int kind);
    void LogDailyQualityEventNow(int kind);
    void LogDailyQualityEvent(int kind, const SYSTEMTIME& utc);
    // The events the daily log has not taken yet, oldest first.
    std::vector<int32_t> PendingDailyEvents() const;
    // Whether passes go to the session's line history (the frame's
    // post-processing flags may turn it off).
    void SetLineHistoryKept(bool kept) { m_lineHistoryOff = !kept; }
    // Every question the operator asked not to see again is asked again.
    void ResetDontTellAgain();
    // The calibration tools whose programs are installed (configuration: one
    // program name per tool role, looked up in the installation folder), and
    // the request that has the worker start the first tool of a calibration
    // type; 0 when no tool has the type.
    void RegisterCalibrationTools();
    int RequestCalibration(int type);
    // A calibration tool of an installed program (path and name cut to their
    // fields) with the program's icon in the tool image list; null when the
    // program is not there.
    sCalibrationTool* AddTool(const std::string& path, const std::string& name, int iconNumber);
    // The Reset menu: each runs its dialog on copies, stores the choice for
    // the worker under the document mutex and requests the reset; the
    // system I/O reset only when a system was chosen. False when cancelled.
    bool OnResetAdjustments();
    bool OnResetKalmanFilters();
    bool OnResetSystemIO();
    // The automatic survey's area rules (online, area-based type only):
    // automatic recording is held off while the dialog is open.
    bool OnOpenDiaAutoSurveyArea();
    // Options: the socket server is started by the worker; the tide monitor
    // is brought to the front, or started by the worker when it has no
    // window yet.
    void OnOptionsSocketServer();
    void OnOptionsTideMonitor();
    // Shows or hides the time-synchronisation display and the log editor;
    // true when the window is now shown. The first call applies the stored
    // visibility (hidden when none is stored) instead of toggling.
    bool ToggleTimeSyncDisplay();
    bool ToggleLogEditorDisplay();
    // Whether the display's window is known and visible.
    bool IsTimeSyncDisplayVisible() const;
    bool IsLogEditorVisible() const;
    // What the Display Manager's links show: -1 while the display has no
    // window, else 1 shown and 0 hidden.
    int TimeSyncDisplayState() const;
    int LogEditorDisplayState() const;
    // Whether a time-synchronisation display runs (the worker started it).
    bool IsTimeSyncDisplayConfigured() const { return m_workerRequests.timeSyncDisplay.processId != 0; }
    // The history file of the recording.
    bool OpenHistoryFile() override;
    void WriteHistoryEvent(int code, const std::string& text) override;
    // The automatic survey's settings of the online session, to the registry.
    void SaveAutoSurveyOnline() override;

    // The session keeps a history file of the recording.
    bool IsHistoryActive() const override { return m_historyActive; }
    // Has the recording's split check split at its next run.
    void RequestSplit() { m_split.splitRequested = true; }

    // Sound-velocity profiles taken in after open. The system's profile file
    // lies in the project's log-file folder; the monitored folder is watched
    // by listing it again at each call (the main frame's timer).
    bool ReadProfileFromSvpSystem(Svp::CVelocityProfileWrapper* list);
    bool OnNewVelocityProfile();
    bool ImportProfileFromSvpSystem();
    bool CheckRefractionProfile(const CEsDtmDefList* definitions, int system, Svp::CVelocityProfileWrapper* list);
    // Informs (with "don't tell again") when objects convert pressure to depth with the profile and the selected
    // profile lacks samples, pressure, salinity or temperature. Null arguments: the document's lists. Never stops
    // the caller.
    bool CheckPressureToDepthProfile(const CObjDefList* objects, Svp::CVelocityProfileWrapper* list);
    // Imports the profiles that appeared or changed in the monitored folder;
    // true when one was added. keepNewer keeps a stored profile that is as
    // new as the file's.
    bool ImportSvpFolder(bool keepNewer);
    static constexpr int kQualityVelocityProfile = 5;

    // The next batch database.
    bool OpenNextBatchDatabase() override;
    // The recording identity stored in the open database's meta data record.
    void ReadRecordingIdentity();

    // The worker thread reads the time-outs at every module command while the
    // settings dialog may change them: both go through these two.
    sModuleTimeouts Timeouts() const
    {
        std::lock_guard<std::mutex> lock(m_timeoutsMutex);
        return m_timeouts;
    }
    void SetTimeouts(const sModuleTimeouts& timeouts)
    {
        std::lock_guard<std::mutex> lock(m_timeoutsMutex);
        m_timeouts = timeouts;
    }
    // The document settings kept in the program's registry key.
    const sDocRegistrySettings& RegistrySettings() const { return m_registry; }
    void SetCommonOffsetSds(int on) { m_registry.commonOffsetSDs = on; }
    // The fix beep of the main view.
    int BeepFrequency() const { return m_beepFrequency; }
    int BeepLength() const { return m_beepLength; }
    void SetBeep(int frequency, int length)
    {
        m_beepFrequency = frequency;
        m_beepLength = length;
    }
    // The operator's settings kept by the main frame, the anchor, dredging
    // and storage state of the session, and what the worker reported of
    // them.
    const sOperationsState& Operations() const { return m_operations; }
    void SetOperatorOptions(bool remoteShutDownAllowed, unsigned doNotTellAgainFlag, int showSessionFlag,
                            const sGridImportDialogSettings& gridImport);
    // The sound-velocity profiles, the system's settings and the folder
    // monitor.
    const sSoundVelocityState& SoundVelocity() const { return m_soundVelocity; }
    void SetSoundVelocitySettings(const sSvpSettingsBlock& settings, const sSvpMonitorSettings& monitor)
    {
        m_soundVelocity.settings = settings;
        m_soundVelocity.monitor = monitor;
    }
    // The program's work at the open steps that reach other subsystems (none: the defaults).
    void SetOpenServices(IDocumentOpenServices* services)
    {
        m_openServices = services ? services : &DefaultDocumentOpenServices();
    }

private:
    // Saves (when set to), asks the worker for the bits and writes one
    // quality entry per changed kind; a new profile splits the recording.
    void FinishSettingsApply(uint64_t bits, const std::set<int>& kinds, bool newProfile);
    bool AddGenericLoggerSystem();
    // The template's lists as the database file reads and writes them.
    sTemplateLists TemplateLists()
    {
        return {m_header, m_history, m_systems, m_objects, m_observations, m_nodes, m_settingsBlocks};
    }
    unsigned ComputationStatusLimit() const;
    bool ReportDriverProblem(CString text);
    bool UnknownDriverMessage(const sSysDef& system, CString& text) const;
    // The check of a system's driver configuration file; true with the
    // message when it is missing or of a newer format.
    bool DriverConfigurationProblem(const sSysDef& system, CString& text) const;
    const char* InternalSourceOf(const sObsDef& obs) const;
    bool CopyObservationsIf(int systemId, CObsDefList& target, const char* source, bool heightAiding) const;
    // The batch entry being replayed (none outside a batch list).
    const CBatchEntry* CurrentBatchEntry() const { return m_sessionCommands.CurrentBatchEntry(); }
    // A profile's summary for the reports (the statistics of every column
    // when full, else of the sound velocity only).
    void FillProfileSummary(const Svp::CVelocityProfile& profile, VrxSvpSummary& summary, bool full) const;
    // Header record 2, "Project Name"; empty without one.
    CString ProjectNameFromHeader() const;
    // Shows a box unless the same one is already up (then its default answer).
    int ShowDocumentBox(const std::string& text, UINT style) override { return m_boxes.Show(text, style); }
    // The rest of the session commands' view of the document.
    CAutoSurvey& AutoSurvey() override { return m_session.AutoSurvey; }
    RecordingSplitState& SplitState() override { return m_split; }
    void SetRecordConfirmed(bool confirmed) override { m_recordConfirmed = confirmed; }
    void ResetReplayProgress() override
    {
        m_replayProgress = 0;
        m_replaySpeed = 0;
        m_replayRemaining = -1.0;
    }
    void FinishHistoryFile() override { m_recordingHistory.Finish(m_crashedProcess); }
    std::vector<sBatchOutputEntry>& BatchEntries() override { return m_storage.BatchEntries(); }
    // The display sets' view of the document.
    std::shared_ptr<Rux::IProjectFolders> DisplayFolders() const override { return ProjectFolders(); }
    void RequestDisplayWork(uint64_t bits) override { RequestWorker(bits); }
    CDocumentMutex& DisplayMutex() override { return m_docMutex; }
    std::string DefaultSetTitle(const std::string& project) const override
    {
        const sObjDef* vessel = m_objects.FindVesselObject();
        return vessel != nullptr ? std::string(vessel->name) : project;
    }
    std::string DefaultSetDatabase() const override { return m_databasePath; }

    // Run state: set by the worker's notifications, read anywhere through
    // IsPlaying/IsRecording/IsPaused.
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_storageWriteError{0};
    // The open recording was kept as it was before this run first changed it.
    bool m_originalKept = false;
    CDocumentMutex m_docMutex;
    // The database file: its hold, read-only and modified state.
    CDatabaseFile m_file;
    std::atomic<int> m_runMode{RunModeNone};
    std::string m_databasePath;
    std::string m_storagePath;
    std::string m_replayBufferName;
    std::string m_dtmPath;
    // The document's message boxes, under the application's name.
    CDocumentBoxes m_boxes;
    std::string m_title;
    std::function<void(const std::string&)> m_titleSink;

public:
    // The document as the worker sees it: the parts of Core/worker/WorkerDocument.h
    // over this document (see CWorkerDocumentParts).
    const Worker::sWorkerDocument& WorkerView() const { return m_workerParts.View(); }
    std::shared_ptr<const Worker::sRunPlan> MakeRunPlan();
    bool CrashedProcess() const { return m_crashedProcess.load(); }
    bool IsRecording() const { return m_recording.load(); }
    bool IsPlaying() const { return m_playing.load(); }
    bool IsPaused() const override { return m_paused.load(); }
    void SetRecording(bool value) { m_recording = value; }
    void SetPlaying(bool value) { m_playing = value; }
    void SetPaused(bool value) { m_paused = value; }
    int StorageWriteError() const { return m_storageWriteError.load(); }
    bool BackupBusy() const override { return m_backupBusy.load(); }
    void SetLastRecordingRequest(uint64_t request) override { m_lastRecordingRequest = request; }
    CFrameNotificationQueue& FrameNotifications() { return m_frameNotifications; }
    CCtrlBatch* BatchList() const { return m_sessionCommands.Batch().batchList; }
    void WriteQualityReportEntry(int entry);
    sWorkerResults& WorkerResults() { return m_workerResults; }
    const sWorkerResults& WorkerResults() const { return m_workerResults; }
    sWorkerRequestData& WorkerRequests() { return m_workerRequests; }
    const sWorkerRequestData& WorkerRequests() const { return m_workerRequests; }
    CDeviceControlContainer& DeviceControl() { return m_deviceControl.Entries(); }
    const CDeviceControlContainer& DeviceControl() const { return m_deviceControl.Entries(); }
    CSession& Session() { return m_session; }
    const CSession& Session() const { return m_session; }
    SessionHistory::CHistory& SessionHistory() { return m_sessionHistory; }
    const SessionHistory::CHistory& SessionHistory() const { return m_sessionHistory; }
    int UseGlobalKeys() const { return m_useGlobalKeys; }
    void SetUseGlobalKeys(int value) { m_useGlobalKeys = value; }
    unsigned DoNotTellAgainFlags() const { return m_operations.doNotTellAgainFlag; }
    void AddDoNotTellAgainFlags(unsigned flags) { m_operations.doNotTellAgainFlag |= flags; }
    void SetSoundVelocitySystem(int systemId) { m_soundVelocity.settings.systemId = systemId; }

private:
    friend struct CControllerDocTestAccess;
    friend class CWorkerDocumentParts;

public:
    // The application's datum front end (not owned; it outlives the document).
    void SetDatumFrontEnd(IDocumentSubsystems* subsystems, IDocumentOpenServices* services)
    {
        m_subsystems = subsystems ? subsystems : &DefaultDocumentSubsystems();
        m_openServices = services ? services : &DefaultDocumentOpenServices();
    }

private:
    // Run state (see IsStarted and the rest above).
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_askBeforeClose{true};
    std::atomic<bool> m_autoExit{false};
    std::atomic<bool> m_autoStart{false};
    std::atomic<bool> m_genericLoggerPresent{false};
    std::vector<std::string> m_loggerOutputTemplates;
    std::atomic<bool> m_crashedProcess{false};
    std::atomic<int> m_activeComputations{0};
    // Request words for the worker (taken and cleared by it).
    std::atomic<uint64_t> m_requests{0};
    // The worker events, created with the document.
    std::unique_ptr<CIpcEventHolder> m_events;
    // The latest recording request, written by the worker and read by the
    // user interface.
    std::atomic<uint64_t> m_lastRecordingRequest{0};
    // The worker writes the replay's progress while the view reads it and a
    // stop resets it: each figure is atomic (a view may mix two updates).
    std::atomic<double> m_replayProgress{0};
    std::atomic<double> m_replaySpeed{0};
    std::atomic<double> m_replayRemaining{-1.0};
    std::atomic<int> m_currentFix{0};
    bool m_backupEnabled = false;
    std::atomic<bool> m_backupBusy{false};

    // Settings of the operator and the frame.
    int m_useGlobalKeys = 0;
    sModuleTimeouts m_timeouts;
    mutable std::mutex m_timeoutsMutex;
    sDocRegistrySettings m_registry;
    int m_beepFrequency = 1000;
    int m_beepLength = 100;
    sSoundVelocityState m_soundVelocity;
    sOperationsState m_operations;

    // The session, its history, and what the worker and the frame exchange
    // through the document.
    CSession m_session;
    SessionHistory::CHistory m_sessionHistory;
    // The worker's side of the requests kept in the document.
    sWorkerRequestData m_workerRequests;
    // The value that goes with the worker's latest notification to the main
    // frame; written and read under the document mutex.
    int m_notificationArgument = 0;
    // Notifications that carry data, each taken once by the frame.
    CFrameNotificationQueue m_frameNotifications;
    // The worker's results and rule state for the views.
    // What the worker last pushed, and the settings its result readers follow.
    sWorkerResults m_workerResults;
    sResultReaderSettings m_resultReaderSettings;
    // A Record that the operator confirmed (after the overwrite question);
    // every other Record keeps earlier recordings of the same line.
    bool m_recordConfirmed = false;

    // Recording names and storage.
    std::shared_ptr<Rux::App::IRecordingFileSystem> m_recordingFs =
        std::make_shared<Rux::App::LocalRecordingFileSystem>();
    sNamingInput m_naming;
    // The values of the file-name specifiers, taken from the document, its
    // session and the project when the names are settled.
    CRecordingNameSource m_nameSource;
    bool m_lineNameFromSession = false;
    unsigned m_recordingCounter = 1;
    int m_dtmStorageType = 0;
    int m_dtmNamingMode = 0;
    int m_recordingPart = 1;
    BYTE m_recordingFlag = 0;
    std::string m_recordingGuid;
    std::vector<sEchosounderControlEntry> m_echosounderControls;
    RecordingSplitState m_split;
    bool m_historyActive = false; // the session keeps a history file
    CRecordingHistory m_recordingHistory;
    // Configuration: the program and arguments that power the computer off.
    std::vector<std::string> m_shutDownCommand{"/sbin/shutdown", "-P", "now"};

    // The template and the lists built from it.
    CHdrList m_header;
    // The grids a recording writes into, the batch run's databases and the
    // checks of their files.
    CStorageChecks m_storage{m_boxes, m_header, [this] { return ProjectFolders(); }};
    CHisList m_history;
    CSysDefList m_systems;
    CObjDefList m_objects;
    CObsDefList m_observations;
    CNodeDefList m_nodes;
    CDbSettingsBlocks m_settingsBlocks;
    CAdjDefList m_computations;
    // The lists that hang off the computations.
    CComputationLists m_computationLists;
    CSnippetSettingsArray m_snippetSettings;
    sDbStorageRecord m_storageRecord{};
    MonitorMap m_monitorMap;
    CEsDtmDefList m_esList;
    // A batch run's first database's echosounder settings, for all others.
    CEsDtmDefList m_batchEsDtm;
    CSnippetSettingsArray m_batchSnippets;
    CEsDtmDefList m_esDtm;
    sEchosounderResult m_echosounders;
    int m_multibeamVariant = 0;
    int m_snippetSettingsCount = 0;
    std::vector<int> m_droppedObservationIds;
    CDriversIO m_drivers;
    bool m_computationsAutoBuilt = false;

    // Configuration, the program parts the document calls and its own
    // bookkeeping of dialogs, lines, anchors and remote control.
    // How the fix check tries a serial port (tests replace it).
    std::function<bool(int)> m_comPortProbe = IsComPortAvailable;
    // Configuration: the two multibeam module programs, in the installation
    // folder, and whether a system's driver supports beam merging (from the
    // driver catalogue; none without one).
    std::string m_multibeamProgram = "MultibeamModule";
    std::string m_oldMultibeamProgram = "MultibeamModuleOld";
    std::function<bool(const sSysDef&)> m_beamMergingSupported;
    bool m_driversLoaded = false;
    int m_advancedUserSupport = 0;            // "Advanced User Support"
    bool m_continueOnMissingComPorts = false; // "Continue on Missing Com Ports "
    // The subsystems the open reaches through the application (never null).
    IDocumentSubsystems* m_subsystems = &DefaultDocumentSubsystems();
    bool m_fullSpeedReplay = false;
    IDocumentTools* m_tools = &DefaultDocumentTools();
    bool m_echosounderSettingsOpen = false;
    bool m_autoSaveSettings = false; // "Auto Save Settings"
    // Configuration: the position a new computation setup starts from.
    double m_defaultApproximateLatitude = 0.0;
    double m_defaultApproximateLongitude = 0.0;
    bool m_computationSetupOpen = false;
    bool m_sessionSetupOpen = false;
    std::vector<std::unique_ptr<Worker::sDriverEntry>> m_outputDrivers;
    TaskbarMap m_taskbarMap;
    sDtmSocketOutputSetup m_dtmSocketOutput{};
    double m_soundingSensitivityCorridor = 0; // "SoundingSensitivityCorridor"
    sPlanningPageSettings m_planningPageSettings;
    // The parts of a session setup run (SessionSetupRun.cpp).
    void FillSessionSetupRun(sSessionSetupRun& run);
    void TakeBackRunCommon(sSessionSetupRun& run, CSession& session, SessionHistory::CHistory& history);
    void TakeBackRunMarine(sSessionSetupRun& run, uint64_t& requests);
    void CheckTransferFolders();
    int m_computationSetupOptions[5] = {};
    IDocumentOpenServices* m_openServices = &DefaultDocumentOpenServices();
    std::function<bool(double&, SYSTEMTIME&)> m_leapSecondLookup = LookupLeapSecondsNow;
    std::string m_projectSettingsPath;
    int m_templateRunMode = RunModeNone; // the application's run mode at the last open
    bool m_computationBlockWhole = true; // false: kept as read, never recomposed
    std::string m_pelgraLocation;
    std::vector<sCalibrationTool> m_calibrationTools;
    std::string m_calibrationPrograms[4] = {"ObservationCalibration", "FixTool", "TriggerFixTool", "DvlAdcpAlignment"};
    std::string m_tideManagerProgram = "TideManager";
    CFolderSpy m_svpFolderSpy;
    std::string m_svpWatchedFolder;
    // The windows of the time-synchronisation display and the log editor
    // once found.
    Rux::WindowHandle m_timeSyncWindow = 0;
    Rux::WindowHandle m_logEditorWindow = 0;
    CAnchors m_anchors;
    CBargetrack m_bargetrack;
    sLocalAnchorSettings m_localAnchor;
    sAnchorDef m_anchorAction{};
    // Redraws the open anchor window; empty while none is open.
    std::function<void()> m_redrawAnchorWindow;
    // The anchor storage of an event with a position: its survey line joins
    // the session and the storage is saved. Empty: nothing is stored.
    std::function<void(const sAnchorDef&, double easting, double northing)> m_storeAnchorEvent;
    // UTC now (tests fix it).
    std::function<CRUXTime()> m_utcNow = [] {
        CRUXTime t;
        t.SetCurrentUtc();
        return t;
    };
    // Man over board and printing.
    CRUXTime m_manOverBoardTime;
    Results::sPositionResult m_manOverBoardPosition = Results::sPositionResult::Default();
    Rux::Reports::IDocumentPrintView* m_printView = nullptr;
    int m_printMode = 0; // 1 settings printout, 2 man-over-board report
    std::vector<std::string> m_printSectionNames;
    std::vector<int32_t> m_printSectionSelected;
    // The quality-management reports' kept records, made on first use.
    std::unique_ptr<sQualityReportState> m_quality;
    bool m_lineHistoryOff = false;
    // The operator's session commands and the batch run.
    CSessionCommands m_sessionCommands{*this};
    // The device-control entries and remote driver control.
    CDocumentDeviceControl m_deviceControl{*this};
    // The worker's view of this document.
    CWorkerDocumentParts m_workerParts{*this};
    // The display sets and the display manager's hooks.
    CDisplaySets m_displays{*this};
    // The lines the program steers by.
    std::unique_ptr<ILineCommandsHost> m_linesHost;
    CLineCommands m_lines;
    // The session's marine settings: XTF storage, eventing, dredging.
    std::unique_ptr<IMarineSettingsHost> m_marineHost;
    CMarineSettings m_marine;
};
} // namespace Rux::App
