/*
 * Checks that transformations written as WKT text are read into the right objects and move points
 * to stored reference positions. Most tests glue two GEOGCS texts and a method into a TRANSFORM,
 * read it into a coordinate_manager, then either convert points through the manager or cast the
 * transformation found there and look at its fields. Others hand one parsed node straight to a
 * read_ method of the reader, with no manager at all. Refusals are compared by error text, often
 * exactly, so rewording or respacing a reader message breaks these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/geographic_transformation.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"
#include "libraries/geo2/wkt/wkt_reader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// The tests look datums up by the first quoted name, here ED50. MethodsAgreeWithCct also cuts that
// name out by position, so the text has to begin with GEOGCS, a bracket and a quote.
const std::string ed50 = R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297]],)"
                         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
// The ellipsoid differs from ED50's (6378137 against 6378388 for the semi-major axis), so a method
// between the two has to account for the change of ellipsoid as well as its own parameters.
const std::string wgs84 = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
                          R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// A TRANSFORM between two systems around a PARAM_MT or CONCAT_MT.
std::string transform_text(const std::string& source, const std::string& target, const std::string& method)
{
  // The order of the arguments fixes the direction: source first, then target. The pieces are
  // pasted unchecked, so A, B and C give TRANSFORM["t",A,B,C], and each piece must already have
  // its own brackets balanced.
  return R"(TRANSFORM["t",)" + source + "," + target + "," + method + "]";
}

// Returns the full path of a grid file, or an empty string when no folder is set or the file is
// not there. A caller has to test for the empty result and skip before building WKT from it.
std::string proj_grid(const std::string& name)
{
  const std::string folder = settings::proj_data_folder();
  // The whole "or" expression is the condition of the conditional. The folder is tested first,
  // because with an empty folder the bare name would be looked up in the working directory. Folder
  // and name are joined without a separator, so the folder must end with one.
  return folder.empty() || !std::filesystem::exists(folder + name) ? std::string() : folder + name;
}

// One reference pair: where a point starts and where it must arrive.
struct point_case
{
  // x is longitude and y latitude, both in degrees, and z is a height in metres: {2.5, 48.5, 100}.
  // Swapping x and y would still compile.
  vertex3d source;
  vertex3d target;
};

// Points carried from the first datum of the text to the second, as geographic degrees.
void expect_points(const std::string& text, const std::string& source, const std::string& target,
                   const std::vector<point_case>& points, double plane, double height)
{
  coordinate_manager manager;
  wkt_reader reader;
  // A failed ASSERT leaves only this helper, not the test that called it, so a loop over cases
  // goes on with its next row. The last argument is true wherever the manager is used for
  // conversions straight after the read.
  ASSERT_TRUE(reader.read(text, manager, true)) << reader.error_text();
  coordinate_transform t;
  t.use_manager(manager);
  // The names must be the ones inside the WKT text, since that is how the transform finds its two
  // datums. The same kind code on both sides keeps input and output in degrees.
  ASSERT_TRUE(t.set_up(source, 0x0212, target, 0x0212));
  for (const point_case& p : points)
  {
    const vertex3d r = t.apply(p.source);
    // Checked for each point, so that a point that was not converted shows up as a failure of its
    // own and not merely as a wrong number.
    EXPECT_TRUE(t.succeeded());
    // The tolerance is in degrees: the 2e-9 that callers pass is about 0.2 mm on the ground. The
    // source longitude is printed because this line is shared by every point of every case.
    EXPECT_NEAR(r.x, p.target.x, plane) << p.source.x;
    EXPECT_NEAR(r.y, p.target.y, plane) << p.source.x;
    EXPECT_NEAR(r.z, p.target.z, height) << p.source.x;
  }
}

// The same through the transformation's own operation alone, on geographic radians.
void expect_operation_points(const std::string& text, const std::string& source, const std::string& target,
                             const std::vector<point_case>& points, double plane, double height)
{
  // Pi / 180. The tables are in degrees while the operation works in radians, so 48.5 goes in as
  // about 0.8465 and the result is divided by the same factor.
  constexpr double deg = 0.017453292519943295;
  coordinate_manager manager;
  wkt_reader reader;
  // False is enough here: the transformation is fetched from the manager and run by itself, with
  // no conversion through the manager's chain.
  ASSERT_TRUE(reader.read(text, manager, false)) << reader.error_text();
  // The lookup goes from source to target. The pointer is not freed here, whereas the operation
  // created from it below belongs to this function.
  transformation* t = manager.find_transformation(source, target);
  ASSERT_NE(t, nullptr);
  std::unique_ptr<operation> op = t->create_operation();
  ASSERT_NE(op, nullptr);
  for (const point_case& p : points)
  {
    // Only longitude and latitude are scaled. The height stays in metres, and multiplying it by
    // deg as well would turn 100 m into 1.75.
    const coordinate r = op->forward(coordinate("", 274, {p.source.x * deg, p.source.y * deg, p.source.z}));
    // Back to degrees before comparing, so that one tolerance means the same in both helpers.
    EXPECT_NEAR(r.point.x / deg, p.target.x, plane) << p.source.x;
    EXPECT_NEAR(r.point.y / deg, p.target.y, plane) << p.source.x;
    EXPECT_NEAR(r.point.z, p.target.z, height) << p.source.x;
  }
}

const std::string time_dependent_text =
    R"(PARAM_MT["time_dependent_position_vector",PARAMETER["dx",0.0521],PARAMETER["dy",0.0493],)"
    R"(PARAMETER["dz",-0.0585],PARAMETER["ex",0.000891],PARAMETER["ey",0.00539],PARAMETER["ez",-0.008712],)"
    R"(PARAMETER["ppm",0.00134],PARAMETER["rate_dx",0.1,UNIT["millimetre",0.001]],PARAMETER["rate_dy",0.1],)"
    R"(PARAMETER["rate_dz",-1.9],PARAMETER["rate_ex",0.000081],PARAMETER["rate_ey",0.00049],)"
    R"(PARAMETER["rate_ez",-0.000792],PARAMETER["rate_ppm",0.00011],PARAMETER["t_0",2010.0],)"
    R"(PARAMETER["t_trans",2020.5],PARAMETER["matrix","helmert_ra"]])";

// This system and the ETRS89 one below have the same ellipsoid figures, so any movement between
// them comes from the Helmert parameters alone. Their names must differ for the lookups to tell
// them apart.
const std::string itrf = R"(GEOGCS["ITRF2014",DATUM["ITRF2014",SPHEROID["GRS 1980",6378137,298.257222101]],)"
                         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
const std::string etrs = R"(GEOGCS["ETRS89",DATUM["ETRS89",SPHEROID["GRS 1980",6378137,298.257222101]],)"
                         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// A fragment with no comma at either end and no closing bracket, so that a caller can close the
// PARAM_MT at once or append more, such as an AUTHORITY or the rotation centre. Position vector
// and coordinate frame share these numbers and still give different longitudes, 2.4988823513 and
// 2.4984646417, because they read the rotations with opposite signs.
const char* const helmert_values = R"(PARAMETER["dx",-84.1],PARAMETER["dy",-101.8],PARAMETER["dz",-129.7],)"
                                   R"(PARAMETER["ex",0.34],PARAMETER["ey",-0.27],PARAMETER["ez",1.12],)"
                                   R"(PARAMETER["ppm",0.9])";

} // namespace

// Each method read from a TRANSFORM moves points as PROJ's equivalent pipeline does: the
// expected values are cct's (pipelines in tools/make_transform_references.sh).
TEST(WktReaderTransform, MethodsAgreeWithCct)
{
  // A std::string is needed because the rows join it to literals with +, which does not compile
  // between two character pointers.
  const std::string hv = helmert_values;
  const struct
  {
    const char* label;
    std::string method;
    std::string source_text;
    std::string target_text;
    std::vector<point_case> points;
    // True for the methods that work directly on geographic coordinates. They are run once by
    // themselves and once through the full chain; rows that do not set the flag only take the
    // chain.
    bool own_operation = false;
  } cases[] = {
      {"position vector",
       R"(PARAM_MT["Position_Vector",)" + hv + "]",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.4988823513, 48.4990859125, 149.8292933628}},
        {{10, 55, 0}, {9.9988592820, 54.9993890112, 31.6306452351}},
        {{-3, 40, 50}, {-3.0010127508, 39.9988205151, 125.4592355667}}}},
      {"coordinate frame by EPSG code",
       R"(PARAM_MT["Coordinate Frame Rotation",)" + hv + R"(,AUTHORITY["epsg","9607"]])",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.4984646417, 48.4989279349, 149.7712421296}},
        {{-3, 40, 50}, {-3.0014712196, 39.9986804335, 125.4085950665}}}},
      {"geocentric translation",
       R"(PARAM_MT["geocentric_translation",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]])",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.4987265745, 48.4990773340, 148.7762252167}},
        {{10, 55, 0}, {9.9987279760, 54.9993601008, 31.7383881938}}}},
      {"Molodensky-Badekas",
       R"(PARAM_MT["molodensky_badekas",)" + hv +
           R"(,PARAMETER["cx",4200000],PARAMETER["cy",200000],PARAMETER["cz",4700000]])",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.4986722677, 48.4990072225, 144.1033088565}},
        {{-3, 40, 50}, {-3.0013039890, 39.9987596595, 117.4095470505}}}},
      {"time-dependent position vector at its transformation epoch, rates in millimetres",
       time_dependent_text,
       itrf,
       etrs,
       {{{2.5, 48.5, 100}, {2.4999952334, 48.4999962595, 99.9926927928}},
        {{10, 55, 0}, {9.9999945039, 54.9999963543, -0.0143293226}}}},
      {"standard Molodensky",
       R"(PARAM_MT["standard_molodensky",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]])",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.4987266019, 48.4990773337, 148.7728699001}},
        {{-3, 40, 50}, {-3.0011993075, 39.9988285793, 122.9189779746}}},
       true},
      {"abridged Molodensky",
       R"(PARAM_MT["abridged_molodensky",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]])",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.4987265820, 48.4990776498, 148.6972366638}},
        {{10, 55, 0}, {9.9987280116, 54.9993609818, 31.6673967096}}},
       true},
      {"geographic 3D offsets in arc-seconds",
       R"(PARAM_MT["geographic_offset_3d",PARAMETER["ex",5.4,UNIT["arc-second",4.84813681109536e-06,)"
       R"(AUTHORITY["EPSG","9104"]]],PARAMETER["ey",-1.8],PARAMETER["dz",2.5]])",
       ed50,
       wgs84,
       {{{2.5, 48.5, 100}, {2.5015, 48.4995, 102.5}}, {{-3, 40, 50}, {-2.9985, 39.9995, 52.5}}},
       true},
  };
  for (const auto& c : cases)
  {
    // The comparisons sit in shared helpers, so without the label a failure would not say which
    // method it belongs to.
    SCOPED_TRACE(c.label);
    // The name starts after the eight characters of GEOGCS, bracket and quote, and ends at the
    // next quote. For ED50 that quote is at 12, giving a length of 12 - 8 = 4; for WGS 84 it is at
    // 14, giving 6.
    const std::string source = c.source_text.substr(8, c.source_text.find('"', 8) - 8);
    const std::string target = c.target_text.substr(8, c.target_text.find('"', 8) - 8);
    const std::string text = transform_text(c.source_text, c.target_text, c.method);
    // The if covers only the call below it. When that call passes and the next one fails, the
    // fault lies in how the chain feeds the method and not in its formula.
    if (c.own_operation)
      expect_operation_points(text, source, target, c.points, 2e-9, 1e-3);
    expect_points(text, source, target, c.points, 2e-9, 1e-3);
  }
}

// The geographic methods between two datums of a manager, both ways: the chain hands them
// geocentric coordinates, which they take as geographic ones of the same datum. Each way is the
// method as stated (Molodensky the other way round is the same method with the ellipsoids swapped
// and the translation negated), so both sides of the table come from cct; a datum that no
// transformation reaches is refused, not answered with the point unchanged.
TEST(WktReaderTransform, GeographicMethodsThroughTheManager)
{
  // Unlike helmert_values, this fragment ends with a second bracket that closes the PARAM_MT, so a
  // row only has to put the method name in front.
  const char* const translation = R"(PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]])";
  const struct
  {
    const char* label;
    std::string method;
    // Inside the struct this name hides the WKT constant ed50. In the loop, plain ed50 is
    // therefore the text and c.ed50 the point.
    vertex3d ed50;
    vertex3d wgs84; // ED50 -> WGS 84
    // Not simply the starting point. Standard Molodensky returns to a height of 49.9930733109
    // where it began at 50, about 7 mm off and well outside the 1 mm tolerance. The offsets do
    // return exactly: 5.4 arc-seconds are 0.0015 degrees, added on the way out (-3 to -2.9985) and
    // taken off on the way back.
    vertex3d back;  // WGS 84 -> ED50 from `wgs84`
  } cases[] = {
      {"standard Molodensky",
       std::string(R"(PARAM_MT["standard_molodensky",)") + translation,
       {-3, 40, 50},
       {-3.0011993075, 39.9988285793, 122.9189779746},
       {-2.9999999600, 39.9999999914, 49.9930733109}},
      {"abridged Molodensky",
       std::string(R"(PARAM_MT["abridged_molodensky",)") + translation,
       {2.5, 48.5, 100},
       {2.4987265820, 48.4990776498, 148.6972366638},
       {2.5000000646, 48.5000000078, 99.9929663990}},
      {"geographic 3D offsets",
       R"(PARAM_MT["geographic_offset_3d",PARAMETER["ex",5.4,UNIT["arc-second",4.84813681109536e-06]],)"
       R"(PARAMETER["ey",-1.8],PARAMETER["dz",2.5]])",
       {-3, 40, 50},
       {-2.9985, 39.9995, 52.5},
       {-3, 40, 50}},
  };
  // EXPECT does not stop the test, so all three components are reported when a point is wrong.
  const auto expect_near = [](const vertex3d& got, const vertex3d& want) {
    EXPECT_NEAR(got.x, want.x, 2e-9);
    EXPECT_NEAR(got.y, want.y, 2e-9);
    EXPECT_NEAR(got.z, want.z, 1e-3);
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    // New for each row, since every row joins the same two datum names and a transformation left
    // by an earlier row could answer for this one.
    coordinate_manager manager;
    wkt_reader reader;
    ASSERT_TRUE(reader.read(transform_text(ed50, wgs84, c.method), manager, true)) << reader.error_text();
    uint16_t status = 0;
    // The manager is used in two steps: make_coordinate states the point in one system, then
    // get_point asks for it in another and fills status.
    manager.make_coordinate(c.ed50, "ED50", 0x0212);
    expect_near(manager.get_point("WGS 84", 0x0212, status), c.wgs84);
    EXPECT_EQ(status, status_holds_point);
    // The way back starts from the table's value and not from the result just computed, so an
    // error in the forward direction cannot be cancelled by the same error in reverse.
    manager.make_coordinate(c.wgs84, "WGS 84", 0x0212);
    expect_near(manager.get_point("ED50", 0x0212, status), c.back);
    EXPECT_EQ(status, status_holds_point);
  }

  // Both datums are known to this manager but nothing connects them, which is the case that must
  // be refused.
  coordinate_manager manager;
  wkt_reader reader;
  ASSERT_TRUE(reader.read(ed50, manager, false)) << reader.error_text();
  // A second read adds to the manager without clearing it. Only the last read passes true, once
  // both systems are in place.
  ASSERT_TRUE(reader.read(wgs84, manager, true)) << reader.error_text();
  // Starts at the success value on purpose: starting from 0 the check below would pass even if
  // get_point never wrote to status.
  uint16_t status = status_holds_point;
  manager.make_coordinate({-3, 40, 50}, "ED50", 0x0212);
  manager.get_point("WGS 84", 0x0212, status);
  // Accepts 0 or anything from 0x100 up. The test leaves open which refusal code it is and only
  // rules out the range 1 to 0xFF.
  EXPECT_FALSE(status > 0 && status < 0x100) << status;
}

// The NTv2 TRANSFORM and a DATUM whose CONCAT_MT holds the same grid, against
// cct +proj=hgridshift +grids=ntf_r93.gsb.
TEST(WktReaderTransform, Ntv2GridAgreesWithCct)
{
  const std::string grid = proj_grid("ntf_r93.gsb");
  // GTEST_SKIP returns from the test, so nothing below runs without the file.
  if (grid.empty())
    GTEST_SKIP() << "proj-data grid ntf_r93.gsb is not installed";
  const std::string ntf = R"(GEOGCS["NTF",DATUM["NTF",SPHEROID["Clarke 1880 IGN",6378249.2,293.4660212936269]],)"
                          R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
  const std::string rgf = R"(GEOGCS["RGF93",DATUM["RGF93",SPHEROID["GRS 1980",6378137,298.257222101]],)"
                          R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
  // Heights must come out unchanged, 0 as 0 and 100 as 100, because the grid shifts only
  // horizontally. The first longitude moves by about -0.0007 degrees, far above the 1e-9
  // tolerance, so an unapplied grid cannot pass.
  const std::vector<point_case> points = {{{2.5, 48.5, 0.0}, {2.499303518046, 48.499934538336, 0.0}},
                                          {{-1.0, 46.0, 100.0}, {-1.000827531675, 45.999931244170, 100.0}}};
  expect_points(transform_text(ntf, rgf,
                               R"(PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file",")" + grid +
                                   R"("],PARAMETER["transformation_accuracy",1.0],AUTHORITY["EPSG","9615"]])"),
                "NTF", "RGF93", points, 1e-9, 1e-6);

  // Second reading of the same grid, with the method name in lower case and no AUTHORITY, to look
  // at the object and not at moved points.
  coordinate_manager manager;
  wkt_reader reader;
  ASSERT_TRUE(reader.read(transform_text(ntf, rgf,
                                         R"(PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file",")" +
                                             grid + R"("],PARAMETER["transformation_accuracy",1.5]])"),
                          manager, false))
      << reader.error_text();
  // The cast gives null both when nothing was found and when the transformation is of another
  // class, so the single check below covers both.
  const auto* t = dynamic_cast<const transformation_grid*>(manager.find_transformation("NTF", "RGF93"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->variant, grid_variant::ntv2);
  EXPECT_DOUBLE_EQ(t->accuracy, 1.5);
}

// Grid transformations that are read but not moved through (their files are not installed):
// what the reader hands the transformation, and the refusals.
TEST(WktReaderTransform, GridDefinitionsAndRefusals)
{
  // Only a name, with no DATUM or ellipsoid. That is enough for a definition that is read but not
  // used to move points.
  const std::string nad27 = R"(GEOGCS["NAD27"])";
  const std::string nad83 = R"(GEOGCS["NAD83"])";
  // The manager and reader come from the caller because the checks after the read need them: one
  // for what was added, the other for the messages.
  const auto read = [&](const std::string& method, coordinate_manager& manager, wkt_reader& reader) {
    return reader.read(transform_text(nad27, nad83, method), manager, false);
  };
  const struct
  {
    std::string method;
    bool ok;
    // Compared only for accepted rows; the 0 in refused rows is a filler. The NTv2 kind is reached
    // by its name in either letter case, or by EPSG code 9615 under the name "x".
    int32_t variant;
    // The complete text, trailing blanks included. Messages from nested steps are appended without
    // a separator, which is why "created." and "Construction" touch in the last row.
    std::string errors;
  } cases[] = {
      {R"(PARAM_MT["NADCON",PARAMETER["latitude_difference_file","FLHPGN.LAS"],)"
       R"(PARAMETER["longitude_difference_file","FLHPGN.LOS"]])",
       true, grid_variant::nadcon_hpgn, ""},
      {R"(PARAM_MT["nadcon",PARAMETER["latitude_difference_file","conus.las"],)"
       R"(PARAMETER["longitude_difference_file","conus.los"]])",
       true, grid_variant::nadcon, ""},
      {R"(PARAM_MT["nadcon",PARAMETER["latitude_difference_file","conus.las"]])", false, 0,
       "Empty or no files specified in NADCON shift. "},
      {R"(PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file","x.gsb"]])", true, grid_variant::ntv2, ""},
      {R"(PARAM_MT["x",PARAMETER["latitude_and_longitude_difference_file","x.gsb"],AUTHORITY["EPSG","9615"]])", true,
       grid_variant::ntv2, ""},
      {R"(PARAM_MT["ntv2",PARAMETER["x","y"]])", false, 0, "Empty or no file specified in NTv2 shift. "},
      {R"(PARAM_MT["unknown_method",PARAMETER["dx",1]])", false, 0, "Transformation not supported."},
      {R"(PARAM_MT["position_vector"])", false, 0, "Transformation not of param_mt type."},
      // A PARAM_MT without its method name.
      {R"(PARAM_MT[PARAMETER["dx",1]])", false, 0, "Transformation not of param_mt type."},
      {R"(PARAM_MT["time_specific_position_vector",PARAMETER["dx",1]])", false, 0,
       "Time specific transformations not yet implemented. "},
      // A grid between two projections with only one of them.
      {R"(CONCAT_MT[PARAM_MT["Transverse_Mercator",PARAMETER["semi_major",6378137],)"
       R"(PARAMETER["semi_minor",6356752.314],PARAMETER["central_meridian",-2],PARAMETER["scale_factor",0.9996]],)"
       R"(PARAM_MT["Horizontal_Offset_Model",PARAMETER["easting_difference_file","OSTN15E.BIN"],)"
       R"(PARAMETER["northing_difference_file","OSTN15N.BIN"]]])",
       false, 0, "Construction of grid transformation failed. "},
      {R"(CONCAT_MT[PARAM_MT["grid_shift",PARAMETER["coordinates","cartesian"],)"
       R"(PARAMETER["latitude_and_longitude_difference_file","x.gsb"]]])",
       false, 0, "Grid shift was present, but could not be created.Construction of grid transformation failed. "},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.method);
    // A refused row checks that the manager holds nothing at all, which only means something if it
    // started empty.
    coordinate_manager manager;
    wkt_reader reader;
    EXPECT_EQ(read(c.method, manager, reader), c.ok);
    // Accepted rows expect an empty text, so a mere warning would fail them too.
    EXPECT_EQ(reader.error_text(), c.errors);
    if (!c.ok)
    {
      // A failed TRANSFORM adds nothing.
      EXPECT_EQ(manager.datum_count(), 0);
      EXPECT_EQ(manager.transformation_count(), 0);
      // The lookups below would find nothing for a refused row, and their ASSERT would end the
      // whole test and not just this row.
      continue;
    }
    // Datums named only are added with their names.
    ASSERT_NE(manager.find_geodetic_datum("NAD27"), nullptr);
    ASSERT_NE(manager.find_geodetic_datum("NAD83"), nullptr);
    const auto* t = dynamic_cast<const transformation_grid*>(manager.find_transformation("NAD27", "NAD83"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->variant, c.variant);
  }
}

// A CONCAT_MT between two transverse Mercator projections around the British grids gives the
// OSTN15 kind, its files and both projections.
TEST(WktReaderTransform, ConcatenatedGridBetweenProjections)
{
  // Used on both sides of the offset model, so source and target projection are the same here and
  // the test shows only that both are present, not which is which.
  const std::string tm = R"(PARAM_MT["Transverse_Mercator",PARAMETER["semi_major",6378137],)"
                         R"(PARAMETER["semi_minor",6356752.314140356],PARAMETER["latitude_of_origin",49],)"
                         R"(PARAMETER["central_meridian",-2],PARAMETER["scale_factor",0.9996012717],)"
                         R"(PARAMETER["false_easting",400000],PARAMETER["false_northing",-100000]])";
  // The order inside CONCAT_MT is projection, grid, projection. With only one projection the text
  // is refused, as a row in GridDefinitionsAndRefusals shows.
  const std::string text =
      R"(CONCAT_MT[)" + tm +
      R"(,PARAM_MT["Horizontal_Offset_Model",PARAMETER["easting_difference_file","OSTN15E.BIN"],)"
      R"(PARAMETER["northing_difference_file","OSTN15N.BIN"],PARAMETER["coordinates","topocentric"],)"
      R"(PARAMETER["file_format","eednnd"],PARAMETER["transformation_accuracy",0.1],)"
      R"(AUTHORITY["EPSG","7953"]],)" +
      tm + R"(,UNIT["metre",1]])";
  wkt_reader reader;
  std::unique_ptr<transformation> out;
  // The parsed root wraps the text, so its first child is the CONCAT_MT itself. The root is a
  // temporary that lives until the call has returned, which is long enough for the reader.
  ASSERT_TRUE(reader.read_grid_transformation(wkt_object(text).children.front(), out)) << reader.error_text();
  const auto* t = dynamic_cast<const transformation_grid*>(out.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->variant, grid_variant::ostn15);
  ASSERT_NE(t->shift(), nullptr);
  // The easting file becomes the first file and the northing file the second; exchanging them
  // would apply each shift to the wrong axis.
  EXPECT_EQ(t->shift()->first_file(), "OSTN15E.BIN");
  EXPECT_EQ(t->shift()->second_file, "OSTN15N.BIN");
  // Goes with "topocentric" in the text. The correction grid in the vertical tests says
  // "geographic" and gets 0x0212.
  EXPECT_EQ(t->shift()->kind, 0x1014);
  EXPECT_EQ(t->shift()->dimension, 0x0F);
  EXPECT_NE(t->source_projection(), nullptr);
  EXPECT_NE(t->target_projection(), nullptr);
  EXPECT_DOUBLE_EQ(t->accuracy, 0.1);
  // The code is quoted in the text but stored as a number.
  EXPECT_EQ(t->authority.code, 7953);
}

// Helmert readers: conventions, units, variants, epochs and the warnings they leave.
TEST(WktReaderTransform, HelmertParameterSets)
{
  // One reader and one out pointer serve every read in this test, so whatever a read leaves in
  // them is still there for the next.
  wkt_reader reader;
  std::unique_ptr<transformation> out;
  // The return type is a plain auto, so the child is copied. Returning a reference would leave it
  // pointing into a root that is destroyed when the lambda ends.
  const auto node = [](const std::string& text) { return wkt_object(text).children.front(); };

  // The method is named "x", so the convention can only come from the last argument.
  ASSERT_TRUE(reader.read_helmert(node(R"(PARAM_MT["x",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]])"),
                                  out, "position_vector"));
  // Points into the object that out owns, so it has to be fetched again after the next read
  // replaces that object.
  auto* m = dynamic_cast<transformation_matrix*>(out.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rotation_conv(), rotation_convention::position_vector);
  EXPECT_EQ(m->translation.x, -87);
  // Parameters that the text leaves out count as zero: three translations alone make a complete
  // set.
  EXPECT_EQ(m->rotation.x, 0.0);
  EXPECT_EQ(m->scale_difference, 0.0);

  ASSERT_TRUE(reader.read_helmert(node(R"(PARAM_MT["x",PARAMETER["ex",1.5,UNIT["degree",0.0174532925199433]],)"
                                       R"(PARAMETER["matrix","helmert_ra"]])"),
                                  out, "coordinate_frame"));
  m = dynamic_cast<transformation_matrix*>(out.get());
  ASSERT_NE(m, nullptr);
  // The text has 0.0174532925199433, about 5e-18 away from this number. That is within the four
  // units in the last place that EXPECT_DOUBLE_EQ allows; an exact comparison could fail.
  EXPECT_DOUBLE_EQ(m->angle_unit().factor, 0.017453292519943295);
  EXPECT_EQ(m->matrix_variant(), 1);
  EXPECT_EQ(m->rotation_conv(), rotation_convention::coordinate_frame);
  EXPECT_EQ(reader.error_text(), "");

  // Epoch types: a missing transformation epoch takes the METADATA epoch.
  const struct
  {
    // The rows differ in which epochs they state. With t_0 alone the second epoch comes from the
    // context; t_0 of 0 switches epochs off even though the context has one; t_trans makes the set
    // time-dependent if a rate is given and time-specific if none is.
    std::string epochs;
    double context_epoch;
    uint32_t type;
    double transformation_epoch;
  } epochs[] = {
      {R"(PARAMETER["t_0",2010.0])", 2020.5, epoch_type::dependent, 2020.5},
      {R"(PARAMETER["t_0",0])", 2020.5, epoch_type::none, 0.0},
      {R"(PARAMETER["t_0",2010.0],PARAMETER["t_trans",2015],PARAMETER["rate_dx",1])", 0, epoch_type::dependent_stated,
       2015.0},
      {R"(PARAMETER["t_0",2010.0],PARAMETER["t_trans",2015])", 0, epoch_type::specific, 2015.0},
  };
  for (const auto& e : epochs)
  {
    SCOPED_TRACE(e.epochs);
    // Set before the read, which takes its fallback epoch from here. Setting it in every row also
    // clears the 2020.5 of the first two rows, so that the last two depend on their own t_trans.
    reader.context().epoch = e.context_epoch;
    ASSERT_TRUE(reader.read_time_dependent_helmert(
        node(R"(PARAM_MT["x",PARAMETER["dx",1],PARAMETER["matrix","helmert_ra"],)" + e.epochs + "]"), out,
        "position_vector"));
    const auto* td = dynamic_cast<const transformation_matrix_epoch*>(out.get());
    ASSERT_NE(td, nullptr);
    EXPECT_EQ(td->type, e.type);
    // A time-specific set holds at its reference epoch.
    EXPECT_DOUBLE_EQ(td->transformation_epoch, e.type == epoch_type::specific ? 2010.0 : e.transformation_epoch);
    EXPECT_EQ(td->matrix_variant(), 1);
  }
  // The variant record reaches the rate reader too, which warns about it.
  EXPECT_NE(reader.error_text().find("Warning: unidentified parameter in matrix rates list. "), std::string::npos);
  // The two parameter lists are read separately and each reader complains about records meant for
  // the other. The reads above still returned true, so a non-empty error text does not by itself
  // mean failure.
  EXPECT_NE(reader.error_text().find("Warning: unidentified parameter in matrix value list. "), std::string::npos);
}

// Polynomial coefficients, their placement by "dim" whatever the order, the Irish kind, and
// the points of the Irish polynomial against the published values of its python reference.
TEST(WktReaderTransform, PolynomialCoefficientsAndIrishGrid)
{
  // Dimension 3 needs 3 x 3 = 9 slots, with the term in u to the i and v to the j at index 3 * i +
  // j. So "au1v2" goes to 1 * 3 + 2 = 5.
  std::vector<double> coefficients(9, 0.0);
  wkt_reader::set_poly_coefficient("au1v2", 3, coefficients, 7.0);
  // The power 3 is outside 0 to 2 for this dimension. It would land on index 9, past the end, and
  // has to be ignored.
  wkt_reader::set_poly_coefficient("au3v0", 3, coefficients, 8.0);
  // The short form without u and v is the constant term, slot 0.
  wkt_reader::set_poly_coefficient("a0", 3, coefficients, 1.0);
  // A name with no number, and below it one with a letter where a digit belongs, must leave the
  // vector untouched; the 9.0 would show up in the comparison.
  wkt_reader::set_poly_coefficient("a", 3, coefficients, 9.0);
  wkt_reader::set_poly_coefficient("auxv1", 3, coefficients, 9.0);
  EXPECT_EQ(coefficients, (std::vector<double>{1, 0, 0, 0, 0, 7, 0, 0, 0}));

  // The OSi/OSNI polynomial written with its coefficients before "dim".
  const double a[] = {0.763, 0.123, 0.183, -0.374,  -4.487, -0.515, 0.414,   13.11,
                      0.215, -0.57, 5.703, 113.743, -0.265, 2.852,  -61.678, -265.898};
  const double b[] = {-2.81, -4.68, 0.17,    2.163,    -0.341, -0.119,  3.913,   18.867,
                      1.196, 4.877, -27.795, -284.294, -0.887, -46.666, -95.377, -853.95};
  std::string text = R"(PARAM_MT["polynomial_transformation",)";
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      // For i = 2 and j = 1 the suffix is "u2v1" and the values are a[9] = -0.57 and b[9] = 4.877,
      // the same row-by-row layout that the reader has to rebuild.
      const std::string suffix = "u" + std::to_string(i) + "v" + std::to_string(j);
      // std::to_string writes six decimals. The coefficients have at most three, so they survive
      // the trip and the vectors can be compared exactly; a finer coefficient would be rounded
      // here and fail below.
      text += R"(PARAMETER["A)" + suffix + R"(",)" + std::to_string(a[4 * i + j]) + "],";
      text += R"(PARAMETER["B)" + suffix + R"(",)" + std::to_string(b[4 * i + j]) + "],";
    }
  // "dim" comes after all 32 coefficients, so a reader that placed each one as it met it would not
  // yet know the row length. The "dx" belongs to the accompanying matrix transformation and not to
  // the polynomial.
  text += R"(PARAMETER["dim",4],PARAMETER["x_offset",-7.7],PARAMETER["y_offset",53.5],)"
          R"(PARAMETER["src_factor",0.1],PARAMETER["tgt_factor",3600],PARAMETER["dx",482.53],)"
          R"(AREA["ireland",BBOX[-10.55,-5.33,51.38,55.42]]])";
  wkt_reader reader;
  std::unique_ptr<transformation> out;
  ASSERT_TRUE(reader.read_polynomial(wkt_object(text).children.front(), out)) << reader.error_text();
  const auto* p = dynamic_cast<const transformation_polynomial*>(out.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->variant, polynomial_family::osi_osni);
  // One less than "dim": four coefficients per variable are the powers 0 to 3.
  EXPECT_EQ(p->degree, 3);
  EXPECT_EQ(p->coefficients_a, std::vector<double>(std::begin(a), std::end(a)));
  EXPECT_EQ(p->coefficients_b, std::vector<double>(std::begin(b), std::end(b)));
  EXPECT_DOUBLE_EQ(p->input_scale, 0.1);
  EXPECT_DOUBLE_EQ(p->output_scale, 3600.0);
  // Created because the same PARAM_MT also holds a translation.
  ASSERT_NE(p->accompanying, nullptr);
  // Each reader warns about the other's records, without failing.
  EXPECT_NE(reader.error_text().find("Warning: unidentified parameter in matrix value list. "), std::string::npos);
  EXPECT_NE(reader.error_text().find("Warning: unidentified parameter in poly list. "), std::string::npos);
}

// The Norway offshore option, the null transformation and the Molodensky flags.
TEST(WktReaderTransform, OtherMethods)
{
  // No TRANSFORM surrounds the methods in this test, so the two datums are passed to the reader
  // directly.
  const geodetic_datum source(datum_ellipsoid("International 1924", ellipsoid(6378388, 297)),
                              datum_meridian::greenwich());
  const geodetic_datum target;
  const struct
  {
    const char* text;
    int32_t kind;
    // Shows the defaults too: without "option" the Norway method takes variant 2. Abridged
    // Molodensky is reached by name or, under the name "x", by EPSG code 9604.
    int32_t variant;
  } cases[] = {
      {R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["option",1]])", transformation_kind::norway_offshore, 1},
      {R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["transformation_accuracy",1]])",
       transformation_kind::norway_offshore, 2},
      {R"(PARAM_MT["null"])", transformation_kind::null, 0},
      {R"(PARAM_MT["iterative_molodensky",PARAMETER["dx",-87]])", transformation_kind::geographic,
       geographic_variant::abridged_averaged},
      {R"(PARAM_MT["abridged",PARAMETER["dx",-87]])", transformation_kind::geographic, geographic_variant::abridged},
      {R"(PARAM_MT["x",PARAMETER["dx",-87],AUTHORITY["EPSG","9604"]])", transformation_kind::geographic,
       geographic_variant::abridged},
      {R"(PARAM_MT["standard_molodensky",PARAMETER["dx",-87]])", transformation_kind::geographic,
       geographic_variant::molodensky},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    wkt_reader reader;
    std::unique_ptr<transformation> out;
    ASSERT_TRUE(reader.read_transformation(wkt_object(c.text).children.front(), out, source, target))
        << reader.error_text();
    // Both values are read through the base class, so no cast to the particular transformation is
    // needed.
    EXPECT_EQ(out->transformation_kind, c.kind);
    EXPECT_EQ(out->transformation_variant(), c.variant);
  }
}

// A DATUM holding TOWGS84 or a grid CONCAT_MT; the 6-value TOWGS84 refused.
TEST(WktReaderTransform, DatumTransformations)
{
  wkt_reader reader;
  coordinate_manager manager;
  // TOWGS84 with six numbers is neither a plain translation nor a full set of seven parameters,
  // and its failure takes the enclosing GEOGCS down with it.
  EXPECT_FALSE(reader.read(R"(GEOGCS["x",DATUM["d",TOWGS84[0,0,0,0,0,0]]])", manager, false));
  // Each level adds its message after the inner one, innermost first. The middle message has no
  // trailing blank, hence "CRSCreation".
  EXPECT_EQ(reader.error_text(), "Construction of matrix transformation from towgs84 failed. Could not construct "
                                 "Geographic CRSCreation of Geographic Survey CRS failed. ");
  // The grid_shift names no file, so there is nothing to build the shift from.
  EXPECT_FALSE(reader.read(R"(GEOGCS["x",DATUM["d",CONCAT_MT[PARAM_MT["grid_shift"]]]])", manager, false));
  EXPECT_EQ(reader.error_text(), "Grid shift was present, but could not be created.Construction of grid transformation "
                                 "failed. Could not construct Geographic "
                                 "CRSCreation of Geographic Survey CRS failed. ");
}
// The time-dependent set read with its rates in their own unit (millimetres a year among metre
// values) and evaluated at its transformation epoch: the values the class is handed.
TEST(WktReaderTransform, TimeDependentHelmertValuesAtItsEpoch)
{
  wkt_reader reader;
  std::unique_ptr<transformation> out;
  ASSERT_TRUE(
      reader.read_time_dependent_helmert(wkt_object(time_dependent_text).children.front(), out, "position_vector"));
  const auto* td = dynamic_cast<const transformation_matrix_epoch*>(out.get());
  ASSERT_NE(td, nullptr);
  // "Stated" because t_trans is in the text; with only t_0 and a context epoch the type would be
  // dependent.
  EXPECT_EQ(td->type, epoch_type::dependent_stated);
  EXPECT_DOUBLE_EQ(td->effective_epoch, 2020.5);
  // The value is moved along its rate over 2020.5 - 2010.0 = 10.5 years: 0.0521 + 0.00105 =
  // 0.05315 m.
  EXPECT_NEAR(td->translation.x, 0.0521 + 0.0001 * 10.5, 1e-12);
  EXPECT_NEAR(td->scale_difference, 0.00134 + 0.00011 * 10.5, 1e-12);
  // The text says 0.1 in millimetres; stored in metres that is 0.0001. The tight tolerance catches
  // a rate left unconverted.
  EXPECT_NEAR(td->translation_rates.x, 0.0001, 1e-15);
  // Rotation rates keep their own unit and are not touched by the millimetre stated for the
  // translations: 0.00539 + 0.005145 = 0.010535.
  EXPECT_NEAR(td->rotation.y, 0.00539 + 0.00049 * 10.5, 1e-12);
  EXPECT_EQ(td->rotation_conv(), rotation_convention::position_vector);
  EXPECT_EQ(td->matrix_variant(), 1);
}

// The definition a TRANSFORM gives: its name, authority and datums; TRANSFORMs that cannot be one.
TEST(WktReaderTransform, TransformDefinitions)
{
  wkt_reader reader;
  coordinate_manager manager;
  ASSERT_TRUE(
      reader.read(R"(TRANSFORM["ED50 to WGS 84 - 1",GEOGCS["ED50"],GEOGCS["WGS 84"],)"
                  R"(PARAM_MT["geocentric_translation",PARAMETER["dx",-87],PARAMETER["transformation_accuracy",5]],)"
                  R"(AUTHORITY["EPSG","1133"]])",
                  manager, false))
      << reader.error_text();
  // An ASSERT, because the definition at index 0 is used right below.
  ASSERT_EQ(manager.transformation_count(), 1);
  const transformation_definition* d = manager.transformation_at(0);
  EXPECT_EQ(d->name, "ED50 to WGS 84 - 1");
  // The AUTHORITY that follows the PARAM_MT belongs to the definition, while
  // transformation_accuracy inside the PARAM_MT ends up on the transformation it owns.
  EXPECT_EQ(d->authority.code, 1133);
  EXPECT_EQ(d->source_datum.name, "ED50");
  EXPECT_EQ(d->target_datum.name, "WGS 84");
  ASSERT_NE(d->get_transformation(), nullptr);
  EXPECT_DOUBLE_EQ(d->get_transformation()->accuracy, 5.0);
  // Reading a lone TRANSFORM also makes its source datum the manager's survey datum.
  EXPECT_EQ(manager.survey_datum_name(), "ED50");

  // No datums, one datum, and two datums with a good method followed by a bad one. The last shows
  // that one unreadable method refuses the whole TRANSFORM.
  const struct
  {
    const char* text;
    const char* errors;
  } refusals[] = {
      {R"(TRANSFORM["x"])", "Not of type transform."},
      {R"(TRANSFORM["x",GEOGCS["ED50"],PARAM_MT["geocentric_translation",PARAMETER["dx",-87]]])",
       "Transformation definition does not have both from and to datum (geog_cs). "},
      {R"(TRANSFORM["x",GEOGCS["a"],GEOGCS["b"],PARAM_MT["geocentric_translation",PARAMETER["dx",-87]],)"
       R"(PARAM_MT["nadcon",PARAMETER["x",1]]])",
       "Empty or no files specified in NADCON shift. "},
  };
  for (const auto& r : refusals)
  {
    SCOPED_TRACE(r.text);
    coordinate_manager empty;
    EXPECT_FALSE(reader.read(r.text, empty, false));
    // The reader is shared by all rows, so an exact match also proves that read starts with a
    // clean text and does not add to the previous row's errors.
    EXPECT_EQ(reader.error_text(), r.errors);
    EXPECT_EQ(empty.transformation_count(), 0);
    EXPECT_EQ(empty.datum_count(), 0);
  }
}
