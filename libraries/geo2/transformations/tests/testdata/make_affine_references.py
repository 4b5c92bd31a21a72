#!/usr/bin/env python3
"""Writes the expected tables of the affine tests.

- helmert_points.csv: variant, pivot (px, py, pz m), translation (m), rotations (arcsec), scale (ppm),
  input X Y Z, expected X Y Z. Variants 0 and 1 come from PROJ's cct (+proj=helmert
  +convention=coordinate_frame, with +exact for the rigorous rotation; +proj=molobadekas where a pivot
  is given); variant 2 (the linearised matrix with 1 + dS on its diagonal) from the formula below.
- helmert_rates.csv: the 15-parameter form from cct +proj=helmert with rates, +t_epoch and the
  observation epoch as the fourth coordinate: convention (0 coordinate frame, 1 position vector),
  matrix variant (0 +exact, 1 not), reference epoch, observation epoch, T (m), R (arcsec), dS (ppm),
  their yearly rates, input X Y Z, expected X Y Z.
- geodetic_chains.csv: geographic points through cart, a Helmert and inverse cart (a cct pipeline):
  source ellipsoid code, source meridian (degrees), target ellipsoid code, T (m), R (arcsec,
  coordinate frame), dS (ppm), lon, lat (degrees from the source meridian), h, expected lon, lat, h
  (Greenwich). The source meridian is added here before cct runs.
- rotation_builders.csv: builder, a1, a2, a3 (radians), the nine elements of the 3x3 block row by row,
  from products of the frame rotations R1, R2, R3 written out here.
"""
import csv
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ARCSEC = math.pi / 648000.0

POINTS = [(3771793.968, 140253.342, 5124304.349), (-2694892.46, -4297414.66, 3854932.14),
          (6378137.0, 0.0, 0.0), (1234.5, -6.0, -6356752.3)]
SETS = [
    # pivot, translation, rotations, scale
    ((0, 0, 0), (-446.448, 125.157, -542.06), (-0.15, -0.247, -0.842), 20.4894),
    ((0, 0, 0), (0.0, 0.0, 0.0), (3600.0, -7200.0, 1800.0), 0.0),
    ((0, 0, 0), (12.0, -3.5, 100.25), (0.0, 0.0, 0.0), -3.2),
    ((3784000.0, 284000.0, 5074000.0), (593.0, 26.0, 478.0), (0.409, -0.36, 1.869), 4.0772),
]


def cct(args, point):
    out = subprocess.run(["cct", "-d", "9"] + args, input="%r %r %r 0\n" % point, capture_output=True,
                         text=True, check=True).stdout.split()
    return [float(v) for v in out[:3]]


def linearised(pivot, t, r, s, p):
    rx, ry, rz = (a * ARCSEC for a in r)
    k = 1.0 + s * 1e-6
    m = [[k, rz, -ry], [-rz, k, rx], [ry, -rx, k]]
    d = [p[i] - pivot[i] for i in range(3)]
    return [pivot[i] + t[i] + sum(m[i][j] * d[j] for j in range(3)) for i in range(3)]


def r1(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, s], [0, -s, c]]


def r2(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, -s], [0, 1, 0], [s, 0, c]]


def r3(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, s, 0], [-s, c, 0], [0, 0, 1]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


BUILDERS = {
    "xyz": lambda a, b, c: mul(r3(c), mul(r2(b), r1(a))),
    "zxz": lambda a, b, c: mul(r3(c), mul(r1(b), r3(a))),
    "zyx": lambda a, b, c: mul(r1(a), mul(r2(b), r3(c))),
    "yxz": lambda a, b, c: mul(r3(c), mul(r1(a), r2(b))),
    "yxz_negated": lambda a, b, c: mul(r3(a), mul(r1(-b), r2(-c))),
    "local_frame": lambda lam, phi, _: [
        [-math.sin(lam), math.cos(lam), 0],
        [-math.sin(phi) * math.cos(lam), -math.sin(phi) * math.sin(lam), math.cos(phi)],
        [math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi)]],
}


def main():
    with open(os.path.join(HERE, "helmert_points.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        for pivot, t, r, s in SETS:
            common = ["+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2], "+rx=%r" % r[0], "+ry=%r" % r[1],
                      "+rz=%r" % r[2], "+s=%r" % s, "+convention=coordinate_frame"]
            for p in POINTS:
                for variant in (0, 1, 2):
                    if variant == 2:
                        out = linearised(pivot, t, r, s, p)
                    elif pivot != (0, 0, 0):
                        if variant == 0:
                            continue  # PROJ's Molodensky-Badekas has the small-angle matrix only
                        out = cct(["+proj=molobadekas", "+px=%r" % pivot[0], "+py=%r" % pivot[1],
                                   "+pz=%r" % pivot[2]] + common, p)
                    else:
                        out = cct(["+proj=helmert"] + common + (["+exact"] if variant == 0 else []), p)
                    w.writerow([variant, *pivot, *t, *r, s, *p] + ["%.9f" % v for v in out])
    with open(os.path.join(HERE, "helmert_rates.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        # Rates of the size that relate ITRF realisations with a European frame.
        t, r, s = (0.0547, 0.0522, -0.0741), (0.001701, 0.01029, -0.016632), 0.00212
        dt, dr, ds = (0.0001, 0.0001, -0.0019), (0.000081, 0.00049, -0.000792), 0.00011
        for convention, name in ((0, "coordinate_frame"), (1, "position_vector")):
            for variant in (0, 1):
                for epoch in (2010.0, 2020.5, 1989.0):
                    for p in POINTS[:2]:
                        args = ["+proj=helmert", "+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2], "+rx=%r" % r[0],
                                "+ry=%r" % r[1], "+rz=%r" % r[2], "+s=%r" % s, "+dx=%r" % dt[0], "+dy=%r" % dt[1],
                                "+dz=%r" % dt[2], "+drx=%r" % dr[0], "+dry=%r" % dr[1], "+drz=%r" % dr[2],
                                "+ds=%r" % ds, "+t_epoch=2010.0", "+convention=" + name]
                        if variant == 0:
                            args.append("+exact")
                        out = subprocess.run(["cct", "-d", "9"] + args, input="%r %r %r %r\n" % (p + (epoch,)),
                                             capture_output=True, text=True, check=True).stdout.split()
                        w.writerow([convention, variant, 2010.0, epoch, *t, *r, s, *dt, *dr, ds, *p] +
                                   ["%.9f" % float(v) for v in out[:3]])
    with open(os.path.join(HERE, "geodetic_chains.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        chains = [(7022, "intl", 0.0, (-87.0, -98.0, -121.0), (0.0, 0.0, 0.0), 0.0),
                  (7001, "airy", 0.0, (446.448, -125.157, 542.06), (-0.15, -0.247, -0.842), -20.4894),
                  (7011, "clrk80ign", 2.33722917, (-168.0, -60.0, 320.0), (0.0, 0.0, 0.0), 0.0)]
        for code, ellps, meridian, t, r, s in chains:
            for lon, lat, h in ((0.5, 47.0, 100.0), (-3.2, 52.6, 0.0), (7.1, 43.9, 1500.0)):
                args = ["+proj=pipeline", "+step", "+proj=cart", "+ellps=" + ellps, "+step", "+proj=helmert",
                        "+x=%r" % t[0], "+y=%r" % t[1], "+z=%r" % t[2], "+rx=%r" % r[0], "+ry=%r" % r[1],
                        "+rz=%r" % r[2], "+s=%r" % s, "+convention=coordinate_frame", "+exact", "+step", "+inv",
                        "+proj=cart", "+ellps=WGS84"]
                out = subprocess.run(["cct", "-d", "12"] + args, input="%r %r %r 0\n" % (lon + meridian, lat, h),
                                     capture_output=True, text=True, check=True).stdout.split()
                w.writerow([code, meridian, 7030, *t, *r, s, lon, lat, h] + out[:3])
    with open(os.path.join(HERE, "rotation_builders.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        for name, fn in BUILDERS.items():
            for angles in ((0.1, -0.2, 0.3), (1.2, 0.4, -2.5), (0.0, 0.0, 0.0)):
                m = fn(*angles)
                w.writerow([name, *angles] + [repr(v) for row in m for v in row])


if __name__ == "__main__":
    main()
