// NTv2 through proj-data's ntf_r93.gsb against PROJ's cct, points outside the
// grid, and the NTv2 shift's sides.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "libraries/geo2/init/settings.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/Ntv2Shift.h"
#include "libraries/geodesy/datum/tests/ntv2_reference_rows.h"

namespace
{
constexpr double kRadPerDeg = M_PI / 180.0;

TEST(Ntv2, GridAgainstCctAndOutsidePoints)
{
    Rux::geo2::settings::install(Rux::geo2::settings_store{});
    if (Rux::geo2::settings::proj_data_folder().empty())
        GTEST_SKIP() << "proj-data is not installed";
    CNtv2Grid grid("ntf_r93", 12);
    ASSERT_EQ(grid.MethodType(), 12);
    for (const Ntv2ReferenceRow& row : kNtv2ReferenceRows)
    {
        SCOPED_TRACE(row.longitude);
        double lat = row.latitude * kRadPerDeg, lon = row.longitude * kRadPerDeg;
        ASSERT_TRUE(grid.Forward(lat, lon));
        EXPECT_NEAR(lon / kRadPerDeg, row.newLongitude, 1e-9);
        EXPECT_NEAR(lat / kRadPerDeg, row.newLatitude, 1e-9);
        ASSERT_TRUE(grid.Inverse(lat, lon));
        EXPECT_NEAR(lon / kRadPerDeg, row.longitude, 1e-10);
        EXPECT_NEAR(lat / kRadPerDeg, row.latitude, 1e-10);
    }
    // Outside the grid the point is refused, both ways, and left as it is.
    double lat = 10.0 * kRadPerDeg, lon = 100.0 * kRadPerDeg;
    EXPECT_FALSE(grid.Forward(lat, lon));
    EXPECT_EQ(lat, 10.0 * kRadPerDeg);
    EXPECT_EQ(lon, 100.0 * kRadPerDeg);
    EXPECT_FALSE(grid.Inverse(lat, lon));
    EXPECT_EQ(lon, 100.0 * kRadPerDeg);

    CEllipsoid clarke("Clarke 1880 (IGN)", 6378249.2, 6356515.0, 1.0);
    CEllipsoid grs("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    EXPECT_TRUE(grid.MatchesSourceEllipsoid(clarke));
    EXPECT_TRUE(grid.MatchesTargetEllipsoid(grs));
    EXPECT_FALSE(grid.MatchesSourceEllipsoid(grs));

    // The shift finds its source side by the grid's ellipsoids, whichever order the datums come in.
    CNTv2Shift shift;
    shift.SetEllipsoids(&grs, &clarke);
    shift.SetGrid(std::make_unique<CNtv2Grid>("ntf_r93", 12));
    EXPECT_TRUE(shift.Initialise());
    EXPECT_EQ(shift.SourceSide(), &clarke);
    CGeographicPoint in(&clarke), out;
    in.Latitude = kNtv2ReferenceRows[0].latitude * kRadPerDeg;
    in.Longitude = kNtv2ReferenceRows[0].longitude * kRadPerDeg;
    shift.GeographicToGeographic(in, out);
    EXPECT_EQ(out.GetDatum(), &grs);
    EXPECT_NEAR(out.Longitude / kRadPerDeg, kNtv2ReferenceRows[0].newLongitude, 1e-9);
    EXPECT_NEAR(out.Latitude / kRadPerDeg, kNtv2ReferenceRows[0].newLatitude, 1e-9);
    EXPECT_FALSE(shift.PointRefused());
    // A point the grid does not cover comes back flagged, so that the conversion fails.
    in.Latitude = 10.0 * kRadPerDeg;
    in.Longitude = 100.0 * kRadPerDeg;
    shift.GeographicToGeographic(in, out);
    EXPECT_TRUE(shift.PointRefused());

    EXPECT_EQ(CNtv2Grid("no_such_grid", 12).MethodType(), -1);
}

// The reverse from points on the borders and corners of two proj-data grids, where the pre-image
// lies beyond the grid: cct -d 12 -I +proj=hgridshift +grids=<grid>.gsb.
TEST(Ntv2, ReverseOnBordersAndCornersMatchesCct)
{
    Rux::geo2::settings::install(Rux::geo2::settings_store{});
    if (Rux::geo2::settings::proj_data_folder().empty())
        GTEST_SKIP() << "proj-data is not installed";
    const struct
    {
        const char* grid;
        double longitude, latitude, cctLongitude, cctLatitude;
    } cases[] = {
        {"ntf_r93", -5.5, 41, -5.499018202338, 41.000036474825},
        {"ntf_r93", 10, 52, 10.000525461411, 52.000119806384},
        {"ntf_r93", -5.5, 52, -5.498893534472, 52.000109529716},
        {"ntf_r93", 10, 41, 10.000355753888, 40.999894766112},
        {"ntf_r93", 2.3, 41, 2.300600829707, 40.999942927780},
        {"ntf_r93", 2.3, 52, 2.300753535024, 52.000064764169},
        {"ntf_r93", -5.5, 46.7, -5.499034209463, 46.700067279284},
        {"ntf_r93", 10, 46.7, 10.000423657501, 46.700010051111},
        {"nzgd2kgrid0005", 166, -48, 165.999914944716, -48.001522714469},
        {"nzgd2kgrid0005", 180, -34, 179.999876782365, -34.001850611371},
        {"nzgd2kgrid0005", 166, -34, 165.999897689449, -34.001778175801},
        {"nzgd2kgrid0005", 180, -48, 179.999617776940, -48.001632050023},
        {"nzgd2kgrid0005", 172.3, -48, 172.299793396939, -48.001570133612},
        {"nzgd2kgrid0005", 172.3, -34, 172.299831218978, -34.001824882471},
        {"nzgd2kgrid0005", 166, -41.3, 165.999939469167, -41.301825481447},
        {"nzgd2kgrid0005", 180, -41.3, 179.999704218006, -41.301759605946},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.longitude) + " " + std::to_string(c.latitude));
        CNtv2Grid grid(c.grid, 12);
        ASSERT_EQ(grid.MethodType(), 12);
        double lat = c.latitude * kRadPerDeg, lon = c.longitude * kRadPerDeg;
        ASSERT_TRUE(grid.Inverse(lat, lon));
        EXPECT_NEAR(lon / kRadPerDeg, c.cctLongitude, 1e-10);
        EXPECT_NEAR(lat / kRadPerDeg, c.cctLatitude, 1e-10);
    }
}

// Across the antimeridian (libraries/geo2/shift/tests/testdata/ntv2_reverse_reference.py, cct
// hgridshift): on the grid whose east edge is 180 degrees, points and targets east of it written as
// negative longitudes are shifted, both ways, as cct shifts them, the reverse iterations that cross
// 180 degrees included; where cct refuses, the shift refuses too or is a pre-image of the point.
TEST(Ntv2, AcrossTheAntimeridianMatchesCct)
{
    Rux::geo2::settings::install(Rux::geo2::settings_store{});
    if (Rux::geo2::settings::proj_data_folder().empty())
        GTEST_SKIP() << "proj-data is not installed";
    std::ifstream in(RUX_NTV2_REVERSE_REFERENCE);
    ASSERT_TRUE(in.good());
    CNtv2Grid grid("nzgd2kgrid0005", 12);
    ASSERT_EQ(grid.MethodType(), 12);
    int answered = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string kind, file, lon2, lat2;
        double lon = 0.0, lat = 0.0;
        ASSERT_TRUE(words >> kind >> file >> lon >> lat >> lon2 >> lat2) << line;
        if (file != "nzgd2kgrid0005.gsb" || lon > -179.0)
            continue;
        SCOPED_TRACE(line);
        double la = lat * kRadPerDeg, lo = lon * kRadPerDeg;
        const bool shifted = kind == "forward" ? grid.Forward(la, lo) : grid.Inverse(la, lo);
        if (lon2 == "refused")
        {
            if (kind == "forward" || !shifted)
                continue;
            ASSERT_TRUE(grid.Forward(la, lo));
            EXPECT_NEAR(std::remainder(lo / kRadPerDeg - lon, 360.0), 0.0, 1e-10);
            EXPECT_NEAR(la / kRadPerDeg, lat, 1e-10);
            continue;
        }
        ++answered;
        ASSERT_TRUE(shifted);
        // PROJ keeps a node's shift in radians in a float: up to half its step of the shift besides.
        const double tolerance = 1e-10 + std::hypot(std::stod(lon2) - lon, std::stod(lat2) - lat) * 0x1p-24;
        EXPECT_NEAR(std::remainder(lo / kRadPerDeg - std::stod(lon2), 360.0), 0.0, tolerance);
        EXPECT_NEAR(la / kRadPerDeg, std::stod(lat2), tolerance);
    }
    EXPECT_GT(answered, 50);
}
} // namespace
