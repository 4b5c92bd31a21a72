#!/usr/bin/env python3
"""Writes seeds of the tide_results entry point: a selector byte (0 strategy
results, 1 source results) and a results container as the tide computation
publishes it (little-endian fields, container version 1, result version 2)."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "tide_results")


def time(day, seconds):
    return struct.pack("<id", day, seconds)


def strategy(k1, k2, value):
    return (struct.pack("<i", 2) + time(60000, 3600.5) + struct.pack("<IIii", k1, k2, 0, 1) +
            struct.pack("<ddd", value, value / 2, 0.1) + struct.pack("<ii", -1, -1) +
            struct.pack("<dddd", 0.0, 1.0, 2.0, 3.0) + time(0, -1.0) + struct.pack("<II", 7, 8))


def source(sid, value, status):
    return (struct.pack("<i", 2) + time(60000, 3600.5) + time(0, -1.0) + struct.pack("<Idd", sid, value + 0.5, value) +
            struct.pack("<ffI", 0.05, 0.9, status))


os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "strategies"), "wb") as f:
    f.write(b"\0" + struct.pack("<iI", 1, 2) + strategy(1, 2, 1.25) + strategy(3, 4, -0.5))
with open(os.path.join(OUT, "sources"), "wb") as f:
    f.write(b"\1" + struct.pack("<iI", 1, 2) + source(11, 1.5, 1) + source(12, 0.75, 2))
with open(os.path.join(OUT, "empty_sources"), "wb") as f:
    f.write(b"\1" + struct.pack("<iI", 1, 0))
