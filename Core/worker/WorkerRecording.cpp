// Recording (online) and playing (replay): the module commands that start,
// pause, split and stop them, the run state the main frame shows, and the
// automatic survey's recording rules (see WorkerRecording.h).
#include "Core/worker/WorkerRecording.h"

#include "Core/worker/DocumentMutex.h"
#include "Core/worker/ModuleChain.h"
#include "Core/worker/ModuleResets.h"
#include "Core/worker/RecordingIdentity.h"
#include "Core/worker/RemoteCommands.h"
#include "Core/worker/ReplayPacing.h"
#include "Core/worker/SettingsSenders.h"
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/WorkerTriggers.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/util/SysInfo.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <iterator>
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
// A split whose next part cannot be written waits, as a recording waits for
// space: the modules record on into the part they have.
constexpr const char* kSplitWaitsText =
    "The next storage database could not be written:\n%s\n\nThe recording goes on into\n%s\nand is split as soon "
    "as the next part can be written. Check that the project's Database folder exists, is writable and has free "
    "space.";
// How often a waiting split tries the next part's database again, and the
// room it looks for first (a storage database is some tens of kilobytes).
constexpr std::chrono::seconds kSplitRetry{2};
constexpr size_t kSplitRoomBytes = size_t(256) << 10;
// The remote command a split's outcome answers.
constexpr int kRemoteSplit = 6;
// A split the worker makes this long after it was asked (the worker was held
// by a module it waits for) is logged as late, with both times.
constexpr double kLateSplit = 1.0;
constexpr int kRemoteRecord = 3;
constexpr int kRemoteStop = 5;

std::string RecordingUtcClock(const CRUXTime& t)
{
    return FormatTimeOfDay(t, 0).str();
}

// Where a part's recorded data ends, as its replay reads it.
std::string PartEndText(const std::string& part)
{
    CRUXTime first, last;
    if (!CRUXDatabase::ReadHeartbeatSpan(part.c_str(), first, last))
        return part + " holds no recorded data";
    return part + " ends at " + FormatTimeOfDay(last, 3).str() + " UTC";
}

// A recording part as the remote client is told it: the file in the
// project's Database folder (the reply has room for a line, not a path).
std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}
} // namespace

void CWorkerRecording::StartPlaying()
{
    const sWorkerDocument& doc = m_context.Document();
    if (!m_run.paused)
    {
        doc.recording.SaveDatabases(true, false);
        // The entry being played: the only one, or the one before the index of
        // the next database to open.
        m_batchEntry.Reset();
        if (m_context.LockDocument("CWorker::StartPlaying", __LINE__, true))
        {
            if (doc.recording.BatchList())
                m_batchList = doc.recording.BatchList();
            m_batchEntry = doc.recording.CopyCurrentBatchEntry();
            // A new run is paced at the speed the document asks for now.
            if (doc.runState.GetRunMode() != App::RunModeOnline)
                m_pacing.SetReplayCycle(doc.requests.WorkerRequests().replayCycle);
            m_context.UnlockDocument("CWorker::StartPlaying", __LINE__, true);
        }
        const uint32_t flags = m_batchEntry.m_flags;
        if (!(flags & CBatchEntry::kChained) || (flags & CBatchEntry::kChainFirst))
        {
            m_chain.SendCommandToDisplays(CMD_RESET);
            m_chain.SendCommandToCalibrationTools(CMD_RESET);
            if (m_run.stoppedOnce)
                m_resets.ResetAll();
            // The main view reads the progress under the document mutex.
            if (m_context.LockDocument("CWorker::StartPlaying", __LINE__, true))
            {
                App::sReplayFigures progress = m_context.Results().replayProgress.value_or(App::sReplayFigures{});
                progress.percent = 0;
                m_context.Results().replayProgress = progress;
                m_context.UnlockDocument("CWorker::StartPlaying", __LINE__, true);
            }
            m_replaySpeedCalc.ResetSpeed();
            m_triggers.ResetReplayRun();
            m_triggers.TransferFixInfoToDoc();
        }
        else
        {
            m_senders.SendChainedReplaySettings();
        }
        m_triggers.ClearCycleTriggers(true);
    }
    else
    {
        m_triggers.ClearCycleTriggers(false);
    }

    const int command = m_run.paused ? CMD_RECORD : CMD_PLAY;
    m_chain.CommandModule(eModuleRole::ResultOutDriver, command);
    m_chain.SendCommandToIODrivers(CMD_PLAY);
    m_chain.SendCommandToDisplays(CMD_PLAY);
    m_chain.CommandModule(eModuleRole::Multibeam, command);

    m_run.playing = true;
    m_run.paused = false;
    m_run.pausedByAutoSurvey = false;
    m_run.state = RunPlaying;
    doc.runState.SetPlaying(true);
    doc.runState.SetPaused(false);
    m_context.PostMessageToFrame(eFrameNotification::PlayingStarted, 0);
}

void CWorkerRecording::StopRecording()
{
    const sWorkerDocument& doc = m_context.Document();
    const bool online = doc.runState.GetRunMode() == App::RunModeOnline;
    m_run.stoppedOnce = true;
    std::string recorderMissed;
    if (online)
    {
        CheckRecorderAnswer();
        if (m_recorderWait && m_recorderWait->command == CMD_SPLIT)
        {
            QLog::Log(QLog::Warning,
                      "The split into %s is not made: the recording was stopped before the raw-database output "
                      "took it; %s ends",
                      m_recorderWait->next.c_str(), m_recorderWait->part.c_str());
            m_splitNotMade = m_recorderWait->next;
        }
        m_chain.CommandModule(eModuleRole::FixGenerator, CMD_STOP);
        // The Stop takes the place of what the recorder has not answered:
        // once it runs again it ends the part it writes.
        CChildProcess* const recorder = m_chain.Slot(eModuleRole::DbOutDriver);
        const bool wasRecording = m_run.recording || m_run.paused;
        const std::string part = m_recorderWait ? m_recorderWait->part : m_run.partPath;
        m_recorderWait.reset();
        const CRUXTime asked = GetCurrentUtcTime();
        if (recorder && !m_chain.ControlProcess(recorder, CMD_STOP) && !CModuleChain::HasEnded(recorder))
        {
            m_recorderWait = sRecorderWait{CMD_STOP, part, {}, {}, {}, asked, false};
            if (wasRecording)
                recorderMissed = "the raw-database output did not take the Stop within its time-out (" +
                                 std::to_string(doc.runState.Timeouts().ordinary) + " ms): " + FileName(part) +
                                 " ends once it answers, and no recording starts until then";
        }
        if (!m_recorderWait)
            RemoveSplitNotMade();
        m_run.recording = m_run.paused = m_run.pausedByAutoSurvey = m_run.resumeAfterAlert = false;
        m_run.state = RunOnlineStopped;
        SetSplitWaiting({});
    }
    else
    {
        m_run.playing = m_run.paused = false;
        m_run.state = RunReplayStopped;
        m_chain.SendCommandToCalibrationTools(CMD_STOP);
    }
    m_chain.SendCommandToIODrivers(CMD_STOP);
    m_chain.SendCommandToDisplays(CMD_STOP);
    // A module of the recording that did not take the Stop has it in its
    // command record and stops once it answers: the Stop is not done as
    // asked until then, and its sender is told which module waits.
    std::string missed;
    CommandRecordingModule(eModuleRole::Multibeam, CMD_STOP, missed);
    CommandRecordingModule(eModuleRole::ResultOutDriver, CMD_STOP, missed);
    CommandRecordingModule(eModuleRole::Proxy, CMD_STOP, missed);
    if (!online)
        missed.clear();
    doc.runState.SetRecording(false);
    doc.runState.SetPlaying(false);
    doc.runState.SetPaused(false);
    m_triggers.TransferFixInfoToDoc();
    if (!recorderMissed.empty())
    {
        if (!missed.empty())
            recorderMissed += "; " + missed;
        QLog::Log(QLog::Warning, "The recording is stopped, but %s", recorderMissed.c_str());
        doc.reports.SetRemoteOutcome(kRemoteStop, false, recorderMissed);
    }
    else if (!missed.empty())
    {
        QLog::Log(QLog::Warning, "The recording is stopped, but %s", missed.c_str());
        doc.reports.SetRemoteOutcomeLate(kRemoteStop, "the raw-database output took the Stop, but " + missed);
    }
    else
        doc.reports.SetRemoteOutcome(kRemoteStop, true, {});
    m_context.PostMessageToFrame(eFrameNotification::Stopped, 0);
}

void CWorkerRecording::StartRecording()
{
    const sWorkerDocument& doc = m_context.Document();
    if (m_run.recording && !m_run.paused)
    {
        doc.reports.SetRemoteOutcome(kRemoteRecord, true, "it records already");
        return;
    }
    CheckRecorderAnswer();
    if (m_recorderWait)
    {
        // Sent now, the Record would take the place of the Stop or the Pause
        // the recorder has not seen: it would record on into the part it
        // was told to end, under the new part's name.
        RefuseWhileRecorderWaits(kRemoteRecord, "no recording starts");
        m_context.PostMessageToFrame(m_run.paused ? eFrameNotification::Paused : eFrameNotification::Stopped, 0);
        return;
    }
    if (!m_run.paused)
    {
        // A new recording: its storage database is written now, under the
        // name the Record command chose (it asked about or moved past an
        // earlier recording of the line). The database is written from the
        // template's lists, which the user interface reads and writes out too
        // (the history file starts with them), so the save holds the document
        // mutex; a worker that cannot take it in time still saves, as the
        // recording needs its database.
        const bool locked = m_context.LockDocument("CWorker::StartRecording", __LINE__, true);
        const std::string named = doc.recording.GetStoragePath();
        const bool saved = doc.recording.SaveDatabases(true, true);
        const std::string storage = doc.recording.GetStoragePath();
        // The write moves a recording off a file that is there already: the
        // modules were given the names before it, and take them again.
        const bool renamed = saved && storage != named;
        if (renamed)
            m_context.TakeRunPlan();
        if (saved)
            m_run.partPath = storage;
        if (locked)
            m_context.UnlockDocument("CWorker::StartRecording", __LINE__, true);
        // Without its storage database there is no recording: the run
        // state stays as it was and the frame is told so.
        if (!saved)
        {
            m_host.ReportStorageFailure(kStorageFailedText, storage);
            doc.reports.SetRemoteOutcome(kRemoteRecord, false,
                                         "the storage database " + storage + " could not be written: nothing records");
            m_context.PostMessageToFrame(eFrameNotification::Stopped, 0);
            return;
        }
        if (renamed)
        {
            m_senders.SendDrvDbOutSettings();
            m_senders.SendDrvResultOutSettings();
            m_senders.SendMultiBeamerSettings();
        }
    }
    m_chain.CommandModule(eModuleRole::FixGenerator, CMD_RECORD);
    // A Record the recorder did not take is not known to record, and the
    // operator and the remote client are told it was not taken: it is
    // undone at once, so that the recorder, once it runs again, finds the
    // Stop (or the Pause) in place of the Record and records nothing late.
    CChildProcess* const recorder = m_chain.Slot(eModuleRole::DbOutDriver);
    const bool recorderTook = m_chain.ControlProcess(recorder, CMD_RECORD);
    if (recorder && !recorderTook)
    {
        const bool resuming = m_run.paused;
        const int undo = resuming ? CMD_PAUSE : CMD_STOP;
        m_chain.CommandModule(eModuleRole::FixGenerator, undo);
        const CRUXTime asked = GetCurrentUtcTime();
        if (!m_chain.ControlProcess(recorder, undo) && !CModuleChain::HasEnded(recorder))
        {
            m_recorderWait = sRecorderWait{undo, m_run.partPath, {}, {}, {}, asked, false};
            m_recorderWait->undoneRecord = !resuming;
        }
        else if (!resuming)
            MarkNeverRecorded(m_run.partPath);
        const std::string why = "the raw-database output did not take the Record within its time-out (" +
                                std::to_string(doc.runState.Timeouts().ordinary) + " ms): the Record is undone, " +
                                (resuming ? "the recording stays paused" : "nothing records") + " (" +
                                FileName(m_run.partPath) + ")";
        QLog::Log(QLog::Warning, "The recording is not started: %s", why.c_str());
        doc.reports.SetRemoteOutcome(kRemoteRecord, false, why);
        m_context.PostMessageToFrame(resuming ? eFrameNotification::Paused : eFrameNotification::Stopped, 0);
        return;
    }
    std::string missed;
    CommandRecordingModule(eModuleRole::ResultOutDriver, CMD_RECORD, missed);
    CommandRecordingModule(eModuleRole::Proxy, CMD_RECORD, missed);
    m_chain.SendCommandToIODrivers(CMD_RECORD);
    m_chain.SendCommandToDisplays(CMD_RECORD);
    CommandRecordingModule(eModuleRole::Multibeam, CMD_RECORD, missed);

    m_run.recording = true;
    m_run.paused = false;
    m_run.pausedByAutoSurvey = false;
    m_run.state = RunRecording;
    doc.runState.SetRecording(true);
    doc.runState.SetPaused(false);
    m_triggers.TransferFixInfoToDoc();
    m_context.PostMessageToFrame(eFrameNotification::RecordingStarted, 0);
    // The recorder records; a module of the recording that did not take the
    // Record has it in its command record and records once it answers: not
    // done in its wait, not done as asked.
    if (missed.empty())
        doc.reports.SetRemoteOutcome(kRemoteRecord, true, {});
    else
    {
        QLog::Log(QLog::Warning, "The recording is started, but %s", missed.c_str());
        doc.reports.SetRemoteOutcomeLate(kRemoteRecord, "the raw-database output records, but " + missed);
    }
}

void CWorkerRecording::CommandRecordingModule(eModuleRole role, int command, std::string& missed)
{
    CChildProcess* const module = m_chain.Slot(role);
    NoteMissed(role, command, !module || m_chain.ControlProcess(module, command), missed);
}

void CWorkerRecording::NoteMissed(eModuleRole role, int command, bool took, std::string& missed) const
{
    CChildProcess* const module = m_chain.Slot(role);
    if (took || !module || CModuleChain::HasEnded(module))
        return;
    if (!missed.empty())
        missed += "; ";
    missed += std::string("the ") + RoleName(role) + " module (process " + std::to_string(module->GetProcessId()) +
              ") did not take " + CChildProcess::CommandName(command) + " within its time-out (" +
              std::to_string(m_context.Document().runState.Timeouts().ordinary) + " ms) and acts on it once it answers";
}

void CWorkerRecording::PauseRecording()
{
    const sWorkerDocument& doc = m_context.Document();
    if (doc.runState.GetRunMode() == App::RunModeOnline)
    {
        CheckRecorderAnswer();
        // The Pause takes the place of what the recorder has not answered (a
        // split it has not made is not made).
        if (m_recorderWait && m_recorderWait->command == CMD_SPLIT)
        {
            QLog::Log(QLog::Warning,
                      "The split into %s is not made: the recording was paused before the raw-database output "
                      "took it",
                      m_recorderWait->next.c_str());
            m_splitNotMade = m_recorderWait->next;
        }
        const std::string part = m_recorderWait ? m_recorderWait->part : m_run.partPath;
        m_recorderWait.reset();
        CChildProcess* const recorder = m_chain.Slot(eModuleRole::DbOutDriver);
        const CRUXTime asked = GetCurrentUtcTime();
        if (recorder && !m_chain.ControlProcess(recorder, CMD_PAUSE) && !CModuleChain::HasEnded(recorder))
            m_recorderWait = sRecorderWait{CMD_PAUSE, part, {}, {}, {}, asked, false};
        if (!m_recorderWait)
            RemoveSplitNotMade();
        m_chain.CommandModule(eModuleRole::FixGenerator, CMD_PAUSE);
        m_run.recording = false;
        m_run.state = RunOnlinePaused;
        doc.runState.SetRecording(false);
    }
    else
    {
        m_run.playing = false;
        m_run.state = RunReplayPaused;
        doc.runState.SetPlaying(false);
    }
    m_run.paused = true;
    doc.runState.SetPaused(true);
    m_chain.CommandModule(eModuleRole::ResultOutDriver, CMD_PAUSE);
    m_chain.CommandModule(eModuleRole::Proxy, CMD_PAUSE);
    m_chain.SendCommandToIODrivers(CMD_PAUSE);
    m_chain.SendCommandToDisplays(CMD_PAUSE);
    m_chain.CommandModule(eModuleRole::Multibeam, CMD_PAUSE);
    m_context.PostMessageToFrame(eFrameNotification::Paused, 0);
}

void CWorkerRecording::SplitRecording()
{
    const sWorkerDocument& doc = m_context.Document();
    // When it was asked (none when the worker itself tries a waiting split
    // again): the split and its late answers are counted from then.
    const std::optional<CRUXTime> askedAt = doc.reports.TakeSplitAskedAt();
    if (doc.runState.GetRunMode() != App::RunModeOnline || !(m_run.recording || m_run.paused))
    {
        SetSplitWaiting({});
        doc.reports.SetRemoteOutcome(kRemoteSplit, false, "nothing is recording");
        return;
    }
    CheckRecorderAnswer();
    if (m_recorderWait)
    {
        // A second split would take the place of the first, and a split
        // after a Pause the recorder has not seen would let it record on.
        RefuseWhileRecorderWaits(kRemoteSplit, "the recording is not split again");
        return;
    }
    // The user interface settled the new part's names under the document
    // mutex and may name the storage again at any time (the session setup's
    // OK): the new part's database is written, and its names copied, in one
    // hold. A worker that cannot take it in time still splits, as the
    // modules need the new part's names.
    const bool locked = m_context.LockDocument("CWorker::SplitRecording", __LINE__, true);
    const bool saved = doc.recording.SaveDatabases(false, true);
    const std::string storage = doc.recording.GetStoragePath();
    const std::string dtm = doc.recording.StoredDtmPath();
    const std::string guid = doc.recording.RecordingGuid();
    if (locked)
        m_context.UnlockDocument("CWorker::SplitRecording", __LINE__, true);
    // The modules would go on into a part that has no storage database: they
    // record on into the part they have, and the split waits until the next
    // part can be written (told once, tried again every few seconds).
    m_splitRetryAt = std::chrono::steady_clock::now() + kSplitRetry;
    if (!saved)
    {
        const bool told = m_splitWaiting;
        SetSplitWaiting(storage);
        if (!told)
        {
            std::string text = kSplitWaitsText;
            text.replace(text.find("%s"), 2, storage);
            text.replace(text.find("%s"), 2, m_run.partPath);
            m_host.ReportStorageFailure("%s", text);
        }
        // Not split as asked: the sender hears what waits (the log says
        // when the split is made).
        doc.reports.SetRemoteOutcome(kRemoteSplit, false,
                                     "the next part " + FileName(storage) +
                                         " could not be written: the split waits until it can be, and the "
                                         "recording goes on into " +
                                         FileName(m_run.partPath));
        return;
    }
    if (m_splitWaiting)
    {
        SetSplitWaiting({});
        QLog::Log(QLog::Info, "The split that waited is made: the recording goes on into %s", storage.c_str());
    }
    std::array<uint8_t, kRecordingIdRecord> id{};
    const auto idBytes = App::RecordingIdBytes(guid);
    std::copy(idBytes.begin(), idBytes.end(), id.begin());
    const CRUXTime sent = GetCurrentUtcTime();
    const CRUXTime asked = askedAt && *askedAt <= sent ? *askedAt : sent;
    const bool recorderTook =
        m_senders.SplitModule(eModuleRole::DbOutDriver, "CWorker::SplitRecording", [&](CSettingsWriter& w) {
            if (w.WriteText(DbOutBlock::kStoragePath, kFirstRecord, storage))
                w.SetCount(DbOutBlock::kStoragePath, 1);
            if (w.WriteRecord(DbOutBlock::kStorageRecord, kFirstRecord, id.data(), id.size()))
                w.SetCount(DbOutBlock::kStorageRecord, 1);
        });
    CChildProcess* const recorder = m_chain.Slot(eModuleRole::DbOutDriver);
    if (!recorderTook && recorder && !CModuleChain::HasEnded(recorder))
    {
        // A split the recorder did not take is not a split made: it records
        // on into the part it has, which the view and the stall watch go on
        // naming, and the other modules are split with it once it answers.
        m_recorderWait = sRecorderWait{CMD_SPLIT, m_run.partPath, storage, dtm, guid, asked, false};
        const std::string why = "the raw-database output did not take the split into " + FileName(storage) +
                                " within its time-out (" + std::to_string(doc.runState.Timeouts().ordinary) +
                                " ms): the recording goes on into " + FileName(m_run.partPath) +
                                ", and is split when it answers (the log says when)";
        QLog::Log(QLog::Warning, "The recording is not split: %s", why.c_str());
        doc.reports.SetRemoteOutcome(kRemoteSplit, false, why);
        m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
        return;
    }
    if (sent - asked >= kLateSplit)
        QLog::Log(QLog::Warning,
                  "The split into %s is made late: it was asked at %s UTC and is made at %s UTC (%.1f s later)",
                  storage.c_str(), FormatTimeOfDay(asked, 3).str().c_str(), FormatTimeOfDay(sent, 3).str().c_str(),
                  sent - asked);
    m_run.partPath = storage;
    const std::string missed = SplitOtherModules(storage, dtm, guid);
    // Without a recorder there is nothing that took the split into a file. A
    // module of the recording that did not take it splits once it answers:
    // not done as asked until then.
    if (!recorder)
        doc.reports.SetRemoteOutcome(kRemoteSplit, false, "no raw-database output runs: nothing records");
    else if (missed.empty())
        doc.reports.SetRemoteOutcome(kRemoteSplit, true, {});
    else
    {
        QLog::Log(QLog::Warning, "The recording is split into %s, but %s", storage.c_str(), missed.c_str());
        doc.reports.SetRemoteOutcomeLate(kRemoteSplit, "the raw-database output took the split into " +
                                                           FileName(storage) + ", but " + missed);
    }
}

std::string CWorkerRecording::SplitOtherModules(const std::string& storage, const std::string& dtm,
                                                const std::string& guid)
{
    std::array<uint8_t, kRecordingIdRecord> id{};
    const auto idBytes = App::RecordingIdBytes(guid);
    std::copy(idBytes.begin(), idBytes.end(), id.begin());
    auto text = [](CSettingsWriter& w, int block, const std::string& value) {
        if (w.WriteText(block, kFirstRecord, value))
            w.SetCount(block, 1);
    };
    auto identifier = [&id](CSettingsWriter& w, int block) {
        if (w.WriteRecord(block, kFirstRecord, id.data(), id.size()))
            w.SetCount(block, 1);
    };
    std::string missed;
    NoteMissed(eModuleRole::ResultOutDriver, CMD_SPLIT,
               m_senders.SplitModule(eModuleRole::ResultOutDriver, "CWorker::SplitRecording",
                                     [&](CSettingsWriter& w) {
                                         text(w, ResultOutBlock::kStoragePath, storage);
                                         text(w, ResultOutBlock::kDtmFile, dtm);
                                         identifier(w, ResultOutBlock::kStorageRecord);
                                     }),
               missed);
    NoteMissed(eModuleRole::Multibeam, CMD_SPLIT,
               m_senders.SplitModule(eModuleRole::Multibeam, "CWorker::SplitRecording",
                                     [&](CSettingsWriter& w) {
                                         text(w, MultibeamBlock::kDtmFile, dtm);
                                         identifier(w, MultibeamBlock::kStorageRecord);
                                     }),
               missed);
    CommandRecordingModule(eModuleRole::Proxy, CMD_SPLIT, missed);
    m_chain.SendCommandToIODrivers(CMD_SPLIT);
    m_chain.SendCommandToDisplays(CMD_SPLIT);
    m_context.PostMessageToFrame(eFrameNotification::RecordingSplit, 0);
    return missed;
}

std::string CWorkerRecording::RecorderWaitText() const
{
    if (!m_recorderWait)
        return {};
    const sRecorderWait& w = *m_recorderWait;
    const std::string asked = " (asked at " + RecordingUtcClock(w.since) + " UTC)";
    if (w.command == CMD_SPLIT)
        return "the raw-database output has not answered the split into " + FileName(w.next) + asked +
               "; it records into " + FileName(w.part);
    return std::string("the raw-database output has not answered the ") + (w.command == CMD_STOP ? "Stop" : "Pause") +
           " of " + FileName(w.part) + asked;
}

std::string CWorkerRecording::PartTheRecorderHolds() const
{
    if (m_run.recording)
        return m_run.partPath;
    if (m_recorderWait && !m_recorderWait->undoneRecord)
        return m_recorderWait->part;
    return {};
}

void CWorkerRecording::RefuseWhileRecorderWaits(int remoteCode, const char* what)
{
    const std::string why = RecorderWaitText() + ": " + what + " until it has";
    // Every Record refused is the operator's or a client's; the split rules
    // ask again and again, and are told once a wait.
    if (remoteCode != kRemoteSplit || !std::exchange(m_recorderWait->refusalTold, true))
        QLog::Log(QLog::Warning, "Refused: %s", why.c_str());
    m_context.Document().reports.SetRemoteOutcome(remoteCode, false, why);
}

void CWorkerRecording::CheckRecorderAnswer()
{
    TakeRecorderAnswer();
    PublishWrittenPart();
}

void CWorkerRecording::PublishWrittenPart()
{
    // The document names the split's next part at once; until the split is
    // made the modules record on into the part they have.
    std::pair<std::string, std::string> shown;
    if (m_splitWaiting)
        shown = {m_run.partPath, m_splitNext};
    else if (m_recorderWait && m_recorderWait->command == CMD_SPLIT)
        shown = {m_recorderWait->part, {}};
    if (shown == m_shownWrittenPart)
        return;
    m_shownWrittenPart = shown;
    m_context.Document().reports.SetWaitingSplit(shown.first, shown.second);
    m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
}

void CWorkerRecording::TakeRecorderAnswer()
{
    if (!m_recorderWait)
        return;
    CChildProcess* const recorder = m_chain.Slot(eModuleRole::DbOutDriver);
    if (!recorder || CModuleChain::HasEnded(recorder))
    {
        // Given up: the supervision tells the module's end.
        QLog::Log(QLog::Error, "The raw-database output ended: %s", RecorderWaitText().c_str());
        if (m_recorderWait->undoneRecord)
            MarkNeverRecorded(m_recorderWait->part);
        if (m_recorderWait->command == CMD_SPLIT)
            m_splitNotMade = m_recorderWait->next;
        m_recorderWait.reset();
        RemoveSplitNotMade();
        return;
    }
    if (!recorder->HasAnsweredLastCommand())
        return;
    const sRecorderWait w = std::move(*m_recorderWait);
    m_recorderWait.reset();
    const CRUXTime now = GetCurrentUtcTime();
    // Counted from the asking: the wait began when the command was sent.
    const double late = now - w.since;
    // Where the part ends is where its recorded data ends, as its replay and
    // the pass's END in the session history read it.
    const std::string ended = PartEndText(w.part);
    switch (w.command)
    {
    case CMD_SPLIT:
        // The other modules and the history follow the recorder now, at the
        // time the split is made.
        QLog::Log(QLog::Warning,
                  "The raw-database output took the split into %s late, %.0f s after it was asked: %s and the "
                  "recording goes on into %s",
                  w.next.c_str(), late, ended.c_str(), w.next.c_str());
        m_run.partPath = w.next;
        if (const std::string missed = SplitOtherModules(w.next, w.dtm, w.guid); !missed.empty())
            QLog::Log(QLog::Warning, "The recording is split into %s, but %s", w.next.c_str(), missed.c_str());
        break;
    case CMD_STOP:
        QLog::Log(QLog::Info, "The raw-database output took the Stop late, %.0f s after it was asked: %s", late,
                  ended.c_str());
        if (w.undoneRecord)
            MarkNeverRecorded(w.part);
        break;
    default:
        QLog::Log(QLog::Info,
                  "The raw-database output took the Pause late, %.0f s after it was asked: %s is held at %s UTC", late,
                  w.part.c_str(), RecordingUtcClock(now).c_str());
        break;
    }
    RemoveSplitNotMade();
    m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
}

void CWorkerRecording::SetSplitWaiting(const std::string& next)
{
    const bool waiting = !next.empty();
    if (waiting == m_splitWaiting && next == m_splitNext)
        return;
    m_splitWaiting = waiting;
    m_splitNext = next;
    PublishWrittenPart();
}

void CWorkerRecording::MarkNeverRecorded(const std::string& part)
{
    // Only a file that is still the template as it was written for the
    // Record: one the recorder wrote into after all holds its data, and one
    // that cannot be read is not written over.
    if (part.empty() || CRUXDatabase::ProbeKind(part.c_str()) != CRUXDatabase::KindTemplate)
        return;
    Rux::InFile in(part, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return;
    const std::vector<uint8_t> empty = DbRecordingWithHeartbeats(image, {});
    std::error_code ec;
    if (empty.empty() || !Rux::WriteFileAtomically(
                             part, std::string_view(reinterpret_cast<const char*>(empty.data()), empty.size()), &ec))
    {
        QLog::Log(QLog::Warning, "The Record was undone, but %s could not be marked as holding no recorded data",
                  part.c_str());
        return;
    }
    QLog::Log(QLog::Info, "The Record was undone: %s holds no recorded data", part.c_str());
}

void CWorkerRecording::RemoveSplitNotMade()
{
    const std::string part = std::exchange(m_splitNotMade, std::string());
    if (part.empty() || part == m_run.partPath)
        return;
    // Only the template as the split wrote it: a part the recorder wrote into
    // after all holds its data, and one that cannot be read is left alone.
    if (CRUXDatabase::ProbeKind(part.c_str()) != CRUXDatabase::KindTemplate)
        return;
    std::error_code ec;
    if (std::filesystem::remove(part, ec))
        QLog::Log(QLog::Info, "The split into %s was not made: that part, which holds no recorded data, is removed",
                  part.c_str());
    else if (ec)
        QLog::Log(QLog::Warning, "The split into %s was not made, but that part could not be removed: %s", part.c_str(),
                  ec.message().c_str());
}

void CWorkerRecording::RetryWaitingSplit()
{
    if (!m_splitWaiting)
        return;
    if (!(m_run.recording || m_run.paused))
    {
        SetSplitWaiting({});
        return;
    }
    if (std::chrono::steady_clock::now() < m_splitRetryAt)
        return;
    // The wait was told once: a folder that still has no room is tried
    // again quietly, and the next part's database is written (and any
    // failure of it logged) only once the folder has room for one. The room
    // is asked of the file system: nothing is written to look for it.
    const std::string storage = StoragePathNow();
    if (!storage.empty())
    {
        const std::string folder = std::filesystem::path(storage).parent_path().string();
        if (CSysInfo().GetFreeDiskSpace(CString(folder.c_str())) < double(kSplitRoomBytes))
        {
            m_splitRetryAt = std::chrono::steady_clock::now() + kSplitRetry;
            return;
        }
    }
    SplitRecording();
}

void CWorkerRecording::CheckAutoSurvey()
{
    const sWorkerDocument& doc = m_context.Document();
    static const char* const kFunction = "CWorker::CheckAutoSurvey";
    sAutoSurveyInput in;
    const CAutoSurvey& rules = m_autoSurvey;
    in.mode = rules.Type;
    in.startRule = rules.StartRecording != 0;
    in.stopRule = rules.StopRecording != 0;
    in.nextLineOption = rules.SelectNextLine;
    in.waitElapsed = GetCurrentUtcTime() - m_startTime > double(rules.WaitSeconds);
    if (!m_context.LockDocument(kFunction, __LINE__, true))
        return;
    in.backupRunning = doc.runState.BackupBusy();
    in.steeredNode = doc.lines.HasSteeredNode();
    in.waitingForNextLine = m_context.Results().waitingForNextLine;
    const double e = doc.lines.SteeredPosition().easting, n = doc.lines.SteeredPosition().northing;
    const IWorkerLineFollowing::sAutoSurveyLineAnswers line = doc.lines.MeasureAutoSurveyLine(in.mode, e, n);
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
            const bool increasing = doc.lines.Session().FixDef.m_nIncrement >= 0;
            in.answer = rules.CheckFix(m_triggers.FixRecord().fixNumber, increasing);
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
            in.headingPasses = rules.CheckHeading(doc.lines.VesselHeading(), line.direction) == 1;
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
        m_context.Results().waitingForNextLine = false;
    m_context.UnlockDocument(kFunction, __LINE__, true);

    switch (action)
    {
    case eAutoSurveyAction::None:
    case eAutoSurveyAction::ClearWaiting: break;
    case eAutoSurveyAction::ClearWaitingAndNextLine:
        m_context.PostMessageToFrame(eFrameNotification::NextLineKey, 0);
        break;
    case eAutoSurveyAction::PostStartRecording:
        m_context.PostMessageToFrame(eFrameNotification::RecordAutoSurvey, 0);
        break;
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
            if (m_context.LockDocument(kFunction, __LINE__, true))
            {
                m_context.Results().waitingForNextLine = true;
                m_context.UnlockDocument(kFunction, __LINE__, true);
            }
            m_startTime = GetCurrentUtcTime();
        }
        break;
    }
}

int CWorkerRecording::GetRecordingAreaAction(const std::vector<sAreaRule>& areas, double easting, double northing,
                                             int runState)
{
    CAutoSurvey rules;
    rules.AreaRulesFlag = m_autoSurvey.AreaRulesFlag;
    rules.GetAreaRules() = areas;
    int result = rules.EvaluateAreaRules(easting, northing);
    // Run states: 0 online stopped, 1 recording, 2 paused.
    if (result == 1 && runState == 1)
        result = 0;
    else if (result == 2 && runState != 1)
        result = 0;
    else if (result == 3 && runState == 0)
        result = 0;
    return result;
}

int CWorkerRecording::CheckReplayRange(int fixNumber, const CRUXTime& time)
{
    // The played time first, so that the progress shown matches the fix.
    if (m_batchList)
        m_batchList->UpdatePlayed(time);
    return m_replaySpeedCalc.Check(fixNumber, time);
}

void CWorkerRecording::SetReplayWindow()
{
    if (!m_batchList)
        return;
    if (m_replaySpeedCalc.Mode == 2)
        m_batchList->SetWindow(m_replaySpeedCalc.FromTime, m_replaySpeedCalc.ToTime);
    else
        m_batchList->SetWindow(m_batchList->GetStartTime(), m_batchList->GetEndTime());
}

std::string CWorkerRecording::StoragePathNow() const
{
    App::CDocumentLock lock(m_context.Document().mutex, false);
    return lock.Owns() ? m_context.Document().recording.GetStoragePath() : std::string();
}

void CWorkerRecording::CheckRecordingWrites()
{
    m_claim.Hold(m_run.recording && !m_run.partPath.empty() ? m_run.partPath : std::string());
    RetryWaitingSplit();
    CheckRecordingGrowth();
    const sWorkerDocument& doc = m_context.Document();
    const int error = m_chain.StorageWriteError();
    const int before = doc.runState.StorageWriteError();
    if (error == before)
        return;
    // The part that was recorded when writing failed is the one that waits,
    // whatever the next recording is named by then (a Stop names it at once):
    // the box, the line that it is written again and the close's message all
    // name the one that waits.
    if (before == 0)
        doc.runState.SetUnwrittenRecording(m_run.partPath.empty() ? StoragePathNow() : m_run.partPath);
    doc.runState.SetStorageWriteError(error);
    std::error_code gone;
    const std::string unwritten = doc.runState.UnwrittenRecording();
    if (error != 0 && !unwritten.empty() && !std::filesystem::exists(unwritten, gone) && !gone)
    {
        // The recording's file (or its folder) was removed: no space freed brings
        // it back, so the operator is told that, at once, not to free space.
        const std::string format =
            std::string("The recording\n%s\nwas removed while it is recorded (") + std::strerror(error) +
            ").\n\nNothing of it is written from now on: stop the recording, and record again to write a new "
            "part.";
        m_host.ReportStorageFailure(format.c_str(), unwritten);
    }
    else if (error != 0)
    {
        // Told at once, as a recording that cannot start is: what the modules
        // record now lives only in memory until the disk takes it again.
        const std::string format =
            std::string("The recording could not be written to\n%s\n(") + std::strerror(error) +
            ").\n\nNothing is being recorded to disk. What was received is kept and written as soon as there is "
            "space again: free some space in the project's Database folder.";
        m_host.ReportStorageFailure(format.c_str(), doc.runState.UnwrittenRecording());
    }
    else
    {
        // A part whose file was removed is given up by the recorder: what it
        // held is lost, which is not "written again".
        std::error_code ec;
        if (!unwritten.empty() && !std::filesystem::exists(unwritten, ec))
            QLog::Log(QLog::Error, "The recording %s was removed while it was recorded: it is not written any more",
                      unwritten.c_str());
        else
            QLog::Log(QLog::Info, "The recording is written again to %s", unwritten.c_str());
        doc.runState.SetUnwrittenRecording({});
    }
    // The view leaves "Recording" while nothing is written, and comes back.
    m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
}

void CWorkerRecording::CheckRecordingGrowth()
{
    const sWorkerDocument& doc = m_context.Document();
    const auto now = std::chrono::steady_clock::now();
    if (now < m_growth.nextLook)
        return;
    m_growth.nextLook = now + std::chrono::milliseconds(500);
    const bool watched = m_run.recording && !m_run.paused && !m_run.partPath.empty() &&
                         doc.runState.StorageWriteError() == 0 && m_chain.Slot(eModuleRole::DbOutDriver) != nullptr;
    std::error_code ec;
    const std::uintmax_t size = watched ? std::filesystem::file_size(m_run.partPath, ec) : 0;
    if (!watched || m_run.partPath != m_growth.path)
    {
        // A new part, or none watched: it is looked at afresh.
        if (m_growth.stalled)
        {
            if (watched)
                QLog::Log(QLog::Info, "The recording goes on into %s: %s had not grown since %s UTC",
                          m_run.partPath.c_str(), m_growth.path.c_str(),
                          RecordingUtcClock(m_growth.grewAtClock).c_str());
            doc.reports.SetStalledRecording({});
            m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
        }
        m_growth = sGrowthWatch{watched ? m_run.partPath : std::string(),
                                ec ? 0 : size,
                                now,
                                m_growth.nextLook,
                                GetCurrentUtcTime(),
                                false};
        return;
    }
    const std::uintmax_t seen = ec ? 0 : size;
    if (seen != m_growth.size)
    {
        if (m_growth.stalled)
        {
            QLog::Log(QLog::Info, "The recording is written again: %s grows again (it had not grown since %s UTC)",
                      m_growth.path.c_str(), RecordingUtcClock(m_growth.grewAtClock).c_str());
            doc.reports.SetStalledRecording({});
            m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
        }
        m_growth.size = seen;
        m_growth.grewAt = now;
        m_growth.grewAtClock = GetCurrentUtcTime();
        m_growth.stalled = false;
        return;
    }
    if (m_growth.stalled || now - m_growth.grewAt <= kStallLimit)
        return;
    m_growth.stalled = true;
    QLog::Log(QLog::Error, "The recording is not being written: %s has not grown since %s UTC", m_growth.path.c_str(),
              RecordingUtcClock(m_growth.grewAtClock).c_str());
    doc.reports.SetStalledRecording(std::filesystem::path(m_growth.path).filename().string() + " Not Growing Since " +
                                    RecordingUtcClock(m_growth.grewAtClock) + " UTC");
    m_context.PostMessageToFrame(eFrameNotification::Redraw, 0);
}

void CWorkerRecording::TransferStorageFromDoc()
{
    const sWorkerDocument& doc = m_context.Document();
    if (!m_context.LockDocument("CWorker::TransferStorageFromDoc", __LINE__, true))
        return;
    doc.lines.UpdateLineRecords();
    TakeSessionRules(doc.lines.Session());
    m_context.UnlockDocument("CWorker::TransferStorageFromDoc", __LINE__, true);
}

void CWorkerRecording::HandleBackup()
{
    const sWorkerDocument& doc = m_context.Document();
    if (!m_context.LockDocument("CWorker::HandleBackup", __LINE__, true))
        return;
    m_autoSurvey = doc.lines.Session().AutoSurvey;
    m_context.UnlockDocument("CWorker::HandleBackup", __LINE__, true);
}

void CWorkerRecording::TakeSessionRules(const CSession& session)
{
    m_autoSurvey = session.AutoSurvey;
    m_replaySpeedCalc = ReplaySpeedCalc(session.ReplayDef);
    SetReplayWindow();
    m_run.pausedByAutoSurvey = false;
}

// The automatic survey's recording rules as a pure decision.
bool OnStopLoggingAlert(sRunState& run)
{
    const bool pause = run.recording && !run.paused;
    if (pause || run.paused)
        run.resumeAfterAlert = true;
    return pause;
}

bool OnStartLoggingAlert(sRunState& run)
{
    const bool resume = run.paused && run.resumeAfterAlert;
    if (resume)
        run.resumeAfterAlert = false;
    return resume;
}

eAutoSurveyAction DecideAutoSurvey(const sAutoSurveyInput& in, const sRunState& run)
{
    using A = eAutoSurveyAction;
    const bool stopRule = in.stopRule && in.mode != 5;
    if (in.mode == 0 || in.backupRunning || (!in.startRule && !stopRule) || !in.steeredNode)
        return A::None;
    if (in.waitingForNextLine)
    {
        if (!in.waitElapsed)
            return A::None;
        return in.nextLineOption == 1 ? A::ClearWaitingAndNextLine : A::ClearWaiting;
    }
    if (!in.hasLine || ((in.mode == 2 || in.mode == 3) && !in.lineHasGeometry))
        return A::None;

    if (in.mode == 5)
    {
        if (run.resumeAfterAlert)
            return A::Pause;
        switch (in.areaAction)
        {
        case 1: return run.paused ? A::ResumeRecording : A::PostStartRecording;
        case 2: return A::Pause;
        case 3: return A::Stop;
        default: return A::None;
        }
    }

    const bool inside = in.mode > 5 || in.answer == 1;
    // A line without geometry passes both checks.
    const bool checksPass = !in.lineHasGeometry || (in.offtrackPasses && in.headingPasses);
    if (run.recording && !run.paused)
    {
        if (!stopRule)
            return A::None;
        if (!inside)
            return A::StopAndWaitForNextLine;
        return checksPass ? A::None : A::PauseByAutoSurvey;
    }
    if (!run.paused)
        return in.startRule && inside && checksPass ? A::PostStartRecording : A::None;
    if (!stopRule || inside)
        return in.startRule && run.pausedByAutoSurvey && inside && checksPass ? A::ResumeRecording : A::None;
    return A::StopAndWaitForNextLine;
}

const char* AutoSurveyActionName(eAutoSurveyAction action)
{
    switch (action)
    {
    case eAutoSurveyAction::None: return "none";
    case eAutoSurveyAction::ClearWaiting: return "clear waiting";
    case eAutoSurveyAction::ClearWaitingAndNextLine: return "next line";
    case eAutoSurveyAction::PostStartRecording: return "post start";
    case eAutoSurveyAction::ResumeRecording: return "resume";
    case eAutoSurveyAction::Pause: return "pause";
    case eAutoSurveyAction::PauseByAutoSurvey: return "pause by auto survey";
    case eAutoSurveyAction::Stop: return "stop";
    case eAutoSurveyAction::StopAndWaitForNextLine: return "stop, wait for next line";
    }
    return "?";
}
bool CWorkerRecording::TakeStopLoggingAlert()
{
    if (!OnStopLoggingAlert(m_run))
        return false;
    PauseRecording();
    return true;
}

void CWorkerRecording::TakeStartLoggingAlert()
{
    if (OnStartLoggingAlert(m_run))
        StartRecording();
}
} // namespace Rux::Worker
