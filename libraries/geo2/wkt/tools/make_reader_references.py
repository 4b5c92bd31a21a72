#!/usr/bin/env python3
"""Regenerates the projected-system references of the WKT reader tests.

testdata/reader_projected.txt holds, for each system, a label line, the WKT text on one line,
then lines "longitude latitude x y" (degrees, then the system's own units) computed by PROJ's
cs2cs from the very same WKT text, and a line "----". The systems are:
- the WKT1_GDAL texts that projinfo writes for the EPSG codes below, chosen to cover every
  projection method that the reader builds; the points lie inside each code's area of use;
- every PROJCS line of the state-plane list shipped with the GIS data package
  (/usr/share/gdal/esri_StatePlane_extra.wkt), points near the projection's origin.
Systems on a meridian other than Greenwich, or with angles in a unit other than the degree, are
left out (cs2cs then reads longitudes in that system's own terms).

Run from the tests folder's parent: python3 tools/make_reader_references.py (needs proj-bin).
"""
import json
import re
import subprocess

CODES = [
    32631, 32760, 2193, 27700, 31467, 3067, 26915, 25832,  # transverse Mercator, Gauss-Kruger
    22275, 2053,  # transverse Mercator south-orientated
    3857,  # pseudo-Mercator
    3395, 3994,  # Mercator 1SP and 2SP
    2056, 29873, 3375,  # Hotine / Swiss oblique
    2154, 2227, 31300, 6201,  # Lambert conic conformal 2SP, Belgium, Michigan
    2062,  # Lambert conic conformal 1SP
    3035,  # Lambert azimuthal equal area
    5070, 3083,  # Albers
    5041, 3413, 3032, 2985,  # polar stereographic A, B, C
    28992,  # oblique stereographic
    27200,  # New Zealand map grid
    4087, 4088,  # equidistant cylindrical, spherical
    3068,  # Cassini-Soldner
    5880,  # American polyconic
]
# Read, but without points: cs2cs is no reference for them. PROJ builds the Belgian variant
# (31300) without its 29.2985" rotation, and its equidistant cylindrical (4087) with the spherical
# formulas on the semi-major axis, where the EPSG method follows the ellipsoid's meridian arc.
NO_POINTS = {"EPSG:31300", "EPSG:4087"}
STATE_PLANE = "/usr/share/gdal/esri_StatePlane_extra.wkt"
OUT = "tests/testdata/reader_projected.txt"


def cs2cs(wkt, points):
    text = "".join(f"{lon:.9f} {lat:.9f}\n" for lon, lat in points)
    run = subprocess.run(["cs2cs", "-I", "-f", "%.6f", wkt], input=text, capture_output=True, text=True)
    if run.returncode != 0:
        return None
    out = run.stdout
    rows = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or "*" in fields[0]:
            return None
        rows.append((float(fields[0]), float(fields[1])))
    return rows


def usable(wkt):
    prime = re.search(r'PRIMEM\["[^"]*",\s*([-0-9.eE]+)', wkt)
    if prime and abs(float(prime.group(1))) > 1e-12:
        return False
    unit = re.search(r'GEOGCS\[.*?UNIT\["[^"]*",\s*([-0-9.eE]+)', wkt)
    return not unit or abs(float(unit.group(1)) - 0.0174532925199433) < 1e-12


def parameter(wkt, name):
    m = re.search(r'PARAMETER\["' + name + r'",\s*([-0-9.eE]+)', wkt, re.IGNORECASE)
    return float(m.group(1)) if m else None


def epsg_systems():
    for code in CODES:
        wkt = subprocess.run(["projinfo", "-q", "-o", "WKT1_GDAL", "--single-line", f"EPSG:{code}"],
                             check=True, capture_output=True, text=True).stdout.strip()
        if not wkt:
            print(f"EPSG:{code} has no WKT1 form; left out")
            continue
        info = json.loads(subprocess.run(["projinfo", "-q", "-o", "PROJJSON", f"EPSG:{code}"], check=True,
                                         capture_output=True, text=True).stdout)
        box = info["bbox"]
        w, e = box["west_longitude"], box["east_longitude"]
        if e < w:
            e += 360.0
        s, n = box["south_latitude"], box["north_latitude"]
        points = [(w + (e - w) * fx, s + (n - s) * fy) for fx, fy in ((0.5, 0.5), (0.3, 0.7), (0.7, 0.35))]
        points = [((lon + 180.0) % 360.0 - 180.0, lat) for lon, lat in points]
        yield f"EPSG:{code}", wkt, points


def state_plane_systems():
    with open(STATE_PLANE) as f:
        for line in f:
            line = line.strip()
            if "PROJCS" not in line:
                continue
            code, wkt = line.split(",", 1)
            lon = parameter(wkt, "Central_Meridian")
            if lon is None:
                lon = parameter(wkt, "Longitude_Of_Center") or 0.0
            lat = parameter(wkt, "Latitude_Of_Origin")
            if lat is None:
                lat = parameter(wkt, "Latitude_Of_Center") or parameter(wkt, "Standard_Parallel_1") or 0.0
            yield f"ESRI:{code}", wkt, [(lon + 0.3, lat + 0.4), (lon - 0.4, lat + 0.9)]


def main():
    blocks = []
    for label, wkt, points in list(epsg_systems()) + list(state_plane_systems()):
        rows = cs2cs(wkt, points) if usable(wkt) and label not in NO_POINTS else None
        lines = [label, wkt]
        if rows:
            lines += [f"{lon:.9f} {lat:.9f} {x:.6f} {y:.6f}" for (lon, lat), (x, y) in zip(points, rows)]
        blocks.append("\n".join(lines) + "\n----\n")
    with open(OUT, "w") as f:
        f.writelines(blocks)
    print(f"{len(blocks)} systems written to {OUT}")


if __name__ == "__main__":
    main()
