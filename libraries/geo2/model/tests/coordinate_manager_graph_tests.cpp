#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "libraries/core/QLog.h"
#include "platform/win32/Clock.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/tests/manager_fixtures.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace
{

namespace g2 = Rux::geo2;
using g2::testing::manager_datum;

constexpr uint16_t graph_geographic_degrees = 0x0212;

// Collects what the library logs while a test runs.
struct graph_log_lines
{
  graph_log_lines()
      : connection(QLog::EntrySignal.connect(
            [this](const CRUXTime&, QLog::eSeverity, const std::string& text) { lines.push_back(text); })),
        previous_level(QLog::SetLevel(2)), previous_flags(QLog::SetFlags(QLog::FlagSignal))
  {}
  ~graph_log_lines()
  {
    QLog::SetFlags(previous_flags);
    QLog::SetLevel(previous_level);
  }
  bool any_holds(const std::vector<std::string>& words) const
  {
    for (const std::string& line : lines)
    {
      bool all = true;
      for (const std::string& w : words)
        all = all && line.find(w) != std::string::npos;
      if (all)
        return true;
    }
    return false;
  }
  std::vector<std::string> lines;
  QLog::EntrySignalType::ScopedConnection connection;
  int previous_level;
  int previous_flags;
};

// A on International 1924, B WGS 84, C on GRS 1980, D on Clarke 1866 joined to nothing; A is the
// survey datum. A -> B and C -> B are translations (their values are those of
// testdata/make_manager_references.py).
struct graph_fixture : ::testing::Test
{
  graph_fixture()
  {
    m.add_survey_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
    m.add_geodetic_datum(g2::geodetic_datum::wgs84());
    m.add_geodetic_datum(manager_datum("C", g2::datum_ellipsoid::grs1980()));
    m.add_geodetic_datum(manager_datum("D", g2::datum_ellipsoid::from_code(7008)));
    g2::transformation_matrix a_to_b({-87, -98, -121}, g2::unit_of_measure::metre());
    g2::transformation_matrix c_to_b({10, -20, 30}, g2::unit_of_measure::metre());
    m.add_transformation("A", "WGS 84", &a_to_b, true);
    m.add_transformation("C", "WGS 84", &c_to_b, true);
  }

  std::vector<g2::operation*> chain(int s, int t)
  {
    const g2::datum_transformation* p = m.path(s, t);
    return p ? p->operations : std::vector<g2::operation*>{};
  }
  g2::operation* dop(int i) const { return m.datum_operations()[size_t(i)]; }
  g2::operation* top(int i) const { return m.transformation_operations()[size_t(i)]; }

  g2::coordinate_manager m;
};

} // namespace

TEST_F(graph_fixture, ChainsHoldFewestTransformationsBothWays)
{
  m.build_operations();
  ASSERT_TRUE(m.is_built());
  EXPECT_TRUE(m.is_valid());
  EXPECT_EQ(m.datum_count(), 4); // WGS 84 is there: nothing added
  EXPECT_EQ(chain(0, 2), (std::vector<g2::operation*>{dop(0), top(0), dop(1), top(1), dop(2)}));
  EXPECT_EQ(chain(2, 0), (std::vector<g2::operation*>{dop(2), top(1), dop(1), top(0), dop(0)}));
  EXPECT_EQ(m.path(0, 2)->target_datum_index, 2);
  // Itself: only its own datum operation; an unreachable datum has no chain of its own.
  EXPECT_EQ(chain(0, 0), std::vector<g2::operation*>{dop(0)});
  EXPECT_EQ(m.path(0, 3), nullptr);
  EXPECT_EQ(m.path(-1, 0), nullptr);
  EXPECT_EQ(m.path(0, -1), nullptr);

  // A direct definition wins over the two-step chain; a parallel definition in the other
  // direction does not replace the first one.
  g2::transformation_matrix a_to_c({-97, -78, -151}, g2::unit_of_measure::metre());
  g2::transformation_matrix b_to_a({87, 98, 121}, g2::unit_of_measure::metre());
  EXPECT_EQ(m.add_transformation("A", "C", &a_to_c, true), 2);
  EXPECT_EQ(m.add_transformation("WGS 84", "A", &b_to_a, true), 0);
  m.build_operations();
  EXPECT_EQ(chain(0, 2), (std::vector<g2::operation*>{dop(0), top(2), dop(2)}));
  EXPECT_EQ(chain(1, 0), (std::vector<g2::operation*>{dop(1), top(0), dop(0)}));
}

// Expected values: cct pipelines of testdata/make_manager_references.py.
TEST_F(graph_fixture, ConvertsAlongChainsLikeTheReference)
{
  m.build_operations();
  struct case_row
  {
    const char* target;
    g2::vertex3d in;
    g2::vertex3d out;
  };
  const case_row rows[] = {
      {"WGS 84", {2.5, 48.5, 100.0}, {2.4987265745, 48.4990773340, 148.7762252167}},
      {"WGS 84", {-3.25, 40.75, 0.0}, {-3.2512169205, 40.7488391446, 71.5683607422}},
      {"WGS 84", {12.0, 60.0, 1500.0}, {11.9986066204, 59.9995655272, 1525.0059127351}},
      {"C", {2.5, 48.5, 100.0}, {2.4990028365, 48.4989599837, 120.2657355461}},
      {"C", {-3.25, 40.75, 0.0}, {-3.2509872031, 40.7486998384, 43.5632271646}},
      {"C", {12.0, 60.0, 1500.0}, {11.9989943717, 59.9994746262, 1496.2134663854}},
  };
  for (const case_row& r : rows)
  {
    SCOPED_TRACE(std::string(r.target) + " " + std::to_string(r.in.y));
    m.make_coordinate(r.in, "A", graph_geographic_degrees);
    uint16_t status = 0;
    const g2::vertex3d q = m.get_point(r.target, graph_geographic_degrees, status);
    EXPECT_TRUE(status > 0 && status < 0x100);
    EXPECT_NEAR(q.x, r.out.x, 1e-9);
    EXPECT_NEAR(q.y, r.out.y, 1e-9);
    EXPECT_NEAR(q.z, r.out.z, 1e-4);
    // And back along the same chain.
    m.make_coordinate(q, r.target, graph_geographic_degrees);
    const g2::vertex3d back = m.get_point("A", graph_geographic_degrees);
    EXPECT_NEAR(back.x, r.in.x, 1e-9);
    EXPECT_NEAR(back.y, r.in.y, 1e-9);
    EXPECT_NEAR(back.z, r.in.z, 1e-4);
  }

  // No chain to D: the point stays in A, brought to the wanted kind there.
  m.make_coordinate({2.5, 48.5, 100.0}, "A", graph_geographic_degrees);
  m.get_point("D", graph_geographic_degrees);
  EXPECT_EQ(m.output_coordinate().datum_index, 0);
  EXPECT_NEAR(m.output_coordinate().point.y, 48.5 / g2::degrees_per_radian, 1e-15);
}

// A definition whose names do not resolve, or whose transformation builds no operation, joins
// nothing (it would otherwise stand for the survey datum or put a null step in a chain), and the
// build says so.
TEST_F(graph_fixture, UnresolvedOrBarrenDefinitionsGetNoEdge)
{
  graph_log_lines log;
  g2::transformation_definition stray;
  stray.set_datum_names("Nowhere", "D");
  g2::transformation_matrix shift({1, 2, 3}, g2::unit_of_measure::metre());
  stray.set_transformation(&shift, true);
  m.add_transformation_definition(stray);
  g2::testing::barren_transformation barren;
  m.add_transformation("D", "C", &barren, true);
  m.build_operations();

  EXPECT_FALSE(m.is_valid());
  EXPECT_EQ(m.transformation_count(), 4);
  EXPECT_EQ(top(2), nullptr);
  EXPECT_EQ(top(3), nullptr);
  EXPECT_EQ(m.path(0, 3), nullptr); // A (the survey datum) does not reach D through "Nowhere"
  EXPECT_EQ(m.path(2, 3), nullptr);
  EXPECT_TRUE(log.any_holds({"Nowhere", "D", "unknown"}));
  EXPECT_TRUE(log.any_holds({"'D'", "'C'", "no operation"}));
  // The conversion to D stays in A rather than passing a null step.
  m.make_coordinate({2.5, 48.5, 100.0}, "A", graph_geographic_degrees);
  m.get_point("D", graph_geographic_degrees);
  EXPECT_EQ(m.output_coordinate().datum_index, 0);
}

// A grid entered from its target datum to its source datum is turned round by the build and then
// applied in the direction its figures give.
TEST_F(graph_fixture, GridEnteredBackwardsIsTurned)
{
  g2::testing::counted_shift grid({100, 0, 0}, nullptr, g2::operation_kind::transformation_grid);
  grid.set_source_ellipsoid(g2::datum_ellipsoid::from_code(7022), false);
  grid.set_target_ellipsoid(g2::datum_ellipsoid::from_code(7008), false);
  m.add_transformation("D", "A", &grid, true);
  m.build_operations();

  const g2::transformation_definition* d = m.transformation_at(2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->source_datum.name, "A");
  EXPECT_EQ(d->target_datum.name, "D");
  EXPECT_EQ(d->source_datum.index, 0);
  EXPECT_EQ(d->target_datum.index, 3);
  ASSERT_EQ(chain(0, 3).size(), 3u);
  EXPECT_EQ(chain(0, 3)[1], top(2));
  EXPECT_EQ(top(2)->source.datum_index, 0);

  // A -> D adds the offset to A's geocentric coordinates.
  m.make_coordinate({0, 0, 0}, "A", 0x0112);
  const g2::vertex3d on_a = m.get_point("A", 0x1011);
  const g2::vertex3d on_d = m.get_point("D", 0x1011);
  EXPECT_NEAR(on_d.x - on_a.x, 100.0, 1e-6);
  EXPECT_NEAR(on_d.y - on_a.y, 0.0, 1e-6);
}

TEST_F(graph_fixture, LookupsThroughTheOwner)
{
  m.set_utm_projection(31, true);
  m.build_operations();
  EXPECT_EQ(m.find_operation(g2::operation_kind::geodetic_datum, 0x1011, 2), dop(2));
  EXPECT_EQ(m.find_operation(g2::operation_kind::transformation_matrix, 0x1011, 2), top(1));
  EXPECT_EQ(m.find_operation(g2::operation_kind::transformation_matrix, 0x1011, "C"), top(1));
  EXPECT_EQ(m.find_operation(g2::operation_kind::transformation_matrix, 0x1011, "D"), nullptr);
  g2::operation* projection = m.find_operation(g2::operation_kind::map_projection, 0x1014, 0);
  ASSERT_NE(projection, nullptr);
  EXPECT_EQ(projection->kind, g2::operation_kind::map_projection);
  EXPECT_EQ(m.find_operation(g2::operation_kind::map_projection, 0x1014, 1), nullptr);
  EXPECT_EQ(m.find_any_operation(0x0112, 1), dop(1));
  EXPECT_EQ(m.find_any_operation(0x1014, 0), projection);
  EXPECT_EQ(m.find_operation_of(g2::operation_kind::transformation_matrix, 2), top(1));
  EXPECT_EQ(m.find_operation_of(g2::operation_kind::map_projection, "A"), projection);
  // A name that is not in the map stands for the survey datum.
  EXPECT_EQ(m.find_operation_of(g2::operation_kind::geodetic_datum, "no such datum"), dop(0));
}

TEST_F(graph_fixture, ChangesRebuildABuiltGraphBeforeTheNextConversion)
{
  m.build_operations();
  // Enough datums to move the list: the graph's pointers into it must not be used afterwards.
  for (int i = 0; i < 20; ++i)
    m.add_geodetic_datum(manager_datum("E" + std::to_string(i), g2::datum_ellipsoid::wgs84()));
  g2::transformation_matrix e_to_b({1, 1, 1}, g2::unit_of_measure::metre());
  m.add_transformation("E7", "WGS 84", &e_to_b, true);
  m.make_coordinate({2.5, 48.5, 100.0}, "A", graph_geographic_degrees);
  const g2::vertex3d q = m.get_point("WGS 84", graph_geographic_degrees);
  EXPECT_NEAR(q.x, 2.4987265745, 1e-9);
  ASSERT_TRUE(m.is_built());
  EXPECT_NE(m.path(0, 11), nullptr);
  EXPECT_EQ(m.path(0, 11)->target_datum_index, 11);
}

// set_transformation_epoch: a stated epoch is taken (mode 1), 0 means today (mode 2), and a
// transformation valid at one epoch only moves both its epochs.
TEST(CoordinateManagerEpoch, EpochModes)
{
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("ITRF2014", g2::datum_ellipsoid::grs1980()));
  m.add_geodetic_datum(manager_datum("ETRF2000", g2::datum_ellipsoid::grs1980()));
  m.add_geodetic_datum(manager_datum("Frozen", g2::datum_ellipsoid::grs1980()));
  m.add_geodetic_datum(manager_datum("Plain", g2::datum_ellipsoid::grs1980()));
  const g2::transformation_matrix_epoch::units u;
  g2::transformation_matrix_epoch moving(g2::epoch_type::dependent_stated, 2010.0, 2010.0, {0.0547, 0.0522, -0.0741},
                                         {0.001701, 0.010290, -0.016632}, 0.00212, {0.0001, 0.0001, -0.0019},
                                         {0.000081, 0.000490, -0.000792}, 0.00011, u, 1, 0);
  g2::transformation_matrix_epoch frozen(g2::epoch_type::specific, 2005.0, {1, 2, 3}, {0, 0, 0}, 0.0, u, 1, 0);
  g2::transformation_matrix plain({1, 2, 3}, g2::unit_of_measure::metre());
  m.add_transformation("ITRF2014", "ETRF2000", &moving, true);
  m.add_transformation("ITRF2014", "Frozen", &frozen, true);
  m.add_transformation("ITRF2014", "Plain", &plain, true);
  const auto epoch_of = [&](const char* target) {
    return dynamic_cast<g2::transformation_matrix_epoch*>(m.find_transformation("ITRF2014", target));
  };

  EXPECT_EQ(m.set_transformation_epoch(2020.5), 2);
  EXPECT_EQ(epoch_of("ETRF2000")->type, g2::epoch_type::dependent_stated);
  EXPECT_EQ(epoch_of("ETRF2000")->transformation_epoch, 2020.5);
  EXPECT_EQ(epoch_of("Frozen")->reference_epoch, 2020.5);
  EXPECT_EQ(epoch_of("Frozen")->transformation_epoch, 2020.5);

  Rux::platform::ManualClockService clock;
  clock.SetNow(std::chrono::system_clock::time_point(std::chrono::seconds(1593604800))); // 2020-07-01 12:00 UTC
  Rux::platform::ScopedClockService use(clock);
  EXPECT_EQ(m.set_transformation_epoch(0.0), 2);
  EXPECT_EQ(epoch_of("ETRF2000")->type, g2::epoch_type::dependent);
  EXPECT_EQ(epoch_of("ETRF2000")->transformation_epoch, 0.0);
  EXPECT_NEAR(epoch_of("ETRF2000")->effective_epoch, 2020.5, 0.01);
  EXPECT_EQ(epoch_of("Frozen")->type, g2::epoch_type::specific);
  EXPECT_EQ(epoch_of("Frozen")->reference_epoch, 0.0);
  // A transformation whose first epoch is 0 no longer takes an epoch.
  EXPECT_EQ(m.set_transformation_epoch(2021.0), 1);
}

TEST(CoordinateManagerGraph, WithoutASurveyDatumNothingIsBuilt)
{
  g2::coordinate_manager empty;
  empty.build_operations();
  EXPECT_FALSE(empty.is_built());
  EXPECT_FALSE(empty.is_valid());
  empty.make_coordinate({1, 2, 3}, 0, graph_geographic_degrees);
  EXPECT_EQ(empty.path(0, 0), nullptr);
}

// A manager belongs to one thread: a second thread that converts with it stops a debug build.
TEST(CoordinateManagerThreadDeathTest, SecondThreadIsCaught)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only the debug build checks the owner on every use.
  [[maybe_unused]] const auto use_from_another_thread = [] {
    g2::coordinate_manager m;
    m.add_survey_datum(g2::geodetic_datum::wgs84());
    m.build_operations();
    std::thread other([&m] { m.make_coordinate({0.1, 0.2, 0.0}, 0, 0x0112); });
    other.join();
  };
#ifndef NDEBUG
  EXPECT_DEATH(use_from_another_thread(), "does not own it");
#endif
  // The check itself works in every build.
  g2::owner_thread_guard guard;
  EXPECT_DEATH(std::thread([&guard] { guard.check_now("graph"); }).join(), "graph used from a thread");
}

// A clone is handed over: the thread that uses it first owns it, and its conversions agree.
TEST(CoordinateManagerThread, CloneServesAnotherThread)
{
  g2::coordinate_manager m;
  m.add_survey_datum(manager_datum("A", g2::datum_ellipsoid::from_code(7022)));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  g2::transformation_matrix a_to_b({-87, -98, -121}, g2::unit_of_measure::metre());
  m.add_transformation("A", "WGS 84", &a_to_b, true);
  m.build_operations();
  auto copy = m.clone();
  g2::vertex3d there;
  std::thread worker([&] {
    copy->make_coordinate({2.5, 48.5, 100.0}, "A", graph_geographic_degrees);
    there = copy->get_point("WGS 84", graph_geographic_degrees);
  });
  worker.join();
  EXPECT_NEAR(there.x, 2.4987265745, 1e-9);
  EXPECT_NEAR(there.z, 148.7762252167, 1e-4);
}
