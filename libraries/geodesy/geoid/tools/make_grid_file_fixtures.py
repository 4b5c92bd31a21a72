#!/usr/bin/env python3
"""Writes the grid-file fixtures into tests/testdata/geoid/files/ and their
expected heights into tests/testdata/geoid/files/reference.txt.

One analytic field is put on an angular grid (latitude 50..52 by 0.25,
longitude 2..5 by 0.5) and a metric grid (easting 100000..104000 by 500,
northing 400000..403000 by 1000) and written in the binary layouts the model
opens in place: the prepared file in arc-seconds (p10.bin) and in degrees
(p10deg.bin), the metric prepared file (p20.bin), ngs, nrcan (integer values,
header factor 100), dsbb, and gtx little- and big-endian. The node values are
float32 (nrcan: int32 / 100) and the expected heights are python's bilinear
interpolation of those node values at seeded random points inside the grid.

reference.txt lines: "<file> <axis-1> <axis-2> <height>"
Run from the library folder: python3 tools/make_grid_file_fixtures.py
"""
import math
import os
import random
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "testdata", "geoid", "files")

LAT = (50.0, 52.0, 0.25)
LON = (2.0, 5.0, 0.5)
EAST = (100000.0, 104000.0, 500.0)
NORTH = (400000.0, 403000.0, 1000.0)


def axis(a):
    n = int(round((a[1] - a[0]) / a[2])) + 1
    return [a[0] + k * a[2] for k in range(n)]


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def field(a1, a2):
    return 30.0 + 3.0 * math.sin(a1 * 1.3) + 2.0 * math.cos(a2 * 0.9) + 0.05 * a1 * a2


def metric_field(e, n):
    return field(e / 2000.0, n / 1500.0)


def bilinear(a1s, a2s, node, x, y):
    i = min(int((x - a1s[0]) // (a1s[1] - a1s[0])), len(a1s) - 2)
    j = min(int((y - a2s[0]) // (a2s[1] - a2s[0])), len(a2s) - 2)
    p = (x - a1s[i]) / (a1s[i + 1] - a1s[i])
    q = (y - a2s[j]) / (a2s[j + 1] - a2s[j])
    return ((1 - p) * (1 - q) * node(i, j) + p * (1 - q) * node(i + 1, j) + (1 - p) * q * node(i, j + 1) +
            p * q * node(i + 1, j + 1))


def put(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(2026)
    lats, lons = axis(LAT), axis(LON)
    easts, norths = axis(EAST), axis(NORTH)
    ang = [[f32(field(a, b)) for b in lons] for a in lats]  # [row from south][column from west]
    ints = [[int(round(field(a, b) * 100.0)) for b in lons] for a in lats]
    met = [[f32(metric_field(e, n)) for e in easts] for n in norths]  # [northing row][easting]
    north_first = [v for row in reversed(ang) for v in row]
    south_first = [v for row in ang for v in row]

    sec = [LAT[0] * 3600, LAT[1] * 3600, LAT[2] * 3600, LON[0] * 3600, LON[1] * 3600, LON[2] * 3600]
    put("p10.bin", struct.pack("<6f", *sec) + struct.pack("<%df" % len(north_first), *north_first))
    put("p10deg.bin", struct.pack("<6f", *(LAT + LON)) + struct.pack("<%df" % len(north_first), *north_first))
    met_values = [v for row in reversed(met) for v in row]
    put("p20.bin", struct.pack("<6f", *(EAST + NORTH)) + struct.pack("<%df" % len(met_values), *met_values))
    put("g.ngs", struct.pack("<4d3i", LAT[0], LON[0], LAT[2], LON[2], len(lats), len(lons), 1) +
        struct.pack("<%df" % len(south_first), *south_first))
    nr = struct.pack("<4i2H2Hd", int(sec[0]), int(sec[1]), int(sec[3]), int(sec[4]), int(sec[2]), int(sec[5]), 0, 0,
                     100.0) + struct.pack("<h", 4)
    nr += b"\0" * (80 - len(nr))
    put("g.nrcan", nr + struct.pack("<%di" % len(north_first), *[v for row in reversed(ints) for v in row]))
    put("g.dsbb", b"DSBB" + struct.pack("<2H6d", len(lons), len(lats), LON[0], LON[1], LAT[0], LAT[1], 0, 0) +
        struct.pack("<%df" % len(south_first), *south_first))
    put("g_le.gtx", struct.pack("<4d2i", LAT[0], LON[0], LAT[2], LON[2], len(lats), len(lons)) +
        struct.pack("<%df" % len(south_first), *south_first))
    put("g_be.gtx", struct.pack(">4d2i", LAT[0], LON[0], LAT[2], LON[2], len(lats), len(lons)) +
        struct.pack(">%df" % len(south_first), *south_first))

    rows = []
    points = [(rng.uniform(LAT[0] + 0.01, LAT[1] - 0.01), rng.uniform(LON[0] + 0.01, LON[1] - 0.01)) for _ in range(6)]
    for name in ("p10.bin", "p10deg.bin", "g.ngs", "g.dsbb", "g_le.gtx", "g_be.gtx"):
        for x, y in points:
            rows.append("%s %.9f %.9f %.9f" % (name, x, y, bilinear(lats, lons, lambda i, j: ang[i][j], x, y)))
    for x, y in points:
        rows.append("%s %.9f %.9f %.9f" % ("g.nrcan", x, y,
                                             bilinear(lats, lons, lambda i, j: ints[i][j] / 100.0, x, y)))
    for _ in range(6):
        x, y = rng.uniform(EAST[0] + 1, EAST[1] - 1), rng.uniform(NORTH[0] + 1, NORTH[1] - 1)
        rows.append("%s %.6f %.6f %.9f" % ("p20.bin", x, y,
                                             bilinear(easts, norths, lambda i, j: met[j][i], x, y)))
    with open(os.path.join(OUT, "reference.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
