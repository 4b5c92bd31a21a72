#!/usr/bin/env python3
"""Writes the geoid test fixtures into tests/testdata/geoid/ and their expected
header extents, as python reads them, into tests/testdata/geoid/headers.txt.

Header fixtures (one per file option of the definition's header reader):
lldlld, lllldd, xxdyyd, xxyydd (six float32), ife (degree/minute/unit triples),
ngs (with a bad kind too), nga (accepted and rejected record lengths), nrcan,
dsbb, gtx little- and big-endian and a VERTCON-named gtx.

Grid fixtures: egm_window_le.gtx, a little-endian copy of a window of PROJ's
egm96_15.gtx (big-endian) when that file is installed; small.gtx, a 4 x 5
little-endian grid with known values and a missing node.

headers.txt lines: "<file> <option> <ok> <FirstMin> <FirstMax> <FirstStep>
<SecondMin> <SecondMax> <SecondStep> <Factor> <Mask> <ByteOrder>"
Run from the library folder: python3 tools/make_geoid_fixtures.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "testdata", "geoid")
EGM = "/usr/share/proj/egm96_15.gtx"
rows = []


def put(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def expect(name, option, ok, e, factor=1.0, mask=-999.0, byte_order=0):
    rows.append("%s %d %d %s %r %r %d" % (name, option, ok, " ".join(repr(float(v)) for v in e), factor, mask,
                                          byte_order))


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def main():
    os.makedirs(OUT, exist_ok=True)
    # Six float32 in arc-seconds (geographic) or metres (grid coordinates).
    six = [50 * 3600.0, 54 * 3600.0, 900.0, 2 * 3600.0, 8 * 3600.0, 1800.0]
    put("a.lldlld", struct.pack("<6f", *six) + b"\0" * 16)
    expect("a.lldlld", 10, 1, [f32(six[0]) / 3600, f32(six[1]) / 3600, f32(six[2]) / 3600, f32(six[3]) / 3600,
                               f32(six[4]) / 3600, f32(six[5]) / 3600])
    ll = [50 * 3600.0, 54 * 3600.0, 2 * 3600.0, 8 * 3600.0, 900.0, 1800.0]
    put("a.lllldd", struct.pack("<6f", *ll))
    expect("a.lllldd", 11, 1, [ll[0] / 3600, ll[1] / 3600, ll[4] / 3600, ll[2] / 3600, ll[3] / 3600, ll[5] / 3600])
    m = [100000.0, 104000.0, 250.0, 400000.0, 405000.0, 500.0]
    put("a.xxdyyd", struct.pack("<6f", *m))
    expect("a.xxdyyd", 25, 1, m)
    expect("a.xxdyyd", 20, 1, m)  # eednnd: the same header in metres
    mm = [100000.0, 104000.0, 400000.0, 405000.0, 250.0, 500.0]
    put("a.xxyydd", struct.pack("<6f", *mm))
    expect("a.xxyydd", 26, 1, [mm[0], mm[1], mm[4], mm[2], mm[3], mm[5]])
    expect("a.xxyydd", 21, 1, [mm[0], mm[1], mm[4], mm[2], mm[3], mm[5]])  # eenndd
    # Too short: the extent stays at its defaults, the reader still succeeds.
    put("short.lldlld", struct.pack("<3f", 1.0, 2.0, 3.0))
    expect("short.lldlld", 10, 1, [-90.0, 90.0, 0.0, -180.0, 180.0, 0.0])

    # ife: degrees, minutes, ten-thousandths of arc-seconds; the sign rides on the degrees.
    trip = [(-12, 30, 150000), (-10, 15, 0), (130, 0, 0), (132, 45, 36000), (0, 5, 0), (0, 2, 300000)]
    put("a.ife", b"".join(struct.pack("<3i", *t) for t in trip))

    def ang(t):
        v = abs(t[0]) + abs(t[1]) / 60.0 + abs(t[2]) / 3600.0 / 10000.0
        return -v if t[0] < 0 else v
    a = [ang(t) for t in trip]
    expect("a.ife", 12, 1, [a[0], a[1], a[4], a[2], a[3], a[5]])

    # ngs: south, west, spacings (float64), rows, columns, kind (int32).
    put("a.ngs", struct.pack("<4d3i", 24.0, 235.0, 0.25, 0.5, 41, 21, 1))
    expect("a.ngs", 13, 1, [24.0, 24.0 + 40 * 0.25, 0.25, 235.0, 235.0 + 20 * 0.5, 0.5])
    put("badkind.ngs", struct.pack("<4d3i", 24.0, 235.0, 0.25, 0.5, 41, 21, 2))
    expect("badkind.ngs", 13, 0, [24.0, 24.0 + 40 * 0.25, 0.25, 235.0, 235.0 + 20 * 0.5, 0.5], byte_order=-1)

    # nga: the first record length over 4 is the number of columns.
    put("a.nga", struct.pack("<i", 34560) + b"\0" * 8)
    expect("a.nga", 16, 1, [-90.0, 90.0, 360.0 / 8640, 0.0, 360.0, 360.0 / 8640])
    put("bad.nga", struct.pack("<i", 34564))
    expect("bad.nga", 16, 0, [-90.0, 90.0, 0.0, -180.0, 180.0, 0.0], byte_order=-1)

    # nrcan: south, north, west, east (int32 arc-seconds), spacings (uint16), two words, scale, data size.
    put("a.nrcan", struct.pack("<4i2H2Hdh", 144000, 151200, -432000, -424800, 300, 600, 0, 0, 100.0, 4))
    expect("a.nrcan", 17, 1, [40.0, 42.0, 300 / 3600.0, -120.0, -118.0, 600 / 3600.0], factor=1 / 100.0,
           mask=9999 * (1 / 100.0))

    # dsbb: tag, columns, rows, x low/high, y low/high, z low/high.
    put("a.dsbb", b"DSBB" + struct.pack("<2h6d", 11, 5, 2.0, 7.0, 50.0, 52.0, -1.0, 1.0))
    expect("a.dsbb", 19, 1, [50.0, 52.0, 0.5, 2.0, 7.0, 0.5])

    # gtx: south, west, spacings (float64), rows, columns (int32); little- and big-endian twins.
    put("a_le.gtx", struct.pack("<4d2i", 40.0, 350.0, 0.25, 0.5, 9, 13))
    put("a_be.gtx", struct.pack(">4d2i", 40.0, 350.0, 0.25, 0.5, 9, 13))
    ext = [40.0, 42.0, 0.25, 350.0, 356.0, 0.5]
    expect("a_le.gtx", 28, 1, ext, mask=-88.8888)
    expect("a_be.gtx", 28, 1, ext, mask=-88.8888, byte_order=-1)
    put("VERTCON_w.gtx", struct.pack("<4d2i", 40.0, 350.0, 0.25, 0.5, 9, 13))
    expect("VERTCON_w.gtx", 28, 1, ext, factor=-0.001, mask=-88.8888)

    # A small little-endian gtx grid: value = 10*row + column, one node missing.
    vals = []
    for r in range(4):
        for c in range(5):
            vals.append(-88.8888 if (r, c) == (2, 3) else 10.0 * r + c)
    put("small.gtx", struct.pack("<4d2i", 10.0, 20.0, 1.0, 2.0, 4, 5) + struct.pack("<20f", *vals))

    # A window of EGM96 rewritten little-endian: rows 200..239, columns 100..149 of the 15' grid.
    if os.path.exists(EGM):
        with open(EGM, "rb") as f:
            data = f.read()
        lat0, lon0, dlat, dlon, nr, nc = struct.unpack(">4d2i", data[:40])
        r0, c0, wr, wc = 200, 100, 40, 50
        out = struct.pack("<4d2i", lat0 + r0 * dlat, lon0 + c0 * dlon, dlat, dlon, wr, wc)
        for r in range(r0, r0 + wr):
            start = 40 + 4 * (r * nc + c0)
            row = struct.unpack(">%df" % wc, data[start:start + 4 * wc])
            out += struct.pack("<%df" % wc, *row)
        put("egm_window_le.gtx", out)

    with open(os.path.join(OUT, "headers.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
