/*
 * Exercises the datum list of coordinate_manager and the transformation definitions that link its
 * datums. Datums go in through the add calls, take the next index, and are then found by name,
 * tokens, figure or index. The survey datum matters beyond its own entry, because several index
 * lookups fall back to it. Most cases start from a fixture with ETRS89 at 0 and WGS 84 at 1, and
 * the expected indices depend on that order. Definitions store datum names and indices together,
 * so renaming, reversing and copying must keep both in step, and they own the transformation they
 * hold.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/model/coordinate_manager.h"

using namespace Rux::geo2;

namespace
{

// Sets the name on the datum and on its inner datum_item, since the two are separate. The default
// figure is WGS 84, so two datums made with a name alone differ in nothing but that name.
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
    // The survey datum goes in first and takes index 0, which pushes WGS 84 to index 1. Datums
    // added by a test start at 2.
    geodetic_datum survey = named_datum("ETRS89", datum_ellipsoid::grs1980());
    survey.set_authority("EPSG", 4258);
    m.add_survey_datum(survey);
    m.add_geodetic_datum(geodetic_datum::wgs84());
  }
};

} // namespace

// With no survey datum there is nothing to fall back on, so lookups give -1 or null and resolving
// fails. The linear unit still has factor 1, so scaling by it changes nothing.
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

// A refused duplicate returns -1 and leaves the count alone, so ED50 still gets index 2.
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
  // The second argument keeps index 2 out of the search, and no other datum has that name.
  EXPECT_EQ(m.find_geodetic_datum_index("ED50", 2), -1);
}

// An index out of range resolves to the survey datum in datum_index, while get_datum(-1) gives
// null here. Callers that need to detect a missing datum can't rely on datum_index for it.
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
  // An item kind the manager doesn't know gives an empty name and authority code -1, even with the
  // flag set to true.
  EXPECT_EQ(m.item_name(99, true), "");
  EXPECT_EQ(m.item_authority(99, true).code, -1);
}

// Datums added with add_geodetic_datum don't name a survey datum. Until resolve_survey_datum picks
// index 0, an unknown name gives -1; afterwards the same lookup falls back to 0.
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

// Every token must occur in the name, in any case. The index search also looks at ellipsoid names,
// the datum search at datum names alone, so "grs" succeeds in one and fails in the other.
TEST_F(ManagerFixture, TokenAndEllipsoidSearches)
{
  m.add_geodetic_datum(named_datum("European Datum 1950", datum_ellipsoid::grs1980()));
  EXPECT_EQ(m.find_datum_index_by_tokens({"datum", "1950"}), 2);
  EXPECT_EQ(m.find_datum_index_by_tokens({"grs"}), 0); // by ellipsoid name
  // Index 0 is skipped, so the next datum on GRS 1980 is found at 2.
  EXPECT_EQ(m.find_datum_index_by_tokens({"grs"}, 0), 2);
  EXPECT_EQ(m.find_datum_by_tokens({"WGS"})->name, "WGS 84");
  EXPECT_EQ(m.find_datum_by_tokens({"grs"}), nullptr); // names only
  // ETRS89 and European Datum 1950 contain an "e"; WGS 84 does not.
  EXPECT_EQ(m.count_datums_by_tokens({"e"}), 2);
  // The name "x" plays no part. Indices 0 and 2 both have this figure, and the first one wins.
  EXPECT_EQ(m.find_equivalent_datum(named_datum("x", datum_ellipsoid::grs1980()))->name, "ETRS89");
  EXPECT_EQ(m.find_datum_by_ellipsoid({"WGS"}, geodetic_datum::wgs84())->name, "WGS 84");
  // Mode 2 alone matches the survey datum first: GRS 1980 lies within 1 mm of WGS 84.
  EXPECT_EQ(m.find_datum_by_ellipsoid({}, geodetic_datum::wgs84(), {2})->name, "ETRS89");
  // The sign follows list order for neighbours: 0 to 1 gives 1 and 1 to 0 gives -1. Indices 0 and
  // 2 aren't neighbours and give 0, as does an unknown name.
  EXPECT_EQ(m.datum_adjacency("ETRS89", "WGS 84"), 1);
  EXPECT_EQ(m.datum_adjacency("WGS 84", "ETRS89"), -1);
  EXPECT_EQ(m.datum_adjacency("ETRS89", "European Datum 1950"), 0);
  EXPECT_EQ(m.datum_adjacency("ETRS89", "missing"), 0);
}

// Renaming keeps the index but must update the datum, its datum_item, the survey name and the name
// map together, or lookups would disagree.
TEST_F(ManagerFixture, RenamingTheSurveyDatum)
{
  m.rename_survey_datum("ETRF2000");
  EXPECT_EQ(m.survey_datum_name(), "ETRF2000");
  EXPECT_EQ(m.index_of("ETRF2000"), 0);
  EXPECT_EQ(m.get_datum(0)->datum_item.name, "ETRF2000");
  EXPECT_EQ(m.find_geodetic_datum_index("ETRS89"), -1);
  // A null datum or an empty name is refused with -1. Renaming by name finds the old name without
  // regard to case.
  EXPECT_EQ(m.rename_datum(nullptr, "x"), -1);
  EXPECT_EQ(m.rename_datum(m.get_datum(1), ""), -1);
  EXPECT_EQ(m.rename_datum("wgs 84", "WGS84"), 1);
  EXPECT_EQ(m.index_of("WGS84"), 1);
}

// Index 5 is past the end and resolves to 0, so the survey datum is replaced and its stored name
// follows the new datum. An empty manager has no such fallback.
TEST_F(ManagerFixture, ReplacingADatum)
{
  EXPECT_EQ(m.replace_datum(5, named_datum("Other")), 0); // unresolved index means the survey datum
  EXPECT_EQ(m.survey_datum_name(), "Other");
  EXPECT_EQ(m.index_of("Other"), 0);
  coordinate_manager empty;
  EXPECT_EQ(empty.replace_datum(0, named_datum("x")), -1);
}

// Copies are deep: renaming a datum in the copy must not reach the source. Assignment discards the
// target's old list first instead of merging into it.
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
  // Self-assignment must keep both datums. Clearing the target before reading from the source
  // would empty the list here.
  coordinate_manager& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.datum_count(), 2);

  // Reset drops the datums, the survey name, the error policies and the linear unit.
  m.reset();
  EXPECT_EQ(m.datum_count(), 0);
  EXPECT_EQ(m.survey_datum_name(), "");
  EXPECT_EQ(m.result_error_policy().mode, 0);
  EXPECT_EQ(m.linear_unit().type, 0);
  EXPECT_EQ(m.name, "ETRS89 / UTM 32N"); // the CRS identity stays
  EXPECT_EQ(m.item_authority(item_kind::crs, false).code, 25832);
}

// Setting the authority by item kind writes through to the datum at index 0, replacing the
// fixture's code 4258, so both ways of reading it agree on 6258.
TEST_F(ManagerFixture, SurveyDatumAuthority)
{
  m.set_item_authority(item_kind::survey_datum, authority("EPSG", 6258));
  EXPECT_EQ(m.get_datum(0)->authority.code, 6258);
  EXPECT_EQ(m.item_authority(item_kind::survey_datum, false).code, 6258);
  m.set_item_name(item_kind::crs, "CRS");
  EXPECT_EQ(m.item_name(item_kind::crs, false), "CRS");
}

// The last argument decides ownership: false hands the pointer over, true stores a clone. A
// successful add returns the definition's index.
TEST_F(ManagerFixture, TransformationDefinitions)
{
  auto* link = new null_transformation(0x1011);
  link->set_status(status_implicit);
  EXPECT_EQ(m.add_transformation("WGS 84", "ETRS89", link, false), 0);
  EXPECT_EQ(m.find_transformation("WGS 84", "ETRS89"), link);    // taken over, not copied
  EXPECT_EQ(m.find_transformation("ETRS89", "WGS 84"), nullptr); // one direction only
  // Lookup by datum indices accepts either direction, unlike the lookup by names above.
  EXPECT_EQ(m.transformation_index(0, 1), 0);
  EXPECT_EQ(m.transformation_index(1, 0), 0);
  EXPECT_EQ(m.transformation_index(-1, 0), -1);
  const transformation_definition* d = m.transformation_at(0);
  ASSERT_NE(d, nullptr);
  // The indices come from the list, not from argument order: WGS 84 is at 1 and ETRS89 at 0.
  EXPECT_EQ(d->source_datum.index, 1);
  EXPECT_EQ(d->target_datum.index, 0);
  EXPECT_EQ(m.transformation_at(1), nullptr);

  // Refused adds leave the transformation with the caller.
  null_transformation local(0x1011);
  // Equal ends, a null transformation and an empty manager are all refused. As local lives on the
  // stack, taking it over here would end in deleting a stack object.
  EXPECT_EQ(m.add_transformation("ETRS89", "ETRS89", &local, false), -1);
  EXPECT_EQ(m.add_transformation("WGS 84", "ETRS89", nullptr, false), -1);
  coordinate_manager empty;
  EXPECT_EQ(empty.add_transformation("a", "b", &local, false), -1);

  // A second add in the same direction replaces the transformation.
  EXPECT_EQ(m.add_transformation("WGS 84", "ETRS89", &local, true), 0);
  EXPECT_EQ(m.transformation_count(), 1);
  EXPECT_NE(m.find_transformation("WGS 84", "ETRS89"), &local);
  // The implicit status belonged to the replaced link and must not carry over to its successor.
  EXPECT_FALSE(m.find_transformation("WGS 84", "ETRS89")->is_implicit());

  // The definition's operation carries the datum names.
  operation* op = m.transformation_at(0)->get_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->source.datum_name, "WGS 84");
  EXPECT_EQ(op->target.datum_name, "ETRS89");
  // The operation is kept after the first request, so the cached pointer is the same object.
  EXPECT_EQ(m.transformation_at(0)->cached_operation(), op);

  coordinate_manager copy(m);
  EXPECT_EQ(copy.transformation_count(), 1);
  // Each manager owns its transformation, so a copy needs its own clone.
  EXPECT_NE(copy.find_transformation("WGS 84", "ETRS89"), m.find_transformation("WGS 84", "ETRS89"));
}

// Definitions refer to datums by name, so a rename has to be carried into them, whether the datum
// is the source or the target.
TEST_F(ManagerFixture, RenamingUpdatesDefinitions)
{
  m.add_geodetic_datum(named_datum("Local"));
  m.add_transformation("ETRS89", "WGS 84", new null_transformation(0x1011), false);
  m.add_transformation("Local", "ETRS89", new null_transformation(0x1011), false);
  // add_transformation refuses equal ends, so this definition is built by hand and added whole.
  transformation_definition self;
  self.set_datum_names("ETRS89", "ETRS89");
  m.add_transformation_definition(self);
  m.rename_survey_datum("ETRF2000");
  EXPECT_NE(m.find_transformation_definition("ETRF2000", "WGS 84"), nullptr);
  EXPECT_NE(m.find_transformation_definition("Local", "ETRF2000"), nullptr);
  EXPECT_NE(m.find_transformation_definition("ETRF2000", "ETRS89"), nullptr); // only the source changes
}

// Indices set on the definition are passed on to the held transformation, and reversing swaps the
// ends of both. With A at 3 and B at 4, the target afterwards is A with index 3.
TEST(TransformationDefinition, ReverseAndOwnership)
{
  transformation_definition d;
  d.set_datum_names("A", "B");
  auto* t = new null_transformation(0x1011);
  t->source_datum.set_name("A");
  d.set_transformation(t, false);
  d.set_datum_indices(3, 4);
  EXPECT_EQ(t->source_datum.index, 3);
  d.set_transformation(t, false); // the held one: nothing happens
  EXPECT_EQ(d.get_transformation(), t);
  d.reverse();
  EXPECT_EQ(d.source_datum.name, "B");
  EXPECT_EQ(d.target_datum.index, 3);
  EXPECT_EQ(t->target_datum.name, "A");
  transformation_definition copy = d;
  EXPECT_NE(copy.get_transformation(), t);
  // Without a transformation there is nothing to build an operation from, and none may remain
  // cached.
  d.set_transformation(nullptr, false);
  EXPECT_EQ(d.get_operation(), nullptr);
  EXPECT_EQ(d.cached_operation(), nullptr);
}
