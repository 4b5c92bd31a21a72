// DTMs of line-database projects: linking a layer's points, the link rule,
// elevations, links at points and the project's cached checks. Expected
// triangles and elevations come from libraries/cad/tm/tools/dtm_reference.py
// (qhull's qdelaunay and a plain barycentric evaluation).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::tm;
using Triangle = std::array<int, 3>;

namespace
{

// Stands in for the real message boxes: it records each text and answers with the style's default,
// so a failing link never waits for a user. Tests read the texts to check that a call reported, or
// that it stayed quiet.
class DtmBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return Rux::DefaultMessageBoxAnswer(request.style);
    }
    std::vector<std::string> texts;
};

// The reference script's points, in general position.
const double kPoints[][2] = {{0, 0},   {10, 1},  {21, -2}, {29, 3},  {3, 11},  {14, 9},
                             {24, 12}, {31, 14}, {-1, 22}, {11, 19}, {19, 23}, {28, 25}};
// Corners are indexes into kPoints, ascending within a triangle, and the triangles are in lexical
// order. That is the order in which Triangles() returns them, so the two compare with ==. As a
// check, 12 points with 6 on the hull give 2 * 12 - 2 - 6 = 16 triangles.
const std::vector<Triangle> kDelaunay = {{0, 1, 2},  {0, 1, 4},   {0, 4, 8},  {1, 2, 5},  {1, 4, 5}, {2, 3, 6},
                                         {2, 5, 6},  {3, 6, 7},   {4, 5, 9},  {4, 8, 9},  {5, 6, 9}, {6, 7, 11},
                                         {6, 9, 10}, {6, 10, 11}, {8, 9, 10}, {8, 10, 11}};

// A convex surface, so planar interpolation gives a height that depends on the triangle used, and
// a wrong triangle shows. At (12.5, 6.25) the surface itself is 7.34375, while triangle {1, 4, 5}
// gives 7.6821875.
double Paraboloid(double x, double y)
{
    return 0.01 * x * x + 0.02 * y * y + 5;
}

class Dtm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep the directories of tests running at the same time apart. A
        // directory left by an earlier run is removed before use.
        m_dir = fs::temp_directory_path() / ("tm_dtm_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", m_dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
        // Installed before the project is made, so boxes raised while it opens are recorded too.
        Rux::SetMessageBoxService(boxes);
        project = std::make_unique<CTMProjectFile>((m_dir / "Dtm.pro").c_str(), TRUE, FALSE, TRUE);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use project
        // and layer unchecked.
        ASSERT_EQ(project->m_nStatus, 0);
        layer = project->FindOrCreateLayer("TERRAIN");
        ASSERT_GT(layer, 0);
    }
    void TearDown() override
    {
        // The project is destroyed first, while its directory, the environment variable and the
        // box service are still there.
        project.reset();
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        fs::remove_all(m_dir);
    }
    // Stores points on the layer; their point numbers by index.
    void Store(const std::vector<std::array<double, 3>>& xyz)
    {
        for (const auto& p : xyz)
        {
            int point = 0, record = 0;
            // A failed ASSERT leaves only this helper, not the calling test; numbers then holds
            // just the points stored so far.
            ASSERT_EQ(project->Engine().TM_NewPtRec(p[0], p[1], p[2], layer, 0, 0, &point, &record), 0);
            numbers.push_back(point);
        }
    }
    // Takes a plain function pointer, so a lambda passed here must not capture anything.
    void StoreReference(double (*z)(double, double))
    {
        std::vector<std::array<double, 3>> xyz;
        for (const auto& p : kPoints)
            xyz.push_back({p[0], p[1], z(p[0], p[1])});
        Store(xyz);
    }
    // An unknown point number gives numbers.size(), one past the last index, so in Triangles() it
    // can never match a triple of real indexes.
    int Index(int point) const
    {
        return static_cast<int>(std::find(numbers.begin(), numbers.end(), point) - numbers.begin());
    }
    // The DTM's triangles as sorted index triplets, from the links at every
    // point: three points linked pairwise whose triangle holds its centroid.
    std::vector<Triangle> Triangles(int handle)
    {
        std::set<Triangle> out;
        for (size_t i = 0; i < numbers.size(); ++i)
            for (size_t j = i + 1; j < numbers.size(); ++j)
                for (size_t k = j + 1; k < numbers.size(); ++k)
                {
                    // Probes the centroid of each of the 220 triples of the 12 points. The
                    // positions come from kPoints, so this holds only when StoreReference alone
                    // has filled numbers.
                    const double ex = (kPoints[i][0] + kPoints[j][0] + kPoints[k][0]) / 3;
                    const double ny = (kPoints[i][1] + kPoints[j][1] + kPoints[k][1]) / 3;
                    double z = 0;
                    int a = 0, b = 0, c = 0;
                    if (!project->GetDtmElevation(handle, ex, ny, &z, &a, &b, &c))
                        continue;
                    Triangle t = {Index(a), Index(b), Index(c)};
                    std::sort(t.begin(), t.end());
                    // A centroid may well lie in some other triangle; only a triple that the
                    // lookup names itself is a triangle of the DTM. Both sides are in ascending
                    // order, so the order in which the engine gives the corners does not matter.
                    if (t == Triangle{static_cast<int>(i), static_cast<int>(j), static_cast<int>(k)})
                        out.insert(t);
                }
        return {out.begin(), out.end()};
    }

    fs::path m_dir;
    // Shared with the message box service, so the texts stay readable here after the service has
    // been used.
    std::shared_ptr<DtmBoxes> boxes = std::make_shared<DtmBoxes>();
    std::unique_ptr<CTMProjectFile> project;
    int layer = 0;
    // Engine point numbers in storing order: numbers[i] belongs to the i-th stored point. Expected
    // values use the index, engine calls the number.
    std::vector<int> numbers;
};

TEST_F(Dtm, LinkingGivesTheDelaunayTrianglesLessThoseTheLinkRuleDrops)
{
    StoreReference(Paraboloid);
    const struct
    {
        // Triangles with a side longer than the distance or an angle wider than angleDeg go; 0
        // switches that limit off. At 13 m {1, 2, 5} goes because side 2-5 is sqrt(49 + 121) =
        // 13.04, while {4, 8, 9} stays with a longest side of 12.37. At 120 degrees {0, 1, 2} goes
        // for its angle of about 159 degrees at point 1. The triangles the angle drops also have
        // sides over 13 m, so both limits together keep what the distance alone keeps.
        double distance, angleDeg;
        std::vector<Triangle> kept;
    } cases[] = {
        {0, 0, kDelaunay},
        {13, 0, {{0, 1, 4}, {1, 4, 5}, {3, 6, 7}, {4, 5, 9}, {4, 8, 9}}},
        {0,
         120,
         {{0, 1, 4},
          {1, 2, 5},
          {1, 4, 5},
          {2, 3, 6},
          {2, 5, 6},
          {3, 6, 7},
          {4, 5, 9},
          {4, 8, 9},
          {5, 6, 9},
          {6, 7, 11},
          {6, 9, 10},
          {6, 10, 11}}},
        {13, 120, {{0, 1, 4}, {1, 4, 5}, {3, 6, 7}, {4, 5, 9}, {4, 8, 9}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.angleDeg << " deg");
        // The angle comes first and in radians. The settings act on the next LinkDtm, so they must
        // be set before it.
        project->SetLinkSettings(c.angleDeg * std::numbers::pi / 180, c.distance, FALSE);
        int handle = -1;
        ASSERT_TRUE(project->LinkDtm(layer, &handle));
        EXPECT_GE(handle, 0);
        EXPECT_EQ(Triangles(handle), c.kept);
        // Links at a point are the other corners of its triangles.
        for (size_t i = 0; i < numbers.size(); ++i)
        {
            std::set<int> expected;
            for (const Triangle& t : c.kept)
                if (std::find(t.begin(), t.end(), static_cast<int>(i)) != t.end())
                    for (int v : t)
                        if (v != static_cast<int>(i))
                            expected.insert(numbers[static_cast<size_t>(v)]);
            int count = 0;
            // A point that no kept triangle uses, such as point 2 at 13 m, is passed over without
            // asking the engine for its links.
            if (expected.empty())
                continue;
            ASSERT_EQ(project->Engine().TM_NumLinksAtPnt(numbers[i], &count), 0);
            std::set<int> got;
            // Links at a point are numbered from 1 to count. Collecting them in a set leaves their
            // order out of the comparison.
            for (int k = 1; k <= count; ++k)
            {
                int other = 0;
                ASSERT_EQ(project->Engine().TM_LinkPnt(numbers[i], k, &other), 0);
                got.insert(other);
            }
            EXPECT_EQ(got, expected) << "point " << i;
        }
    }
}

TEST_F(Dtm, ElevationsArePlanarInterpolationOnTheNamedTriangle)
{
    StoreReference(Paraboloid);
    int handle = -1;
    ASSERT_TRUE(project->LinkDtm(layer, &handle));
    // The first case by hand: corners 1, 4 and 5 have heights 6.02, 7.51 and 8.58 and weights
    // 33.25/96, 1/96 and 61.75/96 at (12.5, 6.25), which sum to 7.6821875.
    const struct
    {
        double e, n;
        Triangle triangle;
        double z;
    } cases[] = {{12.5, 6.25, {1, 4, 5}, 7.6821875},
                 {20.0, 15.0, {6, 9, 10}, 14.148888888889},
                 {5.0, 16.0, {4, 8, 9}, 11.018},
                 {26.0, 8.0, {2, 3, 6}, 13.533814432990}};
    for (const auto& c : cases)
    {
        double z = 0;
        int a = 0, b = 0, cc = 0;
        ASSERT_TRUE(project->GetDtmElevation(handle, c.e, c.n, &z, &a, &b, &cc));
        Triangle t = {Index(a), Index(b), Index(cc)};
        std::sort(t.begin(), t.end());
        EXPECT_EQ(t, c.triangle);
        EXPECT_NEAR(z, c.z, 1e-9);
    }
    // Outside the hull, and positions that are not numbers: false and 0.
    for (const auto& q : {std::array<double, 2>{-5, -5}, {40, 0}, {15, 30}, {std::nan(""), 5}})
    {
        // Starts at 7 so that the 0 checked below proves the failing call wrote to it.
        double z = 7;
        EXPECT_FALSE(project->GetDtmElevation(handle, q[0], q[1], &z));
        EXPECT_EQ(z, 0.0);
    }
}

TEST_F(Dtm, APlaneIsReproducedExactly)
{
    // Every triangle with corners on a plane gives that plane back, so this checks the
    // interpolation without depending on which triangles were made.
    StoreReference([](double x, double y) { return 2.5 * x - 0.75 * y + 100; });
    int handle = -1;
    ASSERT_TRUE(project->LinkDtm(layer, &handle));
    for (double e = 0.5; e < 30; e += 2.25)
        for (double n = 0.5; n < 24; n += 1.75)
        {
            double z = 0;
            // The grid of 14 by 14 positions reaches beyond the hull; positions without a triangle
            // give false and are skipped.
            if (project->GetDtmElevation(handle, e, n, &z))
            {
                EXPECT_NEAR(z, 2.5 * e - 0.75 * n + 100, 1e-9) << e << " " << n;
            }
        }
}

TEST_F(Dtm, PointSetsThatCannotBeLinkedGiveAStatus)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<std::array<double, 3>>> cases = {
        {},
        {{0, 0, 1}, {1, 1, 1}},
        {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}},    // collinear
        {{5, 5, 1}, {5, 5, 2}, {5, 5, 3}},               // one position
        {{0, 0, 1}, {1, 0, 1}, {nan, 4, 1}, {0, nan, 1}} // two usable points
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Each case must see its own points only, so the layer is emptied and the numbers are
        // cleared with it.
        ASSERT_EQ(project->Engine().TM_DeleteObjectsOnLayer(0, layer), 0);
        numbers.clear();
        Store(cases[i]);
        int handle = -1;
        EXPECT_FALSE(project->LinkDtm(layer, &handle));
        EXPECT_NE(project->m_nStatus, 0);
        EXPECT_FALSE(project->CheckDtm(layer));
    }
}

TEST_F(Dtm, ChecksFollowThePointsAndTheCurrentLayer)
{
    StoreReference(Paraboloid);
    int handle = -1;
    // Before any link the check fails and leaves the handle as it was, at -1.
    EXPECT_FALSE(project->CheckDtm(layer, &handle));
    EXPECT_EQ(handle, -1);
    ASSERT_TRUE(project->SetCurrentLayer(layer));
    // Layer -1 links the current layer and the sets record its number.
    ASSERT_TRUE(project->LinkDtm(-1, &handle));
    EXPECT_TRUE(project->Dtm().HasDtmLayer(layer));
    int checked = -1;
    EXPECT_TRUE(project->CheckDtm(layer, &checked));
    EXPECT_EQ(checked, handle);
    // A moved point makes the DTM stale; relinking follows the new position.
    ASSERT_EQ(project->Engine().TM_PutPtXyz(numbers[5], 14, 9, 50), 0);
    EXPECT_FALSE(project->CheckDtm(layer));
    EXPECT_TRUE(project->Dtm().LinkDtmOrReport(layer));
    double z = 0;
    ASSERT_TRUE(project->CheckDtm(layer, &checked));
    // Uses the handle from the latest check, since relinking need not give the earlier one. At a
    // stored point the interpolated height is the point's own.
    ASSERT_TRUE(project->GetDtmElevation(checked, 14, 9, &z));
    EXPECT_DOUBLE_EQ(z, 50);
    EXPECT_TRUE(boxes->texts.empty());
    // The cached check answers from the sets once asked.
    const int other = project->FindOrCreateLayer("EMPTY");
    // The negative answer is remembered in m_setNoDtmLayers. Asking does not raise a box; only
    // LinkDtmOrReport does, once and with the layer's name.
    EXPECT_FALSE(project->IsDtmValid(other));
    EXPECT_TRUE(project->m_setNoDtmLayers.contains(other));
    EXPECT_FALSE(project->Dtm().LinkDtmOrReport(other));
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_EQ(boxes->texts[0], "Could not link DTM layer EMPTY");
}

TEST_F(Dtm, LinkSettingsKeepOrClearTheirIntegers)
{
    // Marker values show what SetLinkSettings touches. It replaces reals[0] and reals[1], clears
    // ints[0] and ints[8] unless told to keep them, and leaves reals[2], ints[3] and the texts
    // alone either way.
    TMLinkSettings start;
    start.reals[2] = 3.5;
    start.ints[0] = 7;
    start.ints[3] = 4;
    start.ints[8] = 9;
    std::snprintf(start.texts[1], sizeof start.texts[1], "kept");
    for (const BOOL keep : {FALSE, TRUE})
    {
        // Writes the markers again in each round, so the round that keeps them does not start from
        // integers the other has cleared.
        ASSERT_EQ(project->Engine().TM_SetLinkSettings(start), 0);
        project->SetLinkSettings(0.5, 120, keep);
        TMLinkSettings got;
        ASSERT_EQ(project->Engine().TM_GetLinkSettings(&got), 0);
        EXPECT_EQ(got.reals[0], 0.5);
        EXPECT_EQ(got.reals[1], 120);
        EXPECT_EQ(got.reals[2], 3.5);
        EXPECT_EQ(got.ints[0], keep ? 7 : 0);
        EXPECT_EQ(got.ints[8], keep ? 9 : 0);
        EXPECT_EQ(got.ints[3], 4);
        EXPECT_STREQ(got.texts[1], "kept");
        double angle = 0, distance = 0;
        EXPECT_EQ(project->Dtm().GetLinkSettings(&angle, &distance), 0);
        EXPECT_EQ(angle, 0.5);
        EXPECT_EQ(distance, 120);
    }
}

} // namespace

namespace
{

// Every contour polyline: its level (header elevation) and its vertices.
struct Contour
{
    double level;
    std::vector<std::array<double, 2>> xy;
};

std::vector<Contour> Contours(CTMProjectFile& project, int layer)
{
    std::vector<Contour> out;
    int count = 0;
    project.Engine().TM_GetObjectCount(&count);
    // Records and polyline vertices are numbered from 1. Records whose information cannot be read
    // are passed over, as are other types and layers.
    for (int r = 1; r <= count; ++r)
    {
        int type = 0, l = 0, colour, v5, link, v7, v8, status, n = 0;
        if (project.Engine().TM_GetRecInfo(r, &type, &l, &colour, &v5, &link, &v7, &v8, &status, &n) != 0 ||
            type != TM_PLINE || l != layer)
            continue;
        Contour c{};
        int first = 0;
        double chainage = 0;
        project.Engine().TM_PlineGetHeader(r, &first, &chainage, &c.level);
        for (int i = 1; i <= n; ++i)
        {
            double e = 0, nn = 0;
            project.Engine().TM_PlineGetCp(r, i, &e, &nn);
            c.xy.push_back({e, nn});
        }
        out.push_back(c);
    }
    return out;
}

TEST_F(Dtm, ContoursOfAPlaneAreStraightAndExact)
{
    StoreReference([](double x, double y) { return 0.5 * x + 0.25 * y; });
    // The last two arguments are the interval and the base level, which the project also keeps as
    // its contour settings.
    ASSERT_TRUE(project->Dtm().GenerateContours(layer, 0, 0, 2.0, 0.3));
    const int cont = project->FindLayer("CONT");
    ASSERT_GT(cont, 0);
    double interval = 0, base = 0;
    EXPECT_EQ(project->Dtm().GetContourSettings(&interval, &base), 0);
    EXPECT_EQ(interval, 2.0);
    EXPECT_EQ(base, 0.3);
    const std::vector<Contour> contours = Contours(*project, cont);
    // z runs from 0 (point 0) to 20.25 (point 11): levels 0.3, 2.3, ... 18.3.
    std::set<double> levels;
    for (const Contour& c : contours)
    {
        levels.insert(c.level);
        EXPECT_GE(c.xy.size(), 2u);
        for (const auto& p : c.xy)
            EXPECT_NEAR(0.5 * p[0] + 0.25 * p[1], c.level, 1e-9);
    }
    // From 0.3 in steps of 2, the tenth level is 18.3 and the next, 20.3, is above the top at
    // 20.25. The set compares doubles exactly, so pieces of one level must carry the identical
    // value.
    EXPECT_EQ(levels.size(), 10u);
    EXPECT_NEAR(*levels.begin(), 0.3, 1e-12);
    EXPECT_NEAR(*levels.rbegin(), 18.3, 1e-12);
    // Made again, the old contours go with their layer.
    ASSERT_TRUE(project->Dtm().GenerateContours(layer, 0, 0, 4.0, 0.3));
    // An interval of 4 leaves five levels, 0.3 to 16.3. Had the earlier contours stayed, the count
    // would have grown instead.
    EXPECT_LT(Contours(*project, project->FindLayer("CONT")).size(), contours.size());
}

TEST_F(Dtm, ContoursOfAConeAreCirclesWithinTheChordTolerance)
{
    // A grid of 21 by 21 points, slightly sheared: the four corners of a cell then do not lie on
    // one circle, so the Delaunay diagonal is determined.
    std::vector<std::array<double, 3>> grid;
    for (int i = -10; i <= 10; ++i)
        for (int j = -10; j <= 10; ++j)
            grid.push_back({i + 0.01 * j, j + 0.013 * i, std::hypot(i + 0.01 * j, j + 0.013 * i)});
    Store(grid);
    ASSERT_TRUE(project->Dtm().GenerateContours(layer, 0, 0, 2.0, 0.5));
    const std::vector<Contour> contours = Contours(*project, project->FindLayer("CONT"));
    ASSERT_FALSE(contours.empty());
    for (const Contour& c : contours)
    {
        // Levels 0.5 to 8.5 are checked and those from 10.5 up are skipped.
        if (c.level > 9)
            continue; // near the square's edge the circles are cut
        // Closed rings; a point on a linearly interpolated edge of length
        // at most 1.5 lies within h^2 / (8 r) of the circle.
        EXPECT_EQ(c.xy.front(), c.xy.back()) << c.level;
        // The tolerance shrinks with the radius: at level 2.5 it is 2.25 / 20 = 0.1125.
        for (const auto& p : c.xy)
            EXPECT_NEAR(std::hypot(p[0], p[1]), c.level, 1.5 * 1.5 / (8 * c.level) + 1e-9) << c.level;
    }
}

TEST_F(Dtm, ContoursOnLayerZeroNamedContEmptyItWithoutDeletingIt)
{
    ASSERT_EQ(project->Engine().TM_SetLayerName(0, "CONT"), 0);
    int point = 0, record = 0;
    ASSERT_EQ(project->Engine().TM_NewPtRec(500, 500, 0, 0, 0, 0, &point, &record), 0);
    StoreReference([](double x, double) { return x; });
    // An unchanged layer count, together with CONT still found as layer 0, shows that the layer
    // was neither deleted nor made anew.
    const int layers = project->GetNumLayers();
    ASSERT_TRUE(project->Dtm().GenerateContours(layer, 0, 0, 5.0, 0.5));
    EXPECT_EQ(project->GetNumLayers(), layers);
    EXPECT_EQ(project->FindLayer("CONT"), 0);
    EXPECT_NE(project->Engine().TM_ValidRec(record, 0), 0); // the old point went
    EXPECT_FALSE(Contours(*project, 0).empty());
}

// The profile's vertices as (distance, height) pairs.
std::vector<std::array<double, 2>> Vertices(const sQuickProfile& profile)
{
    std::vector<std::array<double, 2>> out;
    for (const sProfileAttr& v : profile.points)
        out.push_back({v.x, v.y});
    return out;
}

int CountPolylines(CTMProjectFile& project)
{
    int count = 0, found = 0;
    project.Engine().TM_GetObjectCount(&count);
    for (int r = 1; r <= count; ++r)
    {
        int type = 0, l = 0, colour, v5, link, v7, v8, status, n = 0;
        if (project.Engine().TM_GetRecInfo(r, &type, &l, &colour, &v5, &link, &v7, &v8, &status, &n) == 0 &&
            type == TM_PLINE)
            ++found;
    }
    return found;
}

TEST_F(Dtm, QuickProfilesCrossEveryTriangleEdgeOnTheSection)
{
    // libraries/cad/tm/tools/dtm_reference.py: the section's crossings of the
    // qdelaunay triangles' edges, heights along the edges, on the paraboloid.
    const std::vector<std::array<double, 2>> expected[] = {
        {{0.000000000, 6.192710280374},
         {4.270556317, 6.943380281690},
         {9.221040206, 8.181860465116},
         {13.045519494, 9.895254237288},
         {19.305178571, 13.552027027027},
         {23.073909641, 16.097857142857},
         {28.384633752, 20.483396226415},
         {29.154759474, 21.100602409639}},
        {{4.545454545, 9.404545454545},
         {7.727272727, 7.281818181818},
         {8.700000000, 7.361000000000},
         {13.500000000, 8.045000000000},
         {18.700000000, 9.065000000000},
         {22.333333333, 10.266666666667},
         {28.571428571, 13.047142857143},
         {30.111111111, 13.628888888889},
         {35.272727273, 16.733636363636}},
    };
    // Start and end of each section as easting and northing; distances run from the start even
    // when it lies outside the DTM. The second section first meets edge 0-8 at easting -10/22,
    // which is 4.545454545 from -5.
    const double sections[][4] = {{2, 5, 27, 20}, {-5, 10, 40, 10}};
    StoreReference(Paraboloid);
    // A polyline of the project's own, marked as profiles are: it stays.
    int own = 0;
    const double xy[] = {0, 0, 5, 5};
    ASSERT_EQ(project->Engine().TM_NewPlineRec(layer, 0, 2, xy, &own), 0);
    int handle = -1;
    ASSERT_TRUE(project->LinkDtm(layer, &handle));
    using Collect = BOOL (CTMDtm::*)(sQuickProfile&);
    // Three ways of collecting the same profile, so one table of expected vertices serves them
    // all.
    const std::pair<const char*, Collect> ways[] = {{"QuickProfile", &CTMDtm::QuickProfile},
                                                    {"QuickProfileSelected", &CTMDtm::QuickProfileSelected},
                                                    {"QuickProfileLines", &CTMDtm::QuickProfileLines}};
    for (const auto& [name, collect] : ways)
        for (size_t i = 0; i < std::size(sections); ++i)
        {
            SCOPED_TRACE(testing::Message() << name << " section " << i);
            // The dummy vertex must be gone afterwards: a successful collection replaces the array
            // instead of adding to it.
            sQuickProfile profile{sections[i][0], sections[i][1], sections[i][2], sections[i][3], {{7, 7, 7, 7}}};
            ASSERT_TRUE((project->Dtm().*collect)(profile));
            const auto got = Vertices(profile);
            ASSERT_EQ(got.size(), expected[i].size());
            for (size_t k = 0; k < got.size(); ++k)
            {
                EXPECT_NEAR(got[k][0], expected[i][k][0], 1e-8) << k;
                EXPECT_NEAR(got[k][1], expected[i][k][1], 1e-9) << k;
                EXPECT_EQ(profile.points[k].index, static_cast<int>(k) + 1);
            }
            // The profile polylines went; the project's own stayed.
            EXPECT_EQ(CountPolylines(*project), 1);
        }
}

TEST_F(Dtm, AProfileAcrossAPlaneHasItsSlopeAndBreaksAtGaps)
{
    // The 13 m link limit keeps two groups of triangles (dtm_reference.py):
    // the section along northing 10 crosses both, with a gap between.
    StoreReference([](double x, double y) { return 2.5 * x - 0.75 * y + 100; });
    project->SetLinkSettings(0, 13, FALSE);
    int handle = -1;
    ASSERT_TRUE(project->LinkDtm(layer, &handle));
    const std::vector<sQuickProfile> list = project->Dtm().QuickProfileList(-5, 10, 40, 10);
    ASSERT_EQ(list.size(), 2u);
    double lastEnd = -1;
    for (const sQuickProfile& p : list)
    {
        ASSERT_GE(p.points.size(), 2u);
        // Each stretch carries the ends of the whole section, not its own, and its distances also
        // count from the section's start.
        EXPECT_EQ(p.startEasting, -5);
        EXPECT_EQ(p.endEasting, 40);
        for (const sProfileAttr& v : p.points)
            EXPECT_NEAR(v.y, 2.5 * (v.x - 5) - 7.5 + 100, 1e-9) << v.x; // distance x - 5 is the easting
        EXPECT_GT(p.points.front().x, lastEnd);                         // a gap, not a join
        lastEnd = p.points.back().x;
    }
    EXPECT_EQ(CountPolylines(*project), 0);
    // Collected into one array, both stretches come along.
    sQuickProfile both{-5, 10, 40, 10, {}};
    ASSERT_TRUE(project->Dtm().QuickProfile(both));
    EXPECT_EQ(both.points.size(), list[0].points.size() + list[1].points.size());
}

TEST_F(Dtm, ProfilesThatMeetNoDtmLeaveTheArrayAlone)
{
    // A recognisable vertex that has to survive every call below, whether the call returns true or
    // false.
    const sProfileAttr kept{9, 1, 2.0, 3.0};
    sQuickProfile outside{100, 100, 200, 100, {kept}};
    // No DTM linked at all: the engine fails.
    EXPECT_FALSE(project->Dtm().QuickProfile(outside));
    EXPECT_NE(project->m_nStatus, 0);
    StoreReference(Paraboloid);
    int handle = -1;
    ASSERT_TRUE(project->LinkDtm(layer, &handle));
    // A section outside the DTM: no profile lines.
    EXPECT_TRUE(project->Dtm().QuickProfile(outside));
    EXPECT_TRUE(project->Dtm().QuickProfileSelected(outside));
    // With nothing to collect this one returns false, while the two calls above return true.
    EXPECT_FALSE(project->Dtm().QuickProfileLines(outside));
    EXPECT_TRUE(project->Dtm().QuickProfileList(100, 100, 200, 100).empty());
    ASSERT_EQ(outside.points.size(), 1u);
    EXPECT_EQ(outside.points[0].record, 9);
    EXPECT_FALSE(project->Dtm().AppendPlineToProfile(99999, outside, TRUE));
    EXPECT_EQ(outside.points.size(), 1u);
}

TEST_F(Dtm, EdgePointsAreThoseOnTheOutlineOfTheLinkedModel)
{
    // dtm_reference.py: vertices of edges that only one kept triangle uses.
    const struct
    {
        double distance;
        std::set<int> edge;
        std::set<int> outside; // in no kept triangle
    } cases[] = {{0, {0, 2, 3, 7, 8, 11}, {}}, {13, {0, 1, 3, 4, 5, 6, 7, 8, 9}, {2, 10, 11}}};
    StoreReference(Paraboloid);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        project->SetLinkSettings(0, c.distance, FALSE);
        int handle = -1;
        ASSERT_TRUE(project->LinkDtm(layer, &handle));
        for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
        {
            // Neither 0 nor 1, so an answer that was never written would fail the comparison.
            int onEdge = -1;
            const BOOL known = project->Dtm().GetDtmEdge(layer, numbers[static_cast<size_t>(i)], &onEdge);
            // A point in no kept triangle gives false, which differs from a known point inside the
            // model, where the call succeeds with 0.
            EXPECT_EQ(known, !c.outside.contains(i)) << i;
            if (known)
            {
                EXPECT_EQ(onEdge, c.edge.contains(i) ? 1 : 0) << i;
            }
        }
    }
    EXPECT_FALSE(project->Dtm().GetDtmEdge(layer, 999999));
}

} // namespace
