#pragma once
// The history file of a recording: the session events of the running
// recording (record, pause, stop, line changes, manual fixes) after the
// survey's definitions, in a file beside the recording's data file. A history
// file that outlives the splits may already hold an earlier recording's
// events: it is continued, never replaced (one that cannot be read is left as
// it is, and the recording keeps none). It is the only account of a
// recording that ended badly, so the stop deletes it only after a normal end,
// only when it is not to be kept, and only when this recording made it: one
// continued holds an earlier recording's events too.
#include "Core/session/HistoryFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Rux::App
{
class CRecordingHistory
{
public:
    using Definitions = std::function<std::vector<SessionHistory::HistoryDefinitionSection>()>;

    // Opens the history file of the data file `storagePath` (its name follows
    // whether the recording splits), continuing one that exists; a new file
    // gets the sections `definitions` gives. True when a file is open; a file
    // already open is kept. Failures are logged.
    bool Open(const std::string& storagePath, bool splits, const SYSTEMTIME& start, int32_t startFix,
              const std::string& databasePath, const Definitions& definitions);
    bool IsOpen() const { return m_historyFile.IsOpen(); }
    // Appends one event to the open file (nothing when none is open); a
    // failure is logged.
    void WriteEvent(int code, const SYSTEMTIME& time, int32_t fix, const std::string& text);
    // The end of the recording: closes the file and deletes it after a
    // normal end (saved, and no process crashed) unless it is to be kept or
    // was continued.
    void Finish(bool crashed);

    // Keep the history file after Stop.
    bool m_keepHistoryFile = false;

private:
    std::string m_historyFileName;
    // The open file held an earlier recording's events.
    bool m_continued = false;
    SessionHistory::CHistoryFile m_historyFile;
};
} // namespace Rux::App
