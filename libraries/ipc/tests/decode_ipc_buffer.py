#!/usr/bin/env python3
"""Decodes a named shared-memory buffer from its mapping files, independently
of the C++ code: the management mapping (current size and generation), the
24-byte header, the 56-byte block descriptors and the records in use.

usage: decode_ipc_buffer.py <path of the NAME_MNGT mapping file>
The data mapping of generation g lies beside it as NAME_g.
"""
import mmap
import struct
import sys

HEADER = struct.Struct("<IIiId")
INFO = struct.Struct("<IIIIiIdIIIIII")
assert HEADER.size == 24 and INFO.size == 56


def main(mngt_path):
    with open(mngt_path, "rb") as f:
        size, generation = struct.unpack("<II", f.read(8))
    data_path = mngt_path[: -len("_MNGT")] + "_%d" % generation
    with open(data_path, "r+b") as f:
        view = mmap.mmap(f.fileno(), 0)
    if len(view) < size or size < HEADER.size:
        raise SystemExit("mapping shorter than the management size")
    count, changes, mjd, _, seconds = HEADER.unpack_from(view, 0)
    print("size %d generation %d" % (size, generation))
    print("blocks %d changes %d time %d %.3f" % (count, changes, mjd, seconds))
    area = HEADER.size + INFO.size * count
    for i in range(count):
        (btype, bsize, writes, _, bmjd, _, bsec, used, nxt, recsize, flags, offset, _) = INFO.unpack_from(
            view, HEADER.size + INFO.size * i)
        print("block %d type %d size %d writes %d time %d %.3f used %d next %d record %d flags %d offset %d" % (
            i, btype, bsize, writes, bmjd, bsec, used, nxt, recsize, flags, offset))
        if area + offset + bsize > size:
            raise SystemExit("block %d outside the mapping" % i)
        capacity = bsize // recsize if recsize else 0
        for r in range(min(used, capacity)):
            start = area + offset + r * recsize
            print("record %d %d %s" % (i, r, view[start:start + recsize].hex()))


if __name__ == "__main__":
    main(sys.argv[1])
