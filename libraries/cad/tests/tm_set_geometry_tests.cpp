// Set geometry of line-database projects: radius points and radii, KPs and
// their scaling, reversing, parallel copies and small sections. Expected
// values are worked by hand from the plane geometry of each case (noted by
// the cases).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/TMSurveyLines.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::tm;

namespace
{

// Answers each request with the default button for its style, so code that raises a message box
// carries on without waiting for a person.
class SilentBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& request) override { return Rux::DefaultMessageBoxAnswer(request.style); }
};

// One vertex of a set as the cases write it: position in metres, KP in km, and the radius of the
// arc that starts here. A positive radius turns right, a negative one left, and 0 starts a
// straight.
struct Vertex
{
    double e, n, kp, radius;
};

// Gives each test an open, empty project in a directory of its own. Tests build sets with Set, run
// a geometry operation, then read the stored members back with Members, so what they check is the
// project's content and not just the return values.
class SetGeometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number and the test name together keep test processes that run at the same
        // time out of each other's directories.
        m_dir = fs::temp_directory_path() / ("tm_set_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers get reused, so a directory left by an aborted run could still be there.
        // Old files would otherwise turn up in the new project.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "install");
        // The definitions file has to be in place, and RUX_INSTALL_DIR set to its directory,
        // before the project is constructed. The check of m_bAttribDefs below stops the test if
        // the definitions were not loaded.
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", m_dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
        // Installed ahead of the project, so that a message raised while it opens is already
        // answered.
        Rux::SetMessageBoxService(std::make_shared<SilentBoxes>());
        project = std::make_unique<CTMProjectFile>(Path("Set.pro").c_str(), TRUE, FALSE, TRUE);
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // cleanup happens here too.
        ASSERT_EQ(project->m_nStatus, 0);
        ASSERT_TRUE(project->m_bAttribDefs);
    }
    void TearDown() override
    {
        // The project goes first, while the message service, the environment variable and the
        // directory it was opened with still exist.
        project.reset();
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        fs::remove_all(m_dir);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Creates a set from the vertices, all at height 0, and returns its record number. NewSet
    // takes coordinates only, so KPs and radii are written in a second pass. No radius points are
    // made here: a test with arcs calls UpdateRadiusPoints afterwards.
    int Set(const char* name, const std::vector<Vertex>& v)
    {
        std::vector<double> x, y, z(v.size(), 0.0);
        for (const Vertex& p : v)
            x.push_back(p.e), y.push_back(p.n);
        const int set = project->NewSet(x.data(), y.data(), z.data(), static_cast<int>(v.size()), name, -1, -1);
        EXPECT_GT(set, 0);
        // EXPECT_GT does not end the function, so the loop has its own guard against a failed
        // NewSet. Member numbers start at 1, hence i + 1.
        for (int i = 0; set > 0 && i < static_cast<int>(v.size()); ++i)
        {
            sTMPoint point{};
            // The point is read, changed and written back, so the fields that NewSet filled in
            // keep their values.
            EXPECT_TRUE(project->GetSetPoint(set, point, i + 1));
            point.attr.kp = v[static_cast<size_t>(i)].kp;
            point.attr.radius1 = v[static_cast<size_t>(i)].radius;
            EXPECT_TRUE(project->PutSetPoint(set, point, i + 1));
        }
        return set;
    }
    // Every member: position, KP, radius and whether it is a radius point.
    std::vector<sTMPoint> Members(int set)
    {
        // Member k lands at index k - 1. Radius points count as members and sit between the ends
        // of their arc, so after an arc the vertex indexes move up by one: the arc's end is m[2],
        // not m[1].
        std::vector<sTMPoint> out;
        const int n = project->GetPointCount(set);
        for (int k = 1; k <= n; ++k)
        {
            sTMPoint p{};
            EXPECT_TRUE(project->GetSetPoint(set, p, k));
            out.push_back(p);
        }
        return out;
    }

    fs::path m_dir;
    std::unique_ptr<CTMProjectFile> project;
};

TEST_F(SetGeometry, RadiusPointsFromRadiiAndBack)
{
    // Chord A-B of 50 eastwards: the centre lies 100 from both ends, on the
    // right (south) for +100 and on the left for -100, at northing
    // -/+ sqrt(100^2 - 25^2) = 96.824584. A chord of 250 does not fit 100.
    const struct
    {
        double chordEnd, radius;
        int radiusPoints;
        double centreN;
    } cases[] = {{50, 100, 1, -96.824584}, {50, -100, 1, 96.824584}, {250, 100, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        // The third vertex adds a straight after the arc, so the case also shows that just the
        // section with a radius gets a centre.
        const int set = Set("Arc", {{0, 0, 0, c.radius}, {c.chordEnd, 0, 0, 0}, {c.chordEnd + 50, 0, 0, 0}});
        ASSERT_TRUE(project->UpdateRadiusPoints(set));
        EXPECT_EQ(project->SetGeometry().GetRadiusPointCount(set), c.radiusPoints);
        const std::vector<sTMPoint> m = Members(set);
        ASSERT_EQ(m.size(), 3u + c.radiusPoints);
        if (c.radiusPoints == 0)
            continue;
        EXPECT_EQ(m[1].radiusPoint, 1);
        EXPECT_NEAR(m[1].easting, 25.0, 1e-6);
        EXPECT_NEAR(m[1].northing, c.centreN, 1e-6);
        // A radius point is told apart by its negative number in the set's member list.
        EXPECT_LT(project->GetSetPointNumber(set, 2), 0);

        // Radii from the radius points give the radius again; moving the
        // centre changes it.
        ASSERT_TRUE(project->SetGeometry().ClearRadii(set));
        // The radii were cleared just before, so the value found now can only have been derived
        // from the radius point.
        ASSERT_TRUE(project->SetGeometry().RecomputeRadii(set));
        EXPECT_NEAR(Members(set)[0].attr.radius1, c.radius, 1e-6);
        // MovePoint takes shifts, not a new position. Pushing the centre a further 3.175416 from
        // the chord puts it 96.824584 + 3.175416 = 100 away, and with half the chord being 25 the
        // radius becomes hypot(25, 100) = 103.077641.
        EXPECT_TRUE(project->SetGeometry().MovePoint(m[1].record, 0.0, c.centreN > 0 ? 3.175416 : -3.175416));
        ASSERT_TRUE(project->SetGeometry().RecomputeRadii(set));
        EXPECT_NEAR(std::fabs(Members(set)[0].attr.radius1), std::hypot(25.0, 100.0), 1e-6);

        ASSERT_TRUE(project->RemoveRadiusPoints(set));
        EXPECT_EQ(project->GetPointCount(set), 3);
        EXPECT_EQ(project->SetGeometry().GetRadiusPointCount(set), 0);
    }
}

TEST_F(SetGeometry, OpeningRebuildsRadiiFromMovedRadiusPoints)
{
    const int set = Set("Arc", {{0, 0, 0, 100}, {50, 0, 0, 0}});
    ASSERT_TRUE(project->UpdateRadiusPoints(set));
    // The centre starts at northing -96.824584, so the shift that takes it to -60 is -60 +
    // 96.824584 = 36.824584.
    const sTMPoint centre = Members(set)[1];
    // Put the centre 60 south of the chord's middle: radius hypot(25, 60) = 65.
    ASSERT_TRUE(project->SetGeometry().MovePoint(centre.record, 0.0, -60.0 - centre.northing));
    // The test does not call RecomputeRadii before saving or after reopening, so the 65 it expects
    // at the end has to come without its help.
    ASSERT_TRUE(project->SaveProject(nullptr, 0, FALSE));
    // The first project is destroyed before its file is opened again, so two objects never hold
    // Set.pro at once. The set keeps its record number across the reopening.
    project.reset();
    project = std::make_unique<CTMProjectFile>(Path("Set.pro").c_str(), TRUE, FALSE, TRUE);
    ASSERT_EQ(project->m_nStatus, 0);
    EXPECT_NEAR(Members(set)[0].attr.radius1, 65.0, 1e-9);
}

TEST_F(SetGeometry, KpsFromDistancesAndScaledRanges)
{
    // Straight 0-600-1000 m east; the arc case has a chord of 100 with radius
    // 100: arc length 200 asin(0.5) = 104.719755 m.
    const int straight = Set("S", {{0, 0, 9, 0}, {600, 0, 9, 0}, {1000, 0, 9, 0}});
    // The first KP is given in km and distances are added to it: 0.5 + 600 / 1000 = 1.1 and 0.5 +
    // 1000 / 1000 = 1.5. The 9s set above are overwritten. A range of -1, -1 covers the whole set.
    ASSERT_TRUE(project->SetGeometry().RecomputeKp(straight, 0.5, -1, -1, FALSE));
    std::vector<sTMPoint> m = Members(straight);
    EXPECT_DOUBLE_EQ(m[0].attr.kp, 0.5);
    EXPECT_DOUBLE_EQ(m[1].attr.kp, 1.1);
    EXPECT_DOUBLE_EQ(m[2].attr.kp, 1.5);
    EXPECT_DOUBLE_EQ(project->SetGeometry().GetKpScaleFactor(straight), 1.0);
    EXPECT_EQ(project->SetGeometry().GetKpDirection(straight), 1);
    // A range from member 2 to member 2 holds no section to measure, so the call refuses it.
    EXPECT_FALSE(project->SetGeometry().RecomputeKp(straight, 0.0, 2, 2, FALSE));

    // First KP 2.0 and last 1.0 over 1000 m: factor -1.
    ASSERT_TRUE(project->ScaleKpRange(straight, 2.0, 1.0, -1, -1, FALSE));
    // The factor is the KP span over the length in km, (1.0 - 2.0) / 1.0 = -1, which puts the
    // middle KP at 2.0 - 0.6 = 1.4.
    m = Members(straight);
    EXPECT_NEAR(m[0].attr.kp, 2.0, 1e-12);
    EXPECT_NEAR(m[1].attr.kp, 1.4, 1e-12);
    EXPECT_NEAR(m[2].attr.kp, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(project->SetGeometry().GetKpScaleFactor(straight), -1.0);
    EXPECT_EQ(project->SetGeometry().GetKpDirection(straight), -1);
    // 0 to 2 km over 1 km: factor 2; applying the stored factor again keeps it.
    ASSERT_TRUE(project->ScaleKpRange(straight, 0.0, 2.0, -1, -1, FALSE));
    // 600 m at factor 2 gives 0 + 2 * 0.6 = 1.2.
    EXPECT_NEAR(Members(straight)[1].attr.kp, 1.2, 1e-12);
    ASSERT_TRUE(project->SetGeometry().ApplyKpScale(straight, 0.0));
    EXPECT_NEAR(Members(straight)[1].attr.kp, 1.2, 1e-12);
    EXPECT_TRUE(CTMSetGeometry::IsKpScaled(project->SetGeometry().GetKpScaleFactor(straight)));

    // By distance the middle KP would be 10.6, so finding 10.7 shows that SetKps stores the values
    // as given.
    const double values[] = {10.0, 10.7, 11.0};
    ASSERT_TRUE(project->SetGeometry().SetKps(straight, values, 3, -1, -1));
    m = Members(straight);
    EXPECT_DOUBLE_EQ(m[1].attr.kp, 10.7);
    EXPECT_DOUBLE_EQ(m[2].attr.kp, 11.0);

    const int arc = Set("A", {{0, 0, 0, 100}, {100, 0, 0, 0}, {200, 0, 0, 0}});
    ASSERT_TRUE(project->UpdateRadiusPoints(arc));
    ASSERT_TRUE(project->SetGeometry().RecomputeKp(arc, 0.0, -1, -1, FALSE));
    m = Members(arc);
    ASSERT_EQ(m.size(), 4u);
    // Index 2 is the arc's end, because the radius point takes index 1. Measured along the chord
    // the KP would be 0.1, so this value shows that the arc's length is used. The last KP adds the
    // 100 m straight.
    EXPECT_NEAR(m[2].attr.kp, 0.104719755, 1e-9);
    EXPECT_NEAR(m[3].attr.kp, 0.204719755, 1e-9);
}

TEST_F(SetGeometry, KpScaleRatiosAndScaledFactors)
{
    // The ratio is the first value over the second, with its sign. It is 0 when either value is 0,
    // so there is no division by zero, and 1 / 1.000001 comes out as exactly 1: a ratio that close
    // to 1 is snapped to it.
    const struct
    {
        double a, b, ratio;
    } ratios[] = {{0, 5, 0}, {5, 0, 0}, {2, 1, 2}, {1, 1.000001, 1}, {-1, 1, -1}, {-3, 1, -3}};
    for (const auto& r : ratios)
        EXPECT_DOUBLE_EQ(CTMSetGeometry::GetKpScaleRatio(r.a, r.b), r.ratio) << r.a << " " << r.b;
    // A factor of 0 counts as not scaled, and so does one very near -1: the sign alone, which just
    // means falling KPs, is no scaling. A deviation of 0.0000005 is tolerated, one of 0.001 is
    // not.
    EXPECT_FALSE(CTMSetGeometry::IsKpScaled(0.0));
    EXPECT_FALSE(CTMSetGeometry::IsKpScaled(-1.0000005));
    EXPECT_TRUE(CTMSetGeometry::IsKpScaled(1.001));
}

TEST_F(SetGeometry, ReverseMovesRadiiToTheNewArcStartsNegated)
{
    // A right-hand arc A->B (radius +100) then a straight to C. Reversed:
    // C, B, A with the arc now starting at B and turning left.
    const int set = Set("R", {{0, 0, 0.0, 100}, {50, 0, 0.05, 0}, {150, 0, 0.15, 0}});
    ASSERT_TRUE(project->UpdateRadiusPoints(set));
    ASSERT_TRUE(project->SetGeometry().ReverseSet(set, FALSE));
    // The order is now C, B, centre, A. A radius belongs to the vertex where its arc starts, so it
    // has moved from A to B, and its sign has changed because the same curve is now travelled the
    // other way.
    std::vector<sTMPoint> m = Members(set);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_DOUBLE_EQ(m[0].easting, 150);
    EXPECT_DOUBLE_EQ(m[0].attr.radius1, 0.0);
    EXPECT_DOUBLE_EQ(m[1].easting, 50);
    EXPECT_DOUBLE_EQ(m[1].attr.radius1, -100.0);
    EXPECT_EQ(m[2].radiusPoint, 1);
    EXPECT_DOUBLE_EQ(m[3].easting, 0);
    // KPs rise again from the new start.
    EXPECT_DOUBLE_EQ(m[0].attr.kp, 0.0);
    EXPECT_DOUBLE_EQ(m[1].attr.kp, 0.05);
    EXPECT_DOUBLE_EQ(m[3].attr.kp, 0.15);
    // The radius points agree with the new radii.
    ASSERT_TRUE(project->SetGeometry().RecomputeRadii(set));
    EXPECT_NEAR(Members(set)[1].attr.radius1, -100.0, 1e-6);
    // With the scale negated the KPs stay with their points.
    ASSERT_TRUE(project->SetGeometry().ReverseSet(set, TRUE));
    // A is first again but keeps the 0.15 it was given by the first reversal, so the KPs now fall
    // along the set. The radius has moved back to A and is positive once more.
    m = Members(set);
    EXPECT_DOUBLE_EQ(m[0].easting, 0);
    EXPECT_DOUBLE_EQ(m[0].attr.kp, 0.15);
    EXPECT_NEAR(m[0].attr.radius1, 100.0, 1e-6);
}

// The copy's vertices and arc midpoints against the parallel worked by hand.
TEST_F(SetGeometry, OffsetRouteOfLinesAndArcsKeepsArcsAndJoinsCorners)
{
    // North 100 m, a right-hand quarter arc of radius 50 about (50, 100) to
    // (50, 150), then east to (150, 150), a corner, and north to (150, 250).
    const std::vector<Vertex> route = {
        {0, 0, 0.0, 0}, {0, 100, 0.1, 50}, {50, 150, 0.2, 0}, {150, 150, 0.3, 0}, {150, 250, 0.4, 0}};
    // A positive offset goes to the right of the direction of travel. The arc turns right, so its
    // new radius is 50 - offset: 40 for 10, and 60 for -10.
    const struct
    {
        double offset;
        std::vector<std::pair<double, double>> vertices; // the non-radius members
        double arcRadius;
        // The prefix, the source's name and the offset in brackets; an offset of 0 is written as
        // COPY.
        const char* name;
    } cases[] = {
        // Right: the arc tightens to 40; the left-hand corner's lines (south
        // of the eastward one, east of the northward one) meet at (160, 140).
        {10, {{10, 0}, {10, 100}, {50, 140}, {160, 140}, {160, 250}}, 40, "W-Route (10)"},
        // Left: the arc widens to 60 and still turns right; the corner at (140, 160).
        {-10, {{-10, 0}, {-10, 100}, {50, 160}, {140, 160}, {140, 250}}, 60, "W-Route (-10)"},
        {0, {{0, 0}, {0, 100}, {50, 150}, {150, 150}, {150, 250}}, 50, "W-Route (COPY)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        // A new source set for each case, so no case starts from what an earlier one did.
        const int set = Set("Route", route);
        ASSERT_TRUE(project->UpdateRadiusPoints(set));
        const int copy = project->OffsetSet(set, c.offset, "W-", -1, -1);
        ASSERT_GT(copy, 0);
        EXPECT_EQ(project->GetRecordName(copy), c.name);
        const std::vector<sTMPoint> m = Members(copy);
        std::vector<sTMPoint> plain;
        // Points into m, which is not changed after this and lives until the end of the case.
        const sTMPoint* centre = nullptr;
        for (const sTMPoint& p : m)
            if (p.radiusPoint)
                centre = &p;
            else
                plain.push_back(p);
        ASSERT_EQ(plain.size(), c.vertices.size());
        for (size_t i = 0; i < plain.size(); ++i)
        {
            EXPECT_NEAR(plain[i].easting, c.vertices[i].first, 1e-3) << i;
            EXPECT_NEAR(plain[i].northing, c.vertices[i].second, 1e-3) << i;
            // The KPs are taken over from the source and not measured again, although the copy's
            // arc and its lines at the corner differ in length.
            EXPECT_DOUBLE_EQ(plain[i].attr.kp, route[i].kp) << i;
        }
        EXPECT_NEAR(plain[1].attr.radius1, c.arcRadius, 1e-3);
        ASSERT_NE(centre, nullptr);
        // A parallel arc shares its centre with the original; only the radius changes.
        EXPECT_NEAR(centre->easting, 50, 1e-3);
        EXPECT_NEAR(centre->northing, 100, 1e-3);
        // The arc's midpoint lies at the new radius from the centre at 45°.
        sTMSegment arc{};
        // Segments are counted between vertices and the radius point does not add one: 1 is the
        // first straight, 2 the arc.
        ASSERT_TRUE(project->GetSetSegment(copy, arc, 2));
        const double r = std::fabs(c.arcRadius);
        // The arc runs from west of the centre to north of it, so its middle lies to the
        // north-west. For radius 40 that is 50 - 28.284 = 21.716 and 100 + 28.284 = 128.284.
        const double me = 50 - r * std::cos(M_PI / 4), mn = 100 + r * std::sin(M_PI / 4);
        EXPECT_NEAR(std::hypot(me - centre->easting, mn - centre->northing), r, 1e-3);
        EXPECT_NEAR(arc.radius, c.arcRadius, 1e-3);
    }
    // The offset is written without decimals, so 25.4 appears as 25.
    EXPECT_EQ(project->GetRecordName(project->OffsetSet(Set("R", route), 25.4, "", -1, -1)), "R (25)");
}

TEST_F(SetGeometry, OffsetThatSwallowsAnArcOrANonSetMakesNothing)
{
    const int set = Set("Route", {{0, 0, 0, 0}, {0, 100, 0.1, 50}, {50, 150, 0.2, 0}});
    ASSERT_TRUE(project->UpdateRadiusPoints(set));
    // Counted after the radius points were made, so that a difference later on could only come
    // from the refused copies.
    int records = project->GetObjectCount();
    // To the right the radius would become 50 - 50 = 0, and with 80 it would be -30. No arc is
    // left in either case, so the call returns 0 and leaves no records behind.
    EXPECT_EQ(project->OffsetSet(set, 50.0, "", -1, -1), 0);
    EXPECT_EQ(project->OffsetSet(set, 80.0, "", -1, -1), 0);
    EXPECT_EQ(project->GetObjectCount(), records);
    // To the left the arc widens to 50 + 80 = 130, so a large offset is accepted on this side.
    // This call adds records, so the count is compared before it.
    EXPECT_GT(project->OffsetSet(set, -80.0, "", -1, -1), 0);
    // A member's own record is a point and not a set, so there is nothing to copy.
    EXPECT_EQ(project->OffsetSet(Members(set)[0].record, 5.0, "", -1, -1), 0);
}

TEST_F(SetGeometry, OffsetCopyIsTrimmedToTheRange)
{
    const int set = Set("L", {{0, 0, 0, 0}, {0, 10, 0.01, 0}, {0, 20, 0.02, 0}, {0, 30, 0.03, 0}});
    // The range counts members from 1 and includes both ends: 2 to 3 are the vertices at northing
    // 10 and 20. The line runs north, so 5 to its right means easting 5.
    const int copy = project->OffsetSet(set, 5.0, "", 2, 3);
    ASSERT_GT(copy, 0);
    const std::vector<sTMPoint> m = Members(copy);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_DOUBLE_EQ(m[0].northing, 10);
    EXPECT_DOUBLE_EQ(m[1].northing, 20);
    EXPECT_DOUBLE_EQ(m[0].easting, 5);
}

TEST_F(SetGeometry, ClosingDropsAnEndOnTheStartAndReusesTheFirstPoint)
{
    const int open = Set("O", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0.005, 0, 0, 0}});
    // A gap of 5 mm is too wide for IsSetClosed, yet CloseSet treats such an end as lying on the
    // start.
    EXPECT_FALSE(project->SetGeometry().IsSetClosed(open, FALSE));
    ASSERT_TRUE(project->CloseSet(open));
    // The end near the start is dropped and the first point is added again: 4 - 1 + 1 = 4 members.
    EXPECT_EQ(project->GetPointCount(open), 4);
    // The last member is the first point itself, not a copy of it, so both ends have the same
    // point number.
    EXPECT_EQ(project->GetSetPointNumber(open, 4), project->GetSetPointNumber(open, 1));
    // Ends on the same place but on two points: closed, though not by its ends.
    const int twice = Set("T", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_TRUE(project->SetGeometry().IsSetClosed(twice, FALSE));
    EXPECT_FALSE(project->SetGeometry().IsSetClosed(twice, TRUE));
}

TEST_F(SetGeometry, SmallSectionsAreRemovedButNotAtTheEnd)
{
    // In the second case the vertex at 10, where the short section starts, is removed. In the
    // first, 0.5 goes and 0.8 stays, though it is still under 1.0 from the start. The last case
    // ends with the short section and loses nothing.
    const struct
    {
        std::vector<double> along, kept;
    } cases[] = {{{0, 0.5, 0.8, 10}, {0, 0.8, 10}}, {{0, 10, 10.5, 20}, {0, 10.5, 20}}, {{0, 10, 10.5}, {0, 10, 10.5}}};
    for (const auto& c : cases)
    {
        std::vector<Vertex> v;
        for (double a : c.along)
            v.push_back({a, 0, 0, 0});
        const int set = Set("S", v);
        // The result is 1 in the last case as well, where no vertex goes, so it reports success
        // and is not the number of vertices removed.
        EXPECT_EQ(project->RemoveSmallSections(set, 1.0, -1, -1), 1);
        std::vector<double> kept;
        for (const sTMPoint& p : Members(set))
            kept.push_back(p.easting);
        EXPECT_EQ(kept, c.kept);
    }
}

} // namespace

namespace
{
// Makes a line of the given type from section records. The cases use type 2 for a route of several
// sections; 1 is a single line and 0 a point.
CSurveyLine Line(int type, const std::vector<sSectionRecord>& records, const std::string& name = "Planned")
{
    sLineInfo info;
    info.fileName = "/data/Plan.pro";
    info.lineName = name;
    info.lineType = type;
    info.colour = 12;
    CSurveyLine line(info);
    line.SetSections(&records);
    return line;
}

// Section KPs are in metres, while set members hold km, so the conversions between the two scale
// by 1000. The heights are fixed and differ at the two ends.
sSectionRecord Section(double e0, double n0, double e1, double n1, double kp0, double kp1, double radius = 0,
                       double v1 = 0, double v2 = 0)
{
    sSectionRecord r;
    r.startEasting = e0, r.startNorthing = n0, r.startHeight = 1.5;
    r.endEasting = e1, r.endNorthing = n1, r.endHeight = 2.5;
    r.startKP = kp0, r.endKP = kp1, r.radius = radius, r.value1 = v1, r.value2 = v2;
    return r;
}

// Copies the sections out in their order as plain records, so that two lines can be compared field
// by field.
std::vector<sSectionRecord> RecordsOf(const CSurveyLine& line)
{
    std::vector<sSectionRecord> out;
    for (const CSection& s : line.GetSections())
    {
        sSectionRecord r;
        s.GetRecord(r);
        out.push_back(r);
    }
    return out;
}
} // namespace

TEST_F(SetGeometry, RouteThroughASetAndBackKeepsSectionsKpsRadiiAndValues)
{
    // North 100 m, a right-hand arc of radius 80 to (50, 150), east 100 m.
    const CSurveyLine route =
        Line(2,
             {Section(0, 0, 0, 100, 0, 100, 0, 1, 2), Section(0, 100, 50, 150, 100, 180, 80, 3, 4),
              Section(50, 150, 150, 150, 180, 280, 0, 5, 6)},
             std::string(100, 'N'));
    // Three sections make four vertices. A section's radius and values go to the member where it
    // starts, which is what the checks on member 2 rely on.
    const int set = WriteSurveyLineRecord(route, *project);
    ASSERT_GT(set, 0);
    // The 100-character name is cut to 80 when stored.
    EXPECT_EQ(project->GetRecordName(set), std::string(80, 'N'));
    EXPECT_EQ(project->SetGeometry().GetRadiusPointCount(set), 1);
    sTMRecInfo info{};
    ASSERT_TRUE(project->GetRecInfo(set, info));
    EXPECT_EQ(info.colour, 12);
    // Member 2 carries the second section's start values.
    sTMPoint second{};
    ASSERT_TRUE(project->GetSetPoint(set, second, 2));
    // The second section starts at 100 m, stored as 0.1 km.
    EXPECT_DOUBLE_EQ(second.attr.kp, 0.1);
    EXPECT_DOUBLE_EQ(second.attr.radius1, 80);
    EXPECT_DOUBLE_EQ(second.attr.attr1, 3);

    CSurveyLine back;
    ASSERT_TRUE(ReadSurveyLineRecord(*project, set, back));
    EXPECT_EQ(back.GetLineType(), 2);
    EXPECT_EQ(back.GetRecordNumber(), set);
    const std::vector<sSectionRecord> a = RecordsOf(route), b = RecordsOf(back);
    ASSERT_EQ(a.size(), b.size());
    // Positions, KPs and radii are compared with a small tolerance, since the KPs go to km and
    // back. The two values are passed through unconverted and have to match.
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR(b[i].startEasting, a[i].startEasting, 1e-9);
        EXPECT_NEAR(b[i].endNorthing, a[i].endNorthing, 1e-9);
        EXPECT_NEAR(b[i].startKP, a[i].startKP, 1e-9);
        EXPECT_NEAR(b[i].endKP, a[i].endKP, 1e-9);
        EXPECT_NEAR(b[i].radius, a[i].radius, 1e-9);
        EXPECT_DOUBLE_EQ(b[i].value1, a[i].value1);
        EXPECT_DOUBLE_EQ(b[i].value2, a[i].value2);
    }

    // An update of the same shape moves the geometry; another count refuses.
    std::vector<sSectionRecord> moved = a;
    for (sSectionRecord& r : moved)
        r.startEasting += 1, r.endEasting += 1;
    // Without its radius the middle section becomes a straight, so the update has to take the old
    // radius point away as well. The count of 0 below checks that.
    moved[1].radius = 0;
    ASSERT_TRUE(UpdateSurveyLineRecord(Line(2, moved), *project, set));
    ASSERT_TRUE(ReadSurveyLineRecord(*project, set, back));
    EXPECT_DOUBLE_EQ(RecordsOf(back)[2].endEasting, 151);
    EXPECT_EQ(project->SetGeometry().GetRadiusPointCount(set), 0);
    // Two sections do not fit a set that holds three. The set is read again after the refusal to
    // show that nothing was partly written: the last end is still at 151.
    const std::vector<sSectionRecord> two(moved.begin(), moved.begin() + 2);
    EXPECT_FALSE(UpdateSurveyLineRecord(Line(2, two), *project, set));
    ASSERT_TRUE(ReadSurveyLineRecord(*project, set, back));
    EXPECT_DOUBLE_EQ(RecordsOf(back)[2].endEasting, 151);
}

TEST_F(SetGeometry, PointLinesAndRecordsThatAreNoLines)
{
    CSurveyLine point;
    sLineInfo info;
    info.lineType = 0;
    info.lineName = "Buoy";
    point.Init(info);
    point.SetPoint(10, 20, 3, 7, 8, 5.0);
    // A line of type 0 is stored as a single point record and not as a set, so GetPoint reads it
    // directly. Its last argument, 5.0, ends up in radius1.
    const int record = WriteSurveyLineRecord(point, *project);
    ASSERT_GT(record, 0);
    sTMPoint stored{};
    ASSERT_TRUE(project->GetPoint(record, stored));
    EXPECT_DOUBLE_EQ(stored.attr.radius1, 5.0);
    EXPECT_DOUBLE_EQ(stored.attr.radius2, 0.0);
    CSurveyLine back;
    ASSERT_TRUE(ReadSurveyLineRecord(*project, record, back));
    EXPECT_EQ(back.GetLineType(), 0);
    EXPECT_DOUBLE_EQ(back.GetSection(0)->GetStartEasting(), 10);

    const double xy[4] = {0, 0, 10, 10};
    const int pline = project->NewPline(xy, 2, "P", -1);
    ASSERT_GT(pline, 0);
    // The line still held the buoy's section from the read before. A failed read empties it, so a
    // caller does not go on with old geometry.
    EXPECT_FALSE(ReadSurveyLineRecord(*project, pline, back));
    EXPECT_EQ(back.GetSectionCount(), 0);
}

TEST_F(SetGeometry, SegmentArraysKeepTheirValuesAndRefuseLosses)
{
    sTMSegment segments[2] = {};
    // The fields are filled by position: record, segment number, start and end with heights, start
    // and end KP in km, radius, and two values. Changing their order in sTMSegment would change
    // these cases without a compile error.
    segments[0] = {7, 1, 0, 0, 0, 0, 100, 0, 0.0, 0.1, 0, 1, 2};
    segments[1] = {7, 2, 0, 100, 0, 50, 100, 0, 0.1, 0.15, 0, 3, 4};
    CSurveyLine line;
    ASSERT_TRUE(SegmentsToSurveyLine(segments, 2, line));
    // Two segments make a route of type 2, while a single one, further down, makes a line of type
    // 1.
    EXPECT_EQ(line.GetLineType(), 2);
    // 0.15 km becomes 150 m in the line, and goes back to 0.15 on the return.
    EXPECT_DOUBLE_EQ(line.GetSection(1)->GetEndKP(), 150);
    sTMSegment again[2] = {segments[0], segments[1]};
    // Spoiled on purpose, so that the 4 found after the conversion must have been written from the
    // line.
    again[1].attr2 = -1;
    ASSERT_TRUE(SurveyLineToSegments(line, again, 2));
    EXPECT_EQ(again[1].record, 7);
    EXPECT_DOUBLE_EQ(again[1].attr2, 4);
    EXPECT_DOUBLE_EQ(again[1].endKP, 0.15);
    // The line has two sections. The array also has just two entries, so the call must refuse the
    // count before it touches a third.
    EXPECT_FALSE(SurveyLineToSegments(line, again, 3));

    ASSERT_TRUE(SegmentsToSurveyLine(segments, 1, line));
    EXPECT_EQ(line.GetLineType(), 1);
    // The second segment now starts and ends at the same place. A section without length is
    // refused, and the whole conversion fails with it.
    segments[1].endEasting = segments[1].startEasting;
    segments[1].endNorthing = segments[1].startNorthing;
    EXPECT_FALSE(SegmentsToSurveyLine(segments, 2, line));
}

TEST_F(SetGeometry, RecordListsOfPointsLinesAndRoutes)
{
    const struct
    {
        int kind;
        const char* empty;
    } kinds[] = {{0, " No Point found"}, {1, " No Line found"}, {2, " No Route found"}, {-1, " No Route found"}};
    for (const auto& k : kinds)
    {
        std::vector<CTMProjectFile::ListRow> rows;
        // Starts as TRUE, so finding it FALSE shows that the call has cleared it.
        BOOL enabled = TRUE;
        // The result counts the records found, not the rows: with nothing to list it is 0,
        // although one row carries the message.
        EXPECT_EQ(project->RecordLists().FillRecordComboBox(rows, k.kind, this, &enabled), 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, k.empty);
        EXPECT_FALSE(enabled);
        EXPECT_EQ(project->RecordLists().FillRecordListBox(rows, k.kind, this, &enabled), 0);
        EXPECT_EQ(rows[0].text, k.empty);
    }

    ASSERT_TRUE(project->NewPoint(1, 2, 0, "Buoy"));
    // The number of vertices decides the kind: two make a line, three or more a route.
    const int line = Set("L1", {{0, 0, 0, 0}, {10, 0, 0, 0}});
    const int route = Set("R1", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}});
    // The last vertex is a separate point on the first one's position. That is enough for the box
    // to count as closed, and it is listed among the routes too.
    const int closed = Set("Box", {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}});
    const int nameless = Set("", {{5, 5, 0, 0}, {6, 6, 0, 0}});
    std::vector<CString> names;
    std::vector<uint32_t> records;
    EXPECT_EQ(project->RecordLists().GetRecordNames(names, records, 0, nullptr), 1)
        << "set members are not listed as points";
    EXPECT_EQ(names[0], "Buoy");
    EXPECT_EQ(project->RecordLists().GetRecordNames(names, records, 1, nullptr), 1);
    EXPECT_EQ(records, (std::vector<uint32_t>{static_cast<uint32_t>(line)}));
    // A last argument that is not null adds the nameless set, under a name built from its layer
    // and record number. With nullptr it is left out.
    EXPECT_EQ(project->RecordLists().GetRecordNames(names, records, 1, this), 2);
    CString expected;
    expected.Format("noname (layer=SURVEYLINES) (rec=%4d)", nameless);
    EXPECT_EQ(names[1], expected);
    EXPECT_EQ(project->RecordLists().GetRecordNames(names, records, 2, nullptr), 2);
    EXPECT_EQ(records, (std::vector<uint32_t>{static_cast<uint32_t>(route), static_cast<uint32_t>(closed)}));
    // Kind -3 lists just the closed set, while -1 below takes lines and routes together: L1, R1
    // and Box.
    EXPECT_EQ(project->RecordLists().GetRecordNames(names, records, -3, nullptr), 1);
    EXPECT_EQ(names[0], "Box");
    EXPECT_EQ(project->RecordLists().GetRecordNames(names, records, -1, nullptr), 3);

    std::vector<CString> columns;
    std::vector<CTMProjectFile::ListCtrlRow> rows;
    EXPECT_EQ(project->RecordLists().FillRecordListCtrl(columns, rows, 2, TRUE, nullptr), 2);
    EXPECT_EQ(columns, (std::vector<CString>{"Route", "Layer"}));
    EXPECT_EQ(rows[0].layer, "SURVEYLINES");
    // Each row carries its record number, so a selected row leads back to the record without
    // looking up the name.
    EXPECT_EQ(rows[1].data, closed);
}

TEST_F(SetGeometry, LargeProjectFilesAskBeforeTheyAreTaken)
{
    // Keeps the text of each request and returns an answer the test can change. It begins with
    // Cancel, so the first question is declined.
    struct Counting : Rux::IMessageBoxService
    {
        int Show(const Rux::MessageBoxRequest& request) override
        {
            texts.push_back(request.text);
            return answer;
        }
        std::vector<std::string> texts;
        int answer = IDCANCEL;
    };
    auto boxes = std::make_shared<Counting>();
    // Takes the place of the service from SetUp. The test keeps its own shared pointer, so it can
    // read the texts and change the answer while the service is in use.
    Rux::SetMessageBoxService(boxes);
    const std::string path = Path("Big.pro");
    // resize_file needs an existing file, so an empty one is made first. Its size is then set
    // directly, without writing megabytes of content.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // 2621440 is 2.5 * 1024 * 1024 bytes. A file of exactly this size is taken without a question;
    // one more byte brings up the box.
    fs::resize_file(path, 2621440);
    EXPECT_TRUE(CTMProjectFile::CheckFileSize(path.c_str()));
    EXPECT_TRUE(boxes->texts.empty());
    fs::resize_file(path, 2621441);
    EXPECT_FALSE(CTMProjectFile::CheckFileSize(path.c_str()));
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_NE(boxes->texts[0].find("The filesize of the selected linedatabase file " + path), std::string::npos);
    boxes->answer = IDOK;
    EXPECT_TRUE(CTMProjectFile::CheckFileSize(path.c_str()));
    // A file that does not exist is accepted without a question, so the number of boxes stays at
    // 2.
    EXPECT_TRUE(CTMProjectFile::CheckFileSize(Path("missing.pro").c_str()));
    EXPECT_EQ(boxes->texts.size(), 2u);
}

namespace
{

// Distance from a point to a polyline.
double DistanceToPolyline(double e, double n, const std::vector<std::array<double, 2>>& line)
{
    // Stays infinite for a line of fewer than two points, which then fails the callers' upper
    // limits. Writing i + 1 < size keeps the unsigned size from wrapping round when the line is
    // empty.
    double best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const double ax = line[i][0], ay = line[i][1], bx = line[i + 1][0] - ax, by = line[i + 1][1] - ay;
        const double l2 = bx * bx + by * by;
        // The foot of the perpendicular as a fraction of the segment, held to its ends. From (13,
        // 4) to the segment (0, 0)-(10, 0) it is 1.3, held to 1, and the distance is hypot(3, 4) =
        // 5. A segment without length gives the distance to its start.
        const double t = l2 > 0 ? std::clamp(((e - ax) * bx + (n - ay) * by) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(e - ax - t * bx, n - ay - t * by));
    }
    return best;
}

// The route of the offset tests: north, a right-hand quarter arc of radius
// 50, east, a corner and north again (KPs in km).
const std::vector<Vertex> kRoute = {
    {0, 0, 0.0, 0}, {0, 100, 0.1, 50}, {50, 150, 0.2, 0}, {150, 150, 0.3, 0}, {150, 250, 0.4, 0}};

} // namespace

// Measures the distance to the reference line instead of pairing vertices, because the reference
// describes the arc by many short chords and the copy by its ends and a centre.
TEST_F(SetGeometry, OffsetRouteLiesOnShapelysParallelAtVerticesAndArcMidpoints)
{
    // libraries/cad/tm/tools/set_geometry_reference.py: shapely's mitred
    // parallel_offset of the same route, 10 m to either side.
    std::ifstream in(fs::path(RUX_TESTDATA_DIR) / "tm_offset_reference.txt");
    ASSERT_TRUE(in);
    std::string comment;
    std::getline(in, comment);
    double offset = 0;
    size_t count = 0;
    int cases = 0;
    // Each case is an offset and a point count, followed by that many coordinate pairs. The loop
    // ends when no further header can be read.
    while (in >> offset >> count)
    {
        SCOPED_TRACE(offset);
        std::vector<std::array<double, 2>> reference(count);
        for (auto& p : reference)
            in >> p[0] >> p[1];
        // Stops at a file cut off in the middle of a case, before unread points are used as a
        // reference.
        ASSERT_TRUE(in);
        ++cases;
        const int set = Set("Route", kRoute);
        ASSERT_TRUE(project->UpdateRadiusPoints(set));
        const int copy = project->OffsetSet(set, offset, "", -1, -1);
        ASSERT_GT(copy, 0);
        const std::vector<sTMPoint> m = Members(copy);
        int arcs = 0;
        for (size_t i = 0; i < m.size(); ++i)
        {
            if (!m[i].radiusPoint)
            {
                EXPECT_LT(DistanceToPolyline(m[i].easting, m[i].northing, reference), 1e-3) << "member " << i + 1;
                continue;
            }
            // The arc's midpoint: on the bisector of its ends seen from the
            // centre, at the radius.
            ASSERT_GT(i, 0u);
            ASSERT_LT(i + 1, m.size());
            const sTMPoint &a = m[i - 1], &c = m[i], &b = m[i + 1];
            const double r = std::hypot(a.easting - c.easting, a.northing - c.northing);
            // The vector from the centre to the middle of the chord, which f then stretches to the
            // radius. For offset 10 it is (-20, 20) with length 28.284, so f = 40 / 28.284 = 1.414
            // and the arc's midpoint is (21.716, 128.284).
            const double me = (a.easting + b.easting) / 2 - c.easting, mn = (a.northing + b.northing) / 2 - c.northing;
            const double f = r / std::hypot(me, mn);
            EXPECT_LT(DistanceToPolyline(c.easting + me * f, c.northing + mn * f, reference), 1e-3);
            ++arcs;
        }
        EXPECT_EQ(arcs, 1);
    }
    // Without this count an empty reference file would pass, since the loop would never run.
    EXPECT_EQ(cases, 2);
}

TEST_F(SetGeometry, LinesAtKpsCrossTheRouteWherePythonPlacesThem)
{
    // libraries/cad/tm/tools/set_geometry_reference.py: the route's
    // position and direction at the KP, the ends behind and ahead.
    const struct
    {
        double kp, behind, ahead;
        BOOL relative;
        double angle;
        int decimals;
        double e0, n0, e1, n1;
        // The KP in km, padded with zeros to at least eight characters. With 0 decimals 0.25
        // rounds to 0, and with 12 the number is longer than eight and gets no padding.
        const char* name;
    } cases[] = {
        {150, 20, 30, FALSE, 90, 3, -5.355339059, 135.355339059, 44.644660941, 135.355339059, "KP0000.150"},
        {50, 10, 40, TRUE, 0, 2, 0.0, 40.0, 0.0, 90.0, "KP00000.05"},
        {250, 5, 15, TRUE, 90, 0, 100.0, 155.0, 100.0, 135.0, "KP00000000"},
        {120, 25, 25, TRUE, -30, 40, 7.644966456, 90.997159700, -2.750618085, 139.904539737,
         "KP0.120000000000"}, // decimals held to 12
    };
    const int set = Set("Route", kRoute);
    ASSERT_TRUE(project->UpdateRadiusPoints(set));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kp);
        const int line =
            project->SetGeometry().CreateLineAtKp(set, c.kp, c.behind, c.ahead, "KP", c.relative, c.angle, c.decimals);
        ASSERT_GT(line, 0);
        EXPECT_EQ(project->GetRecordName(line), c.name);
        const std::vector<sTMPoint> m = Members(line);
        ASSERT_EQ(m.size(), 2u);
        EXPECT_NEAR(m[0].easting, c.e0, 1e-6);
        EXPECT_NEAR(m[0].northing, c.n0, 1e-6);
        EXPECT_NEAR(m[1].easting, c.e1, 1e-6);
        EXPECT_NEAR(m[1].northing, c.n1, 1e-6);
        // KP 0 where the line crosses the route.
        EXPECT_NEAR(m[0].attr.kp, -c.behind / 1000, 1e-12);
        EXPECT_NEAR(m[1].attr.kp, c.ahead / 1000, 1e-12);
    }
    // Beyond the last KP, on a set whose KPs do not run, and on no set: nothing.
    EXPECT_EQ(project->SetGeometry().CreateLineAtKp(set, 500, 10, 10, "KP", FALSE, 0, 3), 0);
    // 1000 m is the KP both vertices hold, so the value is not out of range. It is refused because
    // no single position belongs to it.
    EXPECT_EQ(project->SetGeometry().CreateLineAtKp(Set("Flat", {{0, 0, 1, 0}, {10, 0, 1, 0}}), 1000, 10, 10, "", FALSE,
                                                    0, 3),
              0);
    EXPECT_EQ(project->SetGeometry().CreateLineAtKp(99999, 0, 10, 10, "", FALSE, 0, 3), 0);
}

TEST_F(SetGeometry, RecordAreasAreShapelysAreasAndBoundaryLengths)
{
    // libraries/cad/tm/tools/set_geometry_reference.py (an open line is
    // closed back to its start; the arc counts with its circular segment).
    const struct
    {
        std::vector<Vertex> set;
        bool radiusPoints;
        double area, length;
    } cases[] = {
        {{{0, 0, 0, 0}, {0, 100, 0, 0}, {100, 100, 0, 0}, {100, 0, 0, 0}, {0, 0, 0, 0}}, false, 10000.0, 400.0},
        {{{0, 0, 0, 0}, {0, 100, 0, 0}, {100, 100, 0, 0}}, false, 5000.0, 341.421356},
        {kRoute, true, 3213.495360, 670.087411},
        {{{500000, 6000000, 0, 0},
          {500000, 6000100, 0, 0},
          {500100, 6000100, 0, 0},
          {500100, 6000000, 0, 0},
          {500000, 6000000, 0, 0}},
         false,
         10000.0,
         400.0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const int set = Set("Ring", cases[i].set);
        // Only the route has an arc, so the sets of straights are measured without this step.
        if (cases[i].radiusPoints)
        {
            ASSERT_TRUE(project->UpdateRadiusPoints(set));
        }
        double area = 0, length = 0;
        ASSERT_TRUE(project->SetGeometry().GetRecordArea(set, &area, &length));
        // shapely measures the arc as 4096 chords: within 1e-4 of the arc.
        EXPECT_NEAR(area, cases[i].area, 1e-3);
        EXPECT_NEAR(length, cases[i].length, 1e-4);
    }
    double area = 0, length = 0;
    EXPECT_FALSE(project->SetGeometry().GetRecordArea(99999, &area, &length));
}
