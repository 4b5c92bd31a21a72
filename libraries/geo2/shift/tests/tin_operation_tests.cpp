/*
 * Tests height shifts over a triangulated surface from definition to result: a definition names a
 * text file, the registered loader reads it into vertices, triangles and clip areas, and the
 * created operation subtracts the surface's height from z. Each test runs in a fixture that
 * replaces the global loader registry with one holding the text loader and writes its input to a
 * temporary folder. Points that get no result are told apart by status bit 0x200, and an error
 * policy decides whether z passes through or becomes NaN. The cases also cover caching, cloning,
 * release and unusable input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/shift/tests/tin_fixtures.h"
#include "libraries/geo2/shift/tin_operation.h"

using namespace Rux::geo2;
using Rux::geo2::test_support::text_tin_loader;

namespace
{

// Equals the default kind of a TIN definition, so points of this kind are accepted as input.
constexpr uint16_t metric_kind = 0x1014;

class TinOperation : public testing::Test
{
protected:
  void SetUp() override
  {
    folder = std::filesystem::temp_directory_path() / ("tin_operation_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The registry is shared by the whole process. Destroying it first drops loaders left by
    // earlier tests, and the next call to instance() starts a new one.
    loader_registry::destroy();
    loader_registry::instance().add_tin_loader("ylm", std::make_unique<text_tin_loader>());
  }
  void TearDown() override
  {
    // Without this the text loader would stay registered under "ylm" for tests that run later in
    // the same process.
    loader_registry::destroy();
    std::filesystem::remove_all(folder);
  }
  std::string write(const std::string& name, const std::string& text)
  {
    const auto path = folder / name;
    // The temporary stream is closed when this statement ends, so the file is complete before its
    // path is handed to a definition.
    std::ofstream(path) << text;
    return path.string();
  }

  std::filesystem::path folder;
};

// The plane 1 + 0.1x + 0.2y over a 10 m right triangle, and its mirror beyond the hypotenuse,
// clipped to x, y within [0, 8] with an empty second area that loading removes.
const char* const clipped_plane = "v 0 0 1\nv 10 0 2\nv 0 10 3\nv 10 10 4\n"
                                  "t 0 1 2\nt 1 3 2\n"
                                  "a\nr 0 0 0 8 0 8 8 0 8\na\n";

} // namespace

TEST_F(TinOperation, DefinitionsAndTheirOperation)
{
  const shift_tin plain;
  EXPECT_EQ(plain.shift_type, 1);
  EXPECT_EQ(plain.dimension, 0xF0);
  EXPECT_EQ(plain.kind, 0x1014);
  EXPECT_EQ(plain.format, -1);
  EXPECT_EQ(plain.interpolation_method, -1);
  EXPECT_EQ(plain.operation_type(), operation_kind::tin_height);
  const shift_ylm ylm("a.ylmvom");
  const shift_pro pro;
  EXPECT_EQ(ylm.format, 20);
  EXPECT_EQ(pro.format, 19);
  EXPECT_EQ(grid_format_name(ylm.format), "ylm");
  EXPECT_EQ(grid_format_name(pro.format), "pro");
  EXPECT_EQ(ylm.interpolation_method, 2);
  EXPECT_TRUE(ylm.equals_with_files(*ylm.clone()));
  EXPECT_FALSE(ylm.equals_with_files(shift_ylm("b.ylmvom")));

  // An unknown format ("pro" has no loader here): an operation without a model.
  auto op = pro.create_operation();
  // Creation yields an object even when no loader knows the format; the failure shows in the
  // status of each transformed point.
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, operation_kind::grid_height);
  const coordinate out = op->forward(coordinate("", metric_kind, {1, 1, 10}));
  EXPECT_TRUE(out.status & 0x200);
  EXPECT_EQ(out.point.z, 10.0); // the pass-through policy's answer
}

TEST_F(TinOperation, ForwardReverseAndClip)
{
  const shift_ylm d(write("plane.txt", clipped_plane));
  auto op = d.create_operation();
  auto* tin = dynamic_cast<tin_height_operation*>(op.get());
  ASSERT_NE(tin, nullptr);
  EXPECT_EQ(tin->definition_kind, 0x10F0);
  EXPECT_EQ(tin->shift.areas().size(), 1u);

  // The points (2, 3) and (7, 7) fall in different triangles, and (8, 8) is the clip's corner,
  // which counts as inside. (9, 1) lies on the mesh but outside the clip, and (20, 20) is off the
  // mesh.
  struct
  {
    double x, y;
    bool inside;
  } cases[] = {{2, 3, true}, {7, 7, true}, {8, 8, true}, {9, 1, false}, {20, 20, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // At (2, 3) the plane gives 1 + 0.2 + 0.6 = 1.8, so forward turns 100 into 98.2 and reverse
    // adds the 1.8 back.
    const double model = 1 + 0.1 * c.x + 0.2 * c.y;
    const coordinate f = op->forward(coordinate("", metric_kind, {c.x, c.y, 100}));
    if (!c.inside)
    {
      EXPECT_TRUE(f.status & 0x200);
      EXPECT_EQ(f.point.z, 100.0);
      continue;
    }
    EXPECT_EQ(f.status, status_holds_point);
    EXPECT_NEAR(f.point.z, 100 - model, 1e-9);
    const coordinate r = op->reverse(f);
    EXPECT_NEAR(r.point.z, 100.0, 1e-9);
  }

  // The same outside point now gets NaN for z, while its x is kept.
  op->area_policy.set_mode(error_policy_mode::set_undefined);
  const coordinate outside = op->forward(coordinate("", metric_kind, {9, 1, 100}));
  EXPECT_TRUE(std::isnan(outside.point.z));
  EXPECT_EQ(outside.point.x, 9.0);
}

TEST_F(TinOperation, CacheCopiesAndRelease)
{
  const shift_ylm d(write("plane.txt", clipped_plane));
  auto op = d.create_operation();
  auto* tin = dynamic_cast<tin_height_operation*>(op.get());
  op->forward(coordinate("", metric_kind, {2, 3, 100}));
  const int32_t located = tin->shift.current_index();
  // A second call with the same point is answered from the cache, without locating.
  tin->shift.locate({7, 7, 0}, metric_kind);
  const coordinate again = op->forward(coordinate("", metric_kind, {2, 3, 100}));
  EXPECT_NEAR(again.point.z, 98.2, 1e-9);
  // Had the second call located the point again, the index would be back at its first value.
  EXPECT_NE(tin->shift.current_index(), located == 0 ? 0 : located);

  // The counter is static and shared by all text loaders, so the test compares against a snapshot
  // and not a fixed number.
  const int reads = text_tin_loader::reads;
  auto copy = op->clone();
  EXPECT_EQ(text_tin_loader::reads, reads + 1); // the copy reads the file again
  EXPECT_NEAR(copy->forward(coordinate("", metric_kind, {2, 3, 100})).point.z, 98.2, 1e-9);

  tin->release();
  EXPECT_EQ(tin->loader(), nullptr);
  // The model outlives its loader. The point differs from the last one, so the answer, 0 - (1 +
  // 0.1 + 0.2) = -1.3, cannot come from the cache.
  EXPECT_NEAR(op->forward(coordinate("", metric_kind, {1, 1, 0})).point.z, -1.3, 1e-9);
  auto bare = op->clone(); // no loader: a copy without a model
  EXPECT_TRUE(bare->forward(coordinate("", metric_kind, {2, 2, 0})).status & 0x200);
}

TEST_F(TinOperation, PointsOnlyAreTriangulatedAndMissingFilesAreQuiet)
{
  // The four heights lie on one plane, so the result at (2, 3) is 1.8 whichever diagonal the
  // triangulation picks for the square.
  const shift_ylm points(write("points.txt", "v 0 0 1\nv 10 0 2\nv 0 10 3\nv 10 10 4\n"));
  auto op = points.create_operation();
  auto* tin = dynamic_cast<tin_height_operation*>(op.get());
  ASSERT_TRUE(tin->shift.has_triangles());
  EXPECT_NEAR(op->forward(coordinate("", metric_kind, {2, 3, 0})).point.z, -1.8, 1e-9);

  // Two vertices cannot form a triangle; the operation is still created, but it flags every point
  // it is asked for here.
  const shift_ylm two(write("two.txt", "v 0 0 1\nv 10 0 2\n"));
  auto none = two.create_operation();
  EXPECT_TRUE(none->forward(coordinate("", metric_kind, {1, 0, 0})).status & 0x200);

  const shift_ylm missing((folder / "missing.txt").string());
  // Quiet failure is a precondition of the next step: the missing file must show up in the status
  // and not as an exception.
  ASSERT_TRUE(loader::quiet_fail());
  auto quiet = missing.create_operation();
  EXPECT_TRUE(quiet->forward(coordinate("", metric_kind, {1, 0, 0})).status & 0x200);

  // Points on one line: the triangulation's error leaves the construction.
  const shift_ylm line(write("line.txt", "v 0 0 1\nv 1 0 2\nv 2 0 3\nv 3 0 4\n"));
  EXPECT_THROW(line.create_operation(), std::runtime_error);
}

TEST_F(TinOperation, InputOfAnotherKindIsRefused)
{
  const shift_ylm d(write("plane.txt", clipped_plane));
  auto op = d.create_operation();
  // The input policy is separate from the area policy used above. The point itself lies on the
  // mesh and inside the clip, so its kind is the reason for the refusal.
  op->input_policy.set_mode(error_policy_mode::set_undefined);
  const coordinate out = op->forward(coordinate("", 0x212, {2, 3, 100}));
  EXPECT_TRUE(std::isnan(out.point.z));
  EXPECT_TRUE(out.status & 0x200);
}
