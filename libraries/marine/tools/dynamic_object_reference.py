#!/usr/bin/python3
"""Independent reference for the outline of a watched dynamic object (shapely).

Arguments: easting northing heading pitch roll convergence, then the shapes as
groups "x,y,z x,y,z ..." (one argument per shape, in the object's own frame).
Prints the placed outline, one "x y z" line per point of the convex hull of all
shape vertices (counter-clockwise, not closed): each point is turned by the
attitude matrix with heading = (heading - convergence) mod 360, pitch and roll
in degrees (x to starboard, y forward, z up; heading clockwise from north),
then moved by the easting and northing.
"""
import math
import sys

from shapely.geometry import MultiPoint


def attitude(h, p, r):
    h, p, r = (math.radians(v) for v in (h, p, r))
    sh, ch, sp, cp, sr, cr = math.sin(h), math.cos(h), math.sin(p), math.cos(p), math.sin(r), math.cos(r)
    # Heading about z, then pitch about x, then roll about y.
    return [[sh * sp * sr + ch * cr, sh * cp, ch * sr - sh * sp * cr],
            [ch * sp * sr - sh * cr, ch * cp, -sh * sr - ch * sp * cr],
            [-cp * sr, sp, cp * cr]]


def main():
    e, n, h, p, r, c = (float(v) for v in sys.argv[1:7])
    points = []
    for group in sys.argv[7:]:
        for triple in group.split():
            points.append(tuple(float(v) for v in triple.split(",")))
    hull = MultiPoint([(x, y) for x, y, _ in points]).convex_hull
    z_of = {(x, y): z for x, y, z in points}
    m = attitude((h - c) % 360.0, p, r)
    for x, y in list(hull.exterior.coords)[:-1]:
        z = z_of[(x, y)]
        px = m[0][0] * x + m[0][1] * y + m[0][2] * z
        py = m[1][0] * x + m[1][1] * y + m[1][2] * z
        pz = m[2][0] * x + m[2][1] * y + m[2][2] * z
        print(f"{px + e:.12f} {py + n:.12f} {pz:.12f}")


if __name__ == "__main__":
    main()
