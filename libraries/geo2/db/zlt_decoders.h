#pragma once
// The decoders that turn the geodetic header records of a survey database into the parts of a
// coordinate manager: its units, its datums, its map projection, the companions of HARN datums,
// its datum shift and its local grid. Each reads the record index, skips what it cannot use and
// reports nothing; each does nothing for a null manager. Errors the geodetic library raises
// while building an object propagate.
#include <cstdint>
#include <string>

#include "libraries/geo2/db/record_index.h"

namespace Rux::geo2
{
class coordinate_manager;
namespace wkt
{
class shift_model_info;
}
} // namespace Rux::geo2

namespace Rux::geo2::db
{

void decode_survey_unit(const record_index& index, coordinate_manager* manager);
void decode_angular_unit(const record_index& index, coordinate_manager* manager);
void decode_datums(const record_index& index, coordinate_manager* manager);
void decode_projection(const record_index& index, coordinate_manager* manager);
void decode_harn_companions(const record_index& index, coordinate_manager* manager);
void decode_datum_shift(const record_index& index, coordinate_manager* manager);
void decode_local_grid(const record_index& index, coordinate_manager* manager);

// Gives the transformation definition at `definition_index` the authority of a shift-model
// catalogue entry: kind 0 sets it on the transformation itself, kind 1 on the definition.
// False when the entry, the manager, the definition or its transformation is missing, or the
// entry yields no authority.
bool apply_shift_authority(coordinate_manager* manager, int definition_index, const wkt::shift_model_info* entry,
                           int kind);

// A record's text field: up to its first zero byte within the field, trailing white space
// removed.
std::string record_text(const char* field, size_t size);

// Text without its trailing white space (classified in the default locale).
std::string trim_right(const std::string& text);

} // namespace Rux::geo2::db
