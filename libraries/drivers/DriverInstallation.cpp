/*
 * Turns driver names from the catalogues into programs on disk. Reload builds a whole new set of
 * settings and then swaps one shared pointer under a mutex, and Get hands that pointer out, so a
 * caller holding it keeps a consistent set while a later Reload replaces it. Resolving a name and
 * testing its file work on such a set; sDriverExecutables copies four generic names from it and
 * fills gaps with the usual ones.
 */
#include "libraries/drivers/DriverInstallation.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/mfc/Encoding.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/PrivateProfile.h"

namespace DriversIO
{

namespace
{

std::mutex g_mutex;
// Starts as an empty object, not null, so the result of Get can be used before the first Reload.
std::shared_ptr<const Installation> g_current = std::make_shared<Installation>();

// Text that cannot be converted is kept as its raw bytes, so one bad value does not stop the
// reload.
std::string FromFile(const std::string& bytes)
{
    try
    {
        return Rux::cp1252_to_utf8(bytes);
    }
    catch (const std::exception&)
    {
        return bytes;
    }
}

} // namespace

// Both separators count, as names may be Windows paths. A NUL would end the path early in C calls
// such as stat.
bool IsBareFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::shared_ptr<const Installation> Installation::Get()
{
    std::lock_guard lock(g_mutex);
    return g_current;
}

void Installation::Reload()
{
    auto next = std::make_shared<Installation>();
    next->folder = Rux::platform::GetInstallationFolder();
    if (!next->folder.empty())
    {
        if (auto bytes = Rux::platform::ReadProfileBytes(next->folder + "/Drivers/Executables.ini"))
        {
            const Rux::platform::ProfileDocument doc(*bytes);
            auto get = [&](const char* key) { return FromFile(doc.Get("Generic", key).value_or("")); };
            next->serialInput = get("SerialInput");
            next->udpInput = get("UdpInput");
            next->socketInput = get("SocketInput");
            next->serialOutput = get("SerialOutput");
            next->socketOutput = get("SocketOutput");
            next->opcUaInput = get("OpcUaInput");
            next->eventOutput = get("EventOutput");
            next->manualInput = get("ManualInput");
            next->placeholder = get("Placeholder");
            for (const std::string& key : doc.Keys("Executables"))
                if (!next->programs.count(key)) // the first of duplicate keys wins
                    next->programs[key] = FromFile(doc.Get("Executables", key).value_or(""));
        }
    }
    // Only the swap needs the lock; reading the file happens before it.
    std::lock_guard lock(g_mutex);
    g_current = std::move(next);
}

std::string Installation::ResolveExecutable(const std::string& catalogueName) const
{
    if (!IsBareFileName(catalogueName) || folder.empty())
        return {};
    // With folder "/opt/r", "NavDriver.exe" mapped to "nav_driver" gives "/opt/r/nav_driver". A
    // name mapped to nothing resolves to nothing.
    auto it = programs.find(catalogueName);
    const std::string program = it == programs.end() ? catalogueName : it->second;
    if (program.empty())
        return {};
    return program.front() == '/' ? program : folder + "/" + program;
}

bool Installation::ExecutableExists(const std::string& catalogueName) const
{
    const std::string path = ResolveExecutable(catalogueName);
    struct stat st
    {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace DriversIO

sDriverExecutables sDriverExecutables::FromInstallation()
{
    const auto inst = DriversIO::Installation::Get();
    auto pick = [](const std::string& configured, const char* usual) {
        return configured.empty() ? std::string(usual) : configured;
    };
    return {pick(inst->serialInput, "GenericSerialInput.exe"), pick(inst->udpInput, "GenericUdpInput.exe"),
            pick(inst->opcUaInput, "GenericOpcUaInput.exe"), pick(inst->eventOutput, "EventOutput.exe")};
}

// Tested in order, so a name configured for two kinds counts as the first.
int sDriverExecutables::InputKind(const std::string& exe) const
{
    if (exe.empty())
        return 0;
    if (exe == serialInput)
        return 1;
    if (exe == udpInput)
        return 2;
    if (exe == opcUaInput)
        return 3;
    return 0;
}
