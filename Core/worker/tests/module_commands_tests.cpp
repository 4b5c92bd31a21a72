// The command classes and their time-outs, and what a missed answer does to a
// real module process.
#include "Core/worker/ModuleCommands.h"
#include "Core/worker/tests/fake_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace
{
using Rux::Worker::eMissedAnswer;
using Rux::Worker::eTimeoutClass;

// A single stand-in started directly as one role, with the given behaviour.
struct OneModule
{
    // The behaviour string goes to the fake chain; options for the single module go into extra.
    explicit OneModule(const std::string& behaviour) : chain(Rux::App::RunModeOnline, behaviour) {}
    // Reads extra when called, so a test must set it before. The result is null if the program
    // cannot be resolved, which is why callers check the pointer before m_bStarted.
    std::unique_ptr<CChildProcess> Start()
    {
        const auto argv = Rux::Worker::ResolveProgram(
            Rux::Worker::UniformModuleConfig(worker_fixture::StandInFolder(), worker_fixture::StandInName(), ""),
            worker_fixture::StandInName() + " --role Probe --transcript " + chain.transcript + " " + extra, {});
        if (!argv)
            return nullptr;
        return std::make_unique<CChildProcess>(*argv, Rux::CurrentEnvironment(), static_cast<DWORD>(::getpid()),
                                               counter++, 0);
    }
    worker_fixture::FakeChain chain;
    std::string extra;
    // Shared by all instances in the test process, so each started child gets a number of its own.
    static inline int counter = 5000;
};
} // namespace

TEST(ModuleCommands, ClassesAndTimeoutsOfEveryCode)
{
    Rux::App::sModuleTimeouts timeouts; // init 8000, exit 20000, command 4000, trigger 5
    // An unknown code, such as 15, waits as briefly as a trigger but differs in what follows: its
    // missed answer is logged, a trigger's is ignored.
    const struct
    {
        int code;
        eTimeoutClass cls;
        eMissedAnswer missed;
        uint32_t timeout;
    } cases[] = {
        {CMD_INIT, eTimeoutClass::Init, eMissedAnswer::LogAndTerminate, 8000},
        {CMD_PLAY, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_TRIGGER, eTimeoutClass::Trigger, eMissedAnswer::Ignore, 5},
        {CMD_RESET, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_SETTINGS, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_STOP, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_PAUSE, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_EXIT, eTimeoutClass::Exit, eMissedAnswer::LogAndTerminate, 20000},
        {CMD_RES_UPDATE, eTimeoutClass::Trigger, eMissedAnswer::Ignore, 5},
        {CMD_RAW_UPDATE, eTimeoutClass::Trigger, eMissedAnswer::Ignore, 5},
        {CMD_RECORD, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_FIX_UPDATE, eTimeoutClass::Trigger, eMissedAnswer::Ignore, 5},
        {CMD_SPLIT, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_HEARTBEAT, eTimeoutClass::Trigger, eMissedAnswer::Ignore, 5},
        {CMD_DEVICE_SETTINGS, eTimeoutClass::Command, eMissedAnswer::Log, 4000},
        {CMD_UNDEFINED, eTimeoutClass::Trigger, eMissedAnswer::LogUnknown, 5},
        {15, eTimeoutClass::Trigger, eMissedAnswer::LogUnknown, 5},
    };
    for (const auto& c : cases)
    {
        const auto k = Rux::Worker::ClassOfCommand(c.code);
        EXPECT_EQ(k.timeout, c.cls) << c.code;
        EXPECT_EQ(k.missed, c.missed) << c.code;
        EXPECT_EQ(Rux::Worker::ClassTimeout(c.code, timeouts), c.timeout) << c.code;
        // A requested time-out of 0 selects the class's own, while 0xFFFFFFFF passes through
        // unchanged for every class.
        EXPECT_EQ(Rux::Worker::EffectiveTimeout(c.code, 0, timeouts), c.timeout) << c.code;
        EXPECT_EQ(Rux::Worker::EffectiveTimeout(c.code, 0xFFFFFFFFu, timeouts), 0xFFFFFFFFu) << c.code;
    }
    // A class time-out of 0 (the exit time-out after a crash) means 5 ms.
    timeouts.exit = 0;
    EXPECT_EQ(Rux::Worker::ClassTimeout(CMD_EXIT, timeouts), 5u);
}

TEST(ModuleCommands, NullModuleIsIgnoredQuietly)
{
    worker_fixture::LogCapture log;
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    // A null module must be turned away before anything is sent or waited for; even CMD_INIT,
    // whose missed answer is normally logged and ends the module, leaves no fatal entry.
    chain.worker->Chain().ControlProcess(nullptr, CMD_INIT);
    EXPECT_TRUE(log.Texts(QLog::Fatal).empty());
}

TEST(ModuleCommands, MissedAnswersByClass)
{
    worker_fixture::LogCapture log;
    OneModule one("");
    // The module runs but answers nothing, so each command below uses up its full time-out.
    one.extra = "--mute";
    one.chain.doc.runState.timeouts.init = 300;
    auto module = one.Start();
    ASSERT_TRUE(module && module->m_bStarted);

    // A missed trigger is no error, a missed ordinary command is logged once,
    // an unknown code has its own message; none of them ends the module.
    one.chain.worker->Chain().ControlProcess(module.get(), CMD_TRIGGER);
    EXPECT_TRUE(log.Texts(QLog::Fatal).empty());
    // The time-outs are taken from the document at each command, so a value changed between two
    // calls applies to the next one.
    one.chain.doc.runState.timeouts.ordinary = 50;
    one.chain.worker->Chain().ControlProcess(module.get(), CMD_PLAY);
    one.chain.worker->Chain().ControlProcess(module.get(), 15);
    auto fatal = log.Texts(QLog::Fatal);
    // Three commands give two entries, as the trigger adds none. The unknown code reports 5 ms
    // although ordinary commands now have 50, because it belongs to the trigger class.
    ASSERT_EQ(fatal.size(), 2u);
    EXPECT_NE(fatal[0].find("failed to respond to command CMD_PLAY (1) within 50 ms"), std::string::npos) << fatal[0];
    EXPECT_NE(fatal[1].find("failed to respond to unknown command 15 within 5 ms"), std::string::npos) << fatal[1];
    EXPECT_TRUE(module->GetProcess().IsRunning());

    // A module that never answers CMD_INIT is ended after the init time-out.
    const auto started = std::chrono::steady_clock::now();
    one.chain.worker->Chain().ControlProcess(module.get(), CMD_INIT);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(290)); // the wait and this clock round apart
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    fatal = log.Texts(QLog::Fatal);
    // The log keeps the two earlier entries; CMD_INIT adds one for the missed answer and one for
    // the termination, at indexes 2 and 3.
    ASSERT_EQ(fatal.size(), 4u);
    EXPECT_NE(fatal[2].find("failed to respond to command CMD_INIT (0) within 300 ms"), std::string::npos);
    EXPECT_NE(fatal[3].find("CWorker::ControlProcess   Terminating process"), std::string::npos) << fatal[3];
    // The process may need a moment to end, so the exit code is read only after waiting. It tells
    // a terminated module from one that left by itself.
    EXPECT_TRUE(module->GetProcess().Wait(2000));
    EXPECT_EQ(module->GetProcess().ExitCode(), CChildProcess::kTerminatedExitCode);
}

TEST(ModuleCommands, SlowModuleWithinItsTimeoutIsWaitedFor)
{
    worker_fixture::LogCapture log;
    OneModule one("");
    // Command 0 is CMD_INIT, so only the answer to that command is held back, by 300 ms. The
    // time-out of 3000 ms leaves ample room for it.
    one.extra = "--delay-on 0 --delay-ms 300";
    one.chain.doc.runState.timeouts.init = 3000;
    auto module = one.Start();
    ASSERT_TRUE(module && module->m_bStarted);
    const auto started = std::chrono::steady_clock::now();
    one.chain.worker->Chain().ControlProcess(module.get(), CMD_INIT);
    // The lower bound shows that the call really waited for the late answer and did not return at
    // once.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_TRUE(log.Texts(QLog::Fatal).empty());
    EXPECT_TRUE(module->GetProcess().IsRunning());
    one.chain.worker->Chain().ControlProcess(module.get(), CMD_EXIT);
    EXPECT_TRUE(module->GetProcess().Wait(3000));
    // Exit code 0 means that the module ended itself on CMD_EXIT and was not terminated.
    EXPECT_EQ(module->GetProcess().ExitCode(), 0u);
}

TEST(ModuleCommands, AfterACrashAMissedExitEndsNothing)
{
    worker_fixture::LogCapture log;
    OneModule one("");
    one.extra = "--mute";
    one.chain.doc.runState.crashed = true;
    // An exit time-out of 0 turns into 5 ms, the figure expected in the first message.
    one.chain.doc.runState.timeouts.exit = 0;
    auto module = one.Start();
    ASSERT_TRUE(module && module->m_bStarted);
    // CMD_EXIT normally ends a module that misses it. With the crashed state set, the second
    // message says that this is not done, and the module is still running afterwards.
    one.chain.worker->Chain().ControlProcess(module.get(), CMD_EXIT);
    const auto fatal = log.Texts(QLog::Fatal);
    ASSERT_EQ(fatal.size(), 2u);
    EXPECT_NE(fatal[0].find("within 5 ms"), std::string::npos) << fatal[0];
    EXPECT_NE(fatal[1].find("(Crashed process termination) NOT Terminating"), std::string::npos) << fatal[1];
    EXPECT_TRUE(module->GetProcess().IsRunning());
    // The worker has left the mute module alive, so the test has to end it.
    module->Terminate();
}

// A module that does not answer its start in time is ended, and the operator
// is told which module it was, how long it was waited for and which setting
// gives modules longer; the modules after it start as ever.
TEST(ModuleCommands, AModuleEndedAtItsStartIsNamedToTheOperator)
{
    using Rux::Worker::eModuleRole;
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    Rux::Worker::sModuleConfig config = Rux::Worker::UniformModuleConfig(
        worker_fixture::StandInFolder(), worker_fixture::StandInName(), "--transcript " + chain.transcript);
    // Only this role is muted; the other roles keep the shared command line and answer normally.
    config.programs[eModuleRole::ResultOutDriver] += " --mute";
    // The programs are given to the worker at construction, so the chain's own worker is replaced
    // by one with the changed configuration.
    chain.worker = std::make_unique<Rux::Worker::CWorker>(chain.doc.View(), config, chain.catalogue);
    std::vector<std::string> shown;
    // Guards the list of texts, as the hook may be called on a thread other than the test's.
    std::mutex shownMutex;
    chain.worker->Hooks().postMessageBox = [&](const Rux::MessageBoxRequest& request) {
        std::lock_guard<std::mutex> g(shownMutex);
        shown.push_back(request.text);
    };
    // Has to be set before StartModules, whose CMD_INIT waits use it; the same figure must appear
    // in the operator's message.
    chain.doc.runState.timeouts.init = 2000;
    worker_fixture::LogCapture log;
    // One silent module does not make the start as a whole fail.
    ASSERT_TRUE(chain.worker->StartModules());

    // The slot still holds the ended module's object, so its process id can be compared with the
    // one in the message.
    CChildProcess* resultOut = chain.worker->Chain().Slot(eModuleRole::ResultOutDriver);
    ASSERT_NE(resultOut, nullptr);
    EXPECT_TRUE(resultOut->GetProcess().Wait(10000)) << "the silent module was not ended";
    std::lock_guard<std::mutex> g(shownMutex);
    // (On a loaded machine another module may miss the short wait too.)
    const auto told = std::find_if(shown.begin(), shown.end(), [](const std::string& text) {
        return text.find("result-output driver") != std::string::npos;
    });
    // Must stop the test on failure, because told is dereferenced from here on.
    ASSERT_NE(told, shown.end()) << ::testing::PrintToString(shown);
    EXPECT_NE(
        told->find("'" + worker_fixture::StandInName() + "', process " + std::to_string(resultOut->GetProcessId())),
        std::string::npos)
        << *told;
    EXPECT_NE(told->find("within 2000 ms"), std::string::npos) << *told;
    EXPECT_NE(told->find("\"Init Command Timeout [ms]\""), std::string::npos) << *told;
    // The complete box text has to occur in the log exactly once, so neither a missing nor a
    // doubled entry passes.
    EXPECT_EQ(log.CountContaining(*told), 1u) << "the box is in the log too";
    // The modules after it were started (whether they answered in the short
    // wait is the load's business).
    EXPECT_NE(chain.worker->Chain().Slot(eModuleRole::PostProcessor), nullptr);
    EXPECT_NE(chain.worker->Chain().Slot(eModuleRole::Proxy), nullptr);
}
