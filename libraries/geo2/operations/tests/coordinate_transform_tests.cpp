#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace
{

namespace g2 = Rux::geo2;

// ED50 on the International 1924 ellipsoid in UTM zone 31 north, tied to WGS 84 by three
// geocentric translations.
g2::coordinate_manager ed50_utm31_manager()
{
  g2::coordinate_manager m;
  m.name = "ED50 / UTM zone 31N";
  m.add_survey_datum(g2::geodetic_datum("ED50", g2::datum_ellipsoid::from_code(7022), g2::datum_meridian::greenwich()));
  m.add_geodetic_datum(g2::geodetic_datum::wgs84());
  m.set_utm_projection(31, true);
  g2::transformation_matrix helmert({-87.0, -98.0, -121.0}, g2::unit_of_measure::metre());
  m.add_transformation("ED50", "WGS 84", &helmert, true);
  m.set_linear_unit(g2::unit_of_measure::metre());
  m.set_angular_unit(g2::unit_of_measure::degree());
  m.build_operations();
  return m;
}

// A geographic system: NTF tied to RGF93 by a shift grid only.
g2::coordinate_manager ntf_manager(const std::string& grid_file)
{
  g2::coordinate_manager m;
  m.name = "NTF";
  m.add_survey_datum(g2::geodetic_datum("NTF", g2::datum_ellipsoid::from_code(7011), g2::datum_meridian::greenwich()));
  m.add_geodetic_datum(g2::geodetic_datum("RGF93", g2::datum_ellipsoid::grs1980(), g2::datum_meridian::greenwich()));
  std::unique_ptr<g2::transformation_grid> grid(g2::make_ntv2_transformation(grid_file));
  m.add_transformation("NTF", "RGF93", grid.get(), true);
  m.set_angular_unit(g2::unit_of_measure::degree());
  m.build_operations();
  return m;
}

bool transform_points_near(const g2::vertex3d& a, const g2::vertex3d& b, double plane, double height)
{
  return std::fabs(a.x - b.x) <= plane && std::fabs(a.y - b.y) <= plane && std::fabs(a.z - b.z) <= height;
}

// cs2cs --3d +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84
const g2::vertex3d ed50_grid_point{500000.0, 4649776.22482, 0.0};
const g2::vertex3d ed50_wgs84_point{2.998873771052, 41.998184980893, 60.828964853659};
// cs2cs +proj=utm +zone=31 +ellps=intl +to +proj=longlat +ellps=intl
const g2::vertex3d ed50_geographic_point{3.0, 41.9992580614, 0.0};

} // namespace

TEST(TransformManager, RegistryOfCopies)
{
  g2::transform_manager registry;
  EXPECT_FALSE(registry.is_valid());
  EXPECT_EQ(registry.coordinate_manager_at(0), nullptr);
  const g2::coordinate_manager m = ed50_utm31_manager();
  EXPECT_EQ(registry.add(m), 0);
  EXPECT_EQ(registry.add(m), 1);
  EXPECT_EQ(registry.coordinate_manager_at(-1), nullptr);
  EXPECT_EQ(registry.coordinate_manager_at(2), nullptr);
  ASSERT_NE(registry.coordinate_manager_at(1), nullptr);
  EXPECT_NE(registry.coordinate_manager_at(1), &m);
  EXPECT_EQ(registry.coordinate_manager_at(1)->name, "ED50 / UTM zone 31N");
  EXPECT_TRUE(registry.is_valid());

  // Appending a registry to itself leaves it unchanged; another's managers are copied in order.
  g2::coordinate_manager* first = registry.coordinate_manager_at(0);
  registry.append(registry);
  EXPECT_EQ(registry.size(), 2);
  g2::transform_manager other;
  g2::coordinate_manager named = m;
  named.name = "second";
  other.add(named);
  registry.append(other);
  ASSERT_EQ(registry.size(), 3);
  EXPECT_EQ(registry.coordinate_manager_at(2)->name, "second");
  // Earlier managers keep their addresses as the registry grows.
  EXPECT_EQ(registry.coordinate_manager_at(0), first);

  const g2::transform_manager copy(registry);
  EXPECT_EQ(copy.size(), 3);
  EXPECT_NE(copy.coordinate_manager_at(0), registry.coordinate_manager_at(0));

  // A manager without a graph: build_missing builds it, refresh_built leaves it alone.
  g2::transform_manager unbuilt;
  g2::coordinate_manager bare;
  bare.add_survey_datum(
      g2::geodetic_datum("ED50", g2::datum_ellipsoid::from_code(7022), g2::datum_meridian::greenwich()));
  unbuilt.add(bare);
  EXPECT_FALSE(unbuilt.coordinate_manager_at(0)->is_built());
  unbuilt.refresh_built();
  EXPECT_FALSE(unbuilt.coordinate_manager_at(0)->is_built());
  unbuilt.build_missing();
  EXPECT_TRUE(unbuilt.coordinate_manager_at(0)->is_built());
  registry.clear();
  EXPECT_EQ(registry.size(), 0);
  EXPECT_FALSE(registry.is_valid());
}

TEST(CoordinateTransform, PresetsAgainstCs2cs)
{
  g2::coordinate_transform t;
  ASSERT_EQ(t.use_manager(ed50_utm31_manager()), 0);
  EXPECT_EQ(t.survey_datum_name(), "ED50");
  EXPECT_EQ(t.wgs84_datum_name(), "WGS 84");

  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  EXPECT_TRUE(t.is_set_up());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_grid_point), ed50_wgs84_point, 1e-9, 1e-3));
  EXPECT_TRUE(t.succeeded());
  EXPECT_TRUE(transform_points_near(t.apply_reverse(ed50_wgs84_point), ed50_grid_point, 1e-4, 1e-3));

  ASSERT_TRUE(t.set_up_wgs84_to_grid());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_wgs84_point), ed50_grid_point, 1e-4, 1e-3));

  ASSERT_TRUE(t.set_up_grid_to_geographic());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_grid_point), ed50_geographic_point, 1e-9, 1e-6));
  ASSERT_TRUE(t.set_up_geographic_to_grid());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_geographic_point), ed50_grid_point, 1e-4, 1e-6));

  // cs2cs +proj=longlat +ellps=intl +to +proj=geocent +ellps=intl
  ASSERT_TRUE(t.set_up_geographic_to_geocentric());
  const g2::vertex3d geocentric{4740765.107487, 248452.971386, 4245615.716982};
  EXPECT_TRUE(transform_points_near(t.apply(ed50_geographic_point), geocentric, 1e-3, 1e-3));
  ASSERT_TRUE(t.set_up_geocentric_to_geographic());
  EXPECT_TRUE(transform_points_near(t.apply(geocentric), ed50_geographic_point, 1e-9, 1e-3));

  // Without a vertical datum the survey heights are the ellipsoidal ones.
  ASSERT_TRUE(t.set_up_wgs84_to_survey_heights());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_wgs84_point), ed50_geographic_point, 1e-9, 1e-3));
  ASSERT_TRUE(t.set_up_survey_heights_to_wgs84());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_geographic_point), ed50_wgs84_point, 1e-9, 1e-3));

  // The reference end: WGS 84 for 1, the survey datum for 0; the survey end is the grid here.
  ASSERT_TRUE(t.set_up_from_reference(g2::preset_kind::geographic, g2::preset_kind::grid, 1));
  EXPECT_TRUE(transform_points_near(t.apply(ed50_wgs84_point), ed50_grid_point, 1e-4, 1e-3));
  // A negative choice asks the system: it holds a WGS 84 datum of its own, so WGS 84 is the reference.
  ASSERT_TRUE(t.set_up_from_reference(g2::preset_kind::geographic, g2::preset_kind::grid, -1));
  EXPECT_EQ(t.forward_path().source.datum_index, t.current_manager()->wgs84_datum_index(true));
  ASSERT_TRUE(t.set_up_to_reference(g2::preset_kind::geographic, g2::preset_kind::grid, 0));
  EXPECT_TRUE(transform_points_near(t.apply(ed50_grid_point), ed50_geographic_point, 1e-9, 1e-6));
}

// Conversions that cannot be made answer (0, 0, 0), and `succeeded` tells them from a real result.
TEST(CoordinateTransform, FailuresAnswerZeroAndSaySo)
{
  g2::coordinate_transform t;
  // Before any set-up, and without a manager.
  EXPECT_EQ(t.apply({1.0, 2.0, 3.0}).x, 0.0);
  EXPECT_FALSE(t.succeeded());
  EXPECT_FALSE(t.is_valid());
  EXPECT_FALSE(t.set_up_grid_to_wgs84());
  EXPECT_EQ(t.transform({1.0, 2.0, 3.0}, 0, 0x0112, 1, 0x0112).y, 0.0);
  EXPECT_FALSE(t.succeeded());

  t.use_manager(ed50_utm31_manager());
  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_grid_point), ed50_wgs84_point, 1e-9, 1e-3));
  EXPECT_TRUE(t.succeeded());
  // A grid point far outside the projection's domain has no geographic position.
  const g2::vertex3d nowhere = t.apply({1e12, -1e12, 0.0});
  EXPECT_FALSE(t.succeeded());
  EXPECT_EQ(nowhere.x, 0.0);
  EXPECT_EQ(nowhere.y, 0.0);
  EXPECT_EQ(nowhere.z, 0.0);
  // The next good point succeeds again.
  t.apply(ed50_grid_point);
  EXPECT_TRUE(t.succeeded());

  // A datum that no chain reaches: the manager keeps the point in its source datum; the
  // transform does not pass that off as a result.
  g2::coordinate_manager island = ed50_utm31_manager();
  island.add_geodetic_datum(
      g2::geodetic_datum("Island 1960", g2::datum_ellipsoid::from_code(7004), g2::datum_meridian::greenwich()));
  island.build_operations();
  g2::coordinate_transform u;
  u.use_manager(island);
  ASSERT_TRUE(u.set_up("ED50", g2::preset_kind::geographic, "Island 1960", g2::preset_kind::geographic));
  const g2::vertex3d stranded = u.apply(ed50_geographic_point);
  EXPECT_FALSE(u.succeeded());
  EXPECT_EQ(stranded.x, 0.0);
  EXPECT_EQ(stranded.y, 0.0);
}

TEST(CoordinateTransform, IdentityAndInverse)
{
  g2::coordinate_transform t;
  EXPECT_TRUE(t.set_identity());
  EXPECT_TRUE(t.is_valid());
  EXPECT_FALSE(t.is_set_up());
  const g2::vertex3d p{12.5, -3.25, 7.0};
  const g2::vertex3d r = t.apply(p);
  EXPECT_EQ(r.x, p.x);
  EXPECT_EQ(r.y, p.y);
  EXPECT_EQ(r.z, p.z);
  EXPECT_TRUE(t.succeeded());
  EXPECT_EQ(t.tag(), g2::make_tag('c', 't', 'r', 'f'));
  EXPECT_EQ(t.method_code(), 0);
  EXPECT_EQ(t.method_name(), "");

  // Datum 0 at both ends is no identity when the kinds differ: grid to geographic in ED50.
  t.use_manager(ed50_utm31_manager());
  ASSERT_TRUE(t.set_up(0, 0x1014, 0, 0x0112));
  EXPECT_FALSE(t.is_identity());
  const g2::vertex3d g = t.apply(ed50_grid_point);
  EXPECT_NEAR(g.y * g2::degrees_per_radian, ed50_geographic_point.y, 1e-9);

  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  std::unique_ptr<g2::transform> back(t.inverse());
  const g2::vertex3d there = t.apply(ed50_grid_point);
  const g2::vertex3d again = back->apply(there);
  EXPECT_TRUE(transform_points_near(again, ed50_grid_point, 1e-4, 1e-4));
  EXPECT_EQ(back->source_kind(), t.target_kind());

  // A clone converts on its own copy of the managers.
  std::unique_ptr<g2::transform> copy(t.clone());
  auto* clone = dynamic_cast<g2::coordinate_transform*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->current_manager(), t.current_manager());
  EXPECT_TRUE(transform_points_near(clone->apply(ed50_grid_point), ed50_wgs84_point, 1e-9, 1e-3));

  const g2::vertex3d flat = t.apply_2d({ed50_grid_point.x, ed50_grid_point.y, 999.0});
  EXPECT_NEAR(flat.y, ed50_wgs84_point.y, 1e-9);
  EXPECT_EQ(flat.z, 0.0);
}

TEST(CoordinateTransform, SetUpByIndicesAndTags)
{
  g2::coordinate_transform t;
  t.use_manager(ed50_utm31_manager());
  // Empty tags: from WGS 84 to the survey datum.
  ASSERT_TRUE(t.set_up("", g2::preset_kind::geographic, "", g2::preset_kind::grid));
  EXPECT_TRUE(transform_points_near(t.apply(ed50_wgs84_point), ed50_grid_point, 1e-4, 1e-3));
  // A source index equal to the datum count means WGS 84, a target there the survey datum.
  const int count = t.current_manager()->datum_count();
  ASSERT_TRUE(t.set_up(count, g2::preset_kind::geographic, count + 5, g2::preset_kind::grid));
  EXPECT_EQ(t.forward_path().source.datum_index, t.current_manager()->wgs84_datum_index(true));
  EXPECT_EQ(t.forward_path().target.datum_index, t.current_manager()->survey_datum_index());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_wgs84_point), ed50_grid_point, 1e-4, 1e-3));

  // One-off conversions: equal ends return the point untouched whatever the unit bits say.
  const g2::vertex3d p{1.0, 2.0, 3.0};
  const g2::vertex3d same = t.transform(p, 0, 0x0212, 0, 0x0212);
  EXPECT_EQ(same.x, 1.0);
  EXPECT_TRUE(t.succeeded());
  const g2::vertex3d by_tag = t.transform(ed50_grid_point, "ED50", 0x1014, "WGS 84", 0x0212);
  EXPECT_TRUE(t.succeeded());
  EXPECT_TRUE(transform_points_near(by_tag, ed50_wgs84_point, 1e-9, 1e-3));
  const g2::vertex3d by_index = t.transform(ed50_grid_point, 0, 0x1014, 1, 0x0212);
  EXPECT_TRUE(transform_points_near(by_index, ed50_wgs84_point, 1e-9, 1e-3));
}

TEST(CoordinateTransform, UnitsOnThePath)
{
  g2::coordinate_transform t;
  t.use_manager(ed50_utm31_manager());
  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  EXPECT_EQ(t.angular_units() & 0x0F00, 0x0200);
  // Radians at the geographic end: the result comes in radians.
  t.set_angular_units(0x0100, 0x1000);
  EXPECT_EQ(t.angular_units() & 0x0F00, 0);
  const g2::vertex3d r = t.apply(ed50_grid_point);
  EXPECT_NEAR(r.y * g2::degrees_per_radian, ed50_wgs84_point.y, 1e-9);
  EXPECT_NEAR(r.z, ed50_wgs84_point.z, 1e-3);
  // International feet at the grid end.
  t.set_linear_units(0x2000);
  EXPECT_EQ(t.linear_units() & 0xF000, 0x2000);
  const g2::vertex3d f = t.apply({ed50_grid_point.x / 0.3048, ed50_grid_point.y / 0.3048, 0.0});
  EXPECT_NEAR(f.y * g2::degrees_per_radian, ed50_wgs84_point.y, 1e-9);
  // The reverse path follows.
  const g2::vertex3d back = t.apply_reverse(r);
  EXPECT_NEAR(back.x * 0.3048, ed50_grid_point.x, 1e-4);
  t.set_linear_units(0x1000);
  EXPECT_EQ(t.linear_units(), 0x1000);

  t.clear_values();
  EXPECT_EQ(t.forward_path().source_units, 0);
  EXPECT_EQ(t.reverse_path().target_units, 0);
}

TEST(CoordinateTransform, SelectionAndRegistry)
{
  g2::coordinate_transform t;
  EXPECT_EQ(t.select_first(), -1);
  EXPECT_EQ(t.select_single(), -1);
  EXPECT_EQ(t.current_manager(), nullptr);

  g2::transform_manager registry;
  registry.add(ed50_utm31_manager());
  g2::coordinate_manager second = ed50_utm31_manager();
  second.name = "second";
  registry.add(second);
  t.use_managers(registry);
  EXPECT_EQ(t.current_index(), 1);
  EXPECT_EQ(t.current_manager()->name, "second");
  EXPECT_EQ(t.select_single(), 0);
  EXPECT_EQ(t.select(7), -1);
  EXPECT_EQ(t.current_manager(), nullptr);
  EXPECT_EQ(t.select_last(), 1);

  // The first manager's working copy is appended once and reused afterwards.
  const int copy = t.select_first();
  EXPECT_EQ(copy, 2);
  EXPECT_EQ(t.managers().size(), 3);
  EXPECT_EQ(t.current_manager()->name, "ED50 / UTM zone 31N");
  t.select(0);
  EXPECT_EQ(t.select_first(), 2);
  EXPECT_EQ(t.managers().size(), 3);
  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  EXPECT_TRUE(transform_points_near(t.apply(ed50_grid_point), ed50_wgs84_point, 1e-9, 1e-3));

  // A copy selects the manager at the same index in its own registry.
  const g2::coordinate_transform copied(t);
  EXPECT_EQ(copied.current_index(), 2);
  EXPECT_NE(copied.current_manager(), t.current_manager());
  EXPECT_TRUE(transform_points_near(copied.apply(ed50_grid_point), ed50_wgs84_point, 1e-9, 1e-3));

  EXPECT_EQ(t.reset(), 0);
  EXPECT_EQ(t.managers().size(), 0);
  EXPECT_EQ(t.current_index(), -1);
  EXPECT_EQ(t.forward_path().source.datum_index, -1);
  EXPECT_EQ(t.apply(ed50_grid_point).x, 0.0);
  EXPECT_EQ(t.use_manager(ed50_utm31_manager()), 0);
  EXPECT_EQ(t.add_manager(second), 1);
}

// A shift grid between two datums, through the manager, against
// cct +proj=hgridshift +grids=ntf_r93.gsb, within 1e-9 degrees.
TEST(CoordinateTransform, Ntv2GridThroughTheManager)
{
  const std::string folder = g2::settings::proj_data_folder();
  if (folder.empty() || !std::filesystem::exists(folder + "ntf_r93.gsb"))
    GTEST_SKIP() << "proj-data grid ntf_r93.gsb is not installed";
  g2::coordinate_transform t;
  t.use_manager(ntf_manager(folder + "ntf_r93.gsb"));
  ASSERT_TRUE(t.set_up("NTF", 0x0212, "RGF93", 0x0212));
  const struct
  {
    g2::vertex3d ntf, rgf93;
  } cases[] = {
      {{2.5, 48.5, 0.0}, {2.499303518046, 48.499934538336, 0.0}},
      {{-1.0, 46.0, 100.0}, {-1.000827531675, 45.999931244170, 100.0}},
      {{7.5, 43.8, 0.0}, {7.499527422217, 43.800026816112, 0.0}},
  };
  for (const auto& c : cases)
  {
    const g2::vertex3d r = t.apply(c.ntf);
    EXPECT_TRUE(t.succeeded());
    EXPECT_NEAR(r.x, c.rgf93.x, 1e-9) << c.ntf.x;
    EXPECT_NEAR(r.y, c.rgf93.y, 1e-9) << c.ntf.x;
    const g2::vertex3d back = t.apply_reverse(c.rgf93);
    EXPECT_NEAR(back.x, c.ntf.x, 1e-9) << c.ntf.x;
    EXPECT_NEAR(back.y, c.ntf.y, 1e-9) << c.ntf.x;
  }
  // Outside the grid there is no shift to apply.
  t.apply({-40.0, 10.0, 0.0});
  EXPECT_FALSE(t.succeeded());
}

// A manager holding a grid transformation knows the grid's file, so that a missing
// grid can be reported before any point is converted.
TEST(CoordinateTransform, ManagerRegistersTheGridFileOfItsTransformation)
{
  const std::string file = "/nonexistent-folder/ntf_r93.gsb";
  g2::coordinate_manager m = ntf_manager(file);
  m.validate();
  bool found = false;
  for (const g2::model_file& r : m.model_files().records())
    found = found || r.path.find("ntf_r93.gsb") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_GT(m.model_files().missing_count(), 0);
}

// One transform per thread: a thread that converts in parallel works on its own clone; sharing the
// original stops a debug build.
TEST(CoordinateTransform, ClonesServeOtherThreads)
{
  g2::coordinate_transform t;
  t.use_manager(ed50_utm31_manager());
  ASSERT_TRUE(t.set_up_grid_to_wgs84());
  g2::vertex3d from_thread;
  bool converted = false;
  std::thread worker([&] {
    const std::unique_ptr<g2::transform> own(t.clone());
    from_thread = own->apply(ed50_grid_point);
    converted = static_cast<g2::coordinate_transform*>(own.get())->succeeded();
  });
  worker.join();
  EXPECT_TRUE(converted);
  EXPECT_TRUE(transform_points_near(from_thread, ed50_wgs84_point, 1e-9, 1e-3));
#ifndef NDEBUG
  EXPECT_DEATH(
      {
        std::thread intruder([&] { t.apply(ed50_grid_point); });
        intruder.join();
      },
      "coordinate");
#endif
}
