#!/usr/bin/env python3
"""Writes the small seed corpora of the grid fuzz entry points: one valid file
of each format and a few damaged ones. Run from this folder."""
import os
import struct

FORMATS = ["dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"]


def values(cols, rows, pairs=False):
    out = b""
    for r in range(rows):
        for c in range(cols):
            out += struct.pack("<f", 10 * c + r + 0.25)
            if pairs:
                out += struct.pack("<f", c - 0.5 * r)
    return out


def gtx(big=False):
    o = ">" if big else "<"
    return struct.pack(o + "ddddii", 45.0, 5.0, 0.25, 0.5, 3, 4) + b"".join(
        struct.pack(o + "f", 10 * c + r) for r in range(3) for c in range(4))


def ngs():
    return struct.pack("<ddddiii", 45.0, 5.0, 0.25, 0.5, 3, 4, 1) + values(4, 3)


def dsbb():
    return b"DSBB" + struct.pack("<HHdddddd", 4, 3, 5.0, 6.5, 45.0, 45.5, -1.0, 40.0) + values(4, 3)


def eednnd():
    return struct.pack("<6f", 0, 300, 100, 0, 200, 100) + values(4, 3, True)


def lldlld():
    return struct.pack("<6f", 162000, 163800, 900, 18000, 23400, 1800) + values(4, 3, True)


def nadcon(cols=24):
    head = b"NADCON".ljust(64) + struct.pack("<iiifffff", cols, 3, 1, -100.0, 0.25, 30.0, 0.25, 0.0)
    head = head.ljust((cols + 1) * 4, b"\0")
    return head + b"".join(struct.pack("<f", r) + values(cols, 1) for r in range(3))


def nrcan():
    head = struct.pack("<iiiiHH2xhd", 162000, 163800, 18000, 23400, 900, 1800, 1, 2.0)
    head += struct.pack("<h6xh6xh30x", 4, 0, 1)
    return head + b"".join(struct.pack("<ii", 8 * c, 4 * r) for r in range(3) for c in range(4))


def ntv2(subgrids=((4, 3, 5.0, 45.0, "PARENT", "NONE"), (3, 3, 5.5, 45.25, "CHILD", "PARENT"))):
    def rec(key, value):
        return key.ljust(8).encode() + value

    out = rec("NUM_OREC", struct.pack("<i4x", 11)) + rec("NUM_SREC", struct.pack("<i4x", 11))
    out += rec("NUM_FILE", struct.pack("<i4x", len(subgrids))) + rec("GS_TYPE", b"SECONDS ")
    out += rec("VERSION", b"NTv2.0  ") + rec("SYSTEM_F", b"NTF     ") + rec("SYSTEM_T", b"RGF93   ")
    for v in (6378249.2, 6356515.0, 6378137.0, 6356752.314):
        out += rec("AXIS", struct.pack("<d", v))
    for cols, rows, x0, y0, name, parent in subgrids:
        step = 0.25 * 3600
        out += rec("SUB_NAME", name.ljust(8).encode()) + rec("PARENT", parent.ljust(8).encode())
        out += rec("CREATED", b" " * 8) + rec("UPDATED", b" " * 8)
        for v in (y0 * 3600, (y0 + (rows - 1) * 0.25) * 3600, -(x0 + (cols - 1) * 0.25) * 3600, -x0 * 3600, step,
                  step):
            out += rec("LIMIT", struct.pack("<d", v))
        out += rec("GS_COUNT", struct.pack("<i4x", cols * rows))
        out += b"".join(struct.pack("<ffff", r, c, 0.01, 0.01) for r in range(rows) for c in range(cols))
    return out + rec("END", b"\0" * 8)


FILES = {"dsbb": dsbb(), "lldlld": lldlld(), "eednnd": eednnd(), "nadcon": nadcon(), "ngs": ngs(), "nrcan": nrcan(),
         "ntv2": ntv2(), "gtx": gtx()}


def save(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


for i, fmt in enumerate(FORMATS):
    save("corpus/grid_header", fmt, bytes([i]) + FILES[fmt])
    save("corpus/grid_header", fmt + "_cut", bytes([i | 0x80]) + FILES[fmt][: len(FILES[fmt]) * 2 // 3])
    save("corpus/grid_window", fmt, bytes([i, 1]) + struct.pack("<hh", 2, -3) + FILES[fmt])
save("corpus/grid_header", "gtx_big", bytes([7]) + gtx(True))
save("corpus/ntv2_subgrids", "two", ntv2())
save("corpus/ntv2_subgrids", "count_past_end", ntv2()[:40] + struct.pack("<i", 99) + ntv2()[44:])
save("corpus/ntv2_subgrids", "one", ntv2(((5, 5, -1.0, 50.0, "ONE", "NONE"),)))
save("corpus/grid_front_end", "nadcon_pair", bytes([3, 127]) + nadcon() + nadcon())
save("corpus/grid_front_end", "nadcon_uneven", bytes([3, 100]) + nadcon() + nadcon(30))
save("corpus/grid_front_end", "gtx_pair", bytes([7, 127]) + gtx() + gtx(True))
