#!/usr/bin/env python3
"""Prints the Helmert values of EPSG transformations as proj.db stores them, converted
with proj.db's unit factors to metres, arc-seconds and parts per million (rates to the
same per year): the values the TOWGS84 clause and the transformation WKT must carry.

  helmert_reference.py [proj.db] CODE...
"""
import sqlite3
import sys

args = sys.argv[1:]
db = args.pop(0) if args and args[0].endswith(".db") else "/usr/share/proj/proj.db"
con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
factor = {int(c): f for c, f in con.execute(
    "SELECT code, conv_factor FROM unit_of_measure WHERE auth_name='EPSG' AND conv_factor IS NOT NULL")}
ARCSEC = factor[9104]
PPM = factor[9202]
for code in args:
    row = con.execute(
        "SELECT method_code, tx, ty, tz, translation_uom_code, rx, ry, rz, rotation_uom_code, scale_difference, "
        "scale_difference_uom_code FROM helmert_transformation_table WHERE auth_name='EPSG' AND code=?",
        (code,)).fetchone()
    method, tx, ty, tz, tu, rx, ry, rz, ru, ds, su = row
    t = [v * factor[int(tu)] for v in (tx, ty, tz)]
    r = [(v or 0.0) * factor[int(ru)] / ARCSEC if ru else 0.0 for v in (rx, ry, rz)]
    s = (ds or 0.0) * factor[int(su)] / PPM if su else 0.0
    print(code, method, " ".join(repr(v) for v in t + r + [s]))
