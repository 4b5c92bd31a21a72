// Recording (online) and playing (replay): the module commands that start,
// pause, split and stop them, the run state the main frame shows, and the
// automatic survey's recording rules.
#include "Core/worker/Worker.h"

#include "Core/worker/SettingsWriter.h"
#include "Core/worker/RecordingIdentity.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// The storage records that carry the recording identifier are 24 bytes.
constexpr size_t kRecordingIdRecord = 24;

// What the operator is told when a storage database cannot be written: the
// modules would otherwise record into a file that is not there.
constexpr const char* kStorageFailedText =
    "The storage database could not be written:\n%s\n\nThe recording has not been started. Check that the "
    "project's Database folder exists, is writable and has free space.";
constexpr const char* kSplitFailedText =
    "The next storage database could not be written:\n%s\n\nThe recording has been stopped. Check that the "
    "project's Database folder exists, is writable and has free space.";
} // namespace

void CWorker::ReportStorageFailure(const char* format)
{
    // The path is put in as it stands (a '%' in it is no conversion).
    std::string text = format;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, m_doc.GetStoragePath());
    QLog::LogText(QLog::Error, text);
    Rux::MessageBoxRequest request;
    request.text = text;
    request.caption = "Error";
    request.style = MB_OK | MB_ICONERROR;
    // Every failed attempt is shown: the operator pressed Record each time.
    if (m_postMessageBox)
        m_postMessageBox(request);
    else
        Rux::GetMessageBoxService()->Show(request);
}

void CWorker::StartPlaying()
{
    if (!m_run.paused)
    {
        m_doc.SaveDatabases(true, false);
        // The entry being played: the only one, or the one before the index of
        // the next database to open.
        m_batchEntry.Reset();
        if (LockDocument("CWorker::StartPlaying", __LINE__, true))
        {
            if (m_doc.BatchList())
                m_batchList = m_doc.BatchList();
            m_batchEntry = m_doc.CopyCurrentBatchEntry();
            // A new run is paced at the speed the document asks for now.
            if (m_doc.GetRunMode() != App::RunModeOnline)
                m_replayCycle = m_doc.WorkerRequests().replayCycle;
            UnlockDocument("CWorker::StartPlaying", __LINE__, true);
        }
        const uint32_t flags = m_batchEntry.m_flags;
        if (!(flags & CBatchEntry::kChained) || (flags & CBatchEntry::kChainFirst))
        {
            SendCommandToDisplays(CMD_RESET);
            for (const auto& tool : m_calibrationTools)
                ControlProcess(tool->process.get(), CMD_RESET);
            if (m_run.stoppedOnce)
                ResetAll();
            m_doc.SetReplayProgress(0);
            m_replaySpeedCalc.ResetSpeed();
            m_fixRecord = {};
            ResetReplayRun();
            TransferFixInfoToDoc();
        }
        else
        {
            SendPreProcessorSettings();
            SendDrvHeightAidingSettings();
        }
        ClearCycleTriggers(true);
    }
    else
    {
        ClearCycleTriggers(false);
    }

    const int command = m_run.paused ? CMD_RECORD : CMD_PLAY;
    ControlProcess(Slot(eModuleRole::ResultOutDriver), command);
    SendCommandToIODrivers(CMD_PLAY);
    SendCommandToDisplays(CMD_PLAY);
    ControlProcess(Slot(eModuleRole::Multibeam), command);

    m_run.playing = true;
    m_run.paused = false;
    m_run.pausedByAutoSurvey = false;
    m_run.state = RunPlaying;
    m_doc.SetPlaying(true);
    m_doc.SetPaused(false);
    PostMessageToFrame(NotifyPlaying, 0);
}

void CWorker::StopRecording()
{
    const bool online = m_doc.GetRunMode() == App::RunModeOnline;
    m_run.stoppedOnce = true;
    if (online)
    {
        ControlProcess(Slot(eModuleRole::FixGenerator), CMD_STOP);
        ControlProcess(Slot(eModuleRole::DbOutDriver), CMD_STOP);
        m_run.recording = m_run.paused = m_run.pausedByAutoSurvey = m_run.resumeAfterAlert = false;
        m_run.state = RunOnlineStopped;
    }
    else
    {
        m_run.playing = m_run.paused = false;
        m_run.state = RunReplayStopped;
        for (const auto& tool : m_calibrationTools)
            ControlProcess(tool->process.get(), CMD_STOP);
    }
    SendCommandToIODrivers(CMD_STOP);
    SendCommandToDisplays(CMD_STOP);
    ControlProcess(Slot(eModuleRole::Multibeam), CMD_STOP);
    ControlProcess(Slot(eModuleRole::ResultOutDriver), CMD_STOP);
    ControlProcess(Slot(eModuleRole::Proxy), CMD_STOP);
    m_doc.SetRecording(false);
    m_doc.SetPlaying(false);
    m_doc.SetPaused(false);
    TransferFixInfoToDoc();
    PostMessageToFrame(NotifyStopped, 0);
}

void CWorker::StartRecording()
{
    if (m_run.recording && !m_run.paused)
        return;
    if (!m_run.paused)
    {
        // A new recording: its storage database is written now, and never over
        // an earlier recording that nobody chose to overwrite.
        bool mayWrite = true;
        if (LockDocument("CWorker::StartRecording", __LINE__, true))
        {
            mayWrite = m_doc.AvoidOverwritingRecording();
            UnlockDocument("CWorker::StartRecording", __LINE__, true);
        }
        if (!mayWrite)
            return;
        // Without its storage database there is no recording: the run
        // state stays as it was and the frame is told so.
        if (!m_doc.SaveDatabases(true, true))
        {
            ReportStorageFailure(kStorageFailedText);
            PostMessageToFrame(NotifyStopped, 0);
            return;
        }
    }
    ControlProcess(Slot(eModuleRole::FixGenerator), CMD_RECORD);
    ControlProcess(Slot(eModuleRole::DbOutDriver), CMD_RECORD);
    ControlProcess(Slot(eModuleRole::ResultOutDriver), CMD_RECORD);
    ControlProcess(Slot(eModuleRole::Proxy), CMD_RECORD);
    SendCommandToIODrivers(CMD_RECORD);
    SendCommandToDisplays(CMD_RECORD);
    ControlProcess(Slot(eModuleRole::Multibeam), CMD_RECORD);

    m_run.recording = true;
    m_run.paused = false;
    m_run.pausedByAutoSurvey = false;
    m_run.state = RunRecording;
    m_doc.SetRecording(true);
    m_doc.SetPaused(false);
    TransferFixInfoToDoc();
    PostMessageToFrame(NotifyRecording, 0);
}

void CWorker::PauseRecording()
{
    if (m_doc.GetRunMode() == App::RunModeOnline)
    {
        ControlProcess(Slot(eModuleRole::DbOutDriver), CMD_PAUSE);
        ControlProcess(Slot(eModuleRole::FixGenerator), CMD_PAUSE);
        m_run.recording = false;
        m_run.state = RunOnlinePaused;
        m_doc.SetRecording(false);
    }
    else
    {
        m_run.playing = false;
        m_run.state = RunReplayPaused;
        m_doc.SetPlaying(false);
    }
    m_run.paused = true;
    m_doc.SetPaused(true);
    ControlProcess(Slot(eModuleRole::ResultOutDriver), CMD_PAUSE);
    ControlProcess(Slot(eModuleRole::Proxy), CMD_PAUSE);
    SendCommandToIODrivers(CMD_PAUSE);
    SendCommandToDisplays(CMD_PAUSE);
    ControlProcess(Slot(eModuleRole::Multibeam), CMD_PAUSE);
    PostMessageToFrame(NotifyPaused, 0);
}

void CWorker::SplitRecording()
{
    if (m_doc.GetRunMode() != App::RunModeOnline || !(m_run.recording || m_run.paused))
        return;
    // The modules would go on into a part that has no storage database: the
    // recording ends with the part that was written.
    if (!m_doc.SaveDatabases(false, true))
    {
        ReportStorageFailure(kSplitFailedText);
        StopRecording();
        return;
    }
    const std::string storage = m_doc.GetStoragePath();
    const std::string dtm = m_doc.StoredDtmPath();
    std::array<uint8_t, kRecordingIdRecord> id{};
    const auto idBytes = App::RecordingIdBytes(m_doc.RecordingGuid());
    std::copy(idBytes.begin(), idBytes.end(), id.begin());

    // A buffer that cannot be locked keeps its old names; the module is told
    // to split all the same.
    auto split = [this](CChildProcess* module, const char* owner, const std::function<void(CSettingsWriter&)>& write) {
        if (!module)
            return;
        if (const CIpcBufferLock lock = LockSettingsBuffer(module->GetSettingsBuffer()); lock.Holds())
        {
            CSettingsWriter w(*module->GetSettingsBuffer(), owner);
            write(w);
        }
        ControlProcess(module, CMD_SPLIT);
    };
    auto text = [](CSettingsWriter& w, int block, const std::string& value) {
        if (w.WriteText(block, kFirstRecord, value))
            w.SetCount(block, 1);
    };
    auto identifier = [&id](CSettingsWriter& w, int block) {
        if (w.WriteRecord(block, kFirstRecord, id.data(), id.size()))
            w.SetCount(block, 1);
    };
    split(Slot(eModuleRole::DbOutDriver), "CWorker::SplitRecording", [&](CSettingsWriter& w) {
        text(w, DbOutBlock::kStoragePath, storage);
        identifier(w, DbOutBlock::kStorageRecord);
    });
    split(Slot(eModuleRole::ResultOutDriver), "CWorker::SplitRecording", [&](CSettingsWriter& w) {
        text(w, ResultOutBlock::kStoragePath, storage);
        text(w, ResultOutBlock::kDtmFile, dtm);
        identifier(w, ResultOutBlock::kStorageRecord);
    });
    split(Slot(eModuleRole::Multibeam), "CWorker::SplitRecording", [&](CSettingsWriter& w) {
        text(w, MultibeamBlock::kDtmFile, dtm);
        identifier(w, MultibeamBlock::kStorageRecord);
    });
    ControlProcess(Slot(eModuleRole::Proxy), CMD_SPLIT);
    SendCommandToIODrivers(CMD_SPLIT);
    SendCommandToDisplays(CMD_SPLIT);
    PostMessageToFrame(NotifySplit, 0);
}

void CWorker::CheckAutoSurvey()
{
    static const char* const kFunction = "CWorker::CheckAutoSurvey";
    sAutoSurveyInput in;
    const CAutoSurvey& rules = m_autoSurvey;
    in.mode = rules.Type;
    in.startRule = rules.StartRecording != 0;
    in.stopRule = rules.StopRecording != 0;
    in.nextLineOption = rules.SelectNextLine;
    in.waitElapsed = GetCurrentUtcTime() - m_startTime > double(rules.WaitSeconds);
    if (!LockDocument(kFunction, __LINE__, true))
        return;
    in.backupRunning = m_doc.BackupBusy();
    in.steeredNode = m_doc.HasSteeredNode();
    in.waitingForNextLine = m_doc.WorkerResults().waitingForNextLine;
    const double e = m_doc.SteeredPosition().easting, n = m_doc.SteeredPosition().northing;
    const IWorkerDocument::sAutoSurveyLineAnswers line = m_doc.MeasureAutoSurveyLine(in.mode, e, n);
    in.hasLine = line.hasLine;
    in.lineHasGeometry = line.hasGeometry;
    if (in.mode == 5)
    {
        in.areaAction = GetRecordingAreaAction(rules.GetAreaRules(), e, n, m_run.state);
    }
    else if (line.hasLine)
    {
        switch (in.mode)
        {
        case 1: {
            const bool increasing = m_doc.Session().FixDef.m_nIncrement >= 0;
            in.answer = rules.CheckFix(m_fixRecord.fixNumber, increasing);
            break;
        }
        case 2:
            if (in.lineHasGeometry)
                in.answer = rules.CheckDistance(line.distanceFromStart, line.distanceToEnd);
            break;
        case 3:
            if (in.lineHasGeometry)
                in.answer = rules.CheckMP(line.kp, line.increasingKP);
            break;
        case 4: in.answer = rules.CheckTime(); break;
        default: in.answer = 1; break;
        }
        if (in.lineHasGeometry)
        {
            in.offtrackPasses = rules.CheckOfftrack(line.offset) == 1;
            in.headingPasses = rules.CheckHeading(m_doc.VesselHeading(), line.direction) == 1;
        }
    }
    sRunState run;
    run.state = m_run.state;
    run.recording = m_run.recording;
    run.playing = m_run.playing;
    run.paused = m_run.paused;
    run.stoppedOnce = m_run.stoppedOnce;
    run.pausedByAutoSurvey = m_run.pausedByAutoSurvey;
    run.resumeAfterAlert = m_run.resumeAfterAlert;
    const eAutoSurveyAction action = DecideAutoSurvey(in, run);
    if (action == eAutoSurveyAction::ClearWaiting || action == eAutoSurveyAction::ClearWaitingAndNextLine)
        m_doc.SetWaitingForNextLine(false);
    UnlockDocument(kFunction, __LINE__, true);

    switch (action)
    {
    case eAutoSurveyAction::None:
    case eAutoSurveyAction::ClearWaiting: break;
    case eAutoSurveyAction::ClearWaitingAndNextLine: PostMessageToFrame(NotifyNextLineHot, 0); break;
    case eAutoSurveyAction::PostStartRecording: PostMessageToFrame(NotifyStartRecordingRequest, 0); break;
    case eAutoSurveyAction::ResumeRecording: StartRecording(); break;
    case eAutoSurveyAction::Pause: PauseRecording(); break;
    case eAutoSurveyAction::PauseByAutoSurvey:
        PauseRecording();
        m_run.pausedByAutoSurvey = true;
        break;
    case eAutoSurveyAction::Stop: StopRecording(); break;
    case eAutoSurveyAction::StopAndWaitForNextLine:
        StopRecording();
        if (in.mode != 4)
        {
            if (LockDocument(kFunction, __LINE__, true))
            {
                m_doc.SetWaitingForNextLine(true);
                UnlockDocument(kFunction, __LINE__, true);
            }
            m_startTime = GetCurrentUtcTime();
        }
        break;
    }
}
} // namespace Rux::Worker

namespace Rux::Worker
{
int CWorker::CheckReplayRange(int fixNumber, const CRUXTime& time)
{
    // The played time first, so that the progress shown matches the fix.
    if (m_batchList)
        m_batchList->UpdatePlayed(time);
    return m_replaySpeedCalc.Check(fixNumber, time);
}

void CWorker::SetReplayWindow()
{
    if (!m_batchList)
        return;
    if (m_replaySpeedCalc.Mode == 2)
        m_batchList->SetWindow(m_replaySpeedCalc.FromTime, m_replaySpeedCalc.ToTime);
    else
        m_batchList->SetWindow(m_batchList->GetStartTime(), m_batchList->GetEndTime());
}
} // namespace Rux::Worker
