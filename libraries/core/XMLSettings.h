#pragma once
// CXMLSettings: one XML settings file in memory. Values are addressed by a
// section path ("A/B") and a value name below the document element; writing
// creates the elements it needs. Every non-string value carries its XML data
// type (dt:dt) so that it reads back with its type.
//
// Names are made into element names part by part: characters other than ASCII
// letters, digits, "-", "." and "_" become "_", and a part that starts with a
// digit, "-" or "." gets "_" in front. Each part names one child element, so a
// path can never leave its section (".." is just a name) nor reach the
// document element itself. A name holding "\" is refused.
#include <memory>
#include <vector>

#include "libraries/core/XMLSettingsDocument.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CXMLSettings
{
public:
    using Variant = Rux::SettingsXml::Variant;

    CXMLSettings();
    CXMLSettings(LPCTSTR rootName, LPCTSTR version, bool dataTypes);
    ~CXMLSettings();
    CXMLSettings(const CXMLSettings&) = delete;
    CXMLSettings& operator=(const CXMLSettings&) = delete;

    bool CreateDocument();
    // A missing file or a parse error gives false and leaves an empty document.
    bool Load(LPCTSTR path);
    bool LoadXml(LPCTSTR text);
    // Both saves write a temporary file beside the target and rename it over
    // the target. Save reports every failure as false; SaveIndented raises
    // CFileException when the file cannot be written.
    bool Save(LPCTSTR path);
    bool SaveIndented(LPCTSTR path);
    bool GetXml(CString& text);

    bool WriteString(LPCTSTR path, LPCTSTR name, LPCTSTR text);
    bool ReadString(LPCTSTR path, LPCTSTR name, CString& text);
    bool WriteValue(LPCTSTR path, LPCTSTR name, const Variant& value);
    bool ReadValue(LPCTSTR path, LPCTSTR name, Variant& value, bool applyType);
    bool WriteBinary(LPCTSTR path, LPCTSTR name, const BYTE* bytes, UINT count);
    bool ReadBinary(LPCTSTR path, LPCTSTR name, UINT bufferSize, BYTE* buffer, UINT& count);
    bool GetBinarySize(LPCTSTR path, LPCTSTR name, UINT& count);
    bool WriteStringList(LPCTSTR path, LPCTSTR name, const std::vector<CString>& list);
    bool ReadStringList(LPCTSTR path, LPCTSTR name, std::vector<CString>& list);
    // Entries "name=value" for each child element of the section.
    bool ReadSection(LPCTSTR path, std::vector<CString>& list);
    // Replaces the section; false when a value could not be written (writing
    // stops there).
    bool WriteSection(LPCTSTR path, const std::vector<CString>& list);
    bool ReadAttribute(LPCTSTR path, LPCTSTR name, LPCTSTR attribute, CString& text);
    bool WriteAttribute(LPCTSTR path, LPCTSTR name, LPCTSTR attribute, LPCTSTR text);
    void DeleteValue(LPCTSTR path, LPCTSTR name);
    void DeleteSection(LPCTSTR path);

    // The element names a text stands for; false when it cannot name elements.
    static bool SanitizePath(const char* text, std::vector<std::string>& parts);

    const Rux::SettingsXml::Document* GetDocument() const { return m_document.get(); }

private:
    using Element = Rux::SettingsXml::Element;
    Element* FindDocumentElement(bool create);
    Element* FindSection(LPCTSTR path, bool create);
    Element* FindValue(LPCTSTR path, LPCTSTR name, bool create);
    std::string DataTypeAttribute() const { return m_dtPrefix + ":dt"; }
    void TakeDataTypePrefix();

    std::unique_ptr<Rux::SettingsXml::Document> m_document;
    CString m_strRootName = "settings";
    CString m_strVersion = "1.0";
    bool m_bDataTypes = true;
    bool m_bSanitize = true;
    std::string m_dtPrefix = "dt";
};
