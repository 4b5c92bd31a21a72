#!/usr/bin/env python3
"""Writes the shape fixtures of the canvas tests with numpy's float32.

shapes.rec: 28-byte vertex records (x, y, z float32; first, filled, pen
style int32; colour uint32; little-endian): a filled red triangle starting a
shape, then an open blue line of two vertices with pen style 2, then a
1005-vertex zig-zag whose count passes the old 1000-record limit.

vessel.inc: the vessel outline of length 100 and width 20 as C++ hex floats:
single-precision factors, products in double, stored as float32.

    make_shape_records.py OUTDIR
"""
import os
import struct
import sys

import numpy as np


def records():
    out = []
    tri = [(0, 0, 0), (4, 0, 0), (2, 3, 0), (0, 0, 0)]
    for i, (x, y, z) in enumerate(tri):
        out.append((x, y, z, 1 if i == 0 else 0, 1, 0, 0x0000FF))
    out.append((-1.5, 2.25, 7.0, 5, 0, 2, 0xFF0000))  # any non-zero starts a shape
    out.append((1.5, -2.25, 7.0, 0, 0, 2, 0xFF0000))
    for i in range(1005):
        out.append((float(i), float(i % 2), -1.0, 1 if i == 0 else 0, 0, 0, 0x00FF00))
    return b"".join(struct.pack("<fffiiiI", *r) for r in out)


def vessel(length, width):
    half_l, half_w = length / 2, width / 2
    f = np.float32
    starboard = [(f(0.0), f(1.0)), (f(0.545), f(0.917)), (f(0.91), f(0.75)), (f(1.0), f(0.617)),
                 (f(1.0), f(-0.8)), (f(0.727), f(-0.95)), (f(0.273), f(-1.0))]
    pts = [(np.float32(float(a) * half_w), np.float32(float(b) * half_l)) for a, b in starboard]
    pts += [(np.float32(-float(a) * half_w), np.float32(float(b) * half_l)) for a, b in reversed(starboard[1:])]
    pts.append(pts[0])
    return pts


def main(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "shapes.rec"), "wb") as f:
        f.write(records())
    with open(os.path.join(out, "vessel.inc"), "w") as f:
        f.write("// Vessel outline 100 x 20 by tools/make_shape_records.py (numpy float32).\n")
        for x, y in vessel(100.0, 20.0):
            f.write("{%sf, %sf},\n" % (float(x).hex(), float(y).hex()))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "libraries/canvas/tests/testdata")
