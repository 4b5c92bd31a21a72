#include "libraries/util/ProcessFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/win32/Job.h"
#include "platform/win32/Privileges.h"

namespace
{

// The parent at start: once it ends this process is handed to another one, so
// the parent's id alone cannot tell that it is gone.
const pid_t g_parent_at_start = getppid();

ProcessHandle StartWith(Rux::SpawnOptions& options)
{
    Rux::Process process = Rux::Process::Spawn(options);
    if (!process.Valid())
        return kNoProcess;
    return static_cast<ProcessHandle>(process.Release());
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info
    {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Upper(const std::string& text)
{
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

} // namespace

std::string BuildStartCommandLine(const std::string& path, const char* parameters)
{
    std::string line = "\"" + path + "\"";
    if (parameters)
    {
        const std::string text = parameters;
        line += ' ';
        line += text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
    }
    return line;
}

ProcessHandle StartProcess(const std::string& path, const char* parameters, const std::vector<std::string>* environment)
{
    Rux::SpawnOptions options;
    options.program = path;
    if (parameters && *parameters)
        options.args.emplace_back(parameters);
    if (environment)
        options.environment = *environment;
    return StartWith(options);
}

ProcessHandle StartProcessWithHandles(const std::string& path, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>* environment, int std_output, int std_input,
                                      int std_error)
{
    Rux::SpawnOptions options;
    options.program = path;
    options.args = arguments;
    if (environment)
        options.environment = *environment;
    if (std_output >= 0 || std_input >= 0 || std_error >= 0)
    {
        // Like the standard-handles start: a stream not given is left unconnected.
        options.stdout_fd = std_output >= 0 ? std_output : Rux::kNullStream;
        options.stdin_fd = std_input >= 0 ? std_input : Rux::kNullStream;
        options.stderr_fd = std_error >= 0 ? std_error : Rux::kNullStream;
    }
    return StartWith(options);
}

int StartProcessElevated(const std::string& path, const char* parameters, ProcessHandle* handle)
{
    if (handle)
        *handle = kNoProcess;
    if (HasTimeAndPriorityPrivileges())
    {
        ProcessHandle started = StartProcess(path, parameters, nullptr);
        if (started == kNoProcess)
            return -1;
        if (handle)
        {
            *handle = started;
        }
        else
        {
            CloseProcessHandle(started);
        }
        return 0;
    }
    // Only the system's own elevation tool, by absolute path, is used.
    static const char* const kElevators[] = {"/usr/bin/pkexec", "/bin/pkexec"};
    for (const char* elevator : kElevators)
    {
        if (!IsExecutableFile(elevator))
            continue;
        Rux::SpawnOptions options;
        options.program = elevator;
        options.args.push_back(path);
        if (parameters && *parameters)
            options.args.emplace_back(parameters);
        ProcessHandle started = StartWith(options);
        if (started == kNoProcess)
            return 1;
        if (handle)
        {
            *handle = started;
        }
        else
        {
            CloseProcessHandle(started);
        }
        return 0;
    }
    return 1;
}

void CloseProcessHandle(ProcessHandle handle)
{
    if (handle < 0)
        return;
    Rux::Process process = Rux::Process::Adopt(static_cast<int>(handle));
    process.Close();
}

Rux::ProcessJob* GetProcessJob()
{
    return Rux::ProcessJob::Current();
}

bool AssignToProcessJob(ProcessHandle process)
{
    if (process < 0)
        return false;
    Rux::ProcessJob* job = GetProcessJob();
    if (!job)
        return false;
    // Borrow the handle: the job keeps a copy of its own.
    Rux::Process borrowed = Rux::Process::Adopt(static_cast<int>(process));
    const pid_t pid = borrowed.Pid();
    borrowed.Release();
    if (pid <= 0)
        return false;
    return job->Assign(static_cast<int>(process), pid, getpgid(pid) == pid);
}

bool IsUserAdmin()
{
    return Rux::ProcessIsAdministrator();
}

bool IsUserAdminByAccessCheck()
{
    return Rux::AccountIsAdministrator();
}

bool HasTimeAndPriorityPrivileges()
{
    return Rux::HasCapability(Rux::Capability::SetSystemTime) && Rux::HasCapability(Rux::Capability::RaisePriority);
}

int GetParentProcessId()
{
    return static_cast<int>(getppid());
}

std::string GetProcessName(int process_id)
{
    return Rux::ProcessExecutableName(process_id);
}

std::string GetProcessPath(int process_id)
{
    return Rux::ProcessExecutablePath(process_id);
}

bool IsParentProcessAlive()
{
    const pid_t parent = getppid();
    return parent == g_parent_at_start && !GetProcessName(parent).empty();
}

std::vector<int> GetChildProcessIds(int process_id)
{
    std::vector<int> children;
    for (pid_t pid : Rux::ListProcessIds())
        if (Rux::ParentProcessIdOf(pid) == process_id)
            children.push_back(pid);
    return children;
}

std::vector<Rux::WindowHandle> GetProcessWindows(int process_id)
{
    if (process_id == 0)
        return {};
    return Rux::GetWindowFinder().WindowsOfProcess(process_id);
}

int FindProcessIdByName(const std::string& executable_name)
{
    const std::string wanted = Upper(executable_name);
    int found = -1;
    for (pid_t pid : Rux::ListProcessIds())
        if (Upper(GetProcessName(pid)) == wanted)
            found = pid;
    return found;
}

std::vector<Rux::WindowHandle> GetProcessWindowsByName(const std::string& executable_name)
{
    const int pid = FindProcessIdByName(executable_name);
    if (pid <= 0)
        return {};
    return GetProcessWindows(pid);
}

namespace
{
Rux::WindowHandle FirstVisible(const std::vector<Rux::WindowHandle>& windows)
{
    auto& finder = Rux::GetWindowFinder();
    for (auto window : windows)
        if (finder.IsWindow(window) && finder.IsWindowVisible(window))
            return window;
    return 0;
}
} // namespace

Rux::WindowHandle FindVisibleWindowOfProcess(int process_id)
{
    return FirstVisible(GetProcessWindows(process_id));
}

Rux::WindowHandle FindVisibleWindowOfProcessName(const std::string& executable_name)
{
    return FirstVisible(GetProcessWindowsByName(executable_name));
}
