// Intrusion zones: outlines around points, closed polygons and open lines,
// checked against shapely's buffers (tools/intrusion_zone_reference.py), the
// containment test against shapely's point-in-polygon, naming and the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/marine/DredgingEMHoist.h"

using namespace Rux::Dredging;

namespace
{
// Opens the protected error zones to the tests, so zones can be put in directly and the reader
// calls checked without any object source.
struct sTestProvider : public DredgingEMHoistAlarmProvider
{
    IntrusionZoneList& Zones() { return m_errorZones; }
};

// Layer 3 and colour 4 are marks to look for later: the reader test expects them to be carried
// over, and the naming test uses the 4 to see whether a colour was left alone.
sTMObjectHeader Header(uint32_t id, const char* name = "obj")
{
    sTMObjectHeader h;
    h.id = id;
    h.layer = 3;
    h.colourIndex = 4;
    std::strncpy(h.name, name, sizeof h.name - 1);
    return h;
}

// Fills the source points alone; outline, bounds and profile are left for BuildZones to derive.
sIntrusionZone Zone(const std::vector<std::pair<double, double>>& pts, double z = -5.0)
{
    sIntrusionZone zone(Header(1));
    for (const auto& [x, y] : pts)
        zone.source.Add(x, y, z);
    return zone;
}

// Hands the whole input to the reference script through a temporary file and returns what it
// prints. If the file can't be made or the script prints nothing, the result is empty, and the
// caller's first read then fails the test.
std::string Shapely(const std::string& input)
{
    char path[] = "/tmp/rux_zone_ref_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    FILE* f = fdopen(fd, "w");
    fputs(input.c_str(), f);
    // Flushes the text and closes fd as well. This must come before popen, or the script could
    // read an incomplete file.
    fclose(f);
    std::string out;
    const std::string cmd =
        std::string(RUX_PYTHON3) + " " + RUX_MARINE_TOOLS + "/intrusion_zone_reference.py < " + path;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[8192];
        // Lines longer than the buffer arrive in pieces; appending them joins them again.
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    // Removed after pclose, which waits for the script, so the input is still there while it is
    // read.
    std::remove(path);
    return out;
}
} // namespace

TEST(IntrusionZones, PointZoneIsA24GonFromDueSouth)
{
    IntrusionZoneList zones{Zone({{100.0, 200.0}})};
    EXPECT_EQ(DredgingEMHoistAlarmProvider::BuildZones(zones, 10.0), 1);
    const auto& z = zones[0];
    // 24 corners 15 degrees apart, plus the first one repeated to close the ring.
    ASSERT_EQ(z.outline.GetCount(), 25);
    EXPECT_EQ(z.isLineZone, 0);
    EXPECT_NEAR(z.outline[0].x, 100.0, 1e-9);
    EXPECT_NEAR(z.outline[0].y, 190.0, 1e-9);
    EXPECT_NEAR(z.outline[24].x, 100.0, 1e-9);
    EXPECT_NEAR(z.outline[24].y, 190.0, 1e-9);
    for (int i = 0; i < 25; ++i)
    {
        // Independent form of the bearing convention: x = sin, y = cos of (180 + 15 i) degrees.
        const double b = (180.0 + 15.0 * i) * M_PI / 180.0;
        EXPECT_NEAR(z.outline[i].x, 100.0 + 10.0 * std::sin(b), 1e-9);
        EXPECT_NEAR(z.outline[i].y, 200.0 + 10.0 * std::cos(b), 1e-9);
        EXPECT_EQ(z.outline[i].z, -5.0);
    }
    // Corners fall exactly on the four compass directions, so the bounds reach the full 10 m each
    // way. The top is the larger northing.
    EXPECT_NEAR(z.bounds.left(), 90.0, 1e-9);
    EXPECT_NEAR(z.bounds.right(), 110.0, 1e-9);
    EXPECT_NEAR(z.bounds.top(), 210.0, 1e-9);
    EXPECT_NEAR(z.bounds.bottom(), 190.0, 1e-9);
    EXPECT_EQ(z.profile.GetSectionCount(), 1);
}

TEST(IntrusionZones, ClosedWithinATenthOfAMetre)
{
    // The last point misses the first by gap metres along x. The comparison is strict: 0.0999
    // still counts as closed, 0.1 already makes an open line with a corridor around it.
    struct
    {
        double gap;
        int lineZone;
    } cases[] = {{0.0, 0}, {0.05, 0}, {0.0999, 0}, {0.1, 1}, {0.5, 1}};
    for (const auto& c : cases)
    {
        IntrusionZoneList zones{Zone({{0, 0}, {50, 0}, {50, 40}, {0, 40}, {c.gap, 0}})};
        DredgingEMHoistAlarmProvider::BuildZones(zones, 5.0);
        EXPECT_EQ(zones[0].isLineZone, c.lineZone) << c.gap;
        if (c.lineZone == 0)
        {
            // Four grown corners plus the repeated first one.
            ASSERT_EQ(zones[0].outline.GetCount(), 5) << c.gap;
            // An exact comparison on purpose: the closing point has to be a copy of the first, not
            // a value computed anew.
            EXPECT_EQ(zones[0].outline[0], zones[0].outline[4]);
        }
    }
}

TEST(IntrusionZones, TwoVertexLineIsARectangleExtendedAtBothEnds)
{
    IntrusionZoneList zones{Zone({{0, 0}, {30, 40}})};
    DredgingEMHoistAlarmProvider::BuildZones(zones, 5.0);
    const auto& o = zones[0].outline;
    // The two vertices gain an extension point at each end, and each of these four gives a left
    // and a right outline point: 4 * 2 = 8. Unlike a polygon's outline, the first point is not
    // repeated.
    ASSERT_EQ(o.GetCount(), 8);
    EXPECT_EQ(zones[0].isLineZone, 1);
    // Twice the clearance wide and 50 + 5 + 5 = 60 m long. fabs leaves the direction of travel
    // round the outline open.
    EXPECT_NEAR(std::fabs(o.GetSignedArea()), 10.0 * 60.0, 1e-6);
    // The corners lie d beyond both ends of the 50 m line.
    const double ux = 0.6, uy = 0.8;
    // Start point, 5 m back along the line and 5 m to its left: (-3 - 4, -4 + 3) = (-7, -1).
    EXPECT_NEAR(o[0].x, -5.0 * ux - 5.0 * uy, 1e-9);
    EXPECT_NEAR(o[0].y, -5.0 * uy + 5.0 * ux, 1e-9);
}

TEST(IntrusionZones, CollinearVertexKeepsTheClearance)
{
    // Both segments at the middle vertex run the same way, so their offset lines are parallel and
    // have no single crossing point to use as a corner. The vertex must still get its points
    // exactly 3 m to each side.
    IntrusionZoneList zones{Zone({{0, 0}, {10, 0}, {20, 0}})};
    DredgingEMHoistAlarmProvider::BuildZones(zones, 3.0);
    const auto& o = zones[0].outline;
    ASSERT_EQ(o.GetCount(), 10);
    // Left point of the middle vertex (work vertex 2) and its right point (mirrored index).
    EXPECT_NEAR(o[2].x, 10.0, 1e-9);
    // The left side takes indices 0 to 4 and the right side runs back from 9 to 5, so work vertex
    // 2 has its partner at 9 - 2 = 7.
    EXPECT_NEAR(o[2].y, 3.0, 1e-9);
    EXPECT_NEAR(o[7].x, 10.0, 1e-9);
    EXPECT_NEAR(o[7].y, -3.0, 1e-9);
}

TEST(IntrusionZones, OutlinesMatchShapelyBuffersAndContainment)
{
    struct sCase
    {
        const char* kind;
        double d;
        std::vector<std::pair<double, double>> pts;
    };
    // The lines bend both ways and one folds back on itself in right angles; the polygons cover
    // both directions of travel and an inward corner, where growing outwards is easiest to get
    // wrong.
    const std::vector<sCase> cases = {
        {"line", 10.0, {{0, 0}, {100, 0}, {150, 60}, {150, 200}}},
        {"line", 4.0, {{500, 500}, {480, 560}, {540, 600}}},
        {"line", 2.5, {{0, 0}, {20, 0}, {20, 20}, {40, 20}, {40, 0}}},
        {"polygon", 8.0, {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}}},
        {"polygon", 3.0, {{0, 0}, {0, 50}, {60, 50}, {30, 20}, {60, 0}, {0, 0}}}, // clockwise, concave
    };
    // The fixed seed repeats the same probes in each run, so a reported case and probe number can
    // be looked up again.
    std::mt19937 rng(97);
    std::ostringstream input;
    // 17 significant digits carry a double through text unchanged; with fewer, a probe near an
    // edge could change sides on the way to the script.
    input.precision(17);
    std::vector<std::vector<bool>> ours;
    for (const auto& c : cases)
    {
        IntrusionZoneList zones{Zone(c.pts)};
        DredgingEMHoistAlarmProvider::BuildZones(zones, c.d);
        const auto& z = zones[0];
        EXPECT_EQ(z.isLineZone, std::string(c.kind) == "line" ? 1 : 0);
        // One input line per case: kind, clearance and source points, then the outline, then the
        // probes, parted by semicolons. The script reads this layout, so both must change
        // together.
        input << c.kind << ' ' << c.d;
        for (const auto& [x, y] : c.pts)
            input << ' ' << x << ' ' << y;
        input << " ;";
        for (const auto& p : z.outline.GetPoints())
            input << ' ' << p.x << ' ' << p.y;
        input << " ;";
        // The margin of 5 m beyond the bounds makes sure that probes also fall outside the zone.
        std::uniform_real_distribution<double> ux(z.bounds.left() - 5, z.bounds.right() + 5);
        std::uniform_real_distribution<double> uy(z.bounds.bottom() - 5, z.bounds.top() + 5);
        std::vector<bool> inside;
        for (int i = 0; i < 400; ++i)
        {
            const double x = ux(rng), y = uy(rng);
            input << ' ' << x << ' ' << y;
            inside.push_back(z.outline.IsPointInside(x, y));
        }
        input << '\n';
        ours.push_back(inside);
    }
    // The script runs once for all cases. Its answers are read back in the same order: per case
    // the area difference and the area, then one flag per probe.
    std::istringstream out(Shapely(input.str()));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        double diff = -1.0, area = 0.0;
        ASSERT_TRUE(out >> diff >> area) << "reference script gave no answer for case " << i;
        // The tolerance scales with the area, so large and small zones are held to the same
        // relative accuracy.
        EXPECT_LT(diff, 1e-6 * area) << "case " << i;
        for (size_t k = 0; k < ours[i].size(); ++k)
        {
            int flag = -1;
            ASSERT_TRUE(out >> flag);
            EXPECT_EQ(ours[i][k], flag == 1) << "case " << i << " probe " << k;
        }
    }
}

TEST(IntrusionZones, ZonesWithoutVerticesStayAsTheyAre)
{
    // With no source points there is nothing to grow. The outline put in by hand survives, and
    // isLineZone keeps the 1 that a new zone starts with.
    IntrusionZoneList zones{Zone({})};
    zones[0].outline.Add(1, 2, 3);
    EXPECT_EQ(DredgingEMHoistAlarmProvider::BuildZones(zones, 5.0), 1);
    EXPECT_EQ(zones[0].outline.GetCount(), 1);
    EXPECT_EQ(zones[0].isLineZone, 1);
}

TEST(IntrusionZones, NamesCarryThePrefixAndAreCutAtEightyCharacters)
{
    // The 11 characters of the error prefix and these 78 make 89, past the limit of 80, so 77 are
    // kept and three dots added.
    const std::string name78(78, 'n');
    IntrusionZoneList zones{Zone({{0, 0}}), Zone({{0, 0}})};
    zones[0].SetName("buoy");
    zones[1].SetName(name78.c_str());
    // Copied before the first NameZones call, which changes the zones in place; a later copy would
    // already carry the error prefix.
    IntrusionZoneList warnings = zones;

    DredgingEMHoistAlarmProvider::NameZones(zones, 1);
    EXPECT_STREQ(zones[0].name, "error_zone_buoy");
    EXPECT_EQ(zones[0].colourIndex, 12);
    EXPECT_EQ(std::string(zones[1].name), ("error_zone_" + name78).substr(0, 77) + "...");
    EXPECT_EQ(std::strlen(zones[1].name), 80u);

    DredgingEMHoistAlarmProvider::NameZones(warnings, 0);
    EXPECT_STREQ(warnings[0].name, "warning_zone_buoy");
    EXPECT_EQ(warnings[0].colourIndex, 15);

    IntrusionZoneList other{Zone({{0, 0}})};
    other[0].SetName("buoy");
    // Kinds other than 0 and 1 leave both name and colour untouched.
    DredgingEMHoistAlarmProvider::NameZones(other, 2);
    EXPECT_STREQ(other[0].name, "buoy");
    EXPECT_EQ(other[0].colourIndex, 4);
}

TEST(IntrusionZones, PointInsideUsesTheHalfOpenRuleInY)
{
    CRealPolygon two;
    two.Add(0, 0);
    two.Add(1, 1);
    // Fewer than three points enclose nothing, even for a position right on the segment.
    EXPECT_FALSE(two.IsPointInside(0.5, 0.5));

    CRealPolygon square;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        square.Add(x, y);
    // The lower edge belongs to the square and the upper one does not, so a corner shared by two
    // edges is counted once as a ray passes it.
    EXPECT_TRUE(square.IsPointInside(0.5, 0.0));
    EXPECT_FALSE(square.IsPointInside(0.5, 1.0));
    EXPECT_TRUE(square.IsPointInside(0.5, 0.5));
    // A repeated closing point adds a zero-length edge that never counts.
    CRealPolygon closed = square;
    closed.Add(0, 0);
    EXPECT_TRUE(closed.IsPointInside(0.5, 0.5));
    EXPECT_TRUE(closed.IsPointInside(0.5, 0.0));
}

TEST(IntrusionZones, ReaderAttachesVerticesOnlyToTheObjectBegunLast)
{
    sTestProvider reader;
    sTMVertexRecord v;
    v.startEasting = 1;
    v.startNorthing = 2;
    v.startHeight = 3;
    v.endEasting = 4;
    v.endNorthing = 5;
    v.endHeight = 6;
    EXPECT_FALSE(reader.AcceptsOption(0));
    EXPECT_FALSE(reader.AddLineVertex(Header(7), v, false)); // nothing begun yet
    EXPECT_TRUE(reader.Zones().empty());

    sTMPointRecord point;
    point.easting = 10;
    point.northing = 20;
    point.height = -3;
    EXPECT_TRUE(reader.ReadPoint(Header(5, "pile"), point));
    EXPECT_TRUE(reader.BeginLine(Header(7, "pipe")));
    EXPECT_TRUE(reader.AddLineVertex(Header(7), v, false));
    // Two segments, the second flagged as last, give three points, and the end of the last segment
    // is the final one.
    EXPECT_TRUE(reader.AddLineVertex(Header(7), v, true));
    // Object 5 does exist in the list, but the pipe was begun after it, so its vertices are
    // refused.
    EXPECT_FALSE(reader.AddLineVertex(Header(5), v, true)); // not the last object
    ASSERT_EQ(reader.Zones().size(), 2u);
    const auto& pile = reader.Zones()[0];
    EXPECT_STREQ(pile.name, "pile");
    EXPECT_EQ(pile.layer, 3);
    EXPECT_EQ(pile.colourIndex, 4);
    ASSERT_EQ(pile.source.GetCount(), 1);
    EXPECT_EQ(pile.source[0], CRealPolygon::sRealPoint(10, 20, -3));
    const auto& pipe = reader.Zones()[1];
    ASSERT_EQ(pipe.source.GetCount(), 3);
    EXPECT_EQ(pipe.source[2], CRealPolygon::sRealPoint(4, 5, 6));
    EXPECT_EQ(pipe.isLineZone, 1);
}

// Evaluate passes over zones whose bounds miss the position; it must reach the
// same verdict as testing every zone's outline, on zones of every kind that
// overlap and crowd the probed area.
TEST(IntrusionZones, EvaluateAgreesWithTestingEveryZone)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> at(0.0, 1000.0), step(-60.0, 60.0);
    sTestProvider provider;
    for (uint32_t id = 1; id <= 120; ++id)
    {
        const double x = at(rng), y = at(rng);
        sIntrusionZone zone(Header(id));
        // 120 ids give 40 zones of each kind. Among the squares odd ids turn upwards and even ids
        // downwards, which reverses the order of travel.
        switch (id % 3)
        {
        case 0: zone.source.Add(x, y, -5.0); break; // point
        case 1:                                     // open line
            zone.source.Add(x, y, -5.0);
            // The offsets grow with k, up to 240 m from the start, so the lines spread out and
            // cross their neighbours.
            for (int k = 0; k < 4; ++k)
                zone.source.Add(x + step(rng) * (k + 1), y + step(rng) * (k + 1), -5.0);
            break;
        // Has to stay the last label: s and turn are initialised here without a block of their
        // own, and a jump to a later label past them would not compile.
        default: // closed square, either way round
            const double s = 20.0 + std::fabs(step(rng));
            const double turn = id % 2 ? 1.0 : -1.0;
            zone.source.Add(x, y, -5.0);
            zone.source.Add(x + s, y, -5.0);
            zone.source.Add(x + s, y + turn * s, -5.0);
            zone.source.Add(x, y + turn * s, -5.0);
            zone.source.Add(x, y, -5.0);
            break;
        }
        provider.Zones().push_back(zone);
    }
    // The zones were pushed in with source points alone; outlines and bounds have to be derived
    // before either test can use them.
    provider.RebuildGeometry();
    int hits = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const double x = at(rng), y = at(rng);
        std::vector<uint32_t> containing;
        for (const auto& zone : provider.GetErrorZones())
            if (zone.outline.IsPointInside(x, y))
                containing.push_back(zone.id);
        const sEMHoistResult r = provider.Evaluate(x, y, -5.0);
        ASSERT_EQ(r.level, containing.empty() ? 0 : 2) << x << ' ' << y;
        if (!containing.empty())
        {
            ++hits;
            // Several zones may contain the probe and Evaluate names one of them, so membership is
            // checked and not a particular id.
            EXPECT_NE(std::find(containing.begin(), containing.end(), r.zoneId), containing.end()) << x << ' ' << y;
        }
    }
    // Guards against an empty success: if the zones were missing or tiny, both sides would agree
    // on level 0 throughout.
    EXPECT_GT(hits, 1000); // the probes do reach inside the zones
}
