// The worker's display side end to end: stand-in display processes started,
// placed, watched, closed and restarted with the active set.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "Core/displays/DisplaySetFiles.h"
#include "Core/displays/tests/display_worker_support.h"
#include "libraries/core/RUXSettings.h"
#include "libraries/ipc/tests/ipc_test_folder.h"
#include "platform/win32/Clock.h"

namespace fs = std::filesystem;
using DspTest::TestWorker;

namespace
{
const auto* g_ipcFolder = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A program folder: the stand-in under the programs of the installed kinds,
// and a program for kind 1 that dies at once.
struct Installation
{
    fs::path root, programs, displays;
    dm::CAvailableDisplays catalogue;
    dm::CDisplayChannelWindowFinder finder;
    std::shared_ptr<Rux::IScreenService> previousScreens;

    explicit Installation(const std::string& name, std::vector<int> kinds = {3, 5, 12, 28})
    {
        root = fs::path(testing::TempDir()) / ("dspworker_" + name);
        fs::remove_all(root);
        programs = root / "bin";
        displays = root / "Settings" / "Display";
        fs::create_directories(programs);
        fs::create_directories(displays);
        for (int k : kinds)
            fs::create_symlink(RUX_STAND_IN_MODULE, programs / GetDisplayKindProgram(k, false).str());
        const fs::path dying = programs / GetDisplayKindProgram(1, false).str();
        std::ofstream(dying) << "#!/bin/sh\nexit 3\n";
        fs::permissions(dying, fs::perms::owner_all);
        std::array<bool, kDisplayKindCount + 1> offered{};
        offered.fill(true);
        catalogue.Build(dm::CKindImageList(), offered, CString(programs.string()));
        Rux::SetWindowFinder(&finder);
        previousScreens = Rux::GetScreenService();
        Rux::SetScreenService(std::make_shared<DspTest::TwoMonitors>());
    }
    ~Installation()
    {
        Rux::SetWindowFinder(nullptr);
        Rux::SetScreenService(previousScreens);
    }
    fs::path SetFolder(const std::string& set) const { return displays / set; }
};

// What a stand-in display wrote into its settings file.
struct DisplayReport
{
    bool present = false;
    std::string title, setFolder, commands;
    RECT window{};
};
DisplayReport ReadReport(const fs::path& setFolder, int kind, const std::string& title)
{
    DisplayReport r;
    CRUXSettings file(GetDisplayKindProgram(kind, false), CString(title), "Window");
    if (!file.Load(CString(setFolder.string())))
        return r;
    CString t, f, c;
    r.present = file.ReadString("Title", t) && file.ReadString("SetFolder", f) && file.ReadString("Commands", c);
    r.title = t.str();
    r.setFolder = f.str();
    r.commands = c.str();
    LONG v = 0;
    file.ReadLong("Left", v), r.window.left = v;
    file.ReadLong("Top", v), r.window.top = v;
    file.ReadLong("Right", v), r.window.right = v;
    file.ReadLong("Bottom", v), r.window.bottom = v;
    return r;
}

dm::CDisplay Display(int kind, const char* title, bool active, RECT rect, int show = dm::kShowNormal)
{
    dm::CDisplay d(kind, title, active, true);
    d.m_rcNormal = rect;
    d.m_showState = show;
    return d;
}

// A copy of one display of the worker's active set, taken under the lock.
dm::CDisplay Shown(TestWorker& worker, const char* title, int kind)
{
    const dm::CSet set = worker.Snapshot();
    const dm::CDisplay* d = set.FindDisplay(title, kind);
    return d ? *d : dm::CDisplay();
}

// Makes a set of one display, "Nav" of kind 12 at (100, 100)-(600, 500), the
// active one; true once it runs there.
bool StartPlacedNav(TestWorker& worker, const Installation& inst, const char* setName)
{
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet(setName, "", true);
        set.AddDisplay(Display(12, "Nav", true, {100, 100, 600, 500}));
        set.MarkAvailable(inst.catalogue);
    });
    return worker.PumpUntil([&] {
        const sDspEntry* nav = worker.Running(12, "Nav");
        return nav && nav->m_placementApplied && SameRect(Shown(worker, "Nav", 12).m_rcNormal, {100, 100, 600, 500});
    });
}

// Ended: no such process, or one that has ended and waits to be collected.
bool ProcessGone(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}
} // namespace

TEST(DisplayPlacement, RectanglesAreFittedToTheNearestMonitor)
{
    const auto previous = Rux::GetScreenService();
    Rux::SetScreenService(std::make_shared<DspTest::TwoMonitors>());
    // Work area 1 shrunk: [10,1910) x [10,1030); its centre (960, 520).
    // Work area 2 shrunk: [1930,3830) x [10,1190); its centre (2880, 600).
    const struct
    {
        const char* why;
        RECT in;
        RECT out;
    } cases[] = {
        {"inside", {100, 100, 600, 500}, {100, 100, 600, 500}},
        {"top-left only", {1900, 1020, 2600, 1600}, {1900, 1020, 2600, 1600}},
        {"bottom-right only", {-500, -500, 11, 11}, {-500, -500, 11, 11}},
        {"centre only", {-100, -100, 300, 300}, {-100, -100, 300, 300}},
        {"top-right only", {-400, 900, 20, 1500}, {-400, 900, 20, 1500}},
        {"bottom-left only", {1905, -300, 2600, 20}, {1905, -300, 2600, 20}},
        {"overlap under 10 pixels", {-395, -295, 5, 5}, {960, 520, 1360, 820}},
        {"on the task bar", {300, 1035, 700, 1080}, {960, 520, 1360, 565}},
        {"unplugged third monitor", {-3000, 100, -2200, 700}, {960, 520, 1760, 1120}},
        {"far right", {5000, 100, 5400, 300}, {2880, 600, 3280, 800}},
        {"second monitor", {2000, 100, 2500, 600}, {2000, 100, 2500, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectText(dm::FitDisplayRectToMonitor(c.in)), RectText(c.out)) << c.why;

    // Without screens the rectangle stays as it was.
    struct NoScreens : Rux::IScreenService
    {
        std::vector<RECT> Monitors() const override { return {}; }
        bool DesktopRect(RECT&) const override { return false; }
    };
    Rux::SetScreenService(std::make_shared<NoScreens>());
    EXPECT_EQ(RectText(dm::FitDisplayRectToMonitor(RECT{-3000, 0, -2000, 10})), "-3000,0,-2000,10");
    Rux::SetScreenService(previous);
}

TEST(DisplayWorker, UpdateGateRunsOnTheMonotonicClock)
{
    Installation inst("gate", {});
    TestWorker worker(inst.programs, inst.displays);
    Rux::platform::ManualClockService clock(std::chrono::system_clock::time_point(std::chrono::hours(500000)));
    Rux::platform::ScopedClockService scope(clock);
    worker.DMUpdate();
    EXPECT_EQ(worker.m_locks, 1) << "the first call runs at once";
    clock.Advance(std::chrono::milliseconds(150));
    worker.DMUpdate();
    EXPECT_EQ(worker.m_locks, 1);
    clock.Advance(std::chrono::milliseconds(60));
    worker.DMUpdate();
    EXPECT_EQ(worker.m_locks, 2);
    // The system clock set back by an hour stops nothing.
    clock.SetNow(clock.Now() - std::chrono::hours(1));
    clock.Advance(std::chrono::milliseconds(210));
    worker.DMUpdate();
    EXPECT_EQ(worker.m_locks, 3);
    // A refused lock loses that pass only.
    worker.m_lockFails = true;
    clock.Advance(std::chrono::milliseconds(210));
    worker.DMUpdate();
    worker.m_lockFails = false;
    clock.Advance(std::chrono::milliseconds(210));
    worker.DMUpdate();
    EXPECT_EQ(worker.m_locks, 5);
}

TEST(DisplayWorker, ActiveAvailableDisplaysStartAndArePlaced)
{
    Installation inst("start");
    TestWorker worker(inst.programs, inst.displays);
    const std::string longTitle(60, 'L');
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet("Survey", "", true);
        set.AddDisplay(Display(12, "Nav", true, {100, 100, 600, 500}));
        set.AddDisplay(Display(3, "Gauge", false, {0, 0, 300, 300}));
        set.AddDisplay(Display(9, "Gun", true, {0, 0, 300, 300}));  // not installed
        set.AddDisplay(Display(28, "Current", true, {0, 0, 0, 0})); // left where it puts itself
        set.AddDisplay(Display(3, longTitle.c_str(), true, {-3000, 100, -2200, 700}, dm::kShowMaximized));
        dm::CDisplay edge = Display(5, "Bundle", true, {1000, 50, 1800, 300});
        edge.m_anchorRight = true;
        set.AddDisplay(edge);
        set.MarkAvailable(inst.catalogue);
    });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.RunningDisplays().size() == 4; }));
    std::vector<std::string> started = worker.m_started;
    std::sort(started.begin(), started.end());
    std::vector<std::string> expected = {
        dm::FormatDisplayId("Survey", 12, "Nav").str(),
        dm::FormatDisplayId("Survey", 28, "Current").str(),
        dm::FormatDisplayId("Survey", 3, longTitle.c_str()).str(),
        dm::FormatDisplayId("Survey", 5, "Bundle").str(),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(started, expected);
    EXPECT_EQ(worker.m_started.size(), 4u);
    EXPECT_EQ(worker.Running(9, "Gun"), nullptr);
    EXPECT_EQ(worker.Running(3, "Gauge"), nullptr);
    ASSERT_NE(worker.Running(3, longTitle.c_str()), nullptr) << "the id keeps all 60 characters";
    EXPECT_EQ(worker.Running(3, longTitle.c_str())->m_title.GetLength(), 50);
    EXPECT_EQ(worker.ProcessIds().size(), 4u);

    const fs::path setFolder = inst.SetFolder("Survey");
    // Every display got [title, set folder] and CMD_INIT; the layout-file
    // kind keeps its layout file.
    ASSERT_TRUE(worker.PumpUntil([&] {
        return ReadReport(setFolder, 12, "Nav").commands == "CMD_INIT" &&
               ReadReport(setFolder, 3, std::string(50, 'L')).commands == "CMD_INIT";
    }));
    const DisplayReport nav = ReadReport(setFolder, 12, "Nav");
    EXPECT_EQ(nav.title, "Nav");
    EXPECT_EQ(fs::path(nav.setFolder), setFolder);
    EXPECT_TRUE(fs::exists(setFolder / FormatDisplayLayoutFileName("Current", 28, "Main").str()));

    // Placed: the target, the centred rectangle of the lost monitor with its
    // show state, the edge kind anchored right with its own size (640 x 460),
    // and the unplaced display where it put itself.
    auto windowOf = [&](int kind, const std::string& title) { return ReadReport(setFolder, kind, title).window; };
    ASSERT_TRUE(worker.PumpUntil([&] {
        return SameRect(windowOf(12, "Nav"), {100, 100, 600, 500}) &&
               SameRect(windowOf(3, std::string(50, 'L')), {960, 520, 1760, 1120}) &&
               SameRect(windowOf(5, "Bundle"), {1160, 50, 1800, 510});
    })) << RectText(windowOf(12, "Nav"))
        << " " << RectText(windowOf(3, std::string(50, 'L'))) << " " << RectText(windowOf(5, "Bundle"));
    // The unplaced display publishes its own window when it gets round to it.
    worker.PumpUntil([&] { return RectText(windowOf(28, "Current")) != "0,0,0,0"; });
    EXPECT_EQ(RectText(windowOf(28, "Current")), "60,60,700,520");
    // The positioned placements come back into the set.
    ASSERT_TRUE(worker.PumpUntil([&] {
        const dm::CSet s = worker.Snapshot();
        return SameRect(s.FindDisplay(longTitle.c_str(), 3)->m_rcNormal, {960, 520, 1760, 1120}) &&
               s.FindDisplay(longTitle.c_str(), 3)->m_showState == dm::kShowMaximized &&
               SameRect(s.FindDisplay("Bundle", 5)->m_rcNormal, {1160, 50, 1800, 510}) &&
               SameRect(s.FindDisplay("Current", 28)->m_rcNormal, {60, 60, 700, 520});
    }));
}

TEST(DisplayWorker, OperatorActionsAreKeptAndClosedDisplaysStayClosed)
{
    Installation inst("operator");
    TestWorker worker(inst.programs, inst.displays);
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet("Ops", "", true);
        set.AddDisplay(Display(12, "Nav", true, {100, 100, 600, 500}));
        set.AddDisplay(Display(3, "Gauge", true, {700, 100, 900, 300}));
        set.AddDisplay(Display(1, "Dies", true, {0, 0, 200, 200}));
        set.MarkAvailable(inst.catalogue);
    });
    ASSERT_TRUE(worker.PumpUntil([&] {
        const dm::CSet s = worker.Snapshot();
        return worker.Running(12, "Nav") && worker.Running(3, "Gauge") && !s.FindDisplay("Dies", 1)->m_active;
    })) << "a display whose program dies is marked inactive";
    EXPECT_EQ(std::count(worker.m_started.begin(), worker.m_started.end(), dm::FormatDisplayId("Ops", 1, "Dies").str()),
              1)
        << "and not started again";

    const pid_t nav = static_cast<pid_t>(worker.Running(12, "Nav")->m_process->GetProcessId());
    const pid_t gauge = static_cast<pid_t>(worker.Running(3, "Gauge")->m_process->GetProcessId());
    ASSERT_TRUE(worker.PumpUntil([&] {
        return SameRect(Shown(worker, "Nav", 12).m_rcNormal, {100, 100, 600, 500}) &&
               worker.Running(12, "Nav")->m_placementApplied;
    }));

    // The operator moves and maximises one window: the set follows.
    ASSERT_TRUE(dm::OperatorMoveWindow(nav, dm::kShowMaximized, RECT{50, 60, 850, 660}));
    ASSERT_TRUE(worker.PumpUntil([&] {
        const dm::CDisplay d = Shown(worker, "Nav", 12);
        return SameRect(d.m_rcNormal, {50, 60, 850, 660}) && d.m_showState == dm::kShowMaximized;
    }));

    // The operator closes the other: once its program has ended, the set
    // shows it inactive within 0.4 s, and it stays closed.
    ASSERT_TRUE(dm::OperatorCloseWindow(gauge));
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ProcessGone(gauge) && std::chrono::steady_clock::now() < waitEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The first pass the 0.2 s gate lets through does it (the gate itself is
    // timed on a manual clock below), so wall time stays under 0.4 s unless
    // the machine starves this test.
    const auto closedAt = std::chrono::steady_clock::now();
    const int passesBefore = worker.m_locks;
    ASSERT_TRUE(worker.PumpUntil([&] { return !Shown(worker, "Gauge", 3).m_active; }, 2000));
    EXPECT_EQ(worker.m_locks - passesBefore, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::milliseconds(1000));
    worker.PumpUntil([] { return false; }, 600);
    EXPECT_EQ(worker.Running(3, "Gauge"), nullptr);
    EXPECT_TRUE(ProcessGone(gauge));
    EXPECT_EQ(worker.ProcessIds().size(), 1u);

    // Deactivated from the set: CMD_EXIT, reaped, process gone.
    worker.Change([](dm::CSet& set) { set.FindDisplay("Nav", 12)->m_active = false; });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.RunningDisplays().empty(); }));
    EXPECT_EQ(ReadReport(inst.SetFolder("Ops"), 12, "Nav").commands, "CMD_INIT CMD_EXIT");
    EXPECT_TRUE(worker.PumpUntil([&] { return ProcessGone(nav); }, 10000));
    EXPECT_TRUE(worker.ProcessIds().empty());
}

// The display channel's windows under other handles, as a desktop gives a
// display a new window when it makes its window again: the handle is the
// process id plus an offset that the test moves. A handle of an earlier
// offset is gone. Counts the title reads, which only a search for a
// window makes.
class ReplacedWindows : public Rux::IWindowFinder
{
public:
    explicit ReplacedWindows(Rux::IWindowFinder& inner) : m_inner(inner) {}
    Rux::WindowHandle m_offset = 1 << 24;
    int m_titleReads = 0;

    std::vector<Rux::WindowHandle> WindowsOfProcess(pid_t pid) override
    {
        std::vector<Rux::WindowHandle> windows = m_inner.WindowsOfProcess(pid);
        for (Rux::WindowHandle& w : windows)
            w += m_offset;
        return windows;
    }
    bool IsWindow(Rux::WindowHandle w) override { return Inner(w) && m_inner.IsWindow(Inner(w)); }
    bool IsWindowVisible(Rux::WindowHandle w) override { return Inner(w) && m_inner.IsWindowVisible(Inner(w)); }
    std::string WindowTitle(Rux::WindowHandle w) override
    {
        ++m_titleReads;
        return Inner(w) ? m_inner.WindowTitle(Inner(w)) : std::string();
    }
    bool GetPlacement(Rux::WindowHandle w, WINDOWPLACEMENT& p) override
    {
        return Inner(w) && m_inner.GetPlacement(Inner(w), p);
    }
    bool SetPlacement(Rux::WindowHandle w, const WINDOWPLACEMENT& p) override
    {
        return Inner(w) && m_inner.SetPlacement(Inner(w), p);
    }

private:
    Rux::WindowHandle Inner(Rux::WindowHandle w) const { return w > m_offset ? w - m_offset : 0; }
    Rux::IWindowFinder& m_inner;
};

TEST(DisplayWorker, AFoundWindowIsKeptUntilItGoesAway)
{
    Installation inst("kept", {12});
    ReplacedWindows finder(inst.finder);
    Rux::SetWindowFinder(&finder);
    TestWorker worker(inst.programs, inst.displays);
    ASSERT_TRUE(StartPlacedNav(worker, inst, "Kept"));
    const pid_t nav = static_cast<pid_t>(worker.Running(12, "Nav")->m_process->GetProcessId());

    // Settled: passes read the placement of the window found before and look
    // for none.
    const int reads = finder.m_titleReads;
    const int passes = worker.m_locks;
    {
        const Rux::platform::IClockService& system = Rux::platform::GetClockService();
        Rux::platform::ManualClockService clock({}, system.PerformanceFrequency());
        clock.SetCounter(system.PerformanceCounter());
        Rux::platform::ScopedClockService scope(clock);
        for (int pass = 0; pass < 5; ++pass)
        {
            clock.Advance(std::chrono::milliseconds(250));
            worker.DMUpdate();
        }
    }
    EXPECT_EQ(worker.m_locks - passes, 5);
    EXPECT_EQ(finder.m_titleReads, reads);

    // The window is made again under a new handle and the operator moves it:
    // the old one is dropped, the new one found and its placement kept.
    finder.m_offset = 2 << 24;
    ASSERT_TRUE(dm::OperatorMoveWindow(nav, dm::kShowNormal, RECT{50, 60, 450, 360}));
    EXPECT_TRUE(worker.PumpUntil([&] { return SameRect(Shown(worker, "Nav", 12).m_rcNormal, {50, 60, 450, 360}); }));
    EXPECT_GT(finder.m_titleReads, reads);
    // And a set change reaches the new window.
    worker.Change([](dm::CSet& set) { set.FindDisplay("Nav", 12)->m_showState = dm::kShowMaximized; });
    EXPECT_TRUE(worker.PumpUntil([&] {
        WINDOWPLACEMENT p{};
        return inst.finder.GetPlacement(Rux::WindowHandle(nav), p) && p.showCmd == dm::kShowMaximized;
    }));
}

// A hidden window that is placed moves but stays hidden until it is shown,
// as a withdrawn window does on a desktop: the frame hides a utility just
// started while it moves that window beside itself, and the move must not
// bring the window back.
TEST(DisplayWorker, APlacedHiddenWindowStaysHiddenUntilShown)
{
    Installation inst("hidden", {12});
    TestWorker worker(inst.programs, inst.displays);
    ASSERT_TRUE(StartPlacedNav(worker, inst, "Hidden"));
    const auto window = Rux::WindowHandle(worker.Running(12, "Nav")->m_process->GetProcessId());
    auto placedAt = [&](const RECT& rect) {
        WINDOWPLACEMENT p{};
        return inst.finder.GetPlacement(window, p) && SameRect(p.rcNormalPosition, rect);
    };
    auto waitFor = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };

    // The hide and the placement both wait for the display to take them.
    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(inst.finder.GetPlacement(window, placement));
    ASSERT_TRUE(inst.finder.IsWindowVisible(window));
    placement.showCmd = dm::kShowNormal;
    placement.rcNormalPosition = RECT{700, 100, 1200, 500};
    ASSERT_TRUE(inst.finder.ShowWindow(window, 0));
    ASSERT_TRUE(inst.finder.SetPlacement(window, placement));
    ASSERT_TRUE(waitFor([&] { return placedAt({700, 100, 1200, 500}); }));
    EXPECT_FALSE(inst.finder.IsWindowVisible(window)) << "the placement showed the hidden window";

    // Shown, it stands where it was placed.
    ASSERT_TRUE(inst.finder.ShowWindow(window, 5));
    EXPECT_TRUE(waitFor([&] { return inst.finder.IsWindowVisible(window); }));
    EXPECT_TRUE(placedAt({700, 100, 1200, 500}));
}

TEST(DisplayWorker, SwitchingSetsAndRestoringFromTheBackup)
{
    Installation inst("switch");
    TestWorker worker(inst.programs, inst.displays);
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet("First", "", true);
        set.AddDisplay(Display(12, "Nav", true, {100, 100, 600, 500}));
        set.AddDisplay(Display(3, "Gauge", true, {700, 100, 900, 300}));
        set.MarkAvailable(inst.catalogue);
    });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.RunningDisplays().size() == 2; }));

    // Another set: everything of the first closes, the second's display starts.
    dm::CSet second("Second", "", true);
    second.AddDisplay(Display(12, "Nav", true, {200, 200, 700, 600}));
    second.AddDisplay(Display(28, "Current", false, {0, 0, 0, 0}));
    second.MarkAvailable(inst.catalogue);
    ASSERT_TRUE(second.Save(CString(inst.displays.string()), true));
    ASSERT_TRUE(BackupDisplaySet(CString(inst.displays.string()), "Second"));
    worker.Change([&](dm::CSet& set) {
        set = second;
        set.m_changeCount = 7;
    });
    ASSERT_TRUE(worker.PumpUntil([&] {
        return worker.RunningDisplays().size() == 1 && worker.Running(12, "Nav") &&
               worker.RunningDisplays().front()->m_id == dm::FormatDisplayId("Second", 12, "Nav");
    }));
    EXPECT_EQ(ReadReport(inst.SetFolder("First"), 3, "Gauge").commands, "CMD_INIT CMD_EXIT");

    // The operator changes the set and its file; a restore brings back the
    // backup: the backup's active display runs again, and the other not.
    worker.Change([](dm::CSet& set) {
        set.FindDisplay("Nav", 12)->m_active = false;
        set.FindDisplay("Current", 28)->m_active = true;
    });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.Running(28, "Current") && !worker.Running(12, "Nav"); }));
    {
        dm::CSet changed = worker.Snapshot();
        ASSERT_TRUE(changed.Save(CString(inst.displays.string()), true));
    }
    worker.DMRestoreSet(inst.catalogue, CString(inst.displays.string() + "/"));
    EXPECT_EQ(worker.RunningDisplays().size(), 1u);
    ASSERT_NE(worker.Running(12, "Nav"), nullptr);
    const dm::CSet restored = worker.Snapshot();
    EXPECT_TRUE(restored.FindDisplay("Nav", 12)->m_active);
    EXPECT_FALSE(restored.FindDisplay("Current", 28)->m_active);
    EXPECT_TRUE(restored.m_open);
    EXPECT_TRUE(restored.FindDisplay("Nav", 12)->m_available);

    // Without a backup a restore changes nothing.
    fs::create_directories(inst.SetFolder("Bare"));
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet("Bare", "", true);
        set.AddDisplay(Display(12, "Nav", true, {0, 0, 0, 0}));
        set.MarkAvailable(inst.catalogue);
    });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.Running(12, "Nav") && worker.RunningDisplays().size() == 1; }));
    const int count = worker.Snapshot().m_changeCount;
    worker.DMRestoreSet(inst.catalogue, CString(inst.displays.string() + "/"));
    EXPECT_EQ(worker.Snapshot().m_changeCount, count);
    EXPECT_EQ(worker.RunningDisplays().size(), 1u);
}

TEST(DisplayWorker, StartRefusesDuplicatesAndIdsThatLeaveTheDisplaysFolder)
{
    Installation inst("refuse");
    struct Opener : TestWorker
    {
        using TestWorker::TestWorker;
        bool Start(const std::string& id)
        {
            auto r = std::make_unique<sDspEntry>();
            r->m_id = CString(id);
            dm::CDspIdString parsed(r->m_id);
            r->m_executableName = GetDisplayKindProgram(parsed.m_kind ? parsed.m_kind : 12, true);
            r->m_title = parsed.m_kind ? parsed.m_title : CString("Standalone");
            return StartDisplay(std::move(r));
        }
    } worker(inst.programs, inst.displays);
    const std::string nav = GetDisplayKindProgram(12, false).str();
    EXPECT_TRUE(worker.Start("S." + nav + ".T"));
    EXPECT_FALSE(worker.Start("s." + nav + ".t")) << "the same id in other letter case";
    for (const std::string& bad : {"..." + nav + ".T", "a/b." + nav + ".T", "end ." + nav + ".T"})
        EXPECT_FALSE(worker.Start(bad)) << bad;
    EXPECT_FALSE(fs::exists(inst.displays.parent_path() / ("." + nav)));
    // An id that names no set member starts the program with its title only.
    EXPECT_TRUE(worker.Start("not an id"));
    ASSERT_EQ(worker.RunningDisplays().size(), 2u);
    EXPECT_TRUE(worker.RunningDisplays().back()->m_placementApplied);
    // A program that is not there starts nothing.
    const std::string missing = GetDisplayKindProgram(20, false).str();
    EXPECT_FALSE(worker.Start("S." + missing + ".T"));
    EXPECT_EQ(worker.RunningDisplays().size(), 2u);
}

TEST(DisplayWorker, ADisplayThatIgnoresExitIsEndedAndReaped)
{
    Installation inst("hang", {12});
    // Kind 7's program answers CMD_INIT but sits on CMD_EXIT far longer than
    // the worker waits for an answer.
    const fs::path hanging = inst.programs / GetDisplayKindProgram(7, false).str();
    std::ofstream(hanging) << "#!/bin/sh\nexec '" << RUX_STAND_IN_MODULE << "' --delay-on 7 --delay-ms 20000\n";
    fs::permissions(hanging, fs::perms::owner_all);
    inst.catalogue.Build(
        dm::CKindImageList(),
        [] {
            std::array<bool, kDisplayKindCount + 1> all{};
            all.fill(true);
            return all;
        }(),
        CString(inst.programs.string()));
    TestWorker worker(inst.programs, inst.displays);
    worker.Change([&](dm::CSet& set) {
        set = dm::CSet("Hang", "", true);
        set.AddDisplay(Display(7, "Echo", true, {0, 0, 0, 0}));
        set.MarkAvailable(inst.catalogue);
    });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.Running(7, "Echo") != nullptr; }));
    const pid_t pid = static_cast<pid_t>(worker.Running(7, "Echo")->m_process->GetProcessId());

    const auto start = std::chrono::steady_clock::now();
    worker.Change([](dm::CSet& set) { set.FindDisplay("Echo", 7)->m_active = false; });
    ASSERT_TRUE(worker.PumpUntil([&] { return worker.RunningDisplays().empty(); }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "one answer time-out, not 20 s";
    EXPECT_TRUE(worker.PumpUntil([&] { return ProcessGone(pid); }, 10000));
    EXPECT_FALSE(Shown(worker, "Echo", 7).m_active);
}
