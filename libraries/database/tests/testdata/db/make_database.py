#!/usr/bin/env python3
"""Writes a survey database from the block layout alone, for the database
object's tests and benchmark, and prints a manifest the tests compare with.

usage: make_database.py OUT template|recorded|recorded-split [EVENT_MEGABYTES]
       make_database.py --manifest FILE   (the manifest of any database:
       the first block of each type, retired blocks left out)

Blocks, in the order a save writes them: header list (33), system
definitions (43), history (35), computation settings (34, storage record
last), position filters (32), ADCP settings (41); a recorded database then has
the event blocks 7, 9, 13 and 26 (recorded-split: the ADCP settings between
the events 7 and 9). The manifest has one line per block,
"block <type> <length> <sha256 of data>", and one per header record,
"rec <id> <size> <sha256 of payload>".
"""
import hashlib
import struct
import sys


def pattern(n, seed):
    return bytes((seed + i * 7) & 0xFF for i in range(n))


def header_list(recorded):
    records = [(151, struct.pack("<ii", 700, 18)),  # version 7.00, build 18
               (2, pattern(60, 11)),
               (65, pattern(104, 12)),
               (65, pattern(104, 13)),
               (122, pattern(40, 14))]
    out = bytearray()
    for i, (rec_id, payload) in enumerate(records):
        # offsets into block 7; a template has no events to point into
        link = 16 * i if recorded and i % 2 else -1
        out += struct.pack("<IBi", len(payload), 0, rec_id) + payload + struct.pack("<i", link)
    return bytes(out), records


def system_definitions():
    rec = bytearray(776)
    struct.pack_into("<ih", rec, 0, 776, 2)
    struct.pack_into("<i", rec, 28, 1)         # type
    struct.pack_into("<i", rec, 64, 1001)      # id
    rec[80:80 + 9] = b"Gyro one\0"
    return bytes(rec)


def history():
    entries = bytearray(20 * 564)
    # element n holds action n; element 0 only the used count, third word
    struct.pack_into("<iii", entries, 0, 0, 0, 1)
    at = 564
    struct.pack_into("<iii", entries, at, 1, 1, 0)
    struct.pack_into("<8H", entries, at + 12, 2026, 12, 4, 17, 4, 5, 6, 7)
    entries[at + 304:at + 304 + 8] = b"created\0"
    return bytes(entries)


def events(megabytes):
    # A run of 64-byte records chained forward: link, number, then filler.
    n = max(1, megabytes * 1024 * 1024 // 64)
    rec = bytearray(64)
    out = bytearray()
    for i in range(n):
        link = (i + 1) * 64 if i + 1 < n else -1
        struct.pack_into("<ii", rec, 0, link, i)
        rec[8:64] = pattern(56, i & 0xFF)
        out += rec
    return bytes(out)


def print_manifest(blocks, records):
    for t, data in blocks:
        print("block %d %d %s" % (t, len(data), hashlib.sha256(data).hexdigest()))
    for rec_id, payload in records:
        print("rec %d %d %s" % (rec_id, len(payload), hashlib.sha256(payload).hexdigest()))


def manifest(path):
    with open(path, "rb") as f:
        image = f.read()
    (count,) = struct.unpack_from("<i", image, 0)
    pos, blocks, seen = 4, [], set()
    for _ in range(count):
        t, length = struct.unpack_from("<II", image, pos)
        data = image[pos + 8:pos + 8 + length]
        pos += 8 + length
        if t != 0 and t not in seen:
            seen.add(t)
            blocks.append((t, data))
    records = []
    hdr = dict(blocks).get(33, b"")
    at = 0
    while at < len(hdr):
        size, _flag, rec_id = struct.unpack_from("<IBi", hdr, at)
        records.append((rec_id, hdr[at + 9:at + 9 + size]))
        at += 9 + size + 4
    print_manifest(blocks, records)


def main():
    if sys.argv[1] == "--manifest":
        manifest(sys.argv[2])
        return
    out_path, kind = sys.argv[1], sys.argv[2]
    megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    recorded = kind in ("recorded", "recorded-split")
    hdr, records = header_list(recorded)
    blocks = [(33, hdr), (43, system_definitions()), (35, history()),
              (34, b"\x02" + pattern(200, 21) + pattern(464, 22)),
              (32, pattern(96, 23)), (41, pattern(33, 24))]
    if recorded:
        tail = [(9, pattern(16, 25)), (13, pattern(48, 26)), (26, struct.pack("<i", 3))]
        if kind == "recorded-split":
            # One settings block between event blocks, as a file written by
            # a recorder that added it during the recording.
            blocks = blocks[:-1] + [(7, events(megabytes)), blocks[-1]] + tail
        else:
            blocks += [(7, events(megabytes))] + tail
    with open(out_path, "wb") as f:
        f.write(struct.pack("<i", len(blocks)))
        for t, data in blocks:
            f.write(struct.pack("<II", t, len(data)))
            f.write(data)
    print_manifest(blocks, records)


if __name__ == "__main__":
    main()
