/*
 * Prepares one side of a conversion: a copy of a definition that also knows its own datum, its
 * coordinate kind and the WGS 84 hub datum through which it is reached. The constructor reads
 * these from the copied manager, so they stay at their defaults when there is none. set_epoch and
 * add_default_transformations then edit this side's tree and rebuild its manager, leaving the
 * source definition untouched. The functions at the end choose default transformation steps and
 * geoid models from fixed tables, partly by how much of the area a region covers.
 */
#include "libraries/geo2/crsdb/crs_endpoint.h"

#include "libraries/geo2/crsdb/code_predicates.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <array>
#include <utility>

namespace Rux::geo2
{

namespace
{

// Above this share of an area the fixed tables take a region for covered.
constexpr double covered_share = 0.75;

std::string transformation_text(epsg_dataset* dataset, int64_t code)
{
  std::string notes;
  return dataset->transformation_wkt(code, epsg_dataset::transform_form, notes);
}

} // namespace

crs_endpoint::crs_endpoint(epsg_dataset* d, const crs_definition* definition, bool source)
    : crs_definition(d), source_definition(definition), is_source(source)
{
  if (!definition)
  {
    valid = false;
    return;
  }
  // Qualified because the endpoint's own assign hides the base one and takes an endpoint.
  crs_definition::assign(*definition);
  if (!manager)
    return;
  datum_name = manager->survey_datum_name();
  kind = manager->native_kind(true);
  // Only the low four bits decide, but the whole value is replaced: 0x12 becomes
  // hub_coordinate_kind, 0x13 stays.
  if ((kind & 0xF) == 2)
    kind = hub_coordinate_kind;
  // The exact name is preferred, and any datum the manager takes for WGS 84 is second choice. With
  // neither there is no hub to convert through, so the endpoint is invalid.
  const int named = manager->find_geodetic_datum_index("WGS_84");
  const int wgs84 = named >= 0 ? named : manager->find_wgs84_datum_index(true);
  if (wgs84 >= 0)
    hub_name = manager->get_datum(wgs84)->name;
  else
    valid = false;
  hub_kind = hub_coordinate_kind;
  // Both the datum and the kind must match; the right datum with another coordinate kind still
  // needs a conversion step.
  at_hub = datum_name == hub_name && kind == hub_coordinate_kind;
}

crs_endpoint::crs_endpoint(epsg_dataset* d, const crs_endpoint& other) : crs_definition(d)
{
  assign(other);
}

crs_endpoint::~crs_endpoint()
{
  reset();
}

void crs_endpoint::assign(const crs_endpoint& other)
{
  if (&other == this)
    return;
  reset();
  source_definition = other.source_definition;
  // The base part is copied anew from the definition the other endpoint was made from. That
  // definition is not owned, so it must still be alive here.
  if (other.source_definition)
    crs_definition::assign(*other.source_definition);
  datum_name = other.datum_name;
  hub_name = other.hub_name;
  kind = other.kind;
  hub_kind = other.hub_kind;
  at_hub = other.at_hub;
  is_source = other.is_source;
}

void crs_endpoint::reset()
{
  crs_definition::reset();
  source_definition = nullptr;
  datum_name.clear();
  hub_name.clear();
  kind = 0;
  hub_kind = 0;
  at_hub = true;
  is_source = false;
}

bool crs_endpoint::is_plain_geographic() const
{
  return valid && !projected && !compound && !vertical_unit_known && !has_transformations;
}

bool crs_endpoint::set_epoch(double epoch)
{
  if (at_hub || !wkt)
    return false;
  // The coordinate frame form is looked for first, the position vector form only if it is absent.
  // Without either the system does not depend on time and the result is false.
  wkt::wkt_object* helmert = wkt->find_named("PARAM_MT", "time_dependent_coordinate_frame");
  if (!helmert)
    helmert = wkt->find_named("PARAM_MT", "time_dependent_position_vector");
  if (!helmert)
    return false;
  if (wkt::wkt_object* t = helmert->find_named("PARAMETER", "t"))
  {
    // Only a bare value is overwritten; a "t" stored as another kind is left alone. When there is
    // no "t" at all, one is added with the epoch.
    if (t->value_kind(1) == static_cast<int32_t>(wkt::wkt_value_kind::bare))
      t->set_number(1, epoch);
  }
  else
  {
    wkt::wkt_object parameter;
    parameter.keyword = "PARAMETER";
    parameter.add_value("t");
    parameter.add_number(epoch);
    helmert->children.push_back(std::move(parameter));
  }
  return build_manager(false);
}

bool crs_endpoint::add_default_transformations(const geoid_model_list* geoid_models)
{
  if (!codes || !manager || !dataset)
    return false;
  // A TRANSFORM already in the tree takes precedence: nothing is added, and the result only tells
  // whether the present manager is valid.
  if (static_cast<const wkt::wkt_object&>(*wkt).find("TRANSFORM"))
    return manager->is_valid();

  std::string text;
  // A geographic system searches with the user's area, a projected one with the area of its own
  // code.
  const int64_t area = projected ? codes->area_code : epsg_dataset::user_area_code;
  const int64_t g = codes->geographic_code;
  const int64_t b = best_code(*codes);
  const int64_t v = codes->vertical_code;
  std::string version;
  bool to_wgs84 = false;
  if (b != 0)
  {
    // The attempts run from most to least specific: the fixed two-step table, a direct
    // transformation to 4326, then a route through 4258, then one through 4269. The first that
    // succeeds supplies the text.
    int64_t second = 0;
    const int64_t first = default_two_step(dataset, g, 4326, area, second);
    if (first != 0)
    {
      text = transformation_text(dataset, first);
      if (second != 0)
        text += "," + transformation_text(dataset, second);
      to_wgs84 = true;
    }
    else if (const int64_t t = dataset->find_transformation(g, 4326, area, 1, version))
    {
      text = transformation_text(dataset, t);
      to_wgs84 = true;
    }
    else if (const int64_t e = dataset->find_transformation(g, 4258, area, 0, version))
    {
      text = transformation_text(dataset, e) + "," + transformation_text(dataset, 1149);
      to_wgs84 = true;
    }
    else if (const int64_t n = dataset->find_transformation(g, 4269, area, 0, version))
    {
      text = transformation_text(dataset, n) + ",";
      if (const int64_t m = dataset->find_transformation(4269, 4326, area, 0, version))
        text += transformation_text(dataset, m);
      else
      {
        std::string notes;
        text += dataset->null_transformation_wkt(epsg_dataset::transform_form, 4269, 4326, notes);
      }
    }
  }
  if (v != 0)
  {
    std::string notes;
    // A vertical part still needs a horizontal link to WGS 84, so a null transformation stands in
    // when none was found. Geographic code 4326 is already there and gets none.
    if (text.empty() && g != 4326)
      text = dataset->null_transformation_wkt(epsg_dataset::transform_form, g, 4326, notes);
    const int32_t model = geoid_model_id(dataset, v, area);
    if (model != 0 && geoid_models)
    {
      if (const auto entry = geoid_models->from_id(wkt::to_model_id(model)))
      {
        const geoid_model geoid(entry->to_grid_model_parameters(), "WGS_84", 0, 11);
        if (geoid.is_valid())
        {
          const wkt::wkt_writer writer;
          text += ",TRANSFORM[\"2D_to_3D_transformation\"," + writer.geoid_model_text(geoid) + "," +
                  dataset->crs_wkt(4326, false, 0, notes) + "," + dataset->crs_wkt(v, false, 0, notes) + "]";
        }
      }
    }
  }
  // Nothing was found, so the tree and manager are left as they were.
  if (text.empty())
    return false;
  const wkt::wkt_object scratch(text);
  for (const wkt::wkt_object& node : scratch.children)
    wkt->add_child(node);
  const bool built = build_manager(false);
  // The hub is the datum the added transformation leads to, under the name this manager gives
  // it ("WGS_84" where the texts name it so, else its WGS 84 datum's name).
  if (built && to_wgs84)
  {
    const std::string hub = hub_datum_name(manager);
    hub_name = hub.empty() ? "WGS_84" : hub;
  }
  return built;
}

int64_t default_two_step(epsg_dataset* dataset, int64_t g, int64_t target, int64_t area, int64_t& second)
{
  second = 0;
  // Codes beyond 32 bits are refused before the cast below, which would otherwise turn 4294971563
  // into 4267 and select that case.
  if ((g >> 32) != 0 || !is_wgs84_compatible_code(target))
    return 0;
  int64_t first = 0;
  switch (static_cast<int32_t>(g))
  {
  case 4267:
    first = 1241;
    // Area 1349 keeps the general step 1241 without measuring any coverage.
    if (area != 1349 && dataset)
    {
      static constexpr std::array<std::pair<int64_t, int64_t>, 6> regions = {
          {{2374, 1241}, {2373, 1243}, {1332, 1455}, {1333, 1456}, {1331, 1457}, {1061, 1313}}};
      for (const auto& [region, code] : regions)
      {
        // The first region in table order wins, not the best covered one: shares of 0.8 for 2373
        // and 0.9 for 1332 give 1243. A share of exactly 0.75 is not enough.
        if (dataset->area_coverage(area, region) > covered_share)
        {
          first = code;
          break;
        }
      }
    }
    second = 1188;
    break;
  case 4139:
    first = 1461;
    second = 1188;
    break;
  case 4135:
    first = 1454;
    second = 1188;
    break;
  case 4152: {
    std::string version;
    first = dataset ? dataset->find_transformation_with_coverage(4269, 4152, area, 1, version, covered_share) : 0;
    // The second step is set only with a first one, so a failed search returns 0 for both and the
    // caller goes on to its other searches.
    second = first != 0 ? 1188 : 0;
    break;
  }
  case 4202:
    first = 1803;
    second = 1150;
    break;
  case 4203:
    first = 1804;
    second = 1150;
    break;
  case 4277:
    first = 7709;
    second = 1149;
    break;
  default: break;
  }
  return first;
}

std::string hub_datum_name(coordinate_manager* manager)
{
  if (!manager)
    return {};
  // The names are tried in this order before any other WGS 84 datum. An empty result means the
  // manager is null or has none.
  for (const char* name : {"WGS_84", "ZG_WGS_84"})
  {
    const int index = manager->find_geodetic_datum_index(name);
    if (index >= 0)
      return manager->get_datum(index)->name;
  }
  const int index = manager->find_wgs84_datum_index(true);
  return index >= 0 ? manager->get_datum(index)->name : std::string();
}

// Maps a vertical system code to the number of its geoid model, where 0 means no model; unlisted
// codes give 0.
int32_t geoid_model_id(epsg_dataset* dataset, int64_t v, int64_t area)
{
  if ((v >> 32) != 0)
    return 0;
  switch (static_cast<int32_t>(v))
  {
  case 3855: return 15;
  case 5773: return 4;
  case 5798: return 14;
  case 5709: return 2;
  case 5783: return 9;
  // The one entry that depends on the area: a share of 0.8 in region 2792 gives 30, and a share of
  // 0.75 or a null dataset gives 0.
  case 5701: return dataset && dataset->area_coverage(area, 2792) > covered_share ? 30 : 0;
  case 5613: return 28;
  case 5718: return 27;
  case 5799: return 26;
  case 5711: return 12;
  case 5713: return 84;
  case 6647: return 87;
  case 5730: return 5;
  case 5621: return 18;
  case 5720: return 61;
  case 5721: return 62;
  case 5703:
  case 6358:
  case 6357:
  case 6360: return 92;
  default: return 0;
  }
}

int32_t geoid_model_for_vertical_crs(epsg_dataset* dataset, int64_t v, int64_t geographic, int64_t area)
{
  if (!is_wgs84_compatible_code(geographic))
    return 0;
  return geoid_model_id(dataset, v, area);
}

} // namespace Rux::geo2
