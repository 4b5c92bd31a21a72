#!/usr/bin/env python3
"""Writes the committed fuzz corpus of the display-window channel record from
its layout (run from this folder)."""
import os
import struct


def record(magic=0x4E574452, version=1, seq=0, title=b"Nav", head=0):
    r = struct.pack("<IIIiii4i", magic, version, seq, 1234, 1, 1, 10, 20, 300, 400)
    r += title[:256].ljust(256, b"\0")
    r += struct.pack("<II", 0, head)
    r += b"\0" * (8 * 24)
    assert len(r) == 496
    return r


records = {
    "valid.bin": record(),
    "odd_sequence.bin": record(seq=7),
    "unterminated_title.bin": record(title=b"X" * 256),
    "wrong_magic.bin": record(magic=0),
    "large_head.bin": record(head=0xFFFFFFFF),
    "short.bin": record()[:40],
}

for name, content in records.items():
    os.makedirs("corpus/window_record", exist_ok=True)
    with open(os.path.join("corpus/window_record", name), "wb") as f:
        f.write(content)
