#!/usr/bin/env python3
"""Writes history files with settings events, byte by byte from the stored
layout (a reference independent of the program's writer), into a folder:
the seed corpus of the history-report fuzz entry point.

    make_history_samples.py <folder>
"""
import os
import struct
import sys

NONE = 0xFFFFFFFFFFFFFFFF


def record(link, time, fix, type_, code, number, settings, session, text):
    body = struct.pack("<Q8HiiiiII", link, *time, fix, type_, code, number, settings, session)
    return body + text.encode("latin-1").ljust(260, b"\0")[:260] + b"\0\0\0\0"


def filter_block(records):
    data = b"".join(struct.pack("<iiii", 7, 7, 1, 1) + struct.pack("<ddddd", age, 0.5, 1.0, 2.0, 3.0)
                    + struct.pack("<ii", 2, 0) + struct.pack("<d", 0.25) for age in records)
    return struct.pack("<II", 19, len(data)) + data


def history(events):
    """events: (kind, code, payload) with kind 'session' or 'settings'."""
    time = (2026, 12, 5, 18, 9, 30, 15, 250)
    out = bytearray()
    header_at = len(out)
    out += b"\0" * 324
    out += struct.pack("<II", 35, 0)  # the closing tag of an empty definitions section
    last = {}
    total = settings = session = 0
    for kind, code, payload, old in events:
        group = code if kind == "settings" else {102: 101, 103: 101, 104: 101, 105: 101, 111: 111}[code]
        if kind == "settings" and group not in last:
            last[group] = len(out)
            out += record(NONE, time, 100, group, 0, 0, 1, 0, "Template.db") + old
        at = len(out)
        if group in last:
            struct.pack_into("<I", out, last[group], at)
        last[group] = at
        total += 1
        if kind == "settings":
            settings += 1
            out += record(NONE, time, 101 + total, group, group, total, 1, 0, "Line1.db") + payload
        else:
            session += 1
            out += record(NONE, time, 101 + total, group, group, total, 0, 0, "Line1.db")
            out += struct.pack("<II", code, 0)
    struct.pack_into("<III", out, header_at, 1, 35, 312)
    out[12:324] = record(NONE, time, 100, 0, 0, total, settings, session, "Template.db")
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    samples = {
        "settings.his": history([("session", 102, b"", b""), ("settings", 4, filter_block([2.0]), filter_block([1.0])),
                                 ("settings", 4, filter_block([3.0, 4.0]), b""), ("session", 105, b"", b"")]),
        "empty-list.his": history([("settings", 4, filter_block([]), filter_block([1.0]))]),
    }
    for name, data in samples.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
