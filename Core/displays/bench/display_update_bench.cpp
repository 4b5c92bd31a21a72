// What the worker's idle display pass costs beside the work it cannot avoid:
// one DMUpdate over 20 running displays whose set has not changed, against a
// bare poll of the same 20 close events and process handles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/displays/bench/pass_clock.h"
#include "Core/displays/tests/display_worker_support.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kDisplays = 20;

// The 20 running displays both benchmarks measure, with the finder and the temporary folder they
// depend on. The finder is installed globally by address, so it has to stay alive until the
// destructor uninstalls it.
struct Fleet
{
    fs::path root;
    dm::CDisplayChannelWindowFinder finder;
    std::unique_ptr<DspTest::TestWorker> worker;

    Fleet()
    {
        char tmpl[] = "/tmp/rux-dspbench-XXXXXX";
        root = mkdtemp(tmpl);
        setenv("RUX_IPC_DIR", (root / "objects").c_str(), 1);
        fs::create_directories(root / "bin");
        fs::create_symlink(RUX_STAND_IN_MODULE, root / "bin" / GetDisplayKindProgram(12, false).str());
        Rux::SetWindowFinder(&finder);
        Rux::SetScreenService(std::make_shared<DspTest::TwoMonitors>());
        worker = std::make_unique<DspTest::TestWorker>(root / "bin", root / "Display");
        worker->Change([](dm::CSet& set) {
            set = dm::CSet("Bench", "", true);
            for (int i = 0; i < kDisplays; ++i)
            {
                dm::CDisplay d(12, CString("Display " + std::to_string(i)), true, true);
                // Each window is 400 by 300, shifted 10 pixels from the one before: display 3 gets
                // {30, 30, 430, 330}.
                d.m_rcNormal = RECT{10 * i, 10 * i, 10 * i + 400, 10 * i + 300};
                set.AddDisplay(d);
            }
        });
        // Up, placed and written back: from here on every pass is idle.
        worker->PumpUntil([&] { return worker->RunningDisplays().size() == kDisplays; }, 30000);
        // The condition is never true, so this pumps for the whole time-out.
        worker->PumpUntil([] { return false; }, 1500);
    }
    ~Fleet()
    {
        // The worker goes first, while its finder is still installed and its folders still exist.
        worker.reset();
        Rux::SetWindowFinder(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fleet& TheFleet()
{
    // Built on first use, which both benchmarks make before their timed loop, so starting the
    // displays is not measured.
    static Fleet fleet;
    return fleet;
}

void BM_IdleDisplayUpdate(benchmark::State& state)
{
    Fleet& fleet = TheFleet();
    Rux::platform::ManualClockService& clock = DspBench::PassClock();
    Rux::platform::ScopedClockService scope(clock);
    const int changes = fleet.worker->Snapshot().m_changeCount;
    for (auto _ : state)
    {
        // The manual clock moves only here; without this step the 0.2 s gate would stay shut and
        // the loop would time skipped passes.
        clock.Advance(std::chrono::milliseconds(250));
        fleet.worker->DMUpdate();
    }
    if (fleet.worker->Snapshot().m_changeCount != changes || fleet.worker->RunningDisplays().size() != kDisplays)
        state.SkipWithError("the passes were not idle");
}
BENCHMARK(BM_IdleDisplayUpdate);

void BM_BarePollOfCloseEventsAndProcesses(benchmark::State& state)
{
    Fleet& fleet = TheFleet();
    for (auto _ : state)
    {
        int closed = 0;
        for (const auto& r : fleet.worker->RunningDisplays())
        {
            // Starts non-zero so that only a result of 0 written by the wait counts as closed.
            DWORD result = 1;
            if (r->m_process->WaitEvent(EVT_CLOSE, 0, &result) && result == 0)
                ++closed;
            if (r->m_process->GetProcess().Wait(0))
                ++closed;
        }
        benchmark::DoNotOptimize(closed);
    }
}
BENCHMARK(BM_BarePollOfCloseEventsAndProcesses);
} // namespace

BENCHMARK_MAIN();
