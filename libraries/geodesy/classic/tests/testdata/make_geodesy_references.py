#!/usr/bin/env python3
"""Writes the reference tables of the classic geodesy tests from independent tools.

    geocentric.csv           GeographicLib's CartConvert: geographic -> geocentric
    geodesics.csv            GeographicLib's GeodSolve: direct problem (the inverse reads the same rows)
    geodesic_poles.csv       GeodSolve's direct problem on lines that start or end near a pole, or run over one
    transverse_mercator.csv  GeographicLib's TransverseMercatorProj (exact): easting, northing, gamma, k
    utm_cct.csv              PROJ's cct with +proj=utm: easting, northing

Run from anywhere: python3 make_geodesy_references.py (needs geographiclib-tools and proj-bin).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

ELLIPSOIDS = {
    "WGS84": (6378137.0, "298.257223563"),
    "Bessel1841": (6377397.155, "299.1528128"),
    "Clarke1866": (6378206.4, "294.9786982139"),
}


def run(cmd, lines):
    out = subprocess.run(cmd, input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
    return [l.split() for l in out.strip().splitlines()]


def ell_args(name):
    a, rf = ELLIPSOIDS[name]
    return ["-e", repr(a), "1/" + rf]


def geocentric():
    points = [(0, 0, 0), (90, 0, 0), (-90, 0, 0), (52.5, 4.25, 43.2), (-33.9, 151.2, -25.0),
              (10.0, -170.0, 8848.0), (-75.5, -60.25, 3000.0), (45, 179.999, 0.0), (89.9999, 30, 100),
              (-0.0001, -179.5, -500.0), (35.0, 139.7, 250000.0)]
    rows = []
    for ell in ("WGS84", "Bessel1841"):
        res = run(["CartConvert", "-p", "9"] + ell_args(ell), ["%r %r %r" % p for p in points])
        for p, r in zip(points, res):
            rows.append("%s,%r,%r,%r,%s,%s,%s" % (ell, p[0], p[1], p[2], r[0], r[1], r[2]))
    write("geocentric.csv", "ellipsoid,lat_deg,lon_deg,height_m,x_m,y_m,z_m", rows)


def geodesics():
    # Meridian, equatorial, 1 m and 5000 km lines, and survey-scale lines between.
    cases = [(0, 0, 0, 5000000), (-30, 10, 0, 5000000), (60, -20, 180, 3000000), (0, 0, 90, 5000000),
             (0, 10, 270, 5000000), (52, 4, 45, 1), (52, 4, 300, 1), (-41, 174, 123.4, 1),
             (52, 4, 45, 5000000), (-35, 20, 135, 5000000), (70, -150, 250, 5000000), (10, 100, 10, 5000000),
             (52.1, 5.3, 77.7, 12345.678), (-5.5, 120.25, 200.5, 150000), (80, 0, 90, 500000)]
    rows = []
    for ell in ("WGS84", "Bessel1841"):
        res = run(["GeodSolve", "-p", "9"] + ell_args(ell), ["%r %r %r %r" % c for c in cases])
        for c, r in zip(cases, res):
            rows.append("%s,%r,%r,%r,%r,%s,%s,%s" % (ell, c[0], c[1], c[2], c[3], r[0], r[1], r[2]))
    write("geodesics.csv", "ellipsoid,lat1_deg,lon1_deg,azi1_deg,s12_m,lat2_deg,lon2_deg,azi2_deg", rows)


def geodesic_poles():
    # Lines that start or end within 1e-6 degrees of a pole, and lines over a pole: the direct
    # problem there (geodesic_poles.csv, the columns of geodesics.csv).
    starts = [(89.9999995, 0.3, 0, 5000), (89.9999991, 10, 45, 100000), (-89.9999996, -20, 180, 20000),
              (89.99999999, 50, 120, 3000000), (-89.9999999, 0, 300, 1000), (90 - 3e-7, -170, 270, 7000000),
              (-90 + 8e-7, 135, 90, 250), (89.9999999, 0, 180, 10000000), (-89.99999995, 77, 10, 19000000),
              (89.99, 17.188733853924695, 0, 5000), (-89.99, 17.188733853924695, 180, 5000),
              (89.5, 0, 0, 200000), (-89.0, 45, 180, 500000), (89.9, 30, 1e-7, 11200)]
    # Lines that end within 1e-6 degrees of a pole: the distance from GeodSolve's inverse to such a point.
    ends = [(89.99, 0.3, 89.9999995, 0.3), (45, 10, 89.9999992, 100), (-80, -60, -89.9999997, 120),
            (-30, 5, -89.9999999, 5.0)]
    # Inputs without an exponent, which GeodSolve would read as a hemisphere ("1e-07" as 1 E).
    def fixed(v):
        return ("%.17f" % v).rstrip("0").rstrip(".")

    rows = []
    for ell in ("WGS84", "Bessel1841"):
        inv = run(["GeodSolve", "-i", "-p", "9"] + ell_args(ell), [" ".join(map(fixed, e)) for e in ends])
        cases = starts + [(e[0], e[1], float(r[0]), float(r[2])) for e, r in zip(ends, inv)]
        cases = [tuple(map(fixed, c)) for c in cases]
        res = run(["GeodSolve", "-p", "9"] + ell_args(ell), [" ".join(c) for c in cases])
        for c, r in zip(cases, res):
            rows.append("%s,%s,%s,%s,%s,%s,%s,%s" % (ell, c[0], c[1], c[2], c[3], r[0], r[1], r[2]))
    write("geodesic_poles.csv", "ellipsoid,lat1_deg,lon1_deg,azi1_deg,s12_m,lat2_deg,lon2_deg,azi2_deg", rows)


def transverse_mercator():
    rows = []
    # (ellipsoid, central meridian, scale, points as (lat, lon))
    sets = [("WGS84", 3.0, 0.9996), ("Bessel1841", 9.0, 1.0), ("Clarke1866", -87.0, 0.9999)]
    lats = [-70.0, -45.5, -10.0, 0.0, 0.5, 25.0, 52.0, 60.0, 80.0]
    offsets = [0.0, -1.0, 1.0, 3.0, -3.0, 6.0, -9.5, 10.0, 20.0, -20.0, 35.0, -35.0]
    for ell, lon0, k0 in sets:
        pts = [(lat, lon0 + d) for lat in lats for d in offsets]
        res = run(["TransverseMercatorProj", "-p", "9", "-k", repr(k0), "-l", repr(lon0)] + ell_args(ell),
                  ["%r %r" % p for p in pts])
        for p, r in zip(pts, res):
            rows.append("%s,%r,%r,%r,%r,%s,%s,%s,%s" % (ell, lon0, k0, p[0], p[1], r[0], r[1], r[2], r[3]))
    write("transverse_mercator.csv", "ellipsoid,lon0_deg,k0,lat_deg,lon_deg,x_m,y_m,gamma_deg,k", rows)


def utm_cct():
    rows = []
    for zone, south, pts in ((31, False, [(52.0, 4.0), (0.1, 0.5), (71.0, 8.9), (45.0, 3.0)]),
                             (56, True, [(-33.9, 151.2), (-10.0, 155.5), (-60.0, 150.1)])):
        cmd = ["cct", "-d", "9", "+proj=utm", "+zone=%d" % zone, "+ellps=WGS84"] + (["+south"] if south else [])
        res = run(cmd, ["%r %r 0 0" % (p[1], p[0]) for p in pts])
        for p, r in zip(pts, res):
            rows.append("%d,%d,%r,%r,%s,%s" % (zone, 1 if south else 0, p[0], p[1], r[0], r[1]))
    write("utm_cct.csv", "zone,south,lat_deg,lon_deg,easting_m,northing_m", rows)


def write(name, header, rows):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(header + "\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    geocentric()
    geodesics()
    geodesic_poles()
    transverse_mercator()
    utm_cct()
