// Canonical names: the fixed display and prefix rules, and texts rewritten through the model.
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/canonical_names.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <string>

using namespace Rux::geo2;
using crsdb_test::test_dataset;

namespace
{

// The names carry prefixes and underscores while the AUTHORITY gives code 4277, so a test can tell
// a name taken from the dataset from one merely tidied up.
const char* const osgb36 = R"(GEOGCS["ZG_OSGB_1936",DATUM["D_OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646],)"
                           R"(TOWGS84[446.448,-125.157,542.06,0.15,0.247,0.842,-20.489]],PRIMEM["Greenwich",0],)"
                           R"(UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4277"]])";

struct name_case
{
  const char* in;
  const char* out;
};

TEST(CanonicalNames, DisplayNameRemovesOnePrefixAndUnderscores)
{
  // A prefix here is Z, one more character and an underscore, as "Z3_A" shows; "D_" and "GCS_"
  // stay and only lose their underscore. Just one prefix goes, so "ZG_ZP_X" keeps its "ZP", and
  // "ZG" without an underscore is an ordinary name.
  const name_case cases[] = {
      {"ZP_WGS_84_UTM_zone_31N", "WGS 84 UTM zone 31N"},
      {"D_WGS_1984", "D WGS 1984"},
      {"ZG_ZP_X", "ZP X"},
      {"GCS_WGS_1984", "GCS WGS 1984"},
      {"Z3_A", "A"},
      {"ZD_Unspecified_Meters", "Unspecified Meters"},
      {"", ""},
      {"ZG", "ZG"},
  };
  for (const name_case& c : cases)
    EXPECT_EQ(display_name(c.in), c.out) << c.in;
}

TEST(CanonicalNames, ReplaceNamePrefixOnlyReplacesKnownPrefixes)
{
  // A known prefix is exchanged, and a name without one simply gets the new one: "WGS_" in
  // "WGS_1984" is not taken for a prefix. "ZPC_" goes as a whole, "D_" is not doubled, and a name
  // that is only a prefix or empty leaves just the new prefix.
  const struct
  {
    const char* prefix;
    const char* name;
    const char* out;
  } cases[] = {
      {"GCS_", "ZG_WGS_1984", "GCS_WGS_1984"},
      {"D_", "WGS_1984", "D_WGS_1984"},
      {"GCS_", "WGS84", "GCS_WGS84"},
      {"ZP_", "ZPC_A_B", "ZP_A_B"},
      {"D_", "D_WGS_1984", "D_WGS_1984"},
      {"ZG_", "GCS_", "ZG_"},
      {"ZG_", "", "ZG_"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(replace_name_prefix(c.prefix, c.name), c.out) << c.prefix << " " << c.name;
}

// Names of systems, datums, spheroids and projections are tidied, but "false_easting" must keep
// its underscore because parameters are identified by that exact name.
TEST(CanonicalNames, WktNamesSparesParameters)
{
  const std::string out = canonical_wkt_names(
      R"(PROJCS["ZP_A_B",GEOGCS["ZG_C",DATUM["D_C",SPHEROID["S_1",1,2]]],PROJECTION["Transverse_Mercator"],)"
      R"(PARAMETER["false_easting",500000],UNIT["metre",1]])");
  EXPECT_EQ(out, R"(PROJCS["A B",GEOGCS["C",DATUM["D C",SPHEROID["S 1",1,2]]],PROJECTION["Transverse Mercator"],)"
                 R"(PARAMETER["false_easting",500000],UNIT["metre",1]])");
  // The bracket is never closed, and text that cannot be parsed gives an empty string rather than
  // a partly changed one.
  EXPECT_EQ(canonical_wkt_names("GEOGCS[\"x\""), "");
}

TEST(CanonicalNames, EsriNamesPrefixGeographicAndDatum)
{
  // The geographic name exchanges "ZG_" for "GCS_", the datum without a prefix gains "D_", and the
  // spheroid keeps its name, space included.
  EXPECT_EQ(to_esri_names(R"(GEOGCS["ZG_WGS_1984",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])"),
            R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])");
  // A vertical system alone has no geographic part to rename, and the result is empty.
  EXPECT_EQ(to_esri_names(R"(VERT_CS["h",VERT_DATUM["v",2005]])"), "");
}

TEST(CanonicalNames, RejectedTextPassesUnchanged)
{
  // The loop variable is a copy because canonicalise_wkt rewrites its argument in place and the
  // elements of the list are const.
  for (std::string text : {std::string("nonsense"), std::string("GEOGCS[\"x\""), std::string()})
  {
    const std::string before = text;
    EXPECT_FALSE(canonicalise_wkt(text, test_dataset()));
    EXPECT_EQ(text, before);
  }
}

TEST(CanonicalNames, EpsgIdentityGivesEpsgNames)
{
  std::string text = osgb36;
  ASSERT_TRUE(canonicalise_wkt(text, test_dataset()));
  const Rux::geo2::wkt::wkt_object tree(text);
  const auto* geographic = tree.find("GEOGCS");
  ASSERT_NE(geographic, nullptr) << text;
  // Tidying "ZG_OSGB_1936" alone would give "OSGB 1936", so "OSGB36" proves that the name came
  // from the dataset. The datum also gets its EPSG name although only the system carries a code.
  EXPECT_EQ(geographic->name(), "OSGB36") << text;
  ASSERT_NE(tree.find("DATUM"), nullptr);
  EXPECT_EQ(tree.find("DATUM")->name(), "Ordnance Survey of Great Britain 1936") << text;
}

TEST(CanonicalNames, NamesWithoutIdentityBecomeDisplayNames)
{
  const auto manager = model_with_canonical_names(
      R"(GEOGCS["ZG_My_Datum",DATUM["D_My_Datum",SPHEROID["Bessel 1841",6377397.155,299.1528128]],)"
      R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])",
      test_dataset(), authority());
  // Without an AUTHORITY the names come from the text itself. The datum loses its "D_" here,
  // whereas display_name alone would keep the D.
  EXPECT_EQ(manager->item_name(item_kind::survey_datum, true), "My Datum");
  EXPECT_EQ(manager->item_name(item_kind::crs, true), "My Datum");
}

TEST(CanonicalNames, TransformationsAreNamedByTheirDatums)
{
  const auto manager = model_with_canonical_names(
      R"(GEOGCS["Amersfoort",DATUM["Amersfoort",SPHEROID["Bessel 1841",6377397.155,299.1528128],)"
      R"(TOWGS84[565.2369,50.0087,465.658,-0.406857,0.350733,-1.87035,4.0812]],PRIMEM["Greenwich",0],)"
      R"(UNIT["degree",0.0174532925199433]])",
      test_dataset(), authority());
  // The TOWGS84 clause must have become a transformation; stopping here keeps the next line from
  // asking for an item that does not exist.
  ASSERT_GE(manager->transformation_count(), 1);
  const transformation_definition* d = manager->transformation_at(0);
  EXPECT_EQ(d->name, d->source_datum.name + " to " + d->target_datum.name);
}

TEST(CanonicalNames, GivenAuthorityOnlyForACrsWithoutOne)
{
  const auto manager = model_with_canonical_names(
      R"(GEOGCS["X",DATUM["X",SPHEROID["Bessel 1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0],)"
      R"(UNIT["degree",0.0174532925199433]])",
      test_dataset(), authority("RUX", 7));
  // The text has no AUTHORITY, so code 7 can only come from the argument.
  EXPECT_EQ(manager->item_authority(item_kind::crs, false).code, 7);
}

} // namespace

namespace
{

TEST(CanonicalNames, ProjectedSystemsTakeEpsgOrDatumAndMethodNames)
{
  // Everything after the projected system's name, without the closing bracket, so that the same
  // system can be completed once with an EPSG code and once without.
  const std::string body =
      R"(GEOGCS["OSGB 1936",DATUM["OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646]],PRIMEM["Greenwich",0],)"
      R"(UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",49],)"
      R"(PARAMETER["central_meridian",-2],PARAMETER["scale_factor",0.9996012717],PARAMETER["false_easting",400000],)"
      R"(PARAMETER["false_northing",-100000],UNIT["metre",1])";
  std::string with_code = R"(PROJCS["ZP_BNG",)" + body + R"(,AUTHORITY["EPSG","27700"]])";
  ASSERT_TRUE(canonicalise_wkt(with_code, test_dataset()));
  EXPECT_EQ(Rux::geo2::wkt::wkt_object(with_code).find("PROJCS")->name(), "OSGB36 / British National Grid")
      << with_code;

  // With no code, the name has to be composed: the system and its projection share one name, whose
  // parts are joined by " / ". The test fixes the separator but not the wording around it.
  const auto manager = model_with_canonical_names(R"(PROJCS["ZP_BNG",)" + body + "]", test_dataset(), authority());
  const std::string name = manager->item_name(item_kind::crs, true);
  EXPECT_EQ(name, manager->item_name(item_kind::projection, true));
  EXPECT_NE(name.find(" / "), std::string::npos) << name;
}

} // namespace
