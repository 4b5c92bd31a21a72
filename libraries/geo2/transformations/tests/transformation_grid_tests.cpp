/*
 * Exercises grid-shift transformations from the makers' file names through to the operation they
 * build, checking names, codes and object structure rather than shifted coordinates. Objects come
 * from the NADCON, NTv2 and OSTN makers, or straight from a variant number with a shift and
 * projections. The transformation holds its own copies of these, and create_operation later turns
 * them into the steps that move a point. A null result is an expected answer here, both from
 * makers given unusable input and from create_operation when a part is absent, so the tests assert
 * on pointers before following them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/operations/transformation_grid_operation.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/transformation_grid.h"

namespace
{

namespace g2 = Rux::geo2;

// Radians in one degree. The projection takes angles in radians, so -2 degrees is passed as about
// -0.0349.
constexpr double grid_test_degree = 0.017453292519943295;

// The British national grid's transverse Mercator, on whatever ellipsoid the caller gives.
g2::transverse_mercator national_grid_projection(const g2::datum_ellipsoid& e)
{
  // Longitude comes before latitude: the origin at 2° W, 49° N is given easting 400000 and
  // northing -100000. The last argument is the scale factor on the central meridian.
  return g2::transverse_mercator(e, {-2.0 * grid_test_degree, 49.0 * grid_test_degree, 0.0}, {400000.0, -100000.0, 0.0},
                                 0.9996012717);
}

} // namespace

TEST(TransformationGrid, FileMakersNameTheFilesAndTheVariant)
{
  struct
  {
    bool nadcon;
    std::string name;
    int32_t variant;
    // NADCON keeps its shifts in a pair of files, so both names are expected. NTv2 uses one file,
    // and the second name must stay empty.
    std::string first, second;
    int32_t method;
    std::string method_name;
  } cases[] = {
      {true, "conus", 1, "conus.los", "conus.las", 9613, "NADCON"},
      // The extension tests look anywhere in the name: ".las" is kept and ".los" appended to all.
      {true, "conus.las", 1, "conus.las.los", "conus.las", 9613, "NADCON"},
      {true, "alaska.LOS", 1, "alaska.LOS", "alaska.LOS.las", 9613, "NADCON"},
      {true, "FLHPGN", 2, "FLHPGN.los", "FLHPGN.las", 9613, "NADCON"},
      {false, "ntf_r93", 3, "ntf_r93.gsb", "", 9615, "NTv2"},
      {false, "NTF_R93.GSB", 3, "NTF_R93.GSB", "", 9615, "NTv2"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The makers hand over ownership, so the caller's unique_ptr releases the transformation.
    std::unique_ptr<g2::transformation_grid> t(c.nadcon ? g2::make_nadcon_transformation(c.name)
                                                        : g2::make_ntv2_transformation(c.name));
    ASSERT_NE(t, nullptr);
    // The variant depends on the name as well as the maker: the conus and alaska names expect 1,
    // while FLHPGN expects 2 from the same NADCON maker.
    EXPECT_EQ(t->transformation_variant(), c.variant);
    ASSERT_NE(t->shift(), nullptr);
    EXPECT_EQ(t->shift()->first_file(), c.first);
    EXPECT_EQ(t->shift()->second_file, c.second);
    EXPECT_EQ(t->shift()->height_file, "");
    EXPECT_EQ(t->shift()->format, c.nadcon ? 8 : 6);
    EXPECT_EQ(t->shift()->dimension, g2::shift_dimension::position);
    EXPECT_EQ(t->kind_flags, 0x0212);
    EXPECT_EQ(t->transformation_kind, g2::transformation_kind::grid);
    EXPECT_EQ(t->method_code(), c.method);
    EXPECT_EQ(t->variant_name(), c.method_name);
    EXPECT_EQ(t->method_name(), c.method_name);
    EXPECT_EQ(t->built_kind(), g2::operation_kind::transformation_grid);
    // Holding a shift is enough to stop it counting as an identity; compare
    // WithoutAShiftItIsAnIdentity.
    EXPECT_FALSE(t->is_identity());
    // Only the operation computes a grid.
    EXPECT_EQ(std::unique_ptr<g2::transform>(t->create_transform()), nullptr);
    if (c.nadcon)
    {
      // NADCON shifts are in arc seconds, and 1/3600 brings them to degrees: 36 becomes 0.01. The
      // two components carry opposite signs, so exchanging them would fail here.
      EXPECT_DOUBLE_EQ(t->shift()->scale[0], 1.0 / 3600.0);
      EXPECT_DOUBLE_EQ(t->shift()->scale[1], -1.0 / 3600.0);
    }
  }
}

TEST(TransformationGrid, MakersRefuseWhatTheyCannotUse)
{
  // An unusable argument is answered with null and not with an exception, so callers must test the
  // result.
  EXPECT_EQ(g2::make_nadcon_transformation(""), nullptr);
  EXPECT_EQ(g2::make_ntv2_transformation(""), nullptr);
  EXPECT_EQ(g2::make_ostn02_transformation(nullptr), nullptr);
  // Being non-null is not enough for the OSTN makers: an identity is a transform, but not a
  // projection they can rebuild on another ellipsoid.
  const g2::identity not_a_projection;
  EXPECT_EQ(g2::make_ostn15_transformation(&not_a_projection), nullptr);
}

TEST(TransformationGrid, VariantsWithoutAGridMethod)
{
  // Variant 13 shares the NTv2 code and name with variant 3, which make_ntv2_transformation
  // assigns. The others fall through to -1 and the unknown name.
  for (int32_t variant : {0, 4, 13, 99})
  {
    g2::transformation_grid t(variant);
    EXPECT_EQ(t.method_code(), variant == 13 ? 9615 : -1) << variant;
    EXPECT_EQ(t.variant_name(), variant == 13 ? "NTv2" : "unknown transformation") << variant;
  }
}

TEST(TransformationGrid, WithoutAShiftItIsAnIdentity)
{
  // The variant alone does not make a grid transformation: with no shift, the flags and built kind
  // stay 0. The two create calls also swap roles compared with the file makers, as
  // create_transform now gives a result and create_operation gives null.
  g2::transformation_grid t(g2::grid_variant::ntv2);
  EXPECT_EQ(t.built_kind(), 0);
  EXPECT_TRUE(t.is_identity());
  EXPECT_EQ(t.kind_flags, 0);
  EXPECT_EQ(std::unique_ptr<g2::operation>(t.create_operation()), nullptr);
  std::unique_ptr<g2::transform> identity(t.create_transform());
  ASSERT_NE(identity, nullptr);
  const g2::vertex3d p{1.0, 2.0, 3.0};
  EXPECT_EQ(identity->apply(p).y, 2.0);
}

TEST(TransformationGrid, OstnRunsFromGrs80ToAiry)
{
  // WGS 84 is neither of the ellipsoids expected below, so codes 7019 (GRS 1980) and 7001 (Airy
  // 1830) can come only from projections the maker rebuilt.
  const g2::transverse_mercator tm = national_grid_projection(g2::datum_ellipsoid::wgs84());
  for (bool fifteen : {false, true})
  {
    std::unique_ptr<g2::transformation_grid> t(fifteen ? g2::make_ostn15_transformation(&tm)
                                                       : g2::make_ostn02_transformation(&tm));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transformation_variant(), fifteen ? 12 : 11);
    EXPECT_EQ(t->method_code(), 9633);
    EXPECT_EQ(t->variant_name(), "OSTN");
    EXPECT_EQ(t->kind_flags, 0x1014);
    EXPECT_EQ(t->shift()->first_file(), fifteen ? "OSTN15E.BIN" : "OSTN02E.BIN");
    EXPECT_EQ(t->shift()->second_file, fifteen ? "OSTN15N.BIN" : "OSTN02N.BIN");
    EXPECT_EQ(t->shift()->format, 10);
    EXPECT_EQ(t->shift()->mask_value, -999.0);
    EXPECT_EQ(t->shift()->scale[2], -1.0);
    ASSERT_NE(t->source_projection(), nullptr);
    ASSERT_NE(t->target_projection(), nullptr);
    EXPECT_EQ(t->source_projection()->ellipsoid().authority.code, 7019);
    EXPECT_EQ(t->target_projection()->ellipsoid().authority.code, 7001);
    // The ellipsoid reaches the projection's constants: the same grid point differs.
    const g2::vertex3d p{-1.0 * grid_test_degree, 52.0 * grid_test_degree, 0.0};
    // The point is 3° north of the origin, about 334 km. The ellipsoids' radii differ by roughly 9
    // parts in 100000, so the northings should be some 30 m apart, well over the limit. A
    // projection that changed its ellipsoid but kept its old constants would give no difference.
    EXPECT_GT(std::abs(t->source_projection()->apply(p).y - t->target_projection()->apply(p).y), 1.0);
    // The caller's projection is not touched.
    EXPECT_EQ(tm.ellipsoid().authority.code, 7030);

    std::unique_ptr<g2::operation> op(t->create_operation());
    ASSERT_NE(op, nullptr);
    auto* grid_op = dynamic_cast<g2::transformation_grid_operation*>(op.get());
    ASSERT_NE(grid_op, nullptr);
    // The OSTN shift works on projected coordinates, so the grid step needs one step before it and
    // one after. The NTv2 operation further down leaves both null.
    EXPECT_NE(grid_op->pre, nullptr);
    EXPECT_NE(grid_op->grid, nullptr);
    EXPECT_NE(grid_op->post, nullptr);
  }
}

TEST(TransformationGrid, ProjectedShiftWithoutBothProjectionsBuildsNothing)
{
  const g2::shift_ostn15 shift;
  const g2::transverse_mercator tm = national_grid_projection(g2::datum_ellipsoid::grs1980());
  g2::transformation_grid without(g2::grid_variant::ostn15, &shift);
  // This one has a source projection but no target, to show that half a pair is refused just like
  // none.
  g2::transformation_grid one_side(g2::grid_variant::ostn15, &tm, &shift, nullptr);
  for (g2::transformation_grid* t : {&without, &one_side})
  {
    // The built kind still reports a grid transformation, so it does not tell whether an operation
    // can be built. Test the pointer from create_operation instead.
    EXPECT_EQ(t->built_kind(), g2::operation_kind::transformation_grid);
    EXPECT_EQ(std::unique_ptr<g2::operation>(t->create_operation()), nullptr);
  }
}

TEST(TransformationGrid, OperationCarriesTheDatumIndices)
{
  std::unique_ptr<g2::transformation_grid> t(g2::make_ntv2_transformation("ntf_r93.gsb"));
  // The indices are set after the maker returns and before create_operation, which carries them
  // into the operation's source and target.
  t->source_datum.index = 3;
  t->target_datum.index = 5;
  std::unique_ptr<g2::operation> op(t->create_operation());
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, g2::operation_kind::transformation_grid);
  EXPECT_EQ(op->source.datum_index, 3);
  EXPECT_EQ(op->target.datum_index, 5);
  auto* grid_op = dynamic_cast<g2::transformation_grid_operation*>(op.get());
  ASSERT_NE(grid_op, nullptr);
  EXPECT_EQ(grid_op->pre, nullptr);
  EXPECT_EQ(grid_op->post, nullptr);
  EXPECT_EQ(grid_op->grid->kind, g2::operation_kind::grid_position);
}

TEST(TransformationGrid, SettersKeepTheirOwnCopies)
{
  g2::shift_ntv2 outside("a.gsb");
  g2::transformation_grid t(g2::grid_variant::ntv2, &outside);
  const g2::shift_grid* held = t.shift();
  ASSERT_NE(held, nullptr);
  // The constructor already copies, so the caller's object may change or go away afterwards.
  EXPECT_NE(held, &outside);
  // Its own copy again changes nothing; the outside object again gives a fresh copy.
  t.set_shift(held);
  EXPECT_EQ(t.shift(), held);
  t.set_shift(&outside);
  EXPECT_NE(t.shift(), held);
  EXPECT_EQ(t.shift()->first_file(), "a.gsb");
  // Renaming the outside shift must not reach the held copy, which still answers a.gsb.
  outside.set_file_name("b.gsb");
  EXPECT_EQ(t.shift()->first_file(), "a.gsb");

  const g2::transverse_mercator tm = national_grid_projection(g2::datum_ellipsoid::grs1980());
  t.set_source_projection(&tm);
  t.set_target_projection(&tm);
  // Copying is deep: the copy gets its own shift and projections. Shared pointers would leave two
  // owners for one object.
  const g2::transformation_grid copy(t);
  EXPECT_NE(copy.shift(), t.shift());
  EXPECT_NE(copy.source_projection(), t.source_projection());
  EXPECT_NE(copy.target_projection(), t.target_projection());
  EXPECT_EQ(copy.shift()->first_file(), "a.gsb");
  EXPECT_EQ(copy.transformation_variant(), g2::grid_variant::ntv2);
  EXPECT_EQ(copy.kind_flags, 0x0212);

  // Null is a valid argument that drops the held object.
  t.set_shift(nullptr);
  EXPECT_EQ(t.shift(), nullptr);
  t.set_source_projection(nullptr);
  EXPECT_EQ(t.source_projection(), nullptr);
}

// A NADCON name from a definition may be a path no file system can hold (an element longer than a
// file name may be): the grid is missing, the operation is refused with the library's own error
// or refuses its points, and no file system exception escapes (found by fuzzing: selector, x and
// y, the name's length and bytes after the scratch file's name as the fuzzer had it, then the files).
TEST(TransformationGrid, NameTooLongForTheFileSystemIsAMissingGrid)
{
  const std::string hex = "000000000000ffffffffffffffff1200ffffffffffffffff4e31305f5f63787861626976ffffffffffffffff"
                          "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                          "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                          "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                          "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                          "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0059405c430040664020"
                          "4300402a430043406643";
  std::vector<uint8_t> input;
  // Each pair of hex digits becomes one byte, so "ff" gives 255. The i + 1 bound keeps a lone last
  // digit from being read as a pair.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    input.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  // Byte 17 holds the suffix length and the suffix starts at byte 18; min keeps the read inside
  // the buffer. The explicit size_t is needed because the two arguments have different types.
  const std::string name = "/tmp/rux_fuzz_tgrid_31191" + std::string(reinterpret_cast<const char*>(input.data() + 18),
                                                                     std::min<size_t>(input[17], input.size() - 18));
  const std::unique_ptr<g2::transformation_grid> t = g2::make_nadcon_transformation(name);
  // The maker accepts the name, so refusal is left to create_operation or forward.
  ASSERT_NE(t, nullptr);
  // The inner catch absorbs geo_error, so the outer check fails only on some other exception, such
  // as one from the file system library. A null operation passes as well.
  EXPECT_NO_THROW({
    try
    {
      if (const std::unique_ptr<g2::operation> op = t->create_operation())
        (void)op->forward(g2::coordinate("", 0x0212, {1.0, 2.0, 0.0}));
    }
    catch (const g2::geo_error&)
    {}
  });
}
