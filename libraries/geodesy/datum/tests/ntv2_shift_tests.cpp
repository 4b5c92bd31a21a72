// NTv2 through proj-data's ntf_r93.gsb against PROJ's cct, points outside the
// grid, and the NTv2 shift's sides.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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
    double lat = 10.0 * kRadPerDeg, lon = 100.0 * kRadPerDeg;
    EXPECT_TRUE(grid.Forward(lat, lon));
    EXPECT_EQ(lat, 10.0 * kRadPerDeg);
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

    EXPECT_EQ(CNtv2Grid("no_such_grid", 12).MethodType(), -1);
}
} // namespace
