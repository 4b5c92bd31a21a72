#!/usr/bin/env python3
"""Regenerates testdata/towgs84_pairs.csv for the WKT reader tests: pairs of TOWGS84 shifts that two
systems of one datum name ("ED50", International 1924) may carry, and how far apart PROJ's cs2cs
puts 52N 3E on WGS 84 through the one and through the other.

Columns: the first shift's seven values, the second's (each joined with ";", written as they stand
in the text), and the distance in metres, to the millimetre (the geodesic on WGS 84 between the two cs2cs
answers, by PROJ's geod). A pair whose shifts are the same, however they are written, is 0 apart.

Run from the tests folder's parent: python3 tools/make_shift_pair_references.py (needs proj-bin).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

PAIRS = [
    ("-87,-98,-121,0,0,0,0", "-89.5,-93.8,-123.1,0,0,-0.156,1.2"),
    ("-89.5,-93.8,-123.1,0,0,-0.156,1.2", "-87,-98,-121,0,0,0,0"),
    ("-87,-98,-121,0,0,0,0", "-87.0,-98.00,-121,0.0,0,0,0"),
    ("-89.5,-93.8,-123.1,0,0,-0.156,1.2", "-89.5,-93.8,-123.1,0,0,-0.156,1.2"),
    ("-87,-98,-121,0,0,0,0", "-87.05,-98,-121,0,0,0,0"),
    ("0,0,0,0,0,0.5,0", "0,0,0,0,0,-0.5,0"),
    ("-87,-98,-121,0,0,0,0", "-87,-98,-120,0,0,0,0"),
]


def on_wgs84(shift):
    definition = "+proj=longlat +ellps=intl +towgs84=" + shift.replace(" ", "")
    out = subprocess.run(["cs2cs", "-f", "%.12f", definition, "+to", "+proj=longlat", "+datum=WGS84"],
                         input="3 52 0\n", capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1])


def distance(lon1, lat1, lon2, lat2):
    out = subprocess.run(["geod", "+ellps=WGS84", "-I", "+units=m", "-f", "%.6f"],
                         input="%.12f %.12f %.12f %.12f\n" % (lat1, lon1, lat2, lon2), capture_output=True, text=True,
                         check=True).stdout.split()
    return float(out[2])


def main():
    rows = ["first;second;metres"]
    for first, second in PAIRS:
        (lon1, lat1), (lon2, lat2) = on_wgs84(first), on_wgs84(second)
        rows.append("%s;%s;%.3f" % (first.replace(",", " "), second.replace(",", " "),
                                    distance(lon1, lat1, lon2, lat2)))
    with open(os.path.join(HERE, "..", "tests", "testdata", "towgs84_pairs.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
