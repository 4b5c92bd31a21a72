#!/usr/bin/env python3
"""Reference rows for the planned-anchor generator and the catenary origin.

The survey datum of the tests is the International 1924 ellipsoid with UTM
zone 31N. PROJ (cs2cs, proj -V) converts between grid and geographic
coordinates and gives convergence and scale; GeographicLib's GeodSolve solves
the direct geodesic problem. Writes ../tests/anchor_geodesy_reference_rows.h.
"""
import math
import os
import struct
import subprocess

GRID = "+proj=utm +zone=31 +ellps=intl"
GEO = "+proj=longlat +ellps=intl"


def run(args, text):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout


def to_geo(e, n):
    lon, lat = run(["cs2cs", "-f", "%.12f"] + GRID.split() + ["+to"] + GEO.split(), f"{e!r} {n!r}\n").split()[:2]
    return float(lat), float(lon)


def to_grid(lat, lon):
    e, n = run(["cs2cs", "-f", "%.6f"] + GEO.split() + ["+to"] + GRID.split(), f"{lon!r} {lat!r}\n").split()[:2]
    return float(e), float(n)


def convergence_and_scale(lat, lon):
    out = run(["proj", "-V"] + GRID.split(), f"{lon!r} {lat!r}\n")
    conv = scale = None
    for line in out.splitlines():
        if line.startswith("Convergence"):
            conv = float(line.split("[")[1].split("]")[0])
        if line.startswith("Parallel scale"):
            scale = float(line.split(":")[1].split()[0])
    return conv, scale


def direct(lat, lon, azimuth, distance):
    out = run(["GeodSolve", "-e", "6378388", str(1.0 / 297.0), "-p", "12"], f"{lat!r} {lon!r} {azimuth!r} {distance!r}\n")
    lat2, lon2 = out.split()[:2]
    return float(lat2), float(lon2)


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


# reference easting, northing, grid heading, use bearing, dx, dy, range, direction
CASES = [
    (531985.69, 6095038.33, 0.0, 1, 0.0, 0.0, 1000.0, 30.0),
    (531985.69, 6095038.33, 45.0, 1, 12.5, -30.0, 1500.0, 135.0),
    (531985.69, 6095038.33, 90.0, 0, 0.0, 10.0, 100.0, 0.0),
    (431500.0, 6512345.0, 317.5, 0, -20.0, 35.0, 2250.0, 250.0),
]

# The same on the grid plane, computed here with plain trigonometry.
GRID_CASES = [
    (1000.0, 2000.0, 90.0, 0, 0.0, 10.0, 100.0, 0.0),
    (1000.0, 2000.0, 90.0, 1, 0.0, 10.0, 100.0, 0.0),
    (531985.69, 6095038.33, 317.5, 0, -20.0, 35.0, 2250.0, 250.0),
    (531985.69, 6095038.33, 12.25, 1, 7.5, -3.0, 845.5, 301.75),
]

ORIGINS = [(531985.69, 6095038.33), (431500.0, 6512345.0), (660000.0, 5800000.0)]


def main():
    rows = []
    for ref_e, ref_n, heading, bearing, dx, dy, rng, direction in CASES:
        heading = f32(heading)
        a = math.radians(360.0 - heading)
        e0 = ref_e + dx * math.cos(a) - dy * math.sin(a)
        n0 = ref_n + dx * math.sin(a) + dy * math.cos(a)
        lat0, lon0 = to_geo(e0, n0)
        if bearing:
            azimuth = direction
        else:
            conv, _ = convergence_and_scale(*to_geo(ref_e, ref_n))
            azimuth = f32(f32(conv) + heading) + direction
        e, n = to_grid(*direct(lat0, lon0, azimuth, rng))
        rows.append(f"    {{{ref_e!r}, {ref_n!r}, {heading!r}f, {bearing}, {dx!r}, {dy!r}, {rng!r}, {direction!r}, "
                    f"{e:.6f}, {n:.6f}}},")
    grid_rows = []
    for ref_e, ref_n, heading, bearing, dx, dy, rng, direction in GRID_CASES:
        heading = f32(heading)
        a = math.radians(360.0 - heading)
        e0 = ref_e + dx * math.cos(a) - dy * math.sin(a)
        n0 = ref_n + dx * math.sin(a) + dy * math.cos(a)
        b = math.radians(direction if bearing else heading + direction)
        e, n = e0 + rng * math.sin(b), n0 + rng * math.cos(b)
        grid_rows.append(f"    {{{ref_e!r}, {ref_n!r}, {heading!r}f, {bearing}, {dx!r}, {dy!r}, {rng!r}, {direction!r}, "
                         f"{e:.9f}, {n:.9f}}},")
    origins = []
    for e, n in ORIGINS:
        lat, lon = to_geo(e, n)
        conv, scale = convergence_and_scale(lat, lon)
        origins.append(f"    {{{e!r}, {n!r}, {lat:.12f}, {lon:.12f}, {conv!r}, {scale!r}}},")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "tests", "anchor_geodesy_reference_rows.h"), "w") as out:
        out.write("#pragma once\n// Written by libraries/marine/tools/make_anchor_geodesy_references.py (cs2cs, proj, GeodSolve)"
                  ";\n// International 1924 / UTM zone 31N.\n\n")
        out.write("struct PlannedAnchorReferenceRow\n{\n    double referenceEasting, referenceNorthing;\n"
                  "    float gridHeading;\n    int useBearing;\n    double dx, dy, range, direction;\n"
                  "    double easting, northing;\n};\n\n")
        out.write("inline constexpr PlannedAnchorReferenceRow kPlannedAnchorReferenceRows[] = {\n")
        out.write("\n".join(rows) + "\n};\n\n")
        out.write("inline constexpr PlannedAnchorReferenceRow kGridAnchorReferenceRows[] = {\n")
        out.write("\n".join(grid_rows) + "\n};\n\n")
        out.write("struct OriginReferenceRow\n{\n    double easting, northing, latitude, longitude, convergence, scale;\n};\n\n")
        out.write("inline constexpr OriginReferenceRow kOriginReferenceRows[] = {\n")
        out.write("\n".join(origins) + "\n};\n")


if __name__ == "__main__":
    main()
