/*
 * Reduces one automatic-survey check and the run state to a single action, and names that action.
 * Nothing is sent or stored here: the result depends on the arguments alone, so the caller carries
 * the action out. The tests run from general to specific: rules off, waiting for the next line, no
 * usable line, area rules, then recording, stopped or paused.
 */
#include "Core/worker/WorkerRecording.h"

namespace Rux::Worker
{
eAutoSurveyAction DecideAutoSurvey(const sAutoSurveyInput& in, const sRunState& run)
{
    using A = eAutoSurveyAction;
    // With mode 5 only startRule lets a check through: startRule false and stopRule true gives
    // None, even when areaAction is 3.
    const bool stopRule = in.stopRule && in.mode != 5;
    if (in.mode == 0 || in.backupRunning || (!in.startRule && !stopRule) || !in.steeredNode)
        return A::None;
    // Tested before the line itself, so a wait can end while no line is selected.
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

    // Modes above 5 count as inside whatever the answer is. An answer of 0 is as much outside as
    // 2: either one stops a running recording when stopRule is set.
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
    // A pause the automatic survey did not make is not resumed here, but leaving the line still
    // stops it when stopRule is set.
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
} // namespace Rux::Worker
