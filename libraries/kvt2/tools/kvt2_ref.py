#!/usr/bin/env python3
"""Independent reference of the processed-data ping records, for tests.

Written from the stored layouts and rules alone, sharing no code with the
library: the footprint status rule and edit operations, the offset packing,
the footprint sub-record, the raw footprint, TPU, launch-angle and pipe-marker
records, node data and nodes, and the ping bodies of every version. Single
precision is emulated by rounding through struct's 'f' format after every
operation, as a float32 machine does.

    kvt2_ref.py cases           every case as one JSON document on stdout
    kvt2_ref.py corpus DIR      seed bodies for the fuzz entry points
"""
import json
import math
import os
import struct
import sys


FLT_MAX = 3.4028234663852886e38


def f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def hexs(b):
    return bytes(b).hex()


# ---------------------------------------------------------------- status rule
LOCK, REJ, VALID = 0x80000000, 0x30000, 0x40000


def reasons(s, e):
    return (s & 0xFFF) != 0 or (e & 0x1C0F0) != 0


def update(s, e, ns, ne):
    """The footprint status update rule: returns (status, extended, changed)."""
    out = ns
    if ns & 0x80030000 == 0:
        if (ne & 0x100) or ((ns & 0xFFF or ne & 0x1C0F0) and not ne & 0x1000):
            out |= REJ
    if not out & LOCK:
        out = (out & ~VALID) if out & REJ else (out | VALID)
    oe = ne
    if (((out ^ s) & 0x60040000) or ((ne ^ e) & 1)) and (s != 0 or e != 0):
        oe |= 0x400
    changed = out != s or ne != e
    return out & 0xFFFFFFFF, oe, changed


def apply_mask(s, e, m):
    v, vx, mk, mx = m
    ns = ((mk & v) | (s & ~mk)) & 0xFFFFFFFF if mk else s
    ne = ((mx & vx) | (e & ~mx)) & 0xFFFFFFFF if mx else e
    return update(s, e, ns, ne)


def edit_mask(op, s, e, flag):
    """(value, value_ex, mask, mask_ex) of an edit operation on pair (s, e)."""
    L, V, R = bool(s & LOCK), bool(s & VALID), reasons(s, e)
    sv = sm = 0
    ex = {}  # extended bit -> True (set) / False (clear)
    if op == "ClearRejection":
        if not L or (not V and not flag):
            sv, sm = 0, 0x80030000
            ex[0x100] = False
            if R:
                ex[0x1000] = True
        if not R:
            ex[0x1000] = False
    elif op == "SetRejection":
        if not L or (V and not flag):
            sv, sm = 0x30000, 0x80030000
            if R and not e & 0x100:
                ex[0x1000] = False
        if not R:
            ex[0x1000] = False
    elif op == "RequestReject":
        if V and L and not flag:
            sv, sm = 0, 0x80000000
        ex[0x100] = True
        if not R:
            ex[0x1000] = False
    elif op == "WithdrawKeep":
        if R:
            if V and L:
                if not flag:
                    sv, sm = 0x30000, 0x80030000
            else:
                sv, sm = 0x30000, 0x30000
        ex[0x1000] = False
    elif op == "RequestKeep":
        if R:
            if V or not L:
                sv, sm = 0, 0x30000
            elif not flag:
                sv, sm = 0, 0x80030000
        ex[0x1000] = R
    elif op == "LockValid":
        sv, sm = 0x80040000, 0x80070000
        if not R:
            ex[0x1000] = False
    elif op == "LockRejected":
        sv, sm = 0x80030000, 0x80070000
        if not R:
            ex[0x1000] = False
    vx = mx = 0
    for bit, on in ex.items():
        mx |= bit
        if on:
            vx |= bit
    return sv, vx, sm, mx


def subsets(bits):
    out = []
    for n in range(1 << len(bits)):
        v = 0
        for i, b in enumerate(bits):
            if n >> i & 1:
                v |= b
        out.append(v)
    return out


def status_cases():
    stored = [(0, 0), (0x40000, 0), (0x30001, 0x1), (0x80040000, 0x1000)]
    rule = []
    for s, e in stored:
        for ns in subsets([LOCK, 0x10000, VALID, 0x1, 0x20000000]):
            for ne in subsets([0x10, 0x100, 0x1000, 0x1]):
                rule.append([s, e, ns, ne] + list(update(s, e, ns, ne)))
    ops = []
    names = ["ClearRejection", "SetRejection", "RequestReject", "WithdrawKeep", "RequestKeep",
             "LockValid", "LockRejected"]
    for op in names:
        for s in subsets([LOCK, VALID, 0x10000, 0x4]):
            for e in subsets([0x100, 0x1000, 0x20]):
                for flag in (False, True):
                    r = apply_mask(s, e, edit_mask(op, s, e, flag))
                    ops.append([op, s, e, int(flag), r[0], r[1], int(r[2])])
    return {"rule": [[int(x) for x in c] for c in rule], "ops": ops}


# ---------------------------------------------------------------- packing
MM, CM, DM, M, VO = 0x10000000, 0, 0x00800000, 0x01000000, 0x01800000
SCALE = {MM: 1000.0, CM: 100.0, DM: 10.0, M: 1.0}
CODE_OF = {MM: 1, CM: 2, DM: 3, M: 4, VO: 5}
BITS_OF = {v: k for k, v in CODE_OF.items()}


def round_half_away(x):
    return math.floor(x + 0.5) if x >= 0 else math.ceil(x - 0.5)


def pack(values, bits, limit):
    """Returns (ints, bits used). Starts from cm for the vertical-only and unknown forms."""
    if bits not in SCALE:
        bits = CM
    v = [x * SCALE[bits] for x in values]
    while any(abs(x) > limit for x in v):
        nxt = {MM: CM, CM: DM, DM: M}.get(bits)
        if nxt is None:
            r = [round_half_away(x) for x in v]
            if limit == 32767:
                return [max(-32767, min(32767, x)) for x in r], M
            return [x if -2147483647 <= x <= 2147483647 else -2147483647 for x in r], M
        bits = nxt
        v = [x * 0.1 for x in v]
    return [round_half_away(x) for x in v], bits


def decode(ints, bits):
    a, b, c = ints
    if bits == VO:
        return [a * 0.01, 0.0, (c + b * 32767) * 0.01]
    if bits not in SCALE:
        return [0.0, 0.0, 0.0]
    f = {MM: 0.001, CM: 0.01, DM: 0.1, M: 1.0}[bits]
    return [a * f, b * f, c * f]


def packing_cases():
    out = []
    for vals, bits in [((10, 20, 400), CM), ((5000, 0, 0), M), ((40000, 0, 0), M), ((-400, 0, 0), CM),
                       ((40000, 0, 0), CM), ((327.67, 0, 0), CM), ((327.674, 0, 0), CM), ((400, 0, 0), CM),
                       ((1.2345, -0.0005, 2.5), MM), ((0.025, -0.015, 0), CM), ((1.0, 2.0, 3.0), VO)]:
        r, b = pack(vals, bits, 32767)
        out.append({"in": list(vals), "bits": bits, "limit": 16, "out": r, "used": b})
    for vals, bits in [((3.0e9, 0, 0), CM), ((30000000.0, 0, 0), CM), ((123456.789, -5.5, 0.005), CM),
                       ((1.0e8, 1.0e8, 1.0e8), MM), ((-3.0e9, 1, 2), M)]:
        r, b = pack(vals, bits, 2147483647)
        out.append({"in": list(vals), "bits": bits, "limit": 32, "out": r, "used": b})
    return out


def i16(x):
    return struct.pack("<h", x)


def footprint_record(version, beam_id, raw_off, off, status, quality, angles, travel):
    b = struct.pack("<Bh", version, beam_id) + b"".join(i16(x) for x in raw_off) + b"".join(i16(x) for x in off)
    b += struct.pack("<I", status)
    if version >= 2:
        b += struct.pack("<B", quality)
    if version == 4:
        b += b"".join(i16(x) for x in angles) + struct.pack("<I", travel)
    return b


def raw_collection(time, ping_id, fps, version=1):
    b = struct.pack("<BdIi", version, time, ping_id, len(fps))
    for code, off, angles, travel in fps:
        b += struct.pack("<B", code) + b"".join(i16(x) for x in off) + b"".join(i16(x) for x in angles)
        b += struct.pack("<I", travel)
    return b


def footprint_cases():
    recs = []
    for v in (1, 2, 3, 4):
        recs.append({"version": v, "hex": hexs(footprint_record(v, 513, (1, -2, 3), (-4, 5, 6), 0x00840007, 9,
                                                                (7, -8, 9), 123456))})
    fps = [(2, (1, 2, 3), (4, 5, 6), 7), (5, (0, -1, -7233), (0, 0, 0), 0)]
    return {
        "records": recs,
        "record5": hexs(footprint_record(5, 1, (0, 0, 0), (0, 0, 0), 0, 0, (0, 0, 0), 0)),
        "collection": hexs(raw_collection(5e9 + 0.25, 77, fps)),
        "collection_v2": hexs(raw_collection(1.0, 1, [], version=2)),
    }


# ---------------------------------------------------------------- TPU, launch angles, pipe markers
def tpu_scale(values):
    if not values:
        return 1000
    top = 0.0
    for v in values:
        top = max(top, f32(v))
    if top > f32(6553.5):
        return 1
    if top > f32(655.35):
        return 10
    if top > f32(65.535):
        return 100
    return 1000


def tpu_store(v, scale):
    p = f32(f32(v) * scale)
    if not p >= 0:
        return 0
    return min(int(p), 65535)


def tpu_record(ping_id, time, hor, ver, version=1, count=None):
    n = len(hor) if count is None else count
    sh, sv = tpu_scale(hor), tpu_scale(ver)
    b = struct.pack("<BIdiHH", version, ping_id, time, n, sh, sv)
    b += b"".join(struct.pack("<H", tpu_store(v, sh)) for v in hor)
    b += b"".join(struct.pack("<H", tpu_store(ver[i], sv) if i < len(ver) else 0) for i in range(len(hor)))
    return b


def tpu_read(b):
    _, pid, t, n, sh, sv = struct.unpack_from("<BIdiHH", b, 0)
    h = struct.unpack_from("<%dH" % n, b, 21)
    v = struct.unpack_from("<%dH" % n, b, 21 + 2 * n)
    return [f32(x * f32(1.0 / sh)) for x in h], [f32(x * f32(1.0 / sv)) for x in v]


def launch_record(time, ping_id, angles, version=1):
    b = struct.pack("<Bdih", version, time, ping_id, len(angles))
    return b + b"".join(struct.pack("<hH", a, d) for a, d in angles)


def pipe_record(entries, version=1):
    """entries: list of (k1, k2, k3, k4, number, flag); nested and sorted as the record keeps them."""
    tree = {}
    for k1, k2, k3, k4, num, flag in entries:
        tree.setdefault(k1, {}).setdefault(k2, {}).setdefault(k3, {}).setdefault(k4, []).append((num, flag))
    b = struct.pack("<Bi", version, len(tree))
    for k1 in sorted(tree):
        b += struct.pack("<ii", k1, len(tree[k1]))
        for k2 in sorted(tree[k1]):
            b += struct.pack("<ii", k2, len(tree[k1][k2]))
            for k3 in sorted(tree[k1][k2]):
                b += struct.pack("<ii", k3, len(tree[k1][k2][k3]))
                for k4 in sorted(tree[k1][k2][k3]):
                    lst = tree[k1][k2][k3][k4]
                    b += struct.pack("<ii", k4, len(lst))
                    b += b"".join(struct.pack("<HB", n, f) for n, f in lst)
    return b


PIPE_ENTRIES = [(-5, 2, 3, 4, 10, 1), (1, 0, 0, 0, 65535, 255), (-5, 2, 3, 4, 11, 0), (-5, -1, 7, 8, 12, 2)]


def record_cases():
    hor = [0.012, 70.0, 3.5]
    ver = [0.5, 0.25, 65.535]
    tpu = tpu_record(9, 4.5e9, hor, ver)
    rh, rv = tpu_read(tpu)
    return {
        "tpu": {"horizontal": hor, "vertical": ver, "hex": hexs(tpu), "read_h": rh, "read_v": rv},
        "tpu_empty": hexs(tpu_record(0, 0.0, [], [])),
        "tpu_big": {"values": [100000.0, -1.0, 5.0], "hex": hexs(tpu_record(1, 2.0, [100000.0, -1.0, 5.0],
                                                                            [1.0, 2.0, 3.0]))},
        "tpu_v2": hexs(tpu_record(0, 0.0, [], [], version=2)),
        "launch": hexs(launch_record(1.5, -3, [(-32768, 32768), (16384, 16384), (1, 0)])),
        "launch_v2": hexs(launch_record(1.5, -3, [], version=2)),
        "pipe_entries": PIPE_ENTRIES,
        "pipe": hexs(pipe_record(PIPE_ENTRIES)),
        "pipe_v2": hexs(pipe_record([], version=2)),
    }


# ---------------------------------------------------------------- node data
NODE = {"time": 4.8e9 + 12.5, "object": 3, "adjustment": -2, "node": 7, "raw": [100, -200, 300],
        "validated": [110, -210, 310], "shift": [1, 2, 3], "tide": 25, "heading": 359.5, "pitch": 1.25,
        "roll": -2.5, "heave": 0.125, "dbw": 4.5, "status": 0x00800000 | 0x80000, "node_status": 0x10000,
        "position_mode": 4, "update": 0xA5}


def node_record(version, n=NODE):
    b = struct.pack("<Bd", version, n["time"])
    if version == 4:
        b += struct.pack("<Hhi", n["object"] & 0xFFFF, n["adjustment"], n["node"])
    b += struct.pack("<9i", *(n["raw"] + n["validated"] + n["shift"]))
    b += struct.pack("<h4f", n["tide"], n["heading"], n["pitch"], n["roll"], n["heave"])
    if version == 4:
        b += struct.pack("<f", n["dbw"])
    b += struct.pack("<I", n["status"])
    if version >= 2:
        b += struct.pack("<I", n["node_status"])
    if version >= 3:
        b += struct.pack("<i", n["position_mode"])
    if version == 4:
        b += struct.pack("<B", n["update"])
    return b


def node_node(version, identifier, node_id, records):
    return struct.pack("<BIIi", version, identifier, node_id, len(records)) + b"".join(records)


def node_interpolate(a, b, t):
    """Positions blended in metres and packed again; heading along the shorter arc."""
    w = (t - a["time"]) / (b["time"] - a["time"])
    bits = a["status"] & b["status"] & 0x11800000
    mix = lambda p, q: [x * (1 - w) + y * w for x, y in zip(p, q)]
    raw = mix(decode(a["raw"], a["status"] & 0x11800000), decode(b["raw"], b["status"] & 0x11800000))
    val = mix(decode(a["validated"], a["status"] & 0x11800000), decode(b["validated"], b["status"] & 0x11800000))
    r, bits = pack(raw, bits, 2147483647)
    v, vbits = pack(val, bits, 2147483647)
    if vbits != bits:
        r, bits = pack(raw, vbits, 2147483647)
    d = math.fmod(b["heading"] - a["heading"], 360.0)
    d = d - 360 if d > 180 else d + 360 if d < -180 else d
    h = a["heading"] + w * d
    h = math.fmod(h, 360.0)
    h = h + 360 if h < 0 else h
    return {"raw": r, "validated": v, "bits": bits, "heading": f32(h), "tide": int(a["tide"] * (1 - w) + b["tide"] * w),
            "status": (a["status"] & b["status"] & ~0x11800000) | bits}


def node_cases():
    a = dict(NODE, time=1000.0, heading=359.0, tide=10, status=0, raw=[100000, 0, -500], validated=[5, 6, 7])
    b = dict(NODE, time=1010.0, heading=1.0, tide=11, status=0x00800000, raw=[20000, 0, -40], validated=[1, 2, 3])
    tide_start = [12345, -678, -4000]
    z = decode(tide_start, CM)[2] + 0.25
    applied, _ = pack([decode(tide_start, CM)[0], decode(tide_start, CM)[1], z], CM, 2147483647)
    return {
        "records": [{"version": v, "hex": hexs(node_record(v))} for v in (1, 2, 3, 4)],
        "fields": NODE,
        "v5": hexs(node_record(4)[:0] + b"\x05" + node_record(4)[1:]),
        "node_v2": hexs(node_node(2, 11, 7, [node_record(4), node_record(3), node_record(4, dict(NODE, time=1.0))])),
        "node_v3": hexs(node_node(3, 0, 0, [])),
        "interp": {"a": a, "b": b, "t": 1005.0, "result": node_interpolate(a, b, 1005.0)},
        "tide": {"start": tide_start, "applied": applied},
    }


# ---------------------------------------------------------------- ping bodies
def ping(beams=None, raw=None, offsets=None, flags=0x40000):
    """A ping as JSON: what the test builds and what the encoders write."""
    return {
        "time": 4.9e9 + 0.125, "raw_reference": [1000.25, -2000.5, 12.75], "reference": [1000.5, -2000.25, 13.0],
        "shift": [1, -2, 3], "tide": -12, "flags": flags, "ping_id": 4242, "ping_number": 99, "sv": 15005,
        "aux": 7, "depth": 2.5, "voff": 0.75, "offsets": offsets or [], "pipe": PIPE_ENTRIES[:2],
        "scaled": [150000, 12, 34, -5, 6, 31415, 0],
        "beams": beams if beams is not None else [[1, 100, -200, 300, 0x40000, 0x1, 5, 0.5],
                                                  [2, -32767, 32767, 0, 0x00840000, 0, 0, 1.75],
                                                  [3, 0, 1, 7233, 0x01840000, 0x400, 255, -3.0]],
        "raw": raw if raw is not None else [[2, 10, 20, 30, 1, 2, 3, 1000], [3, -1, -2, -3, 0, 0, 0, 0]],
    }


def beam_values(p):
    vals = [f32(b[7]) for b in p["beams"]]
    smallest, largest = FLT_MAX, -FLT_MAX
    for v in vals:
        smallest, largest = min(smallest, v), max(largest, v)
    return vals, smallest, largest


def quantise(p):
    vals, smallest, largest = beam_values(p)
    if smallest == 0 and largest == 0:
        return None
    rng = f32(largest - smallest)
    scale = 0.0 if rng == 0 else f32(65535.0 / rng)
    words = []
    for v in vals:
        q = f32(f32(f32(v - smallest) * scale) + 0.5)
        words.append(0 if not q >= 0 else min(65535, int(q)))
    return smallest, scale, words


def dequantise(p):
    q = quantise(p)
    if q is None:
        return [0.0] * len(p["beams"])
    smallest, scale, words = q
    step = 0.0 if scale == 0 else f32(1.0 / scale)
    return [f32(f32(w * step) + smallest) for w in words]


def offsets_bytes(p):
    return b"".join(struct.pack("<hhhHH", *o) for o in p["offsets"])


def scaled_bytes(p):
    return struct.pack("<IHHhhHH", *p["scaled"])


def body7(p, version=7):
    b = struct.pack("<Bd3d3d3ihIIIHHffi", version, p["time"], *p["raw_reference"], *p["reference"], *p["shift"],
                    p["tide"], p["flags"], p["ping_id"], p["ping_number"], p["sv"], p["aux"], p["depth"], p["voff"],
                    len(p["offsets"]))
    b += offsets_bytes(p) + pipe_record(p["pipe"]) + scaled_bytes(p)
    b += struct.pack("<i", len(p["beams"]))
    for bm in p["beams"]:
        b += struct.pack("<hhhhI", bm[0], bm[1], bm[2], bm[3], bm[4])
        if version == 7:
            b += struct.pack("<I", bm[5])
    has_quality = any(bm[6] for bm in p["beams"])
    b += struct.pack("<?", has_quality)
    if has_quality:
        b += bytes(bm[6] for bm in p["beams"])
    q = quantise(p)
    b += struct.pack("<?", q is not None)
    if q is not None:
        b += struct.pack("<ff", q[0], q[1]) + b"".join(struct.pack("<H", w) for w in q[2])
    return b


def raw_at(p, i):
    return p["raw"][i] if i < len(p["raw"]) else [2, 0, 0, 0, 0, 0, 0, 0]


def beam_records(p, record_version):
    out = b""
    for i, bm in enumerate(p["beams"]):
        r = raw_at(p, i)
        out += footprint_record(record_version, bm[0], r[1:4], bm[1:4], bm[4], bm[6], r[4:7], r[7])
    return out


def body5(p):
    mode = p["flags"] & 0x11800000
    # Both references share the one mode the flags store: the raw one is packed
    # again when the validated one needed a coarser mode.
    raw, rmode = pack(p["raw_reference"], mode, 2147483647)
    ref, used = pack(p["reference"], rmode, 2147483647)
    if used != rmode:
        raw, _ = pack(p["raw_reference"], used, 2147483647)
    flags = (p["flags"] & ~0x11800000 & 0xFFFFFFFF) | used
    b = struct.pack("<Bd3i3i3ihIIHHffi", 5, p["time"], *raw, *ref, *p["shift"], p["tide"], flags, p["ping_id"],
                    p["sv"], p["aux"], p["depth"], p["voff"], len(p["offsets"]))
    n = len(p["offsets"])
    if n > 0:
        b += struct.pack("<H", n) if n <= 0xFFFE else struct.pack("<HI", 0xFFFF, n)
    b += offsets_bytes(p) + pipe_record(p["pipe"]) + scaled_bytes(p)
    b += struct.pack("<i", len(p["beams"])) + beam_records(p, 4)
    return b, {"raw": decode(raw, used), "reference": decode(ref, used), "flags": flags}


def body_old(p, version):
    """Versions 1 to 4, the positions given as packed integers in the flags' mode."""
    mode = p["flags"] & 0x11800000
    raw, _ = pack(p["raw_reference"], mode, 2147483647)
    ref, _ = pack(p["reference"], mode, 2147483647)
    b = struct.pack("<Bd3i3i", version, p["time"], *raw, *ref)
    if version >= 2:
        b += struct.pack("<3i", *p["shift"])
    b += struct.pack("<hI", p["tide"], p["flags"])
    if version >= 3:
        b += struct.pack("<I", p["ping_id"])
    if version == 4:
        b += scaled_bytes(p)
    b += struct.pack("<i", len(p["beams"])) + beam_records(p, version)
    return b, {"raw": decode(raw, mode), "reference": decode(ref, mode), "flags": p["flags"]}


def ping_cases():
    p = ping(offsets=[[1, 2, 3, 4, 5], [-1, -2, -3, 0, 65535]])
    b5, r5 = body5(p)
    old = []
    for v in (1, 2, 3, 4):
        body, expect = body_old(p, v)
        old.append({"version": v, "hex": hexs(body), "expect": expect})
    empty = ping(beams=[], raw=[])
    zeros = ping(beams=[[1, 0, 0, 0, 0, 0, 0, 0.0], [2, 0, 0, 0, 0, 0, 0, 0.0]], raw=[])
    equal = ping(beams=[[1, 0, 0, 0, 0, 0, 0, 5.0], [2, 0, 0, 0, 0, 0, 0, 5.0]], raw=[])
    unit = ping(beams=[[1, 0, 0, 0, 0, 0, 0, 0.0], [2, 0, 0, 0, 0, 0, 0, 1.0]], raw=[])
    many = ping(offsets=[[0, 0, 0, 0, 0]] * 70000, beams=[], raw=[])
    far = ping()
    far["reference"] = [3.0e9, 30000000.0, -0.005]
    b5far, r5far = body5(far)
    return {
        "ping": p,
        "v7": hexs(body7(p)),
        "v7_values": dequantise(p),
        "v6": hexs(body7(p, 6)),
        "v5": hexs(b5), "v5_expect": r5,
        "v5_far": {"ping": far, "hex": hexs(b5far), "expect": r5far},
        "old": old,
        "v8": hexs(b"\x08" + body7(p)[1:]),
        "empty": {"ping": empty, "hex": hexs(body7(empty))},
        "zeros": {"ping": zeros, "hex": hexs(body7(zeros))},
        "equal": {"ping": equal, "hex": hexs(body7(equal)), "values": dequantise(equal)},
        "unit": {"ping": unit, "hex": hexs(body7(unit))},
        "many_offsets_v5_head": hexs(body5(many)[0][:80]),
        "attr_quality": hexs(struct.pack("<II", 4242, 3) + bytes([1, 2, 3])),
        "attr_position_raw": hexs(struct.pack("<II", 4242, 3) + struct.pack("<9d", *range(9))),
    }


def cases():
    return {"pings": ping_cases(), "nodes": node_cases(), "status": status_cases(), "packing": packing_cases(), "footprint": footprint_cases(),
            "records": record_cases()}


def corpus(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {}
    fp = footprint_cases()
    seeds["raw_footprints_1"] = bytes.fromhex(fp["collection"])
    for i, r in enumerate(fp["records"]):
        seeds["footprint_record_%d" % r["version"]] = bytes.fromhex(r["hex"])
    rc = record_cases()
    seeds["tpu_1"] = bytes.fromhex(rc["tpu"]["hex"])
    seeds["launch_angles_1"] = bytes.fromhex(rc["launch"])
    seeds["pipe_markers_1"] = bytes.fromhex(rc["pipe"])
    nc = node_cases()
    for r in nc["records"]:
        seeds["node_data_%d" % r["version"]] = bytes.fromhex(r["hex"])
    seeds["node_2"] = bytes.fromhex(nc["node_v2"])
    pc = ping_cases()
    seeds["ping_7"] = bytes.fromhex(pc["v7"])
    seeds["ping_6"] = bytes.fromhex(pc["v6"])
    seeds["ping_5"] = bytes.fromhex(pc["v5"])
    for o in pc["old"]:
        seeds["ping_%d" % o["version"]] = bytes.fromhex(o["hex"])
    seeds["ping_empty_7"] = bytes.fromhex(pc["empty"]["hex"])
    # The fuzz entry point's first byte picks the decoder.
    selector = {"ping": 0, "raw_footprints": 1, "tpu": 2, "launch_angles": 3, "pipe_markers": 4,
                "node_data": 5, "node": 6, "footprint_record": 7}
    for name, body in seeds.items():
        kind = next(k for k in sorted(selector, key=len, reverse=True) if name.startswith(k))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([selector[kind]]) + body)
    # The records of a whole ping: type, version, stream id, length, payload.
    def block(rtype, version, stream, payload):
        return struct.pack("<BBHH", rtype, version, stream, len(payload)) + payload
    group = block(19, 7, 0, bytes.fromhex(pc["v7"])) + block(20, 1, 0, bytes.fromhex(fp["collection"]))
    group += block(21, 1, 0, bytes.fromhex(rc["tpu"]["hex"])) + block(22, 1, 0, bytes.fromhex(rc["launch"]))
    group += block(23, 1, 1, bytes.fromhex(pc["attr_quality"])) + block(23, 1, 2, bytes.fromhex(pc["attr_position_raw"]))
    with open(os.path.join(folder, "ping_group"), "wb") as f:
        f.write(bytes([8]) + group)


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "cases":
        json.dump(cases(), sys.stdout)
    elif len(sys.argv) == 3 and sys.argv[1] == "corpus":
        corpus(sys.argv[2])
    else:
        sys.exit(__doc__)
