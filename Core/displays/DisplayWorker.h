#pragma once
// The worker's display side. In online and replay mode every active display
// of the document's active set runs as a process of its own; dmWorker keeps
// those processes and the set in step in both directions:
//  - what the operator does to a display window (move, minimise, maximise,
//    close) is written back into the active set;
//  - what is done to the set (displays (de)activated, another set opened, a
//    set restored from its backup) is carried out on the processes.
// The real-time worker derives from dmWorker, supplies the five operations
// that reach the document and the processes, and calls DMUpdate in every pass
// of its loop. Everything here runs on the worker thread; the set is touched
// only under the document lock, processes only outside it on a copy.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/DisplaySet.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Process.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowPlacement.h"

class CChildProcess;
class IProcessCommands;

// One started display process.
struct sDspEntry
{
    sDspEntry();
    ~sDspEntry();
    sDspEntry(const sDspEntry&) = delete;
    sDspEntry& operator=(const sDspEntry&) = delete;

    static constexpr int kMaxTitle = 50;

    std::unique_ptr<CChildProcess> m_process;
    CString m_executableName; // program name + ".exe", as the files name it
    CString m_name;           // program name (standalone: the document's display name)
    CString m_title;          // cut to kMaxTitle characters
    CString m_id;             // display window id; empty for standalone displays
    WINDOWPLACEMENT m_placement{};
    RECT m_targetRect{};
    BOOL m_anchorRight = FALSE;
    int32_t m_targetShowState = 0;
    BOOL m_placementApplied = FALSE;
    int32_t m_kind = 0;
    BOOL m_standalone = FALSE;
    // The display's window once found, with the finder that found it: asking
    // the desktop for the process's windows, their titles and visibility on
    // every pass cost several round trips per display. It is dropped when it
    // leaves the process's windows or its placement can no longer be read.
    Rux::WindowHandle m_window = 0;
    Rux::IWindowFinder* m_windowFinder = nullptr;
};

namespace dm
{
// Fits a wanted restored rectangle to the monitor nearest to it: unless one
// of its corners or its centre lies in that monitor's work area shrunk by 10
// pixels, its top-left corner moves to the centre of that area, size kept.
// The work areas come from the screen service; none leaves it unchanged.
RECT FitDisplayRectToMonitor(const RECT& rect);
// The work area of the monitor nearest to the rectangle (largest overlap,
// else shortest distance); false when the screen service knows none.
bool NearestMonitorWorkArea(const RECT& rect, RECT& workArea);

// What starting a display needs from the program (see StartDisplayProcess).
struct DisplayStartContext
{
    CString programFolder;  // folder of the display executables
    CString displaysFolder; // the project's displays folder
    DWORD parentProcessId = 0;
    int* counter = nullptr;                            // grows by one per display started
    DWORD initTimeout = 0;                             // time-out of CMD_INIT
    std::function<void(CChildProcess&)> writeSettings; // settings blocks for every display
    std::function<void(CChildProcess&)> registerProcess;
};
} // namespace dm

class dmWorker
{
public:
    dmWorker();
    virtual ~dmWorker();
    dmWorker(const dmWorker&) = delete;
    dmWorker& operator=(const dmWorker&) = delete;

    void DMUpdate();
    void DMRestoreSet(const dm::CAvailableDisplays& catalogue, const CString& displaysFolder);
    sDspEntry* FindRunningDisplay(const sDspEntry& record);

    // The steps of an update, open for the worker's own use.
    bool ReapClosedDisplays(dm::CDspLayOutMap& states, DWORD waitMs);
    void ReadWindowPlacements(dm::CDspLayOutMap& states);
    bool ComputeDisplayChanges(dm::CDspLayOutMap& states, const dm::CSet& set);
    void ApplyDisplayChanges(const dm::CSet& set, const dm::CDspLayOutMap& states);

    const std::list<std::unique_ptr<sDspEntry>>& RunningDisplays() const { return m_running; }
    const std::list<DWORD>& ProcessIds() const { return m_processIds; }
    // Appends a started display (the worker's StartDisplay ends with this).
    void AddRunningDisplay(std::unique_ptr<sDspEntry> record);
    // Takes a display out of the running list (null when it is not there);
    // the caller ends or forgets its process.
    std::unique_ptr<sDspEntry> TakeRunningDisplay(const sDspEntry* record);

protected:
    virtual bool LockDocument(const char* caller, int line, bool logFailure) = 0;
    virtual bool UnlockDocument(const char* caller, int line, bool logFailure) = 0;
    virtual dm::CSet& GetActiveDisplaySet() = 0;
    virtual bool StartDisplay(std::unique_ptr<sDspEntry> record) = 0;

    // The common body of StartDisplay: refuses a second process for one id,
    // starts the display program with its argument vector [executable, title,
    // set folder] (or without the set folder for standalone displays), writes
    // its settings, sends CMD_INIT and records it as running.
    bool StartDisplayProcess(std::unique_ptr<sDspEntry> record, const dm::DisplayStartContext& context);
    // What commands the displays; set once it is built (before the first
    // update). Without it no command reaches a display.
    void CommandDisplaysThrough(IProcessCommands& commands) { m_commands = &commands; }

private:
    // The display's visible, titled window (0 when it shows none yet).
    static Rux::WindowHandle DisplayWindow(sDspEntry& record);
    bool ControlDisplay(CChildProcess* process, int command, DWORD timeoutMs);

    IProcessCommands* m_commands = nullptr;
    std::list<std::unique_ptr<sDspEntry>> m_running;
    std::list<DWORD> m_processIds;
    int32_t m_lastAppliedChange = 0;
    // The 0.2 s gate runs on the monotonic clock, so setting the system clock
    // back never stops the displays from being looked after.
    bool m_updatedOnce = false;
    int64_t m_lastUpdateTicks = 0;
};
