#!/usr/bin/env python3
"""Makes the ArcInfo ASCII grid fixtures of the grid import tests with GDAL.

    make_aaigrid.py OUTDIR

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
}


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


if __name__ == "__main__":
    main()
