#pragma once
// Starting other programs, the program's process job, the user's rights and the
// look-up of other processes and their windows.
//
// A process handle is the pidfd of the started process (an integer; -1 when no
// process was started). The caller owns it and closes it with CloseProcessHandle;
// Rux::Process::Adopt turns it into a Process for waiting and exit codes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Process.h"

namespace Rux
{
class ProcessJob;
}

using ProcessHandle = intptr_t;
inline constexpr ProcessHandle kNoProcess = -1;

// The command line as the program has always shown it: the path in double quotes
// and, when parameters are given, a blank and the parameters (quoted when they
// hold a blank). For logs only: the process gets an argument vector.
std::string BuildStartCommandLine(const std::string& path, const char* parameters);

// Starts the program with the parameters text as its one argument (none when
// null or empty), passed unchanged whatever quotes it holds; environment null
// means the caller's. Handles are not inherited.
ProcessHandle StartProcess(const std::string& path, const char* parameters,
                           const std::vector<std::string>* environment = nullptr);
// Starts the program with one argument per list entry, each passed unchanged.
// Standard handles are descriptors, -1 for none; with none given the child keeps
// the caller's standard streams and inherits nothing else.
ProcessHandle StartProcessWithHandles(const std::string& path, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>* environment, int std_output, int std_input,
                                      int std_error);
// Starts the program with raised rights: directly when this process already
// holds them, else through pkexec. 0 started, -1 a direct start failed, 1 the
// elevation was refused or is not available. *handle receives the process
// handle when asked for.
int StartProcessElevated(const std::string& path, const char* parameters, ProcessHandle* handle = nullptr);
void CloseProcessHandle(ProcessHandle handle);

// The program's job: processes in it end when the program ends.
Rux::ProcessJob* GetProcessJob();
bool AssignToProcessJob(ProcessHandle process);

bool IsUserAdmin(); // throws the errno (uint32_t) of a failing system call
bool IsUserAdminByAccessCheck();
bool HasTimeAndPriorityPrivileges();

int GetParentProcessId();
std::string GetProcessName(int process_id);
std::string GetProcessPath(int process_id);
bool IsParentProcessAlive();
std::vector<int> GetChildProcessIds(int process_id);
std::vector<Rux::WindowHandle> GetProcessWindows(int process_id);
std::vector<Rux::WindowHandle> GetProcessWindowsByName(const std::string& executable_name);
Rux::WindowHandle FindVisibleWindowOfProcess(int process_id);
Rux::WindowHandle FindVisibleWindowOfProcessName(const std::string& executable_name);
// The id of the process whose executable file name equals the name without
// regard to case; the last one listed wins; -1 when none.
int FindProcessIdByName(const std::string& executable_name);
