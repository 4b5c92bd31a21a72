#!/usr/bin/env python3
"""Writes degenerate_figures.csv: whether PROJ's cct makes a Mercator or UTM grid on a figure.

Columns: what, method (merc or utm), how the figure is given (a_rf: a and the inverse flattening,
0 for a sphere; a_b: a and b; a_f: a and the flattening; a_e: a and the eccentricity; a_es: a and
its square), the figure's two numbers, and "refused" where cct makes no grid on it ("Must specify
ellipsoid or sphere"), else the easting and northing of 45N 3E. Run: python3
make_figure_references.py (needs proj-bin).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [("a = -1", "merc", "a_rf", -1.0, 0.0), ("R = 0", "merc", "a_rf", 0.0, 0.0),
         ("b = 0", "utm", "a_b", 6378137.0, 0.0), ("f = 1", "utm", "a_f", 6378137.0, 1.0),
         ("e = 1", "utm", "a_e", 6378137.0, 1.0), ("e2 = 1", "utm", "a_es", 6378137.0, 1.0),
         ("WGS 84", "utm", "a_rf", 6378137.0, 298.257223563), ("sphere", "merc", "a_rf", 6371007.0, 0.0)]


def figure(how, a, v):
    if how == "a_rf":
        return "+R=%r" % a if v == 0.0 else "+a=%r +rf=%r" % (a, v)
    return "+a=%r +%s=%r" % (a, {"a_b": "b", "a_f": "f", "a_e": "e", "a_es": "es"}[how], v)


def main():
    rows = ["what,method,given,first,second,easting,northing"]
    for what, method, how, a, v in CASES:
        definition = ("+proj=merc " if method == "merc" else "+proj=utm +zone=31 ") + figure(how, a, v)
        out = subprocess.run(["cct", "-d", "6"] + definition.split(), input="3 45 0 0\n", capture_output=True,
                             text=True).stdout.split()
        made = len(out) >= 2 and not out[0].startswith("#")
        result = "%s,%s" % (out[0], out[1]) if made else "refused,refused"
        rows.append("%s,%s,%s,%r,%r,%s" % (what, method, how, a, v, result))
    with open(os.path.join(HERE, "degenerate_figures.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
