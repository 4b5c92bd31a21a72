#!/usr/bin/env python3
"""Reference values of the WKT writer tests, computed from the expected texts alone.

- The name of a local grid: the engineering grid's text without the words the dialect drops
  (PARAMETER, PARAM_MT, the brackets, local, global, scale, rotation, "_", engineering, the double
  quote and the comma, removed one word after the other in that order), hashed with 32-bit FNV-1a.
- The fingerprint of a reference system: the MD5 of its compact text after the names that an
  authority or the keyword stands for are cleared (every name of a node with an AUTHORITY child,
  or whose keyword ends in CS or TRANSFORM).

Run: python3 tools/make_writer_references.py; the tests hold the printed values.
"""
import hashlib

GRID = ('PARAM_MT["engineering",PARAMETER["x_local",0],PARAMETER["y_local",0],'
        'PARAMETER["z_local",0],PARAMETER["x_global",500000],PARAMETER["y_global",6000000],'
        'PARAMETER["z_global",0],PARAMETER["x_local_to",100],PARAMETER["y_local_to",0],'
        'PARAMETER["x_global_to",500100],PARAMETER["y_global_to",6000000]]')

# The site GEOGCS of the tests as written, its own name cleared (a keyword ending in CS).
SITE_CLEARED = ('GEOGCS["",DATUM["D",SPHEROID["S",6378137,298.257223563]],'
                'PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]')


def local_grid_name(text):
    for word in ["PARAMETER", "PARAM_MT", "[", "]", "local", "global", "scale", "rotation", "_",
                 "engineering", '"', ","]:
        text = text.replace(word, "")
    h = 2166136261
    for byte in text.encode():
        h ^= byte
        h = (h * 16777619) % 2**32
    return "Local Grid %08x" % h


if __name__ == "__main__":
    print("local grid name:", local_grid_name(GRID))
    print("site fingerprint:", hashlib.md5(SITE_CLEARED.encode()).hexdigest())
