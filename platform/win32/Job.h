#pragma once
// A kill-on-close job: every process assigned to it is killed when the job is
// closed or when the owning process ends, however it ends. A small guardian
// process (forked, not exec'd) leads the job's process group and holds a pidfd of
// every member; it notices the owner's end by the end of the socket the owner
// holds (the kernel closes it whatever kills the owner) and, as a second guard,
// by PR_SET_PDEATHSIG. It then kills the members, the process groups they lead
// and its own group.
#include <sys/types.h>

#include <atomic>
#include <mutex>

namespace Rux
{

class Process;

class ProcessJob
{
public:
    ProcessJob();
    // Closing the job kills its members.
    ~ProcessJob();
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    bool Valid() const { return guardian_ > 0; }
    // The job's process group: children spawned into the job without a group of
    // their own join it.
    pid_t GroupId() const { return guardian_; }
    // Adds a running process. A member that leads its own process group takes its
    // group along when the job kills.
    bool Assign(const Process& process, bool leads_group = false);
    bool Assign(int pidfd, pid_t pid, bool leads_group);
    // Kills every member now; the job stays usable.
    bool KillAll();

    // The job of this program, created at first use and kept until the program
    // ends; nullptr when it cannot be created (the next call tries again).
    static ProcessJob* Current();
    // For an exit that runs no destructors (std::_Exit): closes this program's
    // job, so that its members are killed, waits for the guardian, and reaps
    // the program's children as they end, for up to waitMs. Nothing the
    // program started is then left behind it.
    static void EndCurrent(int waitMs);

private:
    // Closes the job (its members are killed) and waits for the guardian; the
    // job is then no longer valid.
    void Close();
    bool Send(int pidfd, pid_t pid, char command, bool leads_group);

    std::atomic<pid_t> guardian_{-1};
    pid_t owner_ = -1;
    int socket_ = -1;
    std::mutex mutex_;
};

} // namespace Rux
