#!/usr/bin/env python3
"""Expected values of the set-geometry tests of line-database projects,
independent of the engine: shapely's parallel offset of a route of lines and
an arc, lines across the route at KPs (plain circle geometry), and the areas
shapely gives the rings of sets.

Run with the system python that has shapely (python3-shapely):
    /usr/bin/python3 libraries/cad/tm/tools/set_geometry_reference.py
It writes libraries/cad/tests/testdata/tm_offset_reference.txt and prints the
table rows of the other tests.
"""
import math
import os

from shapely.geometry import LineString, Polygon

# North 100 m, a right-hand quarter arc of radius 50 about (50, 100) to
# (50, 150), east to (150, 150), a corner, north to (150, 250). The KPs stored
# at the five vertices (km) are 0, 0.1, 0.2, 0.3, 0.4.
ROUTE_KPS = [0.0, 0.1, 0.2, 0.3, 0.4]
CENTRE, RADIUS = (50.0, 100.0), 50.0


def arc_points(steps):
    # From (0, 100) clockwise (seen from above) to (50, 150) about the centre.
    out = []
    for k in range(steps + 1):
        a = math.pi - k * (math.pi / 2) / steps  # mathematical angle from +x
        out.append((CENTRE[0] + RADIUS * math.cos(a), CENTRE[1] + RADIUS * math.sin(a)))
    return out


def route(steps=4096):
    return [(0.0, 0.0)] + arc_points(steps) + [(150.0, 150.0), (150.0, 250.0)]


def offset_reference(path):
    """shapely's mitred parallel of the route, right (positive) and left."""
    line = LineString(route())
    with open(path, "w") as f:
        f.write("# offset then the vertices of shapely's parallel_offset (mitre joins)\n")
        for offset in (10.0, -10.0):
            side = "right" if offset > 0 else "left"
            curve = line.parallel_offset(abs(offset), side, resolution=64, join_style=2)
            coords = list(curve.coords)  # the order does not matter to the tests
            # Thin the densified arc to vertices 0.25 m apart: a chord of the
            # tightest arc (radius 40) then stays within 0.2 mm of it.
            keep = [coords[0]]
            for c in coords[1:-1]:
                if math.dist(c, keep[-1]) >= 0.25:
                    keep.append(c)
            keep.append(coords[-1])
            f.write("%r %d\n" % (offset, len(keep)))
            for x, y in keep:
                f.write("%.9f %.9f\n" % (x, y))


def locate(station):
    """Position and unit direction at a distance along the route."""
    arc = RADIUS * math.pi / 2
    if station <= 100:
        return (0.0, station), (0.0, 1.0)
    if station <= 100 + arc:
        a = math.pi - (station - 100) / RADIUS
        return (CENTRE[0] + RADIUS * math.cos(a), CENTRE[1] + RADIUS * math.sin(a)), (math.sin(a), -math.cos(a))
    if station <= 200 + arc:
        return (50 + station - 100 - arc, 150.0), (1.0, 0.0)
    return (150.0, 150 + station - 200 - arc), (0.0, 1.0)


def line_at_kp(kp_m, behind, ahead, relative, angle):
    lengths = [100.0, RADIUS * math.pi / 2, 100.0, 100.0]
    k = kp_m / 1000.0
    before = 0.0
    for i, length in enumerate(lengths):
        if ROUTE_KPS[i + 1] >= k:
            t = (k - ROUTE_KPS[i]) / (ROUTE_KPS[i + 1] - ROUTE_KPS[i])
            (e, n), (de, dn) = locate(before + t * length)
            if not relative:
                s, c = math.sin(math.radians(angle)), math.cos(math.radians(angle))
            elif angle == 0:
                s, c = de, dn
            else:
                b = math.atan2(de, dn) + math.radians(angle)
                s, c = math.sin(b), math.cos(b)
            return (e - s * behind, n - c * behind), (e + s * ahead, n + c * ahead)
        before += length
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    offset_reference(os.path.join(here, "../../tests/testdata/tm_offset_reference.txt"))
    print("lines at KPs: kp m, behind, ahead, relative, angle -> ends")
    for case in [(150, 20, 30, False, 90), (50, 10, 40, True, 0), (250, 5, 15, True, 90),
                 (120, 25, 25, True, -30)]:
        ends = line_at_kp(*case)
        print("   ", case, "{%.9f, %.9f, %.9f, %.9f}" % (ends[0][0], ends[0][1], ends[1][0], ends[1][1]))
    print("areas: ring -> area, boundary length")
    rings = {
        "closed square": [(0, 0), (0, 100), (100, 100), (100, 0), (0, 0)],
        "open corner": [(0, 0), (0, 100), (100, 100)],
        "route": route(),
        "far square": [(500000 + x, 6000000 + y) for x, y in [(0, 0), (0, 100), (100, 100), (100, 0), (0, 0)]],
    }
    for name, ring in rings.items():
        poly = Polygon(ring)
        print("    %-14s %.6f %.6f" % (name, poly.area, poly.exterior.length))


if __name__ == "__main__":
    main()
