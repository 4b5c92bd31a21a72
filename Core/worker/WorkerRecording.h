#pragma once
// The run state the worker keeps for recording (online) and playing (replay),
// and the automatic survey's recording rules as a pure decision: given where
// the steered node stands against the line and what the worker is doing, what
// the worker does next. The worker gathers the inputs under the document mutex
// and carries the decision out with its recording commands.
#include <cstdint>

namespace Rux::Worker
{
// 0 online stopped, 1 recording, 2 online paused, 3 replay stopped,
// 4 playing, 5 replay paused.
enum eRunState : int
{
    RunOnlineStopped = 0,
    RunRecording = 1,
    RunOnlinePaused = 2,
    RunReplayStopped = 3,
    RunPlaying = 4,
    RunReplayPaused = 5,
};

// What the worker is doing, as the automatic survey's rules see it.
struct sRunState
{
    int state = RunOnlineStopped;
    bool recording = false; // online
    bool playing = false;   // replay
    bool paused = false;
    bool stoppedOnce = false; // a stop has happened since the start
    bool pausedByAutoSurvey = false;
    bool resumeAfterAlert = false;
    // The storage database of the part the modules record into.
    std::string partPath;

    // The exit sequence and a new run start from here.
    void Clear(bool online)
    {
        *this = sRunState();
        state = online ? RunOnlineStopped : RunReplayStopped;
    }
};

// What one auto-survey check found.
struct sAutoSurveyInput
{
    int mode = 0; // 0 off, 1 fix, 2 distance, 3 KP, 4 time, 5 area
    bool backupRunning = false;
    bool startRule = false; // "StartRecording"
    bool stopRule = false;  // "StopRecording" (not counted in mode 5)
    bool steeredNode = false;
    bool waitingForNextLine = false;
    bool waitElapsed = false; // more seconds since the start time than the wait setting
    int nextLineOption = 0;   // "SelectNextLine"
    bool hasLine = false;
    bool lineHasGeometry = false;
    int areaAction = 0; // mode 5: the area rules' answer for the position
    int answer = 1;     // the check by mode: 0 before, 1 inside, 2 past the stop
    bool offtrackPasses = true;
    bool headingPasses = true;
};

enum class eAutoSurveyAction
{
    None,
    ClearWaiting,            // the wait is over
    ClearWaitingAndNextLine, // ... and the next line is selected (notification 126)
    PostStartRecording,      // notification 132: the main frame starts the recording
    ResumeRecording,         // StartRecording while paused
    Pause,                   // PauseRecording
    PauseByAutoSurvey,       // PauseRecording, remembering who paused
    Stop,                    // StopRecording (area rules)
    StopAndWaitForNextLine,  // StopRecording, then wait for the next line unless mode 4
};

eAutoSurveyAction DecideAutoSurvey(const sAutoSurveyInput& in, const sRunState& run);
const char* AutoSurveyActionName(eAutoSurveyAction action);
} // namespace Rux::Worker
