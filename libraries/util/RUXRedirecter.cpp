#include "libraries/util/RUXRedirecter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace
{

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void Signal(int event_fd)
{
    if (event_fd < 0)
        return;
    uint64_t one = 1;
    (void)!write(event_fd, &one, sizeof one);
}

} // namespace

CRUXRedirecter::CRUXRedirecter() = default;

CRUXRedirecter::~CRUXRedirecter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (process_.Valid() && process_.IsRunning())
            process_.Terminate(0);
    }
    StopThreads();
    ClosePipes();
    CloseFd(stop_event_);
    CloseFd(ended_event_);
}

BOOL CRUXRedirecter::SetApplication(const std::string& path)
{
    struct stat info
    {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return FALSE;
    application_ = path;
    return TRUE;
}

BOOL CRUXRedirecter::SetCommandLine(const std::string& command_line)
{
    command_line_ = command_line;
    return TRUE;
}

BOOL CRUXRedirecter::SetWorkingDirectory(const std::string& path)
{
    struct stat info
    {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return FALSE;
    working_folder_ = path;
    return TRUE;
}

BOOL CRUXRedirecter::CreatePipes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return FALSE;
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
    {
        close(output[0]);
        close(output[1]);
        return FALSE;
    }
    CloseFd(output_read_);
    CloseFd(output_write_);
    CloseFd(input_read_);
    CloseFd(input_write_);
    output_read_ = output[0];
    output_write_ = output[1];
    input_read_ = input[0];
    input_write_ = input[1];
    return TRUE;
}

bool CRUXRedirecter::StartProcess()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (application_.empty() || output_write_ < 0 || input_read_ < 0)
        return false;
    Rux::SpawnOptions options;
    options.program = application_;
    std::vector<std::string> args = Rux::SplitCommandLine(command_line_, true);
    if (!args.empty())
    {
        options.argv0 = args.front();
        options.args.assign(args.begin() + 1, args.end());
    }
    options.working_directory = working_folder_;
    options.stdin_fd = input_read_;
    options.stdout_fd = output_write_;
    options.stderr_fd = output_write_;
    Rux::Process process = Rux::Process::Spawn(options);
    if (!process.Valid())
        return false;
    process_ = std::move(process);
    // The child has its own copies: without closing ours the output pipe would
    // never report its end.
    CloseFd(input_read_);
    CloseFd(output_write_);
    return true;
}

BOOL CRUXRedirecter::Start(IRedirecterWindow* window)
{
    StopThreads();
    finished_ = false;
    if (!CreatePipes())
        return FALSE;
    if (!StartProcess())
        return FALSE;
    if (!window)
        return TRUE;

    CloseFd(stop_event_);
    CloseFd(ended_event_);
    stop_event_ = eventfd(0, EFD_CLOEXEC);
    ended_event_ = eventfd(0, EFD_CLOEXEC);
    if (stop_event_ < 0 || ended_event_ < 0)
        return FALSE;
    window_ = window;
    try
    {
        reader_ = std::thread(&CRUXRedirecter::ReaderMain, this);
        waiter_ = std::thread(&CRUXRedirecter::WaiterMain, this);
    }
    catch (...)
    {
        Signal(stop_event_);
        if (reader_.joinable())
            reader_.join();
        return FALSE;
    }
    return TRUE;
}

BOOL CRUXRedirecter::Run()
{
    finished_ = false;
    return StartProcess() ? TRUE : FALSE;
}

void CRUXRedirecter::ReaderMain()
{
    char buffer[4096 + 1];
    bool ended = false;
    while (true)
    {
        struct pollfd polls[3] = {{output_read_, POLLIN, 0}, {stop_event_, POLLIN, 0}, {ended_event_, POLLIN, 0}};
        int rc = poll(polls, ended ? 2 : 3, -1);
        if (rc < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (polls[1].revents)
            break;
        if (polls[0].revents)
        {
            ssize_t n = read(output_read_, buffer, sizeof buffer - 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            buffer[n] = '\0';
            window_->SendMessage(REDIRECTER_OUTPUT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buffer));
            continue;
        }
        if (!ended && polls[2].revents)
        {
            // The process ended; what it wrote is still drained above. A descendant
            // that keeps the pipe open must not hold the end notice back: give it a
            // short grace and stop once the pipe stays quiet.
            ended = true;
            struct pollfd quiet
            {
                output_read_, POLLIN, 0
            };
            while (true)
            {
                int q = poll(&quiet, 1, 200);
                if (q < 0 && errno == EINTR)
                    continue;
                if (q == 0)
                    return;
                break;
            }
        }
    }
}

void CRUXRedirecter::WaiterMain()
{
    bool stopped = false;
    while (true)
    {
        struct pollfd polls[2] = {{process_.Fd(), POLLIN, 0}, {stop_event_, POLLIN, 0}};
        int rc = poll(polls, 2, -1);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0 || polls[1].revents)
        {
            stopped = true;
            break;
        }
        if (polls[0].revents)
            break;
    }
    if (stopped)
        return;
    uint32_t exit_code;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        process_.Wait(-1);
        exit_code = process_.ExitCode().value_or(static_cast<uint32_t>(-1));
    }
    Signal(ended_event_);
    // The end notice comes after the last output.
    if (reader_.joinable())
        reader_.join();
    IRedirecterWindow* window = window_;
    if (window)
        window->SendMessage(REDIRECTER_END, 0, static_cast<LPARAM>(exit_code));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        process_.Close();
    }
    ClosePipes();
    window_ = nullptr;
    finished_ = true;
}

void CRUXRedirecter::StopThreads()
{
    Signal(stop_event_);
    const auto self = std::this_thread::get_id();
    // The waiter first: it may itself be joining the reader.
    for (std::thread* t : {&waiter_, &reader_})
    {
        if (!t->joinable())
            continue;
        if (t->get_id() == self)
        {
            t->detach(); // called from a message of this very thread
        }
        else
        {
            t->join();
        }
    }
    // A fresh start gets fresh events.
    if (stop_event_ >= 0)
    {
        uint64_t value;
        (void)!read(stop_event_, &value, sizeof value);
    }
}

BOOL CRUXRedirecter::Terminate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (process_.Valid())
        process_.Terminate(0);
    return TRUE;
}

BOOL CRUXRedirecter::ClosePipes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    int last = output_write_;
    CloseFd(input_read_);
    CloseFd(input_write_);
    CloseFd(output_read_);
    bool ok = last < 0 || close(last) == 0;
    output_write_ = -1;
    return ok ? TRUE : FALSE;
}

BOOL CRUXRedirecter::Close()
{
    StopThreads();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        process_.Close();
    }
    BOOL result = ClosePipes();
    window_ = nullptr;
    return result;
}

pid_t CRUXRedirecter::GetProcessId() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return process_.Pid();
}

int CRUXRedirecter::WaitForExit(int timeout_ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!process_.Valid() || !process_.Wait(timeout_ms))
        return -1;
    return static_cast<int>(process_.ExitCode().value_or(static_cast<uint32_t>(-1)));
}
