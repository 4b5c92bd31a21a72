#!/usr/bin/env python3
"""Makes the ArcInfo ASCII grid fixtures of the grid import tests with GDAL.

    make_aaigrid.py OUTDIR
    make_aaigrid.py read PATH   GDAL's reading of an ArcInfo ASCII grid as
                                JSON: the corner (x0, y0), cell size, rows and
                                columns, and the cells row by row from the
                                north, null for no data

For each raster a numpy array is written as a raw EHdr raster (.bil and .hdr)
and converted by gdal_translate to AAIGrid; the .asc files and, beside them,
the arrays as JSON (rows from the north, null for no data, with the corner and
cell size) are the committed fixtures. Needs numpy and gdal_translate.
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

RASTERS = {
    # name: (rows, cols, cell, x0, y0, nodata or None)
    "six_line": (5, 7, 0.075, 1000.0, 5000.0, -9999.0),
    "five_line": (4, 6, 0.075, 1000.3, 5000.6, None),
    # A corner off the lattice of the cell size.
    "off_lattice": (4, 5, 0.5, 350000.25, 6000000.25, -9999.0),
}
# Written with two decimals, so that the cells read "-9999.00"; the header
# keeps the default file's "-9999".
SPELLED = ("nodata_spelling", (3, 4, 0.5, 2000.0, 3000.0, -9999.0))


def translate(a, rows, cols, cell, x0, y0, nodata, target, options=()):
    with tempfile.TemporaryDirectory() as tmp:
        bil = os.path.join(tmp, "r.bil")
        a.astype("<f4").tofile(bil)
        with open(os.path.join(tmp, "r.hdr"), "w") as h:
            h.write("BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\n"
                    "ULXMAP %.10f\nULYMAP %.10f\nXDIM %.10f\nYDIM %.10f\n"
                    % (rows, cols, x0 + cell / 2, y0 + rows * cell - cell / 2, cell, cell))
            if nodata is not None:
                h.write("NODATA %g\n" % nodata)
        subprocess.run(["gdal_translate", "-q", "-of", "AAIGrid", *options, bil, target], check=True)
    base = os.path.splitext(target)[0]
    for extra in (".prj", ".asc.aux.xml"):
        if os.path.exists(base + extra):
            os.remove(base + extra)


def read(path):
    from osgeo import gdal
    gdal.UseExceptions()
    ds = gdal.Open(path)
    band = ds.GetRasterBand(1)
    t = ds.GetGeoTransform()
    a = band.ReadAsArray()
    nodata = band.GetNoDataValue()
    cells = [[None if nodata is not None and v == nodata else float(v) for v in row] for row in a]
    return {"x0": t[0], "y0": t[3] + t[5] * ds.RasterYSize, "cell": t[1], "rows": ds.RasterYSize,
            "cols": ds.RasterXSize, "cells": cells}


def main():
    out = sys.argv[1]
    rng = np.random.default_rng(5)
    for name, (rows, cols, cell, x0, y0, nodata) in RASTERS.items():
        a = (np.round(rng.uniform(10, 40, size=(rows, cols)) * 4) / 4).astype(np.float32)
        if nodata is not None:
            a[1, 2] = nodata
            a[3, 0] = nodata
        with tempfile.TemporaryDirectory() as tmp:
            bil = os.path.join(tmp, name + ".bil")
            a.astype("<f4").tofile(bil)
            with open(os.path.join(tmp, name + ".hdr"), "w") as h:
                h.write("BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\n"
                        "ULXMAP %.10f\nULYMAP %.10f\nXDIM %.10f\nYDIM %.10f\n"
                        % (rows, cols, x0 + cell / 2, y0 + rows * cell - cell / 2, cell, cell))
                if nodata is not None:
                    h.write("NODATA %g\n" % nodata)
            cmd = ["gdal_translate", "-q", "-of", "AAIGrid", bil, os.path.join(out, name + ".asc")]
            subprocess.run(cmd, check=True)
        for extra in (".prj", ".asc.aux.xml"):
            p = os.path.join(out, name + extra)
            if os.path.exists(p):
                os.remove(p)
        cells = [[None if nodata is not None and v == nodata else float(v) for v in row] for row in a]
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump({"x0": x0, "y0": y0, "cell": cell, "rows": rows, "cols": cols, "cells": cells}, f)

    name, (rows, cols, cell, x0, y0, nodata) = SPELLED
    a = (np.round(rng.uniform(10, 40, size=(rows, cols)) * 4) / 4).astype(np.float32)
    a[0, 1] = nodata
    a[2, 3] = nodata
    target = os.path.join(out, name + ".asc")
    with tempfile.TemporaryDirectory() as tmp:
        plain, decimals = os.path.join(tmp, "plain.asc"), os.path.join(tmp, "decimals.asc")
        translate(a, rows, cols, cell, x0, y0, nodata, plain)
        translate(a, rows, cols, cell, x0, y0, nodata, decimals, ("-co", "DECIMAL_PRECISION=2"))
        head = [l for l in open(plain).read().splitlines() if l.split()[0].lower() == "nodata_value"]
        lines = open(decimals).read().splitlines()
        lines = [head[0] if l.split()[0].lower() == "nodata_value" else l for l in lines]
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")
    # What GDAL reads from the file is the reference.
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(read(target), f)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        print(json.dumps(read(sys.argv[2])))
    else:
        main()
