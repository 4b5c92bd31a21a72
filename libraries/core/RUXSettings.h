#pragma once
// CRUXSettings: settings sections in an XML settings file named
// "Settings.<root>.<name>.xml". A section is the element path root/section
// below the document element. Values change the document in memory; Save
// writes the whole file.
#include "libraries/core/SettingsProvider.h"
#include "libraries/core/XMLSettings.h"

class CRUXSettings : public ISettingsProvider
{
public:
    // An empty root raises CInvalidArgException.
    CRUXSettings(LPCTSTR root, LPCTSTR name);
    CRUXSettings(LPCTSTR root, LPCTSTR name, LPCTSTR section);

    void SetSection(LPCTSTR section);
    CString GetFileName() const { return MakeFileName(m_strRoot, m_strName); }
    static CString MakeFileName(LPCTSTR root, LPCTSTR name);

    // Folders are joined with "/" (a trailing "/" or "\" is not doubled).
    bool Load(LPCTSTR folder);
    bool LoadFile(LPCTSTR folder, LPCTSTR fileName);
    bool Save(LPCTSTR folder, bool indented = false, CString* path = nullptr);
    bool SaveAs(LPCTSTR folder, LPCTSTR baseName, bool indented = false);

    CXMLSettings& GetDocument() { return m_document; }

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

    CString GetStoragePath() override { return m_strNodePath; }
    void DeleteSection(LPCTSTR path) override;

protected:
    // Typed elements tagged with their VARIANT type.
    bool WriteValue(LPCTSTR name, eSettingType type, const void* image, UINT size) override;
    bool ReadValue(LPCTSTR name, eSettingType type, void* image, UINT size) override;

private:
    void BuildNodePath();
    bool WriteTyped(LPCTSTR name, const Rux::SettingsXml::Variant& value);
    bool ReadTyped(LPCTSTR name, uint16_t vt, Rux::SettingsXml::Variant& value);
    static CString JoinPath(LPCTSTR folder, LPCTSTR file);

    CString m_strRoot;
    CString m_strName;
    CString m_strSection;
    CString m_strNodePath;
    CXMLSettings m_document;
};
