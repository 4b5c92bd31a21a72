#pragma once
// The relational layout of the EPSG dataset file that the dataset object reads:
// the published model's epsg_* tables with their column names, and the full
// column order for the three tables that are read as whole rows
// (epsg_coordinatereferencesystem, epsg_datum, epsg_ellipsoid). The tables the
// program never reads are left out; extra columns cost nothing.

#include <string_view>

namespace Rux::geo2::epsg
{

// CREATE TABLE statements of every table the dataset reads, without indexes.
std::string_view schema_sql();
// The indexes on the columns the dataset queries by; created after the rows are in.
std::string_view index_sql();

// Positions of the columns read by position (SELECT *).
namespace crs_column
{
inline constexpr int code = 0;
inline constexpr int name = 1;
inline constexpr int area_of_use_code = 2;
inline constexpr int kind = 3;
inline constexpr int coord_sys_code = 4;
inline constexpr int datum_code = 5;
inline constexpr int source_geogcrs_code = 6;
inline constexpr int projection_conv_code = 7;
inline constexpr int cmpd_horizcrs_code = 8;
inline constexpr int cmpd_vertcrs_code = 9;
inline constexpr int crs_scope = 10;
} // namespace crs_column

namespace datum_column
{
inline constexpr int code = 0;
inline constexpr int name = 1;
inline constexpr int type = 2;
inline constexpr int origin_description = 3;
inline constexpr int realization_epoch = 4;
inline constexpr int ellipsoid_code = 5;
inline constexpr int prime_meridian_code = 6;
inline constexpr int area_of_use_code = 7;
inline constexpr int datum_scope = 8;
} // namespace datum_column

namespace ellipsoid_column
{
inline constexpr int code = 0;
inline constexpr int name = 1;
inline constexpr int semi_major_axis = 2;
inline constexpr int uom_code = 3;
inline constexpr int inv_flattening = 4;
inline constexpr int semi_minor_axis = 5;
} // namespace ellipsoid_column

} // namespace Rux::geo2::epsg
