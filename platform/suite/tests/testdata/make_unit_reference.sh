#!/bin/sh
# Writes unit_reference.csv: conversion factors from GNU units (Debian package
# "units") for the unit library and unit front-end tests. Each line is
#   key,factor
# where the key names what the factor is in the tests' terms.
# Run from this folder: sh make_unit_reference.sh
set -eu
out=unit_reference.csv
echo "# key,factor (GNU units $(units --version | head -n 1 | tr ',' ' '))" > "$out"
row() {
    printf '%s,%s\n' "$1" "$(units -d 15 -t -- "$2" "$3")" >> "$out"
}
# metres per linear unit, by unit constant
row linear.1 m m
row linear.2 ft m
row linear.3 surveyfoot m
row linear.4 km m
row linear.5 cm m
row linear.6 mm m
row linear.7 inch m
row linear.8 yard m
row linear.9 fathom m
row linear.10 chain m
row linear.11 mile m
row linear.12 link m
row linear.13 nmile m
# metres per second of the speed units
row speed.kph kph m/s
row speed.mph mph m/s
row speed.knot knot m/s
# degrees per angle unit, by angle unit constant
row angle.1 degree degree
row angle.2 gon degree
row angle.3 circle/6400 degree
row angle.4 radian degree
row angle.5 arcmin degree
row angle.6 arcsec degree
row angle.7 revolution degree
# rates, pressures and ratios of the unit kinds
row rate.rpm rpm degree/s
row rate.year "1/(365.2425 day)" 1/s
row pressure.atm atm bar
row pressure.psi psi bar
row pressure.pa Pa bar
row ratio.percent percent 1
row ratio.ppm ppm 1
row ratio.ppb ppb 1
row feet_per_metre m ft
