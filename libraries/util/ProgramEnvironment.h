#pragma once
// The running program and the machine it runs on: names, folders and command
// line of the program, version codes and names, the user's language and help
// file, shell folders, the maker's web links, a system report, screen and
// clipboard services, messages that must not stack up, resources and waits on
// any number of handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowPlacement.h"

// ---- program and command line ----
CString GetProgramName(bool keepExtension = false);
CString GetProgramPath(bool folderOnly = false);
CString GetCommandLineTail();
// The tail rule over a given command line (the process's one is rebuilt from
// its argument vector, each argument quoted when it holds a blank).
CString GetCommandLineTail(const CString& commandLine);
bool GetCommandLineArgs(std::vector<CString>& args);
CString GetCurrentFolder(bool trailingSeparator = false);
void SetCurrentFolder(const char* path);
CString GetEnvironmentString(const char* name);

// ---- versions and language ----
// The platform's extended version record.
struct sOSVersionInfo
{
    DWORD size = 0;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    DWORD platformId = 0;
    char servicePack[128] = {};
    WORD servicePackMajor = 0;
    WORD servicePackMinor = 0;
    WORD suiteMask = 0;
    BYTE productType = 0;
    BYTE reserved = 0;
};
static_assert(sizeof(sOSVersionInfo) == 156);

// Platform id of a record that describes this system's kernel (not a Windows one).
constexpr DWORD kPlatformIdPosix = 0x100;

// Fills the record from the running kernel: major, minor and build of its
// release, platform id kPlatformIdPosix, the release text as service pack text.
sOSVersionInfo& GetOSVersionInfo(sOSVersionInfo& info);
int GetOSVersionCode(const sOSVersionInfo& info);
// The name of the version code; for this system's own record the
// distribution's name (os-release).
CString GetOSName(const sOSVersionInfo& info);
CString GetOSNameFromVersion(int major, int minor);
CString GetOSVersionText(const sOSVersionInfo& info);
int GetNTMajorVersion(const sOSVersionInfo& info);
// The browser version code from the "Version" value under
// "Software\Microsoft\Internet Explorer"; 0 when there is none.
int GetInternetExplorerVersion();
int BrowserVersionCodeFromText(const char* version);
WORD GetUserUILanguage();
CString GetHelpFilePath(const CString& defaultHelpPath);

// ---- folders, links and reports ----
CString GetCommonProgramFilesFolder();
CString GetDocumentsFolder();
CString GetLocalAppDataFolder(bool create);
// The maker's web site and issue tracker (configuration; the tracker must be
// an https address). Results as the shell gives them: above 32 is success.
void SetMakerWebLinks(const std::string& webSite, const std::string& issueTracker);
int OpenWebSite();
int OpenIssueTracker();
bool CreateSystemReport(const CString& folder);

// ---- screen, clipboard, windows, messages, resources, waits ----
namespace Rux
{
// What the desktop tells of its screens; the GUI installs its own at start-up.
class IScreenService
{
public:
    virtual ~IScreenService() = default;
    virtual std::vector<RECT> Monitors() const = 0; // the first is the primary screen
    virtual bool DesktopRect(RECT& rect) const = 0;
    // Work areas of the monitors (without task bars and docks), in the order
    // of Monitors(); a back end that cannot tell gives the whole monitors.
    virtual std::vector<RECT> WorkAreas() const { return Monitors(); }
};
// The clipboard of the desktop; the GUI installs its own at start-up.
class IClipboardService
{
public:
    virtual ~IClipboardService() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual bool GetText(std::string& text) const = 0;
};
// The program's top-level windows by window class; the GUI installs its own.
class IWindowService
{
public:
    virtual ~IWindowService() = default;
    virtual bool HasWindowOfClass(const std::string& windowClass) const = 0;
    // Restores the window if minimised and brings its last active pop-up (or
    // itself) to the front.
    virtual void Activate(const std::string& windowClass) = 0;
};
// Without a desktop: one 1920 x 1080 screen, a clipboard inside the process
// and no windows.
std::shared_ptr<IScreenService> GetScreenService();
void SetScreenService(std::shared_ptr<IScreenService> service);
std::shared_ptr<IClipboardService> GetClipboardService();
void SetClipboardService(std::shared_ptr<IClipboardService> service);
std::shared_ptr<IWindowService> GetWindowService();
void SetWindowService(std::shared_ptr<IWindowService> service);

// Resources compiled into a module register themselves here at start-up
// (module name empty for the program itself).
void RegisterResource(const std::string& module, const std::string& type, WORD id, std::vector<BYTE> bytes);
} // namespace Rux

// Whether a program can reach a window system the way the GUI library looks
// for one when it starts: a platform named by QT_QPA_PLATFORM or by a
// -platform argument, else a display named by DISPLAY, WAYLAND_DISPLAY or a
// -display argument.
// The library aborts the process when it finds none, so a program asks first.
bool HasWindowSystem(int argc, const char* const* argv);
// What a program says on its terminal when HasWindowSystem is false.
std::string NoWindowSystemText(const std::string& program);

bool GetDesktopRect(RECT& rect);
bool IsPointOnMonitor(const POINT& point);
void FitRectToScreen(RECT& rect);
void FitRectToScreen(RECT* rect);
void CopyTextToClipboard(const CString& text);
void GetTextFromClipboard(CString& text);
bool ActivateWindowByClass(const char* windowClass, bool activate);
int ShowMessageOnce(const CString& text, UINT style);
int ShowMessageOnce(UINT stringResourceId, UINT style);
bool LoadResourceBytes(std::vector<BYTE>& bytes, const char* type, WORD id, const char* moduleName);
bool LoadResourceText(CString& text, const char* type, WORD id);
// Waits until any one of any number of handles is signalled and gives its
// index (WAIT_OBJECT_0 + index); all handles are watched for the whole wait.
DWORD WaitForAnyObject(DWORD count, const HANDLE* handles, DWORD milliseconds);
