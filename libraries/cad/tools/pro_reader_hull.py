#!/usr/bin/python3
"""Reference for the project reader's mesh test: the convex hull of the test
layer's points, computed by shapely (Debian python3-shapely).

Prints the hull's area and its corners counter-clockwise, %.6f each. A network
linked without a distance or angle limit must cover exactly this hull, so the
areas of the mesh's triangles add up to it.
"""
from shapely.geometry import MultiPoint
from shapely.geometry.polygon import orient

# The points of the test layer (easting, northing), as the test stores them.
POINTS = [(0, 0), (10, 1), (21, -2), (29, 3), (3, 11), (14, 9),
          (24, 12), (31, 14), (-1, 22), (11, 19), (19, 23), (28, 25)]

hull = orient(MultiPoint(POINTS).convex_hull, sign=1.0)
print("AREA %.6f" % hull.area)
for x, y in list(hull.exterior.coords)[:-1]:
    print("CORNER %.6f %.6f" % (x, y))
