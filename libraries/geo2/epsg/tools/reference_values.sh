#!/usr/bin/env bash
# Prints, from PROJ's own database and tools, the values the tests of the converted
# dataset expect (converted_dataset_tests.cpp reads the same rows of proj.db at run
# time): the EPSG version, unit 9003, ellipsoid 7030, meridian 8903, area 1262, the
# kinds of a few systems, the 3D and geocentric systems on WGS 84's datum and the
# Helmert values of operation 1112.
#   reference_values.sh [proj.db]
set -euo pipefail
DB="${1:-/usr/share/proj/proj.db}"
q() { sqlite3 -readonly "$DB" "$1"; }
echo "version: $(q "SELECT value FROM metadata WHERE key='EPSG.VERSION'")"
echo "unit 9003: $(q "SELECT name, conv_factor FROM unit_of_measure WHERE auth_name='EPSG' AND code=9003")"
echo "ellipsoid 7030: $(q "SELECT semi_major_axis, inv_flattening FROM ellipsoid WHERE auth_name='EPSG' AND code=7030")"
echo "meridian 8903: $(q "SELECT longitude, uom_code FROM prime_meridian WHERE auth_name='EPSG' AND code=8903")"
echo "area 1262: $(q "SELECT south_lat, north_lat, west_lon, east_lon FROM extent WHERE auth_name='EPSG' AND code=1262")"
for code in 4326 4979 4978 2056 5714 5773 7405; do
  if command -v projinfo >/dev/null; then
    wkt="$(projinfo -o WKT2_2019 --single-line -q "EPSG:$code" 2>/dev/null)"
    echo "kind $code: ${wkt%%[*} $(grep -o 'CS\[[A-Za-z]*,[0-9]' <<<"$wkt" | head -1)"
  fi
done
echo "systems on datum 6326: $(q "SELECT group_concat(code || ' ' || type, ', ') FROM geodetic_crs WHERE auth_name='EPSG' AND datum_code='6326' AND deprecated=0")"
echo "datum 6326: $(q "SELECT name FROM geodetic_datum WHERE auth_name='EPSG' AND code=6326")"
echo "helmert 1112: $(q "SELECT tx, ty, tz, translation_uom_code, rx, ry, rz, rotation_uom_code, scale_difference, scale_difference_uom_code FROM helmert_transformation_table WHERE auth_name='EPSG' AND code=1112")"
