#!/usr/bin/env python3
"""Writes tests/formatter_reference_records.h: the geodetic header records the zlt
formatter must write for single cases, packed field by field with `struct` from the
stored layouts (little-endian, zero-filled, text fields with their last byte zero).
Lengths in a grid unit are the metre values divided by the unit's metres per unit;
angles are written from the radians the tests give the projection (degrees * (pi / 180)),
multiplied back by 57.29577951308232, and an inverse flattening is that of the
flattening the ellipsoid keeps (1 / (1 / value)).
Run from any folder:  python3 libraries/geo2/db/tools/make_formatter_references.py
"""
import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent.parent
OUT = HERE / "tests" / "formatter_reference_records.h"
# The catalogue factor of the US survey foot (EPSG 9003).
US_FOOT = 0.304800609601219
DEG = math.pi / 180.0



def text(s, n):
    b = s.encode("latin-1")[: n - 1]
    return b + b"\0" * (n - len(b))


def dms(value, lat):
    deg = (value * DEG) * 57.29577951308232
    neg = math.copysign(1.0, deg) < 0
    x = abs(deg)
    d = math.floor(x)
    m = math.floor((x - d) * 60)
    s = struct.unpack("<f", struct.pack("<f", ((x - d) * 60 - m) * 60))[0]
    if s >= 59.999996185302734:
        s, m = 0.0, m + 1
    if m >= 60:
        m, d = 0, d + 1
    letter = (b"S" if neg else b"N") if lat else (b"W" if neg else b"E")
    return struct.pack("<iif", d, m, s) + letter + b"\0\0\0"


def datum(slot, name, ellipsoid, a, factor, invf, ref=0, method=0):
    if invf != 99999999999999.0:
        invf = 1.0 / (1.0 / invf)
    return (struct.pack("<i", slot) + text(name, 19) + text(ellipsoid, 20) + b"\0" +
            struct.pack("<hhddd", ref, method, a, factor, invf))


def projection(kind, factor, name, grid=0, grid_method=0):
    return struct.pack("<i4xd", kind, factor) + text(name, 60) + struct.pack("<hh", grid, grid_method)


def tm(zone, lat0, lon0, fn, fe, k):
    return struct.pack("<i", zone) + dms(lat0, True) + dms(lon0, False) + b"\0" * 4 + struct.pack("<ddd", fn, fe, k)


def lambert(sp1, sp2, lat0, lon0, fn, fe, k):
    return (dms(sp1, True) + dms(sp2, True) + dms(lat0, True) + dms(lon0, False) +
            struct.pack("<ddd", fn, fe, k))


def shift(src, tgt, flags, unit, code, method, variant, values):
    return struct.pack("<7i4x7d", src, tgt, flags, unit, code, method, variant, *values)


def rotation_point(src, tgt, point):
    if any(point):
        return struct.pack("<3i4x3d", src, tgt, 1, *point)
    return struct.pack("<3i4x3d", src, tgt, 0, 0.0, 0.0, 0.0)


CASES = {
    # a sphere of 6371000 m in metres
    "datum_sphere": datum(1, "Sphere", "Sphere", 6371000.0, 1.0, 99999999999999.0, 8901, 8900),
    # an ellipsoid in metres under a survey unit of the US survey foot
    "datum_us_feet": datum(1, "NAD83", "GRS 1980", 6378137.0 / US_FOOT, US_FOOT, 298.257222101, 8901, 8900),
    # a datum name of 25 characters keeps 18, an ellipsoid name of 25 keeps 19
    "datum_long_names": datum(1, "ABCDEFGHIJKLMNOPQRSTUVWXY", "abcdefghijklmnopqrstuvwxy", 6378388.0, 1.0, 297.0,
                              8901, 8900),
    # NTF on the Paris meridian (EPSG 8903), its suffix dropped
    "datum_ntf_paris": datum(1, "NTF", "Clarke 1880 (IGN)", 6378249.2, 1.0, 293.4660212936269, 8903, 8900),
    "projection_utm31n": projection(1, 1.0, "Universal Transverse Mercator (North Hemisphere)"),
    "tm_utm31n": tm(31, 0.0, 3.0, 0.0, 500000.0, 0.9996),
    "projection_tm_4_5": projection(3, 1.0, "TM 4.5"),
    "tm_4_5": tm(0, 0.0, 4.5, 0.0, 500000.0, 0.9996),
    "tm_us_feet": tm(0, 31.0, -100.5, 0.0, 500000.0 / US_FOOT, 0.9999),
    "lcc_west": lambert(18.0, 0.0, 18.0, -77.0, 150000.0, -100000.0, 1.0),
    "lcc_1sp": lambert(46.5, 0.0, 46.5, 3.0, 0.0, 600000.0, 0.99987742),
    "lcc_michigan_k": lambert(44.18333333333333, 45.7, 43.31666666666667, -84.36666666666666, 0.0, 6000000.0,
                              1.0),
    "lcc_michigan_other": lambert(44.18333333333333, 45.7, 43.31666666666667, -84.36666666666666, 0.0, 6000000.0,
                                  1.00004),
    # a position-vector Helmert from slot 1 to 2, arc-seconds and parts per million
    "shift_helmert": shift(1, 2, 0, 0, 0, 0, 0, [-89.5, -93.8, -123.1, 0.4, -0.3, -0.156, 1.2]),
    "rates_helmert": shift(1, 2, 0, 0, 0, 0, 0, [0.0] * 7),
    "point_helmert": rotation_point(1, 2, (0.0, 0.0, 0.0)),
    # Molodensky-Badekas, coordinate frame, with its rotation point
    "shift_badekas": shift(1, 2, 1, 0, 100, 10, 0, [-89.5, -93.8, -123.1, 0.4, -0.3, -0.156, 1.2]),
    "point_badekas": rotation_point(1, 2, (3900000.0, 300000.0, 5000000.0)),
    # the time-dependent form: base values in 206, rates in 246, the epochs in 247
    "shift_epoch_ppb": shift(1, 2, 0, 0, 60, 20, 0, [1.0, 2.0, 3.0, 0.1, 0.2, 0.3, 5.0]),
    "rates_epoch_ppb": shift(1, 2, 0, 0, 60, 20, 0, [0.01, 0.02, 0.03, 0.001, 0.002, 0.003, 0.5]),
    "epochs_epoch_ppb": struct.pack("<3i4x3d", 1, 2, 1, 2010.0, 2020.0, 0.0),
}


def main():
    lines = ["// Generated by tools/make_formatter_references.py; do not edit.", "#pragma once", "",
             "#include <map>", "#include <string>", "",
             "inline const std::map<std::string, std::string> kFormatterReferenceRecords = {"]
    for name, data in CASES.items():
        lines.append('    {"%s", "%s"},' % (name, data.hex()))
    lines.append("};")
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
