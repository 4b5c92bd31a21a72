#!/usr/bin/env python3
"""Writes the seed corpus of the datum_nodes fuzz entry point: behind its
selector byte (record in the low two bits, datum selector above them), a fixed
node in geographic and in grid form, a DGPS station, a geocentric node and a
geocentric solution with a covariance, and one fixed node cut short.

Run from any folder: python3 libraries/geodesy/datum/tools/make_datum_node_fuzz_seeds.py
"""
import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "corpus" / "datum_nodes"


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


def station():
    r = bytearray(112)
    struct.pack_into("<ii", r, 0, 3, 6)
    r[8:14] = b"Shore\0"
    struct.pack_into("<i", r, 20, 2)
    r[24:40] = dms(42, 0, 0.0, "N")
    r[40:56] = dms(3, 0, 0.0, "E")
    struct.pack_into("<d", r, 56, 45.0)
    return bytes(r)


def geocentric_node():
    r = bytearray(128)
    struct.pack_into("<iii", r, 0, 20004, 4, 0)
    r[12:16] = b"Buoy"
    r[73], r[74], r[75] = 1, 25, 2
    struct.pack_into("<iii", r, 76, 2, -2, 0)
    struct.pack_into("<ddd", r, 88, 4746345.0, 248735.0, 4245025.0)
    return bytes(r)


def solution():
    r = bytearray(168)
    struct.pack_into("<iIIIiI", r, 0, 1, 0, 3, 7, 4, 0)
    struct.pack_into("<ddd", r, 24, 4746345.0, 248735.0, 4245025.0)
    # Packed 4 x 4: variances 1, 4, 9, 16 and one X-Y covariance.
    struct.pack_into("<10d", r, 56, 1.0, 0.5, 4.0, 0.0, 0.0, 9.0, 0.0, 0.0, 0.0, 16.0)
    struct.pack_into("<fff", r, 152, 90.0, 1.5, -0.5)
    return bytes(r)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    seeds = {
        "fixed_node_geographic": b"\0" + fixed_node(0),
        "fixed_node_grid_wgs84": bytes([0 | 3 << 2]) + fixed_node(1),
        "fixed_node_cut": b"\0" + fixed_node(0)[:630],
        "station": b"\1" + station(),
        "geocentric_node_gnss": bytes([2 | 2 << 2]) + geocentric_node(),
        "solution": b"\3" + solution(),
    }
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


main()
