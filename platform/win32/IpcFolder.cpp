#include "platform/win32/IpcFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rux::Win32
{
namespace
{

constexpr size_t kMaxEscaped = 180;
constexpr size_t kKeptPrefix = 140;

uint64_t Fnv1a(const std::string& s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
    {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void CheckFolder(const std::string& path)
{
    struct stat st
    {};
    if (lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("Named object folder " + path + ": " + std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        throw std::runtime_error("Named object folder " + path + " is a link");
    if (!S_ISDIR(st.st_mode))
        throw std::runtime_error("Named object folder " + path + " is not a folder");
    if (st.st_uid != geteuid())
        throw std::runtime_error("Named object folder " + path + " belongs to another user");
    if ((st.st_mode & 077) != 0)
        throw std::runtime_error("Named object folder " + path + " is open to other users");
}

// Where the folders of a program without a session's runtime folder go:
// /dev/shm, or the folder RUX_SHM_DIR names in its place (scripts/check-home
// gives each run a fresh one, so that what a run leaves there is seen).
std::string SharedMemoryBase()
{
    if (const char* given = std::getenv("RUX_SHM_DIR"); given && *given == '/')
        return given;
    return "/dev/shm";
}

std::string ResolveFolder()
{
    if (const char* dir = std::getenv("RUX_IPC_DIR"); dir && *dir)
        return dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return std::string(run) + "/rux-ipc";
    return SharedMemoryBase() + "/rux-ipc-" + std::to_string(geteuid());
}

} // namespace

std::string IpcFolder()
{
    static std::mutex mutex;
    static std::set<std::string> checked;

    std::string folder = ResolveFolder();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    std::lock_guard<std::mutex> lock(mutex);
    if (checked.count(folder))
        return folder;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Could not create the named object folder " + folder + ": " + std::strerror(errno));
    CheckFolder(folder);
    SweepStaleObjects(folder);
    checked.insert(folder);
    return folder;
}

ScopedRuntimeFolder::ScopedRuntimeFolder()
{
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return;
    const std::string objects = ResolveFolder();
    std::string base = SharedMemoryBase();
    if (access(base.c_str(), W_OK | X_OK) != 0)
    {
        const char* temp = std::getenv("TMPDIR");
        base = temp && *temp == '/' ? temp : "/tmp";
    }
    std::string tmpl = base + "/rux-runtime-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return;
    setenv("RUX_IPC_DIR", objects.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
    m_made = tmpl;
}

ScopedRuntimeFolder::~ScopedRuntimeFolder()
{
    if (m_made.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_made, ignored);
}

std::string EscapeObjectName(const std::string& kind, const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size() + 8);
    for (unsigned char c : name)
    {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain)
        {
            out.push_back(static_cast<char>(c));
        }
        else
        {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    if (out.size() > kMaxEscaped)
    {
        char tail[24];
        std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(Fnv1a(name)));
        out = out.substr(0, kKeptPrefix) + tail;
    }
    // The kind comes first and ends in '.', so no object file starts with a dot
    // (temporary files do) and kinds never meet.
    return kind + "." + out;
}

std::string ObjectPath(const std::string& kind, const std::string& name)
{
    return IpcFolder() + "/" + EscapeObjectName(kind, name);
}

namespace
{

// True when the file at path is held open by some process.
bool IsHeld(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

// A generation "map.N_<g>" of a buffer whose management "map.N_MNGT" is still
// held belongs to a living buffer even when nobody maps it right now (its
// writer ended and the readers have not caught up yet).
bool BelongsToLiveBuffer(const std::string& folder, const std::string& file)
{
    if (file.rfind("map.", 0) != 0)
        return false;
    const size_t us = file.rfind('_');
    if (us == std::string::npos || us + 1 == file.size())
        return false;
    for (size_t i = us + 1; i < file.size(); ++i)
        if (file[i] < '0' || file[i] > '9')
            return false;
    return IsHeld(folder + "/" + file.substr(0, us) + "_MNGT");
}

} // namespace

int SweepStaleObjects(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    const time_t now = time(nullptr);
    while (dirent* e = readdir(dir))
    {
        std::string file = e->d_name;
        if (file == "." || file == "..")
            continue;
        std::string path = folder + "/" + file;
        struct stat st
        {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        const bool temporary = file[0] == '.';
        if (temporary && now - st.st_mtime < 60)
            continue;
        if (!temporary && BelongsToLiveBuffer(folder, file))
            continue;
        int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Every process that uses an object keeps a shared lock on its file; a
        // file that we can lock exclusively is held by nobody.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            struct stat now_st
            {};
            struct stat fd_st
            {};
            if (lstat(path.c_str(), &now_st) == 0 && fstat(fd, &fd_st) == 0 && now_st.st_ino == fd_st.st_ino &&
                unlink(path.c_str()) == 0)
                ++removed;
        }
        close(fd);
    }
    closedir(dir);
    return removed;
}

} // namespace Rux::Win32
