#!/usr/bin/env python3
"""Independent reference values for the polynomial tests: general polynomials of degree 2..6 and the
tensor-product form on seeded random coefficients, and the OSi/OSNI shifts from the published formula.
Prints C++ table rows; paste them into polynomial_transformation_tests.cpp."""
import random
from fractions import Fraction

random.seed(42)

def general(coeffs, d, x, y):
    terms = [x ** (k - j) * y ** j for k in range(d + 1) for j in range(k + 1)]
    return sum(c * t for c, t in zip(coeffs, terms))

def tensor(coeffs, n, x, y):
    return sum(coeffs[(n + 1) * i + j] * x ** i * y ** j for i in range(n + 1) for j in range(n + 1))

for d in range(2, 7):
    n = (d + 1) * (d + 2) // 2
    a = [round(random.uniform(-2, 2), 6) for _ in range(n)]
    b = [round(random.uniform(-2, 2), 6) for _ in range(n)]
    x, y = 0.37, -1.21
    fa = general([Fraction(v) for v in a], d, Fraction(x), Fraction(y))
    fb = general([Fraction(v) for v in b], d, Fraction(x), Fraction(y))
    print(f"  {{{d}, {{{', '.join(map(repr, a))}}}, {{{', '.join(map(repr, b))}}}, {x}, {y}, {float(fa)!r}, {float(fb)!r}}},")

for nn in range(2, 7):
    n = (nn + 1) ** 2
    a = [round(random.uniform(-2, 2), 6) for _ in range(n)]
    b = [round(random.uniform(-2, 2), 6) for _ in range(n)]
    x, y = -0.44, 0.83
    fa = tensor([Fraction(v) for v in a], nn, Fraction(x), Fraction(y))
    fb = tensor([Fraction(v) for v in b], nn, Fraction(x), Fraction(y))
    print(f"  {{{nn}, {{{', '.join(map(repr, a))}}}, {{{', '.join(map(repr, b))}}}, {x}, {y}, {float(fa)!r}, {float(fb)!r}}},")

# OSi/OSNI: U = 0.1 (lat - 53.5), V = 0.1 (lon + 7.7); shifts in arc-seconds.
A = [0.763, 0.123, 0.183, -0.374, -4.487, -0.515, 0.414, 13.11, 0.215, -0.57, 5.703, 113.743, -0.265, 2.852, -61.678, -265.898]
B = [-2.81, -4.68, 0.17, 2.163, -0.341, -0.119, 3.913, 18.867, 1.196, 4.877, -27.795, -284.294, -0.887, -46.666, -95.377, -853.95]
for lon, lat in [(-7.7, 53.5), (-6.26, 53.35), (-8.47, 51.9), (-5.93, 54.6), (-12.0, 50.0)]:
    clon = min(max(lon, -10.55), -5.0 - 20.0 / 60.0)
    clat = min(max(lat, 51.0 + 23.0 / 60.0), 55.0 + 25.0 / 60.0)
    u = 0.1 * (clat - 53.5)
    v = 0.1 * (clon + 7.7)
    dlat = sum(A[4 * i + j] * u ** i * v ** j for i in range(4) for j in range(4))
    dlon = sum(B[4 * i + j] * u ** i * v ** j for i in range(4) for j in range(4))
    print(f"  {{{lon}, {lat}, {lon + dlon / 3600.0!r}, {lat + dlat / 3600.0!r}}},")
