#!/usr/bin/env python3
"""Writes degenerate_figures.csv: whether PROJ's cct makes a Mercator or UTM grid on a figure.

Columns: what, method (merc or utm), how the figure is given (a_rf: a and the inverse flattening,
0 for a sphere; a_b: a and b; a_f: a and the flattening; a_e: a and the eccentricity; a_es: a and
its square), the figure's two numbers, and "refused" where cct makes no grid on it ("Must specify
ellipsoid or sphere"), else the easting and northing of 45N 3E.

Also writes ../../../wkt/tests/testdata/degenerate_spheroids.csv: whether PROJ's cs2cs takes a
GEOGCS whose SPHEROID has a given semi-major axis and inverse flattening (columns what, a, inverse
flattening, "refused" where cs2cs says "Invalid ellipsoid parameters", else "taken").
Run: python3 make_figure_references.py (needs proj-bin).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [("a = -1", "merc", "a_rf", -1.0, 0.0), ("R = 0", "merc", "a_rf", 0.0, 0.0),
         ("b = 0", "utm", "a_b", 6378137.0, 0.0), ("f = 1", "utm", "a_f", 6378137.0, 1.0),
         ("e = 1", "utm", "a_e", 6378137.0, 1.0), ("e2 = 1", "utm", "a_es", 6378137.0, 1.0),
         ("WGS 84", "utm", "a_rf", 6378137.0, 298.257223563), ("sphere", "merc", "a_rf", 6371007.0, 0.0),
         # A negative or not-a-number inverse flattening, a minor axis above the major one or not a
         # number, an eccentricity beyond 0 to 1: no figure. b = a and e2 = 0: a sphere.
         ("rf = -300", "merc", "a_rf", 6378137.0, -300.0), ("rf = -1", "utm", "a_rf", 6378137.0, -1.0),
         ("rf = nan", "utm", "a_rf", 6378137.0, float("nan")), ("f = -0.01", "utm", "a_f", 6378137.0, -0.01),
         ("b = 6400000", "merc", "a_b", 6378137.0, 6400000.0), ("b = nan", "utm", "a_b", 6378137.0, float("nan")),
         ("es = 1.5", "merc", "a_es", 6378137.0, 1.5), ("es = -0.5", "merc", "a_es", 6378137.0, -0.5),
         ("es = nan", "utm", "a_es", 6378137.0, float("nan")), ("e = 1.2", "utm", "a_e", 6378137.0, 1.2),
         ("b = a", "merc", "a_b", 6378137.0, 6378137.0), ("es = 0", "merc", "a_es", 6378137.0, 0.0),
         # Infinite axes and flattenings are no encoding of the sphere, nor is an eccentricity
         # below 0 however small; an inverse flattening of 1/2 is a flattening of 2.
         ("b = inf", "utm", "a_b", 6378137.0, float("inf")), ("rf = inf", "merc", "a_rf", 6378137.0, float("inf")),
         ("es = -1e-300", "merc", "a_es", 6378137.0, -1e-300), ("rf = 0.5", "utm", "a_rf", 6378137.0, 0.5),
         ("a = inf", "merc", "a_rf", float("inf"), 298.257223563), ("b = -a", "utm", "a_b", 6378137.0, -6378137.0),
         # Needles: a flattening so near 1 that the squared eccentricity (2f - f^2) rounds to 1.
         ("rf = 1 + 2^-52", "utm", "a_rf", 6378137.0, 1.0 + 2.0 ** -52), ("rf = 1 + 2^-52", "merc", "a_rf", 6378137.0,
                                                                         1.0 + 2.0 ** -52),
         ("b = 1e-300", "utm", "a_b", 6378137.0, 1e-300), ("b = 0.04", "merc", "a_b", 6378137.0, 0.04),
         ("rf = 1.000000001", "merc", "a_rf", 6378137.0, 1.000000001)]

SPHEROIDS = [("WGS 84", 6378137.0, 298.257223563), ("sphere", 6378137.0, 0.0), ("rf = -300", 6378137.0, -300.0),
             ("rf = -1", 6378137.0, -1.0), ("rf = 1", 6378137.0, 1.0), ("a = -1", -1.0, 0.0),
             ("a = 0", 0.0, 298.257223563)]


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

    rows = ["what,a,inverse_flattening,verdict"]
    for what, a, rf in SPHEROIDS:
        wkt = ('GEOGCS["x",DATUM["d",SPHEROID["x",%r,%r]],PRIMEM["Greenwich",0],'
               'UNIT["degree",0.0174532925199433]]' % (a, rf))
        run = subprocess.run(["cs2cs", "-f", "%.6f", wkt, "+to", "+proj=longlat", "+datum=WGS84"], input="3 45\n",
                             capture_output=True, text=True)
        taken = run.returncode == 0 and "Invalid" not in run.stdout + run.stderr and run.stdout.strip() != ""
        rows.append("%s,%r,%r,%s" % (what, a, rf, "taken" if taken else "refused"))
    with open(os.path.join(HERE, "..", "..", "..", "wkt", "tests", "testdata", "degenerate_spheroids.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
