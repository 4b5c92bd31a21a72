/*
 * Turns a stored polynomial definition (family, degree, two coefficient lists) into an evaluator
 * and an operation around it. The counting functions tie degree to list length: they fix the
 * degree or reject short lists when a definition is filled, and create_transform checks the count
 * again before an evaluator copies its fixed number of values. create_operation then joins the
 * evaluator with the reducing offset, the scales, the area and an optional accompanying
 * transformation.
 */
#include "libraries/geo2/transformations/polynomial_transformation.h"

#include <cmath>

#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/operations/transformation_poly_operation.h"
#include "libraries/geo2/transformations/angle_text.h"

namespace Rux::geo2
{

// For degree 3 the general and reversible families need 4 * 5 / 2 = 10, complex 6 and osi_osni 4 *
// 4 = 16; madrid_ed50 takes 5 whatever the degree. A negative n has to leave before the cast,
// which would wrap it to a huge size_t.
size_t polynomial_coefficient_count(int32_t family, int32_t n)
{
  if (n < 0)
    return 0;
  const size_t d = size_t(n);
  switch (family)
  {
  case polynomial_family::general:
  case polynomial_family::reversible: return (d + 1) * (d + 2) / 2;
  case polynomial_family::complex: return 2 * d;
  case polynomial_family::madrid_ed50: return 5;
  case polynomial_family::osi_osni: return (d + 1) * (d + 1);
  default: return 0;
  }
}

// Inverts the count rule, rounding down. In the general family 10 coefficients give sqrt(81) = 9
// and (9 - 3) / 2 = 3; 14 truncate to 10 and still give 3; 15 give 11 and so 4. An empty list
// yields -1 there and for osi_osni.
int32_t polynomial_degree(int32_t family, size_t count)
{
  switch (family)
  {
  case polynomial_family::general:
  case polynomial_family::reversible: return (int32_t(std::sqrt(8.0 * double(count) + 1.0)) - 3) / 2;
  case polynomial_family::complex: return int32_t(count / 2);
  case polynomial_family::madrid_ed50: return 1;
  case polynomial_family::osi_osni: return int32_t(std::sqrt(double(count))) - 1;
  default: return 0;
  }
}

int32_t polynomial_coefficient_index(int32_t family, int32_t row_length, int32_t i, int32_t j)
{
  if (family < 0)
    return 0;
  // Lower total degrees come first, then falling powers of x: x^2 is at 6 - 2 - 1 = 3, xy at 4,
  // y^2 at 5. row_length plays no part here.
  if (family == polynomial_family::general || family == polynomial_family::reversible)
    return (i + j + 1) * (i + j + 2) / 2 - i - 1;
  if (family == polynomial_family::osi_osni)
    return j + row_length * i;
  // Also the position of the constant term in the families above, so 0 cannot be read as a
  // failure.
  return 0;
}

void throw_polynomial_inverse(int degree)
{
  if (degree == 0)
    throw geo_error("geo2::polynomial has NO inverse");
  throw geo_error("geo2::polynomial_" + std::to_string(degree) + " has NO inverse");
}

// The bits are tested in order, so metre wins when several are set. The radian value is 0.0001 m
// over an earth radius of about 6371 km, and the degree value is that times 180/pi.
double polynomial_tolerance(uint16_t kind_flags)
{
  if (kind_flags & kind_bits::metre)
    return 0.0001;
  if (kind_flags & kind_bits::radian)
    return 1.5696105811844188e-11;
  if (kind_flags & kind_bits::degree)
    return 8.993206178094346e-10;
  return 0.0001;
}

namespace
{

// An identity accompanying transformation is the same as none.
std::unique_ptr<transformation> keep_accompanying(const transformation* t)
{
  // Stores a clone, so the definition owns its copy and does not depend on the caller's object.
  if (t && !t->is_identity())
    return std::unique_ptr<transformation>(t->clone());
  return nullptr;
}

template <template <int> class Family>
std::unique_ptr<transform> make_polynomial_of_degree(int32_t degree, const double* a, const double* b)
{
  // The degree is a template argument, so each supported one needs its own case. The constructors
  // copy Family<N>::count values from a and b unchecked, so the list lengths must be verified
  // before this call.
  switch (degree)
  {
  case 2: return std::make_unique<Family<2>>(a, b);
  case 3: return std::make_unique<Family<3>>(a, b);
  case 4: return std::make_unique<Family<4>>(a, b);
  case 5: return std::make_unique<Family<5>>(a, b);
  case 6: return std::make_unique<Family<6>>(a, b);
  default: return nullptr;
  }
}

} // namespace

transformation_polynomial::transformation_polynomial(int32_t variant_, int32_t degree_, const std::vector<double>& a,
                                                     const std::vector<double>& b, const vertex3d& reference,
                                                     double input_scale_, double output_scale_,
                                                     const area_of_use_double& area_,
                                                     const transformation* accompanying_)
    : transformation(transformation_kind::polynomial, default_kind_flags, 0.0, 0.0, 0.0, 1.0), degree(degree_),
      reference_point(reference), input_scale(input_scale_), output_scale(output_scale_), area(area_),
      accompanying(keep_accompanying(accompanying_))
{
  variant = variant_;
  // If either list is empty, neither is stored and the given degree stays. Otherwise surplus
  // values are dropped: general degree 3 with 12 values keeps the first 10.
  if (!a.empty() && !b.empty())
  {
    const size_t n = polynomial_coefficient_count(variant_, degree_);
    if (a.size() < n || b.size() < n)
      throw geo_error("geo2::transformation_polynomial: " + std::to_string(n) +
                      " coefficients needed per coordinate for this method and degree");
    coefficients_a.assign(a.begin(), a.begin() + std::ptrdiff_t(n));
    coefficients_b.assign(b.begin(), b.begin() + std::ptrdiff_t(n));
  }
}

transformation_polynomial::transformation_polynomial(int32_t variant_, const std::vector<double>& a,
                                                     const std::vector<double>& b, const vertex3d& reference,
                                                     double input_scale_, double output_scale_,
                                                     const area_of_use_double& area_,
                                                     const transformation* accompanying_)
    : transformation(transformation_kind::polynomial, default_kind_flags, 0.0, 0.0, 0.0, 1.0),
      reference_point(reference), input_scale(input_scale_), output_scale(output_scale_), area(area_),
      accompanying(keep_accompanying(accompanying_))
{
  variant = variant_;
  // variant has to be set first, because set_coefficients derives the degree from it.
  set_coefficients(a, b);
}

transformation_polynomial::transformation_polynomial(const transformation_polynomial& other)
    : transformation(other), degree(other.degree), reference_point(other.reference_point),
      input_scale(other.input_scale), output_scale(other.output_scale), area(other.area),
      accompanying(keep_accompanying(other.accompanying.get()))
{
  set_coefficients(other.coefficients_a, other.coefficients_b);
  // set_coefficients has just recomputed the degree from the list length; a general definition of
  // degree 3 with empty lists would otherwise turn into degree -1 when copied.
  degree = other.degree;
}

void transformation_polynomial::set_coefficients(const std::vector<double>& a, const std::vector<double>& b)
{
  degree = polynomial_degree(variant, a.size());
  const size_t m = std::min(a.size(), b.size());
  coefficients_a.assign(a.begin(), a.begin() + std::ptrdiff_t(m));
  coefficients_b.assign(b.begin(), b.begin() + std::ptrdiff_t(m));
}

void transformation_polynomial::set_accompanying_transformation(const transformation* t)
{
  accompanying = keep_accompanying(t);
}

std::unique_ptr<transform> transformation_polynomial::create_transform() const
{
  // Without coefficients the result is an identity; null is kept for a definition that has
  // coefficients but no evaluator to use them, such as the complex family or reversible degree 13.
  if (coefficients_a.empty() || coefficients_a.size() != coefficients_b.size())
    return std::make_unique<identity>();
  const size_t have = coefficients_a.size();
  if (have < polynomial_coefficient_count(variant, degree))
    return nullptr;
  if (variant == polynomial_family::osi_osni)
    return make_polynomial_of_degree<polynomial>(degree, coefficients_a.data(), coefficients_b.data());
  if (variant == polynomial_family::general || variant == polynomial_family::reversible)
    return make_polynomial_of_degree<general_polynomial>(degree, coefficients_a.data(), coefficients_b.data());
  return nullptr;
}

std::unique_ptr<operation> transformation_polynomial::create_operation() const
{
  std::unique_ptr<transform> poly = create_transform();
  if (!poly)
    return nullptr;
  // Created only after the null check, so the early return leaves nothing allocated. Negating the
  // reference makes it the new origin: a reference x of -7.7 adds 7.7.
  auto* origin = new offset(-reference_point.x, -reference_point.y, -reference_point.z);
  transformation_matrix_operation* height = nullptr;
  if (accompanying)
    height = new transformation_matrix_operation(*accompanying);
  auto op =
      std::make_unique<transformation_poly_operation>(poly.release(), origin, input_scale, output_scale, area, height);
  op->set_polynomial_kind(uint16_t(kind_flags));
  return op;
}

int32_t transformation_polynomial::method_code() const
{
  // Having a code does not imply having an evaluator: general degree 5 can be evaluated but
  // returns -1, while reversible degree 13 is the opposite. 9648 stands for both general degree 6
  // and osi_osni, so a code alone does not identify the family.
  switch (variant)
  {
  case polynomial_family::general:
    switch (degree)
    {
    case 2: return 9645;
    case 3: return 9646;
    case 4: return 9647;
    case 6: return 9648;
    default: return -1;
    }
  case polynomial_family::reversible:
    switch (degree)
    {
    case 2: return 9649;
    case 3: return 9650;
    case 4: return 9651;
    case 13: return 9654;
    default: return -1;
    }
  case polynomial_family::complex: return degree == 2 ? 9652 : degree == 3 ? 9653 : -1;
  case polynomial_family::madrid_ed50: return 9617;
  case polynomial_family::osi_osni: return 9648;
  default: return -1;
  }
}

std::string transformation_polynomial::variant_name() const
{
  const std::string d = std::to_string(degree);
  // The degrees accepted here match those in method_code, so extend both together.
  switch (variant)
  {
  case polynomial_family::general:
    if (degree == 2 || degree == 3 || degree == 4 || degree == 6)
      return "General Polynomial of Degree " + d;
    return "unknown operation";
  case polynomial_family::reversible:
    if (degree == 2 || degree == 3 || degree == 4 || degree == 13)
      return "Reversible Polynomial of Degree " + d;
    return "unknown operation";
  case polynomial_family::complex:
    if (degree == 2 || degree == 3)
      return "Complex Polynomial of Degree " + d;
    return "unknown operation";
  case polynomial_family::madrid_ed50: return "Madrid to ED50 Polynomial";
  case polynomial_family::osi_osni: return "OSi/OSNI Polynomial";
  default: return "unknown transformation";
  }
}

namespace
{

struct osi_constants
{
  vertex3d reference;
  area_of_use_double area;
};

// Written as published (degrees.minutesseconds) and converted once.
const osi_constants& osi_polynomial_constants()
{
  static const osi_constants constants = [] {
    osi_constants c;
    // x is longitude and y latitude. The digits after the point are minutes: -7.42 becomes -7.7
    // and 53.3 becomes 53.5 degrees.
    c.reference = {packed_dms_to_degrees(-7.42), packed_dms_to_degrees(53.3), 0.0};
    c.area = area_of_use_double(packed_dms_to_degrees(-10.33), packed_dms_to_degrees(-5.2),
                                packed_dms_to_degrees(51.23), packed_dms_to_degrees(55.25));
    c.area.set_name("Ireland");
    return c;
  }();
  return constants;
}

} // namespace

std::unique_ptr<transformation_polynomial> make_osi_polynomial_transformation(const transformation* accompanying)
{
  // Sixteen values in rows of four, one row per power of x with rising powers of y inside: 0.763
  // is the constant, 0.123 belongs to y, -4.487 to x and -265.898 to x^3 y^3. Reordering them
  // changes the polynomial without any error.
  static const std::vector<double> a{0.763, 0.123, 0.183, -0.374,  -4.487, -0.515, 0.414,   13.11,
                                     0.215, -0.57, 5.703, 113.743, -0.265, 2.852,  -61.678, -265.898};
  static const std::vector<double> b{-2.81, -4.68, 0.17,    2.163,    -0.341, -0.119,  3.913,   18.867,
                                     1.196, 4.877, -27.795, -284.294, -0.887, -46.666, -95.377, -853.95};
  const osi_constants& c = osi_polynomial_constants();
  return std::make_unique<transformation_polynomial>(polynomial_family::osi_osni, 3, a, b, c.reference, 0.1, 3600.0,
                                                     c.area, accompanying);
}

} // namespace Rux::geo2
