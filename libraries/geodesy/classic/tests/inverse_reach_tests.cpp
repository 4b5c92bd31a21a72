// The classic grids where an answer once missed the truth beside a singular place, on the table the
// geo2 projections share (libraries/geo2/projections/tests/testdata/make_inverse_reach_references.py,
// inverse_reach.csv): the conformal cones' grid points beside their apex, the sphere's Cassini-Soldner
// a hair beyond a pole, and the ellipsoid's Cassini-Soldner inverse far from its central meridian.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::kDeg;

// Metres between two geographic points on a sphere of radius a, the chord, whatever their longitudes
// at a pole.
double Chord(double a, double lat1, double lon1, double lat2, double lon2)
{
    const double dx = std::cos(lat1) * std::cos(lon1) - std::cos(lat2) * std::cos(lon2);
    const double dy = std::cos(lat1) * std::sin(lon1) - std::cos(lat2) * std::sin(lon2);
    return a * std::hypot(dx, dy, std::sin(lat1) - std::sin(lat2));
}

} // namespace

// Beside a cone's apex (types 5, 6 and the Michigan 22) a grid point is the image of a point
// millimetres from the pole, which cct -I answers: within 1 mm of it (every grid point within a metre
// of the apex was put on the pole, 1.3 to 17 mm off). A latitude a hair beyond a sphere's pole is the
// pole (type 8 gave the other pole's image, 20,000 km off). Every grid point the ellipsoid's Cassini
// forward reaches comes back to a pre-image under that forward within 1 mm, within 2 mm of the point
// it came from (cct's forward and the series meet to 1 mm); the series alone missed it by up to a
// metre or refused it far from the central meridian. A grid point beyond every image is refused.
TEST(ClassicInverseReach, AnswersTheTruthOrRefuses)
{
    const std::map<std::string, int> types = {{"lcc1", 5}, {"lcc2", 6}, {"lcc2m", 22}, {"cass", 8}};
    int rows = 0, refused = 0;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_INVERSE_REACH))
    {
        const auto type = types.find(row.Text("method"));
        const std::string direction = row.Text("direction");
        // The rows that measure the notes' figures (below).
        if (type == types.end() || direction == "forward-eta1" || direction == "inverse-or-refused")
            continue;
        const std::string where = row.Text("method") + " rf " + row.Text("rf") + " lat0 " + row.Text("lat0") + " " +
                                  direction + ": " + row.Text("in1") + " " + row.Text("in2");
        const CEllipsoid e("figure", row["a"], 0.0, row["rf"], 1.0, 1.0);
        const ProjectionParameters parameters{row["lat0"] * kDeg, row["lon0"] * kDeg, row["fe"],         row["fn"],
                                              row["k0"],          row["lat1"] * kDeg, row["lat2"] * kDeg};
        const LocalGridPoints none{};
        const std::unique_ptr<CProjection> grid(CreateProjection(type->second, 0, 0, 0, parameters, none, &e));
        ASSERT_TRUE(grid) << where;
        ++rows;
        if (direction == "forward-pole")
        {
            CGridPoint p(grid.get());
            grid->Forward(CGeographicPoint(row["in1"] * kDeg, row["in2"] * kDeg, 0.0), p);
            EXPECT_LT(std::hypot(p.Easting - row["out1"], p.Northing - row["out2"]), 1e-3) << where;
            continue;
        }
        CGridPoint p(grid.get());
        p.Easting = row["in1"];
        p.Northing = row["in2"];
        CGeographicPoint q;
        grid->Inverse(p, q);
        if (direction == "refused")
        {
            EXPECT_TRUE(std::isnan(q.Latitude) && std::isnan(q.Longitude)) << where;
            ++refused;
            continue;
        }
        if (std::isnan(q.Latitude) || std::isnan(q.Longitude))
        {
            ADD_FAILURE() << "refused where a point maps: " << where;
            continue;
        }
        const double lat = row["out1"] * kDeg, lon = row["out2"] * kDeg;
        if (direction == "pre-image")
        {
            CGridPoint image(grid.get());
            grid->Forward(q, image);
            EXPECT_LE(std::hypot(image.Easting - p.Easting, image.Northing - p.Northing), 1e-3) << where;
            EXPECT_LT(Chord(row["a"], q.Latitude, q.Longitude, lat, lon), 2e-3) << where;
            continue;
        }
        EXPECT_LT(Chord(row["a"], q.Latitude, q.Longitude, lat, lon), 1e-3)
            << where << ": " << q.Latitude / kDeg << " " << q.Longitude / kDeg;
    }
    EXPECT_GT(rows, 2000);
    EXPECT_GT(refused, 15);
}

// What the geodesy notes state, measured on the same table: the classic transverse Mercator's
// third-order series within eta' = 1 on the conformal sphere agree with cct to 2.6 cm (2.45 cm; most
// rows on eta' = 1 itself, the far half of the parallels beyond 40 degrees of conformal latitude
// too), where the notes said 2 cm; the New Zealand Map Grid's inverse answers a pre-image within 1 m,
// or refuses, and refuses no grid point cct takes back to itself within 2,100 km of the origin (from
// 2,200 km out it refuses 267 of the 969 on the table's rings).
TEST(ClassicInverseReach, WhatTheNotesMeasure)
{
    double tm = 0.0, nzmgReach = 1e300;
    int nzmgRefused = 0, cctPreImages = 0;
    for (const auto& row : classic_tests::ReadReferenceFile(RUX_INVERSE_REACH))
    {
        const std::string direction = row.Text("direction");
        if (direction != "forward-eta1" && direction != "inverse-or-refused")
            continue;
        const std::string where = row.Text("method") + " " + direction + ": " + row.Text("in1") + " " + row.Text("in2");
        const CEllipsoid e("figure", row["a"], 0.0, row["rf"], 1.0, 1.0);
        const ProjectionParameters parameters{
            row["lat0"] * kDeg, row["lon0"] * kDeg, row["fe"], row["fn"], row["k0"], 0.0, 0.0};
        const LocalGridPoints none{};
        const std::unique_ptr<CProjection> grid(
            CreateProjection(direction == "forward-eta1" ? 3 : 11, 0, 0, 0, parameters, none, &e));
        ASSERT_TRUE(grid) << where;
        if (direction == "forward-eta1")
        {
            CGridPoint p(grid.get());
            grid->Forward(CGeographicPoint(row["in1"] * kDeg, row["in2"] * kDeg, 0.0), p);
            // A far-half northing may be a turn of the northing from cct's (the same point): 2 pi
            // times the rectifying radius and the scale.
            const double n = 1.0 / (2.0 * row["rf"] - 1.0);
            const double period = 2.0 * M_PI * row["a"] / (1.0 + n) * (1.0 + n * n / 4.0) * row["k0"];
            tm = std::max(tm, std::hypot(p.Easting - row["out1"], std::remainder(p.Northing - row["out2"], period)));
            continue;
        }
        CGridPoint p(grid.get());
        p.Easting = row["in1"];
        p.Northing = row["in2"];
        CGeographicPoint q;
        grid->Inverse(p, q);
        const double out = std::hypot(p.Easting - row["fe"], p.Northing - row["fn"]);
        cctPreImages += row.Text("out1") != "refused";
        if (std::isnan(q.Latitude))
        {
            if (row.Text("out1") != "refused")
            {
                nzmgReach = std::min(nzmgReach, out);
                ++nzmgRefused;
            }
            continue;
        }
        CGridPoint image(grid.get());
        grid->Forward(q, image);
        EXPECT_LE(std::hypot(image.Easting - p.Easting, image.Northing - p.Northing), 1.0) << where;
    }
    EXPECT_LT(tm, 0.026);
    EXPECT_GT(nzmgReach, 2.1e6);
    EXPECT_LT(nzmgReach, 2.3e6);
    EXPECT_GT(nzmgRefused, 0);
    EXPECT_GT(cctPreImages, nzmgRefused);
}
