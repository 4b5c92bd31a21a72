#!/usr/bin/env python3
"""Regenerates testdata/system_references.txt: projected systems of the EPSG dataset with
PROJ's WKT for them and points PROJ projects in them.

For each system a block of lines:
  EPSG:<code> <dialect>          dialect: WKT1_GDAL or WKT1_ESRI, the form of the next line
  <PROJ's WKT text of the system, on one line>
  <longitude> <latitude> <x> <y> one line a point: degrees on the system's base, then the
                                 system's coordinates in its axis unit, easting first
  ----
The systems are those listed in NAMED (angles in grads, axis units other than the conversion's,
Hotine forms), then a seeded sample across every projection method the library builds: every
system of a rare method (at most PER_METHOD of them), and random systems of the common ones.
Systems on a base whose prime meridian is not Greenwich or whose angles are not in degrees are
left out of the sample (their longitudes are not plain degrees here). The points lie inside
each system's area of use (its centre and one more) and are computed by pyproj from the base geographic system.

Run from libraries/geo2/epsg: python3 tools/make_system_references.py (needs python3-pyproj).
"""
import random
import warnings
import sqlite3

import pyproj
from pyproj import CRS, Transformer

OUT = "tests/testdata/system_references.txt"
SEED = 133
PER_METHOD = 40
COMMON = {9807: 205, 9802: 90}  # transverse Mercator and Lambert 2SP: random systems of each
# Methods the library projects (EPSG operation-method codes).
METHODS = [9807, 9802, 9801, 9822, 9806, 9808, 9829, 9812, 9809, 9826, 9820, 9815, 9810, 9804, 9818, 9805,
           1051, 9830, 9824, 9811, 9803, 1028, 1024]
NAMED = [26191, 26192, 26193, 26194, 26195, 22391, 22392, 22780, 30491, 30492, 30493, 30494,  # grads
         3366, 3359, 3167] + list(range(26814, 26834)) + [23700, 29873, 2056, 21781]
# Kept as the library builds them, where PROJ differs (docs/geodesy.md, geodesy notes): Belgium 1972 with
# its 29.2985" rotation, and EPSG:4087 on the ellipsoid's meridian arc.
KEPT = {31300, 4087}


def projected_codes_by_method(db):
    rows = db.execute(
        "SELECT p.code, c.method_code FROM projected_crs p JOIN conversion c ON "
        "p.conversion_auth_name = c.auth_name AND p.conversion_code = c.code "
        "WHERE p.auth_name = 'EPSG' AND p.deprecated = 0 ORDER BY p.code").fetchall()
    by_method = {}
    for code, method in rows:
        by_method.setdefault(int(method), []).append(int(code))
    return by_method


def plain_base(crs):
    base = crs.geodetic_crs
    return base.prime_meridian.longitude == 0.0 and base.axis_info[0].unit_name == "degree"


def points(crs):
    area = crs.area_of_use
    if area is None:
        return None
    w, e, s, n = area.west, area.east, area.south, area.north
    if e < w:
        e += 360.0
    chosen = []
    for fx, fy in ((0.5, 0.5), (0.3, 0.7)):
        lon = w + (e - w) * fx
        chosen.append(((lon + 180.0) % 360.0 - 180.0, s + (n - s) * fy))
    try:
        t = Transformer.from_crs(crs.geodetic_crs, crs, always_xy=True)
    except pyproj.exceptions.ProjError:
        return None
    rows = []
    for lon, lat in chosen:
        x, y = t.transform(lon, lat)
        if x == float("inf") or y == float("inf") or x != x or y != y:
            return None
        rows.append((lon, lat, x, y))
    return rows


def block(code, dialect):
    try:
        crs = CRS.from_epsg(code)
    except pyproj.exceptions.CRSError:  # a gap in a range of codes
        return None
    text = crs.to_wkt(dialect)
    rows = points(crs)
    if not text or not rows:
        return None
    lines = [f"EPSG:{code} {dialect}", text.replace("\n", " ")]
    lines += [f"{lon:.9f} {lat:.9f} {x:.6f} {y:.6f}" for lon, lat, x, y in rows]
    return "\n".join(lines) + "\n----\n"


def main():
    warnings.simplefilter("ignore")  # systems without a WKT1 form are left out
    db = sqlite3.connect(pyproj.datadir.get_data_dir() + "/proj.db")
    by_method = projected_codes_by_method(db)
    rng = random.Random(SEED)
    sample = []
    for method in METHODS:
        codes = [c for c in by_method.get(method, []) if c not in NAMED and c not in KEPT]
        wanted = COMMON.get(method, PER_METHOD)
        sample += sorted(rng.sample(codes, wanted)) if len(codes) > wanted else codes
    blocks = []
    sampled = 0
    for code in NAMED:
        for dialect in ("WKT1_GDAL", "WKT1_ESRI"):
            b = block(code, dialect)
            if b:
                blocks.append(b)
    for i, code in enumerate(sample):
        if not plain_base(CRS.from_epsg(code)):
            continue
        # Two in three in the shorter ESRI form, to keep the file small.
        b = block(code, "WKT1_GDAL" if i % 3 == 0 else "WKT1_ESRI")
        if b:
            blocks.append(b)
            sampled += 1
    with open(OUT, "w", encoding="utf-8") as f:
        f.writelines(blocks)
    print(f"{len(blocks)} systems ({sampled} sampled) written to {OUT} (PROJ {pyproj.proj_version_str})")


if __name__ == "__main__":
    main()
