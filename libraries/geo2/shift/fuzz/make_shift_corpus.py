#!/usr/bin/env python3
"""Writes the seed corpus of the grid_shift fuzz entry point from the files of make_corpus.py
(which it runs): each format asked inside, on the far edge and outside its grid. Run from this folder."""
import struct

import make_corpus as base

POINTS = {"inside": (5.7, 45.2), "edge": (6.5, 45.5), "outside": (-170.0, 91.0)}
for i, fmt in enumerate(base.FORMATS):
    for name, (x, y) in POINTS.items():
        for method in (0, 1):
            data = bytes([i, method, 1]) + struct.pack("<dd", x, y) + base.FILES[fmt]
            base.save("corpus/grid_shift", "%s_%s_%d" % (fmt, name, method), data)
