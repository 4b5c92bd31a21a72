#!/usr/bin/env bash
# Prints cs2cs's grid coordinates (easting northing, metres) of a few points in the
# projected systems whose generated WKT the tests read back: each point given as
# longitude latitude on the system's own geographic base.
#   projected_reference.sh
set -euo pipefail
point() { # code base lon lat
  local out
  out="$(echo "$4 $3" | cs2cs -f %.4f "EPSG:$2" "EPSG:$1" | awk '{print $1, $2}')"
  # 3035's axes are northing, easting.
  if [ "$1" = 3035 ]; then out="$(awk '{print $2, $1}' <<<"$out")"; fi
  echo "$1 $3 $4 $out"
}
point 2056 4150 8.0 47.0
point 2056 4150 6.5 46.3
point 28992 4289 5.4 52.1
point 28992 4289 4.0 51.5
point 27700 4277 -2.0 53.0
point 27700 4277 1.5 51.0
point 3035 4258 10.0 52.0
point 3035 4258 -5.0 40.0
point 32631 4326 3.5 45.2
point 32631 4326 1.0 60.0
