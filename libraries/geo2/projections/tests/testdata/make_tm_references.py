#!/usr/bin/env python3
"""Writes tm.csv from GeographicLib's TransverseMercatorProj (the exact transverse Mercator).

utm.csv from GeoConvert -u -s (the standard UTM zone of each point): latitude, longitude, zone,
hemisphere (n or s), easting, northing.

tm.csv columns: ellipsoid EPSG code, central meridian (degrees), k0, latitude, longitude (degrees), x, y (m, from
the central meridian and the equator, no false origin), convergence (degrees), point scale.

tm_poles.csv (with a header line; the classic engine's tests read it too) from PROJ's cct +proj=tmerc: the poles
and points near them on a sphere and on WGS 84. Columns: a, inverse flattening (0 for the sphere), central
meridian, k0, latitude, longitude (degrees), easting, northing (m, no false origin).
"""
import csv
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FIGURES = {7030: ("6378137", "1/298.257223563"), 7022: ("6378388", "1/297"), 7004: ("6377397.155", "1/299.1528128")}


def main():
    rng = random.Random(31)
    rows = []
    for code, (a, f) in FIGURES.items():
        for lon0, k0 in ((3.0, 0.9996), (-75.0, 0.9996), (5.0, 1.0)):
            points = [(0.0, lon0), (52.1, lon0 + 1.3), (-33.9, lon0 - 3.4), (84.0, lon0 + 3.0), (-80.0, lon0 - 2.9),
                      (0.0, lon0 + 3.5), (60.0, lon0 + 10.0), (-45.0, lon0 - 15.0), (30.0, lon0 + 20.0),
                      (10.0, lon0 - 35.0)]
            points += [(rng.uniform(-80, 84), lon0 + rng.uniform(-3.5, 3.5)) for _ in range(12)]
            text = "".join("%.9f %.9f\n" % p for p in points)
            out = subprocess.run(["TransverseMercatorProj", "-k", repr(k0), "-l", repr(lon0), "-p", "9", "-e", a, f],
                                 input=text, capture_output=True, text=True, check=True).stdout.strip().split("\n")
            for (lat, lon), line in zip(points, out):
                x, y, gamma, k = line.split()
                rows.append([code, lon0, k0, "%.9f" % lat, "%.9f" % lon, x, y, gamma, k])
    with open(os.path.join(HERE, "tm.csv"), "w", newline="") as fh:
        csv.writer(fh, lineterminator="\n").writerows(rows)
    points = [(52.1, 4.3), (-33.9, 18.4), (0.5, -179.5), (71.0, 25.7), (-54.8, -68.3), (19.4, -99.1)]
    points += [(rng.uniform(-79, 83), rng.uniform(-180, 180)) for _ in range(20)]
    out = subprocess.run(["GeoConvert", "-u", "-s", "-p", "4"], input="".join("%.9f %.9f\n" % p for p in points),
                         capture_output=True, text=True, check=True).stdout.strip().split("\n")
    with open(os.path.join(HERE, "utm.csv"), "w", newline="") as fh:
        w = csv.writer(fh, lineterminator="\n")
        for (lat, lon), line in zip(points, out):
            zone, easting, northing = line.split()
            w.writerow(["%.9f" % lat, "%.9f" % lon, zone[:-1], zone[-1], easting, northing])


def poles():
    rows = [["a", "rf", "lon0", "k0", "lat", "lon", "easting", "northing"]]
    for a, rf in (("6371000", "0"), ("6378137", "298.257223563")):
        figure = ["+R=" + a] if rf == "0" else ["+a=" + a, "+rf=" + rf]
        for lon0, k0 in (("0", "1"), ("9", "0.9996")):
            points = [(90.0, float(lon0)), (-90.0, float(lon0)), (90.0, float(lon0) + 40.0), (-90.0, float(lon0) - 120.0),
                      (89.999999, float(lon0) + 1.0), (-89.9999, float(lon0) - 2.0)]
            text = "".join("%.9f %.9f 0 0\n" % (lon, lat) for lat, lon in points)
            out = subprocess.run(["cct", "-d", "9", "+proj=tmerc", "+lon_0=" + lon0, "+k_0=" + k0] + figure,
                                 input=text, capture_output=True, text=True, check=True).stdout.strip().split("\n")
            for (lat, lon), line in zip(points, out):
                e, n = line.split()[:2]
                rows.append([a, rf, lon0, k0, "%.9f" % lat, "%.9f" % lon, e, n])
    with open(os.path.join(HERE, "tm_poles.csv"), "w", newline="") as fh:
        csv.writer(fh, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
    poles()
