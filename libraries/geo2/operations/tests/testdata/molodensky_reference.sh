#!/bin/sh
# Reference values for molodensky_tests.cpp from PROJ's cct: the EPSG guidance example (WGS 84 -> ED50),
# the reverse as the Molodensky shift with swapped ellipsoids and negated translations, and a pole.
set -e
DF=$(python3 -c "print(repr(1/297 - 1/298.257223563))")
FWD="+proj=molodensky +a=6378137 +rf=298.257223563 +da=251 +df=$DF +dx=84.87 +dy=96.49 +dz=116.95"
REV="+proj=molodensky +a=6378388 +rf=297 +da=-251 +df=-$DF +dx=-84.87 +dy=-96.49 +dz=-116.95"
echo "forward standard";  echo "2.12955 53.80939444 73 0" | cct -d 10 $FWD
echo "forward abridged";  echo "2.12955 53.80939444 73 0" | cct -d 10 $FWD +abridged
echo "reverse standard";  echo "2.13096584 53.81015706 28.021 0" | cct -d 10 $REV
echo "reverse abridged";  echo "2.13096586 53.81015627 28.091 0" | cct -d 10 $REV +abridged
echo "pole standard (latitude and height only)"; echo "0 90 100 0" | cct -d 10 $FWD
echo "pole abridged (latitude and height only)"; echo "0 90 100 0" | cct -d 10 $FWD +abridged
