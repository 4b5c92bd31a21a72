#!/usr/bin/env python3
"""Binning of scattered soundings with numpy, for the binner tests.

    binner_ref.py X0 Y0 CELL MODE:NEIGHBOURHOOD[,MODE:NEIGHBOURHOOD...] < points

Points are "x y z" lines. (X0, Y0) is the centre of cell (0, 0); cells are
floor((x - X0 + CELL/2) / CELL). MODE 0 keeps the first of the smallest z per
cell, 1 the first of the largest, 2 accumulates inverse-distance weighted z
over the cell and its neighbours (NEIGHBOURHOOD 1: the cell, 2: and its edge
neighbours, 3: and all eight), with the mean position of the soundings that
fed the cell. Output: for each MODE:NEIGHBOURHOOD pair in turn, one JSON line
per cell (tagged with the pair's index), ordered by column then row as
unsigned 32-bit numbers.
"""
import json
import sys

import numpy as np


def main():
    x0, y0, cell = (float(a) for a in sys.argv[1:4])
    pts = np.loadtxt(sys.stdin, ndmin=2)
    for case, pair in enumerate(sys.argv[4].split(",")):
        mode, hood = (int(v) for v in pair.split(":"))
        binned(pts, x0, y0, cell, mode, 1 if mode != 2 else hood, case)


def binned(pts, x0, y0, cell, mode, hood, case):
    ox, oy = x0 - cell / 2, y0 - cell / 2
    col = np.floor((pts[:, 0] - ox) / cell).astype(np.int64)
    row = np.floor((pts[:, 1] - oy) / cell).astype(np.int64)
    offsets = [(0, 0)]
    if hood >= 2:
        offsets += [(0, -1), (1, 0), (0, 1), (-1, 0)]
    if hood == 3:
        offsets += [(-1, -1), (1, 1), (-1, 1), (1, -1)]
    cells = {}
    for k in range(len(pts)):
        x, y, z = pts[k]
        feeds = [(row[k] + dr, col[k] + dc) for dr, dc in offsets]
        centres = np.array([[ox + cell / 2 + c * cell, oy + cell / 2 + r * cell] for r, c in feeds])
        d = np.hypot(centres[:, 0] - x, centres[:, 1] - y)
        if len(feeds) == 1:
            w = np.ones(1)
        elif np.any(d == 0):
            w = np.where(d == 0, 1.0, 0.0)
        else:
            w = (1 / d) / np.sum(1 / d)
        for (r, c), centre, wk in zip(feeds, centres, w):
            e = cells.setdefault((int(r), int(c)), {"cx": centre[0], "cy": centre[1], "xs": [], "ys": [], "zs": [], "wz": 0.0})
            e["xs"].append(x)
            e["ys"].append(y)
            e["zs"].append(z)
            e["wz"] += wk * z
    keys = sorted(cells, key=lambda rc: ((rc[1] & 0xFFFFFFFF) << 32) | (rc[0] & 0xFFFFFFFF))
    for r, c in keys:
        e = cells[(r, c)]
        zs = np.array(e["zs"])
        if mode == 2:
            sx, sy, v = float(np.mean(e["xs"])), float(np.mean(e["ys"])), e["wz"]
        else:
            k = int(np.argmin(zs) if mode == 0 else np.argmax(zs))
            sx, sy, v = e["xs"][k], e["ys"][k], float(zs[k])
        print(json.dumps({"case": case, "row": r, "col": c, "cx": e["cx"], "cy": e["cy"], "sx": sx, "sy": sy, "z": v,
                          "n": len(zs)}))


if __name__ == "__main__":
    main()
