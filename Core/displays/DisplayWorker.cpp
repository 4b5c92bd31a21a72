/*
 * Keeps the running display processes in step with the active display set. DMUpdate drops closed
 * displays, reads window placements back into the set, and when the set has changed works out the
 * differences and applies them by closing, starting or re-showing displays. DMRestoreSet closes
 * the set's displays, puts the backup files back and starts the displays again. The document lock
 * guards the active set only: processes are started and stopped from a copy taken under the lock,
 * after it is released. m_running owns the display records, and m_processIds must follow it
 * whenever a record is added or taken out.
 */
#include "Core/displays/DisplayWorker.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Core/displays/DisplaySetFiles.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/util/Paths.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/Clock.h"

sDspEntry::sDspEntry() = default;
sDspEntry::~sDspEntry() = default;

namespace
{
const char* const kUpdateCaller = "dmWorker::DMUpdate";
const char* const kRestoreCaller = "dmWorker::DMRestoreSet";

// The right and bottom edges lie outside, as usual for a RECT: with left 10 and right 20, x = 10
// is inside and x = 20 is not.
bool PtInRectDsp(const RECT& r, long x, long y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IsZeroRectDsp(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Computed in 64 bits, since the product of two screen lengths may not fit a long. Spans 0 to 100
// and 60 to 200 overlap by 40; rectangles that merely touch give 0.
long long OverlapAreaDsp(const RECT& a, const RECT& b)
{
    const long long w = std::min<long long>(a.right, b.right) - std::max<long long>(a.left, b.left);
    const long long h = std::min<long long>(a.bottom, b.bottom) - std::max<long long>(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Distance between two spans on one axis: 0 to 100 and 150 to 200 are 50 apart, and touching or
// overlapping spans give 0.
long long GapDsp(long aLow, long aHigh, long bLow, long bHigh)
{
    if (aHigh < bLow)
        return static_cast<long long>(bLow) - aHigh;
    if (bHigh < aLow)
        return static_cast<long long>(aLow) - bHigh;
    return 0;
}

// The state that says "this display is to be closed / was closed".
dm::CDspLayOut InactiveStateDsp()
{
    // Only the active flag is marked valid, so the show state passed here is mere filling.
    return dm::CDspLayOut(dm::CDspLayOut::kActiveValid, false, dm::kShowNormal);
}

// The executable's path: the program folder and the program name; the
// ".exe" that set files and records carry is no part of file names here.
CString ExecutablePathDsp(const CString& programFolder, const CString& executableName)
{
    CString name = executableName;
    // Longer than four characters, so that a name consisting of ".exe" alone does not become
    // empty.
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".exe") == 0)
        name = name.Left(name.GetLength() - 4);
    CString folder = programFolder;
    // An empty folder gets no separator, or the bare program name would turn into a path from the
    // root.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\')
        folder += "/";
    return folder + name;
}
} // namespace

namespace dm
{
// Chooses by the full monitor rectangles but returns the work area at the same index, which is why
// both lists must have the same length. On false workArea is not written.
bool NearestMonitorWorkArea(const RECT& rect, RECT& workArea)
{
    const auto screens = Rux::GetScreenService();
    if (!screens)
        return false;
    const std::vector<RECT> monitors = screens->Monitors();
    std::vector<RECT> areas = screens->WorkAreas();
    if (monitors.empty() || areas.size() != monitors.size())
        return false;
    size_t best = 0;
    // Starting below zero lets the first monitor win even without overlap, so best and bestGap
    // hold real values from then on.
    long long bestOverlap = -1;
    long long bestGap = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        const long long overlap = OverlapAreaDsp(rect, monitors[i]);
        const long long dx = GapDsp(rect.left, rect.right, monitors[i].left, monitors[i].right);
        const long long dy = GapDsp(rect.top, rect.bottom, monitors[i].top, monitors[i].bottom);
        const long long gap = dx * dx + dy * dy;
        // The larger overlap wins; distance decides only while no monitor overlaps. With monitors
        // from 0 to 1920 and 1920 to 3840 and a rectangle starting at x = 4000 on the same height,
        // the gaps are 2080 and 160, so the second is taken. On a tie the earlier monitor stays.
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap))
        {
            best = i;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    workArea = areas[best];
    return true;
}

// Returns the rectangle unchanged when a corner or its centre is on the nearest monitor, so a
// partly visible window keeps its place. Without screen information it is unchanged too.
RECT FitDisplayRectToMonitor(const RECT& rect)
{
    RECT area;
    if (!NearestMonitorWorkArea(rect, area))
        return rect;
    // The margin makes a window that shows no more than a few pixels at the border count as out of
    // reach.
    area.left += 10;
    area.top += 10;
    area.right -= 10;
    area.bottom -= 10;
    const long cx = (rect.left + rect.right) / 2;
    const long cy = (rect.top + rect.bottom) / 2;
    if (PtInRectDsp(area, rect.left, rect.top) || PtInRectDsp(area, rect.right, rect.bottom) ||
        PtInRectDsp(area, cx, cy) || PtInRectDsp(area, rect.right, rect.top) ||
        PtInRectDsp(area, rect.left, rect.bottom))
        return rect;
    const long width = rect.right - rect.left;
    const long height = rect.bottom - rect.top;
    RECT moved;
    // The top left corner goes to the middle of the area and the size is kept. For a work area of
    // 1920 by 1040 at the origin, a 400 by 300 window at 5000, 5000 moves to 960, 520 and ends at
    // 1360, 820.
    moved.left = (area.left + area.right) / 2;
    moved.top = (area.top + area.bottom) / 2;
    moved.right = moved.left + width;
    moved.bottom = moved.top + height;
    return moved;
}
} // namespace dm

dmWorker::dmWorker() = default;

dmWorker::~dmWorker() = default;

bool dmWorker::ControlDisplay(CChildProcess* process, int command, DWORD timeoutMs)
{
    return m_commands && m_commands->ControlProcess(process, command, timeoutMs);
}

// Compares ids without regard to case and looks at standalone displays too. The record stays owned
// by m_running, so the pointer is good only until the record is taken out or reaped.
sDspEntry* dmWorker::FindRunningDisplay(const sDspEntry& record)
{
    for (auto& running : m_running)
        if (running->m_id.CompareNoCase(record.m_id) == 0)
            return running.get();
    return nullptr;
}

void dmWorker::AddRunningDisplay(std::unique_ptr<sDspEntry> record)
{
    // The process id has to be read before the record is moved into the list, which leaves the
    // parameter empty.
    if (record->m_process)
        m_processIds.push_back(record->m_process->GetProcessId());
    m_running.push_back(std::move(record));
}

// Finds the record by address, not by id, and hands its ownership to the caller; a null result
// means it was not in the list.
std::unique_ptr<sDspEntry> dmWorker::TakeRunningDisplay(const sDspEntry* record)
{
    for (auto it = m_running.begin(); it != m_running.end(); ++it)
    {
        if (it->get() != record)
            continue;
        // Moved out first, since erasing the list element would otherwise destroy the record.
        std::unique_ptr<sDspEntry> taken = std::move(*it);
        m_running.erase(it);
        if (taken->m_process)
            m_processIds.remove(taken->m_process->GetProcessId());
        return taken;
    }
    return nullptr;
}

Rux::WindowHandle dmWorker::DisplayWindow(sDspEntry& record)
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    const pid_t pid = record.m_process ? static_cast<pid_t>(record.m_process->GetProcessId()) : 0;
    if (pid <= 0)
        return 0;
    // The process's window list is kept by the finder (the X11 one reads it
    // again only when it changed), so checking the kept window against it
    // is cheap; a window the manager dropped or a window id used again by
    // another process is looked for afresh.
    const std::vector<Rux::WindowHandle> windows = finder.WindowsOfProcess(pid);
    // A handle means something only to the finder that gave it, so the kept window is dropped when
    // another finder has been installed since.
    if (record.m_window && record.m_windowFinder == &finder &&
        std::find(windows.begin(), windows.end(), record.m_window) != windows.end())
        return record.m_window;
    record.m_window = 0;
    record.m_windowFinder = nullptr;
    // A process may own helper windows as well; the first one that is visible and has a title is
    // taken as the display. With none, 0 is returned and the next call searches again.
    for (Rux::WindowHandle w : windows)
        if (finder.IsWindow(w) && finder.IsWindowVisible(w) && !finder.WindowTitle(w).empty())
        {
            record.m_window = w;
            record.m_windowFinder = &finder;
            break;
        }
    return record.m_window;
}

// Removes displays that signalled closing or whose process ended, and notes each as inactive in
// states. The wait applies to each of the two tests and to every display in turn, so with waitMs
// of 2000 a single running display can hold the call for about four seconds; 0 just polls.
// Standalone displays are left alone.
bool dmWorker::ReapClosedDisplays(dm::CDspLayOutMap& states, DWORD waitMs)
{
    for (auto it = m_running.begin(); it != m_running.end();)
    {
        sDspEntry& record = **it;
        if (record.m_standalone || !record.m_process)
        {
            ++it;
            continue;
        }
        bool closed = false;
        // Preset to nonzero, so that the event counts only when the wait itself has set the result
        // to 0.
        DWORD result = 1;
        if (record.m_process->WaitEvent(EVT_CLOSE, waitMs, &result) && result == 0)
        {
            record.m_process->ResetEvent(EVT_CLOSE);
            closed = true;
        }
        // Catches a program that ended without signalling its close event.
        if (record.m_process->GetProcess().Wait(static_cast<int>(waitMs)))
            closed = true;
        if (!closed)
        {
            ++it;
            continue;
        }
        const DWORD pid = record.m_process->GetProcessId();
        auto idIt = std::find(m_processIds.begin(), m_processIds.end(), pid);
        if (idIt != m_processIds.end())
            m_processIds.erase(idIt);
        // The id and process id are read before the erase, because record refers into the element
        // that is destroyed there.
        states.Put(record.m_id, InactiveStateDsp());
        it = m_running.erase(it);
    }
    return !states.empty();
}

// Reports windows whose placement differs from the last one seen, and gives a newly started
// display its target placement once. After that the operator's moves are only read, never
// reverted.
void dmWorker::ReadWindowPlacements(dm::CDspLayOutMap& states)
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    for (auto& entry : m_running)
    {
        sDspEntry& record = *entry;
        if (record.m_standalone || !record.m_process)
            continue;
        // Only a visible window is found.
        const Rux::WindowHandle window = DisplayWindow(record);
        if (!window)
            continue;
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (!finder.GetPlacement(window, placement))
        {
            record.m_window = 0; // gone: looked for again on the next pass
            continue;
        }
        if (placement.showCmd == 0)
            continue;
        // Unchanged windows add nothing to states, which lets DMUpdate treat a pass without
        // movement as idle.
        if (std::memcmp(&placement, &record.m_placement, sizeof placement) == 0)
            continue;
        record.m_placement = placement;
        states.Put(record.m_id, dm::CDspLayOut(dm::CDspLayOut::kShowStateValid | dm::CDspLayOut::kRectValid, false,
                                               static_cast<int>(placement.showCmd), placement.rcNormalPosition));
        if (record.m_placementApplied)
            continue;
        // Starts from the current placement so that the fields not set below keep the window's own
        // values.
        WINDOWPLACEMENT target = placement;
        target.showCmd = static_cast<UINT>(record.m_targetShowState);
        if (IsComputationDisplayKind(record.m_kind))
        {
            // Edge-placed displays size themselves; only their edge is placed.
            const LONG width = placement.rcNormalPosition.right - placement.rcNormalPosition.left;
            const LONG height = placement.rcNormalPosition.bottom - placement.rcNormalPosition.top;
            target.rcNormalPosition.top = record.m_targetRect.top;
            target.rcNormalPosition.bottom = record.m_targetRect.top + height;
            // The window keeps its width and is aligned by one edge: with a target right edge of
            // 1900 and a width of 300, the left edge becomes 1600.
            if (record.m_anchorRight)
            {
                target.rcNormalPosition.right = record.m_targetRect.right;
                target.rcNormalPosition.left = record.m_targetRect.right - width;
            }
            else
            {
                target.rcNormalPosition.left = record.m_targetRect.left;
                target.rcNormalPosition.right = record.m_targetRect.left + width;
            }
        }
        else
        {
            target.rcNormalPosition = record.m_targetRect;
        }
        // Marked as applied only on success.
        if (finder.SetPlacement(window, target))
            record.m_placementApplied = TRUE;
    }
}

// Compares the running displays with the set in three passes: displays to close, displays to
// start, and show states to correct. Nothing is started or stopped here; the result goes to
// ApplyDisplayChanges. Earlier contents of states are dropped.
bool dmWorker::ComputeDisplayChanges(dm::CDspLayOutMap& states, const dm::CSet& set)
{
    states.clear();
    for (const auto& entry : m_running)
    {
        if (entry->m_standalone)
            continue;
        const dm::CDspIdString parsed(entry->m_id);
        // A kind of 0 means the id could not be parsed; such a display matches nothing in the set
        // and is listed for closing.
        const dm::CDisplay* display = parsed.m_kind ? set.FindDisplay(parsed.m_title, parsed.m_kind) : nullptr;
        if (parsed.m_setName != set.m_name || !display || !display->m_active)
            states.Put(entry->m_id, InactiveStateDsp());
    }
    for (const auto& [key, display] : set.Displays())
    {
        if (!display.m_active || !display.m_available)
            continue;
        const CString id = dm::FormatDisplayId(set.m_name, display.m_kind, display.m_title);
        // Standalone displays do not count as running here, so one with the same id does not keep
        // the set from starting its own.
        const bool running = std::any_of(m_running.begin(), m_running.end(),
                                         [&](const auto& entry) { return !entry->m_standalone && entry->m_id == id; });
        if (!running)
            states.Put(id, dm::CDspLayOut(dm::CDspLayOut::kActiveValid | dm::CDspLayOut::kShowStateValid, true,
                                          display.m_showState));
    }
    for (const auto& entry : m_running)
    {
        if (entry->m_standalone)
            continue;
        const dm::CDspIdString parsed(entry->m_id);
        const dm::CDisplay* display = parsed.m_kind ? set.FindDisplay(parsed.m_title, parsed.m_kind) : nullptr;
        // Compared with the placement last read by ReadWindowPlacements, not with the window
        // itself. A display that passes this test was not listed for closing by the first loop.
        if (display && display->m_active && parsed.m_setName == set.m_name &&
            display->m_showState != static_cast<int>(entry->m_placement.showCmd))
            states.Put(dm::FormatDisplayId(parsed.m_setName, parsed.m_kind, parsed.m_title),
                       dm::CDspLayOut(dm::CDspLayOut::kShowStateValid, false, display->m_showState));
    }
    return !states.empty();
}

// Closes before it starts, and sets show states last. The set must be the one the states were
// computed from, as title, kind and target placement are looked up in it.
void dmWorker::ApplyDisplayChanges(const dm::CSet& set, const dm::CDspLayOutMap& states)
{
    for (const auto& [id, state] : states)
    {
        if (!(state.m_flags & dm::CDspLayOut::kActiveValid) || state.m_active)
            continue;
        for (auto& entry : m_running)
            if (entry->m_id == id)
            {
                // Only asks the program to exit. The record stays in m_running until
                // ReapClosedDisplays sees the process close.
                ControlDisplay(entry->m_process.get(), CMD_EXIT, 0);
                break;
            }
    }
    for (const auto& [id, state] : states)
    {
        if (!(state.m_flags & dm::CDspLayOut::kActiveValid) || !state.m_active)
            continue;
        const dm::CDspIdString parsed{CString(id)};
        if (!parsed.IsUsable())
            continue;
        const dm::CDisplay* display = set.FindDisplay(parsed.m_title, parsed.m_kind);
        if (!display)
            continue;
        auto record = std::make_unique<sDspEntry>();
        record->m_id = CString(id);
        record->m_name = GetDisplayKindProgram(parsed.m_kind, false);
        record->m_executableName = GetDisplayKindProgram(parsed.m_kind, true);
        // Only the title handed to the program is cut; the id keeps the full title, so later
        // comparisons still match.
        record->m_title = parsed.m_title.Left(sDspEntry::kMaxTitle);
        record->m_kind = display->m_kind;
        record->m_anchorRight = display->m_anchorRight ? TRUE : FALSE;
        record->m_targetRect = display->m_rcNormal;
        record->m_targetShowState = display->m_showState;
        if (IsZeroRectDsp(record->m_targetRect))
            record->m_placementApplied = TRUE; // left where its program puts it
        else
            record->m_targetRect = dm::FitDisplayRectToMonitor(record->m_targetRect);
        StartDisplay(std::move(record));
    }
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    for (const auto& [id, state] : states)
    {
        if (!(state.m_flags & dm::CDspLayOut::kShowStateValid))
            continue;
        for (auto& entry : m_running)
        {
            if (entry->m_id != id)
                continue;
            const Rux::WindowHandle window = DisplayWindow(*entry);
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            // A display started just above may have no window yet. It gets its show state from
            // ReadWindowPlacements later, unless its placement is already marked as applied.
            if (window && finder.GetPlacement(window, placement) &&
                static_cast<int>(placement.showCmd) != state.m_showState)
            {
                placement.showCmd = static_cast<UINT>(state.m_showState);
                finder.SetPlacement(window, placement);
            }
            break;
        }
    }
}

void dmWorker::DMUpdate()
{
    const Rux::platform::IClockService& clock = Rux::platform::GetClockService();
    const int64_t ticks = clock.PerformanceCounter();
    const int64_t frequency = std::max<int64_t>(clock.PerformanceFrequency(), 1);
    // Limits the work to five passes a second: with a frequency of 1,000,000, a call less than
    // 200,000 ticks after the last pass returns at once. The first call always goes through.
    if (m_updatedOnce && (ticks - m_lastUpdateTicks) * 5 < frequency)
        return;
    m_updatedOnce = true;
    m_lastUpdateTicks = ticks;

    dm::CDspLayOutMap states;
    // Processes and windows are queried before the document is locked, so slow ones do not hold up
    // its other users.
    ReapClosedDisplays(states, 0);
    ReadWindowPlacements(states);

    if (!LockDocument(kUpdateCaller, __LINE__, true))
        return;
    dm::CSet& active = GetActiveDisplaySet();
    if (!states.empty() && active.MergeWindowStates(states, true))
    {
        // Window changes merged into the set count as a change. This pass ends here, and the next
        // one finds the new count and compares the set with the running displays.
        ++active.m_changeCount;
        UnlockDocument(kUpdateCaller, __LINE__, true);
        return;
    }
    // An idle pass copies nothing: the set is copied only when it moved.
    if (active.m_changeCount == m_lastAppliedChange)
    {
        UnlockDocument(kUpdateCaller, __LINE__, true);
        return;
    }
    const dm::CSet copy = active;
    UnlockDocument(kUpdateCaller, __LINE__, true);
    {
        dm::CDspLayOutMap changes;
        if (ComputeDisplayChanges(changes, copy))
            ApplyDisplayChanges(copy, changes);
        // Takes the copy's count, not the active set's: a change made while the displays were
        // being started leaves the two different and is handled on the next pass.
        m_lastAppliedChange = copy.m_changeCount;
    }
}

void dmWorker::DMRestoreSet(const dm::CAvailableDisplays& catalogue, const CString& displaysFolder)
{
    if (!LockDocument(kRestoreCaller, __LINE__, true))
        return;
    const CString name = GetActiveDisplaySet().m_name;
    if (!HasDisplaySetBackup(displaysFolder, name))
    {
        UnlockDocument(kRestoreCaller, __LINE__, true);
        return;
    }
    dm::CDspLayOutMap changes;
    // With every display inactive, the comparison below yields nothing but closings.
    GetActiveDisplaySet().SetAllDisplaysActive(false);
    ComputeDisplayChanges(changes, GetActiveDisplaySet());
    dm::CSet copy = GetActiveDisplaySet();
    UnlockDocument(kRestoreCaller, __LINE__, true);

    if (!changes.empty())
    {
        ApplyDisplayChanges(copy, changes);
        dm::CDspLayOutMap reaped;
        // Gives the programs time to close before their files are replaced, as one still running
        // could write its settings over the restored ones. The reaped states are dropped because
        // the set is loaded anew below.
        ReapClosedDisplays(reaped, 2000);
    }
    CString folder = displaysFolder;
    folder.TrimRight("/\\");
    RestoreDisplaySet(folder, name);

    if (!LockDocument(kRestoreCaller, __LINE__, true))
        return;
    dm::CSet& active = GetActiveDisplaySet();
    active.Load(folder + "/" + name);
    active.MarkAvailable(catalogue);
    active.SetOpen(true, false);
    // Makes the next DMUpdate compare once more, which picks up displays that still differ from
    // the restored set.
    ++active.m_changeCount;
    ComputeDisplayChanges(changes, active);
    copy = active;
    UnlockDocument(kRestoreCaller, __LINE__, true);
    if (!changes.empty())
        ApplyDisplayChanges(copy, changes);
}

// Takes over the record in every case: on success it ends up in m_running, on false it is
// destroyed. A display of a set is refused when its id is already running; standalone ones may be
// started again.
bool dmWorker::StartDisplayProcess(std::unique_ptr<sDspEntry> record, const dm::DisplayStartContext& context)
{
    if (!record)
        return false;
    if (!record->m_standalone && FindRunningDisplay(*record))
        return false;
    const dm::CDspIdString parsed(record->m_id);
    const CString executable = ExecutablePathDsp(context.programFolder, record->m_executableName);
    // The program is taken literally up to its closing quote; every other
    // argument is quoted so that it comes back exactly as it stands.
    if (executable.Find('"') >= 0)
        return false;
    CString commandLine = "\"" + executable + "\" " + CString(Rux::QuoteArgument(record->m_title.str()));
    // An id that names no set display gets no folder argument, and its window stays where the
    // program puts it. Otherwise the command line is program, title and set folder, in that order.
    if (!parsed.IsUsable())
    {
        record->m_placementApplied = TRUE;
    }
    else
    {
        // The set part becomes a folder: one plain name below the displays
        // folder, never a way out of it.
        if (!dm::IsPlainNameComponent(parsed.m_setName))
            return false;
        CString displays = context.displaysFolder;
        displays.TrimRight("/\\");
        const CString setFolder = displays + "/" + parsed.m_setName;
        if (!IsDirectory(setFolder) && !CreateFolderPath(setFolder))
            return false;
        commandLine += " " + CString(Rux::QuoteArgument(setFolder.str()));
    }
    // Counted before the start, so a failed start uses up its number and no two processes share
    // one. Without a counter the number is 0.
    const int counter = context.counter ? (*context.counter)++ : 0;
    std::unique_ptr<CChildProcess> process;
    try
    {
        process = std::make_unique<CChildProcess>(commandLine, context.parentProcessId, counter, 0);
    }
    catch (const std::exception&)
    {
        return false;
    }
    if (!process->m_bStarted)
        return false;
    // The settings must be in the buffer before CMD_INIT is sent, as that command tells the
    // display to begin with them.
    if (process->GetSettingsBuffer())
    {
        if (context.writeSettings)
            context.writeSettings(*process);
        ControlDisplay(process.get(), CMD_INIT, context.initTimeout);
    }
    if (context.registerProcess)
        context.registerProcess(*process);
    // The process goes into the record first, because AddRunningDisplay reads the process id from
    // there.
    record->m_process = std::move(process);
    AddRunningDisplay(std::move(record));
    return true;
}
