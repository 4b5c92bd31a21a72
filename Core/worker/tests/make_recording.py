#!/usr/bin/env python3
"""Turns a survey database template into a recorded database for replay tests.

Written from the file layout alone, apart from the program that reads it:
  file        int32 block count, then the blocks
  block       uint32 type, uint32 data length, the data
  block 33    the header list: records of uint32 payload size, uint8 flag,
              int32 record id, the payload, int32 link (offset of the
              record's first event in block 7, -1 for none)
  block 7     the recorded events; a chain's records each start with the
              int32 link to the next one (-1 ends it)
  heartbeat   record id 149 (payload 4 bytes); events of 24 bytes: link,
              4 spare bytes, int32 modified Julian day, 4 spare bytes,
              double seconds of the day

usage: make_recording.py TEMPLATE OUT --epochs N --step-ms MS
                         [--day MJD] [--seconds S]
The heartbeats run from the start time in steps of MS milliseconds.
"""
import argparse
import struct
import sys

HEADER_BLOCK = 33
EVENT_BLOCK = 7
HEARTBEAT_RECORD = 149
HEARTBEAT_PAYLOAD = 4
HEARTBEAT_EVENT = 24


def read_blocks(image):
    (count,) = struct.unpack_from("<i", image, 0)
    at = 4
    blocks = []
    for _ in range(count):
        btype, length = struct.unpack_from("<II", image, at)
        at += 8
        blocks.append([btype, bytearray(image[at:at + length])])
        at += length
    return blocks


def heartbeat_events(epochs, step_ms, day, seconds, start):
    events = bytearray()
    for i in range(epochs):
        link = start + (i + 1) * HEARTBEAT_EVENT if i + 1 < epochs else -1
        t = seconds + i * step_ms / 1000.0
        events += struct.pack("<iiiid", link, 0, day + int(t // 86400), 0, t % 86400)
    return events


def main():
    p = argparse.ArgumentParser()
    p.add_argument("template")
    p.add_argument("out")
    p.add_argument("--epochs", type=int, required=True)
    p.add_argument("--step-ms", type=int, required=True)
    p.add_argument("--day", type=int, default=61000)
    p.add_argument("--seconds", type=float, default=36000.0)
    a = p.parse_args()

    with open(a.template, "rb") as f:
        blocks = read_blocks(f.read())
    if any(b[0] == EVENT_BLOCK for b in blocks):
        sys.exit("the template already holds recorded events")
    header = next((b for b in blocks if b[0] == HEADER_BLOCK), None)
    if header is None:
        sys.exit("the template has no header list")

    start = 8  # no chain starts at offset 0
    events = bytearray(b"\xee" * start) + heartbeat_events(a.epochs, a.step_ms, a.day, a.seconds, start)
    header[1] += struct.pack("<IBi", HEARTBEAT_PAYLOAD, 0, HEARTBEAT_RECORD)
    header[1] += bytes(HEARTBEAT_PAYLOAD) + struct.pack("<i", start)
    blocks.append([EVENT_BLOCK, events])

    out = bytearray(struct.pack("<i", len(blocks)))
    for btype, data in blocks:
        out += struct.pack("<II", btype, len(data)) + data
    with open(a.out, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
