#!/usr/bin/env python3
"""Tokens in every format code of the layout fields and the values they stand
for, computed here without the C++ code.

codes.csv: value type, format code, token, expected value ("-" when the token
must fail the line). Times and dates come from known clock and calendar values;
coordinates are written with the field notations and read back by this script.
profile.txt / profile_fixed.txt and profile_expected.csv: a small profile in a
tab-separated and in a fixed-column form, and the values of each line.
"""
import calendar
import math
import re

INTEGER, REAL, TEXT, TIME, DATE, LAT, LON, ARRAY, COLOR = 1, 2, 3, 4, 5, 6, 7, 8, 9
EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def signed32(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def time_rows():
    rows = []
    for h, m, s in [(0, 0, 0.0), (12, 34, 56.5), (23, 59, 59.25), (7, 30, 0.0)]:
        rows.append((TIME, 100, "%02d%02d%09.6f" % (h, m, s), h * 3600 + m * 60 + s))
        rows.append((TIME, 101, "%d:%d:%s" % (h, m, repr(s)), h * 3600 + m * 60 + s))
        rows.append((TIME, 102, "%d/%d/%s" % (h, m, repr(s)), h * 3600 + m * 60 + s))
        rows.append((TIME, 104, "%02d%02d" % (h, m), h * 3600 + m * 60))
        rows.append((TIME, 105, "%d:%d" % (h, m), h * 3600 + m * 60))
        rows.append((TIME, 106, "%d/%d" % (h, m), h * 3600 + m * 60))
    rows.append((TIME, 103, "1600000000", 1600000000.0))
    rows.append((TIME, 103, "1600000000.125", 1600000000.125))
    rows.append((TIME, 101, "7", 7 * 3600.0))  # parts not supplied count as 0
    return rows


def date_rows():
    rows = []
    orders = {"dmy": (50, 51, 52), "mdy": (53, 54, 55), "ymd": (56, 57, 58)}
    for y, mo, d in [(2021, 3, 4), (1999, 12, 31), (2000, 2, 29), (1970, 1, 1)]:
        want = float(calendar.timegm((y, mo, d, 0, 0, 0)))
        for order, codes in orders.items():
            for sep, code in zip("/-:", codes):
                parts = {"d": d, "m": mo, "y": y}
                rows.append((DATE, code, sep.join(str(parts[k]) for k in order), want))
        rows.append((DATE, 50, "%d/%d/%02d" % (d, mo, y % 100), want if y >= 2000 else
                     float(calendar.timegm((2000 + y % 100, mo, d, 0, 0, 0)))))
    return rows


def coordinate_token(code, value, lon):
    a = abs(value)
    deg = int(a)
    minutes = (a - deg) * 60
    mi = int(minutes)
    sec = (minutes - mi) * 60
    hemi = ("W" if value < 0 else "E") if lon else ("S" if value < 0 else "N")
    sign = "-" if value < 0 else ""
    if code == 11:
        return "%f,%s" % (deg * 100 + minutes, hemi)
    for codes, sep in (((12, 154, 156), ";"), ((158, 160), ":"), ((162, 164), "/")):
        if code in codes:
            return "%d%s%d%s%.6f %s" % (deg, sep, mi, sep, sec, hemi) if code in (12, 156, 160, 164) \
                else "%s%d%s%d%s%.6f" % (sign, deg, sep, mi, sep, sec)
    for codes, sep in (((13, 155, 157), ";"), ((159, 161), ":"), ((163, 165), "/")):
        if code in codes:
            return "%d%s%.8f%s" % (deg, sep, minutes, " " + hemi if code in (13, 157, 161, 165) else "") \
                if code in (13, 157, 161, 165) else "%s%d%s%.8f" % (sign, deg, sep, minutes)
    if code in (14, 150, 151):
        return "%.9f %s" % (a, hemi) if code == 151 else "%.9f" % value
    if code in (15, 152, 153):
        return "%.12f %s" % (math.radians(a), hemi) if code == 153 else "%.12f" % math.radians(value)
    raise ValueError(code)


def read_coordinate(code, token):
    """Reads a token the way the notation tables describe, independently."""
    token = token.strip()
    if code == 11:
        m = re.fullmatch(r"([\d.]+),([ENSWensw])", token)
        x = float(m.group(1))
        v = math.floor(x / 100) + math.fmod(x, 100) / 60
        return -v if m.group(2).lower() in "sw" else v
    m = re.fullmatch(r"([-+])?([\d.;:/]+)\s*([ENSWensw])?", token)
    nums = [float(p) for p in re.split(r"[;:/]", m.group(2))]
    if code in (15, 152, 153):
        v = nums[0] * 57.29577951308232
    elif len(nums) == 3:
        v = nums[0] + nums[1] / 60 + nums[2] / 3600
    elif len(nums) == 2:
        v = nums[0] + nums[1] / 60
    else:
        v = nums[0]
    s = (m.group(3) or m.group(1) or "+").lower()
    return -v if s in "-sw" else v


def coordinate_rows():
    rows = []
    codes = [11, 12, 13, 14, 15] + list(range(150, 166))
    for code in codes:
        for value, lon in ((52.2083333, False), (-33.875, False), (4.35, True), (-122.41942, True)):
            token = coordinate_token(code, value, lon)
            rows.append((LON if lon else LAT, code, token, read_coordinate(code, token)))
    rows.append((LAT, 158, "52;12;30", 0.0))  # another notation's separators: no match stores 0
    rows.append((LAT, 10, "52;12;30 N", 0.0))  # automatic recognition is not offered
    rows.append((LAT, 99, "52.5", "-"))  # not a coordinate code
    return rows


def other_rows():
    rows = [(INTEGER, 0, "42", 42), (INTEGER, 0, "-2147483648", -2147483648), (INTEGER, 0, "+7", 7),
            (INTEGER, 0, "7.5", "-"), (INTEGER, 0, "2147483648", "-"), (INTEGER, 0, "x1", "-"),
            (REAL, 32, "12.5abc", 12.5), (REAL, 32, "-1e-3", -0.001), (REAL, 32, "abc", "-"),
            (REAL, 32, "1e400", "-"),
            (COLOR, 200, "16777215", 16777215), (COLOR, 200, "1.5", "-"), (COLOR, 206, "1", "-"),
            (COLOR, 201, "1,2,3,4", 0), (COLOR, 203, "1,2,3", 0)]
    for i in range(16):
        rows.append((COLOR, 204, str(i), signed32(0xFF000000 | EGA[i])))
    rows += [(COLOR, 204, "16", "-"), (COLOR, 204, "-1", "-"), (COLOR, 205, "8", signed32(0xFF414141)),
             (COLOR, 205, "256", "-")]
    return rows


def profile():
    lines, fixed, expected = [], [], []
    for i in range(25):
        depth = i * 0.5
        velocity = 1480.0 + i * 0.137
        temp = 4 + (i % 7) * 0.25
        h, m, s = 10, i // 60, float(i % 60)
        lines.append("%d\t%.2f\t%.3f\t%.2f\t%02d:%02d:%04.1f\t2021-03-%02d" % (i, depth, velocity, temp, h, m, s, 1 + i % 28))
        fixed.append("%05d%8.2f%10.3f%7.2f %02d%02d%04.1f %04d/%02d/%02d" % (i, depth, velocity, temp, h, m, s, 2021, 3, 1 + i % 28))
        t = h * 3600 + m * 60 + s
        d = float(calendar.timegm((2021, 3, 1 + i % 28, 0, 0, 0)))
        expected.append("%d,%r,%r,%r,%r,%r" % (i, float("%.2f" % depth), float("%.3f" % velocity),
                                               float("%.2f" % temp), t, d))
    with open("profile.txt", "w", newline="") as f:
        f.write("Index\tDepth\tVelocity\tTemperature\tTime\tDate\r\n")
        f.write("\r\n".join(lines) + "\r\n")
    with open("profile_fixed.txt", "w", newline="") as f:
        f.write("\n".join(fixed))  # no line feed after the last line
    with open("profile_expected.csv", "w") as f:
        f.write("\n".join(expected) + "\n")


def main():
    with open("codes.csv", "w") as f:
        for vt, code, token, want in time_rows() + date_rows() + coordinate_rows() + other_rows():
            f.write("%d\t%d\t%s\t%s\n" % (vt, code, token, want if want == "-" else repr(want)))
    profile()


if __name__ == "__main__":
    main()
