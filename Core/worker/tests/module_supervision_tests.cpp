// Module start-up and supervision through a chain of stand-ins: the driver
// groups a survey without pulse observations starts, and the crash path an
// essential module's end takes.
#include "Core/worker/tests/fake_chain.h"

#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using worker_fixture::FakeChain;
using worker_fixture::ReadTranscript;
using worker_fixture::RolesReceiving;

void ExpectAllEnded(const std::vector<DWORD>& ids)
{
    for (DWORD id : ids)
        EXPECT_FALSE(worker_fixture::ProcessAlive(id)) << "process " << id << " still runs";
}
} // namespace

TEST(ModuleSupervision, KillingAnEssentialModuleTakesTheCrashPathOnce)
{
    worker_fixture::LogCapture log;
    auto boxes = std::make_shared<std::vector<std::string>>();
    struct BoxRecorder : Rux::IMessageBoxService
    {
        explicit BoxRecorder(std::shared_ptr<std::vector<std::string>> t) : texts(std::move(t)) {}
        int Show(const Rux::MessageBoxRequest& r) override
        {
            texts->push_back(r.text);
            return IDOK;
        }
        std::shared_ptr<std::vector<std::string>> texts;
    };
    Rux::SetMessageBoxService(std::make_shared<BoxRecorder>(boxes));

    FakeChain chain(Rux::App::RunModeOnline);
    const int exitTimeout = chain.doc.runState.timeouts.exit;
    int closes = 0;
    chain.worker->Hooks().closeProgram = [&] { ++closes; };
    ASSERT_TRUE(chain.worker->StartModules());
    const std::vector<DWORD> ids = chain.ProcessIds();
    chain.worker->Chain().SuperviseEssentialProcesses();
    EXPECT_EQ(closes, 0) << "nothing has ended yet";

    CChildProcess* pre = chain.worker->Chain().Slot(Rux::Worker::eModuleRole::PreProcessor);
    ASSERT_NE(pre, nullptr);
    const std::string preCommandLine = pre->GetCommandLine().GetString();
    const pid_t prePid = static_cast<pid_t>(pre->GetProcessId());
    ASSERT_EQ(::kill(prePid, SIGKILL), 0);
    // Dead but not reaped: a zombie until the worker notices it.
    auto zombie = [prePid] {
        std::ifstream stat("/proc/" + std::to_string(prePid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
    };
    for (int i = 0; i < 1000 && !zombie(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(zombie());

    for (int pass = 0; pass < 3; ++pass)
        chain.worker->Chain().SuperviseEssentialProcesses();
    // The worker reaped the ended module: no zombie is left behind.
    EXPECT_NE(::kill(prePid, 0), 0);

    EXPECT_EQ(closes, 1);
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_NE((*boxes)[0].find("essential Process (" + preCommandLine.substr(0, 260) + ") has crashed"),
              std::string::npos)
        << (*boxes)[0];
    EXPECT_TRUE(chain.doc.runState.crashed);
    // The operator's exit time-out is kept; the crash flag alone stops the
    // waits for exit answers.
    EXPECT_EQ(chain.doc.runState.timeouts.exit, exitTimeout);

    // Every other module received CMD_EXIT, and nothing is left running.
    const auto lines = ReadTranscript(chain.transcript);
    auto exited = RolesReceiving(lines, "CMD_EXIT");
    std::sort(exited.begin(), exited.end());
    std::vector<std::string> others;
    for (const std::string& r : RolesReceiving(lines, "CMD_INIT"))
        if (r != "PreProcessor")
            others.push_back(r);
    std::sort(others.begin(), others.end());
    EXPECT_EQ(exited, others);
    ExpectAllEnded(ids);
    EXPECT_TRUE(chain.worker->Chain().EssentialProcesses().empty());
    // After a crash no module is terminated for a missed answer.
    for (const std::string& text : log.Texts(QLog::Fatal))
    {
        if (text.find("due to unhandled command") != std::string::npos)
        {
            EXPECT_NE(text.find("(Crashed process termination) NOT"), std::string::npos) << text;
        }
    }
    Rux::SetMessageBoxService(nullptr);
}

TEST(ModuleStartup, WithoutPulseObservationsAllDriversStartInTheNormalGroup)
{
    FakeChain chain(Rux::App::RunModeOnline);
    chain.doc.setup.fillPlan = [survey = chain.doc.setup.fillPlan](Rux::Worker::sRunPlan& plan) {
        survey(plan);
        for (sObsDef* o : plan.observations)
            if (o->type == 110 || o->type == 111)
                o->type = 1;
    };
    chain.worker->Timings().timeSyncSettleMs = 60000; // would show as a hang if it were waited
    ASSERT_TRUE(chain.worker->StartModules());
    EXPECT_EQ(chain.notifications, (std::vector<int>{157, 159, 161, 162}));
    const auto roles = RolesReceiving(ReadTranscript(chain.transcript), "CMD_INIT");
    ASSERT_GE(roles.size(), 3u);
    // Catalogue order: the time-sync receiver's driver is no longer first.
    EXPECT_EQ(std::vector<std::string>(roles.begin(), roles.begin() + 3),
              (std::vector<std::string>{"Driver100", "Driver101", "Driver102"}));
    chain.worker->Shutdown(2000);
}
