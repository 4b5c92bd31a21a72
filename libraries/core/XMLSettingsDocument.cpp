/*
 * Holds the element tree behind the settings and converts it to and from XML text and typed
 * values. Loading feeds the text to expat, whose callbacks build the tree through a shared
 * ParseState; the document takes the root after a full parse, so a failed load leaves it empty.
 * Saving first walks the tree into a string, refusing names and text that XML cannot carry, and
 * then writes the file. FormatTyped turns a Variant into element text and ParseTyped reads it back
 * by its type name, while ChangeType converts between types in memory.
 */
#include "libraries/core/XMLSettingsDocument.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

#include "libraries/core/Base64.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

namespace Rux::SettingsXml
{
// --- elements ------------------------------------------------------------------

Element::~Element()
{
    // Children are released iteratively, so that a deep tree cannot exhaust
    // the stack however it was built.
    std::vector<std::unique_ptr<Element>> pending;
    for (auto& c : m_children)
        pending.push_back(std::move(c));
    m_children.clear();
    while (!pending.empty())
    {
        std::unique_ptr<Element> e = std::move(pending.back());
        pending.pop_back();
        // An element gives up its children before it dies at the end of this pass, so its own
        // destructor finds an empty list and the recursion stays one level deep.
        for (auto& c : e->m_children)
            pending.push_back(std::move(c));
        e->m_children.clear();
    }
}

const std::string* Element::Attribute(const std::string& name) const
{
    for (const auto& [n, v] : m_attributes)
        if (n == name)
            return &v;
    return nullptr;
}

// Replaces in place, so a name set here occurs once and keeps its position when saved.
void Element::SetAttribute(const std::string& name, std::string value)
{
    for (auto& [n, v] : m_attributes)
        if (n == name)
        {
            v = std::move(value);
            return;
        }
    m_attributes.emplace_back(name, std::move(value));
}

Element* Element::FirstChild(const std::string& name) const
{
    for (const auto& c : m_children)
        if (c->m_name == name)
            return c.get();
    return nullptr;
}

// The name is taken unchecked; Write tests it on saving. The returned pointer stays good as more
// children are added, since the list holds owning pointers and not the elements themselves.
Element* Element::AppendChild(std::string name)
{
    m_children.push_back(std::make_unique<Element>(std::move(name)));
    m_children.back()->m_parent = this;
    return m_children.back().get();
}

// Destroys the child with all below it, so the pointer dangles after true. An element that is not
// a direct child is left alone.
bool Element::RemoveChild(const Element* child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    return true;
}

// --- names and text -------------------------------------------------------------

namespace
{
// Decodes one UTF-8 sequence strictly; -1 when invalid.
long NextUtf8(const std::string& s, size_t& i)
{
    // i must be below the size. It moves on past a valid sequence and stays put on -1, so callers
    // have to stop there.
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (!len || i + len > s.size())
        return -1;
    // The mask keeps the payload bits of the first byte. For E2 82 AC it is 0x0F, so cp goes from
    // 2 to 0x82 to 0x20AC.
    long cp = b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k)
    {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point allowed for each length, which refuses overlong forms: C0 80 decodes to
    // 0, below the 0x80 that two bytes need.
    static constexpr long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    i += len;
    return cp;
}

bool IsXmlChar(long cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}
} // namespace

bool IsXmlText(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        long cp = NextUtf8(text, i);
        if (cp < 0 || !IsXmlChar(cp))
            return false;
    }
    return true;
}

bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size();)
    {
        bool first = i == 0;
        long cp = NextUtf8(name, i);
        if (cp < 0 || !IsXmlChar(cp))
            return false;
        // All code points from 0xC0 up count as letters. Those in the next line may follow but not
        // begin a name: "a1" passes and "1a" does not.
        bool letter = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == '_' || cp == ':' || cp >= 0xC0;
        bool other = (cp >= '0' && cp <= '9') || cp == '-' || cp == '.' || cp == 0xB7;
        if (!(letter || (!first && other)))
            return false;
    }
    return true;
}

// --- loading ---------------------------------------------------------------------

namespace
{
// Shared by the callbacks of one parse. root owns the tree; current points at the open element
// inside it and is null before the root starts and after it ends. error holds a reason of our own,
// which LoadText prefers to the parser's message.
struct ParseState
{
    XML_Parser parser = nullptr;
    std::unique_ptr<Element> root;
    Element* current = nullptr;
    int depth = 0;
    std::string error;
};

void Stop(ParseState& st, const char* why)
{
    if (st.error.empty())
        st.error = why;
    // XML_FALSE makes the stop final: XML_Parse returns an error and LoadText drops the tree.
    // Expat may still deliver a few callbacks after this, so the handlers must cope with them.
    XML_StopParser(st.parser, XML_FALSE);
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& st = *static_cast<ParseState*>(data);
    if (++st.depth > Document::kMaxDepth)
        return Stop(st, "elements nested too deeply");
    Element* e;
    if (!st.current)
    {
        st.root = std::make_unique<Element>(name);
        e = st.root.get();
    }
    else
        e = st.current->AppendChild(name);
    for (int i = 0; attributes[i]; i += 2)
        e->SetAttribute(attributes[i], attributes[i + 1]);
    st.current = e;
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    auto& st = *static_cast<ParseState*>(data);
    --st.depth;
    Element* e = st.current;
    if (!e)
        return;
    // A leaf keeps its blanks, as they may be its value. Other text stays even beside children:
    // "<a>x<b/>y</a>" leaves "xy" as the text of a, and Write puts it before the children.
    if (!e->Children().empty() && e->Text().find_first_not_of(" \t\r\n") == std::string::npos)
        e->SetText({}); // layout between child elements
    st.current = e->Parent();
}

void XMLCALL OnText(void* data, const XML_Char* s, int len)
{
    auto& st = *static_cast<ParseState*>(data);
    if (st.current)
    {
        // Expat may split one run of text over several calls, so each piece is added to what is
        // there.
        std::string t = st.current->Text();
        t.append(s, static_cast<size_t>(len));
        st.current->SetText(std::move(t));
    }
}

void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    // Stopping at the start of the declaration keeps out the entities declared inside it, and so
    // their expansion.
    Stop(*static_cast<ParseState*>(data), "document type declarations are not accepted");
}

// Windows-1252, which settings files from other systems may declare.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    static constexpr int kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Expat asks here about encodings it does not know itself. Names compare without case, and the
    // error return makes the parse fail.
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n != "windows-1252" && n != "cp1252")
        return XML_STATUS_ERROR;
    // Bytes outside 0x80 to 0x9F map to the code point of the same number; the others come from
    // the table, so 0x80 gives 0x20AC. Each byte is one character, so no convert function is
    // needed.
    for (int i = 0; i < 256; ++i)
        info->map[i] = (i >= 0x80 && i < 0xA0) ? kHigh[i - 0x80] : i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
} // namespace

bool Document::LoadText(const std::string& xml)
{
    m_root.reset();
    m_error.clear();
    ParseState st;
    // No encoding is forced, so the document's own declaration decides. This parser does not
    // process namespaces: "dt:dt" and "xmlns:dt" arrive as plain attribute names, which
    // CXMLSettings depends on.
    st.parser = XML_ParserCreate(nullptr);
    if (!st.parser)
    {
        m_error = "out of memory";
        return false;
    }
    XML_SetUserData(st.parser, &st);
    XML_SetElementHandler(st.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(st.parser, OnText);
    XML_SetStartDoctypeDeclHandler(st.parser, OnDoctype);
    XML_SetUnknownEncodingHandler(st.parser, OnUnknownEncoding, nullptr);
    bool ok = true;
    // Fed in pieces: the length argument of the parser is an int.
    constexpr size_t kPiece = 1 << 20;
    size_t pos = 0;
    // Runs at least once, so that empty text also reaches the parser as a last piece and is
    // reported as an error. Text of two and a half pieces takes three calls, with last true on the
    // third. Expat copes with a character cut between pieces.
    do
    {
        size_t n = std::min(kPiece, xml.size() - pos);
        bool last = pos + n == xml.size();
        if (XML_Parse(st.parser, xml.data() + pos, static_cast<int>(n), last) != XML_STATUS_OK)
        {
            ok = false;
            break;
        }
        pos += n;
    } while (pos < xml.size());
    // The parser's code and line number have to be read before XML_ParserFree.
    if (!ok && st.error.empty())
    {
        std::ostringstream msg;
        msg << XML_ErrorString(XML_GetErrorCode(st.parser)) << " at line " << XML_GetCurrentLineNumber(st.parser);
        st.error = msg.str();
    }
    XML_ParserFree(st.parser);
    if (!ok || !st.root)
    {
        m_error = st.error.empty() ? "no document element" : st.error;
        return false;
    }
    m_root = std::move(st.root);
    return true;
}

bool Document::LoadFile(const std::string& path)
{
    m_root.reset();
    Rux::InFile in(path, std::ios::binary);
    if (!in)
    {
        m_error = "cannot open " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
    {
        m_error = "cannot read " + path;
        return false;
    }
    return LoadText(buffer.str());
}

Element* Document::CreateRoot(std::string name)
{
    m_root = std::make_unique<Element>(std::move(name));
    return m_root.get();
}

// --- writing ---------------------------------------------------------------------

namespace
{
void Escape(std::string& out, const std::string& text, bool attribute)
{
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        // Parsers turn a bare CR into LF on reading, so it is written as a reference to survive.
        case '\r': out += "&#13;"; break;
        // Line breaks and tabs in an attribute value would be read back as spaces; as references
        // they keep their value.
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        default: out += c;
        }
    }
}

bool Write(std::string& out, const Element& root, bool indent)
{
    // Iterative walk: (element, next child index).
    std::vector<std::pair<const Element*, size_t>> stack;
    // Writes an element whole when it has no children, else up to its first child, and then puts
    // it on the stack for the loop below to finish. The stack size is the number of open
    // ancestors, hence the indent.
    auto open = [&](const Element& e) -> bool {
        if (!IsXmlName(e.Name()) || !IsXmlText(e.Text()))
            return false;
        if (indent)
            out.append(stack.size(), '\t');
        out += '<';
        out += e.Name();
        for (const auto& [n, v] : e.Attributes())
        {
            if (!IsXmlName(n) || !IsXmlText(v))
                return false;
            out += ' ';
            out += n;
            out += "=\"";
            Escape(out, v, true);
            out += '"';
        }
        if (e.Children().empty() && e.Text().empty())
        {
            out += "/>";
            if (indent)
                out += '\n';
            return true;
        }
        out += '>';
        Escape(out, e.Text(), false);
        if (e.Children().empty())
        {
            out += "</" + e.Name() + ">";
            if (indent)
                out += '\n';
            return true;
        }
        if (indent)
            out += '\n';
        stack.emplace_back(&e, 0);
        return true;
    };
    if (!open(root))
        return false;
    while (!stack.empty())
    {
        // next moves on before open runs, as open may grow the stack and leave both references
        // dangling. child refers to the element itself and stays good.
        auto& [e, next] = stack.back();
        if (next < e->Children().size())
        {
            const Element& child = *e->Children()[next++];
            if (!open(child))
                return false;
            continue;
        }
        // e refers into the entry that pop_back destroys, so the pointer is copied first.
        const Element* done = e;
        stack.pop_back();
        if (indent)
            out.append(stack.size(), '\t');
        out += "</" + done->Name() + ">";
        if (indent)
            out += '\n';
    }
    return true;
}
} // namespace

bool Document::ToText(std::string& out, bool indent) const
{
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    out += indent ? "\n" : "\r\n";
    if (m_root && !Write(out, *m_root, indent))
        return false;
    if (!indent)
        out += "\r\n";
    return true;
}

int Document::SaveFile(const std::string& path, bool indent) const
{
    std::string text;
    // Nothing goes to disk when the tree cannot be expressed in XML; SaveIndented tells this case
    // by EINVAL.
    if (!ToText(text, indent))
        return EINVAL;
    std::error_code error;
    Rux::WriteFileAtomically(path, text, &error);
    return error.value();
}

// --- typed values -------------------------------------------------------------------

Variant Variant::Int(uint16_t vt, int64_t v)
{
    Variant r;
    r.vt = vt;
    r.integer = v;
    // Both fields hold the same bits: -1 becomes 18446744073709551615 here.
    r.unsignedInteger = static_cast<uint64_t>(v);
    return r;
}
Variant Variant::Real(uint16_t vt, double v)
{
    Variant r;
    r.vt = vt;
    r.real = v;
    return r;
}
Variant Variant::Bool(bool v)
{
    return Int(VT_BOOL, v ? VARIANT_TRUE : VARIANT_FALSE);
}
Variant Variant::Text(std::string v)
{
    Variant r;
    r.vt = VT_BSTR;
    r.text = std::move(v);
    return r;
}
Variant Variant::Bytes(std::vector<uint8_t> v)
{
    Variant r;
    r.vt = VT_ARRAY | VT_UI1;
    r.bytes = std::move(v);
    return r;
}

const char* DataTypeName(uint16_t vt)
{
    // VT_ARRAY is a flag joined with the element type, so it is tested before the switch on exact
    // values.
    if (vt & VT_ARRAY)
        return "bin.base64";
    switch (vt)
    {
    case VT_I1: return "i1";
    case VT_UI1: return "ui1";
    case VT_I2: return "i2";
    case VT_UI2: return "ui2";
    case VT_I4: return "i4";
    case VT_UI4: return "ui4";
    case VT_INT: return "int";
    case VT_UINT: return "ui4";
    case VT_R4: return "r4";
    case VT_R8: return "r8";
    case VT_BOOL: return "Boolean";
    case VT_CY: return "Fixed.14.4";
    case VT_DATE: return "dateTime";
    default: return "string";
    }
}

namespace
{
using Int128 = __int128;

bool IsIntegerType(uint16_t vt)
{
    switch (vt)
    {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8: return true;
    default: return false;
    }
}

// Gives inclusive limits, in 128 bits so that INT64_MIN and UINT64_MAX fit one type. False means
// that vt is not an integer type, and lo and hi are left alone.
bool Range(uint16_t vt, Int128& lo, Int128& hi)
{
    switch (vt)
    {
    case VT_I1: lo = -128, hi = 127; return true;
    case VT_UI1: lo = 0, hi = 255; return true;
    case VT_I2: lo = -32768, hi = 32767; return true;
    case VT_UI2: lo = 0, hi = 65535; return true;
    case VT_I4:
    case VT_INT: lo = INT32_MIN, hi = INT32_MAX; return true;
    case VT_UI4:
    case VT_UINT: lo = 0, hi = UINT32_MAX; return true;
    case VT_I8: lo = INT64_MIN, hi = INT64_MAX; return true;
    case VT_UI8: lo = 0, hi = static_cast<Int128>(UINT64_MAX); return true;
    default: return false;
    }
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The sign is split off and the rest read as 64 unsigned bits, which covers signed and unsigned
// types alike. The result can lie outside the wanted type, so callers test it with Range. The
// whole text must be used up: "1.5" and "12a" fail, as does a magnitude over 64 bits.
bool ParseInteger(const std::string& text, Int128& v)
{
    std::string t = Trim(text);
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty())
        return false;
    bool negative = t[0] == '-';
    uint64_t magnitude = 0;
    const char* first = t.data() + (negative ? 1 : 0);
    const char* last = t.data() + t.size();
    if (first == last)
        return false;
    auto [p, ec] = std::from_chars(first, last, magnitude);
    if (ec != std::errc() || p != last)
        return false;
    v = negative ? -static_cast<Int128>(magnitude) : static_cast<Int128>(magnitude);
    return true;
}

bool ParseReal(const std::string& text, double& v)
{
    std::string t = Trim(text);
    std::string l = Lower(t);
    if (l == "inf" || l == "+inf")
        return v = std::numeric_limits<double>::infinity(), true;
    if (l == "-inf")
        return v = -std::numeric_limits<double>::infinity(), true;
    if (l == "nan")
        return v = std::numeric_limits<double>::quiet_NaN(), true;
    // from_chars takes no leading plus. It reads a point as the decimal sign whatever the locale.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty())
        return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && p == t.data() + t.size();
}

std::string FormatReal(double v, bool single)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    char buf[64];
    // to_chars gives the shortest text that reads back to the same number. The cast to float
    // matters: 0.1f held as a double would come out as 0.10000000149011612 rather than 0.1.
    auto r =
        single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// OLE dates: days since 1899-12-30, the fraction is the time of day.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so that the leap day comes last and one formula covers the
    // month lengths. 1970-01-01 falls into year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
constexpr int64_t kOleEpochDays = -25569; // 1899-12-30 relative to 1970-01-01

bool ParseDate(const std::string& text, double& v)
{
    int y = 0, mo = 1, d = 1, h = 0, mi = 0;
    double s = 0;
    std::string t = Trim(text);
    int n = std::sscanf(t.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s);
    // Three fields are a bare date and six a date with time; "2024-01-02T10:30" gives five and is
    // refused.
    if (n != 3 && n != 6)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s >= 61)
        return false;
    int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kOleEpochDays;
    // 1899-12-31T12:00:00 lies one day after the epoch and half a day in, so v is 1.5.
    v = static_cast<double>(days) + (h * 3600 + mi * 60 + s) / 86400.0;
    return true;
}

std::string FormatDate(double v)
{
    double dayPart = std::floor(v);
    // Reverses DaysFromCivil. For 1.5 the day part is 1 and z is 693900, counted from the first of
    // March of year 0; the steps below peel off 400-year eras, then years, then months.
    int64_t z = static_cast<int64_t>(dayPart) + kOleEpochDays + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they move on by one.
    y += m <= 2;
    int64_t ms = std::llround((v - dayPart) * 86400000.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60));
    std::string out = buf;
    if (ms % 1000)
    {
        std::snprintf(buf, sizeof buf, ".%03lld", static_cast<long long>(ms % 1000));
        out += buf;
    }
    return out;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            t += c;
    if (t.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < t.size(); i += 2)
    {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(t.data() + i, t.data() + i + 2, v, 16);
        // Both digits must be used up: "1g" stops after one and is refused.
        if (ec != std::errc() || p != t.data() + i + 2)
            return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

// Rounds half to even, as the platform's conversions do.
double RoundEven(double v)
{
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return std::nearbyint(v);
}

// The numeric value of a variant: exact for integers, else real.
bool NumericOf(const Variant& v, bool& isInt, Int128& i, double& d)
{
    if (IsIntegerType(v.vt) || v.vt == VT_BOOL)
    {
        isInt = true;
        // A VT_UI8 above INT64_MAX would look negative in the signed field.
        i = v.vt == VT_UI8 ? static_cast<Int128>(v.unsignedInteger) : static_cast<Int128>(v.integer);
        d = static_cast<double>(i);
        return true;
    }
    if (v.vt == VT_CY)
    {
        isInt = false;
        d = static_cast<double>(v.integer) / 10000.0;
        return true;
    }
    if (v.vt == VT_R4 || v.vt == VT_R8 || v.vt == VT_DATE)
    {
        isInt = false;
        d = v.real;
        return true;
    }
    if (v.vt == VT_EMPTY)
    {
        isInt = true;
        i = 0;
        d = 0;
        return true;
    }
    return false;
}
} // namespace

bool FormatTyped(const Variant& value, std::string& text)
{
    uint16_t vt = value.vt;
    if (vt & VT_ARRAY)
    {
        CByteArray in;
        in.vector().assign(value.bytes.begin(), value.bytes.end());
        CString encoded;
        Base64Encode(encoded, in);
        text = encoded.str();
        // Escape would write each CR as "&#13;", so any in the encoded text are removed.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return true;
    }
    if (vt == VT_BOOL)
        text = value.integer ? "1" : "0";
    else if (vt == VT_UI8)
        text = std::to_string(value.unsignedInteger);
    else if (IsIntegerType(vt))
        text = std::to_string(value.integer);
    else if (vt == VT_R4 || vt == VT_R8)
        text = FormatReal(value.real, vt == VT_R4);
    else if (vt == VT_CY)
    {
        int64_t units = value.integer;
        // Negating in unsigned arithmetic keeps the lowest int64 value from overflowing. For
        // -12500 mag is 12500, which gives "-1" and then ".2500", cut to "-1.25".
        uint64_t mag = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
        text = (units < 0 ? "-" : "") + std::to_string(mag / 10000);
        if (mag % 10000)
        {
            char frac[8];
            std::snprintf(frac, sizeof frac, ".%04u", static_cast<unsigned>(mag % 10000));
            std::string f = frac;
            while (f.back() == '0')
                f.pop_back();
            text += f;
        }
    }
    else if (vt == VT_DATE)
        text = FormatDate(value.real);
    else
        text = value.text;
    return IsXmlText(text);
}

// Type names compare in lower case, so "Boolean" from DataTypeName matches "boolean". value is set
// at the very end, so a failure leaves it untouched.
bool ParseTyped(const std::string& dataType, const std::string& text, Variant& value)
{
    std::string type = Lower(dataType);
    Variant v;
    if (type.empty() || type == "string")
        v = Variant::Text(text);
    else if (type == "boolean")
    {
        std::string t = Lower(Trim(text));
        if (t == "1" || t == "true")
            v = Variant::Bool(true);
        else if (t == "0" || t == "false")
            v = Variant::Bool(false);
        else
            return false;
    }
    else if (type == "bin.base64")
    {
        CByteArray out;
        Base64Decode(out, CString(text));
        v = Variant::Bytes(std::vector<uint8_t>(out.vector().begin(), out.vector().end()));
    }
    else if (type == "bin.hex")
    {
        std::vector<uint8_t> bytes;
        if (!ParseHex(text, bytes))
            return false;
        v = Variant::Bytes(std::move(bytes));
    }
    else if (type == "r4" || type == "r8" || type == "float" || type == "number")
    {
        double d = 0;
        if (!ParseReal(text, d))
            return false;
        // Tested before the cast, as a finite double beyond the float range has no float to
        // become. Infinity passes and stays infinite.
        if (type == "r4" && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            return false;
        v = Variant::Real(type == "r4" ? VT_R4 : VT_R8, type == "r4" ? static_cast<float>(d) : d);
    }
    else if (type == "fixed.14.4")
    {
        double d = 0;
        // The limit is INT64_MAX / 10000 without its fraction, so the product fits into 64 bits.
        // "12.5" is stored as 125000.
        if (!ParseReal(text, d) || !std::isfinite(d) || std::fabs(d) > 922337203685477.0)
            return false;
        v = Variant::Int(VT_CY, std::llround(d * 10000.0));
        v.vt = VT_CY;
    }
    else if (type == "datetime" || type == "datetime.tz" || type == "date")
    {
        double d = 0;
        if (!ParseDate(text, d))
            return false;
        v = Variant::Real(VT_DATE, d);
    }
    else
    {
        // "int" gives VT_I4, so a VT_INT written under that name reads back as VT_I4.
        static const std::pair<const char*, uint16_t> kIntegers[] = {{"i1", VT_I1},   {"i2", VT_I2},   {"i4", VT_I4},
                                                                     {"int", VT_I4},  {"i8", VT_I8},   {"ui1", VT_UI1},
                                                                     {"ui2", VT_UI2}, {"ui4", VT_UI4}, {"ui8", VT_UI8}};
        uint16_t vt = VT_EMPTY;
        for (const auto& [name, t] : kIntegers)
            if (type == name)
                vt = t;
        if (vt == VT_EMPTY)
            v = Variant::Text(text); // a type we do not know reads as text
        else
        {
            Int128 i = 0, lo = 0, hi = 0;
            // The range is tested before narrowing: "300" as ui1 fails instead of becoming 44.
            if (!ParseInteger(text, i) || !Range(vt, lo, hi) || i < lo || i > hi)
                return false;
            v = Variant::Int(vt, static_cast<int64_t>(i));
            v.unsignedInteger = static_cast<uint64_t>(i);
        }
    }
    value = std::move(v);
    return true;
}

// Converts in place, and a failure leaves value as it was. Strings are parsed and other types go
// through NumericOf; both meet in isInt, i and d, from which the target is built. i counts when
// isInt is set, d in either case.
bool ChangeType(Variant& value, uint16_t vt)
{
    if (value.vt == vt)
        return true;
    if ((value.vt & VT_ARRAY) || (vt & VT_ARRAY))
        return false;
    if (vt == VT_BSTR)
    {
        std::string text;
        // True becomes "-1" here, the number behind VARIANT_TRUE, where FormatTyped writes "1" for
        // the document.
        if (value.vt == VT_BOOL)
            text = value.integer ? "-1" : "0";
        else if (!FormatTyped(value, text))
            return false;
        value = Variant::Text(std::move(text));
        return true;
    }

    bool isInt = false;
    Int128 i = 0;
    double d = 0;
    if (value.vt == VT_BSTR)
    {
        std::string t = Lower(Trim(value.text));
        if (vt == VT_BOOL && (t == "true" || t == "false"))
        {
            value = Variant::Bool(t == "true");
            return true;
        }
        // Text that is no date goes on as a number, so "1.5" becomes the date with that day count.
        if (vt == VT_DATE && ParseDate(value.text, d))
        {
            value = Variant::Real(VT_DATE, d);
            return true;
        }
        // Integers are tried first to stay exact: 9007199254740993 would come out of a double as
        // 9007199254740992.
        if (ParseInteger(value.text, i))
        {
            isInt = true;
            d = static_cast<double>(i);
        }
        else if (!ParseReal(value.text, d))
            return false;
    }
    else if (!NumericOf(value, isInt, i, d))
        return false;

    if (vt == VT_BOOL)
    {
        value = Variant::Bool(isInt ? i != 0 : d != 0.0);
        return true;
    }
    if (vt == VT_R4 || vt == VT_R8 || vt == VT_DATE)
    {
        if (vt == VT_R4 && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            return false;
        value = Variant::Real(vt, vt == VT_R4 ? static_cast<float>(d) : d);
        return true;
    }
    if (vt == VT_CY)
    {
        double units = RoundEven(d * 10000.0);
        // 9.2e18 is a little under 2^63, so the cast below cannot overflow.
        if (!std::isfinite(units) || std::fabs(units) >= 9.2e18)
            return false;
        value = Variant::Int(VT_CY, static_cast<int64_t>(units));
        value.vt = VT_CY;
        return true;
    }
    Int128 lo = 0, hi = 0;
    if (!Range(vt, lo, hi))
        return false;
    if (!isInt)
    {
        double r = RoundEven(d);
        // A coarse bound that also keeps infinity and NaN out of the cast; the exact limits
        // follow. 127.5 rounds to 128 and is then refused for VT_I1.
        if (!std::isfinite(r) || r < -1.8e19 || r > 1.9e19)
            return false;
        i = static_cast<Int128>(r);
    }
    if (i < lo || i > hi)
        return false;
    value = Variant::Int(vt, static_cast<int64_t>(i));
    value.unsignedInteger = static_cast<uint64_t>(i);
    return true;
}
} // namespace Rux::SettingsXml
