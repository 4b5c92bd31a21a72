#!/usr/bin/env python3
"""Writes ellipsoid_catalogue.csv and meridian_catalogue.csv from PROJ's copy of the EPSG dataset.

Ellipsoids: code, name, a, inverse flattening (empty when defined by b), b (empty when defined by 1/f).
Meridians: code, name, longitude in degrees, the unit code of the defining value. Sexagesimal values
(unit 9110, DDD.MMSSsss) are split from their decimal text, grads scaled by 0.9.
Run from anywhere; proj.db is found through `projinfo --searchpaths`.
"""
import csv
import os
import sqlite3
import subprocess
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
ELLIPSOIDS = [7030, 7019, 7001, 7002, 7004, 7008, 7011, 7012, 7013, 7016, 7022, 7024]


def proj_db():
    out = subprocess.run(["projinfo", "--searchpaths"], capture_output=True, text=True, check=True).stdout
    for folder in out.split():
        path = os.path.join(folder, "proj.db")
        if os.path.exists(path):
            return path
    raise SystemExit("proj.db not found")


def sexagesimal_to_degrees(text):
    value = Decimal(text)
    sign = -1 if value < 0 else 1
    digits = f"{abs(value):.10f}"
    whole, frac = digits.split(".")
    minutes = Decimal(frac[:2])
    seconds = Decimal(frac[2:4] + "." + frac[4:])
    return sign * (Decimal(whole) + minutes / 60 + seconds / 3600)


def main():
    db = sqlite3.connect(proj_db())
    with open(os.path.join(HERE, "ellipsoid_catalogue.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        for code in ELLIPSOIDS:
            name, a, invf, b = db.execute(
                "select name, semi_major_axis, inv_flattening, semi_minor_axis from ellipsoid "
                "where auth_name='EPSG' and code=?", (code,)).fetchone()
            w.writerow([code, name, repr(a), "" if invf is None else repr(invf), "" if b is None else repr(b)])
    with open(os.path.join(HERE, "meridian_catalogue.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        rows = db.execute("select code, name, cast(longitude as text), uom_code from prime_meridian "
                          "where auth_name='EPSG' order by code").fetchall()
        for code, name, text, uom in rows:
            uom = int(uom)
            if uom == 9110:
                degrees = sexagesimal_to_degrees(text)
            elif uom == 9105:
                degrees = Decimal(text) * Decimal("0.9")
            elif uom == 9102:
                degrees = Decimal(text)
            else:
                raise SystemExit(f"unit {uom} of meridian {code} not handled")
            w.writerow([code, name, f"{degrees:.15f}", uom])


if __name__ == "__main__":
    main()
