// The operator's session commands and the batch run's bookkeeping.
//
// A recording must never land on top of another recording or on the
// template it was made from: the template is compared as a file (a link or
// another spelling of its path is the same file), and a recording started
// without a question moves on to the next free counter instead of replacing
// an existing one.
#include "Core/app/SessionCommands.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

#include "Core/app/BatchDatabases.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/RecordingNames.h"
#include "Core/session/AutoSurvey.h"
#include "Core/session/CtrlBatch.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/QLog.h"
#include "libraries/database/RecordingClaim.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
namespace fs = std::filesystem;

// Whether two paths name one file. Existing files are compared by identity;
// otherwise by their normalised absolute form.
bool IsSameRecordingFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
    {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea);
    const fs::path cb = fs::weakly_canonical(b, eb);
    if (ea || eb)
        return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
    return ca == cb;
}

// The read-only attribute: nobody may write the file (the project manager
// locks a database so), whoever we run as.
bool IsReadOnlyFile(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status))
        return false;
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & writable) == fs::perms::none;
}

} // namespace

bool CSessionCommands::StartPlaying()
{
    if (m_batch.batchRun && !m_host.IsPaused())
    {
        if (IsBatchUnderWay())
        {
            // One pass at a time: the database under way plays on.
            QLog::Log(QLog::Info, "Play: not taken, the batch is under way with database %d of %d",
                      m_batch.batchPlaying, m_batch.batchCount);
            return false;
        }
        return PlayNextBatchDatabase();
    }
    if (m_recording.CheckDiskSpace(true) == IDCANCEL)
        return false;
    // A batch that is paused resumes.
    if (!m_batch.batchRun && !m_recording.CheckStorageBeforeRecording())
        return false;
    m_port.RequestWorker(WorkerRequest::Play);
    m_host.SetLastRecordingRequest(WorkerRequest::Play);
    m_recording.WriteHistoryEvent(kHistoryPlay, m_host.GetDatabasePath());
    return true;
}

bool CSessionCommands::PlayKey()
{
    // The worker took the key for a Play because nothing played at that
    // moment; a batch under way is only between two databases (or opening
    // its first): the key stops it there as it would while one plays.
    if (IsBatchUnderWay() && !m_host.IsPaused())
    {
        QLog::Log(QLog::Info, "Stop: the batch stops during database %d of %d", m_batch.batchPlaying,
                  m_batch.batchCount);
        return StopRecording(false);
    }
    return StartPlaying();
}

void CSessionCommands::ContinueBatch()
{
    // Only the end of the database the batch asked to play moves it on: a
    // stop the worker reports again, once the pass has ended or before the
    // next database was asked to play, starts nothing.
    if (!IsBatchUnderWay() || !std::exchange(m_batch.awaitingEnd, false))
        return;
    PlayNextBatchDatabase();
}

void CSessionCommands::NoteNotPlayed(const std::string& path, const std::string& reason)
{
    QLog::LogEx(QLog::MaskConsole, QLog::Warning, "Batch: %s is not played: %s", path.c_str(), reason.c_str());
    for (const sBatchNotPlayed& n : m_batch.notPlayed)
        if (n.path == path)
            return;
    m_batch.notPlayed.push_back({path, reason});
}

bool CSessionCommands::PlayNextBatchDatabase()
{
    if (m_recording.CheckDiskSpace(true) == IDCANCEL)
        return false;
    const int count = m_batch.batchCount;
    if (m_batch.batchIndex >= count)
    {
        EndBatchPass(nullptr);
        m_batch.batchIndex = 0;
        if (m_batch.closeAfterBatch)
        {
            m_host.CloseWithoutConfirmation();
            return false;
        }
        m_host.OpenNextBatchDatabase();
        return false;
    }
    if (m_batch.batchIndex == 0)
    {
        m_batch.batchFirst = true;
        m_batch.batchStopped = false;
        m_batch.stoppedDuring = 0;
        m_batch.passPlayed = 0;
        m_batch.passDamaged.clear();
    }
    for (;;)
    {
        // Under way from here: the view reads the database the batch moves
        // to, not the end of the one before.
        m_batch.batchPlaying = m_batch.batchIndex + 1;
        std::string failure;
        if (m_host.OpenNextBatchDatabase(&failure))
            break;
        const std::vector<sBatchOutputEntry>& entries = m_host.BatchEntries();
        const size_t index = size_t(m_batch.batchIndex);
        if (!failure.empty() || index >= entries.size())
        {
            // Nothing of the batch can play (its outputs cannot be named).
            EndBatchPass(failure.empty() ? "could not be started" : failure.c_str());
            m_batch.batchIndex = 0;
            return false;
        }
        // A database that cannot be opened is passed over: the others play.
        const std::string& path = entries[index].database;
        std::string why = DatabaseFileProblem(path);
        NoteNotPlayed(path, why.empty() ? DocText::kOpenDamaged : why);
        if (++m_batch.batchIndex >= count)
        {
            // The last one: the pass ends with what it played.
            EndBatchPass(nullptr);
            m_batch.batchIndex = 0;
            return false;
        }
    }
    m_port.RequestWorker(WorkerRequest::StorageAndSession);
    // The worker takes the new database's names before it is told to play.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_batch.batchOpenPauseMs));
    ++m_batch.batchIndex;
    ++m_batch.passPlayed;
    // A recording whose heartbeats cannot be read to its end plays only up
    // to its damaged place: the pass does not count it as played whole.
    if (const CBatchEntry* entry = CurrentBatchEntry();
        entry &&
        (entry->m_eventsEnd == CBatchEntry::eEventsEnd::Cut || entry->m_eventsEnd == CBatchEntry::eEventsEnd::Damaged))
        m_batch.passDamaged.push_back(EventsEndText(*entry));
    QLog::LogEx(QLog::GetDefaultMask(), QLog::Info, "Batch: database %d of %d plays: %s", m_batch.batchIndex, count,
                m_host.GetDatabasePath().c_str());
    m_batch.awaitingEnd = true;
    m_port.RequestWorker(WorkerRequest::Play);
    m_host.SetLastRecordingRequest(WorkerRequest::Play);
    m_recording.WriteHistoryEvent(kHistoryPlay, m_host.GetDatabasePath());
    return true;
}

bool CSessionCommands::StartRecording(bool ask, bool automatic)
{
    if (m_recording.CheckDiskSpace(true) == IDCANCEL)
        return false;
    if (m_recording.BackupBusy())
    {
        QLog::LogEx(0, QLog::Warning, "%s", DocText::kBackupBusy);
        m_host.ShowDocumentBox(DocText::kBackupBusy, MB_ICONWARNING | MB_OK);
        return false;
    }
    RecordingSplitState& split = m_recording.SplitState();
    split.splitRequested = false;
    CAutoSurvey& survey = m_host.AutoSurvey();
    if (m_host.GetRunMode() == RunModeOnline && survey.StartRecording && !automatic &&
        survey.Type != CAutoSurvey::AreaBased)
    {
        survey.StartRecording = 0;
        survey.StopRecording = 0;
        m_host.SaveAutoSurveyOnline();
    }
    m_recording.SettleRecordFileNames();
    m_port.RequestWorker(WorkerRequest::StorageAndSession);

    auto refuse = [&](const char* format) {
        const std::string text = DocText::FormatText(format, m_host.GetStoragePath());
        QLog::LogEx(0, QLog::Warning, "%s", text.c_str());
        m_host.ShowDocumentBox(text, MB_ICONWARNING | MB_OK);
        return false;
    };
    if (IsReadOnlyFile(m_host.GetStoragePath()))
        return refuse(DocText::kLockedDatabase);
    if (IsSameRecordingFile(m_host.GetStoragePath(), m_host.GetDatabasePath()))
        return refuse(DocText::kTemplateDatabase);
    // A name the file system cannot take records nothing: told as it is,
    // not as a folder that cannot be written.
    if (const std::string problem = RecordingFileNameProblem(m_host.GetStoragePath());
        !problem.empty() && !m_host.IsPaused())
    {
        const std::string text = DocText::FormatText(DocText::kRecordingNameUnfit, {m_host.GetStoragePath(), problem});
        QLog::LogEx(0, QLog::Warning, "%s", text.c_str());
        m_host.ShowDocumentBox(text, MB_ICONWARNING | MB_OK);
        return false;
    }

    // A folder that is not there (the project moved away while the program
    // runs) takes nothing: the operator's Record says so before any question
    // of the files in it, as the write of the storage database does for the
    // others.
    std::error_code noFolder;
    if (const fs::path folder = fs::path(m_host.GetStoragePath()).parent_path();
        ask && !m_host.IsPaused() && !folder.empty() && !fs::is_directory(folder, noFolder))
    {
        const std::string text =
            DocText::FormatText(DocText::kStorageFolderMissing, {m_host.GetStoragePath(), folder.string()});
        QLog::LogEx(0, QLog::Warning, "%s", text.c_str());
        m_host.ShowDocumentBox(text, MB_ICONWARNING | MB_OK);
        return false;
    }

    bool ok = true;
    if (ask)
    {
        if (!m_host.IsPaused())
        {
            // Asked about the file this Record would write, and only about
            // it: an earlier part of the line under another counter is
            // never written (the name shown moved past it).
            const std::string existing = m_host.GetStoragePath();
            std::error_code ec;
            if (Rux::Database::IsBeingRecorded(existing))
                return refuse(DocText::kDatabaseBeingRecorded);
            if (fs::exists(existing, ec))
            {
                if (m_host.ShowDocumentBox(DocText::FormatText(DocText::kOverwriteDatabase, existing),
                                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                    return false;
                // The operator saw the question: the name stands as chosen.
                m_recording.ConfirmOverwrite(m_host.GetStoragePath());
            }
        }
        ok = m_recording.CheckStorageBeforeRecording();
    }
    else if (!m_host.IsPaused())
    {
        // A Record from outside or of the automatic survey asks nothing, but
        // never lets the modules write into a grid that does not read whole.
        ok = m_recording.CheckSoundingGridsWhole();
    }
    if (ok && !m_host.IsPaused())
    {
        // A recording file nobody agreed to lose moves the names on before
        // the history file and the modules take them (the write of the
        // storage database holds to the same rule).
        const std::string before = m_host.GetStoragePath();
        if (!m_recording.AvoidOverwritingRecording())
            return false;
        if (m_host.GetStoragePath() != before)
            m_port.RequestWorker(WorkerRequest::StorageAndSession);
    }

    if (survey.AutoSplitMode == 1)
        split.periodStart = std::time(nullptr);
    if (!ok)
        return false;
    m_port.RequestWorker(WorkerRequest::Record);
    m_host.SetLastRecordingRequest(WorkerRequest::Record);
    if (m_recording.IsHistoryActive())
    {
        m_recording.OpenHistoryFile();
        m_recording.WriteHistoryEvent(kHistoryRecord, m_host.GetStoragePath());
    }
    return true;
}

bool CSessionCommands::PauseRecording(bool ask)
{
    if (m_host.GetRunMode() == RunModeOnline && ask &&
        m_host.ShowDocumentBox(DocText::kPauseQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_port.RequestWorker(WorkerRequest::Pause);
    m_host.SetLastRecordingRequest(WorkerRequest::Pause);
    m_recording.WriteHistoryEvent(kHistoryPause, m_host.GetStoragePath());
    return true;
}

bool CSessionCommands::StopRecording(bool ask)
{
    if (m_host.GetRunMode() == RunModeOnline)
    {
        if (ask)
        {
            m_stopQuestionOpen = true;
            const int answer =
                m_host.ShowDocumentBox(DocText::kStopQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
            m_stopQuestionOpen = false;
            if (answer != IDYES)
                return false;
        }
        m_recording.SplitState().splitRequested = false;
        CAutoSurvey& survey = m_host.AutoSurvey();
        if (survey.StartRecording)
        {
            survey.StartRecording = 0;
            survey.StopRecording = 0;
            m_host.SaveAutoSurveyOnline();
            m_port.RequestWorker(WorkerRequest::StorageAndSession);
        }
    }
    else
    {
        m_host.ResetReplayProgress();
    }
    m_port.RequestWorker(WorkerRequest::Stop);
    m_host.SetLastRecordingRequest(WorkerRequest::Stop);

    if (m_recording.IsHistoryActive())
    {
        m_recording.WriteHistoryEvent(kHistoryStop, m_host.GetStoragePath());
        m_recording.FinishHistoryFile();
    }
    // A batch under way ends its pass with the database it is at (the
    // worker's stop takes it there); one that waits for Play has nothing
    // to end.
    if (IsBatchUnderWay())
    {
        // The worker's Play of the database under way may read the batch's
        // place at this moment.
        m_host.UnderDocumentMutex([this] {
            m_batch.batchFirst = false;
            m_batch.batchIndex = m_batch.batchCount;
            m_batch.batchStopped = true;
        });
    }
    return true;
}

void CSessionCommands::EndBatchPass(const char* failure)
{
    // Told once, when the pass under way ends: after its last database, at
    // the operator's Stop, or at a failure that keeps the batch from playing.
    if (m_batch.batchPlaying == 0)
        return;
    const int count = m_batch.batchCount;
    const int listed = ListedCount();
    const std::string notPlayed = NotPlayedText();
    m_batch.playedToDamage = m_batch.passDamaged;
    m_batch.batchPlayed = m_batch.passPlayed - int(m_batch.passDamaged.size());
    const std::string played = PlayedText(m_batch.batchPlayed, listed, m_batch.playedToDamage);
    if (failure)
    {
        QLog::Log(QLog::Error, "Batch: database %d of %d %s; the batch ended with %s%s", m_batch.batchPlaying, count,
                  failure, played.c_str(), notPlayed.c_str());
    }
    else if (m_batch.batchStopped)
    {
        m_batch.stoppedDuring = m_batch.batchPlaying;
        QLog::LogEx(QLog::GetDefaultMask(), QLog::Info, "Batch: stopped during database %d of %d%s",
                    m_batch.batchPlaying, count, notPlayed.c_str());
    }
    else
    {
        QLog::LogEx(QLog::GetDefaultMask(), QLog::Info, "Batch: ended, %s%s", played.c_str(), notPlayed.c_str());
    }
    m_batch.batchPlaying = 0;
    m_batch.batchStopped = false;
    m_batch.awaitingEnd = false;
}

int CSessionCommands::ListedCount() const
{
    // The batch's own databases, and the listed ones it left out before it
    // began (those not opened in their turn are among its own).
    int listed = m_batch.batchCount;
    const std::vector<sBatchOutputEntry>& entries = m_host.BatchEntries();
    for (const sBatchNotPlayed& n : m_batch.notPlayed)
        listed += std::none_of(entries.begin(), entries.end(),
                               [&n](const sBatchOutputEntry& e) { return e.database == n.path; });
    return listed;
}

std::string PlayedText(int whole, int listed, const std::vector<std::string>& toDamage)
{
    std::string text = std::to_string(whole) + " of " + std::to_string(listed) + " databases played";
    if (toDamage.empty())
        return text;
    text += " whole, " + std::to_string(toDamage.size()) + " only up to a damaged place (";
    for (size_t i = 0; i < toDamage.size(); ++i)
        text += (i == 0 ? "" : "; ") + toDamage[i];
    return text + ")";
}

std::string CSessionCommands::NotPlayedText() const
{
    std::string text;
    for (const sBatchNotPlayed& n : m_batch.notPlayed)
        text += (text.empty() ? "; not played: " : ", ") + n.path + " (" + n.reason + ")";
    return text;
}

sBatchOutputEntry CSessionCommands::GetCurrentBatchEntry() const
{
    const std::vector<sBatchOutputEntry>& entries = m_host.BatchEntries();
    if (m_batch.batchCount == 1 && !entries.empty())
        return entries.front();
    const int index = m_batch.batchIndex - 1;
    if (index >= 0 && index < m_batch.batchCount && index < int(entries.size()))
        return entries[size_t(index)];
    return {};
}

void CSessionCommands::SetBatchDatabases(const std::vector<std::string>& databases)
{
    std::vector<sBatchOutputEntry>& entries = m_host.BatchEntries();
    entries.clear();
    for (const std::string& database : databases)
        entries.push_back({database, 0, ""});
    m_batch.batchCount = int(entries.size());
    m_batch.batchIndex = 0;
}

const CBatchEntry* CSessionCommands::CurrentBatchEntry() const
{
    if (!m_batch.batchList)
        return nullptr;
    const int index = m_batch.batchRun ? m_batch.batchIndex - 1 : m_batch.batchIndex;
    return index >= 0 && index < m_batch.batchList->GetCount() ? m_batch.batchList->GetEntry(index) : nullptr;
}

CBatchEntry CSessionCommands::CopyCurrentBatchEntry() const
{
    CBatchEntry copy;
    if (!m_batch.batchList)
        return copy;
    const int index = m_batch.batchList->GetCount() == 1 ? 0 : m_batch.batchIndex - 1;
    if (const CBatchEntry* entry = m_batch.batchList->GetEntry(index))
        copy = *entry;
    return copy;
}
} // namespace Rux::App
