#!/usr/bin/env python3
"""Writes the seed files of the history-file reader's fuzz corpus: a file with
every definitions section and events of each session group, the same cut
inside a record, and a file whose events start at an offset in its header."""
import os
import struct
import sys

NONE = 0xFFFFFFFFFFFFFFFF


def record(link, fix, group, number, text, settings=0, session=0):
    time = struct.pack("<8H", 2026, 12, 4, 17, 10, 30, 0, 250)
    body = struct.pack("<Q", link) + time + struct.pack("<6i", fix, group, group, number, settings, session)
    return body + text.encode().ljust(260, b"\0") + struct.pack("<i", 0)


def definitions():
    out = b""
    for kind, size in ((5, 384), (43, 776), (40, 240), (38, 128)):
        out += struct.pack("<II", kind, size) + bytes([kind]) * size
    out += bytes([6]) + struct.pack("<I", 1) + b"\x55" * 176 + struct.pack("<I", 1) + b"\x66" * 80
    return out + struct.pack("<II", 35, 0)


def history(events, first=NONE):
    head = struct.pack("<III", 6, 35, 312) + record(first, 0, 0, len(events), "t.db", 0, len(events))
    body = head + definitions()
    for number, (code, group) in enumerate(events, 1):
        body += record(NONE, number, group, number, "line - 0001.db") + struct.pack("<II", code, 0)
    return body


def main(folder):
    os.makedirs(folder, exist_ok=True)
    events = [(102, 101), (103, 101), (109, 107), (111, 111), (112, 112), (201, 200), (100, 100)]
    whole = history(events)
    seeds = {
        "events.his": whole,
        "cut.his": whole[: len(whole) - 200],
        "first-offset.his": history(events[:2], first=324 + len(definitions())),
        "header-only.his": whole[:324],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "history_file"))
