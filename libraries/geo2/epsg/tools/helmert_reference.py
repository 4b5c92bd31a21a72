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
    rates = con.execute(
        "SELECT rate_tx, rate_ty, rate_tz, rate_translation_uom_code, rate_rx, rate_ry, rate_rz, rate_rotation_uom_code, "
        "rate_scale_difference, rate_scale_difference_uom_code, epoch, epoch_uom_code, px, py, pz, pivot_uom_code "
        "FROM helmert_transformation_table WHERE auth_name='EPSG' AND code=?", (code,)).fetchone()
    rtx, rty, rtz, rtu, rrx, rry, rrz, rru, rs, rsu, epoch, eu, px, py, pz, pu = rates
    if rtu:
        # Per year: metres, arc-seconds and ppm of the per-year units' factors.
        per_year = factor[1042]
        print(" rates", " ".join(repr(v * factor[int(rtu)] / factor[1042]) for v in (rtx, rty, rtz)),
              " ".join(repr(v * factor[int(rru)] / factor[1043]) for v in (rrx, rry, rrz)),
              repr(rs * factor[int(rsu)] / factor[1041]), "epoch", epoch)
    if pu:
        print(" pivot", px, py, pz)
