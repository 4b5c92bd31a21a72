#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/tests/manager_fixtures.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "platform/win32/Clock.h"

namespace
{

namespace g2 = Rux::geo2;
using g2::testing::manager_datum;

// Noon UTC on 1 July of a year, for the year rule.
std::chrono::system_clock::time_point reference_mid_year(int year)
{
  const int days = (year - 1970) * 365 + (year - 1969) / 4 + 181;
  return std::chrono::system_clock::time_point(std::chrono::hours(24 * days + 12));
}

struct reference_log_lines
{
  reference_log_lines()
      : connection(QLog::EntrySignal.connect(
            [this](const CRUXTime&, QLog::eSeverity, const std::string& text) { lines.push_back(text); })),
        previous_level(QLog::SetLevel(2)), previous_flags(QLog::SetFlags(QLog::FlagSignal))
  {}
  ~reference_log_lines()
  {
    QLog::SetFlags(previous_flags);
    QLog::SetLevel(previous_level);
  }
  std::vector<std::string> lines;
  QLog::EntrySignalType::ScopedConnection connection;
  int previous_level;
  int previous_flags;
};

} // namespace

// The only datum is ED50: the build adds WGS 84, ties it to ED50 by a null transformation marked
// as the library's own, records the reference as added, and says so in the log.
TEST(ReferenceDatums, Ed50OnlyGetsATiedWgs84)
{
  reference_log_lines log;
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("ED50", g2::datum_ellipsoid::from_code(7022)));
  m.build_operations();

  ASSERT_EQ(m.datum_count(), 2);
  EXPECT_EQ(m.get_datum(1)->name, "WGS 84");
  EXPECT_EQ(int(m.get_datum(1)->status), g2::status_implicit);
  ASSERT_EQ(m.transformation_count(), 1);
  const g2::transformation_definition* tie = m.transformation_at(0);
  EXPECT_EQ(tie->source_datum.name, "WGS 84");
  EXPECT_EQ(tie->target_datum.name, "ED50");
  ASSERT_NE(dynamic_cast<g2::null_transformation*>(tie->get_transformation()), nullptr);
  EXPECT_EQ(int(tie->get_transformation()->status), g2::status_implicit);
  EXPECT_EQ(m.wgs84_datum_index(true), 1);
  EXPECT_EQ(m.reference_kind(), g2::reference_kind::added);
  EXPECT_EQ(m.reference_index(), 1);
  EXPECT_FALSE(m.wgs84_is_defined());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("'WGS 84'"), std::string::npos);
  EXPECT_NE(log.lines[0].find("'ED50'"), std::string::npos);

  // The null transformation keeps geocentric coordinates: only the figure changes (cct, see
  // testdata/make_manager_references.py).
  m.make_coordinate({2.5, 48.5, 100.0}, "ED50", 0x0212);
  const g2::vertex3d q = m.get_point("WGS 84", 0x0212);
  EXPECT_NEAR(q.x, 2.5, 1e-12);
  EXPECT_NEAR(q.y, 48.4991841775, 1e-9);
  EXPECT_NEAR(q.z, 299.8245722214, 1e-4);
  // A second build adds nothing more.
  m.build_operations();
  EXPECT_EQ(m.datum_count(), 2);
  EXPECT_EQ(m.transformation_count(), 1);
}

// ETRS89 on GRS 1980 and no WGS 84: the added datum is tied to ETRS89, whose figure is WGS 84's
// within a millimetre, so the reference is the GRS 1980 datum.
TEST(ReferenceDatums, Etrs89IsTheGrs80Reference)
{
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("ETRS89", g2::datum_ellipsoid::grs1980()));
  m.build_operations();
  EXPECT_EQ(m.datum_count(), 2);
  EXPECT_NE(m.find_transformation_definition("WGS 84", "ETRS89"), nullptr);
  EXPECT_EQ(m.wgs84_datum_index(true), 1);
  EXPECT_EQ(m.reference_kind(), g2::reference_kind::grs80);
  EXPECT_EQ(m.reference_index(), 0);
  EXPECT_TRUE(m.wgs84_is_defined());
  EXPECT_EQ(m.reference_datum_name(true), "ETRS89");
  EXPECT_EQ(m.grs80_datum_index(false), 0);
}

// Two datums on one figure: the one whose trailing year is nearer the clock's year is tied.
// Names without a year, on a first build (no chains yet), leave no choice: nothing is added and
// the survey datum stands in.
TEST(ReferenceDatums, YearRuleReadsTheClock)
{
  struct case_row
  {
    int year;
    const char* first;
    const char* second;
    const char* tied; // nullptr: nothing added
  };
  const case_row rows[] = {
      {2026, "RGF93", "ETRS89", "RGF93"}, {1990, "RGF93", "ETRS89", "ETRS89"},
      {2026, "ETRS89", "RGF93", "RGF93"}, {1991, "RGF93", "ETRS89", nullptr}, // two years apart each way
      {2026, "RGF", "ETRS89", nullptr},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(std::to_string(r.year) + " " + r.first + " " + r.second);
    Rux::platform::ManualClockService clock;
    clock.SetNow(reference_mid_year(r.year));
    Rux::platform::ScopedClockService use(clock);
    g2::coordinate_manager m;
    m.add_survey_datum(manager_datum("NTF", g2::datum_ellipsoid::from_code(7011)));
    m.add_geodetic_datum(manager_datum(r.first, g2::datum_ellipsoid::grs1980()));
    m.add_geodetic_datum(manager_datum(r.second, g2::datum_ellipsoid::grs1980()));
    m.build_operations();
    if (r.tied)
    {
      EXPECT_EQ(m.datum_count(), 4);
      EXPECT_NE(m.find_transformation_definition("WGS 84", r.tied), nullptr);
      EXPECT_EQ(m.reference_kind(), g2::reference_kind::grs80);
      EXPECT_EQ(m.datum_name(m.reference_index()), r.tied);
    }
    else
    {
      EXPECT_EQ(m.datum_count(), 3);
      EXPECT_EQ(m.wgs84_datum_index(true), 0);
      EXPECT_EQ(m.reference_kind(), g2::reference_kind::added);
    }
  }
}

// Without years the chains of the previous build decide: the candidate with the shorter chain to
// the survey datum. A list filled without naming its survey datum reaches that state: the first
// build finds no survey datum to tie to and adds nothing; validation then takes the first datum.
TEST(ReferenceDatums, PathRuleUsesThePreviousBuild)
{
  g2::coordinate_manager m;
  m.add_geodetic_datum(manager_datum("NTF", g2::datum_ellipsoid::from_code(7011)));
  m.add_geodetic_datum(manager_datum("Far", g2::datum_ellipsoid::grs1980()));
  m.add_geodetic_datum(manager_datum("Near", g2::datum_ellipsoid::grs1980()));
  g2::transformation_matrix near_to_ntf({-168, -60, 320}, g2::unit_of_measure::metre());
  g2::transformation_matrix far_to_near({1, 1, 1}, g2::unit_of_measure::metre());
  m.add_transformation("Near", "NTF", &near_to_ntf, true);
  m.add_transformation("Far", "Near", &far_to_near, true);
  m.build_operations();
  EXPECT_EQ(m.datum_count(), 3);
  EXPECT_EQ(m.survey_datum_name(), "NTF");
  m.build_operations();
  ASSERT_EQ(m.datum_count(), 4);
  EXPECT_NE(m.find_transformation_definition("WGS 84", "Near"), nullptr);
  EXPECT_EQ(m.find_transformation_definition("WGS 84", "Far"), nullptr);
}

TEST(ReferenceDatums, ItrfOnlyWhenAllowed)
{
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("ITRF2008", g2::datum_ellipsoid::grs1980()));
  EXPECT_EQ(m.wgs84_datum_index(false), -1);
  EXPECT_EQ(m.stored_reference_kind(), -1);
  EXPECT_EQ(m.find_wgs84_datum_index(true), 0);
  EXPECT_EQ(m.stored_reference_kind(), -1); // the find stores nothing
  EXPECT_EQ(m.wgs84_datum_index(true), 0);
  EXPECT_EQ(m.reference_kind(), g2::reference_kind::itrf_name);
  EXPECT_EQ(m.grs80_datum_index(false), 0); // "GRS 1980" is the ellipsoid's name
}

TEST(ReferenceDatums, NamesAndSpecialIndices)
{
  g2::coordinate_manager m;
  // WGS 84 found by its ellipsoid's name although the datum's name does not say so.
  m.add_survey_datum(manager_datum("Survey", g2::datum_ellipsoid::from_code(7022)));
  m.add_geodetic_datum(manager_datum("Satellite", g2::datum_ellipsoid::wgs84()));
  EXPECT_EQ(m.wgs84_datum_index(true), 1);
  EXPECT_EQ(m.reference_kind(), g2::reference_kind::wgs84_name);

  // -2 finds a datum on WGS 84's figure by its parameters alone.
  g2::coordinate_manager p;
  p.add_survey_datum(manager_datum("Survey", g2::datum_ellipsoid::from_code(7022)));
  p.add_geodetic_datum(manager_datum("Sat", g2::datum_ellipsoid("Unnamed figure", g2::datum_ellipsoid::wgs84())));
  p.add_geodetic_datum(manager_datum("Plate", g2::datum_ellipsoid::grs1980()));
  EXPECT_EQ(p.datum_name(-2), "Sat");
  EXPECT_EQ(p.datum_name(-3), "Plate");
  EXPECT_EQ(p.get_datum(-2), p.get_datum(1));
  EXPECT_EQ(p.datum_index(-3), 2);
  EXPECT_EQ(p.datum_name(-1), "Sat"); // the datum equivalent to the default (WGS 84, Greenwich)
  EXPECT_EQ(p.datum_name(7), "??");
  g2::coordinate_manager none;
  none.add_survey_datum(manager_datum("Survey", g2::datum_ellipsoid::from_code(7022)));
  EXPECT_EQ(none.datum_name(-2), "??");
  EXPECT_EQ(none.get_datum(-2), nullptr);
}

TEST(ReferenceDatums, SurveyDatumToWgs84Matrix)
{
  // The single translation, defined in either direction, comes out from the survey datum to WGS 84.
  struct case_row
  {
    const char* source;
    const char* target;
    g2::vertex3d stored;
  };
  const case_row rows[] = {
      {"ED50", "WGS 84", {-87, -98, -121}},
      {"WGS 84", "ED50", {87, 98, 121}},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(r.source);
    g2::coordinate_manager m;
    m.add_survey_datum(manager_datum("ED50", g2::datum_ellipsoid::from_code(7022)));
    m.add_geodetic_datum(g2::geodetic_datum::wgs84());
    g2::transformation_matrix shift(r.stored, g2::unit_of_measure::metre());
    m.add_transformation(r.source, r.target, &shift, true);
    m.build_operations();
    std::unique_ptr<g2::transformation_matrix> matrix(m.survey_datum_to_wgs84_matrix());
    ASSERT_NE(matrix, nullptr);
    EXPECT_NEAR(matrix->translation.x, -87.0, 1e-9);
    EXPECT_NEAR(matrix->translation.y, -98.0, 1e-9);
    EXPECT_NEAR(matrix->translation.z, -121.0, 1e-9);
  }

  // Two Helmert steps have no single matrix; the survey datum being WGS 84 gives the identity.
  g2::coordinate_manager two;
  two.add_survey_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
  two.add_geodetic_datum(manager_datum("B", g2::datum_ellipsoid::from_code(7008)));
  two.add_geodetic_datum(g2::geodetic_datum::wgs84());
  g2::transformation_matrix ab({1, 2, 3}, g2::unit_of_measure::metre());
  g2::transformation_matrix bw({4, 5, 6}, g2::unit_of_measure::metre());
  two.add_transformation("A", "B", &ab, true);
  two.add_transformation("B", "WGS 84", &bw, true);
  two.build_operations();
  EXPECT_EQ(std::unique_ptr<g2::transformation_matrix>(two.survey_datum_to_wgs84_matrix()), nullptr);

  g2::coordinate_manager same;
  same.add_survey_datum(g2::geodetic_datum::wgs84());
  same.build_operations();
  std::unique_ptr<g2::transformation_matrix> identity(same.survey_datum_to_wgs84_matrix());
  ASSERT_NE(identity, nullptr);
  EXPECT_TRUE(identity->is_identity());
}
