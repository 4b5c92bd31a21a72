#include "Core/shell/ui/MainView.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/app/BatchDatabases.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/WorkerExchange.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/StorageChecks.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SurveyLineTransformation.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeText.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/Paths.h"
#include "platform/win32/LocaleService.h"
#include "libraries/util/SysInfo.h"

#include <QApplication>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <filesystem>
#include <system_error>

namespace Rux::Shell
{
using Rux::Worker::eViewHint;

namespace
{

std::string MainViewFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

sMainViewProbes DefaultMainViewProbes()
{
    sMainViewProbes probes;
    probes.freeDisk = [](const std::string& folder, double& bytes) {
        std::error_code error;
        const auto space = std::filesystem::space(folder, error);
        if (error)
            return false;
        bytes = static_cast<double>(space.available);
        return true;
    };
    probes.fileSize = [](const std::string& path, double& bytes) {
        std::error_code error;
        if (path.empty())
            return false;
        const auto size = std::filesystem::file_size(path, error);
        if (error)
            return false;
        bytes = static_cast<double>(size);
        return true;
    };
    probes.onBattery = [] {
        BYTE acLine = 255, battery = 255;
        CSysInfo info;
        return info.GetPowerStatus(acLine, battery) && acLine != 1;
    };
    // The desktop bell has no pitch or length.
    probes.beep = [](int, int) { QApplication::beep(); };
    return probes;
}

CControllerView::CControllerView(App::CControllerDoc* document, ISettingsProvider* settings, QWidget* parent,
                                 CStatusLayoutTemplate* layoutTemplate)
    : CControllerStatusView(settings, parent, layoutTemplate), m_document(document), m_probes(DefaultMainViewProbes())
{
    Items() = BuiltInStatusItems();
    connect(this, &CControllerStatusView::tideStrategyShownChanged, this,
            [this](bool shown) { m_tideStrategyShown = shown; });
}

CControllerView::~CControllerView()
{
    m_refreshTimer.stop();
}

bool CControllerView::IsStartupComplete() const
{
    return !m_document || m_document->RunState().IsStarted();
}

void CControllerView::RecomputeDisplayState()
{
    if (!m_document)
        return;
    sRunFlags flags;
    flags.runMode = m_document->RunState().GetRunMode();
    flags.paused = m_document->RunState().IsPaused();
    flags.recording = m_document->RunState().IsRecording();
    flags.playing = m_document->RunState().IsPlaying();
    flags.backup = m_backupInProgress;
    sStatusInputs& in = Inputs();
    if (ComputeDisplayState(flags, in.state, in.onlineColouring))
        LoadColours();
}

void CControllerView::RefreshFreeDisk()
{
    if (!m_document)
        return;
    double bytes = 0;
    Inputs().freeDisk =
        m_probes.freeDisk && m_probes.freeDisk(MainViewFolderOf(m_document->Database().GetDatabasePath()), bytes)
            ? bytes
            : -1;
}

void CControllerView::RefreshFileSizes()
{
    if (!m_document)
        return;
    sStatusInputs& in = Inputs();
    in.storageSize = 0;
    in.dtmSize = 0;
    double size = 0;
    if (m_document->EchosounderLists().MultibeamVariant() != 0 && m_probes.fileSize &&
        m_probes.fileSize(m_document->Recording().GetDtmPath(), size))
        in.dtmSize = size;
    if (!m_probes.fileSize || !m_probes.fileSize(ShownStoragePath(), size))
        return;
    in.storageSize = size;
    for (int i = 0; i < App::CStorageChecks::kStorageGrids; ++i)
    {
        const std::string name = m_document->Storage().GetSoundingFile(i);
        if (name.empty())
            continue;
        if (m_probes.fileSize(name, size))
            in.grids[static_cast<std::size_t>(i)].size = size;
    }
}

std::string CControllerView::ShownStoragePath() const
{
    // While a split waits, the document names the next part already: the
    // part that is written is the one the view names and measures.
    const App::CRunState::sWaitingSplit split = m_document->RunState().WaitingSplit();
    const bool running = m_document->RunState().IsRecording() || m_document->RunState().IsPaused();
    return running && !split.written.empty() ? split.written : m_document->Storage().GetStoragePath();
}

void CControllerView::RefreshBattery()
{
    Inputs().battery = m_probes.onBattery && m_probes.onBattery();
}

void CControllerView::CollectInputs()
{
    if (!m_document)
        return;
    App::CControllerDoc& doc = *m_document;
    // The worker keeps the session's route and line state current under the
    // document mutex: the inputs are read under it too. Without the mutex the
    // view keeps what it showed and collects again at the next redraw.
    App::CDocumentLock lock(doc.Mutex(), false);
    if (!lock)
        return;
    sStatusInputs& in = Inputs();
    in.batchRun = doc.Sessions().IsBatchRun();
    in.batchPlaying = doc.Sessions().Batch().batchPlaying;
    in.batchPlayed = doc.Sessions().Batch().batchPlayed;
    in.batchPlayedToDamage = int(doc.Sessions().Batch().playedToDamage.size());
    in.batchCount = doc.Sessions().Batch().batchCount;
    in.batchListed = doc.Sessions().ListedCount();
    in.batchStoppedDuring = doc.Sessions().Batch().stoppedDuring;
    in.batchNotPlayed.clear();
    for (const App::sBatchNotPlayed& n : doc.Sessions().Batch().notPlayed)
        in.batchNotPlayed.push_back(std::filesystem::path(n.path).filename().string());
    // The database replayed last: where its heartbeats end before it does.
    const CBatchEntry* played = doc.Sessions().CurrentBatchEntry();
    in.replayDamage = played ? App::EventsEndText(*played) : std::string();
    in.replayEmpty = played && played->m_eventsEnd == CBatchEntry::eEventsEnd::Empty;
    in.storageWriteError = doc.RunState().StorageWriteError();
    in.unwrittenRecording = doc.RunState().UnwrittenRecording();
    in.stalledRecording = doc.RunState().StalledRecording();
    in.unansweredModule = doc.RunState().UnansweredModule();
    // Stopped with Play the last thing asked for, after it played: the worker
    // stopped the replay at its end, which the operator is told apart from a
    // Stop. A Play the worker has not started yet has no end.
    in.replayEnded = doc.RunState().GetRunMode() == App::RunModeReplay && !doc.RunState().IsPlaying() &&
                     !doc.RunState().IsPaused() && doc.RunState().LastRecordingRequest() == App::WorkerRequest::Play &&
                     doc.RunState().PlayedSincePlayRequest();
    in.hasSteeredNode = doc.Lines().HasSteeredNode();
    const App::CRunState::sWaitingSplit split = doc.RunState().WaitingSplit();
    in.splitWritten = split.written;
    in.splitNext = split.next;
    in.storagePath = ShownStoragePath();
    in.multibeam = doc.EchosounderLists().MultibeamVariant() != 0;
    in.dtmStorageType = doc.Recording().DtmStorageType();
    in.dtmPath = doc.Recording().GetDtmPath();
    bool anyGrid = false;
    for (int i = 0; i < App::CStorageChecks::kStorageGrids; ++i)
    {
        auto& grid = in.grids[static_cast<std::size_t>(i)];
        grid.path = doc.Storage().GetSoundingFile(i);
        grid.used = doc.Storage().GridKind(i) == 1 || doc.Storage().GridKind(i) == 3;
        anyGrid = anyGrid || (grid.used && !grid.path.empty());
    }
    in.hasSoundingFile = anyGrid;
    // "Enabled" only while the logger has a template that writes.
    in.genericLogger = !doc.DriverSetup().IsGenericLoggerPresent()    ? 0
                       : doc.DriverSetup().HasEnabledLoggerTemplate() ? 1
                                                                      : 2;
    const Rux::App::CRunState::sReplayProgress replay = doc.RunState().ReplayProgress();
    in.replayProgress = replay.percent;
    in.replaySpeed = replay.speed;
    in.replayRemaining = replay.remaining;
    // Only a computation of level 0 can steer.
    in.hasComputation = false;
    for (int i = 0; i < doc.Template().computations.GetCount() && !in.hasComputation; ++i)
        in.hasComputation = doc.Template().computations.GetAt(i)->Record().status == 0;

    const CSession& session = doc.Session();
    in.splitDescription = session.AutoSurvey.GetSplitDescription().GetString();
    // A split by the size of the DTM file never comes without a DTM file.
    if (session.AutoSurvey.AutoSplitMode == 3 &&
        (doc.Recording().DtmStorageType() == 0 || doc.EchosounderLists().MultibeamVariant() == 0))
        in.splitDescription.clear();
    in.fixDefinition = session.FixDef.GetDescription().GetString();
    in.replayDescription = session.ReplayDef.GetDescription().GetString();
    // "Cycle Mode" 1 paces the replay as fast as the modules go.
    in.fastestReplay = doc.Exchange().Requests().replayCycle == 1;
    in.nextLineMode = session.AutoSurvey.NextLineSelType;
    in.autoSurveySet = session.AutoSurvey.Type != 0;
    in.autoSurveyName = in.autoSurveySet ? session.AutoSurvey.GetTypeName().GetString() : "";
    in.autoSurveyAreaBased = session.AutoSurvey.Type == CAutoSurvey::AreaBased;
    // The rules the area check uses: in use, with an outline of three points.
    in.validAreaRules = 0;
    for (const sAreaRule& rule : session.AutoSurvey.GetAreaRules())
        if (rule.What != 0 && rule.Where.Outline.GetCount() >= 3)
            ++in.validAreaRules;
    in.degreeSign = GetSpecialCharacter(3);

    auto describe = [](const CSurveyLine* line, sStatusLine& out) {
        out = {};
        if (!line)
            return;
        out.exists = true;
        out.name = line->GetLineName();
        out.kind = line->GetLineType();
        out.reversed = (line->GetFlags() & CSurveyLine::FlagReversed) != 0;
    };
    describe(session.GetCurrentLine(), in.currentLine);
    describe(session.GetNextLine(), in.nextLine);
    // The selection rotates: the line before the current one is the last entry.
    describe(session.GetLastSelectedLine(), in.previousLine);

    // The bearing of a line or route, when the line transformation is ready:
    // at the steered node's position while that is known, else at the start.
    CSurveyLine* current = session.GetCurrentLine();
    CSurveyLineTransformation* transformation = session.GetLineTransformation();
    if (current && current->GetLineType() != CSurveyLine::Point && current->GetSectionCount() > 0 && transformation &&
        transformation->IsReady())
    {
        const auto& at = doc.Lines().SteeredPosition();
        const bool positioned = doc.Lines().HasSteeredNode() && (at.easting != 0 || at.northing != 0);
        in.currentLine.bearing = positioned ? transformation->GetDirectionAt(current, at.easting, at.northing)
                                            : transformation->GetLineDirection(current, CSurveyLine::First);
        in.currentLine.bearingValid = true;
    }
    in.currentLine.narrowSearch =
        in.currentLine.kind == CSurveyLine::Route && current && !current->HasFlag(CSurveyLine::FlagSearchAll);
    // A replay that cannot follow its database's line names no other line.
    if (std::string note = doc.Lines().UnfollowedReplayLineNote(); !note.empty())
    {
        in.currentLine.name = std::move(note);
        in.currentLine.bearingValid = false;
        in.currentLine.narrowSearch = false;
    }

    // The latest fix as the worker copied it; a fix of number and status 0 is
    // none.
    {
        const Results::sFixResult fix = doc.Exchange().Requests().fixInformation.Record();
        in.fixNumber = fix.fixNumber;
        in.fixStatus = fix.fixStatus;
        if (fix.fixNumber == 0 && fix.fixStatus == 0)
            in.fixReceived = false;
        in.hasRedundancy = doc.Exchange().Results().redundancy.active;
        in.redundancyState = doc.Exchange().Results().redundancy.value;
    }
    in.ioResetPending = doc.Exchange().Requests().systemIoReset;

    // The transfer of the storage database after the end of a line: its
    // method 1 copies, 2 moves (the rows count 1 as move, 2 as copy).
    const CBackup& backup = session.AutoSurvey.Backup;
    const bool storageTransferred = backup.IsKindSelected(CBackup::kStorageDatabase);
    in.transferAfterEol = !storageTransferred ? 0 : backup.BackupMethod == 2 ? 1 : backup.BackupMethod == 1 ? 2 : 0;
    in.transferFolder = in.transferAfterEol ? backup.GetBackupFolder(CBackup::kStorageDatabase).GetString() : "";

    // The steered computation (the priority one of level 0), node and object.
    in.steeredComputation.clear();
    in.steeredNode.clear();
    in.steeredObject.clear();
    if (const CAdjustDef* steered = doc.Template().computations.FindByPriority(0, 0))
        in.steeredComputation = doc.Template().computations.GetNameById(steered->GetId()).GetString();
    if (const sNodeDef* node = doc.Template().nodes.FindById(doc.Lines().SteeredNode()))
        in.steeredNode.assign(node->name, strnlen(node->name, sizeof node->name));
    if (const sObjDef* object = doc.Template().objects.FindById(doc.Lines().SteeredObject()))
        in.steeredObject.assign(object->name, strnlen(object->name, sizeof object->name));

    // Names and references of the project settings.
    in.databaseFolder = MainViewFolderOf(doc.Database().GetDatabasePath());
    in.waterColumnEnabled = (session.OptionFlags & CSession::OptionWaterColumn) != 0;
    if (const auto folders = Rux::GetProjectFolders())
    {
        if (const auto* project = dynamic_cast<const CProjectSettings*>(folders.get()))
        {
            in.projectName = project->GetProjectName().GetString();
            if (in.projectName.empty())
            {
                // A project is named by its folder.
                CString folder = project->GetProjectFolder();
                folder.TrimRight("/\\");
                in.projectName = GetFileNameFromPath(folder).GetString();
            }
            in.userName = project->GetUser().GetString();
            in.jobNumber = project->GetJobNumber().GetString();
            in.northReference = project->GetDirectionReferenceName(project->GetBearingReference()).GetString();
        }
    }
    CRUXTime now;
    now.SetCurrentLocal();
    in.localTime = FormatLocaleDateTime(now, DATE_LONGDATE, 0).GetString();
}

void CControllerView::RedrawView()
{
    RecomputeDisplayState();
    CollectInputs();
    // What the run state reads goes to the log when it changes, so that a
    // session can be followed afterwards as the operator saw it.
    if (std::string shown = RunStateText(Inputs()); shown != m_shownRunState)
    {
        // What the view shows is what the program is doing for the operator:
        // it reaches the terminal too.
        QLog::LogEx(QLog::GetDefaultMask(), QLog::Info, "View: %s", shown.c_str());
        m_shownRunState = std::move(shown);
    }
    ++m_redraws;
    Redraw();
}

void CControllerView::OnUpdate(int hint)
{
    switch (Rux::Worker::ViewHintFrom(hint))
    {
    case eViewHint::Fix:
        if (m_beepOnFix && m_probes.beep)
            m_probes.beep(m_document ? m_document->Settings().BeepFrequency() : 1000,
                          m_document ? m_document->Settings().BeepLength() : 100);
        Inputs().fixReceived = true;
        break;
    case eViewHint::Refresh:
    case eViewHint::Redraw:
    case eViewHint::SystemIoReset: break;
    case eViewHint::LinesChanged:
    case eViewHint::RecordingStarted:
    case eViewHint::Stopped:
    case eViewHint::PlayingStarted:
    case eViewHint::Paused: RefreshFileSizes(); break;
    case eViewHint::ModulesRunning:
        if (!m_refreshTimer.isActive())
        {
            m_refreshTimer.start(kRefreshTimerMs, this);
            RefreshFreeDisk();
            RefreshFileSizes();
            RefreshBattery();
            Inputs().echosounder = m_document && (!m_document->EchosounderLists().EchosounderDefinitions().IsEmpty() ||
                                                  !m_document->EchosounderLists().EchosounderList().IsEmpty());
            m_tideStrategyShown = LayoutTemplate().ContainsItem(4);
        }
        break;
    case eViewHint::StartOnline:
    case eViewHint::StartTimeSync:
    case eViewHint::StartDrivers:
    case eViewHint::StartReplay:
    case eViewHint::StartModules:
    case eViewHint::ModulesStarted: StartupHints().push_back(static_cast<unsigned>(hint)); break;
    default: return;
    }
    RedrawView();
}

void CControllerView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_refreshTimer.timerId())
    {
        RefreshFreeDisk();
        RefreshFileSizes();
        RefreshBattery();
    }
    CControllerStatusView::timerEvent(event);
}

void CControllerView::wheelEvent(QWheelEvent* event)
{
    if (GetAllowMouseWheel())
    {
        const int delta = event->angleDelta().y();
        const int size = StepFontSize(GetFontSize(), delta);
        if (delta != 0 && size != GetFontSize())
        {
            SetFontSize(size);
            OnUpdate(HintValue(eViewHint::Redraw));
        }
    }
    CControllerStatusView::wheelEvent(event);
}

void CControllerView::resizeEvent(QResizeEvent* event)
{
    CControllerStatusView::resizeEvent(event);
    if (IsStartupComplete())
        OnUpdate(HintValue(eViewHint::Redraw));
}

} // namespace Rux::Shell
