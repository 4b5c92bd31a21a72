#!/usr/bin/env python3
"""Writes the seed corpus of the record_positions fuzz entry point: one valid
record of each layout behind its selector byte, and one short record.

Run from any folder: python3 libraries/geodesy/transform/tools/make_record_position_fuzz_seeds.py
"""
import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "corpus" / "record_positions"


def dms(deg, minutes, seconds, hemi):
    return struct.pack("<iifc3x", deg, minutes, seconds, hemi.encode())


def fixed_node(kind):
    r = bytearray(688)
    struct.pack_into("<i", r, 0, 4)
    r[4:11] = b"Pillar\0"
    r[24] = kind
    r[608:624] = dms(42, 30, 0.0, "N")
    r[624:640] = dms(2, 15, 0.0, "E")
    struct.pack_into("<ddd", r, 640, 4705649.6, 438372.4, 10.0)
    r[680] = 25
    return bytes(r)


def station(ellipsoid_number=2):
    r = bytearray(112)
    struct.pack_into("<ii", r, 0, 3, 6)
    r[8:14] = b"Shore\0"
    struct.pack_into("<i", r, 20, ellipsoid_number)
    r[24:40] = dms(42, 0, 0.0, "N")
    r[40:56] = dms(3, 0, 0.0, "E")
    struct.pack_into("<d", r, 56, 45.0)
    return bytes(r)


def node_def():
    r = bytearray(128)
    struct.pack_into("<iii", r, 0, 20004, 4, 0)
    r[12:16] = b"Buoy"
    r[73], r[74], r[75] = 1, 25, 1
    struct.pack_into("<iii", r, 76, 2, -2, 0)
    struct.pack_into("<ddd", r, 88, 500000.0, 4650000.0, 3.0)
    return bytes(r)


def short_node():
    r = bytearray(72)
    struct.pack_into("<iii", r, 0, 10003, 3, 9)
    r[12:16] = b"Buoy"
    r[34], r[35] = 25, 0
    struct.pack_into("<iii", r, 36, 0, 0, -1)
    struct.pack_into("<ddd", r, 48, 42.0, 3.0, 1.0)
    return bytes(r)


def position_pair():
    h = bytearray(48)
    struct.pack_into("<i", h, 12, 5)
    struct.pack_into("<I", h, 24, 25)
    struct.pack_into("<i", h, 32, -2)
    v = bytearray(232)
    struct.pack_into("<iId", v, 32, 1, 0, 42.0)
    struct.pack_into("<iId", v, 48, 1, 0, 3.0)
    struct.pack_into("<d", v, 72, 50.0)
    return bytes(h + v)


def grid_position():
    r = bytearray(176)
    struct.pack_into("<i", r, 0, 1)
    struct.pack_into("<ddddd", r, 32, 42.0, 3.0, 1.0, 500100.0, 4649967.9)
    return bytes(r)


def cartesian_position():
    r = bytearray(168)
    struct.pack_into("<iIIIiI", r, 0, 1, 0, 3, 7, 3, 0)
    struct.pack_into("<ddd", r, 24, 4746345.0, 248735.0, 4245025.0)
    return bytes(r)


def node_result():
    r = bytearray(496)
    struct.pack_into("<IH", r, 0, 496, 258)
    struct.pack_into("<ii", r, 8, 3, 0)
    struct.pack_into("<dddd", r, 160, 42.0, 3.0, 500100.0, 4649967.9)
    struct.pack_into("<d", r, 312, 10.0)
    return bytes(r)


def variable_node():
    r = bytearray(56)
    struct.pack_into("<ii", r, 0, 1, 2)
    r[8:12] = b"Aft\0"
    struct.pack_into("<iffffff", r, 28, 1, 10.0, 90.0, -2.0, 0.1, 0.5, 0.2)
    return bytes(r)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    seeds = {
        "fixed_node_geographic": b"\0" + fixed_node(0),
        "fixed_node_grid": b"\0" + fixed_node(1),
        "station": b"\1" + station(),
        # The lowest ellipsoid number: its datum slot must not overflow.
        "station_lowest_ellipsoid_number": b"\1" + station(-2**31),
        "builders_station_lowest_ellipsoid_number": b"\x08" + station(-2**31),
        "node_def": b"\2" + node_def(),
        "short_node": b"\3" + short_node(),
        "position_pair": b"\4" + position_pair(),
        "grid_position": b"\5" + grid_position(),
        "cartesian_position": b"\6" + cartesian_position(),
        "node_result": b"\7" + node_result(),
        "builders_variable_node": b"\x08" + variable_node(),
        "builders_fixed_node_cut": b"\x08" + fixed_node(0)[:630],
    }
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


main()
