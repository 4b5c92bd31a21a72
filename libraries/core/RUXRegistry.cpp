#include "libraries/core/RUXRegistry.h"

#include <atomic>

#include <cstring>
#include <vector>

#include "libraries/core/QLog.h"

namespace
{
bool IsGiven(LPCTSTR text)
{
    return text && *text;
}

// The application profile keeps the docking layouts (not the provider's key).
constexpr const char* kDockStateValue = "DockState";

CString AppProfileSection(const CString& section)
{
    return CString("Software\\") + GetProductRegistryKey(2, 1) + "\\" + section;
}

bool LoadProfileBytes(const CString& section, std::vector<BYTE>& bytes)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, AppProfileSection(section), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    bool ok = RegQueryValueEx(key, kDockStateValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (ok)
    {
        bytes.resize(size);
        ok = RegQueryValueEx(key, kDockStateValue, nullptr, nullptr, bytes.data(), &size) == ERROR_SUCCESS;
        bytes.resize(size);
    }
    RegCloseKey(key);
    return ok;
}
} // namespace

CString GetProductKeyName(int product)
{
    switch (product)
    {
    case 1:
    case 2: return "\\DORVu";
    case 3: return "\\Murnek";
    case 4: return "\\Vastelin";
    case 5: return "\\Sefrino";
    case 6: return "\\Mibelo";
    case 7: return "\\Utilities";
    case 8: return "\\Bazmo";
    case 9: return "\\Dastrun";
    case 11: return "\\Dorvu";
    default: return "";
    }
}

CString GetProductVersionKeyName(int product)
{
    double version = 0.0;
    switch (product)
    {
    case 1: version = 7; break;
    case 2: version = 8; break;
    case 3: version = 2; break;
    case 4: version = 1.1f; break;
    case 5:
    case 6:
    case 7: version = 1; break;
    case 8:
    case 9: version = 2; break;
    case 11: version = 9; break;
    default: return "";
    }
    CString s;
    s.Format("\\%.1lf", version);
    return s;
}

CString GetComponentKeyName(int component)
{
    switch (component)
    {
    case 1: return "\\Core";
    case 2: return "\\Displays";
    case 3: return "\\Drivers";
    case 4: return "\\Processing";
    case 5: return "\\Utilities";
    case 6: return "\\Calibration";
    case 7: return "\\Import";
    case 8: return "\\Export";
    default: return "";
    }
}

CString BuildRegistryKeyPath(LPCTSTR name, LPCTSTR subName, int product, int component)
{
    CString path = "Software\\RUX";
    path += GetProductKeyName(product);
    path += GetProductVersionKeyName(product);
    path += GetComponentKeyName(component);
    if (IsGiven(name))
    {
        path += "\\";
        path += name;
        if (IsGiven(subName))
        {
            path += "\\";
            path += subName;
        }
    }
    return path;
}

CString GetProductRegistryKey(int product, int component)
{
    return CString("RUX") + GetProductKeyName(product) + GetProductVersionKeyName(product) +
           GetComponentKeyName(component);
}

// --- CRUXRegistry ------------------------------------------------------------

CRUXRegistry::CRUXRegistry(int product, int component, HKEY root, bool use32BitView)
{
    Open(nullptr, nullptr, product, component, root, use32BitView);
}

CRUXRegistry::CRUXRegistry(LPCTSTR name, int product, int component, HKEY root, bool use32BitView)
{
    Open(name, nullptr, product, component, root, use32BitView);
}

CRUXRegistry::CRUXRegistry(LPCTSTR name, LPCTSTR subName, int product, int component, HKEY root, bool use32BitView)
{
    Open(name, subName, product, component, root, use32BitView);
}

CRUXRegistry::~CRUXRegistry()
{
    m_batch.reset(); // an unfinished batch is dropped while its key is open
    if (m_hKey)
        RegCloseKey(m_hKey);
}

bool CRUXRegistry::Open(LPCTSTR name, LPCTSTR subName, int product, int component, HKEY root, bool use32BitView)
{
    if (m_hKey)
    {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    m_strName = name ? name : "";
    m_strSubName = subName ? subName : "";
    m_nProduct = product;
    m_nComponent = component;
    m_strKeyPath = BuildRegistryKeyPath(name, subName, product, component);

    CString openPath = m_strKeyPath;
    if (name)
        openPath += "\\Settings";
    REGSAM view = use32BitView ? KEY_WOW64_32KEY : 0;
    if (RegCreateKeyEx(root, openPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE | view, nullptr,
                       &m_hKey, nullptr) == ERROR_SUCCESS)
        return true;
    if (RegOpenKeyEx(root, openPath, 0, KEY_QUERY_VALUE | view, &m_hKey) == ERROR_SUCCESS)
        return true;
    m_hKey = nullptr;
    return false;
}

CString CRUXRegistry::GetSectionName() const
{
    if (m_strSubName.IsEmpty())
        return m_strName;
    return m_strName + "\\" + m_strSubName;
}

namespace
{
// Whether the last write of the process was refused: a store that refuses
// (read only, full, made immutable) is logged at its first refused write,
// not at every one, and again once it has kept one since.
std::atomic<bool> g_writeRefused{false};
} // namespace

bool CRUXRegistry::WriteRaw(LPCTSTR name, DWORD type, const void* data, DWORD size)
{
    const bool kept =
        m_hKey && RegSetValueEx(m_hKey, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    if (!kept && !g_writeRefused.exchange(true))
        QLog::Log(QLog::Error,
                  "The settings store refused to keep \"%s\" in %s: what is kept from now on may not "
                  "reach the next start",
                  name ? name : "", m_strKeyPath.GetString());
    else if (kept)
        g_writeRefused = false;
    return kept;
}

bool CRUXRegistry::ReadFixed(LPCTSTR name, void* target, DWORD width)
{
    if (!m_hKey)
        return false;
    std::vector<BYTE> buffer(width ? width : 1);
    DWORD size = width;
    if (RegQueryValueEx(m_hKey, name, nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return false;
    if (size)
        std::memcpy(target, buffer.data(), size);
    return true;
}

bool CRUXRegistry::SetValue(LPCTSTR name, DWORD type, const BYTE* data, DWORD size)
{
    return WriteRaw(name, type, data, size);
}

bool CRUXRegistry::QueryValue(LPCTSTR name, DWORD& type, BYTE* buffer, DWORD& size)
{
    if (!m_hKey)
        return false;
    return RegQueryValueEx(m_hKey, name, nullptr, &type, buffer, &size) == ERROR_SUCCESS;
}

bool CRUXRegistry::DeleteValue(LPCTSTR name)
{
    if (!m_hKey)
        return false;
    return RegDeleteValue(m_hKey, name) == ERROR_SUCCESS;
}

bool CRUXRegistry::WriteValue(LPCTSTR name, eSettingType type, const void* image, UINT size)
{
    const DWORD kind = type == eSettingType::UInt || type == eSettingType::Int ? REG_DWORD : REG_BINARY;
    return WriteRaw(name, kind, image, size);
}

bool CRUXRegistry::ReadValue(LPCTSTR name, eSettingType, void* image, UINT size)
{
    return ReadFixed(name, image, size);
}

bool CRUXRegistry::WriteBinary(LPCTSTR name, const BYTE* data, UINT size)
{
    return WriteRaw(name, REG_BINARY, size ? data : nullptr, size);
}

bool CRUXRegistry::WriteString(LPCTSTR name, const CString& value)
{
    // The terminating zero is part of the stored value.
    return WriteRaw(name, REG_SZ, value.GetString(), static_cast<DWORD>(value.GetLength() + 1));
}

bool CRUXRegistry::ReadBinary(LPCTSTR name, BYTE* buffer, UINT size)
{
    if (!m_hKey)
        return false;
    DWORD stored = 0;
    if (RegQueryValueEx(m_hKey, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS || stored > size)
        return false;
    if (stored == 0)
        return true;
    DWORD got = size;
    return RegQueryValueEx(m_hKey, name, nullptr, nullptr, buffer, &got) == ERROR_SUCCESS;
}

bool CRUXRegistry::GetBinarySize(LPCTSTR name, UINT& size)
{
    DWORD stored = 0;
    if (!m_hKey || RegQueryValueEx(m_hKey, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS)
        return false;
    size = UINT(stored);
    return true;
}

bool CRUXRegistry::ReadString(LPCTSTR name, CString& value)
{
    // Read whole, whatever the length: the text ends at the first zero.
    if (!m_hKey)
        return false;
    DWORD size = 0;
    if (RegQueryValueEx(m_hKey, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> bytes(size + 1, 0);
    if (size && RegQueryValueEx(m_hKey, name, nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS)
        return false;
    bytes[size] = 0;
    value = reinterpret_cast<const char*>(bytes.data());
    return true;
}

bool CRUXRegistry::WriteWindowPlacement(WINDOWPLACEMENT placement)
{
    placement.length = sizeof(WINDOWPLACEMENT);
    return WriteRaw("Window", REG_BINARY, &placement, sizeof placement);
}

bool CRUXRegistry::ReadWindowPlacement(WINDOWPLACEMENT& placement)
{
    placement.length = sizeof(WINDOWPLACEMENT);
    return ReadFixed("Window", &placement, sizeof placement);
}

bool CRUXRegistry::WriteDisplaySettings(sDisplaySettings settings)
{
    settings.placement.length = sizeof(WINDOWPLACEMENT);
    return WriteRaw("Display Registry Settings", REG_BINARY, &settings, sizeof settings);
}

bool CRUXRegistry::ReadDisplaySettings(sDisplaySettings& settings)
{
    settings.placement.length = sizeof(WINDOWPLACEMENT);
    return ReadFixed("Display Registry Settings", &settings, sizeof settings);
}

bool CRUXRegistry::WriteBarState(IDockingFrame& frame, LPCTSTR name)
{
    CString section;
    if (!m_strSubName.IsEmpty())
        section = m_strSubName + "\\";
    section += IsGiven(name) ? CString(name) : CString("BarState");
    std::vector<BYTE> bytes = frame.SaveDockState();
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, AppProfileSection(section), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueEx(key, kDockStateValue, 0, REG_BINARY, bytes.empty() ? nullptr : bytes.data(),
                            static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool CRUXRegistry::VerifyBarState(IDockingFrame& frame)
{
    std::vector<BYTE> bytes;
    if (!LoadProfileBytes("BarState", bytes))
        return true; // nothing saved: a layout without bars
    return frame.VerifyDockState(bytes);
}

bool CRUXRegistry::ReadBarState(IDockingFrame& frame, LPCTSTR name)
{
    if (!VerifyBarState(frame))
        return false;
    CString section;
    if (!m_strSubName.IsEmpty())
        section = m_strSubName + "\\";
    section += IsGiven(name) ? CString(name) : CString("BarState");
    std::vector<BYTE> bytes;
    if (!LoadProfileBytes(section, bytes))
        return true; // nothing saved under this name: nothing to restore
    if (!frame.VerifyDockState(bytes))
        return false;
    return frame.LoadDockState(bytes);
}

void CRUXRegistry::DeleteSection(LPCTSTR path)
{
    DeleteRegistryTree(HKEY_CURRENT_USER, path);
}

// --- free functions ------------------------------------------------------------

void DeleteRegistrySettings(LPCTSTR name, int product, int component)
{
    DeleteRegistryTree(HKEY_CURRENT_USER, BuildRegistryKeyPath(name, nullptr, product, component));
}

void DeleteRegistrySettings(LPCTSTR name, LPCTSTR subName, int product, int component)
{
    DeleteRegistryTree(HKEY_CURRENT_USER, BuildRegistryKeyPath(name, subName, product, component));
}

bool DeleteRegistrySettingsValue(LPCTSTR name, LPCTSTR subName, LPCTSTR valueName, int product, int component)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, BuildRegistryKeyPath(name, subName, product, component), 0,
                     DELETE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool ok = RegDeleteValue(key, valueName) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

LONG DeleteRegistryTree(HKEY root, LPCTSTR subKey)
{
    if (!IsGiven(subKey))
        return ERROR_BADKEY;
    return RegDeleteTree(root, subKey);
}

LONG CopyRegistryTree(HKEY source, HKEY destination, LPCTSTR newSubKey)
{
    return RegCopyKeyInto(source, destination, newSubKey);
}

bool CopyRegistrySettings(CRUXRegistry& source, CRUXRegistry& destination, LPCTSTR newSubKey)
{
    CString from = source.GetStoragePath();
    CString to = destination.GetStoragePath();
    if (from == to)
        return !IsGiven(newSubKey);
    HKEY src = nullptr, dst = nullptr;
    bool ok = false;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, from, 0, KEY_READ, &src) == ERROR_SUCCESS &&
        RegOpenKeyEx(HKEY_CURRENT_USER, to, 0, KEY_ALL_ACCESS, &dst) == ERROR_SUCCESS)
        ok = CopyRegistryTree(src, dst, newSubKey) == ERROR_SUCCESS;
    if (src)
        RegCloseKey(src);
    if (dst)
        RegCloseKey(dst);
    return ok;
}

bool ReadRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, CString& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    bool ok = RegQueryValueEx(key, valueName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (ok)
    {
        std::vector<BYTE> bytes(size + 1, 0);
        ok = !size || RegQueryValueEx(key, valueName, nullptr, nullptr, bytes.data(), &size) == ERROR_SUCCESS;
        if (ok)
        {
            bytes[size] = 0;
            value = reinterpret_cast<const char*>(bytes.data());
        }
    }
    RegCloseKey(key);
    return ok;
}

bool ReadRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD v = value, size = 4;
    bool ok = RegQueryValueEx(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS;
    if (ok)
        std::memcpy(&value, &v, size);
    RegCloseKey(key);
    return ok;
}

void CRUXRegistry::BeginBatch()
{
    // A batch on the provider's own key covers its store, so that a section
    // deleted and written again is seen by others only in its new state.
    if (!m_batch && m_hKey)
        m_batch = std::make_unique<Rux::Registry::Batch>(m_hKey);
}

bool CRUXRegistry::EndBatch(bool commit)
{
    if (!m_batch)
        return commit;
    const bool open = m_batch->IsOpen();
    // A batch that could not begin on a writable store kept nothing as one.
    const bool ok = commit && open ? m_batch->Commit() : !open && commit && !m_batch->Refused();
    m_batch.reset();
    return ok;
}
