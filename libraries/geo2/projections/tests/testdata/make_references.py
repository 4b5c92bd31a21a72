#!/usr/bin/env python3
"""Writes the expected tables of the latitude and geodesic tests, from independent sources:

- latitudes.csv: radii and auxiliary latitudes by their closed forms in 40-digit mpmath.
  Columns: ellipsoid, phi, M, N, gaussian radius, geocentric radius, isometric, conformal,
  authalic, geocentric latitude (angles in radians).
- figure_radii.csv: ellipsoid, authalic radius, quarter meridian (mpmath elliptic integral).
- meridian_arcs.csv: ellipsoid, phi (degrees), meridian distance from GeodSolve.
- geodesics.csv: ellipsoid, lat1, lon1, lat2, lon2 (degrees), azi1 (degrees), s12 (m) from GeodSolve -i.
- geodesics_direct.csv: ellipsoid, lat1, lon1, azi1, s12, lat2, lon2 from GeodSolve.
- spheres.csv: kind (great or rhumb), radius, lat1, lon1, lat2, lon2, azi12, s12 from GeodSolve and
  RhumbSolve on a sphere (-e a 0).
- geodesic_edges.csv (with a header line; the classic engine's tests read it too): the inverse at the
  edges of its domain in the manner of GeographicLib's geodesic test set: nearly antipodal pairs (the
  equatorial ones up to and beyond the conjugate point at (1 - f) 180 degrees), ends on and near the
  poles, along and across the meridians, short lines and random ones; and on "sphere" (radius 6371000
  m) pairs within 1e-9 to 1e-2 degrees of the antipode. GeodSolve -i -E (the exact solution, to
  rounding): ellipsoid, lat1, lon1, lat2, lon2, azi1, azi2 (degrees), s12 (m).
- geodesic_direct_edges.csv (with a header line; the classic engine's tests read it too): the direct
  with distances of every size from 1 m to two circumferences either way (negative ones run
  backwards) and many azimuths, from
  ordinary, equatorial and polar starts, past the antipode, and lines that end on or near a pole
  (along a meridian to the pole and a hair short of or beyond it, either way, and GeographicLib's own
  case of a line from 0.01777745589997 N to the pole). GeodSolve -E: ellipsoid, lat1, lon1, azi1,
  s12, lat2, lon2, azi2. The ellipsoid "flat100" is a = 6378137 m, f = 1/100, a figure flatter than
  any datum's, "flat30" the same with f = 1/30, on which the datums' series would be micrometres
  off, and "sphere" the sphere of radius 6371007 m.
- geodesic_flat_figures.csv: figures flatter than any datum's, a = 6378137 m and f as GeodSolve is
  given it (1/10, the flattest the geodesic takes, then 0.15, 0.2, 0.5 and the needle of b = 1 m):
  figure, f, lat1, lon1, lat2, lon2, azi1, s12 (GeodSolve -i -E), and from the same start along
  azi1 by 5,000 km, lat2 and lon2 (GeodSolve -E).
Ellipsoids are named by their EPSG code: 7030 WGS 84, 7008 Clarke 1866, 7001 Airy 1830, 7022
International 1924.
"""
import csv
import math
import os
import random
import subprocess

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))

# code: (a, inverse flattening) with the exact fraction GeodSolve is given.
FIGURES = {
    7030: ("6378137", "298.257223563"),
    7001: ("6377563.396", "299.3249646"),
    7022: ("6378388", "297"),
    # Clarke 1866 is defined by b; 1/f = a / (a - b).
    7008: ("6378206.4", None),
}
CLARKE_B = mp.mpf("6356583.8")


def figure(code):
    a_text, invf = FIGURES[code]
    a = mp.mpf(a_text)
    if invf is None:
        f = (a - CLARKE_B) / a
    else:
        f = 1 / mp.mpf(invf)
    return a, f


def geod_flag(code):
    a, f = figure(code)
    return [FIGURES[code][0], mp.nstr(f, 30)]


def run(tool, args, lines):
    out = subprocess.run([tool] + args, input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout
    return [l.split() for l in out.strip().split("\n")]


def latitudes(w):
    for code in FIGURES:
        a, f = figure(code)
        e2 = f * (2 - f)
        e = mp.sqrt(e2)
        qp = 1 - (1 - e2) / (2 * e) * mp.log((1 - e) / (1 + e))
        for deg in ["-89.9", "-60", "-33.3", "-0.001", "0.5", "12.25", "45", "52.3", "75", "89.99"]:
            phi = mp.mpf(deg) * mp.pi / 180
            s = mp.sin(phi)
            W = mp.sqrt(1 - e2 * s * s)
            M = a * (1 - e2) / W**3
            N = a / W
            gauss = mp.sqrt(M * N)
            geoc_r = N * mp.sqrt(mp.cos(phi)**2 + ((1 - e2) * s)**2)
            psi = mp.log(mp.tan(mp.pi / 4 + phi / 2)) + e / 2 * mp.log((1 - e * s) / (1 + e * s))
            chi = 2 * mp.atan(mp.exp(psi)) - mp.pi / 2
            q = (1 - e2) * (s / (1 - e2 * s * s) - 1 / (2 * e) * mp.log((1 - e * s) / (1 + e * s)))
            beta = mp.asin(q / qp)
            theta = mp.atan((1 - e2) * mp.tan(phi))
            w.writerow([code, mp.nstr(phi, 20)] + [mp.nstr(x, 20) for x in (M, N, gauss, geoc_r, psi, chi, beta, theta)])


def figure_radii(w):
    for code in FIGURES:
        a, f = figure(code)
        e2 = f * (2 - f)
        e = mp.sqrt(e2)
        authalic = a * mp.sqrt((1 - (1 - e2) / (2 * e) * mp.log((1 - e) / (1 + e))) / 2)
        quarter = a * mp.ellipe(e2)
        w.writerow([code, mp.nstr(authalic, 20), mp.nstr(quarter, 20)])


def meridian_arcs(w):
    for code in FIGURES:
        degrees = ["0", "0.000001", "10", "30", "45", "60", "80", "89.999", "90", "-42.5"]
        out = run("GeodSolve", ["-i", "-p", "9", "-e"] + geod_flag(code), [f"0 0 {d} 0" for d in degrees])
        for d, row in zip(degrees, out):
            s12 = row[2]
            w.writerow([code, d, ("-" if d.startswith("-") else "") + s12])


def pairs():
    cases = [
        ("0", "0", "0", "100"),           # equatorial
        ("0", "-10", "0", "-179"),        # equatorial, long
        ("-30", "20", "50", "20"),        # meridional
        ("10", "5", "60", "-175"),        # over the pole
        ("45", "7", "45.000008983", "7"),  # about 1 m
        ("52.1", "4.3", "52.100005", "4.3000123"),
        ("40.64", "-73.78", "1.36", "103.99"),  # 15 347 km
        ("60", "0", "-60.5", "160"),      # about 19 000 km
        ("-5", "12", "3", "-130"),
        ("89.5", "20", "-89.5", "30"),
    ]
    rng = random.Random(20261217)
    for _ in range(40):
        lat1 = rng.uniform(-85, 85)
        lat2 = rng.uniform(-85, 85)
        lon1 = rng.uniform(-180, 180)
        lon2 = rng.uniform(-180, 180)
        # Keep clear of the antipodal zone, which has its own test.
        if abs(lat1 + lat2) < 5 and abs(abs(lon1 - lon2) - 180) < 15:
            continue
        cases.append((f"{lat1:.9f}", f"{lon1:.9f}", f"{lat2:.9f}", f"{lon2:.9f}"))
    return cases


def geodesics(w, wd):
    for code in FIGURES:
        cases = pairs()
        out = run("GeodSolve", ["-i", "-p", "9", "-e"] + geod_flag(code), [" ".join(c) for c in cases])
        for c, row in zip(cases, out):
            w.writerow([code, *c, row[0], row[2]])
        starts = [(c[0], c[1], row[0], row[2]) for c, row in zip(cases, out)]
        starts += [("-20", "30", "0", "5000000"), ("10", "0", "90", "12000000"), ("89", "0", "0", "111000"),
                   ("0", "0", "180", "1")]
        outd = run("GeodSolve", ["-p", "9", "-e"] + geod_flag(code), [" ".join(s) for s in starts])
        for s, row in zip(starts, outd):
            wd.writerow([code, *s, row[0], row[1]])


def edge_pairs():
    cases = [
        ("0", "0", "0", "179.5"), ("0", "0", "0", "180"), ("27.2", "0", "-27.1", "179.5"),
        # Wellington to Salamanca.
        ("-41.316666666667", "174.816666666667", "40.966666666667", "-5.5"),
        ("0", "0", "0.5", "179.7"), ("10", "0", "-10.1", "179.9"), ("0", "0", "0", "179.4"),
        ("0", "0", "0", "179.45"), ("0", "0", "0.000000001", "179.9999999"), ("-0.000001", "10", "0.000001", "-170.0000001"),
        ("90", "0", "-90", "0"), ("90", "10", "-90", "-150"), ("-90", "0", "30", "45"), ("90", "0", "89.5", "-179"),
        ("89.99999", "0", "-89.99999", "180"), ("-89.9999995", "37.3", "29.5", "141.9"), ("0", "0", "0", "0.000001"),
        ("20", "30", "-20", "-150"), ("0", "0", "0", "90"), ("-30", "20", "30", "-160"), ("45", "0", "45", "180"),
    ]
    rng = random.Random(20261229)

    def angle(x):
        return f"{x:.12f}"

    for _ in range(60):  # nearly antipodal
        lat1 = rng.uniform(-90, 90)
        lat2 = max(-90.0, min(90.0, -lat1 + rng.uniform(-1, 1)))
        lon1 = rng.uniform(-180, 180)
        cases.append((angle(lat1), angle(lon1), angle(lat2), angle(lon1 + 180 + rng.uniform(-1, 1))))
    for _ in range(30):  # nearly antipodal near the equator
        lat1 = rng.uniform(-0.001, 0.001)
        lon1 = rng.uniform(-180, 180)
        cases.append((angle(lat1), angle(lon1), angle(rng.uniform(-0.001, 0.001)), angle(lon1 + rng.uniform(179, 181))))
    for _ in range(20):  # an end near a pole
        lat1 = rng.choice([-1, 1]) * (90 - 10 ** rng.uniform(-9, -1))
        cases.append((angle(lat1), angle(rng.uniform(-180, 180)), angle(rng.uniform(-90, 90)),
                      angle(rng.uniform(-180, 180))))
    for _ in range(20):  # short lines, up to about 1 km
        lat1, lon1 = rng.uniform(-89, 89), rng.uniform(-180, 180)
        cases.append((angle(lat1), angle(lon1), angle(lat1 + rng.uniform(-0.01, 0.01)),
                      angle(lon1 + rng.uniform(-0.01, 0.01))))
    for _ in range(40):  # anywhere
        cases.append((angle(rng.uniform(-90, 90)), angle(rng.uniform(-180, 180)), angle(rng.uniform(-90, 90)),
                      angle(rng.uniform(-180, 180))))
    return cases


def sphere_antipodal_pairs():
    """Pairs within 1e-9 to 1e-2 degrees of each other's antipode on the sphere, where the haversine's
    arc sine loses half its digits, on and about the equator too, and GeographicLib's own short and
    long lines."""
    rng = random.Random(20261231)

    def angle(x):
        return f"{x:.15f}"

    cases = [("0.000542287294028", "0", "-0.000167181985463", "179.99987794"), ("0", "0", "0", "180"),
             ("30", "10", "-30", "-170"), ("89.9999999", "0", "-89.9999999", "180"), ("0", "0", "0", "0.000000001")]
    for _ in range(80):
        lat1, lon1 = rng.uniform(-90, 90), rng.uniform(-180, 180)
        near = 10 ** rng.uniform(-9, -2)
        direction = rng.uniform(0, 2 * 3.141592653589793)
        lat2 = max(-90.0, min(90.0, -lat1 + near * math.cos(direction)))
        lon2 = lon1 + 180 + near * math.sin(direction) / max(1e-3, math.cos(math.radians(lat1)))
        cases.append((angle(lat1), angle(lon1), angle(lat2), angle(lon2)))
    for _ in range(20):
        lat1 = rng.uniform(-1e-3, 1e-3)
        lon1 = rng.uniform(-180, 180)
        cases.append((angle(lat1), angle(lon1), angle(-lat1 + rng.uniform(-1e-3, 1e-3)),
                      angle(lon1 + 180 + rng.uniform(-1e-3, 1e-3))))
    return cases + edge_pairs()[:40]


def geodesic_edges(w):
    w.writerow(["ellipsoid", "lat1", "lon1", "lat2", "lon2", "azi1", "azi2", "s12"])
    for code in (7030, 7022, "sphere"):
        geod = ["-e", "6371000", "0"] if code == "sphere" else ["-e"] + geod_flag(code)
        cases = sphere_antipodal_pairs() if code == "sphere" else edge_pairs()
        out = run("GeodSolve", ["-i", "-E", "-p", "9"] + geod, [" ".join(c) for c in cases])
        for c, row in zip(cases, out):
            w.writerow([code, *c, row[0], row[1], row[2]])


def fixed(x):
    """A number without an exponent, which GeodSolve would read as a hemisphere ("1e-07" as 1 E)."""
    return ("%.15f" % x).rstrip("0").rstrip(".") if x != int(x) else "%d" % x


def direct_edge_lines():
    lines = []
    # Each size either way: backwards, and forwards for the same lines' accuracy.
    sizes = [sign * size for size in [1, 1000, 100000, 1000000, 5000000, 10000000, 15000000, 19990000, 20003000,
                                      20010000, 30000000, 40000000] for sign in (-1, 1)]
    azimuths = [0, 30, 90, 135, 180, 250, 300, 359.9]
    for lat1, lon1 in [(10, 0), (-45, 120), (0, -60), (89.9, 15), (-89.99, -100), (90, 0)]:
        for s12 in sizes:
            for azi1 in azimuths:
                lines.append((fixed(lat1), fixed(lon1), fixed(azi1), fixed(s12)))
    # Along and about the equator, both ways.
    for azi1 in [90, 270, 89.999, 90.5]:
        for s12 in [-1000, -5000000, -19970000, -20000000, -20040000, 20000000]:
            lines.append(("0", "0", fixed(azi1), fixed(s12)))
    rng = random.Random(20261230)
    for _ in range(60):
        lines.append((fixed(round(rng.uniform(-90, 90), 9)), fixed(round(rng.uniform(-180, 180), 9)),
                      fixed(round(rng.uniform(0, 360), 9)), fixed(round(-10 ** rng.uniform(0, 7.6), 3))))
    return lines


def pole_end_lines(geod):
    """Lines along a meridian that end on a pole, a millimetre or a metre short of it or beyond it,
    forwards and backwards, and slightly off the meridian."""
    starts = [("0.01777745589997", "30"), ("-33.5", "-72.25"), ("60", "179.5"), ("0", "0"), ("-89.5", "10")]
    # The meridian distance from each start to either pole, by the inverse.
    tops = run("GeodSolve", ["-i", "-E", "-p", "9"] + geod, [f"{a} {o} 90 {o}" for a, o in starts])
    bottoms = run("GeodSolve", ["-i", "-E", "-p", "9"] + geod, [f"{a} {o} -90 {o}" for a, o in starts])
    lines = [("0.01777745589997", "30", "0", "10000000")]
    for (lat1, lon1), top, bottom in zip(starts, tops, bottoms):
        up, down = float(top[2]), float(bottom[2])
        # Within 0.1 mm of the pole too, where a line was once put on the pole itself.
        for extra in [0, -0.001, 0.001, -1, 1, -0.00009, 0.00009, -0.00001, 0.00001]:
            for azi1, s12 in [("0", up + extra), ("180", -(up + extra)), ("180", down + extra), ("0", -(down + extra))]:
                lines.append((lat1, lon1, azi1, "%.9f" % s12))
        for azi1 in ["0.0000001", "359.9999999", "179.9999999"]:
            lines.append((lat1, lon1, azi1, "%.9f" % (up if float(azi1) < 90 or float(azi1) > 270 else down)))
    return lines


def geodesic_direct_edges(w):
    w.writerow(["ellipsoid", "lat1", "lon1", "azi1", "s12", "lat2", "lon2", "azi2"])
    for code in (7030, 7022, "flat100", "flat30", "sphere"):
        geod = {"flat100": ["-e", "6378137", "0.01"], "flat30": ["-e", "6378137", "1/30"],
                "sphere": ["-e", "6371007", "0"]}.get(code)
        geod = geod or ["-e"] + geod_flag(code)
        cases = direct_edge_lines() + pole_end_lines(geod)
        out = run("GeodSolve", ["-E", "-p", "9"] + geod, [" ".join(c) for c in cases])
        for c, row in zip(cases, out):
            w.writerow([code, *c, row[0], row[1], row[2]])


def geodesic_flat_figures(w):
    w.writerow(["figure", "f", "lat1", "lon1", "lat2", "lon2", "azi1", "s12", "direct_lat2", "direct_lon2"])
    rng = random.Random(20261231)
    lines = [("%.6f" % rng.uniform(-80, 80), "%.6f" % rng.uniform(-180, 180), "%.6f" % rng.uniform(-80, 80),
              "%.6f" % rng.uniform(-180, 180)) for _ in range(12)]
    lines += [("0", "0", "0", "30"), ("10", "20", "60", "20"), ("-30", "0", "30", "150")]
    for code, f in (("flat10", "0.1"), ("flat6.7", "0.15"), ("flat5", "0.2"), ("flat2", "0.5"),
                    ("needle", "6378136/6378137")):
        inverse = run("GeodSolve", ["-i", "-E", "-p", "9", "-e", "6378137", f], [" ".join(c) for c in lines])
        direct = run("GeodSolve", ["-E", "-p", "9", "-e", "6378137", f],
                     [f"{c[0]} {c[1]} {i[0]} 5000000" for c, i in zip(lines, inverse)])
        for c, i, d in zip(lines, inverse, direct):
            w.writerow([code, f, *c, i[0], i[2], d[0], d[1]])


def spheres(w):
    radius = "6371007"
    cases = [c for c in pairs() if abs(float(c[0])) < 85 and abs(float(c[2])) < 85]
    cases += [("10", "20", "10", "35"), ("-40", "170", "-40", "-170"), ("5", "5", "-7", "5")]
    great = run("GeodSolve", ["-i", "-p", "9", "-e", radius, "0"], [" ".join(c) for c in cases])
    rhumb = run("RhumbSolve", ["-i", "-p", "9", "-e", radius, "0"], [" ".join(c) for c in cases])
    for c, g, r in zip(cases, great, rhumb):
        w.writerow(["great", radius, *c, g[0], g[2]])
        w.writerow(["rhumb", radius, *c, r[0], r[1]])


def main():
    def table(name):
        return open(os.path.join(HERE, name), "w", newline="")

    with table("latitudes.csv") as f:
        latitudes(csv.writer(f, lineterminator="\n"))
    with table("figure_radii.csv") as f:
        figure_radii(csv.writer(f, lineterminator="\n"))
    with table("meridian_arcs.csv") as f:
        meridian_arcs(csv.writer(f, lineterminator="\n"))
    with table("geodesics.csv") as f, table("geodesics_direct.csv") as fd:
        geodesics(csv.writer(f, lineterminator="\n"), csv.writer(fd, lineterminator="\n"))
    with table("spheres.csv") as f:
        spheres(csv.writer(f, lineterminator="\n"))
    with table("geodesic_edges.csv") as f:
        geodesic_edges(csv.writer(f, lineterminator="\n"))
    with table("geodesic_direct_edges.csv") as f:
        geodesic_direct_edges(csv.writer(f, lineterminator="\n"))
    with table("geodesic_flat_figures.csv") as f:
        geodesic_flat_figures(csv.writer(f, lineterminator="\n"))


if __name__ == "__main__":
    main()
