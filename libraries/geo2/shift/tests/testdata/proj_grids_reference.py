#!/usr/bin/env python3
"""Reads grids of Debian's proj-data with plain struct unpacking, independently
of the C++ loaders, and writes the headers and chosen nodes the tests compare
with: proj_grids_reference.txt.

Values are written as the loaders give them with coordinate kind 0 (no unit
conversion): NTv2 limits in degrees (positive east), node x = longitude shift
/ 3600 (seconds, positive west), y = -latitude shift / 3600; GTX limits in
degrees and node values in metres. Nodes are addressed by (column, row)
counted from the west and from the south.

Usage: proj_grids_reference.py [proj-data folder] > proj_grids_reference.txt
"""
import os
import struct
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj"


def chosen(cols, rows):
    return sorted({(0, 0), (cols - 1, rows - 1), (cols - 1, 0), (0, rows - 1),
                   (cols // 3, rows // 2), (cols // 2, rows // 3)})


def ntv2(name):
    data = open(os.path.join(folder, name), "rb").read()
    num_file = struct.unpack_from("<i", data, 40)[0]
    gs_type = data[56:64].decode("ascii")
    factor = 1.0 / 3600.0 if gs_type.startswith("SECONDS") else 1.0
    print(f"{name} subgrids {num_file}")
    print(f"{name} system_f {data[88:96].decode('ascii')!r} {struct.unpack_from('<d', data, 120)[0]!r} "
          f"{struct.unpack_from('<d', data, 136)[0]!r}")
    pos = 176
    total = 0
    for k in range(num_file):
        h = data[pos:pos + 176]
        sub = h[8:16].decode("ascii").rstrip()
        parent = h[24:32].decode("ascii").rstrip()
        s_lat, n_lat, e_long, w_long, lat_inc, long_inc = (struct.unpack_from("<d", h, o)[0]
                                                            for o in (72, 88, 104, 120, 136, 152))
        count = struct.unpack_from("<i", h, 168)[0]
        total += count
        xmin, xmax = -w_long * factor, -e_long * factor
        ymin, ymax = s_lat * factor, n_lat * factor
        xstep, ystep = abs(long_inc * factor), abs(lat_inc * factor)
        cols = int((xmax - xmin) / xstep + 1.5)
        rows = int((ymax - ymin) / ystep + 1.5)
        print(f"{name} subgrid {k} {sub!r} {parent!r} {count} {cols} {rows} "
              f"{xmin!r} {xmax!r} {xstep!r} {ymin!r} {ymax!r} {ystep!r}")
        nodes = pos + 176
        for col, row in chosen(cols, rows):
            file_col = cols - 1 - col
            lat, lon = struct.unpack_from("<ff", data, nodes + (row * cols + file_col) * 16)
            print(f"{name} node {k} {col} {row} {lon * factor!r} {-lat * factor!r}")
        pos = nodes + count * 16
    print(f"{name} nodes {total}")


def gtx(name):
    data = open(os.path.join(folder, name), "rb").read()
    rows_le, cols_le = struct.unpack_from("<ii", data, 32)
    order = ">" if rows_le > 65535 or cols_le > 65535 or rows_le < 0 or cols_le < 0 else "<"
    lat0, lon0, dlat, dlon = struct.unpack_from(order + "dddd", data, 0)
    rows, cols = struct.unpack_from(order + "ii", data, 32)
    print(f"{name} gtx {'big' if order == '>' else 'little'} {cols} {rows} {lon0!r} {dlon!r} {lat0!r} {dlat!r}")
    for col, row in chosen(cols, rows):
        value = struct.unpack_from(order + "f", data, 40 + (row * cols + col) * 4)[0]
        print(f"{name} value {col} {row} {value!r}")


for grid in ("ntf_r93.gsb", "BETA2007.gsb", "nzgd2kgrid0005.gsb", "CHENYX06.gsb"):
    ntv2(grid)
gtx("egm96_15.gtx")
