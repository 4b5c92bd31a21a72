#!/usr/bin/env python3
"""Font metrics of the Liberation families as fonttools reads them from the
files fontconfig picks, for the Qt canvas's text tests.

Prints JSON: per family name, the file, its ascent as a fraction of the em
(hhea ascender / unitsPerEm) and, for each sample text, the sum of its
characters' advance widths as a fraction of the em (no kerning).
"""
import json
import subprocess
import sys

from fontTools.ttLib import TTFont

FAMILIES = ["Liberation Sans", "Liberation Serif", "Liberation Mono"]
SAMPLES = ["W", "WWW", "Ab", "Depth 12.5 m", "il1|", "AVATAR", "-12.34"]


def main():
    out = {}
    for family in FAMILIES:
        path = subprocess.run(["fc-match", "-f", "%{file}", family + ":style=Regular"], capture_output=True,
                              text=True, check=True).stdout
        font = TTFont(path)
        upem = font["head"].unitsPerEm
        cmap = font.getBestCmap()
        hmtx = font["hmtx"]
        widths = {}
        for text in SAMPLES:
            widths[text] = sum(hmtx[cmap[ord(ch)]][0] for ch in text) / upem
        out[family] = {"file": path, "ascent": font["hhea"].ascent / upem, "widths": widths}
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
