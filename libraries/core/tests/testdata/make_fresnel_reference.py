#!/usr/bin/env python3
"""Writes fresnel_reference.csv: the normalised Fresnel integrals
C(x) = int_0^x cos(pi t^2/2) dt and S(x) = int_0^x sin(pi t^2/2) dt from mpmath
(python3-mpmath) at 30 significant digits, for the Fresnel tests.

Run from this folder: python3 make_fresnel_reference.py
"""
import mpmath

mpmath.mp.dps = 30

XS = [0.0, 1e-8, 1e-4, 0.01, 0.1, 0.25, 0.5, 0.75, 1.0, 1.2, 1.4, 1.5, 1.55, 1.59, 1.599999,
      1.6, 1.61, 1.7, 2.0, 2.5, 3.0, 4.0, 5.0, 7.5, 10.0, 20.0, 50.0, 100.0, 1000.0,
      -0.3, -1.3, -2.2, -10.0]

with open("fresnel_reference.csv", "w") as f:
    f.write("# x,C,S (mpmath fresnelc / fresnels, 30 digits)\n")
    for x in XS:
        c = mpmath.fresnelc(mpmath.mpf(x))
        s = mpmath.fresnels(mpmath.mpf(x))
        f.write(f"{x!r},{mpmath.nstr(c, 20)},{mpmath.nstr(s, 20)}\n")
