#!/usr/bin/env python3
"""Independent reader of stored ping bodies (record version 7), for tests.

Reads the bytes as they lie, from the stored layout alone, and prints what a
reader of the ping answers for each: times, identifiers, the two reference
positions and, per footprint, its beam id, status words, position, quality
and intensity. Shares no code with the library; single precision is emulated
by rounding through struct's 'f' format after every operation.

    ping_view_ref.py < BODIES      one body in hex per line; a JSON list on stdout
"""
import json
import struct
import sys

MM, CM, DM, M, VO = 0x10000000, 0, 0x00800000, 0x01000000, 0x01800000
PACKING = 0x11800000
FACTOR = {MM: 0.001, CM: 0.01, DM: 0.1, M: 1.0}


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def offsets(a, b, c, bits):
    """A footprint's three stored integers as metres, by its packing bits."""
    if bits == VO:
        return [a * 0.01, 0.0, (c + b * 32767) * 0.01]
    f = FACTOR.get(bits)
    if f is None:
        return [0.0, 0.0, 0.0]
    return [a * f, b * f, c * f]


def read_body(b):
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from("<" + fmt, b, at)
        at += struct.calcsize("<" + fmt)
        return values

    (version,) = take("B")
    if version != 7:
        raise ValueError("only version 7 bodies")
    (time,) = take("d")
    raw_reference = list(take("3d"))
    reference = list(take("3d"))
    take("3i")  # reference shift
    take("h")  # tide
    (status,) = take("I")
    ping_id, ping_number = take("II")
    take("HH")  # sound and auxiliary velocity
    take("ff")  # transducer depth, vertical offset
    (offset_count,) = take("i")
    beam_offsets = [take("hhhHH")[:3] for _ in range(offset_count)]

    # The footprint-info container: a version byte, then four nested levels of
    # (key, count) and lists of (number, flag) at the deepest.
    take("B")

    def level(depth):
        (n,) = take("i")
        for _ in range(n):
            if depth == 4:
                take("HB")
            else:
                take("i")
                level(depth + 1)

    level(0)
    take("IHHhhHH")  # scaled uncertainty inputs
    (count,) = take("i")
    beams = [take("HhhhII") for _ in range(count)]
    (has_quality,) = take("B")
    quality = list(take("%dB" % count)) if has_quality else [0] * count
    (has_intensity,) = take("B")
    if has_intensity:
        smallest, scale = take("ff")
        words = take("%dH" % count)
        step = 0.0 if scale == 0 else f32(1.0 / scale)
        intensity = [f32(f32(w * step) + smallest) for w in words]
    else:
        intensity = [0.0] * count

    footprints = []
    for i, (beam_id, a, bb, c, st, st_ex) in enumerate(beams):
        p = list(reference)
        if i < offset_count:
            p = [p[k] + beam_offsets[i][k] * 0.01 for k in range(3)]
        o = offsets(a, bb, c, st & PACKING)
        footprints.append({
            "beam_id": beam_id,
            "status": [st, st_ex],
            "position": [p[k] + o[k] for k in range(3)],
            "quality": quality[i],
            "intensity": intensity[i],
        })
    return {
        "time": time, "ping_id": ping_id, "ping_number": ping_number, "status": status,
        "raw_position": raw_reference, "position": reference, "footprints": footprints,
    }


def main():
    out = [read_body(bytes.fromhex(line.strip())) for line in sys.stdin if line.strip()]
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
