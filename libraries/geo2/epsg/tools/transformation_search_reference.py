#!/usr/bin/env python3
"""Picks the EPSG transformation between two systems for an area of use straight from
PROJ's database, as the dataset's search should: candidates with a method of the set,
whose extent covers the requested one fully, then more than 3/4, 1/4 or at all, the
lowest accuracy (999 when unknown) winning and one defined for exactly the requested
area gaining 999; ties go to the lower code, deprecated ones only when no current
one qualifies. The tests of the search expect what this prints.

  transformation_search_reference.py [proj.db] SOURCE TARGET TYPE AREA...
  (AREA 0 for none; W,E,S,N for a user area)
"""
import sqlite3
import sys

GEOGRAPHIC = {1063, 9603, 9606, 9607, 9619, 9620, 9636}
GRID = {9613, 9614, 9615}
GEOCENTRIC = {1031, 1032, 1033, 1034, 1053, 1056, 1061}
TOWGS84 = {1031, 1032, 1033, 9603, 9606, 9607}


def method_set(kind):
    if kind == 2:
        return TOWGS84
    if kind == 1:
        return GEOGRAPHIC | GEOCENTRIC | GRID
    return GEOGRAPHIC | GEOCENTRIC


def main():
    args = sys.argv[1:]
    db = args.pop(0) if args and args[0].endswith(".db") else "/usr/share/proj/proj.db"
    source, target, kind = int(args[0]), int(args[1]), int(args[2])
    con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
    extents = {}
    for code, s, n, w, e in con.execute(
            "SELECT code, south_lat, north_lat, west_lon, east_lon FROM extent WHERE auth_name='EPSG'"):
        s, n, w, e = (v or 0.0 for v in (s, n, w, e))  # NULL reads as 0, as SQLite gives it
        if w > e:
            e += 360.0
        extents[int(code)] = (w, s, e, n)
    first_area = {}
    for table, obj, area in con.execute(
            "SELECT object_table_name, object_code, extent_code FROM usage WHERE object_auth_name='EPSG' "
            "AND extent_auth_name='EPSG' ORDER BY rowid DESC"):
        first_area[(table, obj)] = int(area)
    candidates = []
    for table in ("helmert_transformation_table", "grid_transformation", "other_transformation"):
        for code, method, accuracy, deprecated in con.execute(
                f"SELECT code, method_code, accuracy, deprecated FROM {table} WHERE auth_name='EPSG' "
                f"AND source_crs_auth_name='EPSG' AND source_crs_code=? AND target_crs_auth_name='EPSG' "
                f"AND target_crs_code=?", (str(source), str(target))):
            if not str(code).isdigit():
                continue
            area = first_area.get((table.removesuffix("_table"), code), 0)
            candidates.append((int(code), int(method), accuracy or 0.0, area, int(deprecated)))
    candidates.sort()

    def coverage(requested, candidate):
        if requested == 0 or candidate == 0:
            return 1.0
        if requested not in extents or candidate not in extents:
            return 0.0
        r, c = list(extents[requested]), list(extents[candidate])

        def overlap(a, b):
            return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
        if not overlap(r, c):
            if r[2] > 180:
                r[0] -= 360
                r[2] -= 360
            if c[2] > 180:
                c[0] -= 360
                c[2] -= 360
            if not overlap(r, c):
                return 0.0
        i = (max(r[0], c[0]), max(r[1], c[1]), min(r[2], c[2]), min(r[3], c[3]))
        ar = (r[2] - r[0]) * (r[3] - r[1])
        ac = (c[2] - c[0]) * (c[3] - c[1])
        if ar == 0 or ac == 0:
            return 0.0
        return (i[2] - i[0]) * (i[3] - i[1]) / ar

    for area_arg in args[3:]:
        if "," in area_arg:
            w, e, s, n = (float(x) for x in area_arg.split(","))
            if w > e:
                e += 360
            extents[100000] = (w, s, e, n)
            area = 100000
        else:
            area = int(area_arg)
        result = 0
        for minimum in (1.0, 0.75, 0.25, -1.0):
            best = [(1000000.0, 0), (1000000.0, 0)]
            for code, method, accuracy, cand_area, deprecated in candidates:
                cov = coverage(area, cand_area)
                if not (cov > minimum or (minimum == 1.0 and cov == 1.0)):
                    continue
                if method not in method_set(kind):
                    continue
                score = (accuracy if accuracy != 0 else 999.0) - (999.0 if cand_area == area and area else 0.0)
                if score < best[deprecated][0]:
                    best[deprecated] = (score, code)
            result = best[0][1] or best[1][1]
            if result:
                break
        print(f"{area_arg} {result}")


main()
