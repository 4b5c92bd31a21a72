#!/usr/bin/env python3
"""Writes the ".svp" fixtures of the profile tests into testdata/, one list file
for each stored profile version (1 to 5), packed field by field with struct so
that the layout is checked against an independent writer.

- profiles_vN.svp: a list (version 1) of two profiles in profile version N; the
  second profile's time lies beyond 2037 and must load as 0, the first profile's
  name is 280 characters long (the counted string's 16-bit form) in versions 3 on.
- profiles_saved.svp: the bytes a program must write back after reading any of
  them in version 5 (the unknown time stored as 0).
- profiles_vN.txt: what the loaded list must hold, one record a line:
  "list selected count", "profile id time lat lon aux1 aux2 unit unit2 easting
  northing span1 span2 count", "name ...", "source ...", "sample flags d v t s c rho p"
  (fields an old version lacks hold the reset values).
Run from this folder with python3.
"""
import random
import struct

rnd = random.Random(1317)
LATEST = 2145916799.0


def counted(text):
    data = text.encode("ascii")
    if len(data) < 255:
        return struct.pack("<B", len(data)) + data
    if len(data) < 65534:
        return struct.pack("<BH", 255, len(data)) + data
    return struct.pack("<BHI", 255, 65535, len(data)) + data


def make_profile(index):
    samples = []
    depth = 0.0
    for _ in range(5 + index * 3):
        depth += rnd.uniform(0.1, 5.0)
        samples.append(
            (rnd.randint(0, 3), depth, rnd.uniform(1450, 1550), rnd.uniform(-2, 30), rnd.uniform(0, 40),
             rnd.uniform(0, 60), rnd.uniform(1000, 1050), rnd.uniform(0, 100)))
    return {
        "id": 3 + index * 4,
        "time": 1.6e9 + rnd.uniform(0, 1e6) if index == 0 else 2145916800.0,
        "lat": rnd.uniform(-90, 90),
        "lon": rnd.uniform(-180, 180),
        "aux1": rnd.uniform(0, 1),
        "aux2": rnd.uniform(0, 1),
        "unit": 1 + index,
        "unit2": 1 + index,
        "name": ("cast-%d-" % index) * (40 if index == 0 else 1),
        "easting": rnd.uniform(3e5, 7e5),
        "northing": rnd.uniform(5e6, 6e6),
        "span1": rnd.uniform(0, 86400),
        "span2": rnd.uniform(0, 86400),
        "source": "/data/casts/cast-%d.txt" % index,
        "samples": samples,
    }


def pack_profile(p, version):
    out = struct.pack("<Biddd", version, p["id"], p["time"], p["lat"], p["lon"])
    if version >= 2:
        out += struct.pack("<ddii", p["aux1"], p["aux2"], p["unit"], p["unit2"])
    if version >= 3:
        out += counted(p["name"])
    if version >= 4:
        out += struct.pack("<dddd", p["easting"], p["northing"], p["span1"], p["span2"])
    out += struct.pack("<i", len(p["samples"]))
    for s in p["samples"]:
        out += struct.pack("<BB7d", 1, *s)
    if version >= 5:
        out += counted(p["source"])
    return out


def expected(p, version):
    # What a reader keeps: reset values for the fields this version lacks.
    e = dict(p)
    e["time"] = p["time"] if 0 <= p["time"] <= LATEST else 0.0
    if version < 2:
        e.update(aux1=0.0, aux2=0.0, unit=-1, unit2=-1)
    if version < 3:
        e["name"] = ""
    if version < 4:
        e.update(easting=0.0, northing=0.0, span1=43200.0, span2=43200.0)
    if version < 5:
        e["source"] = ""
    return e


def main():
    profiles = [make_profile(0), make_profile(1)]
    for version in range(1, 6):
        data = struct.pack("<Bii", 1, 1, len(profiles))
        data += b"".join(pack_profile(p, version) for p in profiles)
        with open("testdata/profiles_v%d.svp" % version, "wb") as f:
            f.write(data)
        if version == 5:
            saved = [dict(p, time=expected(p, 5)["time"]) for p in profiles]
            with open("testdata/profiles_saved.svp", "wb") as f:
                f.write(struct.pack("<Bii", 1, 1, len(saved)) + b"".join(pack_profile(p, 5) for p in saved))
        with open("testdata/profiles_v%d.txt" % version, "w") as f:
            f.write("list 1 %d\n" % len(profiles))
            for p in profiles:
                e = expected(p, version)
                f.write("profile %d %r %r %r %r %r %d %d %r %r %r %r %d\n" % (
                    e["id"], e["time"], e["lat"], e["lon"], e["aux1"], e["aux2"], e["unit"], e["unit2"],
                    e["easting"], e["northing"], e["span1"], e["span2"], len(e["samples"])))
                f.write("name %s\n" % e["name"])
                f.write("source %s\n" % e["source"])
                for s in e["samples"]:
                    f.write("sample %d %r %r %r %r %r %r %r\n" % s)


main()
