#!/bin/sh
# Writes unit_factors.csv: the factor of each catalogue unit to its base unit, from GNU units.
# Columns: EPSG code, factor.
set -eu
cd "$(dirname "$0")"
{
  echo "9001,$(units -t -d 15 'm' 'm')"
  echo "1025,$(units -t -d 15 'mm' 'm')"
  echo "9002,$(units -t -d 15 'ft' 'm')"
  echo "9003,$(units -t -d 15 'surveyfoot' 'm')"
  echo "9030,$(units -t -d 15 'nauticalmile' 'm')"
  echo "9014,$(units -t -d 15 'fathom' 'm')"
  echo "9096,$(units -t -d 15 'yard' 'm')"
  echo "9098,$(units -t -d 15 'link' 'm')"
  echo "9101,$(units -t -d 15 'radian' 'radian')"
  echo "9102,$(units -t -d 15 'degree' 'radian')"
  echo "9103,$(units -t -d 15 'arcmin' 'radian')"
  echo "9104,$(units -t -d 15 'arcsec' 'radian')"
  echo "9105,$(units -t -d 15 'gon' 'radian')"
  echo "9109,$(units -t -d 15 'microradian' 'radian')"
  echo "9202,$(units -t -d 15 'ppm' '1')"
  echo "1028,$(units -t -d 15 'ppb' '1')"
} > unit_factors.csv
