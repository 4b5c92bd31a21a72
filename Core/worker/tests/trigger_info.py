#!/usr/bin/env python3
"""Decodes the worker's "Trigger_Info" buffer and prints the layout of any
other buffer, read straight from the shared-memory mapping files with mmap and
struct (no code of the controller).

usage: trigger_info.py trigger PATH_OF_TRIGGER_INFO_MNGT
       trigger_info.py layout PATH_OF_MNGT
The data mapping of generation g lies beside the management mapping as NAME_g.

"trigger" prints:
  trigger <time>          block 1: the last trigger time (UTC)
  epoch <time>            block 2: the current epoch
  blocks 3/4 type=<t3>/<t4> capacity=<n>
  due <id> <time>         one line per due computation (blocks 3 and 4)
with <time> as YYYY-MM-DDTHH:MM:SS.mmm, or "none" for the all-zero time.
"""
import mmap
import struct
import sys

HEADER = struct.Struct("<IIiId")       # block count, changes, mjd, reserved, seconds
INFO = struct.Struct("<IIIIiIdIIIIII")  # one block descriptor
SYSTEMTIME = struct.Struct("<8H")       # year, month, weekday, day, hour, minute, second, ms
assert HEADER.size == 24 and INFO.size == 56 and SYSTEMTIME.size == 16


def blocks(mngt_path):
    with open(mngt_path, "rb") as f:
        size, generation = struct.unpack("<II", f.read(8))
    data_path = mngt_path[: -len("_MNGT")] + "_%d" % generation
    with open(data_path, "rb") as f:
        view = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    count = HEADER.unpack_from(view, 0)[0]
    base = HEADER.size + INFO.size * count
    if base > min(size, len(view)):
        raise SystemExit("%s: descriptors outside the mapping" % mngt_path)
    out = []
    for i in range(count):
        (btype, bsize, _, _, _, _, _, used, _, recsize, _, offset, _) = INFO.unpack_from(view, HEADER.size + INFO.size * i)
        if base + offset + bsize > min(size, len(view)):
            raise SystemExit("%s: block %d outside the mapping" % (mngt_path, i + 1))
        out.append((btype, recsize, bsize, used, bytes(view[base + offset: base + offset + bsize])))
    return out


def time_text(raw):
    y, mo, _, d, h, mi, s, ms = SYSTEMTIME.unpack(raw)
    if y == 0 and mo == 0 and d == 0:
        return "none"
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03d" % (y, mo, d, h, mi, s, ms)


def trigger(path):
    b = blocks(path)
    if len(b) != 4:
        raise SystemExit("Trigger_Info: %d blocks, 4 expected" % len(b))
    print("trigger " + time_text(b[0][4][:16]))
    print("epoch " + time_text(b[1][4][:16]))
    (t3, r3, s3, used3, d3), (t4, r4, s4, used4, d4) = b[2], b[3]
    if r3 != 4 or r4 != 16 or s3 // 4 != s4 // 16 or used3 != used4 or used3 > s3 // 4:
        raise SystemExit("Trigger_Info: blocks 3/4 disagree")
    print("blocks 3/4 type=%d/%d capacity=%d" % (t3, t4, s3 // 4))
    for i in range(used3):
        (cid,) = struct.unpack_from("<i", d3, 4 * i)
        print("due %d %s" % (cid, time_text(d4[16 * i: 16 * i + 16])))


def layout(path):
    for i, (btype, recsize, bsize, used, _) in enumerate(blocks(path)):
        capacity = bsize // recsize if recsize else 0
        print("%d type=%d record=%d capacity=%d used=%d" % (i + 1, btype, recsize, capacity, used))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("trigger", "layout"):
        raise SystemExit(__doc__)
    (trigger if sys.argv[1] == "trigger" else layout)(sys.argv[2])
