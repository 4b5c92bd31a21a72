#pragma once
// The program's XML document for files that are read and written whole: the
// markup document plus a file name, a number format for the element writers,
// loading with byte-order-mark decoding, saving, viewing and two text-level
// element removals.

#include "platform/kits/Markup.h"
#include "platform/mfc/CString.h"

#include <functional>
#include <string>

class CQMarkup : public CMarkup
{
public:
    static constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

    CQMarkup();
    explicit CQMarkup(const CString& file_name);
    ~CQMarkup() override = default;

    virtual bool LoadFile(const char* file_name = nullptr);
    virtual bool SaveFile(const char* file_name = nullptr);

    void InitDocument();
    void ShowInBrowser(bool temporary_copy);
    bool RemoveElement(const CString& name);
    bool EmptyElement(const CString& name);
    bool IsReadable(const CString& file_name);

    // Attribute and element writers of the subclasses.
    CString GetAttribText(const char* name) const { return GetAttrib(name); }
    bool GetAttribIfPresent(const char* name, CString& out) const;
    bool SetAttribInt(const char* name, int value);
    bool SetAttribDouble(const char* name, double value);
    bool AddElemInt(const char* name, int value);
    bool AddElemDouble(const char* name, double value);
    CString FormatNumber(double value) const;

    // Opens a file with the desktop's handler for its type; replaceable so
    // that tests and headless runs open nothing.
    using ShellOpen = std::function<void(const std::string& path)>;
    static void SetShellOpen(ShellOpen open);

    // The document text in the bytes of a file: in the declared encoding, with
    // characters that a single-byte encoding lacks written as references.
    std::string EncodeForFile() const;
    // The text of a file's bytes (byte-order mark or declared encoding); false
    // for bytes that cannot be decoded or that decode too short.
    static bool DecodeFile(const std::string& bytes, std::string& text);

    CString m_strFileName;
    CString m_strNumberFormat;

private:
    bool ReplaceElement(const CString& name, bool keep_empty);
};
