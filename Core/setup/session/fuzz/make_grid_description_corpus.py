#!/usr/bin/env python3
"""Seeds of the grid_description fuzzer: the first byte names the kind
(0 sounding grid, 1 design model, 2 line-database project), the rest is a
file taken from the readers' own corpora, whole and cut short."""
import os
import sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "grid_description")
sources = [
    (0, "libraries/grids/fuzz/corpus/grid_open/basic"),
    (0, "libraries/grids/fuzz/corpus/grid_open/badchunk"),
    (1, "libraries/cad/fuzz/corpus/ylm_model/3743725f83860f8236fef352ddffe432bd9ce509"),
    (2, "libraries/cad/fuzz/corpus/tm_project/small.pro"),
    (2, "libraries/cad/fuzz/corpus/tm_project/truncated.pro"),
]
os.makedirs(out, exist_ok=True)
for kind, source in sources:
    if not source:
        continue
    with open(os.path.join(root, source), "rb") as f:
        data = f.read()
    name = "%d_%s" % (kind, os.path.basename(source))
    for suffix, body in (("", data), ("_cut", data[: len(data) // 3])):
        with open(os.path.join(out, name + suffix), "wb") as f:
            f.write(bytes([kind]) + body)
