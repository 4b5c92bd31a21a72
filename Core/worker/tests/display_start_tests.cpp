// Display processes started for the display manager: the set part of a
// display id becomes one folder below the displays folder, the display gets
// the display-type settings buffer, and it is part of the chain's shutdown.
#include "Core/worker/tests/fake_document.h"
#include "Core/worker/tests/worker_fixture.h"

#include "Core/displays/DisplayKinds.h"
#include "libraries/ipc/tests/ipc_test_folder.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

class DisplayStartingWorker : public Rux::Worker::CWorker
{
public:
    using CWorker::CWorker;
    using CWorker::StartDisplay;
};

struct DisplayBench
{
    DisplayBench()
    {
        char tmpl[] = "/tmp/rux-display-start-XXXXXX";
        root = ::mkdtemp(tmpl);
        programs = root / "programs";
        displays = root / "Settings" / "Display";
        fs::create_directories(programs);
        fs::create_directories(displays);
        program = GetDisplayKindProgram(1, false).str();
        fs::create_symlink(RUX_STAND_IN_MODULE, programs / program);
        doc.setup.fillPlan = [](Rux::Worker::sRunPlan& plan) { worker_fixture::FillSurvey(plan); };
        Rux::Worker::sModuleConfig config;
        config.installationFolders = {programs.string()};
        worker = std::make_unique<DisplayStartingWorker>(doc.View(), config, nullptr);
        worker->SetDisplaysFolder(displays.string());
        doc.runState.timeouts.displayStart = 5000;
    }
    ~DisplayBench()
    {
        worker.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    bool Start(const std::string& id, const std::string& title)
    {
        auto entry = std::make_unique<sDspEntry>();
        entry->m_executableName = CString(program.c_str());
        entry->m_title = CString(title.c_str());
        entry->m_id = CString(id.c_str());
        return worker->StartDisplay(std::move(entry));
    }
    fs::path root, programs, displays;
    std::string program;
    worker_fakes::FakeDocument doc;
    std::unique_ptr<DisplayStartingWorker> worker;
};

std::string DecodeDisplayLayout(const std::string& prefix)
{
    const std::string command =
        std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR +
        "/settings_layout.py 'Display=" + Rux::Win32::ObjectPath("map", prefix + "_SETTINGS_MNGT") + "'";
    return worker_fixture::CommandOutput(command);
}
} // namespace

TEST(DisplayStart, SetPartBecomesOneFolderAndTheDisplayGetsItsSettings)
{
    DisplayBench bench;
    ASSERT_TRUE(bench.Start("SetA." + bench.program + ".Nav 1", "Nav 1"));
    EXPECT_TRUE(fs::is_directory(bench.displays / "SetA"));
    ASSERT_EQ(bench.worker->RunningDisplays().size(), 1u);
    CChildProcess* display = bench.worker->RunningDisplays().front()->m_process.get();
    ASSERT_NE(display, nullptr);

    // The display-type buffer: 18 fixed blocks (four sounding-grid names in
    // block 11), then the header sub-lists.
    const std::string layout = DecodeDisplayLayout(display->GetPrefix().GetString());
    EXPECT_NE(layout.find("  2 type=4 record=14 capacity=7 used=7\n"), std::string::npos) << layout;
    EXPECT_NE(layout.find("  11 type=3 record=261 capacity=4 used=4\n"), std::string::npos) << layout;
    EXPECT_NE(layout.find("  18 type=96 record=8 capacity=1 used=1\n"
                          "  19 type=71 record=136 capacity=1 used=0\n"
                          "  20 type=72 record=32 capacity=1 used=0\n"),
              std::string::npos)
        << layout;

    // A second display with the same id (but for case) is refused.
    EXPECT_FALSE(bench.Start("seta." + bench.program + ".nav 1", "Nav 1"));

    // Set parts that are not one plain folder name start nothing and create
    // nothing outside the displays folder.
    for (const std::string set : {"..", "../Escape", "a/b", "."})
    {
        EXPECT_FALSE(bench.Start(set + "." + bench.program + ".Other", "Other")) << set;
    }
    EXPECT_FALSE(fs::exists(bench.root / "Settings" / "Escape"));
    EXPECT_EQ(bench.worker->RunningDisplays().size(), 1u);

    const DWORD pid = display->GetProcessId();
    bench.worker->Shutdown(3000);
    EXPECT_FALSE(worker_fixture::ProcessAlive(pid));
}

// The display-type settings sent again (the user interface asks for them)
// while the folder of the named objects refuses the display buffer's moves
// to new mappings (it is full, say): the send is refused at the step that
// needed one, said in the log, the worker and the display go on, and the
// next send with room lays the buffer out again.
TEST(DisplayStart, SettingsSentOnAFullFolderOfNamedObjectsAreRefusedNotFatal)
{
    worker_fixture::LogCapture log;
    DisplayBench bench;
    ASSERT_TRUE(bench.Start("SetA." + bench.program + ".Nav 1", "Nav 1"));
    ASSERT_EQ(bench.worker->RunningDisplays().size(), 1u);
    CChildProcess* display = bench.worker->RunningDisplays().front()->m_process.get();
    ASSERT_NE(display, nullptr);
    const std::string prefix = display->GetPrefix().GetString();
    const std::string laidOut = DecodeDisplayLayout(prefix);
    {
        const IpcTest::RefusedGrowth full(prefix + "_SETTINGS");
        EXPECT_NO_THROW(bench.worker->SendDisplaySettings());
    }
    EXPECT_EQ(log.CountContaining("CWorker::UpdateDisplaySettings: Failed to create shared memory"), 1u);
    EXPECT_TRUE(worker_fixture::ProcessAlive(display->GetProcessId()));
    EXPECT_NO_THROW(bench.worker->SendDisplaySettings());
    EXPECT_EQ(DecodeDisplayLayout(prefix), laidOut);
    bench.worker->Shutdown(3000);
}
