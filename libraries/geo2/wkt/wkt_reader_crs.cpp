// The GEOGCS, PROJCS, COMPD_CS and VERT_CS readers of wkt_reader.

#include <cctype>
#include <cmath>
#include <memory>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/wkt/precision.h"
#include "libraries/geo2/wkt/projection_factory.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

namespace Rux::geo2::wkt
{

namespace
{

// Turns parsed WKT nodes into datums, projections, height systems and local grids and stores them
// in a coordinate_manager. Control runs from the outer system inwards: the local reader calls the
// compound, projected, geographic and vertical readers, the compound reader calls the last three,
// and a PROJCS reads its GEOGCS first because the projection is built on that ellipsoid. The
// horizontal name filled in by the geographic reader ties the parts together, as later steps look
// the datum up by it. Datums are built in local objects and added to the manager only once they
// have been read whole. The readers also share members of wkt_reader: the refused-number flag, the
// option word and the spherical hint, so the order of nested calls matters.
constexpr double degree_factor = 0.017453292519943295;

// Lets each reader accept either the element itself or a list wrapped around it, in which case the
// first child is read. The result refers into the argument, so the tree must outlive every use of
// it.
const wkt_object& unwrap_node(const wkt_object& node)
{
  return node.is_list() && !node.children.empty() ? node.children.front() : node;
}

// The result refers into `root`, which is why the text variants below hold the parsed tree in a
// named local until the read is over.
const wkt_object& pick_text_node(const wkt_object& root)
{
  if (!root.keyword.empty() || !root.values.empty() || root.children.empty())
    return root;
  return root.children.front();
}

// A unit copied field by field; the type only when the source states one.
void copy_unit(unit_of_measure& target, const unit_of_measure& source)
{
  // The type is saved first because the assignment overwrites the whole unit. A unit parsed with
  // type 0 therefore brings its factor and name but leaves the kind of unit the target already
  // had.
  const int32_t type = target.type;
  target = source;
  if (source.type == 0)
    target.type = type;
}

// A Web Mercator system by its name, or by a PROJ4 extension on a sphere of the WGS 84 radius.
bool says_spherical(const wkt_object& projcs)
{
  std::string name = unescape_quotes(projcs.value(0));
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of a UTF-8 name can be where char is signed.
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Parts of names are searched, so that spellings vary freely: "WGS 84 / Pseudo-Mercator" matches
  // on "pseudo", and "popular visuali" fits both "visualisation" and "visualization".
  if (name.find("pseudo") != std::string::npos || name.find("web mercator") != std::string::npos ||
      name.find("popular visuali") != std::string::npos)
    return true;
  for (const wkt_object& child : projcs.children)
    if (child.keyword_is("EXTENSION") && child.value(0) == "PROJ4")
    {
      // The second value of the extension is the PROJ string. The sphere is recognised by literal
      // text, so "+a=6378137 +b=6378137" must stand in this order with one blank between.
      const std::string proj = child.value(1);
      if (proj.find("+nadgrids=@null") != std::string::npos || proj.find("+a=6378137 +b=6378137") != std::string::npos)
        return true;
    }
  return false;
}

} // namespace

// The horizontal name and the angular unit are results that only an enclosing system needs. Here
// they are received and dropped, and what was read is found in the manager.
bool wkt_reader::read_geographic_crs(std::string_view text, coordinate_manager& manager)
{
  const wkt_object root(text);
  std::string horizontal;
  unit_of_measure angular(1.0, 0);
  return read_geographic_crs(pick_text_node(root), horizontal, angular, manager);
}

bool wkt_reader::read_projected_crs(std::string_view text, coordinate_manager& manager)
{
  const wkt_object root(text);
  std::string horizontal;
  return read_projected_crs(pick_text_node(root), horizontal, manager);
}

bool wkt_reader::read_compound_crs(std::string_view text, coordinate_manager& manager)
{
  const wkt_object root(text);
  std::string horizontal;
  return read_compound_crs(pick_text_node(root), horizontal, manager);
}

bool wkt_reader::read_vertical_crs(std::string_view text, coordinate_manager& manager)
{
  const wkt_object root(text);
  return read_vertical_crs(pick_text_node(root), std::string(), manager);
}

// Reads the whole datum into a local object, tests it against a datum of the same name already
// held, and only then changes the manager, so a refusal in this method adds nothing. Shifts are
// compared by the WKT the writer makes of them, which works for every kind of transformation: the
// same GEOGCS repeated in a text passes, while one with another shift is refused.
bool wkt_reader::read_geographic_crs(const wkt_object& input, std::string& horizontal_name,
                                     unit_of_measure& angular_unit, coordinate_manager& manager)
{
  const wkt_object& node = unwrap_node(input);
  geodetic_datum datum(datum_ellipsoid::wgs84(), datum_meridian::greenwich());
  std::unique_ptr<transformation> t;
  if (!read_geographic_datum(node, datum, angular_unit, t))
    return add_error("Could not construct Geographic CRS");
  // A datum is held once by its name: a second of that name on another figure or meridian would
  // take the first one's.
  const geodetic_datum* held = manager.find_geodetic_datum(datum.name);
  // The longitudes are radians, since read_prime_meridian converts them from degrees. The
  // tolerance of 1e-9 is about 6 mm along the equator, so it absorbs rounding but still tells real
  // meridians apart.
  if (held != nullptr &&
      (held->ellipsoid != datum.ellipsoid || std::fabs(held->meridian.longitude - datum.meridian.longitude) > 1e-9))
    return add_error("Two geographic CRS of one name on different figures or meridians cannot be held. ");
  // Nor on two shifts to WGS 84: the second would replace the first for both.
  if (held != nullptr && t && manager.wgs84_datum_index(true) >= 0)
    if (const transformation* own = manager.find_transformation(datum.name, manager.wgs84_datum_name());
        own != nullptr &&
        wkt_writer(0).transformation_text(own, true) != wkt_writer(0).transformation_text(t.get(), true))
      return add_error("Two geographic CRS of one name with different shifts to WGS 84 cannot be held. ");
  // This datum must be added before the WGS 84 datum below. read_projected_crs compares its datum
  // with the one at index 0, and a WGS 84 added first would take that place.
  manager.add_geodetic_datum(datum);
  // Set only after the datum is in the manager, so that a caller which gets a name back can find
  // the datum by it. The name is that of the GEOGCS, not of its DATUM.
  horizontal_name = datum.name;
  const unit_of_measure resolved = unit_of_measure::resolve(angular_unit, 2);
  manager.set_angular_unit(resolved);
  if (t)
  {
    // A shift joins two datums by name, so its target has to exist. If no WGS 84 datum is held,
    // one is added here; otherwise the name of the held one is used, which may be spelled
    // differently. In both branches `t` keeps ownership of the transformation and destroys it on
    // return.
    if (manager.wgs84_datum_index(true) < 0)
    {
      const geodetic_datum wgs84(datum_ellipsoid::wgs84(), datum_meridian::greenwich());
      manager.add_geodetic_datum(wgs84);
      manager.add_transformation(datum.name, wgs84.name, t.get(), true);
    }
    else
    {
      manager.add_transformation(datum.name, manager.wgs84_datum_name(), t.get(), true);
    }
  }
  return true;
}

// Fills `datum` from the GEOGCS and its children without touching a manager. The GEOGCS name and
// authority go to the datum object itself, while read_datum puts those of the DATUM into its
// `datum_item`. Without a PRIMEM the meridian the caller passed in stays, which is Greenwich for
// read_geographic_crs.
bool wkt_reader::read_geographic_datum(const wkt_object& input, geodetic_datum& datum, unit_of_measure& angular_unit,
                                       std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("GEOGCS"))
    return add_error("Not of type geog_cs. ");
  // Every element of a GEOGCS is held (AXIS is the order the dialect fixes); one the reader
  // would drop, such as a TOWGS84 beside the DATUM rather than in it, is refused. Without a
  // DATUM the datum would be made up (the WGS 84 figure of a fresh one).
  if (unread_element(node, {"DATUM", "PRIMEM", "UNIT", "AUTHORITY", "AXIS"}))
    return false;
  read_authority_into(node, datum);
  datum.set_name(unescape_quotes(node.value(0)));

  // The unit is looked up before the loop over the children because read_prime_meridian is given
  // it. Read in the loop, a UNIT standing after PRIMEM, as is usual, would come too late.
  const int unit_index = find_child_index("UNIT", node.children);
  if (unit_index >= 0)
    parse_unit(node.children[static_cast<std::size_t>(unit_index)], angular_unit);
  else
    angular_unit = unit_of_measure::degree();

  bool ok = true;
  for (const wkt_object& child : node.children)
  {
    if (child.keyword_is("DATUM"))
    {
      ok = read_datum(child, datum, transformation_out);
    }
    else if (child.keyword_is("PRIMEM"))
    {
      // Read into a local meridian, so that a failing PRIMEM leaves the one in `datum` unchanged.
      datum_meridian meridian = datum_meridian::greenwich();
      ok = read_prime_meridian(child, meridian, angular_unit);
      if (ok)
        datum.meridian = meridian;
    }
    if (!ok)
      break;
  }
  // Tested only while `ok` still holds, so that an earlier failure is not followed by a second
  // message about a missing DATUM.
  if (ok && find_child_index("DATUM", node.children) < 0)
    ok = add_error("A GEOGCS without DATUM cannot be read: its datum would be made up. ");
  // The unit is changed on a copy and set back, which lets copy_unit keep the datum's own unit
  // type when the text gives none. The ellipsoid, meridian and vertical readers follow the same
  // steps.
  unit_of_measure unit = datum.unit();
  copy_unit(unit, angular_unit);
  datum.set_unit(unit);
  datum.update_unit();
  return ok;
}

// Reads the figure and, when the text has one, the shift to WGS 84. The shift is handed out
// separately because it belongs between two datums in the manager; `transformation_out` stays null
// for a DATUM without TOWGS84 or CONCAT_MT, and the caller then adds no transformation.
bool wkt_reader::read_datum(const wkt_object& input, geodetic_datum& datum,
                            std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("DATUM"))
    return add_error("Not of type datum");
  if (unread_element(node, {"SPHEROID", "TOWGS84", "CONCAT_MT", "AUTHORITY"}))
    return false;
  authority a;
  if (read_authority(node.children, a))
    datum.datum_item.set_authority(a);
  if (node.value_count() > 0)
    datum.datum_item.set_name(unescape_quotes(node.value(0)));
  for (const wkt_object& child : node.children)
  {
    if (child.keyword_is("SPHEROID"))
    {
      datum_ellipsoid e;
      if (!read_ellipsoid(child, e))
        return false;
      datum.ellipsoid = e;
    }
    else if (child.keyword_is("TOWGS84"))
    {
      if (!read_towgs84(child, transformation_out))
        return false;
    }
    else if (child.keyword_is("CONCAT_MT"))
    {
      if (!read_grid_transformation(child, transformation_out))
        return false;
    }
  }
  if (find_child_index("SPHEROID", node.children) < 0)
    return add_error("A DATUM without SPHEROID cannot be read: its figure would be made up. ");
  return true;
}

// Works on local values and assigns `out` in its last step, so a refused SPHEROID leaves the
// caller's ellipsoid as it was.
bool wkt_reader::read_ellipsoid(const wkt_object& input, datum_ellipsoid& out)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("SPHEROID"))
    return add_error("Not of type spheroid. ");
  if (node.value_count() < 3)
    return add_error("Not enough parameters in ellipsoid. ");
  // A name and two numbers: what the lexer splits off a number ("6378137x", "6378137.0.0") is a
  // value more, which would be dropped, and an empty value would read as 0 (a sphere, or no
  // figure, that the text does not give).
  if (node.value_count() != 3)
    return add_error("Not a number: a SPHEROID holds a name and two numbers, not " +
                     std::to_string(node.value_count()) + " values. ");
  if (node.value(1).empty() || node.value(2).empty())
    return add_error("Not a number: an empty value in SPHEROID. ");
  if (unread_element(node, {"UNIT", "AUTHORITY"}))
    return false;
  authority a;
  const bool has_authority = read_authority(node.children, a);
  unit_of_measure unit = unit_of_measure::metre();
  const int unit_index = find_child_index("UNIT", node.children);
  if (unit_index >= 0)
  {
    unit_of_measure parsed(1.0, 0);
    if (parse_unit(node.children[static_cast<std::size_t>(unit_index)], parsed))
      copy_unit(unit, parsed);
    // Clears the second byte and leaves the metadata byte alone: 256 becomes 0, and
    // ellipsoid_default_unit() turns false. The word belongs to the reader, so the change outlasts
    // this ellipsoid.
    options_ &= ~0xFF00u;
  }
  // The scope has to open before the first number is read, because it clears the flag that
  // number() and checked() set. When it closes, a refusal inside it or one noted before it is left
  // in the flag, so the enclosing read sees both.
  const number_scope scope(bad_number_);
  // The product is checked as well as the number, since a finite value can overflow on conversion:
  // 1e308 with a factor of 1000 is beyond the largest double, about 1.8e308.
  const double a_axis = checked(number(node.value(1)) * unit.factor, node.value(1));
  const double x = number(node.value(2));
  // Only the refusal matters here, so the result is dropped; the same product is formed again when
  // the figure is built. An inverse flattening has no unit and is not multiplied.
  if (x > 1000.0)
    checked(x * unit.factor, node.value(2));
  if (scope.refused())
    return false;
  // The second number is taken by its size, as written and before the unit is applied.
  // 298.257223563 is not above 1000 and is used as the inverse flattening; 6356752.314 is, and
  // becomes the semi-minor axis in metres.
  const ellipsoid figure = x > 1000.0 ? ellipsoid::from_semi_minor_axis(a_axis, x * unit.factor) : ellipsoid(a_axis, x);
  // A figure that is none (an axis at 0 or below, a negative inverse flattening, a minor axis
  // above the major) holds no datum: read, it would be written back as another.
  if (!is_usable_figure(figure.a, figure.b))
    return add_error(std::string(unusable_figure_message) + ". ");
  datum_ellipsoid result(unescape_quotes(node.value(0)), figure);
  unit_of_measure own = result.unit();
  copy_unit(own, unit);
  result.set_unit(own);
  result.update_unit();
  result.set_authority(has_authority ? a : authority());
  out = result;
  return true;
}

bool wkt_reader::read_prime_meridian(const wkt_object& input, datum_meridian& meridian,
                                     const unit_of_measure& angular_unit)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("PRIMEM"))
    return add_error("Not of type meridian. ");
  if (node.value_count() < 2)
    return add_error("Not enough parameters in meridian. ");
  if (node.value_count() > 2 || node.value(1).empty())
    return add_error("Not a number: a PRIMEM holds a name and a number. ");
  // The dialect writes the meridian in degrees whatever the GEOGCS unit.
  const number_scope scope(bad_number_);
  // A refused number reads as 0, which would pass for Greenwich, so the scope has to be asked
  // before the value is used.
  const double longitude = number(node.value(1));
  if (scope.refused())
    return false;
  // The meridian is held in radians: Paris, written as 2.33722917, becomes about 0.040792.
  datum_meridian result(unescape_quotes(node.value(0)), longitude * degree_factor);
  result.set_unit(angular_unit);
  result.update_unit();
  authority a;
  if (read_authority(node.children, a))
    result.set_authority(a);
  meridian = result;
  return true;
}

bool wkt_reader::read_towgs84(const wkt_object& input, std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("TOWGS84"))
    return add_error("Not of type towgs84. ");
  const number_scope scope(bad_number_);
  // Exactly seven values are taken: three translations in metres, three rotations in arc seconds
  // and the scale difference in parts per million. With any other count, the short form of three
  // included, the pointer stays null and the error below is given.
  if (node.value_count() == 7)
  {
    const auto v = [&](std::size_t i) { return number(node.value(i)); };
    transformation_out = std::make_unique<transformation_matrix>(
        vertex3d{v(0), v(1), v(2)}, vertex3d{v(3), v(4), v(5)}, v(6), unit_of_measure::metre(),
        unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 1u, 0);
  }
  // The matrix was already built with 0 in place of the refused number, so it is dropped here; the
  // null pointer then leads to the same error as a wrong count.
  if (scope.refused())
    transformation_out.reset();
  if (!transformation_out)
    return add_error("Construction of matrix transformation from towgs84 failed. ");
  return true;
}

// Reads the GEOGCS, builds the projection on its ellipsoid and hands it to the manager. The GEOGCS
// has been added by the time the projection is tested, so a PROJCS refused after that point leaves
// its datum behind.
bool wkt_reader::read_projected_crs(const wkt_object& input, std::string& horizontal_name, coordinate_manager& manager)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("PROJCS"))
    return add_error("Not of type proj_cs. ");
  // Every element of a PROJCS is held (AXIS is the order the dialect fixes; EXTENSION says
  // whether the system is developed on the sphere); one the reader would drop is refused.
  if (unread_element(node, {"GEOGCS", "PROJECTION", "PARAMETER", "UNIT", "AUTHORITY", "AXIS", "EXTENSION",
                            "PROJECTION_NAME", "PARAM_MT"}))
    return false;
  unit_of_measure angular(1.0, 0);
  const int geog = find_child_index("GEOGCS", node.children);
  if (geog >= 0 &&
      !read_geographic_crs(node.children[static_cast<std::size_t>(geog)], horizontal_name, angular, manager))
    return add_error("Geographic CRS failure inside a Projected CRS. ");
  // A PROJCS without a GEOGCS child is looked up under the name the caller passed in, so it can
  // rest on a datum read before it. If no datum has that name, the read ends here, as the
  // projection needs an ellipsoid.
  const geodetic_datum* datum = manager.find_geodetic_datum(horizontal_name);
  if (datum == nullptr)
    return add_error("Not of type proj_cs. ");
  // The manager holds one projection, on its survey datum (the first datum read): a projected
  // system on another datum, or a second projected system, would be saved with another meaning.
  // The rule is here, where every PROJCS is read, whatever holds it (the root, a compound or
  // local system, a height transformation).
  if (manager.get_map_projection() != nullptr)
    return add_error("A second projected CRS cannot be held: only one projection is kept. ");
  if (horizontal_name != manager.get_datum(0)->name)
    return add_error("A projected CRS on another datum than the first CRS read cannot be held: the projection "
                     "is kept on the first one. ");
  // The hint travels through a member because create_projection, two calls further down, passes it
  // to the factory. It is cleared right after the call so that it cannot affect the next
  // projection made by this reader.
  pseudo_hint_ = says_spherical(node);
  std::unique_ptr<map_projection> projection = read_projection(node.children, datum->ellipsoid, angular);
  pseudo_hint_ = false;
  if (!projection)
    return add_error("Projection could not be created. ");
  // The unit has to be taken before release(), which leaves `projection` null and passes the
  // object on to the manager.
  const unit_of_measure linear = unit_of_measure::resolve(projection->linear_unit, 1);
  manager.set_map_projection(projection.release(), false);
  manager.set_linear_unit(linear);
  shift_grid grid;
  bool present = false;
  if (read_correction_grid(node.children, grid, present))
    manager.set_shift_grid(&grid, true);
  else if (present)
    add_error("Correction grid shift was present, but could not be created.");
  const std::string name = unescape_quotes(node.value(0));
  // The name goes to the manager and to its projection item. Inside a COMPD_CS the manager's name
  // is set again after the components are read, so the compound's name ends up there while the
  // projection item keeps this one.
  manager.set_name(name);
  manager.set_item_name(item_kind::projection, name);
  authority a;
  if (read_authority(node.children, a))
    manager.get_projection().set_authority(a);
  return true;
}

namespace
{

// True when the method the factory makes of this name is one that reads no parameter.
bool takes_no_parameters(const std::string& method_name, const datum_ellipsoid& ellipsoid)
{
  // The name is tested by making a trial projection with no parameters and looking at its tag, so
  // whatever spellings the factory knows are covered without a second list here. The units are
  // placeholders and the trial object is discarded. A name the factory cannot make gives false.
  const unit_of_measure unity = unit_of_measure::unity();
  const unit_of_measure metre = unit_of_measure::metre();
  const unit_of_measure degree = unit_of_measure::degree();
  projection_factory factory(ellipsoid, method_name, {}, degree, metre, unity);
  const std::unique_ptr<map_projection> made = factory.make();
  return made != nullptr && made->tag() == make_tag('f', 'p', 'p', 'c');
}

} // namespace

// Finds the method, parameters and unit among the children of a PROJCS and leaves the making to
// create_projection. Every failure is a null pointer, which the caller turns into its own error.
std::unique_ptr<map_projection> wkt_reader::read_projection(const std::vector<wkt_object>& children,
                                                            const datum_ellipsoid& ellipsoid,
                                                            const unit_of_measure& angular_unit)
{
  // The children are searched by keyword, so PARAMETER, PROJECTION and UNIT may stand in any
  // order. The trial projection below is made only when this list is empty.
  const parameter_list_t parameters = parameter_list(children);
  const int method = find_child_index("PROJECTION", children);
  if (method < 0 || children[static_cast<std::size_t>(method)].value_count() < 1)
    return nullptr;
  // A projection without parameters is refused, but for the plate carree, which has none: it is
  // written without any, and a system saved with it would not read back.
  if (parameters.empty() &&
      !takes_no_parameters(unescape_quotes(children[static_cast<std::size_t>(method)].value(0)), ellipsoid))
    return nullptr;
  // Metres hold when the PROJCS has no UNIT.
  unit_of_measure linear = unit_of_measure::metre();
  const int unit_index = find_child_index("UNIT", children);
  if (unit_index >= 0)
  {
    linear = unit_of_measure(1.0, 0);
    parse_unit(children[static_cast<std::size_t>(unit_index)], linear);
  }
  std::unique_ptr<map_projection> projection =
      create_projection(ellipsoid, unescape_quotes(children[static_cast<std::size_t>(method)].value(0)), parameters,
                        linear, angular_unit);
  if (!projection)
    return nullptr;
  // This has to follow create_projection, which names the projection after its method. A
  // PROJECTION_NAME replaces that name and may bring an authority of its own.
  for (const wkt_object& child : children)
    if (child.keyword_is("PROJECTION_NAME"))
    {
      projection->set_name(unescape_quotes(child.value(0)));
      authority a;
      if (read_authority(child.children, a))
        projection->set_authority(a);
    }
  return projection;
}

std::unique_ptr<map_projection> wkt_reader::create_projection(const datum_ellipsoid& ellipsoid,
                                                              const std::string& method_name,
                                                              const parameter_list_t& parameters,
                                                              const unit_of_measure& linear_unit,
                                                              const unit_of_measure& angular_unit)
{
  const unit_of_measure unity = unit_of_measure::unity();
  projection_factory factory(ellipsoid, method_name, parameters, angular_unit, linear_unit, unity);
  // Must come before make(), which builds the projection and can use the hint only if it is
  // already set.
  factory.set_pseudo_hint(pseudo_hint_);
  std::unique_ptr<map_projection> projection = factory.make();
  if (!projection)
  {
    add_error("Projection could not be created. ");
    return nullptr;
  }
  projection->set_name(method_name);
  projection->set_angular_unit(angular_unit);
  projection->set_linear_unit(linear_unit);
  return projection;
}

// False has two meanings, which `present_out` separates: with it false there is no grid and
// nothing is wrong, with it true a grid was named but could not be read. The first PARAM_MT with a
// horizontal offset name decides; those with other names are passed over.
bool wkt_reader::read_correction_grid(const std::vector<wkt_object>& children, shift_grid& grid, bool& present_out)
{
  present_out = false;
  for (const wkt_object& child : children)
    if (child.keyword_is("PARAM_MT") && is_horizontal_offset_name(unescape_quotes(child.value(0))))
    {
      present_out = true;
      return read_grid_parameters(child, grid);
    }
  return false;
}

bool wkt_reader::read_compound_crs(const wkt_object& input, std::string& horizontal_name, coordinate_manager& manager)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("COMPD_CS"))
    return add_error("Not of type compound");
  // A compound system is its components: one the reader would drop (a nested compound or local
  // system, a geocentric one, a misspelt keyword) is refused.
  if (unread_element(node, {"PROJCS", "GEOGCS", "VERT_CS", "AUTHORITY"}))
    return false;
  // A failing component does not end the loop. The others are still read, so the error text covers
  // all of them and the manager may hold the good ones although the result is false.
  bool ok = true;
  int components = 0;
  for (const wkt_object& child : node.children)
  {
    unit_of_measure angular(1.0, 0);
    // unread_element has already limited the children to three kinds of system and AUTHORITY, so
    // this counts systems only: PROJCS, VERT_CS and AUTHORITY make 2.
    if (!child.keyword_is("AUTHORITY"))
      ++components;
    if (child.keyword_is("PROJCS"))
    {
      if (!read_projected_crs(child, horizontal_name, manager))
        ok = add_error("Projected CRS failure inside a Compound CRS. ");
    }
    else if (child.keyword_is("GEOGCS"))
    {
      if (!read_geographic_crs(child, horizontal_name, angular, manager))
        ok = add_error("Geographic CRS failure inside a Compound CRS. ");
    }
    else if (child.keyword_is("VERT_CS"))
    {
      // `horizontal_name` carries over from child to child, so the height system is tied to the
      // horizontal system read before it.
      if (!read_vertical_crs(child, horizontal_name, manager))
        ok = add_error("Vertical CRS failure inside a Compound CRS. ");
    }
  }
  // A compound of one system or none holds nothing that system alone would not.
  if (ok && components < 2)
    ok = add_error("A COMPD_CS needs at least two components. ");
  const std::string name = unescape_quotes(node.value(0));
  // Set after the loop on purpose: a PROJCS component writes its own name to the manager, and this
  // replaces it with the name of the compound.
  manager.set_name(name);
  manager.set_item_name(item_kind::crs, name);
  authority a;
  if (read_authority(node.children, a))
    manager.set_authority(a);
  return ok;
}

// Adds a height system only after it has been read whole. The horizontal name is stored with it as
// a link and is not checked against the datums held.
bool wkt_reader::read_vertical_crs(const wkt_object& node, const std::string& horizontal_name,
                                   coordinate_manager& manager)
{
  vertical_datum datum;
  if (!read_vertical_datum(node, datum))
    return false;
  datum.set_geodetic_datum_name(horizontal_name);
  manager.add_vertical_datum(datum);
  return true;
}

// Fills `datum` alone and leaves adding it to the caller. As with a GEOGCS, the name and authority
// of the VERT_CS go to the object, those of the VERT_DATUM to its `datum_item`. AXIS, VDATUM,
// PROJCS and GEOGCS are accepted but not used in this method.
bool wkt_reader::read_vertical_datum(const wkt_object& input, vertical_datum& datum)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("VERT_CS"))
    return add_error("Not of type vertical_cs");
  if (node.value_count() < 1)
    return add_error("Not enough parameters in vertical_cs parameter list. ");
  // A VDATUM is the vertical unit the coordinate-system database reads; a PROJCS or GEOGCS in it
  // is the horizontal system of a height transformation, read there.
  if (unread_element(node, {"VERT_DATUM", "UNIT", "AXIS", "AUTHORITY", "VDATUM", "PROJCS", "GEOGCS"}))
    return false;
  datum.set_name(unescape_quotes(node.value(0)));
  for (const wkt_object& child : node.children)
  {
    if (child.keyword_is("VERT_DATUM"))
    {
      if (child.value_count() < 1)
        return add_error("Not enough parameters in vertical datum parameter list. ");
      datum.datum_item.set_name(unescape_quotes(child.value(0)));
      authority a;
      if (read_authority(child.children, a))
        datum.datum_item.set_authority(a);
    }
    else if (child.keyword_is("UNIT"))
    {
      unit_of_measure parsed(1.0, 0);
      if (parse_unit(child, parsed))
      {
        // Starting from the datum's present unit keeps its type when the parsed one has type 0.
        unit_of_measure unit = datum.unit();
        copy_unit(unit, parsed);
        datum.set_unit(unit);
        datum.update_unit();
      }
    }
  }
  authority a;
  if (read_authority(node.children, a))
    datum.set_authority(a);
  return true;
}

bool wkt_reader::read_local_crs(const wkt_object& input, std::string& horizontal_name, coordinate_manager& manager)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("FITTED_CS"))
    return false;
  const std::string name = unescape_quotes(node.value(0));
  engineering_grid grid;
  grid.set_name(name);
  bool ok = true;
  // The two parts of the local system are only noted in the loop and read after it, so they may
  // stand anywhere among the children and are read only if the base systems succeeded. The
  // pointers refer into the caller's tree.
  const wkt_object* engineering = nullptr;
  const wkt_object* datum = nullptr;
  for (const wkt_object& child : node.children)
  {
    // The reader is called before `ok` is tested. Written the other way round, the first failure
    // would skip the remaining systems and their messages.
    if (child.keyword_is("PROJCS"))
      ok = read_projected_crs(child, horizontal_name, manager) && ok;
    else if (child.keyword_is("COMPD_CS"))
      ok = read_compound_crs(child, horizontal_name, manager) && ok;
    else if (child.keyword_is("GEOGCS"))
    {
      unit_of_measure angular(1.0, 0);
      ok = read_geographic_crs(child, horizontal_name, angular, manager) && ok;
    }
    else if (child.keyword_is("VERT_CS"))
      ok = read_vertical_crs(child, horizontal_name, manager) && ok;
    else if (child.keyword_is("PARAM_MT") && unescape_quotes(child.value(0)) == "engineering")
      engineering = &child;
    else if (child.keyword_is("DATUM"))
      datum = &child;
  }
  // Without an "engineering" PARAM_MT the FITTED_CS gives just its base systems, and no
  // engineering datum is set. After a failure the grid is not read at all.
  if (engineering == nullptr || !ok)
    return ok;
  if (!read_engineering_grid(*engineering, grid))
    return false;
  engineering_datum result(name, &grid);
  if (datum != nullptr)
  {
    result.datum_item.set_name(unescape_quotes(datum->value(0)));
    authority a;
    if (read_authority(datum->children, a))
      result.datum_item.set_authority(a);
  }
  manager.set_engineering_datum(result);
  return true;
}

// Takes one of two descriptions of the grid: a pair of points known in both systems, or one common
// point with scales and a direction. The grid may already be defined when a number turns out to be
// refused, so it must not be used after false; read_local_crs then returns before making its
// datum.
bool wkt_reader::read_engineering_grid(const wkt_object& input, engineering_grid& grid)
{
  const wkt_object& node = unwrap_node(input);
  if (!node.keyword_is("PARAM_MT") || unescape_quotes(node.value(0)) != "engineering")
    return add_error("Not of type param_mt and name of engineering grid. ");
  const parameter_list_t list = parameter_list(node.children);
  if (list.size() < 2)
    return add_error("Not enough parameters in engineering grid. ");
  const number_scope scope(bad_number_);
  // The lambda hides the member function of the same name, hence the `this->` inside it. It looks
  // up a parameter by its lower-case key and reads its text as a number.
  const auto number = [&](std::string_view key) { return this->number(parameter_value(list, key).value); };
  const vertex3d local{number("x_local"), number("y_local"), number("z_local")};
  const vertex3d global{number("x_global"), number("y_global"), number("z_global")};
  // The presence of "x_local_to" alone selects the two-point form. The second points get a height
  // of 0, and scales or azimuths in the list are not looked at.
  if (find_parameter(list, "x_local_to") != nullptr)
  {
    grid.define_by_common_points(local, {number("x_local_to"), number("y_local_to"), 0.0}, global,
                                 {number("x_global_to"), number("y_global_to"), 0.0});
  }
  else
  {
    constexpr double degrees_per_radian = 57.29577951308232;
    const bool rotation = find_parameter(list, "local_rotation") != nullptr;
    // Angles are given in degrees and passed in radians. Azimuths of 10 and 25 become about
    // 0.174533 and 0.436332. A "local_rotation" of 15 becomes 0 and 0.261799, the same as a local
    // azimuth of 0 with a global one of 15, and takes precedence over azimuths in the list.
    const double first = rotation ? 0.0 : number("azimuth_local") / degrees_per_radian;
    const double second = (rotation ? number("local_rotation") : number("azimuth_global")) / degrees_per_radian;
    grid.define_by_point_and_azimuth(local, global, {number("x_scale"), number("y_scale"), 1.0}, {1.0, 1.0, 1.0}, first,
                                     second);
  }
  if (scope.refused())
    return false;
  authority a;
  if (read_authority(node.children, a))
    grid.set_authority(a);
  return true;
}

} // namespace Rux::geo2::wkt
