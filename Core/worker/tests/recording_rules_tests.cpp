// The automatic survey's recording rules as one table: what the worker does
// for each combination of rule settings, position and run state.
#include "Core/worker/WorkerRecording.h"

#include <gtest/gtest.h>

namespace
{
using Rux::Worker::eAutoSurveyAction;
using Rux::Worker::sAutoSurveyInput;
using Rux::Worker::sRunState;

// Run states by name.
sRunState SurveyRun(const char* which)
{
    // A default run state is a stopped one. "stopped" matches no branch below, and neither would a
    // misspelt name, which would therefore be tested as stopped without any error.
    sRunState r;
    const std::string w = which;
    if (w == "recording")
    {
        // The flag and the state number are set together, 1 for recording and 2 for paused, so
        // that the decision sees a consistent run whichever of them it reads.
        r.recording = true;
        r.state = 1;
    }
    else if (w == "paused" || w == "paused by survey" || w == "paused, alert")
    {
        r.paused = true;
        r.state = 2;
        // The reason for a pause is kept apart from the pause itself. Plain "paused" leaves both
        // flags false, which is how the table expresses a pause made by the operator.
        r.pausedByAutoSurvey = w == "paused by survey";
        r.resumeAfterAlert = w == "paused, alert";
    }
    return r;
}
} // namespace

// The decision is a function of its input and the run state, so every row is checked without a
// worker, a line or a recording.
TEST(AutoSurveyRules, RecordingMatrix)
{
    struct Case
    {
        const char* what;
        int mode;
        bool start, stop;
        int answer; // 0 before, 1 inside, 2 past
        // True means that the check passes, so offtrack = true is a vessel on track. Without
        // geometry both checks are ignored: the row with all three false still starts recording.
        bool offtrack, heading, geometry;
        const char* run;
        eAutoSurveyAction expected;
    };
    using A = eAutoSurveyAction;
    // Rows mostly differ from a neighbour in one condition, which shows what decides. Answer 1
    // with a start rule starts a stopped run, and the same row without the rule does nothing. Mode
    // 6 starts even with answer 0, whereas mode 1 with answer 0 does not.
    const Case cases[] = {
        // Stopped: only the start rule acts, and only inside with both checks.
        {"stopped, inside", 1, true, true, 1, true, true, true, "stopped", A::PostStartRecording},
        {"stopped, before", 1, true, true, 0, true, true, true, "stopped", A::None},
        {"stopped, past", 2, true, true, 2, true, true, true, "stopped", A::None},
        {"stopped, off track", 2, true, true, 1, false, true, true, "stopped", A::None},
        {"stopped, wrong heading", 3, true, true, 1, true, false, true, "stopped", A::None},
        {"stopped, no start rule", 1, false, true, 1, true, true, true, "stopped", A::None},
        {"stopped, line without geometry passes the checks", 1, true, false, 1, false, false, false, "stopped",
         A::PostStartRecording},
        {"stopped, mode above 5 counts as inside", 6, true, false, 0, true, true, true, "stopped",
         A::PostStartRecording},
        // Recording: the stop rule pauses off track and stops past the end.
        {"recording, inside", 2, true, true, 1, true, true, true, "recording", A::None},
        {"recording, off track", 2, true, true, 1, false, true, true, "recording", A::PauseByAutoSurvey},
        {"recording, wrong heading", 2, false, true, 1, true, false, true, "recording", A::PauseByAutoSurvey},
        {"recording, past", 1, true, true, 2, true, true, true, "recording", A::StopAndWaitForNextLine},
        {"recording, before", 4, true, true, 0, true, true, true, "recording", A::StopAndWaitForNextLine},
        {"recording, no stop rule", 1, true, false, 2, false, true, true, "recording", A::None},
        // Paused: resumes only what the survey paused, stops past the end.
        {"paused by survey, back on track", 2, true, true, 1, true, true, true, "paused by survey", A::ResumeRecording},
        {"paused by survey, still off", 2, true, true, 1, false, true, true, "paused by survey", A::None},
        {"paused by operator", 2, true, true, 1, true, true, true, "paused", A::None},
        {"paused by survey, no start rule", 2, false, true, 1, true, true, true, "paused by survey", A::None},
        {"paused, past", 2, true, true, 2, true, true, true, "paused", A::StopAndWaitForNextLine},
        {"paused, past, no stop rule", 2, true, false, 2, true, true, true, "paused by survey", A::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sAutoSurveyInput in;
        in.mode = c.mode;
        in.startRule = c.start;
        in.stopRule = c.stop;
        // Held true for the whole table so that the rules alone decide; the next test takes these
        // two conditions away one at a time.
        in.steeredNode = in.hasLine = true;
        in.lineHasGeometry = c.geometry;
        in.answer = c.answer;
        in.offtrackPasses = c.offtrack;
        in.headingPasses = c.heading;
        // Comparing names instead of enumerators makes a failure print the two actions in words;
        // the std::string on one side makes it a comparison of text.
        EXPECT_EQ(Rux::Worker::AutoSurveyActionName(c.expected),
                  std::string(Rux::Worker::AutoSurveyActionName(Rux::Worker::DecideAutoSurvey(in, SurveyRun(c.run)))));
    }
}

// Each row makes a small change to a common input that has both rules, a steered node and a line
// with geometry, so the outcome can be traced to that change.
TEST(AutoSurveyRules, GatesWaitingAndAreas)
{
    using A = eAutoSurveyAction;
    sAutoSurveyInput base;
    base.mode = 2;
    base.startRule = base.stopRule = true;
    base.steeredNode = base.hasLine = base.lineHasGeometry = true;

    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; all they
        // can alter is the input passed to them.
        void (*change)(sAutoSurveyInput&);
        const char* run;
        A expected;
    };
    const Case cases[] = {
        {"mode 0", [](sAutoSurveyInput& i) { i.mode = 0; }, "stopped", A::None},
        {"backup running", [](sAutoSurveyInput& i) { i.backupRunning = true; }, "stopped", A::None},
        {"no steered node", [](sAutoSurveyInput& i) { i.steeredNode = false; }, "stopped", A::None},
        {"no rule", [](sAutoSurveyInput& i) { i.startRule = i.stopRule = false; }, "stopped", A::None},
        {"no line", [](sAutoSurveyInput& i) { i.hasLine = false; }, "stopped", A::None},
        {"distance rule needs geometry", [](sAutoSurveyInput& i) { i.lineHasGeometry = false; }, "stopped", A::None},
        // After a stop: the next line comes only once the wait is over, and
        // only with the next-line option.
        {"waiting", [](sAutoSurveyInput& i) { i.waitingForNextLine = true; }, "stopped", A::None},
        {"wait over, option 1",
         [](sAutoSurveyInput& i) {
             // Waiting alone gives no action, as the row above shows; both flags are needed to end
             // the wait. Option 1 then also asks for the next line, while option 0 only clears the
             // wait.
             i.waitingForNextLine = i.waitElapsed = true;
             i.nextLineOption = 1;
         },
         "stopped", A::ClearWaitingAndNextLine},
        {"wait over, option 0",
         [](sAutoSurveyInput& i) {
             i.waitingForNextLine = i.waitElapsed = true;
             i.nextLineOption = 0;
         },
         "stopped", A::ClearWaiting},
        // Areas: the stop rule does not count; the rules' answer decides.
        {"area, stop rule only",
         [](sAutoSurveyInput& i) {
             // Action 3 stops a recording in the "area stop" row, where the start rule is on. Here
             // only the stop rule is left and the same action does nothing, so areas depend on the
             // start rule alone.
             i.mode = 5;
             i.startRule = false;
             i.areaAction = 3;
         },
         "recording", A::None},
        {"area start while stopped", [](sAutoSurveyInput& i) { i.mode = 5, i.areaAction = 1; }, "stopped",
         A::PostStartRecording},
        {"area start while paused", [](sAutoSurveyInput& i) { i.mode = 5, i.areaAction = 1; }, "paused",
         A::ResumeRecording},
        {"area pause", [](sAutoSurveyInput& i) { i.mode = 5, i.areaAction = 2; }, "recording", A::Pause},
        {"area stop", [](sAutoSurveyInput& i) { i.mode = 5, i.areaAction = 3; }, "recording", A::Stop},
        {"area other answer", [](sAutoSurveyInput& i) { i.mode = 5, i.areaAction = 7; }, "recording", A::None},
        {"area after an alert", [](sAutoSurveyInput& i) { i.mode = 5, i.areaAction = 1; }, "paused, alert", A::Pause},
    };
    // In the area rows action 1 starts a stopped run and resumes a paused one, 2 pauses, 3 stops
    // and 7 is ignored. After an alert, action 1 gives a pause instead of a resume.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so that one row's change cannot carry over into the next.
        sAutoSurveyInput in = base;
        c.change(in);
        EXPECT_EQ(std::string(Rux::Worker::AutoSurveyActionName(c.expected)),
                  Rux::Worker::AutoSurveyActionName(Rux::Worker::DecideAutoSurvey(in, SurveyRun(c.run))));
    }
}
