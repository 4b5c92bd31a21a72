#!/usr/bin/env python3
"""Projects points with pyproj in systems given as WKT text.

Input (the file named on the command line): blocks of a label line, a WKT line and lines
"longitude latitude" (degrees on the system's base, longitudes from its prime meridian), each
closed by "----"; they are given to pyproj in the base's own unit (grads for a base in grads).
Output: for each point "label x y" (the system's axis unit, easting first), or one line
"label refused <reason>" for a system pyproj cannot read or project in.
Exit status 3 when pyproj is not installed, so that the caller can tell that apart.
"""
import math
import multiprocessing
import sys

try:
    import pyproj
    from pyproj import CRS, Transformer
except ImportError:
    sys.exit(3)


def blocks(path):
    with open(path, encoding="utf-8") as f:
        lines = []
        for line in f:
            line = line.rstrip("\n")
            if line == "----":
                yield lines
                lines = []
            else:
                lines.append(line)


def project(lines):
    label, text, points = lines[0], lines[1], lines[2:]
    try:
        crs = CRS.from_wkt(text)
        t = Transformer.from_crs(crs.geodetic_crs, crs, always_xy=True)
    except pyproj.exceptions.ProjError as e:
        return [f"{label} refused {str(e).splitlines()[0]}"]
    per_unit = math.degrees(crs.geodetic_crs.axis_info[0].unit_conversion_factor)
    out = []
    for point in points:
        lon, lat = (float(v) for v in point.split())
        x, y = t.transform(lon / per_unit, lat / per_unit)
        out.append(f"{label} {x:.6f} {y:.6f}")
    return out


def main():
    # Reading a text costs pyproj some 40 ms: the systems are shared out over the cores.
    with multiprocessing.Pool() as pool:
        for out in pool.map(project, list(blocks(sys.argv[1])), chunksize=16):
            print("\n".join(out))


if __name__ == "__main__":
    main()
