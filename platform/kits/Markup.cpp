/*
 * Parses XML text into a flat list of elements that hold offsets into that text, and edits the
 * text in place, so whatever an edit does not touch keeps its formatting. Elements refer to each
 * other by index, with the document node first. After parsing, every change of the text goes
 * through Replace, which shifts the stored offsets; inserting adds the list entry after that call,
 * removing unlinks it before. Callers steer by three indices, the parent, the main element and the
 * child, and the public getters and setters act on the latter two.
 */
#include "platform/kits/Markup.h"
#include "platform/win32/Utf8.h"

#include <cstdlib>
#include <cstring>

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Every byte from 0x80 up counts as a name character, so UTF-8 names pass without being decoded.
// The cast matters because plain char may be signed, and such bytes would then compare as
// negative.
bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void AppendUtf8(std::string& out, unsigned long cp)
{
    Rux::append_utf8(out, static_cast<char32_t>(cp));
}

} // namespace

// The empty text parses but is not well formed. That is enough for AddElem to build a document
// from nothing.
CMarkup::CMarkup()
{
    SetDoc("");
}

CMarkup::CMarkup(const char* doc)
{
    SetDoc(doc);
}

bool CMarkup::SetDoc(const char* doc)
{
    return SetDoc(std::string(doc ? doc : ""));
}

bool CMarkup::SetDoc(const std::string& doc)
{
    // The text ends at a zero byte, as it does when given as a C string: no
    // XML holds one, and names compared past it here would collapse into one
    // when written back through C strings, which end there.
    m_doc = doc.substr(0, doc.find('\0'));
    // A refused text stays in m_doc, but m_parsed is then false, and finding and inserting give up
    // on that. False also comes back for a text that merely lacks a root.
    m_wellFormed = Parse();
    ResetPos();
    return m_wellFormed;
}

std::string CMarkup::EscapeText(const std::string& text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute)
            {
                out += "&quot;";
                break;
            }
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// Works in one pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and not
// "<". An ampersand that starts no known reference is copied alone, and the characters behind it
// follow as ordinary text.
std::string CMarkup::UnescapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
        {
            out += text[i];
            continue;
        }
        const std::size_t semi = text.find(';', i);
        // At most 11 characters may stand between the ampersand and the semicolon. The longest
        // usual form, "&#x10FFFF;", has 8.
        if (semi == std::string::npos || semi - i > 12)
        {
            out += '&';
            continue;
        }
        const std::string ref = text.substr(i + 1, semi - i - 1);
        if (ref == "lt")
            out += '<';
        else if (ref == "gt")
            out += '>';
        else if (ref == "amp")
            out += '&';
        else if (ref == "quot")
            out += '"';
        else if (ref == "apos")
            out += '\'';
        else if (ref.size() > 1 && ref[0] == '#')
        {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            const std::string digits = ref.substr(hex ? 2 : 1);
            char* end = nullptr;
            const unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // The test for empty digits has to come first, because the end pointer is still null
            // then. Zero, surrogates and values above 0x10FFFF are no characters XML can hold, so
            // such a reference stays as literal text.
            if (digits.empty() || *end != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            {
                out += '&';
                continue;
            }
            AppendUtf8(out, cp);
        }
        else
        {
            out += '&';
            continue;
        }
        // Lands on the semicolon, and the loop's increment steps past it. The branches that give
        // up skip this line and so move past the ampersand only.
        i = semi;
    }
    return out;
}

// Builds the element list from the text. Checks what keeps positions sound:
// matching tags, quoted attributes, one root element, nothing but white space,
// comments and processing instructions outside it.
bool CMarkup::Parse()
{
    m_elems.clear();
    m_parsed = false;
    m_elems.emplace_back(); // the document node
    m_elems[kDoc].end = m_elems[kDoc].contentEnd = m_doc.size();
    const std::string& t = m_doc;
    const std::size_t n = t.size();
    int open = kDoc;
    int roots = 0;
    std::size_t i = 0;
    // Leaves just the document node, without children. As m_parsed is still false at this point,
    // no half-built tree can be walked or edited.
    auto fail = [this]() {
        m_elems.resize(1);
        m_elems[kDoc].first = m_elems[kDoc].last = kNone;
        return false;
    };
    while (i < n)
    {
        if (t[i] != '<')
        {
            const std::size_t lt = t.find('<', i);
            const std::size_t stop = lt == std::string::npos ? n : lt;
            if (open == kDoc)
            {
                for (std::size_t k = i; k < stop; ++k)
                    if (!IsSpace(t[k]))
                        return fail();
            }
            i = stop;
            continue;
        }
        // The longer openings are tested before the plain "<!" further down, which would match
        // them as well. The search for the end starts behind the opening, so its own dashes cannot
        // serve as the closing ones.
        if (t.compare(i, 4, "<!--") == 0)
        {
            const std::size_t e = t.find("-->", i + 4);
            if (e == std::string::npos)
                return fail();
            i = e + 3;
        }
        else if (t.compare(i, 9, "<![CDATA[") == 0)
        {
            if (open == kDoc)
                return fail();
            const std::size_t e = t.find("]]>", i + 9);
            if (e == std::string::npos)
                return fail();
            i = e + 3;
        }
        else if (t.compare(i, 2, "<?") == 0)
        {
            const std::size_t e = t.find("?>", i + 2);
            if (e == std::string::npos)
                return fail();
            i = e + 2;
        }
        else if (t.compare(i, 2, "<!") == 0)
        {
            // document type declaration, with an internal subset in brackets
            if (open != kDoc || roots)
                return fail();
            std::size_t k = i + 2;
            int bracket = 0;
            char quote = 0;
            // Looks for the ">" that ends the declaration. One inside quotes or inside the
            // bracketed subset does not count, so the ">" of an entity declared in the subset is
            // passed over.
            for (; k < n; ++k)
            {
                const char c = t[k];
                if (quote)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '[')
                {
                    ++bracket;
                }
                else if (c == ']')
                {
                    --bracket;
                }
                else if (c == '>' && bracket <= 0)
                {
                    break;
                }
            }
            if (k >= n)
                return fail();
            i = k + 1;
        }
        else if (t.compare(i, 2, "</") == 0)
        {
            std::size_t k = i + 2;
            const std::size_t nameStart = k;
            while (k < n && IsNameChar(t[k]))
                ++k;
            const std::string name = t.substr(nameStart, k - nameStart);
            while (k < n && IsSpace(t[k]))
                ++k;
            // The name must be that of the innermost open element, so overlapping elements are
            // refused.
            if (k >= n || t[k] != '>' || open == kDoc || m_elems[open].name != name)
                return fail();
            // For "<a>hi</a>" the offsets are start 0, tagEnd 3, contentEnd 5 and end 9. Each end
            // is one past the last character, and the content is the range from tagEnd to
            // contentEnd.
            m_elems[open].contentEnd = i;
            m_elems[open].end = k + 1;
            open = m_elems[open].parent;
            i = k + 1;
        }
        else
        {
            std::size_t k = i + 1;
            if (k >= n || !IsNameStart(t[k]))
                return fail();
            const std::size_t nameStart = k;
            while (k < n && IsNameChar(t[k]))
                ++k;
            Elem e;
            e.start = i;
            e.name = t.substr(nameStart, k - nameStart);
            // attributes
            for (;;)
            {
                // Remembers where the last name or value ended. If no white space follows and the
                // tag does not end there, it is refused, as in two attributes written without a
                // gap.
                const std::size_t before = k;
                while (k < n && IsSpace(t[k]))
                    ++k;
                if (k >= n)
                    return fail();
                if (t[k] == '>' || t.compare(k, 2, "/>") == 0)
                    break;
                if (k == before || !IsNameStart(t[k]))
                    return fail();
                while (k < n && IsNameChar(t[k]))
                    ++k;
                while (k < n && IsSpace(t[k]))
                    ++k;
                if (k >= n || t[k] != '=')
                    return fail();
                ++k;
                while (k < n && IsSpace(t[k]))
                    ++k;
                if (k >= n || (t[k] != '"' && t[k] != '\''))
                    return fail();
                const char q = t[k];
                const std::size_t close = t.find(q, k + 1);
                // The value runs to the matching quote, so it may contain ">" or the other quote,
                // but not "<". When no "<" follows at all, find returns the largest value and the
                // comparison is false.
                if (close == std::string::npos || t.find('<', k + 1) < close)
                    return fail();
                k = close + 1;
            }
            // The count goes up only for elements directly under the document, because the left
            // side is tested first.
            if (open == kDoc && ++roots > 1)
                return fail();
            const int idx = static_cast<int>(m_elems.size());
            e.parent = open;
            // This reference and the sibling links must be finished before the push_back below,
            // which may move the whole list.
            Elem& p = m_elems[open];
            if (p.last == kNone)
            {
                p.first = p.last = idx;
            }
            else
            {
                e.prev = p.last;
                m_elems[p.last].next = idx;
                p.last = idx;
            }
            if (t[k] == '/')
            {
                e.selfClosing = true;
                // Here k is at the slash, so all three offsets fall just behind the ">". A
                // self-closing element has empty content at its very end.
                e.tagEnd = e.contentEnd = e.end = k + 2;
                m_elems.push_back(std::move(e));
                i = k + 2;
            }
            else
            {
                e.tagEnd = k + 1;
                m_elems.push_back(std::move(e));
                open = idx;
                i = k + 1;
            }
        }
    }
    // Some element was never closed.
    if (open != kDoc)
        return fail();
    // A text without a root element is sound enough to add one to, but it is
    // not a well-formed document.
    m_parsed = true;
    return roots == 1;
}

// Replaces [a, b) of the text and moves every element boundary behind it.
// Boundaries that mark where something begins move when they lie at b;
// those that mark where something ended stay.
void CMarkup::Replace(std::size_t a, std::size_t b, const std::string& text)
{
    m_doc.replace(a, b - a, text);
    // Signed, because the new text may be shorter than the old.
    const long long delta = static_cast<long long>(text.size()) - static_cast<long long>(b - a);
    auto moveBegin = [&](std::size_t& x) {
        if (x >= b)
            x = static_cast<std::size_t>(static_cast<long long>(x) + delta);
    };
    auto moveEnd = [&](std::size_t& x) {
        if (x > b)
            x = static_cast<std::size_t>(static_cast<long long>(x) + delta);
    };
    // The document node is left out, as its end is simply the new length of the text, set last.
    for (std::size_t i = 1; i < m_elems.size(); ++i)
    {
        Elem& e = m_elems[i];
        // Removed elements keep their place in the list with outdated offsets, and nothing reads
        // those again.
        if (e.parent == kNone)
            continue; // removed
        // The two rules differ only for a boundary exactly at b. Putting "x" into "<a></a>"
        // replaces the empty range at 3, where tagEnd and contentEnd coincide: tagEnd stays at 3
        // and contentEnd moves to 4, so the new text lies between them.
        moveBegin(e.start);
        moveEnd(e.tagEnd);
        moveBegin(e.contentEnd);
        moveEnd(e.end);
        // Text inserted right behind such an element would otherwise push contentEnd along while
        // its end stays.
        if (e.selfClosing)
            e.contentEnd = e.tagEnd; // nothing inside; never moves apart from its end
    }
    m_elems[kDoc].end = m_elems[kDoc].contentEnd = m_doc.size();
}

void CMarkup::ResetPos()
{
    m_parent = kDoc;
    m_main = kNone;
    m_child = kNone;
}

void CMarkup::ResetMainPos()
{
    m_main = kNone;
    m_child = kNone;
}

void CMarkup::ResetChildPos()
{
    m_child = kNone;
}

// Starts at the parent's first child when after is kNone, else at the sibling behind it. A null or
// empty name matches any element. On failure found is left untouched, so callers keep their
// position.
bool CMarkup::FindSibling(int parent, int after, const char* name, int& found) const
{
    if (!m_parsed || parent == kNone)
        return false;
    int e = after == kNone ? m_elems[parent].first : m_elems[after].next;
    for (; e != kNone; e = m_elems[e].next)
    {
        if (!name || !*name || m_elems[e].name == name)
        {
            found = e;
            return true;
        }
    }
    return false;
}

// The search goes on behind the current main element, so repeated calls with one name visit its
// elements in turn. A miss does not move the position; ResetMainPos is needed to search from the
// first sibling again.
bool CMarkup::FindElem(const char* name)
{
    int found = kNone;
    if (!FindSibling(m_parent, m_main, name, found))
        return false;
    m_main = found;
    m_child = kNone;
    return true;
}

// Without a main element it first takes one through FindElem, and that move stays even if no child
// is found.
bool CMarkup::FindChildElem(const char* name)
{
    if (m_main == kNone && !FindElem())
        return false;
    int found = kNone;
    if (!FindSibling(m_main, m_child, name, found))
        return false;
    m_child = found;
    return true;
}

// The child becomes the main element one level down. Without a child there is no main element, and
// the next FindElem begins at the first one inside. Entering an element that has no children
// succeeds too.
bool CMarkup::IntoElem()
{
    if (m_main == kNone)
        return false;
    m_parent = m_main;
    m_main = m_child;
    m_child = kNone;
    return true;
}

// Undoes IntoElem: the element just left becomes the main one again, and what was main inside it
// becomes the child, so a search for children resumes there.
bool CMarkup::OutOfElem()
{
    if (m_parent == kDoc || m_parent == kNone)
        return false;
    m_child = m_main;
    m_main = m_parent;
    m_parent = m_elems[m_parent].parent;
    return true;
}

CString CMarkup::GetTagName() const
{
    return m_main == kNone ? CString() : CString(m_elems[m_main].name);
}

CString CMarkup::GetChildTagName() const
{
    return m_child == kNone ? CString() : CString(m_elems[m_child].name);
}

CString CMarkup::DataOf(int e) const
{
    if (e == kNone)
        return {};
    const Elem& el = m_elems[e];
    if (el.first != kNone)
        return {}; // an element with child elements has no data of its own
    std::string out;
    const std::string& t = m_doc;
    std::size_t i = el.tagEnd;
    // Joins the text pieces and drops comments and processing instructions between them: "a", a
    // comment and "b" give "ab". The searches for their ends are not checked because Parse refuses
    // sections that do not close.
    while (i < el.contentEnd)
    {
        if (t.compare(i, 9, "<![CDATA[") == 0)
        {
            const std::size_t e2 = t.find("]]>", i + 9);
            // CDATA content is taken as it stands, so "&amp;" in it stays five characters, while
            // in plain text it becomes one.
            out += t.substr(i + 9, e2 - i - 9);
            i = e2 + 3;
        }
        else if (t.compare(i, 4, "<!--") == 0)
        {
            i = t.find("-->", i + 4) + 3;
        }
        else if (t.compare(i, 2, "<?") == 0)
        {
            i = t.find("?>", i + 2) + 2;
        }
        else
        {
            std::size_t lt = t.find('<', i);
            if (lt == std::string::npos || lt > el.contentEnd)
                lt = el.contentEnd;
            if (lt == i)
                break; // a tag where only text can be: the content is not plain data
            out += UnescapeText(t.substr(i, lt - i));
            i = lt;
        }
    }
    return CString(out);
}

CString CMarkup::GetData() const
{
    return DataOf(m_main);
}
CString CMarkup::GetChildData() const
{
    return DataOf(m_child);
}

// The value range (inside the quotes) of an attribute in the start tag.
bool CMarkup::AttribRange(int e, const std::string& name, std::size_t& a, std::size_t& b) const
{
    if (e == kNone || e == kDoc)
        return false;
    const Elem& el = m_elems[e];
    const std::string& t = m_doc;
    // Starts just behind the element's name.
    std::size_t k = el.start + 1 + el.name.size();
    while (k < el.tagEnd)
    {
        while (k < el.tagEnd && IsSpace(t[k]))
            ++k;
        if (k >= el.tagEnd || t[k] == '>' || t[k] == '/')
            return false;
        const std::size_t ns = k;
        // This scan and those below need no bounds, since Parse accepted the tag only with a name,
        // an equals sign and a quoted value for each attribute.
        while (IsNameChar(t[k]))
            ++k;
        const std::string attr = t.substr(ns, k - ns);
        while (IsSpace(t[k]) || t[k] == '=')
            ++k;
        const char q = t[k];
        const std::size_t close = t.find(q, k + 1);
        if (attr == name)
        {
            // In a tag "<a x="1">" the range is 6 to 7: a is the first character of the value and
            // b the closing quote. If a name occurs twice, the first one counts.
            a = k + 1;
            b = close;
            return true;
        }
        k = close + 1;
    }
    return false;
}

// Returns the place behind the last attribute, or behind the name if there is none, and before any
// trailing white space. In "<a x="1" />" that is 8, so a new attribute goes in front of the space.
std::size_t CMarkup::AttribInsertPos(int e) const
{
    const Elem& el = m_elems[e];
    const std::string& t = m_doc;
    std::size_t pos = el.start + 1 + el.name.size();
    std::size_t k = pos;
    for (;;)
    {
        while (IsSpace(t[k]))
            ++k;
        if (t[k] == '>' || t[k] == '/')
            return pos;
        while (IsNameChar(t[k]))
            ++k;
        while (IsSpace(t[k]) || t[k] == '=')
            ++k;
        k = t.find(t[k], k + 1) + 1;
        pos = k;
    }
}

// A missing attribute and an empty one both give an empty string; HasAttrib tells them apart for
// the main element.
CString CMarkup::AttribOf(int e, const char* name) const
{
    std::size_t a = 0, b = 0;
    if (!name || !AttribRange(e, name, a, b))
        return {};
    return CString(UnescapeText(m_doc.substr(a, b - a)));
}

CString CMarkup::GetAttrib(const char* name) const
{
    return AttribOf(m_main, name);
}
CString CMarkup::GetChildAttrib(const char* name) const
{
    return AttribOf(m_child, name);
}

bool CMarkup::HasAttrib(const char* name) const
{
    std::size_t a = 0, b = 0;
    return name && AttribRange(m_main, name, a, b);
}

bool CMarkup::SetAttribOf(int e, const char* name, const char* value)
{
    // An empty name is refused here as well, because its closing zero cannot start a name.
    if (e == kNone || !name || !IsNameStart(*name))
        return false;
    for (const char* c = name; *c; ++c)
        if (!IsNameChar(*c))
            return false;
    const std::string escaped = EscapeText(value ? value : "", true);
    std::size_t a = 0, b = 0;
    if (AttribRange(e, name, a, b))
    {
        // a value in single quotes may hold '"' unescaped; keep its quotes
        Replace(a, b, m_doc[a - 1] == '\'' ? EscapeText(value ? value : "", false) : escaped);
        return true;
    }
    // An empty range at the insert position makes this a pure insertion. The leading space
    // separates the attribute from what stands before it.
    Replace(AttribInsertPos(e), AttribInsertPos(e), std::string(" ") + name + "=\"" + escaped + "\"");
    return true;
}

bool CMarkup::SetAttrib(const char* name, const char* value)
{
    return SetAttribOf(m_main, name, value);
}

bool CMarkup::SetAttrib(const char* name, int value)
{
    return SetAttribOf(m_main, name, std::to_string(value).c_str());
}

bool CMarkup::SetChildAttrib(const char* name, const char* value)
{
    return SetAttribOf(m_child, name, value);
}

// <a .../> becomes <a ...></a>, so that content can go in.
void CMarkup::OpenSelfClosing(int e)
{
    Elem& el = m_elems[e];
    if (!el.selfClosing)
        return;
    // The tag ends in "/>", so the slash is two before tagEnd.
    std::size_t slash = el.tagEnd - 2;
    const std::string closing = "></" + el.name + ">";
    const std::size_t start = el.start;
    Replace(slash, el.tagEnd, closing);
    Elem& after = m_elems[e];
    after.start = start;
    after.selfClosing = false;
    // Replace handled the element as still self-closing, so its offsets are set by hand. For
    // "<b/>" the slash is at 2, which gives tagEnd and contentEnd 3 and end 7, the length of
    // "<b></b>".
    after.tagEnd = slash + 1;
    after.contentEnd = slash + 1;
    after.end = slash + closing.size();
}

bool CMarkup::SetDataOf(int e, const char* data)
{
    // Replacing the content of an element with children would wipe them from the text while their
    // entries stayed in the list.
    if (e == kNone || e == kDoc || m_elems[e].first != kNone)
        return false;
    const std::string text = EscapeText(data ? data : "", false);
    if (m_elems[e].selfClosing)
    {
        // Empty data leaves the short form as it is.
        if (text.empty())
            return true;
        OpenSelfClosing(e);
    }
    Elem& el = m_elems[e];
    const std::size_t a = el.tagEnd;
    Replace(a, el.contentEnd, text);
    m_elems[e].contentEnd = a + text.size();
    return true;
}

bool CMarkup::SetData(const char* data)
{
    return SetDataOf(m_main, data);
}
bool CMarkup::SetChildData(const char* data)
{
    return SetDataOf(m_child, data);
}

// Writes the element into the text and then enters it in the list, returning its index, or kNone
// if refused. With after given it goes right behind that sibling, otherwise to the end of the
// parent's content.
int CMarkup::InsertElem(int parent, int after, const char* name, const char* data)
{
    if (!m_parsed || parent == kNone || !name || !IsNameStart(*name))
        return kNone;
    for (const char* c = name; *c; ++c)
        if (!IsNameChar(*c))
            return kNone;
    if (parent == kDoc && m_elems[kDoc].first != kNone)
        return kNone; // one root only
    const std::string content = EscapeText(data ? data : "", false);
    std::string elem =
        content.empty() ? std::string("<") + name + "/>" : std::string("<") + name + ">" + content + "</" + name + ">";
    // Must come before the position is worked out, since it moves the parent's contentEnd in front
    // of the new closing tag.
    if (parent != kDoc)
        OpenSelfClosing(parent);

    std::size_t pos;
    std::size_t lead; // offset of '<' in the inserted text
    std::string text;
    if (after != kNone)
    {
        pos = m_elems[after].end;
        text = "\r\n" + elem;
        lead = 2;
    }
    else
    {
        pos = m_elems[parent].contentEnd;
        // Avoids a blank line when the content already ends in a line break. Adding b to "<a></a>"
        // inserts at 3 with a break on both sides, so b starts at 5 and ends at 9.
        const bool lineStart = pos == 0 || m_doc[pos - 1] == '\n';
        text = (lineStart ? "" : "\r\n") + elem + "\r\n";
        lead = lineStart ? 0 : 2;
    }
    // Has to run before the new entry joins the list; its offsets below are already final and
    // would be shifted a second time.
    Replace(pos, pos, text);

    Elem e;
    e.name = name;
    e.start = pos + lead;
    e.selfClosing = content.empty();
    e.end = e.start + elem.size();
    // The 2 stands for the angle brackets around the name.
    e.tagEnd = content.empty() ? e.end : e.start + std::strlen(name) + 2;
    e.contentEnd = content.empty() ? e.end : e.tagEnd + content.size();
    e.parent = parent;
    const int idx = static_cast<int>(m_elems.size());
    // Used only up to the push_back below, which may move the list and leave this reference
    // dangling.
    Elem& p = m_elems[parent];
    if (after == kNone)
    {
        // The parent may have children even when after is kNone. The text went behind them all, so
        // the entry is linked last too, and list order keeps matching text order.
        e.prev = p.last;
        if (p.last == kNone)
            p.first = idx;
        else
            m_elems[p.last].next = idx;
        p.last = idx;
    }
    else
    {
        e.prev = after;
        e.next = m_elems[after].next;
        if (e.next == kNone)
            p.last = idx;
        else
            m_elems[e.next].prev = idx;
        m_elems[after].next = idx;
    }
    m_elems.push_back(std::move(e));
    if (parent == kDoc)
        m_wellFormed = true;
    return idx;
}

// The new element becomes the main one, so successive calls put siblings behind each other in call
// order.
bool CMarkup::AddElem(const char* name, const char* data)
{
    const int e = InsertElem(m_parent, m_main, name, data);
    if (e == kNone)
        return false;
    m_main = e;
    m_child = kNone;
    return true;
}

bool CMarkup::AddChildElem(const char* name, const char* data)
{
    if (m_main == kNone)
        return false;
    const int e = InsertElem(m_main, m_child, name, data);
    if (e == kNone)
        return false;
    m_child = e;
    return true;
}

// Takes the element out of the sibling chain but leaves its entry, because erasing it would shift
// the indices by which all others are linked.
void CMarkup::Unlink(int e)
{
    Elem& el = m_elems[e];
    Elem& p = m_elems[el.parent];
    if (el.prev == kNone)
        p.first = el.next;
    else
        m_elems[el.prev].next = el.next;
    if (el.next == kNone)
        p.last = el.prev;
    else
        m_elems[el.next].prev = el.prev;
    // mark the element and everything below it as gone
    std::vector<int> stack{e};
    while (!stack.empty())
    {
        const int x = stack.back();
        stack.pop_back();
        // The links among the removed elements stay intact, so the walk can still follow them
        // after their parent is marked.
        for (int c = m_elems[x].first; c != kNone; c = m_elems[c].next)
            stack.push_back(c);
        m_elems[x].parent = kNone;
    }
}

bool CMarkup::RemoveOf(int e)
{
    if (e == kNone || e == kDoc)
        return false;
    const std::size_t a = m_elems[e].start;
    std::size_t b = m_elems[e].end;
    // the line break that followed the element goes with it
    if (m_doc.compare(b, 2, "\r\n") == 0)
        b += 2;
    else if (b < m_doc.size() && m_doc[b] == '\n')
        b += 1;
    // Noted before Unlink, which clears the parent.
    const bool root = m_elems[e].parent == kDoc;
    // Unlinking first makes Replace skip the removed entries, whose offsets lie inside the text
    // being cut.
    Unlink(e);
    Replace(a, b, "");
    if (root)
        m_wellFormed = false;
    return true;
}

// Steps back to the previous sibling, or to none for the first, so the next FindElem finds the
// element that followed. A loop that finds and removes therefore skips nothing.
bool CMarkup::RemoveElem()
{
    if (m_main == kNone)
        return false;
    const int prev = m_elems[m_main].prev;
    if (!RemoveOf(m_main))
        return false;
    m_main = prev;
    m_child = kNone;
    return true;
}

bool CMarkup::RemoveChildElem()
{
    if (m_child == kNone)
        return false;
    const int prev = m_elems[m_child].prev;
    if (!RemoveOf(m_child))
        return false;
    m_child = prev;
    return true;
}
