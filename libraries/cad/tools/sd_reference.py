#!/usr/bin/env python3
"""Independent reader and fixture maker of SD container files, for the tests.

Written from the container's layout, not from the C++ code:

    sd_reference.py dump FILE       prints the header and the record chain, one item a line:
                                      header OBJECT VERSION FORMAT
                                      line TEXT                (each further header line)
                                      first OFFSET             (of the first record)
                                      record ID SIZE32 SIZE VERSION ORDER LAYOUT PAYLOAD_OFFSET
                                      georef XMIN XMAX YMIN YMAX ZMIN ZMAX TEXT_LENGTH
                                      wkt TEXT
                                      georef bad               (a layout beyond its record)
                                      end 0|1                  (an end record was found)
                                    Payloads are skipped by seeking, so huge sparse files are cheap.
    sd_reference.py fixtures DIR    regenerates the committed fixtures in DIR (needs
                                    every_kind.ylm there, the geometry block fixture they wrap).

Doubles are printed as %.17g, so they parse back exactly; an empty range is the largest
double as minimum and its negation as maximum.
"""
import os
import struct
import sys

BIG = sys.float_info.max
END_IDS = {999999999}


def is_end(rid, size):
    return rid in END_IDS or (rid in (10572, 10592) and size == 0) or (rid == 10625 and size == 77)


def read_line(f):
    """A header line: at most 127 characters up to and with the newline; the last is dropped."""
    data = b""
    while len(data) < 127:
        c = f.read(1)
        if not c:
            break
        data += c
        if c == b"\n":
            break
    if not data:
        return None
    if data.endswith(b"\n") or len(data) == 127:
        data = data[:-1]
    return data


def record_header(raw):
    layout = raw[10]
    old = layout != 1
    little = (not old) and raw[12] != 0
    e = "<" if little else ">"
    rid, size32, _v8 = struct.unpack(e + "IiH", raw[0:10])
    if old:
        version = 0
        size = size32 & 0xFFFFFFFF
    else:
        (version,) = struct.unpack(e + "H", raw[13:15])
        (size64,) = struct.unpack(e + "Q", raw[15:23])
        size = size32 if size32 >= 0 else size64
    return rid, size32, size, version, 1 if little else 0, 0 if old else 1


def georef(f, version, little, size):
    e = "<" if little else ">"
    start = f.tell()

    def take(fmt):
        n = struct.calcsize(fmt)
        data = f.read(n)
        if len(data) != n:
            raise ValueError("short georeference")
        return struct.unpack(e + fmt, data)

    def rng(lo, hi):
        return (BIG, -BIG) if hi < lo else (lo, hi)

    text = b""
    if version == 0:
        (marker,) = take("f")
        if marker == 1.0:
            ymin, ymax, xmin, xmax, zmin, zmax, _ = take("6fI")
            r = [rng(xmin, xmax), rng(ymin, ymax), rng(zmin, zmax)]
        else:
            version = 1
    if version == 1:
        take("3I")
        v = take("6d")
        take("5d")
        r = [rng(v[0], v[1]), rng(v[2], v[3]), rng(v[4], v[5])]
    elif version == 2:
        v = take("6d")
        take("4d6d3d")
        take("2x")
        (n,) = take("I")
        if n > size - (f.tell() - start):
            raise ValueError("text beyond its record")
        text = f.read(n)
    elif version != 0:
        return None
    if f.tell() - start > size:
        raise ValueError("georeference beyond its record")
    if version == 2:
        r = [rng(v[0], v[1]), rng(v[2], v[3]), rng(v[4], v[5])]
    return r, text


def dump(path):
    out = []
    total = os.path.getsize(path)
    with open(path, "rb") as f:
        first = read_line(f)
        if first is None or not first.startswith(b"%%"):
            out.append("notsd")
            return out
        words = first[2:].split()
        words = [w[:9].decode("latin-1") for w in words[:3]] + [""] * (3 - len(words[:3]))
        out.append("header " + " ".join(words))
        while True:
            line = read_line(f)
            if line is None:
                out.append("unclosed")
                return out
            if line.startswith(b"%%"):
                break
            out.append("line " + line.decode("latin-1"))
        at = f.tell()
        out.append("first %d" % at)
        found = False
        for _ in range(1000):
            if at + 32 > total:
                break
            f.seek(at)
            raw = f.read(32)
            rid, size32, size, version, order, layout = record_header(raw)
            payload = at + 32
            out.append("record %d %d %d %d %d %d %d" % (rid, size32, size, version, order, layout, payload))
            if rid == 15000 and size <= total - payload:
                try:
                    g = georef(f, version, order == 1, size)
                except ValueError:
                    g = None
                    out.append("georef bad")
                if g is not None:
                    r, text = g
                    out.append("georef " + " ".join("%.17g" % v for pair in r for v in pair) + " %d" % len(text))
                    if text:
                        out.append("wkt " + text.decode("latin-1"))
            if is_end(rid, size):
                found = True
                break
            if size > total - payload:
                break
            at = payload + size
        out.append("end %d" % (1 if found else 0))
    return out


# Fixture making ------------------------------------------------------------------------------


def text_header(obj, version, fmt, lines=()):
    s = "%%%% %s %s %s\n" % (obj, version, fmt)
    for line in lines:
        s += line + "\n"
    return (s + "%%\x0c\n").encode("latin-1")


def current(rid, payload, version=1, little=True, size32=None):
    e = "<" if little else ">"
    n = len(payload)
    s32 = n if size32 is None else size32
    head = struct.pack(e + "IiH", rid, s32, 0) + bytes([1, 1, 1 if little else 0])
    head += struct.pack(e + "HQ", version, n) + b"\0" * 9
    assert len(head) == 32
    return head + payload


def old(rid, payload, name=b"OLDNAME\0\0"):
    head = struct.pack(">IiH", rid, len(payload), 0) + bytes([0, 1]) + b"\0" * 3 + name + b"\0" * 8
    assert len(head) == 32
    return head + payload


def fixtures(folder):
    with open(os.path.join(folder, "every_kind.ylm"), "rb") as f:
        model = f.read()
    wkt = b'GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]]'
    files = {}
    # The old big-endian layout: a version 0 georeference with the 1.0 marker, y before x.
    files["sd_old_layout.sd"] = (
        text_header("TDR", "2.0", "Binary")
        + old(15000, struct.pack(">f6fI", 1.0, 5.0, 6.0, 1.0, 2.0, -3.0, -1.0, 0))
        + old(999999999, b"")
    )
    # Big-endian values in the current layout; version 0 without the marker is version 1 after it;
    # an inverted z range reads as empty.
    files["sd_georef_v0_big.sd"] = (
        text_header("TDR", "2.1", "Binary")
        + current(15000, struct.pack(">f3I6d5d", 0.0, 7, 7, 7, 10.5, 20.5, 30.5, 40.5, 9.0, 1.0, 0, 0, 0, 0, 0),
                  version=0, little=False)
        + current(999999999, b"")
    )
    # Version 2 with its text, in a "3.0" file with a header line, wrapping the model.
    v2 = struct.pack("<6d", 100.0, 200.0, 300.0, 400.0, BIG, -BIG) + b"\0" * (4 * 8)
    v2 += struct.pack("<6d", 100.0, 200.0, 300.0, 400.0, BIG, -BIG) + b"\0" * (3 * 8 + 2)
    v2 += struct.pack("<I", len(wkt)) + wkt
    files["sd_model_30.sd"] = (
        text_header("TDR", "3.0", "Binary", ["Created by hand", "second line"])
        + current(10640, b"")
        + current(1600, model)
        + current(15000, v2, version=2)
        + current(999999999, b"")
    )
    # A text length that runs past its record.
    bad = v2[:154] + struct.pack("<I", len(wkt) + 1) + wkt
    files["sd_georef_long_text.sd"] = (
        text_header("TDR", "2.1", "Binary") + current(15000, bad, version=2) + current(999999999, b"")
    )
    # A grid surface: no model inside; no end record either.
    files["sd_surface.sd"] = text_header("TDR", "2.1", "Binary") + current(10635, b"", version=800)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        print("\n".join(dump(sys.argv[2])))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "fixtures":
        fixtures(sys.argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
