// The North Sea ED50/WGS 84 shift through ED87 against python: each variant
// south of 62 N, at 62, 63.5 and 65 N and north of them, and back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/DatumShiftCreation.h"
#include "libraries/geodesy/datum/DatumShiftMethods.h"
#include "libraries/geodesy/datum/tests/north_sea_reference_rows.h"

namespace
{
constexpr double kRadiansPerDegree = M_PI / 180.0;

TEST(NorthSea, Ed50ToWgs84MatchesPythonAndReturns)
{
    CEllipsoid ed50("International 1924", 6378388.0, 6356911.946, 1.0);
    CEllipsoid wgs84("WGS 84", 6378137.0, 6378137.0 * (1 - 1 / 298.257223563), 1.0);
    for (const NorthSeaReferenceRow& row : kNorthSeaReferenceRows)
    {
        SCOPED_TRACE(::testing::Message() << "code " << row.code << " latitude " << row.latitude);
        std::unique_ptr<CDatumShift> made(
            CreateDatumShiftObject(row.code, 1, sHdrDatumShiftRecord{}, {}, nullptr, nullptr, &ed50, &wgs84, nullptr));
        auto* shift = dynamic_cast<CED50WGS84Sea*>(made.get());
        ASSERT_NE(shift, nullptr);
        EXPECT_EQ(shift->Variant(), row.code == 1 ? 1 : row.code == 101 ? 2 : 3);
        CGeographicPoint in(&ed50);
        in.Latitude = row.latitude * kRadiansPerDegree;
        in.Longitude = row.longitude * kRadiansPerDegree;
        in.Height = row.height;
        CCartesianPoint out;
        shift->GeographicToCartesian(in, out);
        EXPECT_EQ(out.GetDatum(), &wgs84);
        EXPECT_NEAR(out.X, row.wgs84[0], 1e-4);
        EXPECT_NEAR(out.Y, row.wgs84[1], 1e-4);
        EXPECT_NEAR(out.Z, row.wgs84[2], 1e-4);
        // S&P 10 has a step at 62 N: the ED87 point of 62 N (ED50) lies north of it.
        if (row.code == 201 && row.latitude == 62.0)
            continue;
        CGeographicPoint back;
        shift->CartesianToGeographic(out, back);
        EXPECT_EQ(back.GetDatum(), &ed50);
        EXPECT_NEAR(back.Latitude, in.Latitude, 1e-9);
        EXPECT_NEAR(back.Longitude, in.Longitude, 1e-9);
        EXPECT_NEAR(back.Height, in.Height, 1e-3);
    }
}
} // namespace
