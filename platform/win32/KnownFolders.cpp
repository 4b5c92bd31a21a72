/*
 * Works out folder paths from environment variables first, then from the home folder or the
 * executable's location when those give nothing. GetKnownFolder takes the path from
 * GetKnownFolderPlace and adds only the creation step; the place itself comes from xdg or one of
 * the two root helpers. Among the helpers an empty string means "unknown", and the two lookups by
 * id turn it into false. Nothing is cached, so a changed environment shows at the next call.
 */
#include "platform/win32/KnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Rux::platform
{

namespace
{

// An unset variable and one set to nothing both give an empty string, so callers fall back in
// either case.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string strip_trailing(std::string p)
{
    // The size test keeps the root folder: "/data//" becomes "/data", but "/" stays "/".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// given folder below the home folder.
std::string xdg(const char* variable, const char* fallbackBelowHome)
{
    std::string v = env(variable);
    // A relative value is ignored as if unset, so the result does not depend on the current
    // folder.
    if (!v.empty() && v[0] == '/')
        return strip_trailing(v);
    std::string home = GetHomeFolder();
    if (home.empty())
        return {};
    return strip_trailing(home) + "/" + fallbackBelowHome;
}

std::string machine_data_root()
{
    std::string v = env("RUX_MACHINE_DATA");
    if (!v.empty())
        return strip_trailing(v);
    std::string data = xdg("XDG_DATA_HOME", ".local/share");
    return data.empty() ? std::string() : data + "/rux-machine";
}

std::string common_files_root()
{
    std::string v = env("RUX_COMMON_FILES");
    if (!v.empty())
        return strip_trailing(v);
    std::string install = GetInstallationFolder();
    return install.empty() ? std::string() : install + "/Common Files";
}

} // namespace

std::string GetHomeFolder()
{
    std::string home = env("HOME");
    if (!home.empty())
        return strip_trailing(home);
    struct passwd pw
    {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    // getpwuid_r also returns 0 when the user has no entry; only a null result tells that case
    // apart.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return strip_trailing(result->pw_dir);
    return {};
}

std::string GetExecutablePath()
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string GetExecutableName(bool keepExtension)
{
    std::string name = GetExecutablePath();
    const size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (!keepExtension)
    {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string GetInstallationFolder()
{
    std::string v = env("RUX_INSTALL_DIR");
    if (!v.empty())
        return strip_trailing(v);
    std::string exe = GetExecutablePath();
    if (exe.empty())
        return {};
    fs::path folder = fs::path(exe).parent_path();
    // For example, /opt/rux/bin/app gives /opt/rux/share/rux if that folder exists, else
    // /opt/rux/bin.
    if (folder.filename() == "bin")
    {
        fs::path share = folder.parent_path() / "share" / "rux";
        std::error_code ec;
        if (fs::is_directory(share, ec))
            return share.string();
    }
    return folder.string();
}

bool GetKnownFolderPlace(int csidl, std::string& path, std::string& variable)
{
    std::string folder;
    switch (csidl)
    {
    case CSIDL_LOCAL_APPDATA:
        folder = xdg("XDG_DATA_HOME", ".local/share");
        variable = "XDG_DATA_HOME";
        break;
    case CSIDL_APPDATA:
        folder = xdg("XDG_CONFIG_HOME", ".config");
        variable = "XDG_CONFIG_HOME";
        break;
    case CSIDL_PERSONAL:
        folder = xdg("XDG_DOCUMENTS_DIR", "Documents");
        variable = "XDG_DOCUMENTS_DIR";
        break;
    case CSIDL_COMMON_DOCUMENTS:
    case CSIDL_COMMON_APPDATA:
        folder = machine_data_root();
        variable = "RUX_MACHINE_DATA";
        break;
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILES_COMMON:
    case CSIDL_PROGRAM_FILES_COMMONX86:
        folder = common_files_root();
        variable = "RUX_COMMON_FILES";
        break;
    default: return false;
    }
    // The variable's name is already set here, while path is written only on success.
    if (folder.empty())
        return false;
    path = folder;
    return true;
}

bool GetKnownFolder(int csidl, std::string& out, bool create)
{
    std::string folder, variable;
    if (!GetKnownFolderPlace(csidl, folder, variable))
        return false;
    if (create)
    {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
        {
            fs::create_directories(folder, ec);
            // Success is judged by whether the folder exists now, not by the error code, so a
            // folder that another process made in the meantime counts too.
            if (!fs::is_directory(folder, ec))
                return false;
        }
    }
    out = folder;
    return true;
}

} // namespace Rux::platform
