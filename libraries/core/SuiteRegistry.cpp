#include "libraries/core/SuiteRegistry.h"

#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <vector>

#include "libraries/core/VersionInfo.h"
#include "platform/win32/MessageBox.h"

VersionKey::VersionKey(const std::string& t) : text(t)
{
    std::istringstream in(t);
    int32_t n = 0;
    if (!(in >> n))
        return;
    numbers[0] = n;
    for (size_t i = 1; i < 4; ++i)
    {
        char separator = 0;
        if (!in.get(separator) || !(in >> n))
            return;
        numbers[i] = n;
    }
}

bool VersionKey::operator<(const std::string& other) const
{
    return numbers < VersionKey(other).numbers;
}

bool CRUXRegistry::GetProductReleaseVersion(LPCTSTR productName, LPCTSTR productVersion, CString* releaseVersion,
                                            bool show)
{
    if (m_hKey)
        RegCloseKey(m_hKey);
    m_hKey = nullptr;
    CString keyPath;
    keyPath.Format("Software\\RUX\\%s\\%s", productName ? productName : "", productVersion ? productVersion : "");
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &m_hKey) != ERROR_SUCCESS)
        m_hKey = nullptr;

    CString release;
    if (m_hKey)
        GetString("Release Version", release, "");
    if (release.IsEmpty())
    {
        try
        {
            CVersionStrings strings;
            strings.Load("");
            CString product, file;
            strings.GetString("ProductVersion", product);
            strings.GetString("FileVersion", file);
            if (!product.IsEmpty())
                release.Format("%s.%s", product.GetString(), file.IsEmpty() ? "0000.00.00.0" : file.GetString());
        }
        catch (...)
        {
            release.Empty();
        }
    }
    if (show)
    {
        CString text;
        text.Format("Product: %s\nVersion: %s\nProduct Release Version: %s", productName ? productName : "",
                    productVersion ? productVersion : "", release.IsEmpty() ? "[NOT FOUND]" : release.GetString());
        AfxMessageBox(text, MB_OK | (release.IsEmpty() ? MB_ICONWARNING : MB_ICONINFORMATION));
    }
    if (releaseVersion)
        *releaseVersion = release;
    return !release.IsEmpty();
}

CString GetProductInstallFolder(int product, LPCTSTR minimumVersion, LPCTSTR maximumVersion)
{
    if (product != 10)
        throw std::invalid_argument("This function is not yet implemented for the passed product");
    CString keyPath;
    keyPath.Format("SOFTWARE\\RUX\\%s", "Halvenor");
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    std::string maximum = maximumVersion ? maximumVersion : "";
    VersionKey best(minimumVersion ? minimumVersion : "");
    char name[256];
    for (DWORD i = 0;; ++i)
    {
        DWORD length = sizeof name;
        if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        VersionKey candidate(name);
        if (!best.text.empty() && strcasecmp(name, best.text.c_str()) != 0 && candidate < best.text)
            continue;
        if (!maximum.empty() && !(candidate < maximum))
            continue;
        best = candidate;
    }
    CString folder;
    if (!best.text.empty())
    {
        HKEY sub = nullptr;
        if (RegOpenKeyEx(key, best.text.c_str(), 0, KEY_QUERY_VALUE, &sub) == ERROR_SUCCESS)
        {
            if (!ReadRegistryString(sub, "", "InstallDir", folder))
                folder.Empty();
            RegCloseKey(sub);
        }
    }
    RegCloseKey(key);
    return folder;
}

namespace
{
bool ReadDastrun(HKEY root, bool use32BitView, const char* value, CString& folder)
{
    CRUXRegistry registry(9, 0, root, use32BitView);
    return registry.ReadString(value, folder);
}
} // namespace

bool GetDastrunMachineDataFolder(CString& folder)
{
    return ReadDastrun(HKEY_LOCAL_MACHINE, false, "RUX_DASTRUN2_DATA", folder);
}

bool GetDastrunDataFolder(CString& folder)
{
    return ReadDastrun(HKEY_CURRENT_USER, false, "RUX_DASTRUN2_DATA", folder) ||
           ReadDastrun(HKEY_LOCAL_MACHINE, false, "RUX_DASTRUN2_DATA", folder);
}

bool SetDastrunDataFolder(LPCTSTR folder)
{
    bool any = false;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
    {
        try
        {
            CRUXRegistry registry(9, 0, root, false);
            any = registry.WriteString("RUX_DASTRUN2_DATA", CString(folder)) || any;
        }
        catch (...)
        {
            // One root failing must not stop the other.
        }
    }
    return any;
}

bool GetDastrunInstallFolder(CString& folder)
{
    return ReadDastrun(HKEY_CURRENT_USER, false, "RUX_DASTRUN2_PATH", folder) ||
           ReadDastrun(HKEY_LOCAL_MACHINE, false, "RUX_DASTRUN2_PATH", folder) ||
           ReadDastrun(HKEY_LOCAL_MACHINE, true, "RUX_DASTRUN2_PATH", folder);
}

bool RegistrySettingsExist(LPCTSTR name, int product, int component)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, BuildRegistryKeyPath(name, nullptr, product, component), 0, KEY_QUERY_VALUE,
                     &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void CopyPreviousVersionSettings(int product)
{
    if (product != 2)
        return;
    if (RegistrySettingsExist(nullptr, 2, 0) || !RegistrySettingsExist(nullptr, 1, 0))
        return;
    HKEY source = nullptr, productKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, BuildRegistryKeyPath(nullptr, nullptr, 1, 0), 0, KEY_READ, &source) ==
            ERROR_SUCCESS &&
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\RUX\\DORVu", 0, KEY_ALL_ACCESS, &productKey) == ERROR_SUCCESS)
        CopyRegistryTree(source, productKey, "8.0");
    if (source)
        RegCloseKey(source);
    if (productKey)
        RegCloseKey(productKey);
}
