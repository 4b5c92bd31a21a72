#!/usr/bin/env python3
"""Writes oblique.csv, the references of the oblique stereographic and Hotine oblique Mercator
projections, from cct:

- ost: +proj=sterea (EPSG 9809); the first rows use EPSG:28992's parameters (checked against cs2cs
  EPSG:4289 EPSG:28992: 53 N 6 E -> 196105.283, 557057.739, EPSG's worked example).
- homa, homb: +proj=omerc with +no_uoff (variant A, EPSG 9812) or without (variant B, 9815); the
  rows of EPSG:29873 check against cs2cs EPSG:4298 EPSG:29873.
- swiss: +proj=somerc (EPSG 9814, EPSG:2056's parameters; 46.5 N 8 E -> 2643014.7869, 1149866.9513).

Columns: kind, ellipsoid EPSG code, lambda0 (lambda c), phi0 (phi c), k0, alpha c, gamma c, FE, FN,
latitude, longitude (degrees), E, N (m).
"""
import csv
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ELLPS = {7004: ("6377397.155", "299.1528128"), 7030: ("6378137", "298.257223563"), 7016: ("6377298.556", "300.8017"),
         7022: ("6378388", "297")}


def ellps_args(code):
    a, invf = ELLPS[code]
    return ["+a=" + a, "+rf=" + invf]


def cct(args, lat, lon):
    out = subprocess.run(["cct", "-d", "9"] + args, input="%r %r 0 0\n" % (lon, lat), capture_output=True, text=True,
                         check=True).stdout.split()
    return out[0], out[1]


def args_for(kind, lon0, phi0, k0, alpha, gamma, fe, fn):
    common = ["+lat_0=%r" % phi0, "+k_0=%r" % k0, "+x_0=%r" % fe, "+y_0=%r" % fn]
    if kind == "ost":
        return ["+proj=sterea", "+lon_0=%r" % lon0] + common
    if kind == "swiss":
        return ["+proj=somerc", "+lon_0=%r" % lon0] + common
    extra = ["+no_uoff"] if kind == "homa" else []
    return ["+proj=omerc", "+lonc=%r" % lon0, "+alpha=%r" % alpha, "+gamma=%r" % gamma] + extra + common


NL = [(53.0, 6.0), (52.156160556, 5.387638889), (50.8, 3.4), (53.6, 7.2), (51.0, 6.8)]
WORLD = [(45.0, 10.0), (-30.0, 20.0), (60.0, -20.0), (5.0, 100.0), (-60.0, 170.0)]
BORNEO = [(5.387203658, 115.805513333), (4.0, 115.0), (1.5, 110.5), (6.9, 117.0), (2.0, 113.3)]
SWISS = [(46.5, 8.0), (46.9524055555556, 7.43958333333333), (47.7, 9.5), (45.9, 6.0), (46.3, 10.4)]
CASES = [
    ("ost", 7004, 5.38763888888889, 52.1561605555556, 0.9999079, 0, 0, 155000.0, 463000.0, NL),
    ("ost", 7030, 10.0, -40.0, 0.9999, 0, 0, 0.0, 0.0, [(-41.0, 11.0), (-30.0, 0.0), (-60.0, 40.0), (-40.0, 10.0)]),
    ("ost", 7030, 0.0, 0.0, 1.0, 0, 0, 100.0, 200.0, WORLD[:4]),
    ("homb", 7016, 115.0, 4.0, 0.99984, 53.3158204722222, 53.1301023611111, 590476.87, 442857.65, BORNEO),
    ("homa", 7016, 115.0, 4.0, 0.99984, 53.3158204722222, 53.1301023611111, 0.0, 0.0, BORNEO),
    ("homb", 7030, -86.0, 45.3, 0.9996, 337.25556, 337.25556, 2546731.496, -4354009.816,
     [(44.0, -87.0), (46.5, -85.0), (43.5, -84.0)]),
    ("homa", 7022, 20.0, -35.0, 1.0, 30.0, 25.0, 1000.0, 2000.0, [(-35.0, 20.0), (-30.0, 25.0), (-40.0, 14.0)]),
    ("swiss", 7004, 7.43958333333333, 46.9524055555556, 1.0, 90.0, 90.0, 2600000.0, 1200000.0, SWISS),
]

with open(os.path.join(HERE, "oblique.csv"), "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    for kind, code, lon0, phi0, k0, alpha, gamma, fe, fn, points in CASES:
        for lat, lon in points:
            x, y = cct(args_for(kind, lon0, phi0, k0, alpha, gamma, fe, fn) + ellps_args(code), lat, lon)
            w.writerow([kind, code, lon0, phi0, k0, alpha, gamma, fe, fn, lat, lon, x, y])
