#!/usr/bin/env python3
"""Independent encoder of the XTF storage setup archive, written from MFC's
archive rules (little-endian int32, one byte per boolean, CString with a one
byte length below 255). Prints the hex bytes of a named case:

  full       a version-1 storage setup of four version-3 basic setups
  basic-v1   the same values written with version-1 basic setups
  basic-v2   the same values written with version-2 basic setups
  as-read-v1 what the system writes back after reading basic-v1
  as-read-v2 what the system writes back after reading basic-v2
"""
import struct
import sys

FIELDS_V3 = ["sonar", "pos", "gyro", "motion", "alt", "rov", "speed", "layback",
             "ss", "ss2", "snip", "snip2", "mbe", "mbe2"]
FIELDS_V2 = ["sonar", "pos", "gyro", "motion", "alt", "rov", "speed", "layback",
             "ss", "snip", "mbe", "mbe2"]
FIELDS_V1 = ["sonar", "pos", "gyro", "motion", "ss", "snip", "mbe", "mbe2"]


def cstring(text):
    raw = text.encode("cp1252")
    assert len(raw) < 255
    return bytes([len(raw)]) + raw


def ids(values):
    return struct.pack("<i", len(values)) + b"".join(struct.pack("<i", v) for v in values)


def basic(setup, version):
    fields = {1: FIELDS_V1, 2: FIELDS_V2, 3: FIELDS_V3}[version]
    out = struct.pack("<i", version) + bytes([1 if setup["enabled"] else 0]) + cstring(setup["suffix"])
    out += b"".join(struct.pack("<i", setup.get(f, 0)) for f in fields)
    return out + ids(setup["sbes"]) + ids(setup["mts"])


def storage(mode, setups, version):
    out = struct.pack("<iii", 1, mode, len(setups))
    return out + b"".join(basic(s, version) for s in setups)


def values():
    first = {"enabled": True, "suffix": "Port", "sbes": [31, 32, 31], "mts": [40]}
    for i, f in enumerate(FIELDS_V3):
        first[f] = 101 + i
    first["sonar"] = 38
    second = {"enabled": True, "suffix": "Stbd \u00e9", "sonar": 53, "pos": 7, "mbe": 9,
              "sbes": [], "mts": [41, 42]}
    third = {"enabled": False, "suffix": "XTF3", "sbes": [], "mts": []}
    fourth = {"enabled": False, "suffix": "XTF4", "ss2": 5, "sbes": [1], "mts": []}
    return [first, second, third, fourth]


def as_read(version):
    # Fields the older version does not hold read as 0.
    kept = set({1: FIELDS_V1, 2: FIELDS_V2}[version])
    out = []
    for s in values():
        t = dict(s)
        for f in FIELDS_V3:
            if f not in kept:
                t[f] = 0
        out.append(t)
    return out


def main():
    case = sys.argv[1]
    if case == "full":
        data = storage(2, values(), 3)
    elif case == "basic-v1":
        data = storage(2, values(), 1)
    elif case == "basic-v2":
        data = storage(2, values(), 2)
    elif case == "as-read-v1":
        data = storage(2, as_read(1), 3)
    elif case == "as-read-v2":
        data = storage(2, as_read(2), 3)
    else:
        raise SystemExit("unknown case " + case)
    print(data.hex())


if __name__ == "__main__":
    main()
