/*
 * Builds the WKT1 text of one reference system by reading its row from the store and joining
 * nested elements. crs_wkt picks a builder from the kind stored in the row; a compound system
 * calls the projected or geographic builder for its horizontal part and the vertical builder for
 * the rest, and a projected system calls the geographic builder for its base. The geodetic
 * builders only fill in a geogcs_shape and share geogcs_wkt, which calls back into the class for
 * the DATUM text. A raw statement passed down stays valid only as long as the caller's kept_record
 * lives. An empty result means that no text could be made.
 */
#include "libraries/geo2/epsg/epsg_crs_wkt.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/epsg_schema.h"

#include <memory>
#include <sqlite3.h>

namespace Rux::geo2
{

// Only binds the references and reads nothing, so the caches may still be empty at this point. The
// parts belong to the caller and have to outlive this object.
epsg_crs_wkt::epsg_crs_wkt(epsg_store& store, epsg_caches& caches, epsg_naming& naming, epsg_lookups& lookups,
                           epsg_transformation_search& search, epsg_elements& elements, epsg_name_tables& name_tables,
                           epsg_conversions& conversions)
    : store_(store), caches_(caches), naming_(naming), lookups_(lookups), search_(search), elements_(elements),
      name_tables_(name_tables), conversions_(conversions)
{}

namespace
{

// Positions in the array that naming.prefixes() returns. The values must keep step with the order
// of that array, or names get the prefix of another kind.
enum prefix_index
{
  geographic_prefix = 0,
  projected_prefix = 1,
  vertical_prefix = 2,
  compound_prefix = 3,
  datum_prefix = 4,
};

// SQLite gives 0 for a NULL column read as an integer, so an absent reference arrives as code 0;
// vertical_crs_wkt tests for exactly that.
epsg_crs_wkt::code_t column_code(sqlite3_stmt* row, int column)
{
  return sqlite3_column_int(row, column);
}

} // namespace

// The kind is compared as exact, case-sensitive text. An unknown code or a kind not listed here
// returns an empty string without adding to the errors, so callers have to test the result and not
// only the error text.
std::string epsg_crs_wkt::crs_wkt(code_t code, bool with_towgs84, int styled_names, std::string& errors)
{
  const kept_record row(store_, crs_record_sql, code);
  if (!row)
    return {};
  const std::string kind = epsg_store::column_text(row.get(), epsg::crs_column::kind);
  if (kind == "compound")
    return compound_crs_wkt(code, with_towgs84, styled_names, row.get(), errors);
  // The vertical builder takes no row and reads the record again by code, because a compound
  // system knows its vertical part only by code.
  if (kind == "vertical")
    return vertical_crs_wkt(code, errors);
  if (kind == "projected")
    return projected_crs_wkt(code, with_towgs84, styled_names, row.get(), errors);
  // A system asked for on its own passes area 0. As the base of a projected system, or directly
  // inside a compound one, it gets the outer system's area of use instead, which goes on to the
  // TOWGS84 search.
  if (kind == "geographic 2D")
    return geographic_2d_crs_wkt(code, 0, with_towgs84, styled_names, row.get(), errors);
  if (kind == "geographic 3D" || kind == "geocentric")
    return geographic_3d_crs_wkt(code, 0, with_towgs84, row.get(), errors);
  return {};
}

namespace
{

// The GEOGCS shared by the three geodetic kinds. `axes` writes the AXIS elements,
// `fixed_unit` (when not 0) replaces the axes' unit, `default_unit` stands in when the
// coordinate system names none.
struct geogcs_shape
{
  // When false, the stored name is written as it is, without prefix or case style.
  bool styled = false;
  bool axes = false;
  epsg_crs_wkt::code_t fixed_unit = 0;
  epsg_crs_wkt::code_t default_unit = 9102;
};

// Elements are appended in a fixed order: DATUM, PRIMEM, AXIS, UNIT and last the authority.
// Everything between the name and the authority depends on the datum row.
std::string geogcs_wkt(epsg_crs_wkt& self, epsg_store& store, const epsg_caches& caches, const epsg_naming& naming,
                       epsg_lookups& lookups, const epsg_elements& elements, epsg_crs_wkt::code_t code,
                       epsg_crs_wkt::code_t area, bool with_towgs84, const geogcs_shape& shape, sqlite3_stmt* row,
                       std::string& errors)
{
  std::string name = epsg_store::column_text(row, epsg::crs_column::name);
  if (shape.styled)
    name = epsg_names::sanitized_name(naming.prefixes()[geographic_prefix], name, naming.name_case());
  std::string text = "GEOGCS[" + epsg_authority::quote_string(name) + ",";
  const epsg_crs_wkt::code_t datum_code = column_code(row, epsg::crs_column::datum_code);
  const epsg_crs_wkt::code_t cs_code = column_code(row, epsg::crs_column::coord_sys_code);
  const kept_record datum_row(store, datum_record_sql, datum_code);
  if (datum_row)
  {
    const std::string datum = self.datum_wkt(datum_code, code, area, with_towgs84, datum_row.get(), errors);
    epsg_crs_wkt::code_t unit_code = 0;
    // Called even when no AXIS elements will be written, because it also delivers the unit code
    // that the choice of UNIT below depends on.
    const std::string axes = elements.axes_wkt(lookups.coordinate_system_name(cs_code), unit_code);
    if (!datum.empty())
      text += datum + ",";
    datum_meridian meridian;
    if (caches.find_prime_meridian(column_code(datum_row.get(), epsg::datum_column::prime_meridian_code), "", meridian))
    {
      // The prime meridian is written with the cached degree; the built-in degree steps in when
      // the unit map has no entry 9102.
      const auto degree = caches.units().find(9102);
      text += naming.writer().prime_meridian_text(
                  meridian, degree != caches.units().end() ? degree->second : unit_of_measure::degree()) +
              ",";
    }
    else
    {
      errors += "No prime m found. ";
    }
    // No comma is added here, unlike for the other elements, so the axes text has to bring its own
    // trailing one.
    if (shape.axes)
      text += axes;
    // For axes in grads (9105), a fixed unit of 0 gives 9105 and a fixed unit of 9102 gives 9102.
    // The default counts only when both the fixed unit and the axes' unit are 0.
    const epsg_crs_wkt::code_t unit = shape.fixed_unit ? shape.fixed_unit
                                      : unit_code != 0 ? unit_code
                                                       : shape.default_unit;
    const std::string unit_text = elements.uom_wkt(unit, errors);
    if (!unit_text.empty())
      text += unit_text + ",";
  }
  return text + epsg_authority::authority_wkt(code) + "]";
}

} // namespace

// Only the value 1 of styled_names styles the name. No AXIS elements are written, but the unit
// still comes from the axes, with degrees as the fallback.
std::string epsg_crs_wkt::geographic_2d_crs_wkt(code_t code, code_t area, bool with_towgs84, int styled_names,
                                                sqlite3_stmt* row, std::string& errors)
{
  geogcs_shape shape;
  shape.styled = styled_names == 1;
  return geogcs_wkt(*this, store_, caches_, naming_, lookups_, elements_, code, area, with_towgs84, shape, row, errors);
}

std::string epsg_crs_wkt::geographic_3d_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row,
                                                std::string& errors)
{
  // The unit is pinned, so the single unit code that axes_wkt reports cannot change the UNIT
  // element.
  geogcs_shape shape;
  shape.styled = true;
  shape.axes = true;
  shape.fixed_unit = 9102;
  return geogcs_wkt(*this, store_, caches_, naming_, lookups_, elements_, code, area, with_towgs84, shape, row, errors);
}

// Differs from the geographic 3D builder only in the unit: that of the axes is kept, and the metre
// (9001) stands in when they name none.
std::string epsg_crs_wkt::geocentric_crs_wkt(code_t code, code_t area, bool with_towgs84, sqlite3_stmt* row,
                                             std::string& errors)
{
  geogcs_shape shape;
  shape.styled = true;
  shape.axes = true;
  shape.default_unit = 9001;
  return geogcs_wkt(*this, store_, caches_, naming_, lookups_, elements_, code, area, with_towgs84, shape, row, errors);
}

// The row must be that of `datum`, while `crs` and `area` serve only to choose the TOWGS84 clause.
// A missing ellipsoid adds a sentence to the errors but does not stop the element.
std::string epsg_crs_wkt::datum_wkt(code_t datum, code_t crs, code_t area, bool with_towgs84, sqlite3_stmt* datum_row,
                                    std::string& errors)
{
  const std::string name =
      epsg_names::sanitized_name(naming_.prefixes()[datum_prefix],
                                 epsg_store::column_text(datum_row, epsg::datum_column::name), naming_.name_case());
  std::string text = "DATUM[" + epsg_authority::quote_string(name) + ",";
  if (with_towgs84)
  {
    // A system on a shifted prime meridian takes the clause of its Greenwich partner.
    const auto partner = caches_.rotation_targets().find(crs);
    const std::string clause =
        search_.towgs84_wkt(partner != caches_.rotation_targets().end() ? partner->second : crs, area, errors);
    if (!clause.empty())
      text += clause + ",";
  }
  datum_ellipsoid ellipsoid;
  if (caches_.find_ellipsoid(column_code(datum_row, epsg::datum_column::ellipsoid_code), "", ellipsoid))
    text += naming_.writer().ellipsoid_text(ellipsoid) + ",";
  else
    errors += "No spheroid found. ";
  return text + epsg_authority::authority_wkt(datum) + "]";
}

// The AXIS text is thrown away; only the unit code that axes_wkt sets on the way is wanted.
epsg_crs_wkt::code_t epsg_crs_wkt::axis_unit(sqlite3_stmt* crs_row)
{
  code_t unit = 0;
  elements_.axes_wkt(lookups_.coordinate_system_name(column_code(crs_row, epsg::crs_column::coord_sys_code)), unit);
  return unit;
}

// An unknown code also gives 0, the same answer as for axes without a unit.
epsg_crs_wkt::code_t epsg_crs_wkt::crs_axis_unit(code_t crs)
{
  const kept_record row(store_, crs_record_sql, crs);
  return row ? axis_unit(row.get()) : 0;
}

// The base system, the conversion's method and a projection name are needed in turn. When one of
// them fails, the text built so far is dropped and a sentence says which step it was.
std::string epsg_crs_wkt::projected_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                            std::string& errors)
{
  const code_t base = column_code(row, epsg::crs_column::source_geogcrs_code);
  const code_t area = column_code(row, epsg::crs_column::area_of_use_code);
  const std::string name = epsg_names::sanitized_name(
      naming_.prefixes()[projected_prefix], epsg_store::column_text(row, epsg::crs_column::name), naming_.name_case());
  // Kept until the end of the function, because the base's axis unit is read from it again for the
  // angles.
  const kept_record base_row(store_, crs_record_sql, base);
  std::string text = "PROJCS[" + epsg_authority::quote_string(name) + ",";
  if (!base_row)
  {
    errors += "Geographic system not found.";
    return {};
  }
  const std::string geogcs = geographic_2d_crs_wkt(base, area, with_towgs84, styled_names, base_row.get(), errors);
  if (geogcs.empty())
  {
    errors += "Error in Geographic system. ";
    return {};
  }
  text += geogcs + ",";
  const code_t conversion = column_code(row, epsg::crs_column::projection_conv_code);
  // Answered from the caches alone, so the conversions must have been loaded before.
  const auto method = caches_.conversion_methods().find(conversion);
  if (method == caches_.conversion_methods().end())
  {
    errors += "projection conversion has no matching method. ";
    return {};
  }
  if (caches_.method_names().count(method->second))
  {
    // Style 1 takes the WKT projection name, other values the projection method name. An empty
    // name means the method cannot be written in that form.
    const std::string projection = styled_names == 1 ? name_tables_.wkt_projection_name(method->second)
                                                     : name_tables_.projection_method_name(method->second);
    if (projection.empty())
    {
      errors += "projection not supported. ";
      return {};
    }
    text += "PROJECTION[" + epsg_authority::quote_string(projection) + "," +
            epsg_authority::authority_wkt(method->second) + "],";
    // The system's unit is its axes' unit: the conversion may store its lengths in another one
    // (feet for metre axes, or the reverse), which would put every point that far off. Angles
    // are read in the GEOGCS's unit: grads for a base in grads.
    const code_t base_unit = axis_unit(base_row.get());
    // The linear unit also becomes the map's "UNIT" entry, and the final true has it written. With
    // axes in metres and a base in grads (9105), lengths arrive in metres and angles in grads; a
    // base that names no unit gets degrees.
    text += elements_.parameters_wkt(
        conversions_.conversion_parameters(conversion, axis_unit(row), base_unit != 0 ? base_unit : 9102), errors,
        true);
  }
  return text + epsg_authority::authority_wkt(code) + "]";
}

// The horizontal part is required, the vertical one optional: when its text is empty, the compound
// text is still returned without it. A projected part uses its own area of use, a geographic one
// that of the compound system.
std::string epsg_crs_wkt::compound_crs_wkt(code_t code, bool with_towgs84, int styled_names, sqlite3_stmt* row,
                                           std::string& errors)
{
  const std::string name = epsg_names::sanitized_name(
      naming_.prefixes()[compound_prefix], epsg_store::column_text(row, epsg::crs_column::name), naming_.name_case());
  const code_t horizontal = column_code(row, epsg::crs_column::cmpd_horizcrs_code);
  const code_t vertical = column_code(row, epsg::crs_column::cmpd_vertcrs_code);
  const code_t area = column_code(row, epsg::crs_column::area_of_use_code);
  std::string text = "COMPD_CS[" + epsg_authority::quote_string(name) + ",";
  const kept_record horizontal_row(store_, crs_record_sql, horizontal);
  if (!horizontal_row)
  {
    errors += "Horizontal system not found.";
    return {};
  }
  const std::string kind = epsg_store::column_text(horizontal_row.get(), epsg::crs_column::kind);
  std::string horizontal_text;
  if (kind == "projected")
  {
    horizontal_text = projected_crs_wkt(horizontal, with_towgs84, styled_names, horizontal_row.get(), errors);
  }
  else if (kind == "geographic 2D")
  {
    horizontal_text = geographic_2d_crs_wkt(horizontal, area, with_towgs84, styled_names, horizontal_row.get(), errors);
  }
  else
  {
    errors += "No horizontal system added - may be an unsupported 3D CRS.";
    return {};
  }
  // The builder has already said why in the errors, so nothing is added here.
  if (horizontal_text.empty())
    return {};
  text += horizontal_text;
  const std::string vertical_text = vertical_crs_wkt(vertical, errors);
  if (!vertical_text.empty())
    text += "," + vertical_text;
  return text + "," + epsg_authority::authority_wkt(code) + "]";
}

std::string epsg_crs_wkt::vertical_crs_wkt(code_t code, std::string& errors)
{
  const kept_record row(store_, crs_record_sql, code);
  if (!row)
  {
    errors += "Vertical system not found.";
    return {};
  }
  const std::string name =
      epsg_names::sanitized_name(naming_.prefixes()[vertical_prefix],
                                 epsg_store::column_text(row.get(), epsg::crs_column::name), naming_.name_case());
  const code_t datum = column_code(row.get(), epsg::crs_column::datum_code);
  const code_t cs_code = column_code(row.get(), epsg::crs_column::coord_sys_code);
  // Without a datum or a coordinate system there is no VERT_CS to write; this returns empty
  // without a sentence.
  if (datum == 0 || cs_code == 0)
    return {};
  std::string text = "VERT_CS[" + epsg_authority::quote_string(name) + ",";
  const std::string datum_text = vertical_datum_wkt(datum, errors);
  if (!datum_text.empty())
    text += datum_text + ",";
  code_t unit_code = 0;
  text += elements_.axes_wkt(lookups_.coordinate_system_name(cs_code), unit_code);
  // Axes in feet (9002) give UNIT 9002; axes that name no unit leave unit_code at 0 and give
  // metres (9001).
  const std::string unit_text = elements_.uom_wkt(unit_code != 0 ? unit_code : 9001, errors);
  if (!unit_text.empty())
    text += unit_text + ",";
  return text + epsg_authority::authority_wkt(code) + "]";
}

std::string epsg_crs_wkt::vertical_datum_wkt(code_t datum, std::string& errors)
{
  (void)errors; // a missing datum row leaves the element out without a word
  const kept_record row(store_, datum_record_sql, datum);
  if (!row)
    return {};
  // Vertical datums take the vertical prefix, not the datum prefix that datum_wkt uses.
  const std::string name =
      epsg_names::sanitized_name(naming_.prefixes()[vertical_prefix],
                                 epsg_store::column_text(row.get(), epsg::datum_column::name), naming_.name_case());
  const std::string scope = epsg_store::column_text(row.get(), epsg::datum_column::datum_scope);
  // A search with rfind at position 0 is a starts-with test. A scope beginning with "Hydrography"
  // gives 2006, the WKT1 type for depths; any other scope, an empty one included, gives 2005, the
  // type for heights based on a geoid model.
  const char* type = scope.rfind("Hydrography", 0) == 0 ? "2006" : "2005";
  return "VERT_DATUM[" + epsg_authority::quote_string(name) + "," + type + "," + epsg_authority::authority_wkt(datum) +
         "]";
}

} // namespace Rux::geo2
