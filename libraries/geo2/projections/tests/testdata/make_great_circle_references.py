#!/usr/bin/env python3
"""Writes great_circle.csv: intersections of two great circles, each a point and an azimuth, by
vector algebra (numpy-free, plain floats): the circle's pole is n = p x d, d the unit direction of
the azimuth at p; the candidate points are +-(n1 x n2), and the one reached going forward along both
circles (positive component along both directions) is kept. Rows where no candidate is ahead on
both are written with kind "ambiguous".

Columns: kind (point, ambiguous), lon1, lat1, az1, lon2, lat2, az2 (degrees), lon3, lat3 (degrees).
"""
import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def vec(lon, lat):
    return (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def direction(lon, lat, az):
    east = (-math.sin(lon), math.cos(lon), 0.0)
    north = (-math.sin(lat) * math.cos(lon), -math.sin(lat) * math.sin(lon), math.cos(lat))
    return tuple(math.sin(az) * e + math.cos(az) * n for e, n in zip(east, north))


def intersect(lon1, lat1, az1, lon2, lat2, az2):
    r = math.radians
    p1, p2 = vec(r(lon1), r(lat1)), vec(r(lon2), r(lat2))
    d1, d2 = direction(r(lon1), r(lat1), r(az1)), direction(r(lon2), r(lat2), r(az2))
    c = cross(cross(p1, d1), cross(p2, d2))
    norm = math.sqrt(dot(c, c))
    c = tuple(x / norm for x in c)
    for cand in (c, tuple(-x for x in c)):
        if dot(cand, d1) > 0 and dot(cand, d2) > 0:
            return "point", math.degrees(math.atan2(cand[1], cand[0])), math.degrees(math.asin(cand[2]))
    return "ambiguous", 0.0, 0.0


CASES = [(0, 0, 0, 10, 0, 0), (0, 50, 45, 10, 50, 315), (-5, 40, 80, 3, 47, 200), (170, -20, 100, -170, -10, 190),
         (30, 10, 60, 35, 5, 30), (2, 52, 10, 8, 48, 350), (0, 0, 200, 10, 0, 0)]

with open(os.path.join(HERE, "great_circle.csv"), "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    for case in CASES:
        kind, lon, lat = intersect(*case)
        w.writerow([kind] + list(case) + [repr(lon), repr(lat)])
