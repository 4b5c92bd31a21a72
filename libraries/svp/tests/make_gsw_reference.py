#!/usr/bin/env python3
"""Writes testdata/gsw.txt from TEOS-10 (python3-gsw, the Debian package), an
implementation independent of ours and of the older equations we use:

  "depth DBAR LAT METRES"     depth of a sea pressure at a latitude (-z_from_p);
  "sample P T90 S"            a smooth warm-over-cold cast, pressure in bar;
  "correction P METRES"       the cast's dynamic height anomaly from the surface
                              to P (bar), as a depth correction: -D / 9.8.

TEOS-10 and the UNESCO/EOS-80 equations differ a little, so the test compares
within stated tolerances. Run from this folder with the Debian python3
(/usr/bin/python3), which has gsw and numpy.
"""
import gsw
import numpy as np

LATITUDE = 52.0

with open("testdata/gsw.txt", "w") as out:
    for lat in (0.0, 30.0, 45.0, 60.0, 90.0):
        for dbar in (10.0, 100.0, 1000.0, 2500.0, 5000.0, 7500.0, 10000.0):
            out.write("depth %r %r %r\n" % (dbar, lat, float(-gsw.z_from_p(dbar, lat))))

    p = np.arange(0.0, 2001.0, 5.0)  # dbar
    t = 2.0 + 20.0 * np.exp(-p / 150.0)
    sp = 34.9 - 0.8 * np.exp(-p / 300.0)
    sa = gsw.SR_from_SP(sp)
    ct = gsw.CT_from_t(sa, t, p)
    dynamic = gsw.geo_strf_dyn_height(sa, ct, p, p_ref=0)
    for k in range(len(p)):
        out.write("sample %r %r %r\n" % (float(p[k] / 10), float(t[k]), float(sp[k])))
    for k in range(len(p)):
        if p[k] in (10.0, 50.0, 100.0, 250.0, 500.0, 1000.0, 1500.0, 2000.0):
            out.write("correction %r %r\n" % (float(p[k] / 10), float(-dynamic[k] / 9.8)))
