#!/bin/sh
# The expected points of tests/crs_conversion_tests.cpp (tests/testdata/conversion_references.txt):
# each pair converted by PROJ's cct along the pipeline of the EPSG transformation the conversion
# uses, pinned by code (projinfo -o PROJ urn:ogc:def:coordinateOperation:EPSG::<code> gives the
# Helmert values below), so that the reference does not depend on PROJ's own choice.
# Needs cct and proj-data (ntf_r93.gsb). Lines: source target longitude-or-x latitude-or-y x y, where
# "source@managers" is the route through the coordinate managers where it takes another
# transformation than the direct route, and "source+ntv2" a source that carries its own NTv2
# TRANSFORM over proj-data's ntf_r93.gsb.
set -e
deg="+step +proj=unitconvert +xy_in=deg +xy_out=rad"
run() {
  src=$1; dst=$2; shift 2
  while read -r a b; do
    printf '%s %s 0 0\n' "$a" "$b" | cct -d 10 +proj=pipeline "$@" | awk -v s="$src" -v t="$dst" -v a="$a" -v b="$b" \
      '{printf "%s %s %s %s %s %s\n", s, t, a, b, $1, $2}'
  done
}
utm31="+step +proj=utm +zone=31 +ellps=WGS84"
printf '2.5 48.5\n5.9 43.1\n0.1 60\n' | run 4326 32631 $deg $utm31
printf '463064.1314 5371996.2823\n500000 0\n' | run 32631 4326 +step +inv +proj=utm +zone=31 +ellps=WGS84 \
  +step +proj=unitconvert +xy_in=rad +xy_out=deg
# ED50 to WGS 84 (18), EPSG 1311, position vector, run backwards.
h1311="+x=-89.5 +y=-93.8 +z=-123.1 +rx=0 +ry=0 +rz=-0.156 +s=1.2 +convention=position_vector"
printf '2.5 48.5\n4.5 56\n' | run 4326 23031 $deg +step +proj=cart +ellps=WGS84 +step +inv +proj=helmert $h1311 \
  +step +inv +proj=cart +ellps=intl +step +proj=utm +zone=31 +ellps=intl
# Amersfoort to ETRS89 (8), EPSG 9281, coordinate frame, run backwards.
h9281="+x=565.7381 +y=50.4018 +z=465.2904 +rx=0.395025981036064 +ry=-0.330772431242031 +rz=1.87607329462821 +s=4.07244 +convention=coordinate_frame"
sterea="+step +proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel"
printf '5.3 52.1\n6.5 53.2\n' | run 4258 28992 $deg +step +proj=cart +ellps=GRS80 +step +inv +proj=helmert $h9281 \
  +step +inv +proj=cart +ellps=bessel $sterea
# Through the managers the Amersfoort side takes Amersfoort to WGS 84 (1), EPSG 1112 (in the test
# dataset's rows, rotations given in microradians), run backwards.
h1112="+x=593.16 +y=26.15 +z=478.54 +rx=-1.304398008226 +ry=-0.10329741496855 +rz=-1.144501530423 +s=4.0775 +convention=position_vector"
printf '5.3 52.1\n6.5 53.2\n' | run 4258@managers 28992 $deg +step +proj=cart +ellps=GRS80 +step +inv +proj=helmert $h1112 \
  +step +inv +proj=cart +ellps=bessel $sterea
lcc93="+step +proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80"
# NTF to WGS 84 (1), EPSG 1193, the dataset's choice without a pinned code.
printf '2.5 48.5\n-1 46\n' | run 4275 2154 $deg +step +proj=cart +ellps=clrk80ign \
  +step +proj=helmert +x=-168 +y=-60 +z=320 +step +inv +proj=cart +ellps=GRS80 $lcc93
# NTF with its own NTv2 transformation to RGF93 over proj-data's grid.
printf '2.5 48.5\n-1 46\n' | run 4275+ntv2 2154 $deg +step +proj=hgridshift +grids=ntf_r93.gsb $lcc93
printf '2.5 48.5\n-1 46\n' | run 4275+ntv2 4171 $deg +step +proj=hgridshift +grids=ntf_r93.gsb \
  +step +proj=unitconvert +xy_in=rad +xy_out=deg
# WGS 84 / UTM zone 31N with EGM96 heights to WGS 84 with ellipsoidal heights (h = H + N over
# proj-data's egm96_15.gtx), into testdata/conversion_heights.txt: x y H longitude latitude h.
printf '463064.1314 5371996.2823 100\n735997.3628 4776002.3545 -20\n' | while read -r a b c; do
  printf '%s %s %s 0\n' "$a" "$b" "$c" | cct -d 10 +proj=pipeline +step +inv +proj=utm +zone=31 +ellps=WGS84 \
    +step +proj=vgridshift +grids=egm96_15.gtx +multiplier=1 +step +proj=unitconvert +xy_in=rad +xy_out=deg |
    awk -v a="$a" -v b="$b" -v c="$c" '{printf "%s %s %s %s %s %s\n", a, b, c, $1, $2, $3}'
done > "$(dirname "$0")/../tests/testdata/conversion_heights.txt"
