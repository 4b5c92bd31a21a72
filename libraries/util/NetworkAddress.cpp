#include "libraries/util/NetworkAddress.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <map>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Mount table fields escape blanks and backslashes as \ooo.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] == '\\' && i + 3 < field.size())
        {
            const std::string oct = field.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos)
            {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsNetworkFileSystem(const std::string& type)
{
    static const char* const kTypes[] = {"cifs", "smb3", "smbfs", "nfs", "nfs4", "fuse.sshfs", "9p", "afs"};
    for (const char* t : kTypes)
    {
        if (type == t)
            return true;
    }
    return false;
}

std::string ReadFirstLine(const std::string& path)
{
    Rux::InFile in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The domain from the resolver configuration: "domain", else the first "search" entry.
std::string ResolverDomain()
{
    Rux::InFile in("/etc/resolv.conf");
    std::string line, search;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "domain" && !value.empty())
            return value;
        if (key == "search" && search.empty())
            search = value;
    }
    return search;
}

std::string HostName()
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return buf;
}

int ParsePart(const std::string& part)
{
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || part[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '-' || part[i] == '+'))
        negative = part[i++] == '-';
    int value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = std::min(value * 10 + (part[i] - '0'), 1000);
    if (negative)
        value = -value;
    return std::max(0, std::min(value, 255));
}

UINT AdapterType(const std::string& name)
{
    const std::string type = ReadFirstLine("/sys/class/net/" + name + "/type");
    if (type == "772")
        return ADAPTER_TYPE_LOOPBACK;
    if (type == "1")
    {
        Rux::InFile wireless("/sys/class/net/" + name + "/uevent");
        const std::string uevent((std::istreambuf_iterator<char>(wireless)), std::istreambuf_iterator<char>());
        if (uevent.find("DEVTYPE=wlan") != std::string::npos)
            return ADAPTER_TYPE_WIRELESS;
        return ADAPTER_TYPE_ETHERNET;
    }
    return ADAPTER_TYPE_OTHER;
}

std::string AddressText(const sockaddr* sa)
{
    char buf[INET_ADDRSTRLEN] = {};
    if (sa == nullptr || sa->sa_family != AF_INET)
        return "0.0.0.0";
    const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf);
    return buf;
}
} // namespace

CString GetUNCPath(const CString& path, int& notConnected)
{
    notConnected = 0;
    if (path.IsEmpty() || path[0] != '/')
        return path;
    Rux::InFile mounts("/proc/self/mountinfo");
    if (!mounts)
        return path;
    const std::string table((std::istreambuf_iterator<char>(mounts)), std::istreambuf_iterator<char>());
    return GetUNCPath(path, notConnected, table);
}

CString GetUNCPath(const CString& path, int& notConnected, const std::string& mountTable)
{
    notConnected = 0;
    const std::string p = path.str();
    if (p.empty() || p[0] != '/')
        return path;
    std::istringstream mounts(mountTable);
    // The mount holding the path is the one with the longest matching mount point.
    std::string bestPoint, bestType, bestSource;
    std::string line;
    while (std::getline(mounts, line))
    {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, dev, root, point;
        fields >> id >> parent >> dev >> root >> point;
        point = Unescape(point);
        std::string word;
        while (fields >> word && word != "-")
        {}
        std::string type, source;
        fields >> type >> source;
        if (point.empty() || point[0] != '/')
            continue;
        const bool inside =
            p == point || point == "/" ||
            (p.compare(0, point.size(), point) == 0 && p.size() > point.size() && p[point.size()] == '/');
        if (inside && point.size() >= bestPoint.size())
        {
            bestPoint = point;
            bestType = type;
            bestSource = Unescape(source);
        }
    }
    if (!IsNetworkFileSystem(bestType))
        return path;
    if (bestSource.empty() || bestSource == "none")
    {
        notConnected = 1;
        return CString();
    }
    const std::string rest = bestPoint == "/" ? p : p.substr(bestPoint.size());
    std::string remote = bestSource;
    if (!remote.empty() && remote.back() == '/' && !rest.empty() && rest[0] == '/')
        remote.pop_back();
    return CString(remote + rest);
}

CString GetNetworkUserName(DWORD* errorCode)
{
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    const int rc = getpwuid_r(geteuid(), &pw, buf, sizeof buf, &result);
    if (rc == 0 && result != nullptr && result->pw_name != nullptr)
        return CString(result->pw_name);
    if (errorCode)
        *errorCode = static_cast<DWORD>(rc != 0 ? rc : ENOENT);
    return CString();
}

CString GetLocalComputerName(DWORD* errorCode)
{
    errno = 0;
    std::string name = HostName();
    name = name.substr(0, name.find('.'));
    if (name.size() > 15)
        name.resize(15);
    if (name.empty() && errorCode)
        *errorCode = static_cast<DWORD>(errno != 0 ? errno : ENOENT);
    return CString(name);
}

CString GetFullComputerName(DWORD* errorCode)
{
    std::string host = HostName();
    if (host.empty())
    {
        if (errorCode)
            *errorCode = static_cast<DWORD>(errno != 0 ? errno : ENOENT);
        return CString();
    }
    std::string domain;
    const size_t dot = host.find('.');
    if (dot != std::string::npos)
    {
        domain = host.substr(dot + 1);
        host.resize(dot);
    }
    if (domain.empty())
        domain = ResolverDomain();
    CString full;
    full.Format("%s.%s", host.c_str(), domain.c_str());
    return full;
}

bool IsSocketLibraryAvailable()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

CString GetHostNameFromAddress(const CString& address, int* errorCode)
{
    if (address.IsEmpty())
        return CString();
    sockaddr_in sa{};
    if (!StringToSocketAddress(sa, address))
    {
        if (errorCode)
            *errorCode = EINVAL;
        return address;
    }
    char host[1025] = {};
    const int rc = getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                               NI_NAMEREQD | NI_NOFQDN);
    if (errorCode)
        *errorCode = rc;
    if (rc != 0)
        return address;
    std::string name = host;
    return CString(name.substr(0, name.find('.')));
}

bool ResolveHostAddresses(const CString& host, std::vector<CString>& addresses)
{
    addresses.clear();
    if (host.IsEmpty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo* list = nullptr;
    if (getaddrinfo(host.GetString(), nullptr, &hints, &list) != 0)
        return false;
    for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next)
    {
        char text[260] = {};
        if (getnameinfo(ai->ai_addr, ai->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses.emplace_back(text);
    }
    freeaddrinfo(list);
    return true;
}

bool StringToSocketAddress(sockaddr_in& address, const CString& text)
{
    const std::string s = text.str();
    const size_t colon = s.find(':');
    const std::string host = s.substr(0, colon);
    sockaddr_in out{};
    out.sin_family = AF_INET;
    if (inet_pton(AF_INET, host.c_str(), &out.sin_addr) != 1)
        return false;
    if (colon != std::string::npos)
    {
        const std::string port = s.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int value = std::stoi(port);
        if (value > 65535)
            return false;
        out.sin_port = htons(static_cast<uint16_t>(value));
    }
    address = out;
    return true;
}

bool SocketAddressToString(CString& text, const sockaddr_in& address)
{
    if (address.sin_family != AF_INET)
        return false;
    char buf[260] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, buf, INET_ADDRSTRLEN) == nullptr)
        return false;
    text = buf;
    if (address.sin_port != 0)
        text.AppendFormat(":%u", static_cast<unsigned>(ntohs(address.sin_port)));
    return true;
}

bool ParseIPv4(DWORD& number, const CString& text)
{
    number = 0;
    const std::string s = text.str();
    size_t start = 0;
    for (int k = 0; k < 4; ++k)
    {
        const size_t dot = s.find('.', start);
        const std::string part = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        number |= static_cast<DWORD>(ParsePart(part)) << (8 * (3 - k));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return true;
}

bool FormatIPv4(CString& text, DWORD number)
{
    text.Format("%d.%d.%d.%d", static_cast<int>((number >> 24) & 0xFF), static_cast<int>((number >> 16) & 0xFF),
                static_cast<int>((number >> 8) & 0xFF), static_cast<int>(number & 0xFF));
    return true;
}

bool IsSameSubnet(DWORD a, DWORD b, DWORD mask)
{
    return (a & mask) == (b & mask);
}

bool IsSameSubnetText(const CString& a, const CString& b, const CString& mask)
{
    DWORD na = 0, nb = 0, nm = 0;
    ParseIPv4(na, a);
    ParseIPv4(nb, b);
    ParseIPv4(nm, mask);
    return IsSameSubnet(na, nb, nm);
}

int GetAdapters(std::vector<AdapterInfo>& adapters, bool ethernetOnly)
{
    adapters.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    std::map<std::string, AdapterInfo> byName;
    for (const ifaddrs* ifa = list; ifa != nullptr; ifa = ifa->ifa_next)
    {
        if (ifa->ifa_name == nullptr)
            continue;
        AdapterInfo& info = byName[ifa->ifa_name];
        if (info.name.IsEmpty())
        {
            info.name = ifa->ifa_name;
            info.description = ifa->ifa_name;
            info.index = if_nametoindex(ifa->ifa_name);
            info.type = AdapterType(ifa->ifa_name);
        }
        if (ifa->ifa_addr == nullptr)
            continue;
        if (ifa->ifa_addr->sa_family == AF_PACKET)
        {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
            const size_t n = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
            info.hardwareAddress.assign(ll->sll_addr, ll->sll_addr + n);
        }
        else if (ifa->ifa_addr->sa_family == AF_INET)
        {
            info.addresses.push_back({CString(AddressText(ifa->ifa_addr)), CString(AddressText(ifa->ifa_netmask))});
        }
    }
    freeifaddrs(list);
    for (auto& [name, info] : byName)
    {
        if (info.type == ADAPTER_TYPE_LOOPBACK || (ethernetOnly && info.type != ADAPTER_TYPE_ETHERNET))
            continue;
        if (info.addresses.empty())
            info.addresses.push_back({CString("0.0.0.0"), CString("0.0.0.0")});
        adapters.push_back(std::move(info));
    }
    std::sort(adapters.begin(), adapters.end(),
              [](const AdapterInfo& a, const AdapterInfo& b) { return a.index < b.index; });
    return static_cast<int>(adapters.size());
}

bool FindLocalAddressOnSubnet(CString& own, const CString& peer)
{
    std::vector<AdapterInfo> adapters;
    GetAdapters(adapters, true);
    return FindLocalAddressOnSubnet(own, peer, adapters);
}

bool FindLocalAddressOnSubnet(CString& own, const CString& peer, const std::vector<AdapterInfo>& adapters)
{
    for (const AdapterInfo& adapter : adapters)
    {
        if (adapter.addresses.empty())
            continue;
        const AdapterInfo::Address& first = adapter.addresses.front();
        if (first.address == "0.0.0.0" || first.mask == "0.0.0.0")
            continue;
        if (IsSameSubnetText(peer, first.address, first.mask))
        {
            own = first.address;
            return true;
        }
    }
    return false;
}
