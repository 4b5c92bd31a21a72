#include "libraries/util/ProgramEnvironment.h"

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

#include "libraries/util/Paths.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/LocaleService.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/FileStream.h"

extern char** environ;

namespace
{

std::vector<std::string> process_arguments()
{
    std::vector<std::string> args;
    Rux::InFile in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0'))
        args.push_back(arg);
    return args;
}

std::string read_file(const std::string& path)
{
    Rux::InFile in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs a tool by absolute path with an argument vector (no shell); its
// standard output goes to the given file. False when it cannot be started.
bool run_tool(const std::string& tool, const std::vector<std::string>& args, const std::string& outputFile)
{
    if (::access(tool.c_str(), X_OK) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argStore{tool};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {}
    return true;
}

std::string os_release_name()
{
    Rux::InFile in("/etc/os-release");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("PRETTY_NAME=", 0) == 0)
        {
            std::string v = line.substr(12);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
                v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    return "Linux";
}

} // namespace

// ---- program and command line ----

CString GetProgramPath(bool folderOnly)
{
    CString path(Rux::platform::GetExecutablePath());
    if (!folderOnly)
        return path;
    int cut = path.ReverseFind('/');
    if (cut < 0)
        cut = path.ReverseFind('\\');
    if (cut < 0)
        cut = path.ReverseFind(':');
    return cut < 0 ? path : path.Left(cut + 1);
}

CString GetProgramName(bool keepExtension)
{
    return CString(Rux::platform::GetExecutableName(keepExtension));
}

CString GetCommandLineTail(const CString& commandLine)
{
    const std::string& line = commandLine.str();
    std::vector<size_t> quotes;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '"')
            quotes.push_back(i);
    if (!line.empty() && line.back() == '"' && quotes.size() >= 6)
    {
        const size_t open = quotes[quotes.size() - 4], close = quotes[quotes.size() - 3];
        return CString(line.substr(open + 1, close - open - 1));
    }
    size_t exe = line.find(".exe");
    if (exe != std::string::npos)
    {
        size_t start = std::min(line.size(), exe + 5);
        while (start < line.size() && std::strchr(" \t\r\n", line[start]))
            ++start;
        return CString(line.substr(start));
    }
    return CString();
}

CString GetCommandLineTail()
{
    // Program names carry no ".exe" here: the arguments after the program
    // stand for what follows it.
    const std::vector<std::string> args = process_arguments();
    std::string line, rest;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const bool quote = args[i].find_first_of(" \t") != std::string::npos;
        std::string item = quote ? "\"" + args[i] + "\"" : args[i];
        line += (i ? " " : "") + item;
        if (i > 0)
            rest += (i > 1 ? " " : "") + item;
    }
    CString tail = GetCommandLineTail(CString(line));
    return tail.IsEmpty() ? CString(rest) : tail;
}

bool GetCommandLineArgs(std::vector<CString>& args)
{
    bool any = false;
    for (std::string a : process_arguments())
    {
        a.erase(std::remove(a.begin(), a.end(), '"'), a.end());
        args.push_back(CString(a));
        any = true;
    }
    return any;
}

CString GetCurrentFolder(bool trailingSeparator)
{
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size()))
    {
        if (errno != ERANGE)
            return CString();
        buf.resize(buf.size() * 2);
    }
    CString folder(buf.data());
    if (trailingSeparator)
        folder += "/";
    return folder;
}

void SetCurrentFolder(const char* path)
{
    if (path && ::chdir(path) != 0)
    {
        // a failure leaves the current folder as it was
    }
}

CString GetEnvironmentString(const char* name)
{
    if (!name || !*name)
        return CString();
    const char* value = std::getenv(name);
    return CString(value ? value : "");
}

bool HasWindowSystem(int argc, const char* const* argv)
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    // The library takes "-platform NAME" and "-display NAME" (also with two
    // dashes) from the command line before anything else.
    for (int i = 1; i + 1 < argc; ++i)
        for (const char* option : {"-platform", "--platform", "-display", "--display"})
            if (argv[i] && std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

std::string NoWindowSystemText(const std::string& program)
{
    return program + " needs a display: run it in a desktop session (DISPLAY or WAYLAND_DISPLAY set), "
                     "or set QT_QPA_PLATFORM=offscreen to run it without a window.\n";
}

// ---- versions and language ----

sOSVersionInfo& GetOSVersionInfo(sOSVersionInfo& info)
{
    info = sOSVersionInfo();
    info.size = sizeof(sOSVersionInfo);
    struct utsname u
    {};
    if (::uname(&u) != 0)
        return info;
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
    info.major = major;
    info.minor = minor;
    info.build = build;
    info.platformId = kPlatformIdPosix;
    info.productType = 1;
    std::snprintf(info.servicePack, sizeof info.servicePack, "%s", u.release);
    return info;
}

int GetOSVersionCode(const sOSVersionInfo& info)
{
    const DWORD major = info.major, minor = info.minor;
    switch (info.platformId)
    {
    case 0: return 310;
    case 1:
        if (major != 4)
            return 0;
        return minor == 0 ? 400 : minor == 10 ? 410 : minor == 90 ? 490 : 0;
    case 2:
        if (major <= 4)
            return 499;
        if (major == 5)
            return minor == 0 ? 500 : minor == 1 ? 510 : minor == 2 ? 521 : 0;
        return static_cast<int>((major * 10 + minor) * 10 + (info.productType != 1 ? 1 : 0));
    default: return 0;
    }
}

CString GetOSName(const sOSVersionInfo& info)
{
    if (info.platformId == kPlatformIdPosix)
        return CString(os_release_name());
    static const std::map<int, const char*> names = {
        {310, "Windows 3.1"},   {400, "Windows 95"},           {410, "Windows 98"},  {490, "Windows Me"},
        {499, "Windows NT"},    {500, "Windows 2000"},         {510, "Windows XP"},  {521, "Windows Server 2003"},
        {600, "Windows Vista"}, {601, "Windows Server 2008"},  {610, "Windows 7"},   {611, "Windows Server 2008 R2"},
        {620, "Windows 8"},     {621, "Windows Server 2012"},  {630, "Windows 8.1"}, {631, "Windows Server 2012 R2"},
        {1000, "Windows 10"},   {1001, "Windows Server 2016"},
    };
    auto it = names.find(GetOSVersionCode(info));
    return CString(it == names.end() ? "Unknown" : it->second);
}

CString GetOSNameFromVersion(int major, int minor)
{
    const int n = major * 10 + minor;
    if (n >= 100)
        return "Windows 10";
    switch (n)
    {
    case 50: return "Windows 2000";
    case 51: return "Windows XP";
    case 52: return "Windows XP 64-Bit";
    case 60: return "Windows Vista";
    case 61: return "Windows 7";
    case 62: return "Windows 8";
    case 63: return "Windows 8.1";
    default: return "Windows";
    }
}

CString GetOSVersionText(const sOSVersionInfo& info)
{
    CString s;
    s.Format("%u.%u.%u", info.major, info.minor, info.build);
    return s;
}

int GetNTMajorVersion(const sOSVersionInfo& info)
{
    return info.platformId == 2 ? static_cast<int>(info.major) : 0;
}

int BrowserVersionCodeFromText(const char* version)
{
    if (!version)
        return 0;
    int major = 0, minor = 0;
    std::sscanf(version, "%d.%d", &major, &minor);
    switch (major)
    {
    case 4: return minor >= 71 ? 471 : 0;
    case 5: return minor < 55 ? 500 : 550;
    case 6:
    case 7:
    case 8: return 600;
    default: return 0;
    }
}

int GetInternetExplorerVersion()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char buf[100] = {};
    DWORD size = sizeof buf - 1;
    DWORD type = 0;
    const LSTATUS rc = RegQueryValueEx(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return 0;
    buf[std::min<DWORD>(size, sizeof buf - 1)] = '\0';
    return BrowserVersionCodeFromText(buf);
}

WORD GetUserUILanguage()
{
    return GetUserDefaultUILanguage();
}

CString GetHelpFilePath(const CString& defaultHelpPath)
{
    const CString base = GetFolderFromPath(defaultHelpPath, true) + "/Help/";
    const CString name = RemoveFileExtension(GetFileNameFromPath(defaultHelpPath));
    const char* suffix = "";
    switch (GetUserUILanguage() & 0x3FF)
    {
    case 4: suffix = "-zh"; break;
    case 7: suffix = "-de"; break;
    case 9: suffix = "-en"; break;
    case 10: suffix = "-es"; break;
    case 12: suffix = "-fr"; break;
    case 19: suffix = "-nl"; break;
    case 25: suffix = "-ru"; break;
    default: break;
    }
    const CString first = base + name + suffix + ".chm";
    if (FileExists(first))
        return first;
    const CString english = base + name + "-en" + ".chm";
    if (FileExists(english))
        return english;
    return base + name + ".chm";
}

// ---- folders, links and reports ----

CString GetCommonProgramFilesFolder()
{
    std::string f;
    Rux::platform::GetKnownFolder(CSIDL_PROGRAM_FILES_COMMON, f, false);
    return CString(f);
}

CString GetDocumentsFolder()
{
    std::string f;
    Rux::platform::GetKnownFolder(CSIDL_PERSONAL, f, false);
    return CString(f);
}

CString GetLocalAppDataFolder(bool create)
{
    std::string f;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, f, false))
        return CString();
    CString folder(f);
    if (create)
    {
        folder += "/RUX";
        if (!IsDirectory(folder))
            CreateFolderPath(folder); // a failure is ignored
    }
    return folder;
}

namespace
{
std::mutex g_linkLock;
std::string g_webSite;
std::string g_issueTracker;

int open_link(const std::string& address, bool mustBeSecure)
{
    if (address.empty())
        return 2; // no address configured: "file not found"
    if (mustBeSecure && address.rfind("https://", 0) != 0)
        return 5; // refused: "access denied"
    return OpenWithShell(CString(address)) ? 42 : 31;
}
} // namespace

void SetMakerWebLinks(const std::string& webSite, const std::string& issueTracker)
{
    std::lock_guard<std::mutex> lock(g_linkLock);
    g_webSite = webSite;
    g_issueTracker = issueTracker;
}

int OpenWebSite()
{
    std::string address;
    {
        std::lock_guard<std::mutex> lock(g_linkLock);
        address = g_webSite;
    }
    return open_link(address, false);
}

int OpenIssueTracker()
{
    std::string address;
    {
        std::lock_guard<std::mutex> lock(g_linkLock);
        address = g_issueTracker;
    }
    return open_link(address, true);
}

bool CreateSystemReport(const CString& folder)
{
    const CString displayReport = CombinePath(folder, "dxdiagReport.txt");
    const CString systemReport = CombinePath(folder, "msinfoReport.txt");
    // The display part from the graphics tools of the desktop, the system part
    // from the kernel and the distribution; tools by absolute path, no shell.
    const bool displayStarted = run_tool("/usr/bin/glxinfo", {"-B"}, displayReport.str()) ||
                                run_tool("/usr/bin/lspci", {}, displayReport.str());
    {
        Rux::OutFile out(systemReport.str(), std::ios::binary | std::ios::trunc);
        if (out)
        {
            out << "[os-release]\n"
                << read_file("/etc/os-release") << "\n[kernel]\n"
                << read_file("/proc/version") << "\n[cpu]\n"
                << read_file("/proc/cpuinfo") << "\n[memory]\n"
                << read_file("/proc/meminfo");
        }
    }
    (void)displayStarted;

    std::ostringstream report;
    auto copy_in = [&](const CString& path, const char* unreadable, const char* missing) {
        if (!FileExists(path))
        {
            report << missing;
            return;
        }
        Rux::InFile in(path.str(), std::ios::binary);
        if (!in)
        {
            report << unreadable;
            return;
        }
        if (in.peek() != Rux::InFile::traits_type::eof())
            report << in.rdbuf();
        in.close();
        std::remove(path.GetString());
    };
    report << " ==================== DirectX report (dxdiag) ====================================\n\n";
    copy_in(displayReport, " **** DirectX report COULD NOT BE READ.", " **** DirectX report NOT FOUND.");
    report << "\n\n\n\n\n\n ==================== MS System Information report (msinfo32) ====================\n\n";
    copy_in(systemReport, " **** MS System Information report COULD NOT BE READ.",
            " **** MS System Information report NOT FOUND.");
    report << "\n\n\n\n\n\n ==================== END OF SYSTEM REPORT =======================================\n";
    // A crash never leaves half a report.
    const std::string target = CombinePath(folder, "SystemReport.txt").str();
    if (!Rux::WriteFileAtomically(target, report.str()))
        return false;
    ::chmod(target.c_str(), 0644);
    OpenWithShell(folder);
    return true;
}

// ---- screen, clipboard, messages, resources, waits ----

namespace
{

class DefaultScreen : public Rux::IScreenService
{
public:
    std::vector<RECT> Monitors() const override { return {RECT{0, 0, 1920, 1080}}; }
    bool DesktopRect(RECT& rect) const override
    {
        rect = RECT{0, 0, 1920, 1080};
        return true;
    }
};

class ProcessClipboard : public Rux::IClipboardService
{
public:
    void SetText(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_text = text;
        m_has = true;
    }
    bool GetText(std::string& text) const override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_has)
            text = m_text;
        return m_has;
    }

private:
    mutable std::mutex m_lock;
    std::string m_text;
    bool m_has = false;
};

class NoWindows : public Rux::IWindowService
{
public:
    bool HasWindowOfClass(const std::string&) const override { return false; }
    void Activate(const std::string&) override {}
};

std::mutex g_serviceLock;
std::shared_ptr<Rux::IWindowService> g_windows;
std::shared_ptr<Rux::IScreenService> g_screen;
std::shared_ptr<Rux::IClipboardService> g_clipboard;

std::mutex g_resourceLock;
std::map<std::tuple<std::string, std::string, WORD>, std::vector<BYTE>>& resources()
{
    static std::map<std::tuple<std::string, std::string, WORD>, std::vector<BYTE>> table;
    return table;
}

std::mutex g_guardLock;
std::string g_guard;

} // namespace

namespace Rux
{
std::shared_ptr<IScreenService> GetScreenService()
{
    std::lock_guard<std::mutex> lock(g_serviceLock);
    if (!g_screen)
        g_screen = std::make_shared<DefaultScreen>();
    return g_screen;
}

void SetScreenService(std::shared_ptr<IScreenService> service)
{
    std::lock_guard<std::mutex> lock(g_serviceLock);
    g_screen = std::move(service);
}

std::shared_ptr<IClipboardService> GetClipboardService()
{
    std::lock_guard<std::mutex> lock(g_serviceLock);
    if (!g_clipboard)
        g_clipboard = std::make_shared<ProcessClipboard>();
    return g_clipboard;
}

void SetClipboardService(std::shared_ptr<IClipboardService> service)
{
    std::lock_guard<std::mutex> lock(g_serviceLock);
    g_clipboard = std::move(service);
}

std::shared_ptr<IWindowService> GetWindowService()
{
    std::lock_guard<std::mutex> lock(g_serviceLock);
    if (!g_windows)
        g_windows = std::make_shared<NoWindows>();
    return g_windows;
}

void SetWindowService(std::shared_ptr<IWindowService> service)
{
    std::lock_guard<std::mutex> lock(g_serviceLock);
    g_windows = std::move(service);
}

void RegisterResource(const std::string& module, const std::string& type, WORD id, std::vector<BYTE> bytes)
{
    std::lock_guard<std::mutex> lock(g_resourceLock);
    resources()[{module, type, id}] = std::move(bytes);
}
} // namespace Rux

bool GetDesktopRect(RECT& rect)
{
    if (Rux::GetScreenService()->DesktopRect(rect))
        return true;
    rect = RECT();
    return false;
}

bool IsPointOnMonitor(const POINT& point)
{
    for (const RECT& m : Rux::GetScreenService()->Monitors())
        if (point.x >= m.left && point.x < m.right && point.y >= m.top && point.y < m.bottom)
            return true;
    return false;
}

void FitRectToScreen(RECT& rect)
{
    if (IsPointOnMonitor(POINT{rect.left, rect.top}))
        return;
    const std::vector<RECT> monitors = Rux::GetScreenService()->Monitors();
    if (monitors.empty())
        return;
    // Rectangles come back from the registry and settings files: the shifts
    // are worked out in 64 bits and the result kept within LONG, so that no
    // stored corner can overflow them.
    const int64_t w = int64_t(monitors.front().right) - monitors.front().left;
    const int64_t h = int64_t(monitors.front().bottom) - monitors.front().top;
    int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (left < 0)
    {
        right -= left;
        left = 0;
    }
    else if (right >= w)
    {
        left -= right - w;
        right = w;
    }
    if (top < 0)
    {
        bottom -= top;
        top = 0;
    }
    else if (bottom >= h)
    {
        top -= bottom - h;
        bottom = h;
    }
    auto toLong = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    rect = RECT{toLong(left), toLong(top), toLong(right), toLong(bottom)};
}

void FitRectToScreen(RECT* rect)
{
    if (!rect)
        return;
    RECT copy = *rect;
    FitRectToScreen(copy);
    *rect = copy;
}

void CopyTextToClipboard(const CString& text)
{
    Rux::GetClipboardService()->SetText(text.str());
}

void GetTextFromClipboard(CString& text)
{
    std::string s;
    if (Rux::GetClipboardService()->GetText(s))
        text = CString(s.c_str()); // taken up to its terminating zero
}

bool ActivateWindowByClass(const char* windowClass, bool activate)
{
    if (!windowClass)
        return false;
    auto windows = Rux::GetWindowService();
    if (!windows->HasWindowOfClass(windowClass))
        return false;
    if (activate)
        windows->Activate(windowClass);
    return true;
}

int ShowMessageOnce(const CString& text, UINT style)
{
    {
        std::lock_guard<std::mutex> lock(g_guardLock);
        if (g_guard == text.str())
            return 0;
        g_guard = text.str();
    }
    const int result = AfxMessageBox(text, style);
    {
        std::lock_guard<std::mutex> lock(g_guardLock);
        g_guard.clear();
    }
    return result;
}

int ShowMessageOnce(UINT stringResourceId, UINT style)
{
    CString text;
    LoadResourceText(text, "STRING", static_cast<WORD>(stringResourceId));
    return ShowMessageOnce(text, style);
}

bool LoadResourceBytes(std::vector<BYTE>& bytes, const char* type, WORD id, const char* moduleName)
{
    std::lock_guard<std::mutex> lock(g_resourceLock);
    auto it = resources().find({moduleName ? moduleName : "", type ? type : "", id});
    if (it == resources().end() || it->second.empty())
        return false;
    bytes = it->second;
    return true;
}

bool LoadResourceText(CString& text, const char* type, WORD id)
{
    std::vector<BYTE> bytes;
    if (!LoadResourceBytes(bytes, type, id, ""))
        return false;
    text = CString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

DWORD WaitForAnyObject(DWORD count, const HANDLE* handles, DWORD milliseconds)
{
    if (count == 0 || !handles)
        return WAIT_FAILED;
    if (count <= MAXIMUM_WAIT_OBJECTS)
        return Rux::Win32::WaitForMultipleObjects(count, handles, FALSE, milliseconds);
    // More handles than one wait takes: every slice is looked at in turn, the
    // last one waits briefly, until the time-out, so that no handle is missed
    // for the whole wait.
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        DWORD remaining = INFINITE;
        if (milliseconds != INFINITE)
        {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            remaining = elapsed >= milliseconds ? 0 : milliseconds - static_cast<DWORD>(elapsed);
        }
        for (DWORD offset = 0; offset < count; offset += MAXIMUM_WAIT_OBJECTS)
        {
            const DWORD n = std::min<DWORD>(MAXIMUM_WAIT_OBJECTS, count - offset);
            const bool last = offset + n >= count;
            const DWORD slice = last ? std::min<DWORD>(remaining, 10) : 0;
            const DWORD r = Rux::Win32::WaitForMultipleObjects(n, handles + offset, FALSE, slice);
            if (r < WAIT_OBJECT_0 + n)
                return r + offset;
            if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + n)
                return r + offset;
            if (r != WAIT_TIMEOUT)
                return r;
        }
        if (remaining == 0)
            return WAIT_TIMEOUT;
    }
}
