#!/usr/bin/env python3
"""Independent reference of the survey description records of a processed-data
file, for tests.

Written from the stored layouts alone, sharing no code with the library: node
definitions, vehicles and the configuration, the geodetic and metadata records,
systems and transducers of every version, the legacy point and transducer
records, fixes, history, system extents and coverage. Convex hulls come from
qhull's qconvex. Ping bodies embedded in old transducers come from the ping
reference beside this file.

    survey_ref.py cases           every case as one JSON document on stdout
    survey_ref.py corpus DIR      seed bodies for the fuzz entry point
"""
import json
import math
import os
import random
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvt2_ref  # noqa: E402


def hexs(b):
    return bytes(b).hex()


def counted(s):
    b = s.encode("utf-8") if isinstance(s, str) else s
    n = len(b)
    if n <= 254:
        head = struct.pack("<B", n)
    elif n <= 65533:
        head = struct.pack("<BH", 255, n)
    else:
        head = struct.pack("<BHI", 255, 65535, n)
    return head + b


def rux_time(day, seconds):
    return struct.pack("<iid", 1, day, seconds)


# ---------------------------------------------------------------- configuration
def node(object_id=0, node_id=0, name="", a=(0, 0, 0), b=(0, 0, 0), version=1):
    return struct.pack("<Bii", version, object_id, node_id) + counted(name) + struct.pack("<6d", *a, *b)


def vehicle(name, vid, ref, nodes, version=1):
    return struct.pack("<B", version) + counted(name) + struct.pack("<iii", vid, ref, len(nodes)) + b"".join(nodes)


def configuration(project, user, flag, vehicles, version=1):
    return (struct.pack("<B", version) + counted(project) + counted(user) + struct.pack("<ii", flag, len(vehicles))
            + b"".join(vehicles))


NODES = [(3, 11, "Mast", (1.5, -2.25, 10.0), (0.0, 0.0, 0.5)), (4, 12, "MBES", (0.25, 3.0, -4.5), (1, 2, 3))]


def config_cases():
    nodes = [node(*n) for n in NODES]
    veh = vehicle("Survey Vessel", 2, 11, nodes)
    conf = configuration("Harbour 2026", "surveyor", 7, [veh, vehicle("Tug", 5, 1, [])])
    return {
        "node_default": hexs(node()),
        "nodes": [{"object_id": n[0], "node_id": n[1], "name": n[2], "a": n[3], "b": n[4]} for n in NODES],
        "vehicle": hexs(veh),
        "configuration_flag7": hexs(conf),
        "configuration_written": hexs(configuration("Harbour 2026", "surveyor", 1, [veh, vehicle("Tug", 5, 1, [])])),
        "prefixes": [{"length": n, "hex": hexs(counted("x" * n)[: len(counted("x" * n)) - n])} for n in (254, 255, 65534)],
        "zero_in_name": hexs(node(1, 2, b"ab\x00cd", (7, 8, 9))),
    }


# ---------------------------------------------------------------- geodetic, systems, transducers
def geodetic(wkt="", to_m=1.0, unit="Meters", params=(0.0,) * 8, version=2):
    b = struct.pack("<i", version) + counted(wkt) + counted("") + struct.pack("<dd", 0.0, 0.0)
    if version == 2:
        b += struct.pack("<d", to_m) + counted(unit)
    return b + struct.pack("<iH", 0, len(params)) + struct.pack("<%dd" % len(params), *params)


SETTINGS = bytes((i * 7 + 3) % 256 for i in range(136))


def system(version, name="Multibeam", sid=3, stype=2, values=(1.25, -2.5), settings=SETTINGS, extra=()):
    b = struct.pack("<i", version) + counted(name) + struct.pack("<i", sid)
    if version >= 2:
        b += struct.pack("<i", stype)
    if version == 3:
        b += struct.pack("<i", 7)
    if version >= 5:
        b += settings
    if version >= 4:
        vals = list(values) + list(extra)
        b += struct.pack("<H", len(vals)) + struct.pack("<%dd" % len(vals), *vals)
    return b


def system_cases():
    out = []
    for v in range(1, 7):
        out.append({"version": v, "hex": hexs(system(v)), "type": 2 if v >= 2 else None,
                    "values": [7.0, 0.0] if v == 3 else ([1.25, -2.5] if v >= 4 else [0.0, 0.0]),
                    "settings": v >= 5})
    return {"versions": out, "v4_three_values": hexs(system(4, extra=(99.0,))),
            "default": hexs(system(6, "", 0, 0, (0.0, 0.0), bytes(136)))}


OFFS = (1.5, -0.25, 3.0)
ANGLES = (0.5, -1.25, 180.0)


def transducer(version, sid=3, tid=2, node_id=17, vid=4, ndef=12, fval=2.5, pings=()):
    body = b"".join(pings)
    n = struct.pack("<i", len(pings))
    if version == 1:
        return struct.pack("<BBB", 1, sid, tid) + n + body
    if version == 2:
        return struct.pack("<BBB3d", 2, sid, tid, *OFFS) + n + body
    if version == 3:
        return struct.pack("<BBB6d", 3, sid, tid, *OFFS, *ANGLES) + n + body
    if version == 4:
        return struct.pack("<BBBI6d", 4, sid, tid, node_id, *OFFS, *ANGLES) + n + body
    if version == 5:
        return struct.pack("<BiiI6df", 5, sid, tid, node_id, *OFFS, *ANGLES, fval) + n + body
    return struct.pack("<BiiIiI6dfi", version, sid, tid, node_id, vid, ndef, *OFFS, *ANGLES, fval,
                       len(pings))


def ping_body(ping_id, version):
    p = kvt2_ref.ping()
    p["ping_id"] = ping_id
    if version == 5:
        return kvt2_ref.body5(p)[0]
    return kvt2_ref.body_old(p, version)[0]


def transducer_cases():
    out = []
    for v in range(1, 7):
        # Transducer versions 1 and 2 came with ping bodies of version 1 and 2.
        pv = {1: 1, 2: 2, 3: 3, 4: 4, 5: 5, 6: 5}[v]
        pings = [ping_body(0, pv), ping_body(0, pv)]
        out.append({"version": v, "hex": hexs(transducer(v, pings=pings if v < 6 else [b"junk"])),
                    "pings": 2 if v < 6 else 0,
                    "node_id": 17 if v >= 4 else 0, "vehicle_id": 4 if v == 6 else 0,
                    "node_definition_id": 12 if v == 6 else 0, "float": 2.5 if v >= 5 else 0.0,
                    "offsets": list(OFFS) if v >= 2 else [0.0, 0.0, 0.0], "angles": list(ANGLES) if v >= 3 else [0.0, 0.0, 0.0]})
    renumber = []
    for ids in ([0, 0, 0], [0, 5, 0], [7, 0, 9]):
        after = list(range(len(ids))) if ids[0] == 0 and ids[-1] == 0 else ids
        renumber.append({"hex": hexs(transducer(5, pings=[ping_body(i, 5) for i in ids])), "ids": after})
    # What a transducer with no pings writes in both forms.
    written = {"v6": hexs(transducer(6)), "v5": hexs(transducer(5))}
    return {"versions": out, "renumber": renumber, "written": written,
            "default_v6": hexs(struct.pack("<BiiIiI6dfi", 6, 0, 0, 0, 0, 0, *(0.0,) * 6, 0.0, 0))}


def metadata(systems, guid=bytes(range(16)), conf=None, geo=None, version=1):
    b = struct.pack("<Bddii", version, -3.5, 12.25, 4, 19) + guid + struct.pack("<iB", 2, 1)
    b += conf if conf is not None else configuration("", "", 0, [])
    b += geo if geo is not None else geodetic()
    b += struct.pack("<i", len(systems))
    has6 = False
    for sysb, stype, trans in systems:
        b += sysb + struct.pack("<i", len(trans)) + b"".join(trans)
        has6 = has6 or stype == 6
    if has6:
        b += struct.pack("<i", 0)
    else:
        b += struct.pack("<i", 1) + system(6, "", 0, 0, (0.0, 0.0), bytes(136)) + struct.pack("<i", 1)
        b += struct.pack("<BiiIiI6dfi", 6, 0, 0, 0, 0, 0, *(0.0,) * 6, 0.0, 0)
    return b


def metadata_cases():
    conf = configuration("P", "U", 0, [vehicle("Vessel", 4, 11, [node(*n) for n in NODES])])
    geo = geodetic("PROJCS[\"x\"]", 0.3048, "Feet", (1.0, 2.0))
    t1 = transducer(6, sid=3, tid=1)
    t2 = transducer(6, sid=3, tid=2)
    sys_a = system(6, "A", 3, 1)
    sys_b = system(6, "B", 8, 6)
    return {
        "empty": hexs(metadata([], guid=bytes(16))),
        "placeholder": hexs(metadata([(sys_a, 1, [t1, t2])], conf=conf, geo=geo)),
        "type6": hexs(metadata([(sys_a, 1, [t1]), (sys_b, 6, [])], conf=conf, geo=geo)),
        # One transducer twice with pings: the second is merged into the first.
        "embedded": hexs(metadata([(sys_a, 1, [transducer(5, sid=3, tid=1, pings=[ping_body(0, 5)]),
                                              transducer(5, sid=3, tid=1, pings=[ping_body(0, 5)])])])),
        "bad_version": hexs(metadata([], version=2)),
        "geodetic_new": hexs(geodetic()),
        "geodetic_v1": hexs(geodetic("WKT1", 5.0, "Ignored", (3.0,), version=1)),
        "geodetic_reset": hexs(geodetic(params=())),
    }


# ---------------------------------------------------------------- legacy records
def legacy_cases():
    t = 59000 * 86400 + 3600.5
    point2 = struct.pack("<BdBBh3i3ihI", 2, t, 3, 1, -7, 100, -200, 300, 110, -210, -1234, 35, 0x80000 | 0x40000)
    point1 = (struct.pack("<BBBB", 1, 9, 9, 9) + rux_time(59000, 3600.5) + struct.pack("<iIi", 300, 20003, 70000)
              + struct.pack("<3d", -0.019, 12.345, 1e12) + struct.pack("<3d", 1.0, 2.0, -3.0)
              + struct.pack("<3d", 9.0, 9.0, 0.357) + struct.pack("<I", 0x10000))
    tdata2 = struct.pack("<BdBB3i", 2, t, 3, 1, 5, 6, -7)
    tdata1 = (struct.pack("<BBBB", 1, 0, 0, 0) + rux_time(59000, 3600.5) + struct.pack("<iI", 300, 20003)
              + struct.pack("<3d", -0.019, 0.999, -1e12))
    return {
        "point2": hexs(point2),
        "point1": {"hex": hexs(point1), "time": t, "system": 44, "transducer": 3, "number": 70000 - 65536,
                   "raw": [-1, 1234, 2147483647], "validated": [100, 200, -300], "tide": 35, "status": 0x10000},
        "tdata2": hexs(tdata2),
        "tdata1": {"hex": hexs(tdata1), "time": t, "system": 44, "transducer": 3, "xyz": [-1, 99, -2147483648]},
    }


# ---------------------------------------------------------------- fixes, history, extents
def history_item(version, action, user, comment, start=(59000, 10.0), end=(59000, 20.5)):
    b = struct.pack("<ii", version, action)
    if version == 3:
        for text in (user, comment):
            raw = text.encode("utf-8")
            b += struct.pack("<B", 128) + raw[:128] + bytes(max(0, 128 - len(raw)))
    elif version == 2:
        b += counted(user) + counted(comment)
    return b + rux_time(*start) + rux_time(*end)


def utf8_cut(text, n):
    raw = text.encode("utf-8")
    if len(raw) <= n:
        return text
    k = n
    while k > 0 and (raw[k] & 0xC0) == 0x80:
        k -= 1
    return raw[:k].decode("utf-8")


def history_cases():
    # 127 ASCII bytes and then a two-byte character: a byte cut would split it.
    long_comment = "c" * 127 + "\u00e9" + "d" * 80
    item3 = history_item(3, 1, "anna", long_comment[:60])
    # What the writer must produce for the long comment: cut before the character.
    cut = utf8_cut(long_comment, 128)
    item3_long = history_item(3, 5, "bob", cut)
    return {
        "fix2": hexs(struct.pack("<Bidddd", 2, 42, 59000 * 86400 + 1.5, 1000.25, -2000.5, 3.75)),
        "fix1": hexs(struct.pack("<Bid", 1, 41, 123.5)),
        "item3": hexs(item3),
        "item3_long": {"hex": hexs(item3_long), "comment": long_comment, "read": cut},
        "item2": hexs(history_item(2, 7, "anna", long_comment)),
        "list_v1": hexs(struct.pack("<ii", 1, 2) + history_item(1, 4, "", "") + history_item(1, 1, "", "",
                                                                                          (59001, 1.0),
                                                                                          (59001, 2.0))),
        "list_v2": hexs(struct.pack("<ii", 2, 2) + history_item(3, 1, "anna", "first") + history_item(3, 3, "", "")),
    }


def extents_entry(version, sid, tid, raw, val, extra, counts):
    b = struct.pack("<Bii", version, sid, tid) + struct.pack("<6d", *raw) + struct.pack("<6d", *val)
    if version == 2:
        b += struct.pack("<6d", *extra) + struct.pack("<I", counts[2])
    return b + struct.pack("<II", counts[0], counts[1])


def extents_cases():
    e1 = (2, 1, 1, (0, 0, -5, 10, 10, -1), (1, 1, -5, 9, 9, -1), (0, 0, 0, 0, 0, 0), (100, 90, 0))
    e2 = (2, 1, 2, (5, 5, -9, 5, 20, -2), (20, 30, -7, 25, 40, -3), (-5, 25, -1, 30, 50, 0), (50, 40, 7))
    e3 = (2, 4, 1, (0, 0, 0, 0, 0, 0), (0, 0, 0, 0, 0, 0), (100, 100, 0, 110, 120, 1), (0, 0, 3))
    e4 = (1, 9, 9, (1, 2, 3, 4, 5, 6), (1, 2, 3, 4, 5, 6), None, (5, 4, 0))

    def union(boxes):
        kept = [b for b in boxes if b[3] - b[0] > 0 and b[4] - b[1] > 0]
        if not kept:
            return [0.0] * 6
        return [min(b[i] for b in kept) for i in range(3)] + [max(b[i] for b in kept) for i in range(3, 6)]

    def selection(e):
        if e[6][1] == 0:
            return e[5] or (0,) * 6
        if e[6][2] > 0:
            return union([e[4], e[5]]) if True else None
        return e[4]

    entries = [e1, e2, e3, e4]
    body = struct.pack("<BI", 2, len(entries)) + b"".join(
        extents_entry(e[0], e[1], e[2], e[3], e[4], e[5] or (0,) * 6, e[6]) for e in entries)
    return {
        "container": hexs(body),
        "raw": union([e[3] for e in entries]),
        "validated": union([e[4] for e in entries]),
        "extra": union([e[5] or (0,) * 6 for e in entries]),
        "selection": union([selection(e) for e in entries]),
        "totals": [sum(e[6][i] for e in entries) for i in range(3)],
        "empty": hexs(struct.pack("<BI", 2, 0)),
    }


# ---------------------------------------------------------------- coverage
def qconvex(points):
    text = "2\n%d\n" % len(points) + "".join("%.17g %.17g\n" % p for p in points)
    out = subprocess.run(["qconvex", "Fx"], input=text, capture_output=True, text=True, check=True).stdout.split()
    return sorted(int(i) for i in out[1:])


def coverage_record(entries, version=2):
    if version == 2:
        b = struct.pack("<iI", 2, len(entries))
        for sid, tid, verts in entries:
            b += struct.pack("<iii", sid, tid, len(verts)) + b"".join(struct.pack("<dd", *v) for v in verts)
        return b
    b = struct.pack("<ii", 1, len(entries))
    for sid, tid, verts in entries:
        n = len(verts)
        b += struct.pack("<iii", sid, tid, 1)
        b += struct.pack("<H", n) if n <= 0xFFFE else struct.pack("<HI", 0xFFFF, n)
        b += b"".join(struct.pack("<ddd", v[0], v[1], 0.0) for v in verts)
    return b


def swaths(seed, pings):
    """Outer footprints of a vessel on a wandering track with a varying swath."""
    rnd = random.Random(seed)
    x, y, heading = 1000.0, 5000.0, rnd.uniform(0, 2 * math.pi)
    points = []
    for _ in range(pings):
        heading += rnd.gauss(0, 0.08)
        x += 2.0 * math.sin(heading)
        y += 2.0 * math.cos(heading)
        port, stbd = rnd.uniform(20, 60), rnd.uniform(20, 60)
        points.append((x - port * math.cos(heading), y + port * math.sin(heading)))
        points.append((x + stbd * math.cos(heading), y - stbd * math.sin(heading)))
    return points


def coverage_cases():
    hulls = []
    for seed, n in ((1, 50), (2, 400), (3, 2000)):
        pts = swaths(seed, n)
        hulls.append({"points": pts, "hull": qconvex(pts)})
    return {
        "empty": hexs(coverage_record([])),
        "two_entries": hexs(coverage_record([(1, 2, [(0, 0), (1, 0)]), (1, 2, [(1, 1)]), (3, 1, [(5, 5)])])),
        "v1": hexs(coverage_record([(1, 2, [(0.5, 1.5), (2.5, 3.5), (-1, 7)])], version=1)),
        "v1_big_head": hexs(coverage_record([(1, 2, [(0.0, 0.0)] * 70000)], version=1)[:24]),
        "hulls": hulls,
    }


def cases():
    return {"config": config_cases(), "systems": system_cases(), "transducers": transducer_cases(),
            "metadata": metadata_cases(), "legacy": legacy_cases(), "history": history_cases(),
            "extents": extents_cases(), "coverage": coverage_cases()}


def corpus(folder):
    os.makedirs(folder, exist_ok=True)
    c = cases()
    seeds = {
        "node": bytes.fromhex(c["config"]["zero_in_name"]),
        "vehicle": bytes.fromhex(c["config"]["vehicle"]),
        "configuration": bytes.fromhex(c["config"]["configuration_flag7"]),
        "geodetic_1": bytes.fromhex(c["metadata"]["geodetic_v1"]),
        "geodetic_2": bytes.fromhex(c["metadata"]["geodetic_new"]),
        "metadata": bytes.fromhex(c["metadata"]["type6"]),
        "metadata_embedded": bytes.fromhex(c["metadata"]["embedded"]),
        "point_1": bytes.fromhex(c["legacy"]["point1"]["hex"]),
        "point_2": bytes.fromhex(c["legacy"]["point2"]),
        "tdata_1": bytes.fromhex(c["legacy"]["tdata1"]["hex"]),
        "tdata_2": bytes.fromhex(c["legacy"]["tdata2"]),
        "fix_2": bytes.fromhex(c["history"]["fix2"]),
        "item_3": bytes.fromhex(c["history"]["item3"]),
        "history_1": bytes.fromhex(c["history"]["list_v1"]),
        "extents": bytes.fromhex(c["extents"]["container"]),
        "coverage_1": bytes.fromhex(c["coverage"]["v1"]),
        "coverage_2": bytes.fromhex(c["coverage"]["two_entries"]),
    }
    for v in c["systems"]["versions"]:
        seeds["system_%d" % v["version"]] = bytes.fromhex(v["hex"])
    for v in c["transducers"]["versions"]:
        seeds["transducer_%d" % v["version"]] = bytes.fromhex(v["hex"])
    # The fuzz entry point's first byte picks the decoder.
    selector = {"node": 0, "vehicle": 1, "configuration": 2, "geodetic": 3, "metadata": 4, "system": 5,
                "transducer": 6, "point": 7, "tdata": 8, "fix": 9, "item": 10, "history": 11, "extents": 12,
                "coverage": 13}
    for name, body in seeds.items():
        kind = next(k for k in sorted(selector, key=len, reverse=True) if name.startswith(k))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([selector[kind]]) + body)


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "cases":
        json.dump(cases(), sys.stdout)
    elif len(sys.argv) == 3 and sys.argv[1] == "corpus":
        corpus(sys.argv[2])
    else:
        sys.exit(__doc__)
