#!/usr/bin/env python3
"""Independent reader and writer of Grid5 grid files, for tests.

Written from the stored layouts alone (the SD container's text header and 32-byte
record headers; the 108-byte region header with four 24-byte block lists, the
54-byte geometry, 1348-byte configuration blocks, 120-byte layer blocks,
41024-byte partition table blocks of 1000 41-byte entries, the metadata payload
and the version 2 georeference), sharing no code with the library.

    grid5_ref.py dump PATH          the file as JSON: records, region header,
                                    geometry, configurations (with packed
                                    property offsets), layers, partition entries,
                                    metadata and georeference
    grid5_ref.py make KIND PATH     a fixture: basic, tail, plain, nolayers,
                                    badmeta, layers, scattered, scatteredplain,
                                    bigtables
    grid5_ref.py corpus DIR         seed files for the fuzz entry point
"""
import json
import os
import struct
import sys

VERSION = 20190221
TYPE_SIZES = {1: 1, 2: 1, 3: 1, 4: 2, 5: 2, 6: 4, 7: 4, 8: 8, 9: 8, 10: 4, 11: 8}
BIG = 1.7976931348623157e308


# ---- writing ----

def record(rid, version, payload, name=b""):
    head = struct.pack("<IIHBBBHQ", rid, len(payload), 0, 1, 1, 1, version, len(payload))
    head += name[:9].ljust(9, b"\0")
    assert len(head) == 32
    return head + payload


def text_header():
    return b"%% TDR 2.1 Binary\n%%\x0c\n"


def block_header(kind, size, nxt=0, prev=0):
    return struct.pack("<iiqq", kind, size, nxt, prev)


def name_field(text, size):
    return text.encode()[: size - 1].ljust(size, b"\0")


def configuration_block(cid, name, props):
    body = struct.pack("<ii", cid, 0) + name_field(name, 32) + struct.pack("<i", len(props))
    for pid, pname, ptype in props:
        body += struct.pack("<i", pid) + name_field(pname, 32) + struct.pack("<i", ptype)
    body += b"\0" * (40 * (32 - len(props)))
    return body


def layer_block(lid, name, cid):
    return struct.pack("<i", lid) + name_field(name, 64) + struct.pack("<i", cid) + b"\0" * 16 + struct.pack("<d", 1.0)


def entry(col, row, layer, level, cid, offset, a=0, b=1.0, c=0):
    return struct.pack("<iiiiBdiiq", a, col, row, layer, level, b, cid, c, offset)


CORE = [(0, "Flags", 5), (24, "RejectCount", 5), (1, "SigmaX", 11), (3, "Count", 7), (2, "SigmaX2", 11),
        (4, "Minimum", 10), (5, "Maximum", 10), (15, "Lighting", 7), (6, "BinMinX", 3), (7, "BinMinY", 3),
        (8, "BinMaxX", 3), (9, "BinMaxY", 3)]


def region(blocks, origin=(0.0, 0.0), cell=1.0, bounds=(32768, 32768, 32768, 32768), unit=0, defined=0,
           chains=None):
    """blocks: list of (list index, body bytes without block header); chains: for a list index,
    the order in which its list links its blocks (positions among that list's blocks, in file
    order; one may come again), else file order."""
    sizes = {0: 1348, 1: 120, 2: 41024, 3: None}
    lists = {k: [] for k in range(4)}
    offset = 162
    placed = []
    for kind, body in blocks:
        size = sizes[kind] or 24 + len(body)
        assert 24 + len(body) == size, (kind, len(body))
        placed.append((kind, offset, size, body))
        lists[kind].append(offset)
        offset += size
    for k, order in (chains or {}).items():
        lists[k] = [lists[k][j] for j in order]
    out = bytearray()
    head = struct.pack("<iii", VERSION, 4, VERSION)
    for k in range(4):
        offs = lists[k]
        head += struct.pack("<iiqq", k, len(offs), offs[0] if offs else 0, offs[-1] if offs else 0)
    out += head
    out += struct.pack("<idddd4iBB", VERSION, origin[0], origin[1], cell, 128 * cell, *bounds, unit, defined)
    assert len(out) == 162
    for kind, off, size, body in placed:
        offs = lists[kind]
        # A block that the list names twice links on from its first place.
        i = offs.index(off)
        nxt = offs[i + 1] if i + 1 < len(offs) else 0
        prev = offs[i - 1] if i > 0 else 0
        out += block_header(kind, size, nxt, prev) + body
    return bytes(out)


def metadata_payload(text, reserved=4096):
    t = text.encode()
    return struct.pack("<ii", reserved, len(t)) + t + b"\0" * (reserved - len(t))


def georef_payload(x=(BIG, -BIG), y=(BIG, -BIG), z=(0.0, 0.0), wkt=""):
    ranges = struct.pack("<6d", x[0], x[1], y[0], y[1], z[0], z[1])
    w = wkt.encode()
    return ranges + b"\0" * 32 + ranges + b"\0" * 26 + struct.pack("<i", len(w)) + w


def grid_file(reg, meta='{"Version":20190221}', tail=b"", wkt="", reserved=4096):
    return (text_header() + record(10635, 800, b"") + record(1500, 1, reg) +
            record(1501, 1, metadata_payload(meta, reserved)) + record(15000, 2, georef_payload(wkt=wkt)) + tail +
            record(999999999, 1, b""))


def table_body(entries):
    slots = b"".join(entries)
    n = len(entries)
    return slots + entry(0, 0, 0, 0, 0, 0) * (1000 - n)


def basic_region(extra_entries=()):
    data = struct.pack("<iiiiii", 3, 28, 0, 0, 0, 1) + b"\xAB" * 40
    # Offsets: configuration 162, layer 1510, table 1630, data 42654.
    entries = [
        entry(32768, 32768, 1, 2, 5, 42654, a=7, b=2.5, c=9),
        entry(32769, 32768, 1, 2, 5, 42654),      # same level-2 slot: chained
        entry(32770, 32768, 1, 0, 3, 42654),      # configuration 3 not stored: skipped
        entry(32770, 32770, 1, 9, 5, 42654),      # level above 7: skipped
        entry(32771, 32769, 1, 0, 5, 42654),
    ] + list(extra_entries)
    return region([(0, configuration_block(5, "Dynamic Surface (Core)", CORE)), (1, layer_block(1, "Depth", 5)),
                   (2, table_body(entries)), (3, data)],
                  origin=(100.0, 200.0), cell=0.5, bounds=(32768, 32771, 32768, 32769), defined=1)


def make(kind, path):
    if kind == "basic":
        # A system of its own (no catalogue entry), with the datum it stands on.
        blob = grid_file(basic_region(), wkt='GEOGCS["x",DATUM["x_datum",SPHEROID["GRS 1980",6378137,298.257222101]],'
                                             'PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]')
    elif kind == "tail":
        blob = grid_file(basic_region(), tail=record(4242, 3, b"foreign tail bytes" * 3))
    elif kind == "plain":
        blob = basic_region()
    elif kind == "nolayers":
        blob = grid_file(region([(0, configuration_block(5, "Dynamic Surface (Core)", CORE))]))
    elif kind == "badmeta":
        blob = grid_file(basic_region(), meta="{not json")
    elif kind == "layers":
        # Two layers of two configurations over three tables, entries of the layers mixed, with
        # entries to leave out: a configuration not stored, level 8, and those after an entry
        # without data. The origin is not yet defined.
        a = [entry(32768 + i, 32768, 1 + i % 2, i % 3, 5 + i % 2, 50000 + i, a=i) for i in range(10)]
        a += [entry(32800, 32768, 1, 0, 3, 50100, a=100),        # configuration 3 not stored
              entry(32801, 32768, 2, 8, 6, 50101, a=101),        # level 8: not indexed
              entry(32768, 32768, 1, 0, 5, 50102, a=102),        # same slot as the first: chained
              entry(0, 0, 0, 0, 5, 0),                           # the table ends here
              entry(32802, 32768, 1, 0, 5, 50103, a=103)]
        b = [entry(32768 + i, 32769, 2, 1, 6, 51000 + i, a=200 + i) for i in range(20)]
        c = [entry(32768 + i % 4, 32770, 1, 0, 5, 52000 + i, a=300 + i) for i in range(8)]
        data = struct.pack("<iiiiii", 3, 28, 0, 0, 0, 1)
        blob = grid_file(region([(0, configuration_block(5, "Dynamic Surface (Core)", CORE)),
                                 (0, configuration_block(6, "Dynamic Surface (Core)", CORE)),
                                 (1, layer_block(1, "Depth", 5)), (1, layer_block(2, "Other", 6)),
                                 (2, table_body(a)), (2, table_body(b)), (2, table_body(c)), (3, data)],
                                origin=(10.0, 20.0), cell=2.0, defined=0))
    elif kind in ("scattered", "scatteredplain"):
        # Five tables between other blocks, listed out of file order (A B D E C A, the last table
        # of the region among them, A named twice), so that a reader reading ahead finds some
        # where it read them and must read others again.
        def t(tag, layers, levels, cids, n, row, end_at=None):
            es = []
            for i in range(n):
                if i == end_at:
                    es.append(entry(0, 0, 0, 0, 5, 0))
                es.append(entry(32768 + i % 7, row, layers[i % len(layers)], levels[i % len(levels)],
                                cids[i % len(cids)], 60000 + tag * 1000 + i, a=tag * 1000 + i))
            return (2, table_body(es))
        a = t(1, [1, 1, 1, 2], [0, 0, 1], [5, 5, 5, 5, 5, 3], 40, 32768)
        b = t(2, [2], [0, 8, 2], [6], 25, 32769)
        c = t(3, [1, 2], [0], [5, 6], 16, 32770)
        d = t(4, [2], [0, 1], [6], 30, 32771, end_at=12)
        e = t(5, [1], [0], [5], 9, 32768)
        data = (3, struct.pack("<iiii", 0, 0, 0, 1) + b"\x5A" * 45000)
        reg = region([(0, configuration_block(5, "Dynamic Surface (Core)", CORE)),
                      (0, configuration_block(6, "Dynamic Surface (Core)", CORE)),
                      (1, layer_block(1, "Depth", 5)), (1, layer_block(2, "Other", 6)),
                      a, b, data, c, d, e],
                     origin=(10.0, 20.0), cell=2.0, defined=0, chains={2: [0, 1, 3, 4, 2, 0]})
        blob = grid_file(reg) if kind == "scattered" else reg
    elif kind == "bigtables":
        # 100 tables of 1000 level-0 entries: 10^5 partitions, one shared data block.
        tables = []
        n = 0
        data_offset = 162 + 1348 + 120 + 100 * 41024
        for t in range(100):
            es = []
            for i in range(1000):
                col, row = 32768 + n % 316, 32768 + n // 316
                es.append(entry(col, row, 1, 0, 5, data_offset))
                n += 1
            tables.append((2, table_body(es)))
        data = struct.pack("<iiiiii", 3, 28, 0, 0, 0, 1)
        blob = grid_file(region([(0, configuration_block(5, "Dynamic Surface (Core)", CORE)),
                                 (1, layer_block(1, "Depth", 5))] + tables + [(3, data)], defined=1))
    else:
        raise SystemExit("unknown fixture " + kind)
    with open(path, "wb") as f:
        f.write(blob)


# ---- reading ----

def read_records(blob):
    end = blob.index(b"%%\x0c\n", 2) + 4
    records = []
    at = end
    while at + 32 <= len(blob):
        rid, s32, _, layout, _, order, version, s64 = struct.unpack_from("<IIHBBBHQ", blob, at)
        size = s64 if s32 == 0xFFFFFFFF else s32
        records.append({"id": rid, "version": version, "header": at, "payload": at + 32, "size": size})
        at += 32 + size
        if rid == 999999999:
            break
    return records


def cstr(b):
    return b.split(b"\0", 1)[0].decode("latin-1")


def read_region(reg):
    out = {}
    h = struct.unpack_from("<iii", reg, 0)
    out["header"] = {"version": h[0], "lists": h[1], "table_version": h[2], "block_lists": []}
    lists = []
    for k in range(4):
        kind, count, first, last = struct.unpack_from("<iiqq", reg, 12 + 24 * k)
        lists.append((count, first))
        out["header"]["block_lists"].append({"kind": kind, "count": count, "first": first, "last": last})
    g = struct.unpack_from("<idddd4iBB", reg, 108)
    out["geometry"] = dict(zip(["version", "origin_x", "origin_y", "cell_size", "partition_size", "min_column",
                                "max_column", "min_row", "max_row", "unit_flag", "origin_defined"], g))

    def walk(k, size):
        count, at = lists[k]
        for _ in range(count):
            kind, bsize, nxt, prev = struct.unpack_from("<iiqq", reg, at)
            yield at, nxt, prev, reg[at:at + size]
            at = nxt

    out["configurations"] = []
    for at, nxt, prev, b in walk(0, 1348):
        cid, res = struct.unpack_from("<ii", b, 24)
        n = struct.unpack_from("<i", b, 64)[0]
        props, off = [], 0
        for i in range(min(n, 32)):
            pid, = struct.unpack_from("<i", b, 68 + 40 * i)
            pname = cstr(b[72 + 40 * i:104 + 40 * i])
            ptype, = struct.unpack_from("<i", b, 104 + 40 * i)
            props.append({"id": pid, "name": pname, "type": ptype, "offset": off})
            off += TYPE_SIZES[ptype]
        out["configurations"].append({"offset": at, "next": nxt, "previous": prev, "id": cid,
                                      "name": cstr(b[32:64]), "count": n, "record_size": off, "properties": props})
    out["layers"] = []
    for at, nxt, prev, b in walk(1, 120):
        lid, = struct.unpack_from("<i", b, 24)
        cid, = struct.unpack_from("<i", b, 92)
        scale, = struct.unpack_from("<d", b, 112)
        out["layers"].append({"offset": at, "next": nxt, "previous": prev, "id": lid, "name": cstr(b[28:92]),
                              "configuration": cid, "scale": scale})
    out["partitions"] = []
    for at, nxt, prev, b in walk(2, 41024):
        for i in range(1000):
            a, col, row, layer, level, vb, cid, c, off = struct.unpack_from("<iiiiBdiiq", b, 24 + 41 * i)
            if off == 0:
                break
            out["partitions"].append({"column": col, "row": row, "layer": layer, "level": level, "b": vb,
                                      "configuration": cid, "a": a, "c": c, "offset": off})
    return out


def dump(path):
    blob = open(path, "rb").read()
    if not blob.startswith(b"%%"):
        return {"plain": True, "region": read_region(blob)}
    records = read_records(blob)
    out = {"plain": False, "records": records, "size": len(blob)}
    for r in records:
        p = blob[r["payload"]:r["payload"] + r["size"]]
        if r["id"] == 1500:
            out["region"] = read_region(p)
        elif r["id"] == 1501:
            reserved, n = struct.unpack_from("<ii", p, 0)
            text = p[8:8 + reserved].split(b"\0", 1)[0].decode()
            out["metadata"] = {"reserved": reserved, "length": n, "text": text, "json": json.loads(text)}
        elif r["id"] == 15000:
            v = struct.unpack_from("<6d", p, 0)
            n, = struct.unpack_from("<i", p, 154)
            out["georef"] = {"x": [v[0], v[1]], "y": [v[2], v[3]], "z": [v[4], v[5]],
                             "wkt": p[158:158 + n].decode("latin-1")}
        elif r["id"] not in (10635, 999999999):
            out.setdefault("tail", []).append({"id": r["id"], "hex": p.hex()})
    return out


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        json.dump(dump(sys.argv[2]), sys.stdout)
    elif len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "corpus":
        os.makedirs(sys.argv[2], exist_ok=True)
        for kind in ("basic", "tail", "plain", "nolayers", "badmeta", "layers", "scattered"):
            make(kind, os.path.join(sys.argv[2], kind + ".sd"))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
