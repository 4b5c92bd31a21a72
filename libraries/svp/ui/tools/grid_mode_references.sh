#!/bin/sh
# Reference positions of the profile page's grid-mode tests: ED50 on the
# International 1924 ellipsoid, UTM zone 31N, converted by PROJ's cs2cs.
set -e
utm="+proj=utm +zone=31 +ellps=intl"
geo="+proj=longlat +ellps=intl"
echo "geographic (latitude longitude) -> easting northing"
for p in "52.3492035038 3.0" "0.5 1.0"; do
    echo "$p" | awk '{print $2, $1}' | cs2cs -f %.6f $geo +to $utm
done
echo "easting northing -> longitude latitude"
for p in "510000 5800000" "277404.225231 55299.551349"; do
    echo "$p" | cs2cs -f %.10f $utm +to $geo
done
