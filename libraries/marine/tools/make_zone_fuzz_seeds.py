#!/usr/bin/env python3
"""Seed corpora of the emergency hoist's zone entry points.

    make_zone_fuzz_seeds.py file DIR      line data files (fuzz/corpus/emhoist_zone_file),
                                          encoded with the CAD library's independent encoder
    make_zone_fuzz_seeds.py arc FILE      the test file of an arc handed over as chords
                                          (tests/testdata/zone_arc.ylm)
    make_zone_fuzz_seeds.py objects DIR   provider inputs (fuzz/corpus/emhoist_zone_objects):
                                          3 doubles and a height-mode byte of settings, then
                                          54-byte reader calls (uint8 call, uint32 id, 6 doubles,
                                          uint8 unused)
    make_zone_fuzz_seeds.py dynamic DIR   dynamic objects (fuzz/corpus/emhoist_dynamic_object): a
                                          496-byte node result, then 28-byte shape records

The files hold a layer of no-go objects of every kind a source hands over:
a pile (point), an open pipeline, a closed berth, an arc of a turning circle,
an area, and objects on a second layer; and a file cut short.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cad", "tools"))
import ylm_reference  # noqa: E402


def line(ident, name, parts):
    return {"kind": "line", "id": ident, "string": {"name": name}, "color": {"lcol": [255, 0, 0, 255]},
            "parts": parts}


def gl3d(points):
    return {"kind": "gl3d", "vertices": [list(p) for p in points]}


def models():
    pile = {"kind": "icon", "id": 11, "position": [10.0, 20.0, -3.0], "string": {"name": "pile"},
            "color": {"lcol": [255, 255, 255, 255]}}
    pipe = line(12, "pipe", [gl3d([(0, 0, -20), (100, 0, -20), (100, 50, -22)])])
    berth = line(13, "berth", [gl3d([(200, 0, -8), (260, 0, -8), (260, 40, -8), (200, 40, -8), (200, 0, -8)])])
    turn = line(14, "turning circle", [
        {"kind": "garc", "start": 0.0, "end": 1.5, "center": [500.0, 500.0], "radius": 80.0, "ccw": True}])
    mixed = line(15, "quay", [gl3d([(300, 0, -5), (400, 0, -5)]),
                              {"kind": "garc3", "start": -1.5, "end": 0.0, "center": [400.0, 50.0],
                               "radius": 50.0, "ccw": False, "z": [-5.0, -6.0]}])
    area = {"kind": "area", "id": 16, "string": {"name": "dump site"},
            "edges": [{"inner": False, "parts": [gl3d([(0, 300, -12), (80, 300, -12), (80, 380, -12),
                                                       (0, 300, -12)])]}]}
    nogo = {"kind": "group", "id": 2, "string": {"name": "NOGO"}, "children": [pile, pipe, berth, turn, mixed, area]}
    other = {"kind": "group", "id": 3, "string": {"name": "OTHER"},
             "children": [line(21, "far", [gl3d([(1000, 1000, 0), (1000, 1010, 0)])])]}
    single = {"kind": "group", "id": 4, "string": {"name": "ONE"},
              "children": [line(31, "stub", [gl3d([(5, 5, 0), (5, 5, 0)])])]}
    full = {"kind": "group", "id": 1, "children": [nogo, other]}
    return {"layers": full,
            "arc_only": {"kind": "group", "id": 1, "children": [{"kind": "group", "id": 2, "children": [turn]}]},
            "point_only": {"kind": "group", "id": 1, "children": [{"kind": "group", "id": 2, "children": [pile]}]},
            "degenerate_line": {"kind": "group", "id": 1, "children": [single]}}


def arc_file():
    # A straight approach, then a quarter circle of radius 50 about (400, 50) from bearing 270
    # to bearing 0 (clockwise seen from above), falling from -5 to -7 m.
    pocket = line(14, "berth pocket", [gl3d([(250, 50, -5), (350, 50, -5)]),
                                       {"kind": "garc3", "start": -math.pi / 2, "end": 0.0, "center": [400.0, 50.0],
                                        "radius": 50.0, "ccw": False, "z": [-5.0, -7.0]}])
    return ylm_reference.encode_file({"kind": "group", "id": 1, "children": [
        {"kind": "group", "id": 2, "string": {"name": "NOGO"}, "children": [pocket]}]})


def files():
    out = {name: ylm_reference.encode_file(m) for name, m in models().items()}
    out["cut_short"] = out["layers"][: len(out["layers"]) * 2 // 3]
    return out


def settings(warning, error, vertical, height_mode):
    return struct.pack("<3dB", warning, error, vertical, height_mode)


def call(kind, ident, start, end=(0.0, 0.0, 0.0)):
    return struct.pack("<BI6dB", kind, ident, *start, *end, 0)


def polyline(ident, points, closed=False):
    pts = list(points) + ([points[0]] if closed else [])
    out = call(1, ident, (0.0, 0.0, 0.0))
    for i in range(len(pts) - 1):
        out += call(3 if i == len(pts) - 2 else 2, ident, pts[i], pts[i + 1])
    return out


def objects():
    pipe = polyline(2, [(0, 0, -20), (100, 0, -20), (100, 50, -22)])
    berth = polyline(3, [(200, 0, -8), (260, 0, -8), (260, 40, -8), (200, 40, -8)], closed=True)
    return {
        "point_and_lines_2d": settings(15.0, 10.0, 5.0, 0) + call(0, 1, (10, 20, -3)) + pipe + berth,
        "lines_3d": settings(15.0, 10.0, 5.0, 1) + pipe + berth,
        "warnings_off": settings(-1.0, 10.0, 5.0, 0) + pipe,
        "vertex_of_other_object": settings(15.0, 10.0, 5.0, 0) + call(1, 7, (0, 0, 0)) +
        call(3, 8, (0, 0, 0), (10, 0, 0)),
        "vertex_before_line": settings(15.0, 10.0, 5.0, 0) + call(2, 9, (0, 0, 0), (10, 0, 0)),
        "repeated_vertex": settings(15.0, 10.0, 5.0, 0) + polyline(4, [(0, 0, 0), (0, 0, 0), (10, 0, 0)]),
        "one_vertex_line": settings(15.0, 10.0, 5.0, 1) + call(1, 5, (0, 0, 0)) + call(2, 5, (3, 4, -1), (3, 4, -1)),
    }


def node_result(status, easting, northing, height, heading, pitch, roll, convergence):
    """The position filter's 496-byte node result: size, version, node id, status, convergence
    (float at 24), easting and northing (176, 184), height (296), the scale factors (344, 352)
    and heading, pitch and roll (floats at 376, 380, 384)."""
    out = bytearray(496)
    struct.pack_into("<IHHii", out, 0, 496, 258, 0, 12, status)
    struct.pack_into("<f", out, 24, convergence)
    struct.pack_into("<dd", out, 176, easting, northing)
    struct.pack_into("<d", out, 296, height)
    struct.pack_into("<dd", out, 344, 1.0, 1.0)
    struct.pack_into("<fff", out, 376, heading, pitch, roll)
    return bytes(out)


def shapes(*groups):
    out = b""
    for group in groups:
        for i, (x, y, z) in enumerate(group):
            out += struct.pack("<fffiiiI", x, y, z, 1 if i == 0 else 0, 0, 0, 0xFF)
    return out


def dynamic():
    hull = [(0, 0, 0), (5, 0, 0), (10, 0, 0), (10, 5, 0), (3, 5, 0), (3, 20, 0), (0, 20, 0)]
    bow = [(0, 20, 0), (1.5, 26, 0), (3, 20, 0)]
    nan = float("nan")
    return {
        "concave_and_bow": node_result(0, 1000.0, 2000.0, -4.0, 30.0, 1.0, -2.0, 0.5) + shapes(hull, bow),
        "not_computed": node_result(2, 1000.0, 2000.0, 0.0, 0.0, 0.0, 0.0, 0.0) + shapes(hull),
        "no_shapes": node_result(0, 1.0, 2.0, 0.0, 90.0, 0.0, 0.0, 0.0),
        "collinear_only": node_result(0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0) + shapes([(0, 0, 0), (1, 1, 0), (2, 2, 0),
                                                                                   (3, 3, 0), (4, 4, 0)]),
        "not_finite": node_result(0, nan, 5.0, 0.0, nan, 0.0, 0.0, 0.0) + shapes(hull, [(nan, 1, 0), (1, nan, 0)]),
    }


def main(argv):
    if len(argv) != 3 or argv[1] not in ("file", "objects", "arc", "dynamic"):
        print(__doc__)
        return 2
    if argv[1] == "arc":
        with open(argv[2], "wb") as f:
            f.write(arc_file())
        return 0
    os.makedirs(argv[2], exist_ok=True)
    made = {"file": files, "objects": objects, "dynamic": dynamic}[argv[1]]()
    for name, data in made.items():
        with open(os.path.join(argv[2], name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
