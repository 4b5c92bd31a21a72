// Decides remote command records whose bytes are arbitrary, as a faulty or
// hostile remote-control module could write them, in every run state.
#include "Core/worker/RemoteCommands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // code, parameter, then the payload (short input is zero-filled).
    uint8_t record[8 + Rux::Worker::kRemotePayloadSize] = {};
    std::memcpy(record, data, size < sizeof record ? size : sizeof record);
    int32_t code, parameter;
    std::memcpy(&code, record, 4);
    std::memcpy(&parameter, record + 4, 4);
    const uint8_t* payload = record + 8;
    for (unsigned bits = 0; bits < 32; ++bits)
    {
        Rux::Worker::sRunFlags f;
        f.online = true;
        f.recording = bits & 1;
        f.paused = bits & 2;
        f.backupRunning = bits & 4;
        const Rux::Worker::sRemoteDecision d =
            Rux::Worker::DecideRemoteCommand(code, payload, parameter, f, (bits & 8) != 0);
        // Nothing is queued or posted for a command that was not taken, and a
        // line selection is queued only with its path terminated.
        if (!d.taken && (d.queuePayload || !d.notifications.empty() || d.manualFix))
            std::abort();
        if (d.taken && (code == 1 || code == 15) &&
            !Rux::Worker::IsTerminated(reinterpret_cast<const char*>(payload), 352))
            std::abort();
        if (d.shutDownValue && (bits & 8) == 0)
            std::abort();
    }
    return 0;
}
