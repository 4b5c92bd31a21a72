#!/usr/bin/env python3
"""Seed corpus of the full error model's entry point (fuzz/corpus/errmod_full).

One file per case: int32 device type, 36 double parameters, 13 float state
values, then 48-byte soundings (beam number at byte 2, depth, range,
detection word). The parameter and state records are those of the unit
tests; the cases cover a plain and a phase-model device, phase detection
with samples, a beam number past the table, more soundings than beams and an
unknown device type.

    make_errmod_fuzz_seeds.py DIR
"""
import os
import struct
import sys


def parameters():
    p = [0.01 * (i + 1) + 0.003 * (i % 7) for i in range(36)]
    p[2], p[3], p[4], p[21] = 1.5, -2.0, 4.25, 0.5
    return p


def state(roll, pitch):
    s = [0.0] * 13
    s[6], s[7], s[9], s[10], s[11], s[12] = roll, pitch, 0.25, 1487.5, 1500.0, 3.5
    return s


def sounding(beam, depth, rng, detection=0):
    return (bytes(2) + struct.pack("<B", beam) + bytes(21) + struct.pack("<4f", depth, rng, -1.0, -1.0) +
            struct.pack("<I", detection) + bytes(4))


def record(device, roll, pitch, beams):
    out = struct.pack("<i", device) + struct.pack("<36d", *parameters()) + struct.pack("<13f", *state(roll, pitch))
    for b in beams:
        out += sounding(*b)
    return out


CASES = {
    "plain_device": record(1, 2.5, -1.25, [(0, 20.0, 25.0), (67, 40.0, 42.0), (134, 30.0, 60.0)]),
    "phase_samples": record(2, 1.0, 2.0, [(5, 10.0, 12.0, 1 | (9 << 1)), (30, 11.0, 13.0, 1 | (4 << 1))]),
    "phase_model": record(5, -2.0, 3.0, [(10, 15.0, 18.0), (127, 15.0, 15.5, 1 | (2 << 1))]),
    "beam_past_table": record(1, 0.0, 0.0, [(200, 10.0, 12.0), (5, 10.0, 12.0)]),
    "more_than_beams": record(8, 1.0, 1.0, [(1, 10.0, 12.0)] * 41),
    "unknown_type": record(30, 0.0, 0.0, [(0, 10.0, 12.0)]),
}


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, data in CASES.items():
        with open(os.path.join(argv[1], name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
