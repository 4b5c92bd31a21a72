/*
 * Gives the parts of a coordinate reference system their canonical names, either in a parsed WKT
 * tree or through a coordinate_manager. The tree functions parse, rename and re-emit text without
 * a dataset, while canonicalise_wkt and model_with_canonical_names read the text into a manager
 * and pass it to canonicalise_names. That function works from the parts to the whole, with the CRS
 * last, because later names can be joined from earlier ones. A null dataset is accepted and leaves
 * only the display rules, with no EPSG lookups.
 */
#include "libraries/geo2/crsdb/canonical_names.h"

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

namespace Rux::geo2
{

namespace
{

// Code 0 counts as an identity as long as the authority has a name; a negative code or an empty
// name means there is none.
bool valid_authority(const authority& a)
{
  return a.code >= 0 && !a.name.empty();
}

bool is_epsg(const authority& a)
{
  return a.name == "EPSG" && a.code >= 0;
}

// Depth-first: every named object except parameters takes its display name.
void display_names(wkt::wkt_object& node)
{
  // Only this node's own name is skipped for the two parameter keywords; its children are still
  // visited below.
  if (!node.keyword.empty() && node.keyword != "PARAMETER" && node.keyword != "PARAM_MT" && !node.values.empty() &&
      !node.values[0].text.empty())
    node.values[0].text = display_name(node.values[0].text);
  for (wkt::wkt_object& child : node.children)
    display_names(child);
}

void remove_all_occurrences(std::string& text, const std::string& part)
{
  // An empty part would be found at every position and erase nothing, so the loop below would
  // never end.
  if (part.empty())
    return;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

// The datum of one geographic CRS under its canonical names.
geodetic_datum canonical_datum(const geodetic_datum& datum, epsg_dataset* dataset)
{
  authority a = datum.authority;
  // The identified code stays in the local variable a and only steers the lookups below. If the
  // writer gives no text or no geographic code is found, a stays invalid and the datum falls
  // through to the display names at the end.
  if (!valid_authority(a) && dataset)
  {
    // Without an identity of its own the datum is identified by its geographic CRS.
    wkt::wkt_writer writer;
    const std::string text = writer.geographic_crs_text(datum, nullptr);
    epsg_crs_codes codes;
    if (!text.empty() && dataset->identify_crs(text, codes) && codes.geographic_code > 0)
      a = authority("EPSG", static_cast<int32_t>(codes.geographic_code));
  }
  geodetic_datum copy(datum);
  if (is_epsg(a) && dataset)
  {
    // The datum's code is looked up as a geographic CRS code, not as a datum code; the datum
    // proper is reached from it through crs_datum_code.
    const std::string name = dataset->crs_name(a.code);
    // A code the dataset has no name for returns the datum exactly as it came, without even the
    // display rules.
    if (name.empty())
      return datum;
    copy.set_name(name);
    if (const auto datum_code = dataset->crs_datum_code(a.code))
    {
      copy.datum_item.set_name(dataset->select_text("datum_code", datum_code, "datum_name", "epsg_datum", ""));
      copy.datum_item.set_authority("EPSG", static_cast<int32_t>(datum_code));
      // The ellipsoid is replaced as a whole, and only when the dataset finds it; otherwise the
      // copy keeps the one that was read.
      const auto ellipsoid_code = dataset->select_code("datum_code", datum_code, "ellipsoid_code", "epsg_datum", "");
      datum_ellipsoid ellipsoid;
      if (ellipsoid_code != 0 && dataset->find_ellipsoid(ellipsoid_code, "", ellipsoid))
        copy.ellipsoid = ellipsoid;
    }
    return copy;
  }
  copy.set_name(display_name(datum.name));
  copy.datum_item.set_name(display_name(datum.datum_item.name));
  return copy;
}

void canonical_projection_method(coordinate_manager& manager, epsg_dataset* dataset)
{
  map_projection* p = manager.get_map_projection();
  if (!p)
    return;
  const authority method = p->method_authority();
  const authority item = manager.item_authority(item_kind::projection, false);
  // A projection that has an identity while its method has none takes the method from the dataset.
  // When that lookup fails, control ends at the display name below, since the method still has no
  // valid authority.
  if (valid_authority(item) && !valid_authority(method) && dataset &&
      set_projection_method_by_code(manager, dataset, item.code))
    return;
  if (valid_authority(method) && dataset)
  {
    const std::string name = dataset->projection_method_name(method.code);
    if (name != p->method_name())
    {
      set_projection_method(manager, name, nullptr);
      return;
    }
    return;
  }
  const std::string shown = display_name(p->method_name());
  // The projection is handed back to the manager only when the name really changes, which spares a
  // needless rebuild.
  if (shown != p->method_name())
    set_projection_method(manager, shown, nullptr);
}

} // namespace

std::string display_name(std::string_view name)
{
  std::string out(name);
  if (out.empty())
    return out;
  // At most one prefix goes, so "ZP_WGS_84_UTM_zone_31N" becomes "WGS 84 UTM zone 31N", but
  // "ZG_ZP_A" becomes "ZP A".
  for (std::string_view prefix : display_prefixes)
  {
    if (out.starts_with(prefix))
    {
      out.erase(0, prefix.size());
      break;
    }
  }
  for (char& c : out)
  {
    if (c == '_')
      c = ' ';
  }
  return out;
}

std::string replace_name_prefix(std::string_view prefix, std::string_view name)
{
  const std::size_t underscore = name.find('_');
  // The lead includes its underscore, as the known prefixes do, so a name without an underscore
  // never matches. With prefix "GCS_", "ZG_WGS_84" has the lead "ZG_" and gives "GCS_WGS_84";
  // "WGS_84" has the unknown lead "WGS_", is kept whole and gives the same result.
  const std::string_view lead = underscore == std::string_view::npos ? name : name.substr(0, underscore + 1);
  std::string_view rest = name;
  for (std::string_view known : naming_prefixes)
  {
    if (lead == known)
    {
      rest.remove_prefix(lead.size());
      break;
    }
  }
  return std::string(prefix) + std::string(rest);
}

std::string canonical_wkt_names(std::string_view text)
{
  wkt::wkt_object tree;
  if (!tree.parse(text))
    return {};
  display_names(tree);
  return tree.to_string(false);
}

std::string to_esri_names(std::string_view text)
{
  wkt::wkt_object tree;
  if (!tree.parse(text))
    return {};
  wkt::wkt_object* geographic = tree.find("GEOGCS");
  if (!geographic)
    return {};
  // An empty name is left empty rather than turned into a bare prefix.
  if (!geographic->name().empty())
    geographic->set_value(0, replace_name_prefix("GCS_", geographic->name()));
  if (wkt::wkt_object* datum = tree.find("DATUM"); datum && !datum->name().empty())
    datum->set_value(0, replace_name_prefix("D_", datum->name()));
  return tree.to_string(false);
}

bool set_projection_method(coordinate_manager& manager, const std::string& name, const authority* method_authority)
{
  map_projection* p = manager.get_map_projection();
  if (!p)
    return false;
  // With a null method_authority only the name is set here.
  if (method_authority)
    p->method.set_authority(*method_authority);
  p->method.set_name(name);
  // Hands the changed projection back so that the manager rebuilds what depends on it.
  manager.set_map_projection(p, false);
  return true;
}

bool set_projection_method_by_code(coordinate_manager& manager, epsg_dataset* dataset, int32_t code)
{
  if (!dataset)
    return false;
  // The CRS code leads to its conversion, and the conversion to its method, whose name is then
  // used. A conversion code of 0 means none was found, and the manager is left untouched.
  const auto conversion = dataset->projection_conversion_code(code);
  if (conversion == 0)
    return false;
  const auto method =
      dataset->select_code("coord_op_code", conversion, "coord_op_method_code", "epsg_coordoperation", "");
  const authority a("EPSG", static_cast<int32_t>(conversion));
  return set_projection_method(manager, dataset->projection_method_name(method), &a);
}

void canonicalise_names(coordinate_manager& manager, epsg_dataset* dataset, const authority& crs_authority)
{
  if (valid_authority(crs_authority) && !valid_authority(manager.item_authority(item_kind::crs, false)))
    manager.set_item_authority(item_kind::crs, crs_authority);
  // Taken before the datums are renamed below, because it is later cut out of a projection name
  // that may still carry the datum's old name.
  const std::string datum_display = display_name(manager.item_name(item_kind::survey_datum, true));

  for (int i = 0; i < manager.datum_count(); ++i)
  {
    if (const geodetic_datum* datum = manager.get_datum(i))
      manager.replace_datum(i, canonical_datum(*datum, dataset));
  }

  const bool projected = manager.get_map_projection() != nullptr;
  if (projected)
  {
    // Must come before the projection is named, since the fallback name below contains the method
    // name. The projection pointer is fetched afresh afterwards rather than held across this call.
    canonical_projection_method(manager, dataset);
    const authority item = manager.item_authority(item_kind::projection, false);
    std::string name = is_epsg(item) && dataset ? dataset->crs_name(item.code) : std::string();
    if (name.empty())
    {
      const map_projection* p = manager.get_map_projection();
      const std::string method = p ? p->method_name() : std::string();
      // The datums are already renamed here, so datum "WGS 84" with method "Transverse Mercator"
      // gives "WGS 84 / Transverse Mercator".
      if (!method.empty())
        name = manager.item_name(item_kind::survey_datum, true) + " / " + method;
      else
      {
        name = display_name(manager.item_name(item_kind::projection, true));
        remove_all_occurrences(name, datum_display);
      }
    }
    manager.set_item_name(item_kind::projection, name);
  }

  for (int i = 0; i < manager.transformation_count(); ++i)
  {
    transformation_definition* d = manager.transformation_at(i);
    if (d)
      d->set_datum_names(d->source_datum.name, d->target_datum.name);
  }

  const bool has_vertical = manager.survey_vertical_datum() != nullptr;
  const bool has_grid = manager.local_grid() != nullptr;
  if (has_vertical)
    manager.set_item_name(item_kind::vertical_datum, display_name(manager.item_name(item_kind::vertical_datum, true)));
  if (has_grid)
    manager.set_item_name(item_kind::engineering_datum,
                          display_name(manager.item_name(item_kind::engineering_datum, true)));

  // Read again here so that an authority supplied through crs_authority at the start also counts.
  const authority crs = manager.item_authority(item_kind::crs, false);
  std::string name = is_epsg(crs) && dataset ? dataset->crs_name(crs.code) : std::string();
  if (name.empty())
  {
    // The joined name relies on the renames above: a projection named "A / B" with a vertical
    // datum "C" gives "A / B + C". Without a projection the survey datum's name leads.
    name = manager.item_name(projected ? item_kind::projection : item_kind::survey_datum, true);
    if (has_vertical)
      name += " + " + manager.item_name(item_kind::vertical_datum, true);
    if (has_grid)
      name += " + " + manager.item_name(item_kind::engineering_datum, true);
  }
  manager.set_item_name(item_kind::crs, name);
}

std::unique_ptr<coordinate_manager> model_with_canonical_names(std::string_view text, epsg_dataset* dataset,
                                                               const authority& crs_authority)
{
  auto manager = std::make_unique<coordinate_manager>();
  wkt::wkt_reader reader;
  // The reader's result is not passed on: the caller always gets a non-null manager and cannot
  // tell from it that reading failed.
  reader.read(text, *manager, true);
  canonicalise_names(*manager, dataset, crs_authority);
  return manager;
}

bool canonicalise_wkt(std::string& text, epsg_dataset* dataset)
{
  coordinate_manager manager;
  wkt::wkt_reader reader;
  if (!reader.read(text, manager, true))
    return false;
  canonicalise_names(manager, dataset, authority());
  // The METADATA the reader found (names, area of use) is written back with the system.
  wkt::wkt_writer writer;
  writer.context = reader.context();
  const std::string written = writer.crs_text(manager, false);
  if (written.empty())
    return false;
  // Assigned only after both steps have succeeded, so neither failure return can leave a
  // half-changed text.
  text = written;
  return true;
}

} // namespace Rux::geo2
