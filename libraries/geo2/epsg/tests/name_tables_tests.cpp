// Projection-name tables both ways and the datum-name expansion. Expected names are the
// tables' own texts; gdal-data's gt_datum.csv, when installed, adds outside inputs.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"

#include <fstream>

using namespace Rux::geo2;

TEST(EpsgNameTables, ProjectionNamesBothWays)
{
  epsg_dataset dataset("");
  // These two entries must be in the cache before the lookups below. The expected names show what
  // becomes of the cached text: "Mercator (variant C)" loses its parentheses, gains a capital and
  // comes back as "Mercator_Variant_C" for WKT.
  dataset.caches().add_method_name(9999, "Lambert Conic Conformal (2SP Belgium)");
  dataset.caches().add_method_name(1044, "Mercator (variant C)");
  const struct
  {
    // Codes 9810, 9829 and 9830 share one WKT name but keep separate EPSG names, so a WKT name
    // alone does not lead back to one code. An unknown code (1025) and a negated known one (-9807)
    // both give empty names.
    epsg_dataset::code_t code;
    const char* wkt;
    const char* epsg;
  } cases[] = {
      {9810, "Polar_Stereographic", "Polar Stereographic Variant A"},
      {9829, "Polar_Stereographic", "Polar Stereographic Variant B"},
      {9830, "Polar_Stereographic", "Polar Stereographic Variant C"},
      {9807, "Transverse_Mercator", "Transverse Mercator"},
      {9824, "Transverse_Mercator", "Transverse Mercator"},
      {9826, "Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"},
      {1026, "Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"},
      {1044, "Mercator_Variant_C", "Mercator Variant C"}, // WKT name from the cache
      {9999, "Lambert_Conic_Conformal_2SP_Belgium", "Lambert Conic Conformal 2SP Belgium"},
      {1025, "", ""},
      {-9807, "", ""},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(dataset.wkt_projection_name(c.code), c.wkt) << c.code;
    EXPECT_EQ(dataset.projection_method_name(c.code), c.epsg) << c.code;
  }
}

TEST(EpsgNameTables, ExpandDatumNames)
{
  epsg_dataset dataset("");
  // The blank at the end of the NAD83_HARN and NAD83_CSRS texts is part of the expected result;
  // trimming it in the expansion would fail here.
  const std::pair<const char*, const char*> cases[] = {
      {"ED50", "European Datum 1950"},
      {"WGS84", "World Geodetic System 1984"},
      {"NAD83", "North American Datum 1983"},
      {"NAD27", "North American Datum 1927"},
      {"NAD83_HARN", "NAD83 High Accuracy Reference Network "},
      {"NAD83_CSRS", "NAD83 Canadian Spatial Reference System "},
      {"ITRF2008", "International Terrestrial Reference Frame 2008"},
      {"D_WGS_1984", "World Geodetic System 1984"},
      {"ZD_ETRS_1989", "European Terrestrial Reference System 1989"},
      {"GDA94", "Geocentric Datum of Australia 1994"},
      {"", ""},
  };
  for (const auto& [in, out] : cases)
  {
    // The expansion rewrites its argument in place, so it works on a copy and the key stays
    // available for the message.
    std::string name = in;
    dataset.expand_datum_name(name);
    EXPECT_EQ(name, out) << in;
  }
  // Alias-table names are replaced and not expanded further.
  ASSERT_FALSE(dataset.names().legacy_datum_aliases().empty());
  // The braced list holds copies of both maps that live until the loop ends.
  for (const auto& table : {dataset.names().legacy_datum_aliases(), dataset.names().prefixed_datum_aliases()})
  {
    for (const auto& [alias, long_name] : table)
    {
      std::string name = alias;
      dataset.expand_datum_name(name);
      EXPECT_EQ(name, long_name) << alias;
    }
  }
}

// gdal-data's datum names: the expansion leaves no underscore and no run of blanks.
TEST(EpsgNameTables, ExpandsOutsideDatumNames)
{
  std::ifstream in("/usr/share/gdal/gt_datum.csv");
  if (!in)
    GTEST_SKIP() << "gdal-data not installed";
  epsg_dataset dataset("");
  std::string line;
  // Drops the header row, which holds no datum name.
  std::getline(in, line);
  int seen = 0;
  while (std::getline(in, line))
  {
    const auto open = line.find('"');
    // A missing first quote is passed on as npos, so the one test below covers lines with no quote
    // and lines with only one.
    const auto close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos)
      continue;
    // Takes the text between the first pair of quotes: in 1,"AB_CD",2 the quotes are at 2 and 8,
    // giving 5 characters from position 3.
    std::string name = line.substr(open + 1, close - open - 1);
    const std::string original = name;
    dataset.expand_datum_name(name);
    // Looked up by the original text, since name has been rewritten by now. Alias entries yield
    // the table's own wording, which the previous test compares exactly.
    if (dataset.names().legacy_datum_aliases().count(original) ||
        dataset.names().prefixed_datum_aliases().count(original))
      continue;
    ++seen;
    EXPECT_EQ(name.find('_'), std::string::npos) << original;
    EXPECT_EQ(name.find("  "), std::string::npos) << original;
  }
  // Without this, a file whose lines all get skipped would pass with nothing checked.
  EXPECT_GT(seen, 0);
}
