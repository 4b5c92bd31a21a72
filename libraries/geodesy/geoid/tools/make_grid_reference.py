#!/usr/bin/env python3
"""Writes tests/testdata/geoid/grid_reference.txt, the expected geoid heights of
the grid evaluator tests:

  cct <lat> <lon> <N>        PROJ's `cct +proj=vgridshift +grids=egm96_15.gtx`
                             (N is minus its height output: forward subtracts N)
  bilinear|conv4|spline3 <lat> <lon> <value>
                             python evaluations over tests/testdata/geoid/
                             egm_window_le.gtx (written by make_geoid_fixtures.py):
                             bilinear, the Keys cubic convolution over the 4 x 4
                             nodes around the cell, and a natural cubic spline
                             through the 3 x 3 nodes nearest the position, rows
                             first, solved as a full linear system.
Run from the library folder after make_geoid_fixtures.py.
"""
import math
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "testdata", "geoid")

CCT_POINTS = [(10.0, -175.0), (51.477, 0.0), (-33.86, 151.21), (64.13, -21.94), (-40.0, -155.0), (0.1, 0.1),
              (-35.123, -150.456), (89.5, 45.3), (-89.9, -179.9), (27.99, 86.93)]
WINDOW_POINTS = [(-35.123, -150.456), (-39.4, -154.3), (-31.0, -143.1), (-36.5, -149.0), (-33.3333, -147.7777),
                 (-38.01, -152.49)]


def cct(points):
    text = "".join("%r %r 0 0\n" % (lon, lat) for lat, lon in points)
    out = subprocess.run(["cct", "-d", "8", "+proj=vgridshift", "+grids=egm96_15.gtx"], input=text,
                         capture_output=True, text=True, check=True).stdout
    return [-float(line.split()[2]) for line in out.strip().splitlines()]


def window():
    with open(os.path.join(DATA, "egm_window_le.gtx"), "rb") as f:
        d = f.read()
    lat0, lon0, dlat, dlon, nr, nc = struct.unpack("<4d2i", d[:40])
    vals = struct.unpack("<%df" % (nr * nc), d[40:40 + 4 * nr * nc])
    return lat0, lon0, dlat, dlon, nr, nc, lambda r, c: vals[r * nc + c]


def bilinear(w, lat, lon):
    lat0, lon0, dlat, dlon, nr, nc, v = w
    f, g = (lat - lat0) / dlat, (lon - lon0) / dlon
    i, j = int(math.floor(f)), int(math.floor(g))
    u, t = f - i, g - j
    return ((1 - u) * (1 - t) * v(i, j) + u * (1 - t) * v(i + 1, j) + (1 - u) * t * v(i, j + 1) +
            u * t * v(i + 1, j + 1))


def keys(s):
    s = abs(s)
    a = -0.5
    if s <= 1:
        return (a + 2) * s ** 3 - (a + 3) * s ** 2 + 1
    if s < 2:
        return a * s ** 3 - 5 * a * s ** 2 + 8 * a * s - 4 * a
    return 0.0


def conv4(w, lat, lon):
    lat0, lon0, dlat, dlon, nr, nc, v = w
    f, g = (lat - lat0) / dlat, (lon - lon0) / dlon
    i, j = int(math.floor(f)), int(math.floor(g))
    return sum(v(i + a, j + b) * keys(f - (i + a)) * keys(g - (j + b)) for a in (-1, 0, 1, 2) for b in (-1, 0, 1, 2))


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        piv = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[piv] = m[piv], m[col]
        for r in range(n):
            if r != col:
                f = m[r][col] / m[col][col]
                for k in range(col, n + 1):
                    m[r][k] -= f * m[col][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def natural(y, x):
    n = len(y)
    a = [[0.0] * n for _ in range(n)]
    b = [0.0] * n
    a[0][0] = a[-1][-1] = 1.0
    for i in range(1, n - 1):
        a[i][i - 1], a[i][i], a[i][i + 1] = 1.0, 4.0, 1.0
        b[i] = 6.0 * (y[i + 1] - 2 * y[i] + y[i - 1])
    m = solve(a, b)
    i = min(int(math.floor(x)), n - 2)
    t = x - i
    return (1 - t) * y[i] + t * y[i + 1] + ((1 - t) ** 3 - (1 - t)) * m[i] / 6 + (t ** 3 - t) * m[i + 1] / 6


def spline3(w, lat, lon):
    lat0, lon0, dlat, dlon, nr, nc, v = w
    f, g = (lat - lat0) / dlat, (lon - lon0) / dlon
    i0, j0 = round(f), round(g)  # the node nearest the position is the centre
    rows = [natural([v(i0 - 1 + a, j0 - 1 + b) for b in range(3)], g - (j0 - 1)) for a in range(3)]
    return natural(rows, f - (i0 - 1))


def main():
    out = ["cct %r %r %r" % (lat, lon, n) for (lat, lon), n in zip(CCT_POINTS, cct(CCT_POINTS))]
    w = window()
    for lat, lon in WINDOW_POINTS:
        out.append("bilinear %r %r %r" % (lat, lon, bilinear(w, lat, lon)))
        out.append("conv4 %r %r %r" % (lat, lon, conv4(w, lat, lon)))
        out.append("spline3 %r %r %r" % (lat, lon, spline3(w, lat, lon)))
    with open(os.path.join(DATA, "grid_reference.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
