#!/usr/bin/env python3
"""Independent reference for the bounding-box tests: area, intersection and overlap of
box pairs (west, south, east, north), written as C++ table rows."""

CASES = [
    ((0, 0, 10, 10), (5, 5, 15, 15)),        # ordinary overlap
    ((0, 0, 10, 10), (10, 0, 20, 10)),       # share an edge
    ((0, 0, 10, 10), (10, 10, 20, 20)),      # share a corner
    ((0, 0, 10, 10), (20, 0, 30, 10)),       # apart along x only
    ((0, 0, 10, 10), (0, 0, 10, 10)),        # a box with itself
    ((170, -20, 190, 10), (175, -30, 185, 0)),  # both across 180 (east + 360)
    ((170, -20, 190, 10), (-10, -10, 10, 10)),  # across 180 and near 0: apart
    ((-180, -90, 180, 90), (1, 2, 3, 4)),    # whole world holds a box
]


def area(b):
    return (b[2] - b[0]) * (b[3] - b[1])


def intersection(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def overlap(a, b):
    return not (a[0] >= b[2] or b[0] >= a[2] or a[1] >= b[3] or b[1] >= a[3])


for a, b in CASES:
    i = intersection(a, b)
    print("{{%g, %g, %g, %g}, {%g, %g, %g, %g}, %g, {%g, %g, %g, %g}, %g, %s}," %
          (*a, *b, area(a), *i, area(i), "true" if overlap(a, b) else "false"))
