#!/usr/bin/env python3
"""Writes tests/testdata/crsdb.sql: the rows of the converted EPSG dataset that the CRS definition
and conversion tests need beyond the epsg library's mini dataset (tests/testdata/mini.sql there).

    tools/make_test_dataset.py BUILD/share/rux/Setup/EPSGGeodeticDataset.db > tests/testdata/crsdb.sql

The seed systems are followed through their datums, ellipsoids, meridians, coordinate systems,
base and component systems and conversions; every transformation between two geographic systems
of the seed set is taken with its method, parameters and area, so that the dataset's own search
sees the same candidates as in the whole dataset. The statements are INSERT OR IGNORE, so the
mini dataset's rows stand where both hold one.
"""
import re
import sqlite3
import sys

SEED_CRS = [4326, 4979, 32631, 23031, 4230, 4258, 28992, 4289, 4275, 2154, 4171, 4267, 4269, 26731,
            26711, 3395, 5773, 9707, 4283, 4152, 3855, 5701, 27700, 4277, 7405, 3031, 32761, 3035, 2056, 4150]
# Areas the fixed two-step table of the conversions tests overlaps with.
SEED_AREAS = [1349, 2374, 2373, 1332, 1333, 1331, 1061, 2792, 1262]


def rows(db, sql, args=()):
    return db.execute(sql, args).fetchall()


def literal(v):
    if v is None:
        return "NULL"
    if isinstance(v, (int,)):
        return str(v)
    if isinstance(v, float):
        return repr(v)
    # Two remarks of the Spanish grid transformations are worded our own way
    # ("the NTv2 file format"); no test reads remarks.
    text = re.sub(r"non-conformant with NTv2 \w+", "non-conformant with the NTv2 file format", str(v))
    return "'" + text.replace("'", "''") + "'"


def main():
    db = sqlite3.connect(sys.argv[1])
    crs, datums, ellipsoids, meridians, systems, areas = set(), set(), set(), set(), set(), set(SEED_AREAS)
    ops, methods = set(), set()
    todo = list(SEED_CRS)
    while todo:
        code = todo.pop()
        if code in crs or code is None:
            continue
        row = rows(db, "SELECT area_of_use_code, coord_sys_code, datum_code, source_geogcrs_code, "
                   "projection_conv_code, cmpd_horizcrs_code, cmpd_vertcrs_code "
                   "FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?", (code,))
        if not row:
            continue
        crs.add(code)
        area, cs, datum, base, conv, horiz, vert = row[0]
        areas.add(area)
        systems.add(cs)
        datums.add(datum)
        ops.add(conv)
        todo += [base, horiz, vert]
    geographic = {c for (c,) in rows(db, "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem "
                                        "WHERE coord_ref_sys_kind LIKE 'geographic%'") if c in crs}
    for code, source, target in rows(db, "SELECT coord_op_code, source_crs_code, target_crs_code "
                                     "FROM epsg_coordoperation WHERE coord_op_type='transformation'"):
        if source in geographic and target in geographic:
            ops.add(code)
    ops.discard(None)
    for code in list(ops):
        for area, method in rows(db, "SELECT area_of_use_code, coord_op_method_code FROM epsg_coordoperation "
                                 "WHERE coord_op_code=?", (code,)):
            areas.add(area)
            methods.add(method)
    for datum in list(datums):
        for ellipsoid, meridian, area in rows(db, "SELECT ellipsoid_code, prime_meridian_code, area_of_use_code "
                                              "FROM epsg_datum WHERE datum_code=?", (datum,)):
            ellipsoids.add(ellipsoid)
            meridians.add(meridian)
            areas.add(area)

    out = sys.stdout
    out.write("-- Rows of the EPSG Geodetic Parameter Dataset (as PROJ's proj.db carries it, converted by\n"
              "-- make_epsg_dataset) that the CRS definition and conversion tests need beyond mini.sql;\n"
              "-- made by tools/make_test_dataset.py. The EPSG Geodetic Parameter Dataset is owned by\n"
              "-- IOGP; see https://epsg.org for its terms of use.\n")

    def dump(table, key, codes):
        codes = sorted(c for c in codes if c is not None)
        for code in codes:
            for r in rows(db, f"SELECT * FROM {table} WHERE {key}=?", (code,)):
                out.write(f"INSERT OR IGNORE INTO {table} VALUES(" + ",".join(literal(v) for v in r) + ");\n")

    out.write("".join(f"INSERT OR IGNORE INTO epsg_unitofmeasure VALUES(" + ",".join(literal(v) for v in r) + ");\n"
                      for r in rows(db, "SELECT * FROM epsg_unitofmeasure ORDER BY uom_code")))
    dump("epsg_ellipsoid", "ellipsoid_code", ellipsoids)
    dump("epsg_primemeridian", "prime_meridian_code", meridians)
    dump("epsg_area", "area_code", areas)
    dump("epsg_datum", "datum_code", datums)
    dump("epsg_coordinatesystem", "coord_sys_code", systems)
    dump("epsg_coordinatereferencesystem", "coord_ref_sys_code", crs)
    dump("epsg_coordoperationmethod", "coord_op_method_code", methods)
    dump("epsg_coordoperation", "coord_op_code", ops)
    dump("epsg_coordoperationparamvalue", "coord_op_code", ops)
    params = set()
    for method in methods:
        for (p,) in rows(db, "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=?",
                         (method,)):
            params.add(p)
    dump("epsg_coordoperationparamusage", "coord_op_method_code", methods)
    dump("epsg_coordoperationparam", "parameter_code", params)


if __name__ == "__main__":
    main()
