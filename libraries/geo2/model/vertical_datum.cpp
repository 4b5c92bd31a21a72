/*
 * Keeps an owned list of height models in step with the operation built from them. The list
 * changes through add_model, remove_model and clear_models, which also update an operation that
 * already exists, so other code here goes through them. The adders and most finders wrap their
 * arguments in a temporary model and pass it to add_model or find_model. Copying and assignment
 * end in set_models, which clones, so no two datums share a model. Separately, update_names
 * derives missing names from the models held.
 */
#include "libraries/geo2/model/vertical_datum.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/operations/vertical_datum_operation.h"
#include "libraries/geo2/operations/vertical_model.h"

namespace Rux::geo2
{

namespace
{

// Ignores case, so "Local Height" counts as well. The size test comes first because stepping back
// from the end of a shorter text would leave the string.
bool ends_with_height(const std::string& text)
{
  static const std::string word = "height";
  if (text.size() < word.size())
    return false;
  return std::equal(word.begin(), word.end(), text.end() - static_cast<std::ptrdiff_t>(word.size()),
                    [](char a, char b) {
                      // std::tolower is undefined for negative values, which a plain char can hold
                      // for bytes outside ASCII, hence the casts.
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

void append_description(std::string& description, const std::string& text)
{
  if (!description.empty())
    description += " + ";
  description += text;
}

} // namespace

authorized_index_item unset_reference(const std::string& name)
{
  authorized_index_item r;
  r.set_name(name);
  r.index = -1;
  r.authority.code = -1;
  return r;
}

void datums_item::reset_references()
{
  first_datum = unset_reference();
  second_datum = unset_reference();
  relation = unset_reference();
}

vertical_datum::vertical_datum() : vertical_datum(std::string())
{}

vertical_datum::vertical_datum(const std::string& name)
    : geodetic_item(name), datum_item(unset_reference(name)), geodetic_datum(unset_reference())
{
  // Virtual calls made from a constructor resolve to this class, so the unit and area set here are
  // those of vertical_datum even when a derived object is being built.
  authority.code = -1;
  set_default_unit();
  set_default_area();
}

// The operation_builder base starts at its default instead of being copied, so the new datum does
// not take over the other's operation. The models are cloned, which leaves each datum the sole
// owner of its list.
vertical_datum::vertical_datum(const vertical_datum& other)
    : operation_builder(), geodetic_item(other), datums_item(other), datum_item(other.datum_item),
      geodetic_datum(other.geodetic_datum)
{
  set_models(other.models_);
}

vertical_datum& vertical_datum::operator=(const vertical_datum& other)
{
  if (&other == this)
    return *this;
  // The clone of the other's operation keeps its place in a graph; the model list below then
  // replaces its entries by this datum's own models' operations.
  operation_builder::operator=(other);
  geodetic_item::operator=(other);
  datums_item::operator=(other);
  datum_item = other.datum_item;
  geodetic_datum = other.geodetic_datum;
  set_models(other.models_);
  return *this;
}

vertical_datum::~vertical_datum()
{
  // The operation holds the models' operations; it goes first.
  drop_operation();
  clear_models();
}

std::unique_ptr<operation> vertical_datum::create_operation() const
{
  return std::make_unique<vertical_datum_operation>(*this);
}

vertical_datum_operation* vertical_datum::built_operation() const
{
  // The cast relies on create_operation making a vertical_datum_operation. A null pointer stays
  // null through it, and callers test for that before they touch the operation.
  return static_cast<vertical_datum_operation*>(cached_operation());
}

void vertical_datum::set_status(status_type_t s)
{
  geodetic_item::set_status(s);
  // Reaches the models held at this moment; add_model does not pass the datum's status on to later
  // ones.
  for (vertical_model* m : models_)
    m->set_status(s);
}

void vertical_datum::set_default_unit()
{
  unit_of_measure::assign(unit_, unit_of_measure::metre());
  update_unit();
}

vertical_model* vertical_datum::add_model(const vertical_model& model)
{
  if (!model.is_valid())
    return nullptr;
  // Equal fixed offsets may be held side by side because their values add up: two of 0.5 give
  // offset(-1) = 1. A model of another variant that equals a held one is refused.
  if (model.variant() != grid_model_fixed_height_offset && find_model(model))
    return nullptr;
  // The list owns its models.
  vertical_model* held = model.clone().release();
  models_.push_back(held);
  // Hands over the operation of the held clone, not of the argument, since the other adders pass
  // temporaries that are gone after the call.
  if (vertical_datum_operation* op = built_operation())
    op->add(held->get_operation());
  return held;
}

vertical_model* vertical_datum::add_geoid_model(const grid_model_item& parameters, const std::string& datum_name,
                                                int32_t datum_index, int32_t variant)
{
  return add_model(geoid_model(parameters, datum_name, datum_index, variant));
}

vertical_model* vertical_datum::add_geoid_model(const geoid* g, const std::string& datum_name, int32_t datum_index,
                                                int32_t variant)
{
  return add_model(geoid_model(g, datum_name, datum_index, variant));
}

vertical_model* vertical_datum::add_offset(double offset_m, const std::string& datum_name, int32_t datum_index)
{
  return add_model(fixed_vertical_offset(offset_m, datum_name, datum_index));
}

vertical_model* vertical_datum::add_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                           int32_t datum_index)
{
  return add_model(fixed_vertical_offset(value, unit, datum_name, datum_index));
}

vertical_model* vertical_datum::set_offset(double offset_m, const std::string& datum_name, int32_t datum_index)
{
  // Removes the fixed offsets for all target datums, not just datum_name; geoid and correction
  // models stay. The removal is done before the new offset is checked, so a null result still
  // leaves the old ones gone.
  remove_models_of_variant(grid_model_fixed_height_offset);
  return add_offset(offset_m, datum_name, datum_index);
}

vertical_model* vertical_datum::set_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                           int32_t datum_index)
{
  // The factor is metres per unit: with 0.3048, a value of 10 becomes 3.048 m.
  return set_offset(value * unit.factor, datum_name, datum_index);
}

vertical_model* vertical_datum::replace_offset(double new_m, double old_m, const std::string& datum_name,
                                               int32_t datum_index)
{
  // The new offset is added whether or not the old one is found, and it goes to the end of the
  // list, so positions counted by offset(index) can shift: with 1.0 and 0.5 held, replacing 1.0 by
  // 2.0 leaves 0.5 at 0 and 2.0 at 1.
  if (vertical_model* old = find_offset(old_m, datum_name, datum_index))
    remove_model(old);
  return add_offset(new_m, datum_name, datum_index);
}

vertical_model* vertical_datum::replace_offset(double new_value, double old_value, const unit_of_measure& unit,
                                               const std::string& datum_name, int32_t datum_index)
{
  return replace_offset(new_value * unit.factor, old_value * unit.factor, datum_name, datum_index);
}

// The pointer returned is the list's own. It ends with the removal of that model or with any
// clear_models or set_models, so callers must neither delete it nor keep it past those.
vertical_model* vertical_datum::find_model(const vertical_model& model) const
{
  for (vertical_model* m : models_)
    if (m->equals(model))
      return m;
  return nullptr;
}

vertical_model* vertical_datum::find_geoid_model(const geoid* g, const std::string& datum_name,
                                                 int32_t datum_index) const
{
  return find_model(geoid_model(g, datum_name, datum_index, grid_model_geoid));
}

vertical_model* vertical_datum::find_offset(double offset_m, const std::string& datum_name, int32_t datum_index) const
{
  return find_model(fixed_vertical_offset(offset_m, datum_name, datum_index));
}

vertical_model* vertical_datum::find_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                            int32_t datum_index) const
{
  return find_model(fixed_vertical_offset(value, unit, datum_name, datum_index));
}

vertical_model* vertical_datum::find_model_by_file(int32_t model_code, const std::string& file_name,
                                                   const std::string& datum_name, int32_t datum_index) const
{
  for (vertical_model* m : models_)
  {
    // A geoid model's file and code are those of its geoid.
    const auto* gm = dynamic_cast<const geoid_model*>(m);
    const std::string file = gm ? gm->file_name() : m->model_file();
    const int32_t code = gm ? gm->model_code() : m->model_code();
    // A model with a recognised model file is matched by exact file name and its code is ignored;
    // one without is matched by code. The target datum's index and name must agree in both cases.
    const bool candidate = is_vertical_model_file(file) ? file == file_name : code == model_code;
    if (candidate && m->datum.index == datum_index && m->datum.name == datum_name)
      return m;
  }
  return nullptr;
}

void vertical_datum::remove_model(vertical_model* model)
{
  // Compares addresses, not contents. A pointer that is not in the list, such as an equal model of
  // another datum, returns below before anything is deleted.
  const auto end = std::remove(models_.begin(), models_.end(), model);
  if (end == models_.end())
    return;
  models_.erase(end, models_.end());
  models_.shrink_to_fit();
  // The operation lets go of the model's operation while the model is still alive; the delete has
  // to stay last. Asking for the cached operation avoids building one just to remove it.
  if (vertical_datum_operation* op = built_operation())
    op->remove(model->cached_operation());
  delete model;
}

void vertical_datum::remove_models_of_variant(int32_t variant)
{
  for (;;)
  {
    // The search starts anew each time because remove_model erases from models_ and so invalidates
    // the iterators.
    auto it =
        std::find_if(models_.begin(), models_.end(), [&](const vertical_model* m) { return m->variant() == variant; });
    if (it == models_.end())
      return;
    remove_model(*it);
  }
}

void vertical_datum::clear_models()
{
  // Emptied before the models are deleted, so that it is not left with operations of models that
  // are gone. The operation object itself stays and takes models added later.
  if (vertical_datum_operation* op = built_operation())
    op->clear();
  for (vertical_model* m : models_)
    delete m;
  models_.clear();
}

void vertical_datum::set_models(const std::vector<vertical_model*>& list)
{
  // The list may be this datum's own: copy it before the models go.
  std::vector<std::unique_ptr<vertical_model>> copies;
  for (const vertical_model* m : list)
    if (m)
      copies.emplace_back(m->clone());
  clear_models();
  // add_model clones once more and applies its usual tests, so invalid or repeated models are
  // dropped and the result can be shorter than the list given. The interim copies are freed on
  // return.
  for (const auto& m : copies)
    add_model(*m);
}

double vertical_datum::offset(int32_t index) const
{
  double sum = 0.0;
  // Counts fixed offsets only. For the list offset 1.0, geoid, offset 0.5, index 1 gives 0.5,
  // index -1 gives 1.5 and index 2 gives 0.
  int32_t n = 0;
  for (const vertical_model* m : models_)
  {
    if (m->variant() != grid_model_fixed_height_offset)
      continue;
    const auto* f = dynamic_cast<const fixed_vertical_offset*>(m);
    const double value = f ? f->offset : 0.0;
    if (index == -1)
      sum += value;
    else if (n == index)
      return value;
    ++n;
  }
  return index == -1 ? sum : 0.0;
}

double vertical_datum::offset(int32_t index, const unit_of_measure& unit) const
{
  return offset(index) / unit.factor;
}

void vertical_datum::rename_datum(const std::string& old_name, const std::string& new_name)
{
  if (old_name == new_name)
    return;
  // Only references to the renamed datum change, on an exact match; this datum's own name,
  // datum_item and relation are left alone.
  if (geodetic_datum.name == old_name)
    geodetic_datum.set_name(new_name);
  for (vertical_model* m : models_)
    if (m->datum.name == old_name)
      m->datum.set_name(new_name);
}

// Leaves the item's own name, unit and area as they are.
void vertical_datum::reset()
{
  drop_operation();
  geodetic_datum = unset_reference();
  datum_item = unset_reference();
  reset_references();
  clear_models();
}

void vertical_datum::update_names()
{
  if (!name.empty() && !datum_item.name.empty() && !relation.name.empty())
    return;
  // Both flags are taken before the loop and not refreshed, so with several named geoids the last
  // one supplies the name, whereas source_text keeps the first datum name that is not empty.
  const bool name_empty = name.empty();
  const bool reference_empty = datum_item.name.empty();
  std::string source_text;
  std::string description;
  static const std::string separator = " - ";
  for (const vertical_model* m : models_)
  {
    const int32_t v = m->variant();
    if (v == grid_model_geoid || v == grid_model_geoid_height || v == grid_model_height_correction)
    {
      const auto* gm = dynamic_cast<const geoid_model*>(m);
      if (gm && gm->get_geoid())
      {
        const std::string g = gm->get_geoid()->name;
        const size_t cut = g.find(separator);
        if (cut != std::string::npos)
        {
          // A geoid name "A - B - C" is cut into prefix "A", which names this datum, and rest "B",
          // which names datum_item; what follows the second separator is dropped.
          const std::string prefix = g.substr(0, cut);
          std::string rest = g.substr(cut + separator.size());
          const size_t further = rest.find(separator);
          if (further != std::string::npos)
            rest.resize(further);
          if (name_empty)
            set_name(prefix);
          if (reference_empty)
            datum_item.set_name(rest);
          append_description(description, prefix);
        }
        else if (!g.empty())
        {
          if (name_empty)
            set_name(g);
          if (reference_empty)
            datum_item.set_name(g);
          append_description(description, g);
        }
      }
      if (source_text.empty())
        source_text = m->datum.name;
    }
    else if (v == grid_model_fixed_height_offset)
      append_description(description, "offset");
  }
  // The loop may have filled the other names even so; a relation name already present is kept.
  if (!relation.name.empty())
    return;
  if (source_text.empty())
    source_text = geodetic_datum.name;
  // From source "WGS 84", name "Local", a geoid "A" and one fixed offset this makes "WGS 84 to
  // Local height (A + offset)". A name that already ends in "height" does not get the word twice.
  std::string text = source_text + " to " + name;
  if (!ends_with_height(text))
    text += " height";
  if (!description.empty())
    text += " (" + description + ")";
  relation.set_name(text);
}

} // namespace Rux::geo2
