#!/usr/bin/env python3
"""Reads a Surfer binary grid ("DSBB", 16-bit column and row counts, the
axis-2 and axis-1 ranges and the value range as doubles, then float32 rows
from the axis-1 minimum) as the geoid tests' independent reader of the grids
the model writes, and prints the header and the node value at each
"row,column" given: "columns rows axis2min axis2max axis1min axis1max" and
then one value a line.

Usage: python3 tools/read_surfer_grid.py FILE ROW,COLUMN ...
"""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:4] != b"DSBB":
        sys.exit("not a Surfer binary grid")
    columns, rows = struct.unpack_from("<2H", data, 4)
    x0, x1, y0, y1, _, _ = struct.unpack_from("<6d", data, 8)
    if len(data) != 56 + 4 * rows * columns:
        sys.exit("size does not match the counts")
    print(columns, rows, repr(x0), repr(x1), repr(y0), repr(y1))
    for arg in sys.argv[2:]:
        r, c = (int(v) for v in arg.split(","))
        print(repr(struct.unpack_from("<f", data, 56 + 4 * (r * columns + c))[0]))


if __name__ == "__main__":
    main()
