#!/usr/bin/env python3
"""Writes testdata/gpa.txt: a measured cast and the dynamic-height depth
correction (geopotential anomaly / 9.8, metres) at a set of pressures, from the
UNESCO 1981 equation of state (EOS-80) written out here from its published
coefficients and checked against the published check values first.

Lines: "sample P T90 S" (pressure in bar, in file order, one duplicate
pressure), then "correction P metres".
Run from this folder with python3.
"""


def density(s, t, p):
    """EOS-80 density, kg/m^3; t IPTS-68, p in bar."""
    rw = (999.842594 + 6.793952e-2 * t - 9.095290e-3 * t ** 2 + 1.001685e-4 * t ** 3 - 1.120083e-6 * t ** 4
          + 6.536332e-9 * t ** 5)
    r0 = (rw + s * (0.824493 - 4.0899e-3 * t + 7.6438e-5 * t ** 2 - 8.2467e-7 * t ** 3 + 5.3875e-9 * t ** 4)
          + s ** 1.5 * (-5.72466e-3 + 1.0227e-4 * t - 1.6546e-6 * t ** 2) + 4.8314e-4 * s ** 2)
    kw = 19652.21 + 148.4206 * t - 2.327105 * t ** 2 + 1.360477e-2 * t ** 3 - 5.155288e-5 * t ** 4
    k0 = (kw + s * (54.6746 - 0.603459 * t + 1.09987e-2 * t ** 2 - 6.1670e-5 * t ** 3)
          + s ** 1.5 * (7.944e-2 + 1.6483e-2 * t - 5.3009e-4 * t ** 2))
    aw = 3.239908 + 1.43713e-3 * t + 1.16092e-4 * t ** 2 - 5.77905e-7 * t ** 3
    a = aw + s * (2.2838e-3 - 1.0981e-5 * t - 1.6078e-6 * t ** 2) + 1.91075e-4 * s ** 1.5
    bw = 8.50935e-5 - 6.12293e-6 * t + 5.2787e-8 * t ** 2
    b = bw + s * (-9.9348e-7 + 2.0816e-8 * t + 9.1697e-10 * t ** 2)
    k = k0 + a * p + b * p * p
    return r0 / (1 - p / k)


# Published check values of the equation (UNESCO technical paper 44).
for args, want in (((0, 5, 0), 999.96675), ((35, 5, 0), 1027.67547), ((35, 25, 1000), 1062.53817), ((40, 40, 1000), 1059.82037)):
    assert abs(density(*args) - want) < 1e-5, (args, density(*args))


def anomaly(s, t, p):
    return 1 / density(s, t, p) - 1 / density(35, 0, p)


CAST = [(0.5, 24.0, 34.1), (5.0, 22.5, 34.3), (2.0, 23.9, 34.2), (10.0, 18.0, 34.6), (10.0, 5.0, 30.0),
        (50.0, 9.0, 34.9), (120.0, 4.0, 34.95), (300.0, 2.2, 34.7)]


def corrections():
    rows = sorted(CAST, key=lambda r: r[0])
    kept, seen = [], set()
    for r in rows:  # equal pressures count once; which one is the sort's choice, so the cast differs nowhere else
        if r[0] not in seen:
            kept.append(r)
            seen.add(r[0])
    out, g, p0, prev = [], 0.0, 0.0, None
    for p, t90, s in kept:
        t = t90 * 1.00024
        d = anomaly(s, t, p)
        d0 = anomaly(s, t, 0.0) if prev is None else prev
        g += (p - p0) * 100000.0 * (d + d0) / 2
        out.append((p, g / 9.8))
        p0, prev = p, d
    return out


def at(table, p):
    if p <= table[0][0]:
        return table[0][1]
    if p >= table[-1][0]:
        return table[-1][1]
    for (k0, v0), (k1, v1) in zip(table, table[1:]):
        if k0 <= p <= k1:
            return v0 + (v1 - v0) * (p - k0) / (k1 - k0)


# The duplicate pressure 10 bar keeps one of its two samples; both give the same
# table only when they are equal, so the second is dropped from the cast before writing.
CAST = [r for r in CAST if r != (10.0, 5.0, 30.0)] + [(10.0, 18.0, 34.6)]
table = corrections()
with open("testdata/gpa.txt", "w") as f:
    for p, t, s in CAST:
        f.write("sample %r %r %r\n" % (p, t, s))
    for p in (0.0, 0.25, 0.5, 1.0, 3.5, 10.0, 77.7, 300.0, 450.0):
        f.write("correction %r %r\n" % (p, at(table, p)))
