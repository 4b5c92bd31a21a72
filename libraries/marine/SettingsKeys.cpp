#include "libraries/marine/SettingsKeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/Registry.h"

namespace Rux::Anchor
{
namespace
{
RegistrySaveObserver g_observer = nullptr;
// Stored records are small; a value beyond this is not one of them.
constexpr DWORD kMaxRecordValue = 65536;
} // namespace

std::string JoinKey(const std::string& section, const std::string& key)
{
    return section.empty() ? key : section + "\\" + key;
}

bool RegistryKeyExists(const std::string& name, const std::string& subName, int product, int component)
{
    const CString path = BuildRegistryKeyPath(name.c_str(), subName.c_str(), product, component) + "\\Settings";
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool ReadRecordPrefix(CRUXRegistry& registry, const char* name, void* record, size_t bytes)
{
    DWORD type = 0, size = 0;
    if (!registry.QueryValue(name, type, nullptr, size) || size > kMaxRecordValue)
        return false;
    std::vector<BYTE> stored(size);
    if (size > 0 && !registry.QueryValue(name, type, stored.data(), size))
        return false;
    // An empty value leaves the record as it is (and has no bytes to copy from).
    if (size > 0)
        std::memcpy(record, stored.data(), std::min<size_t>(bytes, size));
    return true;
}

void SetRegistrySaveObserverForTest(RegistrySaveObserver observer)
{
    g_observer = observer;
}

void NotifyKeyDeleted()
{
    if (g_observer)
        g_observer();
}
} // namespace Rux::Anchor
