#!/usr/bin/env python3
"""Writes latitudes.csv, conformal_sphere.csv and complex.csv for the classic geodesy tests,
computed with mpmath at 40 digits straight from the defining formulas (not from the code):

    conformal latitude     chi = 2 atan(tan(pi/4 + phi/2) ((1 - e sin phi)/(1 + e sin phi))^(e/2)) - pi/2
    isometric latitude     psi = asinh(tan phi) - e atanh(e sin phi)
    authalic latitude      beta = asin(q(phi)/q(pi/2)), q = (1 - e^2)(sin/(1 - e^2 sin^2) + atanh(e sin)/e)
    conformal T            t = tan(pi/4 - phi/2) / ((1 - e sin phi)/(1 + e sin phi))^(e/2)
    Gauss sphere           R = sqrt(M N), n = sqrt(1 + e'^2 cos^4 phi0), chi0 = asin(sin phi0 / n),
                           c = psi_sphere(chi0) - n psi(phi0); to the sphere chi = gd(n psi(phi) + c)

Run: python3 make_latitude_references.py
"""
import os
from mpmath import mp, mpf, sin, cos, tan, atan, asin, asinh, atanh, log, sqrt, pi, exp

mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))

A = mpf(6378137)
RF = mpf("298.257223563")
F = 1 / RF
E2 = F * (2 - F)
E = sqrt(E2)


def conformal(phi):
    es = E * sin(phi)
    return 2 * atan(tan(pi / 4 + phi / 2) * ((1 - es) / (1 + es)) ** (E / 2)) - pi / 2


def isometric(phi, e=E):
    return asinh(tan(phi)) - e * atanh(e * sin(phi))


def q(phi):
    s = sin(phi)
    return (1 - E2) * (s / (1 - E2 * s * s) + atanh(E * s) / E)


def authalic(phi):
    return asin(q(phi) / q(pi / 2))


def conformal_t(phi):
    es = E * sin(phi)
    return tan(pi / 4 - phi / 2) / ((1 - es) / (1 + es)) ** (E / 2)


def fmt(x):
    return mp.nstr(x, 20, strip_zeros=False)


def latitudes():
    rows = []
    for deg in ["-89.5", "-60", "-45.25", "-10", "-0.001", "0.001", "1", "30", "52.156160556", "75", "89.9"]:
        phi = mpf(deg) * pi / 180
        rows.append(",".join([deg, fmt(phi), fmt(conformal(phi)), fmt(isometric(phi)), fmt(authalic(phi)),
                              fmt(conformal_t(phi)), fmt(q(phi)), fmt(asinh(tan(phi)))]))
    with open(os.path.join(HERE, "latitudes.csv"), "w") as f:
        f.write("lat_deg,lat_rad,conformal,isometric,authalic,conformal_t,authalic_q,isometric_sphere\n")
        f.write("\n".join(rows) + "\n")


def conformal_sphere():
    # Bessel 1841 about the latitude of the Dutch national grid's origin.
    a = mpf("6377397.155")
    f = 1 / mpf("299.1528128")
    e2 = f * (2 - f)
    e = sqrt(e2)
    ep2 = e2 / (1 - e2)
    phi0 = mpf("52.15616055555555") * pi / 180
    s = sin(phi0)
    w = sqrt(1 - e2 * s * s)
    M = a * (1 - e2) / w ** 3
    N = a / w
    R = sqrt(M * N)
    n = sqrt(1 + ep2 * cos(phi0) ** 4)
    chi0 = asin(s / n)
    c = asinh(tan(chi0)) - n * isometric(phi0, e)
    rows = []
    for lat, dlon in [("52.156160556", "0"), ("53", "1.5"), ("50.75", "-2.25"), ("55", "3")]:
        phi = mpf(lat) * pi / 180
        dl = mpf(dlon) * pi / 180
        chi = 2 * atan(exp(n * isometric(phi, e) + c)) - pi / 2
        rows.append(",".join([lat, dlon, fmt(chi), fmt(n * dl)]))
    with open(os.path.join(HERE, "conformal_sphere.csv"), "w") as f:
        f.write("# R=%s n=%s c=%s\n" % (fmt(R), fmt(n), fmt(c)))
        f.write("lat_deg,dlon_deg,chi,omega\n")
        f.write("\n".join(rows) + "\n")


def complex_ops():
    rows = []
    for x, y in [((1.5, -2.0), (0.25, 4.0)), ((-3.0, 0.5), (-1.0, -1.0)), ((1e-3, 7.0), (2.0, 0.0))]:
        X = mp.mpc(*x)
        Y = mp.mpc(*y)
        vals = [X + Y, X - Y, X * Y, X / Y, X * mpf("-2.5")]
        rows.append(",".join([repr(x[0]), repr(x[1]), repr(y[0]), repr(y[1])] +
                             [fmt(v.real) + "," + fmt(v.imag) for v in vals]))
    with open(os.path.join(HERE, "complex.csv"), "w") as f:
        f.write("# scale: by -2.5\n")
        f.write("xr,xi,yr,yi,add_r,add_i,sub_r,sub_i,mul_r,mul_i,div_r,div_i,scale_r,scale_i\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    latitudes()
    conformal_sphere()
    complex_ops()
