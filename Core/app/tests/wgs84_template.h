#pragma once
// Geodetic header records of the demonstration survey: WGS 84 (datum 1) with
// UTM zone 31N, so that the GNSS positions need no datum shift and lines are
// measured on the grid of the zone.
#include "libraries/geodesy/datum/tests/datum_test_lists.h"

namespace wgs84_template
{
inline void AddWgs84Utm31(CHdrList& header)
{
    DatumTestLists::Add(header, 13, DatumTestLists::Wgs84(1));
    DatumTestLists::AddUtm31(header);
}
} // namespace wgs84_template
