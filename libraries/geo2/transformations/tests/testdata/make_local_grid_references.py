#!/usr/bin/env python3
"""Reference values for the local and engineering grids.

The similarity is evaluated here in complex arithmetic, apart from the library's formulas: a
two-point grid is the map z -> L1 + (L2 - L1) / (G2 - G1) * (z - G1) with heights scaled by the
ratio of the height differences; a one-point grid turns by the azimuth difference and scales by
the quotient of the scale factors. Output: local_grids.csv, one case a line:
kind,p1..p12,x,y,h,x_local,y_local,h_local
  kind 2: p = local1(3) local2(3) global1(3) global2(3)
  kind 1: p = local(3) global(3) local_scale(1) global_scale(1) local_azimuth global_azimuth 0 0
"""
import cmath
import math
import random

random.seed(40)
rows = []


def two_point(l1, l2, g1, g2, p):
    L1, L2 = complex(l1[0], l1[1]), complex(l2[0], l2[1])
    G1, G2 = complex(g1[0], g1[1]), complex(g2[0], g2[1])
    z = L1 + (L2 - L1) / (G2 - G1) * (complex(p[0], p[1]) - G1)
    dl, dg = l2[2] - l1[2], g2[2] - g1[2]
    kz = dl / dg if abs(dl) >= 1e-4 and abs(dg) >= 1e-4 else 1.0
    return z.real, z.imag, kz * (p[2] - g1[2]) + l1[2]


def one_point(l, g, ls, gs, la, ga, p):
    k = ls / gs
    # Azimuths turn clockwise from north; the complex plane turns anticlockwise from east.
    turn = cmath.exp(1j * (ga - la))
    z = complex(l[0], l[1]) + k * turn * (complex(p[0], p[1]) - complex(g[0], g[1]))
    return z.real, z.imag, (p[2] - g[2]) + l[2]


def coord(scale):
    return [random.uniform(-scale, scale) for _ in range(2)] + [random.uniform(-50, 50)]


for _ in range(12):
    g1 = [random.uniform(3e5, 7e5), random.uniform(5e6, 7e6), random.uniform(-20, 20)]
    g2 = [g1[0] + random.uniform(-900, 900), g1[1] + random.uniform(-900, 900), g1[2] + random.uniform(-5, 5)]
    l1 = coord(2000)
    k = random.uniform(0.9995, 1.0005)
    a = random.uniform(-math.pi, math.pi)
    d = complex(g2[0] - g1[0], g2[1] - g1[1]) * k * cmath.exp(1j * a)
    l2 = [l1[0] + d.real, l1[1] + d.imag, l1[2] + (g2[2] - g1[2]) * random.uniform(0.99, 1.01)]
    p = [g1[0] + random.uniform(-2000, 2000), g1[1] + random.uniform(-2000, 2000), random.uniform(-30, 30)]
    rows.append([2] + l1 + l2 + g1 + g2 + p + list(two_point(l1, l2, g1, g2, p)))

for _ in range(12):
    g = [random.uniform(3e5, 7e5), random.uniform(5e6, 7e6), 0.0]
    l = coord(1000)
    l[2] = 0.0
    ls, gs = random.uniform(0.999, 1.001), random.uniform(0.999, 1.001)
    la, ga = random.uniform(-1, 1), random.uniform(-1, 1)
    p = [g[0] + random.uniform(-3000, 3000), g[1] + random.uniform(-3000, 3000), random.uniform(-30, 30)]
    rows.append([1] + l + g + [ls, gs, la, ga, 0.0, 0.0] + p + list(one_point(l, g, ls, gs, la, ga, p)))

with open("local_grids.csv", "w") as out:
    for r in rows:
        out.write(",".join(repr(float(v)) if i else str(v) for i, v in enumerate(r)) + "\n")
