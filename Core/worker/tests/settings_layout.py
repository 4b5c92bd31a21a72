#!/usr/bin/env python3
"""Prints the block layout of modules' settings buffers, read straight from
their shared-memory mapping files with mmap and struct (no code of the
controller): for every block its number (from 1), type, record size, capacity
in records and records in use.

usage: settings_layout.py ROLE=PATH_OF_NAME_MNGT [...]
The data mapping of generation g lies beside the management mapping as NAME_g.
"""
import mmap
import struct
import sys

HEADER = struct.Struct("<IIiId")       # block count, changes, mjd, reserved, seconds
INFO = struct.Struct("<IIIIiIdIIIIII")  # one block descriptor
assert HEADER.size == 24 and INFO.size == 56


def layout(mngt_path):
    with open(mngt_path, "rb") as f:
        size, generation = struct.unpack("<II", f.read(8))
    data_path = mngt_path[: -len("_MNGT")] + "_%d" % generation
    with open(data_path, "rb") as f:
        view = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    count = HEADER.unpack_from(view, 0)[0]
    if HEADER.size + INFO.size * count > min(size, len(view)):
        raise SystemExit("%s: descriptors outside the mapping" % mngt_path)
    lines = []
    for i in range(count):
        (btype, bsize, _, _, _, _, _, used, _, recsize, _, offset, _) = INFO.unpack_from(
            view, HEADER.size + INFO.size * i)
        if HEADER.size + INFO.size * count + offset + bsize > size:
            raise SystemExit("%s: block %d outside the mapping" % (mngt_path, i + 1))
        capacity = bsize // recsize if recsize else 0
        lines.append("  %d type=%d record=%d capacity=%d used=%d" % (i + 1, btype, recsize, capacity, used))
    return lines


def main(args):
    for arg in args:
        role, _, path = arg.partition("=")
        print(role)
        for line in layout(path):
            print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
