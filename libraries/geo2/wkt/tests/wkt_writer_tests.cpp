/*
 * Checks the text that wkt_writer produces for single WKT elements: units, authorities, numbers,
 * areas of use, METADATA and PARAMETER nodes. Most tests build a small model object, pass it to
 * one writer method and compare the whole string, so a change in spacing, order or digits fails
 * them. An empty string is how the writer reports an element it leaves out. The METADATA test also
 * pins the clock and the time zone, then sends its text back through wkt_reader. The last two
 * tests cover the lookups for named parameters and for the manager's linear unit.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/wkt/wkt_writer.h"
#include "platform/win32/Clock.h"

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

TEST(WktWriterCore, UnitAndAuthorityElements)
{
  const wkt_writer writer(0);
  unit_of_measure unnamed(1.0, 0);
  // A nameless unit with factor 1 says nothing, so it yields no text. With 0.3048 below, the
  // factor carries meaning and is written under a placeholder name.
  EXPECT_EQ(writer.unit_text(unnamed), "");
  unnamed.factor = 0.3048;
  EXPECT_EQ(writer.unit_text(unnamed), "UNIT[\"***UNKNOWN NAME***\",0.3048]");
  // The name given as "metre" comes out in the spelling "meter".
  EXPECT_EQ(writer.unit_text(unit_of_measure("metre", "m", 1, 1.0, 9001)),
            "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]");
  EXPECT_EQ(writer.unit_text(unit_of_measure("US survey foot", "", 1, 0.304800609601219, 9003)),
            "UNIT[\"US survey foot\",0.304800609601219,AUTHORITY[\"EPSG\",\"9003\"]]");

  // An AUTHORITY element needs both a name and a code above zero. Either one missing gives empty
  // text instead of a half-filled element.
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
  // A negative count is ignored, so the 3 set before it stays in force.
  writer.set_extra_decimals(-1);
  EXPECT_EQ(writer.extra_decimals(), 3);
  // Precision is an upper limit here: 1.5 at 4 decimals prints without trailing zeros, and 2.0
  // prints without a decimal point.
  EXPECT_EQ(writer.format_number(1.5, 4), "1.5");
  EXPECT_EQ(writer.format_number(2.0, 0), "2");
  writer.reset_format();
  EXPECT_EQ(writer.extra_decimals(), 0);
  EXPECT_FALSE(writer.indented());
}

namespace
{

// Local time is UTC in these tests, so a fixed instant gives a fixed METADATA time stamp.
struct utc_zone
{
  // Keeps the old TZ and switches the whole process to UTC for as long as the object lives.
  utc_zone()
  {
    const char* tz = std::getenv("TZ");
    // The value is copied into a string because setenv may invalidate the pointer from getenv. An
    // empty optional records that TZ was not set, which differs from set but empty.
    saved = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    // The C library keeps its own zone state, and tzset makes it read TZ again.
    tzset();
  }
  // Puts back the earlier state, removing TZ if it did not exist, so later tests in the same
  // process see their usual local time.
  ~utc_zone()
  {
    if (saved)
      setenv("TZ", saved->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> saved;
};

} // namespace

TEST(WktWriterCore, AreaOfUse)
{
  const wkt_writer writer(0);
  // The bounds go in as west, east, south, north, and BBOX lists them in that same order.
  area_of_use_degrees unnamed(-10.5, 12.25, 35, 72);
  EXPECT_EQ(writer.area_of_use_text(unnamed), "AREA[\"Area\",BBOX[-10.5,12.25,35,72]]");
  area_of_use_degrees named("Europe - ED50", 1, 2, 3, 4);
  named.set_authority("EPSG", 1297);
  EXPECT_EQ(writer.area_of_use_text(named), "AREA[\"Europe - ED50\",BBOX[1,2,3,4],AUTHORITY[\"EPSG\",\"1297\"]]");
  // Equal bounds are accepted: a box of zero size is still written, unlike the reversed ones
  // below.
  EXPECT_EQ(writer.area_of_use_text(area_of_use_degrees(0, 0, 0, 0)), "AREA[\"Area\",BBOX[0,0,0,0]]");
  // East below west, north below south: no box is better than a box around the wrong side.
  EXPECT_EQ(writer.area_of_use_text(area_of_use_degrees(10, -10, 0, 1)), "");
  EXPECT_EQ(writer.area_of_use_text(area_of_use_degrees(0, 1, 5, 4)), "");
}

TEST(WktWriterCore, MetadataUnderAFixedClock)
{
  // Declared first, so it is destroyed last, after the clock service has been uninstalled.
  const utc_zone zone;
  Rux::platform::ManualClockService clock;
  clock.SetUnixSeconds(1797348059.0); // 2026-12-15 15:20:59 UTC
  // Refers to the clock above, which therefore has to outlive it.
  const Rux::platform::ScopedClockService installed(clock);

  const wkt_writer writer(0);
  wkt_context context;
  context.name = "Survey";
  // A fresh context has version 2 and no time stamp of its own, so the stamp comes from the
  // installed clock. The unset source, epoch, area and comment leave no trace.
  EXPECT_EQ(writer.metadata_text(context),
            "METADATA[\"Survey\",PARAMETER[\"version\",2],PARAMETER[\"timestamp\",\"20261215T152059\"]]");

  // Version 0 suppresses the whole element, even though the name is still set.
  context.version = 0.0;
  EXPECT_EQ(writer.metadata_text(context), "");

  context.version = 2.0;
  context.source = "EPSG";
  // Next to a source a negative code is written as it stands, whereas authority_text drops such
  // codes.
  context.code = -1;
  // A time stamp already in the context wins over the clock.
  context.timestamp = "20200101T000000";
  context.epoch = 2020.5;
  context.area_of_use = area_of_use_degrees("North Sea", 1, 9, 51, 62);
  context.comment = "say \"hi\"";
  const std::string text = writer.metadata_text(context);
  // The year's factor is written with 16 fixed decimals, as every UNIT factor (python: '%.16f').
  EXPECT_EQ(text, "METADATA[\"Survey\",PARAMETER[\"version\",2],PARAMETER[\"source\",\"EPSG\"],"
                  "PARAMETER[\"code\",-1],PARAMETER[\"timestamp\",\"20200101T000000\"],"
                  "PARAMETER[\"t\",2020.5,UNIT[\"year\",31556925.4450000002980232,AUTHORITY[\"EPSG\",\"1029\"]]],"
                  "AREA[\"North Sea\",BBOX[1,9,51,62]],PARAMETER[\"comment\",\"say \"\"hi\"\"\"]]");

  // What was written reads back as it was given, the signed code and the quoted comment included.
  wkt_reader reader;
  wkt_context back;
  ASSERT_TRUE(reader.read_metadata(wkt_object(text), back));
  EXPECT_EQ(back.name, context.name);
  EXPECT_EQ(back.source, context.source);
  EXPECT_EQ(back.code, -1);
  EXPECT_EQ(back.timestamp, context.timestamp);
  EXPECT_EQ(back.epoch, context.epoch);
  EXPECT_EQ(back.comment, context.comment);
  EXPECT_EQ(back.area_of_use.name, "North Sea");
  // North is the fourth bound, so this also catches a mix-up in the order of the box when reading.
  EXPECT_EQ(back.area_of_use.north, 62.0);

  // An unnamed area is left out of METADATA; without a source neither source nor code is written.
  context.area_of_use = area_of_use_degrees(1, 9, 51, 62);
  context.source.clear();
  const std::string plain = writer.metadata_text(context);
  EXPECT_EQ(plain.find("AREA"), std::string::npos);
  EXPECT_EQ(plain.find("code"), std::string::npos);
}

TEST(WktWriterCore, ParameterForms)
{
  wkt_writer writer(0);
  // The add calls append their children to this one node, so the expected text below lists them in
  // call order.
  wkt_object node;
  node.keyword = "PARAM_MT";
  writer.add_text_parameter("file", "a\"b.gsb", node);
  writer.add_parameter("dx", -87.0, unit_of_measure::metre(), node);
  writer.add_number_parameter("dim", 2, node);
  // Here the unit stands in the place of the value, with no number before it.
  writer.add_unit_parameter("file_unit", unit_of_measure::metre(), node);
  // Unlike add_parameter, this call writes the bare value: the arc-second unit does not appear in
  // the text.
  writer.add_parameter_extended("ex", 1.5, unit_of_measure::arcsecond(), node);
  // A negative accuracy means unknown and adds nothing, so a single transformation_accuracy shows
  // up below.
  writer.add_accuracy(-1, unit_of_measure::metre(), node);
  writer.add_accuracy(0.5, unit_of_measure::metre(), node);
  writer.add_axis("height", "UP", node);
  EXPECT_EQ(node.to_string(false),
            "PARAM_MT[PARAMETER[\"file\",\"a\"\"b.gsb\"],"
            "PARAMETER[\"dx\",-87,UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],PARAMETER[\"dim\",2],"
            "PARAMETER[\"file_unit\",UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],PARAMETER[\"ex\",1.5],"
            "PARAMETER[\"transformation_accuracy\",0.5,UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
            "AXIS[\"height\",UP]]");

  // parameter_node writes exactly number_to_text of the value, down to "0" for a vanishing one.
  const balanced_precision balanced;
  for (const double x : {1e-17, -1e-16, 0.1, 123456.789, 1e9, -2.5e-7})
  {
    const wkt_object p = parameter_node("v", x, balanced);
    EXPECT_EQ(p.to_string(false), "PARAMETER[\"v\"," + number_to_text(x, balanced) + "]") << x;
  }
  // Values count from zero with the name first, so index 1 is the number.
  EXPECT_EQ(parameter_node("v", 1e-17, balanced).value(1), "0");
  EXPECT_EQ(writer.format_number_text("12.5000"), "12.5");
  // Text that does not parse as a number becomes "0" and not an error.
  EXPECT_EQ(writer.format_number_text("not a number"), "0");
}

TEST(WktWriterCore, CopyParameterLowerCasesTheName)
{
  parameter_list_t list;
  list.push_back({"false_easting", "500000", unit_of_measure::metre()});
  list.push_back({"Scale_Factor", "0.9996", unit_of_measure(1.0, 0)});
  parameter_record out;
  out.unit.type = unit_type::linear;
  // The requested name is lowered before the search, so "False_Easting" finds the stored
  // "false_easting". The unit is copied along with the value, as code 9001 shows.
  ASSERT_TRUE(copy_parameter(list, "False_Easting", out));
  EXPECT_EQ(out.value, "500000");
  EXPECT_EQ(out.unit.authority.code, 9001);
  // A record stored with capitals is never found: names are compared in lower case.
  parameter_record untouched;
  // Preset so that the check below can tell a record left alone from one that was cleared.
  untouched.value = "keep";
  EXPECT_FALSE(copy_parameter(list, "Scale_Factor", untouched));
  EXPECT_EQ(untouched.value, "keep");
}

TEST(WktWriterCore, AuthorizedUnitOfTheManager)
{
  coordinate_manager manager;
  // This unit has a factor and a type but neither name nor code. authorized_unit finds the known
  // unit with factor 0.3048, the foot, and returns it complete.
  manager.set_linear_unit(unit_of_measure(0.3048, unit_type::linear));
  const unit_of_measure foot = manager.authorized_unit();
  EXPECT_EQ(foot.authority.code, unit_of_measure::foot().authority.code);
  EXPECT_EQ(foot.name, unit_of_measure::foot().name);
  // Complete units come back unchanged, and the manager keeps its own.
  manager.set_linear_unit(unit_of_measure::us_survey_foot());
  EXPECT_EQ(manager.authorized_unit().authority.code, 9003);
  EXPECT_TRUE(manager.linear_unit().is_equivalent(unit_of_measure::us_survey_foot()));
}
