#!/usr/bin/python3
"""Writes the golden result streams of testdata/ with python's struct module,
independently of the C++ writer, from the fixture that results_fixture.h builds:
anchor_results.bin (a full anchor-handling set), anchor_results_empty.bin (a set
in its reset state), pipe_results.bin (a pipe-handling set, version 5), and
anchor_ring.txt (the sample anchor ring: anchor ends and catenary lengths)."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "testdata")


def u8(v): return struct.pack("<B", v)
def i32(v): return struct.pack("<i", v)
def u32(v): return struct.pack("<I", v)
def f64(v): return struct.pack("<d", v)
def text(s): b = s.encode("utf-8"); return u32(len(b)) + b
def time(day, seconds): return i32(1) + i32(day) + f64(seconds)


def position_raw(k):
    if k is None:  # reset state
        return struct.pack("<ii3d7d2d4xid", 0, 0, 0, 0, 0, *([0.0] * 7), 1.0, 1.0, 0, -1.0)
    return struct.pack("<ii3d7d2d4xid", k, -k, 1000.5 + k, 2000.25 - k, -3.5 * k,
                       *[i * 0.5 + k for i in range(7)], 1.0, 0.75, 60000 + k, 3600.5 * k)


def position(k): return u8(1) + position_raw(k)


def status():
    return u8(1) + i32(2) + i32(100000) + text("wire") + text("d\u00e9tail") + f64(0.25) + time(60123, 45.5) + i32(3)


def point(i):
    flags = 1 | (2 if i >= 3 else 0)
    return struct.pack("<4fB7xdi4x", i * 1.5, -i, -i * 0.25, max(0, 3 - i), flags, i * 0.1, i)


def catenary(cid, n):
    return u8(1) + i32(cid) + status() + u32(n) + b"".join(point(i) for i in range(n))


def anchor():
    return (u8(1) + i32(7) + text("A7") + i32(3) + i32(1) + position(1) + position(2) + f64(123.25) +
            time(60123, 10.0) + catenary(7, 5) + i32(9) + text("") + position(3) + catenary(8, 0) + text("third"))


def tug():
    return (u8(1) + i32(11) + i32(7) + position(4) + f64(1.5) + catenary(11, 2) + f64(-2.5) + catenary(12, 3) +
            text("tug"))


def results():
    return (u8(1) + u32(0xDEADBEEF) + time(60123, 0.125) + u32(1) + position(5) + u32(1) + anchor() + u32(1) + tug() +
            f64(9.5) + f64(-0.5))


def empty_results():
    return u8(1) + u32(0) + time(0, -1.0) + u32(1) + position(None) + u32(0) + u32(0) + f64(0) + f64(0)


def pipe_position(k):
    return u8(1) + position_raw(k + 5) + f64(k) + f64(-k)


def touchdown():
    b = bytearray(320)
    struct.pack_into("<10i", b, 0, 2, -1, 0, -1, 0, -1, 0, -1, 0, 0)
    struct.pack_into("<7d", b, 40, 33.7, 18.5, 12.343, 8.0, 3.0, 15.0, 0.0)
    struct.pack_into("<6d", b, 160, 0.0, 87.6, 100.0, 7.0, 120.0, 0.0)
    struct.pack_into("<d", b, 216, 12.5)
    struct.pack_into("<i", b, 312, 6)
    return bytes(b)


def pipe(version=5):
    head = (u8(version) + u32(42) + time(60124, 1.0) + b"".join(pipe_position(k) for k in range(1, 5)) + text("pipe") +
            f64(1) + f64(2) + f64(3) + f64(4) + catenary(99, 4))
    if version < 5:
        return head
    return (head + bytes(range(128)) + b"".join(pipe_position(k) for k in range(5, 8)) + touchdown() +
            b"".join(f64(i * 0.5) for i in range(17)))


def f32(v): return struct.unpack("<f", struct.pack("<f", v))[0]


def ring(cx, cy, cz, radius, n):
    lines = []
    for i in range(n):
        b = math.radians(i * 360.0 / n)
        ex, ey = cx + radius * math.sin(b), cy + radius * math.cos(b)
        pts = [(f32((ex - cx) * j / 99), f32((ey - cy) * j / 99), f32(0.0)) for j in range(100)]
        length = sum(math.dist(pts[j - 1], pts[j]) for j in range(1, 100))
        end = pts[-1]
        lines.append(f"{i} {cx + end[0]!r} {cy + end[1]!r} {cz + end[2]!r} {length!r}")
    return "\n".join(lines) + "\n"


os.makedirs(OUT, exist_ok=True)
for name, data in [("anchor_results.bin", results()), ("anchor_results_empty.bin", empty_results()),
                   ("pipe_results.bin", pipe()), ("pipe_results_v4.bin", pipe(4))]:
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
with open(os.path.join(OUT, "anchor_ring.txt"), "w") as f:
    f.write(ring(500000.0, 6000000.0, -12.0, 250.0, 8))
