/*
 * Connects numbered parameters to the fields of an item through id tables that the caller passes
 * in, so items with different numbering can share the code. The method functions try the identity
 * ids first and then the unit ids. An id that belongs to neither gives false and leaves the output
 * or the item untouched, so the caller can go on to its own parameters.
 */
#include "libraries/geo2/model/parameter_text.h"

#include "libraries/core/StringFunctions.h"

namespace Rux::geo2
{

bool identity_parameter_text(const authorized_status_item& item, const method_item& method,
                             const identity_parameter_ids& ids, int32_t id, std::string& text)
{
  if (id == ids.name)
    text = item.name;
  else if (id == ids.status)
    text = std::to_string(static_cast<int32_t>(item.status));
  else if (id == ids.authority_name)
    text = item.authority.name;
  else if (id == ids.authority_code)
    text = std::to_string(item.authority.code);
  else if (id == ids.method_authority_name)
    text = method.method.authority.name;
  else if (id == ids.method_authority_code)
    text = std::to_string(method.method.authority.code);
  else
    return false;
  return true;
}

// Name and status ids give false here, so the caller decides about those. Both ids of an authority
// get the same answer: code 0 with a name is present, code 5 without a name is not.
bool identity_parameter_present(const authorized_status_item& item, const method_item& method,
                                const identity_parameter_ids& ids, int32_t id, bool& present)
{
  if (id == ids.authority_name || id == ids.authority_code)
    present = item.authority.code >= 0 && !item.authority.name.empty();
  else if (id == ids.method_authority_name || id == ids.method_authority_code)
    present = method.method.authority.code >= 0 && !method.method.authority.name.empty();
  else
    return false;
  return true;
}

namespace
{

// The unit a unit parameter names, and whether the id is its factor; null for any other id.
template <class Item>
auto method_parameter_unit(Item& item, const method_parameter_ids& ids, int32_t id, bool& factor)
    -> decltype(&item.linear_unit)
{
  // A const `Item` yields a pointer to a const unit, which lets the readers and the setter share
  // this lookup. `factor` is written on every call and is false whenever the result is null.
  factor = id == ids.linear_unit_factor || id == ids.angular_unit_factor || id == ids.scale_unit_factor;
  if (id == ids.linear_unit_name || id == ids.linear_unit_factor)
    return &item.linear_unit;
  if (id == ids.angular_unit_name || id == ids.angular_unit_factor)
    return &item.angular_unit;
  if (id == ids.scale_unit_name || id == ids.scale_unit_factor)
    return &item.scale_unit;
  return nullptr;
}

} // namespace

bool method_parameter_text(const geodetic_method_item& item, const method_parameter_ids& ids, int32_t id,
                           std::string& text)
{
  // The item is passed twice because it derives from both parameter types; each reference binds to
  // its own base.
  if (identity_parameter_text(item, item, ids.identity, id, text))
    return true;
  bool factor = false;
  const unit_of_measure* unit = method_parameter_unit(item, ids, id, factor);
  if (!unit)
    return false;
  text = factor ? Rux::to_string_fixed(unit->factor, 15) : unit->name;
  return true;
}

bool method_parameter_present(const geodetic_method_item& item, const method_parameter_ids& ids, int32_t id,
                              bool& present)
{
  if (identity_parameter_present(item, item, ids.identity, id, present))
    return true;
  bool factor = false;
  const unit_of_measure* unit = method_parameter_unit(item, ids, id, factor);
  if (!unit)
    return false;
  // Name and factor are reported together: a unit without a name makes its factor absent too.
  present = usable_unit(*unit);
  return true;
}

// Status and codes are read as numbers and cut to integers, so "12.9" stores 12; text without a
// number, or one outside the 32-bit range, stores 0.
bool set_method_parameter(geodetic_method_item& item, const method_parameter_ids& ids, int32_t id,
                          const std::string& text)
{
  const identity_parameter_ids& k = ids.identity;
  if (id == k.name)
    item.set_name(text);
  else if (id == k.status)
    item.set_status(static_cast<status_type_t>(integer_or(text, 0)));
  else if (id == k.authority_name)
    item.authority.set_name(text);
  else if (id == k.authority_code)
    item.authority.code = integer_or(text, 0);
  else if (id == k.method_authority_name)
    item.method.authority.set_name(text);
  else if (id == k.method_authority_code)
    item.method.authority.code = integer_or(text, 0);
  else
  {
    bool factor = false;
    unit_of_measure* unit = method_parameter_unit(item, ids, id, factor);
    if (!unit)
      return false;
    // Text without a number sets the factor to 1, while "0" keeps the stored factor. Both return
    // true, so the result tells only that the id was recognised.
    if (factor)
      set_factor_from_text(*unit, text);
    else
      unit->set_name(text);
  }
  return true;
}

} // namespace Rux::geo2
