#!/usr/bin/env python3
"""Writes conic.csv: the Lambert conformal conic methods and Albers from cct, and the convergence and
point scale of the conformal cones from ConicProj (which does not depend on the origin).

Columns: method (1sp, 2sp, belgium, michigan, albers), ellipsoid EPSG code, λ0, φ0 (natural or false
origin), φ1, φ2, k0, FE, FN, latitude, longitude (degrees), E, N (m), γ (degrees), k ('' for Albers).
Michigan takes EPSG:6201 as projinfo writes it (in metres). The Belgian variant is not here: PROJ
writes EPSG:31300 as a plain 2SP cone; the tests use EPSG's worked example for it.
"""
import csv
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ELLPS = {7030: ("WGS84", "6378137", "1/298.257223563"), 7022: ("intl", "6378388", "1/297"),
         7008: ("clrk66", "6378206.4", None)}
CLARKE_F = "%.20f" % ((6378206.4 - 6356583.8) / 6378206.4)


def run(args, text):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout.strip().split("\n")


def conic_gamma_k(code, lat1, lat2, lon0, points):
    name, a, f = ELLPS[code]
    out = run(["ConicProj", "-c", repr(lat1), repr(lat2), "-l", repr(lon0), "-p", "9", "-e", a, f or CLARKE_F],
              "".join("%r %r\n" % p for p in points))
    return [l.split()[2:4] for l in out]


def main():
    setups = [
        ("1sp", 7030, -3.0, 46.5, 46.5, 46.5, 0.99987742, 600000.0, 2200000.0,
         "+proj=lcc +lat_1=46.5 +lat_0=46.5 +lon_0=-3 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +ellps=WGS84"),
        ("1sp", 7022, 150.0, -35.0, -35.0, -35.0, 1.0, 1000.0, 5000.0,
         "+proj=lcc +lat_1=-35 +lat_0=-35 +lon_0=150 +k_0=1 +x_0=1000 +y_0=5000 +ellps=intl"),
        ("2sp", 7008, -96.0, 27.8333333333333, 28.3833333333333, 30.2833333333333, 1.0, 609601.2192, 0.0,
         "+proj=lcc +lat_0=27.8333333333333 +lon_0=-96 +lat_1=28.3833333333333 +lat_2=30.2833333333333 "
         "+x_0=609601.2192 +y_0=0 +ellps=clrk66"),
        ("2sp", 7030, 10.0, -20.0, -10.0, -40.0, 1.0, 0.0, 0.0,
         "+proj=lcc +lat_0=-20 +lon_0=10 +lat_1=-10 +lat_2=-40 +ellps=WGS84"),
        ("michigan", 7008, -84.3333333333333, 43.3166666666667, 44.1833333333333, 45.7, 1.0000382, 609601.219202438, 0.0,
         "+proj=lcc +lat_0=43.3166666666667 +lon_0=-84.3333333333333 +lat_1=44.1833333333333 +lat_2=45.7 "
         "+x_0=609601.219202438 +y_0=0 +k_0=1.0000382 +ellps=clrk66"),
        ("albers", 7030, -96.0, 23.0, 29.5, 45.5, 1.0, 0.0, 0.0,
         "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +ellps=WGS84"),
        ("albers", 7022, 132.0, -10.0, -18.0, -36.0, 1.0, 100.0, 200.0,
         "+proj=aea +lat_0=-10 +lon_0=132 +lat_1=-18 +lat_2=-36 +x_0=100 +y_0=200 +ellps=intl"),
    ]
    rows = []
    for method, code, lon0, lat0, lat1, lat2, k0, fe, fn, proj in setups:
        points = [(lat0 if abs(lat0) < 89 else 50.8, lon0), (lat1 + 1.0, lon0 + 2.5), (lat2 - 0.5, lon0 - 4.0),
                  ((lat1 + lat2) / 2, lon0 + 10.0), ((lat1 + lat2) / 2 + 8, lon0 - 1.0)]
        out = run(["cct", "-d", "9"] + proj.split(), "".join("%r %r 0 0\n" % (lon, lat) for lat, lon in points))
        gk = conic_gamma_k(code, lat1, lat2, lon0, points) if method in ("1sp", "2sp") else [["", ""]] * len(points)
        for (lat, lon), line, (gamma, k) in zip(points, out, gk):
            e, n = line.split()[:2]
            rows.append([method, code, lon0, lat0, lat1, lat2, k0, fe, fn, lat, lon, e, n, gamma, k])
    with open(os.path.join(HERE, "conic.csv"), "w", newline="") as fh:
        csv.writer(fh, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
