/*
 * Reads DXF text into a Drawing and writes a Drawing as R12 text. On reading, Pairs cuts the bytes
 * into code and value pairs, and Reader walks the sections, gathering an entity's pairs with
 * Collect before it interprets them. A pair with code 0 starts the next item, so whoever meets it
 * too early pushes it back. Texts stay in the file's own encoding until the whole file is read,
 * and are then turned into UTF-8. Malformed input throws error, which ReadFile turns into a
 * message. On writing, WriteR12 first gathers the layers and blocks that entities use, since the
 * tables and blocks come before the entities.
 */
#include "libraries/cad/dxf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/mfc/Archive.h"
#include "platform/win32/FileStream.h"

namespace Rux::cad::dxf
{
namespace
{

// value is a view into the file's bytes, so it is valid only as long as they are. It stands on the
// line after the code, which is why Real and Integer report line + 1.
struct Pair
{
    int code = 0;
    std::string_view value;
    size_t line = 0; // of the code, from 1
};

// Splits the file into group-code/value pairs, one line each.
class Pairs
{
public:
    explicit Pairs(std::string_view bytes) : m_bytes(bytes) {}

    bool Next(Pair& out)
    {
        if (m_pushed)
        {
            // The pair comes back with its own line number, and the position in the file does not
            // move.
            out = m_last;
            m_pushed = false;
            return true;
        }
        std::string_view code;
        if (!Line(code))
            return false;
        out.line = m_line;
        code = Trim(code);
        // A blank line where a code belongs is accepted only when nothing but blank lines follow;
        // it then counts as the end of the input.
        if (code.empty())
        {
            // Blank lines after the end of file are tolerated.
            while (Line(code))
                if (!Trim(code).empty())
                    throw error("line " + std::to_string(m_line) + ": empty group code");
            return false;
        }
        int value = 0;
        // from_chars takes no leading blanks, hence the Trim above. It stops at the first foreign
        // character, so the check of end refuses a code such as 10a.
        const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (ec != std::errc() || end != code.data() + code.size())
            throw error("line " + std::to_string(out.line) + ": group code is not a number");
        out.code = value;
        if (!Line(out.value))
            throw error("line " + std::to_string(out.line) + ": group code without a value");
        // Kept for PushBack, which can bring back just this one pair.
        m_last = out;
        return true;
    }
    // Makes the following Next return the last pair again. Call it only after a Next that
    // succeeded: after a failed one it would bring back an older pair. Two calls in a row count as
    // one.
    void PushBack() { m_pushed = true; }

    static std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        return s;
    }

private:
    bool Line(std::string_view& out)
    {
        // A line break at the very end gives no extra empty line: after "0\nEOF\n" the third call
        // returns false.
        if (m_pos >= m_bytes.size())
            return false;
        const size_t end = m_bytes.find('\n', m_pos);
        const size_t stop = end == std::string_view::npos ? m_bytes.size() : end;
        out = m_bytes.substr(m_pos, stop - m_pos);
        if (!out.empty() && out.back() == '\r')
            out.remove_suffix(1);
        m_pos = end == std::string_view::npos ? m_bytes.size() : end + 1;
        ++m_line;
        return true;
    }

    // Not owned: the caller's bytes must outlive this object and the pairs it hands out.
    std::string_view m_bytes;
    size_t m_pos = 0;
    size_t m_line = 0;
    Pair m_last;
    bool m_pushed = false;
};

// \U+XXXX is how a file holds a character its code page lacks (files
// before R2007 do so for every character outside it). An escape that does not
// name a character of its own is kept as it stands.
std::string DecodeUnicodeEscapes(const std::string& s)
{
    if (s.find("\\U+") == std::string::npos)
        return s;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
    {
        unsigned code = 0;
        // An escape is 7 bytes long, the three of the prefix and four hex digits. The length test
        // keeps the parse inside the string.
        if (s.compare(i, 3, "\\U+") == 0 && i + 7 <= s.size())
        {
            const char* first = s.data() + i + 3;
            const auto [end, ec] = std::from_chars(first, first + 4, code, 16);
            // Zero and the surrogates D800 to DFFF name no character, so such an escape is copied
            // as plain text by the line at the end of the loop.
            if (ec == std::errc() && end == first + 4 && code != 0 && (code < 0xD800 || code > 0xDFFF))
            {
                if (code < 0x80)
                    out += static_cast<char>(code);
                else if (code < 0x800)
                {
                    // Two UTF-8 bytes: code 00E9 gives C3 A9.
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                else
                {
                    // Four hex digits reach FFFF at most, so three bytes are enough: 20AC gives E2
                    // 82 AC.
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 7;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

double Real(const Pair& p)
{
    const std::string_view s = Pairs::Trim(p.value);
    double v = 0;
    const char* first = s.data();
    // from_chars refuses a leading plus sign, so it is stepped over: +1.5 reads as 1.5.
    if (!s.empty() && s.front() == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    // An empty value, trailing characters or a number too large for a double fail the first two
    // tests. The words inf and nan do parse, and isfinite refuses them.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        throw error("line " + std::to_string(p.line + 1) + ": not a finite number");
    return v;
}

int Integer(const Pair& p)
{
    const std::string_view s = Pairs::Trim(p.value);
    long long v = 0;
    // Parsed in 64 bits and then checked against the 32-bit range, so 2147483648 is reported
    // instead of wrapping to a negative number.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < INT32_MIN || v > INT32_MAX)
        throw error("line " + std::to_string(p.line + 1) + ": not an integer");
    return static_cast<int>(v);
}

// One entity's pairs, gathered up to the next group code 0.
struct Fields
{
    std::vector<Pair> pairs;
};

// Takes the pairs of one entity, whose opening code 0 the caller has already read. When the input
// ends here it just stops; the caller's next read then fails and reports the missing end.
void Collect(Pairs& in, Fields& out)
{
    out.pairs.clear();
    Pair p;
    while (in.Next(p))
    {
        if (p.code == 0)
        {
            // This pair opens the next entity or ends the section, so it goes back for the
            // caller's loop.
            in.PushBack();
            return;
        }
        out.pairs.push_back(p);
    }
}

// Builds one Drawing from one file. The section methods start after the section's name and return
// once they have read ENDSEC, so Run finds the next section or EOF in front of it.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_in(bytes) {}

    // Can be called once per object: it uses up the input and moves the drawing out.
    Drawing Run()
    {
        Pair p;
        bool ended = false;
        while (m_in.Next(p))
        {
            if (p.code == 999)
                continue; // comment
            if (p.code != 0)
                throw error("line " + std::to_string(p.line) + ": expected a section");
            const std::string_view what = Pairs::Trim(p.value);
            if (what == "EOF")
            {
                // Reading stops at the marker, so whatever follows it is not looked at.
                ended = true;
                break;
            }
            if (what != "SECTION")
                throw error("line " + std::to_string(p.line) + ": expected a section");
            Pair name;
            if (!m_in.Next(name) || name.code != 2)
                throw error("line " + std::to_string(p.line) + ": section without a name");
            const std::string_view section = Pairs::Trim(name.value);
            if (section == "HEADER")
                Header();
            else if (section == "TABLES")
                Tables();
            else if (section == "ENTITIES")
                Entities();
            else
                SkipSection();
        }
        // Running out of pairs without the marker means a file cut short, which is refused even
        // when its sections were complete.
        if (!ended)
            throw error("the file ends before its EOF marker");
        // Texts were gathered raw: the code page follows from the version,
        // which the header may give after them only in a damaged file.
        const bool utf8 = m_out.version >= "AC1021";
        // The code page conversion must come before the escapes. Escapes produce UTF-8 bytes, and
        // converting those as Windows-1252 would garble them. Versions compare as text: AC1015 is
        // below AC1021 and takes the code page path.
        auto decode = [utf8](std::string& s) {
            if (!utf8)
                s = MfcArchiveText::Windows1252ToUtf8(s);
            s = DecodeUnicodeEscapes(s);
        };
        for (Layer& l : m_out.layers)
            decode(l.name);
        for (Entity& e : m_out.entities)
        {
            decode(e.layer);
            decode(e.text);
        }
        return std::move(m_out);
    }

private:
    // Pairs up to and including ENDSEC.
    void SkipSection()
    {
        Pair p;
        while (m_in.Next(p))
            if (p.code == 0 && Pairs::Trim(p.value) == "ENDSEC")
                return;
        throw error("a section has no end");
    }

    void Header()
    {
        Pair p;
        while (m_in.Next(p))
        {
            if (p.code == 0 && Pairs::Trim(p.value) == "ENDSEC")
                return;
            if (p.code == 9 && Pairs::Trim(p.value) == "$ACADVER")
            {
                // Only a pair read can go back: at the file's end a push
                // back would hand the name over again, for ever.
                Pair v;
                if (!m_in.Next(v))
                    break;
                // Another code means that the variable has no version value here. The pair goes
                // back because it may be the ENDSEC that the loop waits for.
                if (v.code == 1)
                    m_out.version = std::string(Pairs::Trim(v.value));
                else
                    m_in.PushBack();
            }
        }
        throw error("the header has no end");
    }

    void Tables()
    {
        Pair p;
        Fields f;
        while (m_in.Next(p))
        {
            // Skips the contents of the other tables pair by pair. The table of layers itself
            // opens with TABLE under code 0 and has LAYER under code 2, so it is not taken for a
            // layer.
            if (p.code != 0)
                continue;
            const std::string_view what = Pairs::Trim(p.value);
            if (what == "ENDSEC")
                return;
            if (what != "LAYER")
                continue;
            Collect(m_in, f);
            Layer layer;
            for (const Pair& q : f.pairs)
                if (q.code == 2)
                    layer.name = std::string(q.value);
                else if (q.code == 62)
                    layer.colour = std::abs(Integer(q)); // negative: the layer is off
            // A layer without a name could not be referred to by an entity and is dropped.
            if (!layer.name.empty())
                m_out.layers.push_back(std::move(layer));
        }
        throw error("the tables have no end");
    }

    static bool PaperSpace(const Fields& f)
    {
        // The first pair with code 67 decides; an entity without one belongs to the model.
        for (const Pair& q : f.pairs)
            if (q.code == 67)
                return Integer(q) == 1;
        return false;
    }

    // The VERTEX entities of a polyline up to and with its SEQEND.
    void SkipVertices(const Pair& polyline)
    {
        // The vertices are entities of their own. Left unread, they would come up in the loop of
        // Entities and be counted there as skipped.
        Fields f;
        Pair v;
        while (m_in.Next(v) && v.code == 0 && Pairs::Trim(v.value) == "VERTEX")
            Collect(m_in, f);
        // If the input ended, v still holds an earlier pair or none at all, so this test reports
        // that case too.
        if (v.code != 0 || Pairs::Trim(v.value) != "SEQEND")
            throw error("line " + std::to_string(polyline.line) + ": a polyline without its end");
        // SEQEND has pairs of its own, such as a layer, which must be used up as well.
        Collect(m_in, f);
    }

    // The common fields and the position of an entity.
    static void Common(const Pair& q, Entity& e)
    {
        // The layer name is stored as raw bytes; Run decodes it at the end.
        if (q.code == 8)
            e.layer = std::string(q.value);
        else if (q.code == 62)
            e.colour = Integer(q);
    }

    // Ignores other codes, so it can be given each pair of an entity. A coordinate that does not
    // occur keeps the value v came with, which the vertices of a POLYLINE use for their elevation.
    static void Position(const Pair& q, Vertex& v)
    {
        if (q.code == 10)
            v.x = Real(q);
        else if (q.code == 20)
            v.y = Real(q);
        else if (q.code == 30)
            v.z = Real(q);
    }

    void Entities()
    {
        Pair p;
        Fields f;
        while (m_in.Next(p))
        {
            if (p.code != 0)
                continue; // a pair of an entity passed over
            const std::string_view what = Pairs::Trim(p.value);
            if (what == "ENDSEC")
                return;
            Collect(m_in, f);
            // Paper space (67 = 1) holds the sheet's frame, title block and
            // views, not the model: it is passed over, with a polyline's
            // vertices.
            const bool paper = PaperSpace(f);
            Entity e;
            if (paper)
            {
                if (what == "POLYLINE")
                    SkipVertices(p);
                // Entities in paper space are left out without being counted in skipped.
                continue;
            }
            if (what == "POINT" || what == "TEXT" || what == "MTEXT" || what == "INSERT")
            {
                e.kind = what == "POINT" ? Kind::Point : what == "INSERT" ? Kind::Insert : Kind::Text;
                Vertex v;
                // The last part of a long MTEXT has code 1 and the parts before it code 3. It is
                // held back and added after the loop, so that AB, CD and the last part E give
                // ABCDE.
                std::string tail;
                for (const Pair& q : f.pairs)
                {
                    Common(q, e);
                    Position(q, v);
                    if (q.code == 40 && e.kind == Kind::Text)
                        e.height = Real(q);
                    else if (q.code == 50 && e.kind != Kind::Point)
                        e.rotation = Real(q);
                    else if (q.code == 1 && e.kind == Kind::Text)
                        tail = std::string(q.value);
                    else if (q.code == 3 && what == "MTEXT")
                        e.text += std::string(q.value); // leading chunks of a long text
                    else if (q.code == 2 && e.kind == Kind::Insert)
                        e.text = std::string(q.value);
                }
                if (e.kind == Kind::Text)
                {
                    e.text += tail;
                    // The two characters \P mark a new paragraph in an MTEXT. The search goes on
                    // from the line break just put in, which cannot match again. Other formatting
                    // codes stay in the text.
                    if (what == "MTEXT")
                        for (size_t at = 0; (at = e.text.find("\\P", at)) != std::string::npos;)
                            e.text.replace(at, 2, "\n");
                }
                e.vertices.push_back(v);
            }
            else if (what == "LINE")
            {
                e.kind = Kind::Line;
                Vertex a, b;
                for (const Pair& q : f.pairs)
                {
                    Common(q, e);
                    Position(q, a);
                    // The second end has the codes of the first plus one: 11, 21 and 31.
                    if (q.code == 11)
                        b.x = Real(q);
                    else if (q.code == 21)
                        b.y = Real(q);
                    else if (q.code == 31)
                        b.z = Real(q);
                }
                e.vertices = {a, b};
            }
            else if (what == "ARC" || what == "CIRCLE")
            {
                e.kind = what == "ARC" ? Kind::Arc : Kind::Circle;
                Vertex c;
                for (const Pair& q : f.pairs)
                {
                    Common(q, e);
                    Position(q, c);
                    if (q.code == 40)
                        e.radius = Real(q);
                    else if (q.code == 50)
                        e.startAngle = Real(q);
                    else if (q.code == 51)
                        e.endAngle = Real(q);
                }
                // Written as a negation so that zero and negative radii both fail. The error ends
                // the whole read, not just this entity.
                if (!(e.radius > 0))
                    throw error("line " + std::to_string(p.line) + ": an arc or circle without a radius");
                e.vertices.push_back(c);
            }
            else if (what == "LWPOLYLINE")
            {
                e.kind = Kind::Polyline;
                double elevation = 0;
                // All vertices stand in one list of pairs, so the order matters: code 10 starts a
                // new vertex, and the 20 and 42 after it belong to that one. The codes 10, 20, 42,
                // 10, 20 give two vertices, the first with a bulge.
                for (const Pair& q : f.pairs)
                {
                    Common(q, e);
                    if (q.code == 38)
                        elevation = Real(q);
                    else if (q.code == 70)
                        e.closed = (Integer(q) & 1) != 0;
                    else if (q.code == 10)
                        e.vertices.push_back(Vertex{Real(q), 0, 0, 0});
                    else if (!e.vertices.empty() && q.code == 20)
                        e.vertices.back().y = Real(q);
                    else if (!e.vertices.empty() && q.code == 42)
                        e.vertices.back().bulge = Real(q);
                }
                // Done after the loop, so that the elevation reaches each vertex wherever code 38
                // stands.
                for (Vertex& v : e.vertices)
                    v.z = elevation;
            }
            else if (what == "POLYLINE")
            {
                e.kind = Kind::Polyline;
                int flags = 0;
                double elevation = 0;
                // Here code 30 is the elevation of the whole polyline; codes 10 and 20 are not
                // used.
                for (const Pair& q : f.pairs)
                {
                    Common(q, e);
                    if (q.code == 70)
                        flags = Integer(q);
                    else if (q.code == 30)
                        elevation = Real(q);
                }
                // Flags are added up: 9 is 1 + 8, a closed 3D polyline, for which line is true and
                // flat is false.
                e.closed = (flags & 1) != 0;
                // Meshes and poly-face meshes are no lines.
                const bool line = (flags & (16 | 64)) == 0;
                // A 2D polyline lies in the plane of its elevation: the 30 of
                // its vertices (0 as most writers put it) is no height.
                const bool flat = (flags & 8) == 0;
                // Holds the pair that ended the loop, which must be the SEQEND tested below.
                Pair v;
                while (m_in.Next(v) && v.code == 0 && Pairs::Trim(v.value) == "VERTEX")
                {
                    // Reuses f, so the polyline's own pairs are gone from here on; its flags and
                    // elevation have to be read before.
                    Collect(m_in, f);
                    Vertex vx;
                    // Set beforehand: a vertex of a flat polyline keeps this height, and one of a
                    // 3D polyline keeps it only when it has no code 30.
                    vx.z = elevation;
                    int vflags = 0;
                    for (const Pair& q : f.pairs)
                    {
                        if (!flat || q.code != 30)
                            Position(q, vx);
                        if (q.code == 42)
                            vx.bulge = Real(q);
                        else if (q.code == 70)
                            vflags = Integer(q);
                    }
                    // Spline frame points and face records are not on the line.
                    if ((vflags & (16 | 128)) == 0)
                        e.vertices.push_back(vx);
                }
                if (v.code != 0 || Pairs::Trim(v.value) != "SEQEND")
                    throw error("line " + std::to_string(p.line) + ": a polyline without its end");
                Collect(m_in, f);
                if (!line)
                {
                    // The mesh is dropped only now, after its vertices and SEQEND were read, so
                    // the loop goes on at the next entity.
                    ++m_out.skipped;
                    continue;
                }
            }
            else
            {
                // Its pairs were already taken by Collect, so counting it is all that is left to
                // do.
                ++m_out.skipped;
                continue;
            }
            // A polyline can lose all its vertices, for example when they are all spline frame
            // points. It is then dropped without being counted.
            if (e.kind == Kind::Polyline && e.vertices.empty())
                continue;
            m_out.entities.push_back(std::move(e));
        }
        throw error("the entities have no end");
    }

    Pairs m_in;
    Drawing m_out;
};

// The Windows-1252 bytes of a UTF-8 text, one character at a time, so that
// one without a byte costs only itself. Line breaks would end the pair.
std::string Narrow(const std::string& utf8, char missing)
{
    std::string out, one;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The first byte tells how long the character is: C3 starts one of 2 bytes, E3 one of 3. A
        // stray continuation byte is taken alone.
        size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text is limited to the bytes that are there.
        n = std::min(n, utf8.size() - i);
        // A character of several bytes yields one byte or one missing mark, not a mark for each of
        // its bytes.
        if (MfcArchiveText::Utf8ToWindows1252(utf8.substr(i, n), one))
            out += one;
        else
            out += missing;
        i += n;
    }
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

std::string Number(double v)
{
    char buffer[40];
    // 17 significant digits bring the same double back on reading, so 0.1 is written as
    // 0.10000000000000001. The test for zero also turns -0 into 0.
    std::snprintf(buffer, sizeof buffer, "%.17g", v == 0 ? 0.0 : v);
    return buffer;
}

// Collects the file as text in memory, a code line and a value line per pair. It does not check
// the structure, so WriteR12 must open and close sections and tables in the right order.
class Writer
{
public:
    void Pair(int code, const std::string& value)
    {
        m_out += std::to_string(code);
        m_out += '\n';
        m_out += value;
        m_out += '\n';
    }
    // For values that are whole numbers; the text goes out without padding.
    void Pair(int code, int value) { Pair(code, std::to_string(value)); }
    void Real(int code, double value) { Pair(code, Number(value)); }
    // A text in Windows-1252: a character without a byte there becomes
    // '?', the rest is kept.
    void Text(int code, const std::string& utf8) { Pair(code, Narrow(utf8, '?')); }
    // A table name (layer, block): '?' is no character of a name, so a
    // character without a byte becomes '_'.
    void Name(int code, const std::string& utf8) { Pair(code, Narrow(utf8, '_')); }
    // With the base 10 the codes are 10, 20 and 30; the second end of a line passes 11 and gets
    // 11, 21 and 31.
    void Position(const Vertex& v, int base = 10)
    {
        Real(base, v.x);
        Real(base + 10, v.y);
        Real(base + 20, v.z);
    }
    void Head(const char* kind, const Entity& e)
    {
        Pair(0, kind);
        // An entity without a layer goes to layer 0, the name WriteR12 also enters in the layer
        // table for it.
        Name(8, e.layer.empty() ? "0" : e.layer);
        // Without code 62 an entity takes the colour of its layer, so that case is expressed by
        // leaving the pair out.
        if (e.colour != kByLayer)
            Pair(62, e.colour);
    }
    std::string& Out() { return m_out; }

private:
    std::string m_out;
};

} // namespace

Drawing Read(std::string_view bytes)
{
    // Checked here as well as in ReadFile, because callers can pass bytes that did not come from a
    // file.
    if (bytes.size() > kMaxFileBytes)
        throw error("the file is too large");
    // The binary form begins with these 18 characters. substr shortens itself to the input, so a
    // shorter file is no problem here.
    if (bytes.substr(0, 18) == "AutoCAD Binary DXF")
        throw error("binary DXF files are not read");
    // The bytes are needed only during this call: the drawing holds strings of its own, not views.
    return Reader(bytes).Run();
}

bool ReadFile(const std::string& path, Drawing& out, std::string& message)
{
    Rux::InFile in(path, std::ios::binary);
    if (!in)
    {
        message = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Tested before the buffer is allocated, so a huge file costs no memory. A position of -1,
    // when the size cannot be found, ends here too.
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileBytes)
    {
        message = path + " is too large";
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size))
    {
        message = "cannot read " + path;
        return false;
    }
    try
    {
        // out is assigned only when Read returns, so a damaged file leaves the caller's drawing as
        // it was. Other exceptions than error pass through to the caller.
        out = Read(bytes);
        return true;
    }
    catch (const error& e)
    {
        message = path + ": " + e.what();
        return false;
    }
}

std::string WriteR12(const Drawing& d)
{
    Writer w;
    w.Pair(0, "SECTION");
    w.Pair(2, "HEADER");
    w.Pair(9, "$ACADVER");
    w.Pair(1, "AC1009");
    w.Pair(9, "$DWGCODEPAGE");
    w.Pair(3, "ANSI_1252");
    w.Pair(0, "ENDSEC");

    // A copy, because layers that only entities mention are added to it and d must not change.
    std::vector<Layer> layers = d.layers;
    std::set<std::string> named;
    for (const Layer& l : layers)
        named.insert(l.name);
    // The vector keeps the blocks in order of first use, and the set beside it just finds repeats.
    std::vector<std::string> blocks;
    std::set<std::string> blockNames;
    for (const Entity& e : d.entities)
    {
        const std::string layer = e.layer.empty() ? "0" : e.layer;
        // insert reports true for a name not seen before, so a layer missing from the drawing's
        // list is added once, with colour 7.
        if (named.insert(layer).second)
            layers.push_back({layer, 7});
        if (e.kind == Kind::Insert && blockNames.insert(e.text).second)
            blocks.push_back(e.text);
    }

    w.Pair(0, "SECTION");
    w.Pair(2, "TABLES");
    w.Pair(0, "TABLE");
    // The line type table comes first because the layers below refer to CONTINUOUS by name.
    w.Pair(2, "LTYPE");
    w.Pair(70, 1);
    w.Pair(0, "LTYPE");
    w.Pair(2, "CONTINUOUS");
    w.Pair(70, 0);
    w.Pair(3, "Solid line");
    w.Pair(72, 65);
    w.Pair(73, 0);
    w.Real(40, 0.0);
    w.Pair(0, "ENDTAB");
    w.Pair(0, "TABLE");
    w.Pair(2, "LAYER");
    // Taken after the loop over the entities, so the count includes the layers added there.
    w.Pair(70, static_cast<int>(layers.size()));
    for (const Layer& l : layers)
    {
        w.Pair(0, "LAYER");
        w.Name(2, l.name);
        w.Pair(70, 0);
        // Colours 1 to 255 are kept; 0, 256 and negative values become 7.
        w.Pair(62, l.colour > 0 && l.colour < 256 ? l.colour : 7);
        w.Pair(6, "CONTINUOUS");
    }
    w.Pair(0, "ENDTAB");
    w.Pair(0, "ENDSEC");

    // Inserts name blocks; this system keeps no block geometry, so each is
    // defined empty.
    w.Pair(0, "SECTION");
    w.Pair(2, "BLOCKS");
    // Each block is named once, under codes 2 and 3. The name passes through the same conversion
    // as in the INSERT, so the two still match when characters were replaced.
    for (const std::string& b : blocks)
    {
        w.Pair(0, "BLOCK");
        w.Pair(8, "0");
        w.Name(2, b);
        w.Pair(70, 0);
        w.Position(Vertex{});
        w.Name(3, b);
        w.Pair(1, "");
        w.Pair(0, "ENDBLK");
        w.Pair(8, "0");
    }
    w.Pair(0, "ENDSEC");

    w.Pair(0, "SECTION");
    w.Pair(2, "ENTITIES");
    for (const Entity& e : d.entities)
    {
        // An entity without vertices gets a default vertex, because front must not be called on an
        // empty vector.
        const Vertex at = e.vertices.empty() ? Vertex{} : e.vertices.front();
        switch (e.kind)
        {
        case Kind::Point:
            w.Head("POINT", e);
            w.Position(at);
            break;
        case Kind::Line:
            // The continue belongs to the loop over the entities: a line with fewer than two ends
            // is left out whole.
            if (e.vertices.size() < 2)
                continue;
            w.Head("LINE", e);
            w.Position(e.vertices[0]);
            w.Position(e.vertices[1], 11);
            break;
        case Kind::Polyline: {
            bool arcs = false;
            // One vertex with a bulge is enough to write the whole polyline as a 2D one.
            for (const Vertex& v : e.vertices)
                arcs |= v.bulge != 0;
            w.Head("POLYLINE", e);
            // Announces that VERTEX entities follow, up to the SEQEND.
            w.Pair(66, 1);
            // Without arcs a 3D polyline keeps every height; a polyline with
            // arcs is a 2D one, which has one height: its first vertex's.
            w.Position(Vertex{0, 0, arcs ? at.z : 0, 0});
            // A closed polyline without arcs gets 1 + 8 = 9, a closed one with arcs gets 1.
            w.Pair(70, (e.closed ? 1 : 0) | (arcs ? 0 : 8));
            for (const Vertex& v : e.vertices)
            {
                w.Pair(0, "VERTEX");
                w.Name(8, e.layer.empty() ? "0" : e.layer);
                // With arcs, vertices at heights 5, 6 and 7 are all written at 5.
                w.Position(arcs ? Vertex{v.x, v.y, at.z, 0} : v);
                if (v.bulge != 0)
                    w.Real(42, v.bulge);
                // 32 marks the vertex of a 3D polyline and has to agree with the 8 in the
                // polyline's own flags.
                w.Pair(70, arcs ? 0 : 32);
            }
            w.Pair(0, "SEQEND");
            w.Name(8, e.layer.empty() ? "0" : e.layer);
            break;
        }
        case Kind::Arc:
        case Kind::Circle:
            w.Head(e.kind == Kind::Arc ? "ARC" : "CIRCLE", e);
            w.Position(at);
            w.Real(40, e.radius);
            // A circle has no angles, so codes 50 and 51 are written for arcs alone.
            if (e.kind == Kind::Arc)
            {
                w.Real(50, e.startAngle);
                w.Real(51, e.endAngle);
            }
            break;
        case Kind::Text:
            w.Head("TEXT", e);
            w.Position(at);
            // A text needs a positive height, so zero or less is written as 1.
            w.Real(40, e.height > 0 ? e.height : 1.0);
            // Line breaks become spaces on the way out, so a text of several paragraphs ends up as
            // one line.
            w.Text(1, e.text);
            if (e.rotation != 0)
                w.Real(50, e.rotation);
            break;
        case Kind::Insert:
            w.Head("INSERT", e);
            w.Name(2, e.text);
            w.Position(at);
            if (e.rotation != 0)
                w.Real(50, e.rotation);
            break;
        }
    }
    w.Pair(0, "ENDSEC");
    w.Pair(0, "EOF");
    // Moves the text out of the writer instead of copying it; w is not used afterwards.
    return std::move(w.Out());
}

} // namespace Rux::cad::dxf
