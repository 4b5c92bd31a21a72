#!/usr/bin/env python3
"""Independent reference of the record listing texts of a processed-data file,
for tests.

Each case is a record written by the layout references beside this file
(survey_ref.py, kvt2_ref.py) and the text a listing shows for it, formatted
here with printf-style formats from the values that went into the bytes and
the stored scalings (angles in 1/10^4 radians or fixed steps of degrees,
travel times in 10^-7 s, offsets by their resolution). Shares no code with
the library.

    describe_ref.py cases       every case as one JSON list on stdout
"""
import datetime
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvt2_ref as K  # noqa: E402
import survey_ref as S  # noqa: E402

DEG = 57.29577951308232
MJD0 = datetime.datetime(1858, 11, 17)


def time_of_day(total):
    """hh:mm:ss.mmm of seconds since MJD 0; the cases avoid rounding carries."""
    if not (0 <= total < 2932896 * 86400.0):
        return "Invalid"
    sod = total - math.floor(total / 86400.0) * 86400.0
    ms = int(round((sod - math.floor(sod)) * 1000.0))
    s = int(math.floor(sod))
    return "%02d:%02d:%02d.%03d" % (s // 3600, s // 60 % 60, s % 60, ms)


def simple_string(day, seconds):
    """The date library's simple form: 2020-May-31 00:00:20.500000."""
    ms = int(math.trunc(seconds * 1000.0))
    t = MJD0 + datetime.timedelta(days=day, milliseconds=ms)
    text = "%04d-%s-%02d %02d:%02d:%02d" % (t.year, t.strftime("%b"), t.day, t.hour, t.minute, t.second)
    if ms % 1000:
        text += ".%06d" % ((ms % 1000) * 1000)
    return text


def case(name, rtype, version, body, text):
    return {"name": name, "type": rtype, "version": version, "hex": body.hex(), "text": text}


def metadata_case():
    nodes = [S.node(*n) for n in S.NODES]
    conf = S.configuration("Harbour", "anna", 0, [S.vehicle("Vessel", 4, 11, nodes), S.vehicle("Tug", 5, 12, [])])
    wkt = 'PROJCS["x"]'
    geo = S.geodetic(wkt, 0.3048006096, "Feet", (1.0, 2.0))
    guid = bytes(range(0xA0, 0xB0))
    systems = [(S.system(6, "Multibeam", 3, 2), 2, [S.transducer(6, sid=3, tid=1, node_id=17),
                                                     S.transducer(6, sid=3, tid=2, node_id=18)]),
               (S.system(6, "Gyro", 8, 6), 6, [])]
    body = S.metadata(systems, guid=guid, conf=conf, geo=geo)
    roll, pitch, heading = S.ANGLES
    t = "Meta Data\n\nProject Name: %s, User Name: %s, Vehicles:\n" % ("Harbour", "anna")
    t += " ID: %d, Name: %s, RefNode ID: %d\n" % (4, "Vessel", 11)
    t += " ID: %d, Name: %s, RefNode ID: %d\n" % (5, "Tug", 12)
    t += "\nSystems:\n"
    t += "%d: System ID: %d, Name: %s, Type: %d\n" % (1, 3, "Multibeam", 2)
    for n, (tid, node) in enumerate(((1, 17), (2, 18)), 1):
        t += ("  Transducer %d: System ID: %d, Transducer ID: %d, Node ID: %d, Mount Angles: H: %.3f, P: %.3f, "
              "R: %.3f\n") % (n, 3, tid, node, heading, pitch, roll)
    t += "%d: System ID: %d, Name: %s, Type: %d\n" % (2, 8, "Gyro", 6)
    t += "\nMeta Data:\n"
    # The reference writer's fixed header: -3.5, 12.25, fixes 4 to 19, split 2, last.
    t += "Voetmaat  Min: %.3f, Max:%.3f\n Fix Number Min: %d Max %d\n\n" % (-3.5, 12.25, 4, 19)
    t += "Recording ID:\n"
    h = guid.hex()
    gu = "-".join((h[0:8], h[8:12], h[12:16], h[16:20], h[20:32]))
    t += "GU ID: %s\nSplit Sequence Nr: %d\nLast of Sequence: %s\n\n" % (gu, 2, "Last")
    t += "UnitName = %s, ConvToMeters = %.10f\n\nWKT:\n%s\n" % ("Feet", 0.3048006096, wkt)
    return case("metadata", 11, 1, body, t)


def extents_cases():
    entries = [(2, 1, 1, (0, 0, -5, 10, 10, -1), (1, 1, -5, 9, 9, -1), (0,) * 6, (100, 90, 0)),
               (2, 4, 2, (5.125, 5, -9, 5, 20, -2), (20, 30, -7, 25, 40, -3.375), (-5, 25, -1, 30, 50, 0),
                (50, 40, 7)),
               (1, 9, 9, (1, 2, 3, 4, 5, 6), (1, 2, 3, 4, 5, 6), (0,) * 6, (5, 4, 0))]
    body = struct.pack("<BI", 2, len(entries)) + b"".join(S.extents_entry(*e) for e in entries)
    t = "Extents\n\nFor %d Systems:\n" % len(entries)
    for n, e in enumerate(entries):
        t += "%d: System ID %d Transducer ID %d Footprint count RAW %d, VAL %d\n" % (n, e[1], e[2], e[6][0], e[6][1])
        t += ("Raw Box %.2f %.2f %.2f - %.2f %.2f %.2f\n  Val Box %.2f %.2f %.2f - %.2f %.2f %.2f\n\n"
              % (tuple(e[3]) + tuple(e[4])))
    empty = struct.pack("<BI", 2, 0)
    return [case("extents", 12, 2, body, t), case("extents_empty", 12, 2, empty, "Extents\n\nFor 0 Systems:\n")]


def fix_cases():
    out = []
    for name, number, total, xyz in (("fix", 42, 59000 * 86400 + 1.5, (1000.25, -2000.5, 3.75)),
                                     ("fix_noon", 7, 59000 * 86400 + 43200.0, (1.0, 2.0, 3.0)),
                                     ("fix_invalid", 3, 1e300, (0.0, 0.0, 0.0))):
        body = struct.pack("<Bidddd", 2, number, total, *xyz)
        t = "Fix Data\n\nFix Time: %s, Fix Number: %d\nX: %.3f, Y: %.3f, Z: %.3f" % ((time_of_day(total), number)
                                                                                     + xyz)
        out.append(case(name, 13, 2, body, t))
    return out


NODE_STATUS = {0: "Ok", 1: "Bad Data", 0x10000: "Old Data", 0x20000: "No Data", 0x100000: "Bad Geoid",
               0x200000: "No Rotation", 0x10000000: "Predicted", 0x20000000: "Too Old"}


def node_case():
    n = K.NODE
    body = K.node_record(4, n)
    v = K.decode(n["validated"], n["status"] & 0x11800000)
    # Reading a node record marks it valid unless it is rejected (0x30000).
    status = n["status"] & ~0x40000 if n["status"] & 0x30000 else n["status"] | 0x40000
    t = ("Node Data\n\nObject ID: %d, Adjustment ID: %d, Node ID: %d, Time: %s, Status: %X\nValidated X: %.3f, "
         "Y: %.3f, Z: %.3f\nHeading: %.3f, Pitch: %.3f, Roll: %.3f, Heave: %.3f\nNode Status: %s, Pos Mode: %d, "
         "Update: %X, Tide: %.3f, Depth Below Waterline: %.3f") % (
        n["object"], n["adjustment"], n["node"], time_of_day(n["time"]), status, v[0], v[1], v[2],
        K.f32(n["heading"]), K.f32(n["pitch"]), K.f32(n["roll"]), K.f32(n["heave"]),
        NODE_STATUS.get(n["node_status"], "Unhandled Status"), n["position_mode"], n["update"], n["tide"] * 0.01,
        K.f32(n["dbw"]))
    return case("node", 14, 4, body, t)


def history_case():
    start, end = (59000, 10.0), (59001, 3725.5)
    body = S.history_item(3, 1, "anna", "first line", start, end)
    t = "History Item\n\nAction: %s\nComment: %s\nUser: %s\nStarted: %s\nEnded: %s" % (
        "Recording", "first line", "anna", simple_string(*start), simple_string(*end))
    return case("history", 15, 3, body, t)


def coverage_case():
    # Stored out of order: the listing goes by system, then transducer.
    entries = [(4, 1, [(0, 0), (1, 0), (1, 1)]), (1, 2, [(0, 0), (5, 0), (5, 5), (0, 5)]),
               (1, 1, [(2, 2), (3, 2), (3, 3), (2, 4), (1, 3)])]
    body = S.coverage_record(entries)
    t = "Coverage container\n\n"
    for sid, tid, verts in sorted(entries):
        t += "System ID: %d, Transducer ID: %d, Vertices: %d\n" % (sid, tid, len(verts))
    return case("coverage", 17, 2, body, t)


def ping_text(p):
    values = K.dequantise(p)
    valid = sum(1 for b in p["beams"] if b[4] & 0x40000)
    t = ("Validated Ping Data\n\nPing ID: %d, Ping Number: %d, Time: %s, Status: %X\nValidated X: %.3f, Y: %.3f, "
         "Z: %.3f\nTide: %.3f Footprint Count: %d, Valid Footprint Count: %d\n\n") % (
        p["ping_id"], p["ping_number"], time_of_day(p["time"]), p["flags"], *p["reference"],
        K.f32(K.f32(p["tide"]) * K.f32(0.01)), len(p["beams"]), valid)
    sv, horizontal, vertical, roll, pitch, heading, _ = p["scaled"]
    t += ("TPU Input: Horz.TPU: %.3f, Vert.TPU: %.3f, SV: %.3f, Heading: %.3f, Pitch: %.3f, Roll: %.3f\n\n"
          % (horizontal / 100.0, vertical / 100.0, sv / 100.0, heading / 1e4 * DEG, pitch / 1e4 * DEG,
             roll / 1e4 * DEG))
    for i, b in enumerate(p["beams"]):
        o = K.decode(b[1:4], b[4] & 0x11800000)
        ex = b[5] - (1 << 32) if b[5] & 0x80000000 else b[5]
        t += ("FP: %d Beam ID: %d, Status: %X, StatusEx: %d, Quality: %d, Intensity: %.3f, Validated dX: %.3f, "
              "dY: %.3f, dZ: %.3f\n") % (i, b[0], b[4], ex, b[6], values[i], *o)
    return t


def ping_cases():
    p = K.ping(beams=[[1, 100, -200, 300, 0x40000, 0x1, 5, 0.5], [2, -32767, 32767, 0, 0x00840000, 0x80000001, 0, 1.75],
                      [3, 0, 1, 7233, 0x01800000, 0x400, 255, -3.0], [4, 12, -3, 9, 0x10040000, 0, 9, 2.25]])
    empty = K.ping(beams=[], raw=[])
    return [case("ping", 19, 7, K.body7(p), ping_text(p)), case("ping_empty", 19, 7, K.body7(empty), ping_text(empty))]


def raw_case():
    fps = [(2, (1, 2, 3), (4, -5, 6), 7), (5, (0, -1, -7233), (0, 0, 0), 0), (1, (-7, 8, 9), (-32768, 32767, 100),
                                                                               123456),
           (9, (4, 4, 4), (1, 1, 1), 4294967295)]
    total = 5e9 + 0.25
    body = K.raw_collection(total, 77, fps)
    t = "Raw Ping Data\n\nTime: %s, Ping ID: %d, Beam Count: %d\n\n" % (time_of_day(total), 77, len(fps))
    unit = 0.005494505494
    for i, (code, off, angles, travel) in enumerate(fps):
        bits = K.BITS_OF.get(code, K.CM)
        bits = bits - (1 << 32) if bits & 0x80000000 else bits
        t += ("FP: %d Beam Angle : %.3f, Tilt Angle: %.3f, Roll: %.3f, 1W TravelTime: %.3f msec Resolution: %d, "
              "X:%d Y: %d Z: %d\n") % (i, angles[0] * unit, angles[1] * unit, angles[2] * unit,
                                       travel * 1e-7 * 1000.0, bits, *off)
    return case("raw", 20, 1, body, t)


def tpu_case():
    hor, ver = [0.125, 1.5, 60.0], [0.25, 0.5]
    total = 4.9e9 + 0.5
    body = K.tpu_record(12, total, hor, ver)
    h, v = K.tpu_read(body)
    t = "TPU Container\n\nTime: %s, Ping ID: %d, Beam Count: %d\n\n" % (time_of_day(total), 12, len(hor))
    for i in range(len(h)):
        t += "FP: %d Horz.TPU: %.4f, Vert.TPU: %.4f\n" % (i, h[i], v[i] if i < len(v) else 0.0)
    return case("tpu", 21, 1, body, t)


def launch_case():
    angles = [(100, 200), (-32768, 65535), (0, 0)]
    total = 4.9e9 + 86399.25
    body = K.launch_record(total, -3, angles)
    t = "Ping Launch Angle Data\n\nPing ID: %d, Time: %s, Beam Count: %d\n\n" % (-3, time_of_day(total), len(angles))
    for i, (a, d) in enumerate(angles):
        t += "FP: %d, azimuth: %.3f, depression: %.3f\n" % (i, K.f32(a * 0.0054931640625),
                                                           K.f32(d * 0.00274658203125))
    return case("launch", 22, 1, body, t)


def cases():
    return ([metadata_case()] + extents_cases() + fix_cases() + [node_case(), history_case(), coverage_case()]
            + ping_cases() + [raw_case(), tpu_case(), launch_case()])


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "cases":
        json.dump(cases(), sys.stdout)
    else:
        sys.exit(__doc__)
