#!/usr/bin/env python3
"""Reference heights on a triangle mesh, by barycentric interpolation.

Builds the same jittered grid mesh and query positions as the facade's height tests (one linear
congruential sequence feeds both) and prints one line per query: x, y and the height of the
triangle that holds the position, "none" outside the mesh, or "edge" near an edge, where the
facade's tolerance (0.05 in plan times the edge's 3D over 2D length) lets the first listed
neighbour answer with its own plane.

    python3 mesh_heights.py > ../tests/testdata/mesh_heights.txt
"""

state = 1


def r():
    global state
    state = (state * 1103515245 + 12345) % 2**31
    return state / 2**31


N = 6
vertices = []
for j in range(N):
    for i in range(N):
        vertices.append((10.0 * i + 2.0 * r(), 10.0 * j + 2.0 * r(), 50.0 * r()))
triangles = []
for j in range(N - 1):
    for i in range(N - 1):
        k = j * N + i
        triangles.append((k, k + 1, k + N))
        triangles.append((k + 1, k + N + 1, k + N))


def height(x, y):
    for t in triangles:
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = (vertices[i] for i in t)
        d = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy)
        l1 = ((by - cy) * (x - cx) + (cx - bx) * (y - cy)) / d
        l2 = ((cy - ay) * (x - cx) + (ax - cx) * (y - cy)) / d
        l3 = 1.0 - l1 - l2
        if min(l1, l2, l3) >= -1e-12:
            return l1 * az + l2 * bz + l3 * cz
    return None


def edge_distance(x, y):
    best = float("inf")
    for t in triangles:
        for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            (ax, ay, az), (bx, by, bz) = vertices[a], vertices[b]
            dx, dy, dz = bx - ax, by - ay, bz - az
            u = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            d = ((x - ax - u * dx) ** 2 + (y - ay - u * dy) ** 2) ** 0.5
            stretch = ((dx * dx + dy * dy + dz * dz) / (dx * dx + dy * dy)) ** 0.5
            best = min(best, d / stretch)
    return best


for _ in range(60):
    x = -5.0 + 60.0 * r()
    y = -5.0 + 60.0 * r()
    z = height(x, y)
    if edge_distance(x, y) < 0.06:
        text = "edge"
    else:
        text = "none" if z is None else "%.17g" % z
    print("%.17g %.17g %s" % (x, y, text))
