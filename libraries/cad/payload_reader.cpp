/*
 * Builds a tree of CAD objects from a stream of tagged blocks. read_model starts at a byte range
 * and read_payload picks the top-level groups; read_group_content then creates an object per known
 * tag and hands its child blocks to the reader for that type, calling itself for nested groups.
 * Those readers take the tags special to their type and leave the others to read_property, which
 * ignores what it does not know. A depth counter, one per thread, is shared by all levels.
 * Malformed input ends in exceptions. read_file_prefix stands apart and loads the first bytes of a
 * file.
 */
#include "libraries/cad/payload_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "libraries/cad/read_checked_buffer.h"
#include "libraries/cad/visitor.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/core/file_open_error.h"
#include "libraries/core/file_read_error.h"
#include "platform/win32/FileStream.h"

namespace Rux::ylm
{
using cad::point3;

namespace
{
using cad::tag;

// Containers open on this thread; bounds the recursion a hostile file can ask for.
thread_local int t_depth = 0;

// Counts one open container for as long as it lives, so it must stay in scope until the nested
// reader has returned. The destructor also runs when an exception passes, which leaves the counter
// right for the next model read on the thread. A copy would count down twice, hence the deleted
// copy operations.
class nesting
{
public:
    nesting()
    {
        // Throws before counting up: the destructor does not run for an object whose constructor
        // threw, so an earlier increment would never be undone.
        if (t_depth >= max_nesting_depth)
            throw structure_error();
        ++t_depth;
    }
    ~nesting() { --t_depth; }
    nesting(const nesting&) = delete;
    nesting& operator=(const nesting&) = delete;
};

// The whole payload of the current block. Its size lies within the range, so it is bounded by the
// bytes really there.
std::string payload(file_iterator& it)
{
    const std::uint64_t size = it.payload_size();
    std::string bytes(size, '\0');
    if (size > 0 && !it.stream().read(bytes.data(), std::streamsize(size)))
        throw unexpected_eof_error();
    return bytes;
}

// A value block: its payload must hold at least the value's bytes.
std::string value_payload(file_iterator& it, std::size_t needed)
{
    // A longer payload is accepted and its extra bytes stay unread; only a shorter one is an
    // error.
    if (it.payload_size() < needed)
        throw structure_error();
    std::string bytes(needed, '\0');
    if (!it.stream().read(bytes.data(), std::streamsize(needed)))
        throw unexpected_eof_error();
    return bytes;
}

std::int32_t read_i32(file_iterator& it)
{
    const std::string b = value_payload(it, 4);
    return read_checked_buffer(b).i32();
}
std::uint32_t read_u32(file_iterator& it)
{
    const std::string b = value_payload(it, 4);
    return read_checked_buffer(b).u32();
}
float read_f32(file_iterator& it)
{
    const std::string b = value_payload(it, 4);
    return read_checked_buffer(b).f32();
}
double read_f64(file_iterator& it)
{
    const std::string b = value_payload(it, 8);
    return read_checked_buffer(b).f64();
}
std::uint8_t read_u8(file_iterator& it)
{
    const std::string b = value_payload(it, 1);
    return std::uint8_t(b[0]);
}

float channel(std::uint32_t byte)
{
    // The mask lets callers pass a shifted value without trimming it. 0x80 becomes 128 / 255,
    // about 0.502.
    return float(byte & 0xff) / 255.0f;
}
// Colour blocks: alpha, blue, green, red from the most significant byte.
Rux::color block_colour(std::uint32_t v)
{
    // 0xff0000ff gives opaque red here, while property_colour needs 0xffff0000 for the same
    // colour.
    return {channel(v), channel(v >> 8), channel(v >> 16), channel(v >> 24)};
}
// Colour properties: alpha, red, green, blue from the most significant byte.
Rux::color property_colour(std::uint32_t v)
{
    return {channel(v >> 16), channel(v >> 8), channel(v), channel(v >> 24)};
}

// An array block of whole elements; empty leaves target as it was. The elements are plain
// doubles or uint32 in file order, so they are read straight into the target's storage.
template <class T, class Scalar> void read_array(file_iterator& it, std::vector<T>& target)
{
    // The byte swap below walks in steps of one scalar, so an element must consist of whole
    // scalars.
    static_assert(sizeof(T) % sizeof(Scalar) == 0);
    const std::uint64_t size = it.payload_size();
    // For 4-byte elements, 12 bytes give three values and 10 bytes are refused.
    if (size % sizeof(T) != 0)
        throw structure_error();
    if (size == 0)
        return;
    // Filled apart from the target, which therefore keeps its old content if the read fails. On
    // success the new values replace the old ones; a repeated block does not append.
    std::vector<T> values(size / sizeof(T));
    if (!it.stream().read(reinterpret_cast<char*>(values.data()), std::streamsize(size)))
        throw unexpected_eof_error();
    // The stored scalars are little-endian. On a big-endian machine each one is reversed by
    // itself, so the order of the elements stays as it is.
    if constexpr (std::endian::native == std::endian::big)
    {
        auto* raw = reinterpret_cast<unsigned char*>(values.data());
        for (std::size_t i = 0; i < size; i += sizeof(Scalar))
            std::reverse(raw + i, raw + i + sizeof(Scalar));
    }
    target = std::move(values);
}

point3 read_pos3(file_iterator& it)
{
    const std::string b = value_payload(it, 24);
    read_checked_buffer in(b);
    point3 p;
    p.x = in.f64();
    p.y = in.f64();
    p.z = in.f64();
    return p;
}
Rux::vertex<double> read_pos2(file_iterator& it)
{
    const std::string b = value_payload(it, 16);
    read_checked_buffer in(b);
    Rux::vertex<double> p;
    p.x = in.f64();
    p.y = in.f64();
    return p;
}

// Tags whose signed 32-bit value read_property stores unchanged under the same tag. This list is
// asked before the one for doubles, so a tag entered in both would be read as an integer. A tag
// that an object's own reader handles does not get this far.
bool is_int_property(std::uint32_t t)
{
    switch (t)
    {
    case tag("ffam"):
    case tag("fsla"):
    case tag("fwgt"):
    case tag("gtyp"):
    case tag("hide"):
    case tag("icpl"):
    case tag("idnr"):
    case tag("ital"):
    case tag("lbal"):
    case tag("lbhd"):
    case tag("lbpl"):
    case tag("lecp"):
    case tag("lscp"):
    case tag("lstx"):
    case tag("styl"):
    case 1400:
    case 1401:
    case 1402: return true;
    default: return false;
    }
}

// Tags stored unchanged as 8-byte doubles. 'lwid' is not among them, because read_group_content
// takes it itself and the readers of areas and lines derive it from 'Size'.
bool is_double_property(std::uint32_t t)
{
    switch (t)
    {
    case tag("cmsc"):
    case tag("comd"):
    case tag("fsiz"):
    case tag("gbrn"):
    case tag("htsd"):
    case tag("icag"):
    case tag("icar"):
    case tag("ipox"):
    case tag("ipoy"):
    case tag("lbag"):
    case tag("lbar"):
    case tag("lbas"):
    case tag("lpox"):
    case tag("lpoy"):
    case tag("scam"):
    case tag("tbrn"):
    case tag("time"):
    case tag("yla1"):
    case tag("yla2"): return true;
    default: return false;
    }
}

// Appends the geometry element of a 'garc', 'gela', 'gl3d', 'glin' or 'gnur' block; false for
// any other tag.
bool read_geometry(std::uint32_t t, file_iterator& it, boost::ptr_vector<cad::geom::primitive>& parts)
{
    switch (t)
    {
    case tag("glin"): {
        // The container takes ownership before the vertices are read, so the part is not leaked if
        // reading throws.
        auto* part = new cad::geom::line;
        parts.push_back(part);
        read_vertices_2d(it, part->vertices);
        return true;
    }
    case tag("gl3d"): {
        auto* part = new cad::geom::line_3d;
        parts.push_back(part);
        read_array<point3, double>(it, part->vertices);
        return true;
    }
    case tag("garc"):
        // Both arc forms share one tag and only the size tells them apart: five doubles and a flag
        // byte make 41 bytes, and two more doubles for the end heights make 57. Any other size
        // goes to the 3D reader, which refuses fewer than 57 bytes.
        if (it.payload_size() == 41)
            parts.push_back(read_arc(it).clone().release());
        else
            parts.push_back(read_arc_3d(it).clone().release());
        return true;
    case tag("gela"): parts.push_back(read_elliptical_arc(it).clone().release()); return true;
    case tag("gnur"): parts.push_back(read_spline(it).clone().release()); return true;
    default: return false;
    }
}

template <class Object> void read_object(file_iterator& it, cad::group& g, void (*reader)(file_iterator, Object&))
{
    // The object joins the group before its content is read, so the group holds it should the
    // depth check or the reader throw. The reader then fills it in place.
    auto* object = new Object;
    g.push_back(object);
    nesting level;
    reader(it.descend(), *object);
}

} // namespace

void read_string(file_iterator& it, std::string& target)
{
    // An empty block leaves the target's earlier text in place instead of clearing it.
    if (it.payload_size() == 0)
        return;
    target = payload(it);
}

void read_custom_attributes(file_iterator& it, cad::primitive& p)
{
    // The payload holds a count and then, for each pair, key and value, each behind its own 32-bit
    // length. One pair "ab" and "c" takes 4 + 4 + 2 + 4 + 1 = 15 bytes. An empty payload is valid
    // and means no attributes.
    const std::string bytes = payload(it);
    std::map<std::string, std::string> pairs;
    if (!bytes.empty())
    {
        read_checked_buffer in(bytes);
        // The count is widened to 64 bits for the check that follows: 0x20000000 pairs times 8
        // would wrap to 0 in 32 bits and pass.
        const std::uint32_t count = in.u32();
        // Each pair takes at least its two lengths.
        if (std::uint64_t(count) * 8 > in.remaining())
            throw structure_error();
        auto text = [&in]() {
            const std::uint32_t length = in.u32();
            if (length > in.remaining())
                throw structure_error();
            return std::string(reinterpret_cast<const char*>(in.take(length)), length);
        };
        // A length cut off by the end of the payload is reported as the same structure_error as a
        // length that is too large.
        try
        {
            for (std::uint32_t i = 0; i < count; ++i)
            {
                // The key needs a statement of its own. An assignment evaluates its right side
                // first, so reading both in one expression would take the value before the key.
                // When a key occurs twice, the later value replaces the earlier one.
                std::string key = text();
                pairs[std::move(key)] = text();
            }
        }
        catch (const Rux::end_of_buffer_read_error&)
        {
            throw structure_error();
        }
    }
    // The old attributes go only after the whole block has been parsed, so a malformed block
    // leaves them untouched. A valid one replaces the complete set.
    p.custom_attributes.clear();
    for (auto& [key, value] : pairs)
        p.custom_attributes.set(key, std::move(value));
}

void read_vertices_2d(file_iterator& it, std::vector<Rux::vertex<double>>& target)
{
    read_array<Rux::vertex<double>, double>(it, target);
}

cad::geom::arc read_arc(file_iterator& it)
{
    const std::string b = value_payload(it, 41);
    read_checked_buffer in(b);
    // The block stores the centre before the radius, while the constructor takes the radius first.
    // The constructor also derives both end points.
    const double start = in.f64();
    const double end = in.f64();
    Rux::vertex<double> centre;
    centre.x = in.f64();
    centre.y = in.f64();
    const double radius = in.f64();
    const bool ccw = in.u8() != 0;
    return cad::geom::arc(start, end, radius, centre, ccw);
}

cad::geom::arc_3d read_arc_3d(file_iterator& it)
{
    const std::string b = value_payload(it, 57);
    read_checked_buffer in(b);
    cad::geom::arc_3d a;
    a.start_angle = in.f64();
    a.end_angle = in.f64();
    a.center.x = in.f64();
    a.center.y = in.f64();
    a.radius = in.f64();
    a.counter_clockwise = in.u8() != 0;
    const double startZ = in.f64();
    const double endZ = in.f64();
    // The block has no height for the centre, so it gets the mean of the two end heights.
    a.center.z = (startZ + endZ) / 2;
    // The end points are not stored either and follow from the azimuths: with centre (0, 0) and
    // radius 10, angle 0 gives (0, 10) and angle pi/2 gives (10, 0).
    a.start_point = {a.center.x + a.radius * std::sin(a.start_angle), a.center.y + a.radius * std::cos(a.start_angle),
                     startZ};
    a.end_point = {a.center.x + a.radius * std::sin(a.end_angle), a.center.y + a.radius * std::cos(a.end_angle), endZ};
    return a;
}

cad::geom::elliptical_arc read_elliptical_arc(file_iterator& it)
{
    // Seven doubles and a flag byte, the same 57 bytes as a 3D arc; the tag, not the size,
    // separates the two.
    const std::string b = value_payload(it, 57);
    read_checked_buffer in(b);
    cad::geom::elliptical_arc e;
    e.start_angle = in.f64();
    e.end_angle = in.f64();
    e.center.x = in.f64();
    e.center.y = in.f64();
    e.semi_axis_1 = in.f64();
    e.semi_axis_2 = in.f64();
    e.rotation = in.f64();
    e.counter_clockwise = in.u8() != 0;
    return e;
}

cad::geom::spline read_spline(file_iterator& it)
{
    const std::string bytes = payload(it);
    read_checked_buffer in(bytes);
    cad::geom::spline s;
    const std::uint32_t n = in.u32();
    // Each control point takes three doubles. The check comes before the reserve, so a count that
    // the payload cannot hold does not lead to a large allocation.
    if (std::uint64_t(n) * 24 > in.remaining())
        throw Rux::end_of_buffer_read_error();
    s.control_points.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        point3 p;
        p.x = in.f64();
        p.y = in.f64();
        p.z = in.f64();
        s.control_points.push_back(p);
    }
    s.knots = Rux::binary_read<double>(in, 8, [](read_checked_buffer& b) { return b.f64(); });
    // Signed, so that fewer knots than control points give a negative difference and fail the next
    // check instead of wrapping to a huge degree.
    const std::int64_t m = std::int64_t(s.knots.size());
    if (m - std::int64_t(n) < 2)
        throw std::logic_error("spline degree must be positive");
    // The degree is not stored but follows from the counts: 4 control points and 8 knots give
    // degree 3. With 4 points that is also the highest degree accepted; 9 knots would give 4 and
    // throw.
    const std::int64_t degree = m - std::int64_t(n) - 1;
    if (degree >= std::int64_t(n))
        throw std::logic_error("spline does not have enough control points for the given polynomial degree");
    s.degree = std::int32_t(degree);
    return s;
}

// Common fallback of the object readers. Three tags are stored under another name: 'cplx' as
// 'lstx', 'ipre' as 'icid' and 'clsc' as 'cscl'. A tag that matches no branch is passed over
// without an error, and its payload is not read.
void read_property(std::uint32_t t, file_iterator& it, cad::primitive& p)
{
    // Case matters: 'Idnr' sets the object's id as an unsigned value, while 'idnr' is an ordinary
    // integer property.
    if (t == tag("Idnr"))
        p.id = read_u32(it);
    else if (is_int_property(t))
        p.int_properties.set(t, read_i32(it));
    else if (t == tag("cplx")) // older files carried 'lstx' under this tag
        p.int_properties.set(tag("lstx"), read_i32(it));
    else if (t == tag("ipre"))
        p.int_properties.set(tag("icid"), read_i32(it));
    else if (is_double_property(t))
        p.double_properties.set(t, read_f64(it));
    else if (t == tag("fcol") || t == tag("fncl") || t == tag("lcol"))
        p.color_properties.set(t, property_colour(read_u32(it)));
    else if (t == tag("hlnk") || t == tag("icnn") || t == tag("info") || t == tag("name") || t == tag("text"))
        read_string(it, p.string_properties.get_or_insert(t));
    else if (t == tag("clsc"))
        read_string(it, p.string_properties.get_or_insert(tag("cscl")));
    else if (t == tag("cstm"))
        read_custom_attributes(it, p);
}

void read_group_content(file_iterator it, cad::group& g)
{
    // The end is fixed once from the iterator passed in, so the loop covers just the blocks of
    // this one container.
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        switch (t)
        {
        case tag("area"): read_object<cad::area>(it, g, read_area); break;
        case tag("grup"): read_object<cad::group>(it, g, read_group_content); break;
        case tag("icon"): read_object<cad::point_3d>(it, g, read_point); break;
        case tag("labl"): read_object<cad::text_label>(it, g, read_text_label); break;
        case tag("line"): read_object<cad::line>(it, g, read_line); break;
        case tag("pcld"): {
            auto* cloud = new cad::point_cloud;
            g.push_back(cloud);
            // The flags sit on the cloud's own block, not on its children, so they are taken
            // before descending. read_object has no way to pass them on, which is why its steps
            // are repeated here.
            const std::uint16_t flags = it.flags();
            nesting level;
            read_point_cloud(it.descend(), *cloud, flags);
            break;
        }
        case tag("tmsh"): read_object<cad::triangle_mesh>(it, g, read_triangle_mesh); break;
        // The text is stored under 'name', the key that a 'name' block reaches through
        // read_property.
        case tag("layr"): read_string(it, g.string_property_ref(tag("name"))); break;
        case tag("wkte"):
        case tag("wktp"): read_string(it, g.string_property_ref(t)); break;
        // Taken as a double without scaling, unlike 'Size' in areas and lines, which is divided by
        // 1000.
        case tag("lwid"): g.double_properties.set(t, read_f64(it)); break;
        default: read_property(t, it, g);
        }
    }
}

void read_area(file_iterator it, cad::area& a)
{
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        // 'Colr' ends up under 'lcol', which read_property also fills from an 'lcol' block. The
        // two differ in byte order, so each needs its own conversion.
        if (t == tag("Colr"))
            a.color_properties.set(tag("lcol"), block_colour(read_u32(it)));
        else if (t == tag("Size"))
            a.double_properties.set(tag("lwid"), double(read_f32(it)) / 1000);
        else if (t == tag("edge"))
        {
            // An 'edge' block holds only the inner flag. The geometry blocks after it fill this
            // edge until the next 'edge' opens another, so the order of the blocks carries
            // meaning.
            cad::area_edge edge;
            edge.inner = read_u8(it) != 0;
            a.edges.push_back(std::move(edge));
        }
        else if (t == tag("garc") || t == tag("gela") || t == tag("gl3d") || t == tag("glin") || t == tag("gnur"))
        {
            // Geometry belongs to the edge before it; none before the first edge.
            if (a.edges.empty())
                throw structure_error();
            // The result can be ignored because the tag has already been matched against the same
            // five kinds.
            read_geometry(t, it, a.edges.back().parts);
        }
        else
            read_property(t, it, a);
    }
}

void read_point(file_iterator it, cad::point_3d& p)
{
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        if (t == tag("Colr"))
            p.color_properties.set(tag("lcol"), block_colour(read_u32(it)));
        else if (t == tag("pos2"))
        {
            const auto xy = read_pos2(it);
            // Replaces the whole position, so a 'pos2' after a 'pos3' resets the height to 0.
            p.position = {xy.x, xy.y, 0.0};
        }
        else if (t == tag("pos3"))
            p.position = read_pos3(it);
        else if (t == tag("rad1") || t == tag("rad2"))
            p.double_properties.set(t, read_f64(it));
        else
            read_property(t, it, p);
    }
}

void read_line(file_iterator it, cad::line& l)
{
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        if (t == tag("Colr"))
            l.color_properties.set(tag("lcol"), block_colour(read_u32(it)));
        else if (t == tag("Size"))
            l.double_properties.set(tag("lwid"), double(read_f32(it)) / 1000);
        else if (read_geometry(t, it, l.parts))
            continue;
        else if (t == tag("glat"))
        {
            // Vertex attributes take two neighbouring blocks: 'glat' with the key, then 'glvi' or
            // 'glvd' with the values. Both are consumed in this pass; the loop's own step then
            // moves past the values.
            const std::uint32_t key = read_u32(it);
            it.next();
            // The attributes belong to the part read last. back() needs a part to exist, and a
            // spline yields null here because it does not derive from vertex_attributes; both
            // cases end in the throw below.
            auto* owner = l.parts.empty() ? nullptr : dynamic_cast<cad::geom::vertex_attributes*>(&l.parts.back());
            // A 'glat' may be the last block. Its missing successor then counts as tag 0, so no
            // tag is asked for at the end position.
            const std::uint32_t valueTag = it == last ? 0 : it.tag();
            if (owner == nullptr || (valueTag != tag("glvi") && valueTag != tag("glvd")))
                throw std::runtime_error("ylm::read_line: missing vertex attributes");
            // The number of values is not compared with the number of vertices; double_at returns
            // 0 for those that are absent.
            if (valueTag == tag("glvi"))
                read_array<std::int32_t, std::int32_t>(it, owner->int_attributes[key]);
            else
                read_array<double, double>(it, owner->double_attributes[key]);
        }
        else
            read_property(t, it, l);
    }
}

void read_point_cloud(file_iterator it, cad::point_cloud& c, std::uint16_t flags)
{
    // A clear flag stores no property at all, not a 0.
    if ((flags & cloud_flag) != 0)
        c.int_properties.set(cad::cloud_flag_key, 1);
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        // In a cloud 'Colr' and 'Size' go to 'fncl' and 'fsiz', and the size is not divided by
        // 1000. Areas and lines store the same tags under 'lcol' and 'lwid'.
        if (t == tag("Colr"))
            c.color_properties.set(tag("fncl"), block_colour(read_u32(it)));
        else if (t == tag("Size"))
            c.double_properties.set(tag("fsiz"), double(read_f32(it)));
        else if (t == tag("data"))
            read_array<point3, double>(it, c.points);
        else if (t == tag("decm"))
            c.int_properties.set(cad::cloud_decimation_key, std::int32_t(read_u32(it)));
        else
            read_property(t, it, c);
    }
}

void read_text_label(file_iterator it, cad::text_label& label)
{
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        if (t == tag("Colr"))
            label.color_properties.set(tag("fncl"), block_colour(read_u32(it)));
        else if (t == tag("Font"))
        {
            // A 4-byte float for the size, followed by two single-byte codes.
            const std::string b = value_payload(it, 6);
            read_checked_buffer in(b);
            label.font_size = in.f32();
            label.font_code_1 = in.u8();
            label.font_code_2 = in.u8();
        }
        else if (t == tag("absh"))
            label.absolute_height = read_f64(it);
        else if (t == tag("algn"))
            label.alignment = read_u8(it);
        else if (t == tag("angl"))
            label.angle = read_f32(it);
        else if (t == tag("pofs"))
            label.offset = read_pos2(it);
        else if (t == tag("pos2"))
        {
            const auto xy = read_pos2(it);
            // Only x and y are set, so a height from an earlier 'pos3' survives, unlike in
            // read_point.
            label.position.x = xy.x;
            label.position.y = xy.y;
        }
        else if (t == tag("pos3"))
            label.position = read_pos3(it);
        else if (t == tag("text"))
            read_string(it, label.text);
        else
            read_property(t, it, label);
    }
}

void read_triangle_mesh(file_iterator it, cad::triangle_mesh& m)
{
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        const std::uint32_t t = it.tag();
        if (t == tag("Colr"))
            m.color_properties.set(tag("lcol"), block_colour(read_u32(it)));
        else if (t == tag("trgs"))
            read_array<Rux::cg::triangle_mesh<point3>::triangle, std::uint32_t>(it, m.mesh.triangles);
        else if (t == tag("vtcs"))
            read_array<point3, double>(it, m.mesh.vertices);
        else
            read_property(t, it, m);
    }
    // Vertices and triangles may come in either order; the indices are checked once both are in.
    const std::size_t count = m.mesh.vertices.size();
    // With three vertices the indices 0 to 2 pass and 3 throws. mesh_height_index uses such
    // indices on the vertex list without a check of its own, so this test must stay ahead of any
    // such use.
    for (const auto& triangle : m.mesh.triangles)
        for (std::uint32_t index : triangle)
            if (index >= count)
                throw structure_error();
}

void read_payload(file_iterator it, cad::group& root)
{
    for (const file_iterator last = it.end(); !(it == last); it.next())
    {
        // Other top-level blocks, and groups without child blocks, are skipped without an error.
        if (it.tag() != tag("grup") || !it.is_hierarchical())
            continue;
        nesting level;
        // The content goes straight into the root and no group is made for the block itself, so
        // several top-level groups merge into one.
        read_group_content(it.descend(), root);
    }
    // Runs on the complete tree, before the next step takes objects out of it.
    cad::repair_duplicate_ids(root);
    // Removes only direct children of the root that are not groups. A line directly below the root
    // goes, while a line inside a child group stays.
    root.children.erase_if(
        [](const cad::primitive& child) { return dynamic_cast<const cad::group*>(&child) == nullptr; });
}

std::unique_ptr<cad::group> read_model(std::istream& stream, std::uint64_t start, std::int64_t length)
{
    // Owned from the start, so an exception while reading also frees the part of the tree built so
    // far.
    auto root = std::make_unique<cad::group>();
    read_payload(file_iterator(stream, start, length), *root);
    return root;
}

} // namespace Rux::ylm

namespace Rux
{

std::pair<std::string, bool> read_file_prefix(const std::u16string& path, std::uint64_t limit)
{
    Rux::InFile file(Rux::to_utf8(path), std::ios::binary);
    if (!file)
        throw file_open_error(path);
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < limit)
    {
        // The last request shrinks to what is left: a limit of 100000 is read as 65536 and then
        // 34464 bytes, so the result does not exceed the limit.
        const std::size_t want = std::size_t(std::min<std::uint64_t>(sizeof chunk, limit - bytes.size()));
        file.read(chunk, std::streamsize(want));
        // Appended before the state is tested, because a read that meets the end of the file fails
        // but still delivers the bytes before it.
        bytes.append(chunk, std::size_t(file.gcount()));
        if (!file)
        {
            // Only bad() marks a real read error. Otherwise the file was shorter than the limit,
            // which is a normal end.
            if (file.bad())
                throw file_read_error(path);
            break;
        }
    }
    // True also for a file of exactly the limit's length, so it does not prove that more follows.
    // A limit of 0 gives no bytes and true.
    const bool reached = bytes.size() >= limit;
    return {std::move(bytes), reached};
}

} // namespace Rux
