#include "libraries/geodesy/classic/Projection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/ProjTM.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::kDeg;
using classic_tests::ReadReferenceTable;

std::unique_ptr<CEllipsoid> MakeProjectionEllipsoid(const std::string& name)
{
    if (name == "Bessel1841")
        return std::make_unique<CEllipsoid>("Bessel 1841", 6377397.155, 0.0, 299.1528128, 1.0, 1.0);
    if (name == "Clarke1866")
        return std::make_unique<CEllipsoid>("Clarke 1866", 6378206.4, 0.0, 294.9786982139, 1.0, 1.0);
    return std::make_unique<CEllipsoid>("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
}

ProjectionParameters TmParameters(double lat0, double lon0, double fe, double fn, double k0)
{
    return ProjectionParameters{lat0 * kDeg, lon0 * kDeg, fe, fn, k0, 0.0, 0.0};
}

std::unique_ptr<CProjection> MakeTm(int type, const CEllipsoid* e, const ProjectionParameters& p)
{
    const LocalGridPoints none{};
    return std::unique_ptr<CProjection>(CreateProjection(type, 0, 0, 0, p, none, e));
}

// The numeric convergence and scale of the base class, on a TM projection.
class NumericTm : public ProjTM
{
public:
    using ProjTM::ProjTM;
    double Convergence(const CGeographicPoint& p) const override { return CProjection::Convergence(p); }
    double PointScaleFactor(const CGeographicPoint& p) const override { return CProjection::PointScaleFactor(p); }
};

// Forward, inverse, convergence and scale against GeographicLib's exact Transverse Mercator.
// Within 10 degrees of the central meridian the third-order series holds 1 mm; the 20 and 35
// degree rows are recorded with the bound they meet.
TEST(TransverseMercator, MatchesTransverseMercatorProj)
{
    std::map<std::string, std::unique_ptr<CEllipsoid>> ellipsoids;
    const std::map<double, double> positionBound = {{10.0, 1e-3}, {20.0, 1e-3}, {35.0, 2e-3}};
    std::map<double, double> worst;
    std::map<bool, double> worstGamma, worstK;
    for (const auto& row : ReadReferenceTable("transverse_mercator.csv"))
    {
        auto& e = ellipsoids[row.Text("ellipsoid")];
        if (!e)
            e = MakeProjectionEllipsoid(row.Text("ellipsoid"));
        ProjTM tm(e.get(), 3);
        tm.m_lon0 = row["lon0_deg"] * kDeg;
        tm.m_scale = row["k0"];
        tm.Init();
        const double offset = std::fabs(row["lon_deg"] - row["lon0_deg"]);
        const double band = offset <= 10.0 ? 10.0 : offset <= 20.0 ? 20.0 : 35.0;
        const std::string at = row.Text("ellipsoid") + " " + row.Text("lat_deg") + " " + row.Text("lon_deg");
        CGeographicPoint g(row["lat_deg"] * kDeg, row["lon_deg"] * kDeg, 5.0);
        CGridPoint grid(&tm);
        tm.Forward(g, grid);
        const double error = std::hypot(grid.Easting - row["x_m"], grid.Northing - row["y_m"]);
        worst[band] = std::max(worst[band], error);
        EXPECT_LE(error, positionBound.at(band)) << at;
        EXPECT_EQ(5.0, grid.Height);
        if (band == 10.0)
        {
            CGeographicPoint back;
            tm.Inverse(grid, back);
            EXPECT_NEAR(g.Latitude, back.Latitude, 1e-9) << at;
            EXPECT_NEAR(g.Longitude, back.Longitude, 1e-9) << at;
            // The closed forms are series in the longitude difference: exact to the last digits across a UTM
            // zone, a little looser towards 10 degrees.
            const bool inZone = offset <= 3.0;
            EXPECT_NEAR(row["gamma_deg"] * kDeg, tm.Convergence(g), inZone ? 1e-10 : 1e-8) << at;
            EXPECT_NEAR(row["k"], tm.PointScaleFactor(g), inZone ? 1e-9 : 2e-7) << at;
            worstGamma[inZone] = std::max(worstGamma[inZone], std::fabs(row["gamma_deg"] * kDeg - tm.Convergence(g)));
            worstK[inZone] = std::max(worstK[inZone], std::fabs(row["k"] - tm.PointScaleFactor(g)));
        }
    }
    for (const auto& [band, error] : worst)
        std::printf("transverse Mercator within %.0f degrees: worst position error %.6f m\n", band, error);
    for (bool inZone : {true, false})
        std::printf("within %s degrees: worst convergence error %.3g rad, worst scale error %.3g\n",
                    inZone ? "3" : "10", worstGamma[inZone], worstK[inZone]);
}

TEST(TransverseMercator, UtmMatchesCct)
{
    auto wgs = MakeProjectionEllipsoid("WGS84");
    for (const auto& row : ReadReferenceTable("utm_cct.csv"))
    {
        const bool south = row["south"] != 0.0;
        const int zone = static_cast<int>(row["zone"]);
        auto utm = MakeTm(south ? 2 : 1, wgs.get(),
                          TmParameters(0.0, UtmMeridianFromZone(zone), 500000.0, south ? 10000000.0 : 0.0, 0.9996));
        ASSERT_TRUE(utm);
        EXPECT_EQ(zone, utm->UtmZone());
        CGeographicPoint g(row["lat_deg"] * kDeg, row["lon_deg"] * kDeg, 0.0);
        CGridPoint grid(utm.get());
        utm->Forward(g, grid);
        EXPECT_NEAR(row["easting_m"], grid.Easting, 1e-3);
        EXPECT_NEAR(row["northing_m"], grid.Northing, 1e-3);
    }
}

TEST(TransverseMercator, ConvergenceAndScaleAt52North4EastInZone31)
{
    auto wgs = MakeProjectionEllipsoid("WGS84");
    auto utm = MakeTm(1, wgs.get(), TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996));
    const CGeographicPoint p(52.0 * kDeg, 4.0 * kDeg, 0.0);
    EXPECT_NEAR(0.788041315, utm->Convergence(p) / kDeg, 1e-9);
    EXPECT_NEAR(0.999657854, utm->PointScaleFactor(p), 1e-9);
    // The numeric fallbacks of the base class agree to their step size.
    NumericTm numeric(wgs.get(), 1);
    numeric.m_lon0 = 3.0 * kDeg;
    numeric.m_scale = 0.9996;
    numeric.Init();
    EXPECT_NEAR(0.788041315 * kDeg, numeric.Convergence(p), 1e-8);
    EXPECT_NEAR(0.999657854, numeric.PointScaleFactor(p), 1e-8);
}

TEST(TransverseMercator, OriginSymmetryAndOrientation)
{
    auto bessel = MakeProjectionEllipsoid("Bessel1841");
    auto tm = MakeTm(3, bessel.get(), TmParameters(49.0, 9.0, 3500000.0, 200000.0, 1.0));
    CGridPoint origin(tm.get()), east(tm.get()), west(tm.get());
    tm->Forward(CGeographicPoint(49.0 * kDeg, 9.0 * kDeg, 0.0), origin);
    EXPECT_NEAR(3500000.0, origin.Easting, 1e-9);
    EXPECT_NEAR(200000.0, origin.Northing, 1e-9);
    tm->Forward(CGeographicPoint(50.0 * kDeg, 10.0 * kDeg, 0.0), east);
    tm->Forward(CGeographicPoint(50.0 * kDeg, 8.0 * kDeg, 0.0), west);
    EXPECT_NEAR(east.Easting - 3500000.0, 3500000.0 - west.Easting, 1e-6);
    EXPECT_NEAR(east.Northing, west.Northing, 1e-6);

    // South-orientated: westings and southings about the same false origin.
    auto south = MakeTm(23, bessel.get(), TmParameters(49.0, 9.0, 3500000.0, 200000.0, 1.0));
    EXPECT_STREQ("Transverse Mercator (South Orientated)", south->Name());
    CGridPoint s(south.get());
    south->Forward(CGeographicPoint(50.0 * kDeg, 10.0 * kDeg, 0.0), s);
    EXPECT_NEAR(3500000.0 - (east.Easting - 3500000.0), s.Easting, 1e-6);
    EXPECT_NEAR(200000.0 - (east.Northing - 200000.0), s.Northing, 1e-6);
    CGeographicPoint back;
    south->Inverse(s, back);
    EXPECT_NEAR(50.0 * kDeg, back.Latitude, 1e-11);
    EXPECT_NEAR(10.0 * kDeg, back.Longitude, 1e-11);

    // Convergence: 0 on the central meridian and the equator, positive east of it in the north.
    EXPECT_EQ(0.0, tm->Convergence(CGeographicPoint(30.0 * kDeg, 9.0 * kDeg, 0.0)));
    EXPECT_EQ(0.0, tm->Convergence(CGeographicPoint(0.0, 12.0 * kDeg, 0.0)));
    EXPECT_GT(tm->Convergence(CGeographicPoint(30.0 * kDeg, 12.0 * kDeg, 0.0)), 0.0);
    EXPECT_LT(tm->Convergence(CGeographicPoint(-30.0 * kDeg, 12.0 * kDeg, 0.0)), 0.0);
    EXPECT_EQ(1.0, tm->PointScaleFactor(CGeographicPoint(30.0 * kDeg, 9.0 * kDeg, 0.0)));
}

TEST(TransverseMercator, FarSideIsReflected)
{
    auto wgs = MakeProjectionEllipsoid("WGS84");
    auto tm = MakeTm(1, wgs.get(), TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996));
    CGridPoint pole(tm.get()), far(tm.get());
    tm->Forward(CGeographicPoint(M_PI / 2, 3.0 * kDeg, 0.0), pole);
    for (double lon : {103.0, -97.0})
    {
        const CGeographicPoint p(40.0 * kDeg, lon * kDeg, 0.0);
        tm->Forward(p, far);
        EXPECT_GT(far.Northing, pole.Northing) << lon;
        EXPECT_LT(std::fabs(far.Easting - 500000.0), 10000000.0) << lon;
        CGeographicPoint back;
        tm->Inverse(far, back);
        EXPECT_NEAR(p.Latitude, back.Latitude, 1e-8) << lon;
        EXPECT_NEAR(p.Longitude, back.Longitude, 1e-8) << lon;
    }
}

// The inverse over the whole plane against PROJ's cct -I (libraries/geo2/projections/tests/testdata/
// make_tm_domain_references.py), on UTM 31N and 31S and a grid with a latitude and false origin: a grid
// point beyond the reach of the series comes back as not-a-number, never as a made-up position; a
// northing past a pole, or round the globe, is the point cct gives. The third-order series lose
// digits away from the central meridian: the bound grows from 2e-9 degrees on it to 5e-3 degrees at
// the reach.
TEST(TransverseMercator, InverseRefusesWhatCctRefusesAndAgreesElsewhere)
{
    int refused = 0, rows = 0;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_TM_DOMAIN))
    {
        ++rows;
        const std::string where = row.Text("case") + ": " + row.Text("easting") + " " + row.Text("northing");
        const CEllipsoid e("figure", row["a"], 0.0, row["rf"], 1.0, 1.0);
        const bool south = row.Text("case") == "utm31s";
        const auto tm = MakeTm(row.Text("case") == "tm_airy" ? 3
                               : south                       ? 2
                                                             : 1,
                               &e, TmParameters(row["lat0"], row["lon0"], row["fe"], row["fn"], row["k0"]));
        ASSERT_TRUE(tm) << where;
        CGridPoint grid(tm.get());
        grid.Easting = row["easting"];
        grid.Northing = row["northing"];
        grid.Height = 4.0;
        CGeographicPoint back;
        tm->Inverse(grid, back);
        EXPECT_EQ(4.0, back.Height) << where;
        if (row.Text("lat") == "refused")
        {
            EXPECT_TRUE(std::isnan(back.Latitude) && std::isnan(back.Longitude)) << where;
            ++refused;
            continue;
        }
        const double offset = std::fabs(row["easting"] - row["fe"]) / row["k0"];
        const double bound = 2e-9 + 5e-3 * std::exp((offset - 16.7e6) / 1e6);
        EXPECT_NEAR(row["lat"], back.Latitude / kDeg, bound) << where;
        EXPECT_NEAR(0.0, std::remainder(back.Longitude / kDeg - row["lon"], 360.0) * std::cos(row["lat"] * kDeg), bound)
            << where;
    }
    EXPECT_GT(rows, 1000);
    EXPECT_GT(refused, 300);
}

TEST(ProjectionFactory, TypesNamesAndZones)
{
    auto wgs = MakeProjectionEllipsoid("WGS84");
    const auto p = TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996);
    EXPECT_FALSE(MakeTm(0, wgs.get(), p));
    EXPECT_FALSE(MakeTm(24, wgs.get(), p));
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{1, "Universal Transverse Mercator (North Hemisphere)"},
                 {2, "Universal Transverse Mercator (South Hemisphere)"},
                 {3, "Transverse Mercator (North Orientated)"},
                 {4, "Transverse Mercator (North Orientated)"},
                 {23, "Transverse Mercator (South Orientated)"}};
    for (const auto& c : cases)
    {
        auto tm = MakeTm(c.type, wgs.get(), p);
        ASSERT_TRUE(tm) << c.type;
        EXPECT_STREQ(c.name, tm->Name());
        EXPECT_EQ(1, tm->IsConformal());
        EXPECT_EQ(0, tm->IsLocalGrid());
        EXPECT_EQ(31, tm->UtmZone());
        EXPECT_EQ(0.9996, tm->m_scale);
    }
    EXPECT_STREQ("Transverse Mercator", ProjTM(wgs.get()).Name());
    EXPECT_EQ(-999, MakeTm(1, wgs.get(), TmParameters(0.0, 4.0, 0, 0, 1))->UtmZone());
    // Local-grid kind 1000 is no local grid: the plain projection.
    const LocalGridPoints none{};
    std::unique_ptr<CProjection> plain(CreateProjection(1, 1000, 0, 0, p, none, wgs.get()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(0, plain->IsLocalGrid());
}

TEST(ProjectionBase, LineFactors)
{
    auto wgs = MakeProjectionEllipsoid("WGS84");
    auto utm = MakeTm(1, wgs.get(), TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996));
    CGridPoint p1(utm.get()), p2(utm.get());
    p1.Easting = p2.Easting = 680000.0;
    p1.Northing = p2.Northing = 5760000.0;
    double scale = -1, across = -1, c1 = -1, t1 = -1, c2 = -1, t2 = -1;
    EXPECT_EQ(0, utm->LineFactors(1 | 2 | 32 | 128, p1, p2, &scale, &across, &c1, &t1, &c2, &t2));
    EXPECT_EQ(-1, scale);
    EXPECT_EQ(-1, c1);
    EXPECT_EQ(0, utm->LineFactors(0, p1, p2, &scale, &across, &c1, &t1, &c2, &t2));

    // Short (150 m, the 200 m segment at the midpoint) and long (250 m, the two ends) lines both give the
    // point scale at the midpoint for so short a line.
    for (double length : {150.0, 250.0, 5000.0})
    {
        p2.Easting = p1.Easting + length * 0.6;
        p2.Northing = p1.Northing + length * 0.8;
        CGridPoint mid(utm.get());
        mid.Easting = (p1.Easting + p2.Easting) / 2;
        mid.Northing = (p1.Northing + p2.Northing) / 2;
        const CGeographicPoint m(mid);
        const double k = utm->PointScaleFactor(m);
        const int wrote = utm->LineFactors(1 | 2 | 32 | 128, p1, p2, &scale, &across, &c1, &t1, &c2, &t2);
        EXPECT_EQ(1 | 2 | 48 | 192, wrote) << length;
        EXPECT_NEAR(k, scale, length > 1000 ? 1e-8 : 1e-9) << length;
        EXPECT_NEAR(k, across, 1e-9) << length;
        // The numeric convergence (a 6 m step to the north) agrees with the closed form to its step.
        EXPECT_NEAR(utm->Convergence(CGeographicPoint(p1)), c1, 2e-8) << length;
        // Arc-to-chord corrections (grid bearing minus projected azimuth) grow with the line: about
        // -(dN)(2E1 + E2)/(6 R^2) for eastings E from the central meridian, of opposite sign at the two ends.
        const double dN = p2.Northing - p1.Northing, e1 = p1.Easting - 500000.0, e2 = p2.Easting - 500000.0;
        const double expected = -dN * (2 * e1 + e2) / (6 * 6381000.0 * 6381000.0);
        EXPECT_NEAR(expected, t1, std::fabs(expected) * 0.05 + 5e-8) << length;
        EXPECT_NEAR(-t1, t2, std::fabs(expected) * 0.1 + 5e-8) << length;
        EXPECT_NEAR(k, utm->LineScaleFactor(p1, p2), 1e-8) << length;
    }
    // Along the central meridian there is no arc-to-chord correction.
    p1.Easting = p2.Easting = 500000.0;
    p2.Northing = p1.Northing + 10000.0;
    utm->LineFactors(32 | 128, p1, p2, &scale, &across, &c1, &t1, &c2, &t2);
    EXPECT_NEAR(0.0, t1, 1e-10);
    EXPECT_NEAR(0.0, t2, 1e-10);
}

TEST(ProjectionBase, PrintShowsTheParameters)
{
    auto bessel = MakeProjectionEllipsoid("Bessel1841");
    const double lat0 = 52.0 + 9.0 / 60 + 22.178 / 3600, lon0 = 5.0 + 23.0 / 60 + 15.5 / 3600;
    auto tm = MakeTm(3, bessel.get(), TmParameters(lat0, lon0, 155000.0, 463000.0, 0.9999079));
    std::ostringstream text;
    text << *tm;
    EXPECT_EQ("Projection:           Transverse Mercator (North Orientated)\n"
              "Ellipsoid:            Bessel 1841\n"
              "Latitude of origin:   52:09:22.1780N\n"
              "Longitude of origin:    5:23:15.5000E\n"
              "False Easting:        155000\n"
              "False Northing:       463000\n"
              "Scale factor:         0.999908\n",
              text.str());
}

} // namespace

// Expected values: PROJ's cct +proj=tmerc (libraries/geo2/projections/tests/testdata/make_tm_references.py): the
// poles, from any meridian, and points near them, on a sphere and on WGS 84.
TEST(ClassicProjections, TransverseMercatorPolesMatchProj)
{
    int rows = 0;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_TM_POLES))
    {
        const std::string where = row.Text("a") + " 1/" + row.Text("rf") + " lon0 " + row.Text("lon0") + ": " +
                                  row.Text("lat") + " " + row.Text("lon");
        const CEllipsoid e("figure", row["a"], 0.0, row["rf"], 1.0, 1.0);
        const auto tm = MakeTm(3, &e, TmParameters(0.0, row["lon0"], 0.0, 0.0, row["k0"]));
        ASSERT_TRUE(tm) << where;
        CGeographicPoint g(row["lat"] * kDeg, row["lon"] * kDeg, 0.0);
        CGridPoint p(tm.get());
        tm->Forward(g, p);
        EXPECT_NEAR(row["easting"], p.Easting, 1e-4) << where;
        EXPECT_NEAR(row["northing"], p.Northing, 1e-4) << where;
        CGeographicPoint q;
        tm->Inverse(p, q);
        EXPECT_NEAR(g.Latitude, q.Latitude, 1e-9) << where;
        if (std::fabs(row["lat"]) < 90.0)
        {
            EXPECT_NEAR(0.0, std::remainder(q.Longitude - g.Longitude, 2 * M_PI), 1e-9 / std::cos(g.Latitude)) << where;
        }
        else
        {
            EXPECT_TRUE(std::isfinite(q.Longitude)) << where;
        }
        ++rows;
    }
    EXPECT_GT(rows, 20);
}

// The degenerate figures of PROJ's own tests, which it refuses ("Must specify ellipsoid or sphere"):
// a = -1 and R = 0 for Mercator (type 7), b = 0, f = 1, e = 1 and e^2 = 1 for UTM (type 1). The factory
// gives no projection, which its callers report as an invalid projection.
TEST(ClassicProjections, DegenerateFiguresAreRefused)
{
    const struct
    {
        const char* what;
        int type;
        double a, b;
    } cases[] = {
        {"a = -1", 7, -1.0, -1.0},
        {"R = 0", 7, 0.0, 0.0},
        {"b = 0", 1, 6378137.0, 0.0},
        {"f = 1", 1, 6378137.0, (1.0 - 1.0) * 6378137.0},
        {"e = 1", 1, 6378137.0, 6378137.0 * std::sqrt(1.0 - 1.0 * 1.0)},
        {"e^2 = 1", 1, 6378137.0, 6378137.0 * std::sqrt(1.0 - 1.0)},
        {"b < 0", 1, 6378137.0, -5.0},
    };
    const CEllipsoid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    for (const auto& c : cases)
    {
        const CEllipsoid e(c.what, c.a, c.b, 1.0);
        const ProjectionParameters p = TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996);
        EXPECT_FALSE(MakeTm(c.type, &e, p)) << c.what;
        EXPECT_TRUE(MakeTm(c.type, &wgs, p)) << c.what;
    }
    // An inverse flattening of 1 is a flattening of 1.
    const CEllipsoid flat("f = 1", 6378137.0, 0.0, 1.0, 1.0, 1.0);
    EXPECT_FALSE(MakeTm(1, &flat, TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996)));
}

// A transverse Mercator's scale factor that is no positive number, which PROJ refuses ("Invalid value
// for k/k_0: it should be > 0"), gives no projection in any of the factory's transverse Mercator types:
// at 0 every point fell on the false origin, below 0 the grid was mirrored, and NaN converted nothing.
TEST(ClassicProjections, TransverseMercatorsWithoutAPositiveScaleAreRefused)
{
    const CEllipsoid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    for (const int type : {1, 2, 3, 4, 23})
    {
        for (const double k0 : {0.0, -0.0, -0.9996, std::nan(""), std::numeric_limits<double>::infinity()})
            EXPECT_FALSE(MakeTm(type, &wgs, TmParameters(0.0, 3.0, 500000.0, 0.0, k0))) << type << " " << k0;
        EXPECT_TRUE(MakeTm(type, &wgs, TmParameters(0.0, 3.0, 500000.0, 0.0, 0.9996))) << type;
    }
}

// What PROJ makes no figure of besides (degenerate_figures.csv of the geo2 projection tests,
// make_figure_references.py: "Must specify ellipsoid or sphere"): a negative, infinite or NaN
// inverse flattening and one of 1/2 (a flattening of 2), a minor axis above the major one or
// infinite, and needles whose squared eccentricity rounds to 1. No classic class is made on them by
// the factory, whatever its type (a TM and an
// Albers were made on rf -300, their points not numbers), and the record itself holds no numbers
// that a conversion could use; rf 0 and b = a stay the sphere.
TEST(ClassicProjections, NoFigureMakesNoProjectionOfAnyType)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    std::vector<std::unique_ptr<CEllipsoid>> none;
    // rf 1 + 2^-52 and b = 1e-300 are needles whose squared eccentricity rounds to 1 (13 types gave
    // finite points on the second).
    for (const double rf : {-300.0, -1.0, inf, -inf, nan, 0.5, 1.0, 1.0 + 0x1p-52})
        none.push_back(std::make_unique<CEllipsoid>("rf", 6378137.0, 0.0, rf, 1.0, 1.0));
    for (const double b : {6400000.0, inf, nan, -6378137.0, 0.0, 1e-300, 0.04})
        none.push_back(std::make_unique<CEllipsoid>("b", 6378137.0, b, 1.0));
    const CEllipsoid sphere("sphere", 6371007.0, 0.0, 0.0, 1.0, 1.0);
    const CEllipsoid axes("b = a", 6378137.0, 6378137.0, 1.0);
    const CEllipsoid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    ProjectionParameters p = TmParameters(0.5, 3.0, 500000.0, 0.0, 0.9996);
    p.extra1 = 0.3;
    p.extra2 = 0.9;
    int made = 0;
    for (int type = 1; type <= 23; ++type)
    {
        SCOPED_TRACE(type);
        made += MakeTm(type, &wgs, p) != nullptr;
        for (const auto& e : none)
        {
            SCOPED_TRACE(e->SemiMinorAxis());
            EXPECT_FALSE(MakeTm(type, e.get(), p));
        }
    }
    // The same parameters make the projections on a figure (the RD grid aside, which has its own).
    EXPECT_GE(made, 22);
    EXPECT_TRUE(MakeTm(1, &sphere, p));
    EXPECT_TRUE(MakeTm(19, &axes, p));
    for (const auto& e : none)
    {
        EXPECT_TRUE(std::isnan(e->SemiMinorAxis()));
        EXPECT_TRUE(std::isnan(e->EccentricitySquared()));
    }
    EXPECT_EQ(sphere.SemiMinorAxis(), 6371007.0);
    EXPECT_EQ(axes.GetFlattening(), 0.0);
}

// cct over the whole globe (libraries/geo2/projections/tests/testdata/make_tm_domain_references.py),
// on UTM 31N and 31S and a grid with a latitude and false origin: the forward answers within the
// reach it shares with geo2 (eta' <= 1.5, transverse_mercator.h), where its third-order series agree
// with cct to 1.4 m (northings past a pole compared round the globe) and its inverse takes the point
// back to 0.6 m; beyond it, and where cct refuses, the grid point is not-a-number, never a made-up
// position (the ED50 point of 91.9 E once came out at (-137640154, -805541242)). The far half within
// 2e-5 rad of a pole lies beyond it, as cct has it (it was kept on the near side, up to 255 m off).
TEST(TransverseMercator, ForwardAnswersWithinItsReachAndRefusesBeyond)
{
    int answered = 0, refused = 0;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_TM_FORWARD_DOMAIN))
    {
        const std::string where = row.Text("case") + ": " + row.Text("lat") + " " + row.Text("lon");
        const CEllipsoid e("figure", row["a"], 0.0, row["rf"], 1.0, 1.0);
        const bool south = row.Text("case") == "utm31s";
        const auto tm = MakeTm(row.Text("case") == "tm_airy" ? 3
                               : south                       ? 2
                                                             : 1,
                               &e, TmParameters(row["lat0"], row["lon0"], row["fe"], row["fn"], row["k0"]));
        ASSERT_TRUE(tm) << where;
        const CGeographicPoint g(row["lat"] * kDeg, row["lon"] * kDeg, 5.0);
        CGridPoint grid(tm.get());
        tm->Forward(g, grid);
        if (std::isnan(grid.Easting) || std::isnan(grid.Northing))
        {
            EXPECT_TRUE(std::isnan(grid.Easting) && std::isnan(grid.Northing)) << where;
            ++refused;
            continue;
        }
        ASSERT_NE(row.Text("easting"), "refused") << where;
        ASSERT_TRUE(std::isfinite(grid.Easting) && std::isfinite(grid.Northing)) << where;
        ++answered;
        // A turn of the northing: 2 pi times the rectifying radius and the scale.
        const double n = 1.0 / (2.0 * row["rf"] - 1.0);
        const double period = 2.0 * M_PI * row["a"] / (1.0 + n) * (1.0 + n * n / 4.0) * row["k0"];
        // The third-order series are farthest from cct at the reach: 1.27 m at eta' = 1.4999.
        EXPECT_LT(std::hypot(grid.Easting - row["easting"], std::remainder(grid.Northing - row["northing"], period)),
                  1.4)
            << where;
        CGeographicPoint q;
        tm->Inverse(grid, q);
        const double dx = std::cos(q.Latitude) * std::cos(q.Longitude) - std::cos(g.Latitude) * std::cos(g.Longitude);
        const double dy = std::cos(q.Latitude) * std::sin(q.Longitude) - std::cos(g.Latitude) * std::sin(g.Longitude);
        EXPECT_LT(row["a"] * std::hypot(dx, dy, std::sin(q.Latitude) - std::sin(g.Latitude)), 0.6) << where;
    }
    EXPECT_GT(answered, 5000);
    EXPECT_GT(refused, 1000);
}

namespace
{

// One grid of the factory and one point tried on it, from either globe table.
struct SweepRow
{
    std::string where, direction, out1;
    int type = 0;
    double a = 0, rf = 0;
    ProjectionParameters parameters{};
    double in1 = 0, in2 = 0, ref1 = 0, ref2 = 0;
    bool refused = false;
};

SweepRow ReadSweepRow(const classic_tests::ReferenceRow& row, int type, const std::string& name,
                      const ProjectionParameters& parameters)
{
    SweepRow r;
    r.direction = row.Text("direction");
    r.where = name + " " + row.Text("a") + " 1/" + row.Text("rf") + " " + r.direction + ": " + row.Text("in1") + " " +
              row.Text("in2");
    r.type = type;
    r.a = row["a"];
    r.rf = row["rf"];
    r.parameters = parameters;
    r.in1 = row["in1"];
    r.in2 = row["in2"];
    r.refused = row.Text("out1") == "refused";
    if (!r.refused)
    {
        r.ref1 = row["out1"];
        r.ref2 = row["out2"];
    }
    return r;
}

// The rows of the globe table shared with the geo2 projections, by the classic type of each method it
// holds (the polar stereographic is told its pole by the sign of the first extra parameter).
std::vector<SweepRow> SharedGlobeRows()
{
    const std::map<std::string, int> types = {{"merc", 7},   {"nzmg", 11}, {"cass", 8}, {"poly", 17},
                                              {"stere", 10}, {"laea", 18}, {"ost", 10}};
    std::vector<SweepRow> rows;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_PROJECTION_GLOBE))
    {
        const auto type = types.find(row.Text("method"));
        if (type == types.end())
            continue;
        const double pole = type->first == "stere" ? (row["lat0"] > 0.0 ? 1.0 : -1.0) : 0.0;
        rows.push_back(ReadSweepRow(
            row, type->second, type->first,
            ProjectionParameters{row["lat0"] * kDeg, row["lon0"] * kDeg, row["fe"], row["fn"], 1.0, pole, 0}));
    }
    return rows;
}

// The rows of this library's own sweep: the type and parameter block as the factory takes them.
std::vector<SweepRow> OwnSweepRows()
{
    std::vector<SweepRow> rows;
    for (const auto& row : ReadReferenceTable("projection_sweep.csv"))
        rows.push_back(ReadSweepRow(row, static_cast<int>(row["type"]), row.Text("case") + " type " + row.Text("type"),
                                    ProjectionParameters{row["lat0"] * kDeg, row["lon0"] * kDeg, row["fe"], row["fn"],
                                                         row["k0"], row["extra1"], row["extra2"]}));
    return rows;
}

bool IsTransverseMercator(int type)
{
    return type <= 4 || type == 23;
}

// Metres between two geographic points on a sphere of radius a (the chord), whatever their longitudes
// at a pole.
double ChordMetres(double a, const CGeographicPoint& p, const CGeographicPoint& q)
{
    const double dx = std::cos(q.Latitude) * std::cos(q.Longitude) - std::cos(p.Latitude) * std::cos(p.Longitude);
    const double dy = std::cos(q.Latitude) * std::sin(q.Longitude) - std::cos(p.Latitude) * std::sin(p.Longitude);
    return a * std::hypot(dx, dy, std::sin(q.Latitude) - std::sin(p.Latitude));
}

} // namespace

// cct over the globe and far out on the plane, for every type the factory builds: the globe table
// shared with geo2 (libraries/geo2/projections/tests/testdata/make_projection_globe_references.py:
// Mercator, NZMG, Cassini, polyconic, the azimuthal equal-area grids, both polar stereographics, the oblique stereographic)
// and this library's own sweep (tools/make_projection_references.py, projection_sweep.csv: the
// south-orientated transverse Mercator, Mercator's variants, the one-parallel cones and the
// west-orientated one, the two-parallel cone, its Michigan and Belgian forms and Albers on an ellipsoid
// and a sphere, the azimuthal equal-area grids on a sphere and at the poles, the oblique stereographic on a sphere,
// the RD grid without its correction, the polar stereographics with a latitude of true scale, Hotine
// A and B, Cassini and polyconic on a sphere, the equidistant cylindrical grids, the tangent plane).
// Every meridian (east of 180 degrees as negative longitudes too) and parallel up to the poles
// forward, grid points far from the origin and the images of the forward points back. A grid answers what cct answers within
// its accuracy, or not-a-number where cct refuses or answers no point (a Mercator pole at infinity, a
// latitude beyond a pole, a cone's grid point outside its sector); the transverse Mercator may refuse
// beyond its forward's reach.
TEST(ProjectionFactory, GlobeAndFarPlaneMatchProjOrRefuse)
{
    int rows = 0, refused = 0;
    std::map<int, int> typesSwept;
    std::vector<SweepRow> table = SharedGlobeRows();
    for (auto& row : OwnSweepRows())
        table.push_back(std::move(row));
    for (const SweepRow& row : table)
    {
        ++rows;
        const std::string& where = row.where;
        const CEllipsoid e("figure", row.a, 0.0, row.rf, 1.0, 1.0);
        const LocalGridPoints none{};
        const std::unique_ptr<CProjection> grid(CreateProjection(row.type, 0, 0, 0, row.parameters, none, &e));
        ASSERT_TRUE(grid) << where;
        ++typesSwept[row.type];
        const bool polarStereo = row.type == 10 && row.parameters.extra1 != 0.0;
        // The classic polar stereographic keeps its pole band of 2e-5 rad: its opposite pole, at infinity,
        // is held 2e-5 rad off it to a finite grid point.
        if (polarStereo && row.direction == "forward" && std::fabs(row.in1) == 90.0 &&
            row.in1 * row.parameters.extra1 < 0.0)
            continue;
        refused += row.refused;
        if (row.direction == "forward" || row.direction == "forward-or-refused")
        {
            const CGeographicPoint g(row.in1 * kDeg, row.in2 * kDeg, 0.0);
            CGridPoint p(grid.get());
            grid->Forward(g, p);
            if (std::isnan(p.Easting) || std::isnan(p.Northing))
            {
                EXPECT_TRUE(row.refused || row.direction == "forward-or-refused") << "refused: " << where;
                continue;
            }
            EXPECT_FALSE(row.refused) << "answered: " << where << ": " << p.Easting << " " << p.Northing;
            if (row.refused)
                continue;
            if (!std::isfinite(p.Easting) || !std::isfinite(p.Northing))
            {
                ADD_FAILURE() << "no grid point where cct answers: " << where;
                continue;
            }
            // Near a pole a grid point holds no more than the rounding of the latitude gives it: the
            // Mercator northing a 2e-16 / cos phi (8 cm 1e-6 degrees from a pole), a point beside a
            // cone's or polar stereographic's far pole, 1e11 to 1e15 m out, as much of its distance;
            // cct's polar equal-area radius beside its own pole keeps the square root of q's rounding
            // (it puts a point 0.11 m from the pole on it). The Cassini and polyconic meridian arcs are
            // series, 0.1 mm from PROJ's 30 degrees from the origin; the classic transverse Mercator's
            // third-order series agree with cct to 1.4 m within its reach.
            const double series = IsTransverseMercator(row.type) ? 1.0 : row.type == 8 || row.type == 17 ? 1e-3 : 1e-4;
            const double nearPole = std::fabs(row.in1) > 89.9999 ? 0.2 : 0.0;
            const double tolerance =
                series + nearPole + (row.a + std::hypot(row.ref1, row.ref2)) * 4e-16 / std::cos(g.Latitude);
            EXPECT_NEAR(row.ref1, p.Easting, tolerance) << where;
            EXPECT_NEAR(row.ref2, p.Northing, tolerance) << where;
            continue;
        }
        CGridPoint p(grid.get());
        p.Easting = row.in1;
        p.Northing = row.in2;
        p.Height = 0.0;
        CGeographicPoint q;
        grid->Inverse(p, q);
        // Where cct refuses (and far from the origin, and about the 1 m within which an inverse that
        // holds near the origin only is taken for a pre-image) the grid refuses, or answers a pre-image
        // of the grid point.
        if (row.refused && row.direction != "inverse-or-refused")
        {
            EXPECT_TRUE(std::isnan(q.Latitude) || std::isnan(q.Longitude))
                << "answered: " << where << ": " << q.Latitude / kDeg << " " << q.Longitude / kDeg;
            continue;
        }
        if (row.direction == "inverse-or-refused")
        {
            if (std::isnan(q.Latitude))
                continue;
            EXPECT_LE(std::fabs(q.Latitude), M_PI / 2.0) << where;
            CGridPoint image(grid.get());
            grid->Forward(q, image);
            EXPECT_LT(std::hypot(image.Easting - p.Easting, image.Northing - p.Northing), 1.0) << where;
            continue;
        }
        if (std::isnan(q.Latitude) || std::isnan(q.Longitude))
        {
            ADD_FAILURE() << "no position where cct answers: " << where;
            continue;
        }
        // The classic transverse Mercator inverse loses digits away from its central meridian (2e-9
        // degrees on it, 5e-3 at its reach); the rest to 1e-7 degrees.
        const double offset = std::fabs(row.in1 - row.parameters.falseEasting) / row.parameters.scaleFactor;
        // Within 1e-4 degrees of a pole Hotine's answer is the point whose image the grid point is
        // (cct's inverse keeps the square root of a rounding there), to the same 1e-7 degrees. The
        // others' answers there are cct's, which keeps no more than that square root (0.13 m on the
        // ground): its inverse of its own image of a point 1e-6 degrees from a pole comes back up to
        // 2.3 cm off it, its polar equal-area forward puts a point 0.11 m from the pole on it, and
        // Albers' pole is an arc, across which the grid moves with the square of the distance from
        // the pole, so that the grid point's own rounding holds the latitude no better.
        const bool hotine = row.type == 9 || row.type == 13;
        const double nearPole = !hotine && std::fabs(row.ref1) > 89.9999 ? 0.15 : 0.0;
        const double degrees =
            IsTransverseMercator(row.type) ? 2e-9 + 5e-3 * std::exp((offset - 16.7e6) / 1e6) + 1e-7 : 1e-7;
        const CGeographicPoint expected(row.ref1 * kDeg, row.ref2 * kDeg, 0.0);
        EXPECT_LT(ChordMetres(row.a, expected, q), degrees * kDeg * row.a + nearPole)
            << where << ": " << q.Latitude / kDeg << " " << q.Longitude / kDeg;
    }
    // Every type the factory builds is swept here or in a table of its own: the transverse Mercator of
    // types 1 to 3 in TransverseMercator.ForwardAnswersWithinItsReachAndRefusesBeyond and
    // InverseRefusesWhatCctRefusesAndAgreesElsewhere (4 is 3), the two-parallel cone, Albers, the
    // oblique stereographic and azimuthal equal-area grids and Hotine B on the ellipsoid in
    // ClassicGrids.DomainEdgesMatchProjOrRefuse.
    for (const int type : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
        EXPECT_GT(typesSwept[type], 0) << type;
    EXPECT_GT(rows, 100);
    EXPECT_GT(refused, 50);
}

// Beside a pole the equal-area and stereographic inverses take their own forward's image back to the
// point to rounding (their latitudes came from an arc sine near 1, which kept the square root of a
// rounding: 0.13 m 1e-6 degrees from a pole).
TEST(ProjectionFactory, PolarImagesComeBackToThePoint)
{
    const struct
    {
        const char* what;
        int type;
        double lat0, lon0, rf;
    } cases[] = {
        {"equal-area, oblique, sphere", 18, 52.0, 10.0, 0.0},
        {"equal-area, oblique, GRS 80", 18, 52.0, 10.0, 298.257222101},
        {"equal-area, north polar, WGS 84", 18, 90.0, -40.0, 298.257223563},
        {"stereographic, oblique, sphere", 10, 52.0, 5.0, 0.0},
        {"stereographic, oblique, Bessel", 10, 52.156160556, 5.387638889, 299.1528128},
        {"RD without its correction", 14, 52.156160556, 5.387638889, 299.1528128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CEllipsoid e("figure", 6378137.0, 0.0, c.rf, 1.0, 1.0);
        const LocalGridPoints none{};
        const std::unique_ptr<CProjection> grid(CreateProjection(
            c.type, 0, 0, 0, ProjectionParameters{c.lat0 * kDeg, c.lon0 * kDeg, 1e5, 2e5, 0.9999, 0.0, 0.0}, none, &e));
        ASSERT_TRUE(grid);
        for (const double lat : {89.999999, -89.999999, 89.9999999, -89.99999999, 89.99, -89.99})
            for (const double lon : {-170.0, -20.0, 0.0, 55.0, 130.0})
            {
                if (c.lat0 == 90.0 && lat < 0.0)
                    continue; // the polar grid's far side, about the rim of its disk
                const CGeographicPoint g(lat * kDeg, lon * kDeg, 0.0);
                CGridPoint p(grid.get());
                grid->Forward(g, p);
                CGeographicPoint back;
                grid->Inverse(p, back);
                EXPECT_LT(ChordMetres(6378137.0, g, back), 1e-4) << lat << " " << lon;
            }
    }
}

// The table geo2 reads too (libraries/geo2/projections/tests/testdata/make_azimuthal_band_references.py):
// the oblique stereographic and equal-area grids beside both poles, the polar equal-area ones at their
// centre and the oblique equal-area grids beside the antipode of their centre, against the closed forms
// in 50-digit mpmath. Every answer lies within 1 mm of the reference, and only the antipode's band (1 +
// cos of the distance from the centre below 1e-10, and the grid points on the rim's band that are its
// image) is refused.
TEST(ProjectionFactory, AzimuthalGridsBesideThePolesAndTheAntipodeWithinAMillimetre)
{
    int refused = 0;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_AZIMUTHAL_BANDS))
    {
        const std::string where = row.Text("method") + " a " + row.Text("a") + " lat0 " + row.Text("lat0") + " lon0 " +
                                  row.Text("lon0") + ": " + row.Text("direction") + " " + row.Text("in1") + " " +
                                  row.Text("in2");
        const CEllipsoid e("figure", row["a"], 0.0, row["rf"], 1.0, 1.0);
        const LocalGridPoints none{};
        const int type = row.Text("method") == "ost" ? 10 : 18;
        const std::unique_ptr<CProjection> grid(CreateProjection(
            type, 0, 0, 0,
            ProjectionParameters{row["lat0"] * kDeg, row["lon0"] * kDeg, row["fe"], row["fn"], row["k0"], 0.0, 0.0},
            none, &e));
        ASSERT_TRUE(grid) << where;
        const bool isRefused = row.Text("out1") == "refused";
        refused += isRefused;
        if (row.Text("direction") == "forward")
        {
            const CGeographicPoint g(row["in1"] * kDeg, row["in2"] * kDeg, 0.0);
            CGridPoint p(grid.get());
            grid->Forward(g, p);
            if (isRefused)
            {
                EXPECT_TRUE(std::isnan(p.Easting) && std::isnan(p.Northing)) << where;
                continue;
            }
            EXPECT_LE(std::hypot(p.Easting - row["out1"], p.Northing - row["out2"]), 1e-3)
                << where << ": " << p.Easting << " " << p.Northing;
            continue;
        }
        CGridPoint p(grid.get());
        p.Easting = row["in1"];
        p.Northing = row["in2"];
        p.Height = 0.0;
        CGeographicPoint q;
        grid->Inverse(p, q);
        if (isRefused)
        {
            EXPECT_TRUE(std::isnan(q.Latitude) && std::isnan(q.Longitude)) << where;
            continue;
        }
        const CGeographicPoint expected(row["out1"] * kDeg, row["out2"] * kDeg, 0.0);
        EXPECT_LE(ChordMetres(row["a"], expected, q), 1e-3)
            << where << ": " << q.Latitude / kDeg << " " << q.Longitude / kDeg;
    }
    EXPECT_GT(refused, 100);
}
