#!/usr/bin/env python3
"""Writes tangent_plane.csv: local east, north, up offsets from CartConvert -l (WGS 84), then the
false origin, grid angle and scale of the tangent plane applied in python:
E = k0 (e - FE) cos g - k0 (n - FN) sin g, N = k0 (e - FE) sin g + k0 (n - FN) cos g, U = k0 u.

Columns: phi0, lambda0 (degrees), h0 (m), FE, FN (m), k0, gamma (degrees), latitude, longitude
(degrees), h (m), E, N, U (m).
"""
import csv
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = [
    (52.0, 4.0, 0.0, 0.0, 0.0, 1.0, 0.0, [(52.001, 4.002, 100.0), (52.0, 4.0, 0.0), (51.99, 3.95, -20.0)]),
    (52.0, 4.0, 30.0, 1000.0, 2000.0, 0.9996, 12.5, [(52.001, 4.002, 100.0), (52.02, 4.03, 35.0),
                                                        (51.98, 3.97, 0.0)]),
    (-33.9, 151.2, 50.0, -500.0, 250.0, 1.0002, -40.0, [(-33.91, 151.21, 48.0), (-33.85, 151.1, 10.0)]),
]

with open(os.path.join(HERE, "tangent_plane.csv"), "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    for phi0, lam0, h0, fe, fn, k0, gamma, points in CASES:
        for lat, lon, h in points:
            out = subprocess.run(["CartConvert", "-l", repr(phi0), repr(lam0), repr(h0), "-p", "9"],
                                 input="%r %r %r\n" % (lat, lon, h), capture_output=True, text=True,
                                 check=True).stdout.split()
            e, n, u = (float(v) for v in out[:3])
            g = math.radians(gamma)
            big_e = k0 * (e - fe) * math.cos(g) - k0 * (n - fn) * math.sin(g)
            big_n = k0 * (e - fe) * math.sin(g) + k0 * (n - fn) * math.cos(g)
            w.writerow([phi0, lam0, h0, fe, fn, k0, gamma, lat, lon, h, repr(big_e), repr(big_n), repr(k0 * u)])
