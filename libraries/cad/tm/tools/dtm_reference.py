#!/usr/bin/env python3
"""Expected values of the DTM tests of line-database projects, independent
of the engine: the Delaunay triangles of a fixed point set from qhull's
qdelaunay, the triangles the link rule keeps for a table of limits, and
barycentric elevations of a paraboloid on the triangle holding each query.

Run: python3 libraries/cad/tm/tools/dtm_reference.py
"""
import math
import subprocess

# Points in general position (no three collinear, no four cocircular).
POINTS = [(0, 0), (10, 1), (21, -2), (29, 3), (3, 11), (14, 9), (24, 12),
          (31, 14), (-1, 22), (11, 19), (19, 23), (28, 25)]


def qdelaunay(points):
    text = "2\n%d\n" % len(points) + "".join("%r %r\n" % p for p in points)
    out = subprocess.run(["qdelaunay", "i", "Qt"], input=text, capture_output=True,
                         text=True, check=True).stdout.split("\n")
    count = int(out[0])
    return sorted(tuple(sorted(int(v) for v in line.split())) for line in out[1:1 + count])


def corner_angles(a, b, c):
    def ang(p, q, r):
        v = (q[0] - p[0], q[1] - p[1])
        w = (r[0] - p[0], r[1] - p[1])
        return math.degrees(math.atan2(abs(v[0] * w[1] - v[1] * w[0]), v[0] * w[0] + v[1] * w[1]))
    return [ang(a, b, c), ang(b, c, a), ang(c, a, b)]


def kept(triangles, distance, angle):
    def long(t):
        p = [POINTS[i] for i in t]
        return any(math.dist(p[i], p[(i + 1) % 3]) > distance for i in range(3))
    out = triangles
    if distance > 0 and not all(long(t) for t in triangles):
        out = [t for t in out if not long(t)]
    if 0 < angle < 180:
        out = [t for t in out if max(corner_angles(*[POINTS[i] for i in t])) < angle]
    return out


def paraboloid(x, y):
    return 0.01 * x * x + 0.02 * y * y + 5


def barycentric(t, x, y):
    (x0, y0), (x1, y1), (x2, y2) = [POINTS[i] for i in t]
    d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    w1 = ((x - x0) * (y2 - y0) - (x2 - x0) * (y - y0)) / d
    w2 = ((x1 - x0) * (y - y0) - (x - x0) * (y1 - y0)) / d
    return 1 - w1 - w2, w1, w2


def edge_points(triangles):
    """Vertices on an edge used by one triangle only (the model's outline)."""
    count = {}
    for t in triangles:
        for i in range(3):
            e = tuple(sorted((t[i], t[(i + 1) % 3])))
            count[e] = count.get(e, 0) + 1
    return sorted({v for e, c in count.items() if c == 1 for v in e})


def profile(triangles, start, end, z):
    """The section's crossings of every triangle edge, with the height along
    that edge, and its ends where a triangle holds them: (distance, height)."""
    (ax, ay), (bx, by) = start, end
    de, dn = bx - ax, by - ay
    length = math.hypot(de, dn)
    out = {}
    for t in triangles:
        for i in range(3):
            p, q = POINTS[t[i]], POINTS[t[(i + 1) % 3]]
            ex, ey = q[0] - p[0], q[1] - p[1]
            d = de * ey - dn * ex
            if d == 0:
                continue
            s = ((p[0] - ax) * ey - (p[1] - ay) * ex) / d
            u = ((p[0] - ax) * dn - (p[1] - ay) * de) / d
            if 0 <= s <= 1 and 0 <= u <= 1:
                out[round(s * length, 9)] = z(*p) + u * (z(*q) - z(*p))
    for s in (0.0, 1.0):
        x, y = ax + s * de, ay + s * dn
        for t in triangles:
            w = barycentric(t, x, y)
            if min(w) >= 0:
                out[round(s * length, 9)] = sum(wi * z(*POINTS[i]) for wi, i in zip(w, t))
                break
    return sorted(out.items())


def main():
    tris = qdelaunay(POINTS)
    print("delaunay", tris)
    for distance, angle in [(0, 0), (13, 0), (0, 120), (13, 120)]:
        print("kept", distance, angle, kept(tris, distance, angle))
    for q in [(12.5, 6.25), (20.0, 15.0), (5.0, 16.0), (26.0, 8.0)]:
        for t in tris:
            w = barycentric(t, *q)
            if min(w) >= 0:
                z = sum(wi * paraboloid(*POINTS[i]) for wi, i in zip(w, t))
                print("elevation", q, t, "%.12f" % z)
                break
    for distance, angle in [(0, 0), (13, 0)]:
        print("edge points", distance, angle, edge_points(kept(tris, distance, angle)))
    for start, end in [((2, 5), (27, 20)), ((-5, 10), (40, 10))]:
        print("profile", start, end)
        for s, zz in profile(tris, start, end, paraboloid):
            print("    {%.9f, %.12f}," % (s, zz))


if __name__ == "__main__":
    main()
