#!/usr/bin/env python3
"""Writes cylindrical_south.csv, the references of the south-orientated transverse Mercator and the
equidistant cylindrical family:

- tms: cct +proj=tmerc with no false origin gives E', N'; the westing and southing are FE - E',
  FN - N' as EPSG defines them (cct's +axis=wsu would reverse the false origin as well, which the
  method does not). The first rows use EPSG:2053's parameters and are checked against cs2cs
  EPSG:4148 EPSG:2053.
- edc (EPSG 1028, ellipsoidal): E = FE + k0 nu1 cos(phi1) dlambda, N = FN + k0 M(phi), M the meridian
  arc integrated in 40-digit mpmath (cct's eqc is spherical and not this method).
- eds (EPSG 1029, spherical): cct +proj=eqc +R +lat_ts (+lat_0 shifts the northings by R phi0).

Columns: kind, ellipsoid EPSG code, lambda0, phi0, phi1, k0, FE, FN, latitude, longitude (degrees),
easting or westing, northing or southing (m).
"""
import csv
import os
import subprocess

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
ELLPS = {7030: ("6378137", "298.257223563"), 7022: ("6378388", "297"), 7019: ("6378137", "298.257222101"),
         7048: ("6371007", None)}


def cct(args, lat, lon):
    out = subprocess.run(["cct", "-d", "9"] + args, input="%r %r 0 0\n" % (lon, lat), capture_output=True, text=True,
                         check=True).stdout.split()
    return mp.mpf(out[0]), mp.mpf(out[1])


def ellps_args(code):
    a, invf = ELLPS[code]
    return ["+a=" + a] + (["+rf=" + invf] if invf else ["+b=" + a])


def tms(code, lon0, phi0, _phi1, k0, fe, fn, lat, lon):
    e, n = cct(["+proj=tmerc", "+lon_0=%r" % lon0, "+lat_0=%r" % phi0, "+k_0=%r" % k0] + ellps_args(code), lat, lon)
    return fe - e, fn - n


def meridian_arc(code, phi):
    a_text, invf = ELLPS[code]
    a = mp.mpf(a_text)
    e2 = 0 if invf is None else (lambda f: f * (2 - f))(1 / mp.mpf(invf))
    return mp.quad(lambda t: a * (1 - e2) / (1 - e2 * mp.sin(t) ** 2) ** mp.mpf(1.5), [0, phi])


def edc(code, lon0, phi0, phi1, k0, fe, fn, lat, lon):
    a_text, invf = ELLPS[code]
    a = mp.mpf(a_text)
    e2 = 0 if invf is None else (lambda f: f * (2 - f))(1 / mp.mpf(invf))
    rad = mp.pi / 180
    p1 = (phi0 if phi0 != 0 else phi1) * rad
    r1 = a * mp.cos(p1) / mp.sqrt(1 - e2 * mp.sin(p1) ** 2)
    dl = mp.mpf(lon - lon0)
    dl = dl - 360 if dl > 180 else dl + 360 if dl < -180 else dl
    return fe + k0 * r1 * dl * rad, fn + k0 * meridian_arc(code, lat * rad)


def eds(code, lon0, phi0, phi1, k0, fe, fn, lat, lon):
    a_text, _ = ELLPS[code]
    return cct(["+proj=eqc", "+R=" + a_text, "+lon_0=%r" % lon0, "+lat_0=%r" % phi0, "+lat_ts=%r" % phi1,
                "+k_0=%r" % k0, "+x_0=%r" % fe, "+y_0=%r" % fn], lat, lon)


POINTS = [(-25.73202833, 28.28263306), (-33.9, 18.4), (-22.0, 31.5), (0.0, 29.0), (-29.0, 26.0)]
WORLD = [(0.0, 0.0), (55.0, 10.0), (-72.5, -150.25), (89.0, 179.5), (-33.0, -70.0)]
CASES = [
    ("tms", 7030, 29.0, 0.0, 0.0, 1.0, 0.0, 0.0, POINTS),
    ("tms", 7022, 25.0, -22.0, 0.0, 0.9999, 120000.0, 3500000.0, POINTS),
    ("edc", 7030, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, WORLD),
    ("edc", 7022, 15.0, 0.0, 40.0, 1.0, 100000.0, 200000.0, WORLD),
    ("edc", 7019, -60.0, -45.0, -45.0, 0.9996, 500000.0, 0.0, WORLD),
    ("eds", 7048, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, WORLD),
    ("eds", 7048, 10.0, 30.0, 30.0, 1.0, 1000.0, 2000.0, WORLD),
    ("eds", 7048, -100.0, 0.0, 45.0, 1.0, 0.0, 0.0, WORLD),
]
FUNCS = {"tms": tms, "edc": edc, "eds": eds}

with open(os.path.join(HERE, "cylindrical_south.csv"), "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    for kind, code, lon0, phi0, phi1, k0, fe, fn, points in CASES:
        for lat, lon in points:
            x, y = FUNCS[kind](code, lon0, phi0, phi1, k0, fe, fn, lat, lon)
            w.writerow([kind, code, lon0, phi0, phi1, k0, fe, fn, lat, lon, mp.nstr(x, 17), mp.nstr(y, 17)])
