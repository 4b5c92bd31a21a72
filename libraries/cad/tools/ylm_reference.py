#!/usr/bin/env python3
"""Independent encoder and decoder of geometry block files, for the tests.

Written from the format's tables, not from the C++ code: a model is a JSON
tree (kind, id, int/double/color/string property maps, custom pairs and the
kind's own fields), encoded in the order the format fixes, and decoded back
with the readers' rules (which blocks set which property, 'cplx' as 'lstx').

    ylm_reference.py encode model.json out.ylm
    ylm_reference.py check model.json file.ylm   exit 0 when the file decodes
                                                to the model
    ylm_reference.py fixtures DIR                regenerate the committed test
                                                files in DIR

Colours are [red, green, blue, alpha] bytes 0..255; keys are four characters
or decimal numbers ("1400").
"""
import json
import os
import struct
import sys

HEADER = b"\x81YLM\r\n\x1a\n"
FIXED = {"Colr": 4, "Data": 0, "Fill": 4, "Font": 6, "Idnr": 4, "Scmn": 8, "Size": 4, "Styl": 1}
FIXED_TAGS = {}


def tag(name):
    if isinstance(name, int):
        return name
    if name.isdigit():
        return int(name)
    b = name.encode("latin-1")
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]


def name_of(value):
    if value < 0x01000000:
        return str(value)
    return bytes([(value >> 24) & 255, (value >> 16) & 255, (value >> 8) & 255, value & 255]).decode("latin-1")


for _k, _v in FIXED.items():
    FIXED_TAGS[tag(_k)] = _v


def header(t, flags, size):
    t = tag(t)
    if t in FIXED_TAGS:
        return struct.pack("<I", t)
    return struct.pack("<IHI", t, flags, size)


def block(t, payload=b"", flags=0):
    return header(t, flags, len(payload)) + payload


# (file tag, model key, kind) in the order blocks are written.
PROPERTY_ROWS = (
    [("Idnr", None, "id")]
    + [(t, t, "int") for t in ("idnr", "hide", "gtyp", "styl", "lstx", "lscp", "lecp")]
    + [("ipre", "icid", "int"), ("ital", "ital", "int")]
    + [(t, t, "str") for t in ("name", "text", "info", "hlnk")]
    + [("clsc", "cscl", "str")]
    + [(t, t, "dbl") for t in ("comd", "scam", "cmsc", "yla1", "yla2", "time", "tbrn", "gbrn")]
    + [("lcol", "lcol", "col"), ("fcol", "fcol", "col")]
    + [(t, t, "int") for t in ("ffam", "fsla", "fwgt")]
    + [("fsiz", "fsiz", "dbl"), ("fncl", "fncl", "col")]
    + [(t, t, "dbl") for t in ("lbag", "lbar")]
    + [(t, t, "int") for t in ("lblg", "lbal")]
    + [(t, t, "dbl") for t in ("lbas", "lpox", "lpoy")]
    + [(t, t, "int") for t in ("lbpl", "lbhd")]
    + [("icnn", "icnn", "str")]
    + [(t, t, "dbl") for t in ("icag", "icar", "ipox", "ipoy")]
    + [("icpl", "icpl", "int"), ("htsd", "htsd", "dbl")]
    + [(t, t, "int") for t in ("1400", "1401", "1402")]
    + [("cstm", None, "custom")]
)


def block_colour(c):  # bytes R, G, B, A
    return bytes([c[0], c[1], c[2], c[3]])


def property_colour(c):  # bytes B, G, R, A
    return bytes([c[2], c[1], c[0], c[3]])


def lookup(m, key):
    for k, v in m.items():
        if tag(k) == tag(key):
            return v
    return None


def encode_properties(p):
    out = b""
    for file_tag, key, kind in PROPERTY_ROWS:
        if kind == "id":
            if p.get("id", 0):
                out += block(file_tag, struct.pack("<I", p["id"]))
            continue
        if kind == "custom":
            pairs = p.get("custom", [])
            if not pairs:
                continue
            if not p.get("custom_raw"):
                first = {}
                for k, v in pairs:
                    first.setdefault(k, v)
                pairs = sorted(first.items(), key=lambda kv: kv[0].encode())
            payload = struct.pack("<I", len(pairs))
            for k, v in pairs:
                kb, vb = k.encode(), v.encode()
                payload += struct.pack("<I", len(kb)) + kb + struct.pack("<I", len(vb)) + vb
            out += block(file_tag, payload)
            continue
        table = {"int": "int", "dbl": "double", "col": "color", "str": "string"}[kind]
        value = lookup(p.get(table, {}), key)
        if value is None:
            continue
        if kind == "int":
            out += block(file_tag, struct.pack("<i", value))
        elif kind == "dbl":
            out += block(file_tag, struct.pack("<d", value))
        elif kind == "col":
            out += block(file_tag, property_colour(value))
        else:
            out += block(file_tag, value.encode())
    return out


def encode_attributes(part):
    out = b""
    for key, values in sorted(part.get("int_attr", {}).items(), key=lambda kv: tag(kv[0])):
        if values:
            out += block("glat", struct.pack("<I", tag(key)))
            out += block("glvi", struct.pack("<%di" % len(values), *values))
    for key, values in sorted(part.get("double_attr", {}).items(), key=lambda kv: tag(kv[0])):
        if values:
            out += block("glat", struct.pack("<I", tag(key)))
            out += block("glvd", struct.pack("<%dd" % len(values), *values))
    return out


def encode_part(part):
    k = part["kind"]
    if k == "glin":
        return block("glin", b"".join(struct.pack("<2d", *v) for v in part["vertices"])) + encode_attributes(part)
    if k == "gl3d":
        return block("gl3d", b"".join(struct.pack("<3d", *v) for v in part["vertices"])) + encode_attributes(part)
    if k in ("garc", "garc3"):
        payload = struct.pack("<5dB", part["start"], part["end"], part["center"][0], part["center"][1],
                              part["radius"], 1 if part["ccw"] else 0)
        if k == "garc3":
            payload += struct.pack("<2d", part["z"][0], part["z"][1])
        return block("garc", payload) + encode_attributes(part)
    if k == "gela":
        payload = struct.pack("<7dB", part["start"], part["end"], part["center"][0], part["center"][1],
                              part["axes"][0], part["axes"][1], part["rotation"], 1 if part["ccw"] else 0)
        return block("gela", payload) + encode_attributes(part)
    if k == "gnur":
        pts = part["points"]
        payload = struct.pack("<I", len(pts)) + b"".join(struct.pack("<3d", *v) for v in pts)
        payload += struct.pack("<I", len(part["knots"])) + struct.pack("<%dd" % len(part["knots"]), *part["knots"])
        return block("gnur", payload)
    raise ValueError(k)


def colour_block(p, key, t="Colr"):
    c = lookup(p.get("color", {}), key)
    return b"" if c is None else block(t, block_colour(c))


def encode(p):
    k = p["kind"]
    dbl = p.get("double", {})
    if k == "group":
        payload = b""
        ints, strs = p.get("int", {}), p.get("string", {})
        if lookup(ints, "idnr") is not None:
            payload += block("lyid", struct.pack("<i", lookup(ints, "idnr")))
        for key, file_tag in (("name", "layr"), ("wktp", "wktp"), ("wkte", "wkte")):
            if lookup(strs, key) is not None:
                payload += block(file_tag, lookup(strs, key).encode())
        if lookup(dbl, "lwid") is not None:
            payload += block("lwid", struct.pack("<d", lookup(dbl, "lwid")))
        payload += encode_properties(p)
        for child in p.get("children", []):
            payload += encode(child)
        return block("grup", payload, 1)
    if k == "icon":
        payload = block("pos3", struct.pack("<3d", *p["position"])) + colour_block(p, "lcol")
        for key in ("rad1", "rad2"):
            if lookup(dbl, key) is not None:
                payload += block(key, struct.pack("<d", lookup(dbl, key)))
        return block("icon", payload + encode_properties(p), 1)
    if k in ("line", "area"):
        payload = colour_block(p, "lcol")
        if lookup(dbl, "lwid") is not None:
            payload += block("Size", struct.pack("<f", lookup(dbl, "lwid") * 1000))
        if k == "area":
            payload += colour_block(p, "fcol", "fill")
        payload += encode_properties(p)
        if k == "line":
            payload += b"".join(encode_part(part) for part in p.get("parts", []))
        else:
            for edge in p.get("edges", []):
                payload += block("edge", bytes([1 if edge["inner"] else 0]))
                payload += b"".join(encode_part(part) for part in edge.get("parts", []))
        return block(k, payload, 1)
    if k == "labl":
        payload = colour_block(p, "fncl")
        payload += block("Font", struct.pack("<fBB", p.get("font_size", 10.0), p.get("font_code_1", 0) & 255,
                                             p.get("font_code_2", 0) & 255))
        if p.get("absolute_height", 0.0) > 0:
            payload += block("absh", struct.pack("<d", p["absolute_height"]))
        f1, f2 = p.get("flag_1", False), p.get("flag_2", True)
        if f1 or f2:
            payload += header("flag", (1 if f1 else 0) | (2 if f2 else 0), 0)
        if p.get("angle", 0.0) != 0:
            payload += block("angl", struct.pack("<f", p["angle"]))
        off = p.get("offset", [0.0, 0.0])
        if off[0] != 0 or off[1] != 0:
            payload += block("pofs", struct.pack("<2d", *off))
        payload += block("algn", bytes([p.get("alignment", 0) & 255]))
        payload += block("pos3", struct.pack("<3d", *p.get("position", [0.0, 0.0, 0.0])))
        payload += block("text", p.get("text", "").encode())
        return block("labl", payload + encode_properties(p), 1)
    if k == "pcld":
        payload = colour_block(p, "fncl")
        if lookup(dbl, "fsiz") is not None:
            payload += block("Size", struct.pack("<f", lookup(dbl, "fsiz")))
        payload += block("data", b"".join(struct.pack("<3d", *v) for v in p.get("points", [])))
        payload += encode_properties(p)
        if lookup(p.get("int", {}), "1024") is not None:
            payload += block("decm", struct.pack("<i", lookup(p["int"], "1024")))
        flags = 3 if lookup(p.get("int", {}), "1021") is not None else 1
        return block("pcld", payload, flags)
    if k == "tmsh":
        payload = encode_properties(p) + colour_block(p, "lcol")
        payload += block("vtcs", b"".join(struct.pack("<3d", *v) for v in p.get("vertices", [])))
        payload += block("trgs", b"".join(struct.pack("<3I", *t) for t in p.get("triangles", [])))
        return block("tmsh", payload, 1)
    raise ValueError(k)


def encode_file(p):
    return HEADER + encode(p)


# ---- decoding -------------------------------------------------------------

INT_TAGS = {"ffam", "fsla", "fwgt", "gtyp", "hide", "icpl", "idnr", "ital", "lbal", "lbhd", "lbpl", "lecp", "lscp",
            "lstx", "styl", "1400", "1401", "1402"}
DBL_TAGS = {"cmsc", "comd", "fsiz", "gbrn", "htsd", "icag", "icar", "ipox", "ipoy", "lbag", "lbar", "lbas", "lpox",
            "lpoy", "scam", "tbrn", "time", "yla1", "yla2"}
STR_TAGS = {"hlnk", "icnn", "info", "name", "text"}


class DecodeError(Exception):
    pass


def blocks(data, start, end):
    """Yields (tag name, flags, payload start, payload end) of the blocks in data[start:end]."""
    pos = start
    while pos < end:
        if pos + 4 > end:
            raise DecodeError("eof")
        (t,) = struct.unpack_from("<I", data, pos)
        if t in FIXED_TAGS:
            size = FIXED_TAGS[t] if FIXED_TAGS[t] else end - pos - 4
            flags, body = 0, pos + 4
        else:
            if pos + 10 > end:
                raise DecodeError("eof")
            flags, size = struct.unpack_from("<HI", data, pos + 4)
            body = pos + 10
        if body + size > end:
            raise DecodeError("eof")
        yield name_of(t), flags, body, body + size
        pos = body + size


def colour_of_block(b):
    return [b[0], b[1], b[2], b[3]]


def colour_of_property(b):
    return [b[2], b[1], b[0], b[3]]


def decode_property(p, name, data, a, b):
    if name == "Idnr":
        p["id"] = struct.unpack_from("<I", data, a)[0]
    elif name in INT_TAGS or name in ("cplx", "ipre"):
        key = {"cplx": "lstx", "ipre": "icid"}.get(name, name)
        p.setdefault("int", {})[key] = struct.unpack_from("<i", data, a)[0]
    elif name in DBL_TAGS:
        p.setdefault("double", {})[name] = struct.unpack_from("<d", data, a)[0]
    elif name in ("fcol", "fncl", "lcol"):
        p.setdefault("color", {})[name] = colour_of_property(data[a:a + 4])
    elif name in STR_TAGS or name == "clsc":
        # The property exists from its first block on; an empty payload keeps its text.
        strings = p.setdefault("string", {})
        key = "cscl" if name == "clsc" else name
        strings.setdefault(key, "")
        if b > a:
            strings[key] = data[a:b].decode()
    elif name == "cstm":
        pairs = {}
        if b > a:
            (count,) = struct.unpack_from("<I", data, a)
            pos = a + 4
            for _ in range(count):
                kl = struct.unpack_from("<I", data, pos)[0]
                k = data[pos + 4:pos + 4 + kl].decode()
                pos += 4 + kl
                vl = struct.unpack_from("<I", data, pos)[0]
                pairs[k] = data[pos + 4:pos + 4 + vl].decode()
                pos += 4 + vl
        p["custom"] = sorted(([k, v] for k, v in pairs.items()), key=lambda kv: kv[0].encode())


def decode_part(name, data, a, b):
    n = b - a
    if name == "glin":
        return {"kind": "glin", "vertices": [list(struct.unpack_from("<2d", data, a + 16 * i)) for i in range(n // 16)]}
    if name == "gl3d":
        if n % 24:
            raise DecodeError("structure")
        return {"kind": "gl3d", "vertices": [list(struct.unpack_from("<3d", data, a + 24 * i)) for i in range(n // 24)]}
    if name == "garc":
        s, e, cx, cy, r, ccw = struct.unpack_from("<5dB", data, a)
        part = {"kind": "garc", "start": s, "end": e, "center": [cx, cy], "radius": r, "ccw": bool(ccw)}
        if n != 41:
            part["kind"] = "garc3"
            part["z"] = list(struct.unpack_from("<2d", data, a + 41))
        return part
    if name == "gela":
        v = struct.unpack_from("<7dB", data, a)
        return {"kind": "gela", "start": v[0], "end": v[1], "center": [v[2], v[3]], "axes": [v[4], v[5]],
                "rotation": v[6], "ccw": bool(v[7])}
    if name == "gnur":
        (count,) = struct.unpack_from("<I", data, a)
        pts = [list(struct.unpack_from("<3d", data, a + 4 + 24 * i)) for i in range(count)]
        pos = a + 4 + 24 * count
        (m,) = struct.unpack_from("<I", data, pos)
        knots = list(struct.unpack_from("<%dd" % m, data, pos + 4))
        if m - count < 2 or m - count - 1 >= count:
            raise DecodeError("spline")
        return {"kind": "gnur", "points": pts, "knots": knots}
    return None


def decode_object(name, flags, data, a, b, depth):
    if depth > 256:
        raise DecodeError("nesting")
    kind = {"grup": "group", "icon": "icon", "line": "line", "area": "area", "labl": "labl", "pcld": "pcld",
            "tmsh": "tmsh"}[name]
    if not flags & 1:
        raise DecodeError("descend")
    p = {"kind": kind}
    if kind == "group":
        p["children"] = []
    if kind == "icon":
        p["position"] = [0.0, 0.0, 0.0]
    if kind == "labl":
        p["position"] = [0.0, 0.0, 0.0]
    if kind == "pcld" and flags & 2:
        p.setdefault("int", {})["1021"] = 1
    last_attr = None
    items = list(blocks(data, a, b))
    i = 0
    while i < len(items):
        t, f, x, y = items[i]
        i += 1
        if t in ("area", "grup", "icon", "labl", "line", "pcld", "tmsh") and kind == "group":
            p["children"].append(decode_object(t, f, data, x, y, depth + 1))
            continue
        if kind == "group" and t in ("layr", "wkte", "wktp"):
            strings = p.setdefault("string", {})
            key = "name" if t == "layr" else t
            strings.setdefault(key, "")
            if y > x:
                strings[key] = data[x:y].decode()
            continue
        if kind == "group" and t == "lwid":
            p.setdefault("double", {})["lwid"] = struct.unpack_from("<d", data, x)[0]
            continue
        if t == "Colr" and kind != "group":
            key = "fncl" if kind in ("labl", "pcld") else "lcol"
            p.setdefault("color", {})[key] = colour_of_block(data[x:x + 4])
            continue
        if t == "Size" and kind in ("line", "area"):
            p.setdefault("double", {})["lwid"] = struct.unpack_from("<f", data, x)[0] / 1000
            continue
        if t == "Size" and kind == "pcld":
            p.setdefault("double", {})["fsiz"] = struct.unpack_from("<f", data, x)[0]
            continue
        if kind in ("line", "area"):
            if kind == "area" and t == "edge":
                p.setdefault("edges", []).append({"inner": data[x] != 0, "parts": []})
                continue
            part = decode_part(t, data, x, y)
            if part is not None:
                target = p.setdefault("parts", []) if kind == "line" else p["edges"][-1]["parts"]
                target.append(part)
                last_attr = part
                continue
            if kind == "line" and t == "glat":
                (key,) = struct.unpack_from("<I", data, x)
                vt, _, vx, vy = items[i]
                i += 1
                if vt == "glvi":
                    last_attr.setdefault("int_attr", {})[name_of(key)] = list(
                        struct.unpack_from("<%di" % ((vy - vx) // 4), data, vx))
                else:
                    last_attr.setdefault("double_attr", {})[name_of(key)] = list(
                        struct.unpack_from("<%dd" % ((vy - vx) // 8), data, vx))
                continue
        if kind == "icon":
            if t == "pos3":
                p["position"] = list(struct.unpack_from("<3d", data, x))
                continue
            if t in ("rad1", "rad2"):
                p.setdefault("double", {})[t] = struct.unpack_from("<d", data, x)[0]
                continue
        if kind == "labl":
            if t == "Font":
                fs, c1, c2 = struct.unpack_from("<fBB", data, x)
                p["font_size"], p["font_code_1"], p["font_code_2"] = fs, c1, c2
                continue
            if t == "absh":
                p["absolute_height"] = struct.unpack_from("<d", data, x)[0]
                continue
            if t == "algn":
                p["alignment"] = data[x]
                continue
            if t == "angl":
                p["angle"] = struct.unpack_from("<f", data, x)[0]
                continue
            if t == "pofs":
                p["offset"] = list(struct.unpack_from("<2d", data, x))
                continue
            if t == "pos3":
                p["position"] = list(struct.unpack_from("<3d", data, x))
                continue
            if t == "text":
                p["text"] = data[x:y].decode()
                continue
        if kind == "pcld":
            if t == "data":
                p["points"] = [list(struct.unpack_from("<3d", data, x + 24 * j)) for j in range((y - x) // 24)]
                continue
            if t == "decm":
                p.setdefault("int", {})["1024"] = struct.unpack_from("<i", data, x)[0]
                continue
        if kind == "tmsh":
            if t == "vtcs":
                p["vertices"] = [list(struct.unpack_from("<3d", data, x + 24 * j)) for j in range((y - x) // 24)]
                continue
            if t == "trgs":
                p["triangles"] = [list(struct.unpack_from("<3I", data, x + 12 * j)) for j in range((y - x) // 12)]
                continue
        decode_property(p, t, data, x, y)
    if kind == "tmsh":
        n = len(p.get("vertices", []))
        if any(v >= n for tri in p.get("triangles", []) for v in tri):
            raise DecodeError("structure")
    return p


def decode_file(data):
    if len(data) < 8 or not data[0] & 0x80 or data[1:8] != HEADER[1:8]:
        raise DecodeError("not ylm")
    root = None
    for t, f, a, b in blocks(data, 8, len(data)):
        if t == "grup" and f & 1:
            part = decode_object(t, f, data, a, b, 1)
            if root is None:
                root = part
            else:
                root["children"].extend(part["children"])
    return root


def canonical(p):
    """The model with the values a file cannot tell apart folded together."""
    return json.loads(json.dumps(p, sort_keys=True))


# ---- fixtures --------------------------------------------------------------

def every_kind():
    rgba = [10, 20, 30, 255]
    ints = {t: i + 1 for i, t in enumerate(["idnr", "hide", "gtyp", "styl", "lstx", "lscp", "lecp", "icid", "ital",
                                            "ffam", "fsla", "fwgt", "lbal", "lbpl", "lbhd", "icpl", "1400", "1401",
                                            "1402"])}
    dbls = {t: 0.25 * (i + 1) for i, t in enumerate(["comd", "scam", "cmsc", "yla1", "yla2", "time", "tbrn", "gbrn",
                                                     "fsiz", "lbag", "lbar", "lbas", "lpox", "lpoy", "icag", "icar",
                                                     "ipox", "ipoy", "htsd"])}
    strs = {"name": "N", "text": "T", "info": "I", "hlnk": "H", "cscl": "C", "icnn": "icon.png"}
    cols = {"lcol": [255, 0, 0, 255], "fcol": [0, 255, 0, 128], "fncl": [0, 0, 255, 255]}
    full = {"id": 11, "int": ints, "double": dbls, "string": strs, "color": cols,
            "custom": [["FileType", "Background"], ["a", "1"]]}
    line = dict(full, kind="line", id=12, double=dict(dbls, lwid=0.0005), parts=[
        {"kind": "glin", "vertices": [[0.0, 0.0], [1.5, 2.5]], "int_attr": {"seqn": [1, 2]},
         "double_attr": {"vxmp": [0.0, 2.9], "yla1": [1.0, 1.0]}},
        {"kind": "gl3d", "vertices": [[1.5, 2.5, -3.0], [4.0, 5.0, -6.0]], "double_attr": {"vxmp": [2.9, 6.0]}},
        {"kind": "garc", "start": 0.5, "end": 1.25, "center": [100.0, 200.0], "radius": 25.0, "ccw": True,
         "double_attr": {"vxmp": [6.0, 20.0]}},
        {"kind": "garc3", "start": -1.5, "end": 0.0, "center": [10.0, 20.0], "radius": 5.0, "ccw": False,
         "z": [1.0, 3.0], "int_attr": {"seqn": [7, 8]}},
        {"kind": "gela", "start": 0.0, "end": 3.0, "center": [1.0, 2.0], "axes": [4.0, 2.0], "rotation": 0.3,
         "ccw": True},
        {"kind": "gnur", "points": [[0.0, 0.0, 0.0], [1.0, 1.0, 0.0], [2.0, 0.0, 0.0], [3.0, 1.0, 0.0]],
         "knots": [0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0]},
    ])
    area = {"kind": "area", "id": 13, "color": {"lcol": rgba, "fcol": [1, 2, 3, 4]}, "double": {"lwid": 0.25},
            "edges": [{"inner": False, "parts": [{"kind": "glin", "vertices": [[0.0, 0.0], [10.0, 0.0], [10.0, 10.0],
                                                                               [0.0, 0.0]]}]},
                      {"inner": True, "parts": []},
                      {"inner": True, "parts": [{"kind": "garc", "start": 0.0, "end": 6.0, "center": [5.0, 5.0],
                                                 "radius": 1.0, "ccw": False}]}]}
    icon = {"kind": "icon", "id": 14, "position": [1.0, 2.0, 3.0], "color": {"lcol": rgba},
            "double": {"rad1": 0.5, "rad2": 0.75, "icar": 2.0}, "string": {"icnn": "anchor"}}
    label = {"kind": "labl", "id": 15, "position": [5.0, 6.0, 7.0], "text": "Wreck", "font_code_1": 3,
             "font_code_2": 250, "font_size": 12.5, "alignment": 4, "angle": 0.5, "offset": [1.0, -2.0],
             "flag_1": False, "flag_2": True, "absolute_height": 2.25, "color": {"fncl": [200, 100, 50, 255]}}
    cloud = {"kind": "pcld", "id": 16, "points": [[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]], "int": {"1021": 1, "1024": 4},
             "double": {"fsiz": 2.5}, "color": {"fncl": rgba}}
    mesh = {"kind": "tmsh", "id": 17, "vertices": [[0.0, 0.0, 1.0], [1.0, 0.0, 2.0], [0.0, 1.0, 3.0],
                                                   [1.0, 1.0, 4.0]],
            "triangles": [[0, 1, 2], [1, 3, 2]], "color": {"lcol": rgba}, "string": {"name": "seabed"}}
    layer = {"kind": "group", "id": 2, "string": {"name": "Layer 1", "wktp": "PROJCS[...]", "wkte": "VERTCS[...]"},
             "double": {"lwid": 0.125}, "int": {"idnr": 9, "hide": 0},
             "children": [line, area, icon, label, cloud, mesh, {"kind": "group", "id": 3, "children": []}]}
    return dict(full, kind="group", id=1, children=[layer, {"kind": "group", "id": 4, "string": {"name": "Empty"},
                                                             "children": []}])


def fixtures():
    red = [255, 0, 0, 255]
    layer = lambda *children: {"kind": "group", "children": list(children)}
    return {
        "empty_root": {"kind": "group"},
        "colours": layer(layer({"kind": "line", "color": {"lcol": red}})),
        "line_width": layer(layer({"kind": "line", "double": {"lwid": 0.0005}})),
        "default_label": layer(layer({"kind": "labl"})),
        "cloud_flag": layer(layer({"kind": "pcld", "int": {"1021": 1}})),
        "custom_sorted": layer(layer({"kind": "icon", "position": [0.0, 0.0, 0.0],
                                      "custom": [["b", "first"], ["a", "2"], ["b", "second"]]})),
        "custom_read": layer(layer({"kind": "icon", "position": [0.0, 0.0, 0.0], "custom_raw": True,
                                    "custom": [["b", "first"], ["a", "2"], ["b", "second"]]})),
        "every_kind": every_kind(),
    }


def malformed():
    def wrap(content):
        return HEADER + block("grup", block("grup", content, 1), 1)

    gl3d50 = wrap(block("line", block("gl3d", bytes(50)), 1))
    spline = struct.pack("<I", 4) + bytes(96) + struct.pack("<I", 5) + bytes(40)
    spline45 = wrap(block("line", block("gnur", spline), 1))
    mesh = block("vtcs", bytes(72)) + block("trgs", struct.pack("<3I", 0, 1, 3))
    bad_triangle = wrap(block("tmsh", mesh, 1))
    nested = b""
    for _ in range(10000):
        nested = block("grup", nested, 1)
    deep = HEADER + nested
    header01 = b"\x01" + HEADER[1:] + block("grup", b"", 1)
    past = bytearray(HEADER + block("grup", block("icon", block("pos3", bytes(24)), 1), 1))
    struct.pack_into("<I", past, 8 + 6, len(past) - 8 - 10 + 1)
    garc40 = wrap(block("line", block("garc", bytes(40)), 1))
    cstm = wrap(block("icon", block("cstm", struct.pack("<I", 1000000)), 1))
    return {"gl3d_50": gl3d50, "spline_4_5": spline45, "triangle_index": bad_triangle, "nesting_10000": deep,
            "header_01": header01, "one_past_range": bytes(past), "garc_40": garc40, "cstm_count": cstm}


def main(argv):
    if len(argv) == 4 and argv[1] == "encode":
        with open(argv[2]) as f:
            model = json.load(f)
        with open(argv[3], "wb") as f:
            f.write(encode_file(model))
        return 0
    if len(argv) == 4 and argv[1] == "check":
        with open(argv[2]) as f:
            model = json.load(f)
        with open(argv[3], "rb") as f:
            data = f.read()
        try:
            got = decode_file(data)
        except (DecodeError, struct.error, IndexError) as e:
            print("decode failed:", e)
            return 1
        want = decode_file(encode_file(model))
        if canonical(got) != canonical(want) or encode_file(got) != encode_file(model):
            print("model differs")
            return 1
        return 0
    if len(argv) == 3 and argv[1] == "fixtures":
        folder = argv[2]
        for name, model in fixtures().items():
            with open(os.path.join(folder, name + ".json"), "w") as f:
                json.dump(model, f, indent=1, sort_keys=True)
                f.write("\n")
            with open(os.path.join(folder, name + ".ylm"), "wb") as f:
                f.write(encode_file(model))
        for name, data in malformed().items():
            with open(os.path.join(folder, "bad_" + name + ".ylm"), "wb") as f:
                f.write(data)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
