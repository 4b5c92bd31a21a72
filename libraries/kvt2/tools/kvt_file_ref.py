#!/usr/bin/env python3
"""Independent writer and reader of processed-data files, for tests.

Written from the stored layouts alone (the container from the container's own
reference tool, attribute layouts as JSON, attribute records as a 32-bit value,
a 32-bit count and the raw values), sharing no code with the library.

    kvt_file_ref.py attrstreams PATH   a results file with four attribute streams:
                                       two registered layouts, one unknown name and
                                       one without a layout; prints what a reader expects
    kvt_file_ref.py layouts            JSON layouts and type-23 payloads as JSON
    kvt_file_ref.py corpus DIR         seed files for the file fuzz entry point:
                                       whole, cut and bit-flipped
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "genbin2", "tools"))
import genbin2_ref  # noqa: E402

FOOTPRINT_STATUS = {"attribute_name": "FootprintStatus", "attribute_size": 8, "attribute_type": "custom",
                    "children": [{"attribute_name": "Status", "attribute_size": 4, "attribute_type": "uint32_t"},
                                 {"attribute_name": "StatusEx", "attribute_size": 4, "attribute_type": "uint32_t"}]}
INTENSITY = {"attribute_name": "Intensity", "attribute_size": 4, "attribute_type": "float"}


def compact(value):
    return json.dumps(value, sort_keys=True, separators=(",", ":"))


def attribute_record(value, raw, size):
    assert len(raw) % size == 0
    return struct.pack("<II", value, len(raw) // size) + raw


def attr_streams(path):
    # Format number 7 on purpose: only the name is compared at open.
    w = genbin2_ref.Writer(name="DORVU_RESULTS", fid=7)
    intensities = struct.pack("<3f", 1.5, -2.0, 40.25)
    statuses = struct.pack("<4I", 0x40000, 0, 0x40001, 7)
    w.append((2010, 1, 2), 19, 7, b"")
    w.append((3000, 1, 2), 23, 1, attribute_record(5, intensities, 4))
    w.meta[(3000, 1, 2)] = compact(INTENSITY)
    w.append((3001, 1, 2), 23, 1, attribute_record(5, statuses, 8))
    w.meta[(3001, 1, 2)] = compact(FOOTPRINT_STATUS)
    w.append((3002, 1, 2), 23, 1, attribute_record(5, b"\1\2", 1))
    w.meta[(3002, 1, 2)] = compact({"attribute_name": "NoSuchAttribute", "attribute_size": 1,
                                    "attribute_type": "uint8_t"})
    w.append((3000, 1, 3), 23, 1, attribute_record(6, b"", 4), meta=False)
    w.meta.pop((3000, 1, 3), None)
    w.append((3000, 4, 1), 23, 1, attribute_record(9, struct.pack("<f", 3.0), 4))
    w.meta[(3000, 4, 1)] = compact(INTENSITY)
    open(path, "wb").write(w.close())
    ids = {key: s[0] for key, s in w.streams.items()}
    expected = {
        # Indexed streams in stream-id order: name, id, key.
        "indexed": [{"name": "Intensity", "id": ids[(3000, 1, 2)], "key": [3000, 1, 2]},
                    {"name": "FootprintStatus", "id": ids[(3001, 1, 2)], "key": [3001, 1, 2]},
                    {"name": "Intensity", "id": ids[(3000, 4, 1)], "key": [3000, 4, 1]}],
        "intensity_values": [1.5, -2.0, 40.25],
        "status_hex": statuses.hex(),
    }
    print(json.dumps(expected, sort_keys=True))


def layouts():
    out = {
        "footprint_status": compact(FOOTPRINT_STATUS),
        "intensity": compact(INTENSITY),
        # Record 23 payloads: value, count, raw bytes.
        "records": [
            {"value": 0, "size": 4, "raw": "", "hex": attribute_record(0, b"", 4).hex()},
            {"value": 77, "size": 8, "raw": struct.pack("<4I", 1, 2, 3, 4).hex(),
             "hex": attribute_record(77, struct.pack("<4I", 1, 2, 3, 4), 8).hex()},
        ],
    }
    print(json.dumps(out, sort_keys=True))


def corpus(folder):
    import random
    import tempfile
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "a.kvt")
        saved = sys.stdout
        sys.stdout = open(os.devnull, "w")
        try:
            attr_streams(src)
        finally:
            sys.stdout.close()
            sys.stdout = saved
        whole = open(src, "rb").read()
    w = genbin2_ref.Writer(name="DORVU_RESULTS", fid=9)
    # History items, node data and fixes with short and odd bodies.
    w.append((1010, 0, 0), 15, 3, struct.pack("<B", 3) + bytes(40))
    w.append((2005, 1, 0), 14, 4, struct.pack("<Bd", 4, 5e9) + bytes(80))
    w.append((2000, 0, 0), 13, 2, bytes(3))
    w.append((2010, 1, 1), 19, 7, struct.pack("<B", 7) + bytes(60))
    w.append((2011, 1, 2), 20, 1, bytes(9))
    w.append((3000, 1, 1), 23, 1, struct.pack("<II", 1, 0xFFFFFFF))
    w.meta[(3000, 1, 1)] = compact(FOOTPRINT_STATUS)
    # A spatial index of depth 1: a root with one pointer and one empty child.
    child = struct.pack("<I4d4B", 0, 0, 0, 25, 25, 0, 0, 0, 0)
    root = struct.pack("<I3I4d", 1, 1, 1, 300, 0, 0, 50, 50) + b"\1" + child + b"\0\0\0"
    w.append((1035, 0, 0), 18, 1, struct.pack("<iI", 0, 1) + root)
    mixed = w.close()
    rng = random.Random(12)
    files = {"attrstreams": whole, "mixed": mixed}
    for name, data in list(files.items()):
        files[name + "_cut"] = data[:len(data) - 7]
        for k in range(3):
            flipped = bytearray(data)
            for _ in range(4):
                at = rng.randrange(256, len(flipped))
                flipped[at] ^= 1 << rng.randrange(8)
            files["%s_flip%d" % (name, k)] = bytes(flipped)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    if sys.argv[1] == "attrstreams":
        attr_streams(sys.argv[2])
    elif sys.argv[1] == "corpus":
        corpus(sys.argv[2])
    elif sys.argv[1] == "layouts":
        layouts()
    else:
        sys.exit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
