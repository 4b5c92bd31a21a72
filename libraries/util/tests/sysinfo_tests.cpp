/*
 * Checks system information queries and CPU load sampling, partly on scripted input and partly on
 * the running machine. Two subclasses override the protected reads of the classes under test, so
 * the filtering, caching and averaging in the base classes run on known values. The service and
 * power tests build temporary folders holding a small script or plain text files, and point the
 * class at them through an overridden path. The watched-process test starts a real child and polls
 * for it. Watched names are static and outlive an object, so that test saves the old name first
 * and puts it back last.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "libraries/util/CpuUsage.h"
#include "libraries/util/SysInfo.h"
#include "platform/win32/Process.h"

namespace fs = std::filesystem;

namespace
{

// Replaces the adapter query and the power supply folder. The entries are handed over even when ok
// is false, so a caller that ignored the return value would be caught. The reads counter shows
// whether a second query reached the system or was answered from kept data.
class FakeAdapters : public CSysInfo
{
public:
    std::vector<AdapterAddress> entries;
    bool ok = true;
    int reads = 0;
    std::string power_root = "/nonexistent";

protected:
    bool ReadAdapterAddresses(std::vector<AdapterAddress>& out) override
    {
        ++reads;
        out = entries;
        return ok;
    }
    std::string PowerSupplyFolder() const override { return power_root; }
};

class ScriptedCpu : public CCpuUsage
{
public:
    // The fields below have their starting values before this body runs, so a reset that samples
    // here sees tick 1000 and zero counters through the overrides. A base constructor could not
    // reach those overrides.
    ScriptedCpu() { ResetSampler(); }
    uint32_t tick = 1000;
    uint64_t idle = 0, kernel = 0, user = 0;
    // Advances the clock by ms and the counters by a load of percent.
    void Step(uint32_t ms, int percent)
    {
        // The counters grow by 100 units per call, whatever ms is. With percent 30, idle and
        // kernel each gain 70 and user gains 30: kernel plus user is 100, of which 70 is idle,
        // which leaves a load of 30.
        tick += ms;
        const uint64_t busy = static_cast<uint64_t>(percent);
        idle += 100 - busy;
        kernel += 100 - busy; // kernel time includes idle time
        user += busy;
    }

protected:
    bool ReadSystemTimes(uint64_t& i, uint64_t& k, uint64_t& u) override
    {
        i = idle;
        k = kernel;
        u = user;
        return true;
    }
    uint32_t GetTickCount() override { return tick; }
};

// Creates the missing parent folders and replaces earlier content. The stream is a temporary,
// closed at the end of its statement, so the text is complete on disk before the caller reads or
// runs the file. Readers must cope with the added newline.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text << "\n";
}

} // namespace

TEST(SysInfo, AddressesAndMasks)
{
    FakeAdapters info;
    info.entries = {{" 192.168.1.10 ", "255.255.255.0"}, {"0.0.0.0", "0.0.0.0"}, {"", ""}, {"10.0.0.5", " 255.0.0.0 "}};
    EXPECT_EQ(CString("192.168.1.10"), info.GetIPAddress(0));
    EXPECT_EQ(CString("10.0.0.5"), info.GetIPAddress(1));
    // Both -1 and an index past the last usable address return the whole list, joined by a comma
    // and a blank.
    EXPECT_EQ(CString("192.168.1.10, 10.0.0.5"), info.GetIPAddress(-1));
    EXPECT_EQ(CString("192.168.1.10, 10.0.0.5"), info.GetIPAddress(2));
    std::vector<CString> list = {"stale"};
    EXPECT_EQ(2, info.GetIPAddresses(list));
    EXPECT_TRUE(CSysInfo::Contains(list, "10.0.0.5"));
    // Matching is by whole address: "10.0.0" is only a prefix of an entry.
    EXPECT_FALSE(CSysInfo::Contains(list, "10.0.0"));
    EXPECT_EQ(2, info.GetSubnetMasks(list));
    EXPECT_EQ(CString("255.0.0.0"), list[1]);
    EXPECT_EQ(1, info.reads); // read once, then kept

    FakeAdapters none;
    none.entries = {{"0.0.0.0", "0.0.0.0"}};
    EXPECT_EQ(CString(""), none.GetIPAddress(0));
    // No usable address gives -1 rather than 0, and the list, which still holds two masks from
    // above, must be emptied.
    EXPECT_EQ(-1, none.GetIPAddresses(list));
    EXPECT_TRUE(list.empty());

    FakeAdapters failing;
    failing.ok = false;
    failing.entries = {{"1.2.3.4", "255.0.0.0"}};
    EXPECT_EQ(-1, failing.GetSubnetMasks(list));
}

TEST(SysInfo, ReportsThisComputer)
{
    CSysInfo info;
    EXPECT_FALSE(info.GetUserName().IsEmpty());
    const CString computer = info.GetComputerName();
    EXPECT_FALSE(computer.IsEmpty());
    EXPECT_LE(computer.GetLength(), 15);
    info.LoadNetworkParams();
    EXPECT_FALSE(info.GetHostName().IsEmpty());
    EXPECT_GT(info.GetFreeDiskSpace(""), 0.0);
    EXPECT_GT(info.GetFreeDiskSpace("/tmp"), 0.0);
    EXPECT_EQ(0.0, info.GetFreeDiskSpace("/nonexistent/folder"));
    // The odd start value 99 proves that the call writes gdi even when the result is 0.
    DWORD gdi = 99, handles = 0;
    EXPECT_TRUE(info.GetHandleCounts(gdi, handles));
    EXPECT_EQ(0u, gdi);
    EXPECT_GE(handles, 3u);
    // Real addresses, when the machine has any, are dotted quads other than 0.0.0.0.
    std::vector<CString> addresses;
    if (info.GetIPAddresses(addresses) > 0)
    {
        for (const auto& a : addresses)
            EXPECT_NE(CString("0.0.0.0"), a);
    }
}

TEST(SysInfo, ServiceStateIsOnlyAskedFor)
{
    CSysInfo info;
    // Starts as true so that a call which leaves the flag alone is noticed.
    bool running = true;
    EXPECT_FALSE(info.IsServiceRunning("", running));
    EXPECT_FALSE(running);
    // A name that looks like an option is never taken as one.
    running = true;
    // Only the state is checked, since whether the query gets an answer can depend on the machine.
    const bool answered = info.IsServiceRunning("--help", running);
    EXPECT_FALSE(running);
    (void)answered;
    const bool known = info.IsServiceRunning("rux-no-such-service", running);
    EXPECT_FALSE(running);
    (void)known;
}

TEST(SysInfo, ServiceStatesFromTheServiceTool)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array. From
    // then on it holds the real folder path.
    char pattern[] = "/tmp/rux_service_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const fs::path tool = fs::path(pattern) / "servicectl";
    // Answers like the service manager: the state of the unit named after "--".
    WriteFile(tool, "#!/bin/sh\n[ \"$1\" = is-active ] && [ \"$2\" = -- ] || exit 9\n"
                    "case \"$3\" in db) echo active;; old) echo inactive; exit 3;; reload) echo reloading;; "
                    "*) echo unknown; exit 4;; esac");
    // The script is started by its path, which needs the execute permission.
    fs::permissions(tool, fs::perms::owner_all);
    struct FakeManager : CSysInfo
    {
        std::string path;
        std::string ServiceTool() const override { return path; }
    } info;
    info.path = tool.string();
    struct Case
    {
        const char* service;
        bool answered;
        bool running;
    } cases[] = {{"db", true, true}, {"old", true, false}, {"reload", true, true}, {"none", false, false}};
    // A stopped service still counts as answered although the tool exits with 3, while "unknown"
    // with exit code 4 does not. "reloading" counts as running.
    for (const auto& c : cases)
    {
        // Starting from the opposite of the expected state forces each call to set the flag, also
        // when it reports no answer.
        bool running = !c.running;
        EXPECT_EQ(c.answered, info.IsServiceRunning(c.service, running)) << c.service;
        EXPECT_EQ(c.running, running) << c.service;
    }
    fs::remove_all(pattern);
}

TEST(SysInfo, PowerStatusFromPowerSupplies)
{
    char pattern[] = "/tmp/rux_power_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const fs::path root = pattern;
    FakeAdapters info;
    BYTE ac = 0, battery = 0;
    // A missing folder makes the call fail, yet both outputs must change from 0 to 255, the value
    // for unknown.
    info.power_root = (root / "missing").string();
    EXPECT_FALSE(info.GetPowerStatus(ac, battery));
    EXPECT_EQ(255, ac);
    EXPECT_EQ(255, battery);

    info.power_root = root.string();
    fs::create_directories(root);
    EXPECT_FALSE(info.GetPowerStatus(ac, battery)); // no supplies: cannot tell

    WriteFile(root / "AC" / "type", "Mains");
    WriteFile(root / "AC" / "online", "1");
    EXPECT_TRUE(info.GetPowerStatus(ac, battery));
    EXPECT_EQ(1, ac);
    EXPECT_EQ(128, battery); // no battery

    // The same object sees the rewritten files, so the power state is read afresh on each call,
    // unlike the adapter list.
    WriteFile(root / "AC" / "online", "0");
    WriteFile(root / "BAT0" / "type", "Battery");
    WriteFile(root / "BAT0" / "status", "Discharging");
    WriteFile(root / "BAT0" / "capacity", "20");
    EXPECT_TRUE(info.GetPowerStatus(ac, battery));
    EXPECT_EQ(0, ac);
    EXPECT_EQ(2, battery); // low

    // The charging bit follows the battery's own status file: AC/online still says 0 here. A
    // capacity of 90 gives 1 and charging gives 8, together 9.
    WriteFile(root / "BAT0" / "status", "Charging");
    WriteFile(root / "BAT0" / "capacity", "90");
    EXPECT_TRUE(info.GetPowerStatus(ac, battery));
    EXPECT_EQ(1 | 8, battery); // high and charging
    fs::remove_all(root);
}

TEST(SysInfo, WatchedProcessMemory)
{
    const std::string saved = CSysInfo::GetWatchedProcessName(CSysInfo::WATCH_PREPROCESSOR);
    CSysInfo::SetWatchedProcessName(CSysInfo::WATCH_PREPROCESSOR, "rux-module-not-running");
    CSysInfo info;
    EXPECT_EQ(0u, info.GetWatchedProcessMemory(CSysInfo::WATCH_PREPROCESSOR));
    EXPECT_EQ(0u, info.GetWatchedProcessMemory(7));

    // A running process of the watched name is found by its name in any case.
    // The child runs under a name of its own: other tests start children of
    // the helper's usual name in parallel, and those must not be the ones found.
    const std::string name = "Watched_" + std::to_string(getpid());
    const fs::path dir = fs::temp_directory_path() / ("rux_sysinfo_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(std::string(RUX_BINARY_DIR) + "/libraries/util/process_child", dir / name,
                  fs::copy_options::overwrite_existing);
    Rux::SpawnOptions options;
    options.program = (dir / name).string();
    options.args = {"sleep"};
    Rux::Process child = Rux::Process::Spawn(options);
    ASSERT_TRUE(child.Valid());
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    CSysInfo::SetWatchedProcessName(CSysInfo::WATCH_PREPROCESSOR, upper);
    EXPECT_EQ(0u, info.GetWatchedProcessMemory(CSysInfo::WATCH_PREPROCESSOR)); // the first call searches
    // The child carries its own name only once it has started its program:
    // on a loaded machine the first searches may come before that.
    std::uint64_t resident = 0;
    // Up to 500 tries with a 10 ms pause allow about five seconds, and the loop ends at the first
    // non-zero size.
    for (int tries = 0; tries < 500 && resident == 0; ++tries)
    {
        resident = info.GetWatchedProcessMemory(CSysInfo::WATCH_PREPROCESSOR);
        if (resident == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(resident, 0u);
    child.Terminate();
    // Waiting for the end comes before the next query, as a child that is still shutting down
    // could be found again.
    child.Wait(5000);
    EXPECT_EQ(0u, info.GetWatchedProcessMemory(CSysInfo::WATCH_PREPROCESSOR));

    // A module started again under the same name is watched again: the handle
    // of the one that ended is not kept.
    Rux::Process again = Rux::Process::Spawn(options);
    ASSERT_TRUE(again.Valid());
    resident = 0;
    for (int tries = 0; tries < 500 && resident == 0; ++tries)
    {
        resident = info.GetWatchedProcessMemory(CSysInfo::WATCH_PREPROCESSOR);
        if (resident == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(resident, 0u);
    again.Terminate();
    again.Wait(5000);
    info.Reset();
    fs::remove_all(dir);
    CSysInfo::SetWatchedProcessName(CSysInfo::WATCH_PREPROCESSOR, saved);
}

TEST(CpuUsage, SamplesAreSpacedAndAveraged)
{
    ScriptedCpu cpu;
    EXPECT_EQ(0, cpu.GetCpuUsage()); // the first call of all
    cpu.Step(100, 50);
    EXPECT_EQ(0, cpu.GetCpuUsage()); // within 200 ms: the last result

    struct Step
    {
        int load;
        int expected;
    } steps[] = {{10, 10}, {20, 15}, {30, 20}, {40, 25}, {50, 30}, {60, 40}};
    // A second object starts with no earlier samples. Its first call only sets the baseline;
    // without it the load of 10 would be lost.
    ScriptedCpu fresh;
    fresh.GetCpuUsage();
    for (const auto& s : steps)
    {
        // A step of 250 ms passes the 200 ms spacing, so each call takes a sample. The result
        // averages at most the last five: after 50 it is (10+20+30+40+50)/5 = 30, and after 60 the
        // 10 drops out, giving 200/5 = 40.
        fresh.Step(250, s.load);
        EXPECT_EQ(s.expected, fresh.GetCpuUsage()) << s.load;
    }
    fresh.Step(100, 100);
    EXPECT_EQ(40, fresh.GetCpuUsage());
    // Together with the 100 ms above, the difference is 2^31 + 150, which counts as 150 and is
    // still under 200. A sample taken here would include the load of 100 and give 56.
    fresh.tick += 0x80000000u + 50; // tick differences count modulo 2^31
    EXPECT_EQ(40, fresh.GetCpuUsage());
}

TEST(CpuUsage, RealLoadStaysWithinAPercentRange)
{
    CCpuUsage cpu;
    // The pause of 220 ms exceeds the sample spacing, so the later rounds measure real load
    // instead of repeating the last result.
    for (int i = 0; i < 3; ++i)
    {
        const int16_t load = cpu.GetCpuUsage();
        EXPECT_GE(load, 0);
        EXPECT_LE(load, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(220));
    }
}
