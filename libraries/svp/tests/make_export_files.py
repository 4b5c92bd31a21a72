#!/usr/bin/env python3
"""Writes the export fixtures of the writer tests into testdata/export/.

- profiles.txt: the profiles to export, one "profile id time lat lon unit"
  line followed by its "sample d v t s c rho p" lines.
- ascii.txt, nodef.txt, caris.txt: all profiles written to one file named
  export.txt in each format, formatted here with Python's printf-style operator
  (the C rules) and CR LF line ends.
The NODEF metadata are the defaults (classification 3, country 64, the rest 0)
except platform 123456, cruise 77 and serial number 9.
Run from this folder with python3.
"""
import datetime
import math
import os

OUT = "testdata/export"
UNITS = ["Meters", "International Feet", "International Yards", "US Survey Feet", "Links", "Fathoms", "Rods",
         "Chains", "Furlongs", "Cables", "International Miles", "US Survey Miles", "Nautical Miles", "User Defined"]
META = dict(determination=0, accuracy=0, digitisation=0, interpolation=0, classification=3, instrument=0, country=64,
            platform=123456, cruise=77, serial=9)

PROFILES = [
    dict(id=1, time=1580560215.0, lat=-33.5, lon=151.25, unit=1,
         samples=[(1.26, 1500.26, 12.345, 35.0, 42.5, 1025.1, 0.13), (10.0, 1500.0, 11.0, 35.1, 42.0, 1025.3, 1.0),
                  (25.75, 1495.5, 9.5, 35.2, 41.0, 1026.0, 2.6)]),
    dict(id=2, time=1580560259.25, lat=52.25, lon=-4.5, unit=-1,
         samples=[(0.5, 1480.0, 0, 0, 0, 0, 0), (99.99, 1479.1, 0, 0, 0, 0, 0)]),
    dict(id=7, time=0.0, lat=-0.5, lon=0.0, unit=2, samples=[]),
]


def dms(a):
    a = abs(a)
    d = math.floor(a)
    m = math.floor((a - d) * 60)
    s = math.floor(((a - d) * 60 - m) * 60)
    tenths = math.floor(((a - d) * 60 - m) * 10)
    return int(d), int(m), int(s), int(tenths)


def utc(t):
    return datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=t)


def crlf(text):
    return text.replace("\n", "\r\n")


def simple_time(t):
    dt = utc(t)
    text = dt.strftime("%Y-%b-%d %H:%M:%S")
    return text + (".%06d" % dt.microsecond if dt.microsecond else "")


def ascii_listing(p):
    lat, lon = dms(p["lat"]), dms(p["lon"])
    out = "SV Profile Id:\t%d\n" % p["id"]
    out += "Date Time (UTC):\t%s\n" % simple_time(p["time"])
    out += "Unit = %d (%s)\n" % (p["unit"], UNITS[p["unit"] - 1] if 1 <= p["unit"] <= 14 else "??")
    out += "Latitude:\t%3d;%02d;%02d%c\n" % (lat[0], lat[1], lat[2], "N" if p["lat"] >= 0 else "S")
    out += "Longitude:\t%3d;%02d;%02d%c\n" % (lon[0], lon[1], lon[2], "E" if p["lon"] >= 0 else "W")
    out += " Depth, Velocity, Temperature, Salinity, Conductivity, Density, Pressure\n"
    for s in p["samples"]:
        out += "%6.2f,  %7.2f, %5.2f, %8.2f, %12.2f, %7.2f, %8.2f\n" % s
    return crlf(out + "\n")


def angle_text(a):
    d, m, s, _ = dms(a)
    return ("-" if a < 0 else "") + "%d:%02d:%02d" % (d, m, s)


def caris(p, header):
    out = "[SVP_VERSION_2]\nexport.txt\n" if header else ""
    dt = utc(round(p["time"] * 1000) / 1000)
    out += "Section %04d-%03d %02d:%02d:%02d %s %s\n" % (dt.year, dt.timetuple().tm_yday, dt.hour, dt.minute,
                                                         dt.second, angle_text(p["lat"]), angle_text(p["lon"]))
    for s in p["samples"]:
        out += "%7.2f %7.2f\n" % (s[0], s[1])
    return crlf(out)


def nodef(p):
    lat, lon = dms(p["lat"]), dms(p["lon"])
    n = len(p["samples"])
    quadrant = (1 if p["lon"] > 0 else 7) if p["lat"] > 0 else (3 if p["lon"] > 0 else 5)
    m = META
    out = "%12s%5s%6s%1d%4s%2s%1d%1d%5s%5s%2d%1d%1d%4d%3d%1d%5s%1d%2d%6d%4d%4d%1d%03d\n" % (
        utc(p["time"]).strftime("%Y%m%d%H%M"), "%02d%02d%1d" % (lat[0], lat[1], lat[3]),
        "%03d%02d%1d" % (lon[0], lon[1], lon[3]), quadrant, "", "", m["determination"], m["accuracy"], "", "",
        m["instrument"], m["digitisation"], m["interpolation"], n, n + 1, m["classification"], "", 0, m["country"],
        m["platform"], m["cruise"], m["serial"], 0, 1)
    mean = lambda k: sum(s[k] for s in p["samples"]) / n if n else 0
    has_t, has_s, has_c = mean(2) != 0, mean(3) != 0, mean(4) != 0
    for i, s in enumerate(p["samples"], 1):
        line = "%05d0" % math.trunc(s[0] * 10)
        line += ("%4d" % math.trunc(s[2] * 100) if has_t else " " * 4) + "0"
        line += ("%5d" % math.trunc(s[3] * 1000) if has_s else " " * 5) + "00"
        line += ("%5d" % math.trunc(s[4] * 1000) if has_c else " " * 5) + "0"
        line += "%5d01" % math.trunc(s[1] * 10)
        line += " " * 29 + "%2d%6d%4d%4d%1d%03d\n" % (m["country"], m["platform"], m["cruise"], m["serial"], 5, i)
        assert len(line) == 81, line
        out += line
    return crlf(out)


os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "profiles.txt"), "w") as f:
    for p in PROFILES:
        f.write("profile %d %r %r %r %d\n" % (p["id"], p["time"], p["lat"], p["lon"], p["unit"]))
        for s in p["samples"]:
            f.write("sample %r %r %r %r %r %r %r\n" % s)
for name, text in (("ascii.txt", "".join(ascii_listing(p) for p in PROFILES)),
                   ("caris.txt", "".join(caris(p, k == 0) for k, p in enumerate(PROFILES))),
                   ("nodef.txt", "".join(nodef(p) for p in PROFILES))):
    with open(os.path.join(OUT, name), "w", newline="") as f:
        f.write(text)
