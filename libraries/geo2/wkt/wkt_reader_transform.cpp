// The datum transformation readers of wkt_reader: TRANSFORM objects between two geographic
// systems, the PARAM_MT method dispatch, grid transformations (CONCAT_MT, NADCON, NTv2, offset
// grids) and the Helmert, time-dependent Helmert and polynomial parameter sets.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/geographic_transformation.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"
#include "libraries/geo2/wkt/precision.h"
#include "libraries/geo2/wkt/wkt_reader.h"

namespace Rux::geo2::wkt
{

namespace
{

// Both the NADCON and NTv2 readers compare the absolute accuracy with this threshold, the machine
// epsilon of a double, so an accuracy of zero counts as not given.
constexpr double accuracy_epsilon = 2.220446049250313e-16;

// Lets every reader accept either the transform node itself or a list wrapping it. A non-empty
// list stands for its first child: one level is peeled and later siblings are not looked at. The
// reference points into the argument, so the argument must outlive it.
const wkt_object& unwrap_transform_node(const wkt_object& node)
{
  return node.is_list() && !node.children.empty() ? node.children.front() : node;
}

std::string lower_text(std::string_view text)
{
  std::string out(text);
  // The cast to unsigned char is required: std::tolower has undefined behaviour for a negative
  // char, which any non-ASCII byte can be.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Both sides are lowered, so neither caller text nor search word needs a fixed case. An empty part
// is found in every text.
bool contains_lower(std::string_view text, std::string_view part)
{
  return lower_text(text).find(lower_text(part)) != std::string::npos;
}

// Case-sensitive. A text shorter than the prefix is safe to pass, since substr clamps the length
// and the comparison then fails.
bool begins_with(std::string_view text, std::string_view prefix)
{
  return text.substr(0, prefix.size()) == prefix;
}

// A value in `unit` from a value written in `from`; unchanged when either factor is unusable.
double convert_unit(double value, const unit_of_measure& from, const unit_of_measure& to)
{
  // Besides keeping the value when a unit was never filled in, this guards the division below
  // against a zero factor.
  if (from.factor <= unit_epsilon || to.factor <= unit_epsilon)
    return value;
  // A factor is the size of the unit in a shared base unit, so 5 in a unit of factor 1000 becomes
  // 5000 in a unit of factor 1. Both units must measure the same kind of quantity; that is not
  // checked.
  return value * from.factor / to.factor;
}

// Each axis goes through the scalar overload, so an unusable unit leaves all three components as
// they were.
vertex3d convert_unit(const vertex3d& v, const unit_of_measure& from, const unit_of_measure& to)
{
  return {convert_unit(v.x, from, to), convert_unit(v.y, from, to), convert_unit(v.z, from, to)};
}

// Tells the projection steps of a CONCAT_MT from its grid step. The words are matched anywhere in
// the name and in any case, so "Transverse_Mercator" and "Lambert_Conformal_Conic" both count.
bool names_projection(std::string_view name)
{
  const std::string n = lower_text(name);
  for (const char* word : {"mercator", "lambert", "stereographic", "new zealand", "cassini", "tangent"})
    if (n.find(word) != std::string::npos)
      return true;
  return false;
}

} // namespace

// Matches anywhere in the name, so a directory, a suffix or capitals do not matter:
// "grids/OSTN02_shift.gsb" passes. The grid reader asks this of both files before it picks a
// variant.
bool wkt_reader::is_ostn02_file(std::string_view name)
{
  return contains_lower(name, "ostn02");
}

bool wkt_reader::is_ostn15_file(std::string_view name)
{
  return contains_lower(name, "ostn15");
}

bool wkt_reader::is_hpgn_file(std::string_view name)
{
  return contains_lower(name, "hpgn");
}

bool wkt_reader::read_grid_parameters(const wkt_object& input, shift_grid& grid)
{
  // The same unwrapping is repeated in each reader, so they can be called with a wrapped or a bare
  // node; on a node that is already bare it changes nothing.
  const wkt_object& node = unwrap_transform_node(input);
  if (!node.keyword_is("PARAM_MT") || !is_horizontal_offset_name(unescape_quotes(node.value(0))))
    return false;
  const parameter_list_t list = parameter_list(node.children);
  if (list.empty())
    return false;
  // Dimension and kind start from the caller's grid, so a text that names neither files nor
  // coordinates keeps what was there. The other fields start empty and replace the caller's values
  // on success.
  uint16_t dimension = grid.dimension;
  uint16_t kind = grid.kind;
  std::string interpolation;
  std::string format;
  std::string first;
  std::string second;
  std::string height;
  // A factor of 1 leaves an axis unscaled when the text gives none.
  std::array<double, 3> scales{1.0, 1.0, 1.0};
  for (const parameter_record& r : list)
  {
    const std::string& name = r.name;
    // The coordinate type must be one of the two known words, in lower case; any other value
    // refuses the whole grid rather than guessing a kind.
    if (begins_with(name, "coordinates"))
    {
      if (r.value == "topocentric")
        kind = 0x1014;
      else if (r.value == "geographic")
        kind = 0x0212;
      else
        return false;
      continue;
    }
    // Keys outside this set are skipped without an error because the list also carries entries
    // meant for others, such as transformation_accuracy, which read_grid_transformation reads
    // itself. A known key with an empty value, by contrast, fails the read.
    const bool known = name.find("difference_file") != std::string::npos || begins_with(name, "geoid_model_file") ||
                       begins_with(name, "interpolation_method") || begins_with(name, "file_format") ||
                       begins_with(name, "x_factor") || begins_with(name, "y_factor") || begins_with(name, "z_factor");
    if (!known)
      continue;
    if (r.value.empty())
      return false;
    if (name.find("difference_file") != std::string::npos)
    {
      dimension = 0x0F;
      // The first file holds the easting or longitude differences, the second the northing or
      // latitude ones. A combined file serves as both, so the two names are then equal, and a test
      // that needs both names to match passes on that one file.
      if (begins_with(name, "easting_and_northing_difference_file") ||
          begins_with(name, "latitude_and_longitude_difference_file"))
        first = second = r.value;
      else if (begins_with(name, "easting_difference_file") || begins_with(name, "longitude_difference_file"))
        first = r.value;
      else if (begins_with(name, "northing_difference_file") || begins_with(name, "latitude_difference_file"))
        second = r.value;
    }
    else if (begins_with(name, "geoid_model_file"))
    {
      dimension = 0xF0;
      height = r.value;
    }
    else if (begins_with(name, "interpolation_method"))
      interpolation = r.value;
    else if (begins_with(name, "file_format"))
      format = r.value;
    else if (begins_with(name, "x_factor"))
      scales[0] = number(r.value);
    else if (begins_with(name, "y_factor"))
      scales[1] = number(r.value);
    else
      scales[2] = number(r.value);
  }
  // The caller's grid is written only here, past every early return, so a failed read leaves it
  // untouched.
  grid.dimension = dimension;
  grid.kind = kind;
  grid.interpolation_method = interpolation_from_name(interpolation);
  grid.format = grid_format_from_name(format);
  grid.set_file_name(first);
  grid.second_file = second;
  grid.height_file = height;
  grid.scale = scales;
  return true;
}

// A grid transformation is written as a CONCAT_MT of a projection, a grid shift and a second
// projection. The first projection created becomes the source and the second the target; where the
// grid step stands among them does not matter. All three must be present, otherwise the output
// stays empty and an error is reported.
bool wkt_reader::read_grid_transformation(const wkt_object& input, std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_transform_node(input);
  if (node.keyword_is("CONCAT_MT"))
  {
    std::unique_ptr<map_projection> source;
    std::unique_ptr<map_projection> target;
    shift_grid grid;
    bool grid_read = false;
    // The value -1 marks that no accuracy was stated, so a stated accuracy of 0 is still passed on
    // to the transformation.
    double accuracy = -1.0;
    authority grid_authority;
    bool has_grid_authority = false;
    for (const wkt_object& child : node.children)
    {
      // Only named transform steps are of interest; other children, such as a UNIT, are passed
      // over here and looked up where they are needed.
      if (!(child.keyword_is("PARAM_MT") || child.keyword_is("INVERSE_MT")) || child.value_count() < 1)
        continue;
      const std::string name = unescape_quotes(child.value(0));
      if (names_projection(name))
      {
        // With both roles filled, any further projection is ignored.
        if (source && target)
          continue;
        const parameter_list_t list = parameter_list(child.children);
        const unit_of_measure plain(1.0, 0);
        const parameter_record major = parameter_value(list, "semi_major");
        const parameter_record minor = parameter_value(list, "semi_minor");
        const double a = checked(value_in_unit_or_default(major, unit_of_measure::metre(), plain), major.value);
        const double b = checked(value_in_unit_or_default(minor, unit_of_measure::metre(), plain), minor.value);
        // This first figure exists only to turn the two axes into an inverse flattening, a / (a -
        // b). With a = 6378137 and b = 6356752.314 it gives about 298.257, and the ellipsoid
        // handed to the projection is then built from a and that number.
        const ellipsoid figure = ellipsoid::from_semi_minor_axis(a, b);
        const datum_ellipsoid e(name, ellipsoid(a, figure.inverse_flattening()));
        unit_of_measure linear = unit_of_measure::metre();
        // The unit is searched among the children of the CONCAT_MT, not of the projection step, so
        // one linear unit applies to both projections. Without a UNIT it is the metre.
        const int unit_index = find_child_index("UNIT", node.children);
        if (unit_index >= 0)
        {
          linear = unit_of_measure(1.0, 0);
          parse_unit(node.children[static_cast<std::size_t>(unit_index)], linear);
        }
        std::unique_ptr<map_projection> projection =
            create_projection(e, name, list, linear, unit_of_measure::degree());
        if (!projection)
          continue;
        authority pa;
        if (read_authority(child.children, pa))
          projection->set_authority(pa);
        (source ? target : source) = std::move(projection);
      }
      else if (is_horizontal_offset_name(name))
      {
        // Read into a candidate so that a grid step that fails cannot disturb one read earlier.
        // When several succeed, the last one is used.
        shift_grid candidate;
        if (read_grid_parameters(child, candidate))
        {
          grid = candidate;
          grid_read = true;
          const parameter_list_t list = parameter_list(child.children);
          if (const parameter_record* r = find_parameter(list, "transformation_accuracy"))
            accuracy = number(r->value);
          has_grid_authority = read_authority(child.children, grid_authority);
        }
        else
        {
          add_error("Grid shift was present, but could not be created.");
        }
      }
    }
    if (source && target && grid_read)
    {
      // The kind stays 0 unless both files carry the same OSTN name; a pair of one OSTN02 and one
      // OSTN15 file gets no special variant.
      int32_t kind = 0;
      if (is_ostn15_file(grid.first_file()) && is_ostn15_file(grid.second_file))
        kind = grid_variant::ostn15;
      else if (is_ostn02_file(grid.first_file()) && is_ostn02_file(grid.second_file))
        kind = grid_variant::ostn02;
      // The projections and the grid stay owned by this function and are destroyed when it
      // returns, while the transformation lives on. Its constructor must therefore not keep these
      // pointers.
      auto t = std::make_unique<transformation_grid>(kind, source.get(), &grid, target.get());
      if (accuracy != -1.0)
        t->set_accuracy(accuracy, false);
      if (has_grid_authority)
        t->set_authority(grid_authority);
      transformation_out = std::move(t);
    }
  }
  // One check covers every way to fail: a node that is not a CONCAT_MT, a missing projection or a
  // grid that was not read.
  if (!transformation_out)
    return add_error("Construction of grid transformation failed. ");
  return true;
}

bool wkt_reader::read_nadcon_shift(const parameter_list_t& parameters,
                                   std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  if (parameters.empty())
    return add_error("Not enough parameters in NADCON shift. ");
  // Longitude comes before latitude, the same order of first and second file that
  // read_grid_parameters uses.
  const shift_nadcon grid(parameter_value(parameters, "longitude_difference_file").value,
                          parameter_value(parameters, "latitude_difference_file").value);
  const double accuracy = number(parameter_value(parameters, "transformation_accuracy").value);
  // Both files are required, since each holds the differences of one coordinate only.
  if (grid.first_file().empty() || grid.second_file.empty())
    return add_error("Empty or no files specified in NADCON shift. ");
  // The HPGN variant needs both names to match; a mixed pair is treated as plain NADCON.
  const int32_t kind = is_hpgn_file(grid.first_file()) && is_hpgn_file(grid.second_file) ? grid_variant::nadcon_hpgn
                                                                                         : grid_variant::nadcon;
  auto t = std::make_unique<transformation_grid>(kind, &grid);
  // An accuracy of zero is taken as not stated and is not set here.
  if (std::fabs(accuracy) > accuracy_epsilon)
    t->set_accuracy(accuracy, false);
  transformation_out = std::move(t);
  return true;
}

bool wkt_reader::read_ntv2_shift(const parameter_list_t& parameters,
                                 std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  if (parameters.empty())
    return add_error("Not enough parameters in NTv2 shift. ");
  // Unlike NADCON, one file carries the differences of both coordinates, so a single name is
  // enough.
  const shift_ntv2 grid(parameter_value(parameters, "latitude_and_longitude_difference_file").value);
  const double accuracy = number(parameter_value(parameters, "transformation_accuracy").value);
  if (grid.first_file().empty())
    return add_error("Empty or no file specified in NTv2 shift. ");
  auto t = std::make_unique<transformation_grid>(grid_variant::ntv2, &grid);
  if (std::fabs(accuracy) > accuracy_epsilon)
    t->set_accuracy(accuracy, false);
  transformation_out = std::move(t);
  return true;
}

// Dispatches on the method name or, failing that, on the EPSG code of the method. The output is
// emptied first and filled by the matching branch. The two datums are used only by the Molodensky
// branch, which needs the ellipsoids on both sides.
bool wkt_reader::read_transformation(const wkt_object& input, std::unique_ptr<transformation>& transformation_out,
                                     const geodetic_datum& source_datum, const geodetic_datum& target_datum)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_transform_node(input);
  if (!node.keyword_is("PARAM_MT") || node.value_count() < 1)
    return add_error("Transformation not of param_mt type.");
  authority method_authority;
  int32_t code = 0;
  // A code counts only under the EPSG authority, whose name is compared without regard to case.
  // With any other authority the code stays 0 and the name alone decides.
  if (read_authority(node.children, method_authority) && iequals(method_authority.name, "EPSG"))
    code = method_authority.code;
  // Lowered once here, so every comparison below is against lower-case text.
  const std::string method = lower_text(unescape_quotes(node.value(0)));
  const parameter_list_t list = parameter_list(node.children);
  if (list.empty())
  {
    // Without parameters only the null method makes sense: it changes nothing and so needs none.
    if (method != "null")
      return add_error("Transformation not of param_mt type.");
    transformation_out = std::make_unique<null_transformation>(coordinate_kind::geocentric);
    return true;
  }
  // Since 0 stands for no code and appears in none of the lists, a method without an EPSG code
  // never matches through this helper.
  const auto code_in = [code](std::initializer_list<int32_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  bool ok = false;
  // The order of the branches matters because name and code are alternatives in each test. An
  // earlier code beats a later name: method "ntv2" with code 9613 is read as NADCON.
  if (method == "nadcon" || code == 9613)
    ok = read_nadcon_shift(list, transformation_out);
  else if (method == "ntv2" || code == 9615)
    ok = read_ntv2_shift(list, transformation_out);
  else if ((contains_lower(method, "molodensky") && contains_lower(method, "badekas")) ||
           code_in({1034, 1061, 1063, 9636}))
  {
    // Codes 1061 and 1063 select the position vector form; 1034 and 9636 fall to the coordinate
    // frame unless the name itself says otherwise.
    const bool pv =
        contains_lower(method, "position_vector") || contains_lower(method, "pv") || code == 1061 || code == 1063;
    // The exact strings matter to read_helmert: it finds the rotation convention by searching for
    // "position_vector" inside them, and because they equal none of its plain method names it
    // takes the constructor that includes the pivot point.
    ok = read_helmert(node, transformation_out,
                      pv ? "molodensky_badekas_position_vector" : "molodensky_badekas_coordinate_frame");
  }
  else if (method == "helmert" || method == "coordinate_frame" || code_in({1032, 9607}))
    ok = read_helmert(node, transformation_out, "coordinate_frame");
  else if (method == "position_vector" || code_in({1033, 9606}))
    ok = read_helmert(node, transformation_out, "position_vector");
  else if (method == "geocentric_translation")
    ok = read_helmert(node, transformation_out, "geocentric_translation");
  else if (method == "time_dependent_coordinate_frame" || code_in({1056, 1057}))
    ok = read_time_dependent_helmert(node, transformation_out, "coordinate_frame");
  else if (method == "time_dependent_position_vector" || code_in({1053, 1054}))
    ok = read_time_dependent_helmert(node, transformation_out, "position_vector");
  else if (method == "time_specific_coordinate_frame" || code == 1066)
    ok = read_time_specific_helmert(node, transformation_out, "coordinate_frame");
  else if (method == "time_specific_position_vector" || code == 1065)
    ok = read_time_specific_helmert(node, transformation_out, "position_vector");
  else if (method == "polynomial_transformation" || (code >= 9645 && code <= 9648))
    ok = read_polynomial(node, transformation_out);
  else if (method == "abridged" || method == "iterative" || method == "abridged_molodensky" ||
           method == "iterative_molodensky" || method == "standard_molodensky" || method == "geographic_offset_2d" ||
           method == "geographic_offset_3d" || code_in({9604, 9605, 9619, 9660}))
  {
    matrix_values values;
    // Set before the parameters are read, so it holds only for angles written without a unit; a
    // record with its own unit replaces it. An ex of 1 without a unit thus ends up as about
    // 0.0174533 radians.
    values.rotation_unit = unit_of_measure::degree();
    for (const parameter_record& r : list)
      read_matrix_parameter(r, values);
    // For offsets the horizontal values arrive as ex and ey, in the rotation fields, and the
    // height as dz. The remaining methods use dx, dy and dz as geocentric shifts.
    const bool offsets =
        method == "geographic_offset_2d" || method == "geographic_offset_3d" || code == 9619 || code == 9660;
    std::unique_ptr<transformation_geographic> t;
    // The class applies its offsets in radians and metres: the values are stored so, and the
    // units say so, whatever units the text used.
    if (offsets)
      t = std::make_unique<transformation_geographic>(
          convert_unit(values.rotation.x, values.rotation_unit, unit_of_measure::radian()),
          convert_unit(values.rotation.y, values.rotation_unit, unit_of_measure::radian()),
          convert_unit(values.translation.z, values.translation_unit, unit_of_measure::metre()));
    else
    {
      const vertex3d d = convert_unit(values.translation, values.translation_unit, unit_of_measure::metre());
      const bool standard = method == "standard_molodensky";
      const bool iterative = method == "iterative" || method == "iterative_molodensky";
      t = std::make_unique<transformation_geographic>(source_datum.ellipsoid, target_datum.ellipsoid, d.x, d.y, d.z,
                                                      !standard, iterative);
    }
    t->angular_unit = unit_of_measure::radian();
    t->set_linear_unit(unit_of_measure::metre());
    transformation_out = std::move(t);
    ok = true;
  }
  else if (method == "norway_offshore_interpolation" || code == 9620)
  {
    // The variant is taken only from the first parameter and only when that is called "option";
    // otherwise it is 2.
    const int32_t variant = list.front().name == "option" ? c_atoi(list.front().value) : 2;
    transformation_out = std::make_unique<norway_offshore_transformation>(variant);
    ok = true;
  }
  else
    return add_error("Transformation not supported.");
  // No error is added here, since the reader that failed has already reported its own.
  if (!ok || !transformation_out)
    return false;
  // The Helmert and polynomial readers and the branches built in place do not set an accuracy, so
  // it is applied here for whatever was created.
  if (const parameter_record* r = find_parameter(list, "transformation_accuracy"))
    transformation_out->set_accuracy(number(r->value), false);
  if (code != 0)
    transformation_out->method.set_authority(method_authority);
  return true;
}

// Works in two passes over the children: the GEOGCS nodes first, then the transform steps, because
// a Molodensky step needs both ellipsoids wherever it stands in the text. The definition and the
// manager are changed only when both datums are filled and every step was read.
bool wkt_reader::read_transformation_definition(const wkt_object& input, transformation_definition& definition,
                                                coordinate_manager& manager)
{
  const wkt_object& node = unwrap_transform_node(input);
  if (!node.keyword_is("TRANSFORM") || node.children.empty())
    return add_error("Not of type transform.");
  geodetic_datum datums[2];
  bool filled[2] = {false, false};
  for (const wkt_object& child : node.children)
  {
    if (!child.keyword_is("GEOGCS"))
      continue;
    // Roles follow the order of the text: the first GEOGCS is the source, the second the target.
    const int role = !filled[0] ? 0 : !filled[1] ? 1 : -1;
    // A transformation runs between two systems: a third would be dropped.
    if (role < 0)
      return add_error("A TRANSFORM between more than two GEOGCS cannot be held. ");
    if (!child.children.empty())
    {
      // Only the datum is kept from the system; the angular unit and any transformation placed in
      // own go out of scope at the end of this block.
      unit_of_measure angular(1.0, 0);
      std::unique_ptr<transformation> own;
      // A system that does not read fails the transformation: skipped, the next one would take
      // its role.
      if (!read_geographic_datum(child, datums[role], angular, own))
        return add_error("A GEOGCS of the TRANSFORM cannot be read. ");
      filled[role] = true;
    }
    else if (child.value_count() > 0)
    {
      // A GEOGCS that holds just a name is accepted as a reference by name and fills its role,
      // with the rest of the datum left at its defaults.
      datums[role].set_name(unescape_quotes(child.value(0)));
      filled[role] = true;
    }
  }
  // One failed step clears this for good, but the loop goes on, so the errors of later steps are
  // reported too.
  bool ok = true;
  std::unique_ptr<transformation> result;
  for (const wkt_object& child : node.children)
  {
    std::unique_ptr<transformation> t;
    if (child.keyword_is("PARAM_MT"))
    {
      if (!read_transformation(child, t, datums[0], datums[1]))
        ok = false;
    }
    else if (child.keyword_is("CONCAT_MT"))
    {
      if (!read_grid_transformation(child, t))
        ok = false;
    }
    // There is one result, so with several steps the last one that was read replaces those before
    // it.
    if (t)
      result = std::move(t);
  }
  if (!filled[0] || !filled[1])
    return add_error("Transformation definition does not have both from and to datum (geog_cs). ");
  if (ok)
  {
    // A datum the manager already knows by name is left as it stands there; only unknown names are
    // added.
    for (const geodetic_datum& d : datums)
      if (manager.find_geodetic_datum(d.name) == nullptr)
        manager.add_geodetic_datum(d);
    authority a;
    if (read_authority(node.children, a))
      definition.set_authority(a);
    // Naming the datums names the definition after them; the TRANSFORM's own name, when given, wins.
    definition.set_datum_names(datums[0].name, datums[1].name);
    if (!node.value(0).empty())
      definition.set_name(unescape_quotes(node.value(0)));
    // A TRANSFORM without a step is still a valid definition, just one with no transformation. The
    // release gives up ownership: nothing here deletes the object afterwards.
    if (result)
      definition.set_transformation(result.release(), false);
  }
  return ok;
}

// ---- Helmert and polynomial parameters ----

bool wkt_reader::read_matrix_parameter(const parameter_record& r, matrix_values& v)
{
  // Read only for the records that are numbers: others hold names.
  const auto value = [&] { return number(r.value); };
  const std::string& n = r.name;
  // Each group of values has a single unit. A record without a unit keeps the group's current one,
  // so it is enough for dx to state the unit that dy and dz share. The numbers themselves are not
  // converted here.
  const auto take_unit = [&r](unit_of_measure& target) {
    if (unit_is_set(r.unit))
      target = r.unit;
  };
  if (n == "matrix")
  {
    // The form is a word, not a number, hence the false return: true is kept for records stored as
    // numeric values. An unknown word leaves the variant unchanged.
    if (r.value == "affine_zyx")
      v.variant = 0;
    else if (r.value == "helmert_ra")
      v.variant = 1;
    else if (r.value == "variant_rc")
      v.variant = 2;
    return false;
  }
  if (n == "dx" || n == "dy" || n == "dz")
  {
    (n == "dx" ? v.translation.x : n == "dy" ? v.translation.y : v.translation.z) = value();
    take_unit(v.translation_unit);
    return true;
  }
  if (n == "ex" || n == "ey" || n == "ez")
  {
    (n == "ex" ? v.rotation.x : n == "ey" ? v.rotation.y : v.rotation.z) = value();
    take_unit(v.rotation_unit);
    return true;
  }
  // The pivot point is a length like the translation and shares its unit; there is no separate one
  // for it.
  if (n == "cx" || n == "cy" || n == "cz")
  {
    (n == "cx" ? v.pivot.x : n == "cy" ? v.pivot.y : v.pivot.z) = value();
    take_unit(v.translation_unit);
    return true;
  }
  if (n == "ppm")
  {
    v.scale_difference = value();
    take_unit(v.scale_unit);
    return true;
  }
  add_error("Warning: unidentified parameter in matrix value list. ");
  return false;
}

bool wkt_reader::read_matrix_rate_parameter(const parameter_record& r, matrix_rates& v)
{
  // Read only for the records that are numbers: others hold names.
  const auto value = [&] { return number(r.value); };
  const std::string& n = r.name;
  const auto take_unit = [&r](unit_of_measure& target) {
    if (unit_is_set(r.unit))
      target = r.unit;
  };
  // The two epochs are stored but answered with false, so that they do not count as rates.
  // read_time_dependent_helmert relies on this to tell a set with real rates from one that only
  // names epochs.
  if (n == "t_0")
  {
    v.reference_epoch = value();
    return false;
  }
  if (n == "t_trans")
  {
    v.transformation_epoch = value();
    return false;
  }
  // Rates keep units of their own, apart from those of the values, because the two may be written
  // differently; they are brought together only when the transformation is built.
  if (n == "rate_dx" || n == "rate_dy" || n == "rate_dz")
  {
    (n == "rate_dx" ? v.translation.x : n == "rate_dy" ? v.translation.y : v.translation.z) = value();
    take_unit(v.translation_unit);
    return true;
  }
  if (n == "rate_ex" || n == "rate_ey" || n == "rate_ez")
  {
    (n == "rate_ex" ? v.rotation.x : n == "rate_ey" ? v.rotation.y : v.rotation.z) = value();
    take_unit(v.rotation_unit);
    return true;
  }
  if (n == "rate_ppm")
  {
    v.scale = value();
    take_unit(v.scale_unit);
    return true;
  }
  add_error("Warning: unidentified parameter in matrix rates list. ");
  return false;
}

// The method string, chosen by read_transformation, selects the constructor: translation only,
// seven parameters, or, for any other name, the form with a pivot point. A node that is not a
// PARAM_MT gives an empty list and ends in the same error as one without parameters.
bool wkt_reader::read_helmert(const wkt_object& input, std::unique_ptr<transformation>& transformation_out,
                              std::string_view method)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_transform_node(input);
  const parameter_list_t list = node.keyword_is("PARAM_MT") ? parameter_list(node.children) : parameter_list_t{};
  if (!list.empty())
  {
    matrix_values v;
    for (const parameter_record& r : list)
      read_matrix_parameter(r, v);
    // Coordinate frame is the fallback for every method whose name does not contain
    // "position_vector". The choice matters because the two conventions take rotations with
    // opposite signs.
    const uint32_t convention = contains_lower(method, "position_vector") ? rotation_convention::position_vector
                                                                          : rotation_convention::coordinate_frame;
    // Only the translation is passed on here; rotations or a scale present in the list are
    // dropped.
    if (method == "geocentric_translation")
      transformation_out = std::make_unique<transformation_matrix>(v.translation, v.translation_unit);
    else if (method == "position_vector" || method == "helmert" || method == "coordinate_frame")
      transformation_out =
          std::make_unique<transformation_matrix>(v.translation, v.rotation, v.scale_difference, v.translation_unit,
                                                  v.rotation_unit, v.scale_unit, convention, v.variant);
    else
      transformation_out = std::make_unique<transformation_matrix>(
          v.translation, v.rotation, v.pivot, v.scale_difference, v.translation_unit, v.rotation_unit, v.scale_unit,
          convention, v.variant);
  }
  if (!transformation_out)
    return add_error("Failed to create parameterized transformation. ");
  return true;
}

bool wkt_reader::read_time_dependent_helmert(const wkt_object& input,
                                             std::unique_ptr<transformation>& transformation_out,
                                             std::string_view method)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_transform_node(input);
  const parameter_list_t list = node.keyword_is("PARAM_MT") ? parameter_list(node.children) : parameter_list_t{};
  if (!list.empty())
  {
    matrix_values v;
    matrix_rates rates;
    bool rates_present = false;
    // Each record is offered to the value reader first and reaches the rate reader only when
    // refused there. The flag is raised solely by a translation, rotation or scale rate.
    for (const parameter_record& r : list)
      if (!read_matrix_parameter(r, v) && read_matrix_rate_parameter(r, rates))
        rates_present = true;
    const uint32_t convention = contains_lower(method, "position_vector") ? rotation_convention::position_vector
                                                                          : rotation_convention::coordinate_frame;
    // An epoch of 0 means not given. No reference epoch gives none; a reference epoch alone gives
    // dependent; both epochs give dependent_stated with rates and specific without. So t_0 = 2010
    // and t_trans = 2020 with a rate_dx is dependent_stated.
    uint32_t type = epoch_type::none;
    double transformation_epoch = rates.transformation_epoch;
    if (rates.reference_epoch != 0.0)
    {
      if (transformation_epoch == 0.0)
      {
        type = epoch_type::dependent;
        // The text leaves the target epoch open, so the one of the reading context is used; when
        // that is not set either, it stays 0.
        if (context_.epoch != 0.0)
          transformation_epoch = context_.epoch;
      }
      else
        type = rates_present ? epoch_type::dependent_stated : epoch_type::specific;
    }
    // The class keeps one unit per group for values and rates: rates written in other units are
    // brought into the value units.
    const transformation_matrix_epoch::units units{v.translation_unit, v.rotation_unit, v.scale_unit};
    // For example, a rate of 1 in millimetres with values in metres is stored as 0.001. If either
    // unit has no usable factor, the rate is kept as written.
    const vertex3d translation_rates = convert_unit(rates.translation, rates.translation_unit, v.translation_unit);
    const vertex3d rotation_rates = convert_unit(rates.rotation, rates.rotation_unit, v.rotation_unit);
    const double scale_rate = convert_unit(rates.scale, rates.scale_unit, v.scale_unit);
    auto t = std::make_unique<transformation_matrix_epoch>(
        type, rates.reference_epoch, transformation_epoch, v.translation, v.rotation, v.scale_difference,
        translation_rates, rotation_rates, scale_rate, units, convention, v.variant);
    // The matrix variant stays in the matrix: the item's own variant tells the matrix form
    // (seven parameters here), and overwriting it would turn the transformation into another one.
    transformation_out = std::move(t);
  }
  if (!transformation_out)
    return add_error("Failed to create parameterized transformation. ");
  return true;
}

bool wkt_reader::read_time_specific_helmert(const wkt_object&, std::unique_ptr<transformation>& transformation_out,
                                            std::string_view)
{
  transformation_out.reset();
  return add_error("Time specific transformations not yet implemented. ");
}

// Places one coefficient in a square table stored row by row. A longer name carries its powers, as
// in "au1v2": with degree 4 that is index 2 + 4 * 1 = 6. A two-character name such as "a0" is the
// constant term at index 0. Names that do not parse are ignored without an error.
void wkt_reader::set_poly_coefficient(std::string_view name, int32_t degree, std::vector<double>& coefficients,
                                      double value)
{
  if (name.size() < 2)
    return;
  std::size_t index = 0;
  if (name.size() > 2)
  {
    // Reads leading digits and stops at the first other character; no digits at all give -1.
    const auto to_int = [](std::string_view text) {
      int32_t out = 0;
      bool any = false;
      for (char c : text)
      {
        if (!std::isdigit(static_cast<unsigned char>(c)))
          break;
        // Checked before the multiplication, so the value never exceeds 1000009 and cannot
        // overflow 32 bits however many digits follow.
        if (out > 100000)
          return -1;
        out = out * 10 + (c - '0');
        any = true;
      }
      return any ? out : -1;
    };
    const std::size_t u = name.find('u');
    const std::size_t v = name.find('v');
    // The v must come after the u, otherwise the length v - u - 1 below would wrap around to a
    // huge unsigned value.
    if (u == std::string_view::npos || v == std::string_view::npos || v < u)
      return;
    const int32_t i = to_int(name.substr(u + 1, v - u - 1));
    const int32_t j = to_int(name.substr(v + 1));
    if (i == -1 || j == -1)
      return;
    index = static_cast<std::size_t>(j) + static_cast<std::size_t>(degree) * static_cast<std::size_t>(i);
  }
  // Keeps an index outside the table from writing past its end. With a degree of 0 the table is
  // empty, so every coefficient is dropped here.
  if (index < coefficients.size())
    coefficients[index] = value;
}

void wkt_reader::read_poly_parameter(const parameter_record& r, polynomial_values& v)
{
  const std::string& n = r.name;
  // Read only for the records that are numbers: others hold names.
  const auto value = [&] { return number(r.value); };
  if (n == "x_offset" || n == "y_offset" || n == "z_offset")
  {
    (n == "x_offset" ? v.offsets.x : n == "y_offset" ? v.offsets.y : v.offsets.z) = value();
    if (unit_is_set(r.unit))
      v.offset_unit = r.unit;
  }
  else if (n == "factor" || n == "src_factor")
    v.source_factor = value();
  else if (n == "tgt_factor")
    v.target_factor = value();
  else if (n == "dim")
  {
    // A degree beyond what any polynomial family uses is refused rather than allocated.
    const int32_t d = c_atoi(r.value);
    // A degree of 3 gives two tables of 9 zeros, and the largest, 16, gives 256 entries each.
    // Anything outside 1 to 16 becomes 0 with empty tables. Coefficients absent from the text keep
    // the zero assigned here.
    v.degree = d > 0 && d <= 16 ? d : 0;
    const std::size_t size = static_cast<std::size_t>(v.degree) * static_cast<std::size_t>(v.degree);
    v.a.assign(size, 0.0);
    v.b.assign(size, 0.0);
  }
  else if (!n.empty() && (n[0] == 'a' || n[0] == 'b'))
    v.pending.emplace_back(n, value());
  else
    add_error("Warning: unidentified parameter in poly list. ");
}

bool wkt_reader::read_polynomial(const wkt_object& input, std::unique_ptr<transformation>& transformation_out)
{
  transformation_out.reset();
  const wkt_object& node = unwrap_transform_node(input);
  if (node.keyword_is("PARAM_MT") && unescape_quotes(node.value(0)) == "polynomial_transformation")
  {
    int32_t kind = polynomial_family::general;
    // The whole globe, used when the text has no AREA or an unusable one.
    area_of_use_double area(-180.0, 180.0, -90.0, 90.0);
    for (const wkt_object& child : node.children)
      if (child.keyword_is("AREA"))
      {
        area_of_use_degrees read_area;
        // An inverted box is no area of use (the model's rule for every area): the default
        // stays, as it would when the box was left out at the next save.
        if (read_area_of_use(child, read_area) && read_area.east >= read_area.west &&
            read_area.north >= read_area.south)
          area = area_of_use_double(read_area.west, read_area.east, read_area.south, read_area.north);
        // The name is taken over even when the box was refused, and it also selects the family:
        // "Ireland", in any case, means osi_osni.
        area.set_name(read_area.name);
        kind = iequals(read_area.name, "Ireland") ? polynomial_family::osi_osni : polynomial_family::general;
      }
    const parameter_list_t list = parameter_list(node.children);
    // The list is walked twice, here for the Helmert values and below for the polynomial ones, as
    // both sets stand side by side in one PARAM_MT.
    matrix_values mv;
    for (const parameter_record& r : list)
      read_matrix_parameter(r, mv);
    // The rotation convention is fixed to position vector for polynomials. The object lives on the
    // stack and is passed by address below, so the polynomial must not hold on to that pointer.
    const transformation_matrix helmert(mv.translation, mv.rotation, mv.scale_difference, mv.translation_unit,
                                        mv.rotation_unit, mv.scale_unit, rotation_convention::position_vector,
                                        mv.variant);
    polynomial_values pv;
    for (const parameter_record& r : list)
      read_poly_parameter(r, pv);
    // Coefficients are placed once the degree is known, whatever their order in the text.
    for (const auto& [name, value] : pv.pending)
      set_poly_coefficient(name, pv.degree, name[0] == 'a' ? pv.a : pv.b, value);
    // Offsets are the polynomial's reference point: angles in degrees, heights in metres.
    vertex3d reference = pv.offsets;
    if (unit_is_set(pv.offset_unit) && pv.offset_unit.type == 2)
    {
      // An x_offset of 0.5 radians becomes about 28.6479 degrees. Only x and y are angles; z is
      // left as written.
      reference.x = convert_unit(reference.x, pv.offset_unit, unit_of_measure::degree());
      reference.y = convert_unit(reference.y, pv.offset_unit, unit_of_measure::degree());
    }
    // An exception from the constructor is turned into the same error return as any other failure,
    // so callers need only check the result. The assignment does not take place when it throws.
    try
    {
      transformation_out = std::make_unique<transformation_polynomial>(kind, pv.a, pv.b, reference, pv.source_factor,
                                                                       pv.target_factor, area, &helmert);
    }
    catch (const std::exception&)
    {
      transformation_out.reset();
    }
  }
  if (!transformation_out)
    return add_error("Failed to create poly transformation. ");
  return true;
}

} // namespace Rux::geo2::wkt
