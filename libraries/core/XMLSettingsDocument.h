#pragma once
// The small mutable XML document under the XML settings files: elements with
// attributes and text, addressed child by child by name (no XPath), parsed with
// expat and written as UTF-8. Mixed content is not kept apart: an element's
// text is all its character data, and white space between child elements is
// layout, not content. Comments, processing instructions and document type
// declarations are not kept (a document type declaration is refused, so no
// entity can be declared).
//
// Beside it, the typed values of the settings files: a small variant and the
// codec of the XML data types ("dt:dt" attributes) of the datatypes namespace.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Rux::SettingsXml
{
class Element
{
public:
    explicit Element(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    Element* Parent() const { return m_parent; }

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

    // Attributes keep their order; setting an existing one replaces its value.
    const std::string* Attribute(const std::string& name) const;
    void SetAttribute(const std::string& name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Attributes() const { return m_attributes; }

    const std::vector<std::unique_ptr<Element>>& Children() const { return m_children; }
    Element* FirstChild(const std::string& name) const;
    Element* AppendChild(std::string name);
    // Removes (and destroys) a direct child.
    bool RemoveChild(const Element* child);

    ~Element();

private:
    friend class Document;
    std::string m_name;
    Element* m_parent = nullptr;
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::unique_ptr<Element>> m_children;
};

class Document
{
public:
    // Nesting deeper than this is refused when loading.
    static constexpr int kMaxDepth = 256;

    Element* Root() const { return m_root.get(); }
    Element* CreateRoot(std::string name);
    void Clear() { m_root.reset(); }

    // Replaces the content; on failure the document is empty and the error
    // text says why.
    bool LoadFile(const std::string& path);
    bool LoadText(const std::string& xml);
    const std::string& LastError() const { return m_error; }

    // The document as UTF-8 text with the declaration
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>; indented with
    // tabs, one element per line, when asked. Fails (false) when a text or
    // name holds what XML cannot carry (control characters, invalid names).
    bool ToText(std::string& out, bool indent) const;
    // Written to a temporary file in the same folder, flushed and renamed
    // over the path. Returns an errno value, 0 on success; EINVAL when the
    // document cannot be written as XML.
    int SaveFile(const std::string& path, bool indent) const;

private:
    std::unique_ptr<Element> m_root;
    std::string m_error;
};

// True when the text is a valid XML name (ASCII letters, digits, "_", "-",
// ".", ":" and any non-ASCII character; not starting with a digit, "-" or ".").
bool IsXmlName(const std::string& name);
// True when every character of the text may stand in an XML document.
bool IsXmlText(const std::string& text);

// --- typed values -----------------------------------------------------------

// Variant types, with the values of the platform's variant tags.
enum VarType : uint16_t
{
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
};
constexpr int16_t VARIANT_TRUE = -1;
constexpr int16_t VARIANT_FALSE = 0;

// A value of one of the types above. Integers (and Boolean as -1/0, and
// currency in units of 1/10000) live in `integer`, R4/R8/DATE in `real`,
// text in `text` (UTF-8), a byte array (VT_ARRAY | VT_UI1) in `bytes`.
struct Variant
{
    uint16_t vt = VT_EMPTY;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0; // VT_UI8 above the signed range
    double real = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;

    static Variant Int(uint16_t vt, int64_t v);
    static Variant Real(uint16_t vt, double v);
    static Variant Bool(bool v);
    static Variant Text(std::string v);
    static Variant Bytes(std::vector<uint8_t> v);
};

// The dt:dt name written for a variant type.
const char* DataTypeName(uint16_t vt);
// Text of a typed value in the form of its data type; false when the value
// cannot be written (a text XML cannot carry).
bool FormatTyped(const Variant& value, std::string& text);
// Parses element text of a data type (an unknown or empty type gives text);
// false when the text does not fit the type.
bool ParseTyped(const std::string& dataType, const std::string& text, Variant& value);
// Converts in place, with range checks; false (value unchanged) when the value
// cannot be represented in the target type.
bool ChangeType(Variant& value, uint16_t vt);
} // namespace Rux::SettingsXml
