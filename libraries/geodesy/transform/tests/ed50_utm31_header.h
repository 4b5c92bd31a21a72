#pragma once
// The survey the geo transform's tests, benchmark and fuzz entry points run
// on, as header records: ED50 / UTM zone 31N in metres, with WGS 84 beside it
// and, when given, a Helmert shift from ED50 to WGS 84 (three translations,
// three rotations and the scale, as the shift record holds them).
#include "libraries/geo2/db/tests/header_records.h"

namespace geo_transform_test
{

// The shift of the reference rows "ed50_utm31_helmert" the tests compare with.
inline constexpr double kEd50Helmert[7] = {-89.5, -93.8, -123.1, 0.4, -0.3, -0.156, 1.2};

inline db_test::header_block Ed50Utm31Block()
{
    using namespace db_test;
    header_block b;
    b.add(153, survey_unit("metre", 1.0));
    b.add(13, datum(1, "ED50", "International 1924", 6378388.0, 297.0));
    b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
    b.add(16, projection(1, "UTM zone 31N"));
    sHdrTransverseMercatorRecord tm{};
    tm.latitudeOfOrigin = lat(0.0);
    tm.centralMeridian = lon(3.0);
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    b.add(17, tm);
    return b;
}

inline db_test::header_block Ed50Utm31Block(const double (&helmert)[7])
{
    db_test::header_block b = Ed50Utm31Block();
    b.add(206, db_test::shift(1, 2, helmert));
    return b;
}

} // namespace geo_transform_test
