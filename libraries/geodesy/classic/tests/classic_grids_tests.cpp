// The projections beyond Transverse Mercator, through the factory, against
// PROJ (tools/make_projection_references.py) and at their defining edge cases.
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/LocalGrid.h"
#include "libraries/geodesy/classic/ProjConic.h"
#include "libraries/geodesy/classic/ProjCylindrical.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::kDeg;
using classic_tests::ReadReferenceTable;

// An inverse flattening of 0 is a sphere.
const std::map<std::string, std::pair<double, double>> kEllipsoids = {
    {"Sphere", {6371007.0, 0.0}},
    {"WGS84", {6378137.0, 298.257223563}},
    {"GRS80", {6378137.0, 298.257222101}},
    {"Bessel1841", {6377397.155, 299.1528128}},
    {"Clarke1866", {6378206.4, 294.9786982139}},
    {"Intl1924", {6378388.0, 297.0}},
    {"Everest1830m", {6377298.556, 300.8017}},
};

std::unique_ptr<CEllipsoid> MakeEllipsoid(const std::string& name)
{
    const auto& [a, rf] = kEllipsoids.at(name);
    return std::make_unique<CEllipsoid>(name.c_str(), a, 0.0, rf, 1.0, 1.0);
}

std::unique_ptr<CProjection> Make(int type, const CEllipsoid* e, double lat0, double lon0, double fe, double fn,
                                  double k0, double extra1 = 0.0, double extra2 = 0.0, int localKind = 0,
                                  const LocalGridPoints& points = {})
{
    const ProjectionParameters p{lat0 * kDeg, lon0 * kDeg, fe, fn, k0, extra1, extra2};
    return std::unique_ptr<CProjection>(CreateProjection(type, localKind, 0, 0, p, points, e));
}

// Forward within 1 mm of PROJ, the inverse of PROJ's grid point within 1e-9 rad, and where PROJ gives
// them the convergence and the point scale (the parallel scale for conformal grids, the meridian scale that
// the numeric fallback measures for the others).
TEST(ClassicGrids, MatchProjReferences)
{
    std::map<std::string, std::unique_ptr<CEllipsoid>> ellipsoids;
    std::map<std::string, double> worst;
    for (const auto& row : ReadReferenceTable("projections.csv"))
    {
        auto& e = ellipsoids[row.Text("ellipsoid")];
        if (!e)
            e = MakeEllipsoid(row.Text("ellipsoid"));
        const int type = static_cast<int>(row["type"]);
        const std::string at = row.Text("case") + " " + row.Text("lat_deg") + " " + row.Text("lon_deg");
        // The RD grid without its plugin is the oblique stereographic grid of its block.
        const std::vector<int> types =
            row.Text("case") == "sterea_rd" ? std::vector<int>{10, 14} : std::vector<int>{type};
        for (int t : types)
        {
            auto p = Make(t, e.get(), row["lat0_deg"], row["lon0_deg"], row["fe"], row["fn"], row["k0"], row["extra1"],
                          row["extra2"]);
            ASSERT_TRUE(p) << at;
            const CGeographicPoint g(row["lat_deg"] * kDeg, row["lon_deg"] * kDeg, row["h_m"]);
            CGridPoint grid(p.get());
            p->Forward(g, grid);
            const double error = std::hypot(grid.Easting - row["easting_m"], grid.Northing - row["northing_m"]);
            worst[row.Text("case")] = std::max(worst[row.Text("case")], error);
            EXPECT_LE(error, 1e-3) << at << " type " << t;
            EXPECT_NEAR(row["height_m"], grid.Height, 1e-3) << at;
            EXPECT_EQ(p.get(), grid.GetProjection());

            CGridPoint reference(p.get());
            reference.Easting = row["easting_m"];
            reference.Northing = row["northing_m"];
            reference.Height = row["height_m"];
            CGeographicPoint back;
            p->Inverse(reference, back);
            // The Cassini inverse is the series truncated after D^4: about 2 cm (3e-9 rad) at 4.5
            // degrees from the central meridian, where its forward still agrees with PROJ to the micrometre.
            const double bound = row.Text("case") == "cass" ? 3e-9 : 1e-9;
            EXPECT_NEAR(g.Latitude, back.Latitude, bound) << at;
            EXPECT_NEAR(0.0, WrapLongitude(g.Longitude - back.Longitude) * std::cos(g.Latitude), bound) << at;
            EXPECT_NEAR(g.Height, back.Height, 1e-6) << at;

            if (std::isnan(row["gamma_deg"]))
                continue;
            // proj -V prints 8 decimals: 1.7e-10 rad and 5e-9 in scale. The numeric fallbacks step 6 m
            // (convergence) and 200 m (scale).
            // The numeric convergence reads 0 while the 6 m step turns by less than its 0.1 mm tolerance.
            const double gamma = row["gamma_deg"] * kDeg, ours = p->Convergence(g);
            if (ours == 0.0 && std::fabs(gamma) < 1e-4 / 6.0)
                continue;
            EXPECT_NEAR(0.0, WrapLongitude(gamma - ours), 5e-8) << at;
            // The rectangular grids live on their own sphere, while the numeric scale measures them against
            // the ellipsoid's geodesics (see RectangularScaleIsAgainstTheEllipsoid).
            if (type == 15 || type == 16)
                continue;
            const double k = p->IsConformal() ? row["k_scale"] : row["h_scale"];
            EXPECT_NEAR(k, p->PointScaleFactor(g), 5e-8) << at;
        }
    }
    for (const auto& [name, error] : worst)
        std::printf("%-18s worst position error %.6f m\n", name.c_str(), error);
}

TEST(ClassicGrids, FactoryTypesAndCaptions)
{
    auto e = MakeEllipsoid("WGS84");
    const struct
    {
        int type;
        double lat0, extra1, extra2;
        const char* name;
        int conformal;
    } cases[] = {
        {5, 45, 45 * kDeg, 0, "Lambert Conic Conformal (One Standard Parallel)", 1},
        {6, 45, 40 * kDeg, 50 * kDeg, "Lambert Conic Conformal (Two Standard Parallels)", 1},
        {7, 0, 0, 0, "Mercator", 1},
        {8, 10, 0, 0, "Cassini-Soldner", 0},
        {9, 4, 0.9, 0.9, "Hotine Oblique Mercator (Variant B)", 1},
        {10, 52, 0, 0, "Oblique Stereographic", 1},
        {10, 70, 1, 0, "North Polar Stereographic", 1},
        {10, -70, -1, 0, "South Polar Stereographic", 1},
        {11, -41, 0, 0, "New Zealand Map Grid", 1},
        {12, 52, 10, 0, "Tangent Plane", 0},
        {13, 4, 0.9, 0.9, "Hotine Oblique Mercator (Variant A)", 1},
        {14, 52, 0, 0, "Oblique Stereographic", 1},
        {15, 0, 0, 0,
         "Plate Carr\xC3\xA9"
         "e (Spherical Earth)",
         0},
        {16, 0, 60 * kDeg, 0, "Equirectangular (Spherical Earth)", 0},
        {16, 0, 90 * kDeg, 0,
         "Plate Carr\xC3\xA9"
         "e (Spherical Earth)",
         0},
        {17, 30, 0, 0, "American Polyconic", 0},
        {18, 52, 0, 0, "Lambert Azimuthal Equal Area", 0},
        {19, 23, 29.5 * kDeg, 45.5 * kDeg, "Albers Equal Area", 0},
        {20, 45, 45 * kDeg, 0, "Lambert Conic Conformal (1SP West Orientated)", 1},
        {21, 90, 49.8 * kDeg, 51.2 * kDeg, "Lambert Conic Conformal (2SP Belgium)", 1},
        {22, 43, 44 * kDeg, 45 * kDeg, "Lambert Conic Conformal (2SP Michigan)", 1},
    };
    for (const auto& c : cases)
    {
        auto p = Make(c.type, e.get(), c.lat0, 3.0, 0, 0, 1, c.extra1, c.extra2);
        ASSERT_TRUE(p) << c.type;
        EXPECT_STREQ(c.name, p->Name()) << c.type;
        EXPECT_EQ(c.conformal, p->IsConformal()) << c.type;
        EXPECT_EQ(0, p->IsLocalGrid()) << c.type;
        // Cassini and the polyconic keep the zone of Transverse Mercator's family.
        EXPECT_EQ(c.type == 8 || c.type == 17 ? 31 : -999, p->UtmZone()) << c.type;
    }
    // Michigan's ellipsoid scale replaces the block's scale factor.
    EXPECT_EQ(1.0000382, Make(22, e.get(), 43, -84, 0, 0, 0.9, 44 * kDeg, 45 * kDeg)->m_scale);
}

// Cones that cannot be formed make no projection (the engine reports an invalid projection) instead of
// projecting with a cone constant of 1 or leaving the caller's point as it was.
TEST(ClassicGrids, DegenerateConesAreRefused)
{
    auto e = MakeEllipsoid("WGS84");
    EXPECT_FALSE(Make(5, e.get(), 0, 0, 0, 0, 1, 0.0));
    EXPECT_FALSE(Make(20, e.get(), 0, 0, 0, 0, 1, 1e-9));
    EXPECT_FALSE(Make(6, e.get(), 0, 0, 0, 0, 1, 0.0, 0.0));
    EXPECT_FALSE(Make(6, e.get(), 0, 0, 0, 0, 1, 20 * kDeg, -20 * kDeg)); // symmetric about the equator
    EXPECT_FALSE(Make(19, e.get(), 30, 0, 0, 0, 1, 30 * kDeg, 30 * kDeg));
    EXPECT_FALSE(Make(19, e.get(), 0, 0, 0, 0, 1, 20 * kDeg, -20 * kDeg));
    // Also inside a local grid: no local grid around a cone that cannot be formed.
    EXPECT_FALSE(Make(5, e.get(), 0, 0, 0, 0, 1, 0.0, 0.0, 1001));
    EXPECT_FALSE(Make(19, e.get(), 30, 0, 0, 0, 1, 30 * kDeg, 30 * kDeg, 1002));
    // The class itself leaves the point as it was for direct users.
    ProjAlbers albers(e.get(), 30 * kDeg, 30 * kDeg);
    albers.Init();
    CGridPoint grid(123.0, 456.0, 7.0);
    albers.Forward(CGeographicPoint(30 * kDeg, 0, 0), grid);
    EXPECT_EQ(123.0, grid.Easting);
    EXPECT_EQ(456.0, grid.Northing);
    // Parallels a little apart still make a cone.
    EXPECT_TRUE(Make(19, e.get(), 30, 0, 0, 0, 1, 30 * kDeg, 31 * kDeg));
    EXPECT_TRUE(Make(5, e.get(), 0, 0, 0, 0, 1, 1e-6));
}

TEST(ClassicGrids, DefiningEdgeCases)
{
    auto wgs = MakeEllipsoid("WGS84");
    auto project = [](const CProjection& p, double lat, double lon) {
        CGridPoint g(const_cast<CProjection*>(&p));
        p.Forward(CGeographicPoint(lat * kDeg, lon * kDeg, 0), g);
        return g;
    };
    // Mercator: a latitude of origin with scale 1 is the standard parallel and moves to the equator.
    auto merc = Make(7, wgs.get(), 30, 0, 0, 0, 1);
    EXPECT_EQ(0.0, merc->m_lat0);
    EXPECT_NEAR(1.0, merc->PointScaleFactor(CGeographicPoint(30 * kDeg, 0, 0)), 1e-12);
    auto mercEq = Make(7, wgs.get(), 0, 0, 1000, 2000, 1);
    EXPECT_EQ(6378137.0, dynamic_cast<ProjMercator&>(*mercEq).GetScaleS());
    EXPECT_NEAR(2000.0, project(*mercEq, 0, 5).Northing, 1e-9);

    // Polar stereographic with a latitude of true scale: scale 1 there; the pole is the false origin both ways.
    auto north = Make(10, wgs.get(), 70, -45, 1000, 2000, 0.5, 1.0);
    EXPECT_NEAR(1.0, north->PointScaleFactor(CGeographicPoint(70 * kDeg, 10 * kDeg, 0)), 1e-12);
    const CGridPoint pole = project(*north, 90, 0);
    EXPECT_NEAR(1000.0, pole.Easting, 1e-6);
    EXPECT_NEAR(2000.0, pole.Northing, 1e-6);
    CGeographicPoint back;
    north->Inverse(pole, back);
    EXPECT_EQ(M_PI / 2, back.Latitude);
    // South polar: a point on the central meridian lies north of the pole in the grid.
    auto south = Make(10, wgs.get(), -71, 0, 0, 0, 1, -1.0);
    EXPECT_GT(project(*south, -75, 0).Northing, 0.0);
    // Lambert azimuthal north polar: a point on the central meridian lies south of the pole.
    auto laea = Make(18, wgs.get(), 90, 10, 0, 500, 1);
    EXPECT_LT(project(*laea, 70, 10).Northing, 500.0);
    // The oblique stereographic scale at the origin is k0.
    auto rd = Make(10, wgs.get(), 52, 5, 0, 0, 0.9999079);
    EXPECT_NEAR(0.9999079, rd->PointScaleFactor(CGeographicPoint(52 * kDeg, 5 * kDeg, 0)), 1e-12);

    // Lambert with the origin on the standard parallel: the point scale there is k0; the apex is the pole.
    auto lcc = Make(5, wgs.get(), 45, 3, 700000, 6600000, 0.9995, 45 * kDeg);
    EXPECT_NEAR(0.9995, lcc->PointScaleFactor(CGeographicPoint(45 * kDeg, 3 * kDeg, 0)), 1e-9);
    auto lcc2 = Make(6, wgs.get(), 45, 3, 700000, 6600000, 0.9995, 45 * kDeg, 45 * kDeg);
    const CGridPoint one = project(*lcc, 48, 7), two = project(*lcc2, 48, 7);
    EXPECT_EQ(one.Easting, two.Easting);
    EXPECT_EQ(one.Northing, two.Northing);
    CGridPoint apex = project(*lcc, 90, 3);
    lcc->Inverse(apex, back);
    EXPECT_EQ(M_PI / 2, back.Latitude);
    EXPECT_NEAR(3 * kDeg, back.Longitude, 1e-15);
    // Belgium: a point on the central meridian is turned about the apex, off the false easting.
    auto belgium = Make(21, wgs.get(), 90, 4.36, 150000, 5400000, 1, 49.8 * kDeg, 51.2 * kDeg);
    EXPECT_GT(std::fabs(project(*belgium, 50.5, 4.36).Easting - 150000.0), 1.0);

    // Polyconic: the equator maps to a * dLon; an inverse on the equator gives latitude 0.
    auto poly = Make(17, wgs.get(), 0, 0, 1000, 0, 1);
    const CGridPoint eq = project(*poly, 0, 2);
    EXPECT_NEAR(1000.0 + 6378137.0 * 2 * kDeg, eq.Easting, 1e-6);
    poly->Inverse(eq, back);
    EXPECT_EQ(0.0, back.Latitude);
    EXPECT_NEAR(2 * kDeg, back.Longitude, 1e-15);
    // Equirectangular at 60 degrees: the east scale is half the north scale.
    auto eqc = Make(16, wgs.get(), 0, 0, 0, 0, 2, 60 * kDeg, 0);
    EXPECT_NEAR(6371000.0, dynamic_cast<ProjRectangular&>(*eqc).GetEastScale(), 1e-6);
}

TEST(ClassicGrids, TangentPlaneFrame)
{
    auto wgs = MakeEllipsoid("WGS84");
    auto plane = Make(12, wgs.get(), 52, 4.5, 0, 0, 1, 43.2, 0);
    CGridPoint grid(plane.get());
    plane->Forward(CGeographicPoint(52 * kDeg, 4.5 * kDeg, 43.2), grid);
    EXPECT_NEAR(0.0, grid.Easting, 1e-8);
    EXPECT_NEAR(0.0, grid.Northing, 1e-8);
    EXPECT_NEAR(0.0, grid.Height, 1e-8);
    plane->Forward(CGeographicPoint(52 * kDeg, 4.5 * kDeg, 143.2), grid);
    EXPECT_NEAR(100.0, grid.Height, 1e-8);
    auto turned = Make(12, wgs.get(), 52, 4.5, 0, 0, 1.0002, 0, 0.3);
    EXPECT_EQ(0.3, turned->Convergence(CGeographicPoint(50 * kDeg, 0, 0)));
    EXPECT_EQ(1.0002, turned->PointScaleFactor(CGeographicPoint(50 * kDeg, 0, 0)));
    CGridPoint p1(turned.get()), p2(turned.get());
    double s = 0, across = 0, c1 = 0, t1 = 9, c2 = 0, t2 = 9;
    for (int flags : {0, 1, 255})
    {
        EXPECT_EQ(243, turned->LineFactors(flags, p1, p2, &s, &across, &c1, &t1, &c2, &t2));
        EXPECT_EQ(1.0002, s);
        EXPECT_EQ(1.0002, across);
        EXPECT_EQ(0.3, c1);
        EXPECT_EQ(0.3, c2);
        EXPECT_EQ(0.0, t1);
        EXPECT_EQ(0.0, t2);
    }
}

TEST(ClassicGrids, NewZealandOriginAndRoundTrip)
{
    // The origin is the false origin; the grid against PROJ is in MatchProjReferences.
    auto intl = MakeEllipsoid("Intl1924");
    auto nzmg = Make(11, intl.get(), -41, 173, 2510000, 6023150, 1);
    CGridPoint grid(nzmg.get());
    nzmg->Forward(CGeographicPoint(-41 * kDeg, 173 * kDeg, 0), grid);
    EXPECT_NEAR(2510000.0, grid.Easting, 1e-9);
    EXPECT_NEAR(6023150.0, grid.Northing, 1e-9);
    // Over New Zealand forward then inverse returns the point within 1e-9 rad.
    for (double lat = -47.5; lat <= -34; lat += 1.5)
        for (double lon = 166.5; lon <= 178.5; lon += 1.5)
        {
            const CGeographicPoint g(lat * kDeg, lon * kDeg, 3.0);
            nzmg->Forward(g, grid);
            CGeographicPoint back;
            nzmg->Inverse(grid, back);
            EXPECT_NEAR(g.Latitude, back.Latitude, 1e-9) << lat << " " << lon;
            EXPECT_NEAR(g.Longitude, back.Longitude, 1e-9) << lat << " " << lon;
        }
}

// Plate Carree on a sphere of the ellipsoid's mean radius: along a meridian the grid runs at R per radian,
// the ellipsoid at its meridian radius M, so the numeric point scale is R / M (python: pure arithmetic).
TEST(ClassicGrids, RectangularScaleIsAgainstTheEllipsoid)
{
    auto wgs = MakeEllipsoid("WGS84");
    auto plate = Make(15, wgs.get(), 0, 0, 0, 0, 1, 0, 6371000.0);
    const struct
    {
        double lat, scale;
    } cases[] = {{0.0, 1.0056129766}, {45.0, 1.0005682374}, {60.0, 0.9980490409}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.scale, plate->PointScaleFactor(CGeographicPoint(c.lat * kDeg, 0, 0)), 2e-9) << c.lat;
}

// The azimuthal, conic and oblique grids at the edges of their domains against PROJ
// (tools/make_projection_references.py, projection_edges.csv): poles, the apex of a cone, spheres. A
// definition PROJ refuses makes no projection; a point it refuses comes back as not-a-number, never as a
// position.
TEST(ClassicGrids, DomainEdgesMatchProjOrRefuse)
{
    std::map<std::string, std::unique_ptr<CEllipsoid>> ellipsoids;
    const std::map<std::string, int> types = {{"laea", 18}, {"aea", 19},  {"lcc1", 5}, {"lcc2", 6},
                                              {"ost", 10},  {"homa", 13}, {"homb", 9}};
    const auto rows = ReadReferenceTable("projection_edges.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
    {
        auto& e = ellipsoids[row.Text("ellipsoid")];
        if (!e)
            e = MakeEllipsoid(row.Text("ellipsoid"));
        const std::string method = row.Text("method"), direction = row.Text("direction");
        const std::string at = method + " " + row.Text("ellipsoid") + " lat0 " + row.Text("lat0") + " lat1 " +
                               row.Text("lat1") + " lat2 " + row.Text("lat2") + " alpha " + row.Text("alpha") + ": " +
                               direction + " " + row.Text("x") + " " + row.Text("y");
        const bool oblique = method == "homa" || method == "homb";
        const double extra1 = (oblique ? row["alpha"] : method == "ost" ? 0.0 : row["lat1"]) * kDeg;
        const double extra2 = (oblique ? row["gamma"] : row["lat2"]) * kDeg;
        auto p =
            Make(types.at(method), e.get(), row["lat0"], row["lon0"], row["fe"], row["fn"], row["k0"], extra1, extra2);
        if (direction == "define")
        {
            EXPECT_FALSE(p) << at;
            continue;
        }
        ASSERT_TRUE(p) << at;
        const bool refused = row.Text("out_x") == "refused";
        if (direction == "forward")
        {
            CGridPoint grid(p.get());
            p->Forward(CGeographicPoint(row["x"] * kDeg, row["y"] * kDeg, 3.0), grid);
            if (refused)
            {
                EXPECT_TRUE(std::isnan(grid.Easting) && std::isnan(grid.Northing)) << at;
                continue;
            }
            // A nearly flat cone puts its apex 292,000 km away: 0.1 mm there is the rounding of 1e-12.
            const double tolerance = std::max(1e-4, 1e-12 * std::hypot(row["out_x"], row["out_y"]));
            EXPECT_NEAR(row["out_x"], grid.Easting, tolerance) << at;
            EXPECT_NEAR(row["out_y"], grid.Northing, tolerance) << at;
            EXPECT_EQ(3.0, grid.Height) << at;
            continue;
        }
        CGridPoint grid(p.get());
        grid.Easting = row["x"];
        grid.Northing = row["y"];
        grid.Height = 3.0;
        CGeographicPoint back;
        p->Inverse(grid, back);
        if (refused)
        {
            EXPECT_TRUE(std::isnan(back.Latitude) && std::isnan(back.Longitude)) << at;
            continue;
        }
        // A grid point outside a cone's sector is the image of no point, where cct still answers a
        // longitude more than half a turn from the central meridian whose forward lands elsewhere (the
        // table keeps cct's answer; projection_sweep.csv marks such points refused): the grid refuses it.
        if (std::isnan(back.Latitude) && std::isnan(back.Longitude))
        {
            CGridPoint image(p.get());
            p->Forward(CGeographicPoint(row["out_x"] * kDeg, row["out_y"] * kDeg, 0.0), image);
            EXPECT_GT(std::hypot(image.Easting - grid.Easting, image.Northing - grid.Northing), 1.0)
                << "refused where cct answers: " << at;
            continue;
        }
        // PROJ's inverse authalic latitude is a series to e^6 (about 1e-10 rad off), its inverse conformal
        // latitude stops at 1e-10 rad. Albers gives a pole in the direction of the point from the apex.
        EXPECT_NEAR(row["out_x"] * kDeg, back.Latitude, 1e-9) << at;
        if (std::fabs(row["out_x"]) != 90.0 || method == "aea")
        {
            EXPECT_NEAR(0.0, WrapLongitude(row["out_y"] * kDeg - back.Longitude), 1e-9) << at;
        }
        EXPECT_EQ(3.0, back.Height) << at;
    }
}

// Parameter blocks from a damaged definition (poles, zero scale, zero axes of a cone, not-a-number) make no
// projection or one whose operations return, without a crash or an endless iteration.
TEST(ClassicGrids, HostileParametersReturn)
{
    auto wgs = MakeEllipsoid("WGS84");
    const double nan = std::nan("");
    const ProjectionParameters blocks[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {M_PI / 2, M_PI, 1e9, -1e9, 1, M_PI / 2, -M_PI / 2},
        {-M_PI / 2, -M_PI, 0, 0, -1, -M_PI, M_PI},
        {nan, nan, nan, nan, nan, nan, nan},
        {0.5, 0.1, 0, 0, 1e300, 1e300, -1e300},
    };
    const LocalGridPoints points{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    for (int type = 1; type <= 23; ++type)
        for (int kind : {0, 1001, 1002})
            for (const auto& block : blocks)
            {
                std::unique_ptr<CProjection> p(CreateProjection(type, kind, 0, 0, block, points, wgs.get()));
                if (!p)
                    continue;
                for (const CGeographicPoint& g : {CGeographicPoint(0.3, 0.2, 1), CGeographicPoint(M_PI / 2, 0, 0),
                                                  CGeographicPoint(-M_PI / 2, M_PI, 0), CGeographicPoint(nan, nan, 0)})
                {
                    CGridPoint grid(p.get());
                    p->Forward(g, grid);
                    CGeographicPoint back;
                    p->Inverse(grid, back);
                    p->Convergence(g);
                    p->PointScaleFactor(g);
                }
                std::ostringstream text;
                p->Print(text);
                EXPECT_FALSE(text.str().empty()) << type;
            }
}

// The Print lines of each class, after the base lines.
TEST(ClassicGrids, PrintLines)
{
    auto wgs = MakeEllipsoid("WGS84");
    const struct
    {
        int type;
        double lat0, k0, extra1, extra2;
        const char* tail;
    } cases[] = {
        {7, 30, 1, 0, 0, "Scale:                5.52826e+06\n"},
        {9, 4, 1, 53.5 * kDeg, -0.25 * kDeg,
         "Azimuth central line:  53:30:00.0000\nRectified skew angle: -0:15:00.0000\n"},
        {16, 0, 1, -60 * kDeg, 6378137, "Reference latitude:   60:00:00.0000S\nRadius earth sphere:  6.37814e+06\n"},
        {5, 45, 1, 45.5 * kDeg, 0, "Standard parallel 1:  45:30:00.0000N\n"},
        {21, 90, 1, 49.5 * kDeg, 51 * kDeg,
         "Standard parallel 1:  49:30:00.0000N\nStandard parallel 2:  51:00:00.0000N\n"},
        {19, 20, 1, 29.5 * kDeg, 45.5 * kDeg,
         "Standard parallel 1:  29:30:00.0000N\nStandard parallel 2:  45:30:00.0000N\n"},
        {10, 52.25, 1, 0, 0, "Standard parallel:    52:15:00.0000N\n"},
        {12, 52, 1, 43.2, -30.5 * kDeg, "MeanSeaLevel height:  43.2\nGrid orientation:     -30:30:00.0000\n"},
        {11, -41, 1, 0, 0, "Scale factor:         1\n"},
        {18, 52, 1, 0, 0, "Scale factor:         1\n"},
    };
    for (const auto& c : cases)
    {
        auto p = Make(c.type, wgs.get(), c.lat0, 3, 0, 0, c.k0, c.extra1, c.extra2);
        ASSERT_TRUE(p) << c.type;
        std::ostringstream text;
        text << *p;
        const std::string s = text.str();
        EXPECT_EQ(0u, s.find(std::string("Projection:           ") + p->Name() + "\n")) << c.type;
        const std::string tail = c.tail;
        ASSERT_GE(s.size(), tail.size()) << c.type;
        EXPECT_EQ(tail, s.substr(s.size() - tail.size())) << c.type;
    }
}

} // namespace
