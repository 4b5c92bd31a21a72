// Calibration tools: started with their number and their own form of the
// display-type settings, told to initialise, and forgotten once they close or
// their process ends.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"

#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace
{
// The map's name is the tool's own prefix plus a fixed suffix, so the script decodes the settings
// of that one tool even while others run. The result is the script's printed text, which the tests
// search for whole layout lines.
std::string DecodeToolLayout(const std::string& prefix)
{
    const std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/settings_layout.py 'Tool=" +
                                Rux::Win32::ObjectPath("map", prefix + "_SETTINGS_MNGT") + "'";
    return chain_fixture::CommandOutput(command);
}

// Every tool of a chain writes to the same transcript, so a reader has to filter its lines by
// prefix. The caller gives the entry away to StartCalibrationTool by moving it.
std::unique_ptr<Rux::Worker::sCalEntry> ToolEntry(const chain_fixture::Chain& chain, int systemId, int number)
{
    auto entry = std::make_unique<Rux::Worker::sCalEntry>();
    entry->program = chain_fixture::StandInName() + " --role CalibrationTool --transcript " + chain.transcript;
    entry->systemId = systemId;
    entry->number = number;
    return entry;
}

bool Listed(const std::vector<DWORD>& ids, DWORD id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Supervises until the list is empty or two seconds passed.
void SuperviseUntilGone(Rux::Worker::CWorker& worker)
{
    // Forty passes of 50 ms make the two seconds. Running out of time is not reported here, so the
    // caller must check the list itself.
    for (int i = 0; i < 40 && !worker.Chain().CalibrationTools().empty(); ++i)
    {
        // The list shrinks only through this call, so waiting alone would not be enough.
        worker.Chain().SuperviseCalibrationTools();
        if (!worker.Chain().CalibrationTools().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
} // namespace

TEST(CalibrationTools, StartWithNumberAndToolSettings)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto& worker = *chain.worker;

    // Bound to the GNSS system: only its ordinary observation; unbound: all.
    struct sCase
    {
        int systemId;
        int number;
        const char* observations;
    };
    // The same record shows the difference: bound to system 1 it has capacity 1, with system 0 it
    // has capacity 6, all used.
    for (const sCase& c : {sCase{1, 256, "  7 type=15 record=240 capacity=1 used=1"},
                           sCase{0, 16, "  7 type=15 record=240 capacity=6 used=6"}})
    {
        ASSERT_TRUE(worker.Chain().StartCalibrationTool(ToolEntry(chain, c.systemId, c.number))) << c.systemId;
        // The newest tool is expected at the back of the list. The second pass depends on this, as
        // the first tool is still running then.
        CChildProcess* tool = worker.Chain().CalibrationTools().back()->process.get();
        const std::string prefix = tool->GetPrefix().GetString();
        const std::string layout = DecodeToolLayout(prefix);
        EXPECT_NE(layout.find(c.observations), std::string::npos) << layout;
        EXPECT_NE(layout.find("  11 type=3 record=261 capacity=4 used=4"), std::string::npos) << layout;
        EXPECT_NE(layout.find("  15 type=30 record=768"), std::string::npos) << layout;
        EXPECT_TRUE(Listed(worker.Chain().WindowProcesses(), tool->GetProcessId()));

        bool initialised = false;
        // The transcript is read once, without a retry, so CMD_INIT must already be recorded here.
        // On the second pass it also holds the first tool's line with 256; without the prefix test
        // that would be compared with 16.
        for (const auto& l : chain_fixture::ReadTranscript(chain.transcript))
            if (l.command == "CMD_INIT" && l.prefix == prefix)
            {
                initialised = true;
                EXPECT_EQ(l.args, std::to_string(c.number));
            }
        EXPECT_TRUE(initialised) << c.systemId;
    }
    // Neither tool was told to close, so starting the second must not have replaced the first.
    EXPECT_EQ(worker.Chain().CalibrationTools().size(), 2u);
    worker.Shutdown(2000);
}

TEST(CalibrationTools, ForgottenWhenClosedOrEnded)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto& worker = *chain.worker;
    // A tool that closes itself (its close event) and one whose process is killed.
    for (bool killed : {false, true})
    {
        ASSERT_TRUE(worker.Chain().StartCalibrationTool(ToolEntry(chain, 0, 1)));
        CChildProcess* tool = worker.Chain().CalibrationTools().back()->process.get();
        // The id is copied while the tool is still listed, because the checks after its end need
        // it when the process object may be gone.
        const DWORD id = tool->GetProcessId();
        // One pass over a live tool comes first, so that the later removal can only be due to the
        // tool's end.
        worker.Chain().SuperviseCalibrationTools();
        ASSERT_EQ(worker.Chain().CalibrationTools().size(), 1u) << "a running tool stays";
        if (killed)
            ASSERT_EQ(::kill(static_cast<pid_t>(id), SIGKILL), 0);
        else
            worker.Chain().ControlProcess(tool, CMD_EXIT); // the stand-in sets its close event
        SuperviseUntilGone(worker);
        EXPECT_TRUE(worker.Chain().CalibrationTools().empty()) << killed;
        EXPECT_FALSE(Listed(worker.Chain().WindowProcesses(), id)) << killed;
        // The process must leave the display list as well as the tool list and the window list.
        EXPECT_TRUE(std::none_of(worker.Chain().DisplayProcesses().begin(), worker.Chain().DisplayProcesses().end(),
                                 [id](const Rux::Worker::sProcessHandle& h) { return h.processId == id; }));
    }
}

TEST(CalibrationTools, ProgramOutsideTheInstallationIsNotStarted)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto entry = ToolEntry(chain, 0, 1);
    // The refusal must leave no trace: neither the tool list nor the window list may gain an
    // entry.
    entry->program = "/bin/true";
    EXPECT_FALSE(chain.worker->Chain().StartCalibrationTool(std::move(entry)));
    EXPECT_TRUE(chain.worker->Chain().CalibrationTools().empty());
    EXPECT_TRUE(chain.worker->Chain().WindowProcesses().empty());
}

namespace
{
// Posted and sent notifications go into one vector, so a test can check their order across both
// kinds.
class RecordingFrame : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { calls.push_back("post " + std::to_string(id)); }
    void Send(int id) override { calls.push_back("send " + std::to_string(id)); }
    std::vector<std::string> calls;
};
} // namespace

TEST(FrameNotifications, ArgumentStoredUnderTheDocumentMutex)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    auto& worker = *chain.worker;
    RecordingFrame frame;

    worker.PostMessageToFrame(Rux::Worker::eFrameNotification::SocketServerStarted,
                              5); // no main window: nothing at all
    EXPECT_EQ(DocAccess::notificationArgument(chain.doc), 0);

    // From here on the worker has a frame to tell; the frame must outlive the calls below.
    worker.Hooks().frame = &frame;
    worker.PostMessageToFrame(Rux::Worker::eFrameNotification::SocketServerStarted, 5);
    EXPECT_EQ(DocAccess::notificationArgument(chain.doc), 5);
    worker.SendMessageToFrame(Rux::Worker::eFrameNotification::TimeSyncDisplayStarted,
                              0); // a zero value never touches the document
    EXPECT_EQ(DocAccess::notificationArgument(chain.doc), 5);

    // The user interface holds the document: the value is lost, the frame
    // is still told.
    {
        Rux::App::CDocumentLock held(chain.doc.Mutex(), false);
        ASSERT_TRUE(held.Owns());
        // The call runs on a second thread while this one holds the mutex. Joining inside the
        // scope proves that it gives up on the lock, since waiting for the release would hang the
        // test.
        std::thread other([&] { worker.SendMessageToFrame(Rux::Worker::eFrameNotification::TimeSyncDisplayEnded, 7); });
        other.join();
    }
    EXPECT_EQ(DocAccess::notificationArgument(chain.doc), 5);
    // Four notifications were made but three arrive: the one before the frame was set is missing,
    // while those with the zero value and the lost value are present.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"post 118", "send 120", "send 121"}));
}
