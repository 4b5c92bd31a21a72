// Norwegian offshore models and operations against testdata/norway_reference.py.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "libraries/geo2/operations/norway_offshore.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"

namespace Rux::geo2
{
namespace
{

// Both points are geocentric in metres, and the models run from ED50 to WGS 84. The mode goes
// straight to the model's constructor.
struct norway_case
{
  const char* name;
  int model;
  int mode;
  vertex3d ed50;
  vertex3d wgs84;
};

// Some points recur to show where branches agree or part. The southern point gives the same result
// under 1991 mode 0 and 2001 mode 2, but 2001 mode 3 moves y by about 36 cm. In the north the two
// 2001 modes agree, while 1991 modes 0 and 1 differ by about 5.5 m in x.
const norway_case norway_cases[] = {
    {"1991 south",
     1991,
     0,
     {3386188.5557941752, 118248.31001248253, 5385885.250795213},
     {3386106.5235682474, 118153.75438941269, 5385771.474643059}},
    {"1991 at 62",
     1991,
     0,
     {2998253.8671381576, 157131.82690350132, 5608673.694180197},
     {2998170.501205092, 157034.63032297752, 5608560.8512624875}},
    {"1991 blend",
     1991,
     0,
     {2846781.9829825466, 199066.3883681942, 5685225.647638466},
     {2846697.0626971275, 198971.24972229925, 5685113.533854449}},
    {"1991 at 65",
     1991,
     0,
     {2692827.517233007, 235591.88058854788, 5757875.9564873725},
     {2692741.288915491, 235498.82007277297, 5757764.3239992475}},
    {"1991 north",
     1991,
     0,
     {2587396.792693062, 271946.36122486833, 5804116.098449739},
     {2587310.5948014185, 271853.67274040356, 5804004.335730993}},
    {"1991 mode 1 north",
     1991,
     1,
     {2587396.792693062, 271946.36122486833, 5804116.098449739},
     {2587305.0759122875, 271856.2255686459, 5804006.619710447}},
    {"2001 mode 2 south",
     2001,
     2,
     {3386188.5557941752, 118248.31001248253, 5385885.250795213},
     {3386106.5235682474, 118153.75438941269, 5385771.474643059}},
    {"2001 mode 2 below 62",
     2001,
     2,
     {2998263.694203382, 157132.34191816658, 5608668.461855212},
     {2998180.328364451, 157035.14537579007, 5608555.618884899}},
    {"2001 mode 2 at 62",
     2001,
     2,
     {2998253.8671381576, 157131.82690350132, 5608673.694180197},
     {2998170.501205092, 157034.63032297752, 5608560.8512624875}},
    {"2001 mode 2 north",
     2001,
     2,
     {2896431.3566118833, 202538.21078108595, 5660139.197049475},
     {2896330.693430507, 202443.1851903903, 5659996.658305748}},
    {"2001 mode 3 south",
     2001,
     3,
     {3386188.5557941752, 118248.31001248253, 5385885.250795213},
     {3386106.440901997, 118153.39726427876, 5385771.533076752}},
    {"2001 mode 3 north",
     2001,
     3,
     {2896431.3566118833, 202538.21078108595, 5660139.197049475},
     {2896330.693430507, 202443.1851903903, 5659996.658305748}},
};

TEST(NorwayOffshore, BranchTableAgainstIndependentModel)
{
  for (const norway_case& c : norway_cases)
  {
    std::unique_ptr<transform> model;
    // A model number other than 1991 builds the 2001 class.
    if (c.model == 1991)
      model = std::make_unique<norway_offshore_1991>(c.mode);
    else
      model = std::make_unique<norway_offshore_2001>(c.mode);
    const vertex3d r = model->apply(c.ed50);
    EXPECT_NEAR(r.x, c.wgs84.x, 1e-3) << c.name;
    EXPECT_NEAR(r.y, c.wgs84.y, 1e-3) << c.name;
    EXPECT_NEAR(r.z, c.wgs84.z, 1e-3) << c.name;
    // The reverse removes the shift evaluated at the shifted point: close, not exact.
    std::unique_ptr<transform> back(model->inverse());
    const vertex3d b = back->apply(r);
    // The row is picked out by its name, so renaming it in the table would send it to the general
    // 5 cm check below.
    if (std::string(c.name) == "2001 mode 2 at 62")
    {
      // The reverse chooses its zone by the latitude after the inverse ED87 step, which lies just north
      // of 62 degrees here: it takes the northern Helmert although the forward used the polynomial.
      std::unique_ptr<transform> north(norway_helmert_c().inverse());
      const vertex3d n = north->apply(r);
      EXPECT_NEAR(b.x, n.x, 1e-6);
      EXPECT_NEAR(b.z, n.z, 1e-6);
      // Forward and reverse used different shifts here, so the round trip to the ED50 point is not
      // tested.
      continue;
    }
    EXPECT_NEAR(b.x, c.ed50.x, 0.05) << c.name;
    EXPECT_NEAR(b.y, c.ed50.y, 0.05) << c.name;
    EXPECT_NEAR(b.z, c.ed50.z, 0.05) << c.name;
  }
}

// At 55 degrees north on the zero meridian the polynomial's variables vanish and the constant
// terms remain. The function returns shifted coordinates, not the shift itself, which is why 55 is
// subtracted from the latitude. The flag chooses whether the shift is added or taken away.
TEST(NorwayOffshore, PolynomialAtItsOrigin)
{
  const vertex3d g{0.0, 55.0 / degrees_per_radian, 10.0};
  const vertex3d add = offshore_polynomial(g, true);
  EXPECT_NEAR(add.x * degrees_per_radian, 1.48944e-5, 1e-15);
  // The tolerance is wider than for longitude because doubles near 55 are about 7e-15 apart, so
  // the subtraction loses digits.
  EXPECT_NEAR(add.y * degrees_per_radian - 55.0, -5.56098e-6, 1e-13);
  EXPECT_EQ(add.z, 10.0);
  const vertex3d sub = offshore_polynomial(g, false);
  EXPECT_NEAR(sub.x * degrees_per_radian, -1.48944e-5, 1e-15);
}

TEST(NorwayOffshore, HelmertSetsAndTheirInverses)
{
  // At the geocentre rotation and scale have nothing to act on, so the result is the bare
  // translation.
  const vertex3d origin = norway_helmert_c().apply({0, 0, 0});
  EXPECT_NEAR(origin.x, -116.641, 1e-9);
  EXPECT_NEAR(origin.y, -56.931, 1e-9);
  EXPECT_NEAR(origin.z, -110.559, 1e-9);
  const vertex3d p{3386188.5557941752, 118248.31001248253, 5385885.250795213};
  // The addresses are taken from returned references, so the sets must outlive this loop. Unlike
  // the models' reverses, these inverses must return the point to within a micrometre.
  for (const affine* h : {&norway_helmert_a(), &norway_helmert_b(), &norway_helmert_c(), &norway_helmert_d()})
  {
    std::unique_ptr<transform> inv(h->inverse());
    const vertex3d r = inv->apply(h->apply(p));
    EXPECT_NEAR(r.x, p.x, 1e-6);
    EXPECT_NEAR(r.y, p.y, 1e-6);
    EXPECT_NEAR(r.z, p.z, 1e-6);
  }
  // The stored rotations are the published arc-second values.
  constexpr double arc_second = 4.84813681109536e-6;
  const struct
  {
    char set;
    double rx, ry, rz;
  } published[] = {{'a', -0.1047, 0.0310, 0.0804},
                   {'b', -0.3905, -0.1417, -0.5701},
                   {'c', 0.8930, 0.9210, -0.9170},
                   {'d', 0.3330, 0.0770, 0.8940}};
  for (const auto& row : published)
  {
    const norway_helmert_parameters& p7 = norway_helmert_parameters_of(row.set);
    // Rotations are stored in radians: 0.8930 arc seconds is about 4.33e-6. The tolerance is half
    // a unit in the third decimal, and a flipped sign would fail.
    EXPECT_NEAR(p7.rx / arc_second, row.rx, 5e-4) << row.set;
    EXPECT_NEAR(p7.ry / arc_second, row.ry, 5e-4) << row.set;
    EXPECT_NEAR(p7.rz / arc_second, row.rz, 5e-4) << row.set;
  }
}

// The operation's forward runs against the model's own direction. It therefore uses the
// approximate inverse and gets 5 cm of tolerance, while reverse applies the model itself and must
// agree to 1 mm.
TEST(NorwayOffshore, OperationForwardRunsFromWgs84ToEd50)
{
  const norway_case& c = norway_cases[0];
  // Variant 0 builds the 1991 model and variant 2 the 2001 model. One row serves both because
  // their southern results are identical.
  for (int variant : {0, 2})
  {
    norway_offshore_transformation def(variant);
    std::unique_ptr<operation> op(def.create_operation());
    const coordinate wgs("", -1, 4113, c.wgs84);
    const coordinate ed50 = op->forward(wgs);
    EXPECT_NEAR(ed50.point.x, c.ed50.x, 0.05);
    EXPECT_NEAR(ed50.point.z, c.ed50.z, 0.05);
    std::unique_ptr<operation> other(op->clone());
    // The clone gets the table's ED50 point, not the slightly different result of op, and shows
    // that the model is carried over by cloning.
    const coordinate back = other->reverse(coordinate("", -1, 4113, c.ed50));
    EXPECT_NEAR(back.point.x, c.wgs84.x, 1e-3);
    EXPECT_NEAR(back.point.z, c.wgs84.z, 1e-3);
    EXPECT_EQ(op->kind, 14);
  }
}

// An unknown variant gets a placeholder name but still builds an operation: 5 yields the 2001
// class and -1 the 1991 class, like the known variants on either side of the split between 1 and
// 2.
TEST(NorwayOffshore, DefinitionVariants)
{
  const struct
  {
    int32_t variant;
    const char* name;
    bool model_2001;
  } rows[] = {{0, "Norway Offshore Interpolation", false}, {1, "Norway North Sea Polynomial", false},
              {2, "Norway Offshore Recommendation", true}, {3, "Norway Offshore Approximation", true},
              {5, "unknown transformation", true},         {-1, "unknown transformation", false}};
  for (const auto& r : rows)
  {
    norway_offshore_transformation def(r.variant);
    EXPECT_EQ(def.variant_name(), r.name);
    EXPECT_EQ(def.method_code(), -1);
    EXPECT_EQ(def.built_kind(), 14);
    EXPECT_FALSE(def.is_identity());
    std::unique_ptr<transform> t(def.create_transform());
    // The definition offers no plain transform, so callers of create_transform must expect null
    // and go through create_operation.
    EXPECT_EQ(t, nullptr);
    std::unique_ptr<operation> op(def.create_operation());
    // The cast yields null for another class, which turns the type test into a comparison with the
    // expected flag.
    EXPECT_EQ(dynamic_cast<norway_offshore_operation_2001*>(op.get()) != nullptr, r.model_2001) << r.variant;
    // The low four bits of the object's address must be zero.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(op.get()) % 16, 0u);
  }
}

} // namespace
} // namespace Rux::geo2
