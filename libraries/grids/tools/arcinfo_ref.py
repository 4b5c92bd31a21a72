#!/usr/bin/env python3
"""Reads an ArcInfo ASCII grid, apart from the library, for the export tests.

    arcinfo_ref.py PATH      the grid as JSON: the header keys (lower case) and
                             the cells row by row from the north, null for no data
"""
import json
import sys


def main():
    header, rows = {}, []
    with open(sys.argv[1], newline="") as f:
        lines = f.read().splitlines()
    keys = {"ncols", "nrows", "xllcorner", "yllcorner", "xllcenter", "yllcenter", "cellsize", "nodata_value"}
    k = 0
    while k < len(lines) and lines[k].split() and lines[k].split()[0].lower() in keys:
        key, value = lines[k].split(None, 1)
        header[key.lower()] = value.strip()
        k += 1
    nodata = header.get("nodata_value")
    for line in lines[k:]:
        if line.strip():
            rows.append([None if t == nodata else float(t) for t in line.split()])
    print(json.dumps({"header": header, "cells": rows, "crlf": "\r\n" in open(sys.argv[1], newline="").read()}))


if __name__ == "__main__":
    main()
