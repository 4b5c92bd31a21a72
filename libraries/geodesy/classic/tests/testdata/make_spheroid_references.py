#!/usr/bin/env python3
"""Writes spheroid_fixed.csv: the six ellipsoids whose list numbers are fixed, with their axes read
straight from PROJ's proj.db (semi-major axis in metres, inverse flattening).

Run: python3 make_spheroid_references.py [path to proj.db]
"""
import os
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED = [(1, "7001"), (2, "7004"), (7, "7022"), (23, "7030"), (24, "7019"), (30, "7002")]

db = sqlite3.connect(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj/proj.db")
with open(os.path.join(HERE, "spheroid_fixed.csv"), "w") as f:
    f.write("id,epsg,name,a_m,rf\n")
    for list_id, code in FIXED:
        name, a, rf = db.execute("SELECT name, semi_major_axis, inv_flattening FROM ellipsoid "
                                 "WHERE auth_name = 'EPSG' AND code = ?", (code,)).fetchone()
        f.write("%d,%s,%s,%r,%r\n" % (list_id, code, name, a, rf))
