#!/usr/bin/env python3
"""Writes the provider-grid fixtures of the grid import into
tests/testdata/geoid/import/ and the heights expected after importing them
into tests/testdata/geoid/import/reference.txt.

One analytic field is put on an angular grid (latitude 50..52 by 0.25,
longitude 2..5 by 0.5; AUSGeoid: 30..28 south, 140..143 east; the swapped
llh list: latitude 10..11 by 0.5, longitude 120..122 by 0.5) and on a metric
grid (easting 100000..104000 by 500, northing 400000..403000 by 1000) and
written in each layout the import reads. The expected heights are python's
bilinear interpolation, at seeded random points, of the node values as the
layout holds them (float32 of the text, int / 1000 for ife, int / 100 for
nrcan).

reference.txt lines: "<file> <axis-1> <axis-2> <height>"
Run from the library folder: python3 tools/make_grid_import_fixtures.py
"""
import math
import os
import random
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "testdata", "geoid", "import")
LAT, LON = (50.0, 52.0, 0.25), (2.0, 5.0, 0.5)
AUS_LAT, AUS_LON = (-30.0, -28.0, 0.25), (140.0, 143.0, 0.5)
SWAP_LAT, SWAP_LON = (10.0, 11.0, 0.5), (120.0, 122.0, 0.5)
EAST, NORTH = (100000.0, 104000.0, 500.0), (400000.0, 403000.0, 1000.0)
rng = random.Random(161)
rows = []


def axis(a):
    return [a[0] + k * a[2] for k in range(int(round((a[1] - a[0]) / a[2])) + 1)]


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def field(a1, a2):
    return 30.0 + 3.0 * math.sin(a1 * 1.3) + 2.0 * math.cos(a2 * 0.9) + 0.05 * a1 * a2


def text(v):
    return "%.4f" % v


def bilinear(a1s, a2s, node, x, y):
    i = min(int((x - a1s[0]) // (a1s[1] - a1s[0])), len(a1s) - 2)
    j = min(int((y - a2s[0]) // (a2s[1] - a2s[0])), len(a2s) - 2)
    p = (x - a1s[i]) / (a1s[i + 1] - a1s[i])
    q = (y - a2s[j]) / (a2s[j + 1] - a2s[j])
    return ((1 - p) * (1 - q) * node(i, j) + p * (1 - q) * node(i + 1, j) + (1 - p) * q * node(i, j + 1) +
            p * q * node(i + 1, j + 1))


def put(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def reference(name, a1, a2, node, margin):
    for _ in range(5):
        x = rng.uniform(a1[0] + margin * a1[2], a1[1] - margin * a1[2])
        y = rng.uniform(a2[0] + margin * a2[2], a2[1] - margin * a2[2])
        rows.append("%s %.9f %.9f %.9f" % (name, x, y, bilinear(axis(a1), axis(a2), node, x, y)))


def main():
    os.makedirs(OUT, exist_ok=True)
    lats, lons, easts, norths = axis(LAT), axis(LON), axis(EAST), axis(NORTH)
    node_text = [[f32(float(text(field(a, b)))) for b in lons] for a in lats]  # [from south][from west]
    met_fn = lambda e, n: field(e / 2000.0, n / 1500.0)
    met_text = [[f32(float(text(met_fn(e, n)))) for n in norths] for e in easts]  # [easting][northing]
    ang = lambda i, j: node_text[i][j]
    met = lambda i, j: met_text[i][j]

    body = "".join(" ".join(text(field(a, b)) for b in lons) + "\n" for a in reversed(lats))
    put("g.lldlld", "50 52 0.25\n2 5 0.5 99\n" + body)
    reference("g.lldlld", LAT, LON, ang, 0.05)
    put("g.lllldd", "50 52 2 5 0.25 0.5\n" + body)
    reference("g.lllldd", LAT, LON, ang, 0.05)
    mbody = "".join(" ".join(text(met_fn(e, n)) for e in easts) + "\n" for n in reversed(norths))
    for name, head in (("g.eednnd", "100000 104000 500 400000 403000 1000\n"),
                       ("g.eenndd", "100000 104000 400000 403000 500 1000\n"),
                       ("g.xxdyyd", "100000 104000 500 400000 403000 1000\n"),
                       ("g.xxyydd", "100000 104000 400000 403000 500 1000\n")):
        put(name, head + mbody)
        reference(name, EAST, NORTH, met, 0.05)

    # ife: degrees, minutes, seconds x 10000 of min/max latitude, min/max longitude, the spacings; int values / 1000.
    def dms(v):
        d = int(v)
        m = int(round((v - d) * 60))
        return struct.pack("<3i", d, m, 0)
    ints = [[int(round(field(a, b) * 1000)) for b in lons] for a in lats]
    put("g.ife", b"".join(dms(v) for v in (50, 52, 2, 5, 0.25, 0.5)) +
        b"".join(struct.pack("<i", ints[r][c]) for r in reversed(range(len(lats))) for c in range(len(lons))))
    reference("g.ife", LAT, LON, lambda i, j: ints[i][j] / 1000.0, 0.05)

    f32s = [[f32(field(a, b)) for b in lons] for a in lats]
    south_first = [v for row in f32s for v in row]
    north_first = [v for row in reversed(f32s) for v in row]
    fl = lambda i, j: f32s[i][j]
    put("g.ngs", struct.pack("<4d3i", LAT[0], LON[0], LAT[2], LON[2], len(lats), len(lons), 1) +
        struct.pack("<%df" % len(south_first), *south_first))
    reference("g.ngs", LAT, LON, fl, 0.05)
    nr_ints = [[int(round(field(a, b) * 100)) for b in lons] for a in lats]
    nr = struct.pack("<4i2H2Hd", 50 * 3600, 52 * 3600, 2 * 3600, 5 * 3600, 900, 1800, 0, 0, 100.0) + struct.pack("<h", 4)
    put("g.nrcan", nr + b"\0" * (80 - len(nr)) +
        b"".join(struct.pack("<i", nr_ints[r][c]) for r in reversed(range(len(lats))) for c in range(len(lons))))
    reference("g.nrcan", LAT, LON, lambda i, j: nr_ints[i][j] / 100.0, 0.05)
    put("g.dsbb", b"DSBB" + struct.pack("<2H6d", len(lons), len(lats), LON[0], LON[1], LAT[0], LAT[1], 0, 0) +
        struct.pack("<%df" % len(south_first), *south_first))
    reference("g.dsbb", LAT, LON, fl, 0.05)
    put("g_le.gtx", struct.pack("<4d2i", LAT[0], LON[0], LAT[2], LON[2], len(lats), len(lons)) +
        struct.pack("<%df" % len(south_first), *south_first))
    reference("g_le.gtx", LAT, LON, fl, 0.05)
    put("g_be.gtx", struct.pack(">4d2i", LAT[0], LON[0], LAT[2], LON[2], len(lats), len(lons)) +
        struct.pack(">%df" % len(south_first), *south_first))
    reference("g_be.gtx", LAT, LON, fl, 0.05)

    # ign: longitude min/max, latitude min/max, the spacings, order code 4 (rows from the south), flags, translation.
    put("g.ign", "2 5 50 52 0.5 0.25 4 0 1 1 0\n" +
        "".join("%s 99\n" % text(field(a, b)) for a in lats for b in lons))
    reference("g.ign", LAT, LON, ang, 0.05)

    # Point lists, from the south so that the order found is south-west to north-east.
    put("g.llh", "".join("%.6f %.6f %s\n" % (a, b, text(field(a, b))) for a in lats for b in lons))
    reference("g.llh", LAT, LON, ang, 0.05)
    sl, sg = axis(SWAP_LAT), axis(SWAP_LON)
    swap_nodes = [[f32(float(text(field(a, b)))) for b in sg] for a in sl]
    put("swap.llh", "".join("%.6f %.6f %s\n" % (b, a, text(field(a, b))) for a in sl for b in sg))
    reference("swap.llh", SWAP_LAT, SWAP_LON, lambda i, j: swap_nodes[i][j], 0.05)
    put("g.enh", "".join("%.3f %.3f %s\n" % (e, n, text(met_fn(e, n))) for n in norths for e in easts))
    reference("g.enh", EAST, NORTH, met, 0.05)
    osgm = "Point,East,North,Height,Flag\n" + "".join(
        "%d,%.3f,%.3f,%s,1\n" % (k + 1, e, n, text(met_fn(e, n)))
        for k, (e, n) in enumerate((e, n) for n in norths for e in easts))
    put("g.osgm02", osgm)
    reference("g.osgm02", EAST, NORTH, met, 0.05)
    ostn = "Point,East,North,dE,dN,Height,Flag\n" + "".join(
        "%d,%.3f,%.3f,%.3f,%.3f,%s,1\n" % (k + 1, e, n, 80 + e / 1e5, -60 - n / 1e6, text(met_fn(e, n)))
        for k, (e, n) in enumerate((e, n) for n in norths for e in easts))
    put("g.ostn02", ostn)
    reference("g.ostn02", EAST, NORTH, met, 0.05)

    al, ag = axis(AUS_LAT), axis(AUS_LON)
    aus_nodes = [[f32(float("%.3f" % field(a, b))) for b in ag] for a in al]
    lines = []
    for a in al:
        for b in ag:
            la, lo = -a, b
            rec = "GEO%10.3f S%2d%3d%7.3f E%3d%3d%7.3f" % (field(a, b), int(la), int(round((la - int(la)) * 60)), 0.0,
                                                         int(lo), int(round((lo - int(lo)) * 60)), 0.0)
            lines.append(rec.ljust(48) + "\n")
    put("g.ausgeoid", "Heading line of the file\n" + "".join(lines))
    reference("g.ausgeoid", AUS_LAT, AUS_LON, lambda i, j: aus_nodes[i][j], 0.05)

    # nga: a global 2.5' grid (8640 columns, 4321 rows) is too large to keep, so the test writes it itself:
    # the rows of latitudes 52.5 down to 49.5 (rows 900 to 972 from the north) with this field, the others
    # zero. The closing column at 360 repeats the one at 0; a few points lie between the two.
    def nga_node(r, c):
        return f32(field(90.0 - r / 24.0, (c % 8640) / 24.0))

    for k in range(8):
        x = rng.uniform(50.05, 51.95)
        y = rng.uniform(2.05, 9.95) if k < 5 else rng.uniform(359.9, 359.999)
        r0, c0 = int((90.0 - x) * 24.0), int(y * 24.0)
        p, q = (x - (90.0 - (r0 + 1) / 24.0)) * 24.0, (y - c0 / 24.0) * 24.0
        h = ((1 - p) * (1 - q) * nga_node(r0 + 1, c0) + p * (1 - q) * nga_node(r0, c0) +
             (1 - p) * q * nga_node(r0 + 1, c0 + 1) + p * q * nga_node(r0, c0 + 1))
        rows.append("g.nga %.9f %.9f %.9f" % (x, y, h))

    with open(os.path.join(OUT, "reference.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
