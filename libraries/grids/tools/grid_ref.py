#!/usr/bin/env python3
"""Independent reader and writer of the legacy sounding-grid file, for tests.

Written from the stored block layouts alone (168-byte file header with five
chunk lists, 80-byte geometry block, 160-byte extension block, 136-byte layer
records, 18032-byte partition index chunks of 1000 18-byte entries, partition
chunks of 40 bytes and 1024 bin records), sharing no code with the library.

    grid_ref.py dump PATH           the file as JSON: header, lists, geometry,
                                    extension, layers, index entries, partition
                                    chunk heads and their records (hex)
    grid_ref.py make KIND PATH      a fixture: basic, noext, badchunk, old, bingrid
    grid_ref.py corpus DIR          seed files for the fuzz entry points
    grid_ref.py stats CELL FACTORS  per-bin statistics (numpy) of "x y z" lines on
                                    stdin at cell size CELL x FACTOR for each of the
                                    comma-separated FACTORS, as JSON lines
"""
import json
import os
import struct
import sys

VERSION = 20031124
TAGS = [20030828, 20031125, 20030827, 20031125, 20030820]
FIELD_SIZES = [1, 4, 8, 8, 8, 8, 1, 1, 1, 1, 1, 8]


def chunk_head(nxt, prev, kind, tag, size):
    return struct.pack("<QQIIII", nxt, prev, kind, tag, size, 0)


class Writer:
    """Builds a grid file block by block, as a writer appends them."""

    def __init__(self, cell=1.0, origin=(0.0, 0.0), unit=0, origin_set=1, extension=True):
        self.data = bytearray(408 if extension else 248)
        self.lists = [[0, k, TAGS[k], 0, 0] for k in range(5)]  # count kind tag first last
        self.cell, self.origin, self.unit, self.origin_set = cell, origin, unit, origin_set
        self.ext_offset = 248 if extension else 0
        self.extents = [32768, 32768, 32768, 32768]
        self.layers = []  # record lengths

    def append(self, block):
        off = len(self.data)
        self.data += block
        return off

    def link(self, k, off):
        lst = self.lists[k]
        if lst[0] == 0:
            lst[3] = off
        else:
            struct.pack_into("<Q", self.data, lst[4], off)
        lst[4] = off
        lst[0] += 1

    def layer(self, name, fields, kind=0):
        rec = chunk_head(0, self.lists[2][4], 2, 20030827, 136)
        rec += name.encode()[:63].ljust(64, b"\0")
        rec += struct.pack("<hxxI", kind, len(fields)) + bytes(fields).ljust(32, b"\0")
        self.link(2, self.append(rec))
        self.layers.append(sum(FIELD_SIZES[f] for f in fields))

    def partition(self, col, row, level, layer, records=None, tag=20031125):
        n = self.lists[3][0]
        if n % 1000 == 0:
            idx = chunk_head(0, self.lists[1][4], 1, 20031125, 18032) + bytes(18000)
            self.link(1, self.append(idx))
        length = self.layers[layer]
        body = records if records is not None else bytes(1024 * length)
        assert len(body) == 1024 * length
        chunk = chunk_head(0, self.lists[3][4], 3, tag, 40 + 1024 * length) + bytes([1 if records else 0]) + bytes(7)
        off = self.append(chunk + body)
        self.link(3, off)
        struct.pack_into("<iiBBQ", self.data, self.lists[1][4] + 32 + 18 * (n % 1000), col, row, level, layer, off)
        if level == 0:
            if self.lists[3][0] == 1:
                self.extents = [col, col, row, row]
            else:
                e = self.extents
                self.extents = [min(e[0], col), max(e[1], col), min(e[2], row), max(e[3], row)]
        return off

    def finish(self):
        head = struct.pack("<II", VERSION, 5)
        for lst in self.lists:
            head += struct.pack("<IIIxxxxQQ", *lst)
        self.data[0:168] = head
        geo = chunk_head(self.ext_offset, 0, 0, 20030828, 80)
        geo += struct.pack("<dddiiiiiI", self.origin[0], self.origin[1], self.cell, self.unit, self.extents[0],
                           self.extents[1], self.extents[2], self.extents[3], 0)
        self.data[168:248] = geo
        if self.ext_offset:
            ext = chunk_head(0, 168, 0, 20031008, 160) + struct.pack("<iI", self.origin_set, 0) + bytes(120)
            self.data[248:408] = ext
        return bytes(self.data)


def record(fields, values):
    """One bin record: values is a dict field -> value."""
    out = b""
    for f in fields:
        v = values.get(f, 0)
        out += struct.pack("<B" if FIELD_SIZES[f] == 1 else "<i" if f == 1 else "<d", v)
    return out


def basic():
    """Cell 0.5, origin (100, 50.5), two layers, three partitions with known records."""
    w = Writer(cell=0.5, origin=(100.0, 50.5))
    w.layer("Depth", [0, 1, 2])
    w.layer("A layer name that is quite long but still within the sixty-three", list(range(12)), kind=-3)
    recs = bytearray(1024 * 13)
    for b in range(1024):
        recs[b * 13:(b + 1) * 13] = record([0, 1, 2], {0: 1, 1: b % 7 + 1, 2: float(b) * (b % 7 + 1)})
    w.partition(32768, 32768, 0, 0, bytes(recs))
    w.partition(32770, 32767, 0, 0)
    full = bytearray(1024 * 50)
    full[0:50] = record(list(range(12)), {0: 1, 1: 2, 2: 3.0, 3: 5.0, 4: 1.0, 5: 2.0, 6: 10, 7: 20, 8: 30, 9: 40,
                                          10: 7, 11: 12345.5})
    w.partition(32768, 32768, 1, 1, bytes(full))
    return w.finish()


def noext():
    """A file written before the extension block existed, with one partition."""
    w = Writer(cell=2.0, origin=(10.0, 20.0), extension=False)
    w.layer("Old", [0, 2])
    w.partition(32768, 32768, 0, 0)
    return w.finish()


def badchunk():
    """Two partitions, the second with a damaged chunk tag."""
    w = Writer()
    w.layer("Depth", [0, 1, 2])
    recs = bytearray(1024 * 13)
    recs[0:13] = record([0, 1, 2], {0: 1, 1: 1, 2: 4.5})
    w.partition(32768, 32768, 0, 0, bytes(recs))
    w.partition(32769, 32768, 0, 0, bytes(recs), tag=20031124)
    return w.finish()


def dump(path):
    data = open(path, "rb").read()
    out = {"size": len(data)}
    version, nlists = struct.unpack_from("<II", data, 0)
    out["version"] = version
    lists = [list(struct.unpack_from("<IIIxxxxQQ", data, 8 + 32 * k)) for k in range(5)]
    out["lists"] = [{"count": l[0], "kind": l[1], "tag": l[2], "first": l[3], "last": l[4]} for l in lists]
    g = struct.unpack_from("<QQIIIIdddiiiiiI", data, 168)
    out["geometry"] = {"next": g[0], "previous": g[1], "kind": g[2], "tag": g[3], "size": g[4], "origin": [g[6], g[7]],
                       "cell": g[8], "unit": g[9], "extents": [g[10], g[11], g[12], g[13]]}
    if g[0]:
        e = struct.unpack_from("<QQIIIIi", data, g[0])
        out["extension"] = {"offset": g[0], "next": e[0], "previous": e[1], "kind": e[2], "tag": e[3], "size": e[4],
                            "origin_set": e[6]}
    layers, off = [], lists[2][3]
    while off:
        h = struct.unpack_from("<QQIIII", data, off)
        name = data[off + 32:off + 96].split(b"\0")[0].decode("latin-1")
        kind, n = struct.unpack_from("<hxxI", data, off + 96)
        fields = list(data[off + 104:off + 104 + n])
        layers.append({"offset": off, "previous": h[1], "name": name, "kind": kind, "fields": fields,
                       "length": sum(FIELD_SIZES[f] for f in fields)})
        off = h[0]
    out["layers"] = layers
    entries, chunks, off = [], [], lists[1][3]
    while off and len(entries) < lists[3][0]:
        h = struct.unpack_from("<QQIIII", data, off)
        chunks.append({"offset": off, "previous": h[1], "kind": h[2], "tag": h[3], "size": h[4]})
        for e in range(1000):
            if len(entries) == lists[3][0]:
                break
            col, row, level, layer, poff = struct.unpack_from("<iiBBQ", data, off + 32 + 18 * e)
            ph = struct.unpack_from("<QQIIIIB", data, poff)
            length = layers[layer]["length"]
            entries.append({"col": col, "row": row, "level": level, "layer": layer, "offset": poff,
                            "next": ph[0], "previous": ph[1], "kind": ph[2], "tag": ph[3], "size": ph[4],
                            "written": ph[6], "records": data[poff + 40:poff + 40 + 1024 * length].hex()})
        off = h[0]
    out["index"] = chunks
    out["partitions"] = entries
    return out


def stats(cell, factors):
    import numpy as np
    pts = np.loadtxt(sys.stdin, ndmin=2)
    for factor in factors:
        stats_at(pts, cell, factor)


def stats_at(pts, cell, factor):
    import numpy as np
    s = cell * factor
    ix = np.floor(pts[:, 0] / s).astype(np.int64)
    iy = np.floor(pts[:, 1] / s).astype(np.int64)
    keys = np.stack([ix, iy], axis=1)
    uniq, inverse = np.unique(keys, axis=0, return_inverse=True)
    for k, (bx, by) in enumerate(uniq):
        z = pts[inverse.reshape(-1) == k, 2]
        spread = float(np.std(z, ddof=1) * 1.959963984535437) if len(z) > 1 else 0.0
        print(json.dumps({"f": factor, "i": int(bx), "j": int(by), "n": int(len(z)), "mean": float(np.mean(z)),
                          "spread": spread, "min": float(np.min(z)), "max": float(np.max(z))}))


def main():
    cmd = sys.argv[1]
    if cmd == "dump":
        print(json.dumps(dump(sys.argv[2])))
    elif cmd == "make":
        kinds = {"basic": basic, "noext": noext, "badchunk": badchunk,
                 "old": lambda: struct.pack("<I", 20030826) + bytes(404),
                 "bingrid": lambda: b"BinGrid:6\r\nCols 10\r\n"}
        open(sys.argv[3], "wb").write(kinds[sys.argv[2]]())
    elif cmd == "corpus":
        os.makedirs(sys.argv[2], exist_ok=True)
        for name, make in (("basic", basic), ("noext", noext), ("badchunk", badchunk)):
            open(os.path.join(sys.argv[2], name), "wb").write(make())
        w = Writer()
        w.layer("Many", [])
        for n in range(1003):
            w.partition(32768 + n % 40, 32768 + n // 40, 0, 0)
        open(os.path.join(sys.argv[2], "two_index_chunks"), "wb").write(w.finish())
    elif cmd == "stats":
        stats(float(sys.argv[2]), [int(f) for f in sys.argv[3].split(",")])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
