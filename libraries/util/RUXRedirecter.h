#pragma once
// Runs a console program with its standard output and error piped back to a
// window as messages: REDIRECTER_OUTPUT for each chunk read, then one
// REDIRECTER_END with the exit code after the last chunk.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/Process.h"
#include "platform/win32/Types.h"

// wParam = number of bytes; lParam = const char* to the bytes plus a zero, valid
// only during the call.
inline constexpr UINT REDIRECTER_OUTPUT = 0x2401;
// wParam = 0; lParam = the exit code.
inline constexpr UINT REDIRECTER_END = 0x2402;

// The receiver of the redirecter's messages; called synchronously on the
// redirecter's threads.
class IRedirecterWindow
{
public:
    virtual ~IRedirecterWindow() = default;
    virtual void SendMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

class CRUXRedirecter
{
public:
    CRUXRedirecter();
    // Ends a process still running, stops and joins the threads.
    virtual ~CRUXRedirecter();
    CRUXRedirecter(const CRUXRedirecter&) = delete;
    CRUXRedirecter& operator=(const CRUXRedirecter&) = delete;

    BOOL SetApplication(const std::string& path);
    // The whole command line, split into arguments by the command-line rules; its
    // first argument is the program's argv[0] (the application when empty).
    BOOL SetCommandLine(const std::string& command_line);
    BOOL SetWorkingDirectory(const std::string& path);
    BOOL CreatePipes();
    BOOL Start(IRedirecterWindow* window);
    // Starts over pipes made by CreatePipes, without threads: the caller reads
    // GetOutputReadHandle and writes GetInputWriteHandle.
    BOOL Run();
    BOOL Terminate();
    BOOL Close();

    bool IsFinished() const { return finished_; }
    const std::string& GetApplication() const { return application_; }
    const std::string& GetCommandLine() const { return command_line_; }
    const std::string& GetWorkingDirectory() const { return working_folder_; }
    int GetOutputReadHandle() const { return output_read_; }
    int GetInputWriteHandle() const { return input_write_; }
    pid_t GetProcessId() const;
    // Waits for the started process (Run without threads); its exit code or -1.
    int WaitForExit(int timeout_ms);

private:
    bool StartProcess();
    void ReaderMain();
    void WaiterMain();
    void StopThreads();
    BOOL ClosePipes();

    std::atomic<bool> finished_{false};
    std::string application_;
    std::string command_line_;
    std::string working_folder_;
    int input_read_ = -1;
    int input_write_ = -1;
    int output_read_ = -1;
    int output_write_ = -1;
    std::thread reader_;
    std::thread waiter_;
    IRedirecterWindow* window_ = nullptr;
    Rux::Process process_;
    int stop_event_ = -1;  // eventfd: Close / destructor stop both threads
    int ended_event_ = -1; // eventfd: the waiter saw the process end
    mutable std::mutex mutex_;
};
