#!/usr/bin/env python3
"""Writes cart_inverse.csv: geocentric points and PROJ's cct +proj=cart +inv of them.

The points sit where the inverse is hardest: on and near the poles and the equator, at heights up
to 10^8 m, and around the centre of the earth, within the ellipsoid's evolute (about 43 km of the
centre) and just outside it. Most are made by cct +proj=cart from a geographic point, which is then
the exact answer; the rest are given as X, Y, Z.

Columns: ellipsoid EPSG code, X, Y, Z (m), cct's longitude, latitude (degrees) and height (m), and
the geographic point the row was made from (degrees, m), or nan where it was given as X, Y, Z.

Also writes cart_far.csv, the ends of the conversion's input: geocentric points far out (up to 1e300
m), which keep their latitude and height, and geographic points whose latitude lies beyond a pole or
within cct's rounding margin (1e-12 rad) of one. Columns: direction (inverse: geocentric to
geographic; forward: geographic to geocentric), ellipsoid EPSG code, the input (X, Y, Z in m, or
longitude, latitude in degrees and height), cct's answer, or nan three times where cct refuses
("Invalid latitude") or answers no finite point.
"""
import csv
import math
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FIGURES = {7030: "+ellps=WGS84", 7004: "+ellps=bessel"}


def cct(args, rows):
    text = "".join("%.17g %.17g %.17g 0\n" % r for r in rows)
    out = subprocess.run(["cct", "-d", "12"] + args, input=text, capture_output=True, text=True, check=True).stdout
    return [tuple(float(v) for v in l.split()[:3]) for l in out.strip().split("\n")]


def cct_or_refused(args, rows):
    text = "".join("%.17g %.17g %.17g 0\n" % r for r in rows)
    out = subprocess.run(["cct", "-d", "12"] + args, input=text, capture_output=True, text=True, check=True).stdout
    answers = []
    for line in out.splitlines():
        if line.startswith("#"):
            answers.append(None)
        elif line.strip() and not line.startswith(" ("):
            values = tuple(float(v) for v in line.split()[:3])
            answers.append(values if all(math.isfinite(v) for v in values) else None)
    assert len(answers) == len(rows), out
    return answers


def far_table():
    rows = []
    for code, ellps in FIGURES.items():
        far = []
        for d in (1e12, 1e100, 1e150, 1e154, 1e155, 1e160, 1e200, 1e250, 1e300):
            for lon, lat in ((10.0, 50.0), (-135.0, -30.0), (0.0, 89.0), (170.0, -1.0)):
                la, lo = math.radians(lat), math.radians(lon)
                far.append((d * math.cos(la) * math.cos(lo), d * math.cos(la) * math.sin(lo), d * math.sin(la)))
        for (x, y, z), r in zip(far, cct_or_refused(["+proj=cart", "+inv", ellps], far)):
            out = ["nan"] * 3 if r is None else ["%.12f" % r[0], "%.12f" % r[1], "%.9g" % r[2]]
            rows.append(["inverse", code] + ["%.17g" % v for v in (x, y, z)] + out)
        edges = [(lon, lat, h) for lat in (90.000000000001, -90.000000000001, 90.0000000001, -90.0000000001, 91.0,
                                           -91.0, 180.0, 270.0) for lon, h in ((3.0, 0.0), (-120.0, 1000.0))]
        for (lon, lat, h), r in zip(edges, cct_or_refused(["+proj=cart", ellps], edges)):
            out = ["nan"] * 3 if r is None else ["%.6f" % v for v in r]
            rows.append(["forward", code] + ["%.17g" % v for v in (lon, lat, h)] + out)
    with open(os.path.join(HERE, "cart_far.csv"), "w", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)


def main():
    rng = random.Random(2027)
    rows = []
    for code, ellps in FIGURES.items():
        geographic = []
        for h in (0.0, -1000.0, 12.5, 1e4, 1e5, 1e6, 1e7, 3.6e7, 1e8):
            for lat in (90.0, -90.0, 89.9999999, -89.99999, 89.9, 45.0, -30.0, 1e-9, -1e-7, 0.0):
                geographic.append((rng.uniform(-180, 180), lat, h))
        for _ in range(40):
            geographic.append((rng.uniform(-180, 180), rng.uniform(-90, 90), 10 ** rng.uniform(-1, 8)))
        given = [(1000.0, 0.0, 1000.0), (30000.0, 0.0, 20000.0), (10.0, 10.0, -5.0), (-20000.0, 15000.0, 9000.0),
                 (0.5, 0.0, 40.0), (41000.0, 0.0, 1.0), (60000.0, 0.0, 100.0), (50000.0, 20000.0, -45000.0),
                 (0.0005, 0.0, 6356752.0), (0.0, 0.0, -6356000.0), (6378137.0, 0.0, 0.0004),
                 (-6378000.0, 1.0, 0.002), (0.002, 0.0, 6356752.314245)]
        for _ in range(20):
            given.append(tuple(rng.uniform(-40000, 40000) for _ in range(3)))
        xyz = cct(["+proj=cart", ellps], geographic)
        sources = [(p, g) for p, g in zip(xyz, geographic)] + [(p, None) for p in given]
        inverse = cct(["+proj=cart", "+inv", ellps], [p for p, _ in sources])
        for (p, g), back in zip(sources, inverse):
            truth = ["%.12f" % g[0], "%.12f" % g[1], "%.6f" % g[2]] if g else ["nan"] * 3
            rows.append([code] + ["%.17g" % v for v in p] + ["%.12f" % back[0], "%.12f" % back[1], "%.9f" % back[2]] +
                        truth)
    with open(os.path.join(HERE, "cart_inverse.csv"), "w", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
    far_table()
