/*
 * Keeps a settings tree in memory and turns section paths and value names into its elements. Value
 * access goes through FindValue or FindSection, which clean the path with SanitizePath and walk
 * down from the document element, adding elements when asked to. Typed values pass as text through
 * FormatTyped and ParseTyped, with the type in an attribute whose prefix is m_dtPrefix, taken anew
 * on each load. WriteString, WriteValue and WriteAttribute check their content before the lookup,
 * so refused content leaves the tree as it was. Element pointers belong to the document and end
 * with a reload or a deletion.
 */
#include "libraries/core/XMLSettings.h"

#include <cerrno>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"

using namespace Rux::SettingsXml;

namespace
{
constexpr const char* kDataTypesNamespace = "urn:schemas-microsoft-com:datatypes";

// The program's text is UTF-8; stray bytes that are not are taken as
// Windows-1252, as text from older files is.
std::string ToDocumentText(const char* text)
{
    // Null gives empty text, so writing a null string stores an empty element rather than failing.
    if (!text)
        return {};
    return MfcArchiveText::Utf16ToUtf8(MfcArchiveText::Utf8ToUtf16(text));
}

// "2nd key" becomes "_2nd_key". The backslash is let through so that SanitizePath can see it and
// refuse the whole path.
std::string SanitizePart(const std::string& part)
{
    std::string out;
    for (size_t i = 0; i < part.size();)
    {
        auto c = static_cast<unsigned char>(part[i]);
        if (c < 0x80)
        {
            bool keep = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '\\';
            out += keep ? static_cast<char>(c) : '_';
            ++i;
            continue;
        }
        // One "_" per character, however many bytes it takes.
        size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        out += '_';
        // A sequence cut off at the end of the part moves on by what is left, so i stops at the
        // size.
        i += std::min(len, part.size() - i);
    }
    if (!out.empty() && (std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-' || out[0] == '.'))
        out.insert(out.begin(), '_');
    return out;
}
} // namespace

CXMLSettings::CXMLSettings() = default;

// The root name is taken as given and tested later, when FindDocumentElement makes the root.
CXMLSettings::CXMLSettings(LPCTSTR rootName, LPCTSTR version, bool dataTypes)
    : m_strRootName(rootName ? rootName : "settings"), m_strVersion(version ? version : "1.0"), m_bDataTypes(dataTypes)
{}

CXMLSettings::~CXMLSettings() = default;

bool CXMLSettings::SanitizePath(const char* text, std::vector<std::string>& parts)
{
    parts.clear();
    if (!text)
        return false;
    std::string s = text;
    size_t start = 0;
    while (start <= s.size())
    {
        size_t slash = s.find('/', start);
        std::string part = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts are skipped, so "A//B/" names A and B.
        if (!part.empty())
        {
            std::string name = SanitizePart(part);
            if (name.find('\\') != std::string::npos)
                return false;
            parts.push_back(name);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Path and name are each held below half of kMaxDepth. Document element, section and value
    // together then stay within the depth that OnStart accepts, so a saved tree can be loaded
    // again.
    return !parts.empty() && parts.size() < static_cast<size_t>(Document::kMaxDepth / 2);
}

bool CXMLSettings::CreateDocument()
{
    // Replaces the whole tree, which ends the life of every Element pointer taken from it.
    m_document = std::make_unique<Document>();
    m_dtPrefix = "dt";
    return true;
}

// Finds the prefix that the root binds to the data type namespace: a declaration named "xmlns:d"
// gives "d", and DataTypeAttribute then gives "d:dt". Without a root or a match the prefix is
// "dt".
void CXMLSettings::TakeDataTypePrefix()
{
    m_dtPrefix = "dt";
    const Element* root = m_document ? m_document->Root() : nullptr;
    if (!root)
        return;
    for (const auto& [name, value] : root->Attributes())
        if (name.rfind("xmlns:", 0) == 0 && value == kDataTypesNamespace)
        {
            m_dtPrefix = name.substr(6);
            return;
        }
}

bool CXMLSettings::Load(LPCTSTR path)
{
    if (!m_document && !CreateDocument())
        return false;
    bool ok = path && m_document->LoadFile(path);
    // Runs after a failed parse too: the root is gone by then, and the prefix of the earlier
    // document must not outlive it.
    TakeDataTypePrefix();
    return ok;
}

bool CXMLSettings::LoadXml(LPCTSTR text)
{
    if (!m_document && !CreateDocument())
        return false;
    bool ok = text && m_document->LoadText(text);
    TakeDataTypePrefix();
    return ok;
}

bool CXMLSettings::Save(LPCTSTR path)
{
    if (!m_document || !m_document->Root() || !path)
        return false;
    return m_document->SaveFile(path, false) == 0;
}

bool CXMLSettings::SaveIndented(LPCTSTR path)
{
    if (!m_document || !m_document->Root())
        return false;
    int err = m_document->SaveFile(path ? path : "", true);
    // SaveFile gives EINVAL when ToText refuses the content, so with a path this counts as bad
    // content and not as a file error.
    if (err == EINVAL && path && *path)
        return false; // content that XML cannot carry
    if (err)
        AfxThrowFileException(CFileException::OsErrorToException(err), err, path);
    return true;
}

bool CXMLSettings::GetXml(CString& text)
{
    if (!m_document)
        return false;
    std::string out;
    if (!m_document->ToText(out, false))
        return false;
    text = out;
    return true;
}

CXMLSettings::Element* CXMLSettings::FindDocumentElement(bool create)
{
    if (!m_document)
        CreateDocument();
    if (Element* root = m_document->Root())
        return root;
    if (!create)
        return nullptr;
    // This name does not pass through SanitizePath, and an invalid one would make later saves
    // fail.
    if (!IsXmlName(m_strRootName.str()))
        return nullptr;
    Element* root = m_document->CreateRoot(m_strRootName.str());
    // Binds the prefix that WriteValue puts on its type attributes; namespace-aware readers reject
    // an unbound one.
    if (m_bDataTypes)
        root->SetAttribute("xmlns:" + m_dtPrefix, kDataTypesNamespace);
    root->SetAttribute("version", ToDocumentText(m_strVersion));
    return root;
}

CXMLSettings::Element* CXMLSettings::FindSection(LPCTSTR path, bool create)
{
    Element* root = FindDocumentElement(create);
    if (!root || !path || !*path)
        return nullptr;
    std::vector<std::string> parts;
    if (!SanitizePath(path, parts))
        return nullptr;
    Element* e = root;
    for (const std::string& part : parts)
    {
        // The first child of that name is taken, so a later duplicate is not reached by path.
        Element* child = e->FirstChild(part);
        if (!child)
        {
            if (!create)
                return nullptr;
            child = e->AppendChild(part);
        }
        e = child;
    }
    return e;
}

CXMLSettings::Element* CXMLSettings::FindValue(LPCTSTR path, LPCTSTR name, bool create)
{
    std::vector<std::string> parts;
    // The name is checked before the section is looked up, so a refused name creates no section.
    // It may hold slashes itself: "A/B" means B inside A.
    if (!SanitizePath(name, parts))
        return nullptr;
    Element* e = FindSection(path, create);
    if (!e)
        return nullptr;
    for (const std::string& part : parts)
    {
        Element* child = e->FirstChild(part);
        if (!child)
        {
            if (!create)
                return nullptr;
            child = e->AppendChild(part);
        }
        e = child;
    }
    return e;
}

bool CXMLSettings::WriteString(LPCTSTR path, LPCTSTR name, LPCTSTR text)
{
    std::string value = ToDocumentText(text);
    if (!IsXmlText(value))
        return false; // control characters cannot be stored in XML
    Element* e = FindValue(path, name, true);
    if (!e)
        return false;
    e->SetText(std::move(value));
    return true;
}

bool CXMLSettings::ReadString(LPCTSTR path, LPCTSTR name, CString& text)
{
    Element* e = FindValue(path, name, false);
    if (!e)
        return false;
    text = e->Text();
    return true;
}

bool CXMLSettings::WriteValue(LPCTSTR path, LPCTSTR name, const Variant& value)
{
    Variant v = value;
    if (v.vt == VT_BSTR)
        v.text = ToDocumentText(v.text.c_str());
    std::string text;
    if (!FormatTyped(v, text))
        return false;
    Element* e = FindValue(path, name, true);
    if (!e)
        return false;
    if (m_bDataTypes)
        e->SetAttribute(DataTypeAttribute(), DataTypeName(v.vt));
    e->SetText(std::move(text));
    return true;
}

// With applyType the caller's value.vt decides how the text is read, and with m_bDataTypes that
// type is also written to the element. Otherwise the element's own attribute decides, and an
// element without one reads as text. value keeps its content when the text does not parse.
bool CXMLSettings::ReadValue(LPCTSTR path, LPCTSTR name, Variant& value, bool applyType)
{
    Element* e = FindValue(path, name, false);
    if (!e)
        return false;
    std::string type;
    if (applyType)
    {
        type = DataTypeName(value.vt);
        if (m_bDataTypes)
            e->SetAttribute(DataTypeAttribute(), type);
    }
    else if (const std::string* dt = e->Attribute(DataTypeAttribute()))
        type = *dt;
    Variant v;
    if (!ParseTyped(type, e->Text(), v))
        return false;
    value = std::move(v);
    return true;
}

bool CXMLSettings::WriteBinary(LPCTSTR path, LPCTSTR name, const BYTE* bytes, UINT count)
{
    std::vector<uint8_t> data;
    if (bytes && count)
        data.assign(bytes, bytes + count);
    return WriteValue(path, name, Variant::Bytes(std::move(data)));
}

bool CXMLSettings::ReadBinary(LPCTSTR path, LPCTSTR name, UINT bufferSize, BYTE* buffer, UINT& count)
{
    Variant v;
    // An element without a binary type attribute comes back as another type and is refused here.
    if (!ReadValue(path, name, v, false) || !(v.vt & VT_ARRAY))
        return false;
    size_t n = std::min<size_t>(bufferSize, v.bytes.size());
    if (n && buffer)
        std::copy(v.bytes.begin(), v.bytes.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    // Tells how many bytes were copied, at most bufferSize; GetBinarySize gives the full size.
    count = buffer ? static_cast<UINT>(n) : 0;
    return true;
}

bool CXMLSettings::GetBinarySize(LPCTSTR path, LPCTSTR name, UINT& count)
{
    Variant v;
    if (!ReadValue(path, name, v, false) || !(v.vt & VT_ARRAY))
        return false;
    count = static_cast<UINT>(v.bytes.size());
    return true;
}

bool CXMLSettings::WriteStringList(LPCTSTR path, LPCTSTR name, const std::vector<CString>& list)
{
    std::vector<BYTE> bytes;
    // Each string ends in a zero and one more zero closes the list: "ab", "c" becomes 61 62 00 63
    // 00 00. An empty list is a single zero.
    for (const CString& s : list)
    {
        bytes.insert(bytes.end(), s.str().begin(), s.str().end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    return WriteBinary(path, name, bytes.data(), static_cast<UINT>(bytes.size()));
}

bool CXMLSettings::ReadStringList(LPCTSTR path, LPCTSTR name, std::vector<CString>& list)
{
    list.clear();
    Variant v;
    if (!ReadValue(path, name, v, false) || !(v.vt & VT_ARRAY))
        return false;
    size_t start = 0;
    while (start < v.bytes.size())
    {
        size_t end = start;
        while (end < v.bytes.size() && v.bytes[end] != 0)
            ++end;
        // An empty run is the closing zero. Data that ends without one still gives its last
        // string, as the inner loop also stops at the size.
        if (end == start)
            break;
        list.emplace_back(std::string(v.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                      v.bytes.begin() + static_cast<std::ptrdiff_t>(end)));
        start = end + 1;
    }
    return true;
}

bool CXMLSettings::ReadSection(LPCTSTR path, std::vector<CString>& list)
{
    list.clear();
    Element* section = FindSection(path, false);
    if (!section)
        return false;
    for (const auto& child : section->Children())
        list.emplace_back(child->Name() + "=" + child->Text());
    return true;
}

bool CXMLSettings::WriteSection(LPCTSTR path, const std::vector<CString>& list)
{
    // The old values go first, so names missing from list do not survive, and an empty list leaves
    // the section absent.
    DeleteSection(path);
    for (const CString& entry : list)
    {
        int eq = entry.Find('=');
        // Splits at the first "=": "a=b=c" stores "b=c" under "a", and an entry without "=" stores
        // an empty value.
        CString name = eq < 0 ? entry : entry.Left(eq);
        CString value = eq < 0 ? CString() : entry.Mid(eq + 1);
        if (!WriteString(path, name, value))
            return false;
    }
    return true;
}

bool CXMLSettings::ReadAttribute(LPCTSTR path, LPCTSTR name, LPCTSTR attribute, CString& text)
{
    Element* e = FindValue(path, name, true);
    if (!e)
        return false;
    const std::string* v = attribute ? e->Attribute(attribute) : nullptr;
    text = v ? *v : std::string();
    return true;
}

bool CXMLSettings::WriteAttribute(LPCTSTR path, LPCTSTR name, LPCTSTR attribute, LPCTSTR text)
{
    std::string value = ToDocumentText(text);
    // The attribute name is tested rather than sanitized, before FindValue can create anything.
    if (!attribute || !IsXmlName(attribute) || !IsXmlText(value))
        return false;
    Element* e = FindValue(path, name, true);
    if (!e)
        return false;
    e->SetAttribute(attribute, std::move(value));
    return true;
}

void CXMLSettings::DeleteValue(LPCTSTR path, LPCTSTR name)
{
    // A missing value is passed over in silence. Removal frees the whole subtree, with any values
    // nested under this one.
    Element* e = FindValue(path, name, false);
    if (e && e->Parent())
        e->Parent()->RemoveChild(e);
}

void CXMLSettings::DeleteSection(LPCTSTR path)
{
    // An empty path gives null from FindSection, so the document element cannot be deleted this
    // way.
    Element* e = FindSection(path, false);
    if (e && e->Parent())
        e->Parent()->RemoveChild(e);
}
