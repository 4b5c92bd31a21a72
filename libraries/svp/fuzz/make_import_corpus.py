#!/usr/bin/env python3
"""Writes the seed corpus of the svp_import entry point from the reader test
files: a format byte (format id - 1; 20 is the user's layout), an options byte,
the start of a cast file and, for the user's layout, NUL and a layout file."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
READERS = os.path.join(HERE, "..", "tests", "testdata", "readers")
LAYOUT = os.path.join(HERE, "..", "..", "ascii", "format", "fuzz", "corpus", "ascii_layout_file", "good.xml")
OUT = os.path.join(HERE, "import_corpus")

SEEDS = [  # (format id, options, file)
    (1, 0x00, "format_1.txt"),
    (4, 0x06, "format_4.cnv"),
    (10, 0x48, "format_10.csv"),
    (13, 0x10, "format_13.csv"),
    (15, 0x01, "format_15.000"),
    (20, 0x00, "format_20.bin"),
]

os.makedirs(OUT, exist_ok=True)
for fid, options, name in SEEDS:
    with open(os.path.join(READERS, name), "rb") as f:
        cast = f.read()[:700]
    with open(os.path.join(OUT, "format_%d" % fid), "wb") as f:
        f.write(bytes([fid - 1, options]) + cast)
with open(os.path.join(READERS, "user_layout.csv"), "rb") as f:
    cast = f.read()[:400]
with open(LAYOUT, "rb") as f:
    layout = f.read()
with open(os.path.join(OUT, "user_layout"), "wb") as f:
    f.write(bytes([20, 0x02]) + cast + b"\0" + layout)
