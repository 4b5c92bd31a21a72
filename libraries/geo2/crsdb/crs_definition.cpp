/*
 * Turns CRS text into an identified definition with a coordinate manager. An EPSG code is first
 * turned into WKT by the dataset, so both entries meet in init_from_wkt, which resets, parses,
 * normalises, identifies, derives the units and then calls build_manager. That order matters:
 * identification fills codes and projected, and the unit lookups read both. The manager pointer
 * refers into the object that transforms owns, so the two are set and cleared together. Without a
 * dataset nothing is identified, and units come from the tree alone.
 */
#include "libraries/geo2/crsdb/crs_definition.h"

#include "libraries/geo2/epsg/wkt_lists.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/wkt/wkt_reader.h"

#include <array>
#include <cmath>

namespace Rux::geo2
{

namespace
{

constexpr double meridian_degrees_per_radian = 57.29577951308232;
// Below this a unit factor is taken for unset.
constexpr double unit_factor_epsilon = 1.5696105811844188e-11;

// The keywords that count as an end of a TRANSFORM; its other children, such as PARAM_MT, are
// passed over when the ends are compared.
bool is_crs_child(const wkt::wkt_object& node)
{
  return node.keyword == "GEOGCS" || node.keyword == "VERT_CS" || node.keyword == "PROJCS" ||
         node.keyword == "COMPD_CS";
}

} // namespace

int64_t best_code(const crs_codes& codes)
{
  if (!codes.complete)
    return 0;
  if (codes.compound_code != 0)
    return codes.compound_code;
  if (codes.projected_code != 0)
    return codes.projected_code;
  return codes.geographic_code;
}

// Tests horizontal_found rather than complete, so it can still give a code where best_code gives 0
// because another part was not identified.
int64_t horizontal_code(const crs_codes& codes)
{
  if (!codes.horizontal_found)
    return 0;
  return codes.projected_code != 0 ? codes.projected_code : codes.geographic_code;
}

crs_definition::crs_definition(epsg_dataset* d) : dataset(d)
{}

crs_definition::crs_definition(epsg_dataset* d, const std::string& text) : dataset(d)
{
  init_from_wkt(text);
}

crs_definition::crs_definition(epsg_dataset* d, const crs_definition& other) : dataset(d)
{
  assign(other);
}

// Defined here because the header only forward-declares transform_manager, and the unique_ptr
// member needs the complete type to destroy it.
crs_definition::~crs_definition()
{
  reset();
}

// Returns every field but dataset to its initial value, so the definition can be initialised again
// against the same dataset.
void crs_definition::reset()
{
  error_text.clear();
  error_code = 0;
  codes.reset();
  wkt.reset();
  metadata.reset();
  manager = nullptr;
  transforms.reset();
  combined_code = 0;
  code = 0;
  horizontal_unit_factor = 1.0;
  vertical_unit_factor = 1.0;
  prime_meridian = 0.0;
  valid = false;
  engineering = false;
  compound = false;
  projected = false;
  vertical_unit_known = false;
  has_transformations = false;
}

bool crs_definition::assign(const crs_definition& other)
{
  // Without this test the reset below would wipe the source before it is copied.
  if (&other == this)
    return valid;
  reset();
  combined_code = other.combined_code;
  code = other.code;
  valid = other.valid;
  if (other.codes)
    codes = std::make_unique<crs_codes>(*other.codes);
  if (other.wkt)
    wkt = std::make_unique<wkt::wkt_object>(*other.wkt);
  if (other.metadata)
    metadata = std::make_unique<wkt::wkt_object>(*other.metadata);
  if (other.transforms)
  {
    // The manager pointer is fetched from the new copy, since the other definition's pointer would
    // dangle once that definition is gone. The valid flag was copied earlier, so the handler can
    // still overrule it.
    try
    {
      transforms = std::make_unique<transform_manager>(*other.transforms);
      manager = transforms->coordinate_manager_at(0);
    }
    catch (...)
    {
      transforms.reset();
      manager = nullptr;
      valid = false;
    }
  }
  horizontal_unit_factor = other.horizontal_unit_factor;
  vertical_unit_factor = other.vertical_unit_factor;
  prime_meridian = other.prime_meridian;
  engineering = other.engineering;
  compound = other.compound;
  projected = other.projected;
  vertical_unit_known = other.vertical_unit_known;
  has_transformations = other.has_transformations;
  error_code = other.error_code;
  return valid;
}

wkt::wkt_object* crs_definition::first_object()
{
  return wkt ? wkt->child_at(0) : nullptr;
}

bool crs_definition::init_from_epsg(int32_t epsg_code)
{
  std::string scratch;
  const std::string text = dataset ? dataset->crs_wkt(epsg_code, false, 0, scratch) : std::string();
  if (text.empty())
  {
    // An unknown code is a failure, not the empty (local) definition: a conversion from it
    // would otherwise silently be the identity.
    reset();
    // Set after reset, which clears both error fields. A null dataset ends here too, because it
    // yields an empty text.
    error_code = bad_epsg_input;
    error_text = "Bad EPSG Input";
    return false;
  }
  return init_from_wkt(text);
}

bool crs_definition::init_from_wkt(const std::string& text)
{
  reset();
  // The local definition is valid but has an empty tree and no manager, so valid alone does not
  // promise a manager. Here combined_code is 1 while code stays 0.
  if (text.empty())
  {
    combined_code = 1;
    codes = std::make_unique<crs_codes>();
    codes->geographic_code = 1;
    codes->projected_code = 1;
    codes->horizontal_unit_code = 9001;
    codes->vertical_unit_code = 9001;
    codes->horizontal_found = true;
    codes->complete = true;
    wkt = std::make_unique<wkt::wkt_object>();
    valid = true;
    projected = true;
    return true;
  }

  codes = std::make_unique<crs_codes>();
  wkt = std::make_unique<wkt::wkt_object>();
  wkt::wkt_object scratch(text);
  wkt::wkt_object split;
  // Metadata is split off only from a root without keyword or values, that is, from a list of
  // sibling objects.
  const bool has_metadata = scratch.keyword.empty() && scratch.values.empty() && wkt::take_metadata(scratch, split);
  if (scratch.keyword.empty() && scratch.values.empty() && scratch.children.empty())
  {
    error_text = "The WKT string is not valid.";
    return false;
  }
  *wkt = std::move(scratch);
  if (has_metadata)
    metadata = std::make_unique<wkt::wkt_object>(std::move(split));

  int64_t vertical_code = 0;
  if (const wkt::wkt_object* vdatum = wkt->find("VDATUM"))
  {
    vertical_code = dataset ? dataset->uom_code_from_wkt(vdatum) : 0;
    // Becomes true only when a dataset returned a nonzero code, which is why the unit lookup
    // further down can use dataset without testing it.
    vertical_unit_known = vertical_code != 0;
  }

  if (wkt::wkt_object* geogcs = wkt->find("GEOGCS"))
  {
    if (!geogcs->values.empty() && geogcs->values.front().text.empty())
      geogcs->set_value(0, "Unknown Geographic");
  }

  if (dataset)
  {
    const std::string first_name = first_object() ? first_object()->name() : std::string();
    // These two names are placeholders: the whole tree is replaced by the dataset's text for 3395
    // or 4326 before identification sees it.
    int64_t assumed = 0;
    if (first_name == "ZP_Assumed_UTM")
      assumed = 3395;
    else if (first_name == "ZG_Assumed_Geographic")
      assumed = 4326;
    if (assumed != 0)
    {
      std::string notes;
      wkt->clear();
      wkt->parse(dataset->crs_wkt(assumed, false, 1, notes));
    }
  }

  // Must come before transformations_text is read below, or a TRANSFORM that changes nothing would
  // set has_transformations.
  remove_trivial_transformations();

  // The order of the tests means identify_crs fills codes even when a ZEPSG mark then rejects the
  // result. In that case code takes the ZEPSG number and combined_code stays 0.
  const bool identified = dataset && dataset->identify_crs(wkt->to_string(false), *codes) && zepsg_code() == 0;
  if (identified)
  {
    compound = codes->compound_code != 0;
    if (codes->projected_code != 0)
      projected = true;
    else if (codes->geographic_code != 0)
      projected = false;
    const int64_t best = best_code(*codes);
    if (best == 4326 && vertical_code == 0)
    {
      std::string notes;
      wkt->clear();
      wkt->parse(dataset->crs_wkt(4326, false, 0, notes));
    }
    code = best;
    // Best code 32633 with vertical unit 9001 gives 9001 * 65536 + 32633 = 589922169; with no
    // vertical unit the key is just 32633.
    combined_code = best + vertical_code * 65536;
  }
  else
  {
    const wkt::wkt_object* first = first_object();
    compound = first && first->find("COMPD_CS");
    projected = first && first->find("PROJCS");
    code = static_cast<int64_t>(zepsg_code());
  }

  prime_meridian = meridian_degrees();
  horizontal_unit_factor = horizontal_unit().factor;

  unit_of_measure vertical = horizontal_unit();
  if (vertical_unit_known && vertical_code != 0)
    dataset->find_unit(vertical_code, vertical);
  else
    vertical = vertical_unit();
  vertical_unit_factor = vertical.factor;

  has_transformations = !transformations_text().empty();
  engineering = engineering_object() != nullptr;
  // An engineering system built on an identified one would otherwise share that system's key and
  // compare as equal to it.
  if (engineering && best_code(*codes) != 0)
    combined_code = 0;

  valid = build_manager(true);
  if (!valid)
    combined_code = 0;
  return valid;
}

// Builds into a fresh manager and swaps it in only on success, so a failed build never leaves a
// half-filled one in place. Exceptions end here as a false result. With drop_old false, a failure
// leaves the former manager beside a tree that may already have changed.
bool crs_definition::build_manager(bool drop_old)
{
  auto built = std::make_unique<transform_manager>();
  bool success = false;
  try
  {
    wkt::wkt_reader reader;
    if (wkt && reader.read_into(*wkt, *built, true))
      success = built->is_valid();
    else
    {
      error_text = "Initialization Error: " + reader.error_text();
      success = false;
    }
  }
  catch (...)
  {
    success = false;
  }
  if (success)
  {
    transforms = std::move(built);
    manager = transforms->coordinate_manager_at(0);
  }
  else if (drop_old)
  {
    transforms.reset();
    manager = nullptr;
  }
  return success;
}

double crs_definition::meridian_degrees() const
{
  if (!wkt)
    return 0.0;
  const wkt::wkt_object* geogcs = wkt->find("GEOGCS");
  const wkt::wkt_object* primem = geogcs ? geogcs->find("PRIMEM") : nullptr;
  if (!primem)
    return 0.0;
  datum_meridian meridian;
  // The dataset's longitude is in radians and is converted, so 0.1 becomes about 5.73 degrees; the
  // PRIMEM's own number is returned unconverted.
  if (dataset && dataset->find_prime_meridian(epsg_dataset::epsg_authority_code(primem), primem->name(), meridian))
    return meridian.longitude * meridian_degrees_per_radian;
  return primem->value_as_double(1);
}

unit_of_measure crs_definition::horizontal_unit() const
{
  if (!wkt || !codes)
    return unit_of_measure(1.0, 0);
  const wkt::wkt_object* node = nullptr;
  if (codes->horizontal_unit_code == 0)
  {
    if (projected)
    {
      // Uses child rather than find because a PROJCS also contains a GEOGCS, whose angular UNIT a
      // deep search could return instead.
      if (const wkt::wkt_object* projcs = wkt->find("PROJCS"))
        node = projcs->child("UNIT");
    }
    else if (const wkt::wkt_object* geogcs = wkt->find("GEOGCS"))
      node = geogcs->find("UNIT");
  }
  return resolve_unit(codes->horizontal_unit_code, node);
}

unit_of_measure crs_definition::vertical_unit() const
{
  if (!wkt || !codes)
    return unit_of_measure(1.0, 0);
  const wkt::wkt_object* node = nullptr;
  if (codes->vertical_unit_code == 0)
  {
    if (const wkt::wkt_object* vert = wkt->find("VERT_CS"))
      node = vert->find("UNIT");
    else if (const wkt::wkt_object* datum = wkt->find("VERT_DATUM"))
      node = datum->find("UNIT");
  }
  unit_of_measure unit = resolve_unit(codes->vertical_unit_code, node);
  // A projected system that names no vertical unit measures heights in its horizontal unit; a
  // geographic one keeps the unnamed result of resolve_unit.
  if (unit.name.empty() && projected)
    return horizontal_unit();
  return unit;
}

// Tries the given code, then the code the dataset finds for the node, then the node's own name and
// factor. An empty name means still unresolved and leads to the next attempt.
unit_of_measure crs_definition::resolve_unit(int64_t unit_code, const wkt::wkt_object* node) const
{
  unit_of_measure unit(1.0, 0);
  if (unit_code != 0 && dataset)
    dataset->find_unit(unit_code, unit);
  if (unit.name.empty() && node)
  {
    const int64_t c = dataset ? dataset->uom_code_from_wkt(node) : 0;
    if (c != 0)
      dataset->find_unit(c, unit);
    if (unit.name.empty())
    {
      const std::string name = node->value(0);
      const double factor = node->value_as_double(1);
      // A node with name "my foot" and factor 0.3 that the dataset does not know gives exactly
      // those values. A factor of 1e-12 is replaced by 1.0, while a factor of 0 leaves the unit
      // unnamed.
      if (!name.empty() && factor != 0.0)
      {
        unit = unit_of_measure(std::fabs(factor) > unit_factor_epsilon ? factor : 1.0, 0);
        unit.name = name;
        unit.alias.clear();
      }
    }
  }
  if (unit.name == "metre")
    unit.name = "meter";
  return unit;
}

bool crs_definition::remove_trivial_transformations()
{
  if (!wkt)
    return false;
  if (wkt::wkt_object* first = first_object())
  {
    const std::string prefix = first->name().substr(0, 3);
    if (prefix == "ZG_" || prefix == "ZP_" || prefix == "ZC_")
    {
      if (const wkt::wkt_object* towgs84 = wkt->find("TOWGS84"))
        wkt->remove(towgs84);
    }
  }
  // Starts at 1 because child 0 is the CRS itself. After an erase the index stays, since the next
  // child has moved into its place.
  for (std::size_t i = 1; i < wkt->children.size();)
  {
    const wkt::wkt_object& node = wkt->children[i];
    bool trivial = false;
    if (node.keyword == "TRANSFORM")
    {
      const wkt::wkt_object* first_crs = nullptr;
      const wkt::wkt_object* last_crs = nullptr;
      int count = 0;
      for (const wkt::wkt_object& c : node.children)
      {
        if (!is_crs_child(c))
          continue;
        if (!first_crs)
          first_crs = &c;
        last_crs = &c;
        ++count;
      }
      // Only the two ends are compared: "A" to "A" is dropped even with "B" between them, and "A"
      // to "B" stays. A TRANSFORM without any CRS child is kept.
      trivial = count == 1 || (count > 1 && last_crs->name() == first_crs->name());
    }
    if (trivial)
      wkt->erase_child(i);
    else
      ++i;
  }
  return true;
}

} // namespace Rux::geo2
