#pragma once
// Geodetic header records for test templates: ED50 (datum 1) on the
// International 1924 ellipsoid with UTM zone 31N, WGS 84 (datum 2), and the
// seven-parameter shift between them stored from datum 1 to datum 2 (the
// parameters of the datum library's tools/make_datum_trafo_references.py).
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"

namespace ed50_template
{
// ED50 (datum 1) / UTM 31N, WGS 84 (datum 2), the shift stored from 1 to 2.
inline void AddEd50Utm31(CHdrList& header)
{
    DatumTestLists::MakeEd50Utm(header);
}
} // namespace ed50_template
