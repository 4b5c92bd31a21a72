/*
 * Tests how reproject_layers, the geometry visitor and CYlmFile::Read move coordinates. Models are
 * built in memory with add_layer, sent through a transform and then compared with the expected
 * images. Two kinds of transform are used: one from WGS 84 to UTM zone 31N, held against a table
 * of reference points to within 1e-3, and small hand-made ones whose images can be worked out on
 * paper and compared exactly, or which fail on a chosen input. A scoped listener collects log
 * output, and the last test goes through a file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/reprojection.h"
#include "libraries/cad/tag.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/QLog.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "ylm_test_support.h"

using namespace Rux::cad;
using ylm_test::testdata;
namespace g2 = Rux::geo2;

namespace
{
// One row of the reference table: a source position in degrees with its height, and the image
// expected for it in metres.
struct reference_point
{
    point3 geographic;
    point3 grid;
};

// cs2cs's images of the points (tools/reprojection_reference.py).
std::vector<reference_point> cs2cs_points()
{
    std::vector<reference_point> points;
    std::ifstream in(testdata("wgs84_utm31n.txt"));
    reference_point p;
    // A row is kept once all six numbers have parsed, so a cut-off last line adds nothing, and a
    // file that cannot be opened gives an empty list.
    while (in >> p.geographic.x >> p.geographic.y >> p.geographic.z >> p.grid.x >> p.grid.y >> p.grid.z)
        points.push_back(p);
    return points;
}

// Datums, projection and units are set before build_operations, and the transform takes the
// manager after that, before its direction is chosen. The manager is a local, so callers count on
// the returned transform still working once it is gone.
g2::coordinate_transform wgs84_to_utm31n()
{
    g2::coordinate_manager m;
    m.name = "WGS 84 / UTM zone 31N";
    m.add_survey_datum(g2::geodetic_datum::wgs84());
    m.add_geodetic_datum(g2::geodetic_datum::wgs84());
    m.set_utm_projection(31, true);
    m.set_linear_unit(g2::unit_of_measure::metre());
    m.set_angular_unit(g2::unit_of_measure::degree());
    m.build_operations();
    g2::coordinate_transform t;
    t.use_manager(m);
    t.set_up_wgs84_to_grid();
    return t;
}

// The grid is in metres, so 1e-3 allows a millimetre on each axis. Pass with_z as false where the
// height is absent or is expected to differ from the reference.
void expect_near(const point3& ours, const point3& reference, const std::string& what, bool with_z = true)
{
    EXPECT_NEAR(ours.x, reference.x, 1e-3) << what;
    EXPECT_NEAR(ours.y, reference.y, 1e-3) << what;
    if (with_z)
    {
        EXPECT_NEAR(ours.z, reference.z, 1e-3) << what;
    }
}

// Two-dimensional vertices have no height; the 0.0 merely fills the point3 and is not compared.
void expect_near(const Rux::vertex<double>& ours, const point3& reference, const std::string& what)
{
    expect_near(point3{ours.x, ours.y, 0.0}, reference, what, false);
}

// Appends a layer to root and returns it for filling. An empty name or reference leaves that
// property unset rather than set to an empty text, which is how the tests get a layer without a
// name or without a reference.
group& add_layer(group& root, const std::string& name, const std::string& reference)
{
    auto layer = std::make_unique<group>();
    if (!name.empty())
        layer->string_properties.set(tag("name"), name);
    if (!reference.empty())
        layer->string_properties.set(tag("wkte"), reference);
    // Taken before the move, because layer is null afterwards. The group stays at the same heap
    // address when root takes it over, so the reference remains usable.
    group& g = *layer;
    root.push_back(std::move(layer));
    return g;
}

Rux::vertex<double> flat(const point3& p)
{
    return {p.x, p.y};
}

// y + x * x: straight source segments bend, and the midpoint of a segment from a to b lies
// (b.x - a.x)^2 / 4 below the chord of the images.
class parabola : public g2::transform
{
public:
    // x and z pass through unchanged, so a test can read the source position back from an image's
    // x and derive the expected y as its square.
    g2::vertex3d apply(const g2::vertex3d& p) const override { return {p.x, p.y + p.x * p.x, p.z}; }
    std::unique_ptr<g2::transform> clone() const override { return std::make_unique<parabola>(*this); }
    std::unique_ptr<g2::transform> inverse() const override { return nullptr; }
    const std::type_info& target_type() const override { return typeid(parabola); }
};

// Moves points by (1000, 2000, 3) and fails on x = 666.
class shift_or_fail : public g2::transform
{
public:
    // The shifts are small whole numbers, so images of whole-number input are exact in a double
    // and can be compared with ==. The same goes for the test on 666.0, which the callers pass as
    // a literal.
    g2::vertex3d apply(const g2::vertex3d& p) const override
    {
        if (p.x == 666.0)
            throw std::runtime_error("no image");
        return {p.x + 1000.0, p.y + 2000.0, p.z + 3.0};
    }
    std::unique_ptr<g2::transform> clone() const override { return std::make_unique<shift_or_fail>(*this); }
    std::unique_ptr<g2::transform> inverse() const override { return nullptr; }
    const std::type_info& target_type() const override { return typeid(shift_or_fail); }
};

// Collects log texts while it lives. The callback holds this, so an instance must stay where it
// was constructed. lines is declared before connection and is therefore destroyed after it: the
// listener is gone before the vector it writes to.
struct log_lines
{
    log_lines()
        : connection(QLog::EntrySignal.connect(
              [this](const CRUXTime&, QLog::eSeverity, const std::string& text) { lines.push_back(text); })),
          previous_level(QLog::SetLevel(2)), previous_flags(QLog::SetFlags(QLog::FlagSignal))
    {}
    // Level and flags are global to the log, so the former values are put back in the reverse
    // order of their setting; otherwise later tests would run with this one's settings.
    ~log_lines()
    {
        QLog::SetFlags(previous_flags);
        QLog::SetLevel(previous_level);
    }
    std::vector<std::string> lines;
    QLog::EntrySignalType::ScopedConnection connection;
    int previous_level;
    int previous_flags;
};

} // namespace

// Every kind of primitive of a WGS 84 layer against cs2cs; other layers and root primitives stay.
TEST(Reprojection, Wgs84LayerAgainstCs2cs)
{
    const std::vector<reference_point> r = cs2cs_points();
    // The test indexes r[0] to r[10], so a missing or shortened table has to stop it here.
    ASSERT_EQ(r.size(), 11u);
    group root;
    root.add_point(r[0].geographic); // in the root: never moved
    group& survey = add_layer(root, "Survey", "WGS84");
    survey.add_point(r[0].geographic);

    // One line primitive with a 3D and a 2D part, so both vertex types are covered. The two kp
    // values belong to the 3D part and must come through unchanged.
    auto l = std::make_unique<line>();
    geom::line_3d l3;
    l3.vertices = {r[1].geographic, r[2].geographic};
    l3.double_attributes[geom::kp_key] = {1.0, 2.0};
    l->add_element(l3);
    geom::line l2;
    l2.vertices = {flat(r[4].geographic), flat(r[5].geographic)};
    l->add_element(l2);
    survey.push_back(std::move(l));

    auto a = std::make_unique<area>();
    a->edges.emplace_back();
    geom::line edge;
    // The ring is closed by repeating its first point, which makes four vertices for three
    // corners.
    edge.vertices = {flat(r[5].geographic), flat(r[6].geographic), flat(r[7].geographic), flat(r[5].geographic)};
    a->edges.back().parts.push_back(edge.clone().release());
    survey.push_back(std::move(a));

    auto mesh = std::make_unique<triangle_mesh>();
    mesh->mesh.vertices = {r[1].geographic, r[2].geographic, r[3].geographic};
    mesh->mesh.triangles = {{0, 1, 2}};
    survey.push_back(std::move(mesh));

    auto cloud = std::make_unique<point_cloud>();
    cloud->points = {r[3].geographic};
    survey.push_back(std::move(cloud));

    auto label = std::make_unique<text_label>();
    label->position = r[8].geographic;
    survey.push_back(std::move(label));

    // Curves are described by a centre or control points plus radii, angles and knots. The
    // positions must move while the other values stay as given here; the local arc and spline are
    // kept as the expected values for that.
    auto curves = std::make_unique<line>();
    geom::arc arc(0.3, 1.2, 10.0, flat(r[9].geographic), true);
    geom::arc_3d arc3;
    arc3.center = r[10].geographic;
    arc3.radius = 5.0;
    arc3.start_angle = 0.5;
    geom::elliptical_arc ellipse;
    ellipse.center = flat(r[0].geographic);
    ellipse.semi_axis_1 = 3.0;
    ellipse.rotation = 0.25;
    geom::spline spline;
    spline.control_points = {r[1].geographic, r[2].geographic};
    spline.knots = {0, 0, 1, 1};
    curves->add_element(arc);
    curves->add_element(arc3);
    curves->add_element(ellipse);
    curves->add_element(spline);
    survey.push_back(std::move(curves));

    // A nested group follows its layer whatever its own reference says.
    auto nested = std::make_unique<group>();
    nested->string_properties.set(tag("wkte"), "ED50");
    nested->add_point(r[7].geographic);
    survey.push_back(std::move(nested));

    // The lower-case reference differs from the layer above by case alone, so its point must keep
    // its exact source coordinates.
    group& local = add_layer(root, "Local", "wgs84");
    local.add_point(r[0].geographic);

    const g2::coordinate_transform transform = wgs84_to_utm31n();
    reproject_layers(root, transform);

    EXPECT_EQ(dynamic_cast<point_3d&>(root.children[0]).position, r[0].geographic);
    EXPECT_EQ(dynamic_cast<point_3d&>(dynamic_cast<group&>(root.children[2]).children[0]).position, r[0].geographic);
    // The indices below follow the order of insertion: 0 point, 1 line, 2 area, 3 mesh, 4 cloud, 5
    // label, 6 curves, 7 nested group. The casts to references throw if a primitive has another
    // kind, so they check the kind as well.
    const auto& kids = survey.children;
    expect_near(dynamic_cast<const point_3d&>(kids[0]).position, r[0].grid, "point");
    const auto& lines = dynamic_cast<const line&>(kids[1]);
    const auto& moved3 = dynamic_cast<const geom::line_3d&>(lines.parts[0]);
    ASSERT_EQ(moved3.vertices.size(), 2u);
    expect_near(moved3.vertices[0], r[1].grid, "line_3d 0");
    expect_near(moved3.vertices[1], r[2].grid, "line_3d 1");
    EXPECT_EQ(moved3.double_attributes.at(geom::kp_key), (std::vector<double>{1.0, 2.0}));
    const auto& moved2 = dynamic_cast<const geom::line&>(lines.parts[1]);
    expect_near(moved2.vertices[0], r[4].grid, "line 0");
    expect_near(moved2.vertices[1], r[5].grid, "line 1");
    const auto& moved_edge = dynamic_cast<const geom::line&>(dynamic_cast<const area&>(kids[2]).edges[0].parts[0]);
    ASSERT_EQ(moved_edge.vertices.size(), 4u);
    expect_near(moved_edge.vertices[1], r[6].grid, "area 1");
    expect_near(moved_edge.vertices[2], r[7].grid, "area 2");
    const auto& moved_mesh = dynamic_cast<const triangle_mesh&>(kids[3]).mesh;
    for (std::size_t i = 0; i < 3; ++i)
        expect_near(moved_mesh.vertices[i], r[i + 1].grid, "mesh");
    // A cloud's heights are its own.
    const point3 cloud_point = dynamic_cast<const point_cloud&>(kids[4]).points[0];
    // x and y are held against the reference, while z has to equal the source height exactly.
    expect_near(cloud_point, r[3].grid, "cloud", false);
    EXPECT_EQ(cloud_point.z, r[3].geographic.z);
    expect_near(dynamic_cast<const text_label&>(kids[5]).position, r[8].grid, "label");

    const auto& moved_curves = dynamic_cast<const line&>(kids[6]);
    const auto& moved_arc = dynamic_cast<const geom::arc&>(moved_curves.parts[0]);
    expect_near(moved_arc.center, r[9].grid, "arc centre");
    EXPECT_EQ(moved_arc.radius, arc.radius);
    EXPECT_EQ(moved_arc.start_angle, arc.start_angle);
    EXPECT_EQ(moved_arc.end_angle, arc.end_angle);
    EXPECT_EQ(moved_arc.start_point, arc.start_point); // only the centre moves
    const auto& moved_arc3 = dynamic_cast<const geom::arc_3d&>(moved_curves.parts[1]);
    expect_near(moved_arc3.center, r[10].grid, "arc_3d centre");
    EXPECT_EQ(moved_arc3.radius, 5.0);
    EXPECT_EQ(moved_arc3.start_angle, 0.5);
    const auto& moved_ellipse = dynamic_cast<const geom::elliptical_arc&>(moved_curves.parts[2]);
    expect_near(moved_ellipse.center, r[0].grid, "ellipse centre");
    EXPECT_EQ(moved_ellipse.semi_axis_1, 3.0);
    EXPECT_EQ(moved_ellipse.rotation, 0.25);
    const auto& moved_spline = dynamic_cast<const geom::spline&>(moved_curves.parts[3]);
    expect_near(moved_spline.control_points[0], r[1].grid, "spline 0");
    expect_near(moved_spline.control_points[1], r[2].grid, "spline 1");
    EXPECT_EQ(moved_spline.knots, spline.knots);

    expect_near(dynamic_cast<const point_3d&>(dynamic_cast<const group&>(kids[7]).children[0]).position, r[7].grid,
                "nested");
    // The layer keeps its reference text; every primitive has an identifier, and the root the next.
    EXPECT_EQ(survey.string_properties.value_or(tag("wkte"), std::string()), "WGS84");
    // The points were added without giving an identifier. The root's next free one must lie above
    // those in use, or a later primitive could get a number already taken.
    EXPECT_NE(kids[0].id, 0u);
    EXPECT_GT(root.int_properties.value_or(next_free_id_key, 0), std::int32_t(kids[0].id));
}

TEST(Reprojection, OnlyLayersMarkedExactlyWgs84)
{
    const shift_or_fail transform;
    // The empty text leaves the property unset; the others miss WGS84 by case, a trailing, a
    // leading or an inner blank.
    for (const char* reference : {"", "wgs84", "WGS84 ", " WGS84", "WGS 84"})
    {
        group root;
        group& layer = add_layer(root, "L", reference);
        layer.add_point({1.0, 2.0, 3.0});
        // Identifiers are filled in before the snapshot. Any that reproject_layers handed out
        // would otherwise show up as a difference although no point had moved.
        assign_missing_ids(root);
        const std::string before = Rux::ylm::write_to_string(root);
        reproject_layers(root, transform);
        EXPECT_EQ(Rux::ylm::write_to_string(root), before) << '"' << reference << '"';
    }
}

// A layer that fails is logged by name; the layers after it are still done.
TEST(Reprojection, FailingLayerIsLoggedAndTheNextDone)
{
    group root;
    group& bad = add_layer(root, "Bad", "WGS84");
    bad.add_point({1.0, 1.0, 0.0});
    // The first point succeeds and this one throws, so the layer stops half done: (1, 1, 0) has
    // already become (1001, 2001, 3).
    bad.add_point({666.0, 1.0, 0.0});
    group& unnamed = add_layer(root, "", "WGS84");
    unnamed.add_point({666.0, 0.0, 0.0});
    group& good = add_layer(root, "Good", "WGS84");
    good.add_point({5.0, 6.0, 7.0});
    log_lines log;
    reproject_layers(root, shift_or_fail());
    // Two layers fail and give one entry each; the layer that succeeds must add none.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("Failed To transform layer Bad - no image"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("Failed To transform layer Unknown - no image"), std::string::npos) << log.lines[1];
    // What was visited before the failure keeps its new coordinates.
    EXPECT_EQ(dynamic_cast<point_3d&>(bad.children[0]).position, (point3{1001.0, 2001.0, 3.0}));
    EXPECT_EQ(dynamic_cast<point_3d&>(good.children[0]).position, (point3{1005.0, 2006.0, 10.0}));
}

// With a tolerance, each segment is halved until the midpoint's image lies within it of the chord
// of the images (at most ten times); with none, vertex counts stay.
TEST(Reprojection, Densification)
{
    // For the parabola a segment of length L deviates by L * L / 4: 1024 at 64, 256 at 32, and so
    // on to 1 at length 2, where tolerance 1 stops. The rows 1024 and 1023 also fix what is
    // measured: the distance to the chord's midpoint, since the perpendicular distance to this
    // steep chord is only about 16. With 1e-12 the depth limit decides, as 2 to the tenth gives
    // 1024 segments and 1025 vertices.
    struct
    {
        double length;
        double tolerance;
        std::size_t vertices;
    } cases[] = {
        {64.0, 0.0, 2},      // no tolerance: as many vertices as before
        {64.0, 1.0, 33},     // halves while L^2 / 4 > 1: down to length 2, 32 segments
        {64.0, 1024.0, 2},   // the chord is already within the tolerance
        {64.0, 1023.0, 3},   // one split
        {64.0, 1e-12, 1025}, // ten levels: 1024 segments at most
    };
    for (const auto& c : cases)
    {
        geom::line l;
        l.vertices = {{0.0, 0.0}, {c.length, 0.0}};
        geom::line_3d l3;
        l3.vertices = {{0.0, 0.0, 1.0}, {c.length, 0.0, 3.0}};
        geom::geom_reprojection_visitor v(function_of(parabola()), c.tolerance);
        l.accept(v);
        l3.accept(v);
        ASSERT_EQ(l.vertices.size(), c.vertices) << c.tolerance;
        ASSERT_EQ(l3.vertices.size(), c.vertices) << c.tolerance;
        for (std::size_t i = 0; i < l.vertices.size(); ++i)
        {
            // Images of source points of the segment, in order along it.
            const double x = c.length * double(i) / double(c.vertices - 1);
            // Halving spaces the vertices evenly. With 33 vertices, vertex 5 has x = 64 * 5 / 32 =
            // 10, so y = 100 and z = 1 + 20 / 64 = 1.3125. Heights run from 1 to 3 along the line,
            // so an inserted vertex must have an interpolated z.
            EXPECT_DOUBLE_EQ(l.vertices[i].x, x);
            EXPECT_DOUBLE_EQ(l.vertices[i].y, x * x);
            EXPECT_DOUBLE_EQ(l3.vertices[i].z, 1.0 + 2.0 * x / c.length);
        }
    }
    // A single vertex stays single.
    geom::line one;
    one.vertices = {{3.0, 0.0}};
    geom::geom_reprojection_visitor v(function_of(parabola()), 0.5);
    one.accept(v);
    // There is no segment to halve, yet the vertex itself still has to be moved: 3 becomes y = 9.
    ASSERT_EQ(one.vertices.size(), 1u);
    EXPECT_EQ(one.vertices[0].y, 9.0);
}

// Through the file facade: without a transformation the model is as read; with one, its WGS 84
// layers are moved.
TEST(Reprojection, ReadWithTransformation)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("reproject_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/model.ylm";
    const std::vector<reference_point> r = cs2cs_points();
    {
        CYlmFile file;
        const std::int32_t layer = file.AddLayer("Survey", Rux::color{1, 0, 0, 1});
        // The next line dereferences this result, so a missing layer has to end the test here.
        ASSERT_NE(file.FindLayer("Survey", true), nullptr);
        file.FindLayer("Survey", true)->string_properties.set(tag("wkte"), "WGS84");
        sYlmPointInfo point;
        point.name = "P";
        point.x = r[0].geographic.x;
        point.y = r[0].geographic.y;
        ASSERT_GT(file.AddPoint(layer, point), 0);
        ASSERT_TRUE(file.WriteAs(path));
    }
    group as_read;
    Rux::ylm::read_group(path, as_read);
    CYlmFile plain;
    ASSERT_TRUE(plain.Read(path, nullptr));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole serialised models.
    EXPECT_TRUE(Rux::ylm::write_to_string(plain.GetModel()) == Rux::ylm::write_to_string(as_read));

    CYlmFile moved;
    const g2::coordinate_transform transform = wgs84_to_utm31n();
    ASSERT_TRUE(moved.Read(path, &transform));
    sYlmPointInfo found;
    // The layer's identifier is looked up in the model just read, not carried over from the one
    // that was written.
    ASSERT_TRUE(moved.FindPoint(std::int32_t(moved.FindLayer("Survey", true)->id), "P", true, found));
    expect_near(point3{found.x, found.y, found.z}, r[0].grid, "read");
    std::filesystem::remove_all(folder);
}
