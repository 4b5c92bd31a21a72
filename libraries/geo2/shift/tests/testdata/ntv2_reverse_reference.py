#!/usr/bin/env python3
"""The NTv2 reverse at grid borders, from PROJ's cct (+proj=hgridshift, forward and -I).

Writes strong_shifts.gsb, an NTv2 file of strong shifts (about 0.05 degrees on a 0.25-degree
spacing) with a parent grid and one child on the parent's nodes, whose border nodes carry the
parent's shifts as NTv2 children do; then ntv2_reverse_reference.txt, one line per point:

    forward <file> <lon> <lat> <lon'> <lat'>     cct's forward shift of the point
    inverse <file> <lon> <lat> <lon'> <lat'>     cct -I of the point

with "refused refused" in place of the answer where cct refuses the point. The points are the
corners, nodes and in-between points of every border (the child's too), each also moved outward
and inward by a few 1e-5 of a node spacing and beyond; an inverse is asked of each point and of
each forward image. On a grid that ends on the antimeridian the points and images east of it are
asked as negative longitudes as well. The grids are the one-sub-grid NTv2 files of the system's PROJ data folder
and strong_shifts.gsb. Run: python3 ntv2_reverse_reference.py (needs proj-bin and proj-data).
"""
import math
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PROJ_DATA = "/usr/share/proj"
SYSTEM_GRIDS = ["ntf_r93.gsb", "BETA2007.gsb", "nzgd2kgrid0005.gsb", "CHENYX06.gsb"]
STRONG = "strong_shifts.gsb"
# Multiples of 1e-5 of a node spacing by which a border point is moved outward (and inward): on
# both sides of the band PROJ selects a grid with (2e-5 where the two spacings are equal) and of
# the band its interpolation takes (1e-4), never on one, where the last bit decides.
OFFSETS = [0.5, 1.0, 1.9, 2.1, 3.0, 5.0, 9.0, 15.0, 50.0, 300.0]
# Border nodes besides those border_points gives: the west node whose image the reverse once left
# 4.8e-6 degrees short of it.
NODES = {"nzgd2kgrid0005.gsb": [(166.0, -39.3)]}
# Grids whose east edge is the antimeridian: their border points east of it are also written as
# negative longitudes (-179.9999996 for 180.0000004), and so are their images, so that the reverse
# is asked of targets whose iteration crosses 180 degrees, such as the image of (-180, -45.6).
ANTIMERIDIAN = {"nzgd2kgrid0005.gsb": [(-180.000052362225, -45.598342822018)]}


def record(key, value):
    """One 16-byte NTv2 header record: an 8-character key and an integer, a text or a double."""
    head = key.ljust(8).encode("ascii")
    if isinstance(value, int):
        return head + struct.pack("<i", value) + b"\0" * 4
    if isinstance(value, str):
        return head + value.ljust(8).encode("ascii")
    return head + struct.pack("<d", value)


def as_float(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def seconds(value):
    """Degrees to arcseconds, in 1/64 seconds (which the file's floats hold exactly), moved to the
    nearest value whose radians PROJ's float nodes also hold to 5e-13 rad: cct's shifts are then
    exact to 3e-11 degrees, not to the 2e-9 degrees a float keeps of 0.05 degrees."""
    start = round(value * 3600.0 * 64.0)
    for step in range(100000):
        for k in (start + step, start - step):
            radians = (k / 64.0) * (math.pi / 180.0 / 3600.0)
            if abs(as_float(radians) - radians) < 5e-13:
                return k / 64.0
    raise ValueError(value)


def parent_shift(lon, lat):
    """The parent's shift (east, north) in degrees at a node."""
    i, j = (lon - 10.0) / 0.25, (lat - 50.0) / 0.25
    return (0.05 + 0.004 * math.sin(1.3 * i + 0.7 * j), -0.03 + 0.003 * math.cos(0.9 * i - 1.1 * j))


PARENT = dict(name="PARENT", parent="NONE", west=10.0, east=12.0, south=50.0, north=52.0, step=0.25)
CHILD = dict(name="CHILD", parent="PARENT", west=10.5, east=11.5, south=50.5, north=51.5, step=0.25)


def nodes(grid):
    cols = round((grid["east"] - grid["west"]) / grid["step"]) + 1
    rows = round((grid["north"] - grid["south"]) / grid["step"]) + 1
    return cols, rows


def shift_of(grid, c, r):
    """The node shift in arcseconds (east, north) of a grid's column c (from the west) and row r."""
    lon, lat = grid["west"] + c * grid["step"], grid["south"] + r * grid["step"]
    e, n = parent_shift(lon, lat)
    cols, rows = nodes(grid)
    if grid is CHILD and 0 < c < cols - 1 and 0 < r < rows - 1:
        e += 0.002 * math.sin(2.1 * c - 0.4 * r)
        n += 0.0015 * math.cos(0.6 * c + 1.7 * r)
    return seconds(e), seconds(n)


def write_strong_grid(path):
    out = [record("NUM_OREC", 11), record("NUM_SREC", 11), record("NUM_FILE", 2), record("GS_TYPE", "SECONDS"),
           record("VERSION", "NTv2.0"), record("SYSTEM_F", "ETRS89"), record("SYSTEM_T", "ETRS89"),
           record("MAJOR_F", 6378137.0), record("MINOR_F", 6356752.314140356), record("MAJOR_T", 6378137.0),
           record("MINOR_T", 6356752.314140356)]
    for grid in (PARENT, CHILD):
        cols, rows = nodes(grid)
        out += [record("SUB_NAME", grid["name"]), record("PARENT", grid["parent"]), record("CREATED", "20260101"),
                record("UPDATED", "20260101"), record("S_LAT", grid["south"] * 3600.0),
                record("N_LAT", grid["north"] * 3600.0), record("E_LONG", -grid["east"] * 3600.0),
                record("W_LONG", -grid["west"] * 3600.0), record("LAT_INC", grid["step"] * 3600.0),
                record("LONG_INC", grid["step"] * 3600.0), record("GS_COUNT", cols * rows)]
        # Rows from the south; in a row from the east, longitudes positive west.
        for r in range(rows):
            for c in reversed(range(cols)):
                e, n = shift_of(grid, c, r)
                out.append(struct.pack("<ffff", n, -e, 0.0, 0.0))
    out.append(b"END     " + b"\0" * 8)
    with open(path, "wb") as f:
        f.write(b"".join(out))


def limits(path):
    """(west, east, south, north, step) of every sub-grid of an NTv2 file, in degrees."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<i", data, 40)[0]
    pos, found = 176, []
    for _ in range(count):
        s_lat, n_lat, e_long, w_long, lat_inc, long_inc = (struct.unpack_from("<d", data, pos + o)[0]
                                                            for o in (72, 88, 104, 120, 136, 152))
        found.append((-w_long / 3600.0, -e_long / 3600.0, s_lat / 3600.0, n_lat / 3600.0, lat_inc / 3600.0,
                      long_inc / 3600.0))
        pos += 176 + struct.unpack_from("<i", data, pos + 168)[0] * 16
    return found


def border_points(west, east, south, north, lat_step, lon_step):
    """Corners, nodes and in-between points of the four borders, each also moved outward and inward
    by OFFSETS x 1e-5 of a node spacing."""
    along_lon = [west, west + lon_step, west + 0.37 * (east - west), west + 0.5 * lon_step, east - lon_step, east]
    along_lat = [south, south + lat_step, south + 0.61 * (north - south), south + 0.5 * lat_step,
                 north - lat_step, north]
    points = []
    for lon in along_lon:
        for lat, outward in ((south, -1.0), (north, 1.0)):
            points.append((lon, lat))
            points += [(lon, lat + s * outward * k * 1e-5 * lat_step) for k in OFFSETS for s in (1.0, -1.0)]
    for lat in along_lat:
        for lon, outward in ((west, -1.0), (east, 1.0)):
            points.append((lon, lat))
            points += [(lon + s * outward * k * 1e-5 * lon_step, lat) for k in OFFSETS for s in (1.0, -1.0)]
    return points


def cct(grid, points, inverse):
    """cct's answer for each point, None where it refuses it."""
    text = "".join("%.15f %.15f 0 0\n" % p for p in points)
    args = ["cct", "-d", "13"] + (["-I"] if inverse else []) + ["+proj=hgridshift", "+grids=" + grid]
    lines = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout.split("\n")
    answers = []
    for line in lines:
        if line.startswith("#"):
            answers.append(None)
        elif line.strip() and not line.startswith(" ("):
            words = line.split()
            answers.append(None if words[0] in ("inf", "nan") else (words[0], words[1]))
    assert len(answers) == len(points), (grid, len(answers), len(points))
    return answers


def main():
    strong = os.path.join(HERE, STRONG)
    write_strong_grid(strong)
    rows = []
    for name, path in [(g, os.path.join(PROJ_DATA, g)) for g in SYSTEM_GRIDS] + [(STRONG, strong)]:
        points = []
        for grid_limits in limits(path):
            points += border_points(*grid_limits)
        for lon, lat in NODES.get(name, []):
            points += [(lon, lat)] + [(lon - k * 1e-6, lat) for k in OFFSETS]
        if name in ANTIMERIDIAN:
            points += [(lon - 360.0, lat) for lon, lat in points if lon >= 180.0]
        forward = cct(path, points, False)
        images = [(float(a[0]), float(a[1])) for a in forward if a]
        if name in ANTIMERIDIAN:
            images += [(lon - 360.0, lat) for lon, lat in images if lon >= 180.0] + ANTIMERIDIAN[name]
        inverse = cct(path, points + images, True)
        for p, a in zip(points, forward):
            rows.append("forward %s %.15f %.15f %s" % (name, p[0], p[1], " ".join(a) if a else "refused refused"))
        for p, a in zip(points + images, inverse):
            rows.append("inverse %s %.15f %.15f %s" % (name, p[0], p[1], " ".join(a) if a else "refused refused"))
    with open(os.path.join(HERE, "ntv2_reverse_reference.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
