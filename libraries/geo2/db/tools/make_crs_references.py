#!/usr/bin/env python3
"""Writes tests/crs_reference_rows.h: WGS 84 points converted into the grid of a
survey database's coordinate system by PROJ (cs2cs for the plain cases, cct
pipelines for the Helmert forms cs2cs cannot state), with the same parameters
the tests store in the geodetic header records. Local grids are computed here
from their definition (a plane similarity after the projection).
Run from any folder:  python3 libraries/geo2/db/tools/make_crs_references.py
"""
import importlib.util
import math
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent.parent
OUT = HERE / "tests" / "crs_reference_rows.h"
OSTN_DATA = HERE / "tests" / "testdata" / "ostn15"

# The synthetic OSTN15 pair (a linear field of corrections on the national grid) of the datum
# shift tests, written here too: corrected grid positions are that field added to cct's
# projection of ETRS89 on GRS 1980.
_spec = importlib.util.spec_from_file_location(
    "ostn", HERE.parent.parent / "geodesy" / "datum" / "tools" / "make_ostn_references.py")
ostn = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ostn)
_spec = importlib.util.spec_from_file_location(
    "grids", HERE.parent.parent / "geodesy" / "datum" / "tools" / "make_shift_grid_fixtures.py")
grids = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(grids)
HARN_DATA = HERE / "tests" / "testdata" / "harn"
HARN_POINTS = [(-130.9, 40.1), (-129.37, 40.93), (-130.0, 40.5)]
OSTN_POINTS = [(-0.12, 51.5), (-2.24, 53.48), (-3.19, 55.95), (-4.14, 50.37)]

WGS84 = "+proj=longlat +datum=WGS84 +no_defs"
HELMERT = "+x=-89.5 +y=-93.8 +z=-123.1 +rx=0.4 +ry=-0.3 +rz=-0.156 +s=1.2"
UTM31_INTL = "+proj=utm +zone=31 +ellps=intl"

# name, PROJ target (cs2cs) or pipeline (cct), points (lon, lat, h)
CASES = [
    ("ed50_utm31_helmert", ("cs2cs", UTM31_INTL + " +towgs84=-89.5,-93.8,-123.1,0.4,-0.3,-0.156,1.2"),
     [(3.0, 42.0, 0.0), (2.2, 43.5, 50.0)]),
    ("ed50_utm31_epoch", ("cct", "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                          " +step +proj=cart +ellps=WGS84"
                          " +step +inv +proj=helmert " + HELMERT +
                          " +dx=0.01 +dy=-0.02 +dz=0.03 +drx=0.001 +dry=0.002 +drz=-0.003 +ds=0.01"
                          " +t_epoch=2010 +t_obs=2020 +convention=position_vector"
                          " +step +inv +proj=cart +ellps=intl +step " + UTM31_INTL),
     [(3.0, 42.0, 0.0)]),
    ("ed50_utm31_badekas", ("cct", "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                            " +step +proj=cart +ellps=WGS84"
                            " +step +inv +proj=molobadekas " + HELMERT +
                            " +px=4200000 +py=200000 +pz=4700000 +convention=position_vector"
                            " +step +inv +proj=cart +ellps=intl +step " + UTM31_INTL),
     [(3.0, 42.0, 0.0)]),
    # PROJ takes the false origin in metres whatever +units says.
    ("tm_us_feet", ("cs2cs", "+proj=tmerc +lat_0=31 +lon_0=-100.5 +k=0.9999 +x_0=213360.4267208534"
                    " +y_0=914401.8288036576"
                    " +ellps=GRS80 +towgs84=0,0,0 +units=us-ft"),
     [(-100.0, 32.0, 0.0), (-101.2, 30.5, 0.0)]),
    # PROJ applies the false origin before turning the axis; the westing of EPSG's west-orientated
    # form is FE - r sin(theta), so the false origin is added to PROJ's westing below.
    ("lcc_west", ("cs2cs", "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=0 +y_0=0"
                  " +ellps=clrk66 +towgs84=0,0,0 +axis=wnu"),
     [(-77.5, 18.2, 0.0), (-76.6, 17.9, 0.0)]),
    ("hom_a", ("cs2cs", "+proj=omerc +no_uoff +lat_0=4 +lonc=115 +alpha=53.31582047222222"
               " +gamma=53.13010236111111 +k=0.99984 +x_0=0 +y_0=0 +ellps=evrstSS +towgs84=0,0,0"),
     [(115.5, 4.5, 0.0), (114.2, 3.2, 0.0)]),
    ("hom_b", ("cs2cs", "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31582047222222"
               " +gamma=53.13010236111111 +k=0.99984 +x_0=590476.87 +y_0=442857.65 +ellps=evrstSS"
               " +towgs84=0,0,0"),
     [(115.5, 4.5, 0.0), (114.2, 3.2, 0.0)]),
    ("pseudo_rd", ("cs2cs", "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079"
                   " +x_0=155000 +y_0=463000 +ellps=bessel"
                   " +towgs84=565.417,50.3319,465.552,-0.398957,0.343988,-1.8774,4.0725"),
     [(5.0, 52.0, 0.0), (6.5, 53.0, 0.0)]),
]

# Geographic NTF to RGF93 through proj-data's NTv2 grid (the tests skip it where that grid is
# not installed): cct's forward direction is the one the database states, NTF to RGF93.
NTV2_POINTS = [(2.5, 48.5, 0.0), (-1.0, 46.0, 100.0), (7.5, 43.8, 0.0)]

# WGS 84 / UTM 31N whose chart datum is EGM96 (proj-data's egm96_15.gtx): vgridshift takes the
# undulation off the ellipsoidal height. The tests add the chart datum's fixed offset themselves.
GEOID_POINTS = [(3.0, 42.0, 100.0), (2.2, 43.5, 50.0)]

# Local grids over ED50 / UTM 31N (with the Helmert above).
LOCAL_POINTS = [(3.0, 42.0, 0.0), (2.2, 43.5, 0.0)]


def run(tool, target, points):
    if tool == "cs2cs":
        args = ["cs2cs", "-f", "%.9f", "--3d", WGS84, "+to"] + target.split()
    else:
        args = ["cct", "-d", "12"] + target.split()
    # cct reads a fourth coordinate, the time, which the time-dependent Helmert uses.
    text = "\n".join(f"{x} {y} {z}" + (" 2020" if tool == "cct" else "") for x, y, z in points) + "\n"
    out = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.strip().splitlines():
        v = [float(t) for t in line.split()]
        rows.append((v[0], v[1], v[2]))
    return rows


def point_and_azimuth(p, local, projected, local_scale, projected_scale, local_az, projected_az):
    """Kind 1001: the map point relative to the projected origin, turned by the second azimuth
    less the first and scaled by the first scales over the second, placed at the local origin."""
    a = math.radians(projected_az - local_az)
    kx, ky = local_scale[0] / projected_scale[0], local_scale[1] / projected_scale[1]
    dx, dy = p[0] - projected[0], p[1] - projected[1]
    return (kx * (dx * math.cos(a) - dy * math.sin(a)) + local[0],
            ky * (dy * math.cos(a) + dx * math.sin(a)) + local[1])


def main():
    rows = []
    for name, (tool, target), points in CASES:
        for p, r in zip(points, run(tool, target, points)):
            if name == "lcc_west":
                r = (r[0] + 250000.0, r[1] + 150000.0, r[2])
            rows.append((name, p, r))
    for p, r in zip(NTV2_POINTS, run("cct", "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                                      " +step +proj=hgridshift +grids=ntf_r93.gsb"
                                      " +step +proj=unitconvert +xy_in=rad +xy_out=deg", NTV2_POINTS)):
        rows.append(("ntf_rgf93_ntv2", p, r))
    for p, r in zip(GEOID_POINTS, run("cct", "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                                      " +step +proj=vgridshift +grids=egm96_15.gtx"
                                      " +step +proj=utm +zone=31 +ellps=WGS84", GEOID_POINTS)):
        rows.append(("wgs84_utm31_egm96", p, r))
    # The same grid catalogued a second time as a level model below the geoid: its separation is
    # taken off the geoid height as the geoid's is off the ellipsoidal height.
    for p, r in zip(GEOID_POINTS, run("cct", "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                                      " +step +proj=vgridshift +grids=egm96_15.gtx"
                                      " +step +proj=vgridshift +grids=egm96_15.gtx"
                                      " +step +proj=utm +zone=31 +ellps=WGS84", GEOID_POINTS)):
        rows.append(("wgs84_utm31_egm96_level", p, r))
    # A HARN pair holding the linear field of the datum shift tests' NADCON fixture: latitude
    # shifts north positive, longitude shifts west positive, in arc-seconds.
    HARN_DATA.mkdir(parents=True, exist_ok=True)
    (HARN_DATA / "linhpgn.las").write_bytes(grids.nadcon(grids.lat_shift))
    (HARN_DATA / "linhpgn.los").write_bytes(grids.nadcon(grids.lon_shift))
    for x, y in HARN_POINTS:
        rows.append(("nad83_harn", (x, y, 0.0),
                     (x - grids.lon_shift(x, y) / 3600.0, y + grids.lat_shift(x, y) / 3600.0, 0.0)))
    OSTN_DATA.mkdir(parents=True, exist_ok=True)
    (OSTN_DATA / "OSTN15E.BIN").write_bytes(ostn.grid(ostn.d_east))
    (OSTN_DATA / "OSTN15N.BIN").write_bytes(ostn.grid(ostn.d_north))
    for lon, lat in OSTN_POINTS:
        e, n = ostn.cct(ostn.TM + ["+ellps=GRS80"], lon, lat)
        rows.append(("etrs89_ostn15", (lon, lat, 0.0), (e + ostn.d_east(e, n), n + ostn.d_north(e, n), 0.0)))
    utm = run("cs2cs", UTM31_INTL + " +towgs84=-89.5,-93.8,-123.1,0.4,-0.3,-0.156,1.2", LOCAL_POINTS)
    for p, r in zip(LOCAL_POINTS, utm):
        # 1002: two common points; map (500000, 4600000) -> local (1000, 2000),
        # map (510000, 4610000) -> local (1000 + 10000*s*cos..., ...) with a 30 degree turn and scale 1.5.
        s, a = 1.5, math.radians(30.0)
        dx, dy = r[0] - 500000.0, r[1] - 4600000.0
        rows.append(("local_1002", p, (1000.0 + s * (dx * math.cos(a) - dy * math.sin(a)),
                                       2000.0 + s * (dx * math.sin(a) + dy * math.cos(a)), r[2])))
        # 1001: local origin (1000, 2000) at 10 degrees with scale 1.2 (y taking x), projected origin
        # (500000, 4600000) at 40 degrees with scale 1.
        x, y = point_and_azimuth(r, (1000.0, 2000.0), (500000.0, 4600000.0), (1.2, 1.2), (1.0, 1.0), 10.0, 40.0)
        rows.append(("local_1001", p, (x, y, r[2])))
    with open(OUT, "w") as f:
        f.write("// Generated by tools/make_crs_references.py from PROJ; do not edit.\n")
        f.write("#pragma once\n\nstruct CrsReferenceRow\n{\n    const char* crs;\n"
                "    double lon, lat, h; // WGS 84\n    double x, y, z;     // grid\n};\n\n")
        f.write("inline constexpr CrsReferenceRow kCrsReferenceRows[] = {\n")
        for name, p, r in rows:
            f.write(f'    {{"{name}", {p[0]!r}, {p[1]!r}, {p[2]!r}, {r[0]!r}, {r[1]!r}, {r[2]!r}}},\n')
        f.write("};\n")


if __name__ == "__main__":
    main()
