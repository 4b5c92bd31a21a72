#!/usr/bin/python3
"""DXF fixtures and an independent reading of DXF files for the tests (ezdxf).

  dxf_reference.py make FOLDER   writes the fixtures routes_r12.dxf and
                                 routes_r2018.dxf into FOLDER
                                 and exchange_r12.dxf, exchange_r2000.dxf and
                                 exchange_r2018.dxf (paper space, 2D polylines
                                 with an elevation, names and texts outside
                                 Windows-1252)
  dxf_reference.py audit FILE    prints "errors E fixes F" of ezdxf's auditor
  dxf_reference.py dump FILE     prints the model-space entities, one a line:

  LAYER <name> <colour>
  POINT <layer> <colour> <x> <y> <z>
  LINE <layer> <colour> <x1> <y1> <z1> <x2> <y2> <z2>
  POLYLINE <layer> <colour> <closed> <x> <y> <z> <bulge> ...
  ARC <layer> <colour> <cx> <cy> <cz> <radius> <start> <end>
  CIRCLE <layer> <colour> <cx> <cy> <cz> <radius>
  TEXT <layer> <colour> <x> <y> <z> <height> <text>
  INSERT <layer> <colour> <block> <x> <y> <z>

The layer "Defpoints" is left out. Numbers are printed with %.9f; LWPOLYLINE and POLYLINE both print as
POLYLINE, MTEXT as TEXT (its paragraph breaks as '|'). Colour 256 is "by layer". A 2D POLYLINE's
vertices have the height of its elevation. ezdxf keeps the \\U+XXXX escapes of files before R2007 as it
reads them; the dump decodes them, as they stand for the characters ezdxf was given.
"""
import re
import sys

import ezdxf


def make(folder):
    # R12: the classic entities, two layers with colours, a block.
    doc = ezdxf.new("R12")
    doc.layers.new("ROUTES", dxfattribs={"color": 1})
    doc.layers.new("POINTS", dxfattribs={"color": 3})
    doc.blocks.new("ANCHOR")
    msp = doc.modelspace()
    msp.add_point((500100.0, 6000200.0, -12.5), dxfattribs={"layer": "POINTS"})
    msp.add_line((500000.0, 6000000.0, 1.0), (500100.0, 6000000.0, 2.0), dxfattribs={"layer": "ROUTES"})
    msp.add_polyline3d([(0.0, 0.0, 1.0), (10.0, 0.0, 2.0), (10.0, 10.0, 3.0)], dxfattribs={"layer": "ROUTES"})
    # A quarter circle to the left (counter-clockwise) between two straights.
    p = msp.add_polyline2d([(0.0, 20.0), (10.0, 20.0), (20.0, 30.0), (20.0, 40.0)],
                           dxfattribs={"layer": "ROUTES", "color": 5})
    p.vertices[1].dxf.bulge = 0.41421356237309503  # tan(90 deg / 4)
    msp.add_arc((100.0, 100.0, 0.0), 50.0, 0.0, 90.0, dxfattribs={"layer": "ROUTES"})
    msp.add_circle((200.0, 200.0, 0.0), 5.0, dxfattribs={"layer": "POINTS"})
    msp.add_text("Jetty 1", dxfattribs={"layer": "POINTS", "height": 2.5, "insert": (30.0, 40.0, 0.0)})
    msp.add_blockref("ANCHOR", (50.0, 60.0, 0.0), dxfattribs={"layer": "POINTS"})
    doc.saveas(folder + "/routes_r12.dxf")

    # R2018: light-weight polylines (one closed, one with a half turn and
    # more), a multi-line text and a layer name outside ASCII.
    doc = ezdxf.new("R2018")
    doc.layers.new("Düker", dxfattribs={"color": 4})
    msp = doc.modelspace()
    msp.add_lwpolyline([(0.0, 0.0, 0.0), (100.0, 0.0, 0.0), (100.0, 50.0, 0.0)], format="xyb",
                       dxfattribs={"layer": "Düker", "elevation": -3.0})
    sq = msp.add_lwpolyline([(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)], dxfattribs={"layer": "0"})
    sq.closed = True
    # A clockwise three-quarter turn of radius 10 from (0, 100) about (10, 100).
    msp.add_lwpolyline([(0.0, 100.0, -2.414213562373095), (10.0, 90.0, 0.0)], format="xyb",
                       dxfattribs={"layer": "0"})
    msp.add_mtext("Crossing\\PKP 1.5", dxfattribs={"layer": "Düker", "char_height": 1.5,
                                                    "insert": (5.0, 6.0, 0.0)})
    doc.saveas(folder + "/routes_r2018.dxf")

    # The same drawing in three releases. Before R2007 ezdxf writes a
    # character outside the code page as a \U+XXXX escape.
    for version, name in (("R12", "r12"), ("R2000", "r2000"), ("R2018", "r2018")):
        doc = ezdxf.new(version)
        doc.layers.new("Trasse→Nord", dxfattribs={"color": 2})
        doc.layers.new("Kabel", dxfattribs={"color": 5})
        msp = doc.modelspace()
        # A 2D polyline at an elevation whose vertices state height 0. (Its
        # layer is plain: ezdxf cannot read back the escaped layer name of a
        # polyline's end marker in R2000.)
        p = msp.add_polyline2d([(0.0, 0.0), (50.0, 0.0), (50.0, 25.0)],
                               dxfattribs={"layer": "Kabel", "elevation": (0.0, 0.0, -7.25)})
        p.vertices[0].dxf.bulge = 0.25
        msp.add_polyline3d([(0.0, 0.0, -1.0), (5.0, 5.0, -2.0)], dxfattribs={"layer": "Kabel"})
        if version != "R12":
            msp.add_lwpolyline([(0.0, 0.0), (10.0, 10.0)], dxfattribs={"layer": "Kabel", "elevation": 4.5})
        msp.add_line((1.0, 2.0, 3.0), (4.0, 5.0, 6.0), dxfattribs={"layer": "Trasse→Nord"})
        msp.add_text("KP ≥ 1.5 – Ω", dxfattribs={"layer": "Trasse→Nord", "height": 2.0,
                                                 "insert": (10.0, 20.0, 0.0)})
        msp.add_text("Düker Süd", dxfattribs={"layer": "Kabel", "height": 1.0, "insert": (3.0, 4.0, 0.0)})
        # The sheet: a frame, a title and a 2D polyline, none of the model.
        psp = doc.layout("Layout1")
        psp.add_line((0.0, 0.0), (420.0, 0.0), dxfattribs={"layer": "Kabel"})
        psp.add_text("Sheet 1", dxfattribs={"layer": "Kabel", "height": 5.0, "insert": (10.0, 10.0)})
        psp.add_polyline2d([(0.0, 0.0), (420.0, 297.0)], dxfattribs={"layer": "Kabel"})
        doc.saveas(folder + "/exchange_%s.dxf" % name)


def decode_dxf_unicode(s):
    # ezdxf writes the hexadecimal digits in either case.
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)


def f(v):
    return "%.9f" % (v + 0.0)


def dump(path):
    doc = ezdxf.readfile(path)
    out = []
    for layer in doc.layers:
        if layer.dxf.name == "Defpoints":
            continue  # ezdxf adds it to every document it loads
        out.append("LAYER %s %d" % (decode_dxf_unicode(layer.dxf.name), abs(layer.dxf.color)))
    for e in doc.modelspace():
        t = e.dxftype()
        head = [t, decode_dxf_unicode(e.dxf.layer), str(e.dxf.get("color", 256))]
        if t == "POINT":
            out.append(" ".join(head + [f(c) for c in e.dxf.location]))
        elif t == "LINE":
            out.append(" ".join(head + [f(c) for c in e.dxf.start] + [f(c) for c in e.dxf.end]))
        elif t == "LWPOLYLINE":
            head[0] = "POLYLINE"
            z = e.dxf.get("elevation", 0.0)
            vs = []
            for x, y, s, w, b in e.get_points("xyseb"):
                vs += [f(x), f(y), f(z), f(b)]
            out.append(" ".join(head + [str(int(e.closed))] + vs))
        elif t == "POLYLINE":
            vs = []
            flat = e.is_2d_polyline
            for v in e.vertices:
                x, y, z = v.dxf.location
                if flat:
                    z = e.dxf.elevation[2]
                vs += [f(x), f(y), f(z), f(v.dxf.get("bulge", 0.0))]
            out.append(" ".join(head + [str(int(e.is_closed))] + vs))
        elif t == "ARC":
            out.append(" ".join(head + [f(c) for c in e.dxf.center] +
                                [f(e.dxf.radius), f(e.dxf.start_angle), f(e.dxf.end_angle)]))
        elif t == "CIRCLE":
            out.append(" ".join(head + [f(c) for c in e.dxf.center] + [f(e.dxf.radius)]))
        elif t == "TEXT":
            out.append(" ".join(head + [f(c) for c in e.dxf.insert] + [f(e.dxf.height), e.dxf.text]))
        elif t == "MTEXT":
            head[0] = "TEXT"
            text = e.text.replace("\\P", "|")
            out.append(" ".join(head + [f(c) for c in e.dxf.insert] + [f(e.dxf.char_height), text]))
        elif t == "INSERT":
            out.append(" ".join(head + [e.dxf.name] + [f(c) for c in e.dxf.insert]))
    print(decode_dxf_unicode("\n".join(out)))


def audit(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for e in auditor.errors + auditor.fixes:
        print(e.message, file=sys.stderr)
    print("errors %d fixes %d" % (len(auditor.errors), len(auditor.fixes)))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "audit":
        audit(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        sys.exit(__doc__)
