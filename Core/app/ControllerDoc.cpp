#include "Core/app/ControllerDoc.h"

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

std::shared_ptr<Rux::IProjectFolders> CControllerDoc::ProjectFolders() const
{
    std::shared_ptr<Rux::IProjectFolders> folders = Rux::GetProjectFolders();
    if (!folders)
    {
        std::string root = m_file.GetDatabasePath().empty() ? std::string(".") : m_file.GetDatabasePath();
        const size_t slash = root.find_last_of('/');
        root = slash == std::string::npos ? std::string(".") : root.substr(0, slash);
        folders = std::make_shared<CDatabaseFolders>(root);
    }
    return folders;
}

void CControllerDoc::CloseWithoutConfirmation()
{
    m_runState.SetAskBeforeClose(false);
    m_services.Tools().CloseMainWindow();
}

void CControllerDoc::SaveAutoSurveyOnline()
{
    CRUXRegistry online("Session\\Online", kDocRegistryProduct, kDocRegistryComponent);
    m_session.AutoSurvey.WriteRegistry(online);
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
    : computationLists(MakeComputationListsDocumentHost(doc)), computationSet(MakeComputationSetDocumentHost(doc)),
      driverSetup(MakeDriverSetupDocumentHost(doc)), profiles(MakeVelocityProfilesDocumentHost(doc)),
      echosounderLists(MakeEchosounderListsDocumentHost(doc)), quality(MakeQualityReportsDocumentHost(doc)),
      calibration(MakeCalibrationToolsDocumentHost(doc)), commands(MakeMenuCommandsDocumentHost(doc)),
      recording(MakeRecordingControlDocumentHost(doc)), sessionCommands(MakeSessionCommandsDocumentHost(doc)),
      deviceControl(MakeDeviceControlDocumentHost(doc)), displays(MakeDisplaySetsDocumentHost(doc)),
      anchorHandling(MakeAnchorHandlingDocumentHost(doc)), manOverBoard(MakeManOverBoardDocumentHost(doc)),
      printing(MakeDocumentPrintingDocumentHost(doc)), lines(MakeLineCommandsDocumentHost(doc)),
      marine(MakeMarineSettingsDocumentHost(doc)), computationSetup(MakeComputationSetupDocumentHost(doc)),
      openSteps(MakeDocumentOpenStepsDocumentHost(doc)), sessionSetup(MakeSessionSetupRunnerDocumentHost(doc))
{}

CControllerDoc::CControllerDoc()
    : m_hosts(std::make_unique<sPartHosts>(*this)), m_exchange(MakeWorkerDocumentView(*this)),
      m_computationLists(*m_hosts->computationLists,
                         {m_template.computations, m_template.objects, m_template.nodes, m_template.observations,
                          m_template.systems, m_template.settingsBlocks}),
      m_computationSet(*m_hosts->computationSet, {m_template.computations, m_template.objects, m_template.systems,
                                                  m_template.observations, m_template.nodes, m_computationLists}),
      m_driverSetup(*m_hosts->driverSetup, m_docMutex, m_template.header, m_template.systems, m_template.observations,
                    m_template.nodes, m_computationLists.m_outputs, m_exchange.Results()),
      m_profiles(*m_hosts->profiles,
                 {m_template.header, m_template.systems, m_template.objects, m_template.observations, m_template.nodes},
                 m_settings, m_boxes),
      m_echosounderLists(*m_hosts->echosounderLists,
                         {m_template.header, m_template.systems, m_template.objects, m_template.observations,
                          m_template.nodes, m_template.settingsBlocks},
                         m_profiles),
      m_quality(*m_hosts->quality, m_docMutex,
                {m_template.header, m_template.history, m_template.systems, m_template.objects, m_template.observations,
                 m_template.nodes, m_template.computations, m_computationLists},
                m_exchange.Requests(), m_exchange.Results(), m_storage),
      m_calibration(*m_hosts->calibration, m_docMutex, m_exchange.Requests()),
      m_commands(*m_hosts->commands, m_docMutex, m_exchange.Requests(),
                 {m_template.computations, m_template.objects, m_template.systems}, m_runState.KeyEvent()),
      m_recordingControl(*m_hosts->recording, m_docMutex, m_session,
                         {m_template.header, m_template.systems, m_template.objects, m_template.observations,
                          m_template.nodes, m_template.computations},
                         m_storage),
      m_sessionCommands(*m_hosts->sessionCommands, m_recordingControl), m_deviceControl(*m_hosts->deviceControl),
      m_displays(*m_hosts->displays),
      m_anchorHandling(*m_hosts->anchorHandling, m_docMutex, m_template.objects, m_template.computations,
                       m_template.nodes, m_settings.Operations().anchorHandlingTexts,
                       m_settings.Operations().anchorResults),
      m_manOverBoard(*m_hosts->manOverBoard, m_docMutex),
      m_printing(*m_hosts->printing, m_docMutex, m_template.computations, m_template.objects, m_template.systems,
                 m_template.observations, m_template.nodes, m_manOverBoard),
      m_lines(*m_hosts->lines, m_session, m_sessionHistory, m_docMutex, m_boxes, m_template.objects, m_template.nodes),
      m_marine(*m_hosts->marine, m_template.systems, m_template.observations, m_computationLists, m_storage, m_session,
               m_services.OpenServicesPointer()),
      m_computationSetup(*m_hosts->computationSetup,
                         {m_template.computations, m_template.objects, m_template.systems, m_template.observations,
                          m_template.nodes, m_computationLists},
                         {m_docMutex, m_session, m_template.header, m_template.settingsBlocks, m_computationSet, m_file,
                          m_storage, m_marine, m_lines}),
      m_openSteps(*m_hosts->openSteps,
                  {m_template.header, m_template.systems, m_template.objects, m_template.nodes, m_template.observations,
                   m_template.computations, m_template.settingsBlocks, m_computationLists, m_monitorMap,
                   m_settings.Operations().anchorDefinitions, m_settings.Operations().anchorResults,
                   m_settings.Operations().dredgeHeadPairs},
                  m_session, m_sessionHistory, m_file, m_echosounderLists.Echosounders(), m_displays, m_boxes,
                  m_services.OpenServicesPointer()),
      m_sessionSetup(*m_hosts->sessionSetup,
                     {m_docMutex, m_runState, m_settings, m_session, m_sessionHistory, m_marine, m_recordingControl,
                      m_storage, m_anchorHandling, m_lines, m_computationLists})
{}

CControllerDoc::~CControllerDoc()
{
    m_runState.CloseEvents();
    m_marine.SetHoistSettingsWritable(true);
    m_openSteps.SaveDisplaySetAtExit();
    m_file.Release();
}

void CControllerDoc::DeleteContents()
{
    m_lines.ForgetSteeredNode();
    m_template.history.Reset();
    m_template.header.RemoveAll();
    m_template.systems.RemoveAll();
    m_template.nodes.RemoveAll();
    m_template.observations.RemoveAll();
    m_template.objects.RemoveAll();
    m_template.settingsBlocks.RemoveAll();
    m_template.computations.RemoveAll();
    m_computationSet.ForgetAutoBuilt();
    m_computationLists.m_positionFilters.RemoveAll();
    m_computationLists.m_observationFilters.RemoveAll();
    m_computationLists.m_heights.RemoveAll();
    m_computationLists.m_outputs.RemoveAll();
    m_computationLists.m_nodeOutputMap.clear();
    m_computationLists.m_tides.clear();
    m_storage.ForgetCoordinateSystem();
    m_echosounderLists.Clear();
    m_driverSetup.ForgetDroppedObservations();
    m_marine.EventTemplates().Clear();
    m_monitorMap.clear();
    m_settings.Operations().anchorDefinitions.RemoveAll();
    m_settings.Operations().sessionEsDtm.RemoveAll();
    m_settings.Operations().dredgeHeadPairs.clear();
    m_services.OpenServices().ClearGeodeticParameters();
    m_file.Close();
    m_file.SetDatabasePath({});
}

bool CControllerDoc::OnOpenDocument(const std::string& path, const sOpenOptions& options)
{
    DeleteContents();
    m_settings.ReadRegistrySettings();

    m_templateRunMode = options.templateRunMode;
    const bool online = options.templateRunMode == RunModeOnline;
    // The systems whose drivers take a PPS pulse get their pulse systems and
    // records at load; that needs the catalogue loaded at start-up.
    sDatabaseOpenRequest request;
    request.online = online;
    request.upgradeYesToAll = options.upgradeYesToAll;
    request.applicationName = m_boxes.ApplicationName();
    request.drivers = m_driverSetup.PpsDriverQueries();
    bool mustSave = false;
    // A database that cannot be opened says why: the program ends on it.
    const CDatabaseFile::eOpen opened = m_file.Open(path, request, m_template.FileLists(), mustSave);
    if (opened != CDatabaseFile::eOpen::Opened)
    {
        if (opened == CDatabaseFile::eOpen::Failed)
            DeleteContents();
        return false;
    }
    m_services.Subsystems().SetUpLegacyDatum(m_template.header, m_template.systems, m_template.nodes);
    if (online && options.autoAddGenericLogger && m_driverSetup.AddGenericLoggerSystem())
        mustSave = true;
    if (online)
        m_driverSetup.DropObservationsWithoutDriverSettings();
    // The computations refer to the observations: read once these are final.
    m_computationSet.ReadComputationList();
    m_template.computations.UpdateObsFlags(&m_template.objects, &m_template.nodes);
    m_computationSet.RecountActiveComputations();
    m_openSteps.CheckFixDefinition();

    if (m_template.objects.IsEmpty())
    {
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s",
                    DocText::FormatText(DocText::kNoObjects, DocFileNameOf(path)).c_str());
        DeleteContents();
        return false;
    }

    // Result sources go by the document's own run mode, which the application
    // sets only after the first open.
    if (m_runState.GetRunMode() == RunModeOnline)
        m_observationSources.SetInternalObservationSources(m_runState.GetRunMode());
    else
        m_observationSources.SetObservationSources(m_runState.GetRunMode(), m_runState.GetReplayBufferName());
    m_marine.LoadEventTemplates();
    m_services.Subsystems().SetUpSurveyLineTransformation(m_session);
    m_openSteps.LoadAnchors();
    m_echosounderLists.ReadSnippetSettings();
    m_echosounderLists.UpdateSnippetSettings();
    m_echosounderLists.BuildEchosounderSettings();
    m_echosounderLists.RebuildEchosounderList();
    m_openSteps.BuildDredgeHeadPairs();
    if (m_echosounderLists.EchosounderDefinitions().GetCount() > 0)
    {
        m_profiles.LoadVelocityProfiles();
        bool profileSystems = false;
        for (const sSysDef* s : m_template.systems)
            profileSystems = profileSystems || s->type == 34;
        if (profileSystems)
            m_services.OpenServices().ImportWaitingProfiles(m_profiles.List());
    }
    // A damaged filter or tide block is logged and leaves the lists empty, as
    // the template had none: the steps below give the defaults.
    static_cast<void>(m_computationLists.Read());
    m_computationSet.RebuildComputations();
    m_computationLists.SyncPositionFilters();
    m_openSteps.SyncObservationFilters();
    m_openSteps.SyncHeights();
    m_computationLists.RefreshNodeOutputMap();
    m_computationLists.Store();
    m_lines.UpdateSteeredNode();
    m_services.Subsystems().RefreshEchosounderDialog(m_echosounderLists.EchosounderDefinitions());
    if (online && m_openSteps.CheckLeapSeconds())
        mustSave = true;

    m_file.SetDatabasePath(path);
    if (mustSave && !m_file.IsReadOnly())
        SaveDatabase(path);
    // What the template holds now is what a later save compares with: the
    // file is written again only when its settings change.
    m_openSteps.ComposeSettingsBlocks();
    m_file.MarkSettingsSaved(m_template.FileLists());
    m_originalKept = false;
    m_commands.ReadPelgraLocation();
    m_file.SetModified(false);
    m_title.UpdateTitle(path);
    return true;
}

void CControllerDoc::OnCloseDocument()
{
    m_settings.WriteRegistrySettings();
    DeleteContents();
}

bool CControllerDoc::SaveDatabase(const std::string& path, bool report)
{
    // The worker copies the template's lists into its run plan under the
    // document mutex; writing the template updates them, so the save holds it
    // too (it is recursive: callers that hold it already keep it).
    CDocumentLock lock(m_docMutex, true);
    if (!lock.Owns())
        return false;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    m_template.history.SetEntryTime(m_runState.GetRunMode() == RunModeOnline ? kHistoryOnline : kHistoryOther, &now,
                                    TRUE);
    m_openSteps.ComposeSettingsBlocks();
    // A template save replaces the file: the hold moves to the one now at the path.
    if (!m_file.Write(path, m_template.FileLists(), path == m_file.GetDatabasePath(), report))
        return false;
    // The profiles of a template with echosounders go beside the project settings.
    if (const std::string profiles = m_profiles.VelocityProfileFile();
        m_echosounderLists.EchosounderDefinitions().GetCount() > 0 && !profiles.empty() &&
        !m_profiles.SoundVelocity().profiles.SaveToFile(profiles))
        QLog::LogEx(0, QLog::Warning, "The velocity profiles could not be written to %s", profiles.c_str());
    m_file.SetModified(false);
    return true;
}

bool CControllerDoc::SaveDatabaseIfWritable(const std::string& path)
{
    if (m_file.IsReadOnly())
        return false;
    return SaveDatabase(path);
}

bool CControllerDoc::SaveDatabaseIfChanged(bool report)
{
    if (m_file.IsReadOnly() || m_file.GetDatabasePath().empty())
        return false;
    CDocumentLock lock(m_docMutex, true);
    if (!lock.Owns())
        return false;
    m_openSteps.ComposeSettingsBlocks();
    if (!m_file.SettingsChanged(m_template.FileLists()))
        return true;
    // A recording that is replayed is the survey's data: before its first
    // change the file as recorded is kept beside it.
    if (!m_originalKept && CRUXDatabase::ProbeKind(m_file.GetDatabasePath().c_str()) == CRUXDatabase::KindRecorded)
    {
        std::string backup;
        CString error;
        if (!BackupDatabaseFile(m_file.GetDatabasePath().c_str(), backup, error))
        {
            QLog::Log(QLog::Error, "The recording %s is not changed: it could not be kept first (%s)",
                      m_file.GetDatabasePath().c_str(), error.GetString());
            return false;
        }
        QLog::Log(QLog::Info, "The recording %s as it was is kept in %s", m_file.GetDatabasePath().c_str(),
                  backup.c_str());
        m_originalKept = true;
    }
    return SaveDatabase(m_file.GetDatabasePath(), report);
}

bool CControllerDoc::SaveModified()
{
    if (!m_file.IsReadOnly() && !m_file.GetDatabasePath().empty())
        SaveDatabase(m_file.GetDatabasePath());
    return true;
}

bool CControllerDoc::SaveDatabases(bool database, bool storage)
{
    // The worker tells the operator when these fail: the writes only log.
    if (database && storage)
    {
        if (m_file.IsReadOnly() || !SaveDatabaseIfChanged(false))
            return SaveDatabase(m_storage.GetStoragePath(), false);
        return CDatabaseFile::CopyTemplate(m_file.GetDatabasePath(), m_storage.GetStoragePath());
    }
    if (database)
        return SaveDatabaseIfChanged(false);
    if (storage)
        return SaveDatabase(m_storage.GetStoragePath(), false);
    return false;
}

bool CControllerDoc::SetRunMode(int mode)
{
    m_runState.SetRunMode(mode);
    m_computationSet.RecountActiveComputations();
    return mode == RunModeReplay || mode == RunModeOnline;
}

void CControllerDoc::OnProjectSettingsChanged()
{
    CSurveyLineTransformation* transformation = m_session.GetLineTransformation();
    if (transformation == nullptr)
        return;
    const bool distance = transformation->HasDistanceReferenceChanged(true);
    const bool bearing = transformation->HasBearingReferenceChanged(true);
    if (!distance && !bearing)
        return;
    // The lines' chainage follows the new references, under the mutex the
    // worker reads the lines under.
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return;
        m_session.RefreshLineDatabases(false, true);
        m_sessionHistory.SetState(m_sessionHistory.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
    }
    m_runState.RequestWorker(kRequestStorageNames);
}
} // namespace Rux::App
