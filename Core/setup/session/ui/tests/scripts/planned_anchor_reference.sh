#!/bin/sh
# The planned anchor of a geodetic generation worked with PROJ's tools alone,
# on the survey datum of the test (International 1924, UTM zone 31N): the
# grid point of the fairlead to longitude and latitude (cs2cs), the geodesic
# of range and azimuth from there (geod), back to the grid (cs2cs).
# Usage: planned_anchor_reference.sh EASTING NORTHING AZIMUTH RANGE
# Prints: EASTING NORTHING of the anchor.
set -e
utm="+proj=utm +zone=31 +ellps=intl +units=m +no_defs"
geo="+proj=longlat +ellps=intl +no_defs"
set -- $(echo "$1 $2" | cs2cs -f %.12f $utm +to $geo) "$3" "$4"
lon=$1 lat=$2 az=$4 range=$5
set -- $(echo "$lat $lon $az $range" | geod +ellps=intl -f %.12f)
echo "$2 $1" | cs2cs -f %.6f $geo +to $utm | awk '{print $1, $2}'
