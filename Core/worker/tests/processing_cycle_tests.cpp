// The processing cycle on its own: a chain with no module running and
// scripted state work. Absent modules are skipped to where their answer would
// have led, and the automatic survey is checked after the fix update when it
// goes by fix number, after the result update otherwise.
#include "Core/worker/ProcessingCycle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
using namespace Rux::Worker;

// Nothing of the document is reached by these states.
class NoDocument : public IWorkerContext
{
public:
    // The accessors that have to hand out a reference throw instead, so a state that starts to
    // reach for the document, the run plan or the results fails its test at once; the remaining
    // calls succeed without doing anything.
    const sWorkerDocument& Document() const override { throw std::logic_error("no document in this test"); }
    bool LockDocument(const char*, int, bool) override { return true; }
    bool UnlockDocument(const char*, int, bool) override { return true; }
    const sRunPlan& Plan() override { throw std::logic_error("no run plan in this test"); }
    void TakeRunPlan() override {}
    void PostMessageToFrame(eFrameNotification, int) override {}
    Rux::Protocol::sRunStateRecord RunStateRecord() override { return {}; }
    Rux::App::sWorkerResults& Results() override { throw std::logic_error("no results in this test"); }
};

class NoModules : public IModuleChainHost, public IModuleStartLayouts
{
public:
    // One object is both the chain's host and its start layouts, which is why the fixture passes
    // it twice. No module is started, so there is nothing to lay out or report.
    void WriteStartLayout(eModuleRole, CSettingsWriter&) override {}
    void WriteDbInBlocks(CSettingsWriter&, const std::string&) override {}
    void WriteDisplayLayout(CSettingsWriter&, const sCalEntry*) override {}
    int InitDriverSettingsBuffer(sDriverEntry*, CChildProcess*, const std::string&) override { return 0; }
    void InitHeightAidingBuffers() override {}
    void CommandAnswered(CChildProcess*, int, bool, uint32_t) override {}
    void Notify(eFrameNotification) override {}
    void ShowOnce(const std::string&) override {}
    void SleepUnlessExit(int) override {}
    void CloseProgram() override {}
    std::vector<CChildProcess*> DisplayProcesses() const override { return {}; }
    // Returned by reference, so the timings must be a member that lives as long as the host, not a
    // local value.
    const sWorkerTimings& Timings() const override { return m_timings; }
    sWorkerTimings m_timings;
};

// The worker and the parts the cycle's states run, scripted in one.
class ScriptedSteps : public ICycleSteps,
                      public ICycleRequests,
                      public ICycleTriggers,
                      public ICycleRecording,
                      public ICycleLineOffset,
                      public ICycleModuleWaits
{
public:
    void HandleUIRequests() override {}
    void CheckRecordingWrites() override {}
    void ReadLoggingAlerts() override {}
    bool CheckExit() override { return false; }
    // The answer is the next state, not a status: pacing leads to the driver-trigger wait, and
    // that to the pre-processor trigger, so neither holds the cycle up.
    int ReplayPacing() override { return sCycleStates::STATE_DRIVER_TRIGGER_WAIT; }
    int WaitForDriverTrigger() override { return sCycleStates::STATE_PREPROCESSOR_TRIGGER; }
    void CheckAutoSurvey() override { ++autoSurveyChecks; }
    bool AutoSurveyByFixNumber() const override { return byFixNumber; }
    void UpdateDisplaysAndCalibrations() override {}
    int UpdateLineOffset() override { return 0; }
    bool Online() const override { return online; }
    bool Playing() const override { return false; }
    HANDLE ExitEventHandle() const override { return nullptr; }
    // Keeps the path in the order it was taken; RunFrom hands it back for comparison with the
    // expected list.
    void StateEntered(int state) override { entered.push_back(state); }
    void CycleWaitStalled(CChildProcess*, int, const CRUXTime&) override {}
    void CycleWaitEnded(CChildProcess*) override {}

    bool online = true;
    bool byFixNumber = false;
    int autoSurveyChecks = 0;
    std::vector<int> entered;
};

struct CycleFixture
{
    // Members are built in the order they are declared, so the context, host, configuration and
    // catalogue must stay above the chain, and the chain and steps above the cycle that is given
    // both.
    NoDocument context;
    NoModules host;
    sModuleConfig config;
    std::shared_ptr<const IDriverCatalogue> catalogue;
    CModuleChain chain{context, host, host, config, catalogue, 1};
    ScriptedSteps steps;
    // The scripted object fills six of the seven places, one for each interface it implements; the
    // sixth place takes the real chain, whose role slots are all empty.
    CProcessingCycle cycle{{steps, steps, steps, steps, steps, chain, steps}};

    // Steps from a state until the cycle is back in idle; the states entered.
    std::vector<int> RunFrom(int state)
    {
        steps.entered.clear();
        cycle.SetState(state);
        // The limit turns a cycle that never gets back to idle into a failed comparison instead of
        // a hang. The longest path expected here has nine states, so 100 steps are ample.
        for (int i = 0; i < 100 && cycle.State() != sCycleStates::STATE_LOOP_IDLE; ++i)
            cycle.Step();
        return steps.entered;
    }
};

using S = sCycleStates;

// No module answers, so each path is made of skips alone. The expected lists leave out the start
// state and end with idle, which is reported like any other state.
TEST(ProcessingCycle, AbsentModulesAreSkippedToWhereTheirAnswerLeads)
{
    struct Case
    {
        const char* what;
        int start;
        std::vector<int> expected;
    };
    // The heartbeat path goes from the position filter straight to the post-processor's result
    // update, without the adjustment or the pre-processor's result update that the trigger path
    // passes. The multibeam path ends in idle after the result output's trigger, without updating
    // the displays.
    const Case cases[] = {
        {"trigger",
         S::STATE_PREPROCESSOR_TRIGGER,
         {S::STATE_HEIGHTAIDING_TRIGGER, S::STATE_ADJUSTMENT_TRIGGER, S::STATE_POSITIONFILTER_TRIGGER,
          S::STATE_PREPROCESSOR_RESUPDATE, S::STATE_POSTPROCESSOR_RESUPDATE, S::STATE_DRVRESULTOUT_RESUPDATE,
          S::STATE_MULTIBEAMER_RESUPDATE, S::STATE_UPDATE_DISPLAYS_CALIBRATIONS, S::STATE_LOOP_IDLE}},
        {"heartbeat",
         S::STATE_PREPROCESSOR_HEARTBEAT,
         {S::STATE_HEIGHTAIDING_HEARTBEAT, S::STATE_POSITIONFILTER_HEARTBEAT, S::STATE_POSTPROCESSOR_RESUPDATE,
          S::STATE_DRVRESULTOUT_RESUPDATE, S::STATE_MULTIBEAMER_RESUPDATE, S::STATE_UPDATE_DISPLAYS_CALIBRATIONS,
          S::STATE_LOOP_IDLE}},
        {"fix",
         S::STATE_POSITIONSKEWER_FIXUPDATE,
         {S::STATE_DRVRESULTOUT_FIXUPDATE, S::STATE_MULTIBEAMER_FIXUPDATE, S::STATE_UPDATE_DISPLAYS_CALIBRATIONS,
          S::STATE_LOOP_IDLE}},
        {"multibeam", S::STATE_MULTIBEAMER_TRIGGER, {S::STATE_DRVRESULTOUT_TRIGGER, S::STATE_LOOP_IDLE}},
    };
    for (const Case& c : cases)
    {
        CycleFixture f;
        EXPECT_EQ(f.RunFrom(c.start), c.expected) << c.what;
    }
}

// Counts the checks made on one pass to idle. A pass from the pre-processor trigger runs through
// the result updates, one from the position skewer through the fix updates, so the start state
// selects which of the two places is tried.
TEST(ProcessingCycle, AutoSurveyIsCheckedAfterTheFixUpdateOnlyWhenItGoesByFixNumber)
{
    struct Case
    {
        bool online, byFixNumber;
        int start;
        int checks;
    };
    // Each online setting is tried from both starts: by fix number gives 1 and 0, otherwise 0 and
    // 1. The two offline rows use the combinations that give 1 online and expect 0.
    const Case cases[] = {
        {true, true, S::STATE_POSITIONSKEWER_FIXUPDATE, 1},  {true, true, S::STATE_PREPROCESSOR_TRIGGER, 0},
        {true, false, S::STATE_POSITIONSKEWER_FIXUPDATE, 0}, {true, false, S::STATE_PREPROCESSOR_TRIGGER, 1},
        {false, true, S::STATE_POSITIONSKEWER_FIXUPDATE, 0}, {false, false, S::STATE_PREPROCESSOR_TRIGGER, 0},
    };
    for (const Case& c : cases)
    {
        CycleFixture f;
        f.steps.online = c.online;
        f.steps.byFixNumber = c.byFixNumber;
        f.RunFrom(c.start);
        EXPECT_EQ(f.steps.autoSurveyChecks, c.checks) << "online " << c.online << ", by fix number " << c.byFixNumber
                                                      << ", from " << CProcessingCycle::GetStateName(c.start);
    }
}
} // namespace
