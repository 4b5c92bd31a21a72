#pragma once
// The height reference a survey database gives its survey datum (a geoid model, a level model
// and a fixed offset over a horizontal datum, in an sDatumDef) and the vertical datum of a
// coordinate manager that carries it: built, found, compared and cleared.
//
// Datum indices of a definition name datums of the manager (-2 its WGS 84 datum, -3 its
// GRS 80 based one); an index the manager does not have finds nothing. Models are looked up in
// the process-wide geoid-model catalogue; one it does not know is left out without error.
#include "libraries/database/HdrGeodeticRecords.h"

namespace Rux::geo2
{
class coordinate_manager;
class geodetic_datum;
class vertical_datum;
} // namespace Rux::geo2

namespace Rux::geo2::db
{

// What a definition puts in force.
bool geoid_model_in_use(const sDatumDef& definition);
bool level_model_in_use(const sDatumDef& definition);
bool offset_in_use(const sDatumDef& definition);

vertical_datum* make_vertical_datum(const sDatumDef& definition, coordinate_manager* manager);
vertical_datum* find_vertical_datum(const sDatumDef& definition, coordinate_manager* manager);
geodetic_datum* find_horizontal_datum(const sDatumDef& definition, coordinate_manager* manager);
bool same_vertical_reference(const sDatumDef& a, const sDatumDef& b, coordinate_manager* manager);
void clear_vertical_datums(coordinate_manager* manager);

} // namespace Rux::geo2::db
