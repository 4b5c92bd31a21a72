#include "platform/suite/PluginLibrary.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/win32/KnownFolders.h"

namespace Rux::suite
{

std::string GetPluginFolder()
{
    const std::string install = Rux::platform::GetInstallationFolder();
    return install.empty() ? std::string() : install + "/plugins";
}

bool CPluginLibrary::IsBareName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

CPluginLibrary::~CPluginLibrary()
{
    Unload();
}

void CPluginLibrary::Unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

bool CPluginLibrary::Load(const std::string& name, std::string* firstReport)
{
    Unload();
    m_error.clear();
    if (firstReport)
        firstReport->clear();
    if (!IsBareName(name))
    {
        m_error = "not a plugin name: " + name;
        return false;
    }
    const std::string folder = GetPluginFolder();
    if (folder.empty())
    {
        m_error = "the installation folder is unknown";
        return false;
    }
    const std::string path = folder + "/lib" + name + ".so";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        m_error = "no plugin " + path;
        return false;
    }
    // An absolute path: the loader's own search (LD_LIBRARY_PATH, the current
    // folder through an empty entry) plays no part.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* why = dlerror();
        m_error = why ? why : "the plugin could not be loaded";
        return false;
    }
    m_handle = handle;
    m_path = path;
    static std::mutex reportedLock;
    static std::set<std::string> reported;
    std::lock_guard lock(reportedLock);
    if (reported.insert(path).second && firstReport)
        *firstReport = "Loaded plugin " + name + " from " + path;
    return true;
}

void* CPluginLibrary::Symbol(const char* name) const
{
    if (!m_handle || !name)
        return nullptr;
    return dlsym(m_handle, name);
}

} // namespace Rux::suite
