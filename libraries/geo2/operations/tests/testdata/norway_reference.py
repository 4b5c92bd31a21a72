#!/usr/bin/env python3
"""Independent reference for the Norwegian offshore models, written from the published method: geocentric
ED50 (International 1924) to geocentric WGS 84 and back, per latitude branch. Prints C++ table rows for
norway_offshore_tests.cpp."""
import math

A, RF = 6378388.0, 297.0
F = 1.0 / RF
E2 = F * (2.0 - F)
DEG = 57.29577951308232

SETS = {
    'a': (-82.981, -99.719, -110.709, -5.076e-7, 1.503e-7, 3.898e-7, -3.143e-7),
    'b': (-1.51, -0.84, -3.5, -1.893e-6, -6.87e-7, -2.764e-6, 6.09e-7),
    'c': (-116.641, -56.931, -110.559, 4.3294e-6, 4.4651e-6, -4.4457e-6, -3.52e-6),
    'd': (-90.365, -101.13, -123.384, 1.6144e-6, 3.733e-7, 4.3342e-6, 1.994e-6),
}

def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

def helmert(name):
    tx, ty, tz, rx, ry, rz, ds = SETS[name]
    a1, a2, a3 = -rx, -ry, -rz  # frame rotations with the stored values negated
    r1 = [[1, 0, 0], [0, math.cos(a1), math.sin(a1)], [0, -math.sin(a1), math.cos(a1)]]
    r2 = [[math.cos(a2), 0, -math.sin(a2)], [0, 1, 0], [math.sin(a2), 0, math.cos(a2)]]
    r3 = [[math.cos(a3), math.sin(a3), 0], [-math.sin(a3), math.cos(a3), 0], [0, 0, 1]]
    r = matmul(r3, matmul(r2, r1))
    s = 1.0 + ds
    return r, s, (tx, ty, tz)

def apply(h, p):
    r, s, t = h
    return tuple(t[i] + s * sum(r[i][k] * p[k] for k in range(3)) for i in range(3))

def invert(h, p):
    r, s, t = h
    q = [(p[i] - t[i]) / s for i in range(3)]
    return tuple(sum(r[k][i] * q[k] for k in range(3)) for i in range(3))  # R is orthogonal

def to_geocentric(g):
    lon, lat, h = g
    n = A / math.sqrt(1 - E2 * math.sin(lat) ** 2)
    return ((n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
            (n * (1 - E2) + h) * math.sin(lat))

def to_geographic(p):
    x, y, z = p
    lon = math.atan2(y, x)
    r = math.hypot(x, y)
    lat = math.atan2(z, r * (1 - E2))
    for _ in range(50):
        n = A / math.sqrt(1 - E2 * math.sin(lat) ** 2)
        h = r / math.cos(lat) - n
        lat = math.atan2(z, r * (1 - E2 * n / (n + h)))
    n = A / math.sqrt(1 - E2 * math.sin(lat) ** 2)
    return (lon, lat, r / math.cos(lat) - n)

def poly(g, add):
    v = g[0] * DEG
    u = g[1] * DEG - 55.0
    dlat = (-5.56098e-6 - 4.0262e-7 * v - 1.55391e-6 * u - 8.19775e-7 * u * v - 5.09693e-7 * u ** 2
            - 2.47592e-7 * v ** 2 + 1.86198e-7 * u ** 2 * v + 1.36682e-7 * u ** 3 + 1.2335e-7 * u * v ** 2
            + 5.68797e-8 * v ** 3 - 7.69931e-9 * u ** 3 * v - 2.32217e-9 * u ** 4 - 7.86953e-9 * u ** 2 * v ** 2
            - 6.12216e-9 * u * v ** 3 - 4.01382e-9 * v ** 4)
    dlon = (1.48944e-5 + 2.4529e-6 * v + 2.68191e-6 * u + 1.5226e-6 * u * v + 2.944e-7 * u ** 2
            + 9.10592e-7 * v ** 2 - 8.51732e-7 * u ** 2 * v - 3.68241e-7 * u ** 3 - 5.66713e-7 * u * v ** 2
            - 1.85188e-7 * v ** 3 + 6.84853e-8 * u ** 3 * v + 2.84312e-8 * u ** 4 + 5.00828e-8 * u ** 2 * v ** 2
            + 4.15937e-8 * u * v ** 3 + 7.62236e-9 * v ** 4)
    s = 1.0 if add else -1.0
    return ((v + s * dlon) / DEG, (g[1] * DEG + s * dlat) / DEG, g[2])

S, N, W = math.radians(62), math.radians(65), math.radians(3)

def m1991(p, mode):
    g = to_geographic(p)
    if mode == 1 or g[1] <= S:
        c = to_geocentric(poly(g, True))
    elif g[1] >= N:
        c = apply(helmert('b'), p)
    else:
        P = poly((g[0], S, g[2]), True)
        Q = to_geographic(apply(helmert('b'), to_geocentric((g[0], N, g[2]))))
        t = (g[1] - S) / W
        c = to_geocentric(tuple(P[i] + (Q[i] - P[i]) * t for i in range(3)))
    return apply(helmert('a'), c)

def m2001(p, mode):
    g = to_geographic(p)
    if g[1] > S:
        return apply(helmert('c'), p)
    if mode == 3:
        return apply(helmert('d'), p)
    return apply(helmert('a'), to_geocentric(poly(g, True)))

def r2001(p, mode):
    c = invert(helmert('a'), p)
    g = to_geographic(c)
    if g[1] > S:
        return invert(helmert('c'), p)
    if mode == 3:
        return invert(helmert('d'), p)
    return to_geocentric(poly(g, False))

cases = [
    ('1991 south', 1991, 0, 2.0, 58.0),
    ('1991 at 62', 1991, 0, 3.0, 62.0),
    ('1991 blend', 1991, 0, 4.0, 63.5),
    ('1991 at 65', 1991, 0, 5.0, 65.0),
    ('1991 north', 1991, 0, 6.0, 66.0),
    ('1991 mode 1 north', 1991, 1, 6.0, 66.0),
    ('2001 mode 2 south', 2001, 2, 2.0, 58.0),
    ('2001 mode 2 below 62', 2001, 2, 3.0, 61.9999),
    ('2001 mode 2 at 62', 2001, 2, 3.0, 62.0),
    ('2001 mode 2 north', 2001, 2, 4.0, 63.0),
    ('2001 mode 3 south', 2001, 3, 2.0, 58.0),
    ('2001 mode 3 north', 2001, 3, 4.0, 63.0),
]
for name, model, mode, lon, lat in cases:
    p = to_geocentric((math.radians(lon), math.radians(lat), 40.0))
    q = m1991(p, mode) if model == 1991 else m2001(p, mode)
    back = r2001(q, mode) if model == 2001 else None
    print(f'  {{"{name}", {model}, {mode}, {{{p[0]!r}, {p[1]!r}, {p[2]!r}}}, {{{q[0]!r}, {q[1]!r}, {q[2]!r}}}}},')
