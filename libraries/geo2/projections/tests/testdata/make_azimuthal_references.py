#!/usr/bin/env python3
"""Writes azimuthal.csv, the references of the Lambert azimuthal equal-area and polar stereographic
projections:

- laea: cct +proj=laea (oblique, both polar aspects, a sphere); the first rows are EPSG:3035's.
- psa, psb: cct +proj=stere with +k_0 (variant A, the UPS zones of EPSG:5041 and 5042) or +lat_ts
  (variant B, EPSG:3032's parameters).
- psc: EPSG's variant C formula in 40-digit mpmath (cct cannot compute variant C):
  t = tan(pi/4 - s phi/2) / ((1 - e sin(s phi)) / (1 + e sin(s phi)))^(e/2) with s the pole's sign,
  rhoF = a mF, rho = rhoF t / tF, E = EF + rho sin(dlambda), N = NF + s (rhoF - rho cos(dlambda)).
  Its first row is EPSG's worked example (66 36 18.820 S, 140 04 17.040 E on International 1924 ->
  303169.52, 244055.72).

Columns: kind, ellipsoid EPSG code, lambda0, phi0 (phiF for psb, psc), k0, FE, FN, latitude, longitude
(degrees), E, N (m).
"""
import csv
import os
import subprocess

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
ELLPS = {7030: ("6378137", "298.257223563"), 7019: ("6378137", "298.257222101"), 7022: ("6378388", "297"),
         7048: ("6371007", None)}


def ellps_args(code):
    a, invf = ELLPS[code]
    return ["+a=" + a] + (["+rf=" + invf] if invf else ["+b=" + a])


def cct(args, lat, lon):
    out = subprocess.run(["cct", "-d", "9"] + args, input="%r %r 0 0\n" % (lon, lat), capture_output=True, text=True,
                         check=True).stdout.split()
    return mp.mpf(out[0]), mp.mpf(out[1])


def laea(code, lon0, phi0, k0, fe, fn, lat, lon):
    return cct(["+proj=laea", "+lon_0=%r" % lon0, "+lat_0=%r" % phi0, "+x_0=%r" % fe, "+y_0=%r" % fn]
               + ellps_args(code), lat, lon)


def psa(code, lon0, phi0, k0, fe, fn, lat, lon):
    return cct(["+proj=stere", "+lon_0=%r" % lon0, "+lat_0=%r" % phi0, "+k_0=%r" % k0, "+x_0=%r" % fe,
                "+y_0=%r" % fn] + ellps_args(code), lat, lon)


def psb(code, lon0, phi_f, k0, fe, fn, lat, lon):
    return cct(["+proj=stere", "+lon_0=%r" % lon0, "+lat_0=%r" % (90.0 if phi_f > 0 else -90.0),
                "+lat_ts=%r" % phi_f, "+x_0=%r" % fe, "+y_0=%r" % fn] + ellps_args(code), lat, lon)


def psc(code, lon0, phi_f, k0, fe, fn, lat, lon):
    a_text, invf = ELLPS[code]
    a = mp.mpf(a_text)
    f = 1 / mp.mpf(invf)
    e = mp.sqrt(f * (2 - f))
    rad = mp.pi / 180
    s = 1 if phi_f >= 0 else -1

    def t(phi):
        x = s * phi
        return mp.tan(mp.pi / 4 - x / 2) / ((1 - e * mp.sin(x)) / (1 + e * mp.sin(x))) ** (e / 2)

    pf = mp.mpf(phi_f) * rad
    m_f = mp.cos(pf) / mp.sqrt(1 - e * e * mp.sin(pf) ** 2)
    rho_f = a * m_f
    rho = rho_f * t(mp.mpf(lat) * rad) / t(pf)
    dl = (mp.mpf(lon) - lon0) * rad
    return fe + rho * mp.sin(dl), fn + s * (rho_f - rho * mp.cos(dl))


def dms(d, m, sec):
    return d + m / 60.0 + sec / 3600.0


OBLIQUE = [(52.0, 10.0), (50.0, 5.0), (35.5, -9.25), (70.0, 30.0), (-10.0, 100.0)]
NORTH = [(90.0, 0.0), (85.0, 10.0), (73.0, 44.0), (60.0, -135.0), (84.0, 179.0)]
SOUTH = [(-90.0, 0.0), (-85.0, 10.0), (-73.0, 44.0), (-60.0, -135.0), (-66.605228, 140.071400)]
CASES = [
    ("laea", 7019, 10.0, 52.0, 1.0, 4321000.0, 3210000.0, OBLIQUE),
    ("laea", 7030, 0.0, 90.0, 1.0, 0.0, 0.0, NORTH),
    ("laea", 7030, 30.0, -90.0, 1.0, 1000.0, 2000.0, SOUTH),
    ("laea", 7048, -20.0, 10.0, 1.0, 0.0, 0.0, OBLIQUE),
    ("laea", 7048, 0.0, 90.0, 1.0, 0.0, 0.0, NORTH),
    ("psa", 7030, 0.0, 90.0, 0.994, 2000000.0, 2000000.0, NORTH),
    ("psa", 7030, 0.0, -90.0, 0.994, 2000000.0, 2000000.0, SOUTH),
    ("psb", 7030, 70.0, -71.0, 1.0, 6000000.0, 6000000.0, SOUTH),
    ("psb", 7030, -45.0, 70.0, 1.0, 0.0, 0.0, NORTH),
    ("psc", 7022, 140.0, -67.0, 1.0, 300000.0, 200000.0,
     [(-dms(66, 36, 18.820), dms(140, 4, 17.040))] + SOUTH[1:]),
    ("psc", 7030, 10.0, 75.0, 1.0, 500.0, 600.0, NORTH),
]
FUNCS = {"laea": laea, "psa": psa, "psb": psb, "psc": psc}

with open(os.path.join(HERE, "azimuthal.csv"), "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    for kind, code, lon0, phi0, k0, fe, fn, points in CASES:
        for lat, lon in points:
            x, y = FUNCS[kind](code, lon0, phi0, k0, fe, fn, lat, lon)
            w.writerow([kind, code, lon0, phi0, k0, fe, fn, repr(lat), repr(lon), mp.nstr(x, 17), mp.nstr(y, 17)])
