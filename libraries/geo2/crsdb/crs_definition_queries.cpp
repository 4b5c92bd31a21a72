// The queries of a definition and the edits of its tree.
#include "libraries/geo2/crsdb/code_predicates.h"
#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/model/coordinate_manager.h"

#include <array>
#include <stdexcept>

namespace Rux::geo2
{

namespace
{

// The standard conversion with the texts the callers report.
double text_to_double(const std::string& text)
{
  // Rethrows with fixed texts because the message of std::stod differs between standard libraries.
  // It reads a leading number and ignores what follows, so "12abc" gives 12, while an empty text
  // throws.
  try
  {
    return std::stod(text);
  }
  catch (const std::invalid_argument&)
  {
    throw std::invalid_argument("invalid stod argument");
  }
  catch (const std::out_of_range&)
  {
    throw std::out_of_range("stod argument out of range");
  }
}

bool same_node(const wkt::wkt_object* a, const wkt::wkt_object* b)
{
  // Two absent nodes count as equal, so two systems without a VERT_CS have the same vertical part;
  // one absent node is a difference.
  if (!a && !b)
    return true;
  if (!a || !b)
    return false;
  return a->equals(*b, false);
}

} // namespace

bool crs_definition::is_polar() const
{
  const wkt::wkt_object* projection = find("PROJECTION");
  if (!projection)
    return false;
  // The match is case-sensitive and covers any position in the name: "Polar_Stereographic"
  // matches, "POLAR" does not.
  const std::string n = projection->name();
  return n.find("polar") != std::string::npos || n.find("Polar") != std::string::npos;
}

bool crs_definition::is_southern() const
{
  const wkt::wkt_object* projcs = find("PROJCS");
  if (!projcs)
    return false;
  // The second parameter is consulted only when the first is absent. A latitude_of_origin of -90
  // gives true, and one of 0 gives false whatever standard_parallel_1 says.
  const wkt::wkt_object* parameter = projcs->child_with_value("PARAMETER", "latitude_of_origin");
  if (!parameter)
    parameter = projcs->child_with_value("PARAMETER", "standard_parallel_1");
  return parameter && parameter->value_as_double(1) < 0.0;
}

double crs_definition::prime_meridian_degrees() const
{
  // Computed from the tree on each call, so it follows later edits, unlike the prime_meridian
  // field set at initialisation.
  return meridian_degrees();
}

// Also true for the empty local definition, whose codes are marked complete with the code 1.
bool crs_definition::is_identified() const
{
  return codes && codes->complete;
}

bool crs_definition::is_wgs84_compatible() const
{
  return is_identified() && is_wgs84_compatible_code(best_code(*codes));
}

bool crs_definition::same_wkt(const crs_definition* other) const
{
  if (!other || !wkt || !other->wkt)
    return false;
  return wkt->equals(*other->wkt, false);
}

bool crs_definition::same_horizontal(const crs_definition* other) const
{
  if (!other || !wkt || !other->wkt)
    return false;
  // Each side picks its node by its own projected flag, so a projected system is compared by its
  // PROJCS with the other's GEOGCS if that one is geographic. Two local definitions have neither
  // node and count as the same.
  return same_node(find(projected ? "PROJCS" : "GEOGCS"), other->find(other->projected ? "PROJCS" : "GEOGCS"));
}

bool crs_definition::same_vertical(const crs_definition* other) const
{
  if (!other || !wkt || !other->wkt)
    return false;
  return same_node(find("VERT_CS"), other->find("VERT_CS"));
}

const wkt::wkt_object* crs_definition::crs_object() const
{
  return wkt ? wkt->child_at(0) : nullptr;
}

const wkt::wkt_object* crs_definition::find(const std::string& keyword) const
{
  // The cast selects the const overload, as a unique_ptr hands out a non-const object even in a
  // const method. The result points into the tree and must not be kept across an edit.
  return wkt ? static_cast<const wkt::wkt_object&>(*wkt).find(keyword) : nullptr;
}

const wkt::wkt_object* crs_definition::engineering_object() const
{
  return wkt ? static_cast<const wkt::wkt_object&>(*wkt).child_with_value("PARAM_MT", "engineering") : nullptr;
}

const wkt::wkt_object* crs_definition::own_transformation(bool& unambiguous) const
{
  unambiguous = true;
  if (!wkt)
    return nullptr;
  // A system already compatible with WGS 84 reports no transformation, even if its tree carries
  // one, and unambiguous stays true.
  if (codes && codes->complete && is_wgs84_compatible_code(best_code(*codes)))
    return nullptr;
  const wkt::wkt_object* towgs84 = nullptr;
  const wkt::wkt_object* transform = nullptr;
  for (std::size_t i = 0; i < wkt->children.size(); ++i)
  {
    const wkt::wkt_object& node = wkt->children[i];
    if (i == 0)
      towgs84 = node.find("TOWGS84");
    else if (node.keyword == "TRANSFORM")
    {
      // With a TOWGS84 and the TRANSFORMs A and B in that order, the result is B and unambiguous
      // is false; the TOWGS84 counts only when there is no TRANSFORM.
      if (transform)
        unambiguous = false;
      transform = &node;
    }
  }
  return transform ? transform : towgs84;
}

std::string crs_definition::name() const
{
  const wkt::wkt_object* first = crs_object();
  return first ? first->name() : std::string();
}

std::string crs_definition::wkt_text() const
{
  return wkt ? wkt->to_string(false) : std::string();
}

std::string crs_definition::geographic_text() const
{
  const wkt::wkt_object* geogcs = find("GEOGCS");
  std::string text = geogcs ? geogcs->to_string(false) : std::string();
  const std::string transformations = transformations_text();
  if (!transformations.empty())
    text += "," + transformations;
  return text;
}

std::string crs_definition::transformations_text() const
{
  std::string text;
  if (!wkt)
    return text;
  for (const wkt::wkt_object& node : wkt->children)
  {
    if (node.keyword != "TRANSFORM")
      continue;
    if (!text.empty())
      text += ",";
    text += node.to_string(false);
  }
  return text;
}

int32_t crs_definition::zepsg_code() const
{
  const wkt::wkt_object* first = crs_object();
  if (!first)
    return 0;
  const wkt::wkt_object* zepsg = first->child_with_value("AUTHORITY", "ZEPSG");
  // An EPSG authority beside the ZEPSG one wins, so the system is then treated as an ordinary EPSG
  // system.
  if (!zepsg || first->child_with_value("AUTHORITY", "EPSG"))
    return 0;
  return zepsg->value_as_int(1);
}

int crs_definition::manager_entry_count() const
{
  return manager ? static_cast<int>(manager->model_files().records().size()) : 0;
}

void crs_definition::set_metadata(const wkt::wkt_object* node)
{
  // A node without keyword, values and children means no metadata, so metadata is either null or
  // holds content. The node is copied and stays the caller's.
  if (node && (!node->keyword.empty() || !node->values.empty() || !node->children.empty()))
    metadata = std::make_unique<wkt::wkt_object>(*node);
  else
    metadata.reset();
}

bool crs_definition::rename(const std::string& new_name)
{
  if (!wkt || new_name.empty())
    return false;
  // The old name is read before the tree is touched and serves as the key of the map. The codes,
  // flags and manager are left as they are.
  const epsg_dataset::rename_map renames{{name(), new_name}};
  epsg_dataset::rename_nodes(wkt.get(), renames);
  return true;
}

bool crs_definition::mark_zepsg()
{
  wkt::wkt_object* first = first_object();
  wkt::wkt_object* authority = first ? first->child("AUTHORITY") : nullptr;
  // Only the authority's name changes and its number stays: an AUTHORITY of "EPSG" with 26710
  // becomes "ZEPSG" with 26710, which zepsg_code then reports if no other EPSG authority remains.
  if (!authority || authority->value_kind(0) != static_cast<int32_t>(wkt::wkt_value_kind::text))
    return false;
  return authority->set_value(0, "ZEPSG");
}

bool crs_definition::set_combined_code(int32_t c)
{
  // The step through uint32_t prevents sign extension: -1 is stored as 4294967295. Combined codes
  // at or above 2147483648 arrive as negative numbers in 32 bits and need this to match again.
  combined_code = static_cast<int64_t>(static_cast<uint32_t>(c));
  return true;
}

bool crs_definition::set_transformations(const std::string& text)
{
  if (!wkt)
    return false;
  // Keeps only the CRS object, so every sibling after it goes, whatever its keyword. Pointers
  // obtained earlier from find or own_transformation are invalid from here on.
  if (wkt->children.size() > 1)
    wkt->children.erase(wkt->children.begin() + 1, wkt->children.end());
  if (const wkt::wkt_object* towgs84 = static_cast<const wkt::wkt_object&>(*wkt).find("TOWGS84"))
    wkt->remove(towgs84);
  if (text.empty())
  {
    has_transformations = false;
    return true;
  }
  const wkt::wkt_object scratch(text);
  for (const wkt::wkt_object& node : scratch.children)
    wkt->add_child(node);
  has_transformations = true;
  // On failure the former manager stays in use although the tree already holds the new
  // transformations; the result tells the caller.
  return build_manager(false);
}

bool crs_definition::towgs84_to_transform()
{
  wkt::wkt_object* first = first_object();
  if (!first)
    return false;
  const wkt::wkt_object* towgs84 = static_cast<const wkt::wkt_object*>(first)->find("TOWGS84");
  if (!towgs84)
    return true;

  // The names follow the order of the seven TOWGS84 values: three shifts, three rotations and the
  // scale, so index 6 is "ppm".
  static constexpr std::array<const char*, 7> names = {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"};
  wkt::wkt_object param_mt;
  param_mt.keyword = "PARAM_MT";
  param_mt.add_value("position_vector");
  bool all_zero = true;
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    const std::string text = towgs84->value(i);
    // Converted before anything changes, so that a bad value leaves the tree as it was.
    if (text_to_double(text) != 0.0)
      all_zero = false;
    wkt::wkt_object parameter;
    parameter.keyword = "PARAMETER";
    parameter.add_value(names[i]);
    // The original text is stored, not the converted number, so no digits are lost to
    // reformatting.
    parameter.add_bare_value(text);
    param_mt.children.push_back(std::move(parameter));
  }

  // Seven zeros shift nothing, so the TOWGS84 is dropped without adding a TRANSFORM.
  if (all_zero)
  {
    first->remove(towgs84);
    return true;
  }
  wkt::wkt_object* geogcs = wkt->find("GEOGCS");
  if (!geogcs)
    return true;
  // Removed before the GEOGCS is copied into the TRANSFORM; otherwise both the copy and the system
  // would still carry the shift.
  if (const wkt::wkt_object* inner = static_cast<const wkt::wkt_object*>(geogcs)->find("TOWGS84"))
    geogcs->remove(inner);

  wkt::wkt_object transform;
  transform.keyword = "TRANSFORM";
  transform.add_value(geogcs->name() + "_to_WGS84");
  transform.add_child(*geogcs);
  if (dataset)
  {
    std::string notes;
    transform.add_child(wkt::wkt_object(dataset->crs_wkt(4326, false, 0, notes)));
  }
  transform.children.push_back(std::move(param_mt));
  // Only the tree changes here. The manager keeps what it was built from until build_manager runs.
  wkt->children.push_back(std::move(transform));
  return true;
}

} // namespace Rux::geo2
