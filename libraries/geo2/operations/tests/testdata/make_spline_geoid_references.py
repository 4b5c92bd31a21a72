#!/usr/bin/env python3
"""Heights in the EGM96 vertical datum with the geoid interpolated by a cubic spline.

Reads proj-data's egm96_15.gtx itself (big-endian header: south latitude, west longitude, latitude
and longitude steps in degrees, rows, columns; then rows of 4-byte floats from the south) and
evaluates a Catmull-Rom spline (cardinal, tension 0.5) over the 4 x 4 nodes around each point of
egm96_heights.csv. Output: egm96_spline_heights.csv, the same columns with the spline's height.
Points whose 4 x 4 stencil leaves the grid are left out.
"""
import math
import struct

with open("/usr/share/proj/egm96_15.gtx", "rb") as f:
    lat0, lon0, dlat, dlon, rows, cols = struct.unpack(">ddddii", f.read(40))
    values = struct.unpack(">%df" % (rows * cols), f.read(4 * rows * cols))


def node(c, r):
    return values[r * cols + c]


def weights(s):
    return [(-s ** 3 + 2 * s ** 2 - s) / 2, (3 * s ** 3 - 5 * s ** 2 + 2) / 2,
            (-3 * s ** 3 + 4 * s ** 2 + s) / 2, (s ** 3 - s ** 2) / 2]


def spline(lon, lat):
    fx, fy = (lon - lon0) / dlon, (lat - lat0) / dlat
    ix, iy = math.floor(fx), math.floor(fy)
    if not (1 <= ix and ix + 2 < cols and 1 <= iy and iy + 2 < rows):
        return None
    wx, wy = weights(fx - ix), weights(fy - iy)
    return sum(wy[i] * wx[j] * node(ix - 1 + j, iy - 1 + i) for i in range(4) for j in range(4))


with open("egm96_heights.csv") as src, open("egm96_spline_heights.csv", "w") as out:
    for line in src:
        lon, lat, h, _ = (float(v) for v in line.split(","))
        n = spline(lon, lat)
        if n is not None:
            out.write(f"{lon!r},{lat!r},{h!r},{h - n!r}\n")
