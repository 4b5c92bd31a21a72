#!/usr/bin/env python3
"""Independent writer of the archive forms of the anchor-handling settings.

Writes, with struct alone, the framework archive of the catenary settings (any
schema), the anchor-handling setup and the barge track, filled with the sample
values the tests expect, and prints it as hex.

usage: anchor_archive_reference.py catenary SCHEMA | anchors | bargetrack
"""
import struct
import sys


def mfc_string(text):
    data = text.encode("cp1252")
    if len(data) < 255:
        return struct.pack("<B", len(data)) + data
    if len(data) < 0xFFFE:
        return b"\xff" + struct.pack("<H", len(data)) + data
    return b"\xff\xff\xff" + struct.pack("<I", len(data)) + data


def mfc_count(n):
    return struct.pack("<H", n) if n < 0xFFFF else b"\xff\xff" + struct.pack("<I", n)


def touchdown_block():
    # Defaults, then the sample's changes; the unlabelled bytes carry a pattern.
    b = bytearray(320)
    struct.pack_into("<10i", b, 0, 3, 2, 5, -1, 0, -1, 0, -1, 0, 0)
    struct.pack_into("<7d", b, 40, 40.5, 18.5, 12.343, 8.0, 3.0, 15.0, 0.0)
    struct.pack_into("<6d", b, 168, 87.6, 100.0, 7.0, 120.0, 0.0, 0.0)
    b[120:136] = bytes([0xAB] * 16)
    struct.pack_into("<i", b, 312, 7)
    return bytes(b)


def storage_block():
    name = b"track.ylmline"
    return struct.pack("<i", 1) + name + bytes(260 - len(name)) + bytes(range(1, 9))


def catenary(schema):
    out = struct.pack("<iii", schema, 0, 2)
    out += struct.pack("<3d", 512345.25, 6123456.5, -45.75)
    out += mfc_string("D:\\Jobs\\rig.yml")
    out += struct.pack("<iidi", 3, 4, 12.5, 600)
    if schema <= 2:
        out += struct.pack("<i", 77)  # read and discarded
    if schema >= 2:
        out += struct.pack("<iiiidd", 1, 11, 12, 0, 1.25, 45.0)
        out += struct.pack("<iiiidd", 1, 0, 1, 0, 2.5, 1.5)
    if schema == 7:
        out += touchdown_block() + storage_block() + struct.pack("<I", 1)
    return out


def vessel(obj, comp, node, name):
    raw = name.encode()
    return struct.pack("<4i", obj, comp, node, 0) + raw + bytes(24 - len(raw))


def anchors():
    out = struct.pack("<i", 4) + mfc_string("D:\\Jobs\\Anchors.pro")
    out += struct.pack("<5i", 0, 1, 1, 1, 7)
    out += struct.pack("<2d", 25.0, 50.0)
    out += struct.pack("<4i", 3, 5, 12, 1)
    out += mfc_string("/data/history.txt")
    out += struct.pack("<i", 1)
    out += struct.pack("<3i", 10, 20, 30)
    out += catenary(7)
    out += mfc_count(2) + vessel(10, 20, 31, "W1") + vessel(10, 20, 32, "W2")
    out += mfc_count(1) + vessel(40, 41, 42, "Tug A")
    return out


def bargetrack():
    return struct.pack("<5i", 1, 0, 3, 4, 5) + catenary(7)


def main(argv):
    if len(argv) == 3 and argv[1] == "catenary":
        data = catenary(int(argv[2]))
    elif len(argv) == 2 and argv[1] == "anchors":
        data = anchors()
    elif len(argv) == 2 and argv[1] == "bargetrack":
        data = bargetrack()
    else:
        sys.stderr.write(__doc__)
        return 2
    print(data.hex())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
