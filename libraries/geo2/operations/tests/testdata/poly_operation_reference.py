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

# Outside the area (12 W, 50 N, 50 m): the height from the Helmert step is averaged with the one the
# shifted point gives back through the reverse Helmert step.
A_W, RF_W = 6378137.0, 298.257223563
A_I, RF_I = 6378388.0, 297.0

def geographic(a, rf, p):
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
    return math.atan2(y, x), lat, r / math.cos(lat) - n

lon, lat, h0 = -12.0, 50.0, 50.0
shifted_lon, shifted_lat = -12.000408052783975, 50.00045731181389  # polynomial_reference.py
p = to_geocentric(A_I, RF_I, math.radians(lon), math.radians(lat), h0)
h = geographic(A_W, RF_W, tuple(p[i] + t[i] for i in range(3)))[2]
back = to_geocentric(A_W, RF_W, math.radians(shifted_lon), math.radians(shifted_lat), h)
rz = geographic(A_I, RF_I, tuple(back[i] - t[i] for i in range(3)))[2]
print(repr(h + (h0 - rz) * 0.5))
