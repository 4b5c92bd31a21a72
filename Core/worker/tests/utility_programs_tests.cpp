// The utility programs of the Options menu: each starts as a display process
// the display manager leaves alone, tells the main window it started, and is
// forgotten (with one more notification) when it ends or asks to close.
#include "Core/worker/Worker.h"
#include "Core/worker/tests/fake_document.h"

#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/NamedEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Stands in for the main window and records the ids it is told. Posted and sent ids share one list
// in order of arrival, so the tests do not depend on which of the two calls the worker uses.
class PostedIds : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { ids.push_back(id); }
    void Send(int id) override { ids.push_back(id); }
    std::vector<int> Take()
    {
        std::vector<int> out;
        // The swap leaves the member empty, so each check sees just the ids that came since the
        // previous Take.
        out.swap(ids);
        return out;
    }
    std::vector<int> ids;
};

struct UtilityBench
{
    UtilityBench()
    {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array.
        char tmpl[] = "/tmp/rux-utilities-XXXXXX";
        root = ::mkdtemp(tmpl);
        fs::create_directories(root / "programs");
        for (const char* name : {"SocketServer", "TimeSyncDisplay", "LogEditor", "TideManager"})
            fs::create_symlink(RUX_STAND_IN_MODULE, root / "programs" / name);
        Rux::Worker::sModuleConfig config;
        config.installationFolders = {(root / "programs").string()};
        worker = std::make_unique<Rux::Worker::CWorker>(doc.View(), config, nullptr);
        worker->Hooks().frame = &frame;
        doc.runState.timeouts.displayStart = 5000;
        doc.requests.data.socketServer.program = "SocketServer";
        doc.requests.data.timeSyncDisplay.program = "TimeSyncDisplay";
        doc.requests.data.logEditor.program = "LogEditor";
        doc.requests.data.tideManager.program = "TideManager";
    }
    ~UtilityBench()
    {
        worker.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Returns null when no running display has this process id, which the tests use to see that a
    // utility was forgotten. The process stays owned by its entry, so the pointer must not be used
    // after supervision has dropped that entry.
    CChildProcess* ProcessOf(DWORD id)
    {
        for (const auto& r : worker->RunningDisplays())
            if (r->m_process && r->m_process->GetProcessId() == id)
                return r->m_process.get();
        return nullptr;
    }
    fs::path root;
    PostedIds frame;
    worker_fakes::FakeDocument doc;
    std::unique_ptr<Rux::Worker::CWorker> worker;
};
} // namespace

TEST(UtilityPrograms, StartedUtilitiesAreToldAndForgottenOnceWhenTheyEnd)
{
    UtilityBench bench;
    auto& worker = *bench.worker;

    // No time-sync systems: no time-sync display.
    worker.Utilities().OnOptionsDspTimeSync();
    EXPECT_TRUE(bench.frame.Take().empty());
    EXPECT_TRUE(worker.RunningDisplays().empty());

    // One system in the list is enough for the time-sync display to start.
    worker.Chain().SetTimeSyncSystems({3});
    worker.Utilities().OnOptionsDspTimeSync();
    worker.Utilities().OnOptionsSocketServer();
    worker.Utilities().OnOptionsDspLogEditor();
    // The ids follow the order of the calls: 120 for the time-sync display, 118 for the socket
    // server, 170 for the log editor.
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{120, 118, 170}));
    ASSERT_EQ(worker.RunningDisplays().size(), 3u);
    const DWORD timeSync = bench.doc.requests.data.timeSyncDisplay.processId;
    const DWORD logEditor = bench.doc.requests.data.logEditorDisplayId;
    ASSERT_NE(bench.ProcessOf(timeSync), nullptr);
    ASSERT_NE(bench.ProcessOf(logEditor), nullptr);
    // Set by hand so that the false expected further down can come from supervision alone.
    bench.doc.requests.data.logEditorOpen = true;

    // While they run, supervision tells nothing; the display manager's
    // update leaves them alone.
    worker.Utilities().SuperviseUtilities();
    worker.DMUpdate();
    EXPECT_TRUE(bench.frame.Take().empty());
    EXPECT_EQ(worker.RunningDisplays().size(), 3u);

    // The time-sync display closed by hand: 121 once, and it can start again.
    CChildProcess* display = bench.ProcessOf(timeSync);
    display->Terminate();
    // Waits for the process to be really gone; otherwise the passes below might still find it
    // running and post nothing.
    display->GetProcess().Wait(5000);
    worker.Utilities().SuperviseUtilities();
    // The second pass must add nothing, as the first has already dropped the entry.
    worker.Utilities().SuperviseUtilities();
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{121}));
    EXPECT_EQ(worker.RunningDisplays().size(), 2u);
    worker.Utilities().OnOptionsDspTimeSync();
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{120}));
    EXPECT_EQ(worker.RunningDisplays().size(), 3u);

    // The log editor asks to close but keeps running: forgotten all the same.
    CChildProcess* editor = bench.ProcessOf(logEditor);
    {
        // The close event is found by name, built from the process's own prefix. The block ends
        // the test's handle to it before supervision runs.
        CIpcEvent close(editor->GetPrefix() + "_CLOSE");
        SetEvent(close.GetHandle());
    }
    worker.Utilities().SuperviseUtilities();
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{171}));
    EXPECT_FALSE(bench.doc.requests.data.logEditorOpen);
    // The entry is gone although the process was not ended here, so the editor pointer is not used
    // from here on.
    EXPECT_EQ(bench.ProcessOf(logEditor), nullptr);
    EXPECT_EQ(std::count(worker.Chain().WindowProcesses().begin(), worker.Chain().WindowProcesses().end(), logEditor),
              0);

    // The socket server and the second time-sync display are still listed at this point.
    worker.Shutdown(2000);
}

TEST(UtilityPrograms, TideManagerRunsOnByItselfUntilItsWindowIsGone)
{
    UtilityBench bench;
    auto& worker = *bench.worker;
    worker.Utilities().OnOptionsTideManager();
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{122}));
    const DWORD id = bench.doc.requests.data.tideManagerProcessId;
    // Signal 0 delivers nothing; it just asks whether the process exists.
    ASSERT_EQ(::kill(static_cast<pid_t>(id), 0), 0);
    // It is no display: the display manager does not know it.
    EXPECT_TRUE(worker.RunningDisplays().empty());
    worker.Utilities().SuperviseUtilities();
    EXPECT_TRUE(bench.frame.Take().empty());

    ::kill(static_cast<pid_t>(id), SIGKILL);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The kill takes effect at some later moment, so supervision is repeated until it reports
    // something or five seconds have passed. The list is looked at directly because Take would
    // empty it.
    while (bench.frame.ids.empty() && std::chrono::steady_clock::now() < until)
    {
        worker.Utilities().SuperviseUtilities();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{123}));
    // Told once: the document forgets the window and the process.
    worker.Utilities().SuperviseUtilities();
    worker.Utilities().SuperviseUtilities();
    EXPECT_TRUE(bench.frame.Take().empty());
    EXPECT_EQ(bench.doc.requests.data.tideManagerWindow, 0u);
    EXPECT_EQ(bench.doc.requests.data.tideManagerProcessId, 0u);
}

// A tide manager the operator started himself is watched through its own
// process, and forgotten once when it ends.
TEST(UtilityPrograms, ATideManagerStartedByHandIsToldOnceWhenItEnds)
{
    UtilityBench bench;
    auto& worker = *bench.worker;
    const pid_t child = ::fork();
    // This must stop the test when fork fails: the -1 it returns would make the kill below address
    // every process the user may signal.
    ASSERT_GE(child, 0);
    // The child turns into a plain sleep, so it is a process the worker did not start. If exec
    // fails, _exit leaves without running the test program's cleanup a second time.
    if (child == 0)
    {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bench.doc.requests.data.tideManagerWindow = 0x4711;
    bench.doc.requests.data.tideManagerProcessId = static_cast<DWORD>(child);
    // While the process lives, both passes stay silent, whatever the window number says.
    worker.Utilities().SuperviseUtilities();
    worker.Utilities().SuperviseUtilities();
    EXPECT_TRUE(bench.frame.Take().empty());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by now; until then an ended child still counts as existing when
    // asked with signal 0. The first pass that notices clears both numbers, so three passes give a
    // single 123.
    for (int pass = 0; pass < 3; ++pass)
        worker.Utilities().SuperviseUtilities();
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{123}));
    EXPECT_EQ(bench.doc.requests.data.tideManagerWindow, 0u);
    EXPECT_EQ(bench.doc.requests.data.tideManagerProcessId, 0u);

    // Known by its window alone: gone with the window.
    bench.doc.requests.data.tideManagerWindow = 0x4712;
    // The process id is 0 from the part above, so the window number is all there is to go by, and
    // nothing has such a window.
    for (int pass = 0; pass < 3; ++pass)
        worker.Utilities().SuperviseUtilities();
    EXPECT_EQ(bench.frame.Take(), (std::vector<int>{123}));
    EXPECT_EQ(bench.doc.requests.data.tideManagerWindow, 0u);
}

TEST(UtilityPrograms, AProgramThatDoesNotStartPostsNothing)
{
    UtilityBench bench;
    bench.doc.requests.data.logEditor.program = "NotInstalled";
    // Joined to the programs folder, this path would lead to the existing link, yet nothing may
    // start from it. The log editor's name above has no link at all.
    bench.doc.requests.data.tideManager.program = "../programs/TideManager";
    bench.worker->Utilities().OnOptionsDspLogEditor();
    bench.worker->Utilities().OnOptionsTideManager();
    EXPECT_TRUE(bench.frame.Take().empty());
    EXPECT_TRUE(bench.worker->RunningDisplays().empty());
    // With the id still 0, later supervision has no process to watch and no end to report.
    EXPECT_EQ(bench.doc.requests.data.tideManagerProcessId, 0u);
}
