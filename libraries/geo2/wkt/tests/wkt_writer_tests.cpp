#include <gtest/gtest.h>

#include "libraries/geo2/wkt/wkt_writer.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

TEST(WktWriterCore, UnitAndAuthorityElements)
{
  const wkt_writer writer(0);
  unit_of_measure unnamed(1.0, 0);
  EXPECT_EQ(writer.unit_text(unnamed), "");
  unnamed.factor = 0.3048;
  EXPECT_EQ(writer.unit_text(unnamed), "UNIT[\"***UNKNOWN NAME***\",0.3048]");
  EXPECT_EQ(writer.unit_text(unit_of_measure("metre", "m", 1, 1.0, 9001)),
            "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]");
  EXPECT_EQ(writer.unit_text(unit_of_measure("US survey foot", "", 1, 0.304800609601219, 9003)),
            "UNIT[\"US survey foot\",0.304800609601219,AUTHORITY[\"EPSG\",\"9003\"]]");

  const std::pair<authority, const char*> authorities[] = {
      {authority("EPSG", 4326), "AUTHORITY[\"EPSG\",\"4326\"]"},
      {authority("EPSG", 0), ""},
      {authority("EPSG", -1), ""},
      {authority("", 4326), ""},
  };
  for (const auto& [source, text] : authorities)
    EXPECT_EQ(writer.authority_text(source), text) << source.name << source.code;
}

TEST(WktWriterCore, ExtraDecimalsAndNumbers)
{
  wkt_writer writer(0);
  writer.set_extra_decimals(3);
  writer.set_extra_decimals(-1);
  EXPECT_EQ(writer.extra_decimals(), 3);
  EXPECT_EQ(writer.format_number(1.5, 4), "1.5");
  EXPECT_EQ(writer.format_number(2.0, 0), "2");
  writer.reset_format();
  EXPECT_EQ(writer.extra_decimals(), 0);
  EXPECT_FALSE(writer.indented());
}
