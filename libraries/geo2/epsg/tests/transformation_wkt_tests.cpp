// Transformation WKT on the converted dataset: Helmert values in every stored unit mix
// against tools/helmert_reference.py (proj.db's rows converted with proj.db's factors),
// points through the read-back text against cct (tools/transformation_reference.sh),
// forward and reversed; grid, offset, Molodensky-Badekas, geocentric, time-dependent,
// template, null and height transformations; failures.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_reader.h"

#include <cmath>
#include <map>
#include <string>

using namespace Rux::geo2;
using code_t = epsg_dataset::code_t;

namespace
{

// Degrees to radians, for the cosine of the latitude in the point tolerances.
constexpr double deg = 0.017453292519943295;

// Gives each test the dataset from converted_dataset(), which the fixture uses but doesn't own or
// delete.
class TransformationWkt : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dataset = epsg_test::converted_dataset();
    // A skip in SetUp keeps the test body from running, so the tests can use the pointer without
    // checking it.
    if (!dataset)
      GTEST_SKIP() << "no converted dataset";
    // The dataset object may have been used before with another setting, and several checks
    // compare system names literally, so the style is set anew for each test.
    dataset->set_name_style(0);
  }
  epsg_dataset* dataset = nullptr;
};

// Returns the top node of the text, without the outer object that parsing puts around it. Empty
// text gives an empty node, so a failed transformation shows up as a mismatch and not as an access
// to a missing child.
wkt::wkt_object tree_of(const std::string& text)
{
  wkt::wkt_object root(text);
  return root.children.empty() ? wkt::wkt_object() : root.children.front();
}

// The PARAMETER values of the text's PARAM_MT (or of its root for GEOGTRAN) by name.
std::map<std::string, std::string> parameter_values(const std::string& text)
{
  const wkt::wkt_object root = tree_of(text);
  const wkt::wkt_object* block = root.child("PARAM_MT");
  std::map<std::string, std::string> out;
  // The block pointer points into root, so root must stay a named variable while the loop runs.
  // GEOGTRAN text has no PARAM_MT and keeps its parameters directly under the root.
  for (const auto& child : (block ? *block : root).children)
  {
    if (child.keyword == "PARAMETER")
      out[child.name()] = child.value(1);
  }
  return out;
}

// Joins the keywords of the direct children in order, each followed by a space. The expected
// strings therefore end in a space too, and one comparison checks both which children there are
// and their order.
std::string child_keywords(const wkt::wkt_object& node)
{
  std::string out;
  for (const auto& child : node.children)
    out += child.keyword + " ";
  return out;
}

// The point carried from the text's first system to its second by the library's
// coordinate transform over the read-back manager; geographic degrees and metres.
vertex3d carried(const std::string& text, const vertex3d& point)
{
  coordinate_manager manager;
  wkt::wkt_reader reader;
  EXPECT_TRUE(reader.read(text, manager, true)) << reader.error_text() << "\n" << text;
  const wkt::wkt_object root = tree_of(text);
  // The order of the GEOGCS nodes gives the direction: the first is the source, the second the
  // target. In reversed text the systems are swapped, so the same code serves both directions.
  std::vector<std::string> names;
  for (const auto& child : root.children)
  {
    if (child.keyword == "GEOGCS")
      names.push_back(child.name());
  }
  // Text without exactly two geographic systems can't be carried; the default point that is
  // returned is for the caller's comparison to reject.
  if (names.size() != 2)
    return {};
  coordinate_transform t;
  t.use_manager(manager);
  EXPECT_TRUE(t.set_up(names[0], 0x0212, names[1], 0x0212)) << text;
  // The status is read after apply, because it tells whether this point was transformed and not
  // only whether the set-up worked.
  const vertex3d r = t.apply(point);
  EXPECT_TRUE(t.succeeded()) << text;
  return r;
}

} // namespace

// tools/helmert_reference.py 1112 1308 9383 9688: micro-radians; radians; milli-arc-
// seconds; millimetres, milli-arc-seconds and parts per billion.
TEST_F(TransformationWkt, HelmertValuesInEveryUnitMixAgreeWithProjDb)
{
  const struct
  {
    code_t code;
    const char* method;
    // Values are in the order of the keys below: metres for the shifts, arc-seconds for the
    // rotations, parts per million for the scale.
    double values[7];
  } cases[] = {
      {1112,
       "position_vector",
       {593.16, 26.15, 478.54, -1.304398008226014, -0.10329741496854597, -1.1445015304232649, 4.0775}},
      {1308,
       "coordinate_frame",
       {-0.9738, 1.9453, 0.5486, -0.02755079017042469, -0.010049221360358546, -0.01135900288002761, 0.0}},
      {9383, "position_vector", {0.0, 0.0, 0.0, -0.008393, 0.000749, -0.010276, 0.0}},
      {9688, "coordinate_frame", {0.06155, -0.01087, -0.04019, -0.0394924, -0.0327221, -0.0328979, -0.009994}},
  };
  const char* const keys[] = {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"};
  for (const auto& c : cases)
  {
    // A negative code asks for the operation in reverse. The method name stays and the seven
    // values change sign: for 1112, dx goes from 593.16 to -593.16.
    for (const int sign : {1, -1})
    {
      std::string errors;
      const std::string text = dataset->transformation_wkt(sign * c.code, epsg_dataset::transform_form, errors);
      EXPECT_EQ(errors, "") << c.code;
      const wkt::wkt_object root = tree_of(text);
      EXPECT_EQ(root.keyword, "TRANSFORM");
      EXPECT_EQ(child_keywords(root), "GEOGCS GEOGCS PARAM_MT AUTHORITY ") << text;
      // The authority code is positive in both directions, so the reversal shows in the order of
      // the systems and in the signs, not in the code.
      EXPECT_EQ(root.children.back().value(1), std::to_string(c.code));
      // Reversed: the target system first.
      const code_t first = dataset->select_code(
          "coord_op_code", c.code, sign > 0 ? "source_crs_code" : "target_crs_code", "epsg_coordoperation", "");
      // The last child of a GEOGCS is its AUTHORITY, whose second value is the system code.
      EXPECT_EQ(root.children[0].children.back().value(1), std::to_string(first)) << c.code;
      EXPECT_EQ(root.child("PARAM_MT")->name(), c.method);
      const auto values = parameter_values(text);
      for (int i = 0; i < 7; ++i)
      {
        ASSERT_TRUE(values.count(keys[i])) << c.code << " " << keys[i];
        const double expected = sign * c.values[i];
        // The allowance is relative, because shifts in the hundreds and rotations below a
        // thousandth share this check. The added 1e-15 keeps it above zero where the expected
        // value is 0.
        EXPECT_NEAR(std::stod(values.at(keys[i])), expected, 1e-9 * std::abs(expected) + 1e-15)
            << c.code << " " << keys[i] << " sign " << sign;
      }
    }
  }
}

// tools/transformation_reference.sh: cct through projinfo's pipeline of each operation,
// forward and inverse, to 1 mm. The reverse is the negated-parameter Helmert, which
// differs from the exact inverse in second-order terms: below a millimetre for these
// Helmerts, a few millimetres for the Molodensky-Badekas, so reversed points are held
// to 1 cm.
TEST_F(TransformationWkt, PointsThroughTheReadBackTextAgreeWithCct)
{
  // Each row starts both directions from the same point; the inverse columns are not the way back
  // from the forward result. Row 1447 shows it plainly: latitude 18.2 goes to 18.195 forward and
  // to 18.205 in reverse.
  const struct
  {
    code_t code;
    double lon, lat;
    double forward_lon, forward_lat;
    double inverse_lon, inverse_lat;
  } cases[] = {
      {1112, 5.4, 52.1, 5.3997111056, 52.0990101343, 5.4002889360, 52.1009899979},
      {1308, -100, 40, -100.0000086320, 40.0000068351, -99.9999913681, 39.9999931649},
      {9383, 45, 24, 44.9999978096, 23.9999981955, 45.0000021904, 24.0000018045},
      {9688, 135, -25, 135.0000081674, -24.9999862792, 134.9999918326, -25.0000137208},
      {1568, 174.8, -41.3, 174.8001904911, -41.2982760732, 174.7998095534, -41.3017238633},
      {1447, -63.05, 18.2, -63.0487777778, 18.1950000000, -63.0512222222, 18.2050000000},
      {1066, 5.4, 52.1, 5.3995626121, 52.0990182325, 5.4004374489, 52.1009818891},
  };
  for (const auto& c : cases)
  {
    for (const int sign : {1, -1})
    {
      std::string errors;
      const std::string text = dataset->transformation_wkt(sign * c.code, epsg_dataset::transform_form, errors);
      const vertex3d r = carried(text, {c.lon, c.lat, 0.0});
      const double lon = sign > 0 ? c.forward_lon : c.inverse_lon;
      const double lat = sign > 0 ? c.forward_lat : c.inverse_lat;
      // 1 mm (1 cm reversed) in degrees.
      const double tolerance = (sign > 0 ? 1e-3 : 1e-2) / 111320.0;
      // One millimetre is about 9e-9 degrees of latitude, taking 111320 m to the degree.
      EXPECT_NEAR(r.y, lat, tolerance) << c.code << " sign " << sign << "\n" << text;
      // A degree of longitude shrinks with the cosine of the latitude, so the same distance is
      // more degrees. At 52.1 the cosine is about 0.614, and 1 mm becomes about 1.5e-8 degrees.
      EXPECT_NEAR(r.x, lon, tolerance / std::cos(c.lat * deg)) << c.code << " sign " << sign;
    }
  }
}

TEST_F(TransformationWkt, GridEvaluationPointRotationPairAndForms)
{
  std::string errors;
  // NTv2: the file right after the method name; in GEOGTRAN form a name with value 0.
  const wkt::wkt_object ntv2 = tree_of(dataset->transformation_wkt(1568, epsg_dataset::transform_form, errors));
  const wkt::wkt_object* block = ntv2.child("PARAM_MT");
  // Asserted, since the next lines go through the pointer.
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->name(), "NTv2");
  EXPECT_EQ(block->children.at(0).name(), "latitude_and_longitude_difference_file");
  EXPECT_EQ(block->children.at(0).value(1), "nzgd2kgrid0005.gsb");
  const wkt::wkt_object geogtran = tree_of(dataset->transformation_wkt(1568, epsg_dataset::geogtran_form, errors));
  EXPECT_EQ(geogtran.keyword, "GEOGTRAN");
  // This form has no PARAM_MT block: the method is a node of its own and the parameters follow it
  // directly.
  EXPECT_EQ(child_keywords(geogtran), "GEOGCS GEOGCS METHOD PARAMETER AUTHORITY ");
  EXPECT_EQ(geogtran.child("PARAMETER")->name(), "nzgd2kgrid0005.gsb");
  EXPECT_EQ(errors, "");

  // Molodensky-Badekas reversed: the evaluation point keeps its sign.
  const auto mb = parameter_values(dataset->transformation_wkt(-1066, epsg_dataset::transform_form, errors));
  // The evaluation point is a position and not a shift, so negating it would move the centre of
  // rotation to the other side of the earth. The shift dx next to it does change sign.
  EXPECT_EQ(mb.at("cx"), "3903453.148");
  EXPECT_EQ(mb.at("dx"), "-593.032");

  // The system argument stands for its longitude-rotation partner: NTF for NTF (Paris).
  const wkt::wkt_object paris = tree_of(dataset->transformation_wkt(1193, epsg_dataset::transform_form, errors, 4275));
  EXPECT_EQ(paris.children.at(0).name(), "NTF (Paris)");
  EXPECT_EQ(errors, "");

  // Code 0, an unknown code and a conversion.
  for (const code_t code : {code_t(0), code_t(99999999), code_t(16031)})
  {
    // A new string for each code, so that the message can only come from this call.
    std::string failure;
    EXPECT_EQ(dataset->transformation_wkt(code, epsg_dataset::transform_form, failure), "");
    EXPECT_EQ(failure, "No transform found. ");
  }

  std::string description, accuracy, area, wkt_text;
  code_t method = 0;
  // The description, accuracy and area are those of operation 1112 whatever the sign; only the WKT
  // follows the reversed direction, as the comparison further down shows.
  EXPECT_TRUE(dataset->transformation_info(-1112, description, accuracy, area, wkt_text, errors, method));
  EXPECT_EQ(description, "EPSG Code 1112 : Amersfoort to WGS 84 (1) : NCG-Nld 93");
  EXPECT_EQ(accuracy, "1");
  EXPECT_EQ(area, "Netherlands - onshore");
  EXPECT_EQ(method, 9606);
  std::string again;
  EXPECT_EQ(wkt_text, dataset->transformation_wkt(-1112, epsg_dataset::transform_form, again));
  // The marker shows that a failed call leaves the description untouched; 16031 is a conversion
  // and not a transformation.
  description = "unchanged";
  EXPECT_FALSE(dataset->transformation_info(16031, description, accuracy, area, wkt_text, errors, method));
  EXPECT_EQ(description, "unchanged");
}

// tools/helmert_reference.py 6936 6935 5900.
TEST_F(TransformationWkt, GeocentricAndTimeDependent)
{
  std::string errors;
  const std::string pv = dataset->geocentric_transformation_wkt(6936, epsg_dataset::transform_form, errors);
  // The sign is ignored for this geocentric operation: -6936 gives the same text as 6936, neither
  // swapped nor negated.
  EXPECT_EQ(dataset->transformation_wkt(-6936, epsg_dataset::transform_form, errors), pv);
  EXPECT_EQ(tree_of(pv).child("PARAM_MT")->name(), "position_vector");
  EXPECT_EQ(parameter_values(pv).at("ez"), "-0.01677");

  const std::string mb = dataset->transformation_wkt(6935, epsg_dataset::transform_form, errors);
  EXPECT_EQ(tree_of(mb).child("PARAM_MT")->name(), "molodensky_badekas_position_vector");
  EXPECT_EQ(parameter_values(mb).at("cz"), "3471111.632");
  EXPECT_EQ(errors, "");
  // Only reading is tried here; no point is carried through these two texts.
  for (const std::string& text : {pv, mb})
  {
    coordinate_manager manager;
    wkt::wkt_reader reader;
    EXPECT_TRUE(reader.read(text, manager, false)) << reader.error_text() << "\n" << text;
  }

  // 5900 stores millimetres and milli-arc-seconds per year, reference epoch 1989.
  const struct
  {
    // Each rotation is its rate times the years since 1989. At 2000 that is 11 years, so ey is
    // 0.000518 * 11 = 0.005698 arc-seconds, and at the reference epoch the rotations are 0. The
    // shift dx is the same at both epochs.
    double epoch;
    double dx, ex, ey, ez;
  } epochs[] = {{1989.0, 0.056, 0.0, 0.0, 0.0}, {2000.0, 0.056, 5.4e-05 * 11, 0.000518 * 11, -0.000781 * 11}};
  for (const auto& e : epochs)
  {
    const std::string text = dataset->time_dependent_helmert_wkt(5900, epsg_dataset::transform_form, e.epoch, errors);
    EXPECT_EQ(tree_of(text).child("PARAM_MT")->name(), "Position_Vector");
    const auto values = parameter_values(text);
    EXPECT_NEAR(std::stod(values.at("dx")), e.dx, 1e-12);
    EXPECT_NEAR(std::stod(values.at("ex")), e.ex, 1e-12) << e.epoch;
    EXPECT_NEAR(std::stod(values.at("ey")), e.ey, 1e-12) << e.epoch;
    EXPECT_NEAR(std::stod(values.at("ez")), e.ez, 1e-12) << e.epoch;
    // The rates are already worked into the rotations for the epoch, so they must not appear in
    // the text as well.
    EXPECT_EQ(values.count("rate_ex"), 0u);
  }
  // Epoch 1979.9 is refused with empty text but no message, so a caller has to test the text and
  // not just the errors.
  EXPECT_EQ(dataset->time_dependent_helmert_wkt(5900, epsg_dataset::transform_form, 1979.9, errors), "");
  EXPECT_EQ(errors, "");
}

TEST_F(TransformationWkt, TemplateAndNullTransformationsReadBack)
{
  std::string errors;
  const std::string position_vector =
      dataset->method_template_wkt("my own name", epsg_dataset::geogtran_form, 9606, 4230, 4326, errors);
  const wkt::wkt_object node = tree_of(position_vector);
  EXPECT_EQ(node.keyword, "GEOGTRAN");
  EXPECT_EQ(node.name(), "my own name");
  // Unlike text made from a stored operation, a template ends without an AUTHORITY node, as it has
  // no operation code to give.
  EXPECT_EQ(child_keywords(node), "GEOGCS GEOGCS METHOD PARAMETER PARAMETER PARAMETER PARAMETER PARAMETER PARAMETER "
                                  "PARAMETER ");
  EXPECT_EQ(node.child("METHOD")->name(), "position_vector");

  const std::string transform =
      dataset->method_template_wkt("template", epsg_dataset::transform_form, 9606, 4258, 4326, errors);
  const std::string null_text = dataset->null_transformation_wkt(epsg_dataset::transform_form, 4269, 4326, errors);
  // The name is built from the two system names, with the blanks turned into underscores.
  EXPECT_EQ(tree_of(null_text).name(), "NAD83_TO_WGS_84");
  // Comparing the whole map also proves that there are no rotations or scale: a null
  // transformation is written as three zero shifts and an accuracy.
  EXPECT_EQ(parameter_values(null_text), (std::map<std::string, std::string>{
                                             {"dx", "0"}, {"dy", "0"}, {"dz", "0"}, {"transformation_accuracy", "0"}}));
  EXPECT_EQ(errors, "");
  for (const std::string& text : {transform, null_text})
  {
    // Zero parameters between systems whose ellipsoids differ by a tenth of a millimetre.
    const vertex3d r = carried(text, {5.0, 52.0, 0.0});
    // The tolerance of 1e-6 degrees, about 0.1 m in latitude, leaves room for the slightly
    // different ellipsoids.
    EXPECT_NEAR(r.x, 5.0, 1e-6) << text;
    EXPECT_NEAR(r.y, 52.0, 1e-6);
  }

  // A system paired with itself yields no null transformation, and the grid method 9614 on the
  // next line has no template; both come back as empty text.
  EXPECT_EQ(dataset->null_transformation_wkt(epsg_dataset::transform_form, 4326, 4326, errors), "");
  EXPECT_EQ(dataset->method_template_wkt("x", epsg_dataset::transform_form, 9614, 4230, 4326, errors), "");
  EXPECT_EQ(errors, "No transform found. ");
}

TEST_F(TransformationWkt, HeightTransformations)
{
  // 7001 ETRS89 (3D) to NAP height with a .gtx model, the source turned into ETRS89 2D.
  std::string errors;
  const std::string model = dataset->vertical_transformation_wkt(7001, epsg_dataset::transform_form, true, errors);
  EXPECT_EQ(errors, "");
  const wkt::wkt_object node = tree_of(model);
  // Here the parameter block stands before the systems, whereas geographic transformations put it
  // after them.
  EXPECT_EQ(child_keywords(node), "PARAM_MT GEOGCS VERT_CS AUTHORITY ");
  const wkt::wkt_object* block = node.child("PARAM_MT");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->name(), "Geoid_Height_Model");
  // The children are checked by position, so this also fixes their order: file, format,
  // interpolation, accuracy, authority.
  EXPECT_EQ(block->children.at(0).name(), "geoid_model_file");
  EXPECT_EQ(block->children.at(0).value(1), "naptrans2008.gtx");
  EXPECT_EQ(block->children.at(1).value(1), "GTX");
  EXPECT_EQ(block->children.at(2).value(1), "spline");
  EXPECT_EQ(block->children.at(3).name(), "transformation_accuracy");
  EXPECT_EQ(block->children.at(4).keyword, "AUTHORITY");
  EXPECT_EQ(node.child("GEOGCS")->children.back().value(1), "4258");
  EXPECT_EQ(node.child("VERT_CS")->children.back().value(1), "5709");

  // A geoid model can't be turned round. The negative code still returns the forward text, and the
  // message is the only sign that the request was not met.
  EXPECT_EQ(dataset->vertical_transformation_wkt(-7001, epsg_dataset::transform_form, true, errors), model);
  EXPECT_EQ(errors, "Not Reversible. Original order used. ");

  // 5453: an offset of 15.55 ft, reversed: metres, negated, the target system first.
  errors.clear();
  // The errors were cleared just before, because the last call left its message in the string and
  // this one must end with none.
  const std::string offset = dataset->vertical_transformation_wkt(-5453, epsg_dataset::transform_form, false, errors);
  EXPECT_EQ(errors, "");
  const wkt::wkt_object offset_node = tree_of(offset);
  EXPECT_EQ(offset_node.child("PARAM_MT")->name(), "Fixed_Height_Offset");
  // 15.55 ft * 0.3048 is 4.73964 m, negative because the operation is reversed.
  EXPECT_NEAR(std::stod(parameter_values(offset).at("vertical_offset")), -15.55 * 0.3048, 1e-12);
  EXPECT_EQ(offset_node.children.at(1).children.back().value(1), "5614");
  EXPECT_EQ(offset_node.children.at(2).children.back().value(1), "5790");
  // Neither is read back here: the model file is not installed, and the reader takes no
  // transformation between two vertical systems.
}

// Geographic offsets on hand-made rows: a latitude offset packed as DDD.MMSSsss and a
// longitude offset in arc-seconds come out as degrees under the names the reader takes.
TEST(TransformationWktRows, PackedAndArcSecondOffsets)
{
  // The rows put the two offsets in different units: latitude 52.3045 in unit 9110 and longitude
  // -18 in unit 9104. Mixing up the units or the axes would therefore change the results.
  epsg_test::database_file file(
      "BEGIN;" + epsg_test::mini_sql() +
      "INSERT INTO epsg_coordoperationmethod(coord_op_method_code,coord_op_method_name) VALUES "
      "(9619,'Geographic2D offsets');"
      "INSERT INTO epsg_coordoperationparam(parameter_code,parameter_name) VALUES (8601,'Latitude offset');"
      "INSERT INTO epsg_coordoperation(coord_op_code,coord_op_name,coord_op_type,source_crs_code,target_crs_code,"
      "coord_op_accuracy,coord_op_method_code) VALUES (9901,'offsets','transformation',4277,4326,5,9619);"
      "INSERT INTO epsg_coordoperationparamvalue(coord_op_code,coord_op_method_code,parameter_code,parameter_value,"
      "uom_code) VALUES (9901,9619,8601,52.3045,9110),(9901,9619,8602,-18,9104);COMMIT;");
  epsg_dataset dataset(file.path);
  for (const int sign : {1, -1})
  {
    std::string errors;
    const auto values = parameter_values(dataset.transformation_wkt(sign * 9901, epsg_dataset::transform_form, errors));
    // Both names must be there before at() is used, which throws for a missing key. The latitude
    // offset is called ey and the longitude offset ex.
    ASSERT_TRUE(values.count("ey") && values.count("ex")) << errors;
    // 52.3045 reads as 52 degrees, 30 minutes, 45 seconds: 52 + 30/60 + 45/3600 = 52.5125. Taken
    // as a plain decimal it would be about 0.2 degrees off.
    EXPECT_NEAR(std::stod(values.at("ey")), sign * 52.5125, 1e-12);
    // -18 arc-seconds divided by 3600 is -0.005 degrees; the reversed operation gives +0.005.
    EXPECT_NEAR(std::stod(values.at("ex")), sign * -0.005, 1e-12);
  }
  std::string errors;
  const wkt::wkt_object geogtran = tree_of(dataset.transformation_wkt(9901, epsg_dataset::geogtran_form, errors));
  // The GEOGTRAN form names the parameter after the dataset's own "Latitude offset", with an
  // underscore and capitals, instead of the short ey.
  EXPECT_NE(geogtran.find_named("PARAMETER", "Latitude_Offset"), nullptr);
}
