#include "Core/shell/ui/SessionSetupHost.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/LegacyDatum.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/shell/CommandRouter.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/SettingsBroadcaster.h"

namespace Rux::Shell
{

SessionSetup::CDiaSessionSetup* CSessionSetupHost::Dialog() const
{
    return m_dialog.data();
}

CSessionSetupHost::CSessionSetupHost(App::CControllerDoc& doc, App::CLegacyDatum& datum, QWidget* frame)
    : m_doc(doc), m_datum(datum), m_frame(frame)
{}

bool CSessionSetupHost::Run(App::sSessionSetupRun& run)
{
    SessionSetup::CDiaSessionSetup dialog(2, 1, m_frame);
    m_dialog = &dialog;

    // Values and pointers of the document.
    dialog.m_nRunMode = m_doc.GetRunMode();
    dialog.m_bRecording = m_doc.IsRecording();
    dialog.m_bRecordingPaused = m_doc.IsPaused();
    dialog.m_bProcessing = dialog.m_nRunMode == 1 && m_doc.IsPlaying();
    dialog.m_bBatchMode = m_doc.Sessions().IsBatchRun();
    dialog.m_bDtmAvailable = m_doc.EchosounderDefinitions().GetCount() > 0;
    dialog.m_bGenericLogger = m_doc.IsGenericLoggerPresent();
    dialog.m_bDredging = !m_doc.Operations().dredgeHeadPairs.empty();
    dialog.m_pDoc = this;
    dialog.m_pHdrList = &m_doc.Header();
    dialog.m_pSysDefList = &m_doc.Systems();
    dialog.m_pObsDefList = &m_doc.Observations();
    dialog.m_pNodeDefList = &m_doc.Nodes();
    dialog.m_pObjDefList = &m_doc.Objects();
    dialog.m_pControllerDoc = &m_doc;
    dialog.m_pAsciiOutputs = &m_doc.LoggerOutputTemplates();
    dialog.m_pDatumTrafo = &m_datum.Definition();
    // The grid import the frame keeps; its target is the page's grid of the moment.
    const App::sGridImportDialogSettings& import = m_doc.Operations().gridImport;
    dialog.m_GridImport.sourceFormat = import.fileFormat;
    dialog.m_GridImport.sourceFile = import.sourceFile.c_str();
    dialog.m_GridImport.sourceLayer = import.sourceLayer;
    dialog.m_GridImport.targetLayer = import.targetLayer;
    dialog.m_GridImport.importMode = import.mode;

    // The run's copies.
    dialog.m_pRun = &run;
    dialog.m_nShowSessionFlags = run.groupVisibility;
    dialog.m_nInitialGroup = run.group;
    dialog.m_nInitialPage = run.item;
    dialog.m_pSession = run.session;
    dialog.m_pHistory = run.history;
    dialog.m_pPlanningPageSettings = run.planningPageSettings;
    dialog.m_pEsDtmDefList = run.esDtm;
    dialog.m_pAnchors = run.anchors;
    dialog.m_pAnchorDoc = this;
    dialog.m_nQualityStandard = run.qualityStandard;
    dialog.m_strStorageDatabase = run.storageDatabasePath.c_str();
    dialog.m_nSoundingFileFormat = run.grids.mainGridKind;
    dialog.m_nDtmFileType = run.grids.dtmType;
    dialog.m_dSoundingSensitivityCorridor = run.grids.sensitivityCorridor;
    for (std::size_t i = 0; i < run.grids.gridKinds.size(); ++i)
        dialog.m_aSoundingFileFormat[i] = static_cast<std::uint8_t>(run.grids.gridKinds[i]);
    for (const auto& [grid, file] : run.soundingFiles)
        dialog.m_mapSoundingFiles[grid] = file.c_str();
    dialog.m_strDtmStorageName = run.dtmPath.c_str();
    dialog.m_nDtmOption = run.dtmNamingMode;
    dialog.m_nCycleMode = run.cycleMode;
    dialog.m_nMaxTriggerFrequency = run.maxTriggerFrequency;
    dialog.m_bFullSearch = run.lineOffset.searchAllSections != 0;
    dialog.m_dMaxDistanceAcross = run.lineOffset.narrowSearchMaxDistAcross;
    dialog.m_dNarrowSearchLength = run.lineOffset.narrowSearchDistance;
    for (const auto& entry : run.eventing.entries)
        if (entry)
            dialog.m_Events.push_back({entry->systemName, entry->observationId});

    dialog.LoadJobNumbers();
    run.jobNumberAtOpen = dialog.m_strJobNumberAtOpen.GetString();
    dialog.OnInitDialog();
    const int result = m_runModal ? m_runModal(dialog) : dialog.exec();
    m_dialog = nullptr;
    // The import settings persist whether or not OK ends the dialog.
    KeepGridImport(dialog.m_GridImport);
    if (result != QDialog::Accepted)
        return false;

    // What OK committed goes back into the run for the document to take.
    run.storageDatabasePath = dialog.m_strStorageDatabase.GetString();
    run.grids.mainGridKind = dialog.m_nSoundingFileFormat;
    run.grids.dtmType = dialog.m_nDtmFileType;
    run.grids.sensitivityCorridor = dialog.m_dSoundingSensitivityCorridor;
    for (std::size_t i = 0; i < run.grids.gridKinds.size(); ++i)
        run.grids.gridKinds[i] = static_cast<int8_t>(dialog.m_aSoundingFileFormat[i]);
    run.soundingFiles.clear();
    for (const auto& [grid, file] : dialog.m_mapSoundingFiles)
        run.soundingFiles[grid] = file.GetString();
    run.dtmPath = dialog.m_strDtmStorageName.GetString();
    run.dtmNamingMode = dialog.m_nDtmOption;
    run.cycleMode = dialog.m_nCycleMode;
    run.maxTriggerFrequency = dialog.m_nMaxTriggerFrequency;
    run.lineOffset.searchAllSections = dialog.m_bFullSearch ? 1 : 0;
    run.lineOffset.narrowSearchMaxDistAcross = dialog.m_dMaxDistanceAcross;
    run.lineOffset.narrowSearchDistance = dialog.m_dNarrowSearchLength;
    return true;
}

bool CSessionSetupHost::WaitDocumentMutex(const char* caller, int line, int timeoutMs)
{
    return m_doc.Mutex().Wait(false, App::CLockSite::current(caller, unsigned(line)),
                              std::chrono::milliseconds(timeoutMs));
}

void CSessionSetupHost::ReleaseDocumentMutex()
{
    m_doc.Mutex().Release();
}

void CSessionSetupHost::RequestWorker(std::uint64_t mask)
{
    m_doc.RequestWorker(mask);
}

void CSessionSetupHost::RecordAnchorAction(sAnchorDef& anchor, bool writeLine)
{
    m_doc.RecordAnchorAction(anchor, writeLine);
}

std::vector<std::string>& CSessionSetupHost::AnchorMessages()
{
    return m_doc.AnchorMessages();
}

void CSessionSetupHost::MarkLineStatisticsStale()
{
    SessionHistory::CHistory& history = m_doc.SessionHistory();
    history.SetState(history.GetState() & ~int32_t(SessionHistory::CHistory::StateStatsCurrent));
}

const CObjDefList& CSessionSetupHost::Objects() const
{
    return m_doc.Objects();
}

const CNodeDefList& CSessionSetupHost::Nodes() const
{
    return m_doc.Nodes();
}

const CAdjDefList& CSessionSetupHost::Computations() const
{
    return m_doc.Computations();
}

bool CSessionSetupHost::CheckSoundingGridFile(const std::string& path, int gridIndex)
{
    return m_doc.Storage().CheckSoundingGridFile(path.c_str(), gridIndex);
}

bool CSessionSetupHost::CheckDtmFile(const std::string& path)
{
    bool overwriteAll = false;
    return m_doc.CheckDtmFile(false, overwriteAll, path.c_str(), false);
}

std::string CSessionSetupHost::BuildStorageDatabaseName(const CSession& session, int fileNumber)
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    if (!folders)
        return {};
    // The name the working copy's naming gives, as OK will settle it.
    App::sNamingInput naming = m_doc.NamingInput();
    naming.namingType = session.PredefinedStorageName;
    naming.userDefinedName = session.UserFormat.GetString();
    naming.prefixSequence = session.SequenceNr;
    naming.counter = static_cast<unsigned>(std::max(fileNumber, 1));
    App::CRecordingNameSource source = m_doc.NameSource();
    return App::MakeStorageDatabaseName(naming, source, *folders, GetCurrentUtcTime());
}

std::string CSessionSetupHost::BuildDtmStorageName(const std::string& currentDtm, const std::string& storageDatabase,
                                                   int dtmFileType, int dtmOption, const CSession& /*session*/)
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    if (!folders)
        return currentDtm;
    return App::MakeDtmFileName(currentDtm, storageDatabase, dtmFileType, dtmOption, m_doc.NamingInput(), *folders);
}

bool CSessionSetupHost::PrepareBatchOutputNames(int gridKind, int dtmType, int dtmNamingMode,
                                                const std::string& currentDtm, bool noQuestions,
                                                const std::string& gridFile)
{
    return m_doc.Storage().PrepareBatchOutputNames(gridKind, dtmType, dtmNamingMode, currentDtm, noQuestions,
                                                   gridFile.c_str());
}

CSurveyLineTransformation* CSessionSetupHost::LineTransformation()
{
    return const_cast<CSurveyLineTransformation*>(&m_datum.LineTransformation());
}

int CSessionSetupHost::AdvancedUserLevel() const
{
    return m_doc.AdvancedUserSupport();
}

bool CSessionSetupHost::IsSerialPortDriver(int driverId) const
{
    return m_doc.Drivers().IsDriverType1(driverId);
}

const CCtrlBatch* CSessionSetupHost::BatchList() const
{
    return m_doc.BatchList();
}

void CSessionSetupHost::KeepGridImport(const SessionSetup::sGridImportChoice& choice)
{
    App::sGridImportDialogSettings import;
    import.fileFormat = choice.sourceFormat;
    import.sourceFile = choice.sourceFile.GetString();
    import.sourceLayer = choice.sourceLayer;
    import.targetLayer = choice.targetLayer;
    import.mode = choice.importMode;
    const App::sOperationsState& o = m_doc.Operations();
    m_doc.SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag, o.showSessionFlag, import);
}

void CSessionSetupHost::SetShowSessionFlag(unsigned flags)
{
    const App::sOperationsState& o = m_doc.Operations();
    m_doc.SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag, static_cast<int>(flags), o.gridImport);
}

void BindSessionSetup(CCommandRouter& router, App::CControllerDoc& doc)
{
    struct sCommand
    {
        unsigned id;
        unsigned bit;      // offered first; 0 none
        bool whilePlaying; // the restricted run also while playing or processing
        bool restricted;   // the restricted run at all
        int group;
        int page;
    };
    static const sCommand kCommands[] = {
        {3200, 0, true, true, -1, -1},    {3201, 0, true, true, 0, -1},       {3202, 0x4, false, true, 10, -1},
        {3207, 0x4, false, true, 10, 13}, {3203, 0x8, false, false, 17, -1},  {3205, 0x10, false, true, 18, -1},
        {3206, 0x20, true, true, 23, -1}, {32960, 0x80, false, true, 25, -1}, {32961, 0x100, false, true, 31, -1},
    };
    for (const sCommand& c : kCommands)
        router.Add(c.id, [&doc, c]() {
            if (c.bit)
            {
                const App::sOperationsState& o = doc.Operations();
                doc.SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag,
                                       static_cast<int>(static_cast<unsigned>(o.showSessionFlag) | c.bit),
                                       o.gridImport);
            }
            const bool recording = doc.IsRecording() || doc.IsPaused();
            if (c.restricted && (recording || (c.whilePlaying && doc.IsPlaying())))
                doc.ExecuteSessionSetupRecording(c.group);
            else
                doc.ExecuteSessionSetup(c.group, c.page);
        });
}

void CSessionSetupHost::BroadcastProjectSettingsChanged()
{
    CSettingsBroadcaster broadcaster;
    broadcaster.BroadcastPost(0, 0);
}

std::string CSessionSetupHost::DriverExecutable(int driverCode) const
{
    return m_doc.Drivers().GetExecutable(driverCode);
}
} // namespace Rux::Shell
