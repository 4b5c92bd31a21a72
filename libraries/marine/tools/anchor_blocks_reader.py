#!/usr/bin/env python3
"""Independent reader of the anchor blocks a pre-processor module gets.

Reads, with struct alone, the three blocks a module wrote to a folder
(block80.bin: the 284-byte anchor definition records; block119.bin: the
anchor-handling setup's archive, schema 4; block121.bin: the barge track's
archive, schema 1, each followed by the zeros of the block's spare room) and
prints what they hold as JSON. A block that does not read exits with 1.

usage: anchor_blocks_reader.py FOLDER
"""
import json
import struct
import sys

ANCHOR_RECORD = 284


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("short block at byte %d" % self.at)
        part = self.data[self.at:self.at + n]
        self.at += n
        return part

    def unpack(self, fmt):
        values = struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))
        return values if len(values) > 1 else values[0]

    def string(self):
        n = self.unpack("B")
        if n == 0xFF:
            n = self.unpack("H")
            if n == 0xFFFF:
                n = self.unpack("I")
        return self.take(n).decode("cp1252")

    def count(self):
        n = self.unpack("H")
        return self.unpack("I") if n == 0xFFFF else n

    def rest_is_zero(self):
        return not any(self.data[self.at:])


def text(raw):
    return raw.split(b"\0", 1)[0].decode("cp1252")


def anchors(data):
    if len(data) % ANCHOR_RECORD:
        raise ValueError("anchor block of %d bytes" % len(data))
    out = []
    for k in range(len(data) // ANCHOR_RECORD):
        r = data[k * ANCHOR_RECORD:(k + 1) * ANCHOR_RECORD]
        ident, flags = struct.unpack_from("<ii", r, 76)
        if ident == 0 and not any(r):
            continue
        words = struct.unpack_from("<8i", r, 84)
        planned = struct.unpack_from("<2d", r, 116)
        dropped = struct.unpack_from("<2d", r, 132)
        out.append({"record": k, "id": ident, "name": text(r[:76]), "flags": flags,
                    "rig": list(words[0:2]), "winch": words[2], "tug": list(words[3:6]),
                    "planned": list(planned), "dropped": list(dropped)})
    return {"records": len(data) // ANCHOR_RECORD, "anchors": out}


def catenary(r):
    c = {"schema": r.unpack("i")}
    if c["schema"] not in (1, 2, 3, 4, 5, 7):
        raise ValueError("catenary schema %d" % c["schema"])
    c["gridInput"], c["method"] = r.unpack("ii")
    c["origin"] = list(r.unpack("3d"))
    c["modelFile"] = r.string()
    c["terrainIndex"], c["threadCount"], c["anchorWeight"], c["saveInterval"] = r.unpack("iidi")
    if c["schema"] <= 2:
        r.unpack("i")
    if c["schema"] >= 2:
        c["current"] = r.take(32).hex()
        c["methodSettings"] = r.take(32).hex()
    if c["schema"] == 7:
        c["touchdownMethod"] = struct.unpack_from("<i", r.take(320))[0]
        c["storageFile"] = text(r.take(272)[4:264])
        c["flag"] = r.unpack("I")
    return c


def vessels(r):
    out = []
    for _ in range(r.count()):
        raw = r.take(40)
        o, c, n, _reserved = struct.unpack_from("<4i", raw)
        out.append([o, c, n, text(raw[16:])])
    return out


def setup(data):
    r = Reader(data)
    s = {"version": r.unpack("i")}
    if s["version"] != 4:
        raise ValueError("anchor setup schema %d" % s["version"])
    s["ProjectFile"] = r.string()
    for name in ("UseMainline", "SaveDropAnchor", "SavePickAnchor", "NameConvention", "NameCounter"):
        s[name] = r.unpack("i")
    s["Radius1"], s["Radius2"] = r.unpack("2d")
    for name in ("ColorDropAnchor", "ColorPickAnchor", "ColorGenAnchor", "HistoryMode"):
        s[name] = r.unpack("i")
    s["HistoryFile"] = r.string()
    s["OperationType"] = r.unpack("i")
    s["Rig"] = list(r.unpack("3i"))
    s["catenary"] = catenary(r)
    s["winches"] = vessels(r)
    s["tugs"] = vessels(r)
    s["spareIsZero"] = r.rest_is_zero()
    return s


def bargetrack(data):
    r = Reader(data)
    b = {"version": r.unpack("i")}
    if b["version"] != 1:
        raise ValueError("barge track schema %d" % b["version"])
    b["Enabled"], b["AdjId"], b["NodeId"], b["ObsId"] = r.unpack("4i")
    b["catenary"] = catenary(r)
    b["spareIsZero"] = r.rest_is_zero()
    return b


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    blocks = {}
    try:
        for name, reader in (("80", anchors), ("119", setup), ("121", bargetrack)):
            with open("%s/block%s.bin" % (argv[1], name), "rb") as f:
                blocks[name] = reader(f.read())
    except (OSError, ValueError, struct.error) as e:
        sys.stderr.write("anchor_blocks_reader: %s\n" % e)
        return 1
    print(json.dumps(blocks, sort_keys=True))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
