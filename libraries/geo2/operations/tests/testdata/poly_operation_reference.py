#!/usr/bin/env python3
"""Expected height for the polynomial operation with an accompanying Helmert step: the source point
(International 1924) taken geocentric, translated by the Helmert step, and expressed as a WGS 84 height."""
import math

def to_geocentric(a, rf, lon, lat, h):
    f = 1 / rf
    e2 = f * (2 - f)
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return ((n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
            (n * (1 - e2) + h) * math.sin(lat))

def height(a, rf, p):
    f = 1 / rf
    e2 = f * (2 - f)
    x, y, z = p
    r = math.hypot(x, y)
    lat = math.atan2(z, r * (1 - e2))
    for _ in range(50):
        n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        h = r / math.cos(lat) - n
        lat = math.atan2(z, r * (1 - e2 * n / (n + h)))
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return r / math.cos(lat) - n

p = to_geocentric(6378388.0, 297.0, math.radians(-6.26), math.radians(53.35), 50.0)
t = (-482.53, 130.596, -564.557)
q = tuple(p[i] + t[i] for i in range(3))
print(repr(height(6378137.0, 298.257223563, q)))
