// Local grids of kinds 1001 and 1002 against a similarity formed in python
// (tools/make_local_grid_references.py), through the factory around UTM.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/LocalGrid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::kDeg;
using classic_tests::ReadReferenceTable;

// Angles go in as radians, so the central meridian is multiplied by kDeg. The values run latitude
// and longitude of origin, false easting, false northing, scale, then two extra parameters that
// stay zero here.
const ProjectionParameters kUtm31{0.0, 3.0 * kDeg, 500000.0, 0.0, 0.9996, 0.0, 0.0};

// Builds a UTM north projection (type 1) and has the factory put the local grid of the given kind
// around it. The factory's raw pointer goes straight into the unique_ptr, so the caller owns the
// result.
std::unique_ptr<CProjection> MakeLocal(int kind, const LocalGridPoints& points, const CEllipsoid* e)
{
    return std::unique_ptr<CProjection>(CreateProjection(1, kind, 0, 0, kUtm31, points, e));
}

// Each table row supplies a grid definition, the expected fit and one global point. The row is
// checked in three stages: the fitted parameters, the bare similarity both ways, then the full
// path from geographic position to local grid and back.
TEST(LocalGrid, MatchesSimilarityReferences)
{
    CEllipsoid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    for (const auto& row : ReadReferenceTable("local_grids.csv"))
    {
        LocalGridPoints points{};
        // For kind 1002 the twelve values are easting, northing and height of two local points (0
        // to 5), then of the same two points in the global grid (6 to 11).
        for (int i = 0; i < 12; ++i)
            points.values[i] = row["v" + std::to_string(i)];
        const int kind = static_cast<int>(row["kind"]);
        auto p = MakeLocal(kind, points, &wgs);
        ASSERT_TRUE(p);
        // The cast is to a reference, so a plain projection from the factory would throw
        // std::bad_cast here instead of letting the later checks run on the wrong type.
        auto& local = dynamic_cast<CLocalGrid&>(*p);
        const std::string at = row.Text("case") + " " + row.Text("gE");
        EXPECT_EQ(kind == 1001 ? 1 : 2, local.GetKind());
        EXPECT_EQ(1, p->IsLocalGrid());
        // The base is UTM zone 31, yet the wrapped grid must report -999, the value for no zone,
        // because its coordinates are no longer UTM ones.
        EXPECT_EQ(-999, p->UtmZone());
        EXPECT_STREQ(kind == 1001 ? "Local Grid (Point and Azimuth)" : "Local Grid (Two Common Points)", p->Name());
        EXPECT_NEAR(row["rotation"], local.GetRotation(), 1e-12) << at;
        EXPECT_NEAR(row["scaleE"], local.GetScaleE(), 1e-12) << at;
        EXPECT_NEAR(row["scaleN"], local.GetScaleN(), 1e-12) << at;
        EXPECT_NEAR(row["scaleH"], local.GetScaleH(), 1e-12) << at;

        CGridPoint g(row["gE"], row["gN"], row["gH"]);
        // The conversion overwrites g in place and attaches the local grid to it as its
        // projection. LocalToGlobal below therefore starts from the computed local values, not
        // from the table's, which makes it a true round trip.
        local.GlobalToLocal(g);
        EXPECT_NEAR(row["lE"], g.Easting, 1e-6) << at;
        EXPECT_NEAR(row["lN"], g.Northing, 1e-6) << at;
        EXPECT_NEAR(row["lH"], g.Height, 1e-9) << at;
        EXPECT_EQ(p.get(), g.GetProjection());
        local.LocalToGlobal(g);
        EXPECT_NEAR(row["gE"], g.Easting, 1e-6) << at;
        EXPECT_NEAR(row["gN"], g.Northing, 1e-6) << at;
        EXPECT_NEAR(row["gH"], g.Height, 1e-9) << at;

        // Through the projection: the base grid, then the similarity; and back to the same position.
        const CGeographicPoint geo(52.0 * kDeg, 4.0 * kDeg, 25.0);
        CGridPoint base, through(p.get());
        local.GetBase()->Forward(geo, base);
        p->Forward(geo, through);
        // GlobalToLocalXYZ changes its arguments, so it works on copies of the base coordinates.
        double e = base.Easting, n = base.Northing, h = base.Height;
        local.GlobalToLocalXYZ(e, n, h);
        EXPECT_DOUBLE_EQ(e, through.Easting) << at;
        EXPECT_DOUBLE_EQ(n, through.Northing) << at;
        CGeographicPoint back;
        p->Inverse(through, back);
        // 1e-11 radians is about 0.06 mm on the ground.
        EXPECT_NEAR(geo.Latitude, back.Latitude, 1e-11) << at;
        EXPECT_NEAR(geo.Longitude, back.Longitude, 1e-11) << at;
        EXPECT_NEAR(25.0, back.Height, 1e-9) << at;
        // Convergence adds the rotation; scales carry the mean scale.
        const double sM = std::sqrt((row["scaleE"] * row["scaleE"] + row["scaleN"] * row["scaleN"]) / 2);
        // The table's rotation is in radians, like the convergence, so the two add directly.
        EXPECT_NEAR(local.GetBase()->Convergence(geo) + row["rotation"], p->Convergence(geo), 1e-15) << at;
        // The mean scale is the root mean square of the easting and northing scales: 2 and 2 give
        // 2, while 1 and 7 give 5.
        EXPECT_NEAR(local.GetBase()->PointScaleFactor(geo) * sM, p->PointScaleFactor(geo), 1e-15) << at;
    }
}

// With a null base only the similarity is left. Its rotation is global minus local, 0.7 - 0.5 =
// 0.2, and its scale is local over global, 2.0 / 1.0 = 2. Forward and Inverse then write zeros
// over whatever their output held.
TEST(LocalGrid, WithoutBaseProjection)
{
    CLocalGrid local(nullptr);
    local.SetPointAndAzimuthLocal(10, 20, 0, 0.5, 2.0);
    local.SetPointAndAzimuthGlobal(0, 0, 0, 0.7, 1.0);
    local.Init();
    CGridPoint grid(5.0, 6.0, 7.0);
    local.Forward(CGeographicPoint(0.9, 0.1, 3.0), grid);
    EXPECT_EQ(0.0, grid.Easting);
    EXPECT_EQ(0.0, grid.Northing);
    EXPECT_EQ(0.0, grid.Height);
    CGeographicPoint back(0.3, 0.3, 3.0);
    local.Inverse(CGridPoint(1.0, 2.0, 3.0), back);
    EXPECT_EQ(0.0, back.Latitude);
    EXPECT_EQ(0.0, back.Longitude);
    EXPECT_EQ(0, local.IsConformal());
    EXPECT_NEAR(0.2, local.Convergence(back), 1e-15);
    EXPECT_EQ(2.0, local.PointScaleFactor(back));
    // The presets differ from the expected results, so a value that was never written shows up. c2
    // is the one expected to keep its 9.
    double s = 0, across = 0, c1 = 0, t1 = 9, c2 = 9, t2 = 9;
    EXPECT_EQ(0, local.LineFactors(1, grid, grid, &s, &across, &c1, &t1, &c2, &t2));
    EXPECT_EQ(2.0, s);
    EXPECT_EQ(2.0, across);
    EXPECT_NEAR(0.2, c1, 1e-15);
    EXPECT_EQ(0.0, t1);
    EXPECT_EQ(0.0, t2);
    EXPECT_EQ(9.0, c2);
    local.Reset();
    EXPECT_STREQ("N/A", local.Name());
    EXPECT_EQ(1.0, local.GetScaleE());
}

// Lengths of 100 m local and 50 m global give a scale of 100 / 50 = 2, and the heights give 10 / 5
// = 2. The local side carries these ratios while the global side stays at scale 1 and rotation 0.
// Turning due north onto due east makes the printed angle 90 degrees.
TEST(LocalGrid, DefinitionSidesAndPrint)
{
    CEllipsoid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    // Local pair 100 m due north, 10 m up; global pair 50 m due east, 5 m up.
    const LocalGridPoints points{{0, 0, 0, 0, 100, 10, 500000, 5760000, 0, 500050, 5760000, 5}};
    auto p = MakeLocal(1002, points, &wgs);
    auto& local = dynamic_cast<CLocalGrid&>(*p);
    const CLocalGrid::Side l = local.GetLocal(), g = local.GetGlobal();
    EXPECT_NEAR(100.0, l.N2, 1e-9);
    EXPECT_NEAR(0.0, l.E2, 1e-9);
    EXPECT_NEAR(500050.0, g.E2, 1e-9);
    EXPECT_EQ(100.0, l.distance);
    EXPECT_EQ(50.0, g.distance);
    EXPECT_EQ(0.0, g.rotation);
    EXPECT_EQ(1.0, g.scaleE);
    EXPECT_EQ(2.0, l.scaleE);
    EXPECT_EQ(2.0, l.scaleH);
    std::ostringstream text;
    text << *p;
    const std::string s = text.str();
    // A find result of 0 means the text starts with the base projection's own description; the
    // local grid's block must close it.
    EXPECT_EQ(0u, s.find("Projection:           Universal Transverse Mercator (North Hemisphere)\n"));
    const std::string tail = "Local Grid:           Local Grid (Two Common Points)\n"
                             "Local Easting:        0\n"
                             "Local Northing:       0\n"
                             "Local height:         0\n"
                             "Global Easting:       500000\n"
                             "Global Northing:      5.76e+06\n"
                             "Global height:        0\n"
                             "Scale Easting:        2\n"
                             "Scale Northing:       2\n"
                             "Scale height:         2\n"
                             "Rotation angle:        90:00:00.0000\n";
    // Without this guard a shorter text would wrap the unsigned subtraction below, and substr
    // would throw.
    ASSERT_GE(s.size(), tail.size());
    EXPECT_EQ(tail, s.substr(s.size() - tail.size()));
}

} // namespace
