#!/usr/bin/env python3
"""Regenerates testdata/reader_verdicts.tsv for the WKT reader tests: texts that a definition may
hold, and texts that would read as success holding nothing or dropping what they hold, each with
PROJ's answer (projinfo) beside the reader's.

Columns (tab-separated): what; the text; PROJ's verdict ("taken", or "refused: " and the start of
projinfo's message); the reader's verdict ("taken" or "refused"); why the reader answers otherwise
than PROJ, where it does. PROJ reads a text's first object only and ignores what follows it, so
a text of several objects (a system with its VDATUM, its height transformation, a second system)
is "taken" by PROJ with everything after the first object dropped; the reader holds every object
or refuses the text. Where PROJ refuses, the reader refuses too (the test checks it).

Run from the tests folder's parent: python3 tools/make_reader_verdict_references.py (needs proj-bin).
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

SPHEROID = 'SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]]'


def geogcs(spheroid=SPHEROID, extra=""):
    return ('GEOGCS["WGS 84",DATUM["WGS_1984",' + spheroid + ',AUTHORITY["EPSG","6326"]],' + extra +
            'PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,'
            'AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4326"]]')


def utm(zone, base=None):
    return ('PROJCS["WGS 84 / UTM zone %dN",' % zone + (base or geogcs()) +
            ',PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],'
            'PARAMETER["central_meridian",%d],PARAMETER["scale_factor",0.9996],' % (zone * 6 - 183) +
            'PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1,AUTHORITY["EPSG","9001"]],'
            'AUTHORITY["EPSG","%d"]]' % (32600 + zone))


ED50 = ('GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],'
        'TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]')
ED50_UTM = utm(31, ED50).replace("WGS 84 / UTM zone 31N", "ED50 / UTM zone 31N").replace(
    'AUTHORITY["EPSG","32631"]', 'AUTHORITY["EPSG","23031"]')
VERT = 'VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1]]'
VDATUM = 'VDATUM["ZD_Unspecified_Meters",UNIT["meter",1.0,AUTHORITY["EPSG","9001"]]]'
OFFSET = 'PARAM_MT["Vertical Offset",PARAMETER["vertical_offset",1.25]]'
SHIFT = ('TRANSFORM["ED50 to WGS 84",' + ED50 + ',' + geogcs() +
         ',PARAM_MT["geocentric_translation",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]]]')


def spheroid(a, rf):
    return 'SPHEROID["WGS 84",%s,%s]' % (a, rf)


# what, text, the reader's verdict, why it differs from PROJ where it may
CASES = [
    # Every element the definitions place beside a system.
    ("geographic system", geogcs(), "taken", ""),
    ("geographic system and its VDATUM", geogcs() + "," + VDATUM, "taken", "PROJ reads the first object only"),
    ("projected system and its VDATUM", utm(31) + "," + VDATUM, "taken", "PROJ reads the first object only"),
    ("engineering mark", geogcs() + ',PARAM_MT["engineering",PARAMETER["a",1]]', "taken",
     "PROJ reads the first object only"),
    ("datum transformation", ED50 + "," + SHIFT, "taken", "PROJ reads the first object only"),
    ("metadata", geogcs() + ',METADATA["m",AREA["a",BBOX[-10,2,50,60]]]', "taken", "PROJ reads the first object only"),
    ("compound system", 'COMPD_CS["c",' + utm(31) + "," + VERT + "]", "taken", ""),
    ("height transformation repeating the system", utm(31) + ',TRANSFORM["h",' + utm(31) + "," + VERT + "," +
     OFFSET + "]", "taken", "PROJ reads the first object only"),
    ("height system alone", VERT, "taken", ""),
    ("vertical unit alone", VDATUM, "taken", ""),
    ("numbers written otherwise", geogcs(spheroid("6.378137e6", "+298.257223563")), "taken", ""),
    # Texts that held nothing or dropped what they held.
    ("compound of nothing", 'COMPD_CS["x"]', "refused", ""),
    ("compound of one system", 'COMPD_CS["x",' + utm(31) + "]", "refused", ""),
    ("metadata alone", 'METADATA["x"]', "refused", ""),
    ("nested compound", 'COMPD_CS["outer",COMPD_CS["inner",' + utm(31) + "," + VERT + "]," + VERT + "]",
     "refused", ""),
    ("local system in a compound", 'COMPD_CS["c",FITTED_CS["f",' + utm(31) + '],' + VERT + "]", "refused", ""),
    ("unknown keyword in a compound", 'COMPD_CS["c",' + geogcs() + ',FOOCRS["y"],' + VERT + "]", "refused",
     "PROJ drops the element it does not know"),
    ("geocentric system in a compound", 'COMPD_CS["c",GEOCCS["g",DATUM["WGS_1984",' + SPHEROID +
     '],PRIMEM["Greenwich",0],UNIT["metre",1]],' + VERT + "]", "refused", ""),
    ("geographic system of a name", 'GEOGCS["x"]', "refused", ""),
    ("geographic system without datum", 'GEOGCS["x",PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]',
     "refused", ""),
    ("datum without spheroid", 'GEOGCS["x",DATUM["d"],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]]',
     "refused", ""),
    ("TOWGS84 beside the datum", geogcs(extra="TOWGS84[-87,-98,-121,0,0,0,0],"), "refused",
     "PROJ drops the TOWGS84"),
    ("height system beside a geographic one", geogcs() + "," + VERT, "refused",
     "PROJ reads the first object only; a COMPD_CS holds both"),
    ("height transformation on another datum", utm(31) + ',TRANSFORM["h",' + ED50_UTM + "," + VERT + "," +
     OFFSET + "]", "refused", "PROJ reads the first object only"),
    ("height transformation with a second projection", utm(31) + ',TRANSFORM["h",' + utm(32) + "," + VERT + "," +
     OFFSET + "]", "refused", "PROJ reads the first object only"),
    ("axis with a letter", geogcs(spheroid("6378137x", "298.257223563")), "refused", ""),
    ("axis with a word", geogcs(spheroid("6378137 x", "298.257223563")), "refused", ""),
    ("axis with two points", geogcs(spheroid("6378137.0.0", "298.257223563")), "refused",
     "PROJ reads the number's start; the text is no number"),
    ("flattening not a number", geogcs(spheroid("6378137", "x")), "refused", ""),
    ("axis with an underscore", geogcs(spheroid("637_8137", "298.257223563")), "refused", ""),
    ("empty flattening", geogcs(spheroid("6378137", '""')), "refused", ""),
    ("false easting with a letter", utm(31).replace("500000", "500000x"), "refused", ""),
    ("scale with two points", utm(31).replace("0.9996", "0.99.96"), "refused",
     "PROJ reads the number's start; the text is no number"),
    ("TOWGS84 beside the base", utm(31).replace('PROJECTION[', 'TOWGS84[-87,-98,-121,0,0,0,0],PROJECTION['),
     "refused", "PROJ drops the TOWGS84"),
    ("meridian with a letter", geogcs().replace('PRIMEM["Greenwich",0,', 'PRIMEM["Greenwich",0x,'), "refused", ""),
]


def proj_verdict(text):
    run = subprocess.run(["projinfo", "-q", "-o", "WKT1_GDAL", text], capture_output=True, text=True)
    if run.returncode == 0 and run.stdout.strip():
        return "taken"
    message = (run.stderr.strip() or run.stdout.strip()).splitlines()
    message = message[0] if message else ""
    return "refused: " + message.replace("input string: parsing of user string failed: ", "")[:80]


def main():
    rows = ["what\ttext\tproj\treader\twhy"]
    for what, text, reader, why in CASES:
        proj = proj_verdict(text)
        rows.append("\t".join([what, text, proj, reader, why]))
    with open(os.path.join(HERE, "..", "tests", "testdata", "reader_verdicts.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
