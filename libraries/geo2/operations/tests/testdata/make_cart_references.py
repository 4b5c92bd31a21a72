#!/usr/bin/env python3
"""Writes cart.csv: geographic and geocentric pairs from PROJ's cct +proj=cart.

Columns: ellipsoid EPSG code, prime meridian longitude (degrees east of Greenwich), longitude and
latitude (degrees, from the datum's own meridian), height (m), X, Y, Z (m). For a meridian other
than Greenwich the longitude is moved to Greenwich here before cct converts it, so the table holds
what a datum on that meridian must give.
"""
import csv
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FIGURES = {7030: "+ellps=WGS84", 7022: "+ellps=intl", 7011: "+ellps=clrk80ign", 7004: "+ellps=bessel"}
PARIS = 2.33722917


def cct(args, rows):
    text = "".join("%.12f %.12f %.6f 0\n" % r for r in rows)
    out = subprocess.run(["cct", "-d", "9"] + args, input=text, capture_output=True, text=True, check=True).stdout
    return [l.split()[:3] for l in out.strip().split("\n")]


def main():
    rng = random.Random(1217)
    rows = []
    for code, ellps in FIGURES.items():
        points = [(2.12955, 53.80939444444444, 73.0), (0.0, 0.0, 0.0), (-179.5, 0.0, -25.0), (45.0, 90.0, 12.0),
                  (10.0, -90.0, 0.0), (33.0, 0.00000001, 3.0), (-60.0, 89.9999999, 8000.0)]
        for _ in range(25):
            points.append((rng.uniform(-180, 180), rng.uniform(-90, 90), rng.uniform(-10000, 10000)))
        for meridian in (0.0, PARIS) if code == 7011 else (0.0,):
            shifted = [(lon + meridian, lat, h) for lon, lat, h in points]
            for (lon, lat, h), xyz in zip(points, cct(["+proj=cart", ellps], shifted)):
                rows.append([code, meridian, "%.12f" % lon, "%.12f" % lat, "%.6f" % h] + xyz)
    with open(os.path.join(HERE, "cart.csv"), "w", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
