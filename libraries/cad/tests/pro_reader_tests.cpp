// Line-database projects read as CAD models: layer groups, points with their
// properties, the network walked into a mesh (checked against the convex hull
// that libraries/cad/tools/pro_reader_hull.py computes with shapely), the
// chains of polylines and sets, the layer choices and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "libraries/palette/Palette.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/geometry.h"
#include "libraries/cad/pro_reader.h"
#include "libraries/cad/tag.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::cad;

namespace
{

// The reference script's points.
const double kHullPoints[][2] = {{0, 0},   {10, 1},  {21, -2}, {29, 3},  {3, 11},  {14, 9},
                                 {24, 12}, {31, 14}, {-1, 22}, {11, 19}, {19, 23}, {28, 25}};

class ProReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("pro_reader_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (dir / "install").c_str(), 1);
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        path = (dir / "survey.pro").string();
        project = std::make_unique<CTMProjectFile>(path.c_str(), TRUE, FALSE, FALSE);
        ASSERT_EQ(project->m_nStatus, 0);
    }
    void TearDown() override
    {
        project.reset();
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        fs::remove_all(dir);
    }

    int Point(double x, double y, double z, int layer, const char* name = nullptr, int colour = 0)
    {
        int number = 0, record = 0;
        EXPECT_EQ(project->Engine().TM_NewPtRec(x, y, z, layer, 0, 0, &number, &record), 0);
        if (name)
            project->Engine().TM_PutRecName(record, int(std::strlen(name)), name);
        if (colour)
            project->Engine().TM_SetRecInfo(record, 1, colour);
        numbers.push_back(number);
        return record;
    }
    // A set of the given members (negative: a radius point at those coordinates).
    int Set(const std::vector<std::array<double, 4>>& members, int layer)
    {
        std::vector<int> points;
        for (const auto& m : members)
        {
            int number = 0, record = 0;
            project->Engine().TM_NewPtRec(m[0], m[1], m[2], layer, 0, 0, &number, &record);
            points.push_back(m[3] < 0 ? -number : number);
        }
        int set = 0;
        EXPECT_EQ(project->Engine().TM_NewSetRec(layer, 0, int(points.size()), points.data(), &set), 0);
        return set;
    }
    // Saves and closes the project, then converts it.
    group Convert(pro::reader& reader, const std::vector<std::string>& keep = {})
    {
        if (project)
        {
            EXPECT_TRUE(project->SaveProject(nullptr, 0, FALSE));
            project.reset();
        }
        group out;
        reader.convert(std::u16string(path.begin(), path.end()), out, Rux::geo2::identity(), keep);
        return out;
    }

    static const group& Layer(const group& g, size_t i) { return dynamic_cast<const group&>(g.children[i]); }
    template <class T> static std::vector<const T*> All(const group& layer)
    {
        std::vector<const T*> found;
        for (const primitive& p : layer.children)
            if (auto* t = dynamic_cast<const T*>(&p))
                found.push_back(t);
        return found;
    }
    static std::string Name(const primitive& p) { return p.string_properties.value_or(tag("name"), "-"); }

    fs::path dir;
    std::string path;
    std::unique_ptr<CTMProjectFile> project;
    std::vector<int> numbers;
};

} // namespace

// Layers become groups with their index, name and colour; points keep their
// attributes, names, comment, hyperlink and colour; a set's own points and
// records of rejected layers are not converted.
TEST_F(ProReader, LayersAndPoints)
{
    const int survey = project->FindOrCreateLayer("SURVEY");
    const int other = project->FindOrCreateLayer("OTHER");
    project->SetLayerColours(survey, -3, 0); // any sign picks a palette entry
    const int named = Point(10, 20, -5, survey, "Kr\xe4n 1", 4);
    project->WritePointAttributes(named, 0.25, 2.5, 0.0, 0, 1.5, 0.0);
    sTMLinkAttr link{};
    std::strcpy(link.hyperlink, "http://x");
    std::strcpy(link.comment, "checked");
    project->WriteLinkAttributes(named, link);
    const int inSet = Point(11, 21, 0, survey);
    project->WritePointAttributes(inSet, 0, 0, 0, 99, 0, 0);
    Point(5, 5, 5, other, "skipped");

    pro::reader reader;
    reader.layer_filter = [other](int layer) { return layer != other; };
    const group out = Convert(reader);
    ASSERT_EQ(out.children.size(), 3u);
    const group& g = Layer(out, size_t(survey));
    EXPECT_EQ(Name(g), "SURVEY");
    EXPECT_EQ(g.int_properties.value_or(tag("idnr"), -1), survey);
    EXPECT_EQ(g.color_property(tag("lcol"), {}), Rux::ega_color(13));
    EXPECT_TRUE(Layer(out, size_t(other)).children.empty());

    const auto points = All<point_3d>(g);
    ASSERT_EQ(points.size(), 1u);
    const point_3d& p = *points[0];
    EXPECT_EQ(p.position, (point3{10, 20, -5}));
    EXPECT_EQ(Name(p), "Kr\xc3\xa4n 1");
    EXPECT_EQ(p.string_properties.value_or(tag("text"), ""), "Kr\xc3\xa4n 1");
    EXPECT_EQ(p.string_properties.value_or(tag("info"), ""), "checked");
    EXPECT_EQ(p.string_properties.value_or(tag("hlnk"), ""), "http://x");
    EXPECT_EQ(p.int_properties.value_or(tag("idnr"), 0), named);
    EXPECT_EQ(p.int_properties.value_or(tag("icid"), 0), 1);
    EXPECT_EQ(p.double_properties.value_or(tag("rad1"), 0), 2.5);
    EXPECT_FALSE(p.double_properties.contains(tag("rad2")));
    EXPECT_EQ(p.double_properties.value_or(tag("yla1"), 0), 1.5);
    EXPECT_FALSE(p.double_properties.contains(tag("yla2")));
    EXPECT_EQ(p.double_properties.value_or(tag("lpox"), 0), 0.0015);
    EXPECT_EQ(p.color_property(tag("fncl"), {}), Rux::ega_color(4));
    EXPECT_NE(p.id, 0u);
    EXPECT_EQ(out.id, 1u); // numbered depth-first from the root
    EXPECT_EQ(Layer(out, 0).id, 2u);
    EXPECT_NE(reader.report.find("Layer " + std::to_string(survey) + " name SURVEY\n"), std::string::npos);
    EXPECT_NE(reader.report.find(" name: 'SURVEY', color: -3 [not linked]\n"), std::string::npos);
    EXPECT_EQ(reader.report.find("Linking layer"), std::string::npos);
}

// With a link distance the layer's points are linked and the walk of the
// links gives the mesh: every triangle once and counter-clockwise, covering
// the convex hull; an unnamed network point is only a mesh vertex.
TEST_F(ProReader, NetworkCoversTheHull)
{
    const int terrain = project->FindOrCreateLayer("TERRAIN");
    for (size_t i = 0; i < std::size(kHullPoints); ++i)
        Point(kHullPoints[i][0], kHullPoints[i][1], 0.5 * double(i), terrain, i == 3 ? "BM1" : nullptr);
    const int few = project->FindOrCreateLayer("THREE");
    Point(0, 0, 0, few);
    Point(10, 0, 0, few);
    Point(0, 10, 0, few);

    pro::reader reader;
    reader.link_distance = 1000;
    reader.layer_filter = [terrain](int layer) { return layer != terrain; };
    const group out = Convert(reader);
    const auto meshes = All<triangle_mesh>(Layer(out, size_t(terrain)));
    ASSERT_EQ(meshes.size(), 1u);
    const auto& mesh = meshes[0]->mesh;
    EXPECT_EQ(Name(*meshes[0]), "TERRAIN");
    ASSERT_EQ(mesh.vertices.size(), std::size(kHullPoints));
    double area = 0;
    std::set<std::array<std::uint32_t, 3>> distinct;
    for (const auto& t : mesh.triangles)
    {
        const point3 &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(twice, 0);
        area += twice / 2;
        std::array<std::uint32_t, 3> key = {t[0], t[1], t[2]};
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(distinct.insert(key).second);
    }
    EXPECT_NEAR(area, 729.0, 1e-9); // pro_reader_hull.py
    // Vertices in point-number order, heights kept.
    EXPECT_EQ(mesh.vertices[5], (point3{kHullPoints[5][0], kHullPoints[5][1], 2.5}));
    // The rejected layer keeps its mesh; its named point is not converted.
    EXPECT_TRUE(All<point_3d>(Layer(out, size_t(terrain))).empty());
    // Three points: one triangle, not one per order met.
    const auto three = All<triangle_mesh>(Layer(out, size_t(few)));
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0]->mesh.triangles.size(), 1u);
    EXPECT_NE(reader.report.find("Linking layer using distance 1000.000000 angle 0.000000\n"), std::string::npos);
    EXPECT_NE(reader.report.find("Read trianglemesh. Triangles: " + std::to_string(mesh.triangles.size())),
              std::string::npos);

    // Accepted, the named network point is also a 3D point; the others are not.
    project = std::make_unique<CTMProjectFile>(path.c_str(), TRUE, FALSE, FALSE);
    pro::reader all;
    all.link_distance = 1000;
    const group again = Convert(all);
    const auto named = All<point_3d>(Layer(again, size_t(terrain)));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(Name(*named[0]), "BM1");
    const auto unfiltered = All<triangle_mesh>(Layer(again, size_t(terrain)));
    ASSERT_EQ(unfiltered.size(), 1u);
    EXPECT_EQ(unfiltered[0]->mesh.vertices, mesh.vertices);
    EXPECT_EQ(unfiltered[0]->mesh.triangles, mesh.triangles);
    // Without a link distance nothing is linked.
    pro::reader unlinked;
    EXPECT_TRUE(All<triangle_mesh>(Layer(Convert(unlinked), size_t(terrain))).empty());
}

// Polylines and sets become chains: straight runs as 3D polylines, arcs as 3D
// arcs that alone hold the points they share with the runs beside them.
TEST_F(ProReader, ChainsOfPolylinesAndSets)
{
    const int lines = project->FindOrCreateLayer("LINES");
    const double abc[] = {0, 0, 10, 0, 10, 10};
    const int pline = project->NewPline(abc, 3, "ABC", lines);
    ASSERT_GT(pline, 0);
    const double zero[] = {0, 0, 0, 0};
    project->NewPline(zero, 2, "nothing", lines);
    // A (0,0), B (10,0), arc about (10,10) to C (20,10), D (30,10).
    const int set = Set({{{0, 0, 1, 1}, {10, 0, 1, 1}, {10, 10, 1, -1}, {20, 10, 1, 1}, {30, 10, 1, 1}}}, lines);
    project->SetRecordName(set, "route");
    // A straight set whose members carry their own free values.
    const int straight = Set({{{0, 50, 0, 1}, {10, 50, 0, 1}, {20, 50, 0, 1}}}, lines);
    for (int j = 1; j <= 3; ++j)
    {
        sTMPoint member{};
        ASSERT_TRUE(project->GetSetPoint(straight, member, j));
        project->WritePointAttributes(member.record, 0.1 * j, 0, 0, straight, 10.0 * j, -1.0 * j);
    }

    pro::reader reader;
    const group out = Convert(reader);
    const auto found = All<line>(Layer(out, size_t(lines)));
    ASSERT_EQ(found.size(), 3u); // the all-zero polyline gives no line
    const line& first = *found[0];
    EXPECT_EQ(Name(first), "ABC");
    ASSERT_EQ(first.parts.size(), 1u);
    const auto& run = dynamic_cast<const geom::line_3d&>(first.parts[0]);
    EXPECT_EQ(run.vertices, (std::vector<point3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
    EXPECT_EQ(run.double_attributes.at(geom::kp_key).size(), 3u);
    EXPECT_EQ(run.double_attributes.at(geom::value_1_key).size(), 3u);

    const line& route = *found[1];
    EXPECT_EQ(Name(route), "route");
    ASSERT_EQ(route.parts.size(), 3u);
    const auto& before = dynamic_cast<const geom::line_3d&>(route.parts[0]);
    const auto& arc = dynamic_cast<const geom::arc_3d&>(route.parts[1]);
    const auto& after = dynamic_cast<const geom::line_3d&>(route.parts[2]);
    EXPECT_EQ(before.vertices, (std::vector<point3>{{0, 0, 1}}));
    EXPECT_EQ(arc.start_point, (point3{10, 0, 1}));
    EXPECT_EQ(arc.end_point, (point3{20, 10, 1}));
    EXPECT_NEAR(arc.radius, 10.0, 1e-9);
    EXPECT_NEAR(arc.center.x, 10.0, 1e-9);
    EXPECT_NEAR(arc.center.y, 10.0, 1e-9);
    EXPECT_EQ(arc.double_attributes.at(geom::kp_key).size(), 2u);
    EXPECT_EQ(after.vertices, (std::vector<point3>{{30, 10, 1}}));

    const auto& members = dynamic_cast<const geom::line_3d&>(found[2]->parts.at(0));
    EXPECT_EQ(members.vertices.size(), 3u);
    EXPECT_EQ(members.double_attributes.at(geom::value_1_key), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(members.double_attributes.at(geom::value_2_key), (std::vector<double>{-1, -2, -3}));
    const std::vector<double>& kp = members.double_attributes.at(geom::kp_key);
    ASSERT_EQ(kp.size(), 3u);
    EXPECT_NEAR(kp[0], 100, 1e-9);
    EXPECT_NEAR(kp[2], 300, 1e-9);
}

// keep_layers keeps the named groups only; an unreadable file is reported and
// leaves the output empty; the report keeps the lines of every conversion.
TEST_F(ProReader, LayerChoicesAndFailures)
{
    project->FindOrCreateLayer("KEEP");
    project->FindOrCreateLayer("DROP");
    pro::reader reader;
    const group kept = Convert(reader, {"KEEP"});
    ASSERT_EQ(kept.children.size(), 1u);
    EXPECT_EQ(Name(kept.children[0]), "KEEP");
    EXPECT_TRUE(Convert(reader, {"none"}).children.empty());

    group layers;
    reader.layer_filter = [](int layer) { return layer != 0; };
    reader.read_layers(std::u16string(path.begin(), path.end()), layers);
    ASSERT_EQ(layers.children.size(), 2u);
    EXPECT_EQ(Name(layers.children[1]), "DROP");
    EXPECT_EQ(layers.children[1].int_properties.value_or(tag("idnr"), -1), 2);

    const std::string bad = (dir / "bad.pro").string();
    std::ofstream(bad) << "not a project";
    path = bad;
    const group none = Convert(reader);
    EXPECT_TRUE(none.children.empty());
    const std::string error = "Error reading file " + bad + " error " + bad + " cannot be read\nConversion finished\n";
    ASSERT_GE(reader.report.size(), error.size());
    EXPECT_EQ(reader.report.substr(reader.report.size() - error.size()), error);
    // The earlier conversions are still in the report.
    EXPECT_EQ(reader.report.find("Converting PRO file to cad::group " + (dir / "survey.pro").string()), 0u);

    // The log file beside the project holds the lines from the first one written.
    reader.log_to_file = true;
    Convert(reader);
    std::ifstream log(dir / "bad.log");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "Converting PRO file to cad::group " + bad);
    std::getline(log, line);
    EXPECT_EQ(line, "CTMProjectFile ctor");
}
