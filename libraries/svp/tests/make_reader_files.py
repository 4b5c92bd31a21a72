#!/usr/bin/env python3
"""Writes one profile file of every built-in format into testdata/readers/ with
what the reader must make of it, from one cast of sea-water values.

- format_N.<ext>: the cast laid out as format N reads it, with header lines,
  comment lines and rejected lines (velocity 0) mixed in as instruments write them.
- format_N.expected: "time T", "unit U", "position LAT LON" (when the format
  carries them) and one line "sample flags d v t s c rho p" per kept sample,
  values as the reader must store them (pressure in bar, density from sigma).
Run from this folder with python3.
"""
import math
import os
import random
import struct

rnd = random.Random(2024)
OUT = "testdata/readers"


def cast(n=12):
    rows = []
    for k in range(n):
        z = round(0.5 + k * 2.25, 2)
        t = round(18.0 - 0.6 * k + rnd.uniform(-0.05, 0.05), 3)
        s = round(34.5 + 0.02 * k, 3)
        c = round(42.0 + 0.1 * k, 3)
        rho = round(1024.5 + 0.03 * k, 3)
        p = round(z * 1.0068, 2)  # decibar
        v = round(1449.2 + 4.6 * t - 0.055 * t * t + 1.34 * (s - 35) + 0.016 * z, 3)
        rows.append(dict(z=z, t=t, s=s, c=c, rho=rho, p=p, v=v))
    return rows


ROWS = cast()


def write(name, text=None, data=None):
    if data is not None:
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    else:
        with open(os.path.join(OUT, name), "w", newline="") as f:
            f.write(text)


def expected(name, samples, extra=()):
    with open(os.path.join(OUT, name), "w") as f:
        for line in extra:
            f.write(line + "\n")
        for s in samples:
            f.write("sample %d %r %r %r %r %r %r %r\n" % s)


def line_formats():
    # format id: (extension, line writer, expected sample, header lines)
    def sample(r, **k):
        v = dict(d=0.0, v=0.0, t=0.0, s=0.0, c=0.0, rho=0.0, p=0.0)
        v.update(k)
        return (3, v["d"], v["v"], v["t"], v["s"], v["c"], v["rho"], v["p"])

    formats = {
        1: ("txt", lambda r: "%s %s" % (r["z"], r["v"]), lambda r: sample(r, d=r["z"], v=r["v"])),
        2: ("txt", lambda r: "%s\t%s" % (r["z"], r["v"]), lambda r: sample(r, d=r["z"], v=r["v"])),
        3: ("txt", lambda r: "2023-05-04 12:00:%02d %s %s %s" % (int(r["z"]) % 60, r["z"], r["t"], r["v"]),
            lambda r: sample(r, d=r["z"], t=r["t"], v=r["v"])),
        4: ("cnv", lambda r: "%s %s %s %s" % (r["z"], r["v"], r["t"], r["s"]),
            lambda r: sample(r, d=r["z"], v=r["v"], t=r["t"], s=r["s"])),
        5: ("txt", lambda r: "%d %s %s" % (int(r["z"] * 4), r["z"], r["v"]), lambda r: sample(r, d=r["z"], v=r["v"])),
        6: ("txt", lambda r: "%s, %s" % (r["z"], r["v"]), lambda r: sample(r, d=r["z"], v=r["v"])),
        7: ("txt", lambda r: "04/05/23 12:00:00 %s %s %s" % (r["z"], r["t"], r["v"]),
            lambda r: sample(r, d=r["z"], t=r["t"], v=r["v"])),
        8: ("txt", lambda r: "12:00:01.5 %s %s" % (r["z"], r["v"]), lambda r: sample(r, d=r["z"], v=r["v"])),
        9: ("log", lambda r: "04/05/2023,12:00:00,%s,%s,%s,%s,%s,%s" % (r["c"], r["t"], r["z"], r["s"], r["rho"], r["v"]),
            lambda r: sample(r, c=r["c"], t=r["t"], d=r["z"], s=r["s"], rho=r["rho"], v=r["v"])),
        10: ("csv", lambda r: "%s,%s,%s,,%s,%s,%s" % (r["z"], r["v"], r["t"], r["c"], r["rho"], r["p"] / 10),
             lambda r: sample(r, d=r["z"], v=r["v"], t=r["t"], c=r["c"], rho=r["rho"], p=r["p"] / 10)),
        11: ("txt", lambda r: "%s %s" % (r["v"], r["z"]), lambda r: sample(r, d=r["z"], v=r["v"])),
        13: ("csv", lambda r: "2023/05/04,12:00:00,%s,%s,%s" % (r["v"], r["z"], r["t"]),
             lambda r: sample(r, v=r["v"], d=r["z"], t=r["t"])),
        17: ("txt", lambda r: "04/05/2023 12:00:00 X %.6E %.6E" % (r["z"], r["v"]),
             lambda r: sample(r, d=float("%.6E" % r["z"]), p=float("%.6E" % r["z"]) / 10, v=float("%.6E" % r["v"]))),
        18: ("xbt", lambda r: "%s %s %s" % (r["z"], r["t"], r["v"]), lambda r: sample(r, d=r["z"], t=r["t"], v=r["v"])),
    }
    for fid, (ext, line, exp) in formats.items():
        # A date-time line would read as a sample of the patterns that start with two texts.
        dated = fid not in (3, 7, 13)
        lines = ["Date Time\t2023-05-04 12:30:00", "Date Time\t2024-01-01 00:00:00"] if dated else []
        if fid == 4:
            lines += ["* instrument header", "# columns"]
        if fid == 13:
            lines += ["# Depth units: METERS"]
        body = [line(r) for r in ROWS]
        zero = dict(ROWS[0], v=0.0)
        body.insert(3, line(zero))  # velocity 0: no sample
        lines += body
        eol = "\r\n" if fid % 2 else "\n"
        write("format_%d.%s" % (fid, ext), eol.join(lines) + eol)
        extra = ["time 1683203400.0" if dated else "time 0.0"]
        if fid == 13:
            extra.append("unit 1")
        expected("format_%d.expected" % fid, [exp(r) for r in ROWS], extra)
    for fid in (12, 14):
        write("format_%d.txt" % fid, "\n".join("%s %s" % (r["z"], r["v"]) for r in ROWS) + "\n")
        expected("format_%d.expected" % fid, [], ["time 0.0"])


def valeport000():
    head = ["Model Name:\tMIDAS SVX2", "Latitude=54.5", "LONGITUDE=-3.25", "",
            "Date / Time\tPressure\tTemperature\tSound Velocity\tCalc. SOS\tDensity\tSalinity"]
    body = []
    samples = []
    for k, r in enumerate(ROWS):
        sigma = round(r["rho"] - 1000, 3)
        v = 0.0 if k == 2 else r["v"]
        body.append("04/05/2023 12:30:%02d\t%s\t%s\t%s\t%s\t%s\t%s" % (k, r["p"], r["t"], v, v + 0.5, sigma, r["s"]))
        if v:
            samples.append((2, 0.0, v, r["t"], r["s"], 0.0, sigma + 1000, r["p"] * 0.1))
    write("format_15.000", "\r\n".join(head + body) + "\r\n")
    expected("format_15.expected", samples, ["time 1683203400.0", "position 54.5 -3.25"])


def minisvp():
    lines = ["Now in Run mode", "Pressure units: dBar", "", "Data:"]
    samples = []
    for k, r in enumerate(ROWS):
        v = 0.0 if k == 5 else r["v"]
        lines.append("%s\t%s\t%s" % (r["p"], r["t"], v) if k % 2 else "%s %s %s" % (r["p"], r["t"], v))
        if v:
            samples.append((2, 0.0, v, r["t"], 0.0, 0.0, 0.0, r["p"] * 0.1))
    lines.append("Pressure units: ft")
    lines.append("10 9.5 1490.25")
    samples.append((3, 10 * 0.3048, 1490.25, 9.5, 0.0, 0.0, 0.0, 0.0))
    write("format_16.txt", "\r\n".join(lines) + "\r\n")
    expected("format_16.expected", samples, ["time 0.0"])


def basex():
    lines = ["BaseX2 serial 12345", "Date Time SV Pressure Battery"]
    samples = []
    for k, r in enumerate(ROWS):
        v = 0.0 if k == 1 else r["v"]
        sep = "\t" if k % 3 == 0 else " "
        lines.append(sep.join(["2023-05-04", "12:30:%02d" % k, str(v), str(r["p"]), "12.1"]))
        if v:
            samples.append((2, 0.0, v, 0.0, 0.0, 0.0, 0.0, r["p"] * 0.1))
    lines.append("1 2 3 4")  # four tokens: skipped
    write("format_19.txt", "\r\n".join(lines) + "\r\n")
    expected("format_19.expected", samples, ["time 0.0"])


def valeport_binary(name, firmware, switch, end_byte=3):
    preamble = b"SVP binary file\r\n"
    header = bytearray(160)
    ident = b"SWiF%s MIDAS" % firmware
    n = len(header) + (50 if firmware <= b"734B5" else 0)
    struct.pack_into("<h", header, 0, n)
    header[5:12] = bytes([20, 23, 5, 4, 12, 30, 15])
    struct.pack_into("<ff", header, 12, 54.5, -3.25)
    header[24:24 + len(ident)] = ident
    struct.pack_into("<f", header, 64, 10.1)
    header[108] = switch
    header[-1] = end_byte
    records = b""
    samples = []
    offset = 0.0 if switch else struct.unpack("<f", struct.pack("<f", 10.1))[0]
    for k, r in enumerate(ROWS):
        v = 0.0 if k == 4 else r["v"]
        rec = struct.pack("<ffff", k * 0.5, v, r["p"] + 10.1, r["t"])
        records += rec
        f = struct.unpack("<ffff", rec)
        if v:
            samples.append((2, 0.0, f[1], f[3], 0.0, 0.0, 0.0, (f[2] - offset) * 0.1))
    write(name + ".bin", data=preamble + bytes(header) + records)
    lat, lon = struct.unpack("<ff", struct.pack("<ff", 54.5, -3.25))
    return samples, lat, lon


def binaries():
    for name, fw, switch in (("format_20", b"734B6", 0), ("format_20_old", b"734B4", 1)):
        samples, lat, lon = valeport_binary(name, fw, switch)
        expected(name + ".expected", samples, ["time 1683203415.0", "position %r %r" % (lat, lon)])
    valeport_binary("format_20_bad_end", b"734B6", 0, end_byte=7)


def user_layout():
    # A user-defined comma layout of every column (categories 2 to 8 in order),
    # with a blank line; values are taken as the file gives them.
    lines, samples = [], []
    for k, r in enumerate(ROWS):
        lines.append("%r,%r,%r,%r,%r,%r,%r\r\n" % (r["z"], r["v"], r["t"], r["s"], r["c"], r["rho"], r["p"]))
        samples.append((3, r["z"], r["v"], r["t"], r["s"], r["c"], r["rho"], r["p"]))
        if k == 5:
            lines.append("\r\n")
    write("user_layout.csv", "".join(lines))
    expected("user_layout.expected", samples, ["time 0.0"])


os.makedirs(OUT, exist_ok=True)
line_formats()
valeport000()
minisvp()
basex()
binaries()
user_layout()
