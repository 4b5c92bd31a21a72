#pragma once
// The handshake between the controller and one real-time module process, seen
// from either side. The controller (parent) starts the module with a prefix in
// its environment; the module (child) finds the prefix and opens the same
// settings buffer and six events.
//
// Command record: record 1 of block 1 of the settings buffer, 40 bytes: the
// command code, then a sequence number that the module echoes with its answer
// (so that a late answer to an earlier command is never taken for the answer
// to the current one), then zeros.
//
// Answer object ("<prefix>_ANSWER", 8 bytes, sModuleAnswer): the sequence
// number the module answers, and the state of the files the module writes
// for the recording, so that the controller hears at once when a module can no
// longer write them (a full disk) and when it can again.
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/mfc/CString.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"
#include "platform/win32/Types.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum eModuleCommand : int
{
    CMD_UNDEFINED = -1,
    CMD_INIT = 0,
    CMD_PLAY = 1,
    CMD_TRIGGER = 2,
    CMD_RESET = 3,
    CMD_SETTINGS = 4,
    CMD_STOP = 5,
    CMD_PAUSE = 6,
    CMD_EXIT = 7,
    CMD_RES_UPDATE = 8,
    CMD_RAW_UPDATE = 9,
    CMD_RECORD = 10,
    CMD_FIX_UPDATE = 11,
    CMD_SPLIT = 12,
    CMD_HEARTBEAT = 13,
    CMD_DEVICE_SETTINGS = 14,
};

// Indexes of the six events.
enum eModuleEvent : int
{
    EVT_UPDATE_READY = 0,
    EVT_TRIGGER_DSP = 1,
    EVT_NEW_SETTINGS = 2,
    EVT_SETTINGS_READ = 3,
    EVT_CLOSE = 4,
    EVT_FIX_READY = 5,
};

struct sModuleCommandRecord
{
    int32_t code;
    uint32_t sequence; // 0: sent by a controller that does not number its commands
    uint8_t zero[32];
};
static_assert(sizeof(sModuleCommandRecord) == 40);
static_assert(offsetof(sModuleCommandRecord, sequence) == 4);

// The answer object's layout. storageError is 0 while everything the module
// has to write is written, else the errno of the write that failed; the
// module clears it when a later write succeeds.
struct sModuleAnswer
{
    std::atomic<uint32_t> sequence;
    std::atomic<uint32_t> storageError;
};
static_assert(sizeof(sModuleAnswer) == 8);
static_assert(offsetof(sModuleAnswer, storageError) == 4);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

namespace Rux
{
// A number written into a fixed width of a kernel-object name that other
// modules read back cut to 13 characters (the 14-byte name records): decimal
// with leading zeros while it fits, then an upper-case letter followed by
// base-36 digits, so that no two values below kShortNumberLimit(width) give
// the same text and the text never grows past the width. Values at or above
// the limit wrap round (by then the owners of the small numbers are gone).
std::string ShortNumberText(uint64_t value, int width);
uint64_t ShortNumberLimit(int width);
} // namespace Rux

class CChildProcess
{
public:
    static constexpr int kEventCount = 6;
    static constexpr int kCommandBlockType = 1;
    static constexpr int kCommandRecordSize = 40;
    // Exit code a terminated module reads as (the code of a process killed
    // by SIGKILL), so that it is never taken for a clean exit.
    static constexpr uint32_t kTerminatedExitCode = 137;

    // Controller's side: builds the prefix (see MakePrefix), the settings buffer
    // and the events, then starts the module from the command line (split
    // into an argument vector, never run through a shell) with "Prefix" in
    // its own environment. Throws what the settings buffer throws.
    CChildProcess(const CString& commandLine, DWORD parentProcessId, int counter, WORD showWindow);
    // Controller's side with the program and its arguments as a vector
    // (argv[0] is the program's path, never searched for) and the module's
    // whole environment given by the caller; "Prefix" is set in it.
    CChildProcess(const std::vector<std::string>& argv, std::vector<std::string> environment, DWORD parentProcessId,
                  int counter, WORD showWindow);
    // Module's side: opens the settings buffer as reader and the six events.
    explicit CChildProcess(const CString& prefix);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // "%08X_" and the counter in four characters (ShortNumberText): always
    // 13 characters, unique for every counter below ShortNumberLimit(4).
    static CString MakePrefix(DWORD parentProcessId, int counter);

    // Event operations, allowed only to the side the handshake gives them
    // (0 or null otherwise).
    BOOL SetEvent(int index);
    BOOL ResetEvent(int index);
    HANDLE GetEventHandle(int index);
    // Throws std::invalid_argument for an index outside 0..5.
    BOOL WaitEvent(int index, DWORD timeout, DWORD* result);
    bool IsEventSet(int index, DWORD timeout);

    // Controller: writes the command record under the exclusive lock; nothing
    // is written when the lock fails. False when the command was not written
    // (no controller side, the lock failed, or the buffer holds no command
    // block).
    bool SendCommand(int code);
    // Controller: whether the last SendCommand wrote its record (true before
    // the first). A command that was not written must not be signalled: the
    // module would take the record it finds, the command before, once more.
    bool LastCommandWritten() const { return m_lastWritten; }
    // Controller: whether the command buffer could be locked within `ms` (and
    // was let go again): a command sent now would be written.
    bool CommandBufferFree(DWORD ms);
    // Module: the command code of the record, CMD_UNDEFINED when the buffer
    // cannot be locked (no command yet) or holds no proper command record.
    int ReadCommand();
    // Controller: the handshake for the command just sent; true when the
    // module answered that command within the time-out. A module that has
    // ended is not waited for.
    bool SignalNewSettings(DWORD timeout);
    // Controller: whether the module has answered the command sent last, by
    // now (a late answer after SignalNewSettings gave up); a module that
    // does not number its answers counts when it set its answer event.
    bool HasAnsweredLastCommand();

    // Controller: ends the module (SIGKILL); its exit code then reads as
    // kTerminatedExitCode.
    BOOL Terminate();
    DWORD GetProcessId() const;
    // A waitable handle of the module's process (signalled when it ends),
    // owned by this object; null on the module's side or without a process.
    HANDLE GetProcessHandle() const;
    // A new handle of the module's process that the caller closes with
    // CloseHandle; null on the module's side.
    HANDLE OpenProcessHandle() const;
    // The first visible top-level window of the module; 0 when none.
    Rux::WindowHandle FindMainWindow() const;
    // The started process (controller's side), for its exit code.
    Rux::Process& GetProcess() { return m_process; }

    static const char* CommandName(int code);
    static const char* EventName(int index);

    bool IsParent() const { return m_parent; }
    const CString& GetPrefix() const { return m_prefix; }
    const CString& GetCommandLine() const { return m_commandLine; }
    CIpcBuffer* GetSettingsBuffer() { return m_settings.get(); }
    // Module: reports that its recording files cannot be written (the errno;
    // 0 when they are written again). Controller: the error reported, 0 when
    // none (or no module).
    void SetStorageError(int error);
    int GetStorageError() const;
    // Sequence number of the last command sent (controller) or read (module).
    uint32_t GetSequence() const { return m_sequence; }

    bool m_bStarted = false;

private:
    bool MaySet(int index) const;
    bool MayWait(int index) const;
    void OpenObjects();
    void CreateCommandBlock();
    bool StartProcess(DWORD parentProcessId, WORD showWindow);
    bool SpawnArgv(DWORD parentProcessId, const std::vector<std::string>& argv, std::vector<std::string> environment);
    uint32_t LoadAnswer() const;
    // Waits for the module's answer event; false at the time-out or once
    // the module's process has ended without it.
    bool AnswerOrEnd(DWORD timeout);

    bool m_parent = false;
    CString m_commandLine;
    CString m_prefix;
    std::unique_ptr<CIpcBuffer> m_settings;
    std::array<std::unique_ptr<CIpcEvent>, kEventCount> m_events;
    // The word in which the module echoes the sequence number it answers.
    std::unique_ptr<Rux::Win32::SharedFile> m_answer;
    uint32_t m_sequence = 0;
    bool m_lastWritten = true;
    Rux::Process m_process;
    std::unique_ptr<Rux::Win32::FdWaitObject> m_processHandle;
};

// What sends a started process a command of the module handshake and waits
// for its answer (the program's module chain); true when it answered in time.
class IProcessCommands
{
public:
    virtual bool ControlProcess(CChildProcess* process, int command, DWORD timeoutMs) = 0;

protected:
    ~IProcessCommands() = default;
};

// Watches a started tool program, so that a window can ask without blocking
// whether it still runs.
class CModuleThread
{
public:
    CModuleThread();
    ~CModuleThread();
    CModuleThread(const CModuleThread&) = delete;
    CModuleThread& operator=(const CModuleThread&) = delete;

    // Takes over the handle (closed by Stop); ignored for a null handle.
    void Start(HANDLE process);
    // Closes the handle, clears the flag and ends the watcher.
    void Stop();
    bool IsRunning();
    void SetRunning(bool running);
    // Forgets handle, flag and watcher without closing anything.
    void Reset();

private:
    std::mutex m_lock;
    HANDLE m_process = nullptr;
    bool m_running = false;
    std::unique_ptr<Rux::Win32::NamedEvent> m_stop;
    std::thread m_thread;
};
