#!/bin/sh
# Reference table for the identification of WKT reference systems without authority:
# each text with the first candidate that PROJ's `projinfo --identify` reports for it.
#
#   esri_stateplane.tsv  the PROJCS texts of gdal-data's esri_StatePlane_extra.wkt
#   projinfo_wkt1.tsv    `projinfo -o WKT1_GDAL` texts of selected EPSG systems with
#                        every AUTHORITY node removed
#
# Columns: reference EPSG code (0 when projinfo finds no EPSG candidate), confidence in
# percent, the WKT text. Usage: identify_reference.sh OUTPUT_FOLDER
set -eu
out=${1:?output folder}
gdal=/usr/share/gdal/esri_StatePlane_extra.wkt

top() {
  projinfo --identify -o WKT1_GDAL "$1" 2>/dev/null |
    sed -n 's/^EPSG:\([0-9]*\): \([0-9]*\) %.*/\1\t\2/p' | head -n 1
}

row() {
  r=$(top "$1")
  [ -n "$r" ] || r="0	0"
  printf '%s\t%s\n' "$r" "$1"
}

: >"$out/esri_stateplane.tsv"
grep '^[0-9]*,PROJCS' "$gdal" | cut -d, -f2- | while IFS= read -r wkt; do
  row "$wkt" >>"$out/esri_stateplane.tsv"
done

: >"$out/projinfo_wkt1.tsv"
for code in 2056 2154 2193 3035 3057 3111 3375 3857 25832 26915 27700 28992 29903 31370 32118 \
  32631 32733 3006 3067 2100 5514 21781 3414 4326 4258 4277 4150 4979 4978 4936 7405 5972 \
  27572 22275 2039 3395 3577 6933 32661 3031 3413 2263 6539; do
  wkt=$(projinfo -o WKT1_GDAL -q --single-line "EPSG:$code" 2>/dev/null |
    sed -e 's/,AUTHORITY\["[^"]*","[^"]*"\]//g')
  row "$wkt" >>"$out/projinfo_wkt1.tsv"
done
