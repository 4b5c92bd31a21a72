// Another program raises the stop- and start-logging alerts whenever it likes,
// between the operator's own Record, Pause and Stop. Whatever the order, an
// alert only pauses a running recording and only resumes a run that is
// paused; a start alert never starts a recording the operator stopped, and a
// recording paused by the stop alert is resumed by the next start alert.
//
// Input: one byte per cycle: bit 0 the stop alert, bit 1 the start alert,
// bits 2-3 the operator's command before the alerts are read (none, Record,
// Pause, Stop).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/worker/WorkerRecording.h"

namespace
{
// The worker's recording commands as they change the run state online.
void Record(Rux::Worker::sRunState& run)
{
    run.recording = true;
    run.paused = false;
    run.state = Rux::Worker::RunRecording;
}
void Pause(Rux::Worker::sRunState& run)
{
    run.recording = false;
    run.paused = true;
    run.state = Rux::Worker::RunOnlinePaused;
}
void Stop(Rux::Worker::sRunState& run)
{
    run.recording = run.paused = run.pausedByAutoSurvey = run.resumeAfterAlert = false;
    run.stoppedOnce = true;
    run.state = Rux::Worker::RunOnlineStopped;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Rux::Worker::sRunState run;
    run.Clear(true);
    bool pausedByAlert = false;
    for (size_t i = 0; i < size; ++i)
    {
        switch ((data[i] >> 2) & 3)
        {
        case 1:
            Record(run);
            pausedByAlert = false;
            break;
        case 2:
            if (run.recording)
                Pause(run);
            pausedByAlert = false;
            break;
        case 3:
            Stop(run);
            pausedByAlert = false;
            break;
        default: break;
        }
        if (data[i] & 1)
        {
            const bool wasRecording = run.recording && !run.paused;
            const bool pause = Rux::Worker::OnStopLoggingAlert(run);
            if (pause != wasRecording)
                std::abort();
            if (pause)
            {
                Pause(run);
                pausedByAlert = true;
            }
            if (run.paused != run.resumeAfterAlert && run.paused)
                std::abort();
        }
        if (data[i] & 2)
        {
            const bool stopped = !run.recording && !run.paused;
            const bool resume = Rux::Worker::OnStartLoggingAlert(run);
            if (resume && stopped)
                std::abort();
            if (pausedByAlert && !resume)
                std::abort();
            if (resume && run.resumeAfterAlert)
                std::abort();
            if (resume)
            {
                Record(run);
                pausedByAlert = false;
            }
        }
    }
    return 0;
}
