// The CRS elements: GEOGCS with DATUM, SPHEROID and PRIMEM, PROJCS with its PROJECTION and the
// projection parameters named by method, and VERT_CS.

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/projection.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <cmath>
#include <typeinfo>

namespace Rux::geo2::wkt
{

namespace
{

constexpr double scale_tolerance = 2.220446049250313e-16;

template <typename T> bool is_exactly(const map_projection& p)
{
  return typeid(p) == typeid(T);
}

} // namespace

bool wkt_writer::write_geographic_crs(const geodetic_datum& datum, const transformation* t, wkt_object& node, bool full)
{
  node.clear();
  node.keyword = "GEOGCS";
  node.add_value(escape_quotes(datum.name));
  if (full)
  {
    wkt_object child;
    if (write_datum(datum, t, child))
      node.add_child(child);
    if (write_prime_meridian(datum.meridian, datum.unit_, child))
      node.add_child(child);
    add_unit(datum.unit_, node);
  }
  add_authority(datum.authority, node);
  return true;
}

bool wkt_writer::write_datum(const geodetic_datum& datum, const transformation* t, wkt_object& node)
{
  node.clear();
  node.keyword = "DATUM";
  node.add_value(escape_quotes(datum.datum_item.name));
  wkt_object child;
  if (write_ellipsoid(datum.ellipsoid, child))
    node.add_child(child);
  if (t != nullptr && write_transformation(t, true, child))
    node.add_child(child);
  add_authority(datum.datum_item.authority, node);
  return true;
}

bool wkt_writer::write_ellipsoid(const datum_ellipsoid& e, wkt_object& node) const
{
  node.clear();
  node.keyword = "SPHEROID";
  node.add_value(escape_quotes(e.name));
  const unit_of_measure& unit = e.unit_;
  if (extended == 0)
    node.add_bare_value(format_number(e.a, 4));
  else
    node.add_bare_value(format_number(unit.factor != 0.0 ? e.a / unit.factor : e.a, 6));
  node.add_bare_value(format_number(e.f != 0.0 ? 1.0 / e.f : 0.0, 10));
  if (extended != 0)
  {
    // Name and factor only, and the type where it is known: the authority stays with the catalogue.
    unit_of_measure plain(unit.factor, unit.type);
    plain.name = unit.name;
    add_unit(plain, node);
  }
  add_authority(e.authority, node);
  return true;
}

bool wkt_writer::write_prime_meridian(const datum_meridian& meridian, const unit_of_measure&, wkt_object& node) const
{
  node.clear();
  node.keyword = "PRIMEM";
  node.add_value(escape_quotes(meridian.name));
  node.add_bare_value(format_number(meridian.longitude / unit_of_measure::degree().factor, -1));
  add_authority(meridian.authority, node);
  return true;
}

bool wkt_writer::write_projected_crs(coordinate_manager* manager, const projection& projected,
                                     const geodetic_datum& datum, const transformation* t, wkt_object& node, bool full)
{
  node.clear();
  const map_projection* p = projected.get_map_projection();
  if (p == nullptr || (full && manager == nullptr))
    return false;
  std::string name = manager != nullptr ? manager->item_name(item_kind::projection, true) : std::string();
  if (name.empty())
  {
    name = datum.name + " / " + p->name;
    if (manager != nullptr)
      manager->set_item_name(item_kind::projection, name);
  }
  node.keyword = "PROJCS";
  node.add_value(escape_quotes(name));
  wkt_object child;
  const bool geographic = full && write_geographic_crs(datum, t, child, true);
  if (geographic)
    node.add_child(child);
  // The angles are read back in the unit this GEOGCS states, which is the manager's and may
  // differ from the projection's own (a text of systems in several units): written in the
  // projection's, they would read back as other angles.
  if (write_projection(p, child, true, geographic ? &datum.unit_ : nullptr))
    node.add_child(child);
  // A correction grid that cannot be described (no files, an unknown kind) is left out rather
  // than written half: a partial grid_shift would read back as a different grid.
  if (projected.get_shift_grid() != nullptr && write_grid_file(*projected.get_shift_grid(), child))
    node.add_child(child);
  if (manager != nullptr)
    add_unit(manager->linear_unit(), node);
  add_authority(projected.authority, node);
  return true;
}

bool wkt_writer::write_projection(const map_projection* p, wkt_object& node, bool with_header,
                                  const unit_of_measure* stated) const
{
  node.clear();
  if (p == nullptr)
    return false;
  if (with_header)
  {
    if (extended == 1)
    {
      wkt_object name;
      name.keyword = "PROJECTION_NAME";
      name.add_value(escape_quotes(p->name));
      add_authority(p->authority, name);
      node.add_child(name);
    }
    wkt_object method;
    method.keyword = "PROJECTION";
    method.add_value(escape_quotes(!p->method.name.empty() ? p->method.name : p->method_name()));
    add_authority(p->method.authority, method);
    node.add_child(method);
  }
  std::vector<std::pair<int32_t, double>> values;
  parameter_values(*p, values);
  for (const auto& parameter : values)
  {
    wkt_object child;
    if (write_projection_parameter(*p, parameter, child, stated))
      node.add_child(child);
  }
  // A keyword-less node collects the children; add_child flattens it into the PROJCS.
  return true;
}

bool wkt_writer::write_projection_parameter(const map_projection& p, std::pair<int32_t, double> parameter,
                                            wkt_object& node, const unit_of_measure* stated) const
{
  node.clear();
  const auto [id, stored] = parameter;
  const bool hotine = is_exactly<hotine_oblique_mercator>(p);
  const bool merc = is_exactly<mercator>(p);
  const bool lcc_west = is_exactly<lambert_conic_conformal_1sp_west>(p);
  enum
  {
    angular,
    linear,
    unity
  } kind = angular;
  const char* name = nullptr;
  bool negate = false;
  switch (id)
  {
  case 7:
    // The equidistant cylindrical keeps its latitude of origin as its standard parallel, and the
    // reader, given both, keeps only the parallel: written once, the text stays the same.
    if (is_exactly<equidistant_cylindrical>(p) && p.has_parameter(12) && p.standard_parallel_1() == stored)
      return false;
    name = hotine ? "latitude_of_center" : merc && p.variant() == 3 ? "latitude_of_false_origin" : "latitude_of_origin";
    break;
  case 8: name = hotine ? "longitude_of_center" : "central_meridian"; break;
  case 9:
    name = "false_easting";
    kind = linear;
    // The west-orientated conic stores the negated false easting. The south-orientated transverse
    // Mercator keeps its false origin as given, and is written so, or every read and write
    // would flip the signs.
    negate = lcc_west;
    break;
  case 10:
    name = "false_northing";
    kind = linear;
    break;
  case 11:
    name = "scale_factor";
    kind = unity;
    if (merc && p.variant() != 1)
      return false;
    if ((is_exactly<lambert_azimuthal_equal_area>(p) || is_exactly<lambert_conic_conformal_2sp>(p)) &&
        std::fabs(stored - 1.0) <= scale_tolerance)
      return false;
    break;
  case 12:
    name = "standard_parallel_1";
    if ((merc && p.variant() == 1) || is_exactly<lambert_conic_conformal_1sp>(p) || lcc_west)
      return false;
    break;
  case 13: name = "standard_parallel_2"; break;
  case 14: name = "azimuth"; break;
  case 15: name = "rectified_grid_angle"; break;
  case 16: name = "zone_width"; break;
  case 17:
    name = "radius_of_auxiliary_sphere";
    kind = linear;
    break;
  case 18:
    name = "vertical_offset";
    kind = linear;
    break;
  case 25:
    name = "accuracy";
    kind = linear;
    break;
  default: return false;
  }
  unit_of_measure unit;
  switch (kind)
  {
  case angular:
    unit = stated != nullptr && unit_is_set(*stated) ? *stated
           : unit_is_set(p.angular_unit)             ? p.angular_unit
                                                     : unit_of_measure::degree();
    break;
  case linear: unit = p.linear_unit; break;
  case unity: unit = unit_of_measure::unity(); break;
  }
  // A unit read without a type (a bare UNIT of a PROJCS) would give these numbers the balanced
  // precision, and the same unit completed from the catalogue on the next read the unit-based
  // one: the text would change between saves. The parameter's kind says what the unit measures.
  if (unit.type == 0)
    unit.type = kind == angular ? unit_type::angular : kind == linear ? unit_type::linear : unit_type::scale;
  double value = stored;
  if (kind != unity && unit.factor != 1.0 && unit.factor != 0.0)
    value /= unit.factor;
  if (negate)
    value = -value;
  node = parameter_node(name, value, unit_based_precision(unit, extra_decimals_));
  if (extended == 1)
    add_unit(unit, node);
  return true;
}

bool wkt_writer::write_vertical_crs(const vertical_datum& vertical, wkt_object& node, bool full) const
{
  node.clear();
  node.keyword = "VERT_CS";
  node.add_value(escape_quotes(vertical.name));
  if (full)
  {
    wkt_object datum;
    datum.keyword = "VERT_DATUM";
    datum.add_value(escape_quotes(vertical.datum_item.name));
    datum.add_bare_value("2005");
    add_authority(vertical.datum_item.authority, datum);
    node.add_child(datum);
    if (vertical.datum_item.name.find("depth") != std::string::npos)
      add_axis("depth", "DOWN", node);
    else
      add_axis("height", "UP", node);
    add_unit(vertical.unit_, node);
  }
  add_authority(vertical.authority, node);
  return true;
}

void wkt_writer::parameter_list(const projection_item& item, std::vector<std::pair<int32_t, std::string>>& out)
{
  out.clear();
  for (int32_t id = 0; id < item.parameter_count; ++id)
    if (item.has_parameter(id))
      out.emplace_back(id, item.parameter_text(id));
}

bool wkt_writer::parameter_values(const projection_item& item, std::vector<std::pair<int32_t, double>>& out)
{
  out.clear();
  for (int32_t id = 0; id < item.parameter_count; ++id)
    if (item.has_parameter(id))
      out.emplace_back(id, item.parameter_value(id));
  return !out.empty();
}

bool wkt_writer::parameter_names(const projection_item& item, std::vector<std::pair<int32_t, std::string>>& out,
                                 bool skip_id_0)
{
  parameter_list(item, out);
  if (skip_id_0 && !out.empty() && out.front().first == 0)
    out.erase(out.begin());
  return !out.empty();
}

std::string wkt_writer::geographic_crs_text(const geodetic_datum& datum, const transformation* t)
{
  wkt_object node;
  return text_of(node, write_geographic_crs(datum, t, node, true));
}

std::string wkt_writer::projected_crs_text(coordinate_manager* manager, const projection& projected,
                                           const geodetic_datum& datum, const transformation* t, bool full)
{
  wkt_object node;
  return text_of(node, write_projected_crs(manager, projected, datum, t, node, full));
}

std::string wkt_writer::vertical_crs_text(const vertical_datum& vertical, bool full) const
{
  wkt_object node;
  return text_of(node, write_vertical_crs(vertical, node, full));
}

std::string wkt_writer::datum_text(const geodetic_datum& datum, const transformation* t)
{
  wkt_object node;
  return text_of(node, write_datum(datum, t, node));
}

std::string wkt_writer::ellipsoid_text(const datum_ellipsoid& ellipsoid) const
{
  wkt_object node;
  return text_of(node, write_ellipsoid(ellipsoid, node));
}

std::string wkt_writer::prime_meridian_text(const datum_meridian& meridian, const unit_of_measure& unit) const
{
  wkt_object node;
  return text_of(node, write_prime_meridian(meridian, unit, node));
}

std::string wkt_writer::projection_text(const map_projection* p, bool with_header) const
{
  wkt_object node;
  return text_of(node, write_projection(p, node, with_header));
}

std::string wkt_writer::projection_parameter_text(const map_projection& p, std::pair<int32_t, double> parameter) const
{
  wkt_object node;
  return text_of(node, write_projection_parameter(p, parameter, node));
}

} // namespace Rux::geo2::wkt
