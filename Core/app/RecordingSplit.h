#pragma once
// When a running recording must move on to new files, and whether the disk of
// the project folder still has room for it. Recording files grow for hours;
// a file that reaches the size limit of its format, or a disk that fills,
// would lose the survey, so both checks run before a recording starts and
// then periodically. The rules here are free of the document and of the
// window system: the file sizes and the free space come from a file-system
// service the caller hands in, the steps of a split from an action interface.
#include "Core/worker/WorkerRequest.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace Rux::App
{
// Sizes are 64-bit throughout: recording files pass 2 GiB and disks hold
// far more than 4 GiB free.
inline constexpr uint64_t kRecordingFileLimit = 2040109465ull; // 95 % of 2 GiB
inline constexpr uint64_t kProcessedDtmLimit = 298844161ull;   // just above 95 % of 300 MiB
inline constexpr uint64_t kLowDiskSpace = 10ull * 1024 * 1024; // 10 MiB

// The file-system queries the checks need.
class IRecordingFileSystem
{
public:
    virtual ~IRecordingFileSystem() = default;
    // The size of a regular file; none when it is missing or unreadable.
    virtual std::optional<uint64_t> FileSize(const std::string& path) const = 0;
    // The space free to this user on the file system holding path; none when
    // it cannot be read.
    virtual std::optional<uint64_t> FreeSpace(const std::string& path) const = 0;
    // Whether anything stands at the path (a file, a folder, a link): a
    // recording's name is free only when nothing does.
    virtual bool EntryExists(const std::string& path) const { return FileSize(path).has_value(); }
};

// The real file system.
class LocalRecordingFileSystem : public IRecordingFileSystem
{
public:
    std::optional<uint64_t> FileSize(const std::string& path) const override;
    std::optional<uint64_t> FreeSpace(const std::string& path) const override;
    bool EntryExists(const std::string& path) const override;
};

// The files of the running recording.
struct RecordingFiles
{
    std::string storagePath;   // the storage database
    std::string resultsFolder; // the project's results folder
    std::string dtmPath;       // empty when the recording writes no DTM file
    int dtmType = 0;
};

// Whether the DTM storage type writes a processed-data file, which has the
// smaller size limit.
bool IsProcessedDtmType(int dtmType);

// The result files that belong to the storage database: its title with the
// extensions "Fix", "Adj", "Obs", "Node" and "NodeIE" in the results folder.
std::string ResultFilePath(const RecordingFiles& files, const char* extension);

// True when a recording file has reached its size limit. A file whose size
// cannot be read counts as 0.
bool IsRecordingFileTooLarge(const RecordingFiles& files, const IRecordingFileSystem& fs);

// The disk-space check before playing or recording and from the periodic
// timer. Returns IDOK when the command may go on, else the answer to the
// warning (IDCANCEL aborts the caller's command). A second check while the
// first one's warning is still up returns IDOK without asking again.
// Unreadable free space is not treated as a full disk: it answers IDOK.
int CheckDiskSpace(bool ask, bool recordingOrPlaying, const std::string& projectFolder, const IRecordingFileSystem& fs);

// The steps of a split, in the order the splitter runs them.
class IRecordingSplitActions
{
public:
    virtual ~IRecordingSplitActions() = default;
    virtual bool IsHistoryActive() const = 0;
    virtual std::string StoragePath() const = 0;
    virtual void WriteHistoryEvent(unsigned code, const std::string& text) = 0;
    virtual void WriteQualityReportEntry(int kind) = 0;
    // Whether the session's storage naming numbers its files with the
    // counter, so that the session's counter moves with the split.
    virtual bool NamingUsesCounter() const = 0;
    virtual void IncreaseSessionCounter() = 0;
    virtual void SettleRecordingFileNames(bool split) = 0;
    virtual void RequestWorker(WorkerRequest requests) = 0;
    virtual void UpdateAllViews(int hint) = 0;
};

// The split rule of the automatic survey and the splitter's own state.
struct RecordingSplitState
{
    int autoSplitMode = 0;         // 0 none, 1 by time, 2 storage size, 3 DTM size
    uint64_t storageSizeLimit = 0; // mode 2; 0 = no limit
    uint64_t dtmSizeLimit = 0;     // mode 3; 0 = no limit
    int splitPeriodMinutes = 0;    // mode 1
    std::time_t periodStart = 0;   // mode 1
    bool splitRequested = false;
    unsigned splitCounter = 0;
    unsigned storageFileCount = 0;
};

inline constexpr unsigned kHistorySplitCommand = 106;
inline constexpr unsigned kHistoryRecordCommand = 103;

// Splits the recording when it is due; returns whether it split. Nothing
// happens unless recording and not paused.
bool CheckRecordingSplit(RecordingSplitState& state, bool recording, bool paused, const RecordingFiles& files,
                         const IRecordingFileSystem& fs, IRecordingSplitActions& actions, std::time_t now);
} // namespace Rux::App
