#pragma once
// The dataset systems PROJ makes that a definition is not made from here: a vertical system alone
// (a coordinate manager stands on a horizontal datum, and the reader passes over a VERT_CS at the
// top level) and a projected system whose method has no projection in the library. Shared by the
// definition test, which holds them to failing, and the definition benchmark, which leaves them
// out of its sample.

namespace crsdb_test
{

// Methods without a projection here: the Krovak forms (9819, 1041, 1042, 1043), Bonne (South
// Orientated, 9828), Colombia Urban (1052), Equal Earth (1078), the Guam projection (9831),
// Lambert Cylindrical Equal Area (9834, 9835), Modified Azimuthal Equidistant (9832) and Tunisia
// Mining Grid (9816).
inline constexpr const char* unbuilt_systems_sql =
    "SELECT c.coord_ref_sys_code FROM epsg_coordinatereferencesystem c LEFT JOIN epsg_coordoperation o ON "
    "o.coord_op_code=c.projection_conv_code WHERE c.coord_ref_sys_kind='vertical' OR "
    "(c.coord_ref_sys_kind='projected' AND o.coord_op_method_code IN "
    "(9819,1041,1042,1043,9828,1052,1078,9831,9834,9835,9832,9816));";

} // namespace crsdb_test
