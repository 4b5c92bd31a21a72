#include "libraries/util/SysInfo.h"
#include "platform/win32/FileStream.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sstream>

namespace
{

std::mutex g_names_mutex;
// The suite's module executables, as they are named on this platform.
std::string g_watched_names[CSysInfo::WATCH_SLOTS] = {"MultibeamModule", "ResultOutput", "PreProcessor"};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string SysReadFirstLine(const std::string& path)
{
    Rux::InFile in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

CSysInfo::CSysInfo() = default;

CSysInfo::~CSysInfo()
{
    Reset();
}

void CSysInfo::Reset()
{
    m_adaptersRead = false;
    m_addresses.clear();
    m_masks.clear();
    for (auto& process : m_watched)
        process.Close();
}

bool CSysInfo::ReadAdapterAddresses(std::vector<AdapterAddress>& entries)
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (entry->ifa_flags & IFF_LOOPBACK)
            continue; // adapters are the network cards
        char address[INET_ADDRSTRLEN] = "";
        char mask[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, address, sizeof address);
        if (entry->ifa_netmask)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr, mask, sizeof mask);
        entries.push_back({address, mask});
    }
    freeifaddrs(list);
    return true;
}

void CSysInfo::LoadAdapters()
{
    Reset();
    std::vector<AdapterAddress> entries;
    if (!ReadAdapterAddresses(entries))
    {
        Reset();
        return;
    }
    for (const auto& entry : entries)
    {
        const std::string address = Trim(entry.address);
        if (address.empty() || address == "0.0.0.0")
            continue;
        m_addresses.emplace_back(address);
        m_masks.emplace_back(Trim(entry.mask));
    }
    m_adaptersRead = true;
}

bool CSysInfo::EnsureAdapters()
{
    if (!m_adaptersRead)
        LoadAdapters();
    return !m_addresses.empty();
}

void CSysInfo::LoadNetworkParams()
{
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return;
    std::string host = name;
    std::string domain;
    const size_t dot = host.find('.');
    if (dot != std::string::npos)
    {
        domain = host.substr(dot + 1);
        host.resize(dot);
    }
    else
    {
        // The resolver's own domain, else its first search domain.
        Rux::InFile resolv("/etc/resolv.conf");
        std::string line;
        while (std::getline(resolv, line))
        {
            std::istringstream words(line);
            std::string key, value;
            words >> key >> value;
            if (key == "domain" && !value.empty())
            {
                domain = value;
                break;
            }
            if (key == "search" && domain.empty())
                domain = value;
        }
    }
    m_strHostName = host;
    m_strDomainName = domain;
}

CString CSysInfo::GetIPAddress(int index)
{
    if (!EnsureAdapters())
        return CString();
    if (index >= 0 && index < static_cast<int>(m_addresses.size()))
        return m_addresses[static_cast<size_t>(index)];
    CString all;
    for (size_t i = 0; i < m_addresses.size(); ++i)
    {
        if (i)
            all += ", ";
        all += m_addresses[i];
    }
    return all;
}

int CSysInfo::GetIPAddresses(std::vector<CString>& list)
{
    list.clear();
    if (!EnsureAdapters())
        return -1;
    list = m_addresses;
    return static_cast<int>(list.size());
}

int CSysInfo::GetSubnetMasks(std::vector<CString>& list)
{
    list.clear();
    if (!EnsureAdapters())
        return -1;
    list = m_masks;
    return static_cast<int>(list.size());
}

bool CSysInfo::Contains(const std::vector<CString>& list, const CString& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

CString CSysInfo::GetUserName()
{
    std::vector<char> buffer(16384);
    struct passwd entry
    {};
    struct passwd* user = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user && user->pw_name)
        return CString(std::string(user->pw_name).substr(0, 255));
    return CString();
}

CString CSysInfo::GetComputerName()
{
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return CString();
    std::string text = name;
    text = text.substr(0, text.find('.'));
    return CString(text.substr(0, 15));
}

double CSysInfo::GetFreeDiskSpace(const CString& folder)
{
    struct statvfs info
    {};
    const char* path = folder.IsEmpty() ? "." : folder.GetString();
    if (statvfs(path, &info) != 0)
        return 0.0;
    return static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize);
}

bool CSysInfo::GetHandleCounts(DWORD& gdiObjects, DWORD& handles)
{
    gdiObjects = 0;
    handles = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return false;
    DWORD count = 0;
    while (struct dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    handles = count > 0 ? count - 1 : 0; // not the descriptor of the listing itself
    return true;
}

std::string CSysInfo::ServiceTool() const
{
    for (const char* path : {"/usr/bin/systemctl", "/bin/systemctl"})
        if (access(path, X_OK) == 0)
            return path;
    return {};
}

bool CSysInfo::IsServiceRunning(const CString& service, bool& running)
{
    running = false;
    const std::string name = service.GetString();
    const std::string tool = ServiceTool();
    if (name.empty() || tool.empty())
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    Rux::SpawnOptions options;
    options.program = tool;
    // "--" keeps a name from being read as an option of the tool.
    options.args = {"is-active", "--", name};
    options.stdin_fd = Rux::kNullStream;
    options.stdout_fd = fds[1];
    options.stderr_fd = Rux::kNullStream;
    Rux::Process process = Rux::Process::Spawn(options);
    close(fds[1]);
    std::string state;
    if (process.Valid())
    {
        char buffer[256];
        ssize_t n;
        while (state.size() < 4096 && (n = read(fds[0], buffer, sizeof buffer)) > 0)
            state.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (!process.Valid())
        return false;
    if (!process.Wait(5000))
    {
        process.Terminate();
        process.Wait(1000);
        return false;
    }
    state = Trim(state.substr(0, state.find('\n')));
    // The known unit states; anything else (no manager, "unknown") is no answer.
    static const char* const kStates[] = {"active",     "reloading",    "inactive",    "failed",
                                          "activating", "deactivating", "maintenance", "refreshing"};
    if (std::find_if(std::begin(kStates), std::end(kStates), [&](const char* s) { return state == s; }) ==
        std::end(kStates))
        return false;
    running = state == "active" || state == "reloading" || state == "refreshing";
    return true;
}

std::string CSysInfo::PowerSupplyFolder() const
{
    return "/sys/class/power_supply";
}

bool CSysInfo::GetPowerStatus(BYTE& acLineStatus, BYTE& batteryFlag)
{
    acLineStatus = 255;
    batteryFlag = 255;
    const std::string root = PowerSupplyFolder();
    DIR* dir = opendir(root.c_str());
    if (!dir)
        return false;
    std::vector<std::string> supplies;
    while (struct dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            supplies.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(supplies.begin(), supplies.end());

    bool mains_seen = false, mains_online = false, battery_seen = false;
    BYTE flag = 0;
    std::string battery_status;
    for (const auto& name : supplies)
    {
        const std::string folder = root + "/" + name;
        const std::string type = SysReadFirstLine(folder + "/type");
        if (type == "Mains" || type == "USB")
        {
            const std::string online = SysReadFirstLine(folder + "/online");
            if (online.empty())
                continue;
            mains_seen = true;
            mains_online = mains_online || online == "1";
        }
        else if (type == "Battery")
        {
            if (SysReadFirstLine(folder + "/present") == "0")
                continue;
            battery_seen = true;
            battery_status = Lower(SysReadFirstLine(folder + "/status"));
            const std::string capacity_text = SysReadFirstLine(folder + "/capacity");
            if (!capacity_text.empty())
            {
                const int capacity = std::atoi(capacity_text.c_str());
                if (capacity > 66)
                    flag |= 1;
                if (capacity < 33)
                    flag |= 2;
                if (capacity < 5)
                    flag |= 4;
            }
            if (battery_status == "charging")
                flag |= 8;
        }
    }
    if (mains_seen)
    {
        acLineStatus = mains_online ? 1 : 0;
    }
    else if (battery_seen && !battery_status.empty() && battery_status != "unknown")
    {
        acLineStatus = battery_status == "discharging" ? 0 : 1;
    }
    if (battery_seen)
    {
        batteryFlag = flag;
    }
    else if (mains_seen)
    {
        batteryFlag = 128;
    }
    return acLineStatus != 255;
}

void CSysInfo::SetWatchedProcessName(int slot, const std::string& executable)
{
    if (slot < 0 || slot >= WATCH_SLOTS)
        return;
    std::lock_guard<std::mutex> lock(g_names_mutex);
    g_watched_names[slot] = executable;
}

std::string CSysInfo::GetWatchedProcessName(int slot)
{
    if (slot < 0 || slot >= WATCH_SLOTS)
        return {};
    std::lock_guard<std::mutex> lock(g_names_mutex);
    return g_watched_names[slot];
}

void CSysInfo::FindWatchedProcess(int slot)
{
    if (slot < 0 || slot >= WATCH_SLOTS)
        return;
    if (m_watched.empty())
        m_watched.resize(WATCH_SLOTS);
    const std::string wanted = Lower(GetWatchedProcessName(slot));
    if (wanted.empty())
        return;
    for (pid_t pid : Rux::ListProcessIds())
    {
        if (Lower(Rux::ProcessExecutableName(pid)) != wanted)
            continue;
        Rux::Process process = Rux::Process::Open(pid);
        if (!process.Valid())
            continue;
        m_watched[static_cast<size_t>(slot)] = std::move(process);
        return;
    }
}

uint64_t CSysInfo::GetWatchedProcessMemory(int slot)
{
    if (slot < 0 || slot >= WATCH_SLOTS)
        return 0;
    if (m_watched.empty())
        m_watched.resize(WATCH_SLOTS);
    Rux::Process& process = m_watched[static_cast<size_t>(slot)];
    if (!process.Valid())
    {
        FindWatchedProcess(slot);
        return 0;
    }
    if (!process.IsRunning())
    {
        // The watched module has gone (ended or restarted by the supervisor):
        // let go of it so the next call finds whatever now runs under the name.
        process = Rux::Process();
        return 0;
    }
    return Rux::ProcessResidentBytes(process.Pid());
}
