/*
 * Checks the objects that describe a grid shift: the defaults each kind sets, how they compare and
 * copy, and the operations they create. The first two cases need no grid files, since they look at
 * fields alone. The last one builds operations from installed PROJ grids and compares transformed
 * points with values from PROJ's cct tool, and it is skipped unless both grids are present.
 * Definitions are filled in before an operation is requested, because their fields decide which
 * model is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/grid_shift_operation.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace
{

namespace g2 = Rux::geo2;

std::string definition_grid(const std::string& file)
{
  // Returns an empty string when the folder is unset or the file is absent, which the caller turns
  // into a skip.
  const std::string folder = g2::settings::proj_data_folder();
  return folder.empty() || !std::filesystem::exists(folder + file) ? std::string() : folder + file;
}

} // namespace

TEST(ShiftDefinition, KindsOfGridShift)
{
  struct
  {
    std::unique_ptr<g2::shift_grid> definition;
    uint16_t kind;
    int32_t format;
    int32_t method;
    // The comparison is exact, so the table writes 1.0 / 3600 as a division and not as a rounded
    // decimal. The x.las row flips the sign of the second factor, and the OSTN rows flip all
    // three.
    std::array<double, 3> scale;
    std::string first, second;
  } cases[] = {
      {std::make_unique<g2::shift_geographic>(), 0x0212, 0, 0, {1, 1, 1}, "", ""},
      {std::make_unique<g2::shift_ntv2>("a.gsb"), 0x0212, 6, 0, {1, 1, 1}, "a.gsb", ""},
      {std::make_unique<g2::shift_nadcon>("x.las", "x.los"),
       0x0212,
       8,
       0,
       {1.0 / 3600, -1.0 / 3600, 1},
       "x.las",
       "x.los"},
      {std::make_unique<g2::shift_projected>(), 0x1014, 10, 0, {1, 1, 1}, "", ""},
      {std::make_unique<g2::shift_ostn02>(), 0x1014, 10, 0, {-1, -1, -1}, "OSTN02E.BIN", "OSTN02N.BIN"},
      {std::make_unique<g2::shift_ostn15>(), 0x1014, 10, 0, {-1, -1, -1}, "OSTN15E.BIN", "OSTN15N.BIN"},
      {std::make_unique<g2::shift_rdnaptrans>(), 0x1014, 7, 1, {1, 1, 1}, "RDNAPTRANSX2C.grd", "RDNAPTRANSY2C.grd"},
  };
  for (const auto& c : cases)
  {
    const g2::shift_grid& d = *c.definition;
    SCOPED_TRACE(c.format);
    EXPECT_EQ(d.dimension, g2::shift_dimension::position);
    EXPECT_EQ(d.operation_type(), g2::operation_kind::grid_position);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.interpolation_method, c.method);
    EXPECT_EQ(d.scale, c.scale);
    EXPECT_EQ(d.first_file(), c.first);
    EXPECT_EQ(d.second_file, c.second);
    std::unique_ptr<g2::shift_grid> copy = g2::owned_copy(d);
    // typeid on a reference to a polymorphic object gives its dynamic type, so a copy cut down to
    // the base class would fail here even if its fields matched.
    const g2::shift_grid& copied = *copy;
    EXPECT_EQ(typeid(copied), typeid(d));
    EXPECT_TRUE(copy->equals_with_files(d));
    // Format 7 occurs in the last row alone, so the other definitions must answer false.
    EXPECT_EQ(d.is_rdnaptrans(), c.format == 7);
  }
}

TEST(ShiftDefinition, EqualityNamesAndAuthority)
{
  // The base definition has no operation type of its own, and asking it for an operation gives
  // null, not an error.
  g2::shift_grid plain;
  EXPECT_EQ(plain.name, "grid shift");
  EXPECT_EQ(plain.operation_type(), 0);
  EXPECT_EQ(plain.create_operation(), nullptr);

  // Plain equality ignores file names but not the mask value; the stricter comparison looks at the
  // names as well.
  g2::shift_ntv2 a("one.gsb"), b("two.gsb");
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.equals_with_files(b));
  b.set_file_name("one.gsb");
  EXPECT_TRUE(a.equals_with_files(b));
  b.mask_value = -88.0;
  EXPECT_FALSE(a.equals(b));

  g2::shift_rdnaptrans rd;
  // Recognition goes by file name without regard to case, so this spelling still counts and an
  // unrelated name does not.
  rd.second_file = "rdnaptransy2c.grd";
  EXPECT_TRUE(rd.is_rdnaptrans());
  rd.second_file = "other.grd";
  EXPECT_FALSE(rd.is_rdnaptrans());

  // With no method set, the authority is still EPSG but with code 0, and the method name is empty.
  EXPECT_EQ(a.method_authority().name, "EPSG");
  EXPECT_EQ(a.method_authority().code, 0);
  EXPECT_EQ(a.method_name(), "");
  a.method.name = "NTv2";
  a.method.authority = g2::authority("EPSG", 9615);
  EXPECT_EQ(a.method_name(), "NTv2");
  EXPECT_EQ(a.method_authority().code, 9615);
}

TEST(ShiftDefinition, CreatedOperationsApplyTheModel)
{
  const std::string ntf = definition_grid("ntf_r93.gsb");
  const std::string egm = definition_grid("egm96_15.gtx");
  if (ntf.empty() || egm.empty())
    GTEST_SKIP() << "proj-data grids are not installed";
  // Degrees to radians. The input coordinate is given in degrees, while the resulting point holds
  // radians, hence the divisions by this factor below.
  constexpr double rad = 0.017453292519943295;

  g2::shift_ntv2 position(ntf);
  g2::operation* op = position.get_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, g2::operation_kind::grid_position);
  // cct +proj=hgridshift +grids=ntf_r93.gsb
  const g2::coordinate out = op->forward(g2::coordinate("", 0x0212, {2.5, 48.5, 0.0}));
  EXPECT_NEAR(out.point.x / rad, 2.499303518046, 1e-9);
  EXPECT_NEAR(out.point.y / rad, 48.499934538336, 1e-9);

  g2::shift_grid height;
  // Choosing the height dimension is what leads to a height operation here; the untouched base
  // definition in the previous test creates none.
  height.dimension = g2::shift_dimension::height;
  height.kind = 0x0212;
  height.format = g2::grid_format_from_name("gtx");
  height.interpolation_method = 1;
  height.height_file = egm;
  // The caller takes ownership of a created operation, whereas the pointer from get_operation
  // above is used without being deleted.
  std::unique_ptr<g2::operation> geoid(height.create_operation());
  ASSERT_NE(geoid, nullptr);
  auto* grid_op = dynamic_cast<g2::grid_height_operation*>(geoid.get());
  ASSERT_NE(grid_op, nullptr);
  // A spline model falls back on bilinear interpolation.
  EXPECT_EQ(grid_op->sub_grid(0)->grid()->method, 1);
  EXPECT_EQ(grid_op->sub_grid(0)->grid()->fallback_method, 0);
  // cct +proj=vgridshift (bilinear) gives 43.418041 m; the spline stays within a centimetre.
  const g2::coordinate h = geoid->forward(g2::coordinate("", 0x0212, {5.0, 52.0, 100.0}));
  EXPECT_EQ(h.status, 0x0F);
  // Forward subtracts the model's height: 100 - 43.418 leaves about 56.582.
  EXPECT_NEAR(h.point.z, 100.0 - 43.418041229, 0.01);
}
