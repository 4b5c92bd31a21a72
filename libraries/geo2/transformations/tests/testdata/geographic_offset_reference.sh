#!/bin/sh
# Reference values for geographic_transformation_tests.cpp: EPSG-style geographic offsets through cct.
set -e
echo "2D offsets (dlat -5.86 s, dlon 0.28 s)"; echo "-5.5 52.0 0 0" | cct -d 12 +proj=geogoffset +dlat=-5.86 +dlon=0.28
echo "3D offsets (dlat 1.5 s, dlon -2.25 s, dh 44.5 m)"; echo "12.25 -33.75 100 0" | cct -d 12 +proj=geogoffset +dlat=1.5 +dlon=-2.25 +dh=44.5
