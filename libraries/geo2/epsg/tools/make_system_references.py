#!/usr/bin/env python3
"""Regenerates testdata/system_references.txt: projected systems of the EPSG dataset with
PROJ's WKT for them and points PROJ projects in them.

For each system a block of lines:
  EPSG:<code> <dialect>          dialect: WKT1_GDAL or WKT1_ESRI, the form of the next line
  <PROJ's WKT text of the system, on one line>
  <longitude> <latitude> <x> <y> one line a point: degrees on the system's base (longitudes
                                 from its prime meridian), then the system's coordinates in its
                                 axis unit, easting first
  ----
A third word "unbuilt" on the label line marks a system of a method the library does not build
(it refuses the text; PROJ still reads the dataset's text back). A named system that PROJ cannot
project in has no point lines: its text alone.
The systems are those listed in NAMED (angles in grads, axis units other than the conversion's,
Hotine forms) and GRADS_BASE, every system on a base whose prime meridian is not Greenwich or whose angles are
not in degrees (whose axes point east and north), then a seeded sample across every projection method the library builds: every
system of a rare method (at most PER_METHOD of them), and random systems of the common ones.
The points lie inside each system's area of use (its centre and one more) and are computed by
pyproj from the base geographic system, in its own units (grads for a base in grads).

Run from libraries/geo2/epsg: python3 tools/make_system_references.py (needs python3-pyproj).
"""
import math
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
# On a base in grads, deprecated ones among them (the sample draws from the methods' systems as
# NAMED leaves them, so that it stays the same).
GRADS_BASE = list(range(27561, 27565)) + list(range(27571, 27575)) + list(range(27581, 27585)) + \
    [27500, 29702, 22300]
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


def methods_by_code(db):
    rows = db.execute(
        "SELECT p.code, c.method_code FROM projected_crs p JOIN conversion c ON "
        "p.conversion_auth_name = c.auth_name AND p.conversion_code = c.code WHERE p.auth_name = 'EPSG'").fetchall()
    return {int(code): int(method) for code, method in rows}


def plain_base(crs):
    base = crs.geodetic_crs
    return base.prime_meridian.longitude == 0.0 and base.axis_info[0].unit_name == "degree"


def east_north(code):
    """Whether the system's axes point east and north: a WKT1 text has no way to say otherwise
    (a system counted westwards and southwards, such as EPSG:8044, is left out)."""
    directions = {a.direction.lower() for a in CRS.from_epsg(code).axis_info}
    return directions == {"east", "north"}


def base_units(crs):
    """Degrees per unit of the base's angles, and its prime meridian in degrees east of Greenwich."""
    base = crs.geodetic_crs
    per_unit = math.degrees(base.axis_info[0].unit_conversion_factor)
    meridian = base.prime_meridian
    return per_unit, meridian.longitude * math.degrees(meridian.unit_conversion_factor)


def points(crs):
    area = crs.area_of_use
    if area is None:
        return None
    w, e, s, n = area.west, area.east, area.south, area.north
    if e < w:
        e += 360.0
    per_unit, meridian = base_units(crs)
    chosen = []
    for fx, fy in ((0.5, 0.5), (0.3, 0.7)):
        lon = w + (e - w) * fx - meridian  # the area is given from Greenwich
        chosen.append(((lon + 180.0) % 360.0 - 180.0, s + (n - s) * fy))
    try:
        t = Transformer.from_crs(crs.geodetic_crs, crs, always_xy=True)
    except pyproj.exceptions.ProjError:
        return None
    rows = []
    for lon, lat in chosen:
        # Rounded as written, so that the unit's points are the file's.
        lon, lat = round(lon, 9), round(lat, 9)
        x, y = t.transform(lon / per_unit, lat / per_unit)
        if x == float("inf") or y == float("inf") or x != x or y != y:
            return None
        rows.append((lon, lat, x, y))
    return rows


def block(code, dialect, methods):
    try:
        crs = CRS.from_epsg(code)
    except pyproj.exceptions.CRSError:  # a gap in a range of codes
        return None
    text = crs.to_wkt(dialect)
    rows = points(crs)
    if not text or (not rows and code not in NAMED + GRADS_BASE):
        return None
    rows = rows or []  # a named system PROJ cannot project in: its text alone
    built = methods.get(code) in METHODS
    lines = [f"EPSG:{code} {dialect}" + ("" if built else " unbuilt"), text.replace("\n", " ")]
    lines += [f"{lon:.9f} {lat:.9f} {x:.6f} {y:.6f}" for lon, lat, x, y in rows]
    return "\n".join(lines) + "\n----\n"


def main():
    warnings.simplefilter("ignore")  # systems without a WKT1 form are left out
    db = sqlite3.connect(pyproj.datadir.get_data_dir() + "/proj.db")
    by_method = projected_codes_by_method(db)
    methods = methods_by_code(db)
    # Every current system on a base in other units or on another meridian, whatever its method.
    unusual = [c for codes in by_method.values() for c in codes
               if c not in NAMED + GRADS_BASE and c not in KEPT and not plain_base(CRS.from_epsg(c)) and east_north(c)]
    named = NAMED + GRADS_BASE + sorted(unusual)
    rng = random.Random(SEED)
    sample = []
    for method in METHODS:
        codes = [c for c in by_method.get(method, []) if c not in NAMED and c not in KEPT]
        wanted = COMMON.get(method, PER_METHOD)
        sample += sorted(rng.sample(codes, wanted)) if len(codes) > wanted else codes
    blocks = []
    sampled = 0
    for code in named:
        for dialect in ("WKT1_GDAL", "WKT1_ESRI"):
            b = block(code, dialect, methods)
            if b:
                blocks.append(b)
    for i, code in enumerate(sample):
        if code in named or not plain_base(CRS.from_epsg(code)):
            continue  # written above, or its axes point otherwise
        # Two in three in the shorter ESRI form, to keep the file small.
        b = block(code, "WKT1_GDAL" if i % 3 == 0 else "WKT1_ESRI", methods)
        if b:
            blocks.append(b)
            sampled += 1
    with open(OUT, "w", encoding="utf-8") as f:
        f.writelines(blocks)
    print(f"{len(blocks)} systems ({sampled} sampled) written to {OUT} (PROJ {pyproj.proj_version_str})")


if __name__ == "__main__":
    main()
