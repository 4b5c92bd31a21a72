// The linear-unit table, the record decoders' edge cases and the vertical datum definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "libraries/geo2/db/linear_units.h"
#include "libraries/geo2/db/tests/header_records.h"
#include "libraries/geo2/db/vertical_datums.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace
{
using namespace db_test;
namespace g2 = Rux::geo2;
namespace db = Rux::geo2::db;

// The seven values differ from one another, so a swapped field shows up. The leading 1.0 is the x
// translation, or its rate when the array fills record 246.
const double kSeven[7] = {1.0, 2.0, 3.0, 0.1, 0.2, 0.3, 0.5};

// Lists the names in manager order, including datums the parser adds beyond the stored records.
std::vector<std::string> datum_names(g2::coordinate_manager& m)
{
  std::vector<std::string> names;
  for (int i = 0; i < m.datum_count(); ++i)
    names.push_back(m.get_datum(i)->name);
  return names;
}

// The index points into the payloads held by `b`, which stays alive for the whole init call even
// when the caller passes a temporary.
g2::coordinate_manager decoded(const header_block& b)
{
  g2::coordinate_manager m;
  db::init(b.index(), &m, false);
  return m;
}

// The decoders fall back on the survey unit, for instance when a projection's factor is 0, so the
// tests start from a block that has one.
header_block with_unit()
{
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  return b;
}

} // namespace

// The match has to be tight: the international and US survey feet differ by about 6e-7, and
// 1.0000000001 must already miss the metre. Zero and negative factors match nothing.
TEST(LinearUnits, FactorsNameTheirUnit)
{
  const struct
  {
    double factor;
    const char* abbreviation; // "" for no match
    int32_t code;
  } rows[] = {
      {1.0, "m", 100},
      {0.3048, "ft", 114},
      {0.3048006096012192, "ftUS", 113},
      {1609.344, "mi", 104},
      {1609.3472186944, "miUS", 103},
      {1852.0, "NM", 102},
      {0.00035277778, "pt", 119},
      {1.0000000001, "", 0},
      {0.0, "", 0},
      {-0.3048, "", 0},
  };
  // On a miss the fallback comes back: its name is kept, and its abbreviation and code are still
  // the defaults, empty and 0.
  db::linear_unit_entry fallback;
  fallback.name = "given";
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.factor);
    const db::linear_unit_entry e = db::find_linear_unit(row.factor, fallback);
    // A code of 0 in the table marks a row that must not match.
    EXPECT_EQ(e.found, row.code != 0);
    EXPECT_EQ(e.abbreviation, row.abbreviation);
    EXPECT_EQ(e.code, row.code);
    if (!e.found)
    {
      EXPECT_EQ(e.name, "given");
    }
  }
}

TEST(DatumDecoding, SlotsFiguresMeridiansAndSuffixes)
{
  // Slots are read upwards from 1 and reading stops at the first absent number, so slots 1 and 3
  // give just A. Shift method 3 in a datum record marks a HARN datum: the suffix is added unless
  // the name already has it in either case, and NAD83 and WGS 84 follow as further datums.
  const struct
  {
    const char* what;
    std::vector<sHdrEllipsoidRecord> records;
    std::vector<std::string> names;
  } rows[] = {
      {"slots 1 and 3 of two", {datum(1, "A", "e", 6378137, 298.3), datum(3, "C", "e", 6378137, 298.3)}, {"A"}},
      {"slots 1, 2, 4, 4: the gap ends the list",
       {datum(1, "A", "e", 6378137, 298.3), datum(2, "B", "e", 6378137, 298.3), datum(4, "D", "e", 6378137, 298.3),
        datum(4, "E", "e", 6378137, 298.3)},
       {"A", "B"}},
      {"prime meridian by code",
       {datum(1, "NTF", "Clarke 1880", 6378249.2, 293.4660213, 1.0, 8903, 8900)},
       {"NTF (Paris)"}},
      {"HARN datum and its companions",
       {datum(1, "NAD83", "GRS 1980", 6378137, 298.257222101, 1.0, 0, 3)},
       {"NAD83 (HARN)", "NAD83", "WGS 84"}},
      {"HARN suffix in another case",
       {datum(1, "NAD83 (harn)", "GRS 1980", 6378137, 298.257222101, 1.0, 0, 3)},
       {"NAD83 (harn)", "NAD83", "WGS 84"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.what);
    header_block b = with_unit();
    for (const auto& r : row.records)
      b.add(13, r);
    g2::coordinate_manager m = decoded(b);
    EXPECT_EQ(datum_names(m), row.names);
    // The survey datum takes the decoded name, with its meridian or HARN suffix, not the stored
    // one.
    EXPECT_EQ(m.survey_datum_name(), row.names.front());
  }

  // Figures: an axis in feet far from 6378137 m is taken in the survey unit; flattening out of
  // reach of WGS 84's makes a sphere.
  header_block b = with_unit();
  // Read in feet this axis would be 6378137 * 0.3048, about 1944056 m, which is no earth radius,
  // so the record's factor is ignored and the value is taken as metres.
  b.add(13, datum(1, "Feet", "e", 6378137.0, 298.257223563, 0.3048));
  // An inverse flattening of 0 must give a sphere and not a division by zero.
  b.add(13, datum(2, "Zero", "e", 6378137.0, 0.0));
  // 1/400 is 0.0025 against about 0.00335 for WGS 84, which is far enough off to be rejected.
  b.add(13, datum(3, "Flat", "e", 6378137.0, 400.0));
  g2::coordinate_manager m = decoded(b);
  EXPECT_DOUBLE_EQ(m.get_datum(0)->ellipsoid.a, 6378137.0);
  EXPECT_EQ(m.get_datum(1)->ellipsoid.f, 0.0);
  EXPECT_EQ(m.get_datum(2)->ellipsoid.f, 0.0);
}

// A latitude of origin or a scale factor on its own gives EPSG method 9804; a latitude other than
// 0 together with a scale other than 1 gives 9805.
TEST(ProjectionDecoding, MercatorFormsAndTheGridUnit)
{
  const struct
  {
    double latitude, scale;
    int32_t method;
  } rows[] = {{0.0, 0.9996, 9804}, {20.0, 1.0, 9804}, {20.0, 0.9996, 9805}};
  for (const auto& row : rows)
  {
    // The sums 0.9996, 21 and 20.9996 are distinct, so one number identifies the failing row.
    SCOPED_TRACE(row.latitude + row.scale);
    header_block b = with_unit();
    b.add(153, survey_unit("metre", 1.0));
    b.add(13, datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
    b.add(16, projection(7, "Mercator", 0.0));
    sHdrMercatorRecord r{};
    r.latitudeOfOrigin = lat(row.latitude);
    r.longitudeOfOrigin = lon(10.0);
    r.falseEasting = 1000.0;
    r.scaleFactor = row.scale;
    b.add(18, r);
    g2::coordinate_manager m = decoded(b);
    // The cast checks the decoded class, and the assertion stops the test before a null pointer is
    // used.
    const auto* p = dynamic_cast<const g2::mercator*>(m.get_map_projection());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->method_code(), row.method);
    EXPECT_EQ(p->method.authority.code, row.method);
    // A record factor of 0 takes the survey unit.
    EXPECT_EQ(p->linear_unit.factor, 1.0);
    EXPECT_EQ(m.item_name(g2::item_kind::projection, false), "Mercator");
  }
}

TEST(ShiftDecoding, RecordChoiceFormsAndUnits)
{
  const auto base = [] {
    header_block b = with_unit();
    b.add(13, datum(1, "ED50", "International 1924", 6378388.0, 297.0));
    b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
    // Slot 3 has to exist, so that a shift naming it is passed over for its name and not for an
    // absent datum.
    b.add(13, datum(3, "??", "x", 6378137.0, 298.257223563));
    return b;
  };
  // A record naming "??" is passed over; of two usable records only the first counts.
  {
    header_block b = base();
    // The order is the test: the unusable record comes first, the microradian one second and a
    // reversed pair last. Exactly one transformation, in microradians and from ED50 to WGS 84,
    // proves that the second was chosen.
    b.add(206, shift(3, 2, kSeven));
    sHdrDatumShiftRecord micro = shift(1, 2, kSeven);
    micro.rotationUnit = 1;
    b.add(206, micro);
    b.add(206, shift(2, 1, kSeven));
    g2::coordinate_manager m = decoded(b);
    ASSERT_EQ(m.transformation_count(), 1);
    const auto* t = dynamic_cast<const g2::transformation_matrix*>(m.find_transformation("ED50", "WGS 84"));
    ASSERT_NE(t, nullptr);
    // EPSG code 9109 is the microradian, selected by rotationUnit 1. Flags of 0 mean the position
    // vector convention; the next case sets flags to 1 for the coordinate frame.
    EXPECT_EQ(t->angle_unit().authority.code, 9109);
    EXPECT_EQ(t->rotation_conv(), g2::rotation_convention::position_vector);
  }
  // Epochs at 1900 drop the rates but keep the time-dependent form.
  {
    header_block b = base();
    b.add(206, shift(1, 2, kSeven, 1));
    b.add(246, shift(1, 2, kSeven));
    sHdrDatumEpochExtensionRecord e{};
    e.sourceDatum = 1;
    e.targetDatum = 2;
    e.epochKind = 1;
    e.referenceEpoch = 1900.0;
    e.epochOfKind1 = 2010.0;
    b.add(247, e);
    g2::coordinate_manager m = decoded(b);
    const auto* t = dynamic_cast<const g2::transformation_matrix_epoch*>(m.find_transformation("ED50", "WGS 84"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rotation_conv(), g2::rotation_convention::coordinate_frame);
    // Record 246 stored 1.0 here, so a zero shows that the rate was dropped and not just read from
    // an empty field.
    EXPECT_EQ(t->translation_rates.x, 0.0);
  }
  // A time-dependent shift about a rotation point keeps the point.
  {
    header_block b = base();
    b.add(206, shift(1, 2, kSeven));
    b.add(246, shift(1, 2, kSeven));
    sHdrDatumShiftExtensionRecord x{};
    x.sourceDatum = 1;
    x.targetDatum = 2;
    x.rotationPointSet = 1;
    x.rotationPoint[0] = 4.0e6;
    b.add(188, x);
    sHdrDatumEpochExtensionRecord e{};
    e.sourceDatum = 1;
    e.targetDatum = 2;
    // With kind 3 and a reference epoch of 2015 the rates stay in force, unlike the 1900 case
    // above, so the stored 1.0 must survive along with the rotation point.
    e.epochKind = 3;
    e.referenceEpoch = 2015.0;
    b.add(247, e);
    g2::coordinate_manager m = decoded(b);
    const auto* t = dynamic_cast<const g2::transformation_matrix_epoch*>(m.find_transformation("ED50", "WGS 84"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pivot.x, 4.0e6);
    EXPECT_EQ(t->translation_rates.x, 1.0);
  }
  // The Irish polynomial towards a TM65 datum runs from that datum, over the reversed Helmert.
  {
    header_block b = with_unit();
    b.add(13, datum(1, "ETRS89", "GRS 1980", 6378137.0, 298.257222101));
    b.add(13, datum(2, "TM65", "Airy Modified 1849", 6377340.189, 299.3249646));
    // Shift method 7 selects the polynomial. The record is stored from ETRS89 to TM65, but the
    // transformation is registered the other way round, and the lookups below are directional.
    b.add(206, shift(1, 2, kSeven, 0, 7));
    g2::coordinate_manager m = decoded(b);
    EXPECT_EQ(m.find_transformation("ETRS89", "TM65"), nullptr);
    EXPECT_NE(dynamic_cast<const g2::transformation_polynomial*>(m.find_transformation("TM65", "ETRS89")), nullptr);
  }
}

TEST(VerticalDatums, DefinitionsBuildFindAndCompare)
{
  header_block b = with_unit();
  b.add(13, datum(1, "ED50", "International 1924", 6378388.0, 297.0));
  b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
  g2::coordinate_manager m = decoded(b);

  // All zeros with level model 1000 means no vertical reference at all: nothing is made, nothing
  // is found and the manager stays empty.
  sDatumDef none{};
  none.level_model = 1000;
  EXPECT_EQ(db::make_vertical_datum(none, &m), nullptr);
  EXPECT_EQ(db::find_vertical_datum(none, &m), nullptr);
  EXPECT_EQ(m.vertical_datum_count(), 0);

  // Geoid model 1 is no catalogue model: only the offset is applied.
  sDatumDef offset = none;
  offset.geoid_model = 1;
  offset.fixed_offset = 0.5;
  const g2::vertical_datum* v = db::make_vertical_datum(offset, &m);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->models().size(), 1u);
  EXPECT_EQ(db::find_vertical_datum(offset, &m), v);
  // horizontal_datum counts from 0, unlike the slots of the datum records, so 0 is ED50 in slot 1.
  EXPECT_EQ(db::find_horizontal_datum(offset, &m), m.get_datum(0));
  // Finding compares the offset too, so a definition that differs in nothing else is not mistaken
  // for the one already made.
  sDatumDef other = offset;
  other.fixed_offset = 0.7;
  EXPECT_EQ(db::find_vertical_datum(other, &m), nullptr);

  // A catalogue model the catalogue does not know: the vertical datum still comes back.
  sDatumDef unknown = none;
  unknown.geoid_model = 77;
  EXPECT_NE(db::make_vertical_datum(unknown, &m), nullptr);
  sDatumDef missing = offset;
  // Index 9 lies beyond the two datums. Without a horizontal datum to hang on, no vertical datum
  // is made even though the offset itself is usable.
  missing.horizontal_datum = 9;
  EXPECT_EQ(db::find_horizontal_datum(missing, &m), nullptr);
  EXPECT_EQ(db::make_vertical_datum(missing, &m), nullptr);

  db::clear_vertical_datums(&m);
  EXPECT_EQ(m.vertical_datum_count(), 0);

  // Comparisons, with and without a manager.
  sDatumDef a = offset, c = offset;
  c.horizontal_datum = 1; // another datum, by name and by number
  EXPECT_FALSE(db::same_vertical_reference(a, c, &m));
  EXPECT_FALSE(db::same_vertical_reference(a, c, nullptr));
  c = a;
  // Offsets are compared with a tolerance: a difference of 0.00005 counts as equal and one of
  // 0.001 does not.
  c.fixed_offset = 0.50005;
  EXPECT_TRUE(db::same_vertical_reference(a, c, &m));
  c.fixed_offset = 0.501;
  EXPECT_FALSE(db::same_vertical_reference(a, c, &m));
  // Resetting `c` before each change keeps the two definitions one field apart, so each result has
  // a single cause.
  c = a;
  c.level_model = 1001;
  EXPECT_FALSE(db::same_vertical_reference(a, c, nullptr));
  c = a;
  // Model files are compared by file name alone: the directory, the kind of slash and the letter
  // case do not count, so both names reduce to model.ylmvom.
  put_text(a.geoid_name, "C:\\models\\model.YLMVOM");
  put_text(c.geoid_name, "/other/model.ylmvom");
  EXPECT_TRUE(db::same_vertical_reference(a, c, nullptr));
  put_text(c.geoid_name, "/other/model2.ylmvom");
  EXPECT_FALSE(db::same_vertical_reference(a, c, nullptr));
}
