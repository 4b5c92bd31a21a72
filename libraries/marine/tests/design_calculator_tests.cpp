// The design calculator: depth states against a manual depth, the footprint
// binned over a sounding grid, over the DTM of a line-database project and
// over a mesh of a geometry block file, the clipping depth, change detection
// of the setup and the failures of missing sources. Expected levels are worked out here from the fixtures' own values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/primitive.h"
#include "libraries/cad/visitor.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/GridInserter.h"
#include "libraries/marine/DesignCalculator.h"

using namespace Rux::Dredging;
namespace fs = std::filesystem;

namespace
{
class TempDir
{
public:
    TempDir()
        : m_path(fs::temp_directory_path() / ("rux_design_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

CDredgingSetup DesignSetup(int method, double depth, double under = 0.5, double over = 0.3,
                           const std::string& file = {}, int layer = 0, int clip = 0)
{
    CDredgingSetup s;
    s.Design.Method = method;
    s.Design.Depth = depth;
    s.Design.UnderDredgeTolerance = under;
    s.Design.OverDredgeTolerance = over;
    s.Design.DesignFile = file.c_str();
    s.Design.Layer = layer;
    s.Design.UseClippingDepth = clip;
    return s;
}

CModelCalcResult Footprint(const std::vector<CModelCalcResult::sFootPrint>& points, int centre = 0)
{
    CModelCalcResult r;
    r.Footprints = points;
    r.CenterIndex = centre;
    return r;
}

// Footprints over a design plane z = -11 + 0.01 x on [0, 100] x [0, 100]: two
// points within one 0.075 m cell about the centre, one further away, one off
// the design.
CModelCalcResult PlaneFootprint()
{
    return Footprint({{50.0, 50.0, -10.2}, {50.02, 50.01, -10.55}, {60.0, 50.0, -10.6}, {150.0, 50.0, -10.0}});
}

// The plane's design under the footprints, with tolerances of 0.1 m.
void ExpectPlaneDesign(CDesignCalculator& calc, const CModelCalcResult& r)
{
    std::vector<sDesignPoint> points;
    ASSERT_EQ(calc.Compute(r, points), 1);
    ASSERT_EQ(points.size(), 3u);
    const sDesignPoint* near = nullptr;
    const sDesignPoint* far = nullptr;
    const sDesignPoint* off = nullptr;
    for (const auto& p : points)
        (p.x < 55 ? near : p.x < 100 ? far : off) = &p;
    ASSERT_TRUE(near && far && off);
    EXPECT_EQ(near->z, -10.55);
    EXPECT_NEAR(near->design, -11 + 0.01 * 50.02, 1e-9);
    EXPECT_EQ(near->state, 2);
    EXPECT_NEAR(far->design, -10.4, 1e-9);
    EXPECT_EQ(far->state, 3);
    EXPECT_EQ(off->state, 0);
}

// A grid of 1 m cells from (1000, 5000) whose cells (i, j) below 4 hold -14 and the rest nothing.
std::string MakeGrid(const TempDir& dir)
{
    const std::string path = dir.File("design.grd");
    CRUXGrid grid;
    EXPECT_TRUE(grid.Create(path, 1.0, 0));
    EXPECT_TRUE(grid.AddLayer("Depth", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(grid.SetOrigin(1000.0, 5000.0, false));
    {
        CRUXGridInserter inserter(&grid, 0, false);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                inserter.AddSounding(1000.5 + i, 5000.5 + j, {-14.0, 0, 0.0});
        inserter.Finish();
    }
    grid.Close();
    return path;
}
} // namespace

TEST(DesignCalculator, ManualDepthStates)
{
    CDesignCalculator calc;
    EXPECT_EQ(calc.SetSetup(DesignSetup(0, -10.0), nullptr), 1);
    const CModelCalcResult r = Footprint({{1, 2, -9.4}, {3, 4, -10.2}, {5, 6, -10.4}, {7, 8, -9.6}});
    std::vector<sDesignPoint> points;
    ASSERT_EQ(calc.Compute(r, points), 1);
    ASSERT_EQ(points.size(), 4u);
    const int states[] = {1, 2, 3, 2};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(points[i].state, states[i]) << i;
        EXPECT_EQ(points[i].design, -10.0);
        EXPECT_NEAR(points[i].difference, r.Footprints[i].z + 10.0, 1e-12);
        EXPECT_EQ(points[i].x, r.Footprints[i].x);
    }
    EXPECT_NEAR(points[0].difference, 0.6, 1e-12);

    // No tolerance: exactly on the design is on target.
    calc.SetSetup(DesignSetup(0, -10.0, 0.0, 0.0), nullptr);
    sDesignPoint p;
    ASSERT_EQ(calc.ComputePoint(0, 0, -10.0, p), 1);
    EXPECT_EQ(p.state, 2);
    double size = 1;
    EXPECT_FALSE(calc.GetResolution(size));
    EXPECT_EQ(size, 0.0);
}

TEST(DesignCalculator, DeepestIgnoresPointsWithoutDesign)
{
    std::vector<sDesignPoint> points(4);
    points[0] = {0, 0, 0, -20, -3.0, 0}; // no design value, deepest of all
    points[1] = {1, 0, -10, -11, -1.0, 3};
    points[2] = {2, 0, -10, -11, -1.0, 3};
    points[3] = {3, 0, -10, -9, 1.0, 1};
    EXPECT_EQ(CDesignCalculator::FindDeepest(points).x, 1.0);
    const sDesignPoint none = CDesignCalculator::FindDeepest({points[0]});
    EXPECT_EQ(none.state, 0);
    EXPECT_EQ(none.z, 0.0);
}

TEST(DesignCalculator, GridDesignPerFootprintCell)
{
    TempDir dir;
    const std::string path = MakeGrid(dir);
    CDesignCalculator calc;
    ASSERT_EQ(calc.SetSetup(DesignSetup(1, -12.0, 0.5, 0.3, path), nullptr), 1);
    ASSERT_TRUE(calc.IsGridOpen());
    double size = 0;
    EXPECT_TRUE(calc.GetResolution(size));
    EXPECT_EQ(size, 1.0);

    // Two points in cell (1, 1), one in (2, 1), one in (20, 20) where no level of the grid holds data.
    const CModelCalcResult r = Footprint(
        {{1001.2, 5001.3, -13.5}, {1001.7, 5001.8, -14.6}, {1002.4, 5001.5, -13.0}, {1020.5, 5020.5, -13.0}}, 0);
    std::vector<sDesignPoint> points;
    ASSERT_EQ(calc.Compute(r, points), 1);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].z, -14.6); // the lower of the two in one cell
    EXPECT_EQ(points[0].x, 1001.7);
    EXPECT_EQ(points[0].design, -14.0);
    EXPECT_EQ(points[0].state, 3);
    EXPECT_NEAR(points[1].difference, 1.0, 1e-12);
    EXPECT_EQ(points[1].state, 1);
    EXPECT_EQ(points[2].state, 0); // no design value: kept, not dropped
    EXPECT_EQ(points[2].design, 0.0);
    EXPECT_EQ(points[2].difference, 0.0);

    // A cell empty at the finest level takes the value of a coarser one (8 m blocks at level 3).
    sDesignPoint coarse;
    ASSERT_EQ(calc.ComputePoint(1006.5, 5006.5, -13.0, coarse), 1);
    EXPECT_EQ(coarse.design, -14.0);
    EXPECT_EQ(coarse.state, 1);

    // With the clipping depth the design is never deeper than it.
    ASSERT_EQ(calc.SetSetup(DesignSetup(1, -12.0, 0.5, 0.3, path, 0, 1), nullptr), 1);
    ASSERT_EQ(calc.Compute(r, points), 1);
    EXPECT_EQ(points[0].design, -12.0);

    // The same design again changes nothing; a new tolerance is taken without reopening.
    EXPECT_EQ(calc.SetSetup(DesignSetup(1, -12.0, 0.5, 0.3, path, 0, 1), nullptr), 0);
    EXPECT_EQ(calc.SetSetup(DesignSetup(1, -12.0, 0.2, 0.3, path, 0, 1), nullptr), 1);
    EXPECT_TRUE(calc.IsGridOpen());

    // A centre footprint outside the grid's data, or a layer the grid lacks, fails.
    EXPECT_EQ(calc.Compute(Footprint({{2000, 6000, -13}}), points), 0);
    EXPECT_TRUE(points.empty());
    calc.SetSetup(DesignSetup(1, -12.0, 0.5, 0.3, path, 3), nullptr);
    EXPECT_EQ(calc.Compute(r, points), 0);
    sDesignPoint p{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(calc.ComputePoint(1001.5, 5001.5, -13, p), 0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.state, 0);
}

TEST(DesignCalculator, MissingGridFails)
{
    TempDir dir;
    CDesignCalculator calc;
    calc.SetSetup(DesignSetup(1, -12.0, 0.5, 0.3, dir.File("none.grd")), nullptr);
    EXPECT_FALSE(calc.IsGridOpen());
    std::vector<sDesignPoint> points(3);
    EXPECT_EQ(calc.Compute(Footprint({{0, 0, -1}}), points), 0);
    EXPECT_TRUE(points.empty());
    double size = 1;
    EXPECT_FALSE(calc.GetResolution(size));
    // Manual levels are computed whatever the method.
    std::vector<sDesignPoint> level;
    EXPECT_EQ(calc.ComputeLevelPoints({{0, 0, -12.5}}, level), 1);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].state, 3);
}

TEST(DesignCalculator, LineDatabaseWithoutDtmFails)
{
    TempDir dir;
    CDesignCalculator calc;
    ASSERT_EQ(calc.SetSetup(DesignSetup(2, -12.0, 0.5, 0.3, dir.File("missing.pro"), 1), nullptr), 1);
    EXPECT_TRUE(calc.HasProjectFile()); // kept although it could not be read
    double size = 0;
    EXPECT_TRUE(calc.GetResolution(size));
    EXPECT_EQ(size, 0.075);
    std::vector<sDesignPoint> points(2);
    EXPECT_EQ(calc.Compute(Footprint({{0, 0, -1}}), points), 0);
    EXPECT_TRUE(points.empty());
}

// The design of a line-database project: the DTM of a layer whose points lie
// on the plane, made here through the project (from the committed project
// skeleton), so every triangle of it carries the plane.
TEST(DesignCalculator, LineDatabaseDtmDesign)
{
    TempDir dir;
    fs::create_directories(dir.File("install"));
    fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../../cad/tm/share/Varnoskel.adf",
                  dir.File("install/Varnoskel.adf"));
    ::setenv("RUX_INSTALL_DIR", dir.File("install").c_str(), 1);
    const std::string path = dir.File("design.pro");
    int layer = 0;
    {
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0);
        layer = project.FindOrCreateLayer("DESIGN");
        ASSERT_GT(layer, 0);
        const double corners[][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {37, 61}, {71, 23}, {18, 12}};
        for (const auto& c : corners)
        {
            int point = 0, record = 0;
            ASSERT_EQ(project.Engine().TM_NewPtRec(c[0], c[1], -11 + 0.01 * c[0], layer, 0, 0, &point, &record), 0);
        }
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    CDesignCalculator calc;
    ASSERT_EQ(calc.SetSetup(DesignSetup(2, -12.0, 0.1, 0.1, path, layer), nullptr), 1);
    ASSERT_TRUE(calc.HasProjectFile());
    ExpectPlaneDesign(calc, PlaneFootprint());
    // A layer without points has no DTM.
    calc.SetSetup(DesignSetup(2, -12.0, 0.1, 0.1, path, layer + 1), nullptr);
    std::vector<sDesignPoint> points;
    EXPECT_EQ(calc.Compute(PlaneFootprint(), points), 0);
    ::unsetenv("RUX_INSTALL_DIR");
}

TEST(DesignCalculator, GeometryFileMeshDesign)
{
    TempDir dir;
    const std::string path = dir.File("design.ylmline");
    int32_t layer = 0;
    {
        CYlmFile f;
        layer = f.AddLayer("DESIGN", Rux::color{1, 0, 0, 1});
        auto m = std::make_unique<Rux::cad::triangle_mesh>();
        // A plane z = -11 + 0.01 x over [0, 100] x [0, 100].
        m->mesh.vertices = {{0, 0, -11}, {100, 0, -10}, {100, 100, -10}, {0, 100, -11}};
        m->mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
        f.GetGroup(layer)->push_back(std::move(m));
        Rux::cad::assign_missing_ids(*f.GetGroup(int32_t(f.GetModel().id)));
        ASSERT_TRUE(f.WriteAs(path));
    }
    CDesignCalculator calc;
    ASSERT_EQ(calc.SetSetup(DesignSetup(3, -12.0, 0.1, 0.1, path, layer), nullptr), 1);
    ASSERT_TRUE(calc.HasGeometryFile());
    double size = 0;
    EXPECT_TRUE(calc.GetResolution(size));
    EXPECT_EQ(size, 0.075);
    const CModelCalcResult r = PlaneFootprint();
    ExpectPlaneDesign(calc, r);

    // A layer id that names nothing fails.
    std::vector<sDesignPoint> points;
    calc.SetSetup(DesignSetup(3, -12.0, 0.1, 0.1, path, layer + 1000), nullptr);
    EXPECT_EQ(calc.Compute(r, points), 0);
    // Changing the method closes the file.
    calc.SetSetup(DesignSetup(0, -12.0), nullptr);
    EXPECT_FALSE(calc.HasGeometryFile());
}
