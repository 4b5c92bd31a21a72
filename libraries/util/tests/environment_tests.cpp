#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <tuple>

#include "libraries/util/Paths.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/tests/folders_fixture.h"
#include "platform/win32/LocaleService.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedEvent.h"

namespace fs = std::filesystem;

TEST(ProgramName, FromTheExecutable)
{
    EXPECT_EQ(GetProgramName(true), "rux_util_tests");
    EXPECT_EQ(GetProgramName(false), "rux_util_tests");
    const CString folder = GetProgramPath(true);
    EXPECT_EQ(folder.str().back(), '/');
    EXPECT_EQ(GetProgramPath(false), folder + "rux_util_tests");
    std::vector<CString> args;
    EXPECT_TRUE(GetCommandLineArgs(args));
    EXPECT_FALSE(args.empty());
}

TEST(CommandLineTail, Rules)
{
    struct Case
    {
        const char* line;
        const char* tail;
    } cases[] = {
        {"\"C:\\Program Files\\RUX\\c.exe\" \"first item\" \"second\"", "first item"},
        {"C:\\RUX\\c.exe   file.db", "file.db"},
        {"C:\\RUX\\c.exe", ""},
        {"/usr/bin/controller x", ""},
        {"\"a\" \"b\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCommandLineTail(CString(c.line)), c.tail) << c.line;
}

TEST(VersionCodes, Table)
{
    struct Case
    {
        DWORD platform, major, minor;
        BYTE product;
        int code;
        const char* name;
    } cases[] = {
        {2, 5, 2, 1, 521, "Windows Server 2003"},
        {2, 5, 2, 3, 521, "Windows Server 2003"},
        {2, 6, 1, 1, 610, "Windows 7"},
        {2, 6, 1, 3, 611, "Windows Server 2008 R2"},
        {2, 10, 0, 1, 1000, "Windows 10"},
        {2, 10, 0, 2, 1001, "Windows Server 2016"},
        {2, 5, 3, 1, 0, "Unknown"},
        {1, 4, 10, 0, 410, "Windows 98"},
        {1, 4, 20, 0, 0, "Unknown"},
        {0, 3, 1, 0, 310, "Windows 3.1"},
        {2, 4, 0, 1, 499, "Windows NT"},
        {7, 1, 0, 0, 0, "Unknown"},
    };
    for (const Case& c : cases)
    {
        sOSVersionInfo info;
        info.platformId = c.platform;
        info.major = c.major;
        info.minor = c.minor;
        info.productType = c.product;
        EXPECT_EQ(GetOSVersionCode(info), c.code) << c.name;
        EXPECT_EQ(GetOSName(info), c.name) << c.code;
    }
    EXPECT_EQ(GetOSNameFromVersion(10, 0), "Windows 10");
    EXPECT_EQ(GetOSNameFromVersion(5, 2), "Windows XP 64-Bit");
    EXPECT_EQ(GetOSNameFromVersion(4, 0), "Windows");
}

TEST(VersionCodes, ThisSystem)
{
    sOSVersionInfo info;
    GetOSVersionInfo(info);
    EXPECT_EQ(info.platformId, kPlatformIdPosix);
    EXPECT_GT(info.major, 0u);
    EXPECT_EQ(GetNTMajorVersion(info), 0);
    EXPECT_EQ(GetOSVersionCode(info), 0);
    EXPECT_FALSE(GetOSName(info).IsEmpty());
    EXPECT_EQ(GetOSVersionText(info).Find('.'), static_cast<int>(std::to_string(info.major).size()));
}

TEST(VersionCodes, Browser)
{
    struct Case
    {
        const char* text;
        int code;
    } cases[] = {{"9.11.1", 0}, {"8.0.7601", 600}, {"5.50", 500}, {"5.55", 550}, {"5.6", 500},
                 {"4.70", 0},   {"4.71", 471},     {"", 0},       {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BrowserVersionCodeFromText(c.text), c.code) << (c.text ? c.text : "null");
}

using Environment = rux_test::TempTree;

TEST_F(Environment, HelpFileByLanguage)
{
    const std::string help = Path("prog/Help");
    fs::create_directories(help);
    Rux::LocaleData dutch;
    dutch.langId = 0x0413;
    Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(dutch));
    const CString defaultPath(Path("prog/Controller.hlp"));
    EXPECT_EQ(GetHelpFilePath(defaultPath), CString(help + "/Controller.chm"));
    Write("prog/Help/Controller-en.chm");
    EXPECT_EQ(GetHelpFilePath(defaultPath), CString(help + "/Controller-en.chm"));
    Write("prog/Help/Controller-nl.chm");
    EXPECT_EQ(GetHelpFilePath(defaultPath), CString(help + "/Controller-nl.chm"));
    Rux::SetLocaleService(nullptr);
}

TEST_F(Environment, FoldersAndVariables)
{
    SetEnv("XDG_DATA_HOME", Path("data"));
    EXPECT_EQ(GetLocalAppDataFolder(false), CString(Path("data")));
    EXPECT_EQ(GetLocalAppDataFolder(true), CString(Path("data") + "/RUX"));
    EXPECT_TRUE(fs::is_directory(Path("data/RUX")));
    SetEnv("RUX_TEST_VALUE", std::string("v1"));
    EXPECT_EQ(GetEnvironmentString("RUX_TEST_VALUE"), "v1");
    EXPECT_EQ(GetEnvironmentString(""), "");
    EXPECT_EQ(GetEnvironmentString(nullptr), "");

    const CString cwd = GetCurrentFolder(false);
    SetCurrentFolder(root.c_str());
    EXPECT_EQ(GetCurrentFolder(true), CString(root.string() + "/"));
    SetCurrentFolder(nullptr);
    SetCurrentFolder(cwd);
    EXPECT_EQ(GetCurrentFolder(false), cwd);
}

TEST_F(Environment, SystemReport)
{
    std::vector<std::string> opened;
    Rux::SetShellOpener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    ASSERT_TRUE(CreateSystemReport(CString(root.string())));
    EXPECT_EQ(opened, std::vector<std::string>{root.string()}); // the folder is shown
    std::ifstream in(Path("SystemReport.txt"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("==================== MS System Information report (msinfo32)"), std::string::npos);
    EXPECT_NE(s.find("[kernel]"), std::string::npos);
    EXPECT_NE(s.find("END OF SYSTEM REPORT"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("msinfoReport.txt"))); // the parts are removed
    EXPECT_FALSE(CreateSystemReport(CString(Path("missing"))));
    EXPECT_EQ(opened.size(), 1u);
    Rux::SetShellOpener(nullptr);
}

TEST(WebLinks, ConfiguredAndSecure)
{
    std::vector<std::string> opened;
    Rux::SetShellOpener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    SetMakerWebLinks("", "");
    EXPECT_LE(OpenWebSite(), 32);
    SetMakerWebLinks("https://www.example.org", "http://tracker.example");
    EXPECT_GT(OpenWebSite(), 32);
    EXPECT_EQ(OpenIssueTracker(), 5); // not a secure address
    SetMakerWebLinks("", "https://tracker.example/new");
    EXPECT_GT(OpenIssueTracker(), 32);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.example.org", "https://tracker.example/new"}));
    SetMakerWebLinks("", "");
    Rux::SetShellOpener(nullptr);
}

TEST(Screen, FitRectangles)
{
    struct TwoScreens : Rux::IScreenService
    {
        std::vector<RECT> Monitors() const override { return {RECT{0, 0, 1000, 800}, RECT{1000, 0, 2000, 800}}; }
        bool DesktopRect(RECT& r) const override
        {
            r = RECT{0, 0, 1000, 800};
            return true;
        }
    };
    Rux::SetScreenService(std::make_shared<TwoScreens>());
    struct Case
    {
        RECT in, out;
    } cases[] = {
        {{1200, 10, 1400, 110}, {1200, 10, 1400, 110}}, // on the second screen
        {{-50, -20, 150, 80}, {0, 0, 200, 100}},
        {{2100, 900, 2300, 1000}, {800, 700, 1000, 800}},
        // Extreme stored corners: no overflow, the window ends on the screen's edge.
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, INT32_MAX, INT32_MAX}},
        {{INT32_MIN, 5000, 100, INT32_MAX}, {0, 5800 - INT32_MAX, INT32_MAX, 800}},
    };
    for (const Case& c : cases)
    {
        RECT r = c.in;
        FitRectToScreen(&r);
        EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
                  std::tie(c.out.left, c.out.top, c.out.right, c.out.bottom));
    }
    EXPECT_FALSE(IsPointOnMonitor(POINT{2000, 0}));
    RECT d;
    EXPECT_TRUE(GetDesktopRect(d));
    Rux::SetScreenService(nullptr);
}

TEST(Clipboard, TextRoundTrip)
{
    CString out = "unchanged";
    CopyTextToClipboard("line 1\r\nline 2");
    GetTextFromClipboard(out);
    EXPECT_EQ(out, "line 1\r\nline 2");
}

TEST(MessageOnce, SameTextIsNotStacked)
{
    std::atomic<int> shown{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> up;
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([&](const Rux::MessageBoxRequest&) {
        if (shown++ == 0)
        {
            up.set_value();
            released.wait();
        }
    }));
    std::thread first([] { ShowMessageOnce("disk full", MB_OK); });
    up.get_future().wait();
    EXPECT_EQ(ShowMessageOnce("disk full", MB_OK), 0); // the first box is still up
    EXPECT_EQ(ShowMessageOnce("other", MB_OK), IDOK);  // a different text is shown
    release.set_value();
    first.join();
    EXPECT_EQ(shown.load(), 2);
    EXPECT_EQ(ShowMessageOnce("disk full", MB_OK), IDOK); // shown again once closed
    Rux::SetMessageBoxService(nullptr);
}

TEST(Resources, RegisteredBytes)
{
    Rux::RegisterResource("", "TEXT", 7, {'a', 'b', 'c'});
    CString text;
    EXPECT_TRUE(LoadResourceText(text, "TEXT", 7));
    EXPECT_EQ(text, "abc");
    std::vector<BYTE> bytes;
    EXPECT_FALSE(LoadResourceBytes(bytes, "TEXT", 8, ""));
    EXPECT_FALSE(LoadResourceBytes(bytes, "TEXT", 7, "other.dll"));
}

TEST_F(Environment, WaitOnMoreThanSixtyFourHandles)
{
    SetEnv("RUX_IPC_DIR", Path("ipc"));
    std::vector<HANDLE> events;
    for (int i = 0; i < 100; ++i)
        events.push_back(Rux::Win32::CreateEvent(nullptr, TRUE, FALSE));
    EXPECT_EQ(WaitForAnyObject(100, events.data(), 0), WAIT_TIMEOUT);
    Rux::Win32::SetEvent(events[70]);
    EXPECT_EQ(WaitForAnyObject(100, events.data(), 100), WAIT_OBJECT_0 + 70);
    Rux::Win32::ResetEvent(events[70]);
    // A handle of an early slice signalled during the wait is not missed.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Rux::Win32::SetEvent(events[3]);
    });
    EXPECT_EQ(WaitForAnyObject(100, events.data(), 5000), WAIT_OBJECT_0 + 3);
    later.join();
    Rux::Win32::SetEvent(events[10]);
    EXPECT_EQ(WaitForAnyObject(64, events.data(), 0), WAIT_OBJECT_0 + 3);
    for (HANDLE h : events)
        Rux::Win32::CloseHandle(h);
}

TEST(Windows, ActivateByClass)
{
    EXPECT_FALSE(ActivateWindowByClass("Class Controller", true)); // no desktop, no windows
    struct OneWindow : Rux::IWindowService
    {
        bool HasWindowOfClass(const std::string& c) const override { return c == "Class Controller"; }
        void Activate(const std::string&) override { ++activated; }
        int activated = 0;
    };
    auto windows = std::make_shared<OneWindow>();
    Rux::SetWindowService(windows);
    EXPECT_TRUE(ActivateWindowByClass("Class Controller", false));
    EXPECT_EQ(windows->activated, 0);
    EXPECT_TRUE(ActivateWindowByClass("Class Controller", true));
    EXPECT_EQ(windows->activated, 1);
    EXPECT_FALSE(ActivateWindowByClass("Other", true));
    Rux::SetWindowService(nullptr);
}
