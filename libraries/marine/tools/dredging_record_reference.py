#!/usr/bin/env python3
"""Independent writer and reader of the dredging setup record, from its
published layouts (little-endian, packed, texts zero-filled char[260]).

  encode CASE   prints the hex bytes of a record:
                  v4-default  the record of a setup at its defaults
                  v4          a version 4 record with every field set
                  v3, v2, v1  older records (the provider of type 2 in v3,
                              the manual-volume flag 0 in v1, 7 in v1-manual)
  decode FILE   prints "name=value" lines for a version 4 record in FILE
"""
import struct
import sys


def text(s):
    raw = s.encode("latin-1")[:259]
    return raw + bytes(260 - len(raw))


def provider(p):
    return (struct.pack("<i", p["type"]) + text(p["file"]) +
            struct.pack("<iddd iii".replace(" ", ""), p["layer"], p["vertical"], p["warning"], p["error"],
                        p["height"], p["enabled"], p["save"]))


def old_provider(p):
    return (struct.pack("<i", p["type"]) + text(p["file"]) +
            struct.pack("<iddi", p["layer"], p["vertical"], p["error"], p["height"]))


def material(m):
    return (struct.pack("<i", m["code"]) + text(m["description"]) +
            struct.pack("<5d", m["across"], m["along"], m["stone"], m["solid"], m["insitu"]))


def dumping(d, spill):
    return (struct.pack("<iddiiiidd", d["mode"], d["rate"], d["time"], d["measurement"], d["reference"],
                        d["ovVelocity"], d["ovDirection"], d["velocity"], d["direction"]) +
            struct.pack("<10i", *d["bays"]) + struct.pack("<d", spill))


DEFAULT = {
    "method": 0, "designFile": "", "layer": 0, "layerName": "", "depth": 0.0, "under": 0.0, "over": 0.0,
    "clip": 0, "ovSolid": 1, "ovWater": 1, "ovInSitu": 1, "water": 1.02, "volumeMode": 0, "ovProduction": 0,
    "production": 0.0, "pmo": 0, "pmoTol": 2.0, "volumes": [0.0] * 10,
    "p1": {"type": 1, "file": "", "layer": 0, "vertical": 5.0, "warning": 15.0, "error": 10.0, "height": 0,
           "enabled": 0, "save": 0},
    "p2": {"type": 2, "file": "", "layer": 0, "vertical": 5.0, "warning": 15.0, "error": 10.0, "height": 0,
           "enabled": 0, "save": 0},
    "material": {"code": 0, "description": "Undefined", "across": 1.0, "along": 1.0, "stone": 0.1,
                 "solid": 1.5, "insitu": 1.5},
    "dumping": {"mode": 0, "rate": 10.0, "time": 10.0, "measurement": 0, "reference": 0, "ovVelocity": 0,
                "ovDirection": 0, "velocity": 0.0, "direction": 0.0, "bays": [1] * 10},
    "spill": 0.0,
}

FULL = {
    "method": 2, "designFile": "/jobs/harbour/design.ylm", "layer": 3, "layerName": "Berth 4", "depth": -12.5,
    "under": 0.25, "over": 0.5, "clip": 1, "ovSolid": 0, "ovWater": 1, "ovInSitu": 0, "water": 1.025,
    "volumeMode": 1, "ovProduction": 1, "production": 2.75, "pmo": 1, "pmoTol": 1.5,
    "volumes": [float(i) * 10.5 for i in range(10)],
    "p1": {"type": 1, "file": "/jobs/zones.ylm", "layer": 7, "vertical": 4.5, "warning": 20.0, "error": 12.0,
           "height": 1, "enabled": 1, "save": 0},
    "p2": {"type": 2, "file": "/jobs/dynamic.ylm", "layer": 42, "vertical": 3.0, "warning": 25.0, "error": 8.0,
           "height": 0, "enabled": 0, "save": 1},
    "material": {"code": 17, "description": "Coarse sand", "across": 1.25, "along": 0.75, "stone": 0.002,
                 "solid": 2.65, "insitu": 1.95},
    "dumping": {"mode": 1, "rate": 12.5, "time": 30.0, "measurement": 1, "reference": 1, "ovVelocity": 1,
                "ovDirection": 0, "velocity": 0.8, "direction": 135.0, "bays": [0, 1, 2, 3, 1, 2, 3, 0, 1, 2]},
    "spill": 0.35,
}


def v4(r):
    out = struct.pack("<ii", 4, r["method"]) + text(r["designFile"]) + struct.pack("<i", r["layer"])
    out += text(r["layerName"])
    out += struct.pack("<dddiiiidiidid", r["depth"], r["under"], r["over"], r["clip"], r["ovSolid"], r["ovWater"],
                       r["ovInSitu"], r["water"], r["volumeMode"], r["ovProduction"], r["production"], r["pmo"],
                       r["pmoTol"])
    out += struct.pack("<10d", *r["volumes"])
    out += provider(r["p1"]) + provider(r["p2"]) + material(r["material"]) + dumping(r["dumping"], r["spill"])
    assert len(out) == 1700
    return out


def v3(r):
    out = struct.pack("<ii", 3, r["method"]) + text(r["designFile"]) + struct.pack("<i", r["layer"])
    out += text(r["layerName"])
    out += struct.pack("<dddiiiidiidid", r["depth"], r["under"], r["over"], r["clip"], r["ovSolid"], r["ovWater"],
                       r["ovInSitu"], r["water"], r["volumeMode"], r["ovProduction"], r["production"], r["pmo"],
                       r["pmoTol"])
    out += struct.pack("<10d", *r["volumes"])
    out += old_provider(r["p1"]) + material(r["material"]) + dumping(r["dumping"], r["spill"])
    assert len(out) == 1380
    return out


def v2(r):
    out = struct.pack("<ii", 2, r["method"]) + text(r["designFile"]) + struct.pack("<i", r["layer"])
    out += struct.pack("<dddiiiidiidid", r["depth"], r["under"], r["over"], r["clip"], r["ovSolid"], r["ovWater"],
                       r["ovInSitu"], r["water"], r["volumeMode"], r["ovProduction"], r["production"], r["pmo"],
                       r["pmoTol"])
    out += struct.pack("<10d", *r["volumes"])
    out += old_provider(r["p1"]) + material(r["material"]) + dumping(r["dumping"], r["spill"])
    assert len(out) == 1120
    return out


def v1(r, manual):
    m = r["material"]
    out = struct.pack("<ii", 1, r["method"]) + text(r["designFile"]) + struct.pack("<i", r["layer"])
    out += struct.pack("<dddi", r["depth"], r["under"], r["over"], r["clip"])
    # Written field by field: the layout has no padding, so offsets are checked.
    out += struct.pack("<i", r["ovSolid"]) + struct.pack("<d", m["solid"])
    out += struct.pack("<i", r["ovWater"]) + struct.pack("<d", r["water"])
    out += struct.pack("<i", r["ovInSitu"]) + struct.pack("<d", m["insitu"])
    assert len(out) == 336
    out += struct.pack("<ii", manual, r["ovProduction"]) + struct.pack("<dd", r["production"], r["dumping"]["time"])
    out += struct.pack("<i", r["pmo"]) + struct.pack("<d", r["pmoTol"])
    assert len(out) == 372
    out += struct.pack("<10d", *r["volumes"])
    out += old_provider(r["p1"]) + struct.pack("<d", r["spill"])
    assert len(out) == 748
    return out


def old_case():
    r = dict(FULL)
    r["p1"] = dict(FULL["p1"], type=2)
    return r


def decode(data):
    assert len(data) == 1700, len(data)
    i = lambda o: struct.unpack_from("<i", data, o)[0]
    d = lambda o: struct.unpack_from("<d", data, o)[0]
    s = lambda o: data[o:o + 260].split(b"\0", 1)[0].decode("latin-1")
    rows = [("version", i(0)), ("method", i(4)), ("designFile", s(8)), ("layer", i(268)), ("layerName", s(272)),
            ("depth", d(532)), ("under", d(540)), ("over", d(548)), ("clip", i(556)), ("ovSolid", i(560)),
            ("ovWater", i(564)), ("ovInSitu", i(568)), ("water", d(572)), ("volumeMode", i(580)),
            ("ovProduction", i(584)), ("production", d(588)), ("pmo", i(596)), ("pmoTol", d(600))]
    rows += [("volume%d" % k, d(608 + 8 * k)) for k in range(10)]
    for n, base in ((1, 688), (2, 992)):
        rows += [("p%dtype" % n, i(base)), ("p%dfile" % n, s(base + 4)), ("p%dlayer" % n, i(base + 264)),
                 ("p%dvertical" % n, d(base + 268)), ("p%dwarning" % n, d(base + 276)),
                 ("p%derror" % n, d(base + 284)), ("p%dheight" % n, i(base + 292)),
                 ("p%denabled" % n, i(base + 296)), ("p%dsave" % n, i(base + 300))]
    rows += [("code", i(1296)), ("description", s(1300)), ("across", d(1560)), ("along", d(1568)),
             ("stone", d(1576)), ("solid", d(1584)), ("insitu", d(1592)), ("dischargeMode", i(1600)),
             ("rate", d(1604)), ("time", d(1612)), ("measurement", i(1620)), ("reference", i(1624)),
             ("ovVelocity", i(1628)), ("ovDirection", i(1632)), ("velocity", d(1636)), ("direction", d(1644))]
    rows += [("bay%d" % k, i(1652 + 4 * k)) for k in range(10)]
    rows += [("spill", d(1692))]
    for name, value in rows:
        print("%s=%s" % (name, repr(value) if isinstance(value, float) else value))


def main():
    if sys.argv[1] == "decode":
        with open(sys.argv[2], "rb") as f:
            decode(f.read())
        return
    case = sys.argv[2]
    data = {"v4-default": lambda: v4(DEFAULT), "v4": lambda: v4(FULL), "v3": lambda: v3(old_case()),
            "v2": lambda: v2(FULL), "v1": lambda: v1(FULL, 0), "v1-manual": lambda: v1(FULL, 7)}[case]()
    print(data.hex())


if __name__ == "__main__":
    main()
