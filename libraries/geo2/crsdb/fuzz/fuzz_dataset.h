/*
 * Builds one small EPSG database in memory with SQLite and hands it out as a dataset shared by the
 * whole process. The first call of dataset() creates the tables, inserts the rows, passes the
 * connection to the dataset and initialises it; later calls return the same pointer. The rows form
 * one connected set: a geographic system, and a projected system based on it with its conversion
 * and parameters. Nothing here frees the dataset, so callers must not delete it.
 */
#pragma once
// A few rows of the EPSG dataset (IOGP; as PROJ's proj.db carries it) in memory, so that the
// identification, unit and meridian steps of the entry points have something to find.
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_schema.h"

#include <sqlite3.h>
#include <string>

namespace crsdb_fuzz
{

// The inserts name no columns, so each row must match the column count and order of schema_sql().
// Rows refer to one another by code: system 32631 needs coordinate system 4400, base system 4326
// and conversion 16031, whose five parameter values belong to method 9807. Keep such chains whole
// when adding or removing a system.
inline const char* const rows = R"sql(
INSERT INTO epsg_unitofmeasure VALUES(9001,'metre','length',9001,1.0,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_unitofmeasure VALUES(9002,'foot','length',9001,0.30480000000000001536,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_unitofmeasure VALUES(9102,'degree','angle',9101,0.017453292519943278127,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_unitofmeasure VALUES(9201,'unity','scale',9201,1.0,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_ellipsoid VALUES(7030,'WGS 84',6378137.0,9001,298.25722356300002503,NULL,1,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_primemeridian VALUES(8901,'Greenwich',0.0,9102,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_primemeridian VALUES(8903,'Paris',2.596921299999999988,9105,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_area VALUES(1262,'World','World.',-90.0,90.0,-180.0,180.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_area VALUES(2060,'World - N hemisphere - 0E to 6E','',0.0,84.0,0.0,6.0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_datum VALUES(6326,'World Geodetic System 1984','geodetic',NULL,NULL,7030,8901,1262,'',NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatesystem VALUES(4400,'Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.','Cartesian',2,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatesystem VALUES(6422,'Ellipsoidal 2D CS. Axes: latitude, longitude (Lat,Lon). Orientations: north, east. UoM: degree.','ellipsoidal',2,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(4326,'WGS 84',1262,'geographic 2D',6422,6326,NULL,NULL,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(32631,'WGS 84 / UTM zone 31N',2060,'projected',4400,NULL,4326,16031,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordoperation VALUES(16031,'UTM zone 31N','conversion',NULL,NULL,NULL,NULL,2060,'',NULL,9807,NULL,NULL,'',NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordoperationparamvalue VALUES(16031,9807,8801,0.0,NULL,9102);
INSERT INTO epsg_coordoperationparamvalue VALUES(16031,9807,8802,3.0,NULL,9102);
INSERT INTO epsg_coordoperationparamvalue VALUES(16031,9807,8805,0.9996,NULL,9201);
INSERT INTO epsg_coordoperationparamvalue VALUES(16031,9807,8806,500000.0,NULL,9001);
INSERT INTO epsg_coordoperationparamvalue VALUES(16031,9807,8807,0.0,NULL,9001);
INSERT INTO epsg_coordoperationmethod VALUES(9807,'Transverse Mercator',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0);
)sql";

inline Rux::geo2::epsg_dataset* dataset()
{
  // A function-local static, so the setup runs once even if several threads make the first call.
  static Rux::geo2::epsg_dataset* d = [] {
    sqlite3* db = nullptr;
    // Each opening of ":memory:" gives a separate empty database, so the tables, the rows and the
    // dataset must all use this one connection.
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    // The tables must exist before the rows go in. The std::string supplies the terminating null
    // that sqlite3_exec relies on.
    sqlite3_exec(db, std::string(Rux::geo2::epsg::schema_sql()).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, rows, nullptr, nullptr, nullptr);
    auto* made = new Rux::geo2::epsg_dataset("");
    made->store().adopt(db); // owned by the dataset from here
    // Comes last, when the store already holds the filled database.
    made->initialize();
    return made;
  }();
  return d;
}

} // namespace crsdb_fuzz
