#!/usr/bin/env python3
"""Writes the seed corpora of the zlt_parser and zlt_init fuzz entry points: survey
databases (and their header-list blocks) holding the geodetic records, laid out as
the tests' header_records.h builds them.
Run from any folder:  python3 libraries/geo2/db/tools/make_fuzz_seeds.py
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent.parent
CORPUS = HERE / "fuzz" / "corpus"


def record(size, fields):
    b = bytearray(size)
    for offset, fmt, value in fields:
        if fmt.endswith("s"):
            value = value.encode()
        struct.pack_into("<" + fmt, b, offset, value)
    return bytes(b)


def dms(deg, lat):
    d = int(abs(deg))
    m = int((abs(deg) - d) * 60)
    s = ((abs(deg) - d) * 60 - m) * 60
    letter = (b"S" if deg < 0 else b"N") if lat else (b"W" if deg < 0 else b"E")
    return struct.pack("<iifc3x", d, m, s, letter)


def datum(slot, name, ell, a, rf, ref=0, method=0):
    return record(72, [(0, "i", slot), (4, "18s", name), (23, "19s", ell), (44, "h", ref), (46, "h", method),
                       (48, "d", a), (56, "d", 1.0), (64, "d", rf)])


def block(entries):
    out = b""
    for rid, payload in entries:
        out += struct.pack("<iBi", len(payload), 0, rid) + payload + struct.pack("<i", -1)
    return out


def database(blk):
    return (struct.pack("<I", 3) + struct.pack("<II", 7, 5) + b"\1\2\3\4\5" + struct.pack("<II", 33, len(blk)) + blk
            + struct.pack("<II", 8, 0))


def main():
    unit = (153, record(48, [(0, "39s", "metre"), (40, "d", 1.0)]))
    ed50 = (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0))
    wgs = (13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563))
    tm = (17, record(64, [(0, "i", 31)]) [:4] + dms(0, True) + dms(3, False) + bytes(4)
          + struct.pack("<ddd", 0.0, 500000.0, 0.9996))
    proj = (16, record(80, [(0, "i", 1), (8, "d", 1.0), (16, "59s", "UTM zone 31N")]))
    helmert = (206, record(88, [(0, "i", 1), (4, "i", 2), (32, "d", -89.5), (40, "d", -93.8), (48, "d", -123.1),
                                (72, "d", -0.156), (80, "d", 1.2)]))
    rotation = (188, record(40, [(0, "i", 1), (4, "i", 2), (8, "i", 1), (16, "d", 4.2e6), (24, "d", 2e5),
                                 (32, "d", 4.7e6)]))
    epochs = (247, record(40, [(0, "i", 1), (4, "i", 2), (8, "i", 1), (16, "d", 2010.0), (24, "d", 2020.0)]))
    rates = (246, record(88, [(0, "i", 1), (4, "i", 2), (32, "d", 0.01)]))
    chart = (228, record(1192, [(8, "i", -999), (16 + 280, "i", 1000), (16 + 552, "d", 0.5),
                                (592 + 280, "i", 1000)]))
    local = (236, record(176, [(0, "i", 1002), (8, "d", 1.0), (16, "59s", "Site"), (80, "d", 500000.0),
                               (88, "d", 4600000.0), (104, "d", 1000.0), (112, "d", 2000.0), (128, "d", 510000.0),
                               (136, "d", 4610000.0), (152, "d", 1500.0), (160, "d", 2500.0)]))
    harn = (13, datum(1, "NAD83", "GRS 1980", 6378137.0, 298.257222101, 0, 3))

    seeds = {
        "utm_helmert": [unit, ed50, wgs, proj, tm, helmert],
        "epoch_rotation_point": [unit, ed50, wgs, proj, tm, helmert, rotation, rates, epochs],
        "chart_and_local_grid": [unit, ed50, wgs, proj, tm, helmert, chart, local],
        "harn": [unit, harn],
    }
    for name in ("zlt_parser", "zlt_init"):
        (CORPUS / name).mkdir(parents=True, exist_ok=True)
    for name, entries in seeds.items():
        blk = block(entries)
        (CORPUS / "zlt_init" / name).write_bytes(blk)
        (CORPUS / "zlt_parser" / name).write_bytes(database(blk))
    cut = database(block([unit, ed50, wgs]))
    (CORPUS / "zlt_parser" / "block_past_end").write_bytes(cut[:-20])


if __name__ == "__main__":
    main()
