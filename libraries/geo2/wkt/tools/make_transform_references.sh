#!/bin/sh
# The expected points of tests/wkt_reader_transform_tests.cpp and wkt_reader_vertical_tests.cpp:
# each transformation read from WKT, written as the equivalent PROJ pipeline and run through cct.
# Needs cct and proj-data (ntf_r93.gsb, egm96_15.gtx). Prints the values pasted into the tests.
set -e
P="2.5 48.5 100
10 55 0
-3 40 50"
deg_in="+step +proj=unitconvert +xy_in=deg +xy_out=rad"
deg_out="+step +proj=unitconvert +xy_in=rad +xy_out=deg"
H="+x=-84.1 +y=-101.8 +z=-129.7 +rx=0.34 +ry=-0.27 +rz=1.12 +s=0.9"
run() { label=$1; shift; echo "# $label"; echo "$P" | cct -d 10 +proj=pipeline $deg_in "$@" $deg_out; }
run "position vector" +step +proj=cart +ellps=intl +step +proj=helmert $H +convention=position_vector +step +inv +proj=cart +ellps=WGS84
run "coordinate frame" +step +proj=cart +ellps=intl +step +proj=helmert $H +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84
run "geocentric translation" +step +proj=cart +ellps=intl +step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84
run "Molodensky-Badekas" +step +proj=cart +ellps=intl +step +proj=molobadekas $H +px=4200000 +py=200000 +pz=4700000 +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84
echo "# time-dependent position vector (rates a year, observation epoch 2020.5)"
printf '2.5 48.5 100 2020.5\n10 55 0 2020.5\n' | cct -d 10 +proj=pipeline $deg_in +step +proj=cart +ellps=GRS80 \
  +step +proj=helmert +x=0.0521 +y=0.0493 +z=-0.0585 +rx=0.000891 +ry=0.00539 +rz=-0.008712 +s=0.00134 \
  +dx=0.0001 +dy=0.0001 +dz=-0.0019 +drx=0.000081 +dry=0.00049 +drz=-0.000792 +ds=0.00011 +t_epoch=2010.0 \
  +convention=position_vector +step +inv +proj=cart +ellps=GRS80 $deg_out
DF=$(python3 -c "print(1/298.257223563-1/297)")
run "standard Molodensky" +step +proj=molodensky +ellps=intl +da=-251 +df=$DF +dx=-87 +dy=-98 +dz=-121
run "abridged Molodensky" +step +proj=molodensky +ellps=intl +da=-251 +df=$DF +dx=-87 +dy=-98 +dz=-121 +abridged
run "geographic 3D offsets" +step +proj=geogoffset +dlon=5.4 +dlat=-1.8 +dh=2.5
# The Molodensky methods back from WGS 84 through the manager: the same method with the ellipsoids
# swapped and the translation negated, from the points the forward runs gave.
NDF=$(python3 -c "print(1/297-1/298.257223563)")
back="+step +proj=molodensky +ellps=WGS84 +da=251 +df=$NDF +dx=87 +dy=98 +dz=121"
echo "# standard Molodensky back"
echo "-3.0011993075 39.9988285793 122.9189779746" | cct -d 10 +proj=pipeline $deg_in $back $deg_out
echo "# abridged Molodensky back"
echo "2.4987265820 48.4990776498 148.6972366638" | cct -d 10 +proj=pipeline $deg_in $back +abridged $deg_out
echo "# NTv2"
printf '2.5 48.5 0\n-1 46 100\n' | cct -d 12 +proj=pipeline $deg_in +step +proj=hgridshift +grids=ntf_r93.gsb $deg_out
echo "# egm96 geoid height N (vgridshift with multiplier 1 gives h + N)"
printf '2.5 48.5 0\n3.5 52 0\n1 40 0\n' | cct -d 10 +proj=pipeline $deg_in +step +proj=vgridshift +grids=egm96_15.gtx +multiplier=1 $deg_out
