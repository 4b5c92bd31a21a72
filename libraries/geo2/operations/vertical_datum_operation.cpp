/*
 * Turns ellipsoidal heights into heights of a vertical datum and back by summing the corrections
 * of a list of height models. forward() and reverse() check the input, reuse the stored pair if
 * they can, and otherwise call correct(), which gets the sum from model_heights() and applies it
 * with opposite signs. models_ is the working list, while owned_ holds just the models cloned
 * here.
 */
#include "libraries/geo2/operations/vertical_datum_operation.h"

#include <algorithm>

#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/vertical_model.h"

namespace Rux::geo2
{

namespace
{

constexpr uint16_t ellipsoidal_end_kind = 0x1014;
constexpr uint16_t vertical_end_kind = 0x1024;

} // namespace

// These models are borrowed: they enter models_ but not owned_, so they have to outlive this
// object. They are not given an owner until set_owner() runs.
vertical_datum_operation::vertical_datum_operation(const vertical_datum& datum)
    : operation(ellipsoidal_end_kind, vertical_end_kind, std::string(), std::string(), operation_kind::vertical_datum)
{
  for (vertical_model* m : datum.models())
    if (m)
      if (operation* op = m->get_operation())
        models_.push_back(op);
}

vertical_datum_operation::vertical_datum_operation(const std::vector<const operation*>& models)
    : operation(ellipsoidal_end_kind, vertical_end_kind, std::string(), std::string(), operation_kind::vertical_datum)
{
  assign(models);
}

// Borrowed models are cloned as well, so the copy does not depend on their lifetime.
vertical_datum_operation::vertical_datum_operation(const vertical_datum_operation& other) : operation(other)
{
  assign(std::vector<const operation*>(other.models_.begin(), other.models_.end()));
}

void vertical_datum_operation::set_owner(operation_owner* o)
{
  owner = o;
  for (operation* m : models_)
    m->set_owner(o);
}

// The coordinate kind is ignored; the operation type and the source datum decide.
operation* vertical_datum_operation::find(int32_t op_kind, uint16_t, int32_t datum)
{
  return find_datum(op_kind, datum);
}

operation* vertical_datum_operation::find(int32_t op_kind, uint16_t, const std::string& tag)
{
  return op_kind == kind && tag == source.datum_name ? this : nullptr;
}

operation* vertical_datum_operation::find_datum(int32_t op_kind, int32_t datum)
{
  return op_kind == kind && datum == source.datum_index ? this : nullptr;
}

void vertical_datum_operation::clear_values()
{
  operation::clear_values();
  for (operation* m : models_)
    m->clear_values();
}

bool vertical_datum_operation::source_matches(const coordinate& c) const
{
  return (c.kind & height_kind_bits::vertical_datum) == 0 && operation::source_matches(c);
}

bool vertical_datum_operation::target_matches(const coordinate& c) const
{
  return (c.kind & height_kind_bits::vertical_datum) != 0 && operation::target_matches(c);
}

// The caller keeps ownership. A model added twice counts twice in the sum.
void vertical_datum_operation::add(operation* model)
{
  if (!model)
    return;
  model->set_owner(owner);
  models_.push_back(model);
}

// An owned model is destroyed here, so the pointer passed in must not be used afterwards.
void vertical_datum_operation::remove(const operation* model)
{
  models_.erase(std::remove(models_.begin(), models_.end(), model), models_.end());
  models_.shrink_to_fit();
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == model; }),
               owned_.end());
}

void vertical_datum_operation::clear()
{
  models_.clear();
  owned_.clear();
}

// The list must not point at clones held in owned_, because clear() destroys them before the loop
// could copy them.
void vertical_datum_operation::assign(const std::vector<const operation*>& models)
{
  clear();
  for (const operation* m : models)
  {
    if (!m)
      continue;
    owned_.emplace_back(m->clone());
    models_.push_back(owned_.back().get());
    models_.back()->set_owner(owner);
  }
}

// Each model starts from the same c, not from the previous model's output. An empty list succeeds
// with a total of 0, which leaves the height unchanged. On false the total may be partial and must
// not be used.
bool vertical_datum_operation::model_heights(const coordinate& c, double& total)
{
  total = 0.0;
  for (operation* m : models_)
  {
    try
    {
      coordinate scratch = c;
      scratch.kind = source.kind;
      if (!m->source_matches(c))
      {
        if (!owner)
          return false;
        // Into what the model reads (a geoid grid takes geographic coordinates): the scratch's
        // own kind would hand it the projected point, which it refuses.
        if (m->source.datum_index >= 0)
          owner->convert(scratch, m->source.datum_index, m->source.kind);
        else
          owner->convert(scratch, m->source.datum_name, m->source.kind);
      }
      if (!scratch.holds_point())
        return false;
      const double before = c.point.z;
      coordinate result = m->forward(scratch);
      // A model may return a point and still flag it as outside its domain, as correct() itself
      // does, so both are tested.
      if (!result.holds_point() || (result.status & status_outside_domain) != 0)
        return false;
      total += before - result.point.z;
    }
    catch (const std::exception&)
    {
      return false;
    }
  }
  return true;
}

// end must be this object's own source or target, since its address decides which side is the
// other one.
coordinate vertical_datum_operation::correct(const coordinate& c, coordinate& end, uint16_t kind_flags, double sign)
{
  coordinate& from = &end == &target ? source : target;
  // Neither end pairs with the other until the result is known; a policy that throws leaves no
  // stale cache behind.
  source.clear_status();
  target.clear_status();
  from.point = c.point;
  end.point = c.point;
  double total = 0.0;
  if (model_heights(c, total))
  {
    // If a model turns height 100 into 60, the total is 40: forward() gives 100 - 40 = 60, and
    // reverse() adds the correction found at its own input.
    end.point.z = c.point.z + sign * total;
    end.status = status_holds_point;
  }
  else
  {
    // A height left uncorrected would be off by the whole undulation: the caller must see it.
    area_policy.message =
        "Height model not defined at point, operation: " + kind_name(kind) + ", input: " + c.to_string();
    // The message has to be in place before apply_area_policy() runs, because that call may throw.
    if (owner)
      owner->result_error_policy().message = area_policy.message;
    end.point = apply_area_policy(c.point, true);
    end.status = status_holds_point | status_outside_domain;
  }
  from.status = status_holds_point;
  // The ends keep the kinds the graph knows them by; the result carries the input's own kind with
  // its height bit turned over.
  coordinate result = end;
  result.kind = kind_flags;
  return result;
}

coordinate vertical_datum_operation::forward(const coordinate& input)
{
  if (!source_matches(input))
    return answer_invalid_input(input, target);
  if (!needs_forward(input.point))
    return target;
  const uint16_t k =
      static_cast<uint16_t>((input.kind & ~height_kind_bits::ellipsoidal) | height_kind_bits::vertical_datum);
  return correct(input, target, k, -1.0);
}

coordinate vertical_datum_operation::reverse(const coordinate& input)
{
  if (!target_matches(input))
    return answer_invalid_input(input, source);
  if (!needs_reverse(input.point))
    return source;
  const uint16_t k =
      static_cast<uint16_t>((input.kind & ~height_kind_bits::vertical_datum) | height_kind_bits::ellipsoidal);
  return correct(input, source, k, 1.0);
}

} // namespace Rux::geo2
