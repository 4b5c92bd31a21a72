/*
 * Starts a module process and exchanges commands with it through a shared settings buffer, a set
 * of named events and a small shared answer record, whose names share one prefix. Controller and
 * module use the same class, and m_parent decides which side may set or wait for an event. The
 * controller numbers and stores a command with SendCommand, then wakes the module with
 * SignalNewSettings; the module takes it with ReadCommand and echoes the number when it sets
 * EVT_SETTINGS_READ. A second class watches a process handle on its own thread and keeps a running
 * flag under a mutex.
 */
#include "libraries/ipc/ChildProcess.h"

#include "libraries/ipc/IpcBufferLock.h"
#include "platform/win32/Job.h"
#include "platform/win32/NamedEvent.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sched.h>
#include <stdexcept>

namespace
{

// Indexed by the event number, so the order must match the EVT_ constants and the table in
// EventName. Both processes build their event names from it.
const char* const kEventSuffixes[CChildProcess::kEventCount] = {
    "_UPDATE_READY", "_TRIGGER_DSP", "_NEW_SETTINGS", "_SETTINGS_READ", "_CLOSE", "_FIX_READY",
};

} // namespace

namespace Rux
{

// Number of distinct texts of a given width: 10^width decimal ones plus 26 * 36^(width-1) that
// start with a letter. Width 4 gives 10000 + 1213056 = 1223056. A width of zero or less gives 0.
uint64_t ShortNumberLimit(int width)
{
    uint64_t decimal = 1, letters = 26;
    for (int i = 0; i < width; ++i)
        decimal *= 10;
    for (int i = 1; i < width; ++i)
        letters *= 36;
    return width > 0 ? decimal + letters : 0;
}

// Fixed-width text of a number, decimal while it fits and led by a letter beyond that. At width 4,
// 42 gives 0042, 9999 gives 9999, 10000 gives A000 and 10036 gives A010.
std::string ShortNumberText(uint64_t value, int width)
{
    // Must precede the modulo, since a limit of 0 would divide by zero. At width 12 the limit
    // still fits 64 bits; at 13 it would overflow.
    if (width <= 0 || width > 12)
        throw std::invalid_argument("ShortNumberText: width out of range");
    // Values past the limit start again: at width 4, 1223056 gives 0000.
    value %= ShortNumberLimit(width);
    uint64_t decimal = 1;
    for (int i = 0; i < width; ++i)
        decimal *= 10;
    std::string text(static_cast<size_t>(width), '0');
    if (value < decimal)
    {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
        return text;
    }
    // The leading letter keeps these apart from every decimal text.
    value -= decimal;
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = width - 1; i >= 1; --i, value /= 36)
        text[static_cast<size_t>(i)] = digits[value % 36];
    // The modulo above leaves 0 to 25 here, so the result is a letter from A to Z; 1223055 at
    // width 4 ends at ZZZZ.
    text[0] = static_cast<char>('A' + value);
    return text;
}

} // namespace Rux

// Joins the parent's process id in hexadecimal and the counter: id 4660 with counter 7 gives
// 00001234_0007. Names for one parent repeat after 1223056 counters.
CString CChildProcess::MakePrefix(DWORD parentProcessId, int counter)
{
    CString prefix;
    prefix.Format("%08X_%s", static_cast<unsigned>(parentProcessId),
                  Rux::ShortNumberText(static_cast<uint32_t>(counter), 4).c_str());
    return prefix;
}

// The shared objects and the command block are made before the process starts, so the module finds
// them under its prefix. A failed start does not throw; it shows in m_bStarted.
CChildProcess::CChildProcess(const CString& commandLine, DWORD parentProcessId, int counter, WORD showWindow)
    : m_parent(true), m_commandLine(commandLine), m_prefix(MakePrefix(parentProcessId, counter))
{
    OpenObjects();
    CreateCommandBlock();
    m_bStarted = StartProcess(parentProcessId, showWindow);
}

CChildProcess::CChildProcess(const std::vector<std::string>& argv, std::vector<std::string> environment,
                             DWORD parentProcessId, int counter, WORD showWindow)
    : m_parent(true), m_prefix(MakePrefix(parentProcessId, counter))
{
    (void)showWindow;
    // The quoted line is only kept in m_commandLine. The process is started from argv itself, so
    // the arguments are not split again.
    std::string line;
    for (const std::string& a : argv)
        line += (line.empty() ? "" : " ") + Rux::QuoteArgument(a);
    m_commandLine = line.c_str();
    OpenObjects();
    CreateCommandBlock();
    m_bStarted = SpawnArgv(parentProcessId, argv, std::move(environment));
}

// Adds block 0 only to a buffer that has none. If the lock is not obtained the block is not added,
// and SendCommand returns false while the buffer has no block.
void CChildProcess::CreateCommandBlock()
{
    // The command record exists before the first command.
    CIpcBufferLock lock(*m_settings);
    if (lock.Holds() && m_settings->GetBuffer().GetBlockCount() == 0)
        m_settings->GetBuffer().AddBlock(kCommandBlockType, kCommandRecordSize, kCommandRecordSize);
}

// The module's side: opens the same objects by prefix and starts nothing. It counts as started
// because it is the running process.
CChildProcess::CChildProcess(const CString& prefix) : m_parent(false), m_prefix(prefix)
{
    OpenObjects();
    m_bStarted = true;
}

CChildProcess::~CChildProcess() = default;

// Both sides run this with the same prefix and so reach the same objects.
void CChildProcess::OpenObjects()
{
    m_settings = std::make_unique<CIpcBuffer>(m_prefix + "_SETTINGS", m_parent ? 1 : 0);
    for (int i = 0; i < kEventCount; ++i)
        m_events[i] = std::make_unique<CIpcEvent>(m_prefix + kEventSuffixes[i]);
    m_answer = Rux::Win32::SharedFile::OpenOrCreate("map", std::string(m_prefix.GetString()) + "_ANSWER",
                                                    sizeof(sModuleAnswer));
}

bool CChildProcess::StartProcess(DWORD parentProcessId, WORD showWindow)
{
    // There is no window to show or hide: module output goes where the
    // controller's goes.
    (void)showWindow;
    return SpawnArgv(parentProcessId, Rux::SplitCommandLine(m_commandLine.GetString(), true),
                     Rux::CurrentEnvironment());
}

bool CChildProcess::SpawnArgv(DWORD parentProcessId, const std::vector<std::string>& argv,
                              std::vector<std::string> environment)
{
    // Opened only to check that the parent process exists; the result is dropped at once.
    if (!Rux::Process::Open(static_cast<pid_t>(parentProcessId)).Valid())
        return false;
    if (argv.empty() || argv[0].empty())
        return false;
    Rux::SpawnOptions options;
    // The first argument names the program and the remaining ones become its arguments, hence the
    // check for an empty list before this.
    options.program = argv[0];
    options.args.assign(argv.begin() + 1, argv.end());
    // "Prefix" goes into the module's environment only; the controller's own
    // stays as it is, so several modules can be started from several threads.
    Rux::SetEnvironmentEntry(environment, "Prefix", m_prefix.GetString());
    options.environment = std::move(environment);
    options.stdin_fd = Rux::kNullStream;
    // In its own group the module does not receive signals that a terminal sends to the
    // controller's group.
    options.new_process_group = true;
    // Modules end with their controller, however it ends.
    options.job = Rux::ProcessJob::Current();

    m_process = Rux::Process::Spawn(options);
    if (!m_process.Valid())
        return false;
    // Built on the descriptor that m_process holds, without taking it over, unlike the object made
    // in OpenProcessHandle.
    m_processHandle = std::make_unique<Rux::Win32::FdWaitObject>(m_process.Fd(), false);
    return true;
}

// The controller may set EVT_NEW_SETTINGS and nothing else; the module may set the other events.
// An index out of range is refused.
bool CChildProcess::MaySet(int index) const
{
    if (index < 0 || index >= kEventCount)
        return false;
    return (index == EVT_NEW_SETTINGS) == m_parent;
}

// The opposite of MaySet for a valid index: the side that does not set an event is the one that
// waits for it and resets it.
bool CChildProcess::MayWait(int index) const
{
    if (index < 0 || index >= kEventCount)
        return false;
    return (index == EVT_NEW_SETTINGS) != m_parent;
}

BOOL CChildProcess::SetEvent(int index)
{
    if (!MaySet(index))
        return FALSE;
    // MaySet lets only the module get here, so m_sequence is the number taken by its last
    // successful ReadCommand. Answering before reading would echo an older number.
    if (index == EVT_SETTINGS_READ && m_answer)
    {
        // The echo is stored before the event is set, so that the controller
        // finds it as soon as it wakes.
        static_cast<sModuleAnswer*>(m_answer->data())->sequence.store(m_sequence, std::memory_order_release);
    }
    const BOOL result = Rux::Win32::SetEvent(m_events[index]->GetHandle());
    // Offers the processor to a process that the event may have woken; the result was saved
    // beforehand.
    sched_yield();
    return result;
}

BOOL CChildProcess::ResetEvent(int index)
{
    if (!MayWait(index))
        return FALSE;
    return Rux::Win32::ResetEvent(m_events[index]->GetHandle());
}

HANDLE CChildProcess::GetEventHandle(int index)
{
    if (!MayWait(index))
        return nullptr;
    return m_events[index]->GetHandle();
}

// The return value tells whether this side may wait, not whether the event came; that is in
// result, which stays untouched on FALSE. An index out of range throws, whereas SetEvent and
// ResetEvent return FALSE.
BOOL CChildProcess::WaitEvent(int index, DWORD timeout, DWORD* result)
{
    if (index < 0 || index >= kEventCount)
        throw std::invalid_argument("CChildProcess::WaitEvent: event index out of range");
    if (!MayWait(index))
        return FALSE;
    const DWORD r = Rux::Win32::WaitForSingleObject(m_events[index]->GetHandle(), timeout);
    if (result)
        *result = r;
    return TRUE;
}

bool CChildProcess::IsEventSet(int index, DWORD timeout)
{
    DWORD result = WAIT_FAILED;
    return WaitEvent(index, timeout, &result) && result == WAIT_OBJECT_0;
}

bool CChildProcess::SendCommand(int code)
{
    // Numbered before the lock: a command that could not be written leaves
    // the module answering an older number, and the wait times out.
    if (++m_sequence == 0)
        m_sequence = 1;
    if (!m_parent)
        return false;
    // Stays false on each early return below, and turns true once the record is stored.
    m_lastWritten = false;
    CIpcBufferLock lock(*m_settings);
    if (!lock.Holds())
        return false;
    Rux::MultiIPCBuffer& buffer = m_settings->GetBuffer();
    if (buffer.GetBlockCount() == 0 || buffer.GetRecordSize(0) != kCommandRecordSize || buffer.GetCapacity(0) < 1)
        return false;
    sModuleCommandRecord record{};
    record.code = code;
    record.sequence = m_sequence;
    // There is one command slot, so a new command replaces an unread one. The module is not woken
    // here; SignalNewSettings does that.
    std::memcpy(buffer.GetRecordData(0, 0), &record, sizeof record);
    buffer.SetRecordCount(0, 1);
    m_lastWritten = true;
    return true;
}

// Takes the lock and gives it back, so true describes that moment only and reserves nothing for
// the caller.
bool CChildProcess::CommandBufferFree(DWORD ms)
{
    if (!m_parent || !m_settings || !m_settings->LockWithin(ms))
        return false;
    m_settings->Unlock();
    return true;
}

// Fetches the current command and remembers its number for the echo. On CMD_UNDEFINED the
// remembered number stays as it was.
int CChildProcess::ReadCommand()
{
    CIpcBufferLock lock(*m_settings);
    if (!lock.Holds())
        return CMD_UNDEFINED;
    const Rux::MultiIPCBuffer& buffer = m_settings->GetBuffer();
    // The block comes from another process: take it only when it has the
    // command record's shape.
    if (buffer.GetBlockCount() == 0 || buffer.GetBlockType(0) != kCommandBlockType ||
        buffer.GetRecordSize(0) < sizeof(int32_t) * 2 || buffer.GetCapacity(0) < 1)
        return CMD_UNDEFINED;
    sModuleCommandRecord record{};
    // Copies no more than both sides hold: a longer record is cut, and a shorter one, at least 8
    // bytes, leaves the rest of the local record zero.
    const size_t n = std::min<size_t>(buffer.GetRecordSize(0), sizeof record);
    std::memcpy(&record, buffer.GetRecordData(0, 0), n);
    m_sequence = record.sequence;
    return record.code;
}

// The acquire pairs with the release in SetEvent, so a reader that sees a number also sees what
// the module wrote before storing it.
uint32_t CChildProcess::LoadAnswer() const
{
    return static_cast<sModuleAnswer*>(m_answer->data())->sequence.load(std::memory_order_acquire);
}

// Written by the module and read by the controller through GetStorageError. A call on the
// controller's side does nothing.
void CChildProcess::SetStorageError(int error)
{
    if (!m_parent && m_answer)
        static_cast<sModuleAnswer*>(m_answer->data())->storageError.store(uint32_t(error), std::memory_order_release);
}

int CChildProcess::GetStorageError() const
{
    if (!m_parent || !m_answer)
        return 0;
    return int(static_cast<sModuleAnswer*>(m_answer->data())->storageError.load(std::memory_order_acquire));
}

bool CChildProcess::AnswerOrEnd(DWORD timeout)
{
    // A module that has ended never answers: its wait ends with it, so that
    // a close does not wait out a time-out for each tool that already
    // finished. The answer is looked at first, so one given just before the
    // end still counts.
    const HANDLE answer = GetEventHandle(EVT_SETTINGS_READ);
    const HANDLE process = GetProcessHandle();
    if (!answer || !process)
        return IsEventSet(EVT_SETTINGS_READ, timeout);
    const HANDLE handles[2] = {answer, process};
    // The answer comes first in the array, so WAIT_OBJECT_0 stands for it. The end of the process
    // gives the next value and counts as false, as does a time-out.
    return Rux::Win32::WaitForMultipleObjects(2, handles, FALSE, timeout) == WAIT_OBJECT_0;
}

// Wakes the module and waits for the answer to the last command sent, so SendCommand comes first.
// On the module's side nothing is signalled, and only a zero time-out reports success.
bool CChildProcess::SignalNewSettings(DWORD timeout)
{
    if (!m_parent)
        return timeout == 0;
    // Clears an answer left over from an earlier command before the module is woken; afterwards
    // the reset could wipe out the new one.
    ResetEvent(EVT_SETTINGS_READ);
    SetEvent(EVT_NEW_SETTINGS);
    // Fixed once for the whole loop, so late answers to older commands do not extend the total
    // wait. INFINITE bypasses it below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    for (;;)
    {
        DWORD wait = timeout;
        if (timeout != INFINITE)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
        }
        if (!AnswerOrEnd(wait))
            return false;
        // A module that has never echoed a number (0) answers every command.
        const uint32_t answer = LoadAnswer();
        ResetEvent(EVT_SETTINGS_READ);
        if (answer == m_sequence || answer == 0)
            return true;
        // A late answer to an earlier command. The module may have answered
        // this one between the load and the reset: look again.
        if (LoadAnswer() == m_sequence)
            return true;
    }
}

// Does not block. The echoed number decides if there is one; a module that never echoed is judged
// by the state of its event.
bool CChildProcess::HasAnsweredLastCommand()
{
    if (!m_parent)
        return false;
    const uint32_t answer = LoadAnswer();
    if (answer != 0)
        return answer == m_sequence;
    return IsEventSet(EVT_SETTINGS_READ, 0);
}

BOOL CChildProcess::Terminate()
{
    if (!m_parent || !m_process.Valid())
        return FALSE;
    return m_process.Terminate(kTerminatedExitCode) ? TRUE : FALSE;
}

DWORD CChildProcess::GetProcessId() const
{
    return m_parent && m_process.Valid() ? static_cast<DWORD>(m_process.Pid()) : 0;
}

// The handle still belongs to this object and ends with it, so the caller must not close it. It is
// null on the module's side or when no process was started.
HANDLE CChildProcess::GetProcessHandle() const
{
    return m_parent ? m_processHandle.get() : nullptr;
}

// Returns a new wait object with its own descriptor, which the caller has to close. This is the
// kind that CModuleThread::Start needs, because Stop closes the handle it was given.
HANDLE CChildProcess::OpenProcessHandle() const
{
    if (!m_parent || !m_process.Valid())
        return nullptr;
    Rux::Process p = Rux::Process::Open(m_process.Pid());
    if (!p.Valid())
        return nullptr;
    return new Rux::Win32::FdWaitObject(p.Release(), true);
}

// Returns the first visible window of the process in the finder's order, or 0 if there is none
// yet.
Rux::WindowHandle CChildProcess::FindMainWindow() const
{
    if (!m_parent || !m_process.Valid())
        return 0;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    for (Rux::WindowHandle w : finder.WindowsOfProcess(m_process.Pid()))
        if (finder.IsWindow(w) && finder.IsWindowVisible(w))
            return w;
    return 0;
}

const char* CChildProcess::CommandName(int code)
{
    // Indexed by command code, so a new code needs its name at the same position, and the upper
    // bound below must move with it.
    static const char* const names[] = {
        "CMD_INIT",   "CMD_PLAY",       "CMD_TRIGGER", "CMD_RESET",      "CMD_SETTINGS",
        "CMD_STOP",   "CMD_PAUSE",      "CMD_EXIT",    "CMD_RES_UPDATE", "CMD_RAW_UPDATE",
        "CMD_RECORD", "CMD_FIX_UPDATE", "CMD_SPLIT",   "CMD_HEARTBEAT",  "CMD_DEVICE_SETTINGS",
    };
    if (code == CMD_UNDEFINED)
        return "CMD_UNDEFINED";
    if (code >= 0 && code <= CMD_DEVICE_SETTINGS)
        return names[code];
    return "CMD unknown";
}

const char* CChildProcess::EventName(int index)
{
    static const char* const names[] = {
        "EVT_UPDATE_READY", "EVT_TRIGGER_DSP", "EVT_NEW_SETTINGS", "EVT_SETTINGS_READ", "EVT_CLOSE", "EVT_FIX_READY",
    };
    if (index >= 0 && index < kEventCount)
        return names[index];
    return "EVT unknown";
}

// ---------------------------------------------------------------------------

CModuleThread::CModuleThread() = default;

CModuleThread::~CModuleThread()
{
    // The owner calls Stop first; a watcher still there is ended here rather
    // than left running on freed members.
    if (m_thread.joinable())
        Stop();
}

// Takes over the handle and watches it until the process ends or Stop is called. A null handle or
// one without a descriptor is ignored and stays with the caller.
void CModuleThread::Start(HANDLE process)
{
    if (!process || process->WaitFd() < 0)
        return;
    // A watcher whose process has ended is still joinable, so a restart goes through Stop, which
    // also closes the earlier handle.
    if (m_thread.joinable())
        Stop();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_process = process;
        // Set before the thread exists; set later, it could overwrite the false from a process
        // that ended at once.
        m_running = true;
    }
    m_stop = std::make_unique<Rux::Win32::NamedEvent>("", true, false);
    // The thread gets its own copies of both pointers, so it does not read m_process or m_stop
    // while other threads change them.
    m_thread = std::thread([this, p = process, s = static_cast<HANDLE>(m_stop.get())] {
        HANDLE h[2] = {p, s};
        const DWORD r = Rux::Win32::WaitForMultipleObjects(2, h, FALSE, INFINITE);
        // Index 0 is the process. Waking through the stop event changes nothing here; Stop and
        // Reset clear the flag themselves.
        if (r == WAIT_OBJECT_0)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_running = false;
        }
    });
}

void CModuleThread::Stop()
{
    // The watcher is woken through its stop event instead of being killed.
    if (m_stop)
        m_stop->Set();
    // Joined before the mutex is taken, since the watcher may need it to finish, and before the
    // handles are released, since it waits on them.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    Rux::Win32::CloseHandle(m_process);
    m_process = nullptr;
    m_running = false;
    m_stop.reset();
}

bool CModuleThread::IsRunning()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Without a process the answer is false, whatever SetRunning stored.
    if (!m_process)
        return false;
    return m_running;
}

// Changes the flag alone; the watcher goes on and clears it again when the process ends.
void CModuleThread::SetRunning(bool running)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = running;
}

void CModuleThread::Reset()
{
    // The watcher still refers to this object: wake it and wait for it, but
    // close nothing.
    if (m_stop)
        m_stop->Set();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    // Forgets the handle without closing it, which is the difference from Stop: closing it is now
    // up to the caller.
    m_process = nullptr;
    m_running = false;
    m_stop.reset();
}
