#!/usr/bin/python3
"""Independent reference for the intrusion-zone outlines (shapely / GEOS).

Reads one case per line from stdin:
  line|polygon d x0 y0 x1 y1 ... ; ox0 oy0 ox1 oy1 ... ; px0 py0 px1 py1 ...
source vertices, then the outline under test, then probe points.
Prints per case: the area of the symmetric difference between the outline under
test and the reference buffer, the reference area, and one 0/1 per probe for
whether the outline under test contains it (shapely's point-in-polygon).

The corridor around an open line is the square-capped, mitre-joined buffer;
the grown polygon is the mitre-joined buffer of the ring.
"""
import sys

from shapely.geometry import LineString, Point, Polygon


def pairs(values):
    return [(values[i], values[i + 1]) for i in range(0, len(values) - 1, 2)]


for raw in sys.stdin:
    raw = raw.strip()
    if not raw:
        continue
    head, outline, probes = raw.split(";")
    fields = head.split()
    kind, d = fields[0], float(fields[1])
    src = pairs([float(v) for v in fields[2:]])
    ours = Polygon(pairs([float(v) for v in outline.split()]))
    if kind == "line":
        ref = LineString(src).buffer(d, cap_style=3, join_style=2, mitre_limit=100.0)
    else:
        ref = Polygon(src).buffer(d, join_style=2, mitre_limit=100.0)
    flags = [("1" if ours.contains(Point(p)) else "0") for p in pairs([float(v) for v in probes.split()])]
    print("%.9f %.9f %s" % (ours.symmetric_difference(ref).area, ref.area, " ".join(flags)))
