// Polynomial definitions and evaluators against tables from testdata/polynomial_reference.py.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libraries/geo2/operations/transformation_poly_operation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"

namespace Rux::geo2
{
namespace
{

// One evaluator case: two coefficient lists, a point, and the value of both polynomials there. The
// expected numbers are the polynomial values themselves, not shifts to be added to the point.
struct poly_case
{
  // Not passed to the constructor; it is what the constructor has to work out from the length of
  // the lists.
  int degree;
  // Coefficients of the x result. General polynomials run by total degree: 1, x, y, x², xy, y². In
  // the first row, with x = 0.37 and y = -1.21, the terms are 0.557707 - 0.702984 + 1.088858 -
  // 0.151570 - 0.423473 + 1.034823, about 1.40336. Tensor-product lists run through the powers of
  // y for each power of x: 1, y, y², x, xy, xy² and so on.
  std::vector<double> a;
  // Coefficients of the y result, in the same order and number as a.
  std::vector<double> b;
  double x;
  double y;
  double expected_x;
  double expected_y;
};

// Rows 1-5 general polynomials of degree 2..6, rows 6-10 tensor-product polynomials of degree 2..6.
const std::vector<poly_case> poly_cases = {
    {2,
     {0.557707, -1.899957, -0.899883, -1.107157, 0.945885, 0.706798},
     {1.568718, -1.652245, -0.312313, -1.880811, -1.125448, 0.021421},
     0.37,
     -1.21,
     1.403361784,
     1.6130286098},
    {3,
     {-1.893856, -1.204649, 0.599538, 0.179766, -1.118238, 0.357063, 1.237722, -1.974005, 1.223277, 0.792558},
     {-0.638998, -1.378082, 1.828852, -0.653622, -1.629017, -1.613134, 1.389977, 0.414904, 1.228513, 0.918927},
     0.37,
     -1.21,
     -2.368704663418,
     -6.044509476241},
    {4,
     {0.144912, 1.892463, -0.485862, 0.208163, 1.317619, 0.474079, 1.446828, 0.309409, 0.818287, -1.816702, -1.088407,
      -0.842448, -1.680832, -1.068836, -1.595994},
     {-0.888106, 0.542738, -0.540671, -0.519276, -1.161972, -0.932089, 1.746618, 0.592142, 0.436524, -1.315445,
      0.916507, -1.34639, -0.482178, 1.958093, 0.559999},
     0.37,
     -1.21,
     2.22320650348707,
     1.52859398401153},
    {5,
     {0.227799,  0.738457,  1.371408,  1.104,    -1.083808, -1.871599, -0.738188,
      -0.929036, -1.156069, 1.771639,  1.505471, -0.741288, 0.621755,  -0.417472,
      1.65819,   -0.164593, -0.940479, -1.01349, 0.245473,  -0.949034, 0.338344},
     {1.591292,  -0.402398, -1.122717, 1.99015,   0.038105,  -1.636362, -1.811534,
      -1.561403, 0.509784,  1.168317,  -0.31136,  -1.745889, -0.473523, 1.984486,
      0.116457,  1.884314,  1.443119,  -1.954076, 0.882887,  0.726841,  0.147881},
     0.37,
     -1.21,
     -4.6289518269886765,
     -2.1968917389031177},
    {6,
     {-0.932699, 0.563847,  -1.553791, -0.260939, -0.185105, 1.815264,  1.503412,  -0.946444, 0.002344, -1.285392,
      1.650511,  1.482074,  -0.806221, 0.555798,  0.435881,  -1.388643, 1.050043,  0.157516,  1.114506, 0.121415,
      -1.997712, -0.703376, -1.922093, 1.716394,  1.514888,  1.326662,  -0.769943, -1.768299},
     {1.512038,  1.787798, -1.657386, -0.056038, -1.72315,  1.042409, 1.063338,  -1.486434, -0.09887, 0.199214,
      -0.939773, 1.489732, -0.307448, -1.152807, 0.157184,  0.919724, -1.195396, -0.753135, 1.980597, 0.599512,
      -0.2476,   0.070303, -1.515983, -1.101211, -0.647658, 0.353235, -1.079541, -1.11913},
     0.37,
     -1.21,
     7.210590247317096,
     5.567732761829187},
    {2,
     {-1.716028, 0.524412, -1.084233, 1.62168, 1.438542, -1.716571, -1.047981, 0.675911, -1.143053},
     {-1.470753, 1.742057, 0.284172, -0.109316, 1.138478, 1.229988, -1.23836, -1.612277, -0.275795},
     -0.44,
     0.83,
     -2.99299725908112,
     -1.1051848959608002},
    {3,
     {-0.305686, -0.131901, 0.916303, 0.693458, 1.936661, -1.606329, -0.389515, -0.64279, 1.44669, -1.005375, -1.239164,
      -0.205546, -0.312473, -0.885819, -1.000774, 1.693062},
     {-0.227477, 1.445396, 0.201301, -1.797647, 1.99713, 1.34411, 1.875985, 1.705468, 1.394783, -1.334756, -0.057435,
      -1.145011, -0.395839, -1.765458, -0.484108, 1.941235},
     -0.44,
     0.83,
     0.6228908762664149,
     -2.270773740048777},
    {4,
     {-0.939188, 1.136282, -0.179967, -0.30797, 1.829271, 1.981691,  0.223073, 0.873633, -1.380813,
      -0.813169, 1.874837, 0.316721,  0.168781, 0.991902, -1.771339, 0.33671,  0.011402, 1.41088,
      -1.370269, 1.843116, -1.679554, -1.2567,  0.38014,  0.70085,   -1.059184},
     {-1.520454, 1.561149, -1.015139, 0.378077,  0.477526,  -0.3231,   0.334689,  0.091131, 1.738825,
      -1.182963, 0.864767, -1.045256, -0.416857, 0.686761,  -0.800012, -0.735291, 1.007458, -1.709828,
      -0.166858, 1.993818, 1.984386,  -1.706957, -1.147383, -0.939198, 1.733038},
     -0.44,
     0.83,
     0.03828907839790381,
     -0.7113595093474824},
    {5,
     {1.523457,  1.517081,  -0.521892, -1.369013, 1.33498,  0.81416,   0.446711,  1.948932,  0.615905,
      -1.968708, 1.268417,  -0.802485, 0.653555,  1.75572,  -1.462836, -1.538285, -1.571856, 0.212895,
      -0.910607, 0.419319,  0.870449,  -1.185611, 0.536952, -0.944064, -0.045873, 1.621346,  1.384415,
      -1.630806, -0.305697, -0.893279, -1.985817, 1.084477, 0.548454,  -0.952179, 0.964924,  0.206722},
     {-0.289252, -1.961321, -1.699025, 1.532426,  1.615714,  0.182361, 1.33838,   0.330038,  -1.407625,
      -1.490218, -0.766967, 1.595926,  1.184489,  1.44281,   1.595699, -1.159694, -1.001881, -1.588826,
      1.120465,  1.536539,  -0.37449,  0.482646,  -1.381787, 1.719524, 1.458423,  1.904824,  1.243087,
      1.525665,  -1.900855, 0.946258,  -0.671258, 1.723264,  1.208941, 1.456256,  1.242997,  -0.932777},
     -0.44,
     0.83,
     1.8913913275830065,
     -1.1568783150068476},
    {6,
     {1.149498,  -1.567617, 1.488667,  1.434373,  -1.110265, 1.266346,  -0.158787, -0.779237, 1.181382, -1.089618,
      -1.905342, -1.227481, -0.686952, 1.457412,  1.867556,  -0.8835,   0.565927,  -0.401286, 1.924599, 0.144863,
      1.756949,  -1.538633, 1.881602,  -1.285729, 1.850137,  -0.938135, -1.56639,  -0.261745, 0.91418,  -0.745291,
      0.424835,  0.045692,  -0.459218, 0.306352,  -0.98111,  0.835141,  -1.993235, 1.702301,  0.153808, 0.87772,
      0.9678,    0.682514,  -0.543114, -1.720105, 0.656951,  -0.6792,   -0.744337, 1.392061,  0.879017},
     {-0.798711, -0.762861, -0.366428, -0.390398, -0.817379, -1.490849, -0.318215, 1.761455, 0.709272,  1.611222,
      0.46206,   -0.796201, 0.191749,  -1.998376, -0.852345, -0.280447, 0.319939,  0.618822, -0.140047, -0.231361,
      -1.145194, -0.107255, 1.604723,  1.184099,  -1.321234, -1.660818, 0.061808,  0.531763, -0.659247, 1.273694,
      1.004553,  0.691183,  -1.101437, -1.20348,  -1.902298, -1.02063,  -0.099455, 1.398951, -1.708687, -0.342236,
      0.519062,  -1.222259, 0.785417,  -0.022491, -1.024062, 0.624232,  -1.977821, 1.003858, 1.080185},
     -0.44,
     0.83,
     3.1046393672648303,
     -4.44508733427301},
};

// A point in degrees and its shifted position, also in degrees. The first case is the reference
// point of the polynomial, where the offsets are zero and the constant terms alone act:
// -0.000780556 in longitude and 0.000211944 in latitude.
struct osi_case
{
  double lon;
  double lat;
  double expected_lon;
  double expected_lat;
};

const std::vector<osi_case> osi_cases = {
    {-7.7, 53.5, -7.700780555555555, 53.500211944444445},  {-6.26, 53.35, -6.260964021921658, 53.35023645300079},
    {-8.47, 51.9, -8.470663643658124, 51.90041002063192},  {-5.93, 54.6, -5.931017506368422, 54.60008367110625},
    {-12.0, 50.0, -12.000408052783975, 50.00045731181389},
};

// An area left at its defaults, for definitions whose area plays no part in the checks.
const area_of_use_double no_area;

TEST(PolynomialTransformation, EvaluatorsMatchIndependentSums)
{
  for (size_t i = 0; i < poly_cases.size(); ++i)
  {
    const poly_case& c = poly_cases[i];
    // The family depends on the position in the table, so a new general case must go into the
    // first five rows or this limit must move with it.
    const int32_t family = i < 5 ? polynomial_family::general : polynomial_family::osi_osni;
    transformation_polynomial def(family, c.a, c.b, {}, 1.0, 1.0, no_area, nullptr);
    // The same length means different degrees in the two families: 15 coefficients are degree 4 as
    // a general polynomial, while a tensor product of degree 3 needs 16.
    ASSERT_EQ(def.degree, c.degree) << i;
    std::unique_ptr<transform> t(def.create_transform());
    ASSERT_TRUE(t) << i;
    const vertex3d r = t->apply({c.x, c.y, 7.5});
    EXPECT_NEAR(r.x, c.expected_x, 1e-12) << i;
    EXPECT_NEAR(r.y, c.expected_y, 1e-12) << i;
    // Height is not part of the polynomial and has to pass through unchanged.
    EXPECT_EQ(r.z, 7.5);
  }
}

TEST(PolynomialTransformation, DegreeCountAndIndexPerFamily)
{
  struct row
  {
    int32_t family;
    size_t count;
    int32_t degree;
  };
  // A general polynomial of degree n has (n + 1)(n + 2) / 2 coefficients, a tensor product (n +
  // 1)². A list that falls between two sizes gets the lower degree: 14 gives 3 because degree 4
  // needs 15. Family 2 has two coefficients a degree, family 3 is always degree 1 here, and an
  // unknown family gives 0.
  for (const row& r : {row{0, 10, 3}, row{0, 15, 4}, row{0, 14, 3}, row{1, 6, 2}, row{11, 16, 3}, row{11, 15, 2},
                       row{2, 6, 3}, row{3, 5, 1}, row{7, 20, 0}})
    EXPECT_EQ(polynomial_degree(r.family, r.count), r.degree) << r.family << " " << r.count;
  struct count_row
  {
    int32_t family;
    int32_t n;
    size_t count;
  };
  // The opposite direction. Family 3 has five coefficients whatever degree is passed, here 9, and
  // an unknown family has none.
  for (const count_row& r : {count_row{0, 2, 6}, count_row{1, 6, 28}, count_row{2, 3, 6}, count_row{3, 9, 5},
                             count_row{11, 3, 16}, count_row{5, 3, 0}})
    EXPECT_EQ(polynomial_coefficient_count(r.family, r.n), r.count);
  // In the general family the powers alone fix the position, so the degree can be passed as 0: y²
  // is at 5 and x² at 3, as in the order 1, x, y, x², xy, y².
  EXPECT_EQ(polynomial_coefficient_index(0, 0, 0, 2), 5);
  EXPECT_EQ(polynomial_coefficient_index(0, 0, 2, 0), 3);
  EXPECT_EQ(polynomial_coefficient_index(11, 3, 1, 2), 5);
  // An unknown family gives 0, which is also the position of the constant term.
  EXPECT_EQ(polynomial_coefficient_index(-1, 3, 1, 2), 0);
}

TEST(PolynomialTransformation, CodesNamesAndTransformsByVariant)
{
  struct row
  {
    int32_t variant;
    int32_t degree;
    int32_t code;
    const char* name;
    bool builds;
  };
  // Name, code and evaluator are independent of each other. General degree 5 has no code but
  // builds, while the complex and Madrid polynomials have codes and names but build nothing.
  for (const row& r :
       {row{0, 2, 9645, "General Polynomial of Degree 2", true}, row{0, 5, -1, "unknown operation", true},
        row{0, 6, 9648, "General Polynomial of Degree 6", true},
        row{1, 4, 9651, "Reversible Polynomial of Degree 4", true},
        row{1, 13, 9654, "Reversible Polynomial of Degree 13", false},
        row{2, 2, 9652, "Complex Polynomial of Degree 2", false}, row{3, 1, 9617, "Madrid to ED50 Polynomial", false},
        row{11, 3, 9648, "OSi/OSNI Polynomial", true},
        // An unknown family needs no coefficients: none are kept, which is the identity.
        row{9, 3, -1, "unknown transformation", true}})
  {
    // The count is 0 for the unknown family. Passing at least one coefficient keeps the lists from
    // being empty, so its identity comes from the family and not from the rule for empty lists.
    const size_t n = std::max<size_t>(polynomial_coefficient_count(r.variant, r.degree), 1);
    const std::vector<double> a(n, 0.5);
    transformation_polynomial def(r.variant, r.degree, a, a, {}, 1.0, 1.0, no_area, nullptr);
    EXPECT_EQ(def.method_code(), r.code) << r.variant << "/" << r.degree;
    EXPECT_EQ(def.variant_name(), r.name);
    std::unique_ptr<transform> t(def.create_transform());
    // A definition without an evaluator returns null instead of throwing, so callers have to test
    // the pointer.
    EXPECT_EQ(t != nullptr, r.builds) << r.variant << "/" << r.degree;
    std::unique_ptr<operation> op(def.create_operation());
    // The operation exists exactly when the transform does.
    EXPECT_EQ(op != nullptr, r.builds);
    EXPECT_EQ(def.built_kind(), 5);
  }
}

TEST(PolynomialTransformation, ShortListsAreRefusedAndEmptyListsGiveIdentity)
{
  // One fewer than the ten that a general polynomial of degree 3 needs.
  const std::vector<double> nine(9, 1.0);
  EXPECT_THROW(transformation_polynomial(0, 3, nine, nine, {}, 1.0, 1.0, no_area, nullptr), geo_error);
  // Empty lists are accepted even though a degree is named, and mean no change.
  transformation_polynomial empty(0, 3, {}, {}, {}, 1.0, 1.0, no_area, nullptr);
  std::unique_ptr<transform> t(empty.create_transform());
  EXPECT_EQ(t->target_type(), typeid(identity));
  // Unequal lists keep the shorter length, and the degree comes from list a.
  transformation_polynomial uneven(0, std::vector<double>(15, 1.0), std::vector<double>(10, 1.0), {}, 1.0, 1.0, no_area,
                                   nullptr);
  EXPECT_EQ(uneven.degree, 4);
  EXPECT_EQ(uneven.coefficients_a.size(), 10u);
  // Fifteen values in list a give degree 4, but ten are kept on each side. Degree 4 needs fifteen,
  // so nothing can be built.
  std::unique_ptr<transform> none(uneven.create_transform());
  EXPECT_EQ(none, nullptr);
}

TEST(PolynomialTransformation, InversesAndOffset)
{
  const std::vector<double> six{1, 2, 3, 4, 5, 6};
  struct row
  {
    std::unique_ptr<transform> t;
    const char* text;
  };
  // Enough for the largest evaluator below: polynomial<6> has 7 * 7 = 49 coefficients. The
  // constructors get bare pointers without a length, so a shorter list would be read past its end.
  const std::vector<double> many(49, 1.0);
  // Filled with push_back because an initializer list would have to copy the rows, and unique_ptr
  // cannot be copied.
  std::vector<row> rows;
  rows.push_back({std::make_unique<polynomial_2>(many.data(), many.data()), "geo2::polynomial_2 has NO inverse"});
  rows.push_back({std::make_unique<polynomial_3>(many.data(), many.data()), "geo2::polynomial_3 has NO inverse"});
  rows.push_back({std::make_unique<polynomial_4>(many.data(), many.data()), "geo2::polynomial_4 has NO inverse"});
  rows.push_back({std::make_unique<polynomial_5>(many.data(), many.data()), "geo2::polynomial_5 has NO inverse"});
  rows.push_back({std::make_unique<polynomial_6>(many.data(), many.data()), "geo2::polynomial_6 has NO inverse"});
  rows.push_back({std::make_unique<polynomial<3>>(many.data(), many.data()), "geo2::polynomial has NO inverse"});
  rows.push_back({std::make_unique<polynomial<6>>(many.data(), many.data()), "geo2::polynomial has NO inverse"});
  for (row& r : rows)
  {
    try
    {
      std::unique_ptr<transform> inv(r.t->inverse());
      // Records the failure without leaving the test, so the remaining rows are still checked.
      ADD_FAILURE() << "no error";
    }
    catch (const geo_error& e)
    {
      EXPECT_STREQ(e.what(), r.text);
    }
  }
  polynomial_2 p(six.data(), six.data());
  // At the origin every term but the constant vanishes, so both results are the first coefficient,
  // 1.
  const vertex3d at_origin = p.apply({0, 0, 9});
  EXPECT_EQ(at_origin.x, 1.0);
  EXPECT_EQ(at_origin.y, 1.0);
  EXPECT_EQ(p.tag(), make_tag('p', 'o', 'l', '2'));
  // Unlike the polynomials, a constant offset can be inverted, by negating its three parts.
  offset o(1, 2, 3);
  std::unique_ptr<transform> back(o.inverse());
  const vertex3d r = back->apply({0, 0, 0});
  EXPECT_EQ(r.x, -1.0);
  EXPECT_EQ(r.y, -2.0);
  EXPECT_EQ(r.z, -3.0);
}

TEST(PolynomialTransformation, OsiShiftsAgreeWithPublishedFormula)
{
  // The factory returns a bare pointer and the caller has to delete it, hence the unique_ptr.
  std::unique_ptr<transformation_polynomial> def(make_osi_polynomial_transformation(nullptr));
  // The reference point is kept in degrees, longitude first.
  EXPECT_DOUBLE_EQ(def->reference_point.x, -7.7);
  EXPECT_DOUBLE_EQ(def->reference_point.y, 53.5);
  EXPECT_EQ(def->area.name, "Ireland");
  // This area is in degrees as well: 51.383333 is 51°23'.
  EXPECT_NEAR(def->area.south, 51.383333333333, 1e-9);
  std::unique_ptr<operation> op(def->create_operation());
  auto* poly = dynamic_cast<transformation_poly_operation*>(op.get());
  // The cast gives null for another kind of operation, so the test stops before using it.
  ASSERT_TRUE(poly);
  for (const osi_case& c : osi_cases)
  {
    // shift_at takes degrees and returns the shifted position, not the shift alone.
    const vertex3d r = poly->shift_at({c.lon, c.lat, 0.0});
    EXPECT_NEAR(r.x, c.expected_lon, 1e-12) << c.lon << " " << c.lat;
    EXPECT_NEAR(r.y, c.expected_lat, 1e-12) << c.lon << " " << c.lat;
  }
}

TEST(PolynomialTransformation, ReverseStepReturnsAndDivergenceIsFlagged)
{
  std::unique_ptr<transformation_polynomial> def(make_osi_polynomial_transformation(nullptr));
  std::unique_ptr<operation> op(def->create_operation());
  auto& poly = dynamic_cast<transformation_poly_operation&>(*op);
  // Unlike shift_at, polynomial_step is given a coordinate in radians here.
  coordinate start("", 0, 0x0112, {-6.26 / degrees_per_radian, 53.35 / degrees_per_radian, 12.0});
  // The flag selects the direction: true adds the shift, false looks for the point whose shift
  // leads to the given one.
  const coordinate shifted = poly.polynomial_step(start, true);
  const coordinate back = poly.polynomial_step(shifted, false);
  // A step that fails holds no point, so this has to be settled before the coordinates are read.
  ASSERT_TRUE(back.holds_point());
  EXPECT_NEAR(back.point.x, start.point.x, 1e-11);
  EXPECT_NEAR(back.point.y, start.point.y, 1e-11);

  // A shift that grows faster than the coordinate: x' = x + 3x, no fixed point iteration converges.
  const std::vector<double> steep{0, 3, 0, 0, 0, 0};
  // Both lists are the same, so the y shift is 3x too.
  transformation_polynomial wild(0, steep, steep, {}, 1.0, 1.0, no_area, nullptr);
  wild.kind_flags = 0x1011;
  std::unique_ptr<operation> wop(wild.create_operation());
  auto& w = dynamic_cast<transformation_poly_operation&>(*wop);
  // Definition, operation and coordinate all carry the same kind, 0x1011.
  w.set_polynomial_kind(0x1011);
  coordinate far("", 0, 0x1011, {10.0, 10.0, 0.0});
  // Going back from 10 means solving x = 10 - 3x, which is 2.5. Repeating that step from 10 gives
  // -20, then 70, with the error tripling each time, so the iteration has to give up.
  const coordinate r = w.polynomial_step(far, false);
  // Failure is reported through the result and not by an exception: no point, and a status that
  // names the reason.
  EXPECT_FALSE(r.holds_point());
  EXPECT_EQ(r.status, transformation_poly_operation::status_not_converged);
}

TEST(PolynomialTransformation, AreaClampsTheEvaluationPointOnly)
{
  const std::vector<double> a{0, 1, 0, 0, 0, 0}; // x shift = x
  const std::vector<double> b{0, 0, 0, 0, 0, 0};
  area_of_use_double box(-1, 1, -1, 1); // west, east, south, north
  box.set_name("box");
  // The two numbers are 0.0 here and 1.0 in the other tests, yet the shift still comes out as 1
  // and not as 0.
  transformation_polynomial def(0, a, b, {}, 0.0, 0.0, box, nullptr);
  std::unique_ptr<operation> op(def.create_operation());
  auto& poly = dynamic_cast<transformation_poly_operation&>(*op);
  poly.set_polynomial_kind(0x1011);
  // x = 5 lies outside the box, so the shift is taken at the east limit, x = 1. Without the clamp
  // the result would be 10, and adding the shift to the clamped point would give 2.
  const vertex3d r = poly.shift_at({5.0, 0.0, 0.0});
  EXPECT_EQ(r.x, 6.0); // shift at x = 1 added to x = 5
}

} // namespace
} // namespace Rux::geo2
