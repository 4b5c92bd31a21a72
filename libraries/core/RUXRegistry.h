#pragma once
// CRUXRegistry: one section of settings as one registry key, below the suite's
// key scheme "Software\RUX" + product + version + component + name + subname.
// A provider made with a name (even an empty one) works on that path followed
// by "\Settings"; one made without a name works on the path itself.
#include "libraries/core/SettingsProvider.h"
#include "platform/win32/Registry.h"

#include <memory>

class CRUXRegistry : public ISettingsProvider
{
public:
    CRUXRegistry(int product, int component, HKEY root = HKEY_CURRENT_USER, bool use32BitView = false);
    CRUXRegistry(LPCTSTR name, int product, int component, HKEY root = HKEY_CURRENT_USER, bool use32BitView = false);
    CRUXRegistry(LPCTSTR name, LPCTSTR subName, int product, int component, HKEY root = HKEY_CURRENT_USER,
                 bool use32BitView = false);
    ~CRUXRegistry() override;
    CRUXRegistry(const CRUXRegistry&) = delete;
    CRUXRegistry& operator=(const CRUXRegistry&) = delete;

    bool Open(LPCTSTR name, LPCTSTR subName, int product, int component, HKEY root, bool use32BitView);

    virtual bool DeleteValue(LPCTSTR name);
    virtual bool VerifyBarState(IDockingFrame& frame);

    bool WriteBinary(LPCTSTR name, const BYTE* data, UINT size) override;
    bool WriteString(LPCTSTR name, const CString& value) override;
    bool WriteBarState(IDockingFrame& frame, LPCTSTR name) override;
    bool WriteWindowPlacement(WINDOWPLACEMENT placement) override;
    bool WriteDisplaySettings(sDisplaySettings settings) override;

    bool ReadBinary(LPCTSTR name, BYTE* buffer, UINT size) override;
    bool GetBinarySize(LPCTSTR name, UINT& size) override;
    bool ReadString(LPCTSTR name, CString& value) override;
    bool ReadBarState(IDockingFrame& frame, LPCTSTR name) override;
    bool ReadWindowPlacement(WINDOWPLACEMENT& placement) override;
    bool ReadDisplaySettings(sDisplaySettings& settings) override;

    CString GetStoragePath() override { return m_strKeyPath; }
    void DeleteSection(LPCTSTR path) override;
    void BeginBatch() override;
    bool EndBatch(bool commit) override;

    CString GetSectionName() const;
    // The product and component the key was opened with, for keys opened beside it.
    int GetProduct() const { return m_nProduct; }
    int GetComponent() const { return m_nComponent; }
    bool SetValue(LPCTSTR name, DWORD type, const BYTE* data, DWORD size);
    bool QueryValue(LPCTSTR name, DWORD& type, BYTE* buffer, DWORD& size);

    // Reads "Release Version" of a product from the machine root (the
    // provider's key becomes that product key); falls back to the program's
    // own version texts. With show set, the result is shown in a message box.
    bool GetProductReleaseVersion(LPCTSTR productName, LPCTSTR productVersion, CString* releaseVersion,
                                  bool show = false);

    HKEY GetKey() const { return m_hKey; }

protected:
    // Fixed-width images: Int and UInt as DWORD values, the others as binary ones.
    bool WriteValue(LPCTSTR name, eSettingType type, const void* image, UINT size) override;
    bool ReadValue(LPCTSTR name, eSettingType type, void* image, UINT size) override;

private:
    // Reads a value of a fixed width: a longer stored value fails, a shorter
    // one replaces only its leading bytes of the target.
    bool ReadFixed(LPCTSTR name, void* target, DWORD width);
    bool WriteRaw(LPCTSTR name, DWORD type, const void* data, DWORD size);

    HKEY m_hKey = nullptr;
    std::unique_ptr<Rux::Registry::Batch> m_batch;
    CString m_strKeyPath;
    CString m_strSubName;
    CString m_strName;
    int m_nProduct = 0;
    int m_nComponent = 0;
};

CString GetProductKeyName(int product);
CString GetProductVersionKeyName(int product);
CString GetComponentKeyName(int component);
CString BuildRegistryKeyPath(LPCTSTR name, LPCTSTR subName, int product, int component);
CString GetProductRegistryKey(int product, int component);

void DeleteRegistrySettings(LPCTSTR name, int product, int component);
void DeleteRegistrySettings(LPCTSTR name, LPCTSTR subName, int product, int component);
bool DeleteRegistrySettingsValue(LPCTSTR name, LPCTSTR subName, LPCTSTR valueName, int product, int component);
LONG DeleteRegistryTree(HKEY root, LPCTSTR subKey);
LONG CopyRegistryTree(HKEY source, HKEY destination, LPCTSTR newSubKey);
bool CopyRegistrySettings(CRUXRegistry& source, CRUXRegistry& destination, LPCTSTR newSubKey);
bool ReadRegistryString(HKEY root, LPCTSTR subKey, LPCTSTR valueName, CString& value);
bool ReadRegistryDWord(HKEY root, LPCTSTR subKey, LPCTSTR valueName, DWORD& value);
