// Chains between systems and the geocentric path on the converted dataset (expected
// codes from proj.db: the systems on datums 6326 and 6258, and the picks of
// tools/transformation_search_reference.py with type 1), and the split of
// transformations into horizontal and vertical ones on hand-made rows.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <string>
#include <vector>

using namespace Rux::geo2;
using code_t = epsg_dataset::code_t;
using pairs_t = epsg_dataset::code_pairs;

TEST(Chains, SystemsBehindASystem)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  const struct
  {
    code_t code;
    const char* kind;
    code_t geocentric;
    pairs_t geocentric_pairs;
    code_t geographic_3d;
    pairs_t geographic_3d_pairs;
    code_t geographic_2d;
  } cases[] = {
      {4326, "geographic 2D", 4978, {{4326, 4978}}, 4979, {{4326, 4979}}, 4326},
      {4979, "geographic 3D", 4978, {}, 4979, {}, 4326},
      // 4327 and 4329 (deprecated) are 3D systems on 4978's datum too: ambiguous.
      {4978, "geocentric", 4978, {}, 0, {}, 0},
      {4258, "geographic 2D", 4936, {{4258, 4936}}, 4937, {{4258, 4937}}, 4258},
      {4937, "geographic 3D", 4936, {}, 4937, {}, 4258},
      {4936, "geocentric", 4936, {}, 0, {}, 0}, // 4345 (deprecated) as well
      {32631, "projected", 4978, {{4326, 4978}}, 0, {}, 0},
      {7405, "compound", 0, {}, 0, {}, 0}, // OSGB36 has no 3D system
  };
  for (const auto& c : cases)
  {
    pairs_t pairs;
    EXPECT_EQ(dataset->geocentric_crs_code(c.code, c.kind, pairs), c.geocentric) << c.code;
    EXPECT_EQ(pairs, c.geocentric_pairs) << c.code;
    pairs.clear();
    EXPECT_EQ(dataset->geographic_3d_crs_code(c.code, c.kind, pairs), c.geographic_3d) << c.code;
    EXPECT_EQ(pairs, c.geographic_3d_pairs) << c.code;
    EXPECT_EQ(dataset->geographic_2d_crs_code(c.code, c.kind), c.geographic_2d) << c.code;
  }
  EXPECT_EQ(dataset->projection_conversion_code(32631), 16031);
  EXPECT_EQ(dataset->projection_conversion_code(4326), 0);
  std::vector<code_t> codes;
  EXPECT_TRUE(dataset->query_codes("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE "
                                   "coord_ref_sys_code IN (4326,4979) ORDER BY 1;",
                                   codes));
  EXPECT_EQ(codes, (std::vector<code_t>{4326, 4979}));
}

TEST(Chains, GeocentricPaths)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  const struct
  {
    code_t source, target;
    std::vector<code_t> codes;
    pairs_t pairs;
  } cases[] = {
      {4326, 4258, {}, {}},                             // neither is geocentric or 3D
      {4979, 4937, {}, {}},                             // no transformation between the ensembles
      {6934, 3887, {6935}, {}},                         // direct
      {4896, 5332, {6389, 7666}, {{7664, 4326}}},       // direct, found the other way, with the hub
      {7912, 5332, {7790, 7666}, {{7664, 4326}}},       // from a 3D system
      {4938, 6317, {6276, 7807, 7666}, {{7664, 4326}}}, // only through the hub
  };
  for (const auto& c : cases)
  {
    pairs_t pairs{{1, 2}};
    EXPECT_EQ(dataset->geocentric_transformation_codes(c.source, c.target, 0, pairs), c.codes) << c.source;
    EXPECT_EQ(pairs, c.pairs) << c.source;
  }

  std::string errors;
  const std::string plain = dataset->crs_pair_wkt(4978, 4936, {}, {}, errors);
  EXPECT_EQ(plain, dataset->crs_wkt(4978, false, 0, errors) + "," + dataset->crs_wkt(4936, false, 0, errors));
  const std::string path = dataset->crs_pair_wkt(4938, 6317, {6276, 7807, 7666}, {{7664, 4326}}, errors);
  Rux::geo2::wkt::wkt_object root(path);
  std::string keywords;
  for (const auto& child : root.children)
    keywords += child.keyword + " ";
  EXPECT_EQ(keywords, "GEOGCS GEOGCS TRANSFORM TRANSFORM TRANSFORM TRANSFORM ");
  EXPECT_EQ(errors, "");
}

TEST(Chains, TransformationsSplitIntoHorizontalAndVertical)
{
  // 5001 ends in a vertical system; 1112 and 1314 join geographic ones.
  epsg_test::database_file file(
      "BEGIN;" + epsg_test::mini_sql() +
      "INSERT INTO epsg_coordoperation(coord_op_code,coord_op_name,coord_op_type,source_crs_code,target_crs_code,"
      "coord_op_method_code) VALUES (5001,'to height','transformation',4979,5773,9665);COMMIT;");
  epsg_dataset dataset(file.path);
  std::vector<code_t> horizontal{7}, vertical{8};
  ASSERT_TRUE(dataset.transformation_codes_by_kind(horizontal, vertical));
  EXPECT_EQ(vertical, (std::vector<code_t>{5001}));
  EXPECT_EQ(horizontal, (std::vector<code_t>{1112, 1314, 1467, 1763}));

  dataset.close_connection();
  horizontal = {7};
  EXPECT_FALSE(dataset.transformation_codes_by_kind(horizontal, vertical));
  EXPECT_EQ(horizontal, (std::vector<code_t>{7}));
}
