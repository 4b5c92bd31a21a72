/*
 * Checks how survey lines turn into CAD lines and back, and how an arc follows from two points and
 * a signed radius. A test describes its sections with section, survey_of makes the survey line,
 * the line constructor splits it into polylines and arcs, and back_to_survey with records_of gives
 * sections again for comparison. KP values travel along as vertex attributes under geom::kp_key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "libraries/cad/primitive.h"
#include "libraries/geometry/SurveyLine.h"

using namespace Rux::cad;
using std::numbers::pi;

namespace
{
CSurveyLine survey_of(const std::vector<sSectionRecord>& sections)
{
    CSurveyLine line;
    line.SetSections(&sections);
    return line;
}

// A radius of 0 means a straight section, a negative one a left turn and a positive one a right
// turn.
sSectionRecord section(double se, double sn, double ee, double en, double radius, double kp0, double kp1)
{
    sSectionRecord r;
    r.startEasting = se;
    r.startNorthing = sn;
    r.endEasting = ee;
    r.endNorthing = en;
    r.radius = radius;
    r.startKP = kp0;
    r.endKP = kp1;
    return r;
}

std::vector<sSectionRecord> records_of(const CSurveyLine& line)
{
    std::vector<sSectionRecord> out;
    for (int i = 0; i < line.GetSectionCount(); ++i)
    {
        sSectionRecord r;
        line.GetSectionRecord(i, r);
        out.push_back(r);
    }
    return out;
}

CSurveyLine back_to_survey(const line& l, bool closed)
{
    // One visitor takes all parts in order, because it chains their points into a single run; the
    // survey line is made after the last part.
    geom::surveyline_visitor v;
    for (const auto& part : l.parts)
        part.accept(v);
    return v.make_survey_line(closed);
}
} // namespace

TEST(CadGeometry, ArcFromTwoPointsAndASignedRadius)
{
    // Centres and azimuths worked out by hand on the drawing of each chord.
    struct Case
    {
        Rux::vertex3d<double, double> p1, p2;
        double r;
        double cx, cy, cz, start, end;
        bool ccw;
    };
    // Azimuths run clockwise from north, the y axis. In the first case the start lies south of the
    // centre (10, 10), so its azimuth is pi, and the end lies east, at pi / 2. In the fourth the
    // chord of 30 exceeds the diameter of 10, and the centre is put on the chord one radius from
    // the start, at (0, 5).
    const Case cases[] = {
        {{10, 0, 0}, {20, 10, 0}, -10, 10, 10, 0, pi, pi / 2, true}, // left turn
        {{10, 0, 0}, {20, 10, 0}, 10, 20, 0, 0, -pi / 2, 0, false},  // right turn
        {{0, 0, 2}, {0, 10, 4}, 5, 0, 5, 3, pi, 0, false},           // half circle, centre on the chord
        {{0, 0, 0}, {0, 30, 0}, 5, 0, 5, 0, pi, 0, false},           // chord longer than the diameter
        {{0, 0, 0}, {10, 0, 0}, -5, 5, 0, 0, -pi / 2, pi / 2, true}, // half circle eastwards
    };
    for (const Case& c : cases)
    {
        const geom::arc_3d a(c.p1, c.p2, c.r);
        EXPECT_NEAR(a.center.x, c.cx, 1e-9);
        EXPECT_NEAR(a.center.y, c.cy, 1e-9);
        EXPECT_NEAR(a.center.z, c.cz, 1e-12);
        // A centre a rounding error off the chord's line may turn an azimuth by a full circle.
        EXPECT_NEAR(std::remainder(a.start_angle - c.start, 2 * pi), 0, 1e-9);
        EXPECT_NEAR(std::remainder(a.end_angle - c.end, 2 * pi), 0, 1e-9);
        EXPECT_EQ(a.counter_clockwise, c.ccw);
        EXPECT_EQ(a.radius, std::fabs(c.r));
        EXPECT_EQ(a.start_point, c.p1);
        EXPECT_EQ(a.end_point, c.p2);
    }
    // The other way round, from azimuths to points: pi / 2 lies 2 east of the centre (1, 1), at
    // (3, 1), and pi lies 2 south, at (1, -1).
    const geom::arc flat(pi / 2, pi, 2, {1, 1}, false);
    EXPECT_NEAR(flat.start_point.x, 3, 1e-12);
    EXPECT_NEAR(flat.start_point.y, 1, 1e-12);
    EXPECT_NEAR(flat.end_point.x, 1, 1e-12);
    EXPECT_NEAR(flat.end_point.y, -1, 1e-12);
}

TEST(CadGeometry, StraightSurveyLineBecomesOnePolyline)
{
    const CSurveyLine survey = survey_of({section(0, 0, 10, 0, 0, 0, 10), section(10, 0, 10, 10, 0, 10, 20)});
    const line l(survey);
    ASSERT_EQ(l.parts.size(), 1u);
    const auto& run = dynamic_cast<const geom::line_3d&>(l.parts[0]);
    // The sections share (10, 0), so two sections give three vertices, not four.
    EXPECT_EQ(run.vertices.size(), 3u);
    EXPECT_EQ(run.double_attributes.at(geom::kp_key), (std::vector<double>{0, 10, 20}));

    const auto back = records_of(back_to_survey(l, false));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].startEasting, 10);
    EXPECT_EQ(back[1].endNorthing, 10);
    EXPECT_EQ(back[1].startKP, 10);
    EXPECT_EQ(back[1].endKP, 20);
}

TEST(CadGeometry, ArcSectionSplitsTheStraightRuns)
{
    // The bend is a quarter circle of radius 10, about 15.7 long, so its KP runs from 10 to 25.7.
    const CSurveyLine survey = survey_of({section(0, 0, 10, 0, 0, 0, 10), section(10, 0, 20, 10, -10, 10, 25.7),
                                          section(20, 10, 20, 20, 0, 25.7, 35.7)});
    const line l(survey);
    ASSERT_EQ(l.parts.size(), 3u);
    const auto& first = dynamic_cast<const geom::line_3d&>(l.parts[0]);
    // The run leaves out its end (10, 0), because the arc starts there and carries that point.
    EXPECT_EQ(first.vertices, (std::vector<point3>{{0, 0, 0}}));
    EXPECT_EQ(first.double_attributes.at(geom::kp_key), (std::vector<double>{0}));
    const auto& bend = dynamic_cast<const geom::arc_3d&>(l.parts[1]);
    EXPECT_TRUE(bend.counter_clockwise);
    EXPECT_NEAR(bend.center.x, 10, 1e-9);
    EXPECT_NEAR(bend.center.y, 10, 1e-9);
    EXPECT_EQ(bend.double_attributes.at(geom::kp_key), (std::vector<double>{10, 25.7}));
    const auto& last = dynamic_cast<const geom::line_3d&>(l.parts[2]);
    EXPECT_EQ(last.vertices, (std::vector<point3>{{20, 20, 0}}));

    const auto back = records_of(back_to_survey(l, false));
    ASSERT_EQ(back.size(), 3u);
    // The arc keeps its radius positive; the minus sign comes back from counter_clockwise.
    EXPECT_EQ(back[1].radius, -10);
    EXPECT_NEAR(back[1].startEasting, 10, 1e-9);
    EXPECT_NEAR(back[1].endNorthing, 10, 1e-9);
    EXPECT_EQ(back[2].endKP, 35.7);

    // Start and end are the same point, so no part is made in spite of the radius.
    const line empty(survey_of({section(5, 5, 5, 5, 10, 0, 0)}));
    EXPECT_TRUE(empty.parts.empty());
}

TEST(CadGeometry, SurveyLineVisitorMergesAndCloses)
{
    geom::line part;
    part.vertices = {{0, 0}, {0.001, 0}, {5, 0}};
    geom::surveyline_visitor v;
    part.accept(v);
    // The first two vertices lie 0.001 apart and count as one, and the later of them is kept.
    ASSERT_EQ(v.vertices.size(), 2u);
    EXPECT_EQ(v.vertices[0].x, 0.001);

    geom::line square;
    square.vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    geom::surveyline_visitor s;
    square.accept(s);
    geom::elliptical_arc ellipse;
    ellipse.accept(s);
    geom::spline curve;
    curve.accept(s);
    const auto sections = records_of(s.make_survey_line(true));
    // Ellipse and spline add no vertices. The fourth section is the closing one, from (0, 10) back
    // to (0, 0).
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[3].startNorthing, 10);
    EXPECT_EQ(sections[3].endNorthing, 0);
    EXPECT_EQ(sections[3].endEasting, 0);
}
