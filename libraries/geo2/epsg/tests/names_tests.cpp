/*
 * Checks how names are turned into identifiers and what the fixed name tables hold. Each
 * sanitizing case runs through both forms, the one that rewrites a string in place and reports
 * success, and the one that returns the result, so the two cannot drift apart. The table checks
 * look up chosen keys, including some that must be absent, and compare the set of unsupported
 * method codes as a whole.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"

using namespace Rux::geo2;

TEST(EpsgNames, SanitizeName)
{
  struct
  {
    const char* name;
    // In the rows below 1 gives capitals, 2 small letters and 4 title case, while 0 and 3 keep the
    // letters as they are. With 4, "NAD83 / UTM zone 10N" splits into NAD83, UTM, zone and 10N;
    // the longer words become Nad83 and Zone, and the three-character ones stay in capitals.
    int style;
    // Goes in front unchanged, whatever the style.
    const char* prefix;
    const char* expected;
  } cases[] = {
      // Worked examples.
      {"NAD83 / UTM zone 10N", 4, "", "Nad83_UTM_Zone_10N"},
      {"NAD83 / UTM zone 10N", 2, "", "nad83_utm_zone_10n"},
      {"Latitude of natural origin", 4, "", "Latitude_OF_Natural_Origin"},
      {"WGS 84", 0, "GCS_", "GCS_WGS_84"},
      {"Amersfoort / RD New", 2, "", "amersfoort_rd_new"},
      // Punctuation only, or "_" only: the prefix alone.
      {"()-/ ", 1, "P", "P"},
      {"_", 4, "", ""},
      // Leading punctuation leaves one "_"; in title case the empty first word stays empty.
      {"(old) name", 0, "", "_old_name"},
      {"(old) name", 4, "", "_OLD_Name"},
      // "+" survives, digits never change, short words of digits stay.
      {"CH1903+ / LV95", 1, "", "CH1903+_LV95"},
      {"CH1903+ / LV95", 4, "", "Ch1903+_Lv95"},
      {"zone 123", 4, "", "Zone_123"},
      // Mixed separators become one "_"; a UTF-8 letter one "_".
      {"a / b", 0, "", "a_b"},
      {"Hjörsey 1955", 0, "", "Hj_rsey_1955"},
      // Title case: 3 letters capitals, 4 letters a capital initial.
      {"abc abcd", 4, "", "ABC_Abcd"},
      // Other styles behave as 0.
      {"Mixed Case", 3, "", "Mixed_Case"},
      {"Mixed Case", 1, "", "MIXED_CASE"},
  };
  for (const auto& c : cases)
  {
    std::string name = c.name;
    // Success is reported even when nothing but the prefix is left, as for "_" with no prefix.
    EXPECT_TRUE(epsg_dataset::sanitize_name(c.prefix, name, c.style)) << c.name;
    EXPECT_EQ(name, c.expected) << c.name << " style " << c.style;
    EXPECT_EQ(epsg_dataset::sanitized_name(c.prefix, c.name, c.style), c.expected);
  }
  // An empty name is the one refused input: it stays empty and gets no prefix, unlike "()-/ ",
  // which ends up as the prefix alone.
  std::string empty;
  EXPECT_FALSE(epsg_dataset::sanitize_name("GCS_", empty, 0));
  EXPECT_EQ(empty, "");
  EXPECT_EQ(epsg_dataset::sanitized_name("GCS_", "", 2), "");
}

TEST(EpsgNames, AliasTables)
{
  const epsg_dataset dataset("");
  const std::pair<const char*, const char*> legacy[] = {
      {"OS GB 1936", "OSGB 1936"},
      {"Samoa Islands 1962", "American Samoa 1962"},
      {"Amer. Samoa 1962", "American Samoa 1962"},
      {"Hjörsey 1955", "Hjorsey 1955"},
      {"Ireland TM 1965", "Geodetic Datum of 1965"},
      {"SIRGAS 1995", "Sistema de Referencia Geocentrico para America del Sur 1995"},
  };
  // at() throws on a missing key, so a dropped entry fails the test too.
  for (const auto& [key, value] : legacy)
    EXPECT_EQ(dataset.names().legacy_datum_aliases().at(key), value);
  // A replacement name is not itself a key, and keys are matched with their exact case.
  EXPECT_EQ(dataset.names().legacy_datum_aliases().count("OSGB 1936"), 0u);
  EXPECT_EQ(dataset.names().legacy_datum_aliases().count("os gb 1936"), 0u);
  EXPECT_EQ(dataset.names().prefixed_datum_aliases().at("D_SIRGAS"),
            dataset.names().prefixed_datum_aliases().at("D_SIRGAS_2000"));
  EXPECT_EQ(dataset.names().prefixed_datum_aliases().at("D_North_American_1983"), "North American Datum 1983");
  // Parameter keys have the shape of title-case sanitized names, with "OF" in capitals as in
  // "Latitude_OF_Natural_Origin". A change to that style would have to be matched in this table.
  EXPECT_EQ(dataset.names().parameter_keys().at("Transformation_Reference_Epoch"), "t_trans");
  EXPECT_EQ(dataset.names().parameter_keys().at("Ordinate_3_OF_Evaluation_Point"), "cz");
  // Compares the whole set, so adding a code fails as well as removing one.
  EXPECT_EQ(dataset.names().unsupported_methods(),
            (std::set<int64_t>{1041, 1042, 1043, 1052, 9816, 9819, 9827, 9831, 9832, 9834, 9835, 9836, 9837, 9838}));
}
