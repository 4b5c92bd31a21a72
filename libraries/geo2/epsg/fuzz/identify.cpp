// Foreign WKT reference systems: fuzzed texts identified against a small dataset, and the
// codes found written back as authorities. No crash, and an identification that says
// "complete" has found a horizontal system.
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_schema.h"

#include <cstdlib>
#include <sqlite3.h>
#include <string>

using namespace Rux::geo2;

namespace
{

// A few rows of the EPSG dataset (IOGP; as PROJ's proj.db carries it) so that the name,
// datum, projection and compound steps all have something to find.
const char* const rows = R"sql(
INSERT INTO epsg_unitofmeasure VALUES(9001,'metre','length',9001,1.0,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_unitofmeasure VALUES(9003,'US survey foot','length',9001,0.30480060960121924118,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_unitofmeasure VALUES(9102,'degree','angle',9101,0.017453292519943278127,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_unitofmeasure VALUES(9201,'unity','scale',9201,1.0,1.0,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_ellipsoid VALUES(7001,'Airy 1830',6377563.3959999997167,9001,299.32496459999998706,NULL,1,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_ellipsoid VALUES(7030,'WGS 84',6378137.0,9001,298.25722356300002503,NULL,1,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_primemeridian VALUES(8901,'Greenwich',0.0,9102,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_datum VALUES(5101,'Ordnance Datum Newlyn','vertical',NULL,'1956',NULL,NULL,2792,'',NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_datum VALUES(6277,'Ordnance Survey of Great Britain 1936','geodetic',NULL,'1936',7001,8901,4390,'',NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_datum VALUES(6326,'World Geodetic System 1984','geodetic',NULL,NULL,7030,8901,1262,'',NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatesystem VALUES(4400,'Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.','Cartesian',2,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatesystem VALUES(6422,'Ellipsoidal 2D CS. Axes: latitude, longitude (Lat,Lon). Orientations: north, east. UoM: degree.','ellipsoidal',2,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatesystem VALUES(6499,'Vertical CS. Axis: height (H). Orientation: up. UoM: m.','vertical',1,NULL,NULL,NULL,NULL,NULL,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(4277,'OSGB36',4390,'geographic 2D',6422,6277,NULL,NULL,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(4326,'WGS 84',1262,'geographic 2D',6422,6326,4979,NULL,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(4978,'WGS 84',1262,'geocentric',6500,6326,NULL,NULL,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(4979,'WGS 84',2830,'geographic 3D',6423,6326,4978,NULL,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(5701,'ODN height',2792,'vertical',6499,5101,NULL,NULL,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(7405,'OSGB36 / British National Grid + ODN height',2792,'compound',NULL,NULL,NULL,NULL,27700,5701,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordinatereferencesystem VALUES(27700,'OSGB36 / British National Grid',4390,'projected',4400,NULL,4277,19916,NULL,NULL,'',NULL,NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordoperation VALUES(19916,'British National Grid','conversion',NULL,NULL,NULL,NULL,4390,'',NULL,9807,NULL,NULL,'',NULL,NULL,NULL,NULL,1,0);
INSERT INTO epsg_coordoperationparamvalue VALUES(19916,9807,8801,49.0,NULL,9102);
INSERT INTO epsg_coordoperationparamvalue VALUES(19916,9807,8802,-2.0,NULL,9102);
INSERT INTO epsg_coordoperationparamvalue VALUES(19916,9807,8805,0.99960127170000001584,NULL,9201);
INSERT INTO epsg_coordoperationparamvalue VALUES(19916,9807,8806,400000.0,NULL,9001);
INSERT INTO epsg_coordoperationparamvalue VALUES(19916,9807,8807,-100000.0,NULL,9001);
INSERT INTO epsg_coordoperationmethod VALUES(9807,'Transverse Mercator',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0);
)sql";

// Builds the dataset on the first call and hands the same one to each later input, so schema and
// rows are loaded once per process. The object is allocated and kept for the life of the process;
// its destructor does not run at exit.
epsg_dataset& dataset()
{
  static epsg_dataset* d = [] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    // The tables have to exist before the rows go in. The INSERT statements name no columns, so
    // each row must give one value for each column, in the order the schema declares them; a
    // column added to the schema needs a value in the rows above as well.
    sqlite3_exec(db, std::string(epsg::schema_sql()).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, rows, nullptr, nullptr, nullptr);
    auto* made = new epsg_dataset("");
    // The filled database is handed over before initialize(), so that the dataset starts up on
    // these rows.
    made->store().adopt(db); // owned by the dataset from here
    made->initialize();
    return made;
  }();
  return *d;
}

} // namespace

// Each input is used twice: first as the WKT of a reference system, then as a plain name for the
// three lookups at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Longer inputs end here, before any parsing; exactly 8192 bytes still runs.
  if (size > 8192)
    return 0;
  // The fuzzer's buffer has no terminating zero, so the length is passed along; zero bytes inside
  // the input stay part of the text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  epsg_crs_codes codes;
  const bool complete = dataset().identify_crs(text, codes);
  // The return value and codes.complete must agree, and a complete result needs a horizontal
  // system. An incomplete result passes whether or not a horizontal system was found, as long as
  // both flags are false. The abort is what makes the fuzzer record the input.
  if (complete != codes.complete || (complete && !codes.horizontal_found))
    std::abort();
  // The text is parsed again into a tree that can be changed. This also runs after an incomplete
  // identification, so add_authorities() meets partly filled codes and trees that do not match a
  // known system.
  wkt::wkt_object tree(text);
  epsg_dataset::add_authorities(&tree, codes);
  // The result is dropped: writing the changed tree out is itself the test.
  tree.to_string(false);
  dataset().vertical_crs_code_by_name(text);
  dataset().vertical_datum_code_by_name(text);
  dataset().projection_method_candidates(text);
  return 0;
}
