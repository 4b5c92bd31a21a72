#!/usr/bin/env python3
"""Reference rows for the datum engine tests, computed by PROJ's cct.

ED50 on the International 1924 ellipsoid, UTM zone 31N, with the
seven-parameter Helmert shift to WGS 84 (position vector convention, exact
rotation matrix) tx -89.5, ty -93.8, tz -123.1 m, rx 0, ry 0,
rz -0.156 arc-seconds, scale 1.2 ppm. Every row is one cct pipeline from the
source representation through geocentric ED50 to the target one, heights
included. Writes tests/datum_trafo_reference_rows.h.

Besides the conversions cct answers, the rows of conversions it refuses: points
the projection has no grid point or no position for, values that are not
numbers or infinite in each coordinate of each kind, and latitudes beyond a
pole; each into every other kind and datum. And the poles themselves, which it
answers.
"""
import math
import pathlib
import subprocess

HELMERT = "+proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0 +ry=0 +rz=-0.156 +s=1.2 " \
          "+convention=position_vector +exact"
# Steps from each (kind, slot) to geocentric ED50; kinds 0 geographic, 1 grid, 2 geocentric;
# slot 0 ED50, slot 1 WGS 84.
TO_HUB = {
    (0, 0): ["+proj=cart +ellps=intl"],
    (1, 0): ["+inv +proj=utm +zone=31 +ellps=intl", "+proj=cart +ellps=intl"],
    (2, 0): [],
    (1, 1): ["+inv +proj=utm +zone=31 +ellps=WGS84", "+proj=cart +ellps=WGS84", "+inv " + HELMERT],
    (0, 1): ["+proj=cart +ellps=WGS84", "+inv " + HELMERT],
    (2, 1): ["+inv " + HELMERT],
}

GRID_POINTS = [(500000.0, 5800000.0, 0.0), (430000.0, 6700000.0, 50.0), (650000.0, 5300000.0, -20.0)]


def inverse(step):
    return step[5:] if step.startswith("+inv ") else "+inv " + step


def pipeline_of(src, dst):
    steps = TO_HUB[src] + [inverse(s) for s in reversed(TO_HUB[dst])]
    return ["+proj=pipeline"] + [w for s in steps for w in ("+step " + s).split()]


def cct(src, dst, values):
    if src == dst or not TO_HUB[src] + TO_HUB[dst]:
        return list(values)
    x, y, z = (values[1], values[0], values[2]) if src[0] == 0 else values
    out = subprocess.run(["cct", "-d", "10"] + pipeline_of(src, dst), input=f"{x} {y} {z} 0\n",
                         capture_output=True, text=True, check=True).stdout.split()
    r = [float(v) for v in out[:3]]
    return [r[1], r[0], r[2]] if dst[0] == 0 else r


def text(v):
    return "%r" % v if math.isfinite(v) else ("nan" if math.isnan(v) else ("inf" if v > 0 else "-inf"))


def refused(src, dst, values):
    """Whether cct refuses the conversion: its error line, a line it cannot read, or no finite result."""
    x, y, z = (values[1], values[0], values[2]) if src[0] == 0 else values
    out = subprocess.run(["cct", "-d", "10"] + pipeline_of(src, dst), input="%s %s %s 0\n" % (text(x), text(y), text(z)),
                         capture_output=True, text=True, check=True).stdout
    if "ERROR" in out or "UNREADABLE" in out:
        return True
    return not all(math.isfinite(float(v)) for v in out.split()[:3])


def others(src):
    return [dst for dst in TO_HUB if dst != src]


def refused_rows(points):
    """(source, target, input) of every conversion cct refuses, with the family each belongs to."""
    rows = []
    # On the equator 90 degrees from the central meridian the grid's easting is infinite.
    for a in [(0.0, 93.0, 0.0), (0.0, -87.0, 10.0)]:
        rows += [((0, 0), (1, 0), a), ((0, 1), (1, 1), a)]
    # Geographic points the transverse Mercator forward has no grid point for (cct: "Point outside of
    # projection domain"): the ED50 point of 91.9 E once came out at (-137640154, -805541242).
    for a in [(1.0362493579281322, 91.93772866096566, 0.0), (0.5, -83.5, 0.0)]:
        rows += [((0, 0), (1, 0), a), ((0, 1), (1, 1), a)]
    # Grid points beyond the transverse Mercator's domain (more than 2.6234 rectifying radii from the
    # central meridian) have no position: into every other kind and datum.
    for g in [(30000000.0, 5000000.0, 0.0), (-16300000.0, 0.0, 0.0), (17300000.0, -3000000.0, 12.0)]:
        for src in [(1, 0), (1, 1)]:
            rows += [(src, dst, g) for dst in others(src)]
    # Not a number or infinite, in each coordinate of each kind.
    for src in TO_HUB:
        for i in range(3):
            for bad in (math.nan, math.inf, -math.inf):
                a = list(points[src])
                a[i] = bad
                rows += [(src, dst, tuple(a)) for dst in others(src)]
    # Latitudes beyond a pole.
    for lat in (93.0, -93.0, 90.000001, -90.000001, 180.0, 1000.0):
        for src in [(0, 0), (0, 1)]:
            rows += [(src, dst, (lat, 3.0, 0.0)) for dst in others(src)]
    return rows


# The poles themselves are positions: cct answers them. Not into the other datum's grid: the shift moves
# a pole to within 2e-5 rad of the other datum's pole on the far half of the zone, where the grid has
# two images of a point and the classic series keeps the near one.
POLES = [(90.0, 3.0, 0.0), (-90.0, 3.0, 25.0), (90.0, -177.0, -40.0)]


def main():
    rows = []
    for grid in GRID_POINTS:
        points = {key: cct((1, 0), key, grid) for key in TO_HUB}
        for src in points:
            for dst in points:
                if src != dst:
                    rows.append((src, dst, points[src], cct(src, dst, points[src])))
    here = pathlib.Path(__file__).resolve().parent
    lines = [
        "// Generated by tools/make_datum_trafo_references.py from PROJ's cct; do not edit.",
        "#pragma once",
        "",
        "#include <limits>",
        "",
        "struct DatumTrafoReferenceRow",
        "{",
        "    int sourceKind, sourceSlot, targetKind, targetSlot;",
        "    double in[3];",
        "    double out[3];",
        "};",
        "",
        "inline constexpr DatumTrafoReferenceRow kDatumTrafoReferenceRows[] = {",
    ]
    for src, dst, a, b in rows:
        lines.append("    {%d, %d, %d, %d, {%.10f, %.10f, %.10f}, {%.10f, %.10f, %.10f}}," %
                     (src[0], src[1], dst[0], dst[1], *a, *b))
    lines.append("};")
    lines += [
        "",
        "// Conversions cct refuses: a value that is not finite, a latitude beyond a pole, or a point the",
        "// projection has no grid point or position for.",
        "struct DatumTrafoRefusedRow",
        "{",
        "    int sourceKind, sourceSlot, targetKind, targetSlot;",
        "    double in[3];",
        "};",
        "",
        "inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();",
        "inline constexpr double kInf = std::numeric_limits<double>::infinity();",
        "",
        "inline constexpr DatumTrafoRefusedRow kDatumTrafoRefusedRows[] = {",
    ]
    points = {key: cct((1, 0), key, GRID_POINTS[0]) for key in TO_HUB}

    def c(v):
        return "%.10f" % v if math.isfinite(v) else ("kNaN" if math.isnan(v) else ("kInf" if v > 0 else "-kInf"))

    for src, dst, a in refused_rows(points):
        assert refused(src, dst, a), (src, dst, a)
        lines.append("    {%d, %d, %d, %d, {%s, %s, %s}}," % (src[0], src[1], dst[0], dst[1], c(a[0]), c(a[1]), c(a[2])))
    lines.append("};")
    lines += [
        "",
        "// The poles, from each datum's geographic kind into the other kinds and datum, as cct answers them.",
        "inline constexpr DatumTrafoReferenceRow kDatumTrafoPoleRows[] = {",
    ]
    for pole in POLES:
        for src in [(0, 0), (0, 1)]:
            for dst in [d for d in others(src) if d[0] != 1 or d[1] == src[1]]:
                assert not refused(src, dst, pole), (src, dst, pole)
                lines.append("    {%d, %d, %d, %d, {%.10f, %.10f, %.10f}, {%.10f, %.10f, %.10f}}," %
                             (src[0], src[1], dst[0], dst[1], *pole, *cct(src, dst, pole)))
    lines.append("};")
    (here.parent / "tests" / "datum_trafo_reference_rows.h").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
