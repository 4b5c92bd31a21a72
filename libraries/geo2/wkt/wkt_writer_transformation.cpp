// Datum transformations: TOWGS84 inside a DATUM, PARAM_MT for Helmert (plain and time-dependent),
// polynomial, geographic-offset, Molodensky and Norway offshore transformations, and TRANSFORM
// between two geographic systems of the manager. Grid transformations go to the grid writers.

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/transformations/geographic_transformation.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <cmath>

namespace Rux::geo2::wkt
{

namespace
{

// Writes datum transformations as WKT, choosing the form from the transformation's kind and then
// from its concrete type, variant or parameters. The central function clears the node, handles the
// simple kinds itself and passes matrices, time-dependent matrices and grids to their own writers;
// a polynomial reuses the Helmert writer to put its matrix parameters into the same node. Method
// names and EPSG codes are chosen together so that the text describes the values beside them. The
// time-dependent writer also changes the writer's shared context. A complete definition wraps the
// method between its two geographic systems and an authority.
constexpr double zero_tolerance = 2.220446049250313e-16;

bool near_zero(double x)
{
  // The limit is absolute and inclusive, so it suits values compared with zero, and negative zero
  // passes. A NaN does not count as near zero, because comparisons with it are false.
  return std::fabs(x) <= zero_tolerance;
}

// The method's own authority when it names a registry and a code of 0 or more.
bool own_method_authority(const transformation& t, authority& out)
{
  const authority& a = t.method.authority;
  if (a.code > -1 && !a.name.empty())
  {
    // Only name and code are copied. On a false return out is left as it was, so callers use it
    // only after success.
    out = authority(a.name, a.code);
    return true;
  }
  return false;
}

} // namespace

// The flag as_towgs84 matters only for a plain matrix; the other kinds ignore it. A null pointer,
// an unknown variant or a type that does not match its kind gives false, in some cases with the
// keyword already set.
bool wkt_writer::write_transformation(const transformation* t, bool as_towgs84, wkt_object& node)
{
  node.clear();
  if (t == nullptr)
    return false;
  switch (t->transformation_kind)
  {
  case transformation_kind::null:
    node.keyword = "PARAM_MT";
    node.add_value("null");
    return true;
  case transformation_kind::matrix:
    // The time-dependent type is tried before the plain matrix, so such a transformation keeps its
    // rates and epochs even when TOWGS84 was asked for.
    if (const auto* epoch = dynamic_cast<const transformation_matrix_epoch*>(t))
      return write_time_dependent_helmert(epoch, node);
    if (const auto* m = dynamic_cast<const transformation_matrix*>(t))
      return as_towgs84 ? write_towgs84(*m, node) : write_helmert(m, node, false, false);
    return false;
  case transformation_kind::grid: {
    const auto* g = dynamic_cast<const transformation_grid*>(t);
    if (g == nullptr)
      return false;
    return write_grid_transformation_dispatch(*g, node);
  }
  case transformation_kind::polynomial: {
    const auto* p = dynamic_cast<const transformation_polynomial*>(t);
    if (p == nullptr)
      return false;
    node.keyword = "PARAM_MT";
    node.add_value("polynomial_transformation");
    // In embedded mode the Helmert parameters are appended to this node without clearing it or
    // adding a method name. The result is ignored on purpose of having an optional part: with no
    // accompanying matrix the cast yields null, nothing is added and the polynomial is still
    // written.
    write_helmert(dynamic_cast<const transformation_matrix*>(p->accompanying.get()), node, true, false);
    write_polynomial_coefficients(p, node);
    area_of_use_degrees area(p->area.west, p->area.east, p->area.south, p->area.north);
    area.set_name(p->area.name);
    area.set_authority(p->area.authority);
    wkt_object child;
    if (write_area_of_use(area, child))
      node.add_child(child);
    if (p->has_parameter(transformation_parameter::accuracy))
      add_accuracy(p->accuracy, p->linear_unit, node);
    // The authority stored with the method comes first, then the EPSG code of the method if it is
    // positive. With neither, the node carries no authority.
    authority a;
    if (own_method_authority(*p, a))
      add_authority(a, node);
    else if (p->method_code() > 0)
      add_authority(authority("EPSG", p->method_code()), node);
    return true;
  }
  case transformation_kind::geographic: {
    const auto* g = dynamic_cast<const transformation_geographic*>(t);
    if (g == nullptr)
      return false;
    // An unset unit falls back to metre or degree, so the divisions below have a usable factor and
    // the text has a unit to name.
    const unit_of_measure linear = unit_is_set(g->linear_unit) ? g->linear_unit : unit_of_measure::metre();
    const unit_of_measure angular = unit_is_set(g->angular_unit) ? g->angular_unit : unit_of_measure::degree();
    node.keyword = "PARAM_MT";
    // Offsets are held in radians and metres: each is written in the unit that follows it.
    int32_t method_code = g->method_code();
    switch (g->transformation_variant())
    {
    case 0: {
      // The method follows the height offset as written: one the text rounds to nothing reads
      // back as a 2D offset, so it is written as one.
      const double dz = g->dz / linear.factor;
      // The height offset is formatted and parsed again to learn what a reader will see. The
      // variant must be known before the first value is added, since it decides the method name
      // that opens the node.
      const double dz_written = c_atof(number_to_text(dz, unit_based_precision(linear, extra_decimals_)));
      const bool three_d = !near_zero(g->dz) && dz_written != 0.0;
      node.add_value(three_d ? "geographic_offset_3d" : "geographic_offset_2d");
      add_parameter("ex", g->dx / angular.factor, angular, node);
      add_parameter("ey", g->dy / angular.factor, angular, node);
      add_parameter("dz", dz, linear, node);
      // A positive code is replaced so that it agrees with the name just written: 9660 for the 3D
      // offset, 9619 for the 2D one. A code of 0 or less stays, and then no authority is written.
      if (method_code > 0)
        method_code = three_d ? 9660 : 9619;
      break;
    }
    case 1:
    case 2:
    case 3:
      node.add_value(g->transformation_variant() == 1   ? "standard_molodensky"
                     : g->transformation_variant() == 2 ? "abridged_molodensky"
                                                        : "iterative_molodensky");
      // The shifts are divided by the unit's factor: 30.48 m in a foot of 0.3048 m is written as
      // 100. The method code is kept as it stands for these three variants.
      add_parameter("dx", g->dx / linear.factor, linear, node);
      add_parameter("dy", g->dy / linear.factor, linear, node);
      add_parameter("dz", g->dz / linear.factor, linear, node);
      break;
    default: return false;
    }
    if (g->has_parameter(transformation_parameter::accuracy))
      add_accuracy(g->accuracy, linear, node);
    if (method_code > 0)
      add_authority(authority("EPSG", method_code), node);
    return true;
  }
  default: {
    // Every remaining kind lands here, so the cast is the real test: whatever is not a Norway
    // offshore transformation is refused.
    const auto* n = dynamic_cast<const norway_offshore_transformation*>(t);
    if (n == nullptr)
      return false;
    node.keyword = "PARAM_MT";
    node.add_value("norway_offshore_interpolation");
    add_number_parameter("option", n->transformation_variant(), node);
    if (n->has_parameter(transformation_parameter::accuracy))
      add_accuracy(n->accuracy, n->linear_unit, node);
    add_authority(authority("EPSG", 9620), node);
    return true;
  }
  }
}

// Produces the seven bare numbers in the order TOWGS84 fixes: three translations in metres, three
// rotations in arc-seconds, the scale difference in ppm. No units are stated in the text, so each
// value has to be converted beforehand.
bool wkt_writer::write_towgs84(const transformation_matrix& m, wkt_object& node) const
{
  node.clear();
  node.keyword = "TOWGS84";
  const double to_metre = m.linear_unit.factor / 1.0;
  // Each ratio converts from the stored unit to the required one. Rotations held in degrees give
  // 3600 here, so 0.0001 degree is written as 0.36 arc-seconds.
  const double to_arcsecond = m.angular_unit.factor / unit_of_measure::arcsecond().factor;
  const double to_ppm = m.scale_unit().factor / unit_of_measure::part_per_million().factor;
  // TOWGS84 rotations follow the position-vector sense. Coordinate-frame rotations have the
  // opposite sign, so a stored 0.5 is written as -0.5.
  const double sign = m.rotation_conv() == rotation_convention::coordinate_frame ? -1.0 : 1.0;
  double ds = m.scale_difference * to_ppm;
  if (near_zero(ds))
    ds = 0.0;
  for (const double v :
       {m.translation.x * to_metre, m.translation.y * to_metre, m.translation.z * to_metre,
        sign * m.rotation.x * to_arcsecond, sign * m.rotation.y * to_arcsecond, sign * m.rotation.z * to_arcsecond, ds})
    node.add_bare_value(format_number(v, -1));
  return true;
}

// Works in two modes. Standalone, it starts a new PARAM_MT with a method name, accuracy and
// authority. Embedded, it only appends parameters to the polynomial's node, which must not be
// cleared. The method comes from the stored authority if there is one, otherwise from the values;
// geocentric_codes then selects the codes 1031 to 1034 instead of those from 9603 to 9636.
bool wkt_writer::write_helmert(const transformation_matrix* m, wkt_object& node, bool embedded,
                               bool geocentric_codes) const
{
  if (m == nullptr)
    return false;
  std::string name;
  int32_t code = 0;
  bool centre = false;
  bool translations_only = false;
  authority own;
  const bool by_authority = !embedded && own_method_authority(*m, own);
  if (embedded)
  {
    // Part of a polynomial: rotations (in the position-vector sense) and ppm always, no centre.
  }
  else if (by_authority)
  {
    // The stored code alone decides the name and which parameters follow. A code outside this list
    // fails, since no method name here would agree with it.
    switch (own.code)
    {
    case 1031:
    case 9603:
      name = "geocentric_translation";
      translations_only = true;
      break;
    case 1032:
    case 9607: name = "coordinate_frame"; break;
    case 1033:
    case 9606: name = "position_vector"; break;
    case 1034:
    case 1061:
    case 1063:
    case 9636:
      name = "molodensky_badekas";
      centre = true;
      break;
    default: return false;
    }
  }
  else
  {
    const vertex3d& c = m->pivot;
    const vertex3d& r = m->rotation;
    // The squared length is compared, so the effective limit for the pivot is about 1.5e-8 in its
    // own unit: a component of 1e-8 squares to 1e-16 and counts as no pivot. This test comes
    // first, because a real pivot calls for the method with a centre even when the rotations are
    // zero.
    if (c.x * c.x + c.y * c.y + c.z * c.z > zero_tolerance)
    {
      name = "molodensky_badekas";
      code = geocentric_codes ? 1034 : 9636;
      centre = true;
    }
    else if (near_zero(r.x * r.x + r.y * r.y + r.z * r.z) && near_zero(m->scale_difference))
    {
      name = "geocentric_translation";
      code = geocentric_codes ? 1031 : 9603;
      translations_only = true;
    }
    else if (m->rotation_conv() != rotation_convention::coordinate_frame)
    {
      name = "position_vector";
      code = geocentric_codes ? 1033 : 9606;
    }
    else
    {
      name = "coordinate_frame";
      code = geocentric_codes ? 1032 : 9607;
    }
  }
  if (!embedded)
  {
    node.clear();
    node.keyword = "PARAM_MT";
    node.add_value(name);
  }
  // The variant orders the rotations; translations alone have none, and the reader takes no
  // variant for them, so one written there would be lost at the next read.
  const int32_t variant = translations_only ? 0 : m->matrix_variant();
  if (variant == 1)
    add_text_parameter("matrix", "helmert_ra", node);
  else if (variant == 2)
    add_text_parameter("matrix", "variant_rc", node);
  const unit_of_measure& linear = m->linear_unit;
  const unit_of_measure& angular = m->angular_unit;
  if (centre)
  {
    add_parameter("cx", m->pivot.x, linear, node);
    add_parameter("cy", m->pivot.y, linear, node);
    add_parameter("cz", m->pivot.z, linear, node);
  }
  // These values are held in the units of the matrix and are written as they stand, unlike the
  // geographic offsets, which are held in metres and radians and need dividing.
  add_parameter("dx", m->translation.x, linear, node);
  add_parameter("dy", m->translation.y, linear, node);
  add_parameter("dz", m->translation.z, linear, node);
  if (!translations_only)
  {
    // The embedded form has no method name to state the rotation sense, so coordinate-frame values
    // are negated into the position-vector sense. A standalone node leaves the stored signs alone.
    const double sign = embedded && m->rotation_conv() == rotation_convention::coordinate_frame ? -1.0 : 1.0;
    add_parameter("ex", sign * m->rotation.x, angular, node);
    add_parameter("ey", sign * m->rotation.y, angular, node);
    add_parameter("ez", sign * m->rotation.z, angular, node);
    add_parameter("ppm", m->scale_difference, m->scale_unit(), node);
  }
  if (!embedded)
  {
    if (m->has_parameter(transformation_parameter::accuracy))
      add_accuracy(m->accuracy, linear, node);
    // When the stored authority chose the method, code is still 0, so that authority has to be the
    // one written.
    add_authority(by_authority ? own : authority("EPSG", code), node);
  }
  return true;
}

// Writes the seven base parameters, their seven yearly rates and the epochs. Unlike the plain
// Helmert writer it is not const, because it records the epoch of use in the writer's context for
// later use.
bool wkt_writer::write_time_dependent_helmert(const transformation_matrix_epoch* m, wkt_object& node)
{
  node.clear();
  if (m == nullptr)
    return false;
  const bool position = m->rotation_conv() != rotation_convention::coordinate_frame;
  node.keyword = "PARAM_MT";
  node.add_value(position ? "time_dependent_position_vector" : "time_dependent_coordinate_frame");
  const unit_of_measure& linear = m->linear_unit;
  const unit_of_measure& angular = m->angular_unit;
  const unit_of_measure& scale = m->scale_unit();
  // The base values belong to the reference epoch. Writing them with the rates, and not values
  // already moved to another epoch, keeps a reader from applying the rates twice.
  add_parameter("dx", m->base_translation.x, linear, node);
  add_parameter("dy", m->base_translation.y, linear, node);
  add_parameter("dz", m->base_translation.z, linear, node);
  add_parameter("ex", m->base_rotation.x, angular, node);
  add_parameter("ey", m->base_rotation.y, angular, node);
  add_parameter("ez", m->base_rotation.z, angular, node);
  add_parameter("ppm", m->base_scale_difference, scale, node);
  add_rate_parameter("rate_dx", m->translation_rates.x, linear, node);
  add_rate_parameter("rate_dy", m->translation_rates.y, linear, node);
  add_rate_parameter("rate_dz", m->translation_rates.z, linear, node);
  add_rate_parameter("rate_ex", m->rotation_rates.x, angular, node);
  add_rate_parameter("rate_ey", m->rotation_rates.y, angular, node);
  add_rate_parameter("rate_ez", m->rotation_rates.z, angular, node);
  add_rate_parameter("rate_ppm", m->scale_rate, scale, node);
  const bool dated = m->type != epoch_type::none;
  // An undated transformation still gets t_0, with the value 0. The transformation epoch is added
  // only for the two types that state one.
  add_parameter("t_0", dated ? m->reference_epoch : 0.0, unit_of_measure::year(), node);
  if (m->type == epoch_type::dependent_stated || m->type == epoch_type::specific)
    add_parameter("t_trans", m->transformation_epoch, unit_of_measure::year(), node);
  // The epoch of use is the stated one: the evaluated epoch may be "today" and would make every
  // save differ.
  context.epoch = dated ? m->transformation_epoch : 0.0;
  // A context name that is already set is kept; the default only fills an empty one.
  if (context.name.empty())
    context.name = "time_dep";
  if (m->has_parameter(transformation_parameter::accuracy))
    add_accuracy(m->accuracy, linear, node);
  authority own;
  if (own_method_authority(*m, own))
    add_authority(own, node);
  else
    add_authority(authority("EPSG", position ? 1053 : 1056), node);
  return true;
}

bool wkt_writer::write_polynomial_coefficients(const transformation_polynomial* p, wkt_object& node) const
{
  if (p == nullptr)
    return false;
  const unit_of_measure degree = unit_of_measure::degree();
  const unit_of_measure metre = unit_of_measure::metre();
  // Zero reference coordinates are omitted, each axis on its own. The first two are written in
  // degrees and the third in metres.
  if (!near_zero(p->reference_point.x))
    add_parameter("x_offset", p->reference_point.x, degree, node);
  if (!near_zero(p->reference_point.y))
    add_parameter("y_offset", p->reference_point.y, degree, node);
  if (!near_zero(p->reference_point.z))
    add_parameter("z_offset", p->reference_point.z, metre, node);
  add_number_parameter("src_factor", p->input_scale, node);
  add_number_parameter("tgt_factor", p->output_scale, node);
  // Both coefficient lists are read as square tables of one common size, so the shorter list sets
  // the limit and no index runs past its end. With 16 values in each, dim is 4; with 16 and 9 it
  // is 3. If either list is empty, dim is 0 and no coefficient is written.
  const std::size_t n = std::min(p->coefficients_a.size(), p->coefficients_b.size());
  const auto dim = static_cast<std::size_t>(std::sqrt(static_cast<double>(n)));
  add_number_parameter("dim", static_cast<double>(dim), node);
  // The constant term gets a short name, the others carry both powers: A0 for i = 0 and j = 0,
  // Au1v2 for i = 1 and j = 2.
  const auto coefficient_name = [](char letter, std::size_t i, std::size_t j) {
    if (i == 0 && j == 0)
      return std::string(1, letter) + "0";
    return std::string(1, letter) + "u" + std::to_string(i) + "v" + std::to_string(j);
  };
  for (const char letter : {'A', 'B'})
  {
    const std::vector<double>& values = letter == 'A' ? p->coefficients_a : p->coefficients_b;
    // The tables are stored row by row with i as the row. For dim 4, Au1v2 is element 1 * 4 + 2 =
    // 6.
    for (std::size_t i = 0; i < dim; ++i)
      for (std::size_t j = 0; j < dim; ++j)
        add_number_parameter(coefficient_name(letter, i, j), values[i * dim + j], node);
  }
  return true;
}

bool wkt_writer::write_transformation_definition(coordinate_manager& manager,
                                                 const transformation_definition& definition, wkt_object& node)
{
  node.clear();
  node.keyword = "TRANSFORM";
  node.add_value(escape_quotes(definition.name));
  wkt_object method;
  // The method is built first but attached after the two systems, so a transformation that cannot
  // be written ends the work before the datums are looked up.
  if (!write_transformation(definition.get_transformation(), false, method))
    return false;
  const geodetic_datum* source = manager.find_geodetic_datum(definition.source_datum.name);
  const geodetic_datum* target = manager.find_geodetic_datum(definition.target_datum.name);
  wkt_object child;
  // Both GEOGCS state the manager's angular unit, as the datums' own GEOGCS do: read back, a datum
  // keeps the unit of the GEOGCS that first named it, so the entry's own unit here changed the
  // text at the second save.
  if (source != nullptr && write_geographic_crs(with_angular_unit(manager, *source), nullptr, child, true))
    node.add_child(child);
  if (target != nullptr && write_geographic_crs(with_angular_unit(manager, *target), nullptr, child, true))
    node.add_child(child);
  // Both datums must be known to the manager, otherwise the definition fails. One system may
  // already be in node at this point, so the return value decides whether the node is usable.
  if (source == nullptr || target == nullptr)
    return false;
  node.add_child(method);
  add_authority(definition.authority, node);
  return true;
}

std::string wkt_writer::transformation_text(const transformation* t, bool as_towgs84)
{
  wkt_object node;
  return text_of(node, write_transformation(t, as_towgs84, node));
}

std::string wkt_writer::helmert_text(const transformation_matrix* m) const
{
  wkt_object node;
  // This is the standalone form with the 96xx codes; the embedded form is reached only through a
  // polynomial.
  return text_of(node, write_helmert(m, node, false, false));
}

std::string wkt_writer::polynomial_text(const transformation_polynomial* p) const
{
  wkt_object node;
  // Gives the coefficient parameters alone, without keyword, area, accuracy or authority, which
  // write_transformation adds for a complete polynomial.
  return text_of(node, write_polynomial_coefficients(p, node));
}

std::string wkt_writer::transformation_definition_text(coordinate_manager& manager,
                                                       const transformation_definition& definition)
{
  wkt_object node;
  return text_of(node, write_transformation_definition(manager, definition, node));
}

} // namespace Rux::geo2::wkt
