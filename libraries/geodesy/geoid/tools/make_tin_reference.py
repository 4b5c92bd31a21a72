#!/usr/bin/env python3
"""Reference heights of a small triangulated network, worked out independently
of the library: for each query the containing triangle is found by signed
areas and the value is the barycentric blend of its corner values. Writes
tests/testdata/tin/tin_reference.txt:

  V x y z              a vertex
  T a b c              a triangle of vertex indices
  Q x y expected       a query; -999 when no triangle holds it
"""
import os

# A 3 x 3 lattice of 50 m cells whose corners carry a curved surface, cut
# along alternating diagonals, so that no single plane fits it.
vertices = []
for j in range(3):
    for i in range(3):
        x, y = 1000.0 + 50.0 * i, 5000.0 + 50.0 * j
        vertices.append((x, y, 40.0 + 0.01 * (x - 1000.0) + 0.0003 * (y - 5000.0) ** 2 - 0.5 * i * j))
triangles = []
for j in range(2):
    for i in range(2):
        a, b, c, d = 3 * j + i, 3 * j + i + 1, 3 * (j + 1) + i + 1, 3 * (j + 1) + i
        if (i + j) % 2 == 0:
            triangles += [(a, b, c), (a, c, d)]
        else:
            triangles += [(a, b, d), (b, c, d)]


def area2(p, q, r):
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])


def height(x, y):
    for t in triangles:
        p, q, r = (vertices[k] for k in t)
        d = area2(p, q, r)
        w0 = area2((x, y), q, r) / d
        w1 = area2(p, (x, y), r) / d
        w2 = 1.0 - w0 - w1
        if min(w0, w1, w2) >= -1e-12:
            return w0 * p[2] + w1 * q[2] + w2 * r[2]
    return -999.0


queries = [(1000.0, 5000.0), (1012.5, 5037.5), (1049.0, 5001.0), (1075.0, 5025.0), (1099.9, 5099.9),
           (1033.3, 5066.6), (1060.0, 5090.0), (1050.0, 5050.0), (1100.0, 5100.0), (1024.0, 5099.0),
           (999.0, 5050.0), (1050.0, 5100.5), (1200.0, 5200.0)]

out = os.path.join(os.path.dirname(__file__), "..", "tests", "testdata", "tin", "tin_reference.txt")
with open(out, "w") as f:
    for v in vertices:
        f.write("V %.6f %.6f %.9f\n" % v)
    for t in triangles:
        f.write("T %d %d %d\n" % t)
    for x, y in queries:
        f.write("Q %.6f %.6f %.9f\n" % (x, y, height(x, y)))
