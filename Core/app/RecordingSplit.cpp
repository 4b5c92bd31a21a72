/*
 * Measures a recording's files and the project disk through IRecordingFileSystem, and moves the
 * recording on to new files when a limit is passed. CheckRecordingSplit combines the size check
 * with the rule in autoSplitMode and then runs the split through the action interface. What must
 * outlast one call, such as a pending request, the period start and the counters, stays in the
 * caller's RecordingSplitState. CheckDiskSpace works apart from the split and shares one
 * process-wide flag between its callers.
 */
#include "Core/app/RecordingSplit.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "Core/app/QualityEntries.h"
#include "Core/worker/FrameNotifications.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
std::optional<uint64_t> LocalRecordingFileSystem::FileSize(const std::string& path) const
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return uint64_t(size);
}

std::optional<uint64_t> LocalRecordingFileSystem::FreeSpace(const std::string& path) const
{
    std::error_code ec;
    const auto info = std::filesystem::space(path, ec);
    // The library reports an unknown amount as -1, which as an unsigned number would pass for an
    // enormous free disk.
    if (ec || info.available == static_cast<std::uintmax_t>(-1))
        return std::nullopt;
    return uint64_t(info.available);
}

bool LocalRecordingFileSystem::EntryExists(const std::string& path) const
{
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link still occupies the name.
    const auto status = std::filesystem::symlink_status(path, ec);
    // An entry whose status cannot be read may be there all the same.
    return ec ? ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory
              : status.type() != std::filesystem::file_type::not_found;
}

bool IsProcessedDtmType(int dtmType)
{
    switch (dtmType)
    {
    case 5:
    case 7:
    case 12:
    case 13:
    case 14: return true;
    default: return false;
    }
}

std::string ResultFilePath(const RecordingFiles& files, const char* extension)
{
    const std::string title = std::filesystem::path(files.storagePath).stem().string();
    // The extension is appended, not replaced, because a title may hold dots itself: "Line.1.db"
    // with "Fix" gives "Line.1.Fix", not "Line.Fix".
    return (std::filesystem::path(files.resultsFolder) / (title + "." + extension)).string();
}

bool IsRecordingFileTooLarge(const RecordingFiles& files, const IRecordingFileSystem& fs)
{
    if (fs.FileSize(files.storagePath).value_or(0) > kRecordingFileLimit)
        return true;

    // The five result files count together: two of 1.1 GB each exceed the limit although neither
    // does alone.
    uint64_t results = 0;
    for (const char* extension : {"Fix", "Adj", "Obs", "Node", "NodeIE"})
        results += fs.FileSize(ResultFilePath(files, extension)).value_or(0);
    if (results > kRecordingFileLimit)
        return true;

    if (files.dtmPath.empty())
        return false;
    const auto dtm = fs.FileSize(files.dtmPath);
    if (!dtm)
        return false;
    // A processed file is too large on reaching its limit exactly, the others only beyond theirs.
    return IsProcessedDtmType(files.dtmType) ? *dtm >= kProcessedDtmLimit : *dtm > kRecordingFileLimit;
}

namespace
{
// One warning at a time for the whole process: the timer keeps calling while
// the first warning waits for its answer.
std::atomic<bool> g_diskQuestionOpen{false};
} // namespace

int CheckDiskSpace(bool ask, bool recordingOrPlaying, const std::string& projectFolder, const IRecordingFileSystem& fs)
{
    if (!ask && !recordingOrPlaying)
        return IDOK;
    const auto free = fs.FreeSpace(projectFolder);
    if (!free || *free >= kLowDiskSpace)
        return IDOK;
    // The exchange tests and sets the flag in one step, so of two simultaneous checks only one
    // shows the warning.
    if (g_diskQuestionOpen.exchange(true))
        return IDOK;

    std::string text = "Free disk space has dropped below 10MB.\nIt is recommended to free some extra space, needed "
                       "to store your data in ";
    text += projectFolder;
    text += "\n\nYou can use e.g. a Disk Cleanup utility";
    int answer = IDOK;
    try
    {
        // Cancel is offered only when a command is waiting that it can abort.
        answer = AfxMessageBox(text.c_str(), MB_ICONWARNING | (ask ? MB_OKCANCEL : MB_OK));
    }
    catch (...)
    {
        // Without this reset an exception would silence the warning for the rest of the process.
        g_diskQuestionOpen = false;
        throw;
    }
    g_diskQuestionOpen = false;
    return answer;
}

bool CheckRecordingSplit(RecordingSplitState& state, bool recording, bool paused, const RecordingFiles& files,
                         const IRecordingFileSystem& fs, IRecordingSplitActions& actions, std::time_t now)
{
    if (!recording || paused)
        return false;
    // The format limits apply in every mode, even 0. The request stays set until a split
    // completes.
    if (IsRecordingFileTooLarge(files, fs))
        state.splitRequested = true;
    const bool forced = state.splitRequested;

    bool split = forced;
    switch (state.autoSplitMode)
    {
    case 1:
        // A forced split also restarts the period, so a timed one does not follow shortly after.
        // With 30 minutes and a start at 1000, the next is due at 2800.
        if (forced)
            state.periodStart = now;
        else if (now - state.periodStart >= std::time_t(state.splitPeriodMinutes) * 60)
        {
            state.periodStart = now;
            // A period of 0 is always due but never splits; it only keeps the start current.
            split = state.splitPeriodMinutes > 0;
        }
        break;
    case 2:
        if (!split && state.storageSizeLimit > 0)
            split = fs.FileSize(files.storagePath).value_or(0) > state.storageSizeLimit;
        break;
    case 3:
        if (!split && state.dtmSizeLimit > 0 && !files.dtmPath.empty())
            split = fs.FileSize(files.dtmPath).value_or(0) > state.dtmSizeLimit;
        break;
    default: break;
    }
    if (!split)
        return false;

    // Logged before the names are settled, while StoragePath still gives the old file.
    if (actions.IsHistoryActive())
        actions.WriteHistoryEvent(kHistorySplitCommand, actions.StoragePath());
    // The reports end the old file's line here; its pass in the line history
    // ends once the split is made.
    actions.WriteQualityReportEntry(kQualityEntrySplitEnd);
    ++state.splitCounter;
    // The counter moves before the names are settled, and the worker is asked only after that.
    if (actions.NamingUsesCounter())
        actions.IncreaseSessionCounter();
    actions.SettleRecordingFileNames(true);
    ++state.storageFileCount;
    actions.RequestWorker(WorkerRequest::SplitRecording);
    actions.UpdateAllViews(Worker::HintValue(Worker::eViewHint::Redraw));
    if (actions.IsHistoryActive())
        actions.WriteHistoryEvent(kHistoryRecordCommand, actions.StoragePath());
    // Cleared last, so a forced split interrupted by an exception is tried again at the next
    // check.
    state.splitRequested = false;
    return true;
}
} // namespace Rux::App
