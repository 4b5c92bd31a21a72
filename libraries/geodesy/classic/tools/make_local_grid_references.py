#!/usr/bin/env python3
"""Writes tests/testdata/local_grids.csv, the reference table of the local grids (kinds 1001 and 1002).

A local grid is a similarity of a projection's grid: rotation by the difference of the azimuths, scale by the
ratio of the scales or of the two distances, height scale by the ratio of the height differences. This script
forms it from the definition as a surveyor would (bearing and distance from the common point, turned and
scaled) and writes, for global test points, the local coordinates with the rotation and scales. It shares
nothing with the program's code.

Run from anywhere: python3 make_local_grid_references.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "testdata", "local_grids.csv")


def point_azimuth(v):
    lE, lN, lH, laz, lsE, lsN = v[:6]
    gE, gN, gH, gaz, gsE, gsN = v[6:]
    sE = lsE if lsE else 1.0
    sN = lsN if lsN else (lsE if lsE else 1.0)
    if gsE:
        sE /= gsE
    if gsN:
        sN /= gsN
    elif gsE:
        sN /= gsE
    return dict(local=(lE, lN, lH), glob=(gE, gN, gH), rot=gaz - laz, sE=sE, sN=sN, sH=1.0)


def two_points(v):
    l1, l2, g1, g2 = v[0:3], v[3:6], v[6:9], v[9:12]
    dl = math.hypot(l2[0] - l1[0], l2[1] - l1[1])
    dg = math.hypot(g2[0] - g1[0], g2[1] - g1[1])
    if dl > 1e-6 and dg > 1e-6:
        s = dl / dg
        rot = math.atan2(g2[0] - g1[0], g2[1] - g1[1]) - math.atan2(l2[0] - l1[0], l2[1] - l1[1])
    else:
        s, rot = 1.0, 0.0
    dhl, dhg = l2[2] - l1[2], g2[2] - g1[2]
    sH = dhl / dhg if abs(dhl) > 1e-6 and abs(dhg) > 1e-6 else 1.0
    return dict(local=tuple(l1), glob=tuple(g1), rot=rot, sE=s, sN=s, sH=sH)


def to_local(d, p):
    dE, dN = p[0] - d["glob"][0], p[1] - d["glob"][1]
    dist, bearing = math.hypot(dE, dN), math.atan2(dE, dN)
    # The bearing in the local grid is the global one less the rotation.
    e = d["local"][0] + d["sE"] * dist * math.sin(bearing - d["rot"])
    n = d["local"][1] + d["sN"] * dist * math.cos(bearing - d["rot"])
    h = d["local"][2] + d["sH"] * (p[2] - d["glob"][2])
    return e, n, h


def main():
    r30 = math.radians(30)
    g1 = (500000.0, 5760000.0, 10.0)
    # Global pair: 200 m at bearing 70 degrees, 5 m up; local pair: 100 m at bearing 40 degrees, 10 m up.
    g2 = (g1[0] + 200 * math.sin(math.radians(70)), g1[1] + 200 * math.cos(math.radians(70)), 15.0)
    l1 = (1000.0, 2000.0, 0.0)
    l2 = (l1[0] + 100 * math.sin(math.radians(40)), l1[1] + 100 * math.cos(math.radians(40)), 10.0)
    # Congruent pairs turned by 30 degrees with equal heights.
    c2 = (g1[0] + 150 * math.sin(math.radians(100)), g1[1] + 150 * math.cos(math.radians(100)), 10.0)
    cl2 = (l1[0] + 150 * math.sin(math.radians(70)), l1[1] + 150 * math.cos(math.radians(70)), 0.0)
    cases = [
        ("shift_only", 1001, [1000, 2000, 5, 0.3, 1, 1, 500000, 5760000, 1, 0.3, 1, 1], point_azimuth),
        ("point_azimuth", 1001, [1000, 2000, 5, math.radians(10), 1.0001, 0, 500000, 5760000, 1,
                                 math.radians(40), 1, 1], point_azimuth),
        ("point_azimuth_scales", 1001, [0, 0, 0, 0, 2, 4, 500000, 5760000, 0, -r30, 0.5, 0], point_azimuth),
        ("two_points", 1002, list(l1 + l2 + g1 + g2), two_points),
        ("two_points_congruent", 1002, list(l1 + cl2 + g1 + c2), two_points),
        ("two_points_same_local", 1002, list(l1 + l1 + g1 + g2), two_points),
    ]
    tests = [(500100.0, 5760050.0, 12.0), (499000.0, 5761500.0, -3.0), (500000.0, 5760000.0, 1.0), g2]
    rows = []
    for name, kind, v, make in cases:
        d = make(v)
        for p in tests:
            e, n, h = to_local(d, p)
            rows.append(",".join([name, str(kind)] + ["%r" % float(x) for x in v] +
                                 ["%r" % p[0], "%r" % p[1], "%r" % p[2], "%.9f" % e, "%.9f" % n, "%.9f" % h,
                                  "%r" % d["rot"], "%r" % d["sE"], "%r" % d["sN"], "%r" % d["sH"]]))
    # The congruent pair's rotation is the 30 degrees between the bearings, at scale 1.
    assert abs(two_points(cases[4][2])["rot"] - r30) < 1e-9 and abs(two_points(cases[4][2])["sE"] - 1) < 1e-9
    header = "case,kind," + ",".join("v%d" % i for i in range(12)) + \
        ",gE,gN,gH,lE,lN,lH,rotation,scaleE,scaleN,scaleH"
    with open(OUT, "w") as out:
        out.write("# Made by tools/make_local_grid_references.py; do not edit.\n")
        out.write(header + "\n" + "\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
