#!/usr/bin/env python3
"""Writes the great-circle and rhumb-line reference tables used by the navigation
tests. The values come from GeographicLib's command-line tools (GeodSolve and
RhumbSolve, Debian package geographiclib-tools) on a sphere whose radius makes one
nautical mile one minute of arc (R = 10800/pi nautical miles, flattening 0).

Run from this folder: python3 make_navigation_reference.py
"""
import math
import subprocess

R = repr(10800 / math.pi)

# lat1 lon1 lat2 lon2: equator, meridians, high latitudes, southern hemisphere,
# across the antimeridian and long ocean passages.
INVERSE = [
    (0, 0, 0, 1),
    (0, 0, 1, 0),
    (0, 0, -1, 0),
    (0, 0, 0, -1),
    (51.5, -0.1, 40.7, -74.0),
    (-33.9, 18.4, -34.6, -58.4),
    (52.0, 4.0, 52.0, 5.0),
    (60.0, 0.0, 60.0, 90.0),
    (10.0, 179.5, 10.5, -179.5),
    (-10.0, -179.9, -12.0, 179.8),
    (89.9, 0.0, 89.9, 180.0 - 1e-9),
    (89.0, 10.0, 88.0, -170.0),
    (-45.0, 170.0, 35.0, -120.0),
    (1e-9, 0.0, 0.0, 1e-9 + 2e-6),
    (30.0, 30.0, -30.0, -150.0 + 1.0),
    (0.5, 100.0, 0.5, 100.0000001),
]

# lat1 lon1 azimuth distance(nm)
DIRECT = [
    (0, 0, 90, 60),
    (0, 0, 0, 60),
    (52.0, 4.0, 45.0, 100.0),
    (52.0, 4.0, 225.0, 1000.0),
    (-33.9, 18.4, 250.0, 3500.0),
    (10.0, 179.5, 80.0, 120.0),
    (-10.0, -179.9, 275.0, 50.0),
    (89.0, 0.0, 10.0, 200.0),
    (-60.0, 120.0, 135.0, 2000.0),
    (45.0, -30.0, 359.0, 5400.0),
    (0.0, 0.0, 30.0, 10000.0),
]

RHUMB_INVERSE = [
    (0, 0, 0, 1),
    (0, 0, 1, 1),
    (52.0, 4.0, 53.0, 6.0),
    (52.0, 4.0, 51.0, 2.0),
    (-33.9, 18.4, -34.6, -58.4),
    (10.0, 179.5, 10.5, -179.5),
    (-10.0, -179.9, -12.0, 179.8),
    (60.0, 0.0, 60.0, 90.0),
    (70.0, -20.0, 80.0, 40.0),
    (-70.0, 20.0, -80.0, -40.0),
    (0.0, 10.0, 5.0, 10.0),
]

RHUMB_DIRECT = [
    (0, 0, 90, 60),
    (52.0, 4.0, 45.0, 100.0),
    (52.0, 4.0, 225.0, 1000.0),
    (10.0, 179.5, 80.0, 120.0),
    (-10.0, -179.9, 275.0, 50.0),
    (70.0, -20.0, 30.0, 500.0),
    (-60.0, 120.0, 135.0, 900.0),
    (20.0, 30.0, 0.0, 300.0),
    (20.0, 30.0, 180.0, 300.0),
]


def num(v):
    # Plain decimals: the tools read a trailing "e" as a hemisphere letter.
    return f"{v:.12f}"


def run(tool, args, line):
    out = subprocess.run([tool, "-e", R, "0", "-p", "9"] + args, input=line + "\n",
                         capture_output=True, text=True, check=True).stdout
    return out.split()


def fmt(v):
    return repr(float(v))


with open("great_circle_inverse.csv", "w") as f:
    f.write("# lat1,lon1,lat2,lon2,distance_nm,azimuth,final_azimuth (GeodSolve -i on the sphere)\n")
    for lat1, lon1, lat2, lon2 in INVERSE:
        azi1, azi2, s12 = run("GeodSolve", ["-i"], " ".join(num(v) for v in (lat1, lon1, lat2, lon2)))
        f.write(",".join(fmt(v) for v in (lat1, lon1, lat2, lon2, s12, azi1, azi2)) + "\n")

with open("great_circle_direct.csv", "w") as f:
    f.write("# lat1,lon1,azimuth,distance_nm,lat2,lon2,final_azimuth (GeodSolve on the sphere)\n")
    for lat1, lon1, azi, s in DIRECT:
        lat2, lon2, azi2 = run("GeodSolve", [], " ".join(num(v) for v in (lat1, lon1, azi, s)))
        f.write(",".join(fmt(v) for v in (lat1, lon1, azi, s, lat2, lon2, azi2)) + "\n")

with open("rhumb_inverse.csv", "w") as f:
    f.write("# lat1,lon1,lat2,lon2,distance_nm,course (RhumbSolve -i on the sphere)\n")
    for lat1, lon1, lat2, lon2 in RHUMB_INVERSE:
        azi, s12, _area = run("RhumbSolve", ["-i"], " ".join(num(v) for v in (lat1, lon1, lat2, lon2)))
        f.write(",".join(fmt(v) for v in (lat1, lon1, lat2, lon2, s12, azi)) + "\n")

with open("rhumb_direct.csv", "w") as f:
    f.write("# lat1,lon1,course,distance_nm,lat2,lon2 (RhumbSolve on the sphere)\n")
    for lat1, lon1, azi, s in RHUMB_DIRECT:
        lat2, lon2, _area = run("RhumbSolve", [], " ".join(num(v) for v in (lat1, lon1, azi, s)))
        f.write(",".join(fmt(v) for v in (lat1, lon1, azi, s, lat2, lon2)) + "\n")
