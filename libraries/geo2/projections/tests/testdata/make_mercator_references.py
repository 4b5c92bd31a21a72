#!/usr/bin/env python3
"""Writes mercator.csv: Mercator A and B and the pseudo-Mercator from cct (+proj=merc with +k_0 or
+lat_ts, +proj=webmerc), Mercator C from EPSG's formula in 40-digit mpmath:
E = EF + a·k0·(λ − λ0), N = (NF − M) + a·k0·ψ(φ), M = a·k0·ψ(φF), k0 = cos φ1 / sqrt(1 − e² sin² φ1),
ψ the isometric latitude.

Columns: variant (A, B, C, web), ellipsoid EPSG code, λ0, φ0 (A, web) or φF (C), φ1 (B, C), k0, FE, FN,
latitude, longitude (degrees), E, N (m).
"""
import csv
import os
import subprocess

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
ELLPS = {7030: ("WGS84", "6378137", "298.257223563"), 7004: ("bessel", "6377397.155", "299.1528128"),
         7024: ("krass", "6378245", "298.3")}
POINTS = [(-3.0, 120.0), (53.0, 53.0), (0.0, 0.0), (70.5, -20.25), (-60.0, 170.0), (24.38178694444444, -100.33333333333333)]


def cct(args, lat, lon):
    out = subprocess.run(["cct", "-d", "9"] + args, input="%r %r 0 0\n" % (lon, lat), capture_output=True, text=True,
                         check=True).stdout.split()
    return out[0], out[1]


def variant_c(code, lon0, phi_f, phi1, ef, nf, lat, lon):
    _, a_text, invf = ELLPS[code]
    a = mp.mpf(a_text)
    f = 1 / mp.mpf(invf)
    e = mp.sqrt(f * (2 - f))
    rad = mp.pi / 180

    def psi(phi):
        s = mp.sin(phi)
        return mp.log(mp.tan(mp.pi / 4 + phi / 2)) + e / 2 * mp.log((1 - e * s) / (1 + e * s))

    k0 = mp.cos(phi1 * rad) / mp.sqrt(1 - e * e * mp.sin(phi1 * rad) ** 2)
    m = a * k0 * psi(mp.mpf(phi_f) * rad)
    easting = ef + a * k0 * (mp.mpf(lon) - lon0) * rad
    northing = (nf - m) + a * k0 * psi(mp.mpf(lat) * rad)
    return mp.nstr(easting, 20), mp.nstr(northing, 20)


def main():
    rows = []
    for lat, lon in POINTS:
        e, n = cct(["+proj=merc", "+ellps=bessel", "+lon_0=110", "+k_0=0.997", "+x_0=3900000", "+y_0=900000"], lat, lon)
        rows.append(["A", 7004, 110, 0, 0, 0.997, 3900000, 900000, lat, lon, e, n])
        e, n = cct(["+proj=merc", "+ellps=krass", "+lon_0=51", "+lat_ts=42"], lat, lon)
        rows.append(["B", 7024, 51, 0, 42, 1, 0, 0, lat, lon, e, n])
        e, n = variant_c(7024, 51, 42, 42, 0, 0, lat, lon)
        rows.append(["C", 7024, 51, 42, 42, 1, 0, 0, lat, lon, e, n])
        e, n = cct(["+proj=webmerc", "+ellps=WGS84"], lat, lon)
        rows.append(["web", 7030, 0, 0, 0, 1, 0, 0, lat, lon, e, n])
    with open(os.path.join(HERE, "mercator.csv"), "w", newline="") as fh:
        csv.writer(fh, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
