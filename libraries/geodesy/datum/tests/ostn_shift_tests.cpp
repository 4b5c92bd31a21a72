// OSTN15 through a synthetic correction-grid pair: ETRS89 to the corrected
// national grid and on to OSGB36, against PROJ's transverse Mercator with the
// python-written field, and back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "rux_build_paths.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumShiftCreation.h"
#include "libraries/geodesy/datum/OstnShift.h"
#include "libraries/geodesy/datum/ShiftGrids.h"
#include "libraries/geodesy/datum/tests/ostn_reference_rows.h"

namespace
{
// The reference rows are in degrees, while the points take radians.
constexpr double kRadiansInDegree = M_PI / 180.0;

// Each row goes through the shift three times: to grid coordinates, to latitude and longitude on
// Airy, and from that result back to GRS 1980. The last step starts from the computed point, not
// from the reference row, so the two directions are also checked against each other.
TEST(Ostn, Etrs89ToOsgb36ThroughTheGridAndBack)
{
    using namespace Rux::geo2;
    settings::install(settings_store{});
    // The folder must be set before the shift is created, because creation loads the grid pair:
    // Kind() is checked straight afterwards.
    settings::set_path(path_project, (std::filesystem::path(RUX_TESTDATA_DIR) / "ostn").string() + "/");
    settings::set_directory(directory_shift, ".");
    CEllipsoid airy("Airy 1830", 6377563.396, 6356256.909237285, 1.0);
    CEllipsoid grs("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    // The angles of the origin are in radians here too: 49 degrees north, 2 degrees west, followed
    // by the false easting and northing in metres and the scale factor.
    ProjectionParameters national{
        49.0 * kRadiansInDegree, -2.0 * kRadiansInDegree, 400000.0, -100000.0, 0.9996012717, 0.0, 0.0};
    // Code 55 with type 16 selects the variant and grid kind checked below. The shift gets plain
    // pointers to the ellipsoids and the projection parameters, which are declared before it and
    // so outlive it.
    std::unique_ptr<CDatumShift> made(
        CreateDatumShiftObject(55, 16, sHdrDatumShiftRecord{}, {}, nullptr, nullptr, &grs, &airy, &national));
    auto* shift = dynamic_cast<COSTNShift*>(made.get());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->Variant(), 2);
    ASSERT_NE(shift->Grid(), nullptr);
    ASSERT_EQ(shift->Grid()->Kind(), 16);
    for (const OstnReferenceRow& row : kOstnReferenceRows)
    {
        SCOPED_TRACE(row.latitude);
        CGeographicPoint in(&grs);
        in.Latitude = row.latitude * kRadiansInDegree;
        in.Longitude = row.longitude * kRadiansInDegree;
        in.Height = 25.0;
        CGridPoint grid;
        shift->GeographicToGrid(in, grid);
        EXPECT_NEAR(grid.Easting, row.easting, 1e-3);
        EXPECT_NEAR(grid.Northing, row.northing, 1e-3);
        CGeographicPoint out;
        shift->GeographicToGeographic(in, out);
        EXPECT_EQ(out.GetDatum(), &airy);
        // In latitude, 1e-8 degrees is about a millimetre on the ground, the same size as the
        // tolerance on easting and northing.
        EXPECT_NEAR(out.Latitude / kRadiansInDegree, row.airyLatitude, 1e-8);
        EXPECT_NEAR(out.Longitude / kRadiansInDegree, row.airyLongitude, 1e-8);
        EXPECT_EQ(out.Height, 25.0);
        CGeographicPoint back;
        // The same call runs the other way because the datum of its input point picks the
        // direction: out lies on Airy, so the result lies on GRS 1980.
        shift->GeographicToGeographic(out, back);
        EXPECT_EQ(back.GetDatum(), &grs);
        // The grid's inverse stops within a millimetre.
        EXPECT_NEAR(back.Latitude / kRadiansInDegree, row.latitude, 1e-8);
        EXPECT_NEAR(back.Longitude / kRadiansInDegree, row.longitude, 1e-8);
    }
    // Without the OSTN02 files the shift has no grid to work with and leaves points alone.
    std::unique_ptr<CDatumShift> missing(
        CreateDatumShiftObject(53, 6, sHdrDatumShiftRecord{}, {}, nullptr, nullptr, &grs, &airy, &national));
    // A failed load still leaves a grid object, so its kind of -1 is the sign to test for, not a
    // null pointer.
    EXPECT_EQ(static_cast<COSTNShift*>(missing.get())->Grid()->Kind(), -1);
    settings::install(settings_store{});
}
} // namespace
