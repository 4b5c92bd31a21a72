/*
 * Turns a primitive into the bytes of a geometry block file and delivers them as a string, to a
 * stream or to a file. file_write_visitor walks the model and emits one nested block per object
 * through block_writer, which appends little-endian values to a single output string. Blocks of
 * variable length are opened with a size of zero that is patched on closing, so an inner block
 * must be closed before its outer one. The geometry parts of lines and areas go through
 * geometry_writer into the same output. Streams and files are touched only once the whole string
 * exists.
 */
#include "libraries/cad/file_writer.h"

#include <bit>
#include <cmath>
#include <ios>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "libraries/cad/file_iterator.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/core/file_open_error.h"
#include "platform/win32/AtomicFile.h"

namespace Rux::cad
{
namespace
{
// How a row's value is found and coded: the first four each stand for one property map, id and
// custom for members outside those maps.
enum class kind
{
    integer,
    real,
    colour,
    text,
    id,
    custom
};
// file_tag is what the file holds, model_key what the property maps use; they differ for "ipre",
// kept as "icid" in the model, and "clsc", kept as "cscl". Rows of type id and custom have no map
// to search, so their key is 0. The type must name the map that really holds the key, or the
// property is silently left out.
struct property_row
{
    std::uint32_t file_tag;
    std::uint32_t model_key;
    kind type;
};
// Every property a block carries, in the order the files hold them.
const property_row property_rows[] = {
    {tag("Idnr"), 0, kind::id},
    {tag("idnr"), tag("idnr"), kind::integer},
    {tag("hide"), tag("hide"), kind::integer},
    {tag("gtyp"), tag("gtyp"), kind::integer},
    {tag("styl"), tag("styl"), kind::integer},
    {tag("lstx"), tag("lstx"), kind::integer},
    {tag("lscp"), tag("lscp"), kind::integer},
    {tag("lecp"), tag("lecp"), kind::integer},
    {tag("ipre"), tag("icid"), kind::integer},
    {tag("ital"), tag("ital"), kind::integer},
    {tag("name"), tag("name"), kind::text},
    {tag("text"), tag("text"), kind::text},
    {tag("info"), tag("info"), kind::text},
    {tag("hlnk"), tag("hlnk"), kind::text},
    {tag("clsc"), tag("cscl"), kind::text},
    {tag("comd"), tag("comd"), kind::real},
    {tag("scam"), tag("scam"), kind::real},
    {tag("cmsc"), tag("cmsc"), kind::real},
    {tag("yla1"), tag("yla1"), kind::real},
    {tag("yla2"), tag("yla2"), kind::real},
    {tag("time"), tag("time"), kind::real},
    {tag("tbrn"), tag("tbrn"), kind::real},
    {tag("gbrn"), tag("gbrn"), kind::real},
    {tag("lcol"), tag("lcol"), kind::colour},
    {tag("fcol"), tag("fcol"), kind::colour},
    {tag("ffam"), tag("ffam"), kind::integer},
    {tag("fsla"), tag("fsla"), kind::integer},
    {tag("fwgt"), tag("fwgt"), kind::integer},
    {tag("fsiz"), tag("fsiz"), kind::real},
    {tag("fncl"), tag("fncl"), kind::colour},
    {tag("lbag"), tag("lbag"), kind::real},
    {tag("lbar"), tag("lbar"), kind::real},
    {tag("lblg"), tag("lblg"), kind::integer},
    {tag("lbal"), tag("lbal"), kind::integer},
    {tag("lbas"), tag("lbas"), kind::real},
    {tag("lpox"), tag("lpox"), kind::real},
    {tag("lpoy"), tag("lpoy"), kind::real},
    {tag("lbpl"), tag("lbpl"), kind::integer},
    {tag("lbhd"), tag("lbhd"), kind::integer},
    {tag("icnn"), tag("icnn"), kind::text},
    {tag("icag"), tag("icag"), kind::real},
    {tag("icar"), tag("icar"), kind::real},
    {tag("ipox"), tag("ipox"), kind::real},
    {tag("ipoy"), tag("ipoy"), kind::real},
    {tag("icpl"), tag("icpl"), kind::integer},
    {tag("htsd"), tag("htsd"), kind::real},
    {1400, 1400, kind::integer},
    {1401, 1401, kind::integer},
    {1402, 1402, kind::integer},
    {tag("cstm"), 0, kind::custom},
};

// A component as a byte: times 255 in single precision, truncated, low 8 bits kept.
std::uint32_t component(float c)
{
    const float scaled = c * 255.0f;
    // Converting a float outside the int32 range is undefined in C++, so such values become 0; the
    // negated comparison also catches NaN. Values above 1 are not clamped: 0.5 gives 127, 1 gives
    // 255, and 2 gives 510, whose low byte is 254.
    if (!(std::fabs(scaled) < 2147483648.0f))
        return 0;
    return std::uint32_t(std::int32_t(scaled)) & 0xff;
}
// Colour blocks: red in the low byte, alpha in the high byte.
std::uint32_t block_colour(const Rux::color& c)
{
    // Opaque red gives 0xFF0000FF.
    return component(c.red) | (component(c.green) << 8) | (component(c.blue) << 16) | (component(c.alpha) << 24);
}
// Colour properties: blue in the low byte, alpha in the high byte.
std::uint32_t property_colour(const Rux::color& c)
{
    // Opaque red gives 0xFFFF0000 here; using one function in place of the other would exchange
    // red and blue.
    return component(c.blue) | (component(c.green) << 8) | (component(c.red) << 16) | (component(c.alpha) << 24);
}
} // namespace

void block_writer::u16(std::uint16_t v)
{
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    m_out.append(b, 2);
}
void block_writer::u32(std::uint32_t v)
{
    // Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02
    // 01.
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    m_out.append(b, 4);
}
void block_writer::f32(float v)
{
    u32(std::bit_cast<std::uint32_t>(v));
}
void block_writer::f64(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char((bits >> (8 * i)) & 0xff);
    m_out.append(b, 8);
}

// Copies the vector's memory in one go, so T must consist of Scalars alone, without padding; the
// assertion checks only that the size is a multiple. On a big-endian machine each scalar is then
// reversed in place, beginning at start so that earlier output is left alone. An empty vector adds
// nothing.
template <class T, class Scalar> void block_writer::array(const std::vector<T>& values)
{
    static_assert(sizeof(T) % sizeof(Scalar) == 0);
    const std::size_t start = m_out.size();
    bytes(values.data(), values.size() * sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = start; i < m_out.size(); i += sizeof(Scalar))
            std::reverse(m_out.begin() + std::ptrdiff_t(i), m_out.begin() + std::ptrdiff_t(i + sizeof(Scalar)));
}

// For a tag with a fixed payload size only the tag goes out; flags and size are dropped. The
// caller must follow up with exactly the number of bytes it passed as size, because nothing
// patches the field afterwards.
void block_writer::header(std::uint32_t t, std::uint16_t flags, std::uint32_t size)
{
    u32(t);
    if (ylm::fixed_payload_size(t) < 0)
    {
        u16(flags);
        u32(size);
    }
}

// Unlike header, writes flags and size whatever the tag. The result is an offset and not a
// pointer, because the string may move its buffer as it grows.
std::size_t block_writer::open_block(std::uint32_t t, std::uint16_t flags)
{
    u32(t);
    u16(flags);
    const std::size_t sizeField = m_out.size();
    u32(0);
    return sizeField;
}

void block_writer::close_block(std::size_t sizeField)
{
    // Counts what follows the 4-byte size field, inner blocks included: with the field at offset
    // 16 and 44 bytes written so far, the payload is 44 - 16 - 4 = 24.
    const std::size_t size = m_out.size() - sizeField - 4;
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("ylm: block payload exceeds 4 GiB");
    for (int i = 0; i < 4; ++i)
        m_out[sizeField + std::size_t(i)] = char(std::uint8_t(size >> (8 * i)));
}

// Walks the table and not the maps, so the order in the file is fixed and a property without a row
// is not written here. What the primitive lacks gives no block, and no default takes its place.
void file_write_visitor::properties(const primitive& p)
{
    for (const property_row& row : property_rows)
    {
        switch (row.type)
        {
        case kind::id:
            // An id of 0 counts as none.
            if (p.id != 0)
            {
                m_out.header(row.file_tag, 0, 4);
                m_out.u32(p.id);
            }
            break;
        case kind::integer:
            if (auto it = p.int_properties.find(row.model_key); it != p.int_properties.end())
            {
                m_out.header(row.file_tag, 0, 4);
                m_out.u32(std::uint32_t(it->second));
            }
            break;
        case kind::real:
            if (auto it = p.double_properties.find(row.model_key); it != p.double_properties.end())
            {
                m_out.header(row.file_tag, 0, 8);
                m_out.f64(it->second);
            }
            break;
        case kind::colour:
            if (auto it = p.color_properties.find(row.model_key); it != p.color_properties.end())
            {
                m_out.header(row.file_tag, 0, 4);
                m_out.u32(property_colour(it->second));
            }
            break;
        case kind::text:
            if (auto it = p.string_properties.find(row.model_key); it != p.string_properties.end())
            {
                // The payload has neither terminator nor count, as the block size gives the
                // length. An empty text still gets its block and so stays distinct from an absent
                // one.
                const std::size_t size = m_out.open_block(row.file_tag, 0);
                m_out.bytes(it->second.data(), it->second.size());
                m_out.close_block(size);
            }
            break;
        case kind::custom:
            if (!p.custom_attributes.empty())
            {
                const std::size_t size = m_out.open_block(row.file_tag, 0);
                // The number of pairs comes first, then each key and value behind its own 32-bit
                // length. A length too large for that field cannot end up in a finished file,
                // since the block would pass 4 GiB too and close_block throws.
                m_out.u32(std::uint32_t(p.custom_attributes.size()));
                for (const auto& [key, value] : p.custom_attributes)
                {
                    m_out.u32(std::uint32_t(key.size()));
                    m_out.bytes(key.data(), key.size());
                    m_out.u32(std::uint32_t(value.size()));
                    m_out.bytes(value.data(), value.size());
                }
                m_out.close_block(size);
            }
            break;
        }
    }
}

bool file_write_visitor::enter_group(const group& g)
{
    // The block stays open until leave_group, so children written in between fall inside its
    // payload. m_frames works as a stack: nested groups close innermost first.
    m_frames.push_back(m_out.open_block(tag("grup"), ylm::hierarchical_flag));
    // "idnr" and "name" of a group go out twice: here as "lyid" and "layr", and again from
    // properties under their own tags.
    if (auto it = g.int_properties.find(tag("idnr")); it != g.int_properties.end())
    {
        m_out.header(tag("lyid"), 0, 4);
        m_out.u32(std::uint32_t(it->second));
    }
    for (std::uint32_t key : {tag("name"), tag("wktp"), tag("wkte")})
        if (auto it = g.string_properties.find(key); it != g.string_properties.end())
        {
            const std::size_t size = m_out.open_block(key == tag("name") ? tag("layr") : key, 0);
            m_out.bytes(it->second.data(), it->second.size());
            m_out.close_block(size);
        }
    // "lwid" has no row in the property table, so properties would leave it out.
    if (auto it = g.double_properties.find(tag("lwid")); it != g.double_properties.end())
    {
        m_out.header(tag("lwid"), 0, 8);
        m_out.f64(it->second);
    }
    properties(g);
    return true;
}

void file_write_visitor::leave_group(const group&)
{
    // Relies on enter_group having pushed the offset of this same group.
    m_out.close_block(m_frames.back());
    m_frames.pop_back();
}

void file_write_visitor::visit(const point_3d& p)
{
    const std::size_t size = m_out.open_block(tag("icon"), ylm::hierarchical_flag);
    m_out.header(tag("pos3"), 0, 24);
    m_out.f64(p.position.x);
    m_out.f64(p.position.y);
    m_out.f64(p.position.z);
    // The colour goes out a second time from properties as "lcol", with red and blue exchanged.
    if (auto it = p.color_properties.find(tag("lcol")); it != p.color_properties.end())
    {
        m_out.header(tag("Colr"), 0, 4);
        m_out.u32(block_colour(it->second));
    }
    // Neither radius has a row in the property table, so both must be written here.
    for (std::uint32_t key : {tag("rad1"), tag("rad2")})
        if (auto it = p.double_properties.find(key); it != p.double_properties.end())
        {
            m_out.header(key, 0, 8);
            m_out.f64(it->second);
        }
    properties(p);
    m_out.close_block(size);
}

// Shared by lines and areas. "Size" holds the width times 1000 in single precision: 0.25 becomes
// 250. An absent colour or width leaves its block out.
void file_write_visitor::outline(const primitive& p)
{
    if (auto it = p.color_properties.find(tag("lcol")); it != p.color_properties.end())
    {
        m_out.header(tag("Colr"), 0, 4);
        m_out.u32(block_colour(it->second));
    }
    if (auto it = p.double_properties.find(tag("lwid")); it != p.double_properties.end())
    {
        m_out.header(tag("Size"), 0, 4);
        m_out.f32(float(it->second * 1000));
    }
}

void file_write_visitor::visit(const line& l)
{
    const std::size_t size = m_out.open_block(tag("line"), ylm::hierarchical_flag);
    outline(l);
    properties(l);
    geometry_writer geometry(m_out);
    // The parts keep their order and follow the properties, all inside the "line" block.
    for (const auto& part : l.parts)
        part.accept(geometry);
    m_out.close_block(size);
}

void file_write_visitor::visit(const area& a)
{
    const std::size_t size = m_out.open_block(tag("area"), ylm::hierarchical_flag);
    outline(a);
    if (auto it = a.color_properties.find(tag("fcol")); it != a.color_properties.end())
    {
        m_out.header(tag("fill"), 0, 4);
        m_out.u32(block_colour(it->second));
    }
    properties(a);
    geometry_writer geometry(m_out);
    for (const area_edge& edge : a.edges)
    {
        // A one-byte marker and not a container: the parts after it, up to the next "edge", belong
        // to this edge. Marker and parts must therefore stay together and in order.
        m_out.header(tag("edge"), 0, 1);
        m_out.u8(edge.inner ? 1 : 0);
        for (const auto& part : edge.parts)
            part.accept(geometry);
    }
    m_out.close_block(size);
}

void file_write_visitor::visit(const text_label& t)
{
    const std::size_t size = m_out.open_block(tag("labl"), ylm::hierarchical_flag);
    if (auto it = t.color_properties.find(tag("fncl")); it != t.color_properties.end())
    {
        m_out.header(tag("Colr"), 0, 4);
        m_out.u32(block_colour(it->second));
    }
    // Six bytes: a 4-byte float and two codes of one byte each.
    m_out.header(tag("Font"), 0, 6);
    m_out.f32(t.font_size);
    m_out.u8(std::uint8_t(t.font_code_1));
    m_out.u8(std::uint8_t(t.font_code_2));
    // Zero, negative and NaN heights fail this test and give no block.
    if (t.absolute_height > 0)
    {
        m_out.header(tag("absh"), 0, 8);
        m_out.f64(t.absolute_height);
    }
    // Both flags travel in the flags argument with an empty payload: flag_1 alone gives 1, flag_2
    // alone 2, both together 3.
    if (t.flag_1 || t.flag_2)
        m_out.header(tag("flag"), std::uint16_t((t.flag_1 ? 1 : 0) | (t.flag_2 ? 2 : 0)), 0);
    if (t.angle != 0)
    {
        m_out.header(tag("angl"), 0, 4);
        m_out.f32(t.angle);
    }
    // One coordinate off zero is enough, and then both are written, 16 bytes in all.
    if (!(t.offset.x == 0) || !(t.offset.y == 0))
    {
        m_out.header(tag("pofs"), 0, 16);
        m_out.f64(t.offset.x);
        m_out.f64(t.offset.y);
    }
    m_out.header(tag("algn"), 0, 1);
    m_out.u8(std::uint8_t(t.alignment));
    m_out.header(tag("pos3"), 0, 24);
    m_out.f64(t.position.x);
    m_out.f64(t.position.y);
    m_out.f64(t.position.z);
    const std::size_t text = m_out.open_block(tag("text"), 0);
    m_out.bytes(t.text.data(), t.text.size());
    m_out.close_block(text);
    properties(t);
    m_out.close_block(size);
}

void file_write_visitor::visit(const point_cloud& c)
{
    // The presence of the key sets the bit; its value does not matter.
    const bool flagged = c.int_properties.contains(cloud_flag_key);
    const std::size_t size =
        m_out.open_block(tag("pcld"), std::uint16_t(ylm::hierarchical_flag | (flagged ? ylm::cloud_flag : 0)));
    if (auto it = c.color_properties.find(tag("fncl")); it != c.color_properties.end())
    {
        m_out.header(tag("Colr"), 0, 4);
        m_out.u32(block_colour(it->second));
    }
    // Taken as it is, without the factor 1000 that outline applies to widths.
    if (auto it = c.double_properties.find(tag("fsiz")); it != c.double_properties.end())
    {
        m_out.header(tag("Size"), 0, 4);
        m_out.f32(float(it->second));
    }
    const std::size_t data = m_out.open_block(tag("data"), 0);
    // Three doubles per point and no count: the number of points is the block size divided by 24.
    m_out.array<point3, double>(c.points);
    m_out.close_block(data);
    properties(c);
    if (auto it = c.int_properties.find(cloud_decimation_key); it != c.int_properties.end())
    {
        m_out.header(tag("decm"), 0, 4);
        m_out.u32(std::uint32_t(it->second));
    }
    m_out.close_block(size);
}

void file_write_visitor::visit(const triangle_mesh& m)
{
    const std::size_t size = m_out.open_block(tag("tmsh"), ylm::hierarchical_flag);
    properties(m);
    if (auto it = m.color_properties.find(tag("lcol")); it != m.color_properties.end())
    {
        m_out.header(tag("Colr"), 0, 4);
        m_out.u32(block_colour(it->second));
    }
    const std::size_t vertices = m_out.open_block(tag("vtcs"), 0);
    m_out.array<point3, double>(m.mesh.vertices);
    m_out.close_block(vertices);
    // Three 32-bit numbers per triangle, so the number of triangles is the block size divided by
    // 12.
    const std::size_t triangles = m_out.open_block(tag("trgs"), 0);
    m_out.array<Rux::cg::triangle_mesh<point3>::triangle, std::uint32_t>(m.mesh.triangles);
    m_out.close_block(triangles);
    m_out.close_block(size);
}

// Writes two blocks per attribute: "glat" with the key, then the values as "glvi" for integers or
// "glvd" for doubles. The pair must stay adjacent and come after the geometry it describes, which
// is why the visit methods call this last. An attribute without values leaves nothing, not even
// its key.
void file_write_visitor::geometry_writer::attributes(const geom::vertex_attributes& v)
{
    for (const auto& [key, values] : v.int_attributes)
        if (!values.empty())
        {
            out.header(tag("glat"), 0, 4);
            out.u32(key);
            const std::size_t size = out.open_block(tag("glvi"), 0);
            out.array<std::int32_t, std::int32_t>(values);
            out.close_block(size);
        }
    for (const auto& [key, values] : v.double_attributes)
        if (!values.empty())
        {
            out.header(tag("glat"), 0, 4);
            out.u32(key);
            const std::size_t size = out.open_block(tag("glvd"), 0);
            out.array<double, double>(values);
            out.close_block(size);
        }
}

void file_write_visitor::geometry_writer::visit(const geom::line& l)
{
    const std::size_t size = out.open_block(tag("glin"), 0);
    out.array<Rux::vertex<double>, double>(l.vertices);
    out.close_block(size);
    attributes(l);
}

void file_write_visitor::geometry_writer::visit(const geom::line_3d& l)
{
    const std::size_t size = out.open_block(tag("gl3d"), 0);
    out.array<point3, double>(l.vertices);
    out.close_block(size);
    attributes(l);
}

void file_write_visitor::geometry_writer::visit(const geom::arc& a)
{
    // Five doubles and one byte: 5 * 8 + 1 = 41.
    out.header(tag("garc"), 0, 41);
    out.f64(a.start_angle);
    out.f64(a.end_angle);
    out.f64(a.center.x);
    out.f64(a.center.y);
    out.f64(a.radius);
    out.u8(a.counter_clockwise ? 1 : 0);
    attributes(a);
}

// Shares the tag "garc" with the flat arc, so the payload size tells the two apart: 7 * 8 + 1 = 57
// against 41. The heights come after the direction byte, which keeps the first 41 bytes laid out
// as in the flat form. Of the start and end points only z is written.
void file_write_visitor::geometry_writer::visit(const geom::arc_3d& a)
{
    out.header(tag("garc"), 0, 57);
    out.f64(a.start_angle);
    out.f64(a.end_angle);
    out.f64(a.center.x);
    out.f64(a.center.y);
    out.f64(a.radius);
    out.u8(a.counter_clockwise ? 1 : 0);
    out.f64(a.start_point.z);
    out.f64(a.end_point.z);
    attributes(a);
}

void file_write_visitor::geometry_writer::visit(const geom::elliptical_arc& e)
{
    // Seven doubles and one byte, the same 57 as the 3D arc but under a tag of its own.
    out.header(tag("gela"), 0, 57);
    out.f64(e.start_angle);
    out.f64(e.end_angle);
    out.f64(e.center.x);
    out.f64(e.center.y);
    out.f64(e.semi_axis_1);
    out.f64(e.semi_axis_2);
    out.f64(e.rotation);
    out.u8(e.counter_clockwise ? 1 : 0);
    attributes(e);
}

void file_write_visitor::geometry_writer::visit(const geom::spline& s)
{
    const std::size_t size = out.open_block(tag("gnur"), 0);
    // Two lists share one block, so its size alone would not show where the knots begin; each list
    // therefore carries a count. With 4 control points and 8 knots the payload is 4 + 96 + 4 + 64
    // = 168 bytes.
    out.u32(std::uint32_t(s.control_points.size()));
    out.array<point3, double>(s.control_points);
    out.u32(std::uint32_t(s.knots.size()));
    out.array<double, double>(s.knots);
    out.close_block(size);
}

} // namespace Rux::cad

namespace Rux::ylm
{

namespace
{
// Roughly the size of the file: the bulk arrays exactly, a generous allowance per object, so the
// output buffer is allocated about once.
class size_estimate : public cad::function_visitor
{
public:
    // Starts with the file header that write_to_string puts in front of the blocks. The sum only
    // guides reserve: too low costs a reallocation, too high some memory, and the output stays the
    // same.
    std::size_t bytes = file_header_size;
    void visit_primitive(const cad::primitive&) override { bytes += 256; }
    void visit(const cad::triangle_mesh& m) override
    {
        // A mesh of 1000 vertices and 2000 triangles counts 256 + 24000 + 24000 = 48256 bytes.
        bytes += 256 + m.mesh.vertices.size() * 24 + m.mesh.triangles.size() * 12;
    }
    void visit(const cad::point_cloud& c) override { bytes += 256 + c.points.size() * 24; }
};
} // namespace

// Visits the model twice, first to add up the size and then to write. Any primitive will do, so a
// single object can stand at the top level in place of a group.
std::string write_to_string(const cad::primitive& p)
{
    size_estimate estimate;
    p.accept(estimate);
    std::string out;
    out.reserve(estimate.bytes);
    out.append(reinterpret_cast<const char*>(file_header_magic), file_header_size);
    cad::file_write_visitor writer(out);
    p.accept(writer);
    return out;
}

void write_to_stream(std::ostream& stream, const cad::primitive& p)
{
    if (!stream)
        throw std::runtime_error("cannot open stream for writing");
    // Serialising comes before the first write, so an exception from it, such as the 4 GiB limit,
    // leaves nothing half written in the stream.
    const std::string bytes = write_to_string(p);
    // The stream is not flushed here, so an error that shows up only on flush or close is left for
    // the caller to notice.
    if (!stream.write(bytes.data(), std::streamsize(bytes.size())))
        throw std::ios_base::failure("ylm::write_to_stream: writing failed");
}

void write_file(const std::u16string& path, const cad::primitive& p)
{
    const std::string bytes = write_to_string(p);
    // Set by the callback, so it tells whether writing ever began. A failure before that is
    // reported as file_open_error, a later one as ios_base::failure with the error code.
    bool created = false;
    std::error_code error;
    const bool saved = Rux::WriteFileAtomically(
        Rux::to_utf8(path),
        [&](Rux::AtomicFileWriter& out) {
            created = true;
            return out.Write(bytes);
        },
        &error);
    if (saved)
        return;
    if (!created)
        throw Rux::file_open_error(path);
    throw std::ios_base::failure("cannot write " + Rux::to_utf8(path), error);
}

void write_file(const std::string& path, const cad::primitive& p)
{
    // The narrow path is taken as UTF-8, whatever the system's code page.
    write_file(Rux::from_utf8(path), p);
}

} // namespace Rux::ylm
