#!/usr/bin/env python3
"""Independent computations for dredge-head models, from their published
rules: generated cells and volumes, footprints through the attitude matrix
(roll about y, pitch about x, heading about z, four rotation orders), and the
MFC archive bytes of models and of dredge-head pair collections.

  generate SHAPE WIDTH LENGTH DEPTH COLUMNS ROWS ALONG
                  prints "volume=V" and one "r c value used" line per cell
  footprint SHAPE WIDTH LENGTH DEPTH COLUMNS ROWS X0 Y0 Z0 ROLL PITCH HEADING ORDER USE3D
                  prints "x y z" per used cell, row by row (scale 1)
  archive model   hex of a model archive (values below)
  archive pairs   hex of a collection of three pairs
"""
import math
import struct
import sys

import numpy as np


def odd(n):
    return 1 if n <= 0 else (n + 1 if n % 2 == 0 else n)


def cells(shape, width, length, depth, columns, rows, along):
    C, R = odd(columns), odd(rows)
    cw = width / (C - 1) if C >= 2 else width
    cl = length / (R - 1) if R >= 2 else length
    out = {}
    a, b = (width + cw) / 2, (length + cl) / 2
    for r in range(R):
        for c in range(C):
            if shape == 0:
                h = R // 2 if along else C // 2
                o = (r - h) if along else (c - h)
                out[(r, c)] = (depth if h == 0 else abs(depth / h * o) + depth, True)
            elif shape == 1:
                out[(r, c)] = (depth, True)
            elif shape == 2:
                x, y = (c - C // 2) * cw, (r - R // 2) * cl
                if a == 0 or b == 0 or depth == 0:
                    out[(r, c)] = (0.0, True)
                else:
                    q = depth * depth * (1 - x * x / (a * a) - y * y / (b * b))
                    out[(r, c)] = (math.copysign(math.sqrt(q), depth), True) if q > 0 else (0.0, False)
            else:
                out[(r, c)] = (0.0, True)
    return C, R, cw, cl, out


def rot(axis, t):
    c, s = math.cos(t), math.sin(t)
    if axis == 1:
        return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])
    if axis == 2:
        return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def attitude(r, p, h, order):
    r, p, h = (math.radians(v) for v in (r, p, h))
    R1, R2, R3 = rot(1, -p), rot(2, -r), rot(3, h)
    return {0: R3 @ R1 @ R2, 1: R3 @ R2 @ R1, 2: R2 @ R1 @ R3, 3: R1 @ R2 @ R3}[order]


def cstring(text):
    raw = text.encode("cp1252")
    assert len(raw) < 255
    return bytes([len(raw)]) + raw


def model_archive(cl, cw, aux, description, center, matrix):
    out = struct.pack("<iddd", 1, cl, cw, aux) + cstring(description) + struct.pack("<ii", *center)
    rows = len(matrix)
    cols = len(matrix[0]) if rows else 0
    out += struct.pack("<iii", 1, rows, cols)
    for row in matrix:
        for value, flag in row:
            out += struct.pack("<idi", 1, value, flag)
    return out


MODEL = (0.75, 1.0, 2.5, "Drag head PS", (1, 0), [[(-0.5, 0), (-1.0, 1), (-0.25, 0)],
                                                   [(-1.5, 0), (-2.0, 0), (0.125, 1)]])


def pairs_archive():
    out = struct.pack("<ii", 1, 3)
    shapes = [b"", bytes(range(28)) + bytes(range(100, 128)), bytes([7]) * 28]
    for i, (number, location) in enumerate([(12, ""), (13, "/jobs/other.db"), (40, "C:\\Jobs\\Älv.db")]):
        out += struct.pack("<i", number) + cstring(location)
        cl, cw, aux, desc, center, matrix = MODEL
        out += model_archive(cl + i, cw, aux, desc + str(i), center, matrix[: i + 1])
        out += struct.pack("<i", len(shapes[i]) // 28) + shapes[i]
    return out


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "generate":
        shape, width, length, depth, columns, rows, along = (int(args[0]), float(args[1]), float(args[2]),
                                                             float(args[3]), int(args[4]), int(args[5]), int(args[6]))
        C, R, cw, cl, out = cells(shape, width, length, depth, columns, rows, along)
        volume = sum(cl * cw * abs(v) for (v, used) in out.values() if used)
        print("volume=%.12g" % volume)
        for (r, c), (v, used) in sorted(out.items()):
            print("%d %d %.12g %d" % (r, c, v, 1 if used else 0))
    elif cmd == "footprint":
        shape, width, length, depth, columns, rows = (int(args[0]), float(args[1]), float(args[2]), float(args[3]),
                                                      int(args[4]), int(args[5]))
        x0, y0, z0, roll, pitch, heading = (float(v) for v in args[6:12])
        order, use3d = int(args[12]), int(args[13])
        C, R, cw, cl, out = cells(shape, width, length, depth, columns, rows, 0)
        A = attitude(roll, pitch, heading, order)
        for r in range(R):
            for c in range(C):
                v, used = out[(r, c)]
                if not used:
                    continue
                p = A @ np.array([(c - C // 2) * cw, (R // 2 - r) * cl, v if use3d else 0.0])
                print("%.12f %.12f %.12f" % (p[0] + x0, p[1] + y0, p[2] + z0 if use3d else v))
    elif cmd == "archive":
        data = model_archive(*MODEL) if args[0] == "model" else pairs_archive()
        print(data.hex())


if __name__ == "__main__":
    main()
