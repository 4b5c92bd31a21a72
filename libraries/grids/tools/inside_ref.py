#!/usr/bin/env python3
"""Which points lie inside a polygon, by shapely, for the grid tests.

    inside_ref.py "x1 y1 x2 y2 ..."  < points     one line per point: 1 inside, 0 not

Points are "x y" lines; the polygon's outline is given as one argument of
coordinates (closed implicitly).
"""
import sys

from shapely.geometry import Point, Polygon


def main():
    v = [float(t) for t in sys.argv[1].split()]
    polygon = Polygon(list(zip(v[0::2], v[1::2])))
    for line in sys.stdin:
        parts = line.split()
        if len(parts) >= 2:
            print(1 if polygon.contains(Point(float(parts[0]), float(parts[1]))) else 0)


if __name__ == "__main__":
    main()
