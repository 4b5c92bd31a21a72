/*
 * Feeds read_model with files put together from single blocks, or taken from the test data folder,
 * and checks the model or the exception that comes out. in_layer wraps object blocks in a root
 * group and a layer, read_bytes reads the result, and only_object takes the first object out
 * again. The payload helpers build arcs and splines of a chosen size, so that a test can sit right
 * on a limit or just off it. Damaged files must raise the expected kind of error and give no
 * model.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "libraries/cad/payload_reader.h"
#include "libraries/cad/visitor.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/core/file_open_error.h"
#include "ylm_test_support.h"

using namespace Rux::ylm;
using namespace Rux::cad;
using namespace ylm_test;
using namespace std::string_literals;

namespace
{
std::unique_ptr<group> read_bytes(const std::string& bytes)
{
    std::istringstream in(bytes);
    return read_model(in);
}

// A file whose root holds one layer with the given object blocks.
std::string in_layer(const std::string& objects)
{
    // The outer group becomes the root and the inner one the layer. An object placed right in the
    // outer group would be lost, because the root keeps only groups.
    return file_of(container(tag("grup"), container(tag("grup"), objects)));
}

// The result refers into the tree, so the caller must keep the owning pointer in a variable while
// using it. Throws when the first child is not a group or the layer is empty.
const primitive& only_object(const group& root)
{
    const auto& layer = dynamic_cast<const group&>(root.children.at(0));
    return layer.children.at(0);
}

std::string pos2(double x, double y)
{
    return block(tag("pos2"), f64(x) + f64(y));
}

std::string arc_payload(std::size_t size)
{
    // Start and end azimuth, centre, radius and the direction byte take 5 * 8 + 1 = 41 bytes; the
    // heights of start and end add 16 and make 57. Other sizes are cut or padded with zeros by
    // resize.
    std::string p = f64(0) + f64(1.5707963267948966) + f64(10) + f64(20) + f64(5) + std::string(1, '\1');
    if (size >= 57)
        p += f64(1) + f64(3);
    p.resize(size, '\0');
    return p;
}

std::string spline_payload(std::uint32_t points, std::uint32_t knots)
{
    // Point count, points of three doubles, knot count, knots. The degree follows as knots -
    // points - 1, so 4 points and 8 knots give 3.
    std::string p = le32(points);
    for (std::uint32_t i = 0; i < points; ++i)
        p += f64(i) + f64(0) + f64(0);
    p += le32(knots);
    for (std::uint32_t i = 0; i < knots; ++i)
        p += f64(i);
    return p;
}
} // namespace

TEST(YlmReader, RootKeepsOnlyGroupsAndRepairsIdentifiers)
{
    const std::string icon = container(tag("icon"), pos2(3, 4) + block(tag("name"), "P1"));
    const auto flat =
        read_bytes(file_of(container(tag("grup"), block(tag("layr"), "L1") + fixed(tag("Idnr"), le32(7)) + icon)));
    // A single group is the root itself: its name and identifier are kept, but the point right
    // below it is dropped.
    EXPECT_EQ(flat->string_properties.value_or(tag("name"), ""), "L1");
    EXPECT_EQ(flat->id, 7u);
    EXPECT_TRUE(flat->children.empty());

    const auto nested =
        read_bytes(file_of(container(tag("grup"), fixed(tag("Idnr"), le32(7)) + container(tag("grup"), icon))));
    const auto& layer = dynamic_cast<const group&>(nested->children.at(0));
    const auto& point = dynamic_cast<const point_3d&>(layer.children.at(0));
    // Layer and point both come without an identifier. The layer is met first and keeps 0; the
    // point is then a duplicate and gets 8, one above the root's 7, which leaves 9 as the next
    // free one.
    EXPECT_EQ(layer.id, 0u);
    EXPECT_EQ(point.id, 8u);
    EXPECT_EQ(point.position, (point3{3, 4, 0}));
    EXPECT_EQ(point.string_properties.value_or(tag("name"), ""), "P1");
    EXPECT_EQ(nested->int_properties.value_or(next_free_id_key, 0), 9);

    // Two top-level groups fill one root, their layers in file order; other top-level blocks are skipped.
    const auto merged = read_bytes(file_of(container(tag("grup"), container(tag("grup"), block(tag("layr"), "A"))) +
                                           block(tag("grup"), "") + container(tag("xxxx"), "") +
                                           container(tag("grup"), container(tag("grup"), block(tag("layr"), "B")))));
    ASSERT_EQ(merged->children.size(), 2u);
    EXPECT_EQ(merged->children[0].string_properties.value_or(tag("name"), ""), "A");
    EXPECT_EQ(merged->children[1].string_properties.value_or(tag("name"), ""), "B");
}

TEST(YlmReader, PropertiesAndColours)
{
    // Some blocks are stored under another key: Colr as lcol, Size as lwid, ipre as icid, clsc as
    // cscl and cplx as lstx. Size is divided by 1000 on the way, so 250 gives 0.25.
    const std::string blocks = fixed(tag("Colr"), le32(0xff0000ff)) + block(tag("lcol"), le32(0xff0000ff)) +
                               fixed(tag("Size"), f32(250)) + block(tag("ipre"), le32(12)) + block(tag("clsc"), "X") +
                               block(tag("cplx"), le32(5)) + block(tag("hide"), le32(1)) + block(1401, le32(3)) +
                               block(tag("time"), f64(2.5)) + block(tag("info"), "") + block(tag("zzzz"), "ignored") +
                               fixed(tag("Styl"), "\1") + block(tag("flag"), "");
    const auto root = read_bytes(in_layer(container(tag("line"), blocks)));
    const auto& l = only_object(*root);
    // The block colour is red, the property colour of the same word blue; the property comes later.
    EXPECT_EQ(l.color_properties.value_or(tag("lcol"), {}), (Rux::color{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(l.double_properties.value_or(tag("lwid"), 0), 0.25);
    EXPECT_EQ(l.int_properties.value_or(tag("icid"), 0), 12);
    EXPECT_EQ(l.string_properties.value_or(tag("cscl"), ""), "X");
    EXPECT_EQ(l.int_properties.value_or(tag("lstx"), 0), 5);
    EXPECT_EQ(l.int_properties.value_or(tag("hide"), 0), 1);
    EXPECT_EQ(l.int_properties.value_or(1401, 0), 3);
    EXPECT_EQ(l.double_properties.value_or(tag("time"), 0), 2.5);
    EXPECT_TRUE(l.string_properties.contains(tag("info")));
    // The four are icid, lstx, hide and 1401, so zzzz, Styl and the empty flag left no entry here.
    EXPECT_EQ(l.int_properties.size(), 4u);

    const auto red = read_bytes(in_layer(container(tag("line"), fixed(tag("Colr"), le32(0xff0000ff)))));
    EXPECT_EQ(only_object(*red).color_properties.value_or(tag("lcol"), {}), (Rux::color{1, 0, 0, 1}));
    const auto half = read_bytes(in_layer(container(tag("line"), fixed(tag("Colr"), le32(0x7f7f7f7f)))));
    EXPECT_EQ(only_object(*half).color_properties.value_or(tag("lcol"), {}).red, 127.0f / 255.0f);

    // In a cloud, Size goes to fsiz unscaled, and the block's number 3, the last argument, sets
    // the cloud flag.
    const auto cloud =
        read_bytes(in_layer(block(tag("pcld"), fixed(tag("Size"), f32(250)) + block(tag("decm"), le32(4)), 3)));
    const auto& c = only_object(*cloud);
    EXPECT_EQ(c.double_properties.value_or(tag("fsiz"), 0), 250.0);
    EXPECT_EQ(c.int_properties.value_or(cloud_flag_key, 0), 1);
    EXPECT_EQ(c.int_properties.value_or(cloud_decimation_key, 0), 4);
}

TEST(YlmReader, GeometryElements)
{
    struct Case
    {
        std::string block;
        int kind; // 0 polyline 2D, 1 polyline 3D, 2 arc, 3 arc 3D, 4 ellipse, 5 spline
        // Expected vertices or control points, looked at only for kinds 0, 1 and 5.
        std::size_t count;
    };
    // A glin vertex takes 16 bytes and a gl3d vertex 24, so 32 and 48 bytes give two vertices; an
    // empty glin is still a part. An arc of 57 bytes or more has heights, and the 3 extra bytes at
    // 60 do no harm.
    const Case cases[] = {
        {block(tag("glin"), f64(1) + f64(2) + f64(3) + f64(4)), 0, 2},
        {block(tag("glin"), ""), 0, 0},
        {block(tag("gl3d"), std::string(48, '\0')), 1, 2},
        {block(tag("garc"), arc_payload(41)), 2, 2},
        {block(tag("garc"), arc_payload(57)), 3, 2},
        {block(tag("garc"), arc_payload(60)), 3, 2},
        {block(tag("gela"), std::string(57, '\0')), 4, 0},
        {block(tag("gnur"), spline_payload(4, 8)), 5, 4},
    };
    for (const Case& c : cases)
    {
        const auto root = read_bytes(in_layer(container(tag("line"), c.block)));
        const auto& l = dynamic_cast<const line&>(only_object(*root));
        ASSERT_EQ(l.parts.size(), 1u);
        const geom::primitive& part = l.parts[0];
        switch (c.kind)
        {
        case 0: EXPECT_EQ(dynamic_cast<const geom::line&>(part).vertices.size(), c.count); break;
        case 1: EXPECT_EQ(dynamic_cast<const geom::line_3d&>(part).vertices.size(), c.count); break;
        case 2: {
            const auto& a = dynamic_cast<const geom::arc&>(part);
            EXPECT_TRUE(a.counter_clockwise);
            // Azimuth 0 is north: from the centre (10, 20) with radius 5 the start is (10, 25),
            // and pi / 2 puts the end at (15, 20).
            EXPECT_NEAR(a.start_point.y, 25, 1e-12);
            EXPECT_NEAR(a.end_point.x, 15, 1e-12);
            break;
        }
        case 3: {
            const auto& a = dynamic_cast<const geom::arc_3d&>(part);
            // The payload holds no height for the centre; 2 is the mean of 1 and 3.
            EXPECT_EQ(a.center.z, 2);
            EXPECT_EQ(a.start_point.z, 1);
            EXPECT_EQ(a.end_point.z, 3);
            EXPECT_NEAR(a.start_point.y, 25, 1e-12);
            break;
        }
        case 4: EXPECT_NE(dynamic_cast<const geom::elliptical_arc*>(&part), nullptr); break;
        case 5:
            EXPECT_EQ(dynamic_cast<const geom::spline&>(part).degree, 3);
            EXPECT_EQ(dynamic_cast<const geom::spline&>(part).control_points.size(), c.count);
            break;
        }
    }
}

TEST(YlmReader, VertexAttributesFollowTheirElement)
{
    // glat names an attribute of the element before it, and glvd or glvi must follow with its
    // doubles or integers, here one value for each of the two vertices.
    const std::string glin = block(tag("glin"), f64(0) + f64(0) + f64(1) + f64(1));
    const auto root = read_bytes(in_layer(
        container(tag("line"), glin + block(tag("glat"), le32(tag("vxmp"))) + block(tag("glvd"), f64(0) + f64(1.5)) +
                                   block(tag("glat"), le32(tag("seqn"))) + block(tag("glvi"), le32(7) + le32(8)))));
    const auto& part = dynamic_cast<const geom::line&>(dynamic_cast<const line&>(only_object(*root)).parts.at(0));
    EXPECT_EQ(part.double_attributes.at(tag("vxmp")), (std::vector<double>{0, 1.5}));
    EXPECT_EQ(part.int_attributes.at(tag("seqn")), (std::vector<std::int32_t>{7, 8}));

    // In turn: an attribute without an element before it, one at the end without values, one
    // followed by a block that holds no values, and one behind a spline. All four give the same
    // message.
    for (const std::string& bad :
         {block(tag("glat"), le32(1)) + block(tag("glvd"), f64(1)), glin + block(tag("glat"), le32(1)),
          glin + block(tag("glat"), le32(1)) + block(tag("name"), "x"),
          block(tag("gnur"), spline_payload(4, 8)) + block(tag("glat"), le32(1)) + block(tag("glvd"), f64(1))})
    {
        try
        {
            read_bytes(in_layer(container(tag("line"), bad)));
            ADD_FAILURE() << "accepted";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "ylm::read_line: missing vertex attributes");
        }
    }
}

TEST(YlmReader, LabelsPointsAreasAndCustomTexts)
{
    // The two bytes after the font size are read as unsigned, so 0xfa gives 250. pos2 comes after
    // pos3 and replaces x and y only, which leaves the height 3. The empty text at the end does
    // not replace Wreck.
    const auto labels = read_bytes(in_layer(
        container(tag("labl"), fixed(tag("Font"), f32(12) + "\x03\xfa") + block(tag("absh"), f64(2)) +
                                   block(tag("algn"), "\4") + block(tag("angl"), f32(0.5f)) +
                                   block(tag("pofs"), f64(1) + f64(-2)) + block(tag("pos3"), f64(1) + f64(2) + f64(3)) +
                                   pos2(7, 8) + block(tag("text"), "Wreck") + block(tag("text"), ""))));
    const auto& t = dynamic_cast<const text_label&>(only_object(*labels));
    EXPECT_EQ(t.font_size, 12.0f);
    EXPECT_EQ(t.font_code_1, 3);
    EXPECT_EQ(t.font_code_2, 250);
    EXPECT_EQ(t.absolute_height, 2);
    EXPECT_EQ(t.alignment, 4);
    EXPECT_EQ(t.angle, 0.5f);
    EXPECT_EQ(t.offset, (Rux::vertex<double>{1, -2}));
    EXPECT_EQ(t.position, (point3{7, 8, 3}));
    EXPECT_EQ(t.text, "Wreck");
    EXPECT_FALSE(t.flag_1);
    EXPECT_TRUE(t.flag_2);

    // An edge block opens a new edge, inner when its byte is 1, and the geometry behind it goes
    // there. The s suffix keeps the zero byte; without it the payload would be empty. Attributes
    // without an element are passed over here, while in a line they are an error.
    const auto areas = read_bytes(in_layer(container(
        tag("area"), block(tag("edge"), "\0"s) + block(tag("glin"), f64(0) + f64(0)) + block(tag("edge"), "\1") +
                         block(tag("glat"), le32(1)) + block(tag("glvd"), f64(1)))));
    const auto& a = dynamic_cast<const area&>(only_object(*areas));
    ASSERT_EQ(a.edges.size(), 2u);
    EXPECT_FALSE(a.edges[0].inner);
    EXPECT_EQ(a.edges[0].parts.size(), 1u);
    EXPECT_TRUE(a.edges[1].inner);
    EXPECT_TRUE(a.edges[1].parts.empty());

    // Later pairs of one key replace earlier ones; the texts end up in key order.
    const auto custom = read_bytes(read_binary(testdata("custom_read.ylm")));
    const auto& pairs = only_object(*custom).custom_attributes;
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs.begin()->first, "a");
    EXPECT_EQ(pairs.value_or("b", ""), "second");
}

TEST(YlmReader, DamagedFilesGiveTheirErrorAndNoModel)
{
    enum class error
    {
        structure,
        eof,
        not_ylm,
        spline_degree,
        descend,
        end_of_buffer,
        array
    };
    struct Case
    {
        std::string bytes;
        error expected;
    };
    // Some payloads miss a valid size: gela has 56 bytes instead of 57, and pos3 has two doubles
    // instead of three. A glin in an area needs an edge block before it. Two points with six knots
    // give degree 3, which needs four points. The last two announce more than follows: 0xffffffff
    // points without data, and 1000 knots after one complete point.
    const Case cases[] = {
        {read_binary(testdata("bad_gl3d_50.ylm")), error::structure},
        {read_binary(testdata("bad_spline_4_5.ylm")), error::spline_degree},
        {read_binary(testdata("bad_triangle_index.ylm")), error::structure},
        {read_binary(testdata("bad_nesting_10000.ylm")), error::structure},
        {read_binary(testdata("bad_header_01.ylm")), error::not_ylm},
        {read_binary(testdata("bad_one_past_range.ylm")), error::eof},
        {read_binary(testdata("bad_garc_40.ylm")), error::structure},
        {read_binary(testdata("bad_cstm_count.ylm")), error::structure},
        {in_layer(block(tag("line"), "")), error::descend},
        {in_layer(container(tag("area"), block(tag("glin"), ""))), error::structure},
        {in_layer(container(tag("line"), block(tag("gela"), std::string(56, '\0')))), error::structure},
        {in_layer(container(tag("pcld"), block(tag("data"), std::string(25, '\0')))), error::structure},
        {in_layer(container(tag("icon"), block(tag("pos3"), std::string(16, '\0')))), error::structure},
        {in_layer(container(tag("line"), block(tag("gnur"), spline_payload(2, 6)))), error::spline_degree},
        {in_layer(container(tag("line"), block(tag("gnur"), le32(0xffffffff)))), error::end_of_buffer},
        {in_layer(container(tag("line"), block(tag("gnur"), le32(1) + std::string(24, '\0') + le32(1000)))),
         error::array},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        std::unique_ptr<group> model;
        error got{};
        // Needed next to got, which starts as structure, the first enumerator, and would match
        // many of the cases if nothing was thrown.
        bool raised = true;
        // Handlers are tried from top to bottom, so a general type must stay below types derived
        // from it; std::logic_error comes last. An exception of another type leaves the loop and
        // fails the test.
        try
        {
            model = read_bytes(cases[i].bytes);
            raised = false;
        }
        catch (const Rux::array_read_error&)
        {
            got = error::array;
        }
        catch (const Rux::end_of_buffer_read_error&)
        {
            got = error::end_of_buffer;
        }
        catch (const structure_error&)
        {
            got = error::structure;
        }
        catch (const unexpected_eof_error&)
        {
            got = error::eof;
        }
        catch (const not_ylm_error&)
        {
            got = error::not_ylm;
        }
        catch (const descend_error&)
        {
            got = error::descend;
        }
        catch (const std::logic_error&)
        {
            got = error::spline_degree;
        }
        EXPECT_TRUE(raised) << "case " << i;
        EXPECT_EQ(model, nullptr) << "case " << i;
        EXPECT_EQ(int(got), int(cases[i].expected)) << "case " << i;
    }
}

TEST(YlmReader, FilePrefix)
{
    // The second value tells whether the limit was reached: true for 10 bytes of a longer file,
    // false for the 18-byte file read with a limit of 100.
    const auto [bytes, reached] = Rux::read_file_prefix(Rux::from_utf8(testdata("every_kind.ylm")), 10);
    EXPECT_EQ(bytes, read_binary(testdata("every_kind.ylm")).substr(0, 10));
    EXPECT_TRUE(reached);
    const auto [all, whole] = Rux::read_file_prefix(Rux::from_utf8(testdata("empty_root.ylm")), 100);
    EXPECT_EQ(all.size(), 18u);
    EXPECT_FALSE(whole);
    EXPECT_THROW(Rux::read_file_prefix(u"/nonexistent/x.ylm", 10), Rux::file_open_error);
}
