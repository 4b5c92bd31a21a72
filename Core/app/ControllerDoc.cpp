#include "Core/app/ControllerDoc.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/app/DocumentParts.h"
#include "Core/app/DatabaseFolders.h"
#include "Core/app/DocumentHosts.h"

#include "libraries/database/PpsPulseSystems.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/QualityEntries.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SurveyLineTransformation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/Paths.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/CrsWktHook.h"
#include "libraries/database/DbUpgrade.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrRecordIds.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"

namespace Rux::App
{
const char* DocText::ById(int id)
{
    switch (id)
    {
    case 5038: return kNoObjects;
    case 5057: return kTerminating;
    case 5058: return kAdvancedUser;
    case 42306: return CDocumentMutex::kBusyText;
    case 42341: return kUpgradeQuestion;
    case 42344: return kNewerDatabase;
    case 42652: return kReadOnlyNotice;
    case 42753: return kReadOnlyTitle;
    default: return "";
    }
}

IDocumentPort& CControllerDoc::Port()
{
    return *m_parts->hosts->port;
}

std::shared_ptr<Rux::IProjectFolders> CControllerDoc::ProjectFolders() const
{
    std::shared_ptr<Rux::IProjectFolders> folders = Rux::GetProjectFolders();
    if (!folders)
    {
        std::string root = m_parts->file.GetDatabasePath().empty() ? std::string(".") : m_parts->file.GetDatabasePath();
        const size_t slash = root.find_last_of('/');
        root = slash == std::string::npos ? std::string(".") : root.substr(0, slash);
        folders = std::make_shared<CDatabaseFolders>(root);
    }
    return folders;
}

void CControllerDoc::CloseWithoutConfirmation()
{
    m_parts->runState.SetAskBeforeClose(false);
    m_parts->services.Tools().CloseMainWindow();
}

void CControllerDoc::SaveAutoSurveyOnline()
{
    CRUXRegistry online("Session\\Online", kDocRegistryProduct, kDocRegistryComponent);
    m_parts->session.AutoSurvey.WriteRegistry(online);
}

std::string CalibrationReportBaseName(int kind)
{
    switch (kind)
    {
    case 0:
    case 1:
    case 2:
    case 3: return "posfixcal";
    case 4: return "gyrocal";
    case 5: return "mbecal";
    case 6: return "usblcal";
    default: return "temp.xml";
    }
}

sPartHosts::sPartHosts(CControllerDoc& doc)
    : port(MakeDocumentPort(doc)), computationLists(MakeComputationListsDocumentHost(doc)),
      computationSet(MakeComputationSetDocumentHost(doc)), driverSetup(MakeDriverSetupDocumentHost(doc)),
      profiles(MakeVelocityProfilesDocumentHost(doc)), echosounderLists(MakeEchosounderListsDocumentHost(doc)),
      quality(MakeQualityReportsDocumentHost(doc)), commands(MakeMenuCommandsDocumentHost(doc)),
      recording(MakeSessionRecordingDocumentHost(doc)), sessionCommands(MakeSessionCommandsDocumentHost(doc)),
      displays(MakeDisplaySetsDocumentHost(doc)), anchorHandling(MakeAnchorHandlingDocumentHost(doc)),
      manOverBoard(MakeManOverBoardDocumentHost(doc)), printing(MakeDocumentPrintingDocumentHost(doc)),
      lines(MakeLineCommandsDocumentHost(doc)), marine(MakeMarineSettingsDocumentHost(doc)),
      computationSetup(MakeComputationSetupDocumentHost(doc)), openSteps(MakeDocumentOpenStepsDocumentHost(doc)),
      sessionSetup(MakeSessionSetupRunnerDocumentHost(doc)), batchRun(MakeBatchRunDocumentHost(doc))
{}

sPartHosts::~sPartHosts() = default;

sDocumentParts::sDocumentParts(CControllerDoc& owner)
    : hosts(std::make_unique<sPartHosts>(owner)),
      storage(boxes, surveyTemplate.header, [doc = &owner] { return doc->ProjectFolders(); }),
      computationLists(*hosts->computationLists,
                       {surveyTemplate.computations, surveyTemplate.objects, surveyTemplate.nodes,
                        surveyTemplate.observations, surveyTemplate.systems, surveyTemplate.settingsBlocks}),
      computationSet(*hosts->computationSet,
                     {surveyTemplate.computations, surveyTemplate.objects, surveyTemplate.systems,
                      surveyTemplate.observations, surveyTemplate.nodes, computationLists}),
      driverSetup(*hosts->driverSetup, *hosts->port, docMutex, surveyTemplate.header, surveyTemplate.systems,
                  surveyTemplate.observations, surveyTemplate.nodes, computationLists.m_outputs, exchange.Results()),
      profiles(*hosts->profiles, *hosts->port,
               {surveyTemplate.header, surveyTemplate.systems, surveyTemplate.objects, surveyTemplate.observations,
                surveyTemplate.nodes},
               settings, boxes),
      echosounderLists(*hosts->echosounderLists,
                       {surveyTemplate.header, surveyTemplate.systems, surveyTemplate.objects,
                        surveyTemplate.observations, surveyTemplate.nodes, surveyTemplate.settingsBlocks},
                       profiles),
      quality(*hosts->quality, docMutex,
              {surveyTemplate.header, surveyTemplate.history, surveyTemplate.systems, surveyTemplate.objects,
               surveyTemplate.observations, surveyTemplate.nodes, surveyTemplate.computations, computationLists},
              exchange.Requests(), exchange.Results(), storage),
      calibration(*hosts->port, docMutex, exchange.Requests()),
      commands(*hosts->commands, *hosts->port, docMutex, exchange.Requests(),
               {surveyTemplate.computations, surveyTemplate.objects, surveyTemplate.systems}, runState.KeyEvent()),
      recordingControl(*hosts->recording, *hosts->port, docMutex, session,
                       {surveyTemplate.header, surveyTemplate.systems, surveyTemplate.objects,
                        surveyTemplate.observations, surveyTemplate.nodes, surveyTemplate.computations},
                       storage),
      sessionCommands(*hosts->sessionCommands, *hosts->port, recordingControl),
      batchRun(*hosts->batchRun, sessionCommands, session, storage, recordingControl),
      deviceControl(docMutex, *hosts->port), displays(*hosts->displays),
      anchorHandling(*hosts->anchorHandling, docMutex, surveyTemplate.objects, surveyTemplate.computations,
                     surveyTemplate.nodes, settings.Operations().anchorHandlingTexts,
                     settings.Operations().anchorResults),
      manOverBoard(*hosts->manOverBoard, docMutex),
      printing(*hosts->printing, docMutex, surveyTemplate.computations, surveyTemplate.objects, surveyTemplate.systems,
               surveyTemplate.observations, surveyTemplate.nodes, manOverBoard),
      lines(*hosts->lines, *hosts->port, session, sessionHistory, docMutex, boxes, surveyTemplate.objects,
            surveyTemplate.nodes),
      marine(*hosts->marine, surveyTemplate.systems, surveyTemplate.observations, computationLists, storage, session,
             services.OpenServicesPointer()),
      computationSetup(*hosts->computationSetup,
                       {surveyTemplate.computations, surveyTemplate.objects, surveyTemplate.systems,
                        surveyTemplate.observations, surveyTemplate.nodes, computationLists},
                       {docMutex, session, surveyTemplate.header, surveyTemplate.settingsBlocks, computationSet, file,
                        storage, marine, lines}),
      openSteps(*hosts->openSteps,
                {surveyTemplate.header, surveyTemplate.systems, surveyTemplate.objects, surveyTemplate.nodes,
                 surveyTemplate.observations, surveyTemplate.computations, surveyTemplate.settingsBlocks,
                 computationLists, monitorMap, settings.Operations().anchorDefinitions,
                 settings.Operations().anchorResults, settings.Operations().dredgeHeadPairs},
                session, sessionHistory, file, echosounderLists.Echosounders(), displays, boxes,
                services.OpenServicesPointer()),
      sessionSetup(*hosts->sessionSetup, {docMutex, runState, settings, session, sessionHistory, marine,
                                          recordingControl, storage, anchorHandling, lines, computationLists})
{}

sDocumentParts::~sDocumentParts() = default;

CControllerDoc::CControllerDoc() : m_parts(std::make_unique<sDocumentParts>(*this))
{
    // The worker's view takes the parts it shows through this document's
    // accessors: made once the document holds them.
    m_parts->exchange.SetView(MakeWorkerDocumentView(*this));
}

CControllerDoc::~CControllerDoc()
{
    m_parts->runState.CloseEvents();
    m_parts->marine.SetHoistSettingsWritable(true);
    m_parts->openSteps.SaveDisplaySetAtExit();
    m_parts->file.Release();
}

void CControllerDoc::DeleteContents()
{
    m_parts->lines.ForgetSteeredNode();
    m_parts->surveyTemplate.history.Reset();
    m_parts->surveyTemplate.header.RemoveAll();
    m_parts->surveyTemplate.systems.RemoveAll();
    m_parts->surveyTemplate.nodes.RemoveAll();
    m_parts->surveyTemplate.observations.RemoveAll();
    m_parts->surveyTemplate.objects.RemoveAll();
    m_parts->surveyTemplate.settingsBlocks.RemoveAll();
    m_parts->surveyTemplate.computations.RemoveAll();
    m_parts->computationSet.ForgetAutoBuilt();
    m_parts->computationLists.m_positionFilters.RemoveAll();
    m_parts->computationLists.m_observationFilters.RemoveAll();
    m_parts->computationLists.m_heights.RemoveAll();
    m_parts->computationLists.m_outputs.RemoveAll();
    m_parts->computationLists.m_nodeOutputMap.clear();
    m_parts->computationLists.m_tides.clear();
    m_parts->storage.ForgetCoordinateSystem();
    m_parts->echosounderLists.Clear();
    m_parts->driverSetup.ForgetDroppedObservations();
    m_parts->marine.EventTemplates().Clear();
    m_parts->monitorMap.clear();
    m_parts->settings.Operations().anchorDefinitions.RemoveAll();
    m_parts->settings.Operations().sessionEsDtm.RemoveAll();
    m_parts->settings.Operations().dredgeHeadPairs.clear();
    m_parts->services.OpenServices().ClearGeodeticParameters();
    m_parts->file.Close();
    m_parts->file.SetDatabasePath({});
}

bool CControllerDoc::OnOpenDocument(const std::string& path, const sOpenOptions& options)
{
    DeleteContents();
    m_parts->settings.ReadRegistrySettings();

    m_parts->templateRunMode = options.templateRunMode;
    const bool online = options.templateRunMode == RunModeOnline;
    // The systems whose drivers take a PPS pulse get their pulse systems and
    // records at load; that needs the catalogue loaded at start-up.
    sDatabaseOpenRequest request;
    request.online = online;
    request.upgradeYesToAll = options.upgradeYesToAll;
    request.applicationName = m_parts->boxes.ApplicationName();
    request.drivers = m_parts->driverSetup.PpsDriverQueries();
    bool mustSave = false;
    // A database that cannot be opened says why: the program ends on it.
    const CDatabaseFile::eOpen opened =
        m_parts->file.Open(path, request, m_parts->surveyTemplate.FileLists(), mustSave);
    if (opened != CDatabaseFile::eOpen::Opened)
    {
        if (opened == CDatabaseFile::eOpen::Failed)
            DeleteContents();
        return false;
    }
    m_parts->services.Subsystems().SetUpLegacyDatum(m_parts->surveyTemplate.header, m_parts->surveyTemplate.systems,
                                                    m_parts->surveyTemplate.nodes);
    if (online && options.autoAddGenericLogger && m_parts->driverSetup.AddGenericLoggerSystem())
        mustSave = true;
    if (online)
        m_parts->driverSetup.DropObservationsWithoutDriverSettings();
    // The computations refer to the observations: read once these are final.
    m_parts->computationSet.ReadComputationList();
    m_parts->surveyTemplate.computations.UpdateObsFlags(&m_parts->surveyTemplate.objects,
                                                        &m_parts->surveyTemplate.nodes);
    m_parts->computationSet.RecountActiveComputations();
    m_parts->openSteps.CheckFixDefinition();

    if (m_parts->surveyTemplate.objects.IsEmpty())
    {
        QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Fatal, "%s",
                    DocText::FormatText(DocText::kNoObjects, DocFileNameOf(path)).c_str());
        DeleteContents();
        return false;
    }

    // Result sources go by the document's own run mode, which the application
    // sets only after the first open.
    if (m_parts->runState.GetRunMode() == RunModeOnline)
        m_parts->observationSources.SetInternalObservationSources(m_parts->runState.GetRunMode());
    else
        m_parts->observationSources.SetObservationSources(m_parts->runState.GetRunMode(),
                                                          m_parts->runState.GetReplayBufferName());
    m_parts->marine.LoadEventTemplates();
    m_parts->services.Subsystems().SetUpSurveyLineTransformation(m_parts->session);
    m_parts->openSteps.LoadAnchors();
    m_parts->echosounderLists.ReadSnippetSettings();
    m_parts->echosounderLists.UpdateSnippetSettings();
    m_parts->echosounderLists.BuildEchosounderSettings();
    m_parts->echosounderLists.RebuildEchosounderList();
    m_parts->openSteps.BuildDredgeHeadPairs();
    if (m_parts->echosounderLists.EchosounderDefinitions().GetCount() > 0)
    {
        m_parts->profiles.LoadVelocityProfiles();
        bool profileSystems = false;
        for (const sSysDef* s : m_parts->surveyTemplate.systems)
            profileSystems = profileSystems || s->type == 34;
        if (profileSystems)
            m_parts->services.OpenServices().ImportWaitingProfiles(m_parts->profiles.List());
    }
    // A damaged filter or tide block is logged and leaves the lists empty, as
    // the template had none: the steps below give the defaults.
    static_cast<void>(m_parts->computationLists.Read());
    m_parts->computationSet.RebuildComputations();
    m_parts->computationLists.SyncPositionFilters();
    m_parts->openSteps.SyncObservationFilters();
    m_parts->openSteps.SyncHeights();
    m_parts->computationLists.RefreshNodeOutputMap();
    m_parts->computationLists.Store();
    m_parts->lines.UpdateSteeredNode();
    m_parts->services.Subsystems().RefreshEchosounderDialog(m_parts->echosounderLists.EchosounderDefinitions());
    if (online && m_parts->openSteps.CheckLeapSeconds())
        mustSave = true;

    m_parts->file.SetDatabasePath(path);
    if (mustSave && !m_parts->file.IsReadOnly())
        SaveDatabase(path);
    // What the template holds now is what a later save compares with: the
    // file is written again only when its settings change.
    m_parts->openSteps.ComposeSettingsBlocks();
    m_parts->file.MarkSettingsSaved(m_parts->surveyTemplate.FileLists());
    m_parts->originalKept = false;
    m_parts->commands.ReadPelgraLocation();
    m_parts->file.SetModified(false);
    m_parts->title.UpdateTitle(path);
    return true;
}

void CControllerDoc::OnCloseDocument(const std::function<void()>& closeWindows)
{
    // Once per open database: a second close finds none open.
    if (m_parts->file.GetDatabasePath().empty())
    {
        if (closeWindows)
            closeWindows();
        return;
    }
    m_parts->quality.LogDailyQualityEventNow(2);
    m_parts->settings.WriteRegistrySettings();
    // The windows keep what they show of the document (the main frame
    // saves its settings from it): they close while it is still whole.
    if (closeWindows)
        closeWindows();
    DeleteContents();
}

bool CControllerDoc::SaveDatabase(const std::string& path, bool report)
{
    // The worker copies the template's lists into its run plan under the
    // document mutex; writing the template updates them, so the save holds it
    // too (it is recursive: callers that hold it already keep it).
    CDocumentLock lock(m_parts->docMutex, true);
    if (!lock.Owns())
        return false;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    m_parts->surveyTemplate.history.SetEntryTime(
        m_parts->runState.GetRunMode() == RunModeOnline ? kHistoryOnline : kHistoryOther, &now, TRUE);
    m_parts->openSteps.ComposeSettingsBlocks();
    // A template save replaces the file: the hold moves to the one now at the path.
    if (!m_parts->file.Write(path, m_parts->surveyTemplate.FileLists(), path == m_parts->file.GetDatabasePath(),
                             report))
        return false;
    // The profiles of a template with echosounders go beside the project settings.
    m_parts->profiles.SaveVelocityProfiles();
    m_parts->file.SetModified(false);
    return true;
}

bool CControllerDoc::SaveDatabaseIfWritable(const std::string& path)
{
    if (m_parts->file.IsReadOnly())
        return false;
    return SaveDatabase(path);
}

bool CControllerDoc::SaveDatabaseIfChanged(bool report)
{
    if (m_parts->file.IsReadOnly() || m_parts->file.GetDatabasePath().empty())
        return false;
    CDocumentLock lock(m_parts->docMutex, true);
    if (!lock.Owns())
        return false;
    m_parts->openSteps.ComposeSettingsBlocks();
    if (!m_parts->file.SettingsChanged(m_parts->surveyTemplate.FileLists()))
        return true;
    // A recording that is replayed is the survey's data: before its first
    // change the file as recorded is kept beside it. Only a whole template
    // is written without that: a file the probe cannot call whole (bytes
    // after its blocks, as an interrupted append leaves them) is kept too.
    if (!m_parts->originalKept &&
        CRUXDatabase::ProbeKind(m_parts->file.GetDatabasePath().c_str()) != CRUXDatabase::KindTemplate)
    {
        std::string backup;
        CString error;
        if (!BackupDatabaseFile(m_parts->file.GetDatabasePath().c_str(), backup, error))
        {
            QLog::Log(QLog::Error, "The recording %s is not changed: it could not be kept first (%s)",
                      m_parts->file.GetDatabasePath().c_str(), error.GetString());
            return false;
        }
        QLog::Log(QLog::Info, "The recording %s as it was is kept in %s", m_parts->file.GetDatabasePath().c_str(),
                  backup.c_str());
        m_parts->originalKept = true;
    }
    return SaveDatabase(m_parts->file.GetDatabasePath(), report);
}

bool CControllerDoc::SaveModified()
{
    if (!m_parts->file.IsReadOnly() && !m_parts->file.GetDatabasePath().empty())
        SaveDatabase(m_parts->file.GetDatabasePath());
    return true;
}

bool CControllerDoc::SaveDatabases(bool database, bool storage)
{
    // The worker tells the operator when these fail: the writes only log.
    if (!storage)
        return database && SaveDatabaseIfChanged(false);
    // The template is written only when its settings changed; the recording
    // is written from it either way, so that it carries this session's
    // history entry and time, which an unchanged template file does not hold.
    if (database && !m_parts->file.IsReadOnly())
        SaveDatabaseIfChanged(false);
    // Every recording file is opened for writing here (a new recording and
    // the next part of a split alike): one that is there already and that
    // the operator did not agree to lose sends the recording to a free name.
    // The worker calls this holding the document mutex when it could take it
    // in time; a recording needs its database either way, so a busy document
    // neither stops it nor asks the operator anything from the worker.
    CDocumentLock lock(m_parts->docMutex, false);
    if (!m_parts->recordingControl.ClaimRecordingFile())
        return false;
    // A recording carries the line it is made on, which its replay follows;
    // a template that did not hold that record is left without it.
    CHdrList& header = m_parts->surveyTemplate.header;
    const bool held = header.FindRecord(HdrId::LineName_iH0000, 1) != nullptr;
    m_parts->lines.RecordSailedLine(header);
    const bool saved = SaveDatabase(m_parts->storage.GetStoragePath(), false);
    if (!held)
        m_parts->lines.ForgetSailedLine(header);
    return saved;
}

bool CControllerDoc::SetRunMode(int mode)
{
    m_parts->runState.SetRunMode(mode);
    m_parts->computationSet.RecountActiveComputations();
    return mode == RunModeReplay || mode == RunModeOnline;
}

void CControllerDoc::OnProjectSettingsChanged()
{
    CSurveyLineTransformation* transformation = m_parts->session.GetLineTransformation();
    if (transformation == nullptr)
        return;
    const bool distance = transformation->HasDistanceReferenceChanged(true);
    const bool bearing = transformation->HasBearingReferenceChanged(true);
    if (!distance && !bearing)
        return;
    // The lines' chainage follows the new references, under the mutex the
    // worker reads the lines under.
    {
        CDocumentLock lock(m_parts->docMutex);
        if (!lock)
            return;
        m_parts->session.RefreshLineDatabases(false, true);
        m_parts->sessionHistory.SetState(m_parts->sessionHistory.GetState() &
                                         ~SessionHistory::CHistory::StateStatsCurrent);
    }
    m_parts->runState.RequestWorker(WorkerRequest::StorageAndSession);
}

// The parts, handed out.
CDocumentMutex& CControllerDoc::Mutex()
{
    return m_parts->docMutex;
}

CDocumentBoxes& CControllerDoc::Boxes()
{
    return m_parts->boxes;
}

CDocumentTitle& CControllerDoc::Title()
{
    return m_parts->title;
}

const CDocumentTitle& CControllerDoc::Title() const
{
    return m_parts->title;
}

CRunState& CControllerDoc::RunState()
{
    return m_parts->runState;
}

const CRunState& CControllerDoc::RunState() const
{
    return m_parts->runState;
}

CDocumentSettings& CControllerDoc::Settings()
{
    return m_parts->settings;
}

const CDocumentSettings& CControllerDoc::Settings() const
{
    return m_parts->settings;
}

CSessionCommands& CControllerDoc::Sessions()
{
    return m_parts->sessionCommands;
}

const CSessionCommands& CControllerDoc::Sessions() const
{
    return m_parts->sessionCommands;
}

CBatchRun& CControllerDoc::BatchRun()
{
    return m_parts->batchRun;
}

const CBatchRun& CControllerDoc::BatchRun() const
{
    return m_parts->batchRun;
}

CDatabaseFile& CControllerDoc::Database()
{
    return m_parts->file;
}

const CDatabaseFile& CControllerDoc::Database() const
{
    return m_parts->file;
}

CStorageChecks& CControllerDoc::Storage()
{
    return m_parts->storage;
}

const CStorageChecks& CControllerDoc::Storage() const
{
    return m_parts->storage;
}

CComputationLists& CControllerDoc::ComputationLists()
{
    return m_parts->computationLists;
}

const CComputationLists& CControllerDoc::ComputationLists() const
{
    return m_parts->computationLists;
}

CComputationSet& CControllerDoc::ComputationSet()
{
    return m_parts->computationSet;
}

const CComputationSet& CControllerDoc::ComputationSet() const
{
    return m_parts->computationSet;
}

CComputationSetup& CControllerDoc::ComputationSetup()
{
    return m_parts->computationSetup;
}

const CComputationSetup& CControllerDoc::ComputationSetup() const
{
    return m_parts->computationSetup;
}

CDocumentDeviceControl& CControllerDoc::Devices()
{
    return m_parts->deviceControl;
}

const CDocumentDeviceControl& CControllerDoc::Devices() const
{
    return m_parts->deviceControl;
}

CDisplaySets& CControllerDoc::Displays()
{
    return m_parts->displays;
}

const CDisplaySets& CControllerDoc::Displays() const
{
    return m_parts->displays;
}

CQualityReports& CControllerDoc::Quality()
{
    return m_parts->quality;
}

const CQualityReports& CControllerDoc::Quality() const
{
    return m_parts->quality;
}

CCalibrationToolSet& CControllerDoc::Calibration()
{
    return m_parts->calibration;
}

const CCalibrationToolSet& CControllerDoc::Calibration() const
{
    return m_parts->calibration;
}

CMenuCommands& CControllerDoc::Commands()
{
    return m_parts->commands;
}

const CMenuCommands& CControllerDoc::Commands() const
{
    return m_parts->commands;
}

CDriverSetup& CControllerDoc::DriverSetup()
{
    return m_parts->driverSetup;
}

const CDriverSetup& CControllerDoc::DriverSetup() const
{
    return m_parts->driverSetup;
}

CAnchorHandling& CControllerDoc::AnchorHandling()
{
    return m_parts->anchorHandling;
}

const CAnchorHandling& CControllerDoc::AnchorHandling() const
{
    return m_parts->anchorHandling;
}

CManOverBoard& CControllerDoc::ManOverBoard()
{
    return m_parts->manOverBoard;
}

const CManOverBoard& CControllerDoc::ManOverBoard() const
{
    return m_parts->manOverBoard;
}

CDocumentPrinting& CControllerDoc::Printing()
{
    return m_parts->printing;
}

const CDocumentPrinting& CControllerDoc::Printing() const
{
    return m_parts->printing;
}

CLineCommands& CControllerDoc::Lines()
{
    return m_parts->lines;
}

const CLineCommands& CControllerDoc::Lines() const
{
    return m_parts->lines;
}

CMarineSettings& CControllerDoc::Marine()
{
    return m_parts->marine;
}

const CMarineSettings& CControllerDoc::Marine() const
{
    return m_parts->marine;
}

CObservationSources& CControllerDoc::ObservationSources()
{
    return m_parts->observationSources;
}

const CObservationSources& CControllerDoc::ObservationSources() const
{
    return m_parts->observationSources;
}

CDocumentOpenSteps& CControllerDoc::OpenSteps()
{
    return m_parts->openSteps;
}

const CDocumentOpenSteps& CControllerDoc::OpenSteps() const
{
    return m_parts->openSteps;
}

CSessionRecording& CControllerDoc::Recording()
{
    return m_parts->recordingControl;
}

const CSessionRecording& CControllerDoc::Recording() const
{
    return m_parts->recordingControl;
}

CSessionSetupRunner& CControllerDoc::SessionSetup()
{
    return m_parts->sessionSetup;
}

const CSessionSetupRunner& CControllerDoc::SessionSetup() const
{
    return m_parts->sessionSetup;
}

CVelocityProfiles& CControllerDoc::Profiles()
{
    return m_parts->profiles;
}

const CVelocityProfiles& CControllerDoc::Profiles() const
{
    return m_parts->profiles;
}

CEchosounderLists& CControllerDoc::EchosounderLists()
{
    return m_parts->echosounderLists;
}

const CEchosounderLists& CControllerDoc::EchosounderLists() const
{
    return m_parts->echosounderLists;
}

const sSurveyTemplate& CControllerDoc::Template() const
{
    return m_parts->surveyTemplate;
}

const MonitorMap& CControllerDoc::MonitoredObservations() const
{
    return m_parts->monitorMap;
}

CDocumentServices& CControllerDoc::Services()
{
    return m_parts->services;
}

const CDocumentServices& CControllerDoc::Services() const
{
    return m_parts->services;
}

CWorkerExchange& CControllerDoc::Exchange()
{
    return m_parts->exchange;
}

const CWorkerExchange& CControllerDoc::Exchange() const
{
    return m_parts->exchange;
}

CSession& CControllerDoc::Session()
{
    return m_parts->session;
}

const CSession& CControllerDoc::Session() const
{
    return m_parts->session;
}

SessionHistory::CHistory& CControllerDoc::SessionHistory()
{
    return m_parts->sessionHistory;
}

const SessionHistory::CHistory& CControllerDoc::SessionHistory() const
{
    return m_parts->sessionHistory;
}

int CControllerDoc::TemplateRunMode() const
{
    return m_parts->templateRunMode;
}
} // namespace Rux::App
