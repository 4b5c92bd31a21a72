#!/usr/bin/env bash
# Prints cct's result for points through EPSG transformations, forward and inverse
# (-I), with the pipeline projinfo writes for each operation: the values the
# transformation WKT tests expect after reading the text back. Points are given and
# printed as longitude latitude in degrees. The NZ grid is PROJ's .gsb original of the
# .tif the pipeline names.
#   transformation_reference.sh
set -euo pipefail
run() { # code lon lat
  local pipe
  pipe="$(projinfo -o PROJ -q --single-line "urn:ogc:def:coordinateOperation:EPSG::$1" |
    sed 's/nz_linz_nzgd2kgrid0005.tif/nzgd2kgrid0005.gsb/')"
  # shellcheck disable=SC2086
  fwd="$(echo "$3 $2 0 0" | cct -d 10 $pipe | awk '{print $2, $1}')"
  # shellcheck disable=SC2086
  inv="$(echo "$3 $2 0 0" | cct -d 10 -I $pipe | awk '{print $2, $1}')"
  echo "$1 $2 $3 forward $fwd inverse $inv"
}
run 1112 5.4 52.1
run 1308 -100 40
run 9383 45 24
run 9688 135 -25
run 1568 174.8 -41.3
run 1447 -63.05 18.2
run 1066 5.4 52.1
