#!/usr/bin/env python3
"""Prints the expected values of the coordinate manager tests (coordinate_manager_graph_tests.cpp,
coordinate_manager_conversion_tests.cpp), computed by PROJ's cct and proj and by GeographicLib's
GeodSolve, never by the library under test. Run it and compare with the tables in the tests.

Datums of the graph fixture: A on International 1924 with translations (-87, -98, -121) m to WGS 84;
C on GRS 1980 with translations (10, -20, 30) m to WGS 84; B is WGS 84 itself.
"""
import subprocess

POINTS = [(2.5, 48.5, 100.0), (-3.25, 40.75, 0.0), (12.0, 60.0, 1500.0)]


def run(args, text):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout.split("\n")


def cct(pipeline, points):
    text = "".join("%r %r %r 0\n" % p for p in points)
    return [l.split()[:3] for l in run(["cct", "-d", "10"] + pipeline.split(), text) if l.strip()]


def chain(*steps):
    body = " ".join("+step " + s for s in steps)
    return ("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad " + body +
            " +step +proj=unitconvert +xy_in=rad +xy_out=deg")


A_TO_B = ["+proj=cart +ellps=intl", "+proj=helmert +x=-87 +y=-98 +z=-121", "+inv +proj=cart +ellps=WGS84"]
B_TO_C = ["+proj=cart +ellps=WGS84", "+inv +proj=helmert +x=10 +y=-20 +z=30", "+inv +proj=cart +ellps=GRS80"]
A_ON_B = ["+proj=cart +ellps=intl", "+inv +proj=cart +ellps=WGS84"]


def main():
    print("# A -> B (ED50-like to WGS 84), geographic degrees, ellipsoidal heights")
    for p, q in zip(POINTS, cct(chain(*A_TO_B), POINTS)):
        print(p, q)
    print("# A -> C through B (two translations, the second used backwards)")
    for p, q in zip(POINTS, cct(chain(*(A_TO_B + B_TO_C)), POINTS)):
        print(p, q)
    print("# A -> WGS 84 through a null transformation (geocentric identity between the two figures)")
    for p, q in zip(POINTS, cct(chain(*A_ON_B), POINTS)):
        print(p, q)
    print("# A geographic -> WGS 84 UTM 31N (easting, northing, height)")
    utm = ("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad " +
           " ".join("+step " + s for s in A_TO_B) + " +step +proj=utm +zone=31 +ellps=WGS84")
    for p, q in zip(POINTS, cct(utm, POINTS)):
        print(p, q)
    print("# WGS 84 geographic -> UTM 31 (north, then south)")
    print(cct("+proj=utm +zone=31 +ellps=WGS84", [(5.0, 52.0, 100.0)]))
    print(cct("+proj=utm +zone=31 +south +ellps=WGS84", [(2.9, -33.5, 0.0)]))
    print("# proj -V on WGS 84 UTM 31N: convergence (degrees), meridian scale h, parallel scale k")
    for lon, lat in [(5.0, 52.0), (1.0, 40.0), (2.9, -33.5)]:
        zone = "+proj=utm +zone=31 +ellps=WGS84" + (" +south" if lat < 0 else "")
        out = run(["proj", "-V"] + zone.split(), "%r %r\n" % (lon, lat))
        h = [l for l in out if l.startswith("Meridian scale")][0].split()[4]
        k = [l for l in out if l.startswith("Parallel scale")][0].split()[4]
        g = [l for l in out if l.startswith("Convergence")][0].split("[")[1].split("]")[0].strip()
        print((lon, lat), g, h, k)
    print("# GeodSolve -i on International 1924: distance (m), forward azimuth (degrees)")
    for lat1, lon1, lat2, lon2 in [(48.5, 2.5, 40.75, -3.25), (60.0, 12.0, 60.0, 13.0), (-33.0, 151.0, 51.5, -0.1)]:
        out = run(["GeodSolve", "-i", "-p", "9", "-e", "6378388", "1/297"], "%r %r %r %r\n" % (lat1, lon1, lat2, lon2))
        azi1, _, s12 = out[0].split()
        print((lat1, lon1, lat2, lon2), s12, azi1)


if __name__ == "__main__":
    main()
