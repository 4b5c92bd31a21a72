#!/usr/bin/env python3
"""Corridor import fixtures on analytic planes and the heights expected there.

Any triangulation of points on a plane reproduces the plane, so the corridor
model built from these files must give the plane's height at every input
point and anywhere inside the corridor. Writes into tests/testdata/corridor/:

  plane.txt     corridor-line records (easting northing height KP value), a zigzag
  plane.geoid   echo-sounder geoid records: line number 2, 3 or 4 first, KP third,
                value fourth, easting, northing, height seventh to ninth
  plane.sz      cross sections: SZ2051 KP (1e-5 km), SZ2060 ends (cm), SZ2070 height (cm)
  plane.csv     Profil2000 cross sections of two points (Typ 2 and 4)
  reference.txt one line per check: file easting northing expected-height
"""
import os

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "tests", "testdata", "corridor")
os.makedirs(out, exist_ok=True)


def plane(e, n):
    return 12.5 + 0.002 * (e - 1000.0) - 0.003 * (n - 5000.0)


def along(e, n):
    # The sz cross sections hold one height across: a plane rising along the route only.
    return 3.25 + 0.004 * (e - 1000.0)


checks = []

# Zigzag of 11 points, 20 m apart along, 30 m across, slightly irregular.
with open(os.path.join(out, "plane.txt"), "w") as f:
    for i in range(11):
        e = 1000.0 + 20.0 * i + (1.5 if i % 3 == 0 else 0.0)
        n = 5000.0 + (0.0 if i % 2 == 0 else 30.0) + 0.7 * (i % 4)
        f.write("%.3f %.3f %.9f %.5f %.2f\n" % (e, n, plane(e, n), 0.02 * i, 1.0))
        checks.append(("plane.txt", e, n, plane(e, n)))
    f.write("\n")
for e, n in [(1050.0, 5015.0), (1101.0, 5012.0), (1155.0, 5018.0), (1030.0, 5010.0)]:
    checks.append(("plane.txt", e, n, plane(e, n)))

# Eight cross lines of three points (left, centre, right) 40 m apart.
with open(os.path.join(out, "plane.geoid"), "w") as f:
    for k in range(8):
        e0 = 2000.0 + 40.0 * k + (3.0 if k % 2 else 0.0)
        for line, dn in ((2, -25.0), (3, 0.0), (4, 25.0 + 0.5 * k)):
            e = e0 + 0.2 * line
            n = 6000.0 + dn
            f.write("%d 0 %.5f 7.5 0 0 %.3f %.3f %.9f\n" % (line, 0.04 * k, e, n, plane(e, n)))
            checks.append(("plane.geoid", e, n, plane(e, n)))
for e, n in [(2100.0, 6010.0), (2150.0, 5990.0), (2222.0, 6003.0), (2050.0, 5980.0)]:
    checks.append(("plane.geoid", e, n, plane(e, n)))

# Nine cross sections across a route running east, 35 m apart, 60 m wide.
with open(os.path.join(out, "plane.sz"), "w") as f:
    f.write("SZ0000 corridor fixture\n")
    for k in range(9):
        e = 3000.0 + 35.0 * k + (2.5 if k % 3 == 1 else 0.0)
        n1, n2 = 7000.0 - 30.0, 7000.0 + 30.0 + 0.5 * k
        f.write("SZ0001 section %d\n" % k)
        f.write("SZ2051 %d\n" % round(k * 3500))
        f.write("SZ2060 %d %d %d %d\n" % (round(e * 100), round(n1 * 100), round(e * 100), round(n2 * 100)))
        f.write("SZ2070 0 %d\n" % round(along(e, 0) * 100))
        checks.append(("plane.sz", e, n1, along(e, 0)))
        checks.append(("plane.sz", e, n2, along(e, 0)))
for e, n in [(3100.0, 7000.0), (3017.0, 6980.0), (3222.0, 7020.0), (3150.0, 6975.0)]:
    checks.append(("plane.sz", e, n, along(e, n)))

# Profil2000 cross sections (semicolon columns, decimal commas) across a route running east.
def comma(v):
    return ("%.3f" % v).replace(".", ",")


with open(os.path.join(out, "plane.csv"), "w") as f:
    f.write("Name;StromKm;Rechtsw;Hochw;Hoehe;Typ\n")
    for k in range(8):
        e = 4000.0 + 40.0 * k + (2.5 if k % 3 == 2 else 0.0)
        for n, typ in ((8000.0 - 30.0, 2), (8000.0 + 30.0, 4)):
            h = 5.0 + 0.004 * (e - 4000.0)
            f.write("Q%d;%s;%s;%s;%s;%d\n" % (k, comma(0.04 * k), comma(e), comma(n), comma(h), typ))
            checks.append(("plane.csv", e, n, h))
for e, n in [(4100.0, 8000.0), (4017.0, 7980.0), (4222.0, 8020.0), (4150.0, 7975.0)]:
    checks.append(("plane.csv", e, n, 5.0 + 0.004 * (e - 4000.0)))

with open(os.path.join(out, "reference.txt"), "w") as f:
    for name, e, n, h in checks:
        f.write("%s %.3f %.3f %.9f\n" % (name, e, n, h))
