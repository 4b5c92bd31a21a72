#pragma once
// The raw-database output driver's recording, as the stand-in plays it: from
// CMD_RECORD on, the storage database the controller wrote (the survey
// template, block 3 of the settings names it) grows by one heartbeat epoch a
// second, as the real driver appends what it receives. The file keeps the
// survey database layout (DbRecordingWithHeartbeats); the replay stand-in
// plays such a recording.
//
// The first write turns the template into an empty recording (a new file
// beside it, renamed over it); every later one appends the new epochs and
// then links them in with two small writes in place (DbHeartbeatAppend), so
// that a write costs what it adds and a reader finds the recording of before
// or the longer one, never half of it. CMD_PAUSE holds the recording,
// CMD_RECORD resumes it, CMD_SPLIT goes on in the storage database the
// settings name then, CMD_STOP and CMD_EXIT end it.
//
// A write that fails (a full disk) loses nothing: the epochs stay here, the
// file is put back as the last complete write left it (the epochs of a failed
// append cut off, the words it patched restored), and every tick tries again,
// also after CMD_STOP, until the part is complete. Only a file that is no
// longer the one this part wrote (another inode, or shorter than what was
// written) is taken as replaced and not extended; one that is gone (its
// folder removed) is told once as a failed write and then given up, so that
// a part that can never be written does not hold the error over the next. The controller is told through
// the module's storage error (CChildProcess::SetStorageError) when writing
// fails and when it works again.
#include "platform/win32/SystemTime.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CChildProcess;

namespace Rux::StandIn
{
class CStandInRecorder
{
public:
    // While the file storageFullWhile exists, every write fails as on a full
    // disk (the tests fill a disk that way); empty: never. While linksFailWhile
    // exists, an append fails after its epochs were written and the first
    // word patched, before the link (a disk that fills mid-append).
    CStandInRecorder(CChildProcess& module, std::string storageFullWhile, std::string linksFailWhile = {});

    void OnCommand(int code);
    void OnTick();
    // The last try at the end: true when every part is complete on disk.
    bool Finish();

    // Templates beyond this size are not taken (a template is some kilobytes).
    static constexpr size_t kMostTemplateBytes = size_t(64) << 20;
    // A day of one epoch a second: the recording stops growing there.
    static constexpr size_t kMostEpochs = 86400;

private:
    struct sPart
    {
        std::string path;
        std::vector<uint8_t> templateImage;
        std::vector<SYSTEMTIME> epochs;
        bool started = false; // the empty recording replaced the template
        bool removed = false; // its file was found removed (told once)
        size_t written = 0;   // epochs on disk
        // The file the first write made: a later append extends only that one.
        uint64_t device = 0, inode = 0;
        bool Complete() const { return started && written == epochs.size(); }
    };

    // Takes the storage database the settings name as the new part.
    void StartPart();
    // Ends the current part; one not yet complete keeps being written.
    void EndPart();
    // Writes what a part lacks on disk; 0 or the errno of the failed write.
    // An ended part whose file is gone is given up after the first failure.
    int WritePart(sPart& part, bool ended);
    // Writes every part that lacks something and reports the outcome.
    void WriteAll();

    CChildProcess& m_module;
    std::string m_storageFullWhile;
    std::string m_linksFailWhile;
    sPart m_current;
    std::vector<sPart> m_unfinished;
    int m_error = 0;
    bool m_recording = false;
    std::chrono::steady_clock::time_point m_lastEpoch{};
    std::chrono::steady_clock::time_point m_lastRetry{};
};
} // namespace Rux::StandIn
