/*
 * Answers whether the running process or its account has administrator standing, and whether it
 * holds a given capability. Both administrator checks accept effective uid 0 at once and otherwise
 * resolve the configured group name through LookUpGroup, one comparing the process's own group
 * ids, the other the account database. The two can differ, since a process keeps the groups it
 * started with when the database changes. The group name is shared state behind a mutex and is
 * handed out as a copy.
 */
#include "platform/win32/Privileges.h"

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Rux
{

namespace
{
std::mutex g_group_mutex;
std::string g_admin_group = "sudo";

// Sets gid only on success and appends to members without clearing it. An unknown name is reported
// as rc 0 with a null result, so both are tested.
bool LookUpGroup(const std::string& name, gid_t& gid, std::vector<std::string>* members)
{
    std::vector<char> buffer(16384);
    struct group entry
    {};
    struct group* result = nullptr;
    while (true)
    {
        int rc = getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &result);
        // The buffer doubles from 16384 bytes up to 4194304; if that is still too small, the
        // look-up fails.
        if (rc == ERANGE && buffer.size() < (1u << 22))
        {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !result)
            return false;
        break;
    }
    gid = entry.gr_gid;
    // The member names point into buffer, so they are copied before it is freed.
    if (members)
        for (char** m = entry.gr_mem; m && *m; ++m)
            members->emplace_back(*m);
    return true;
}
} // namespace

void SetAdministratorGroup(const std::string& group)
{
    std::lock_guard<std::mutex> lock(g_group_mutex);
    g_admin_group = group;
}

std::string GetAdministratorGroup()
{
    std::lock_guard<std::mutex> lock(g_group_mutex);
    return g_admin_group;
}

bool ProcessIsAdministrator()
{
    if (geteuid() == 0)
        return true;
    gid_t admin = 0;
    if (!LookUpGroup(GetAdministratorGroup(), admin, nullptr))
        return false; // no such group: nobody is in it
    // The effective group is compared by itself because the supplementary list need not contain
    // it.
    if (getegid() == admin)
        return true;
    int count = getgroups(0, nullptr);
    if (count < 0)
        throw static_cast<uint32_t>(errno);
    // The extra element keeps the size above zero: with size 0, getgroups would only return the
    // count and fill nothing.
    std::vector<gid_t> groups(static_cast<size_t>(count) + 1);
    count = getgroups(static_cast<int>(groups.size()), groups.data());
    if (count < 0)
        throw static_cast<uint32_t>(errno);
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<size_t>(i)] == admin)
            return true;
    return false;
}

bool AccountIsAdministrator()
{
    try
    {
        const uid_t uid = geteuid();
        if (uid == 0)
            return true;
        std::vector<char> buffer(16384);
        struct passwd entry
        {};
        struct passwd* user = nullptr;
        if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || !user)
            return false;
        gid_t admin = 0;
        std::vector<std::string> members;
        if (!LookUpGroup(GetAdministratorGroup(), admin, &members))
            return false;
        // Users whose primary group this is are usually not in its member list, so the primary
        // group is compared first.
        if (user->pw_gid == admin)
            return true;
        for (const auto& m : members)
            if (m == user->pw_name)
                return true;
        return false;
    }
    catch (...)
    {
        return false;
    }
}

bool HasCapability(Capability capability)
{
    struct __user_cap_header_struct header
    {};
    // Version 3 of the interface fills two 32-bit words per set, hence the array of two.
    // CAP_SYS_TIME, number 25, is bit 25 of word 0.
    struct __user_cap_data_struct data[2]{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    // Pid 0 means the calling thread.
    header.pid = 0;
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const int bit = capability == Capability::SetSystemTime ? CAP_SYS_TIME : CAP_SYS_NICE;
    return (data[bit / 32].permitted & (1u << (bit % 32))) != 0;
}

} // namespace Rux
