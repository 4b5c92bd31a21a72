#include "platform/win32/Job.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/win32/Process.h"

namespace Rux
{

namespace
{

// Called through syscall(): the C library's wrappers are not declared for C++ here.
int pidfd_send_signal(int pidfd, int sig, siginfo_t* info, unsigned int flags)
{
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, sig, info, flags));
}

// One message of the owner to the guardian: the command, the member's pid and
// whether it leads a process group; a member's pidfd rides along as SCM_RIGHTS.
struct JobMessage
{
    char command; // 'A' assign, 'K' kill all
    char leads_group;
    pid_t pid;
};

constexpr int kMaxMembers = 4096;

struct Member
{
    int fd;
    pid_t pid;
    bool leads_group;
};

// Runs in the forked guardian: only async-signal-safe calls from here on, since
// the owner may have had other threads when it forked.
Member g_members[kMaxMembers];
int g_member_count = 0;

bool MemberAlive(const Member& m)
{
    struct pollfd p
    {
        m.fd, POLLIN, 0
    };
    return poll(&p, 1, 0) == 0;
}

void KillMembers()
{
    for (int i = 0; i < g_member_count; ++i)
    {
        Member& m = g_members[i];
        if (m.fd < 0)
            continue;
        // While the member lives its pid is still its own, so its group id is too.
        if (m.leads_group && MemberAlive(m))
            kill(-m.pid, SIGKILL);
        pidfd_send_signal(m.fd, SIGKILL, nullptr, 0);
        close(m.fd);
        m.fd = -1;
    }
    g_member_count = 0;
}

void DropEndedMembers()
{
    int kept = 0;
    for (int i = 0; i < g_member_count; ++i)
    {
        if (MemberAlive(g_members[i]))
        {
            g_members[kept++] = g_members[i];
        }
        else
        {
            close(g_members[i].fd);
        }
    }
    g_member_count = kept;
}

[[noreturn]] void GuardianMain(int sock, pid_t owner)
{
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    sigset_t death;
    sigemptyset(&death);
    sigaddset(&death, SIGUSR1);
    int sfd = signalfd(-1, &death, SFD_CLOEXEC);
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
    prctl(PR_SET_NAME, "rux-job");

    bool owner_gone = getppid() != owner;
    while (!owner_gone)
    {
        struct pollfd polls[2] = {{sock, POLLIN, 0}, {sfd, POLLIN, 0}};
        int rc = poll(polls, sfd >= 0 ? 2 : 1, -1);
        if (rc < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (sfd >= 0 && polls[1].revents)
        {
            struct signalfd_siginfo info;
            (void)!read(sfd, &info, sizeof info);
            // The death signal comes also when only the forking thread ended.
            if (getppid() != owner)
                break;
        }
        if (polls[0].revents)
        {
            JobMessage message{};
            struct iovec iov
            {
                &message, sizeof message
            };
            alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))];
            struct msghdr header
            {};
            header.msg_iov = &iov;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            ssize_t n = recvmsg(sock, &header, MSG_CMSG_CLOEXEC);
            if (n <= 0)
                break; // the owner closed the job or ended
            int fd = -1;
            for (struct cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
            {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                    memcpy(&fd, CMSG_DATA(c), sizeof fd);
            }
            if (message.command == 'K')
            {
                KillMembers();
                (void)!write(sock, "k", 1);
            }
            else if (message.command == 'A' && fd >= 0)
            {
                if (g_member_count == kMaxMembers)
                    DropEndedMembers();
                if (g_member_count < kMaxMembers)
                {
                    g_members[g_member_count++] = Member{fd, message.pid, message.leads_group != 0};
                    fd = -1;
                }
                (void)!write(sock, g_member_count <= kMaxMembers && fd < 0 ? "a" : "f", 1);
            }
            if (fd >= 0)
                close(fd);
        }
    }
    KillMembers();
    // Members spawned into the job's own group go with the guardian.
    kill(0, SIGKILL);
    _exit(0);
}

} // namespace

ProcessJob::ProcessJob()
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    const pid_t owner = getpid();
    pid_t pid = fork();
    if (pid < 0)
    {
        close(pair[0]);
        close(pair[1]);
        return;
    }
    if (pid == 0)
    {
        // Keep nothing of the owner open: an inherited pipe end would hold a reader
        // of the owner's children from ever seeing the end of its pipe.
        int sock = pair[1];
        if (sock != 3)
        {
            sock = dup2(pair[1], 3);
        }
        syscall(SYS_close_range, 4u, ~0u, 0u);
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0)
        {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            if (null_fd > 2 && null_fd != sock)
                close(null_fd);
        }
        setpgid(0, 0);
        GuardianMain(sock, owner);
    }
    close(pair[1]);
    // Both sides set the group so that a spawn right after this finds it.
    setpgid(pid, pid);
    socket_ = pair[0];
    guardian_ = pid;
    owner_ = owner;
}

ProcessJob::~ProcessJob()
{
    // Only close, never shut down: a forked copy of this program shares the
    // socket, and its exit must not end the owner's job.
    if (socket_ >= 0)
        close(socket_);
    if (guardian_ > 0 && getpid() == owner_)
    {
        int status = 0;
        while (waitpid(guardian_, &status, 0) < 0 && errno == EINTR)
        {}
    }
}

void ProcessJob::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_ >= 0)
        close(socket_);
    socket_ = -1;
    if (guardian_ > 0 && getpid() == owner_)
    {
        int status = 0;
        while (waitpid(guardian_, &status, 0) < 0 && errno == EINTR)
        {}
    }
    guardian_ = -1;
}

bool ProcessJob::Send(int pidfd, pid_t pid, char command, bool leads_group)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_ < 0)
        return false;
    JobMessage message{command, static_cast<char>(leads_group ? 1 : 0), pid};
    struct iovec iov
    {
        &message, sizeof message
    };
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    struct msghdr header
    {};
    header.msg_iov = &iov;
    header.msg_iovlen = 1;
    if (pidfd >= 0)
    {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        struct cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(c), &pidfd, sizeof pidfd);
    }
    ssize_t n;
    do
    {
        n = sendmsg(socket_, &header, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    char answer = 0;
    if (n == sizeof message)
    {
        do
        {
            n = recv(socket_, &answer, 1, 0);
        } while (n < 0 && errno == EINTR);
        if (n == 1)
            return answer == 'a' || answer == 'k';
    }
    // The guardian is gone: the job can no longer keep its promise, so it
    // turns invalid and the program's job is made anew at the next use.
    close(socket_);
    socket_ = -1;
    if (getpid() == owner_)
        waitpid(guardian_, nullptr, WNOHANG);
    guardian_ = -1;
    return false;
}

bool ProcessJob::Assign(const Process& process, bool leads_group)
{
    return Assign(process.Fd(), process.Pid(), leads_group);
}

bool ProcessJob::Assign(int pidfd, pid_t pid, bool leads_group)
{
    if (pidfd < 0)
        return false;
    return Send(pidfd, pid, 'A', leads_group);
}

bool ProcessJob::KillAll()
{
    return Send(-1, 0, 'K', false);
}

namespace
{
std::mutex g_current_mutex;
std::unique_ptr<ProcessJob> g_current_job;
} // namespace

ProcessJob* ProcessJob::Current()
{
    std::mutex& mutex = g_current_mutex;
    std::unique_ptr<ProcessJob>& job = g_current_job;
    std::lock_guard<std::mutex> lock(mutex);
    if (!job || !job->Valid())
    {
        auto fresh = std::make_unique<ProcessJob>();
        if (!fresh->Valid())
            return nullptr;
        job = std::move(fresh);
    }
    return job.get();
}

void ProcessJob::EndCurrent(int waitMs)
{
    {
        // The guardian sees its socket close, kills the members and ends. The
        // job object stays: another thread may still hold it.
        std::lock_guard<std::mutex> lock(g_current_mutex);
        if (g_current_job)
            g_current_job->Close();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;)
    {
        const pid_t pid = waitpid(-1, nullptr, WNOHANG);
        if (pid > 0 || (pid < 0 && errno == EINTR))
            continue;
        if (pid < 0 || std::chrono::steady_clock::now() >= deadline)
            break; // no child left, or one that does not end
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace Rux
