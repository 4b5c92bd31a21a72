#!/usr/bin/env python3
"""Writes poly_cass.csv from cct (+proj=poly, +proj=cass): method, ellipsoid EPSG code, λ0, φ0, FE, FN,
latitude, longitude (degrees, within 2° of the central meridian), E, N (m)."""
import csv
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SETUPS = [("poly", 7030, "WGS84", -54.0, 0.0, 5000000.0, 10000000.0),
          ("poly", 7022, "intl", 10.0, 35.0, 0.0, 0.0),
          ("cass", 7008, "clrk66", -61.33333333333333, 10.441666666666666, 86501.46392052, 65379.0134283),
          ("cass", 7030, "WGS84", 5.0, 52.0, 0.0, 0.0)]


def main():
    rng = random.Random(142)
    rows = []
    for method, code, ellps, lon0, lat0, fe, fn in SETUPS:
        points = [(lat0, lon0), (lat0 + 1.0, lon0 + 1.5), (lat0 - 2.0, lon0 - 2.0), (0.0, lon0 + 0.5)]
        points += [(max(-85.0, min(85.0, lat0 + rng.uniform(-10, 10))), lon0 + rng.uniform(-2, 2)) for _ in range(8)]
        args = ["cct", "-d", "9", "+proj=" + method, "+ellps=" + ellps, "+lon_0=%r" % lon0, "+lat_0=%r" % lat0,
                "+x_0=%r" % fe, "+y_0=%r" % fn]
        out = subprocess.run(args, input="".join("%.9f %.9f 0 0\n" % (lon, lat) for lat, lon in points),
                             capture_output=True, text=True, check=True).stdout.strip().split("\n")
        for (lat, lon), line in zip(points, out):
            e, n = line.split()[:2]
            rows.append([method, code, lon0, lat0, fe, fn, "%.9f" % lat, "%.9f" % lon, e, n])
    with open(os.path.join(HERE, "poly_cass.csv"), "w", newline="") as fh:
        csv.writer(fh, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
