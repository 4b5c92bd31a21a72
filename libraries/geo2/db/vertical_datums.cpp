/*
 * Turns a stored sDatumDef into a vertical datum held by a coordinate_manager, finds one that the
 * manager already holds, and decides whether two definitions mean the same reference. Three range
 * tests decide which parts of a definition count: geoid model, level model and fixed offset. The
 * horizontal datum index is turned into a name, and that name is the key under which parts are
 * added and looked up. The geodetic datums must therefore be in the manager before a definition is
 * made or sought.
 */
#include "libraries/geo2/db/vertical_datums.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/vertical_model.h"

namespace Rux::geo2::db
{
namespace
{

// This is the spacing of doubles just above 1.0, so in practice only a zero offset counts as
// unused.
constexpr double kOffsetEpsilon = 2.220446049250313e-16;
// Geoid and level models both go in through add_geoid_model, and this kind argument is what tells
// them apart.
constexpr int32_t kGeoidKind = 11;
constexpr int32_t kLevelKind = 12;

// A stored name may fill its whole array without a terminating zero, so the length search stops at
// the array's size.
std::string field(const char* text, size_t size)
{
  return std::string(text, strnlen(text, size));
}

// The name of the datum a definition's index stands for; empty when the manager has none.
std::string datum_name_at(coordinate_manager& manager, int32_t index)
{
  // With two datums, index 1 gives a name and index 2 gives an empty string rather than an access
  // out of range.
  if (index >= 0)
    return index < manager.datum_count() ? manager.get_datum(index)->name : std::string();
  if (index == datum_ref::wgs84 || index == datum_ref::grs80)
  {
    const std::string name = manager.datum_name(index);
    return name == "??" ? std::string() : name;
  }
  return {};
}

// Replaces the two special references with the manager's own datum indices. Any other value passes
// through unchanged and without a range check.
int32_t resolve_reference(coordinate_manager& manager, int32_t index)
{
  if (index == datum_ref::wgs84)
    return manager.wgs84_datum_index(true);
  if (index == datum_ref::grs80)
    return manager.grs80_datum_index(true);
  return index;
}

// Returns null when there is no default catalogue. The dataset is passed as a callable, so it is
// fetched only if the list asks for it.
std::shared_ptr<const wkt::geoid_model_info> find_model(int32_t number, const std::string& file)
{
  geoid_model_list* list = default_geoid_model_list();
  if (!list)
    return nullptr;
  return list->from_id_or_file(wkt::to_model_id(number), file, [] { return default_epsg_dataset(); });
}

// Adds nothing when the catalogue has no entry for the number or file, and does not report that to
// the caller.
void add_model(coordinate_manager& manager, const std::string& datum, int32_t reference, int32_t number,
               const std::string& file, int32_t kind)
{
  const int32_t resolved = resolve_reference(manager, reference);
  const auto entry = find_model(number, file);
  if (!entry)
    return;
  vertical_model* model = manager.add_geoid_model(datum, entry->to_grid_model_parameters(), resolved, kind);
  // The tests use reference, not resolved, because the special value is gone once it has been
  // turned into an index.
  if (model && reference == datum_ref::wgs84)
    model->set_ellipsoid(datum_ellipsoid::wgs84(), false);
  else if (model && reference == datum_ref::grs80)
    model->set_ellipsoid(datum_ellipsoid::grs1980(), false);
}

// Looks the model up by the name of its reference datum, while add_model passes an index. A
// reference that has no name is sought with an empty one.
bool has_model(coordinate_manager& manager, const std::string& datum, int32_t reference, int32_t number,
               const std::string& file)
{
  const std::string reference_name = datum_name_at(manager, reference);
  return manager.find_vertical_model(datum, number, file, reference_name) != nullptr;
}

// Backslashes are turned into slashes first, since std::filesystem on POSIX does not treat them as
// separators. For example, grids\a.bin gives "a" and not "grids\a".
std::string stem_of(const std::string& file)
{
  std::string normal = file;
  for (char& c : normal)
    if (c == '\\')
      c = '/';
  return std::filesystem::path(normal).stem().string();
}

} // namespace

// Both limits are included: 2 and 998 are in use, 1 and 999 are not.
bool geoid_model_in_use(const sDatumDef& d)
{
  return d.geoid_model >= 2 && d.geoid_model <= 998;
}

// The range starts above 1000, so a stored 1000 means that the definition has no level model.
bool level_model_in_use(const sDatumDef& d)
{
  return d.level_model >= 1001 && d.level_model <= 1998;
}

// The absolute value lets negative offsets count too. A NaN compares false and so is treated as
// unused.
bool offset_in_use(const sDatumDef& d)
{
  return std::fabs(d.fixed_offset) > kOffsetEpsilon;
}

geodetic_datum* find_horizontal_datum(const sDatumDef& definition, coordinate_manager* manager)
{
  if (!manager)
    return nullptr;
  const std::string name = datum_name_at(*manager, definition.horizontal_datum);
  return name.empty() ? nullptr : manager->find_geodetic_datum(name);
}

// Returns null, with nothing added, when no part is in use or the horizontal datum cannot be
// found. The vertical datum is added first, so that the models and the offset have something to
// attach to.
vertical_datum* make_vertical_datum(const sDatumDef& definition, coordinate_manager* manager)
{
  if (!manager || (!geoid_model_in_use(definition) && !level_model_in_use(definition) && !offset_in_use(definition)))
    return nullptr;
  const geodetic_datum* horizontal = find_horizontal_datum(definition, manager);
  if (!horizontal)
    return nullptr;
  const std::string datum = horizontal->name;
  if (!manager->add_vertical_datum(std::string(), datum))
    return nullptr;
  if (geoid_model_in_use(definition))
    add_model(*manager, datum, definition.geoid_datum, definition.geoid_model,
              field(definition.geoid_name, sizeof definition.geoid_name), kGeoidKind);
  if (level_model_in_use(definition))
    add_model(*manager, datum, definition.level_datum, definition.level_model,
              field(definition.level_name, sizeof definition.level_name), kLevelKind);
  if (offset_in_use(definition))
    manager->set_fixed_offset(datum, definition.fixed_offset, manager->authorized_unit());
  // Fetched only after all parts are in, so that update_names works on the finished datum.
  vertical_datum* v = manager->vertical_datum_for(manager->find_geodetic_datum_index(datum));
  if (v)
    v->update_names();
  return v;
}

// Each part that the definition uses must be present, or the result is null. Parts that the
// manager holds beyond the definition are not checked.
vertical_datum* find_vertical_datum(const sDatumDef& definition, coordinate_manager* manager)
{
  if (!manager || (!geoid_model_in_use(definition) && !level_model_in_use(definition) && !offset_in_use(definition)))
    return nullptr;
  const geodetic_datum* horizontal = find_horizontal_datum(definition, manager);
  if (!horizontal)
    return nullptr;
  const std::string datum = horizontal->name;
  vertical_datum* v = manager->vertical_datum_for(manager->find_geodetic_datum_index(datum));
  // The survey's vertical datum serves as a fallback when the horizontal datum has none of its
  // own.
  if (!v)
    v = manager->survey_vertical_datum();
  if (!v)
    return nullptr;
  if (geoid_model_in_use(definition) && !has_model(*manager, datum, definition.geoid_datum, definition.geoid_model,
                                                   field(definition.geoid_name, sizeof definition.geoid_name)))
    return nullptr;
  if (level_model_in_use(definition) && !has_model(*manager, datum, definition.level_datum, definition.level_model,
                                                   field(definition.level_name, sizeof definition.level_name)))
    return nullptr;
  // The unit must match the one make_vertical_datum stores the offset with, or the same number
  // would not be found again.
  if (offset_in_use(definition) &&
      !manager->find_fixed_offset(datum, definition.fixed_offset, manager->authorized_unit()))
    return nullptr;
  return v;
}

bool same_vertical_reference(const sDatumDef& a, const sDatumDef& b, coordinate_manager* manager)
{
  // Equal bytes settle the question, but unequal bytes do not: names may differ after their
  // terminating zero, and different indices may lead to the same datum.
  if (std::memcmp(&a, &b, sizeof(sDatumDef)) == 0)
    return true;
  if (a.geoid_model != b.geoid_model || a.level_model != b.level_model)
    return false;
  if (manager)
  {
    // The difference is scaled by the unit factor before the test. With a factor of 0.3048, a
    // difference of 0.0003 becomes about 0.00009 and passes; without a manager the raw 0.0003
    // fails.
    if (std::fabs(a.fixed_offset - b.fixed_offset) * manager->linear_unit().factor > 1e-4)
      return false;
    // Comparing names lets two different indices match when they lead to the same datum. Two
    // indices without a name also match, as both give an empty string.
    const auto same_name = [&](int32_t x, int32_t y) {
      return Rux::equals(datum_name_at(*manager, x), datum_name_at(*manager, y), true);
    };
    if (!same_name(a.horizontal_datum, b.horizontal_datum) || !same_name(a.geoid_datum, b.geoid_datum) ||
        !same_name(a.level_datum, b.level_datum))
      return false;
  }
  else if (std::fabs(a.fixed_offset - b.fixed_offset) > 1e-4 || a.horizontal_datum != b.horizontal_datum ||
           a.geoid_datum != b.geoid_datum || a.level_datum != b.level_datum)
    return false;
  const auto same_file = [](const std::string& x, const std::string& y) {
    if (!is_vertical_model_file(x))
      return true;
    // Folder and extension play no part, so the same model stored in different places still
    // matches.
    return Rux::equals(stem_of(x), stem_of(y), true);
  };
  return same_file(field(a.geoid_name, sizeof a.geoid_name), field(b.geoid_name, sizeof b.geoid_name)) &&
         same_file(field(a.level_name, sizeof a.level_name), field(b.level_name, sizeof b.level_name));
}

void clear_vertical_datums(coordinate_manager* manager)
{
  if (manager)
    manager->clear_vertical_datums();
}

} // namespace Rux::geo2::db
