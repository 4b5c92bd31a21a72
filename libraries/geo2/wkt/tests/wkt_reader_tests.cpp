/*
 * Tests for the WKT reader: each test parses WKT text and checks the return value, the error text
 * and what the filled coordinate_manager then holds. Most tests go through read(), which fills a
 * manager, while a few call the smaller entry points for ellipsoids, units, parameter lists, areas
 * and lookups by authority. Two tests take their rows from tables under RUX_TESTDATA_DIR and write
 * accepted systems back with wkt_writer to compare texts. Coordinates are handed over in radians
 * and compared with cs2cs figures. The shared WGS 84 and ED50 texts and the UTM wrapper supply the
 * systems that many cases embed or alter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// Radians in one degree. The expectations multiply by it to get radians and divide by it to get
// back to degrees.
constexpr double reader_deg = 0.017453292519943295;

// A complete GEOGCS that reads on its own. It has no trailing comma, so callers put a comma before
// whatever they append.
const char* const wgs84_geogcs =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
    R"(AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";

// The TOWGS84 sits inside DATUM, which is the place the reader accepts. Directly under GEOGCS it
// is refused, as the last test shows.
const char* const ed50_geogcs =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],)"
    R"(TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// Wraps a GEOGCS text in a UTM zone 31N PROJCS. The name and code stay the same whatever datum is
// passed in, so two results can share a name and still be different systems. Other tests search
// the result for "500000", "0.9996" and the last ",AUTHORITY", so changing these parameters or
// their order changes what those tests edit.
std::string utm31(const std::string& geogcs)
{
  return R"(PROJCS["WGS 84 / UTM zone 31N",)" + geogcs +
         R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],)"
         R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
         R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","32631"]])";
}

// Text, result and the exact error text of a build.
struct build_case
{
  std::string text;
  bool ok;
  // Compared as a whole, including the trailing blank that many messages end with. Any change of
  // wording or order in the reader's messages shows up here.
  std::string errors;
};

} // namespace

// Pins the return value and the complete error text together. A failure deep in the text adds its
// own message first and each enclosing level then adds another, so the texts read from the
// innermost cause outwards.
TEST(WktReader, BuildResultsAndErrorTexts)
{
  // "Could not construct Geographic CRS" carries no separator, so the next message follows it
  // directly, as in "CRSCreation". The TOWGS84 case fails because it lists six numbers where the
  // accepted texts list seven. An empty text, plain prose and unclosed brackets all give the same
  // "WKT object is empty." without a trailing blank.
  const std::vector<build_case> cases = {
      {"", false, "WKT object is empty."},
      {"   ", false, "WKT object is empty."},
      {wgs84_geogcs, true, ""},
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137]]])", false,
       "Not enough parameters in ellipsoid. Could not construct Geographic CRSCreation of Geographic Survey CRS "
       "failed. "},
      {R"(GEOGCS["x",PRIMEM["p"]])", false,
       "Not enough parameters in meridian. Could not construct Geographic CRSCreation of Geographic Survey CRS "
       "failed. "},
      {R"(GEOGCS["x",DATUM["d",TOWGS84[0,0,0,0,0,0]]])", false,
       "Construction of matrix transformation from towgs84 failed. Could not construct Geographic CRSCreation of "
       "Geographic Survey CRS failed. "},
      {R"(PROJCS["p",GEOGCS["x",DATUM["d",SPHEROID["s",1]]],PROJECTION["Transverse_Mercator"]])", false,
       "Not enough parameters in ellipsoid. Could not construct Geographic CRSGeographic CRS failure inside a "
       "Projected CRS. Creation of Projected Survey CRS failed. "},
      {std::string(R"(PROJCS["p",)") + wgs84_geogcs + R"(,PROJECTION["Krovak"],PARAMETER["scale_factor",1]])", false,
       "Projection could not be created. Projection could not be created. Creation of Projected Survey CRS "
       "failed. "},
      {std::string(R"(PROJCS["p",)") + wgs84_geogcs +
           R"(,PROJECTION["Laborde_Oblique_Mercator"],PARAMETER["azimuth",18.9],PARAMETER["scale_factor",0.9995]])",
       false,
       "Projection could not be created. Projection could not be created. Creation of Projected Survey CRS "
       "failed. "},
      // A figure with a negative axis or a flattening of 1 carries no projection (PROJ: "Must specify
      // ellipsoid or sphere").
      // The figure is refused where it is read (cs2cs: "Invalid ellipsoid parameters").
      {R"(PROJCS["p",GEOGCS["x",DATUM["d",SPHEROID["s",-1,0]],UNIT["degree",0.0174532925199433]],)"
       R"(PROJECTION["Mercator_1SP"],PARAMETER["central_meridian",0],PARAMETER["scale_factor",1]])",
       false,
       std::string(unusable_figure_message) +
           ". Could not construct Geographic CRSGeographic CRS failure inside a Projected CRS. Creation of "
           "Projected Survey CRS failed. "},
      {utm31(R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137,1]],UNIT["degree",0.0174532925199433]])"), false,
       std::string(unusable_figure_message) +
           ". Could not construct Geographic CRSGeographic CRS failure inside a Projected CRS. Creation of "
           "Projected Survey CRS failed. "},
      // A PROJECTION without PARAMETERs builds nothing and says so once.
      {std::string(R"(PROJCS["p",)") + wgs84_geogcs + R"(,PROJECTION["Transverse_Mercator"]])", false,
       "Projection could not be created. Creation of Projected Survey CRS failed. "},
      {R"(PROJCS["p",PROJECTION["Transverse_Mercator"],PARAMETER["scale_factor",1]])", false,
       "Not of type proj_cs. Creation of Projected Survey CRS failed. "},
      {R"(COMPD_CS["c",VERT_CS[]])", false,
       "Not enough parameters in vertical_cs parameter list. Vertical CRS failure inside a Compound CRS. Creation "
       "of Compound Survey CRS failed. "},
      {R"(COMPD_CS["c",VERT_CS["v",VERT_DATUM[]]])", false,
       "Not enough parameters in vertical datum parameter list. Vertical CRS failure inside a Compound CRS. "
       "Creation of Compound Survey CRS failed. "},
      // A top-level element the reader does not hold is refused by name, where it was skipped and a
      // text of nothing else read as success holding nothing.
      {std::string("LOCAL_CS[\"l\"],") + wgs84_geogcs, false, "WKT element LOCAL_CS cannot be read. "},
      {R"(FOOCRS["x"])", false, "WKT element FOOCRS cannot be read. "},
      {R"(PROJCRS["WGS 84 / UTM zone 31N",BASEGEOGCRS["WGS 84",DATUM["World Geodetic System 1984",)"
       R"(ELLIPSOID["WGS 84",6378137,298.257223563]]],CONVERSION["UTM zone 31N",METHOD["Transverse Mercator"]]])",
       false, "WKT element PROJCRS cannot be read. "},
      {R"(GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563]]],)"
       R"(PROJCRS["x"])",
       false, "WKT element GEOGCRS cannot be read. WKT element PROJCRS cannot be read. "},
      // A height system alone, as the tidal datum and EPSG catalogues write one, stands on no datum.
      {R"(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1]])", true, ""},
      {std::string(wgs84_geogcs) + R"(,GEOCCS["WGS 84"])", false, "WKT element GEOCCS cannot be read. "},
      // Outside input: a long keyword is quoted by its start.
      {std::string(60, 'K') + R"(["x"])", false, "WKT element " + std::string(40, 'K') + "... cannot be read. "},
      // METADATA is read on its own.
      {std::string(wgs84_geogcs) + R"(,METADATA["m",AREA["a",BBOX[-10,2,50,60]]])", true, ""},
      // Both objects are attempted; the messages come in input order.
      {std::string(R"(GEOGCS["x",PRIMEM["p"]],)") + wgs84_geogcs, false,
       "Not enough parameters in meridian. Could not construct Geographic CRSCreation of Geographic Survey CRS "
       "failed. "},
      // Not WKT at all, and texts whose brackets do not close.
      {"this is not WKT", false, "WKT object is empty."},
      {R"(GEOGCS["x",DATUM["d")", false, "WKT object is empty."},
  };
  for (const build_case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // A new reader and manager for each case, so that neither messages nor datums of one case can
    // reach the next.
    wkt_reader reader;
    coordinate_manager m;
    EXPECT_EQ(reader.read(c.text, m, true), c.ok);
    EXPECT_EQ(reader.error_text(), c.errors);
  }
}

// A number beyond the double range would read as infinite (C atof) and reach the manager, whose
// written text then holds "inf" that no reader takes back. Every number the reader reads refuses it.
TEST(WktReader, NumbersOutsideTheDoubleRangeAreRefused)
{
  // A std::string copy, because two character pointers cannot be joined with +.
  const std::string geogcs = wgs84_geogcs;
  // Left open on purpose: the TRANSFORM bracket is closed by the last "]" of each text appended to
  // it.
  const std::string two_datums = R"(TRANSFORM["t",GEOGCS["A"],GEOGCS["B"],)";
  // In the product case 6356752e300 is about 6.4e306 and still finite, but times the unit 1e10 it
  // is about 6.4e316, above the double limit of about 1.8e308. The edits of the UTM text take the
  // position from one utm31() result and use it on another, which works because both calls return
  // the same text; 6 is the length of both "500000" and "0.9996". A scale factor of zero or below
  // is refused with the same message as one that is no number.
  const struct
  {
    std::string text;
    // Only a part of the message, since enclosing levels add their own texts around it.
    std::string error;
  } cases[] = {
      {R"(GEOGCS["x",UNIT["degree",1e745329251]])", "Number out of range: 1e745329251. "},
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137e400,298.257]]])", "Number out of range: 6378137e400. "},
      // Finite values whose product with their unit leaves the range.
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137,6356752e300,UNIT["u",1e10]]]])", "Number out of range"},
      {R"(GEOGCS["x",PRIMEM["p",-1e999]])", "Number out of range: -1e999. "},
      {R"(GEOGCS["x",DATUM["d",TOWGS84[0,0,1e999,0,0,0,0]]])", "Number out of range: 1e999. "},
      {utm31(geogcs).replace(utm31(geogcs).find("500000"), 6, "5e900"), "Projection could not be created. "},
      {utm31(geogcs).replace(utm31(geogcs).find("0.9996"), 6, "\"inf\""), "Projection could not be created. "},
      {utm31(geogcs).replace(utm31(geogcs).find("0.9996"), 6, "0"), "Projection could not be created. "},
      {utm31(geogcs).replace(utm31(geogcs).find("0.9996"), 6, "-0.9996"), "Projection could not be created. "},
      {geogcs + R"(,METADATA["m",PARAMETER["t",1e999]])", "Number out of range: 1e999. "},
      {geogcs + R"(,METADATA["m",AREA["a",BBOX[0,1e999,0,1]]])", "Failed to create area of use. "},
      {two_datums + R"(PARAM_MT["position_vector",PARAMETER["dx",1e999]]])", "Number out of range: 1e999. "},
      {two_datums + R"(PARAM_MT["position_vector",PARAMETER["dx","nan"]]])", "Not a number: nan. "},
      {two_datums + R"(PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file","x.gsb"],)"
                    R"(PARAMETER["transformation_accuracy",1e999]]])",
       "Number out of range: 1e999. "},
      {two_datums + R"(PARAM_MT["polynomial_transformation",PARAMETER["dim",2],PARAMETER["a0",1e999]]])",
       "Number out of range: 1e999. "},
      {geogcs + R"(,TRANSFORM["v",VERT_CS["h",VERT_DATUM["d",2005]],)"
                R"(PARAM_MT["Vertical_Offset",PARAMETER["vertical_offset",1e999]]])",
       "Number out of range: 1e999. "},
      {R"(FITTED_CS["s",)" + utm31(geogcs) +
           R"(,PARAM_MT["engineering",PARAMETER["x_local",0],PARAMETER["x_global",1e999]]])",
       "Number out of range: 1e999. "},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    wkt_reader reader;
    coordinate_manager m;
    EXPECT_FALSE(reader.read(c.text, m, true));
    EXPECT_NE(reader.error_text().find(c.error), std::string::npos) << reader.error_text();
  }
  // The largest doubles and names that begin like "inf" and "nan" are no such numbers.
  wkt_reader reader;
  coordinate_manager m;
  // The words "inf" and "nan" stand here as quoted names, where no number is expected, and the
  // unit factor is the largest finite double, so the range check must let the limit itself pass.
  EXPECT_TRUE(reader.read(
      R"(GEOGCS["inf",DATUM["nan",SPHEROID["s",6378137,298.257]],UNIT["u",1.7976931348623157e308]])", m, true))
      << reader.error_text();
}

// A false result does not mean an untouched manager. The first GEOGCS fails on its PRIMEM, the
// second is still built and stays, so a caller that needs all or nothing must read into a manager
// it can throw away.
TEST(WktReader, FailedBuildKeepsWhatWasAdded)
{
  wkt_reader reader;
  coordinate_manager m;
  EXPECT_FALSE(reader.read(std::string(R"(GEOGCS["x",PRIMEM["p"]],)") + wgs84_geogcs, m, false));
  EXPECT_EQ(m.datum_count(), 1);
  // Index 0 holds the second system of the text, so the failed first one left no entry behind.
  EXPECT_EQ(m.get_datum(0)->name, "WGS 84");
}

TEST(WktReader, GeographicSystemBecomesTheSurveyDatum)
{
  wkt_reader reader;
  coordinate_manager m;
  ASSERT_TRUE(reader.read(wgs84_geogcs, m, true)) << reader.error_text();
  ASSERT_EQ(m.datum_count(), 1);
  const geodetic_datum* d = m.get_datum(0);
  // The GEOGCS name goes to the manager and to the datum entry, while the name inside DATUM goes
  // to datum_item. The authority codes are kept apart in the same way: 4326 for the system, 6326
  // for the datum and 7030 for the ellipsoid.
  EXPECT_EQ(m.name, "WGS 84");
  EXPECT_EQ(m.survey_datum_name(), "WGS 84");
  EXPECT_EQ(d->datum_item.name, "WGS_1984");
  EXPECT_EQ(d->datum_item.authority.code, 6326);
  EXPECT_EQ(d->authority.code, 4326);
  EXPECT_EQ(d->ellipsoid.authority.code, 7030);
  EXPECT_DOUBLE_EQ(d->ellipsoid.a, 6378137.0);
  EXPECT_NEAR(d->ellipsoid.inverse_flattening(), 298.257223563, 1e-9);
  // The text gives the degree with fewer digits than reader_deg. The two differ by about 5e-18,
  // far inside the tolerance.
  EXPECT_NEAR(m.angular_unit().factor, reader_deg, 1e-15);

  // Read again into the same manager: the datum is there once.
  ASSERT_TRUE(reader.read(wgs84_geogcs, m, true));
  EXPECT_EQ(m.datum_count(), 1);
}

TEST(WktReader, TowgsAddsTheWgs84DatumAndATransformation)
{
  wkt_reader reader;
  coordinate_manager m;
  ASSERT_TRUE(reader.read(ed50_geogcs, m, true)) << reader.error_text();
  // ED50 itself plus the target that TOWGS84 implies, although the text names only one system. The
  // survey datum must remain the one from the text.
  ASSERT_EQ(m.datum_count(), 2);
  EXPECT_EQ(m.survey_datum_name(), "ED50");
  EXPECT_EQ(m.transformation_count(), 1);
  // The target is looked up by the name the reader gave it, taken from index 1. The cast yields
  // null both when no transformation is found and when it is of another kind, so the check below
  // covers both.
  const auto* t = dynamic_cast<const transformation_matrix*>(m.find_transformation("ED50", m.get_datum(1)->name));
  ASSERT_NE(t, nullptr);
  // cs2cs -f %.9f +proj=longlat +ellps=intl +towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84 at 3E 50N:
  // 2.998698527 49.999124995.
  m.make_coordinate(vertex3d{3 * reader_deg, 50 * reader_deg, 0.0}, "ED50", coordinate_kind::geographic);
  // make_coordinate sets the point in ED50 first, and get_point then returns it in the other
  // datum. The expected shift is small, 3 degrees becoming 2.998698527, and the tolerance of 1e-8
  // degrees is about a millimetre on the ground.
  const vertex3d out = m.get_point(m.get_datum(1)->name, coordinate_kind::geographic);
  EXPECT_NEAR(out.x / reader_deg, 2.998698527, 1e-8);
  EXPECT_NEAR(out.y / reader_deg, 49.999124995, 1e-8);
}

// The second number of a SPHEROID may be an inverse flattening or a semi-minor axis, and the
// reader has to tell them apart by size.
TEST(WktReader, EllipsoidAndMeridianForms)
{
  struct ellipsoid_case
  {
    const char* text;
    double a;
    double rf;
  };
  // 6356752.314 is taken as a semi-minor axis: 6378137 / (6378137 - 6356752.314) gives about
  // 298.2572. A value of 1000 is still an inverse flattening. With UNIT 1000 the axis 6378.137
  // becomes 6378137 metres, while the inverse flattening has no dimension and stays as written.
  const std::vector<ellipsoid_case> cases = {
      {R"(SPHEROID["GRS 1980",6378137,298.257222101])", 6378137.0, 298.257222101},
      {R"(SPHEROID["x",6378137,6356752.314])", 6378137.0, 298.25722014342756},
      {R"(SPHEROID["x",6378.137,298.257,UNIT["kilometre",1000]])", 6378137.0, 298.257},
      {R"(SPHEROID["x",6378137,1000])", 6378137.0, 1000.0},
  };
  for (const ellipsoid_case& c : cases)
  {
    SCOPED_TRACE(c.text);
    wkt_reader reader;
    datum_ellipsoid e;
    ASSERT_TRUE(reader.read_ellipsoid(wkt_object(c.text), e)) << reader.error_text();
    EXPECT_NEAR(e.a, c.a, 1e-6);
    EXPECT_NEAR(e.inverse_flattening(), c.rf, 1e-6);
  }
  wkt_reader reader;
  coordinate_manager m;
  // The raw strings use the delimiter w because the name "NTF (Paris)" contains a closing
  // parenthesis followed by a quote, which would end a plain raw string.
  ASSERT_TRUE(
      reader.read(R"w(GEOGCS["NTF (Paris)",DATUM["NTF",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.4660212936269]],)w"
                  R"w(PRIMEM["Paris",2.33722917],UNIT["grad",0.01570796326794897]])w",
                  m, true))
      << reader.error_text();
  // The meridian is read in degrees although the system's UNIT is the grad: 2.33722917 degrees is
  // about 0.0407923 radians, whereas the same figure in grads would give about 0.0367131.
  EXPECT_NEAR(m.get_datum(0)->meridian.longitude, 2.33722917 * reader_deg, 1e-15);
  EXPECT_NEAR(m.angular_unit().factor, 0.01570796326794897, 1e-15);
}

// A SPHEROID is read where PROJ's cs2cs takes it and refused with the figure's message where it
// says "Invalid ellipsoid parameters" (testdata/degenerate_spheroids.csv, made by the projection
// tests' make_figure_references.py): a negative inverse flattening is no sphere. What is taken is
// written back as it was read.
TEST(WktReader, SpheroidsCs2csRefusesAreRefused)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/degenerate_spheroids.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  // The first line holds the column titles and is dropped.
  std::getline(in, line);
  // Counted so that a table without data rows cannot pass unnoticed; the loop would then check
  // nothing.
  size_t rows = 0;
  while (std::getline(in, line))
  {
    SCOPED_TRACE(line);
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');)
      f.push_back(field);
    // Must hold before f[1] to f[3] are used. A row whose last field is empty splits into three
    // parts and stops the test here.
    ASSERT_EQ(f.size(), 4u);
    // Brings a table number to at most 15 significant digits without trailing zeros, so
    // "6378137.0" becomes "6378137". The result is later searched for in the writer's output, so
    // it must match how the writer prints numbers.
    const auto number = [](const std::string& t) {
      char out[32];
      std::snprintf(out, sizeof out, "%.15g", std::stod(t));
      return std::string(out);
    };
    // The closing bracket is left off, so the same piece serves both to build the input and to
    // find the figure in the written text, whatever follows the two numbers there.
    const std::string spheroid = "SPHEROID[\"x\"," + number(f[1]) + "," + number(f[2]);
    const std::string text =
        "GEOGCS[\"x\",DATUM[\"d\"," + spheroid + "]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    wkt_reader reader;
    coordinate_manager m;
    const bool read = reader.read(text, m, true);
    ++rows;
    if (f[3] == "refused")
    {
      EXPECT_FALSE(read);
      // Position 0: the figure's own message must come first, ahead of those the enclosing levels
      // add.
      EXPECT_EQ(reader.error_text().find(unusable_figure_message), 0u) << reader.error_text();
      EXPECT_EQ(m.datum_count(), 0);
      continue;
    }
    ASSERT_TRUE(read) << reader.error_text();
    const geodetic_datum* d = m.get_datum(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ellipsoid.a, std::stod(f[1]));
    EXPECT_NEAR(d->ellipsoid.inverse_flattening(), std::stod(f[2]), 1e-9);
    EXPECT_NE(wkt_writer(0).crs_text(m, false).find(spheroid), std::string::npos) << wkt_writer(0).crs_text(m, false);
  }
  EXPECT_GT(rows, 3u);
}

// Covers the smaller entry points. read_ellipsoid and parse_unit accept the parsed root directly,
// while read_area_of_use is given the AREA element, the root's first child.
TEST(WktReader, UnitsParametersAndAreas)
{
  struct unit_case
  {
    const char* text;
    bool ok;
    const char* name;
    double factor;
    int32_t type;
  };
  // A known name or EPSG code wins over the written factor: "Meters" with 2.5 gives 1, and code
  // 1033 gives 0.01 in place of 0.3. An unknown name such as "chain" keeps its own factor and
  // leaves the caller's type 3. A factor of 0 is not taken, so the caller's 7 stays although the
  // call succeeds. On failure factor and type remain as the caller set them.
  const std::vector<unit_case> cases = {
      {R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])", true, "meter", 1.0, 1},
      {R"(UNIT["Meters",2.5])", true, "meter", 1.0, 1},
      {R"(UNIT["chain",20.1168])", true, "chain", 20.1168, 3},
      {R"(UNIT["x",0])", true, "x", 7.0, 3},
      {R"(UNIT["whatever",0.3,AUTHORITY["EPSG","1033"]])", true, "unknown", 0.01, 1},
      {R"(UNIT["d",1,AUTHORITY["EPSG","9122"]])", true, "degree", reader_deg, 2},
      {R"(UNIT["lonely"])", false, "", 7.0, 3},
      {R"(PARAMETER["x",1])", false, "", 7.0, 3},
  };
  for (const unit_case& c : cases)
  {
    SCOPED_TRACE(c.text);
    wkt_reader reader;
    unit_of_measure u(7.0, 3); // a caller's unit with its own type and factor
    EXPECT_EQ(reader.parse_unit(wkt_object(c.text), u), c.ok);
    // The name is compared on success alone; a failed call is held only to leaving factor and type
    // alone.
    if (c.ok)
    {
      EXPECT_EQ(u.name, c.name);
    }
    EXPECT_NEAR(u.factor, c.factor, 1e-15);
    EXPECT_EQ(u.type, c.type);
  }

  wkt_reader reader;
  // Of four parameters two survive: the one with neither value nor unit and the one with an empty
  // name are dropped, while one that has only a unit is kept. Names are stored in lower case with
  // blanks turned into underscores.
  const wkt_object node(R"(X["x",PARAMETER["False Easting",500000],PARAMETER["empty"],)"
                        R"(PARAMETER["unit only",UNIT["metre",1]],PARAMETER["",3]])");
  const parameter_list_t list = reader.parameter_list(node.children.front().children);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "false_easting");
  // The lookup finds the stored "false_easting" whatever the case of the name asked for. An absent
  // name gives an entry with an empty value, so callers cannot tell it from a parameter without a
  // value by the value alone.
  EXPECT_EQ(wkt_reader::parameter_value(list, "False_Easting").value, "500000");
  EXPECT_EQ(list[1].name, "unit_only");
  EXPECT_EQ(wkt_reader::parameter_value(list, "absent").value, "");

  area_of_use_degrees area;
  // BBOX lists west, east, south, north, an order that keeps the two longitudes together.
  ASSERT_TRUE(reader.read_area_of_use(wkt_object(R"(AREA["North Sea",BBOX[-10,2,50,60]])").children.front(), area));
  EXPECT_EQ(area.name, "North Sea");
  EXPECT_EQ(area.west, -10);
  EXPECT_EQ(area.east, 2);
  EXPECT_EQ(area.south, 50);
  EXPECT_EQ(area.north, 60);
  EXPECT_FALSE(reader.read_area_of_use(wkt_object(R"(AREA["a"])").children.front(), area));
  EXPECT_EQ(reader.error_text(), "Failed to create area of use. ");
}

TEST(WktReader, MetadataFillsTheContext)
{
  wkt_reader reader;
  coordinate_manager m;
  ASSERT_TRUE(reader.read(std::string(R"(METADATA["Site ""A""",PARAMETER["source","db"],PARAMETER["code",42],)"
                                      R"(PARAMETER["t",2020.5]],)") +
                              wgs84_geogcs,
                          m, false));
  // The METADATA has no AREA, which leaves a message although read() returned true. Success must
  // therefore be judged by the return value and not by an empty error text.
  EXPECT_EQ(reader.error_text(), "Failed to create area of use. ");
  // A doubled quote inside a quoted WKT string stands for one quote character.
  EXPECT_EQ(reader.context().name, "Site \"A\"");
  EXPECT_EQ(reader.context().source, "db");
  EXPECT_EQ(reader.context().code, 42);
  EXPECT_EQ(reader.context().epoch, 2020.5);
  EXPECT_EQ(reader.context().version, 0.0);

  wkt_reader skipping;
  // With this option value the METADATA does not fill the context: its name "m" is not taken over,
  // and version reads 2 where the default reader above left 0.
  skipping.set_options(257);
  ASSERT_TRUE(skipping.read(std::string(R"(METADATA["m"],)") + wgs84_geogcs, m, false));
  EXPECT_EQ(skipping.context().name, "");
  EXPECT_EQ(skipping.context().version, 2.0);
}

TEST(WktReader, ProjectedSystemHasItsProjectionAndUnits)
{
  wkt_reader reader;
  coordinate_manager m;
  const std::string text = utm31(wgs84_geogcs);
  ASSERT_TRUE(reader.read(text, m, true)) << reader.error_text();
  EXPECT_EQ(m.name, "WGS 84 / UTM zone 31N");
  EXPECT_EQ(m.survey_datum_name(), "WGS 84");
  // The code of the PROJCS is kept with the projection entry, apart from the map projection
  // object, whose name comes from PROJECTION.
  EXPECT_EQ(m.get_projection().authority.code, 32631);
  const map_projection* p = m.get_map_projection();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "Transverse_Mercator");
  EXPECT_EQ(m.linear_unit().factor, 1.0);
  // cs2cs -I "<the same WKT>" at 3.5E 45.2N: 539270.3074 5005289.8417.
  const vertex3d grid = p->apply({3.5 * reader_deg, 45.2 * reader_deg, 0.0});
  EXPECT_NEAR(grid.x, 539270.3074, 1e-3);
  EXPECT_NEAR(grid.y, 5005289.8417, 1e-3);

  // Two PROJECTION_NAME children: the second one names the projection.
  coordinate_manager named;
  std::string renamed = text;
  // The last ",AUTHORITY" belongs to the PROJCS itself, so the new elements become its direct
  // children and not those of its UNIT or GEOGCS.
  renamed.insert(renamed.rfind(",AUTHORITY"),
                 R"(,PROJECTION_NAME["first"],PROJECTION_NAME["UTM 31",AUTHORITY["EPSG","16031"]])");
  ASSERT_TRUE(reader.read(renamed, named, true)) << reader.error_text();
  EXPECT_EQ(named.get_map_projection()->name, "UTM 31");
  EXPECT_EQ(named.get_map_projection()->authority.code, 16031);
}

TEST(WktReader, CompoundSystemAddsTheVerticalDatumOnTheHorizontalOne)
{
  wkt_reader reader;
  coordinate_manager m;
  // The authority code "7" is quoted in the text and is still expected as the integer 7 on the
  // manager.
  const std::string text = R"(COMPD_CS["UTM 31 + MSL",)" + utm31(wgs84_geogcs) +
                           R"(,VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005,AUTHORITY["EPSG","5100"]],)"
                           R"(UNIT["metre",1],AUTHORITY["EPSG","5714"]],AUTHORITY["X","7"]])";
  ASSERT_TRUE(reader.read(text, m, true)) << reader.error_text();
  EXPECT_EQ(m.name, "UTM 31 + MSL");
  EXPECT_EQ(m.authority.code, 7);
  ASSERT_NE(m.get_map_projection(), nullptr);
  ASSERT_EQ(m.vertical_datum_count(), 1);
  const vertical_datum* v = m.vertical_datum_at(0);
  EXPECT_EQ(v->name, "MSL height");
  EXPECT_EQ(v->datum_item.name, "Mean Sea Level");
  EXPECT_EQ(v->datum_item.authority.code, 5100);
  EXPECT_EQ(v->authority.code, 5714);
  // The VERT_CS names no geodetic datum; the link comes from the horizontal part of the compound.
  EXPECT_EQ(v->geodetic_datum_name(), "WGS 84");
}

// read_into adds one manager per successful read and none on failure, so the size stays 1 after
// two refused inputs.
TEST(WktReader, ReadIntoAppendsOnlyWhatBuilt)
{
  transform_manager managers;
  wkt_reader reader;
  EXPECT_TRUE(reader.read_into(std::string(wgs84_geogcs), managers, true));
  EXPECT_FALSE(reader.read_into(std::string("nonsense"), managers, true));
  wkt_object keyword_root(wgs84_geogcs);
  // The root of a parsed text is only a holder for the top-level elements. Once it carries a
  // keyword of its own it is refused, even though its children are a valid system.
  keyword_root.keyword = "X";
  EXPECT_FALSE(reader.read_into(keyword_root, managers, true));
  EXPECT_EQ(managers.size(), 1);
  EXPECT_EQ(managers.coordinate_manager_at(0)->name, "WGS 84");
}

// Ellipsoids and meridians kept as a list of texts, found by authority name (exactly) and code.
TEST(WktReader, DefinitionsByAuthority)
{
  // Meridians and ellipsoids are mixed on purpose, so a lookup has to match the kind of element as
  // well as the authority and code.
  const std::vector<std::string> texts = {
      R"(PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]])",
      R"(SPHEROID["Airy 1830",6377563.396,299.3249646,AUTHORITY["EPSG","7001"]])",
      R"(SPHEROID["GRS 1980",6378137,298.257222101,AUTHORITY["EPSG","7019"]])",
  };
  const struct
  {
    const char* authority;
    int32_t code;
    // Also decides the expected return value, as no real ellipsoid has an axis of 0. Code 8903 is
    // in the list but belongs to a PRIMEM, so the ellipsoid lookup must miss it.
    double semi_major; // 0: not found
  } ellipsoids[] = {{"EPSG", 7019, 6378137.0}, {"EPSG", 7001, 6377563.396}, {"epsg", 7019, 0}, {"EPSG", 8903, 0}};
  for (const auto& c : ellipsoids)
  {
    SCOPED_TRACE(std::string(c.authority) + ":" + std::to_string(c.code));
    wkt_reader reader;
    datum_ellipsoid e;
    EXPECT_EQ(reader.read_ellipsoid_by_authority(c.authority, c.code, texts, e), c.semi_major != 0);
    if (c.semi_major != 0)
    {
      EXPECT_EQ(e.a, c.semi_major);
      EXPECT_EQ(reader.error_text(), "");
    }
    else
      EXPECT_EQ(reader.error_text(), "Not enough parameters in authorized definition. ");
  }
  wkt_reader reader;
  datum_meridian paris;
  ASSERT_TRUE(reader.read_prime_meridian_by_authority("EPSG", 8903, texts, paris));
  EXPECT_NEAR(paris.longitude * 180.0 / 3.141592653589793, 2.33722917, 1e-12);
  // The reverse mismatch: 7001 exists but is a SPHEROID. The message is the same as for a code
  // that is nowhere in the list.
  EXPECT_FALSE(reader.read_prime_meridian_by_authority("EPSG", 7001, texts, paris));
  EXPECT_EQ(reader.error_text(), "Not enough parameters in authorized definition. ");
}

// A text reads as success only when every element it holds is held (testdata/reader_verdicts.tsv,
// tools/make_reader_verdict_references.py, with projinfo's answer beside the reader's): the
// elements a definition places beside its system (VDATUM, the engineering mark, transformations,
// METADATA, the system's own PROJCS repeated in its height transformation) are read; a compound
// of fewer than two systems or holding one the reader would drop, a METADATA alone, a datum the
// reader would make up, a TOWGS84 or height system beside what holds it, a second projected system
// in a height transformation and a number that is not wholly one are refused, the message naming
// why. Where PROJ refuses, the reader refuses too.
TEST(WktReader, ATextIsTakenOnlyWhenEverythingItHoldsIsHeld)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/reader_verdicts.tsv");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  std::size_t rows = 0, refused = 0;
  while (std::getline(in, line))
  {
    std::vector<std::string> f;
    // Fields are split at tabs because the WKT in the second column contains commas.
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');)
      f.push_back(field);
    ASSERT_GE(f.size(), 4u) << line;
    SCOPED_TRACE(f[0] + ": " + f[1]);
    ++rows;
    const bool taken = f[3] == "taken";
    // Tests whether PROJ's answer starts with "refused", so a reason may follow the word. This
    // checks the table's two columns against each other, before the reader runs, and in one
    // direction only: the reader may refuse what PROJ takes.
    if (f[2].rfind("refused", 0) == 0)
    {
      EXPECT_FALSE(taken) << "PROJ refuses what the reader takes";
    }
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_EQ(reader.read(f[1], manager, false), taken) << reader.error_text();
    if (!taken)
    {
      ++refused;
      EXPECT_FALSE(reader.error_text().empty());
      continue;
    }
    // What is held is written and reads back as itself.
    const std::string written = wkt_writer(0).crs_text(manager, false);
    // Nothing written means there is no text to read back, so only the verdict is checked for such
    // a row.
    if (written.empty())
      continue;
    coordinate_manager second;
    EXPECT_TRUE(reader.read(written, second, false)) << reader.error_text() << "\n" << written;
    EXPECT_EQ(wkt_writer(0).crs_text(second, false), written);
  }
  EXPECT_GT(refused, 0u);
  // More rows than refusals means that at least one text was taken, so both outcomes were
  // exercised.
  EXPECT_GT(rows, refused);
}

// The messages name what is refused.
TEST(WktReader, RefusalsNameWhatIsNotHeld)
{
  const std::string vert = R"(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1]])";
  // The height transformation case embeds a PROJCS with the same name and code as the system's own
  // but based on ED50, so comparing names would not be enough to refuse it. "298.257x" and
  // "500000x" begin with a valid number; the whole token has to be one.
  const struct
  {
    std::string text;
    std::string error;
  } cases[] = {
      {R"(COMPD_CS["x"])", "A COMPD_CS needs at least two components. "},
      {R"(METADATA["x"])", "The WKT text holds no coordinate reference system. "},
      {R"(COMPD_CS["c",COMPD_CS["i",)" + utm31(wgs84_geogcs) + "," + vert + "]," + vert + "]",
       "WKT element COMPD_CS in COMPD_CS cannot be read. "},
      {R"(COMPD_CS["c",)" + std::string(wgs84_geogcs) + R"(,FOOCRS["y"],)" + vert + "]",
       "WKT element FOOCRS in COMPD_CS cannot be read. "},
      {R"(GEOGCS["x"])", "A GEOGCS without DATUM cannot be read: its datum would be made up. "},
      {R"(GEOGCS["x",DATUM["d"]])", "A DATUM without SPHEROID cannot be read: its figure would be made up. "},
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137,298.257]],TOWGS84[1,2,3,0,0,0,0]])",
       "WKT element TOWGS84 in GEOGCS cannot be read. "},
      {std::string(wgs84_geogcs) + "," + vert, "A VERT_CS beside another CRS cannot be held: a COMPD_CS holds both. "},
      {utm31(wgs84_geogcs) + R"(,TRANSFORM["h",)" + utm31(ed50_geogcs) + "," + vert +
           R"(,PARAM_MT["Vertical Offset",PARAMETER["vertical_offset",1.25]]])",
       "The PROJCS of a height transformation is not the system's own"},
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137,298.257x]]])",
       "Not a number: a SPHEROID holds a name and two numbers"},
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137,298.257,FOO[1]]]])",
       "WKT element FOO in SPHEROID cannot be read. "},
      {std::string(wgs84_geogcs) + R"(,VDATUM["v",UNIT["metre","1m"]])", "Not a number: 1m. "},
      // A transformation's system that does not read was skipped, the next one taking its role.
      {R"(TRANSFORM["t",GEOGCS["x",DATUM["d"]],)" + std::string(ed50_geogcs) + "," + wgs84_geogcs +
           R"(,PARAM_MT["geocentric_translation",PARAMETER["dx",-87]]])",
       "A GEOGCS of the TRANSFORM cannot be read. "},
      {R"(TRANSFORM["t",GEOGCS["a"],GEOGCS["b"],GEOGCS["c"],PARAM_MT["geocentric_translation",PARAMETER["dx",1]]])",
       "A TRANSFORM between more than two GEOGCS cannot be held. "},
      {utm31(wgs84_geogcs).replace(utm31(wgs84_geogcs).find("500000"), 6, "500000x"),
       "Not a number: the value of PARAMETER false_easting. "},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    wkt_reader reader;
    coordinate_manager m;
    EXPECT_FALSE(reader.read(c.text, m, false));
    // Looks for the message anywhere in the error text and prints the full text on failure, since
    // enclosing levels may add more.
    EXPECT_NE(reader.error_text().find(c.error), std::string::npos) << reader.error_text();
  }
}
