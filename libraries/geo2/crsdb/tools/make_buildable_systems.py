#!/usr/bin/env python3
"""Regenerates tests/testdata/proj_buildable_systems.txt: every EPSG reference system of PROJ's
database, one line each, "<code> <1 or 0>": whether PROJ makes the system from its code
(pyproj's CRS.from_epsg, which is proj_create_from_database). The definition tests compare
crs_definition::init_from_epsg over the converted dataset with it.

Run from libraries/geo2/crsdb: /usr/bin/python3 tools/make_buildable_systems.py (needs
python3-pyproj).
"""
import sqlite3

import pyproj
from pyproj import CRS

OUT = "tests/testdata/proj_buildable_systems.txt"


def main():
    db = sqlite3.connect(pyproj.datadir.get_data_dir() + "/proj.db")
    codes = sorted(int(code) for (code,) in db.execute(
        "SELECT code FROM crs_view WHERE auth_name = 'EPSG'").fetchall() if str(code).isdigit())
    with open(OUT, "w") as out:
        out.write("# EPSG code, 1 when PROJ %s makes the system from its code\n" % pyproj.proj_version_str)
        for code in codes:
            try:
                CRS.from_epsg(code)
                built = 1
            except pyproj.exceptions.CRSError:
                built = 0
            out.write("%d %d\n" % (code, built))


if __name__ == "__main__":
    main()
