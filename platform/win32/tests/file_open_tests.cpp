/*
 * Runs each way of opening a file by name against regular files, FIFOs, folders, devices and
 * sockets, and compares the text it gives back. A way is a function from a path to a string, empty
 * when the open succeeded, so one loop can drive descriptors, streams, stdio and the atomic save
 * alike. The ways run in a forked child with an alarm, because a wrong open of a FIFO could block
 * the whole test run. The child shares the file system with the test, so what a way does to a file
 * is still there for the next one.
 */
#include "platform/win32/FileOpen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/tests/folders_fixture.h"

namespace
{
namespace fs = std::filesystem;

// What a way of opening told: "" when it opened, else its text.
using Way = std::function<std::string(const std::string& path)>;

// Takes error by reference: callers pass the same object to the open call in the same argument
// list, and its contents are read only here, after that call has returned. A copy could be taken
// before the open filled it in.
std::string Opened(int fd, const Rux::FileOpenError& error, const std::string& path)
{
    if (fd < 0)
        return error.Text(path);
    ::close(fd);
    return "";
}

// Every way the programs open a file by its name.
const std::vector<std::pair<const char*, Way>>& Ways()
{
    // Built once and returned by reference. The order matters to a test that runs the ways in turn
    // on one file: the cutting ways and the atomic save change the contents that later ways find.
    static const std::vector<std::pair<const char*, Way>> ways = {
        {"OpenFile read",
         [](const std::string& p) {
             Rux::FileOpenError e;
             return Opened(Rux::OpenFile(p, O_RDONLY, 0, &e), e, p);
         }},
        {"OpenFile write, create, cut",
         [](const std::string& p) {
             Rux::FileOpenError e;
             return Opened(Rux::OpenFile(p, O_WRONLY | O_CREAT | O_TRUNC, 0644, &e), e, p);
         }},
        {"OpenFile append",
         [](const std::string& p) {
             Rux::FileOpenError e;
             return Opened(Rux::OpenFile(p, O_WRONLY | O_CREAT | O_APPEND, 0644, &e), e, p);
         }},
        {"OpenFile read and write",
         [](const std::string& p) {
             Rux::FileOpenError e;
             return Opened(Rux::OpenFile(p, O_RDWR, 0, &e), e, p);
         }},
        {"InFile",
         [](const std::string& p) {
             Rux::InFile in(p, std::ios::binary);
             return in.is_open() ? std::string() : in.OpenError().Text(p);
         }},
        {"OutFile",
         [](const std::string& p) {
             Rux::OutFile out(p, std::ios::binary | std::ios::trunc);
             return out.is_open() ? std::string() : out.OpenError().Text(p);
         }},
        {"OutFile append",
         [](const std::string& p) {
             Rux::OutFile out(p, std::ios::app);
             return out.is_open() ? std::string() : out.OpenError().Text(p);
         }},
        {"InOutFile",
         [](const std::string& p) {
             Rux::InOutFile io(p, std::ios::in | std::ios::out | std::ios::binary);
             return io.is_open() ? std::string() : io.OpenError().Text(p);
         }},
        {"stdio read",
         [](const std::string& p) {
             Rux::FileOpenError e;
             std::FILE* f = Rux::OpenStdioFile(p, "rb", &e);
             if (!f)
                 return e.Text(p);
             std::fclose(f);
             return std::string();
         }},
        {"stdio write",
         [](const std::string& p) {
             Rux::FileOpenError e;
             std::FILE* f = Rux::OpenStdioFile(p, "w", &e);
             if (!f)
                 return e.Text(p);
             std::fclose(f);
             return std::string();
         }},
        {"CheckRegularFile",
         [](const std::string& p) {
             Rux::FileOpenError e;
             // The true lets a missing name pass, so this entry reports only what stands at the
             // path and is of the wrong kind.
             return Rux::CheckRegularFile(p, true, &e) ? std::string() : e.Text(p);
         }},
        {"atomic save",
         [](const std::string& p) {
             std::error_code ec;
             return Rux::WriteFileAtomically(p, std::string_view("new"), &ec) ? std::string()
                                                                              : Rux::FileErrorText(p, ec);
         }},
    };
    return ways;
}

// Runs way in a child that an alarm ends after two seconds: an open that
// blocks is told as "blocked", not waited for by the test. The child hands
// back what the way told.
std::string WithinTwoSeconds(const Way& way, const std::string& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    // The child leaves by _exit, so it runs none of the test program's exit handlers and does not
    // flush stdio buffers copied from the parent.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipeFds[0]);
        ::alarm(2);
        const std::string told = way(path);
        (void)!::write(pipeFds[1], told.data(), told.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string told;
    char buffer[512];
    ssize_t n;
    // Reading ends when no write end of the pipe is left open, which is why the parent closes its
    // own first. Draining the pipe before waitpid also means the child can't hang on a full pipe.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        told.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Must be checked before told is used: a child killed by the alarm wrote nothing, and an empty
    // text would count as a successful open.
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "blocked" : "ended by a signal";
    return told;
}

class FileOpen : public rux_test::TempTree
{
protected:
    // With no process at the other end, a plain blocking open of this FIFO for reading only or
    // writing only waits, which the two-second alarm turns into "blocked".
    std::string Fifo(const char* name)
    {
        const std::string path = (fs::path(root) / name).string();
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    std::string Socket(const char* name)
    {
        const std::string path = (fs::path(root) / name).string();
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy stops one byte short, so sun_path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // The fixture keeps one descriptor, closed in TearDown, so a test can call this once; a
        // second call would overwrite the first descriptor.
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return path;
    }
    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        TempTree::TearDown();
    }
    int m_socket = -1;
};

// Every way of opening x every kind that is not a regular file: refused at
// once with the one wording, and what stands at the name is left as it was.
TEST_F(FileOpen, EveryWayRefusesWhatIsNotARegularFileAtOnce)
{
    struct Kind
    {
        const char* name;
        std::string path;
        // The full expected text, path included, which each way must give word for word.
        std::string told;
        Rux::FileKind kind;
    };
    const std::string fifo = Fifo("fifo");
    const std::string folder = (fs::path(root) / "folder").string();
    fs::create_directory(folder);
    const std::string zeros = (fs::path(root) / "zeros").string();
    // Opening this link would succeed at the system level, so only a check of the kind can refuse
    // it. The expected text names the link, not /dev/zero, while the kind is that of the target.
    fs::create_symlink("/dev/zero", zeros);
    const std::string socket = Socket("socket");
    const std::vector<Kind> kinds = {
        {"FIFO", fifo, fifo + " is not a regular file (a FIFO)", Rux::FileKind::Fifo},
        {"folder", folder, folder + " is a folder", Rux::FileKind::Folder},
        {"link to /dev/zero", zeros, zeros + " is not a regular file (a character device)",
         Rux::FileKind::CharacterDevice},
        {"socket", socket, socket + " is not a regular file (a socket)", Rux::FileKind::Socket},
    };
    for (const Kind& kind : kinds)
        for (const auto& [wayName, way] : Ways())
        {
            SCOPED_TRACE(std::string(wayName) + " on a " + kind.name);
            EXPECT_EQ(WithinTwoSeconds(way, kind.path), kind.told);
            // Asked again after each way: had the atomic save renamed a new file over the name, or
            // an open replaced it, the kind would now be that of a regular file.
            EXPECT_EQ(Rux::KindOfFile(kind.path), kind.kind);
        }
}

TEST_F(FileOpen, RegularFilesOpenAsTheSystemsCallsDo)
{
    const std::string path = Write("file.txt", "contents");
    for (const auto& [wayName, way] : Ways())
    {
        SCOPED_TRACE(wayName);
        EXPECT_EQ(WithinTwoSeconds(way, path), "");
    }
    // Opened for writing with O_TRUNC: cut; without: kept; in blocking mode.
    int fd = Rux::OpenFile(Write("cut.txt", "12345"), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    // The descriptor must come back without O_NONBLOCK, and with close-on-exec set although the
    // flags passed above don't ask for it.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    EXPECT_EQ(fs::file_size(fs::path(root) / "cut.txt"), 0u);
    fd = Rux::OpenFile(Write("kept.txt", "12345"), O_RDWR);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(fs::file_size(fs::path(root) / "kept.txt"), 5u);
    // The streams read, seek and append as the standard's do.
    Write("file.txt", "contents");
    {
        // The inner scope closes the stream, which flushes " more" to the file before it is opened
        // for reading. The contents were written afresh because the ways above had changed them.
        Rux::OutFile out(path, std::ios::app);
        out << " more";
    }
    Rux::InFile in(path, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in.is_open());
    // Opening with ate starts at the end: 8 bytes of "contents" plus 5 of " more" give 13. The
    // seek to 0 is then needed to read the whole text.
    EXPECT_EQ(in.tellg(), std::streampos(13));
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "contents more");
    in.close();
    EXPECT_FALSE(in.is_open());
}

TEST_F(FileOpen, OtherFailuresTellTheSystemsReason)
{
    const std::string missing = (fs::path(root) / "missing").string();
    Rux::FileOpenError error;
    EXPECT_LT(Rux::OpenFile(missing, O_RDONLY, 0, &error), 0);
    // OpenFile leaves the system's reason in errno as well as in the error object.
    EXPECT_EQ(errno, ENOENT);
    // A missing file is a failure of the system call, not a refusal by kind, so the text is the
    // path, a colon and the strerror text.
    EXPECT_FALSE(error.RefusedKind());
    EXPECT_EQ(error.Text(missing), missing + ": " + std::strerror(ENOENT));
    Rux::InFile in(missing);
    EXPECT_FALSE(in);
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.OpenError().err, ENOENT);
    // A missing name is no refusal where it may be missing (a store not made yet).
    EXPECT_TRUE(Rux::CheckRegularFile(missing, true));
    EXPECT_FALSE(Rux::CheckRegularFile(missing, false));
}

TEST_F(FileOpen, FoldersOpenAndAnythingElseIsNoFolder)
{
    const int fd = Rux::OpenFolder(root);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string fifo = Fifo("fifo");
    const std::string file = Write("file", "x");
    // The reverse of the other checks: here a regular file is the wrong kind, and the text names
    // the kind that was found.
    for (const auto& [path, told] : {std::pair{fifo, fifo + " is not a folder (a FIFO)"},
                                     std::pair{file, file + " is not a folder (a regular file)"}})
    {
        Rux::FileOpenError error;
        EXPECT_LT(Rux::OpenFolder(path, &error), 0);
        EXPECT_EQ(error.Text(path), told);
    }
}

} // namespace
