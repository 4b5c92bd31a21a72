#!/usr/bin/env python3
"""Writes the seed corpus of the tin_model fuzz entry point. Run from this folder."""
import os
import struct


def case(name, vertices, triangles, rings, flags, distance, angle, queries):
    data = bytes([len(vertices), len(triangles), len(rings), flags]) + struct.pack("<dd", distance, angle)
    for v in vertices:
        data += struct.pack("<ddd", *v)
    for t in triangles:
        data += struct.pack("<III", *t)
    for hole, points in rings:
        data += bytes([len(points), hole])
        for p in points:
            data += struct.pack("<dd", *p)
    for q in queries:
        data += struct.pack("<dd", *q)
    os.makedirs("corpus/tin_model", exist_ok=True)
    with open(os.path.join("corpus/tin_model", name), "wb") as f:
        f.write(data)


square = [(0, 0, 1), (10, 0, 2), (0, 10, 3), (10, 10, 4)]
queries = [(2, 3), (5, 5), (10, 10), (-1, 4), (20, 20), (9.99, 0.01)]
case("plane", square[:3], [(0, 1, 2)], [], 0, 0, 0, queries)
case("square_clipped", square, [(0, 1, 3), (0, 3, 2)],
     [(0, [(0, 0), (8, 0), (8, 8), (0, 8)]), (1, [(2, 2), (4, 2), (4, 4), (2, 4)])], 0, 0, 0, queries)
case("points_triangulated", square + [(50, 5, 0)], [], [], 3, 15.0, 160.0, queries + [(30, 5)])
case("collinear", [(0, 0, 0), (1, 0, 0), (2, 0, 0), (3, 0, 0)], [], [], 3, 1010.0, 160.0, queries)
case("bad_indices", square, [(0, 1, 9), (4294967295, 1, 2), (0, 0, 0), (0, 1, 2)], [], 0, 0, 0, queries)
case("zero_clip", square, [(0, 1, 3)], [(0, [(0, 0), (10, 0), (10, 10)]), (1, [(0, 0), (10, 0), (10, 10)])],
     0, 0, 0, queries)
case("areas", square, [(0, 1, 3), (0, 3, 2)],
     [(0, [(0, 0), (5, 0), (5, 5)]), (2, [(5, 5), (10, 5), (10, 10), (5, 10)])], 0, 0, 0, queries)
