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
import struct
import sys

from shared_buffer import layout_lines, read_blocks

SYSTEMTIME = struct.Struct("<8H")       # year, month, weekday, day, hour, minute, second, ms
assert SYSTEMTIME.size == 16


def time_text(raw):
    y, mo, _, d, h, mi, s, ms = SYSTEMTIME.unpack(raw)
    if y == 0 and mo == 0 and d == 0:
        return "none"
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03d" % (y, mo, d, h, mi, s, ms)


def trigger(path):
    b = [(x.type, x.record, x.size, x.used, x.data) for x in read_blocks(path)]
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
    for line in layout_lines(path):
        print(line)

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("trigger", "layout"):
        raise SystemExit(__doc__)
    (trigger if sys.argv[1] == "trigger" else layout)(sys.argv[2])
