#pragma once
// The raw-database output driver's recording, as the stand-in plays it: from
// CMD_RECORD on, the storage database the controller wrote (the survey
// template, block 3 of the settings names it) grows by one heartbeat epoch a
// second, as the real driver appends what it receives. The file keeps the
// survey database layout (DbRecordingWithHeartbeats); the replay stand-in
// plays such a recording.
//
// Each second the file is written anew beside itself and renamed over it, so
// that a reader (the controller's status view, a replay) never finds it half
// written. CMD_PAUSE holds the recording, CMD_RECORD resumes it, CMD_SPLIT
// goes on in the storage database the settings name then, CMD_STOP and
// CMD_EXIT end it.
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
    explicit CStandInRecorder(CChildProcess& module);

    void OnCommand(int code);
    void OnTick();

    // Templates beyond this size are not taken (a template is some kilobytes).
    static constexpr size_t kMostTemplateBytes = size_t(64) << 20;
    // A day of one epoch a second: the recording stops growing there.
    static constexpr size_t kMostEpochs = 86400;

private:
    // Takes the storage database the settings name as the new part.
    void StartPart();
    void WritePart();

    CChildProcess& m_module;
    std::string m_path;
    std::vector<uint8_t> m_template;
    std::vector<SYSTEMTIME> m_epochs;
    bool m_recording = false;
    std::chrono::steady_clock::time_point m_lastEpoch{};
};
} // namespace Rux::StandIn
