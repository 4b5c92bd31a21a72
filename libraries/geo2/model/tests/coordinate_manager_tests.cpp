#include <gtest/gtest.h>

#include "libraries/geo2/model/coordinate_manager.h"

using namespace Rux::geo2;

namespace
{

geodetic_datum named_datum(const std::string& name, const datum_ellipsoid& e = datum_ellipsoid::wgs84())
{
  geodetic_datum d(e, datum_meridian());
  d.set_name(name);
  d.datum_item.set_name(name);
  return d;
}

// A manager with a survey datum on GRS 1980 and WGS 84 after it.
struct ManagerFixture : ::testing::Test
{
  coordinate_manager m;
  void SetUp() override
  {
    geodetic_datum survey = named_datum("ETRS89", datum_ellipsoid::grs1980());
    survey.set_authority("EPSG", 4258);
    m.add_survey_datum(survey);
    m.add_geodetic_datum(geodetic_datum::wgs84());
  }
};

} // namespace

TEST(CoordinateManager, EmptyManager)
{
  coordinate_manager m;
  EXPECT_EQ(m.datum_count(), 0);
  EXPECT_EQ(m.index_of("anything"), -1);
  EXPECT_EQ(m.get_datum(-1), nullptr);
  EXPECT_EQ(m.get_datum(0), nullptr);
  EXPECT_EQ(m.find_geodetic_datum_index("x"), -1);
  EXPECT_FALSE(m.resolve_survey_datum());
  EXPECT_EQ(m.linear_unit().factor, 1.0);
  EXPECT_EQ(m.linear_unit().type, 0);
  EXPECT_EQ(m.input_error_policy().mode, 0);
  EXPECT_FALSE(m.has_authority());
}

TEST_F(ManagerFixture, AddingIgnoresCaseForDuplicates)
{
  EXPECT_EQ(m.add_geodetic_datum(named_datum("etrs89")), -1);
  EXPECT_EQ(m.add_geodetic_datum(named_datum("wgs 84")), -1);
  EXPECT_EQ(m.datum_count(), 2);
  EXPECT_EQ(m.add_geodetic_datum(named_datum("ED50")), 2);
  // The name map is exact; lookups by name ignore case.
  EXPECT_EQ(m.index_of("ED50"), 2);
  EXPECT_EQ(m.index_of("ed50"), 0); // not in the map: the survey datum index
  EXPECT_EQ(m.find_geodetic_datum_index("ed50"), 2);
  EXPECT_EQ(m.find_geodetic_datum_index("ED50", 2), -1);
}

TEST_F(ManagerFixture, SurveyDatumAndIndices)
{
  EXPECT_EQ(m.survey_datum_name(), "ETRS89");
  EXPECT_EQ(m.survey_datum_index(), 0);
  EXPECT_EQ(m.survey_datum_item().authority.code, 4258);
  EXPECT_EQ(m.get_datum(-1), nullptr);
  EXPECT_EQ(m.datum_index(-1), 0);
  EXPECT_EQ(m.datum_index(7), 0);
  EXPECT_EQ(m.datum_index(1), 1);
  EXPECT_EQ(m.get_survey_datum()->name, "ETRS89");
  EXPECT_EQ(m.survey_ellipsoid_name(), "GRS 1980");
  EXPECT_EQ(m.item_name(item_kind::survey_datum, false), "ETRS89");
  EXPECT_EQ(m.item_name(99, true), "");
  EXPECT_EQ(m.item_authority(99, true).code, -1);
}

TEST(CoordinateManager, ResolveTakesTheFirstDatumWhenUnnamed)
{
  coordinate_manager m;
  m.add_geodetic_datum(named_datum("First"));
  m.add_geodetic_datum(named_datum("Second"));
  EXPECT_EQ(m.index_of("nothing"), -1);
  EXPECT_TRUE(m.resolve_survey_datum());
  EXPECT_EQ(m.survey_datum_name(), "First");
  EXPECT_EQ(m.index_of("nothing"), 0);
}

TEST_F(ManagerFixture, TokenAndEllipsoidSearches)
{
  m.add_geodetic_datum(named_datum("European Datum 1950", datum_ellipsoid::grs1980()));
  EXPECT_EQ(m.find_datum_index_by_tokens({"datum", "1950"}), 2);
  EXPECT_EQ(m.find_datum_index_by_tokens({"grs"}), 0); // by ellipsoid name
  EXPECT_EQ(m.find_datum_index_by_tokens({"grs"}, 0), 2);
  EXPECT_EQ(m.find_datum_by_tokens({"WGS"})->name, "WGS 84");
  EXPECT_EQ(m.find_datum_by_tokens({"grs"}), nullptr); // names only
  EXPECT_EQ(m.count_datums_by_tokens({"e"}), 2);
  EXPECT_EQ(m.find_equivalent_datum(named_datum("x", datum_ellipsoid::grs1980()))->name, "ETRS89");
  EXPECT_EQ(m.find_datum_by_ellipsoid({"WGS"}, geodetic_datum::wgs84())->name, "WGS 84");
  // Mode 2 alone matches the survey datum first: GRS 1980 lies within 1 mm of WGS 84.
  EXPECT_EQ(m.find_datum_by_ellipsoid({}, geodetic_datum::wgs84(), {2})->name, "ETRS89");
  EXPECT_EQ(m.datum_adjacency("ETRS89", "WGS 84"), 1);
  EXPECT_EQ(m.datum_adjacency("WGS 84", "ETRS89"), -1);
  EXPECT_EQ(m.datum_adjacency("ETRS89", "European Datum 1950"), 0);
  EXPECT_EQ(m.datum_adjacency("ETRS89", "missing"), 0);
}

TEST_F(ManagerFixture, RenamingTheSurveyDatum)
{
  m.rename_survey_datum("ETRF2000");
  EXPECT_EQ(m.survey_datum_name(), "ETRF2000");
  EXPECT_EQ(m.index_of("ETRF2000"), 0);
  EXPECT_EQ(m.get_datum(0)->datum_item.name, "ETRF2000");
  EXPECT_EQ(m.find_geodetic_datum_index("ETRS89"), -1);
  EXPECT_EQ(m.rename_datum(nullptr, "x"), -1);
  EXPECT_EQ(m.rename_datum(m.get_datum(1), ""), -1);
  EXPECT_EQ(m.rename_datum("wgs 84", "WGS84"), 1);
  EXPECT_EQ(m.index_of("WGS84"), 1);
}

TEST_F(ManagerFixture, ReplacingADatum)
{
  EXPECT_EQ(m.replace_datum(5, named_datum("Other")), 0); // unresolved index means the survey datum
  EXPECT_EQ(m.survey_datum_name(), "Other");
  EXPECT_EQ(m.index_of("Other"), 0);
  coordinate_manager empty;
  EXPECT_EQ(empty.replace_datum(0, named_datum("x")), -1);
}

TEST_F(ManagerFixture, CopyAndReset)
{
  m.set_name("ETRS89 / UTM 32N");
  m.set_authority("EPSG", 25832);
  m.set_result_error_policy(3);
  m.result_error_policy().message = "failed";
  m.set_linear_unit(unit_of_measure::metre());
  coordinate_manager copy(m);
  EXPECT_EQ(copy.name, m.name);
  EXPECT_EQ(copy.datum_count(), 2);
  EXPECT_EQ(copy.survey_datum_index(), 0);
  EXPECT_EQ(copy.result_error_policy().message, "failed");
  EXPECT_EQ(copy.linear_unit().name, "meter");
  copy.get_datum(1)->set_name("changed");
  EXPECT_EQ(m.get_datum(1)->name, "WGS 84");

  coordinate_manager assigned;
  assigned.add_geodetic_datum(named_datum("old"));
  assigned = m;
  EXPECT_EQ(assigned.datum_count(), 2);
  EXPECT_EQ(assigned.find_geodetic_datum_index("old"), -1);
  coordinate_manager& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.datum_count(), 2);

  m.reset();
  EXPECT_EQ(m.datum_count(), 0);
  EXPECT_EQ(m.survey_datum_name(), "");
  EXPECT_EQ(m.result_error_policy().mode, 0);
  EXPECT_EQ(m.linear_unit().type, 0);
  EXPECT_EQ(m.name, "ETRS89 / UTM 32N"); // the CRS identity stays
  EXPECT_EQ(m.item_authority(item_kind::crs, false).code, 25832);
}

TEST_F(ManagerFixture, SurveyDatumAuthority)
{
  m.set_item_authority(item_kind::survey_datum, authority("EPSG", 6258));
  EXPECT_EQ(m.get_datum(0)->authority.code, 6258);
  EXPECT_EQ(m.item_authority(item_kind::survey_datum, false).code, 6258);
  m.set_item_name(item_kind::crs, "CRS");
  EXPECT_EQ(m.item_name(item_kind::crs, false), "CRS");
}
