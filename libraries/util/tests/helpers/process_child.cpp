// Child program for the process tests. Modes:
//   args ...          writes each argument as "<length>:<bytes>\n" to standard output
//   bytes N CODE      writes N bytes in one write, then exits with CODE
//   env NAME          writes the value of NAME (or "<unset>")
//   pwd               writes the current folder
//   fds               writes the open descriptors above 2
//   sleep             sleeps until killed
//   owner             creates a job, starts two sleepers into it (one leading
//                     its own group, with a grandchild), writes their pids, sleeps
//   echo              copies standard input to standard output
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/Job.h"
#include "platform/win32/Process.h"

static void WriteAll(const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf(
            "usage: process_child MODE ...\n\nTest helper of the process tests (modes args, bytes, env, pwd, ...).\n");
        return 0;
    }
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "args")
    {
        std::string out;
        for (int i = 2; i < argc; ++i)
            out += std::to_string(strlen(argv[i])) + ":" + argv[i] + "\n";
        WriteAll(out);
        return 0;
    }
    if (mode == "argv0")
    {
        WriteAll(std::string(argv[0]) + "\n");
        return 0;
    }
    if (mode == "bytes" && argc >= 4)
    {
        std::string out(static_cast<size_t>(atoi(argv[2])), 'x');
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char>('a' + i % 26);
        WriteAll(out);
        return atoi(argv[3]);
    }
    if (mode == "env" && argc >= 3)
    {
        const char* value = getenv(argv[2]);
        WriteAll(value ? value : "<unset>");
        return 0;
    }
    if (mode == "pwd")
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer))
            WriteAll(buffer);
        return 0;
    }
    if (mode == "fds")
    {
        DIR* dir = opendir("/proc/self/fd");
        std::string out;
        const int own = dirfd(dir);
        while (struct dirent* e = readdir(dir))
        {
            int fd = atoi(e->d_name);
            if (e->d_name[0] != '.' && fd > 2 && fd != own)
                out += std::to_string(fd) + " ";
        }
        closedir(dir);
        WriteAll(out);
        return 0;
    }
    if (mode == "sleep")
    {
        while (true)
            pause();
    }
    if (mode == "echo")
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(0, buffer, sizeof buffer)) > 0)
            WriteAll(std::string(buffer, static_cast<size_t>(n)));
        return 0;
    }
    if (mode == "owner")
    {
        Rux::ProcessJob job;
        if (!job.Valid())
            return 3;
        Rux::SpawnOptions in_group;
        in_group.program = "/proc/self/exe";
        in_group.program = argv[0];
        in_group.args = {"sleep"};
        in_group.job = &job;
        Rux::Process a = Rux::Process::Spawn(in_group);
        Rux::SpawnOptions leader = in_group;
        leader.program = "/bin/sh";
        leader.args = {"-c", std::string("\"") + argv[0] + "\" sleep & echo $! ; wait"};
        leader.new_process_group = true;
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0)
            return 4;
        leader.stdout_fd = pipe_fds[1];
        Rux::Process b = Rux::Process::Spawn(leader);
        close(pipe_fds[1]);
        char grandchild[32] = {};
        ssize_t n = read(pipe_fds[0], grandchild, sizeof grandchild - 1);
        if (!a.Valid() || !b.Valid() || n <= 0)
            return 5;
        WriteAll(std::to_string(a.Pid()) + " " + std::to_string(b.Pid()) + " " + std::string(grandchild));
        while (true)
            pause();
    }
    return 2;
}
